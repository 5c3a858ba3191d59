// The project root: its member table, the root of a database and its
// parts, reached through the one creating getter.
#include "ODVD.h"

#include "OData.h"
#include "ODefaultInfo.h"
#include "ODefaultInfoDE.h"
#include "ODefaultInfoTE.h"
#include "ODiscInfo.h"
#include "OEncryptionInfo.h"
#include "OImage.h"
#include "OJacketInfo.h"
#include "OLayoutInfo.h"
#include "OProjectInfo.h"
#include "OScenario.h"
#include "OStillTrack.h"
#include "OTextDataInfo.h"
#include "OTrackGroup.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "OColorPalette.h"
#include "OElement.h"
#include "OVersion.h"
#include "ooIterator.h"
#include "ooKey.h"
#include "ooList.h"
#include "ooMemberKinds.h"
#include "ooObjectCache.h"

#include "PropertyEntry.h"
#include "ScopeLocks.h"
#include "ZuzPersist.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr char16_t kDefaultPaletteName[] = u"DefaultPalette";

// The root used when no database is given. It is made on first demand by GetDVD and let go by
// ReleaseProcessRoot.
TZuzSwizzler<ODVD>& ProcessRoot() {
  static TZuzSwizzler<ODVD> root;
  return root;
}

// Passes null through, so callers can hand over a failed load or cast unchecked.
ooObj* HoldPart(ooObj* part) { return part ? static_cast<ooObj*>(ooObjectHolder::Hold(part)) : nullptr; }

// How a single part of the root is made when its member names nothing.
struct RootPart {
  // The member marked dirty once the part is attached.
  uint32_t memberId;
  int32_t classId;
  const char16_t* name;  // null: not an element
  bool nameFirst;        // named before it is attached (the scenario)
  // Runs only when the part is newly made, after it is attached and before the commit; may be
  // empty.
  std::function<void(ooObj*)> fill;
};

// The root's get-or-create: a member that names nothing gets a new part,
// named, attached, recorded and committed on the engine thread; a member
// that names an object answers it, loaded by ID, and null when that
// object no longer loads (nothing replaces it: the member still names it).
ooObj* ReachRootPart(ODVD* root, CZuzIDSwizzlerBase& field, const RootPart& part) {
  {
    // The lock covers only this check. Its block must end before dmRunOnEngineThread, or the
    // caller would wait for the engine thread while holding the lock that the work there takes.
    StGlobalLock lock;
    if (field.IsSet()) return HoldPart(dynamic_cast<ooObj*>(field.GetTarget()));
  }
  // The work writes this local by reference, so it has to be finished before dmRunOnEngineThread
  // returns.
  ooObj* answer = nullptr;
  dmRunOnEngineThread([&] {
    {
      // Checked again, because another caller may have attached the part between the first check
      // and this point. Without it two callers could each make a part and the second would replace
      // the first.
      StGlobalLock lock;
      if (field.IsSet()) {
        answer = dynamic_cast<ooObj*>(field.GetTarget());
        return;
      }
    }
    ooObj* made = ooObj::CreateHeld(part.classId);
    // Nothing has been assigned yet, so after a failed creation the member still names nothing and
    // the next call tries again.
    if (!made) return;
    auto* element = dynamic_cast<OElement*>(made);
    if (element && part.name && part.nameFirst) element->SetName(part.name, true, true);
    ooHandleMember::Assign(field, made, nullptr, root, root->GetDatabase());
    {
      StGlobalLock lock;
      field.Assign(uint32_t(part.classId), made);
    }
    // Parts other than the scenario get their name here, once they are attached.
    if (element && part.name && !part.nameFirst) element->SetName(part.name, true, true);
    // Filling comes before the commit, so the contents are saved together with the new part.
    if (part.fill) part.fill(made);
    root->MakeDirty(part.memberId);
    // The process root may have no database; its parts are then attached but not committed.
    if (CZuzDatabaseBase* database = root->GetDatabase()) ooObj::CommitDatabase(database);
    answer = made;
  });
  return HoldPart(answer);
}

// Every object of the class (subclasses included) in the database.
std::vector<TZuzSwizzler<ooObj>> ObjectsOfClass(CZuzDatabaseBase* database, int32_t classId) {
  std::vector<TZuzSwizzler<ooObj>> found;
  std::unique_ptr<ooIterator> walk(ooObj::NewClassIterator(database, classId, nullptr, true));
  for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object; object = ooIterator::SafeNext(walk.get()))
    found.emplace_back(object);
  return found;
}

// The owned parts of the editor defaults a worker may read.
void PrepareSettings(ODefaultInfo* settings) {
  if (!settings) return;
  if (ODefaultInfoDE* data = settings->GetDefaultInfoDE()) {
    data->GetDefaultStill();
    data->GetDefaultSubPic();
    data->GetDefaultSubtitleText();
  }
  if (ODefaultInfoTE* tracks = settings->GetDefaultInfoTE()) {
    for (int32_t i = 0; i < kODefaultInfoTEButtonColorCount; ++i) tracks->GetButtonColor(i);
    for (int32_t i = 0; i < kODefaultInfoTELanguageCount; ++i) tracks->GetLanguageSettings(i);
  }
}

// Works as PrepareSettings does, for the lists and the manager that hang directly on the scenario.
void PrepareScenario(OScenario* scenario) {
  if (!scenario) return;
  scenario->GetVideoMgr();
  scenario->GetVTSList();
  scenario->GetParentalList();
}

}  // namespace

ooClassRegistration ODVD::sClass(kODVDClassId, kooObjClassId, "ODVD", "DVD", ODVD::New);

DM_DEFINE_PERSISTENT(ODVD, ooObj, kODVDClassId)

CZuzRecordMember* ODVD::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // Each row ties a field to its persistent ID and class. The class must stay the one the field's
  // getter creates, and the ID the one LoadPart switches on.
  own.Maybe(ZUZ_FIELD_OFFSET(ODVD, mCreatorVersion), kODVDCreatorVersionId, "Creator Version",
            kOVersionClassId)
      .Maybe(ZUZ_FIELD_OFFSET(ODVD, mModifierVersion), kODVDModifierVersionId, "Modifier Version",
             kOVersionClassId)
      .Maybe(ZUZ_FIELD_OFFSET(ODVD, mData), kODVDDataId, "Data", kODataGroupClassId)
      .Maybe(ZUZ_FIELD_OFFSET(ODVD, mTracks), kODVDTracksId, "Tracks", kOTrackGroupClassId)
      .Maybe(ZUZ_FIELD_OFFSET(ODVD, mScenario), kODVDScenarioId, "Scenario", kOScenarioClassId)
      .Maybe(ZUZ_FIELD_OFFSET(ODVD, mProjectInfo), kODVDProjectInfoId, "Project Info", kOProjectInfoClassId)
      .Maybe(ZUZ_FIELD_OFFSET(ODVD, mSettings), kODVDSettingsId, "Settings", kODefaultInfoClassId)
      .Handle(ZUZ_FIELD_OFFSET(ODVD, mColorPaletteList), kODVDColorPaletteListId, "Color Palette List",
              kooOrderedListClassId);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

// Without a database the answer is the process root, which is neither inserted nor committed here.
// With one, the root is looked for first and made on the engine thread only when none is found;
// null means that creation failed.
ODVD* ODVD::GetDVD(CZuzDatabaseBase* database) {
  if (!database) {
    TZuzSwizzler<ODVD>& root = ProcessRoot();
    if (root.IsNull()) root = TZuzSwizzler<ODVD>(Create());
    return static_cast<ODVD*>(ooObjectHolder::Hold(root.Get()));
  }
  auto find = [database] { return FindDVD(database); };
  ODVD* root = find();
  if (!root) {
    dmRunOnEngineThread([&] {
      // Another caller may have made it while this one waited.
      root = find();
      if (root) return;
      root = Create();
      if (!root) return;
      // The root has to be in the database before the commit, which would otherwise not save it.
      InsertIntoDatabase(database, root);
      CommitDatabase(database);
    });
  }
  return root ? static_cast<ODVD*>(ooObjectHolder::Hold(root)) : nullptr;
}

// Takes the first root the class iterator gives and creates nothing. The result is not held here;
// GetDVD does that before handing it out.
ODVD* ODVD::FindDVD(CZuzDatabaseBase* database) {
  if (!database) return nullptr;
  std::unique_ptr<ooIterator> walk(NewClassIterator(database, kODVDClassId, nullptr, true));
  return dynamic_cast<ODVD*>(ooIterator::SafeCurrent(walk.get()));
}

// A later GetDVD without a database makes a new, empty root.
void ODVD::ReleaseProcessRoot() { ProcessRoot().Clear(); }

// Brings a project's parts into being in one run on the engine thread. The getters called inside
// enter dmRunOnEngineThread again, so a nested call has to run in place. The modifier version is
// not among the parts made here.
ODVD* ODVD::PrepareProject(CZuzDatabaseBase* database, bool fillScenario) {
  ODVD* root = nullptr;
  dmRunOnEngineThread([&] {
    root = GetDVD(database);
    if (!root) return;
    // The order of a new project's parts.
    root->GetCreatorVersion();
    PrepareSettings(root->GetSettings());
    if (OProjectInfo* project = root->GetProjectInfo())
      for (int32_t i = 0; i < OProjectInfo::kPartCount; ++i) project->GetPart(i);
    // fillScenario matters only if the scenario is made by this very call.
    PrepareScenario(root->GetScenario(fillScenario));
    root->GetData();
    // The track group must exist first, so it is fetched as the argument.
    OStillTrack::MakeMissingStillStreams(dynamic_cast<OTrackGroup*>(root->GetTracks()));
    root->GetDefaultPalette();
    // ReachRootPart commits each part it makes, but the palette code does not; this commit takes
    // in the default palette and whatever else was added since.
    if (database) CommitDatabase(database);
  });
  return root ? static_cast<ODVD*>(ooObjectHolder::Hold(root)) : nullptr;
}

OVersion* ODVD::GetCreatorVersion() {
  return dynamic_cast<OVersion*>(ReachRootPart(
      this, mCreatorVersion, {kODVDCreatorVersionId, kOVersionClassId, u"CREATOR VERSION", false, {}}));
}

OVersion* ODVD::GetModifierVersion() {
  return dynamic_cast<OVersion*>(ReachRootPart(
      this, mModifierVersion, {kODVDModifierVersionId, kOVersionClassId, u"MODIFIER VERSION", false, {}}));
}

ooObj* ODVD::GetData() {
  return ReachRootPart(this, mData, {kODVDDataId, kODataGroupClassId, u"Data", false, {}});
}

ooObj* ODVD::GetTracks() {
  return ReachRootPart(this, mTracks, {kODVDTracksId, kOTrackGroupClassId, u"Tracks", false, {}});
}

// The default contents go only into a scenario made by this call. If GetScenario(false) came
// first, a later GetScenario(true) answers the unfilled scenario as it is.
OScenario* ODVD::GetScenario(bool fill) {
  std::function<void(ooObj*)> contents;
  if (fill) {
    contents = [](ooObj* made) {
      if (auto* scenario = dynamic_cast<OScenario*>(made)) scenario->InitDefaultScenario();
    };
  }
  return dynamic_cast<OScenario*>(
      ReachRootPart(this, mScenario, {kODVDScenarioId, kOScenarioClassId, u"Scenario", true, contents}));
}

OProjectInfo* ODVD::GetProjectInfo() {
  return dynamic_cast<OProjectInfo*>(
      ReachRootPart(this, mProjectInfo, {kODVDProjectInfoId, kOProjectInfoClassId, nullptr, false, {}}));
}

ODefaultInfo* ODVD::GetSettings() {
  return dynamic_cast<ODefaultInfo*>(
      ReachRootPart(this, mSettings, {kODVDSettingsId, kODefaultInfoClassId, nullptr, false, {}}));
}

// Reached through dmReachOwned and not ReachRootPart, so the steps there, including the commit,
// are not to be counted on here.
ooOrderedList* ODVD::GetColorPaletteList() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mColorPaletteList, kooOrderedListClassId));
}

// Gives the part a member names without going through the creating getters, so that showing the
// project does not add parts to it. The result is not held; a caller that hands it on does so
// itself, as GetViewChild does.
ooObj* ODVD::LoadPart(uint32_t memberId) {
  switch (memberId) {
    case kODVDCreatorVersionId:
      return dmLoadOwned(mCreatorVersion);
    case kODVDModifierVersionId:
      return dmLoadOwned(mModifierVersion);
    case kODVDDataId:
      return dmLoadOwned(mData);
    case kODVDTracksId:
      return dmLoadOwned(mTracks);
    case kODVDScenarioId:
      return dmLoadOwned(mScenario);
    case kODVDProjectInfoId:
      return dmLoadOwned(mProjectInfo);
    case kODVDSettingsId:
      return dmLoadOwned(mSettings);
    case kODVDColorPaletteListId:
      return dmLoadOwned(mColorPaletteList);
    default:
      return nullptr;
  }
}

// ---- palettes --------------------------------------------------------------------------

OColorPalette* ODVD::CreateColorPalette(std::u16string_view name) {
  OColorPalette* made = nullptr;
  dmRunOnEngineThread([&] {
    ooOrderedList* list = GetColorPaletteList();
    if (!list) return;
    made = dynamic_cast<OColorPalette*>(CreateHeld(kOColorPaletteClassId));
    if (!made) return;
    // Named before it enters the list, so that a search by name can find it from the moment it is
    // there.
    made->SetName(name, true, true);
    // The first palette settles the class of the list's objects; a list that already has entries
    // is left as it is.
    if (list->GetCount() == 0) list->SetObjectClassId(kOColorPaletteClassId);
    list->Add(made, true);
  });
  return made ? static_cast<OColorPalette*>(ooObjectHolder::Hold(made)) : nullptr;
}

void ODVD::DeleteColorPalette(OColorPalette* palette) {
  if (!palette) return;
  // Removal runs on the engine thread as adding does, so both changes to the list happen on one
  // thread.
  dmRunOnEngineThread([&] {
    if (ooOrderedList* list = GetColorPaletteList()) list->Remove(palette, true);
  });
}

// The caller owns the iterator; the search below puts it in a unique_ptr. Null when there is no
// list.
ooIterator* ODVD::NewColorPaletteIterator(ooKey* key, bool forward, int32_t start) {
  ooOrderedList* list = GetColorPaletteList();
  return list ? list->NewIterator(key, forward, start) : nullptr;
}

OColorPalette* ODVD::FindColorPalette(std::u16string_view name) {
  // Declared before the iterator that is given its address, so it is destroyed after it.
  ooStringKey key(kOElementNameId, name);
  std::unique_ptr<ooIterator> walk(NewColorPaletteIterator(&key, true, -1));
  auto* found = dynamic_cast<OColorPalette*>(ooIterator::SafeCurrent(walk.get()));
  return found ? static_cast<OColorPalette*>(ooObjectHolder::Hold(found)) : nullptr;
}

// The first search spares the engine thread when the palette exists.
OColorPalette* ODVD::GetDefaultPalette() {
  if (OColorPalette* found = FindColorPalette(kDefaultPaletteName)) return found;
  OColorPalette* palette = nullptr;
  dmRunOnEngineThread([&] {
    // Found again on the engine thread: two workers make one palette.
    palette = FindColorPalette(kDefaultPaletteName);
    if (!palette) palette = CreateColorPalette(kDefaultPaletteName);
  });
  return palette;
}

// ---- operations of the persistent object ---------------------------------------------------

ooObj* ODVD::GetViewChild(int32_t index, int32_t view) {
  // The order is the order of the children in the tree; settings must stay first, because view 1
  // skips them by starting at 1.
  static constexpr uint32_t kTreeParts[] = {kODVDSettingsId, kODVDDataId, kODVDTracksId, kODVDScenarioId,
                                            kODVDProjectInfoId};
  // View 1 leaves the settings out.
  const int32_t first = view == 0 ? 0 : view == 1 ? 1 : -1;
  // View 0 has indexes 0 to 4. In view 1, index 0 is the data and index 3 the project info; index
  // 4 would be 4 + 1 = 5, past the table, and gives null. Views other than 0 and 1 give null
  // throughout.
  if (first < 0 || index < 0 || index + first >= int32_t(std::size(kTreeParts))) return nullptr;
  return HoldPart(LoadPart(kTreeParts[index + first]));
}

// Answers the existing part when the root already has one; something is made only when the member
// names nothing.
ooObj* ODVD::CreateChild(int32_t classId) {
  switch (classId) {
    case kooOrderedListClassId:
      return GetColorPaletteList();
    case kODataGroupClassId:
      return GetData();
    case kOTrackGroupClassId:
      return GetTracks();
    case kOProjectInfoClassId:
      return GetProjectInfo();
    case kODefaultInfoClassId:
      return GetSettings();
    case kOScenarioClassId:
      // Made without the default contents, and a later GetScenario(true) will not add them.
      return GetScenario(false);
    case kOVersionClassId:
      // Two members share this class; a version asked for by class is the modifier's, never the
      // creator's.
      return GetModifierVersion();
    default:
      return nullptr;
  }
}

void ODVD::DeleteGeneratedFiles() {
  CZuzDatabaseBase* database = GetDatabase();
  if (!database) return;
  // Subclasses are included, so each kind of image and track in the database is asked, whether or
  // not it is attached to this root.
  for (const int32_t classId : {kOImageClassId, kOTrackClassId})
    for (TZuzSwizzler<ooObj>& object : ObjectsOfClass(database, classId)) object->DeleteGeneratedFiles();
}

// Not a pure reading: a root without a scenario gets one here, with its default contents, and
// likewise a project info. A part that cannot be had does not count as invalid.
bool ODVD::CheckValidity(message_action_t target) {
  bool valid = true;
  // The call stands left of the && so that it runs even after an earlier failure, and the messages
  // of both parts are given in one pass. With "valid" first, a bad scenario would hide the project
  // info's messages.
  if (OScenario* scenario = GetScenario(true)) valid = scenario->Validate(target) && valid;
  if (OProjectInfo* project = GetProjectInfo()) valid = project->Validate(target) && valid;
  return valid;
}

bool ODVD::CheckTree(message_action_t target) {
  // The root's own check comes first; its failure does not stop the parts from being checked.
  bool valid = ooObj::CheckTree(target);
  if (OScenario* scenario = GetScenario(true)) valid = scenario->CheckTree(target) && valid;
  if (OProjectInfo* project = GetProjectInfo()) valid = project->CheckTree(target) && valid;
  return valid;
}

void ODVD::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (!group) return;
  // The single parts are only loaded, so showing the properties does not create them, whereas the
  // palette list below comes from its getter.
  for (const uint32_t id : {kODVDCreatorVersionId, kODVDModifierVersionId, kODVDDataId, kODVDTracksId,
                            kODVDScenarioId, kODVDProjectInfoId, kODVDSettingsId})
    group->AddEntry(LoadPart(id), id, PropertyKind("obj "), false);
  group->AddEntry(GetColorPaletteList(), kODVDColorPaletteListId, PropertyKind("list"), false);
}
