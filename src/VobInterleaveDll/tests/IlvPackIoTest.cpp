// Pack I/O of the interleaver's streams and the output list.
#include <gtest/gtest.h>

#include <cstring>

#include "DvdIlv.h"
#include "IlvPack.h"
#include "IlvStream.h"
#include "IlvTestSupport.h"
#include "MuxProfileGuard.h"

namespace {

using namespace weftwise;

// A file of count packs whose SCR numbers them.
void WritePacks(const std::string& path, uint32_t count) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(count) * ilvtest::kPack);
  // Packs 0, 50, 100 and so on are navigation packs, the rest video.
  for (uint32_t i = 0; i < count; ++i)
    bytes += ilvtest::MakePack(i % 50 == 0 ? 'N' : 'V', ilvtest::ScrOfPack(i));
  filetest::WriteAll(path, bytes);
}

TEST(IlvPackTest, ScrAndClassification) {
  const std::string nav = ilvtest::MakePack('N', 0x1ABCDEF12ull, 0x01020304);
  const auto* p = reinterpret_cast<const uint8_t*>(nav.data());
  // The value needs 33 bits, so the SCR bits above the low 32 must be read from the header too.
  EXPECT_DOUBLE_EQ(ilvpack::ScrOf(p), static_cast<double>(0x1ABCDEF12ull));
  EXPECT_EQ(ilvpack::VobuSPtmOf(p), 0x01020304u);
  std::string withExtension = nav;
  ilvtest::PutPackHeader(reinterpret_cast<uint8_t*>(withExtension.data()), 1000, 150);
  // The extension counts 300 steps to one tick of the base, so 150 adds half a tick: 1000.5.
  EXPECT_DOUBLE_EQ(ilvpack::ScrOf(reinterpret_cast<const uint8_t*>(withExtension.data())), 1000.5);

  struct Case {
    std::string pack;
    int code, kind, stream;
  };
  std::string noHeader = ilvtest::MakePack('V', 1);
  // Spoils the last byte of the pack start code. A pack without its header gives 30, while a good
  // header followed by an unknown stream gives 31.
  noHeader[3] = '\xB9';
  const std::vector<Case> cases = {
      {nav, 0, ilvpack::kNavigation, 0},
      {ilvtest::MakePack('V', 1), 0, ilvpack::kVideo, 1},
      {ilvtest::MakePack('A', 1), 0, ilvpack::kAudio, 1},
      {ilvtest::MakePack('P', 1, 0, 0x80), 0, ilvpack::kAudio, 1},
      {ilvtest::MakePack('P', 1, 0, 0xA1), 0, ilvpack::kAudio, 1},
      {ilvtest::MakePack('P', 1, 0, 0x21), 0, ilvpack::kSubPicture, 2},
      {ilvtest::MakePack('P', 1, 0, 0x40), 31, 0, 0},
      {ilvtest::MakePack('X', 1), 31, 0, 0},
      {noHeader, 30, 0, 0},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // Starting at -1 shows that Classify sets both outputs even when it fails: the failing cases
    // expect 0 and 0.
    int kind = -1;
    int stream = -1;
    EXPECT_EQ(ilvpack::Classify(reinterpret_cast<const uint8_t*>(cases[i].pack.data()), kind, stream),
              cases[i].code)
        << i;
    EXPECT_EQ(kind, cases[i].kind) << i;
    EXPECT_EQ(stream, cases[i].stream) << i;
  }
}

class IlvPackIoTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running without a folder.
  void SetUp() override { ASSERT_TRUE(folder.Valid()); }
  ProfileGuard profile;
  filetest::TempFolder folder;
};

TEST_F(IlvPackIoTest, LongVobuIsReadInRefillsOfAtMost2000Packs) {
  constexpr uint32_t kPacks = 4500;
  // The file holds packs 0 to 4502 and the range is 1 to 4500, so there is one pack before it and
  // two after it that must not be delivered.
  WritePacks(folder.File("long.vob"), kPacks + 3);
  IlvMuxStream stream;
  stream.SetFileName(folder.Wide("long.vob").c_str());
  ASSERT_EQ(stream.Open(IlvMuxFile::kRead), 0);
  ASSERT_EQ(stream.SeekPacks(1), 0);
  ASSERT_EQ(stream.InitReadPacks(1, kPacks), 0);
  // The limit of 2000 packs of 2048 bytes, not the 4500 packs of the range.
  EXPECT_EQ(stream.GetBufferSize(), 4096000u);
  std::vector<uint8_t> pack(ilvtest::kPack);
  // Uneven steps cross the refill boundaries inside one call.
  uint32_t sector = 1;
  // The steps add up to 4500. After 1999 packs, the step of 3 takes the last pack of the first
  // refill and two of the second; the step of 2400 runs from pack 2003 to 4402 and crosses the
  // next boundary at 4000.
  for (int step : {1, 1998, 3, 2400, 98}) {
    std::vector<uint8_t> packs(static_cast<size_t>(step) * ilvtest::kPack);
    ASSERT_EQ(stream.ReadPacks(packs.data(), step), 0);
    for (int i = 0; i < step; ++i, ++sector)
      ASSERT_EQ(ilvpack::ScrOf(packs.data() + static_cast<size_t>(i) * ilvtest::kPack),
                ilvtest::ScrOfPack(sector));
  }
  EXPECT_EQ(sector, kPacks + 1);
  EXPECT_EQ(stream.GetCurrentSector(), kPacks + 1);
  // 4500 packs make refills of 2000, 2000 and 500.
  EXPECT_EQ(stream.GetRefillCount(), 3);
  EXPECT_LE(stream.GetLargestBufferSize(), 4096000u);
  stream.FreeReadPacks();

  // A short range gets a buffer of its own size.
  ASSERT_EQ(stream.SeekPacks(10), 0);
  // Both bounds are inclusive, so 10 to 14 is 5 packs.
  ASSERT_EQ(stream.InitReadPacks(10, 14), 0);
  EXPECT_EQ(stream.GetBufferSize(), 5u * ilvtest::kPack);
  ASSERT_EQ(stream.ReadPacks(pack.data(), 1), 0);
  EXPECT_EQ(ilvpack::ScrOf(pack.data()), ilvtest::ScrOfPack(10));
}

TEST_F(IlvPackIoTest, TruncatedFileEndsTheReadWith13) {
  WritePacks(folder.File("short.vob"), 2100);
  IlvMuxStream stream;
  stream.SetFileName(folder.Wide("short.vob").c_str());
  ASSERT_EQ(stream.Open(IlvMuxFile::kRead), 0);
  ASSERT_EQ(stream.SeekPacks(0), 0);
  // Asks for 2200 packs from a file of 2100. Setting up the range succeeds all the same; the
  // shortage shows only when a refill reaches the end of the file.
  ASSERT_EQ(stream.InitReadPacks(0, 2199), 0);
  std::vector<uint8_t> packs(2000u * ilvtest::kPack);
  ASSERT_EQ(stream.ReadPacks(packs.data(), 2000), 0);
  // The second refill promises 200 packs; only 100 are there.
  EXPECT_EQ(stream.ReadPacks(packs.data(), 200), 13);
  // The trace gives the bytes really read: 100 packs of 2048.
  EXPECT_NE(stream.GetTraceText().find("read 204800"), std::string::npos) << stream.GetTraceText();
  std::vector<uint8_t> one(ilvtest::kPack);
  // Sector 2100 is the first one past the end and 2099 the last one present. The good read comes
  // second, which shows that the stream stays usable after a failed one.
  EXPECT_EQ(stream.ReadSector(one.data(), 2100), 13);
  EXPECT_EQ(stream.ReadSector(one.data(), 2099), 0);
}

TEST_F(IlvPackIoTest, WritePacksAndAppend) {
  WritePacks(folder.File("out.vob"), 5);
  const std::string before = filetest::ReadAll(folder.File("out.vob"));
  IlvMuxStream stream;
  stream.SetFileName(folder.Wide("out.vob").c_str());
  ASSERT_EQ(stream.Open(IlvMuxFile::kAppend), 0);
  // An appending stream counts from the old end of the file, here 10240 bytes, so its positions
  // and sectors start at 0 again.
  EXPECT_EQ(stream.GetBaseOffset(), 5 * ilvtest::kPack);
  const std::string pack = ilvtest::MakePack('V', 77);
  // A length other than a whole pack is refused and leaves nothing behind: after the good write
  // below, the position is just one pack.
  EXPECT_EQ(stream.WritePack(reinterpret_cast<const uint8_t*>(pack.data()), 2047), -1);
  ASSERT_EQ(stream.WritePack(reinterpret_cast<const uint8_t*>(pack.data()), ilvtest::kPack), 0);
  EXPECT_EQ(stream.GetPosition(), ilvtest::kPack);
  // Sector 0 of the run is the old end of the file.
  std::vector<uint8_t> read(ilvtest::kPack);
  ASSERT_EQ(stream.ReadSector(read.data(), 0), 0);
  EXPECT_EQ(std::memcmp(read.data(), pack.data(), ilvtest::kPack), 0);
  // The stream is still open here, so a written pack must reach the file without a close.
  const std::string after = filetest::ReadAll(folder.File("out.vob"));
  ASSERT_EQ(after.size(), before.size() + ilvtest::kPack);
  EXPECT_EQ(after.substr(0, before.size()), before);

  IlvMuxStream created;
  created.SetFileName(folder.Wide("out.vob").c_str());
  // Creating over an existing file empties it, and the base offset is 0 again.
  ASSERT_EQ(created.Open(IlvMuxFile::kCreate), 0);
  EXPECT_EQ(created.GetBaseOffset(), 0);
  EXPECT_EQ(filetest::SizeOf(folder.File("out.vob")), 0);
  IlvMuxStream missing;
  missing.SetFileName(folder.Wide("none/x.vob").c_str());
  EXPECT_EQ(missing.Open(IlvMuxFile::kRead), 17);
}

class IlvOutListTest : public IlvPackIoTest {
 protected:
  // An output tree of a two-angle block of 2 main cells (the second VOBU
  // with hli 0xFF) followed by 2 contiguous main cells; written as the
  // output list with the bases.
  struct Results {
    // Copied out of the stream because OutList destroys it before returning.
    uint32_t lastSector = 0;
    uint32_t lastSectorCopy = 0;
    int32_t nextVobuNo = 0;
  };
  std::string OutList(bool append, int32_t sectorBase, int32_t vobuBase, Results* results = nullptr) {
    std::vector<ilvtest::Vobu> main = ilvtest::Vobus(4);
    main[1].hli = 255;
    main[2].frame = 12;
    ilvtest::WriteStream(folder.File("main.vob"), folder.File("main.lst"), main, "sc", "dt");
    ilvtest::WriteStream(folder.File("a2.vob"), folder.File("a2.lst"), ilvtest::Vobus(2), "sc2", "dt2");
    // Angle 2 lies over main sectors 0 to 5, which are two VOBUs of 3 sectors. Main cells 1 and 2
    // therefore go into the block, and cells 3 and 4 follow it as contiguous ones.
    filetest::WriteAll(folder.File("ilv.lst"), "MAIN 1 0 11 \"" + folder.File("main.vob") + "\" \"" +
                                                   folder.File("main.lst") + "\"\nSM 2 0 5 \"" +
                                                   folder.File("a2.vob") + "\" \"" + folder.File("a2.lst") +
                                                   "\" 0 5 5\n");
    ilv = std::make_unique<DvdIlv>();
    EXPECT_EQ(ilv->SetInputIlvList(folder.Wide("ilv.lst").c_str()), 0);
    auto out = std::make_unique<IlvStream>();
    out->SetAppend(append);
    out->SetBases(sectorBase, vobuBase);
    EXPECT_EQ(out->SetUpStream(folder.Wide("out.vob").c_str(), folder.Wide("out.lst").c_str(), 1, 0, 0, 0, 1,
                               append ? 2 : 1),
              0);
    ilv->SetOutStream(std::move(out));
    testing::internal::CaptureStderr();
    EXPECT_EQ(ilv->GenerateNewInfoTree(), 0);
    testing::internal::GetCapturedStderr();
    IlvStream* stream = ilv->GetOutStream();
    // No ILVUs are built here, so the rows come out VOB by VOB: both cells of the main angle, then
    // both of angle 2.
    ilvtest::ChainInTreeOrder(*stream->GetVobSet());
    // VOB ids are handed out from 3 on: main angle 3, second angle 4, contiguous part 5.
    EXPECT_EQ(stream->RewriteInfoTree(3, 0), 0);
    EXPECT_EQ(stream->OutIlvResults(), 0);
    if (results) *results = {stream->GetLastSector(), stream->GetLastSectorCopy(), stream->GetNextVobuNo()};
    ilv.reset();  // closes the output files
    return filetest::ReadAll(folder.File("out.lst"));
  }
  std::unique_ptr<DvdIlv> ilv;
};

TEST_F(IlvOutListTest, RowsOfTheOutputList) {
  Results out;
  const std::string text = OutList(false, 100, 10, &out);
  // The first row is numbered one above the VOBU base (10 gives 11) and starts at the sector base
  // (100). The stream ids 0 and 1 count the input streams and replace the 224 of the input lists,
  // and an hli of 255 is listed as -1.
  const std::string expected =
      "#type\tno.\tfrom\tto\tcellp\tvob_id\tcell_id\tscene\tdata\tstr_id\tframe\thli\n"
      "VOBU\t11\t100\t102\tILV\t3\t1\t\"sc\"\t\"dt\"\t0\t15\t0\n"
      "VOBU\t12\t103\t105\tILV\t3\t2\t\"sc\"\t\"dt\"\t0\t15\t-1\n"
      "VOBU\t13\t106\t108\tILV\t4\t1\t\"sc2\"\t\"dt2\"\t1\t15\t0\n"
      "VOBU\t14\t109\t111\tILV\t4\t2\t\"sc2\"\t\"dt2\"\t1\t15\t0\n"
      "VOBU\t15\t112\t114\tCEL\t5\t3\t\"sc\"\t\"dt\"\t0\t12\t0\n"
      "VOBU\t16\t115\t117\tCEL\t5\t4\t\"sc\"\t\"dt\"\t0\t15\t0\n";
  EXPECT_EQ(text, expected);
  // Six VOBUs of 3 sectors end at sector 17, counted without the sector base of 100.
  EXPECT_EQ(out.lastSector, 17u);
  EXPECT_EQ(out.lastSectorCopy, 17u);
  // Unlike the sector, this includes its base: 10 plus 6 VOBUs. It equals the number of the last
  // row, so passing it as the next base continues at 17.
  EXPECT_EQ(out.nextVobuNo, 16);
}

TEST_F(IlvOutListTest, AppendedListGetsNoSecondHeader) {
  filetest::WriteAll(folder.File("out.lst"),
                     "#old header\nVOBU\t1\t0\t2\tCEL\t1\t1\t\"a\"\t\"b\"\t0\t15\t0\n");
  // The bases carry on from the row already there: sector 3 follows its last sector 2, and base 1
  // makes the next VOBU number 2.
  const std::string text = OutList(true, 3, 1);
  // The old list has a different header, so a "#type" could come only from this run.
  EXPECT_EQ(text.find("#type"), std::string::npos);
  EXPECT_EQ(text.rfind("#old header\nVOBU\t1\t0\t2\t", 0), 0u);
  EXPECT_NE(text.find("VOBU\t2\t3\t5\tILV\t3\t1\t"), std::string::npos) << text;
}

TEST_F(IlvOutListTest, MissingPartsGive4) {
  IlvStream empty;
  EXPECT_EQ(empty.OutIlvResults(), 4);
  EXPECT_EQ(empty.RewriteInfoTree(1, 0), 16);
  // A block gives the stream a tree, but without SetUpStream the result is still 4.
  ASSERT_EQ(empty.CreateBlock(), 0);
  EXPECT_EQ(empty.OutIlvResults(), 4);
}

}  // namespace
