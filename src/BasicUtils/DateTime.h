// CDateTime: the date-and-time value of the file interfaces. It holds a
// count of days since 1 January of year 0 (Gregorian calendar) whose
// fraction is the time of day, and keeps the calendar date of that count
// beside it. The free functions give today's local date in the short forms
// that date codes and ISRC entries use.
#pragma once

#include <cstdint>
#include <ctime>

class CDateTime {
 public:
  CDateTime(double dayCount = 0.0);
  CDateTime(const CDateTime& other) = default;
  CDateTime& operator=(const CDateTime& other) = default;
  virtual ~CDateTime();

  // Keeps the time of day; the year, month and day follow from the new count.
  virtual void SetDate(int32_t year, int32_t month, int32_t day);
  virtual int32_t GetYear() const { return mYear; }
  virtual int32_t GetMonth() const { return mMonth; }
  virtual int32_t GetDay() const { return mDay; }
  // Replaces the fraction of the count; the date fields are not touched.
  virtual void SetTime(int32_t hour, int32_t minute, int32_t second);
  virtual int32_t GetHour() const;
  virtual int32_t GetMinute() const;
  virtual int32_t GetSecond() const;

  double GetDayCount() const { return mDayCount; }

  // Equal day counts, compared exactly.
  bool operator==(const CDateTime& other) const { return mDayCount == other.mDayCount; }
  bool operator!=(const CDateTime& other) const { return !(*this == other); }

  static int32_t IsLeapYear(int32_t year);
  static int32_t GetTotalDayOfYear(int32_t year);
  // 31, 30, or 28 + leap for February; any other number counts 30.
  static int32_t GetTotalDayOfMonth(int32_t month, int32_t leap);

 protected:
  // Derives year, month and day from the whole days of the count.
  void ParseDate();

 private:
  int32_t SecondsOfDay() const;

  double mDayCount;
  int32_t mYear = 0;
  int32_t mMonth = 1;
  int32_t mDay = 1;
};

// Today's local day of the year (1 January is 1) and year within its
// century (0..99); the Local twins are the same operations.
int32_t GetDayNumberofYear();
int32_t GetYearWithinCentury();
int32_t GetLocalDayNumberofYear();
int32_t GetLocalYearWithinCentury();
// The same for a given calendar time instead of now.
int32_t GetDayNumberofYear(std::time_t when);
int32_t GetYearWithinCentury(std::time_t when);
// Writes nothing and returns 0.
int32_t GetNowDate(char* buffer, int32_t size);
