// Persistent test classes of the object layer.
#include "ooTestClasses.h"

#include "ooClassRegistration.h"
#include "ooMemberKinds.h"
#include "ooObjectCache.h"
#include "OColorPalette.h"
#include "OPoint.h"
#include "ooIterator.h"
#include "OVersion.h"

#include "PropertyEntry.h"
#include "ScopeLocks.h"
#include "ZuzError.h"
#include "ZuzMember.h"
#include "ZuzRecordMember.h"

#include <algorithm>
#include <iterator>

// ---- ooTestThing -------------------------------------------------------------------------------

ooClassRegistration ooTestThing::sClass(kTestThingClassId, kooObjClassId, "ooTestThing", "Test Thing",
                                        ooTestThing::New);

// Chains this class's members with those handed in by a derived class and passes the chain on to
// ooObj. classId is the class being built, not necessarily this one: ooTestSub calls this with its
// own ID.
CZuzRecordMember* ooTestThing::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  CZuzMember* own =
      CZuzMember::Create(0x5AC0, ZUZ_FIELD_OFFSET(ooTestThing, number), kTestNumberId, "Number");
  ooAppendMember(own, new ooTimecodeMember(ZUZ_FIELD_OFFSET(ooTestThing, time), kTestTimeId, "Time"));
  // part, option and link cover three member kinds for a field that leads to another object. The
  // last argument is the class expected there: part and option want a test part, link accepts any
  // ooObj.
  ooAppendMember(
      own, new ooHandleMember(ZUZ_FIELD_OFFSET(ooTestThing, part), kTestPartId, "Part", kTestPartClassId));
  ooAppendMember(own, new ooMaybeMember(ZUZ_FIELD_OFFSET(ooTestThing, option), kTestOptionId, "Option",
                                        kTestPartClassId));
  ooAppendMember(
      own, new ooReferenceMember(ZUZ_FIELD_OFFSET(ooTestThing, link), kTestLinkId, "Link", kooObjClassId));
  ooAppendMember(own, CZuzMember::Create(0xB4C0, ZUZ_FIELD_OFFSET(ooTestThing, name), kTestNameId, "Name"));
  ooAppendMember(own, CZuzMember::Create(0x56C0, ZUZ_FIELD_OFFSET(ooTestThing, rank), kTestRankId, "Rank"));
  return sClass.Finish(ooObj::InitMetaClass(ooChainMembers(own, members), classId), classId);
}

// The one place where table is set. Building ooTestSub runs InitMetaClass as well but leaves this
// table alone.
void ooTestThing::Register() { sClass.table = InitMetaClass(nullptr, kTestThingClassId); }

void ooTestThing::New(CZuzSwizzlerBase& result) { result.AssignObject(new ooTestThing()); }

// Goes through ZuzCreateObject by class ID instead of using new, so the class must be registered
// first. The object is returned held but belongs to no database until the caller inserts it.
TZuzSwizzler<ooTestThing> ooTestThing::Make(int32_t number) {
  TZuzSwizzler<CZuzPersistBase> made;
  {
    // The lock covers just the creation; InitNew runs after it has been released.
    StGlobalLock lock;
    ZuzCreateObject(made, kTestThingClassId, nullptr);
  }
  auto* thing = dynamic_cast<ooTestThing*>(made.Get());
  thing->InitNew();
  // Set directly, without MakeDirty or Notify, so listeners do not hear about the starting value.
  thing->number = number;
  // The new holder takes hold of the object before made is destroyed, so it stays alive across the
  // return.
  return TZuzSwizzler<ooTestThing>(thing);
}

uint32_t ooTestThing::GetClassID() const { return kTestThingClassId; }

CZuzRecordMember* ooTestThing::GetMetaClass() const { return sClass.table; }

bool ooTestThing::IsInstanceOf(int32_t classId) {
  return classId == kTestThingClassId || ooObj::IsInstanceOf(classId);
}

void ooTestThing::SetName(const std::u16string& text) {
  // The zeros clear the rest of a longer earlier name and serve as the terminator, since copy
  // writes none. A text of 300 units keeps its first 255.
  std::fill(std::begin(name), std::end(name), u'\0');
  text.copy(name, std::min<size_t>(text.size(), 255));
}

// Records the change and then passes it on, so the base class still does its own work after the
// test has its log.
void ooTestThing::DescendantChanged(ooObj* changed, uint32_t id) {
  ++descendantChanges;
  changedIds.push_back(id);
  ooObj::DescendantChanged(changed, id);
}

// Just counts; the base class is not called.
void ooTestThing::LinkedObjectChanged(ooObj*, uint32_t, int32_t) { ++linkedChanges; }

// Notes the call and leaves the link field untouched, so a test can check the object, ID and value
// it was given.
void ooTestThing::LinkObject(ooObj* object, uint32_t id, int32_t value) {
  linkCalls.push_back({object, id, value});
}

void ooTestThing::OnDependencyRemoved(ooObj* object) { removedDependencies.push_back(object); }

void ooTestThing::OnDependencyTrashed(ooObj* object) { trashedDependencies.push_back(object); }

// Logs the child before answering, so a refused removal appears in the list too. The answer is
// whatever the test has put in removeChild.
bool ooTestThing::RemoveChild(ooObj* child) {
  removedChildren.push_back(child);
  return removeChild;
}

ooObj* ooTestThing::CreateChild(int32_t classId) {
  // Zero is refused separately, because otherwise it would match a createsClass that is itself
  // zero.
  if (classId == 0 || classId != createsClass) return nullptr;
  // The child is an ooTestThing whichever class ID was asked for.
  TZuzSwizzler<ooTestThing> child = Make();
  child->SetParent(this);
  // The local holder ends with this method. Hold keeps the child alive behind the plain pointer
  // until the object holder is cleared.
  return ooObjectHolder::Hold(child.Get());
}

// An index outside the list gives null at either end: with two children, -1 and 2 both do. The
// second argument is ignored.
ooObj* ooTestThing::GetViewChild(int32_t index, int32_t) {
  if (index < 0 || size_t(index) >= viewChildren.size()) return nullptr;
  return viewChildren[size_t(index)];
}

ooTestPart* ooTestThing::GetPart() {
  // The lock covers the fetch from the field and is released on return, so the caller uses the
  // pointer outside it.
  StGlobalLock lock;
  return part.Get();
}

ooTestPart* ooTestThing::GetOption() {
  StGlobalLock lock;
  return option.Get();
}

ooObj* ooTestThing::GetLink() {
  StGlobalLock lock;
  return link.Get();
}

// The order matters: the old part is read through GetOption and handed to Assign while the field
// still holds it. After the field has been overwritten the old part could no longer be found.
void ooTestThing::SetOption(ooTestPart* newPart) {
  ooHandleMember::Assign(option, newPart, GetOption(), this, GetDatabase());
  {
    StGlobalLock lock;
    option.Assign(kTestPartClassId, newPart);
  }
  // Notify and MakeDirty run after the lock's block has ended and the field has its new value, so
  // a listener that calls GetOption sees the new part.
  Notify(int32_t(kTestOptionId), 0, 0);
  MakeDirty(kTestOptionId);
}

// Takes the same steps as SetOption, but through the reference member, and accepts any ooObj
// rather than just a test part.
void ooTestThing::SetLink(ooObj* target) {
  ooReferenceMember::Assign(link, target, GetLink(), this, GetDatabase());
  {
    StGlobalLock lock;
    link.Assign(kooObjClassId, target);
  }
  Notify(int32_t(kTestLinkId), 0, 0);
  MakeDirty(kTestLinkId);
}

// ---- ooTestPart ----------------------------------------------------------------------------------

std::atomic<int32_t> ooTestPart::sAlive{0};
// The counters are shared by all parts and are not reset here, so a test should compare with the
// value it found at its start.
std::atomic<int32_t> ooTestPart::sReads{0};
// While this is true, reading any part throws. A test that sets it must set it back, or the reads
// of later tests fail too.
std::atomic<bool> ooTestPart::sFailRead{false};
ooClassRegistration ooTestPart::sClass(kTestPartClassId, kooObjClassId, "ooTestPart", "Test Part",
                                       ooTestPart::New);

// Paired with the destructor: when sAlive is back at its earlier value, the parts made in between
// have been destroyed.
ooTestPart::ooTestPart() { ++sAlive; }

ooTestPart::~ooTestPart() { --sAlive; }

CZuzRecordMember* ooTestPart::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  CZuzMember* own = CZuzMember::Create(0x5AC0, ZUZ_FIELD_OFFSET(ooTestPart, value), kTestValueId, "Value");
  return sClass.Finish(ooObj::InitMetaClass(ooChainMembers(own, members), classId), classId);
}

void ooTestPart::Register() { sClass.table = InitMetaClass(nullptr, kTestPartClassId); }

void ooTestPart::New(CZuzSwizzlerBase& result) { result.AssignObject(new ooTestPart()); }

uint32_t ooTestPart::GetClassID() const { return kTestPartClassId; }

CZuzRecordMember* ooTestPart::GetMetaClass() const { return sClass.table; }

bool ooTestPart::IsInstanceOf(int32_t classId) {
  return classId == kTestPartClassId || ooObj::IsInstanceOf(classId);
}

// The read is counted before the failure switch is looked at, so a failed read counts too. The
// error is thrown before ooObj takes anything from the stream.
void ooTestPart::ReadObject(CZuzStream& stream) {
  ++sReads;
  if (sFailRead) ZuzThrowError(int32_t(ZuzFourCC("read")));
  ooObj::ReadObject(stream);
}

// ---- ooTestSub -------------------------------------------------------------------------------------

ooClassRegistration ooTestSub::sClass(kTestSubClassId, kTestThingClassId, "ooTestSub", "Test Sub",
                                      ooTestSub::New);

// Adds no members of its own but builds on ooTestThing's table, so a sub has number, time, part
// and the rest. Its own ID is passed down the whole chain.
CZuzRecordMember* ooTestSub::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return sClass.Finish(ooTestThing::InitMetaClass(ooChainMembers(nullptr, members), classId), classId);
}

void ooTestSub::Register() { sClass.table = InitMetaClass(nullptr, kTestSubClassId); }

void ooTestSub::New(CZuzSwizzlerBase& result) { result.AssignObject(new ooTestSub()); }

uint32_t ooTestSub::GetClassID() const { return kTestSubClassId; }

CZuzRecordMember* ooTestSub::GetMetaClass() const { return sClass.table; }

// Asks ooTestThing next, which asks ooObj, so a sub passes as any of the three.
bool ooTestSub::IsInstanceOf(int32_t classId) {
  return classId == kTestSubClassId || ooTestThing::IsInstanceOf(classId);
}

// ---- registration and fixture ------------------------------------------------------------------------

void ooRegisterTestClasses() {
  // Stands before the check below and therefore runs on each call, even when the test classes are
  // already there.
  ooRegisterObjectLayerClasses();
  // table is set by ooTestThing::Register alone, whereas its registration is also used while
  // ooTestSub is built. Asking for the table as well as IsMade shows that ooTestThing itself went
  // through Register.
  if (ooTestThing::sClass.IsMade() && ooTestThing::sClass.table &&
      CZuzMetaClassBase::IsRegistered(kTestSubClassId))
    return;
  ooTestSub::Register();
  ooTestDVD::Register();
  ooTestSubPic::Register();
  ooTestHighlight::Register();
  ooTestTrack::Register();
  ooTestThing::Register();
  ooTestPart::Register();
}

void ooDatabaseTest::SetUp() { ooRegisterTestClasses(); }

// Lets go of the objects that were kept alive for plain pointers, such as those from CreateHeld
// and CreateChild, so they do not last into the next test.
void ooDatabaseTest::TearDown() { ooObjectHolder::Clear(); }

TZuzSwizzler<CZuzDatabaseBase> ooDatabaseTest::NewFile() {
  TZuzSwizzler<CZuzDatabaseBase> database = ZuzNewDatabaseFile(path);
  // EXPECT is used because ASSERT needs a function that returns nothing. On failure the test goes
  // on with an empty holder.
  EXPECT_TRUE(database);
  return database;
}

TZuzSwizzler<CZuzDatabaseBase> ooDatabaseTest::OpenFile() {
  TZuzSwizzler<CZuzDatabaseBase> database = ZuzOpenDatabaseFile(path, kZuzAccessReadWrite);
  EXPECT_TRUE(database);
  return database;
}

// Releases the held objects, purges the database's objects from the cache, and then closes the
// file. Callers drop their own holders first. The code from Close is returned so that a test can
// expect 0, and the caller's holder is empty afterwards.
int32_t ooDatabaseTest::CloseFile(TZuzSwizzler<CZuzDatabaseBase>& database) {
  ooObjectHolder::Clear();
  {
    // The cache object lives for this block only, so it is gone before the database is closed.
    ooObjectCache cache;
    ooObjectCache::PurgeDatabase(database.Get());
  }
  const int32_t code = database->Close(0);
  database.Clear();
  return code;
}

// Works like ooTestThing::Make: created under the lock, initialised outside it, and in no database
// until the caller inserts it.
TZuzSwizzler<OElement> ooMakeElement(const std::u16string& name) {
  TZuzSwizzler<CZuzPersistBase> made;
  {
    StGlobalLock lock;
    ZuzCreateObject(made, kOElementClassId, nullptr);
  }
  auto* element = dynamic_cast<OElement*>(made.Get());
  element->InitNew();
  element->SetName(name, false, false);
  return TZuzSwizzler<OElement>(element);
}

// ---- ooTestDVD -------------------------------------------------------------------------------------

ooClassRegistration ooTestDVD::sClass(kODVDClassId, kooObjClassId, "ooTestDVD", "Test DVD", ooTestDVD::New);

CZuzRecordMember* ooTestDVD::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  // The first member starts the chain and the other two are appended to it. All three are maybe
  // members, for objects that are made when first needed.
  CZuzMember* own = new ooMaybeMember(ZUZ_FIELD_OFFSET(ooTestDVD, creator), kTestCreatorVersionId,
                                      "Creator Version", kOVersionClassId);
  ooAppendMember(own, new ooMaybeMember(ZUZ_FIELD_OFFSET(ooTestDVD, modifier), kTestModifierVersionId,
                                        "Modifier Version", kOVersionClassId));
  ooAppendMember(own, new ooMaybeMember(ZUZ_FIELD_OFFSET(ooTestDVD, palettes), kTestPaletteListId,
                                        "Color Palette List", kooOrderedListClassId));
  return sClass.Finish(ooObj::InitMetaClass(ooChainMembers(own, members), classId), classId);
}

void ooTestDVD::Register() { sClass.table = InitMetaClass(nullptr, kODVDClassId); }

void ooTestDVD::New(CZuzSwizzlerBase& result) { result.AssignObject(new ooTestDVD()); }

uint32_t ooTestDVD::GetClassID() const { return kODVDClassId; }

CZuzRecordMember* ooTestDVD::GetMetaClass() const { return sClass.table; }

bool ooTestDVD::IsInstanceOf(int32_t classId) {
  return classId == kODVDClassId || ooObj::IsInstanceOf(classId);
}

OVersion* ooTestDVD::GetCreatorVersion() {
  return Record(creator, kTestCreatorVersionId, u"CREATOR VERSION");
}

OVersion* ooTestDVD::GetModifierVersion() {
  return Record(modifier, kTestModifierVersionId, u"MODIFIER VERSION");
}

// Gives the stored version or makes it on first use. A field that is set but yields no object is
// treated like an empty one. The first call for a field creates and commits; later calls just
// return the record. Asking twice for the creator and once for the modifier thus leaves commits
// raised by 2.
OVersion* ooTestDVD::Record(TZuzIDSwizzler<OVersion>& field, uint32_t id, const char16_t* name) {
  {
    StGlobalLock lock;
    if (field.IsSet())
      if (OVersion* record = field.Get()) return record;
  }
  OVersion* record = OVersion::Create();
  record->SetName(name, false, false);
  // The old object is null because this point is reached only if the field gave no record.
  ooHandleMember::Assign(field, record, nullptr, this, GetDatabase());
  {
    StGlobalLock lock;
    field.Assign(kOVersionClassId, record);
  }
  MakeDirty(id);
  ++commits;
  // Comes after the field is assigned and marked as changed, so that the new link is part of the
  // commit.
  CommitDatabase(GetDatabase());
  return record;
}

ooOrderedList* ooTestDVD::GetPalettes() {
  auto* list = dynamic_cast<ooOrderedList*>(ooReachOwned(this, palettes, kooOrderedListClassId));
  // The list is told its object class while it is still empty. This repeats on each call until the
  // first palette has been added.
  if (list && list->GetCount() == 0) list->SetObjectClassId(kOColorPaletteClassId);
  return list;
}

OColorPalette* ooTestDVD::CreateColorPalette(std::u16string_view name) {
  auto* palette = dynamic_cast<OColorPalette*>(CreateHeld(kOColorPaletteClassId));
  // The palette has its name before it joins the list.
  palette->SetName(name, true, false);
  GetPalettes()->Add(palette, true);
  return palette;
}

void ooTestDVD::DeleteColorPalette(OColorPalette* palette) { GetPalettes()->Remove(palette, true); }

ooIterator* ooTestDVD::NewColorPaletteIterator(ooKey* key, bool forward, int32_t start) {
  return GetPalettes()->NewIterator(key, forward, start);
}

// Finds the root already in the database or makes and inserts one, so a repeated call does not add
// a second root.
ooObj* ooTestDVD::Provide(CZuzDatabaseBase* database) {
  if (ooObj* found = FindObjectByKey(database, kODVDClassId, nullptr, false)) return found;
  ooObj* root = CreateHeld(kODVDClassId);
  InsertIntoDatabase(database, root);
  return root;
}

// ---- faces of the data model ----------------------------------------------------------------------

OSize* ooTestScreenSized::GetScreenSize() {
  return dynamic_cast<OSize*>(ooReachOwned(this, screenSize, kOSizeClassId));
}

// Writes the registration and the class methods that differ just in class, ID, label and members.
// Extra is an expression placed inside InitMetaClass, so a new in it runs once per call and makes
// a fresh member for each table.
#define QM_TEST_FACE_CLASS(Class, Id, Label, Extra)                                               \
  ooClassRegistration Class::sClass(Id, kooObjClassId, #Class, Label, Class::New);                \
  CZuzRecordMember* Class::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {           \
    sClass.Begin();                                                                               \
    return sClass.Finish(ooObj::InitMetaClass(ooChainMembers(Extra, members), classId), classId); \
  }                                                                                               \
  void Class::Register() { sClass.table = InitMetaClass(nullptr, Id); }                           \
  void Class::New(CZuzSwizzlerBase& result) { result.AssignObject(new Class()); }                 \
  uint32_t Class::GetClassID() const { return Id; }                                               \
  CZuzRecordMember* Class::GetMetaClass() const { return sClass.table; }                          \
  bool Class::IsInstanceOf(int32_t classId) { return classId == Id || ooObj::IsInstanceOf(classId); }

// The two classes with a screen size use separate member IDs, 0x20C07540 and 0x20C07541. The track
// passes nullptr and has ooObj's members alone.
QM_TEST_FACE_CLASS(ooTestSubPic, kOSubPicClassId, "Test Sub-picture",
                   new ooMaybeMember(ZUZ_FIELD_OFFSET(ooTestSubPic, screenSize), 0x20C07540, "Screen Size",
                                     kOSizeClassId))
QM_TEST_FACE_CLASS(ooTestHighlight, kOHighlightPlayClassId, "Test Highlight",
                   new ooMaybeMember(ZUZ_FIELD_OFFSET(ooTestHighlight, screenSize), 0x20C07541, "Screen Size",
                                     kOSizeClassId))
QM_TEST_FACE_CLASS(ooTestTrack, kOTrackClassId, "Test Track", nullptr)

bool ooTestSubPic::SetEncoded(bool value) {
  // The result tells whether the value changed: from false, setting true answers true, and setting
  // true again answers false.
  if (value == encoded) return false;
  encoded = value;
  return true;
}

bool ooTestTrack::SetMultiplexed(bool value) {
  if (value == multiplexed) return false;
  multiplexed = value;
  return true;
}

// ---- script text ------------------------------------------------------------------------------

void ooRegisterPropertyKind(const char (&kind)[5], const char (&parent)[5], NewPropertyEntryFunc factory) {
  // The standard kinds are registered first, so that the parent kind a caller names can already be
  // there.
  RegisterPropertyEntryKinds();
  CPropertyEntryMetaList& list = CPropertyEntryMetaList::GetMetaList();
  // A kind that exists is left as it is, so repeated calls from SetUp add nothing, and a second
  // call with another factory has no effect.
  if (!list.GetMetaClass(PropertyKind(kind)))
    list.AddMetaClass(new CPropertyEntryMetaClass(PropertyKind(kind), PropertyKind(parent), factory));
}

std::u16string ooExportScript(CPropertyObject* object) {
  CObjectPropertyEntry root;
  root.SetObject(object);
  // Copying is switched on before the rows are expanded, because it affects which rows an object
  // shows; an icon element, for example, leaves out its icon row in a copy.
  root.SetCopying(true);
  root.SetTag(kPropertySelf);
  root.ExpandAll();
  // The extra unit is room for the terminator. The buffer is filled with '#' rather than zeros, so
  // an end pointer beyond the written text would show up in the result.
  std::vector<char16_t> buffer(root.GetScriptLength() + 1, u'#');
  char16_t* end = root.CopyScript(buffer.data(), buffer.size(), kMessageTargetDefault);
  return std::u16string(buffer.data(), end);
}

// The text is taken by value because PasteScript is given a writable buffer; the caller's string
// stays as it was.
void ooImportScript(CPropertyObject* object, std::u16string text) {
  // sValidPaste is shared by all entries, so the old value is saved here and put back at the end.
  const bool validBefore = CPropertyEntry::sValidPaste;
  CPropertyEntry::sValidPaste = true;
  CObjectPropertyEntry entry;
  entry.SetPasting(true);
  entry.SetImporting(true);
  entry.SetObject(object);
  entry.SetTag(kPropertySelf);
  // The object's rows must exist before the script is read, since its lines are pasted into them.
  entry.ExpandAll();
  entry.PasteScript(text.data(), kMessageTargetImport);
  CPropertyEntry::sValidPaste = validBefore;
}
