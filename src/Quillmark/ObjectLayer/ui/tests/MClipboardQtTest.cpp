// The object clipboard on Qt's clipboard (offscreen): Windows-1252 text
// reaches the system as Unicode and comes back as the same bytes, text of
// other programs comes back as ExportASCII makes it, Get copies at most
// its buffer, and copy and paste of objects go through it.
#include "MClipboardQt.h"

#include "OElement.h"
#include "ooClassRegistration.h"
#include "ooObjectClipboard.h"
#include "ooObjectCache.h"

#include "FieldPropertyEntry.h"
#include "MString.h"
#include "PropertyEntryMeta.h"
#include "ScopeLocks.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Checks both directions of the clipboard against Qt's own view of it. The tests put data through
// MClipboardQt or straight into the system clipboard, then read it from the other side or back
// again. They share one application, made only if none exists, because the clipboard needs it;
// SetUp empties the clipboard so that no test sees another's data.
class QtClipboard : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QGuiApplication::instance()) {
      // Qt refers to argc and argv for the application's whole life, so they are static and not
      // locals of this call.
      static int argc = 1;
      static char name[] = "ObjectLayerUiTests";
      static char* argv[] = {name, nullptr};
      application = new QGuiApplication(argc, argv);
    }
  }
  void SetUp() override { QGuiApplication::clipboard()->clear(); }

  static std::string Taken(MClipboard& clipboard) {
    void* data = nullptr;
    clipboard.GetAlloc(kClipboardText, &data);
    // A marker instead of an empty string, so that a pointer left null can't pass for an empty
    // text.
    if (!data) return "(none)";
    std::string bytes(static_cast<const char*>(data));
    std::free(data);
    return bytes;
  }
  static QGuiApplication* application;
};
QGuiApplication* QtClipboard::application = nullptr;

// Makes the expected bytes with the same ExportASCII call as Fetch, but here the count cuts the
// closing zero off.
std::string Windows1252(const std::u16string& text) {
  const MString wide(text.c_str());
  std::string bytes(size_t(wide.GetLength()) * 2 + 2, '\0');
  bytes.resize(size_t(wide.ExportASCII(bytes.data(), wide.GetLength() * 2 + 1, kWindowsCharacterSet)));
  return bytes;
}

TEST_F(QtClipboard, TextCrossesAsUnicodeAndComesBackAsWindows1252) {
  MClipboardQt clipboard;
  EXPECT_EQ(Taken(clipboard), "(none)") << "an empty clipboard leaves the pointer alone";

  const std::string cafe = "Name=caf\xe9\r\n";
  // The 11 characters and their zero byte make a size of 12; Put stops at the zero, so it doesn't
  // reach the system's text.
  clipboard.Put(kClipboardText, int32_t(cafe.size()) + 1, cafe.c_str());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Name=caf\xc3\xa9\r\n"));
  EXPECT_EQ(Taken(clipboard), cafe);

  // Text another program put, with a character Windows-1252 lacks.
  const std::u16string foreign = u"z\u0142oty \u00e9";
  QGuiApplication::clipboard()->setText(QString::fromUtf16(foreign.c_str(), qsizetype(foreign.size())));
  EXPECT_EQ(Taken(clipboard), Windows1252(foreign));

  // Get copies at most its buffer's size.
  char small[4] = {'#', '#', '#', '#'};
  clipboard.Put(kClipboardText, int32_t(cafe.size()) + 1, cafe.c_str());
  clipboard.Get(kClipboardText, 3, small);
  EXPECT_EQ(std::string(small, 4), "Nam#");
}

TEST_F(QtClipboard, OtherFormatsTravelAsBytes) {
  MClipboardQt clipboard;
  // The zero in second place would end a text after one byte; getting all four back shows that
  // this format isn't cut there.
  const char bytes[] = {1, 0, 2, 3};
  clipboard.Put(7, 4, bytes);
  char back[4] = {};
  clipboard.Get(7, 4, back);
  EXPECT_EQ(std::string(back, 4), std::string(bytes, 4));
}

TEST_F(QtClipboard, CopiedObjectsReachOtherProgramsAsUnicode) {
  ooRegisterObjectLayerClasses();
  RegisterPropertyEntryKinds();
  CPropertyEntryMetaList& kinds = CPropertyEntryMetaList::GetMetaList();
  // The list is shared by the process, so the kind is added only when it isn't there yet.
  if (!kinds.GetMetaClass(PropertyKind("name")))
    kinds.AddMetaClass(
        new CPropertyEntryMetaClass(PropertyKind("name"), PropertyKind("text"), &CStringPropertyEntry::New));
  TZuzSwizzler<OElement> element(dynamic_cast<OElement*>(ooObj::CreateHeld(kOElementClassId)));
  element->SetName(u"Caf\u00e9", false, false);
  element->Select();
  MClipboardQt clipboard;
  ooCopySelection(clipboard);
  element->Deselect();
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QString::fromUtf8("Name=Caf\xc3\xa9\r\n")));
  MString back;
  back.ImportASCII(Taken(clipboard).c_str(), -1);
  // Windows-1252 has a byte for é, so the script survives the narrowing and can be compared whole
  // with one made directly from the object.
  EXPECT_EQ(std::u16string(back.c_str()), ooObjectsAsScript({element.Get()}));
  ooObjectHolder::Clear();
}

}  // namespace
