// The "Change Data Assets Path", "Multi-File Data" and "MPEG2 Audio
// Interleave" dialogs on Qt's offscreen platform: the change-path dialog
// as the command runs it (its opening state, the typed folders made
// normal, OK only with both, a selected asset moved), the file set of the
// multi-file picker read back by MFiles, the interleave dialog's starting
// folders and its refusal to overwrite an input, the program's actions,
// and pictures of the three (QM_GRAB_DIR).
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BrowserField.h"
#include "ChangePathDialog.h"
#include "DocCommands.h"
#include "EntryField.h"
#include "FacetteUiTestSupport.h"
#include "FileTestSupport.h"
#include "Mpeg2AudioDlg.h"
#include "MultiFilePicker.h"
#include "OData.h"
#include "OVideo.h"
#include "OutsideJudge.h"
#include "QuillmarkDoc.h"
#include "Services.h"
#include "ShellProbeDialog.h"
#include "ShellServices.h"
#include "TrackStreamSettings.h"
#include "dmAssetTest.h"
#include "dmTestProject.h"
#include "dmVideoMedia.h"
#include "ooObjectSelect.h"

namespace {

using DpdProbeDialog = ShellProbeDialog<CChangePathDialog>;

// Types the text into the field and commits it as the user does.
template <class Field>
void DpdType(Field* field, const std::string& text) {
  // The text is read as UTF-8, the encoding in which the tests hold their folder and file names.
  field->setText(QString::fromUtf8(text));
  // Setting the text is not the commit: the tests' checks on normal folders, the OK button and
  // starting folders follow this message, which names the field as its sender.
  field->BroadcastMessage(kMsgFieldChanged, field);
}

class DataPathDialogsTest : public dmAssetTest {
 protected:
  // The services a test replaces go back after it.
  StServices services;
  void SetUp() override {
    dmAssetTest::SetUp();
    // The selection is shared by the whole process, so an asset left selected elsewhere would
    // enable the selected-data choice and fill in an original path.
    ooObj::DeselectAll();
  }
  void TearDown() override {
    ooObj::DeselectAll();
    dmAssetTest::TearDown();
  }
  // Puts a probe dialog in place of the command's own and then runs the real command, so the
  // checks in the probe see the state the command gave the dialog. The factory refers to this
  // call's probe parameter and is good only until the call returns; every call installs a new one.
  void RunCommand(std::function<void(DpdProbeDialog&)> probe) {
    ShellServices().makeChangePathDialog = [&] {
      auto dialog = std::make_unique<DpdProbeDialog>();
      dialog->probe = probe;
      return dialog;
    };
    CSelectionOperations operations(database.Get());
    operations.ReplaceDataFilePaths();
  }

  filetest::TempFolder folder;
};

TEST_F(DataPathDialogsTest, WithoutDataSelectedTheDialogOpensEmptyAndOkWaitsForBothFolders) {
  // The checks sit inside the probe, so without this flag the test would pass even if the command
  // opened no dialog.
  bool ran = false;
  RunCommand([&](DpdProbeDialog& dialog) {
    ran = true;
    EXPECT_TRUE(dialog.GetOriginalField()->text().isEmpty());
    EXPECT_TRUE(dialog.GetNewField()->text().isEmpty());
    EXPECT_FALSE(dialog.GetSelectedDataButton()->isEnabled());
    EXPECT_TRUE(dialog.GetAllDataButton()->isChecked());
    EXPECT_FALSE(dialog.GetOkButton()->isEnabled());
    DpdType(dialog.GetOriginalField(), "D:\\Assets");
    // Only a closing slash is added: the backslash after the drive stays as typed, so D:\Assets
    // becomes D:\Assets/.
    EXPECT_EQ(dialog.GetOriginalField()->text().toStdString(), "D:\\Assets/");
    EXPECT_FALSE(dialog.GetOkButton()->isEnabled());
    DpdType(dialog.GetNewField(), "/media/new");
    EXPECT_EQ(dialog.GetNewField()->text().toStdString(), "/media/new/");
    EXPECT_TRUE(dialog.GetOkButton()->isEnabled());
    // An emptied field gets no slash. The path stays empty and OK is disabled again, although the
    // new folder is still filled in.
    DpdType(dialog.GetOriginalField(), "");
    EXPECT_FALSE(dialog.GetOkButton()->isEnabled());
    EXPECT_TRUE(dialog.GetOriginalPath().IsEmpty());
    dialog.reject();
  });
  EXPECT_TRUE(ran);
}

TEST_F(DataPathDialogsTest, TheSelectedAssetMovesToTheNewFolder) {
  std::filesystem::create_directories(folder.File("media"));
  // The clip is really present at the new place, while nothing is written at the old path that
  // both assets carry.
  const std::string moved = dmCopyFixture(dmPalGopStream("dpd-clip.m2v", 12), folder.File("media/clip.m2v"));
  QM_REQUIRE_JUDGE(!moved.empty(), "ffmpeg");
  auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
  root->AddData(video);
  video->SetFilePath(MString::FromUtf8(folder.File("Assets/clip.m2v")), false);
  auto* other = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
  root->AddData(other);
  // The second asset has the same path as the first, so the selection alone decides which of the
  // two moves.
  other->SetFilePath(MString::FromUtf8(folder.File("Assets/clip.m2v")), false);
  ooObjectSelect::Get()->Add(video);
  RunCommand([&](DpdProbeDialog& dialog) {
    // The dialog opens with the folder part of the selected asset's path.
    EXPECT_EQ(dialog.GetOriginalField()->text().toStdString(), folder.File("Assets/"));
    EXPECT_TRUE(dialog.GetSelectedDataButton()->isEnabled());
    dialog.GetSelectedDataButton()->click();
    EXPECT_FALSE(dialog.GetApplyToAll());
    EXPECT_FALSE(dialog.GetAllDataButton()->isChecked());
    // Typed in lower case on purpose: the stored path says Assets and must still match. With media
    // as the new folder, Assets/clip.m2v becomes media/clip.m2v.
    DpdType(dialog.GetOriginalField(), folder.File("assets"));
    DpdType(dialog.GetNewField(), folder.File("media"));
    // A failed assertion leaves the probe only; the checks after RunCommand still run.
    ASSERT_TRUE(dialog.GetOkButton()->isEnabled());
    dialog.GetOkButton()->click();
  });
  // The qualified call takes ODataFile's own GetFilePath, whatever a derived class offers under
  // that name.
  EXPECT_EQ(video->ODataFile::GetFilePath().ToUtf8(), moved);
  EXPECT_EQ(other->ODataFile::GetFilePath().ToUtf8(), folder.File("Assets/clip.m2v"));
}

// The picker with the file dialog replaced by a list of answers.
class DpdPicker : public CMultiFilePicker {
 public:
  std::deque<std::string> answers;

 protected:
  MString ChooseFile() override {
    // An empty path stands for a cancelled file dialog, so a test cancels by letting the list run
    // out.
    if (answers.empty()) return MString();
    const std::string next = answers.front();
    answers.pop_front();
    return MString::FromUtf8(next);
  }
};

std::vector<std::string> DpdRows(QTreeWidget* list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    rows.push_back(list->topLevelItem(i)->text(0).toStdString());
  return rows;
}

TEST(MultiFilePicker, FilesAreListedInOrderAndReadBackFromTheInfoFile) {
  filetest::TempFolder folder;
  // These are names only. No such files are written, so the picker has to list them without
  // finding them on disk.
  const std::vector<std::string> parts = {folder.File("part1.mpv"), folder.File("part2.mpv"),
                                          folder.File("part3.mpv")};
  DpdPicker picker;
  EXPECT_EQ(picker.GetList()->headerItem()->text(0).toStdString(), "Path");
  EXPECT_EQ(picker.GetList()->columnWidth(0), CMultiFilePicker::kPathColumnWidth);
  EXPECT_FALSE(picker.GetOkButton()->isEnabled());
  // A path the info file's 8-bit text cannot hold is refused.
  picker.answers = {folder.File("\u65E5\u672C.mpv"), parts[0]};
  // Each click uses up one answer: this one takes the refused name, the next one the first part.
  picker.GetAddButton()->click();
  EXPECT_TRUE(DpdRows(picker.GetList()).empty());
  EXPECT_FALSE(picker.GetOkButton()->isEnabled());
  picker.GetAddButton()->click();
  EXPECT_TRUE(picker.GetOkButton()->isEnabled());
  picker.answers = {parts[1], parts[2]};
  picker.GetAddButton()->click();
  picker.GetAddButton()->click();
  picker.GetAddButton()->click();  // cancelled: nothing added
  EXPECT_EQ(DpdRows(picker.GetList()), parts);

  ASSERT_NE(picker.GetFiles(), nullptr);
  const MString info = picker.GetFiles()->GetInfoFilePath();
  // A second MFiles reads the info file back, so the comparison covers what was written and not
  // the picker's own list.
  MFiles reader;
  ASSERT_EQ(reader.OpenInfoOnly(info.c_str()), 0);
  std::vector<std::string> named;
  // Items are counted from 1, so the last index is the file count itself.
  for (int32_t i = 1; i <= reader.GetFileNum(); ++i) {
    // Reset in every round, so a fetch that yields nothing adds an empty name and fails the
    // comparison instead of repeating the previous item.
    void* item = nullptr;
    reader.GetFileNames().FetchItemAt(i, &item);
    named.push_back(item ? static_cast<MFileSpecWin*>(item)->GetFilePath().ToUtf8() : std::string());
  }
  EXPECT_EQ(named, parts);
}

TEST(Mpeg2AudioDlg, AFieldsFolderStartsTheOthersAndStartNeverOverwritesAnInput) {
  filetest::TempFolder folder;
  std::filesystem::create_directories(folder.File("streams"));
  const std::string main = folder.File("streams/main.mpa");
  const std::string extension = folder.File("main.ext");
  filetest::WriteAll(main, "main stream bytes");
  filetest::WriteAll(extension, "extension bytes");
  CMpeg2AudioDlg dialog;
  DpdType(dialog.GetMainStreamField(), main);
  EXPECT_EQ(dialog.GetExtensionStreamField()->GetInitialFile().toStdString(), folder.File("streams/"));
  EXPECT_EQ(dialog.GetOutputField()->GetInitialFile().toStdString(), folder.File("streams/"));
  // The field typed into does not get its own folder as a starting point.
  EXPECT_TRUE(dialog.GetMainStreamField()->GetInitialFile().isEmpty());
  DpdType(dialog.GetExtensionStreamField(), extension);
  EXPECT_EQ(dialog.GetMainStreamField()->GetInitialFile().toStdString(), folder.File(""));
  // The latest entry wins: the output field started in streams after the main stream was typed and
  // now starts in the extension's folder.
  EXPECT_EQ(dialog.GetOutputField()->GetInitialFile().toStdString(), folder.File(""));

  // A dialog that was not shown is not visible, so the later check that it stays open needs this.
  dialog.show();
  // The first output equals the main input and is refused for that; the second clashes with
  // neither input and so gets as far as the message about the build.
  const struct {
    std::string output;
    std::string error;
  } cases[] = {
      {main, "The output file \"" + main + "\" is one of the input files and would be overwritten."},
      {folder.File("out.mpa"), "MPEG-2 audio interleave is not available in this build."},
  };
  for (const auto& c : cases) {
    DpdType(dialog.GetOutputField(), c.output);
    // Made anew in each round and before the click, so the count of one covers this click alone.
    dmMessageCapture capture;
    dialog.GetStartButton()->click();
    // Asserted, since the next lines read the first message.
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0].kind, kMessageKindError);
    EXPECT_EQ(capture.messages[0].text, c.error);
    EXPECT_TRUE(dialog.isVisible());
  }
  EXPECT_EQ(filetest::ReadAll(main), "main stream bytes");
  EXPECT_FALSE(filetest::Exists(folder.File("out.mpa")));
}

TEST(DataPathDialogs, TheProgramInstallsTheDialogsForTheDocumentsCommands) {
  StServices restored;
  InstallChangePathDialog();
  InstallMpeg2AudioDialog();
  EXPECT_TRUE(bool(ShellServices().replaceDataFilePath));
  EXPECT_TRUE(bool(ShellServices().mpeg2AudioInterleave));
  // Asserted because calling an empty std::function throws.
  ASSERT_TRUE(bool(ShellServices().makeChangePathDialog));
  std::unique_ptr<CChangePathDialogFace> made = ShellServices().makeChangePathDialog();
  EXPECT_NE(dynamic_cast<CChangePathDialog*>(made.get()), nullptr);
}

// The three dialogs for a look.
TEST(DataPathDialogs, Grab) {
  CChangePathDialog change;
  change.SetOriginalPath(u"D:\\Assets\\");
  change.SetSelectionAllowed(true);
  change.show();
  DpdType(change.GetNewField(), "/srv/media");
  facettetest::Grab(&change, "change-data-assets-path");
  change.hide();

  DpdPicker picker;
  filetest::TempFolder folder;
  picker.answers = {folder.File("feature-1.mpv"), folder.File("feature-2.mpv")};
  picker.show();
  picker.GetAddButton()->click();
  picker.GetAddButton()->click();
  facettetest::Grab(&picker, "multi-file-data");
  picker.hide();

  CMpeg2AudioDlg interleave;
  interleave.show();
  DpdType(interleave.GetMainStreamField(), "/srv/audio/main.mpa");
  facettetest::Grab(&interleave, "mpeg2-audio-interleave");
  interleave.hide();
}

}  // namespace
