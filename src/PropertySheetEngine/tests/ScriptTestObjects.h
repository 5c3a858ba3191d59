// Test objects for the property script tests: a clip that has every typed
// kind, a rich text and a sub-object; a list that makes clips when a paste
// asks for them; a paste root that reads top-level lines as the program's
// root does (a line whose value is a class label makes an object of that
// class under the target and pastes the block that follows into it); and
// helpers to copy, export and import a tree.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "File.h"
#include "PasteRoot.h"
#include "TestObjects.h"

namespace script_test {

constexpr uint32_t kNameId = 0xB4C015D6;

// The class ids the test root knows by label.
enum ClipClass : int32_t { kNoClass = 0, kClipClass = 1, kRefusingClass = 2, kRejectingClass = 3 };

template <typename T>
void SetBytes(TestObject& object, uint32_t id, T value) {
  std::vector<uint8_t>& bytes = object.bytes[id];
  bytes.resize(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
}

class Clip : public TestObject {
 public:
  explicit Clip(const char16_t* label = u"Clip") {
    name = label;
    choices = {{1, u"Low"}, {2, u"High"}};
    sub.name = u"Settings";
    sub.properties = {{20, K("slng"), u"Level"}};
    properties = {
        {kNameId, K("text"), u"Name"},      {2, K("schr"), u"Char"},     {3, K("ubyt"), u"Byte"},
        {4, K("ssht"), u"Short"},           {5, K("usht"), u"UShort"},   {6, K("slng"), u"Long"},
        {7, K("ulng"), u"ULong"},           {8, K("flt "), u"Float"},    {9, K("dble"), u"Double"},
        {10, K("enum"), u"Quality"},        {11, K("bool"), u"Visible"}, {12, K("font"), u"Font"},
        {13, K("rtf "), u"Rich"},           {14, K("time"), u"Start"},   {15, K("text"), u"Comment"},
        {16, K("obj "), u"Settings", &sub},
    };
  }
  // Every kind holds a value; the comment is left empty.
  void Fill(const char16_t* clipName) {
    texts[kNameId] = clipName;
    SetBytes<int8_t>(*this, 2, -5);
    SetBytes<uint8_t>(*this, 3, 200);
    SetBytes<int16_t>(*this, 4, -300);
    SetBytes<uint16_t>(*this, 5, 60000);
    SetBytes<int32_t>(*this, 6, -70000);
    SetBytes<uint32_t>(*this, 7, 4000000000u);
    SetBytes<float>(*this, 8, 1.5f);
    SetBytes<double>(*this, 9, -2.25);
    SetBytes<int32_t>(*this, 10, 2);
    SetBytes<uint8_t>(*this, 11, 1);
    texts[12] = u"DejaVu Sans";
    texts[13] = u"{\\rtf1 {\\b Caf\u00e9} x\r\n{\\i }\r\nend}";
    times[14] = CTimecode(1, 2, 3, 4, 30.0);
    texts[15] = u"";
    SetBytes<int32_t>(sub, 20, 7);
  }
  void MakeDirty(uint32_t id) override { dirty.push_back(id); }

  TestObject sub;
  std::vector<uint32_t> dirty;
};

class ClipList : public CPropertyObjectList {
 public:
  ~ClipList() override { deleteList(); }
  CPropertyObject* AddChild(int32_t classId) override {
    Clip* clip = nullptr;
    switch (classId) {
      case kClipClass:
        clip = new Clip;
        break;
      case kRefusingClass:
        clip = new Clip(u"Refusing");
        clip->refuse = true;
        SetBytes<int32_t>(*clip, 6, 1);  // kept: a pasted 5 differs
        break;
      case kRejectingClass:
        clip = new Clip(u"Rejecting");
        clip->acceptCleanUp = false;
        break;
      default:
        return nullptr;
    }
    addToList(clip, LArray::kLastIndex);
    return clip;
  }
  Clip* At(int32_t index) {
    CPropertyObject* item = nullptr;
    return FetchItemAt(index, &item) ? static_cast<Clip*>(item) : nullptr;
  }
};

inline int32_t LabelToClass(const std::u16string& label) {
  if (label == u"Clip") return kClipClass;
  if (label == u"Refusing") return kRefusingClass;
  if (label == u"Rejecting") return kRejectingClass;
  return kNoClass;
}

inline std::u16string Trimmed(const char16_t* begin, const char16_t* end) {
  std::u16string copy(begin, end);
  return CPropertyEntry::TrimString(copy.data());
}

inline char16_t* PastLine(char16_t* p) {
  while (*p && *p != u'\n') ++p;
  return *p ? p + 1 : p;
}

// Reads top-level lines as the program's paste root does.
class TestPasteRoot : public CPasteRootEntry {
 public:
  TestPasteRoot(CPropertyObject* target, bool importing)
      : CPasteRootEntry(nullptr, importing), mTarget(target) {}

 protected:
  char16_t* ParseRootLine(char16_t* line, message_action_t target) override {
    char16_t* end = line;
    while (*end && *end != u'\n') ++end;
    char16_t* eq = line;
    while (eq < end && *eq != u'=') ++eq;
    if (eq == end || Trimmed(line, eq) == u"Object") return PastLine(line);
    const int32_t classId = LabelToClass(Trimmed(eq + 1, end));
    if (classId == kNoClass) {
      char16_t* open = FindBlockStart(eq + 1);
      if (!open) return PastLine(line);
      char16_t* close = FindBlockEnd(open);
      return *close ? close + 1 : close;
    }
    CPropertyObject* child = mTarget ? mTarget->AddChild(classId) : nullptr;
    if (!child) return PastLine(line);
    auto* entry = new CObjectPropertyEntry;
    entry->SetPasting(GetPasting());
    entry->SetCopying(GetCopying());
    entry->SetImporting(GetImporting());
    entry->SetObject(child);
    entry->ExpandAll();
    char16_t* next = entry->PasteScript(eq + 1, target);
    delete entry;
    return next;
  }

 private:
  CPropertyObject* mTarget;
};

// The object's script as the clipboard copies it; checks that the copy
// writes exactly the measured length.
inline std::u16string CopyText(CPropertyObject* object, message_action_t target = kMessageTargetDefault) {
  CObjectPropertyEntry root;
  root.SetObject(object);
  root.SetCopying(true);
  root.SetTag(kPropertySelf);
  root.ExpandAll();
  const uint32_t length = root.GetScriptLength();
  std::vector<char16_t> buffer(length + 1, u'#');
  char16_t* end = root.CopyScript(buffer.data(), buffer.size(), target);
  EXPECT_EQ(end - buffer.data(), static_cast<ptrdiff_t>(length));
  EXPECT_EQ(*end, u'\0');
  return std::u16string(buffer.data(), end);
}

inline std::string TempPath(const std::string& name) {
  static int counter = 0;
  return testing::TempDir() + "script_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + "_" +
         name;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Exports the object as the script export does; the file's bytes.
inline std::string ExportBytes(CPropertyObject* object) {
  const std::string path = TempPath("export.scp");
  {
    MFileUniv file;
    EXPECT_EQ(file.FOpen(MString::FromUtf8(path), MFile::kCreateText), 0);
    CObjectPropertyEntry root;
    root.SetObject(object);
    root.SetTag(kPropertySelf);
    root.SetExporting(true);
    root.ExpandAndCopy(&file);
    file.FClose();
  }
  std::string bytes = ReadBytes(path);
  ::unlink(path.c_str());
  return bytes;
}

// Pastes the text through a test root into the list; whether the paste
// stayed valid.
inline bool PasteText(const std::u16string& text, ClipList& into, bool importing) {
  std::u16string copy = text;
  TestPasteRoot root(&into, importing);
  root.PasteScript(copy.data(), importing ? kMessageTargetImport : kMessageTargetGeneral);
  return CPropertyEntry::GetValidPaste();
}

inline bool ImportBytes(const std::string& bytes, ClipList& into) {
  MString text;
  text.ImportASCII(bytes.data(), static_cast<long>(bytes.size()));
  return PasteText(std::u16string(text.view()), into, true);
}

}  // namespace script_test
