// Tests of the new-project wizard's rules: the pages walked for each kind
// of disc, the buttons, the summary line by line, the contrast percentage,
// the number of title sets as text, the working folders, and the page
// defaults written to the settings and read back by a fresh record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MpegVideoData.h"
#include "ProjectWizardRules.h"
#include "QuillmarkProfile.h"

namespace {

// Checks the project wizard's rules by calling them directly, mostly with tables of inputs and
// expected results. Texts pass through this helper so that they are compared as UTF-8 strings. The
// rule tests stand alone, while the defaults test shares the profile path, which its fixture
// points at a temporary file and restores. That test writes pages from one record, sets the path
// again and builds a new record to see what was kept.
std::string RuleText(const MString& text) { return text.ToUtf8(); }

std::vector<int32_t> WalkForward(dvd_disc_t disc) {
  std::vector<int32_t> pages;
  // The walk ends at the first negative page number, which is how the rules say that no page
  // follows.
  for (int32_t page = kWizardPageIntro; page >= 0; page = GetProjectWizardNextPage(page, disc)) {
    pages.push_back(page);
    // A next-page rule that loops would never end the walk. Stopping at one page more than the
    // wizard has makes the comparison fail instead of hanging the test.
    if (pages.size() > kWizardPageCount) break;
  }
  return pages;
}

TEST(ProjectWizardFlow, DvdRomSkipsEncodingColoursTitleSetsAndTemplate) {
  const std::vector<int32_t> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  EXPECT_EQ(all, WalkForward(kDiscDvdVideo));
  EXPECT_EQ(all, WalkForward(kDiscEnhancedDvd));
  EXPECT_EQ((std::vector<int32_t>{kWizardPageIntro, kWizardPageScenarioName, kWizardPageApplicationType,
                                  kWizardPageDiscInfo, kWizardPageDirectories, kWizardPageFinish}),
            WalkForward(kDiscDvdRom));
  // The finish page has no successor, and a page number outside the wizard gets the same -1.
  EXPECT_EQ(-1, GetProjectWizardNextPage(kWizardPageFinish, kDiscDvdVideo));
  EXPECT_EQ(-1, GetProjectWizardNextPage(-1, kDiscDvdVideo));
}

TEST(ProjectWizardFlow, ButtonsAndDefaultPages) {
  for (int32_t page = 0; page < kWizardPageCount; ++page) {
    SCOPED_TRACE(page);
    // The intro has no way back, the finish page swaps Next for Finish, and all pages between them
    // have Back and Next. The values are bits joined into one mask, so a surplus button fails the
    // test too.
    const uint32_t expected = page == kWizardPageIntro    ? kWizardButtonNext
                              : page == kWizardPageFinish ? kWizardButtonBack | kWizardButtonFinish
                                                          : kWizardButtonBack | kWizardButtonNext;
    EXPECT_EQ(expected, GetProjectWizardButtons(page));
    // The pages with defaults form one unbroken range, from the application type to the title
    // sets, both included.
    EXPECT_EQ(page >= kWizardPageApplicationType && page <= kWizardPageTitleSets,
              HasProjectWizardDefaults(page));
  }
}

struct SummaryCase {
  const char* what;
  dvd_disc_t disc;
  layertype_t layers;
  trackpath_t path;
  resolution_t standard;
  // Kept as a plain number and cast to video_aspectratio_t in the loop. The rows expect 0 to read
  // as 4x3, 1 as 16x9 and 2 as 4x3 Pan-scan.
  int32_t ratio;
  std::string expected;
};

TEST(ProjectWizardSummary, LinesFollowTheDiscAndItsChoices) {
  // The folder lines shared by the rows that have a DVD root and a multiplexer folder. The DVD-ROM
  // row spells out its own, as it expects neither.
  const std::string tail =
      "Target directory : /t/\r\nDVD Root directory : /t/0/\r\nMultiplexer directory : /t/mux_data/\r\n";
  // Some rows set values that must not show: the DVD-ROM row sets PAL and an aspect ratio but
  // expects no line for them, and the single-layer rows set a track path that must stay out of the
  // summary.
  const SummaryCase cases[] = {
      {"DVD-ROM: name, disc, layers, target and PC folder only", kDiscDvdRom, kLayerDual, kTrackPathOpposite,
       kResolutionPAL, 1,
       "Scenario Name : My_Disc\r\nDisc type : DVD ROM\r\nLayer type : Dual layer\r\nTrack path : "
       "Opposite\r\n"
       "Target directory : /t/\r\nPC directory : /pc/\r\n"},
      {"single-layer DVD-Video: no track path", kDiscDvdVideo, kLayerSingle, kTrackPathOpposite,
       kResolutionNTSC, 0,
       "Scenario Name : My_Disc\r\nDisc type : DVD Video\r\nLayer type : Single layer\r\n"
       "Resolution : NTSC\r\nAspect ratio : 4x3\r\nNumber of VTS : 3\r\n" +
           tail},
      {"dual-layer DVD-Video: the track path", kDiscDvdVideo, kLayerDual, kTrackPathParallel, kResolutionPAL,
       1,
       "Scenario Name : My_Disc\r\nDisc type : DVD Video\r\nLayer type : Dual layer\r\nTrack path : "
       "Parallel\r\n"
       "Resolution : PAL\r\nAspectratio : 16x9\r\nNumber of VTS : 3\r\n" +
           tail},
      {"Enhanced DVD: every folder", kDiscEnhancedDvd, kLayerSingle, kTrackPathParallel, kResolutionNTSC, 2,
       "Scenario Name : My_Disc\r\nDisc type : Enhanced DVD\r\nLayer type : Single layer\r\n"
       "Resolution : NTSC\r\nAspectratio : 4x3 Pan-scan\r\nNumber of VTS : 3\r\n" +
           tail + "PC directory : /pc/\r\n"},
  };
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.what);
    CProjectWizardSetting setting;
    // The scenario name is expected to be the file's name without folder and extension:
    // /projects/My_Disc.scn gives My_Disc.
    setting.SetScenarioFilePath(MString(u"/projects/My_Disc.scn"));
    setting.SetDiscType(c.disc);
    setting.SetLayerType(c.layers);
    setting.SetTrackPath(c.path);
    setting.SetResolution(c.standard);
    setting.SetAspectRatio(static_cast<video_aspectratio_t>(c.ratio));
    setting.SetNumberOfVTS(3);
    // Every folder is set for every disc, so a line absent from the summary is due to the disc
    // type and not to an empty value.
    setting.SetTargetDir(MString(u"/t/"));
    setting.SetDvdRootDir(MString(u"/t/0/"));
    setting.SetMultiplexerDir(MString(u"/t/mux_data/"));
    setting.SetPCFileDir(MString(u"/pc/"));
    EXPECT_EQ(c.expected, RuleText(BuildProjectWizardSummary(setting)));
  }
}

TEST(ProjectWizardRules, ContrastPercentRoundsAtSixAndTwoThirds) {
  // Fifteen steps span 100 percent, about 6.67 each, rounded to the nearest whole. Position 7
  // gives 46.67 and so 47, where cutting off would give 46; position 8 gives 53.33 and so 53.
  const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 7}, {7, 47}, {8, 53}, {14, 93}, {15, 100}};
  for (const auto& [position, percent] : cases) {
    EXPECT_EQ(percent, GetContrastPercent(position)) << position;
  }
  EXPECT_EQ("47%", RuleText(GetContrastPercentText(7)));
  EXPECT_EQ("0%", RuleText(GetContrastPercentText(0)));
}

TEST(ProjectWizardRules, NumberOfTitleSetsTakesOneToNinetyNine) {
  // Both ends of the range are taken, and blanks around the number and a leading zero do no harm:
  // " 07 " reads as 7.
  const std::pair<const char16_t*, int32_t> taken[] = {{u"1", 1}, {u"99", 99}, {u" 07 ", 7}};
  for (const auto& [text, value] : taken) {
    int32_t count = -5;
    EXPECT_TRUE(ParseNumberOfVTS(MString(text), count)) << RuleText(MString(text));
    EXPECT_EQ(value, count);
  }
  // The refused texts cover empty and blank input, the values just outside the range (0 and 100),
  // a sign, letters on either side, a blank between digits, and a number too large for 32 bits.
  for (const char16_t* text : {u"", u" ", u"0", u"100", u"-1", u"1a", u"a1", u"2 3", u"99999999999999"}) {
    int32_t count = -5;
    EXPECT_FALSE(ParseNumberOfVTS(MString(text), count)) << RuleText(MString(text));
    // The count starts at -5, a value no valid text gives, to show that a refused text leaves the
    // caller's number untouched.
    EXPECT_EQ(-5, count);
  }
}

TEST(ProjectWizardRules, FoldersOfferedByDiscAndFilledFromTheTarget) {
  struct Offer {
    dvd_disc_t disc;
    bool target, root, mux, pc;
  };
  // The target folder is offered for every disc. DVD-Video adds the root and multiplexer folders,
  // DVD-ROM only the PC folder, and Enhanced DVD has all four.
  for (const Offer& o :
       {Offer{kDiscDvdVideo, true, true, true, false}, Offer{kDiscDvdRom, true, false, false, true},
        Offer{kDiscEnhancedDvd, true, true, true, true}}) {
    SCOPED_TRACE(o.disc);
    EXPECT_EQ(o.target, IsProjectWizardFolderOffered(kWizardFolderTarget, o.disc));
    EXPECT_EQ(o.root, IsProjectWizardFolderOffered(kWizardFolderDvdRoot, o.disc));
    EXPECT_EQ(o.mux, IsProjectWizardFolderOffered(kWizardFolderMultiplexer, o.disc));
    EXPECT_EQ(o.pc, IsProjectWizardFolderOffered(kWizardFolderPCFiles, o.disc));
  }
  // A separator is added only when the path lacks one. A closing backslash counts as one too, so
  // the drive path comes back unchanged.
  EXPECT_EQ("/tmp/DVD/", RuleText(WithTrailingSeparator(MString(u"/tmp/DVD"))));
  EXPECT_EQ("/tmp/DVD/", RuleText(WithTrailingSeparator(MString(u"/tmp/DVD/"))));
  EXPECT_EQ("D:\\DVD\\", RuleText(WithTrailingSeparator(MString(u"D:\\DVD\\"))));
  // Both spellings of the target must lead to the same subfolders, with no doubled or lost
  // separator before 0 or mux_data.
  for (const char16_t* target : {u"/tmp/DVD", u"/tmp/DVD/"}) {
    EXPECT_EQ("/tmp/DVD/0/", RuleText(GetDvdRootOfTarget(MString(target))));
    EXPECT_EQ("/tmp/DVD/mux_data/", RuleText(GetMultiplexerOfTarget(MString(target))));
  }
  EXPECT_EQ("Folder( /media/cd ) is a read-only drive. please use other drive.",
            RuleText(GetReadOnlyFolderMessage(MString(u"/media/cd"))));
  EXPECT_EQ("Multiplexer Directory",
            RuleText(MString(GetProjectWizardFolderTitle(kWizardFolderMultiplexer))));
}

// The settings in a file of a temporary folder; the previous file comes
// back afterwards.
class ProjectWizardDefaultsFile : public testing::Test {
 protected:
  void SetUp() override {
    // The old path is saved before the assertion, because TearDown runs even when SetUp fails and
    // needs it to restore the profile.
    mPrevious = CQuillmarkProfile::GetProfilePath();
    ASSERT_TRUE(mFolder.Valid());
    Reload();
  }
  void TearDown() override {
    // An empty saved path is handed back as null and not as an empty string.
    CQuillmarkProfile::SetProfilePath(mPrevious.IsEmpty() ? nullptr : mPrevious.c_str());
  }
  // Each call names the same file, so a record built afterwards is checked against what the
  // earlier writes left there.
  void Reload() { CQuillmarkProfile::SetProfilePath(mFolder.Wide("defaults.ini").c_str()); }

  filetest::TempFolder mFolder;
  MString mPrevious;
};

TEST_F(ProjectWizardDefaultsFile, EachPageWritesItsOwnValuesAndResetPutsTheBuiltInOnesBack) {
  CProjectWizardSetting chosen;
  // The values chosen here differ from the built-in ones checked at the end, so neither a lost
  // write nor a lost reset can pass unnoticed.
  chosen.SetDiscType(kDiscEnhancedDvd);
  chosen.SetLayerType(kLayerDual);
  chosen.SetTrackPath(kTrackPathOpposite);
  chosen.SetResolution(kResolutionPAL);
  chosen.SetAspectRatio(kAspect16x9);
  chosen.SetNumberOfVTS(12);
  chosen.GetColorArray().SetAtRGB(5, 1, 2, 3);
  chosen.GetConversionColorArray().SetAtRGB(1, 4, 5, 6);
  chosen.SetSubPicColor(2, CColorContrast(9, 9));
  chosen.SetSelectionColor(3, CColorContrast(10, 1));
  chosen.SetActionColor(0, CColorContrast(11, 2));
  // The scenario and finish pages write nothing.
  WriteProjectWizardPageDefaults(chosen, kWizardPageScenarioName);
  WriteProjectWizardPageDefaults(chosen, kWizardPageFinish);
  Reload();
  // The record holds Enhanced DVD, yet a new one still starts as DVD-Video, which shows that the
  // two pages written so far did not store the disc type.
  EXPECT_EQ(kDiscDvdVideo, CProjectWizardSetting().GetDiscType());
  // Every page is written in turn, since each stores only its own values. Pages without defaults
  // are included and must do no harm.
  for (int32_t page = 0; page < kWizardPageCount; ++page) WriteProjectWizardPageDefaults(chosen, page);
  Reload();
  CProjectWizardSetting read;
  EXPECT_EQ(kDiscEnhancedDvd, read.GetDiscType());
  EXPECT_EQ(kLayerDual, read.GetLayerType());
  EXPECT_EQ(kTrackPathOpposite, read.GetTrackPath());
  EXPECT_EQ(kResolutionPAL, read.GetResolution());
  EXPECT_EQ(kAspect16x9, read.GetAspectRatio());
  EXPECT_EQ(12, read.GetNumberOfVTS());
  // The mixed form packs red, green and blue from the high byte down, so the parts 1, 2, 3 set at
  // index 5 read as 0x010203.
  EXPECT_EQ(0x010203u, read.GetColorArray().GetAtMixedRGB(5));
  EXPECT_EQ(0x040506u, read.GetConversionColorArray().GetAtMixedRGB(1));
  EXPECT_EQ(CColorContrast(9, 9), read.GetSubPicColor(2));
  EXPECT_EQ(CColorContrast(10, 1), read.GetSelectionColor(3));
  EXPECT_EQ(CColorContrast(11, 2), read.GetActionColor(0));

  for (int32_t page = 0; page < kWizardPageCount; ++page) {
    // Each page is reset in the record that holds the chosen values and then written, so the
    // file's earlier values are replaced page by page.
    ResetProjectWizardPageDefaults(read, page);
    WriteProjectWizardPageDefaults(read, page);
  }
  Reload();
  CProjectWizardSetting reset;
  EXPECT_EQ(kDiscDvdVideo, reset.GetDiscType());
  EXPECT_EQ(kLayerSingle, reset.GetLayerType());
  EXPECT_EQ(kTrackPathParallel, reset.GetTrackPath());
  EXPECT_EQ(kResolutionNTSC, reset.GetResolution());
  EXPECT_EQ(kAspect4x3, reset.GetAspectRatio());
  EXPECT_EQ(1, reset.GetNumberOfVTS());
  // Index 4 was never changed and index 5 was, so the pair checks an untouched colour beside one
  // that had to be put back from 0x010203.
  EXPECT_EQ(0x00FF00u, reset.GetColorArray().GetAtMixedRGB(4));
  EXPECT_EQ(0xFF00FFu, reset.GetColorArray().GetAtMixedRGB(5));
  EXPECT_EQ(0xFF0000u, reset.GetConversionColorArray().GetAtMixedRGB(1));
  // The same indexes that were changed above are read again: sub-picture entry 2, for example,
  // must go from (9, 9) back to (2, 15).
  EXPECT_EQ(CColorContrast(2, 15), reset.GetSubPicColor(2));
  EXPECT_EQ(CColorContrast(7, 0), reset.GetSelectionColor(3));
  EXPECT_EQ(CColorContrast(12, 15), reset.GetActionColor(0));
}

}  // namespace
