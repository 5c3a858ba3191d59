// The track and action containers of the older script's domains.
#include "SGIContainers.h"

#include <memory>
#include <utility>

#include "MVolManager.h"
#include "MessageAction.h"
#include "OLanguage.h"
#include "OTitle.h"
#include "OVTS.h"
#include "OVideoSpace.h"
#include "SGIConversionServices.h"
#include "SGIScriptClasses.h"

namespace {

// Moves tracks, titles, menu languages and overlays out of the root's lists into the containers
// that own them, then drives the conversion of titles and languages. Adoption fills a container by
// name, and the three passes then walk its vector in order: the first makes the project objects,
// the later two find them again through the element-name map. The passes therefore have to run in
// that order, with a conversion context published. Every walk stops at its first failure and
// leaves in place what it has already adopted or converted.
void ReportSGIContainerError(const char16_t* format, const MString& name) {
  MString text;
  text.Format(format, name);
  CMessageAction::Error(nullptr, text, kMessageTargetImport);
}

// The project object a converted title or language became, found in the
// database of the title set or video space it was made in.
OTitle* FindConvertedSGITitle(OVTS* titleSet, const MVideoTitle& title) {
  // The link passes may come with no title set; the lookup then gives null, which the pass counts
  // as a failure.
  if (!titleSet) return nullptr;
  return dynamic_cast<OTitle*>(FindConvertedObject(titleSet->GetDatabase(), title, kOTitleClassId));
}

// The cast gives null for an object of another class as well as for none, so a caller has one test
// to make.
OLanguage* FindConvertedSGILanguage(OVideoSpace* space, const MLanguage& language) {
  if (!space) return nullptr;
  return dynamic_cast<OLanguage*>(FindConvertedObject(space->GetDatabase(), language, kOLanguageClassId));
}

// The scope owner's name of a container: the title set's for kinds 3 to
// 6, empty for the video manager's.
MString SGIOwnerName(const MVTS* owner) { return owner ? owner->GetName() : MString(); }

// The pointer is borrowed: the vector keeps the ownership. With three objects, 0 to 2 give an
// object, while -1 and 3 give null.
template <typename T>
T* SGIOwnedAt(const std::vector<std::unique_ptr<T>>& objects, int32_t index) {
  // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
  return index >= 0 && index < static_cast<int32_t>(objects.size())
             ? objects[static_cast<size_t>(index)].get()
             : nullptr;
}

// The adoption of an action container's titles or languages: its
// overlays, each name's object taken out of the root (a name without its
// object reported with missing), then every adopted object's check against
// the domain's tracks.
template <typename T, typename Take>
bool AdoptSGINamedActions(MActionCont& container, MVolManager& root, MStringList& names,
                          std::vector<std::unique_ptr<T>>& adopted, const char16_t* missing, Take take) {
  // Overlays are taken whatever the name list holds, so they have left the root even when a name
  // fails below.
  container.CollectOverlays(root);
  const MString owner = container.GetOwnerName();
  // GetNext takes no position, so the place of the walk is kept in the list itself: nothing inside
  // the loop may start another walk over the same names.
  for (MString* name = names.GetHead(); name; name = names.GetNext()) {
    // Taking removes the object from the root, so a name listed twice needs two objects of that
    // name; with only one, the second turn reports it as not found.
    std::unique_ptr<T> object = take(container.GetKind(), owner, *name);
    if (!object) {
      ReportSGIContainerError(missing, *name);
      // The objects adopted so far stay with the container; nothing goes back to the root.
      return false;
    }
    adopted.push_back(std::move(object));
  }
  // May be null, for a container without its root or title set; it is handed to the checks as it
  // is.
  MData* tracks = container.GetDataContainer();
  // A second loop, so that the checks start only once every name has its object. It covers the
  // whole vector, including objects that were added to it before this call.
  for (const std::unique_ptr<T>& object : adopted)
    if (!object->CheckPrograms(tracks)) return false;
  return true;
}

// Pass 1: a project object made for each object's name (one refused
// reported with refused), then the object's conversion into it.
template <typename T, typename Create, typename Convert>
bool RunSGIConvertPass(const std::vector<std::unique_ptr<T>>& objects, const char16_t* refused, Create create,
                       Convert convert) {
  for (const std::unique_ptr<T>& object : objects) {
    // The callers' create steps give null for a missing title set or video space, so that case is
    // reported like a refused name. With no objects at all the pass succeeds even then.
    auto* project = create(object->GetName());
    if (!project) {
      ReportSGIContainerError(refused, object->GetName());
      return false;
    }
    // A failed conversion adds no message here, and the project object made for it is not removed.
    if (!convert(*object, project)) return false;
  }
  return true;
}

// Passes 2 and 3: each object's step with the project object it became.
template <typename T, typename Find, typename Step>
bool RunSGILinkPass(const std::vector<std::unique_ptr<T>>& objects, Find find, Step step) {
  for (const std::unique_ptr<T>& object : objects) {
    auto* project = find(*object);
    // An object that cannot be found and a step that fails both end the pass with false and
    // without a message from here.
    if (!project || !step(*object, project)) return false;
  }
  return true;
}

}  // namespace

// ---- track containers ---------------------------------------------------------------

MData::MData(MVolManager* root, MVTS* owner, int32_t kind)
    : MDVDCont(u"continer", kind), mRoot(root), mOwner(owner) {}

// Defaulted here because the header only forward-declares MTrack, and the unique_ptrs need the
// full type to delete their tracks. The same holds for the other containers' destructors.
MData::~MData() = default;

bool MData::AdoptTracks(MVolManager& root) {
  const MString owner = SGIOwnerName(mOwner);
  for (MString* name = mTrackNames.GetHead(); name; name = mTrackNames.GetNext()) {
    std::unique_ptr<MTrack> track = root.TakeTrack(GetKind(), owner, *name);
    if (!track) {
      ReportSGIContainerError(u"Track(%s) does not found", *name);
      return false;
    }
    // Taken before the move below empties the pointer. The track itself stays where it is on the
    // heap, so the reference remains valid even when the vector grows.
    MTrack& adopted = *track;
    AddTrack(std::move(track));
    // The track is already in the container at this point, so one whose main blocks fail to link
    // stays adopted.
    if (!adopted.LinkMains(root)) return false;
  }
  return true;
}

// The result is 1 in every case, also for a null track, which is dropped; it is neither an index
// nor a count.
int32_t MData::AddTrack(std::unique_ptr<MTrack> track) {
  if (track) mTracks.push_back(std::move(track));
  return 1;
}

MScene* MData::FindScene(const MString& name) {
  for (const std::unique_ptr<MTrack>& track : mTracks)
    if (MScene* scene = track->FindScene(name)) return scene;
  return nullptr;
}

MTrack* MData::GetTrack(int32_t index) const { return SGIOwnedAt(mTracks, index); }

// ---- action containers -----------------------------------------------------------------

MActionCont::MActionCont(MVolManager* root, MVTS* owner, int32_t kind)
    : MDVDCont(u"container", kind), mRoot(root), mOwner(owner) {}

MActionCont::~MActionCont() = default;

MString MActionCont::GetOwnerName() const { return SGIOwnerName(mOwner); }

// The track container's kind is one below the action container's: 2 goes with 1, 4 with 3 and 6
// with 5.
MData* MActionCont::GetDataContainer() const {
  switch (GetKind()) {
    case 2:
      return mRoot ? mRoot->GetDataContainer(1, MString()) : nullptr;
    case 4:
      return mOwner ? mOwner->GetTitleData() : nullptr;
    case 6:
      return mOwner ? mOwner->GetMenuData() : nullptr;
    default:
      return nullptr;
  }
}

bool MActionCont::CollectOverlays(MVolManager& root) {
  const MString owner = GetOwnerName();
  // Ends when the root has no overlay left for this scope. Each turn has to take one out of the
  // root, or the loop would not finish.
  while (std::unique_ptr<MImpose> overlay = root.TakeOverlay(GetKind(), owner))
    AddOverlay(std::move(overlay));
  return true;
}

// Null is dropped, so an index in range gives an overlay, not null.
void MActionCont::AddOverlay(std::unique_ptr<MImpose> overlay) {
  if (overlay) mOverlays.push_back(std::move(overlay));
}

MImpose* MActionCont::GetOverlay(int32_t index) const { return SGIOwnedAt(mOverlays, index); }

// ---- titles -----------------------------------------------------------------------------

MTitleAction::MTitleAction(MVolManager* root, MVTS* owner, int32_t kind) : MActionCont(root, owner, kind) {}

MTitleAction::~MTitleAction() = default;

bool MTitleAction::AdoptTitles(MVolManager& root) {
  return AdoptSGINamedActions(*this, root, mTitleNames, mTitles, u"Title(%s) does not found",
                              [&root](int32_t scope, const MString& owner, const MString& name) {
                                return root.TakeTitle(scope, owner, name);
                              });
}

// Dropping null keeps the vector free of empty entries; the passes and checks dereference each one
// without a test.
void MTitleAction::AddTitle(std::unique_ptr<MVideoTitle> title) {
  if (title) mTitles.push_back(std::move(title));
}

// A null title set is refused at the first title, with the message for a title that cannot be
// created.
bool MTitleAction::ConvertTitles(OVTS* titleSet) {
  return RunSGIConvertPass(
      mTitles, u"Cannot create Title(%s)",
      [titleSet](const MString& name) { return titleSet ? titleSet->AddTitle(name) : nullptr; },
      [](MVideoTitle& title, OTitle* project) { return title.ConvertPGCs(project); });
}

// Needs pass 1 to have finished for the whole list, since each title is looked up as the project
// object made there.
bool MTitleAction::LinkTitles(OVTS* titleSet) {
  return RunSGILinkPass(
      mTitles, [titleSet](const MVideoTitle& title) { return FindConvertedSGITitle(titleSet, title); },
      [](MVideoTitle& title, OTitle* project) { return title.LinkTitle(project); });
}

// Looks each title up afresh instead of keeping pointers from pass 2, so it too depends on the
// published name map.
bool MTitleAction::LinkTitleCommands(OVTS* titleSet) {
  return RunSGILinkPass(
      mTitles, [titleSet](const MVideoTitle& title) { return FindConvertedSGITitle(titleSet, title); },
      [](MVideoTitle& title, OTitle* project) { return title.LinkPGCCommands(project); });
}

MVideoTitle* MTitleAction::GetTitle(int32_t index) const { return SGIOwnedAt(mTitles, index); }

// ---- menu languages -------------------------------------------------------------------------

MMenuAction::MMenuAction(MVolManager* root, MVTS* owner, int32_t kind) : MActionCont(root, owner, kind) {}

MMenuAction::~MMenuAction() = default;

bool MMenuAction::AdoptLanguages(MVolManager& root) {
  return AdoptSGINamedActions(*this, root, mLanguageNames, mLanguages, u"Language(%s) does not found",
                              [&root](int32_t scope, const MString& owner, const MString& name) {
                                return root.TakeLanguage(scope, owner, name);
                              });
}

// Null is dropped for the same reason as in AddTitle.
void MMenuAction::AddLanguage(std::unique_ptr<MLanguage> language) {
  if (language) mLanguages.push_back(std::move(language));
}

// One method serves both kinds: the space is the video manager for kind 2 and a title set for kind
// 6.
bool MMenuAction::ConvertLanguages(OVideoSpace* space) {
  return RunSGIConvertPass(
      mLanguages, u"Cannot create Language(%s)",
      [space](const MString& name) { return space ? space->CreateLanguage(name) : nullptr; },
      [](MLanguage& language, OLanguage* project) { return language.ConvertPGCs(project); });
}

bool MMenuAction::LinkLanguages(OVideoSpace* space) {
  return RunSGILinkPass(
      mLanguages, [space](const MLanguage& language) { return FindConvertedSGILanguage(space, language); },
      [](MLanguage& language, OLanguage* project) { return language.LinkPGCs(project); });
}

// Runs after LinkLanguages, as the last of the three passes.
bool MMenuAction::LinkLanguageCommands(OVideoSpace* space) {
  return RunSGILinkPass(
      mLanguages, [space](const MLanguage& language) { return FindConvertedSGILanguage(space, language); },
      [](MLanguage& language, OLanguage* project) { return language.LinkPGCCommands(project); });
}

MLanguage* MMenuAction::GetLanguage(int32_t index) const { return SGIOwnedAt(mLanguages, index); }
