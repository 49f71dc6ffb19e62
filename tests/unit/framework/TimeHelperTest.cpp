// Countdown text and the stored date-time form: round trips and refusals.
#include <gtest/gtest.h>

#include "framework/TimeHelper.h"

using Brivane::TimeHelper;
using namespace std::chrono;

TEST(TimeHelper, SecondsToString) {
    const std::pair<int, const char*> cases[] = {
        {0, "00:00"},    {59, "00:59"},   {60, "01:00"},    {61, "01:01"},
        {1799, "29:59"}, {3600, "60:00"}, {6000, "100:00"}, {-5, "00:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(TimeHelper::SecondsToString(seconds), text) << seconds;
}

TEST(TimeHelper, DateTimeRoundTrips) {
    const sys_seconds samples[] = {
        sys_days{2024y / February / 29d} + 23h + 59min + 58s,
        sys_days{1970y / January / 1d},
        sys_days{1969y / December / 31d} + 12h,  // before the epoch
        sys_days{1y / January / 1d},
        sys_days{9999y / December / 31d} + 23h + 59min + 59s,
    };
    for (const sys_seconds t : samples) {
        const std::string text = TimeHelper::FormatDateTime(t);
        EXPECT_EQ(TimeHelper::ParseDateTime(text), t) << text;
    }
    EXPECT_EQ(TimeHelper::FormatDateTime(samples[0]), "02/29/2024 23:59:58");

    const local_seconds local = local_days{2025y / July / 4d} + 8h + 5min + 3s;
    EXPECT_EQ(TimeHelper::FormatDateTime(local), "07/04/2025 08:05:03");
    EXPECT_EQ(TimeHelper::ParseLocalDateTime("07/04/2025 08:05:03"), local);
}

TEST(TimeHelper, OutOfRangeTimesAreClampedToWhatParses) {
    const sys_seconds far = sys_days{12000y / January / 1d};
    EXPECT_EQ(TimeHelper::FormatDateTime(far), "12/31/9999 23:59:59");
    const sys_seconds early = sys_days{year(-5) / January / 1d};
    EXPECT_EQ(TimeHelper::FormatDateTime(early), "01/01/0001 00:00:00");
}

TEST(TimeHelper, GarbageIsRefused) {
    const char* bad[] = {
        "",
        "garbage",
        "2024-02-29T23:59:58",
        "02/29/2023 10:00:00",  // not a leap year
        "13/01/2024 10:00:00",
        "00/10/2024 10:00:00",
        "01/00/2024 10:00:00",
        "01/10/0000 10:00:00",
        "01/10/2024 24:00:00",
        "01/10/2024 10:60:00",
        "01/10/2024 10:00:60",
        "1/10/2024 10:00:00",
        "01/10/2024 10:00:00Z",
        "01/10/2024 10:00:0",
        "01/10/2024 10:00:-1",
        "01-10-2024 10:00:00",
        "+1/10/2024 10:00:00",
    };
    for (const char* text : bad) {
        EXPECT_FALSE(TimeHelper::ParseDateTime(text).has_value()) << text;
        EXPECT_FALSE(TimeHelper::ParseLocalDateTime(text).has_value()) << text;
    }
}
