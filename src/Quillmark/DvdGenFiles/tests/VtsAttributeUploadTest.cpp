// The title set's attribute upload over a scripted scenario and media made
// by ffmpeg: the application type, the video attributes of the first menu
// and title tracks' MPEG files, the audio attributes by type with the
// karaoke checks of the AC-3 file, the sub-picture attributes, and the
// messages of refused combinations with where they go. Also the title key
// file's reader.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "FileTestSupport.h"
#include "MuxTestSupport.h"
#include "GenFilesRun.h"
#include "LayoutLog.h"
#include "LayoutVideoAttr.h"
#include "OutsideJudge.h"
#include "TitleKeyFile.h"
#include "VobSet.h"
#include "VtsInfoMgrTab.h"
#include "support/AttributeMedia.h"
#include "support/FakeScenarioView.h"

namespace {

using gentest::FakeScenario;
using Mat = C_VtsInfoMgrTab;

// The media of the cases, made once per test.
struct Media {
  // The paths are empty until Make has run. The clip in odd is 640x480, a size the upload refuses.
  // The files ac3Main and ac3Karaoke are the same 3.0 tone and differ in the bsmod that Make
  // patches into the second.
  std::string ntscWide, palSmall, odd, mpegAudio, ac3Main, ac3Karaoke, dts, pcm;

  // The steps are chained with &&, so the first one that fails ends the work and gives false. The
  // bsmod patch has to follow the tone it edits.
  bool Make(filetest::TempFolder& folder) {
    ntscWide = folder.File("ntsc_wide.m2v");
    palSmall = folder.File("pal_small.m2v");
    odd = folder.File("odd.m2v");
    ac3Main = folder.File("main.ac3");
    ac3Karaoke = folder.File("karaoke.ac3");
    dts = folder.File("surround.dts");
    pcm = folder.File("hires.wav");
    mpegAudio = folder.File("tone.mp2");
    return gentest::MakeAspectVideo(ntscWide, "720x480", "30000/1001", "16:9") &&
           gentest::MakeAspectVideo(palSmall, "352x288", "25", "4:3") &&
           gentest::MakeAspectVideo(odd, "640x480", "30000/1001", "4:3") &&
           gentest::MakeTone(ac3Main, "ac3", "3.0", 48000, "ac3") &&
           gentest::MakeTone(ac3Karaoke, "ac3", "3.0", 48000, "ac3") && gentest::SetAc3Bsmod(ac3Karaoke, 7) &&
           gentest::MakeTone(dts, "dca", "5.1", 48000, "dts") &&
           gentest::MakeTone(pcm, "pcm_s24le", "stereo", 96000, "wav") &&
           gentest::MakeTone(mpegAudio, "mp2", "stereo", 48000, "mp2");
  }

  // The audio data of a file as its type, probed once.
  ScenarioView::SAudioData Audio(const std::string& path, int type) const {
    // The type is part of the key because one file is probed under several types: ac3Main is read
    // as type 0 and, for the unknown-type case, as type 5.
    const std::string key = path + "#" + std::to_string(type);
    auto found = probed.find(key);
    if (found == probed.end()) found = probed.emplace(key, gentest::ProbeAudio(path, type)).first;
    // The caller gets a copy, so a case can change a value, such as the sampling rate of the menu
    // audio, without altering what later cases read.
    return found->second;
  }
  // The cache is mutable because the scripts receive the media as const and still fill it through
  // Audio.
  mutable std::map<std::string, ScenarioView::SAudioData> probed;
};

// One title set "VTS A" of one title over the title track "title" and,
// with menus, the menu track "menu".
FakeScenario OneSet(const Media& media, bool menus) {
  FakeScenario s;
  s.titleSets = {{"VTS A", {{"Main", {}}}}};
  FakeScenario::Track title;
  title.name = "title";
  title.scenes = {"t_1"};
  s.tracks.push_back(title);
  s.trackVideo["title"] = {media.ntscWide, 0, false, 0};
  if (menus) {
    // The menu track starts as a copy of the title track, so the name, scenes and domain must all
    // be replaced before it is added.
    FakeScenario::Track menu = title;
    menu.name = "menu";
    menu.scenes = {"m_1"};
    menu.domain = kDomainVtsMenu;
    s.tracks.push_back(menu);
    s.trackVideo["menu"] = {media.ntscWide, 0, false, 0};
  }
  return s;
}

// A title audio stream of the data.
FakeScenario::AudioStream Stream(const ScenarioView::SAudioData& data) {
  FakeScenario::AudioStream a;
  a.data = data;
  return a;
}

// One row of the table test. The script alters the scenario from OneSet before the upload, and
// status is the exact return value expected. The bytes are compared for refused uploads as well,
// and an empty message list means that nothing may be reported.
struct AttributeCase {
  const char* name;
  bool menus;
  // This goes into the menu VOB set's audioStreams, not into the scenario; the scenario's own menu
  // audio is set by the script.
  int menuAudioStreams;
  std::function<void(FakeScenario&, const Media&)> script;
  int status;
  // Expected bytes of the table at offsets.
  std::vector<std::pair<int, std::vector<int>>> bytes;
  // The messages, the file's path written as <f>.
  std::vector<std::string> messages;
  std::string logLine;  // in the layout log, <f> the path
  // Compared when the expected status is 0; rows that fail leave it unchecked.
  int titleTvSystem = 0;
};

// Replaces each <f> in turn and keeps the brackets around it, so "Audio<<f>>" becomes "Audio<" +
// path + ">". The search starts from the front each time, so the path itself must not contain <f>,
// or the loop would not end.
std::string WithPath(std::string text, const std::string& path) {
  for (size_t at; (at = text.find("<f>")) != std::string::npos;) text.replace(at, 3, path);
  return text;
}

TEST(VtsAttributeUpload, CasesOverFfmpegMedia) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  filetest::TempFolder folder;
  Media media;
  ASSERT_TRUE(media.Make(folder));
  // A DTS data file has its five main channels and LFE; 96 kHz PCM 24 bits.
  ASSERT_EQ(media.Audio(media.dts, 4).channels, 5);
  // The LFE is counted apart from the five main channels. The Dts51 row relies on both: 5 + 1
  // channels are stored as 5, the low bits of 0xC5.
  ASSERT_TRUE(media.Audio(media.dts, 4).lowFrequency);

  const AttributeCase cases[] = {
      {"NoMenus",
       false,
       0,
       [](FakeScenario&, const Media&) {},
       0,
       {{Mat::kVtsmVAtr, {0, 0}},
        {Mat::kVtsmAstNs, {0, 0}},
        {Mat::kVtsmAstAtr, {0, 0}},
        {Mat::kVtsmSpstNs, {0, 0}}},
       {},
       "",
       0},
      {"MenusWithoutAudio",
       true,
       0,
       [](FakeScenario&, const Media&) {},
       0,
       {{Mat::kVtsmVAtr, {0x4C, 0x00}}, {Mat::kVtsmAstNs, {0, 0}}, {Mat::kVtsmSpstNs, {0, 1}}},
       {},
       "",
       0},
      {"MenuAudioOfTheFirstMenuTrack",
       true,
       1,
       [](FakeScenario& s, const Media& m) {
         s.setAttributes[1].hasMenuAudio = true;
         s.setAttributes[1].menuAudio = m.Audio(m.pcm, 3);
         // At 48 kHz the second attribute byte is 0x81: 24 bits (2 in the top two bits), rate 0,
         // and two channels stored as 1. The same file left at 96 kHz gives 0x91 in the
         // Pcm96k24BitStereo row.
         s.setAttributes[1].menuAudio.samplingRate = 48000;
       },
       0,
       {{Mat::kVtsmAstNs, {0, 1}}, {Mat::kVtsmAstAtr, {0x80, 0x81}}, {Mat::kVtsmSpstNs, {0, 1}}},
       {},
       "",
       0},
      {"WideNtscLetterboxOnly",
       false,
       0,
       [](FakeScenario& s, const Media&) { s.trackVideo["title"].displayMode = 2; },
       0,
       {{Mat::kVtsVAtr, {0x4E, 0x00}}},
       {},
       "",
       0},
      {"PalFilmQuarterWithCaptions",
       false,
       0,
       [](FakeScenario& s, const Media& m) {
         // The small PAL clip gives 0x53: MPEG-2 (0x40), PAL (0x10), 4:3 (0) and 3 in the lowest
         // two bits. The second byte, 0x9D, is the sum of captions in field 1 (0x80), picture size
         // 3 shifted by three (0x18), letterbox (0x04) and film (0x01).
         s.trackVideo["title"].path = m.palSmall;
         s.defaultResolution = 1;
         s.setAttributes[1].letterbox = 1;
         s.setAttributes[1].filmMode = 1;
         s.spaceLine21Field1 = true;
       },
       0,
       {{Mat::kVtsVAtr, {0x53, 0x9D}}},
       {},
       "",
       1},
      {"Pcm96k24BitStereo",
       false,
       0,
       [](FakeScenario& s, const Media& m) { s.setAttributes[1].audio = {Stream(m.Audio(m.pcm, 3))}; },
       0,
       {{Mat::kVtsAstNs, {0, 1}}, {Mat::kVtsAstAtr, {0x80, 0x91, 0, 0, 0, 0, 0, 0}}},
       {},
       "",
       0},
      {"Dts51",
       false,
       0,
       [](FakeScenario& s, const Media& m) { s.setAttributes[1].audio = {Stream(m.Audio(m.dts, 4))}; },
       0,
       {{Mat::kVtsAstNs, {0, 1}}, {Mat::kVtsAstAtr, {0xC0, 0xC5}}},
       {},
       "",
       0},
      {"KaraokeOnMpegAudio",
       false,
       0,
       [](FakeScenario& s, const Media& m) {
         // The stream is valid MPEG audio; it is the karaoke mode set below that makes the upload
         // refuse it.
         s.setAttributes[1].audio = {Stream(m.Audio(m.mpegAudio, 1))};
         s.setAttributes[1].audio[0].applicationMode = 1;
       },
       -1,
       {},
       {"E:Quillmark currently only supports AC-3 for Karaoke Mode"},
       "",
       0},
      {"KaraokeFileInMainMode",
       false,
       0,
       [](FakeScenario& s, const Media& m) {
         // This file has the three channels of the karaoke tone but bsmod 0, so the refusal comes
         // from the check of the file's own header. Two messages are expected, the detailed one
         // first.
         s.setAttributes[1].audio = {Stream(m.Audio(m.ac3Main, 0))};
         s.setAttributes[1].audio[0].applicationMode = 1;
       },
       -1,
       {},
       {"E:AC-3 Audio<<f>> 's bsmod<0> is not 0x7(C_VtsInfoMgrTab::SetAppInfoForKaraoke)",
        "E:SetAppInfoForKaraoke failed"},
       "",
       0},
      {"KaraokeThreeChannels",
       false,
       0,
       [](FakeScenario& s, const Media& m) {
         // The application type ends up in the last byte of the four-byte category field.
         s.setAttributes[1].applicationType = 1;
         FakeScenario::AudioStream a = Stream(m.Audio(m.ac3Karaoke, 0));
         a.applicationMode = 1;
         // The upload fills bits 6 to 4 with the channel assignment, 3 for this 3.0 file, and
         // keeps the other bits: 0x8D | 0x30 = 0xBD.
         a.applicationInfo = 0x8D;
         a.languageType = 1;
         a.languageCode = "en";
         a.codeExtension = 2;
         // Rising values from 1 to 24 show that each extension byte lands in its own place; equal
         // values would hide a swap.
         for (size_t i = 0; i < a.multiChannelExtension.size(); ++i)
           a.multiChannelExtension[i] = static_cast<uint8_t>(i + 1);
         s.setAttributes[1].audio = {a};
       },
       0,
       {{Mat::kVtsCat, {0, 0, 0, 1}},
        {Mat::kVtsAstAtr, {0x15, 0xC2, 'e', 'n', 0, 2, 0, 0xBD}},
        {Mat::kVtsMuAstAtr,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}}},
       {},
       "",
       0},
      {"SurroundInformation",
       false,
       0,
       [](FakeScenario& s, const Media& m) {
         FakeScenario::AudioStream a = Stream(m.Audio(m.ac3Main, 0));
         // Mode 2 goes into the low bits of the first byte, and the information byte 0x08 is
         // written unchanged, unlike in karaoke mode.
         a.applicationMode = 2;
         a.applicationInfo = 0x08;
         s.setAttributes[1].audio = {a};
       },
       0,
       {{Mat::kVtsAstAtr, {0x02, 0xC2, 0, 0, 0, 0, 0, 0x08}}},
       {},
       "",
       0},
      {"SubpictureCodeExtension",
       false,
       0,
       [](FakeScenario& s, const Media&) {
         // The first value, 2 or 1, is written as 1 or 0. With 1 the entry stays all zero, so "fr"
         // and its extension 3 are dropped. Extension 14 is written as 13, while 4 comes out as 0.
         s.setAttributes[1].subpictures = {{2, "de", 14}, {1, "fr", 3}, {2, "ja", 4}};
       },
       0,
       {{Mat::kVtsSpstNs, {0, 3}},
        {Mat::kVtsSpstAtr, {0x01, 0, 'd', 'e', 0, 13, 0x00, 0, 0, 0, 0, 0, 0x01, 0, 'j', 'a', 0, 0}}},
       {},
       "",
       0},
      {"MissingAudioData",
       false,
       0,
       [](FakeScenario& s, const Media& m) {
         // The message counts streams from 1, so the second entry, at index 1, is reported as
         // no<2>.
         s.setAttributes[1].audio = {Stream(m.Audio(m.ac3Main, 0)), {}};
         s.setAttributes[1].audio[1].hasData = false;
       },
       -1,
       {},
       {"E:There is no audio data in stream no<2> in Title<Main> \n"},
       "",
       0},
      {"MenuDtsRefused",
       true,
       1,
       [](FakeScenario& s, const Media& m) {
         // The same DTS data is accepted for a title in the Dts51 row; as menu audio it is
         // refused.
         s.setAttributes[1].hasMenuAudio = true;
         s.setAttributes[1].menuAudio = m.Audio(m.dts, 4);
       },
       -1,
       {},
       {"E:Unsupported audioType: <4>"},
       "",
       0},
      {"UnknownTitleAudioType",
       false,
       0,
       [](FakeScenario& s, const Media& m) { s.setAttributes[1].audio = {Stream(m.Audio(m.ac3Main, 5))}; },
       -1,
       {},
       {"W:Unsupported audioType: <5>"},
       "",
       0},
      {"NineAudioStreamsRefused",
       false,
       0,
       [](FakeScenario& s, const Media& m) {
         // Nine copies are one more than the eight a title set holds.
         s.setAttributes[1].audio.assign(9, Stream(m.Audio(m.ac3Main, 0)));
       },
       -1,
       {{Mat::kVtsSpstNs, {0, 0}}},
       {"E:Title<Main> has 9 audio streams; a title set holds at most 8"},
       "",
       0},
      {"ThirtyThreeSubpicturesRefused",
       false,
       0,
       [](FakeScenario& s, const Media&) {
         // One entry above the limit of 32. The row also reads the multichannel extension field,
         // which must stay zero, so nothing of a 33rd entry may reach it.
         s.setAttributes[1].subpictures.assign(33, {2, "de", 0});
       },
       -1,
       {{Mat::kVtsMuAstAtr, {0, 0}}},
       {"E:Title<Main> has 33 sub-picture streams; a title set holds at most 32"},
       "",
       0},
      {"IllegalSourceResolutionOnlyInTheLog",
       false,
       0,
       [](FakeScenario& s, const Media& m) { s.trackVideo["title"].path = m.odd; },
       -1,
       {},
       {},
       "Error: Illegal Source Resolution(640, 480), File<<f>> \n",
       0},
  };
  for (const AttributeCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScenario scenario = OneSet(media, c.menus);
    // The script has to run before the view is built over the scenario.
    c.script(scenario, media);
    auto view = std::make_shared<gentest::FakeScenarioView>(scenario);
    CGenFilesRun run;
    // The run holds a plain pointer, so the view must stay alive until the upload is done.
    run.view = view.get();
    const std::string logPath = folder.File(std::string(c.name) + ".log");
    ASSERT_EQ(OpenLayoutLog(run.layoutLog, logPath, CLayoutLog::kModeFile), 0);
    C_VobSet menus("vts01_menu"), titles("vts01_title");
    // Set for rows without menus too, where it has no effect because the upload then gets a null
    // menu set.
    menus.audioStreams = c.menuAudioStreams;
    Mat table;
    table.SetRun(&run);
    if (!c.menus) {
      // Without menus the menu fields are cleared whatever they held.
      for (int offset : {Mat::kVtsmVAtr, Mat::kVtsmAstNs, Mat::kVtsmAstAtr, Mat::kVtsmSpstNs})
        table.SetField32(offset, 0xFFFFFFFF);
    }
    CLayoutVideoAttr menuTv, titleTv;
    filetest::MessageLog messages;
    EXPECT_EQ(table.UploadFromDB(c.menus ? &menus : nullptr, &titles, VideoSpaceHandle{1}, &menuTv, &titleTv),
              c.status);
    // The log is closed before its text is read back further down.
    CloseLayoutLog(run.layoutLog);
    std::vector<std::string> expected;
    // The rows whose messages contain <f> are about ac3Main; the layout-log line below is filled
    // with the path of odd instead.
    std::string path = media.ac3Main;
    for (const std::string& m : c.messages) expected.push_back(WithPath(m, path));
    // The whole list is compared, so an extra message fails the row. The 640x480 row relies on
    // this: it expects -1 with no message, its text going to the layout log alone.
    EXPECT_EQ(messages.messages, expected);
    for (const auto& [offset, bytes] : c.bytes) {
      std::vector<int> read;
      for (size_t i = 0; i < bytes.size(); ++i)
        read.push_back(table.GetImage()[offset + static_cast<int>(i)]);
      EXPECT_EQ(read, bytes) << std::hex << offset;
    }
    // A refused upload may stop before the title's TV system is known.
    if (c.status == 0) {
      EXPECT_EQ(titleTv.tvSystem, c.titleTvSystem);
    }
    if (!c.logLine.empty()) {
      EXPECT_NE(filetest::ReadAll(logPath).find(WithPath(c.logLine, media.odd)), std::string::npos)
          << filetest::ReadAll(logPath);
    }
  }
}

TEST(VtsAttributeUpload, WithoutTitleVobSetTheTitleCountsAreCleared) {
  FakeScenario scenario;
  scenario.titleSets = {{"VTS A", {}}};
  auto view = std::make_shared<gentest::FakeScenarioView>(scenario);
  CGenFilesRun run;
  run.view = view.get();
  Mat table;
  table.SetRun(&run);
  // Presetting all bits proves that the upload writes the zeros itself.
  for (int offset : {Mat::kVtsAstNs, Mat::kVtsAstAtr, Mat::kVtsSpstNs}) table.SetField32(offset, 0xFFFFFFFF);
  CLayoutVideoAttr menuTv, titleTv;
  EXPECT_EQ(table.UploadFromDB(nullptr, nullptr, VideoSpaceHandle{1}, &menuTv, &titleTv), 0);
  EXPECT_EQ(table.GetField32(Mat::kVtsAstNs), 0u);
  // The preset covers four bytes, but the check takes just the first two of the field, which the
  // shift leaves; the audio count above is compared over all four.
  EXPECT_EQ(table.GetField32(Mat::kVtsAstAtr) >> 16, 0u);
  EXPECT_EQ(table.GetField32(Mat::kVtsSpstNs) >> 16, 0u);
}

TEST(TitleKeyFile, KeysAsText) {
  filetest::TempFolder folder;
  // 490 bytes are 98 keys of 5 bytes, so key 97 starts at 485 and key 98 lies past the end.
  std::string keys(490, '\0');
  keys.replace(0, 5, "\x01\x23\x45\x67\x89");
  // The length is given because the key contains a zero byte, at which a plain C string would end.
  keys.replace(485, 5, "\xAB\xCD\xEF\x00\xFF", 5);
  const std::string shortFile = folder.File("short.bin");
  filetest::WriteAll(shortFile, keys);  // the 99th key is missing: zeros
  CTitleKeyFile file;
  // Ten hex digits for five bytes, plus the terminating zero.
  char text[11];
  file.GetKeyText(0, text);
  EXPECT_STREQ(text, "0000000000");  // before a read
  ASSERT_EQ(file.Read(shortFile), 0);
  struct Case {
    int index;
    const char* text;
  };
  // Index 1 is a zero key within the file, 98 lies behind its end, and 99 and -1 are outside the
  // table; all of them must read as zeros without an error.
  for (const Case& c : {Case{0, "0123456789"}, Case{97, "ABCDEF00FF"}, Case{98, "0000000000"},
                        Case{99, "0000000000"}, Case{-1, "0000000000"}, Case{1, "0000000000"}}) {
    file.GetKeyText(c.index, text);
    EXPECT_STREQ(text, c.text) << c.index;
  }
  // A file that does not open names its path only.
  filetest::MessageLog messages;
  EXPECT_EQ(file.Read(folder.File("missing.bin")), -1);
  EXPECT_EQ(messages.messages,
            std::vector<std::string>{"E:Open failed. (File: " + folder.File("missing.bin") + ")"});
  // The failed read has also dropped the keys of the earlier one: index 0 gave 0123456789 before
  // and gives zeros now.
  file.GetKeyText(0, text);
  EXPECT_STREQ(text, "0000000000");
}

}  // namespace
