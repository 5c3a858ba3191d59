// MVolManager: the root of an older workstation script's object tree. It
// reads the "VideoManager" block into itself (the disc's settings, its
// palettes, default colours and conversion rule, its track and language
// lists, its First PGC and parental settings) and keeps every other
// top-level object in a list of its kind, in file order: title sets,
// tracks, titles, languages, overlays, and the media files by name. It
// owns them until a container takes them out of its lists (the first of
// the wanted name and scope; see ObjectList::TakeElement), and it owns the
// video manager's track container (kind 1) and action container (kind 2).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Color.h"
#include "MObj.h"
#include "MStringList.h"
#include "SGIDiscAttributes.h"
#include "SGIParental.h"
#include "SGIObjectLists.h"
#include "SGIScriptBody.h"

class CConversionRules;
class CSGIScriptFile;
class MData;
class MActionCont;
class MDataFile;
class MFirstPGC;
class MImpose;
class MLanguage;
class MMenuAction;
class MTrack;
class MVTS;
class MVideoTitle;
class ODVD;
class ODefaultInfo;
class OProjectInfo;
class OScenario;
class OVideoMgr;

class MVolManager : public MDVDCont, public ISGIScriptRoot {
 public:
  MVolManager();
  ~MVolManager() override;

  // ISGIScriptRoot: the "VideoManager" block is read into the root.
  int32_t ReadVideoManager(CSGIScriptFile& file) override;
  std::unique_ptr<ISGIScriptObject> CreateObject(sgi_object_kind_t kind) override;
  void AddObject(sgi_object_kind_t kind, std::unique_ptr<ISGIScriptObject> object) override;
  // The keywords of the "VideoManager" block.
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;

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

  // Appends a record of the country's symbol and the eight levels; 1.
  int32_t AddParentalEntry(const MString& countryName, const int16_t (&levels)[MParentalList::kLevelCount]);
  // Group 0 to 2 (any other group gives group 0's).
  CButtonColor& GetSelectionButtonColor(int32_t group);
  CButtonColor& GetActionButtonColor(int32_t group);

  // The script check, given the script's folder (empty for none): orders
  // the title sets by "VTSList", prepares the media files, lets every
  // container adopt what it names and puts the information files under
  // the folder's "info" folder. False at the first fault, reported on the
  // Import page.
  bool CheckScript(const MString& folder);
  // The title sets in the order of "VTSList" (file order without one);
  // false, the list unchanged, when a name has no title set.
  bool OrderTitleSets();

  // The conversion of the disc-wide settings into the open project.
  bool ConvertDefaultInformation(ODefaultInfo* info);
  bool ConvertPalettes(ODVD* dvd);
  bool ConvertProjectInformation(OProjectInfo* info);
  bool ConvertVideoManager(OVideoMgr* videoManager);
  bool ConvertVideoManagerParental(OScenario* scenario);
  bool LinkVideoManager(OVideoMgr* videoManager);
  bool LinkVideoManagerSecondPass(OVideoMgr* videoManager);

  CVideoMgrInfo& GetVideoMgrInfo() { return mInfo; }
  CColorPaletteList& GetPalettes() { return mPalettes; }
  CConversionRules& GetDefaultConversionRule() { return *mDefaultRule; }
  int32_t GetDefaultResolution() const { return mDefaultResolution; }
  // The folder and file texts by their keyword ("TargetDir", "DualScene",
  // "JacketPalSmallFile" ...); empty for any other.
  const MString& GetText(const char16_t* keyword) const;
  MStringList& GetVTSList() { return mVTSList; }
  MFirstPGC* GetFirstPGC() const { return mFirstPGC.get(); }
  int32_t GetParentalEntryCount() const { return static_cast<int32_t>(mParentalEntries.size()); }
  MParentalList* GetParentalEntry(int32_t index) const { return mParentalEntries[index].get(); }
  CCountryLevelList& GetVMParental() { return mVMParental; }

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
  // Where the script check writes the media lists it rewrites (the
  // project's folder, beside its file); none while empty.
  const MString& GetWorkFolder() const { return mWorkFolder; }
  void SetWorkFolder(const MString& folder) { mWorkFolder = folder; }

 private:
  // Keeps an object listed in one of the lists.
  void Own(std::unique_ptr<MObj> object);
  // Lists an object and keeps it; 1.
  template <typename T>
  int32_t List(ObjectList& list, std::unique_ptr<T> object);
  // Gives up the object that a list let go of.
  std::unique_ptr<MObj> Release(MObj* object);
  // The sub-blocks of the "VideoManager" block: 1, or 0.
  int32_t ReadColorPalette(CSGIScriptFile& file);
  int32_t ReadDefaultConversionRule(CSGIScriptFile& file);
  int32_t ReadDefaultButtonColorInfo(CSGIScriptFile& file);
  int32_t ReadFirstPGC(CSGIScriptFile& file);

  // The texts, in the order of kSGIVideoManagerTexts.
  static constexpr int32_t kTextCount = 16;

  CVideoMgrInfo mInfo;
  CColorPaletteList mPalettes;
  std::unique_ptr<CConversionRules> mDefaultRule;
  CButtonColor mSelectionColors[3];
  CButtonColor mActionColors[3];
  int32_t mDefaultResolution = 0;
  MString mTexts[kTextCount];
  MStringList mVTSList;
  std::unique_ptr<MFirstPGC> mFirstPGC;
  std::vector<std::unique_ptr<MParentalList>> mParentalEntries;
  CCountryLevelList mVMParental;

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
  MString mWorkFolder;
};
