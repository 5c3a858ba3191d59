// The emulated DVD-R/RW recorder: what its queries answer, the pages and
// structures it keeps, where it accepts writes and what reaches its
// medium (nothing in test-write mode), and the disc it closes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "ScsiTestSupport.h"
#include "ScsiEmulatedRecorder.h"

namespace {

using filetest::TempFolder;

// Each test builds a Recorder, which puts one emulated recorder at 1:3:0 of a device set and sends
// it raw command blocks through the set's Execute. Results are read from three places: the outcome
// with its sense bytes, the buffer a query filled, and the recorder's own getters with its medium
// file. Writes move a next address that later commands depend on, so the order of calls inside a
// test matters.
const SScsiAddress kRecorder{1, 3, 0};
const SScsiIdentity kRecorderIdentity{5, "PIONEER", "DVD-RW  DVR-104", "1.20"};

using scsitest::Cdb;

// The folder is declared before the set, so it exists before the recorder gets its medium path and
// is removed after the set is destroyed. The raw pointer is a view of the device handed to the set
// and is valid while the set holds it.
struct Recorder {
  TempFolder folder;
  CScsiEmulation set;
  CScsiEmulatedRecorder* recorder = nullptr;
  explicit Recorder(int64_t capacity = 100) {
    // AddDevice returns the base class, and the cast back is unchecked. It holds because the
    // object is created in this same expression.
    recorder = static_cast<CScsiEmulatedRecorder*>(&set.AddDevice(
        kRecorder, std::make_unique<CScsiEmulatedRecorder>(
                       MakeInquiry(5, "PIONEER", "DVD-RW  DVR-104", "1.20", std::vector<uint8_t>(20, '0')),
                       folder.File("disc.img"), capacity)));
    // The identity must agree with the INQUIRY strings above, or commands that change the disc
    // would be refused with -1 and Run would report a failure.
    set.ExpectDevice(kRecorder, kRecorderIdentity);
  }
  // A zero from Execute means that the command was delivered, not that it succeeded, so callers
  // still check completed or the sense bytes. EXPECT is used because ASSERT cannot appear in a
  // function that returns a value.
  SScsiOutcome Run(const SScsiCommand& command) {
    SScsiOutcome outcome;
    EXPECT_EQ(set.Execute(kRecorder, command, outcome), 0);
    return outcome;
  }
  SScsiOutcome ModeSelect(bool testWrite) {
    // An 8-byte header whose last byte announces an 8-byte block descriptor, then page 05h at byte
    // 16 with 0x32 (50) bytes to follow: 8 + 8 + 2 + 50 = 68. Descriptor bytes 14 and 15 give
    // 0x0800, a 2048-byte block.
    uint8_t list[68] = {0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0x08, 0, 0x05, 0x32};
    // Byte 18 is byte 2 of the page: the write type in the low bits and the test-write flag in
    // 0x10, so true gives 0x12 and false 0x02.
    list[18] = static_cast<uint8_t>(0x02 | (testWrite ? 0x10 : 0));
    return Run(Cdb({0x55, 0x10, 0, 0, 0, 0, 0, 0, 68, 0}, EScsiDirection::kOut, list, 68));
  }
  // Address and count go big-endian into bytes 2-5 and 7-8. The transfer size comes from data, not
  // from count, so the caller has to size data as count * 2048.
  SScsiOutcome Write10(uint32_t lba, uint16_t count, std::string& data) {
    return Run(Cdb({0x2A, 0, uint8_t(lba >> 24), uint8_t(lba >> 16), uint8_t(lba >> 8), uint8_t(lba), 0,
                    uint8_t(count >> 8), uint8_t(count), 0},
                   EScsiDirection::kOut, data.data(), static_cast<int32_t>(data.size())));
  }
  SScsiOutcome Reserve(uint32_t sectors) {
    return Run(Cdb({0x53, 0, 0, 0, 0, uint8_t(sectors >> 24), uint8_t(sectors >> 16), uint8_t(sectors >> 8),
                    uint8_t(sectors), 0}));
  }
};

TEST(ScsiEmulatedRecorder, QueriesAnswerCapacityStatusAndStructure) {
  Recorder r(1000);
  uint8_t inquiry[56] = {};
  ASSERT_TRUE(r.Run(Cdb({0x12, 0, 0, 0, 56, 0}, EScsiDirection::kIn, inquiry, 56)).completed);
  EXPECT_EQ(inquiry[0], 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(inquiry) + 16, 16), "DVD-RW  DVR-104 ");
  EXPECT_EQ(inquiry[36], '0');
  uint8_t capacity[8] = {};
  ASSERT_TRUE(r.Run(Cdb({0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, EScsiDirection::kIn, capacity, 8)).completed);
  // READ CAPACITY answers the last address, not the number of sectors: 1000 sectors give 999.
  EXPECT_EQ((capacity[2] << 8) | capacity[3], 999);
  EXPECT_EQ((capacity[6] << 8) | capacity[7], 2048);
  r.recorder->SetDiscStatus(1);
  uint8_t disc[41] = {};
  ASSERT_TRUE(r.Run(Cdb({0x51, 0, 0, 0, 0, 0, 0, 0, 41, 0}, EScsiDirection::kIn, disc, 41)).completed);
  EXPECT_EQ(disc[2], 1);
  uint8_t track[36] = {};
  ASSERT_TRUE(r.Run(Cdb({0x52, 0, 0, 0, 0, 0, 0, 0, 36, 0}, EScsiDirection::kIn, track, 36)).completed);
  EXPECT_EQ((track[18] << 8) | track[19], 1000);
  std::vector<uint8_t> structure(2052);
  ASSERT_TRUE(
      r.Run(Cdb({0xAD, 0, 0, 0, 0, 0, 0, 0, 0x08, 0x04, 0, 0}, EScsiDirection::kIn, structure.data(), 2052))
          .completed);
  // A 4-byte header precedes the descriptor, hence the 4 + offsets; 4 + 2048 is also the 0x0804
  // requested in the command.
  EXPECT_EQ((structure[4 + 5] << 16) | (structure[4 + 6] << 8) | structure[4 + 7], 0x030000);
  // Page 05h comes back as it was selected.
  ASSERT_TRUE(r.ModeSelect(true).completed);
  uint8_t sense[68] = {};
  ASSERT_TRUE(r.Run(Cdb({0x5A, 0, 0x05, 0, 0, 0, 0, 0, 68, 0}, EScsiDirection::kIn, sense, 68)).completed);
  EXPECT_EQ(sense[8], 0x05);
  // The answer has no block descriptor, so the page starts at byte 8 and its byte 2 is at 10,
  // where the selected list had it at 18.
  EXPECT_EQ(sense[10], 0x12);
  EXPECT_TRUE(r.recorder->IsTestWrite());
}

TEST(ScsiEmulatedRecorder, WritesInOrderInsideTheReservation) {
  struct Case {
    const char* name;
    uint32_t reserve;  // 0: none
    uint32_t lba;
    uint16_t count;
    bool accepted;
  } cases[] = {
      {"from 0 in the capacity", 0, 0, 4, true}, {"not from the next address", 0, 2, 4, false},
      {"past the capacity", 0, 0, 11, false},    {"inside the reservation", 6, 0, 6, true},
      {"past the reservation", 6, 0, 7, false},
  };
  // A new 10-sector recorder per case keeps the next address and the reservation from carrying
  // over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r(10);
    if (c.reserve) {
      ASSERT_TRUE(r.Reserve(c.reserve).completed);
    }
    std::string data = filetest::Pattern(size_t{c.count} * 2048, 3);
    const SScsiOutcome outcome = r.Write10(c.lba, c.count, data);
    EXPECT_EQ(outcome.completed, c.accepted);
    if (!c.accepted) {
      // Illegal request (05h) with address out of range (21h), the same for a gap, the capacity
      // and the reservation.
      EXPECT_EQ(outcome.sense[2], 0x05);
      EXPECT_EQ(outcome.sense[12], 0x21);
    }
    // A refused write must store nothing at all: 11 sectors on a 10-sector disc leave the medium
    // empty, not filled with the ten that fit.
    EXPECT_EQ(filetest::ReadAll(r.recorder->GetMediumPath()), c.accepted ? data : std::string());
  }
}

TEST(ScsiEmulatedRecorder, TestWriteStoresNothingAndSynchronizeCloses) {
  Recorder r;
  ASSERT_TRUE(r.ModeSelect(true).completed);
  std::string data = filetest::Pattern(2 * 2048, 5);
  ASSERT_TRUE(r.Write10(0, 2, data).completed);
  EXPECT_TRUE(filetest::ReadAll(r.recorder->GetMediumPath()).empty());
  // The address advances as in a real write, although no byte was stored.
  EXPECT_EQ(r.recorder->GetNextAddress(), 2);
  // Switches are logged with the next address.
  uint8_t on[8] = {0, 6, 0, 0, 4, 0, 0, 0};
  ASSERT_TRUE(r.Run(Cdb({0xBF, 0, 0, 0, 0, 0, 0, 5, 0, 8, 0, 0}, EScsiDirection::kOut, on, 8)).completed);
  ASSERT_EQ(r.recorder->GetSwitches().size(), 1u);
  EXPECT_EQ(r.recorder->GetSwitches()[0].value, 4);
  EXPECT_EQ(r.recorder->GetSwitches()[0].address, 2);
  ASSERT_TRUE(r.Run(Cdb({0x35, 0, 0, 0, 0, 0, 0, 0, 0, 0})).completed);
  EXPECT_TRUE(r.recorder->IsClosed());
  // Address 2 is the next address, so the refusal with 30h comes from the closed disc and not from
  // the order check.
  EXPECT_EQ(r.Write10(2, 1, data).sense[12], 0x30);
}

}  // namespace
