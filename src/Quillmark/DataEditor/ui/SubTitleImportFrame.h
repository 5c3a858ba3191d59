// The "Subtitle Import" window: one subtitle list for each sub-picture
// stream 1 to 32 of a track, all turned into sub-pictures at once by the
// subtitle encoding task. The upper pane lists the 32 streams (a radio
// button, a "File Path" button and the list's path each) in a scroller;
// the lower holds Start, Cancel (only while importing) and Close. There is
// at most one window in the process; the track module opens it for a
// video or slide-show track, with the data object focused in its editor
// when there is one.
//
// Threads: the user-interface thread; the task runs on its own worker and
// its end reaches the window queued on this thread.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

#include "EncodeSubTitleThread.h"
#include "FancyFrame.h"
#include "SubtitleImport.h"
#include "Timecode.h"
#include "ZuzSwizzler.h"

class CSubTitleFilePaneView;
class CSubTitleFileView;
class CSubTitleImportFrame;
class CSubTitleMessageView;
class CWndScroller;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class OTrack;
class ooObj;

// The 32 rows: radio buttons "1" to "32" (ids 10000 to 10031), "File Path"
// buttons (10100 to 10131) and read-only path fields (10200 to 10231), row
// n at y = 23 + 26 (n - 1), and each row's list and settings.
class CSubTitleFileView : public QWidget {
 public:
  static constexpr int kRadioId = 10000;
  static constexpr int kFilePathId = 10100;
  static constexpr int kPathFieldId = 10200;
  static constexpr int kRowStep = 26;

  CSubTitleFileView(CSubTitleFilePaneView* pane, CSubTitleImportFrame* frame);

  static int RowTop(int n) { return 23 + kRowStep * (n - 1); }
  QRadioButton* GetRadio(int n) const { return mRadios[size_t(n - 1)]; }
  QPushButton* GetFilePathButton(int n) const { return mButtons[size_t(n - 1)]; }
  QLineEdit* GetPathField(int n) const { return mPaths[size_t(n - 1)]; }
  CSubtitleImportRows& GetRows() { return mRows; }
  // The row whose radio button is checked.
  int GetCheckedRow() const;

  // A "File Path" button was pressed: the row is the button's.
  void OnFilePath(int n);
  // A radio button was chosen: its settings go to the property browser.
  void OnStream(int n);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* mLabel;
  QButtonGroup* mGroup;
  std::array<QRadioButton*, kSubtitleImportRowCount> mRadios{};
  std::array<QPushButton*, kSubtitleImportRowCount> mButtons{};
  std::array<QLineEdit*, kSubtitleImportRowCount> mPaths{};
  CSubTitleImportFrame* mFrame;
  CSubtitleImportRows mRows;
};

// The upper pane: the file view (300 x 860) in a scroller of its size.
class CSubTitleFilePaneView : public QWidget {
 public:
  CSubTitleFilePaneView(QWidget* parent, CSubTitleImportFrame* frame);
  CWndScroller* GetScroller() const { return mScroller; }
  CSubTitleFileView* GetFileView() const { return mFileView; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CWndScroller* mScroller;
  CSubTitleFileView* mFileView;
};

// The lower pane: Start (10000), Cancel (10001, hidden while idle) and
// Close (10002), 80 x 30 each, 40 pixels above the bottom.
class CSubTitleMessageView : public QWidget {
 public:
  CSubTitleMessageView(QWidget* parent, CSubTitleImportFrame* frame);
  QPushButton* GetStart() const { return mStart; }
  QPushButton* GetCancel() const { return mCancel; }
  QPushButton* GetClose() const { return mClose; }
  // The buttons shown for the frame's state.
  void ShowState(const CSubTitleImportState& state);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QPushButton* mStart;
  QPushButton* mCancel;
  QPushButton* mClose;
  CSubTitleImportFrame* mFrame;
};

class CSubTitleImportFrame : public CFancyFrame, public ISubTitleImportOwner {
 public:
  static constexpr int kMessagePaneHeight = 60;

  explicit CSubTitleImportFrame(QWidget* parent = nullptr);
  ~CSubTitleImportFrame() override;

  // The window (made titled "Subtitle Import" when there is none) for the
  // track and the data object (either replaces the earlier), shown.
  static CSubTitleImportFrame* Show(OTrack* track, ooObj* data, QWidget* parent = nullptr);
  // The one window, or null.
  static CSubTitleImportFrame* GetFrame();

  // With a data object its start; else a video track's video data's, or
  // another track's video offset; 30 frames a second for NTSC, else 25.
  CTimecode GetStartTime();
  // A video track's video data's, else the track's.
  int32_t GetResolution();
  // The data object's, else a video track's video data's, else the track's.
  int32_t GetDropType();

  // Asks, then prepares the streams and starts the task.
  void StartImport();
  bool PrepareStreams();
  bool RunImport();
  // The task's end (queued to this thread), a failed preparation or Cancel.
  void EndImport() override;
  // While importing: the task is asked to stop, the import ends, "Stop".
  void CancelImport();
  // Refused while importing ("Can't close. Now importing subtitle.");
  // else the window goes.
  bool CloseWindow();

  OTrack* GetTrack() const;
  ooObj* GetData() const;
  const CSubTitleImportState& GetState() const { return mState; }
  CSubTitleFilePaneView* GetFilePane() const { return mFilePane; }
  CSubTitleMessageView* GetMessagePane() const { return mMessagePane; }
  CSubTitleFileView* GetFileView() const;
  CEncodeSubTitleThread* GetTask() const { return mTask; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void LayOutPanes();

  CSubTitleImportState mState;
  QWidget* mSplitter;
  CSubTitleFilePaneView* mFilePane;
  CSubTitleMessageView* mMessagePane;
  CEncodeSubTitleThread* mTask = nullptr;
  TZuzSwizzler<OTrack> mTrack;
  TZuzSwizzler<ooObj> mData;
};
