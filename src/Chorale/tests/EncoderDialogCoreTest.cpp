// The main dialog's channel model: the current channel under coding-mode,
// interleave and LFE changes, the output named from an interleaved Left
// file, and the state message with the start rule.
#include <gtest/gtest.h>

#include "ChoraleTestFolder.h"
#include "EncoderDialogCore.h"
#include "PropertyEntryMeta.h"

namespace {

// Drives CEncoderDialogCore without a window: the tests call its event handlers as a user
// interface would, then read the control table and the parameters to see what followed. The
// fixture opens a fresh dialog on default parameters for each test, so nothing carries over
// between tests, though the cases looped over inside one test do share a dialog. Most paths are
// mere names; where existence matters, small files are made in a scratch folder.
MString U(const std::string& text) { return MString::FromUtf8(text); }

}  // namespace

// Texts as UTF-8 in failure messages.
void PrintTo(const MString& text, std::ostream* out) { *out << '"' << text.ToUtf8() << '"'; }

namespace {

class EncoderDialogCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs again for each test in the same process, so the registration has to bear being
    // repeated.
    RegisterPropertyEntryKinds();
    dialog.OnInitDialog();
  }
  bool Enabled(int32_t id) { return dialog.Controls().At(id).enabled; }
  // Declared before the dialog and so destroyed after it: the files are still there while the
  // dialog is torn down.
  ChoraleTestFolder folder;
  CEncoderDialogCore dialog{U("/tmp/")};
};

TEST_F(EncoderDialogCoreTest, OpensOnDefaultsWithCenterShown) {
  EXPECT_EQ(dialog.Controls().At(kCtlCodingMode).selection, 7);
  EXPECT_EQ(dialog.Controls().At(kCtlCodingMode).items.at(0), MString(u"1+1: L/Ch1,R/Ch2"));
  EXPECT_EQ(dialog.Controls().At(kCtlLfeEnable).check, 1);
  EXPECT_EQ(dialog.Controls().At(kCtlChannelCaption).text, MString(u"Center"));
  // Just the current channel's frame is shown, and the center is channel 0.
  for (int32_t c = 0; c < 7; ++c)
    EXPECT_EQ(dialog.Controls().At(CEncoderDialogCore::kChannelFrames[c]).visible, c == 0);
  EXPECT_FALSE(Enabled(kCtlStart));
  EXPECT_FALSE(Enabled(kCtlSave));
  // Compared as a whole, so the order counts: the line about the output comes before the one about
  // the inputs, each ended by "\r\n".
  EXPECT_EQ(dialog.Controls().At(kCtlMessages).text,
            MString(u"Before you encode you must select an output AC3 file.\r\n"
                    u"Before you encode you must select an input audio file for each active channel.\r\n"));
}

// Which channel is current after a coding-mode change, from which start.
TEST_F(EncoderDialogCoreTest, CodingModeKeepsOrMovesTheCurrentChannel) {
  // Mode 2 is left and right and mode 4 adds a single surround, so in both the first input used is
  // Left, while in mode 7 it is Center.
  struct Case {
    int32_t from;
    int32_t mode;
    int32_t expected;
  } cases[] = {
      {kChannelLeft, 7, kChannelLeft},      // "3/2" uses Left
      {kChannelLeft, 1, kChannelCenter},    // "1/0: C" does not
      {kCurrentOutput, 7, kChannelCenter},  // the output moves to the first input used
      {kCurrentOutput, 2, kChannelLeft},   {kChannelRightSurround, 4, kChannelLeft},
  };
  for (const Case& c : cases) {
    // Mode 7 has all the main channels, so each starting field can take the focus whatever the
    // case before left behind.
    dialog.OnCodingModeChanged(7);
    dialog.OnFieldFocused(CEncoderDialogCore::kChannelFields[c.from]);
    // Two cases choose mode 7 again. The handler still acts then: it moves the current channel
    // from the output to Center.
    dialog.OnCodingModeChanged(c.mode);
    EXPECT_EQ(dialog.GetCurrentChannel(), c.expected) << c.from << " under " << c.mode;
    EXPECT_EQ(dialog.Controls().At(kCtlChannelCaption).text,
              MString(CEncoderDialogCore::kChannelCaptions[c.expected]));
  }
}

TEST_F(EncoderDialogCoreTest, InterleaveSwitchesToTwoChannelsUntilAnotherMode) {
  dialog.OnCodingModeChanged(7);
  dialog.OnInterleaveClicked(true);
  EncodingParameters& p = dialog.Parameters();
  // One stereo file stands for two channels, so 3/2 gives way to mode 2 and the LFE goes off.
  EXPECT_EQ(p.m_nAudioCodingMode, 2);
  EXPECT_EQ(dialog.Controls().At(kCtlCodingMode).selection, 2);
  EXPECT_EQ(p.m_nInterleaved, 1);
  EXPECT_EQ(p.m_nLfeOn, 0);
  EXPECT_EQ(dialog.Controls().At(kCtlLfeEnable).check, 0);
  // The Left file carries both channels, which leaves the Right field without a use.
  EXPECT_FALSE(Enabled(kFieldRight));
  EXPECT_FALSE(Enabled(kFieldLfe));
  EXPECT_TRUE(Enabled(kFieldLeft));
  EXPECT_EQ(dialog.Controls().At(CEncoderDialogCore::kChannelLabels[kChannelLeft]).text,
            MString(u"L/R Interleaved"));

  // Choosing a mode by hand ends the interleave and gives Left its plain label back.
  dialog.OnCodingModeChanged(3);
  EXPECT_EQ(dialog.Controls().At(kCtlInterleaved).check, 0);
  EXPECT_EQ(p.m_nInterleaved, 0);
  EXPECT_TRUE(Enabled(kFieldRight));
  EXPECT_EQ(dialog.Controls().At(CEncoderDialogCore::kChannelLabels[kChannelLeft]).text, MString(u"Left"));
}

TEST_F(EncoderDialogCoreTest, InterleavedLeftFileNamesTheOutput) {
  dialog.OnInterleaveClicked(true);
  dialog.OnFieldChanged(kFieldLeft, U("/a/b/take.wav"));
  // The output takes the folder and base name of the input with the extension replaced. The fields
  // show the bare file name, while GetFieldPath gives the full path.
  EXPECT_EQ(dialog.Parameters().GetOutputPath(), MString(u"/a/b/take.ac3"));
  EXPECT_EQ(dialog.GetFieldPath(kFieldOutput), MString(u"/a/b/take.ac3"));
  EXPECT_EQ(dialog.Controls().At(kFieldOutput).text, MString(u"take.ac3"));
  EXPECT_EQ(dialog.Controls().At(kFieldLeft).text, MString(u"take.wav"));
  EXPECT_EQ(dialog.GetCurrentChannel(), kCurrentOutput);

  // A file of no accepted kind names nothing.
  dialog.OnFieldChanged(kFieldOutput, MString());
  dialog.OnFieldChanged(kFieldLeft, U("/a/b/notes.txt"));
  EXPECT_TRUE(dialog.Parameters().GetOutputPath().IsEmpty());
}

TEST_F(EncoderDialogCoreTest, FocusAndClicksChooseTheCurrentChannel) {
  dialog.OnFieldFocused(kFieldRightSurround);
  EXPECT_EQ(dialog.GetCurrentChannel(), kChannelRightSurround);
  // The settings field belongs to no channel, so focusing it leaves the choice as it was.
  dialog.OnFieldFocused(kFieldSettings);
  EXPECT_EQ(dialog.GetCurrentChannel(), kChannelRightSurround);
  // Frames 28 high are placed 30 apart, so y = 30 * c + 5 falls inside frame c: frame 3 spans 90
  // to 118 and is hit at 95.
  for (int32_t c = 0; c < 7; ++c) dialog.SetFrameRect(c, MRect(0, 30 * c, 300, 28));
  dialog.OnMouseClick(10, 30 * kChannelLfe + 5);
  EXPECT_EQ(dialog.GetCurrentChannel(), kChannelLfe);
  dialog.OnLfeClicked(false);
  // Moves away from the LFE first, so that the miss that follows can be told from a hit.
  dialog.OnMouseClick(10, 30 * kChannelLeft + 5);
  dialog.OnMouseClick(10, 30 * kChannelLfe + 5);  // LFE off: no hit
  EXPECT_EQ(dialog.GetCurrentChannel(), kChannelLeft);
}

// The state message and "Start Encoding" for sets of files.
TEST_F(EncoderDialogCoreTest, StateMessageAndStartRule) {
  // Four bytes are no playable audio, yet Start gets enabled with them: the state rests on names
  // and existence, not on contents.
  const std::string wav = folder.Write("a.wav", "RIFF");
  const std::string aif = folder.Write("b.aif", "FORM");
  const std::string existing = folder.Write("old.mp2", "x");
  // Leaves Left and Right as the two active channels, the ones the cases fill.
  dialog.OnCodingModeChanged(2);
  dialog.OnLfeClicked(false);
  // Flags and start rule are separate. An existing output of another type sets two flags and still
  // allows the start, while a missing input file sets no flag and prevents it.
  struct Case {
    std::string output, left, right;
    int32_t flags;
    bool start;
  } cases[] = {
      {existing, wav, wav, kStateOutputExists | kStateOutputNotAc3, true},
      {folder / "new.ac3", wav, wav, 0, true},
      {folder / "new.ac3", wav, folder / "gone.wav", 0, false},  // a file is missing
      {folder / "new.ac3", wav, aif, kStateMixedTypes, false},
      {"", wav, wav, kStateNoOutput, false},
      {folder / "new.mp2", wav, "", kStateOutputNotAc3 | kStateChannelMissing, false},
  };
  for (const Case& c : cases) {
    // All three fields are set in each pass, because the dialog keeps the previous case's files.
    dialog.OnFieldChanged(kFieldOutput, U(c.output));
    dialog.OnFieldChanged(kFieldLeft, U(c.left));
    dialog.OnFieldChanged(kFieldRight, U(c.right));
    EXPECT_EQ(dialog.Parameters().m_nInputState, c.flags) << c.output << " " << c.right;
    EXPECT_EQ(Enabled(kCtlStart), c.start) << c.output << " " << c.right;
  }
  // This is the message left by the last case: wrong output type and no Right file.
  EXPECT_EQ(dialog.Controls().At(kCtlMessages).text,
            MString(u"The AC3 file must be of type 'ac3'.\r\n"
                    u"Before you encode you must select an input audio file for each active channel.\r\n"));
  // The extension alone enables the byte order choice; c.pcm is never created.
  dialog.OnFieldChanged(kFieldRight, U(folder / "c.pcm"));
  EXPECT_TRUE(Enabled(kCtlPcmBigEndian));
  dialog.OnFieldChanged(kFieldRight, U(folder / "c.txt"));
  EXPECT_FALSE(Enabled(kCtlPcmBigEndian));
  EXPECT_NE(dialog.Controls().At(kCtlMessages).text.view().find(u"must be of type 'aiff','pcm', or 'wav')."),
            std::u16string_view::npos);
}

TEST_F(EncoderDialogCoreTest, ClearRestoresDefaults) {
  dialog.OnFieldChanged(kFieldLeft, U("/x/l.wav"));
  dialog.OnRadio(kCtlOutputLittleEndian);
  dialog.OnCodingModeChanged(1);
  dialog.OnClear();
  // Compares the whole object, so a member that OnClear forgot would show up here, as would the
  // mode and byte order changed above.
  EXPECT_EQ(dialog.Parameters(), EncodingParameters());
  EXPECT_TRUE(dialog.Controls().At(kFieldLeft).text.IsEmpty());
  EXPECT_EQ(dialog.Controls().At(kCtlOutputBigEndian).check, 1);
}

}  // namespace
