// The root of the older script's object tree.
#include "MVolManager.h"

#include <algorithm>
#include <utility>

#include "SGIContainers.h"
#include "SGIScriptClasses.h"

namespace {

// The object as one of its class; an object of another class is
// destroyed.
template <typename T>
std::unique_ptr<T> CastSGIObject(std::unique_ptr<MObj> object) {
  T* typed = dynamic_cast<T*>(object.get());
  if (!typed) return nullptr;
  object.release();
  return std::unique_ptr<T>(typed);
}

}  // namespace

MVolManager::MVolManager()
    : MDVDCont(u"DataBase", 0),
      mData(std::make_unique<MData>(this, nullptr, 1)),
      mAction(std::make_unique<MMenuAction>(this, nullptr, 2)) {}

MVolManager::~MVolManager() = default;

int32_t MVolManager::ReadVideoManager(CSGIScriptFile& file) { return MDVDCont::ReadBlock(file); }

std::unique_ptr<ISGIScriptObject> MVolManager::CreateObject(sgi_object_kind_t kind) {
  switch (kind) {
    case kSGIVTS:
      return std::make_unique<MVTS>(this);
    case kSGITrack:
      return std::make_unique<MTrack>();
    case kSGITitle:
      return std::make_unique<MVideoTitle>();
    case kSGILanguage:
      return std::make_unique<MLanguage>();
    case kSGIImpose:
      return std::make_unique<MImpose>();
    case kSGIVideo:
      return std::make_unique<MVideo>();
    case kSGIAudio:
      return std::make_unique<MAudio>();
    case kSGIStill:
      return std::make_unique<MStill>();
    case kSGISubPicSet:
      return std::make_unique<MSubPicSet>();
    case kSGISubTitle:
      return std::make_unique<MSubTitle>();
    case kSGIVideoManager:
      break;
  }
  return nullptr;
}

void MVolManager::AddObject(sgi_object_kind_t kind, std::unique_ptr<ISGIScriptObject> object) {
  auto* made = dynamic_cast<MObj*>(object.get());
  if (!made) return;
  std::unique_ptr<MObj> owned(made);
  object.release();
  switch (kind) {
    case kSGIVTS:
      AddTitleSet(CastSGIObject<MVTS>(std::move(owned)));
      break;
    case kSGITrack:
      AddTrack(CastSGIObject<MTrack>(std::move(owned)));
      break;
    case kSGITitle:
      AddTitle(CastSGIObject<MVideoTitle>(std::move(owned)));
      break;
    case kSGILanguage:
      AddLanguage(CastSGIObject<MLanguage>(std::move(owned)));
      break;
    case kSGIImpose:
      AddOverlay(CastSGIObject<MImpose>(std::move(owned)));
      break;
    case kSGIVideo:
    case kSGIAudio:
    case kSGIStill:
    case kSGISubPicSet:
    case kSGISubTitle:
      AddMedia(CastSGIObject<MDataFile>(std::move(owned)));
      break;
    case kSGIVideoManager:
      break;
  }
}

int32_t MVolManager::AddMedia(std::unique_ptr<MDataFile> media) {
  if (!media) return 1;
  mMedia.Add(media->GetName(), media.get());
  Own(std::move(media));
  return 1;
}

template <typename T>
int32_t MVolManager::List(ObjectList& list, std::unique_ptr<T> object) {
  if (object) list.Append(object.get());
  Own(std::move(object));
  return 1;
}

int32_t MVolManager::AddTitleSet(std::unique_ptr<MVTS> titleSet) {
  return List(mTitleSets, std::move(titleSet));
}

int32_t MVolManager::AddTrack(std::unique_ptr<MTrack> track) { return List(mTracks, std::move(track)); }

int32_t MVolManager::AddTitle(std::unique_ptr<MVideoTitle> title) { return List(mTitles, std::move(title)); }

int32_t MVolManager::AddLanguage(std::unique_ptr<MLanguage> language) {
  return List(mLanguages, std::move(language));
}

int32_t MVolManager::AddOverlay(std::unique_ptr<MImpose> overlay) {
  return List(mOverlays, std::move(overlay));
}

std::unique_ptr<MTrack> MVolManager::TakeTrack(int32_t scope, const MString& parentName,
                                               const MString& name) {
  return CastSGIObject<MTrack>(Release(mTracks.TakeElement(scope, parentName, name)));
}

std::unique_ptr<MVideoTitle> MVolManager::TakeTitle(int32_t scope, const MString& parentName,
                                                    const MString& name) {
  return CastSGIObject<MVideoTitle>(Release(mTitles.TakeElement(scope, parentName, name)));
}

std::unique_ptr<MLanguage> MVolManager::TakeLanguage(int32_t scope, const MString& parentName,
                                                     const MString& name) {
  return CastSGIObject<MLanguage>(Release(mLanguages.TakeElement(scope, parentName, name)));
}

std::unique_ptr<MImpose> MVolManager::TakeOverlay(int32_t scope, const MString& parentName) {
  return CastSGIObject<MImpose>(Release(mOverlays.TakeFirstOfScope(scope, parentName)));
}

MDataFile* MVolManager::FindMedia(const MString& name) const {
  return dynamic_cast<MDataFile*>(mMedia.FindByName(name));
}

MVTS* MVolManager::FindTitleSet(const MString& name) const {
  for (MObj* object : mTitleSets.GetObjects())
    if (object->GetName() == name) return static_cast<MVTS*>(object);
  return nullptr;
}

MImpose* MVolManager::FindOverlay(int32_t scope, const MString& parentName, const MString& name) const {
  for (MObj* object : mOverlays.GetObjects()) {
    const auto* overlay = static_cast<MImpose*>(object);
    if (overlay->GetScopeCode() == scope && overlay->GetParentName() == parentName &&
        overlay->GetName() == name)
      return static_cast<MImpose*>(object);
  }
  return nullptr;
}

MData* MVolManager::GetDataContainer(int32_t scope, const MString& parentName) const {
  if (scope == 1) return mData.get();
  if (scope != 3 && scope != 5) return nullptr;
  MVTS* titleSet = FindTitleSet(parentName);
  if (!titleSet) return nullptr;
  return scope == 3 ? titleSet->GetTitleData() : titleSet->GetMenuData();
}

MActionCont* MVolManager::GetActionContainer(int32_t scope, const MString& parentName) const {
  if (scope == 2) return mAction.get();
  if (scope != 4 && scope != 6) return nullptr;
  MVTS* titleSet = FindTitleSet(parentName);
  if (!titleSet) return nullptr;
  if (scope == 4) return titleSet->GetTitleAction();
  return titleSet->GetMenuAction();
}

void MVolManager::Own(std::unique_ptr<MObj> object) {
  if (object) mOwned.push_back(std::move(object));
}

std::unique_ptr<MObj> MVolManager::Release(MObj* object) {
  if (!object) return nullptr;
  const auto found = std::find_if(mOwned.begin(), mOwned.end(), [object](const std::unique_ptr<MObj>& owned) {
    return owned.get() == object;
  });
  if (found == mOwned.end()) return nullptr;
  std::unique_ptr<MObj> released = std::move(*found);
  mOwned.erase(found);
  return released;
}
