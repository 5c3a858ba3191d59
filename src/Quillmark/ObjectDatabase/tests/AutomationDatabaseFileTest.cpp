// The file operations of the database face, driven through the dispatch
// interface against real files: create, commit, close, open, revert, copy,
// delete, their refusals as results, and the class-table iterator's face.
#include "DatabaseFileFixture.h"

#include "ZuzAutomationObjects.h"
#include "ZuzDispatchCall.h"
#include "ZuzIterator.h"
#include "ZuzKey.h"
#include "ZuzMetaClass.h"
#include "ZuzStream.h"
#include "ZuzTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Drives a database object by method name and checks the answers against the disk, the object
// counts or a second opening of the file. Call hands back the raw result code, for steps where a
// refusal is expected, while Get demands kZuzOK and returns the method's value; FindNumber,
// AddNumber and Count are built on these two. The tests share path and folder from the base
// fixture. A face is bound to a path through OpenOrCreate or SetPathName before it opens, commits
// or copies, and that binding outlives Close.
class AutomationDatabaseFile : public CZuzDatabaseFileTest {
 protected:
  int32_t Call(CZuzDispatch& face, std::u16string_view name, std::vector<CZuzVariant> arguments = {},
               CZuzVariant* result = nullptr) {
    return ZuzCallByName(face, name, std::move(arguments), result);
  }
  // Fits methods that are expected to succeed, including those that report an outcome as a value,
  // such as OpenOrCreate with its Bool. The check does not stop the test, so after a failed call
  // the caller goes on with whatever the variant holds.
  CZuzVariant Get(CZuzDispatch& face, std::u16string_view name, std::vector<CZuzVariant> arguments = {}) {
    CZuzVariant result;
    // The method name goes into the failure message because all Get calls fail on this one line.
    EXPECT_EQ(Call(face, name, std::move(arguments), &result), kZuzOK) << Native(std::u16string(name));
    return result;
  }
  // A failed creation is recorded but the pointer is returned all the same, so it can be empty; a
  // test that must not go on asserts it before use.
  TZuzDispatchPtr<CZuzDispatch> NewDatabaseFace() {
    TZuzDispatchPtr<CZuzDispatch> face;
    EXPECT_EQ(ZuzCreateInstance(u"ZuzATL.CZuzDatabase", kZuzIIDDispatch, face), kZuzOK);
    return face;
  }
  // The key and the temporary face both leave scope here, so the returned variant has to carry the
  // reference that keeps them alive.
  CZuzVariant NumberKey(int32_t number) {
    TZuzSwizzler<CZuzKeyBase> key;
    CZuzKeyBase::MakeKeyForType(key, kZuzLongType, kTestNumberTag, &number);
    return CZuzVariant::Object(ZuzKeyFace(key.Get()).Get());
  }
  // The number of the TestBase object whose number is given, found
  // through the face; 0 when there is none.
  int32_t FindNumber(CZuzDispatch& database, int32_t number) {
    const CZuzVariant found = Get(database, u"Find",
                                  {CZuzVariant::Long(int32_t(kTestBaseClassID)), CZuzVariant::Bool(false),
                                   NumberKey(number), CZuzVariant::Long(0)});
    // Both shapes of "not found" are caught, a result that is no object and an object variant
    // holding null, before the pointer is dereferenced. Since 0 means none, the numbers searched
    // for must not be 0.
    if (found.GetType() != kZuzVtDispatch || !found.GetObject()) return 0;
    // The number is read back from the object found, not echoed from the argument, so a search
    // that hit the wrong object would show.
    return Get(*found.GetObject(), u"GetValue", {CZuzVariant::Long(int32_t(kTestNumberTag))}).GetLong();
  }
  // The addition stays pending until a commit: the first test adds 8, reverts, and no longer finds
  // it.
  void AddNumber(CZuzDispatch& database, int32_t number) {
    TZuzSwizzler<CZuzTestObject> object = CZuzTestBase::Make(kTestBaseClassID, number);
    TZuzDispatchPtr<CZuzDispatch> face = ZuzAutomationFace(object.Get());
    EXPECT_EQ(Call(database, u"AddObject", {CZuzVariant::Object(face.Get())}), kZuzOK);
  }
  int32_t Count(CZuzDispatch& database) {
    return Get(database, u"CountObjects",
               {CZuzVariant::Long(int32_t(kTestBaseClassID)), CZuzVariant::Bool(false)})
        .GetLong();
  }

  const CZuzVariant readWrite = CZuzVariant::Long(int32_t(kZuzAccessReadWrite));
  const CZuzVariant readOnly = CZuzVariant::Long(int32_t(kZuzAccessRead));
};

// One face goes through the whole life cycle. Open and DeleteFile get no path here, so they depend
// on the one bound by OpenOrCreate.
TEST_F(AutomationDatabaseFile, CreateCommitCloseOpenRevertAndDelete) {
  TZuzDispatchPtr<CZuzDispatch> db = NewDatabaseFace();
  ASSERT_TRUE(db);
  // With no path bound yet, the question is answered with false, not with an error code.
  EXPECT_EQ(Get(*db, u"FileExists"), CZuzVariant::Bool(false));
  ASSERT_EQ(Get(*db, u"OpenOrCreate", {CZuzVariant::String(path), readWrite}), CZuzVariant::Bool(true));
  EXPECT_EQ(Get(*db, u"IsOpen"), CZuzVariant::Bool(true));
  EXPECT_EQ(Get(*db, u"FileExists"), CZuzVariant::Bool(true));
  AddNumber(*db, 7);
  EXPECT_EQ(Call(*db, u"Commit", {CZuzVariant::Bool(false)}), kZuzOK);
  EXPECT_EQ(Get(*db, u"HasPendingWork"), CZuzVariant::Bool(false));
  EXPECT_EQ(Call(*db, u"Close"), kZuzOK);
  EXPECT_EQ(Get(*db, u"IsOpen"), CZuzVariant::Bool(false));

  // Opened again, the committed object is there; an added one goes with
  // a revert.
  ASSERT_EQ(Call(*db, u"Open", {readWrite}), kZuzOK);
  // The database was closed in between, so this object must have come back from the file.
  EXPECT_EQ(FindNumber(*db, 7), 7);
  AddNumber(*db, 8);
  EXPECT_EQ(FindNumber(*db, 8), 8);
  EXPECT_EQ(Call(*db, u"Revert"), kZuzOK);
  EXPECT_EQ(FindNumber(*db, 8), 0);
  // Of the objects 7 and 8 just the committed 7 is left, so the revert took one away and did not
  // empty the database.
  EXPECT_EQ(Count(*db), 1);
  EXPECT_EQ(FindNumber(*db, 7), 7);

  // The file of an open database is not deleted; a closed one's is.
  EXPECT_EQ(Call(*db, u"DeleteFile"), kZuzEFail);
  EXPECT_TRUE(std::filesystem::exists(Native(path)));
  EXPECT_EQ(Call(*db, u"Close"), kZuzOK);
  EXPECT_EQ(Call(*db, u"DeleteFile"), kZuzOK);
  EXPECT_EQ(Get(*db, u"FileExists"), CZuzVariant::Bool(false));
  // The file system is asked as well, so that the face's own answer is not the sole evidence.
  EXPECT_FALSE(std::filesystem::exists(Native(path)));

  // Failures are results, not exceptions: opening the missing file, a
  // file in a missing folder, a commit of a closed database.
  EXPECT_EQ(Call(*db, u"Open", {readOnly}), kZuzEFail);
  // The Open before this failed, so the database is still closed and there is nothing to commit
  // to.
  EXPECT_EQ(Call(*db, u"Commit", {CZuzVariant::Bool(true)}), kZuzEFail);
  TZuzDispatchPtr<CZuzDispatch> nowhere = NewDatabaseFace();
  // The folder "none" does not exist. Get still expects kZuzOK: this method reports failure
  // through its value, whereas Create below reports it through its result code.
  EXPECT_EQ(Get(*nowhere, u"OpenOrCreate", {CZuzVariant::String(folder.WidePath("none/x.scn")), readWrite}),
            CZuzVariant::Bool(false));
  EXPECT_EQ(Call(*nowhere, u"Create"), kZuzEFail);
}

TEST_F(AutomationDatabaseFile, ReadOnlyFilesRefuseCommits) {
  TZuzSwizzler<CZuzDatabaseBase> made = NewFile(path);
  ASSERT_TRUE(made);
  AddObjects(*made, 3, 1);
  made->Commit(false, true, nullptr);
  // Lets go of the writing database before the face opens the same path.
  made.Clear();

  TZuzDispatchPtr<CZuzDispatch> db = NewDatabaseFace();
  // Binds the path without opening the file, which leaves the choice of access to Open.
  ASSERT_EQ(Call(*db, u"SetPathName", {CZuzVariant::String(path)}), kZuzOK);
  ASSERT_EQ(Call(*db, u"Open", {readOnly}), kZuzOK);
  EXPECT_EQ(Get(*db, u"IsReadOnly"), CZuzVariant::Bool(true));
  // Nothing was added through this face, so the refusal comes from the access mode and not from
  // any change.
  EXPECT_EQ(Call(*db, u"Commit", {CZuzVariant::Bool(false)}), kZuzEFail);
  EXPECT_EQ(Call(*db, u"Close"), kZuzOK);
}

TEST_F(AutomationDatabaseFile, CopyToAnotherFile) {
  TZuzDispatchPtr<CZuzDispatch> source = NewDatabaseFace();
  ASSERT_EQ(Get(*source, u"OpenOrCreate", {CZuzVariant::String(path), readWrite}), CZuzVariant::Bool(true));
  for (int32_t n : {4, 5, 6}) AddNumber(*source, n);
  // The comparison at the end reads both files anew, so the source's objects must be on disk by
  // then.
  ASSERT_EQ(Call(*source, u"Commit", {CZuzVariant::Bool(false)}), kZuzOK);

  const std::u16string copyPath = folder.WidePath("copy.scn");
  TZuzDispatchPtr<CZuzDispatch> target = NewDatabaseFace();
  ASSERT_EQ(Get(*target, u"OpenOrCreate", {CZuzVariant::String(copyPath), readWrite}),
            CZuzVariant::Bool(true));

  // Refusals: no target, the database itself, an iterator that is none.
  EXPECT_EQ(Call(*source, u"CopyTo",
                 {CZuzVariant::Object(nullptr), CZuzVariant::Object(nullptr), CZuzVariant::Long(-1)}),
            kZuzEPointer);
  EXPECT_EQ(Call(*source, u"CopyTo",
                 {CZuzVariant::Object(source.Get()), CZuzVariant::Object(nullptr), CZuzVariant::Long(-1)}),
            kZuzEInvalidArg);
  // The target's own face stands in for the iterator: an object, but of the wrong kind. A null in
  // that place is accepted, as the whole copy below shows.
  EXPECT_EQ(
      Call(*source, u"CopyTo",
           {CZuzVariant::Object(target.Get()), CZuzVariant::Object(target.Get()), CZuzVariant::Long(-1)}),
      kZuzEInvalidArg);

  // A whole copy commits the target; its objects keep their IDs.
  EXPECT_EQ(Call(*source, u"CopyTo",
                 {CZuzVariant::Object(target.Get()), CZuzVariant::Object(nullptr), CZuzVariant::Long(-1)}),
            kZuzOK);
  // No Commit is called on the target; that its objects are found after reopening shows CopyTo
  // stored them.
  EXPECT_EQ(Call(*target, u"Close"), kZuzOK);
  // A closed target is refused.
  EXPECT_EQ(Call(*source, u"CopyTo",
                 {CZuzVariant::Object(target.Get()), CZuzVariant::Object(nullptr), CZuzVariant::Long(-1)}),
            kZuzEFail);
  EXPECT_EQ(Call(*source, u"Close"), kZuzOK);
  TZuzSwizzler<CZuzDatabaseBase> original = OpenFile(path, kZuzAccessRead);
  TZuzSwizzler<CZuzDatabaseBase> copy = OpenFile(copyPath, kZuzAccessRead);
  ASSERT_TRUE(original && copy);
  EXPECT_EQ(Contents(*copy), Contents(*original));
  // Two empty files would compare equal too, so the count pins the three objects 4, 5 and 6.
  EXPECT_EQ(Contents(*copy).size(), 3u);
}

TEST_F(AutomationDatabaseFile, ClassTableIteratorEnumeratesMetaClasses) {
  TZuzDispatchPtr<CZuzDispatch> db = NewDatabaseFace();
  ASSERT_EQ(Get(*db, u"OpenOrCreate", {CZuzVariant::String(path), readWrite}), CZuzVariant::Bool(true));
  AddNumber(*db, 1);

  // Keyed on one class: that class only, as its metaclass face.
  const int32_t wanted = int32_t(kTestBaseClassID);
  TZuzSwizzler<CZuzKeyBase> key;
  // The null tag stands where a member's tag would, since the value to match is the class ID
  // itself.
  CZuzKeyBase::MakeKeyForType(key, kZuzLongType, kZuzNullTag, &wanted);
  CZuzVariant keyed = Get(*db, u"NewClassTableIterator",
                          {CZuzVariant::Object(ZuzKeyFace(key.Get()).Get()), CZuzVariant::Bool(true)});
  ASSERT_EQ(keyed.GetType(), kZuzVtDispatch);
  // A borrowed reference: keyed must stay alive as long as it is used.
  CZuzDispatch& one = *keyed.GetObject();
  EXPECT_EQ(Get(one, u"GetCount"), CZuzVariant::Long(1));
  CZuzVariant meta = Get(one, u"Next");
  ASSERT_EQ(meta.GetType(), kZuzVtDispatch);
  EXPECT_EQ(Get(*meta.GetObject(), u"GetName"), CZuzVariant::String(u"TestBase"));
  EXPECT_EQ(Get(one, u"IsOnEntry"), CZuzVariant::Bool(true));
  // The single entry was used up by the first Next, so this one yields a null object and leaves
  // the iterator off any entry.
  EXPECT_EQ(Get(one, u"Next").GetObject(), nullptr);
  EXPECT_EQ(Get(one, u"IsOnEntry"), CZuzVariant::Bool(false));

  // Unkeyed, forwards: every class in ascending class-ID order, then the
  // enumerator answers S_FALSE with what it fetched.
  CZuzVariant all =
      Get(*db, u"NewClassTableIterator", {CZuzVariant::Object(nullptr), CZuzVariant::Bool(true)});
  ASSERT_EQ(all.GetType(), kZuzVtDispatch);
  const int32_t count = Get(*all.GetObject(), u"GetCount").GetLong();
  ASSERT_GT(count, 1);
  auto* enumerator = dynamic_cast<IZuzEnumVariant*>(all.GetObject());
  ASSERT_NE(enumerator, nullptr);
  // Two slots more than there are entries, so that the request overshoots: with 5 classes it asks
  // for 7, fetches 5 and answers kZuzFalse.
  std::vector<CZuzVariant> items(size_t(count) + 2);
  uint32_t fetched = 0;
  EXPECT_EQ(enumerator->EnumNext(uint32_t(items.size()), items.data(), &fetched), kZuzFalse);
  EXPECT_EQ(fetched, uint32_t(count));
  uint32_t previous = 0;
  for (int32_t i = 0; i < count; ++i) {
    ASSERT_EQ(items[size_t(i)].GetType(), kZuzVtDispatch);
    auto* item = dynamic_cast<CZuzMetaClassBase*>(items[size_t(i)].GetObject()->GetEngineObject());
    ASSERT_NE(item, nullptr);
    // The first entry has no predecessor to compare with. The comparison is strict, so a class
    // listed twice would fail as well.
    EXPECT_TRUE(i == 0 || item->GetID() > previous);
    previous = item->GetID();
  }
  EXPECT_EQ(enumerator->EnumNext(1, items.data(), &fetched), kZuzFalse);
  EXPECT_EQ(fetched, 0u);
  enumerator->EnumReset();
  // Skipping exactly to the end still succeeds; one step beyond it does not.
  EXPECT_EQ(enumerator->EnumSkip(uint32_t(count)), kZuzOK);
  EXPECT_EQ(enumerator->EnumSkip(1), kZuzFalse);
  // Item by position and a clone standing where the iterator stands.
  CZuzVariant second = Get(*all.GetObject(), u"Item", {CZuzVariant::Long(1)});
  ASSERT_EQ(second.GetType(), kZuzVtDispatch);
  // Positions count from 0. The engine objects are compared because two faces may stand for the
  // same metaclass.
  EXPECT_EQ(second.GetObject()->GetEngineObject(), items[1].GetObject()->GetEngineObject());
  CZuzVariant clone = Get(*all.GetObject(), u"Clone");
  ASSERT_EQ(clone.GetType(), kZuzVtDispatch);
  // Item(1) moved the iterator to position 1, so the clone's Next yields position 2, although the
  // enumeration had run to its end before.
  EXPECT_EQ(Get(*clone.GetObject(), u"Next").GetObject()->GetEngineObject(),
            items[2].GetObject()->GetEngineObject());
  TZuzDispatchPtr<CZuzDispatch> asIterator;
  EXPECT_EQ(all.GetObject()->QueryInterface(kZuzIIDIterator, asIterator), kZuzOK);
  // The iterators, the clone and the metaclass faces are still held here, and Close has to succeed
  // regardless.
  EXPECT_EQ(Call(*db, u"Close"), kZuzOK);
}

}  // namespace
