// The archive's records on disk and on tape.
#include "ScriptArchiveMedia.h"

#include "FileSpec.h"
#include "ScsiCommands.h"
#include "TapeDevice.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>

namespace {

MString ErrnoText(const char* what, const std::string& path, int error) {
  return MString::FromUtf8(std::string(what) + " " + path + ": " + std::strerror(error));
}

MString SenseText(const char* what, const SScsiRequest& request) {
  char text[256] = {};
  FormatSense(request, text, sizeof text);
  return MString::FromUtf8(std::string(what) + ": " + text);
}

SScsiAddress AddressOf(const SScsiDeviceInfo& device) {
  return {device.GetHostAdapter(), device.GetTargetId(), device.GetLun()};
}

}  // namespace

// Staying in the target's folder lets the later rename replace the target within one file system
// instead of copying. For a target show.tar the name tried is .show.tar.<n>.part, with n from 0 to
// 999999, and at most 100 numbers are tried.
int CreatePrivateFileBeside(const MString& target, std::string& temporary) {
  MString folder, name, extension;
  SplitPath(target.c_str(), folder, name, extension);
  const std::string base = (folder + u"." + name + extension).ToUtf8();
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = base + "." + std::to_string(random() % 1000000) + ".part";
    // O_EXCL makes the open fail when the name already exists, even as a symbolic link, so no
    // other file is ever opened or overwritten here.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // Only a taken name is worth another number. Other errors, such as a missing folder, would
    // come back each time, so they return at once with errno intact.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  // errno is still EEXIST from the last attempt, which the caller reports.
  return -1;
}

CScriptRecordSink::~CScriptRecordSink() = default;

// The result is always false, so a failing method can store its message and return in one
// statement.
bool CScriptRecordSink::Fail(const MString& text) {
  mError = text;
  return false;
}

CScriptRecordSource::~CScriptRecordSource() = default;

bool CScriptRecordSource::Fail(const MString& text) {
  mError = text;
  return false;
}

// ---- a file on disk -----------------------------------------------------------------------------

CScriptFileSink::CScriptFileSink(const MString& target) : mTarget(target) {}

// Drops an archive that was never finished. After an explicit Close the descriptor is -1 and this
// does nothing.
CScriptFileSink::~CScriptFileSink() { Close(false); }

bool CScriptFileSink::Open() {
  mFd = CreatePrivateFileBeside(mTarget, mTemporary);
  if (mFd >= 0) return true;
  // Saved first, since the string work below may change errno.
  const int error = errno;
  mTemporary.clear();
  return Fail(ErrnoText("Cannot create", mTarget.ToUtf8(), error));
}

bool CScriptFileSink::Write(const void* data, size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  // write may take fewer bytes than asked, so the loop goes on from where it stopped until all are
  // written. A signal (EINTR) just repeats the call.
  while (size > 0) {
    const ssize_t n = ::write(mFd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 sets no errno, so it is reported as a full disk.
    if (n <= 0) return Fail(ErrnoText("Cannot write", mTarget.ToUtf8(), n < 0 ? errno : ENOSPC));
    bytes += n;
    size -= size_t(n);
  }
  return true;
}

bool CScriptFileSink::Close(bool keep) {
  // With nothing open, dropping succeeds and keeping fails. mError is left alone, so the message
  // of a failed Open survives.
  if (mFd < 0) return !keep;
  // close can still report a delayed write error, so its result must be known before the rename
  // puts the new file over the old target.
  bool ok = ::close(mFd) == 0;
  int error = errno;
  mFd = -1;
  if (ok && keep && ::rename(mTemporary.c_str(), mTarget.ToUtf8().c_str()) == 0) {
    mTemporary.clear();
    return true;
  }
  // After a good close the failure can only be the rename's, so its errno replaces the one saved
  // above. When keep is false the value is not used.
  if (ok) error = errno;
  ::unlink(mTemporary.c_str());
  mTemporary.clear();
  return keep ? Fail(ErrnoText("Cannot write", mTarget.ToUtf8(), error)) : true;
}

CScriptFileSource::CScriptFileSource(const MString& path) : mPath(path) {}

CScriptFileSource::~CScriptFileSource() {
  if (mFd >= 0) ::close(mFd);
}

bool CScriptFileSource::Open() {
  mFd = ::open(mPath.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
  return mFd >= 0 || Fail(ErrnoText("Cannot open", mPath.ToUtf8(), errno));
}

int64_t CScriptFileSource::Read(void* buffer, size_t size) {
  // Repeats only after a signal. The count may be smaller than size, and 0 means the end of the
  // file.
  for (;;) {
    const ssize_t n = ::read(mFd, buffer, size);
    if (n >= 0) return n;
    if (errno != EINTR) {
      Fail(ErrnoText("Cannot read", mPath.ToUtf8(), errno));
      return -1;
    }
  }
}

// ---- a tape drive -------------------------------------------------------------------------------

CScriptTapeSink::CScriptTapeSink(const SScsiDeviceInfo& device, uint32_t recordBytes)
    : mDevice(device), mRecordBytes(recordBytes) {}

CScriptTapeSink::~CScriptTapeSink() { Close(false); }

bool CScriptTapeSink::Open() {
  ScsiExpectDevice(mDevice, 1);
  // Set before the checks below, so that Close still rewinds and forgets the device when Open
  // fails further on.
  mOpen = true;
  const int ready = CheckDeviceReady(mDevice.m_address);
  if (ready == 1) return Fail(u"No tape in the tape drive");
  if (ready != 0) return Fail(u"The tape drive is not ready");
  SScsiRequest request;
  if (ScsiRewind(mDevice.m_address, request) != 0) return Fail(SenseText("Cannot rewind the tape", request));
  return SetRecordSize();
}

// MODE SELECT(6): buffered mode, one block descriptor with the record size
// as the fixed block length (the drive's default density).
bool CScriptTapeSink::SetRecordSize() {
  // A 4-byte mode header, then the 8-byte block descriptor at list + 4. The 12 bytes are also the
  // parameter length in the fifth byte of the command.
  uint8_t list[12];
  BuildModeHeader6(list, 8);
  list[2] = 0x10;
  BuildBlockDescriptor(list + 4, 0, mRecordBytes);
  const uint8_t cdb[6] = {0x15, 0, 0, 0, sizeof list, 0};
  SScsiRequest request;
  if (ScsiExecute(mDevice.m_address, request, EScsiDirection::kOut, list, sizeof list, cdb, 6) != 0)
    return Fail(SenseText("Cannot set the tape's block size", request));
  return true;
}

bool CScriptTapeSink::Write(const void* data, size_t size) {
  // Checked before the first command, so an uneven size writes nothing. With records of 10240
  // bytes, 20480 goes out as two blocks and 15000 is refused.
  if (size % mRecordBytes != 0) return Fail(u"A record of the archive does not fill a tape block");
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t at = 0; at < size; at += mRecordBytes) {
    SScsiRequest request;
    if (ScsiWrite6(mDevice.m_address, request, bytes + at, int32_t(mRecordBytes), 1) != 0)
      return Fail(SenseText("Cannot write to the tape", request));
  }
  return true;
}

bool CScriptTapeSink::Close(bool keep) {
  if (!mOpen) return !keep;
  // Cleared at once, so the destructor's Close after an explicit one sends no second rewind.
  mOpen = false;
  bool ok = true;
  SScsiRequest request;
  // The mark is written at the current position, right behind the last record, so it must come
  // before the rewind.
  if (keep && ScsiWriteFilemarks(mDevice.m_address, request, 1) != 0)
    ok = Fail(SenseText("Cannot write the file mark", request));
  // The rewind is tried in every case, but its failure counts only for a kept archive whose file
  // mark succeeded. That way the first error's text is not replaced.
  if (ScsiRewind(mDevice.m_address, request) != 0 && keep && ok)
    ok = Fail(SenseText("Cannot rewind the tape", request));
  CScsiInterface::Get().ForgetDevice(AddressOf(mDevice));
  return ok;
}

CScriptTapeSource::CScriptTapeSource(const SScsiDeviceInfo& device, uint32_t recordBytes)
    : mDevice(device), mRecordBytes(recordBytes) {}

CScriptTapeSource::~CScriptTapeSource() {
  // mTape is null when Open was not called or could not get the device.
  if (mTape) mTape->Rewind();
}

bool CScriptTapeSource::Open() {
  std::string error;
  mTape = CTapeDevice::Open(AddressOf(mDevice), error);
  if (!mTape) return Fail(MString::FromUtf8(error));
  // The chain stops at the first step that fails, so GetError speaks of that step. The block size
  // must equal the record size with which the tape was written.
  if (!mTape->Load() || !mTape->Rewind() || !mTape->SetBlockSize(mRecordBytes))
    return Fail(MString::FromUtf8(mTape->GetError()));
  return true;
}

int64_t CScriptTapeSource::Read(void* buffer, size_t size) {
  const int64_t n = mTape->ReadBlock(buffer, size);
  if (n < 0) Fail(MString::FromUtf8("Cannot read the tape: " + mTape->GetError()));
  return n;
}
