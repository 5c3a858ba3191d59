// File locations and the database object: URL forms, matching, locations
// that name other files, the prompt that lets the user give up, the ring of
// databases and closing them all.
#include "ZuzEngine.h"
#include "ZuzEnvironment.h"
#include "ZuzFileStream.h"
#include "ZuzLocation.h"
#include "ZuzMemory.h"
#include "ZuzTestFiles.h"
#include "ZuzTestStreamDatabase.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The fixture registers the engine classes before each test body. The DatabaseObject tests further
// down use plain TEST and so make the same call themselves, which means that registering has to
// bear being repeated within one process.
class Locations : public ::testing::Test {
 protected:
  void SetUp() override { ZuzRegisterEngineClasses(); }
};

TEST_F(Locations, PathsAndPathnamesRoundTrip) {
  struct Case {
    const char16_t* path;
    const char16_t* pathname;
    const char16_t* pathBack;
    const char16_t* fileName;
  };
  const Case cases[] = {
      {u"/home/a/b.scn", u"file:///home/a/b.scn", u"/home/a/b.scn", u"b.scn"},
      {u"C:\\a\\b.scn", u"file://C:/a/b.scn", u"C:/a/b.scn", u"b.scn"},
      {u"b.scn", u"file://b.scn", u"b.scn", u"b.scn"},
  };
  for (const Case& c : cases) {
    TZuzSwizzler<CZuzFileLocation> location(new CZuzFileLocation());
    location->SetPath(c.path);
    EXPECT_EQ(location->GetPathname(), c.pathname);
    EXPECT_EQ(location->GetFileName(), c.fileName);
    TZuzSwizzler<CZuzFileLocation> back(new CZuzFileLocation());
    back->SetPathname(c.pathname);
    EXPECT_EQ(back->GetPath(), c.pathBack);
    EXPECT_TRUE(back->IsConsistent());
  }
  // The stored record: 26 bytes.
  TZuzSwizzler<CZuzFileLocation> location(new CZuzFileLocation());
  EXPECT_EQ(location->GetRecordSize(CZuzEnvironment::Get().GetFormat(nullptr, true, 0x600, 0)), 26u);
}

TEST_F(Locations, MatchingByPathAndTargetID) {
  struct Case {
    uint32_t mine, theirs;
    bool matchIDs;
    bool matches;
  };
  // A target ID of 0 in the asking location accepts 7 even while IDs are compared. Two set IDs
  // must agree, so 5 against 7 fails, unless matchIDs is false and the path alone decides.
  const Case cases[] = {{0, 7, true, true}, {5, 7, true, false}, {5, 7, false, true}, {7, 7, true, true}};
  for (const Case& c : cases) {
    TZuzSwizzler<CZuzFileLocation> a(new CZuzFileLocation());
    TZuzSwizzler<CZuzFileLocation> b(new CZuzFileLocation());
    a->SetPath(u"/p/x.scn");
    b->SetPath(u"/p/x.scn");
    a->SetTargetID(c.mine);
    b->SetTargetID(c.theirs);
    a->SetMatchID(c.matchIDs);
    EXPECT_EQ(a->Matches(*b), c.matches) << c.mine << " " << c.theirs;
  }
  TZuzSwizzler<CZuzFileLocation> a(new CZuzFileLocation());
  TZuzSwizzler<CZuzFileLocation> b(new CZuzFileLocation());
  a->SetPath(u"/p/x.scn");
  b->SetPath(u"/p/y.scn");
  EXPECT_FALSE(a->Matches(*b));
}

// A location that asks the user and counts the questions.
class CAskingLocation : public CZuzFileLocation {
 public:
  // Answers are taken from the back, so a list of several has to be filled in reverse order. With
  // none left the result is nullopt, which stands for giving up; that last question is still
  // recorded in messages.
  std::optional<std::u16string> Prompt(const std::u16string& message) override {
    messages.push_back(message);
    if (answers.empty()) return std::nullopt;
    std::u16string answer = answers.back();
    answers.pop_back();
    return answer;
  }
  std::vector<std::u16string> messages;
  std::vector<std::u16string> answers;
};

TEST_F(Locations, AStoredLocationOfAnotherFileResolvesToNoneAndCreatesNothing) {
  CZuzTempFolder folder;
  auto* stream = new CZuzFileStream();
  const std::u16string own = folder.WidePath("own.scn");
  stream->SetPath(own.c_str());
  CZuzStreamDatabase database(stream);
  database.SetDatabaseID(42);

  TZuzSwizzler<CZuzFileLocation> other(new CZuzFileLocation());
  other->SetPath(folder.WidePath("other.scn").c_str());
  database.AddObject(*other, false, nullptr);
  EXPECT_EQ(other->Resolve(), nullptr);
  EXPECT_EQ(other->OpenChecked(), nullptr);
  EXPECT_FALSE(other->FileExists());
  // Mode "rb" never creates a file, so a null result shows that neither Resolve nor OpenChecked
  // left an empty other.scn behind.
  EXPECT_EQ(std::fopen(folder.Path("other.scn").c_str(), "rb"), nullptr);

  // A location of the database's own file leads to it.
  TZuzSwizzler<CZuzFileLocation> self(new CZuzFileLocation());
  self->SetPath(own.c_str());
  database.AddObject(*self, false, nullptr);
  EXPECT_EQ(self->OpenChecked(), &database);
  // No target ID was set on this location, so opening it must have filled in the 42 of the
  // database.
  EXPECT_EQ(self->GetTargetID(), 42u);

  // A wrong ID with prompting: the user is asked once and may give up.
  TZuzSwizzler<CAskingLocation> asking(new CAskingLocation());
  asking->SetPath(own.c_str());
  asking->SetPromptOnMismatch(true);
  database.AddObject(*asking, false, nullptr);
  asking->SetTargetID(41);
  // The user names the same file again, then gives up.
  asking->answers = {own};
  // One answer leads to two questions: the named file is again the one with ID 42 instead of 41,
  // and the second question finds no answer left, which ends the attempt with null.
  EXPECT_EQ(asking->OpenChecked(), nullptr);
  ASSERT_EQ(asking->messages.size(), 2u);
  EXPECT_EQ(asking->messages[0], u"own.scn has an incorrect database ID. Please choose another.");
  EXPECT_EQ(asking->GetBoundDatabase(), nullptr);
  // Without prompting the location just stays unresolved.
  asking->SetPath(own.c_str());
  asking->SetPromptOnMismatch(false);
  asking->SetTargetID(41);
  asking->messages.clear();
  EXPECT_EQ(asking->OpenChecked(), nullptr);
  EXPECT_TRUE(asking->messages.empty());
  EXPECT_EQ(database.GetDatabaseForClass(0), nullptr);
}

TEST(DatabaseObject, ANewDatabaseAndTheRing) {
  ZuzRegisterEngineClasses();
  CZuzStreamDatabase unbound(nullptr);
  CZuzStreamDatabase first;
  CZuzStreamDatabase second;
  EXPECT_EQ(second.GetClassCount(), 0);
  EXPECT_EQ(second.GetNextObjectID(), 1);
  EXPECT_EQ(second.GetVersion(), 0x600u);
  EXPECT_EQ(unbound.GetLength(), 256u);
  EXPECT_EQ(second.GetClassID(), 0x64617461u);
  // Numbers count from 1 at the most recently made database, so 1 is second, and 0 names none.
  EXPECT_EQ(CZuzDatabaseBase::GetDatabaseByNumber(1), &second);
  EXPECT_EQ(CZuzDatabaseBase::GetDatabaseByNumber(0), nullptr);
  EXPECT_EQ(CZuzDatabaseBase::GetFirstDatabase(), &second);
  // Walking from the head reaches the first one and ends.
  int32_t count = 0;
  // The loop ends only if the oldest database answers null instead of leading back to the head.
  // The count is a lower bound, so further databases in the ring do no harm.
  for (CZuzDatabaseBase* d = CZuzDatabaseBase::GetFirstDatabase(); d; d = d->GetNextDatabase()) ++count;
  EXPECT_GE(count, 2);
  first.SetDatabaseID(0x5151);
  EXPECT_EQ(CZuzDatabaseBase::FindDatabaseByID(0x5151), &first);
  EXPECT_EQ(second.GetRootKind(nullptr), 0);
}

TEST(DatabaseObject, ClosingAllDatabasesEndsAlsoWhenOneStaysAlive) {
  ZuzRegisterEngineClasses();
  // A local class cannot use an automatic variable of its function, so the counter is static; it
  // is set to 0 again below because a static keeps its value if the test is repeated in one
  // process.
  static int destroyed = 0;
  struct SCounted : CZuzStreamDatabase {
    ~SCounted() override { ++destroyed; }
  };
  destroyed = 0;
  auto* a = new SCounted();
  auto* b = new SCounted();
  auto* kept = new SCounted();
  for (int i = 0; i < 3; ++i) {
    CZuzRefCntBase::AddReference(a);
    CZuzRefCntBase::AddReference(b);
  }
  CZuzRefCntBase::AddReference(kept);
  CZuzRefCntBase::AddReference(kept);
  kept->SetCloseAction(1);
  // The call destroys a and b although each holds three references. The one with close action 1
  // survives with its two, and closing must still come to an end while it stays.
  CZuzDatabaseBase::CloseAllDatabases();
  EXPECT_EQ(destroyed, 2);
  // Naming the base class calls its own GetCount, without virtual dispatch.
  EXPECT_EQ(kept->CZuzRefCntBase::GetCount(), 2);
  kept->SetCloseAction(2);
  CZuzRefCntBase::RemoveReference(kept);
  CZuzRefCntBase::RemoveReference(kept);
  EXPECT_EQ(destroyed, 3);
}

TEST(DatabaseObject, UnderMemoryPressureADatabaseCommitsItselfOnlyInSelfCommitModes) {
  ZuzRegisterEngineClasses();
  CZuzStreamDatabase database;
  database.CountDirty(1);
  // The purge goal is not tied to this database object, so the test sets it back to 0 at the end.
  ZuzSetPurgeGoal(0, 2);
  int32_t need = 100;
  database.Purge(&need);
  EXPECT_EQ(database.commits, 0);
  {
    // The guard holds mode 2 for this block only. The same Purge call that did nothing in mode 0
    // now commits once, and the mode is 0 again after the block.
    CZuzSelfCommitGuard guard(&database, 2);
    database.Purge(&need);
    EXPECT_EQ(database.commits, 1);
  }
  EXPECT_EQ(database.GetSelfCommitMode(), 0);
  ZuzSetPurgeGoal(0, 0);
  database.CountDirty(-1);
}

}  // namespace
