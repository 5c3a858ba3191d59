// The stream selectors' and play views' plain rules. See
// StreamSelectorRules.h.
#include "StreamSelectorRules.h"

#include "OScene.h"
#include "OStillStream.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideoPlay.h"
#include "OVideoStream.h"
#include "dmListReads.h"

#include "Timecode.h"

namespace {

// One row says which word a class of object gets in one selector, and whether its Stream Number
// follows.
struct ItemWord {
  EStreamSelector selector;
  int32_t classId;
  const char16_t* word;
  bool numbered;
};

// Rows are tried from the top and the first match wins, so the order decides for an object that is
// an instance of more than one listed class.
constexpr ItemWord kItemWords[] = {
    {EStreamSelector::kVideo, kOStillStreamClassId, u"Main Still", false},
    {EStreamSelector::kVideo, kOMainVideoStreamClassId, u"Main Video", false},
    {EStreamSelector::kVideo, kOStoryClassId, u"Story", true},
    {EStreamSelector::kVideo, kOAngleClassId, u"Angle", true},
    {EStreamSelector::kAudio, kOAudioStreamClassId, u"Audio", true},
    {EStreamSelector::kSubPicture, kOSubPicStreamClassId, u"Subpic", true},
};

}  // namespace

MString StreamItemText(EStreamSelector selector, ooObj* object) {
  for (const ItemWord& item : kItemWords) {
    // Selector and class must both match, so an audio stream offered to the video selector ends as
    // "Error".
    if (item.selector != selector || !object || !object->IsInstanceOf(item.classId)) continue;
    if (!item.numbered) return MString(item.word);
    auto* stream = dynamic_cast<OTrackDataStream*>(object);
    // A numbered row needs a stream to take the number from; without one the text falls through to
    // "Error".
    if (!stream) break;
    // The word and the 16-bit Stream Number, a space between.
    MString text;
    text.Format(u"%s %d", item.word, int32_t(stream->GetStreamNumber()));
    return text;
  }
  return MString(u"Error");
}

ooList* VideoSelectorRootList(OTrack* track, OScene* scene) {
  if (!track || !scene) return nullptr;
  // The scene only decides the kind of list; the list returned is the track's own. Stories are
  // tested first, so they win in a scene that has both.
  if (dmCount(scene->GetStorySceneList()) > 0) return track->GetStoryList();
  if (dmCount(scene->GetAngleSceneList()) > 0) return track->GetAngleList();
  return nullptr;
}

std::vector<ooObj*> VideoSelectorItems(OTrack* track, const CTimecode& time) {
  std::vector<ooObj*> items;
  if (!track) return items;
  // Without a main stream the root list's members start at index 0 instead of 1, so an item's
  // position alone does not tell its kind.
  if (ooObj* main = track->GetMainStream()) items.push_back(main);
  dmForEach(VideoSelectorRootList(track, track->GetSceneAt(time)),
            [&](ooObj* stream) { items.push_back(stream); });
  return items;
}

// The tests run in order of rank: with both a play and a stream held, the result is 1.
int32_t PlayViewKind(bool holdsData, bool holdsPlay, bool holdsStream) {
  if (holdsData) return 0;
  if (holdsPlay) return 1;
  if (holdsStream) return 2;
  return 0;
}
