// The VOBU node: its times and addresses, and the fields it writes into its
// navigation pack, including the VOBU search pointers.
#include "VobuNode.h"

#include <cstdlib>

#include "ByteFields.h"
#include "CellNode.h"
#include "File.h"
#include "MuxStream.h"
#include "VobTree.h"

namespace {

// Offsets in the PCI/DSI image (PCI at 0, DSI at 979).
constexpr int kImagePciLbn = 0;
constexpr int kImageHliSs = 96;
constexpr int kImageHliSPtm = 98;
constexpr int kImageHliEPtm = 102;
constexpr int kImageBtnSlEPtm = 106;
constexpr int kImageDsiLbn = 983;
constexpr int kImageVobIdn = 1003;
constexpr int kImageCellIdn = 1006;

// Offsets in the NAV pack.
constexpr int kVobuSPtm = 57;
constexpr int kVobuEPtm = 61;
constexpr int kVobuSeEPtm = 65;
constexpr int kPciCEltm = 69;
constexpr int kNvPckScr = 1031;
constexpr int kVobuEa = 1039;
constexpr int kRefEa[3] = {1043, 1047, 1051};
constexpr int kDsiCEltm = 1059;
constexpr int kSmlCat = 1063;
constexpr int kVobVSPtm = 1075;
constexpr int kVobVEPtm = 1079;
constexpr int kAudioStop = 1083;
constexpr int kAudioGap = 1147;
constexpr int kASynca = 1433;
constexpr int kSpSynca = 1449;

constexpr uint32_t kNoVobu = 0x3FFFFFFF;
constexpr uint32_t kVideoBit = 0x80000000;
constexpr uint32_t kSkippedVideoBit = 0x40000000;
constexpr int kSteps = 19;
// Search intervals in 0.5005 s steps.
constexpr int64_t kStepTicks[kSteps] = {45045 * 1,  45045 * 2,  45045 * 3,   45045 * 4,  45045 * 5,
                                        45045 * 6,  45045 * 7,  45045 * 8,   45045 * 9,  45045 * 10,
                                        45045 * 11, 45045 * 12, 45045 * 13,  45045 * 14, 45045 * 15,
                                        45045 * 20, 45045 * 60, 45045 * 120, 45045 * 240};
constexpr int kFwdiVideo = 0;
constexpr int kFwdiNext = 20;
constexpr int kBwdiPrev = 21;
constexpr int kBwdiVideo = 41;

uint8_t Bcd(uint32_t value) { return static_cast<uint8_t>(((value / 10) & 0xF) << 4 | value % 10); }

}  // namespace

uint32_t PtsToFrames(uint32_t ticks, int32_t rate) { return ticks / (rate == 25 ? 3600u : 3003u); }

uint32_t FramesToBcdTime(uint32_t frames, int32_t rate) {
  const uint32_t r = rate == 25 ? 25 : 30;
  const uint32_t s = frames / r;
  const uint32_t f = frames % r;
  const uint32_t flag = r == 25 ? 0x40 : 0xC0;
  return static_cast<uint32_t>(Bcd(s / 3600)) << 24 | static_cast<uint32_t>(Bcd(s / 60 % 60)) << 16 |
         static_cast<uint32_t>(Bcd(s % 60)) << 8 | (flag | Bcd(f));
}

CellNode* VobuNode::GetCell() const { return ilvu ? ilvu->GetCell() : nullptr; }
VobNode* VobuNode::GetVob() const { return ilvu ? ilvu->GetVob() : nullptr; }
const char16_t* VobuNode::GetCellName() const { return ilvu ? ilvu->GetCellName() : nullptr; }
const char16_t* VobuNode::GetVobName() const { return ilvu ? ilvu->GetVobName() : nullptr; }
int VobuNode::GetUnitKind() const { return ilvu ? ilvu->GetKind() : 0; }

uint32_t VobuNode::SetStartPtm(uint32_t ptm) {
  start_ptm = ptm;
  CellNode* cell = GetCell();
  const uint32_t cellStart = cell ? static_cast<uint32_t>(cell->GetStartPtm()) : ptm;
  cell_elapsed = FramesToBcdTime(PtsToFrames(ptm - cellStart, frame_rate), frame_rate);
  return cell_elapsed;
}

int32_t VobuNode::ComputeDuration() {
  VobNode* vob = GetVob();
  const uint32_t s = vob ? vob->GetVideoStartPtm() : 0;
  duration_frames =
      static_cast<int32_t>(PtsToFrames(end_ptm - s, frame_rate) - PtsToFrames(start_ptm - s, frame_rate));
  return duration_frames;
}

void VobuNode::SetAudioSync(int i, uint32_t pack) {
  if (!InAudio(i)) return;
  const uint32_t d = pack + lbn_base - nav_pack_lbn;
  audio_sync[i] = static_cast<uint16_t>(d < 0x8000 ? d : 0xFFFF);
}

void VobuNode::SetSubpicSync(int i, uint32_t lbn) {
  if (!InSubpic(i)) return;
  subpic_sync[i] = lbn == 0x7FFFFFFF ? lbn : (first_pack + lbn_base - lbn) | 0x80000000;
}

void VobuNode::SetPrev(VobuNode* v) {
  prev = v;
  prev_in_cell = v && v->GetCell() == GetCell() ? v : nullptr;
}

void VobuNode::SetNext(VobuNode* v) {
  next = v;
  next_in_cell = v && v->GetCell() == GetCell() ? v : nullptr;
}

int VobuNode::ApplyNavTemplate(uint8_t* image, int newHighlight) {
  if (!image) return -1;
  nav_pack_lbn = lbn_base + first_pack;
  SetMB32(image + kImagePciLbn, nav_pack_lbn);
  const uint32_t hliSs = static_cast<uint32_t>(GetMB16(image + kImageHliSs));
  if (hliSs != 0 && newHighlight != 0 && hliSs == 1) {
    const uint32_t offset = static_cast<uint32_t>(hli_pts_offset);
    SetMB32(image + kImageHliSPtm, static_cast<uint32_t>(GetMB32(image + kImageHliSPtm)) + offset);
    CellNode* cell = GetCell();
    for (int at : {kImageHliEPtm, kImageBtnSlEPtm}) {
      uint32_t time = static_cast<uint32_t>(GetMB32(image + at));
      if (time != 0xFFFFFFFF && time != 0xFFFFFFFE) time += offset;
      if (time == 0xFFFFFFFE && cell) time = static_cast<uint32_t>(cell->GetEndPtm());
      SetMB32(image + at, time);
    }
    hli_placed = 1;
  } else if (hliSs != 0 && hli_placed != 1) {
    SetMB16(image + kImageHliSs, 2);
  } else if (hliSs == 0 && hli_placed != 1) {
    hli_placed = 0;
  }
  SetMB32(image + kImageDsiLbn, nav_pack_lbn);
  SetMB16(image + kImageVobIdn, vob_id & 0xFFFF);
  image[kImageCellIdn] = static_cast<uint8_t>(cell_id);
  return 0;
}

void VobuNode::WriteSyncFields(uint8_t* pack) const {
  const int audio = audio_count < kAudioStreams ? audio_count : kAudioStreams;
  for (int i = 1; i <= audio; ++i)
    if (audio_sync[i] != 0) SetMB16(pack + kASynca + 2 * (i - 1), audio_sync[i]);
  const int subpic = subpic_count < kSubpicStreams ? subpic_count : kSubpicStreams;
  for (int i = 1; i <= subpic; ++i)
    if (subpic_sync[i] != 0) SetMB32(pack + kSpSynca + 4 * (i - 1), subpic_sync[i]);
}

int VobuNode::WriteNavFieldsInto(uint8_t* pack) const {
  if (!pack) return -1;
  SetMB32(pack + kVobuSPtm, start_ptm);
  SetMB32(pack + kVobuEPtm, end_ptm);
  if (seq_end_ptm != 0) SetMB32(pack + kVobuSeEPtm, seq_end_ptm);
  SetMB32(pack + kPciCEltm, cell_elapsed);
  SetMB32(pack + kNvPckScr, static_cast<uint32_t>(scr));
  SetMB32(pack + kVobuEa, static_cast<uint32_t>(last_pack) - first_pack);
  const uint32_t refs[3] = {ref1_end_pack, ref2_end_pack, ref3_end_pack};
  for (int n = 0; n < 3; ++n)
    if (refs[n] != 0) SetMB32(pack + kRefEa[n], refs[n] - first_pack);
  SetMB32(pack + kDsiCEltm, cell_elapsed);
  SetMB16(pack + kSmlCat,
          (pre_unit ? 0x8000u : 0u) | (unit_start ? 0x2000u : 0u) | (unit_end ? 0x1000u : 0u));
  if (VobNode* vob = GetVob()) {
    SetMB32(pack + kVobVSPtm, vob->GetVideoStartPtm());
    SetMB32(pack + kVobVEPtm, vob->GetVideoEndPtm());
  }
  WriteSyncFields(pack);
  return 0;
}

int VobuNode::WriteNavFields() { return writer ? WriteNavFieldsInto(writer->GetWriteBuffer()) : -1; }

void VobuNode::RewriteNavFieldsInto(uint8_t* pack) {
  if (VobNode* vob = GetVob()) {
    const int audio = audio_count < kAudioStreams ? audio_count : kAudioStreams;
    for (int i = 1; i <= audio; ++i) {
      const uint32_t words[4] = {vob->GetAudioStopPtm1(i), vob->GetAudioStopPtm2(i), vob->GetAudioGapLen1(i),
                                 vob->GetAudioGapLen2(i)};
      const int at[4] = {kAudioStop + 8 * (i - 1), kAudioStop + 8 * (i - 1) + 4, kAudioGap + 8 * (i - 1),
                         kAudioGap + 8 * (i - 1) + 4};
      for (int n = 0; n < 4; ++n)
        if (words[n] != 0) SetMB32(pack + at[n], words[n]);
    }
  }
  uint32_t sri[kSriWords];
  BuildVobuSri(sri);
  for (int n = 0; n < kSriWords; ++n) SetMB32(pack + kSriOffset + 4 * n, sri[n]);
  WriteSyncFields(pack);
}

void VobuNode::PrefetchNavPack() const {
  const int64_t at = writer ? dsi_pos + writer->GetBaseOffset() - kDsiOffset : -1;
  if (at >= 0) writer->AuxPrefetch(at, 2048);
}

int VobuNode::RewriteNavPack() {
  if (!writer || !writer->GetAuxFile()) return -1;
  rewrite_base = writer->GetBaseOffset();
  const int64_t at = dsi_pos + rewrite_base - kDsiOffset;
  uint8_t pack[2048];
  // A short read or write would put a torn pack into the file: both fail.
  if (at < 0 || writer->AuxRead(at, pack, sizeof pack) != 0) return -1;
  RewriteNavFieldsInto(pack);
  return writer->AuxWrite(at, pack, sizeof pack);
}

uint32_t VobuNode::PointerTo(const VobuNode* v) const {
  const int64_t distance = std::llabs(static_cast<int64_t>(v->first_pack) - first_pack);
  const uint32_t capped = distance > kNoVobu ? kNoVobu : static_cast<uint32_t>(distance);
  return capped | (v->has_video ? kVideoBit : 0);
}

int VobuNode::BuildVobuSri(uint32_t* sri) const {
  if (!sri) return -1;
  const int64_t e = start_ptm;
  // One direction: the neighbour word, the 19 step words (word(k) holds
  // step k) and the video word. Forward steps cover e + T[k], backward
  // steps e - T[k].
  auto pass = [&](bool forward, int neighbourWord, int videoWord, auto wordOf) {
    const VobuNode* neighbour = forward ? next_in_cell : prev_in_cell;
    auto step = [forward](const VobuNode* v) { return forward ? v->next_in_cell : v->prev_in_cell; };
    sri[neighbourWord] = neighbour ? PointerTo(neighbour) : kNoVobu;
    const VobuNode* v = forward ? this : prev_in_cell;
    int k = 0;
    bool skippedVideo = false;
    bool videoFound = false;
    while (v) {
      const int64_t o = static_cast<int64_t>(v->start_ptm) - e;
      const int64_t c = static_cast<int64_t>(v->end_ptm) - e;
      if (v != this && !videoFound && v->has_video) {
        sri[videoWord] = PointerTo(v);
        videoFound = true;
      }
      bool wrote = false;
      while (k < kSteps) {
        const int64_t instant = forward ? kStepTicks[k] : -kStepTicks[k];
        if (!(o <= instant && instant < c)) break;
        sri[wordOf(k)] = PointerTo(v) | (skippedVideo && k >= 15 ? kSkippedVideoBit : 0);
        ++k;
        wrote = true;
      }
      skippedVideo = wrote ? false : (skippedVideo || v->has_video);
      if (k == kSteps || !step(v)) break;
      v = step(v);
    }
    for (int j = k; j < kSteps; ++j)
      sri[wordOf(j)] = j == k && skippedVideo && j >= 15 ? 0x7FFFFFFF : kNoVobu;
    if (!videoFound) {
      // The VOBU itself is never its own video pointer.
      sri[videoWord] = kVideoBit | kNoVobu;
      for (const VobuNode* w = v; w; w = step(w)) {
        if (w != this && w->has_video) {
          sri[videoWord] = PointerTo(w);
          break;
        }
      }
    }
  };
  pass(true, kFwdiNext, kFwdiVideo, [](int k) { return 19 - k; });
  pass(false, kBwdiPrev, kBwdiVideo, [](int k) { return 22 + k; });
  return 0;
}
