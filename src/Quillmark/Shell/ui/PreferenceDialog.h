// CPreferenceDialog: the modal "Preference" dialog: what happens at
// start-up (open the most recent project, or the project manager), the
// subtitle editor's default durations for NTSC (30 frames a second) and
// PAL (25), and whether the scenario editor expands a new PGC. The values
// are set before it runs and read after OK.
#pragma once

#include <QDialog>

#include <cstdint>

#include "Broadcaster.h"
#include "Timecode.h"

class CTimeField;
class QCheckBox;
class QRadioButton;

class CPreferenceDialog : public QDialog, public LListener {
 public:
  static constexpr int32_t kOpenRecentId = 2277;
  static constexpr int32_t kOpenManagerId = 2278;
  static constexpr int32_t kExpandPgcId = 2272;
  static constexpr int32_t kNtscFieldId = 2308;
  static constexpr int32_t kPalFieldId = 2309;

  explicit CPreferenceDialog(QWidget* parent = nullptr);

  void SetExpandPGC(bool expand) { mExpandPGC = expand; }
  bool GetExpandPGC() const { return mExpandPGC; }
  void SetOpenRecent(bool open) { mOpenRecent = open; }
  bool GetOpenRecent() const { return mOpenRecent; }
  void SetNtscSubtitleDuration(const CTimecode& duration);
  const CTimecode& GetNtscSubtitleDuration() const { return mNtscDuration; }
  void SetPalSubtitleDuration(const CTimecode& duration);
  const CTimecode& GetPalSubtitleDuration() const { return mPalDuration; }

  QRadioButton* GetOpenRecentButton() const { return mOpenRecentButton; }
  QRadioButton* GetOpenManagerButton() const { return mOpenManagerButton; }
  QCheckBox* GetExpandBox() const { return mExpandBox; }
  CTimeField* GetNtscField() const { return mNtscField; }
  CTimeField* GetPalField() const { return mPalField; }

  // 12040 from a duration field: the text is read at the field's rate,
  // stored and shown again in its normal form.
  bool ListenToMessage(int32_t message, void* parameter) override;
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool mExpandPGC = true;
  bool mOpenRecent = true;
  CTimecode mNtscDuration{0, 0, 2, 0, 30.0};
  CTimecode mPalDuration{0, 0, 2, 0, 25.0};
  QRadioButton* mOpenRecentButton = nullptr;
  QRadioButton* mOpenManagerButton = nullptr;
  QCheckBox* mExpandBox = nullptr;
  CTimeField* mNtscField = nullptr;
  CTimeField* mPalField = nullptr;
};
