// Tests of the "Scene", "SceneBlock", "AngleScene" and slide "Scene" blocks
// of an older script on hand-written scripts: their keywords and refusals,
// the times the track's check makes relative (PAL times keeping their
// digits), the main video's fit of its scenes to its video, the overlays
// a scene links, the spans of a slide scene's stills and the still track
// class they choose; then their conversion into a project from the data
// model's builder, on MPEG-2 video and BMP stills that ffmpeg makes: the
// track split at its scenes' times (on GOP starts that ffprobe lists),
// a scene block's angle scenes and angle videos, slides read back from
// the still track.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>

#include "AudioTestSupport.h"
#include "FileTestSupport.h"
#include "MVolManager.h"
#include "MpegProbeSupport.h"
#include "OTrackDataStream.h"
#include "OPlayReference.h"
#include "OScene.h"
#include "OStill.h"
#include "OStillStream.h"
#include "OStillTrack.h"
#include "OTrackGroup.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"
#include "OutsideJudge.h"
#include "SGIConversionContext.h"
#include "SGIConversionServices.h"
#include "MPGC.h"
#include "MProgram.h"
#include "MVideoTitle.h"
#include "SGIContainers.h"
#include "SGIImporting.h"
#include "SGIScriptClasses.h"
#include "SGIScriptImporter.h"
#include "dmAssetTest.h"
#include "dmListReads.h"
#include "SGITestMedia.h"

namespace {

using SceneLines = std::vector<std::string>;

// "hh:mm:ss:ff@rate".
std::string SceneTime(const CTimecode& time) {
  // The rate is part of the text because re-timed digits can stay the same: ten seconds reads
  // "...:10..." at either rate, and the "@30" or "@25" at the end shows which count the frames
  // follow.
  MString text;
  time.GetTime(text);
  return text.ToUtf8() + "@" + std::to_string(static_cast<int>(time.GetFrameRate()));
}

// A scene after the track's check: start, length, resolution and its
// sub-picture entries.
std::string SceneDump(MScene& scene) {
  // The parts come in a fixed order, so one string comparison checks the whole scene. An NTSC
  // scene of ten seconds with one entry two seconds in reads "00:00:00:00@30 +00:00:10:00@30 r0
  // a@00:00:02:00@30"; a PAL scene shows r1.
  std::string dump = SceneTime(scene.GetDuration().GetStartTime()) + " +" +
                     SceneTime(scene.GetDuration().GetDuration()) + " r" +
                     std::to_string(scene.GetDuration().GetResolution());
  CTimecode time;
  NameTimecodeList& list = scene.GetSubPictures();
  // GetFirst and GetNext return the name, fill in time as a side result, and give null after the
  // last entry. The entries appear in list order, so the dump also checks that order.
  for (const MString* name = list.GetFirst(time); name; name = list.GetNext(time))
    dump += " " + name->ToUtf8() + "@" + SceneTime(time);
  return dump;
}

// Each still reads "name start+length", with one space between stills, as in "s1
// 00:00:00:00@30+00:00:10:00@30". A scene without stills gives an empty string, which the tests
// below use as the sign of a refusal, so it must not be expected of an accepted scene.
std::string SlideDump(MSlideScene& scene) {
  std::string dump;
  CDuration span;
  NameDurationList& stills = scene.GetStills();
  for (const MString* name = stills.GetFirst(span); name; name = stills.GetNext(span))
    dump += (dump.empty() ? "" : " ") + name->ToUtf8() + " " + SceneTime(span.GetStartTime()) + "+" +
            SceneTime(span.GetDuration());
  return dump;
}

// The first object with the name decides. If that object is not an MTrack the cast gives null,
// just as when the name is absent, so a null result alone does not tell the two apart. Tests of
// refused scripts rely on the null to show that no track was left in the root.
MTrack* SceneTrackNamed(CSGIScriptImporter& importer, const char16_t* name) {
  for (MObj* object : importer.GetRoot().GetTracks().GetObjects())
    if (object->GetName() == MString(name)) return dynamic_cast<MTrack*>(object);
  return nullptr;
}

// A script of that format version with the body, read into importer.
sgiimport::Imported ReadSceneScript(CSGIScriptImporter& importer, const std::string& body, int version = 12) {
  // The folder lives until the return expression has been evaluated, so the script file exists for
  // the whole read. The version goes into the header line because the reader's later behaviour
  // depends on it: the same short scene is lengthened with a warning at 12 and silently at 11.
  filetest::TempFolder folder;
  filetest::WriteAll(folder.File("scene.scp"),
                     "QuillmarkDVD.Script." + std::to_string(version) + "\n" + body);
  return sgiimport::ReadPath(importer, folder.File("scene.scp"));
}

// A scene's written end is inclusive, and its sub-picture entries are moved to count from the
// scene's own start. With StandardTime 00:00:10:00, the span 10:00 to 19:29 becomes start 0 and
// length 10:00, and the entry at 12:00 becomes 2:00. Without a standard time the start 1:00 stays,
// yet its entry at 2:00 still becomes 1:00. An entry at 9:00, before the scene starts, is refused.
TEST(SGISceneReading, TimesBecomeRelativeToTheMainBlock) {
  // The PAL row in frames at 25 a second: 1:24 is 49 and 3:00 is 75, so the inclusive length is 75
  // - 49 + 1 = 27, or 1;02. The entry 2:20 is 70, and 70 - 49 = 21 gives 0;21.
  const struct {
    const char* track;  // the members of track T, whose main video M holds scene s
    const char* dump;   // of s after the check; empty: refused
    const char* error;  // the first error of a refusal
  } cases[] = {
      {"StandardTime = 00:00:10:00\n MainVideo M {\n  Scene s {\n   Duration = (00:00:10:00, 00:00:19:29)\n"
       "   SubpicList = (a@00:00:12:00)\n  }\n }\n",
       "00:00:00:00@30 +00:00:10:00@30 r0 a@00:00:02:00@30", ""},
      {"StandardTime = 00:00:10:00\n MainVideo M {\n  Scene s {\n   Duration = (00:00:10:00, 00:00:19:29)\n"
       "   SubpicList = (a@00:00:09:00)\n  }\n }\n",
       "", "E:Offset error at scene(s)"},
      // Two lists are one, in file order.
      {"MainVideo M {\n  Scene s {\n   Duration = (00:00:01:00, 00:00:09:29)\n"
       "   SubpicList = (a@00:00:02:00, b@00:00:03:00)\n   subpiclist = (c@00:00:04:00)\n  }\n }\n",
       "00:00:01:00@30 +00:00:09:00@30 r0 a@00:00:01:00@30 b@00:00:02:00@30 c@00:00:03:00@30", ""},
      // A PAL track's times keep their digits and count 25 a second.
      {"Resolution = PAL\n MainVideo M {\n  Scene s {\n   Duration = (00:00:01:24, 00:00:03:00)\n"
       "   SubpicList = (a@00:00:02:20)\n  }\n }\n",
       "00:00:01;24@25 +00:00:01;02@25 r1 a@00:00:00;21@25", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.track);
    CSGIScriptImporter importer;
    const sgiimport::Imported imported =
        sgiimport::ReadBody(importer, std::string("Track T {\n ") + c.track + "}\n");
    // The empty dump doubles as the flag for an expected refusal, so one field settles both the
    // reader's result and the branch taken below.
    EXPECT_EQ(imported.result, *c.dump != 0);
    const SceneLines errors = sgiimport::Errors(imported);
    if (!*c.dump) {
      ASSERT_FALSE(errors.empty());
      EXPECT_EQ(errors.front(), c.error);
      continue;
    }
    EXPECT_EQ(errors, SceneLines{});
    MTrack* track = SceneTrackNamed(importer, u"T");
    ASSERT_NE(track, nullptr);
    MScene* scene = track->FindScene(u"s");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(SceneDump(*scene), c.dump);
  }
}

// One script sets each keyword to a value other than its default or repeats it, so that defaults,
// replacement and the tie between a scene block and its angle scenes can be read off a single
// track. The table further down holds the refusals, each in a script of its own because one
// refusal ends the whole track.
TEST(SGISceneReading, KeywordsOfTheScenes) {
  CSGIScriptImporter importer;
  const sgiimport::Imported imported = sgiimport::ReadBody(
      importer,
      "Track T {\n MainVideo M {\n  Scene s {\n   Duration = (00:00:00:00, 00:00:04:29)\n"
      "   ImposeList = (X, Y)\n   ImposeList = (Z)\n   VOBUStill = True\n  }\n"
      "  Scene plain {\n  }\n"
      "  SceneBlock b {\n   AngleVideoList = (v0)\n   AngleVideoList = (a1, a2)\n"
      "   AngleScene a {\n    Duration = (00:00:05:00, 00:00:09:29)\n   }\n"
      "   AngleScene e : w.title {\n    Duration = (00:00:10:00, 00:00:19:29)\n    Interval = 5\n"
      "    SeamlessType = AllPointSeamless\n    EncodeFile = \"e.enc\"\n   }\n  }\n }\n}\n");
  ASSERT_TRUE(imported.result) << testing::PrintToString(imported.messages);
  MTrack* track = SceneTrackNamed(importer, u"T");
  ASSERT_NE(track, nullptr);
  MScene* scene = track->FindScene(u"s");
  ASSERT_NE(scene, nullptr);
  // The texts keep the span as it was written, with the inclusive end 04:29, apart from the
  // computed duration that the track's check changes.
  EXPECT_EQ(scene->GetDurationStartText().ToUtf8(), "00:00:00:00");
  EXPECT_EQ(scene->GetDurationEndText().ToUtf8(), "00:00:04:29");
  // A second "ImposeList" replaces the first.
  ASSERT_EQ(scene->GetImposeNames().GetSize(), 1);
  EXPECT_EQ(scene->GetImposeNames().GetAt(0)->ToUtf8(), "Z");
  EXPECT_TRUE(scene->IsVobuStill());
  EXPECT_FALSE(track->FindScene(u"plain")->IsVobuStill());
  // Minus one means that no cell block has numbered this scene. CellBlockNumbersTheScenesItPlays
  // shows the numbers from 0 up that CheckCells assigns.
  EXPECT_EQ(scene->GetAngleNumber(), -1);

  // A scene block takes one place among the main block's scenes, counted from zero: s is 0, plain
  // is 1 and b is 2. Its angle scenes take no places of their own there.
  auto* block = dynamic_cast<MSceneBlock*>(track->GetMain(0)->GetScene(2));
  ASSERT_NE(block, nullptr);
  // A repeated AngleVideoList replaces the earlier one, as ImposeList does: v0 is gone and a1 and
  // a2 remain. SubpicList and StillList differ, since a repeated list there adds to the first.
  ASSERT_EQ(block->GetAngleVideos().GetSize(), 2);
  EXPECT_EQ(block->GetAngleVideos().GetAt(1)->ToUtf8(), "a2");
  ASSERT_EQ(block->GetAngleSceneCount(), 2);
  MAngleScene* first = block->GetAngleScene(0);
  MAngleScene* second = block->GetAngleScene(1);
  // Angle scenes take the block's place and owner; a qualifier replaces
  // the place.
  EXPECT_EQ(first->GetElementKind(), 29);
  EXPECT_EQ(first->GetOwner(), track->GetMain(0));
  EXPECT_EQ(second->GetScopeCode(), 3);
  EXPECT_EQ(second->GetParentName().ToUtf8(), "w");
  // The first angle scene gives neither keyword, so 3 and 1 are the defaults; the second sets 5,
  // and its AllPointSeamless reads back as 2.
  EXPECT_EQ(first->GetInterval(), 3);
  EXPECT_EQ(first->GetSeamlessType(), 1);
  EXPECT_EQ(second->GetInterval(), 5);
  EXPECT_EQ(second->GetSeamlessType(), 2);
  EXPECT_EQ(second->GetEncodeFile().ToUtf8(), "e.enc");
  // The block lasts as its first angle scene, and starts with it in the
  // main block (the angle scenes count from the first).
  EXPECT_EQ(block->GetDuration().GetDuration(), first->GetDuration().GetDuration());
  // Angle scene a is written at 5:00. That time moves up to the block, and a itself then starts at
  // zero, so adding the two gives back the place in the main block.
  EXPECT_EQ(SceneTime(block->GetDuration().GetStartTime()), "00:00:05:00@30");
  EXPECT_EQ(SceneTime(first->GetDuration().GetStartTime()), "00:00:00:00@30");
  EXPECT_EQ(track->GetMain(0)->GetSceneStart(2), CTimecode(0, 0, 5, 0, kFrameType30));
  // The lookup by name reaches into scene blocks: e is found from the track although it is not one
  // of the main block's direct scenes.
  EXPECT_EQ(track->FindScene(u"e"), second);

  // Each row breaks one rule: a scene block may hold neither a span nor sub-pictures of its own
  // and needs an angle scene; a span needs both ends; flags accept no "Yes"; and a keyword of
  // angle scenes is illegal in a slide scene.
  const struct {
    const char* main;
    const char* error;  // found in the first error
  } refused[] = {
      {"MainVideo M {\n  SceneBlock b {\n   Duration = (00:00:00:00, 00:00:01:00)\n  }\n }\n",
       "illegal keyword(Duration)"},
      {"MainVideo M {\n  SceneBlock b {\n   SubpicList = (a@00:00:00:00)\n  }\n }\n",
       "illegal keyword(SubpicList)"},
      {"MainVideo M {\n  SceneBlock b {\n  }\n }\n", "SceneBlock(b) has no angle scene."},
      {"MainVideo M {\n  SceneBlock b {\n   AngleScene a {\n    SeamlessType = Seamless\n   }\n  }\n }\n",
       "syntax error at keyword(SeamlessType)"},
      {"MainVideo M {\n  Scene s {\n   Duration = (00:00:00:00)\n  }\n }\n", "Illegal duration structure"},
      {"MainVideo M {\n  Scene s {\n   VOBUStill = Yes\n  }\n }\n", "Illegal boolean keyword"},
      {"MainStill S {\n  Scene s {\n   Interval = 3\n  }\n }\n", "illegal keyword(Interval)"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.main);
    CSGIScriptImporter reader;
    const sgiimport::Imported read =
        sgiimport::ReadBody(reader, std::string("Track T {\n ") + c.main + "}\n");
    EXPECT_FALSE(read.result);
    // Only the first error is compared, since the enclosing blocks may add reports of their own
    // after the one that names the cause.
    const SceneLines errors = sgiimport::Errors(read);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
    // One bad keyword deep inside discards the whole track, so a caller never meets a half-read
    // one.
    EXPECT_EQ(SceneTrackNamed(reader, u"T"), nullptr);
  }
}

// The first angle scene is the zero point of the block. Starts at 1:00, 1:20 and 1:45 become 0, 20
// and 45 seconds, while a second scene at 0:50 would lie ten seconds before that zero and fails
// the track's check.
TEST(SGISceneReading, AngleScenesCountFromTheFirst) {
  const struct {
    const char* starts[3];
    const char* keys;  // empty: the track's check fails
  } cases[] = {
      {{"00:01:00:00", "00:01:20:00", "00:01:45:00"}, "00:00:00:00@30 00:00:20:00@30 00:00:45:00@30"},
      {{"00:01:00:00", "00:00:50:00", "00:01:45:00"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.starts[1]);
    std::string body = "Track T {\n MainVideo M {\n  SceneBlock b {\n";
    // Start and end are the same time, which is a span of one frame because the end is inclusive.
    // The sub-picture entry carries that time too, so it must come out as zero whatever the
    // scene's place in the block.
    for (int i = 0; i < 3; ++i)
      body += std::string("   AngleScene a") + std::to_string(i) + " {\n    Duration = (" + c.starts[i] +
              ", " + c.starts[i] + ")\n    SubpicList = (p@" + c.starts[i] + ")\n   }\n";
    body += "  }\n }\n}\n";
    CSGIScriptImporter importer;
    const sgiimport::Imported imported = sgiimport::ReadBody(importer, body);
    EXPECT_EQ(imported.result, *c.keys != 0);
    if (!*c.keys) {
      // The block has nothing of its own to report.
      for (const std::string& error : sgiimport::Errors(imported))
        EXPECT_EQ(error.find("E:syntax error"), 0u) << error;
      continue;
    }
    auto* block = dynamic_cast<MSceneBlock*>(SceneTrackNamed(importer, u"T")->GetMain(0)->GetScene(0));
    ASSERT_NE(block, nullptr);
    std::string keys;
    for (int32_t i = 0; i < block->GetAngleSceneCount(); ++i) {
      keys += (i ? " " : "") + SceneTime(block->GetAngleSceneStart(i));
      // Each angle scene's sub-pictures count from its own start.
      const std::string dump = SceneDump(*block->GetAngleScene(i));
      // The cut at " r" drops start and length, which differ per scene, and keeps the resolution
      // and the entries. The first " r" in the dump is the resolution's, as only times stand
      // before it.
      EXPECT_EQ(dump.substr(dump.find(" r")), " r0 p@00:00:00:00@30");
    }
    EXPECT_EQ(keys, c.keys);
    // The block keeps the place of its first angle scene, one minute into the main block, although
    // the keys of the angle scenes now start at zero.
    EXPECT_EQ(SceneTime(block->GetDuration().GetStartTime()), "00:01:00:00@30");
  }
}

// The fit happens in LinkMains, not while reading, because the video's length is known only once
// its name has been resolved. The last scene is made to end where the video ends: 54:29 is
// stretched and 1:10:00 is cut, both to 1:00:00. A scene that starts at 1:05:00, after the video's
// end, has nothing left to cut and fails the link.
TEST(SGISceneReading, MainVideoFitsItsScenesToTheVideo) {
  // In the last row scene m keeps its end at 04:29 although the next scene starts only at 10:00,
  // so gaps between scenes stay. Scene s ends at 59:29, a single frame short of 1:00:00, and that
  // already brings the warning.
  const struct {
    const char* scenes;  // of main video M playing video v (00:00:00:00 to 00:01:00:00)
    int version;
    bool linked;
    SceneLines messages;
    const char* ends;  // the scenes' inclusive ends after the link
  } cases[] = {
      {"Scene s {\n Duration = (00:00:50:00, 00:00:54:29)\n}\n",
       12,
       true,
       {"W:Scene(s) is shorter than video(v). Fixed"},
       "00:01:00:00@30"},
      {"Scene s {\n Duration = (00:00:50:00, 00:00:54:29)\n}\n", 11, true, {}, "00:01:00:00@30"},
      {"Scene s {\n Duration = (00:00:50:00, 00:01:10:00)\n}\n",
       12,
       true,
       {"W:Scene(s) is longer than video(v). Fixed"},
       "00:01:00:00@30"},
      {"Scene s {\n Duration = (00:01:05:00, 00:01:10:00)\n}\n",
       12,
       false,
       {"E:Scene(s) is longer than video(v)"},
       ""},
      // Only the last scene is stretched.
      {"Scene m {\n Duration = (00:00:00:00, 00:00:04:29)\n}\nScene s {\n"
       " Duration = (00:00:10:00, 00:00:59:29)\n}\n",
       12,
       true,
       {"W:Scene(s) is shorter than video(v). Fixed"},
       "00:00:04:29@30 00:01:00:00@30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenes);
    CSGIScriptImporter importer;
    const sgiimport::Imported imported =
        ReadSceneScript(importer,
                        "Video v {\n PlayDuration = (00:00:00:00, 00:01:00:00)\n}\nTrack T {\n MainVideo M "
                        "{\n Video = \"v\"\n" +
                            std::string(c.scenes) + " }\n}\n",
                        c.version);
    // Reading succeeds in every row, also in the one whose link fails: the reader does not compare
    // scenes with the video.
    ASSERT_TRUE(imported.result) << testing::PrintToString(imported.messages);
    MTrack* track = SceneTrackNamed(importer, u"T");
    // The log is opened after the read, so the messages compared below come from the link alone.
    filetest::MessageLog log;
    EXPECT_EQ(track->LinkMains(importer.GetRoot()), c.linked);
    EXPECT_EQ(log.messages, c.messages);
    // A failed link leaves no fitted ends to compare.
    if (!c.linked) continue;
    std::string ends;
    MMainVideo* main = track->GetFirstMain();
    for (int32_t i = 0; i < main->GetSceneCount(); ++i)
      ends += (i ? " " : "") + SceneTime(main->GetScene(i)->GetDuration().GetEndTime());
    EXPECT_EQ(ends, c.ends);
  }
  // The block and its scenes count from the standard time where it stands.
  CSGIScriptImporter importer;
  // With StandardTime 00:00:10:00 the written starts 10:00 and 20:00 become 0 and 10:00.
  // GetSceneStart and the scene's own duration must agree on this, since both are read later for
  // placing.
  ASSERT_TRUE(sgiimport::ReadBody(importer,
                                  "Track T {\n StandardTime = 00:00:10:00\n MainVideo M {\n"
                                  "  Scene a {\n   Duration = (00:00:10:00, 00:00:19:29)\n  }\n"
                                  "  Scene b {\n   Duration = (00:00:20:00, 00:00:29:29)\n  }\n }\n}\n")
                  .result);
  MMainVideo* main = SceneTrackNamed(importer, u"T")->GetFirstMain();
  EXPECT_EQ(SceneTime(main->GetStartTime()), "00:00:00:00@30");
  EXPECT_EQ(SceneTime(main->GetSceneStart(0)) + " " + SceneTime(main->GetSceneStart(1)),
            "00:00:00:00@30 00:00:10:00@30");
  EXPECT_EQ(SceneTime(main->GetScene(1)->GetDuration().GetStartTime()), "00:00:10:00@30");
}

// A scene finds overlays only in the domain its track belongs to, so a name that exists elsewhere
// in the script counts as missing. In the VM row Top is linked and O, which belongs to the titles
// of w, is reported: the link fails as a whole, yet Top still counts.
TEST(SGISceneReading, ScenesLinkTheOverlaysOfTheirDomain) {
  const struct {
    const char* track;  // header of track T
    const char* scene;  // members of its scene s
    int32_t linked;
    SceneLines messages;
  } cases[] = {
      // A title track's scene looks in its title set's titles.
      {"Track T : w.title", "SubpicList = (p@00:00:00:00)\n ImposeList = (O)\n", 1, {}},
      {"Track T : w.title",
       "SubpicList = (p@00:00:00:00)\n ImposeList = (Menu)\n",
       0,
       {"E:Linked Impose(Menu) does not exist.\n"}},
      {"Track T : w.menu", "SubpicList = (p@00:00:00:00)\n ImposeList = (Menu)\n", 1, {}},
      {"Track T : VM",
       "SubpicList = (p@00:00:00:00)\n ImposeList = (Top, O)\n",
       1,
       {"E:Linked Impose(O) does not exist.\n"}},
      // An overlay beyond the last sub-picture entry has nothing to show.
      {"Track T : w.title",
       "SubpicList = (p@00:00:00:00)\n ImposeList = (O, O2)\n",
       2,
       {"W:Impose(O2) has no sub-picture set in Scene(s)."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.track) + " " + c.scene);
    CSGIScriptImporter importer;
    // Each domain gets an overlay of its own: O and O2 in the titles of w, Menu in its menus, Top
    // in VM. Every name used by the rows therefore exists, and only the domain decides whether it
    // is found.
    const sgiimport::Imported imported = sgiimport::ReadBody(
        importer, std::string("VTS w {\n}\nVideo v {\n PlayDuration = (00:00:00:00, 00:00:09:29)\n}\n"
                              "Impose O : w.title {\n}\nImpose O2 : w.title {\n}\nImpose Menu : w.menu {\n}\n"
                              "Impose Top : VM {\n}\n") +
                      c.track + " {\n MainVideo M {\n  Video = \"v\"\n  Scene s {\n " + c.scene +
                      "   Duration = (00:00:00:00, 00:00:09:29)\n  }\n }\n}\n");
    ASSERT_TRUE(imported.result) << testing::PrintToString(imported.messages);
    MTrack* track = SceneTrackNamed(importer, u"T");
    ASSERT_NE(track, nullptr);
    filetest::MessageLog log;
    // The expected result follows from the first letter of the message: "E" fails the link, while
    // "W" only reports and lets it succeed. A row that mixed both would need its error first.
    EXPECT_EQ(track->LinkMains(importer.GetRoot()), c.messages.empty() || c.messages[0][0] == 'W');
    EXPECT_EQ(log.messages, c.messages);
    EXPECT_EQ(track->FindScene(u"s")->GetLinkedImposeCount(), c.linked);
  }
}

// A still lasts until the next one starts, and the last until the scene's end. The written span
// ends inclusively at 29:29, so the scene is 30:00 long and s2 at 10:00 gets 20:00. A start at
// 40:00 lies past the end and is refused, while one at exactly 30:00 is accepted with length zero.
TEST(SGISceneReading, SlideScenesSpanTheirStills) {
  // In the row with two StillList lines, s1 is the last of its own list and keeps a zero length.
  // Spans are filled up to the next start within one list, and only the last still of them all is
  // measured to the scene's end: 30:00 - 5:00 = 25:00.
  const struct {
    const char* members;  // of track T's slide scene s, beside its thirty seconds
    const char* stills;   // empty: refused
  } cases[] = {
      {"StillList = (s1@00:00:00:00, s2@00:00:10:00)\n",
       "s1 00:00:00:00@30+00:00:10:00@30 s2 00:00:10:00@30+00:00:20:00@30"},
      {"StillList = (s1@00:00:00:00, s2@00:00:40:00)\n", ""},
      // A still at the scene's end lasts no time at all.
      {"StillList = (s1@00:00:00:00, s2@00:00:30:00)\n",
       "s1 00:00:00:00@30+00:00:30:00@30 s2 00:00:30:00@30+00:00:00:00@30"},
      {"StillList = (s1@00:00:00:00)\n StillList = (s2@00:00:05:00)\n",
       "s1 00:00:00:00@30+00:00:00:00@30 s2 00:00:05:00@30+00:00:25:00@30"},
      {"MenuFlag = True\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.members);
    CSGIScriptImporter importer;
    const sgiimport::Imported imported = sgiimport::ReadBody(
        importer,
        std::string("Track T {\n MainStill S {\n  Scene s {\n   Duration = (00:00:00:00, 00:00:29:29)\n   ") +
            c.members + "  }\n }\n}\n");
    EXPECT_EQ(imported.result, *c.stills != 0);
    if (!*c.stills) {
      ASSERT_FALSE(sgiimport::Errors(imported).empty());
      // The complaint names Scene and not a member: these refusals come when the block as a whole
      // is judged, after its lines have been read.
      EXPECT_NE(sgiimport::Errors(imported).front().find("syntax error at keyword(Scene)"),
                std::string::npos);
      continue;
    }
    auto* scene = dynamic_cast<MSlideScene*>(SceneTrackNamed(importer, u"T")->FindScene(u"s"));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(SlideDump(*scene), c.stills);
  }
  // PAL spans keep their digits, the last one measured to the scene's end
  // at 25 frames a second (the scene's 00:00:29:29 ends at 00:00:29;24:
  // kept digits of its span at 30 would run five frames past it); the
  // flags choose the still track's class.
  const struct {
    // In the PAL row, 10;20 is frame 270 at 25 a second and the scene ends after 30 * 25 = 750
    // frames. That leaves 480 frames for s2, which is 19;05.
    const char* members;
    const char* stills;
    int32_t classId;
  } tracks[] = {
      {"StillList = (s1@00:00:00:00, s2@00:00:10:20)\n Resolution = PAL\n",
       "s1 00:00:00;00@25+00:00:10;20@25 s2 00:00:10;20@25+00:00:19;05@25", kOSlideShowTrackClassId},
      {"StillList = (s1@00:00:00:00)\n VOBUStill = True\n", "s1 00:00:00:00@30+00:00:30:00@30",
       kOStillShowTrackClassId},
      {"StillList = (s1@00:00:00:00)\n VOBUStill = True\n MenuFlag = True\n",
       "s1 00:00:00:00@30+00:00:30:00@30", kOStillMenuTrackClassId},
  };
  for (const auto& c : tracks) {
    SCOPED_TRACE(c.members);
    const std::string members = c.members;
    // Resolution is a keyword of the track and not of the scene, so it is cut off the row and
    // written before MainStill. Without it find gives npos, and substr(0, npos) then takes the
    // whole text as scene members.
    const size_t pal = members.find(" Resolution");
    CSGIScriptImporter importer;
    const sgiimport::Imported imported = sgiimport::ReadBody(
        importer, "Track T {\n" + (pal == std::string::npos ? std::string() : members.substr(pal)) +
                      " MainStill S {\n  Scene s {\n   Duration = (00:00:00:00, 00:00:29:29)\n   " +
                      members.substr(0, pal) + "  }\n }\n}\n");
    ASSERT_TRUE(imported.result) << testing::PrintToString(imported.messages);
    auto* scene = dynamic_cast<MSlideScene*>(SceneTrackNamed(importer, u"T")->FindScene(u"s"));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(SlideDump(*scene), c.stills);
    // VOBUStill alone gives the still show, together with MenuFlag the still menu, and with
    // neither flag the track is a slide show.
    EXPECT_EQ(scene->GetStillTrackClassId(), c.classId);
  }
}

// The numbering is a result of checking the title's cells, not of reading the scenes. The block's
// own LinkedScene becomes angle 0 and its member cells follow in file order as angles 1 to 3.
TEST(SGISceneReading, CellBlockNumbersTheScenesItPlays) {
  CSGIScriptImporter importer;
  std::string scenes;
  // Each scene lasts two seconds: s1 runs from 2:00 to 3:29. The seconds are written behind a
  // fixed "0", so this loop gives valid times for at most five scenes.
  for (int i = 0; i < 4; ++i)
    scenes += "  Scene s" + std::to_string(i) + " {\n   Duration = (00:00:0" + std::to_string(i * 2) +
              ":00, 00:00:0" + std::to_string(i * 2 + 1) + ":29)\n  }\n";
  const sgiimport::Imported imported =
      sgiimport::ReadBody(importer,
                          "Video v {\n PlayDuration = (00:00:00:00, 00:00:07:29)\n}\n"
                          "Track T : VM {\n MainVideo M {\n  Video = \"v\"\n" +
                              scenes +
                              " }\n}\nTitle T : v.title {\n PGC P {\n  Program p {\n   CellBlock b {\n"
                              "    LinkedScene = \"s0\"\n    Cell m1 {\n     LinkedScene = \"s1\"\n    }\n"
                              "    Cell m2 {\n     LinkedScene = \"s2\"\n    }\n"
                              "    Cell m3 {\n     LinkedScene = \"s3\"\n    }\n   }\n  }\n }\n}\n");
  ASSERT_TRUE(imported.result) << testing::PrintToString(imported.messages);
  MVolManager& root = importer.GetRoot();
  // The data block is built by hand with the one track name. AdoptTracks has to succeed before
  // CheckCells, because the cells' scene names are then looked up in the tracks held here.
  MData tracks(&root, nullptr, 1);
  tracks.GetTrackNames().Add(u"T");
  ASSERT_TRUE(tracks.AdoptTracks(root));
  auto* title = dynamic_cast<MVideoTitle*>(root.GetTitles().GetObjects()[0]);
  ASSERT_NE(title, nullptr);
  // This call does the numbering; the scenes read below through the same data block are the ones
  // it has changed.
  ASSERT_TRUE(title->GetChains().GetPGC(0)->GetProgram(0)->CheckCells(&tracks));
  // The block's own scene is angle 0 and lists its members' scenes; each
  // member's scene is its angle.
  MScene* own = tracks.FindScene(u"s0");
  EXPECT_EQ(own->GetAngleNumber(), 0);
  // The list holds the member scenes only, not the block's own, so list index k - 1 belongs to
  // angle k.
  ASSERT_EQ(own->GetLinkedCellCount(), 3);
  for (int32_t k = 1; k <= 3; ++k) {
    MScene* member = tracks.FindScene(MString::FromUtf8("s" + std::to_string(k)));
    EXPECT_EQ(member->GetAngleNumber(), k);
    EXPECT_EQ(own->GetLinkedCell(k - 1), member);
    EXPECT_EQ(member->GetOwnerTrack(), tracks.GetTrack(0));
  }
  EXPECT_EQ(tracks.GetTrack(0)->GetAngleNumber(), 0);
}

// ---- conversion ---------------------------------------------------------------------------

// The frame numbers (at the video's rate) where ffprobe's GOPs begin in
// display order: each key frame, less the B frames shown just before it
// (they are decoded after it, from its GOP).
std::set<long> SceneGopStarts(const std::string& path) {
  // ffprobe prints one line per frame, the time and then the picture type, such as "0.800800,I".
  // An empty output leads to an empty set, which the caller has to reject, or each later lookup in
  // it would fail without a clear cause.
  const std::string out =
      audiotest::Run({audiotest::kFfprobe, "-v", "error", "-select_streams", "v:0", "-show_entries",
                      "frame=best_effort_timestamp_time,pict_type", "-of", "csv=p=0", path});
  std::vector<std::pair<long, char>> frames;
  size_t at = 0;
  while (at < out.size()) {
    const size_t end = out.find('\n', at);
    const std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? out.size() : end + 1;
    const size_t comma = line.find(',');
    // A frame without a time ("N/A") has no place to judge.
    if (comma == std::string::npos || comma + 1 >= line.size() ||
        !std::isdigit(static_cast<unsigned char>(line[0])))
      continue;
    // atof stops at the comma, so the line needs no splitting. Times become frame numbers at
    // 30000/1001 a second, rounded because the printed time is: 0.800800 gives 24.
    frames.emplace_back(std::lround(std::atof(line.c_str()) * 30000.0 / 1001.0), line[comma + 1]);
  }
  // The walk back over B frames below needs display order, and the sort gives it whatever order
  // the lines came in.
  std::sort(frames.begin(), frames.end());
  // Counted from the first frame shown.
  const long origin = frames.empty() ? 0 : frames.front().first;
  // Taking off the first frame's number makes the set comparable with times counted from the start
  // of the track, also when the stream's own times do not begin at zero.
  for (auto& frame : frames) frame.first -= origin;
  std::set<long> starts;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].second != 'I') continue;
    size_t first = i;
    while (first > 0 && frames[first - 1].second == 'B') --first;
    starts.insert(frames[first].first);
  }
  return starts;
}

// Shared ground for the conversion tests. The order is fixed: MakeSceneMedia fills the restore
// folder, ReadAndConvert reads a script that names those files and converts its videos and stills,
// and only then can a test link a track and convert it, since the track's plays refer to the
// converted media.
class SGISceneConversion : public dmAssetTest {
 protected:
  void SetUp() override {
    dmAssetTest::SetUp();
    ASSERT_TRUE(outer.Valid());
    restore = outer.File("restore");
    // The folder names have to match the ones ReadAndConvert passes to PrepareFiles, "video" and
    // "still"; the media files are looked for there.
    for (const char* kind : {"/video", "/still"}) std::filesystem::create_directories(restore + kind);
  }
  void TearDown() override {
    // The context was built on the importer's root, so it has to go before the importer, and both
    // go before the base class takes down its own state.
    context.reset();
    importer.reset();
    dmAssetTest::TearDown();
  }

  // The video in the restore folder under each name, and a BMP still as
  // "p.bmp"; false when a judge could not make them.
  bool MakeSceneMedia(const std::vector<std::string>& videos) {
    // One NTSC fixture is written under every name. Angle videos thus have the same content and
    // length as the main video but remain separate media objects in the script.
    const std::string video = mpegprobe::FixturePath(sgimedia::kNtscVideo);
    const std::string bmp = audiotest::LavfiFile("testsrc=size=720x480:rate=1",
                                                 {"-frames:v", "1", "-c:v", "bmp", "-f", "image2"}, ".bmp");
    if (video.empty() || bmp.empty()) return false;
    for (const std::string& name : videos)
      filetest::WriteAll(restore + "/video/" + name, filetest::ReadAll(video));
    filetest::WriteAll(restore + "/still/p.bmp", filetest::ReadAll(bmp));
    // The first name is the video whose GOP starts the tests compare with, so the list must not be
    // empty.
    videoPath = restore + "/video/" + videos.front();
    return true;
  }

  // The script read, every media block prepared and converted, the
  // conversion's context kept published.
  bool ReadAndConvert(const std::string& body) {
    filetest::WriteAll(outer.File("test.scp"), "QuillmarkDVD.Script.12\n" + body);
    importer = std::make_unique<CSGIScriptImporter>();
    const sgiimport::Imported imported = sgiimport::ReadPath(*importer, outer.File("test.scp"));
    EXPECT_TRUE(imported.result) << testing::PrintToString(imported.messages);
    // EXPECT_TRUE records the failure but does not stop, so the return is needed to keep the
    // conversion away from a script that was refused.
    if (!imported.result) return false;
    MVolManager& script = importer->GetRoot();
    const MString folder = MString::FromUtf8(restore);
    context = std::make_unique<CSGIConversionContext>(script);
    // GetNextObject takes no position, so the container keeps the place of the walk itself.
    // Collecting the pointers first means that a walk over the same container during a conversion
    // cannot disturb this one.
    std::vector<MObj*> media;
    for (MObj* object = script.GetMedia().GetFirstObject(); object;
         object = script.GetMedia().GetNextObject())
      media.push_back(object);
    // Videos and stills alone are handled here. Sub-picture sets pass through untouched, so the
    // tests that use them prepare and convert them afterwards from a "subpic" folder.
    for (MObj* object : media) {
      if (auto* video = dynamic_cast<MVideo*>(object)) {
        // PrepareFiles has to come first, as it finds the files that ConvertInto then works on;
        // the short circuit keeps the second call from running when the first fails.
        if (!video->PrepareFiles(script, &folder, u"video") || !video->ConvertInto(root)) return false;
      } else if (auto* still = dynamic_cast<MStill*>(object)) {
        if (!still->PrepareFiles(script, &folder, u"still") || !still->ConvertInto(root)) return false;
      }
    }
    return context->IsPublished();
  }

  // Needs a script that has been read: before ReadAndConvert the importer is null and must not be
  // dereferenced.
  MTrack* Track(const char16_t* name) { return SceneTrackNamed(*importer, name); }

  // Members are destroyed in reverse order, so the context goes before the importer, and the
  // importer before the folder with its files. This matches the order in TearDown and matters when
  // that is changed.
  filetest::TempFolder outer;
  std::string restore;
  std::string videoPath;
  std::unique_ptr<CSGIScriptImporter> importer;
  std::unique_ptr<CSGIConversionContext> context;
};

// The scenes are written at 10:00, 10:24 and 11:18 against a standard time of 10:00, so they
// should split the track near frames 0, 24 and 48. A split can fall only where a GOP starts, so
// the test asks for a start in the list and for nearness, not for the exact frame.
TEST_F(SGISceneConversion, MainVideoSplitsTheTrackAtItsScenes) {
  QM_REQUIRE_JUDGE(sgimedia::VideoJudgesPresent(), "ffmpeg, ffprobe and mpeg2enc");
  ASSERT_TRUE(MakeSceneMedia({"t.m2v"}));
  ASSERT_TRUE(
      ReadAndConvert("Video movie {\n FilePath = \"t.m2v\"\n}\n"
                     "Track T : VM {\n StandardTime = 00:00:10:00\n MainVideo M {\n  Video = \"movie\"\n"
                     "  Scene s0 {\n   Duration = (00:00:10:00, 00:00:10:23)\n  }\n"
                     "  Scene s1 {\n   Duration = (00:00:10:24, 00:00:11:17)\n  }\n"
                     "  Scene s2 {\n   Duration = (00:00:11:18, 00:00:11:29)\n  }\n }\n}\n"));
  const std::set<long> keys = SceneGopStarts(videoPath);
  // With an empty set every later check would fail and blame the split, so the missing list is
  // caught here.
  ASSERT_FALSE(keys.empty());
  MTrack* script = Track(u"T");
  auto* track = Keep(dynamic_cast<OVideoTrack*>(ooObj::CreateHeld(kOVideoTrackClassId)));
  filetest::MessageLog log;
  // The link comes first because it resolves the name "movie" and fits the scenes to the video;
  // the conversion works on the result.
  ASSERT_TRUE(script->LinkMains(importer->GetRoot()));
  ASSERT_TRUE(script->ConvertVideoTrack(track, OTrackGroup::GetRoot(database.Get())))
      << testing::PrintToString(log.messages);
  for (const char* name : {"s0", "s1", "s2"})
    EXPECT_NE(std::find(log.messages.begin(), log.messages.end(), std::string("I:Converting Scene ") + name),
              log.messages.end())
        << name;
  ASSERT_EQ(track->GetSceneCount(), 3);
  // 11:18 less 10:00 is 1:18, which is 30 + 18 = 48 frames.
  const long written[] = {0, 24, 48};
  for (int32_t n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    // Project scenes are numbered from 1 and the script's scenes from 0, hence n here and n - 1 in
    // the lookup below.
    OScene* scene = track->GetScene(n);
    // Each scene is the project scene of its block, split off on a key
    // GOP start of the video next to the block's start.
    EXPECT_EQ(FindConvertedObject(database.Get(), *script->GetFirstMain()->GetScene(n - 1), kOSceneClassId),
              scene);
    // GetTotalFrame counts from 1, so time zero is frame 1. Taking one off gives the zero-based
    // numbers used by SceneGopStarts.
    const long frame = track->GetSceneTime(scene).GetTotalFrame() - 1;
    EXPECT_TRUE(keys.count(frame)) << frame << " " << testing::PrintToString(keys);
    EXPECT_NEAR(frame, written[n - 1], 6);
    // No cell block plays these scenes as its own, so they stay without an angle type;
    // OverlaysBecomeHighlightsOfTheirEntries covers the other case.
    EXPECT_EQ(scene->GetAngleType(), 0);
  }
}

// The angle scenes x0 and x1 split the main video as plain scenes would, while AngleVideoList adds
// whole videos on angle streams beside it. The two are independent, and the test checks both on
// one track.
TEST_F(SGISceneConversion, SceneBlockSplitsAndAddsItsAngleVideos) {
  QM_REQUIRE_JUDGE(sgimedia::VideoJudgesPresent(), "ffmpeg, ffprobe and mpeg2enc");
  ASSERT_TRUE(MakeSceneMedia({"t.m2v", "a1.m2v", "a2.m2v"}));
  ASSERT_TRUE(
      ReadAndConvert("Video movie {\n FilePath = \"t.m2v\"\n}\n"
                     "Video a1 {\n FilePath = \"a1.m2v\"\n}\nVideo a2 {\n FilePath = \"a2.m2v\"\n}\n"
                     "Track T : VM {\n MainVideo M {\n  Video = \"movie\"\n  SceneBlock b {\n"
                     "   AngleVideoList = (a1, a2)\n"
                     "   AngleScene x0 {\n    Duration = (00:00:00:00, 00:00:00:23)\n   }\n"
                     "   AngleScene x1 {\n    Duration = (00:00:00:24, 00:00:01:29)\n   }\n  }\n"
                     "  Scene late {\n   Duration = (00:00:01:18, 00:00:01:29)\n  }\n }\n}\n"));
  const std::set<long> keys = SceneGopStarts(videoPath);
  MTrack* script = Track(u"T");
  auto* track = Keep(dynamic_cast<OVideoTrack*>(ooObj::CreateHeld(kOVideoTrackClassId)));
  filetest::MessageLog log;
  ASSERT_TRUE(script->LinkMains(importer->GetRoot()));
  ASSERT_TRUE(script->ConvertVideoTrack(track, OTrackGroup::GetRoot(database.Get())))
      << testing::PrintToString(log.messages);
  // A scene block in front is converted alone: its angle scenes, not the
  // scene after it.
  ASSERT_EQ(track->GetSceneCount(), 2);
  EXPECT_EQ(FindConvertedObject(database.Get(), *script->FindScene(u"x1"), kOSceneClassId),
            track->GetScene(2));
  // The script still holds the scene, so the lookup has something to ask for; null shows that no
  // project scene was made from it.
  EXPECT_EQ(FindConvertedObject(database.Get(), *script->FindScene(u"late"), kOSceneClassId), nullptr);
  // Angle scene x1 is written at 0:24, and the GOP start chosen for it has to lie within six
  // frames of that.
  const long frame = track->GetSceneTime(track->GetScene(2)).GetTotalFrame() - 1;
  EXPECT_TRUE(keys.count(frame)) << frame << " " << testing::PrintToString(keys);
  EXPECT_NEAR(frame, 24, 6);
  // Angle video k plays on angle stream k from the track's start.
  ASSERT_EQ(track->GetAngleCount(), 2);
  for (int32_t k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    OAngle* angle = track->GetAngle(k);
    ASSERT_NE(angle, nullptr);
    OPlayReference* play = angle->GetFirstPlay();
    ASSERT_NE(play, nullptr);
    const MDataFile* media = importer->GetRoot().FindMedia(k == 1 ? u"a1" : u"a2");
    // The play has to refer to the converted object of its own script video. As both files have
    // the same content, only the object's identity shows that the angles were not swapped.
    EXPECT_EQ(play->GetData(), FindConvertedObject(database.Get(), *media, kOVideoClassId));
    EXPECT_EQ(play->GetStartTimeToVideo(), track->GetStartTime());
  }
  // The angles play through both scenes: each has an angle scene of
  // either, for the cells of a multi-angle block.
  for (int32_t n = 1; n <= 2; ++n) EXPECT_EQ(dmCount(track->GetScene(n)->GetAngleSceneList()), 2) << n;
}

// The script's slide scene names the class of the project track, so the track is created from
// GetStillTrackClassId and not from a fixed class. The same still is placed twice, which has to
// give two plays of one converted object.
TEST_F(SGISceneConversion, SlideSceneFillsTheStillTrackItChooses) {
  QM_REQUIRE_JUDGE(sgimedia::VideoJudgesPresent(), "ffmpeg, ffprobe and mpeg2enc");
  ASSERT_TRUE(MakeSceneMedia({"t.m2v"}));
  ASSERT_TRUE(
      ReadAndConvert("Still pic {\n FilePath = \"p.bmp\"\n}\n"
                     "Track S : VM {\n MainStill M {\n  Scene s {\n"
                     "   Duration = (00:00:00:00, 00:00:29:29)\n"
                     "   StillList = (pic@00:00:00:00, pic@00:00:10:00)\n  }\n }\n}\n"));
  MTrack* script = Track(u"S");
  auto* slides = dynamic_cast<MSlideScene*>(script->GetFirstMain()->GetFirstScene());
  ASSERT_NE(slides, nullptr);
  // Neither a menu nor a VOBU still: a slide show.
  auto* track = Keep(dynamic_cast<OStillTrack*>(ooObj::CreateHeld(slides->GetStillTrackClassId())));
  // A null here would mean that the chosen class is not a kind of still track, which the
  // conversion below requires.
  ASSERT_NE(track, nullptr);
  ASSERT_TRUE(script->LinkMains(importer->GetRoot()));
  ASSERT_TRUE(script->ConvertStillTrack(track, OTrackGroup::GetRoot(database.Get())));
  // The commit comes before the lookup, so what is examined from here on is the track as found in
  // the committed database and not the pointer that was filled.
  ooObj::CommitDatabase(database.Get());
  // The lookup asks for the general track class, and the exact class is compared afterwards, so a
  // wrong kind of track shows as a different number and not as a missing object.
  ooObj* made = FindConvertedObject(database.Get(), *script, kOTrackClassId);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(static_cast<int32_t>(made->GetClassID()), kOSlideShowTrackClassId);
  OStillStream* stream = dynamic_cast<OStillTrack*>(made)->GetStillStream();
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(stream->GetPlayCount(), 2);
  const ooObj* still =
      FindConvertedObject(database.Get(), *importer->GetRoot().FindMedia(u"pic"), kOStillClassId);
  // At 30 frames a second the second still starts at 10 * 30 = 300. The first lasts up to it, 300
  // frames, and the second for the remaining 900 - 300 = 600.
  const long starts[] = {0, 300};
  const long lengths[] = {300, 600};
  OPlayReference* play = stream->GetFirstPlay();
  for (int i = 0; i < 2 && play; ++i, play = stream->GetPlayAfterPlay(play)) {
    SCOPED_TRACE(i);
    EXPECT_EQ(play->GetData(), still);
    EXPECT_EQ(play->GetStartTimeInTrack().GetTotalFrame() - 1, starts[i]);
    // A duration's frame count starts from 1 as well, so one comes off here just as for the start.
    EXPECT_EQ(play->GetDuration().GetTotalFrame() - 1, lengths[i]);
  }
}

// Sub-picture entries and overlays are paired by position: the first overlay goes with the first
// entry, the second with the second. A highlight starts at its entry and lasts for the set's own
// time if it has one, else up to the next entry, else up to the scene's end.
TEST_F(SGISceneConversion, OverlaysBecomeHighlightsOfTheirEntries) {
  QM_REQUIRE_JUDGE(sgimedia::VideoJudgesPresent(), "ffmpeg, ffprobe and mpeg2enc");
  ASSERT_TRUE(MakeSceneMedia({"t.m2v"}));
  std::filesystem::create_directories(restore + "/subpic");
  filetest::WriteAll(restore + "/subpic/p.bmp", filetest::ReadAll(restore + "/still/p.bmp"));
  // A has no time of its own, B one frame (as good as none), C ten frames.
  std::string sets;
  for (const char* set : {"A", "B", "C"}) {
    // The copy into a std::string makes the comparisons below compare text; with the bare pointers
    // they would compare addresses.
    const std::string name = set;
    sets += "SubPicSet " + name + " {\n" +
            (name == "B"   ? " DataDuration = (00:00:00:00, 00:00:00:00)\n"
             : name == "C" ? " DataDuration = (00:00:00:00, 00:00:00:09)\n"
                           : "") +
            " StreamID 0 {\n  SubPic {\n   StartTime = 00:00:00:00\n   FilePath = \"p.bmp\"\n  }\n }\n}\n";
  }
  std::string overlays;
  for (const char* overlay : {"O1", "O2"})
    overlays += std::string("Impose ") + overlay +
                " : VM {\n Button G {\n  ButtonNo 1 {\n   ButtonPosition1 = (10, 20, 110, 60)\n  }\n }\n}\n";
  // In frames, the scene is 60 long and the entries stand at 6, 18 and 36 in Three, 6 and 18 in
  // Two, and 6 and 30 in Own.
  const char* tracks = R"(Track Three : VM {
    MainVideo M {
        Video = "movie"
        Scene s {
            Duration = (00:00:00:00, 00:00:01:29)
            SubpicList = (A@00:00:00:06, B@00:00:00:18, A@00:00:01:06)
            ImposeList = (O1)
        }
    }
}
Track Two : VM {
    MainVideo M {
        Video = "movie"
        Scene s {
            Duration = (00:00:00:00, 00:00:01:29)
            SubpicList = (A@00:00:00:06, B@00:00:00:18)
            ImposeList = (O1, O2)
        }
    }
}
Track Own : VM {
    MainVideo M {
        Video = "movie"
        Scene s {
            Duration = (00:00:00:00, 00:00:01:29)
            SubpicList = (C@00:00:00:06, A@00:00:01:00)
            ImposeList = (O1, O2)
        }
    }
}
)";
  ASSERT_TRUE(ReadAndConvert("Video movie {\n FilePath = \"t.m2v\"\n}\n" + sets + overlays + tracks));
  const MString folder = MString::FromUtf8(restore);
  // The sets have to be converted before any track is, since the tracks' sub-picture plays refer
  // to the converted sets. ReadAndConvert leaves this to the test.
  for (const char16_t* name : {u"A", u"B", u"C"}) {
    auto* set = dynamic_cast<MSubPicSet*>(importer->GetRoot().FindMedia(name));
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->PrepareFiles(importer->GetRoot(), &folder, u"subpic"));
    ASSERT_TRUE(set->ConvertInto(root, kNonDrop));
  }
  // In Two the first highlight runs from 6 to the entry at 18, so 12 frames, and the second from
  // 18 to the end at 60, so 42. In Own, set C brings ten frames, which replace the 24 up to the
  // next entry; A at 30 then has the remaining 30.
  const struct {
    const char16_t* track;
    bool angleBlock;                                // a cell block plays the scene as its own
    int32_t placed;                                 // sub-picture plays
    std::vector<std::pair<long, long>> highlights;  // start and length in frames
  } cases[] = {
      // Every entry is placed; the only overlay goes with the first.
      {u"Three", false, 3, {{6, 12}}},
      // The last entry's highlight lasts to the scene's end.
      {u"Two", true, 2, {{6, 12}, {18, 42}}},
      // A set's own time wins over the next entry.
      {u"Own", false, 2, {{6, 10}, {30, 30}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(MString(c.track).ToUtf8());
    MTrack* script = Track(c.track);
    // Angle number 0 is what CheckCells gives the own scene of a cell block. Setting it directly
    // avoids writing a title, and it has to happen before the conversion, which turns it into
    // angle type 1.
    if (c.angleBlock) script->FindScene(u"s")->SetAngleNumber(0);
    auto* track = Keep(dynamic_cast<OVideoTrack*>(ooObj::CreateHeld(kOVideoTrackClassId)));
    filetest::MessageLog log;
    ASSERT_TRUE(script->LinkMains(importer->GetRoot()));
    ASSERT_TRUE(script->ConvertVideoTrack(track, OTrackGroup::GetRoot(database.Get())))
        << testing::PrintToString(log.messages);
    EXPECT_EQ(track->GetScene(1)->GetAngleType(), c.angleBlock ? 1 : 0);
    // Each set in the script uses StreamID 0 only, so one project stream is enough; the script's 0
    // is the project's stream 1.
    ASSERT_EQ(track->GetSubPicStreamCount(), 1);
    EXPECT_EQ(track->GetSubPicStream(1)->GetPlayCount(), c.placed);
    auto* highlights = dynamic_cast<ODataStream*>(track->GetHighlightStream());
    ASSERT_NE(highlights, nullptr);
    std::vector<std::pair<long, long>> made;
    for (OPlayReference* play = highlights->GetFirstPlay(); play; play = highlights->GetPlayAfterPlay(play))
      made.emplace_back(play->GetStartTimeInTrack().GetTotalFrame() - 1,
                        play->GetDuration().GetTotalFrame() - 1);
    EXPECT_EQ(made, c.highlights);
  }
}

// A track that supplies an angle is not converted into a project track of its own:
// ConvertAngleTrack writes its sub-pictures and highlights onto an existing angle play. Feature
// supplies the track that carries the play, and Side is the script track whose scene is placed on
// it.
TEST_F(SGISceneConversion, AngleScenesPlaceTheirSetsOnTheAnglePlay) {
  QM_REQUIRE_JUDGE(sgimedia::VideoJudgesPresent(), "ffmpeg, ffprobe and mpeg2enc");
  ASSERT_TRUE(MakeSceneMedia({"t.m2v"}));
  std::filesystem::create_directories(restore + "/subpic");
  filetest::WriteAll(restore + "/subpic/p.bmp", filetest::ReadAll(restore + "/still/p.bmp"));
  // The angle's scene starts twelve frames into its video; its entries
  // six and twenty-four frames into the scene, the first with an overlay.
  ASSERT_TRUE(ReadAndConvert(
      "Video movie {\n FilePath = \"t.m2v\"\n}\n"
      "SubPicSet A {\n StreamID 0 {\n  SubPic {\n   StartTime = 00:00:00:00\n   FilePath = \"p.bmp\"\n  }\n "
      "}\n}\n"
      "Impose O1 : VM {\n Button G {\n  ButtonNo 1 {\n   ButtonPosition1 = (10, 20, 110, 60)\n  }\n }\n}\n"
      "Track Feature : VM {\n MainVideo M {\n  Video = \"movie\"\n  Scene s {\n  }\n }\n}\n"
      "Track Side : VM {\n MainVideo M {\n  Video = \"movie\"\n  Scene a {\n"
      "   Duration = (00:00:00:12, 00:00:01:29)\n   SubpicList = (A@00:00:00:18, A@00:00:01:06)\n"
      "   ImposeList = (O1)\n  }\n }\n}\n"));
  const MString folder = MString::FromUtf8(restore);
  auto* set = dynamic_cast<MSubPicSet*>(importer->GetRoot().FindMedia(u"A"));
  ASSERT_NE(set, nullptr);
  ASSERT_TRUE(set->PrepareFiles(importer->GetRoot(), &folder, u"subpic"));
  ASSERT_TRUE(set->ConvertInto(root, kNonDrop));
  auto* track = Keep(dynamic_cast<OVideoTrack*>(ooObj::CreateHeld(kOVideoTrackClassId)));
  ASSERT_TRUE(Track(u"Feature")->LinkMains(importer->GetRoot()));
  ASSERT_TRUE(Track(u"Feature")->ConvertVideoTrack(track, OTrackGroup::GetRoot(database.Get())));
  // The angle reuses the main video as its data, so the test needs no second file. Its first play
  // is the alternative video play that ConvertAngleTrack fills.
  OAngle* angle = track->CreateAngleForData(track->GetMainVideoPlay()->GetVideo());
  ASSERT_NE(angle, nullptr);
  auto* anglePlay = dynamic_cast<OAlternativeVideoPlay*>(angle->GetFirstPlay());
  ASSERT_NE(anglePlay, nullptr);

  MTrack* side = Track(u"Side");
  ASSERT_TRUE(side->LinkMains(importer->GetRoot()));
  // Opened after the link, so that the empty list expected below speaks for ConvertAngleTrack
  // alone.
  filetest::MessageLog log;
  ASSERT_TRUE(side->ConvertAngleTrack(anglePlay));
  // No report and no project scene of its own.
  EXPECT_EQ(log.messages, SceneLines{});
  EXPECT_EQ(FindConvertedObject(database.Get(), *side->FindScene(u"a"), kOSceneClassId), nullptr);
  // Both sets on the play's own stream, the track's streams untouched;
  // the overlay's highlight from the first entry up to the second.
  EXPECT_EQ(track->GetSubPicStreamCount(), 0);
  auto* stream = dynamic_cast<ODataStream*>(anglePlay->GetSubPicStream(1));
  ASSERT_NE(stream, nullptr);
  std::vector<long> placed;
  for (OPlayReference* play = stream->GetFirstPlay(); play; play = stream->GetPlayAfterPlay(play))
    placed.push_back(play->GetStartTimeInTrack().GetTotalFrame() - 1);
  // The places count from the start of the video, not of the scene: the scene begins at frame 12,
  // and its entries 6 and 24 frames in land at 18 and 36.
  EXPECT_EQ(placed, (std::vector<long>{18, 36}));
  auto* highlights = dynamic_cast<ODataStream*>(anglePlay->GetHighlightStream());
  ASSERT_NE(highlights, nullptr);
  std::vector<std::pair<long, long>> made;
  for (OPlayReference* play = highlights->GetFirstPlay(); play; play = highlights->GetPlayAfterPlay(play))
    made.emplace_back(play->GetStartTimeInTrack().GetTotalFrame() - 1,
                      play->GetDuration().GetTotalFrame() - 1);
  // Set A has no time of its own, so the highlight lasts up to the next entry, 36 - 18 = 18
  // frames. The second entry gets none because the scene lists one overlay.
  EXPECT_EQ(made, (std::vector<std::pair<long, long>>{{18, 18}}));
}

}  // namespace
