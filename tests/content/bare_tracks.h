// Shipped tuning with bare tracks, for tests that play one mechanic on its own.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "content/content_loader.h"

namespace content_testing {

/// The shipped tuning with every layout emptied (no objects, no scenery, levels that cannot be
/// lost), then filled by `fill` (if given).
inline std::shared_ptr<const content::GameContent> BareTracks(
    const std::function<void(content::LevelLayout&)>& fill = {}) {
    content::ContentErrors errors;
    auto loaded = content::LoadContent(content::DefaultContentFolder(), errors);
    EXPECT_TRUE(loaded) << errors.Joined();
    if (!loaded) return nullptr;
    for (content::LevelLayout& layout : loaded->layouts) {
        layout.objects.clear();
        layout.scenery.clear();
        layout.canFail = false;
        if (fill) fill(layout);
    }
    return std::make_shared<const content::GameContent>(std::move(*loaded));
}

}  // namespace content_testing
