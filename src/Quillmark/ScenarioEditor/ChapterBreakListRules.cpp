// The chapter-break list's rules (see ChapterBreakListRules.h).
#include "ChapterBreakListRules.h"

#include "OTimecode.h"
#include "OVideo.h"
#include "OVideoBreak.h"
#include "Timecode.h"
#include "ooList.h"

namespace {
// The video owning the list when the parent is a list and the child a break.
OVideo* OwningVideo(ooObj* parent, ooObj* child, OVideoBreak*& mark) {
  mark = nullptr;
  // Both null tests come first, since the class tests call through the pointers.
  if (!parent || !child || !parent->IsInstanceOf(kooListClassId) || !child->IsInstanceOf(kOVideoBreakClassId))
    return nullptr;
  mark = dynamic_cast<OVideoBreak*>(child);
  // The mark can be set while the result is null, when no video is found above the list, so
  // callers test the video before using the mark.
  return mark ? dynamic_cast<OVideo*>(parent->FindParentOfClass(kOVideoClassId)) : nullptr;
}
}  // namespace

MString ChapterBreakText(CPropertyObject* object, uint32_t propertyId) {
  auto* mark = dynamic_cast<OVideoBreak*>(object);
  if (!mark || propertyId != kOTimecodeTimeId) return MString(u"Error");
  MString text;
  mark->GetTimecode().GetTime(text);
  return text;
}

int32_t ChapterBreakSubItemIndex(uint32_t propertyId) { return propertyId == kOTimecodeTimeId ? 0 : -1; }

bool AddChapterBreakToList(ooObj* parent, ooObj* child) {
  OVideoBreak* mark = nullptr;
  OVideo* video = OwningVideo(parent, child, mark);
  return video && video->AddChapterBreak(mark) != nullptr;
}

bool RemoveChapterBreakFromList(ooObj* parent, ooObj* child) {
  OVideoBreak* mark = nullptr;
  OVideo* video = OwningVideo(parent, child, mark);
  return video && video->RemoveChapterBreak(mark, true) != nullptr;
}

OVideo* FindChapterBreakVideo(CPropertyObject* object) {
  if (!object) return nullptr;
  if (auto* video = dynamic_cast<OVideo*>(object)) return video;
  // Reached only when the object itself is no video; the search then goes to its parents.
  return dynamic_cast<OVideo*>(object->GetParentObject(kOVideoClassId));
}

OVideoBreak* AddChapterBreakFromText(OVideo* video, const MString& answer) {
  if (!video) return nullptr;
  CTimecodeParser parser;
  // Set before Parse, so the text is read at the video's frame type.
  parser.SetFrameType(video->GetStartTime().GetFrameType());
  parser.Parse(answer, true);
  CTimecode time = parser.GetTime();
  return video->AddChapterBreakAt(time);
}

int32_t RemoveChapterBreaks(OVideo* video, const std::vector<OVideoBreak*>& breaks) {
  if (!video) return 0;
  int32_t removed = 0;
  // Going backwards leaves earlier breaks in place: of the breaks at positions 1 and 3, removing 3
  // first does not move 1. Null entries and refused removals are not counted, so three breaks with
  // one refused give 2.
  for (auto it = breaks.rbegin(); it != breaks.rend(); ++it)
    if (*it && video->RemoveChapterBreak(*it, true)) ++removed;
  return removed;
}
