// Video title sets: the title sets of a database, the titles (the limit
// of 99 on the disc, adding, "Add Title..."), the title tracks, the
// display attributes and the navigation layout over the menu languages
// and then the titles.
#include "OVTS.h"

#include "OData.h"
#include "OEncryptionInfo.h"
#include "OLanguage.h"
#include "OParentalCountry.h"
#include "OProjectInfo.h"
#include "OScene.h"
#include "OScenario.h"
#include "OTitle.h"
#include "OTrack.h"
#include "OVideoMgr.h"
#include "dmBuildHelpers.h"
#include "dmListReads.h"

#include "ooEngineThread.h"
#include "ooIterator.h"
#include "ooKey.h"
#include "ooList.h"
#include "ooObjectCache.h"
#include "OPlayReference.h"

#include "AskUser.h"
#include "MessageAction.h"
#include "ObjectCommands.h"
#include "PropertyEntry.h"
#include "ShortName.h"
#include "ZuzDatabase.h"

#include <algorithm>
#include <string>

namespace {

constexpr char16_t kAddTitleCommand[] = u"Add Title...";
constexpr int32_t kMostTitlesOnDisc = 99;

OTrack* FirstTrackOf(ooList* tracks) { return dmAt<OTrack>(tracks, 0); }

}  // namespace

// ---- the title sets of a database -------------------------------------------------------------

ooIterator* OVTS::NewVTSIterator(CZuzDatabaseBase* database) {
  OScenario* scenario = OScenario::GetScenario(database, true);
  return scenario ? scenario->NewVTSIterator(nullptr, true, -1) : nullptr;
}

OVTS* OVTS::GetVTSByNumber(CZuzDatabaseBase* database, int32_t number) {
  OScenario* scenario = OScenario::GetScenario(database, true);
  return scenario ? scenario->GetVTS(number) : nullptr;
}

// Any stored title set of the database, found by its Name.
OVTS* OVTS::FindVTSByName(CZuzDatabaseBase* database, const MString& name) {
  if (!database) return nullptr;
  ooStringKey key(kOElementNameId, std::u16string(name.c_str()));
  auto* found = dynamic_cast<OVTS*>(ooObj::FindObjectByKey(database, kOVTSClassId, key.GetZuzKey(), false));
  return found ? static_cast<OVTS*>(ooObjectHolder::Hold(found)) : nullptr;
}

int32_t OVTS::GetVTSObjectCount(CZuzDatabaseBase* database) {
  return database ? database->CountObjects(uint32_t(kOVTSClassId), false) : 0;
}

void OVTS::GetVTSNames(CZuzDatabaseBase* database, MStringList& names) {
  OScenario* scenario = OScenario::GetScenario(database, true);
  dmAddNames(scenario ? scenario->GetVTSList() : nullptr, names);
}

// ---- titles -------------------------------------------------------------------------------------

bool OVTS::CanAddTitle() {
  OScenario* scenario = OScenario::GetScenario(GetDatabase(), true);
  OVideoMgr* manager = scenario ? scenario->GetVideoManager() : nullptr;
  if (!manager || manager->GetTitleCount() < kMostTitlesOnDisc) return true;
  CMessageAction::Error(this, u"Maximum number of title is 99.", kMessageTargetDefault);
  return false;
}

// The name is taken as a short name and made unique in the database.
OTitle* OVTS::AddTitle(const MString& name) {
  ooCheckEngineThread("AddTitle");
  if (!CanAddTitle()) return nullptr;
  TZuzSwizzler<OTitle> title(OTitle::Create());
  if (!title) return nullptr;
  AppendTitle(title.Get());
  title->SetName(std::u16string(CShortName(name.view()).view()), true, true);
  return title.Get();
}

bool OVTS::AppendTitle(OTitle* title) {
  ooCheckEngineThread("AppendTitle");
  ooOrderedList* titles = GetTitleList();
  if (!titles || !title) return false;
  titles->Add(title, true);
  return true;
}

int32_t OVTS::GetPTTCount() {
  int32_t count = 0;
  for (int32_t i = 0, n = dmCount(GetTitleList()); i < n; ++i)
    if (auto* title = dmAt<OTitle>(GetTitleList(), i)) count += title->GetPTTCount();
  return count;
}

int32_t OVTS::GetTitlePGCCount() {
  int32_t count = 0;
  for (int32_t i = 0, n = dmCount(GetTitleList()); i < n; ++i)
    if (auto* title = dmAt<OTitle>(GetTitleList(), i)) count += title->GetChildCount();
  return count;
}

bool OVTS::HasOneSequentialPGCTitle() {
  for (int32_t i = 0, n = dmCount(GetTitleList()); i < n; ++i)
    if (auto* title = dmAt<OTitle>(GetTitleList(), i); title && title->IsOneSequentialPGC()) return true;
  return false;
}

// ---- title tracks -------------------------------------------------------------------------------

void OVTS::RemoveAllTitleTracks() {
  ooCheckEngineThread("RemoveAllTitleTracks");
  if (ooReferenceList* tracks = GetTitleTrackList()) tracks->RemoveAll();
}

void OVTS::MoveTitleTrack(ooObj* track, int32_t index) {
  ooReferenceList* tracks = GetTitleTrackList();
  if (tracks && track) tracks->MoveTo(track, index);
}

bool OVTS::TitleHasLine21Field1(bool withFiles) {
  return AnyTrackHasLine21(GetTitleTrackList(), true, withFiles);
}
bool OVTS::TitleHasLine21Field2(bool withFiles) {
  return AnyTrackHasLine21(GetTitleTrackList(), false, withFiles);
}

// The data of the first play of the first title track's video stream.
int32_t OVTS::GetTitleResolution() {
  OTrack* first = FirstTrackOf(GetTitleTrackList());
  auto* data = first ? dynamic_cast<OData*>(first->GetVideoData()) : nullptr;
  return data ? int32_t(data->GetResolution()) : kResolutionNone;
}

int32_t OVTS::GetResolution() { return GetTitleResolution(); }

// The first menu track's first scene, else the first title track's.
ooObj* OVTS::GetFirstScene() {
  OTrack* menu = FirstTrackOf(GetMenuTrackList());
  if (ooObj* scene = menu ? menu->GetFirstScene() : nullptr) return scene;
  OTrack* title = FirstTrackOf(GetTitleTrackList());
  return title ? title->GetFirstScene() : nullptr;
}

// Every menu and title track's flag is cleared, whatever the menu tracks
// held before.
bool OVTS::ClearTracksMultiplexed() { return ClearMultiplexedFlags(GetDatabase(), GetVTSIndex() + 1); }

// ---- display attributes ------------------------------------------------------------------------

int32_t OVTS::GetTitleDisplayMode() {
  OTrack* first = FirstTrackOf(GetTitleTrackList());
  return first ? first->GetDisplayMode() : 4;
}

bool OVTS::CanEditTitleLetterbox() {
  OTrack* first = FirstTrackOf(GetTitleTrackList());
  return first && first->GetAspectRatio() != 1;
}

bool OVTS::CanEditFilmCameraMode() {
  OTrack* first = FirstTrackOf(GetTitleTrackList());
  return first && first->GetResolution() != kResolutionNTSC;
}

// ---- navigation children ------------------------------------------------------------------------

ooObj* OVTS::GetViewChild(int32_t index, int32_t) {
  if (index == 0) return GetLanguageList();
  if (index == 1) return GetTitleList();
  return nullptr;
}

ooObj* OVTS::CreateChild(int32_t classId) {
  if (classId != kOTitleClassId) return OVideoSpace::CreateChild(classId);
  if (!CanAddTitle()) return nullptr;
  TZuzSwizzler<OTitle> title(OTitle::Create());
  return title && AppendTitle(title.Get()) ? title.Get() : nullptr;
}

bool OVTS::CanAddChild(ooObj* container, int32_t classId) {
  if (classId == kOTitleClassId) return CanAddTitle();
  return OVideoSpace::CanAddChild(container, classId);
}

OAction* OVTS::CreateNamedChild(const char* name) {
  MString text;
  text.ImportASCII(name ? name : "", -1);
  return AddTitle(text);
}

// A title is discarded into the trash whatever is asked; a language
// leaves the Language List as asked.
bool OVTS::RemoveChild(ooObj* child, bool deleteIt) {
  if (!child) return false;
  if (child->IsInstanceOf(kOTitleClassId)) {
    ooList* titles = GetTitleList();
    return titles && titles->Remove(child, true);
  }
  ooList* languages = GetLanguageList();
  return languages && languages->Remove(child, deleteIt);
}

// The menu languages first, then the titles, with one child counter: the
// first child takes the current column, every later one the next.
void OVTS::ArrangeChildrenFrom(int32_t& column, int32_t left) {
  ooCheckEngineThread("ArrangeChildren");
  bool first = true;
  for (ooList* list : {static_cast<ooList*>(GetLanguageList()), static_cast<ooList*>(GetTitleList())})
    for (int32_t i = 0, n = dmCount(list); i < n; ++i) {
      auto* child = dmAt<OAction>(list, i);
      if (!child) continue;
      TZuzSwizzler<OAction> held(child);
      if (!first) ++column;
      first = false;
      child->SetTopPoint(GetTopPoint() + kDiagramRowHeight);
      child->SetLeftPoint(left + column * kDiagramColumnWidth);
      child->ArrangeChildrenFrom(column, left);
    }
}

bool OVTS::HasChildren() { return OAction::HasChildren() || dmCount(GetLanguageList()) != 0; }

int32_t OVTS::GetRightmostLeft() {
  int32_t rightmost = OAction::GetRightmostLeft();
  ooList* languages = GetLanguageList();
  for (int32_t i = 0, n = dmCount(languages); i < n; ++i)
    if (auto* language = dmAt<OAction>(languages, i))
      rightmost = std::max(rightmost, language->GetRightmostLeft());
  return rightmost;
}

// ---- parental bit, key and CMI at the title set's index ---------------------------------------

uint8_t OVTS::GetParentalBit(OParentalLevel* level) {
  return level ? level->GetParentalIdBitForVTS(GetVTSIndex()) : 0;
}

OEncryptKey* OVTS::GetEncryptKey() {
  OEncryptionInfo* encryption = OEncryptionInfo::GetEncryptionInfo(GetDatabase());
  return encryption ? encryption->GetTitleKey(uint16_t(GetVTSIndex())) : nullptr;
}

OCmi* OVTS::GetCMI() {
  OEncryptionInfo* encryption = OEncryptionInfo::GetEncryptionInfo(GetDatabase());
  return encryption ? encryption->GetTitleCMI(uint16_t(GetVTSIndex())) : nullptr;
}

// ---- paste, removal and the context command ---------------------------------------------------

// A pasted or imported link of the title tracks, unchecked; the same
// member with another object does nothing.
void OVTS::LinkObject(ooObj* object, uint32_t id, int32_t value) {
  if (id != kOVTSTitleTrackListId) return OVideoSpace::LinkObject(object, id, value);
  if (!object || !object->IsInstanceOf(kOTrackClassIdOfLists)) return;
  AddTitleTrack(object, false);
  MakeDirty(id);
}

// A pasted (not imported) title set gets its own title key and CMI.
bool OVTS::CleanUp(CPropertyEntry* entry, message_action_t where) {
  if (!OVideoSpace::CleanUp(entry, where)) return false;
  if (entry && entry->GetPasting() && !entry->GetImporting()) {
    OProjectInfo* info = OProjectInfo::GetProjectInfo(GetDatabase());
    if (OEncryptionInfo* encryption = info ? info->GetEncryptionInfo() : nullptr)
      encryption->OnVTSAdded(this);
  }
  return true;
}

bool OVTS::RemoveThisSelf() {
  auto* scenario = dynamic_cast<OScenario*>(FindParentOfClass(kOScenarioClassId));
  return scenario && scenario->DeleteChild(this);
}

void OVTS::AddCommands(ooObjectCommands* commands) {
  OVideoSpace::AddCommands(commands);
  if (commands) commands->AddCommand(kAddTitleCommand, true);
}

// "Add Title..." asks for the new title's name; a cancelled question
// leaves the command to the base.
bool OVTS::DoCommand(MString& text, int32_t number) {
  if (text.view() != std::u16string_view(kAddTitleCommand)) return OVideoSpace::DoCommand(text, number);
  MString name;
  if (!CAskUser::Prompt(MString(u"Add Title"), MString(u"Title Name:"), name))
    return OVideoSpace::DoCommand(text, number);
  return AddTitleNamed(name);
}

// The new title stands one row below, in the first free column right of
// the title set's subtree, its own subtree laid out under it.
bool OVTS::AddTitleNamed(const MString& name) {
  const int32_t left = GetNextFreeLeft();
  OTitle* title = AddTitle(name);
  if (!title) return false;
  SetVisible(true);
  title->SetPosition(left, GetTopPoint() + kDiagramRowHeight);
  int32_t column = 0;
  title->ArrangeChildren(column);
  return true;
}
