// CEncoderParameterDialog: "AC-3 Parameter Settings", the window over
// CEncoderParameterCore. It edits the main dialog's parameter object in
// place; "Cancel" restores the opening values and stays open, "OK" closes.
#pragma once

#include <QDialog>

#include <map>

#include "EncoderParameterCore.h"

class QComboBox;
class QCheckBox;
class QLabel;

class CEncoderParameterDialog : public QDialog {
 public:
  CEncoderParameterDialog(EncodingParameters* parameters, QWidget* parent = nullptr);
  ~CEncoderParameterDialog() override;

  CEncoderParameterCore& Core() { return mCore; }
  QWidget* Control(int32_t id) const;
  // Shows the rules' state in the controls.
  void Sync();

 private:
  QComboBox* AddList(int32_t id);
  QCheckBox* AddCheck(int32_t id, const char* text);

  CEncoderParameterCore mCore;
  std::map<int32_t, QWidget*> mControls;
  bool mSyncing = false;
};
