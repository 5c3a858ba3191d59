// The navigation lists of the track's multiplexer job: one point at every
// scene start, at every highlight start and on the frame after a
// highlight stops, each with its PCI and DSI template files.
#include "CMakeMuxList.h"

#include "OHighlightPlay.h"
#include "OScene.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideoPlay.h"
#include "OVideoScene.h"
#include "MuxListLines.h"
#include "MuxListWalks.h"

#include "ODataStream.h"
#include "OPlayReference.h"
#include "ooList.h"

#include "Duration.h"

namespace {

bool Includes(OScene* scene, const CTimecode& time) {
  return time >= scene->GetSceneTime() && time <= scene->GetEndTime();
}

}  // namespace

void CMakeMuxList::AddNavPoint(Lines& lines, int32_t& n, OScene* scene, OHighlightPlay* highlight,
                               const CTimecode& time) {
  MString pci, dsi;
  muxlines::AddNavPoint(lines, mNavFile, n++, time, pci, dsi);
  MakeNavTemplate(pci.c_str(), dsi.c_str(), time, scene, highlight);
}

void CMakeMuxList::WriteNavWalk(Lines& lines, const std::vector<OScene*>& scenes, const CTimecode& origin,
                                ODataStream* highlights, ODataStream* subPictures, bool blockLookUp) {
  int32_t n = 1;
  const std::vector<OHighlightPlay*> plays =
      muxlist::Collect<OHighlightPlay>(static_cast<ooList*>(highlights));
  size_t next = 0;
  // A highlight that starts before the first walked scene does not hold
  // the walk: it is passed over.
  if (!scenes.empty())
    while (next < plays.size() && plays[next]->GetStartTimeToVideo() < scenes.front()->GetSceneTime()) ++next;
  for (OScene* scene : scenes) {
    const CTimecode start = scene->GetSceneTime();
    OHighlightPlay* h = next < plays.size() ? plays[next] : nullptr;
    if (!h || h->GetStartTimeToVideo() != start) AddNavPoint(lines, n, scene, nullptr, start - origin);
    while (next < plays.size() && Includes(scene, plays[next]->GetStartTimeToVideo())) {
      h = plays[next];
      const CTimecode at = h->GetStartTimeToVideo();
      AddNavPoint(lines, n, scene, h, at - origin);
      ODataStream* p = blockLookUp ? dynamic_cast<ODataStream*>(h->GetSubPicStream(1)) : subPictures;
      OPlayReference* q = p ? p->GetPlayAt(at) : nullptr;
      if (!h->HasDisplayStop() && q) {
        OPlayReference* r = p->GetPlayAfterPlay(q);
        if (r && Includes(scene, r->GetStartTimeToVideo()) &&
            !highlights->GetPlayAt(r->GetStartTimeToVideo()))
          AddNavPoint(lines, n, scene, nullptr, r->GetStartTimeToVideo() - origin);
      } else {
        // The frame after the highlight's last one, inside its scene.
        const CDuration range = h->GetDurationRecord();
        const CTimecode after = at + range.GetDuration();
        if (after <= scene->GetEndTime() && !highlights->GetPlayAt(after))
          AddNavPoint(lines, n, scene, nullptr, after - origin);
      }
      ++next;
    }
  }
}

bool CMakeMuxList::WriteMainNavList() {
  Lines lines;
  const std::vector<OScene*> scenes = muxlist::ScenesOf(mTrack);
  WriteNavWalk(lines, scenes, mTrackStart, mTrack->GetHighlightStream(), mTrack->GetSubPicStream(1), false);
  return WriteList(mNavFile, lines);
}

bool CMakeMuxList::WriteBlockNavList(OVideoScene* block, OVideoScene* end, int32_t angleType) {
  Lines lines;
  const CTimecode blockStart = block->GetSceneTime();
  // The block's last scene is covered too, as its cell list covers it.
  const std::vector<OScene*> scenes = muxlist::ScenesBetween(mTrack, blockStart, end->GetSceneTime());
  ODataStream* highlights = mTrack->GetHighlightStream();
  if (angleType != 0) {
    auto* first = dynamic_cast<OPlayReference*>(block->GetVideoPlay());
    ODataStream* stream = first ? first->GetDataStream() : nullptr;
    auto* play = dynamic_cast<OVideoPlay*>(stream ? stream->GetPlayAt(blockStart) : nullptr);
    highlights = play ? dynamic_cast<ODataStream*>(play->GetHighlightStream()) : nullptr;
  }
  WriteNavWalk(lines, scenes, blockStart, highlights, nullptr, true);
  return WriteList(mNavFile, lines);
}
