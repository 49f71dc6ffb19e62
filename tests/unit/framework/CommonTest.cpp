// The logging facade: "{N}" formatting, tags, and which forms reach the log.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "framework/Common.h"

using Brivane::Common;

// Placeholders pick arguments by index, so an argument can repeat or come out of order: {1}{0}{1}
// puts argument 1 on both sides of argument 0.
TEST(Common, Format) {
    EXPECT_EQ(Common::Format("{0}:{1}", 3, "x"), "3:x");
    EXPECT_EQ(Common::Format("{1}{0}{1}", 'a', std::string("b")), "bab");
    // The zeros after the colon give a minimum width: 5 is padded to 05, while 61 already fills
    // it.
    EXPECT_EQ(Common::Format("{0:00}:{1:00}", 5, 61), "05:61");
    // The minus sign does not count towards the width, so three zeros turn -7 into four
    // characters.
    EXPECT_EQ(Common::Format("{0:000}", -7), "-007");
    EXPECT_EQ(Common::Format("{0:00}", "ab"), "ab");  // padding applies to integers only
    EXPECT_EQ(Common::Format("{0} {1}", true, 2.5), "true 2.5");
    EXPECT_EQ(Common::Format("{{0}} {0}", 1), "{0} 1");
    // Bad placeholders are written as they stand; nothing fails.
    EXPECT_EQ(Common::Format("{2} {x} {0", 1), "{2} {x} {0");
}

TEST(Common, FormsReachTheEngineLog) {
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    // The sink writes into a local vector by reference, so the previous sink must go back before
    // this test returns.
    auto previous = engine::Log::SetSink(
        [&](engine::LogLevel level, std::string_view text) { lines.emplace_back(level, std::string(text)); });

    Common::LogTag("[AdsManager]", "ready");
    Common::LogTag("[Ads]", "slot {0}", 2);
    // The flag is the condition expected to hold, as in Assert: the text is written when it is
    // false.
    Common::Warning(true, "not written");
    Common::Warning(false, "written");
    Common::LogErrorTag("[Profile]", "bad save");
    Common::Assert(true, "not written {0}", 1);

    engine::Log::SetSink(std::move(previous));
    using L = engine::LogLevel;
    const std::vector<std::pair<L, std::string>> expected = {
        {L::Info, "[AdsManager] ready"},
        {L::Info, "[Ads] slot 2"},
        {L::Warning, "written"},
        {L::Error, "[Profile] bad save"},
    };
    EXPECT_EQ(lines, expected);
}

TEST(Common, FailedAssertLogsAndAbortsOnlyInDebugBuilds) {
    if (Common::AssertAborts()) {
        // The death test runs the statement in a child process, so the abort does not end the test
        // run.
        EXPECT_DEATH(Common::Assert(false, "holder {0} overflow", 8), "holder 8 overflow");
    } else {
        std::string logged;
        auto previous = engine::Log::SetSink([&](engine::LogLevel, std::string_view t) { logged = t; });
        Common::Assert(false, "holder {0} overflow", 8);
        engine::Log::SetSink(std::move(previous));
        EXPECT_EQ(logged, "Assertion failed: holder 8 overflow");
    }
}
