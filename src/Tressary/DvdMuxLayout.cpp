// The job's cell and VOBU layout: one VOB with the cells of the cell list,
// one interleaved unit per cell, and the VOBUs of every cell (cut at GOP
// starts for motion video, into fixed units for stills); and the layout
// checks: the duration of a motion-video VOBU and the length of a VOB that
// precedes a seamless connection.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "CellNode.h"
#include "DvdMux.h"
#include "MessageAction.h"
#include "MpegVideoInfo.h"
#include "MuxEntry.h"
#include "MuxList.h"
#include "MuxReporter.h"
#include "MuxScheduler.h"
#include "Timecode.h"
#include "VideoStream.h"
#include "VobTree.h"
#include "VobuNode.h"

namespace {

// A number with a fixed count of decimals, in the C locale.
MString Fixed(double value, int decimals) {
  char digits[64];
  const auto r = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  return MString::FromUtf8(std::string(digits, r.ptr));
}

}  // namespace

void DvdMux::WarnExitCanceled(const char16_t* key) {
  messageText.Format(u"    Exiting is canceled because \"%s\" is %d in the file Quillmark.ini.", key, 0);
  CMessageAction::Warning(nullptr, messageText.c_str());
}

// Answers 0 when the duration is in range or the exitVobuSizeError setting is 0, 46 when that
// setting makes the breach fatal, and kMessageFileError when the message file cannot take the
// error. Only the last VOBU of a cell may reach kCellLastVobuMaxTicks, because SplitVobusByGop
// leaves it the remainder.
int DvdMux::CheckVobuDuration(int32_t startTicks, int32_t endTicks, bool lastOfCell, int32_t firstField,
                              const char16_t* videoFile) {
  const int32_t d = endTicks - startTicks;
  if (d >= kVobuMinTicks && (d <= kVobuMaxTicks || (lastOfCell && d <= kCellLastVobuMaxTicks))) return 0;
  const char16_t* which = u"a VOBU";
  const char16_t* relation = u"less";
  int32_t limit = kVobuMinTicks;
  if (d > kVobuMinTicks) {
    relation = u"more";
    if (lastOfCell) {
      which = u"the last VOBU of a CELL";
      limit = kCellLastVobuMaxTicks;
    } else {
      limit = kVobuMaxTicks;
    }
  }
  const double frameTicks = GetFrameTicks();
  const MString frames = Fixed(d / frameTicks, 1);
  const MString limitFrames = Fixed(limit / frameTicks, 2);
  CTimecode timecode;
  // Fields and timecode frames both count from 1: a VOBU that begins at field 37 is reported at
  // frame 37 / 2 + 1 = 19.
  timecode.SetTotalFrame(firstField / 2 + 1, static_cast<frame_type_t>(frameType));
  MString time;
  timecode.GetTime(time);
  messageText.Format(
      u"DVD-Video Rule Violation : The number(%s) of frame in %s is %s than %s (around %s) (%s).\n",
      frames.c_str(), which, relation, limitFrames.c_str(), time.c_str(), videoFile ? videoFile : u"");
  WriteLog(messageText.c_str());
  messageText.Format(u"The number(%s) of frame in %s is %s than %s (around %s).", frames.c_str(), which,
                     relation, limitFrames.c_str(), time.c_str());
  if (reporter && reporter->ReportError(messageText.c_str()) != 0) return MuxReporter::kMessageFileError;
  CMessageAction::Error(nullptr, messageText.c_str());
  if (exitVobuSizeError != 0) return 46;
  WarnExitCanceled(u"ExitVobuSizeError");
  return 0;
}

// Must be called while the cell still holds the field that was asked for. Fields become frames
// counted from 1, so fields 1 and 2 give frame 1 and field 25 gives frame 13.
void DvdMux::ReportMovedCell(const CellNode* cell, int32_t askedField, int32_t takenField) {
  const auto timeOf = [this](int32_t field) {
    CTimecode time;
    time.SetTotalFrame((field + 1) / 2, static_cast<frame_type_t>(frameType));
    MString text;
    time.GetTime(text);
    return text;
  };
  const char16_t* name = cell->GetName();
  messageText.Format(u"The scene \"%s\" asked to start at %s is not on an I-picture: its cell starts at %s.",
                     name ? name : u"", timeOf(askedField), timeOf(takenField));
  CMessageAction::Warning(nullptr, messageText.c_str());
}

// Answers 58 for a duration that is not a whole number of frames, whatever the settings, but 59
// for a VOB that is too short only if exitSmlsVobNumFieldsError is not 0.
int DvdMux::CheckSeamlessVobFields(double startTicks, double endTicks, const char16_t* trackName) {
  const double frameTicks = GetFrameTicks();
  const double duration = endTicks - startTicks;
  const double frames = duration / frameTicks;
  if (frames != std::floor(frames)) {
    messageText.Format(u"This VOB duration (%s frames) is not multiple number of frame.",
                       Fixed(frames, 1).c_str());
    CMessageAction::Error(nullptr, messageText.c_str());
    return 58;
  }
  const int fields = static_cast<int>(2 * duration / frameTicks);
  // Both limits are 1.5 seconds of fields. The duration is whole frames by now, so the count is
  // even: at rate 25, 37 frames give 74 fields and fail, 38 give 76 and pass.
  const int minimum = pictureRate == 25 ? 75 : 90;
  if (fields >= minimum) return 0;
  messageText.Format(u"This VOB has %d fields (in track:%s).", fields, trackName ? trackName : u"");
  CMessageAction::Error(nullptr, messageText.c_str());
  messageText.Format(
      u"    -- The preceding VOB in seamless connection must have equal to or more than %d fields.", minimum);
  CMessageAction::Error(nullptr, messageText.c_str());
  if (exitSmlsVobNumFieldsError != 0) return 59;
  WarnExitCanceled(u"ExitSmlsVobNumFieldsError");
  return 0;
}

// ---------------------------------------------------------------------------
// Layout.

namespace {

// The video's information records as the layout reads them: fields count
// from 1 at the stream's first record.
class FieldRecords {
 public:
  // Maps fields to the stream's own record numbers: with records 501 to 1400, field 1 reads record
  // 501 and LastField answers 900.
  explicit FieldRecords(VideoStream* v) : video(v), first(v->GetFirstRecord()), last(v->GetLastRecord()) {}
  int32_t LastField() const { return last - first + 1; }
  bool IsGopStart(int32_t field) {
    mpegVideoInfo record;
    return video->ReadPictureRecord(field + first - 1, record) == 0 && record.fieldNumberInUnit == 1;
  }
  // The records of the picture that begins at the field (at least 2).
  int32_t PictureFields(int32_t field) {
    // Counts the following records that share the picture number, so the field has to be a
    // picture's first one; a repeated field makes it 3. An unreadable record gives 2.
    mpegVideoInfo record;
    const int32_t at = field + first - 1;
    if (video->ReadPictureRecord(at, record) != 0) return 2;
    const uint32_t picture = record.pictureNumber;
    int32_t count = 0;
    for (int32_t i = at; video->ReadPictureRecord(i, record) == 0 && record.pictureNumber == picture; ++i)
      ++count;
    return std::max(count, 2);
  }
  // The first GOP start at or after the field; the search stops at the
  // end of the information (0: none).
  int32_t GopStartFrom(int32_t field) {
    const int32_t end = LastField();
    for (int32_t f = std::max(field, 1); f <= end; ++f)
      if (IsGopStart(f)) return f;
    return 0;
  }

 private:
  VideoStream* video;
  int32_t first;
  int32_t last;
};

// The fields of the whole video on its time line: (L - F), one more unless
// the first picture has three records, and the last reference picture's
// repeated field.
int64_t VideoFields(VideoStream* video) {
  // With records 1 to 900 and a first picture of two records this is 899 + 1 = 900, plus what
  // FindLastReferencePicture answers.
  const int32_t m = FieldRecords(video).PictureFields(1);
  return static_cast<int64_t>(video->GetLastRecord() - video->GetFirstRecord()) + (m == 3 ? 0 : 1) +
         video->FindLastReferencePicture(video->GetLastRecord());
}

}  // namespace

double DvdMux::GetVobVideoEndPtm() { return vob ? vob->GetVideoEndPtm() : 0; }

// Fills in what the layout already knows; pack numbers and navigation positions follow in the run,
// from AdvanceNodes and StartVobu. Callers turn a null answer into result 1.
VobuNode* DvdMux::AddLayoutVobu(IlvuInfo* ilvu, int32_t firstField, int32_t lastField, int64_t start,
                                int64_t end) {
  VobuNode* vobu = ilvu->AddVobu(0);
  if (!vobu) return nullptr;
  vobu->SetFrameRate(pictureRate);
  vobu->SetFirstField(static_cast<uint32_t>(firstField));
  vobu->SetLastField(static_cast<uint32_t>(lastField));
  vobu->SetStartPtm(static_cast<uint32_t>(start));
  vobu->SetEndPtm(static_cast<uint32_t>(end));
  // Highlight times in the navigation templates count from the video's
  // first picture; the packs' presentation times start at the first video
  // time.
  vobu->SetHliPtsOffset(scheduler ? scheduler->GetFirstVideoTime() : 0);
  vobu->SetAudioCount(static_cast<int16_t>(scheduler ? scheduler->GetAudioStreamCount() : 0));
  vobu->SetSubpicCount(static_cast<int16_t>(highestSubpicture));
  return vobu;
}

// Builds the tree the pack loop walks, after the scheduler has started. Answers 4 without a cell
// list and 1 when a node cannot be added. Entries and cells keep the same order, which lets
// UpdateCellEnd find the next cell's entry by runCellIndex.
int DvdMux::BuildCellTree() {
  if (!cellList) return 4;
  vobTree = std::make_unique<VobTree>();
  vobTree->SetFirstVobId(firstVobId);
  VobSetNode* set = vobTree->AddSet(0);
  vob = set ? set->AddVob() : nullptr;
  if (!vob) return 1;
  cellEntries.clear();
  for (MuxEntry* entry = cellList->GetHead(); entry; entry = cellList->GetNext())
    cellEntries.push_back(entry);
  for (size_t i = 0; i < cellEntries.size(); ++i) {
    CellNode* cell = vob->AddCell(cellEntries[i]->GetId());
    if (!cell) return 1;
    cell->SetName(cellEntries[i]->GetCellName().c_str());
    const int32_t start = FrameOf(cellEntries[i]->GetMuxTimeText());
    // Frame n covers fields 2n - 1 and 2n. A cell at frame 11 starts at field 21 and the cell
    // before it ends at 2 * 11 - 2 = 20, so neighbours meet without a gap. The last cell gets its
    // end below, once the video's length is known.
    cell->SetFirstField(2 * start - 1);
    if (i + 1 < cellEntries.size()) cell->SetLastField(2 * FrameOf(cellEntries[i + 1]->GetMuxTimeText()) - 2);
  }
  mainVideo = dynamic_cast<VideoStream*>(scheduler->GetCurrentVideo());
  if (!mainVideo) return 0;
  mainVideoKind = mainVideo->GetVideoKind() == 0 ? 1 : mainVideo->GetVideoKind();
  const int64_t frame = GetFrameTicks();
  const int64_t h = scheduler->GetFirstVideoTime();
  int64_t start = h;
  int64_t end = h;
  int32_t lastField = 0;
  if (mainVideoKind == 1) {
    end = h + frame * VideoFields(mainVideo) / 2;
    lastField = mainVideo->GetLastRecord() - mainVideo->GetFirstRecord() + 1;
  } else if (mainVideoKind == 6) {
    start = static_cast<int64_t>(mainVideo->GetNextTime());
    // One fixed unit: 24 fields are 12 frames of 3600 ticks, or 43200, and 30 fields are 15 frames
    // of 3003 ticks, or 45045.
    end = start + (pictureRate == 25 ? 43200 : 45045);
    lastField = pictureRate == 25 ? 24 : 30;
  } else {
    start = static_cast<int64_t>(mainVideo->GetNextTime());
    end = start + mainVideo->GetMuxEnd() * frame;
    lastField = 2 * mainVideo->GetMuxEnd();
  }
  vob->SetVideoStartPtm(static_cast<uint32_t>(start));
  vob->SetVideoEndPtm(static_cast<uint32_t>(end));
  std::vector<StillRange> stills;
  for (int32_t i = 0; i < mainVideo->GetStillCount(); ++i)
    stills.push_back({mainVideo->GetStillFirstFrame(i), mainVideo->GetStillLastFrame(i)});
  // Cells have to be split from first to last, since SplitVobusByGop starts a cell at the end time
  // of the one before it.
  for (CellNode* cell = vob->GetFirstCell(); cell; cell = cell->GetNext()) {
    if (cell->GetLastField() == 0) cell->SetLastField(lastField);
    if (!cell->AddIlvu(0)) return 1;
    const int result = mainVideoKind == 1 ? SplitVobusByGop(cell, mainVideo)
                                          : SplitVobusByPicture(cell, stills, mainVideoKind);
    if (result != 0) return result;
  }
  return 0;
}

// Moves the cell's boundaries to GOP starts, then cuts at the earliest GOP start that leaves at
// least kVobuMinTicks on either side. A long GOP is not divided, so a VOBU can exceed the maximum;
// CheckVobuDuration then decides whether the layout fails.
int DvdMux::SplitVobusByGop(CellNode* cell, VideoStream* video) {
  IlvuInfo* ilvu = cell ? cell->GetLastIlvu() : nullptr;
  if (!ilvu || !video) return 1;
  FieldRecords records(video);
  const int64_t frame = GetFrameTicks();
  const int64_t h = scheduler->GetFirstVideoTime();
  const int32_t m = records.PictureFields(1);
  const int32_t end = records.LastField();
  int32_t first = cell->GetFirstField();
  int32_t last = std::min(cell->GetLastField(), end);
  // A boundary after the video's last GOP start: the cell before it runs
  // to the end of the video, and the cells from it on get no VOBU (the
  // run then ends with cells left).
  if (first > 1) first = records.GopStartFrom(first - 1);
  // This search and the one that opens the next cell begin at the same field, so both find the
  // same GOP start. With a next cell asked at field 21 both search from field 20; a GOP start at
  // 25 ends this cell at 24 and begins the next at 25.
  if (last < end) last = records.GopStartFrom(last) - 1;
  if (last < 0) last = end;
  if (first < 1 || first > last) return 0;
  // A GOP that starts one field early still opens the cell where it was
  // asked; a later one moves the cell, and the chapter with it.
  if (first > cell->GetFirstField()) ReportMovedCell(cell, cell->GetFirstField(), first);
  cell->SetFirstField(first);
  cell->SetLastField(last);
  const int64_t cellStart = first == 1 || !cell->GetPrev() ? h : cell->GetPrev()->GetEndPtm();
  // The time at a GOP start is the fields before it, plus the field count of its first picture,
  // less that of the video's first picture, m. A GOP start at field 37 with a three-field picture
  // and m = 2 lies 36 + 3 - 2 = 37 fields after the first video time.
  const int64_t t = last == end ? VideoFields(video) : last + records.PictureFields(last + 1) - m;
  const int64_t cellEnd = h + t * frame / 2;
  cell->SetStartPtm(static_cast<int32_t>(cellStart));
  cell->SetEndPtm(static_cast<int32_t>(cellEnd));
  const char16_t* name = video->GetFileName();
  auto add = [&](int32_t from, int32_t to, int64_t s, int64_t e, bool lastOfCell) {
    if (!AddLayoutVobu(ilvu, from, to, s, e)) return 1;
    return CheckVobuDuration(static_cast<int32_t>(s), static_cast<int32_t>(e), lastOfCell, from, name);
  };
  // A cell that fits the limit of a last VOBU stays whole, even with GOP starts inside it.
  if (cellEnd - cellStart <= kCellLastVobuMaxTicks) return add(first, last, cellStart, cellEnd, true);
  const int32_t step = pictureRate == 25 ? 18 : 22;
  int32_t v = first;
  int64_t s = cellStart;
  for (;;) {
    int32_t cut = 0;
    int64_t cutTime = 0;
    for (int32_t j = v + step; j < last; ++j) {
      if (!records.IsGopStart(j)) continue;
      const int64_t e = h + (j - 1 + records.PictureFields(j) - m) * frame / 2;
      // The second condition keeps enough time behind the cut; without it the cell could end in a
      // VOBU below the minimum.
      if (e - s > kVobuMinTicks - 1 && cellEnd - e > kVobuMinTicks - 1) {
        cut = j;
        cutTime = e;
        break;
      }
    }
    if (cut == 0) return add(v, last, s, cellEnd, true);
    const int result = add(v, cut - 1, s, cutTime, false);
    if (result != 0) return result;
    v = cut;
    s = cutTime;
  }
}

// Answers 46 for a still that is too short, with no setting to override it, and 1 when a VOBU
// cannot be added. Fields and times run on from one still to the next, so the VOBUs follow each
// other without gaps.
int DvdMux::SplitVobusByPicture(CellNode* cell, const std::vector<StillRange>& stills, int kind) {
  IlvuInfo* ilvu = cell ? cell->GetLastIlvu() : nullptr;
  if (!ilvu) return 1;
  const int64_t frame = GetFrameTicks();
  const int64_t h = scheduler ? scheduler->GetFirstVideoTime() : 0;
  cell->SetStartPtm(static_cast<int32_t>(h + (cell->GetFirstField() - 1) * frame / 2));
  cell->SetEndPtm(static_cast<int32_t>(h + cell->GetLastField() * frame / 2));
  const int32_t unit = pictureRate == 25 ? 24 : 30;
  const int32_t shortest = pictureRate == 25 ? 20 : 24;
  const bool fixedUnit = kind == 6 || kind == 8;  // "MN" and "ST"
  int64_t time = h;
  int32_t field = 1;
  auto add = [&](int32_t fields) {
    const int64_t end = time + fields * frame / 2;
    VobuNode* vobu = AddLayoutVobu(ilvu, field, field + fields - 1, time, end);
    if (!vobu) return false;
    if (kind == 6) vobu->SetSeqEndPtm(static_cast<uint32_t>(time + frame));
    time = end;
    field += fields;
    return true;
  };
  for (size_t i = 0; i < stills.size(); ++i) {
    const int32_t g = 2 * (stills[i].last - stills[i].first);
    if (g >= unit) {
      const int32_t count = g / unit;
      // The last VOBU of a still takes the remainder, so it holds at least one unit and less than
      // two. A still from frame 0 to 100 has g = 200; with units of 30, count is 6, five VOBUs
      // take 150 fields and the sixth takes 30 + 200 - 180 = 50.
      for (int32_t k = 0; k + 1 < count; ++k)
        if (!add(unit)) return 1;
      if (!add(unit + g - count * unit)) return 1;
    } else if (fixedUnit) {
      // These kinds are stretched to a full unit instead of being refused.
      if (!add(unit)) return 1;
    } else if (g < shortest) {
      messageText.Format(
          u"Vobu duration for %dth picture has %d frames, it should be equal to or more than %d frames",
          static_cast<int>(i + 1), g / 2, shortest / 2);
      CMessageAction::Error(nullptr, messageText.c_str());
      return 46;
    } else if (!add(g)) {
      return 1;
    }
  }
  return 0;
}
