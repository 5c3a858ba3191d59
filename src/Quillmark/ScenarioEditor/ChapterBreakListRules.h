// What the chapter-break list and its editor do to a video asset, without
// a window: the text of a break's line, where a dropped or removed break
// goes (the video that owns the list, whose answer is passed on, so a
// break a scene still uses is seen to stay), the video a chapter-break row
// belongs to, a break added from a typed time code read at the video's own
// frame type, and the selected breaks removed from the last to the first.
#pragma once

#include <cstdint>
#include <vector>

#include "MString.h"

class CPropertyObject;
class OVideo;
class OVideoBreak;
class ooObj;

// The break's time (0xF0C015D7) as time-code text; "Error" for any other
// object or property.
MString ChapterBreakText(CPropertyObject* object, uint32_t propertyId);
// 0 for the time property, -1 for any other.
int32_t ChapterBreakSubItemIndex(uint32_t propertyId);
// When the parent is a list (class 58) and the child a break (class 96),
// the break is added to (removed from) the video (class 95) that owns the
// list; the answer is the video's. False, and nothing changed, otherwise.
bool AddChapterBreakToList(ooObj* parent, ooObj* child);
bool RemoveChapterBreakFromList(ooObj* parent, ooObj* child);
// The object when it is a video, else its nearest video ancestor; null
// when there is none.
OVideo* FindChapterBreakVideo(CPropertyObject* object);
// The answer parsed as a time code kept at the frame type of the video's
// start time, and a break added there; null when the video refuses it.
OVideoBreak* AddChapterBreakFromText(OVideo* video, const MString& answer);
// The breaks (in list order) removed from the last to the first, each
// with notification; the count the video removed.
int32_t RemoveChapterBreaks(OVideo* video, const std::vector<OVideoBreak*>& breaks);
