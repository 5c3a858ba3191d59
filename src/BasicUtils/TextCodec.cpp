// Byte encodings of text: Windows-1252 and MacRoman through iconv, UTF-8
// through the shared low-level helpers. An iconv descriptor keeps
// conversion state, so each conversion leases one of its own from a
// process-wide pool; descriptors are never
// closed (the pool lives as long as the process), so no thread's exit
// unloads a converter another thread is using.
#include "TextCodec.h"

#include "lowlevel/Utf.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <mutex>
#include <vector>

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

constexpr const char* kUtf16Name = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

enum Direction { kFrom1252, kTo1252, kToMac, kDirectionCount };

class ConverterPool {
 public:
  iconv_t Take(Direction d) {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      if (!mFree[d].empty()) {
        iconv_t cd = mFree[d].back();
        mFree[d].pop_back();
        return cd;
      }
    }
    static const char* const kNames[kDirectionCount][2] = {
        {kUtf16Name, "CP1252"}, {"CP1252", kUtf16Name}, {"MACINTOSH", kUtf16Name}};
    return iconv_open(kNames[d][0], kNames[d][1]);
  }

  void Give(Direction d, iconv_t cd) {
    if (cd == kNoConverter) return;
    std::lock_guard<std::mutex> lock(mMutex);
    mFree[d].push_back(cd);
  }

 private:
  std::mutex mMutex;
  std::vector<iconv_t> mFree[kDirectionCount];
};

ConverterPool& Pool() {
  static ConverterPool* pool = new ConverterPool;  // outlives every caller
  return *pool;
}

// A descriptor in its initial state for the length of one conversion;
// kNoConverter when the C library has no such converter.
class Converter {
 public:
  explicit Converter(Direction d) : mDirection(d), mCd(Pool().Take(d)) {
    if (mCd != kNoConverter) iconv(mCd, nullptr, nullptr, nullptr, nullptr);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() { Pool().Give(mDirection, mCd); }
  iconv_t get() const { return mCd; }

 private:
  Direction mDirection;
  iconv_t mCd;
};

bool IsAscii(std::string_view bytes) {
  for (unsigned char b : bytes) {
    if (b >= 0x80) return false;
  }
  return true;
}

bool IsAscii(std::u16string_view text) {
  for (char16_t c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

using lowlevel::IsHighSurrogate;
using lowlevel::IsLowSurrogate;

// Code points the Macintosh conversion of the C library spells otherwise.
int MacintoshFallback(char16_t c) {
  switch (c) {
    case 0x2206:
      return 0xC6;  // INCREMENT, the code page's delta
    case 0xF8FF:
      return 0xF0;  // the vendor logo in the private use area
    default:
      return -1;
  }
}

// Undefined Windows-1252 bytes travel as the C1 controls of the same value.
bool IsUndefinedIn1252(unsigned c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

}  // namespace

namespace TextCodec {

std::u16string FromWindows1252(std::string_view bytes) {
  std::u16string out;
  if (bytes.empty()) return out;
  if (IsAscii(bytes)) {
    out.assign(bytes.begin(), bytes.end());
    return out;
  }
  const Converter converter(kFrom1252);
  iconv_t cd = converter.get();
  out.resize(bytes.size());
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* dst = reinterpret_cast<char*>(out.data());
  size_t dstLeft = out.size() * sizeof(char16_t);
  while (inLeft > 0) {
    if (cd != kNoConverter && iconv(cd, &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) {
      break;
    }
    // A byte the table lacks (or no converter at all): its Latin-1 value.
    const char16_t c = static_cast<unsigned char>(*in);
    std::memcpy(dst, &c, sizeof c);
    dst += sizeof c;
    dstLeft -= sizeof c;
    ++in;
    --inLeft;
  }
  out.resize(out.size() - dstLeft / sizeof(char16_t));
  return out;
}

std::string ToEightBit(std::u16string_view text, bool macintosh) {
  std::string out;
  if (text.empty()) return out;
  if (IsAscii(text)) {
    out.reserve(text.size());
    for (char16_t c : text) out.push_back(static_cast<char>(c));
    return out;
  }
  const Converter converter(macintosh ? kToMac : kTo1252);
  iconv_t cd = converter.get();
  out.resize(text.size());
  char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
  size_t inLeft = text.size() * sizeof(char16_t);
  char* dst = out.data();
  size_t dstLeft = out.size();
  while (inLeft > 0) {
    if (cd != kNoConverter && iconv(cd, &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) {
      break;
    }
    // Either no converter or a character the code page lacks.
    char16_t c;
    std::memcpy(&c, in, sizeof c);
    size_t units = 1;
    int byte = '?';
    if (IsHighSurrogate(c) && inLeft >= 2 * sizeof(char16_t)) {
      char16_t next;
      std::memcpy(&next, in + sizeof c, sizeof next);
      if (IsLowSurrogate(next)) units = 2;
    } else if (macintosh) {
      if (MacintoshFallback(c) >= 0) byte = MacintoshFallback(c);
    } else if (IsUndefinedIn1252(c)) {
      byte = c;
    }
    if (cd == kNoConverter && c < 0x80) byte = c;
    *dst++ = static_cast<char>(byte);
    --dstLeft;
    in += units * sizeof(char16_t);
    inLeft -= units * sizeof(char16_t);
  }
  out.resize(out.size() - dstLeft);
  return out;
}

std::u16string FromUtf8(std::string_view utf8) { return lowlevel::Utf8ToUtf16(utf8); }

std::string ToUtf8(std::u16string_view text) { return lowlevel::Utf16ToUtf8(text); }

}  // namespace TextCodec
