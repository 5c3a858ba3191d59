// Byte encodings of text: Windows-1252 and MacRoman through iconv, UTF-8 by
// hand. An iconv descriptor keeps conversion state, so each conversion
// leases one of its own from a process-wide pool; descriptors are never
// closed (the pool lives as long as the process), so no thread's exit
// unloads a converter another thread is using.
#include "TextCodec.h"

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

constexpr const char* kUtf16Name =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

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

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Code points the Macintosh conversion of the C library spells otherwise.
int MacintoshFallback(char16_t c) {
  switch (c) {
    case 0x2206: return 0xC6;  // INCREMENT, the code page's delta
    case 0xF8FF: return 0xF0;  // the vendor logo in the private use area
    default: return -1;
  }
}

// Undefined Windows-1252 bytes travel as the C1 controls of the same value.
bool IsUndefinedIn1252(unsigned c) {
  return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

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
    if (cd != kNoConverter &&
        iconv(cd, &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) {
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

std::u16string FromUtf8(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  size_t i = 0;
  while (i < n) {
    const unsigned b = p[i];
    if (b < 0x80) {
      out.push_back(static_cast<char16_t>(b));
      ++i;
      continue;
    }
    int extra;
    uint32_t cp;
    uint32_t min;
    if (b >= 0xC2 && b <= 0xDF) {
      extra = 1, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3, cp = b & 0x07, min = 0x10000;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool good = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= n || (p[j] & 0xC0) != 0x80) {
        good = false;
        break;
      }
      cp = (cp << 6) | (p[j] & 0x3F);
    }
    if (!good || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      i = good ? j : std::max(j, i + 1);
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i = j;
  }
  return out;
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t cp = text[i];
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace TextCodec
