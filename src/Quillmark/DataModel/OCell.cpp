// Cells and cell blocks: member tables, stored values, the scene and Menu
// List links and the lists' reads.
#include "OCell.h"

#include "dmLink.h"
#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmOwnedLists.h"
#include "dmReach.h"

#include "ooList.h"

#include "MString.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

// Registers the three cell classes and supplies their stored-member tables, their starting values
// and the access to what hangs below them. Scene and Menu List are stored as links and resolved on
// each call, so a getter can answer null. A Menu List is built on first demand, on the engine
// thread, whereas a block prepares its Cell List in InitNew. Child access runs through
// GetChildList and NewChildIterator, which yield menus for a cell and cells for a block. The
// stream counts all funnel into the virtual GetStreamCount.
ooClassRegistration OCellAbstract::sClass(kOCellAbstractClassId, kOActionClassId, "OCellAbstract",
                                          "Abstract Cell", OCellAbstract::New);
ooClassRegistration OCell::sClass(kOCellClassId, kOCellAbstractClassId, "OCell", "Cell", OCell::New);
ooClassRegistration OCellBlock::sClass(kOCellBlockClassId, kOCellAbstractClassId, "OCellBlock", "Cell Block",
                                       OCellBlock::New);

DM_DEFINE_PERSISTENT(OCellAbstract, OAction, kOCellAbstractClassId)
DM_DEFINE_PERSISTENT(OCell, OCellAbstract, kOCellClassId)
DM_DEFINE_PERSISTENT(OCellBlock, OCellAbstract, kOCellBlockClassId)

CZuzRecordMember* OCellAbstract::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  // Members are described by raw offset, so each type code has to match its field's width: Long
  // for the int32_t members, Short for the two uint16_t ones.
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OCellAbstract, mSeamlessFlag), kOCellSeamlessFlagId,
            "Seamless Flag")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OCellAbstract, mAccessRestrictionFlag),
             kOCellAccessRestrictionFlagId, "Access Restriction Flag")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OCellAbstract, mCellType), kOCellTypeId, "Cell Type")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OCellAbstract, mCellStillTime), kOCellStillTimeId,
             "Cell Still Time")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OCellAbstract, mCellCommand), kOCellCommandId,
             "Cell Command")
      .Reference(ZUZ_FIELD_OFFSET(OCellAbstract, mLinkedScene), kOCellLinkedSceneId, "Linked Scene",
                 kOSceneAbstractClassId)
      .Reference(ZUZ_FIELD_OFFSET(OCellAbstract, mMenuList), kOCellMenuListId, "Menu List",
                 kooOrderedListClassId);
  return dmFinishMetaClass<OAction>(sClass, own.Take(), members, classId);
}

void OCellAbstract::InitNew() {
  // Neither link is touched here: a new cell starts without a scene, and its Menu List waits for
  // GetOrCreateMenuList.
  OAction::InitNew();
  mSeamlessFlag = 0;
  mAccessRestrictionFlag = 0;
  mCellType = 0;
  mCellStillTime = 0;
  mCellCommand = 0;
}

// ---- stored members and links -----------------------------------------------------------------

OSceneAbstract* OCellAbstract::GetLinkedScene() {
  // The cast turns an empty link or an object of another type into null, so callers have to test
  // the result.
  return dynamic_cast<OSceneAbstract*>(dmLinkedObject(mLinkedScene, kOSceneAbstractClassId));
}

ooOrderedList* OCellAbstract::GetMenuList() {
  return dynamic_cast<ooOrderedList*>(dmLinkedObject(mMenuList, kooOrderedListClassId));
}

ooOrderedList* OCellAbstract::GetOrCreateMenuList() {
  // An existing list is returned without going to the engine thread; only creation pays for that.
  if (ooOrderedList* present = GetMenuList()) return present;
  ooOrderedList* answer = nullptr;
  dmRunOnEngineThread([&] {
    // Another caller may have made it while this one waited.
    answer = GetMenuList();
    if (answer) return;
    // The swizzler holds the new list until the link is in place. If creation fails, the method
    // returns null, with nothing linked and no notification sent.
    TZuzSwizzler<ooObj> made(ooObj::CreateHeld(kooOrderedListClassId));
    answer = dynamic_cast<ooOrderedList*>(made.Get());
    if (!answer) return;
    // The list enters the cell's own database before it is linked; a cell outside a database still
    // gets its list.
    if (CZuzDatabaseBase* database = GetDatabase()) ooObj::InsertIntoDatabase(database, answer);
    dmLink(this, mMenuList, kooOrderedListClassId, answer, kOCellMenuListId);
    answer->SetObjectClassId(kOMenuClassId);
    answer->SetListClassId(0);
    answer->SetParent(this);
    // Both notifications come last, so a listener that reads the Menu List finds it linked, with
    // its element class, order and parent set.
    Notify(kOCellMenuListCreated, 0, 0);
    Notify(kOCellMenuListChanged, 0, 0);
  });
  return answer;
}

bool OCellAbstract::SetMenuList(ooOrderedList* list) {
  // Unlike GetOrCreateMenuList, this sets no parent or element class on the list, which may
  // already serve other cells. The notification goes out even if the same list is linked again.
  dmLink(this, mMenuList, kooOrderedListClassId, list, kOCellMenuListId);
  Notify(kOCellMenuListChanged, 0, 0);
  return true;
}

ooIterator* OCellAbstract::NewMenuIterator(ooKey* key, bool forward, int32_t start) {
  // Reads through GetMenuList, so walking a cell that has no menus does not create a list.
  return dmIterate(GetMenuList(), key, forward, start);
}

// The inherited child count, index and lookup calls all go through this override, which is what
// makes the menus the cell's children.
ooList* OCellAbstract::GetChildList() { return GetMenuList(); }
ooIterator* OCellAbstract::NewChildIterator(ooKey* key, bool forward, int32_t start) {
  return NewMenuIterator(key, forward, start);
}

void OCellAbstract::LinkObject(ooObj* object, uint32_t id, int32_t value) {
  // A null object, a foreign id or an object that is no scene goes to the base, which keeps
  // handling its own links.
  if (id != kOCellLinkedSceneId || !object || !object->IsInstanceOf(kOSceneAbstractClassId)) {
    OAction::LinkObject(object, id, value);
    return;
  }
  // Links directly instead of through SetLinkedScene, so none of that method's checks can refuse a
  // restored scene. The track and menu steps follow because the scene must already be linked; with
  // value 0 the track is not registered, but SyncMenus still runs, with false.
  dmLink(this, mLinkedScene, kOSceneAbstractClassId, object, kOCellLinkedSceneId);
  if (value) RegisterTrack();
  SyncMenus(value != 0);
}

// ---- the cell's operations ----------------------------------------------------------------------

int32_t OCellAbstract::ValidateSeamlessFlag(int32_t value) { return value; }
// SetSeamlessFlag calls this hook only when its check argument is set; the base has nothing to
// pass on.
void OCellAbstract::OnSeamlessFlagChanged() {}
// A block keeps this answer, so its quick description of kind 1 reads "Non-Seamless" whatever its
// stored flag is.
bool OCellAbstract::IsSeamless() { return false; }
// A plain cell counts as one; a block overrides this with its number of children.
int32_t OCellAbstract::GetCellCount() { return 1; }
int32_t OCellAbstract::GetAudioStreamCount() { return 0; }
int32_t OCellAbstract::GetSubPicStreamCount() { return 0; }
int32_t OCellAbstract::GetSubPicLanguageCount() { return 0; }
int32_t OCellAbstract::GetStreamCount(int32_t) { return 0; }

// ---- cells ------------------------------------------------------------------------------------------

CZuzRecordMember* OCell::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  // OCell stores no members of its own, hence the null chain; its record consists of what
  // OCellAbstract describes.
  return dmFinishMetaClass<OCellAbstract>(sClass, nullptr, members, classId);
}

// Without these overrides the base would answer 0 even where the cell's GetStreamCount finds
// streams.
int32_t OCell::GetAudioStreamCount() { return GetStreamCount(kStreamKindAudio); }
int32_t OCell::GetSubPicStreamCount() { return GetStreamCount(kStreamKindSubPicture); }
int32_t OCell::GetSubPicLanguageCount() { return GetStreamCount(kStreamKindSubPictureLanguage); }
bool OCell::CheckTree(message_action_t target) { return OCellAbstract::CheckTree(target); }
bool OCell::CheckSelf(message_action_t target) { return OCellAbstract::CheckSelf(target); }
// The rows, values and rules are the base's; the Seamless Flag's choices
// are the cell's own.
bool OCell::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  return OCellAbstract::GetPropertyValue(entry, id, value);
}
bool OCell::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  return OCellAbstract::SetPropertyValue(entry, id, value);
}
void OCell::AddPropertyEntry(CPropertyEntry* group) { OCellAbstract::AddPropertyEntry(group); }
bool OCell::CanModify(CPropertyEntry* entry, uint32_t id) { return OCellAbstract::CanModify(entry, id); }
bool OCell::CanShow(CPropertyEntry* entry, uint32_t id) { return OCellAbstract::CanShow(entry, id); }

// ---- cell blocks ----------------------------------------------------------------------------------

CZuzRecordMember* OCellBlock::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // Registered as a Handle, while the scene and Menu List in the base are References to objects
  // that several cells may share.
  own.Handle(ZUZ_FIELD_OFFSET(OCellBlock, mCellList), kOCellBlockCellListId, "Cell List",
             kooOrderedListClassId);
  return dmFinishMetaClass<OCellAbstract>(sClass, own.Take(), members, classId);
}

void OCellBlock::InitNew() {
  OCellAbstract::InitNew();
  // Runs after the base has reset the shared values, and fixes the element class to OCell before a
  // first cell is added.
  dmPrepareList(this, mCellList, kooOrderedListClassId, kOCellClassId, true);
}

// Reading can create the list if it is missing, unlike GetMenuList, which only looks.
ooOrderedList* OCellBlock::GetCellList() { return dmReachUnsortedList(this, mCellList, kOCellClassId); }

ooIterator* OCellBlock::NewCellIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetCellList(), key, forward, start);
}
OCell* OCellBlock::GetFirstCell() { return dmAt<OCell>(GetCellList(), 0); }
// Callers that want a single cell get the first one, which is the main scene's when
// CreateAngleCells filled the block, since it adds that cell before the angles.
OAction* OCellBlock::GetCell() { return GetFirstCell(); }
// Replaces the menus as children, so GetCellCount follows this list: a main scene with two angle
// scenes gives 3.
ooList* OCellBlock::GetChildList() { return GetCellList(); }
ooIterator* OCellBlock::NewChildIterator(ooKey* key, bool forward, int32_t start) {
  return NewCellIterator(key, forward, start);
}

int32_t OCellBlock::GetAudioStreamCount() { return GetStreamCount(kStreamKindAudio); }
int32_t OCellBlock::GetSubPicStreamCount() { return GetStreamCount(kStreamKindSubPicture); }
int32_t OCellBlock::GetSubPicLanguageCount() { return GetStreamCount(kStreamKindSubPictureLanguage); }
bool OCellBlock::CheckSelf(message_action_t target) { return OCellAbstract::CheckSelf(target); }
