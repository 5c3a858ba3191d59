// Raising the engine's errors and remembering the last one.
#include "ZuzError.h"

#include <atomic>
#include <cerrno>

namespace {
// Records each raised error in process-wide variables, shared by all threads, before throwing it,
// so the code can still be read after the exception is caught. The other raising helpers end in
// ZuzThrowError, which clears the detail word.
std::atomic<int32_t> gLastError{0};
std::atomic<const char*> gLastErrorMessage{nullptr};
std::atomic<int32_t> gLastErrorDetail{0};
}  // namespace

const char* CZuzException::what() const noexcept { return m_message ? m_message : "object database error"; }

void ZuzThrowError(int32_t code, const char* message) {
  errno = code;
  gLastError = code;
  gLastErrorMessage = message;
  gLastErrorDetail = 0;
  throw CZuzException(code, message);
}

// The exception carries only the code; the detail is reachable solely through
// ZuzGetLastErrorDetail, until the next raise overwrites it.
void ZuzThrow(int32_t code, int32_t detail) {
  errno = code;
  gLastError = code;
  gLastErrorMessage = nullptr;
  gLastErrorDetail = detail;
  throw CZuzException(code, nullptr);
}

void ZuzFailNil(const void* pointer) {
  if (!pointer) ZuzThrowError(kZuzErrOutOfMemory);
}

void ZuzFailError(int32_t code) {
  if (code != 0) ZuzThrowError(code);
}

void ZuzThrowSystemError(int errorNumber, const char* message) {
  ZuzThrowError(errorNumber != 0 ? errorNumber : EIO, message);
}

int32_t ZuzGetLastError() { return gLastError; }

const char* ZuzGetLastErrorMessage() { return gLastErrorMessage; }

int32_t ZuzGetLastErrorDetail() { return gLastErrorDetail; }
