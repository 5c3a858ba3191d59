// The program-chain build helpers: uses of tracks and their file names,
// seamless joins between tracks, VOB remakes and the disc estimate, and
// project look-ups.
#include "dmBuildHelpers.h"

#include "OAction.h"
#include "OCell.h"
#include "OEncryptionInfo.h"
#include "OScenario.h"
#include "OScene.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "OVideoSpace.h"
#include "OVideoTrack.h"
#include "dmListReads.h"
#include "dmSceneJoins.h"

#include "ooIterator.h"
#include "ooList.h"

#include "File.h"
#include "FileSpec.h"

#include <functional>
#include <string>
#include <string_view>
#include <memory>

namespace {

// Gives null for a null database as well as for a project without a scenario, so callers need a
// single test: the walk then visits nothing and the counts are 0.
OScenario* ScenarioOf(CZuzDatabaseBase* database) {
  return database ? OScenario::GetScenario(database, false) : nullptr;
}

// One use of a track: where it is listed.
struct TrackUse {
  // Taken from the list as it stands, so a visitor must expect null or an object that is not an
  // OTrack.
  ooObj* track;
  int32_t kind;
  OVideoSpace* space;
  // Compared by address in CountEarlierTrackUses to recognise the domain that was asked about.
  ooList* list;
};

// Visits every use in the project's order (video manager menus, then per
// title set its menus and titles) until the visit answers false.
void WalkTrackUses(CZuzDatabaseBase* database, const std::function<bool(const TrackUse&)>& visit) {
  OScenario* scenario = ScenarioOf(database);
  if (!scenario) return;
  // Answers false only when the visit did. Each call below returns on that, so one false ends the
  // whole walk and not just the current list.
  auto walkList = [&](ooList* list, int32_t kind, OVideoSpace* space) {
    for (int32_t i = 0, count = dmCount(list); i < count; ++i)
      if (!visit({dmAt(list, i), kind, space, list})) return false;
    return true;
  };
  if (OVideoMgr* manager = scenario->GetVideoMgr())
    if (!walkList(manager->GetMenuTrackList(), kDomainVMGMenu, manager)) return;
  ooList* sets = scenario->GetVTSList();
  for (int32_t i = 0, count = dmCount(sets); i < count; ++i) {
    auto* set = dmAt<OVTS>(sets, i);
    if (!set) continue;
    if (!walkList(set->GetMenuTrackList(), kDomainVTSMenu, set)) return;
    if (!walkList(set->GetTitleTrackList(), kDomainTitle, set)) return;
  }
}

// The list in which a use of the kind ends the walk of earlier uses.
ooList* AskedList(int32_t kind, OAction* videoSpace) {
  // Where this gives null, no list matches in CountEarlierTrackUses, and every use of the track in
  // the project is counted.
  if (kind == kDomainVTSMenu)
    if (auto* space = dynamic_cast<OVideoSpace*>(videoSpace)) return space->GetMenuTrackList();
  if (kind == kDomainTitle)
    if (auto* set = dynamic_cast<OVTS*>(videoSpace)) return set->GetTitleTrackList();
  return nullptr;
}

bool IsVideoTrack(ooObj* track) { return track && track->IsInstanceOf(kOVideoTrackClassId); }

OScene* FirstSceneOf(ooObj* track) {
  auto* own = dynamic_cast<OTrack*>(track);
  return own ? own->GetFirstScene() : nullptr;
}
OScene* LastSceneOf(ooObj* track) {
  auto* own = dynamic_cast<OTrack*>(track);
  return own ? own->GetLastScene() : nullptr;
}
bool HasAngles(OScene* scene) { return scene && scene->HasAngleScenes(); }

// Whether a cell playing the scene is seamless; the cell's domain is not
// asked.
bool IsPlayedSeamlessly(OScene* scene) {
  // Cells are found through the scene's dependents, and one seamless cell is enough for true. A
  // scene that no cell plays gives false.
  if (!scene) return false;
  std::unique_ptr<ooIterator> walk(scene->NewDependentsIterator(0, true, -1));
  for (ooObj* found = ooIterator::SafeCurrent(walk.get()); found; found = ooIterator::SafeNext(walk.get()))
    if (auto* cell = dynamic_cast<OCell*>(found);
        cell && cell->IsInstanceOf(kOCellClassId) && cell->IsSeamless())
      return true;
  return false;
}

bool HasHighlightPlays(OTrack* track) {
  OHighlightStream* highlights = track->GetHighlightStream();
  return highlights && highlights->GetPlayCount() > 0;
}

// Clears the flag of every track of the list; true when every flag
// changed.
bool ClearListMultiplexed(ooList* list) {
  bool all = true;
  for (int32_t i = 0, count = dmCount(list); i < count; ++i) {
    auto* track = dynamic_cast<OTrack*>(dmAt(list, i));
    // An entry that is not an OTrack makes the answer false, but the loop goes on to the remaining
    // tracks. A list without entries answers true.
    if (!track || !track->SetMultiplexed(false)) all = false;
  }
  return all;
}

}  // namespace

// ---- file names of a use --------------------------------------------------------------------------

int32_t CountEarlierTrackUses(ooObj* track, int32_t kind, OAction* videoSpace) {
  // The walk begins with the video manager's menus, so no other domain can come before a use
  // there.
  if (!track || kind == kDomainVMGMenu) return 0;
  ooList* asked = AskedList(kind, videoSpace);
  int32_t count = 0;
  WalkTrackUses(track->GetDatabase(), [&](const TrackUse& use) {
    if (use.track != track) return true;
    // Counting ends at the first use in the asked list. A track in the manager's menus, in the
    // titles of set 1 and in those of set 2 gives 2 when asked for the titles of set 2. Repeated
    // uses inside the asked list are not told apart.
    if (use.list == asked) return false;
    ++count;
    return true;
  });
  return count;
}

// A later use outside title set menus and titles has no title set to
// name: it keeps the base name.
MString GetVobBaseName(ooObj* track, int32_t kind, OAction* videoSpace) {
  auto* own = dynamic_cast<OTrack*>(track);
  if (!own) return MString();
  MString base = own->GetMultiplexBaseName();
  auto* set = dynamic_cast<OVTS*>(videoSpace);
  // The first use keeps the plain base name; later uses in a title set get a name of their own, so
  // their files do not collide with the first one's.
  if (CountEarlierTrackUses(track, kind, videoSpace) == 0 || !set ||
      (kind != kDomainVTSMenu && kind != kDomainTitle))
    return base;
  std::u16string shortened(base.view());
  // The last two characters give way to the domain and set number: base "abcde" in the titles of
  // the set with index 1 becomes "abc_vtst2". A base shorter than two characters leaves only the
  // suffix.
  shortened.resize(shortened.size() >= 2 ? shortened.size() - 2 : 0);
  MString name;
  name.Format(u"%s%s%d", std::u16string_view(shortened), kind == kDomainVTSMenu ? u"_vtsm" : u"_vtst",
              set->GetVTSIndex() + 1);
  return name;
}

MString GetVobFileName(ooObj* track, int32_t kind, OAction* videoSpace) {
  MString name = GetVobBaseName(track, kind, videoSpace);
  // An empty base name, as for an object that is not an OTrack, stays empty instead of becoming a
  // bare ".vob".
  if (!name.view().empty()) name += u".vob";
  return name;
}

MString GetOutListFileName(ooObj* track, int32_t kind, OAction* videoSpace) {
  MString name = GetVobBaseName(track, kind, videoSpace);
  if (!name.view().empty()) name += u".olt";
  return name;
}

MString GetVofFileName(ooObj* track, int32_t kind, OAction* videoSpace) {
  auto* own = dynamic_cast<OTrack*>(track);
  // The path comes from the track alone and knows no domain, so only the first use gets it; later
  // uses get an empty string.
  if (!own || CountEarlierTrackUses(track, kind, videoSpace) != 0) return MString();
  MFileSpecWin spec;
  own->GetVofFileSpec(spec);
  return spec.GetFilePath();
}

// ---- seamless joins between tracks --------------------------------------------------------------

bool IsSeamlessToNextTrack(ooObj* track, int32_t kind, OAction* videoSpace) {
  if (!IsVideoTrack(track)) return false;
  ooObj* next = GetNextTrackInDomain(track, kind, videoSpace);
  // The cells playing the next track's first scene decide about the join; this track's own cells
  // are not asked.
  return next && IsPlayedSeamlessly(FirstSceneOf(next));
}

// Puts the question to the previous track, so both sides of a join get the same answer.
bool IsSeamlessFromPreviousTrack(ooObj* track, int32_t kind, OAction* videoSpace) {
  ooObj* previous = GetPreviousTrackInDomain(track, kind, videoSpace);
  return previous && IsSeamlessToNextTrack(previous, kind, videoSpace);
}

bool EndsAtSeamlessJoin(ooObj* track, int32_t kind, OAction* videoSpace) {
  // Angles in the last scene settle it at once, even if no track follows in the domain.
  if (HasAngles(LastSceneOf(track))) return true;
  if (!GetNextTrackInDomain(track, kind, videoSpace)) return false;
  return IsSeamlessToNextTrack(track, kind, videoSpace);
}

bool LeadsIntoAngleBlock(ooObj* track, int32_t kind, OAction* videoSpace) {
  // A track whose own last scene has angles is left out here; the join counts only where angles
  // begin with the next track.
  if (kind != kDomainTitle || !IsVideoTrack(track) || HasAngles(LastSceneOf(track))) return false;
  ooObj* next = GetNextTrackInDomain(track, kind, videoSpace);
  return next && HasAngles(FirstSceneOf(next)) && IsSeamlessToNextTrack(track, kind, videoSpace);
}

// ---- remakes and the disc estimate -----------------------------------------------------------------

bool MustMakeVob(ooObj* track, int32_t kind, OAction* videoSpace) {
  auto* own = dynamic_cast<OTrack*>(track);
  if (!own || !own->IsMultiplexed()) return true;
  MFileSpecWin vob;
  own->GetVobFileSpec(vob);
  if (!MFile::FileExist(vob.GetFilePath())) return true;
  // The file found above belongs to the track and not to a domain, so it cannot stand for a later
  // use, which GetVobBaseName may name differently.
  if (CountEarlierTrackUses(track, kind, videoSpace) > 0) return true;
  if (IsSeamlessFromPreviousTrack(track, kind, videoSpace) || IsSeamlessToNextTrack(track, kind, videoSpace))
    return true;
  if (HasHighlightPlays(own)) return true;
  return !IsLine21InStep(track, kind, videoSpace);
}

bool IsLine21InStep(ooObj* track, int32_t kind, OAction* videoSpace) {
  auto* own = dynamic_cast<OTrack*>(track);
  if (!own || !IsVideoTrack(track)) return true;
  bool first = false;
  bool second = false;
  if (kind == kDomainTitle) {
    auto* set = dynamic_cast<OVTS*>(videoSpace);
    if (!set) return true;
    first = set->TitleHasLine21Field1(false);
    second = set->TitleHasLine21Field2(false);
  } else {
    auto* space = dynamic_cast<OVideoSpace*>(videoSpace);
    if (!space) return true;
    first = space->MenuHasLine21Field1(false);
    second = space->MenuHasLine21Field2(false);
  }
  // Both fields must match in both directions: with a set that has field 1 only, a track with
  // neither field is out of step, and so is a track with both.
  return own->HasLine21(true, false) == first && own->HasLine21(false, false) == second;
}

int64_t EstimateDiscBytes(CZuzDatabaseBase* database, bool estimateRemakes) {
  int64_t bytes = 0;
  WalkTrackUses(database, [&](const TrackUse& use) {
    auto* track = dynamic_cast<OTrackAbstract*>(use.track);
    if (!track) return true;
    // MustMakeVob walks the uses again for its own count, so with estimateRemakes the work can
    // grow with the square of the number of uses.
    const bool remake = estimateRemakes && MustMakeVob(use.track, use.kind, use.space);
    // Each use is added separately: without remakes, a track of 100 data bytes listed in two title
    // sets adds 200.
    bytes += int64_t(remake ? track->GetRequiredDiskSpace() : track->GetDataBytes());
    return true;
  });
  return bytes;
}

// ---- project look-ups ----------------------------------------------------------------------------------

int32_t DomainKindOfIndex(int32_t index) {
  // The indexes follow the order in which WalkTrackUses visits the domains.
  switch (index) {
    case 0:
      return kDomainVMGMenu;
    case 1:
      return kDomainVTSMenu;
    case 2:
      return kDomainTitle;
    default:
      return kDomainNone;
  }
}

int32_t CountProjectVTS(CZuzDatabaseBase* database) {
  OScenario* scenario = ScenarioOf(database);
  return scenario ? scenario->CountVTS() : 0;
}

int32_t CountCopyProtectedVTS(CZuzDatabaseBase* database) {
  OScenario* scenario = ScenarioOf(database);
  ooList* sets = scenario ? scenario->GetVTSList() : nullptr;
  int32_t count = 0;
  for (int32_t i = 0, n = dmCount(sets); i < n; ++i) {
    auto* set = dmAt<OVTS>(sets, i);
    OCmi* cmi = set ? set->GetCMI() : nullptr;
    // Only the value 1 counts; a set without a CMI object is treated as unprotected.
    if (cmi && cmi->GetCP_SEC() == 1) ++count;
  }
  return count;
}

bool UsesCopyProtectionSystem(CZuzDatabaseBase* database) { return CountCopyProtectedVTS(database) > 0; }

ooObj* GetProjectDualScene(CZuzDatabaseBase* database) {
  OScenario* scenario = ScenarioOf(database);
  OVideoMgr* manager = scenario ? scenario->GetVideoMgr() : nullptr;
  return manager ? manager->GetDualScene() : nullptr;
}

// Every flag is cleared, whatever the answers before it: a title track
// left marked would let the layout module reuse a stale VOB.
bool ClearMultiplexedFlags(CZuzDatabaseBase* database, int32_t number) {
  OScenario* scenario = ScenarioOf(database);
  if (!scenario) return false;
  // Number 0 stands for the video manager, which has menus only; 1 to 99 are title sets, counted
  // from 1 as GetVTS expects.
  if (number == 0) {
    OVideoMgr* manager = scenario->GetVideoMgr();
    return manager && ClearListMultiplexed(manager->GetMenuTrackList());
  }
  if (number < 1 || number > 99) return false;
  OVTS* set = scenario->GetVTS(number);
  if (!set) return false;
  // The two results are taken before they are joined, because && over the calls themselves would
  // skip the titles after a false for the menus.
  const bool menus = ClearListMultiplexed(set->GetMenuTrackList());
  const bool titles = ClearListMultiplexed(set->GetTitleTrackList());
  return menus && titles;
}

int32_t GetVideoSpaceAPS(OAction* videoSpace) {
  auto* space = dynamic_cast<OVideoSpace*>(videoSpace);
  OCmi* cmi = space ? space->GetCMI() : nullptr;
  // The caller cannot tell a missing space or CMI object from an APS value that is itself 0.
  return cmi ? cmi->GetAPS() : 0;
}
