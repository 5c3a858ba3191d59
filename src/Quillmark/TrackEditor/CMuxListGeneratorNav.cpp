// The preview generator's navigation list: where the multiplexer places
// navigation packs from PCI/DSI templates, one point at the start of each
// segment that shows no highlight, one at each highlight's start and one
// after a highlight's effect where a gap follows it.
#include "CMuxListGenerator.h"

#include "CNavTemplate.h"
#include "MuxListLines.h"
#include "MuxListWalks.h"
#include "OHighlightPlay.h"
#include "OScene.h"
#include "OTrack.h"
#include "OTrackDataStream.h"

#include "ODataStream.h"
#include "OPlayReference.h"
#include "ooKey.h"

#include "FileSpec.h"
#include "ZuzKey.h"

namespace {

bool SameNavTime(const CTimecode& a, const CTimecode& b) { return !(a < b) && !(b < a); }

}  // namespace

bool CMuxListGenerator::WriteNavList(const MFileSpecWin& navFile) {
  const MString path = navFile.GetFilePath();
  Lines lines;
  int32_t n = 1;
  for (const SNavSegment& segment : NavSegments()) {
    const std::vector<OHighlightPlay*> plays = HighlightsOf(segment);
    OHighlightPlay* prev = nullptr;
    // Each play in turn, then once more with none to close the segment.
    for (size_t i = 0; i <= plays.size(); ++i) {
      OHighlightPlay* hp = i < plays.size() ? plays[i] : nullptr;
      if (const std::optional<CTimecode> gap = CheckGap(segment, prev, hp))
        AddNavEntry(lines, path, n, *gap, segment.scene, nullptr);
      if (CheckHighlight(segment, hp))
        AddNavEntry(lines, path, n, hp->GetStartTimeToVideo(), segment.scene, hp);
      prev = hp;
    }
  }
  return WriteList(path, lines);
}

std::vector<CMuxListGenerator::SNavSegment> CMuxListGenerator::NavSegments() {
  std::vector<SNavSegment> segments;
  if (mTrack && SameNavTime(mMuxRange.GetStartTime(), mTrack->GetStartTime()) &&
      SameNavTime(mMuxRange.GetEndTime(), mTrack->GetEndTime())) {
    for (OScene* scene : muxlist::ScenesOf(mTrack.Get())) {
      SNavSegment segment;
      const CTimecode start = scene->GetSceneTime();
      segment.range.SetFrameType(start.GetFrameType());
      segment.range.SetStartTime(start);
      segment.range.SetEndTime(scene->GetEndTime());
      segment.scene = scene;
      segments.push_back(segment);
    }
    return segments;
  }
  // The stretch in track time: the highlights are found on the track's
  // time line (an angle's mux range runs in its clip's own time).
  segments.push_back({mTrack ? mSelectionRange : mMuxRange, nullptr});
  return segments;
}

std::vector<OHighlightPlay*> CMuxListGenerator::HighlightsOf(const SNavSegment& segment) {
  ODataStream* stream = mTrack ? static_cast<ODataStream*>(mTrack->GetHighlightStream()) : nullptr;
  if (!stream) return {};
  ooDoubleKey key(kOPlayStartTimeToVideoId, double(segment.range.GetStartTime()));
  key.SetRelation(kZuzRelationAbove | kZuzRelationEqual);
  std::vector<OHighlightPlay*> plays =
      muxlist::Collect<OHighlightPlay>(stream->NewPlayIterator(&key, true, -1));
  const CTimecode end = segment.range.GetEndTime();
  for (size_t i = 0; i < plays.size(); ++i) {
    if (end < plays[i]->GetStartTimeToVideo()) {
      plays.resize(i);
      break;
    }
  }
  return plays;
}

std::optional<CTimecode> CMuxListGenerator::CheckGap(const SNavSegment& segment, OHighlightPlay* prev,
                                                     OHighlightPlay* hp) {
  const CTimecode start = segment.range.GetStartTime();
  if (!prev) {
    if (!hp || start < hp->GetStartTimeToVideo()) return start;
    return std::nullopt;
  }
  const std::optional<CTimecode> effectEnd = GetEffectEnd(prev);
  if (!effectEnd) return std::nullopt;
  const CTimecode after = *effectEnd + 1;
  if (!hp) {
    if (*effectEnd < segment.range.GetEndTime()) return after;
    return std::nullopt;
  }
  if (after < hp->GetStartTimeToVideo()) return after;
  return std::nullopt;
}

bool CMuxListGenerator::CheckHighlight(const SNavSegment& segment, OHighlightPlay* hp) {
  if (!hp) return false;
  const CTimecode at = hp->GetStartTimeToVideo();
  return !(at < segment.range.GetStartTime()) && !(segment.range.GetEndTime() < at);
}

std::optional<CTimecode> CMuxListGenerator::GetEffectEnd(OHighlightPlay* play) {
  // The highlight ends with its sub-picture: at its own end.
  if (play->HasDisplayStop()) return play->GetEndTimeInTrack();
  // Otherwise it lasts until the sub-picture after the one under its
  // start takes over.
  auto* stream = dynamic_cast<ODataStream*>(play->GetSubPicStream(1));
  if (!stream) return std::nullopt;
  OPlayReference* under = stream->GetPlayAt(stream->ToVideoTime(play->GetStartTimeInTrack()));
  OPlayReference* next = under ? stream->GetPlayAfterPlay(under) : nullptr;
  if (!next) return std::nullopt;
  return stream->ToTrackTime(next->GetStartTimeToVideo()) + 1;
}

void CMuxListGenerator::AddNavEntry(Lines& lines, const MString& navList, int32_t& n, const CTimecode& at,
                                    OScene* scene, OHighlightPlay* highlight) {
  const CTimecode t = ToMuxTime(at) - mMuxRange.GetStartTime();
  MString pci, dsi;
  muxlines::AddNavPoint(lines, navList, n++, t, pci, dsi);
  // A template that cannot be written leaves its point in the list: the
  // multiplexer reports the missing file.
  CNavTemplate navTemplate;
  navTemplate.Create(pci.c_str(), dsi.c_str(), t, scene, highlight);
}
