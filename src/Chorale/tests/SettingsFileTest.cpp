// Settings files: a save read back gives every member, an unreadable file
// the message and the defaults, a cancelled "Save As" saves nothing, and a
// file that cannot be written is reported and leaves the old one whole.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "ChoraleTestFolder.h"
#include "EncoderDialogCore.h"
#include "EncoderParameterCore.h"
#include "PropertyEntryMeta.h"
#include "ScriptedAnswerer.h"

namespace {

MString U8(const std::string& text) { return MString::FromUtf8(text); }

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class FakeHost : public IEncoderDialogHost {
 public:
  void RunParameterDialog(EncodingParameters&) override {}
  bool AskSettingsPath(MString& path) override {
    ++asked;
    if (answer.empty()) return false;
    path = U8(answer);
    return true;
  }
  std::string answer;
  int asked = 0;
};

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterPropertyEntryKinds(); }
  ChoraleTestFolder folder;
  FakeHost host;
  ScriptedAnswerer answerer;
};

// Every member away from its default, paths included; the coding mode,
// interleave and data rate agree, as the coding-mode handler that follows
// a load keeps them.
void FillAll(EncodingParameters& p) {
  int32_t value = 1;
  for (int32_t EncodingParameters::*member : CEncoderParameterCore::kEditedMembers) p.*member = value++ % 3;
  p.m_nAudioCodingMode = 2;
  p.m_nInterleaved = 1;
  p.m_nLfeOn = 0;
  p.m_nDataRateIndex = 12;
  p.m_nSampleRateIndex = 2;
  p.m_nOutputByteOrder = 0;
  p.m_nPcmByteOrder = 0;
  p.SetOutputPath(U8("/out/a b.ac3"));
  for (int32_t c = 0; c < kInputChannelCount; ++c)
    p.SetInputChannelPath(c, U8("/in/ch" + std::to_string(c) + ".wav"));
}

TEST_F(SettingsFileTest, SavedFileLoadsEveryMemberBack) {
  CEncoderDialogCore saver(U8(folder.Path() + "/"), &host);
  saver.OnInitDialog();
  FillAll(saver.Parameters());
  host.answer = folder / "mine.ini";
  saver.OnSaveAs();
  ASSERT_TRUE(answerer.asked.empty()) << answerer.asked.front().text.ToUtf8();
  EXPECT_TRUE(saver.Controls().At(kCtlSave).enabled);

  CEncoderDialogCore loader(U8(folder.Path() + "/"), &host);
  loader.OnInitDialog();
  loader.OnFieldChanged(kFieldSettings, U8(folder / "mine.ini"));
  EXPECT_TRUE(answerer.asked.empty());
  EXPECT_EQ(loader.Parameters(), saver.Parameters()) << Contents(folder / "mine.ini");
  EXPECT_EQ(loader.GetSettingsName(), MString(u"mine.ini"));
  EXPECT_EQ(loader.Controls().At(kFieldOutput).text, MString(u"a b.ac3"));
}

TEST_F(SettingsFileTest, UnreadableFileGivesTheMessageAndDefaults) {
  CEncoderDialogCore dialog(U8(folder.Path() + "/"), &host);
  dialog.OnInitDialog();
  EXPECT_TRUE(answerer.asked.empty());  // the empty name at start: no message
  dialog.OnCodingModeChanged(1);
  dialog.OnFieldChanged(kFieldSettings, U8(folder / "missing.ini"));
  ASSERT_EQ(answerer.asked.size(), 1u);
  EXPECT_EQ(answerer.asked[0].text,
            MString(u"The selected file is not a valid ini file.\nThe defaults will be restored"));
  EXPECT_EQ(answerer.asked[0].title, MString(u"AC3 Encoder"));
  EXPECT_EQ(answerer.asked[0].icon, kAskIconExclamation);
  EXPECT_EQ(dialog.Parameters(), EncodingParameters());
}

TEST_F(SettingsFileTest, CancelledSaveAsLeavesTheFileAlone) {
  const std::string path = folder.Write("kept.ini", "untouched\r\n");
  CEncoderDialogCore dialog(U8(folder.Path() + "/"), &host);
  dialog.OnInitDialog();
  dialog.OnFieldChanged(kFieldSettings, U8(path));
  answerer.asked.clear();
  dialog.OnCodingModeChanged(3);
  dialog.OnSaveAs();  // the host answers "cancel"
  EXPECT_EQ(host.asked, 1);
  EXPECT_EQ(Contents(path), "untouched\r\n");
  dialog.OnSave();
  EXPECT_NE(Contents(path), "untouched\r\n");
}

TEST_F(SettingsFileTest, UnwritableFileIsReportedAndKept) {
  if (::geteuid() == 0) {
    // root writes into a read-only folder: use a folder that is not there.
  }
  CEncoderDialogCore dialog(U8(folder.Path() + "/"), &host);
  dialog.OnInitDialog();
  host.answer = folder / "no-such-folder/s.ini";
  dialog.OnSaveAs();
  ASSERT_EQ(answerer.asked.size(), 1u);
  EXPECT_EQ(answerer.asked[0].text, U8("Cannot create the settings file (" + host.answer + ")."));
  EXPECT_EQ(answerer.asked[0].title, MString(u"AC3 Encoder"));
  // Nothing is left beside the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 0);
}

}  // namespace
