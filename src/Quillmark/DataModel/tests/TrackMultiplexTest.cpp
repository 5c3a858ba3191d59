// A track's multiplexer files: their names in the layout's folder (or the
// project's cache folder), names that stay inside it whatever the track is
// called, the files moving with a new name only while the track is
// multiplexed and never over another file, whether the track counts as
// multiplexed, and its data size from the VOB or from its streams.
#include "dmTrackTest.h"

#include "OLayoutInfo.h"
#include "OSubPic.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"

#include "FileSpec.h"
#include "MFiles.h"
#include "QuillmarkProfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class TrackMultiplex : public dmTrackTest {
 protected:
  void SetUp() override {
    dmTrackTest::SetUp();
    muxFolder = folder.Path("mux");
    // Sparse files and renames stay inside the test's own folder.
    fs::create_directories(muxFolder);
    OLayoutInfo::GetLayoutInfo(database.Get())
        ->SetMultiplexerDirectory(MString::FromUtf8(muxFolder).c_str(), false);
  }
  OTrack* Plain(const std::u16string& name) { return Keep(dmAddTrack(tracks, kOTrackClassId, name)); }
  static std::string PathOf(const MString& path) { return path.ToUtf8(); }
  static std::string Vob(OTrack* track) {
    MFileSpecWin spec;
    track->GetVobFileSpec(spec);
    return spec.GetFilePath().ToUtf8();
  }
  static void Touch(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string muxFolder;
};

// The three files are "<folder>/<project>-<name>_t" with their
// extensions; another name can be asked for.
TEST_F(TrackMultiplex, TheFilesAreNamedFromTheFolderTheProjectAndTheTrack) {
  OTrack* track = Plain(u"Track1");
  const std::string base = muxFolder + "/project.scn-Track1_t";
  EXPECT_EQ(PathOf(track->GetMultiplexBaseName()), base);
  EXPECT_EQ(Vob(track), base + ".vob");
  MFileSpecWin vof;
  track->GetVofFileSpec(vof);
  EXPECT_EQ(PathOf(vof.GetFilePath()), base + ".vof");
  MString olt;
  track->GetOltFileName(olt);
  EXPECT_EQ(PathOf(olt), base + ".olt");
  track->GetOltFileName(olt, u"Other");
  EXPECT_EQ(PathOf(olt), muxFolder + "/project.scn-Other_t.olt");
}

// Names that would leave the folder or name a subfolder still give a file
// directly inside it, and two such names never share a file.
TEST_F(TrackMultiplex, TrackNamesNeverLeadOutOfTheFolder) {
  const std::string a = Vob(Plain(u"../x"));
  const std::string b = Vob(Plain(u"a/b"));
  for (const std::string& path : {a, b})
    EXPECT_TRUE(LiesDirectlyIn(MString::FromUtf8(muxFolder).c_str(), MString::FromUtf8(path).c_str()))
        << path;
  EXPECT_NE(a, b);
  EXPECT_NE(b, Vob(Plain(u"a_b")));
}

// Without a folder of the layout the files lie in the project's cache
// folder.
TEST_F(TrackMultiplex, WithoutAFolderTheFilesLieInTheProjectsCache) {
  OLayoutInfo::GetLayoutInfo(database.Get())->SetMultiplexerDirectory(u"", false);
  const std::string cache =
      CQuillmarkDirectories::GetTempDataDirectory(MString(path.c_str()).c_str()).ToUtf8();
  EXPECT_EQ(fs::path(Vob(Plain(u"Track1"))).lexically_normal(),
            (fs::path(cache) / "project.scn-Track1_t.vob").lexically_normal());
}

// A new name moves the three files while the track is multiplexed; in one
// that is not nothing moves. A VOB already under the new name stays as it
// was, and the track's own keeps the old name.
TEST_F(TrackMultiplex, ANewNameMovesTheFilesOnlyWhileMultiplexedAndNeverOverAnother) {
  const struct {
    const char* what;
    bool multiplexed;
    bool vobTaken;
    // What the old and the new name hold after the rename ("" for none),
    // for the VOB and for the .vof and .olt files.
    const char* vobAt[2];
    const char* othersAt[2];
  } rows[] = {
      {"multiplexed", true, false, {"", "track"}, {"", "track"}},
      {"not multiplexed", false, false, {"track", ""}, {"track", ""}},
      {"the new VOB name is taken", true, true, {"track", "another project"}, {"", "track"}},
  };
  char16_t round = u'0';
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const std::u16string to = std::u16string(u"B") + round;
    OTrack* track = Plain(std::u16string(u"A") + round++);
    const std::string base[2] = {PathOf(track->GetMultiplexBaseName()),
                                 PathOf(track->GetMultiplexBaseName(to.c_str()))};
    for (const char* extension : {".vob", ".vof", ".olt"}) Touch(base[0] + extension, "track");
    if (row.vobTaken) Touch(base[1] + ".vob", "another project");
    track->SetMultiplexed(row.multiplexed);
    ASSERT_TRUE(track->SetName(to, false, true));
    for (const int side : {0, 1}) {
      const std::string vob = base[side] + ".vob";
      EXPECT_EQ(fs::exists(vob) ? Read(vob) : "", row.vobAt[side]) << vob;
      for (const char* extension : {".vof", ".olt"}) {
        const std::string other = base[side] + extension;
        EXPECT_EQ(fs::exists(other) ? Read(other) : "", row.othersAt[side]) << other;
      }
    }
  }
}

// A VOB multiplexed in parts moves with its parts: each part named after
// the old VOB takes the new name, and the list names the parts where they
// now lie, so the VOB reads as before.
TEST_F(TrackMultiplex, ANewNameMovesTheVobsPartsWithIt) {
  OTrack* track = Plain(u"Long");
  const std::string from = Vob(track);
  const std::string parts[2] = {from + ".cfx.0", from + ".cfx.1"};
  Touch(parts[0], "first part ");
  Touch(parts[1], "second part");
  Touch(from, "# Quillmark c_files \r\n" + parts[0] + "\r\n" + parts[1] + "\r\n");
  track->SetMultiplexed(true);
  ASSERT_TRUE(track->SetName(u"Longer", false, true));
  const std::string to = Vob(track);
  ASSERT_NE(to, from);
  for (const std::string& part : parts) EXPECT_FALSE(fs::exists(part)) << part;
  for (const char* part : {".cfx.0", ".cfx.1"}) {
    EXPECT_TRUE(fs::exists(to + part)) << part;
    EXPECT_NE(Read(to).find(to + part), std::string::npos) << Read(to);
  }
  MFiles vob;
  ASSERT_GE(vob.FOpen(MString::FromUtf8(to), MFile::kReadBinary), 0);
  std::string bytes(22, '?');
  EXPECT_EQ(vob.FRead(bytes.data(), 22), 22);
  EXPECT_EQ(bytes, "first part second part");
}

// A multiplexed track that enters the project under a taken name (a
// paste) gets a free name but takes no files: the old name's files are
// the other track's.
TEST_F(TrackMultiplex, ATrackEnteringUnderATakenNameTakesNoFiles) {
  OTrack* original = Plain(u"Taken");
  original->SetMultiplexed(true);
  Touch(Vob(original), "original");
  auto* copy = Keep(OTrack::Create());
  copy->SetName(u"Taken", false, false);
  copy->SetMultiplexed(true);
  tracks->AddTrack(copy);
  char16_t name[256] = {};
  ASSERT_NE(std::u16string(copy->GetName(name)), u"Taken");
  EXPECT_EQ(Read(Vob(original)), "original");
  EXPECT_FALSE(fs::exists(Vob(copy)));
}

// A set flag counts only while the VOB is there; then the size is the
// VOB's in thousands of bytes, plus one (a sparse file of 5 000 000 000
// bytes); otherwise the streams' estimates (6 for each sub-picture play).
TEST_F(TrackMultiplex, TheSizeIsTheVobsWhenMultiplexedElseTheStreamsEstimates) {
  OTrack* track = Plain(u"Sized");
  OSubPicStream* first = Keep(dmAddSubPicStream(track, 1));
  OSubPicStream* second = Keep(dmAddSubPicStream(track, 2));
  Keep(dmAddAudioStream(track, 1));
  for (const int32_t frame : {0, 100})
    Keep(dmAddPlay(first, kOSubPicPlayClassId, CTimecode(0, 0, 0, 0, kFrameType30) + frame));
  Keep(dmAddPlay(second, kOSubPicPlayClassId, CTimecode(0, 0, 0, 0, kFrameType30)));

  track->SetMultiplexed(true);
  EXPECT_TRUE(track->IsMultiplexedStored());
  EXPECT_FALSE(track->IsMultiplexed());
  EXPECT_EQ(track->GetDataSize(), 18);

  Touch(Vob(track), "");
  fs::resize_file(Vob(track), 5000000000ULL);
  EXPECT_TRUE(track->IsMultiplexed());
  EXPECT_EQ(track->GetDataSize(), 5000001);
  // A VOB multiplexed in parts: its list, and the sum of the parts.
  const std::string parts[2] = {Vob(track) + ".cfx.0", Vob(track) + ".cfx.1"};
  Touch(parts[0], "");
  Touch(parts[1], "");
  fs::resize_file(parts[0], 3000000000ULL);
  fs::resize_file(parts[1], 2000000000ULL);
  Touch(Vob(track), "# Quillmark c_files \r\n" + parts[0] + "\r\n" + parts[1] + "\r\n");
  EXPECT_EQ(track->GetDataSize(), 5000001);
  track->SetMultiplexed(false);
  EXPECT_EQ(track->GetDataSize(), 18);
}

}  // namespace
