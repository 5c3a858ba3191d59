// VOB sets of two and three tracks multiplexed by dvd_mux (each track with
// its first sector in the set), read back from the out lists and copied
// into VIDEO_TS: libdvdread reads the navigation packs that the VOBU_ADMAP
// and the C_ADT name.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

// Multiplexes the tracks of one title set with dvd_mux, collects them in a C_VobSet and checks the
// set's address tables against the navigation packs that libdvdread decodes. The set supplies the
// start sector and VOB ID for each multiplex, so a track's out list must be read back before the
// next track is made. The VOBs are then copied into one title file, in which the sectors named by
// the tables are looked up. Without libdvdread only this placeholder is built.
TEST(VobSetInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "MuxProfileGuard.h"
#include "MuxRunSupport.h"
#include "NavPackJudge.h"
#include "CellPiece.h"
#include "GenFilesRun.h"
#include "GenTestSupport.h"
#include "MuxDriver.h"
#include "VobList.h"
#include "VobSet.h"
#include "VobUnit.h"

namespace {

// The parameter is the number of tracks in the set.
class VobSetInterop : public ::testing::TestWithParam<int> {};

TEST_P(VobSetInterop, TablesNameTheNavigationPacks) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  const int tracks = GetParam();
  ProfileGuard profile;
  filetest::MessageLog messages;
  filetest::TempFolder folder;
  CGenFilesRun run;
  run.fsList.SetFile(std::make_unique<gentest::MemoryFile>());
  C_VobSet set{"vts01_title"};
  set.SetRun(&run);
  const std::string video = folder.File("clip.m2v");
  ASSERT_FALSE(muxrun::MakeVideo(video, muxrun::kNtsc, 60).empty());
  for (int t = 0; t < tracks; ++t) {
    // The tracks use the same file names, so each one gets its own folder.
    const std::string name = "t" + std::to_string(t);
    ASSERT_EQ(::mkdir(folder.File(name).c_str(), 0700), 0);
    const std::string dir = folder.File(name) + "/";
    filetest::WriteAll(dir + "mux.lst", muxrun::VideoLine(video, 59, 30));
    // Two cells, starting at 0 and 30, are what later give two C_ADT entries for each track.
    filetest::WriteAll(dir + "cel.lst", muxrun::CellList({0, 30}, 30));
    MMuxArg arg;
    arg.m_outputFile = MString::FromUtf8(dir + "out.vob");
    arg.m_outListFile = MString::FromUtf8(dir + "out.lst");
    arg.m_muxListFile = MString::FromUtf8(dir + "mux.lst");
    arg.m_cellListFile = MString::FromUtf8(dir + "cel.lst");
    arg.m_navListFile = MString::FromUtf8(muxrun::WriteNavList(folder, "hl" + name));
    arg.m_deleteTempFiles = 0;
    arg.m_lbnBase = set.GetNextStartSector();
    // An empty set may have no positive next ID to offer, in which case numbering starts at 1.
    arg.m_firstVobId = set.GetNextVobId() > 0 ? set.GetNextVobId() : 1;
    ASSERT_EQ(dvd_mux(&arg), 0) << ::testing::PrintToString(messages.messages);
    set.AddVobFile(dir + "out.vob");
    int first = 0, last = 0;
    ASSERT_EQ(set.ReadOutList(dir + "out.lst", &first, &last), 0);
    // The reported sectors count from the start of the track's own VOB, so this is 0 for later
    // tracks too, although their place in the set is further on.
    EXPECT_EQ(first, 0);
  }
  EXPECT_EQ(set.GetVobIdCount(), tracks);
  ASSERT_EQ(::mkdir(folder.File("VIDEO_TS").c_str(), 0700), 0);
  const int isTitle = 1;
  ASSERT_EQ(set.WriteVobFiles(folder.File("VIDEO_TS"), "VTS_01_%d.VOB", &isTitle, "", ""),
            set.GetTotalSectors());
  const std::string vobs = filetest::ReadAll(folder.File("VIDEO_TS/VTS_01_1.VOB"));
  ASSERT_EQ(vobs.size(), static_cast<size_t>(set.GetTotalSectors()) * 2048);
  const auto pack = [&](unsigned sector) {
    return reinterpret_cast<const uint8_t*>(vobs.data()) + static_cast<size_t>(sector) * 2048;
  };
  const auto navLbn = [&](unsigned sector) {
    // navRead_DSI takes a pointer to writable data, so the sector is copied out of the constant
    // string first. The DSI data starts at byte 1031 of a navigation pack.
    std::vector<uint8_t> copy(pack(sector), pack(sector) + 2048);
    dsi_t dsi{};
    navRead_DSI(&dsi, copy.data() + 1031);
    return dsi.dsi_gi.nv_pck_lbn;
  };

  gentest::MemoryFile tables;
  ASSERT_EQ(set.WriteAddressTables(tables), 0);
  const std::string& bytes = tables.bytes;
  // VOBU_ADMAP (one sector after the padded C_ADT).
  const size_t cadtSectors = (static_cast<size_t>(set.GetCAdtSize()) + 2047) / 2048;
  // The C_ADT is padded to whole sectors. A table of 56 bytes takes (56 + 2047) / 2048 = 1 sector,
  // which puts the VOBU_ADMAP at byte 2048.
  const size_t admap = cadtSectors * 2048;
  // The first word is the address of the table's last byte, hence one less than its size.
  ASSERT_EQ(gentest::Be32(bytes, admap) + 1, static_cast<unsigned>(set.GetVobuAdmapSize()));
  std::vector<unsigned> unitEnds;
  for (C_VobUnit* u = set.GetFirstUnit(); u; u = u->Next()) unitEnds.push_back(u->GetLastSector());
  for (int i = 0; i < set.GetVobuCount(); ++i) {
    const unsigned sector = gentest::Be32(bytes, admap + 4 + 4 * i);
    // This must be fatal, because the lines below would read past the end of the VOB data for a
    // sector out of range.
    ASSERT_LT(sector, static_cast<unsigned>(set.GetTotalSectors()));
    EXPECT_TRUE(navjudge::IsNavPack(pack(sector))) << sector;
    EXPECT_EQ(navLbn(sector), sector);
  }
  // C_ADT: VOB_Ns, then 12-byte entries that start at a navigation pack and
  // end at the last pack of a VOB unit (the next pack starts a unit or the set ends).
  ASSERT_EQ(gentest::Be16(bytes, 0), static_cast<unsigned>(tracks));
  // The word at byte 4 is again a last byte address. For two tracks it is 55, and (55 + 1 - 8) /
  // 12 gives 4 entries.
  const size_t entries = (gentest::Be32(bytes, 4) + 1 - 8) / 12;
  EXPECT_EQ(entries, static_cast<size_t>(2 * tracks));
  for (size_t e = 0; e < entries; ++e) {
    const size_t at = 8 + 12 * e;
    const unsigned vobId = gentest::Be16(bytes, at);
    const unsigned start = gentest::Be32(bytes, at + 4);
    const unsigned end = gentest::Be32(bytes, at + 8);
    EXPECT_TRUE(navjudge::IsNavPack(pack(start))) << start;
    EXPECT_EQ(navLbn(start), start);
    std::vector<uint8_t> copy(pack(start), pack(start) + 2048);
    dsi_t dsi{};
    navRead_DSI(&dsi, copy.data() + 1031);
    // The ID in the entry must match the one in the pack it points to, which would expose an entry
    // that leads into another track's VOB.
    EXPECT_EQ(dsi.dsi_gi.vobu_vob_idn, vobId);
    EXPECT_NE(std::find(unitEnds.begin(), unitEnds.end(), end), unitEnds.end()) << end;
    // The last cell of the set has no pack after it, so the look-ahead is left out there.
    if (end + 1 < static_cast<unsigned>(set.GetTotalSectors())) {
      EXPECT_TRUE(navjudge::IsNavPack(pack(end + 1))) << end;
    }
  }
}

// With three tracks the last start sector is the sum of two earlier VOBs, which a set of two would
// not exercise.
INSTANTIATE_TEST_SUITE_P(Tracks, VobSetInterop, ::testing::Values(2, 3));

}  // namespace

#endif
