// The subtitle import's windows offscreen over a small project: the
// scroller (a content that fits, a position kept in proportion, whole wheel
// notches of the line step, the scroll codes, a second content refused,
// the focus taken on a click in a child); the import window (rows 1 and 3
// imported onto their streams, each stream button showing its own
// settings, Cancel during an import, no folder question for format 2, a
// read-only folder refused while the list is still read, the "File Path"
// row taken from the button pressed); the dialog (one folder question for
// a row however often it loads, the load guard, a reload on focus, a file
// that is no list counted 0, OK refusing a row whose list never loaded);
// and Import Subtitle of the track editor opening the window and, with
// Ctrl, the dialog. With QM_GRAB_DIR the window and the dialog are saved
// as subtitle-import-window.png and subtitle-import-dialog.png there.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AnsweredFileDialog.h"
#include "BrowserField.h"
#include "ModalAnswer.h"
#include "SimulationServices.h"
#include "FacetteUiTestSupport.h"
#include "FileSpec.h"
#include "NewObjectDesignView.h"
#include "NewObjectEditView.h"
#include "ScriptedAnswerer.h"
#include "SubTitleImportFrame.h"
#include "SubtitleImportChoosers.h"
#include "SubtitleImportDialog.h"
#include "SubtitleImportHook.h"
#include "SubtitleTaskFixture.h"
#include "TrackStreamContainerView.h"
#include "VideoFocus.h"
#include "WndScroller.h"

#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoTrack.h"
#include "dmListReads.h"
#include "OTrashCan.h"
#include "ooObjectSelect.h"

namespace {

using qm::test::AnswerModal;
using qm::test::CModalAnswer;

// ---- the scroller ------------------------------------------------------------------------------------------

struct SitScroller {
  // Borderless with both bars always on, so the viewport keeps its size when the content is
  // resized. SetContent must answer true only for content taller than the 300 pixel scroller;
  // smaller content may get either answer.
  SitScroller(int contentWidth, int contentHeight) {
    scroller.setFrameShape(QFrame::NoFrame);
    scroller.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroller.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroller.resize(300, 300);
    content = new QWidget;
    content->resize(contentWidth, contentHeight);
    child = new QWidget(content);
    child->setGeometry(5, 5, 50, 50);
    EXPECT_TRUE(scroller.SetContent(content, true) || contentHeight <= 300);
    scroller.show();
    // Lets the show and its layout run before a test reads a range or a position.
    QApplication::processEvents();
  }
  QScrollBar* V() { return scroller.verticalScrollBar(); }
  // Sends a vertical wheel turn to the viewport; 120 is one whole notch and a positive delta turns
  // up. The event is delivered at once, so the bar can be read straight after the call.
  void Wheel(int delta) {
    QWheelEvent event(QPointF(10, 10), scroller.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(scroller.viewport(), &event);
  }
  CWndScroller scroller;
  QWidget* content;
  QWidget* child;
};

// A scroll code in either direction must leave content that fits at 0,0, since both ranges are
// empty.
TEST(SubtitleImportScroller, ContentThatFitsHasNoRange) {
  SitScroller s(100, 100);
  EXPECT_EQ(s.V()->maximum(), 0);
  EXPECT_EQ(s.scroller.horizontalScrollBar()->maximum(), 0);
  EXPECT_FALSE(s.scroller.UpdateBars());
  s.scroller.Scroll(Qt::Vertical, CWndScroller::kLineDown);
  s.scroller.Scroll(Qt::Horizontal, CWndScroller::kPageDown);
  EXPECT_EQ(s.content->pos(), QPoint(0, 0));
}

// Qt's range runs 0 .. content - view (not 0 .. content + 2): the middle
// stays the middle when the content doubles.
TEST(SubtitleImportScroller, ContentChangeKeepsThePositionInProportion) {
  SitScroller s(200, 500);
  // Measured instead of assumed, because the horizontal bar takes part of the 300 pixels. It stays
  // valid after the content grows, as the bars never hide.
  const int view = s.scroller.viewport()->height();
  ASSERT_EQ(s.V()->maximum(), 500 - view);
  // With a view of 284 pixels, say, the maximum is 216 and the value 108; after the resize the
  // maximum is 716 and the value should be near 358.
  s.V()->setValue(s.V()->maximum() / 2);
  const double before = double(s.V()->value()) / s.V()->maximum();
  s.content->resize(200, 1000);
  QApplication::processEvents();
  EXPECT_EQ(s.V()->maximum(), 1000 - view);
  // The new range has at least 700 steps, so a position one pixel off by rounding changes the
  // ratio by at most about 0.0014 and still passes.
  EXPECT_NEAR(double(s.V()->value()) / s.V()->maximum(), before, 0.002);
  EXPECT_EQ(s.content->y(), -s.V()->value());
}

TEST(SubtitleImportScroller, WheelNotchesAndScrollCodes) {
  SitScroller s(200, 1000);
  // A step of 0 is raised to 1, so a line scroll can't stand still.
  s.scroller.SetLineSteps(0, 26);
  EXPECT_EQ(s.scroller.GetLineStepX(), 1);
  EXPECT_EQ(s.scroller.GetLineStepY(), 26);
  s.V()->setValue(100);
  s.Wheel(120);
  EXPECT_EQ(s.V()->value(), 74) << "a notch up scrolls one line step";
  EXPECT_EQ(s.content->y(), -74);
  s.Wheel(60);
  EXPECT_EQ(s.V()->value(), 74) << "half a notch does nothing";
  // Two notches down from 74 add 2 * 26 and give 126. The half notch before is dropped and not
  // saved up: set against these two it would leave only one whole notch and stop at 100.
  s.Wheel(-240);
  EXPECT_EQ(s.V()->value(), 126);

  // Page and end depend on the viewport's real height, so the table below is built from the bar's
  // own numbers.
  const int page = s.V()->pageStep(), last = s.V()->maximum();
  // Each row starts at `from`, applies one code and expects `to`. Only kThumbTrack moves to the
  // thumb value; kThumbPosition with thumb 0 stays at 50. The last rows hit the ends: a line up
  // from 10 stops at 0, not -16, and a page down from last - 5 stops at last.
  const struct {
    CWndScroller::EScrollCode code;
    int thumb, from, to;
  } codes[] = {
      {CWndScroller::kLineUp, 0, 100, 74},          {CWndScroller::kLineDown, 0, 100, 126},
      {CWndScroller::kPageUp, 0, 400, 400 - page},  {CWndScroller::kPageDown, 0, 10, 10 + page},
      {CWndScroller::kThumbTrack, 333, 0, 333},     {CWndScroller::kThumbPosition, 0, 50, 50},
      {CWndScroller::kEndScroll, 0, 50, 50},        {CWndScroller::kTop, 0, 300, 0},
      {CWndScroller::kBottom, 0, 0, last},          {CWndScroller::kLineUp, 0, 10, 0},
      {CWndScroller::kPageDown, 0, last - 5, last},
  };
  for (const auto& c : codes) {
    s.V()->setValue(c.from);
    s.scroller.Scroll(Qt::Vertical, c.code, c.thumb);
    EXPECT_EQ(s.V()->value(), c.to) << int(c.code) << " from " << c.from;
    // The content must move with the bar, not just the bar's value change.
    EXPECT_EQ(s.content->y(), -c.to);
  }
}

TEST(SubtitleImportScroller, OneContentAndTheFocusOnAClick) {
  SitScroller s(200, 1000);
  EXPECT_TRUE(s.scroller.HasContent());
  // A refused widget must leave the first content in place, which the pointer comparison shows.
  QWidget other;
  EXPECT_FALSE(s.scroller.SetContent(&other, true));
  EXPECT_EQ(s.scroller.GetContent(), s.content);
  QWidget outside;
  auto* field = new QLineEdit(&outside);
  outside.show();
  // A widget reports the focus only while its window is active, hence the activation. Clearing the
  // focus afterwards makes sure that the focus found at the end comes from the click.
  QApplication::setActiveWindow(&s.scroller);
  field->setFocus();
  s.scroller.activateWindow();
  s.scroller.clearFocus();
  // Sent to the child and not to the viewport: the scroller has to notice presses that land on
  // widgets inside its content.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), s.child->mapToGlobal(QPointF(5, 5)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(s.child, &press);
  EXPECT_TRUE(s.scroller.hasFocus());
}

// ---- the window and the dialog over a project -------------------------------------------------------------

// A folder picker that answers a folder and counts its questions; the
// answer may run a hook first (a nested event while the picker is up).
struct SitFolderAnswers {
  int asked = 0;
  std::string title;
  std::string folder;
  std::function<void()> during;
};

class SitFolderBrowser : public CFolderBrowser {
 public:
  // The answers belong to the fixture and not to the browser, so the counts outlive each browser
  // the maker creates.
  explicit SitFolderBrowser(SitFolderAnswers* answers) : mAnswers(answers) {}

 protected:
  // Count and title are recorded before the hook runs, and the folder is read after it, so a hook
  // may still change the answer.
  QString ChooseFolder(QWidget*, const QString& title) override {
    ++mAnswers->asked;
    mAnswers->title = title.toStdString();
    if (mAnswers->during) mAnswers->during();
    return QString::fromStdString(mAnswers->folder);
  }

 private:
  SitFolderAnswers* mAnswers;
};

// Once installed as the volume query, it makes every folder count as read-only. TearDown takes it
// out again for the tests that follow.
bool SitAllReadOnly(const char16_t*) { return true; }

// The answered file dialog that keeps the filters it was shown with.
class SitFileDialog : public AnsweredFileDialog {
 public:
  SitFileDialog(std::string answer, std::vector<std::string>* filters)
      : AnsweredFileDialog(std::move(answer)), mFilters(filters) {}
  // The filters are copied out before the dialog answers, because the dialog belongs to the code
  // that asked for it and the test can't reach it later.
  bool ExecuteSelf() override {
    *mFilters = Filters();
    return AnsweredFileDialog::ExecuteSelf();
  }

 private:
  std::vector<std::string>* mFilters;
};

// Puts scripted file and folder pickers in place of the real ones and builds a film with a one
// minute NTSC video on its main stream. Tests set nextFile, folders and answers before the action
// that will ask for them.
class SubtitleImportWindows : public SubtitleTaskFixture {
 protected:
  void SetUp() override {
    SubtitleTaskFixture::SetUp();
    SimulationServices().makeDesignView = MakeObjectDesignView;
    // The setter returns the maker it replaces, which is kept so that TearDown can put it back.
    // The lambda reads nextFile only when a dialog is made, so each press gets the path set last.
    mFileMaker = SetSubtitleFileDialogMaker([this](QWidget*) {
      ++fileDialogs;
      return std::make_unique<SitFileDialog>(nextFile, &fileFilters);
    });
    mFolderMaker =
        SetSubtitleFolderBrowserMaker([this] { return std::make_unique<SitFolderBrowser>(&folders); });
    film = dmNewVideoTrack(database.Get(), u"Film", [this](auto* o) { return Keep(o); });
    const CTimecode start(0, 0, 0, 0, kFrameType30);
    const CTimecode length(0, 1, 0, 0, kFrameType30);
    video = Video(kResolutionNTSC, kNonDrop, 0, start, length);
    // This play becomes the first object of the main video stream, where the track editor test
    // looks it up.
    Play(film->GetMainVideoStream(), kOMainVideoPlayClassId, start, video, start, length);
    // The image that the format 2 lists name in their records: 64 by 32 pixels, all of value 1.
    Picture("p.bmp", 64, 32, std::vector<int>(64 * 32, 1));
  }
  // The window goes first, while the film it shows still exists. The makers must be put back
  // because the installed lambdas hold this fixture's pointer, which dangles once the test is
  // over.
  void TearDown() override {
    if (CSubTitleImportFrame* frame = CSubTitleImportFrame::GetFrame()) delete frame;
    QApplication::processEvents();
    SetSubtitleFileDialogMaker(mFileMaker);
    SetSubtitleFolderBrowserMaker(mFolderMaker);
    MFileSpecWin::SetReadOnlyVolumeQuery(nullptr);
    SubtitleTaskFixture::TearDown();
  }
  // A format 2 list of `count` records naming its image folder.
  std::string Format2(const std::string& name, int count) {
    return List(name, Spaced(count, "p.bmp"), "Directory = " + pictures + "\r\n");
  }
  // A list of one record lasting one second. It has no Directory line, so unlike a format 2 list
  // it makes the window and the dialog ask for the image folder. Binary mode keeps the line ends
  // exactly as written.
  std::string Format3(const std::string& name) {
    const std::string path = folder.Path(name);
    const std::string text =
        "st_format 3\r\n{\r\n  StartTime = 00:00:01:00\r\n  EndTime = 00:00:02:00\r\n"
        "  RtfTextFile = \"one.rtf\"\r\n  Text = \"hello\"\r\n}\r\n";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return path;
  }
  // A readable file without any list header, for the paths where loading must fail on the content
  // and not on a missing file.
  std::string NotAList(const std::string& name) {
    const std::string path = folder.Path(name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fputs("hello\r\n", file);
    std::fclose(file);
    return path;
  }
  // The window over the film, shown.
  CSubTitleImportFrame* Window(ooObj* data = nullptr) {
    CSubTitleImportFrame* frame = CSubTitleImportFrame::Show(film, data);
    frame->resize(360, 420);
    QApplication::processEvents();
    return frame;
  }
  // Presses row n's "File Path" with the file dialog answering the path.
  void ChooseFor(CSubTitleImportFrame* frame, int n, const std::string& path) {
    // The path has to be set before the click: click() runs the handler at once, and the row is
    // already loaded when it returns.
    nextFile = path;
    frame->GetFileView()->GetFilePathButton(n)->click();
  }
  // Serves the dispatcher's queue, on which the import advances, until the state says it has
  // ended. Encode tasks may still be running then, so tests that go on to count plays also wait
  // for those.
  static void ServeUntilIdle(CSubTitleImportFrame* frame) {
    qm::test::PumpUntil(
        CThreadDispatcher::GetThreadDispatcher()->GetQueue(),
        [frame] { return !frame->GetState().IsImporting(); }, "the import's end");
  }
  // Answers -1 for a stream that does not exist, so a missing stream can be told from an empty one
  // with 0 plays.
  int PlaysOnFilm(int n) {
    OSubPicStream* stream = film->GetSubPicStream(static_cast<int16_t>(n));
    return stream ? stream->GetPlayCount() : -1;
  }
  // True only when the object is the one and only selected object; a selection that merely
  // contains it does not count.
  static bool Selected(ooObj* object) {
    ooObjectSelect* selection = ooObjectSelect::Get();
    return selection && selection->GetCount() == 1 && selection->IsSelected(object);
  }

  OVideoTrack* film = nullptr;
  OVideo* video = nullptr;
  std::string nextFile;
  int fileDialogs = 0;
  std::vector<std::string> fileFilters;
  SitFolderAnswers folders;
  ScriptedAnswerer answers;

 private:
  StServices mServices;
  SubtitleFileDialogMaker mFileMaker;
  SubtitleFolderBrowserMaker mFolderMaker;
};

TEST_F(SubtitleImportWindows, WindowImportsRowsOneAndThreeOntoTheirStreams) {
  // Stream 2 is made as well, so that its later count of 0 shows an untouched stream and not a
  // missing one.
  for (int16_t n = 1; n <= 3; ++n) Keep(dmAddSubPicStream(film, n));
  CSubTitleImportFrame* frame = Window(video);
  EXPECT_EQ(frame->windowTitle().toStdString(), "Subtitle Import");
  EXPECT_EQ(frame->GetProfileSection().toStdString(), "SubPicWindow");
  CSubTitleFileView* view = frame->GetFileView();
  // First, second and last row fix the numbering: row 32 has the names 10031, 10131 and 10231 and
  // its button lies at 23 + 26 * 31 = 829.
  for (int n : {1, 2, 32}) {
    EXPECT_EQ(view->GetRadio(n)->text().toInt(), n);
    EXPECT_EQ(view->GetRadio(n)->objectName().toInt(), 10000 + n - 1);
    EXPECT_EQ(view->GetFilePathButton(n)->objectName().toInt(), 10100 + n - 1);
    EXPECT_EQ(view->GetPathField(n)->objectName().toInt(), 10200 + n - 1);
    EXPECT_EQ(view->GetFilePathButton(n)->y(), 23 + 26 * (n - 1));
    EXPECT_TRUE(view->GetPathField(n)->isReadOnly());
  }
  EXPECT_EQ(frame->GetMessagePane()->height(), 60);
  // The line step equals the distance between two rows, so one wheel notch moves the list by
  // exactly one row.
  EXPECT_EQ(frame->GetFilePane()->GetScroller()->GetLineStepY(), 26);

  // The row is the button pressed, whatever holds the focus.
  view->GetFilePathButton(2)->setFocus();
  const std::string one = Format2("one.sst", 2), three = Format2("three.sst", 3);
  ChooseFor(frame, 1, one);
  ChooseFor(frame, 3, three);
  EXPECT_EQ(view->GetPathField(1)->text().toStdString(), one);
  EXPECT_EQ(view->GetPathField(2)->text().toStdString(), "");
  EXPECT_EQ(view->GetPathField(3)->text().toStdString(), three);
  // Choosing a file also checks that row's stream button, so the last row chosen is the checked
  // one.
  EXPECT_EQ(view->GetCheckedRow(), 3);
  EXPECT_EQ(folders.asked, 0) << "a format 2 list names its own folder";
  EXPECT_EQ(fileFilters, (std::vector<std::string>{"sub title file (.sst) *.sst", "All files (*.*) *.*"}));
  ASSERT_TRUE(view->GetRows().Row(3).settings);
  EXPECT_TRUE(Selected(view->GetRows().Row(3).settings.Get())) << "the new settings are shown";

  // Queued before the click, because Start asks its question inside the click handler.
  answers.Answer(u"Yes");
  frame->GetMessagePane()->GetStart()->click();
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(answers.asked[0].kind, kAskChoice);
  EXPECT_EQ(answers.asked[0].text.ToUtf8(),
            "This may take a while to complete, please be patient. Are you sure you want to proceed?");
  EXPECT_EQ(answers.asked[0].items, (std::vector<MString>{MString(u"Yes"), MString(u"No")}));
  // The click returns with the import still under way, which is the moment to see that closing is
  // refused and logged.
  EXPECT_TRUE(frame->GetState().IsImporting());
  EXPECT_FALSE(frame->CloseWindow());
  EXPECT_TRUE(log.Has("E:Can't close. Now importing subtitle."));
  ServeUntilIdle(frame);
  // The second wait lets the encode tasks finish before the plays are counted. Each play stands
  // for one record, so the lists of 2 and 3 records give 2 and 3.
  dmTaskScope::ServeUntilNoTask(kEncodeSubTitleThreadType);
  EXPECT_EQ(PlaysOnFilm(1), 2) << testing::PrintToString(log.Lines());
  EXPECT_EQ(PlaysOnFilm(2), 0);
  EXPECT_EQ(PlaysOnFilm(3), 3);
  EXPECT_FALSE(frame->GetMessagePane()->GetStart()->isHidden());
  EXPECT_TRUE(frame->GetMessagePane()->GetCancel()->isHidden());
  facettetest::Grab(frame, "subtitle-import-window");
}

TEST_F(SubtitleImportWindows, EachStreamButtonShowsItsOwnSettings) {
  CSubTitleImportFrame* frame = Window();
  CSubTitleFileView* view = frame->GetFileView();
  const std::string list = Format2("each.sst", 1);
  // Every row loads the same file, so only the identity of the settings object can tell whether a
  // button shows its own row.
  for (int n = 1; n <= kSubtitleImportRowCount; ++n) ChooseFor(frame, n, list);
  for (int n = kSubtitleImportRowCount; n >= 1; --n) {
    view->GetRadio(n)->click();
    OSubTitle* own = view->GetRows().Row(n).settings.Get();
    ASSERT_NE(own, nullptr) << n;
    EXPECT_TRUE(Selected(own)) << n;
  }
  // A row's settings replaced, or left when the window goes, are trashed.
  TZuzSwizzler<OSubTitle> first = view->GetRows().Row(1).settings;
  TZuzSwizzler<OSubTitle> last = view->GetRows().Row(32).settings;
  OTrashCan* trash = OTrashCan::GetTrashCan(database.Get());
  // Loading row 1 again may trash only the settings it replaces; those of row 32 have to stay out
  // of the trash until the window is deleted.
  ChooseFor(frame, 1, list);
  EXPECT_GE(trash->IndexOf(first.Get()), 0);
  EXPECT_LT(trash->IndexOf(last.Get()), 0);
  // TearDown deletes whatever GetFrame answers, so a window deleted here must no longer be
  // answered there.
  delete frame;
  EXPECT_GE(trash->IndexOf(last.Get()), 0);
}

TEST_F(SubtitleImportWindows, CancelStopsTheImport) {
  CSubTitleImportFrame* frame = Window();
  // 300 records keep the import busy, and nothing is served between start and cancel, so the
  // cancel is sure to meet a running import.
  ChooseFor(frame, 1, Format2("long.sst", 300));
  answers.Answer(u"Yes");
  frame->StartImport();
  ASSERT_TRUE(frame->GetState().IsImporting());
  EXPECT_FALSE(frame->GetMessagePane()->GetCancel()->isHidden());
  EXPECT_TRUE(frame->GetMessagePane()->GetStart()->isHidden());
  EXPECT_TRUE(frame->GetMessagePane()->GetClose()->isHidden());
  frame->GetMessagePane()->GetCancel()->click();
  // Cancel takes effect inside the click: the state and the buttons are back without the queue
  // being served.
  EXPECT_FALSE(frame->GetState().IsImporting());
  EXPECT_FALSE(frame->GetMessagePane()->GetStart()->isHidden());
  EXPECT_FALSE(frame->GetMessagePane()->GetClose()->isHidden());
  EXPECT_TRUE(log.Has("I:Stop"));
  // Tasks begun before the cancel are allowed to end, so the count below no longer changes.
  dmTaskScope::ServeUntilNoTask(kEncodeSubTitleThreadType);
  EXPECT_LT(PlaysOnFilm(1), 300);
}

TEST_F(SubtitleImportWindows, WindowRefusesAReadOnlyFolderAndStillReadsTheList) {
  CSubTitleImportFrame* frame = Window();
  folders.folder = pictures;
  // Must be in place before the file is chosen, because the folder is asked for and checked during
  // that load.
  MFileSpecWin::SetReadOnlyVolumeQuery(SitAllReadOnly);
  const std::string list = Format3("text.sst");
  ChooseFor(frame, 2, list);
  EXPECT_EQ(folders.asked, 1);
  EXPECT_EQ(folders.title, "Select directory including the sub-picture image file.");
  ASSERT_FALSE(answers.asked.empty());
  EXPECT_EQ(answers.asked.back().text.ToUtf8(), "Cannot write temporary files to read-only drive");
  SSubtitleImportRow& row = frame->GetFileView()->GetRows().Row(2);
  EXPECT_EQ(row.path.ToUtf8(), list) << testing::PrintToString(log.Lines());
  ASSERT_TRUE(row.settings);
  // The refused folder is not stored, although the path and the settings of the row are.
  EXPECT_TRUE(row.settings->GetDirectoryPath().IsEmpty());

  // A file that is no list changes nothing of the row.
  ChooseFor(frame, 2, NotAList("plain.txt"));
  EXPECT_TRUE(log.Has("E:Can't open subtitle file(" + folder.Path("plain.txt") +
                      ") or this file is not subtitle file."));
  EXPECT_TRUE(log.Has("I:-----------------------------------------------------"));
  EXPECT_EQ(frame->GetFileView()->GetPathField(2)->text().toStdString(), list);
}

// The dialog over the film.
class SubtitleImportDialogs : public SubtitleImportWindows {
 protected:
  // The caller owns the dialog, so it is gone before TearDown takes the film's project down.
  std::unique_ptr<CSubtitleImportDialog> Dialog() {
    auto dialog = std::make_unique<CSubtitleImportDialog>(film);
    dialog->show();
    QApplication::processEvents();
    return dialog;
  }
};

TEST_F(SubtitleImportDialogs, DialogAsksOneFolderPerRowAndReloadsOnFocus) {
  auto dialog = Dialog();
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Subtitle Import");
  ASSERT_NE(dialog->GetDesignView(), nullptr);
  EXPECT_EQ(dialog->GetDesignView()->width(), 360);
  EXPECT_EQ(dialog->GetRecordList()->headerItem()->text(0).toStdString(), "SP");
  EXPECT_GE(dialog->GetRecordList()->columnWidth(1), 69);
  EXPECT_TRUE(dialog->GetDesignView()->isVisible());
  EXPECT_GT(dialog->GetFileList()->GetField(0)->width(), 300);
  EXPECT_EQ(dialog->GetScroller()->GetLineStepY(), CSubtitleImportDialogFileList::kRowHeight);
  CSubtitleImportDialogFileList* rows = dialog->GetFileList();
  // The file list counts its fields and buttons from 0, while GetRows().Row() and the messages
  // count from 1: field 1 is row 2 and is shown as "02".
  EXPECT_EQ(rows->GetField(3)->objectName().toInt(), 2208);
  EXPECT_EQ(rows->GetButton(3)->objectName().toInt(), 2151);

  folders.folder = pictures;
  const std::string text = Format3("text.sst");
  // Setting the text is enough to load the row, so the folder question has been answered by the
  // time the call returns.
  rows->GetField(0)->setText(QString::fromStdString(text));
  EXPECT_EQ(folders.asked, 1);
  EXPECT_EQ(folders.title,
            "Quillmark Format 3 Subtitle format requires a manual selection of the image directory.\n"
            "Select the directory containing the sub-picture image files.");
  EXPECT_EQ(rows->GetImageFolder(0).ToUtf8(), pictures);
  const std::string four = Format2("four.sst", 4);
  rows->GetField(1)->setText(QString::fromStdString(four));
  EXPECT_EQ(dialog->GetCountField()->text().toStdString(), " 0004 SPs");
  EXPECT_EQ(dialog->GetRowField()->text().toStdString(), "02");
  EXPECT_EQ(dialog->GetRecordList()->topLevelItemCount(), 4);
  EXPECT_EQ(dialog->GetRecordList()->topLevelItem(3)->text(0).toStdString(), "0004");
  // The total runs over all rows, 1 from the format 3 list and 4 from this one, while the count
  // field shows the current row only.
  EXPECT_EQ(dialog->GetTotalText()->text().toStdString(), "Total number of subpictures: 5");
  EXPECT_EQ(dialog->GetEstimateText()->text().toStdString(), "Estimated processing time: 00:00:02");
  ASSERT_NE(dialog->GetPreviewSubPic(), nullptr) << "the first record is previewed";
  EXPECT_EQ(dialog->GetEditView()->GetObject(CSubtitleImportDialog::kSubPicClassId),
            dialog->GetPreviewSubPic());

  // Into row 1's field again: row 1 is read again, without a question.
  rows->GetField(1)->setFocus();
  QApplication::setActiveWindow(dialog.get());
  rows->GetField(0)->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(folders.asked, 1);
  EXPECT_EQ(dialog->GetRowField()->text().toStdString(), "01");
  EXPECT_EQ(dialog->GetRecordList()->topLevelItemCount(), 1) << testing::PrintToString(log.Lines());
  // Reading a row again replaces its count instead of adding to it, so the total stays at 5.
  EXPECT_EQ(dialog->GetTotal(), 5u);
  // The browse button starts at the row's path and offers the lists.
  nextFile.clear();
  rows->GetButton(1)->click();
  // The comparison is exact: this filter starts with a capital S, the one of the import window
  // with a small one.
  EXPECT_EQ(fileFilters, (std::vector<std::string>{"Sub title file (.sst) *.sst", "All files (*.*) *.*"}));
  facettetest::Grab(dialog.get(), "subtitle-import-dialog");
}

TEST_F(SubtitleImportDialogs, DialogGuardsItsLoadAndCountsANonListAsZero) {
  auto dialog = Dialog();
  MString folder;
  // Starts as true, so the false expected below proves both that the hook ran and that the nested
  // load was refused.
  bool nested = true;
  folders.folder = pictures;
  // Runs inside the folder question, while the load of row 1 is still waiting for its answer.
  // Index 4 is row 5, which must stay empty.
  folders.during = [&] {
    nested = dialog->LoadSubtitleFile(4, MString::FromUtf8(Format2("n.sst", 2)), folder);
  };
  dialog->GetFileList()->GetField(0)->setText(QString::fromStdString(Format3("text.sst")));
  EXPECT_FALSE(nested) << "a load under way refuses another";
  EXPECT_TRUE(dialog->GetRows().Row(5).path.IsEmpty());

  const std::string plain = NotAList("plain.txt");
  dialog->GetFileList()->GetField(1)->setText(QString::fromStdString(plain));
  EXPECT_TRUE(log.Has("E:Can't open subtitle file #2 '" + plain + "', or this file is not subtitle file."));
  EXPECT_TRUE(log.Has("I:" + std::string(53, '-')));
  EXPECT_EQ(dialog->GetRows().Row(2).count, 0u);
  EXPECT_EQ(dialog->GetCountField()->text().toStdString(), " 0000 SPs");

  // OK names the row whose list never loaded and stays open.
  log.Clear();
  dialog->OnOK();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), 0);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].rfind("E:Subtitle file #2 '", 0), 0u) << log.Lines()[0];
  // Row 1 holds a good list, yet no stream is made for it: the rows are checked before any of them
  // is imported.
  EXPECT_EQ(film->GetSubPicStreamCount(), 0);
}

TEST_F(SubtitleImportDialogs, DialogImportsTheFilledRowsAsStreamsOneAndTwo) {
  auto dialog = Dialog();
  dialog->GetFileList()->GetField(0)->setText(QString::fromStdString(Format2("a.sst", 1)));
  // Fields 1 and 2 stay empty. The dialog numbers streams by filled rows, so this fourth row
  // becomes stream 2, whereas the window keeps the row's own number.
  dialog->GetFileList()->GetField(3)->setText(QString::fromStdString(Format2("b.sst", 2)));
  answers.Accept();
  dialog->OnOK();
  ASSERT_EQ(answers.asked.size(), 1u);
  // Two filled rows with 1 and 2 records make the 2 files and 3 subpictures of the question.
  EXPECT_EQ(answers.asked[0].text.ToUtf8(),
            "Ready to process 2 Subtitle Files containing 3 Subpictures.\nEstimated time is 00:00:01.\n"
            "Are you ready to proceed now?");
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  dmTaskScope::ServeUntilNoTask(kEncodeSubTitleThreadType);
  EXPECT_EQ(PlaysOnFilm(1), 1) << testing::PrintToString(log.Lines());
  EXPECT_EQ(PlaysOnFilm(2), 2);
}

TEST_F(SubtitleImportWindows, ImportSubtitleOpensTheWindowAndWithControlTheDialog) {
  // Connects the track editor's Import Subtitle with the window and the dialog; it is removed at
  // the end so that no later test finds it.
  InstallSubtitleImport();
  auto* container = new CTrackStreamContainerView();
  container->Create(QRect(0, 0, 600, 48), static_cast<QWidget*>(nullptr), 0);
  container->SetTrack(film);
  auto* play = dynamic_cast<OPlayReference*>(film->GetMainVideoStream()->GetObjectAt(0));
  ASSERT_NE(play, nullptr);
  // The play in focus decides which data the window opens with, here the film's video.
  container->GetVideoFocus()->SetFocusPlay(play);
  container->ImportSubtitle(false);
  CSubTitleImportFrame* frame = CSubTitleImportFrame::GetFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetTrack(), film);
  EXPECT_EQ(frame->GetData(), video);
  EXPECT_TRUE(frame->isVisible());

  OTrack* dialogTrack = nullptr;
  CModalAnswer answer =
      AnswerModal<CSubtitleImportDialog>("Subtitle Import", [&dialogTrack](CSubtitleImportDialog* dialog) {
        dialogTrack = dialog->GetTrack();
        dialog->reject();
      });
  container->ImportSubtitle(true);
  EXPECT_EQ(answer.Wait(), "");
  EXPECT_EQ(dialogTrack, film);
  delete container;
  RemoveSubtitleImport();
}

}  // namespace
