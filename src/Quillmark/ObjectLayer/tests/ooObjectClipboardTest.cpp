// The object clipboard over an in-memory clipboard: the copied text (empty
// for nothing selected, the objects' scripts in Windows-1252), cut, copy
// special, and paste through a minimal paste root into the selected
// container inside a quiet link-restoring scope.
#include "ooTestClasses.h"

#include "MClipboard.h"
#include "OElement.h"
#include "OIcon.h"
#include "ooClassRegistration.h"
#include "ooReferenceEntry.h"
#include "ooObjectClipboard.h"
#include "ooObjectCache.h"
#include "ooObjectSelect.h"

#include "FieldPropertyEntry.h"
#include "LattimerServices.h"
#include "PasteRoot.h"
#include "PropertyEntryMeta.h"
#include "ScopeLocks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

// The clipboard as bytes per format.
class MemoryClipboard : public MClipboard {
 public:
  // Put replaces what the format held before. The size counts bytes and the string keeps embedded
  // and trailing zeros, so a text's terminator is stored as part of the value.
  void Put(int32_t format, int32_t size, const void* data) override {
    bytes[format].assign(static_cast<const char*>(data), size_t(size));
  }
  // A missing or empty format leaves *data unwritten, so a caller that wants to recognise that
  // case must set the pointer beforehand. Otherwise the bytes come as a separate malloc block, not
  // as a view into the map.
  void GetAlloc(int32_t format, void** data) override {
    auto found = bytes.find(format);
    if (found == bytes.end() || found->second.empty()) return;
    *data = std::malloc(found->second.size());
    std::memcpy(*data, found->second.data(), found->second.size());
  }
  // Copies the smaller of the two sizes. A 4-byte buffer against 10 stored bytes gets the first 4;
  // a 10-byte buffer against 4 stored bytes keeps its last 6 unchanged. A missing format leaves
  // the buffer alone.
  void Get(int32_t format, int32_t size, void* buffer) override {
    auto found = bytes.find(format);
    if (found == bytes.end()) return;
    std::memcpy(buffer, found->second.data(), std::min(size_t(size), found->second.size()));
  }
  std::map<int32_t, std::string> bytes;
};

constexpr int32_t kLinkedElementClassId = 9060;
constexpr uint32_t kLinkedElementLinkId = 0x20C09061;

// An element with a reference to another element, shown as a 'ref ' row.
class LinkedElement : public OElement {
 public:
  static ooClassRegistration sClass;
  static void New(CZuzSwizzlerBase& result) { result.AssignObject(new LinkedElement()); }
  // The null member list means the class adds no stored member to OElement's table: link lives in
  // memory and reaches the clipboard through its property row. GetMetaClass answers null until
  // this has run.
  static void Register() {
    sClass.Begin();
    sClass.table =
        sClass.Finish(OElement::InitMetaClass(nullptr, kLinkedElementClassId), kLinkedElementClassId);
  }
  uint32_t GetClassID() const override { return kLinkedElementClassId; }
  CZuzRecordMember* GetMetaClass() const override { return sClass.table; }
  bool IsInstanceOf(int32_t classId) override {
    return classId == kLinkedElementClassId || OElement::IsInstanceOf(classId);
  }
  // The inherited rows come first, so the link's row follows the name in the script. The 'ref '
  // kind must have been registered, which the fixture's SetUp does.
  void AddPropertyEntry(CPropertyEntry* group) override {
    OElement::AddPropertyEntry(group);
    if (group) group->AddEntry(link.Get(), kLinkedElementLinkId, PropertyKind("ref "), false);
  }
  // This name is the left side of the script line, as in "Link=Alpha". IDs of inherited rows go to
  // the base.
  bool GetPropertyName(uint32_t id, MString& name) const override {
    if (id != kLinkedElementLinkId) return OElement::GetPropertyName(id, name);
    name = u"Link";
    return true;
  }
  bool CanModify(CPropertyEntry* entry, uint32_t id) override {
    return id == kLinkedElementLinkId || OElement::CanModify(entry, id);
  }
  // The counterpart of the 'ref ' row: restoring a link by name ends here. An object that is not
  // an OElement becomes null in the cast, so link never holds the wrong type.
  void LinkObject(ooObj* object, uint32_t id, int32_t value) override {
    if (id == kLinkedElementLinkId)
      link = dynamic_cast<OElement*>(object);
    else
      OElement::LinkObject(object, id, value);
  }
  TZuzSwizzler<OElement> link;
};
ooClassRegistration LinkedElement::sClass(kLinkedElementClassId, kOElementClassId, "LinkedElement",
                                          "Linked Element", LinkedElement::New);

// Pastes every "Object=<label>" block into the first selected object.
class SelectionPasteRoot : public CPasteRootEntry {
 public:
  SelectionPasteRoot() : CPasteRootEntry(nullptr, false) {}
  // Matches the makePasteRoot service. Both arguments are ignored, because the root finds its
  // container through the selection.
  static CPasteRootEntry* Make(CPropertyObject*, bool) { return new SelectionPasteRoot(); }

 protected:
  // Returns where reading goes on: the following line if this one makes no object, or the place
  // where PasteScript stopped if it does. The container is looked up anew for each line, so the
  // selection must stay in place during the paste.
  char16_t* ParseRootLine(char16_t* line, message_action_t target) override {
    char16_t* end = line;
    while (*end && *end != u'\n') ++end;
    // Steps over the newline but not over the terminating zero, so on the last line the result
    // still points inside the text.
    char16_t* next = *end ? end + 1 : end;
    const std::u16string text(line, end);
    const size_t eq = text.find(u'=');
    if (eq == std::u16string::npos) return next;
    // Script lines end in "\r\n", so the '\r' is still on the label here. "Object=Linked
    // Element\r" becomes "Linked Element" and can be compared. The part before the '=' is not
    // checked.
    std::u16string label = text.substr(eq + 1);
    while (!label.empty() && (label.back() == u'\r' || label.back() == u' ')) label.pop_back();
    const int32_t classId = label == u"Linked Element" ? kLinkedElementClassId : 0;
    ooObjectSelect* selection = ooObjectSelect::Get();
    ooObj* container = selection->GetCount() > 0 ? selection->GetObjectAt(0) : nullptr;
    // AddChild is asked only when the label is known and something is selected. In the other cases
    // child is null and the line is skipped.
    CPropertyObject* child = classId && container ? container->AddChild(classId) : nullptr;
    if (!child) return next;
    CObjectPropertyEntry entry;
    // Pasting is switched on before the object is set and its rows are expanded, and the rows must
    // exist before the script is read into them.
    entry.SetPasting(true);
    entry.SetObject(child);
    entry.ExpandAll();
    // Starts right after the '=', at the label, so the entry reads the label and the block behind
    // it.
    return entry.PasteScript(line + eq + 1, target);
  }
};

class Clipboard : public ooDatabaseTest {
 protected:
  void SetUp() override {
    ooDatabaseTest::SetUp();
    // Scripts are built from rows whose kinds are looked up by code, so the kinds must be
    // registered before a test copies or pastes. 'name' and 'icon' are given the plain string
    // entry here.
    RegisterPropertyEntryKinds();
    ooRegisterPropertyKind("name", "text", &CStringPropertyEntry::New);
    ooRegisterPropertyKind("icon", "text", &CStringPropertyEntry::New);
    ooRegisterReferenceEntryKind();
    // A registration lasts beyond a single test, so the class is registered just the first time.
    if (!CZuzMetaClassBase::IsRegistered(kLinkedElementClassId)) LinkedElement::Register();
    // The selection is application-wide; objects left over from another test would end up in the
    // copied text.
    ooObj::DeselectAll();
  }
  void TearDown() override {
    ooObj::DeselectAll();
    ooDatabaseTest::TearDown();
  }
};

// The clipboard's text as wide text.
std::u16string ClipboardText(MemoryClipboard& clipboard) {
  MString text;
  // Reading through c_str stops at the stored terminator, so it does not become part of the
  // result. The index operator adds an empty entry for a missing format, which gives an empty
  // text.
  text.ImportASCII(clipboard.bytes[kClipboardText].c_str(), -1);
  return std::u16string(text.c_str());
}

TEST_F(Clipboard, CopyPutsTheSelectedObjectsAsWindows1252ScriptText) {
  MemoryClipboard clipboard;
  ooCopySelection(clipboard);
  EXPECT_EQ(clipboard.bytes[kClipboardText], std::string(1, '\0')) << "nothing selected: an empty text";

  TZuzSwizzler<OElement> cafe = ooMakeElement(u"Caf\u00e9");
  TZuzSwizzler<OElement> second = ooMakeElement(u"Second");
  cafe->ExtendSelection();
  second->ExtendSelection();
  ooCopySelection(clipboard);
  const std::string& bytes = clipboard.bytes[kClipboardText];
  // U+00E9 is the single byte E9 in Windows-1252; UTF-8 would give the two bytes C3 A9.
  EXPECT_NE(bytes.find("Name=Caf\xe9\r\n"), std::string::npos) << "Windows-1252";
  EXPECT_EQ(ClipboardText(clipboard), ooObjectsAsScript({cafe.Get(), second.Get()}));
  EXPECT_LT(bytes.find("Caf"), bytes.find("Second")) << "selection order";
  EXPECT_EQ(bytes.back(), '\0');

  // Copy Special wants exactly one object, and the base offers no text.
  MemoryClipboard special;
  // Two objects are selected here, so nothing is put at all. That differs from ooCopySelection,
  // which puts an empty text when it has nothing to copy.
  ooCopySpecialSelection(special);
  EXPECT_TRUE(special.bytes.empty());
  EXPECT_TRUE(ooCopySpecialMenuText().empty());
  second->Deselect();
  ooCopySpecialSelection(special);
  EXPECT_EQ(ClipboardText(special), ooObjectsAsScript({cafe.Get()}));
}

TEST_F(Clipboard, ACopiedIconElementHasNoIconRow) {
  TZuzSwizzler<ooObj> icon(ooObj::CreateHeld(kOIconElementClassId));
  CObjectPropertyEntry shown;
  shown.SetObject(icon.Get());
  shown.SetTag(kPropertySelf);
  shown.ExpandAll();
  // The extra unit is room for the terminator. CopyScript returns the end of the text, and the
  // resize cuts the string there.
  std::u16string all(shown.GetScriptLength() + 1, u'\0');
  all.resize(size_t(shown.CopyScript(all.data(), all.size(), kMessageTargetDefault) - all.data()));
  // Outside a copy the icon has a row (unnamed: the icon names nothing).
  EXPECT_EQ(all, u"Object=Icon Element\r\n{\r\n\tName=element\r\n\t=\r\n}\r\n");
  EXPECT_EQ(ooObjectsAsScript({icon.Get()}), u"Object=Icon Element\r\n{\r\n\tName=element\r\n}\r\n");
}

TEST_F(Clipboard, PasteRecreatesCopiedObjectsInTheSelectedContainerWithLinksByName) {
  const StServices services;
  // The copied objects: Beta refers to Alpha.
  TZuzSwizzler<LinkedElement> alpha(dynamic_cast<LinkedElement*>(ooObj::CreateHeld(kLinkedElementClassId)));
  TZuzSwizzler<LinkedElement> beta(dynamic_cast<LinkedElement*>(ooObj::CreateHeld(kLinkedElementClassId)));
  alpha->SetName(u"Alpha", false, false);
  beta->SetName(u"Beta", false, false);
  beta->link = alpha.Get();
  alpha->ExtendSelection();
  beta->ExtendSelection();
  MemoryClipboard clipboard;
  ooCopySelection(clipboard);
  ASSERT_NE(ClipboardText(clipboard).find(u"Link=Alpha"), std::u16string::npos);

  // Cut is Copy, then the selected objects leave their owners.
  MemoryClipboard cut;
  ooCutSelection(cut);
  // Compares the whole maps, so both the formats and their bytes must agree.
  EXPECT_EQ(cut.bytes, clipboard.bytes);
  EXPECT_EQ(ooObjectSelect::Get()->GetCount(), 0);

  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  TZuzSwizzler<ooTestThing> owner = ooTestThing::Make();
  ooObj::InsertIntoDatabase(database.Get(), owner.Get());
  TZuzSwizzler<ooOrderedList> container(
      dynamic_cast<ooOrderedList*>(ooObj::CreateHeld(kooOrderedListClassId)));
  // The list takes OElement objects, and LinkedElement counts as one through its base class.
  container->SetObjectClassId(kOElementClassId);
  container->SetParent(owner.Get());
  ooObj::InsertIntoDatabase(database.Get(), container.Get());
  // Select replaces the selection, so the container is object 0 when ParseRootLine asks for it.
  container->Select();

  LattimerServices().makePasteRoot = &SelectionPasteRoot::Make;
  // An empty clipboard pastes nothing but still commits.
  MemoryClipboard empty;
  ooPasteSelection(empty);
  EXPECT_EQ(container->GetCount(), 0);
  EXPECT_EQ(container->GetChangeState(), kZuzClean);

  ooPasteSelection(clipboard);
  ASSERT_EQ(container->GetCount(), 2);
  auto* pastedAlpha = dynamic_cast<LinkedElement*>(container->GetObjectAt(0));
  auto* pastedBeta = dynamic_cast<LinkedElement*>(container->GetObjectAt(1));
  ASSERT_TRUE(pastedAlpha && pastedBeta);
  char16_t name[256];
  EXPECT_EQ(std::u16string(pastedAlpha->GetName(name)), u"Alpha");
  EXPECT_EQ(std::u16string(pastedBeta->GetName(name)), u"Beta");
  // The original Alpha is still alive under the same name, so this comparison also shows that the
  // link does not lead back to the copied object.
  EXPECT_EQ(pastedBeta->link.Get(), pastedAlpha) << "restored by name in the pasted-into database";
  EXPECT_EQ(pastedAlpha->link.Get(), nullptr);
  EXPECT_EQ(pastedBeta->GetChangeState(), kZuzClean) << "committed";
  EXPECT_EQ(ooObjectsAsScript({pastedAlpha, pastedBeta}), ooObjectsAsScript({alpha.Get(), beta.Get()}));
  ooObj::DeselectAll();
  // The link and the local holders are dropped first, so the test itself keeps none of these
  // objects alive when CloseFile purges the database.
  pastedBeta->link.Clear();
  container.Clear();
  owner.Clear();
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace
