// The new-project wizard's first pages: the introduction, the scenario
// file, the kind of DVD application, the disc's layers and track path, and
// the video standard and aspect ratio.
#pragma once

#include "ProjectWizard.h"

class CFileBrowserField;

class CProjectWizardIntro : public CProjectWizardPropertyPage {
 public:
  explicit CProjectWizardIntro(QWidget* parent = nullptr);
};

// Step 1: the scenario file (a file field with its browse button).
class CProjectWizardStep0 : public CProjectWizardPropertyPage {
 public:
  static constexpr int32_t kFileFieldId = 2534;

  explicit CProjectWizardStep0(QWidget* parent = nullptr);
  CFileBrowserField* GetFileField() const { return mField; }

  void LoadSetting() override;
  bool StoreSetting() override;
  // An empty path is refused with a message, and the page stays.
  bool OnWizardNext() override;

 private:
  CFileBrowserField* mField;
};

// Step 2: DVD-Video, DVD-ROM or Enhanced DVD.
class CProjectWizardStep1 : public CProjectWizardPropertyPage {
 public:
  static constexpr int32_t kVideoId = 2517, kRomId = 2518, kEnhancedId = 2519, kPcFirstId = 2520;

  explicit CProjectWizardStep1(QWidget* parent = nullptr);
  void LoadSetting() override;
  bool StoreSetting() override;

 private:
  QButtonGroup* mGroup;
};

// Step 3: single or dual layer, and the track path of a dual-layer disc.
class CProjectWizardStep2 : public CProjectWizardPropertyPage {
 public:
  static constexpr int32_t kSingleId = 2521, kDualId = 2522, kParallelId = 2523, kOppositeId = 2524;

  explicit CProjectWizardStep2(QWidget* parent = nullptr);
  void LoadSetting() override;
  bool StoreSetting() override;

 private:
  // The track path only counts for a dual-layer disc.
  void EnableTrackPath();

  QButtonGroup* mLayers;
  QButtonGroup* mPaths;
};

// Step 4: NTSC or PAL, and the aspect ratio.
class CProjectWizardStep3 : public CProjectWizardPropertyPage {
 public:
  static constexpr int32_t kNtscId = 2500, kPalId = 2501, k4x3Id = 2502, kPanScanId = 2503, k16x9Id = 2504;

  explicit CProjectWizardStep3(QWidget* parent = nullptr);
  void LoadSetting() override;
  bool StoreSetting() override;

 private:
  QButtonGroup* mStandards;
  QButtonGroup* mRatios;
};
