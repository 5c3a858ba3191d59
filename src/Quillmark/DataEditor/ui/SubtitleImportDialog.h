// The "Subtitle Import" dialog (modal), opened by the track module with
// Ctrl held: a subtitle list for each of up to 32 rows, each list read and
// its records shown with their times, image paths and order icons, a
// chosen record previewed over the track in a track designer at half size
// with an edit view beside it, the sub-pictures of all lists counted and
// the processing time estimated. OK makes the rows with a list the track's
// sub-picture streams 1, 2, ... and starts the subtitle encoding task.
// CSubtitleImportDialogFileList holds the 32 rows (a path field and a
// browse button each) inside a scroller.
//
// Threads: the user-interface thread.
#pragma once

#include <QDialog>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "MString.h"
#include "SubtitleImport.h"
#include "Timecode.h"
#include "ZuzSwizzler.h"

class CNewObjectEditView;
class CNewTrackDesigner;
class CSubtitleImportDialog;
class CSubtitleTextFile;
class CWndScroller;
class OSubPic;
class OTrack;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The 32 rows: row n (0 to 31) is the path field 2202 + 2n and the browse
// button 2148 + n, with the image folder chosen for the row.
class CSubtitleImportDialogFileList : public QWidget {
 public:
  static constexpr int kFieldId = 2202;
  static constexpr int kButtonId = 2148;
  static constexpr int kRowHeight = 24;

  CSubtitleImportDialogFileList(CSubtitleImportDialog* owner, QWidget* parent);

  QLineEdit* GetField(int row) const { return mFields[size_t(row)]; }
  QToolButton* GetButton(int row) const { return mButtons[size_t(row)]; }
  MString& GetImageFolder(int row) { return mFolders[size_t(row)]; }
  int GetCurrentRow() const { return mCurrent; }
  MString GetPath(int row) const;
  // Each field four fifths of the width, its button after it.
  void LayOutRows(int width);
  // Browses for row n's list from its path; the chosen path becomes the
  // row's text, which loads it.
  void Browse(int row);

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  void Load(int row);

  CSubtitleImportDialog* mOwner;
  std::array<QLineEdit*, kSubtitleImportRowCount> mFields{};
  std::array<QToolButton*, kSubtitleImportRowCount> mButtons{};
  std::array<MString, kSubtitleImportRowCount> mFolders;
  int mCurrent = 0;
};

class CSubtitleImportDialog : public QDialog {
 public:
  static constexpr int kSubPicClassId = 100;

  CSubtitleImportDialog(OTrack* track, QWidget* parent = nullptr);
  ~CSubtitleImportDialog() override;

  // Row 0 to 31. False at once while a load is under way; true when the
  // list was read and listed without a fault. A format 3 or subtitling
  // house list without a folder asks for one, which is kept in `folder`.
  bool LoadSubtitleFile(int row, const MString& path, MString& folder);
  // Empties the record list, takes the row's count off the total and
  // shows the row's number and path.
  void SelectStream(int row);
  // Previews the record of the list item; true when the index lay within
  // the list and the preview was made.
  bool ShowRecord(int index);
  // Kind 3 "VideoTron", 4 "Quillmark Format 3"; false when cancelled or
  // refused (a read-only folder).
  bool ChooseImageDirectory(int kind, MString& folder);
  bool CreateStreams();
  bool StartEncoding();
  // The start time of the track's video; false without an NTSC or PAL one.
  bool GetBackgroundStart(CTimecode& start);
  void FormatEstimate(MString& text);
  // Refuses rows whose list never loaded, asks, then makes the streams
  // and starts the task; closes when both succeeded.
  void OnOK();
  void accept() override { OnOK(); }

  // ---- for the track module's command and tests -------------------------------------------
  OTrack* GetTrack() const;
  CSubtitleImportDialogFileList* GetFileList() const { return mFileList; }
  CWndScroller* GetScroller() const { return mScroller; }
  QTreeWidget* GetRecordList() const { return mRecordList; }
  QLineEdit* GetRowField() const { return mRowField; }
  QLineEdit* GetPathField() const { return mPathField; }
  QLineEdit* GetCountField() const { return mCountField; }
  QLabel* GetTotalText() const { return mTotalText; }
  QLabel* GetEstimateText() const { return mEstimateText; }
  CNewTrackDesigner* GetDesigner() const { return mDesigner.get(); }
  QWidget* GetDesignView() const { return mDesignView; }
  CNewObjectEditView* GetEditView() const { return mEditView; }
  OSubPic* GetPreviewSubPic() const;
  const CSubtitleImportRows& GetRows() const { return mRows; }
  uint32_t GetTotal() const { return mRows.TotalCount(); }
  // The icon number each record item shows, in order.
  std::vector<int> GetOrderIcons() const { return mIcons; }
  bool IsLoading() const { return mLoading; }

 private:
  void ShowRowLabels(int row, const MString& path, uint32_t count);
  void ShowTotals();
  bool ListRecords();
  void PreviewAt(const CTimecode& time, OSubPic* subPic);
  // The row's settings made when missing, fitted to the track.
  void FitSettings(SSubtitleImportRow& entry, const MString& folder);

  TZuzSwizzler<OTrack> mTrack;
  std::unique_ptr<CNewTrackDesigner> mDesigner;
  QWidget* mDesignView = nullptr;
  CNewObjectEditView* mEditView = nullptr;
  CSubtitleImportRows mRows;
  std::array<bool, kSubtitleImportRowCount> mLoaded{};
  std::unique_ptr<CSubtitleTextFile> mReader;
  TZuzSwizzler<OSubPic> mPreview;
  std::vector<int> mIcons;
  bool mLoading = false;

  QTreeWidget* mRecordList;
  QLineEdit* mRowField;
  QLineEdit* mPathField;
  QLineEdit* mCountField;
  QLabel* mTotalText;
  QLabel* mEstimateText;
  CWndScroller* mScroller;
  CSubtitleImportDialogFileList* mFileList;
};
