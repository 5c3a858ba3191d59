// MuxEntry: one line of a multiplexer, cell or navigation list (see
// MuxList.h for the grammar): its keyword and type code, its number, the
// five times (each a CTimecode with the first 11 characters of its text,
// made when first set), the stream or template file, the cell and track
// names, and the options of audio, sub-picture and video lines.
#pragma once

#include <memory>

#include "MString.h"
#include "Timecode.h"

class MuxEntry {
 public:
  // Keyword type codes (they appear in the job's log).
  static constexpr int kVideo = 11;
  static constexpr int kVideoSm = 12;
  static constexpr int kVideoNsm = 13;
  static constexpr int kAudio = 14;
  static constexpr int kSubpicture = 15;
  static constexpr int kPci = 16;
  static constexpr int kDsi = 17;
  static constexpr int kNav = 18;
  static constexpr int kVbi = 19;
  static constexpr int kCell = 20;
  static constexpr int kStillS = 24;
  static constexpr int kStillMn = 25;
  static constexpr int kStillSl = 26;
  static constexpr int kStillSt = 27;
  static constexpr int kDivx = 28;
  static constexpr int kPcmInfoCount = 7;
  static constexpr int kTimeTextLength = 11;

  // The code of a keyword (compared exactly, case included); 0 for none.
  static int TypeOfKeyword(const char16_t* keyword);

  MuxEntry();
  MuxEntry(const MuxEntry&) = delete;
  MuxEntry& operator=(const MuxEntry&) = delete;
  virtual ~MuxEntry();

  // Stores the keyword's code and its text (at most five characters);
  // returns the code, 0 for an unknown keyword.
  int SetType(const char16_t* keyword);
  int GetType() const { return m_type; }
  const MString& GetTypeName() const { return m_type_name; }

  void SetId(int id) { m_id = id; }
  int GetId() const { return m_id; }
  void SetFrameType(int type) { m_frame_type = type; }
  int GetFrameType() const { return m_frame_type; }

  // The times, read with the entry's frame type. The timecode getters
  // return null, and the text getters null, for a time never set.
  void SetMuxTime(const char16_t* text) { SetTime(m_mux_time, text); }
  void SetTime2(const char16_t* text) { SetTime(m_time2, text); }
  void SetTime3(const char16_t* text) { SetTime(m_time3, text); }
  void SetStartTime(const char16_t* text) { SetTime(m_start_time, text); }
  void SetEndTime(const char16_t* text) { SetTime(m_end_time, text); }
  const CTimecode* GetMuxTime() const { return m_mux_time.timecode.get(); }
  const CTimecode* GetTime2() const { return m_time2.timecode.get(); }
  const CTimecode* GetTime3() const { return m_time3.timecode.get(); }
  const CTimecode* GetStartTime() const { return m_start_time.timecode.get(); }
  const CTimecode* GetEndTime() const { return m_end_time.timecode.get(); }
  const char16_t* GetMuxTimeText() const { return TextOf(m_mux_time); }
  const char16_t* GetTime2Text() const { return TextOf(m_time2); }
  const char16_t* GetTime3Text() const { return TextOf(m_time3); }
  const char16_t* GetStartTimeText() const { return TextOf(m_start_time); }
  const char16_t* GetEndTimeText() const { return TextOf(m_end_time); }

  void SetFile(const char16_t* text) { m_file = text ? text : u""; }
  const MString& GetFile() const { return m_file; }
  void SetCellName(const char16_t* text) { m_cell_name = text ? text : u""; }
  const MString& GetCellName() const { return m_cell_name; }
  void SetTrackName(const char16_t* text) { m_track_name = text ? text : u""; }
  const MString& GetTrackName() const { return m_track_name; }

  void SetValue(int value) { m_value = value; }
  int GetValue() const { return m_value; }

  // Channels, bits per sample, sampling rate, emphasis, mute, dynamic
  // range X and Y of a linear PCM audio line.
  void SetPcmInfo(int index, int value);
  int GetPcmInfo(int index) const;
  const int* GetPcmInfo() const { return m_pcm_info; }

  // 1, 2 or 3 are stored; any other value stores 0 (no Line 21).
  void SetLine21Switch(int value);
  int GetLine21Switch() const { return m_line21_switch; }
  void SetLine21DropFrame(int value) { m_line21_drop_frame = value; }
  int GetLine21DropFrame() const { return m_line21_drop_frame; }
  void SetLine21File1(const char16_t* text) { m_line21_file1 = text ? text : u""; }
  void SetLine21File2(const char16_t* text) { m_line21_file2 = text ? text : u""; }
  const MString& GetLine21File1() const { return m_line21_file1; }
  const MString& GetLine21File2() const { return m_line21_file2; }

  void SetSubpictOption(int value) { m_subpict_option = value; }
  int GetSubpictOption() const { return m_subpict_option; }

 private:
  struct Time {
    std::unique_ptr<CTimecode> timecode;
    MString text;
  };
  void SetTime(Time& time, const char16_t* text);
  static const char16_t* TextOf(const Time& time) { return time.timecode ? time.text.c_str() : nullptr; }

  int m_type = 0;
  MString m_type_name;
  int m_id = 0;
  int m_frame_type = kFrameType30;
  Time m_mux_time;
  Time m_time2;
  Time m_time3;
  Time m_start_time;
  Time m_end_time;
  MString m_file;
  MString m_cell_name;
  MString m_track_name;
  int m_value = -1;
  int m_pcm_info[kPcmInfoCount] = {};
  int m_line21_switch = 0;
  int m_line21_drop_frame = 0;
  MString m_line21_file1;
  MString m_line21_file2;
  int m_subpict_option = 0;
};
