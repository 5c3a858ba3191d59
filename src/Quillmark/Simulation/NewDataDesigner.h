// CNewDataDesigner: the designer of single assets (a video or still, an
// audio file or a sub-picture). It holds at most one shown asset of each
// kind (the track designer, which derives from it, holds a sub-picture and
// a picture together), follows the shown asset's time, answers the window
// and the design view what the asset allows (display size and shapes, the
// sub-picture colour views, its database and aspect ratio) and gives the
// player thread an asset controller of the asset's kind.
//
// So far the designer holds its content and answers from it; the frame
// grabber gets the resolution, display shape, half size, time and palette.
// The grabber's files (the still and sub-picture encoded on demand), the
// display command and its areas, subtitle text
// editing, the area drags, colour picking and the held objects'
// notifications come next.
//
// Threads: the user-interface thread, like every designer.
#pragma once

#include "NewObjectDesigner.h"

#include "FileSpec.h"
#include "FrameGrabber.h"
#include "Timecode.h"
#include "ZuzSwizzler.h"

#include <cstdint>
#include <memory>

class CImage;
class CStyledEdit;
class OAudio;
class OColorPalette;
class OMpegVideo;
class OSubPic;
class ooObj;

// The data designer's broadcasts, each with the designer as parameter.
inline constexpr int32_t kMessageDataDesignerImageChanged = 50400;
inline constexpr int32_t kMessageDataDesignerAudioChanged = 50402;
inline constexpr int32_t kMessageDataDesignerSubPicChanged = 50404;
inline constexpr int32_t kMessageDataDesignerPaletteChanged = 50427;

class CNewDataDesigner : public CNewObjectDesigner {
 public:
  CNewDataDesigner();
  // Releases every held object before the base's destruction.
  ~CNewDataDesigner() override;

  // ---- the designer's operations ---------------------------------------------------------
  void SetTextEditor(CStyledEdit* editor) override { mTextEditor = editor; }
  // The grabber's half size, then the base.
  void SetHalfSize(bool half) override;
  // By the held asset: a video or still controller for a picture, else an
  // audio, else a sub-picture controller, given the asset; none without.
  CQuillmarkNavController* CreateController() override;
  // Nothing while playing. A video or still, an audio or a sub-picture is
  // held alone (content kind 2); any other object clears all three
  // (content kind 1); null clears them and keeps the kind. True when an
  // asset changed.
  bool SetContent(ooObj* object) override;
  bool HasContent() override;
  // 84 the picture, 85 it as a still, 95 it as a video, 90 the audio, 100
  // the sub-picture, 121 GetColorPalette(); none for any other class.
  ooObj* GetContentObject(int32_t classId, int32_t memberId) override;
  // The held picture's, else the audio's, else the sub-picture's.
  void DescribeContent(MString& text) override;
  // Of the picture, else the audio, else the sub-picture: 720 by 480 NTSC,
  // 720 by 576 PAL, 0 by 0 for another resolution; without an asset 720
  // by 480, by 576 while the player thread plays PAL.
  int32_t GetDisplayWidth() override;
  int32_t GetDisplayHeight() override;
  // By the picture's aspect ratio; the base's without one.
  int32_t GetContentDisplayModes() override;
  // The base's, then the grabber's.
  void StoreDisplayMode(decoder_tv_shape_t mode) override;
  // Edit subtitle text, original image, display colour.
  int32_t GetAllowedSubPicColorModes() override { return 7; }
  // The start time of the held picture, audio or sub-picture.
  void ContentShown() override;
  CZuzDatabaseBase* GetContentDatabase() override;
  // A sub-picture is held without a picture.
  bool CanPickBackgroundVideo() override;
  // The picture's aspect ratio, else 0.
  int32_t GetAspectRatio() override;

  // ---- own operations --------------------------------------------------------------------
  // A hook after the palette or the colour view changed; nothing here.
  virtual void UpdateColors() {}
  // A different palette is held, its colours go to the grabber, the
  // design is invalidated and 50427 broadcast; true when it changed.
  virtual bool SetColorPalette(OColorPalette* palette);
  // The held palette; else the project's default palette of the content's
  // database; null without content.
  virtual OColorPalette* GetColorPalette();

  // ---- plain operations ------------------------------------------------------------------
  OMpegVideo* GetImageAsset() const;
  OAudio* GetAudioAsset() const;
  OSubPic* GetSubPicAsset() const;
  const CTimecode& GetCurrentTime() const { return mCurrentTime; }
  // Each only for a different object: the asset is held and its time
  // followed, the grabber's resolution set (a picture's first, then a
  // sub-picture's, then an audio's) and for a picture the grabber's time
  // into it, the design invalidated and 50400, 50402 or 50404 broadcast.
  // True when the asset changed.
  bool SetImageAsset(OMpegVideo* asset);
  bool SetAudioAsset(OAudio* asset);
  bool SetSubPicAsset(OSubPic* asset);
  // A new time is stored, the held asset's time follows it, the stream
  // views are updated and the grabber's time set (zero without a picture
  // or for a still, the time into the video for a video); the design is
  // invalidated. The same time with `force` updates only the stream views.
  void SetCurrentTime(const CTimecode& time, bool force);
  CFrameGrabber& GetFrameGrabber() { return mFrameGrabber; }

 protected:
  // The resolution of the picture, else of the sub-picture, else of the
  // audio, to the grabber.
  void UpdateGrabberResolution();
  // The 16 colours of GetColorPalette() to the grabber, then UpdateColors.
  void GivePaletteToGrabber();
  // The grabber's time for the current time.
  void UpdateGrabberTime();
  // The asset whose properties the display answers follow: the picture,
  // else the audio, else the sub-picture.
  ooObj* GetFirstAsset() const;

  MFileSpecWin mVideoFile;
  MFileSpecWin mAudioFile;
  MFileSpecWin mSubPicFile;
  MFileSpecWin mVideoDataFile;
  MFileSpecWin mSubPicImageFile;
  std::unique_ptr<CImage> mOriginalImage;
  CStyledEdit* mTextEditor = nullptr;
  TZuzSwizzler<ooObj> mColorPalette;
  TZuzSwizzler<ooObj> mImageAsset;
  TZuzSwizzler<ooObj> mAudioAsset;
  TZuzSwizzler<ooObj> mSubPicAsset;
  TZuzSwizzler<ooObj> mDisplayCommand;
  TZuzSwizzler<ooObj> mImageArea;
  TZuzSwizzler<ooObj> mPixelArea;
  TZuzSwizzler<ooObj> mSecondPixelArea;
  TZuzSwizzler<ooObj> mHeldImageArea;
  TZuzSwizzler<ooObj> mHeldPixelArea;
  TZuzSwizzler<ooObj> mHeldSecondPixelArea;
  TZuzSwizzler<ooObj> mTextSubPic;
  CTimecode mCurrentTime;
  CFrameGrabber mFrameGrabber;
  bool mSubPicShown = true;
};
