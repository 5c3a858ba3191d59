// The lines the track's list writer gives for the shapes a track can take:
// blocks and their list numbers, audio and sub-picture stretches cut to a
// block, still tracks, captions and the Divx line.
#include "MuxListEncoder.h"
#include "MuxListFixture.h"

#include <filesystem>
#include <functional>

namespace {

// Builds tracks in the fixture's database, runs the list writer on them through Make and compares
// what it wrote. SetUp gives each test a 3600-frame track with one scene; the helpers add angle
// blocks, story blocks and sub-pictures, and each change must come before the Make that is to show
// it. Info, List and Read then look at the same output in three ways: the info list's lines, one
// numbered list's text, and its entries in short form such as "V 3". Times are 30 frames to the
// second and a stretch's end is its last frame, so 300 frames from 0 end at 00:00:09:29.
class MuxListCases : public MuxListFixture {
 protected:
  // The base's set-up has to run first, as the track and clip helpers called after it belong to
  // the base. The clip's 3600 frames make two minutes, which is why whole-length lines in the
  // tests end at 00:01:59:29.
  void SetUp() override {
    MuxListFixture::SetUp();
    track = NewTrack(u"T1");
    MainVideo(track, NewClip(u"/media/clip.m2v", 3600), 0, 3600);
    dmAddScene(track, At(0), u"The Long Opening");
  }
  // An angle block of the angle numbers at the scene, each angle playing
  // the frames.
  OScene* AngleBlock(int32_t at, std::initializer_list<int16_t> numbers, int32_t frames, int32_t type = 0) {
    // The type picks the keyword of the block's info lines: 0 gives SM and 1 gives NSM.
    OScene* scene = dmAddScene(track, At(at), u"Block");
    dmPokeMember(scene, kOSceneAngleTypeId, int32_t(type));
    for (int16_t number : numbers) {
      // An angle belongs to the track and not to the block, so one that an earlier block added is
      // used again and a second one of the same number is not made.
      OAngle* angle = track->GetAngle(number) ? track->GetAngle(number) : Keep(dmAddAngle(track, number));
      OAngleScene* angleScene = Keep(dmAddAngleScene(scene, angle, u"Angle"));
      auto* play = dynamic_cast<OPlayReference*>(angleScene->GetVideoPlay());
      // The play's duration is set by hand to the length of the clip it gets, so the angle fills
      // the frames asked for.
      dmPokeMember(play, kOPlayDurationId, At(frames));
      play->SetData(NewClip(u"/media/angle.m2v", frames), false);
    }
    return scene;
  }
  // Counterpart of AngleBlock for stories. It adds a new story for each number without looking for
  // an existing one, so a number should be given once per track.
  OScene* StoryBlock(int32_t at, std::initializer_list<int16_t> numbers, int32_t frames) {
    OScene* scene = dmAddScene(track, At(at), u"Stories");
    for (int16_t number : numbers) {
      OStory* story = Keep(dmAddStory(track, number));
      OStoryScene* storyScene = Keep(dmAddStoryScene(scene, story, u"Story"));
      // The story's scene gets the block's own start as its time.
      dmPokeMember(storyScene, kOTimecodeTimeId, At(at));
      auto* play = dynamic_cast<OPlayReference*>(storyScene->GetVideoPlay());
      dmPokeMember(play, kOPlayDurationId, At(frames));
      play->SetData(NewClip(u"/media/story.m2v", frames), false);
    }
    return scene;
  }
  // Unlike the /media paths, which are only names, the sub-picture needs a real bitmap because the
  // encoder reads it here. The name also names the file, so each sub-picture of a test needs its
  // own.
  OPlayReference* SubPicture(OSubPicStream* stream, int32_t at, const std::u16string& name) {
    const MString file = Picture(MString(name).ToUtf8() + ".bmp", 16, 8);
    auto* picture = NewAsset<OSubPic>(kOSubPicClassId, std::u16string(file.view()), name, 60);
    return Play(stream, kOSubPicPlayClassId, At(at), picture, At(0), At(60));
  }
  // The info list's first three fields of every line.
  std::vector<std::string> Kinds() const {
    std::vector<std::string> kinds;
    for (const std::string& line : Info()) {
      // Steps over the first field, its spaces, the second field and its spaces to reach the
      // third. In "MAIN  0  1   00:..." that is index 9, and the cut at the next space leaves
      // "MAIN  0  1" with its double spaces kept, so the expected texts must have them too.
      const size_t third =
          line.find_first_not_of(' ', line.find(' ', line.find_first_not_of(' ', line.find(' '))));
      kinds.push_back(line.substr(0, line.find(' ', third)));
    }
    return kinds;
  }

  // The track under test; SetUp makes it, and a test that needs a fresh one for each case puts its
  // own here.
  OVideoTrack* track = nullptr;
  // Must stay declared before the scope that holds its address, so that it is built first and
  // destroyed last.
  MuxListEncoder encoder;
  MuxListEncoderScope installed{&encoder};
};

TEST_F(MuxListCases, ATrackWithoutBlocksGivesOneMainLine) {
  ASSERT_TRUE(Make(track));
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"MAIN  0  1"}));
  EXPECT_EQ(List("cel", 1), (std::vector<std::string>{"CEL 1 00:00:00:00 \"The Long Opening\""}));
  EXPECT_EQ(Read(Path("cel", 1)), (std::vector<std::string>{"CEL 1"}));
  EXPECT_EQ(List("nav", 1).size(), 2u);
  EXPECT_FALSE(filetest::Exists(Path("mux", 2)));
}

// The main line takes list 1, the two angles lists 2 and 3, the three stories lists 4 to 6. The
// second field counts the blocks (1, then 2). The third is not the list number: it is 2 and 3 for
// the angles but 1 for every story.
TEST_F(MuxListCases, BlocksTakeTheNextNumbersInOrder) {
  AngleBlock(900, {1, 2}, 300);
  dmAddScene(track, At(1200), u"Between");
  StoryBlock(1800, {1, 2, 3}, 300);
  dmAddScene(track, At(2100), u"After");
  ASSERT_TRUE(Make(track));
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"MAIN  0  1", "SM  1  2", "SM  1  3", "MLT  2  1", "MLT  2  1",
                                               "MLT  2  1"}));
  const std::vector<std::string> info = Info();
  // Info lines count from 0 and lists from 1, so list n is named by line n - 1. No scene starts
  // inside a block, hence the single CEL entry in each of these lists.
  for (int n = 2; n <= 6; ++n) {
    EXPECT_NE(info[size_t(n - 1)].find("\"" + Path("mux", n) + "\" \"" + Path("cel", n) + "\" \"" +
                                       Path("nav", n) + "\" 2"),
              std::string::npos)
        << info[size_t(n - 1)];
    EXPECT_EQ(Read(Path("cel", n)), (std::vector<std::string>{"CEL 1"}));
  }
  // The story block covers frames 1800 to 2099: 1800 / 30 is one minute, 2099 is 69 seconds and 29
  // frames, and the length of 300 is ten seconds.
  EXPECT_NE(info[3].find("MLT  2  1  00:01:00:00 00:01:09:29 00:00:10:00"), std::string::npos) << info[3];
  // A story's video line carries 1; an angle's its stream number plus 1.
  EXPECT_EQ(Read(Path("mux", 3)), (std::vector<std::string>{"V 3"}));
  EXPECT_EQ(Read(Path("mux", 5)), (std::vector<std::string>{"V 1"}));
}

TEST_F(MuxListCases, AStillShowTrackGivesStillLinesAndNoBlocks) {
  // The stills name no real picture: the lines are what is tested.
  encoder.pretend = true;
  auto* folder = Keep(OTrackGroup::Create());
  ooObj::InsertIntoDatabase(database.Get(), folder);
  auto* stills = Keep(dmAddTrack<OStillTrack>(folder, kOStillShowTrackClassId, u"Stills"));
  for (int32_t at : {0, 150}) {
    auto* still = NewAsset<OStill>(kOYuvStillClassId, u"/media/still.bmp", u"Still", 150);
    Play(stills->GetStillStream(), kOStillShowPlayClassId, At(at), still, At(0), At(150));
  }
  ASSERT_TRUE(Make(stills));
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"MAIN  0  1"}));
  const std::vector<std::string> mux = List("mux", 1);
  ASSERT_EQ(mux.size(), 2u);
  // The second still starts at frame 150, thus at five seconds. The 19 characters stop just after
  // the path's first slash, and the tail is compared from the line's end, so the encoded file's
  // name in between is left open.
  EXPECT_EQ(mux[1].substr(0, 19), "ST 1 00:00:05:00 \"/");
  const std::string tail = "\" 00:00:00:00 00:00:04:29   00:00:00:00 00:00:04:29 \"Still\"";
  EXPECT_EQ(mux[1].substr(mux[1].size() - tail.size()), tail);
  EXPECT_EQ(Read(Path("mux", 1)), (std::vector<std::string>{"ST 1", "ST 1"}));
  // The encoder counts its stills even when it only pretends, one for each still asset placed.
  EXPECT_EQ(encoder.stills.load(), 2);
}

// All in frames: start is the play's place on the track, in the first frame used of the asset,
// length how long it plays.
struct AudioCase {
  const char* name;
  int32_t start, in, length;
  const char* line;  // in list 2 (the block from 900 to 1199); empty for none
};

// A play that begins before the block starts at the block's zero and skips what has already
// sounded. "from before" plays track frames 600 to 1199 from asset frame 30; at 900 it has reached
// 30 + 300 = 330, or 00:00:11:00, and it ends at 629, or 00:00:20:29. "past the end" starts 200
// frames in and keeps 100 of its 300 frames, asset frames 0 to 99.
TEST_F(MuxListCases, AudioIsCutToTheBlock) {
  const AudioCase cases[] = {
      {"inside", 1000, 0, 60,
       "A  1  00:00:03:10 \"/media/a.ac3\" 00:00:00:00 00:01:59:29 00:00:00:00 00:00:01:29 \"a\" "},
      {"from before", 600, 30, 600,
       "A  1  00:00:00:00 \"/media/a.ac3\" 00:00:00:00 00:01:59:29 00:00:11:00 00:00:20:29 \"a\" "},
      {"past the end", 1100, 0, 300,
       "A  1  00:00:06:20 \"/media/a.ac3\" 00:00:00:00 00:01:59:29 00:00:00:00 00:00:03:09 \"a\" "},
      {"after", 1200, 0, 60, ""},
  };
  AngleBlock(900, {1, 2}, 300);
  dmAddScene(track, At(1200), u"After");
  OAudioStream* stream = Keep(dmAddAudioStream(track, 1));
  auto* audio = NewAsset<OAudio>(kOAC3AudioClassId, u"/media/a.ac3", u"a", 3600);
  for (const AudioCase& c : cases) {
    SCOPED_TRACE(c.name);
    OPlayReference* play = Play(stream, kOAudioPlayClassId, At(c.start), audio, At(c.in), At(c.length));
    ASSERT_TRUE(Make(track));
    const std::vector<std::string> mux = List("mux", 2);
    EXPECT_EQ(mux.size(), *c.line ? 2u : 1u);
    // The size is asked again because a failed EXPECT goes on, and the index would then run past
    // the list.
    if (*c.line && mux.size() == 2) {
      EXPECT_EQ(mux[1], c.line);
    }
    // The track is shared by all cases; a play left on the stream would turn up in the next case's
    // list.
    stream->RemoveAt(stream->IndexOf(play));
  }
}

struct AngleTypeCase {
  int32_t type;
  const char* kind;   // the block's info lines, without the angle number
  const char* audio;  // the file of list 2's audio line
};

// Both cases hold the same two sounds, one on the track and one on the first angle's play, and
// only the block's type differs. List 2 is the first angle's, and its size of two shows that one
// sound replaces the other and is not added to it.
TEST_F(MuxListCases, ANonSeamlessBlockTakesItsAnglesOwnStreams) {
  const AngleTypeCase cases[] = {{0, "SM  1  ", "/media/track.ac3"}, {1, "NSM  1  ", "/media/own.ac3"}};
  for (const AngleTypeCase& c : cases) {
    SCOPED_TRACE(c.kind);
    track = NewTrack(u"T1");
    MainVideo(track, NewClip(u"/media/clip.m2v", 3600), 0, 3600);
    dmAddScene(track, At(0), u"Opening");
    OScene* block = AngleBlock(900, {1, 2}, 300, c.type);
    dmAddScene(track, At(1200), u"After");
    auto* trackAudio = NewAsset<OAudio>(kOAC3AudioClassId, u"/media/track.ac3", u"track", 3600);
    Play(Keep(dmAddAudioStream(track, 1)), kOAudioPlayClassId, At(0), trackAudio, At(0), At(3600));
    // The first angle's play has an audio stream of its own.
    auto* angle = dynamic_cast<OAngleScene*>(block->GetAngleSceneList()->GetObjectAt(0));
    auto* play = dynamic_cast<OVideoPlay*>(angle->GetVideoPlay());
    ASSERT_NE(play, nullptr);
    auto* own = Keep(dmAddNumberedStream<OAudioStream>(play->GetAudioStreamList(), kOAudioStreamClassId, 1));
    auto* ownAudio = NewAsset<OAudio>(kOAC3AudioClassId, u"/media/own.ac3", u"own", 300);
    // Placed at 900, where the block starts, which the list gives as 00:00:00:00.
    Play(own, kOAudioPlayClassId, At(900), ownAudio, At(0), At(300));
    ASSERT_TRUE(Make(track));
    EXPECT_EQ(Kinds(),
              (std::vector<std::string>{"MAIN  0  1", c.kind + std::string("2"), c.kind + std::string("3")}));
    const std::vector<std::string> mux = List("mux", 2);
    ASSERT_EQ(mux.size(), 2u);
    EXPECT_EQ(mux[1].find(std::string("A  1  00:00:00:00 \"") + c.audio + "\""), 0u) << mux[1];
  }
}

// The first two of the seven are the channel and quantization values poked here, 2 and 1; the test
// sets none of the other five. The 2 after the A is the stream's number, although it is the
// track's only audio stream.
TEST_F(MuxListCases, PcmAudioCarriesItsSevenNumbers) {
  auto* pcm = NewAsset<OPcmAudio>(kOPcmAudioClassId, u"/media/p.pcm", u"p", 3600);
  dmPokeMember(pcm, kOPcmAudioChannelId, int32_t(2));
  dmPokeMember(pcm, kOPcmAudioQuantizationId, int32_t(1));
  Play(Keep(dmAddAudioStream(track, 2)), kOAudioPlayClassId, At(0), pcm, At(0), At(3600));
  ASSERT_TRUE(Make(track));
  const std::vector<std::string> mux = List("mux", 1);
  ASSERT_EQ(mux.size(), 2u);
  EXPECT_EQ(mux[1],
            "A  2  00:00:00:00 \"/media/p.pcm\" 00:00:00:00 00:01:59:29 00:00:00:00 00:01:59:29 \"p\" 2 1 "
            "48000 0 0 4 0");
}

// What counts is the first frame. The sub-picture at 899 is left out although 59 of its 60 frames
// fall in the block, while the one at 1199 goes in with a single frame there, at 299 frames or
// 00:00:09:29.
TEST_F(MuxListCases, SubPicturesStartingInsideTheBlockGoWhole) {
  AngleBlock(900, {1, 2}, 300);
  dmAddScene(track, At(1200), u"After");
  OSubPicStream* stream = Keep(dmAddSubPicStream(track, 1));
  SubPicture(stream, 899, u"before");
  SubPicture(stream, 900, u"first");
  SubPicture(stream, 1199, u"last");
  ASSERT_TRUE(Make(track));
  const std::vector<std::string> mux = List("mux", 2);
  ASSERT_EQ(mux.size(), 3u);
  EXPECT_NE(mux[1].find("SP  1  00:00:00:00 \""), std::string::npos) << mux[1];
  EXPECT_NE(mux[1].find(".sp\" 00:00:00:00 00:00:01:29 00:00:00:00 00:00:01:29 \"first\" 0"),
            std::string::npos)
      << mux[1];
  EXPECT_NE(mux[2].find("SP  1  00:00:09:29 \""), std::string::npos) << mux[2];
  // Counted over the whole job and not for list 2: three assets are placed and three are encoded,
  // though list 2 names only two.
  EXPECT_EQ(encoder.subPictures.load(), 3);
  EXPECT_EQ(Read(Path("mux", 2)), (std::vector<std::string>{"V 2", "SP 1", "SP 1"}));
}

// The track's video starts at frame 300, and that frame becomes zero in the info and cel lists:
// the scene at 450 is written as 150 frames, 00:00:05:00. The two clips, 300 to 599 and 600 to
// 899, give one main line of 600 frames.
TEST_F(MuxListCases, TimesCountFromTheTrackStart) {
  OVideoTrack* late = NewTrack(u"Late");
  MainVideo(late, NewClip(u"/media/late.m2v", 600), 300, 300);
  Play(late->GetMainVideoStream(), kOMainVideoPlayClassId, At(600), NewClip(u"/media/more.m2v", 300), At(0),
       At(300));
  dmAddScene(late, At(300), u"First");
  dmAddScene(late, At(450), u"Second");
  ASSERT_TRUE(Make(late));
  EXPECT_EQ(Info()[0].find("MAIN  0  1   00:00:00:00 00:00:19:29 00:00:20:00   \""), 0u) << Info()[0];
  EXPECT_EQ(Read(Path("mux", 1)), (std::vector<std::string>{"V 1"}));
  EXPECT_EQ(List("cel", 1),
            (std::vector<std::string>{"CEL 1 00:00:00:00 \"First\"", "CEL 2 00:00:05:00 \"Second\""}));
}

// The first three values are handed to Make, the switches are set on the clip. With generator
// false the switches decide and the fields are ignored; with it true the fields decide. The number
// in the tail is 1 for the first file, 2 for the second and 3 for both.
struct CaptionCase {
  bool generator, field1, field2;
  uint8_t switch1, switch2;
  const char* tail;
};

TEST_F(MuxListCases, CaptionsComeFromTheFlagsOrTheAsset) {
  const CaptionCase cases[] = {
      {false, false, false, 0, 0, "\"T1\" 0 \"-\" \"-\" "},
      {false, true, true, 1, 0, "\"T1\" 1 \"/media/cc1.scc\" \"-\" "},
      {false, false, false, 1, 1, "\"T1\" 3 \"/media/cc1.scc\" \"/media/cc2.scc\" "},
      {true, false, true, 1, 1, "\"T1\" 2 \"-\" \"/media/cc2.scc\" "},
      {true, false, false, 1, 1, "\"T1\" 0 \"-\" \"-\" "},
  };
  auto* clip = dynamic_cast<OVideo*>(track->GetMainVideoStream()->GetFirstPlay()->GetData());
  // Both file names stay set for every row, so a "-" in the tail comes from a field being off and
  // not from a missing name.
  dmPokeText(clip, kOVideoLine21File1Id, u"/media/cc1.scc");
  dmPokeText(clip, kOVideoLine21File2Id, u"/media/cc2.scc");
  for (const CaptionCase& c : cases) {
    dmPokeMember(clip, kOVideoLine21Switch1Id, c.switch1);
    dmPokeMember(clip, kOVideoLine21Switch2Id, c.switch2);
    ASSERT_TRUE(Make(track, c.generator, c.field1, c.field2));
    const std::string line = List("mux", 1).at(0);
    // Cuts the line from the quoted track name on, leaving out whatever stands before it.
    EXPECT_EQ(line.substr(line.find(" \"T1\"") + 1), c.tail);
  }
}

TEST_F(MuxListCases, EveryMuxListEndsWithTheDivxLineWhenOn) {
  AngleBlock(900, {1, 2}, 300);
  dmAddScene(track, At(1200), u"After");
  // The first run, with the setting off, shows that a list otherwise ends with its video line. The
  // second writes the same lists again with the interval, 3, in their last line.
  ASSERT_TRUE(Make(track));
  for (int n : {1, 2, 3}) EXPECT_EQ(List("mux", n).back().substr(0, 2), "V ");
  dmPokeMember(track, kOVideoTrackDivxId, uint8_t(1));
  dmPokeMember(track, kOVideoTrackDivxIntervalId, int32_t(3));
  ASSERT_TRUE(Make(track));
  for (int n : {1, 2, 3}) {
    EXPECT_EQ(List("mux", n).back(), "DV  3");
    EXPECT_EQ(Read(Path("mux", n)).back(), "DV 3");
  }
}

// A name ending its field or its line would add or cut entries: names are
// labels with those characters made "_"; a path no list can name fails the
// job with an error naming its asset.
TEST_F(MuxListCases, NamesAreLabelsAndAPathNoListCanNameFailsTheJob) {
  // The closing quote, the carriage return and the line feed each become one "_", which gives the
  // three in "_hi___CEL 9".
  track->SetName(u"Say \"hi\"\r\nCEL 9", false, false);
  // Written as it stands, this name would end its line and start a second, well-formed CEL entry;
  // the Read below finds only one.
  track->GetScene(1)->SetName(u"Cut\nCEL 2 00:00:00:00 \"x", false, false);
  ASSERT_TRUE(Make(track));
  const std::vector<std::string> mux = List("mux", 1);
  ASSERT_EQ(mux.size(), 1u);
  EXPECT_NE(mux[0].find(" \"Say _hi___CEL 9\" 0 \"-\" \"-\" "), std::string::npos) << mux[0];
  EXPECT_EQ(List("cel", 1), (std::vector<std::string>{"CEL 1 00:00:00:00 \"Cut_CEL 2 00:00:00:00 _x\""}));
  EXPECT_EQ(Read(Path("cel", 1)), (std::vector<std::string>{"CEL 1"}));

  auto* audio = NewAsset<OAudio>(kOAC3AudioClassId, u"/media/a\"b.ac3", u"Quoted", 3600);
  Play(Keep(dmAddAudioStream(track, 1)), kOAudioPlayClassId, At(0), audio, At(0), At(3600));
  // The run above succeeded and left this file behind. It has to go first, or its absence after
  // the failed run could not be tested.
  std::filesystem::remove(Base().ToUtf8());
  // Set up only now, so that the count of one covers the failing run alone.
  dmMessageCapture messages;
  EXPECT_FALSE(Make(track));
  EXPECT_FALSE(filetest::Exists(Base().ToUtf8()));
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].kind, kMessageKindError);
  EXPECT_NE(messages.messages[0].text.find("Quoted"), std::string::npos) << messages.messages[0].text;
}

}  // namespace
