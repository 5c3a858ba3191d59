// VobuNode: one VOBU of a multiplexing job with every value its navigation
// pack needs, and the operations that put those values into the pack: into
// the PCI/DSI image before the pack is built (ApplyNavTemplate), into the
// pack still held by the output writer (WriteNavFields), and once more into
// the finished file when the search pointers are known (RewriteNavPack,
// BuildVobuSri). Also the 4-byte BCD elapsed-time form and PtsToFrames.
//
// A NAV pack: pack header (14), system header (24), PCI packet (6-byte
// header, substream 0x00, 979 bytes of PCI from offset 45), DSI packet
// (6-byte header, substream 0x01, 1017 bytes of DSI from offset 1031). All
// fields are big-endian. Operations answer 0, or -1 on failure.
#pragma once

#include <cstdint>

class CellNode;
class IlvuInfo;
class MuxStream;
class VobNode;

// The 4-byte BCD time: hours, minutes, seconds, then the frame-rate flag
// (0x40 at 25, 0xC0 at 30 frames a second) with the frame number. 30 frames
// a second are counted without drop-frame correction.
uint32_t FramesToBcdTime(uint32_t frames, int32_t rate);
// ticks / 3600 at rate 25, else ticks / 3003.
uint32_t PtsToFrames(uint32_t ticks, int32_t rate);

class VobuNode {
 public:
  static constexpr int kAudioStreams = 8;
  static constexpr int kSubpicStreams = 32;
  static constexpr int kSriWords = 42;
  // Byte offsets in the NAV pack.
  static constexpr int kPciOffset = 45;
  static constexpr int kDsiOffset = 1031;
  static constexpr int kSriOffset = 1265;

  VobuNode(IlvuInfo* owner, uint32_t vobuNumber, uint32_t vobId, uint32_t cellId)
      : number(vobuNumber), vob_id(vobId), cell_id(cellId), ilvu(owner) {}
  VobuNode(const VobuNode&) = delete;
  VobuNode& operator=(const VobuNode&) = delete;

  uint32_t GetNumber() const { return number; }
  void SetScr(int32_t value) { scr = value; }
  int32_t GetScr() const { return scr; }
  // Stores the start and computes C_ELTM from the cell's start; returns it.
  uint32_t SetStartPtm(uint32_t ptm);
  uint32_t GetStartPtm() const { return start_ptm; }
  void SetEndPtm(uint32_t ptm) { end_ptm = ptm; }
  uint32_t GetEndPtm() const { return end_ptm; }
  void SetSeqEndPtm(uint32_t ptm) { seq_end_ptm = ptm; }
  uint32_t GetSeqEndPtm() const { return seq_end_ptm; }
  int32_t ComputeDuration();
  int32_t GetDurationFrames() const { return duration_frames; }
  void SetLbnBase(uint32_t base) { lbn_base = base; }
  uint32_t GetLbnBase() const { return lbn_base; }
  void SetFirstPack(uint32_t pack) { first_pack = pack; }
  uint32_t GetFirstPack() const { return first_pack; }
  void SetLastPack(int32_t pack) { last_pack = pack; }
  int32_t GetLastPack() const { return last_pack; }
  int32_t GetPackCount() const { return last_pack - static_cast<int32_t>(first_pack) + 1; }
  uint32_t GetNavPackLbn() const { return nav_pack_lbn; }
  uint32_t GetCellElapsed() const { return cell_elapsed; }
  // A pack at or before the NAV pack is stored as the pack after it.
  void SetRefEndPack1(uint32_t pack) { ref1_end_pack = RefEnd(pack); }
  void SetRefEndPack2(uint32_t pack) { ref2_end_pack = RefEnd(pack); }
  void SetRefEndPack3(uint32_t pack) { ref3_end_pack = RefEnd(pack); }
  uint32_t GetRefEndPack1() const { return ref1_end_pack; }
  uint32_t GetRefEndPack2() const { return ref2_end_pack; }
  uint32_t GetRefEndPack3() const { return ref3_end_pack; }
  uint32_t GetVobId() const { return vob_id; }
  uint32_t GetCellId() const { return cell_id; }
  void SetPreUnit(bool flag) { pre_unit = flag; }
  void SetUnitStart(bool flag) { unit_start = flag; }
  void SetUnitEnd(bool flag) { unit_end = flag; }
  bool IsHliPlaced() const { return hli_placed == 1; }

  // Audio streams 1 to 8, sub-picture streams 1 to 32; others ignored.
  void SetAudioSync(int i, uint32_t pack);
  uint16_t GetAudioSync(int i) const { return InAudio(i) ? audio_sync[i] : 0; }
  bool IsAudioSyncDone(int i) const { return InAudio(i) && audio_sync_done[i] != 0; }
  void MarkAudioSyncDone(int i) {
    if (InAudio(i)) audio_sync_done[i] = 1;
  }
  // lbn: the NAV pack LBN of the VOBU in which the stream's current unit
  // started, or 0x7FFFFFFF when the stream has none.
  void SetSubpicSync(int i, uint32_t lbn);
  uint32_t GetSubpicSync(int i) const { return InSubpic(i) ? subpic_sync[i] : 0; }

  void SetPciPos(int64_t at) { pci_pos = at; }
  void SetDsiPos(int64_t at) { dsi_pos = at; }
  int64_t GetPciPos() const { return pci_pos; }
  int64_t GetDsiPos() const { return dsi_pos; }
  void SetWriter(MuxStream* stream) { writer = stream; }
  MuxStream* GetWriter() const { return writer; }

  // Neighbours in multiplex order; the in-cell links follow when the
  // neighbour lies in the same cell.
  void SetPrev(VobuNode* v);
  void SetNext(VobuNode* v);
  VobuNode* GetPrev() const { return prev; }
  VobuNode* GetNext() const { return next; }
  VobuNode* GetPrevInCell() const { return prev_in_cell; }
  VobuNode* GetNextInCell() const { return next_in_cell; }
  void SetPrevInIlvu(VobuNode* v) { prev_in_ilvu = v; }
  void SetNextInIlvu(VobuNode* v) { next_in_ilvu = v; }
  VobuNode* GetPrevInIlvu() const { return prev_in_ilvu; }
  VobuNode* GetNextInIlvu() const { return next_in_ilvu; }
  IlvuInfo* GetIlvu() const { return ilvu; }
  CellNode* GetCell() const;
  VobNode* GetVob() const;
  const char16_t* GetCellName() const;
  const char16_t* GetVobName() const;
  int GetUnitKind() const;

  void SetFrameRate(int32_t rate) { frame_rate = rate; }
  int32_t GetFrameRate() const { return frame_rate; }
  void SetHliPtsOffset(int32_t offset) { hli_pts_offset = offset; }
  int32_t GetHliPtsOffset() const { return hli_pts_offset; }
  void SetHasVideo(int flag) { has_video = flag != 0; }
  bool HasVideo() const { return has_video; }
  void SetFirstField(uint32_t field) { first_field = field; }
  void SetLastField(uint32_t field) { last_field = field; }
  uint32_t GetFirstField() const { return first_field; }
  uint32_t GetLastField() const { return last_field; }
  void SetAudioCount(int16_t count) { audio_count = count; }
  void SetSubpicCount(int16_t count) { subpic_count = count; }
  int16_t GetAudioCount() const { return audio_count; }
  int16_t GetSubpicCount() const { return subpic_count; }

  // Puts the NAV pack addresses, ids and (for a new highlight) the
  // highlight times into the 1996-byte PCI/DSI image.
  int ApplyNavTemplate(uint8_t* image, int newHighlight);
  // Writes this VOBU's fields into its NAV pack held by the writer.
  int WriteNavFields();
  // The same into a 2048-byte NAV pack at pack.
  int WriteNavFieldsInto(uint8_t* pack) const;
  // Reads the NAV pack back from the finished file (the writer's second
  // handle), adds the audio stop times, the search pointers and the sync
  // addresses, and writes it again.
  int RewriteNavPack();
  // Asks for the NAV pack to be read into the cache ahead of the rewrite,
  // so that the rewrites of all VOBUs wait for the device once, not once
  // each (the writer has dropped the file's written pages).
  void PrefetchNavPack() const;
  // The rewrite's changes to a 2048-byte NAV pack in memory.
  void RewriteNavFieldsInto(uint8_t* pack);
  // The 42 search words, as host integers.
  int BuildVobuSri(uint32_t* sri) const;

 private:
  static bool InAudio(int i) { return i >= 1 && i <= kAudioStreams; }
  static bool InSubpic(int i) { return i >= 1 && i <= kSubpicStreams; }
  uint32_t RefEnd(uint32_t pack) const { return pack > first_pack ? pack : first_pack + 1; }
  void WriteSyncFields(uint8_t* pack) const;
  uint32_t PointerTo(const VobuNode* v) const;

  uint32_t number = 0;
  int32_t scr = 0;
  uint32_t start_ptm = 0;
  uint32_t end_ptm = 0;
  uint32_t seq_end_ptm = 0;
  int32_t duration_frames = 0;
  uint32_t lbn_base = 0;
  uint32_t first_pack = 0;
  int32_t last_pack = 0;
  uint32_t nav_pack_lbn = 0;
  uint32_t cell_elapsed = 0;
  uint32_t ref1_end_pack = 0;
  uint32_t ref2_end_pack = 0;
  uint32_t ref3_end_pack = 0;
  uint32_t vob_id = 0;
  uint32_t cell_id = 0;
  uint8_t pre_unit = 0;
  uint8_t unit_start = 0;
  uint8_t unit_end = 0;
  uint8_t hli_placed = 0;
  uint16_t audio_sync[kAudioStreams + 1] = {};
  uint8_t audio_sync_done[kAudioStreams + 1] = {};
  uint32_t subpic_sync[kSubpicStreams + 1] = {};
  int64_t pci_pos = 0;
  int64_t dsi_pos = 0;
  MuxStream* writer = nullptr;
  VobuNode* prev_in_cell = nullptr;
  VobuNode* next_in_cell = nullptr;
  VobuNode* prev = nullptr;
  VobuNode* next = nullptr;
  VobuNode* prev_in_ilvu = nullptr;
  VobuNode* next_in_ilvu = nullptr;
  IlvuInfo* ilvu = nullptr;
  int32_t frame_rate = 30;
  int32_t hli_pts_offset = 0;
  bool has_video = true;
  int64_t rewrite_base = 0;
  uint32_t first_field = 0;
  uint32_t last_field = 0;
  int16_t audio_count = 0;
  int16_t subpic_count = 0;
};
