// mpa_decoder: decodes an MPEG-1 audio file of Layer I or II to signed
// 16-bit little-endian PCM, one frame at a time or as exactly as many bytes
// as the caller asks for, and positions the stream at a time in
// milliseconds.
#pragma once

#include "FileSpec.h"

#include <cstdint>
#include <memory>
#include <vector>

class MpaFrameHeader;
class MpaFrameReader;
class PcmFrameBuffer;
class Subband;
struct SubbandRoom;
class SubbandSynthesisFilter;

class mpa_decoder {
 public:
  mpa_decoder();
  ~mpa_decoder();
  mpa_decoder(const mpa_decoder&) = delete;
  mpa_decoder& operator=(const mpa_decoder&) = delete;

  // 1 when the file is open and its first frame was read, else 0.
  int OpenMpaFile(const char16_t* path, long startFrame);
  int CloseMpaFile();
  // 1 when the stream stands at the start frame, else 0.
  int ResetMpaFile();
  // Writes exactly size bytes unless the stream ends; answers the count,
  // also stored through written.
  int DecodeNFrames(uint8_t* buffer, uint32_t size, uint32_t* written);
  // Decodes the next frame into room for 4608 bytes; its byte count or 0.
  int DecodeOneFrame(int16_t* samples);
  // Decodes whole frames until the buffer is full, the stream ends or
  // another thread sets *stop; sets *finished at the end. Always 0.
  int DecodeToEnd(void* window, uint8_t* buffer, uint32_t size, uint32_t* written, int* finished, int* stop);
  int SaveLastBytes(int count);
  bool SeekTo(uint32_t milliseconds);

  int GetNumOfChannels() const { return mChannels; }
  int GetSamplingFrequency() const { return mFrequency; }
  int GetByteSizePerFrame() const { return mByteSizePerFrame; }
  MFileSpecWin& GetAudioFile() { return mAudioFile; }
  // The frame at which every reset starts.
  int32_t GetStartFrame() const { return mStartFrame; }

 private:
  bool IsOpen() const;
  // Decodes the next frame into the output buffer; its byte count or 0.
  int DecodeFrame();
  void MakeFilters();

  MFileSpecWin mAudioFile;
  int mChannels = 0;
  int mFrequency = 0;
  int mFile = -1;
  int mByteSizePerFrame = 0;
  int mDelivered = 0;
  std::vector<uint8_t> mKeptFrame;
  int32_t mStartFrame = 0;
  int64_t mDataOffset = 0;
  int mLayer = 0;
  int mMode = 0;
  int mFrequencyIndex = 0;
  int mChannelSelector = 0;
  bool mOpen = false;
  std::unique_ptr<MpaFrameReader> mReader;
  std::unique_ptr<MpaFrameHeader> mHeader;
  std::unique_ptr<SubbandSynthesisFilter> mFilter[2];
  std::unique_ptr<PcmFrameBuffer> mOutput;
  // The subband decoders of the frame being decoded, each made afresh in
  // its own room, which lasts from frame to frame.
  void DropSubbands();
  std::unique_ptr<SubbandRoom[]> mRooms;
  Subband* mSubbands[32] = {};
};
