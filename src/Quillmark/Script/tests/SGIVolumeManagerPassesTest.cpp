// Tests of the older script's root passes on hand-written scripts: the
// script check (the title-set order of "VTSList", the media prepared by
// kind on a video that ffmpeg makes, the containers' adoptions, the
// information files moved under the folder's "info" folder and kept inside
// it), and the disc-wide conversion into a project from the data model's
// builder (editor defaults, palettes, project information with and without
// encryption information, the video manager's languages, letterbox flag,
// parental level and First PGC commands). No key text reaches a message or
// the standard outputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "FileTestSupport.h"
#include "MVolManager.h"
#include "MpegProbeSupport.h"
#include "NVCommand.h"
#include "NVCommandList.h"
#include "OButtonColor.h"
#include "OColorPalette.h"
#include "OConversion.h"
#include "ODVD.h"
#include "ODefaultInfo.h"
#include "ODefaultInfoDE.h"
#include "ODefaultInfoTE.h"
#include "ODiscInfo.h"
#include "OEncryptionInfo.h"
#include "OJacketInfo.h"
#include "OPGCAbstract.h"
#include "OParentalCountry.h"
#include "OProjectInfo.h"
#include "ORGBColor.h"
#include "OScenario.h"
#include "OTextDataInfo.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "OutsideJudge.h"
#include "SGIContainers.h"
#include "SGIConversionContext.h"
#include "SGIImporting.h"
#include "SGIScriptClasses.h"
#include "SGIScriptImporter.h"
#include "dmTestProject.h"
#include "SGITestMedia.h"

namespace {

using VolLines = std::vector<std::string>;

// The messages as "E:", "W:" or "I:" and the text; every one must have
// gone to the Import page.
VolLines VolImportReports(const dmMessageCapture& capture) {
  VolLines lines;
  for (const dmMessageCapture::Message& m : capture.messages) {
    EXPECT_EQ(m.page, kMessageTargetImport) << m.text;
    lines.push_back((m.kind == 0 ? "E:" : m.kind == 1 ? "W:" : "I:") + m.text);
  }
  return lines;
}

std::string VolNormal(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().string();
}

std::vector<std::string> VolTitleSetNames(MVolManager& root) {
  std::vector<std::string> names;
  for (MObj* object : root.GetTitleSets().GetObjects()) names.push_back(object->GetName().ToUtf8());
  return names;
}

// A script in a folder of its own, read into a new importer.
class SGIScriptCheck : public ::testing::Test {
 protected:
  void Read(const std::string& body) {
    filetest::WriteAll(folder.File("test.scp"), "QuillmarkDVD.Script.12\n" + body);
    importer = std::make_unique<CSGIScriptImporter>();
    const sgiimport::Imported imported = sgiimport::ReadPath(*importer, folder.File("test.scp"));
    ASSERT_TRUE(imported.result) << testing::PrintToString(imported.messages);
  }
  // The check with the script's folder (written with its closing
  // separator, as the import gives it), and what it reported.
  bool Check(VolLines& reports, bool withFolder = true) {
    dmMessageCapture capture;
    const bool checked = importer->Check(withFolder ? MString::FromUtf8(folder.Path() + "/") : MString());
    reports = VolImportReports(capture);
    return checked;
  }
  MVolManager& root() { return importer->GetRoot(); }

  filetest::TempFolder folder;
  std::unique_ptr<CSGIScriptImporter> importer;
};

TEST_F(SGIScriptCheck, TitleSetsTakeTheOrderOfTheLayoutList) {
  const struct {
    const char* list;
    std::vector<std::string> order;
    bool checked;
  } cases[] = {
      {"", {"first", "second"}, true},
      {"VTSList = (second, first)", {"second", "first"}, true},
      // A title set the list leaves out takes no further part.
      {"VTSList = (second)", {"second"}, true},
      // Listed twice, checked twice: its containers name nothing.
      {"VTSList = (second, second)", {"second", "second"}, true},
      // A name without its title set leaves the file order.
      {"VTSList = (first, third)", {"first", "second"}, false},
      {"VTSList = (First, second)", {"first", "second"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    Read(std::string("VideoManager D {\n    ") + c.list + "\n}\nVTS first {\n}\nVTS second {\n}\n");
    VolLines reports;
    EXPECT_EQ(Check(reports), c.checked);
    EXPECT_EQ(reports, c.checked ? VolLines{} : VolLines{"E:Link Error in VTS Layout List"});
    EXPECT_EQ(VolTitleSetNames(root()), c.order);
  }
}

// Every information file of the video manager moves under the folder's
// "info" folder, its Windows separators read as ours; empty texts, the
// folders and the dual-scene name stay as they were.
TEST_F(SGIScriptCheck, InformationFilesMoveUnderInfo) {
  const char16_t* const moved[] = {
      u"EncryptRequestFile", u"EncryptDiscKey",      u"EncryptTitleKey",      u"AuthenticationFile",
      u"TextDataInfoFile",   u"JacketNtscLargeFile", u"JacketNtscMediumFile", u"JacketNtscSmallFile",
      u"JacketPalLargeFile", u"JacketPalMediumFile", u"JacketPalSmallFile",
  };
  const char16_t* const kept[] = {u"TargetDir", u"TmpDir", u"TemplateDir", u"DualScene", u"WorkingDir"};
  std::string body = "VideoManager D {\n";
  for (const char16_t* keyword : moved)
    body += "    " + MString(keyword).ToUtf8() + " = \"files\\" + MString(keyword).ToUtf8() + ".dat\"\n";
  for (const char16_t* keyword : kept)
    body += "    " + MString(keyword).ToUtf8() + " = \"C:\\" + MString(keyword).ToUtf8() + "\"\n";
  for (const bool withFolder : {false, true}) {
    SCOPED_TRACE(withFolder ? "folder" : "no folder");
    Read(body + "    AuthenticationFile = \"\"\n}\n");
    VolLines reports;
    ASSERT_TRUE(Check(reports, withFolder));
    EXPECT_EQ(reports, VolLines{});
    for (const char16_t* keyword : moved) {
      const std::string name = MString(keyword).ToUtf8();
      SCOPED_TRACE(name);
      const std::string text = root().GetText(keyword).ToUtf8();
      if (name == "AuthenticationFile")
        EXPECT_EQ(text, "");
      else if (withFolder)
        EXPECT_EQ(VolNormal(text), VolNormal(folder.Path() + "/info/files/" + name + ".dat"));
      else
        EXPECT_EQ(text, "files\\" + name + ".dat");
    }
    for (const char16_t* keyword : kept)
      EXPECT_EQ(root().GetText(keyword).ToUtf8(), "C:\\" + MString(keyword).ToUtf8());
  }
}

// An information file that climbs out of the script's folder fails the
// check as a media file does.
TEST_F(SGIScriptCheck, InformationFilesStayInsideTheFolder) {
  Read("VideoManager D {\n    TextDataInfoFile = \"..\\..\\td.txt\"\n}\n");
  VolLines reports;
  EXPECT_FALSE(Check(reports));
  const std::string path = folder.Path() + "/info/../../td.txt";
  EXPECT_EQ(reports, VolLines{"E:" + path + " is outside the script folder."});
}

// Each media kind is prepared under its own folder word (the report of a
// path that leaves the folder shows it), and the first failure ends the
// check before the next media file.
TEST_F(SGIScriptCheck, MediaArePreparedByKind) {
  const struct {
    const char* block;
    const char* word;
    const char* file;
  } cases[] = {
      {"Video m {\n FilePath = \"..\\..\\m.m2v\"\n}\n", "video", "m.m2v"},
      {"Audio m {\n FilePath = \"..\\..\\m.ac3\"\n}\n", "audio", "m.ac3"},
      {"Still m {\n FilePath = \"..\\..\\m.bmp\"\n}\n", "still", "m.bmp"},
      {"SubTitle m {\n FilePath = \"..\\..\\m.txt\"\n SubPicSet A {\n }\n}\n", "subtitle", "m.txt"},
      {"SubPicSet m {\n SubPicSetMode = Menu\n StreamID 0 {\n  SubPic { FilePath = \"..\\..\\m.bmp\" }\n "
       "}\n}\n",
       "subpict", "m.bmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    Read(std::string(c.block) + "Still later {\n}\n");
    VolLines reports;
    EXPECT_FALSE(Check(reports));
    const std::string path = folder.Path() + "/" + c.word + "/../../" + c.file;
    EXPECT_EQ(reports, (VolLines{"I:Checking m", "E:" + path + " is outside the script folder."}));
  }
}

// A whole check over a video that ffmpeg makes: the video is found under
// "video" and read (its length judged by ffprobe), then the video
// manager's and the title sets' containers adopt what they name; a
// missing track fails with its name.
TEST_F(SGIScriptCheck, CheckOverFfmpegMedia) {
  QM_REQUIRE_JUDGE(sgimedia::VideoJudgesPresent(), "ffmpeg, ffprobe and mpeg2enc");
  const std::string made = mpegprobe::FixturePath(sgimedia::kNtscVideo);
  ASSERT_FALSE(made.empty());
  std::filesystem::create_directories(folder.File("video"));
  filetest::WriteAll(folder.File("video/t.m2v"), filetest::ReadAll(made));
  const long frames = sgimedia::ProbedFrames(made);
  ASSERT_GT(frames, 0);
  const struct {
    const char* titleTracks;
    bool checked;
    VolLines errors;
  } cases[] = {
      {"(t2)", true, {}},
      {"(t2, lost)", false, {"E:Track(lost) does not found"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.titleTracks);
    Read(std::string("VideoManager D {\n    TrackList = (t1)\n    LanguageList = (English)\n}\n"
                     "VTS v {\n    TitleTrackList = ") +
         c.titleTracks +
         "\n}\nVideo movie {\n    FilePath = \"t.m2v\"\n    DataDuration = (00:00:00:00, 00:00:01:29)\n}\n"
         "Track t1 : VM {\n}\nTrack t2 : v.title {\n}\nLanguage English : VM {\n}\n");
    VolLines reports;
    EXPECT_EQ(Check(reports), c.checked);
    EXPECT_EQ(sgiimport::Errors({false, reports, ""}), c.errors);
    EXPECT_EQ(reports.front(), "I:Checking movie");
    auto* media = dynamic_cast<MDataFile*>(root().FindMedia(u"movie"));
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(VolNormal(media->GetFilePath().ToUtf8()), VolNormal(folder.File("video/t.m2v")));
    EXPECT_EQ(media->GetDataDuration().GetDuration().GetTotalFrame() - 1, frames);
    EXPECT_EQ(root().GetVideoManagerData()->GetTrackCount(), 1);
    EXPECT_EQ(root().GetVideoManagerAction()->GetLanguageCount(), 1);
    EXPECT_EQ(root().FindTitleSet(u"v")->GetTitleData()->GetTrackCount(), 1);
    EXPECT_EQ(root().GetTracks().GetCount(), 0);
  }
}

// ---- conversion ----------------------------------------------------------------------

// Restores a withdrawn class at the end of its scope.
struct VolEncryptionWithdrawn {
  VolEncryptionWithdrawn() { OEncryptionInfo::Withdraw(); }
  ~VolEncryptionWithdrawn() { OEncryptionInfo::Register(); }
};

// A project from the builder (no title set of its own) that receives
// title sets as the converter adds them, and a checked script.
class SGIVolumeManagerPasses : public dmProjectTest {
 protected:
  void TearDown() override {
    context.reset();
    importer.reset();
    built = dmBuiltProject();
    heldSets.clear();
    if (database) {
      EXPECT_EQ(CloseFile(database), 0);
    }
    dmProjectTest::TearDown();
  }
  void Build(int32_t titleSets = 0) {
    database = NewFile();
    built = dmBuildProject(*database, 0, 0, 0);
    dvd = ODVD::GetDVD(database.Get());
    scenario = dvd->GetScenario(false);
    manager = scenario->GetVideoManager();
    for (int32_t i = 0; i < titleSets; ++i) {
      OVTS* set = OVTS::Create();
      ASSERT_NE(set, nullptr);
      heldSets.emplace_back(set);
      ASSERT_TRUE(scenario->AddVTS(set));
    }
  }
  // Reads and checks the script (its folder given), then publishes the
  // conversion's context; the reports of all three gathered.
  void ReadAndCheck(const std::string& body) {
    filetest::WriteAll(scriptFolder.File("test.scp"), "QuillmarkDVD.Script.12\n" + body);
    importer = std::make_unique<CSGIScriptImporter>();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool read = importer->ReadScript(MString::FromUtf8(scriptFolder.File("test.scp")));
    const bool checked = read && importer->Check(MString::FromUtf8(scriptFolder.Path()));
    output += testing::internal::GetCapturedStdout();
    output += testing::internal::GetCapturedStderr();
    ASSERT_TRUE(read && checked) << testing::PrintToString(VolImportReports(capture)) << output;
    context = std::make_unique<CSGIConversionContext>(importer->GetRoot());
    ASSERT_TRUE(context->IsPublished());
  }
  MVolManager& root() { return importer->GetRoot(); }
  // Lets the project go, for the next case to build a new one.
  void Close() {
    context.reset();
    importer.reset();
    built = dmBuiltProject();
    heldSets.clear();
    ASSERT_EQ(CloseFile(database), 0);
    std::filesystem::remove(std::filesystem::path(path));
  }
  int32_t PaletteCount() { return dvd->GetColorPaletteList()->GetCount(); }
  static VolLines Rgb(OColorPalette* palette, std::initializer_list<int32_t> indexes) {
    VolLines colours;
    for (const int32_t i : indexes) {
      ORGBColor* c = palette ? palette->GetColor(i) : nullptr;
      colours.push_back(c ? std::to_string(c->GetRed()) + "," + std::to_string(c->GetGreen()) + "," +
                                std::to_string(c->GetBlue())
                          : "none");
    }
    return colours;
  }

  dmMessageCapture capture;
  std::string output;
  filetest::TempFolder scriptFolder;
  TZuzSwizzler<CZuzDatabaseBase> database;
  dmBuiltProject built;
  std::vector<TZuzSwizzler<ooObj>> heldSets;
  ODVD* dvd = nullptr;
  OScenario* scenario = nullptr;
  OVideoMgr* manager = nullptr;
  std::unique_ptr<CSGIScriptImporter> importer;
  std::unique_ptr<CSGIConversionContext> context;
};

// The editors' defaults: the resolution, the default sub-picture rule and
// the three button-colour groups, each value landing unchanged in the slot
// its place names (emphasis 2, emphasis 1, pattern, background).
TEST_F(SGIVolumeManagerPasses, DefaultInformation) {
  Build();
  ReadAndCheck(
      "VideoManager D {\n    DefaultResolution = PAL\n"
      "    DefaultConversionRule {\n        Pattern = (16, 32, 48, Equal, LessThan, Redundant)\n    }\n"
      "    DefaultButtonColorInfo 1 {\n        SelectionColor = (1, 2, 3, 4)\n"
      "        SelectionContrast = (15, 14, 13, 12)\n        ActionColor = (5, 6, 7, 8)\n"
      "        ActionContrast = (0, 1, 2, 3)\n    }\n"
      "    DefaultButtonColorInfo 3 {\n        SelectionColor = (9, 10, 11, 12)\n    }\n}\n");
  ODefaultInfo* info = ODefaultInfo::GetRoot(database.Get());
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(root().ConvertDefaultInformation(info));
  EXPECT_EQ(info->GetDataEditorDefaults()->GetResolution(), 1);
  auto* rule = dynamic_cast<OConversionRule*>(
      info->GetDataEditorDefaults()->GetDefaultSubpicture()->GetDefaultSubpictureConversionRule());
  ASSERT_NE(rule, nullptr);
  ORGBColor* pattern = rule->GetPattern()->GetRGBColor();
  EXPECT_EQ((VolLines{std::to_string(pattern->GetRed()), std::to_string(pattern->GetGreen()),
                      std::to_string(pattern->GetBlue())}),
            (VolLines{"16", "32", "48"}));

  // Levels in the order emphasis 2, emphasis 1, pattern, background.
  const auto levels = [](OSubPictureLevels* l) {
    return std::vector<int32_t>{l->GetLevel(3), l->GetLevel(2), l->GetLevel(1), l->GetLevel(0)};
  };
  ODefaultInfoTE* track = info->GetTrackEditorDefaults();
  const struct {
    uint16_t group;
    int part;  // 0 selection colour, 1 selection contrast, 2 action colour, 3 action contrast
    std::vector<int32_t> values;
  } cases[] = {
      {0, 0, {1, 2, 3, 4}},
      {0, 1, {15, 14, 13, 12}},
      {0, 2, {5, 6, 7, 8}},
      {0, 3, {0, 1, 2, 3}},
      {2, 0, {9, 10, 11, 12}},
      // Group 2 is not in the script: the reader's defaults.
      {1, 0, {5, 6, 7, 8}},
      {1, 1, {13, 13, 13, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.group) + "/" + std::to_string(c.part));
    OButtonColor* set = track->GetButtonColor(c.group);
    ASSERT_NE(set, nullptr);
    OSubPictureLevels* parts[] = {set->GetSelectionColor(), set->GetSelectionContrast(),
                                  set->GetActionColor(), set->GetActionContrast()};
    EXPECT_EQ(levels(parts[c.part]), c.values);
  }
}

TEST_F(SGIVolumeManagerPasses, Palettes) {
  const struct {
    const char* blocks;
    int32_t added;
    VolLines defaults;  // colours 1, 2 and 16 of "DefaultPalette"
    VolLines menu;      // of "Menu"
  } cases[] = {
      {"", 0, {}, {"none"}},
      {"    ColorPalette Default_Palette {\n        Palette1 = (255, 0, 0)\n        Palette16 = (1, 2, 3)\n  "
       "  }\n",
       0,
       {"255,0,0", "0,0,0", "1,2,3"},
       {"none"}},
      {"    ColorPalette Menu {\n        Palette2 = (10, 20, 30)\n    }\n",
       1,
       {},
       {"0,0,0", "10,20,30", "0,0,0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blocks);
    Build();
    OColorPalette* defaults = dvd->GetDefaultPalette();
    ASSERT_NE(defaults, nullptr);
    ASSERT_TRUE(defaults->GetColor(1)->SetRed(77));
    const VolLines before = Rgb(defaults, {0, 1, 15});
    const int32_t count = PaletteCount();
    ReadAndCheck(std::string("VideoManager D {\n") + c.blocks + "}\n");
    EXPECT_TRUE(root().ConvertPalettes(dvd));
    EXPECT_EQ(PaletteCount(), count + c.added);
    EXPECT_EQ(Rgb(dvd->GetDefaultPalette(), {0, 1, 15}), c.defaults.empty() ? before : c.defaults);
    OColorPalette* menu = dvd->FindColorPalette(u"Menu");
    EXPECT_EQ(menu ? Rgb(menu, {0, 1, 15}) : VolLines{"none"}, c.menu);
    Close();
  }
}

const std::string kVolKeyScript =
    "VideoManager D {\n"
    "    VTSList = (second, first)\n"
    "    Jacket = On\n    TextSwitch = True\n    TextDataInfoFile = \"td.txt\"\n"
    "    EncryptRequestFile = \"css.req\"\n"
    "    VolumeNumber = 2\n    NumberofVolumes = 3\n    DiscSide = NoSide\n"
    "    ProviderID = \"Provider\"\n    PosCode = \"POS1\"\n    Region3 = NotPlay\n    Region7 = Play\n"
    "    DiscSize = 8cmDisc\n    LayerType = DualLayer\n    TrackPath = Parallel\n    BCAFlag = Exist\n"
    "    DiscManifactInfoFile = \"made.txt\"\n    ContensProviderInfoFile = \"provider.txt\"\n"
    "    CPS = CPS_Protection\n    CPM = CPM_Copyright\n    CGMS = NoPermitted\n    APS = Type2\n"
    "    DiscKey = \"D15CK3Y70123\"\n"
    "}\n"
    "VTS first {\n    TitleKey = \"918273645546\"\n    CPM = CPM_Copyright\n    CGMS = OneGeneration\n"
    "    APS = Type3\n}\n"
    "VTS second {\n    TitleKey = \"564738291001\"\n    CPS = CPS_Protection\n    CGMS = NoPermitted\n"
    "    APS = Type1\n}\n";

std::vector<int32_t> VolCmi(OCmi* cmi) {
  return cmi ? std::vector<int32_t>{cmi->GetCP_SEC(), cmi->GetCPM(), cmi->GetCGMS(), cmi->GetAPS()}
             : std::vector<int32_t>{};
}

std::string VolKey(OEncryptKey* key) { return key ? key->GetEncryptKey().ToUtf8() : "none"; }

// The disc, text-data and jacket information, and with the project's
// encryption information the request file, the CMIs through the record's
// getters and the keys, the title sets' in the order of the check.
TEST_F(SGIVolumeManagerPasses, ProjectInformationWithKeys) {
  Build(2);
  ReadAndCheck(kVolKeyScript);
  OProjectInfo* info = OProjectInfo::GetProjectInfo(database.Get());
  ASSERT_NE(info, nullptr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const bool converted = root().ConvertProjectInformation(info);
  output += testing::internal::GetCapturedStdout();
  output += testing::internal::GetCapturedStderr();
  ASSERT_TRUE(converted);

  ODiscInfo* disc = info->GetDiscInfo();
  const std::vector<int32_t> numbers = {
      disc->GetVolumeNumber(), disc->GetNumberOfVolumes(), disc->GetDiscSide(), disc->GetDiscSize(),
      disc->GetLayerType(),    disc->GetTrackPath(),       disc->GetBCAFlag()};
  EXPECT_EQ(numbers, (std::vector<int32_t>{2, 3, 0, 1, 1, 0, 1}));
  std::vector<int32_t> regions;
  for (int32_t r = 1; r <= 8; ++r) regions.push_back(disc->GetRegionalCode(r));
  EXPECT_EQ(regions, (std::vector<int32_t>{0, 0, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(disc->GetProviderID().ToUtf8(), "Provider");
  EXPECT_EQ(disc->GetPosCode().ToUtf8(), "POS1");
  EXPECT_EQ(disc->GetDiscManufacturingFile().ToUtf8(), "made.txt");
  EXPECT_EQ(disc->GetContentsProviderFile().ToUtf8(), "provider.txt");
  EXPECT_EQ(info->GetTextDataInfo()->GetTextDataExists(), 1);
  EXPECT_EQ(VolNormal(info->GetTextDataInfo()->GetTextDataFile().ToUtf8()),
            VolNormal(scriptFolder.File("info/td.txt")));
  EXPECT_EQ(info->GetJacketInfo()->GetJacketInformationExists(), 1);

  OEncryptionInfo* encryption = info->GetEncryptionInfo();
  ASSERT_NE(encryption, nullptr);
  EXPECT_EQ(VolNormal(encryption->GetCSSRequestFile().ToUtf8()),
            VolNormal(scriptFolder.File("info/css.req")));
  // CGMS 3 lets APS through on the video manager.
  EXPECT_EQ(VolCmi(encryption->GetVideoManagerCMI()), (std::vector<int32_t>{1, 1, 3, 2}));
  EXPECT_EQ(VolKey(encryption->GetDiscKey()), "D15CK3Y70123");
  EXPECT_EQ(VolKey(encryption->GetVideoManagerKey()), "");
  // "second" is the first title set of the check; without CPM its CGMS and
  // APS read 0. "first" has CPM, but CGMS 2 keeps its APS back.
  EXPECT_EQ(VolKey(encryption->GetTitleKey(0)), "564738291001");
  EXPECT_EQ(VolKey(encryption->GetTitleKey(1)), "918273645546");
  EXPECT_EQ(VolCmi(encryption->GetTitleCMI(0)), (std::vector<int32_t>{1, 0, 0, 0}));
  EXPECT_EQ(VolCmi(encryption->GetTitleCMI(1)), (std::vector<int32_t>{0, 1, 2, 0}));

  for (const dmMessageCapture::Message& m : capture.messages)
    for (const char* key : {"D15CK3Y70123", "564738291001", "918273645546"})
      EXPECT_EQ(m.text.find(key), std::string::npos) << m.text;
  for (const char* key : {"D15CK3Y70123", "564738291001", "918273645546"})
    EXPECT_EQ(output.find(key), std::string::npos) << output;
}

// A project without encryption information gets the rest, and no key or
// CMI is made for it.
TEST_F(SGIVolumeManagerPasses, ProjectInformationWithoutEncryption) {
  VolEncryptionWithdrawn withdrawn;
  Build(2);
  ReadAndCheck(kVolKeyScript);
  OProjectInfo* info = OProjectInfo::GetProjectInfo(database.Get());
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->GetEncryptionInfo(), nullptr);
  EXPECT_TRUE(root().ConvertProjectInformation(info));
  EXPECT_EQ(info->GetDiscInfo()->GetVolumeNumber(), 2);
  EXPECT_EQ(info->GetTextDataInfo()->GetTextDataExists(), 1);
  EXPECT_EQ(dmCountOfClass(database.Get(), kOEncryptKeyClassId), 0);
  EXPECT_EQ(dmCountOfClass(database.Get(), kOCmiClassId), 0);
}

// The six jacket pictures, each moved under "info" by the check, land in
// the jacket sizes of their keywords (pictures that ffmpeg makes: the
// project takes image files only).
TEST_F(SGIVolumeManagerPasses, JacketPictures) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(audiotest::kFfmpeg.c_str()), "ffmpeg");
  const char* const keywords[] = {"JacketNtscLargeFile", "JacketNtscMediumFile", "JacketNtscSmallFile",
                                  "JacketPalLargeFile",  "JacketPalMediumFile",  "JacketPalSmallFile"};
  std::filesystem::create_directories(scriptFolder.File("info"));
  const std::string picture = scriptFolder.File("picture.bmp");
  audiotest::Run({audiotest::kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                  "testsrc=size=64x48", "-frames:v", "1", picture});
  ASSERT_TRUE(filetest::Exists(picture));
  std::string body = "VideoManager D {\n    Jacket = On\n";
  for (int32_t i = 0; i < 6; ++i) {
    const std::string name = "j" + std::to_string(i + 1) + ".bmp";
    std::filesystem::copy_file(picture, scriptFolder.File("info/" + name));
    body += std::string("    ") + keywords[i] + " = \"" + name + "\"\n";
  }
  Build();
  ReadAndCheck(body + "}\n");
  OProjectInfo* info = OProjectInfo::GetProjectInfo(database.Get());
  ASSERT_TRUE(root().ConvertProjectInformation(info));
  OJacketInfo* jacket = info->GetJacketInfo();
  EXPECT_EQ(jacket->GetJacketInformationExists(), 1);
  for (int32_t size = 1; size <= 6; ++size)
    EXPECT_EQ(VolNormal(jacket->GetFile(size).ToUtf8()),
              VolNormal(scriptFolder.File("info/j" + std::to_string(size) + ".bmp")));
}

// The video manager's languages and letterbox flag, the first of its
// parental pairs (on the project's country of that name when it lists one
// already), its links and the First PGC's commands.
TEST_F(SGIVolumeManagerPasses, VideoManager) {
  const std::string script =
      "VideoManager D {\n    LanguageList = (English)\n    SourcePictureLetterboxed = Letterbox\n"
      "    VMParental {\n        US = 4\n        JP = 2\n    }\n"
      "    FirstPGC Start : VM {\n        PreCommand = (\"Mov GPRM3, 7\")\n    }\n}\n"
      "Language English : VM {\n    PGC Root {\n    }\n}\n";
  for (const bool listed : {false, true}) {
    SCOPED_TRACE(listed ? "country listed" : "no country");
    Build();
    OParentalCountry* existing = listed ? scenario->AddParentalCountry(u"United States") : nullptr;
    const int32_t countries = scenario->GetParentalList()->GetCount();
    ReadAndCheck(script);
    const int32_t languages = dmCountOfClass(database.Get(), kOLanguageClassId);
    ASSERT_TRUE(root().ConvertVideoManager(manager));
    EXPECT_EQ(dmCountOfClass(database.Get(), kOLanguageClassId), languages + 1);
    EXPECT_EQ(manager->GetSourcePictureLetterboxed(), 1);

    ASSERT_TRUE(root().ConvertVideoManagerParental(scenario));
    EXPECT_EQ(scenario->GetParentalList()->GetCount(), listed ? countries : countries + 1);
    EXPECT_EQ(scenario->FindParentalCountry(u"Japan"), nullptr);
    OParentalCountry* country = scenario->FindParentalCountry(u"United States");
    ASSERT_NE(country, nullptr);
    if (listed) {
      EXPECT_EQ(country, existing);
    }
    OParentalLevel* level = manager->FindParentalLevel(u"United States");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetLevel(), 4);
    EXPECT_EQ(level->GetCountry(), country);

    EXPECT_TRUE(root().LinkVideoManager(manager));
    // The script's First PGC needs the project's.
    EXPECT_FALSE(root().LinkVideoManagerSecondPass(manager));
    auto* first = dynamic_cast<OPGCAbstract*>(scenario->CreateFirstPGC());
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(root().LinkVideoManagerSecondPass(manager));
    C_NVCommandList commands;
    first->GetPreCommands(commands);
    ASSERT_EQ(commands.GetCommandNum(), 1);
    EXPECT_EQ(commands.GetAt(0)->ConvertToStr().ToUtf8(), "Mov GPRM3, 7");

    Close();
  }
}

}  // namespace
