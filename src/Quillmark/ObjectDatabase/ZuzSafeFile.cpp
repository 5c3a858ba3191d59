// Safe replacement of files, through the current file I/O (ZuzFileIO.h) so
// that tests can fail any step.
#include "ZuzSafeFile.h"

#include "ZuzError.h"
#include "ZuzFileIO.h"
#include "ZuzTextEnv.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMaxNumber = 9999;

std::u16string NumberedName(const std::u16string& path, std::u16string_view suffix, int number) {
  std::u16string name = path;
  if (number > 1) {
    name += u'.';
    for (char c : std::to_string(number)) name += char16_t(c);
  }
  name += suffix;
  return name;
}

std::string Native(const std::u16string& path) { return CZuzTextEnv::GetCurrent().NativeName(path.c_str()); }

bool Exists(const std::string& native) {
  struct stat info;
  const bool exists = lstat(native.c_str(), &info) == 0;
  errno = 0;
  return exists;
}

void CheckSafeFileCall(int result, const char* message) {
  if (result != 0) ZuzThrowSystemError(errno, message);
}

// Copies the file's bytes into a new file that must not exist; answers false
// (with errno EEXIST) when the name is taken.
bool CopyToNew(const std::string& from, const std::string& to) {
  CZuzFileIO& io = CZuzFileIO::GetCurrent();
  const int source = io.Open(from, O_RDONLY, 0);
  if (source < 0) ZuzThrowSystemError(errno, kZuzMsgOpenFailed);
  struct stat info;
  if (fstat(source, &info) != 0) {
    const int error = errno;
    io.Close(source);
    ZuzThrowSystemError(error, kZuzMsgGetLengthFailed);
  }
  const int target = io.Open(to, O_RDWR | O_CREAT | O_EXCL, unsigned(info.st_mode & 0666));
  if (target < 0) {
    const int error = errno;
    io.Close(source);
    if (error == EEXIST) return false;
    ZuzThrowSystemError(error, kZuzMsgCreateFailed);
  }
  try {
    std::vector<uint8_t> chunk(1 << 20);
    for (uint64_t at = 0; at < uint64_t(info.st_size); at += chunk.size()) {
      const uint64_t n = std::min<uint64_t>(chunk.size(), uint64_t(info.st_size) - at);
      ZuzReadAll(source, chunk.data(), at, n, kZuzMsgReadFailed);
      ZuzWriteAll(target, chunk.data(), at, n, kZuzMsgWriteFailed);
    }
    CheckSafeFileCall(io.Sync(target), kZuzMsgFlushFailed);
  } catch (const CZuzException&) {
    io.Close(source);
    io.Close(target);
    io.Unlink(to);
    throw;
  }
  io.Close(source);
  CheckSafeFileCall(io.Close(target), kZuzMsgCloseFailed);
  return true;
}

// Gives the old file a second name, the first free backup name.
std::u16string KeepBackup(const std::u16string& target, std::u16string_view suffix) {
  CZuzFileIO& io = CZuzFileIO::GetCurrent();
  const std::string native = Native(target);
  for (int number = 1; number <= kMaxNumber; ++number) {
    const std::u16string backup = NumberedName(target, suffix, number);
    const std::string nativeBackup = Native(backup);
    if (io.Link(native, nativeBackup) == 0) return backup;
    if (errno == EEXIST) continue;
    if (errno != EPERM && errno != EXDEV && errno != ENOTSUP && errno != EMLINK && errno != ENOSYS)
      ZuzThrowSystemError(errno, kZuzMsgRenameFailed);
    if (CopyToNew(native, nativeBackup)) return backup;
  }
  ZuzThrowSystemError(EEXIST, kZuzMsgRenameFailed);
}

}  // namespace

std::u16string ZuzFreeName(const std::u16string& path, std::u16string_view suffix) {
  for (int number = 1; number <= kMaxNumber; ++number) {
    std::u16string name = NumberedName(path, suffix, number);
    if (!Exists(Native(name))) return name;
  }
  ZuzThrowSystemError(EEXIST, kZuzMsgCreateFailed);
}

std::u16string ZuzCreateFileBeside(const std::u16string& target, std::u16string_view suffix) {
  CZuzFileIO& io = CZuzFileIO::GetCurrent();
  for (int number = 1; number <= kMaxNumber; ++number) {
    std::u16string name = NumberedName(target, suffix, number);
    // Owner only, as every new project file (it may hold keys).
    const int descriptor = io.Open(Native(name), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (descriptor >= 0) {
      CheckSafeFileCall(io.Close(descriptor), kZuzMsgCloseFailed);
      return name;
    }
    if (errno != EEXIST) ZuzThrowSystemError(errno, kZuzMsgCreateFailed);
  }
  ZuzThrowSystemError(EEXIST, kZuzMsgCreateFailed);
}

int ZuzReplaceFile(const std::u16string& newFile, const std::u16string& target) {
  CZuzFileIO& io = CZuzFileIO::GetCurrent();
  const std::string from = Native(newFile), to = Native(target);
  struct stat fromInfo, toInfo;
  if (stat(from.c_str(), &fromInfo) != 0) ZuzThrowSystemError(errno, kZuzMsgRenameFailed);
  if (stat(to.c_str(), &toInfo) == 0) {
    if (fromInfo.st_dev == toInfo.st_dev && fromInfo.st_ino == toInfo.st_ino)
      ZuzThrowSystemError(EINVAL, kZuzMsgRenameFailed);
    if (CZuzTextEnv::GetCurrent().IsHeldOpen(target.c_str())) ZuzThrowSystemError(EBUSY, kZuzMsgRenameFailed);
  }
  errno = 0;
  // The new file's bytes are durable before its name replaces the target.
  const int descriptor = io.Open(from, O_RDONLY, 0);
  if (descriptor < 0) ZuzThrowSystemError(errno, kZuzMsgOpenFailed);
  const int synced = io.Sync(descriptor);
  const int error = errno;
  io.Close(descriptor);
  if (synced != 0) ZuzThrowSystemError(error, kZuzMsgFlushFailed);
  CheckSafeFileCall(io.Rename(from, to), kZuzMsgRenameFailed);
  // The target is replaced now; when the folder cannot be synced a power
  // loss may bring back the old file (never a partial one), and the caller
  // is told so.
  if (io.SyncFolderOf(to) != 0) {
    const int unsynced = errno ? errno : EIO;
    errno = 0;
    return unsynced;
  }
  errno = 0;
  return 0;
}

std::u16string ZuzReplaceKeepingBackup(const std::u16string& newFile, const std::u16string& target,
                                       std::u16string_view backupSuffix) {
  std::u16string backup;
  if (Exists(Native(target))) backup = KeepBackup(target, backupSuffix);
  if (const int unsynced = ZuzReplaceFile(newFile, target)) ZuzThrowSystemError(unsynced, kZuzMsgFlushFailed);
  return backup;
}
