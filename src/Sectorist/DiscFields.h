// DiscFields: the small field writers that the volume descriptor region,
// the ISO 9660 and Joliet records and the UDF structures share: numbers in
// both byte orders, big-endian UCS-2 text, the CD-ROM XA sub-header, and
// the UDF pieces (descriptor tag with its CRC, time stamps, entity
// identifiers, d-strings, compressed Unicode, allocation descriptors, ICB
// tags and the DVD extended attributes). Every writer that is given no
// buffer writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace disc {

constexpr int32_t kSectorSize = 2048;

// Byte orders: both (little-endian then big-endian), or one of them.
void PutBoth32(uint8_t* p, uint32_t value);
void PutBoth16(uint8_t* p, uint16_t value);
void PutLittle32(uint8_t* p, uint32_t value);
void PutBig32(uint8_t* p, uint32_t value);
void PutLittle16(uint8_t* p, uint16_t value);
void PutBig16(uint8_t* p, uint16_t value);
// A 32-bit value followed by four zero bytes.
void PutLittle64(uint8_t* p, uint32_t value);
// A whole 64-bit value, least significant byte first.
void PutLittle64Full(uint8_t* p, uint64_t value);

// count characters as big-endian UCS-2 (characters past the text's end
// are 0): 2 x count.
int ToUcs2Big(uint8_t* destination, std::u16string_view text, int count);
// The 8-bit text (Windows-1252) the same way.
int AsciiToUcs2Big(uint8_t* destination, std::string_view text, int count);

// The CD-ROM XA sub-header of a data sector (8 bytes): 8, or -1 without
// a buffer. The second form is the one of the other sector group.
int PutXaSubheader(uint8_t* p, bool last);
int PutXaSubheader2(uint8_t* p, bool last);

// The CRC of ECMA-167 descriptors (polynomial 0x1021, start 0, most
// significant bit first).
uint16_t Crc16(const uint8_t* data, size_t count);

// UDF descriptor tag at the start of a descriptor; the CRC covers the
// crcLength bytes after the tag.
void PutDescriptorTag(uint8_t* p, uint16_t identifier, uint32_t location, uint16_t crcLength);
// UDF time stamp (12 bytes) of the local time of a time value; all zero
// under TIME_ZERO.
void PutUdfTimestamp(uint8_t* p, int64_t time);
// ISO 9660 directory record date (7 bytes): false when the local time
// cannot be formed. All zero under TIME_ZERO.
bool PutRecordDate(uint8_t* p, int64_t time);
// Entity identifiers (32 bytes).
void PutImplementationId(uint8_t* p);
void PutDomainId(uint8_t* p);
void PutUdfId(uint8_t* p, std::string_view identifier);
// The OSTA compressed Unicode character set (64 bytes).
void PutCharSpec(uint8_t* p);
// A d-string's contents: the compression id and count bytes of source
// (cut to the field); count + 1, 0 for an empty source (id only), -1 for
// an id other than 8 or 16.
int PutDString(int count, int compressionId, std::string_view source, uint8_t* destination);
// A d-string field of size bytes: the 8-bit text cut to size - 2 bytes,
// its length in the last byte.
void PutDStringField(uint8_t* p, int size, std::string_view text);
// A compressed Unicode identifier (id 8 when every character is below
// 256, else 16 most significant byte first): 1 + the bytes; a limit of 0
// takes the whole name.
int CompressUnicode(std::u16string_view name, int limit, uint8_t* destination);
int CompressedLength(std::u16string_view name);
// Allocation descriptors.
void PutShortAd(uint8_t* p, uint32_t type, uint32_t length, uint32_t position);
void PutLongAd(uint8_t* p, uint32_t type, uint32_t length, uint32_t block, uint16_t partition);
void PutExtentAd(uint8_t* p, uint32_t length, uint32_t location);
// ICB tag (20 bytes).
void PutIcbTag(uint8_t* p, uint8_t fileType, uint16_t flags);

// The sum of bytes 0 to 47 of an extended attribute, modulo 65536.
uint16_t EaHeaderChecksum(const uint8_t* attribute);
// The CGMS byte of eight CGMS information bytes (copyright flag in bit 7,
// the CGMS value in bits 5 and 4).
uint8_t CgmsByte(const uint8_t* cgms);
// An implementation-use extended attribute's header (type 2048, subtype
// 1, the lengths, the UDF identifier, the header checksum at 48): the
// attribute's data follows at 50.
void PutEaHeader(uint8_t* p, uint32_t length, uint32_t useLength, std::string_view identifier);
// The extended attribute header descriptor (24 bytes, tag 262 at
// location) with the implementation and application attributes' offsets.
constexpr int kEaHeaderDescriptorLength = 24;
void PutEaHeaderDescriptor(uint8_t* p, uint32_t implementation, uint32_t application, uint32_t location);
// The CGMS attribute (56 bytes): the CGMS byte and the protection type.
// 56; a null buffer only asks the length.
constexpr int kCgmsAttributeLength = 56;
int PutCgmsAttribute(uint8_t* p, const uint8_t* cgms);
// The DVD extended attributes of a file entry (132 bytes): header
// descriptor, free-space attribute at 24, CGMS attribute at 76. Only the
// copyright flag, the protection type and the CGMS value of the
// information are written. 132.
constexpr int kDvdExtendedAttributesLength = 132;
int PutDvdExtendedAttributes(uint8_t* area, uint32_t location, const uint8_t* cgms);

}  // namespace disc
