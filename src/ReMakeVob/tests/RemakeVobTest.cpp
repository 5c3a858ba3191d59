// The VOB remaker on VOBs made by the multiplexer: the cases of new VOB_IDs,
// first sectors, APS, adaptation and scrambling as one table; the remade
// bytes against a full rewrite of each navigation pack; refused
// settings and missing files with their codes and texts; a list without
// rows; a run cancelled halfway and run again; a VOB stored in part files;
// a truncated VOB and a short write.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "MuxProfileGuard.h"
#include "OutsideJudge.h"
#include "RemakeTestSupport.h"
#include "RemakeVob.h"

namespace {

using filetest::TempFolder;

// Multiplexes a short VOB in a temporary folder, remakes it, and compares the files, codes and
// messages with values worked out from the multiplexed bytes or from an earlier run. MuxVob sets
// the paths, Fill turns them into the strings a record points to, and ReMakeVob then changes the
// VOB and list in place. A test therefore reads whatever it needs from the old files before the
// call. The last test drives CRemakeVob itself, so that it can put in its own pack stream.
class Remake : public ::testing::Test {
 protected:
  // At 15 frames per VOBU, the 90 frames give 6 VOBUs, enough for the tests that need at least
  // three or stop after the second.
  void SetUp() override {
    QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), muxtest::kFfmpeg);
    ASSERT_TRUE(remaketest::WriteJob(folder, 90));
  }
  // A fresh VOB "v" multiplexed with the VOB_ID and first sector.
  void MuxVob(int vobId, int lbnBase) {
    ASSERT_EQ(remaketest::Mux(folder, "v", vobId, lbnBase), 0);
    vob = folder.File("v.vob");
    list = folder.File("v.lst");
  }
  // The record keeps bare pointers into vobPath, listPath and logPath, so these are members that
  // outlive it. After changing vob or list, call Fill again, or the record still names the old
  // file.
  void Fill(MRemakeVobArg& arg) {
    vobPath = MString::FromUtf8(vob).c_str();
    listPath = MString::FromUtf8(list).c_str();
    logPath = folder.Wide("remake.log").c_str();
    arg.m_vobPath = vobPath.c_str();
    arg.m_vobuListPath = listPath.c_str();
    arg.m_logPath = logPath.c_str();
  }
  // The paths and a case's VOB_ID, first sector, APS, adaptation and
  // scrambling.
  template <class Case>
  void Fill(MRemakeVobArg& arg, const Case& c) {
    Fill(arg);
    arg.m_vobId = c.vobId;
    arg.m_firstLbn = c.firstLbn;
    arg.m_remakeOption = c.aps;
    arg.m_adaptationId = c.adaptation;
    arg.m_pesScrambling = c.scrambling;
  }
  // The whole message must match, including its prefix: E: for an error, I: for information.
  bool Shown(const std::string& text) const {
    return std::find(log.messages.begin(), log.messages.end(), text) != log.messages.end();
  }

  ProfileGuard profile;  // the multiplexer writes its keys
  TempFolder folder;
  filetest::MessageLog log;
  std::string vob, list;
  std::u16string vobPath, listPath, logPath;
};

TEST_F(Remake, NavigationPacksListRowsAndScrambling) {
  struct Case {
    const char* name;
    int muxVobId, muxLbn;
    int vobId, firstLbn, aps, adaptation, scrambling;
    bool scrambledVobu;  // the second VOBU's first pack after its navigation pack is already scrambled
    const char* logLine;
  };
  const Case cases[] = {
      {"new VOB_ID 5 over 2", 2, 0, 5, 0, 0, 0, 0, false, "to VOB_ID=5 , First LBN=0 , APS type=0\n"},
      {"new first sector 1000 over 0", 1, 0, 1, 1000, 2, 0, 0, false,
       "to VOB_ID=1 , First LBN=1000 , APS type=2\n"},
      {"recordable disc with APS 3", 1, 0, 1, 0, 3, 1, 0, false, "to VOB_ID=1 , First LBN=0 , APS type=0\n"},
      {"read-only disc with scrambling", 1, 0, 1, 0, 0, 0, 1, true,
       "to VOB_ID=1 , First LBN=0 , APS type=0 , PES_scrambling_control is ON\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MuxVob(c.muxVobId, c.muxLbn);
    std::string before = filetest::ReadAll(vob);
    const std::vector<remaketest::NavFields> navBefore = remaketest::NavPacks(before);
    // The scrambled case indexes the second VOBU, so a VOB with too few navigation packs must stop
    // the test here.
    ASSERT_GE(navBefore.size(), 3u);
    if (c.scrambledVobu) {
      // Sets both scrambling bits (0x30) in the pack after the second navigation pack. The remaker
      // would write 0x10, so a VOBU left alone can be told from one rewritten.
      before[2048 * (navBefore[1].pack + 1) + 20] |= 0x30;
      filetest::WriteAll(vob, before);
    }
    // Read before the call, which replaces the list.
    const std::string listBefore = filetest::ReadAll(list);
    MRemakeVobArg arg;
    Fill(arg, c);
    filetest::ProgressLog progress;
    ASSERT_EQ(ReMakeVob(&arg), 0) << ::testing::PrintToString(log.messages);
    const std::string after = filetest::ReadAll(vob);
    ASSERT_EQ(after.size(), before.size());
    // Run advances by the size of each row's sector range, so the total equals the file size when
    // the rows cover every pack once.
    EXPECT_EQ(progress.Total(), static_cast<int64_t>(before.size()));
    const std::vector<remaketest::NavFields> nav = remaketest::NavPacks(after);
    ASSERT_EQ(nav.size(), navBefore.size());
    for (size_t i = 0; i < nav.size(); ++i) {
      SCOPED_TRACE("VOBU " + std::to_string(i));
      // The address moves by the difference of the first sectors: from 0 to 1000, a pack that held
      // 12 must hold 1012.
      EXPECT_EQ(nav[i].pciLbn, navBefore[i].pciLbn + static_cast<uint32_t>(c.firstLbn - c.muxLbn));
      EXPECT_EQ(nav[i].dsiLbn, navBefore[i].dsiLbn + static_cast<uint32_t>(c.firstLbn - c.muxLbn));
      // The same kind of shift: 2 in the multiplexed VOB becomes 2 + 5 - 2 = 5.
      EXPECT_EQ(nav[i].vobIdn, navBefore[i].vobIdn + c.vobId - c.muxVobId);
      // APS counts only with adaptation 0. The recordable case asks for 3 and must read 0, and its
      // log line says 0 too.
      EXPECT_EQ(nav[i].apstb, c.adaptation == 0 ? c.aps : 0);
      EXPECT_EQ(nav[i].adaptation, c.adaptation);
      // The other packs: scrambling control 01 where asked, else clear; a
      // VOBU whose first pack was already scrambled is left alone.
      const uint32_t end = i + 1 < nav.size() ? nav[i + 1].pack : static_cast<uint32_t>(after.size() / 2048);
      // Covers the packs between this navigation pack and the next, or up to the end of the file
      // for the last VOBU.
      for (uint32_t p = nav[i].pack + 1; p < end; ++p) {
        const int bits = static_cast<uint8_t>(after[2048 * p + 20]) & 0x30;
        const int was = static_cast<uint8_t>(before[2048 * p + 20]) & 0x30;
        const bool leftAlone = c.scrambledVobu && i == 1;
        // In the second VOBU of the scrambled case every pack must keep its old bits: 0x30 in the
        // first, and whatever the multiplexer wrote in the others.
        EXPECT_EQ(bits, leftAlone ? was : (c.scrambling ? 0x10 : 0)) << "pack " << p;
      }
    }
    // The list: the same rows with the new VOB_ID, sectors unchanged.
    const auto rowsBefore = muxrun::Rows(listBefore);
    const auto rows = muxrun::Rows(filetest::ReadAll(list));
    ASSERT_EQ(rows.size(), rowsBefore.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      std::vector<std::string> expected = rowsBefore[i];
      // Column 5, counted from 0, holds the VOB_ID. The first row, and any row with five columns
      // or fewer, must come back unchanged.
      if (i > 0 && expected.size() > 5) expected[5] = std::to_string(c.vobId);
      EXPECT_EQ(rows[i], expected);
    }
    EXPECT_FALSE(filetest::Exists(list + ".tmp"));
    // All cases append to one log, so the header is searched for within the text, not compared
    // with the whole of it.
    const std::string logText = filetest::ReadAll(folder.File("remake.log"));
    EXPECT_NE(logText.find("\nRemaking VOB : v.vob\n"), std::string::npos) << logText;
    EXPECT_NE(logText.find(c.logLine), std::string::npos) << logText;
    EXPECT_NE(logText.find(c.adaptation == 0 ? "  VOB for a DVD Read-Only disc\n"
                                             : "  VOB for a recordable DVD disc\n"),
              std::string::npos);
  }
}

// A navigation pack as a full parse and rewrite of its two packets by our
// PCI and DSI reader leaves it with the remake's new values: the bytes the
// remake must give.
void RewriteByParsing(uint8_t* pack, uint32_t lbn, uint16_t vobIdn, int apstb, int adaptation) {
  PciDsiData data;
  ASSERT_EQ(data.Init(), 0);
  Pci* pci = data.PciBufToInfo(pack + 45);
  pci->GetPciGi()->SetNvPckLbn(lbn);
  pci->GetPciGi()->SetApstb(apstb);
  Dsi* dsi = data.DsiBufToInfo(pack + 1031);
  dsi->GetDsiGi()->SetNvPckLbn(lbn);
  dsi->GetDsiGi()->SetVobuVobIdn(vobIdn);
  dsi->GetDsiGi()->SetVobuAdpId(static_cast<uint8_t>(adaptation));
  // Both packets are copied back whole, not just the changed fields, so whatever the reader drops
  // or normalizes on the way becomes part of the expected bytes.
  std::memcpy(pack + 45, data.PciInfoToBuf(), Pci::kBytes);
  std::memcpy(pack + 1031, data.DsiInfoToBuf(), Dsi::kBytes);
}

// The remade VOB equals, byte for byte, the multiplexed one with every
// navigation pack parsed and rewritten whole and the other packs'
// scrambling set: also where every byte of both packets is noise (fields
// the multiplexer leaves zero, reserved bytes, the packets' tails).
TEST_F(Remake, VobEqualsAFullRewriteOfEachNavigationPack) {
  struct Case {
    const char* name;
    bool noise;
    int vobId, firstLbn, aps, adaptation, scrambling;
  };
  const Case cases[] = {
      {"multiplexed VOB, scrambled", false, 5, 1000, 2, 0, 1},
      {"noise in both packets", true, 3, 77, 3, 0, 0},
      {"noise, recordable disc", true, 9, 5, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MuxVob(2, 0);
    std::string before = filetest::ReadAll(vob);
    const std::vector<remaketest::NavFields> nav = remaketest::NavPacks(before);
    ASSERT_GE(nav.size(), 3u);
    if (c.noise) {
      for (const remaketest::NavFields& n : nav) {
        const std::string noise = filetest::Pattern(2048, n.pack + 1);
        const size_t at = size_t{2048} * n.pack;
        // The noise replaces only the packet data from bytes 45 and 1031 on. Bytes 14 to 17, by
        // which IsNavPack knows a navigation pack, stay as they were.
        before.replace(at + 45, Pci::kBytes, noise, 45, Pci::kBytes);
        before.replace(at + 1031, Dsi::kBytes, noise, 1031, Dsi::kBytes);
      }
      filetest::WriteAll(vob, before);
    }
    // Copied after the noise went in, so the expected bytes start from the same input the remaker
    // gets.
    std::string expected = before;
    auto* bytes = reinterpret_cast<uint8_t*>(expected.data());
    for (size_t p = 0; p < expected.size() / 2048; ++p) {
      uint8_t* pack = bytes + 2048 * p;
      if (remaketest::IsNavPack(pack)) {
        // The address is set outright, as noise leaves no old value to shift. The VOB starts at
        // pack 0, so with first sector 77 pack 3 gets 80.
        RewriteByParsing(pack, static_cast<uint32_t>(c.firstLbn) + static_cast<uint32_t>(p),
                         static_cast<uint16_t>(c.vobId), c.adaptation == 0 ? c.aps : 0, c.adaptation);
      } else if (c.scrambling) {
        // Clears both bits before setting 01, so the result does not depend on what was there.
        pack[20] = static_cast<uint8_t>((pack[20] & ~0x30) | 0x10);
      }
    }
    MRemakeVobArg arg;
    Fill(arg, c);
    ASSERT_EQ(ReMakeVob(&arg), 0) << ::testing::PrintToString(log.messages);
    const std::string after = filetest::ReadAll(vob);
    ASSERT_EQ(after.size(), expected.size());
    // This form of std::mismatch reads as many bytes from expected as from after, so the size
    // check above has to come first.
    const auto differs = std::mismatch(after.begin(), after.end(), expected.begin());
    EXPECT_TRUE(differs.first == after.end())
        << "first difference in pack " << (differs.first - after.begin()) / 2048 << " at byte "
        << (differs.first - after.begin()) % 2048;
  }
}

// Each case starts from a good record, spoils one or two settings, and must give its code and
// texts with both files untouched. That is why one VOB serves all the cases.
TEST_F(Remake, RefusalsLeaveTheVobAndListAlone) {
  struct Case {
    const char* name;
    std::function<void(MRemakeVobArg&)> change;
    int code;
    std::vector<std::string> texts;
  };
  const std::u16string missing = folder.Wide("missing").c_str();
  // Opening a file for appending can create the file but not its folders, so this path makes the
  // log fail.
  const std::u16string noFolder = folder.Wide("no/such/remake.log").c_str();
  const std::string missingText = folder.File("missing");
  const std::string logText = folder.File("no/such/remake.log");
  // Must come before the table, whose expected texts are built from vob and list.
  MuxVob(1, 0);
  const Case cases[] = {
      {"APS 4", [](MRemakeVobArg& a) { a.m_remakeOption = 4; }, 3, {" APS value(4) is not valid."}},
      {"adaptation 2",
       [](MRemakeVobArg& a) { a.m_adaptationId = 2; },
       3,
       {" Adaptation Identifier(2) is not valid."}},
      {"both",
       [](MRemakeVobArg& a) {
         a.m_remakeOption = -1;
         a.m_adaptationId = 2;
       },
       3,
       {" APS value(-1) is not valid.", " Adaptation Identifier(2) is not valid."}},
      {"log cannot be opened",
       [&](MRemakeVobArg& a) { a.m_logPath = noFolder.c_str(); },
       23,
       {" Cannot open log file \"" + logText + "\"",
        "Remake Vob : Cannot set log file \"" + logText + "\"."}},
      {"missing VOB",
       [&](MRemakeVobArg& a) { a.m_vobPath = missing.c_str(); },
       37,
       {"Cannot file \"" + missingText + "\"",
        "Cannot open VOB file \"" + missingText + "\" or VOBU list file \"" + list + "\"",
        "Remake Vob : Cannot open vob file \"" + missingText + "\" or input vobu list file \"" + list +
            "\"."}},
      {"missing list",
       [&](MRemakeVobArg& a) { a.m_vobuListPath = missing.c_str(); },
       38,
       {"Cannot open VOB file \"" + vob + "\" or VOBU list file \"" + missingText + "\""}},
      {"no VOB path",
       [](MRemakeVobArg& a) { a.m_vobPath = nullptr; },
       40,
       {"Input VOB file is not specified"}},
      {"no list path",
       [](MRemakeVobArg& a) { a.m_vobuListPath = u""; },
       41,
       {"Input VOBU list file is not specified"}},
  };
  const std::string vobBefore = filetest::ReadAll(vob);
  const std::string listBefore = filetest::ReadAll(list);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the messages of the case before, which Shown could otherwise match.
    log.messages.clear();
    MRemakeVobArg arg;
    Fill(arg);
    // Applied after Fill, which would otherwise put the good paths back.
    c.change(arg);
    EXPECT_EQ(ReMakeVob(&arg), c.code);
    for (const std::string& text : c.texts)
      EXPECT_TRUE(Shown("E:" + text)) << ::testing::PrintToString(log.messages);
    EXPECT_TRUE(filetest::ReadAll(vob) == vobBefore);
    EXPECT_EQ(filetest::ReadAll(list), listBefore);
    EXPECT_FALSE(filetest::Exists(list + ".tmp"));
  }
  // A null record is refused before a work object is made.
  EXPECT_EQ(ReMakeVob(nullptr), 3);
}

// With no rows, NextRow ends the loop on its first call. The run still counts as complete, so
// Finish gets true, and the list must come out with its comment lines intact.
TEST_F(Remake, ListWithoutRowsKeepsOnlyItsComments) {
  MuxVob(1, 0);
  const std::string vobBefore = filetest::ReadAll(vob);
  filetest::WriteAll(list, "#type\tno.\n# another comment\n");
  MRemakeVobArg arg;
  Fill(arg);
  arg.m_vobId = 7;
  arg.m_firstLbn = 300;
  EXPECT_EQ(ReMakeVob(&arg), 0);
  EXPECT_TRUE(filetest::ReadAll(vob) == vobBefore);
  EXPECT_EQ(filetest::ReadAll(list), "#type\tno.\n# another comment\n");
}

TEST_F(Remake, CancelledRunRunAgainGivesTheUninterruptedResult) {
  // The uninterrupted run.
  MuxVob(1, 0);
  MRemakeVobArg arg;
  Fill(arg);
  arg.m_vobId = 4;
  arg.m_firstLbn = 2000;
  arg.m_remakeOption = 1;
  arg.m_pesScrambling = 1;
  ASSERT_EQ(ReMakeVob(&arg), 0);
  const std::string wantedVob = filetest::ReadAll(vob);
  const std::string wantedList = filetest::ReadAll(list);

  // Cancelled after the second VOBU, then run again.
  MuxVob(1, 0);
  // The record is used again without Fill: the new VOB and list have the same paths, and the
  // strings it points to have not changed.
  const std::string listBefore = filetest::ReadAll(list);
  std::atomic<bool> stop{false};
  arg.SetStopFlagPtr(&stop);
  {
    // Lives only in this block, so its callback plays no part in the later runs.
    filetest::ProgressLog progress;
    progress.onAdvance = [&]() {
      // Run advances the position before it rewrites the VOBU. The flag set on the second advance
      // is therefore seen at the start of the third round, with two VOBUs remade.
      if (progress.advances.size() == 2) stop = true;
    };
    EXPECT_EQ(ReMakeVob(&arg), -10000);
  }
  EXPECT_TRUE(Shown("I:The operation has been canceled."));
  // The stop flag is still set when ReMakeVob ends, which holds back the failure message.
  EXPECT_FALSE(Shown("E:Remake Vob : Rewrite vob file failed"));
  EXPECT_EQ(filetest::ReadAll(list), listBefore);
  EXPECT_FALSE(filetest::Exists(list + ".tmp"));
  // Only part of the VOB was remade, so it must differ from the finished one even though the list
  // is the old one.
  EXPECT_FALSE(filetest::ReadAll(vob) == wantedVob);
  stop = false;
  // The second run goes through all rows of the kept list, and remaking the first two VOBUs again
  // must give the same bytes.
  ASSERT_EQ(ReMakeVob(&arg), 0);
  EXPECT_TRUE(filetest::ReadAll(vob) == wantedVob);
  EXPECT_EQ(filetest::ReadAll(list), wantedList);
  // Once more over the remade VOB and list: nothing changes.
  ASSERT_EQ(ReMakeVob(&arg), 0);
  EXPECT_TRUE(filetest::ReadAll(vob) == wantedVob);
  EXPECT_EQ(filetest::ReadAll(list), wantedList);
}

TEST_F(Remake, VobInPartFilesIsRemadeLikeOneFile) {
  MuxVob(1, 0);
  MRemakeVobArg arg;
  Fill(arg);
  arg.m_vobId = 3;
  arg.m_firstLbn = 77;
  arg.m_pesScrambling = 1;
  // The multiplexed bytes and rows are saved first, because the single-file run below changes both
  // files and the parts are cut from the originals.
  const std::string whole = filetest::ReadAll(vob);
  const std::string listBefore = filetest::ReadAll(list);
  ASSERT_EQ(ReMakeVob(&arg), 0);
  const std::string wanted = filetest::ReadAll(vob);
  // The same VOB in three parts named by an info file, cut inside packs
  // and on pack boundaries (a write there goes to the next part).
  const std::vector<std::vector<size_t>> cutSets = {{0, 2048 * 5 + 700, 2048 * 11 + 3, whole.size()},
                                                    {0, 2048 * 4, 2048 * 9, whole.size()}};
  const std::string single = vob;
  for (const std::vector<size_t>& cuts : cutSets) {
    SCOPED_TRACE(cuts[1]);
    std::string info = "# Quillmark c_files \r\n";
    for (int i = 0; i < 3; ++i) {
      const std::string part = folder.File("part" + std::to_string(i));
      // Part i holds the bytes from cuts[i] up to cuts[i + 1]. In the first set the middle part
      // runs from 10940 to 22531, which is 11591 bytes.
      filetest::WriteAll(part, whole.substr(cuts[i], cuts[i + 1] - cuts[i]));
      info += part + "\r\n";
    }
    filetest::WriteAll(folder.File("parts.vob"), info);
    // The run before replaced the list, so each set starts again from the multiplexed one.
    filetest::WriteAll(list, listBefore);
    // Fill takes the path from vob, so the remaker is given the info file and has to find the
    // parts through it.
    vob = folder.File("parts.vob");
    Fill(arg);
    ASSERT_EQ(ReMakeVob(&arg), 0) << ::testing::PrintToString(log.messages);
    // No part may grow or shrink. In the first set pack 5 has 700 bytes at the end of one part and
    // 1348 at the start of the next, so writing it has to split at the cut.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(filetest::SizeOf(folder.File("part" + std::to_string(i))),
                static_cast<int64_t>(cuts[i + 1] - cuts[i]));
    std::string joined;
    for (int i = 0; i < 3; ++i) joined += filetest::ReadAll(folder.File("part" + std::to_string(i)));
    ASSERT_EQ(joined.size(), wanted.size());
    // The sizes are equal by now, so one index fits both. The loop stops at the first difference
    // to report a position, not a flood of failures.
    for (size_t i = 0; i < joined.size(); ++i) {
      if (joined[i] != wanted[i]) {
        ADD_FAILURE() << "first difference at " << i;
        break;
      }
    }
    // The info file only names the parts and must not be written to.
    EXPECT_EQ(filetest::ReadAll(folder.File("parts.vob")), info);
    vob = single;
  }
}

TEST_F(Remake, TruncatedVobEndsWith13AndIsNotExtended) {
  MuxVob(1, 0);
  std::string bytes = filetest::ReadAll(vob);
  // Removes the last pack and 100 bytes of the one before it, which is left with 1948. The list
  // still names both, so a read there comes up short.
  bytes.resize(bytes.size() - 2048 - 100);
  filetest::WriteAll(vob, bytes);
  const std::string listBefore = filetest::ReadAll(list);
  MRemakeVobArg arg;
  Fill(arg);
  arg.m_firstLbn = 10;
  arg.m_pesScrambling = 1;  // every pack is read and written
  EXPECT_EQ(ReMakeVob(&arg), 13);
  // Compared with the cut size: a write past the end would have made the file longer.
  EXPECT_EQ(filetest::SizeOf(vob), static_cast<int64_t>(bytes.size()));
  // Unlike a cancel, a failed run does show the closing message.
  EXPECT_TRUE(Shown("E:Remake Vob : Rewrite vob file failed"));
  EXPECT_EQ(filetest::ReadAll(list), listBefore);
  EXPECT_FALSE(filetest::Exists(list + ".tmp"));
}

// A pack stream that writes 1048 bytes short from its second write on.
class ShortWriteStream : public IlvMuxStream {
 public:
  int32_t WritePacks(const uint8_t* packs, int32_t count) override {
    // The base class writes all the bytes; only the count returned is lowered. A second write of
    // one pack reports 2048 - 1048 = 1000.
    const int32_t written = IlvMuxStream::WritePacks(packs, count);
    return ++writes > 1 ? written - 1048 : written;
  }
  int writes = 0;
};

TEST_F(Remake, ShortWriteEndsWith18) {
  MuxVob(1, 0);
  CRemakeVob work;
  // Put in before Open, so that the VOB is opened through this stream.
  work.GetStream().SetStream(std::make_unique<ShortWriteStream>());
  const std::string listBefore = filetest::ReadAll(list);
  ASSERT_EQ(work.Open(MString::FromUtf8(vob).c_str(), MString::FromUtf8(list).c_str()), 0);
  MRemakeVobArg arg;
  // SetValues reads no paths, so the record needs none. The VOB was multiplexed at sector 0, so 10
  // gives its navigation packs new addresses to write.
  arg.m_firstLbn = 10;
  work.SetValues(arg);
  EXPECT_EQ(work.Run(), 18);
  ASSERT_FALSE(log.messages.empty());
  // rfind from position 0 tests for a prefix, leaving the numbers that follow in the message open.
  EXPECT_EQ(log.messages.back().rfind("E:(cannot write specified size (", 0), 0u)
      << ::testing::PrintToString(log.messages);
  // ReMakeVob makes this call after a failed run; here it is made by hand, and must succeed and
  // leave the old list in place.
  EXPECT_EQ(work.GetStream().Finish(false), 0);
  EXPECT_EQ(filetest::ReadAll(list), listBefore);
}

}  // namespace
