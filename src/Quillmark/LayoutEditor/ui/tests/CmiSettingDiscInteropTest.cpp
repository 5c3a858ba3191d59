// The copy-management values set in the "CMI Setting" dialog reach the
// disc image: the dialog stores a title set's CPM and CGMS, the layout
// page builds the project ("Create DVD Video" with 2054-byte sectors and
// "Create Disc Image") with the real generator, layout library and disc
// converter, and each sector of the title set's VOB carries them in its
// copy-management header. isoinfo finds the VOB on the image with the
// headers dropped.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QRegularExpression>

#include <filesystem>
#include <string>

#include "CmiSettingDlg.h"
#include "CreateDvdProject.h"
#include "FacetteUiTestSupport.h"
#include "FileTestSupport.h"
#include "LayoutPageBuild.h"
#include "OEncryptionInfo.h"
#include "OutsideJudge.h"

namespace {

constexpr size_t kData = 2048;
constexpr size_t kFull = 2054;

using CmiSettingDisc = layouttest::PageBuildTest<CreateDvdTest>;

TEST_F(CmiSettingDisc, TheTitleSetsValuesAreInItsSectorHeaders) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/isoinfo"), "isoinfo");
  OVideoTrack* track = MovieTrack("movie", 30, 30);
  ASSERT_NE(TitleFromTrack(TitleSet(1), 1, track), nullptr);
  OEncryptionInfo* info = OEncryptionInfo::GetEncryptionInfo(database.Get());
  ASSERT_NE(info, nullptr);
  ASSERT_NE(info->GetTitleCMI(0), nullptr);

  // VTS#1: "Copyrighted", "One generation".
  {
    CCmiSettingDlg dialog(database.Get());
    dialog.OnInitDialog();
    qobject_cast<QComboBox*>(dialog.Control(2015))->setCurrentIndex(1);
    qobject_cast<QComboBox*>(dialog.Control(2022))->setCurrentIndex(1);
    qobject_cast<QComboBox*>(dialog.Control(2026))->setCurrentIndex(1);
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
  }
  ASSERT_EQ(info->GetTitleCMI(0)->GetCGMS(), 2);

  const std::string target = media.File("target");
  std::filesystem::create_directories(target);
  std::filesystem::create_directories(media.File("mux"));
  layouttest::PageBuildScope build;
  CLayoutEditPage page;
  layouttest::TickDvdVideoAndImage(page, host, database.Get());
  page.OnSelectionChanged(kLayoutSectorSize, 1);
  ASSERT_EQ(page.settings.sectorSize, SLayoutPageSettings::kSector2054);
  page.OnClicked(kLayoutStart);
  layouttest::RunPageToEnd(page);
  ASSERT_FALSE(build.boxes.asked.empty());
  ASSERT_EQ(build.boxes.asked.back().text.ToUtf8(), "Layout Completed Sucessfully")
      << ::testing::PrintToString(build.messages.Lines());

  const std::string image = filetest::ReadAll(target + "/DiscImage.dvd");
  ASSERT_EQ(image.size() % kFull, 0u);
  std::string stripped;
  for (size_t at = 0; at + kFull <= image.size(); at += kFull) stripped += image.substr(at + 6, kData);
  const std::string strippedPath = media.File("stripped.img");
  filetest::WriteAll(strippedPath, stripped);

  int status = -1;
  const QString listing = facettetest::RunJudge(QStringLiteral("/usr/bin/isoinfo"),
                                                {"-l", "-i", QString::fromStdString(strippedPath)}, &status);
  ASSERT_EQ(status, 0) << listing.toStdString();
  const QRegularExpression vob(
      QStringLiteral("\\s(\\d+)\\s+\\S+\\s+\\d+\\s+\\d+\\s+\\[\\s*(\\d+)\\s+\\d+\\]\\s+VTS_01_1\\.VOB;1"));
  const QRegularExpressionMatch match = vob.match(listing);
  ASSERT_TRUE(match.hasMatch()) << listing.toStdString();
  const size_t size = match.captured(1).toULongLong();
  const size_t first = match.captured(2).toULongLong();
  ASSERT_GT(size, 0u);
  ASSERT_LE((first + size / kData) * kFull, image.size());
  // CPM in bit 7, CGMS in bits 5 and 4.
  for (size_t sector = first; sector < first + size / kData; ++sector)
    ASSERT_EQ(uint8_t(image[sector * kFull]) & 0xB0, 0xA0) << sector;
}

}  // namespace
