// The volume descriptor texts edited in the PVD editor reach the disc
// image: the layout page's "PVD Editor" opens the editor on the target's
// volume header, the author sets the volume name, volume set, publisher,
// preparer, an expiration date and a copyright file chosen in the open-file dialog, and the
// page builds the project ("Create DVD Video" and "Create Disc Image")
// with the real generator and layout library. isoinfo and xorriso read
// the texts from the image's primary volume descriptor.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>

#include <filesystem>
#include <memory>
#include <string>

#include "CreateDvdProject.h"
#include "FacetteUiTestSupport.h"
#include "FileDialogWin.h"
#include "FileTestSupport.h"
#include "LayoutPageBuild.h"
#include "OutsideJudge.h"
#include "PVDEditor.h"

namespace {

// Picks one file in the open-file dialog.
class PickOneFileDialog : public MFileDialogWin {
 public:
  explicit PickOneFileDialog(QString pick) : mPick(std::move(pick)) {}

 protected:
  int RunModal(QFileDialog& dialog) override {
    dialog.selectFile(mPick);
    return QDialog::Accepted;
  }

 private:
  QString mPick;
};

// The author's edits in the PVD editor, then OK.
class PvdEditingHost : public layouttest::IdlePageHost {
 public:
  explicit PvdEditingHost(std::string copyrightFile) : mCopyright(std::move(copyrightFile)) {}
  bool EditVolumeDescriptor(ODiscInfo* disc, VolHead& header) override {
    CPVDEditor editor(disc, header);
    editor.OnInitDialog();
    const auto set = [&](int32_t id, const char* text) {
      if (auto* edit = qobject_cast<QLineEdit*>(editor.Control(id))) edit->setText(QString::fromLatin1(text));
    };
    set(1268, "PVD_DISC");
    set(1269, "SET_ONE");
    set(1267, "ACME PUBLISHING");
    set(1266, "PREP-DEPT");
    set(1264, "12/31/2030 10:20:30.00 +0");
    editor.SetFileDialog(std::make_unique<PickOneFileDialog>(QString::fromStdString(mCopyright)));
    editor.OnChooseFile(1149);
    editor.OnOK();
    ++runs;
    return true;
  }
  int runs = 0;

 private:
  std::string mCopyright;
};

// The text after "label" on its line of the judge's output, trimmed.
std::string Field(const QString& output, const QString& label) {
  const QRegularExpression line(
      QStringLiteral("^") + QRegularExpression::escape(label) + QStringLiteral("(.*)$"),
      QRegularExpression::MultilineOption);
  const QRegularExpressionMatch match = line.match(output);
  return match.hasMatch() ? match.captured(1).trimmed().toStdString() : std::string("<missing>");
}

using PvdEditorDisc = layouttest::PageBuildTest<CreateDvdTest>;

TEST_F(PvdEditorDisc, EditedTextsAreInTheImagesVolumeDescriptor) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/isoinfo"), "isoinfo");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/xorriso"), "xorriso");
  OVideoTrack* track = MovieTrack("movie", 30, 30);
  ASSERT_NE(TitleFromTrack(TitleSet(1), 1, track), nullptr);

  const std::string target = media.File("target");
  std::filesystem::create_directories(target);
  std::filesystem::create_directories(media.File("mux"));
  const std::string copyright = media.File("COPYRITE.TXT");
  filetest::WriteAll(copyright, "(c) 2026\n");

  layouttest::PageBuildScope build;
  PvdEditingHost editing(copyright);
  CLayoutEditPage page;
  page.SetHost(&editing);
  page.SetDatabase(database.Get(), true);
  page.OnClicked(kLayoutPvdEditor);
  ASSERT_EQ(editing.runs, 1) << ::testing::PrintToString(build.boxes.asked.size());
  ASSERT_TRUE(std::filesystem::exists(target + "/vhead.lst"));

  layouttest::TickDvdVideoAndImage(page, editing, database.Get());
  page.OnClicked(kLayoutStart);
  layouttest::RunPageToEnd(page);
  ASSERT_FALSE(build.boxes.asked.empty());
  ASSERT_EQ(build.boxes.asked.back().text.ToUtf8(), "Layout Completed Sucessfully")
      << ::testing::PrintToString(build.messages.Lines());
  const QString image = QString::fromStdString(target + "/DiscImage.dvd");

  int status = -1;
  const QString iso = facettetest::RunJudge(QStringLiteral("/usr/bin/isoinfo"), {"-d", "-i", image}, &status);
  ASSERT_EQ(status, 0) << iso.toStdString();
  EXPECT_EQ(Field(iso, "Volume id:"), "PVD_DISC") << iso.toStdString();
  EXPECT_EQ(Field(iso, "Volume set id:"), "SET_ONE");
  EXPECT_EQ(Field(iso, "Publisher id:"), "ACME PUBLISHING");
  EXPECT_EQ(Field(iso, "Data preparer id:"), "PREP-DEPT");
  // The layout library writes the identifier with its version number.
  EXPECT_EQ(Field(iso, "Copyright File id:"), "COPYRITE.TXT;1");

  const QString pvd =
      facettetest::RunJudge(QStringLiteral("/usr/bin/xorriso"), {"-indev", image, "-pvd_info"}, &status);
  ASSERT_EQ(status, 0) << pvd.toStdString();
  EXPECT_EQ(Field(pvd, "Volume Id    :"), "PVD_DISC") << pvd.toStdString();
  EXPECT_EQ(Field(pvd, "Volume Set Id:"), "SET_ONE");
  EXPECT_EQ(Field(pvd, "Publisher Id :"), "ACME PUBLISHING");
  EXPECT_EQ(Field(pvd, "Preparer Id  :"), "PREP-DEPT");
  EXPECT_EQ(Field(pvd, "CopyrightFile:"), "COPYRITE.TXT;1");
  // "now" as the creation date, "x" as no modification date.
  EXPECT_NE(Field(pvd, "Creation Time:"), "0000000000000000");
  EXPECT_EQ(Field(pvd, "Modif. Time  :"), "0000000000000000");
  EXPECT_EQ(Field(pvd, "Expir. Time  :"), "2030123110203000");
}

}  // namespace
