// The shipped content, loaded once per test program: tests that play real levels share it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "content/content_loader.h"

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

}  // namespace testsupport
