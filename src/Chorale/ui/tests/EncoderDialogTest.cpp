// The encoder's windows, offscreen: the file field keeps the path and
// shows the name, with its 15-pixel button at the right edge; focus and
// browse reach the rules; the controls show the rules' state; both dialogs
// are grabbed to PNG (into QM_CHORALE_GRABS when set) for a look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "BoundedWait.h"
#include "ChannelFileField.h"
#include "ChoraleQt.h"
#include "EncoderApp.h"
#include "EncoderDialog.h"
#include "EncoderParameterDialog.h"
#include "FacetteUiTestSupport.h"  // the QApplication, deleted after the last test
#include "PropertyEntryMeta.h"

namespace {

class PickingDialog : public CBrowseFileDialog {
 public:
  explicit PickingDialog(MString pick) : mPick(std::move(pick)) {}
  bool ExecuteSelf() override {
    // An empty pick plays the cancelled dialog: false is returned and no file is set.
    if (mPick.IsEmpty()) return false;
    SetFileSpec(MFileSpecWin(mPick));
    return true;
  }
  MString mPick;
};

class PickingField : public CChannelFileField {
 public:
  MString pick;

 protected:
  // The pick is copied into a new dialog on each call, so a test can change it between two
  // browses.
  std::unique_ptr<CBrowseFileDialog> CreateDialog() override { return std::make_unique<PickingDialog>(pick); }
};

class Spy : public LListener {
 public:
  bool ListenToMessage(int32_t message, void*) override {
    // Keeps the message numbers in order of arrival, so a test can check how often a message came
    // as well as which one.
    heard.push_back(message);
    return true;
  }
  std::vector<int32_t> heard;
};

class EncoderDialogTest : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so the registration has to bear being repeated within
  // one process.
  void SetUp() override { RegisterPropertyEntryKinds(); }
};

TEST_F(EncoderDialogTest, FileFieldKeepsThePathAndShowsTheName) {
  PickingField field;
  Spy spy;
  field.AddListener(&spy);
  field.InitializeButton();
  field.resize(200, 24);
  field.show();
  field.SetPath(MString(u"/a/b/take.wav"));
  EXPECT_EQ(field.text(), QStringLiteral("take.wav"));
  EXPECT_EQ(field.GetPath(), MString(u"/a/b/take.wav"));
  // The button takes the last 15 pixels at full height: 200 - 15 = 185. After the resize below it
  // must have moved to 300 - 15 = 285.
  EXPECT_EQ(field.GetBrowseButton()->geometry(), QRect(185, 0, 15, 24));
  field.resize(300, 30);
  EXPECT_EQ(field.GetBrowseButton()->geometry(), QRect(285, 0, 15, 30));

  field.pick = MString(u"/a/b/take.wav");  // the same path: no news
  field.OnBrowse();
  field.pick = MString();  // cancelled
  field.OnBrowse();
  // The spy has listened since before SetPath, so this covers three silent cases: a path set by
  // code, the same path picked again and a cancelled browse.
  EXPECT_TRUE(spy.heard.empty());
  field.pick = MString(u"/c/other.aif");
  field.OnBrowse();
  EXPECT_EQ(spy.heard, std::vector<int32_t>{kMessageFieldChanged});
  EXPECT_EQ(field.GetPath(), MString(u"/c/other.aif"));
  EXPECT_EQ(field.text(), QStringLiteral("other.aif"));
  // The spy is declared after the field and dies first, so it is taken off the field's listeners
  // while both still exist.
  field.RemoveListener(&spy);
}

TEST_F(EncoderDialogTest, ControlsShowTheRulesState) {
  CEncoderDialog dialog(MString(u"/tmp/"));
  dialog.show();
  auto* mode = static_cast<QComboBox*>(dialog.Control(kCtlCodingMode));
  EXPECT_EQ(mode->currentText(), QStringLiteral("3/2: L,C,R,Ls,Rs"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("AC-3 Encoder Interface"));
  EXPECT_FALSE(dialog.Control(kCtlStart)->isEnabled());

  // click() sends the clicked signal as a user's press would; setChecked would change the box
  // without telling the rules.
  static_cast<QCheckBox*>(dialog.Control(kCtlInterleaved))->click();
  EXPECT_EQ(mode->currentIndex(), 2);
  EXPECT_FALSE(dialog.Field(kFieldRight)->isEnabled());
  EXPECT_FALSE(static_cast<QCheckBox*>(dialog.Control(kCtlLfeEnable))->isChecked());
  EXPECT_EQ(static_cast<QLabel*>(dialog.Control(CEncoderDialogCore::kChannelLabels[kChannelLeft]))->text(),
            QStringLiteral("L/R Interleaved"));
  // The opposite direction: choosing a mode by hand clears the interleaved box and gives the Right
  // field back.
  mode->setCurrentIndex(7);
  EXPECT_FALSE(static_cast<QCheckBox*>(dialog.Control(kCtlInterleaved))->isChecked());
  EXPECT_TRUE(dialog.Field(kFieldRight)->isEnabled());

  // Focus on a field makes its channel current and shows only its frame.
  dialog.Field(kFieldRightSurround)->setFocus();
  QApplication::processEvents();
  // The focus message is also sent directly, so the checks below do not hang on the offscreen
  // window having received real focus.
  dialog.Field(kFieldRightSurround)
      ->BroadcastMessage(kMessageFieldFocused, dialog.Field(kFieldRightSurround));
  EXPECT_EQ(dialog.Core().GetCurrentChannel(), kChannelRightSurround);
  EXPECT_EQ(static_cast<QLabel*>(dialog.Control(kCtlChannelCaption))->text(), QStringLiteral("Right S"));
  for (int32_t c = 0; c < 7; ++c)
    EXPECT_EQ(dialog.Control(CEncoderDialogCore::kChannelFrames[c])->isVisible(), c == kChannelRightSurround);

  // A click on the Left row makes Left current.
  dialog.MeasureFrames();
  QWidget* left = dialog.Field(kFieldLeft);
  // OnMouseClick expects a point relative to the reference box. With the field at (30, 60) in the
  // dialog and the box at (10, 20), the field's point (5, 5) becomes (35, 65) and then (25, 45).
  const QPoint inLeft =
      left->mapTo(&dialog, QPoint(5, 5)) - dialog.Control(kCtlReferenceBox)->geometry().topLeft();
  dialog.Core().OnMouseClick(inLeft.x(), inLeft.y());
  EXPECT_EQ(dialog.Core().GetCurrentChannel(), kChannelLeft);

  auto* pane = static_cast<QPlainTextEdit*>(dialog.Control(kCtlMessages));
  EXPECT_TRUE(pane->toPlainText().startsWith(
      QStringLiteral("Before you encode you must select an output AC3 file.")));
  dialog.close();
}

TEST_F(EncoderDialogTest, ParameterDialogCancelStaysOpenAndRestores) {
  EncodingParameters parameters;
  CEncoderParameterDialog dialog(&parameters);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("AC-3 Parameter Settings"));
  auto* rate = static_cast<QComboBox*>(dialog.Control(kParamSampleRate));
  auto* bandwidth = static_cast<QLabel*>(dialog.Control(kParamBandwidthText));
  EXPECT_EQ(bandwidth->text(), QStringLiteral("20.00"));
  rate->setCurrentIndex(1);
  // The caller's object changes as soon as the list does, before OK is pressed, and the bandwidth
  // text follows the new rate.
  EXPECT_EQ(parameters.m_nSampleRateIndex, 1);
  EXPECT_EQ(bandwidth->text(), QStringLiteral("15.00"));
  static_cast<QCheckBox*>(dialog.Control(kParamCopyright))->click();
  EXPECT_EQ(parameters.m_nCopyrightBit, 1);
  static_cast<QPushButton*>(dialog.Control(kParamCancel))->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(rate->currentIndex(), 0);
  EXPECT_FALSE(static_cast<QCheckBox*>(dialog.Control(kParamCopyright))->isChecked());
  // Comparing the whole object with a fresh one also catches a value that Cancel failed to restore
  // but no control above shows.
  EXPECT_EQ(parameters, EncodingParameters());
  dialog.close();
}

// The preview's twelve time edits take two characters each (the current
// ones read-only); typed start pieces reach Play, which shows them as the
// current time; the picture beside the buttons does nothing.
TEST_F(EncoderDialogTest, TimeEditsReachPlayAndShowTheCurrentTime) {
  CEncoderDialog dialog(MString(u"/tmp/"));
  // The file does not exist, yet Play must still take over the typed times and create the preview
  // thread. The core is called directly, so Sync has to be called by hand.
  dialog.Core().OnFieldChanged(kFieldCenter, MString(u"/no/such/folder/c.wav"));
  dialog.Sync();
  dialog.show();
  // Each row names four edits, what is typed and what is shown after Play. A null first piece
  // means that nothing is typed in that row, while an empty string is typed as such. Of "123" just
  // "12" remains, because the edits hold two characters.
  const struct {
    const int32_t (&edits)[4];
    bool readOnly;
    const char* typed[4];
    const char* shown[4];  // after Play
  } rows[] = {
      {kStartEdits, false, {"00", "00", "10", "15"}, {"00", "00", "10", "15"}},
      {kEndEdits, false, {"00", "01", "", "123"}, {"00", "01", "", "12"}},
      {kCurrentEdits, true, {nullptr}, {"00", "00", "10", "15"}},
  };
  // The cast gives null for an unknown id or another kind of widget, which the ASSERT below
  // catches before the edit is used.
  auto edit = [&](int32_t id) { return dynamic_cast<QLineEdit*>(dialog.Control(id)); };
  for (const auto& row : rows) {
    for (int i = 0; i < 4; ++i) {
      ASSERT_NE(edit(row.edits[i]), nullptr) << row.edits[i];
      EXPECT_EQ(edit(row.edits[i])->maxLength(), 2);
      EXPECT_EQ(edit(row.edits[i])->isReadOnly(), row.readOnly);
      EXPECT_EQ(edit(row.edits[i])->text(), QStringLiteral("00"));
      if (row.typed[0]) edit(row.edits[i])->setText(QString::fromLatin1(row.typed[i]));
    }
  }
  static_cast<QPushButton*>(dialog.Control(kCtlPlay))->click();
  for (const auto& row : rows) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(edit(row.edits[i])->text(), QString::fromLatin1(row.shown[i]));
  }
  // At 30 frames a second 00:00:10:15 is 10 x 30 + 15 = 315 frames from zero; the total expected
  // here is one more.
  EXPECT_EQ(dialog.Core().FileStart(kChannelCenter).GetTotalFrame(), 316);  // 10.5 s in
  MString end;
  dialog.Core().FileEnd(kChannelCenter).GetTime(end);
  // The empty seconds piece counts as 00 and the shortened "12" is the frame number.
  EXPECT_EQ(end, MString(u"00:01:00:12"));
  CQuillmarkSWAudioThread* thread = dialog.Core().GetPreviewThread();
  EXPECT_NE(thread, nullptr);

  auto* picture = dynamic_cast<QPushButton*>(dialog.Control(kCtlPreviewPicture));
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(picture->icon().isNull());
  picture->click();
  // The same thread pointer and an unchanged current time show that the picture neither restarts
  // nor stops the preview.
  EXPECT_EQ(dialog.Core().GetPreviewThread(), thread);
  EXPECT_EQ(edit(kCurrentEdits[2])->text(), QStringLiteral("10"));

  static_cast<QPushButton*>(dialog.Control(kCtlDone))->click();
  EXPECT_EQ(dialog.Core().GetPreviewThread(), nullptr);
}

// The program's start-up puts the task dispatcher on Qt's event loop: the
// encoder task's reports reach the widgets queued on this thread.
TEST_F(EncoderDialogTest, EncodingReportsReachTheWidgets) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("chorale-run-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // Half a second of 16-bit stereo silence in a headerless PCM file.
  const std::string left = (folder / "take.pcm").string();
  {
    std::FILE* f = std::fopen(left.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // 96000 bytes at 4 bytes per stereo sample pair are 24000 pairs, half a second at 48 kHz.
    const std::vector<char> zeros(48000 * 2, 0);
    std::fwrite(zeros.data(), 1, zeros.size(), f);
    // Closing writes out the buffered bytes before the encoder opens the file.
    std::fclose(f);
  }
  {
    // The inner scope ends the dialog and then the app before the folder is removed.
    CEncoderApp app;
    CEncoderDialog dialog(MString(u"/tmp/"));
    // With interleaving on, the one stereo file in the Left field is enough to enable Start.
    dialog.Core().OnInterleaveClicked(true);
    dialog.Core().OnFieldChanged(kFieldLeft, MString::FromUtf8(left));
    dialog.Sync();
    auto* start = static_cast<QPushButton*>(dialog.Control(kCtlStart));
    ASSERT_TRUE(start->isEnabled());
    start->click();
    // No events have been processed since the click, so a queued end report cannot have enabled
    // Start again yet.
    EXPECT_FALSE(start->isEnabled());
    qm::test::PollUntil(
        [&] {
          // Reports queued for this thread are delivered just when events are processed; Start
          // becoming enabled marks the end of the task.
          QApplication::processEvents();
          return start->isEnabled();
        },
        "the encoder task's end");
    EXPECT_EQ(static_cast<QPlainTextEdit*>(dialog.Control(kCtlMessages))->toPlainText(),
              QStringLiteral("AC3 output successfully encoded\n"));
    // The output is expected beside the input, with its name taken from take.pcm.
    EXPECT_TRUE(std::filesystem::exists(folder / "take.ac3"));
  }
  std::filesystem::remove_all(folder);
}

TEST_F(EncoderDialogTest, GrabsBothDialogs) {
  const char* where = std::getenv("QM_CHORALE_GRABS");
  const std::filesystem::path folder =
      where ? std::filesystem::path(where)
            : std::filesystem::temp_directory_path() / ("chorale-grabs-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  CEncoderDialog dialog(MString(u"/tmp/"));
  dialog.Core().OnFieldChanged(kFieldLeft, MString(u"/media/take/left.wav"));
  dialog.Sync();
  dialog.show();
  // Gives Qt the chance to lay out and paint the shown window before it is grabbed.
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString((folder / "chorale-main.png").string())));
  EncodingParameters parameters;
  CEncoderParameterDialog parameterDialog(&parameters);
  parameterDialog.show();
  QApplication::processEvents();
  EXPECT_TRUE(
      parameterDialog.grab().save(QString::fromStdString((folder / "chorale-parameters.png").string())));
  dialog.close();
  parameterDialog.close();
  // Pictures in a folder named by the environment are kept; the temporary folder is removed.
  if (!where) std::filesystem::remove_all(folder);
}

}  // namespace
