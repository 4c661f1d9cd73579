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
    log.Info(std::string_view("braces {} stay"));
    EXPECT_THAT(log.Messages(), ElementsAre(LogMessage{LogLevel::Warning, "2 of 5 saves failed"},
                                            LogMessage{LogLevel::Info, "braces {} stay"}));
}

TEST(Log, EchoesToStderrOnlyWhenSwitchedOn) {
    Log log;
    testing::internal::CaptureStderr();
    log.Warning("quiet");
    log.SetEcho(true);
    log.Error("loud");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] loud\n");
    EXPECT_EQ(log.Messages().size(), 2u);
}

TEST(Log, InstancesDoNotShareMessages) {
    Log mine;
    mine.Warning("only here");
    EXPECT_FALSE(Log::Default().ContainsWarning("only here"));
    EXPECT_EQ(&Log::Default(), &Log::Default());
}

}  // namespace
}  // namespace platform
