// The game's shipped content, read once per benchmark program and shared by every benchmark.
#pragma once

#include <memory>

#include "content/content_data.h"
#include "content/content_loader.h"

namespace benchsupport {

/// The content of content/data, loaded on first use; null when it does not load.
inline std::shared_ptr<const content::GameContent> SharedContent() {
    static const std::shared_ptr<const content::GameContent> shared = [] {
        content::ContentErrors errors;
        auto loaded = content::LoadContent(content::DefaultContentFolder(), errors);
        return loaded ? std::make_shared<const content::GameContent>(std::move(*loaded)) : nullptr;
    }();
    return shared;
}

/// How many level layouts ship (0 when the content does not load).
inline int ShippedLevelCount() {
    const auto shared = SharedContent();
    return shared ? static_cast<int>(shared->layouts.size()) : 0;
}

}  // namespace benchsupport
