// Timecodes: fields, frame numbers, text forms, arithmetic and the
// drop-frame display conversion.
#include "Timecode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "MessageIds.h"
#include "UStringUtils.h"

namespace {

// Holds a time as hour, minute, second, frame and rate, and converts it to and from text,
// one-based frame numbers and a packed double. The public setters validate a value, store it, run
// a hook and notify, but only when the value changes. Arithmetic goes through the total frame
// number, where 00:00:00:00 is frame 1, and clamps at both ends. The drop-frame conversions work
// on numbers at 30 frames a second, counted from the minute of a given start time. The parser
// keeps the fields as text and reads them from the right, while SetTime reads them from the left.
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// Clamps while still in 64 bits, so the sums made by the operators cannot overflow the narrowing
// cast. The floor is 1 because frame numbers are one-based.
int32_t ClampFrameNumber(int64_t n) { return static_cast<int32_t>(std::clamp<int64_t>(n, 1, kInt32Max)); }

// The standard rate of a frame type: 24, 25 or 30.
int64_t StandardRate(frame_type_t type) { return type == kFrameType24 ? 24 : type == kFrameType25 ? 25 : 30; }

uint16_t ClampField(int value) { return static_cast<uint16_t>(std::clamp(value, 0, 65535)); }

// The four numbers of a text read from the left: tokens split at ":" and
// ";" (runs of separators count as one), missing ones 0. False for a null
// text or one longer than the working room of a timecode text.
bool ReadFieldsFromLeft(const char16_t* text, uint16_t fields[4]) {
  if (!text) return false;
  size_t length = 0;
  while (text[length] && length <= static_cast<size_t>(CTimecode::kMaxTextLength)) ++length;
  if (length > static_cast<size_t>(CTimecode::kMaxTextLength)) return false;
  auto separator = [](char16_t c) { return c == u':' || c == u';'; };
  int found = 0;
  // Stops after four tokens and ignores the rest. An empty field does not hold its place: "1::2"
  // fills the hour and the minute, not the hour and the second.
  for (size_t i = 0; i < length && found < 4;) {
    if (separator(text[i])) {
      ++i;
      continue;
    }
    fields[found++] = ClampField(UStringUtils::atoi(text + i));
    while (i < length && !separator(text[i])) ++i;
  }
  for (int i = found; i < 4; ++i) fields[i] = 0;
  return true;
}

// --- drop-frame display --------------------------------------------------------
// Everything works on frame numbers at 30 frames a second.
constexpr int64_t kFramesPerMinute = 1800;
constexpr int64_t kFramesPerTenMinutes = 18000;

// Takes the label at 30 frames a second whatever the timecode's own rate is: 00:01:00:02 gives 60
// * 30 + 2 + 1 = 1803.
int64_t FrameNumberAt30(const CTimecode& t) {
  const int64_t seconds = int64_t{t.GetHour()} * 3600 + int64_t{t.GetMinute()} * 60 + t.GetSecond();
  return seconds * 30 + t.GetFrame() + 1;
}

// The frame numbers of the start of the start's minute and of its
// ten-minute block.
struct SDropOrigin {
  int64_t minuteStart;
  int64_t tenMinuteStart;
};

// For a start of 00:12:40:00 the minute starts at 12 * 1800 + 1 = 21601 and the ten-minute block
// at 10 * 1800 + 1 = 18001. The start's seconds and frames play no part.
SDropOrigin DropOrigin(const CTimecode& start) {
  const int64_t hour = start.GetHour();
  const int64_t minute = start.GetMinute();
  return {(hour * 3600 + minute * 60) * 30 + 1, (hour * 3600 + (minute - minute % 10) * 60) * 30 + 1};
}

// Labels skipped between the origin and frame number n: two for every
// minute started after the start's minute whose number is not a multiple
// of ten.
int64_t Drops(int64_t n, const SDropOrigin& origin) {
  // With a start in minute 12, the label 00:20:00:00 is n = 36001: 14400 / 1800 = 8 minutes less
  // 18000 / 18000 = 1 ten gives 7 dropping minutes (13 to 19), so 14 labels. Before the start's
  // minute both counts are 0.
  const int64_t minutes = std::max<int64_t>(n - origin.minuteStart, 0) / kFramesPerMinute;
  const int64_t tens = std::max<int64_t>(n - origin.tenMinuteStart, 0) / kFramesPerTenMinutes;
  return 2 * (minutes - tens);
}

CTimecode At30(int64_t frameNumber) {
  CTimecode result;
  result.SetTotalFrame(ClampFrameNumber(frameNumber), kFrameType30);
  return result;
}

// Takes the skipped labels back out: with a start of zero, 00:01:00:02 is n = 1803 with 2 drops,
// which gives 1801, the plain 00:01:00:00.
int64_t LabelToNondrop(const CTimecode& label, const SDropOrigin& origin) {
  int64_t n = FrameNumberAt30(label);
  const int64_t drops = Drops(n, origin);
  if (label.GetMinute() % 10 != 0) {
    // Labels 00 and 01 of such a minute are skipped: read them as 02.
    const int64_t r = n % kFramesPerMinute;
    // Numbers are one-based, so remainders 1 and 2 are frames 00 and 01, and both move to 3. The
    // move stays inside the minute, so the drops counted above still hold.
    if (r == 1 || r == 2) n += 3 - r;
  }
  return n - drops;
}

// The label whose non-drop time is t: the least n with n = t + Drops(n).
// Drops never falls as n grows, so stepping from t reaches it from below;
// the least such n never names a skipped label (the label two frames before
// a skipped 00 would satisfy the equation too).
int64_t NondropToLabel(int64_t t, const SDropOrigin& origin) {
  int64_t n = t;
  // With a start of zero, t = 1801 steps to 1803 and stays there, giving 00:01:00:02. About one
  // label in a thousand is skipped, so each correction is far smaller than the last and the loop
  // normally ends long before its bound.
  for (int i = 0; i < 64; ++i) {
    const int64_t next = t + Drops(n, origin);
    if (next == n) break;
    n = next;
  }
  return n;
}

}  // namespace

// --- CTimecode -----------------------------------------------------------------

CTimecode::CTimecode() = default;

CTimecode::CTimecode(double packed) { *this = packed; }

// The base parts start fresh instead of being copied from the other object; the assignment then
// takes over only the time fields and the rate.
CTimecode::CTimecode(const CTimecode& other) : LBroadcaster(), LNotifier() { *this = other; }

CTimecode::CTimecode(uint16_t hour, uint16_t minute, uint16_t second, uint16_t frame, double rate) {
  SetTime(hour, minute, second, frame, rate);
}

CTimecode::CTimecode(uint16_t hour, uint16_t minute, uint16_t second, uint16_t frame, frame_type_t type) {
  // The rate must be set before the frame, because SetFrame validates against it: frame 27 with
  // the 25 type becomes 24.
  SetFrameType(type);
  SetHour(hour);
  SetMinute(minute);
  SetSecond(second);
  SetFrame(frame);
}

CTimecode::~CTimecode() = default;

// Shared tail of the field setters; value must already be validated. An unchanged value runs no
// hook and sends no notification. The field is stored first, so the hook and the listeners see the
// new value.
template <typename T>
bool CTimecode::ChangeField(T value, T current, T& field, void (CTimecode::*hook)()) {
  if (value == current) return false;
  field = value;
  (this->*hook)();
  Notify(kMessageTimecodeChanged, 0, 0);
  return true;
}

bool CTimecode::SetHour(uint16_t hour) {
  return ChangeField(ValidateHour(hour), GetHour(), mHour, &CTimecode::TrickleDownHourChange);
}

bool CTimecode::SetMinute(uint16_t minute) {
  return ChangeField(ValidateMinute(minute), GetMinute(), mMinute, &CTimecode::TrickleDownMinuteChange);
}

bool CTimecode::SetSecond(uint16_t second) {
  return ChangeField(ValidateSecond(second), GetSecond(), mSecond, &CTimecode::TrickleDownSecondChange);
}

bool CTimecode::SetFrame(uint16_t frame) {
  return ChangeField(ValidateFrame(frame), GetFrame(), mFrame, &CTimecode::TrickleDownFrameChange);
}

bool CTimecode::SetFrameRate(double rate) {
  return ChangeField(ValidateFrameRate(rate), GetFrameRate(), mFrameRate,
                     &CTimecode::TrickleDownFrameRateChange);
}

uint16_t CTimecode::ValidateHour(uint16_t hour) { return hour; }

uint16_t CTimecode::ValidateMinute(uint16_t minute) { return std::min<uint16_t>(minute, 59); }

uint16_t CTimecode::ValidateSecond(uint16_t second) { return std::min<uint16_t>(second, 59); }

uint16_t CTimecode::ValidateFrame(uint16_t frame) {
  const double rate = GetFrameRate();
  if (frame < rate) return frame;
  return static_cast<uint16_t>(std::clamp(std::trunc(rate - 1.0), 0.0, 65535.0));
}

double CTimecode::ValidateFrameRate(double rate) {
  if (!(rate >= 24.0)) return 24.0;  // not a number as well
  return std::min(rate, 1200.0);
}

void CTimecode::GetTime(MString& text) const {
  CTimecodeParser parser;
  parser.SetTime(*this);
  text = parser.GetString();
}

bool CTimecode::GetTime(char16_t* buffer, int32_t size) const {
  if (!buffer || size <= 0) return false;
  MString text;
  GetTime(text);
  // The terminator needs room too: the 11 characters of "01:02:03:04" need a size of at least 12.
  // A text that does not fit is not cut short; the buffer becomes an empty string.
  if (text.GetLength() >= size) {
    buffer[0] = 0;
    return false;
  }
  std::copy_n(text.c_str(), text.GetLength() + 1, buffer);
  return true;
}

void CTimecode::GetTime(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& frame) const {
  hour = GetHour();
  minute = GetMinute();
  second = GetSecond();
  frame = GetFrame();
}

bool CTimecode::SetTime(const char16_t* text, double rate) {
  uint16_t f[4];
  // False means either that the text could not be read or that it changed nothing. Missing fields
  // are the right-hand ones, so "12:30" is 12 hours 30 minutes here, while CTimecodeParser takes
  // it as seconds and frames.
  return ReadFieldsFromLeft(text, f) && SetTime(f[0], f[1], f[2], f[3], rate);
}

bool CTimecode::SetTime(const char16_t* text) {
  uint16_t f[4];
  return ReadFieldsFromLeft(text, f) && SetTime(f[0], f[1], f[2], f[3]);
}

bool CTimecode::SetTime(uint16_t hour, uint16_t minute, uint16_t second, uint16_t frame, frame_type_t type) {
  const bool rateChanged = SetFrameType(type);
  const bool fieldsChanged = SetTime(hour, minute, second, frame);
  return rateChanged || fieldsChanged;
}

bool CTimecode::SetTime(uint16_t hour, uint16_t minute, uint16_t second, uint16_t frame, double rate) {
  // The rate goes first because it limits the frame. Both results are stored before they are
  // joined, since a direct || would skip the fields whenever the rate had changed.
  const bool rateChanged = SetFrameRate(rate);
  const bool fieldsChanged = SetTime(hour, minute, second, frame);
  return rateChanged || fieldsChanged;
}

bool CTimecode::SetTime(uint16_t hour, uint16_t minute, uint16_t second, uint16_t frame) {
  bool changed = SetHour(hour);
  // The setter stands to the left of || so that it runs even when an earlier field has changed.
  changed = SetMinute(minute) || changed;
  changed = SetSecond(second) || changed;
  changed = SetFrame(frame) || changed;
  return changed;
}

bool CTimecode::SetTimeWithType(const char16_t* text, frame_type_t type) {
  uint16_t f[4];
  if (!ReadFieldsFromLeft(text, f)) return false;
  const double rate = type == kFrameType24   ? 24.0
                      : type == kFrameType25 ? 25.0
                      : type == kFrameType30 ? 30.0
                                             : GetFrameRate();
  return SetTime(f[0], f[1], f[2], f[3], rate);
}

void CTimecode::SetTotalFrame(int32_t frameNumber, frame_type_t type) {
  const int64_t elapsed = std::max(frameNumber, 1) - 1;
  // The unchanged type must not reach SetFrameType, which turns every type other than 24 and 25
  // into a rate of 30.
  if (type != kFrameTypeUnchanged) SetFrameType(type);
  const double rate = GetFrameRate();
  // Frame number 1801 at 30 means 1800 elapsed frames: 60 whole seconds with frame 0 left over,
  // stored as 00:01:00:00.
  const int64_t seconds = static_cast<int64_t>(std::trunc(static_cast<double>(elapsed) / rate));
  const double frame = std::trunc(static_cast<double>(elapsed) - rate * static_cast<double>(seconds));
  // Minutes are kept whole (no 16-bit cut), so long times keep their hours.
  const int64_t minutes = seconds / 60;
  SetTime(static_cast<uint16_t>(std::min<int64_t>(minutes / 60, 65535)), static_cast<uint16_t>(minutes % 60),
          static_cast<uint16_t>(seconds % 60), static_cast<uint16_t>(std::clamp(frame, 0.0, 65535.0)));
}

int32_t CTimecode::GetTotalFrame() const {
  const double seconds =
      static_cast<double>(GetHour()) * 3600.0 + static_cast<double>(GetMinute()) * 60.0 + GetSecond();
  const double n = std::trunc(seconds * GetFrameRate() + GetFrame()) + 1.0;
  // Hours may go up to 65535, which at 30 frames a second is far beyond 32 bits, so the number
  // stops at the largest int32_t.
  return n >= static_cast<double>(kInt32Max) ? static_cast<int32_t>(kInt32Max) : static_cast<int32_t>(n);
}

// Works from the one-based number, so 00:00:00:00 at 30 answers 1/30 of a second; the uint32_t
// conversion subtracts that frame and answers 0.
double CTimecode::GetTotalSecond() const { return GetTotalFrame() / GetFrameRate(); }

double CTimecode::GetTotalMinute() const { return GetTotalSecond() * 0.016666666666666666; }

frame_type_t CTimecode::GetFrameType() const {
  const double rate = GetFrameRate();
  // The match is exact, and every rate other than 25 and 24 is reported as the 30 type.
  if (rate == 25.0) return kFrameType25;
  if (rate == 24.0) return kFrameType24;
  return kFrameType30;
}

bool CTimecode::SetFrameType(frame_type_t type) {
  return SetFrameRate(type == kFrameType24 ? 24.0 : type == kFrameType25 ? 25.0 : 30.0);
}

// Counts with the standard rate of the frame type, not the exact rate. It writes the fields
// directly, so unlike the setters it runs no hook and sends no notification.
void CTimecode::IncreaseFrame(int32_t count) {
  const int64_t rate = StandardRate(GetFrameType());
  int64_t frame = int64_t{mFrame} + count;
  int64_t second = mSecond;
  int64_t minute = mMinute;
  int64_t hour = mHour;
  // Carry (or borrow) each field into the next larger one.
  auto carry = [](int64_t& low, int64_t& high, int64_t base) {
    if (low >= base) {
      high += low / base;
      low %= base;
    } else if (low < 0) {
      // Rounds the borrow up so that the low field ends at 0 or above: frame -31 at 30 borrows (31
      // + 29) / 30 = 2 seconds and becomes 29.
      const int64_t borrow = (-low + base - 1) / base;
      low += borrow * base;
      high -= borrow;
    }
  };
  // A decrease that leaves the frame at 0 or above needs no borrow, so the larger fields stay as
  // they are.
  if (count >= 0 || frame < 0) {
    carry(frame, second, rate);
    carry(second, minute, 60);
    carry(minute, hour, 60);
  }
  if (hour < 0) {
    hour = minute = second = frame = 0;  // stops at 00:00:00:00
  } else if (hour > 65535) {
    // Past the largest hour the time is held at its last frame instead of wrapping to hour 0.
    hour = 65535;
    minute = second = 59;
    frame = rate - 1;
  }
  mHour = static_cast<uint16_t>(hour);
  mMinute = static_cast<uint16_t>(minute);
  mSecond = static_cast<uint16_t>(second);
  mFrame = static_cast<uint16_t>(frame);
}

void CTimecode::DecreaseFrame() { IncreaseFrame(-1); }

void CTimecode::Nondrop2Drop(const CTimecode& start, CTimecode& output) const {
  // The label is worked out before output is written, so output may be this object or start; the
  // in-place overload relies on that.
  const int64_t label = NondropToLabel(FrameNumberAt30(*this), DropOrigin(start));
  output = At30(label);
}

void CTimecode::Nondrop2Drop(const CTimecode& start) { Nondrop2Drop(start, *this); }

void CTimecode::Drop2Nondrop(const CTimecode& start, CTimecode& output) const {
  output = At30(LabelToNondrop(*this, DropOrigin(start)));
}

void CTimecode::Drop2Nondrop(const CTimecode& start) { Drop2Nondrop(start, *this); }

bool CTimecode::IsZero() const {
  return GetHour() == 0 && GetMinute() == 0 && GetSecond() == 0 && GetFrame() == 0;
}

CTimecode& CTimecode::operator=(const CTimecode& other) {
  // Equal values, self-assignment included, send no notification. Otherwise all fields are copied
  // before a single notification, so listeners do not see a half-copied time.
  if (*this == other) return *this;
  mHour = other.GetHour();
  mMinute = other.GetMinute();
  mSecond = other.GetSecond();
  mFrame = other.GetFrame();
  mFrameRate = other.GetFrameRate();
  Notify(kMessageTimecodeChanged, 0, 0);
  return *this;
}

bool CTimecode::operator==(const CTimecode& other) const {
  return GetHour() == other.GetHour() && GetMinute() == other.GetMinute() &&
         GetSecond() == other.GetSecond() && GetFrame() == other.GetFrame() &&
         GetFrameRate() == other.GetFrameRate();
}

CTimecode& CTimecode::operator=(double packed) {
  // Out-of-range and non-numbers are held to the 64-bit range (NaN: 0).
  constexpr double kLimit = 9.2e18;
  const double whole = std::isnan(packed) ? 0.0 : std::trunc(std::clamp(packed, -kLimit, kLimit));
  const int64_t n = static_cast<int64_t>(whole);
  // The last four digits are the rate in hundredths and the rest is the frame number: 18013000 is
  // frame 1801 at 30. The rate is set first because the frame number is split into fields by it.
  SetFrameRate(static_cast<double>(n % 10000) * 0.01);
  SetTotalFrame(static_cast<int32_t>(std::clamp<int64_t>(n / 10000, 0, kInt32Max)), GetFrameType());
  return *this;
}

CTimecode::operator double() const {
  return static_cast<double>(GetTotalFrame()) * 10000.0 + GetFrameRate() * 100.0;
}

CTimecode::operator uint32_t() const {
  // Milliseconds from zero to the start of the frame: frame number 31 at 30 gives 30 / 30 * 1000 =
  // 1000. The clamp keeps the cast within range.
  const double ms = std::trunc((GetTotalFrame() - 1) / GetFrameRate() * 1000.0);
  return static_cast<uint32_t>(std::clamp(ms, 0.0, 4294967295.0));
}

CTimecode CTimecode::FromFrameNumber(const CTimecode& a, int64_t frameNumber) {
  CTimecode result;
  result.SetFrameRate(a.GetFrameRate());
  result.SetTotalFrame(ClampFrameNumber(frameNumber), a.GetFrameType());
  return result;
}

// Ordering compares frame numbers only, while == compares the fields and the rate. 00:00:01:00 at
// 25 and 00:00:00:25 at 30 are both frame 26, so they are unequal although neither is less.
bool operator<(const CTimecode& a, const CTimecode& b) { return a.GetTotalFrame() < b.GetTotalFrame(); }
bool operator>(const CTimecode& a, const CTimecode& b) { return a.GetTotalFrame() > b.GetTotalFrame(); }
bool operator<=(const CTimecode& a, const CTimecode& b) { return a.GetTotalFrame() <= b.GetTotalFrame(); }
bool operator>=(const CTimecode& a, const CTimecode& b) { return a.GetTotalFrame() >= b.GetTotalFrame(); }

CTimecode operator+(const CTimecode& a, const CTimecode& b) {
  // Both numbers count from 1, so one is taken off: at 30, one second plus one second is 31 + 31 -
  // 1 = 61, which is 00:00:02:00. The second operand's frames are not rescaled to the first one's
  // rate.
  return CTimecode::FromFrameNumber(a, int64_t{a.GetTotalFrame()} + b.GetTotalFrame() - 1);
}

CTimecode operator+(const CTimecode& a, int32_t frames) {
  return CTimecode::FromFrameNumber(a, int64_t{a.GetTotalFrame()} + frames);
}

CTimecode operator-(const CTimecode& a, const CTimecode& b) {
  // Puts back the one that the subtraction cancels: 61 - 31 + 1 = 31, or one second at 30. A
  // result below the first frame stops at 00:00:00:00.
  return CTimecode::FromFrameNumber(a, int64_t{a.GetTotalFrame()} - b.GetTotalFrame() + 1);
}

CTimecode operator-(const CTimecode& a, int32_t frames) {
  return CTimecode::FromFrameNumber(a, int64_t{a.GetTotalFrame()} - frames);
}

// --- CTimecodeParser -------------------------------------------------------------

namespace {

MString TwoDigits(uint16_t value) {
  MString text;
  // Pads but does not cut: 7 becomes "07", while 100 keeps its three digits.
  text.Format(value < 10 ? u"0%d" : u"%d", value);
  return text;
}

uint16_t ValueOf(const MString& text) { return ClampField(UStringUtils::atoi(text.c_str())); }

}  // namespace

CTimecodeParser::~CTimecodeParser() = default;

void CTimecodeParser::Parse(const char16_t* text, bool keepFrameType) {
  mHour = mMinute = mSecond = mFrame = MString();
  std::u16string_view rest(text ? text : u"");
  if (!keepFrameType) {
    // A ";" stands for the 25 type, matching what GetString writes. The 24 type has no mark of its
    // own, so it survives only when keepFrameType is set.
    mFrameType = rest.find(u';') != std::u16string_view::npos ? kFrameType25 : kFrameType30;
  }
  // The frame separator is the last ";" (else the last ":"); the fields
  // before it are split at ":" from the right, and what remains is the hour.
  size_t cut = rest.rfind(u';');
  if (cut == std::u16string_view::npos) cut = rest.rfind(u':');
  // "01:02:03;04" gives frame 04, second 03 and minute 02, and leaves 01 for the hour. When the
  // separators run out, the remaining text goes to the current field and the larger ones stay
  // empty.
  for (MString* field : {&mFrame, &mSecond, &mMinute}) {
    if (cut == std::u16string_view::npos) {
      *field = MString(rest);
      return;
    }
    *field = MString(rest.substr(cut + 1));
    rest = rest.substr(0, cut);
    cut = rest.rfind(u':');
  }
  // Extra separators stay in the hour text: "1:2:3:4:5" leaves "1:2" here.
  mHour = MString(rest);
}

uint16_t CTimecodeParser::GetHour() const { return ValueOf(mHour); }
uint16_t CTimecodeParser::GetMinute() const { return ValueOf(mMinute); }
uint16_t CTimecodeParser::GetSecond() const { return ValueOf(mSecond); }
uint16_t CTimecodeParser::GetFrame() const { return ValueOf(mFrame); }

void CTimecodeParser::SetHour(uint16_t hour) { mHour = TwoDigits(hour); }
void CTimecodeParser::SetMinute(uint16_t minute) { mMinute = TwoDigits(minute); }
void CTimecodeParser::SetSecond(uint16_t second) { mSecond = TwoDigits(second); }
void CTimecodeParser::SetFrame(uint16_t frame) { mFrame = TwoDigits(frame); }

void CTimecodeParser::SetTime(const CTimecode& timecode) {
  SetHour(timecode.GetHour());
  SetMinute(timecode.GetMinute());
  SetSecond(timecode.GetSecond());
  SetFrame(timecode.GetFrame());
  SetFrameType(timecode.GetFrameType());
}

MString CTimecodeParser::GetString() const {
  MString text;
  text.Format(u"%s:%s:%s%s%s", mHour, mMinute, mSecond, mFrameType == kFrameType25 ? u";" : u":", mFrame);
  return text;
}

MString CTimecodeParser::GetRawString() const { return mHour + mMinute + mSecond + mFrame; }

CTimecode CTimecodeParser::GetTime() const {
  // The constructor validates the fields, so a parsed minute of 75 comes back as 59 although the
  // parser's own text still holds 75.
  return CTimecode(GetHour(), GetMinute(), GetSecond(), GetFrame(), GetFrameType());
}

// --- CTimecodeList ---------------------------------------------------------------

void CTimecodeList::Change2PAL() {
  for (CTimecode* t = GetHead(); t; t = GetNext()) {
    // Keeps the labels, not the frame numbers: 00:00:01:10 stays as it is, and a frame above 24
    // becomes 24, so 00:00:01:28 turns into 00:00:01:24.
    t->SetTime(t->GetHour(), t->GetMinute(), t->GetSecond(), t->GetFrame(), 25.0);
  }
}
