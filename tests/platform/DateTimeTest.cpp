/*
 * Tests the platform date and time functions built on TDateTime, a day count with the time of day
 * as its fraction. It covers conversion to and from QDate and QDateTime, field encoding that
 * leaves its output alone on failure, and a clock that ScopedClock pins and then restores. Text
 * formatting and parsing follow a process-wide FormatSettings that SetFormatSettings replaces, so
 * each test that changes it ends with UseCLocaleFormats to keep later tests on the defaults.
 */
#include "common/ScopedGuards.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <optional>

TEST(DateTimeTest, DaysCountFromTheEpoch)
{
    // This day is day 0, and whole days count up from it: 36526 days separate it from the second
    // date.
    EXPECT_EQ(QDateToDateTime(QDate(1899, 12, 30)), 0.0);
    EXPECT_EQ(QDateToDateTime(QDate(2000, 1, 1)), 36526.0);
    const TDateTime noon = QDateTimeToDateTime(QDateTime(QDate(2024, 2, 29), QTime(12, 0)));
    EXPECT_DOUBLE_EQ(noon, 45351.5);
    EXPECT_EQ(DateTimeToQDateTime(noon), QDateTime(QDate(2024, 2, 29), QTime(12, 0)));
    // Before the epoch the time of day is the fraction's magnitude.
    const TDateTime before = QDateTimeToDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    // For values before day 0, -1.25 means day -1 plus six hours (0.25). The fraction is read as a
    // magnitude, so the value is not day -2 plus 0.75.
    EXPECT_DOUBLE_EQ(before, -1.25);
    EXPECT_EQ(DateTimeToQDateTime(before), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    // A value far out of range gives an invalid QDateTime rather than a wrapped date.
    EXPECT_FALSE(DateTimeToQDateTime(1e300).isValid());
}

TEST(DateTimeTest, EncodeRejectsInvalidFields)
{
    TDateTime v = 5;
    EXPECT_FALSE(TryEncodeDate(2023, 2, 29, v));
    EXPECT_FALSE(TryEncodeDate(2023, 13, 1, v));
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, v));
    // Each failed encode leaves v at its old value.
    EXPECT_EQ(v, 5);
    ASSERT_TRUE(TryEncodeDate(2024, 2, 29, v));
    int y, m, d;
    DecodeDate(v, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20240229);
}

TEST(DateTimeTest, ClockCanBeSetAndRestored)
{
    {
        // For this block, Now and Date return the pinned moment; the destructor restores the real
        // clock.
        ScopedClock clock(QDateTime(QDate(2026, 12, 9), QTime(18, 0)));
        // 18:00 is 0.75 of a day.
        EXPECT_DOUBLE_EQ(Now(), QDateToDateTime(QDate(2026, 12, 9)) + 0.75);
        EXPECT_EQ(Date(), QDateToDateTime(QDate(2026, 12, 9)));
    }
    // Back on the real clock, which must be later than the pinned year's start.
    EXPECT_GT(Now(), QDateToDateTime(QDate(2026, 1, 1)));
}

TEST(DateTimeTest, ShortTextsRoundTrip)
{
    TDateTime v = 0;
    ASSERT_TRUE(TryEncodeDate(2030, 1, 5, v));
    EXPECT_EQ(DateToStr(v), "1/5/2030");
    // At midnight DateTimeToStr omits the time part; a nonzero fraction adds it.
    EXPECT_EQ(DateTimeToStr(v), "1/5/2030");
    EXPECT_EQ(DateTimeToStr(v + 0.5), "1/5/2030 12:00:00");
    TDateTime back = 0;
    ASSERT_TRUE(TryStrToDate("1/5/2030", back));
    EXPECT_EQ(back, v);
    ASSERT_TRUE(TryStrToDateTime("1/5/2030 12:00:00", back));
    EXPECT_DOUBLE_EQ(back, v + 0.5);
    // Month 31 is rejected.
    EXPECT_FALSE(TryStrToDate("31/31/2030", back));
    EXPECT_FALSE(TryStrToDate("", back));

    FormatSettings czech;
    czech.ShortDateFormat = "d.M.yyyy";
    SetFormatSettings(czech);
    EXPECT_EQ(DateToStr(v), "5.1.2030");
    // Written with two digits, read with one or two, as a user types them.
    czech.ShortDateFormat = "dd.MM.yyyy";
    SetFormatSettings(czech);
    EXPECT_EQ(DateToStr(v), "05.01.2030");
    for (const char* typed : {"05.01.2030", "5.1.2030", "5.01.2030"}) {
        back = 0;
        EXPECT_TRUE(TryStrToDate(typed, back) && back == v) << typed;
    }
    ASSERT_TRUE(TryStrToDateTime("5.1.2030 12:00:00", back));
    EXPECT_DOUBLE_EQ(back, v + 0.5);
    // Once the format changes, text in the default format no longer parses.
    EXPECT_FALSE(TryStrToDate("1/5/2030", back));
    UseCLocaleFormats();
}

// Years typed with one or two digits, as users write next revisions, fall in
// the hundred years around the clock's year; four digits stay as typed, and
// the program itself writes four.
TEST(DateTimeTest, ShortYearsAreTakenAroundTheClocksYear)
{
    const auto read = [](const char* text) {
        TDateTime value = 0;
        // Failures map to an invalid QDateTime, so one EXPECT_EQ can check both success and value.
        return TryStrToDateTime(text, value) ? DateTimeToQDateTime(value) : QDateTime();
    };
    const auto day = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); };
    // Held in an optional so emplace can swap the pinned clock and reset can end it before the
    // formats are restored.
    std::optional<ScopedClock> clock(std::in_place, QDateTime(QDate(2026, 12, 9), QTime(18, 0)));

    // English: the fixed "M/d/yyyy".
    EXPECT_EQ(read("6/1/25"), day(2025, 6, 1));
    EXPECT_EQ(read("6/1/2025"), day(2025, 6, 1));
    EXPECT_EQ(read("12/31/99"), day(1999, 12, 31));
    // A single 0 reads as the first year of the clock's century.
    EXPECT_EQ(read("1/1/0"), day(2000, 1, 1));
    EXPECT_EQ(read("1/1/7 10:30:00"), QDateTime(QDate(2007, 1, 1), QTime(10, 30)));
    // Fifty years back is in, fifty years on is not.
    EXPECT_EQ(read("1/1/76"), day(1976, 1, 1));
    // The window reaches exactly fifty years back, so 76 falls in the earlier century and 75 in
    // the later one.
    EXPECT_EQ(read("1/1/75"), day(2075, 1, 1));
    // Three or five year digits and a missing year are rejected; "2/29/27" fails because 27
    // resolves to a year that is not a leap year.
    for (const char* no : {"1/1/027", "1/1/20261", "1/1/", "2/29/27"})
        EXPECT_EQ(read(no), QDateTime()) << no;
    EXPECT_EQ(DateToStr(QDateToDateTime(QDate(2027, 1, 1))), "1/1/2027");

    FormatSettings czech;
    for (const char* pattern : {"d.M.yyyy", "dd.MM.yyyy", "d. M. yyyy"}) {
        czech.ShortDateFormat = pattern;
        SetFormatSettings(czech);
        EXPECT_EQ(read("15.3.27"), day(2027, 3, 15)) << pattern;
        EXPECT_EQ(read("1. 1. 27"), day(2027, 1, 1)) << pattern;
        EXPECT_EQ(read("1.1.27 8:05:00"), QDateTime(QDate(2027, 1, 1), QTime(8, 5))) << pattern;
        EXPECT_EQ(read("15.03.2027"), day(2027, 3, 15)) << pattern;
        // Three year digits are rejected under every pattern.
        EXPECT_EQ(read("15.3.027"), QDateTime()) << pattern;
    }
    // The last pattern set in the loop is still in effect, and writing always uses four digits.
    EXPECT_EQ(DateToStr(QDateToDateTime(QDate(2027, 3, 15))), "15. 3. 2027");
    // A pattern of two year digits reads four as well.
    czech.ShortDateFormat = "dd.MM.yy";
    SetFormatSettings(czech);
    EXPECT_EQ(read("15.3.27"), day(2027, 3, 15));
    EXPECT_EQ(read("15.3.1927"), day(1927, 3, 15));

    // The window moves with the clock.
    clock.emplace(QDateTime(QDate(2080, 1, 1), QTime(0, 0)));
    EXPECT_EQ(read("15.3.27"), day(2127, 3, 15));
    // 30 is exactly fifty years back, so it stays in the earlier century, while 27 moves to the
    // next one.
    EXPECT_EQ(read("15.3.30"), day(2030, 3, 15));
    clock.reset();
    UseCLocaleFormats();
}
