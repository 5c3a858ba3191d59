// Shared by the track editor rows' tests: a row whose commits are counted,
// and for the rows' context menus a frame that records the commands its
// menus send, a chooser that records the menu shown (and grabs it to PNG)
// and picks an entry by its text, and a right click sent to a row.
#pragma once

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QWidget>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CommandHandler.h"
#include "FacetteUiTestSupport.h"
#include "LattimerUiServices.h"
#include "ObjectMenuWindow.h"
#include "ZuzObjectAccess.h"

namespace rowtest {

class tCommitCountingAccess : public CZuzObjectAccess {
 public:
  void CommitChanges(CPropertyObject* object) override {
    ++commits;
    CZuzObjectAccess::CommitChanges(object);
  }
  int commits = 0;
};

// A row of the class that commits through a counting access.
template <class Row>
class tCommitCounted : public Row {
 public:
  tCommitCounted() {
    delete this->mAccess;
    access = new tCommitCountingAccess();
    this->mAccess = access;
  }
  tCommitCountingAccess* access;
};

class tCommandFrame : public QWidget, public ICommandTarget {
 public:
  bool UpdateCommand(uint32_t /*id*/, CDummyCmdUI& /*state*/) override { return false; }
  bool OnCommand(uint32_t id) override {
    commands.push_back(id);
    return true;
  }
  std::vector<uint32_t> commands;
};

// While it lives, menus are not run: their entries are recorded ("-" for a
// separator) and the entry of the given text is chosen (none for "").
class tMenuPick {
 public:
  explicit tMenuPick(std::string pick, const char* grabName = nullptr)
      : mPick(std::move(pick)), mGrabName(grabName) {
    LattimerUiServices().chooseObjectMenu = [this](QMenu& menu, const QPoint& at) {
      return Choose(menu, at);
    };
  }
  tMenuPick(const tMenuPick&) = delete;
  tMenuPick& operator=(const tMenuPick&) = delete;

  std::vector<std::string> items;
  std::vector<uint32_t> ids;

 private:
  uint32_t Choose(QMenu& menu, const QPoint& at) {
    uint32_t chosen = 0;
    for (QAction* action : menu.actions()) {
      const std::string text = action->isSeparator() ? "-" : action->text().toStdString();
      items.push_back(text);
      ids.push_back(action->data().toUInt());
      if (!mPick.empty() && text == mPick) chosen = action->data().toUInt();
    }
    if (mGrabName) {
      menu.popup(at);
      facettetest::Grab(&menu, mGrabName);
      menu.hide();
    }
    return chosen;
  }

  std::string mPick;
  const char* mGrabName;
  StServices mServices;
};

// A right click at the point (the widget's coordinates).
inline void OpenContextMenu(QWidget* widget, QPoint at) {
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
  QApplication::sendEvent(widget, &event);
}

}  // namespace rowtest
