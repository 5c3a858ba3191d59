// CMultiFilePicker: the modal "Multi-File Data" dialog: MPEG video files
// that together form one video stream, added one by one and in order into
// a file set (MFiles) with its info file. The set is made with the first
// file and owned by the dialog: after OK the caller reads the set's info
// file while the dialog still exists.
#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>

#include "MFiles.h"
#include "MString.h"

class QPushButton;
class QTreeWidget;

class CMultiFilePicker : public QDialog {
 public:
  static constexpr int32_t kListId = 2044;
  static constexpr int32_t kAddId = 3;
  static constexpr int32_t kPathColumnWidth = 300;

  explicit CMultiFilePicker(QWidget* parent = nullptr);
  ~CMultiFilePicker() override;

  // The file set built so far; null before the first file.
  MFiles* GetFiles() const { return mFiles.get(); }
  QTreeWidget* GetList() const { return mList; }
  QPushButton* GetOkButton() const { return mOk; }
  QPushButton* GetAddButton() const { return mAdd; }

  // "Add...": a file chosen is added to the set; a file the set takes is
  // listed at the end and enables OK, a file it refuses is not listed.
  void OnAdd();

 protected:
  // The video file the user chooses; empty when cancelled.
  virtual MString ChooseFile();

 private:
  std::unique_ptr<MFiles> mFiles;
  QTreeWidget* mList = nullptr;
  QPushButton* mAdd = nullptr;
  QPushButton* mOk = nullptr;
};
