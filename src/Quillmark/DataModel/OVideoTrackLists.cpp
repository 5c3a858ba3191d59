// A video track's story and angle streams (numbered 1..n, at most eight
// of each, the scenes' links dropped before the rest move down), its
// Divx settings and its size estimates.
#include "OVideoTrack.h"

#include "OScene.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoScene.h"
#include "OVideoStream.h"
#include "dmListReads.h"
#include "dmSetters.h"
#include "internal/dmStreamRules.h"

#include "OPlayReference.h"
#include "ooList.h"
#include "ooObjectCache.h"

#include "Timecode.h"
#include "ZuzPersist.h"

namespace {

// Adds and removes a video track's stories and angles, derives its Divx interval and sums its
// size. Stories and angles take the same path: a check, then the list, then an added or removed
// hook, and last a Notify carrying the stream's pointer. Each of those hooks calls
// SetMultiplexed(false), and GetDataSize asks IsMultiplexed whether the track's own size can stand
// for the whole. Turning Divx on works out an interval from the main video's first play and sends
// it through the same check as one set directly.
constexpr int32_t kMostAlternativeStreams = 8;
constexpr int32_t kStoryAddedMessage = 0x20C04786;
constexpr int32_t kStoryRemovedMessage = 0x20C04787;
constexpr int32_t kAngleAddedMessage = 0x20C04788;
constexpr int32_t kAngleRemovedMessage = 0x20C04789;
constexpr uint32_t kLeastDivxInterval = 2;

}  // namespace

// ---- stories --------------------------------------------------------------------------------------------

OStory* OVideoTrack::CreateStory() {
  OStory* story = OStory::Create();
  return story && AddStory(story) ? story : nullptr;
}

bool OVideoTrack::AddStory(OStory* story) {
  if (!story || !CanAddStory(story)) return false;
  // The number comes from the count before the story joins the list: with three stories present
  // the new one becomes 4. Setting it after Add would leave a gap.
  story->SetStreamNumber(int16_t(GetStoryCount() + 1));
  GetStoryList()->Add(story, true);
  OnStoryAdded(story);
  Notify(kStoryAddedMessage, 0, reinterpret_cast<intptr_t>(story));
  return true;
}

bool OVideoTrack::CanAddStory(OStory*) { return GetStoryCount() < kMostAlternativeStreams; }
void OVideoTrack::OnStoryAdded(OStory*) { SetMultiplexed(false); }

bool OVideoTrack::RemoveStory(OStory* story) {
  if (!story || !CanRemoveStory(story)) return false;
  // The story is still needed once it is off the list: OnStoryRemoved reads its number and Notify
  // passes its pointer, so the holder spans both.
  TZuzSwizzler<OStory> held(story);
  if (!GetStoryList()->Remove(story, true)) return false;
  OnStoryRemoved(story);
  Notify(kStoryRemovedMessage, 0, reinterpret_cast<intptr_t>(story));
  return true;
}

bool OVideoTrack::CanRemoveStory(OStory*) { return true; }

void OVideoTrack::OnStoryRemoved(OStory* story) {
  // Scenes find their story scenes by this number, which after the renumbering below would belong
  // to the next story.
  const int32_t number = story->GetStreamNumber();
  for (int32_t n = 1, count = GetSceneCount(); n <= count; ++n)
    if (OScene* scene = GetScene(n)) scene->RemoveStorySceneOfStream(number);
  // The story has already left the list, so the count covers only those remaining: removing story
  // 2 of 4 passes 2 and 3, and the former 3 and 4 become 2 and 3.
  dmCloseNumberGap(number, GetStoryCount(), [this](int32_t n) { return GetStory(n); });
  SetMultiplexed(false);
}

void OVideoTrack::OnStoryPlayRemoved(OStory* story, OPlayReference* play) {
  for (int32_t n = 1, count = GetSceneCount(); n <= count; ++n) {
    OScene* scene = GetScene(n);
    OStoryScene* storyScene = scene ? scene->GetStoryScene(story->GetStreamNumber()) : nullptr;
    // The number finds the scene's entry for this story, but it goes only if it shows the removed
    // play; entries for the story's other plays stay.
    if (storyScene && storyScene->GetVideoPlay() == play) scene->RemoveStoryScene(storyScene);
  }
  SetMultiplexed(false);
}

// ---- angles -----------------------------------------------------------------------------------------------

OAngle* OVideoTrack::CreateAngle() {
  OAngle* angle = OAngle::Create();
  return angle && AddAngle(angle) ? angle : nullptr;
}

OAngle* OVideoTrack::CreateAngleForData(ooObj* data) {
  OAngle* angle = data ? CreateAngle() : nullptr;
  if (!angle) return nullptr;
  // The angle joins the track before the data is dropped on it, so a refused drop has to go
  // through RemoveAngle, and observers are then told of both the adding and the removal.
  if (angle->DropData(int32_t(data->GetClassID()), data->GetObjectID(), GetStartTime())) return angle;
  RemoveAngle(angle);
  return nullptr;
}

bool OVideoTrack::AddAngle(OAngle* angle) {
  if (!angle || !CanAddAngle(angle)) return false;
  angle->SetStreamNumber(int16_t(GetAngleCount() + 1));
  GetAngleList()->Add(angle, true);
  OnAngleAdded(angle);
  Notify(kAngleAddedMessage, 0, reinterpret_cast<intptr_t>(angle));
  return true;
}

bool OVideoTrack::CanAddAngle(OAngle*) { return GetAngleCount() < kMostAlternativeStreams; }
void OVideoTrack::OnAngleAdded(OAngle*) { SetMultiplexed(false); }

bool OVideoTrack::RemoveAngle(OAngle* angle) {
  if (!angle || !CanRemoveAngle(angle)) return false;
  TZuzSwizzler<OAngle> held(angle);
  if (!GetAngleList()->Remove(angle, true)) return false;
  OnAngleRemoved(angle);
  Notify(kAngleRemovedMessage, 0, reinterpret_cast<intptr_t>(angle));
  return true;
}

bool OVideoTrack::CanRemoveAngle(OAngle*) { return true; }

void OVideoTrack::OnAngleRemoved(OAngle* angle) {
  // This must be read, and the scenes cleared by it, before the remaining angles are renumbered,
  // just as for stories.
  const int32_t number = angle->GetStreamNumber();
  for (int32_t n = 1, count = GetSceneCount(); n <= count; ++n)
    if (OScene* scene = GetScene(n)) scene->RemoveAngleSceneOfStream(number);
  dmCloseNumberGap(number, GetAngleCount(), [this](int32_t n) { return GetAngle(n); });
  SetMultiplexed(false);
}

// Unlike the story case, the scenes match on the play itself, so the angle's number is not needed.
void OVideoTrack::OnAnglePlayRemoved(OAngle*, OPlayReference* play) {
  for (int32_t n = 1, count = GetSceneCount(); n <= count; ++n)
    if (OScene* scene = GetScene(n)) scene->RemoveAngleSceneOfPlay(play);
  SetMultiplexed(false);
}

// ---- Divx ---------------------------------------------------------------------------------------------------

bool OVideoTrack::SetDivx(uint8_t divx) {
  return dmSetNumber(this, mDivx, divx, kOVideoTrackDivxId, [this] { UpdateDivxInterval(); });
}

void OVideoTrack::UpdateDivxInterval() {
  // While Divx is off the stored interval stays as it was.
  if (mDivx) SetDivxInterval(ComputeDivxInterval());
}

bool OVideoTrack::SetDivxInterval(uint32_t interval) {
  // Reduced to the stored 16 bits before the check, so that a value whose
  // low bits fall below the least interval is refused too.
  const auto value = int32_t(ValidateDivxInterval(interval & 0xFFFFu));
  return dmSetNumber(this, mDivxInterval, value, kOVideoTrackDivxIntervalId);
}

uint32_t OVideoTrack::ValidateDivxInterval(uint32_t interval) {
  // A value below 2 is replaced by the current interval, not raised to 2: with 5 stored, a 1
  // leaves 5.
  return interval >= kLeastDivxInterval ? interval : uint32_t(mDivxInterval);
}

// Allows one interval step per 15 minutes of the main video's first play for NTSC data, or per 18
// minutes otherwise, rounded to the nearest whole number. 90 minutes gives 6 for NTSC and 5 for
// the rest; 10 minutes of NTSC gives 1, which ValidateDivxInterval then turns down.
uint32_t OVideoTrack::ComputeDivxInterval() {
  OVideoStream* stream = GetMainVideoStream();
  OPlayReference* first = stream ? stream->GetFirstPlay() : nullptr;
  if (!first) return kLeastDivxInterval;
  const double minutes = first->GetDuration().GetTotalMinute();
  auto* data = dynamic_cast<OData*>(first->GetData());
  const double factor = data && data->GetResolution() == kResolutionNTSC ? 1.0 : 1.2;
  return uint32_t(minutes / (15.0 * factor) + 0.5);
}

// ---- sizes -----------------------------------------------------------------------------------------------------

int32_t OVideoTrack::GetDataSize() {
  const int32_t own = OTrack::GetDataSize();
  // A multiplexed track with a size of its own is taken as complete; adding the streams would
  // count them twice. Otherwise the main video and each angle are added, but not the stories.
  if (IsMultiplexed() && own > 0) return own;
  int32_t size = own;
  if (OMainVideoStream* main = GetMainVideoStream()) size += main->GetDataSize();
  ooOrderedList* angles = GetAngleList();
  for (int32_t i = 0, count = dmCount(angles); i < count; ++i)
    if (auto* angle = dmAt<OAngle>(angles, i)) size += angle->GetDataSize();
  return size;
}

// Widened to 64 bits before multiplying, since a size of 4,000,000 already makes 4,000,000,000
// bytes, too many for an int32_t.
uint64_t OVideoTrack::GetDataBytes() { return uint64_t(GetDataSize()) * 1000u; }

// Twice the data without angles, three times with at least one: 4,000,000,000 bytes need
// 8,000,000,000 or 12,000,000,000.
uint64_t OVideoTrack::GetRequiredDiskSpace() { return GetDataBytes() * (GetAngleCount() > 0 ? 3u : 2u); }
