// The ISO 9660 and Joliet directory records of the file boxes: record
// lengths, the records of both trees with the DVD classes' copy-control
// bytes, the root record, and the checks that refuse what a record
// cannot hold.
#include <cstring>
#include <string>

#include "DiscFields.h"
#include "FileBox.h"
#include "MessageAction.h"
#include "TextCodec.h"
#include "LayoutMessages.h"

using namespace std::literals;

namespace {

constexpr int32_t kMaxRecordLength = 255;
constexpr int64_t kIsoSizeLimit = int64_t{1} << 32;

// The recorded identifier bytes of a tree: "." and ".." one byte 0 or 1;
// a file's identifier without a full stop gets one, then ";1". The Joliet
// tree records big-endian UCS-2.
std::string IdentifierBytes(const MString& identifier, bool file, bool ucs2) {
  const std::u16string_view text = identifier.view();
  if (text == u"."sv) return std::string(1, '\0');
  if (text == u".."sv) return std::string(1, '\1');
  std::u16string wide(text);
  if (file && wide.find(u'.') == std::u16string::npos) wide += u'.';
  if (file) wide += u";1";
  if (!ucs2) return TextCodec::ToEightBit(wide, false);
  std::string bytes(wide.size() * 2, '\0');
  disc::ToUcs2Big(reinterpret_cast<uint8_t*>(bytes.data()), wide, static_cast<int>(wide.size()));
  return bytes;
}

// The length of IdentifierBytes without making them: counted for an
// identifier of ASCII characters (one byte each in the 8-bit tree, two in
// the Joliet tree), made and measured for any other.
size_t IdentifierLength(const MString& identifier, bool file, bool ucs2) {
  const std::u16string_view text = identifier.view();
  if (text == u"."sv || text == u".."sv) return 1;
  size_t characters = text.size();
  bool fullStop = false;
  for (const char16_t c : text) {
    if (c >= 0x80) return IdentifierBytes(identifier, file, ucs2).size();
    fullStop = fullStop || c == u'.';
  }
  if (file) characters += (fullStop ? 0 : 1) + 2;
  return ucs2 ? 2 * characters : characters;
}

}  // namespace

void FileBox::GetRecordLengths(int32_t& length, int32_t& systemUse, int32_t tree) const {
  const size_t id = IdentifierLength(GetJolietIdentifier(tree), !IsDirectory(), tree == 1);
  length = 33 + static_cast<int32_t>(id);
  if (length & 1) ++length;
  systemUse = 0;
}

int32_t FileBox::GetRecordLength(int32_t tree) const {
  int32_t length = 0;
  int32_t systemUse = 0;
  GetRecordLengths(length, systemUse, tree);
  return length;
}

int32_t FileBox::GetSystemUseLength(int32_t tree) const {
  int32_t length = 0;
  int32_t systemUse = 0;
  GetRecordLengths(length, systemUse, tree);
  return systemUse;
}

int FileBox::PutRecordFields(uint8_t* buffer, int32_t length, int32_t tree) const {
  std::memset(buffer, 0, length);
  buffer[0] = static_cast<uint8_t>(length);
  disc::PutBoth32(buffer + 2, static_cast<uint32_t>(GetTreeLocation(tree) - mLocationOffset));
  // A directory's extent differs by tree; a file's data is the same.
  disc::PutBoth32(buffer + 10, static_cast<uint32_t>(GetDataLength(IsDirectory() && tree == 1)));
  if (!disc::PutRecordDate(buffer + 18, mModifyTime)) {
    MString text;
    text.Format(u"File \"%s\" modification time is corrupt.", mDiscPath);
    LayoutError(text);
    return -1;
  }
  buffer[25] = IsDirectory() ? 2 : 0;
  disc::PutBoth16(buffer + 28, 1);
  return length;
}

int FileBox::FormatDirectoryRecord(uint8_t* buffer, int32_t tree) const {
  const std::string id = IdentifierBytes(GetJolietIdentifier(tree), !IsDirectory(), tree == 1);
  const int32_t length = GetRecordLength(tree);
  if (length > kMaxRecordLength) return CheckRecordLimits(tree);
  if (PutRecordFields(buffer, length, tree) < 0) return -1;
  buffer[32] = static_cast<uint8_t>(id.size());
  std::memcpy(buffer + 33, id.data(), id.size());
  const int32_t afterId = 33 + static_cast<int32_t>(id.size()) + (id.size() % 2 == 0 ? 1 : 0);
  PutSystemUse(buffer + afterId);
  return length;
}

int FileBox::PutJolietRootRecord(uint8_t* buffer, int32_t tree) const {
  if (PutRecordFields(buffer, 34, tree) < 0) return -1;
  buffer[32] = 1;
  buffer[33] = 0;
  return 34;
}

int FileBox::CheckRecordLimits(int32_t tree) const {
  if (!CarriesIsoRecords()) return 0;
  if (tree == 0 && !IsDirectory() && mSize >= kIsoSizeLimit) {
    MString text;
    text.Format(u"ISO 9660 records cannot hold the size of a file of 4 GiB or more. (File:%s)\n",
                mSourcePath.IsEmpty() ? mDiscPath : mSourcePath);
    LayoutError(text);
    return -1;
  }
  const int32_t length = GetRecordLength(tree);
  if (length > kMaxRecordLength) {
    MString text;
    text.Format(u"The directory record of %s would take %d bytes, more than %d. (File:%s)\n",
                GetJolietIdentifier(tree), length, kMaxRecordLength, mDiscPath);
    LayoutError(text);
    return -1;
  }
  return 0;
}

void DvdCopyControl::GetRecordLengths(const FileBox& box, int32_t& length, int32_t& systemUse, int32_t tree) {
  box.FileBox::GetRecordLengths(length, systemUse, tree);
  length += 6;
  systemUse = 6;
}

int32_t DvdCopyControl::PutSystemUse(uint8_t* buffer) const {
  std::memset(buffer, 0, 6);
  buffer[0] = disc::CgmsByte(mCgms);
  buffer[2] = mCgms[1];
  return 6;
}
