// The header of one MPEG-1 audio frame of Layer I or II: reading and
// checking it, the frame length, the subband limit, the intensity stereo
// bound, and the texts of its fields.
#pragma once

#include <cstdint>

class MpaFrameReader;

class MpaFrameHeader {
 public:
  // Reads and checks the header, reads the body, takes the check word and
  // skips a following extension frame.
  bool ReadFrame(MpaFrameReader& reader);
  // Checks a header word and takes its fields; false for what is refused.
  bool SetHeaderWord(uint32_t word);

  int GetLayer() const { return mLayer; }
  int GetMode() const { return mMode; }
  int GetFrequencyIndex() const { return mFrequencyIndex; }
  int GetBitRateIndex() const { return mBitRateIndex; }
  int GetProtectionBit() const { return mProtectionBit; }
  int GetPaddingBit() const { return mPaddingBit; }
  int GetModeExtension() const { return mModeExtension; }
  int GetNumberOfSubbands() const { return mNumberOfSubbands; }
  int GetIntensityStereoBound() const { return mIntensityStereoBound; }
  uint32_t GetCheckWord() const { return mCheckWord; }
  // Bit rate in bit/s, frame length and body length in bytes.
  int GetBitRate() const;
  int GetFrameSize() const;
  int GetBodySize() const { return GetFrameSize() - 4; }
  // The bit rate index per channel that chooses the allocation tables.
  int GetChannelBitRateIndex() const;
  static int GetFrequency(int index);

  const char* GetLayerName() const;
  const char* GetBitRateName() const;
  const char* GetFrequencyName() const;
  const char* GetModeName() const;

 private:
  int mLayer = 0;
  int mProtectionBit = 1;
  int mBitRateIndex = 0;
  int mPaddingBit = 0;
  int mModeExtension = 0;
  int mMode = 0;
  int mFrequencyIndex = 0;
  int mNumberOfSubbands = 0;
  int mIntensityStereoBound = 0;
  int mRightsFlag = 0;
  int mOriginalFlag = 0;
  uint32_t mCheckWord = 0;
};
