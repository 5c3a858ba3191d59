// Editing several selected objects at once: the rows the reference object
// (the last selected) shares, values shown only where all agree, values
// written into every object, rows shown only where every class knows them.
#include "dmStandInRowKinds.h"
#include "dmTestProject.h"

#include "QuillmarkMultiSelect.h"

#include "ooObjectSelect.h"

#include "FieldPropertyEntry.h"
#include "PropertyEntry.h"
#include "PropertyEntryMeta.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kMsClassA = 9001;
constexpr uint32_t kMsClassB = 9002;

constexpr uint32_t kMsSize = 0x5AC0A001;   // 'slng'
constexpr uint32_t kMsMode = 0x5AC0A002;   // 'enum'
constexpr uint32_t kMsGroup = 0x5AC0A003;  // 'grp ' holding kMsInner
constexpr uint32_t kMsInner = 0x5AC0A004;  // 'slng'
constexpr uint32_t kMsFile = 0x5AC0A005;   // 'path'
constexpr uint32_t kMsSave = 0x5AC0A006;   // 'save'
constexpr uint32_t kMsDir = 0x5AC0A007;    // 'dir '
constexpr uint32_t kMsKey = 0x5AC0A008;    // 'slng', exclusive
constexpr uint32_t kMsPart = 0x5AC0A009;   // 'obj ', a sub-object with kMsInner
constexpr uint32_t kMsOwn = 0x5AC0A00A;    // 'slng', class A only

// Ids missing here have no name, so GetPropertyName refuses them. A new row id needs an entry in
// this table as well as a line in AddPropertyEntry.
const std::map<uint32_t, const char*> kMsNames = {
    {kOElementNameId, "Name"}, {kMsSize, "Size"}, {kMsMode, "Mode"}, {kMsGroup, "Group"},
    {kMsInner, "Inner"},       {kMsFile, "File"}, {kMsSave, "Save"}, {kMsDir, "Folder"},
    {kMsKey, "Key"},           {kMsPart, "Part"}, {kMsOwn, "Own"}};

// A property object of the tests: numbers by id, a class id of its own,
// and switches to refuse writes, changes and showing.
class MsThing : public ooObj {
 public:
  MsThing(uint32_t classId, const char16_t* modePrefix) : mClassId(classId), mPrefix(modePrefix) {}
  uint32_t GetClassID() const override { return mClassId; }
  bool GetPropertyName(uint32_t id, MString& name) const override {
    const auto found = kMsNames.find(id);
    // CanShow looks just at the hidden set and would answer true for kMsOwn in either class. The
    // missing name is how a class B object says it does not know the row.
    if (found == kMsNames.end() || (id == kMsOwn && mClassId != kMsClassA)) return false;
    name = MString::FromUtf8(found->second);
    return true;
  }
  bool GetPropertyValue(CPropertyEntry*, uint32_t id, void* value) override {
    const auto found = values.find(id);
    // An id without a value answers false and leaves the caller's buffer untouched, which is how a
    // test makes an object unable to answer.
    if (found == values.end()) return false;
    *static_cast<int32_t*>(value) = found->second;
    return true;
  }
  bool SetPropertyValue(CPropertyEntry*, uint32_t id, void* value) override {
    if (refuseWrites) return false;
    // Writing creates the entry if it was missing, so a value erased by a test comes back with the
    // next accepted write.
    values[id] = *static_cast<int32_t*>(value);
    return true;
  }
  bool CanModify(CPropertyEntry*, uint32_t) override { return !readOnly; }
  bool CanShow(CPropertyEntry*, uint32_t id) override { return hidden.count(id) == 0; }
  void AddEnum(CPropertyEntry* entry) override {
    // The prefix marks whose choices a row carries: with "A-" the two texts are "A-Off" and
    // "A-On".
    entry->AddEnum(0, (mPrefix + MString(u"Off")).c_str());
    entry->AddEnum(1, (mPrefix + MString(u"On")).c_str());
  }
  void AddPropertyEntry(CPropertyEntry* group) override {
    // Counts how often rows were built from this object, so that a test can tell rows that were
    // kept from rows built anew.
    ++builds;
    group->AddEntry(this, kOElementNameId, PropertyKind("text"), false);
    group->AddEntry(this, kMsSize, PropertyKind("slng"), false);
    group->AddEntry(this, kMsMode, PropertyKind("enum"), false);
    if (CPropertyEntry* inner = group->AddEntry(this, kMsGroup, PropertyKind("grp "), false))
      inner->AddEntry(this, kMsInner, PropertyKind("slng"), false);
    group->AddEntry(this, kMsFile, PropertyKind("path"), false);
    group->AddEntry(this, kMsSave, PropertyKind("save"), false);
    group->AddEntry(this, kMsDir, PropertyKind("dir "), false);
    // The last argument marks the row exclusive. It is the one row here that sets it, and a
    // multiple selection has to leave it out.
    group->AddEntry(this, kMsKey, PropertyKind("slng"), true);
    if (part) group->AddEntry(part, kMsPart, PropertyKind("obj "), false);
    if (mClassId == kMsClassA) group->AddEntry(this, kMsOwn, PropertyKind("slng"), false);
  }

  std::map<uint32_t, int32_t> values;
  std::set<uint32_t> hidden;
  bool refuseWrites = false;
  bool readOnly = false;
  int builds = 0;
  MsThing* part = nullptr;

 private:
  uint32_t mClassId;
  MString mPrefix;
};

// The rows an entry shows, depth first, a group's rows after its name.
std::vector<std::string> MsRows(CPropertyEntry* entry) {
  std::vector<std::string> rows;
  auto* group = dynamic_cast<CGroupPropertyEntry*>(entry);
  // Entries are numbered from 1. An entry that is not a group fails the cast and gives an empty
  // list, which ends the recursion. A group "Group" holding "Inner" gives "Group" and then
  // "Group/Inner".
  for (int32_t i = 1; group && i <= group->GetEntryCount(); ++i) {
    CPropertyEntry* row = group->GetEntry(i);
    const std::string name = row->GetName().ToUtf8();
    rows.push_back(name);
    for (const std::string& inner : MsRows(row)) rows.push_back(name + "/" + inner);
  }
  return rows;
}

class MultiSelect : public dmProjectTest {
 protected:
  void SetUp() override {
    dmProjectTest::SetUp();
    ooObj::DeselectAll();
    multi = new CQuillmarkMultiSelect();
  }
  void TearDown() override {
    // The selection is shared by all objects, so it is emptied before the fixture's members let go
    // of the objects in it.
    ooObj::DeselectAll();
    dmProjectTest::TearDown();
  }
  MsThing* Make(uint32_t classId, const char16_t* prefix, int32_t size) {
    things.emplace_back(new MsThing(classId, prefix));
    // Everything but the size is the same in each object, so objects made with equal sizes agree
    // on all values. Class B objects get a kMsOwn value too, though they do not name that row.
    things.back()->values = {{kMsSize, size}, {kMsMode, 1}, {kMsInner, 7}, {kMsOwn, 3}};
    return things.back().Get();
  }
  // Selects in the order of the list, so the last object given becomes the reference object.
  static void SelectAll(const std::vector<MsThing*>& objects) {
    ooObj::DeselectAll();
    for (MsThing* object : objects) object->ExtendSelection();
  }
  // A property view of the object: its rows, built.
  std::unique_ptr<CObjectPropertyEntry> View() {
    // Each call makes a new view, so whatever survives between two calls is kept by the
    // multi-selection object and not by the view.
    auto view = std::make_unique<CObjectPropertyEntry>();
    view->SetTag(kPropertySelf);
    view->SetObject(multi.Get());
    view->Expand(true);
    return view;
  }
  bool ReadSize(int32_t& size) {
    // The view has to stay alive through the read, because the entry passed along belongs to it.
    std::unique_ptr<CObjectPropertyEntry> view = View();
    return multi->GetPropertyValue(view->FindEntry(kMsSize), kMsSize, &size);
  }

  dmStandInRowKinds fileRows{PropertyKind("path"), PropertyKind("save"), PropertyKind("dir ")};
  std::vector<TZuzSwizzler<MsThing>> things;
  TZuzSwizzler<CQuillmarkMultiSelect> multi;
};

TEST_F(MultiSelect, SharesTheReferenceObjectsPlainRowsOnly) {
  MsThing* part = Make(kMsClassB, u"", 0);
  MsThing* a = Make(kMsClassA, u"A-", 1);
  MsThing* b = Make(kMsClassB, u"B-", 1);
  a->part = part;
  // The class A object comes last and is the reference. Its part is not selected itself and serves
  // to offer a sub-object row.
  SelectAll({b, a});
  EXPECT_EQ(multi->GetObjectName().ToUtf8(), "Selected Objects");
  std::unique_ptr<CObjectPropertyEntry> view = View();
  // No name, file, folder, exclusive or sub-object rows.
  EXPECT_EQ(MsRows(view.get()), (std::vector<std::string>{"Size", "Mode", "Group", "Group/Inner", "Own"}));
  MString name;
  EXPECT_TRUE(multi->GetPropertyName(kMsInner, name));
  EXPECT_EQ(name.ToUtf8(), "Inner");
  // Every MsThing can name kMsFile, yet the multi-selection refuses it because the row is not
  // among the shared ones.
  EXPECT_FALSE(multi->GetPropertyName(kMsFile, name));

  // The choices are the reference object's (the last selected).
  auto* mode = view->FindEntry(kMsMode);
  ASSERT_NE(mode, nullptr);
  ASSERT_EQ(mode->GetEnumTotal(), 2u);
  // Choices are numbered from 1, so number 1 is the first one added, the one with value 0.
  EXPECT_EQ(mode->GetEnum(1)->GetText().ToUtf8(), "A-Off");

  // Built once; again only after ResetRows, from the new reference.
  View();
  // Two views have been expanded by now, but the rows were taken from the object once.
  EXPECT_EQ(a->builds, 1);
  SelectAll({a, b});
  // The reference is now the class B object, which adds no "Own" row. Its presence shows that a
  // changed selection alone does not rebuild the rows.
  EXPECT_EQ(MsRows(View().get()).back(), "Own");
  multi->ResetRows();
  EXPECT_EQ(MsRows(View().get()), (std::vector<std::string>{"Size", "Mode", "Group", "Group/Inner"}));
  EXPECT_EQ(b->builds, 1);
}

TEST_F(MultiSelect, ValuesShowWhereAllAgreeAndGoToEveryObject) {
  MsThing* first = Make(kMsClassA, u"", 4);
  MsThing* second = Make(kMsClassA, u"", 4);
  MsThing* third = Make(kMsClassB, u"", 4);
  SelectAll({first, second, third});
  int32_t size = 0;
  EXPECT_TRUE(ReadSize(size));
  EXPECT_EQ(size, 4);
  // The sizes are now 5, 4 and 4: a single differing object is enough to leave the value
  // unanswered.
  first->values[kMsSize] = 5;
  EXPECT_FALSE(ReadSize(size));
  // An object that cannot answer at all counts as disagreement too, even though the other two
  // still hold 4.
  first->values.erase(kMsSize);
  EXPECT_FALSE(ReadSize(size));

  // The second refuses: the others take the value, the answer is false.
  second->refuseWrites = true;
  int32_t value = 9;
  EXPECT_FALSE(multi->SetPropertyValue(nullptr, kMsSize, &value));
  EXPECT_EQ(first->values[kMsSize], 9);
  EXPECT_EQ(second->values[kMsSize], 4);
  EXPECT_EQ(third->values[kMsSize], 9);
  second->refuseWrites = false;
  value = 2;
  // The sizes were 9, 4 and 9. One accepted write makes them agree again, so the read that follows
  // succeeds.
  EXPECT_TRUE(multi->SetPropertyValue(nullptr, kMsSize, &value));
  EXPECT_TRUE(ReadSize(size));
  EXPECT_EQ(size, 2);

  EXPECT_TRUE(multi->CanModify(nullptr, kMsSize));
  // One read-only object blocks the change for the whole selection.
  second->readOnly = true;
  EXPECT_FALSE(multi->CanModify(nullptr, kMsSize));
}

TEST_F(MultiSelect, RowsShowWhereEveryClassKnowsAndShowsThem) {
  MsThing* a1 = Make(kMsClassA, u"", 1);
  MsThing* a2 = Make(kMsClassA, u"", 1);
  MsThing* b = Make(kMsClassB, u"", 1);
  SelectAll({a1, a2});
  EXPECT_TRUE(multi->CanShow(nullptr, kMsOwn));
  a1->hidden.insert(kMsSize);
  EXPECT_FALSE(multi->CanShow(nullptr, kMsSize));
  // The reference object knows kMsOwn and the other does not, so asking the reference alone would
  // give the wrong answer here.
  SelectAll({b, a1});
  EXPECT_FALSE(multi->CanShow(nullptr, kMsOwn)) << "class B does not know it";
  EXPECT_TRUE(multi->CanShow(nullptr, kMsMode));
  EXPECT_FALSE(multi->CanShow(nullptr, kMsSize));
}

// With nothing selected no object can object, so writing, modifying and showing answer true.
// Reading answers false, as there is no value to give, and without a reference object there are no
// rows.
TEST_F(MultiSelect, AnEmptySelection) {
  int32_t value = 1;
  EXPECT_FALSE(multi->GetPropertyValue(nullptr, kMsSize, &value));
  EXPECT_TRUE(multi->SetPropertyValue(nullptr, kMsSize, &value));
  EXPECT_TRUE(multi->CanModify(nullptr, kMsSize));
  EXPECT_TRUE(multi->CanShow(nullptr, kMsSize));
  EXPECT_TRUE(MsRows(View().get()).empty());
}

}  // namespace
