// The rules of the track editor's stream rows, without their windows:
// where a play sits on a row (its bar and its whole data; a play of a
// still-menu track covers the row), which plays a row draws, hit tests,
// the selection of plays (one, a range, the common time range of those
// selected), moving the selected plays by a drag (stopping at
// 00:00:00:00), trimming the one selected play's start or end, and the
// scene lines of a track row (which scene a press takes, moving it by a
// drag). Changes go through the data model's checking setters; the
// caller commits.
#pragma once

#include "Duration.h"
#include "TimeLineGeometry.h"
#include "Timecode.h"
#include "ViewGeometry.h"

#include <cstdint>
#include <vector>

class ODataStream;
class OPlayReference;
class OScene;

namespace timeline {

// The plays of the stream in its order (ascending start); empty for none.
std::vector<OPlayReference*> PlaysOf(ODataStream* stream);

// The play lies in a still-menu track (class 186).
bool IsOnStillMenuTrack(OPlayReference* play);
// The play's bar: from Start Time To Video over its duration, in the
// play's drop type counted from its drop origin. A play of a still-menu
// track covers the whole row (the width, the item band) when a width is
// given (not negative).
SViewRect PlayRect(const CTimeLineGeometry& geometry, OPlayReference* play, int32_t rowWidth = -1);
// Where the play's whole data would lie: its first frame at Start Time To
// Video less the play's Start Time. The bar without data; the row on a
// still-menu track as above.
SViewRect PlayDataRect(const CTimeLineGeometry& geometry, OPlayReference* play, int32_t rowWidth = -1);

// The plays a row of that width draws, in order: plays ending before the
// origin are skipped, and the first play starting after the visible end
// stops the walk. The origin takes each play's frame type as it goes.
std::vector<OPlayReference*> PlaysToDraw(CTimeLineGeometry& geometry, ODataStream* stream, int32_t rowWidth);
// The first play in order whose rectangle holds the point; null for none.
OPlayReference* FindPlayAt(const CTimeLineGeometry& geometry, ODataStream* stream, SViewPoint point,
                           int32_t rowWidth = -1);

// The earliest start and the latest end (last frame) on the time line of
// the stream's selected plays; false when none is selected.
bool GetSelectedTimeRange(ODataStream* stream, CTimecode& start, CTimecode& end);
// The application-wide selection becomes the stream's plays that start no
// later than t2 and end no earlier than t1.
void SelectPlaysInRange(ODataStream* stream, const CTimecode& t1, const CTimecode& t2);
// The stream's selected plays, in order.
std::vector<OPlayReference*> SelectedPlays(ODataStream* stream);

// Moves the plays by the frames a drag of dx pixels spans at the rate of
// the origin's frame type: later for dx > 0, earlier for dx < 0, where a
// play that would start before 00:00:00:00 starts there. True when any
// frame was moved.
bool MovePlays(const CTimeLineGeometry& geometry, const std::vector<OPlayReference*>& plays, int32_t dx);
// The play to trim: the only selected object, when it is a play of this
// stream; null otherwise.
OPlayReference* SingleSelectedPlayOf(ODataStream* stream);
// The selected play's first frame on the time line moves to t, its last
// frame staying; nothing unless exactly one play of the stream is
// selected. True when it was trimmed.
bool TrimSelectedStart(ODataStream* stream, const CTimecode& t);
// The selected play's end moves to t, its start staying.
bool TrimSelectedEnd(ODataStream* stream, const CTimecode& t);

// The x of a scene's line: its Scene Time, in the track's drop type
// counted from the track's data start.
int32_t SceneLineX(const CTimeLineGeometry& geometry, OScene* scene);
// Among the scenes whose line lies at or left of x, the one of the latest
// Scene Time (the first among equals); null for none.
OScene* FindSceneAtX(const CTimeLineGeometry& geometry, const std::vector<OScene*>& scenes, int32_t x);
// Moves the scene's time by the frames dx pixels span at its own rate,
// later for dx > 0; true when the scene took a new time.
bool MoveScene(const CTimeLineGeometry& geometry, OScene* scene, int32_t dx);

// Where the time cursor lands after a drag of dx pixels from its start:
// the start moved by the whole frames dx spans at the start's own rate
// (24, 25 or 30 a second), later for dx > 0, earlier for dx < 0 (stopping
// at 00:00:00:00). False (and `moved` untouched) for dx = 0.
bool CursorTimeAfterDrag(const CTimeLineGeometry& geometry, const CTimecode& start, int32_t dx,
                         CTimecode& moved);

}  // namespace timeline
