// CAudioAppMode: "Audio Application Mode", the window over the audio
// application mode's rules (CAudioAppModeRules): the stream chooser, the
// language, extension and coding of the stream shown, its application
// mode with the karaoke (version, type, MC intro) or surround controls,
// the channel assignment and the karaoke channel rows ACH0 to ACH4. The
// controls show the rules' control table and hand the user's changes
// back to it; OK stores every stream in the title set, Cancel nothing.
#pragma once

#include <QDialog>

#include <cstdint>
#include <map>

#include "AudioAppModeRules.h"

class CZuzDatabaseBase;
class OVTS;
class QGridLayout;

class CAudioAppMode : public QDialog {
 public:
  CAudioAppMode(OVTS* titleSet, CZuzDatabaseBase* database, QWidget* parent = nullptr);
  ~CAudioAppMode() override;

  // Loads the streams; a stream not found shows the problems in a message
  // box and answers false (the dialog is then cancelled). Otherwise the
  // controls take their first state.
  bool Initialize();
  // Initialize, then the modal run: QDialog::Accepted after OK.
  int DoModal();

  QWidget* Control(int32_t id) const;
  CAudioAppModeRules& GetRules() { return mRules; }
  CZuzDatabaseBase* GetDatabase() const { return mDatabase; }

  // The controls show the rules' table.
  void Sync();
  // OK: the rules store every stream, then the dialog closes.
  void OnOK();

 private:
  QWidget* AddCombo(QGridLayout* grid, int32_t id, int row, int column, int span = 1);
  QWidget* AddLabel(QGridLayout* grid, int32_t id, const char* text, int row, int column, int span = 1);
  QWidget* AddCheck(QGridLayout* grid, int32_t id, int row, int column, int span = 1);
  // A combo's new selection into the table, then the handler.
  void OnComboChosen(int32_t id, int index);

  CAudioAppModeRules mRules;
  CZuzDatabaseBase* mDatabase;
  std::map<int32_t, QWidget*> mControls;
  bool mSyncing = false;
};
