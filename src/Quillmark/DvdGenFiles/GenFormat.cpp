// Text helpers of the navigation file generator (see GenFormat.h).
#include "GenFormat.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>

#include "MFiles.h"
#include "MessageAction.h"

namespace {

// The C locale, made once; formatting switches the calling thread to it.
locale_t CLocale() {
  // The function-local static is initialised once even if several threads get here first, and the
  // locale is not freed, so it stays valid for later calls.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

std::string GenFormat(const char* format, ...) {
  // uselocale changes the locale of the calling thread alone, so the previous one must be put back
  // before returning.
  const locale_t previous = uselocale(CLocale());
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // The measuring pass uses up its argument list, so it runs on a copy and leaves args for the
  // pass that writes.
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (length > 0) {
    // vsnprintf also writes a terminating null, so a 5-character result needs 6 bytes here and is
    // cut back to 5 below. A zero or negative length leaves the text empty.
    text.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(length));
  }
  va_end(args);
  uselocale(previous);
  return text;
}

std::string GenHexBytes(const unsigned char* bytes, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += GenFormat(i ? " %02x" : "%02x", bytes[i]);
  return text;
}

MString GenWide(const std::string& text) { return MString::FromUtf8(text); }

void GenError(const std::string& text) { CMessageAction::Error(nullptr, GenWide(text).c_str()); }

void GenInform(const std::string& text) { CMessageAction::Inform(nullptr, GenWide(text).c_str()); }

int GenReadWhole(const std::string& path, std::string& text, bool acrossParts) {
  MFiles parts;
  MFileUniv plain;
  MFile& file = acrossParts ? static_cast<MFile&>(parts) : static_cast<MFile&>(plain);
  const int status = acrossParts ? parts.FOpen(GenWide(path), MFile::kReadBinary)
                                 : plain.FOpen(GenWide(path), MFile::kReadBinary);
  if (status < 0) return status;
  char buffer[65536];
  for (;;) {
    const int32_t got = file.FRead(buffer, sizeof buffer);
    // On a read error the text keeps the blocks appended before it, so callers must go by the
    // status.
    if (got < 0) {
      file.FClose();
      return got;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  file.FClose();
  return 0;
}
