// CPVDEditor: the modal dialog "PVD Editor", in which the author edits
// the texts of the disc's primary volume descriptor before an image is
// made: the volume name (the project's disc information owns it), the
// volume set, publisher and preparer, the copyright, abstract and
// bibliographic file identifiers (chosen with the open-file dialog, each
// at most 12 letters, digits, "_" or "."), and the four dates. It works
// on the layout page's volume header; OK writes every field back through
// the header's own setters, each of which reports a refusal itself, and
// closes all the same.
//
// Threads: the user-interface thread.
#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>

class CPVDLimitEdit;
class MFileDialogWin;
class ODiscInfo;
class QLineEdit;
class QPushButton;
class VolHead;

class CPVDEditor : public QDialog {
 public:
  // The disc information may be null (the volume name is then left alone).
  CPVDEditor(ODiscInfo* disc, VolHead& header, QWidget* parent = nullptr);
  ~CPVDEditor() override;

  // Fills the controls and runs the dialog: QDialog::Accepted for OK.
  int DoModal();
  void OnInitDialog();
  // Writes the fields back in order and closes.
  void OnOK();
  void OnCancel() { QDialog::reject(); }
  // The buttons "Copyright", "Abstract" and "Bibliograph" (1149, 1000,
  // 1065): a chosen file's name, when it is a valid file identifier,
  // becomes the text; "Clear" (1151, 1003, 1068) empties it.
  void OnChooseFile(int32_t buttonId);
  void OnClear(int32_t buttonId);

  // The open-file dialog the choose buttons run (a test's scripted one).
  void SetFileDialog(std::unique_ptr<MFileDialogWin> dialog);
  // A control by its id.
  QWidget* Control(int32_t id) const;

  void accept() override { OnOK(); }
  void reject() override { OnCancel(); }

 private:
  void Build();
  QLineEdit* IdentifierOf(int32_t buttonId) const;

  ODiscInfo* mDisc;
  VolHead& mHeader;
  CPVDLimitEdit* mVolumeName = nullptr;
  CPVDLimitEdit* mVolumeSet = nullptr;
  CPVDLimitEdit* mPublisher = nullptr;
  CPVDLimitEdit* mPreparer = nullptr;
  QLineEdit* mCopyright = nullptr;
  QLineEdit* mAbstract = nullptr;
  QLineEdit* mBibliograph = nullptr;
  QLineEdit* mCreation = nullptr;
  QLineEdit* mModification = nullptr;
  QLineEdit* mExpiration = nullptr;
  QLineEdit* mEffective = nullptr;
  QLineEdit* mApplication = nullptr;
  std::unique_ptr<MFileDialogWin> mFileDialog;
};
