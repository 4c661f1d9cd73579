#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class SceneObject;

/// A template: a named builder that fills a fresh root object with components and children.
/// Copying it into the scene runs the builder on a new object every time.
struct Template {
    /// Name given to the root of every copy.
    std::string name;
    /// Fills the root object; OnCreate of what it adds runs after it returns.
    std::function<void(SceneObject& root)> build;
};

/// Shared, read-only reference to a template, as designer-set fields hold them.
using TemplateRef = std::shared_ptr<const Template>;

/// Keeps a long object name in the process's table of shared names now, so the objects later
/// given it (every copy of a template made in play) take no memory for it. Short names, which
/// an object keeps in place, are left alone.
void ShareObjectName(std::string_view name);

/// Makes a shared template from a name and a builder; the name of its copies is shared now.
inline TemplateRef MakeTemplate(std::string name, std::function<void(SceneObject&)> build) {
    ShareObjectName(name);
    return std::make_shared<const Template>(Template{std::move(name), std::move(build)});
}

}  // namespace platform
