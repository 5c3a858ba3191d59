// Video assets: the chapter breaks of a place holder (the times at which
// the video still to be encoded must start a GOP, one always at the start)
// and the encode-list block a place holder writes for the encoders.
#include "OVideo.h"

#include "dmKeyedList.h"
#include "dmListReads.h"
#include "dmReach.h"

#include "OScene.h"
#include "OTrack.h"

#include "ooIterator.h"
#include "ooKey.h"
#include "ooList.h"
#include "ooObjectCache.h"

#include "MessageAction.h"
#include "ScopeLocks.h"

#include <memory>
#include <vector>

namespace {

// Element class 96, ordered by the break's time.
constexpr dmListShape kChapterBreakShape{kOVideoBreakClassId, kListDoubleKey, kOTimecodeTimeId};

MString ChapterTimeText(const CTimecode& time) {
  MString text;
  time.GetTime(text);
  return text;
}

// The encode-list lines chosen by a code: the line at the code, or none
// when the code is outside the table.
template <size_t N>
void AddCodedLine(std::vector<MString>& lines, const char16_t* const (&table)[N], int32_t code) {
  if (code >= 0 && size_t(code) < N) lines.emplace_back(table[code]);
}

constexpr const char16_t* kEncodeSizeLines[] = {u"size = 720x480\n", u"size = 704x480\n", u"size = 352x480\n",
                                                u"size = 352x240\n", u"size = 720x576\n", u"size = 704x576\n",
                                                u"size = 352x576\n", u"size = 352x288\n"};
constexpr const char16_t* kEncodeAspectLines[] = {u"aspect_ratio = 4:3\n", u"aspect_ratio = 16:9\n",
                                                  u"aspect_ratio = 4:3_PAN_SCAN\n"};
// GOP structures 1 to 5; 0 and anything else have no structure.
constexpr const char16_t* kEncodeGopLines[] = {
    u"gop_structure = N/A\n",        u"gop_structure = IBP.....\n",    u"gop_structure = IBBP.....\n",
    u"gop_structure = IBBBP.....\n", u"gop_structure = IBBBBP.....\n", u"gop_structure = IBBBBBP.....\n"};

}  // namespace

// ---- the list ---------------------------------------------------------------------

void OVideo::PrepareChapterBreakList() { dmPrepareKeyedList(this, mChapterBreaks, kChapterBreakShape); }

ooOrderedList* OVideo::GetChapterBreakList() {
  return dmReachKeyedList(this, mChapterBreaks, kChapterBreakShape);
}

ooIterator* OVideo::NewChapterBreakIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetChapterBreakList(), key, forward, start);
}

OVideoBreak* OVideo::FindBreakAt(const CTimecode& time) {
  return dynamic_cast<OVideoBreak*>(
      dmFindKeyed(GetChapterBreakList(), kOTimecodeTimeId, double(time), false, kdmKeyEqual, true));
}

OVideoBreak* OVideo::GetFirstChapterBreak() {
  if (!IsPlaceHolder()) return nullptr;
  CTimecode start = GetStartTime();
  if (OVideoBreak* found = FindBreakAt(start)) return found;
  return AddChapterBreakAt(start);
}

bool OVideo::IsFirstBreak(OVideoBreak* mark) { return mark && mark == GetFirstChapterBreak(); }

// ---- adding and removing ---------------------------------------------------------

OVideoBreak* OVideo::AddChapterBreakAt(CTimecode& time) {
  // The thread's held object comes back when the new break is refused, so
  // that nothing keeps the refused break.
  TZuzSwizzler<ooObj> before(ooObjectHolder::GetHeld());
  TZuzSwizzler<OVideoBreak> made(OVideoBreak::Create());
  if (!made) return nullptr;
  if (GetDropType() == kDropFrame) time.Drop2Nondrop(GetStartTime());
  made->SetTimecode(time);
  if (OVideoBreak* added = AddChapterBreak(made.Get())) return added;
  if (before) ooObjectHolder::Hold(before.Get());
  return nullptr;
}

bool OVideo::CanAddChapterBreak(OVideoBreak* mark) {
  if (!mark || !IsPlaceHolder()) return false;
  const CTimecode time = mark->GetTimecode();
  return !(time < GetStartTime()) && !FindBreakAt(time);
}

OVideoBreak* OVideo::AddChapterBreak(OVideoBreak* mark) {
  if (!CanAddChapterBreak(mark)) return nullptr;
  ooOrderedList* list = GetChapterBreakList();
  if (!list) return nullptr;
  list->Add(mark, true);
  Notify(kOVideoBreakAddedMessage, 0, 0);
  return mark;
}

bool OVideo::CanRemoveChapterBreak(OVideoBreak* mark, bool report) {
  if (!mark) return false;
  const CTimecode time = mark->GetTimecode();
  const bool free = VisitVideoPlays([&](OPlayReference*, ODataStream*, OTrack* track) {
    OScene* scene = track ? track->GetSceneAt(time) : nullptr;
    return !scene || scene->GetStoredSceneTime() != time;
  });
  if (!free && report) {
    MString text;
    text.Format(u"Can't remove this chapter. \"%s\" is used by scene.", ChapterTimeText(time).c_str());
    CMessageAction::Error(nullptr, text.c_str());
  }
  return free;
}

OVideoBreak* OVideo::RemoveChapterBreak(OVideoBreak* mark, bool report) {
  if (!CanRemoveChapterBreak(mark, report)) return nullptr;
  ooOrderedList* list = GetChapterBreakList();
  // Held for the caller: the list lets go of it and the trash keeps it.
  ooObjectHolder::Hold(mark);
  if (!list || !list->Remove(mark, true)) return nullptr;
  Notify(kOVideoBreakRemovedMessage, 0, 0);
  return mark;
}

// ---- keeping a break at the start --------------------------------------------------

void OVideo::PlaceFirstChapterBreak() {
  std::unique_ptr<ooIterator> walk(NewChapterBreakIterator(nullptr, true, -1));
  auto* first = dynamic_cast<OVideoBreak*>(ooIterator::SafeCurrent(walk.get()));
  if (first) {
    first->SetTimecode(GetStartTime());
    return;
  }
  CTimecode start = GetStartTime();
  AddChapterBreakAt(start);
}

void OVideo::EnsureChapterBreakAtStart() {
  if (!FindBreakAt(GetStartTime())) PlaceFirstChapterBreak();
}

void OVideo::RemoveChapterBreaksBeforeStart() {
  // Collected first: each removal changes the list under the walk.
  std::vector<TZuzSwizzler<ooObj>> early;
  ooDoubleKey key(kOTimecodeTimeId, double(GetStartTime()));
  key.SetRelation(kdmKeyBelow);
  std::unique_ptr<ooIterator> walk(NewChapterBreakIterator(&key, true, -1));
  for (ooObj* mark = ooIterator::SafeCurrent(walk.get()); mark; mark = ooIterator::SafeNext(walk.get()))
    early.emplace_back(mark);
  for (const TZuzSwizzler<ooObj>& mark : early)
    RemoveChapterBreak(dynamic_cast<OVideoBreak*>(mark.Get()), true);
}

void OVideo::AnchorChapterBreaks() {
  EnsureChapterBreakAtStart();
  RemoveChapterBreaksBeforeStart();
}

// ---- the encode-list block ---------------------------------------------------------

// Runs on the encode-list export's worker: stored members only, read under
// the global lock; the break list is walked when it is there and never
// made here.
void OVideo::WriteScript(std::vector<MString>& lines) {
  StGlobalLock lock;
  if (!IsPlaceHolder()) return;
  const bool mpeg2 = GetEncodeType() == 0;
  WriteScriptHead(lines, u"#======================= Video =======================#\n",
                  mpeg2 ? u"MPEG2_VIDEO" : u"MPEG1_VIDEO");
  const auto add = [&lines](const char16_t* format, const auto&... args) {
    MString line;
    line.Format(format, args...);
    lines.push_back(line);
  };
  if (mpeg2)
    lines.emplace_back(GetPictureStructure() == 0 ? u"picture_structure = FRAME\n"
                                                  : u"picture_structure = FIELD\n");
  AddCodedLine(lines, kEncodeSizeLines, GetSize());
  AddCodedLine(lines, kEncodeAspectLines, GetAspectRatio());
  if (mpeg2) lines.emplace_back(mBitrateType == 0 ? u"birate_type = CBR\n" : u"birate_type = VBR\n");
  if (mBitrateType == 0) {
    add(u"birate = %d\n", GetBitRate());
  } else {
    add(u"maximum_birate = %d\n", GetBitRate());
    add(u"average_birate = %d\n", GetAverageBitrate());
    add(u"minimum_birate = %d\n", GetMinimumBitrate());
  }
  add(u"gop_size = %dframes\n", GetGopSize());
  const int32_t structure = GetGopStructure();
  lines.emplace_back(kEncodeGopLines[structure >= 1 && structure <= 5 ? structure : 0]);
  lines.emplace_back(u"closed_gop = On\n");
  lines.emplace_back(u"use_vtr_timecode = Yes\n");

  auto* breaks = dynamic_cast<ooOrderedList*>(dmLoadOwned(mChapterBreaks));
  std::unique_ptr<ooIterator> walk(dmIterate(breaks, nullptr, true, -1));
  const CTimecode start = GetStartTime();
  const bool drop = GetDropType() == kDropFrame;
  for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object;
       object = ooIterator::SafeNext(walk.get())) {
    auto* mark = dynamic_cast<OVideoBreak*>(object);
    if (!mark) continue;
    CTimecode time = mark->GetTimecode();
    if (drop) time.Nondrop2Drop(start);
    add(u"gop_start_time = %s", ChapterTimeText(time));
    add(u"    #%s\n", mark->GetComment());
  }
}
