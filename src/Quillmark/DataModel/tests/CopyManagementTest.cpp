// Copy protection and copy management of a project: the CSS folder with
// the request file and key-file paths that follow it, the CMI rules and
// the values the property rows show, the title sets' keys and CMIs kept in
// step when title sets come, go, move and are pasted, the build's
// look-ups, the masked key row with the script text that carries the key,
// and everything read back after a reopen.
#include "dmExportPaths.h"
#include "dmHeardChange.h"
#include "dmRowRecorder.h"
#include "dmScriptText.h"
#include "dmStandInRowKinds.h"
#include "dmTestProject.h"

#include "OAction.h"
#include "OEncryptionInfo.h"
#include "OScene.h"
#include "OScenario.h"
#include "OTrashCan.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "dmBuildHelpers.h"
#include "dmListReads.h"

#include "PropertyEntry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Runs the copy-protection and copy-management data of a project through its setters, its property
// rows, its script text and its title sets, and compares what comes out with fixed expectations. A
// test starts on a freshly built project file, takes the encryption information and the scenario
// from the open database, makes a change, then checks the answer, the property ids sent and the
// stored values. Title sets created by the tests are kept in a shared list of references, which
// has to be emptied before the file is closed. After a reopen, objects must be fetched again,
// because pointers taken earlier belong to the closed database.
class CopyManagement : public dmProjectTest {
 protected:
  void SetUp() override {
    dmProjectTest::SetUp();
    database = NewFile();
    dmBuildProject(*database, 0, 0, 0);
  }
  // The held title sets are let go first, then the file is closed, which must answer 0. The null
  // check covers a test that ended with no file open, such as a reopen that failed.
  void TearDown() override {
    held.clear();
    if (database) {
      EXPECT_EQ(CloseFile(database), 0);
    }
    dmProjectTest::TearDown();
  }
  OEncryptionInfo* Info() { return OEncryptionInfo::GetEncryptionInfo(database.Get()); }
  OScenario* Scenario() { return OScenario::GetScenario(database.Get(), false); }
  // Title sets added as the scenario adds them, each with its pair.
  void AddSets(int32_t count) {
    // A failed ASSERT returns from this helper alone, so the calling test goes on; tests that
    // depend on the number of pairs check the counts themselves.
    for (int32_t i = 0; i < count; ++i) {
      OVTS* set = OVTS::Create();
      held.emplace_back(set);
      ASSERT_TRUE(Scenario()->AddVTS(set));
    }
  }
  void PurgeTrash() {
    OTrashCan* trash = OTrashCan::GetTrashCan(database.Get());
    ASSERT_NE(trash, nullptr);
    // PurgeSome may need several calls. The loop ends when the trash is empty or when a call
    // reports false, so a trash can that cannot be emptied does not hang the test.
    while (trash->GetCount() > 0 && trash->PurgeSome()) {}
  }
  void Reopen() {
    // The commit comes before the close so that the changes are in the file, and the held
    // references go before it because they refer to objects of the database being closed.
    ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
    held.clear();
    ASSERT_EQ(CloseFile(database), 0);
    database = OpenFile();
  }
  std::string FileBytes() {
    // Reads the project file from disk, not the open database, so a change shows up here after a
    // commit. Binary mode keeps the bytes as they are for the search.
    std::ifstream in(folder.Path("project.scn"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Row kinds are four characters long, so the shorter ones are padded with a space, as in "dir "
  // here and "obj " in the row lists below.
  dmStandInRowKinds fileRows{PropertyKind("path"), PropertyKind("save"), PropertyKind("dir ")};
  TZuzSwizzler<CZuzDatabaseBase> database;
  std::vector<TZuzSwizzler<ooObj>> held;
};

// The key's text as UTF-16LE bytes, as the project file stores it.
std::string StoredBytes(const std::u16string& text) {
  std::string bytes;
  for (const char16_t unit : text) {
    // The low byte goes first: 'k' is 0x6B and becomes 6B 00.
    bytes.push_back(char(unit & 0xFF));
    bytes.push_back(char(unit >> 8));
  }
  return bytes;
}

// The CMI's four stored values.
struct CmiValues {
  // Braced values follow this order, so {1, 1, 3, 2} means CPM 1, CP_SEC 1, CGMS 3 and APS 2.
  int32_t cpm, cpSec, cgms, aps;
  bool operator==(const CmiValues&) const = default;
};

CmiValues ValuesOf(OCmi* cmi) { return {cmi->GetCPM(), cmi->GetCP_SEC(), cmi->GetCGMS(), cmi->GetAPS()}; }

// The settings dialog's order.
void SetInDialogOrder(OCmi* cmi, const CmiValues& values) {
  // The order matters. CPM comes first because setting it to 0 clears the other three, and APS
  // comes last because a change of CGMS from 0 to 2 turns it off: for {1, 1, 2, 1}, an APS set
  // before CGMS would end as 0.
  cmi->SetCPM(values.cpm);
  cmi->SetCP_SEC(values.cpSec);
  cmi->SetCGMS(values.cgms);
  cmi->SetAPS(values.aps);
}

bool SetRow(CPropertyObject* object, uint32_t id, int32_t value) {
  return object->SetPropertyValue(nullptr, id, &value);
}

int32_t RowNumber(CPropertyObject* object, uint32_t id) {
  // No row is expected to show -2, so a read that leaves the value untouched fails the comparison.
  // -1 would not do, since the CGMS row shows it for a stored value without a choice.
  int32_t value = -2;
  EXPECT_TRUE(object->GetPropertyValue(nullptr, id, &value));
  return value;
}

// The entry tells the object what the text is wanted for. Without one the row reads as it is
// displayed, which for a key means masked.
MString RowText(CPropertyObject* object, uint32_t id, CPropertyEntry* entry = nullptr) {
  MString text;
  EXPECT_TRUE(object->GetPropertyValue(entry, id, &text));
  return text;
}

// Each set of the folder, in turn, on one encryption information: the
// separator added, the request file and key files that follow, and the
// same folder set again changing nothing.
TEST_F(CopyManagement, TheRequestFileAndKeyFilesFollowTheFolder) {
  // This is 253 characters, the longest folder that still takes a separator within 254. One more
  // character and the set is refused.
  const std::u16string longest = u"/" + std::u16string(252, u'k');
  constexpr int32_t kFile = int32_t(kOEncryptionInfoCSSRequestFileId);
  constexpr int32_t kFolder = int32_t(kOEncryptionInfoCSSDirectoryId);
  // The rows depend on their order, since one starts from the folder the row before it left. The
  // refused last row therefore expects the same paths as the fourth.
  const struct {
    const char* what;
    std::u16string given;
    bool answer;
    // The ids in the order they are sent: the request file is announced before the folder. A set
    // that changes nothing, or is refused, sends none.
    std::vector<int32_t> sent;
    // The request file is cut to 254 characters: the longest folder has 254 with its separator, so
    // nothing of the file name is left. The key-file paths are not cut and reach 253 + 13 = 266.
    // With an empty folder the four paths are empty too.
    std::u16string folder, requestFile, discKey, titleKey, ac;
  } cases[] = {
      {"a separator added",
       u"/keys",
       true,
       {kFile, kFolder},
       u"/keys/",
       u"/keys/css_request.txt",
       u"/keys//SMA3_ED.BIN",
       u"/keys//SMA3_ET.BIN",
       u"/keys//SMA3_AC.BIN"},
      {"the same folder",
       u"/keys/",
       false,
       {},
       u"/keys/",
       u"/keys/css_request.txt",
       u"/keys//SMA3_ED.BIN",
       u"/keys//SMA3_ET.BIN",
       u"/keys//SMA3_AC.BIN"},
      {"no folder", u"", true, {kFile, kFolder}, u"", u"", u"", u"", u""},
      {"253 characters and the separator",
       longest,
       true,
       {kFile, kFolder},
       longest + u"/",
       (longest + u"/css_request.txt").substr(0, 254),
       longest + u"//SMA3_ED.BIN",
       longest + u"//SMA3_ET.BIN",
       longest + u"//SMA3_AC.BIN"},
      {"254 characters leave no room for the separator",
       longest + u"k",
       false,
       {},
       longest + u"/",
       (longest + u"/css_request.txt").substr(0, 254),
       longest + u"//SMA3_ED.BIN",
       longest + u"//SMA3_ET.BIN",
       longest + u"//SMA3_AC.BIN"},
  };
  OEncryptionInfo* info = Info();
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    const dmHeardChange heard = dmHearChange(info, [&] { return info->SetCSSDirectory(row.given); });
    EXPECT_EQ(heard.answer, row.answer);
    EXPECT_EQ(heard.sent, row.sent);
    EXPECT_EQ(info->GetCSSDirectory().ToUtf8(), MString(row.folder).ToUtf8());
    EXPECT_EQ(info->GetCSSRequestFile().ToUtf8(), MString(row.requestFile).ToUtf8());
    EXPECT_EQ(info->GetEncryptedDiscKeyFilePath().ToUtf8(), MString(row.discKey).ToUtf8());
    EXPECT_EQ(info->GetEncryptedTitleKeyFilePath().ToUtf8(), MString(row.titleKey).ToUtf8());
    EXPECT_EQ(info->GetACFilePath().ToUtf8(), MString(row.ac).ToUtf8());
  }
  // The folder goes with an export that takes files along; none without.
  dmExportPathRecorder paths;
  // The refused last row left the 254-character folder in place, so that is the one path collected
  // here.
  info->CollectFiles(&paths);
  EXPECT_EQ(paths.added,
            (std::vector<dmExportPathRecorder::Added>{{MString(longest + u"/").ToUtf8(), info, 8}}));
  info->SetCSSDirectory(u"");
  // The recorder keeps what it was given earlier, so it is emptied before the second collection.
  paths.added.clear();
  info->CollectFiles(&paths);
  EXPECT_TRUE(paths.added.empty());
}

// Each case starts from a CMI set in the settings dialog's order, which
// ends with the values it gave; one change follows.
TEST_F(CopyManagement, TheCMIRulesAndTheCGMSPropertyValues) {
  const struct {
    const char* what;
    CmiValues start;
    std::function<bool(OCmi*)> change;
    bool answer;
    // Only the property that was set is announced. CPM 0 also clears CP_SEC, CGMS and APS, yet the
    // CPM id alone is sent.
    std::vector<int32_t> sent;
    CmiValues end;
    // The CGMS row shows the position of a choice, not the stored number: stored 0, 2 and 3 show
    // as 0, 1 and 2, and stored 1 shows as -1. Writing the row goes the other way, so 3 and -1
    // name no choice and are refused.
    int32_t shownCGMS;
  } cases[] = {
      {"CPM 0 clears the other three",
       {1, 1, 3, 2},
       [](OCmi* c) { return c->SetCPM(0); },
       true,
       {int32_t(kOCmiCPMId)},
       {0, 0, 0, 0},
       0},
      {"CPM 0 when it is 0", {0, 0, 0, 0}, [](OCmi* c) { return c->SetCPM(0); }, false, {}, {0, 0, 0, 0}, 0},
      {"CGMS 0 to 2 turns APS off",
       {1, 1, 0, 3},
       [](OCmi* c) { return c->SetCGMS(2); },
       true,
       {int32_t(kOCmiCGMSId)},
       {1, 1, 2, 0},
       1},
      {"property value 1 stores 2",
       {1, 0, 0, 0},
       [](OCmi* c) { return SetRow(c, kOCmiCGMSId, 1); },
       true,
       {int32_t(kOCmiCGMSId)},
       {1, 0, 2, 0},
       1},
      {"property value 3 is refused",
       {1, 0, 3, 1},
       [](OCmi* c) { return SetRow(c, kOCmiCGMSId, 3); },
       false,
       {},
       {1, 0, 3, 1},
       2},
      {"property value -1 is refused",
       {1, 0, 3, 1},
       [](OCmi* c) { return SetRow(c, kOCmiCGMSId, -1); },
       false,
       {},
       {1, 0, 3, 1},
       2},
      {"APS through its row",
       {1, 1, 2, 0},
       [](OCmi* c) { return SetRow(c, kOCmiAPSId, 3); },
       true,
       {int32_t(kOCmiAPSId)},
       {1, 1, 2, 3},
       1},
      {"a stored CGMS no choice names",
       {1, 0, 0, 0},
       [](OCmi* c) { return c->SetCGMS(1); },
       true,
       {int32_t(kOCmiCGMSId)},
       {1, 0, 1, 0},
       -1},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    TZuzSwizzler<OCmi> cmi(OCmi::Create());
    SetInDialogOrder(cmi.Get(), row.start);
    // Stops the test if the start values did not all hold, since the change after it would then be
    // judged from a wrong state.
    ASSERT_EQ(ValuesOf(cmi.Get()), row.start);
    // Listening begins after the start values are in, so their own notifications are not counted.
    const dmHeardChange heard = dmHearChange(cmi.Get(), [&] { return row.change(cmi.Get()); });
    EXPECT_EQ(heard.answer, row.answer);
    EXPECT_EQ(heard.sent, row.sent);
    EXPECT_EQ(ValuesOf(cmi.Get()), row.end);
    EXPECT_EQ(RowNumber(cmi.Get(), kOCmiCGMSId), row.shownCGMS);
    // Unlike CGMS, the CPM and APS rows show the stored number itself.
    EXPECT_EQ(RowNumber(cmi.Get(), kOCmiCPMId), row.end.cpm);
    EXPECT_EQ(RowNumber(cmi.Get(), kOCmiAPSId), row.end.aps);
  }
}

// A CMI whose hooks note when they run and rewrite what comes in, as a
// subclass may.
class HookedCmi : public OCmi {
 public:
  int32_t ValidateCPM(int32_t value) override {
    calls.push_back("validate CPM " + std::to_string(value));
    return value;
  }
  void OnCPMChanged() override {
    calls.push_back("CPM changed");
    OCmi::OnCPMChanged();
  }
  int32_t ValidateCGMS(int32_t value) override {
    calls.push_back("validate CGMS " + std::to_string(value));
    // Turning 1 into 2 lets the test tell the value passed in from the value stored.
    return value == 1 ? 2 : value;
  }
  void OnCGMSChanged() override {
    // APS is noted before the base hook runs, which shows that it still has its old value when the
    // hook is entered.
    calls.push_back("CGMS changed, APS " + std::to_string(GetAPS()));
    OCmi::OnCGMSChanged();
  }
  std::vector<std::string> calls;
};

// The setters go through the overridable hooks: the validated value is
// the one compared and stored, and the change hook runs after storing.
TEST_F(CopyManagement, TheSettersRunTheOverriddenHooks) {
  TZuzSwizzler<HookedCmi> cmi(new HookedCmi());
  cmi->InitNew();
  EXPECT_TRUE(cmi->SetCPM(1));
  EXPECT_TRUE(cmi->SetAPS(2));
  // The 1 is validated to 2, differs from the stored 0 and is stored, and the APS of 2 set just
  // before ends as 0. The next call validates 2, finds it already stored and answers false without
  // running the change hook, so the list of calls ends with a validation. SetAPS leaves no note
  // because its hooks are not overridden here.
  EXPECT_TRUE(cmi->SetCGMS(1));
  EXPECT_FALSE(cmi->SetCGMS(2));
  EXPECT_EQ(ValuesOf(cmi.Get()), (CmiValues{1, 0, 2, 0}));
  EXPECT_EQ(cmi->calls, (std::vector<std::string>{"validate CPM 1", "CPM changed", "validate CGMS 1",
                                                  "CGMS changed, APS 2", "validate CGMS 2"}));
}

// The rows of the three classes in their order, the hidden and read-only
// ones, and the texts of the CMI's choices.
TEST_F(CopyManagement, TheRowsAndTheChoices) {
  OEncryptionInfo* info = Info();
  // Drops the rows that come from the base class, leaving those the class adds after them.
  const auto own = [](const dmRowRecorder& rows, size_t base) {
    return std::vector<dmRowRecorder::Row>(rows.rows.begin() + std::ptrdiff_t(base), rows.rows.end());
  };
  dmRowRecorder baseRows;
  // The qualified call bypasses the override and adds the base rows alone, and their number is
  // where the class's own rows start.
  info->ooObj::AddPropertyEntry(&baseRows);
  const size_t base = baseRows.rows.size();

  dmRowRecorder shown;
  info->AddPropertyEntry(&shown);
  using Row = dmRowRecorder::Row;
  // Rows for a key, a CMI or a list name that object itself, while the folder and the request file
  // belong to the encryption information.
  EXPECT_EQ(own(shown, base),
            (std::vector<Row>{
                {info, kOEncryptionInfoCSSDirectoryId, PropertyKind("dir ")},
                {info, kOEncryptionInfoCSSRequestFileId, PropertyKind("path")},
                {info->GetDiscKey(), kOEncryptionInfoDiscKeyId, PropertyKind("obj ")},
                {info->GetVideoManagerKey(), kOEncryptionInfoVideoManagerKeyId, PropertyKind("obj ")},
                {info->GetJacketInfoKey(), kOEncryptionInfoJacketInfoKeyId, PropertyKind("obj ")},
                {info->GetTitleKeyList(), kOEncryptionInfoTitleKeyId, PropertyKind("list")},
                {info->GetVideoManagerCMI(), kOEncryptionInfoVideoManagerCMIId, PropertyKind("obj ")},
                {info->GetTitleCMIList(), kOEncryptionInfoTitleCMIId, PropertyKind("list")},
            }));
  // An export and a copy get seven rows instead of eight. The disc key moves from index 2 to index
  // 1 because the request file row is left out.
  for (const bool exporting : {true, false}) {
    dmRowRecorder moving;
    moving.SetExporting(exporting);
    moving.SetCopying(!exporting);
    info->AddPropertyEntry(&moving);
    EXPECT_EQ(own(moving, base).size(), 7u);
    EXPECT_EQ(own(moving, base)[1].id, kOEncryptionInfoDiscKeyId);
  }
  for (const auto& row : own(shown, base)) {
    // Hidden rows are still added to the list, and it is CanShow that keeps them from view. The
    // jacket key is hidden this way and yet travels in the script.
    const bool hidden =
        row.id == kOEncryptionInfoJacketInfoKeyId || row.id == kOEncryptionInfoCSSRequestFileId;
    EXPECT_EQ(info->CanShow(nullptr, row.id), !hidden) << std::hex << row.id;
  }
  EXPECT_FALSE(info->CanModify(nullptr, kOEncryptionInfoCSSDirectoryId));
  EXPECT_FALSE(info->CanModify(nullptr, kOEncryptionInfoCSSRequestFileId));

  OEncryptKey* key = info->GetDiscKey();
  dmRowRecorder keyRows;
  key->AddPropertyEntry(&keyRows);
  // Base rows come first, so the key's single row of its own is the last one.
  EXPECT_EQ(keyRows.rows.back(), (Row{key, kOEncryptKeyTextId, PropertyKind("text")}));
  EXPECT_FALSE(key->CanModify(nullptr, kOEncryptKeyTextId));
  EXPECT_TRUE(key->CanShow(nullptr, kOEncryptKeyTextId));

  OCmi* cmi = info->GetVideoManagerCMI();
  dmRowRecorder cmiRows;
  cmi->AddPropertyEntry(&cmiRows);
  const std::vector<Row> fields = {{cmi, kOCmiCPMId, PropertyKind("enum")},
                                   {cmi, kOCmiCP_SECId, PropertyKind("enum")},
                                   {cmi, kOCmiCGMSId, PropertyKind("enum")},
                                   {cmi, kOCmiAPSId, PropertyKind("enum")}};
  EXPECT_EQ(std::vector<Row>(cmiRows.rows.end() - 4, cmiRows.rows.end()), fields);
  const struct {
    uint32_t id;
    std::vector<int32_t> values;
    std::vector<std::string> texts;
  } choices[] = {
      {kOCmiCPMId, {0, 1}, {"Not copyrighted", "copyrighted"}},
      {kOCmiCP_SECId, {0, 1}, {"NO Protection System", "Protection System"}},
      {kOCmiCGMSId, {0, 1, 2}, {"permitted", "One generation", "No Copying"}},
      {kOCmiAPSId, {0, 1, 2, 3}, {"Off", "Type 1", "Type 2", "Type 3"}},
      {kOEncryptKeyTextId, {}, {}},
  };
  for (const auto& row : choices) {
    dmRowRecorder entry;
    // The tag says which row's choices are wanted. The last case passes the id of a key's row,
    // which a CMI does not know, and gets no choices.
    entry.SetTag(row.id);
    cmi->AddEnum(&entry);
    EXPECT_EQ(entry.choices, row.values) << std::hex << row.id;
    EXPECT_EQ(entry.texts, row.texts) << std::hex << row.id;
    // CanModify says no for these rows although SetPropertyValue accepts a valid CGMS or APS
    // value, as the rules test shows; the two are separate questions.
    EXPECT_EQ(cmi->CanModify(nullptr, row.id), false);
  }
}

// Shown, a key is mask characters only; an export and a copy carry it, an
// import derives the request file from the folder and reads every key and
// CMI back.
TEST_F(CopyManagement, TheScriptCarriesTheKeysTheRowShowsThemMasked) {
  AddSets(2);
  OEncryptionInfo* info = Info();
  ASSERT_TRUE(info->SetCSSDirectory(u"/keys"));
  ASSERT_TRUE(info->GetDiscKey()->SetEncryptKey(u"31415926"));
  ASSERT_TRUE(info->GetJacketInfoKey()->SetEncryptKey(u"jacket-7"));
  ASSERT_TRUE(info->GetTitleKey(1)->SetEncryptKey(u"second-title"));
  SetInDialogOrder(info->GetTitleCMI(1), {1, 1, 3, 2});

  OEncryptKey* key = info->GetDiscKey();
  CPropertyEntry shown;
  EXPECT_EQ(RowText(key, kOEncryptKeyTextId).ToUtf8(), "********");
  EXPECT_EQ(RowText(key, kOEncryptKeyTextId, &shown).ToUtf8(), "********");
  // Exactly one flag is set in each round, on a fresh entry, so any one of exporting, copying,
  // importing and pasting is enough to get the plain key.
  for (const int moving : {0, 1, 2, 3}) {
    CPropertyEntry entry;
    entry.SetExporting(moving == 0);
    entry.SetCopying(moving == 1);
    entry.SetImporting(moving == 2);
    entry.SetPasting(moving == 3);
    EXPECT_EQ(RowText(key, kOEncryptKeyTextId, &entry).ToUtf8(), "31415926") << moving;
  }

  const std::u16string exported = dmScriptOf(info, true);
  for (const std::u16string& text : {exported, dmScriptOf(info, false)}) {
    EXPECT_EQ(text.find(u"CSS Request File"), std::u16string::npos);
    EXPECT_NE(text.find(u"CSS Directory=/keys/"), std::u16string::npos);
    EXPECT_NE(text.find(u"Jacket Information Key"), std::u16string::npos);
    // The equals sign ties the match to the value of a row, so the key has to appear as what the
    // row carries.
    for (const char16_t* secret : {u"=31415926", u"=jacket-7", u"=second-title"})
      EXPECT_NE(text.find(secret), std::u16string::npos) << MString(secret).ToUtf8();
  }

  // Into another project, whose encryption information is fresh.
  TZuzSwizzler<CZuzDatabaseBase> other = ZuzNewDatabaseFile(folder.WidePath("other.scn"));
  ASSERT_TRUE(other);
  dmBuildProject(*other, 0, 0, 0);
  OEncryptionInfo* imported = OEncryptionInfo::GetEncryptionInfo(other.Get());
  std::u16string text = exported;
  dmPasteAll({{imported, text}}, true);
  EXPECT_EQ(imported->GetCSSDirectory().ToUtf8(), "/keys/");
  EXPECT_EQ(imported->GetCSSRequestFile().ToUtf8(), "/keys/css_request.txt");
  EXPECT_EQ(imported->GetDiscKey()->GetEncryptKey().ToUtf8(), "31415926");
  EXPECT_EQ(imported->GetJacketInfoKey()->GetEncryptKey().ToUtf8(), "jacket-7");
  // The new project has no title sets, so both pairs come from the script's own lists. The counts
  // are asserted first because index 1 is read next.
  ASSERT_EQ(dmCount(imported->GetTitleKeyList()), 2);
  ASSERT_EQ(dmCount(imported->GetTitleCMIList()), 2);
  EXPECT_EQ(imported->GetTitleKey(1)->GetEncryptKey().ToUtf8(), "second-title");
  EXPECT_EQ(ValuesOf(imported->GetTitleCMI(1)), (CmiValues{1, 1, 3, 2}));
  // The first title set's CMI was left alone in the source project, so it arrives with four zeros.
  EXPECT_EQ(ValuesOf(imported->GetTitleCMI(0)), (CmiValues{0, 0, 0, 0}));
  // The fixture closes only its own file, so this second project is closed here. Held objects are
  // let go and the cache is purged of this database before Close, which must answer 0.
  ooObjectHolder::Clear();
  {
    ooObjectCache cache;
    ooObjectCache::PurgeDatabase(other.Get());
  }
  EXPECT_EQ(other->Close(0), 0);
}

// Three title sets hold three pairs and the build reads them through the
// title sets. Moving the third first moves its pair first; removing the
// second in the list disposes of its pair, so its key leaves the file once
// the trash is purged; a pasted title set gets a pair, an imported one
// keeps the lists as they are.
TEST_F(CopyManagement, EachTitleSetKeepsItsKeyAndCMI) {
  AddSets(3);
  OEncryptionInfo* info = Info();
  OVideoMgr* manager = Scenario()->GetVideoManager();
  ASSERT_EQ(dmCount(info->GetTitleKeyList()), 3);
  ASSERT_EQ(dmCount(info->GetTitleCMIList()), 3);
  const std::u16string keys[] = {u"key-of-set-one", u"key-of-set-two", u"key-of-set-three"};
  std::vector<OVTS*> sets;
  std::vector<ooObj*> keyOf, cmiOf;
  for (int32_t i = 0; i < 3; ++i) {
    // Title sets are numbered from 1 but their keys and CMIs from 0, so title set i + 1 goes with
    // pair i.
    sets.push_back(Scenario()->GetVTS(i + 1));
    ASSERT_NE(sets[i]->GetEncryptKey(), nullptr);
    EXPECT_EQ(sets[i]->GetEncryptKey(), info->GetTitleKey(uint16_t(i)));
    EXPECT_EQ(sets[i]->GetCMI(), info->GetTitleCMI(uint16_t(i)));
    ASSERT_TRUE(sets[i]->GetEncryptKey()->SetEncryptKey(keys[i]));
    // The second title set gets CP_SEC 0 and the others 1, and APS runs 1, 2, 3. The look-ups
    // below rest on these numbers.
    SetInDialogOrder(sets[i]->GetCMI(), {1, i == 1 ? 0 : 1, 3, i + 1});
    keyOf.push_back(sets[i]->GetEncryptKey());
    cmiOf.push_back(sets[i]->GetCMI());
  }
  // An index past the end of the lists answers null.
  EXPECT_EQ(info->GetTitleKey(3), nullptr);
  EXPECT_EQ(info->GetTitleCMI(3), nullptr);

  // The build's look-ups.
  ASSERT_NE(manager->GetCMI(), nullptr);
  EXPECT_EQ(manager->GetCMI(), info->GetVideoManagerCMI());
  EXPECT_EQ(manager->GetEncryptKey(), info->GetVideoManagerKey());
  SetInDialogOrder(manager->GetCMI(), {1, 0, 2, 3});
  // The video manager's CP_SEC is 0 here, so a title set with CP_SEC 1 is enough for a yes. Two of
  // the three have it, hence the count of 2.
  EXPECT_TRUE(UsesCopyProtectionSystem(database.Get()));
  EXPECT_EQ(CountCopyProtectedVTS(database.Get()), 2);
  EXPECT_EQ(GetVideoSpaceAPS(manager), 3);
  EXPECT_EQ(GetVideoSpaceAPS(sets[1]), 2);
  TZuzSwizzler<OScene> scene(OScene::Create());
  ooObj::InsertIntoDatabase(database.Get(), scene.Get());
  manager->SetDualScene(kDomainTitle, sets[0], scene.Get());
  EXPECT_EQ(GetProjectDualScene(database.Get()), scene.Get());

  // The third first: [3, 1, 2].
  Scenario()->MoveChild(sets[2], 0);
  ASSERT_EQ(Scenario()->GetVTS(1), sets[2]);
  // The vectors keep the order of creation, so sets[i] must still find keyOf[i] and cmiOf[i]
  // whatever its new place in the scenario.
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sets[i]->GetEncryptKey(), keyOf[i]);
    EXPECT_EQ(sets[i]->GetCMI(), cmiOf[i]);
  }
  EXPECT_EQ(info->GetTitleKey(0), keyOf[2]);
  EXPECT_EQ(GetVideoSpaceAPS(sets[2]), 3);

  // The second in the list leaves: [3, 2].
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  // The key has to be found in the file now, or its absence after the purge would prove nothing.
  ASSERT_NE(FileBytes().find(StoredBytes(keys[0])), std::string::npos);
  const int32_t storedKeys = dmCountOfClass(database.Get(), kOEncryptKeyClassId);
  // sets[0] stands second after the move, so its pair sits at index 1 and the second title set's
  // pair slides from index 2 into that place.
  ASSERT_TRUE(Scenario()->DeleteChild(sets[0]));
  ASSERT_EQ(dmCount(info->GetTitleKeyList()), 2);
  ASSERT_EQ(dmCount(info->GetTitleCMIList()), 2);
  EXPECT_EQ(info->GetTitleKey(1), keyOf[1]);
  EXPECT_EQ(info->GetTitleCMI(1), cmiOf[1]);
  EXPECT_EQ(sets[1]->GetCMI(), cmiOf[1]);
  EXPECT_EQ(sets[2]->GetCMI(), cmiOf[2]);
  // The third title set has CP_SEC 1 and the second has 0, so one is left to count.
  EXPECT_EQ(CountCopyProtectedVTS(database.Get()), 1);
  // The removed pair is about to be purged, after which its pointers must not be used.
  keyOf.clear();
  cmiOf.clear();
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  PurgeTrash();
  // Only this second commit writes the purge to the file, so the bytes are read after it.
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  EXPECT_EQ(dmCountOfClass(database.Get(), kOEncryptKeyClassId), storedKeys - 1);
  const std::string bytes = FileBytes();
  EXPECT_EQ(bytes.find(StoredBytes(keys[0])), std::string::npos);
  // A key that stays is still found, which shows that the search itself works on the new bytes.
  EXPECT_NE(bytes.find(StoredBytes(keys[2])), std::string::npos);

  // Pasted and imported title sets, as their lists' paste leaves them.
  for (const bool importing : {false, true}) {
    SCOPED_TRACE(importing ? "imported" : "pasted");
    OVTS* set = OVTS::Create();
    held.emplace_back(set);
    // Adding to the list directly goes round AddVTS, so the title set has no pair until CleanUp
    // runs.
    Scenario()->GetVTSList()->Add(set, true);
    CPropertyEntry entry;
    entry.SetPasting(true);
    entry.SetImporting(importing);
    ASSERT_TRUE(set->CleanUp(&entry, kMessageTargetGeneral));
    // Both rounds expect 3: the pasted title set raises the count from 2, and the imported one
    // adds nothing, as an import brings its pairs in the script's own lists.
    EXPECT_EQ(dmCount(info->GetTitleKeyList()), 3);
    EXPECT_EQ(dmCount(info->GetTitleCMIList()), 3);
  }
  EXPECT_NE(Scenario()->GetVTS(3)->GetCMI(), nullptr);
  // The imported title set is fourth, and the lists hold three pairs, so it finds none.
  EXPECT_EQ(Scenario()->GetVTS(4)->GetCMI(), nullptr);
  // A title set without a pair leaves and takes none with it.
  ASSERT_TRUE(Scenario()->DeleteChild(Scenario()->GetVTS(4)));
  EXPECT_EQ(dmCount(info->GetTitleKeyList()), 3);
  EXPECT_EQ(dmCount(info->GetTitleCMIList()), 3);
}

// Every value of the three classes, the lists' order after a move
// included, reads back after a commit, a close and a reopen.
TEST_F(CopyManagement, EverythingReadsBackAfterAReopen) {
  OEncryptionInfo* info = Info();
  // A new project's lists: unsorted, one of keys and one of CMIs.
  const auto listForms = [this] {
    std::vector<int32_t> forms;
    for (ooList* list : {Info()->GetTitleKeyList(), Info()->GetTitleCMIList()}) {
      forms.push_back(list->GetObjectClassId());
      forms.push_back(list->GetListClassId());
    }
    return forms;
  };
  const std::vector<int32_t> forms = {kOEncryptKeyClassId, kListUnsorted, kOCmiClassId, kListUnsorted};
  EXPECT_EQ(listForms(), forms);
  AddSets(2);
  ASSERT_TRUE(info->SetCSSDirectory(u"/media/keys"));
  ASSERT_TRUE(info->GetDiscKey()->SetEncryptKey(u"271828"));
  ASSERT_TRUE(info->GetVideoManagerKey()->SetEncryptKey(u"manager"));
  ASSERT_TRUE(info->GetJacketInfoKey()->SetEncryptKey(u"jacket"));
  SetInDialogOrder(info->GetVideoManagerCMI(), {1, 1, 2, 1});
  for (uint16_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(info->GetTitleKey(i)->SetEncryptKey(i == 0 ? u"first" : u"second"));
    // The two CMIs become {1, 0, 3, 2} and {1, 1, 3, 3}. After the move the second title set comes
    // first, so the snapshot reads "1133" before "1032".
    SetInDialogOrder(info->GetTitleCMI(i), {1, i, 3, 2 + i});
  }
  Scenario()->MoveChild(Scenario()->GetVTS(2), 0);
  const auto snapshot = [this] {
    // Fetched anew on each call, because the snapshot is also taken after the reopen, when the
    // earlier pointer is no longer valid.
    OEncryptionInfo* now = Info();
    std::vector<std::string> values = {now->GetCSSDirectory().ToUtf8(), now->GetCSSRequestFile().ToUtf8(),
                                       now->GetDiscKey()->GetEncryptKey().ToUtf8(),
                                       now->GetVideoManagerKey()->GetEncryptKey().ToUtf8(),
                                       now->GetJacketInfoKey()->GetEncryptKey().ToUtf8()};
    std::vector<OCmi*> cmis = {now->GetVideoManagerCMI()};
    // Keys and CMIs are read through the title sets by number, so a lost order or a broken pairing
    // changes the snapshot.
    for (int32_t n = 1; n <= Scenario()->CountVTS(); ++n) {
      OVTS* set = Scenario()->GetVTS(n);
      values.push_back(set->GetEncryptKey()->GetEncryptKey().ToUtf8());
      cmis.push_back(set->GetCMI());
    }
    for (OCmi* cmi : cmis) {
      const CmiValues v = ValuesOf(cmi);
      values.push_back(std::to_string(v.cpm) + std::to_string(v.cpSec) + std::to_string(v.cgms) +
                       std::to_string(v.aps));
    }
    values.push_back(std::to_string(dmCount(now->GetTitleKeyList())));
    values.push_back(std::to_string(dmCount(now->GetTitleCMIList())));
    return values;
  };
  const std::vector<std::string> before = snapshot();
  // Checked against fixed values first, so that two snapshots that are equally wrong cannot pass
  // as equal.
  EXPECT_EQ(before,
            (std::vector<std::string>{"/media/keys/", "/media/keys/css_request.txt", "271828", "manager",
                                      "jacket", "second", "first", "1121", "1133", "1032", "2", "2"}));
  Reopen();
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(listForms(), forms);
}

}  // namespace
