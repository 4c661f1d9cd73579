/*
 * Checks the message log: what it records, how its queries filter, how it formats and when it
 * echoes. Messages of each level go into one ordered list, which Messages and MessagesFrom return
 * with levels, while Warnings and ContainsWarning look at the warnings alone. Most tests use a
 * private Log, so they neither see nor change the shared default instance.
 */
#include "platform/util/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

using ::testing::ElementsAre;

TEST(Log, RecordsEveryLevelInOrder) {
    Log log;
    log.Info("track loaded");
    log.Warning("texture missing");
    log.Error("save failed");
    log.Warning("second warning");

    EXPECT_THAT(log.Messages(), ElementsAre(LogMessage{LogLevel::Info, "track loaded"},
                                            LogMessage{LogLevel::Warning, "texture missing"},
                                            LogMessage{LogLevel::Error, "save failed"},
                                            LogMessage{LogLevel::Warning, "second warning"}));
    EXPECT_THAT(log.Warnings(), ElementsAre("texture missing", "second warning"));
}

TEST(Log, WarningQueriesIgnoreOtherLevels) {
    Log log;
    log.Info("disk almost full");
    log.Error("disk full");
    EXPECT_FALSE(log.ContainsWarning("disk"));

    log.Warning("disk is slow");
    // The search matches any part of a message, even across a word boundary.
    EXPECT_TRUE(log.ContainsWarning("is sl"));
    EXPECT_FALSE(log.ContainsWarning("full"));
}

TEST(Log, ClearForgetsEverything) {
    Log log;
    log.Warning("old");
    log.Clear();
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_FALSE(log.ContainsWarning("old"));
}

TEST(Log, FormattingHelpersFormatArgumentsButPlainTextIsTakenAsIs) {
    Log log;
    log.Warning("{} of {} saves failed", 2, 5);
    // A lone string_view is not treated as a format string, so text from elsewhere may contain
    // braces.
    log.Info(std::string_view("braces {} stay"));
    EXPECT_THAT(log.Messages(), ElementsAre(LogMessage{LogLevel::Warning, "2 of 5 saves failed"},
                                            LogMessage{LogLevel::Info, "braces {} stay"}));
}

// The texts lie end to end in one buffer: a query must never see across two messages, and
// messages past the buffer's first room (and formatted texts past fmt's inline room) come
// back whole.
TEST(Log, MessagesStayApartAndWholeAsTheTextBufferGrows) {
    Log log;
    log.Warning("door");
    log.Warning("way");
    // Laid end to end, the two texts read "doorway", so a search over the raw buffer would find a
    // match here.
    EXPECT_FALSE(log.ContainsWarning("doorway"));

    // 700 characters exceed the 500 that fmt's memory buffer holds inline, which forces the
    // formatted text onto the heap.
    const std::string longText(700, 'x');
    for (int i = 0; i < 400; ++i) log.Info("stickman {} joined the crowd", i);
    log.Warning("{}!", longText);
    log.Error("last");

    const std::vector<LogMessage> messages = log.Messages();
    // Stops the test on a wrong count, since the indexing below would otherwise read past the end.
    // Entries 0 and 1 are the two warnings, 2 to 401 the loop, 402 the long text and 403 the
    // error.
    ASSERT_EQ(messages.size(), 404u);
    EXPECT_EQ(messages[2].text, "stickman 0 joined the crowd");
    EXPECT_EQ(messages[402].text, longText + "!");
    EXPECT_THAT(log.MessagesFrom(402), ElementsAre(LogMessage{LogLevel::Warning, longText + "!"},
                                                   LogMessage{LogLevel::Error, "last"}));
    // A start equal to the count is allowed and gives an empty list.
    EXPECT_TRUE(log.MessagesFrom(404).empty());
    EXPECT_THAT(log.Warnings(), ElementsAre("door", "way", longText + "!"));
}

TEST(Log, EchoesToStderrOnlyWhenSwitchedOn) {
    Log log;
    testing::internal::CaptureStderr();
    log.Warning("quiet");
    log.SetEcho(true);
    log.Error("loud");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] loud\n");
    // Echo affects the output alone: the message logged while it was off is recorded too.
    EXPECT_EQ(log.Messages().size(), 2u);
}

TEST(Log, InstancesDoNotShareMessages) {
    Log mine;
    mine.Warning("only here");
    EXPECT_FALSE(Log::Default().ContainsWarning("only here"));
    // Each call must return the same object, or messages logged through one call would be missing
    // in the next.
    EXPECT_EQ(&Log::Default(), &Log::Default());
}

}  // namespace
}  // namespace platform
