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
#include "SGIConversionContext.h"
#include "SGIScriptClasses.h"
#include "ooIterator.h"

namespace {

void ReportSGIContainerError(const char16_t* format, const MString& name) {
  MString text;
  text.Format(format, name);
  CMessageAction::Error(nullptr, text, kMessageTargetImport);
}

// The project name the running conversion gave an element, or null when
// it has not been converted.
const MString* ConvertedSGIName(const MElement& element) {
  SGIElementNameMap* names = GetSGIElementNameMap();
  if (!names) return nullptr;
  MString key;
  element.GetLookupKey(key);
  const auto found = names->find(key);
  return found == names->end() ? nullptr : &found->second;
}

OTitle* FindConvertedSGITitle(OVTS* titleSet, const MVideoTitle& title) {
  const MString* name = ConvertedSGIName(title);
  return name && titleSet ? titleSet->FindTitle(*name) : nullptr;
}

OLanguage* FindConvertedSGILanguage(OVideoSpace* space, const MLanguage& language) {
  const MString* name = ConvertedSGIName(language);
  if (!name || !space) return nullptr;
  std::unique_ptr<ooIterator> walk(space->NewLanguageIterator(nullptr, true, -1));
  for (ooObj* found = ooIterator::SafeCurrent(walk.get()); found; found = ooIterator::SafeNext(walk.get())) {
    auto* project = dynamic_cast<OLanguage*>(found);
    char16_t buffer[256] = {};
    if (project && *name == project->GetName(buffer)) return project;
  }
  return nullptr;
}

// The scope owner's name of a container: the title set's for kinds 3 to
// 6, empty for the video manager's.
MString SGIOwnerName(const MVTS* owner) { return owner ? owner->GetName() : MString(); }

template <typename T>
T* SGIOwnedAt(const std::vector<std::unique_ptr<T>>& objects, int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(objects.size())
             ? objects[static_cast<size_t>(index)].get()
             : nullptr;
}

}  // namespace

// ---- track containers ---------------------------------------------------------------

MData::MData(MVolManager* root, MVTS* owner, int32_t kind)
    : MDVDCont(u"continer", kind), mRoot(root), mOwner(owner) {}

MData::~MData() = default;

bool MData::AdoptTracks(MVolManager& root) {
  const MString owner = SGIOwnerName(mOwner);
  for (MString* name = mTrackNames.GetHead(); name; name = mTrackNames.GetNext()) {
    std::unique_ptr<MTrack> track = root.TakeTrack(GetKind(), owner, *name);
    if (!track) {
      ReportSGIContainerError(u"Track(%s) does not found", *name);
      return false;
    }
    MTrack& adopted = *track;
    AddTrack(std::move(track));
    if (!adopted.LinkMains(root)) return false;
  }
  return true;
}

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
  while (std::unique_ptr<MImpose> overlay = root.TakeOverlay(GetKind(), owner))
    AddOverlay(std::move(overlay));
  return true;
}

void MActionCont::AddOverlay(std::unique_ptr<MImpose> overlay) {
  if (overlay) mOverlays.push_back(std::move(overlay));
}

MImpose* MActionCont::GetOverlay(int32_t index) const { return SGIOwnedAt(mOverlays, index); }

// ---- titles -----------------------------------------------------------------------------

MTitleAction::MTitleAction(MVolManager* root, MVTS* owner, int32_t kind) : MActionCont(root, owner, kind) {}

MTitleAction::~MTitleAction() = default;

bool MTitleAction::AdoptTitles(MVolManager& root) {
  CollectOverlays(root);
  const MString owner = GetOwnerName();
  for (MString* name = mTitleNames.GetHead(); name; name = mTitleNames.GetNext()) {
    std::unique_ptr<MVideoTitle> title = root.TakeTitle(GetKind(), owner, *name);
    if (!title) {
      ReportSGIContainerError(u"Title(%s) does not found", *name);
      return false;
    }
    AddTitle(std::move(title));
  }
  MData* tracks = GetDataContainer();
  for (const std::unique_ptr<MVideoTitle>& title : mTitles)
    if (!title->CheckPrograms(tracks)) return false;
  return true;
}

void MTitleAction::AddTitle(std::unique_ptr<MVideoTitle> title) {
  if (title) mTitles.push_back(std::move(title));
}

bool MTitleAction::ConvertTitles(OVTS* titleSet) {
  for (const std::unique_ptr<MVideoTitle>& title : mTitles) {
    OTitle* project = titleSet ? titleSet->AddTitle(title->GetName()) : nullptr;
    if (!project) {
      ReportSGIContainerError(u"Cannot create Title(%s)", title->GetName());
      return false;
    }
    if (!title->ConvertPGCs(project)) return false;
  }
  return true;
}

bool MTitleAction::LinkTitles(OVTS* titleSet) {
  for (const std::unique_ptr<MVideoTitle>& title : mTitles) {
    OTitle* project = FindConvertedSGITitle(titleSet, *title);
    if (!project || !title->LinkTitle(project)) return false;
  }
  return true;
}

bool MTitleAction::LinkTitleCommands(OVTS* titleSet) {
  for (const std::unique_ptr<MVideoTitle>& title : mTitles) {
    OTitle* project = FindConvertedSGITitle(titleSet, *title);
    if (!project || !title->LinkPGCCommands(project)) return false;
  }
  return true;
}

MVideoTitle* MTitleAction::GetTitle(int32_t index) const { return SGIOwnedAt(mTitles, index); }

// ---- menu languages -------------------------------------------------------------------------

MMenuAction::MMenuAction(MVolManager* root, MVTS* owner, int32_t kind) : MActionCont(root, owner, kind) {}

MMenuAction::~MMenuAction() = default;

bool MMenuAction::AdoptLanguages(MVolManager& root) {
  CollectOverlays(root);
  const MString owner = GetOwnerName();
  for (MString* name = mLanguageNames.GetHead(); name; name = mLanguageNames.GetNext()) {
    std::unique_ptr<MLanguage> language = root.TakeLanguage(GetKind(), owner, *name);
    if (!language) {
      ReportSGIContainerError(u"Language(%s) does not found", *name);
      return false;
    }
    AddLanguage(std::move(language));
  }
  MData* tracks = GetDataContainer();
  for (const std::unique_ptr<MLanguage>& language : mLanguages)
    if (!language->CheckPrograms(tracks)) return false;
  return true;
}

void MMenuAction::AddLanguage(std::unique_ptr<MLanguage> language) {
  if (language) mLanguages.push_back(std::move(language));
}

bool MMenuAction::ConvertLanguages(OVideoSpace* space) {
  for (const std::unique_ptr<MLanguage>& language : mLanguages) {
    OLanguage* project = space ? space->CreateLanguage(language->GetName()) : nullptr;
    if (!project) {
      ReportSGIContainerError(u"Cannot create Language(%s)", language->GetName());
      return false;
    }
    if (!language->ConvertPGCs(project)) return false;
  }
  return true;
}

bool MMenuAction::LinkLanguages(OVideoSpace* space) {
  for (const std::unique_ptr<MLanguage>& language : mLanguages) {
    OLanguage* project = FindConvertedSGILanguage(space, *language);
    if (!project || !language->LinkPGCs(project)) return false;
  }
  return true;
}

bool MMenuAction::LinkLanguageCommands(OVideoSpace* space) {
  for (const std::unique_ptr<MLanguage>& language : mLanguages) {
    OLanguage* project = FindConvertedSGILanguage(space, *language);
    if (!project || !language->LinkPGCCommands(project)) return false;
  }
  return true;
}

MLanguage* MMenuAction::GetLanguage(int32_t index) const { return SGIOwnedAt(mLanguages, index); }
