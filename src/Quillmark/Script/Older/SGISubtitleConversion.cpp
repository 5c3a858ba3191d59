// The subtitle placement of an older workstation script.
#include "SGISubtitleConversion.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "MSubPicSet.h"
#include "MSubTitle.h"
#include "MVolManager.h"
#include "MessageAction.h"
#include "OVideoPlay.h"
#include "SGIConversionContext.h"
#include "SGIConversionServices.h"
#include "SGIObjectLists.h"
#include "Timecode.h"

namespace {

// Runs place on every set of every subtitle the list names, in order.
template <typename Place>
bool PlaceSubtitles(NameTimecodeList& list, const Place& place) {
  // The names are copied first: a set's placement may walk lists of its
  // own, and the list's cursor must not move under this loop.
  std::vector<MString> names;
  CTimecode unused;
  for (const MString* name = list.GetFirst(unused); name; name = list.GetNext(unused)) names.push_back(*name);
  const MVolManager* root = GetSGIScriptRoot();
  for (const MString& name : names) {
    MString text;
    text.Format(u"Converting Subtitle %s", name);
    CMessageAction::Inform(nullptr, text, kMessageTargetImport);
    auto* subtitle = dynamic_cast<MSubTitle*>(root ? root->FindMedia(name) : nullptr);
    if (!subtitle) return false;
    uint32_t progress = 0;
    for (int32_t n = 0; n < subtitle->GetSetCount(); ++n) {
      if (!place(subtitle->GetSet(n), subtitle->GetSetOffset(n))) return false;
      StepProgress(progress);
    }
    EndProgress(progress);
  }
  return true;
}

}  // namespace

bool ConvertSubtitleList(NameTimecodeList& list, OTrack* track) {
  return PlaceSubtitles(
      list, [track](MSubPicSet& set, const CTimecode& at) { return set.PlaceOnTrack(track, at); });
}

bool ConvertAngleSubtitleList(NameTimecodeList& list, OAlternativeVideoPlay* anglePlay) {
  return PlaceSubtitles(list, [anglePlay](MSubPicSet& set, const CTimecode& at) {
    if (!anglePlay) return false;
    return set.PlaceOnAnglePlay(anglePlay, anglePlay->ToTrackTime(at + anglePlay->GetStartTimeToVideo()));
  });
}
