// The shipped content, loaded once per test program: tests that play real levels share it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "content/content_loader.h"
#include "content/level_scene.h"

namespace testsupport {

/// The content of content/data, checked by the loader (a failure is reported once).
inline std::shared_ptr<const content::GameContent> ShippedContent() {
    static const std::shared_ptr<const content::GameContent> loaded = [] {
        content::ContentErrors errors;
        auto c = content::LoadContent(content::DefaultContentFolder(), errors);
        EXPECT_TRUE(c) << errors.Joined();
        return c ? std::make_shared<const content::GameContent>(std::move(*c)) : nullptr;
    }();
    return loaded;
}

/// The shipped content prepared for building level scenes, once per test program (null when
/// the content did not load).
inline std::shared_ptr<const content::LevelSceneContent> ShippedLevelScenes() {
    static const std::shared_ptr<const content::LevelSceneContent> scenes = [] {
        const std::shared_ptr<const content::GameContent> shipped = ShippedContent();
        if (!shipped) return std::shared_ptr<const content::LevelSceneContent>();
        return std::make_shared<const content::LevelSceneContent>(
            content::PrepareLevelScenes(shipped));
    }();
    return scenes;
}

}  // namespace testsupport
