// Tests of two link steps of an older script's conversion: the subtitles a
// track names placed set by set on the project track or an angle play (the
// sets' own times, the progress marks, a name without its block), and the
// dual scene the video manager names linked to the project's video manager
// (the forms of the name, the scene domain, a scene no cell plays).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MSubTitle.h"
#include "MVolManager.h"
#include "OCell.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OScenario.h"
#include "OScene.h"
#include "OSubPic.h"
#include "OTrackDataStream.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "OVideoPlay.h"
#include "OverlexTestSupport.h"
#include "PgcBuilders.h"
#include "SGIConversionContext.h"
#include "SGIDualSceneLink.h"
#include "SGIImporting.h"
#include "SGIObjectLists.h"
#include "SGIScriptImporter.h"
#include "SGISubtitleConversion.h"
#include "dmAssetTest.h"
#include "dmListReads.h"
#include "dmTrackBuilders.h"

namespace {

CTimecode SubtitleAt(uint16_t second, uint16_t frame = 0) {
  return CTimecode(0, 0, second, frame, kFrameType30);
}

// The progress marks and line ends among the information messages (the
// placement's warnings and the conversions' reports left out).
std::vector<std::string> SubtitleMarks(const std::vector<std::string>& messages) {
  std::vector<std::string> marks;
  for (const std::string& message : messages)
    if (message.starts_with("I:") && !message.starts_with("I:Converting ")) marks.push_back(message);
  return marks;
}

class SGISubtitlePlacement : public dmAssetTest {
 protected:
  void TearDown() override {
    context.reset();
    dmAssetTest::TearDown();
  }
  // A "SubTitle" block of `sets` sets, set n at 00:00:10:00 + n seconds
  // with one picture a second into it, on stream 1.
  std::string Subtitle(const std::string& name, int sets) {
    if (bmp.empty()) {
      bmp = pictures.File("p.bmp");
      EXPECT_TRUE(overlextest::WriteBmp(bmp, overlextest::FromCodes(16, 8, std::vector<int>(16 * 8, 1))));
    }
    std::string block = "SubTitle " + name + " {\n";
    for (int n = 0; n < sets; ++n) {
      const std::string at = std::to_string(10 + n);
      block += "    SubPicSet " + name + std::to_string(n) + " {\n        PlayDuration = (00:00:" + at +
               ":00, 00:00:" + at + ":20)\n        SubPicSetMode = Subtitle\n        StreamID 0 {\n" +
               "            SubPic { StartTime = 00:00:01:00 FilePath = \"" + bmp +
               "\" DisplayStart { CmdStart = 00:00:00:00 } DisplayStop { CmdStart = 00:00:00:15 } }\n" +
               "        }\n    }\n";
    }
    return block + "}\n";
  }
  // Reads the blocks, converts their subtitles into the data root and
  // publishes the conversion's context.
  bool ReadAndConvert(const std::string& blocks, std::initializer_list<const char16_t*> names) {
    const sgiimport::Imported imported = sgiimport::ReadBody(importer, blocks);
    EXPECT_TRUE(imported.result) << testing::PrintToString(imported.messages);
    context = std::make_unique<CSGIConversionContext>(importer.GetRoot());
    if (!imported.result || !context->IsPublished()) return false;
    for (const char16_t* name : names) {
      auto* subtitle = dynamic_cast<MSubTitle*>(importer.GetRoot().FindMedia(name));
      if (!subtitle || !subtitle->ConvertInto(root)) return false;
    }
    return true;
  }
  OVideoTrack* Track(const std::u16string& name) {
    OVideoTrack* track = dmNewVideoTrack(database.Get(), name, [this](auto* made) { return Keep(made); });
    Keep(dmAddScene(track, SubtitleAt(0), u"Scene"));
    return track;
  }
  static std::vector<CTimecode> StartsOn(ODataStream* stream) {
    std::vector<CTimecode> starts;
    for (OPlayReference* play = stream ? stream->GetFirstPlay() : nullptr; play; play = play->GetNextPlay())
      starts.push_back(play->GetStartTimeToVideo());
    return starts;
  }

  CSGIScriptImporter importer;
  std::unique_ptr<CSGIConversionContext> context;
  filetest::TempFolder pictures;
  std::string bmp;
};

// Progress marks count a subtitle's sets: a dot at every tenth, the line
// ended after ten or more.
TEST_F(SGISubtitlePlacement, ProgressMarksCountTheSets) {
  ASSERT_TRUE(ReadAndConvert(Subtitle("Many", 25) + Subtitle("Few", 9), {u"Many", u"Few"}));
  const struct {
    const char16_t* name;
    int sets;
    std::vector<std::string> marks;
  } cases[] = {
      {u"Many", 25, {"I:.", "I:.", "I:"}},
      {u"Few", 9, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(MString(c.name).ToUtf8());
    OVideoTrack* track = Track(c.name);
    NameTimecodeList list;
    list.Add(SubtitleAt(50), c.name);
    filetest::MessageLog log;
    ASSERT_TRUE(ConvertSubtitleList(list, track)) << testing::PrintToString(log.messages);
    ASSERT_FALSE(log.messages.empty());
    EXPECT_EQ(log.messages.front(), "I:Converting Subtitle " + MString(c.name).ToUtf8());
    EXPECT_EQ(SubtitleMarks(log.messages), c.marks);
    EXPECT_EQ(StartsOn(track->GetSubPicStream(1)).size(), size_t(c.sets));
  }
}

// Each set plays at its own time within the subtitle (the list item's time
// is not used), on the track or, counted from the angle's start in its
// video, on the angle play's own streams.
TEST_F(SGISubtitlePlacement, SetsPlayAtTheirOwnTimes) {
  ASSERT_TRUE(ReadAndConvert(Subtitle("Two", 2), {u"Two"}));
  NameTimecodeList list;
  list.Add(SubtitleAt(50), u"Two");

  OVideoTrack* track = Track(u"T");
  ASSERT_TRUE(ConvertSubtitleList(list, track));
  EXPECT_EQ(StartsOn(track->GetSubPicStream(1)), (std::vector<CTimecode>{SubtitleAt(11), SubtitleAt(12)}));

  OVideoTrack* angled = Track(u"A");
  OScene* block = Keep(dmAddScene(angled, SubtitleAt(30), u"Block"));
  OAngleScene* angle = Keep(dmAddAngleScene(block, Keep(dmAddAngle(angled, 1)), u"Angle"));
  auto* play = dynamic_cast<OAlternativeVideoPlay*>(angle->GetVideoPlay());
  ASSERT_NE(play, nullptr);
  const CTimecode origin = play->GetStartTimeToVideo();
  ASSERT_TRUE(ConvertAngleSubtitleList(list, play));
  EXPECT_EQ(StartsOn(dynamic_cast<ODataStream*>(play->GetSubPicStream(1))),
            (std::vector<CTimecode>{SubtitleAt(11) + origin, SubtitleAt(12) + origin}));
  EXPECT_EQ(angled->GetSubPicStreamCount(), 0);
}

// An empty list places nothing; a name without its "SubTitle" block fails
// after its report.
TEST_F(SGISubtitlePlacement, EmptyListsAndMissingSubtitles) {
  ASSERT_TRUE(ReadAndConvert("", {}));
  OVideoTrack* track = Track(u"T");
  NameTimecodeList empty;
  filetest::MessageLog quiet;
  EXPECT_TRUE(ConvertSubtitleList(empty, track));
  EXPECT_TRUE(quiet.messages.empty());
  EXPECT_EQ(track->GetSubPicStreamCount(), 0);

  NameTimecodeList ghost;
  ghost.Add(SubtitleAt(0), u"ghost");
  filetest::MessageLog log;
  EXPECT_FALSE(ConvertSubtitleList(ghost, track));
  EXPECT_EQ(log.messages, std::vector<std::string>{"I:Converting Subtitle ghost"});
}

// ---- the dual scene ---------------------------------------------------------------------

class SGIDualSceneLink : public dmProgramChainTest {
 protected:
  void SetUp() override {
    dmProgramChainTest::SetUp();
    scenario = OScenario::GetScenario(database.Get(), false);
    titleSet = dynamic_cast<OVTS*>(built.titleSets[0].Get());
    titleSet->SetName(u"main", false, false);
    context = std::make_unique<CSGIConversionContext>(importer.GetRoot());
    ASSERT_TRUE(context->IsPublished());
    track = dmNewVideoTrack(database.Get(), u"T", [this](auto* made) { return Keep(made); });
    // Converted scenes under their keys; all but "idle" played by a cell.
    const struct {
      const char16_t* key;
      const char16_t* name;
      bool played;
    } scenes[] = {
        {u" 1 opening", u"opening", true}, {u"main 3 scene.2", u"scene.2", true}, {u"main 5 m", u"m", true},
        {u"main 3 idle", u"idle", false},  {u"other 3 lost", u"lost", true},
    };
    int16_t second = 0;
    OPGC* chain = dmAppendPGC(title->GetPGCList(), u"P");
    OProgram* program = dmAppendProgram(chain, u"P-pg");
    for (const auto& s : scenes) {
      OScene* scene = Keep(dmAddScene(track, SubtitleAt(uint16_t(second++)), s.name));
      context->GetElementNames()[MString(s.key)] = MString(s.name);
      if (s.played) dmAppendCell(program->GetCellList(), u"cell", scene);
    }
  }
  void TearDown() override {
    context.reset();
    kept.clear();
    dmProgramChainTest::TearDown();
  }
  template <class T>
  T* Keep(T* object) {
    kept.emplace_back(object);
    return object;
  }

  CSGIScriptImporter importer;
  std::unique_ptr<CSGIConversionContext> context;
  std::vector<TZuzSwizzler<ooObj>> kept;
  OScenario* scenario = nullptr;
  OVTS* titleSet = nullptr;
  OVideoTrack* track = nullptr;
};

TEST_F(SGIDualSceneLink, NamesScopesAndDomains) {
  const struct {
    const char* name;
    bool result;
    const char* scene;  // the scene linked; null: none
    int32_t domain;
    bool toTitleSet;  // the link's video space: the title set, else the video manager
    std::vector<std::string> messages;
  } cases[] = {
      {"", true, nullptr, 0, false, {}},
      {"VM.opening", true, "opening", 1, false, {"I:Linking Dual Scene"}},
      // The scene's name is all after the leading parts, dots included.
      {"main.title.scene.2", true, "scene.2", 4, true, {"I:Linking Dual Scene"}},
      {"main.menu.m", true, "m", 2, true, {"I:Linking Dual Scene"}},
      // Converted, but played by no cell: no link.
      {"main.title.idle", true, nullptr, 0, false, {"I:Linking Dual Scene"}},
      {"main.chapter.scene.2", false, nullptr, 0, false, {"I:Linking Dual Scene"}},
      {"VM", false, nullptr, 0, false, {"I:Linking Dual Scene"}},
      {"VM.", false, nullptr, 0, false, {"I:Linking Dual Scene"}},
      {"main.title", false, nullptr, 0, false, {"I:Linking Dual Scene"}},
      {"main", false, nullptr, 0, false, {"I:Linking Dual Scene"}},
      // Scenes that were not converted, in the scope or at all.
      {"VM.idle", false, nullptr, 0, false, {"I:Linking Dual Scene"}},
      {"main.menu.ghost", false, nullptr, 0, false, {"I:Linking Dual Scene"}},
      // A title set the scenario lacks would give the link no video space.
      {"other.title.lost",
       false,
       nullptr,
       0,
       false,
       {"I:Linking Dual Scene", "E:DualScene(other.title.lost): no title set other."}},
  };
  OVideoMgr* manager = scenario->GetVideoManager();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    manager->SetDualScene(0, nullptr, nullptr);
    filetest::MessageLog log;
    EXPECT_EQ(LinkDualScene(scenario, MString::FromUtf8(c.name)), c.result);
    EXPECT_EQ(log.messages, c.messages);
    EXPECT_EQ(dmNameOrEmpty(manager->GetDualScene()).ToUtf8(), c.scene ? c.scene : "");
    EXPECT_EQ(manager->GetDualSceneDomain(), c.domain);
    ooObj* space = manager->GetDualSceneVideoSpace();
    if (c.scene)
      EXPECT_EQ(space, c.toTitleSet ? static_cast<ooObj*>(titleSet) : static_cast<ooObj*>(manager));
    else
      EXPECT_EQ(space, nullptr);
  }
}

}  // namespace
