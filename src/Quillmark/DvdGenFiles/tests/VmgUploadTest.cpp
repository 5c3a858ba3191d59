// The video manager's tables from the scenario: VMGI_MAT (disc settings,
// copy management, menu attributes from ffmpeg-made menu videos), the
// title search pointers with their checks, parental management, title
// set attributes, the video manager's upload order and failures, its
// operations (text data, copy management, key files) and the driver's
// upload step.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "FileTestSupport.h"
#include "OutsideJudge.h"
#include "DvdGenFiles.h"
#include "GenFilesRun.h"
#include "GenTestSupport.h"
#include "LayoutVideoAttr.h"
#include "PtlMgrInfo.h"
#include "TTTabInfo.h"
#include "TextMgrInfo.h"
#include "VTSAtr.h"
#include "VmgInfo.h"
#include "VmgInfoMgrTab.h"
#include "VobSet.h"
#include "VtsInfo.h"
#include "VtsInfoMgrTab.h"
#include "support/FakeScenarioView.h"

namespace {

using gentest::FakeScenario;
using gentest::FakeScenarioView;

// Feeds made-up scenarios to the video manager's upload code and checks the resulting table
// images, return codes and messages. Use wraps a scenario in a fake view and hangs it on the run;
// CopyCommon(owner) hands that run to a table, whose UploadFromDB then reads its values through
// the view. The order is therefore scenario, Use, CopyCommon, upload. Tests of the single tables
// come first, then those of C_VmgInfo, which creates and fills the tables together, and last the
// driver step that finds the inputs for it. Expected messages are compared as complete lists, so
// an extra message fails a case too.
constexpr char kFfmpeg[] = "/usr/bin/ffmpeg";

// A big-endian 16-bit field of an image or of a title search pointer.
unsigned ImageBe16(const unsigned char* bytes, int at) { return (bytes[at] << 8) | bytes[at + 1]; }
unsigned ImageBe16(const C_TTSRP& entry, int at) { return ImageBe16(entry.GetImage(), at); }

struct VmgUploadTest : ::testing::Test {
  filetest::TempFolder folder;
  CGenFilesRun run;
  CDvdGenFilesCommon owner;
  // Owns the view; the run holds a plain pointer to it, so the view has to live as long as uploads
  // use the run.
  std::shared_ptr<FakeScenarioView> view;

  // Installs the scenario as the run's view.
  void Use(FakeScenario scenario) {
    // Replaces and releases the view of an earlier call, so a test can switch scenarios while its
    // tables keep the same run.
    view = std::make_shared<FakeScenarioView>(std::move(scenario));
    run.view = view.get();
    owner.SetRun(&run);
  }

  // Two MPEG-2 pictures of the size and aspect ratio, made by ffmpeg; ""
  // when ffmpeg failed.
  std::string MakeMenuVideo(const std::string& name, const char* size, const char* rate, const char* aspect) {
    const std::string path = folder.File(name + ".m2v");
    int status = -1;
    filetest::RunAndCapture({kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                             std::string("testsrc=size=") + size + ":rate=" + rate, "-frames:v", "2", "-c:v",
                             "mpeg2video", "-aspect", aspect, "-f", "mpeg2video", path},
                            &status);
    // The exit status decides, not the file, so the caller has to test for an empty path before
    // using it.
    return status == 0 ? path : std::string();
  }
};

// Three title sets and a video manager with one menu track "menu".
FakeScenario ThreeTitleSets() {
  FakeScenario scenario;
  scenario.titleSets = {{"A", {}}, {"B", {}}, {"C", {}}};
  FakeScenario::Track menu;
  menu.name = "menu";
  menu.domain = kDomainVmgMenu;
  menu.space = 0;
  scenario.tracks = {menu};
  return scenario;
}

TEST_F(VmgUploadTest, ManagementTableFromTheScenario) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kFfmpeg), "ffmpeg");
  // NTSC size at 16:9, PAL size at 4:3, and 640x480 as a size the table does not accept without a
  // message.
  const std::string wide = MakeMenuVideo("wide", "720x480", "30000/1001", "16:9");
  const std::string pal = MakeMenuVideo("pal", "720x576", "25", "4:3");
  const std::string odd = MakeMenuVideo("odd", "640x480", "30000/1001", "4:3");
  ASSERT_FALSE(wide.empty() || pal.empty() || odd.empty());
  // 33 characters, one more than the provider field holds.
  const std::string provider33 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456";

  struct Case {
    const char* name;
    std::function<void(FakeScenario&)> setup;
    bool menu;  // with a menu VOB set of one audio stream
    int status;
    // Checked for refused uploads as well, so a case with status -1 can state what the image holds
    // after the failure.
    std::vector<std::pair<int, int>> bytes;  // offset, value
    std::vector<std::string> errors;         // "%s" stands for the menu video
    // Left at -1 when the case does not check the record.
    int tvSystem = -1;                       // the television-system record
  };
  // Returns a setup function, so a case can use it as it is or call it inside its own setup and
  // change more. The kind is the recorded encoding: for moving video 0 gives the MPEG-2 bit in
  // byte 0x100 and 1 does not.
  const auto video = [](const std::string& path, int kind = 0) {
    return [path, kind](FakeScenario& s) {
      s.trackVideo["menu"].path = path;
      s.trackVideo["menu"].encoding = kind;
    };
  };
  // Type, channels, dynamic range, quantization, sampling rate.
  const auto audio = [&](std::array<int, 5> a) {
    // The array is captured by value because the parameter is gone when the case runs; the path
    // "wide" is a local of the test and can be taken by reference.
    return [&, a](FakeScenario& s) {
      s.trackVideo["menu"].path = wide;
      s.hasVmgMenuAudio = true;
      // The type goes into the top three bits of 0x104: 0 gives 0x00, 1 gives 0x40, 2 gives 0x60
      // and 3 gives 0x80.
      s.vmgMenuAudio.type = a[0];
      // Stored as channels - 1 in the low bits of 0x105, so 5.1 sound ends in 5. Channel counts of
      // -1 for AC-3 and 0 for MPEG are refused.
      s.vmgMenuAudio.channels = a[1];
      s.vmgMenuAudio.dynamicRange = a[2];
      // For linear PCM, 20 bits give 0x40 in byte 0x105 and 96 kHz gives 0x10; with two channels
      // (1) that makes 0x51. An unsupported depth, rate or channel count is reported but does not
      // fail the upload, and its bits stay 0.
      s.vmgMenuAudio.quantization = a[3];
      s.vmgMenuAudio.samplingRate = a[4];
    };
  };
  // Each case starts from the same three title sets and changes just what its setup touches. Cases
  // that list no menu have no menu VOB set, so the menu attributes from 0x100 on and the
  // sub-picture count at 0x155 must be 0, although a fresh record has 1 there.
  const std::vector<Case> cases = {
      {"no menus",
       [](FakeScenario&) {},
       false,
       0,
       {{0x20, 0x00},
        {0x21, 0x11},
        {0x3E, 0},
        {0x3F, 3},
        {0x100, 0},
        {0x101, 0},
        {0x102, 0},
        {0x103, 0},
        {0x154, 0},
        {0x155, 0}},
       {}},
      {"all regions may be played", [](FakeScenario&) {}, false, 0, {{0x23, 0x00}}, {}},
      {"region 8 shall not be played",
       [](FakeScenario& s) { s.disc.regionalCodes[7] = 1; },
       false,
       0,
       {{0x23, 0x80}},
       {}},
      {"16:9 NTSC menu, display mode 1",
       [&](FakeScenario& s) {
         video(wide)(s);
         // Byte 0x100 becomes 0x4D: 0x40 for MPEG-2, 0x0C for 16:9 and 0x01 for the display mode.
         s.trackVideo["menu"].displayMode = 1;
         // Without effect here: 0x101 stays 0x00, because the letterbox bit goes with 4:3
         // pictures.
         s.sourcePictureLetterboxed = 1;
       },
       true,
       0,
       {{0x100, 0x4D}, {0x101, 0x00}, {0x102, 0}, {0x103, 1}, {0x154, 0}, {0x155, 1}},
       {},
       0},
      {"4:3 PAL menu, letterboxed",
       [&](FakeScenario& s) {
         video(pal)(s);
         // The standard comes from this setting and adds 0x10: 0x40 + 0x10 + 0x03 gives 0x53. The
         // next case uses the same PAL file without it and gets 0x43, so the picture's size does
         // not decide.
         s.defaultVideoStandard = 1;
         // On a 4:3 picture this sets 0x04 in byte 0x101.
         s.sourcePictureLetterboxed = 1;
       },
       true,
       0,
       {{0x100, 0x53}, {0x101, 0x04}},
       {},
       1},
      {"captions of both fields",
       [&](FakeScenario& s) {
         video(pal)(s);
         // Each caption field has its own bit at the top of 0x101, 0x80 and 0x40, together 0xC0.
         s.spaceLine21Field1 = s.spaceLine21Field2 = true;
       },
       true,
       0,
       {{0x100, 0x43}, {0x101, 0xC0}},
       {}},
      {"a still is analysed",
       [&](FakeScenario& s) {
         video(wide, 1)(s);
         // The recorded kind says MPEG-1, but for a still the file itself is asked and turns out
         // to be MPEG-2, hence 0x4C. The following case is the same video without the still flag,
         // where the recorded kind counts: 0x0C.
         s.trackVideo["menu"].still = true;
       },
       true,
       0,
       {{0x100, 0x4C}},
       {}},
      {"recorded MPEG-1 kind", video(wide, 1), true, 0, {{0x100, 0x0C}}, {}},
      {"odd picture size",
       video(odd),
       true,
       0,
       {{0x100, 0x43}, {0x101, 0x00}},
       {"E:Illegal Source Resolution(640, 480), File<%s> \n"}},
      {"menu video missing",
       video("/nonexistent/menu.m2v"),
       true,
       -1,
       {},
       // The analysis names the file and the system's reason, then the
       // table names the menu video.
       {"E:%s : This MPEG video file cannot be opened (No such file or directory).",
        "E:The menu video<%s> could not be read as MPEG video. (C_VmgInfoMgrTab::UploadFromDB_VideoAttr())"}},
      {"illegal video standard",
       [&](FakeScenario& s) {
         video(pal)(s);
         // Neither 0 nor 1, so there is no standard to enter and the upload fails.
         s.defaultVideoStandard = 2;
       },
       true,
       -1,
       {},
       {"E:Illegal Resolution<2>, videoPath<%s> (C_VmgInfoMgrTab::UploadFromDB_VideoAttr())"}},
      {"linear PCM 20 bits 96 kHz stereo",
       audio({3, 2, 0, 20, 96000}),
       true,
       0,
       {{0x104, 0x80}, {0x105, 0x51}},
       {}},
      {"unsupported PCM keeps its bits",
       audio({3, 6, 0, 18, 44100}),
       true,
       0,
       {{0x104, 0x80}, {0x105, 0x00}},
       {"E:Unsupported Quantization<18> (C_VmgInfoMgrTab::UploadFromDB_AiffAttr)",
        "E:Unsupported Samplerate<44100> (C_VmgInfoMgrTab::UploadFromDB_AiffAttr)",
        "E: <6> channels not supported (C_VmgInfoMgrTab::UploadFromDB_AiffAttr)"}},
      {"AC-3 5.1", audio({0, 6, 0, 16, 48000}), true, 0, {{0x104, 0x00}, {0x105, 0xC5}}, {}},
      {"MPEG-1 with dynamic range", audio({1, 2, 1, 16, 48000}), true, 0, {{0x104, 0x40}, {0x105, 0x41}}, {}},
      {"MPEG-2 without dynamic range",
       audio({2, 1, 0, 16, 48000}),
       true,
       0,
       {{0x104, 0x60}, {0x105, 0x00}},
       {}},
      {"AC-3 of an unknown channel mode",
       audio({0, -1, 0, 16, 48000}),
       true,
       -1,
       {{0x105, 0x00}},
       {"E:UploadFromDB_AudioAttr(VMG) failed"}},
      {"MPEG without channels",
       audio({1, 0, 0, 16, 48000}),
       true,
       -1,
       {{0x105, 0x00}},
       {"E:UploadFromDB_AudioAttr(VMG) failed"}},
      {"DTS is refused", audio({4, 2, 0, 16, 48000}), true, -1, {}, {"E:Unsupported audioType: <4>"}},
      {"disc information",
       [](FakeScenario& s) {
         // Volume count and volume number are 16-bit fields at 0x26 and 0x28, the side is the byte
         // at 0x2A. The 1 expected at 0x2F is not from the scenario but from SetAdaptation(1) in
         // the loop.
         s.disc.volumes = 2;
         s.disc.volumeNumber = 1;
         s.disc.side = 1;
       },
       false,
       0,
       {{0x26, 0}, {0x27, 2}, {0x28, 0}, {0x29, 1}, {0x2A, 1}, {0x2F, 1}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScenario scenario = ThreeTitleSets();
    c.setup(scenario);
    // Looked up with count first, since operator[] would add an entry for the menu to scenarios
    // that shall have none.
    const std::string path = scenario.trackVideo.count("menu") ? scenario.trackVideo["menu"].path : "";
    Use(scenario);
    C_VobSet menu("volMgr_menu");
    // Gives the stream count 1 at 0x103, also where the scenario describes no menu sound.
    menu.audioStreams = 1;
    CLayoutVideoAttr record;
    // A value the upload does not produce, so a 0 found afterwards must have been written by it.
    record.tvSystem = -1;
    C_VmgInfoMgrTab mat;
    mat.CopyCommon(owner);
    mat.SetAdaptation(1);
    filetest::MessageLog messages;
    // Without a menu set the call gets null and leaves the menu video and sound alone, so those
    // cases need no video file.
    EXPECT_EQ(mat.UploadFromDB(c.menu ? &menu : nullptr, &record), c.status);
    for (const auto& [offset, value] : c.bytes)
      EXPECT_EQ(mat.GetImage()[offset], value) << "offset 0x" << std::hex << offset;
    std::vector<std::string> errors;
    // Puts the case's video path where the expected text has %s.
    for (const std::string& e : c.errors) errors.push_back(GenFormat(e.c_str(), path.c_str()));
    EXPECT_EQ(messages.messages, errors);
    if (c.tvSystem >= 0) {
      EXPECT_EQ(record.tvSystem, c.tvSystem);
    }
  }

  // Texts and the disc key.
  struct TextCase {
    std::string provider, pos, key;
    std::string field;  // PVR_ID and POS_CD, 40 bytes
    int64_t discKey;
  };
  // Provider and position code are cut at 32 and 8 characters and filled with zeros, together 40
  // bytes. The key keeps the first 12 characters, so 12345678901234 becomes 123456789012, and text
  // without a number gives 0.
  const TextCase texts[] = {
      {provider33, "POS123456", "12345678901234", provider33.substr(0, 32) + "POS12345", 123456789012},
      {"QM", "P", "secret", std::string("QM") + std::string(30, '\0') + "P" + std::string(7, '\0'), 0},
      {"", "", "-42", std::string(40, '\0'), -42},
  };
  for (const TextCase& t : texts) {
    SCOPED_TRACE(t.provider);
    FakeScenario scenario = ThreeTitleSets();
    scenario.disc.providerId = t.provider;
    scenario.disc.posCode = t.pos;
    scenario.discKeyName = t.key;
    // Three different places but two equal values: CPM 1, CP_SEC 1 and CGMS 2, as read back below.
    scenario.vmgCmi = {1, 1, 2};
    Use(scenario);
    C_VmgInfoMgrTab mat;
    mat.CopyCommon(owner);
    filetest::MessageLog messages;
    // Both arguments may be null when there is neither a menu set nor a record to fill.
    ASSERT_EQ(mat.UploadFromDB(nullptr, nullptr), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mat.GetImage()) + 0x40, 40), t.field);
    EXPECT_EQ(*mat.GetDiscKey(), t.discKey);
    EXPECT_EQ(mat.GetCpm(), 1);
    EXPECT_EQ(mat.GetCpSec(), 1);
    EXPECT_EQ(mat.GetCgms(), 2);
    EXPECT_TRUE(messages.messages.empty());
  }
}

TEST_F(VmgUploadTest, FirstPlayChainOnlyWhenTheScenarioHasOne) {
  for (bool firstPlay : {false, true}) {
    SCOPED_TRACE(firstPlay);
    FakeScenario scenario = ThreeTitleSets();
    scenario.hasFirstPlay = firstPlay;
    Use(scenario);
    C_VmgInfoMgrTab mat;
    mat.CopyCommon(owner);
    ASSERT_EQ(mat.UploadFromDB(nullptr, nullptr), 0);
    EXPECT_EQ(mat.GetFirstPlay() != nullptr, firstPlay);
    // Has to come before the two field checks: it enters the chain's start, 0x400 directly behind
    // the 1024-byte record, and the end address, which grows with the chain.
    ASSERT_EQ(mat.SetFirstPlayAddress(), 0);
    EXPECT_EQ(mat.GetField32(C_VmgInfoMgrTab::kFpPgciSa), firstPlay ? 0x400u : 0u);
    EXPECT_EQ(mat.GetField32(C_VmgInfoMgrTab::kVmgiMatEa), static_cast<uint32_t>(mat.GetSize() - 1));
  }
}

// One title set "A" over a title VOB set, with one title "T" of the
// given chains (each program a list of cell scene names).
struct TitleCase {
  const char* name;
  FakeScenario::TitleAnswers answers;
  std::vector<FakeScenario::Pgc> pgcs;
  // Number of angles by scene name; a name listed here is a cell block, the others are single
  // cells.
  std::map<std::string, int> angles;
  // 0 is NTSC and 1 is PAL; it decides how many frames still count as a short title.
  int standard;
  int status;
  int type;
  // Stays at 1 when the angles are refused, so a failing case does not show the number it tried.
  int angleCount;
  // Stored before the limit is checked, so a refused title still shows its 100 or 1000 parts.
  int ptts;
  std::vector<std::string> errors;
};

TEST_F(VmgUploadTest, TitleSearchPointerOfOneTitle) {
  // Leaves out the jumps and prohibitions, which the two special cases below add themselves.
  const auto answers = [](bool oneSequential, int64_t frames, int ptts = 1) {
    FakeScenario::TitleAnswers a;
    a.oneSequentialPgc = oneSequential;
    a.frames = frames;
    a.ptts = ptts;
    return a;
  };
  FakeScenario::TitleAnswers jumps = answers(false, 300);
  // The two jumps add 0x28 to the 0x41 of a title that is not one sequential PGC, which gives
  // 0x69.
  jumps.jumps[0] = jumps.jumps[2] = true;
  FakeScenario::TitleAnswers prohibited = answers(true, 61);
  // With 61 frames the title is too long for the short-title bit, so both low bits of 0x03 come
  // from these prohibitions.
  prohibited.timePlayProhibited = prohibited.chapterProhibited = true;
  const FakeScenario::Pgc plain{"P", {{"s1"}, {"s2"}}};
  // Two blocks in different programs of one chain, so the comparison of angle counts has to reach
  // across programs.
  const FakeScenario::Pgc blocks{"P", {{"s1", "b1"}, {"b2"}}};
  // A title of one sequential PGC gets bit 0 up to two seconds of play, 60 frames in NTSC or 50 in
  // PAL, and loses it one frame later. Such a title may have 99 parts, any other 999. All angle
  // blocks of a title must agree, so 3 then 4 is refused, and so is a block of 10.
  const std::vector<TitleCase> cases = {
      {"several PGCs with jumps", jumps, {plain, plain}, {}, 0, 0, 0x69, 1, 1, {}},
      {"NTSC, 60 frames", answers(true, 60), {plain}, {}, 0, 0, 0x01, 1, 1, {}},
      {"NTSC, 61 frames", answers(true, 61), {plain}, {}, 0, 0, 0x00, 1, 1, {}},
      {"NTSC, 61 frames, prohibited", prohibited, {plain}, {}, 0, 0, 0x03, 1, 1, {}},
      {"PAL, 50 frames", answers(true, 50), {plain}, {}, 1, 0, 0x01, 1, 1, {}},
      {"PAL, 51 frames", answers(true, 51), {plain}, {}, 1, 0, 0x00, 1, 1, {}},
      {"99 parts", answers(true, 300, 99), {plain}, {}, 0, 0, 0x00, 1, 99, {}},
      {"100 parts of one sequential PGC",
       answers(true, 300, 100),
       {plain},
       {},
       0,
       -1,
       0x00,
       1,
       100,
       {"E:The number of PTTs exceeds <99>"}},
      {"100 parts of another title", answers(false, 300, 100), {plain}, {}, 0, 0, 0x41, 1, 100, {}},
      {"1000 parts",
       answers(false, 300, 1000),
       {plain},
       {},
       0,
       -1,
       0x41,
       1,
       1000,
       {"E:The number of PTTs exceeds <999>"}},
      {"angle blocks of 3 and 3",
       answers(false, 300),
       {blocks},
       {{"b1", 3}, {"b2", 3}},
       0,
       0,
       0x41,
       3,
       1,
       {}},
      {"angle blocks of 3 then 4",
       answers(false, 300),
       {blocks},
       {{"b1", 3}, {"b2", 4}},
       0,
       -1,
       0x41,
       1,
       1,
       {"E:Different number of angle(4:3) in same title"}},
      {"angle blocks in two chains",
       answers(false, 300),
       {blocks, {"Q", {{"b3"}}}},
       {{"b1", 2}, {"b3", 2}},
       0,
       0,
       0x41,
       2,
       1,
       {}},
      {"ten angles",
       answers(false, 300),
       {blocks},
       {{"b1", 10}},
       0,
       -1,
       0x41,
       1,
       1,
       {"E:Incorrect number of angles 10"}},
  };
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScenario scenario;
    scenario.titleSets = {{"A", {{"T", c.pgcs}}}};
    scenario.titleAnswers["T"] = c.answers;
    scenario.cellBlockAngles = c.angles;
    scenario.defaultVideoStandard = c.standard;
    scenario.parentalMasks["A"] = 0x1234;
    Use(scenario);
    C_VobSet titles("vts01_title");
    C_VtsInfo vts("VTS 1");
    // The title set needs a title VOB set, or the upload would add a message about the missing
    // video stream.
    vts.SetTitleVobSet(&titles);
    C_TTSRP entry;
    entry.CopyCommon(owner);
    filetest::MessageLog messages;
    // The title handle is taken from the view that Use has just installed, so it belongs to the
    // scenario of this case.
    EXPECT_EQ(entry.UploadFromDB(&vts, 1, 1, 1, view->GetTitles(view->GetTitleSets()[0])[0]), c.status);
    EXPECT_EQ(entry.GetImage()[0], c.type);
    EXPECT_EQ(entry.GetImage()[1], c.angleCount);
    EXPECT_EQ(ImageBe16(entry, 2), static_cast<unsigned>(c.ptts));
    if (c.status == 0) {
      // The mask has two different bytes, so swapped bytes would be noticed.
      EXPECT_EQ(ImageBe16(entry, 4), 0x1234u);
    }
    EXPECT_EQ(messages.messages, c.errors);
  }
}

TEST_F(VmgUploadTest, TitleSearchPointersNumberTheTitlesOfEveryTitleSet) {
  FakeScenario scenario;
  const FakeScenario::Pgc pgc{"P", {{"s"}}};
  scenario.titleSets = {{"A", {{"a1", {pgc}}, {"a2", {pgc}}}}, {"B", {{"b1", {pgc}}, {"b2", {pgc}}}}};
  scenario.parentalMasks = {{"A", 0x8000}, {"B", 0x0100}};
  Use(scenario);
  C_VobSet titles("vts01_title");
  C_VtsInfo first("VTS 1"), second("VTS 2");
  first.SetTitleVobSet(&titles);
  first.SetNext(&second);  // the second title set has no title VOBs
  C_TTTabInfo table;
  table.CopyCommon(owner);
  filetest::MessageLog messages;
  ASSERT_EQ(table.UploadFromDB(&first), 0);
  // Guards the loop below, which indexes a table of four rows and has no bound of its own.
  ASSERT_EQ(table.GetCount(), 4);
  EXPECT_EQ(ImageBe16(table.GetInfo(), 0), 4u);
  // Title set, title within the set and parental mask. The title number starts again at 1 in set
  // 2, and both titles of a set share the mask of that set.
  const int expected[4][3] = {{1, 1, 0x8000}, {1, 2, 0x8000}, {2, 1, 0x0100}, {2, 2, 0x0100}};
  int i = 0;
  for (C_TTSRP* entry = table.GetFirstEntry(); entry; entry = entry->Next(), ++i) {
    EXPECT_EQ(entry->GetImage()[6], expected[i][0]);
    EXPECT_EQ(entry->GetImage()[7], expected[i][1]);
    EXPECT_EQ(ImageBe16(*entry, 4), static_cast<unsigned>(expected[i][2]));
  }
  const std::string error = "E:Title must have video stream. (Name: B)\n";
  // Reported once for each of the two titles of B. The missing video stream is a message, not a
  // failure, since the upload above returned 0.
  EXPECT_EQ(messages.messages, (std::vector<std::string>{error, error}));

  // A refused title ends the upload.
  FakeScenario refused = scenario;
  // Over the limit of 999 parts, and b1 is the third title in order.
  refused.titleAnswers["b1"].ptts = 1000;
  Use(refused);
  C_TTTabInfo second_table;
  second_table.CopyCommon(owner);
  // Now the second set has title VOBs, so the part count is what remains to refuse b1.
  second.SetTitleVobSet(&titles);
  EXPECT_EQ(second_table.UploadFromDB(&first), -1);
  // The entries of a1 and a2, taken in before the failure, stay in the table; b2 is not reached.
  EXPECT_EQ(second_table.GetCount(), 2);
}

TEST_F(VmgUploadTest, ParentalManagementOfEveryCountry) {
  FakeScenario scenario = ThreeTitleSets();
  // The list behind the code names the title sets the country does not restrict: none for Japan,
  // title set 2 for Germany.
  scenario.countries = {{"Japan", "JP", {}}, {"Germany", "DE", {2}}};
  Use(scenario);
  C_PtlMgrInfoTabInfo table;
  table.CopyCommon(owner);
  ASSERT_EQ(table.UploadFromDB(), 0);
  ASSERT_EQ(table.GetCountryCount(), 2);
  ASSERT_EQ(table.SetAddress(), 0);
  // Each country takes an 8-byte search pointer and 64 bytes of rows: 8 levels with 4 fields of 2
  // bytes, the video manager's field first.
  EXPECT_EQ(table.GetSize(), 8 + 2 * (8 + 64));
  const C_PtlMgrInfo* japan = table.GetFirstCountry();
  EXPECT_EQ(japan->GetSize(), 64);
  EXPECT_EQ(japan->GetRow(1), (std::vector<uint16_t>(4, 0x0100)));
  EXPECT_EQ(japan->GetRow(8), (std::vector<uint16_t>(4, 0x8000)));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(japan->GetSearchPointer()), 2), "JP");
  const C_PtlMgrInfo* germany = japan->Next();
  // Title set 2 is not restricted, so its field is its parental mask, and this scenario sets none
  // for B, which leaves 0. The others have the bit of level 5, 1 << 12.
  EXPECT_EQ(germany->GetRow(5), (std::vector<uint16_t>{0x1000, 0x1000, 0, 0x1000}));
  // The PTL_MAI rows go out from level 8 down.
  gentest::MemoryFile file;
  ASSERT_EQ(table.Write(file), table.GetSize());
  // The rows start behind the header and two search pointers, at 8 + 16 = 24; the row of level 1
  // is the eighth, 7 * 8 = 56 bytes further.
  EXPECT_EQ(gentest::Be16(file.bytes, 8 + 16), 0x8000u);
  EXPECT_EQ(gentest::Be16(file.bytes, 8 + 16 + 56), 0x0100u);
}

// Each country keeps its own levels: a video space given a level in a
// country has its bit in that country's rows from that level up and none
// below; one given no level there has its whole parental mask (the bits
// of every country) at every level, so that no level of that country
// refuses it.
TEST_F(VmgUploadTest, ParentalRowsOfACountryFollowTheLevelItGivesEachSpace) {
  FakeScenario scenario = ThreeTitleSets();
  // The video manager is named by a constant of the fake view, cast here because the list of
  // unrestricted spaces holds int.
  const int vmg = static_cast<int>(FakeScenarioView::kVmg);
  // The first list holds the spaces without a level, the map the level of each other space. The
  // United States leave title set 2 free and give the video manager level 2, set 1 level 6 and set
  // 3 level 3.
  scenario.countries = {{"United States", "US", {2}, {{FakeScenarioView::kVmg, 2}, {1, 6}, {3, 3}}},
                        {"Japan", "JP", {vmg, 3}, {{1, 3}, {2, 5}}}};
  // Each mask has the bits from the lowest level given in either country up to level 8. Title set
  // 1 has 6 and 3, so it starts at level 3, bit 10: 0xFC00. Title set 2 has just Japan's 5, so it
  // starts at bit 12: 0xF000.
  scenario.parentalMasks = {{"VMG", 0xFE00}, {"A", 0xFC00}, {"B", 0xF000}, {"C", 0xFC00}};
  Use(scenario);
  C_PtlMgrInfoTabInfo table;
  table.CopyCommon(owner);
  ASSERT_EQ(table.UploadFromDB(), 0);
  const C_PtlMgrInfo* states = table.GetFirstCountry();
  const C_PtlMgrInfo* japan = states->Next();
  const struct {
    int level;
    // At level 3 the United States show 0x0400 for set 3, which has just reached its level, and 0
    // for set 1, which waits for level 6. Set 2 shows its mask 0xF000 in every row.
    std::vector<uint16_t> states, japan;  // the video manager, then title sets 1 to 3
  } rows[] = {{1, {0, 0, 0xF000, 0}, {0xFE00, 0, 0, 0xFC00}},
              {2, {0x0200, 0, 0xF000, 0}, {0xFE00, 0, 0, 0xFC00}},
              {3, {0x0400, 0, 0xF000, 0x0400}, {0xFE00, 0x0400, 0, 0xFC00}},
              {5, {0x1000, 0, 0xF000, 0x1000}, {0xFE00, 0x1000, 0x1000, 0xFC00}},
              {6, {0x2000, 0x2000, 0xF000, 0x2000}, {0xFE00, 0x2000, 0x2000, 0xFC00}},
              {8, {0x8000, 0x8000, 0xF000, 0x8000}, {0xFE00, 0x8000, 0x8000, 0xFC00}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.level);
    EXPECT_EQ(states->GetRow(row.level), row.states);
    EXPECT_EQ(japan->GetRow(row.level), row.japan);
  }
}

TEST_F(VmgUploadTest, TitleSetAttributesFollowTheTitleSetList) {
  FakeScenario scenario = ThreeTitleSets();
  Use(scenario);
  C_VtsInfo first("VTS 1"), second("VTS 2");
  first.SetNext(&second);  // the third title set is missing
  C_VTSAtrTab table;
  table.CopyCommon(owner);
  ASSERT_EQ(table.UploadFromDB(&first), 0);
  // The scenario has three title sets and the list two, and the count follows the scenario.
  ASSERT_EQ(table.GetCount(), 3);
  const C_VTSAtr* record = table.GetFirstRecord();
  // The record points to the title set's own table and does not copy it, so the title sets must
  // still exist when the table is written.
  EXPECT_EQ(record->GetVtsiMat(), &first.GetMgrTab());
  EXPECT_EQ(record->Next()->GetVtsiMat(), &second.GetMgrTab());
  EXPECT_EQ(record->Next()->Next()->GetVtsiMat(), nullptr);
  gentest::MemoryFile file;
  filetest::MessageLog messages;
  // The upload accepts the missing title set; the error appears when its record has no table to
  // copy from.
  EXPECT_LT(table.Write(file), 0);
  EXPECT_EQ(messages.messages.front(), "E:VTS_ATR: VTSI_MAT is NULL???");
}

// Adds a title set with title VOBs and a video manager to the fixture, so a test can upload all
// tables together and ask which of them exist.
struct VmgInfoUpload : VmgUploadTest {
  C_VobSet titles{"vts01_title"};
  C_VtsInfo vts{"VTS 1"};
  // Declared last and therefore destroyed first, while the title set its attribute records point
  // to still exists.
  std::unique_ptr<C_VmgInfo> vmg = std::make_unique<C_VmgInfo>();

  FakeScenario Scenario() {
    FakeScenario scenario;
    const FakeScenario::Pgc pgc{"P", {{"s"}}};
    scenario.titleSets = {{"A", {{"a1", {pgc}}}}};
    scenario.vmgCmi = {1, 1, 3};
    return scenario;
  }
  // Takes a new C_VmgInfo each time, so no table of an earlier case can pass for one of this
  // upload.
  int Upload(const FakeScenario& scenario) {
    Use(scenario);
    vts.SetTitleVobSet(&titles);
    vmg = std::make_unique<C_VmgInfo>();
    vmg->CopyCommon(owner);
    return vmg->UploadFromDB(&vts);
  }
  // Covers the six tables the video manager hands out; one survivor is enough to make it false.
  bool NoTables() const {
    return !vmg->GetVmgiMat() && !vmg->GetTitleSearchPointers() && !vmg->GetMenuPgciUnits() &&
           !vmg->GetParentalManagement() && !vmg->GetVtsAttributes() && !vmg->GetTextData();
  }
};

// Three tables exist in each case: VMGI_MAT, the title search pointers and the title set
// attributes. Menus, parental management and text data appear just when the scenario has something
// for them, and are null otherwise.
TEST_F(VmgInfoUpload, TablesOfTheScenario) {
  struct Case {
    const char* name;
    std::function<void(FakeScenario&)> setup;
    bool menus, parental, text;
  };
  const std::string textFile = folder.File("text.txt");
  filetest::WriteAll(textFile, "#DVD_TEXT_INFO 1.0\nTextID = DISC\nLang = English\n");
  const Case cases[] = {
      {"plain", [](FakeScenario&) {}, false, false, false},
      {"menus",
       [](FakeScenario& s) {
         // Menu languages alone bring the menu units into being; no menu VOB set is given.
         s.languages = {{{"English", "en_menu", "en"}, 0, {}, {}}, {{"French", "fr_menu", "fr"}, 0, {}, {}}};
       },
       true, false, false},
      {"parental",
       [](FakeScenario& s) {
         s.countries = {{"Japan", "JP", {}}};
       },
       false, true, false},
      {"text data",
       [&](FakeScenario& s) {
         // Both the mode and the path are needed: the last case sets the path to the same good
         // file but not the mode, and gets no text data.
         s.textDataMode = 1;
         s.textDataPath = textFile;
       },
       false, false, true},
      {"text data off", [&](FakeScenario& s) { s.textDataPath = textFile; }, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScenario scenario = Scenario();
    c.setup(scenario);
    ASSERT_EQ(Upload(scenario), 0);
    ASSERT_NE(vmg->GetVmgiMat(), nullptr);
    ASSERT_NE(vmg->GetTitleSearchPointers(), nullptr);
    EXPECT_EQ(vmg->GetTitleSearchPointers()->GetCount(), 1);
    ASSERT_NE(vmg->GetVtsAttributes(), nullptr);
    EXPECT_EQ(vmg->GetVtsAttributes()->GetCount(), 1);
    EXPECT_EQ(vmg->GetMenuPgciUnits() != nullptr, c.menus);
    EXPECT_EQ(vmg->GetParentalManagement() != nullptr, c.parental);
    EXPECT_EQ(vmg->GetTextData() != nullptr, c.text);
    // The copy management of the video manager's files.
    EXPECT_EQ(vmg->GetCopyField(), "0100030000000000");
    EXPECT_EQ(vmg->GetCpSec(), 1);
  }
}

// A failure at the start, in the middle or in the text data must give the same result: a negative
// status and a video manager without tables, so callers do not meet a half-filled one.
TEST_F(VmgInfoUpload, FailingStepDeletesEveryTable) {
  struct Case {
    const char* name;
    std::function<void(FakeScenario&)> setup;
    int status;
  };
  const Case cases[] = {
      {"no video manager", [](FakeScenario& s) { s.hasVideoManager = false; }, -1},
      {"title refused", [](FakeScenario& s) { s.titleAnswers["a1"].ptts = 1000; }, -1},
      {"text data file missing",
       [&](FakeScenario& s) {
         s.textDataMode = 1;
         s.textDataPath = folder.File("missing.txt");
       },
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScenario scenario = Scenario();
    // Gives the upload a parental table to build as well, so there is one more table that has to
    // be gone after a failure.
    scenario.countries = {{"Japan", "JP", {}}};
    c.setup(scenario);
    filetest::MessageLog messages;
    EXPECT_LT(Upload(scenario), 0);
    EXPECT_TRUE(NoTables());
  }
}

TEST_F(VmgInfoUpload, Operations) {
  FakeScenario scenario = Scenario();
  scenario.textDataMode = 1;
  scenario.textDataPath = "/texts/disc.txt";
  scenario.encryptedDiscKeyPath = "/keys/SMA3_ED.BIN";
  Use(scenario);
  // No upload is made here. The operations read the scenario through the run, so they work before
  // any table exists.
  vmg->CopyCommon(owner);
  EXPECT_TRUE(vmg->IsTextDataOn());
  // Starts with other text to show that the call replaces the string and does not append to it.
  std::string path = "old";
  EXPECT_EQ(vmg->GetTextDataPath(path), 0);
  EXPECT_EQ(path, "/texts/disc.txt");
  // Returns the caller's own string, so the result can be used directly in an expression.
  EXPECT_EQ(&vmg->GetDiscKeyFilePath(path), &path);
  EXPECT_EQ(path, "/keys/SMA3_ED.BIN");
  // Without VMGI_MAT the write step's values are 0.
  EXPECT_EQ(vmg->GetRegionMask(), 0);
  EXPECT_EQ(vmg->GetDiscKey(), nullptr);
  EXPECT_EQ(vmg->UploadCopyManagement(), 0);
  // The third value of the scenario's copy management, {1, 1, 3}.
  EXPECT_EQ(vmg->GetCopyManagement().GetCgms(), 3);

  // The key-file byte.
  struct Case {
    const char* name;
    // Just the first byte counts, and it is taken as signed: 0xF0 is 240 - 256 = -16.
    std::string content;  // "" no file
    bool path;
    int byte;
  };
  const Case cases[] = {
      {"no path", "x", false, 0},
      {"no file", "", true, 0},
      {"negative", "\xF0\x01", true, -16},
      {"positive", "\x05", true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScenario keys = Scenario();
    const std::string file = folder.File(std::string("ac_") + c.name);
    // In the "no file" case nothing is written but the path is still set, so it leads to a missing
    // file; the result is 0, as without a path.
    if (!c.content.empty()) filetest::WriteAll(file, c.content);
    if (c.path) keys.authenticationKeyPath = file;
    // The video manager holds the same run, so installing a new view is enough to change what it
    // reads.
    Use(keys);
    EXPECT_EQ(vmg->GetKeyFileByte(), c.byte);
  }
}

TEST_F(VmgUploadTest, DriverUploadsTheVideoManager) {
  FakeScenario scenario = ThreeTitleSets();
  Use(scenario);
  CDvdGenFiles gen;
  gen.SetRun(&run);
  gen.adaptation = 1;
  // Another menu set stands in front, so the driver has to find the video manager's set by what it
  // is and cannot take the first.
  gen.vobSets.push_back(std::make_unique<C_VobSet>("vts01_menu"));
  gen.vobSets.push_back(std::make_unique<C_VobSet>("volMgr_menu"));
  // The test does not chain the two title sets with SetNext, as the tests above do.
  gen.vtsList.push_back(std::make_unique<C_VtsInfo>("VTS 1"));
  gen.vtsList.push_back(std::make_unique<C_VtsInfo>("VTS 2"));
  ASSERT_EQ(gen.UploadVmgFromDB(), 0);
  ASSERT_NE(gen.m_pVmg, nullptr);
  EXPECT_EQ(gen.m_pVmg->GetMenuVobSet(), gen.vobSets[1].get());
  // The driver's adaptation value has been passed on and applied to the record.
  EXPECT_EQ(gen.m_pVmg->GetVmgiMat()->GetImage()[C_VmgInfoMgrTab::kAdpId + 1], 0x01);
  // The attribute records follow the title set list.
  const C_VTSAtr* record = gen.m_pVmg->GetVtsAttributes()->GetFirstRecord();
  // Reaching the second title set's table shows that the driver has linked the list before the
  // upload.
  EXPECT_EQ(record->Next()->GetVtsiMat(), &gen.vtsList[1]->GetMgrTab());

  // A failing table fails the step and leaves no table behind.
  FakeScenario failing = ThreeTitleSets();
  failing.textDataMode = 1;
  failing.textDataPath = folder.File("missing.txt");
  Use(failing);
  // Uses the same driver again, so the tables of the successful upload must not remain either.
  EXPECT_LT(gen.UploadVmgFromDB(), 0);
  // The video manager object itself stays after a failure, so a caller has to look at the status
  // or the tables, not at this pointer.
  ASSERT_NE(gen.m_pVmg, nullptr);
  EXPECT_EQ(gen.m_pVmg->GetVmgiMat(), nullptr);
  EXPECT_EQ(gen.m_pVmg->GetVtsAttributes(), nullptr);
}

}  // namespace
