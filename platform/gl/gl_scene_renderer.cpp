/*
 * Draws one camera's 3D view in passes: clear, opaque meshes, sky, blended meshes, billboards;
 * without a depth buffer the sky moves ahead of the meshes. Draw gathers items into list_, culls
 * and sorts them into visible_, uploads one instance per visible entry, then draws each run of
 * equal mesh and texture as one instanced call. Instance k belongs to visible_[k], so that order
 * must not change after the upload. Opaque entries fill the first opaqueCount_ places and blended
 * ones the rest.
 */
#include "platform/gl/gl_scene_renderer.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/core/scene_object.h"
#include "platform/gl/gl_scene_shaders.h"
#include "platform/render/camera.h"
#include "platform/render/fluid_solver.h"
#include "platform/render/liquid_volume.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/renderer.h"

namespace platform::gl {
namespace {

// The sun shines from above, in front of the view (towards the camera behind the crowd) and
// from the left, so the faces the player sees are lit and the sides read as separate planes.
const glm::vec3 kSunDirection = glm::normalize(glm::vec3(-0.4f, 0.8f, -0.45f));
const glm::vec3 kSunColor(0.56f, 0.53f, 0.47f);
// Hemisphere ambient: a cool sky above, a warm bounce from the ground below.
const glm::vec3 kSkyAmbient(0.62f, 0.66f, 0.74f);
const glm::vec3 kGroundAmbient(0.44f, 0.4f, 0.37f);

// Must match the fields UploadInstances fills, since BindInstances sets up one attribute per vec4:
// 4 + 1 + 1 + 1.
constexpr int kInstanceVec4s = 7;       // model matrix (4), colour, uv transform, flags
// Must match both the attribute layout in MakeBuffers and the order in which DrawBillboards writes
// its values.
constexpr int kBillboardFloats = 8;     // centre and size, colour
constexpr GLuint kBillboardCentre = 1;  // attribute locations of the billboard shader
constexpr GLuint kBillboardColor = 2;

// The six planes of a view volume, pointing inwards, from a view-projection matrix.
struct Frustum {
    std::array<glm::vec4, 6> planes;

    explicit Frustum(const glm::mat4& m) {
        // glm stores columns, so m[column][row] has to be gathered across the columns to get a
        // row.
        const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
        const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
        const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
        const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
        // A point is inside when -w <= x <= w in clip space, and likewise for y and z. Row 3 gives
        // w, so row3 + row0 is non-negative on the inner side of the left plane and row3 - row0 on
        // that of the right.
        planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
        // Unit normals turn the plane equation into a distance in world units, which Sees can
        // compare with a radius. The floor on the length avoids a division by zero.
        for (glm::vec4& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
    }
    // True unless the sphere lies wholly outside one plane.
    bool Sees(const glm::vec3& centre, float radius) const {
        // With the plane (1, 0, 0, 5), a centre at x = -7 lies 2 outside: a radius of 1 is
        // rejected, a radius of 3 kept. A sphere near a corner can pass all six tests and still be
        // out of view, which costs a draw but loses nothing.
        for (const glm::vec4& p : planes) {
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
        }
        return true;
    }
};

float MaxScale(const glm::mat4& m) {
    // The columns are the transformed axes, so the longest one is the largest scale: scales of 1,
    // 2 and 3 give 3. Comparing squared lengths leaves a single square root.
    return std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])),
                               glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                               glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

// Calls `collect` on every enabled drawable of a registry on an active object the camera draws.
template <class T, class Collect>
void ForEachDrawn(const DrawableRegistry<T>& registry, const Camera& camera, Collect collect) {
    for (const Handle<T>& h : registry.items()) {
        const T* drawable = h.Get();
        if (drawable && drawable->isActiveAndEnabled() &&
            camera.DrawsLayer(drawable->Object().layer())) {
            collect(*drawable);
        }
    }
}

// Uploads `bytes` into a streamed buffer, growing it by half again when too small; otherwise
// the old contents are orphaned so the driver need not wait for draws still reading them.
void StreamBuffer(GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        // A first request of 1000 bytes gets 4096; a later one of 10000 grows the buffer to 15000.
        // The capacity never shrinks.
        capacity = std::max(bytes + bytes / 2, std::size_t{4096});
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

const void* ByteOffset(std::size_t bytes) {
    // GL takes the offset into the bound buffer through a pointer parameter.
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

}  // namespace

void GatherDrawables(RenderPipeline& pipeline, const Camera& camera, DrawList& list) {
    // The list is reused from camera to camera, so leftovers of the last one have to go first.
    list.Clear();
    ForEachDrawn(pipeline.renderers(), camera,
                 [&](const Renderer& r) { r.CollectDrawItems(list); });
    ForEachDrawn(pipeline.liquidVolumes(), camera,
                 [&](const LiquidVolume& v) { v.CollectDrawItems(list); });
    ForEachDrawn(pipeline.fluidSolvers(), camera,
                 [&](const FluidSolver& f) { f.CollectDrawItems(list); });
    ForEachDrawn(pipeline.particleEffects(), camera,
                 [&](const ParticleEffect& e) { e.CollectBillboards(list); });
}

glm::mat4 ViewProjectionFor(const Camera& camera, glm::ivec2 viewport) {
    glm::mat4 projection = camera.projectionMatrix();
    // The screen size the camera knows may lag the window's; keep shapes true regardless.
    const float drawnAspect =
        static_cast<float>(std::max(viewport.x, 1)) / static_cast<float>(std::max(viewport.y, 1));
    // Swaps the camera's aspect for the drawn one in the x column. A perspective x scale of f /
    // 0.5 drawn into 600 by 1000 pixels is multiplied by 0.5 / 0.6 and becomes f / 0.6; y is
    // untouched.
    projection[0] *= camera.aspect() / drawnAspect;
    return projection * camera.worldToCameraMatrix();
}

GlSceneRenderer::GlSceneRenderer() {
    // Programs come before buffers because a failed build throws, and the destructor does not run
    // for a half-built object; at that point MakeBuffers has created no names that would need
    // deleting.
    BuildPrograms();
    MakeBuffers();
    list_.items.reserve(1024);
    list_.billboards.reserve(256);
    visible_.reserve(1024);
    ordered_.reserve(1024);
    groups_.reserve(256);
    instances_.reserve(1024);
}

void GlSceneRenderer::BuildMeshProgram(MeshProgram& out, const char* name,
                                       const std::string& vertex, const std::string& fragment) {
    out.program.BuildOrThrow(name, vertex, fragment);
    const GlProgram& m = out.program;
    // Filled by position, so this order has to follow the fields of MeshUniforms.
    out.u = {m.Uniform("uViewProjection"), m.Uniform("uTexture"),     m.Uniform("uSunDirection"),
             m.Uniform("uSunColor"),       m.Uniform("uSkyAmbient"),  m.Uniform("uGroundAmbient"),
             m.Uniform("uViewPosition"),   m.Uniform("uViewForward"), m.Uniform("uOrthographic")};
}

void GlSceneRenderer::BuildPrograms() {
    const std::string vertex = GlSceneShaders::MeshVertex();
    // Builds the four pairings of blended and textured from one vertex shader; DrawRange picks
    // among them for each run.
    for (bool blended : {false, true}) {
        for (bool textured : {false, true}) {
            BuildMeshProgram(MeshProgramFor(blended, textured), "scene mesh", vertex,
                             GlSceneShaders::MeshFragment(textured, blended));
        }
    }
    skyProgram_.BuildOrThrow("sky", GlSceneShaders::SkyVertex(), GlSceneShaders::SkyFragment());
    billboardProgram_.BuildOrThrow("billboard", GlSceneShaders::BillboardVertex(),
                                   GlSceneShaders::BillboardFragment());
    u_.skyTop = skyProgram_.Uniform("uSkyTop");
    u_.skyHorizon = skyProgram_.Uniform("uSkyHorizon");
    u_.billboardViewProjection = billboardProgram_.Uniform("uViewProjection");
    u_.cameraRight = billboardProgram_.Uniform("uCameraRight");
    u_.cameraUp = billboardProgram_.Uniform("uCameraUp");
}

void GlSceneRenderer::MakeBuffers() {
    // The core profile refuses to draw without a vertex array bound, even when the shader reads no
    // attributes, as for the sky.
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &billboardBuffer_);
    glGenVertexArrays(1, &billboardVao_);
    glBindVertexArray(billboardVao_);
    glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer_);
    constexpr GLsizei stride = kBillboardFloats * sizeof(float);
    glEnableVertexAttribArray(kBillboardCentre);
    // The vertex array records the buffer bound at this call by name, so StreamBuffer can replace
    // the storage later without setting the attributes up again.
    glVertexAttribPointer(kBillboardCentre, 4, GL_FLOAT, GL_FALSE, stride, ByteOffset(0));
    // Advances once per instance, so the four corners of a billboard share one centre, size and
    // colour.
    glVertexAttribDivisor(kBillboardCentre, 1);
    glEnableVertexAttribArray(kBillboardColor);
    glVertexAttribPointer(kBillboardColor, 4, GL_FLOAT, GL_FALSE, stride,
                          ByteOffset(4 * sizeof(float)));
    glVertexAttribDivisor(kBillboardColor, 1);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

GlSceneRenderer::~GlSceneRenderer() {
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &billboardVao_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteBuffers(1, &billboardBuffer_);
}

void GlSceneRenderer::Draw(const Camera& camera, glm::ivec2 viewport, GlFrameStats& stats,
                           bool depthBuffer) {
    const int callsBefore = stats.drawCalls;
    const bool sky = camera.clearFlags() == CameraClear::Sky;
    const bool drawsScene = camera.cullingMask() != 0;
    Clear(camera);
    // Emptied even when the camera draws no scene: the opaque and blended passes then find nothing
    // and return at once.
    visible_.clear();
    opaqueCount_ = 0;
    lastBillboards_ = 0;
    // Without depth nothing could keep the sky behind the scene: it goes first then.
    if (sky && !depthBuffer) DrawSky(camera, false, stats);
    const glm::mat4 view = camera.worldToCameraMatrix();
    const glm::mat4 viewProjection = ViewProjectionFor(camera, viewport);
    if (drawsScene) {
        GatherDrawables(RenderPipeline::Of(camera.engine()), camera, list_);
        CollectVisible(view, viewProjection);
        PrepareMeshes(camera, viewProjection);
    }
    DrawOpaque(stats);
    // After the opaque meshes, so pixels they cover fail the depth test. Before the blended ones,
    // which need the sky behind them and write no depth, so a later sky would paint over them.
    if (sky && depthBuffer) DrawSky(camera, true, stats);
    DrawBlended(stats);
    if (drawsScene) {
        DrawBillboards(view, viewProjection, stats);
        // Runs after the last mesh draw, because the entries of visible_ point at meshes obtained
        // from this cache. It is called once per camera that draws the scene, not once per engine
        // frame.
        meshes_.EndFrame(300);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    lastItems_ = static_cast<int>(visible_.size());
    // The caller's count runs on across cameras; the difference is this camera's share.
    lastDrawCalls_ = stats.drawCalls - callsBefore;
}

void GlSceneRenderer::PrepareMeshes(const Camera& camera, const glm::mat4& viewProjection) {
    if (visible_.empty()) return;
    UploadInstances();
    // Uniform values belong to a program, so each of the four needs its own copy before DrawRange
    // switches between them.
    for (const MeshProgram& mesh : meshPrograms_) SetLighting(mesh, camera, viewProjection);
}

void GlSceneRenderer::DrawOpaque(GlFrameStats& stats) {
    if (opaqueCount_ == 0) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    DrawRange(0, opaqueCount_, false, stats);
}

void GlSceneRenderer::DrawBlended(GlFrameStats& stats) {
    if (opaqueCount_ == visible_.size()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Blended surfaces are still hidden by opaque ones, but leave no depth that could hide
    // billboards drawn later.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawRange(opaqueCount_, visible_.size(), true, stats);
}

void GlSceneRenderer::Clear(const Camera& camera) {
    // Clears obey the scissor and write masks, which the UI pass may have left set; meshes
    // are drawn from both sides.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags()) {
        case CameraClear::Sky:  // the sky paints every pixel the scene leaves
        case CameraClear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::SolidColor: {
            const glm::vec4 c = camera.backgroundColor();
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClear::Nothing:
            break;
    }
}

void GlSceneRenderer::DrawSky(const Camera& camera, bool behindScene, GlFrameStats& stats) {
    if (behindScene) {
        // On the far plane, where the cleared depth is: it passes only where nothing is drawn.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
    } else {
        // Switching the test off also stops depth writes, so the sky cannot hide meshes drawn
        // after it.
        glDisable(GL_DEPTH_TEST);
    }
    glDisable(GL_BLEND);
    skyProgram_.Use();
    const glm::vec4 top = camera.skyTopColor();
    const glm::vec4 horizon = camera.skyHorizonColor();
    glUniform4f(u_.skyTop, top.r, top.g, top.b, top.a);
    glUniform4f(u_.skyHorizon, horizon.r, horizon.g, horizon.b, horizon.a);
    glBindVertexArray(emptyVao_);
    // One triangle with no vertex data; the vertex shader has to place its corners by vertex
    // number.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
}

void GlSceneRenderer::CollectVisible(const glm::mat4& view, const glm::mat4& viewProjection) {
    const Frustum frustum(viewProjection);
    // The third row of the view matrix, negated because the camera looks down -z, so depth grows
    // with distance ahead. With an identity view, a point at z = -5 gets depth 5.
    const glm::vec4 depthRow(-view[0][2], -view[1][2], -view[2][2], -view[3][2]);
    const auto count = static_cast<std::uint32_t>(list_.items.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        const DrawItem& item = list_.items[i];
        // A see-through item with no opacity left (a veil faded out) blends in nothing.
        if (!item.mesh || (item.transparent && item.color.a <= 0.0f)) continue;
        const Bounds& local = item.mesh->bounds();
        const glm::vec3 centre(item.model * glm::vec4(local.center, 1.0f));
        // A sphere around the transformed bounds: extents (3, 4, 0) have length 5, and a scale of
        // 2 makes the radius 10.
        const float radius = glm::length(local.extents) * MaxScale(item.model);
        if (!frustum.Sees(centre, radius)) continue;
        // Asked for only after the cull, so meshes out of view are not requested from the cache.
        const GlMesh* gpu = meshes_.Get(*item.mesh);
        if (!gpu) continue;
        // Texture 0 marks an untextured item, which DrawRange sends to the program without a
        // texture fetch.
        const GLuint texture = item.material ? textures_.Find(item.material->mainTexture()) : 0;
        const float depth = glm::dot(depthRow, glm::vec4(centre, 1.0f));
        // Keeps the index into list_, since the sorting below moves entries away from their items.
        visible_.push_back({gpu, texture, depth, depth + radius, i});
    }
    // The partition need not be stable, because both halves are sorted afterwards.
    const auto middle = std::partition(visible_.begin(), visible_.end(), [&](const Visible& v) {
        return !list_.items[v.item].transparent;
    });
    opaqueCount_ = static_cast<std::size_t>(middle - visible_.begin());
    OrderOpaqueFrontToBack();
    // Blended: farthest first, so nearer panels tint what lies behind them.
    std::sort(visible_.begin() + static_cast<std::ptrdiff_t>(opaqueCount_), visible_.end(),
              [](const Visible& a, const Visible& b) { return a.depth > b.depth; });
}

// Equal texture and mesh side by side, so they share one call, near first inside; then the
// calls nearest first. A call's key is the far side of its nearest item's bounds, so a large
// floor that lies under everything comes after what stands on it.
void GlSceneRenderer::OrderOpaqueFrontToBack() {
    const auto opaqueEnd = visible_.begin() + static_cast<std::ptrdiff_t>(opaqueCount_);
    // This order makes equal pairs adjacent; the third key puts the smallest far depth at the head
    // of each run, where the group key is read.
    std::sort(visible_.begin(), opaqueEnd, [](const Visible& a, const Visible& b) {
        if (a.texture != b.texture) return a.texture < b.texture;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.farDepth < b.farDepth;
    });
    groups_.clear();
    for (std::size_t i = 0; i < opaqueCount_;) {
        std::size_t j = i + 1;
        while (j < opaqueCount_ && visible_[j].mesh == visible_[i].mesh &&
               visible_[j].texture == visible_[i].texture) {
            ++j;
        }
        // A floor with centre depth 10 and radius 20 gets key 30, a crate at depth 12 with radius
        // 1 gets 13. The crate is drawn first and spares the floor pixels behind it.
        groups_.push_back({i, j, visible_[i].farDepth});
        i = j;
    }
    std::sort(groups_.begin(), groups_.end(), [](const Group& a, const Group& b) {
        // Start positions are unique, so groups with equal keys still have one definite order.
        return a.key != b.key ? a.key < b.key : a.begin < b.begin;
    });
    ordered_.clear();
    for (const Group& g : groups_) {
        ordered_.insert(ordered_.end(), visible_.begin() + static_cast<std::ptrdiff_t>(g.begin),
                        visible_.begin() + static_cast<std::ptrdiff_t>(g.end));
    }
    // Only the opaque part is rewritten: the groups cover it exactly once, so ordered_ holds
    // opaqueCount_ entries and the blended tail stays put.
    std::copy(ordered_.begin(), ordered_.end(), visible_.begin());
}

void GlSceneRenderer::UploadInstances() {
    instances_.resize(visible_.size());
    for (std::size_t k = 0; k < visible_.size(); ++k) {
        const DrawItem& item = list_.items[visible_[k].item];
        Instance& out = instances_[k];
        out.model = item.model;
        out.color = item.color;
        // Opaque items ignore their alpha: one with alpha 0 is not skipped by the cull and is
        // uploaded as fully solid.
        if (!item.transparent) out.color.a = 1.0f;
        const Material* m = item.material;
        // Offset goes in xy and scale in zw; without a material, (0, 0, 1, 1) leaves the
        // coordinates as they are.
        out.uvTransform = m ? glm::vec4(m->mainTextureOffset(), m->mainTextureScale())
                            : glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
        out.flags = glm::vec4(item.unlit ? 1.0f : 0.0f, item.transparent ? 1.0f : 0.0f, 0, 0);
    }
    StreamBuffer(instanceBuffer_, instanceCapacity_, instances_.data(),
                 instances_.size() * sizeof(Instance));
}

void GlSceneRenderer::SetLighting(const MeshProgram& mesh, const Camera& camera,
                                  const glm::mat4& viewProjection) const {
    const MeshUniforms& u = mesh.u;
    mesh.program.Use();
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
    // Names texture unit 0, the unit DrawRange makes active before binding.
    glUniform1i(u.texture, 0);
    glUniform3fv(u.sunDirection, 1, &kSunDirection[0]);
    glUniform3fv(u.sunColor, 1, &kSunColor[0]);
    glUniform3fv(u.skyAmbient, 1, &kSkyAmbient[0]);
    glUniform3fv(u.groundAmbient, 1, &kGroundAmbient[0]);
    const glm::vec3 position = camera.transform().position();
    const glm::vec3 forward = camera.transform().forward();
    glUniform3fv(u.viewPosition, 1, &position[0]);
    glUniform3fv(u.viewForward, 1, &forward[0]);
    glUniform1f(u.orthographic, camera.orthographic() ? 1.0f : 0.0f);
}

void GlSceneRenderer::BindInstances(std::size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // OpenGL 3.3 and ES 3.0 instanced draws cannot start at a later instance, so the attributes
    // are pointed at the run's first one instead: for first = 3, three instances into the buffer.
    const std::size_t base = first * sizeof(Instance);
    for (GLuint k = 0; k < kInstanceVec4s; ++k) {
        const GLuint location = kAttribFirstInstance + k;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              ByteOffset(base + k * sizeof(glm::vec4)));
        glVertexAttribDivisor(location, 1);
    }
}

void GlSceneRenderer::DrawRange(std::size_t begin, std::size_t end, bool blended,
                                GlFrameStats& stats) {
    glActiveTexture(GL_TEXTURE0);
    // No texture has been bound by this pass yet, so the first textured run must bind its own
    // whatever was left on the unit.
    GLuint boundTexture = ~0u;
    const GlProgram* current = nullptr;
    for (std::size_t i = begin; i < end;) {
        const Visible& first = visible_[i];
        // Only neighbours are joined: meshes A A B B A with one texture make three calls, of 2, 2
        // and 1 instances. Blended items are ordered by depth alone, so they may split into more
        // calls than opaque ones.
        std::size_t j = i + 1;
        while (j < end && visible_[j].mesh == first.mesh && visible_[j].texture == first.texture) {
            ++j;
        }
        // Untextured items skip the texture fetch in a program of their own.
        const GlProgram& program = MeshProgramFor(blended, first.texture != 0).program;
        if (&program != current) {
            program.Use();
            current = &program;
        }
        // The binding belongs to the texture unit, not the program, so it survives a switch to the
        // untextured program and back.
        if (first.texture != 0 && first.texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, first.texture);
            boundTexture = first.texture;
        }
        // Has to be bound before BindInstances, which writes its attribute pointers into the
        // current vertex array.
        glBindVertexArray(first.mesh->vao);
        BindInstances(i);
        glDrawElementsInstanced(GL_TRIANGLES, first.mesh->indexCount, first.mesh->indexType,
                                nullptr, static_cast<GLsizei>(j - i));
        ++stats.drawCalls;
        i = j;
    }
}

void GlSceneRenderer::DrawBillboards(const glm::mat4& view, const glm::mat4& viewProjection,
                                     GlFrameStats& stats) {
    auto& billboards = list_.billboards;
    if (billboards.empty()) return;
    // The same depth as in CollectVisible without the translation, which adds an equal amount to
    // each item and cannot change their order.
    const glm::vec3 depthAxis(-view[0][2], -view[1][2], -view[2][2]);
    // Farthest first, for blending among themselves. They are not sorted against the blended
    // meshes, which are already drawn.
    std::sort(billboards.begin(), billboards.end(),
              [&](const BillboardItem& a, const BillboardItem& b) {
                  return glm::dot(depthAxis, a.position) > glm::dot(depthAxis, b.position);
              });
    billboardData_.resize(billboards.size() * kBillboardFloats);
    float* out = billboardData_.data();
    for (const BillboardItem& b : billboards) {
        const float values[kBillboardFloats] = {b.position.x, b.position.y, b.position.z,
                                                b.size,       b.color.r,    b.color.g,
                                                b.color.b,    b.color.a};
        out = std::copy(values, values + kBillboardFloats, out);
    }
    StreamBuffer(billboardBuffer_, billboardCapacity_, billboardData_.data(),
                 billboardData_.size() * sizeof(float));

    billboardProgram_.Use();
    // The first two rows of the view's rotation are the camera's right and up axes in world space,
    // along which a quad can be spread to face the camera.
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    glUniformMatrix4fv(u_.billboardViewProjection, 1, GL_FALSE, &viewProjection[0][0]);
    glUniform3fv(u_.cameraRight, 1, &right[0]);
    glUniform3fv(u_.cameraUp, 1, &up[0]);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(billboardVao_);
    // Four strip vertices make one quad, repeated for each billboard, so the whole set costs one
    // call.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(billboards.size()));
    ++stats.drawCalls;
    lastBillboards_ = static_cast<int>(billboards.size());
}

}  // namespace platform::gl
