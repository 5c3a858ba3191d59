// The DVD-R writer on the emulated recorder: the command sequence and the
// bytes of each drive version (from the command log and what the recorder
// kept), the medium against the image, the test write, and the cases of
// identification, capacity, copy-management switching, retries, waits on
// the writer clock, cancel and the trace file, with their messages.
#include <gtest/gtest.h>

#include <scsi/sg.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DvdrTestSupport.h"
#include "DvdrWriter.h"
#include "FileTestSupport.h"
#include "OutsideJudge.h"
#include "ScsiSgInterface.h"

namespace {

using dvdrtest::RecorderRig;
using filetest::MessageLog;

// Compares whole messages, so the level prefix ("I:", "W:" or "E:"), the numbers and the full stop
// must all match.
bool DvdrSaid(const MessageLog& log, const std::string& text) {
  for (const std::string& m : log.messages)
    if (m == text) return true;
  return false;
}

// The address is big-endian in bytes 2 to 5 of both WRITE(10) and WRITE(12), so one function
// serves the two: bytes 00 00 00 40 give sector 64.
uint32_t Lba(const std::vector<uint8_t>& cdb) {
  return (uint32_t{cdb[2]} << 24) | (uint32_t{cdb[3]} << 16) | (uint32_t{cdb[4]} << 8) | cdb[5];
}

// Searches the command log of the emulated set. The failure cases use a false result to show that
// the writer stopped before a given step.
bool Sent(const RecorderRig& rig, uint8_t opcode) {
  for (uint8_t code : rig.Opcodes())
    if (code == opcode) return true;
  return false;
}

using dvdrtest::ScopedEnv;

// A drive the writer tells apart: the number it gives the drive, and the INQUIRY product and byte
// 36 that lead to that number.
struct Version {
  int32_t version;
  const char* product;
  char byte36;
};

// Versions 0 and 1 share a product and differ in byte 36 alone. The other three have a blank
// there, so their product decides.
const Version kVersions[] = {{0, "DVD-R   RECORDER", '0'},
                             {1, "DVD-R   RECORDER", '1'},
                             {201, "DVD-R   DVR-S201", ' '},
                             {301, "DVD-R SW-9501", ' '},
                             {302, "DVD-RW  DVR-104", ' '}};

// Runs one full write per version and checks it from three sides: the order of the commands, the
// bytes inside them, and the medium they left.
TEST(DvdrWriter, EachVersionSendsItsSequenceAndBytes) {
  QM_REQUIRE_JUDGE(filetest::Exists("/usr/bin/cmp"), "cmp");
  for (const Version& v : kVersions) {
    SCOPED_TRACE(v.version);
    ScopedEnv noLog("TORVAN_PREMASTER_LOG", nullptr);
    RecorderRig rig(v.product, v.byte36);
    // 100 is not a multiple of 32, so the last write command is a short one, and not a multiple of
    // 16, so the block count for version 0 has to round up.
    const std::string image = rig.Image(100);
    MessageLog log;
    ASSERT_EQ(rig.Write(), 0) << ::testing::PrintToString(log.messages);
    const bool packet = v.version >= 301;
    // Steps() folds repeats of one opcode, so the list fixes the order of the commands and not how
    // often each is sent. It opens with INQUIRY (0x12) and TEST UNIT READY (0x00).
    std::vector<uint8_t> steps = {0x12, 0x00};
    // Versions 0 and 1 use READ CAPACITY (0x25). The later ones use READ DISC INFORMATION (0x51)
    // and READ TRACK INFORMATION (0x52), which also let them see a disc that is not empty.
    if (v.version <= 1)
      steps.push_back(0x25);
    else
      steps.insert(steps.end(), {0x51, 0x52});
    // The SCSI layer's own INQUIRY checks the recorder's identity before
    // the first command that changes it.
    steps.insert(steps.end(), {0x12, 0x55});
    // Version 0 reads a DVD structure (0xAD), sends one back (0xBF) and writes with WRITE(12). The
    // others reserve the track (0x53) and write with WRITE(10).
    if (v.version == 0)
      steps.insert(steps.end(), {0xAD, 0xBF, 0xAA});
    else
      steps.insert(steps.end(), {0x53, 0x2A});
    // SYNCHRONIZE CACHE (0x35) ends the list. As the whole list is compared, a different command
    // after it would fail the test.
    steps.push_back(0x35);
    EXPECT_EQ(rig.Steps(), steps);
    // The first INQUIRY must ask for more than the standard 36 bytes, because byte 36 is what
    // separates version 0 from version 1.
    EXPECT_EQ(rig.set.GetLog()[0].length, 56);

    // The write parameters page the recorder kept.
    const std::vector<uint8_t>& page = rig.recorder->GetModePage();
    // Works out to 0x04 for version 0, 0x22 for 1 and 201, and 0x62 for 301 and 302. Bit 0x10, the
    // test write bit of this page, stays clear in a real write.
    const uint8_t byte2 =
        static_cast<uint8_t>((v.version == 0 ? 4 : 2) | (v.version != 0 ? 0x20 : 0) | (packet ? 0x40 : 0));
    EXPECT_EQ(page[2], byte2);
    EXPECT_EQ(page[3], packet ? 5 : 0);
    EXPECT_EQ(page[4], packet ? 8 : 0);
    EXPECT_EQ(page[5], packet ? 16 : 1);
    EXPECT_EQ(page[13], packet ? 16 : 0);
    // These two bytes are taken from the writer's builder, not from the recorder. They split the
    // versions at different points: 201 still has 0x42 in byte 1 but already 0 in byte 8.
    uint8_t list[dvdrwriter::kParameterListSize];
    dvdrwriter::BuildWriteParameters(list, v.version, false);
    EXPECT_EQ(list[1], packet ? 0 : 0x42);
    EXPECT_EQ(list[8], v.version <= 1 ? 1 : 0);

    // 32 sectors a command at rising addresses; the rest in the last.
    std::vector<std::pair<uint32_t, uint32_t>> writes;
    for (const auto& e : rig.set.GetLog()) {
      // WRITE(10) holds its sector count in bytes 7 and 8. WRITE(12) has a four-byte count in
      // bytes 6 to 9, of which the low two are enough for 32 sectors.
      if (e.cdb[0] == 0x2A) writes.push_back({Lba(e.cdb), (uint32_t{e.cdb[7]} << 8) | e.cdb[8]});
      if (e.cdb[0] == 0xAA) writes.push_back({Lba(e.cdb), (uint32_t{e.cdb[8]} << 8) | e.cdb[9]});
      // The reservation must cover the whole image before the first write. Version 0 sends no
      // 0x53, so this check does not run for it.
      if (e.cdb[0] == 0x53) {
        EXPECT_EQ((e.cdb[7] << 8) | e.cdb[8], 100);
      }
    }
    // 100 sectors are three commands of 32 and one of 4, each starting where the one before it
    // ended.
    EXPECT_EQ(writes, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 32}, {32, 32}, {64, 32}, {96, 4}}));
    if (v.version == 0) {
      // 100 sectors are 7 blocks of 32 KB: the data area ends at 2FFFFh + 112.
      const std::vector<uint8_t>& sent = rig.recorder->GetSentStructure();
      // Must stop the test on a wrong size, as the checks below index up to byte 17. Byte 1 is
      // then 22: the 24 bytes less the two of the length field.
      ASSERT_EQ(sent.size(), 24u);
      EXPECT_EQ(sent[1], 22);
      EXPECT_EQ(sent[5], 18);
      EXPECT_EQ(sent[6], 0x01);
      EXPECT_EQ(sent[8] & 0x0F, 1);
      // A 24-bit big-endian sector number. 204800 bytes are 6.25 blocks, rounded up to 7; 7 blocks
      // of 16 sectors are 112, and 2FFFFh + 112 is 3006Fh.
      EXPECT_EQ((sent[15] << 16) | (sent[16] << 8) | sent[17], 0x2FFFF + 112);
    }
    // Starts at -1 so that a run of cmp that sets no status cannot pass for a match. cmp also
    // fails on a difference in length, so surplus sectors would show.
    int status = -1;
    filetest::RunAndCapture({"/usr/bin/cmp", rig.image, rig.recorder->GetMediumPath()}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(rig.recorder->IsClosed());
    // The rig starts this flag as true, so the writer cleared it, and it is still clear after a
    // write that succeeded.
    EXPECT_FALSE(rig.canKill);
    EXPECT_TRUE(DvdrSaid(log, "I:Writing data."));
    EXPECT_TRUE(DvdrSaid(log, "I:Finalizing disc. This will take up to 13 minutes."));
  }
}

TEST(DvdrWriter, SimulatedWriteStoresNothing) {
  RecorderRig rig;
  rig.Image(40);
  // SetBlockSize(1) is what turns on the test write, whatever its name suggests.
  rig.arg.SetBlockSize(1);
  MessageLog log;
  ASSERT_EQ(rig.Write(), 0);
  EXPECT_TRUE(rig.recorder->IsTestWrite());
  // The write returns 0 and the recorder saw the test write bit, yet no byte reached the medium.
  EXPECT_TRUE(rig.Medium().empty());
  EXPECT_TRUE(DvdrSaid(log, "W:Simulate Write Mode"));
}

TEST(DvdrWriter, PureBuilders) {
  // A product in the table wins over byte 36, as 'x' with DVR-S201 shows. For other products byte
  // 36 decides: '1' gives 1, a character that is no digit gives 0, and the digit '7' gives -1,
  // unsupported.
  struct Case {
    const char* product;
    char byte36;
    int32_t version;
  } cases[] = {
      {"DVD-RW  DVR-104X", ' ', 302},  // the 15 compared characters, then others
      {"DVD-RW  DVR-10", ' ', 0},      // one short of the entry
      {"DVD-R   DVR-S201", 'x', 201}, {"SOME RECORDER", '1', 1},
      {"SOME RECORDER", 'A', 0},      {"SOME RECORDER", '7', -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    const std::vector<uint8_t> inquiry = dvdrtest::RecorderInquiry(c.product, c.byte36);
    EXPECT_EQ(dvdrwriter::IdentifyDvdrDrive(inquiry.data()), c.version);
  }
  // End of the data area for images of 1, 32768 and 32769 bytes.
  uint8_t info[18] = {0x25, 0x0F, 0x32, 0x10};
  uint8_t list[24];
  // 1 and 32768 bytes both fill one block of 16 sectors, so the area ends at 2FFFFh + 16 = 3000Fh.
  // One byte more starts a second block and moves the end to 3001Fh.
  for (const auto& [bytes, end] :
       {std::pair{1, 0x3000F}, std::pair{32768, 0x3000F}, std::pair{32769, 0x3001F}}) {
    dvdrwriter::BuildPhysicalFormat(list, info, bytes);
    EXPECT_EQ((list[15] << 16) | (list[16] << 8) | list[17], end) << bytes;
  }
  // Looks at the list of the last round. Input bytes 1 to 3 (0F, 32, 10) appear at 7 to 9 as 0F,
  // 31 and 00: the first is kept, the second has its low four bits set to 1, the third is cleared.
  EXPECT_EQ(list[8], 0x31);
  EXPECT_EQ(list[9], 0);
  EXPECT_EQ(list[7], 0x0F);
  uint8_t on[8], off[8];
  dvdrwriter::BuildSwitchList(on, true);
  dvdrwriter::BuildSwitchList(off, false);
  // On and off differ in byte 4 alone, 4 against 0. These are the values the recorder reports as
  // its switches in the adaptation case.
  EXPECT_EQ(std::vector<uint8_t>(on, on + 8), (std::vector<uint8_t>{0, 6, 0, 0, 4, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(off, off + 8), (std::vector<uint8_t>{0, 6, 0, 0, 0, 0, 0, 0}));
}

// A recorder that sets the stop flag once the first chunk is written.
class StoppingRecorder : public CScsiEmulatedRecorder {
 public:
  StoppingRecorder(std::vector<uint8_t> inquiry, std::string medium, std::atomic<bool>& stop)
      : CScsiEmulatedRecorder(std::move(inquiry), std::move(medium), 4096), m_stop(stop) {}
  // The base class handles the command first, so the write that reaches the limit is stored in
  // full before the flag goes up.
  void Handle(const SScsiCommand& command, SScsiOutcome& outcome) override {
    CScsiEmulatedRecorder::Handle(command, outcome);
    // 1024 sectors are 2 MiB, one chunk of the image, or 32 commands of 32 sectors.
    if (GetNextAddress() >= 1024) m_stop = true;
  }

 private:
  // Refers to the rig's own flag, the one the writer was given through SetStopFlagPtr. It is not
  // owned here.
  std::atomic<bool>& m_stop;
};

// Each row changes a fresh rig through setUp, runs one write, and checks the result, the messages,
// the command log and the waits.
TEST(DvdrWriter, Cases) {
  using CDB = CScsiEmulation::SFault;
  // CDB is the alias of the fault record here, not a command block. The fault makes the recorder
  // answer WRITE(10) with BUSY that many times.
  const auto busy = [](int32_t count) {
    CDB fault;
    fault.opcode = 0x2A;
    fault.count = count;
    fault.kind = CScsiEmulation::EFault::kBusy;
    return fault;
  };
  // setUp may be null and runs once the rig and its image exist; check runs after the write,
  // whatever it returned.
  struct Case {
    const char* name;
    const char* product;
    int64_t sectors;
    std::function<void(RecorderRig&)> setUp;
    int result;
    std::function<void(RecorderRig&, const MessageLog&)> check;
  } cases[] = {
      {"unsupported digit at byte 36 ends without a message of its own", "SOME RECORDER", 10,
       [](RecorderRig& rig) {
         // The rows carry no byte 36, so this one puts another recorder at the address of the
         // rig's own. rig.recorder is not set anew, so the check keeps to the log and the
         // messages.
         rig.set.AddDevice({1, 3, 0}, std::make_unique<CScsiEmulatedRecorder>(
                                          dvdrtest::RecorderInquiry("SOME RECORDER", '5'),
                                          rig.folder.File("medium.img"), 4096));
       },
       -1,
       [](RecorderRig& rig, const MessageLog& log) {
         EXPECT_TRUE(log.messages.empty()) << ::testing::PrintToString(log.messages);
         // INQUIRY alone was sent: an unsupported drive is turned down before the readiness check.
         EXPECT_EQ(rig.Steps(), (std::vector<uint8_t>{0x12}));
       }},
      {"adaptation: off at 0, on and off around a range inside one chunk", "DVD-RW  DVR-104", 64,
       [](RecorderRig& rig) {
         rig.arg.SetDvdrTargetType(1);
         rig.arg.SetFirstVideoSector(10);
         rig.arg.SetLastVideoSector(20);
       },
       0,
       [](RecorderRig& rig, const MessageLog&) {
         const auto& switches = rig.recorder->GetSwitches();
         ASSERT_EQ(switches.size(), 3u);
         EXPECT_EQ(std::vector<int>({switches[0].value, switches[1].value, switches[2].value}),
                   (std::vector<int>{0, 4, 0}));
         // The last video sector is inclusive: for the range 10 to 20 the switch goes back to 0 at
         // 21.
         EXPECT_EQ(std::vector<int64_t>({switches[0].address, switches[1].address, switches[2].address}),
                   (std::vector<int64_t>{0, 10, 21}));
         std::vector<uint32_t> counts;
         for (const auto& e : rig.set.GetLog())
           if (e.cdb[0] == 0x2A) counts.push_back((uint32_t{e.cdb[7]} << 8) | e.cdb[8]);
         // A switch has to fall between two commands, so the runs are cut at 10 and 21: 10
         // sectors, 11 sectors, then the other 43 as 32 and 11.
         EXPECT_EQ(counts, (std::vector<uint32_t>{10, 11, 32, 11}));
         EXPECT_EQ(rig.Medium(), filetest::ReadAll(rig.image));
       }},
      {"one sector over the capacity", "DVD-RW  DVR-104", 4097, nullptr, 0,
       [](RecorderRig& rig, const MessageLog& log) {
         EXPECT_TRUE(DvdrSaid(log,
                              "W:Total sector size of Disc Image<4097> is over than maximum DVD-R disc "
                              "sector<4096>."));
         EXPECT_TRUE(DvdrSaid(log, "W:The rest of DiscImage will not be written to DVD-R disc."));
         // An image that is too long is cut with a warning and the write still returns 0; the
         // medium holds its first 4096 sectors.
         EXPECT_EQ(rig.Medium(), filetest::ReadAll(rig.image).substr(0, 4096 * 2048));
       }},
      {"2054-byte sectors refused before any command", "DVD-RW  DVR-104", 10,
       [](RecorderRig& rig) { rig.arg.SetStartSector(2054); }, -1,
       [](RecorderRig& rig, const MessageLog& log) {
         // The message shows that SetStartSector carries the sector size, not an address.
         EXPECT_TRUE(DvdrSaid(log, "E:Sector Size<2054> is not supported."));
         EXPECT_TRUE(rig.set.GetLog().empty());
       }},
      {"first BUSY ends the write with DVDR_RETRY_TIMES=0", "DVD-RW  DVR-104", 10,
       [busy](RecorderRig& rig) {
         ::setenv("DVDR_RETRY_TIMES", "0", 1);
         rig.set.AddFault(busy(1));
       },
       -1,
       [](RecorderRig& rig, const MessageLog& log) {
         // The error number is the SCSI status of the command: 8 is BUSY, and 2, in the cases
         // below, is CHECK CONDITION.
         EXPECT_TRUE(DvdrSaid(log, "E:Write failed at sector 0 with error 8"));
         EXPECT_FALSE(Sent(rig, 0x35));
       }},
      {"BUSY three times is resent after pauses", "DVD-RW  DVR-104", 10,
       [busy](RecorderRig& rig) { rig.set.AddFault(busy(3)); }, 0,
       [](RecorderRig& rig, const MessageLog&) {
         // One 10 ms pause before each resend. Ten sectors fit one command, so all three refusals
         // hit the same write, and the default retry count must allow for them.
         EXPECT_EQ(rig.clock.waits, (std::vector<int64_t>{10, 10, 10}));
         EXPECT_EQ(rig.Medium(), filetest::ReadAll(rig.image));
       }},
      {"TEST UNIT READY failing three times", "DVD-RW  DVR-104", 10,
       [](RecorderRig& rig) {
         // The fields are opcode, number of times, address (-1 where none is singled out), kind,
         // then sense key, ASC and ASCQ. 02/04/01 means that the unit is becoming ready.
         rig.set.AddFault({0x00, 3, -1, CScsiEmulation::EFault::kCheckCondition, 0x02, 0x04, 0x01});
       },
       -1,
       [](RecorderRig& rig, const MessageLog& log) {
         // Three tries have two pauses of 10 s between them; after the third failure the writer
         // gives up without waiting again.
         EXPECT_EQ(rig.clock.waits, (std::vector<int64_t>{10000, 10000}));
         EXPECT_TRUE(DvdrSaid(log, "E:Test Unit Ready failed. scsiStatus<2>"));
         EXPECT_FALSE(Sent(rig, 0x55));
       }},
      {"long write in progress is resent after 10 ms, uncounted", "DVD-RW  DVR-104", 10,
       [](RecorderRig& rig) {
         ::setenv("DVDR_RETRY_TIMES", "0", 1);
         // With no retries allowed, two refusals would end the write if they were counted.
         // 02/04/08 is the sense for a long write in progress.
         rig.set.AddFault({0x2A, 2, -1, CScsiEmulation::EFault::kCheckCondition, 0x02, 0x04, 0x08});
       },
       0,
       [](RecorderRig& rig, const MessageLog&) {
         EXPECT_EQ(rig.clock.waits, (std::vector<int64_t>{10, 10}));
         EXPECT_EQ(rig.Medium(), filetest::ReadAll(rig.image));
       }},
      {"long write in progress beyond the bound", "DVD-RW  DVR-104", 10,
       [](RecorderRig& rig) {
         // The count is far above what the writer will wait for, so its own time limit ends the
         // loop and not the end of the fault.
         rig.set.AddFault({0x2A, 1000000, -1, CScsiEmulation::EFault::kCheckCondition, 0x02, 0x04, 0x08});
       },
       -1,
       [](RecorderRig& rig, const MessageLog& log) {
         EXPECT_TRUE(DvdrSaid(log,
                              "E:The recorder reported a long write in progress for more than 600 seconds at "
                              "sector 0."));
         // 600 seconds in steps of 10 ms are 60000 waits. The writer clock lets them pass at once,
         // so the test does not take ten minutes.
         EXPECT_EQ(rig.clock.waits.size(), 60000u);
         EXPECT_FALSE(Sent(rig, 0x35));
       }},
      {"stop between chunks", "DVD-RW  DVR-104", 1100,
       [](RecorderRig& rig) {
         // rig.recorder has to follow the replacement, because the check asks it for the next
         // address.
         rig.recorder = static_cast<CScsiEmulatedRecorder*>(&rig.set.AddDevice(
             {1, 3, 0}, std::make_unique<StoppingRecorder>(dvdrtest::RecorderInquiry("DVD-RW  DVR-104"),
                                                           rig.folder.File("medium.img"), rig.stop)));
       },
       -1,
       [](RecorderRig& rig, const MessageLog& log) {
         EXPECT_TRUE(DvdrSaid(log, "I:Cancel accepted"));
         EXPECT_FALSE(Sent(rig, 0x35));
         // The first chunk was written whole and the remaining 76 of the 1100 sectors were never
         // sent.
         EXPECT_EQ(rig.recorder->GetNextAddress(), 1024);
       }},
      {"disc that is not blank at the reservation", "DVD-RW  DVR-104", 10,
       [](RecorderRig& rig) {
         rig.set.AddFault({0x53, 1, -1, CScsiEmulation::EFault::kCheckCondition, 0x04, 0x90, 0x0C});
       },
       -1,
       [](RecorderRig& rig, const MessageLog& log) {
         // The whole list is compared, so "I:Writing data." must not appear: the failure comes
         // before the writing starts.
         EXPECT_EQ(log.messages,
                   (std::vector<std::string>{"E:Medium is not blank. Please replace. (04,90,0c)",
                                             "E:Disc could not be initialized"}));
         EXPECT_FALSE(Sent(rig, 0x2A));
       }},
      {"write error at an address", "DVD-RW  DVR-104", 100,
       [](RecorderRig& rig) {
         rig.set.AddFault({0x2A, 1, 64, CScsiEmulation::EFault::kCheckCondition, 0x03, 0x0C, 0x00});
       },
       -1,
       [](RecorderRig& rig, const MessageLog& log) {
         EXPECT_EQ(log.messages, (std::vector<std::string>{
                                     "I:Writing data.", "E:Write failed at sector 64 with error 2",
                                     "E:Medium class error. (03,0c,00)", "E:Disc could not be written"}));
         // The commands at 0 and 32 were stored; the one at 64 failed and left nothing behind.
         EXPECT_EQ(rig.Medium().size(), 64u * 2048);
         EXPECT_FALSE(Sent(rig, 0x35));
       }},
      {"a last sector the image fills in part is written whole", "DVD-RW  DVR-104", 10,
       [](RecorderRig& rig) {
         filetest::WriteAll(rig.image, filetest::ReadAll(rig.image) + std::string(100, 'x'));
       },
       0,
       [](RecorderRig& rig, const MessageLog&) {
         // 10 sectors and 100 bytes are rounded up to 11 sectors, in the reservation as well as in
         // the data.
         EXPECT_EQ(rig.recorder->GetReservation(), 11);
         std::string expected = filetest::ReadAll(rig.image);
         // The rest of the last sector must be zeros and not bytes left over in the buffer.
         expected.resize(11 * 2048, '\0');
         EXPECT_EQ(rig.Medium(), expected);
       }},
      {"no copy-management list: nothing changes the disc", "DVD-RW  DVR-104", 10,
       [](RecorderRig& rig) { rig.arg.SetSectorMap(nullptr); }, -1,
       [](RecorderRig& rig, const MessageLog& log) {
         EXPECT_TRUE(DvdrSaid(log, "E:Converting DiscImage failed. error code: 0, lba: 0"));
         // The log ends with READ TRACK INFORMATION: the conversion fails before MODE SELECT
         // (0x55), the first command that changes the recorder.
         EXPECT_EQ(rig.Opcodes().back(), 0x52);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv noLog("TORVAN_PREMASTER_LOG", nullptr);
    // Clears the variable for the row and restores it afterwards, so a value put there by setUp
    // does not reach the next row.
    ScopedEnv retries("DVDR_RETRY_TIMES", nullptr);
    RecorderRig rig(c.product);
    rig.Image(c.sectors);
    // Has to come after Image(), since one row appends to the image file.
    if (c.setUp) c.setUp(rig);
    MessageLog log;
    // EXPECT and not ASSERT, so that check still runs and reports its details when the result is
    // wrong.
    EXPECT_EQ(rig.Write(), c.result) << ::testing::PrintToString(log.messages);
    c.check(rig, log);
  }
}

TEST(DvdrWriter, DiscThatIsNotEmpty) {
  for (const Version& v : kVersions) {
    SCOPED_TRACE(v.version);
    RecorderRig rig(v.product, v.byte36);
    rig.Image(10);
    rig.recorder->SetDiscStatus(1);
    MessageLog log;
    const int result = rig.Write();
    // Versions 0 and 1 do not send READ DISC INFORMATION, so the disc status goes unnoticed and
    // the write goes through. The others refuse the disc before MODE SELECT.
    if (v.version <= 1) {
      EXPECT_EQ(result, 0);
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_TRUE(DvdrSaid(log, "E:Disc is NOT empty disc."));
      EXPECT_FALSE(Sent(rig, 0x55));
    }
  }
}

TEST(DvdrWriter, TraceFile) {
  {
    SCOPED_TRACE("traced");
    ScopedEnv trace("TORVAN_PREMASTER_LOG", "1");
    RecorderRig rig;
    rig.Image(40);
    rig.arg.SetDvdrTargetType(1);
    rig.arg.SetFirstVideoSector(5);
    rig.arg.SetLastVideoSector(6);
    ASSERT_EQ(rig.Write(), 0);
    // Compares the whole file. The buffer sizes follow the video range 5 to 6: 5 sectors are 10240
    // bytes, 2 are 4096, and the 33 from sector 7 on are 67584. The image of 81920 bytes prints as
    // 0.1 MB.
    EXPECT_EQ(filetest::ReadAll(rig.folder.File("premaster.log")),
              "Host ID:<1>, Scsi ID:<3>, Lun:<0> \n"
              "Sector Size: <2048> \n"
              "Disc Image Path: <" +
                  rig.image +
                  "> \n"
                  "AdaptationID: <1> \n"
                  "Start Sector Addr of DVD Video Files: <5> \n"
                  "End Sector Addr of DVD Video Files: <6> \n"
                  "Disc Capacity: <4096> sector\n"
                  "Using Double Buffer for Writing \n"
                  "The size of Disc Image:< 0.1 MB>\n"
                  "SendCommandToDevice_ADP_TY: <0>, lba <0>\n"
                  "DoWriteBufferToDevice(), inBufferSize<10240>, ASPIBufferSize<65536> \n"
                  "SendCommandToDevice_ADP_TY: <1>, lba <5>\n"
                  "DoWriteBufferToDevice(), inBufferSize<4096>, ASPIBufferSize<65536> \n"
                  "SendCommandToDevice_ADP_TY: <0>, lba <7>\n"
                  "DoWriteBufferToDevice(), inBufferSize<67584>, ASPIBufferSize<65536> \n");
  }
  {
    SCOPED_TRACE("not traced");
    ScopedEnv trace("TORVAN_PREMASTER_LOG", nullptr);
    RecorderRig rig;
    rig.Image(4);
    ASSERT_EQ(rig.Write(), 0);
    EXPECT_FALSE(filetest::Exists(rig.folder.File("premaster.log")));
  }
  {
    SCOPED_TRACE("trace file that cannot be made");
    ScopedEnv trace("TORVAN_PREMASTER_LOG", "1");
    RecorderRig rig;
    rig.Image(4);
    rig.arg.SetOutputFolder(MString::FromUtf8(rig.folder.File("missing/folder")).c_str());
    // A trace file that was asked for but cannot be opened ends the write before any SCSI command.
    EXPECT_EQ(rig.Write(), -1);
    EXPECT_TRUE(rig.set.GetLog().empty());
  }
}

// The writer through the SG_IO back end: a fake sysfs tree names the
// recorder's node and the ioctl hands each sg_io_hdr to an emulated
// recorder, as the Linux sg driver would hand it to the device.
TEST(DvdrWriter, ThroughSgIo) {
  namespace fs = std::filesystem;
  // Supplies the image, the clock and the argument. Its own emulated set is swapped out below for
  // the SG_IO back end.
  RecorderRig rig;
  const std::string image = rig.Image(70);
  const std::string sys = rig.folder.File("sys"), dev = rig.folder.File("dev");
  fs::create_directories(sys + "/sg3");
  fs::create_directories(dev);
  // The end of the link text, 1:0:3:0, is host, channel, target and LUN, and matches the adapter 1
  // and target 3 of the rig's device. Nothing exists at the link's target, so the text itself must
  // be enough.
  fs::create_symlink("../../devices/1:0:3:0", sys + "/sg3/device");
  // An ordinary empty file stands in for the device node; the requests go to the function below.
  filetest::WriteAll(dev + "/sg3", "");
  CScsiEmulatedRecorder recorder(dvdrtest::RecorderInquiry("DVD-RW  DVR-104"), rig.folder.File("sg.img"),
                                 4096);
  std::vector<uint32_t> timeouts;
  CScsiSgInterface sg(sys, dev, [&](int, unsigned long request, void* argument) {
    // Other requests are answered with success and their argument is left as it was.
    if (request != SG_IO) return 0;
    auto* header = static_cast<sg_io_hdr*>(argument);
    SScsiCommand command;
    std::memcpy(command.cdb, header->cmdp, header->cmd_len);
    command.cdbLength = header->cmd_len;
    command.direction = header->dxfer_direction == SG_DXFER_FROM_DEV ? EScsiDirection::kIn
                        : header->dxfer_direction == SG_DXFER_TO_DEV ? EScsiDirection::kOut
                                                                     : EScsiDirection::kNone;
    // Hands over the caller's buffer itself, so data the recorder returns lands where the writer
    // expects it.
    command.buffer = header->dxferp;
    command.length = static_cast<int32_t>(header->dxfer_len);
    SScsiOutcome outcome;
    recorder.Handle(command, outcome);
    header->status = outcome.targetStatus;
    std::memcpy(header->sbp, outcome.sense, std::min<size_t>(header->mx_sb_len, sizeof outcome.sense));
    // Reports sense bytes for CHECK CONDITION (2) alone; with other statuses the length is 0, so
    // the sense buffer counts as empty.
    header->sb_len_wr = outcome.targetStatus == 2 ? header->mx_sb_len : 0;
    timeouts.push_back(header->timeout);
    return 0;
  });
  CScsiInterface* previous = CScsiInterface::Install(&sg);
  MessageLog log;
  const int result = rig.Write();
  // Must come before the ASSERT, which returns from the test on failure and would leave the local
  // sg installed while it is destroyed.
  CScsiInterface::Install(previous);
  ASSERT_EQ(result, 0) << ::testing::PrintToString(log.messages);
  EXPECT_EQ(filetest::ReadAll(recorder.GetMediumPath()), image);
  EXPECT_TRUE(recorder.IsClosed());
  // The closing flush may take the recorder many minutes.
  EXPECT_EQ(timeouts.back(), 900000u);
}

}  // namespace
