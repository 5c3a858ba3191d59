// Timecodes. CTimecode is the one timecode type of the system: hours,
// minutes, seconds and frames at a frame rate, with a 1-based frame number,
// arithmetic on frame numbers that stops at 00:00:00:00, a text form and the
// drop-frame display conversion (computed relative to a start timecode). It
// is a notifier: every change of a field, of the rate, or an assignment that
// changes the value sends kMessageTimecodeChanged (7130) once.
// CTimecodeParser splits and joins the text form; CTimecodeList owns copies.
//
// Derived forms:
//  - frame number N = trunc((h x 3600 + m x 60 + s) x rate + f) + 1, so
//    00:00:00:00 is frame 1 at every rate;
//  - packed number (the stored form) = N x 10000 + rate x 100;
//  - milliseconds = trunc((N - 1) / rate x 1000).
#pragma once

#include <cstdint>

#include "Broadcaster.h"
#include "MString.h"
#include "OwnedCopyList.h"

// The frame rate of a timecode.
enum frame_type_t : int32_t {
  kFrameType24 = 0,
  kFrameType25 = 1,         // PAL
  kFrameType30Other = 2,    // sets 30; never produced
  kFrameType30 = 3,         // NTSC
  kFrameTypeUnchanged = 4,  // SetTotalFrame only: keep the rate
};

class CTimecode : public LNotifier {
 public:
  CTimecode();
  // As assignment from the packed number.
  explicit CTimecode(double packed);
  CTimecode(const CTimecode& other);
  CTimecode(uint16_t hour, uint16_t minute, uint16_t second, uint16_t frame, double rate);
  CTimecode(uint16_t hour, uint16_t minute, uint16_t second, uint16_t frame, frame_type_t type);
  ~CTimecode() override;

  // One field (or the rate) through its validator; false and no
  // notification when the value stays the same.
  virtual bool SetHour(uint16_t hour);
  virtual bool SetMinute(uint16_t minute);
  virtual bool SetSecond(uint16_t second);
  virtual bool SetFrame(uint16_t frame);
  virtual bool SetFrameRate(double rate);

  virtual uint16_t ValidateHour(uint16_t hour);
  virtual uint16_t ValidateMinute(uint16_t minute);  // 60 and above: 59
  virtual uint16_t ValidateSecond(uint16_t second);  // 60 and above: 59
  // A frame not below the rate becomes trunc(rate - 1).
  virtual uint16_t ValidateFrame(uint16_t frame);
  // Into 24 .. 1200; not a number gives 24.
  virtual double ValidateFrameRate(double rate);

  // Called after the field has changed, before the notification.
  virtual void TrickleDownHourChange() {}
  virtual void TrickleDownMinuteChange() {}
  virtual void TrickleDownSecondChange() {}
  virtual void TrickleDownFrameChange() {}
  virtual void TrickleDownFrameRateChange() {}

  virtual uint16_t GetHour() const { return mHour; }
  virtual uint16_t GetMinute() const { return mMinute; }
  virtual uint16_t GetSecond() const { return mSecond; }
  virtual uint16_t GetFrame() const { return mFrame; }
  virtual double GetFrameRate() const { return mFrameRate; }

  // The text form: 01:02:03:04, with ";" before the frames at 25 frames a
  // second (01:02:03;04).
  virtual void GetTime(MString& text) const;
  // The text form into a buffer of size characters (terminator included);
  // a text that does not fit leaves an empty text. False then.
  virtual bool GetTime(char16_t* buffer, int32_t size) const;
  virtual void GetTime(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& frame) const;

  // Text read from the left: up to four numbers split at ":" and ";"
  // (hour first; missing ones are 0). A null text or one longer than
  // kMaxTextLength characters is refused: false, nothing changes.
  static constexpr int32_t kMaxTextLength = 31;
  virtual bool SetTime(const char16_t* text, double rate);
  virtual bool SetTime(const char16_t* text);
  virtual bool SetTime(uint16_t hour, uint16_t minute, uint16_t second, uint16_t frame, frame_type_t type);
  virtual bool SetTime(uint16_t hour, uint16_t minute, uint16_t second, uint16_t frame, double rate);
  // The four single setters in order; true when any changed (each change
  // notifies on its own).
  virtual bool SetTime(uint16_t hour, uint16_t minute, uint16_t second, uint16_t frame);
  // Type 0, 1 and 3 set 24, 25 or 30 frames a second; others keep the rate.
  virtual bool SetTimeWithType(const char16_t* text, frame_type_t type);
  // Numbers below 1 count as 1; the type (unless kFrameTypeUnchanged) is
  // applied before the number is split.
  virtual void SetTotalFrame(int32_t frameNumber, frame_type_t type);
  // The 1-based frame number; held within the signed 32-bit range.
  virtual int32_t GetTotalFrame() const;
  virtual double GetTotalSecond() const;  // N / rate
  virtual double GetTotalMinute() const;

  // 30.0 gives 3, 25.0 gives 1, 24.0 gives 0, any other rate 3.
  frame_type_t GetFrameType() const;
  // 24, 25 or 30 frames a second (30 for any type but 0 and 1).
  bool SetFrameType(frame_type_t type);

  // Frame steppers: no validation and no notification. The frame carries
  // into seconds, minutes and hours at the standard rate of the frame type;
  // stepping back stops at 00:00:00:00, stepping on stops at the largest
  // hour.
  void IncreaseFrame(int32_t count = 1);
  void DecreaseFrame();

  // The drop-frame display conversion at 30 frames a second, relative to
  // start (where the reading and the non-drop time agree): from there on
  // labels 00 and 01 of every minute whose number is not a multiple of ten
  // are skipped. Nondrop2Drop reads the non-drop time as a drop-frame label;
  // Drop2Nondrop takes a label back (a skipped label reads as frame 02).
  // Both write a 30 frames a second timecode to output (or to this one).
  void Nondrop2Drop(const CTimecode& start, CTimecode& output) const;
  void Nondrop2Drop(const CTimecode& start);
  void Drop2Nondrop(const CTimecode& start, CTimecode& output) const;
  void Drop2Nondrop(const CTimecode& start);

  bool IsZero() const;

  // Copies fields and rate and notifies once, when the two differ.
  CTimecode& operator=(const CTimecode& other);
  // Fields and rate all equal (the rate compared exactly).
  bool operator==(const CTimecode& other) const;
  bool operator!=(const CTimecode& other) const { return !(*this == other); }

  // The packed number in and out; the milliseconds out.
  CTimecode& operator=(double packed);
  explicit operator double() const;
  explicit operator uint32_t() const;

  // A timecode with a's rate made standard for its frame type and the
  // given frame number (below 1: 00:00:00:00; held within 32 bits).
  static CTimecode FromFrameNumber(const CTimecode& a, int64_t frameNumber);

 private:
  // Stores a validated value that differs from the current one, runs the
  // hook and notifies; false when the value is the current one.
  template <typename T>
  bool ChangeField(T value, T current, T& field, void (CTimecode::*hook)());

  double mFrameRate = 30.0;
  uint16_t mHour = 0;
  uint16_t mMinute = 0;
  uint16_t mSecond = 0;
  uint16_t mFrame = 0;
};

// Compare and count by frame number only; the result takes the standard
// rate of a's frame type.
bool operator<(const CTimecode& a, const CTimecode& b);
bool operator>(const CTimecode& a, const CTimecode& b);
bool operator<=(const CTimecode& a, const CTimecode& b);
bool operator>=(const CTimecode& a, const CTimecode& b);
CTimecode operator+(const CTimecode& a, const CTimecode& b);  // the sum of two times
CTimecode operator+(const CTimecode& a, int32_t frames);
CTimecode operator-(const CTimecode& a, const CTimecode& b);  // stops at 00:00:00:00
CTimecode operator-(const CTimecode& a, int32_t frames);      // stops at 00:00:00:00

// A timecode as four texts and a frame type.
class CTimecodeParser {
 public:
  CTimecodeParser() = default;
  CTimecodeParser(const CTimecodeParser& other) = default;
  CTimecodeParser& operator=(const CTimecodeParser& other) = default;
  virtual ~CTimecodeParser();

  // Reads from the right: the frames follow the last ";" (or the last ":"),
  // then seconds, minutes and the rest as the hour. Unless keepFrameType,
  // the type becomes 1 when the text holds a ";", else 3.
  virtual void Parse(const char16_t* text, bool keepFrameType = false);
  // The decimal value of each text (0 when it has none), within 0..65535.
  virtual uint16_t GetHour() const;
  virtual uint16_t GetMinute() const;
  virtual uint16_t GetSecond() const;
  virtual uint16_t GetFrame() const;
  virtual frame_type_t GetFrameType() const { return mFrameType; }
  // Stored as decimal text of at least two digits.
  virtual void SetHour(uint16_t hour);
  virtual void SetMinute(uint16_t minute);
  virtual void SetSecond(uint16_t second);
  virtual void SetFrame(uint16_t frame);
  virtual void SetFrameType(frame_type_t type) { mFrameType = type; }
  virtual void SetTime(const CTimecode& timecode);
  // hh:mm:ss:ff, or hh:mm:ss;ff for frame type 1; the raw form has no
  // separators.
  virtual MString GetString() const;
  virtual MString GetRawString() const;
  // Built with the frame type, so the timecode's setters clamp the fields.
  virtual CTimecode GetTime() const;

 private:
  MString mHour;
  MString mMinute;
  MString mSecond;
  MString mFrame;
  frame_type_t mFrameType = kFrameType30;
};

class CTimecodeList : public COwnedCopyList<CTimecode> {
 public:
  CTimecodeList& operator=(CTimecodeList& other) {
    COwnedCopyList<CTimecode>::operator=(other);
    return *this;
  }
  // Every timecode to 25 frames a second keeping its digits (frames 25 to
  // 29 become 24).
  void Change2PAL();
};
