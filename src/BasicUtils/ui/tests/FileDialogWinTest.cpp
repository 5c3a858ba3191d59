// Tests of the file dialogs on Qt's offscreen platform: how the dialog is
// prepared (kind, filters, starting folder and name), and what is taken
// from it when the user confirms or cancels. The user's part is played by
// the test in place of the modal run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QFileDialog>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "FileDialogWin.h"

namespace {

QApplication& App() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "GroundelUiFileDialogTest";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

std::string U8(const MString& text) { return text.ToUtf8(); }
MString W(const std::string& text) { return MString::FromUtf8(text); }

// Runs the user's part on the prepared dialog instead of showing it.
template <typename Base>
class Played : public Base {
 public:
  std::function<int(QFileDialog&)> user;

 protected:
  int RunModal(QFileDialog& dialog) override { return user(dialog); }
};

class FileDialogWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    char pattern[] = "/tmp/groundel-ui-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    mFolder = pattern;
    ::mkdir((mFolder + "/media").c_str(), 0700);
    MFileDialog::GetLastPath() = MFileSpecWin();
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }
  std::string mFolder;
};

TEST_F(FileDialogWinTest, OpenDialogTakesThePathAndTheFilterNumber) {
  Played<MFileDialogWin> dialog;
  dialog.AddFilters(true, true, true);
  dialog.SetFileSpec(MFileSpecWin(W(mFolder + "/media/")));
  const std::string chosen = mFolder + "/media/song.wav";
  dialog.user = [&](QFileDialog& d) {
    EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(d.directory().absolutePath().toStdString(), mFolder + "/media");
    const QStringList filters = d.nameFilters();
    EXPECT_EQ(filters.size(), 22);
    EXPECT_EQ(filters.value(5).toStdString(), "All Audio Files (*.ac3 *.aif *.aiff *.dts *.mpa *.wav)");
    d.selectNameFilter(filters.value(5));
    d.selectFile(QString::fromStdString(chosen));
    return int(QDialog::Accepted);
  };
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(U8(dialog.GetFileSpec().GetFilePath()), chosen);
  EXPECT_EQ(dialog.GetSelectedFilter(), 6);
  EXPECT_EQ(U8(MFileDialog::GetLastPath().GetFilePath()), chosen);

  // The next dialog starts in that folder; cancelling changes nothing.
  Played<MFileDialogWin> next;
  next.user = [&](QFileDialog& d) {
    EXPECT_EQ(d.directory().absolutePath().toStdString(), mFolder + "/media");
    EXPECT_TRUE(d.nameFilters().isEmpty() || d.nameFilters().size() == 1);
    return int(QDialog::Rejected);
  };
  EXPECT_FALSE(next.Execute());
  EXPECT_EQ(U8(next.GetFileSpec().GetFilePath()), mFolder + "/media/");
  EXPECT_EQ(next.GetSelectedFilter(), 1);
  EXPECT_EQ(U8(MFileDialog::GetLastPath().GetFilePath()), chosen);
}

TEST_F(FileDialogWinTest, SaveDialogAddsTheExtensionOfTheChosenFilter) {
  Played<MFileSaveDialogWin> dialog;
  dialog.AddFilters(true, true, true);
  dialog.SetFileSpec(MFileSpecWin(W(mFolder + "/media/clip")));
  dialog.user = [&](QFileDialog& d) {
    EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(d.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(d.selectedFiles().value(0).toStdString(), mFolder + "/media/clip");
    d.selectNameFilter(d.nameFilters().value(3));  // "  Mpeg1, Mpeg2 Video ..."
    return int(QDialog::Accepted);
  };
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.GetSelectedFilter(), 4);
  EXPECT_EQ(U8(dialog.GetFileSpec().GetFilePath()), mFolder + "/media/clip.mpeg");

  // A typed extension stays; "All files" adds none.
  const struct {
    const char* typed;
    int filter;
    const char* saved;
  } cases[] = {{"take.m2v", 4, "take.m2v"}, {"take", 1, "take"}, {"take", 7, "take.ac3"}};
  for (const auto& c : cases) {
    Played<MFileSaveDialogWin> save;
    save.AddFilters(true, true, true);
    save.SetFileSpec(MFileSpecWin(W(mFolder + "/media/")));
    save.user = [&](QFileDialog& d) {
      d.selectNameFilter(d.nameFilters().value(c.filter - 1));
      d.selectFile(QString::fromUtf8(c.typed));
      return int(QDialog::Accepted);
    };
    ASSERT_TRUE(save.Execute()) << c.typed;
    EXPECT_EQ(U8(save.GetFileSpec().GetFilePath()), mFolder + "/media/" + c.saved) << c.typed;
    EXPECT_EQ(save.GetSelectedFilter(), c.filter);
  }
}

TEST_F(FileDialogWinTest, TheFilterChosenLastIsSelectedAgain) {
  Played<MFileDialogWin> dialog;
  dialog.AddFilters(true, true, true);
  dialog.SetFileSpec(MFileSpecWin(W(mFolder + "/media/")));
  // Each run sees the filter of the run before (the first one at first);
  // a cancelled run keeps the choice.
  const struct {
    int choose;  // 0: cancel
    int seen;
  } runs[] = {{9, 1}, {0, 9}, {14, 9}, {14, 14}};
  for (const auto& run : runs) {
    int seen = 0;
    dialog.user = [&](QFileDialog& d) {
      seen = int(d.nameFilters().indexOf(d.selectedNameFilter())) + 1;
      if (run.choose == 0) return int(QDialog::Rejected);
      d.selectNameFilter(d.nameFilters().value(run.choose - 1));
      d.selectFile(QString::fromStdString(mFolder + "/media/any"));
      return int(QDialog::Accepted);
    };
    EXPECT_EQ(dialog.Execute(), run.choose != 0);
    EXPECT_EQ(seen, run.seen) << run.choose;
    EXPECT_EQ(dialog.GetSelectedFilter(), run.choose ? run.choose : run.seen);
  }
}

TEST_F(FileDialogWinTest, ACancelledSaveKeepsItsPresetName) {
  Played<MFileSaveDialogWin> dialog;
  dialog.AddFilter(u"Wave", u"*.wav");
  dialog.SetFileSpec(MFileSpecWin(W(mFolder + "/media/mix")));
  dialog.user = [](QFileDialog&) { return int(QDialog::Rejected); };
  EXPECT_FALSE(dialog.Execute());
  // Whatever the outcome, a name without extension takes its filter's.
  EXPECT_EQ(U8(dialog.GetFileSpec().GetFilePath()), mFolder + "/media/mix.wav");
  EXPECT_TRUE(MFileDialog::GetLastPath().IsNull());
}

}  // namespace
