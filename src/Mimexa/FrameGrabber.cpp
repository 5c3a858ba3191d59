// The frame grabber: decoding at the record of a time code, the display
// shapes, the sub-picture overlay and the process-wide grabber.
#include "FrameGrabber.h"

#include <algorithm>
#include <cstring>

#include "AppSPUDecoder.h"
#include "ButtonHighlight.h"
#include "Image.h"
#include "MRect.h"
#include "Mpeg2Decoder.h"
#include "MpegVideoData.h"
#include "SPUAreaColor.h"
#include "TvShapeConvert.h"

namespace {

constexpr int32_t kBytesPerPixel = 3;
// 1,244,160 bytes, a full PAL picture. It also covers the smaller NTSC and half-size pictures and
// fits within kFrameBufferBytes.
constexpr size_t kBlackFrameBytes = 720 * 576 * kBytesPerPixel;

}  // namespace

CFrameGrabber::CFrameGrabber() : CFrameGrabber(new CMPeg2Decoder) {}

// Takes ownership of the video decoder, which the destructor deletes. Both buffers start zeroed,
// so they are black before anything is decoded.
CFrameGrabber::CFrameGrabber(CMPeg2Decoder* videoDecoder)
    : mVideoDecoder(videoDecoder),
      mSubPicDecoder(new CAppSPUDecoder),
      mOutputFrame(new uint8_t[kFrameBufferBytes]()),
      mDecodeFrame(new uint8_t[kFrameBufferBytes]()) {
  mSubPicDecoder->SetPixelFormat(kBytesPerPixel, mPixelOrder);
  mSubPicDecoder->SetHalfSize(mHalfSize);
}

CFrameGrabber::~CFrameGrabber() {
  delete mVideoDecoder;
  delete mSubPicDecoder;
}

void CFrameGrabber::SetVideoFile(const MFileSpecWin& file) {
  if (file == mVideoFile) return;
  mVideoFile = file;
  MarkVideoChanged();
}

void CFrameGrabber::SetSubPicFile(const MFileSpecWin& file) {
  if (file == mSubPicFile) return;
  mSubPicFile = file;
  mSubPicChanged = true;
}

void CFrameGrabber::SetVideoTime(const CTimecode& time) {
  // The new time code's own rate: a PAL frame right after an NTSC one is
  // made at the PAL size, never as the first lines of a stale picture.
  SetResolution(time.GetFrameType() == kFrameType25 ? kResolutionPAL : kResolutionNTSC);
  // The frame type is compared besides the time, so the same time at another rate is still stored
  // and decoded.
  if (time == mVideoTime && time.GetFrameType() == mVideoTime.GetFrameType()) return;
  mVideoTime = time;
  MarkVideoChanged();
}

// The resolution sets the coded height, 480 or 576 lines, so the held picture no longer fits and
// must be decoded again.
void CFrameGrabber::SetResolution(resolution_t resolution) {
  if (resolution == mResolution) return;
  mResolution = resolution;
  MarkVideoChanged();
}

// The decoded picture stays usable; only the conversion and the overlay are made again from it.
void CFrameGrabber::SetDisplayMode(decoder_tv_shape_t mode) {
  if (mode == mDisplayMode) return;
  mDisplayMode = mode;
  MarkDisplayChanged();
}

// Both decoders must work at the same scale as the coded size, 360 x 240 for NTSC at half size, or
// the overlay would not match the picture.
void CFrameGrabber::SetHalfSize(bool half) {
  if (half == mHalfSize) return;
  mHalfSize = half;
  mVideoDecoder->mHalfSize = half;
  mSubPicDecoder->SetHalfSize(half);
  MarkVideoChanged();
}

void CFrameGrabber::EnableSubPic(bool enable) {
  if (enable == mSubPicEnabled) return;
  mSubPicEnabled = enable;
  mSubPicChanged = true;
}

// Unlike the other setters this does not compare with the held value, so each call has the output
// made again.
void CFrameGrabber::SetColorPalette(const CColorArray& palette) {
  mColorPalette = palette;
  mSubPicDecoder->SetPGCColorPalette(palette);
  mSubPicChanged = true;
}

bool CFrameGrabber::PlayButtonColor(const MRect& area, const CButtonColor& color) {
  PlayButtonHighlight(*mSubPicDecoder, area, color);
  mSubPicChanged = true;
  return true;
}

// Without a readable file the vertical size falls back to 480 or 576 by resolution and the start
// to 0. Once the file opens, the stream's own vertical size replaces it, even when no record is
// found for the time.
int64_t CFrameGrabber::FindStart(int32_t& verticalSize) {
  verticalSize = IsNTSC() ? 480 : 576;
  if (mVideoFile.IsNull()) return 0;
  MpegVideoData data;
  if (data.SetFile(mVideoFile) != 0) return 0;
  verticalSize = data.GetVerticalSize();
  mpegVideoInfo record;
  // Decoding starts at the sequence header of the record's GOP unit.
  return data.GetMpegInfo(mVideoTime, &record) ? record.sequenceHeaderOffset : 0;
}

void CFrameGrabber::Decode(int64_t start, int32_t verticalSize) {
  // Blackened first, so each early return below leaves a black picture instead of the previous
  // frame.
  std::memset(mDecodeFrame.get(), 0, kBlackFrameBytes);
  if (mVideoFile.IsNull() || mDecoding) return;
  mVideoDecoder->Close();
  if (!mVideoDecoder->SetupSystemStreams(mVideoFile.GetFilePath().c_str(), start, CMPeg2Decoder::kNoEnd))
    return;
  if (!mVideoDecoder->InitDecoder(mHalfSize, kBytesPerPixel, mPixelOrder, verticalSize)) return;
  mDecoding = true;
  // A failed decode may have written part of a picture, so the buffer is blackened again.
  if (!mVideoDecoder->DecodeVideoBuffer(mDecodeFrame.get(), true))
    std::memset(mDecodeFrame.get(), 0, kBlackFrameBytes);
  mDecoding = false;
}

// Starts over from the decoded picture each time, which removes the old overlay before a new one
// is laid on; the decode buffer stays free of overlays, so a palette or highlight change needs no
// decoding.
void CFrameGrabber::MakeOutputFrame(int32_t frame) {
  const int32_t width = GetCodedPictureWidth();
  const int32_t height = GetCodedPictureHeight();
  // Another shape keeps the previous output.
  ConvertTvShape(mDisplayMode, mOutputFrame.get(), mDecodeFrame.get(), width, height, kBytesPerPixel);
  // Forced start shows the sub-picture even when it is disabled, but a sub-picture file is needed
  // in either case.
  if (!mSubPicFile.IsNull() && (mSubPicEnabled || mForceStart)) {
    if (mSubPicDecoder->PrepareSPU(mSubPicFile.GetFilePath().c_str(), 1) != -1)
      mSubPicDecoder->DecodeAndOverlay(frame, mOutputFrame.get(), IsNTSC());
  }
}

// Brings the output up to date from the three change flags. Both Mark methods also set the
// sub-picture flag, so that flag alone decides whether the output is rebuilt, and a video or shape
// change reaches it too. With no flag set, the existing buffer is returned as it is.
const uint8_t* CFrameGrabber::MakeUpToDate(const int64_t* start, int32_t frame) {
  if (mVideoChanged && !mDecoding) {
    mVideoChanged = false;
    int32_t verticalSize = 0;
    // Runs even when the caller gives a start, because Decode still needs the vertical size.
    const int64_t found = FindStart(verticalSize);
    Decode(start ? *start : found, verticalSize);
  }
  if (mDisplayChanged) mDisplayChanged = false;
  if (mSubPicChanged) {
    mSubPicChanged = false;
    MakeOutputFrame(frame);
  }
  return mOutputFrame.get();
}

const uint8_t* CFrameGrabber::GetFrameImageBuffer() { return MakeUpToDate(nullptr, 0); }

const uint8_t* CFrameGrabber::GetFrameImageBuffer(int64_t start, uint16_t frame) {
  // The given start is not among the held settings, so no setter would notice a change of it;
  // marking forces the decode.
  MarkVideoChanged();
  return MakeUpToDate(&start, frame);
}

CImage* CFrameGrabber::GetFrameImage() {
  const uint8_t* frame = GetFrameImageBuffer();
  if (!frame || GetCodedPictureWidth() == 0 || GetCodedPictureHeight() == 0) return nullptr;
  return CImage::newImage(GetCodedPictureWidth(), GetCodedPictureHeight(), frame, ePixelColorOrderRGB,
                          kBytesPerPixel);
}

CImage* CFrameGrabber::GetFrameImage(const CTimecode& time) {
  SetVideoTime(time);
  return GetFrameImage();
}

// Clearing the sub-picture file gives the plain video picture, and it stays cleared for later
// grabs. Asking again for the same file and time decodes nothing new.
CImage* CFrameGrabber::GetFrameImage(const MFileSpecWin& file, const CTimecode& time) {
  SetVideoFile(file);
  SetSubPicFile(MFileSpecWin());
  SetVideoTime(time);
  return GetFrameImage();
}

// ---------------------------------------------------------------------------
// CObjectFrameGrabber

std::atomic<CObjectFrameGrabber*> CObjectFrameGrabber::sInstance{nullptr};

CObjectFrameGrabber::CObjectFrameGrabber() : mGrabber(std::make_unique<CFrameGrabber>()) { sInstance = this; }

CObjectFrameGrabber::~CObjectFrameGrabber() {
  CObjectFrameGrabber* self = this;
  // Clears the instance only if it is still this object, so destroying an older grabber leaves a
  // newer one in place. The local copy is needed because a failed exchange overwrites its expected
  // value.
  sInstance.compare_exchange_strong(self, nullptr);
}

void CObjectFrameGrabber::GetFrameImage(const MFileSpecWin& file, const CTimecode& time, CImage*& image) {
  CObjectFrameGrabber* instance = sInstance.load();
  image = instance ? instance->GetFrame(file, time) : nullptr;
}

CImage* CObjectFrameGrabber::GetFrame(const MFileSpecWin& file, const CTimecode& time) {
  // Held across both the settings and the decoding, since the grabber keeps them as shared state;
  // otherwise one thread could change the file or time in the middle of another's grab.
  std::lock_guard<std::mutex> guard(mLock);
  return mGrabber->GetFrameImage(file, time);
}
