// The automation faces reached through the dispatch interface: names and
// dispatch ids, argument conversion, keys, orders, indexes, persistent
// objects and metaclasses, iterators and their enumeration, the name
// dispatch of dynamic objects, and the creatable classes.
#include "ZuzPersist.h"
#include "ZuzIterator.h"
#include "ZuzAutomationObjects.h"
#include "ZuzDynaObject.h"
#include "ZuzAttribute.h"
#include "ZuzClass.h"
#include "ZuzComplexKey.h"
#include "ZuzDispatchCall.h"
#include "ZuzMetaClass.h"
#include "ZuzTestCatalogue.h"
#include "ZuzTypeKey.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Calls a method by name through the dispatch interface.
int32_t Call(CZuzDispatch& face, std::u16string_view name, std::vector<CZuzVariant> arguments = {},
             CZuzVariant* result = nullptr, uint16_t kind = kZuzDispatchMethod) {
  // The kind defaults to a method call; passing a property read or write instead lets a test check
  // which kinds a method answers to.
  return ZuzCallByName(face, name, std::move(arguments), result, kind);
}

CZuzVariant Get(CZuzDispatch& face, std::u16string_view name, std::vector<CZuzVariant> arguments = {}) {
  CZuzVariant result;
  // Copying the name character by character into a narrow string works because the method names
  // are plain ASCII.
  EXPECT_EQ(Call(face, name, std::move(arguments), &result), kZuzOK) << std::string(name.begin(), name.end());
  return result;
}

// Creation failure is recorded without ending the test, so the pointer returned may be empty.
TZuzDispatchPtr<CZuzDispatch> Create(std::u16string_view progID) {
  TZuzDispatchPtr<CZuzDispatch> face;
  EXPECT_EQ(ZuzCreateInstance(progID, kZuzIIDDispatch, face), kZuzOK);
  return face;
}

// Gives each test a new catalogue database, which Add fills with TestBase objects. Tests of keys,
// orders and other free-standing objects obtain them through Create and leave the database alone.
class AutomationFace : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs before each test, so within one process the registration is repeated and has to bear
    // that.
    ZuzRegisterIndexedClasses();
    database = new CZuzCatalogueDatabase();
  }
  // The test body's local faces and iterators are already gone at this point, so the fixture's
  // reference is let go after theirs.
  void TearDown() override { database.Clear(); }

  // Returns the engine object itself, so that a test can change it through the face and then look
  // at its fields directly.
  TZuzSwizzler<CZuzTestObject> Add(int32_t number) {
    TZuzSwizzler<CZuzTestObject> object = CZuzTestBase::Make(kTestBaseClassID, number);
    database->AddObject(*object, false, nullptr);
    return object;
  }

  TZuzSwizzler<CZuzCatalogueDatabase> database;
};

TEST_F(AutomationFace, DispatchIdsAreTheMethodNumbers) {
  TZuzDispatchPtr<CZuzDispatch> key = Create(u"ZuzATL.CZuzAndKey");
  ASSERT_TRUE(key);
  // The lower-case "settag" is deliberate: names in the method table are found whatever their
  // letter case, unlike the attribute names of dynamic objects tested further down.
  const struct {
    std::u16string_view name;
    int32_t id;
  } names[] = {{u"GetMatch", 1}, {u"settag", 11}, {u"AddKey", 12}, {u"SetFlag5", 18}};
  for (const auto& n : names) {
    int32_t id = 0;
    const std::u16string_view list[] = {n.name};
    EXPECT_EQ(key->GetIDsOfNames(list, &id), kZuzOK);
    EXPECT_EQ(id, n.id);
  }
  int32_t id = 0;
  const std::u16string_view unknown[] = {u"NoSuchMethod"};
  EXPECT_EQ(key->GetIDsOfNames(unknown, &id), kZuzDispEUnknownName);
  // An id outside the table gets a different code from an unknown name, because the name lookup
  // has been passed by.
  EXPECT_EQ(key->Invoke(99, kZuzDispatchMethod, {}, nullptr), kZuzDispEMemberNotFound);
  // The number of arguments and their types fail separately: no argument is a wrong count, while
  // one string that is no number has the right count and the wrong type.
  EXPECT_EQ(Call(*key, u"SetTag"), kZuzDispEBadParamCount);
  EXPECT_EQ(Call(*key, u"SetTag", {CZuzVariant::String(u"x")}), kZuzDispETypeMismatch);
  // A getter answers a property read; a setter a property write.
  CZuzVariant match;
  EXPECT_EQ(Call(*key, u"GetMatch", {}, &match, kZuzDispatchPropertyGet), kZuzOK);
  EXPECT_EQ(match, CZuzVariant::Long(2));
  // The Double 6.0 is converted to the Long the setter takes, and GetMatch then reads back 6.
  EXPECT_EQ(Call(*key, u"SetMatch", {CZuzVariant::Double(6.0)}, nullptr, kZuzDispatchPropertyPut), kZuzOK);
  EXPECT_EQ(Get(*key, u"GetMatch"), CZuzVariant::Long(6));
  // The name exists, but a setter does not answer a property read, so the kind of call takes part
  // in finding the member.
  EXPECT_EQ(Call(*key, u"SetMatch", {CZuzVariant::Long(1)}, nullptr, kZuzDispatchPropertyGet),
            kZuzDispEMemberNotFound);

  // The key answers for the complex key interface and for the general key interface; for an
  // unrelated one it says kZuzFalse, which is an answer and not an error.
  EXPECT_EQ(key->InterfaceSupportsErrorInfo(kZuzIIDComplexKey), kZuzOK);
  EXPECT_EQ(key->InterfaceSupportsErrorInfo(kZuzIIDKey), kZuzOK);
  EXPECT_EQ(key->InterfaceSupportsErrorInfo(kZuzIIDOrder), kZuzFalse);
}

TEST_F(AutomationFace, BooleansOnlyTrueAtMinusOne) {
  TZuzDispatchPtr<CZuzDispatch> key = Create(u"ZuzATL.CZuzOrKey");
  // A raw 1 is nonzero but does not count as true, so the key stays not empty. Code that passes a
  // C++ true must hand over -1, which Bool(true) does.
  EXPECT_EQ(Call(*key, u"SetEmpty", {CZuzVariant::RawBool(1)}), kZuzOK);
  EXPECT_EQ(Get(*key, u"IsEmpty"), CZuzVariant::Bool(false));
  EXPECT_EQ(Call(*key, u"SetEmpty", {CZuzVariant::Bool(true)}), kZuzOK);
  // Compared with the raw -1 to pin the exact value given out, not just its truth.
  EXPECT_EQ(Get(*key, u"IsEmpty"), CZuzVariant::RawBool(-1));
}

TEST_F(AutomationFace, ComplexKeysAddBeforeThePositionAndFindByTag) {
  TZuzDispatchPtr<CZuzDispatch> key = Create(u"ZuzATL.CZuzAndKey.1");
  // The key's local holder ends with the lambda, so the variant must keep both face and key alive
  // until AddKey has taken them.
  auto sub = [](uint32_t tag) {
    TZuzSwizzler<CZuzKeyBase> made(new TZuzTypeKey<PZuzLongType>(tag));
    return CZuzVariant::Object(ZuzKeyFace(made.Get()).Get());
  };
  // A position outside the list appends and one inside it inserts before that place: -1 gives {1},
  // -1 again {1, 2}, 0 gives {3, 1, 2}, and 99 gives {3, 1, 2, 4}.
  EXPECT_EQ(Call(*key, u"AddKey", {sub(1), CZuzVariant::Long(-1)}), kZuzOK);
  EXPECT_EQ(Call(*key, u"AddKey", {sub(2), CZuzVariant::Long(-1)}), kZuzOK);
  EXPECT_EQ(Call(*key, u"AddKey", {sub(3), CZuzVariant::Long(0)}), kZuzOK);
  EXPECT_EQ(Call(*key, u"AddKey", {sub(4), CZuzVariant::Long(99)}), kZuzOK);
  EXPECT_EQ(Get(*key, u"GetCount"), CZuzVariant::Short(4));
  // The order is read from the engine object. The cast is unchecked and holds because the face was
  // created as an and-key above.
  auto* complex = static_cast<CZuzComplexKeyBase*>(key->GetEngineObject());
  std::vector<uint32_t> tags;
  for (int32_t i = 0; i < complex->GetSubKeyCount(); ++i) tags.push_back(complex->GetSubKeyAt(i)->GetTag());
  EXPECT_EQ(tags, (std::vector<uint32_t>{3, 1, 2, 4}));

  CZuzVariant found = Get(*key, u"GetKey", {CZuzVariant::Long(2)});
  ASSERT_EQ(found.GetType(), kZuzVtDispatch);
  EXPECT_EQ(ZuzKeyOf(found.GetObject())->GetTag(), 2u);
  // Nothing found leaves the result as it was: no object.
  EXPECT_EQ(Get(*key, u"GetKey", {CZuzVariant::Long(7)}), CZuzVariant::Object(nullptr));
  EXPECT_EQ(Call(*key, u"RemoveKey", {CZuzVariant::Long(1)}), kZuzOK);
  EXPECT_EQ(Get(*key, u"GetCount"), CZuzVariant::Short(3));
  EXPECT_EQ(Call(*key, u"RemoveAll"), kZuzOK);
  EXPECT_EQ(Get(*key, u"GetCount"), CZuzVariant::Short(0));
}

TEST_F(AutomationFace, ReverseKeyTakesTheInnerKeysSettings) {
  TZuzDispatchPtr<CZuzDispatch> reverse = Create(u"ZuzATL.CZuzReverseKey");
  TZuzSwizzler<CZuzKeyBase> inner(new TZuzTypeKey<PZuzLongType>(kTestNumberTag));
  // The relation is set before the key is handed over. The reverse key then reports this 6 as its
  // match, so relation and match are one value under two names.
  inner->SetRelation(6);
  EXPECT_EQ(Call(*reverse, u"SetKey", {CZuzVariant::Object(ZuzKeyFace(inner.Get()).Get())}), kZuzOK);
  EXPECT_EQ(Get(*reverse, u"GetTag"), CZuzVariant::Long(int32_t(kTestNumberTag)));
  EXPECT_EQ(Get(*reverse, u"GetMatch"), CZuzVariant::Long(6));
  // Pointers are compared: the reverse key gives back the very key it was given, not an equal
  // copy.
  EXPECT_EQ(ZuzKeyOf(Get(*reverse, u"GetKey").GetObject()), inner.Get());
}

TEST_F(AutomationFace, OrdersIndexesAndSelects) {
  // An order holds at most four tags. The fifth AddTag still returns kZuzOK, but 50 is dropped, so
  // a caller notices the overflow only through GetCount or IndexOf.
  TZuzDispatchPtr<CZuzDispatch> order = Create(u"ZuzATL.CZuzOrder");
  for (int32_t tag : {10, 20, 30, 40, 50})
    EXPECT_EQ(Call(*order, u"AddTag", {CZuzVariant::Long(tag)}), kZuzOK);
  EXPECT_EQ(Get(*order, u"GetCount"), CZuzVariant::Short(4));
  // Positions run from 0 to 3 here; the one past the end gives the null tag and no error.
  EXPECT_EQ(Get(*order, u"GetTag", {CZuzVariant::Short(4)}), CZuzVariant::Long(int32_t(kZuzNullTag)));
  EXPECT_EQ(Get(*order, u"IndexOf", {CZuzVariant::Long(30)}), CZuzVariant::Long(2));
  EXPECT_EQ(Get(*order, u"IndexOf", {CZuzVariant::Long(50)}), CZuzVariant::Long(-1));
  TZuzDispatchPtr<CZuzDispatch> prefix = Create(u"ZuzATL.CZuzOrder");
  Call(*prefix, u"AddTag", {CZuzVariant::Long(10)});
  Call(*prefix, u"AddTag", {CZuzVariant::Long(99)});
  // The orders {10, 20, 30, 40} and {10, 99} agree in their first tag and part at the second, so
  // one is common and the longer does not start with the shorter.
  EXPECT_EQ(Get(*order, u"CountCommon", {CZuzVariant::Object(prefix.Get())}), CZuzVariant::Short(1));
  EXPECT_EQ(Get(*order, u"StartsWith", {CZuzVariant::Object(prefix.Get())}), CZuzVariant::Bool(false));
  Call(*order, u"RemoveTag", {CZuzVariant::Long(20)});
  // Removal closes the gap: {10, 30, 40} is left, with 30 moved up to position 1.
  EXPECT_EQ(Get(*order, u"GetTag", {CZuzVariant::Short(1)}), CZuzVariant::Long(30));

  TZuzDispatchPtr<CZuzDispatch> index = Create(u"ZuzATL.CZuzIndex");
  Call(*index, u"SetClassWord", {CZuzVariant::Long(int32_t(0x819400A0))});
  Call(*index, u"SetField4", {CZuzVariant::Long(1)});
  // Writing 1 into the field changes A0 to 90: A is 8 + 2 and 9 is 8 + 1, so the field's old 2 is
  // replaced while the 0x80 bit above it stays.
  EXPECT_EQ(Get(*index, u"GetClassWord"), CZuzVariant::Long(int32_t(0x81940090)));
  EXPECT_EQ(Get(*index, u"IsField4One"), CZuzVariant::Bool(true));
  // The key type is the second byte from the top of the class word, 0x94 in 0x81940090.
  EXPECT_EQ(Get(*index, u"GetKeyType"), CZuzVariant::Byte(0x94));
  Call(*index, u"SetCompareMode", {CZuzVariant::Long(2)});
  // With key type 0x94, compare mode 2 shows up as the added 0x8000.
  EXPECT_EQ(Get(*index, u"GetClassWord"), CZuzVariant::Long(int32_t(0x81948090)));
  Call(*index, u"SetKeyType", {CZuzVariant::Byte(0x5A)});
  Call(*index, u"SetCompareMode", {CZuzVariant::Long(2)});
  // After the change of key type to 0x5A the same compare mode leaves no 0x8000 in the word, so
  // whether a mode is kept depends on the key type.
  EXPECT_EQ(Get(*index, u"GetClassWord"), CZuzVariant::Long(int32_t(0x815A0090)));
  // Compared with the word before, 0x100 is set and 0x80 is cleared: 0x0090 becomes 0x0110.
  EXPECT_EQ(Get(*index, u"GetWordWithBit8"), CZuzVariant::Long(int32_t(0x815A0110)));

  TZuzDispatchPtr<CZuzDispatch> select = Create(u"ZuzATL.CZuzSelect");
  // A new select starts at the class ID that TestBase is a kind of in the metaclass test below,
  // with the deep flag set.
  EXPECT_EQ(Get(*select, u"GetClassID"), CZuzVariant::Long(int32_t(0x80000000)));
  EXPECT_EQ(Get(*select, u"IsDeep"), CZuzVariant::Bool(true));
  Call(*select, u"SetOrder", {CZuzVariant::Object(prefix.Get())});
  // The count comes from the order handed over, which holds the two tags 10 and 99.
  EXPECT_EQ(Get(*select, u"GetTagCount"), CZuzVariant::Short(2));

  TZuzDispatchPtr<CZuzDispatch> database = Create(u"ZuzATL.CZuzDatabase");
  ASSERT_TRUE(database);
  EXPECT_NE(dynamic_cast<CZuzDatabaseBase*>(database->GetEngineObject()), nullptr);
  EXPECT_EQ(Get(*database, u"GetFalse19"), CZuzVariant::Bool(false));
  TZuzDispatchPtr<CZuzDispatch> none;
  EXPECT_EQ(ZuzCreateInstance(u"ZuzATL.Nothing", kZuzIIDDispatch, none), kZuzClassENotAvailable);
  // The seven are the and-, or- and reverse keys, the order, the index, the select and the
  // database, which the tests here create by name. Another creatable class changes this number.
  EXPECT_EQ(ZuzCreatableClasses().size(), 7u);
}

TEST_F(AutomationFace, PersistentObjectsAndTheirMetaClass) {
  TZuzSwizzler<CZuzTestObject> object = Add(5);
  TZuzDispatchPtr<CZuzDispatch> face = ZuzAutomationFace(object.Get());
  ASSERT_TRUE(face);
  EXPECT_EQ(Get(*face, u"GetValue", {CZuzVariant::Long(int32_t(kTestNumberTag))}), CZuzVariant::Long(5));
  // The string "42" is converted to the member's own type, as the engine object's number shows
  // next.
  EXPECT_EQ(
      Call(*face, u"SetValue", {CZuzVariant::Long(int32_t(kTestNumberTag)), CZuzVariant::String(u"42")}),
      kZuzOK);
  EXPECT_EQ(object->number, 42);
  EXPECT_EQ(Get(*face, u"GetValue", {CZuzVariant::Long(int32_t(kTestFlagTag))}), CZuzVariant::Bool(false));
  // A tag that belongs to no member yields an empty variant, and the call itself still succeeds.
  EXPECT_EQ(Get(*face, u"GetValue", {CZuzVariant::Long(0x5AC07777)}), CZuzVariant());
  EXPECT_EQ(Get(*face, u"IsDirty"), CZuzVariant::Bool(true));
  EXPECT_EQ(Get(*face, u"GetClassID"), CZuzVariant::Long(int32_t(kTestBaseClassID)));
  EXPECT_EQ(Get(*face, u"GetMemberType", {CZuzVariant::Long(int32_t(kTestNumberTag))}),
            CZuzVariant::Byte(kZuzLongType));
  Call(*face, u"SetFlag7", {CZuzVariant::Bool(true)});
  // Flag 7 is bit 7 of the object's flags, hence the mask 0x80.
  EXPECT_EQ(object->GetFlags() & 0x80, 0x80);

  CZuzVariant member = Get(*face, u"FindMemberByLabel", {CZuzVariant::String(u"Number")});
  ASSERT_EQ(member.GetType(), kZuzVtDispatch);
  EXPECT_EQ(Get(*member.GetObject(), u"GetTag"), CZuzVariant::Long(int32_t(kTestNumberTag)));

  CZuzVariant meta = Get(*face, u"GetMetaClass");
  ASSERT_EQ(meta.GetType(), kZuzVtDispatch);
  EXPECT_EQ(Get(*meta.GetObject(), u"GetName"), CZuzVariant::String(u"TestBase"));
  // A member position far beyond the end gives the null tag, the same answer an order gives past
  // its last tag.
  EXPECT_EQ(Get(*meta.GetObject(), u"GetMemberTagAt", {CZuzVariant::Long(1000)}),
            CZuzVariant::Long(int32_t(kZuzNullTag)));
  EXPECT_EQ(Get(*meta.GetObject(), u"IsKindOf", {CZuzVariant::Long(int32_t(0x80000000))}),
            CZuzVariant::Bool(true));

  // A persistent object carries no dynamic face; a metaclass no persistent one.
  TZuzDispatchPtr<CZuzDispatch> other;
  EXPECT_EQ(face->QueryInterface(kZuzIIDDynaObject, other), kZuzENoInterface);
  EXPECT_EQ(meta.GetObject()->QueryInterface(kZuzIIDPersist, other), kZuzENoInterface);
  EXPECT_EQ(meta.GetObject()->QueryInterface(kZuzIIDMetaClass, other), kZuzOK);
}

TEST_F(AutomationFace, IteratorsEnumerateAndAnswerAtTheirEnd) {
  for (int32_t n : {3, 1, 2}) Add(n);
  TZuzDispatchPtr<CZuzDispatch> db = ZuzAutomationFace(database.Get());
  // Neither a key nor an order is passed, so the iterator covers all three objects added above.
  CZuzVariant iterator = Get(*db, u"NewSelectIterator",
                             {CZuzVariant::Long(int32_t(kTestBaseClassID)), CZuzVariant::Bool(false),
                              CZuzVariant::Object(nullptr), CZuzVariant::Object(nullptr)});
  ASSERT_EQ(iterator.GetType(), kZuzVtDispatch);
  EXPECT_EQ(Get(*iterator.GetObject(), u"GetCount"), CZuzVariant::Long(3));
  auto* enumerator = dynamic_cast<IZuzEnumVariant*>(iterator.GetObject());
  ASSERT_NE(enumerator, nullptr);

  // Starts at 99 so that the 0 expected below proves the count was written even for an empty
  // request.
  uint32_t fetched = 99;
  // Asking for nothing needs no buffer and succeeds.
  EXPECT_EQ(enumerator->EnumNext(0, nullptr, &fetched), kZuzOK);
  EXPECT_EQ(fetched, 0u);
  enumerator->EnumReset();
  CZuzVariant items[5];
  EXPECT_EQ(enumerator->EnumNext(2, items, &fetched), kZuzOK);
  EXPECT_EQ(fetched, 2u);
  // One object of three is left, so a request for five fetches one and answers kZuzFalse. It is
  // written to the front of the buffer, replacing the first object fetched before.
  EXPECT_EQ(enumerator->EnumNext(5, items, &fetched), kZuzFalse);
  EXPECT_EQ(fetched, 1u);
  ASSERT_EQ(items[0].GetType(), kZuzVtDispatch);
  EXPECT_EQ(Get(*items[0].GetObject(), u"GetClassID"), CZuzVariant::Long(int32_t(kTestBaseClassID)));

  // The enumeration is at its end, so without the reset skipping three would fail.
  enumerator->EnumReset();
  EXPECT_EQ(enumerator->EnumSkip(0), kZuzOK);
  EXPECT_EQ(enumerator->EnumSkip(3), kZuzOK);
  EXPECT_EQ(enumerator->EnumSkip(1), kZuzFalse);

  // Item by a position, and a non-key object as index.
  CZuzVariant second = Get(*iterator.GetObject(), u"Item", {CZuzVariant::Long(1)});
  EXPECT_EQ(second.GetType(), kZuzVtDispatch);
  TZuzDispatchPtr<CZuzDispatch> order = Create(u"ZuzATL.CZuzOrder");
  // An order is an object but no key, so it cannot serve as an index into the iterator.
  EXPECT_EQ(Call(*iterator.GetObject(), u"Item", {CZuzVariant::Object(order.Get())}), kZuzEFail);
}

TEST_F(AutomationFace, DynamicNamesAreExactAndTheirIdsAreTags) {
  constexpr uint32_t kNumberTag = 0x5AC06E6F;
  TZuzSwizzler<CZuzDynaObjectATL> object(new CZuzDynaObjectATL());
  TZuzSwizzler<CZuzLongAttribute> number(new CZuzLongAttribute(kNumberTag, 8));
  ASSERT_TRUE(object->AddAttribute(*number, "Number"));
  TZuzDispatchPtr<CZuzDispatch> face = ZuzAutomationFace(object.Get());
  ASSERT_TRUE(dynamic_cast<IZuzDynaObject*>(face.Get()));
  int32_t id = 0;
  const std::u16string_view exact[] = {u"Number"};
  // Asserted because the id found here is used for the calls that follow.
  ASSERT_EQ(face->GetIDsOfNames(exact, &id), kZuzOK);
  EXPECT_EQ(uint32_t(id), kNumberTag);
  CZuzVariant value;
  EXPECT_EQ(face->Invoke(id, kZuzDispatchPropertyGet, {}, &value), kZuzOK);
  EXPECT_EQ(value, CZuzVariant::Long(8));
  // The Short 9 is converted to the attribute's Long.
  const CZuzVariant nine[] = {CZuzVariant::Short(9)};
  EXPECT_EQ(face->Invoke(id, kZuzDispatchPropertyPut, nine, nullptr), kZuzOK);
  // The write arrives in the attribute created above, so the object holds that attribute itself
  // and not a copy.
  EXPECT_EQ(number->value, 9);
  // A class member's label is a name too.
  const std::u16string_view label[] = {u"Class ID"};
  ASSERT_EQ(face->GetIDsOfNames(label, &id), kZuzOK);
  EXPECT_EQ(uint32_t(id), 0x5AC20000u);

  // Another letter case falls back to the method table, which knows no
  // such name; a method name is found there.
  const std::u16string_view lower[] = {u"number"};
  EXPECT_EQ(face->GetIDsOfNames(lower, &id), kZuzDispEUnknownName);
  const std::u16string_view method[] = {u"GetAttributeCount"};
  EXPECT_EQ(face->GetIDsOfNames(method, &id), kZuzOK);
  // Method numbers and tags share one id space: 12 is the method's place in the table, while
  // "Number" gave its tag 0x5AC06E6F. Invoke has to tell the two apart.
  EXPECT_EQ(id, 12);
  EXPECT_EQ(face->Invoke(id, kZuzDispatchMethod, {}, &value), kZuzOK);
  // One, because a single attribute was added; the class member found by its label is not counted.
  EXPECT_EQ(value, CZuzVariant::Long(1));
}

TEST_F(AutomationFace, TheDatabaseFaceReachesTheDatabasesState) {
  TZuzDispatchPtr<CZuzDispatch> face = ZuzAutomationFace(database.Get());
  ASSERT_TRUE(face);
  EXPECT_EQ(Call(*face, u"SetSelfCommitMode", {CZuzVariant::Long(2)}), kZuzOK);
  // Each setting is checked on the engine object or read back through the face, so a setter that
  // merely returned kZuzOK would not pass.
  EXPECT_EQ(database->GetSelfCommitMode(), 2);
  EXPECT_EQ(Get(*face, u"GetSelfCommitMode"), CZuzVariant::Long(2));
  EXPECT_EQ(Call(*face, u"SetCloseAction", {CZuzVariant::Long(0)}), kZuzOK);
  EXPECT_EQ(Get(*face, u"GetCloseAction"), CZuzVariant::Long(0));
  EXPECT_EQ(Call(*face, u"SetSweep", {CZuzVariant::Bool(false)}), kZuzOK);
  EXPECT_FALSE(database->GetSweepFlag());
  // The test file is open and writable; it has no name.
  EXPECT_EQ(Get(*face, u"IsOpen"), CZuzVariant::Bool(true));
  EXPECT_EQ(Get(*face, u"IsReadOnly"), CZuzVariant::Bool(false));
  EXPECT_EQ(Get(*face, u"GetFileName"), CZuzVariant::String(u""));
  // Binding a path names the file (nothing is created).
  EXPECT_EQ(Call(*face, u"SetPathName", {CZuzVariant::String(u"/nowhere/a.scn")}), kZuzOK);
  EXPECT_EQ(Get(*face, u"GetPathName"), CZuzVariant::String(u"/nowhere/a.scn"));
  EXPECT_EQ(Get(*face, u"GetFileName"), CZuzVariant::String(u"a.scn"));
  // The flag is set on the engine object directly, to show that the face asks the database for its
  // state and keeps none of its own.
  database->SetHeaderDirty(true);
  EXPECT_EQ(Get(*face, u"HasPendingWork"), CZuzVariant::Bool(true));
  // The hooks answer true; the class count is the database's.
  TZuzDispatchPtr<CZuzDispatch> object = ZuzAutomationFace(Add(3).Get());
  EXPECT_EQ(
      Get(*face, u"ObjectHook1",
          {CZuzVariant::Object(object.Get()), CZuzVariant::Object(object.Get()), CZuzVariant::Bool(true)}),
      CZuzVariant::Bool(true));
  EXPECT_EQ(
      Get(*face, u"ObjectHook6", {CZuzVariant::Object(object.Get()), CZuzVariant::Object(object.Get())}),
      CZuzVariant::Bool(true));
  // Just the result code is checked here; the count itself is not fetched.
  EXPECT_EQ(Call(*face, u"CountClassObjects", {CZuzVariant::Long(kTestBaseClassID)}), kZuzOK);
  // Index definitions through an index object's order.
  EXPECT_EQ(Call(*face, u"AddIndexByTag",
                 {CZuzVariant::Long(kTestBaseClassID), CZuzVariant::Long(int32_t(kTestFlagTag)),
                  CZuzVariant::Long(0), CZuzVariant(), CZuzVariant::Long(0)}),
            kZuzOK);
  int32_t n = -1;
  // Record fills in n, and the chained GetRecord uses it. This relies on the C++17 rule that the
  // expression before the arrow is evaluated before the call's arguments. The count of 3 includes
  // the index added above.
  EXPECT_EQ(database->Record(kTestBaseClassID, n)->GetRecord(n).indexCount, 3);
  // The same class, tag and zero value as in AddIndexByTag name the index to take away again.
  EXPECT_EQ(Call(*face, u"RemoveIndex",
                 {CZuzVariant::Long(kTestBaseClassID), CZuzVariant::Long(int32_t(kTestFlagTag)),
                  CZuzVariant::Long(0), CZuzVariant::Long(0)}),
            kZuzOK);
}

}  // namespace
