// CEncoderDialog: "AC-3 Encoder Interface", the encoder's main dialog, the
// window over CEncoderDialogCore. It builds the controls by id, hands each
// event to the rules and then shows their state; it runs the parameter
// dialog, the save-file dialog and the About box for them.
#pragma once

#include <QDialog>

#include <map>

#include "Broadcaster.h"
#include "EncoderDialogCore.h"

class CChannelFileField;
class QFrame;

class CEncoderDialog : public QDialog, public IEncoderDialogHost, public LListener {
 public:
  explicit CEncoderDialog(const MString& workingFolder, QWidget* parent = nullptr);
  ~CEncoderDialog() override;

  CEncoderDialogCore& Core() { return mCore; }
  QWidget* Control(int32_t id) const;
  CChannelFileField* Field(int32_t id) const;
  // Shows the rules' state in the controls.
  void Sync();
  // Measures the channel frames' rectangles relative to the reference box.
  void MeasureFrames();

  // IEncoderDialogHost.
  void RunParameterDialog(EncodingParameters& parameters) override;
  bool AskSettingsPath(MString& path) override;
  void CloseDialog() override { QDialog::accept(); }
  void ControlsChanged() override { Sync(); }
  // The About box.
  virtual void ShowAbout();

  bool ListenToMessage(int32_t message, void* parameter) override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Closing waits for a running task's end (without blocking).
  void reject() override;

 private:
  void Build();
  // Runs an event of the rules and shows the outcome.
  template <typename F>
  void Handle(F&& event) {
    event();
    Sync();
  }

  CEncoderDialogCore mCore;
  std::map<int32_t, QWidget*> mControls;
  bool mSyncing = false;
};

// The About box: the program's caption and the modules it is built from.
class CAboutDialog : public QDialog {
 public:
  explicit CAboutDialog(QWidget* parent = nullptr);
};
