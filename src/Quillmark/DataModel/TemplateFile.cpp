// Writing and reading template files.
#include "TemplateFile.h"

#include "MessageAction.h"
#include "PropertyEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

// Writes all bytes, going on after short writes and interruptions.
bool TplWriteWhole(int descriptor, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    // A result of 0 also counts as failure, since trying again might never make progress.
    if (written <= 0) return false;
    done += size_t(written);
  }
  return true;
}

}  // namespace

std::u16string TemplateTextOf(CPropertyObject* object) {
  if (!object) return {};
  CObjectPropertyEntry copy;
  copy.SetObject(object);
  copy.SetCopying(true);
  copy.SetTag(kPropertySelf);
  copy.ExpandAll();
  // The extra unit leaves room for the closing zero; the resize below then cuts the text back to
  // where CopyScript stopped.
  std::u16string text(size_t(copy.GetScriptLength()) + 1, u'\0');
  const char16_t* end = copy.CopyScript(text.data(), text.size(), kMessageTargetDefault);
  text.resize(size_t(end - text.data()));
  return text;
}

int WriteTemplateFile(const MString& path, const std::u16string& text) {
  std::string bytes;
  bytes.reserve((text.size() + 1) * 2);
  for (const char16_t unit : text) {
    // The low byte goes first whatever the machine's own byte order: unit 0x20AC is stored as AC
    // 20.
    bytes.push_back(char(unit & 0xFF));
    bytes.push_back(char(unit >> 8));
  }
  bytes.append(2, '\0');
  const std::string native = path.ToUtf8();
  // O_EXCL makes the open fail if the name is taken, so the unlink below is reached only after
  // this call created the file.
  const int descriptor = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (descriptor < 0) return errno;
  bool ok = TplWriteWhole(descriptor, bytes);
  int error = ok ? 0 : (errno ? errno : EIO);
  // Closing can report a write error late. An error from the writing itself came first and is
  // kept.
  if (::close(descriptor) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) ::unlink(native.c_str());
  return error;
}

bool ReadTemplateFile(const MString& path, std::u16string& text) {
  text.clear();
  // O_NONBLOCK keeps the open from waiting on a pipe that has no writer; the S_ISREG test then
  // turns it away.
  const int descriptor = ::open(path.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return false;
  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kTemplateFileLimit) {
    ::close(descriptor);
    return false;
  }
  // Read to the end (not to the size seen): the file may change meanwhile,
  // and the limit still holds.
  std::string bytes;
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    bytes.append(buffer, size_t(got));
    // The test follows the append, so bytes can pass the limit by at most one buffer; a file of
    // exactly the limit is accepted.
    if (int64_t(bytes.size()) > kTemplateFileLimit) {
      ok = false;
      break;
    }
  }
  ::close(descriptor);
  if (!ok) return false;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // The casts to uint8_t keep a byte of 0x80 or more from being sign-extended where char is
    // signed, which would spoil the other half of the unit.
    const char16_t unit = char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
    if (unit == 0) break;
    text.push_back(unit);
  }
  return true;
}
