// Safety of the disc information file: its mode, keys kept out of
// messages, a writer that fails whole, damaged and refused texts, records
// on several threads, and one file passed through each of its writers.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <thread>

#include "DiscInfoTestSupport.h"

using namespace discinfotest;
using filetest::MessageLog;
using filetest::ReadAll;
using filetest::TempFolder;
using filetest::WriteAll;

namespace {

TEST(DiscInfoSafety, FileIsPrivateEvenOverAnOpenOne) {
  TempFolder folder;
  const std::string path = folder.File("discinfo.ifo");
  WriteAll(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  DiscInfo info;
  info.SetEncryptedDiscKey(MString(u"/k"));
  ASSERT_EQ(info.WriteTo(folder.Wide("discinfo.ifo")), 0);
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(FilesIn(folder.Path()), 1u);  // no temporary file left
}

TEST(DiscInfoSafety, KeysNeverReachAMessage) {
  const char* const bodies[] = {
      "disc_key 123456789012345\n",
      "disc_kye = 123456789012345\n",
      "disc_key = 123456789012345999999999\n",
      "authentication = 123456789012345\n",
      "123456789012345 = 1\n",
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    TempFolder folder;
    WriteAll(folder.File("d.ifo"), Version300(body));
    Record record;
    MessageLog log;
    EXPECT_EQ(record.info.ReadFrom(folder.Wide("d.ifo")), -1);
    ASSERT_FALSE(log.messages.empty());
    EXPECT_EQ(Joined(log.messages).find("123456789012345"), std::string::npos) << Joined(log.messages);
    EXPECT_EQ(record.messages.find("123456789012345"), std::string::npos) << record.messages;
  }
}

TEST(DiscInfoSafety, FullDiskLeavesTheOldFileWhole) {
  TempFolder folder;
  DiscInfo small;
  ASSERT_EQ(small.WriteTo(folder.Wide("d.ifo")), 0);
  const std::string before = ReadAll(folder.File("d.ifo"));
  DiscInfo big;
  big.AddTrack(MString(u"/" + std::u16string(20000, u'x')), 1, 2048, 0, 0);

  // Writes past the limit fail with EFBIG once SIGXFSZ is blocked.
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGXFSZ);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &block, &old), 0);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  MessageLog log;
  const int result = big.WriteTo(folder.Wide("d.ifo"));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // The refused write left SIGXFSZ pending: take it before unblocking.
  const timespec now{};
  while (::sigtimedwait(&block, nullptr, &now) == SIGXFSZ) {}
  pthread_sigmask(SIG_SETMASK, &old, nullptr);

  EXPECT_EQ(result, -1);
  EXPECT_EQ(Joined(log.messages), "E:WriteTo: Write file " + folder.File("d.ifo") + " failed.\n\n");
  EXPECT_EQ(ReadAll(folder.File("d.ifo")), before);
  EXPECT_EQ(FilesIn(folder.Path()), 1u);
}

TEST(DiscInfoSafety, WriterRefusesTextsTheFileCannotCarry) {
  struct Case {
    int32_t key;
    const char16_t* text;
    bool cd;
    const char* keyName;
  };
  const Case cases[] = {
      {DiscInfo::kDiscName, u"say \"hi\"", false, "disc_name"},
      {DiscInfo::kScenario, u"two\nlines", false, "scenario"},
      {DiscInfo::kCatalogNumber, u"12 34", true, "catalog_number"},
      {DiscInfo::kMasteringDate, u"caf\u00e9", true, "mastering_date"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyName);
    TempFolder folder;
    DiscInfo info;
    if (c.cd) info.SetMediaType(DiscInfo::kMediaCD);
    info.SetText(c.key, MString(c.text));
    MessageLog log;
    EXPECT_EQ(info.WriteTo(folder.Wide("d.ifo")), -1);
    EXPECT_EQ(Joined(log.messages), std::string("E:WriteTo: The value of ") + c.keyName +
                                        " cannot be written to " + folder.File("d.ifo") + ".\n\n");
    EXPECT_FALSE(filetest::Exists(folder.File("d.ifo")));
  }
  DiscInfo track;
  track.AddTrack(MString(u"/a\"b"), 1, 2048, 0, 0);
  TempFolder folder;
  EXPECT_EQ(track.WriteTo(folder.Wide("d.ifo")), -1);
}

TEST(DiscInfoSafety, OverlongLineIsRefused) {
  TempFolder folder;
  WriteAll(folder.File("d.ifo"), Version300("disc_name = \"" + std::string(70000, 'n') + "\"\n"));
  MessageLog log;
  DiscInfo info;
  EXPECT_EQ(info.ReadFrom(folder.Wide("d.ifo")), -1);
  EXPECT_EQ(Joined(log.messages),
            "E:ReadFrom: Line 1 of " + folder.File("d.ifo") + " is longer than 65536 characters.\n");
}

TEST(DiscInfoSafety, EncryptedKeyPathOnANetworkHost) {
  struct Case {
    const char16_t* file;
    const char16_t* value;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"\\\\server\\share\\discinfo.ifo", u"/keys/disc.key", u"\\\\server\\keys\\disc.key"},
      {u"\\\\server", u"/k", u"\\\\server\\k"},
      {u"\\\\server\\share\\discinfo.ifo", u"keys/disc.key", u"keys/disc.key"},
      {u"/work/discinfo.ifo", u"/keys/disc.key", u"/keys/disc.key"},
      {u"\\single\\discinfo.ifo", u"/keys/disc.key", u"/keys/disc.key"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DiscInfo::NetworkKeyPath(MString(c.file), MString(c.value)), MString(c.expected));
  }
  TempFolder folder;
  WriteAll(folder.File("d.ifo"), Version300("encrypted_disc_key = \"C:\\keys\\disc.key\"\n"));
  DiscInfo info;
  ASSERT_EQ(info.ReadFrom(folder.Wide("d.ifo")), 0);
  EXPECT_EQ(info.GetEncryptedDiscKey(), MString(u"C:/keys/disc.key"));
}

TEST(DiscInfoSafety, EightThreadsReadTheirOwnFiles) {
  TempFolder folder;
  constexpr int kThreads = 8;
  for (int k = 0; k < kThreads; ++k) {
    DiscInfo info;
    info.SetVolumeNumber(k + 1);
    info.SetDiscKey(1000 + k);
    info.SetEncryptedDiscKey(MString::FromUtf8("/key" + std::to_string(k)));
    info.AddTrack(MString::FromUtf8("/image" + std::to_string(k)), 100 * (k + 1), 2048, 0, 0);
    ASSERT_EQ(info.WriteTo(folder.Wide("d" + std::to_string(k))), 0);
  }
  int ok[kThreads] = {};
  std::vector<std::thread> threads;
  for (int k = 0; k < kThreads; ++k) {
    threads.emplace_back([&, k] {
      for (int round = 0; round < 50; ++round) {
        DiscInfo info;
        info.SetMessageFunction([](const char*) {});
        if (info.ReadFrom(folder.Wide("d" + std::to_string(k))) != 0) return;
        if (info.GetVolumeNumber() != k + 1 || info.GetDiscKey() != static_cast<uint64_t>(1000 + k) ||
            info.GetTotalSectors() != 100 * (k + 1) ||
            info.GetTracks()[0].file != MString::FromUtf8("/image" + std::to_string(k))) {
          return;
        }
      }
      ok[k] = 1;
    });
  }
  for (std::thread& t : threads) t.join();
  for (int k = 0; k < kThreads; ++k) EXPECT_EQ(ok[k], 1) << k;
}

// The layout view writes the first record, the generator marks the layout
// done, the layout library adds the image track, the view limits a copy
// to layer 1, and the disc converter records its 2054-byte sectors; each
// reads what the one before wrote.
TEST(DiscInfoSafety, OneFileThroughItsWriters) {
  TempFolder folder;
  const MString path = folder.Wide("discinfo.ifo");
  {
    DiscInfo view;
    view.SetMediaType(DiscInfo::kMediaDVD);
    view.SetMediaSize(0);
    view.SetMediaSide(1);
    view.SetLayerType(1);
    view.SetTrackPath(1);
    view.SetNameType(2);
    view.SetSectorSizeField(2054);
    view.SetText(DiscInfo::kDiscName, MString(u"MyDisc"));
    view.SetDiscType(2);
    ASSERT_EQ(view.WriteTo(path), 0);
  }
  {
    DiscInfo generator;
    ASSERT_EQ(generator.ReadFrom(path), 0);
    generator.SetStatus(2);
    generator.SetText(DiscInfo::kScenario, MString(u"Scenario 1"));
    generator.SetText(DiscInfo::kAuthorName, MString(u"Ann"));
    generator.SetText(DiscInfo::kCustomerName, MString(u"Cust"));
    generator.SetText(DiscInfo::kDiscNumber, MString(u"No 7"));
    ASSERT_EQ(generator.WriteTo(path), 0);
  }
  {
    DiscInfo layout;
    ASSERT_EQ(layout.ReadFrom(path), 0);
    layout.ClearTracks();
    layout.AddTrack(folder.Wide("DiscImage.dvd"), 3000000, 2048, 0, 0);
    layout.SetLayer0Size(1500000);
    layout.SetStatus(6);
    ASSERT_EQ(layout.WriteTo(path), 0);
  }
  {
    DiscInfo view;
    ASSERT_EQ(view.ReadFrom(path), 0);
    DiscInfo copy;
    copy.CopyFrom(view);
    ASSERT_EQ(copy.SelectLayer(1), 0);
    ASSERT_EQ(copy.WriteTo(folder.Wide("discinfo_1.ifo")), 0);
    EXPECT_EQ(ModeOf(folder.File("discinfo_1.ifo")), 0600u);
    DiscInfo layer1;
    ASSERT_EQ(layer1.ReadFrom(folder.Wide("discinfo_1.ifo")), 0);
    EXPECT_EQ(layer1.GetLayerNumber(), 1);
    EXPECT_EQ(layer1.GetStartSector(), 1500000);
    EXPECT_FALSE(layer1.HasLeadinArea());
  }
  {
    DiscInfo converter;
    ASSERT_EQ(converter.ReadFrom(path), 0);
    TrackInfo& first = converter.GetTracks()[0];
    first.blockSize = 2054;
    converter.SetScrambleStatus(1);
    ASSERT_EQ(converter.WriteTo(path), 0);
  }
  DiscInfo premaster;
  ASSERT_EQ(premaster.ReadFrom(path), 0);
  EXPECT_EQ(DiscInfo::GetFileVersion(path), 300);
  EXPECT_EQ(premaster.GetMediaType(), DiscInfo::kMediaDVD);
  EXPECT_EQ(premaster.GetMediaSize(), 0);
  EXPECT_EQ(premaster.GetMediaSide(), 1);
  EXPECT_EQ(premaster.GetLayerType(), 1);
  EXPECT_EQ(premaster.GetTrackPath(), 1);
  EXPECT_EQ(premaster.GetLayer0Size(), 1500000);
  EXPECT_EQ(premaster.GetNameType(), 2);
  EXPECT_EQ(premaster.GetSectorSizeField(), 2054);
  EXPECT_EQ(premaster.GetDiscType(), 2);
  EXPECT_EQ(premaster.GetStatus(), 6);
  EXPECT_EQ(premaster.GetScrambleStatus(), 1);
  EXPECT_EQ(premaster.GetRegionMask(), 0xC0u);
  EXPECT_EQ(premaster.GetAdaptation(), 0);
  EXPECT_EQ(premaster.GetVolumeNumber(), 1);
  EXPECT_EQ(premaster.GetNumberOfVolume(), 1);
  EXPECT_EQ(premaster.GetNumberOfSide(), 1);
  EXPECT_EQ(premaster.GetText(DiscInfo::kDiscName), MString(u"MyDisc"));
  EXPECT_EQ(premaster.GetText(DiscInfo::kScenario), MString(u"Scenario 1"));
  EXPECT_EQ(premaster.GetText(DiscInfo::kAuthorName), MString(u"Ann"));
  EXPECT_EQ(premaster.GetText(DiscInfo::kCustomerName), MString(u"Cust"));
  EXPECT_EQ(premaster.GetText(DiscInfo::kDiscNumber), MString(u"No 7"));
  ASSERT_EQ(premaster.GetTracks().size(), 2u);
  EXPECT_EQ(premaster.GetTracks()[0].file, folder.Wide("DiscImage.dvd"));
  EXPECT_EQ(premaster.GetTracks()[0].size, 3000000);
  EXPECT_EQ(premaster.GetSectorSize(), 2054);
  EXPECT_EQ(premaster.GetTotalSectors(), 3000000);
  EXPECT_EQ(premaster.GetEndSector(), 3000000);
  EXPECT_EQ(premaster.GetStartSector(), 0);
  EXPECT_TRUE(premaster.CheckOppositeLayerSizes());
}

TEST(DiscInfoSafety, EndlessFileIsNotRead) {
  MessageLog log;
  DiscInfo info;
  EXPECT_EQ(info.ReadFrom(MString(u"/dev/zero")), -3);
  EXPECT_EQ(Joined(log.messages), "E:ReadFrom: Read failed(/dev/zero)\n");
}

TEST(DiscInfoSafety, UncreatableFileAndVersionProbe) {
  TempFolder folder;
  MessageLog log;
  DiscInfo info;
  const std::string path = folder.File("missing/discinfo.ifo");
  EXPECT_EQ(info.WriteTo(MString::FromUtf8(path)), -1);
  EXPECT_EQ(Joined(log.messages), "E:WriteTo: Open file " + path + " failed.\n\n");
  EXPECT_EQ(DiscInfo::GetFileVersion(MString::FromUtf8(path)), -1);
  WriteAll(folder.File("other"), "# DVD_FSLIST 0200\n");
  EXPECT_EQ(DiscInfo::GetFileVersion(folder.Wide("other")), -2);
  WriteAll(folder.File("cd"), "# CD_DISC_INFO\t0250\n");
  EXPECT_EQ(DiscInfo::GetFileVersion(folder.Wide("cd")), 250);
}

}  // namespace
