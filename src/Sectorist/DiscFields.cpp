// DiscFields: see DiscFields.h.
#include "DiscFields.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>

#include "ByteFields.h"
#include "TextCodec.h"
#include "lowlevel/Crc.h"

namespace disc {

using namespace std::literals;

namespace {

bool TimeZero() { return std::getenv("TIME_ZERO") != nullptr; }

// tzset when TZ differs from the last call's: with TZ unset the C library
// reads the zone file again at every tzset, a path lookup for each of the
// several times of every record of a tree of many files.
void SetZoneOnChange() {
  static std::mutex lock;
  static bool set = false;
  static std::optional<std::string> last;
  const char* zone = std::getenv("TZ");
  std::optional<std::string> now;
  if (zone) now = zone;
  std::lock_guard guard(lock);
  if (set && now == last) return;
  ::tzset();
  set = true;
  last = std::move(now);
}

// The local time of a time value and the zone's offset in seconds west of
// UTC (standard time), as the C library gives them after tzset.
bool LocalTime(int64_t time, std::tm& out, long& westSeconds) {
  SetZoneOnChange();
  const std::time_t value = static_cast<std::time_t>(time);
  if (!::localtime_r(&value, &out)) return false;
  westSeconds = ::timezone;
  return true;
}

void PutText(uint8_t* p, std::string_view text) { std::memcpy(p, text.data(), text.size()); }

}  // namespace

void PutBoth32(uint8_t* p, uint32_t value) {
  if (!p) return;
  SetLB32(p, value);
  SetMB32(p + 4, value);
}

void PutBoth16(uint8_t* p, uint16_t value) {
  if (!p) return;
  SetLB16(p, value);
  SetMB16(p + 2, value);
}

void PutLittle32(uint8_t* p, uint32_t value) { SetLB32(p, value); }
void PutBig32(uint8_t* p, uint32_t value) { SetMB32(p, value); }
void PutLittle16(uint8_t* p, uint16_t value) { SetLB16(p, value); }
void PutBig16(uint8_t* p, uint16_t value) { SetMB16(p, value); }

void PutLittle64(uint8_t* p, uint32_t value) {
  if (!p) return;
  SetLB32(p, value);
  SetLB32(p + 4, 0);
}

void PutLittle64Full(uint8_t* p, uint64_t value) {
  if (!p) return;
  SetLB32(p, static_cast<uint32_t>(value));
  SetLB32(p + 4, static_cast<uint32_t>(value >> 32));
}

int ToUcs2Big(uint8_t* destination, std::u16string_view text, int count) {
  if (!destination || count <= 0) return 0;
  for (int k = 0; k < count; ++k) {
    const char16_t c = k < static_cast<int>(text.size()) ? text[k] : u'\0';
    SetMB16(destination + 2 * k, c);
  }
  return 2 * count;
}

int AsciiToUcs2Big(uint8_t* destination, std::string_view text, int count) {
  const std::u16string wide = TextCodec::FromWindows1252(text);
  return ToUcs2Big(destination, wide, count);
}

int PutXaSubheader(uint8_t* p, bool last) {
  if (!p) return -1;
  const uint8_t head[4] = {0, 0, static_cast<uint8_t>(last ? 0x90 : 0x08), 0};
  std::memcpy(p, head, 4);
  std::memcpy(p + 4, head, 4);
  return 8;
}

int PutXaSubheader2(uint8_t* p, bool last) {
  if (!p) return -1;
  const uint8_t head[4] = {0, 0, static_cast<uint8_t>(last ? 0x8A : 0x09), 0};
  std::memcpy(p, head, 4);
  std::memcpy(p + 4, head, 4);
  return 8;
}

uint16_t Crc16(const uint8_t* data, size_t count) {
  return data ? lowlevel::Crc16<0x1021>(0, data, count) : 0;
}

void PutDescriptorTag(uint8_t* p, uint16_t identifier, uint32_t location, uint16_t crcLength) {
  if (!p) return;
  SetLB16(p, identifier);
  SetLB16(p + 2, 2);
  p[4] = 0;
  p[5] = 0;
  SetLB16(p + 6, 0);
  SetLB16(p + 8, Crc16(p + 16, crcLength));
  SetLB16(p + 10, crcLength);
  SetLB32(p + 12, location);
  uint8_t sum = 0;
  for (int k = 0; k < 16; ++k) {
    if (k != 4) sum = static_cast<uint8_t>(sum + p[k]);
  }
  p[4] = sum;
}

void PutUdfTimestamp(uint8_t* p, int64_t time) {
  if (!p) return;
  std::memset(p, 0, 12);
  std::tm local{};
  long west = 0;
  if (TimeZero() || !LocalTime(time, local, west)) return;
  const int minutesEast = static_cast<int>(west / -60);
  SetLB16(p, 0x1000 | (static_cast<uint16_t>(minutesEast) & 0x0FFF));
  SetLB16(p + 2, static_cast<uint16_t>(local.tm_year + 1900));
  p[4] = static_cast<uint8_t>(local.tm_mon + 1);
  p[5] = static_cast<uint8_t>(local.tm_mday);
  p[6] = static_cast<uint8_t>(local.tm_hour);
  p[7] = static_cast<uint8_t>(local.tm_min);
  p[8] = static_cast<uint8_t>(local.tm_sec);
}

bool PutRecordDate(uint8_t* p, int64_t time) {
  if (!p) return true;
  std::memset(p, 0, 7);
  if (TimeZero()) return true;
  std::tm local{};
  long west = 0;
  if (!LocalTime(time, local, west)) return false;
  p[0] = static_cast<uint8_t>(local.tm_year);
  p[1] = static_cast<uint8_t>(local.tm_mon + 1);
  p[2] = static_cast<uint8_t>(local.tm_mday);
  p[3] = static_cast<uint8_t>(local.tm_hour);
  p[4] = static_cast<uint8_t>(local.tm_min);
  p[5] = static_cast<uint8_t>(local.tm_sec);
  // Whole hours only, in 15-minute units.
  p[6] = static_cast<uint8_t>(static_cast<int8_t>(-(west / 3600) * 4));
  return true;
}

void PutImplementationId(uint8_t* p) {
  if (!p) return;
  std::memset(p, 0, 32);
  PutText(p + 1, "*Torvan U.S. Pellar Lab");
}

void PutDomainId(uint8_t* p) {
  if (!p) return;
  std::memset(p, 0, 32);
  PutText(p + 1, "*OSTA UDF Compliant");
  SetLB16(p + 24, 0x0102);
  p[26] = 3;
}

void PutUdfId(uint8_t* p, std::string_view identifier) {
  if (!p) return;
  std::memset(p, 0, 32);
  PutText(p + 1, identifier.substr(0, 23));
  SetLB16(p + 24, 0x0102);
}

void PutCharSpec(uint8_t* p) {
  if (!p) return;
  std::memset(p, 0, 64);
  PutText(p + 1, "OSTA Compressed Unicode");
}

int PutDString(int count, int compressionId, std::string_view source, uint8_t* destination) {
  if (compressionId != 8 && compressionId != 16) return -1;
  if (!destination) return 0;
  destination[0] = static_cast<uint8_t>(compressionId);
  if (source.empty()) return 0;
  const size_t n = std::min(source.size(), static_cast<size_t>(std::max(count, 0)));
  std::memcpy(destination + 1, source.data(), n);
  return static_cast<int>(n) + 1;
}

void PutDStringField(uint8_t* p, int size, std::string_view text) {
  if (!p || size < 2) return;
  std::memset(p, 0, size);
  const std::string_view cut = text.substr(0, std::min(text.size(), static_cast<size_t>(size - 2)));
  const int length = PutDString(static_cast<int>(cut.size()), 8, cut, p);
  p[size - 1] = static_cast<uint8_t>(std::max(length, 0));
}

int CompressUnicode(std::u16string_view name, int limit, uint8_t* destination) {
  if (limit > 0 && static_cast<int>(name.size()) > limit) name = name.substr(0, limit);
  const bool wide = std::any_of(name.begin(), name.end(), [](char16_t c) { return c > 0xFF; });
  if (destination) {
    destination[0] = wide ? 16 : 8;
    uint8_t* out = destination + 1;
    for (char16_t c : name) {
      if (wide) *out++ = static_cast<uint8_t>(c >> 8);
      *out++ = static_cast<uint8_t>(c & 0xFF);
    }
  }
  return 1 + static_cast<int>(name.size()) * (wide ? 2 : 1);
}

int CompressedLength(std::u16string_view name) {
  if (name == u"."sv || name == u".."sv || name.empty()) return 0;
  return CompressUnicode(name, 0, nullptr);
}

void PutShortAd(uint8_t* p, uint32_t type, uint32_t length, uint32_t position) {
  if (!p) return;
  SetLB32(p, (type << 30) | length);
  SetLB32(p + 4, position);
}

void PutLongAd(uint8_t* p, uint32_t type, uint32_t length, uint32_t block, uint16_t partition) {
  if (!p) return;
  std::memset(p, 0, 16);
  SetLB32(p, (type << 30) | length);
  SetLB32(p + 4, block);
  SetLB16(p + 8, partition);
}

void PutExtentAd(uint8_t* p, uint32_t length, uint32_t location) {
  if (!p) return;
  SetLB32(p, length);
  SetLB32(p + 4, location);
}

void PutIcbTag(uint8_t* p, uint8_t fileType, uint16_t flags) {
  if (!p) return;
  std::memset(p, 0, 20);
  SetLB16(p + 4, 4);
  SetLB16(p + 8, 1);
  p[11] = fileType;
  SetLB16(p + 18, flags);
}

uint16_t EaHeaderChecksum(const uint8_t* attribute) {
  uint32_t sum = 0;
  for (int k = 0; attribute && k < 48; ++k) sum += attribute[k];
  return static_cast<uint16_t>(sum & 0xFFFF);
}

uint8_t CgmsByte(const uint8_t* cgms) {
  if (!cgms) return 0;
  return static_cast<uint8_t>((cgms[0] & 1) * 128 + (cgms[2] & 3) * 16);
}

void PutEaHeader(uint8_t* p, uint32_t length, uint32_t useLength, std::string_view identifier) {
  if (!p) return;
  SetLB32(p, 2048);
  p[4] = 1;
  p[5] = p[6] = p[7] = 0;
  SetLB32(p + 8, length);
  SetLB32(p + 12, useLength);
  PutUdfId(p + 16, identifier);
  SetLB16(p + 48, EaHeaderChecksum(p));
}

void PutEaHeaderDescriptor(uint8_t* p, uint32_t implementation, uint32_t application, uint32_t location) {
  if (!p) return;
  std::memset(p, 0, kEaHeaderDescriptorLength);
  SetLB32(p + 16, implementation);
  SetLB32(p + 20, application);
  PutDescriptorTag(p, 262, location, 8);
}

int PutCgmsAttribute(uint8_t* p, const uint8_t* cgms) {
  if (!p) return kCgmsAttributeLength;
  std::memset(p, 0, kCgmsAttributeLength);
  PutEaHeader(p, kCgmsAttributeLength, 8, "*UDF DVD CGMS Info");
  p[50] = CgmsByte(cgms);
  p[51] = 0;
  SetLB32(p + 52, cgms ? cgms[1] : 0);
  return kCgmsAttributeLength;
}

int PutDvdExtendedAttributes(uint8_t* area, uint32_t location, const uint8_t* cgms) {
  if (!area) return 0;
  std::memset(area, 0, kDvdExtendedAttributesLength);
  PutEaHeaderDescriptor(area, 24, kDvdExtendedAttributesLength, location);
  PutEaHeader(area + 24, 52, 4, "*UDF FreeEASpace");
  PutCgmsAttribute(area + 76, cgms);
  return kDvdExtendedAttributesLength;
}

}  // namespace disc
