// The tape writer on the emulated DLT drive: the commands it sends (from
// the command log), the blocks it leaves on the medium, header clearing,
// the readiness waits on a recording clock, and its messages.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Clock.h"
#include "FileTestSupport.h"
#include "MStringArray.h"
#include "PremasterArgs.h"
#include "ScsiDeviceInfo.h"
#include "ScsiEmulatedTape.h"
#include "TapeCompare.h"
#include "TapeTestSupport.h"
#include "TapeDevice.h"
#include "TapeWriter.h"
#include "OlvaneApp.h"
#include "DumpList.h"
#include "DiscInfo.h"

namespace {

using filetest::MessageLog;
using filetest::TempFolder;

// A clock that records every wait (in seconds) and lets it pass at once.
class RecordingClock : public CClock {
 public:
  // Time stands still between waits, because only WaitUntil moves m_now. Code that polls this
  // clock without waiting would see the same instant forever.
  int64_t NowMilliseconds() override { return m_now; }
  bool WaitUntil(std::unique_lock<std::mutex>&, std::condition_variable&, int64_t deadline,
                 const std::function<bool()>& ready) override {
    // Takes the wait relative to the present fake time, so each entry is the length of one wait
    // and not a running total. Division drops a part of a second: a deadline 1500 ms ahead is
    // recorded as 1.
    waits.push_back(static_cast<int32_t>((deadline - m_now) / 1000));
    m_now = deadline;
    // The lock and the condition variable stay untouched. The predicate is asked once, with the
    // time already at the deadline, and its answer tells the caller whether the wait was met or
    // ran out.
    return ready();
  }
  std::vector<int32_t> waits;

 private:
  int64_t m_now = 0;
};

using tapetest::TapeFiles;

// Searches everything logged since the MessageLog was made, so a text from an earlier step of the
// same test also counts as found.
bool TapeSaid(const MessageLog& log, const std::string& text) {
  for (const std::string& m : log.messages)
    if (m.find(text) != std::string::npos) return true;
  return false;
}

// Installs the emulated SCSI set and the recording clock for the whole process while it lives, so
// code under test that opens 0:5:0 or waits reaches these members. The folder is declared first
// and so destroyed last, after the set that owns the drive whose medium lies in it.
struct TapeRig {
  TempFolder folder;
  CScsiEmulation set;
  // Not owned: the set holds the drive, and this pointer is for looking at its state and its
  // medium.
  CScsiEmulatedTape* tape;
  RecordingClock clock;
  CScsiInterface* previousInterface;
  CClock* previousClock;
  SScsiDeviceInfo device;
  std::atomic<bool> stop{false};
  TapeRig() {
    tape = static_cast<CScsiEmulatedTape*>(&set.AddDevice(
        {0, 5, 0}, std::make_unique<CScsiEmulatedTape>(MakeInquiry(1, "QUANTUM", "DLT7000", "2560"),
                                                       folder.File("medium.tap"))));
    device = tapetest::DltDevice();
    previousInterface = CScsiInterface::Install(&set);
    previousClock = CClock::Install(&clock);
  }
  // Runs before the members are destroyed, so the installed interface and clock never point at a
  // dead set or clock. Install returned the earlier ones in the constructor, and they go back in
  // reverse order.
  ~TapeRig() {
    CClock::Install(previousClock);
    CScsiInterface::Install(previousInterface);
  }
  std::string File(const std::string& name, const std::string& bytes) {
    filetest::WriteAll(folder.File(name), bytes);
    return folder.File(name);
  }
  // One call of the writer with a fresh argument: mode 0 writes the paths in order, mode 1 writes
  // a file mark, mode 2 rewinds. An end sector of 0 means up to the end of the file. Between calls
  // the rig keeps only the drive with its tape position, the command log, the clock and the stop
  // flag.
  int Run(int32_t mode, const std::vector<std::string>& paths = {}, int32_t blockSize = 32768,
          int32_t start = 0, int32_t end = 0, bool clear = false) {
    MDumpToMediaArg arg;
    arg.SetStopFlagPtr(&stop);
    arg.SetDevice(&device);
    MStringArray list(static_cast<int>(paths.size()));
    for (size_t i = 0; i < paths.size(); ++i) list.SetAt(static_cast<int>(i), MString::FromUtf8(paths[i]));
    arg.SetFileList(list);
    arg.SetBlockSize(blockSize);
    arg.SetStartSector(start);
    arg.SetEndSector(end);
    arg.SetDiscImageFlag(clear ? 1 : 0);
    arg.SetToolMode(mode);
    return WriteFilesToTape(arg, false);
  }
  // Block counts of the WRITE(6) commands in the log.
  std::vector<uint32_t> Writes() const {
    // The transfer length of WRITE(6) is big-endian in CDB bytes 2 to 4, so 00 00 02 gives 2. The
    // drive is in fixed-block mode, which makes it a count of blocks, not bytes. The log covers
    // the rig's whole life, so writes of earlier runs are included.
    std::vector<uint32_t> counts;
    for (const auto& e : set.GetLog())
      if (e.cdb[0] == 0x0A) counts.push_back((uint32_t{e.cdb[2]} << 16) | (e.cdb[3] << 8) | e.cdb[4]);
    return counts;
  }
  std::string Medium() const { return filetest::ReadAll(tape->GetMediumPath()); }
};

// A 2054-byte-sector image whose header bytes are all set.
std::string HeaderedImage(size_t sectors) {
  // The six header bytes become FF so that clearing shows: a cleared sector starts F0 00 00 00 00
  // 00, while a kept one still has FF in all six.
  std::string image = filetest::Pattern(sectors * 2054, 9);
  for (size_t s = 0; s < sectors; ++s) image.replace(s * 2054, 6, std::string(6, '\xFF'));
  return image;
}

// Checks both the WRITE commands and the bytes left on the medium. In these cases a WRITE carries
// at most two blocks. A file read to its end that stops exactly on a block boundary gets a last
// WRITE of zero blocks, which leaves no record; with an end sector that extra command does not
// appear.
TEST(TapeWriter, WritesBlocksPaddedCutAndCleared) {
  struct Case {
    const char* name;
    size_t fileBytes;
    int32_t blockSize;
    int32_t start;
    int32_t end;
    // What the caller asks for. The separate cleared field is what must happen: at 32768 the flag
    // is set, yet the data must stay as it was.
    bool clear;
    std::vector<uint32_t> writes;
    bool cleared;
  } cases[] = {
      {"one and a half blocks", 32768 + 16384, 32768, 0, 0, false, {2}, false},
      {"whole file of two blocks", 65536, 32768, 0, 0, false, {2, 0}, false},
      {"end sector at two blocks", 65536 * 2, 32768, 0, 32, false, {2}, false},
      {"start sector to the end", 65536 + 4096 + 100, 32768, 2, 0, false, {2, 1}, false},
      {"headers cleared with the flag at 32864", 32 * 2054, 32864, 0, 0, true, {2, 0}, true},
      {"headers kept without the flag", 32 * 2054, 32864, 0, 0, false, {2, 0}, false},
      {"never cleared at 32768", 32 * 2048, 32768, 0, 0, true, {2, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TapeRig rig;
    // A block holds 16 sectors in both layouts: 16 * 2054 = 32864 and 16 * 2048 = 32768. The block
    // size therefore tells the sector size here.
    const int32_t sectorSize = c.blockSize == 32864 ? 2054 : 2048;
    const std::string image =
        c.blockSize == 32864 ? HeaderedImage(c.fileBytes / 2054) : filetest::Pattern(c.fileBytes, 5);
    const std::string path = rig.File("image.bin", image);
    ASSERT_EQ(rig.Run(0, {path}, c.blockSize, c.start, c.end, c.clear), 0);
    EXPECT_EQ(rig.Writes(), c.writes);
    // What the tape should hold: the sector range, headers cleared when
    // asked, padded with zeros to a whole block.
    const size_t from = static_cast<size_t>(c.start) * static_cast<size_t>(sectorSize);
    std::string expected =
        c.end > 0 ? image.substr(from, static_cast<size_t>(c.end - c.start) * static_cast<size_t>(sectorSize))
                  : image.substr(from);
    if (c.cleared) {
      for (size_t at = 0; at + 2054 <= expected.size(); at += 2054) {
        // Only the low four bits of the first header byte are cleared, so FF becomes F0; the next
        // five bytes become zero.
        expected[at] = static_cast<char>(expected[at] & 0xF0);
        expected.replace(at + 1, 5, std::string(5, '\0'));
      }
    }
    // Rounds up to whole blocks. The start sector case leaves 65636 bytes, which become 3 * 32768
    // = 98304; a length that is already a multiple stays as it is.
    expected.resize((expected.size() + static_cast<size_t>(c.blockSize) - 1) /
                        static_cast<size_t>(c.blockSize) * static_cast<size_t>(c.blockSize),
                    '\0');
    const auto files = TapeFiles(rig.Medium());
    // No file mark was written, so all records belong to one tape file. A second entry would mean
    // a stray mark.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0] == expected);
    EXPECT_EQ(rig.tape->GetBlockLength(), static_cast<uint32_t>(c.blockSize));
  }
}

TEST(TapeWriter, ModeSelectListsByteForByte) {
  uint8_t list[12];
  tapewriter::BuildBlockModeList(list, false, 32864);
  // A four-byte header (10h asks for buffered mode 1, 8 is the descriptor length) and one block
  // descriptor: density code 25, then the block length in the last three bytes, 00 80 60 = 32864.
  EXPECT_EQ(std::vector<uint8_t>(list, list + 12),
            (std::vector<uint8_t>{0, 0, 0x10, 8, 25, 0, 0, 0, 0, 0, 0x80, 0x60}));
  // With the second argument true the density code is 0 instead of 25. 8192 is 2000h, so its
  // middle byte, at index 10, is 20h.
  tapewriter::BuildBlockModeList(list, true, 8192);
  EXPECT_EQ(list[4], 0);
  EXPECT_EQ(list[10], 0x20);
  uint8_t compression[20];
  tapewriter::BuildCompressionList(compression);
  // No block descriptor this time: after the header comes the data compression page 0Fh with its
  // 14 bytes, 20 in all. The 40h has the top bit, which enables compression, clear; the 80h after
  // it keeps decompression on for reading.
  EXPECT_EQ(
      std::vector<uint8_t>(compression, compression + 20),
      (std::vector<uint8_t>{0, 0, 0x10, 0, 0x0F, 14, 0x40, 0x80, 0, 0, 0, 0x10, 0, 0, 0, 0x10, 0, 0, 0, 0}));

  TapeRig rig;
  ASSERT_EQ(rig.Run(0, {rig.File("a", "x")}), 0);
  std::vector<std::vector<uint8_t>> selects;
  for (const auto& e : rig.set.GetLog())
    if (e.cdb[0] == 0x15) selects.push_back(e.cdb);
  // One run sends the block list first and the compression list second. Byte 4 of each CDB must
  // match the list length, 12 and 20; the 10h in the second marks a list in page format, which the
  // first, having no page, does without.
  ASSERT_EQ(selects.size(), 2u);
  EXPECT_EQ(selects[0], (std::vector<uint8_t>{0x15, 0, 0, 0, 12, 0}));
  EXPECT_EQ(selects[1], (std::vector<uint8_t>{0x15, 0x10, 0, 0, 20, 0}));
  EXPECT_FALSE(rig.tape->GetCompression());
  EXPECT_EQ(rig.tape->GetBufferedMode(), 1);
}

TEST(TapeWriter, ReadinessWaitsAndFailures) {
  {
    SCOPED_TRACE("unit attention 28h twice");
    TapeRig rig;
    // Makes TEST UNIT READY (opcode 00h) report unit attention 28h, the sense for a medium that
    // may have changed. The writer must wait 20 s, then 30 s, and then still send the REWIND.
    rig.set.AddFault({0x00, 3, -1, CScsiEmulation::EFault::kCheckCondition, 0x06, 0x28, 0x00});
    EXPECT_EQ(rig.Run(2), 0);
    EXPECT_EQ(rig.clock.waits, (std::vector<int32_t>{20, 30}));
    EXPECT_EQ(rig.set.GetLog().back().cdb[0], 0x01);
  }
  {
    SCOPED_TRACE("becoming ready, three times not ready");
    TapeRig rig;
    MessageLog log;
    // Sense 02/04/01 is a unit becoming ready. The writer waits 10 s twice and then gives up, so
    // the file mark command (10h) must never reach the drive.
    rig.set.AddFault({0x00, 4, -1, CScsiEmulation::EFault::kCheckCondition, 0x02, 0x04, 0x01});
    EXPECT_EQ(rig.Run(1), -1);
    EXPECT_EQ(rig.clock.waits, (std::vector<int32_t>{10, 10}));
    EXPECT_TRUE(TapeSaid(log, "Test Unit Ready failed"));
    for (const auto& e : rig.set.GetLog()) EXPECT_NE(e.cdb[0], 0x10);
  }
  {
    SCOPED_TRACE("no medium");
    TapeRig rig;
    MessageLog log;
    rig.tape->SetMedium(false);
    EXPECT_EQ(rig.Run(0, {rig.File("a", "x")}), -1);
    EXPECT_TRUE(TapeSaid(log, "Media is not present"));
    EXPECT_TRUE(rig.Writes().empty());
  }
}

TEST(TapeWriter, FirstFailingFileStopsTheBatchAndStopIsHonoured) {
  {
    TapeRig rig;
    const std::string a = rig.File("a", std::string(100, 'a')), c = rig.File("c", std::string(100, 'c'));
    // The 100 bytes of a fill one padded block, hence the single WRITE of 1. Had the batch gone on
    // past the missing file, c would have added a second one.
    EXPECT_EQ(rig.Run(0, {a, rig.folder.File("missing"), c}), -1);
    EXPECT_EQ(rig.Writes(), (std::vector<uint32_t>{1}));
  }
  {
    TapeRig rig;
    MessageLog log;
    rig.stop = true;
    EXPECT_EQ(rig.Run(0, {rig.File("a", std::string(100, 'a'))}), -1);
    EXPECT_TRUE(TapeSaid(log, "Cancel accepted"));
    EXPECT_TRUE(rig.Writes().empty());
  }
  {
    // A mode the writer does not know is an error, not a silent success.
    TapeRig rig;
    EXPECT_EQ(rig.Run(7), -1);
  }
}

TEST(TapeWriter, FileMarksAndRewindReachTheMedium) {
  // Each run goes on where the one before left the tape, which is how a set is built from separate
  // calls. The closing rewind does not cut what was written.
  TapeRig rig;
  ASSERT_EQ(rig.Run(2), 0);
  ASSERT_EQ(rig.Run(0, {rig.File("a", std::string(40000, 'a'))}), 0);
  ASSERT_EQ(rig.Run(1), 0);
  ASSERT_EQ(rig.Run(0, {rig.File("b", std::string(10, 'b'))}), 0);
  ASSERT_EQ(rig.Run(1), 0);
  ASSERT_EQ(rig.Run(1), 0);
  ASSERT_EQ(rig.Run(2), 0);
  const auto files = TapeFiles(rig.Medium());
  // Three marks split the medium into four parts: a padded to two blocks, b, the nothing between
  // the last two marks, and the nothing after the last.
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files[0].size(), 65536u);
  EXPECT_EQ(files[1].substr(0, 10), std::string(10, 'b'));
  EXPECT_TRUE(files[2].empty() && files[3].empty());
}

}  // namespace

namespace {

// A dump-list entry of the file (its size read now).
std::unique_ptr<CDumpListEntry> Entry(const std::string& path, int32_t blockSize, int32_t start = 0,
                                      int32_t end = 0) {
  auto entry = std::make_unique<CDumpListEntry>();
  const MString wide = MString::FromUtf8(path);
  entry->SetPath(wide.c_str());
  // Taken when the entry is built, so a test that changes the length of the file needs a new entry
  // afterwards.
  entry->SetSize(filetest::SizeOf(path));
  entry->SetBlockSize(blockSize);
  entry->SetStartSector(start);
  entry->SetEndSector(end);
  return entry;
}

// Writes the image, may then change one bit of the source file, and compares the file with the
// tape. The compare has to repeat the writer's range, header clearing and zero padding to find
// them equal: sectors 2 to 38 of 2054 bytes are 73944 bytes, held in three blocks of 32864.
TEST(TapeCompare, ComparesWhatTheWriterWrote) {
  struct Case {
    const char* name;
    int32_t blockSize;
    size_t sectors;
    int32_t start;
    int32_t end;
    bool clear;
    // Byte offset in the source file. 50000 lies in the second block; 2054 * 5 + 2 is a header
    // byte of sector 5, which counts as zero on both sides once headers are cleared.
    int64_t flipAt;  // -1: none
    const char* message;
  } cases[] = {
      {"short file, one padded block", 32768, 3, 0, 0, false, -1, nullptr},
      {"2048-byte range", 32768, 40, 3, 35, false, -1, nullptr},
      {"2054-byte sectors cleared", 32864, 40, 0, 0, true, -1, nullptr},
      {"2054-byte range cleared", 32864, 40, 2, 38, true, -1, nullptr},
      {"flipped byte", 32768, 40, 0, 0, false, 50000, "Difference found in file "},
      {"flipped header byte of a cleared sector stays equal", 32864, 40, 0, 0, true, 2054 * 5 + 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TapeRig rig;
    MessageLog log;
    const int32_t sectorSize = c.blockSize == 32864 ? 2054 : 2048;
    std::string image =
        sectorSize == 2054 ? HeaderedImage(c.sectors) : filetest::Pattern(c.sectors * 2048, 3);
    const std::string path = rig.File("image.bin", image);
    ASSERT_EQ(rig.Run(0, {path}, c.blockSize, c.start, c.end, c.clear), 0);
    ASSERT_EQ(rig.Run(1), 0);
    // Must come after the write, or the tape would hold the changed byte too and nothing would
    // differ.
    if (c.flipAt >= 0) {
      image[static_cast<size_t>(c.flipAt)] = static_cast<char>(image[static_cast<size_t>(c.flipAt)] ^ 0x01);
      filetest::WriteAll(path, image);
    }
    std::string error;
    std::unique_ptr<CTapeDevice> tape = CTapeDevice::Open({0, 5, 0}, error);
    ASSERT_TRUE(tape) << error;
    std::atomic<bool> stop{false};
    const int result =
        CompareFileWithTape(*tape, *Entry(path, c.blockSize, c.start, c.end), &stop, nullptr, c.clear);
    EXPECT_EQ(result, c.message ? -1 : 0);
    if (c.message) {
      EXPECT_TRUE(TapeSaid(log, std::string(c.message) + path));
    }
  }
}

TEST(TapeCompare, FailsClearly) {
  TapeRig rig;
  MessageLog log;
  const std::string path = rig.File("a.bin", std::string(3 * 32768, 'a'));
  ASSERT_EQ(rig.Run(0, {path}), 0);
  std::string error;
  // Starts out set, so the first compare must end as cancelled; the later ones need it cleared to
  // get as far as their own errors.
  std::atomic<bool> stop{true};
  auto tape = CTapeDevice::Open({0, 5, 0}, error);
  ASSERT_TRUE(tape);
  EXPECT_EQ(CompareFileWithTape(*tape, *Entry(path, 32768), &stop, nullptr, false), -1);
  EXPECT_TRUE(TapeSaid(log, "Cancel accepted"));
  stop = false;
  EXPECT_EQ(CompareFileWithTape(*tape, *Entry(rig.folder.File("gone"), 32768), &stop, nullptr, false), -1);
  EXPECT_TRUE(TapeSaid(log, "Unable to open the file " + rig.folder.File("gone")));
  // A longer file than the tape holds: the tape ends first.
  ASSERT_TRUE(tape->Rewind());
  // The tape holds 3 * 32768 = 98304 bytes of the same letter, so the compare finds no difference
  // up to there and fails only because the tape has no fourth block.
  filetest::WriteAll(path, std::string(140000, 'a'));
  EXPECT_EQ(CompareFileWithTape(*tape, *Entry(path, 32768), &stop, nullptr, false), -1);
  EXPECT_TRUE(TapeSaid(log, "Problem reading tape for file " + path));
}

}  // namespace

namespace {

// A version-0100 dump list of entry lines ("TYPE path size block start end"
// or a marker word).
std::string DumpList(const std::vector<std::string>& lines) {
  std::string text = "#DUMPLIST 0100 #DDP 0200\n";
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string FileLine(const char* type, const std::string& path, int32_t block, int32_t start = 0,
                     int32_t end = 0) {
  // The size is read here, so the file must exist before its line is built. A 40000-byte file
  // gives: DATA 1 "path" 40000 32768 0 0, with the fields two spaces apart.
  return std::string(type) + "  1  \"" + path + "\"  " + std::to_string(filetest::SizeOf(path)) + "  " +
         std::to_string(block) + "  " + std::to_string(start) + "  " + std::to_string(end);
}

const std::string kFM = "FM  0  \"-\"  0  0";
const std::string kFlush = "FLUSH  0  \"-\"  0  0";

// The base is built first, so the drive and the clock are in place before arg is filled. The arg
// points at the stop flag and device of the base, which outlive it.
struct AppRig : TapeRig {
  MOlvaneArg arg;
  AppRig() {
    arg.SetStopFlagPtr(&stop);
    arg.SetDevice(&device);
    arg.SetDeviceKind(0);
    arg.SetPremasterType(1);
  }
  void List(const std::vector<std::string>& lines) {
    filetest::WriteAll(folder.File("dump.lst"), DumpList(lines));
    const MString wide = MString::FromUtf8(folder.File("dump.lst"));
    arg.SetDumpListPath(wide.c_str());
  }
  std::vector<uint8_t> Opcodes() const {
    std::vector<uint8_t> codes;
    // Keeps REWIND (01h), WRITE FILEMARKS (10h) and WRITE(6) (0Ah) in the order sent. Readiness
    // tests and mode selects are left out, so expected lists need not follow the drive's set-up.
    for (const auto& e : set.GetLog())
      if (e.cdb[0] == 0x01 || e.cdb[0] == 0x10 || e.cdb[0] == 0x0A) codes.push_back(e.cdb[0]);
    return codes;
  }
};

// FLUSH and FM both end a batch, but only FM puts a mark on the tape, so the medium holds one more
// tape file than the list has FM lines. The 40000 bytes go out as one WRITE of two blocks. A
// rewind opens and closes each dump.
TEST(TapeOutput, BatchesBetweenMarkers) {
  struct Case {
    const char* name;
    std::vector<int> list;  // 0 FM, 1 FLUSH, 2 a file
    size_t tapeFiles;
    std::vector<uint8_t> opcodes;  // rewinds, writes, file marks (an empty batch writes nothing)
  } cases[] = {
      {"file then two marks", {2, 0, 0}, 3, {0x01, 0x0A, 0x10, 0x10, 0x01}},
      {"flush then mark", {2, 1, 0}, 2, {0x01, 0x0A, 0x10, 0x01}},
      {"markers only", {1, 0}, 2, {0x01, 0x10, 0x01}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppRig rig;
    const std::string path = rig.File("a.bin", std::string(40000, 'a'));
    std::vector<std::string> lines;
    for (int kind : c.list)
      lines.push_back(kind == 0 ? kFM : kind == 1 ? kFlush : FileLine("DATA", path, 32768));
    rig.List(lines);
    MOlvaneApp app(rig.arg);
    EXPECT_TRUE(app.DumpToTape());
    EXPECT_EQ(rig.Opcodes(), c.opcodes);
    EXPECT_EQ(TapeFiles(rig.Medium()).size(), c.tapeFiles);
  }
}

TEST(TapeOutput, ListEndingInAFileFailsNamingIt) {
  AppRig rig;
  MessageLog log;
  const std::string a = rig.File("a.bin", "aaaa"), b = rig.File("b.bin", "bbbb");
  // No marker follows b, so its batch is never closed. The dump must fail with the name of that
  // file, and the tape must still end up rewound.
  rig.List({FileLine("DATA", a, 32768), kFM, FileLine("DATA", b, 32768)});
  MOlvaneApp app(rig.arg);
  EXPECT_FALSE(app.DumpToTape());
  EXPECT_TRUE(TapeSaid(log, "File " + b));
  EXPECT_EQ(rig.Opcodes().back(), 0x01);
}

// A drive whose rewind number k (0-based) fails with a medium error.
class FlakyRewindTape : public CScsiEmulatedTape {
 public:
  FlakyRewindTape(const std::string& medium, int64_t failing)
      : CScsiEmulatedTape(MakeInquiry(1, "QUANTUM", "DLT7000", "2560"), medium), m_failing(failing) {}
  void Handle(const SScsiCommand& command, SScsiOutcome& outcome) override {
    // The counter moves only when the opcode is REWIND, since && stops before it for other
    // commands. It is compared before the increment, so failing 0 hits the first rewind. A failed
    // rewind never reaches the base class, and the tape stays where it was.
    if (command.cdb[0] == 0x01 && m_rewinds++ == m_failing) {
      CheckCondition(outcome, 0x03, 0x0C, 0x00);
      return;
    }
    CScsiEmulatedTape::Handle(command, outcome);
  }

 private:
  int64_t m_failing;
  int64_t m_rewinds = 0;
};

TEST(TapeOutput, RewindFailuresAndUnreadableList) {
  struct Case {
    int64_t failingRewind;  // which REWIND fails (0 first, 1 second)
    const char* message;
  } cases[] = {{0, "Rewind Tape(Before Dump) failed"}, {1, "Rewind Tape(After Dump) failed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    AppRig rig;
    MessageLog log;
    rig.List({kFM});
    // The new drive takes the place of the one at 0:5:0, with a medium file of its own. The list
    // holds just a mark, so the dump passes from the first rewind to the second without any file
    // to write.
    rig.tape = static_cast<CScsiEmulatedTape*>(&rig.set.AddDevice(
        {0, 5, 0}, std::make_unique<FlakyRewindTape>(rig.folder.File("flaky.tap"), c.failingRewind)));
    MOlvaneApp app(rig.arg);
    EXPECT_FALSE(app.DumpToTape());
    EXPECT_TRUE(TapeSaid(log, c.message));
  }
  AppRig rig;
  MessageLog log;
  rig.arg.SetDumpListPath(u"/nonexistent/dump.lst");
  MOlvaneApp app(rig.arg);
  EXPECT_FALSE(app.DumpToTape());
  EXPECT_TRUE(TapeSaid(log, "Dumplist</nonexistent/dump.lst> could not be read."));
}

TEST(TapeOutput, CompareReadsTheDriveWrittenOnly) {
  AppRig rig;
  TempFolder other;
  // A second drive on the same set, with its medium in another folder. It must stay blank, which
  // shows that the dump went to the device named in arg.
  rig.set.AddDevice({0, 6, 0}, std::make_unique<CScsiEmulatedTape>(
                                   MakeInquiry(1, "QUANTUM", "DLT7000", "2560"), other.File("other.tap")));
  std::string image = HeaderedImage(40);
  const std::string disc = rig.File("disc.img", image), label = rig.File("label.bin", std::string(500, 'l'));
  rig.List({FileLine("LABEL", label, 2048), kFM, FileLine("DISC1", disc, 32864, 0, 40), kFM, kFM});
  MOlvaneApp app(rig.arg);
  ASSERT_TRUE(app.DumpToTape());
  EXPECT_TRUE(app.CompareTape());
  EXPECT_TRUE(filetest::ReadAll(other.File("other.tap")).empty());

  MessageLog log;
  // Byte 100 of sector 7 lies behind the six header bytes, so this change counts whether or not
  // headers are cleared.
  image[2054 * 7 + 100] ^= 0x10;
  filetest::WriteAll(disc, image);
  EXPECT_FALSE(app.CompareTape());
  EXPECT_TRUE(TapeSaid(log, "Difference found in file " + disc));
  EXPECT_TRUE(TapeSaid(log, "File compare failed..)"));
}

TEST(TapeOutput, CompareWithoutADriveFailsBeforeReadingTheList) {
  AppRig rig;
  MessageLog log;
  // No drive sits at 0:9:0 and the list path is bad as well. Only the tape message may appear,
  // which proves that the drive is opened before the list is read.
  SScsiDeviceInfo nowhere;
  const uint8_t address[3] = {0, 9, 0};
  nowhere.SetAddress(address);
  rig.arg.SetDevice(&nowhere);
  rig.arg.SetDumpListPath(u"/nonexistent/dump.lst");
  MOlvaneApp app(rig.arg);
  EXPECT_FALSE(app.CompareTape());
  EXPECT_TRUE(TapeSaid(log, "Unable to open the tape"));
  EXPECT_FALSE(TapeSaid(log, "could not be read"));
}

}  // namespace

namespace {

TEST(TapeOutput, MidSetOfA2054ByteImageIsCutAtItsOwnSectors) {
  AppRig rig;
  rig.arg.SetPremasterType(0);
  const std::string image = HeaderedImage(40);
  const std::string disc = rig.File("disc.img", image), mid = rig.File("mid.bin", std::string(8192, 'm'));
  DiscInfo info;
  // The disc info is what gives the sector size here: a block of 8192 bytes is no multiple of
  // 2054, so the block size cannot tell it.
  info.AddTrack(MString::FromUtf8(disc), 40, 2054, 0, 39);
  const MString infoPath = MString::FromUtf8(rig.folder.File("disc.inf"));
  ASSERT_GE(info.WriteTo(infoPath), 0);
  ASSERT_EQ(DiscInfo().ReadFrom(infoPath) >= 0 ? 2054 : 0, 2054);
  rig.arg.SetDiscInfoPath(infoPath.c_str());
  rig.List({FileLine("MID", mid, 8192), kFM, FileLine("DISC1", disc, 8192, 10, 30), kFM});
  MOlvaneApp app(rig.arg);
  ASSERT_TRUE(app.DumpToTape());
  const auto files = TapeFiles(rig.Medium());
  ASSERT_EQ(files.size(), 3u);
  // Sectors 10 to 30 start at byte 20540 and span 41080 bytes, padded to 6 * 8192 = 49152. Cut at
  // 2048 the range would start at 20480 instead. The FF headers are expected unchanged.
  std::string expected = image.substr(10 * 2054, 20 * 2054);
  expected.resize((expected.size() + 8191) / 8192 * 8192, '\0');
  EXPECT_TRUE(files[1] == expected);
  EXPECT_TRUE(app.CompareTape());
}

}  // namespace
