// Line21: the Line 21 closed-caption inserter of the video packetiser.
// For every GOP it builds the "CC" user data block that goes right behind
// the GOP header: one caption slot per displayed field, alternating field 1
// and field 2, each carrying the two caption bytes of its field. The words
// come from one caption source file per captioned field (the caption text
// file or the C-Cube Line 21 file); each caption line is sent one word per
// frame from the picture its timecode names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Timecode.h"
#include "VideoStream.h"

class CClosedCaption;

class Line21 : public VideoLine21 {
 public:
  static constexpr int32_t kBufferBytes = 5409;
  static constexpr int32_t kHeaderBytes = 9;

  // Odd parity is added unless LINE21_ADD_ODD_PARITY is exactly "0".
  Line21();
  Line21(const Line21&) = delete;
  Line21& operator=(const Line21&) = delete;
  ~Line21() override;

  // Opens the caption files the switch names (bit 1: file1 for field 1,
  // bit 2: file2 for field 2; a missing name, an empty one or one
  // beginning with "-" means no file), checks them whole, and drops the
  // lines more than 12 hours after the first multiplexed picture (start +
  // offset). 0, or -1 when a file cannot be used or no block buffer can be
  // had.
  int InitLine21UData(const char16_t* file1, const char16_t* file2, int lineSwitch, const CTimecode& start,
                      const CTimecode& offset, frame_type_t frameType, bool dropFrame);
  // Builds the block of a GOP of `fields` displayed fields whose first
  // field is field 1 when fieldOrderFlag is 1.
  void PrepareGop(int32_t fields, int32_t fieldOrderFlag) override;
  int32_t WriteUserData(uint8_t* destination) override;
  void GetFlags(int32_t flags[4]) override;
  void GetCaptionTimes(MString& first, MString& second) override;

  // The next caption byte of field 1 or 2 for the slot at field index n.
  int NextByte(int field, int32_t n);
  int32_t GetFieldCounter() const { return field_counter; }
  int32_t GetBlockBytes() const { return block_bytes; }
  const uint8_t* GetBlock() const { return m_udata_buf.get(); }
  bool AddsParity() const { return add_parity; }

 private:
  struct Field {
    std::unique_ptr<CClosedCaption> source;
    int kind = 0;
    CTimecode line_time;
    std::vector<std::string> words;
    size_t next_word = 0;
    int32_t bytes = 0;
    bool active = false;
    bool second_pending = false;
    uint8_t word[2] = {};
    bool first = false;
    bool any = false;
  };

  int OpenSource(Field& field, const char16_t* path);
  void SkipDistantLines(Field& field);
  // The source's pending line time as a non-drop-frame time.
  CTimecode PendingNondrop(const CTimecode& pending) const;
  uint8_t WithParity(uint8_t byte) const;

  Field fields_[2];
  int line21_switch = 0;
  frame_type_t frame_type = kFrameType30;
  bool drop_frame = false;
  CTimecode start_timecode;
  CTimecode first_picture_timecode;
  int32_t field_counter = 0;
  std::unique_ptr<uint8_t[]> m_udata_buf;
  int32_t block_bytes = 0;
  bool add_parity = true;
};
