// "Audio Application Mode" on the offscreen platform over a title set
// made from a track whose audio ffmpeg makes (AC-3 with bit stream mode 7
// through `-audio_service_type`, stereo and mono; MPEG-1 Layer II from
// ffmpeg's sine coded by twolame; linear PCM; a DTS place holder), each
// file confirmed by ffprobe first:
// karaoke accepted and refused, the channel rows of every assignment,
// the language controls, and what OK and Cancel leave in the title set.
// The karaoke and surround settings are read back by libdvdread from the
// title set's IFO of a disc built by "Create DVD Video". With QM_GRAB_DIR
// the dialog is saved as audio-app-mode.png there.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD)

namespace {

TEST(AudioAppModeInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <map>
#include <string>
#include <vector>

#include "AudioAppModeDialog.h"
#include "AudioTestSupport.h"
#include "CreateDvdProject.h"
#include "FacetteUiTestSupport.h"
#include "OAudio.h"
#include "ObjectQt.h"
#include "ScriptedAnswerer.h"
#include "dmAudioAssetTest.h"

namespace {

constexpr char kProbe[] = "/usr/bin/ffprobe";

class AudioAppModeInterop : public CreateDvdTest {
 protected:
  // The file ffmpeg makes of a 1 kHz sine as long as the track, in the
  // codec's arguments.
  std::string Made(const std::string& name, const std::vector<std::string>& codec) {
    const std::string path = media.File(name);
    std::vector<std::string> argv = {muxtest::kFfmpeg,
                                     "-nostdin",
                                     "-v",
                                     "error",
                                     "-y",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "sine=frequency=1000:sample_rate=48000",
                                     "-t",
                                     std::to_string(kFrames * 1001.0 / 30000.0)};
    argv.insert(argv.end(), codec.begin(), codec.end());
    EXPECT_EQ(MakeMedia(path, argv), 0) << name;
    return path;
  }
  // ffprobe's codec and channels of the file's first stream.
  static std::map<std::string, std::string> Probe(const std::string& path) {
    return dmKeyValues(
        filetest::RunAndCapture({kProbe, "-v", "error", "-select_streams", "0", "-show_entries",
                                 "stream=codec_name,channels", "-of", "default=nw=1", path}));
  }
  template <class Audio>
  Audio* Asset(int32_t classId, const std::string& path) {
    auto* audio = Keep(dynamic_cast<Audio*>(ooObj::CreateHeld(classId)));
    root->AddData(audio);
    filetest::MessageLog log;
    EXPECT_TRUE(audio->SetFilePath(MString::FromUtf8(path), true))
        << path << ::testing::PrintToString(log.messages);
    return audio;
  }
  // Bit stream mode 7: ffmpeg names it karaoke on two channels or more
  // and voice over on one.
  OAC3Audio* VoiceOverAc3(const std::string& name, int channels) {
    const std::string path =
        Made(name + ".ac3", {"-ac", std::to_string(channels), "-c:a", "ac3", "-audio_service_type",
                             channels > 1 ? "ka" : "vo", "-b:a", "192k", "-f", "ac3"});
    const auto probed = Probe(path);
    EXPECT_EQ(probed.at("codec_name"), "ac3");
    EXPECT_EQ(probed.at("channels"), std::to_string(channels));
    return Asset<OAC3Audio>(kOAC3AudioClassId, path);
  }
  // MPEG-1 Layer II with the CRC a DVD-Video disc asks for, which
  // ffmpeg's encoder does not write: twolame codes ffmpeg's sine.
  OMpegAudio* Mp2(const std::string& name) {
    const std::string wav = Made(name + ".wav", {"-ac", "2", "-c:a", "pcm_s16le", "-f", "wav"});
    const std::string path = audiotest::TwolameFile(wav, {"-p", "-m", "s", "-b", "192"});
    const auto probed = Probe(path);
    EXPECT_EQ(probed.at("codec_name"), "mp2");
    EXPECT_EQ(probed.at("channels"), "2");
    return Asset<OMpegAudio>(kOMpegAudioClassId, path);
  }
  OPcmAudio* Pcm(const std::string& name) {
    const std::string path = Made(name + ".wav", {"-ac", "2", "-c:a", "pcm_s16le", "-f", "wav"});
    const auto probed = Probe(path);
    EXPECT_EQ(probed.at("codec_name"), "pcm_s16le");
    EXPECT_EQ(probed.at("channels"), "2");
    return Asset<OPcmAudio>(kOPcmAudioClassId, path);
  }
  ODtsAudio* DtsPlaceHolder(const std::u16string& name) {
    auto* audio = Keep(dynamic_cast<ODtsAudio*>(ooObj::CreateHeld(kODtsAudioClassId)));
    root->AddData(audio);
    audio->SetName(name, true, false);
    audio->SetPlaceHolder(true, false);
    return audio;
  }

  // Title 1 of title set 1 made from a movie track with one audio stream
  // per asset, in order; the title set.
  OVTS* TitleSetOf(const std::vector<ooObj*>& assets) {
    OVideoTrack* track = MovieTrack("movie", kFrames, kFrames, {});
    for (ooObj* asset : assets) EXPECT_NE(track->AddAudioPlay(asset), nullptr);
    streams.clear();
    for (int16_t n = 1; n <= int16_t(assets.size()); ++n) streams.push_back(track->GetAudioStream(n));
    EXPECT_NE(TitleFromTrack(TitleSet(1), 1, track), nullptr);
    return TitleSet(1);
  }

  static QComboBox* Combo(CAudioAppMode& dialog, int32_t id) {
    return dynamic_cast<QComboBox*>(dialog.Control(id));
  }
  static QCheckBox* Box(CAudioAppMode& dialog, int32_t id) {
    return dynamic_cast<QCheckBox*>(dialog.Control(id));
  }
  static std::string Text(CAudioAppMode& dialog, int32_t id) {
    auto* label = dynamic_cast<QLabel*>(dialog.Control(id));
    return label ? label->text().toStdString() : std::string();
  }
  // A choice in the combo as the user makes it.
  static void Choose(CAudioAppMode& dialog, int32_t id, int index) {
    QComboBox* combo = Combo(dialog, id);
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  static bool Shown(CAudioAppMode& dialog, int32_t id) { return dialog.Control(id)->isVisibleTo(&dialog); }
  // The rows whose label, content labels and boxes are all enabled.
  static int32_t EnabledRows(CAudioAppMode& dialog) {
    int32_t rows = 0;
    for (const SAudioAppChannelRow& row : kAudioAppChannelRows) {
      bool enabled = dialog.Control(row.label)->isEnabled();
      for (int32_t k = 0; k < 4 && row.boxes[k]; ++k)
        enabled = enabled && dialog.Control(row.boxes[k])->isEnabled() &&
                  dialog.Control(row.contentLabels[k])->isEnabled();
      rows += enabled ? 1 : 0;
    }
    return rows;
  }
  static std::vector<uint8_t> Channels(OVTS* set, int32_t stream) {
    CMultiChannelAudioAttr record;
    set->GetAudioMultiChannelExtension(stream, record);
    return std::vector<uint8_t>(record.GetBytes().begin(), record.GetBytes().begin() + kAudioAppChannels);
  }
  static std::vector<std::string> Texts(const ScriptedAnswerer& answers) {
    std::vector<std::string> texts;
    for (const SAskUserQuestion& question : answers.asked) texts.push_back(question.text.ToUtf8());
    return texts;
  }

  static constexpr int32_t kFrames = 30;
  std::vector<OAudioStream*> streams;
};

// AC-3 2/0 with bit stream mode 7 takes Karaoke: the karaoke controls
// show, only ACH0 and ACH1 can be ticked; OK stores the mode, the byte
// (010b, version, MC intro, duet) and the channel contents, which the
// title set's IFO carries on the disc.
TEST_F(AudioAppModeInterop, KaraokeOnVoiceOverStereoReachesTheDisc) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && ::access(kProbe, X_OK) == 0, "ffmpeg, ffprobe");
  OVTS* set = TitleSetOf({VoiceOverAc3("karaoke", 2)});
  ScriptedAnswerer answers;
  {
    CAudioAppMode dialog(set, database.Get());
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Audio Application Mode");
    ASSERT_TRUE(dialog.Initialize());
    dialog.show();
    ASSERT_EQ(Combo(dialog, kAudioAppStream)->count(), 1);
    EXPECT_EQ(Combo(dialog, kAudioAppStream)->itemText(0).toStdString(), "0");
    EXPECT_EQ(Text(dialog, kAudioAppCoding), "Dolby AC-3");
    EXPECT_FALSE(Combo(dialog, kAudioAppAssignment)->isEnabled());
    EXPECT_EQ(Combo(dialog, kAudioAppAssignment)->currentText().toStdString(), "2/0 (010b)");
    EXPECT_FALSE(Shown(dialog, kAudioAppVersion));
    EXPECT_EQ(EnabledRows(dialog), 0);

    Choose(dialog, kAudioAppMode, kAudioAppModeKaraoke);
    EXPECT_TRUE(answers.asked.empty()) << ::testing::PrintToString(Texts(answers));
    EXPECT_EQ(Combo(dialog, kAudioAppMode)->currentIndex(), kAudioAppModeKaraoke);
    for (const int32_t id :
         {kAudioAppVersionLabel, kAudioAppVersion, kAudioAppTypeLabel, kAudioAppType, kAudioAppMcIntro})
      EXPECT_TRUE(Shown(dialog, id)) << id;
    EXPECT_FALSE(Shown(dialog, kAudioAppDolbySurround));
    EXPECT_EQ(EnabledRows(dialog), 2);
    EXPECT_FALSE(dialog.Control(kAudioAppChannelRows[2].boxes[0])->isEnabled());
    Choose(dialog, kAudioAppVersion, 2);
    Choose(dialog, kAudioAppType, 1);
    Box(dialog, kAudioAppMcIntro)->setChecked(true);
    Box(dialog, kAudioAppChannelRows[0].boxes[0])->setChecked(true);
    facettetest::Grab(&dialog, "audio-app-mode");
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  EXPECT_EQ(set->GetAudioApplicationMode(0), kAudioAppModeKaraoke);
  EXPECT_EQ(uint8_t(set->GetAudioApplicationInformation(0)), 0x2B);  // 0 010 10 1 1
  EXPECT_EQ(Channels(set, 0), (std::vector<uint8_t>{1, 0, 0, 0, 0}));

  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  dvd_reader_t* reader = DVDOpen(Dvd().c_str());
  ASSERT_NE(reader, nullptr);
  ifo_handle_t* vts = ifoOpen(reader, 1);
  ASSERT_NE(vts, nullptr);
  ASSERT_NE(vts->vtsi_mat, nullptr);
  const audio_attr_t& audio = vts->vtsi_mat->vts_audio_attr[0];
  EXPECT_EQ(audio.application_mode, 1);
  EXPECT_EQ(audio.app_info.karaoke.channel_assignment, 2);
  EXPECT_EQ(audio.app_info.karaoke.version, 2);
  EXPECT_EQ(audio.app_info.karaoke.mc_intro, 1);
  EXPECT_EQ(audio.app_info.karaoke.mode, 1);
  EXPECT_EQ(vts->vtsi_mat->vts_mu_audio_attr[0].ach0_gme, 1u);
  EXPECT_EQ(vts->vtsi_mat->vts_mu_audio_attr[0].ach1_gme, 0u);
  ifoClose(vts);
  DVDClose(reader);
}

// Streams that cannot carry karaoke refuse it with their message and the
// mode goes back: AC-3 1/0 with bit stream mode 7, MPEG, PCM and DTS.
TEST_F(AudioAppModeInterop, KaraokeRefusedWhereTheStreamCannotCarryIt) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && ::access(kProbe, X_OK) == 0 &&
                       ::access(audiotest::kTwolame.c_str(), X_OK) == 0,
                   "ffmpeg, ffprobe, twolame");
  OVTS* set = TitleSetOf({VoiceOverAc3("mono", 1), Mp2("mpeg"), Pcm("pcm"), DtsPlaceHolder(u"dts")});
  const struct {
    int32_t stream;
    const char* coding;
    const char* refusal;
  } cases[] = {
      {0, "Dolby AC-3", "Audio must be encoded with this option - bsmod(7:voice over)"},
      {1, "MPEG 1 Audio", "Karaoke Mode -> Only AC-3 now"},
      {2, "Linear PCM", "Karaoke Mode -> Only AC-3 now"},
      {3, "DTS Audio", "Karaoke Mode -> Only AC-3 now"},
  };
  CAudioAppMode dialog(set, database.Get());
  ASSERT_TRUE(dialog.Initialize());
  dialog.show();
  ASSERT_EQ(Combo(dialog, kAudioAppStream)->count(), 4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stream);
    ScriptedAnswerer answers;
    Choose(dialog, kAudioAppStream, c.stream);
    EXPECT_EQ(dialog.GetRules().GetCurrentStream(), c.stream);
    EXPECT_EQ(Text(dialog, kAudioAppCoding), c.coding);
    Choose(dialog, kAudioAppMode, kAudioAppModeKaraoke);
    EXPECT_EQ(Texts(answers), (std::vector<std::string>{c.refusal}));
    EXPECT_EQ(Combo(dialog, kAudioAppMode)->currentIndex(), kAudioAppModeNone);
    EXPECT_FALSE(Shown(dialog, kAudioAppVersion));
    EXPECT_EQ(EnabledRows(dialog), 0);
  }
  // The other kinds show their channel value alone.
  Choose(dialog, kAudioAppStream, 2);
  ASSERT_EQ(Combo(dialog, kAudioAppAssignment)->count(), 1);
  EXPECT_EQ(Combo(dialog, kAudioAppAssignment)->currentText().toStdString(),
            std::to_string(dynamic_cast<OPcmAudio*>(streams[2]->GetFirstAudioData())->GetChannel()));
  dialog.reject();
  for (int32_t n = 0; n < 4; ++n) EXPECT_EQ(set->GetAudioApplicationMode(n), kAudioAppModeNone) << n;
}

// A karaoke stream switched to Not Specified: mode 0 and every ACH field
// 0; the byte gets the channel assignment and keeps its other bits.
// Cancel first leaves everything as stored.
TEST_F(AudioAppModeInterop, NotSpecifiedClearsTheChannelContents) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && ::access(kProbe, X_OK) == 0, "ffmpeg, ffprobe");
  OVTS* set = TitleSetOf({VoiceOverAc3("karaoke", 2)});
  set->SetAudioApplicationMode(0, kAudioAppModeKaraoke);
  set->SetAudioApplicationInformation(0, 0x5B);  // 0 101 10 1 1
  CMultiChannelAudioAttr stored;
  stored.SetChannel(0, 1);
  stored.SetChannel(1, 1);
  stored.SetChannel(2, 0x0F);
  set->SetAudioMultiChannelExtension(0, stored);
  const auto run = [&](bool ok) {
    CAudioAppMode dialog(set, database.Get());
    ASSERT_TRUE(dialog.Initialize());
    dialog.show();
    EXPECT_EQ(Combo(dialog, kAudioAppMode)->currentIndex(), kAudioAppModeKaraoke);
    EXPECT_EQ(Combo(dialog, kAudioAppVersion)->currentIndex(), 2);
    EXPECT_TRUE(Box(dialog, kAudioAppChannelRows[1].boxes[0])->isChecked());
    Choose(dialog, kAudioAppMode, kAudioAppModeNone);
    EXPECT_FALSE(Box(dialog, kAudioAppChannelRows[1].boxes[0])->isChecked());
    if (ok) {
      dialog.OnOK();
    } else {
      dialog.reject();
    }
  };
  run(false);
  EXPECT_EQ(set->GetAudioApplicationMode(0), kAudioAppModeKaraoke);
  EXPECT_EQ(uint8_t(set->GetAudioApplicationInformation(0)), 0x5B);
  EXPECT_EQ(Channels(set, 0), (std::vector<uint8_t>{1, 1, 0x0F, 0, 0}));
  run(true);
  EXPECT_EQ(set->GetAudioApplicationMode(0), kAudioAppModeNone);
  EXPECT_EQ(uint8_t(set->GetAudioApplicationInformation(0)), 0x2B);
  EXPECT_EQ(Channels(set, 0), (std::vector<uint8_t>{0, 0, 0, 0, 0}));
}

// Surround with the box stores 2 in bits 3-2, without it 0; the title
// set's IFO on the disc carries both.
TEST_F(AudioAppModeInterop, SurroundStoresItsFlagInBitsThreeAndTwo) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && ::access(kProbe, X_OK) == 0, "ffmpeg, ffprobe");
  OVTS* set = TitleSetOf({VoiceOverAc3("a", 2), VoiceOverAc3("b", 2)});
  {
    CAudioAppMode dialog(set, database.Get());
    ASSERT_TRUE(dialog.Initialize());
    dialog.show();
    for (const int32_t stream : {0, 1}) {
      Choose(dialog, kAudioAppStream, stream);
      Choose(dialog, kAudioAppMode, kAudioAppModeSurround);
      EXPECT_TRUE(Shown(dialog, kAudioAppDolbySurround));
      EXPECT_FALSE(Shown(dialog, kAudioAppMcIntro));
      Box(dialog, kAudioAppDolbySurround)->setChecked(stream == 0);
    }
    dialog.OnOK();
  }
  EXPECT_EQ(set->GetAudioApplicationMode(0), kAudioAppModeSurround);
  EXPECT_EQ((set->GetAudioApplicationInformation(0) >> 2) & 3, 2);
  EXPECT_EQ((set->GetAudioApplicationInformation(1) >> 2) & 3, 0);

  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  dvd_reader_t* reader = DVDOpen(Dvd().c_str());
  ASSERT_NE(reader, nullptr);
  ifo_handle_t* vts = ifoOpen(reader, 1);
  ASSERT_NE(vts, nullptr);
  EXPECT_EQ(vts->vtsi_mat->vts_audio_attr[0].application_mode, 2);
  // libdvdread reads the application byte through its karaoke fields
  // alone: bits 3-2 are the version's.
  EXPECT_EQ(vts->vtsi_mat->vts_audio_attr[0].app_info.karaoke.version, 2);
  EXPECT_EQ(vts->vtsi_mat->vts_audio_attr[1].application_mode, 2);
  EXPECT_EQ(vts->vtsi_mat->vts_audio_attr[1].app_info.karaoke.version, 0);
  ifoClose(vts);
  DVDClose(reader);
}

// A stream with a language shows it in the disabled language combo and
// enables the extension; one without hides both.
TEST_F(AudioAppModeInterop, LanguageControlsFollowTheStreamsLanguage) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && ::access(kProbe, X_OK) == 0, "ffmpeg, ffprobe");
  OVTS* set = TitleSetOf({VoiceOverAc3("a", 2), VoiceOverAc3("b", 2)});
  ASSERT_TRUE(streams[0]->SetLanguage(MString(u"English")));
  set->SetAudioLanguageCodeExtension(0, 3);
  CAudioAppMode dialog(set, database.Get());
  ASSERT_TRUE(dialog.Initialize());
  dialog.show();
  EXPECT_EQ(Combo(dialog, kAudioAppAudioType)->currentText().toStdString(), "Language");
  EXPECT_FALSE(Combo(dialog, kAudioAppAudioType)->isEnabled());
  EXPECT_TRUE(Shown(dialog, kAudioAppLanguage));
  EXPECT_FALSE(Combo(dialog, kAudioAppLanguage)->isEnabled());
  EXPECT_EQ(Combo(dialog, kAudioAppLanguage)->currentText().toStdString(), "English");
  EXPECT_TRUE(Shown(dialog, kAudioAppExtension));
  EXPECT_TRUE(Combo(dialog, kAudioAppExtension)->isEnabled());
  EXPECT_EQ(Combo(dialog, kAudioAppExtension)->currentText().toStdString(), "Director's Comments 1");
  EXPECT_EQ(Text(dialog, kAudioAppExtensionLabel), "Ext:");
  Choose(dialog, kAudioAppStream, 1);
  EXPECT_EQ(Combo(dialog, kAudioAppAudioType)->currentText().toStdString(), "Not Specified");
  for (const int32_t id : {kAudioAppLanguage, kAudioAppExtensionLabel, kAudioAppExtension})
    EXPECT_FALSE(Shown(dialog, id)) << id;
}

// The channel rows of each AC-3 channel assignment in karaoke mode: the
// rows enabled and the texts of ACH2 and ACH3.
TEST_F(AudioAppModeInterop, ChannelRowsFollowTheAssignment) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && ::access(kProbe, X_OK) == 0, "ffmpeg, ffprobe");
  OVTS* set = TitleSetOf({VoiceOverAc3("karaoke", 2)});
  using Texts4 = std::vector<std::string>;
  const Texts4 numbered = {"Guide Vocal 1", "Guide Vocal 2", "Guide Melody 1", "Guide Melody 2"};
  const Texts4 a = {"Guide Vocal 1", "Guide Vocal 2", "Guide Melody A", "Sound Effect A"};
  const Texts4 b = {"Guide Vocal 1", "Guide Vocal 2", "Guide Melody B", "Sound Effect B"};
  const struct {
    int32_t layout;
    int32_t rows;
    Texts4 ach2, ach3;
  } cases[] = {
      {0, 2, numbered, a}, {1, 3, numbered, a}, {2, 3, a, a}, {3, 4, a, a}, {4, 4, a, b}, {5, 5, numbered, a},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    CAudioAppMode dialog(set, database.Get());
    ASSERT_TRUE(dialog.Initialize());
    SAudioAppRecord& record = dialog.GetRules().GetRecord(0);
    record.channelLayout = c.layout;
    record.mode = kAudioAppModeKaraoke;
    dialog.GetRules().ShowStream(0);
    dialog.Sync();
    EXPECT_EQ(Combo(dialog, kAudioAppAssignment)->currentIndex(), c.layout);
    EXPECT_EQ(EnabledRows(dialog), c.rows);
    Texts4 ach2, ach3;
    for (int32_t k = 0; k < 4; ++k) {
      ach2.push_back(Text(dialog, kAudioAppChannelRows[2].contentLabels[k]));
      ach3.push_back(Text(dialog, kAudioAppChannelRows[3].contentLabels[k]));
    }
    EXPECT_EQ(ach2, c.ach2);
    EXPECT_EQ(ach3, c.ach3);
    EXPECT_EQ(Text(dialog, kAudioAppChannelRows[4].contentLabels[3]), "Sound Effect B");
  }
}

}  // namespace

#endif
