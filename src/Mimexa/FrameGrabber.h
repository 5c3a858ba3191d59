// CFrameGrabber: one frame of an MPEG video file, at a time code, as an
// image: decoded by the software video decoder, converted for the display
// shape (letterbox, pan-scan, wide or normal), with a sub-picture unit and
// a button highlight laid over it. Only what a setting marked is made
// again: a new file or time code decodes again, a new shape converts
// again, a new palette or highlight overlays again. Frames are 3 bytes a
// pixel (red, green, blue), rows back to back, top row first, at the coded
// size: 720 x 480 (NTSC) or 720 x 576 (PAL), halved at half size.
//
// CObjectFrameGrabber: the process-wide grabber behind a lock, reached
// through its static GetFrameImage.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Color.h"
#include "Duration.h"
#include "FileSpec.h"
#include "Timecode.h"
#include "TvShape.h"

class CAppSPUDecoder;
class CButtonColor;
class CImage;
class CMPeg2Decoder;
class MRect;

class CFrameGrabber {
 public:
  // 720 x 576 pixels of 4 bytes: room for every shape and size.
  static constexpr int32_t kFrameBufferBytes = 720 * 576 * 4;

  CFrameGrabber();
  // With a video decoder of the caller's (owned from now on).
  explicit CFrameGrabber(CMPeg2Decoder* videoDecoder);
  CFrameGrabber(const CFrameGrabber&) = delete;
  CFrameGrabber& operator=(const CFrameGrabber&) = delete;
  virtual ~CFrameGrabber();

  void SetVideoFile(const MFileSpecWin& file);
  void SetSubPicFile(const MFileSpecWin& file);
  const MFileSpecWin& GetVideoFile() const { return mVideoFile; }
  const MFileSpecWin& GetSubPicFile() const { return mSubPicFile; }
  // The resolution follows the new time code's frame type (25 frames a
  // second: PAL); a change of resolution or of time code decodes again.
  void SetVideoTime(const CTimecode& time);
  const CTimecode& GetVideoTime() const { return mVideoTime; }
  void SetResolution(resolution_t resolution);
  bool IsNTSC() const { return mResolution == kResolutionNTSC; }
  void SetDisplayMode(decoder_tv_shape_t mode);
  void SetHalfSize(bool half);
  void EnableSubPic(bool enable);
  bool IsSubPicEnabled() const { return mSubPicEnabled; }
  void ForceStartSubPic(bool force) { mForceStart = force; }
  bool IsSubPicForcedStart() const { return mForceStart; }
  void SetColorPalette(const CColorArray& palette);
  const CColorArray& GetColorPalette() const { return mColorPalette; }
  // Paints one button highlight into the sub-picture: true.
  bool PlayButtonColor(const MRect& area, const CButtonColor& color);

  // The current frame as a new image (the caller owns it); null when the
  // coded size is 0.
  CImage* GetFrameImage();
  CImage* GetFrameImage(const CTimecode& time);
  CImage* GetFrameImage(const MFileSpecWin& file, const CTimecode& time);
  // The output frame, made up to date.
  const uint8_t* GetFrameImageBuffer();
  // The output frame decoded from a given stream position, with the
  // sub-picture as at the given frame.
  const uint8_t* GetFrameImageBuffer(int64_t start, uint16_t frame);

  int32_t GetCodedPictureWidth() const { return mHalfSize ? 360 : 720; }
  int32_t GetCodedPictureHeight() const { return (IsNTSC() ? 480 : 576) / (mHalfSize ? 2 : 1); }
  CAppSPUDecoder& GetSubPicDecoder() { return *mSubPicDecoder; }

 private:
  void MarkVideoChanged() { mVideoChanged = mDisplayChanged = mSubPicChanged = true; }
  void MarkDisplayChanged() { mDisplayChanged = mSubPicChanged = true; }
  // Where decoding starts for the held time code (0 without a record),
  // and the stream's vertical size.
  int64_t FindStart(int32_t& verticalSize);
  void Decode(int64_t start, int32_t verticalSize);
  void MakeOutputFrame(int32_t frame);
  const uint8_t* MakeUpToDate(const int64_t* start, int32_t frame);

  CMPeg2Decoder* mVideoDecoder;
  CAppSPUDecoder* mSubPicDecoder;
  MFileSpecWin mVideoFile;
  MFileSpecWin mSubPicFile;
  CTimecode mVideoTime;
  bool mVideoChanged = true;
  bool mDisplayChanged = true;
  bool mSubPicChanged = true;
  bool mDecoding = false;
  std::unique_ptr<uint8_t[]> mOutputFrame;
  std::unique_ptr<uint8_t[]> mDecodeFrame;
  resolution_t mResolution = kResolutionNTSC;
  decoder_tv_shape_t mDisplayMode = kTvShapeNormal;
  int32_t mPixelOrder[4] = {0, 1, 2, -1};
  bool mHalfSize = false;
  bool mSubPicEnabled = true;
  bool mForceStart = false;
  CColorArray mColorPalette;
};

class CObjectFrameGrabber {
 public:
  // The last one constructed is the process-wide instance.
  CObjectFrameGrabber();
  CObjectFrameGrabber(const CObjectFrameGrabber&) = delete;
  CObjectFrameGrabber& operator=(const CObjectFrameGrabber&) = delete;
  virtual ~CObjectFrameGrabber();

  // The frame of the file at the time from the process-wide instance
  // (image null without one); grabs from any thread wait for each other.
  static void GetFrameImage(const MFileSpecWin& file, const CTimecode& time, CImage*& image);
  static CObjectFrameGrabber* GetInstance() { return sInstance.load(); }
  CImage* GetFrame(const MFileSpecWin& file, const CTimecode& time);

 private:
  std::unique_ptr<CFrameGrabber> mGrabber;
  std::mutex mLock;
  static std::atomic<CObjectFrameGrabber*> sInstance;
};
