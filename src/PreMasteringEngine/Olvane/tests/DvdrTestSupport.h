// Helpers of the DVD-R writer tests: a clock that lets the writer's own
// pauses pass at once (recording them) while the waits for the image reads
// wait for the reads, and a rig of one emulated recorder installed as the
// SCSI interface, with the transfer record of a write to it.
#pragma once

#include <stdlib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "BoundedWait.h"
#include "Clock.h"
#include "DvdrWriter.h"
#include "EncryptSectorMap.h"
#include "FileTestSupport.h"
#include "FsList.h"
#include "MString.h"
#include "PremasterArgs.h"
#include "ScsiDeviceInfo.h"
#include "ScsiEmulatedRecorder.h"
#include "ScsiEmulation.h"

namespace dvdrtest {

// Sets an environment variable for a scope and puts the old state back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_old)
      ::setenv(m_name, m_old->c_str(), 1);
    else
      ::unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

// Waits of 5 and 3 seconds are the writer's waits for a read of the image
// on the file's I/O thread: they wait for the read itself. Every other
// wait (10 s between readiness checks, 10 ms before a resend) is recorded
// in milliseconds and passes at once.
class WriterClock : public CClock {
 public:
  int64_t NowMilliseconds() override {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_now;
  }
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, int64_t deadline,
                 const std::function<bool()>& ready) override {
    if (ready()) return true;
    const int64_t length = deadline - NowMilliseconds();
    if (length == 5000 || length == 3000) {
      // The read itself: a hang shows as a failed test and a timed-out wait.
      if (changed.wait_for(lock, qm::test::kHangBound, ready)) return true;
      ADD_FAILURE() << "the read on the file's I/O thread never completed";
      return false;
    }
    std::lock_guard<std::mutex> hold(m_mutex);
    waits.push_back(length);
    m_now = deadline;
    return ready();
  }
  std::vector<int64_t> waits;

 private:
  std::mutex m_mutex;
  int64_t m_now = 0;
};

// INQUIRY data of 56 bytes: the product and byte 36.
inline std::vector<uint8_t> RecorderInquiry(const char* product, char byte36 = '0') {
  std::vector<uint8_t> extra(20, ' ');
  extra[0] = static_cast<uint8_t>(byte36);
  return MakeInquiry(5, "PIONEER", product, "1.00", extra);
}

struct RecorderRig {
  explicit RecorderRig(const char* product = "DVD-RW  DVR-104", char byte36 = '0', int64_t capacity = 4096)
      : image(folder.File("image.img")) {
    const std::vector<uint8_t> inquiry = RecorderInquiry(product, byte36);
    recorder = static_cast<CScsiEmulatedRecorder*>(&set.AddDevice(
        {1, 3, 0}, std::make_unique<CScsiEmulatedRecorder>(inquiry, folder.File("medium.img"), capacity)));
    device.SetTargetId(3);
    device.SetHostAdapter(1);
    device.SetVendor(inquiry.data() + 8);
    device.SetProduct(inquiry.data() + 16);
    device.SetRevision(inquiry.data() + 32);
    previousInterface = CScsiInterface::Install(&set);
    previousClock = CClock::Install(&clock);
    // A copy-management list without DVD-Video files: the map passes
    // every chunk unchanged.
    FsList list;
    FsListEntry entry;
    entry.type = 'f';
    entry.srcPath = u"/data/README.TXT";
    entry.startValue = 20;
    entry.sectorCount = 1;
    list.Append(entry);
    list.WriteCgmsInfo(MString::FromUtf8(folder.File("cgmsinfo.lst")));
    map.LoadList(MString::FromUtf8(folder.File("cgmsinfo.lst")));
    arg.SetStopFlagPtr(&stop);
    arg.SetCanKillPtr(&canKill);
    arg.SetDevice(&device);
    arg.SetDeviceKind(1);
    arg.SetFileList(MString::FromUtf8(image).c_str());
    arg.SetStartSector(2048);
    arg.SetSectorMap(&map);
    arg.SetOutputFolder(MString::FromUtf8(folder.Path()).c_str());
  }
  ~RecorderRig() {
    CClock::Install(previousClock);
    CScsiInterface::Install(previousInterface);
  }
  RecorderRig(const RecorderRig&) = delete;
  RecorderRig& operator=(const RecorderRig&) = delete;

  // Writes an image of that many sectors of a pattern; its bytes.
  std::string Image(int64_t sectors) {
    const std::string bytes = filetest::Pattern(static_cast<size_t>(sectors) * 2048, 17);
    filetest::WriteAll(image, bytes);
    return bytes;
  }
  int Write() { return WriteDiscImageToDvdr(arg); }
  std::vector<uint8_t> Opcodes() const {
    std::vector<uint8_t> codes;
    for (const auto& e : set.GetLog()) codes.push_back(e.cdb[0]);
    return codes;
  }
  // The opcodes with each run of one opcode written once.
  std::vector<uint8_t> Steps() const {
    std::vector<uint8_t> steps;
    for (uint8_t code : Opcodes())
      if (steps.empty() || steps.back() != code) steps.push_back(code);
    return steps;
  }
  std::string Medium() const { return filetest::ReadAll(recorder->GetMediumPath()); }

  filetest::TempFolder folder;
  std::string image;
  CScsiEmulation set;
  CScsiEmulatedRecorder* recorder = nullptr;
  SScsiDeviceInfo device;
  WriterClock clock;
  CScsiInterface* previousInterface = nullptr;
  CClock* previousClock = nullptr;
  CEncryptSectorMap map;
  std::atomic<bool> stop{false};
  std::atomic<bool> canKill{true};
  MDumpToMediaArg arg;
};

}  // namespace dvdrtest
