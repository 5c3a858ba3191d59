// The program's assembly, in this process: the application started with
// the scenario editor's property kind hooks and paste root as the program
// fills them has every application kind registered, and after shut-down
// the program's own kinds answer 'errr' while the engine's and the object
// layer's stay; and the Edit commands on
// Qt's clipboard carry data folders as script text through the program's
// paste root: copy and cut put both scripts in one text, in selection
// order, and pasting it into a fresh project makes equal folders.
#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "CommandIds.h"
#include "ButtonReferencePropertyEntry.h"
#include "ChapterBreaksPropertyEntry.h"
#include "EditCommands.h"
#include "FacetteUiTestSupport.h"
#include "FilepathPropertyEntry.h"
#include "MClipboardQt.h"
#include "NamePropertyEntry.h"
#include "OData.h"
#include "LattimerServices.h"
#include "ObjectLayerServices.h"
#include "PasteRoot.h"
#include "PastePropertyEntry.h"
#include "PropertyDisplayMeta.h"
#include "PropertyEntryMeta.h"
#include "PropertyKindHooks.h"
#include "QtEditFocus.h"
#include "ShellServices.h"
#include "ShellTestFixture.h"
#include "ValueObjectPropertyEntry.h"
#include "ooObjectClipboard.h"
#include "ooObjectSelect.h"

namespace {

uint32_t ShellUiKindCode(const char* text) {
  return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
         (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

// Empty when the texts are equal, else their first differing lines (the
// scripts are long: a whole text would drown the difference).
std::string ShellUiScriptDifference(const std::u16string& got, const std::u16string& wanted) {
  size_t at = 0;
  while (at < got.size() && at < wanted.size() && got[at] == wanted[at]) ++at;
  if (at == got.size() && at == wanted.size()) return {};
  const auto line = [at](const std::u16string& text) {
    const size_t start = text.rfind(u'\n', at == 0 ? 0 : at - 1);
    const size_t from = start == std::u16string::npos ? 0 : start + 1;
    return MString(text.substr(from, text.find(u'\r', from) - from).c_str()).ToUtf8();
  };
  return "at " + std::to_string(at) + ": \"" + line(got) + "\" where \"" + line(wanted) + "\" was wanted";
}

class ShellUiProgram : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    SShellServices& hooks = ShellServices();
    hooks.registerPropertyKinds = RegisterPropertyKinds;
    hooks.releasePropertyKinds = UnregisterPropertyKinds;
    LattimerServices().makePasteRoot = &CPastePropertyEntry::Make;
    ObjectLayerServices().elementRenameMap = &CNamePropertyEntry::GetRenameMap();
    app = std::make_unique<CQuillmarkProApp>();
    ASSERT_TRUE(app->InitInstance());
    ASSERT_NE(app->OpenDocumentFile(MString(folder.WidePath("Project.scn").c_str())), nullptr);
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    SetQuillmarkEditFocus(&focus);
    QGuiApplication::clipboard()->clear();
    ooObj::DeselectAll();
  }
  void TearDown() override {
    ooObj::DeselectAll();
    SetQuillmarkEditFocus(nullptr);
    QGuiApplication::clipboard()->clear();
    if (app && !exited) {
      app->CloseAllDocuments();
      app->ExitInstance();
    }
    app.reset();
    ShellTest::TearDown();
  }
  CZuzDatabaseBase* Database() { return app->GetDocument()->GetDatabase(); }
  std::u16string ClipboardText() {
    MClipboardQt clipboard;
    void* bytes = nullptr;
    clipboard.GetAlloc(kClipboardText, &bytes);
    if (!bytes) return u"(none)";
    MString text;
    text.ImportASCII(static_cast<const char*>(bytes), -1);
    std::free(bytes);
    return std::u16string(text.c_str());
  }

  std::unique_ptr<CQuillmarkProApp> app;
  bool exited = false;
  CQtEditFocus focus;
};

TEST_F(ShellUiProgram, StartUpRegistersEveryKindAndShutDownTheProgramsOwn) {
  // The program's own entry kinds, each with its class's factory.
  const struct {
    const char* kind;
    NewPropertyEntryFunc factory;
  } programEntries[] = {
      {"clst", &CChecklistPropertyEntry::New},
      {"name", &CNamePropertyEntry::New},
      {"path", &CFilepathPropertyEntry::New},
      {"save", &CFileSavePropertyEntry::New},
      {"dir ", &CDirectoryPathPropertyEntry::New},
      {"icon", &CIconPropertyEntry::New},
      {"bref", &CButtonReferencePropertyEntry::New},
      {"colr", &CColorPropertyEntry::New},
      {"ctst", &CContrastPropertyEntry::New},
      {"pxar", &CPixelAreaPropertyEntry::New},
      {"rect", &CRectPropertyEntry::New},
      {"size", &CSizePropertyEntry::New},
      {"conv", &CConversionPropertyEntry::New},
      {"ilst", &CInteractiveListPropertyEntry::New},
      {"chap", &CChapterBreaksPropertyEntry::New},
  };
  // The engine's and the object layer's kinds.
  const char* const ownersEntries[] = {"gnrl", "fld ", "text", "num ", "obj ",
                                       "ref ", "grp ", "list", "rlst"};
  const char* const programDisplays[] = {"clst", "path", "save", "dir ", "icon", "bref", "colr",
                                         "ctst", "pxar", "rect", "size", "conv", "ilst", "chap"};
  const char* const engineDisplays[] = {"gnrl", "bool", "enum", "font", "grp ",
                                        "num ", "obj ", "ref ", "text", "time"};
  const CPropertyEntryMetaList& entries = CPropertyEntryMetaList::GetMetaList();
  const CPropertyDisplayMetaList& displays = CPropertyDisplayMetaList::GetMetaList();

  for (const auto& row : programEntries) {
    SCOPED_TRACE(row.kind);
    std::unique_ptr<CPropertyEntry> entry(entries.CreatePropertyEntry(ShellUiKindCode(row.kind)));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetType(), ShellUiKindCode(row.kind));
  }
  for (const char* kind : ownersEntries)
    EXPECT_NE(entries.GetMetaClass(ShellUiKindCode(kind)), nullptr) << kind;
  for (const char* kind : programDisplays)
    EXPECT_NE(displays.GetMetaClass(ShellUiKindCode(kind)), nullptr) << kind;
  for (const char* kind : engineDisplays)
    EXPECT_NE(displays.GetMetaClass(ShellUiKindCode(kind)), nullptr) << kind;
  app->CloseAllDocuments();
  app->ExitInstance();
  exited = true;
  for (const auto& row : programEntries) {
    SCOPED_TRACE(row.kind);
    EXPECT_EQ(entries.GetMetaClass(ShellUiKindCode(row.kind)), nullptr);
    std::unique_ptr<CPropertyEntry> entry(row.factory());
    EXPECT_EQ(entry->GetType(), ShellUiKindCode("errr"));
  }
  for (const char* kind : ownersEntries)
    EXPECT_NE(entries.GetMetaClass(ShellUiKindCode(kind)), nullptr) << kind;
  for (const char* kind : programDisplays)
    EXPECT_EQ(displays.GetMetaClass(ShellUiKindCode(kind)), nullptr) << kind;
  for (const char* kind : engineDisplays)
    EXPECT_NE(displays.GetMetaClass(ShellUiKindCode(kind)), nullptr) << kind;
}

TEST_F(ShellUiProgram, FoldersTravelAsScriptTextIntoAFreshProject) {
  ODataGroup* root = ODataGroup::GetRoot(Database());
  TZuzSwizzler<ODataGroup> stills(root->CreateSubFolder(MString(u"Stills")));
  stills->CreateSubFolder(MString(u"Menus"));
  TZuzSwizzler<ODataGroup> audio(root->CreateSubFolder(MString(u"Audio")));
  ooObj::CommitDatabase(Database());
  const std::u16string stillsScript = ooObjectsAsScript({stills.Get()});
  const std::u16string audioScript = ooObjectsAsScript({audio.Get()});
  ASSERT_NE(stillsScript.find(u"Name=Menus"), std::u16string::npos);
  const int32_t folders = root->GetDataList()->GetCount();

  // The text follows the selection's order.
  audio->ExtendSelection();
  stills->ExtendSelection();
  EXPECT_TRUE(app->OnCommand(kCmdCopy));
  EXPECT_EQ(ShellUiScriptDifference(ClipboardText(), audioScript + stillsScript), "");

  // Cut puts the text there and takes the folders away.
  ooObj::DeselectAll();
  stills->ExtendSelection();
  audio->ExtendSelection();
  QGuiApplication::clipboard()->clear();
  EXPECT_TRUE(app->OnCommand(kCmdCut));
  EXPECT_EQ(ShellUiScriptDifference(ClipboardText(), stillsScript + audioScript), "");
  EXPECT_EQ(root->GetDataList()->GetCount(), folders - 2);
  stills.Clear();
  audio.Clear();

  // Pasted into the data folder of a fresh project: two folders whose
  // script texts equal those of the folders they were copied from.
  TZuzSwizzler<CZuzDatabaseBase> other = ZuzNewDatabaseFile(folder.WidePath("Other.scn"));
  ASSERT_TRUE(other);
  EnterProjectCatalogue(*other);
  TZuzSwizzler<ODataGroup> fresh(ODataGroup::GetRoot(other.Get()));
  ASSERT_TRUE(fresh);
  ooObj::CommitDatabase(other.Get());
  fresh->Select();
  EXPECT_TRUE(app->GetCommands().IsEnabled(kCmdPaste));
  EXPECT_TRUE(app->OnCommand(kCmdPaste));
  ooOrderedList* pasted = fresh->GetDataList();
  ASSERT_EQ(pasted->GetCount(), 2);
  EXPECT_EQ(ShellUiScriptDifference(ooObjectsAsScript({pasted->GetObjectAt(0)}), stillsScript), "");
  EXPECT_EQ(ShellUiScriptDifference(ooObjectsAsScript({pasted->GetObjectAt(1)}), audioScript), "");
  EXPECT_FALSE(other->HasPendingWork()) << "committed";

  // With no text on the clipboard Paste is disabled and makes nothing.
  QGuiApplication::clipboard()->clear();
  EXPECT_FALSE(app->GetCommands().IsEnabled(kCmdPaste));
  app->OnCommand(kCmdPaste);
  EXPECT_EQ(pasted->GetCount(), 2);

  ooObj::DeselectAll();
  fresh.Clear();
  ooObjectHolder::Clear();
  {
    ooObjectCache cache;
    ooObjectCache::PurgeDatabase(other.Get());
  }
  EXPECT_EQ(other->Close(0), 0);
}

}  // namespace
