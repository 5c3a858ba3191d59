// The track list's rules without a display: the type text, picture and
// frame colour of each kind in a track folder, the "VOB Size" text before
// and after a track's VOB exists, what a folder takes, the drop operations
// by class and the commands the edit view passes on.
#include "CommandIds.h"
#include "TrackListRules.h"

#include "dmTrackTest.h"

#include "FileSpec.h"
#include "ODefaultTrack.h"
#include "OLayoutInfo.h"
#include "OStillTrack.h"
#include "OVideoTrack.h"
#include "ooDataModelFaces.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Checks the free functions in `tracklist` that decide what a track list shows and accepts, with a
// real database but no window. The fixture makes a multiplexer folder and registers it in the
// layout info, so that the VOB path a track reports lies somewhere the tests can write. Tests
// build tracks under the inherited `tracks` folder, pass them to the rules and compare the text,
// image, colour or verdict with a table. The two drop tests at the end need no objects and run
// without the fixture.
std::string TlText(const MString& text) { return text.ToUtf8(); }
std::string TlText(const char16_t* text) { return MString(text).ToUtf8(); }

// SetUp must run the base class first, because `folder` and `database` come from there. The
// directory has to exist before the layout info is pointed at it, and the tests then write VOB
// files into it.
class TrackListRules : public dmTrackTest {
 protected:
  void SetUp() override {
    dmTrackTest::SetUp();
    mux = folder.Path("mux");
    ASSERT_TRUE(std::filesystem::create_directory(mux));
    OLayoutInfo* layout = OLayoutInfo::GetLayoutInfo(database.Get());
    ASSERT_NE(layout, nullptr);
    ASSERT_TRUE(layout->SetMultiplexerDirectory(std::u16string(MString::FromUtf8(mux).view()), false));
  }
  template <class Track = OTrack>
  Track* TlTrack(int32_t classId, const std::u16string& name) {
    // The new track is passed through Keep, as the other objects made here are. The template
    // argument lets a caller have the concrete class back, and a plain OTrack is enough where a
    // test needs just the kind.
    return Keep(dmAddTrack<Track>(tracks, classId, name));
  }
  // Writes the track's VOB with `bytes` bytes.
  void TlWriteVob(OTrack* track, size_t bytes) {
    MFileSpecWin spec;
    track->GetVobFileSpec(spec);
    // The stream is a temporary, so the file is closed and its bytes are written out by the end of
    // this statement. A second call replaces the earlier content, which is how one test goes from
    // 10 bytes to 2,500,000.
    std::ofstream(spec.GetFilePath().ToUtf8(), std::ios::binary) << std::string(bytes, 'v');
  }

  std::string mux;
};

TEST_F(TrackListRules, EachKindHasItsTypePictureAndFrame) {
  OTrackGroup* sub = Keep(tracks->AddFolder(u"Sub"));
  // The plain OTrack row shares image 0 with the folder, so the type text is what tells the two
  // apart.
  const struct {
    ooObj* object;
    const char* type;
    int32_t image;
    uint8_t rgb[3];
  } cases[] = {
      {sub, "Folder", 0, {0, 255, 255}},
      {TlTrack(kOVideoTrackClassId, u"V"), "Video", 1, {63, 63, 63}},
      {TlTrack(kOStillShowTrackClassId, u"S"), "Still Show", 2, {0, 255, 255}},
      {TlTrack(kOSlideShowTrackClassId, u"L"), "Slide Show", 3, {0, 255, 255}},
      {TlTrack(kOStillMenuTrackClassId, u"M"), "Menu", 4, {255, 0, 255}},
      {TlTrack(kODefaultTrackClassId, u"D"), "Default", 6, {0, 255, 255}},
      {TlTrack(kOTrackClassId, u"T"), "Error", 0, {0, 255, 255}},
      {nullptr, "Error", 0, {0, 255, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // The last row holds a null object on purpose and is left out of this check. Keep that row
    // last: a row added after it would make the null row fail here.
    if (&c != &cases[std::size(cases) - 1]) {
      ASSERT_NE(c.object, nullptr);
    }
    EXPECT_EQ(TlText(tracklist::TypeText(c.object)), c.type);
    EXPECT_EQ(tracklist::ImageIndex(c.object), c.image);
    // Starting from 1, a value that no expected colour contains, shows that BorderColor writes all
    // three components even for a null object.
    uint8_t red = 1, green = 1, blue = 1;
    tracklist::BorderColor(c.object, red, green, blue);
    EXPECT_EQ((std::vector<int>{red, green, blue}), (std::vector<int>{c.rgb[0], c.rgb[1], c.rgb[2]}));
    // Image 6 belongs to the default track, which is left out of the list, as is null. A plain
    // OTrack is still listed although its type reads "Error".
    EXPECT_EQ(tracklist::IsListed(c.object), c.object != nullptr && c.image != 6);
  }
}

// The estimate is marked until the track is multiplexed and its VOB is
// there; then the VOB's own size counts (kilobytes / 1000 + 1).
TEST_F(TrackListRules, VobSizeIsMarkedUntilTheVobExists) {
  OVideoTrack* track = TlTrack<OVideoTrack>(kOVideoTrackClassId, u"Main");
  ASSERT_EQ(track->GetDataSize(), 0);
  EXPECT_EQ(TlText(tracklist::VobSizeText(track)), "1 MB  *");
  ASSERT_TRUE(dmPokeMember(track, kOTrackMultiplexedId, uint8_t(1)));
  EXPECT_EQ(TlText(tracklist::VobSizeText(track)), "1 MB  *") << "flag set, no VOB yet";
  TlWriteVob(track, 10);
  EXPECT_EQ(TlText(tracklist::VobSizeText(track)), "1 MB");
  TlWriteVob(track, 2'500'000);
  // The size is in units of 1000 bytes plus one: 2,500,000 / 1000 + 1 = 2501. The text applies the
  // same step again, 2501 / 1000 + 1 = 3, hence "3 MB" below.
  EXPECT_EQ(track->GetDataSize(), 2501);
  EXPECT_EQ(TlText(tracklist::VobSizeText(track)), "3 MB");
  ASSERT_TRUE(dmPokeMember(track, kOTrackMultiplexedId, uint8_t(0)));
  EXPECT_EQ(TlText(tracklist::VobSizeText(track)), "1 MB  *") << "VOB left over, flag clear";
  EXPECT_EQ(TlText(tracklist::VobSizeText(nullptr)), "");
}

TEST_F(TrackListRules, OnlyTracksAndFoldersGoIntoAFolder) {
  OTrackGroup* sub = Keep(tracks->AddFolder(u"Sub"));
  OVideoTrack* track = TlTrack<OVideoTrack>(kOVideoTrackClassId, u"Main");
  OTrack* other = TlTrack(kOStillShowTrackClassId, u"Stills");
  OScene* scene = Keep(dmAddScene(track, CTimecode(0, 0, 0, 0, kFrameType30), u"Scene"));
  // This folder is created apart from `tracks` and starts with no members, so that the track and
  // the folder that already sit elsewhere can be added to it.
  OTrackGroup* empty = Keep(OTrackGroup::Create());
  ooObj::InsertIntoDatabase(database.Get(), empty);
  const struct {
    const char* what;
    ooObj* parent;
    ooObj* child;
    bool taken;
  } cases[] = {
      {"a track into a folder", empty, track, true},    {"a folder into a folder", empty, sub, true},
      {"a scene into a folder", empty, scene, false},   {"a track into a track", track, other, false},
      {"nothing into a folder", empty, nullptr, false}, {"a track into nothing", nullptr, other, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The count is read afresh for each row because the accepted rows leave their child in the
    // folder. Refused rows must leave it as it was, even where the parent is not this folder.
    const int32_t before = empty->GetTrackList()->GetCount();
    EXPECT_EQ(tracklist::AddToFolder(c.parent, c.child), c.taken);
    EXPECT_EQ(empty->GetTrackList()->GetCount(), before + (c.taken ? 1 : 0));
    if (c.taken) {
      EXPECT_GE(empty->GetTrackList()->IndexOf(c.child), 0);
    }
  }
}

TEST(TrackListDrops, OperationsByClass) {
  // The zero rows include direct neighbours of accepted numbers, such as 84, 182, 184 and 188, so
  // a rule written as a range from 181 to 187 would fail.
  const struct {
    int32_t classId;
    int32_t operation;
  } cases[] = {
      {85, 1}, {86, 1}, {87, 1},  {95, 1},  {181, 2}, {183, 2}, {185, 2}, {186, 2}, {187, 2},
      {84, 0}, {90, 0}, {100, 0}, {170, 0}, {180, 0}, {182, 0}, {184, 0}, {188, 0}, {0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(tracklist::DropOperation(c.classId), c.operation) << c.classId;
}

TEST(TrackListDrops, RoutedCommandsAreTheEditorsAndTheListsOnly) {
  for (uint32_t id : tracklist::kRoutedCommands) EXPECT_TRUE(tracklist::IsRoutedCommand(id)) << id;
  for (uint32_t id :
       {33004u, kCmdDefaultSettings, kCmdMultiplexTrack, kCmdProjectSettings, kCmdColorPalette, kCmdCleanVob,
        kCmdVerifyTrack, kCmdInfoWindow, kCmdPropertyBrowser, kCmdUnnamed33143, 0u})
    EXPECT_FALSE(tracklist::IsRoutedCommand(id)) << id;
}

}  // namespace
