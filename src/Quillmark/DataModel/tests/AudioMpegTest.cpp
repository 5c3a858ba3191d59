// MPEG audio assets: the MPEG-1 limits a place holder keeps between
// channels, surround and bit rate, the dynamic range control, the rows of
// each MPEG type, the notifications of a type change, the encode-list
// blocks (against a golden file written by hand), members that survive a
// reopen, and on twolame's and ffmpeg's files, judged by ffprobe, what an
// asset reads and the paths it refuses.
#include "dmAudioAssetTest.h"
#include "dmRegistryDump.h"

#include "AudioTestSupport.h"
#include "OutsideJudge.h"

#include "ooKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// Holds no state of its own; the tests share the base fixture and its helpers. NewMpeg called with
// a name alone gives a place holder, whose settings can be planned freely; with false it gives a
// real asset, whose settings come from its file.
class MpegAudio : public dmAudioAssetTest {};

// Reduces the recorded notifications to their message numbers in the order heard, duplicates
// included, so a test can compare order and count in one vector.
std::vector<int32_t> MpegSent(const dmNotificationRecorder& heard) {
  std::vector<int32_t> sent;
  for (const auto& n : heard.notifications) sent.push_back(n.message);
  return sent;
}

TEST_F(MpegAudio, TheMpeg1LimitsOfAPlaceHolder) {
  OMpegAudio* holder = NewMpeg(u"holder");
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->GetAudioType(), 1);
  EXPECT_EQ(holder->GetBitRate(), 384000);
  // Channels by bit rate for MPEG-1; MPEG-2 takes what is asked.
  const struct {
    // Asked is what SetChannel gets, stored what GetChannel must then give. For MPEG-1 at 192000,
    // six channels come down to 2; at 80000 stereo drops to 1; at 224000 mono is raised to 2.
    // MPEG-2 at 448000 keeps all 6.
    int32_t type, bitRate, asked, stored;
  } rows[] = {{1, 192000, 6, 2}, {1, 80000, 2, 1}, {1, 128000, 1, 1}, {1, 224000, 1, 2}, {2, 448000, 6, 6}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.type << " at " << row.bitRate << " asked " << row.asked);
    // The rows share one holder, so type and bit rate are set before the channels: SetChannel
    // judges the request by the type and rate in force, and another order would apply the limits
    // of the row before.
    holder->SetAudioType(row.type);
    holder->SetBitRate(row.bitRate);
    holder->SetChannel(row.asked);
    EXPECT_EQ(holder->GetChannel(), row.stored);
  }
  // MPEG-2 to MPEG-1: surround off, two channels, the next MPEG-1 rate.
  const struct {
    int32_t bitRate, channels, surround;
    // What the switch must leave behind. 100000 goes up to 128000, as 112000 is not among the
    // MPEG-1 choices; 400000 comes down to 384000; 64000 is an MPEG-1 rate already and stays, as
    // does its single channel.
    int32_t rate, channelsAfter;
  } switches[] = {{100000, 5, 2, 128000, 2}, {400000, 5, 2, 384000, 2}, {64000, 1, 3, 64000, 1}};
  for (const auto& row : switches) {
    SCOPED_TRACE(row.bitRate);
    // The row before left the holder at MPEG-1, which refuses surround, so it goes back to MPEG-2
    // first. The ASSERT on the surround proves that the zero found later comes from the type
    // change and not from a refused setting.
    holder->SetAudioType(2);
    holder->SetBitRate(row.bitRate);
    holder->SetChannel(row.channels);
    holder->SetSurround(row.surround);
    ASSERT_EQ(holder->GetSurround(), row.surround);
    // Created after the settings above, so that it hears the type change alone.
    dmNotificationRecorder heard(holder);
    EXPECT_TRUE(holder->SetAudioType(1));
    EXPECT_EQ(holder->GetSurround(), 0);
    EXPECT_EQ(holder->GetChannel(), row.channelsAfter);
    EXPECT_EQ(holder->GetBitRate(), row.rate);
    const std::vector<int32_t> sent = MpegSent(heard);
    // Only the last four messages are compared, which leaves open what the surround and channel
    // changes send before them. Both bit-rate rows are announced even for 64000, where the number
    // itself stays the same.
    const std::vector<int32_t> tail(sent.end() - 4, sent.end());
    EXPECT_EQ(tail, (std::vector<int32_t>{int32_t(kOAudioTypeId), int32_t(kOMpegAudioBitRateChoiceId),
                                          int32_t(kOAudioBitRateId), kODataFileShownStateMessage}));
  }
  // 224000 sets two channels, 192000 leaves them.
  holder->SetBitRate(128000);
  // Mono is put in place at 128000, where MPEG-1 accepts it. That gives the two rates below
  // something to act on: 192000 must leave the 1 alone and 224000 must raise it to 2.
  holder->SetChannel(1);
  EXPECT_TRUE(holder->SetBitRate(192000));
  EXPECT_EQ(holder->GetChannel(), 1);
  EXPECT_TRUE(holder->SetBitRate(224000));
  EXPECT_EQ(holder->GetChannel(), 2);
  // An MPEG-1 asset refuses surround, place holder or not.
  OMpegAudio* real = NewMpeg(u"real", false);
  // The holder is still MPEG-1 from the last type change, so the two assets differ in being a
  // place holder or not, and the refusal must be the same.
  for (OMpegAudio* mpeg : {holder, real}) {
    EXPECT_FALSE(mpeg->SetSurround(2));
    EXPECT_EQ(mpeg->GetSurround(), 0);
  }
}

TEST_F(MpegAudio, DynamicRangeAndItsParameters) {
  OMpegAudio* holder = NewMpeg(u"holder");
  EXPECT_FALSE(holder->SetDynamicRangeX(6));  // off: held at 4
  EXPECT_FALSE(holder->CanShow(nullptr, kOMpegAudioDynamicRangeXId));
  EXPECT_FALSE(holder->CanModify(nullptr, kOMpegAudioDynamicRangeYId));
  {
    dmNotificationRecorder heard(holder);
    // Turning the range on also announces the X and Y rows, because whether they can be shown
    // depends on this switch.
    EXPECT_TRUE(holder->SetDynamicRange(1));
    EXPECT_EQ(MpegSent(heard),
              (std::vector<int32_t>{int32_t(kOMpegAudioDynamicRangeId), int32_t(kOMpegAudioDynamicRangeXId),
                                    int32_t(kOMpegAudioDynamicRangeYId), kODataFileShownStateMessage}));
  }
  const struct {
    bool x;
    int32_t asked;
    bool changed;
    // The rows run on one asset, so a refused value must leave what the row before stored: X takes
    // 6, then 8 is refused and 6 remains; Y takes 29, then 30 is refused and 29 remains.
    int32_t stored;
  } rows[] = {{true, 6, true, 6}, {true, 8, false, 6}, {false, 29, true, 29}, {false, 30, false, 29}};
  for (const auto& row : rows) {
    EXPECT_EQ(row.x ? holder->SetDynamicRangeX(row.asked) : holder->SetDynamicRangeY(row.asked), row.changed);
    EXPECT_EQ(row.x ? holder->GetDynamicRangeX() : holder->GetDynamicRangeY(), row.stored);
  }
  EXPECT_TRUE(holder->CanShow(nullptr, kOMpegAudioDynamicRangeXId));
  // Switching off does more than hide the rows: X falls back from 6 to 4 and Y from 29 to 0.
  EXPECT_TRUE(holder->SetDynamicRange(0));
  EXPECT_EQ(holder->GetDynamicRangeX(), 4);
  EXPECT_EQ(holder->GetDynamicRangeY(), 0);
  EXPECT_FALSE(holder->CanShow(nullptr, kOMpegAudioDynamicRangeYId));
}

// MPEG-1 shows the bit-rate choice, MPEG-2 the number; a copy holds the
// number for both.
TEST_F(MpegAudio, TheBitRateRowOfEachType) {
  RegisterPropertyEntryKinds();
  OMpegAudio* mpeg1 = NewMpeg(u"one");
  OMpegAudio* mpeg2 = NewMpeg(u"two");
  mpeg2->SetAudioType(2);
  const struct {
    OMpegAudio* asset;
    bool choiceShown;
  } rows[] = {{mpeg1, true}, {mpeg2, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.asset->GetAudioType());
    EXPECT_EQ(row.asset->CanShow(nullptr, kOMpegAudioBitRateChoiceId), row.choiceShown);
    // The two rows exclude each other: whichever type shows the choice hides the number, so the
    // sheet has one visible bit rate.
    EXPECT_EQ(row.asset->CanShow(nullptr, kOAudioBitRateId), !row.choiceShown);
    EXPECT_EQ(row.asset->CanModify(nullptr, kOMpegAudioBitRateChoiceId), row.choiceShown);
    dmAudioRowRecorder sheet;
    row.asset->AddPropertyEntry(&sheet);
    // The choice row is added to the sheet for both types, even where CanShow says no. Visibility
    // is decided by CanShow, not by leaving the row out.
    EXPECT_EQ(sheet.kinds.count(kOMpegAudioBitRateChoiceId), 1u);
    dmAudioRowRecorder copied;
    // When copying, the choice row is left out for both types and the plain number must be there,
    // so a copied bit rate does not depend on the type of the asset.
    copied.SetCopying(true);
    row.asset->AddPropertyEntry(&copied);
    EXPECT_EQ(copied.kinds.count(kOMpegAudioBitRateChoiceId), 0u);
    EXPECT_EQ(copied.kinds.at(kOAudioBitRateId), PropertyKind("ulng"));
  }
  const std::map<int32_t, std::string> rates = Choices(mpeg1, kOMpegAudioBitRateChoiceId);
  EXPECT_EQ(rates.size(), 10u);
  EXPECT_EQ(rates.count(112000), 0u);
  EXPECT_EQ(Choices(mpeg1, kOAudioTypeId), (std::map<int32_t, std::string>{{1, "MPEG 1"}, {2, "MPEG 2"}}));
  MString name;
  EXPECT_TRUE(mpeg1->GetPropertyName(kOMpegAudioBitRateChoiceId, name));
  EXPECT_EQ(name.ToUtf8(), "Bit rate");
}

TEST_F(MpegAudio, EncodeListBlocksMatchTheGolden) {
  OMpegAudio* song = NewMpeg(u"song");
  // The test makes no file at these paths; the assets remain place holders and their blocks are
  // written from the settings alone.
  song->SetFilePath(u"/enc/song.mp2", false);
  PlaceHolderSpan(song, kResolutionNTSC, kNonDrop);
  OMpegAudio* wide = NewMpeg(u"wide");
  wide->SetFilePath(u"/enc/wide.mp2", false);
  PlaceHolderSpan(wide, kResolutionPAL, kNonDrop);
  // The type comes first: as MPEG-1 the asset would store 2 for six channels and refuse the
  // surround. For the same reason the dynamic range is switched on before X and Y, since X is held
  // at 4 while it is off.
  wide->SetAudioType(2);
  wide->SetBitRate(448000);
  wide->SetChannel(6);
  wide->SetSurround(2);
  wide->SetDynamicRange(1);
  wide->SetDynamicRangeX(3);
  wide->SetDynamicRangeY(17);
  OMpegAudio* karaoke = NewMpeg(u"karaoke");
  karaoke->SetFilePath(u"/enc/karaoke.mp2", false);
  PlaceHolderSpan(karaoke, kResolutionPAL, kNonDrop);
  karaoke->SetAudioType(2);
  karaoke->SetSurround(3);
  OMpegAudio* real = NewMpeg(u"real", false);
  std::vector<MString> lines;
  // The blocks are compared as one text, so this order has to match the golden file. The real
  // asset stands between the place holders on purpose of the comparison, and whatever it writes
  // counts too.
  for (OMpegAudio* mpeg : {song, real, wide, karaoke}) mpeg->WriteScript(lines);
  const std::string golden = dmReadGolden("mpeg-blocks.golden");
  // Stops here when the golden file gives no text, so that an unread file is not mistaken for a
  // difference in the blocks.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(BlockText(lines), golden);
}

TEST_F(MpegAudio, DynamicRangeSurvivesAReopen) {
  OMpegAudio* holder = NewMpeg(u"stored");
  holder->SetAudioType(2);
  // Has to precede X and Y, which are not taken while the range is off. The values 5 and 21 differ
  // from the 4 and 0 of a switched-off range, so defaults cannot pass for stored values.
  holder->SetDynamicRange(1);
  holder->SetDynamicRangeX(5);
  holder->SetDynamicRangeY(21);
  // Commit, close and open again in this order. From here on the test leaves holder alone and
  // looks the asset up by its name, so the values compared come from the reopened database.
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  kept.clear();
  ASSERT_EQ(CloseFile(database), 0);
  database = OpenFile();
  ASSERT_TRUE(database);
  ooStringKey key(kOElementNameId, u"stored");
  auto* read = dynamic_cast<OMpegAudio*>(
      ooObj::FindObjectByKey(database.Get(), kOMpegAudioClassId, key.GetZuzKey(), true));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetAudioType(), 2);
  EXPECT_EQ(read->GetDynamicRange(), 1);
  EXPECT_EQ(read->GetDynamicRangeX(), 5);
  EXPECT_EQ(read->GetDynamicRangeY(), 21);
}

bool MpegJudgesPresent() {
  return qm::test::JudgeProgramPresent(audiotest::kFfmpeg.c_str()) &&
         qm::test::JudgeProgramPresent(audiotest::kFfprobe.c_str()) &&
         qm::test::JudgeProgramPresent(audiotest::kTwolame.c_str());
}

// What an MPEG-1 asset reads from twolame's files with CRC equals
// ffprobe's reading; a file without CRC (ffmpeg's) is refused.
TEST_F(MpegAudio, Mpeg1FilesAgainstFfprobe) {
  QM_REQUIRE_JUDGE(MpegJudgesPresent(), "ffmpeg, ffprobe and twolame");
  const struct {
    int channels;
    // For twolame, -p adds the CRC, -m picks stereo, joint stereo or mono, and -b is the rate in
    // kbit/s.
    std::vector<std::string> options;
  } rows[] = {{2, {"-p", "-m", "s", "-b", "192"}},
              {2, {"-p", "-m", "j", "-b", "384"}},
              {1, {"-p", "-m", "m", "-b", "96"}}};
  for (const auto& row : rows) {
    const std::string wav = audiotest::NoiseWav(48000, row.channels, 0.5);
    ASSERT_FALSE(wav.empty());
    const std::string path = audiotest::TwolameFile(wav, row.options);
    SCOPED_TRACE(path);
    ASSERT_FALSE(path.empty());
    const std::map<std::string, std::string> probe = dmKeyValues(audiotest::Run(
        {audiotest::kFfprobe, "-v", "error", "-select_streams", "a:0", "-count_packets", "-show_entries",
         "stream=channels,bit_rate,sample_rate,nb_read_packets", "-of", "default=nw=1", path}));
    OMpegAudio* mpeg = NewMpeg(u"mpeg", false);
    ASSERT_TRUE(mpeg->SetFilePath(MString::FromUtf8(path)));
    EXPECT_EQ(mpeg->GetAudioType(), 1);
    EXPECT_EQ(std::to_string(mpeg->GetChannel()), probe.at("channels"));
    EXPECT_EQ(std::to_string(mpeg->GetBitRate()), probe.at("bit_rate"));
    // 1152 samples a frame at 48 kHz, in frames of 29.97 a second.
    const double seconds = std::stod(probe.at("nb_read_packets")) * 1152 / 48000.0;
    EXPECT_EQ(mpeg->GetDuration().GetTotalFrame() - 1, int32_t(std::floor(seconds * 29.97 + 0.5)));
    dmMessageCapture messages;
    EXPECT_TRUE(mpeg->CheckFileExists(kMessageTargetGeneral));
    EXPECT_TRUE(Texts(messages, 0).empty());
  }
  // Violations: a path refused with one text each; a place holder whose
  // file breaks a check stays one.
  const struct {
    int channels;
    std::vector<std::string> options;
    // Each row breaks a single rule: the first lacks -p, while the others keep it and use dual
    // channel or emphasis instead.
    std::string violation;
  } refusals[] = {{2, {"-m", "s", "-b", "192"}, "CRC off error."},
                  {2, {"-p", "-m", "d", "-b", "192"}, "Dual channel error."},
                  {2, {"-p", "-m", "s", "-e", "5", "-b", "192"}, "Emphasis on error"}};
  for (const auto& row : refusals) {
    SCOPED_TRACE(row.violation);
    const std::string path =
        audiotest::TwolameFile(audiotest::NoiseWav(48000, row.channels, 0.5), row.options);
    ASSERT_FALSE(path.empty());
    OMpegAudio* refused = NewMpeg(u"refused", false);
    {
      // The inner block ends this capture before the place holder is tried. The exact match of
      // heading and one text also shows that no second violation was reported.
      dmMessageCapture messages;
      EXPECT_FALSE(refused->SetFilePath(MString::FromUtf8(path)));
      const std::string heading = MString(OMpegAudio::kDvdViolationHeading).ToUtf8();
      EXPECT_EQ(Texts(messages, 0), (std::vector<std::string>{heading, row.violation}));
    }
    OMpegAudio* holder = NewMpeg(u"holder");
    // A place holder takes the same path without complaint; the file is held against the rules
    // when the place holder is switched off, and that is where the refusal comes.
    ASSERT_TRUE(holder->SetFilePath(MString::FromUtf8(path)));
    dmMessageCapture messages;
    EXPECT_FALSE(holder->SetPlaceHolder(false));
    const std::vector<std::string> errors = Texts(messages, 0);
    ASSERT_FALSE(errors.empty());
    // Compares just the closing message, which names the path; the texts before it may vary with
    // the violation.
    EXPECT_EQ(errors.back(), "This MPEG Audio is not match to DVD Spec. [" + path + "]");
  }
}

}  // namespace
