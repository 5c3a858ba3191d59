// MPEG audio for DVD-Video (see MpaFile.h): the one-call open and check,
// the conformance mask, the stream's start and length, and the dynamic
// range word of a file.
#include "Duration.h"
#include "FileSpec.h"
#include "MpaFile.h"
#include "Timecode.h"

namespace {

// The video frame rates that audio durations are counted in.
double MpaVideoRateOf(frame_type_t type) {
  // Types other than 24 and 25 count at 29.97.
  if (type == kFrameType24) return 23.976;
  return type == kFrameType25 ? 25.0 : 29.97;
}

// The start fields are signed, and a plain cast would turn -1 into 65535; the clamp makes it 0.
uint16_t TimeField(int32_t value) {
  return static_cast<uint16_t>(value < 0 ? 0 : value > 0xFFFF ? 0xFFFF : value);
}

}  // namespace

int CMpaFile::SetPath(const char16_t* path) {
  if (!path) return -2;
  MFileSpecWin spec(path);
  return SetPath(spec);
}

int CMpaFile::SetPath(MFileSpecWin& spec) {
  // A failed scan leaves dataOffset as it was, so the place found in an earlier file is dropped
  // first.
  ForgetData(mCombined);
  const int result = Open(spec, kOpenRead);
  if (result < 0) return result;
  // A nonzero mask returns before the frames are counted, so mTotalFrames is still 0 from Open.
  if (const int mask = CheckDVDStandard(); mask != 0) return mask;
  if (mTotalFrames == 0) mTotalFrames = GetTotalFrame();
  return 0;
}

// Tests what the last open left in the members and adds one constant for each rule that fails.
// Open itself refuses a wrong frequency, layer or main bit rate with a negative result, so SetPath
// returns that result and not these bits.
int CMpaFile::CheckDVDStandard() const {
  int mask = 0;
  if (mSamplingFrequency != 48000) mask |= kDvdSamplingFrequency;
  if (mHeader.layer != mpa::kLayerTwoCode) mask |= kDvdLayer;
  if (mHeader.protection_bit == 1) mask |= kDvdNoCrc;
  if (mHeader.emphasis != 0) mask |= kDvdEmphasis;
  const bool monoOut = mMainChannels == 1 && (mMainBitrate < 64000 || mMainBitrate > 192000);
  const bool stereoOut = mMainChannels == 2 && (mMainBitrate < 64000 || mMainBitrate > 384000);
  if (monoOut || stereoOut) mask |= kDvdMainBitrate;
  if (mHeader.mode == mpa::kModeDualChannel) mask |= kDvdDualChannel;
  if (mExtBitrate > 528000) mask |= kDvdExtBitrate;
  if (mMcHeader.dematrix_procedure == 3) mask |= kDvdDematrix;
  if (mMcHeader.no_of_multi_lingual_ch != 0) mask |= kDvdMultiLingual;
  if (mMcPredictionOn != 0) mask |= kDvdPrediction;
  if (mDrc.present != 0 && mDrc.Y > 29) mask |= kDvdDynamicRange;
  if (mExtHeaderFlag == 0) mask |= kDvdExtHeader;
  return mask;
}

void CMpaFile::GetDuration(CDuration* duration, frame_type_t type) {
  if (!duration) return;
  CTimecode start;
  start.SetTime(TimeField(mStartHours), TimeField(mStartMinutes), TimeField(mStartSeconds),
                TimeField(mStartFrames), type);
  // Reading frames also fills mMaxBitrate, so a 0 in either member calls for a count.
  if (mTotalFrames == 0 || mMaxBitrate == 0) mTotalFrames = GetTotalFrame();
  // Every audio frame lasts 0.024 s; a failed count gives no length.
  const int32_t frames =
      mTotalFrames > 0 ? static_cast<int32_t>(MpaVideoRateOf(type) * mTotalFrames * 0.024 + 0.5) : 0;
  CTimecode length;
  start.SetFrameType(type);
  length.SetFrameType(type);
  // 1000 audio frames at 25 per second give 25 * 1000 * 0.024 + 0.5 = 600.5, cut to 600, and the
  // length is set to 601.
  length.SetTotalFrame(frames + 1, type);
  duration->SetFrameType(type);
  duration->SetStartTime(start);
  duration->SetDuration(length);
}

int CMpaFile::GetDRC(const char16_t* path, drc* word) {
  CloseStream(mCombined);
  ForgetData(mCombined);
  const int result = Open(path, kOpenRead);
  if (result < 0) return result;
  GetMpegDRC(word);
  // A word with X 4 and Y 0 is accepted even when present is 0.
  if (mDrc.present != 0 || (mDrc.X == 4 && mDrc.Y == 0)) return 0;
  return kDvdDynamicRange;
}
