/*
 * Keeps a surface's colours and floats in two small lists of id and value pairs, searched from the
 * front. Names pass through PropertyToID first, so lookups by name and by id meet at the same
 * entry. Writing replaces a matching entry or appends one, which keeps each id at most once per
 * list.
 */
#include "platform/render/material.h"

#include "platform/core/block_allocator.h"
#include "platform/util/name_hash.h"

namespace platform {

Material::Material(std::string name, std::string shader, const glm::vec4& color)
    : name_(std::move(name)), shader_(std::move(shader)) {
    // The member initialiser has already put a white base colour in the list, so this overwrites
    // that entry rather than adding a second.
    SetColor(color);
}

MaterialRef Material::Create(std::string name, const glm::vec4& color, std::string shader) {
    // In the block allocator: pieces made in play get materials of their own.
    return std::allocate_shared<Material>(BlockStl<Material>(), std::move(name), std::move(shader),
                                          color);
}

MaterialRef Material::Instantiate() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name_ = name_ + " (Instance)";
    return copy;
}

int Material::PropertyToID(std::string_view name) {
    // The alias must be swapped before hashing, or "_Color" would get an id of its own and miss
    // the main colour.
    if (name == "_Color") name = "_BaseColor";
    return NameHash(name);
}

int Material::BaseColorId() {
    static const int id = NameHash("_BaseColor");
    return id;
}

glm::vec4 Material::GetColor(int id) const {
    for (const ColorProperty& p : colors_) {
        if (p.id == id) return p.value;
    }
    return glm::vec4(0.0f);
}

void Material::SetColor(int id, const glm::vec4& color) {
    for (ColorProperty& p : colors_) {
        if (p.id == id) {
            p.value = color;
            return;
        }
    }
    colors_.push_back({id, color});
}

bool Material::HasColor(std::string_view name) const {
    const int id = PropertyToID(name);
    for (const ColorProperty& p : colors_) {
        if (p.id == id) return true;
    }
    return false;
}

float Material::GetFloat(std::string_view name) const {
    const int id = PropertyToID(name);
    for (const FloatProperty& p : floats_) {
        if (p.id == id) return p.value;
    }
    return 0.0f;
}

void Material::SetFloat(std::string_view name, float value) {
    const int id = PropertyToID(name);
    for (FloatProperty& p : floats_) {
        if (p.id == id) {
            p.value = value;
            return;
        }
    }
    floats_.push_back({id, value});
}

}  // namespace platform
