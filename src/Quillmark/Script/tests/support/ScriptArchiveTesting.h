// Helpers of the script archive tests: the outside judges (GNU tar,
// bsdtar and cmp) and the names they list, an engine dispatch served from
// the task dispatcher's queue, files written below a folder, a
// SCSI device list whose scan finds the devices a test names (installed as
// the script tasks' list for the test's lifetime), a recorder of the
// tape-drive list's texts, and a thread-safe log of the user messages (the archive steps report from the
// thread that runs them), with a hook called for each message.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "BoundedWait.h"
#include "Broadcaster.h"
#include "FileTestSupport.h"
#include "OutsideJudge.h"
#include "MString.h"
#include "MessageAction.h"
#include "MessageIds.h"
#include "QuillmarkScriptAccess.h"
#include "ScriptDeviceList.h"
#include "ScopeLocks.h"
#include "ScsiDeviceInfo.h"
#include "ThreadDispatcher.h"
#include "ZuzRefCount.h"

namespace scriptarchivetest {

inline constexpr char kGnuTar[] = "/usr/bin/tar";
inline constexpr char kBsdTar[] = "/usr/bin/bsdtar";
inline constexpr char kCmp[] = "/usr/bin/cmp";

inline bool JudgesPresent() {
  return qm::test::JudgeProgramPresent(kGnuTar) && qm::test::JudgeProgramPresent(kBsdTar) &&
         qm::test::JudgeProgramPresent(kCmp);
}

// Posted engine work runs from the dispatcher's queue under the global
// lock, as the program's engine thread runs it. A worker that holds the
// lock while it waits for such work would hold it for ever: after the hang
// bound the test fails, and the work runs without the lock so that the
// worker, which reads nothing while it waits, can end.
class QueueEngine : public IZuzEngineDispatch {
 public:
  void Post(std::function<void()> work) override {
    CThreadDispatcher::PostCall([work = std::move(work)] {
      std::unique_lock<CGlobalMutex> global(StGlobalLock::sSafe, std::defer_lock);
      const auto deadline = std::chrono::steady_clock::now() + qm::test::kHangBound;
      while (!global.try_lock()) {
        if (std::chrono::steady_clock::now() >= deadline) {
          ADD_FAILURE() << "the engine thread could not take the global lock: a worker holds it while it "
                           "waits for the engine thread";
          break;
        }
        std::this_thread::yield();
      }
      work();
    });
  }
};

// The names an outside reader lists (GNU tar -tvf: the name after the
// mode, owner, size, date and time; bsdtar -tf: the whole line).
inline std::set<std::string> ListedNames(const std::string& archive, bool gnu) {
  int status = -1;
  const std::string listing = gnu ? filetest::RunAndCapture({kGnuTar, "-tvf", archive}, &status)
                                  : filetest::RunAndCapture({kBsdTar, "-tf", archive}, &status);
  EXPECT_EQ(status, 0) << listing;
  std::set<std::string> names;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    if (gnu) {
      std::istringstream fields(line);
      std::string skipped;
      for (int i = 0; i < 5; ++i) fields >> skipped;
      std::getline(fields >> std::ws, line);
    }
    names.insert(line);
  }
  return names;
}

inline bool SameFile(const std::string& a, const std::string& b) {
  int status = -1;
  filetest::RunAndCapture({kCmp, a, b}, &status);
  return status == 0;
}

// Writes bytes to a file below folder, making its folders; its path.
inline std::string WriteBelow(const std::string& folder, const std::string& relative,
                              const std::string& bytes) {
  const std::filesystem::path path = folder + "/" + relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

// A device record from the inquiry texts (padded as a drive answers).
inline SScsiDeviceInfo Device(uint8_t adapter, uint8_t target, const char* vendor, const char* product,
                              const char* revision) {
  std::string inquiry(36, ' ');
  inquiry.replace(8, std::string(vendor).size(), vendor);
  inquiry.replace(16, std::string(product).size(), product);
  inquiry.replace(32, std::string(revision).size(), revision);
  SScsiDeviceInfo device;
  const uint8_t address[3] = {adapter, target, 0};
  device.SetAddress(address);
  device.SetVendor(inquiry.data() + 8);
  device.SetProduct(inquiry.data() + 16);
  device.SetRevision(inquiry.data() + 32);
  return device;
}

// What a scan finds: each device with its table flags.
struct SFoundDevice {
  SScsiDeviceInfo device;
  uint32_t flags;
};

class FakeDeviceList : public CScriptDeviceList {
 public:
  explicit FakeDeviceList(std::vector<SFoundDevice> present, bool reachable = true)
      : mPresent(std::move(present)), mReachable(reachable) {}
  void Clear() override { mListed.clear(); }
  bool Scan(uint32_t mask) override {
    if (!mReachable) return false;
    for (const SFoundDevice& found : mPresent)
      if (found.flags & mask) mListed.push_back(found);
    return true;
  }
  int32_t GetCount() const override { return int32_t(mListed.size()); }
  SScsiDeviceInfo GetDevice(int32_t index) const override { return mListed.at(size_t(index)).device; }
  uint32_t GetFlags(int32_t index) const override { return mListed.at(size_t(index)).flags; }

 private:
  std::vector<SFoundDevice> mPresent;
  std::vector<SFoundDevice> mListed;
  bool mReachable;
};

// While it lives, the script tasks make lists whose scans find these
// devices.
class InstalledDevices {
 public:
  explicit InstalledDevices(std::vector<SFoundDevice> present) {
    Present() = std::move(present);
    mPrevious = CScriptDeviceList::SetMaker(&Make);
  }
  ~InstalledDevices() {
    CScriptDeviceList::SetMaker(mPrevious);
    Present().clear();
  }
  InstalledDevices(const InstalledDevices&) = delete;
  InstalledDevices& operator=(const InstalledDevices&) = delete;

 private:
  static std::vector<SFoundDevice>& Present() {
    static std::vector<SFoundDevice> present;
    return present;
  }
  static std::unique_ptr<CScriptDeviceList> Make() { return std::make_unique<FakeDeviceList>(Present()); }
  CScriptDeviceList::Maker mPrevious;
};

// The texts a tape-drive list was given and the one selected.
class ChoiceRecorder : public CScriptChoiceList {
 public:
  void AddItem(const MString& text) override { items.push_back(text.ToUtf8()); }
  void Select(int32_t index) override { selected = index; }
  std::vector<std::string> items;
  int32_t selected = -1;
};

// The user messages as "E:text", "W:text", "I:text" with their page, from
// any thread; onMessage (when set) sees each one as it comes, on the
// thread that sent it.
class MessageLog : public LListener {
 public:
  struct Message {
    std::string text;
    int32_t page;
  };
  MessageLog() { CMessageAction::GetMessageAction()->AddListener(this); }
  ~MessageLog() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* info = static_cast<const SMessageActionInfo*>(parameter);
    if (!info || !info->text || message < kMessageUserBase || message >= kMessageUserBase + 50) return false;
    const int32_t offset = message - kMessageUserBase;
    const int32_t kind = offset % 10;
    const char* tag = kind == kMessageKindError ? "E:" : kind == kMessageKindWarning ? "W:" : "I:";
    const Message entry{tag + MString(info->text).ToUtf8(), offset / 10 + 1};
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mMessages.push_back(entry);
    }
    if (onMessage) onMessage(entry);
    return true;
  }
  std::vector<Message> Messages() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mMessages;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Message& m : Messages()) texts.push_back(m.text);
    return texts;
  }
  bool Said(const std::string& part) const {
    for (const Message& m : Messages())
      if (m.text.find(part) != std::string::npos) return true;
    return false;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mMutex);
    mMessages.clear();
  }
  std::function<void(const Message&)> onMessage;

 private:
  mutable std::mutex mMutex;
  std::vector<Message> mMessages;
};

}  // namespace scriptarchivetest
