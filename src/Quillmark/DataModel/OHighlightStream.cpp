// The highlight stream of a track (or of a story or angle play): new
// highlights fitted to the sub-pictures under them with the button groups
// of the track's aspect ratio, the check of those sub-pictures, the
// alignment of the highlights with the forced-start sub-pictures, and
// what an added or pasted highlight tells its scene.
#include "ODcsStream.h"
#include "OHighlightPlay.h"
#include "OImage.h"
#include "OScene.h"
#include "OSubPic.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideoPlay.h"
#include "dmListReads.h"

#include "ooList.h"
#include "ooObjectCache.h"

#include "MessageAction.h"

#include <vector>

namespace {

// The button groups of a new highlight by the track's aspect ratio: the
// count and the display mode of each group (1 wide, 2 letterbox, 4
// pan-scan, 0 normal).
struct ButtonLayout {
  uint16_t total;
  uint8_t modes[kOHighlightButtonGroups];
};

constexpr ButtonLayout kNormalLayout = {1, {0}};
constexpr ButtonLayout kWideLayout = {2, {1, 2}};
constexpr ButtonLayout kPanScanOnlyLayout = {2, {1, 4}};
constexpr ButtonLayout kPanScanLayout = {3, {1, 4, 2}};

// The layout the track asks for; null for an aspect ratio outside 0 to 2
// (the play keeps its groups).
const ButtonLayout* LayoutFor(OTrack* track) {
  switch (track->GetAspectRatio()) {
    case 0:
      return &kNormalLayout;
    case 1:
      return &kWideLayout;
    case 2:
      return track->GetDisplayMode() == 1 ? &kPanScanOnlyLayout : &kPanScanLayout;
    default:
      return nullptr;
  }
}

void ApplyLayout(OHighlightPlay* play, OTrack* track) {
  const ButtonLayout* layout = track ? LayoutFor(track) : nullptr;
  if (!layout) return;
  play->SetTotal(layout->total, false);
  for (int32_t group = 0; group < layout->total; ++group)
    play->SetButtonMode(group, layout->modes[group], false);
}

// The plays of a stream in list (time) order, held while the caller moves
// them: a moved play may change its place in the list.
std::vector<TZuzSwizzler<OPlayReference>> PlaysOf(ODataStream* stream) {
  std::vector<TZuzSwizzler<OPlayReference>> plays;
  for (int32_t i = 0, count = stream->GetCount(); i < count; ++i)
    if (auto* play = dynamic_cast<OPlayReference*>(stream->GetObjectAt(i))) plays.emplace_back(play);
  return plays;
}

}  // namespace

// ---- the sub-pictures under a highlight -------------------------------------------------------------

bool OSubPicStream::CheckHighlightSubPics(ooList* streams, const CTimecode& time, CDuration& span,
                                          bool& hasStop) {
  auto* track = streams ? dynamic_cast<OTrack*>(streams->FindParentOfClass(kOTrackClassId)) : nullptr;
  OScene* scene = track ? track->GetSceneAt(time) : nullptr;
  if (!scene) {
    CMessageAction::Error(streams, u"There is no scene.");
    return false;
  }
  span = scene->GetDuration();
  hasStop = false;
  bool passed = true;
  for (int32_t i = 0, count = streams->GetCount(); passed && i < count; ++i) {
    auto* stream = dynamic_cast<OSubPicStream*>(streams->GetObjectAt(i));
    if (!stream) continue;
    OPlayReference* play = stream->GetPlayAt(stream->ToVideoTime(time));
    auto* subPic = play ? dynamic_cast<OSubPic*>(play->GetData()) : nullptr;
    // The play's stretch on the track's time line (a story's or angle's
    // plays are placed in its data).
    CDuration stretch = play ? play->GetVideoDurationRecord() : CDuration();
    if (play) stretch.SetStartTime(stream->ToTrackTime(play->GetStartTimeToVideo()));
    if (!subPic || stretch.GetStartTime() < scene->GetSceneTime()) {
      CMessageAction::Error(streams, u"There is no valid subpicture.");
      passed = false;
      continue;
    }
    MString text;
    if (!subPic->IsForcedStart()) {
      text.Format(u"Menu requires Subpicture ( %s ) with forced display start.", dmNameOf(subPic).c_str());
      CMessageAction::Error(nullptr, text.c_str());
      passed = false;
    }
    ODcsStream* commands = subPic->GetDataStream();
    if (commands && commands->HasEffectCommands()) {
      text.Format(u"Fade, scroll and wipe effects does not allow for highlight ( %s ).",
                  dmNameOf(subPic).c_str());
      CMessageAction::Error(nullptr, text.c_str());
      passed = false;
    }
    hasStop = subPic->HasDisplayStop();
    CDuration common;
    if (!span.GetOverlapDuration(stretch, common)) {
      CMessageAction::Error(streams, u"There is no valid subpicture.");
      passed = false;
    } else {
      span = common;
    }
  }
  return passed;
}

// ---- the highlight stream ------------------------------------------------------------------------------

OPlayReference* OHighlightStream::CreateHighlightAt(const CTimecode& time) {
  // Held here: the checks hold other objects for this thread.
  TZuzSwizzler<OHighlightPlay> play(OHighlightPlay::Create());
  if (!play) return nullptr;
  play->SetStartTimeToVideo(ToVideoTime(time), true);
  if (!AddPlay(play.Get(), true, true)) {
    play->DeleteContents();
    return nullptr;
  }
  ApplyLayout(play.Get(), GetTrack());
  return static_cast<OPlayReference*>(ooObjectHolder::Hold(play.Get()));
}

OSubPicStream* OHighlightStream::GetAlignmentSubPicStream() {
  TZuzSwizzler<OVideoPlay> video(GetVideoPlay());
  if (auto* alternative = dynamic_cast<OAlternativeVideoPlay*>(video.Get()))
    return dynamic_cast<OSubPicStream*>(alternative->GetSubPicStream(1));
  OTrack* track = GetTrack();
  return track ? track->GetSubPicStream(1) : nullptr;
}

void OHighlightStream::AlignHighlights() {
  TZuzSwizzler<OSubPicStream> subPics(GetAlignmentSubPicStream());
  if (!subPics) return;
  if (subPics->GetPlayCount() < GetPlayCount()) {
    CMessageAction::Warning(
        this,
        u"Failed to align highlight, the number of highlights is greater than the number of subpictures.");
    return;
  }
  const std::vector<TZuzSwizzler<OPlayReference>> highlights = PlaysOf(this);
  const std::vector<TZuzSwizzler<OPlayReference>> shown = PlaysOf(subPics.Get());
  auto next = highlights.begin();
  for (const TZuzSwizzler<OPlayReference>& play : shown) {
    if (next == highlights.end()) break;
    auto* subPic = dynamic_cast<OSubPic*>(play->GetData());
    if (!subPic || !subPic->IsForcedStart()) continue;
    (*next)->SetStartTimeToVideo(play->GetStartTimeToVideo(), false);
    (*next)->SetDurationRecord(play->GetDurationRecord(), false);
    ++next;
  }
}

bool OHighlightStream::CheckPlay(OPlayReference* play) {
  if (!OTrackDataStream::CheckPlay(play)) return false;
  auto* highlight = dynamic_cast<OHighlightPlay*>(play);
  if (!highlight || !play->IsInstanceOf(kOHighlightPlayClassId)) return false;
  const CTimecode time = ToTrackTime(play->GetStartTimeToVideo());
  OTrack* track = GetTrack();
  TZuzSwizzler<OVideoPlay> video(GetVideoPlay());
  ooList* streams = video ? video->GetSubPicStreamList() : track ? track->GetSubPicStreamList() : nullptr;
  CDuration span;
  bool hasStop = false;
  if (!OSubPicStream::CheckHighlightSubPics(streams, time, span, hasStop)) return false;

  ooObj* picture = video ? video->GetData() : track ? track->GetMainData() : nullptr;
  highlight->SetResolution(span.GetResolution());
  highlight->SetStartTimeToVideo(ToVideoTime(span.GetStartTime()), false);
  highlight->SetDuration(span.GetDuration(), false);
  highlight->SetHasStop(hasStop);
  if (auto* image = dynamic_cast<OImage*>(picture))
    highlight->SetScreenSize(image->GetWidth(), image->GetHeight());
  return true;
}

void OHighlightStream::PlayAdded(OPlayReference* play) {
  OTrackDataStream::PlayAdded(play);
  auto* highlight = dynamic_cast<OHighlightPlay*>(play);
  if (auto* scene = highlight ? dynamic_cast<OSceneAbstract*>(highlight->GetScene()) : nullptr)
    scene->LinkCellsToHighlightPlay(highlight);
}

void OHighlightStream::HighlightPasted(OPlayReference* play) {
  if (play) PlayAdded(play);
}

bool OHighlightStream::CheckValidity(message_action_t target) {
  bool valid = OTrackDataStream::CheckValidity(target);
  for (const TZuzSwizzler<OPlayReference>& play : PlaysOf(this)) valid = play->Validate(target) && valid;
  return valid;
}

bool OHighlightStream::CanShow(CPropertyEntry* entry, uint32_t id) {
  return id != kOStreamNumberId && OTrackDataStream::CanShow(entry, id);
}
