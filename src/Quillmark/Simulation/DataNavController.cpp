// The asset player controllers. See DataNavController.h.
#include "DataNavController.h"

#include "CMuxListGenerator.h"
#include "CMuxThread.h"
#include "OAudio.h"
#include "OData.h"
#include "OImage.h"
#include "OVideo.h"

#include "OColorPalette.h"
#include "OPlayReference.h"
#include "ooDataModelFaces.h"
#include "ooObj.h"

#include "MpegVideoData.h"
#include "SimThread.h"

// PlayAsset turns this flag on again after every preparation that succeeds.
CDataNavController::CDataNavController() { mTemporaryPreview = true; }

CDataNavController::~CDataNavController() = default;

int32_t CDataNavController::GetResolution() {
  auto* asset = dynamic_cast<ODataFile*>(GetPlayObject());
  // With no play object, or one that is not a data file, the answer is kResolutionNone.
  return asset ? asset->GetResolution() : kResolutionNone;
}

void CDataNavController::TakePlayObjectOf(ooObj* object, int32_t classId) {
  // Null or an object of another class is ignored and the present play object stays, so passing
  // null does not clear it. The base class is named outright, since a plain call could come back
  // through the override that led here.
  if (object && object->IsInstanceOf(classId)) CQuillmarkNavController::SetPlayObject(object);
}

// Null when there is no play object or it is of another class; callers must check for it.
ODataFile* CDataNavController::GetAssetOf(int32_t classId) {
  ooObj* object = GetPlayObject();
  return object && object->IsInstanceOf(classId) ? dynamic_cast<ODataFile*>(object) : nullptr;
}

void CDataNavController::PrepareAssetSettings(int32_t classId, int32_t encodeType, int32_t sizeType) {
  // The base settings go first, so the asset's own values win. Without a matching asset or a
  // player thread, the base settings are all that is applied.
  CQuillmarkNavController::PrepareSettings();
  ODataFile* asset = GetAssetOf(classId);
  CSimThread* player = GetThread();
  if (!asset || !player) return;
  player->SetResolution(asset->GetResolution());
  player->SetEncodeType(static_cast<video_encode_t>(encodeType));
  player->SetSizeType(static_cast<video_size_t>(sizeType));
}

void CDataNavController::PrepareDefaultPalette(int32_t classId) {
  ODataFile* asset = GetAssetOf(classId);
  // The palette comes from the project that holds the asset.
  if (asset && GetThread()) SendPaletteColors(OColorPalette::GetDefaultPalette(asset->GetDatabase()));
}

int32_t CDataNavController::BackgroundSizeType(int32_t classId) {
  ODataFile* asset = GetAssetOf(classId);
  // PAL gives 720x576. Any other resolution, and a missing asset, gives 720x480.
  return asset && asset->GetResolution() == kResolutionPAL ? kSize720x576 : kSize720x480;
}

// Fills mTrack from the asset, for players that take elementary streams; false when no track
// description could be made.
bool CDataNavController::DescribeAsset(ooObj* asset) {
  CMuxListGenerator generator;
  generator.SetObject(asset, 0);
  return generator.MakeTrackStruct(mTrack);
}

// Prepares the asset in the form the player supports, a VOB before elementary streams, then starts
// playback. Every failure after the asset check plays the warning VOB and returns false; without a
// matching asset nothing is played.
bool CDataNavController::PlayAsset(int32_t classId, bool wholeRange) {
  ODataFile* asset = GetAssetOf(classId);
  if (!asset) return false;
  CSimThread* player = GetThread();
  // The temporary VOB is prepared even without a player. Testing player last makes prepared false
  // in that case, which keeps the calls on player below from a null pointer.
  bool prepared = PrepareTemporaryVob(asset) && player;
  if (prepared && player->SupportStreamType(kStreamTypeVob)) {
    mPlaceHolder = asset->IsPlaceHolder();
    // A placeholder starts no preparation, so prepared turns false and it ends at the warning VOB
    // like a failure.
    CMuxThread* preparation = mPlaceHolder ? nullptr : StartPreparation(asset, 0);
    prepared = preparation != nullptr;
    if (prepared) {
      // The range is set before Execute runs, and covers the whole file.
      mStartLocation = 0;
      mEndLocation = kWholeFileEnd;
      prepared = preparation->Execute();
    }
  } else if (prepared && player->SupportStreamType(kStreamTypeElementary)) {
    prepared = DescribeAsset(asset);
  } else {
    prepared = false;
  }
  if (!prepared) {
    PlayWarningVob();
    return false;
  }
  // The preview's files are the player's to delete when it stops.
  mTemporaryPreview = true;
  // The VOB branch has already set this range, so the flag matters for elementary streams: video
  // is reset to the whole file, while the other assets keep the range they had.
  if (wholeRange) {
    mStartLocation = 0;
    mEndLocation = kWholeFileEnd;
  }
  DelayedPlay();
  return true;
}

// ---- video ------------------------------------------------------------------------------

int32_t CVideoNavController::GetCapableDisplayMode() {
  auto* video = dynamic_cast<OMpegVideo*>(GetAssetOf(kOVideoClassId));
  // -1 stands for no aspect ratio, when there is no video to ask.
  return CapableDisplayModeOfAspect(video ? video->GetAspectRatio() : -1);
}

void CVideoNavController::PrepareSettings() {
  auto* video = dynamic_cast<OMpegVideo*>(GetAssetOf(kOVideoClassId));
  // Without a video the zeros go unused, as PrepareAssetSettings looks for the same asset and
  // returns early.
  PrepareAssetSettings(kOVideoClassId, video ? video->GetEncodeType() : 0, video ? video->GetSize() : 0);
}

void CVideoNavController::PrepareColorPalette() { PrepareDefaultPalette(kOVideoClassId); }

bool CVideoNavController::Play() { return PlayAsset(kOVideoClassId, true); }

void CVideoNavController::SetPlayObject(ooObj* object) { TakePlayObjectOf(object, kOVideoClassId); }

CTimecode CVideoNavController::ConvertTime(const CTimecode& time) {
  auto* video = dynamic_cast<OVideo*>(GetAssetOf(kOVideoClassId));
  CTimecode aligned;
  // Moves the time back to a GOP boundary. Without a video, or when the alignment fails, the time
  // is returned unchanged.
  if (video && video->AlignToGop(time, kAlignGopBefore, aligned)) return aligned;
  return time;
}

// ---- still ------------------------------------------------------------------------------

int32_t CStillNavController::GetCapableDisplayMode() {
  auto* still = dynamic_cast<OMpegVideo*>(GetAssetOf(kOStillClassId));
  return CapableDisplayModeOfAspect(still ? still->GetAspectRatio() : -1);
}

void CStillNavController::PrepareSettings() {
  auto* still = dynamic_cast<OMpegVideo*>(GetAssetOf(kOStillClassId));
  PrepareAssetSettings(kOStillClassId, still ? still->GetEncodeType() : 0, still ? still->GetSize() : 0);
}

void CStillNavController::PrepareColorPalette() { PrepareDefaultPalette(kOStillClassId); }

// False leaves the start and end locations alone when the still is played as an elementary stream.
bool CStillNavController::Play() { return PlayAsset(kOStillClassId, false); }

void CStillNavController::SetPlayObject(ooObj* object) { TakePlayObjectOf(object, kOStillClassId); }

// ---- sub-picture ------------------------------------------------------------------------

void CSubPicNavController::PrepareSettings() {
  // Encoding is fixed to MPEG-2 and the frame size follows from the resolution, as nothing is read
  // from the sub-picture itself.
  PrepareAssetSettings(kOSubPicClassId, kEncodeMpeg2, BackgroundSizeType(kOSubPicClassId));
}

void CSubPicNavController::PrepareColorPalette() { PrepareDefaultPalette(kOSubPicClassId); }

bool CSubPicNavController::Play() { return PlayAsset(kOSubPicClassId, false); }

void CSubPicNavController::SetPlayObject(ooObj* object) { TakePlayObjectOf(object, kOSubPicClassId); }

// ---- audio ------------------------------------------------------------------------------

void CAudioNavController::PrepareSettings() {
  // The same choice as for sub-pictures: a PAL audio asset gets 720x576.
  PrepareAssetSettings(kOAudioClassId, kEncodeMpeg2, BackgroundSizeType(kOAudioClassId));
}

void CAudioNavController::PrepareColorPalette() { PrepareDefaultPalette(kOAudioClassId); }

bool CAudioNavController::Play() { return PlayAsset(kOAudioClassId, false); }

void CAudioNavController::SetPlayObject(ooObj* object) { TakePlayObjectOf(object, kOAudioClassId); }
