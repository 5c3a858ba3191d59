// Tests of property entries and the kind registry: the registered kinds
// and parents, creation by kind, adding, finding, expanding, names and
// permissions through the parent, notifications passed on, and the paste
// clean-up, refusal and export reports.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "FieldPropertyEntry.h"
#include "MessageIds.h"
#include "PropertyEntry.h"
#include "PropertyEntryMeta.h"
#include "TestObjects.h"

namespace {

// Tests in this program share one registry, reached through a static call, and the first test
// compares its whole contents. A kind that a test registers for itself must therefore be gone
// again when that test ends.
class PropertyEntryTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterEngineKinds(); }
  CPropertyEntryMetaList& Registry() { return CPropertyEntryMetaList::GetMetaList(); }
};

// An entry class of the tests' own, registered like the program's kinds.
class TestKindEntry : public CStringPropertyEntry {
 public:
  // Passed to a meta class as its maker. The entry comes from new, so whoever asks the registry
  // for one has to destroy it; the tests wrap it in a unique_ptr.
  static CPropertyEntry* New() { return new TestKindEntry; }
  // A plain pointer to a meta class that a test keeps on its stack. It is null outside that test,
  // and KindOf(nullptr) then gives kPropertyKindError. It must be reset before the meta class
  // ends, or GetType() would read a dead object.
  static inline CPropertyEntryMetaClass* sMeta = nullptr;
  uint32_t GetType() override { return KindOf(sMeta); }
};
// Differs from TestKindEntry only in its C++ class, so a dynamic_cast can tell which of two makers
// was run for the same kind.
class OtherKindEntry : public CStringPropertyEntry {
 public:
  static CPropertyEntry* New() { return new OtherKindEntry; }
};

TEST_F(PropertyEntryTest, RegisteredKindsAndParents) {
  // Pairs of kind and parent kind, in the order of registration. The comparison is of whole
  // vectors, so a kind that is added, dropped or moved in the registration must be changed here
  // too. A parent of 0 marks the root of the tree.
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {
      {K("gnrl"), 0},         {K("fld "), K("gnrl")}, {K("grp "), K("gnrl")}, {K("obj "), K("grp ")},
      {K("blob"), K("obj ")}, {K("rtf "), K("blob")}, {K("num "), K("fld ")}, {K("schr"), K("num ")},
      {K("ubyt"), K("num ")}, {K("ssht"), K("num ")}, {K("usht"), K("num ")}, {K("slng"), K("num ")},
      {K("ulng"), K("num ")}, {K("flt "), K("num ")}, {K("dble"), K("num ")}, {K("enum"), K("slng")},
      {K("bool"), K("fld ")}, {K("text"), K("fld ")}, {K("font"), K("text")}, {K("time"), K("fld ")}};
  std::vector<std::pair<uint32_t, uint32_t>> dump;
  // Registry positions run from 1 up to and including GetCount().
  for (int32_t i = 1; i <= Registry().GetCount(); ++i) {
    const CPropertyEntryMetaClass* meta = Registry().GetMetaClassAt(i);
    dump.emplace_back(meta->GetType(), meta->GetSuperType());
  }
  EXPECT_EQ(dump, expected);
  // A second registration call adds nothing.
  RegisterPropertyEntryKinds();
  EXPECT_EQ(Registry().GetCount(), static_cast<int32_t>(expected.size()));
  // Each kind makes an entry of its own class, which reports that kind.
  for (const auto& [kind, parent] : expected) {
    std::unique_ptr<CPropertyEntry> entry(Registry().CreatePropertyEntry(kind));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetType(), kind);
    // An entry fresh from the registry belongs to no property yet; its tag is set later, by the
    // group that adds it or by hand.
    EXPECT_EQ(entry->GetTag(), kPropertyIdUnset);
  }
}

TEST_F(PropertyEntryTest, UnregisteredAndTwiceRegisteredKinds) {
  EXPECT_EQ(Registry().CreatePropertyEntry(K("zzzz")), nullptr);
  // No fall-back to a parent kind: the program's kinds exist only once it
  // registers them.
  EXPECT_EQ(Registry().CreatePropertyEntry(K("name")), nullptr);
  // sMeta is still null here, so this asks for the kind of a class that has no registration.
  TestKindEntry unregistered;
  EXPECT_EQ(unregistered.GetType(), kPropertyKindError);

  const int32_t before = Registry().GetCount();
  {
    // Constructing a meta class registers it and destroying it takes it out, so both live in an
    // inner block. They share one kind on purpose: a lookup has to settle on the earlier
    // registration.
    CPropertyEntryMetaClass first(K("tst1"), K("text"), &TestKindEntry::New);
    CPropertyEntryMetaClass second(K("tst1"), K("text"), &OtherKindEntry::New);
    TestKindEntry::sMeta = &first;
    std::unique_ptr<CPropertyEntry> entry(Registry().CreatePropertyEntry(K("tst1")));
    // Both makers are registered for the same kind, so the kind alone would not show which one
    // ran; the class of the entry does.
    EXPECT_NE(dynamic_cast<TestKindEntry*>(entry.get()), nullptr);
    EXPECT_EQ(entry->GetType(), K("tst1"));
    // Cleared while the meta class still lives, so that no pointer to it is left once the block
    // closes.
    TestKindEntry::sMeta = nullptr;
    EXPECT_EQ(Registry().GetMetaClass(K("tst1")), &first);
    // The duplicate is not dropped or merged: it counts as a registration of its own, although
    // lookups by kind do not return it.
    EXPECT_EQ(Registry().GetCount(), before + 2);
  }
  // Registrations that end leave the list.
  EXPECT_EQ(Registry().GetCount(), before);
  EXPECT_EQ(Registry().GetMetaClass(K("tst1")), nullptr);
}

TEST_F(PropertyEntryTest, AddEntryFollowsTheGroup) {
  TestObject object;
  object.texts[11] = u"eleven";
  // The unregistered kind sits between two good ones, so the test sees whether filling goes on
  // after a row that cannot be made.
  object.properties = {{11, K("text"), u"Eleven"}, {12, K("zzzz"), u"Lost"}, {13, K("slng"), u"Thirteen"}};
  CObjectPropertyEntry root;
  root.SetObject(&object, kPropertySelf);
  // Flags and indent are set before the group is expanded, because the checks below are about what
  // a child takes over when it is added.
  root.SetPasting(true);
  root.SetImporting(true);
  root.SetIndent(4);
  root.Expand(true);
  // The unregistered kind adds nothing; the others are still added.
  ASSERT_EQ(root.GetEntryCount(), 2);
  CPropertyEntry* text = root.GetEntry(1);
  EXPECT_EQ(text->GetTag(), 11u);
  // One level deeper than the group: 4 + 1.
  EXPECT_EQ(text->GetIndent(), 5u);
  EXPECT_TRUE(text->GetPasting());
  EXPECT_TRUE(text->GetImporting());
  EXPECT_FALSE(text->GetCopying());
  EXPECT_EQ(text->GetName(), u"Eleven");
  EXPECT_EQ(text->GetValueString(), u"eleven");
  EXPECT_EQ(root.GetEntry(2)->GetTag(), 13u);
  // Child positions start at 1, so with two children both 0 and 3 are out of range and yield null.
  EXPECT_EQ(root.GetEntry(0), nullptr);
  EXPECT_EQ(root.GetEntry(3), nullptr);
  EXPECT_EQ(root.AddEntry(&object, 14, K("zzzz"), false), nullptr);
  EXPECT_EQ(root.GetEntryCount(), 2);
  // Flags set on the group reach the children.
  root.SetCopying(true);
  root.SetPasting(false);
  // The same child as before, fetched ahead of the change: flags reach children that already
  // exist, not only those added afterwards.
  EXPECT_TRUE(text->GetCopying());
  EXPECT_FALSE(text->GetPasting());
  // At this point copying and importing are on and pasting is off, so moving in does not depend on
  // the pasting flag alone.
  EXPECT_TRUE(text->GetMovingIn());
  EXPECT_TRUE(text->GetMovingOut());
  // A plain entry has no children.
  CPropertyEntry plain;
  EXPECT_EQ(plain.AddEntry(&object, 1, K("text"), false), nullptr);
}

TEST_F(PropertyEntryTest, FindEntry) {
  TestObject sub;
  sub.properties = {{7, K("slng"), u"Deep seven"}};
  TestObject object;
  // Id 7 occurs twice, once directly in this object and once inside the sub-object that is listed
  // before it. A search that went down into each child in turn would meet the deeper one first and
  // fail the check below.
  object.properties = {{5, K("obj "), u"Sub", &sub}, {7, K("slng"), u"Seven"}};
  CObjectPropertyEntry root;
  root.SetObject(&object, kPropertySelf);
  root.ExpandAll();
  ASSERT_EQ(root.GetEntryCount(), 2);
  // The cast is valid because an entry of kind "obj " is an object entry, which derives from the
  // group entry.
  auto* subEntry = static_cast<CGroupPropertyEntry*>(root.GetEntry(1));
  ASSERT_EQ(subEntry->GetEntryCount(), 1);
  // 'self' always yields the entry asked.
  EXPECT_EQ(root.FindEntry(kPropertySelf), &root);
  EXPECT_EQ(subEntry->FindEntry(kPropertySelf), subEntry);
  EXPECT_EQ(root.GetEntry(2)->FindEntry(kPropertySelf), root.GetEntry(2));
  // A direct child comes before a deeper one with the same id.
  EXPECT_EQ(root.FindEntry(7u), root.GetEntry(2));
  // The search starts at the entry asked, so the same id gives the deeper row here.
  EXPECT_EQ(subEntry->FindEntry(7u), subEntry->GetEntry(1));
  EXPECT_EQ(root.FindEntry(5u), subEntry);
  EXPECT_EQ(root.FindEntry(99u), nullptr);
  // By object: the sub-object's entry, found before its own rows.
  EXPECT_EQ(root.FindEntry(&sub), subEntry);
  // A search by object looks at the asked entry itself before going down.
  EXPECT_EQ(root.FindEntry(&object), &root);
}

TEST_F(PropertyEntryTest, ExpandFillsOnceAndCollapseEmpties) {
  TestObject object;
  object.properties = {{1, K("slng"), u"One"}, {2, K("bool"), u"Two"}};
  CObjectPropertyEntry root;
  root.SetObject(&object, kPropertySelf);
  root.Expand(true);
  root.Expand(true);
  // The second Expand(true) did not ask the object for its rows again; otherwise the count would
  // be 2 and the rows might be doubled.
  EXPECT_EQ(object.fills, 1);
  EXPECT_EQ(root.GetEntryCount(), 2);
  EXPECT_TRUE(root.IsExpanded());
  root.Expand(false);
  EXPECT_EQ(root.GetEntryCount(), 0);
  EXPECT_EQ(object.GetListenerCount(), 1);  // only the root listens now
  // Another object on an expanded entry refills it from that object.
  root.Expand(true);
  // Declared after the root and so destroyed before it: at the end of the test the root still
  // shows an object that goes away first, and has to let go of it by itself.
  TestObject other;
  other.properties = {{3, K("slng"), u"Three"}};
  // The entry stays expanded while its object changes. The old row entries go, the new object's
  // single row comes in, and the root stops listening to the old object.
  root.SetObject(&other);
  ASSERT_EQ(root.GetEntryCount(), 1);
  EXPECT_EQ(root.GetEntry(1)->GetTag(), 3u);
  EXPECT_EQ(object.GetListenerCount(), 0);
}

TEST_F(PropertyEntryTest, ObjectEntryAsksItsParent) {
  TestObject parent;
  // Owned by no one but this test, which deletes it near the end while entries still show it.
  auto* sub = new TestObject;
  sub->name = u"Sub object";
  // The sub-object gives id 42 a name of its own, different from the parent's, so that each name
  // check shows which of the two objects was asked.
  sub->properties = {{42, K("slng"), u"Own name"}};
  parent.properties = {{42, K("obj "), u"Parent's name", sub},
                       {99, K("obj "), u"Fixed", sub},
                       {98, K("obj "), u"Hidden", sub}};
  CObjectPropertyEntry root;
  root.SetObject(&parent, kPropertySelf);
  root.Expand(true);
  ASSERT_EQ(root.GetEntryCount(), 3);
  auto* entry = root.GetEntry(1);
  // A row's parent is the object shown by the group, not the group entry; its object is the
  // sub-object. Name and permissions come from the first, the value text from the second.
  EXPECT_EQ(entry->GetParent(), &parent);
  EXPECT_EQ(entry->GetObjectW(), sub);
  EXPECT_EQ(entry->GetName(), u"Parent's name");
  EXPECT_EQ(entry->GetValueString(), u"Sub object");
  EXPECT_TRUE(entry->CanModify());
  EXPECT_FALSE(root.GetEntry(2)->CanModify());  // the parent's answer for 99
  EXPECT_FALSE(root.GetEntry(3)->CanShow());    // and for 98
  EXPECT_EQ(root.GetType(), K("obj "));

  // The parent ends: the entry keeps its object and names itself from it.
  std::unique_ptr<CPropertyEntry> kept(CPropertyEntryMetaList::GetMetaList().CreatePropertyEntry(K("obj ")));
  // Made without a group, so the tag, parent and object that a group would supply are set by hand.
  kept->SetTag(42);
  {
    TestObject dying;
    kept->SetParent(&dying);
    kept->SetObject(sub);
    // The parent is asked even though it has no name to give. While it lives there is no fall-back
    // to the object, so the name stays empty.
    EXPECT_EQ(kept->GetName(), u"");  // the dying parent knows no 42
  }
  // The entry learned of the parent's end by itself; a pointer left behind would be used by the
  // next call to GetName().
  EXPECT_EQ(kept->GetParent(), nullptr);
  EXPECT_EQ(kept->GetObjectW(), sub);
  EXPECT_EQ(kept->GetName(), u"Own name");
  EXPECT_TRUE(kept->CanModify());  // the object's own answer now
  // The object ends: no value, shown, not modifiable.
  delete sub;
  // Both entries that showed the sub-object drop it, the one made by hand as well as the one in
  // the group.
  EXPECT_EQ(kept->GetObjectW(), nullptr);
  EXPECT_EQ(entry->GetObjectW(), nullptr);
  EXPECT_TRUE(kept->GetValueString().IsEmpty());
  EXPECT_TRUE(kept->CanShow());
  EXPECT_FALSE(kept->CanModify());
  EXPECT_EQ(kept->GetValue(), nullptr);
}

TEST_F(PropertyEntryTest, GroupPassesNotificationsOn) {
  class Log : public LResponder {
   public:
    bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t) override {
      heard.push_back({message, value1});
      from = notifier;
      return true;
    }
    std::vector<std::pair<int32_t, int32_t>> heard;
    // The sender of the last notification heard.
    LNotifier* from = nullptr;
  } rows;
  TestObject object;
  CObjectPropertyEntry root;
  root.SetObject(&object, kPropertySelf);
  root.AddListener(&rows);
  // Only the root has the log as a listener, so whatever arrives there was passed on. Message and
  // value must come through unchanged and in order, and the sender must be the root rather than
  // the object.
  object.Notify(0x0B4C015D, 7, 0);
  object.Notify(10, 0, 0);
  const std::vector<std::pair<int32_t, int32_t>> expected = {{0x0B4C015D, 7}, {10, 0}};
  EXPECT_EQ(rows.heard, expected);
  EXPECT_EQ(rows.from, static_cast<LNotifier*>(&root));
}

// The paste clean-up of object entries, as a table: made while pasting or
// not, importing or not, the object accepting or refusing.
TEST_F(PropertyEntryTest, PasteCleanUp) {
  struct Case {
    bool pasting;
    bool importing;
    bool accept;
    std::vector<message_action_t> cleanUps;
    // How many times the object is expected to be told to remove itself.
    int removals;
    bool message;
    bool validAfter;
  };
  // The first row refuses but is not pasting, so the object is never asked. When pasting, the
  // clean-up target is general for a clipboard paste and import for an import. A refusal in either
  // leads to one removal and an invalid paste, but only the clipboard paste adds its own message.
  const Case cases[] = {
      {false, false, false, {}, 0, false, true},
      {true, false, true, {kMessageTargetGeneral}, 0, false, true},
      {true, false, false, {kMessageTargetGeneral}, 1, true, false},
      {true, true, true, {kMessageTargetImport}, 0, false, true},
      {true, true, false, {kMessageTargetImport}, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pasting << c.importing << c.accept);
    // The flag is static and a refusal leaves it false, so each case has to start it afresh.
    CPropertyEntry::sValidPaste = true;
    TestObject object;
    object.acceptCleanUp = c.accept;
    // Created before the inner block, so that it also hears what is reported while the entry ends.
    MessageRecorder recorder;
    {
      CObjectPropertyEntry entry;
      entry.SetPasting(c.pasting);
      entry.SetImporting(c.importing);
      entry.SetObject(&object, 5);
    }
    EXPECT_EQ(object.cleanUps, c.cleanUps);
    // The object asks its entry whether it is being pasted.
    EXPECT_EQ(object.cleanUpSawPasting, std::vector<bool>(c.cleanUps.size(), true));
    EXPECT_EQ(object.removals, c.removals);
    EXPECT_EQ(CPropertyEntry::GetValidPaste(), c.validAfter);
    if (c.message) {
      ASSERT_EQ(recorder.messages.size(), 1u);
      EXPECT_EQ(recorder.messages[0].id, UserMessageId(kMessageTargetGeneral, kMessageKindError));
      EXPECT_EQ(recorder.messages[0].text, u"Failed to paste");
      EXPECT_EQ(recorder.messages[0].sender, static_cast<CPropertyObject*>(&object));
    } else {
      EXPECT_TRUE(recorder.messages.empty());
    }
  }
  // SetUp() in this fixture does not reset the flag, so a test that may clear it puts it back.
  CPropertyEntry::sValidPaste = true;
}

// A rejected pasted sub-object that removes itself for good (its owner
// destroys it) leaves no entry pointing at it.
TEST_F(PropertyEntryTest, RejectedSubObjectIsRemoved) {
  class Owned : public TestObject {
   public:
    bool RemoveThisSelf() override {
      // Valid only because the object is made with new. Nothing of the object may be touched after
      // this line, which is why a constant is returned.
      delete this;
      return true;
    }
  };
  CPropertyEntry::sValidPaste = true;
  TestObject parent;
  auto* child = new Owned;
  child->acceptCleanUp = false;
  // Counts the child's end from outside, since the child itself cannot be asked once it is gone.
  CountingListener watcher;
  child->AddListener(&watcher);
  parent.properties = {{5, K("obj "), u"Child", child}};
  {
    CObjectPropertyEntry root;
    // Set before the root is filled, so that the child's entry is added with both flags and takes
    // part in the clean-up.
    root.SetPasting(true);
    root.SetImporting(true);
    root.SetObject(&parent, kPropertySelf);
    root.ExpandAll();
    ASSERT_EQ(root.GetEntryCount(), 1);
  }
  // Exactly one: the object was removed during the entries' life, and not a second time when the
  // root ended.
  EXPECT_EQ(watcher.counts[kMessageBroadcasterDied], 1);
  EXPECT_FALSE(CPropertyEntry::GetValidPaste());
  CPropertyEntry::sValidPaste = true;
}

TEST_F(PropertyEntryTest, RefusedValueReport) {
  struct Case {
    bool importing;
    bool withObject;
    uint32_t id;
    const char16_t* expected;  // null: no message
  };
  // The id is printed as a signed 32-bit number: 0xB4C015D6 is 3032487382, and less 4294967296
  // that gives -1262479914. Nothing is reported outside an import, nor for the id in the second
  // row. Without an object a blank takes the place of the class and of the property name.
  const Case cases[] = {
      {false, true, 0xB4C015D6, nullptr},
      {true, true, 0x5AC06B0A, nullptr},
      {true, true, 0xB4C015D6, u"Class(Clip)  Tag(Name, -1262479914) failed to paste"},
      {true, true, 17, u"Class(Clip)  Tag(Name, 17) failed to paste"},
      {true, false, 17, u"Class( )  Tag( , 17) failed to paste"},
  };
  for (const Case& c : cases) {
    TestObject object;
    object.name = u"Clip";
    object.properties = {{c.id, K("text"), u"Name"}};
    CStringPropertyEntry entry;
    entry.SetImporting(c.importing);
    entry.SetTag(c.id);
    if (c.withObject) entry.SetObject(&object);
    MessageRecorder recorder;
    entry.PrintErrorMessage();
    if (!c.expected) {
      EXPECT_TRUE(recorder.messages.empty()) << c.id;
      continue;
    }
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].id, UserMessageId(kMessageTargetImport, kMessageKindError));
    EXPECT_EQ(recorder.messages[0].text, c.expected);
    // This report names no sender, unlike the clean-up's message, which carries the object.
    EXPECT_EQ(recorder.messages[0].sender, nullptr);
  }
}

TEST_F(PropertyEntryTest, ExportMessage) {
  struct Case {
    std::vector<int32_t> classes;
    const char16_t* text;
    message_action_t target;
    bool withObject;
    bool reported;
  };
  // The first row is the one that is reported. The next four each change one thing in it: the
  // target, the object, the text, the classes. The last two show that class 140 or 262 beside 60
  // keeps an element quiet.
  const Case cases[] = {
      {{60}, u"Menu 1", kMessageTargetExport, true, true},
      {{60}, u"Menu 1", kMessageTargetDefault, true, false},
      {{60}, u"Menu 1", kMessageTargetExport, false, false},
      {{60}, u"", kMessageTargetExport, true, false},
      {{}, u"Menu 1", kMessageTargetExport, true, false},
      {{60, 140}, u"Button", kMessageTargetExport, true, false},
      {{60, 262}, u"Command", kMessageTargetExport, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(MString(c.text).ToUtf8());
    TestObject object;
    object.classes = c.classes;
    object.text = c.text;
    CObjectPropertyEntry entry;
    if (c.withObject) entry.SetObject(&object);
    MessageRecorder recorder;
    entry.ExportMessage(c.target);
    // The qualified name bypasses the virtual call and runs the group's own version. Both calls
    // together may give only one message, so one of them has to stay silent.
    static_cast<CGroupPropertyEntry&>(entry).CGroupPropertyEntry::ExportMessage(c.target);
    if (!c.reported) {
      EXPECT_TRUE(recorder.messages.empty());
      continue;
    }
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].id, UserMessageId(c.target, kMessageKindInform));
    EXPECT_EQ(recorder.messages[0].text, MString(u"Exporting     ") + MString(c.text));
    EXPECT_EQ(recorder.messages[0].sender, static_cast<CPropertyObject*>(&object));
  }
}

TEST_F(PropertyEntryTest, ValueStringAndPlainEntry) {
  CPropertyEntry plain;
  EXPECT_EQ(plain.GetType(), K("gnrl"));
  // A plain entry's tag is unset, so searching for the unset id finds the entry itself.
  EXPECT_EQ(plain.FindEntry(kPropertyIdUnset), &plain);
  EXPECT_EQ(plain.FindEntry(1u), nullptr);
  EXPECT_FALSE(plain.CanModify());
  EXPECT_TRUE(plain.CanShow());
  plain.SetReadOnly(true);
  // Setting the flag has no effect on a plain entry.
  EXPECT_FALSE(plain.GetReadOnly());
  EXPECT_FALSE(plain.SetValueString(u"abc"));
  // The order of these three checks matters. The refused text is kept as the temporary string, and
  // the call to GetValueString() that follows replaces it with the empty value.
  EXPECT_EQ(plain.GetTempString(), u"abc");
  EXPECT_TRUE(plain.GetValueString().IsEmpty());
  EXPECT_TRUE(plain.GetTempString().IsEmpty());
  EXPECT_EQ(plain.GetEnumTotal(), 0u);
  EXPECT_EQ(plain.GetEnum(1), nullptr);
}

}  // namespace
