// Header checks and derived values of MPEG-1 audio frames (Layers I and II).
#include "MpaFrameHeader.h"

#include "MpaFrameReader.h"

namespace {

// Checks the 32-bit word that starts each frame and derives from it what decoding needs: body
// length, number of subbands and intensity stereo bound. ReadFrame drives the work, taking the
// word from the reader, passing it to SetHeaderWord and only then asking for a body of the
// computed size. The getters work on the fields of the last accepted word, so they mean little
// before one has been accepted. The tables are indexed directly by the header's bit rate field,
// with 0 for free format.
const int kLayer2BitRates[15] = {0,      32000,  48000,  56000,  64000,  80000,  96000, 112000,
                                 128000, 160000, 192000, 224000, 256000, 320000, 384000};

const char* const kLayer1BitRateNames[16] = {"free format", "32 kbis/s",  "64 kbit/s",  "96 kbit/s",
                                             "128 kbit/s",  "160 kbit/s", "192 kbit/s", "224 kbit/s",
                                             "256 kbit/s",  "288 kbit/s", "320 kbit/s", "352 kbit/s",
                                             "384 kbit/s",  "416 kbit/s", "448 kbit/s", "forbidden"};
const char* const kLayer2BitRateNames[16] = {"free format", "32 kbis/s",  "48 kbit/s",  "56 kbit/s",
                                             "64 kbit/s",   "80 kbit/s",  "96 kbit/s",  "112 kbit/s",
                                             "128 kbit/s",  "160 kbit/s", "192 kbit/s", "224 kbit/s",
                                             "256 kbit/s",  "320 kbit/s", "384 kbit/s", "forbidden"};

}  // namespace

int MpaFrameHeader::GetFrequency(int index) {
  switch (index) {
    case 0:
      return 44100;
    case 1:
      return 48000;
    case 2:
      return 32000;
    default:
      return 0;
  }
}

int MpaFrameHeader::GetBitRate() const {
  if (mBitRateIndex < 1 || mBitRateIndex > 14) return 0;
  return mLayer == 1 ? 32000 * mBitRateIndex : kLayer2BitRates[mBitRateIndex];
}

int MpaFrameHeader::GetFrameSize() const {
  const int frequency = GetFrequency(mFrequencyIndex);
  if (frequency == 0 || GetBitRate() == 0) return 4;
  const int padding = mFrequencyIndex == 0 ? mPaddingBit : 0;
  if (mLayer == 1) return (12 * GetBitRate() / frequency + padding) * 4;
  return 144 * GetBitRate() / frequency + padding;
}

int MpaFrameHeader::GetChannelBitRateIndex() const {
  if (mMode == 3) return mBitRateIndex;
  // Halves the rate by index: 10 (192 kbit/s) becomes 6 (96 kbit/s). Index 4 (64 kbit/s) is the
  // exception and becomes 1 (32 kbit/s).
  return mBitRateIndex == 4 ? 1 : mBitRateIndex - 4;
}

bool MpaFrameHeader::SetHeaderWord(uint32_t word) {
  // Thirteen ones: the 12-bit sync word and the bit that marks MPEG-1.
  if ((word >> 19) != 0x1FFF) return false;
  const int layerField = (word >> 17) & 3;
  if (layerField == 0) return false;
  // The field counts downwards: 3 is Layer I, 2 is Layer II and 1 is Layer III, which is refused.
  const int layer = 4 - layerField;
  if (layer == 3) return false;
  const int bitRateIndex = (word >> 12) & 15;
  if (bitRateIndex == 0 || bitRateIndex == 15) return false;
  const int frequencyIndex = (word >> 10) & 3;
  if (frequencyIndex == 3) return false;
  const int mode = (word >> 6) & 3;
  if (layer == 2) {
    const bool lowRate = bitRateIndex <= 3 || bitRateIndex == 5;
    if (lowRate && mode != 3) return false;
    if (bitRateIndex >= 11 && mode == 3) return false;
  }
  // Fields change only after every check has passed, so a refused word leaves the previous header
  // intact.
  mLayer = layer;
  mProtectionBit = (word >> 16) & 1;
  mBitRateIndex = bitRateIndex;
  mFrequencyIndex = frequencyIndex;
  mPaddingBit = (word >> 9) & 1;
  mMode = mode;
  mModeExtension = (word >> 4) & 3;
  mRightsFlag = (word >> 3) & 1;
  mOriginalFlag = (word >> 2) & 1;
  mIntensityStereoBound = mode == 1 ? 4 * mModeExtension + 4 : 0;
  if (layer == 1) {
    mNumberOfSubbands = 32;
  } else {
    // Reads mMode and mBitRateIndex, so both must be set before this point.
    const int perChannel = GetChannelBitRateIndex();
    if (perChannel == 1 || perChannel == 2) {
      mNumberOfSubbands = frequencyIndex == 2 ? 12 : 8;
    } else if (frequencyIndex == 1 || (perChannel >= 3 && perChannel <= 5)) {
      mNumberOfSubbands = 27;
    } else {
      mNumberOfSubbands = 30;
    }
  }
  // With 8 subbands and mode extension 2 the bound of 12 drops to 8, so no subband is intensity
  // coded.
  if (mIntensityStereoBound > mNumberOfSubbands) mIntensityStereoBound = mNumberOfSubbands;
  return true;
}

bool MpaFrameHeader::ReadFrame(MpaFrameReader& reader) {
  uint32_t word = 0;
  if (!reader.ReadHeaderWord(word)) return false;
  if (!SetHeaderWord(word)) return false;
  if (!reader.ReadBody(GetBodySize())) return false;
  // The check word comes first in the body, so it has to be taken here for the subband decoders to
  // start at the bit allocation.
  mCheckWord = mProtectionBit == 0 ? reader.GetBits(16) : 0;
  return reader.SkipExtensionFrame();
}

const char* MpaFrameHeader::GetLayerName() const {
  switch (mLayer) {
    case 1:
      return "I";
    case 2:
      return "II";
    default:
      return "III (not implemented!)";
  }
}

const char* MpaFrameHeader::GetBitRateName() const {
  const int index = mBitRateIndex & 15;
  return mLayer == 1 ? kLayer1BitRateNames[index] : kLayer2BitRateNames[index];
}

const char* MpaFrameHeader::GetFrequencyName() const {
  static const char* const kNames[4] = {"44.1 kHz", "48 kHz", "32 kHz", ""};
  return kNames[mFrequencyIndex & 3];
}

const char* MpaFrameHeader::GetModeName() const {
  static const char* const kNames[4] = {"stereo", "joint stereo", "dual channel", "single channel"};
  return kNames[mMode & 3];
}
