// The root of the older script's object tree.
#include "MVolManager.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "ConversionRules.h"
#include "SGIContainers.h"
#include "SGIConversionServices.h"
#include "SGIMemberReaders.h"
#include "SGIScriptClasses.h"
#include "SGIScriptFile.h"
#include "SGIVocabulary.h"
#include "UStringUtils.h"

namespace {

// The object as one of its class; an object of another class is
// destroyed.
template <typename T>
std::unique_ptr<T> CastSGIObject(std::unique_ptr<MObj> object) {
  // The cast is tried while the pointer still owns the object, so a failed cast returns null and
  // the object dies with the parameter. Ownership is given up once the cast has succeeded. A null
  // object gives null too.
  T* typed = dynamic_cast<T*>(object.get());
  if (!typed) return nullptr;
  object.release();
  return std::unique_ptr<T>(typed);
}

// The folder and file texts of the "VideoManager" block.
constexpr const char16_t* kSGIVideoManagerTexts[] = {
    u"TargetDir",           u"TmpDir",
    u"TemplateDir",         u"DualScene",
    u"EncryptRequestFile",  u"EncryptDiscKey",
    u"EncryptTitleKey",     u"AuthenticationFile",
    u"TextDataInfoFile",    u"WorkingDir",
    u"JacketNtscLargeFile", u"JacketNtscMediumFile",
    u"JacketNtscSmallFile", u"JacketPalLargeFile",
    u"JacketPalMediumFile", u"JacketPalSmallFile",
};

// A "VideoManager" keyword whose value is a word of a vocabulary.
struct SSGIVideoManagerWord {
  const char16_t* keyword;
  // Held by reference, so a vocabulary named in the table must live as long as the table does.
  const CSGIVocabulary& vocabulary;
  void (CVideoMgrInfo::*set)(int32_t);
};

// ReadMember walks the rows in order and stops at the first keyword that matches. A further word
// setting with an int32_t setter needs just a row here.
const SSGIVideoManagerWord kSGIVideoManagerWords[] = {
    {u"DiscSide", SGIVocabulary::kDiscSide, &CVideoMgrInfo::SetDiscSide},
    {u"LayerType", SGIVocabulary::kLayerType, &CVideoMgrInfo::SetLayerType},
    {u"TrackPath", SGIVocabulary::kTrackPath, &CVideoMgrInfo::SetTrackPath},
    {u"DiscSize", SGIVocabulary::kDiscSize, &CVideoMgrInfo::SetDiscSize},
    {u"TextSwitch", SGIVocabulary::kTextSwitch, &CVideoMgrInfo::SetTextSwitch},
    {u"Jacket", SGIVocabulary::kJacketSwitch, &CVideoMgrInfo::SetJacket},
    {u"EncryptKey", SGIVocabulary::kEncryptKeyMode, &CVideoMgrInfo::SetEncryptKey},
    {u"CPM", SGIVocabulary::kCPM, &CVideoMgrInfo::SetCPM},
    {u"CPS", SGIVocabulary::kCPS, &CVideoMgrInfo::SetCPS},
    {u"CGMS", SGIVocabulary::kCGMS, &CVideoMgrInfo::SetCGMS},
    {u"APS", SGIVocabulary::kAPS, &CVideoMgrInfo::SetAPS},
    {u"AspectRatio", SGIVocabulary::kAspectRatio, &CVideoMgrInfo::SetAspectRatio},
    {u"DisplayMode", SGIVocabulary::kVideoManagerDisplayMode, &CVideoMgrInfo::SetDisplayMode},
    {u"SubpictureCodeingMode", SGIVocabulary::kSubpictureCodingMode, &CVideoMgrInfo::SetSubpictureCodingMode},
    {u"SourcePictureLetterboxed", SGIVocabulary::kLetterbox, &CVideoMgrInfo::SetSourcePictureLetterboxed},
    {u"Vender", SGIVocabulary::kKeyVendor, &CVideoMgrInfo::SetVendor},
    {u"BCAFlag", SGIVocabulary::kBCAFlag, &CVideoMgrInfo::SetBCAFlag},
};

// "VideoManager" keywords whose value is a quoted text kept by the record.
struct SSGIVideoManagerText {
  const char16_t* keyword;
  // A plain function pointer, which captureless lambdas convert to. It gives the setters one shape
  // although the disc key's is handed a character pointer and the others the string itself.
  void (*set)(CVideoMgrInfo& info, const MString& text);
};

const SSGIVideoManagerText kSGIVideoManagerInfoTexts[] = {
    {u"ProviderID", [](CVideoMgrInfo& info, const MString& text) { info.SetProviderID(text); }},
    {u"PosCode", [](CVideoMgrInfo& info, const MString& text) { info.SetPosCode(text); }},
    {u"DiscKey", [](CVideoMgrInfo& info, const MString& text) { info.SetDiscKey(text.c_str()); }},
    {u"DiscManifactInfoFile",
     [](CVideoMgrInfo& info, const MString& text) { info.SetDiscManifactInfoFile(text); }},
    {u"ContensProviderInfoFile",
     [](CVideoMgrInfo& info, const MString& text) { info.SetContensProviderInfoFile(text); }},
};

// The setter runs after a successful read only, so a value that can't be read leaves the record as
// it was and fails the member with 0.
int32_t ReadSGIIntegerInto(CSGIScriptFile& file, const std::function<void(int32_t)>& set) {
  int32_t value = 0;
  if (file.ReadInteger(value) != 1) return 0;
  set(value);
  return 1;
}

}  // namespace

// The two containers get the root's address while it is still being built: the object lists are
// declared after them and don't exist yet, so the containers' constructors must not use those
// lists. Their kinds 1 and 2 are the scopes under which GetDataContainer and GetActionContainer
// hand them out.
MVolManager::MVolManager()
    : MDVDCont(u"DataBase", 0),
      mDefaultRule(std::make_unique<CConversionRules>()),
      mData(std::make_unique<MData>(this, nullptr, 1)),
      mAction(std::make_unique<MMenuAction>(this, nullptr, 2)) {}

// Defined here and not in the header because destroying the unique_ptr members needs their
// complete classes, which the header only forward-declares.
MVolManager::~MVolManager() = default;

int32_t MVolManager::ReadVideoManager(CSGIScriptFile& file) { return MDVDCont::ReadBlock(file); }

// The new object belongs to the caller and is in no list yet; AddObject must be given the same
// kind afterwards to file it.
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
    // The root itself stands for this block, see ReadVideoManager, so there is no separate object
    // to make and the result is null.
    case kSGIVideoManager:
      break;
  }
  return nullptr;
}

// Moves the object from the script interface to its MObj side and files it by kind. An object that
// is no MObj stays with the parameter and is destroyed on return. One whose class doesn't fit the
// kind becomes null in CastSGIObject, and the add methods list nothing for null.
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
    // The five media kinds share one list keyed by name, so the common base class is all the cast
    // has to prove.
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
  // The list takes the bare pointer and the name, so this must come before the move in the next
  // statement, which leaves media null.
  mMedia.Add(media->GetName(), media.get());
  Own(std::move(media));
  return 1;
}

// Splits an object in two roles: the list holds a bare pointer that gives the order, mOwned holds
// the ownership. Both must be kept in step, since Release can hand out only what mOwned still has.
// A null object is neither listed nor kept, and the result is still 1.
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

// Taking has two halves: the list drops its bare pointer, then Release finds that pointer's owner
// in mOwned and moves it out. When the list has no match, null passes through Release and the cast
// unchanged. The other Take methods work the same way.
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

// The media stays listed and owned by the root; the caller gets a borrowed pointer.
MDataFile* MVolManager::FindMedia(const MString& name) const {
  return dynamic_cast<MDataFile*>(mMedia.FindByName(name));
}

// AddTitleSet accepts nothing but an MVTS, which is why a static_cast is enough here. With two
// title sets of one name the earlier in the list is found, so the result can depend on the order
// that OrderTitleSets has set.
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

// Odd scopes have track containers and even ones action containers, so a scope answered here gives
// null in GetActionContainer and the reverse. For scope 1 the parent name is not looked at; for 3
// and 5 it must be the title set's name.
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

// Finds the owner by address, not by name, so objects that share a name can't be mixed up. Null
// comes back for a null pointer or for an object that mOwned doesn't hold.
std::unique_ptr<MObj> MVolManager::Release(MObj* object) {
  if (!object) return nullptr;
  const auto found = std::find_if(mOwned.begin(), mOwned.end(), [object](const std::unique_ptr<MObj>& owned) {
    return owned.get() == object;
  });
  if (found == mOwned.end()) return nullptr;
  // The pointer is moved out before the erase; erasing first would destroy the object that the
  // caller is about to receive.
  std::unique_ptr<MObj> released = std::move(*found);
  mOwned.erase(found);
  return released;
}

// Returns 1 for a member that was read, 0 for one that failed and -1 for a key that is not known
// here. The base class goes first, and its 0 ends the search just as its 1 does, so a failed base
// member is not tried again as one of the root's own.
int32_t MVolManager::ReadMember(const MString& key, CSGIScriptFile& file) {
  const int32_t base = MDVDCont::ReadMember(key, file);
  if (base >= 0) return base;
  // The position in the keyword table is also the index into mTexts: "WorkingDir" is entry 9 and
  // fills mTexts[9]. A keyword put in or moved must be matched in kTextCount and in
  // kSGIInformationFiles of the script check, which picks its files by these same indexes.
  for (int32_t i = 0; i < kTextCount; ++i) {
    if (IsSGIKeyword(key, kSGIVideoManagerTexts[i])) return file.ReadQuotedText(mTexts[i]) == 1 ? 1 : 0;
  }
  if (IsSGIKeyword(key, u"DefaultResolution"))
    return ReadSGIEnumWord(file, SGIVocabulary::kVideoStandard, mDefaultResolution);
  if (IsSGIKeyword(key, u"VolumeNumber"))
    return ReadSGIIntegerInto(file, [this](int32_t value) { mInfo.SetVolumeNumber(value); });
  if (IsSGIKeyword(key, u"NumberofVolumes"))
    return ReadSGIIntegerInto(file, [this](int32_t value) { mInfo.SetNumberOfVolumes(value); });
  for (const SSGIVideoManagerWord& entry : kSGIVideoManagerWords) {
    if (!IsSGIKeyword(key, entry.keyword)) continue;
    // Read into a local first, so that a word outside the vocabulary fails the member without
    // touching the record.
    int32_t value = 0;
    if (ReadSGIEnumWord(file, entry.vocabulary, value) != 1) return 0;
    (mInfo.*entry.set)(value);
    return 1;
  }
  for (const SSGIVideoManagerText& entry : kSGIVideoManagerInfoTexts) {
    if (!IsSGIKeyword(key, entry.keyword)) continue;
    MString text;
    // The disc key has a reader of its own, while the other texts of this table are plain quoted
    // texts.
    const bool isKey = IsSGIKeyword(key, u"DiscKey");
    if ((isKey ? ReadSGIKeyText(file, text) : file.ReadQuotedText(text)) != 1) return 0;
    entry.set(mInfo, text);
    return 1;
  }
  if (IsSGIKeyword(key, u"Line21Switch1") || IsSGIKeyword(key, u"Line21Switch2")) {
    bool flag = false;
    if (file.ReadBoolean(flag) != 1) return 0;
    if (IsSGIKeyword(key, u"Line21Switch1"))
      mInfo.SetLine21Switch1(flag ? 1 : 0);
    else
      mInfo.SetLine21Switch2(flag ? 1 : 0);
    return 1;
  }
  // The three name lists go where they are used later: the title set order stays in the root for
  // OrderTitleSets, the track names go to the video manager's track container and the language
  // names to its action container, which adopt by them in CheckScript.
  if (IsSGIKeyword(key, u"VTSList")) return file.ReadNameList(mVTSList) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"TrackList")) return file.ReadNameList(mData->GetTrackNames()) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"LanguageList")) return file.ReadNameList(mAction->GetLanguageNames()) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"ColorPalette")) return ReadColorPalette(file);
  if (IsSGIKeyword(key, u"DefaultConversionRule")) return ReadDefaultConversionRule(file);
  if (IsSGIKeyword(key, u"DefaultButtonColorInfo")) return ReadDefaultButtonColorInfo(file);
  if (IsSGIKeyword(key, u"FirstPGC")) return ReadFirstPGC(file);
  // The block's reader hands over one country at a time, and each becomes a record of its own.
  // Records from several "Parental" blocks add up in mParentalEntries; none replaces an earlier
  // one.
  if (IsSGIKeyword(key, u"Parental")) {
    return ReadSGIParentalBlock(file, [this](const MString& countryName, const int16_t(&levels)[8]) {
      AddParentalEntry(countryName, levels);
    });
  }
  if (IsSGIKeyword(key, u"VMParental")) return mVMParental.ReadBlock(file);
  // Zero means that the key is no region key, and control then falls through to the -1 below. The
  // region number is passed on counted from 1, unlike a palette entry, which is shifted to start
  // at 0.
  if (const int32_t region = SGINumberedKey(key, u"Region", 1, 8)) {
    int32_t flag = 0;
    if (ReadSGIEnumWord(file, SGIVocabulary::kRegionPlay, flag) != 1) return 0;
    mInfo.SetRegionalArea(region, flag);
    return 1;
  }
  return -1;
}

int32_t MVolManager::ReadColorPalette(CSGIScriptFile& file) {
  MString name;
  if (file.ReadBlockName(name) != 1) {
    file.PrintSyntaxError(u"syntax error");
    return 0;
  }
  constexpr int32_t kEntries = 16;
  // Filled aside and stored after the closing brace, so a block that fails midway leaves the
  // palettes as they were.
  CColorArray palette(kEntries);
  for (;;) {
    MString key;
    if (file.ReadMemberKey(key) != 1) {
      file.PrintSyntaxError(u"syntax error");
      return 0;
    }
    if (key == u"}") break;
    const int32_t entry = SGINumberedKey(key, u"Palette", 1, kEntries);
    if (entry == 0) {
      MString message;
      message.Format(u"illegal keyword(%s)", key);
      file.PrintSyntaxError(message);
      return 0;
    }
    int32_t rgb[3] = {};
    if (file.ReadIntegerTriple(rgb) != 1) {
      file.PrintSyntaxError(u"syntax error");
      return 0;
    }
    // Keys count from 1 and the array from 0: "Palette1" sets index 0 and "Palette16" index 15.
    // Keys may come in any order, and a repeated one overwrites the earlier colour.
    palette.SetAtRGB(entry - 1, rgb[0], rgb[1], rgb[2]);
  }
  // Stays null when the list has no palette of this name. A second block of the same name replaces
  // the whole palette: entries it leaves out do not keep the first block's colours.
  CColorArray* existing = nullptr;
  mPalettes.GetColorArray(name.c_str(), &existing);
  if (existing)
    *existing = palette;
  else
    mPalettes.Add(name, &palette);
  return 1;
}

int32_t MVolManager::ReadDefaultConversionRule(CSGIScriptFile& file) {
  // Every fault fails the member quietly: the block names the keyword.
  if (file.SkipWhiteSpaceAndChar(u'{') < 0) return 0;
  for (;;) {
    MString key;
    if (file.ReadMemberKey(key) != 1) return 0;
    if (key == u"}") return 1;
    // A negative entry is an unknown key and fails before its values are read. Entries go straight
    // into the default rule, so those read before a fault stay set even though the member fails.
    const int32_t entry = SGIConversionEntryOf(key);
    int32_t values[6] = {};
    if (entry < 0 || ReadSGIConversionEntry(file, values) != 1) return 0;
    mDefaultRule->SetValues(entry, values[0], values[1], values[2]);
    AddConversionFlags(*mDefaultRule, entry, static_cast<uint16_t>(values[3]),
                       static_cast<uint16_t>(values[4]), static_cast<uint16_t>(values[5]));
  }
}

int32_t MVolManager::ReadDefaultButtonColorInfo(CSGIScriptFile& file) {
  MString name;
  if (file.ReadBlockName(name) != 1) {
    file.PrintSyntaxError(u"syntax error");
    return 0;
  }
  // The root has groups 1 to 3 only: another name fails the member.
  const int32_t group = SGINumberedKey(name, u"", 1, 3);
  if (group == 0) return 0;
  // The script counts groups from 1 and the arrays from 0: group 3 fills index 2. The getters of
  // the button colours take the index, not the script's number.
  CButtonColor& selection = mSelectionColors[group - 1];
  CButtonColor& action = mActionColors[group - 1];
  // Two questions are answered apart: the first word of the key picks the selection or action
  // record, the second picks colour or contrast. In group 2, "ActionContrast" sets the contrast of
  // mActionColors[1]. An unknown key gives -1, four numbers that can't be read give 0.
  return ReadSGISubBlockMembers(file, [&](const MString& key, CSGIScriptFile& in) -> int32_t {
    const bool isSelection = IsSGIKeyword(key, u"SelectionColor") || IsSGIKeyword(key, u"SelectionContrast");
    const bool isAction = IsSGIKeyword(key, u"ActionColor") || IsSGIKeyword(key, u"ActionContrast");
    if (!isSelection && !isAction) return -1;
    int32_t values[4] = {};
    if (in.ReadIntegerQuad(values) != 1) return 0;
    CButtonColor& colors = isSelection ? selection : action;
    if (IsSGIKeyword(key, u"SelectionColor") || IsSGIKeyword(key, u"ActionColor"))
      colors.SetColor(values[0], values[1], values[2], values[3]);
    else
      colors.SetContrast(values[0], values[1], values[2], values[3]);
    return 1;
  });
}

int32_t MVolManager::ReadFirstPGC(CSGIScriptFile& file) {
  // Read into a new object that takes the member's place on success alone. A failed block keeps an
  // earlier First PGC, and a later good one replaces it.
  auto firstPGC = std::make_unique<MFirstPGC>();
  if (firstPGC->ReadBlock(file) != 1) return 0;
  mFirstPGC = std::move(firstPGC);
  return 1;
}

int32_t MVolManager::AddParentalEntry(const MString& countryName,
                                      const int16_t (&levels)[MParentalList::kLevelCount]) {
  mParentalEntries.push_back(MakeSGIParentalRecord(countryName, levels));
  return 1;
}

CButtonColor& MVolManager::GetSelectionButtonColor(int32_t group) {
  // An index out of range falls back to the first group instead of failing, so 3 or -1 gives the
  // same record as 0, and writing through the reference then changes that first group.
  return mSelectionColors[group >= 0 && group <= 2 ? group : 0];
}

CButtonColor& MVolManager::GetActionButtonColor(int32_t group) {
  return mActionColors[group >= 0 && group <= 2 ? group : 0];
}

const MString& MVolManager::GetText(const char16_t* keyword) const {
  // Static so that the reference returned for an unknown keyword stays valid after the call.
  static const MString kEmpty;
  for (int32_t i = 0; i < kTextCount; ++i)
    if (strcasecmp(keyword, kSGIVideoManagerTexts[i]) == 0) return mTexts[i];
  return kEmpty;
}
