// Tests of the older script's "SubPicSet" and "SubTitle" blocks: what a
// set and its "StreamID" sub-blocks read and refuse, the file preparation,
// and, in a project from the data model's builder with BMP pictures
// written at test time, the conversion into sub-picture folders, the
// plays placed on a track's sub-picture streams and the highlight play of
// an overlay; then the subtitle's sets with their offsets, PAL times,
// format versions and file paths.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MImpose.h"
#include "MSgiSubPic.h"
#include "MSubPicSet.h"
#include "MSubTitle.h"
#include "MVolManager.h"
#include "OHighlightPlay.h"
#include "OSubPic.h"
#include "OTrackDataStream.h"
#include "OverlexTestSupport.h"
#include "SGIConversionServices.h"
#include "SGIConversionContext.h"
#include "SGIImporting.h"
#include "SGIScriptImporter.h"
#include "dmAssetTest.h"
#include "dmTrackBuilders.h"

namespace {

// Hours and minutes stay zero, so a test names a time by second and frame alone. The rate defaults
// to 30 frames a second; expectations for a PAL block have to pass kFrameType25 themselves.
CTimecode SetAt(uint16_t second, uint16_t frame, frame_type_t type = kFrameType30) {
  return CTimecode(0, 0, second, frame, type);
}

// The script of one top-level block behind the header of the version.
std::string SetScript(const std::string& block, int version = 3) {
  return "QuillmarkDVD.Script." + std::to_string(version) + "\n" + block;
}

// Reads a whole script (header included) into importer.
sgiimport::Imported ReadSetScript(CSGIScriptImporter& importer, const std::string& script) {
  // The folder object ends with this function, so a test works on what the importer holds after
  // the reading and must not count on the script file still being there.
  filetest::TempFolder folder;
  filetest::WriteAll(folder.File("set.scp"), script);
  return sgiimport::ReadPath(importer, folder.File("set.scp"));
}

// The error heads of a reading, without the lines they name.
std::vector<std::string> SetErrorHeads(const sgiimport::Imported& imported) {
  std::vector<std::string> heads;
  const std::string head = "E:syntax error: ";
  for (const std::string& error : sgiimport::Errors(imported))
    heads.push_back(error.substr(head.size(), error.find(" near line") - head.size()));
  return heads;
}

// Null comes back both for a name the root does not hold and for a medium of another class, so a
// caller that must tell the two apart has to ask FindMedia itself.
template <class Media>
Media* MediaOf(CSGIScriptImporter& importer, const char16_t* name) {
  return dynamic_cast<Media*>(importer.GetRoot().FindMedia(name));
}

TEST(SGISubPicSetReading, ModesStreamsAndRefusals) {
  struct Row {
    const char* members;
    int32_t mode;                     // -1: the block is refused
    std::vector<std::string> errors;  // the refusal's reports
  };
  // A block that names no mode reads as a menu. The last row shows how a refusal climbs: the
  // unknown Colour is reported first, then the SubPic around it, then the StreamID around that, so
  // the order of the expected errors matters.
  const Row rows[] = {
      {"", MSubPicSet::kModeMenu, {}},
      {"SubPicSetMode = subtitle", MSubPicSet::kModeSubtitle, {}},
      {"SubPicSetMode = OverlaySubtitle ISRCSelectedGroup = Group3", MSubPicSet::kModeOverlaySubtitle, {}},
      // Read and dropped.
      {"ISRC8 { ValidityFlag = True }", MSubPicSet::kModeMenu, {}},
      {"SubPicSetMode = Karaoke", -1, {"syntax error at keyword(SubPicSetMode)"}},
      {"ISRC9 { }", -1, {"illegal keyword(ISRC9)"}},
      // Two streams of one number would key their pictures alike.
      {"StreamID 0 { } StreamID 1 { } StreamID 0 { }", -1, {"syntax error at keyword(StreamID)"}},
      {"StreamID 0 { SubPic { Colour = 3 } }",
       -1,
       {"illegal keyword(Colour)", "syntax error at keyword(SubPic)", "syntax error at keyword(StreamID)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.members);
    CSGIScriptImporter importer;
    const sgiimport::Imported imported =
        ReadSetScript(importer, SetScript(std::string("SubPicSet S : VM {\n") + row.members + "\n}\n"));
    EXPECT_EQ(imported.result, row.mode >= 0) << testing::PrintToString(imported.messages);
    // The whole list is compared, so a row that reads well must also report no errors.
    EXPECT_EQ(SetErrorHeads(imported), row.errors);
    // A refused block has no set to look at, and its row ends here.
    if (row.mode < 0) continue;
    MSubPicSet* set = MediaOf<MSubPicSet>(importer, u"S");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetElementKind(), 10);
    EXPECT_EQ(set->GetSetMode(), row.mode);
  }
}

// The frames 28 and 27 in the script lie past the last frame of a PAL second on purpose: the same
// text must read unchanged at 30 frames and be held at 24 for PAL.
TEST(SGISubPicSetReading, StreamsKeepTheirPicturesAndPALTimes) {
  for (const bool pal : {false, true}) {
    SCOPED_TRACE(pal);
    CSGIScriptImporter importer;
    const sgiimport::Imported imported = ReadSetScript(
        importer, SetScript(std::string("SubPicSet S {\n") + (pal ? "  Resolution = PAL\n" : "") +
                            "  StreamID 2 {\n    StartTime = 00:00:01:28\n    ScriptFile = \"s2.txt\"\n"
                            "    SubPic { StartTime = 00:00:03:27 FilePath = \"a.bmp\" }\n"
                            "    SubPic { StartTime = 00:00:05:00 }\n  }\n"
                            "  StreamID 0 {\n  }\n}\n"));
    ASSERT_TRUE(imported.result) << testing::PrintToString(imported.messages);
    MSubPicSet* set = MediaOf<MSubPicSet>(importer, u"S");
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetStreamCount(), 2);
    // The index is the stream's place in the script and not its StreamID: the block with id 2 is
    // written first and stays at index 0, while id 0 follows at index 1.
    const MSubPicStream& stream = set->GetStream(0);
    EXPECT_EQ(stream.GetStreamId(), 2);
    EXPECT_EQ(set->GetStream(1).GetStreamId(), 0);
    EXPECT_EQ(stream.GetScriptFile().ToUtf8(), "s2.txt");
    ASSERT_EQ(stream.GetPictureCount(), 2);
    // PAL keeps the digits at 25 frames a second (frames past 24 stop at
    // 24), in the list's times and the pictures' alike.
    const frame_type_t rate = pal ? kFrameType25 : kFrameType30;
    // A picture's start can be asked of the stream by index or of the picture itself, and the two
    // must agree. 00:00:03:27 is expected as second 3, frame 27, or as second 3, frame 24 under
    // PAL.
    EXPECT_EQ(stream.GetPictureStart(0), SetAt(3, pal ? 24 : 27, rate));
    EXPECT_EQ(stream.GetPicture(0).GetStartTime(), SetAt(3, pal ? 24 : 27, rate));
    EXPECT_EQ(stream.GetPictureStart(1), SetAt(5, 0, rate));
    EXPECT_EQ(stream.GetStartTime(), SetAt(1, pal ? 24 : 28, rate));
  }
}

// A range that starts and ends on the same frame counts as no data duration. One frame between the
// ends is enough to make one, and a start at zero does not stop a longer range from counting.
TEST(SGISubPicSetReading, OneFrameHasNoDataDuration) {
  struct Row {
    const char* duration;
    bool has;
  };
  for (const Row& row : {Row{"(00:00:05:00, 00:00:05:00)", false}, Row{"(00:00:05:00, 00:00:05:01)", true},
                         Row{"(00:00:00:00, 00:00:01:00)", true}}) {
    SCOPED_TRACE(row.duration);
    CSGIScriptImporter importer;
    ASSERT_TRUE(ReadSetScript(importer, SetScript(std::string("SubPicSet S {\n DataDuration = ") +
                                                  row.duration + "\n}\n"))
                    .result);
    EXPECT_EQ(MediaOf<MSubPicSet>(importer, u"S")->HasDataDuration(), row.has);
  }
}

// Only an overlay subtitle's streams move their script files; every
// picture moves, and a picture that leaves the script's folder fails.
TEST(SGISubPicSetReading, PreparedFiles) {
  // This folder is the target the files are moved to in the expected paths; it is a different one
  // from the temporary folder ReadSetScript reads the script from.
  filetest::TempFolder restore;
  const MString directory = MString::FromUtf8(restore.Path());
  const std::string moved = restore.Path() + "/subpict/";
  struct Row {
    const char* mode;
    const char* picture;
    bool prepared;
    std::string pictureAfter;
    std::string scriptAfter;
  };
  // A backslash in a picture path comes out as a slash. In the last row the first ".." leads from
  // subpict back to the target folder and the second leaves it, so the preparation fails, yet the
  // picture still carries the joined path afterwards.
  const Row rows[] = {
      {"Menu", "a.bmp", true, moved + "a.bmp", "s.txt"},
      {"Subtitle", "sub\\a.bmp", true, moved + "sub/a.bmp", "s.txt"},
      {"OverlaySubtitle", "a.bmp", true, moved + "a.bmp", moved + "s.txt"},
      {"Menu", "../../a.bmp", false, moved + "../../a.bmp", "s.txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.mode) + " " + row.picture);
    CSGIScriptImporter importer;
    ASSERT_TRUE(
        ReadSetScript(importer, SetScript(std::string("SubPicSet S {\n SubPicSetMode = ") + row.mode +
                                          "\n StreamID 0 { ScriptFile = \"s.txt\" SubPic { FilePath = \"" +
                                          row.picture + "\" } }\n}\n"))
            .result);
    MSubPicSet* set = MediaOf<MSubPicSet>(importer, u"S");
    // The log starts after the reading, so that the comparison below sees the messages of the
    // preparation and none of the importer's.
    filetest::MessageLog log;
    EXPECT_EQ(set->PrepareFiles(importer.GetRoot(), &directory, u"subpict"), row.prepared);
    EXPECT_EQ(set->GetStream(0).GetPicture(0).GetFilePath().ToUtf8(), row.pictureAfter);
    EXPECT_EQ(set->GetStream(0).GetScriptFile().ToUtf8(), row.scriptAfter);
    // The message names the path after the move and not the one written in the script, which is
    // why it is built from pictureAfter.
    const std::vector<std::string> errors = {"E:" + row.pictureAfter + " is outside the script folder."};
    EXPECT_EQ(log.messages, row.prepared ? std::vector<std::string>{} : errors);
    // Without a directory nothing moves.
    EXPECT_TRUE(set->PrepareFiles(importer.GetRoot(), nullptr, u"subpict"));
  }
}

// ---- in a project ---------------------------------------------------------------------

// Three button sets of one overlay: two buttons, one, three.
constexpr char kSetOverlay[] = R"(Impose O : VM {
    Button B1 {
        ButtonNo 1 { ButtonPosition1 = (10, 20, 110, 60) Command = "LinkPGCN 1" }
        ButtonNo 2 { ButtonPosition1 = (200, 20, 300, 60) Command = "JumpTT 1" }
    }
    Button B2 {
        ButtonNo 1 { }
    }
    Button B3 {
        ButtonNo 3 { }
    }
}
Impose Bare : VM {
}
)";

// The tests of this fixture run in a fixed order: write pictures and read the script, convert the
// set under root, make a track, then place the set on it. Placing looks for what the conversion
// made, so a test that skips a step has nothing to place.
class SGISubPicSetProject : public dmAssetTest {
 protected:
  // The context is released before the base class tears down, so that it does not outlive the
  // project its conversions worked on.
  void TearDown() override {
    context.reset();
    dmAssetTest::TearDown();
  }
  // A BMP picture of pixel codes in the encoder's rule colours.
  std::string Bmp(const std::string& name) {
    // A failed write is recorded by the EXPECT but does not stop the test, and the path is
    // returned either way. All 128 pixels have code 1, since these tests look at placing and
    // naming and not at the image.
    const int width = 16, height = 8;
    std::vector<int> codes(size_t(width * height), 1);
    EXPECT_TRUE(overlextest::WriteBmp(pictures.File(name), overlextest::FromCodes(width, height, codes)));
    return pictures.File(name);
  }
  // A "SubPic" block of a picture at the start (in seconds), shown for a
  // second, forced when asked.
  std::string Picture(int second, bool forced = false) {
    // The second is padded to two digits, so 3 gives 00:00:03:00 and the file p3.bmp. Values must
    // stay below 60, and two pictures of the same second in one test share one file.
    const std::string start = "00:00:" + std::string(second < 10 ? "0" : "") + std::to_string(second) + ":00";
    return "SubPic { StartTime = " + start + " FilePath = \"" + Bmp("p" + std::to_string(second) + ".bmp") +
           "\" DisplayStart { CmdStart = 00:00:00:00" + (forced ? " ForcedStart = True" : "") +
           " } DisplayStop { CmdStart = 00:00:01:00 } }\n";
  }
  // Reads the script and publishes its root for a conversion.
  bool Read(const std::string& script) {
    // Meant to be called once in a test: make_unique builds the new context before the old one is
    // let go, so a second call would have two of them alive for a moment.
    const sgiimport::Imported imported = ReadSetScript(importer, script);
    EXPECT_TRUE(imported.result) << testing::PrintToString(imported.messages);
    context = std::make_unique<CSGIConversionContext>(importer.GetRoot());
    return imported.result && context->IsPublished();
  }
  OVideoTrack* Track(const std::u16string& name) {
    // The builder hands each object it makes to the callback, which passes it to Keep, as is done
    // for the scene below. The track gets a scene at time zero, and tests add further scenes after
    // it.
    OVideoTrack* track = dmNewVideoTrack(database.Get(), name, [this](auto* made) { return Keep(made); });
    Keep(dmAddScene(track, SetAt(0, 0), u"Scene"));
    return track;
  }
  // The start times of the plays on the track's stream of the number, and
  // the names of their sub-pictures.
  struct Placed {
    std::vector<CTimecode> starts;
    std::vector<std::string> names;
  };
  static Placed PlacedOn(OTrack* track, int16_t number) {
    Placed placed;
    // A stream that does not exist gives the same empty result as one without plays. A test that
    // must tell them apart also checks GetSubPicStreamCount.
    OSubPicStream* stream = track->GetSubPicStream(number);
    for (OPlayReference* play = stream ? stream->GetFirstPlay() : nullptr; play; play = play->GetNextPlay()) {
      placed.starts.push_back(play->GetStartTimeToVideo());
      char16_t name[256] = {};
      // The name is added even when the play's data is no sub-picture, as an empty string, so that
      // starts and names keep the same length and index.
      if (auto* subPic = dynamic_cast<OSubPic*>(play->GetData())) subPic->GetName(name);
      placed.names.push_back(MString(name).ToUtf8());
    }
    return placed;
  }

  CSGIScriptImporter importer;
  std::unique_ptr<CSGIConversionContext> context;
  filetest::TempFolder pictures;
};

// The script puts StreamID 2 before StreamID 0 and leaves out 1, to show that neither order nor
// gaps change the numbering of the track's streams.
TEST_F(SGISubPicSetProject, ConvertsIntoAFolderAndPlacesAtTheOffset) {
  ASSERT_TRUE(Read(SetScript("SubPicSet S {\n StreamID 2 {\n" + Picture(1) + Picture(3) +
                             " }\n StreamID 0 {\n" + Picture(2) + " }\n}\n")));
  MSubPicSet* set = MediaOf<MSubPicSet>(importer, u"S");
  ASSERT_TRUE(set->ConvertInto(root, kNonDrop));
  // The pictures in a folder named after the set, numbered in each stream.
  for (const char* name : {"S-3-1", "S-3-2", "S-1-1"}) {
    SCOPED_TRACE(name);
    MString key;
    key.Format(u" 0 %s", MString::FromUtf8(name));
    auto* made = dynamic_cast<OSubPic*>(FindConvertedObjectByKey(database.Get(), key, kOSubPicClassId));
    ASSERT_NE(made, nullptr);
    auto* folder = dynamic_cast<ODataGroup*>(made->FindParentOfClass(kODataGroupClassId));
    ASSERT_NE(folder, nullptr);
    char16_t folderName[256] = {};
    EXPECT_EQ(MString(folder->GetName(folderName)).ToUtf8(), "S");
    // The next group above the set's folder is the one given to ConvertInto, so the set adds a
    // single level.
    EXPECT_EQ(folder->FindParentOfClass(kODataGroupClassId), root);
  }

  // Stream id 2 plays on stream 3: the track's streams up to it are added.
  OVideoTrack* track = Track(u"T");
  ASSERT_TRUE(set->PlaceOnTrack(track, SetAt(10, 0)));
  // The set fills streams 1 and 3, but the count is 3 because number 2 had to be added on the way.
  // It stays empty, as checked below.
  EXPECT_EQ(track->GetSubPicStreamCount(), 3);
  Placed third = PlacedOn(track, 3);
  // Each play starts at the offset plus the picture's own start: 10 + 1 = 11 and 10 + 3 = 13
  // seconds.
  EXPECT_EQ(third.starts, (std::vector<CTimecode>{SetAt(11, 0), SetAt(13, 0)}));
  EXPECT_EQ(third.names, (std::vector<std::string>{"S-3-1", "S-3-2"}));
  Placed first = PlacedOn(track, 1);
  EXPECT_EQ(first.starts, std::vector<CTimecode>{SetAt(12, 0)});
  EXPECT_EQ(first.names, std::vector<std::string>{"S-1-1"});
  EXPECT_TRUE(PlacedOn(track, 2).starts.empty());
  // A set placed again at another offset finds its streams.
  ASSERT_TRUE(set->PlaceOnTrack(track, SetAt(20, 0)));
  EXPECT_EQ(track->GetSubPicStreamCount(), 3);
  // The second placing adds its plays behind the earlier ones and replaces nothing: 20 + 1 = 21
  // and 20 + 3 = 23 seconds follow 11 and 13.
  EXPECT_EQ(PlacedOn(track, 3).starts,
            (std::vector<CTimecode>{SetAt(11, 0), SetAt(13, 0), SetAt(21, 0), SetAt(23, 0)}));
}

// An angle play makes the stream of the number alone.
TEST_F(SGISubPicSetProject, AnAnglePlayTakesTheStreamOfItsNumber) {
  ASSERT_TRUE(Read(SetScript("SubPicSet S {\n StreamID 2 {\n" + Picture(1) + " }\n}\n")));
  MSubPicSet* set = MediaOf<MSubPicSet>(importer, u"S");
  ASSERT_TRUE(set->ConvertInto(root, kNonDrop));
  OVideoTrack* track = Track(u"T");
  // The angle needs a scene of its own as its block, here from second 30, and the offset passed to
  // PlaceOnAnglePlay below is that same time.
  OScene* block = Keep(dmAddScene(track, SetAt(30, 0), u"Block"));
  OAngleScene* angle = Keep(dmAddAngleScene(block, Keep(dmAddAngle(track, 1)), u"Angle"));
  auto* play = dynamic_cast<OAlternativeVideoPlay*>(angle->GetVideoPlay());
  ASSERT_NE(play, nullptr);
  ASSERT_TRUE(set->PlaceOnAnglePlay(play, SetAt(30, 0)));
  // PlaceOnTrack would have filled up streams 1 to 3 for StreamID 2; the angle play holds a single
  // stream, found under number 3.
  EXPECT_EQ(play->GetSubPicStreamCount(), 1);
  auto* stream = dynamic_cast<OSubPicStream*>(play->GetSubPicStream(3));
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(stream->GetPlayCount(), 1);
  // The start counts from the beginning of the video and not from the block: 30 + 1 = 31 seconds.
  EXPECT_EQ(stream->GetFirstPlay()->GetStartTimeToVideo(), SetAt(31, 0));
  // The track's own streams are left alone when the set goes to an angle play.
  EXPECT_EQ(track->GetSubPicStreamCount(), 0);
}

TEST_F(SGISubPicSetProject, APALSetPlacesAt25FrameTimes) {
  ASSERT_TRUE(
      Read(SetScript("SubPicSet P {\n Resolution = PAL\n StreamID 0 {\n" + Picture(1) +
                     "SubPic { StartTime = 00:00:02:29 DisplayStop { CmdStart = 00:00:00:10 } }\n }\n}\n")));
  MSubPicSet* set = MediaOf<MSubPicSet>(importer, u"P");
  ASSERT_TRUE(set->ConvertInto(root, kNonDrop));
  OVideoTrack* track = Track(u"T");
  ASSERT_TRUE(set->PlaceOnTrack(track, CTimecode()));
  // The offset is a default timecode, yet the plays come out at the set's 25 frame rate. The
  // second picture, written as 00:00:02:29 and without a file, is still placed, at second 2, frame
  // 24.
  EXPECT_EQ(PlacedOn(track, 1).starts,
            (std::vector<CTimecode>{SetAt(1, 0, kFrameType25), SetAt(2, 24, kFrameType25)}));
}

// A stream the track cannot have leaves the track as it was.
TEST_F(SGISubPicSetProject, AStreamPastTheLastIsReported) {
  // StreamID 32 becomes stream number 33, one past the 32 sub-picture streams a DVD title can
  // have. The conversion does not mind; the refusal comes from the placing.
  ASSERT_TRUE(Read(SetScript("SubPicSet S {\n StreamID 32 {\n" + Picture(1) + " }\n}\n")));
  MSubPicSet* set = MediaOf<MSubPicSet>(importer, u"S");
  ASSERT_TRUE(set->ConvertInto(root, kNonDrop));
  OVideoTrack* track = Track(u"T");
  filetest::MessageLog log;
  EXPECT_FALSE(set->PlaceOnTrack(track, CTimecode()));
  EXPECT_EQ(log.messages, std::vector<std::string>{"E:No sub-picture stream 33 on track T."});
  // The count must still be zero: the streams below 33 are not added before the number is found to
  // be too high.
  EXPECT_EQ(track->GetSubPicStreamCount(), 0);
}

// A stream's marks: "." at every tenth picture, the line ended after a
// stream of ten or more.
TEST_F(SGISubPicSetProject, ProgressMarksOfLongStreams) {
  std::string many, few;
  for (int n = 0; n < 25; ++n) many += "SubPic { }\n";
  for (int n = 0; n < 8; ++n) few += "SubPic { }\n";
  ASSERT_TRUE(Read(SetScript("SubPicSet Many {\n StreamID 0 {\n" + many +
                             " }\n}\nSubPicSet Few {\n StreamID 0 {\n" + few + " }\n}\n")));
  // 25 pictures give a dot at the 10th and the 20th, then the empty line end. Eight pictures reach
  // no dot and so need no line end either.
  for (const auto& [name, marks] : {std::pair{u"Many", std::vector<std::string>{"I:.", "I:.", "I:"}},
                                    std::pair{u"Few", std::vector<std::string>{}}}) {
    SCOPED_TRACE(MString(name).ToUtf8());
    filetest::MessageLog log;
    ASSERT_TRUE(MediaOf<MSubPicSet>(importer, name)->ConvertInto(root, kNonDrop));
    std::vector<std::string> seen;
    // The messages that name the work are left out, so the comparison sees the progress marks
    // alone.
    for (const std::string& message : log.messages)
      if (!message.starts_with("I:Converting ")) seen.push_back(message);
    EXPECT_EQ(seen, marks);
  }
}

TEST_F(SGISubPicSetProject, AnOverlayHighlightsFromItsFirstButtonSet) {
  ASSERT_TRUE(Read(
      SetScript(std::string(kSetOverlay) + "SubPicSet M {\n StreamID 0 {\n" + Picture(0, true) + " }\n}\n")));
  MSubPicSet* set = MediaOf<MSubPicSet>(importer, u"M");
  MImpose* overlay = importer.GetRoot().FindOverlay(2, u"", u"O");
  MImpose* bare = importer.GetRoot().FindOverlay(2, u"", u"Bare");
  ASSERT_NE(overlay, nullptr);
  ASSERT_NE(bare, nullptr);
  ASSERT_EQ(overlay->GetButtonSetCount(), 3);
  ASSERT_TRUE(set->ConvertInto(root, kNonDrop));
  OVideoTrack* track = Track(u"T");
  // The span lasts 20 frames while the picture shows for a full second, so the duration checked
  // below can be told to come from the span.
  CDuration span;
  span.SetStartTime(SetAt(0, 0));
  span.SetDuration(SetAt(0, 20));
  // No highlight stream before the set is placed.
  EXPECT_FALSE(set->AddOverlayHighlight(track, *overlay, span));
  ASSERT_TRUE(set->PlaceOnTrack(track, CTimecode()));

  // The log is opened here to give the assertion below something to print when the highlight
  // cannot be made.
  filetest::MessageLog log;
  ASSERT_TRUE(set->AddOverlayHighlight(track, *overlay, span)) << testing::PrintToString(log.messages);
  OHighlightStream* highlights = track->GetHighlightStream();
  ASSERT_NE(highlights, nullptr);
  ASSERT_EQ(highlights->GetPlayCount(), 1);
  auto* play = dynamic_cast<OHighlightPlay*>(highlights->GetFirstPlay());
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->GetStartTimeToVideo(), SetAt(0, 0));
  EXPECT_EQ(play->GetDuration(), SetAt(0, 20));
  // The three button sets hold two, one and three buttons, so a count of 2 shows that the first of
  // them was used.
  EXPECT_EQ(play->GetButtonCount(), 2);
  MString id;
  // The context files a highlight under the decimal text of its play's object id, together with
  // the button set it came from. The key has to be formatted the same way here.
  id.Format(u"%d", play->GetObjectID());
  EXPECT_EQ(context->GetHighlights(), (SGIHighlightMap{{id, overlay->GetButtonSet(0)}}));
  // An overlay without buttons makes nothing.
  EXPECT_TRUE(set->AddOverlayHighlight(track, *bare, span));
  EXPECT_EQ(highlights->GetPlayCount(), 1);
}

// ---- subtitles -----------------------------------------------------------------------------

TEST(SGISubTitleReading, OffsetsDurationsAndPALTimes) {
  struct Row {
    const char* standard;
    frame_type_t rate;
    CTimecode end;
  };
  // The play duration 10:00 to 14:29 moved to zero ends at 4:29. Under PAL frame 29 is first held
  // at 24, so the end is 4:24.
  for (const Row& row : {Row{"", kFrameType30, SetAt(4, 29)},
                         Row{"Resolution = PAL", kFrameType25, SetAt(4, 24, kFrameType25)}}) {
    SCOPED_TRACE(row.standard);
    CSGIScriptImporter importer;
    const sgiimport::Imported imported = ReadSetScript(
        importer,
        SetScript(std::string("SubTitle W {\n ") + row.standard +
                  "\n BaseTime = 00:00:01:24\n"
                  " SubPicSet A { PlayDuration = (00:00:10:00, 00:00:14:29) DataDuration = (00:01:00:00, "
                  "00:02:00:00) }\n SubPicSet B { PlayDuration = (00:00:20:00, 00:00:21:00) }\n}\n"));
    ASSERT_TRUE(imported.result) << testing::PrintToString(imported.messages);
    MSubTitle* subtitle = MediaOf<MSubTitle>(importer, u"W");
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->GetElementKind(), 7);
    // Frame 24 exists at both rates, so the base time keeps its digits and differs in its rate
    // alone.
    EXPECT_EQ(subtitle->GetBaseTime(), SetAt(1, 24, row.rate));
    ASSERT_EQ(subtitle->GetSetCount(), 2);
    // A set's offset is the start of its play duration as written, kept by the subtitle because
    // the set's own durations are moved to zero.
    EXPECT_EQ(subtitle->GetSetOffset(0), SetAt(10, 0, row.rate));
    EXPECT_EQ(subtitle->GetSetOffset(1), SetAt(20, 0, row.rate));
    // Both durations are the play duration moved to the start.
    const MSubPicSet& set = subtitle->GetSet(0);
    // The script gives set A a data duration from one to two minutes, and none of it remains: it
    // ends up equal to the play duration.
    for (const CDuration* duration : {&set.GetPlayDuration(), &set.GetDataDuration()}) {
      EXPECT_EQ(duration->GetStartTime(), SetAt(0, 0, row.rate));
      EXPECT_EQ(duration->GetEndTime(), row.end);
    }
    // The sets stay the subtitle's.
    EXPECT_EQ(importer.GetRoot().FindMedia(u"A"), nullptr);
  }
}

TEST(SGISubTitleReading, VersionsModesAndPaths) {
  filetest::TempFolder restore;
  const MString directory = MString::FromUtf8(restore.Path());
  const std::string moved = restore.Path() + "/subpict/";
  struct Row {
    int version;
    const char* sets;
    std::vector<int32_t> modes;
    std::string path;
  };
  // In version 13 a written mode has no effect and both sets read as 0. In version 14 it counts,
  // and a set without one reads as 1. The second and third rows hold the same two modes in
  // opposite order and differ in whether the subtitle's file moves, so the order of the sets
  // matters.
  const Row rows[] = {
      {13, "SubPicSet A { SubPicSetMode = OverlaySubtitle } SubPicSet B { }", {0, 0}, moved + "w.sub"},
      {14, "SubPicSet A { SubPicSetMode = OverlaySubtitle } SubPicSet B { }", {2, 1}, "w.sub"},
      {14, "SubPicSet A { } SubPicSet B { SubPicSetMode = OverlaySubtitle }", {1, 2}, moved + "w.sub"},
      // Without sets the path stays.
      {14, "", {}, "w.sub"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.version) + " " + row.sets);
    CSGIScriptImporter importer;
    const std::string sets = std::string(row.sets);
    // The stream goes in before the first closing brace, which is the end of set A, so set B gets
    // no picture. An empty text has to be passed through untouched: find would return npos there,
    // and substr from npos throws.
    const std::string withPictures = sets.empty() ? sets
                                                  : sets.substr(0, sets.find('}')) +
                                                        " StreamID 0 { SubPic { FilePath = \"a.bmp\" } } " +
                                                        sets.substr(sets.find('}'));
    ASSERT_TRUE(ReadSetScript(
                    importer,
                    SetScript("SubTitle W {\n FilePath = \"w.sub\"\n " + withPictures + "\n}\n", row.version))
                    .result);
    MSubTitle* subtitle = MediaOf<MSubTitle>(importer, u"W");
    ASSERT_TRUE(subtitle->PrepareFiles(importer.GetRoot(), &directory, u"subpict"));
    std::vector<int32_t> modes;
    for (int32_t i = 0; i < subtitle->GetSetCount(); ++i) modes.push_back(subtitle->GetSet(i).GetSetMode());
    EXPECT_EQ(modes, row.modes);
    EXPECT_EQ(subtitle->GetFilePath().ToUtf8(), row.path);
    // The sets' pictures move all the same.
    if (subtitle->GetSetCount() > 0) {
      // Set 0 is the one the stream was written into above. Its picture moves even in the row
      // where the subtitle's own file stays where it was.
      EXPECT_EQ(subtitle->GetSet(0).GetStream(0).GetPicture(0).GetFilePath().ToUtf8(), moved + "a.bmp");
    }
  }
}

// The drop type is written once, on the subtitle, and must reach the pictures of both sets; unlike
// a set's ConvertInto, the subtitle's is given none.
TEST_F(SGISubPicSetProject, ASubtitleConvertsIntoAFolderOfItsSets) {
  ASSERT_TRUE(Read(SetScript("SubTitle W {\n DropType = Drop\n SubPicSet A { StreamID 0 {\n" + Picture(1) +
                             " } }\n SubPicSet B { StreamID 1 {\n" + Picture(2) + " } }\n}\n")));
  MSubTitle* subtitle = MediaOf<MSubTitle>(importer, u"W");
  ASSERT_TRUE(subtitle->ConvertInto(root));
  for (const auto& [key, set] : {std::pair{u" 0 A-1-1", "A"}, std::pair{u" 0 B-2-1", "B"}}) {
    SCOPED_TRACE(set);
    auto* made = dynamic_cast<OSubPic*>(FindConvertedObjectByKey(database.Get(), key, kOSubPicClassId));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetDropType(), kDropFrame);
    auto* folder = dynamic_cast<ODataGroup*>(made->FindParentOfClass(kODataGroupClassId));
    // The groups nest as picture, set folder, subtitle folder, root. If the inner folder is
    // missing, outer is null too and the assertion below stops the test before either is used.
    auto* outer = folder ? dynamic_cast<ODataGroup*>(folder->FindParentOfClass(kODataGroupClassId)) : nullptr;
    ASSERT_NE(outer, nullptr);
    // One buffer serves both names, because each is turned into a string of its own before the
    // next GetName writes over it.
    char16_t name[256] = {};
    EXPECT_EQ(MString(folder->GetName(name)).ToUtf8(), set);
    EXPECT_EQ(MString(outer->GetName(name)).ToUtf8(), "W");
    EXPECT_EQ(outer->FindParentOfClass(kODataGroupClassId), root);
  }
}

}  // namespace
