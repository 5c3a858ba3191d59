// The text environments: file-name operations over POSIX, with per-open-file
// locks standing in for the sharing rules of the engine's file opens.
#include "ZuzTextEnv.h"

#include "ZuzAccess.h"
#include "ZuzCodePage.h"
#include "ZuzError.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---- sharing ----------------------------------------------------------------
//
// Every opener holds a shared lock on the "open" byte; an opener that shares
// nothing (it writes, or reads without sharing) also holds one on the
// "exclusive" byte. After taking its locks an opener checks the others':
// anyone's exclusive byte refuses it, and an exclusive opener is refused by
// anyone's open byte. Locks are taken before the check, so two openers
// racing can both be refused but never both admitted. The bytes lie far
// beyond any data; the locks are advisory and do not touch the contents.
constexpr off_t kOpenByte = off_t(1) << 62;
constexpr off_t kExclusiveByte = kOpenByte + 1;

bool LockingUnsupported(int error) {
  return error == EINVAL || error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS;
}

struct flock OneByte(short type, off_t at) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = at;
  lock.l_len = 1;
  return lock;
}

int TakeSharedLock(int descriptor, off_t at) {
  struct flock lock = OneByte(F_RDLCK, at);
  return fcntl(descriptor, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

// Whether another open file holds a lock on the byte (own locks never count).
bool HeldByAnother(int descriptor, off_t at) {
  struct flock lock = OneByte(F_WRLCK, at);
  return fcntl(descriptor, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// Answers 0 when the opener is admitted, else the error to raise. A file
// system without these locks admits every opener.
int ClaimShare(int descriptor, bool exclusive) {
  int error = TakeSharedLock(descriptor, kOpenByte);
  if (error == 0 && exclusive) error = TakeSharedLock(descriptor, kExclusiveByte);
  if (error != 0) return LockingUnsupported(error) ? 0 : EBUSY;
  if (HeldByAnother(descriptor, kExclusiveByte) || (exclusive && HeldByAnother(descriptor, kOpenByte)))
    return EBUSY;
  return 0;
}

void CloseEnvQuietly(int descriptor) {
  const int saved = errno;
  ::close(descriptor);
  errno = saved;
}

[[noreturn]] void FailClosing(int descriptor, int error, const char* message) {
  CloseEnvQuietly(descriptor);
  ZuzThrowSystemError(error, message);
}

// ---- operations on operating-system (UTF-8) names ---------------------------

int OpenNative(const std::string& path, uint32_t access) {
  const int flags = O_CLOEXEC | ((access & kZuzAccessWrite) ? O_RDWR : O_RDONLY);
  int descriptor;
  do descriptor = ::open(path.c_str(), flags);
  while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) ZuzThrowSystemError(errno, kZuzMsgOpenFailed);
  struct stat info;
  if (fstat(descriptor, &info) != 0) FailClosing(descriptor, errno, kZuzMsgOpenFailed);
  if (!S_ISREG(info.st_mode))
    FailClosing(descriptor, S_ISDIR(info.st_mode) ? EISDIR : EINVAL, kZuzMsgOpenFailed);
  const bool exclusive = (access & kZuzAccessWrite) || !(access & kZuzAccessShareRead);
  if (const int error = ClaimShare(descriptor, exclusive)) FailClosing(descriptor, error, kZuzMsgOpenFailed);
  posix_fadvise(descriptor, 0, 0, POSIX_FADV_RANDOM);
  return descriptor;
}

// A project file holds the disc's keys: it is readable by its owner only.
void CreateNative(const std::string& path) {
  int descriptor;
  do descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) ZuzThrowSystemError(errno, kZuzMsgCreateFailed);
  if (const int error = ClaimShare(descriptor, true)) FailClosing(descriptor, error, kZuzMsgCreateFailed);
  if (ftruncate(descriptor, 0) != 0) FailClosing(descriptor, errno, kZuzMsgCreateFailed);
  if (::close(descriptor) != 0 && errno != EINTR) ZuzThrowSystemError(errno, kZuzMsgCloseFailed);
}

void RenameNative(const std::string& oldPath, const std::string& newPath) {
  if (renameat2(AT_FDCWD, oldPath.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE) == 0) return;
  if (errno != EINVAL && errno != ENOSYS) ZuzThrowSystemError(errno, kZuzMsgRenameFailed);
  // A file system without the no-replace rename: a link never replaces.
  if (::link(oldPath.c_str(), newPath.c_str()) != 0) ZuzThrowSystemError(errno, kZuzMsgRenameFailed);
  if (::unlink(oldPath.c_str()) != 0) ZuzThrowSystemError(errno, kZuzMsgRenameFailed);
}

void DeleteNative(const std::string& path) {
  // A file that someone holds open through the engine is not deleted.
  const int probe = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (probe >= 0) {
    const bool held = HeldByAnother(probe, kOpenByte);
    CloseEnvQuietly(probe);
    if (held) ZuzThrowSystemError(EBUSY, kZuzMsgDeleteFailed);
  }
  if (::unlink(path.c_str()) != 0) ZuzThrowSystemError(errno, kZuzMsgDeleteFailed);
}

bool ExistsNative(const std::string& path) {
  const bool exists = !path.empty() && ::access(path.c_str(), F_OK) == 0;
  errno = 0;
  return exists;
}

std::u16string_view View(const char16_t* path) {
  return path ? std::u16string_view(path) : std::u16string_view();
}

CZuzTextEnvAscii gStaticAscii;
CZuzTextEnv* gCurrent = &gStaticAscii;

}  // namespace

CZuzTextEnv& CZuzTextEnv::GetCurrent() { return *gCurrent; }

void CZuzTextEnv::SetCurrent(CZuzTextEnv* environment) {
  gCurrent = environment ? environment : &gStaticAscii;
}

int CZuzTextEnv::OpenFile(const char16_t* path, uint32_t access) {
  return OpenNative(SystemName(path), access);
}

void CZuzTextEnv::CreateNewFile(const char16_t* path) { CreateNative(SystemName(path)); }

void CZuzTextEnv::RenameFile(const char16_t* oldPath, const char16_t* newPath) {
  RenameNative(SystemName(oldPath), SystemName(newPath));
}

void CZuzTextEnv::DeleteFileByName(const char16_t* path) { DeleteNative(SystemName(path)); }

bool CZuzTextEnv::IsHeldOpen(const char16_t* path) const {
  const int probe = ::open(SystemName(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (probe < 0) {
    errno = 0;
    return false;
  }
  const bool held = HeldByAnother(probe, kOpenByte);
  CloseEnvQuietly(probe);
  return held;
}

bool CZuzTextEnv::FileExistsByName(const char16_t* path) { return ExistsNative(SystemName(path)); }

std::string CZuzTextEnvAscii::SystemName(const char16_t* path) const {
  return ZuzUtf16ToUtf8(ZuzCodePageToUtf16(ZuzUtf16ToCodePage(View(path))));
}

CZuzTextEnvUnicode::CZuzTextEnvUnicode() { SetCurrent(this); }

CZuzTextEnvUnicode::~CZuzTextEnvUnicode() {
  if (gCurrent == this) SetCurrent(nullptr);
}

std::string CZuzTextEnvUnicode::SystemName(const char16_t* path) const { return ZuzUtf16ToUtf8(View(path)); }
