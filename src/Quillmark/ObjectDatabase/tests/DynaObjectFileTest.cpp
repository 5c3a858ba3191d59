// Attributes and dynamic objects in database files: blob text attributes
// keep their bytes, prototypes register their classes when a file is
// opened, dynamic objects come back with their attributes and names.
#include "DatabaseFileFixture.h"

#include "ZuzAttribute.h"
#include "ZuzAutomationObjects.h"
#include "ZuzIterator.h"
#include "ZuzVariant.h"
#include "ZuzClass.h"
#include "ZuzKey.h"
#include "ZuzDynaObject.h"
#include "ZuzMetaClass.h"
#include "ZuzString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Stores dynamic objects, whose members are attributes added at run time, and checks their values,
// names, classes and indexes in memory and after reopening the file. A prototype is itself a
// stored dynamic object, and its object ID serves as the class ID of the objects created from it.
// Such an object receives copies of the attributes that are not shared; a shared value stays on
// the prototype and is reached through GetClassValue and SetClassValue. The tests therefore put
// the prototype's attributes in place before creating objects. Class values also need the object
// to be in a database, because the prototype is looked up there.
class DynaObjectFile : public CZuzDatabaseFileTest {};

// The low two bytes of a tag are the letters named beside it: 0x6E74 is 'n', 't'.
constexpr uint32_t kNoteTag = 0x98C06E74;   // blob string 'nt'
constexpr uint32_t kTitleTag = 0xB8C07469;  // blob UTF-16 'ti'

// Finds an object by class and ID as a dynamic object. The cast turns both a missing object and
// one of another type into an empty result, so callers assert on it. The returned swizzler keeps
// its own reference after the local one is gone.
TZuzSwizzler<CZuzDynaObjectBase> FindDyna(CZuzDatabaseBase& database, uint32_t classID, int32_t id) {
  TZuzSwizzler<CZuzPersistBase> found;
  ZuzFindObject(found, &database, classID, id, false);
  return TZuzSwizzler<CZuzDynaObjectBase>(dynamic_cast<CZuzDynaObjectBase*>(found.Get()));
}

TEST_F(DynaObjectFile, BlobTextAttributesKeepTheirBytes) {
  const std::string note(3000, 'q');
  const std::u16string title = u"Kapitel \u00FCber \u4E2D";
  int32_t id = 0;
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    ASSERT_TRUE(database);
    TZuzSwizzler<CZuzDynaObjectATL> object(new CZuzDynaObjectATL());
    TZuzSwizzler<CZuzBlobStringAttribute> text(new CZuzBlobStringAttribute(kNoteTag, note.c_str()));
    TZuzSwizzler<CZuzBlobUnicodeAttribute> wide(new CZuzBlobUnicodeAttribute(kTitleTag, title.c_str()));
    // Both attributes go on before the object is added, so adding the owner is what gives their
    // blocks a place, ahead of any commit.
    object->AddAttribute(*text, "Note");
    object->AddAttribute(*wide, "Title");
    database->AddObject(*object, false, nullptr);
    id = object->GetObjectID();
    EXPECT_NE(text->value.GetMark(), 0u) << "the block has a place once its owner is added";
    EXPECT_NE(wide->value.GetMark(), 0u);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    EXPECT_EQ(database->Close(0), 0);
  }
  TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessRead);
  ASSERT_TRUE(database);
  // No prototype is involved, so the object is stored under the general dynamic class.
  TZuzSwizzler<CZuzDynaObjectBase> object = FindDyna(*database, CZuzDynaObjectBase::kClassID, id);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->GetAttributeCount(), 2);
  TZuzSwizzler<CZuzAttributeBase> found;
  object->FindAttribute(kNoteTag, found);
  auto* text = dynamic_cast<CZuzBlobStringAttribute*>(found.Get());
  ASSERT_NE(text, nullptr);
  // The length counts the terminator: 3000 characters make 3001 bytes. Asserting it first keeps
  // the comparison below inside the block.
  ASSERT_EQ(text->value.GetLength(), note.size() + 1);
  EXPECT_EQ(std::memcmp(text->value.GetData(nullptr), note.c_str(), note.size() + 1), 0);

  object->FindAttribute(kTitleTag, found);
  auto* wide = dynamic_cast<CZuzBlobUnicodeAttribute*>(found.Get());
  ASSERT_NE(wide, nullptr);
  // Length is in bytes, not characters: (14 + 1) * 2 = 30.
  ASSERT_EQ(wide->value.GetLength(), (title.size() + 1) * 2);
  EXPECT_EQ(std::memcmp(wide->value.GetData(nullptr), title.c_str(), (title.size() + 1) * 2), 0);
  CZuzString name;
  ASSERT_TRUE(object->GetMemberName(kTitleTag, name));
  EXPECT_STREQ(name.Text(), "Title");
}

constexpr uint32_t kSharedTag = 0x5AC07368;   // Long 'sh'
constexpr uint32_t kOwnTag = 0x5AC06F77;      // Long 'ow'
constexpr uint32_t kPrivateTag = 0x5AC07076;  // Long 'pv', not inherited

// Takes a second reference, so the prototype stays held when the caller reuses the same variable
// for the next definition.
TZuzSwizzler<CZuzDynaObjectBase> Prototype(TZuzSwizzler<CZuzPersistBase>& made) {
  return TZuzSwizzler<CZuzDynaObjectBase>(dynamic_cast<CZuzDynaObjectBase*>(made.Get()));
}

// Reads a Long member. A failed read is recorded but does not stop the test, and the answer is
// then -1.
int32_t LongOf(CZuzPersistBase& object, uint32_t tag) {
  int32_t value = -1;
  EXPECT_TRUE(object.GetValue(tag, kZuzLongType, &value)) << std::hex << tag;
  return value;
}

TEST_F(DynaObjectFile, PrototypesGiveClassesTheirAttributesAndComeBackWithTheFile) {
  uint32_t chapter = 0;
  uint32_t part = 0;
  int32_t objectID = 0;
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    ASSERT_TRUE(database);
    TZuzSwizzler<CZuzPersistBase> made;
    // Parent 0 selects the default parent, which the checks below see as 0x88000016 both in the
    // meta class and in the stored parent attribute.
    database->DefinePrototypeClass(made, "Chapter", 0);
    TZuzSwizzler<CZuzDynaObjectBase> prototype = Prototype(made);
    ASSERT_TRUE(prototype);
    chapter = uint32_t(prototype->GetObjectID());
    // Prototype IDs count up from 0xC5000001 in a new file; the subclass below gets 0xC5000002.
    EXPECT_EQ(chapter, 0xC5000001u);
    EXPECT_EQ(prototype->GetClassID(), 0x88000017u);
    EXPECT_TRUE(prototype->IsStored());
    CZuzMetaClassBase* meta = database->FindMetaClass(chapter);
    ASSERT_NE(meta, nullptr);
    EXPECT_STREQ(meta->GetName(), "Chapter");
    EXPECT_EQ(meta->GetParentID(0), 0x88000016u);
    char name[256] = {};
    ASSERT_TRUE(prototype->GetValue(kZuzPrototypeNameTag, kZuzStringType, name));
    EXPECT_STREQ(name, "Chapter");
    EXPECT_EQ(LongOf(*prototype, kZuzPrototypeParentTag), int32_t(0x88000016));

    TZuzSwizzler<CZuzLongAttribute> shared(new CZuzLongAttribute(kSharedTag, 42));
    shared->SetShared(true);
    TZuzSwizzler<CZuzLongAttribute> own(new CZuzLongAttribute(kOwnTag, 7));
    TZuzSwizzler<CZuzLongAttribute> hidden(new CZuzLongAttribute(kPrivateTag, 9));
    // This flag keeps the attribute from subclasses only; objects of the class itself still get a
    // copy.
    hidden->SetNotInherited(true);
    prototype->AddAttribute(*shared, "Shared");
    prototype->AddAttribute(*own, "Own");
    prototype->AddAttribute(*hidden, nullptr);

    // An object of the class: copies of the attributes that are not
    // shared, no names of its own.
    TZuzSwizzler<CZuzDynaObjectATL> object;
    CZuzDynaObjectBase::Create(object, database.Get(), chapter);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetClassID(), chapter);
    // Own and the not-inherited attribute. The shared one and the prototype's name and parent stay
    // behind.
    EXPECT_EQ(object->GetAttributeCount(), 2);
    EXPECT_EQ(LongOf(*object, kOwnTag), 7);
    int32_t value = 0;
    EXPECT_FALSE(object->GetValue(kSharedTag, kZuzLongType, &value)) << "reading never reads the prototype";
    // Create was given the database to find the prototype, but the object belongs to no database
    // until AddObject.
    EXPECT_FALSE(object->GetClassValue(kSharedTag, kZuzLongType, &value)) << "no database, no prototype";
    database->AddObject(*object, false, nullptr);
    objectID = object->GetObjectID();
    ASSERT_TRUE(object->GetClassValue(kSharedTag, kZuzLongType, &value));
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(object->GetClassValue(kOwnTag, kZuzLongType, &value)) << "only shared attributes";
    const int32_t fortyThree = 43;
    ASSERT_TRUE(object->SetClassValue(kSharedTag, kZuzLongType, &fortyThree));
    // AddAttribute keeps the attribute object itself, so a class value written through any object
    // of the class shows up here.
    EXPECT_EQ(shared->value, 43);
    CZuzString label;
    ASSERT_TRUE(object->GetMemberName(kOwnTag, label));
    EXPECT_STREQ(label.Text(), "Own") << "names come from the prototype";

    // A subclass: the inherited attributes, not the not-inherited one,
    // and its own name and parent.
    database->DefinePrototypeClass(made, "Part", chapter);
    TZuzSwizzler<CZuzDynaObjectBase> sub = Prototype(made);
    ASSERT_TRUE(sub);
    part = uint32_t(sub->GetObjectID());
    EXPECT_EQ(part, 0xC5000002u);
    // Name, parent, Shared and Own: the first two are its own, the others are inherited.
    EXPECT_EQ(sub->GetAttributeCount(), 4);
    TZuzSwizzler<CZuzAttributeBase> none;
    sub->FindAttribute(kPrivateTag, none);
    EXPECT_FALSE(none);
    // The copy is taken when the subclass is defined, so it has the changed 43 and not the initial
    // 42.
    EXPECT_EQ(LongOf(*sub, kSharedTag), 43);
    EXPECT_EQ(LongOf(*sub, kZuzPrototypeParentTag), int32_t(chapter));
    ASSERT_TRUE(sub->GetValue(kZuzPrototypeNameTag, kZuzStringType, name));
    EXPECT_STREQ(name, "Part");
    // The label may still hold "Own" from the earlier lookup, so its text counts only if this call
    // succeeds.
    EXPECT_FALSE(sub->GetMemberName(kOwnTag, label) && std::string(label.Text()) == "Own")
        << "copies are added without a name";
    EXPECT_TRUE(database->GetMetaClass(part)->IsKindOf(chapter) ||
                database->GetMetaClass(part)->GetParentID(0) == chapter);

    ASSERT_TRUE(database->Commit(false, true, nullptr));
    EXPECT_EQ(database->Close(0), 0);
  }
  // Opening registers the stored prototypes' classes.
  TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessRead);
  ASSERT_TRUE(database);
  // Asserted first because the meta classes are dereferenced below.
  ASSERT_TRUE(database->HasMetaClass(chapter));
  ASSERT_TRUE(database->HasMetaClass(part));
  EXPECT_STREQ(database->FindMetaClass(chapter)->GetName(), "Chapter");
  EXPECT_EQ(database->FindMetaClass(part)->GetParentID(0), chapter);
  TZuzSwizzler<CZuzDynaObjectBase> object = FindDyna(*database, chapter, objectID);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->GetClassID(), chapter);
  EXPECT_EQ(LongOf(*object, kOwnTag), 7);
  int32_t value = 0;
  ASSERT_TRUE(object->GetClassValue(kSharedTag, kZuzLongType, &value));
  // The class value set through the object was saved with the prototype, not with the object.
  EXPECT_EQ(value, 43);
  CZuzString label;
  ASSERT_TRUE(object->GetMemberName(kOwnTag, label));
  EXPECT_STREQ(label.Text(), "Own");
  EXPECT_EQ(database->GetAttributeType(chapter, kOwnTag), kZuzLongType);
  // No attribute of the class has this tag, and the answer for an unknown one is type 0.
  EXPECT_EQ(database->GetAttributeType(chapter, 0x5AC07878), 0);
  // Names can also be looked up from an object's ID alone, without holding the object.
  ASSERT_TRUE(CZuzDynaObjectBase::GetMemberNameOf(database.Get(), objectID, kOwnTag, label));
  EXPECT_STREQ(label.Text(), "Own");

  // An object whose class has no prototype here finds no names.
  TZuzSwizzler<CZuzDynaObjectATL> stray(new CZuzDynaObjectATL());
  stray->SetClassID(0xC5000077);
  // With a database set, the failed lookup comes from the absent prototype and not from a missing
  // database.
  stray->SetParent(database.Get());
  TZuzSwizzler<CZuzLongAttribute> loose(new CZuzLongAttribute(kOwnTag, 1));
  stray->AddAttribute(*loose, nullptr);
  EXPECT_FALSE(stray->GetAttributeName(kOwnTag, label));
}

TEST_F(DynaObjectFile, ChangesOfIndexedAttributesAndOfTheClassKeepTheIndexes) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
  ASSERT_TRUE(database);
  TZuzSwizzler<CZuzPersistBase> made;
  database->DefinePrototypeClass(made, "Indexed", 0);
  const uint32_t indexed = uint32_t(made->GetObjectID());
  database->DefinePrototypeClass(made, "Other", 0);
  const uint32_t other = uint32_t(made->GetObjectID());
  TZuzSwizzler<CZuzDynaObjectBase> prototype = Prototype(made);
  TZuzSwizzler<CZuzPersistBase> first;
  // The variable now holds the prototype of "Other", so the first one is fetched again by its ID.
  CZuzClass::FindPrototypeByID(first, database.Get(), indexed);
  ASSERT_TRUE(first);
  TZuzSwizzler<CZuzLongAttribute> key(new CZuzLongAttribute(kOwnTag, 0));
  // The attribute must be on the prototype before the index is defined, since the index class is
  // derived from its type.
  dynamic_cast<CZuzDynaObjectBase&>(*first).AddAttribute(*key, "Key");

  // An index on the attribute: its type comes from the prototype.
  CZuzTagList tags;
  tags.AddTag(kOwnTag);
  const uint32_t indexClass = ZuzIndexClassForType(database.Get(), indexed, kOwnTag, 0);
  // Bits 16 to 23 of an index class carry the type of the indexed member.
  EXPECT_EQ((indexClass >> 16) & 0xFF, kZuzLongType);
  ASSERT_NE(database->AddIndexDefinition(indexed, new CZuzOrder(indexClass, 0, tags), false), nullptr);
  EXPECT_TRUE(database->HasIndexOnTag(indexed, kOwnTag));

  // Looks up the one object with this value through a Long key on the indexed attribute; the
  // result is empty if there is none. It captures the database variable by reference, so it
  // searches whichever database that variable holds at the time of the call.
  auto findBy = [&](uint32_t classID, int32_t value) {
    TZuzSwizzler<CZuzKeyBase> made;
    CZuzKeyBase::MakeKeyForType(made, kZuzLongType, kOwnTag, nullptr);
    EXPECT_TRUE(made);
    made->SetValue(kZuzLongType, &value);
    TZuzSwizzler<CZuzPersistBase> found;
    database->Find(found, classID, false, made.Get(), 0);
    return found;
  };
  std::vector<TZuzSwizzler<CZuzDynaObjectATL>> objects;
  // Object i gets value i, set before it is added, so the index holds 0 to 19. The later values 50
  // and 60 lie outside that range and cannot match another object.
  for (int32_t i = 0; i < 20; ++i) {
    TZuzSwizzler<CZuzDynaObjectATL> object;
    CZuzDynaObjectBase::Create(object, database.Get(), indexed);
    object->SetValue(kOwnTag, kZuzLongType, &i);
    database->AddObject(*object, false, nullptr);
    objects.push_back(object);
  }
  EXPECT_EQ(findBy(indexed, 5).Get(), objects[5].Get());
  const int32_t fifty = 50;
  // A plain SetValue on a stored object has to move its index entry: 5 must no longer be found and
  // 50 must lead to the same object.
  ASSERT_TRUE(objects[5]->SetValue(kOwnTag, kZuzLongType, &fifty));
  EXPECT_FALSE(findBy(indexed, 5));
  EXPECT_EQ(findBy(indexed, 50).Get(), objects[5].Get());
  const int32_t sixty = 60;
  ASSERT_TRUE(objects[6]->SetValueWithUpkeep(kOwnTag, kZuzLongType, &sixty));
  EXPECT_FALSE(findBy(indexed, 6));
  EXPECT_EQ(findBy(indexed, 60).Get(), objects[6].Get());
  // The upkeep must not leave the object marked busy once the value is set.
  EXPECT_FALSE(objects[6]->IsBusy());

  // A stored object that changes its class leaves the old class's
  // indexes and joins the new class's.
  objects[7]->SetClassID(other);
  EXPECT_FALSE(findBy(indexed, 7));
  // One of the 20 objects has left, and the object keeps its ID under the new class.
  EXPECT_EQ(database->CountObjects(indexed, false), 19);
  EXPECT_EQ(database->CountObjects(other, false), 1);
  TZuzSwizzler<CZuzPersistBase> moved;
  ZuzFindObject(moved, database.Get(), other, objects[7]->GetObjectID(), false);
  EXPECT_EQ(moved.Get(), objects[7].Get());
  // Kept for the lookup in the reopened file.
  const int32_t movedID = objects[7]->GetObjectID();

  ASSERT_TRUE(database->Commit(false, true, nullptr));
  EXPECT_EQ(database->Close(0), 0);
  TZuzSwizzler<CZuzDatabaseBase> reopened = OpenFile(path, kZuzAccessRead);
  ASSERT_TRUE(reopened);
  // An index on an attribute of a prototype's class is whole.
  EXPECT_FALSE(reopened->IsDamaged()) << reopened->GetDamage();
  EXPECT_TRUE(reopened->CheckIntegrity(true).empty()) << reopened->GetDamage();
  // Points findBy at the reopened file.
  database = reopened;
  TZuzSwizzler<CZuzPersistBase> found = findBy(indexed, 60);
  ASSERT_TRUE(found);
  EXPECT_EQ(LongOf(*found, kOwnTag), 60);
  EXPECT_EQ(reopened->CountObjects(other, false), 1);
  ZuzFindObject(moved, reopened.Get(), other, movedID, false);
  ASSERT_TRUE(moved);
  // Value 7 was copied in when the object still belonged to "Indexed"; changing the class neither
  // drops nor resets it.
  EXPECT_EQ(LongOf(*moved, kOwnTag), 7) << "its attributes stay with it";
}

TEST_F(DynaObjectFile, APrototypeCopiedFromAnOldFileTakesTheCurrentParentNumber) {
  const std::u16string oldPath = folder.WidePath("old.scn");
  TZuzSwizzler<CZuzDatabaseBase> old = NewFile(oldPath, 0x501);
  ASSERT_TRUE(old);
  TZuzSwizzler<CZuzDatabaseBase> current = NewFile(path);
  ASSERT_TRUE(current);
  // The same steps run in a 0x501 file and in a current one, so only the version of the source's
  // database can make the difference. The parent -22 becomes 0x88000016 in a copy from the old
  // file and stays -22 in a copy from the current one.
  for (CZuzDatabaseBase* database : {old.Get(), current.Get()}) {
    TZuzSwizzler<CZuzDynaObjectATL> source;
    CZuzDynaObjectBase::CreatePrototype(source, 0xC5000005, uint32_t(-22), "Old");
    // The source has to be in its database before the copy, since that is where CopyFrom can learn
    // the version; the copy itself belongs to none.
    database->AddObject(*source, false, nullptr);
    TZuzSwizzler<CZuzDynaObjectATL> copy(new CZuzDynaObjectATL());
    copy->CopyFrom(*source);
    EXPECT_EQ(copy->GetClassID(), 0x88000017u);
    EXPECT_EQ(LongOf(*copy, kZuzPrototypeParentTag), database == old.Get() ? int32_t(0x88000016) : -22);
  }
}

// Calls a method by name as a script would: the name is resolved to an ID, then invoked with that
// ID. Arguments are given in parameter order, not reversed as in COM's DISPPARAMS. A failure in
// either step is recorded and the test goes on, so the result may then be empty.
CZuzVariant Invoke(CZuzDispatch& face, std::u16string_view name, std::vector<CZuzVariant> arguments = {}) {
  int32_t id = 0;
  const std::u16string_view names[] = {name};
  EXPECT_EQ(face.GetIDsOfNames(names, &id), kZuzOK) << std::string(name.begin(), name.end());
  CZuzVariant result;
  EXPECT_EQ(face.Invoke(id, kZuzDispatchMethod, arguments, &result), kZuzOK);
  return result;
}

TEST_F(DynaObjectFile, PrototypesAndAttributesThroughTheDispatchInterface) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
  ASSERT_TRUE(database);
  TZuzDispatchPtr<CZuzDispatch> base = ZuzAutomationFace(database.Get());
  const CZuzVariant prototypeFace =
      Invoke(*base, u"DefinePrototypeClass", {CZuzVariant::String(u"Scene"), CZuzVariant::Long(0)});
  ASSERT_EQ(prototypeFace.GetType(), kZuzVtDispatch);
  // Only a reference: the variant above owns the face and must live as long as it is used.
  CZuzDispatch& prototype = *prototypeFace.GetObject();
  // The first prototype of a new file, written as signed because automation passes IDs as Long.
  const int32_t classID = int32_t(0xC5000001);
  EXPECT_EQ(Invoke(prototype, u"GetClassID"), CZuzVariant::Long(int32_t(0x88000017)));
  // Compared by the engine object behind each face, so the check does not depend on both calls
  // handing out the same face.
  EXPECT_EQ(Invoke(*base, u"FindPrototypeByID", {CZuzVariant::Long(classID)}).GetObject()->GetEngineObject(),
            prototype.GetEngineObject());

  // A shared attribute made through the attribute factory and added with a
  // name; the class value through the objects of the class.
  TZuzDispatchPtr<IZuzAttribute> attribute;
  ASSERT_EQ(ZuzMakeAttribute(kZuzLongType, int32_t(kSharedTag), CZuzVariant::Long(5), &attribute), kZuzOK);
  Invoke(*attribute, u"SetShared", {CZuzVariant::Bool(true)});
  Invoke(prototype, u"AddAttribute", {CZuzVariant::Object(attribute.Get()), CZuzVariant::String(u"Speed")});
  // The name and parent that every prototype here carries, plus Speed.
  EXPECT_EQ(Invoke(prototype, u"GetAttributeCount"), CZuzVariant::Long(3));
  EXPECT_EQ(Invoke(prototype, u"GetName", {CZuzVariant::Long(int32_t(kSharedTag))}),
            CZuzVariant::String(u"Speed"));
  EXPECT_EQ(Invoke(prototype, u"GetAttribute", {CZuzVariant::Long(int32_t(kSharedTag))})
                .GetObject()
                ->GetEngineObject(),
            attribute->GetEngineObject());

  TZuzSwizzler<CZuzDynaObjectATL> object;
  CZuzDynaObjectBase::Create(object, database.Get(), uint32_t(classID));
  database->AddObject(*object, false, nullptr);
  TZuzDispatchPtr<CZuzDispatch> face = ZuzAutomationFace(object.Get());
  EXPECT_EQ(Invoke(*face, u"GetClassID"), CZuzVariant::Long(classID));
  EXPECT_EQ(Invoke(*face, u"GetClassValue", {CZuzVariant::Long(int32_t(kSharedTag))}), CZuzVariant::Long(5));
  // The Double is converted to the attribute's own type, so the prototype reads back Long 6.
  Invoke(*face, u"SetClassValue", {CZuzVariant::Long(int32_t(kSharedTag)), CZuzVariant::Double(6.0)});
  EXPECT_EQ(Invoke(prototype, u"GetValue", {CZuzVariant::Long(int32_t(kSharedTag))}), CZuzVariant::Long(6));
  // The object has no attribute of this tag itself, and a plain read does not turn to the
  // prototype. The call still succeeds, with an empty result.
  EXPECT_EQ(Invoke(*face, u"GetValue", {CZuzVariant::Long(int32_t(kSharedTag))}).GetType(), kZuzVtEmpty);

  // The object's own attributes.
  ASSERT_EQ(ZuzMakeAttribute(kZuzLongType, int32_t(kOwnTag), CZuzVariant::Long(1), &attribute), kZuzOK);
  Invoke(*face, u"AddAttribute", {CZuzVariant::Object(attribute.Get()), CZuzVariant::String(u"Own")});
  Invoke(*face, u"SetValueWithUpkeep", {CZuzVariant::Long(int32_t(kOwnTag)), CZuzVariant::Long(2)});
  EXPECT_EQ(LongOf(*object, kOwnTag), 2);
  Invoke(*face, u"SetValue", {CZuzVariant::Long(int32_t(kOwnTag)), CZuzVariant::Long(3)});
  EXPECT_EQ(Invoke(*face, u"GetValue", {CZuzVariant::Long(int32_t(kOwnTag))}), CZuzVariant::Long(3));
  EXPECT_EQ(Invoke(*face, u"GetType", {CZuzVariant::Long(int32_t(kOwnTag))}),
            CZuzVariant::Byte(kZuzLongType));
  // Only the attribute just added: Speed is shared, so Create copied nothing into the object.
  EXPECT_EQ(Invoke(*face, u"GetAttributeCount"), CZuzVariant::Long(1));
  Invoke(*face, u"RemoveAttribute", {CZuzVariant::Long(int32_t(kOwnTag))});
  EXPECT_EQ(Invoke(*face, u"GetAttributeCount"), CZuzVariant::Long(0));
  // Asking for a removed attribute is no error; the variant comes back with a null object.
  EXPECT_EQ(Invoke(*face, u"GetAttribute", {CZuzVariant::Long(int32_t(kOwnTag))}).GetObject(), nullptr);
}

}  // namespace
