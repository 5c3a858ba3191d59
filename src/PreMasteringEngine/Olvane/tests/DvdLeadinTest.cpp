// The lead-in control data: the medium and layer cases as one table (file
// size, physical format bytes, failures and the layer-1 premaster without
// a lead-in), the key blocks of a protected disc read from key files
// written by our own writers, and the file mode of a file holding keys.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DdpTestSupport.h"
#include "DiscInfo.h"
#include "DvdLeadin.h"
#include "FileTestSupport.h"
#include "KeyFile.h"
#include "PremasterArgs.h"

namespace {

using ddptest::Wide;
using filetest::Exists;
using filetest::MessageLog;
using filetest::ReadAll;
using filetest::TempFolder;
using filetest::WriteAll;

struct LeadinDisc {
  int32_t sectorSize = 2048;
  int32_t mediaSize = 0;
  int32_t layerType = 0;
  int32_t layerNumber = 0;
  int32_t trackPath = 1;
  int32_t layer0Size = 0;
  int32_t sectors = 1000;
  int32_t scramble = 0;
  std::string encryptedDiscKey;
};

// Writes the disc information of a disc and runs the lead-in step on it.
struct Leadin {
  Leadin(const LeadinDisc& disc, int32_t type) {
    DiscInfo info;
    info.SetMediaSize(disc.mediaSize);
    info.SetLayerType(disc.layerType);
    info.SetLayerNumber(disc.layerNumber);
    info.SetTrackPath(disc.trackPath);
    info.SetLayer0Size(disc.layer0Size);
    info.SetScrambleStatus(disc.scramble);
    if (!disc.encryptedDiscKey.empty()) info.SetEncryptedDiscKey(Wide(disc.encryptedDiscKey));
    info.AddTrack(Wide(folder.Path() + "/image.img"), disc.sectors, disc.sectorSize, 0, 0);
    EXPECT_EQ(info.WriteTo(Wide(folder.Path() + "/discinfo.ifo")), 0);
    arg.SetDiscInfoPath(Wide(folder.Path() + "/discinfo.ifo").c_str());
    arg.SetLeadinPath(Wide(Path()).c_str());
    arg.SetPremasterType(type);
  }
  int Run() { return maker.Run(arg); }
  std::string Path() const { return folder.Path() + "/leadin.dvd"; }
  std::string Bytes() const { return ReadAll(Path()); }

  TempFolder folder;
  MMkLeadinArg arg;
  CdvdLeadin maker;
};

uint32_t Sector24(const std::string& bytes, size_t offset) {
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + 1])) << 8 |
         static_cast<uint8_t>(bytes[offset + 2]);
}

TEST(DvdLeadin, MediumAndLayerCases) {
  LeadinDisc single;
  LeadinDisc single2054 = single;
  single2054.sectorSize = 2054;
  LeadinDisc dualOpposite;
  dualOpposite.layerType = 1;
  dualOpposite.layer0Size = 512;
  LeadinDisc layerTwo;
  layerTwo.layerType = 2;
  LeadinDisc small;
  small.mediaSize = 1;
  LeadinDisc dualOppositeLayer1 = dualOpposite;
  dualOppositeLayer1.layerNumber = 1;
  LeadinDisc dualParallel;
  dualParallel.layerType = 1;
  dualParallel.trackPath = 0;
  dualParallel.layer0Size = 512;
  dualParallel.layerNumber = 1;

  struct Case {
    const char* name;
    LeadinDisc disc;
    int32_t type;
    int status;           // 0, or any failure (-1)
    long size;            // -1: no file
    std::string head;     // bytes 0-3
    uint32_t dataEnd;     // bytes 9-11
    uint32_t layer0End;   // bytes 13-15
    const char* message;  // a message the step must give, or ""
  };
  const std::vector<Case> cases = {
      {"single 2048", single, 0, 0, 32768, std::string("\x01\x02\x01\x00", 4), 0x30000 + 999, 0, ""},
      {"single 2054 type 0", single2054, 0, 0, 32864, std::string("\x01\x02\x01\x00", 4), 0x30000 + 999, 0,
       ""},
      {"single 2054 type 1", single2054, 1, 0, 32780, std::string("\x01\x02\x01\x00", 4), 0x30000 + 999, 0,
       ""},
      {"dual opposite", dualOpposite, 0, 0, 32768, std::string("\x01\x02\x31\x10", 4),
       ~(511u + 0x30000u) + 488u - 1u, 511 + 0x30000, ""},
      {"dual parallel layer 1", dualParallel, 0, 0, 32768, std::string("\x01\x02\x21\x10", 4), 488 + 0x2FFFF,
       0, ""},
      {"layer setting 2", layerTwo, 0, -1, 0, "", 0, 0,
       "E:Error: Illegal LayerType. (layerType=2, CdvdLeadin::SettingValue_LinearDensity()) \n"},
      {"8 cm", small, 0, 0, 32768, std::string("\x01\x12\x01\x00", 4), 0x30000 + 999, 0, ""},
      {"layer 1 opposite", dualOppositeLayer1, 0, 0, -1, "", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageLog log;
    Leadin leadin(c.disc, c.type);
    int status = 0;
    if (c.disc.layerType == 2) {
      // The disc information file has no word for layer setting 2: it is
      // given to the read record.
      ASSERT_EQ(leadin.maker.Init(leadin.arg), 0);
      leadin.maker.GetDiscInfo().SetLayerType(2);
      status = leadin.maker.SetValues();
    } else {
      status = leadin.Run();
    }
    if (c.status == 0) {
      EXPECT_EQ(status, 0);
    } else {
      EXPECT_LT(status, 0);
    }
    if (*c.message) {
      EXPECT_NE(std::find(log.messages.begin(), log.messages.end(), c.message), log.messages.end());
    }
    if (c.size < 0) {
      EXPECT_FALSE(Exists(leadin.Path()));
      continue;
    }
    if (c.status != 0) continue;
    const std::string bytes = leadin.Bytes();
    ASSERT_EQ(static_cast<long>(bytes.size()), c.size);
    const size_t start = c.disc.sectorSize == 2054 ? 6 : 0;
    EXPECT_EQ(bytes.substr(start, 4), c.head);
    EXPECT_EQ(Sector24(bytes, start + 5), 0x30000u);
    EXPECT_EQ(Sector24(bytes, start + 9), c.dataEnd & 0xFFFFFF);
    EXPECT_EQ(Sector24(bytes, start + 13), c.layer0End);
    // Everything past the physical format information is zero (no keys).
    EXPECT_EQ(bytes.find_first_not_of('\0', start + 17), std::string::npos);
  }
}

TEST(DvdLeadin, BurstCuttingAreaFlag) {
  Leadin leadin(LeadinDisc{}, 0);
  leadin.arg.SetLeadinOption(1);
  ASSERT_EQ(leadin.Run(), 0);
  EXPECT_EQ(static_cast<uint8_t>(leadin.Bytes()[16]), 0x80);
}

TEST(DvdLeadin, SectorHeadersOfTheTwoThousandFiftyFourForm) {
  LeadinDisc disc;
  disc.sectorSize = 2054;
  Leadin leadin(disc, 20);
  ASSERT_EQ(leadin.maker.Init(leadin.arg), 0);
  const uint8_t headers[3][6] = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, {13, 14, 15, 16, 17, 18}};
  for (int i = 0; i < 3; ++i) leadin.maker.GetDiscInfo().SetLeadinSectorHeader(i, headers[i]);
  ASSERT_EQ(leadin.maker.SetValues(), 0);
  ASSERT_EQ(leadin.maker.Write(), 0);
  const std::string bytes = leadin.Bytes();
  ASSERT_EQ(bytes.size(), 32864u);
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x01\x02\x03\x04\x05\x06", 6));
  EXPECT_EQ(bytes.substr(2054, 6), std::string("\x07\x08\x09\x0a\x0b\x0c", 6));
  for (int block = 2; block < 16; ++block) {
    EXPECT_EQ(bytes.substr(static_cast<size_t>(block) * 2054, 6), std::string("\x0d\x0e\x0f\x10\x11\x12", 6));
  }
}

// A protected disc whose key files were written by the converter's writers.
struct LeadinProtectedDisc {
  explicit LeadinProtectedDisc(int32_t scramble, bool withDiscKey = true) {
    disc.sectorSize = 2054;
    disc.scramble = scramble;
    disc.encryptedDiscKey = folder.Path() + "/disckey.bin";
    if (withDiscKey) {
      discKey.resize(2048);
      for (size_t i = 0; i < discKey.size(); ++i) discKey[i] = static_cast<char>(i * 7 + 3);
      WriteAll(disc.encryptedDiscKey, discKey);
    }
  }
  void WriteKeyFiles(const std::string& to) {
    CKeyFile titleKeys;
    CEncKeyFile encrypted;
    for (int t = 1; t <= 3; ++t) {
      const uint8_t key[5] = {static_cast<uint8_t>(0x10 * t), 1, 2, 3, static_cast<uint8_t>(t)};
      const uint8_t enc[5] = {static_cast<uint8_t>(0xA0 + t), 9, 8, 7, 6};
      titleKeys.SetKey(t, key);
      encrypted.SetKey(t - 1, enc);
    }
    ASSERT_EQ(titleKeys.Write(Wide(to + "/SMA3_TK.TXT")), 0);
    ASSERT_EQ(encrypted.Write(Wide(to + "/SMA3_ET.BIN")), 0);
  }
  TempFolder folder;
  LeadinDisc disc;
  std::string discKey;
};

TEST(DvdLeadin, KeyBlocksOfAProtectedDisc) {
  LeadinProtectedDisc keys(1);
  Leadin leadin(keys.disc, 0);
  keys.WriteKeyFiles(leadin.folder.Path());
  ASSERT_EQ(leadin.Run(), 0);
  const std::string bytes = leadin.Bytes();
  ASSERT_EQ(bytes.size(), 32864u);
  // Copyright block 0 is the file's third sector; block 13 its last.
  EXPECT_EQ(bytes.substr(2 * 2054 + 6, 2048), keys.discKey);
  const std::string block = bytes.substr(15 * 2054 + 6, 2048);
  EXPECT_EQ(block[0], 1);
  EXPECT_EQ(block[1], 4);
  for (int t = 1; t <= 3; ++t) {
    SCOPED_TRACE(t);
    const std::string record = block.substr(2 + 11 * static_cast<size_t>(t), 11);
    const std::string expected = {static_cast<char>(t),
                                  static_cast<char>(0x10 * t),
                                  1,
                                  2,
                                  3,
                                  static_cast<char>(t),
                                  static_cast<char>(0xA0 + t),
                                  9,
                                  8,
                                  7,
                                  6};
    EXPECT_EQ(record, expected);
  }
  EXPECT_EQ(block.find_first_not_of('\0', 2 + 11 * 4), std::string::npos);

  // The file holds keys: its owner alone reads it, also when it replaced
  // an older, readable file.
  struct stat st {};
  ASSERT_EQ(::stat(leadin.Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::chmod(leadin.Path().c_str(), 0644), 0);
  CdvdLeadin again;
  ASSERT_EQ(again.Run(leadin.arg), 0);
  ASSERT_EQ(::stat(leadin.Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(DvdLeadin, KeyBlockCasesWithoutKeys) {
  {
    SCOPED_TRACE("scramble none clears the title key block");
    LeadinProtectedDisc keys(0);
    Leadin leadin(keys.disc, 20);
    keys.WriteKeyFiles(leadin.folder.Path());
    ASSERT_EQ(leadin.Run(), 0);
    const std::string bytes = leadin.Bytes();
    EXPECT_EQ(bytes.substr(2 * 2054 + 6, 2048), keys.discKey);
    EXPECT_EQ(bytes.substr(15 * 2054 + 6, 2048), std::string(2048, '\0'));
  }
  {
    SCOPED_TRACE("key_required loads no key");
    LeadinProtectedDisc keys(3);
    Leadin leadin(keys.disc, 0);
    keys.WriteKeyFiles(leadin.folder.Path());
    ASSERT_EQ(leadin.Run(), 0);
    EXPECT_EQ(leadin.Bytes().find_first_not_of('\0', 2054 + 6), std::string::npos);
  }
  {
    SCOPED_TRACE("type 1 loads no key");
    LeadinProtectedDisc keys(1);
    Leadin leadin(keys.disc, 1);
    keys.WriteKeyFiles(leadin.folder.Path());
    ASSERT_EQ(leadin.Run(), 0);
    const std::string bytes = leadin.Bytes();
    ASSERT_EQ(bytes.size(), 32780u);
    EXPECT_EQ(bytes.find_first_not_of('\0', 2 * 2054), std::string::npos);
  }
  {
    SCOPED_TRACE("missing encrypted disc key file");
    LeadinProtectedDisc keys(1, false);
    Leadin leadin(keys.disc, 0);
    keys.WriteKeyFiles(leadin.folder.Path());
    MessageLog log;
    EXPECT_LT(leadin.Run(), 0);
    const std::string expected =
        "E:Encrypted Disc Key file not found. (File: " + keys.disc.encryptedDiscKey + ")\n";
    EXPECT_NE(std::find(log.messages.begin(), log.messages.end(), expected), log.messages.end());
  }
  {
    SCOPED_TRACE("missing title key files");
    LeadinProtectedDisc keys(1);
    Leadin leadin(keys.disc, 0);
    EXPECT_LT(leadin.Run(), 0);
  }
}

TEST(DvdLeadin, InitFailures) {
  {
    SCOPED_TRACE("no output path");
    Leadin leadin(LeadinDisc{}, 0);
    leadin.arg.SetLeadinPath(u"");
    MessageLog log;
    EXPECT_EQ(leadin.Run(), -1);
    EXPECT_NE(std::find(log.messages.begin(), log.messages.end(), "E:File path is not set.\n"),
              log.messages.end());
  }
  {
    SCOPED_TRACE("no disc information");
    Leadin leadin(LeadinDisc{}, 0);
    leadin.arg.SetDiscInfoPath(Wide(leadin.folder.Path() + "/missing.ifo").c_str());
    EXPECT_EQ(leadin.Run(), -1);
    EXPECT_FALSE(Exists(leadin.Path()));
  }
}

}  // namespace
