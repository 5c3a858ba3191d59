// The SG_IO back end, through a fake sysfs tree and a replaced ioctl: the
// address resolved to its node, the sg_io_hdr of each direction, the
// reserved buffer, the status mapping and the identity check.
#include <gtest/gtest.h>
#include <scsi/sg.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "ScsiEmulation.h"
#include "ScsiSgInterface.h"

namespace {

using filetest::MessageLog;
using filetest::TempFolder;
using filetest::WriteAll;

// What the fake ioctl saw of one SG_IO call.
struct SSeen {
  int direction;
  // Copied, because the header only points at the command and that memory belongs to the caller.
  std::vector<uint8_t> cdb;
  unsigned length;
  bool hasBuffer;
  unsigned senseLength;
  // In milliseconds, the unit of sg_io_hdr.
  unsigned timeout;
};

// The callback captures this, so the object must stay where it was built. The interface is created
// in the constructor's body, after all members are initialised, so a call into Ioctl finds them
// ready.
struct FakeSg {
  FakeSg() {
    namespace fs = std::filesystem;
    const std::string sys = folder.Path() + "/sys";
    const std::string dev = folder.Path() + "/dev";
    fs::create_directories(dev);
    // The link targets do not exist; the address has to come from the last part of the link text,
    // host:channel:target:LUN. The mix of relative and absolute links shows that the leading path
    // does not matter.
    const struct {
      const char* node;
      const char* link;
    } nodes[] = {{"sg0", "../../devices/0:0:2:0"}, {"sg1", "/devices/pci/host2/2:0:4:0"}, {"sg2", "1:1:4:0"}};
    for (const auto& n : nodes) {
      fs::create_directories(sys + "/" + n.node);
      fs::create_symlink(n.link, sys + "/" + n.node + "/device");
      WriteAll(dev + "/" + n.node, "");
    }
    sg = std::make_unique<CScsiSgInterface>(
        sys, dev, [this](int, unsigned long request, void* argument) { return Ioctl(request, argument); });
  }

  int Ioctl(unsigned long request, void* argument) {
    // Reports a reserved buffer of 32768 bytes, whatever has been set; the size asked for is kept
    // in reserved for the test to compare.
    if (request == SG_GET_RESERVED_SIZE) {
      *static_cast<int*>(argument) = 32768;
      return 0;
    }
    if (request == SG_SET_RESERVED_SIZE) {
      reserved = *static_cast<int*>(argument);
      return 0;
    }
    if (request != SG_IO) return -1;
    auto* header = static_cast<sg_io_hdr*>(argument);
    // Recorded before any answer is written, so the entry shows the header as the interface filled
    // it.
    seen.push_back({header->dxfer_direction,
                    std::vector<uint8_t>(header->cmdp, header->cmdp + header->cmd_len), header->dxfer_len,
                    header->dxferp != nullptr, header->mx_sb_len, header->timeout});
    // Answers as a QUANTUM tape at every address, which lets a test create a mismatch just by
    // expecting something else. The copy is cut to the transfer length so it cannot run past the
    // caller's buffer.
    if (header->cmdp[0] == 0x12 && header->dxferp) {
      const std::vector<uint8_t> inquiry = MakeInquiry(1, "QUANTUM", "DLT7000", "2561");
      std::memcpy(header->dxferp, inquiry.data(), std::min<size_t>(inquiry.size(), header->dxfer_len));
    }
    header->status = answer.status;
    header->host_status = answer.host_status;
    header->driver_status = answer.driver_status;
    // Zero means that the ioctl itself worked; failures of the SCSI command travel in the three
    // status fields.
    return 0;
  }

  TempFolder folder;
  std::unique_ptr<CScsiSgInterface> sg;
  std::vector<SSeen> seen;
  int reserved = 0;
  // All zero is a good status, so tests that do not touch it see commands succeed.
  sg_io_hdr answer{};
};

TEST(ScsiSgInterface, AddressesResolveToNodes) {
  FakeSg fake;
  EXPECT_EQ(fake.sg->FindNode({0, 2, 0}), fake.folder.Path() + "/dev/sg0");
  EXPECT_EQ(fake.sg->FindNode({2, 4, 0}), fake.folder.Path() + "/dev/sg1");
  EXPECT_EQ(fake.sg->FindNode({1, 4, 0}), "");  // channel 1 is never used
  EXPECT_FALSE(fake.sg->Probe({0, 3, 0}));
  EXPECT_TRUE(fake.sg->IsUsable());
  EXPECT_EQ(fake.sg->GetErrorCode(), 0u);

  // A missing sysfs directory makes the interface unusable and keeps ENOENT as its error code.
  CScsiSgInterface none(fake.folder.Path() + "/nothing", fake.folder.Path() + "/dev");
  EXPECT_FALSE(none.IsUsable());
  EXPECT_EQ(none.GetErrorCode(), static_cast<uint32_t>(ENOENT));
  SScsiOutcome outcome;
  SScsiCommand command;
  // Execute still returns 0 and reports a selection time-out, the same form as for an absent
  // device, so callers need no separate path.
  EXPECT_EQ(none.Execute({0, 2, 0}, command, outcome), 0);
  EXPECT_EQ(outcome.hostStatus, CScsiInterface::kHostSelectionTimeout);
}

TEST(ScsiSgInterface, HeaderOfEachDirection) {
  FakeSg fake;
  uint8_t buffer[64] = {};
  const struct {
    EScsiDirection direction;
    int sgDirection;
    unsigned length;
  } cases[] = {
      {EScsiDirection::kIn, SG_DXFER_FROM_DEV, 64},
      {EScsiDirection::kOut, SG_DXFER_TO_DEV, 64},
      {EScsiDirection::kNone, SG_DXFER_NONE, 0},
  };
  for (const auto& c : cases) {
    // Emptied per round so that entry 0 is the command of this case.
    fake.seen.clear();
    SScsiCommand command;
    command.cdb[0] = 0x25;
    // A marker in the last byte shows that all ten bytes arrive, not just the first six.
    command.cdb[9] = 0x7F;
    command.cdbLength = 10;
    command.direction = c.direction;
    command.buffer = buffer;
    // Buffer and length are set for kNone as well, and the header must then carry neither: length
    // 0 and a null pointer.
    command.length = 64;
    command.timeoutSeconds = 900;
    SScsiOutcome outcome;
    ASSERT_EQ(fake.sg->Execute({0, 2, 0}, command, outcome), 0);
    ASSERT_EQ(fake.seen.size(), 1u);
    const SSeen& s = fake.seen[0];
    EXPECT_EQ(s.direction, c.sgDirection);
    EXPECT_EQ(s.cdb, std::vector<uint8_t>({0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0x7F}));
    EXPECT_EQ(s.length, c.length);
    EXPECT_EQ(s.hasBuffer, c.length != 0);
    EXPECT_GE(s.senseLength, 14u);
    // 900 seconds times 1000.
    EXPECT_EQ(s.timeout, 900000u);
    EXPECT_TRUE(outcome.completed);
  }
  // The interface must have asked for its own transfer size instead of keeping the 32768 it was
  // told.
  EXPECT_EQ(fake.reserved, CScsiSgInterface::kTransferSize);
}

TEST(ScsiSgInterface, StatusMapping) {
  // Driver status 0x08 only says that sense data is present, so the check condition keeps host
  // status 0 and target status 2. Host codes 0x01 and 0x04 both become 0x11, a selection time-out,
  // while a host time-out and driver error 0x06 both become 0x09.
  const struct {
    const char* name;
    unsigned char status;
    unsigned short host;
    unsigned short driver;
    bool completed;
    uint8_t hostStatus;
    uint8_t targetStatus;
  } cases[] = {
      {"good", 0, 0, 0, true, 0, 0},
      {"check condition with sense", 2, 0, 0x08, false, 0, 2},
      {"busy", 8, 0, 0, false, 0, 8},
      {"no connection", 0, 0x01, 0, false, 0x11, 0},
      {"bad target", 0, 0x04, 0, false, 0x11, 0},
      {"time-out", 0, 0x03, 0, false, 0x09, 0},
      {"driver error", 0, 0, 0x06, false, 0x09, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sg_io_hdr header{};
    header.status = c.status;
    header.host_status = c.host;
    header.driver_status = c.driver;
    SScsiOutcome outcome;
    // Static and fed with a bare header, so the mapping is tested without nodes or ioctl.
    CScsiSgInterface::MapStatus(header, outcome);
    EXPECT_EQ(outcome.completed, c.completed);
    EXPECT_EQ(outcome.hostStatus, c.hostStatus);
    EXPECT_EQ(outcome.targetStatus, c.targetStatus);
  }
}

// Mended: a write to a device that is not the one named reaches nothing
// but the INQUIRY that shows it.
TEST(ScsiSgInterface, WriteRefusedToAnotherDevice) {
  FakeSg fake;
  // Names a recorder, while the fake answers INQUIRY as a tape drive.
  fake.sg->ExpectDevice({0, 2, 0}, {5, "PIONEER", "DVD-R DVR-S201", "1.10"});
  MessageLog log;
  uint8_t block[2048] = {};
  SScsiCommand write;
  write.cdb[0] = 0x0A;
  write.direction = EScsiDirection::kOut;
  write.buffer = block;
  write.length = 2048;
  SScsiOutcome outcome;
  // The refusal is -1 from Execute itself, and the INQUIRY is the one command that went out.
  EXPECT_EQ(fake.sg->Execute({0, 2, 0}, write, outcome), -1);
  ASSERT_EQ(fake.seen.size(), 1u);
  EXPECT_EQ(fake.seen[0].cdb[0], 0x12);
  ASSERT_EQ(log.messages.size(), 1u);
  // A single message lists the differences together, here both the type and the vendor.
  EXPECT_NE(log.messages[0].find("peripheral type 1 instead of 5"), std::string::npos);
  EXPECT_NE(log.messages[0].find("vendor \"QUANTUM\" instead of \"PIONEER\""), std::string::npos);

  fake.seen.clear();
  // Naming a device anew makes the check run again: another INQUIRY goes first and the write
  // follows as the second command.
  fake.sg->ExpectDevice({0, 2, 0}, {1, "QUANTUM", "DLT7000", "2561"});
  EXPECT_EQ(fake.sg->Execute({0, 2, 0}, write, outcome), 0);
  ASSERT_EQ(fake.seen.size(), 2u);
  EXPECT_EQ(fake.seen[1].cdb[0], 0x0A);
}

}  // namespace
