// The disc build's list writer: the closed-caption switches of the lists
// follow the tracks of the domain the track plays in, not the track's own
// switches.
#include "VtsTemplateFixture.h"

#include "CVTSMakeMuxList.h"

#include "dmEngineThreadTest.h"

#include "FileSpec.h"

#include <future>
#include <thread>

namespace {

class VtsMuxList : public VtsTemplateFixture {
 protected:
  // The caption mode of the V line of list 1 (the word after the quoted
  // name).
  std::string CaptionMode() {
    for (std::string line : MuxLines()) {
      if (line.rfind("V ", 0) != 0) continue;
      std::vector<std::string> parts;
      for (size_t at = 0, quote; (quote = line.find('"', at)) != std::string::npos; at = quote + 1)
        parts.push_back(line.substr(at, quote - at));
      return parts.size() > 4 ? parts[4].substr(1, parts[4].size() - 2) : "";
    }
    return "no V line";
  }
  std::vector<std::string> MuxLines() {
    const std::string bytes = filetest::ReadAll(files.File("info.lst") + ".mux-1.lst");
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(bytes.substr(at, end - at));
    return lines;
  }
};

TEST_F(VtsMuxList, CaptionSwitchesFollowTheDomainsTracks) {
  OVideo* clip = Clip(files.File("clip.m2v"), 300);
  clip->SetLine21Switch2(1);
  OVideoTrack* track = Track(u"Both", clip, 300, {0});
  ASSERT_FALSE(track->HasLine21(true, false));
  ASSERT_TRUE(track->HasLine21(false, false));
  auto* field1 = Keep(dmAddTrack<dmCaptionTrack>(folder, kdmCaptionTrackClassId, u"Field1"));
  field1->field1 = true;
  auto* silent = Keep(dmAddTrack<dmCaptionTrack>(folder, kdmCaptionTrackClassId, u"Silent"));
  OVTS* titleSet = TitleSet(0);
  ASSERT_TRUE(titleSet->AddTitleTrack(track, false));
  ASSERT_TRUE(Manager()->AddMenuTrack(track, false));
  ASSERT_TRUE(Manager()->AddMenuTrack(field1, false));
  ASSERT_TRUE(titleSet->AddMenuTrack(silent, false));

  struct Case {
    const char* what;
    int32_t kind;
    OVideoSpace* space;
    bool field1, field2;
    const char* mode;
  };
  const Case cases[] = {
      {"title domain: the title set's title tracks", 2, titleSet, false, true, "2"},
      {"video manager menus: its menu tracks", 0, Manager(), true, true, "3"},
      {"title set menus: its menu tracks", 1, titleSet, false, false, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool field1On = !c.field1, field2On = !c.field2;
    CVTSMakeMuxList::GetCaptionFields(c.kind, c.space, field1On, field2On);
    EXPECT_EQ(field1On, c.field1);
    EXPECT_EQ(field2On, c.field2);
    CVTSMakeMuxList writer;
    ASSERT_TRUE(
        writer.MakeMuxList(c.kind, c.space, track, MFileSpecWin(MString::FromUtf8(files.File("info.lst")))));
    EXPECT_EQ(CaptionMode(), c.mode);
  }
}

// The generator writes the lists on its worker while the engine thread
// serves posted work: the video manager's record, which the project does
// not hold yet, is made there before the writer takes the global lock,
// and every template is written. Made under the lock instead, the worker
// and the engine thread would wait on each other for good.
TEST_F(VtsMuxList, AWorkerWritesTheListsWhileTheEngineThreadMakesTheRecord) {
  OVideoTrack* track = Track(u"Menu", Clip(files.File("clip.m2v"), 300), 300, {0, 150});
  Highlight(track, 0, 100, 2, 1);
  OVideoSpace* manager = Manager();
  // A project written before the record existed: the Video Manager CMI
  // member is empty.
  dmForgetOwnedPart(OEncryptionInfo::GetEncryptionInfo(database.Get()), 0x20C05081);
  const MString info = MString::FromUtf8(files.File("info.lst"));
  dmEngineQueue engine;
  ZuzSetEngineDispatch(&engine);
  std::promise<bool> answer;
  std::future<bool> ready = answer.get_future();
  std::thread worker([&] {
    CVTSMakeMuxList writer;
    answer.set_value(writer.MakeMuxList(0, manager, track, MFileSpecWin(info)));
    engine.Wake();
  });
  engine.PumpUntilReady(ready);
  worker.join();
  ZuzSetEngineDispatch(nullptr);
  EXPECT_TRUE(ready.get());
  EXPECT_GT(engine.posted.load(), 0);
  EXPECT_NE(manager->GetCMI(), nullptr);
  // Points at 0 (the highlight), 100 (after it) and 150 (the scene).
  for (int n = 1; n <= 3; ++n) {
    const std::string base = files.File("info.lst") + ".nav-1.lst." + std::to_string(n);
    EXPECT_EQ(filetest::SizeOf(base + ".pci"), 979) << n;
    EXPECT_EQ(filetest::SizeOf(base + ".dsi"), 1017) << n;
  }
}

}  // namespace
