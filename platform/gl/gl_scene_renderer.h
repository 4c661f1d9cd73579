#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/gl/gl_frame_stats.h"
#include "platform/gl/gl_mesh_cache.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/gl_texture_library.h"
#include "platform/render/draw_list.h"

namespace platform {
class Camera;
class RenderPipeline;
}  // namespace platform

namespace platform::gl {

/// Fills `list` with what `camera` may draw this frame: the items of every enabled renderer on
/// an active object of a layer the camera draws, then the liquid volumes' and particle fluids'
/// items and the particle effects' billboards. The list is cleared first and keeps its capacity.
void GatherDrawables(RenderPipeline& pipeline, const Camera& camera, DrawList& list);

/// The camera's view-projection matrix for a target of `viewport` pixels: the camera's own
/// projection, corrected when the target's aspect differs from the one the camera knows.
glm::mat4 ViewProjectionFor(const Camera& camera, glm::ivec2 viewport);

/// Draws the 3D scene as one camera sees it: meshes with their materials, lit by one
/// directional light and a hemisphere ambient, over a sky gradient; then blended billboards.
///
/// Each frame: gather the draw list, drop items outside the view, sort opaque items by texture
/// and mesh so equal ones draw as one instanced call, and order those calls roughly front to
/// back so the depth test rejects hidden pixels before they are shaded. The sky follows on the
/// far plane, shading only what no opaque item covers; then transparent items farthest first
/// with blending and depth writes off. Buffers keep their capacity, so a steady frame
/// allocates nothing. Needs a current GL context for its whole life.
class GlSceneRenderer {
public:
    /// Compiles the scene shaders; throws std::runtime_error on failure.
    GlSceneRenderer();
    ~GlSceneRenderer();
    GlSceneRenderer(const GlSceneRenderer&) = delete;
    GlSceneRenderer& operator=(const GlSceneRenderer&) = delete;

    /// Clears as the camera asks and draws the scene for `camera` into the bound framebuffer
    /// of `viewport` pixels; `depthBuffer` tells whether that framebuffer has depth (without
    /// it the sky is drawn first, as nothing could keep it behind the scene).
    void Draw(const Camera& camera, glm::ivec2 viewport, GlFrameStats& stats,
              bool depthBuffer = true);

    /// Bytes of mesh buffers held.
    std::size_t meshBytes() const { return meshes_.bytes(); }
    /// Bytes of textures held.
    std::size_t textureBytes() const { return textures_.bytes(); }
    /// The mesh copies (for tests and tools).
    const GlMeshCache& meshCache() const { return meshes_; }
    /// Items drawn by the last Draw (after culling) and billboards drawn.
    int lastItemCount() const { return lastItems_; }
    int lastBillboardCount() const { return lastBillboards_; }
    /// Draw calls of the last Draw.
    int lastDrawCalls() const { return lastDrawCalls_; }

private:
    // One visible item, in the order it is drawn.
    struct Visible {
        const GlMesh* mesh;
        GLuint texture;
        // Distance along the view of the bounds' centre and of their far side.
        float depth;
        float farDepth;
        std::uint32_t item;
    };
    // A run of opaque items of one mesh and texture (one instanced call) and its sort key.
    struct Group {
        std::size_t begin;
        std::size_t end;
        float key;
    };
    // What one instance of a mesh sends to the shader.
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 uvTransform;
        glm::vec4 flags;
    };
    // Uniform locations of a mesh program.
    struct MeshUniforms {
        GLint viewProjection, texture, sunDirection, sunColor, skyAmbient, groundAmbient,
            viewPosition, viewForward, orthographic;
    };
    // A mesh program and its uniforms.
    struct MeshProgram {
        GlProgram program;
        MeshUniforms u{};
    };

    void BuildPrograms();
    static void BuildMeshProgram(MeshProgram& out, const char* name, const std::string& vertex,
                                 const std::string& fragment);
    void MakeBuffers();
    void Clear(const Camera& camera);
    void DrawSky(const Camera& camera, bool behindScene, GlFrameStats& stats);
    void CollectVisible(const glm::mat4& view, const glm::mat4& viewProjection);
    void OrderOpaqueFrontToBack();
    void PrepareMeshes(const Camera& camera, const glm::mat4& viewProjection);
    void UploadInstances();
    void DrawOpaque(GlFrameStats& stats);
    void DrawBlended(GlFrameStats& stats);
    void SetLighting(const MeshProgram& mesh, const Camera& camera,
                     const glm::mat4& viewProjection) const;
    void DrawRange(std::size_t begin, std::size_t end, bool blended, GlFrameStats& stats);
    void DrawBillboards(const glm::mat4& view, const glm::mat4& viewProjection,
                        GlFrameStats& stats);
    void BindInstances(std::size_t first);

    MeshProgram& MeshProgramFor(bool blended, bool textured) {
        return meshPrograms_[(blended ? 2 : 0) + (textured ? 1 : 0)];
    }

    // Opaque and blended, each untextured and textured.
    std::array<MeshProgram, 4> meshPrograms_;
    GlProgram skyProgram_;
    GlProgram billboardProgram_;
    GLuint emptyVao_ = 0;
    GLuint instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    GLuint billboardVao_ = 0;
    GLuint billboardBuffer_ = 0;
    std::size_t billboardCapacity_ = 0;

    GlMeshCache meshes_;
    GlTextureLibrary textures_;
    DrawList list_;
    std::vector<Visible> visible_;
    std::vector<Visible> ordered_;
    std::vector<Group> groups_;
    std::size_t opaqueCount_ = 0;
    std::vector<Instance> instances_;
    std::vector<float> billboardData_;
    int lastItems_ = 0;
    int lastBillboards_ = 0;
    int lastDrawCalls_ = 0;

    struct Uniforms {
        GLint skyTop, skyHorizon;
        GLint billboardViewProjection, cameraRight, cameraUp;
    } u_{};
};

}  // namespace platform::gl
