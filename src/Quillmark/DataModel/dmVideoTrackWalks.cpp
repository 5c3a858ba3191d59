// The video track's walks over its stories, angles and their plays.
#include "dmVideoTrackWalks.h"

#include "OVideoPlay.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"
#include "dmListReads.h"

#include "ODataStream.h"
#include "ooList.h"

namespace {

// Collects a video track's stories and angles, or a stream's alternative plays, into vectors of
// swizzlers. Each vector is a snapshot, so later changes to the list do not alter its length or
// order. Entries for which dmAt gives null are skipped, so an index in the vector need not match
// the one in the list.
std::vector<TZuzSwizzler<OAlternativeVideo>> StreamsOf(std::initializer_list<ooList*> lists) {
  std::vector<TZuzSwizzler<OAlternativeVideo>> streams;
  for (ooList* list : lists)
    for (int32_t i = 0, count = dmCount(list); i < count; ++i)
      if (auto* stream = dmAt<OAlternativeVideo>(list, i)) streams.emplace_back(stream);
  return streams;
}

}  // namespace

std::vector<TZuzSwizzler<OAlternativeVideo>> dmStoriesThenAngles(OVideoTrack* track) {
  // The order of the lists is the order of the result: all stories come before the first angle.
  return StreamsOf({track->GetStoryList(), track->GetAngleList()});
}

std::vector<TZuzSwizzler<OAlternativeVideo>> dmStoriesOf(OVideoTrack* track) {
  return StreamsOf({track->GetStoryList()});
}

std::vector<TZuzSwizzler<OAlternativeVideo>> dmAnglesOf(OVideoTrack* track) {
  return StreamsOf({track->GetAngleList()});
}

std::vector<TZuzSwizzler<OAlternativeVideoPlay>> dmAlternativePlaysOf(ODataStream* stream) {
  std::vector<TZuzSwizzler<OAlternativeVideoPlay>> plays;
  // The count is taken once, before the walk.
  for (int32_t i = 0, count = dmCount(stream); i < count; ++i)
    if (auto* play = dmAt<OAlternativeVideoPlay>(stream, i)) plays.emplace_back(play);
  return plays;
}
