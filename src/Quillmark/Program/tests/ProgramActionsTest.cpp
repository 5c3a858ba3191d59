// Every enabled command of the program has an effect: on each editor page
// of a project with tracks, a title and a menu, every enabled entry of the
// page's menus and tool bar is triggered as the user would, dialogs
// answered with Cancel, tasks waited for. An entry that shows no window,
// dialog or message, starts no task, and changes neither the project, the
// selection nor anything on the screen fails, named by its text and id.
// The simulation window's play commands count when the window changes.
#include <QAbstractItemView>
#include <QAction>
#include <QContextMenuEvent>
#include <QTest>
#include <QTreeView>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <QWidgetAction>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CommandIds.h"
#include "Broadcaster.h"
#include "MessageIds.h"
#include "DocCommands.h"
#include "ModuleView.h"
#include "ProjectCommands.h"
#include "ProgramWhole.h"
#include "QuillmarkToolBar.h"
#include "ThreadAction.h"
#include "ooObjectClipboard.h"

namespace {

using programtest::ModalCloser;
using programtest::ProgramWholeTest;

// Counts the tasks registered while it lives.
class TaskCounter : public LListener {
 public:
  TaskCounter() { CThreadAction::GetThreadAction()->AddListener(this); }
  ~TaskCounter() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void*) override {
    if (message == kMessageTaskAdded) ++added;
    return false;
  }
  int added = 0;
};

// What the user could see or the project could hold, before and after a
// command.
// The processes this test program started and that still run.
std::set<pid_t> ChildProcesses() {
  std::set<pid_t> children;
  std::error_code failed;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", failed)) {
    std::ifstream list(task.path() / "children");
    for (pid_t pid = 0; list >> pid;) children.insert(pid);
  }
  return children;
}

struct Snapshot {
  std::map<QWidget*, QImage> windows;  // every visible top-level window
  std::vector<ooObj*> selection;
  QString clipboard;
  std::filesystem::file_time_type written;
  int32_t dirty = 0;
  CQuillmarkProDoc* document = nullptr;
  std::set<pid_t> processes;
  // The commands that show a check mark (a mode or an option that is on).
  std::set<uint32_t> checked;
};

class ProgramActions : public ProgramWholeTest {
 protected:
  // The state now; a window whose picture changes by itself (a caret, a
  // clock) is left out of the pictures compared.
  Snapshot Take() {
    Snapshot shot;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible() && !qobject_cast<QMenu*>(window))
        shot.windows[window] = window->grab().toImage();
    // A window still being redrawn (a graph laid out again after a task)
    // is given a few rounds to come to rest before it counts as changing
    // by itself.
    for (int round = 0; round < 8; ++round) {
      Settle();
      bool moving = false;
      for (auto& [window, image] : shot.windows) {
        if (image.isNull() || !window->isVisible()) continue;
        QImage again = window->grab().toImage();
        if (again == image) continue;
        moving = true;
        image = round == 7 ? QImage() : std::move(again);
      }
      if (!moving) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    shot.selection = ooSelectedObjects();
    shot.clipboard = QApplication::clipboard()->text();
    std::error_code failed;
    shot.written = std::filesystem::last_write_time(projectPath, failed);
    shot.document = Document();
    CZuzDatabaseBase* database = shot.document ? shot.document->GetDatabase() : nullptr;
    shot.dirty = database ? database->GetDirtyCount() : -1;
    shot.processes = ChildProcesses();
    shot.checked = CheckedCommands();
    return shot;
  }
  // Waits until no task runs (bounded: a task that never ends fails).
  void WaitForTasks() {
    for (int i = 0; i < 3000 && CThreadAction::GetThreadAction()->GetThreadCount() > 0; ++i) {
      QApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(CThreadAction::GetThreadAction()->GetThreadCount(), 0) << "a task did not end within a minute";
    Settle();
  }
  // The effects of the command seen: empty when there were none.
  std::vector<std::string> Effects(const Snapshot& before, const Snapshot& after, const ModalCloser& closer,
                                   const filetest::MessageLog& messages, const TaskCounter& tasks) {
    std::vector<std::string> seen = closer.closed;
    if (!messages.messages.empty()) seen.push_back("message " + messages.messages.front());
    if (tasks.added > 0) seen.push_back("task");
    if (after.document != before.document) seen.push_back("document");
    if (after.dirty != before.dirty || after.written != before.written) seen.push_back("project");
    if (after.selection != before.selection) seen.push_back("selection");
    if (after.clipboard != before.clipboard) seen.push_back("clipboard");
    if (after.checked != before.checked) seen.push_back("check mark");
    for (const auto& [window, image] : after.windows) {
      const auto was = before.windows.find(window);
      if (was == before.windows.end())
        seen.push_back("window " + window->windowTitle().toStdString());
      else if (was->second != image && !was->second.isNull() && !image.isNull())
        seen.push_back("view");
    }
    for (const auto& [window, image] : before.windows)
      if (!after.windows.contains(window)) seen.push_back("window closed");
    // A program the command started (the AC-3 encoder) shows its own
    // window; it is ended again here.
    for (pid_t pid : after.processes)
      if (!before.processes.contains(pid)) {
        seen.push_back("process");
        ::kill(pid, SIGTERM);
      }
    return seen;
  }
  // Puts the project back as it was, reopened, when the command changed
  // or closed it (or started the program anew when it closed the frame).
  void Restore() {
    Snapshot now = Take();
    const bool changed = !Document() || now.dirty != mBaseline.dirty || now.written != mBaseline.written;
    if (!Frame() || !Frame()->isVisible()) {
      program.reset();
      std::filesystem::copy_file(pristine(), projectPath, std::filesystem::copy_options::overwrite_existing);
      ASSERT_NO_FATAL_FAILURE(StartProgram());
    } else if (changed) {
      ModalCloser closer;
      program->GetApp()->CloseAllDocuments();
      Settle();
      std::filesystem::copy_file(pristine(), projectPath, std::filesystem::copy_options::overwrite_existing);
      ASSERT_NE(program->GetApp()->OpenDocumentFile(MString::FromUtf8(projectPath)), nullptr);
      Settle();
    }
    ooObj::DeselectAll();
    // A copy made by the last command would make the next copy of the same
    // item look like no copy.
    QApplication::clipboard()->clear();
    Settle();
    mBaseline = Take();
  }
  // The menu entries and tool-bar buttons that show a check mark now.
  std::set<uint32_t> CheckedCommands() {
    std::set<uint32_t> checked;
    CQuillmarkProFrame* frame = Frame();
    if (!frame) return checked;
    for (QAction* top : frame->menuBar()->actions()) {
      QMenu* menu = top->menu();
      if (!menu) continue;
      frame->UpdateMenu(menu);
      for (QAction* action : menu->actions())
        if (const QVariant id = action->property("commandId"); id.isValid() && action->isChecked())
          checked.insert(id.toUInt());
    }
    frame->UpdateToolBar();
    CQuillmarkToolBar* bar = frame->GetToolsBar();
    for (int i = 0; bar && i < bar->GetButtonCount(); ++i)
      if (bar->GetButton(i)->GetCheck() == 1) checked.insert(bar->GetButton(i)->GetId());
    return checked;
  }
  // Triggers the command as the user would and reports what it did.
  std::vector<std::string> Try(QAction* action) {
    WaitForTasks();
    Settle();
    const Snapshot before = Take();
    ModalCloser closer;
    filetest::MessageLog messages;
    TaskCounter tasks;
    action->trigger();
    Settle();
    WaitForTasks();
    closer.CloseOpen();
    Settle();
    return Effects(before, Take(), closer, messages, tasks);
  }

  // An enabled entry of the page's menus or tool bar: its command id, its
  // action and whether it shows checked (a mode that is on).
  struct Command {
    uint32_t id;
    QAction* action;
    bool checked;
  };
  // The page's menu entries and tool-bar buttons that are enabled now, by
  // command id (each id once).
  std::vector<Command> EnabledCommands() {
    std::vector<Command> found;
    std::set<uint32_t> seen;
    CQuillmarkProFrame* frame = Frame();
    for (QAction* top : frame->menuBar()->actions()) {
      QMenu* menu = top->menu();
      if (!menu) continue;
      frame->UpdateMenu(menu);
      for (QAction* action : menu->actions()) {
        const QVariant id = action->property("commandId");
        if (!id.isValid() || !action->isEnabled() || !action->isVisible()) continue;
        if (seen.insert(id.toUInt()).second) found.push_back({id.toUInt(), action, action->isChecked()});
      }
    }
    frame->UpdateToolBar();
    CQuillmarkToolBar* bar = frame->GetToolsBar();
    for (int i = 0; bar && i < bar->GetButtonCount(); ++i) {
      CToolBarButton* button = bar->GetButton(i);
      QAction* action = button->GetAction();
      if (button->GetId() == 0 || !action || !action->isEnabled() || !button->IsEnabled()) continue;
      if (qobject_cast<QWidgetAction*>(action)) continue;
      if (seen.insert(button->GetId()).second)
        found.push_back({button->GetId(), action, button->GetCheck() == 1});
    }
    return found;
  }

  // What the commands are tried on: nothing selected, or an item of one
  // of the page's views selected by a click, found again by its row path
  // after the project is reopened.
  struct Subject {
    std::string label;
    QAbstractItemView* view = nullptr;
    std::vector<int> rows;
  };
  std::vector<QAbstractItemView*> PageViews() {
    std::vector<QAbstractItemView*> views;
    if (CModuleView* page = Pages()->GetCurrentView())
      for (QAbstractItemView* view : page->findChildren<QAbstractItemView*>())
        if (view->isVisible() && view->model()) views.push_back(view);
    return views;
  }
  std::vector<Subject> Subjects() {
    std::vector<Subject> subjects = {{"nothing selected", nullptr, {}}};
    for (QAbstractItemView* view : PageViews()) {
      QAbstractItemModel* model = view->model();
      if (model->rowCount() == 0) continue;
      const std::string name = view->metaObject()->className();
      subjects.push_back({name + " first row", view, {0}});
      // The first leaf: first children down as far as they go.
      std::vector<int> rows = {0};
      QModelIndex index = model->index(0, 0);
      while (model->rowCount(index) > 0 && rows.size() < 6) {
        rows.push_back(0);
        index = model->index(0, 0, index);
      }
      if (rows.size() > 1) subjects.push_back({name + " first leaf", view, rows});
    }
    return subjects;
  }
  // Selects the subject as the user would (a click on its row); the item's
  // place in its view's viewport, or nothing.
  std::optional<QPoint> Select(const Subject& subject) {
    ooObj::DeselectAll();
    if (!subject.view) return std::nullopt;
    QAbstractItemView* view = nullptr;
    for (QAbstractItemView* found : PageViews())
      if (found->metaObject() == subject.view->metaObject()) view = found;
    if (!view) return std::nullopt;
    QAbstractItemModel* model = view->model();
    QModelIndex index;
    for (int row : subject.rows) {
      if (index.isValid())
        if (auto* tree = qobject_cast<QTreeView*>(view)) tree->expand(index);
      Settle();
      index = model->index(row, 0, index);
      if (!index.isValid()) return std::nullopt;
    }
    view->clearSelection();
    view->scrollTo(index);
    Settle();
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    Settle();
    if (std::getenv("QM_PROGRAM_SWEEP_LOG"))
      std::fprintf(stderr, "selected %s: %zu objects, %d rows\n", subject.label.c_str(),
                   ooSelectedObjects().size(),
                   int(view->selectionModel() ? view->selectionModel()->selectedRows().size() : -1));
    return at;
  }
  // The texts of the context menu the view shows for the item, or the
  // chosen one activated (empty: closed unchosen).
  std::vector<std::string> ContextMenu(QAbstractItemView* view, const QPoint& at, const std::string& chosen) {
    std::vector<std::string> texts;
    QTimer picker;
    picker.setInterval(10);
    QObject::connect(&picker, &QTimer::timeout, &picker, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      picker.stop();
      QAction* target = nullptr;
      for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isEnabled()) continue;
        texts.push_back(action->text().toStdString());
        if (action->text().toStdString() == chosen) target = action;
      }
      if (!target) {
        menu->close();
        return;
      }
      menu->setActiveAction(target);
      QTest::keyClick(menu, Qt::Key_Return);
    });
    picker.start();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    Settle();
    picker.stop();
    return texts;
  }
  std::vector<std::string> ContextEffects(const Subject& subject, const std::string& chosen) {
    WaitForTasks();
    const std::optional<QPoint> at = Select(subject);
    if (!at) return {"(not found)"};
    const Snapshot before = Take();
    ModalCloser closer;
    closer.closePopups = false;
    filetest::MessageLog messages;
    TaskCounter tasks;
    QAbstractItemView* view = nullptr;
    for (QAbstractItemView* found : PageViews())
      if (found->metaObject() == subject.view->metaObject()) view = found;
    ContextMenu(view, *at, chosen);
    closer.closePopups = true;
    Settle();
    WaitForTasks();
    closer.CloseOpen();
    Settle();
    return Effects(before, Take(), closer, messages, tasks);
  }

  // Tries every enabled command of the page, and of each of its views'
  // context menus, on each subject; the ones with no effect.
  std::vector<std::string> SweepPage(EEditorPage page, const std::set<uint32_t>& skipped) {
    std::vector<std::string> idle;
    ShowPage(page);
    Restore();
    const std::vector<Subject> subjects = Subjects();
    for (const Subject& subject : subjects) {
      ShowPage(page);
      Select(subject);
      std::vector<uint32_t> ids;
      for (const Command& command : EnabledCommands()) ids.push_back(command.id);
      for (uint32_t id : ids) {
        if (skipped.contains(id)) continue;
        // The page may have changed its bars after the last command.
        ShowPage(page);
        Select(subject);
        QAction* current = nullptr;
        bool modeOn = false;
        for (const Command& command : EnabledCommands())
          if (command.id == id) {
            current = command.action;
            modeOn = command.checked;
          }
        if (!current) continue;
        const std::string text = current->text().toStdString();
        std::vector<std::string> effects = Try(current);
        // A mode that is on stays on: choosing it again rightly changes
        // nothing.
        if (effects.empty() && modeOn) effects.push_back("mode already on");
        Log(page, subject, std::to_string(id) + " " + text, effects);
        if (effects.empty())
          idle.push_back(subject.label + ": \"" + text + "\" (" + std::to_string(id) + ")");
        Restore();
        if (HasFatalFailure()) return idle;
      }
      if (!subject.view) continue;
      ShowPage(page);
      const std::optional<QPoint> at = Select(subject);
      if (!at) continue;
      QAbstractItemView* view = nullptr;
      for (QAbstractItemView* found : PageViews())
        if (found->metaObject() == subject.view->metaObject()) view = found;
      for (const std::string& text : ContextMenu(view, *at, std::string())) {
        ShowPage(page);
        const std::vector<std::string> effects = ContextEffects(subject, text);
        Log(page, subject, "context " + text, effects);
        if (effects.empty()) idle.push_back(subject.label + ": context menu \"" + text + "\"");
        Restore();
        if (HasFatalFailure()) return idle;
      }
    }
    return idle;
  }
  static void Log(EEditorPage page, const Subject& subject, const std::string& what,
                  const std::vector<std::string>& effects) {
    if (!std::getenv("QM_PROGRAM_SWEEP_LOG")) return;
    std::fprintf(stderr, "%d [%s] %s: %s\n", int(page), subject.label.c_str(), what.c_str(),
                 ::testing::PrintToString(effects).c_str());
  }

  Snapshot mBaseline;
};

// Exit is tried last, on its own: it ends the program.
constexpr uint32_t kExit = kCmdExit;

TEST_F(ProgramActions, EveryEnabledCommandOfEveryPageHasAnEffect) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  for (EEditorPage page :
       {EEditorPage::kData, EEditorPage::kTrack, EEditorPage::kScenario, EEditorPage::kLayout}) {
    const std::vector<std::string> idle = SweepPage(page, {kExit});
    EXPECT_TRUE(idle.empty()) << Pages()->kPageNames[size_t(page)]
                              << ": enabled with no effect: " << ::testing::PrintToString(idle);
  }
}

// Import and Export list the tape drives a user may choose; on a machine
// without any, the dialogs open to a file target with no device error.
TEST_F(ProgramActions, ImportAndExportToAFileReportNoDevice) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  for (const uint32_t command : {kCmdImportScript, kCmdExportScript}) {
    ModalCloser closer;
    filetest::MessageLog messages;
    Frame()->OnCommand(command);
    Settle();
    EXPECT_FALSE(closer.closed.empty()) << command << ": no dialog";
    EXPECT_TRUE(messages.messages.empty()) << command << ": " << ::testing::PrintToString(messages.messages);
  }
}

// Export to the folder the dialog proposes writes the script there in a
// home where that folder does not exist yet.
TEST_F(ProgramActions, ExportToItsDefaultFolderMakesTheFolder) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const std::filesystem::path script =
      std::filesystem::path(media.File("home")) / "My Scenarios" / "Script" / "project.scp";
  ASSERT_FALSE(std::filesystem::exists(script.parent_path().parent_path()));
  ModalCloser closer;
  closer.accept = {"Export Scenario to Script"};
  Frame()->OnCommand(kCmdExportScript);
  Settle();
  WaitForTasks();
  closer.CloseOpen();
  EXPECT_TRUE(std::filesystem::exists(script)) << ::testing::PrintToString(closer.closed);
  const std::string text = filetest::ReadAll(script.string());
  EXPECT_EQ(text.rfind("Object=Version\r\n", 0), 0u) << text.substr(0, 100);
}

}  // namespace
