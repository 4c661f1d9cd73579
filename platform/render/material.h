#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/block_allocator.h"

namespace platform {

class Material;

/// Shared reference to a material asset; renderers share materials this way.
using MaterialRef = std::shared_ptr<Material>;

/// Surface description the renderer draws with: a shader (kind) name, the main colour, named
/// colour and float properties, the main texture and its offset and scale.
///
/// The main colour is the colour property "_BaseColor"; "_Color" names the same property.
/// Property ids come from PropertyToID and can be kept for the life of the program.
class Material {
public:
    /// Makes a white material of the default kind.
    Material() = default;
    /// Makes a material with a name, a shader name and a main colour.
    explicit Material(std::string name, std::string shader = "Lit",
                      const glm::vec4& color = glm::vec4(1.0f));
    /// Makes a shared material.
    static MaterialRef Create(std::string name, const glm::vec4& color = glm::vec4(1.0f),
                              std::string shader = "Lit");

    /// A copy named "<name> (Instance)" that can be changed without touching this one.
    MaterialRef Instantiate() const;

    /// The material's name.
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    /// The shader (kind) name the front-end draws with.
    const std::string& shader() const { return shader_; }
    void SetShader(std::string shader) { shader_ = std::move(shader); }

    /// Stable id of a property name ("_Color" maps to the id of "_BaseColor").
    static int PropertyToID(std::string_view name);
    /// Id of the main colour property "_BaseColor".
    static int BaseColorId();

    /// The main colour (RGBA).
    glm::vec4 color() const { return GetColor(BaseColorId()); }
    void SetColor(const glm::vec4& color) { SetColor(BaseColorId(), color); }
    /// A colour property by name or id; (0, 0, 0, 0) when the material has none of that name.
    glm::vec4 GetColor(std::string_view name) const { return GetColor(PropertyToID(name)); }
    glm::vec4 GetColor(int id) const;
    /// Sets a colour property by name or id (creates it on first write).
    void SetColor(std::string_view name, const glm::vec4& color) {
        SetColor(PropertyToID(name), color);
    }
    void SetColor(int id, const glm::vec4& color);
    /// True when the material has a colour property of that name.
    bool HasColor(std::string_view name) const;

    /// A float property by name; 0 when absent.
    float GetFloat(std::string_view name) const;
    /// Sets a float property by name (creates it on first write).
    void SetFloat(std::string_view name, float value);

    /// Name or id of the main texture ("" for none).
    const std::string& mainTexture() const { return mainTexture_; }
    void SetMainTexture(std::string texture) { mainTexture_ = std::move(texture); }
    /// Offset of the main texture in texture space (scrolling bands move it).
    glm::vec2 mainTextureOffset() const { return mainTextureOffset_; }
    void SetMainTextureOffset(const glm::vec2& offset) { mainTextureOffset_ = offset; }
    /// Tiling of the main texture.
    glm::vec2 mainTextureScale() const { return mainTextureScale_; }
    void SetMainTextureScale(const glm::vec2& scale) { mainTextureScale_ = scale; }

private:
    struct ColorProperty {
        int id;
        glm::vec4 value;
    };
    struct FloatProperty {
        int id;
        float value;
    };

    std::string name_ = "Material";
    std::string shader_ = "Lit";
    // In the block allocator, like the material itself (see Create).
    BlockVector<ColorProperty> colors_{{BaseColorId(), glm::vec4(1.0f)}};
    BlockVector<FloatProperty> floats_;
    std::string mainTexture_;
    glm::vec2 mainTextureOffset_{0.0f};
    glm::vec2 mainTextureScale_{1.0f};
};

}  // namespace platform
