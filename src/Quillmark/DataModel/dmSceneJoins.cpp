// Track order in a domain and the rules of joining scenes: which joins may
// be seamless, which scenes follow each other, the connection class of a
// join and the report of an illegal one.
#include "dmSceneJoins.h"

#include "dmListReads.h"

#include "OCell.h"
#include "OScene.h"
#include "OStillTrack.h"
#include "OTrack.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "OVideoScene.h"
#include "OVideoSpace.h"

#include "ooList.h"

#include "MString.h"
#include "MessageAction.h"

namespace {

// Answers where a track stands in its domain and whether two scenes may be joined seamlessly,
// reading the model on each call and storing nothing. The track list picked by domain kind gives
// 1-based positions, from which logical adjacency is decided. Adjacency, the candidate test and
// the multi-angle bits of both scenes meet in GetConnectionClass, which picks the class and
// reports an illegal join. The cell and track checks at the end reduce their question to that
// function, so a changed rule there reaches them too. Scene arguments run current first, previous
// second.
ooList* DomainTrackList(int32_t kind, OAction* videoSpace) {
  if (kind == kDomainTitle) {
    auto* titleSet = dynamic_cast<OVTS*>(videoSpace);
    return titleSet ? titleSet->GetTitleTrackList() : nullptr;
  }
  auto* space = dynamic_cast<OVideoSpace*>(videoSpace);
  return space ? space->GetMenuTrackList() : nullptr;
}

// The track's 0-based index in the list; -1 when it is not there.
int32_t IndexInDomain(ooObj* track, int32_t kind, OAction* videoSpace) {
  ooList* list = DomainTrackList(kind, videoSpace);
  // Without a list or a track the answer is -1 as well, so callers treat "no such domain" and "not
  // in the list" alike.
  return list && track ? list->IndexOf(track) : -1;
}

bool IsMultiAngleScene(OSceneAbstract* scene) {
  if (!scene) return false;
  if (scene->IsInstanceOf(kOAngleSceneClassId)) return true;
  auto* main = dynamic_cast<OScene*>(scene);
  // An ordinary scene counts too once it has angle scenes; anything that is neither kind is
  // single-angle.
  return main && main->HasAngleScenes();
}

bool IsOnMenuLikeTrack(OSceneAbstract* scene) {
  // The scene is dereferenced unchecked, so callers rule out null first, as both join tests do.
  return scene->IsOnStillMenuTrack() || scene->IsOnStillShowTrack() || scene->IsOnSlideShowTrack();
}

MString NameOf(ooObj* object) {
  auto* element = dynamic_cast<OElement*>(object);
  return element ? dmNameOf(element) : MString();
}

void Report(const MString& text, int32_t page) { CMessageAction::Error(nullptr, text, page); }

void ReportIllegalJoin(OSceneAbstract* scene, OSceneAbstract* previousScene, int32_t kind,
                       OAction* videoSpace, bool candidates, bool adjacent, int32_t page) {
  MString header;
  header.Format(
      u"Scene<%s> and <%s> <%s(%s)> would be connected Seamlessly but the following "
      u"conditions are illegal:",
      NameOf(scene), NameOf(previousScene), NameOf(videoSpace), JoinDomainText(kind));
  Report(header, page);
  if (!candidates) {
    // These lines are fixed examples sent one message at a time; the flag does not tell which
    // condition failed.
    for (const char16_t* line :
         {u"  Some cases exist like (see DVD Book VIX-74 M.1 *2)",
          u"    1) Cell Command exists in the previous Cell",
          u"    2) Cell still is set in the previous Cell", u"    3) VOBU Still is set in the previous Cell",
          u"    4) VOBU Still is set in the current Cell"})
      Report(MString(line), page);
  }
  // Independent of the block above: a join that fails both tests gets both explanations under one
  // header.
  if (!adjacent) Report(MString(u"  Logically Adjacent is No.(see DVD Book VI3-85)"), page);
}

OSceneAbstract* UnitHeadScene(OCell* cell) {
  // A cell is judged by the head of its unit, not by its own scene; a null cell or head gives a
  // null scene, which later classes as "cannot be seamless" and so is never illegal.
  OCell* head = cell ? cell->GetUnitHead() : nullptr;
  return head ? head->GetLinkedScene() : nullptr;
}

}  // namespace

// ---- the track list of a domain ------------------------------------------------------------

ooIterator* NewDomainTrackIterator(int32_t kind, OAction* videoSpace) {
  return dmIterate(DomainTrackList(kind, videoSpace), nullptr, true, -1);
}

int32_t GetTrackNumberInDomain(ooObj* track, int32_t kind, OAction* videoSpace) {
  const int32_t index = IndexInDomain(track, kind, videoSpace);
  // The -1 must be kept apart from the shift to 1-based, or a missing track would come out as
  // position 0.
  return index < 0 ? -1 : index + 1;
}

int32_t CountTracksInDomain(int32_t kind, OAction* videoSpace) {
  return dmCount(DomainTrackList(kind, videoSpace));
}

ooObj* GetPreviousTrackInDomain(ooObj* track, int32_t kind, OAction* videoSpace) {
  const int32_t index = IndexInDomain(track, kind, videoSpace);
  // Index 0 has nothing before it and -1 is no entry, so both give null.
  return index > 0 ? dmAt(DomainTrackList(kind, videoSpace), index - 1) : nullptr;
}

ooObj* GetNextTrackInDomain(ooObj* track, int32_t kind, OAction* videoSpace) {
  const int32_t index = IndexInDomain(track, kind, videoSpace);
  // For the last track index + 1 lies one past the end; the null promised there rests on dmAt.
  return index >= 0 ? dmAt(DomainTrackList(kind, videoSpace), index + 1) : nullptr;
}

// ---- scene joins ---------------------------------------------------------------------------

int32_t GetAngleJoinKind(OSceneAbstract* scene, OSceneAbstract* previousScene) {
  const int32_t own = IsMultiAngleScene(scene) ? 1 : 0;
  // Keeps "no previous scene" (4 or 5) apart from the two-bit values 0 to 3. For example, an angle
  // scene after an ordinary one gives 1, the reverse gives 2, and two angle scenes give 3.
  if (!previousScene) return 4 + own;
  return own + (IsMultiAngleScene(previousScene) ? 2 : 0);
}

bool CanScenesJoinSeamlessly(OSceneAbstract* scene, OSceneAbstract* previousScene, int32_t kind,
                             OAction* videoSpace) {
  if (!scene || !previousScene) return false;
  if (IsNonMenuStillShowTrack(previousScene->GetTrack())) return false;
  if (IsNonMenuStillShowTrack(scene->GetTrack())) return false;
  // The dual-layer and menu-like tests look at the current scene alone, so swapping the two scenes
  // can change the answer. A previous scene on a menu-like track is ruled out separately, in case
  // 0 of GetConnectionClass.
  if (IsDualScene(kind, videoSpace, scene)) return false;
  return !IsOnMenuLikeTrack(scene);
}

bool CanSceneFollowCellSeamlessly(OSceneAbstract* scene, OCellAbstract* previousCell) {
  if (!previousCell) return false;
  if (previousCell->GetCellCommand() != 0 || previousCell->GetCellStillTime() != 0) return false;
  // Domain and video space come from the previous cell, so the dual-layer scene is matched against
  // that cell's place.
  return CanScenesJoinSeamlessly(scene, previousCell->GetLinkedScene(), previousCell->GetDomainKind(),
                                 previousCell->GetVideoSpace());
}

bool CanCellBeSeamless(OCell* cell) {
  // A cell with no unit before it passes null on and is therefore not seamless.
  return cell && CanSceneFollowCellSeamlessly(cell->GetLinkedScene(), cell->GetPreviousUnit());
}

bool AreScenesLogicallyAdjacent(OSceneAbstract* scene, OSceneAbstract* previousScene, int32_t kind,
                                OAction* videoSpace, bool unlistedLast) {
  if (!scene || !previousScene) return false;
  // With 5 listed tracks an unlisted one stands at 6, right after the last. Without the flag it
  // stays at -1, and since -1 + 1 = 0 is no valid position, it can never adjoin a listed track.
  const int32_t unlisted = unlistedLast ? CountTracksInDomain(kind, videoSpace) + 1 : -1;
  ooObj* previousTrack = previousScene->GetTrack();
  ooObj* track = scene->GetTrack();
  int32_t a = GetTrackNumberInDomain(previousTrack, kind, videoSpace);
  int32_t b = GetTrackNumberInDomain(track, kind, videoSpace);
  if (a < 0) a = unlisted;
  if (b < 0) b = unlisted;
  // Across tracks only the outer scenes touch: the last scene of track 2 is followed by the first
  // scene of track 3, and by no other scene of it.
  if (b == a + 1) return scene->IsFirstScene() && previousScene->IsLastScene();
  // Two tracks the list does not hold share a position without being one.
  if (b == a && track == previousTrack) return scene->GetSceneNumber() == previousScene->GetSceneNumber() + 1;
  return false;
}

int32_t GetConnectionClass(OSceneAbstract* scene, OSceneAbstract* previousScene, int32_t kind,
                           OAction* videoSpace, bool unlistedLast, int32_t page) {
  // Returning here keeps the values 4 and 5 of GetAngleJoinKind out of the switch, so its default
  // case means 3, both scenes multi-angle.
  if (!scene || !previousScene) return kJoinCannotBeSeamless;
  const int32_t join = GetAngleJoinKind(scene, previousScene);
  const bool candidates = CanScenesJoinSeamlessly(scene, previousScene, kind, videoSpace);
  const bool adjacent = AreScenesLogicallyAdjacent(scene, previousScene, kind, videoSpace, unlistedLast);
  const bool oneTrack = scene->GetTrack() == previousScene->GetTrack();
  switch (join) {
    case 0:
      // Neither scene is multi-angle, so a seamless join is a free choice, and failing the tests
      // is no error, merely a join that cannot be seamless.
      if (candidates && adjacent && !IsOnMenuLikeTrack(previousScene))
        return oneTrack ? kJoinFreeInOneTrack : kJoinFreeAcrossTracks;
      return kJoinCannotBeSeamless;
    // Exactly one side is multi-angle. Such a join has to be seamless, so failing either test
    // makes it illegal, and this is the one place that reports.
    case 1:
    case 2:
      if (candidates && adjacent) return kJoinMustBeSeamless;
      ReportIllegalJoin(scene, previousScene, kind, videoSpace, candidates, adjacent, page);
      return kJoinIllegal;
    default:
      // Between two multi-angle scenes the seamless join is required only within one track; across
      // tracks, or when a test fails, the join is simply not seamless and nothing is reported.
      return candidates && adjacent && oneTrack ? kJoinMustBeSeamless : kJoinCannotBeSeamless;
  }
}

int32_t GetCellConnectionClass(OSceneAbstract* scene, OCellAbstract* previousCell, int32_t kind,
                               OAction* videoSpace, bool unlistedLast, int32_t page) {
  // Tested before the scenes are compared, so a cell command keeps an otherwise illegal join from
  // being classed as illegal or reported.
  if (previousCell && previousCell->HasCellCommandObject()) return kJoinCannotBeSeamless;
  return GetConnectionClass(scene, previousCell ? previousCell->GetLinkedScene() : nullptr, kind, videoSpace,
                            unlistedLast, page);
}

bool CheckSceneConnection(OSceneAbstract* scene, OCell* cellBefore, OCell* cellAfter) {
  if (!cellBefore && !cellAfter) return true;
  // The cell before wins when both are given, and its domain and video space then serve both
  // joins.
  OCell* place = cellBefore ? cellBefore : cellAfter;
  const int32_t kind = place->GetDomainKind();
  OAction* videoSpace = place->GetVideoSpace();
  // The flag is true so that a scene whose track is not yet in the domain's list is judged as if
  // the track were appended to it.
  const bool intoBefore = GetConnectionClass(scene, UnitHeadScene(cellBefore), kind, videoSpace, true,
                                             kMessageTargetGeneral) != kJoinIllegal;
  // Here the roles turn: the scene is the previous one and the cell's scene the current one. Both
  // results are computed before they are combined, so a failing first join does not hide the
  // report of the second.
  const bool intoAfter = GetConnectionClass(UnitHeadScene(cellAfter), scene, kind, videoSpace, true,
                                            kMessageTargetGeneral) != kJoinIllegal;
  return intoBefore && intoAfter;
}

bool CheckTrackConnection(ooObj* track, OCell* cellBefore, OCell* cellAfter) {
  auto* own = dynamic_cast<OTrack*>(track);
  // Anything that is not an OTrack, null included, has no scenes to check and passes.
  if (!own) return true;
  // Each end is checked with null for the other side, so the track's two outer joins are judged
  // separately, each in the domain of its own cell.
  const bool first = CheckSceneConnection(own->GetFirstScene(), cellBefore, nullptr);
  const bool last = CheckSceneConnection(own->GetLastScene(), nullptr, cellAfter);
  return first && last;
}

bool IsDualScene(int32_t kind, OAction* videoSpace, OSceneAbstract* scene) {
  if (!scene) return false;
  OVideoMgr* manager = OVideoMgr::GetVideoManagerOf(scene->GetDatabase());
  // Scene and video space must both match before the domain is compared, so the same scene placed
  // in another video space is not the dual-layer one.
  if (!manager || manager->GetDualScene() != scene || manager->GetDualSceneVideoSpace() != videoSpace)
    return false;
  return manager->GetDualSceneDomain() == kind;
}

bool IsNonMenuStillShowTrack(ooObj* track) {
  // The second test is needed because a still menu track can also answer as a still show track.
  return track && track->IsInstanceOf(kOStillShowTrackClassId) &&
         !track->IsInstanceOf(kOStillMenuTrackClassId);
}

bool IsOnNonMenuStillShowTrack(OCellAbstract* cell) {
  return cell && IsNonMenuStillShowTrack(cell->GetTrack());
}

const char16_t* JoinDomainText(int32_t kind) {
  switch (kind) {
    case kDomainNone:
      return u"Unknown Domain";
    case kDomainVMGMenu:
      return u"VMG Domain";
    case kDomainVTSMenu:
      return u"VTS Menu Domain";
    case kDomainTitle:
      return u"VTS Title Domain";
    case kDomainFirstPlay:
      return u"FPGC Domain";
    default:
      return u"";
  }
}
