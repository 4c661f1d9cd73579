// Shader programs: a good pair links, and a broken one reports the driver's log by name.
#include "platform/gl/gl_program.h"

#include <gtest/gtest.h>

#include "support/gl_test_context.h"

namespace {

// Builds one valid shader pair and two broken ones on a live GL context, and checks the ids, the
// error text and the exception that come back.
constexpr const char* kVertex =
    "layout(location = 0) in vec3 p;\nvoid main() { gl_Position = vec4(p, 1.0); }\n";
constexpr const char* kFragment = "out vec4 o;\nvoid main() { o = vec4(1.0); }\n";

TEST(GlProgram, LinksAGoodPairAndNamesABrokenOne) {
    testsupport::GlTestContext ctx;
    SKIP_WITHOUT_GL(ctx);
    platform::gl::GlProgram good;
    std::string error;
    ASSERT_TRUE(good.Build("flat", kVertex, kFragment, error)) << error;
    EXPECT_NE(good.id(), 0u);

    platform::gl::GlProgram bad;
    // The vertex source is the one from the good pair, so the message has to name the fragment
    // stage.
    EXPECT_FALSE(bad.Build("broken", kVertex, "void main() { o = ; }\n", error));
    EXPECT_EQ(bad.id(), 0u);
    EXPECT_NE(error.find("broken: fragment shader"), std::string::npos) << error;
    EXPECT_THROW(bad.BuildOrThrow("broken", "nonsense", kFragment), std::runtime_error);
}

}  // namespace
