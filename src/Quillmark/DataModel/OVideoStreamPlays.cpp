// What video streams do with their plays: only video assets, sizes from
// the plays, the closed-caption question, every play validated; the main
// video stream's one play at the asset's own start, the spans it gives
// the track's other streams, and the whole stream taken over by another.
#include "OVideoStream.h"

#include "OTrack.h"
#include "OVideo.h"
#include "OVideoPlay.h"

#include "ooDataModelFaces.h"
#include "ooObjectCache.h"

#include "MessageAction.h"
#include "ZuzPersist.h"

#include <vector>

namespace {

constexpr const char16_t* kSecondPlayText = u"Two video plays in one stream is not allowed.";

}  // namespace

// ---- video stream -------------------------------------------------------------------------------

OVideoPlay* OVideoStream::GetFirstVideoPlay() {
  auto* play = dynamic_cast<OVideoPlay*>(GetFirstPlay());
  return play ? static_cast<OVideoPlay*>(ooObjectHolder::Hold(play)) : nullptr;
}

bool OVideoStream::HasLine21(bool fieldOne, bool fromFile) {
  for (int32_t i = 0, count = GetCount(); i < count; ++i) {
    auto* play = dynamic_cast<OVideoPlay*>(GetObjectAt(i));
    OVideo* video = play ? play->GetVideo() : nullptr;
    if (!video) continue;
    const bool on = fromFile ? video->GetStreamLine21Switch(fieldOne ? 1 : 2)
                             : (fieldOne ? video->GetLine21Switch1() : video->GetLine21Switch2()) != 0;
    if (on) return true;
  }
  return false;
}

bool OVideoStream::AcceptsData(int32_t classId, int32_t, CTimecode&) { return classId == kOVideoClassId; }

int32_t OVideoStream::GetDataSize() {
  int32_t size = 0;
  for (int32_t i = 0, count = GetCount(); i < count; ++i)
    if (auto* play = dynamic_cast<OPlayReference*>(GetObjectAt(i))) size += play->GetPlaySize();
  return size;
}

// Every play is validated (each stores its own Valid), whatever the
// others answer.
bool OVideoStream::CheckValidity(message_action_t target) {
  bool valid = true;
  for (int32_t i = 0, count = GetCount(); i < count; ++i)
    if (auto* play = dynamic_cast<ooObj*>(GetObjectAt(i))) valid = play->Validate(target) && valid;
  return valid;
}

bool OVideoStream::CheckTree(message_action_t target) { return OImageStream::CheckTree(target); }
bool OVideoStream::CheckChildren(message_action_t target) { return OImageStream::CheckChildren(target); }
bool OVideoStream::CheckSelf(message_action_t) { return true; }

// ---- main video stream ----------------------------------------------------------------------------

ooObj* OMainVideoStream::CreateChild(int32_t classId) {
  if (GetCount() > 0) {
    CMessageAction::Error(nullptr, kSecondPlayText);
    return nullptr;
  }
  return OVideoStream::CreateChild(classId);
}

// Whatever time was asked for, the play starts where the asset's own
// timecode starts.
bool OMainVideoStream::CheckData(ooObj* data, CTimecode& time) {
  if (!OVideoStream::CheckData(data, time)) return false;
  if (ODataFace* face = ooFaceOf<ODataFace>(data, kODataFileClassId)) time = face->GetStartTime();
  return true;
}

OPlayReference* OMainVideoStream::CreatePlay(ooObj*) {
  return dynamic_cast<OPlayReference*>(ooObj::CreateHeld(kOMainVideoPlayClassId));
}

// A second play is refused before the track-stream check can report on
// it: the refusal stays silent.
bool OMainVideoStream::CheckPlay(OPlayReference* play) {
  return GetCount() == 0 && OVideoStream::CheckPlay(play);
}

void OMainVideoStream::PlayAdded(OPlayReference* play) {
  OVideoStream::PlayAdded(play);
  if (OTrack* track = GetTrack()) track->RefreshScenes();
}

bool OMainVideoStream::GetValidDuration(CDuration& duration) {
  OPlayReference* first = GetFirstPlay();
  ODataFace* data = first ? first->GetDataFace() : nullptr;
  if (!data || !data->GetDurationRecord()) return false;
  duration = *data->GetDurationRecord();
  return true;
}

bool OMainVideoStream::GetTrackDuration(CDuration& duration) {
  OPlayReference* first = GetFirstPlay();
  if (!first) return false;
  duration = first->GetDurationRecord();
  duration.SetStartTime(first->GetStartTimeToVideo());
  return true;
}

bool OMainVideoStream::CheckValidity(message_action_t target) { return OVideoStream::CheckValidity(target); }
bool OMainVideoStream::CheckTree(message_action_t target) { return OVideoStream::CheckTree(target); }
bool OMainVideoStream::CheckChildren(message_action_t target) { return OVideoStream::CheckChildren(target); }
bool OMainVideoStream::CheckSelf(message_action_t target) { return OVideoStream::CheckSelf(target); }

// A list owns its elements, so the plays move: they leave the source
// (which stays empty) and enter this stream, whose old plays go to the
// trash. The stored members are copied while both lists are empty.
void OMainVideoStream::AssignFrom(OMainVideoStream* source) {
  if (!source || source == this) return;
  TZuzSwizzler<ooObj> heldSource(source);
  while (GetCount() > 0) {
    ooObj* old = GetObjectAt(0);
    if (!old || !Remove(old, true)) break;
  }
  std::vector<TZuzSwizzler<ooObj>> plays;
  while (source->GetCount() > 0) {
    ooObj* play = source->GetObjectAt(0);
    if (!play) break;
    plays.emplace_back(play);
    if (!source->Remove(play, false)) break;
  }
  CopyAttributes(source);
  for (auto& play : plays) Add(play.Get(), true);
}
