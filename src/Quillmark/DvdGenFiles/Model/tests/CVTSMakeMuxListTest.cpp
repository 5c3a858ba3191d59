// The disc build's list writer: the closed-caption switches of the lists
// follow the tracks of the domain the track plays in, not the track's own
// switches.
#include "VtsTemplateFixture.h"

#include "CVTSMakeMuxList.h"

#include "FileSpec.h"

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

}  // namespace
