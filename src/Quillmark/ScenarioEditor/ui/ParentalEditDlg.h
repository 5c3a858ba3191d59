// The "Parental Editor" of the scenario page's command "Parental...":
// CParentalEditDlg lists the scenario's parental countries (each entry
// with a reference to its country), adds one picked in CCountryListDlg
// ("Select Language", every country of the parental table) and deletes
// the selected one; CParentalListWnd shows, for the country selected, one
// row per video space (the video manager, then the title sets) with a
// drop-down list of the country's eight levels, scrolled when the rows do
// not fit. OK stores the shown country's levels in the video spaces and
// commits; any other closing stores nothing.
#pragma once

#include <QDialog>
#include <QWidget>

#include <cstdint>
#include <map>
#include <vector>

#include "MString.h"
#include "ParentalRows.h"
#include "ScenarioCommandDialogs.h"
#include "ZuzSwizzler.h"

class CNewScenarioModuleView;
class CZuzDatabaseBase;
class MOptionMenu;
class QListWidget;
class QScrollBar;

// The editor's controls.
enum : int32_t {
  kParentalCountryGroup = 1009,
  kParentalCountryList = 200,
  kParentalAdd = 1000,
  kParentalDelete = 1001,
  kParentalLevelWindow = 1011,
  kParentalScrollBar = 200,
  kParentalFirstLevelList = 300,
};

// Picks a country of the parental table ("Select Language", as the
// language list): 1 after OK (or a double click), 0 after Cancel.
class CCountryListDlg : public CTableListDialog {
 public:
  explicit CCountryListDlg(QWidget* parent = nullptr) : CTableListDialog(parent) {}

  // The table's country at the chosen position; empty outside the table.
  MString GetSelectedCountry() const;

 protected:
  std::vector<MString> GetTableNames() const override;
};

class CParentalListWnd : public QWidget {
 public:
  // The scroll requests: a line or a page up or down, the thumb's
  // position, the top and the bottom.
  enum ScrollCode : int32_t { kLineUp, kLineDown, kPageUp, kPageDown, kThumb, kTop, kBottom };
  static constexpr int32_t kRowHeight = 25;
  static constexpr int32_t kRowTop = 5;
  static constexpr int32_t kNameWidth = 130;
  static constexpr int32_t kListLeft = 165;

  CParentalListWnd(CZuzDatabaseBase* database, QWidget* parent);
  ~CParentalListWnd() override;

  // At its final size: the scroll bar, the rows and a hidden level list
  // per visible row.
  void Create();
  // Stores the shown country's levels, then shows the country's (lists
  // filled, levels read); an empty name hides the lists.
  void SetCountry(const MString& country);
  // The visible lists' choices into their rows, then every row's level
  // into its video space for the country.
  void StoreLevels(const MString& country);
  void OnVScroll(ScrollCode code, int32_t thumb = 0);

  const MString& GetCountryName() const { return mCountryName; }
  int32_t GetFirstRow() const { return mFirstRow; }
  int32_t GetRowCount() const { return int32_t(mRows.size()); }
  int32_t GetVisibleRows() const { return mVisibleRows; }
  const std::vector<SParentalRow>& GetRows() const { return mRows; }
  MOptionMenu* GetLevelList(int32_t index) const;
  QScrollBar* GetScrollBar() const { return mScrollBar; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void CopySelections();
  void SelectLevels();
  void SetFirstRow(int32_t row);

  CZuzDatabaseBase* mDatabase;
  MString mCountryName;
  QScrollBar* mScrollBar = nullptr;
  int32_t mFirstRow = 0;
  std::vector<SParentalRow> mRows;
  std::vector<MOptionMenu*> mLevelLists;
  int32_t mVisibleRows = 0;
};

class CParentalEditDlg : public QDialog {
 public:
  CParentalEditDlg(CZuzDatabaseBase* database, QWidget* parent = nullptr);
  ~CParentalEditDlg() override;

  // Add and Delete as their buttons do.
  void OnAdd();
  void OnDelete();
  // OK stores the shown country's levels and commits; every closing lets
  // the entries' references go.
  void done(int result) override;

  QWidget* Control(int32_t id) const;
  QListWidget* GetCountryList() const { return mList; }
  CParentalListWnd* GetLevelWindow() const { return mLevels; }
  CZuzDatabaseBase* GetDatabase() const { return mDatabase; }

 private:
  void AppendCountry(ooObj* country);
  MString SelectedCountryName() const;
  void DeleteReferences();

  QListWidget* mList = nullptr;
  CZuzDatabaseBase* mDatabase;
  CParentalListWnd* mLevels = nullptr;
  std::map<int32_t, QWidget*> mControls;
};

// The scenario page's "Parental..." (its editParentalLevels service): the
// editor run modally over the page's project with the page as parent.
void EditPageParentalLevels(CNewScenarioModuleView& view);
