// MVolManager: the root of an older workstation script's object tree. It
// reads the "VideoManager" block into itself and keeps every other
// top-level object in a list of its kind, in file order: title sets,
// tracks, titles, languages, overlays, and the media files by name. It
// owns them until a container takes them out of its lists (the first of
// the wanted name and scope; see ObjectList::TakeElement), and it owns the
// video manager's track container (kind 1) and action container (kind 2).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "MObj.h"
#include "SGIObjectLists.h"
#include "SGIScriptBody.h"

class CSGIScriptFile;
class MData;
class MActionCont;
class MDataFile;
class MImpose;
class MLanguage;
class MMenuAction;
class MTrack;
class MVTS;
class MVideoTitle;

class MVolManager : public MDVDCont, public ISGIScriptRoot {
 public:
  MVolManager();
  ~MVolManager() override;

  // ISGIScriptRoot: the "VideoManager" block is read into the root.
  int32_t ReadVideoManager(CSGIScriptFile& file) override;
  std::unique_ptr<ISGIScriptObject> CreateObject(sgi_object_kind_t kind) override;
  void AddObject(sgi_object_kind_t kind, std::unique_ptr<ISGIScriptObject> object) override;

  // Append an object to its list (the media under its name); 1.
  int32_t AddMedia(std::unique_ptr<MDataFile> media);
  int32_t AddTitleSet(std::unique_ptr<MVTS> titleSet);
  int32_t AddTrack(std::unique_ptr<MTrack> track);
  int32_t AddTitle(std::unique_ptr<MVideoTitle> title);
  int32_t AddLanguage(std::unique_ptr<MLanguage> language);
  int32_t AddOverlay(std::unique_ptr<MImpose> overlay);

  // Take the first object of the name and scope out of its list; its
  // owner is the caller from then on. Null when there is none.
  std::unique_ptr<MTrack> TakeTrack(int32_t scope, const MString& parentName, const MString& name);
  std::unique_ptr<MVideoTitle> TakeTitle(int32_t scope, const MString& parentName, const MString& name);
  std::unique_ptr<MLanguage> TakeLanguage(int32_t scope, const MString& parentName, const MString& name);
  // The first overlay of the scope, whatever its name.
  std::unique_ptr<MImpose> TakeOverlay(int32_t scope, const MString& parentName);

  // The first object of the name (exactly); none otherwise.
  MDataFile* FindMedia(const MString& name) const;
  MVTS* FindTitleSet(const MString& name) const;
  // The first overlay of the scope, parent name and name; it stays listed.
  MImpose* FindOverlay(int32_t scope, const MString& parentName, const MString& name) const;
  // The track container of a scope: 1 the video manager's, 3 and 5 the
  // title data and menu data of the title set of that name; none for any
  // other scope or a title set that is not there.
  MData* GetDataContainer(int32_t scope, const MString& parentName) const;
  // The action container: 2 the video manager's, 4 and 6 the title and
  // menu actions of the named title set; none otherwise.
  MActionCont* GetActionContainer(int32_t scope, const MString& parentName) const;

  MData* GetVideoManagerData() const { return mData.get(); }
  MMenuAction* GetVideoManagerAction() const { return mAction.get(); }
  const ObjectList& GetTitleSets() const { return mTitleSets; }
  const ObjectList& GetTracks() const { return mTracks; }
  const ObjectList& GetTitles() const { return mTitles; }
  const ObjectList& GetLanguages() const { return mLanguages; }
  const ObjectList& GetOverlays() const { return mOverlays; }
  NamedObjectList& GetMedia() { return mMedia; }

  int32_t GetVersion() const { return mVersion; }
  void SetVersion(int32_t version) { mVersion = version; }

 private:
  // Keeps an object listed in one of the lists.
  void Own(std::unique_ptr<MObj> object);
  // Lists an object and keeps it; 1.
  template <typename T>
  int32_t List(ObjectList& list, std::unique_ptr<T> object);
  // Gives up the object that a list let go of.
  std::unique_ptr<MObj> Release(MObj* object);

  std::unique_ptr<MData> mData;
  std::unique_ptr<MMenuAction> mAction;
  ObjectList mTitleSets;
  ObjectList mTracks;
  ObjectList mTitles;
  ObjectList mLanguages;
  ObjectList mOverlays;
  NamedObjectList mMedia;
  std::vector<std::unique_ptr<MObj>> mOwned;
  int32_t mVersion = 12;
};
