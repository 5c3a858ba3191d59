// Title sets whose management table takes its attributes from a scripted
// scenario over media made by ffmpeg (MPEG-2 video, AC-3 with a karaoke
// copy, DTS, PCM and MPEG audio), written with a video manager by the
// generator and judged by libdvdread (no failed check; the video, audio
// and sub-picture attributes of vtsi_mat as the upload meant them) and by
// lsdvd (the formats, languages and channels it lists).
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(VtsAttributeInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include "MuxProfileGuard.h"
#include "MuxTestSupport.h"
#include "DvdGenFiles.h"
#include "LayoutVideoAttr.h"
#include "TTTabInfo.h"
#include "VmgInfo.h"
#include "VmgInfoMgrTab.h"
#include "support/AttributeMedia.h"
#include "support/FakeScenarioView.h"
#include "support/MuxedVobSets.h"
#include "support/ReaderLog.h"
#include "support/VmgFixture.h"

namespace {

constexpr char kAttributeLsdvd[] = "/usr/bin/lsdvd";

using gentest::FakeScenario;

struct AudioExpect {
  int format;  // libdvdread's audio_format
  int languageType;
  const char* language;
  int quantization, frequency, channels, applicationMode;
  const char* lsdvdFormat;
};

struct SubpictureExpect {
  int type;
  const char* language;
  int codeExtension;
};

struct AttributeDisc {
  const char* name;
  bool pal;
  // The two bytes of the title video attribute.
  unsigned char video[2];
  std::vector<AudioExpect> audio;
  std::vector<SubpictureExpect> subpictures;
};

std::string AttributeDiscName(const ::testing::TestParamInfo<AttributeDisc>& info) { return info.param.name; }

class VtsAttributeInterop : public gentest::VmgFixture, public ::testing::WithParamInterface<AttributeDisc> {
 protected:
  // The scenario of the disc: one title set over the title track t.
  FakeScenario Scenario(const std::string& video, bool pal) {
    FakeScenario s;
    s.titleSets = {{"VTS A", {{"movie", {}}}}};
    FakeScenario::Track t;
    t.name = "t";
    t.scenes = {"t_1"};
    s.tracks = {t};
    s.trackVideo["t"] = {video, 0, false, pal ? 0 : 2};
    s.defaultResolution = pal ? 1 : 0;
    return s;
  }
};

TEST_P(VtsAttributeInterop, AttributesAsTheReadersSeeThem) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kAttributeLsdvd), "lsdvd");
  const AttributeDisc& disc = GetParam();
  ProfileGuard profile;
  gentest::MuxedTracks tracks{folder};

  // The media.
  const std::string video = folder.File("video.m2v");
  ASSERT_TRUE(disc.pal ? gentest::MakeAspectVideo(video, "352x288", "25", "4:3")
                       : gentest::MakeAspectVideo(video, "720x480", "30000/1001", "16:9"));
  FakeScenario scenario = Scenario(video, disc.pal);
  FakeScenario::SetAttributes& set = scenario.setAttributes[1];
  if (disc.pal) {
    const std::string karaoke = folder.File("karaoke.ac3"), mpeg = folder.File("tone.mp2");
    ASSERT_TRUE(gentest::MakeTone(karaoke, "ac3", "3.0", 48000, "ac3") && gentest::SetAc3Bsmod(karaoke, 7));
    ASSERT_TRUE(gentest::MakeTone(mpeg, "mp2", "stereo", 48000, "mp2"));
    set.letterbox = 1;
    set.filmMode = 1;
    set.applicationType = 1;
    scenario.spaceLine21Field1 = true;
    FakeScenario::AudioStream a;
    a.data = gentest::ProbeAudio(karaoke, 0);
    a.languageType = 1;
    a.languageCode = "ja";
    a.applicationMode = 1;
    a.applicationInfo = 0x05;  // version 1, duet
    FakeScenario::AudioStream b;
    b.data = gentest::ProbeAudio(mpeg, 1);
    b.languageType = 1;
    b.languageCode = "en";
    set.audio = {a, b};
    set.subpictures = {{2, "ja", 0}};
  } else {
    const std::string ac3 = folder.File("main.ac3"), dts = folder.File("surround.dts"),
                      pcm = folder.File("hires.wav");
    ASSERT_TRUE(gentest::MakeTone(ac3, "ac3", "stereo", 48000, "ac3"));
    ASSERT_TRUE(gentest::MakeTone(dts, "dca", "5.1", 48000, "dts"));
    ASSERT_TRUE(gentest::MakeTone(pcm, "pcm_s24le", "stereo", 96000, "wav"));
    FakeScenario::AudioStream a, b, c;
    a.data = gentest::ProbeAudio(ac3, 0);
    a.languageType = 1;
    a.languageCode = "en";
    b.data = gentest::ProbeAudio(dts, 4);
    b.languageType = 1;
    b.languageCode = "fr";
    c.data = gentest::ProbeAudio(pcm, 3);
    set.audio = {a, b, c};
    set.subpictures = {{2, "de", 14}, {1, "", 0}};
  }

  // The title set: its chains by the builder over a multiplexed title
  // track, its attributes by the upload.
  C_VobSet titles{"vts01_title"};
  titles.SetRun(&run);
  ASSERT_EQ(tracks.Add(titles, "t", muxrun::kNtsc, 30, {0}), "");
  gentest::TitleSetSpec spec;
  spec.titles = {{"movie", {{"t_1"}}}};
  spec.audio.assign(set.audio.size(), {});
  spec.subpictures.assign(set.subpictures.size(), {});
  C_VtsInfo vts{"VTS A"};
  vts.SetRun(&run);
  gentest::FillTitleSet(vts, spec, &titles, nullptr);
  auto view = std::make_shared<gentest::FakeScenarioView>(scenario);
  run.view = view.get();
  CLayoutVideoAttr menuTv, titleTv;
  vts.GetMgrTab().CopyCommon(vts);
  ASSERT_EQ(vts.GetMgrTab().UploadFromDB(nullptr, &titles, VideoSpaceHandle{1}, &menuTv, &titleTv), 0);

  // The video manager of the one title.
  C_VmgInfo vmg;
  vmg.SetRun(&run);
  auto mat = std::make_unique<C_VmgInfoMgrTab>();
  mat->SetFirstPlay(gentest::FirstPlayChain(vmg, {{0x30, 0x02, 0, 0, 0, 1, 0, 0}}));  // JumpTT 1
  mat->SetVolumeInfo(1, 1, 1);
  mat->SetVtsCount(1);
  mat->SetProviderId("QUILLMARK");
  mat->SetField16(C_VmgInfoMgrTab::kVmgmSpstNs, 0);
  vmg.SetVmgiMat(std::move(mat));
  vmg.SetTitleSearchPointers(gentest::MakeTitles(vmg, {{1, 1, 1, 1, 0x00, 0}}));
  vmg.GetTitleSearchPointers()->SetVtsList(&vts);
  vmg.SetVtsAttributes(gentest::MakeAttributes(vmg, {&vts.GetMgrTab()}));
  ASSERT_EQ(vts.LayoutIt(), 0);
  ASSERT_EQ(vmg.LayoutIt(), 0);
  CDvdGenFiles gen;
  gen.SetRun(&run);
  gen.dvdRoot = folder.Path();
  ASSERT_GE(gen.WriteVMG(&vmg), 0);
  ASSERT_GT(gen.WriteVTS(&vts, 1), 0);

  // libdvdread.
  gentest::ReaderLog log;
  dvd_reader_t* reader = DVDOpen2(&log, &log.logger, folder.Path().c_str());
  ASSERT_NE(reader, nullptr);
  ifo_handle_t* vmgIfo = ifoOpen(reader, 0);
  ifo_handle_t* ifo = ifoOpen(reader, 1);
  EXPECT_NE(vmgIfo, nullptr);
  ASSERT_NE(ifo, nullptr) << log.All();
  EXPECT_FALSE(log.Failed()) << log.All();
  const vtsi_mat_t& m = *ifo->vtsi_mat;
  // libdvdread reads the bytes' fields where the upload put them; it
  // names byte 1 differently (bits 3-2 as the picture size, bit 1 as
  // letterboxed), so its fields are compared with what it makes of the
  // expected bytes.
  const video_attr_t& v = m.vts_video_attr;
  const int read[9] = {v.mpeg_version, v.video_format, v.display_aspect_ratio, v.permitted_df, v.line21_cc_1,
                       v.line21_cc_2,  v.picture_size, v.letterboxed,          v.film_mode};
  const unsigned char b0 = disc.video[0], b1 = disc.video[1];
  const int expected[9] = {b0 >> 6,     b0 >> 4 & 3, b0 >> 2 & 3, b0 & 3, b1 >> 7,
                           b1 >> 6 & 1, b1 >> 2 & 3, b1 >> 1 & 1, b1 & 1};
  EXPECT_EQ(std::vector<int>(read, read + 9), std::vector<int>(expected, expected + 9));
  const std::string written = filetest::ReadAll(folder.File("VIDEO_TS/VTS_01_0.IFO"));
  ASSERT_GT(written.size(), 0x202u);
  EXPECT_EQ(static_cast<unsigned char>(written[0x200]), b0);
  EXPECT_EQ(static_cast<unsigned char>(written[0x201]), b1);
  ASSERT_EQ(m.nr_of_vts_audio_streams, disc.audio.size());
  for (size_t i = 0; i < disc.audio.size(); ++i) {
    SCOPED_TRACE(i);
    const audio_attr_t& a = m.vts_audio_attr[i];
    const AudioExpect& e = disc.audio[i];
    EXPECT_EQ(a.audio_format, e.format);
    EXPECT_EQ(a.lang_type, e.languageType);
    EXPECT_EQ(a.lang_code, e.languageType ? (e.language[0] << 8 | e.language[1]) : 0);
    EXPECT_EQ(a.quantization, e.quantization);
    EXPECT_EQ(a.sample_frequency, e.frequency);
    EXPECT_EQ(a.channels, e.channels);
    EXPECT_EQ(a.application_mode, e.applicationMode);
    if (e.applicationMode == 1) {
      EXPECT_EQ(a.multichannel_extension, 1);
      EXPECT_EQ(a.app_info.karaoke.channel_assignment, 3);
      EXPECT_EQ(a.app_info.karaoke.version, 1);
      EXPECT_EQ(a.app_info.karaoke.mode, 1);
    }
  }
  ASSERT_EQ(m.nr_of_vts_subp_streams, disc.subpictures.size());
  for (size_t i = 0; i < disc.subpictures.size(); ++i) {
    SCOPED_TRACE(i);
    const subp_attr_t& s = m.vts_subp_attr[i];
    const SubpictureExpect& e = disc.subpictures[i];
    EXPECT_EQ(s.code_mode, 0);
    EXPECT_EQ(s.type, e.type);
    EXPECT_EQ(s.lang_code, e.type ? (e.language[0] << 8 | e.language[1]) : 0);
    EXPECT_EQ(s.code_extension, e.codeExtension);
  }
  // The video manager carries the title set's attributes as they are.
  ASSERT_NE(vmgIfo, nullptr);
  ASSERT_NE(vmgIfo->vts_atrt, nullptr);
  EXPECT_EQ(vmgIfo->vts_atrt->vts[0].nr_of_vtstt_audio_streams, disc.audio.size());
  ifoClose(ifo);
  ifoClose(vmgIfo);
  DVDClose(reader);

  // lsdvd.
  const std::string xml = filetest::RunAndCapture({kAttributeLsdvd, "-x", "-Ox", folder.Path()});
  ASSERT_NE(xml.find("<lsdvd>"), std::string::npos) << xml;
  size_t at = 0;
  for (const AudioExpect& e : disc.audio) {
    const size_t audio = xml.find("<audio>", at);
    ASSERT_NE(audio, std::string::npos) << xml;
    const std::string block = xml.substr(audio, xml.find("</audio>", audio) - audio);
    EXPECT_NE(block.find(std::string("<format>") + e.lsdvdFormat), std::string::npos) << block;
    EXPECT_NE(block.find("<channels>" + std::to_string(e.channels + 1) + "</channels>"), std::string::npos)
        << block;
    if (e.languageType) {
      EXPECT_NE(block.find(std::string("<langcode>") + e.language + "</langcode>"), std::string::npos)
          << block;
    }
    at = audio + 1;
  }
  for (const SubpictureExpect& e : disc.subpictures) {
    const size_t subpicture = xml.find("<subp>", at);
    ASSERT_NE(subpicture, std::string::npos) << xml;
    const std::string block = xml.substr(subpicture, xml.find("</subp>", subpicture) - subpicture);
    if (e.type) {
      EXPECT_NE(block.find(std::string("<langcode>") + e.language + "</langcode>"), std::string::npos)
          << block;
    }
    at = subpicture + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Discs, VtsAttributeInterop,
                         ::testing::Values(
                             // 16:9 NTSC at 720 x 480, letterbox only: AC-3 stereo in English,
                             // 5.1 DTS in French, 96 kHz 24-bit PCM; a German sub-picture of
                             // code extension 14 (written as 13) and one without a language.
                             AttributeDisc{"WideNtsc",
                                           false,
                                           {0x4E, 0x00},
                                           {{0, 1, "en", 3, 0, 1, 0, "ac3"},
                                            {6, 1, "fr", 3, 0, 5, 0, "dts"},
                                            {4, 0, "", 2, 1, 1, 0, "lpcm"}},
                                           {{1, "de", 13}, {0, "", 0}}},
                             // 4:3 PAL film at 352 x 288, letterboxed, captions in field 1: a
                             // karaoke AC-3 stream (three channels) in Japanese and MPEG-1
                             // stereo in English; a Japanese sub-picture.
                             AttributeDisc{
                                 "KaraokePal",
                                 true,
                                 {0x53, 0x9D},
                                 {{0, 1, "ja", 3, 0, 2, 1, "ac3"}, {2, 1, "en", 0, 0, 1, 0, "mpeg1"}},
                                 {{1, "ja", 0}}}),
                         AttributeDiscName);

}  // namespace

#endif
