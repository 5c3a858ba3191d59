// Sub-pictures placed while a track is previewed: a new subtitle text at
// the current time, opened for typing; image files dropped onto the
// picture; stepping from one sub-picture play to the next. And the two
// program-wide default lengths of a new subtitle, kept in the profile.
#include "NewTrackDesigner.h"

#include "OData.h"
#include "OImage.h"
#include "OStillTrack.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "ooList.h"
#include "ooObj.h"

#include "QuillmarkProfile.h"

#include <utility>

CTimecode gNtscSubtitleDuration(0, 0, 2, 0, kFrameType30);
CTimecode gPalSubtitleDuration(0, 0, 2, 0, kFrameType25);

namespace tracksubtitles {

constexpr char16_t kSection[] = u"Preference";
constexpr char16_t kNtscKey[] = u"NTSC Subtitle Duration";
constexpr char16_t kPalKey[] = u"PAL Subtitle Duration";
constexpr char16_t kNtscDefault[] = u"00:00:02:00";
constexpr char16_t kPalDefault[] = u"00:00:02;00";
constexpr int32_t kSubtitleTextMode = 1;

// The profile's text of the key into the timecode at its frame type.
void ReadDuration(const char16_t* key, const char16_t* fallback, CTimecode& duration) {
  const MString text = CQuillmarkProfile::GetProfileStringW(kSection, key, fallback);
  // The setter answers whether a field changed, not whether the text was
  // read: the default first, then the profile's text over it.
  duration.SetTime(fallback);
  if (!text.IsEmpty()) duration.SetTime(text.c_str());
}

void StoreDuration(CTimecode& global, frame_type_t type, const char16_t* key, const CTimecode& duration) {
  global = duration;
  global.SetFrameType(type);
  MString text;
  global.GetTime(text);
  CQuillmarkProfile::WriteProfileStringW(kSection, key, text.c_str());
}

}  // namespace tracksubtitles

using namespace tracksubtitles;

// ---- the default durations -------------------------------------------------------------

void CNewTrackDesigner::LoadSubtitleDurations() {
  gNtscSubtitleDuration.SetFrameType(kFrameType30);
  gPalSubtitleDuration.SetFrameType(kFrameType25);
  ReadDuration(kNtscKey, kNtscDefault, gNtscSubtitleDuration);
  ReadDuration(kPalKey, kPalDefault, gPalSubtitleDuration);
  mNtscSubtitleDuration = gNtscSubtitleDuration.GetTotalFrame();
  mPalSubtitleDuration = gPalSubtitleDuration.GetTotalFrame();
}

void CNewTrackDesigner::StoreNtscSubtitleDuration(const CTimecode& duration) {
  StoreDuration(gNtscSubtitleDuration, kFrameType30, kNtscKey, duration);
}

void CNewTrackDesigner::StorePalSubtitleDuration(const CTimecode& duration) {
  StoreDuration(gPalSubtitleDuration, kFrameType25, kPalKey, duration);
}

void CNewTrackDesigner::GetSubtitleDurations(CTimecode& ntsc, CTimecode& pal) {
  ReadDuration(kNtscKey, kNtscDefault, ntsc);
  ReadDuration(kPalKey, kPalDefault, pal);
}

// ---- a new subtitle text ---------------------------------------------------------------

bool CNewTrackDesigner::MayPlaceSubtitleText() {
  OSubPic* shown = GetSubPicAsset();
  if (!shown) return true;
  OSubPicPlay* play = GetSubPicPlay();
  return !shown->HasDisplayStop() && play && play->GetStartTimeToVideo() != GetCurrentTime();
}

bool CNewTrackDesigner::CanAddSubtitleText() {
  OTrack* track = GetTrack();
  if (!track || track->IsInstanceOf(kOStillShowTrackClassId)) return false;
  return MayPlaceSubtitleText();
}

void CNewTrackDesigner::AddSubtitleText() {
  OTrack* track = GetTrack();
  if (!track) return;
  if (!GetSubPicStream()) track->CreateSubPicStream();
  OSubPicStream* stream = GetSubPicStream();
  if (!stream || !MayPlaceSubtitleText()) return;
  CZuzDatabaseBase* database = track->GetDatabase();
  ODataGroup* folder = ODataGroup::GetSubtitlesFolder(database);
  // Made at the shown video's standard: its screen follows the resolution
  // it is made with.
  OMpegVideo* video = GetImageAsset();
  OSubPic* subPic = folder ? OSubPic::Create(video ? video->GetResolution() : kResolutionNTSC) : nullptr;
  if (!subPic) return;
  if (video) subPic->SetDropType(video->GetDropType());
  subPic->SetImageType(kOSubPicImageTypeText);
  subPic->SetName(u"Subtitle Text", true, false);
  folder->AddData(subPic);
  subPic->SetFilePath(subPic->GetTextImagePath(), false);
  subPic->SetForcedStart(false);

  const bool pal = subPic->GetResolution() == kResolutionPAL;
  CTimecode stopAt = pal ? gPalSubtitleDuration : gNtscSubtitleDuration;
  stopAt.SetFrameType(pal ? kFrameType25 : kFrameType30);
  // The display stop (one second long) through the asset's own edit, which
  // keeps the asset's length in step with it.
  subPic->SetDisplayStopTime(stopAt);

  bool placed = false;
  if (LoadTextIntoEditor(subPic) && SaveTextFromEditor(subPic)) {
    if (auto* data = dynamic_cast<ODataStream*>(static_cast<ooObj*>(stream)))
      placed = data->InsertPlay(subPic, GetCurrentTime(), true, true) != nullptr;
    subPic->SetRender(true);
  }
  // A subtitle whose text could not be taken over is no use to anyone:
  // it leaves the folder rather than stay there unplaced.
  if (!placed && !subPic->HasDependentOfClass(kOPlayReferenceClassId)) {
    if (ooOrderedList* list = folder->GetDataList()) list->Remove(subPic, true);
  }
  SetSubPicColorMode(kSubtitleTextMode);
  SetHalfSize(false);
  StartTextEditing();
}

// ---- dropped files ---------------------------------------------------------------------

bool CNewTrackDesigner::CanDropFiles() {
  return GetMode() == kDesignerModeDesign && GetTrack() && !GetSubPicAsset();
}

void CNewTrackDesigner::DropFiles(const std::vector<MString>& paths) {
  OTrack* track = GetTrack();
  if (!track) return;
  for (const MString& path : paths) {
    if (GetSubPicAsset()) break;
    OMpegVideo* shown = GetImageAsset();
    if (path.IsEmpty() || !shown) continue;
    if (!GetSubPicStream()) track->CreateSubPicStream();
    auto* stream = dynamic_cast<ODataStream*>(static_cast<ooObj*>(GetSubPicStream()));
    if (!stream) continue;
    TZuzSwizzler<ooObj> made;
    const DroppedSubPictureMaker& make = *SimulationServices().makeDroppedSubPicture;
    if (!make || !make(path, shown->GetResolution(), made) || !made) continue;
    if (ODataGroup* root = ODataGroup::GetRoot(track->GetDatabase())) root->AddData(made.Get());
    stream->InsertPlay(made.Get(), GetCurrentTime(), true, true);
  }
}

// ---- stepping through sub-pictures -----------------------------------------------------

bool CNewTrackDesigner::CanStepSubPicture() { return GetSubPicStream() != nullptr; }

void CNewTrackDesigner::PreviousSubPicture() {
  auto* stream = dynamic_cast<ODataStream*>(static_cast<ooObj*>(GetSubPicStream()));
  if (OPlayReference* play = stream ? stream->GetPlayBefore(GetCurrentTime()) : nullptr)
    SetCurrentTime(play->GetStartTimeToVideo(), true);
}

void CNewTrackDesigner::NextSubPicture() {
  auto* stream = dynamic_cast<ODataStream*>(static_cast<ooObj*>(GetSubPicStream()));
  if (OPlayReference* play = stream ? stream->GetPlayAfter(GetCurrentTime()) : nullptr)
    SetCurrentTime(play->GetStartTimeToVideo(), true);
}
