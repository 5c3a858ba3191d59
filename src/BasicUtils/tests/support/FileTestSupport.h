// Helpers of the file tests: a temporary folder removed at the end, whole
// files as bytes, a log of user messages, and running an outside program
// (by absolute path, no shell) to read what it prints.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Broadcaster.h"
#include "MString.h"
#include "MadeMedia.h"
#include "MessageAction.h"

extern char** environ;

namespace filetest {

// A fresh folder under base (TMPDIR or /tmp when empty), removed with
// everything in it when the object goes.
class TempFolder {
 public:
  explicit TempFolder(const std::string& base = std::string()) {
    std::string root = base;
    if (root.empty()) {
      const char* tmp = std::getenv("TMPDIR");
      root = tmp && *tmp ? tmp : "/tmp";
    }
    std::string pattern = root + "/groundel-files-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (::mkdtemp(name.data())) mPath = name.data();
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    if (!mPath.empty()) std::filesystem::remove_all(mPath, ignored);
  }
  bool Valid() const { return !mPath.empty(); }
  const std::string& Path() const { return mPath; }
  std::string File(const std::string& name) const { return mPath + "/" + name; }
  MString Wide(const std::string& name) const { return MString::FromUtf8(File(name)); }

 private:
  std::string mPath;
};

// The file's bytes, read a block at a time (a byte at a time costs seconds
// on the hundreds of megabytes some judges write, in the tests' unoptimised
// code); empty when it cannot be read.
inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  std::vector<char> block(1 << 16);
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
    bytes.append(block.data(), static_cast<size_t>(in.gcount()));
  }
  return bytes;
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

inline int64_t SizeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// Reproducible bytes that differ from one position to the next.
inline std::string Pattern(size_t size, uint32_t seed = 1) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// Collects user messages as "E:text", "W:text", "I:text".
class MessageLog : public LListener {
 public:
  MessageLog() { CMessageAction::GetMessageAction()->AddListener(this); }
  ~MessageLog() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* info = static_cast<const SMessageActionInfo*>(parameter);
    const int32_t kind = (message - kMessageUserBase) % 10;
    const char* tag = kind == kMessageKindError ? "E:" : kind == kMessageKindWarning ? "W:" : "I:";
    if (info && info->text) messages.push_back(tag + MString(info->text).ToUtf8());
    return true;
  }
  std::vector<std::string> messages;
};

// Runs program (an absolute path) with arguments; its standard output,
// with `withErrorOutput` its error output mixed in. Its standard input is
// empty: a judge such as ffmpeg reads keys from it, and the runner's own
// input is not the program's to read.
inline std::string RunAndCapture(const std::vector<std::string>& argv, int* status = nullptr,
                                 bool withErrorOutput = false) {
  if (qm::test::TakeMadeMedia(argv)) {
    if (status) *status = 0;
    return std::string();
  }
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return std::string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  if (withErrorOutput) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  std::string output;
  char buffer[65536];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, n);
  ::close(pipeFds[0]);
  int result = -1;
  if (spawned == 0) ::waitpid(pid, &result, 0);
  if (status) *status = result;
  if (result == 0) qm::test::KeepMadeMedia(argv);
  return output;
}

// Whether the folder's file system accepts O_DIRECT.
inline bool AcceptsDirectIo(const std::string& folder) {
  const std::string probe = folder + "/.direct-probe";
  const int fd = ::open(probe.c_str(), O_RDWR | O_CREAT | O_DIRECT, 0600);
  if (fd >= 0) ::close(fd);
  ::unlink(probe.c_str());
  return fd >= 0;
}

}  // namespace filetest

#include <functional>

#include "FileSpec.h"
#include "ThreadStatus.h"

namespace filetest {

// The first folder among TMPDIR, /tmp, /var/tmp and the current folder
// whose file system accepts O_DIRECT; empty when none does.
inline std::string DirectCapableBase() {
  std::vector<std::string> candidates;
  if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) candidates.push_back(tmp);
  candidates.insert(candidates.end(), {"/tmp", "/var/tmp", "."});
  for (const std::string& base : candidates) {
    TempFolder probe(base);
    if (probe.Valid() && AcceptsDirectIo(probe.Path())) return base;
  }
  return std::string();
}

// A block of size bytes aligned to a page, freed with the object.
class AlignedBlock {
 public:
  explicit AlignedBlock(size_t size) {
    void* block = nullptr;
    if (posix_memalign(&block, 4096, size) == 0) mBlock = static_cast<char*>(block);
  }
  AlignedBlock(const AlignedBlock&) = delete;
  AlignedBlock& operator=(const AlignedBlock&) = delete;
  ~AlignedBlock() { std::free(mBlock); }
  char* get() const { return mBlock; }

 private:
  char* mBlock = nullptr;
};

// Progress advances reported through CThreadStatus, with a hook run on
// each (on the reporting thread).
class ProgressLog : public LListener {
 public:
  ProgressLog() { CThreadStatus::GetThreadStatus()->AddListener(this); }
  ~ProgressLog() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* info = static_cast<const SThreadStatusInfo*>(parameter);
    if (message == kMessageTaskStatus && (info->flags & kStatusAdvance)) {
      advances.push_back(info->position);
      if (onAdvance) onAdvance();
    }
    return true;
  }
  int64_t Total() const {
    int64_t total = 0;
    for (int64_t a : advances) total += a;
    return total;
  }
  std::vector<int64_t> advances;
  std::function<void()> onAdvance;
};

// While it lives, MFileSpecWin::IsFileOnReadOnlyDrive refuses every path
// that starts with prefix and asks the real volume test about the rest:
// tests run as root, who writes into read-only folders all the same. One
// at a time.
class ReadOnlyVolume {
 public:
  explicit ReadOnlyVolume(std::u16string prefix) {
    Prefix() = std::move(prefix);
    mPrevious = MFileSpecWin::SetReadOnlyVolumeQuery(&Refuses);
  }
  ReadOnlyVolume(const ReadOnlyVolume&) = delete;
  ReadOnlyVolume& operator=(const ReadOnlyVolume&) = delete;
  ~ReadOnlyVolume() {
    MFileSpecWin::SetReadOnlyVolumeQuery(mPrevious);
    Prefix().clear();
  }

 private:
  static std::u16string& Prefix() {
    static std::u16string prefix;
    return prefix;
  }
  static bool Refuses(const char16_t* path) {
    const std::u16string_view text(path ? path : u"");
    return text.starts_with(Prefix()) || MFileSpecWin::IsVolumeOfPathReadOnly(path);
  }
  MFileSpecWin::ReadOnlyVolumeQuery mPrevious = nullptr;
};

}  // namespace filetest
