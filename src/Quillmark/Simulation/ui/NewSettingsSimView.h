// The simulation's player settings: the preferred menu, subtitle and audio
// languages, the parental level ("Parental" and a level 1 to 8) and the
// region, as a player's user sets them. The view shows the player setting
// it is given (without owning it) and writes the author's choices back at
// once; without a setting it shows English, no parental control and region
// 1 and writes nothing. It takes the setting of the designer's new
// controller when the designer replaces it (50343).
//
// Threads: the user-interface thread.
#pragma once

#include <cstdint>

#include "NewObjectEditView.h"

class CNavigationPlayerSetting;
class QCheckBox;
class QComboBox;
class QLabel;

class CNewSettingsSimView : public CNewObjectEditView {
 public:
  static constexpr QRect kSettingsRect{0, 0, 770, 177};
  static constexpr int32_t kLanguageListIds[3] = {5, 6, 7};
  static constexpr int32_t kParentalId = 10;
  static constexpr int32_t kLevelListId = 11;
  static constexpr int32_t kRegionListId = 21;

  explicit CNewSettingsSimView(QWidget* parent = nullptr);
  ~CNewSettingsSimView() override;
  // Made hidden at the settings rectangle.
  static CNewSettingsSimView* Create(QWidget* parent);

  // The labels and lists, then the setting shown.
  int32_t OnCreate() override;
  // Its controls stand at fixed places.
  QSize GetNeededSize() const override { return GetControlsExtent(); }
  void RemoveChildWindows() override;
  // Stores the setting (a CNavigationPlayerSetting*) and shows it.
  void SetPlayerSetting(void* setting) override;
  CNavigationPlayerSetting* GetPlayerSetting() const { return mSetting; }
  // 50343 takes the setting of the designer's new controller.
  bool ListenToMessage(int32_t message, void* parameter) override;
  // The setting (or the defaults) shown in the lists.
  void Refresh();

  // 0 menu, 1 subtitle, 2 audio.
  QComboBox* GetLanguageList(int32_t index) const;
  QCheckBox* GetParentalBox() const { return mParental; }
  QComboBox* GetLevelList() const { return mLevels; }
  QComboBox* GetRegionList() const { return mRegions; }

 private:
  void LanguageChosen(int32_t index);
  void ParentalClicked();
  void LevelChosen();
  void RegionChosen();
  // The first item beginning with the text (case-blind); the selection
  // unchanged when none does.
  static void SelectByPrefix(QComboBox* list, const MString& text);

  CNavigationPlayerSetting* mSetting = nullptr;
  QLabel* mLanguageLabels[3] = {};
  QComboBox* mLanguages[3] = {};
  QCheckBox* mParental = nullptr;
  QComboBox* mLevels = nullptr;
  QLabel* mRegionLabel = nullptr;
  QComboBox* mRegions = nullptr;
};
