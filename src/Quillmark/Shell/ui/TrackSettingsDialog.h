// CTrackSettingsDialog: "Track Stream Settings", the window over the
// track stream settings. It shows one of the four settings the command
// hands in (chosen in the source list), edits its audio and sub-picture
// languages and the sub-picture display modes, and on "Set as Default"
// or "Apply to Selected Tracks" checks the setting first, showing the
// first fault in a message box.
#pragma once

#include <QDialog>

#include <cstdint>
#include <map>

#include "TrackStreamSettings.h"

class CDefaultStreamListControl;
class QComboBox;
class QPushButton;

// The controls' ids.
enum : int32_t {
  kTrackSettingsApply = 1,
  kTrackSettingsCancel = 2,
  kTrackSettingsSetDefault = 3,
  kTrackSettingsAudioList = 2279,
  kTrackSettingsAudioLanguage = 2280,
  kTrackSettingsSubPicList = 2281,
  kTrackSettingsWide = 2282,
  kTrackSettingsSource = 2283,
  kTrackSettingsLetterbox = 2284,
  kTrackSettingsPanScan = 2285,
  kTrackSettingsSubPicLanguage = 2286,
  kTrackSettingsStatic = 2287,
  kTrackSettingsSubPicAdd = 2288,
  kTrackSettingsSubPicRemove = 2289,
  kTrackSettingsAudioAdd = 2290,
  kTrackSettingsAudioRemove = 2291,
  kTrackSettingsDisplayMode = 2292,
};

// The pictures of the dialog's bitmap buttons: 561 "+", 562 "-", 444 W,
// 446 L, 447 P; a null picture for another id.
QPixmap DrawTrackSettingsBitmap(int32_t id);

class CTrackSettingsDialog : public QDialog, public CTrackSettingsDialogFace, public LListener {
 public:
  explicit CTrackSettingsDialog(QWidget* parent = nullptr);
  ~CTrackSettingsDialog() override;

  // Hands in the settings and shows the first.
  void SetSettings(STrackSettings* settings) override;
  bool DoModal() override;
  CTrackSetting* GetCurrentSetting() override { return mCurrent; }
  int32_t GetSourceIndex() override { return mSourceIndex; }

  QWidget* Control(int32_t id) const;
  CDefaultStreamListControl* GetAudioList() const { return mAudioList; }
  CDefaultStreamListControl* GetSubPicList() const { return mSubPicList; }
  CTrackLanguage* GetSelectedAudioLanguage() const { return mAudioLanguage; }
  CTrackLanguage* GetSelectedSubPicLanguage() const { return mSubPicLanguage; }

  // The source list's entry at the position was chosen.
  void OnSourceChosen(int32_t position);
  // 235403 from a stream list: its selected language becomes the
  // selected one of its kind.
  bool ListenToMessage(int32_t message, void* parameter) override;

 private:
  QPushButton* AddButton(int32_t id, const char* text);
  QPushButton* AddBitmapButton(int32_t id, int32_t bitmap, const char* text, bool check);
  QComboBox* AddLanguageList(int32_t id);

  void RefreshAudio();
  void RefreshSubPic();
  void RefreshLanguageList(QComboBox* list, CTrackLanguage* language);
  void RefreshDisplayMode();
  void OnLanguageChosen(bool audio);
  void OnDisplayModeClicked();
  void OnAdd(bool audio);
  void OnRemove(bool audio);
  // The check's fault in a message box; true when there is none.
  bool CheckSetting();
  void OnSetAsDefault();
  void OnApply();

  STrackSettings* mSettings = nullptr;
  int32_t mSourceIndex = 0;
  CTrackSetting* mCurrent = nullptr;
  CTrackLanguage* mAudioLanguage = nullptr;
  CTrackLanguage* mSubPicLanguage = nullptr;
  CDefaultStreamListControl* mAudioList = nullptr;
  CDefaultStreamListControl* mSubPicList = nullptr;
  std::map<int32_t, QWidget*> mControls;
  bool mRefreshing = false;
};

// Installs the dialog as the maker of CSelectionOperations and the
// document's "Track Stream Settings" action.
void InstallTrackSettingsDialog();
