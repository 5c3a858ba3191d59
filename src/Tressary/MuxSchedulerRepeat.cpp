// The scheduler's repetition of sub-picture units: each repeated unit
// becomes one unit per repetition (the copies without their display stop,
// the last with its display stop moved, written through the sub-picture
// unit class into the job's own folder), and the highlight starting with
// a repeated unit of stream 1 one navigation entry per repetition.
#include <algorithm>
#include <memory>
#include <vector>

#include "ElementStream.h"
#include "MessageAction.h"
#include "MuxScheduler.h"
#include "NavStream.h"
#include "SubPictureUnit.h"
#include "SubpictStream.h"
#include "Timecode.h"
#include "UStringUtils.h"

// Returns 53 on failure at any step, but puts out a message just for a unit that can't be read.
int MuxScheduler::RemoveDisplayStop(const char16_t* unit, const char16_t* output) {
  auto spu = std::make_unique<CSubPictureUnit>();
  if (!unit || spu->ReadFrom(unit) != 0) {
    messageText.Format(u"(Can't read SPU file <%s> to remove a Display stop DCSQ)", unit ? unit : u"");
    CMessageAction::Error(nullptr, messageText.c_str());
    return 53;
  }
  if (spu->RemoveDisplayStopDcsq() != 0 || !output || spu->WriteTo(output) != 0) return 53;
  return 0;
}

int MuxScheduler::ModifyDisplayStopTime(const char16_t* unit, const char16_t* output, int32_t frames) {
  auto spu = std::make_unique<CSubPictureUnit>();
  if (!unit || spu->ReadFrom(unit) != 0) {
    messageText.Format(u"(Can't read SPU file <%s> to modify time of a Display stop DCSQ)",
                       unit ? unit : u"");
    CMessageAction::Error(nullptr, messageText.c_str());
    return 53;
  }
  if (frames < 0 || pictureRate <= 0) return 53;
  // Converts frames to 90 kHz ticks. A rate of 30 is taken as 29.97 frames a second, 3003 ticks
  // each, so 10 frames give 30030; at 25 they give 10 * 90000 / 25 = 36000.
  const double ticks = pictureRate == 30 ? frames * 3003.0 : frames * 90000.0 / pictureRate;
  if (spu->ModifyTimeOfDisplayStopDcsq(static_cast<unsigned long>(ticks)) != 0 || !output ||
      spu->WriteTo(output) != 0)
    return 53;
  return 0;
}

namespace {

// The timecode of frame count frames (counted from 1).
MString TimecodeOf(int32_t frames, int frameType) {
  CTimecode timecode;
  timecode.SetTotalFrame(frames, static_cast<frame_type_t>(frameType));
  MString text;
  timecode.GetTime(text);
  return text;
}

// The side file "name" in the job's folder, or beside the unit when the
// job has no folder of its own.
MString SideFile(const char16_t* folder, const MString& name) {
  if (!folder || !folder[0]) return name;
  MString path;
  path.Format(u"%s/%s", folder, BaseName(name).c_str());
  return path;
}

}  // namespace

int MuxScheduler::ReviseRepeatSubpict() {
  for (int n = 1; n <= subpictureSlots && n <= kSubpictureNumbers; ++n) {
    const SegmentList* list = subpictureSegments[n].get();
    if (!list) continue;
    if (list->empty()) {
      CMessageAction::Error(nullptr, u"ReviseRepeatSubpict()");
      return 4;
    }
    auto* stream = dynamic_cast<SubpictStream*>(list->front().get());
    if (!stream) continue;
    int32_t count = stream->GetUnitCount();
    for (int32_t b = 0; b < count; ++b) {
      if (stream->GetUnitRepeat(b) <= 0) continue;
      int code = 0;
      // The highlight goes first because it is found by the start of this unit, which
      // RepeatSubpictEntry takes out of the list.
      if (n == 1 && RepeatHighlightEntry(stream, b, code) < 0) return code;
      const int r = RepeatSubpictEntry(stream, n, b, code);
      if (r < 0) return code;
      if (r > 1) {
        // One unit has become r, so the count grows by r - 1 and the loop steps over the copies.
        // With count 4, b 1 and r 3, count becomes 6 and b 3, and the loop goes on at 4, where the
        // old unit 2 is expected.
        count += r - 1;
        b += r - 1;
      }
    }
  }
  return 0;
}

// Returns 0 when there is nothing to repeat, 1 when the time holds fewer than two repetitions and
// the unit stays as it is, r when r units have replaced it, or -1 with the reason in code.
int MuxScheduler::RepeatSubpictEntry(ElementStream* segment, int number, int32_t index, int& code) {
  auto* stream = dynamic_cast<SubpictStream*>(segment);
  if (!stream) return 0;
  const int32_t u = stream->GetUnitRepeat(index);
  if (u <= 0) return 0;
  const MString unit(stream->GetUnitFile(index) ? stream->GetUnitFile(index) : u"");
  const int32_t w = stream->GetUnitStart(index);
  int32_t e = std::min(stream->GetUnitEnd(index), GetVideoEnd());
  // Equal start and end mean that the unit has no end of its own. Its time then runs to the next
  // cell, or to the video's end without a job, and no further than the next unit's start.
  const bool explicitEnd = w != e;
  if (!explicitEnd) {
    e = job ? job->GetNextCellStart(w) : GetVideoEnd();
    if (index + 1 < stream->GetUnitCount()) e = std::min(e, stream->GetUnitStart(index + 1));
  }
  // Whole intervals alone count, and the last copy takes the rest. From 100 to 360 with an
  // interval of 100, r is 2: one copy at 100 for 100 frames and the last at 200 for 160.
  const int32_t r = (e - w) / u;
  if (r <= 1) return 1;
  if (!job) {
    code = 53;
    return -1;
  }
  const MString alias(stream->GetAliasName() ? stream->GetAliasName() : u"");
  // File, times and alias are read above because index no longer means this unit once it is
  // removed.
  int result = stream->RemoveUnit(index);
  if (result == 0) result = stream->GrowUnitList(r);
  if (result != 0) {
    code = result;
    return -1;
  }
  // The copies go into the job's own folder, never beside the unit.
  const char16_t* folder = job->GetRepeatFolder();
  MString repeated = unit;
  if (explicitEnd) {
    MString name;
    // Stream number and index in the name keep apart units that repeat the same file.
    name.Format(u"%s.%d.%d.rep", unit.c_str(), number, index);
    repeated = SideFile(folder, name);
    result = RemoveDisplayStop(unit.c_str(), repeated.c_str());
    if (result != 0) {
      code = result;
      return -1;
    }
    job->AddTempFile(repeated.c_str());
  }
  const MString start = TimecodeOf(1, frameType);
  const MString length = TimecodeOf(u, frameType);
  for (int32_t k = 0; k + 1 < r; ++k) {
    // w counts frames from 0 and timecodes count from 1, hence the added 1.
    const MString at = TimecodeOf(w + 1 + k * u, frameType);
    if (job->AddStream(3, number, at.c_str(), start.c_str(), length.c_str(), repeated.c_str(),
                       alias.c_str()) != 0) {
      code = 53;
      return -1;
    }
  }
  const int32_t last = w + (r - 1) * u;
  const int32_t lastLength = e - last;
  MString lastFile = unit;
  // An end equal to the start again stands for no end, as in the explicitEnd test.
  MString lastEnd = start;
  if (explicitEnd) {
    MString name;
    name.Format(u"%s.%d.%d.%d.end", unit.c_str(), number, index, lastLength - 1);
    lastFile = SideFile(folder, name);
    result = ModifyDisplayStopTime(unit.c_str(), lastFile.c_str(), lastLength - 1);
    if (result != 0) {
      code = result;
      return -1;
    }
    job->AddTempFile(lastFile.c_str());
    lastEnd = TimecodeOf(lastLength, frameType);
  }
  const MString at = TimecodeOf(last + 1, frameType);
  if (job->AddStream(3, number, at.c_str(), start.c_str(), lastEnd.c_str(), lastFile.c_str(),
                     alias.c_str()) != 0) {
    code = 53;
    return -1;
  }
  return r;
}

// Returns the same kinds of result as RepeatSubpictEntry, for the navigation entry that starts
// with the unit. 0 also covers a missing entry and one whose highlight status is 0 or -1.
int MuxScheduler::RepeatHighlightEntry(ElementStream* segment, int32_t index, int& code) {
  auto* stream = dynamic_cast<SubpictStream*>(segment);
  if (!stream || !highlightEntries) return 0;
  const int32_t e = stream->GetUnitRepeat(index);
  if (e <= 0) return 0;
  auto* entry = dynamic_cast<NavStream*>(FindSegment(4, 1, stream->GetUnitStart(index)));
  if (!entry) return 0;
  int error = 0;
  const int status = entry->PeekHliStatus(error);
  if (status == 0 || status == -1) return 0;
  const MString pci(entry->GetPciFile() ? entry->GetPciFile() : u"");
  const MString dsi(entry->GetDsiFile() ? entry->GetDsiFile() : u"");
  const int number = entry->GetStreamNumber();
  const int32_t s = entry->GetMuxStart();
  const bool noEnd = entry->GetMuxEnd() == s;
  const int32_t t = noEnd ? GetVideoEnd() : entry->GetMuxEnd();
  const int32_t h = (t - s) / e;
  if (h <= 1) return 1;
  if (!job) {
    code = 54;
    return -1;
  }
  // The entry is destroyed on the next line, so currentHighlight must let go of it first, and its
  // number, times and files had to be read above.
  if (currentHighlight == entry) currentHighlight = nullptr;
  TakeOut(*highlightEntries, entry).reset();
  // The entry the job has just added: the one starting at the frame that
  // was not in the list before.
  const auto added = [&](int32_t start, const std::vector<ElementStream*>& before) -> NavStream* {
    for (const auto& item : *highlightEntries) {
      if (item->GetMuxStart() != start) continue;
      if (std::find(before.begin(), before.end(), item.get()) == before.end())
        return dynamic_cast<NavStream*>(item.get());
    }
    return nullptr;
  };
  const auto addCopy = [&](int32_t start, int32_t end) -> NavStream* {
    // Another entry may already start at the same frame, so the list is noted before the job adds
    // to it and added() can tell the newcomer apart.
    std::vector<ElementStream*> before;
    for (const auto& item : *highlightEntries) before.push_back(item.get());
    const MString from = TimecodeOf(start + 1, frameType);
    const MString to = TimecodeOf(end + 1, frameType);
    if (job->AddNavStream(number, from.c_str(), to.c_str(), pci.c_str(), dsi.c_str()) != 0) return nullptr;
    return added(start, before);
  };
  // With s 0, t 250 and e 100, h is 2: this loop adds 0 to 100, and the last entry, added below,
  // runs from 100 to 250 and so takes the remainder.
  for (int32_t k = 0; k + 1 < h; ++k) {
    NavStream* copy = addCopy(s + k * e, s + (k + 1) * e);
    if (!copy) {
      code = 54;
      return -1;
    }
    copy->SetHliOverrides(s + k * e, s + (k + 1) * e, s + (k + 1) * e);
    // The first copy gets forced button mode 1, those between get 2 and the last gets 3; with h 2
    // there is none in between.
    if (k == 0)
      copy->SetForcedButtonMode1();
    else
      copy->SetForcedButtonMode2();
  }
  const int32_t lastStart = s + (h - 1) * e;
  // An entry that had no end passes its start as the end, which keeps the last copy open as well.
  NavStream* last = addCopy(lastStart, noEnd ? lastStart : t);
  if (!last) {
    code = 54;
    return -1;
  }
  last->SetHliOverrides(lastStart, -1, -1);
  last->SetForcedButtonMode3();
  return h;
}
