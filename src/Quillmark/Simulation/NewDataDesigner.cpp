// The designer of single assets. See NewDataDesigner.h.
#include "NewDataDesigner.h"

#include "DataNavController.h"
#include "OAudio.h"
#include "OData.h"
#include "OImage.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "PaletteColors.h"
#include "OVideo.h"
#include "QuillmarkNavController.h"

#include "OColorPalette.h"
#include "ooDataModelFaces.h"
#include "ooObj.h"

#include "Color.h"
#include "Image.h"
#include "SimThread.h"

CNewDataDesigner::CNewDataDesigner() = default;

CNewDataDesigner::~CNewDataDesigner() {
  SetInterest(nullptr, kOMpegVideoClassId);
  SetInterest(nullptr, kOAudioClassId);
  SetInterest(nullptr, kOSubPicClassId);
}

OMpegVideo* CNewDataDesigner::GetImageAsset() const { return dynamic_cast<OMpegVideo*>(mImageAsset.Get()); }

OAudio* CNewDataDesigner::GetAudioAsset() const { return dynamic_cast<OAudio*>(mAudioAsset.Get()); }

OSubPic* CNewDataDesigner::GetSubPicAsset() const { return dynamic_cast<OSubPic*>(mSubPicAsset.Get()); }

ooObj* CNewDataDesigner::GetFirstAsset() const {
  if (ooObj* image = mImageAsset.Get()) return image;
  if (ooObj* audio = mAudioAsset.Get()) return audio;
  return mSubPicAsset.Get();
}

void CNewDataDesigner::SetHalfSize(bool half) {
  mFrameGrabber.SetHalfSize(half);
  CNewObjectDesigner::SetHalfSize(half);
}

CQuillmarkNavController* CNewDataDesigner::CreateController() {
  CDataNavController* controller = nullptr;
  ooObj* asset = nullptr;
  if ((asset = mImageAsset.Get())) {
    if (asset->IsInstanceOf(kOVideoClassId))
      controller = new CVideoNavController;
    else
      controller = new CStillNavController;
  } else if ((asset = mAudioAsset.Get())) {
    controller = new CAudioNavController;
  } else if ((asset = mSubPicAsset.Get())) {
    controller = new CSubPicNavController;
  }
  if (controller) controller->SetPlayObject(asset);
  return controller;
}

bool CNewDataDesigner::SetContent(ooObj* object) {
  if (IsPlaying()) return false;
  OMpegVideo* image = nullptr;
  OAudio* audio = nullptr;
  OSubPic* subPic = nullptr;
  if (object) {
    if (object->IsInstanceOf(kOMpegVideoClassId))
      image = dynamic_cast<OMpegVideo*>(object);
    else if (object->IsInstanceOf(kOAudioClassId))
      audio = dynamic_cast<OAudio*>(object);
    else if (object->IsInstanceOf(kOSubPicClassId))
      subPic = dynamic_cast<OSubPic*>(object);
    SetContentKind(image || audio || subPic ? kDesignerContentAsset : kDesignerContentNothing);
  }
  bool changed = SetImageAsset(image);
  changed = SetAudioAsset(audio) || changed;
  changed = SetSubPicAsset(subPic) || changed;
  return changed;
}

bool CNewDataDesigner::HasContent() { return GetFirstAsset() != nullptr; }

ooObj* CNewDataDesigner::GetContentObject(int32_t classId, int32_t /*memberId*/) {
  ooObj* image = mImageAsset.Get();
  switch (classId) {
    case kOMpegVideoClassId:
      return image;
    case kOStillClassId:
    case kOVideoClassId:
      return image && image->IsInstanceOf(classId) ? image : nullptr;
    case kOAudioClassId:
      return mAudioAsset.Get();
    case kOSubPicClassId:
      return mSubPicAsset.Get();
    case kOSubPicDcsClassId:
      return mDisplayCommand.Get();
    case kOColorPaletteClassId:
      return GetColorPalette();
    default:
      return nullptr;
  }
}

void CNewDataDesigner::DescribeContent(MString& text) {
  if (ooObj* asset = GetFirstAsset())
    DescribeObject(asset, text);
  else
    CNewObjectDesigner::DescribeContent(text);
}

int32_t CNewDataDesigner::GetDisplayWidth() {
  auto* asset = dynamic_cast<ODataFile*>(GetFirstAsset());
  if (!asset) return 720;
  const int32_t resolution = asset->GetResolution();
  return resolution == kResolutionNTSC || resolution == kResolutionPAL ? 720 : 0;
}

int32_t CNewDataDesigner::GetDisplayHeight() {
  auto* asset = dynamic_cast<ODataFile*>(GetFirstAsset());
  if (!asset) {
    CSimThread* player = GetPlayerThread();
    return player && player->IsPlaying() && player->GetResolution() == kResolutionPAL ? 576 : 480;
  }
  switch (asset->GetResolution()) {
    case kResolutionNTSC:
      return 480;
    case kResolutionPAL:
      return 576;
    default:
      return 0;
  }
}

int32_t CNewDataDesigner::GetContentDisplayModes() {
  OMpegVideo* image = GetImageAsset();
  const int32_t aspect = image ? image->GetAspectRatio() : -1;
  if (aspect >= 0 && aspect <= 2) return CQuillmarkNavController::CapableDisplayModeOfAspect(aspect);
  return CNewObjectDesigner::GetContentDisplayModes();
}

void CNewDataDesigner::StoreDisplayMode(decoder_tv_shape_t mode) {
  CNewObjectDesigner::StoreDisplayMode(mode);
  mFrameGrabber.SetDisplayMode(mode);
}

void CNewDataDesigner::ContentShown() {
  auto* asset = dynamic_cast<ODataFile*>(GetFirstAsset());
  if (asset) SetCurrentTime(asset->GetStartTime(), false);
}

CZuzDatabaseBase* CNewDataDesigner::GetContentDatabase() {
  ooObj* asset = GetFirstAsset();
  return asset ? asset->GetDatabase() : nullptr;
}

bool CNewDataDesigner::CanPickBackgroundVideo() { return mSubPicAsset.Get() && !mImageAsset.Get(); }

int32_t CNewDataDesigner::GetAspectRatio() {
  OMpegVideo* image = GetImageAsset();
  return image ? image->GetAspectRatio() : 0;
}

OColorPalette* CNewDataDesigner::GetColorPalette() {
  if (auto* held = dynamic_cast<OColorPalette*>(mColorPalette.Get())) return held;
  ooObj* asset = GetFirstAsset();
  return asset ? OColorPalette::GetDefaultPalette(asset->GetDatabase()) : nullptr;
}

void CNewDataDesigner::UpdateGrabberResolution() {
  ooObj* asset = mImageAsset.Get();
  if (!asset) asset = mSubPicAsset.Get();
  if (!asset) asset = mAudioAsset.Get();
  if (auto* file = dynamic_cast<ODataFile*>(asset)) mFrameGrabber.SetResolution(file->GetResolution());
}

bool CNewDataDesigner::SetImageAsset(OMpegVideo* asset) {
  if (asset == mImageAsset.Get()) return false;
  mImageAsset = asset;
  SetInterest(asset, kOMpegVideoClassId);
  // The time into the new picture, even when the current time stays; then
  // the picture's resolution, whatever rate that time had.
  UpdateGrabberTime();
  UpdateGrabberResolution();
  ValidateDisplayMode();
  BroadcastMessage(kMessageDataDesignerImageChanged, this);
  return true;
}

bool CNewDataDesigner::SetAudioAsset(OAudio* asset) {
  if (asset == mAudioAsset.Get()) return false;
  mAudioAsset = asset;
  SetInterest(asset, kOAudioClassId);
  if (!mImageAsset.Get()) UpdateGrabberResolution();
  BroadcastMessage(kMessageDataDesignerAudioChanged, this);
  return true;
}

bool CNewDataDesigner::SetSubPicAsset(OSubPic* asset) {
  if (asset == mSubPicAsset.Get()) return false;
  mSubPicAsset = asset;
  SetInterest(asset, kOSubPicClassId);
  if (!mImageAsset.Get()) UpdateGrabberResolution();
  Invalidate(0);
  BroadcastMessage(kMessageDataDesignerSubPicChanged, this);
  return true;
}

void CNewDataDesigner::SetCurrentTime(const CTimecode& time, bool force) {
  if (time == mCurrentTime) {
    if (force) UpdateStreamViews(false);
    return;
  }
  mCurrentTime = time;
  if (ooObj* asset = GetFirstAsset()) SetTime(asset, time);
  UpdateStreamViews(true);
  UpdateGrabberTime();
}

void CNewDataDesigner::UpdateGrabberTime() {
  OMpegVideo* image = GetImageAsset();
  const CTimecode zero(0, 0, 0, 0, mCurrentTime.GetFrameType());
  if (!image || !image->IsInstanceOf(kOVideoClassId))
    mFrameGrabber.SetVideoTime(zero);
  else
    mFrameGrabber.SetVideoTime(mCurrentTime - image->GetStartTime());
  Invalidate(1);
}

bool CNewDataDesigner::SetColorPalette(OColorPalette* palette) {
  if (palette == mColorPalette.Get()) return false;
  mColorPalette = palette;
  GivePaletteToGrabber();
  Invalidate(0);
  BroadcastMessage(kMessageDataDesignerPaletteChanged, this);
  return true;
}

void CNewDataDesigner::GivePaletteToGrabber() {
  if (OColorPalette* palette = GetColorPalette()) mFrameGrabber.SetColorPalette(PaletteColors(palette));
  UpdateColors();
}
