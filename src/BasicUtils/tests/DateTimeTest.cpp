// Tests of CDateTime: the calendar date of a day count against the
// standard library's civil calendar, times of day, equality, and today's
// short forms against the C library's local time.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>

#include "Clock.h"
#include "DateTime.h"

namespace {

// Days since 1 January of year 0, by the standard library.
double CivilDays(int y, unsigned m, unsigned d) {
  using namespace std::chrono;
  // The chrono calendar applies the Gregorian leap rule back to year 0, which is itself a leap
  // year: 1 January gives 0 and 1 March gives 31 + 29 = 60.
  const sys_days day = year{y} / month{m} / d;
  const sys_days origin = year{0} / January / 1;
  return static_cast<double>((day - origin).count());
}

TEST(CDateTime, DayZeroIsTheFirstOfJanuaryOfYearZero) {
  CDateTime date;
  EXPECT_EQ(date.GetYear(), 0);
  EXPECT_EQ(date.GetMonth(), 1);
  EXPECT_EQ(date.GetDay(), 1);
  EXPECT_EQ(date.GetHour(), 0);
  EXPECT_EQ(date.GetMinute(), 0);
  EXPECT_EQ(date.GetSecond(), 0);
}

TEST(CDateTime, LeapYearsAndMonthLengths) {
  EXPECT_EQ(CDateTime::IsLeapYear(2000), 1);
  // 1900 divides by 100 but not by 400, so it is a common year, while 2000 divides by 400 and is a
  // leap year.
  EXPECT_EQ(CDateTime::IsLeapYear(1900), 0);
  EXPECT_EQ(CDateTime::IsLeapYear(2004), 1);
  EXPECT_EQ(CDateTime::IsLeapYear(2002), 0);
  EXPECT_EQ(CDateTime::GetTotalDayOfYear(2000), 366);
  EXPECT_EQ(CDateTime::GetTotalDayOfYear(1900), 365);
  const int32_t lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int32_t m = 1; m <= 12; ++m) {
    EXPECT_EQ(CDateTime::GetTotalDayOfMonth(m, 0), lengths[m - 1]) << m;
    // The second argument is the leap flag; it adds a day to February alone, where (m == 2) counts
    // as 1.
    EXPECT_EQ(CDateTime::GetTotalDayOfMonth(m, 1), lengths[m - 1] + (m == 2)) << m;
  }
  // A month number out of range gives 30 and no error, so callers must check the month themselves.
  EXPECT_EQ(CDateTime::GetTotalDayOfMonth(13, 0), 30);
}

TEST(CDateTime, DatesMatchTheCivilCalendar) {
  // Every day around the leap-rule turns, and the first of each month over
  // three millennia.
  for (int y = 1896; y <= 2105; ++y) {
    // Each date is checked both ways, from fields to day count and from day count to fields. The
    // range holds the century years 1900, 2000 and 2100, where the leap rule differs. ASSERT stops
    // at the first mismatch, so one wrong rule does not report thousands of days.
    for (unsigned m = 1; m <= 12; ++m) {
      const unsigned last = CDateTime::GetTotalDayOfMonth(m, CDateTime::IsLeapYear(y));
      for (unsigned d = 1; d <= last; ++d) {
        CDateTime date;
        date.SetDate(y, m, d);
        ASSERT_EQ(date.GetDayCount(), CivilDays(y, m, d)) << y << "-" << m << "-" << d;
        const CDateTime parsed(CivilDays(y, m, d));
        ASSERT_EQ(parsed.GetYear(), y);
        ASSERT_EQ(parsed.GetMonth(), static_cast<int32_t>(m));
        ASSERT_EQ(parsed.GetDay(), static_cast<int32_t>(d));
      }
    }
  }
  for (int y = 0; y <= 3000; ++y) {
    for (unsigned m = 1; m <= 12; ++m) {
      const CDateTime parsed(CivilDays(y, m, 1));
      ASSERT_EQ(parsed.GetYear(), y);
      ASSERT_EQ(parsed.GetMonth(), static_cast<int32_t>(m));
      ASSERT_EQ(parsed.GetDay(), 1);
    }
  }
}

TEST(CDateTime, TimeOfDayAndDateAreIndependent) {
  CDateTime date;
  date.SetDate(2002, 3, 1);
  EXPECT_EQ(date.GetYear(), 2002);
  EXPECT_EQ(date.GetMonth(), 3);
  EXPECT_EQ(date.GetDay(), 1);
  // Setting the time must leave the date alone, and the later SetDate must leave the time alone.
  date.SetTime(13, 45, 30);
  EXPECT_EQ(date.GetYear(), 2002);
  EXPECT_EQ(date.GetMonth(), 3);
  EXPECT_EQ(date.GetDay(), 1);
  EXPECT_EQ(date.GetHour(), 13);
  EXPECT_EQ(date.GetMinute(), 45);
  EXPECT_EQ(date.GetSecond(), 30);
  date.SetDate(1999, 12, 31);
  EXPECT_EQ(date.GetHour(), 13);
  EXPECT_EQ(date.GetMinute(), 45);
  EXPECT_EQ(date.GetSecond(), 30);
  EXPECT_EQ(date.GetDay(), 31);
  // The last second of the day leaves no room for rounding: a slip upwards would carry into the
  // minute, the hour and the next day.
  date.SetTime(23, 59, 59);
  EXPECT_EQ(date.GetSecond(), 59);
  EXPECT_EQ(date.GetMinute(), 59);
  EXPECT_EQ(date.GetHour(), 23);
}

TEST(CDateTime, EqualityIsTheDayCount) {
  CDateTime a(730000.5);
  CDateTime b;
  b = a;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  // The same whole day with another fraction is a different value. Both fractions are exact in
  // binary, so the comparison does not depend on rounding.
  CDateTime c(730000.25);
  EXPECT_TRUE(a != c);
  const CDateTime copy(c);
  EXPECT_TRUE(copy == c);
  EXPECT_EQ(copy.GetYear(), c.GetYear());
}

TEST(CDateTime, CountsThatAreNoDatesStayBounded) {
  // Derived fields of negative or absurd counts are clamped, never a hang.
  const CDateTime negative(-5.0);
  EXPECT_EQ(negative.GetYear(), 0);
  // Converting a double outside the integer's range is undefined in C++, so such a count has to be
  // limited before it becomes a day number.
  const CDateTime huge(1.0e300);
  EXPECT_GT(huge.GetYear(), 5000000);
  // NaN fails every ordered comparison, so a plain range check can let it through; here it must
  // read as year 0, hour 0.
  const CDateTime nan(std::nan(""));
  EXPECT_EQ(nan.GetYear(), 0);
  EXPECT_EQ(nan.GetHour(), 0);
}

}  // namespace

namespace {

// A calendar time at local noon of the given date.
std::time_t LocalNoon(int year, int month, int day) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0. Noon keeps the date clear of clock changes
  // around midnight, and tm_isdst = -1 lets mktime find out whether daylight saving applies.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

TEST(CDateTime, ShortFormsOfGivenDays) {
  EXPECT_EQ(GetDayNumberofYear(LocalNoon(2004, 12, 31)), 366);
  EXPECT_EQ(GetDayNumberofYear(LocalNoon(2002, 12, 31)), 365);
  EXPECT_EQ(GetDayNumberofYear(LocalNoon(2002, 1, 1)), 1);
  EXPECT_EQ(GetYearWithinCentury(LocalNoon(2002, 6, 1)), 2);
  EXPECT_EQ(GetYearWithinCentury(LocalNoon(1999, 6, 1)), 99);
  // The result is the year modulo 100 as a number, so 2100 gives 0.
  EXPECT_EQ(GetYearWithinCentury(LocalNoon(2100, 6, 1)), 0);
}

TEST(CDateTime, TodayIsTheClocksDay) {
  CFakeClock clock;
  // The forms without an argument take today from the installed clock; the previous clock comes
  // back when this object leaves scope.
  CScopedClock installed(clock);
  const struct {
    int year, month, day;
    // The third row is past February in a common year: 31 + 28 + 1 = 60.
    int32_t dayOfYear, yearInCentury;
  } days[] = {{1999, 1, 1, 1, 99}, {2004, 12, 31, 366, 4}, {2026, 3, 1, 60, 26}};
  for (const auto& d : days) {
    SCOPED_TRACE(d.year);
    // Moves the fake clock by the distance from its present time to the wanted noon. Advance
    // ignores negative steps, so the rows must stay in ascending order. The cast comes before the
    // multiplication so that the milliseconds are computed in 64 bits.
    clock.Advance(int64_t(LocalNoon(d.year, d.month, d.day)) * 1000 - clock.NowMilliseconds());
    EXPECT_EQ(GetDayNumberofYear(), d.dayOfYear);
    EXPECT_EQ(GetYearWithinCentury(), d.yearInCentury);
    EXPECT_EQ(GetLocalDayNumberofYear(), d.dayOfYear);
    EXPECT_EQ(GetLocalYearWithinCentury(), d.yearInCentury);
  }
  char buffer[8] = "x";
  // The call returns 0 and leaves the buffer as it was, so a caller must not expect a date in it
  // after a zero result.
  EXPECT_EQ(GetNowDate(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "x");
}

}  // namespace
