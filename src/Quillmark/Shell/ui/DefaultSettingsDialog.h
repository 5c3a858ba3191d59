// CQuillmarkDefaultSettingsDialog: the modal "Default Settings" dialog on
// a scratch copy of the project's editor defaults, with the pages
// "Assets", "Still", "Subtitle Text" and "Colors" on a tab control. Edits
// go to the scratch only; the Default Settings command copies the scratch
// back into the project after OK. InstallDefaultSettingsAction makes the
// document's Default Settings command run it.
#pragma once

#include <QDialog>
#include <QRect>

#include <cstdint>
#include <functional>

#include "ZuzSwizzler.h"

class CHighlightColorView;
class CDefaultSettingAssetTypeView;
class CDefaultSettingStillEncoderView;
class CDefaultSettingSubtitleView;
class CZuzDatabaseBase;
class ODefaultInfo;
class QTabBar;
class ooObj;

class CQuillmarkDefaultSettingsDialog : public QDialog {
 public:
  static constexpr int32_t kTabControlId = 2265;
  static constexpr int32_t kPageCount = 4;
  static constexpr int32_t kColorPageWidth = 360;
  static constexpr int32_t kColorPageHeight = 240;

  // Makes the scratch defaults: a new ODefaultInfo in memory, initialised
  // as new; no database yet.
  explicit CQuillmarkDefaultSettingsDialog(QWidget* parent = nullptr);
  // The pages go, then the scratch's contents, then the scratch.
  ~CQuillmarkDefaultSettingsDialog() override;

  // The project's defaults copied into the scratch; their database is
  // remembered (for its default palette). Nothing without both.
  void SetDefaults(ODefaultInfo* defaults);
  ODefaultInfo* GetDefaults() const;

  // Makes the tabs and pages and shows the selected page; once (showing
  // the dialog runs it too).
  void InitDialog();

  QWidget* GetTabControl() const { return mTabControl; }
  QTabBar* GetTabBar() const { return mTabBar; }
  // The page of tab 0 to 3; null before InitDialog.
  QWidget* GetPage(int32_t tab) const;
  CDefaultSettingAssetTypeView* GetAssetPage() const { return mAssets; }
  CDefaultSettingStillEncoderView* GetStillPage() const { return mStill; }
  CDefaultSettingSubtitleView* GetSubtitlePage() const { return mSubtitle; }
  CHighlightColorView* GetColorPage() const { return mColors; }
  // The tab control's display area, shrunk by 2 pixels on every side, in
  // the tab control's coordinates: where the pages stand.
  QRect GetPageArea() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void PlacePage(QWidget* page) const;
  void ShowPage(int32_t tab);

  TZuzSwizzler<ooObj> mScratch;
  CZuzDatabaseBase* mDatabase = nullptr;
  QWidget* mTabControl;
  QTabBar* mTabBar;
  CDefaultSettingAssetTypeView* mAssets = nullptr;
  CDefaultSettingStillEncoderView* mStill = nullptr;
  CDefaultSettingSubtitleView* mSubtitle = nullptr;
  CHighlightColorView* mColors = nullptr;
  bool mInitialised = false;
};

// Runs the dialog on the project's defaults (the run answers QDialog's
// result; the dialog's modal run when none is given) and copies the edits
// back on OK. True when they were copied.
bool RunDefaultSettingsDialog(ODefaultInfo& defaults, QWidget* parent,
                              const std::function<int(CQuillmarkDefaultSettingsDialog&)>& run = {});
// The document's Default Settings command runs the dialog over the active
// window.
void InstallDefaultSettingsAction();
