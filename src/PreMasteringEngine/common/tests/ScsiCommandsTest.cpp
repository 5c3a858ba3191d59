// The SCSI command layer on the emulated device set: the CDB of every
// command from the device's command log, the generic request, the mode
// pages, the completion codes, the sense texts, the device-ready check,
// the interface check and the controller.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "ScsiCommands.h"
#include "ScsiCtrl.h"
#include "ScsiDeviceInfo.h"
#include "ScsiEmulation.h"

namespace {

using filetest::MessageLog;

const uint8_t kAddress[3] = {0, 5, 0};
const SScsiAddress kWhere{0, 5, 0};

// Page 05h with the test-write bit set, for MODE SENSE(10).
class TestWriteRecorder : public CScsiEmulatedDevice {
 public:
  TestWriteRecorder() : CScsiEmulatedDevice(MakeInquiry(5, "PIONEER", "DVD-R DVR-S201", "1.10")) {}
  void Handle(const SScsiCommand& command, SScsiOutcome& outcome) override {
    if (command.cdb[0] != 0x5A) return CScsiEmulatedDevice::Handle(command, outcome);
    uint8_t page[kModeSelect10ListSize];
    BuildModeSelect10List(page, true);
    CopyIn(command, page, sizeof page);
    Complete(outcome);
  }
};

// An emulated set with one recorder, in use for the life of the object.
struct Emulated {
  Emulated() : previous(CScsiInterface::Install(&set)) {
    set.AddDevice(kWhere, std::make_unique<TestWriteRecorder>());
    SScsiDeviceInfo info;
    info.SetAddress(kAddress);
    const std::vector<uint8_t> inquiry = set.GetDevice(kWhere)->GetInquiry();
    info.SetVendor(inquiry.data() + 8);
    info.SetProduct(inquiry.data() + 16);
    info.SetRevision(inquiry.data() + 32);
    ScsiExpectDevice(info, 5);
  }
  ~Emulated() { CScsiInterface::Install(previous); }
  CScsiEmulation set;
  CScsiInterface* previous;
};

TEST(ScsiCommands, CdbOfEveryCommand) {
  Emulated emulated;
  uint8_t buffer[256] = {};
  using Bytes = std::vector<uint8_t>;
  const struct {
    const char* name;
    std::function<int(SScsiRequest&)> send;
    Bytes cdb;
    EScsiDirection direction;
    int32_t length;
  } cases[] = {
      {"TEST UNIT READY", [](SScsiRequest& r) { return ScsiTestUnitReady(kAddress, r); }, Bytes(6, 0),
       EScsiDirection::kNone, 0},
      {"REWIND",
       [](SScsiRequest& r) { return ScsiRewind(kAddress, r); },
       {1, 0, 0, 0, 0, 0},
       EScsiDirection::kNone,
       0},
      {"REQUEST SENSE",
       [&](SScsiRequest& r) { return ScsiRequestSense(kAddress, r, buffer, 14); },
       {3, 0, 0, 0, 14, 0},
       EScsiDirection::kIn,
       14},
      {"WRITE(6)",
       [&](SScsiRequest& r) { return ScsiWrite6(kAddress, r, buffer, 256, 0x123456); },
       {0x0A, 1, 0x12, 0x34, 0x56, 0},
       EScsiDirection::kOut,
       256},
      {"WRITE FILEMARKS",
       [](SScsiRequest& r) { return ScsiWriteFilemarks(kAddress, r, 0x010203); },
       {0x10, 0, 1, 2, 3, 0},
       EScsiDirection::kNone,
       0},
      {"INQUIRY",
       [&](SScsiRequest& r) { return ScsiInquiry(kAddress, r, buffer, 36); },
       {0x12, 0, 0, 0, 36, 0},
       EScsiDirection::kIn,
       36},
      {"LOAD UNLOAD",
       [](SScsiRequest& r) { return ScsiStartStopUnit(kAddress, r); },
       {0x1B, 0, 0, 0, 2, 0},
       EScsiDirection::kNone,
       0},
      {"READ CAPACITY",
       [&](SScsiRequest& r) { return ScsiReadCapacity(kAddress, r, buffer, 8); },
       {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       EScsiDirection::kIn,
       8},
      {"WRITE(10)",
       [&](SScsiRequest& r) { return ScsiWrite10(kAddress, r, buffer, 256, 0xA1B2C3D4, 0x0102); },
       {0x2A, 0, 0xA1, 0xB2, 0xC3, 0xD4, 0, 1, 2, 0},
       EScsiDirection::kOut,
       256},
      {"SYNCHRONIZE CACHE",
       [](SScsiRequest& r) { return ScsiSynchronizeCache(kAddress, r, 3, 0x01020304, 0x0506, 1, 1, 1); },
       {0x35, 0x60, 1, 2, 3, 4, 0, 5, 6, 0x43},
       EScsiDirection::kNone,
       0},
      {"READ DISC INFORMATION",
       [&](SScsiRequest& r) { return ScsiReadDiscInformation(kAddress, r, buffer, 34); },
       {0x51, 0, 0, 0, 0, 0, 0, 0, 34, 0},
       EScsiDirection::kIn,
       34},
      {"READ TRACK INFORMATION",
       [&](SScsiRequest& r) { return ScsiReadTrackInformation(kAddress, r, buffer, 0x100); },
       {0x52, 0, 0, 0, 0, 0, 0, 1, 0, 0},
       EScsiDirection::kIn,
       256},
      {"RESERVE TRACK",
       [](SScsiRequest& r) { return ScsiReserveTrack(kAddress, r, 0x00223344); },
       {0x53, 0, 0, 0, 0, 0, 0x22, 0x33, 0x44, 0},
       EScsiDirection::kIn,
       0},
      {"MODE SELECT(10)",
       [](SScsiRequest& r) { return ScsiModeSelect10(kAddress, r, false); },
       {0x55, 0x10, 0, 0, 0, 0, 0, 0, 0x44, 0},
       EScsiDirection::kOut,
       68},
      {"MODE SENSE(10)",
       [&](SScsiRequest& r) { return ScsiModeSense10(kAddress, r, buffer, nullptr); },
       {0x5A, 0, 5, 0, 0, 0, 0, 0, 0x44, 0},
       EScsiDirection::kIn,
       68},
      {"WRITE(12)",
       [&](SScsiRequest& r) { return ScsiWrite12(kAddress, r, buffer, 256, 0x11223344, 0x55667788); },
       {0xAA, 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0, 0},
       EScsiDirection::kOut,
       256},
      {"READ DVD STRUCTURE",
       [&](SScsiRequest& r) {
         return ScsiReadDvdStructure(kAddress, r, buffer, 0x01020304, 0x0E, 0x0104, 2, 1, 1);
       },
       {0xAD, 0, 1, 2, 3, 4, 0, 0x0E, 1, 4, 0x80, 3},
       EScsiDirection::kIn,
       0x104},
      {"SEND DVD STRUCTURE",
       [&](SScsiRequest& r) { return ScsiSendDvdStructure(kAddress, r, buffer, 0x0102, 0x0F, 1, 0, 1); },
       {0xBF, 0, 0, 0, 0, 0, 0, 0x0F, 1, 2, 0, 5},
       EScsiDirection::kOut,
       0x102},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SScsiRequest request;
    c.send(request);
    ASSERT_FALSE(emulated.set.GetLog().empty());
    const CScsiEmulation::SLogEntry& sent = emulated.set.GetLog().back();
    EXPECT_EQ(sent.cdb, c.cdb);
    EXPECT_EQ(sent.direction, c.direction);
    EXPECT_EQ(sent.length, c.length);
  }

  emulated.set.ClearLog();
  SScsiRequest request;
  const uint8_t cdb[12] = {0x12, 0, 0, 0, 36};
  EXPECT_EQ(ScsiExecute(kAddress, request, EScsiDirection::kIn, buffer, 36, cdb, 8), -1);
  EXPECT_TRUE(emulated.set.GetLog().empty());
  EXPECT_EQ(ScsiExecute(kAddress, request, EScsiDirection::kIn, buffer, 36, cdb, 6), 0);
  ASSERT_EQ(emulated.set.GetLog().size(), 1u);
  EXPECT_EQ(emulated.set.GetLog()[0].cdb, Bytes(cdb, cdb + 6));
}

TEST(ScsiCommands, ModePages) {
  uint8_t list[kModeSelect10ListSize];
  BuildModeSelect10List(list, true);
  std::vector<uint8_t> expected = {0, 66, 0, 0, 0, 0, 0, 8, 1, 0, 0, 0, 0, 0, 0x08, 0x00, 0x05, 0x32, 0x14};
  expected.resize(kModeSelect10ListSize, 0);
  EXPECT_EQ(std::vector<uint8_t>(list, list + kModeSelect10ListSize), expected);
  BuildModeSelect10List(list, false);
  EXPECT_EQ(list[18], 0x04);
  uint8_t header6[4];
  BuildModeHeader6(header6, 8);
  EXPECT_EQ(std::vector<uint8_t>(header6, header6 + 4), std::vector<uint8_t>({0, 0, 0, 8}));

  Emulated emulated;
  SScsiRequest request;
  EXPECT_EQ(ScsiModeSelect10(kAddress, request, true), 2);  // the plain device refuses it
  uint8_t sense[kModeSelect10ListSize];
  bool testWrite = false;
  EXPECT_EQ(ScsiModeSense10(kAddress, request, sense, &testWrite), 0);
  EXPECT_TRUE(testWrite);

  // A caller's own list goes out as given.
  uint8_t own[kModeSelect10ListSize] = {0, 0, 0, 0, 0, 0, 0, 8, 0};
  CScsiEmulation::SFault busy;
  busy.opcode = 0x55;
  busy.kind = CScsiEmulation::EFault::kBusy;
  emulated.set.AddFault(busy);
  EXPECT_EQ(ScsiModeSelect10(kAddress, request, own), 8);
  EXPECT_EQ(request.command.buffer, own);
}

TEST(ScsiCommands, CompletionCodes) {
  Emulated emulated;
  emulated.set.AddDevice({0, 6, 0},
                         std::make_unique<CScsiEmulatedDevice>(MakeInquiry(1, "Q", "T", "1"), false));
  const uint8_t noMedium[3] = {0, 6, 0};
  const uint8_t nobody[3] = {0, 7, 0};
  CScsiEmulation::SFault busy;
  busy.opcode = 0x12;
  busy.kind = CScsiEmulation::EFault::kBusy;
  const struct {
    const char* name;
    const uint8_t* address;
    bool busy;
    int code;
    bool checkCondition;
  } cases[] = {
      {"completed", kAddress, false, 0, false},
      {"check condition", noMedium, false, 2, true},
      {"busy", kAddress, true, 8, false},
      {"no device: host status", nobody, false, 0x11, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.busy) emulated.set.AddFault(busy);
    SScsiRequest request;
    uint8_t data[36];
    const int code = c.checkCondition ? ScsiTestUnitReady(c.address, request)
                                      : ScsiInquiry(c.address, request, data, sizeof data);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(ScsiHasError(request), c.code != 0);
    EXPECT_EQ(ScsiIsCheckCondition(request), c.checkCondition);
    EXPECT_EQ(request.status, c.code == 0 ? 1 : 4);
    if (c.checkCondition) {
      EXPECT_EQ(ScsiGetTargetStatus(request), 2);
      EXPECT_EQ(request.outcome.sense[12], 0x3A);
    }
  }
}

TEST(ScsiCommands, SenseTexts) {
  const struct {
    uint8_t key, asc, ascq;
    const char* text;
  } cases[] = {
      {0x01, 0x17, 0x01, "Recoverable error. (01,17,01)"},
      {0x02, 0x04, 0x01, "Device not ready error. (02,04,01)"},
      {0x03, 0x11, 0x00, "Medium class error. (03,11,00)"},
      {0x04, 0x90, 0x0C, "Medium is not blank. Please replace. (04,90,0c)"},
      {0x04, 0x44, 0x00, "Hardware class error. (04,44,00)"},
      {0x05, 0x2C, 0x00, "Illegal request. Medium may not be blank. Please check. (05,2c,00)"},
      {0x05, 0x21, 0x00, "Illegal request. Image size may be too big for this device. (05,21,00)"},
      {0x05, 0x30, 0x05, "CANNOT WRITE MEDIUM - INCOMPATIBLE MEDIUM. (05,30,05)"},
      {0x05, 0x30, 0x00, "Illegal request error. (05,30,00)"},
      {0x06, 0x29, 0x00, "Power on, reset or hardware reset occurred. (06,29,00)"},
      {0x06, 0x5A, 0x00, "Operator request occurred. (06,5a,00)"},
      {0x06, 0x28, 0x00, "Device attention error. (06,28,00)"},
      {0x80, 0x00, 0x00, "Sense Code(80,00,00)"},
      {0x00, 0x00, 0x00, "Sense Code(00,00,00)"},
      {0x42, 0x00, 0x00, "Sense Code(42,00,00)"},
  };
  for (const auto& c : cases) {
    SScsiRequest request;
    request.outcome.sense[2] = c.key;
    request.outcome.sense[12] = c.asc;
    request.outcome.sense[13] = c.ascq;
    char text[256] = {};
    FormatSense(request, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
}

TEST(ScsiCommands, DeviceReadyAndInterfaceCheck) {
  Emulated emulated;
  emulated.set.AddDevice({0, 6, 0},
                         std::make_unique<CScsiEmulatedDevice>(MakeInquiry(1, "Q", "T", "1"), false));
  const uint8_t noMedium[3] = {0, 6, 0};
  const uint8_t nobody[3] = {0, 7, 0};
  EXPECT_EQ(CheckDeviceReady(kAddress), 0);
  EXPECT_EQ(CheckDeviceReady(noMedium), 1);
  EXPECT_EQ(CheckDeviceReady(nobody), -1);

  // An interface that reaches nothing.
  class Unusable : public CScsiEmulation {
   public:
    bool IsUsable() override { return false; }
    uint32_t GetErrorCode() override { return 13; }
  } unusable;
  CScsiInterface* previous = CScsiInterface::Install(&unusable);
  MessageLog log;
  EXPECT_FALSE(CheckASPI());
  EXPECT_EQ(CheckDeviceReady(kAddress), -1);
  CScsiInterface::Install(previous);
  ASSERT_FALSE(log.messages.empty());
  EXPECT_EQ(log.messages[0], "E:A problem was found when accessing the SCSI library: 0xd");
}

TEST(ScsiCommands, Controller) {
  Emulated emulated;
  MDvdr001Ctrl controller;
  EXPECT_TRUE(controller.Init());
  EXPECT_EQ(controller.Open(kAddress), 0);
  EXPECT_EQ(std::string(controller.GetVendor(), 8), "PIONEER ");
  EXPECT_EQ(std::string(controller.GetProduct(), 16), "DVD-R DVR-S201  ");
  EXPECT_EQ(controller.GetStatus(), 1);
  EXPECT_EQ(emulated.set.GetLog().back().cdb[4], 36);
  EXPECT_EQ(controller.TestUnitReady(), 0);
  EXPECT_EQ(controller.Spare(), -1);
  const uint8_t nobody[3] = {0, 7, 0};
  MScsiCtrl& shared = GetSharedScsiCtrl();
  EXPECT_EQ(&shared, &GetSharedScsiCtrl());
  EXPECT_EQ(shared.Open(nobody), 0x11);
  EXPECT_EQ(shared.GetHostAdapterStatus(), 0x11);
}

}  // namespace
