// The emulated SCSI device set: the plain device's answers, the fault
// script, the command log, and the identity check before commands that
// change a device.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "FileTestSupport.h"
#include "ScsiEmulation.h"

namespace {

using filetest::MessageLog;

// The tests put a plain device at 1:4:0 of an emulated set and pass commands through Execute,
// which consults the fault script and the expected identity as well as the device. What happened
// is judged by the returned outcome and by the set's log. Execute's own result separates a refusal
// (-1) from a command that was carried out or failed on the bus (0). Sense data, remaining fault
// counts and the identity check persist between calls, so the sequence of commands matters.
const SScsiAddress kAddress{1, 4, 0};

// Fills a command block whose byte 4 is the length, as in 6-byte commands. Only the low byte goes
// in, so 2048 leaves a 0 there; longer commands must set cdbLength themselves.
SScsiCommand Command(uint8_t opcode, EScsiDirection direction = EScsiDirection::kNone, void* buffer = nullptr,
                     int32_t length = 0) {
  SScsiCommand command;
  command.cdb[0] = opcode;
  command.cdb[4] = static_cast<uint8_t>(length);
  command.direction = direction;
  command.buffer = buffer;
  command.length = length;
  return command;
}

// The extra '1' follows the 36 standard INQUIRY bytes, so the full answer has 37. Without a medium
// the device reports not ready.
std::unique_ptr<CScsiEmulatedDevice> MakeRecorder(bool medium = true) {
  return std::make_unique<CScsiEmulatedDevice>(MakeInquiry(5, "PIONEER", "DVD-R DVR-S201", "1.10", {'1'}),
                                               medium);
}

TEST(ScsiEmulation, PlainDeviceAnswers) {
  CScsiEmulation set;
  set.AddDevice(kAddress, MakeRecorder(false));
  uint8_t data[37] = {};
  SScsiOutcome outcome;
  ASSERT_EQ(set.Execute(kAddress, Command(0x12, EScsiDirection::kIn, data, 37), outcome), 0);
  EXPECT_TRUE(outcome.completed);
  EXPECT_EQ(data[0], 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data + 8), 8), "PIONEER ");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data + 16), 16), "DVD-R DVR-S201  ");
  // The 4-character revision runs straight into the extra byte: "1.10" and "1".
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data + 32), 5), "1.101");

  set.Execute(kAddress, Command(0x00), outcome);
  EXPECT_FALSE(outcome.completed);
  EXPECT_EQ(outcome.targetStatus, 2);
  EXPECT_EQ(outcome.sense[2], 0x02);
  EXPECT_EQ(outcome.sense[12], 0x3A);
  uint8_t sense[14] = {};
  // REQUEST SENSE returns the sense kept from the failed command before it, so no other command
  // may come between. Fourteen bytes are enough to reach the code at byte 12.
  set.Execute(kAddress, Command(0x03, EScsiDirection::kIn, sense, 14), outcome);
  EXPECT_TRUE(outcome.completed);
  EXPECT_EQ(sense[2], 0x02);
  EXPECT_EQ(sense[12], 0x3A);

  set.GetDevice(kAddress)->SetMedium(true);
  set.Execute(kAddress, Command(0x00), outcome);
  EXPECT_TRUE(outcome.completed);

  // An address without a device is still a result of 0 from Execute; the outcome carries a
  // selection time-out.
  set.Execute({0, 0, 0}, Command(0x00), outcome);
  EXPECT_FALSE(outcome.completed);
  EXPECT_EQ(outcome.hostStatus, CScsiInterface::kHostSelectionTimeout);
  EXPECT_TRUE(set.Probe(kAddress));
  EXPECT_FALSE(set.Probe({0, 0, 0}));

  // INQUIRY, two TEST UNIT READY around a REQUEST SENSE, and the one to the empty address. The two
  // Probe calls leave no entry.
  ASSERT_EQ(set.GetLog().size(), 5u);
  EXPECT_EQ(set.GetLog()[1].cdb, std::vector<uint8_t>(6, 0));
  EXPECT_EQ(set.GetLog()[1].targetStatus, 2);
  EXPECT_EQ(set.GetLog()[1].asc, 0x3A);
  EXPECT_EQ(set.GetLog()[2].direction, EScsiDirection::kIn);
  EXPECT_EQ(set.GetLog()[2].length, 14);
}

TEST(ScsiEmulation, FaultScript) {
  CScsiEmulation set;
  set.AddDevice(kAddress, MakeRecorder());
  CScsiEmulation::SFault busy;
  busy.opcode = 0x00;
  busy.count = 2;
  busy.kind = CScsiEmulation::EFault::kBusy;
  set.AddFault(busy);
  CScsiEmulation::SFault atBlock;
  atBlock.opcode = 0x12;
  // A fault with an address fires when bytes 2-5 of the command hold that value, high byte first.
  atBlock.lba = 0x01020304;
  atBlock.key = 3;
  atBlock.asc = 0x11;
  set.AddFault(atBlock);
  SScsiOutcome outcome;
  for (int i = 0; i < 2; ++i) {
    set.Execute(kAddress, Command(0x00), outcome);
    // Status 8 is BUSY; after two of them the fault is used up and the device answers itself.
    EXPECT_EQ(outcome.targetStatus, 8);
  }
  set.Execute(kAddress, Command(0x00), outcome);
  EXPECT_TRUE(outcome.completed);

  uint8_t data[36];
  SScsiCommand inquiry = Command(0x12, EScsiDirection::kIn, data, 36);
  // Bytes 2-5 hold 0, 0, 36, 0 here because the length sits in byte 4, so the address does not
  // match and the fault waits.
  set.Execute(kAddress, inquiry, outcome);
  EXPECT_TRUE(outcome.completed);
  // Overwrites the length byte too, which does not matter because the fault answers in the
  // device's place.
  std::memcpy(inquiry.cdb + 2, "\x01\x02\x03\x04", 4);
  set.Execute(kAddress, inquiry, outcome);
  EXPECT_EQ(outcome.targetStatus, 2);
  EXPECT_EQ(outcome.sense[2], 3);
  EXPECT_EQ(outcome.sense[12], 0x11);
}

// Mended: a command that changes the device reaches it only when the
// device's own INQUIRY data matches the device the caller named.
TEST(ScsiEmulation, IdentityCheckBeforeChangingCommands) {
  // Each row differs from the device in one respect, and the last column is the part of the
  // message that must name it.
  const struct {
    const char* name;
    SScsiIdentity identity;
    bool named;
    const char* differs;
  } cases[] = {
      {"nothing named", {}, false, "no device was named"},
      {"a tape expected", {1, "PIONEER", "DVD-R DVR-S201", "1.10"}, true, "peripheral type 5 instead of 1"},
      {"another product", {5, "PIONEER", "DVD-R DVR-S101", "1.10"}, true, "product \"DVD-R DVR-S201\""},
      {"another revision",
       {5, "PIONEER", "DVD-R DVR-S201", "1.20"},
       true,
       "revision \"1.10\" instead of \"1.20\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CScsiEmulation set;
    set.AddDevice(kAddress, MakeRecorder());
    if (c.named) set.ExpectDevice(kAddress, c.identity);
    // Must exist before Execute so that it catches the refusal message.
    MessageLog log;
    uint8_t block[2048] = {};
    SScsiCommand write = Command(0xAA, EScsiDirection::kOut, block, 2048);
    write.cdbLength = 12;
    SScsiOutcome outcome;
    EXPECT_EQ(set.Execute(kAddress, write, outcome), -1);
    EXPECT_FALSE(outcome.completed);
    // INQUIRY may be sent to establish the identity, but the write itself must not appear. The
    // loop also accepts an empty log, as a refusal without a named device needs no question.
    for (const auto& entry : set.GetLog()) EXPECT_EQ(entry.cdb[0], 0x12);
    ASSERT_EQ(log.messages.size(), 1u);
    // rfind with position 0 tests for a prefix.
    EXPECT_EQ(log.messages[0].rfind("E:SCSI device 1:4:0: command 0xaa refused: ", 0), 0u) << log.messages[0];
    EXPECT_NE(log.messages[0].find(c.differs), std::string::npos) << log.messages[0];
  }

  CScsiEmulation set;
  set.AddDevice(kAddress, MakeRecorder());
  // The trailing blank in the vendor must not count as a difference, because INQUIRY fields are
  // padded with blanks.
  set.ExpectDevice(kAddress, {5, "PIONEER ", "DVD-R DVR-S201", "1.10"});
  SScsiOutcome outcome;
  EXPECT_EQ(set.Execute(kAddress, Command(0x35), outcome), 0);
  EXPECT_EQ(set.Execute(kAddress, Command(0x10), outcome), 0);
  // Both commands change the device, yet the second relies on the check made for the first.
  ASSERT_EQ(set.GetLog().size(), 3u);  // one INQUIRY for the opening
  EXPECT_EQ(set.GetLog()[0].cdb[0], 0x12);
  EXPECT_EQ(set.GetLog()[1].cdb[0], 0x35);
  EXPECT_EQ(set.GetLog()[2].cdb[0], 0x10);
}

}  // namespace
