// The scenario page of the program whole, driven as the user drives it
// (clicks, context menus and menu commands on the real windows,
// offscreen): the Edit commands act on the navigation object selected in
// the tree or the graph; Help's Contents and "On the Web" reach the
// shell's opening of documents and addresses, and a missing help file or
// a failed opening is reported; Print Preview prints the scenario graph
// (pdftotext reads the node labels on its first page); the graph's context
// menu is the node's object menu and runs its commands.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CommandIds.h"
#include "FileTestSupport.h"
#include "NavigationEditView.h"
#include "ODomain.h"
#include "NavigationIconView.h"
#include "ObjectIconNode.h"
#include "OutsideJudge.h"
#include "ProgramPages.h"
#include "QuillmarkWindows.h"
#include "ScenarioModuleView.h"
#include "ooObjectSelect.h"

namespace {

using programtest::ProgramPagesTest;
using programtest::WhenModalShows;

// Every window service goes to the program's own windows, except that the
// opening of documents and addresses is recorded and answers as told.
class StOpenRecorder : public IQuillmarkWindows {
 public:
  StOpenRecorder() : mProgram(GetQuillmarkWindows()) { SetQuillmarkWindows(this); }
  ~StOpenRecorder() override { SetQuillmarkWindows(mProgram); }
  StOpenRecorder(const StOpenRecorder&) = delete;
  StOpenRecorder& operator=(const StOpenRecorder&) = delete;

  void StartDrawingKit() override { mProgram->StartDrawingKit(); }
  void StopDrawingKit() override { mProgram->StopDrawingKit(); }
  void StartDragDrop() override { mProgram->StartDragDrop(); }
  void StopDragDrop() override { mProgram->StopDragDrop(); }
  void ShowSplash(const MString& picture, int32_t time) override { mProgram->ShowSplash(picture, time); }
  void DismissSplash() override { mProgram->DismissSplash(); }
  void ConnectDispatcher() override { mProgram->ConnectDispatcher(); }
  void ShowMainFrame() override { mProgram->ShowMainFrame(); }
  void SetBusyCursor(bool shown) override { mProgram->SetBusyCursor(shown); }
  void SetTrashCursor(bool shown) override { mProgram->SetTrashCursor(shown); }
  void ShowAbout(const MString& title, const std::vector<MString>& modules) override {
    mProgram->ShowAbout(title, modules);
  }
  void ShowPrintSetup() override { mProgram->ShowPrintSetup(); }
  bool OpenExternal(const MString& fileOrAddress) override {
    opened.push_back(fileOrAddress.ToUtf8());
    return opens;
  }
  MString AskSavePath(const MString& path) override { return mProgram->AskSavePath(path); }

  std::vector<std::string> opened;
  bool opens = true;

 private:
  IQuillmarkWindows* mProgram;
};

// The executable's path for a scope (the documentation folder lies beside
// it); the file keeps the program's name, so the profile stays the same.
class StExecutablePath {
 public:
  explicit StExecutablePath(const std::string& folder) : mWas(CQuillmarkDirectories::GetExecutablePath()) {
    const std::string name = std::filesystem::path(mWas.ToUtf8()).filename().string();
    CQuillmarkDirectories::SetExecutablePath(MString::FromUtf8(folder + "/" + name).c_str());
  }
  ~StExecutablePath() { CQuillmarkDirectories::SetExecutablePath(mWas.c_str()); }
  StExecutablePath(const StExecutablePath&) = delete;
  StExecutablePath& operator=(const StExecutablePath&) = delete;

 private:
  MString mWas;
};

class ScenarioPage : public ProgramPagesTest {
 protected:
  void StartOnScenarioPage() { ASSERT_NO_FATAL_FAILURE(StartOnPage(EEditorPage::kScenario)); }
  CNewScenarioModuleView* Page() const {
    return dynamic_cast<CNewScenarioModuleView*>(Pages()->GetCurrentView());
  }
  CNavigationIconView* Graph() const { return Page()->GetEditView()->GetGraph(); }
  ooObj* ClickInTree(const char* name) { return ProgramPagesTest::ClickInTree(Page()->GetTree(), name); }

  // The graph's node of the object, and the middle of its icon in the
  // graph window (scrolled as it is).
  CObjectIconNode* NodeOf(ooObj* object) {
    std::function<CObjectNode*(CObjectNode*)> find = [&](CObjectNode* node) -> CObjectNode* {
      if (!node) return nullptr;
      if (node->GetObjectW() == object && !node->IsAttached()) return node;
      for (int32_t i = 0; i < node->GetChildCount(); ++i)
        if (CObjectNode* found = find(node->GetChild(i))) return found;
      return nullptr;
    };
    return dynamic_cast<CObjectIconNode*>(find(Graph()->GetRootNode()));
  }
  QPoint IconOf(ooObj* object) {
    CObjectIconNode* node = NodeOf(object);
    if (!node) return {};
    const SViewRect icon = node->GetIconRect(true);
    return Graph()->LogicalToPhysicalPoint(
        QPoint((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2) - Graph()->GetGraphOrigin());
  }

  // The chains of the title (its PGC list).
  static int32_t ChainCount(ooObj* title) {
    auto* domain = dynamic_cast<ODomain*>(title);
    return domain ? domain->GetPGCList()->GetCount() : -1;
  }
};

// Answers the question box that opens next with its accepting button.
void AcceptNextQuestion(std::string& asked) {
  WhenModalShows([&asked](QWidget* shown) {
    auto* box = qobject_cast<QMessageBox*>(shown);
    ASSERT_NE(box, nullptr);
    asked = box->windowTitle().toStdString();
    for (QAbstractButton* button : box->buttons())
      if (box->buttonRole(button) == QMessageBox::AcceptRole) button->click();
  });
}

TEST_F(ScenarioPage, TheEditCommandsActOnTheNavigationObjectSelectedInTheTreeOrTheGraph) {
  ASSERT_NO_FATAL_FAILURE(StartOnScenarioPage());
  ooObj* title = ClickInTree("Title");
  ASSERT_NE(title, nullptr);
  ASSERT_EQ(ChainCount(title), 1);

  // Copy: the chain as script text on the clipboard.
  ASSERT_NE(ClickInTree("movie-pgc"), nullptr);
  QApplication::clipboard()->clear();
  Run(kCmdCopy);
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.startsWith(QStringLiteral("Object=PGC"))) << copied.left(80).toStdString();
  EXPECT_TRUE(copied.contains(QStringLiteral("movie-pgc")));

  // Clear: asked, then the chain is gone.
  std::string asked;
  AcceptNextQuestion(asked);
  Run(kCmdClear);
  EXPECT_EQ(asked, "Remove Object");
  EXPECT_EQ(ChainCount(title), 0);

  // Paste into the title: the chain is back.
  ASSERT_EQ(ClickInTree("Title"), title);
  Run(kCmdPaste);
  ASSERT_EQ(ChainCount(title), 1);

  // Cut, with the chain selected in the graph by a click on its node.
  ooObj* chain = dynamic_cast<ODomain*>(title)->GetPGCList()->GetObjectAt(0);
  ASSERT_NE(chain, nullptr);
  Page()->GetEditView()->ShowObject(title);
  Settle();
  ooObj::DeselectAll();
  ASSERT_NE(NodeOf(chain), nullptr);
  QTest::mouseClick(Graph(), Qt::LeftButton, {}, IconOf(chain));
  Settle();
  EXPECT_EQ(ooSelectedObjects(), std::vector<ooObj*>{chain});
  QApplication::clipboard()->clear();
  Run(kCmdCut);
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("Object=PGC")));
  EXPECT_EQ(ChainCount(title), 0);
}

TEST_F(ScenarioPage, HelpContentsAndTheWebSiteOpenOutsideOrSaySoNamingWhat) {
  ASSERT_NO_FATAL_FAILURE(StartOnScenarioPage());
  const std::string folder = media.File("installed");
  const std::string help = folder + "/Documentation/Quillmark.html";
  StExecutablePath installed(folder);
  StOpenRecorder windows;

  // No help file: the error names it, nothing is opened.
  {
    filetest::MessageLog log;
    Run(kCmdHelpContents);
    EXPECT_EQ(log.messages, std::vector<std::string>{"E:The help file \"" + help + "\" is missing."});
    EXPECT_TRUE(windows.opened.empty());
  }
  // With the file: it is opened, and so is the web site.
  std::filesystem::create_directories(folder + "/Documentation");
  filetest::WriteAll(help, "<html><body>Quillmark</body></html>");
  Run(kCmdHelpContents);
  Run(kCmdWebSite);
  EXPECT_EQ(windows.opened, (std::vector<std::string>{help, "https://www.quillmark.example/"}));
  // A file or address the desktop does not open is reported.
  windows.opens = false;
  filetest::MessageLog log;
  Run(kCmdWebSite);
  EXPECT_EQ(log.messages,
            std::vector<std::string>{"E:\"https://www.quillmark.example/\" could not be opened."});
}

TEST_F(ScenarioPage, PrintPreviewPrintsTheGraphFromItsFirstPage) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/pdftotext"), "pdftotext");
  ASSERT_NO_FATAL_FAILURE(StartOnScenarioPage());
  const std::string pdf = media.File("preview.pdf");
  bool shown = false;
  WhenModalShows([&](QWidget* modal) {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
    ASSERT_NE(preview, nullptr);
    shown = true;
    // What the preview shows, printed as it is printed from there.
    preview->printer()->setOutputFormat(QPrinter::PdfFormat);
    preview->printer()->setOutputFileName(QString::fromStdString(pdf));
    preview->findChild<QPrintPreviewWidget*>()->print();
    preview->reject();
  });
  Run(kCmdPrintPreview);
  ASSERT_TRUE(shown);
  int status = -1;
  const std::string firstPage =
      filetest::RunAndCapture({"/usr/bin/pdftotext", "-f", "1", "-l", "1", pdf, "-"}, &status);
  ASSERT_EQ(status, 0);
  // The graph's root shows the scenario's parts: the title set and the
  // video manager, labelled.
  EXPECT_NE(firstPage.find("VTS"), std::string::npos) << firstPage;
}

TEST_F(ScenarioPage, TheGraphsContextMenuIsTheNodesObjectMenuAndRunsItsCommands) {
  ASSERT_NO_FATAL_FAILURE(StartOnScenarioPage());
  ooObj* title = ClickInTree("Title");
  ASSERT_NE(title, nullptr);
  ooObj::DeselectAll();
  // The test project's nodes all stand at 0, 0: the title is moved apart.
  dynamic_cast<OAction*>(title)->SetLeftPoint(300);
  dynamic_cast<OAction*>(title)->SetTopPoint(200);
  Settle();
  ASSERT_NE(NodeOf(title), nullptr);
  ASSERT_TRUE(NodeOf(title)->IsReallyVisible());
  const QPoint at = IconOf(title);

  // A right click on the title's node: its menu, the title selected;
  // "Loop Wizard..." runs the loop wizard's dialog.
  std::vector<std::string> entries;
  std::vector<ooObj*> selectedWhileShown;
  std::string wizard;
  WhenModalShows([&](QWidget* shown) {
    auto* menu = qobject_cast<QMenu*>(shown);
    ASSERT_NE(menu, nullptr);
    selectedWhileShown = ooSelectedObjects();
    QAction* loop = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      entries.push_back(action->text().toStdString());
      if (action->text() == QStringLiteral("Loop Wizard...")) loop = action;
    }
    ASSERT_NE(loop, nullptr);
    WhenModalShows([&](QWidget* dialog) {
      wizard = dialog->windowTitle().toStdString();
      dialog->close();
    });
    menu->setActiveAction(loop);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, Graph()->mapToGlobal(at));
  QApplication::sendEvent(Graph(), &click);
  Settle();
  EXPECT_EQ(selectedWhileShown, std::vector<ooObj*>{title});
  for (const char* entry :
       {"Bring to Top", "Cut", "Copy", "Paste", "Clear", "Loop Wizard...", "Branch Wizard..."})
    EXPECT_NE(std::find(entries.begin(), entries.end(), entry), entries.end()) << entry;
  EXPECT_EQ(wizard, "Loop Wizard");

  // The keyboard's request (Shift+F10) on the focused graph shows a menu
  // too; closed unchosen, it changes nothing.
  std::vector<std::string> keyed;
  WhenModalShows([&](QWidget* shown) {
    auto* menu = qobject_cast<QMenu*>(shown);
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions())
      if (!action->isSeparator()) keyed.push_back(action->text().toStdString());
    menu->close();
  });
  Graph()->setFocus();
  QTest::keyClick(Graph(), Qt::Key_F10, Qt::ShiftModifier);
  Settle();
  EXPECT_FALSE(keyed.empty());
  EXPECT_EQ(ChainCount(title), 1);
}

}  // namespace
