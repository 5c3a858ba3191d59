// The dialogs the scenario object commands ask their arguments with:
// CLanguageList ("Select Language": every language of the language table)
// and CPGCSelector (the program chain a link of a chain leads to), and
// CScenarioCommandDialogs, which runs them modally for the commands
// handler of the navigation tree and the graph.
#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

#include "MString.h"
#include "OPGCAbstract.h"
#include "ScenarioNavigation.h"
#include "ZuzSwizzler.h"

class QListWidget;
class QListWidgetItem;

// The list's control id in both dialogs.
inline constexpr int32_t kScenarioDialogListId = 1206;

// Gives the dialog its list (id 1206) above OK and Cancel; a double click
// in the list is OK.
QListWidget* BuildScenarioListDialog(QDialog* dialog);

// "Select Language": a table's names in table order. OK (or a double
// click in the list) stores the list's selection as the index; Cancel
// ends with -1.
class CTableListDialog : public QDialog {
 public:
  explicit CTableListDialog(QWidget* parent = nullptr);

  // The entry selected on opening (the first when out of range).
  void SetIndex(int32_t index) { mIndex = index; }
  int32_t GetIndex() const { return mIndex; }
  QListWidget* GetList() const { return mList; }

  // Fills the list and selects the stored index.
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 protected:
  // The table's names in order.
  virtual std::vector<MString> GetTableNames() const = 0;

 private:
  QListWidget* mList;
  int32_t mIndex = -1;
};

// Lists the language table.
class CLanguageList : public CTableListDialog {
 public:
  explicit CLanguageList(QWidget* parent = nullptr) : CTableListDialog(parent) {}

  // The table's name at the stored index; empty when it is not valid.
  MString GetLanguageName() const;

 protected:
  std::vector<MString> GetTableNames() const override;
};

// Offers "___ No PGC ___", the chains the link may lead to and, for the
// go-up link of a menu chain, "__Resume()__"; the present link is
// selected. OK (or a double click) chooses the program chain of the
// selected entry; Cancel ends with -1 and chooses nothing.
class CPGCSelector : public QDialog {
 public:
  CPGCSelector(OPGCAbstract* chain, int32_t mode, QWidget* parent = nullptr);

  OPGCAbstract* GetChosen() const { return mChosen.Get(); }
  QListWidget* GetList() const { return mList; }

  void done(int result) override;

 private:
  QListWidget* mList;
  TZuzSwizzler<OPGCAbstract> mChain;
  TZuzSwizzler<OPGCAbstract> mChosen;
};

// The commands' arguments asked with the dialogs, modal over the parent.
class CScenarioCommandDialogs : public IScenarioCommandDialogs {
 public:
  explicit CScenarioCommandDialogs(QWidget* parent = nullptr) : mParent(parent) {}
  bool ChooseLanguage(MString& name) override;
  bool ChoosePGC(OPGCAbstract* chain, int32_t mode, OPGCAbstract*& chosen) override;

 private:
  QWidget* mParent;
};
