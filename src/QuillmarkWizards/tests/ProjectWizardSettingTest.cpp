// Tests of the project wizard's record: colour and contrast pairs, the
// setters' rules, the defaults read from the settings (built-in ones for
// missing or out-of-range values), writing the colour sets and reading
// them back, and copies.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MpegVideoData.h"
#include "OutsideJudge.h"
#include "ProjectWizardSetting.h"
#include "QuillmarkProfile.h"

namespace {

// The path is used twice: for the presence check at the head of the round-trip test, and as the
// program name that begins each argument list given to RunAndCapture.
constexpr char kGrep[] = "/usr/bin/grep";

// The settings in a file of a temporary folder for one test; the previous
// settings file is put back afterwards.
class WizardSettingsFile : public testing::Test {
 protected:
  // The previous path is saved before anything can fail, because TearDown also runs after a failed
  // assertion here and must find the right path to put back.
  void SetUp() override {
    mPrevious = CQuillmarkProfile::GetProfilePath();
    ASSERT_TRUE(mFolder.Valid());
    Reload();
  }
  // An empty saved path goes back as nullptr, not as an empty string. The fixture's members still
  // exist at this point, so the profile leaves the temporary folder before mFolder is destroyed.
  void TearDown() override {
    CQuillmarkProfile::SetProfilePath(mPrevious.IsEmpty() ? nullptr : mPrevious.c_str());
  }

  // Reads the file again, as a new run of the program would.
  void Reload() { CQuillmarkProfile::SetProfilePath(mFolder.Wide("wizard.ini").c_str()); }
  // This names the same file as Reload does, but as a narrow string, for grep and for the
  // existence check.
  std::string IniPath() const { return mFolder.File("wizard.ini"); }
  // The write goes to whichever profile is current, so it must follow SetUp. The assertion returns
  // from this helper only: a failed write marks the test as failed but does not stop it.
  static void Store(const char16_t* key, int32_t value) {
    ASSERT_TRUE(CQuillmarkProfile::WriteProfileInt(kProjectWizardSection, key, value));
  }

  filetest::TempFolder mFolder;
  MString mPrevious;
};

// The defaulted comparison lets a single EXPECT_EQ compare whole vectors of colours.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// The result is as long as the array, so comparing it with an expected list checks the number of
// colours as well as their values and order.
std::vector<Rgb> ColorsOf(const CColorArray& colors) {
  std::vector<Rgb> rgb;
  for (int i = 0; i < colors.GetSize(); ++i) {
    // GetAtRGB fills the parts through its arguments; starting from zero means none of them is
    // ever indeterminate.
    Rgb c{};
    colors.GetAtRGB(i, c.r, c.g, c.b);
    rgb.push_back(c);
  }
  return rgb;
}

using PairValues = std::vector<std::pair<int32_t, int32_t>>;

// The getter comes in as a member function pointer, so one loop serves the sub-picture, selection
// and action pairs. The record is not const because these getters return references through which
// it can be changed.
PairValues PairsOf(CProjectWizardSetting& s, CColorContrast& (CProjectWizardSetting::*get)(int32_t)) {
  PairValues pairs;
  for (int32_t i = 0; i < CProjectWizardSetting::kPairCount; ++i) {
    // The parentheses around s.*get are required, since a call binds more tightly than the .*
    // operator.
    pairs.emplace_back((s.*get)(i).GetColor(), (s.*get)(i).GetContrast());
  }
  return pairs;
}

// Position matters: the comparison goes index by index, so the sixteen colours must stay in the
// order the record uses.
const std::vector<Rgb> kDefaultPalette = {{0, 0, 255},     {255, 0, 0},     {0, 0, 0},     {255, 255, 255},
                                          {0, 255, 0},     {255, 0, 255},   {255, 255, 0}, {0, 125, 125},
                                          {125, 125, 125}, {225, 225, 225}, {125, 0, 0},   {0, 125, 0},
                                          {0, 0, 125},     {222, 0, 255},   {222, 125, 0}, {125, 0, 125}};
// These are the same as the first four colours of the default palette.
const std::vector<Rgb> kDefaultConversion = {{0, 0, 255}, {255, 0, 0}, {0, 0, 0}, {255, 255, 255}};

// A packed pair is colour times 16 plus contrast, so 0x3F (63) splits into 3 and 15. A refused
// value must leave both parts as they were, not just one of them.
TEST(ColorContrastPairs, SettersKeepBothPartsWithinZeroToFifteen) {
  struct Case {
    int32_t packed;
    bool taken;
    // These are the parts expected after the call; for a refused value they are the starting 7 and
    // 2.
    int32_t color, contrast;
  };
  // 0xFF is the highest value taken and 0x100 the first one too high. The low eight bits of 0x10F
  // alone would read as 0 and 15, so the expected 7 and 2 show that the whole number is judged and
  // not a masked part.
  const Case cases[] = {
      {0x3F, true, 3, 15},  {0xFF, true, 15, 15}, {0x00, true, 0, 0}, {0x10F, false, 7, 2},
      {0x100, false, 7, 2}, {-1, false, 7, 2},    {-16, false, 7, 2}, {-0x3F, false, 7, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packed);
    // Each case starts from a new pair of 7 and 2, values that no accepted row produces, so a
    // refusal cannot be mistaken for a change.
    CColorContrast pair(7, 2);
    EXPECT_EQ(c.taken, pair.SetColorContrast(c.packed));
    EXPECT_EQ(c.color, pair.GetColor());
    EXPECT_EQ(c.contrast, pair.GetContrast());
    EXPECT_EQ(c.color * 16 + c.contrast, pair.GetColorContrast());
  }
  CColorContrast pair;
  EXPECT_EQ(0, pair.GetColorContrast());
  // For a single part, 16 is the first value out of range; 255 would be accepted as a packed pair
  // but not as one part.
  for (int32_t refused : {-1, 16, 255}) {
    EXPECT_FALSE(pair.SetColor(refused));
    EXPECT_FALSE(pair.SetContrast(refused));
  }
  // The parts are set one after the other, and the packed 249 (15 * 16 + 9) shows that setting the
  // contrast leaves the colour alone.
  EXPECT_TRUE(pair.SetColor(15));
  EXPECT_TRUE(pair.SetContrast(9));
  EXPECT_EQ(15 * 16 + 9, pair.GetColorContrast());
}

TEST_F(WizardSettingsFile, SettersFollowTheirRules) {
  CProjectWizardSetting setting;
  // The name is what follows the last slash, less its last extension. The dot in the folder v1.2
  // must not cut anything, and backup.scn.old loses only .old.
  const std::pair<const char*, const char*> paths[] = {
      {"/home/author/Projects/My_Disc.scn", "My_Disc"},
      {"My_Disc.scn", "My_Disc"},
      {"/home/author/v1.2/Feature", "Feature"},
      {"/home/author/backup.scn.old", "backup.scn"},
  };
  for (const auto& [path, name] : paths) {
    setting.SetScenarioFilePath(MString::FromUtf8(path));
    EXPECT_EQ(path, setting.GetScenarioFilePath().ToUtf8());
    EXPECT_EQ(name, setting.GetScenarioName().ToUtf8());
  }

  // The count is kept within 1 to 99. Zero becomes 1, but a negative count becomes 99, not 1, as
  // the row with -5 shows.
  const std::pair<int32_t, int32_t> counts[] = {{0, 1}, {2, 2}, {99, 99}, {100, 99}, {-5, 99}, {1, 1}};
  for (const auto& [offered, kept] : counts) {
    setting.SetNumberOfVTS(offered);
    EXPECT_EQ(kept, setting.GetNumberOfVTS()) << offered;
  }

  // Index 2 is stored, while 4 and -1 lie just outside the four pairs and are ignored, so the
  // selection pairs below are still the defaults.
  setting.SetSubPicColor(2, CColorContrast(9, 4));
  setting.SetSubPicColor(4, CColorContrast(1, 1));
  setting.SetSelectionColor(-1, CColorContrast(1, 1));
  EXPECT_EQ((PairValues{{0, 15}, {1, 15}, {9, 4}, {3, 0}}),
            PairsOf(setting, &CProjectWizardSetting::GetSubPicColor));
  EXPECT_EQ((PairValues{{4, 15}, {5, 15}, {6, 15}, {7, 0}}),
            PairsOf(setting, &CProjectWizardSetting::GetSelectionColor));

  // The array takes the size of the one it is given, seven here, and restoring the defaults must
  // bring it back to four colours.
  CColorArray seven(7);
  setting.SetConversionColorArray(seven);
  ASSERT_EQ(7, setting.GetConversionColorArray().GetSize());
  setting.SetDefaultConversionColorArray();
  EXPECT_EQ(kDefaultConversion, ColorsOf(setting.GetConversionColorArray()));
}

TEST_F(WizardSettingsFile, AnEmptyProfileGivesTheBuiltInDefaults) {
  CProjectWizardSetting setting;
  EXPECT_EQ(kDiscDvdVideo, setting.GetDiscType());
  EXPECT_EQ(kLayerSingle, setting.GetLayerType());
  EXPECT_EQ(kTrackPathParallel, setting.GetTrackPath());
  EXPECT_EQ(kResolutionNTSC, setting.GetResolution());
  EXPECT_EQ(kAspect4x3, setting.GetAspectRatio());
  EXPECT_EQ(1, setting.GetNumberOfVTS());
  EXPECT_EQ(kWizardNone, setting.GetTemplateWizard()->GetTracks()->wizardType);
  EXPECT_TRUE(setting.GetLaunchQuillmark());
  EXPECT_TRUE(setting.GetScenarioName().IsEmpty());
  EXPECT_EQ(0, setting.GetLanguages().GetSize());
  EXPECT_EQ(kDefaultPalette, ColorsOf(setting.GetColorArray()));
  EXPECT_EQ(kDefaultConversion, ColorsOf(setting.GetConversionColorArray()));
  EXPECT_EQ((PairValues{{0, 15}, {1, 15}, {2, 15}, {3, 0}}),
            PairsOf(setting, &CProjectWizardSetting::GetSubPicColor));
  EXPECT_EQ((PairValues{{4, 15}, {5, 15}, {6, 15}, {7, 0}}),
            PairsOf(setting, &CProjectWizardSetting::GetSelectionColor));
  EXPECT_EQ((PairValues{{12, 15}, {13, 15}, {14, 15}, {15, 0}}),
            PairsOf(setting, &CProjectWizardSetting::GetActionColor));
  // Nothing is written by reading.
  EXPECT_FALSE(filetest::Exists(IniPath()));
}

// Five of the values fall back to 0 and the number of title sets falls back to 1.
TEST_F(WizardSettingsFile, StoredIntegersOutsideTheirRangeGiveWayToTheDefaults) {
  struct Case {
    int32_t disc, layer, path, resolution, aspect, titleSets;
    // What the record takes: the stored values, or the defaults.
    bool taken;
  };
  // The first row holds the highest accepted values, all different from the defaults, so it proves
  // that the file is read. The third row goes one past each limit: above the top for the first
  // five, below the bottom for the title sets.
  const Case cases[] = {
      {2, 1, 1, 1, 2, 99, true},       {1, 0, 0, 0, 1, 1, true},      {3, 2, 2, 2, 3, 0, false},
      {-1, -1, -1, -1, -1, -1, false}, {7, 9, 5, 4, 100, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.titleSets);
    Store(u"Disc Type", c.disc);
    Store(u"Layer Type", c.layer);
    Store(u"Track Path", c.path);
    Store(u"Resolution", c.resolution);
    Store(u"Aspectratio", c.aspect);
    Store(u"Number of VTS", c.titleSets);
    // The record takes its values when it is constructed, so the file is read again first and each
    // case builds a new record.
    Reload();
    CProjectWizardSetting setting;
    EXPECT_EQ(c.taken ? c.disc : 0, setting.GetDiscType());
    EXPECT_EQ(c.taken ? c.layer : 0, setting.GetLayerType());
    EXPECT_EQ(c.taken ? c.path : 0, setting.GetTrackPath());
    EXPECT_EQ(c.taken ? c.resolution : 0, setting.GetResolution());
    EXPECT_EQ(c.taken ? c.aspect : 0, setting.GetAspectRatio());
    EXPECT_EQ(c.taken ? c.titleSets : 1, setting.GetNumberOfVTS());
  }
}

// Unlike the integers above, a stored pair that is refused does not bring back the built-in one.
// Subpic Color1 holds 0x10F and reads as 0 and 0, whereas a missing key would give 1 and 15.
TEST_F(WizardSettingsFile, ARefusedStoredPairReadsAsZeroZero) {
  Store(u"Subpic Color1", 0x10F);
  Store(u"Action Color3", -1);
  Store(u"Selection Color0", 0x3F);
  Reload();
  CProjectWizardSetting setting;
  EXPECT_EQ((PairValues{{0, 15}, {0, 0}, {2, 15}, {3, 0}}),
            PairsOf(setting, &CProjectWizardSetting::GetSubPicColor));
  EXPECT_EQ((PairValues{{3, 15}, {5, 15}, {6, 15}, {7, 0}}),
            PairsOf(setting, &CProjectWizardSetting::GetSelectionColor));
  EXPECT_EQ((PairValues{{12, 15}, {13, 15}, {14, 15}, {0, 0}}),
            PairsOf(setting, &CProjectWizardSetting::GetActionColor));
}

TEST_F(WizardSettingsFile, WrittenColourSetsComeBackInAFreshRecord) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kGrep), "grep");
  CProjectWizardSetting written;
  std::vector<Rgb> palette, conversion;
  // Every part stays within 0 to 255 and differs between neighbouring indexes, so a swapped or
  // shifted colour would show. The modulo wraps the blue part: index 7 gives 259, stored as 3.
  for (int i = 0; i < 16; ++i) palette.push_back({i * 16, 255 - i, (i * 37) % 256});
  for (int i = 0; i < 4; ++i) conversion.push_back({i, i * 80, 250 - i});
  for (int i = 0; i < 16; ++i) written.GetColorArray().SetAtRGB(i, palette[i].r, palette[i].g, palette[i].b);
  for (int i = 0; i < 4; ++i) {
    written.GetConversionColorArray().SetAtRGB(i, conversion[i].r, conversion[i].g, conversion[i].b);
    // The formulas keep each part within 0 to 15 for indexes 0 to 3, since a value outside that
    // range would be refused.
    written.SetSubPicColor(i, CColorContrast(i + 8, 15 - i));
    written.SetSelectionColor(i, CColorContrast(15 - i, i));
    written.SetActionColor(i, CColorContrast(i * 2, i * 3));
  }
  // Each of the five sets has its own write call; leaving one out would leave its keys out of the
  // file.
  written.WriteColorArrayProfile();
  written.WriteConversionColorArrayProfile();
  written.WriteSubPicColorProfile();
  written.WriteSelectionColorProfile();
  written.WriteActionColorProfile();

  // grep finds every colour key in the file, with its packed value.
  std::vector<std::string> lines;
  for (int i = 0; i < 16; ++i) {
    // Colours are stored as one decimal number with red highest. Index 1 has 16, 254 and 37, which
    // gives the line Palette Color1=1113637.
    lines.push_back("Palette Color" + std::to_string(i) + "=" +
                    std::to_string(palette[i].r * 65536 + palette[i].g * 256 + palette[i].b));
  }
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i);
    lines.push_back("Conversion Color" + n + "=" +
                    std::to_string(conversion[i].r * 65536 + conversion[i].g * 256 + conversion[i].b));
    // Pairs are stored in packed form. For index 1 the three lines end in 158 (9 * 16 + 14), 225
    // (14 * 16 + 1) and 35 (2 * 16 + 3).
    lines.push_back("Subpic Color" + n + "=" + std::to_string((i + 8) * 16 + 15 - i));
    lines.push_back("Selection Color" + n + "=" + std::to_string((15 - i) * 16 + i));
    lines.push_back("Action Color" + n + "=" + std::to_string(i * 2 * 16 + i * 3));
  }
  // -F takes the patterns literally, -x matches whole lines only, so a value cannot match as the
  // start of a longer one, and -c prints the number of matching lines.
  std::vector<std::string> grepArgs = {kGrep, "-c", "-x", "-F"};
  for (const std::string& line : lines) grepArgs.insert(grepArgs.end(), {"-e", line});
  grepArgs.push_back(IniPath());
  // The 32 lines are 16 for the palette and 4 for each of the other four sets.
  EXPECT_EQ("32\n", filetest::RunAndCapture(grepArgs));
  // Without -F the brackets would be a character class. A count of 1 shows that the five writers
  // share one section.
  EXPECT_EQ("1\n", filetest::RunAndCapture({kGrep, "-c", "-x", "-F", "[Project Wizard]", IniPath()}));

  Reload();
  CProjectWizardSetting read;
  EXPECT_EQ(palette, ColorsOf(read.GetColorArray()));
  EXPECT_EQ(conversion, ColorsOf(read.GetConversionColorArray()));
  EXPECT_EQ(PairsOf(written, &CProjectWizardSetting::GetSubPicColor),
            PairsOf(read, &CProjectWizardSetting::GetSubPicColor));
  EXPECT_EQ(PairsOf(written, &CProjectWizardSetting::GetSelectionColor),
            PairsOf(read, &CProjectWizardSetting::GetSelectionColor));
  EXPECT_EQ(PairsOf(written, &CProjectWizardSetting::GetActionColor),
            PairsOf(read, &CProjectWizardSetting::GetActionColor));

  // Putting the defaults back and writing them restores the built-ins.
  read.SetDefaultColorArray();
  read.SetDefaultSubPicColor();
  read.WriteColorArrayProfile();
  read.WriteSubPicColorProfile();
  Reload();
  CProjectWizardSetting reset;
  EXPECT_EQ(kDefaultPalette, ColorsOf(reset.GetColorArray()));
  EXPECT_EQ((PairValues{{0, 15}, {1, 15}, {2, 15}, {3, 0}}),
            PairsOf(reset, &CProjectWizardSetting::GetSubPicColor));
  EXPECT_EQ(conversion, ColorsOf(reset.GetConversionColorArray()));
}

// The members whose defaults are tested above get other values here, so one that a copy missed
// would show its default.
TEST_F(WizardSettingsFile, CopiesTakeEveryMemberAndAreIndependent) {
  CProjectWizardSetting original;
  original.SetScenarioFilePath(u"/work/Feature.scn");
  MStringList names;
  names.Add(u"Trailer");
  names.Add(u"Bonus");
  original.SetExistingScenarioName(names);
  MStringList languages;
  languages.Add(u"English");
  original.SetLanguages(languages);
  original.SetDiscType(kDiscEnhancedDvd);
  original.SetLayerType(kLayerDual);
  original.SetTrackPath(kTrackPathOpposite);
  original.SetResolution(kResolutionPAL);
  original.SetAspectRatio(kAspect16x9);
  original.SetNumberOfVTS(12);
  original.GetColorArray().SetAtRGB(5, 1, 2, 3);
  original.SetActionColor(1, CColorContrast(9, 9));
  original.SetTargetDir(u"/work/image");
  original.SetDvdRootDir(u"/work/VIDEO_TS");
  original.SetMultiplexerDir(u"/work/mux");
  original.SetPCFileDir(u"/work/pc");
  original.SetLaunchQuillmark(false);
  // This reference stays on the original's tracks, so the checks after the loop can see whether a
  // change to a copy reached them.
  SWizardTracks& pattern = *original.GetTemplateWizard()->GetTracks();
  pattern.wizardType = kWizardLoop;
  pattern.secondRoot.AddTrack();

  CProjectWizardSetting copied(original);
  CProjectWizardSetting assigned;
  assigned = original;
  // Each pass ends by changing its copy. As the second pass still expects one track and one
  // language, it also shows that the two copies share nothing with each other.
  for (CProjectWizardSetting* s : {&copied, &assigned}) {
    EXPECT_EQ(u"/work/Feature.scn", s->GetScenarioFilePath().view());
    EXPECT_EQ(u"Feature", s->GetScenarioName().view());
    ASSERT_EQ(2, s->GetExistingScenarioName().GetSize());
    EXPECT_EQ(u"Bonus", s->GetExistingScenarioName().GetAt(1)->view());
    ASSERT_EQ(1, s->GetLanguages().GetSize());
    EXPECT_EQ(u"English", s->GetLanguages().GetAt(0)->view());
    EXPECT_EQ(kDiscEnhancedDvd, s->GetDiscType());
    EXPECT_EQ(kLayerDual, s->GetLayerType());
    EXPECT_EQ(kTrackPathOpposite, s->GetTrackPath());
    EXPECT_EQ(kResolutionPAL, s->GetResolution());
    EXPECT_EQ(kAspect16x9, s->GetAspectRatio());
    EXPECT_EQ(12, s->GetNumberOfVTS());
    EXPECT_EQ(0x010203u, s->GetColorArray().GetAtMixedRGB(5));
    EXPECT_EQ(9 * 16 + 9, s->GetActionColor(1).GetColorContrast());
    EXPECT_EQ(u"/work/image", s->GetTargetDir().view());
    EXPECT_EQ(u"/work/VIDEO_TS", s->GetDvdRootDir().view());
    EXPECT_EQ(u"/work/mux", s->GetMultiplexerDir().view());
    EXPECT_EQ(u"/work/pc", s->GetPCFileDir().view());
    EXPECT_FALSE(s->GetLaunchQuillmark());
    SWizardTracks& tracks = *s->GetTemplateWizard()->GetTracks();
    EXPECT_EQ(kWizardLoop, tracks.wizardType);
    ASSERT_EQ(1, tracks.secondRoot.GetCount());
    // Equal counts are not enough: different addresses show that the copy has tracks of its own.
    // Track positions start at 1.
    EXPECT_NE(pattern.secondRoot.GetTrackAt(1), tracks.secondRoot.GetTrackAt(1));
    tracks.secondRoot.AddTrack();
    s->GetLanguages().Add(u"French");
  }
  EXPECT_EQ(1, pattern.secondRoot.GetCount());
  EXPECT_EQ(1, original.GetLanguages().GetSize());
}

}  // namespace
