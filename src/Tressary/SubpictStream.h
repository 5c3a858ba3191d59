// SubpictStream: the element stream of one DVD sub-picture stream (1 to
// 32). It keeps the stream's sub-picture units (files of the sub-picture
// encoder, each with a start and end frame and a repeat interval) sorted
// by start, refuses overlapping units, opens one unit after another at its
// start frame and packs it as private stream 1 with the sub-stream number
// 0x20 + number - 1.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ElementStream.h"
#include "MString.h"
#include "MuxPacketiserFactory.h"

class MFiles;
class MuxScheduler;

class SubpictStream : public ElementStream, public MuxSegmentSetup, public MuxSubpictureSegment {
 public:
  static constexpr int32_t kPayloadBytes = 2024;
  static constexpr int64_t kLargeUnitBytes = 20232;

  explicit SubpictStream(int32_t number);
  ~SubpictStream() override;

  // Units are opened by Reset.
  int Open() override { return 0; }
  // Opens the next unit: 0, -1 when none is left, 1, 8 or 29.
  int Reset() override;
  int FillPayload(int32_t maxBytes) override;
  // One pack: 0, 101 when the unit's last byte is in it, or 15.
  int MakePack(double scr, int ptsWanted) override;
  int SetScramble(bool on) override;

  // The number of units the job will add; a unit beyond it is refused.
  void SetUnitSlots(int32_t slots) { unit_slots = slots; }
  // 0, 1 (memory), 9 (no file name), 32 (overlap) or 4 (beyond the slots).
  int AddUnit(const char16_t* file, int32_t start, int32_t end, int32_t repeat);
  const char16_t* GetUnitFile(int32_t index) const;
  int32_t GetUnitStart(int32_t index) const;
  int32_t GetUnitEnd(int32_t index) const;
  int32_t GetUnitRepeat(int32_t index) const;
  int32_t GetUnitSlots() const { return unit_slots; }
  int32_t GetUnitCount() const { return unit_count; }
  int RemoveUnit(int32_t index);
  int GrowUnitList(int32_t count);
  // Gives units without an end the next unit's start (the last: the
  // video's end), drops units after the video's end and lowers the last
  // end to it.
  void ClampUnitsToVideoEnd();
  int WarnNearVideoEnd();

  // MuxSubpictureSegment.
  int32_t GetNextUnitStart() override;
  bool IsLargeUnit() override { return large_unit; }

  // MuxSegmentSetup: the unit count, then each unit (the option is the
  // repeat interval).
  void SetSegmentCapacity(int count) override { SetUnitSlots(count); }
  int AddFileSegment(const char16_t* file, int32_t start, int32_t end, int32_t, int32_t,
                     int repeat) override {
    return AddUnit(file, start, end, repeat);
  }
  void SetScrambling(int on) override { SetScramble(on != 0); }

  const char16_t* GetMessageText() const { return message_text.c_str(); }
  int32_t GetPesPacketLength() const { return pes_packet_length; }

 private:
  int CheckUnitOverlap(int32_t index);
  MuxScheduler* Scheduler() const;
  int32_t VideoEnd() const;

  std::vector<MString> unit_files;
  std::vector<int32_t> unit_starts;
  std::vector<int32_t> unit_ends;
  std::vector<int32_t> unit_repeats;
  int32_t unit_slots = 0;
  int32_t unit_count = 0;
  int32_t unit_index = 0;
  std::unique_ptr<MFiles> unit_file;
  int64_t unit_bytes_left = 0;
  bool large_unit = false;
  int32_t pes_packet_length = 2028;
  uint8_t pes_extension[3] = {};
};
