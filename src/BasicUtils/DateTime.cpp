// Dates: the day count and its Gregorian calendar date.
#include "DateTime.h"

#include "Clock.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

// 400 Gregorian years repeat exactly; year 0 starts a cycle (a leap year).
constexpr int64_t kDaysPer400Years = 146097;
// Day counts beyond this (about year 5.8 million) are not dates; the
// derived fields stop there instead of looping for ever.
constexpr double kLargestDayCount = 2.0e9;

}  // namespace

CDateTime::CDateTime(double dayCount) : mDayCount(dayCount) { ParseDate(); }

CDateTime::~CDateTime() = default;

int32_t CDateTime::IsLeapYear(int32_t year) {
  return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0;
}

int32_t CDateTime::GetTotalDayOfYear(int32_t year) { return IsLeapYear(year) ? 366 : 365; }

int32_t CDateTime::GetTotalDayOfMonth(int32_t month, int32_t leap) {
  switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
      return 31;
    case 2:
      return 28 + leap;
    default:
      return 30;
  }
}

void CDateTime::SetDate(int32_t year, int32_t month, int32_t day) {
  int64_t days = 0;
  if (year > 0) {
    days = static_cast<int64_t>(year / 400) * kDaysPer400Years;
    for (int32_t y = year - year % 400; y < year; ++y) days += GetTotalDayOfYear(y);
  }
  const int32_t leap = IsLeapYear(year);
  for (int32_t m = 1; m < month && m <= 12; ++m) days += GetTotalDayOfMonth(m, leap);
  days += static_cast<int64_t>(day) - 1;
  const double fraction = mDayCount - std::floor(mDayCount);
  mDayCount = static_cast<double>(days) + (std::isfinite(fraction) ? fraction : 0.0);
  ParseDate();
}

void CDateTime::ParseDate() {
  double whole = std::floor(mDayCount);
  // Negative, infinite or absurd counts are not dates: clamp what is derived.
  if (!(whole >= 0.0)) whole = 0.0;
  if (whole > kLargestDayCount) whole = kLargestDayCount;
  int64_t k = static_cast<int64_t>(whole);
  int64_t year = (k / kDaysPer400Years) * 400;
  k %= kDaysPer400Years;
  while (k >= GetTotalDayOfYear(static_cast<int32_t>(year))) {
    k -= GetTotalDayOfYear(static_cast<int32_t>(year));
    ++year;
  }
  const int32_t leap = IsLeapYear(static_cast<int32_t>(year));
  int32_t month = 1;
  while (k >= GetTotalDayOfMonth(month, leap)) {
    k -= GetTotalDayOfMonth(month, leap);
    ++month;
  }
  mYear = static_cast<int32_t>(year);
  mMonth = month;
  mDay = static_cast<int32_t>(k) + 1;
}

void CDateTime::SetTime(int32_t hour, int32_t minute, int32_t second) {
  const double whole = std::floor(mDayCount);
  const double seconds =
      static_cast<double>(hour) * 3600.0 + static_cast<double>(minute) * 60.0 + static_cast<double>(second);
  mDayCount = whole + seconds / 86400.0;
}

int32_t CDateTime::SecondsOfDay() const {
  const double fraction = mDayCount - std::floor(mDayCount);
  if (!std::isfinite(fraction)) return 0;
  // Rounded, not cut: a whole second stored in a count of ~730000 days
  // comes back a hair below itself (23:59:59 would read as 23:59:58).
  const int64_t seconds = std::llround(fraction * 86400.0);
  return static_cast<int32_t>(std::min<int64_t>(seconds, 86399));
}

int32_t CDateTime::GetHour() const { return SecondsOfDay() / 3600; }
int32_t CDateTime::GetMinute() const { return (SecondsOfDay() - 3600 * GetHour()) / 60; }
int32_t CDateTime::GetSecond() const { return SecondsOfDay() % 60; }

namespace {

bool LocalDay(std::time_t when, std::tm& day) {
  tzset();
  return localtime_r(&when, &day) != nullptr;
}

}  // namespace

int32_t GetDayNumberofYear(std::time_t when) {
  std::tm day{};
  return LocalDay(when, day) ? day.tm_yday + 1 : 0;
}

int32_t GetYearWithinCentury(std::time_t when) {
  std::tm day{};
  if (!LocalDay(when, day)) return 0;
  return day.tm_year >= 100 ? day.tm_year % 100 : day.tm_year;
}

// Today is the day of the clock in use (a test's clock in tests).
int32_t GetDayNumberofYear() { return GetDayNumberofYear(std::time_t(CClock::Get().NowSeconds())); }
int32_t GetYearWithinCentury() { return GetYearWithinCentury(std::time_t(CClock::Get().NowSeconds())); }

int32_t GetLocalDayNumberofYear() { return GetDayNumberofYear(); }
int32_t GetLocalYearWithinCentury() { return GetYearWithinCentury(); }

int32_t GetNowDate(char*, int32_t) { return 0; }
