// The title key file (see TitleKeyFile.h).
#include "TitleKeyFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "GenFormat.h"

// Loads up to 495 bytes of title keys into a fixed buffer and hands out one key at a time as
// hexadecimal text. Until a Read succeeds, and again after one fails, GetKeyText gives ten '0'
// digits. The buffer is wiped with explicit_bzero, which the compiler may not optimize away as it
// may a plain memset.
CTitleKeyFile::~CTitleKeyFile() { explicit_bzero(mKeys, sizeof mKeys); }

int CTitleKeyFile::Read(const std::string& path) {
  explicit_bzero(mKeys, sizeof mKeys);
  mRead = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  bool read = fd >= 0;
  size_t got = 0;
  while (read && got < sizeof mKeys) {
    const ssize_t n = ::read(fd, mKeys + got, sizeof mKeys - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) read = false;
    // The end of the file is no error: a 10-byte file fills keys 0 and 1, and the others keep the
    // zeros set above.
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (fd >= 0) ::close(fd);
  if (!read) {
    explicit_bzero(mKeys, sizeof mKeys);
    GenError(GenFormat("Open failed. (File: %s)", path.c_str()));
    return -1;
  }
  mRead = true;
  return 0;
}

void CTitleKeyFile::GetKeyText(int index, char text[11]) const {
  if (!mRead || index < 0 || index >= kKeys) {
    std::memset(text, '0', 10);
    text[10] = 0;
    return;
  }
  static const char kDigits[] = "0123456789ABCDEF";
  const uint8_t* key = mKeys + index * kKeyBytes;
  for (int i = 0; i < kKeyBytes; ++i) {
    text[2 * i] = kDigits[key[i] >> 4];
    text[2 * i + 1] = kDigits[key[i] & 0x0F];
  }
  text[10] = 0;
}
