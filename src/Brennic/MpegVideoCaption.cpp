// Line-21 caption detection of MpegVideoData (see MpegVideoData.h).
//
// DVD-Video carries line-21 captions as user data directly after a GOP
// header. The caption user data, from its start code:
//   bytes 0-3  00 00 01 B2 (user_data_start_code)
//   bytes 4-7  two 16-bit words (not compared)
//   byte 8     bit 7: the slot of the first pair (1 = switch 1, 0 =
//              switch 2); bit 6 unused; bits 5-0: the number of pairs
//   byte 9 on  the pairs, 3 bytes each: a 7-bit marker and the field mark
//              (bit 0), then the caption word, high byte first.
// The pairs alternate between the two slots. A slot's first pair gives its
// first flag and word, every later pair of the slot its last ones.
#include <algorithm>

#include "MpegVideoData.h"
#include "Timecode.h"

namespace {

constexpr int32_t kPairsAt = 9;
constexpr int32_t kPairBytes = 3;
// The last position where the search for the user data looks.
constexpr int32_t kSearchEnd = 2044;

}  // namespace

const uint8_t* MpegVideoData::GetLine21DataAddress(int64_t gopHeaderOffset, uint8_t* buffer) {
  if (!buffer || gopHeaderOffset < 0) return nullptr;
  const int32_t count = ReadHeaderBytes(gopHeaderOffset, buffer, kLine21Buffer);
  if (count < 4 || buffer[0] != 0 || buffer[1] != 0 || buffer[2] != 1 || buffer[3] != 0xB8) {
    return nullptr;
  }
  const int32_t last = std::min(kSearchEnd, count - 4);
  for (int32_t i = 4; i <= last;) {
    const uint8_t* p = buffer + i;
    if (p[0] == 0 && p[1] == 0 && p[2] == 1) {
      // The picture comes first: no captions for this GOP.
      if (p[3] == 0x00) return nullptr;
      if (p[3] == 0xB2) {
        // The pairs must lie wholly within the bytes read.
        if (i + kPairsAt > count) return nullptr;
        const int32_t pairs = p[8] & 0x3F;
        if (i + kPairsAt + pairs * kPairBytes > count) return nullptr;
        return p;
      }
      ++i;
    } else if (p[0] != 0 && p[1] != 0 && p[3] != 0) {
      i += 4;
    } else {
      ++i;
    }
  }
  return nullptr;
}

bool MpegVideoData::GetLine21Data(bool* firstFlag1, uint16_t* firstWord1, bool* lastFlag1,
                                  uint16_t* lastWord1, bool* firstFlag2, uint16_t* firstWord2,
                                  bool* lastFlag2, uint16_t* lastWord2, CTimecode* time) {
  CTimecode at;
  if (time) {
    at = *time;
  } else {
    at.SetTotalFrame(0, kFrameTypeUnchanged);  // the first frame
  }
  if (!mLine21Time || *mLine21Time != at) {
    mpegVideoInfo record;
    if (OpenInfoFileWhenClosed() != 0 || !GetMpegInfo(at, &record)) return false;
    SLine21 answer;
    uint8_t buffer[kLine21Buffer];
    if (const uint8_t* data = GetLine21DataAddress(record.gopHeaderOffset, buffer)) {
      int slot = (data[8] & 0x80) ? 0 : 1;
      bool seen[2] = {false, false};
      const int pairs = data[8] & 0x3F;
      for (int k = 0; k < pairs; ++k, slot ^= 1) {
        const uint8_t* pair = data + kPairsAt + k * kPairBytes;
        const bool mark = (pair[0] & 1) != 0;
        const uint16_t word = static_cast<uint16_t>(pair[1] << 8 | pair[2]);
        if (!seen[slot]) {
          seen[slot] = true;
          answer.firstFlag[slot] = mark;
          answer.firstWord[slot] = word;
        } else {
          answer.lastFlag[slot] = mark;
          answer.lastWord[slot] = word;
        }
      }
    }
    // Only an answer that was read is kept for its time.
    mLine21 = answer;
    if (!mLine21Time) mLine21Time = std::make_unique<CTimecode>();
    *mLine21Time = at;
  }
  auto store = [](bool* flag, uint16_t* word, bool flagValue, uint16_t wordValue) {
    if (flag) *flag = flagValue;
    if (word) *word = wordValue;
  };
  store(firstFlag1, firstWord1, mLine21.firstFlag[0], mLine21.firstWord[0]);
  store(lastFlag1, lastWord1, mLine21.lastFlag[0], mLine21.lastWord[0]);
  store(firstFlag2, firstWord2, mLine21.firstFlag[1], mLine21.firstWord[1]);
  store(lastFlag2, lastWord2, mLine21.lastFlag[1], mLine21.lastWord[1]);
  return true;
}

bool MpegVideoData::GetLine21FirstData(bool* flag1, uint16_t* word1, bool* flag2, uint16_t* word2,
                                       CTimecode* time) {
  return GetLine21Data(flag1, word1, nullptr, nullptr, flag2, word2, nullptr, nullptr, time);
}

bool MpegVideoData::GetLine21LastData(bool* flag1, uint16_t* word1, bool* flag2, uint16_t* word2,
                                      CTimecode* time) {
  return GetLine21Data(nullptr, nullptr, flag1, word1, nullptr, nullptr, flag2, word2, time);
}

bool MpegVideoData::GetLine21Switch1FirstData(uint16_t* word, CTimecode* time) {
  bool flag = false;
  return GetLine21FirstData(&flag, word, nullptr, nullptr, time) && flag;
}

bool MpegVideoData::GetLine21Switch1LastData(uint16_t* word, CTimecode* time) {
  bool flag = false;
  return GetLine21LastData(&flag, word, nullptr, nullptr, time) && flag;
}

bool MpegVideoData::GetLine21Switch2FirstData(uint16_t* word, CTimecode* time) {
  bool flag = false;
  return GetLine21FirstData(nullptr, nullptr, &flag, word, time) && flag;
}

bool MpegVideoData::GetLine21Switch2LastData(uint16_t* word, CTimecode* time) {
  bool flag = false;
  return GetLine21LastData(nullptr, nullptr, &flag, word, time) && flag;
}

bool MpegVideoData::GetLine21Switch1() {
  uint16_t word = 0;
  return GetLine21Switch1FirstData(&word, nullptr);
}

bool MpegVideoData::GetLine21Switch2() {
  uint16_t word = 0;
  return GetLine21Switch2FirstData(&word, nullptr);
}
