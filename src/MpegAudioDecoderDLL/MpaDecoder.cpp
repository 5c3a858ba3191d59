// The MPEG audio decoder object: opening, resetting, seeking and handing
// out decoded PCM frame by frame or in requests of any size.
#include "MpaDecoder.h"

#include "MpaFile.h"
#include "MpaFrameHeader.h"
#include "MpaFrameReader.h"
#include "Subband.h"
#include "SubbandSynthesisFilter.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Turns a file into PCM: each frame passes through per-subband decoders and synthesis filters, and
// the result is handed out whole or cut to the size asked for. DecodeFrame is the core. It pulls a
// frame through mHeader and mReader, lets the subband decoders feed the filters, and leaves the
// samples in mOutput, which its caller empties with CopyOut before decoding on. OpenMpaFile has to
// succeed first, because it fixes the mode, frequency and bytes per frame that later frames are
// held to. Stream position, filter history and mDelivered belong together, so a jump in the stream
// must renew all three.
constexpr float kOutputScale = 32768.0f;
constexpr int kMaxFrameBytes = 4608;

// The maximum is taken over the listed decoder kinds at compile time. A new kind must join both
// lists below, or MakeIn could build it in a room that is too small or misaligned.
template <typename... T>
constexpr std::size_t kLargest = std::max({sizeof(T)...});
template <typename... T>
constexpr std::size_t kStrictest = std::max({alignof(T)...});
constexpr std::size_t kRoomSize = kLargest<SubbandLayer1, SubbandLayer1Stereo, SubbandLayer1IntensityStereo,
                                           SubbandLayer2, SubbandLayer2Stereo, SubbandLayer2IntensityStereo>;
constexpr std::size_t kRoomAlignment =
    kStrictest<SubbandLayer1, SubbandLayer1Stereo, SubbandLayer1IntensityStereo, SubbandLayer2,
               SubbandLayer2Stereo, SubbandLayer2IntensityStereo>;
}  // namespace

// Room for a subband decoder of any kind.
struct alignas(kRoomAlignment) SubbandRoom {
  unsigned char bytes[kRoomSize];
};

namespace {
template <typename T>
Subband* MakeIn(SubbandRoom& room, int subband) {
  return new (room.bytes) T(subband);
}
}  // namespace

// One room for each of the 32 slots of mSubbands, allocated once, so building the decoders of a
// frame needs no further memory for the objects themselves.
mpa_decoder::mpa_decoder() : mRooms(std::make_unique<SubbandRoom[]>(32)) {}

// The rooms own the memory, so a decoder is ended by an explicit destructor call, not by delete.
// Nulling each slot makes a second call harmless, as when a close follows a finished frame.
void mpa_decoder::DropSubbands() {
  for (Subband*& subband : mSubbands) {
    if (subband != nullptr) subband->~Subband();
    subband = nullptr;
  }
}

mpa_decoder::~mpa_decoder() {
  mKeptFrame.clear();
  CloseMpaFile();
}

// The test of the byte size also keeps DecodeNFrames from dividing by zero.
bool mpa_decoder::IsOpen() const {
  return mOpen && mReader != nullptr && mHeader != nullptr && mOutput != nullptr && mByteSizePerFrame > 0;
}

// New filters are the way to clear the history. A single channel stream (mode 3) gets no second
// filter, which DecodeFrame takes into account before running it.
void mpa_decoder::MakeFilters() {
  mFilter[0] = std::make_unique<SubbandSynthesisFilter>(0, kOutputScale);
  if (mMode != 3) {
    mFilter[1] = std::make_unique<SubbandSynthesisFilter>(1, kOutputScale);
  } else {
    mFilter[1].reset();
  }
}

int mpa_decoder::OpenMpaFile(const char16_t* path, long startFrame) {
  mOpen = false;
  if (path == nullptr) return 0;
  mStartFrame = startFrame < 0 ? 0 : startFrame > INT32_MAX ? INT32_MAX : static_cast<int32_t>(startFrame);
  // The path goes to the operating system as UTF-8, so every name opens.
  // A file that cannot be opened is refused before the analyser would
  // report it: this library writes no messages.
  const int file = ::open(MString::ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return 0;
  {
    CMpaFile analyser;
    analyser.SetPath(path);
    mDataOffset = analyser.GetDataOffset();
  }
  mFile = file;
  // Until the reader exists, this function has to close the descriptor itself.
  if (::lseek(mFile, mDataOffset, SEEK_SET) != mDataOffset) {
    ::close(mFile);
    mFile = -1;
    return 0;
  }
  // From here the reader owns the descriptor and closes it in its destructor; mFile is only a copy
  // and must not be closed as well.
  mReader = std::make_unique<MpaFrameReader>(mFile, mDataOffset);
  mHeader = std::make_unique<MpaFrameHeader>();
  if (!mHeader->ReadFrame(*mReader)) return 0;
  mLayer = mHeader->GetLayer();
  mMode = mHeader->GetMode();
  mFrequencyIndex = mHeader->GetFrequencyIndex();
  mChannelSelector = mMode == 3 ? 1 : 0;
  mChannels = mMode == 3 ? 1 : 2;
  mFrequency = MpaFrameHeader::GetFrequency(mFrequencyIndex);
  MakeFilters();
  mOutput = std::make_unique<PcmFrameBuffer>(mChannels);
  // A trial decode learns the byte size of a frame.
  ResetMpaFile();
  mByteSizePerFrame = DecodeFrame();
  int16_t scratch[kMaxFrameBytes / 2];
  mOutput->CopyOut(scratch);
  if (mByteSizePerFrame == 0) return 0;  // no frame at or after the start frame
  ResetMpaFile();
  // Playback starts with an empty filter history: the trial frame must not
  // leak into the first output samples.
  MakeFilters();
  mKeptFrame.assign(static_cast<std::size_t>(2 * mByteSizePerFrame), 0);
  mDelivered = 0;
  mOpen = true;
  mAudioFile.SetFilePath(path);
  return 1;
}

int mpa_decoder::CloseMpaFile() {
  mOpen = false;
  mReader.reset();  // closes the file
  mFile = -1;
  mHeader.reset();
  DropSubbands();
  mFilter[0].reset();
  mFilter[1].reset();
  mOutput.reset();
  mDelivered = 0;
  mChannels = 0;
  mFrequency = 0;
  return 1;
}

// Returns to the first frame and then reads mStartFrame frames without decoding them, so the cost
// grows with the start frame. The filters are left alone: callers that need an empty history call
// MakeFilters themselves.
int mpa_decoder::ResetMpaFile() {
  if (mReader == nullptr || mHeader == nullptr) return 0;
  if (!mReader->Rewind()) return 0;
  for (int32_t frame = 0; frame < mStartFrame; ++frame) {
    if (!mHeader->ReadFrame(*mReader)) return 0;
  }
  mDelivered = 0;
  return 1;
}

bool mpa_decoder::SeekTo(uint32_t milliseconds) {
  if (!IsOpen()) return false;
  // The frame that holds the time: ms x frequency / (1000 x samples per
  // frame), rounded down, in 64-bit arithmetic.
  const int64_t samplesPerFrame = mLayer == 1 ? 384 : 1152;
  // For Layer II at 44100 Hz, 10000 ms gives 441000000 / 1152000 = 382.8, so frame 382. The
  // product would outgrow a signed 32-bit value after about 48 seconds of audio.
  const int64_t frame = static_cast<int64_t>(milliseconds) * mFrequency / (1000 * samplesPerFrame);
  if (frame > INT32_MAX) return false;
  // The target becomes the new start frame, so later resets return here and not to the frame given
  // at opening.
  mStartFrame = static_cast<int32_t>(frame);
  const bool positioned = ResetMpaFile() == 1;
  // Audio after a seek does not continue the audio before it.
  MakeFilters();
  return positioned;
}

int mpa_decoder::DecodeFrame() {
  if (mReader == nullptr || mHeader == nullptr || mOutput == nullptr || mFilter[0] == nullptr) return 0;
  MpaFrameHeader& header = *mHeader;
  if (!header.ReadFrame(*mReader)) return 0;
  if ((header.GetMode() == 3) != (mMode == 3) || header.GetFrequencyIndex() != mFrequencyIndex) return 0;
  const int layer = header.GetLayer();
  if (layer != 1 && layer != 2) return 0;
  const int limit = header.GetNumberOfSubbands();
  const int bound = header.GetIntensityStereoBound();
  const bool single = header.GetMode() == 3;
  const bool joint = header.GetMode() == 1;
  // In joint stereo the bound splits the spectrum: with bound 8, subbands 0 to 7 carry separate
  // channels and those from 8 up share their samples. The joint test is needed because the bound
  // is 0 in the other modes.
  for (int sb = 0; sb < limit; ++sb) {
    SubbandRoom& room = mRooms[static_cast<std::size_t>(sb)];
    if (single) {
      mSubbands[sb] = layer == 1 ? MakeIn<SubbandLayer1>(room, sb) : MakeIn<SubbandLayer2>(room, sb);
    } else if (joint && sb >= bound) {
      mSubbands[sb] = layer == 1 ? MakeIn<SubbandLayer1IntensityStereo>(room, sb)
                                 : MakeIn<SubbandLayer2IntensityStereo>(room, sb);
    } else {
      mSubbands[sb] =
          layer == 1 ? MakeIn<SubbandLayer1Stereo>(room, sb) : MakeIn<SubbandLayer2Stereo>(room, sb);
    }
  }
  MpaFrameReader& reader = *mReader;
  // The loops follow the order of the fields in the bit stream: allocations of all subbands, then
  // the Layer II selection information, then scale factors, then samples. Merging them would take
  // bits from the wrong place.
  for (int sb = 0; sb < limit; ++sb) mSubbands[sb]->ReadBitAllocation(reader, header);
  if (layer == 2) {
    // The cast relies on the stereo and intensity kinds of Layer II deriving from SubbandLayer2.
    for (int sb = 0; sb < limit; ++sb) static_cast<SubbandLayer2*>(mSubbands[sb])->ReadScfsi(reader);
  }
  for (int sb = 0; sb < limit; ++sb) mSubbands[sb]->ReadScaleFactors(reader, header);
  SubbandSynthesisFilter* first = mFilter[0].get();
  SubbandSynthesisFilter* second = mFilter[1].get();
  const bool runSecond = mChannelSelector == 0 && !single && second != nullptr;
  bool lastGranule = false;
  while (!lastGranule) {
    // The subbands advance in step, so the answer of the last one stands for all. An accepted
    // header gives at least 8 subbands, so the flag does get assigned.
    for (int sb = 0; sb < limit; ++sb) lastGranule = mSubbands[sb]->ReadSamples(reader);
    bool usedUp = false;
    while (!usedUp) {
      // Each pass hands the filters one sample per subband and then has them compute PCM, until
      // the samples just read are used up.
      for (int sb = 0; sb < limit; ++sb)
        usedUp = mSubbands[sb]->DeliverSample(mChannelSelector, first, second);
      first->CalculatePcmSamples(*mOutput);
      if (runSecond) second->CalculatePcmSamples(*mOutput);
    }
  }
  DropSubbands();
  return mOutput->GetByteCount();
}

int mpa_decoder::DecodeOneFrame(int16_t* samples) {
  if (!IsOpen() || samples == nullptr) return 0;
  const int count = DecodeFrame();
  // Copying happens even after a failed decode, so that nothing left in mOutput reaches the next
  // frame.
  const int copied = mOutput->CopyOut(samples);
  return count == 0 ? 0 : copied;
}

int mpa_decoder::DecodeNFrames(uint8_t* buffer, uint32_t size, uint32_t* written) {
  uint32_t count = 0;
  if (written != nullptr) *written = 0;
  if (!IsOpen() || buffer == nullptr) return 0;
  const uint32_t frameBytes = static_cast<uint32_t>(mByteSizePerFrame);
  // A nonzero mDelivered means mKeptFrame holds a partly delivered frame whose first mDelivered
  // bytes are already gone; zero means nothing is waiting.
  if (mDelivered > 0) {
    const uint32_t remaining = frameBytes - static_cast<uint32_t>(mDelivered);
    if (size <= remaining) {
      std::memcpy(buffer, mKeptFrame.data() + mDelivered, size);
      mDelivered += static_cast<int>(size);
      if (mDelivered >= mByteSizePerFrame) mDelivered = 0;
      if (written != nullptr) *written = size;
      return static_cast<int>(size);
    }
    std::memcpy(buffer, mKeptFrame.data() + mDelivered, remaining);
    count = remaining;
    mDelivered = 0;
  }
  const uint32_t rest = size - count;
  // With 4608-byte frames and nothing kept, a request for 10000 bytes takes two whole frames
  // (9216) and 784 bytes of a third, leaving mDelivered at 784. The next request starts with the
  // other 3824 bytes.
  const uint32_t wholeFrames = rest / frameBytes;
  const uint32_t remainder = rest % frameBytes;
  bool ended = false;
  for (uint32_t f = 0; f < wholeFrames; ++f) {
    // A frame of another size (a change of layer) is never copied.
    if (DecodeFrame() != mByteSizePerFrame) {
      ended = true;
      break;
    }
    mOutput->CopyOut(buffer + count);
    count += frameBytes;
  }
  if (!ended && remainder != 0) {
    if (DecodeFrame() == mByteSizePerFrame) {
      mOutput->CopyOut(mKeptFrame.data());
      std::memcpy(buffer + count, mKeptFrame.data(), remainder);
      count += remainder;
      mDelivered = static_cast<int>(remainder);
    } else {
      ended = true;
    }
  }
  if (ended) {
    int16_t scratch[kMaxFrameBytes / 2];
    mOutput->CopyOut(scratch);  // drop what a refused or odd-sized frame left
    mDelivered = 0;
  }
  if (written != nullptr) *written = count;
  return static_cast<int>(count);
}

int mpa_decoder::DecodeToEnd(void*, uint8_t* buffer, uint32_t size, uint32_t* written, int* finished,
                             int* stop) {
  if (written == nullptr || finished == nullptr || stop == nullptr) return 0;
  // The caller's flags are plain ints shared with another thread: every
  // access goes through an atomic reference.
  std::atomic_ref<uint32_t> writtenRef(*written);
  std::atomic_ref<int> finishedRef(*finished);
  std::atomic_ref<int> stopRef(*stop);
  writtenRef.store(0);
  finishedRef.store(0);
  stopRef.store(0);
  if (IsOpen() && buffer != nullptr) {
    const uint64_t frameBytes = static_cast<uint64_t>(mByteSizePerFrame);
    uint64_t done = 0;
    // The sum is 64-bit, so it cannot wrap when size is close to the 32-bit limit. A tail shorter
    // than one frame stays unfilled.
    while (stopRef.load() == 0 && done + frameBytes <= size) {
      if (DecodeFrame() != mByteSizePerFrame) break;
      mOutput->CopyOut(buffer + done);
      done += frameBytes;
      // Stored after the copy, so another thread that reads this count finds that many bytes
      // already in the buffer.
      writtenRef.store(static_cast<uint32_t>(done));
    }
    if (mOutput->GetByteCount() > 0) {
      int16_t scratch[kMaxFrameBytes / 2];
      mOutput->CopyOut(scratch);
    }
  }
  // Set last, after the final write to the buffer, and also when nothing could be decoded.
  finishedRef.store(1);
  return 0;
}

int mpa_decoder::SaveLastBytes(int count) { return mOutput != nullptr ? mOutput->SaveLastBytes(count) : 0; }
