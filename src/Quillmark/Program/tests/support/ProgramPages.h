// The program whole driven as the user drives it: started on the project
// with its splash gone (while the splash shows, a click only closes it),
// an editor page shown, a menu command chosen, an item of an object tree
// clicked, and a script that answers the next modal dialog or popup menu.
#pragma once

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "BoundedWait.h"
#include "ProgramWhole.h"
#include "ooObjectClipboard.h"
#include "ooObjectSelect.h"

namespace programtest {

// The test that armed a script: a script armed by an earlier test never
// runs in a later one.
inline int gModalScriptTest = 0;

// Runs the script on the next modal dialog or popup menu that opens,
// looked for each time the event loop is free; one that never opens fails
// the test once the wait is a hang (BoundedWait.h).
inline void WhenModalShows(const std::function<void(QWidget*)>& script,
                           std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() +
                                                                            qm::test::kHangBound) {
  QTimer::singleShot(0, [script, deadline, test = gModalScriptTest] {
    if (test != gModalScriptTest) return;
    QWidget* shown = QApplication::activePopupWidget();
    if (!shown) shown = QApplication::activeModalWidget();
    if (shown) {
      script(shown);
      return;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ADD_FAILURE() << "no modal window opened";
      return;
    }
    WhenModalShows(script, deadline);
  });
}

// Chooses the folder in the folder dialog that opens next.
inline void ChooseFolderInNextDialog(const std::string& folder) {
  WhenModalShows([folder](QWidget* shown) {
    auto* dialog = qobject_cast<QFileDialog*>(shown);
    ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
    TypeIntoFileDialog(dialog, folder);
    QMetaObject::invokeMethod(dialog, "accept");
  });
}

class ProgramPagesTest : public ProgramWholeTest {
 protected:
  void TearDown() override {
    ++gModalScriptTest;
    ProgramWholeTest::TearDown();
  }
  void StartOnPage(EEditorPage page) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    program->GetWindows().DismissSplash();
    Settle();
    ShowPage(page);
    ASSERT_NE(Pages()->GetCurrentView(), nullptr);
    ooObj::DeselectAll();
  }

  // The main menu's entry of the command, its state brought up to date.
  QAction* Command(uint32_t id) {
    for (QAction* top : Frame()->menuBar()->actions()) {
      if (!top->menu()) continue;
      Frame()->UpdateMenu(top->menu());
      for (QAction* action : top->menu()->actions())
        if (action->property("commandId").toUInt() == id) return action;
    }
    return nullptr;
  }
  // Chooses the enabled entry as the user would.
  void Run(QAction* action) {
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
    action->trigger();
    Settle();
  }
  void Run(uint32_t id) { ASSERT_NO_FATAL_FAILURE(Run(Command(id))); }

  // A click on the tree's item of that name (expanded to it); the one
  // object then selected application-wide, or null.
  ooObj* ClickInTree(QTreeWidget* tree, const char* name) {
    tree->expandAll();
    QTreeWidgetItem* item =
        tree->findItems(QString::fromUtf8(name), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    if (!item) return nullptr;
    tree->scrollToItem(item);
    Settle();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    Settle();
    const std::vector<ooObj*> selected = ooSelectedObjects();
    return selected.size() == 1 ? selected.front() : nullptr;
  }
};

}  // namespace programtest
