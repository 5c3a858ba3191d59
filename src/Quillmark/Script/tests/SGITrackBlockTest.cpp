// Tests of the "Track" block of an older script and its "MainVideo" and
// "MainStill" blocks on hand-written scripts: the keywords and refusals,
// the times the track's check makes relative to the standard time (PAL
// times keeping their digits), its reports, the scene search and the main
// video's link against the media blocks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MVolManager.h"
#include "SGIImporting.h"
#include "SGIScriptClasses.h"
#include "SGIScriptImporter.h"

namespace {

using Lines = std::vector<std::string>;

// "hh:mm:ss:ff@rate".
std::string TrackTime(const CTimecode& time) {
  MString text;
  time.GetTime(text);
  return text.ToUtf8() + "@" + std::to_string(static_cast<int>(time.GetFrameRate()));
}

std::string TrackItems(NameTimecodeList& list) {
  std::string items;
  CTimecode time;
  for (const MString* name = list.GetFirst(time); name; name = list.GetNext(time))
    items += " " + name->ToUtf8() + "@" + TrackTime(time);
  return items;
}

// The track's times after its check, in one line.
std::string TrackDump(MTrack& track) {
  std::string dump = "std " + TrackTime(track.GetStandardTime());
  for (int32_t n = 0; n < MTrack::kAudioStreams; ++n)
    if (track.GetAudioList(n).GetCount() > 0)
      dump += " a" + std::to_string(n + 1) + TrackItems(track.GetAudioList(n));
  if (track.GetSubtitles().GetCount() > 0) dump += " sub" + TrackItems(track.GetSubtitles());
  for (int32_t i = 0; i < track.GetMainCount(); ++i)
    dump += " " + track.GetMain(i)->GetName().ToUtf8() + "@" + TrackTime(track.GetMainTime(i)) + "/" +
            TrackTime(track.GetMain(i)->GetStartTime());
  return dump;
}

MTrack* TrackNamed(CSGIScriptImporter& importer, const char16_t* name) {
  for (MObj* object : importer.GetRoot().GetTracks().GetObjects())
    if (object->GetName() == MString(name)) return dynamic_cast<MTrack*>(object);
  return nullptr;
}

// A script of that format version with the body, read into importer.
sgiimport::Imported ReadTrackScript(CSGIScriptImporter& importer, const std::string& body, int version = 12) {
  filetest::TempFolder folder;
  filetest::WriteAll(folder.File("track.scp"),
                     "QuillmarkDVD.Script." + std::to_string(version) + "\n" + body);
  return sgiimport::ReadPath(importer, folder.File("track.scp"));
}

TEST(SGITrackBlock, CheckMakesTimesRelativeToTheStandardTime) {
  const struct {
    const char* members;
    const char* dump;   // after the check; empty: refused
    const char* error;  // the first error
  } cases[] = {
      {"StandardTime = 01:00:00:00\n AudioStream1 = (a@01:00:05:00)\n",
       "std 01:00:00:00@30 a1 a@00:00:05:00@30", ""},
      {"StandardTime = 01:00:00:00\n AudioStream1 = (a@00:59:59:29)\n", "",
       "E:Audio Stream 1 timecode error(a)"},
      {"StandardTime = 00:00:10:00\n AudioStream4 = (b@00:00:10:00, c@00:00:09:00)\n", "",
       "E:Audio Stream 4 timecode error(c)"},
      // Two lists are one; a subtitle shows its place in the list.
      {"SubTitleList = (s1@00:00:01:00)\n SubTitleList = (s2@00:00:02:00, s3@00:00:03:00)\n",
       "std 00:00:00:00@30 sub s1@00:00:01:00@30 s2@00:00:02:00@30 s3@00:00:03:00@30", ""},
      {"StandardTime = 00:00:10:00\n SubTitleList = (s1@00:00:11:00, s2@00:00:09:00)\n", "",
       "E:Subtitle Stream 2 timecode error(s2)"},
      // PAL times keep their digits, before and after "Resolution".
      {"StandardTime = 00:00:01:00\n AudioStream2 = (p@00:00:02:20)\n Resolution = PAL\n",
       "std 00:00:01;00@25 a2 p@00:00:01;20@25", ""},
      // A main block stays where its standard time put it; the last
      // standard time measures it.
      {"StandardTime = 00:00:10:00\n MainVideo M {\n }\n StandardTime = 00:00:04:00\n"
       " MainStill S {\n }\n",
       "std 00:00:04:00@30 M@00:00:06:00@30/00:00:06:00@30 S@00:00:00:00@30/00:00:00:00@30", ""},
      {"MainVideo M {\n }\n StandardTime = 00:00:04:00\n", "", "E:Main Video or Still timecode error(T)"},
      // A scene without a time of its own starts at 00:00:00:00.
      {"StandardTime = 00:00:10:00\n MainVideo M {\n  Scene s {\n  }\n }\n", "",
       "E:scene timecode error in (M)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.members);
    CSGIScriptImporter importer;
    const sgiimport::Imported imported =
        sgiimport::ReadBody(importer, std::string("Track T {\n ") + c.members + "}\n");
    EXPECT_EQ(imported.result, *c.dump != 0);
    const Lines errors = sgiimport::Errors(imported);
    if (*c.dump) {
      EXPECT_EQ(errors, Lines{});
      MTrack* track = TrackNamed(importer, u"T");
      ASSERT_NE(track, nullptr);
      EXPECT_EQ(TrackDump(*track), c.dump);
    } else {
      ASSERT_FALSE(errors.empty());
      EXPECT_EQ(errors.front(), c.error);
      EXPECT_EQ(TrackNamed(importer, u"T"), nullptr);
    }
  }
}

TEST(SGITrackBlock, KeywordsAndTheMainBlocksPlaces) {
  CSGIScriptImporter importer;
  const sgiimport::Imported imported = sgiimport::ReadBody(
      importer,
      "Track T : v.menu {\n IconPosition = (3, 4)\n Divx = True\n DivxInterval = 7\n Resolution = NTSC\n"
      " AudioStream3 = (x@00:00:01:00)\n audiostreamadjust3 = False\n"
      " MainVideo M : w.title {\n  Video = \"movie\"\n  Scene s0 {\n  }\n }\n"
      " MainStill S {\n  Scene s1 {\n   StillList = (p@00:00:00:00)\n  }\n"
      "  SceneBlock b {\n   AngleScene a {\n   }\n  }\n }\n}\n");
  ASSERT_TRUE(imported.result) << testing::PrintToString(imported.messages);
  MTrack* track = TrackNamed(importer, u"T");
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->GetElementKind(), 25);
  EXPECT_EQ(track->GetIconX(), 3);
  EXPECT_TRUE(track->GetDivx());
  EXPECT_EQ(track->GetDivxInterval(), 7);
  EXPECT_EQ(track->GetResolution(), 0);
  for (int32_t n = 0; n < MTrack::kAudioStreams; ++n) EXPECT_EQ(track->IsAudioAdjusted(n), n != 2) << n;
  EXPECT_FALSE(track->IsAudioAdjusted(8));
  ASSERT_EQ(track->GetMainCount(), 2);
  MMainVideo* video = track->GetMain(0);
  MMainVideo* still = track->GetMain(1);
  EXPECT_EQ(track->GetFirstMain(), video);
  // A qualifier replaces the track's place; without one the block takes it.
  EXPECT_EQ(video->GetElementKind(), 1);
  EXPECT_EQ(video->GetScopeCode(), 3);
  EXPECT_EQ(video->GetParentName().ToUtf8(), "w");
  EXPECT_EQ(video->GetVideoName().ToUtf8(), "movie");
  EXPECT_EQ(still->GetElementKind(), 8);
  EXPECT_EQ(still->GetScopeCode(), 5);
  EXPECT_EQ(still->GetParentName().ToUtf8(), "v");
  for (MMainVideo* main : {video, still}) EXPECT_EQ(main->GetTrack(), track);
  // Scenes take their block's place and owner; a main still's are slides.
  ASSERT_EQ(still->GetSceneCount(), 2);
  EXPECT_EQ(video->GetFirstScene()->GetElementKind(), 4);
  EXPECT_EQ(video->GetFirstScene()->GetScopeCode(), 3);
  EXPECT_EQ(still->GetScene(0)->GetElementKind(), 28);
  EXPECT_EQ(still->GetScene(1)->GetElementKind(), 26);
  EXPECT_EQ(still->GetScene(1)->GetScopeCode(), 5);
  EXPECT_EQ(still->GetScene(1)->GetOwner(), still);

  const struct {
    const char* members;
    const char* error;
  } refused[] = {
      {"Divx = Yes\n", "Illegal boolean keyword"},
      {"Resolution = SECAM\n", "syntax error at keyword(Resolution)"},
      {"AudioStream9 = (a@00:00:00:00)\n", "illegal keyword(AudioStream9)"},
      {"AudioStream1 = (a)\n", "syntax error at keyword(AudioStream1)"},
      {"Colour = 3\n", "illegal keyword(Colour)"},
      // A main block reads none of a video block's media members.
      {"MainVideo M {\n  FilePath = \"m.m2v\"\n }\n", "illegal keyword(FilePath)"},
      {"MainStill S {\n  Scene s {\n   Colour = 3\n  }\n }\n", "illegal keyword(Colour)"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.members);
    CSGIScriptImporter reader;
    const sgiimport::Imported read =
        sgiimport::ReadBody(reader, std::string("Track T {\n ") + c.members + "}\n");
    EXPECT_FALSE(read.result);
    const Lines errors = sgiimport::Errors(read);
    // A nested block reports its own fault first, then each block around it.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
  }
}

TEST(SGITrackBlock, ScenesAreFoundByTheirExactNames) {
  CSGIScriptImporter importer;
  ASSERT_TRUE(sgiimport::ReadBody(importer,
                                  "Track T {\n MainVideo M {\n  Scene s1 {\n  }\n  SceneBlock b {\n   "
                                  "AngleScene a0 {\n   }\n  }\n }\n"
                                  " MainVideo N {\n  Scene s2 {\n  }\n }\n}\n")
                  .result);
  MTrack* track = TrackNamed(importer, u"T");
  ASSERT_NE(track, nullptr);
  auto* block = dynamic_cast<MSceneBlock*>(track->GetMain(0)->GetScene(1));
  ASSERT_NE(block, nullptr);
  // Angle scenes of a block come before the block itself.
  for (const char16_t* name : {u"a1", u"b"}) {
    auto angle = std::make_unique<MAngleScene>();
    angle->SetName(name);
    block->AddAngleScene(CTimecode(), std::move(angle));
  }
  const struct {
    const char16_t* name;
    MScene* found;
  } cases[] = {
      {u"s1", track->GetMain(0)->GetScene(0)},
      {u"a0", block->GetAngleScene(0)},
      {u"a1", block->GetAngleScene(1)},
      {u"b", block->GetAngleScene(2)},
      {u"s2", track->GetMain(1)->GetScene(0)},
      {u"S1", nullptr},
      {u"A1", nullptr},
      {u"s", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(MString(c.name).ToUtf8());
    EXPECT_EQ(track->FindScene(c.name), c.found);
  }
  // The track's angle follows its first scene; a main still has none.
  EXPECT_EQ(track->GetAngleNumber(), -1);
  track->GetMain(0)->GetFirstScene()->SetAngleNumber(0);
  EXPECT_EQ(track->GetAngleNumber(), 0);
  CSGIScriptImporter stills;
  ASSERT_TRUE(
      sgiimport::ReadBody(
          stills, "Track T {\n MainStill S {\n  Scene s {\n   StillList = (p@00:00:00:00)\n  }\n }\n}\n")
          .result);
  TrackNamed(stills, u"T")->GetMain(0)->GetFirstScene()->SetAngleNumber(2);
  EXPECT_EQ(TrackNamed(stills, u"T")->GetAngleNumber(), -1);
}

TEST(SGITrackBlock, MainVideoLinksWithItsVideoBlock) {
  const struct {
    const char* main;
    int version;
    bool linked;
    Lines messages;
  } cases[] = {
      {"MainVideo M {\n  Video = \"v\"\n }\n", 12, true, {}},
      {"MainVideo M {\n  Video = \"x\"\n }\n", 12, false, {"E:Video(x) is NULL in MainVideo(M)"}},
      {"MainVideo M {\n  Video = \"V\"\n }\n", 12, false, {"E:Video(V) is NULL in MainVideo(M)"}},
      {"MainVideo M {\n  Video = \"a\"\n }\n", 12, false, {"E:a is not video in MainVideo(M)"}},
      // A main still names no video.
      {"MainStill S {\n  Scene s {\n   StillList = (p@00:00:00:00)\n  }\n }\n", 12, true, {}},
      // A last scene that ends before the video is stretched to its end,
      // silently before version 12.
      {"MainVideo M {\n  Video = \"v\"\n  Scene s {\n  }\n }\n",
       12,
       true,
       {"W:Scene(s) is shorter than video(v). Fixed"}},
      {"MainVideo M {\n  Video = \"v\"\n  Scene s {\n  }\n }\n", 11, true, {}},
      // The first main block that fails ends the link.
      {"MainVideo M {\n  Video = \"a\"\n }\n MainVideo N {\n  Video = \"x\"\n }\n",
       12,
       false,
       {"E:a is not video in MainVideo(M)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.main);
    CSGIScriptImporter importer;
    const sgiimport::Imported imported = ReadTrackScript(
        importer,
        "Video v {\n PlayDuration = (00:00:00:00, 00:00:59:29)\n}\nAudio a {\n}\nTrack T {\n " +
            std::string(c.main) + "}\n",
        c.version);
    ASSERT_TRUE(imported.result) << testing::PrintToString(imported.messages);
    MTrack* track = TrackNamed(importer, u"T");
    ASSERT_NE(track, nullptr);
    filetest::MessageLog log;
    EXPECT_EQ(track->LinkMains(importer.GetRoot()), c.linked);
    EXPECT_EQ(log.messages, c.messages);
    if (MScene* scene = track->FindScene(u"s"); scene && track->GetFirstMain()->GetElementKind() == 1) {
      EXPECT_EQ(scene->GetDuration().GetStartTime(), CTimecode(0, 0, 0, 0, kFrameType30));
      EXPECT_EQ(scene->GetDuration().GetEndTime(), CTimecode(0, 0, 59, 29, kFrameType30));
    }
  }
}

}  // namespace
