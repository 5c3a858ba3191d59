// The stream rows' rules: see TimeLineEdits.h.
#include "TimeLineEdits.h"

#include "OScene.h"
#include "OStillTrack.h"

#include "ODataStream.h"
#include "OPlayReference.h"
#include "ooDataModelFaces.h"
#include "ooObj.h"
#include "ooObjectSelect.h"

#include <algorithm>

namespace timeline {

namespace {

// A play's class and a data stream's.
constexpr int32_t kTimelinePlayClassId = 130;
constexpr int32_t kTimelineStreamClassId = 150;
// A scene on a drop-frame track.
constexpr int32_t kTimelineSceneDropFrame = 1;

SViewRect WholeRow(const CTimeLineGeometry& geometry, int32_t rowWidth) {
  return {0, 0, rowWidth, geometry.GetItemHeight()};
}

// A negative row width switches the whole-row rule off, and a play on a still-menu track then gets
// the rectangle of its times like any other.
bool CoversRow(OPlayReference* play, int32_t rowWidth) { return rowWidth >= 0 && IsOnStillMenuTrack(play); }

// The left and top edges belong to the rectangle, the right and bottom ones do not, so a point on
// the edge shared by two adjoining plays hits only the later one.
bool Holds(const SViewRect& r, SViewPoint p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

// The plays are gathered before the caller acts on any, so selecting or moving them does not
// disturb the walk along the stream.
std::vector<OPlayReference*> PlaysOf(ODataStream* stream) {
  std::vector<OPlayReference*> plays;
  if (!stream) return plays;
  for (OPlayReference* play = stream->GetFirstPlay(); play; play = stream->GetPlayAfterPlay(play))
    plays.push_back(play);
  return plays;
}

bool IsOnStillMenuTrack(OPlayReference* play) {
  return play && play->FindParentOfClass(kOStillMenuTrackClassId) != nullptr;
}

SViewRect PlayRect(const CTimeLineGeometry& geometry, OPlayReference* play, int32_t rowWidth) {
  if (!play) return {};
  if (CoversRow(play, rowWidth)) return WholeRow(geometry, rowWidth);
  const CTimecode start = play->GetStartTimeToVideo();
  return geometry.GetTimeRect(start, start + play->GetDuration(), play->GetDropType(), play->GetDropOrigin());
}

SViewRect PlayDataRect(const CTimeLineGeometry& geometry, OPlayReference* play, int32_t rowWidth) {
  if (!play) return {};
  if (CoversRow(play, rowWidth)) return WholeRow(geometry, rowWidth);
  ODataFace* data = play->GetDataFace();
  if (!data) return PlayRect(geometry, play, rowWidth);
  // Going back from the play's place on the track by its start within the data gives the track
  // time of the data's first frame: a play at 10 s that starts 3 s into its data has data reaching
  // back to 7 s.
  const CTimecode start = play->GetStartTimeToVideo() - play->GetStartTime();
  return geometry.GetTimeRect(start, start + data->GetDuration(), play->GetDropType(), play->GetDropOrigin());
}

std::vector<OPlayReference*> PlaysToDraw(CTimeLineGeometry& geometry, ODataStream* stream, int32_t rowWidth) {
  std::vector<OPlayReference*> drawn;
  for (OPlayReference* play : PlaysOf(stream)) {
    const CTimecode start = play->GetStartTimeToVideo();
    // This changes the caller's geometry. It has to come before the visible end and the origin are
    // read, so that both are compared with the play in the play's own frame type.
    geometry.SetOriginFrameType(start.GetFrameType());
    const CTimecode visibleEnd = geometry.GetVisibleEndTime(rowWidth);
    // Stopping here relies on the stream handing out its plays in order of start time. A play that
    // starts exactly at the visible end, or ends exactly at the origin, is still drawn.
    if (start > visibleEnd) break;
    if (play->GetEndTimeToVideo() >= geometry.GetOrigin()) drawn.push_back(play);
  }
  return drawn;
}

// The first play that holds the point wins. On a still-menu track with a row width of zero or
// more, the first play's rectangle is the whole row, so later plays are not reached.
OPlayReference* FindPlayAt(const CTimeLineGeometry& geometry, ODataStream* stream, SViewPoint point,
                           int32_t rowWidth) {
  for (OPlayReference* play : PlaysOf(stream))
    if (Holds(PlayRect(geometry, play, rowWidth), point)) return play;
  return nullptr;
}

std::vector<OPlayReference*> SelectedPlays(ODataStream* stream) {
  std::vector<OPlayReference*> selected;
  for (OPlayReference* play : PlaysOf(stream))
    if (play->IsSelected()) selected.push_back(play);
  return selected;
}

// Gaps count as part of the range: selected plays at 2 to 5 s and 8 to 9 s give 2 to 9 s. With
// nothing selected, start and end keep the caller's values.
bool GetSelectedTimeRange(ODataStream* stream, CTimecode& start, CTimecode& end) {
  bool any = false;
  for (OPlayReference* play : SelectedPlays(stream)) {
    const CTimecode first = play->GetStartTimeToVideo();
    const CTimecode last = play->GetEndTimeToVideo();
    if (!any || first < start) start = first;
    if (!any || last > end) end = last;
    any = true;
  }
  return any;
}

// The old selection is dropped even when no play matches. Touching the range at either end is
// enough to be selected, and t1 is expected not to lie after t2.
void SelectPlaysInRange(ODataStream* stream, const CTimecode& t1, const CTimecode& t2) {
  ooObj::DeselectAll();
  for (OPlayReference* play : PlaysOf(stream))
    if (play->GetStartTimeToVideo() <= t2 && play->GetEndTimeToVideo() >= t1) play->ExtendSelection();
}

bool MovePlays(const CTimeLineGeometry& geometry, const std::vector<OPlayReference*>& plays, int32_t dx) {
  if (plays.empty() || dx == 0) return false;
  const int32_t frames = geometry.PixelsToFrames(dx, geometry.GetOrigin().GetFrameRate());
  if (frames == 0) return false;
  // The offset is built in the first play's frame type, so the plays moved together are expected
  // to share it.
  const frame_type_t type = plays.front()->GetStartTimeToVideo().GetFrameType();
  const CTimecode zero(0, 0, 0, 0, type);
  const CTimecode offset = zero + frames;
  for (OPlayReference* play : plays) {
    const CTimecode start = play->GetStartTimeToVideo();
    // Direction comes from the sign of dx, and frames serves as the distance either way. A move to
    // the left stops at zero for each play by itself: with an offset of 15 frames, starts at 10
    // and 40 become 0 and 25.
    CTimecode moved = zero;
    if (dx > 0)
      moved = start + offset;
    else if (start > offset)
      moved = start - offset;
    play->SetStartTimeToVideo(moved, true);
  }
  return true;
}

// A selected play on another row answers null, so a trim asked of this stream cannot change a play
// that belongs to a different one.
OPlayReference* SingleSelectedPlayOf(ODataStream* stream) {
  ooObjectSelect* selection = ooObjectSelect::Get();
  if (!stream || !selection || selection->GetCount() != 1) return nullptr;
  ooObj* object = selection->GetObjectAt(0);
  if (!object || !object->IsInstanceOf(kTimelinePlayClassId)) return nullptr;
  if (object->FindParentOfClass(kTimelineStreamClassId) != stream) return nullptr;
  return dynamic_cast<OPlayReference*>(object);
}

bool TrimSelectedStart(ODataStream* stream, const CTimecode& t) {
  OPlayReference* play = SingleSelectedPlayOf(stream);
  if (!play) return false;
  const CTimecode end = play->GetEndTime();
  // The base is the track time of the data's first frame, and it stays fixed so that the remaining
  // frames keep their place. With track start 10 s and data start 2 s it is 8 s; trimming to 12 s
  // gives data start 4 s and track start 12 s. The start is read back after being set, so the
  // track position follows the value the play took, and the end saved beforehand is put back last.
  const CTimecode base = play->GetStartTimeToVideo() - play->GetStartTime();
  play->SetStartTime(t - base, true);
  play->SetStartTimeToVideo(play->GetStartTime() + base, true);
  play->SetEndTime(end, true);
  return true;
}

bool TrimSelectedEnd(ODataStream* stream, const CTimecode& t) {
  OPlayReference* play = SingleSelectedPlayOf(stream);
  if (!play) return false;
  // Only the end within the data changes. With track start 10 s and data start 2 s, trimming to 15
  // s puts the end at 7 s.
  play->SetEndTime(play->GetStartTime() + (t - play->GetStartTimeToVideo()), true);
  return true;
}

int32_t SceneLineX(const CTimeLineGeometry& geometry, OScene* scene) {
  const drop_nondrop_t drop = scene->GetDropType() == kTimelineSceneDropFrame ? kDropFrame : kNonDrop;
  return geometry.TimeToX(scene->GetSceneTime(), drop, scene->GetDataStartTime());
}

// The scenes may come in any order, since the latest one whose line lies at or left of x is kept.
// Left of every line the answer is null.
OScene* FindSceneAtX(const CTimeLineGeometry& geometry, const std::vector<OScene*>& scenes, int32_t x) {
  OScene* found = nullptr;
  for (OScene* scene : scenes) {
    if (!scene || SceneLineX(geometry, scene) > x) continue;
    if (!found || scene->GetSceneTime() > found->GetSceneTime()) found = scene;
  }
  return found;
}

bool MoveScene(const CTimeLineGeometry& geometry, OScene* scene, int32_t dx) {
  if (!scene || dx == 0) return false;
  const CTimecode time = scene->GetSceneTime();
  const int32_t frames = geometry.PixelsToFrames(dx, time.GetFrameRate());
  if (frames == 0) return false;
  // A drag too short to make one frame has already returned false; otherwise the answer is the
  // scene's own, so a refused time reaches the caller.
  return scene->SetSceneTime(dx > 0 ? time + frames : time - frames, 0, true);
}

// Unlike MoveScene, a drag that makes no whole frame still answers true, with moved equal to
// start. Only dx = 0 leaves moved untouched.
bool CursorTimeAfterDrag(const CTimeLineGeometry& geometry, const CTimecode& start, int32_t dx,
                         CTimecode& moved) {
  if (dx == 0) return false;
  const int32_t frames = geometry.PixelsToFrames(dx, start.GetFrameRate());
  moved = dx > 0 ? start + frames : start - frames;
  return true;
}

}  // namespace timeline
