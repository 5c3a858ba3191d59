// The engine's error model: every failure is thrown as a signed 32-bit error
// code carried by CZuzException; nothing is returned as a status. File
// operations throw the operating system's error number with a fixed message;
// engine conditions throw four-character codes or -84.
#pragma once

#include "ZuzTypes.h"

#include <cstdint>
#include <exception>

// Codes the engine raises besides the operating system's error numbers.
inline constexpr int32_t kZuzErrOutOfMemory = 12;
inline constexpr int32_t kZuzErrNotDatabase = int32_t(ZuzFourCC("~cps"));
inline constexpr int32_t kZuzErrFormatMismatch = -84;
inline constexpr int32_t kZuzErrNoMetaClass = int32_t(ZuzFourCC("prot"));
inline constexpr int32_t kZuzErrUnknownDataType = int32_t(ZuzFourCC("unkn"));
inline constexpr int32_t kZuzErrLimit = int32_t(ZuzFourCC("LmtE"));
inline constexpr int32_t kZuzErrNotFound = int32_t(ZuzFourCC("notf"));
// An object or location of another database was refused: the engine keeps
// every object of a project in the project's own database.
inline constexpr int32_t kZuzErrOtherDatabase = int32_t(ZuzFourCC("xdbs"));
// A class was registered under an ID another class already holds.
inline constexpr int32_t kZuzErrClassIDClash = int32_t(ZuzFourCC("clid"));

// The messages of failed file operations, exactly as the engine reports them.
inline constexpr const char* kZuzMsgOpenFailed = "File open failed!";
inline constexpr const char* kZuzMsgCreateFailed = "File create failed!";
inline constexpr const char* kZuzMsgCloseFailed = "File close failed!";
inline constexpr const char* kZuzMsgRenameFailed = "File rename failed!";
inline constexpr const char* kZuzMsgDeleteFailed = "File delete failed!";
inline constexpr const char* kZuzMsgFlushFailed = "File flush failed!";
inline constexpr const char* kZuzMsgGetLengthFailed = "Get file length failed!";
inline constexpr const char* kZuzMsgSetMarkFailed = "Set file mark failed!";
inline constexpr const char* kZuzMsgSetLengthFailed = "Set file length failed!";
inline constexpr const char* kZuzMsgReadFailed = "File read failed!";
inline constexpr const char* kZuzMsgWriteFailed = "File write failed!";

// The exception the engine throws. The message, when there is one, is a text
// of static storage (one of the messages above).
class CZuzException : public std::exception {
 public:
  CZuzException(int32_t code, const char* message) noexcept : m_code(code), m_message(message) {}
  int32_t Code() const noexcept { return m_code; }
  const char* Message() const noexcept { return m_message; }
  const char* what() const noexcept override;

 private:
  int32_t m_code;
  const char* m_message;
};

// Stores the code in errno, records the code and message as the last error,
// then throws them.
[[noreturn]] void ZuzThrowError(int32_t code, const char* message = nullptr);
// Raises 12 (out of memory) when the pointer is null.
void ZuzFailNil(const void* pointer);
// Raises the code when it is not 0.
void ZuzFailError(int32_t code);

// The index layer's raising forms. ZuzThrow records the code and a detail
// word (the value the failure concerns: an ID, a count, a tag) as the last
// error, without a message, and throws the code. ZuzFailIf and
// ZuzFailIfNull are ZuzFailError and ZuzFailNil under the names the index
// code calls them by.
[[noreturn]] void ZuzThrow(int32_t code, int32_t detail);
inline void ZuzFailIf(int32_t code) { ZuzFailError(code); }
inline void ZuzFailIfNull(const void* pointer) { ZuzFailNil(pointer); }

// Raises the error number of a failed system call with a file message. A
// failure that left errno at 0 (a short transfer) is raised as EIO, so that
// no failure is ever reported with the success code 0.
[[noreturn]] void ZuzThrowSystemError(int errorNumber, const char* message);

// The last error raised in the process and its message (null when none).
int32_t ZuzGetLastError();
const char* ZuzGetLastErrorMessage();
// The detail word of the last error raised by ZuzThrow; 0 after any other.
int32_t ZuzGetLastErrorDetail();
