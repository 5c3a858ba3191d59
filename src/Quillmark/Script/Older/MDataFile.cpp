// The media-file base of the older script's elements.
#include "MDataFile.h"

#include "OData.h"
#include "SGIMemberReaders.h"
#include "SGIScriptFile.h"
#include "SGIVocabulary.h"
#include "Timecode.h"
#include "UStringUtils.h"

namespace {

// A duration's two texts, and the duration set from them as timecodes at
// the timecodes' own rate.
int32_t ReadSGIDurationTexts(CSGIScriptFile& file, MString& startText, MString& endText,
                             CDuration& duration) {
  // Anything but 1 ends the read before the duration is touched. The texts go straight into the
  // caller's members, because a PAL re-timing parses them again later.
  if (file.ReadDurationTexts(startText, endText) != 1) return 0;
  CTimecode start;
  CTimecode end;
  start.SetTime(startText.c_str());
  end.SetTime(endText.c_str());
  duration.SetStartTime(start);
  duration.SetEndTime(end);
  return 1;
}

// Works from the written texts, not from the duration already parsed, since the frame count behind
// a timecode depends on its rate: "00:00:10:00" stands for 250 frames at 25 a second, but for
// another number at another rate.
void RetimeSGIDurationForPAL(const MString& startText, const MString& endText, CDuration& duration) {
  CTimecode start;
  CTimecode end;
  start.SetTime(startText.c_str(), 25.0);
  end.SetTime(endText.c_str(), 25.0);
  duration.SetStartTime(start);
  duration.SetEndTime(end);
  duration.SetResolution(kResolutionPAL);
}

}  // namespace

MDataFile::MDataFile(int32_t elementKind) : MElement(elementKind) {}

bool MDataFile::Check() {
  if (mResolution == kResolutionPAL) RetimeForPAL();
  return true;
}

int32_t MDataFile::ReadMember(const MString& key, CSGIScriptFile& file) {
  // The base gets the key first. 1 (read) and 0 (malformed) are final answers; only a negative
  // result, a key the base doesn't know, goes on to the keywords below.
  const int32_t base = MElement::ReadMember(key, file);
  if (base >= 0) return base;
  const char16_t* k = key.c_str();
  // Each reader's result is narrowed to 1 or 0, so a malformed value can't come out as -1, which
  // would mean an unknown key.
  if (strcasecmp(k, u"FilePath") == 0) return file.ReadQuotedText(mFilePath) == 1 ? 1 : 0;
  if (strcasecmp(k, u"DataDuration") == 0)
    return ReadSGIDurationTexts(file, mDataStartText, mDataEndText, mDataDuration);
  if (strcasecmp(k, u"PlayDuration") == 0)
    return ReadSGIDurationTexts(file, mPlayStartText, mPlayEndText, mPlayDuration);
  if (strcasecmp(k, u"Copyright") == 0) return ReadSGIEnumWord(file, SGIVocabulary::kOrdinal, mCopyright);
  if (strcasecmp(k, u"Resolution") == 0)
    return ReadSGIEnumWord(file, SGIVocabulary::kVideoStandard, mResolution);
  if (strcasecmp(k, u"Source") == 0) return file.ReadQuotedText(mSource) == 1 ? 1 : 0;
  if (strcasecmp(k, u"DropType") == 0) {
    // Read into a local first, so a bad word leaves the stored drop type and both durations as
    // they were.
    int32_t dropType = 0;
    if (ReadSGIEnumWord(file, SGIVocabulary::kDropType, dropType) != 1) return 0;
    SetDropType(dropType);
    return 1;
  }
  return -1;
}

bool MDataFile::PrepareFiles(MVolManager&, const MString*, const char16_t*) { return true; }

// The drop type is held three times, here and in each duration; going through this method keeps
// them equal.
void MDataFile::SetDropType(int32_t dropType) {
  mDropType = dropType;
  mDataDuration.SetDropType(static_cast<drop_nondrop_t>(dropType));
  mPlayDuration.SetDropType(static_cast<drop_nondrop_t>(dropType));
}

// Because the texts stay unchanged, a second call gives the same durations as the first.
void MDataFile::RetimeForPAL() {
  RetimeSGIDurationForPAL(mDataStartText, mDataEndText, mDataDuration);
  RetimeSGIDurationForPAL(mPlayStartText, mPlayEndText, mPlayDuration);
}

void MDataFile::MovePlayDurationToStart() {
  // Worked out on a copy, so the old play duration stays readable for its frame type. A play
  // duration from 00:01:00:00 to 00:03:00:00 becomes 00:00:00:00 to 00:02:00:00.
  CDuration moved = mPlayDuration;
  moved.SetStartTime(CTimecode(0, 0, 0, 0, mPlayDuration.GetStartTime().GetFrameType()));
  moved.GetStartTime().GetTime(mPlayStartText);
  moved.GetEndTime().GetTime(mPlayEndText);
  // The texts must follow the move: RetimeForPAL parses them, and would otherwise bring back the
  // durations from before it.
  mDataStartText = mPlayStartText;
  mDataEndText = mPlayEndText;
  mPlayDuration = moved;
  mDataDuration = moved;
}

bool MDataFile::ConvertInto(ODataFile* data) {
  // No project object counts as success: nothing is set and no name is entered in the map.
  if (!data) return true;
  data->SetFilePath(mFilePath, true);
  data->SetResolution(static_cast<resolution_t>(mResolution));
  data->SetDropType(static_cast<drop_nondrop_t>(mDropType));
  return EnterNameMap(data);
}
