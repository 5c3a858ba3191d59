// The navigation command tabs of the edit page: the scenario editor's
// command list views hosted in the simulation window, so that the author
// edits a menu's button commands ("Button Commands", CNewMenuCommandEditView)
// or a program chain's pre, post and cell commands ("PGC Commands",
// CNewPGCCommandEditView) beside the picture. Each view loads the
// object's commands into its editor and writes them back when the editor
// announces a change (50370, "Update Links") and before the view goes.
// The data model owns the commands; the view's lists only carry them
// between a load and the next save. Objects not in a database are never
// written.
//
// Threads: the user-interface thread.
#pragma once

#include "NewObjectEditView.h"

#include "NVCommandList.h"

#include <array>
#include <cstdint>
#include <memory>

class CMultiCmdView;
class CommandTargetList;
class CPGCMultiCmdView;
class OMenu;
class OPGCAbstract;
class QComboBox;

class CNewMenuCommandEditView : public CNewDirectObjectEditView {
 public:
  explicit CNewMenuCommandEditView(QWidget* parent = nullptr);
  ~CNewMenuCommandEditView() override;

  // The view factory: a hidden child of the parent with its editor made.
  static CNewMenuCommandEditView* Create(QWidget* parent);

  // The editor (title domain, button place, the view's destinations),
  // heard by the view.
  int32_t OnCreate() override;
  // Nothing without a menu. Else the destinations follow the menu, its
  // commands go to the editor (its domain passed on for kinds 1, 2 and 4
  // only; button place).
  void Rebuild() override;
  // Saves.
  void BeforeDetach() override;
  // The editor's commands replace the menu's (a menu in a database only).
  void Save();

  // 50370 from the editor saves; the rest to the view.
  bool ListenToMessage(int32_t message, void* parameter) override;
  // The menu's Command List or its edits: the commands are loaded again.
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

  OMenu* GetMenu();
  CMultiCmdView* GetEditor() const { return mEditor; }
  C_NVCommandList& GetCommands() { return mCommands; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Reload();
  void PlaceEditor();
  C_NVCommandList mCommands;
  std::unique_ptr<CommandTargetList> mDestinations;
  CMultiCmdView* mEditor = nullptr;  // owned (a child)
};

class CNewPGCCommandEditView : public CNewDirectObjectEditView {
 public:
  // The lists of the choice, in its order.
  enum : int32_t { kListNone = -1, kListPre = 0, kListPost = 1, kListCell = 2 };
  static constexpr int32_t kChoiceId = 1;

  explicit CNewPGCCommandEditView(QWidget* parent = nullptr);
  ~CNewPGCCommandEditView() override;

  static CNewPGCCommandEditView* Create(QWidget* parent);

  // The choice of "Pre", "Post", "Cell" ("Pre" chosen) and the editor in
  // the pre place, heard by the view.
  int32_t OnCreate() override;
  // Nothing without a program chain. Else the destinations follow it, its
  // three lists are read, none is shown, its domain goes to the editor and
  // the chosen list is shown.
  void Rebuild() override;
  // "Pre", "Post" or "Cell" (exactly) is chosen; any other name keeps the
  // choice. The chosen list is shown in every case.
  void Select(const MString& name) override;
  void BeforeDetach() override;
  // The shown list from the editor, the three lists to the program chain,
  // whose database is committed and purged (a chain in a database only).
  void Save();
  // The shown list (if any) taken from the editor, then the chosen one
  // loaded with the count of the other two.
  void ShowChosenList();

  bool ListenToMessage(int32_t message, void* parameter) override;
  // "Pre Command", "Post Command", "Cell Command": that list is read
  // again and, when shown, loaded.
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

  OPGCAbstract* GetPGC();
  CPGCMultiCmdView* GetEditor() const { return mEditor; }
  QComboBox* GetChoice() const { return mChoice; }
  int32_t GetShownList() const { return mShown; }
  C_NVCommandList& GetList(int32_t list) { return mLists[size_t(list)]; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceEditor();
  // Loads the list into the editor with the other two lists' count.
  void LoadList(int32_t list);

  std::array<C_NVCommandList, 3> mLists;
  std::unique_ptr<CommandTargetList> mDestinations;
  QComboBox* mChoice = nullptr;         // owned (a child)
  CPGCMultiCmdView* mEditor = nullptr;  // owned (a child)
  int32_t mShown = kListNone;
};
