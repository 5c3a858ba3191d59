// DiscInfo's tracks, capacities and layers: the track list operations,
// the capacity of the medium and its check, the layer of a sector, the
// layer end sectors and the physical sector numbers of the data areas.
#include <limits>
#include <string>

#include "DiscInfo.h"
#include "DiscInfoText.h"

namespace {

// Computes how a disc's sectors spread over tracks and layers. The track entries' sizes give the
// total; together with medium size, layer type and the optional layer 0 size it yields the
// capacity verdict, the layer split and the physical sector numbers. Where mLayer0Size is 0, the
// split is half the total rounded up to 16 sectors. CheckCapacity, SelectLayer and
// ChooseParallelPath can change the record's layer fields, so results computed before them may no
// longer hold.
constexpr int32_t kCdCapacity = 333000;
constexpr int32_t kSingle12 = 2294912;
constexpr int32_t kDual12 = 4169920;
constexpr int32_t kSingle8 = 712880;
constexpr int32_t kDual8 = 1298816;
constexpr int64_t kSingleLayerWarning = 2293760;
constexpr uint32_t kFirstDataSector = 0x30000;

// Expects n not below 0: 0 stays 0, 16 stays 16, 17 becomes 32.
int64_t RoundUp16(int64_t n) { return (n + 15) / 16 * 16; }

}  // namespace

// --- Tracks ---------------------------------------------------------------------

int32_t DiscInfo::GetNextTrackNumber() const {
  // Goes by the highest number, not the entry count, since AddTrack stores two entries per track.
  // An empty list gives 1, and gaps in the numbering are not filled.
  int32_t highest = 0;
  for (const TrackInfo& t : mTracks) highest = std::max(highest, t.track);
  return highest + 1;
}

// Appends two entries under one track number: index 0 carries the file and its sizes, index 1 has
// size 0 and so leaves the sector total alone. An end below 1 means the whole file, a negative
// start means 0.
void DiscInfo::AddTrack(const MString& file, int32_t sectorCount, int32_t blockSize, int32_t start,
                        int32_t end) {
  TrackInfo entry;
  entry.track = GetNextTrackNumber();
  entry.index = 0;
  entry.file = file;
  entry.size = sectorCount;
  entry.blockSize = blockSize;
  entry.type = 0;
  entry.sSect = start > 0 ? start : 0;
  entry.eSect = end >= 1 ? end : sectorCount;
  mTracks.push_back(entry);
  TrackInfo second;
  second.track = entry.track;
  second.index = 1;
  mTracks.push_back(second);
}

int64_t DiscInfo::GetTotalSectors() const {
  int64_t total = 0;
  for (const TrackInfo& t : mTracks) total += t.size;
  return total;
}

void DiscInfo::SetStartSector(int32_t sector) {
  if (mTracks.empty()) return;
  // The first entry is set whatever the sector, because GetStartSector reads only that one.
  mTracks.front().sSect = sector;
  int64_t running = 0;
  for (TrackInfo& t : mTracks) {
    running += t.size;
    if (running >= sector) {
      t.sSect = sector;
      return;
    }
  }
}

int DiscInfo::SetEndSector(int32_t sector) {
  if (mTracks.empty()) {
    DiscInfoText::Error(u"SetEndSector: No disc data information.");
    return -1;
  }
  int64_t running = 0;
  for (TrackInfo& t : mTracks) {
    running += t.size;
    // With sizes 100 and 50, sector 100 still falls to the first entry and 120 to the second. A
    // sector beyond the total goes to the first entry below.
    if (running >= sector) {
      t.eSect = sector;
      return 0;
    }
  }
  mTracks.front().eSect = sector;
  return 0;
}

int32_t DiscInfo::GetStartSector() const { return mTracks.empty() ? 0 : mTracks.front().sSect; }

int32_t DiscInfo::GetEndSector() const {
  if (mTracks.empty()) {
    DiscInfoText::Error(u"GetEndSector: No disc data information.");
    return 0;
  }
  return mTracks.front().eSect;
}

int32_t DiscInfo::GetSectorSize() const { return mTracks.empty() ? 2048 : mTracks.front().blockSize; }

const TrackInfo* DiscInfo::FindTrack(int64_t sector) const {
  int64_t running = 0;
  for (const TrackInfo& t : mTracks) {
    running += t.size;
    // Sectors count from 0, so with a first size of 100, sector 99 is in that entry and 100 in the
    // next one that has a size. The pointer refers into mTracks and is void once the list grows or
    // is cleared.
    if (running > sector) return &t;
  }
  return nullptr;
}

// --- Capacity -------------------------------------------------------------------

int32_t DiscInfo::GetCapacity() const {
  if (mMediaType != kMediaDVD) return kCdCapacity;
  if (mMediaSize == 1) return mLayerType == 0 ? kSingle8 : kDual8;
  return mLayerType == 0 ? kSingle12 : kDual12;
}

const char* DiscInfo::GetCapacityLabel() const {
  if (mMediaType != kMediaDVD) return "0.65";
  if (mMediaSize == 1) return mLayerType == 0 ? "1.46 GBytes" : "2.66 GBytes";
  return mLayerType == 0 ? "4.70 GBytes" : "8.54 GBytes";
}

// Returns 0 when the data fits, -1 when it exceeds the medium and -2 when the given layer 0 size
// overloads one of the layers. With adjust, fields holding 2 (undecided) are settled on the way,
// and they stay changed even if the result is -1 or -2.
int DiscInfo::CheckCapacity(int64_t total, bool adjust) {
  if (mMediaType != kMediaDVD) return 0;
  if (adjust) {
    if (mMediaSize == 2) mMediaSize = 0;
    // At least twice the layer 0 size means layer 1 is no shorter than layer 0, which selects path
    // 0 (parallel); otherwise, or without a given size, path 1 (opposite).
    if (mTrackPath == 2)
      mTrackPath = (mLayer0Size == 0 || total < 2 * static_cast<int64_t>(mLayer0Size)) ? 1 : 0;
  }
  const bool small = mMediaSize == 1;
  if (mLayerType == 2) {
    const int64_t single = small ? kSingle8 : kSingle12;
    const int64_t dual = small ? kDual8 : kDual12;
    if (total <= single) {
      if (adjust) mLayerType = 0;
      return 0;
    }
    if (total > dual) return -1;
    if (adjust) mLayerType = 1;
    // Each layer may hold half the dual capacity, 2084960 sectors on the larger disc. A total of
    // 4000000 with layer 0 at 1900000 leaves 2100000 for layer 1 and gives -2, though the total
    // itself fits.
    if (mLayer0Size != 0 && (mLayer0Size > dual / 2 || total - mLayer0Size >= dual / 2 + 1)) return -2;
    return 0;
  }
  const int64_t capacity = GetCapacity();
  if (total > capacity) return -1;
  if (mLayerType == 0) {
    // Only a notice: totals from 2293761 up to the capacity of 2294912 still return 0.
    if (total > kSingleLayerWarning) {
      DiscInfoText::Inform(MString(u"Layer size exceeds 2293760 sectors."));
      DiscInfoText::Inform(MString(u"Some DVD players have problems with this limitation"));
    }
    return 0;
  }
  if (mLayer0Size != 0 && (mLayer0Size > capacity / 2 || total - mLayer0Size > capacity / 2)) return -2;
  return 0;
}

int DiscInfo::GetLayerOfSector(int64_t sector) const {
  if (mMediaType != kMediaDVD) return 0;
  if (mLayerType != 2) return sector <= GetCapacity() ? mLayerType : -1;
  const bool small = mMediaSize == 1;
  // With the layer type undecided, the single-layer capacity is the border and itself belongs to
  // layer 0: on the larger disc 2294912 gives 0 and 2294913 gives 1.
  if (sector < (small ? kSingle8 + 1 : kSingle12 + 1)) return 0;
  if (sector < (small ? kDual8 + 1 : kDual12 + 1)) return 1;
  return -1;
}

// --- Layers ---------------------------------------------------------------------

int64_t DiscInfo::GetLayerEndSector(int layer) const {
  const int64_t total = GetTotalSectors();
  if (mMediaType != kMediaDVD) return total;
  if (mLayerType == 0) return RoundUp16(total) - 1;
  // For a total of 1000 without a given size, half is 500 and c0 becomes 512, so layer 0 ends at
  // 511. Layer 1's end is counted from its own start: 495.
  const int64_t c0 = RoundUp16(mLayer0Size != 0 ? mLayer0Size : (total + 1) / 2);
  if (layer == 0) return c0 - 1;
  return (total + 1 - c0 + 15) / 16 * 16 - 1;
}

// Unlike GetLayerEndSector, this takes a given size as it is, without rounding. warn lets a caller
// that needs the value repeatedly get the message once; the value is returned either way.
int64_t DiscInfo::Layer0LastSector(int64_t total, bool warn) const {
  if (mLayer0Size != 0) {
    if (warn && mTrackPath == 1 && mLayer0Size % 16 != 0) {
      Message("Error: Size of layer 0 must be multiple of 16 in opposite-path.\n");
    }
    return static_cast<int64_t>(mLayer0Size) - 1;
  }
  return RoundUp16((total + 1) / 2) - 1;
}

// Layer 1 holds what layer 0 does not.
int64_t DiscInfo::Layer1Count(int64_t total) const {
  if (mLayer0Size != 0) return total - mLayer0Size;
  return total - (Layer0LastSector(total, false) + 1);
}

uint32_t DiscInfo::GetFirstPhysicalSector(int layer) const {
  if (mMediaType != kMediaDVD) return 0;
  if (mLayerType == 0 || layer == 0 || mTrackPath == 0) return kFirstDataSector;
  const uint32_t e0 = static_cast<uint32_t>(Layer0LastSector(GetTotalSectors(), true));
  // On the opposite path layer 1 starts at the bitwise complement of layer 0's last physical
  // sector. With layer 0 ending at 511 that is ~0x301FF = 0xFFFCFE00; all 32 bits are inverted, so
  // the top byte is FF.
  return ~(e0 + kFirstDataSector);
}

uint32_t DiscInfo::GetLayerDataEnd(int layer) const {
  const int64_t total = GetTotalSectors();
  if (mMediaType != kMediaDVD) return static_cast<uint32_t>(total);
  if (mLayerType == 0) return static_cast<uint32_t>(total + 0x2FFFF);
  const uint32_t e0 = static_cast<uint32_t>(Layer0LastSector(total, true));
  const int64_t l1 = Layer1Count(total);
  if (layer == 1) {
    if (mTrackPath == 0) return static_cast<uint32_t>(l1 + 0x2FFFF);
    // First sector of layer 1 plus its count less one: 488 sectors from 0xFFFCFE00 end at
    // 0xFFFCFFE7.
    return static_cast<uint32_t>(~(e0 + kFirstDataSector) + static_cast<uint32_t>(l1) - 1u);
  }
  // Asking for layer 0 of a dual-layer disc also reports the split to the user, so each such call
  // adds three messages.
  MString line;
  line.Format(u"Image Total: %d sectors", total);
  DiscInfoText::Inform(line);
  line.Format(u"Layer0: %d sectors", Layer0LastSector(total, false) + 1);
  DiscInfoText::Inform(line);
  line.Format(u"Layer1: %d sectors", l1);
  DiscInfoText::Inform(line);
  return e0 + kFirstDataSector;
}

int DiscInfo::SelectLayer(int layer) {
  if (layer != 0 && layer != 1) {
    Message("Error: bad track number.\n");
    return -1;
  }
  if (mLayerType == 0) return 0;
  mLayerNumber = layer;
  // Choosing layer 1 settles an undecided layer type as dual.
  if (layer > 0) mLayerType = 1;
  const int64_t layer0End = GetLayerEndSector(0);
  // The end is stored as one past the last sector: with a total of 1000 layer 0 ends at 512, and
  // layer 1 runs from 512 to 1000.
  if (layer == 0) return SetEndSector(static_cast<int32_t>(layer0End + 1));
  SetStartSector(static_cast<int32_t>(layer0End + 1));
  return SetEndSector(static_cast<int32_t>(GetTotalSectors()));
}

bool DiscInfo::HasLeadinArea() const {
  // On the opposite path the lead-in belongs to layer 0 and layer 1 finishes in the lead-out, so
  // only that layer can lack one. The exception below needs a track with a block size other than
  // 2048 and scramble status 1.
  if (!(mLayerType == 1 && mTrackPath == 1 && mLayerNumber == 1)) return true;
  return !mTracks.empty() && mTracks.front().blockSize != 2048 && mScrambleStatus == 1;
}

bool DiscInfo::CheckOppositeLayerSizes() const {
  // Layer 1 runs back over the span of layer 0 and so cannot be longer. Without a given size there
  // is nothing to check, as the computed split gives layer 0 at least half.
  if (mLayerType != 1 || mTrackPath != 1 || mLayer0Size == 0) return true;
  const int64_t layer1 = GetTotalSectors() - mLayer0Size;
  if (layer1 <= mLayer0Size) return true;
  DiscInfoText::Error(u"The sector size of Layer 1 <%d> is larger than Layer 0 <%d> (Dual Layer, Opposite).",
                      layer1, mLayer0Size);
  return false;
}

// Returns 0 when the disc should go over to the parallel path, and 1 when nothing needs changing,
// which includes a disc already parallel. With allowChange false it only answers. A layer 0 of
// 2000000 and a total of 4100000 gives 0, since layer 1 would need 2100000.
int DiscInfo::ChooseParallelPath(bool allowChange) {
  const int64_t total = GetTotalSectors();
  if (mMediaType != kMediaDVD || mLayer0Size == 0 || total < 2 * static_cast<int64_t>(mLayer0Size) ||
      mTrackPath == 0) {
    return 1;
  }
  if (allowChange) mTrackPath = 0;
  return 0;
}
