// IlvTrace: see IlvTrace.h.
#include "IlvTrace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace weftwise {

namespace {

// Formats printf-style text and passes it to one process-wide sink held in an atomic pointer; with
// a null sink the text is dropped before formatting.
std::atomic<IlvTraceSink*> g_sink{nullptr};

std::string FormatList(const char* format, va_list args) {
  va_list copy;
  // Measuring consumes an argument list, so it runs on a copy and leaves args for the second pass.
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (size <= 0) return std::string();
  std::string text(static_cast<size_t>(size), '\0');
  // The extra byte is the terminator, which falls on the string's own closing null.
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

}  // namespace

IlvTraceSink* SetIlvTraceSink(IlvTraceSink* sink) { return g_sink.exchange(sink); }

void IlvTrace(const char* keyword, const char* format, ...) {
  IlvTraceSink* sink = g_sink.load();
  if (!sink) return;
  va_list args;
  va_start(args, format);
  const std::string line = FormatList(format, args);
  va_end(args);
  sink->TraceLine(keyword, line);
}

std::string IlvFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatList(format, args);
  va_end(args);
  return text;
}

bool IlvQuotedText(const char* line, int n, std::string& text, const char** after) {
  const char* p = line;
  for (int i = 0; i <= n; ++i) {
    const char* open = std::strchr(p, '"');
    if (!open) return false;
    const char* close = std::strchr(open + 1, '"');
    if (!close) return false;
    if (i == n) {
      text.assign(open + 1, close);
      if (after) *after = close + 1;
      return true;
    }
    // Skips one whole pair: in "a" "b" with n = 1, the first round passes a and the second returns
    // b.
    p = close + 1;
  }
  return false;
}

}  // namespace weftwise
