// CMpeg2AudioDlg: the modal "MPEG2 Audio Interleave" dialog: an MPEG-2
// audio main stream, its extension stream and the output file, each a file
// field with its browse button. A path chosen in one field makes its folder
// where the other two fields' browse dialogs start. "Start" runs the
// interleave with the three paths (checked first) and the dialog stays
// open; "Close" ends it.
#pragma once

#include <QDialog>

#include <cstdint>

#include "Broadcaster.h"

class CFileBrowserField;
class QPushButton;

class CMpeg2AudioDlg : public QDialog, public LListener {
 public:
  static constexpr int32_t kMainStreamId = 2273;
  static constexpr int32_t kExtensionStreamId = 2274;
  static constexpr int32_t kOutputId = 2276;
  static constexpr int32_t kStartId = 1036;

  explicit CMpeg2AudioDlg(QWidget* parent = nullptr);

  CFileBrowserField* GetMainStreamField() const { return mMain; }
  CFileBrowserField* GetExtensionStreamField() const { return mExtension; }
  CFileBrowserField* GetOutputField() const { return mOutput; }
  QPushButton* GetStartButton() const { return mStart; }

  // 12040 from a field: its folder becomes the other two fields' starting
  // folder.
  bool ListenToMessage(int32_t message, void* parameter) override;
  // "Start": the interleave of the three fields' paths.
  void OnStart();

 private:
  CFileBrowserField* mMain = nullptr;
  CFileBrowserField* mExtension = nullptr;
  CFileBrowserField* mOutput = nullptr;
  QPushButton* mStart = nullptr;
};

// Installs the dialog as the document's "MPEG2 Audio Interleave" action.
void InstallMpeg2AudioDialog();
