// Audio plays: the assets they take, an unsynchronised stream moved as one
// and stopped at 00:00:00:00, a synchronised play kept on its asset's own
// timecode, the size estimate, the place after a paste, plays cut to a
// shorter new file (ffmpeg's AC-3, with and without time stamp headers),
// and tracks of still and audio plays read back after reopening.
#include "dmAudioAssetTest.h"
#include "dmListReads.h"
#include "dmTrackBuilders.h"

#include "AudioTestSupport.h"
#include "FileTestSupport.h"
#include "OutsideJudge.h"

#include "OAudio.h"
#include "OStill.h"
#include "OStillStream.h"
#include "OStillTrack.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "OVideo.h"

#include "ooIterator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Times in these tests are built by adding frames to a 30-frame timecode: ApSeconds(5) is 150
// frames.
CTimecode ApFrames(int32_t n) { return CTimecode(0, 0, 0, 0, kFrameType30) + n; }
CTimecode ApSeconds(int32_t s) { return ApFrames(s * 30); }
// Starts at 01:00:00:00, so ApHour(10) is 01:00:10:00. It matches assets whose own timecode starts
// at one hour.
CTimecode ApHour(int32_t s) { return CTimecode(1, 0, 0, 0, kFrameType30) + s * 30; }

// Times are mostly compared as text, so that a failure prints readable timecodes.
std::string ApText(const CTimecode& time) {
  MString text;
  time.GetTime(text);
  return text.ToUtf8();
}

// ffmpeg's AC-3 stream of noise (192 kbit/s, 48 kHz stereo: 768-byte
// frames) written to the path, with a time stamp header of 01:00:00:00
// before every frame when asked; false when it could not be made.
bool ApAc3File(const std::string& path, double seconds, bool stamped) {
  const std::string wav = audiotest::NoiseWav(48000, 2, seconds);
  const std::string plain =
      wav.empty() ? wav : audiotest::FfmpegFile(wav, {"-c:a", "ac3", "-b:a", "192k", "-f", "ac3"}, ".ac3");
  if (plain.empty()) return false;
  const std::string stream = filetest::ReadAll(plain);
  std::string bytes;
  // An AC-3 frame holds 1536 samples, 0.032 s at 48 kHz, and 192000 bit/s * 0.032 s / 8 = 768
  // bytes. Bytes at the end that do not fill a frame are dropped.
  for (size_t at = 0; at + 768 <= stream.size(); at += 768) {
    // Every AC-3 frame starts with this sync word. If one is missing, the frame size is not 768
    // after all, and nothing is written.
    if (stream[at] != '\x0B' || stream[at + 1] != '\x77') return false;
    // The explicit length is needed because the text contains zero bytes; without it the string
    // would end at the first one. With the zeros added, the header takes 16 bytes before the
    // frame.
    if (stamped) bytes += std::string("\x00\x01\x00\x00\x00\x00\x00\x00", 8) + std::string(8, '\0');
    bytes += stream.substr(at, 768);
  }
  filetest::WriteAll(path, bytes);
  return !bytes.empty();
}

class AudioPlays : public dmAudioAssetTest {
 protected:
  // The base comes first because the track group is inserted into its database. Each test then
  // starts with one group holding one audio track.
  void SetUp() override {
    dmAudioAssetTest::SetUp();
    tracks = Keep(OTrackGroup::Create());
    ooObj::InsertIntoDatabase(database.Get(), tracks);
    track = Keep(dmAddTrack(tracks, kOTrackClassId, u"Audio"));
  }
  // A new audio stream of the track, synchronised or not.
  OAudioStream* Stream(bool synchronised) {
    // The number is the count of streams already there plus one, so the streams of a test are
    // numbered 1, 2, 3 in the order they are made.
    OAudioStream* stream = Keep(dmAddAudioStream(track, int16_t(dmCount(track->GetAudioStreamList()) + 1)));
    dmPokeMember(stream, kOAudioStreamSynchronizationId, uint8_t(synchronised ? 1 : 0));
    return stream;
  }
  // A play of the class at the start, from the start within its data for
  // the length, in the stream.
  OPlayReference* AnyPlay(ODataStream* stream, int32_t classId, const CTimecode& start, const CTimecode& from,
                          const CTimecode& length, ooObj* data = nullptr) {
    // Start is the place in the track, from the place within the data. From and length are written
    // to the members one by one after the play is added, so a test can begin from any state it
    // wants.
    OPlayReference* play = Keep(dmAddPlay(stream, classId, start, data));
    dmPokeMember(play, kOPlayStartTimeId, from);
    dmPokeMember(play, kOPlayDurationId, length);
    return play;
  }
  OAudioPlay* Play(ODataStream* stream, const CTimecode& start, const CTimecode& from,
                   const CTimecode& length, ooObj* data = nullptr) {
    // Gives null if the created object is not an audio play, so callers can rely on the type but
    // not on an object.
    return dynamic_cast<OAudioPlay*>(AnyPlay(stream, kOAudioPlayClassId, start, from, length, data));
  }

  OTrackGroup* tracks = nullptr;
  OTrack* track = nullptr;
};

TEST_F(AudioPlays, AnAudioPlayTakesOnlyAudio) {
  OAC3Audio* ac3 = NewAc3(u"speech");
  ODtsAudio* dts = NewDts(u"music");
  auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
  root->AddData(video);
  OAudioPlay* play = Play(Stream(true), ApSeconds(0), ApSeconds(0), ApSeconds(5), ac3);
  const std::vector<std::pair<ooObj*, ooObj*>> drops = {{video, ac3}, {dts, dts}, {nullptr, nullptr}};
  // The drops act on one play in turn: the video is refused and the AC-3 asset stays, the DTS
  // asset replaces it, and null clears the data.
  for (const auto& [dropped, kept] : drops) {
    play->SetData(dropped, true);
    EXPECT_EQ(play->GetData(), kept);
  }
}

TEST_F(AudioPlays, AnUnsynchronisedStreamMovesAsOneAndStopsAtZero) {
  struct Case {
    const char* what;
    int32_t moved;  // 0 the first play, 1 the second
    int32_t to;
    // Expected starts of both plays in seconds. The plays begin at 2 and 10, and a move shifts
    // both by the same amount. Moving the second to 5 asks for 5 s to the left, but the first has
    // only 2 s of room, so both shift by 2 and end at 0 and 8.
    int32_t first;
    int32_t second;
  };
  const Case cases[] = {
      {"5 s left stops where the first play reaches zero", 1, 5, 0, 8},
      {"1 s left", 1, 9, 1, 9},
      {"the first play 2 s right", 0, 4, 4, 12},
      {"the first play to zero", 0, 0, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new stream for each case, since a move changes the places of all its plays.
    OAudioStream* stream = Stream(false);
    OAudioPlay* plays[] = {Play(stream, ApSeconds(2), ApSeconds(0), ApSeconds(3)),
                           Play(stream, ApSeconds(10), ApSeconds(0), ApSeconds(2))};
    // The move counts as done even when it was stopped short of the place asked for, as in the
    // first case.
    EXPECT_TRUE(plays[c.moved]->SetStartTimeToVideo(ApSeconds(c.to), true));
    EXPECT_EQ(ApText(plays[0]->GetStartTimeToVideo()), ApText(ApSeconds(c.first)));
    EXPECT_EQ(ApText(plays[1]->GetStartTimeToVideo()), ApText(ApSeconds(c.second)));
    EXPECT_EQ(stream->GetFirstPlay(), plays[0]);
    EXPECT_EQ(plays[1]->GetDuration(), ApSeconds(2));
  }
}

// The asset's own timecode runs from 01:00:00:00 for two minutes.
TEST_F(AudioPlays, ASynchronisedPlayStaysOnItsAssetsTimecode) {
  struct Case {
    const char* what;
    bool synchronised;
    CTimecode to;
    bool moved;
    // Start is the expected place in the track and from the expected place in the file. A
    // synchronised play keeps them tied: at 01:00:10:00, with the asset starting at 01:00:00:00,
    // it must play from 10 s in. Unsynchronised, the place in the file stays at 0.
    CTimecode start;
    CTimecode from;
  };
  const Case cases[] = {
      {"not before the asset's start", true, CTimecode(0, 59, 50, 0, kFrameType30), false, ApHour(0),
       ApSeconds(0)},
      {"10 s in plays 10 s into the file", true, ApHour(10), true, ApHour(10), ApSeconds(10)},
      {"unsynchronised audio goes anywhere", false, CTimecode(0, 59, 50, 0, kFrameType30), true,
       CTimecode(0, 59, 50, 0, kFrameType30), ApSeconds(0)},
      {"unsynchronised audio keeps its place in the file", false, ApHour(10), true, ApHour(10), ApSeconds(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OAC3Audio* audio = NewAc3(u"recorded");
    PlaceHolderSpan(audio, kResolutionNTSC, kNonDrop);
    // Begins on the asset's first frame, with start and place in the file in agreement. Even 10 s
    // in, the 30 s of the play end at 40 s, well within the two minutes, so the length need not
    // change.
    OAudioPlay* play = Play(Stream(c.synchronised), ApHour(0), ApSeconds(0), ApSeconds(30), audio);
    // A refused move returns false and must leave start, place in the file and length as they
    // were.
    EXPECT_EQ(play->SetStartTimeToVideo(c.to, true), c.moved);
    EXPECT_EQ(ApText(play->GetStartTimeToVideo()), ApText(c.start));
    EXPECT_EQ(ApText(play->GetStartTime()), ApText(c.from));
    EXPECT_EQ(play->GetDuration(), ApSeconds(30));
  }
}

TEST_F(AudioPlays, TheSizeIsWholeKilobytesOfWholeSeconds) {
  struct Case {
    const char* what;
    int32_t classId;  // 0: no data
    int32_t bitRate;
    CTimecode length;
    // Bit rate times whole seconds, divided by 8 and by 1000. For 10 s 27 frames the frames are
    // dropped: 448000 * 10 / 8000 = 560. Twenty-five frames are no whole second and give 0.
    int32_t size;
  };
  const Case cases[] = {
      {"AC-3 at 448 kbit/s for 10 s 27 frames", kOAC3AudioClassId, 448000,
       CTimecode(0, 0, 10, 27, kFrameType30), 560},
      {"DTS at 768 kbit/s for 5 s", kODtsAudioClassId, 768000, ApSeconds(5), 480},
      {"MPEG at 384 kbit/s under a second", kOMpegAudioClassId, 384000, ApFrames(25), 0},
      {"PCM at 1536 kbit/s for 3 s", kOPcmAudioClassId, 1536000, ApSeconds(3), 576},
      {"an audio data file of no kind", kOAudioClassId, 448000, ApSeconds(10), 0},
      {"no data", 0, 0, ApSeconds(10), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A class of 0 leaves the play without data, which must give a size of 0 and not fail.
    OAudio* audio = c.classId ? NewAudio<OAudio>(c.classId, u"sized", true) : nullptr;
    // Writes the rate to the member directly, so that the same line serves every class in the
    // table and no limit of a type changes the number.
    if (audio) dmPokeMember(audio, kOAudioBitRateId, c.bitRate);
    OAudioPlay* play = Play(Stream(true), ApSeconds(0), ApSeconds(0), c.length, audio);
    EXPECT_EQ(play->GetPlaySize(), c.size);
  }
}

// The cases share one stream, and their order matters. It starts with plays at 0 to 2 s and 5 to 8
// s. The first pasted play meets the start at 5 and goes to 8, ending at 9; the second meets the
// start at 0 and goes to 9. No play starts at 3, so the last one stays.
TEST_F(AudioPlays, APlayPastedOnAnothersStartGoesBehindTheLastPlay) {
  OAudioStream* stream = Stream(true);
  Play(stream, ApSeconds(0), ApSeconds(0), ApSeconds(2));
  Play(stream, ApSeconds(5), ApSeconds(0), ApSeconds(3));
  struct Case {
    const char* what;
    int32_t pastedAt;
    CTimecode placed;
  };
  const Case cases[] = {
      {"on the last play's start", 5, ApSeconds(8)},
      {"on the first play's start, behind the one pasted before", 0, ApSeconds(9)},
      {"between plays it stays", 3, ApSeconds(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OAudioPlay* pasted = Play(stream, ApSeconds(c.pastedAt), ApSeconds(0), ApSeconds(1));
    EXPECT_TRUE(pasted->CheckPasted());
    EXPECT_EQ(ApText(pasted->GetStartTimeToVideo()), ApText(c.placed));
    EXPECT_EQ(pasted->GetDuration(), ApSeconds(1));
  }
  auto* alone = Keep(dynamic_cast<OAudioPlay*>(ooObj::CreateHeld(kOAudioPlayClassId)));
  // A play that belongs to no stream has nothing to be placed in, so the check returns false.
  EXPECT_FALSE(alone->CheckPasted());
}

// The play that ran to the end of the file ends on the shorter file's last
// frame, wherever the asset's own timecode starts; a play inside the new
// file and the plays of a place holder stay as they are.
TEST_F(AudioPlays, AShorterNewFileCutsThePlaysThatRanPastIt) {
  // Tests for ffmpeg by making a file, and that file is used again for the place holder at the end
  // of this test.
  QM_REQUIRE_JUDGE(ApAc3File(folder.Path("probe.ac3"), 1.0, false), "ffmpeg");
  for (const bool stamped : {false, true}) {
    SCOPED_TRACE(stamped ? "from 01:00:00:00" : "from 00:00:00:00");
    const std::string tag = stamped ? "stamped" : "plain";
    const std::string longer = folder.Path(tag + "-long.ac3");
    const std::string shorter = folder.Path(tag + "-short.ac3");
    ASSERT_TRUE(ApAc3File(longer, 2.0, stamped) && ApAc3File(shorter, 1.0, stamped));
    // A real asset, so its start and duration are read from the file; both must follow when the
    // path changes.
    OAC3Audio* audio = NewAc3(u"replaced", false);
    ASSERT_TRUE(audio->SetFilePath(MString::FromUtf8(longer)));
    EXPECT_EQ(ApText(audio->GetStartTime()), stamped ? "01:00:00:00" : "00:00:00:00");
    const CTimecode before = audio->GetDuration();
    OAudioStream* stream = Stream(false);
    // Starts 15 frames into the file and runs to its end, so any shorter file cuts it. The other
    // play uses frames 3 to 12, which a file of one second still holds.
    OAudioPlay* toEnd = Play(stream, ApSeconds(0), ApFrames(15), before - ApFrames(15), audio);
    OAudioPlay* inside = Play(stream, ApSeconds(100), ApFrames(3), ApFrames(10), audio);

    // The new path goes to the same asset, and this call alone must adjust the plays that use it.
    ASSERT_TRUE(audio->SetFilePath(MString::FromUtf8(shorter)));
    const CTimecode after = audio->GetDuration();
    // Without a shorter duration the checks below would prove nothing.
    ASSERT_LT(after, before);
    EXPECT_EQ(toEnd->GetStartTime(), ApFrames(15));
    // Only the length gives way, not the place in the file: if the new file had 31 frames, the
    // play would keep 16 of them, starting at frame 15.
    EXPECT_EQ(ApText(toEnd->GetDuration()), ApText(after - ApFrames(15)));
    EXPECT_EQ(inside->GetStartTime(), ApFrames(3));
    EXPECT_EQ(inside->GetDuration(), ApFrames(10));
  }
  OAC3Audio* holder = NewAc3(u"planned");
  PlaceHolderSpan(holder, kResolutionNTSC, kNonDrop);
  OAudioPlay* play =
      Play(Stream(false), ApSeconds(0), ApSeconds(0), CTimecode(0, 3, 0, 0, kFrameType30), holder);
  ASSERT_TRUE(holder->SetFilePath(MString::FromUtf8(folder.Path("probe.ac3"))));
  EXPECT_EQ(holder->GetDuration(), CTimecode(0, 2, 0, 0, kFrameType30));
  EXPECT_EQ(play->GetDuration(), CTimecode(0, 3, 0, 0, kFrameType30));
}

// Every play of the track as text: its stream, class, times and data.
std::string ApPlaysOf(OTrack* track, ODataStream* main) {
  std::string text;
  const auto add = [&](ODataStream* stream, const std::string& name) {
    // The caller owns the new iterator, so unique_ptr frees it after the walk.
    std::unique_ptr<ooIterator> walk(stream->NewPlayIterator(nullptr, true, -1));
    for (ooObj* found = ooIterator::SafeCurrent(walk.get()); found;
         found = ooIterator::SafeNext(walk.get())) {
      auto* play = dynamic_cast<OPlayReference*>(found);
      auto* data = dynamic_cast<OElement*>(play->GetData());
      // One line for each play, with stream name, class, place, resolution, drop type, place in
      // the data, length and data name. Play without data shows "-". Two tracks are equal for the
      // test when these texts are equal.
      text += name + " " + std::to_string(play->GetClassID()) + " " + ApText(play->GetStartTimeToVideo()) +
              " " + std::to_string(int(play->GetResolution())) + " " +
              std::to_string(int(play->GetDropType())) + " " + ApText(play->GetStartTime()) + " " +
              ApText(play->GetDuration()) + " " + (data ? dmNameOf(data).ToUtf8() : "-") + "\n";
    }
  };
  add(main, "main");
  // Number and synchronisation go into the stream's name, so a change in either shows up in the
  // text, though a stream without plays adds no line.
  for (int32_t i = 0; i < dmCount(track->GetAudioStreamList()); ++i) {
    auto* audio = dmAt<OAudioStream>(track->GetAudioStreamList(), i);
    add(audio, "audio " + std::to_string(audio->GetStreamNumber()) + " sync " +
                   std::to_string(audio->GetSynchronization()));
  }
  return text;
}

TEST_F(AudioPlays, TracksOfStillAndAudioPlaysReadBackAfterReopening) {
  auto* still = Keep(dynamic_cast<OStill*>(ooObj::CreateHeld(kOStillClassId)));
  root->AddData(still);
  still->SetName(u"picture", true, false);
  OAC3Audio* audio = NewAc3(u"speech");
  PlaceHolderSpan(audio, kResolutionNTSC, kNonDrop);
  auto* slides = Keep(dmAddTrack<OStillTrack>(tracks, kOSlideShowTrackClassId, u"Slides"));
  OStillStream* main = Keep(slides->GetStillStream());
  ASSERT_NE(main, nullptr);
  // The five plays differ in place, length or stream, so a mixed-up or lost member changes the
  // text. The second one starts a frame into its data for the same reason.
  AnyPlay(main, kOSlideShowPlayClassId, ApSeconds(0), ApSeconds(0), ApSeconds(5), still);
  AnyPlay(main, kOSlideShowPlayClassId, ApSeconds(5), ApFrames(1), ApSeconds(3), still);
  OAudioStream* first = Keep(dmAddAudioStream(slides, 1));
  Play(first, ApSeconds(0), ApSeconds(2), ApSeconds(4), audio);
  Play(first, ApSeconds(6), ApSeconds(10), ApFrames(17), audio);
  OAudioStream* second = Keep(dmAddAudioStream(slides, 2));
  // Makes the second audio stream unsynchronised, so that the stored flag is covered as well as
  // the plays.
  dmPokeMember(second, kOAudioStreamSynchronizationId, uint8_t(0));
  Play(second, ApHour(1), ApSeconds(1), ApSeconds(1), audio);
  // Id and text are taken before reopening, because they are all that the test uses afterwards to
  // find the track and compare it.
  const int32_t id = slides->GetObjectID();
  const std::string written = ApPlaysOf(slides, main);
  // Two plays on the main stream, two on the first audio stream and one on the second. Without
  // this count, two empty texts would compare equal.
  ASSERT_EQ(std::count(written.begin(), written.end(), '\n'), 5);

  ASSERT_NE(Reopen(), nullptr);
  auto* read =
      dynamic_cast<OStillTrack*>(ooObj::FindObject(database.Get(), kOSlideShowTrackClassId, id, false));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(ApPlaysOf(read, read->GetStillStream()), written);
}

}  // namespace
