// Countdown text and the stored date-time form: round trips and refusals.
#include <gtest/gtest.h>

#include "framework/TimeHelper.h"

using Brivane::TimeHelper;
using namespace std::chrono;

// Checks TimeHelper by feeding it fixed inputs and comparing exact results. Formatting and parsing
// are tested as a pair: sample times from year 1 to year 9999 are written out and must parse back
// to the same second, in both the sys and the local form. Times outside those years are clamped
// when written, and text that strays from the fixed-width form gives an empty result from both
// parsers.
TEST(TimeHelper, SecondsToString) {
    const std::pair<int, const char*> cases[] = {
        {0, "00:00"},    {59, "00:59"},   {60, "01:00"},    {61, "01:01"},
        {1799, "29:59"}, {3600, "60:00"}, {6000, "100:00"}, {-5, "00:00"},
    };
    // Minutes do not roll over into hours: 3600 s reads "60:00", and 6000 / 60 = 100 widens the
    // minutes to three digits. A negative count reads as zero.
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
    EXPECT_EQ(TimeHelper::FormatDateTime(samples[0]), "2024-02-29T23:59:58");

    const local_seconds local = local_days{2025y / July / 4d} + 8h + 5min + 3s;
    EXPECT_EQ(TimeHelper::FormatDateTime(local), "2025-07-04T08:05:03");
    EXPECT_EQ(TimeHelper::ParseLocalDateTime("2025-07-04T08:05:03"), local);
}

TEST(TimeHelper, OutOfRangeTimesAreClampedToWhatParses) {
    // Year 12000 needs a fifth digit and year -5 a sign, neither of which fits the four-digit
    // year, so the nearest end of the range is written instead.
    const sys_seconds far = sys_days{12000y / January / 1d};
    EXPECT_EQ(TimeHelper::FormatDateTime(far), "9999-12-31T23:59:59");
    const sys_seconds early = sys_days{year(-5) / January / 1d};
    EXPECT_EQ(TimeHelper::FormatDateTime(early), "0001-01-01T00:00:00");
}

TEST(TimeHelper, GarbageIsRefused) {
    const char* bad[] = {
        "",
        "garbage",
        "02/29/2024 23:59:58",  // another culture's form
        "2023-02-29T10:00:00",  // not a leap year
        "2024-13-01T10:00:00",
        "2024-00-10T10:00:00",
        "2024-01-00T10:00:00",
        "0000-01-10T10:00:00",
        "2024-01-10T24:00:00",
        "2024-01-10T10:60:00",
        "2024-01-10T10:00:60",
        "2024-1-10T10:00:00",
        "2024-01-10T10:00:00Z",  // no zone marker
        "2024-01-10T10:00:00+01:00",
        "2024-01-10T10:00:0",
        "2024-01-10T10:00:-1",
        "2024-01-10 10:00:00",
        "+024-01-10T10:00:00",
    };
    // The short ":0" and the signed ":-1" and "+024" would pass a plain number reader, so each
    // field's width and digits matter as well as its value.
    for (const char* text : bad) {
        EXPECT_FALSE(TimeHelper::ParseDateTime(text).has_value()) << text;
        EXPECT_FALSE(TimeHelper::ParseLocalDateTime(text).has_value()) << text;
    }
}
