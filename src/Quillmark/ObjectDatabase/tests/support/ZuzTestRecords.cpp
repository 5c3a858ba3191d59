// Stored forms of member descriptors for tests.
#include "ZuzTestRecords.h"

#include "ZuzError.h"
#include "ZuzFormat.h"
#include "ZuzIOState.h"
#include "ZuzMember.h"
#include "ZuzTestDatabase.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

namespace {

// Runs a member descriptor's write or read against a throwaway database, so a test can look at
// exact bytes or supply its own. Both directions choose the stream's format first, allocate a mark
// and focus the stream there before the member runs. How far the stream's mark has moved then
// gives the byte count. Formats are built on demand and kept for the whole process, and engine
// exceptions can be turned into plain codes.
constexpr uint32_t kRoom = 1 << 16;

void UseFormat(CZuzTestDatabase& database, CZuzFormat* format, bool writing) {
  if (!format) return;
  if (writing)
    database.Stream().SetWriteFormat(format);
  else
    database.Stream().SetReadFormat(format);
}

}  // namespace

std::vector<uint8_t> ZuzStoredBytes(const CZuzMember& member, const void* object, CZuzFormat* format) {
  CZuzTestDatabase database;
  UseFormat(database, format, true);
  CZuzMemoryStream& stream = database.Stream();
  // The 65536 bytes are just room to write in; the result is cut at the stream's mark after the
  // write, so a member that advances it by 8 yields 8 bytes.
  const uint32_t mark = database.AllocateMark(kRoom);
  uint32_t end;
  {
    CZuzIOFocus focus(stream, mark, kZuzIOWrite);
    member.Write(object, stream);
    end = stream.GetMark();
  }
  const std::vector<uint8_t>& all = database.Bytes();
  return std::vector<uint8_t>(all.begin() + mark, all.begin() + end);
}

uint32_t ZuzReadStored(const CZuzMember& member, void* object, const std::vector<uint8_t>& bytes,
                       CZuzFormat* format) {
  CZuzTestDatabase database;
  UseFormat(database, format, false);
  CZuzMemoryStream& stream = database.Stream();
  // The bytes are followed by the end of the file, so that a reader going
  // past them fails.
  const uint32_t mark = database.AllocateMark(uint32_t(bytes.size()));
  const uint32_t end = mark + uint32_t(bytes.size());
  // With no bytes nothing is written, and the read below starts right at the end of the file.
  if (!bytes.empty()) {
    CZuzIOFocus focus(stream, mark, kZuzIOWrite);
    stream.WriteChunk(bytes.data(), uint32_t(bytes.size()));
  }
  stream.Flush(false);
  stream.SetLength(end, true);
  CZuzIOFocus focus(stream, mark, kZuzIORead);
  member.Read(object, stream, nullptr);
  return stream.GetMark() - mark;
}

CZuzFormat& ZuzTestFormat(uint32_t version, uint32_t baseMark, uint32_t markSize) {
  // The map owns the formats through pointers, so a returned reference stays valid while further
  // formats are added.
  static std::map<std::tuple<uint32_t, uint32_t, uint32_t>, std::unique_ptr<CZuzFormat>> formats;
  // An unseen combination is inserted here as a null pointer, which the next step fills.
  auto& format = formats[{version, baseMark, markSize}];
  if (!format)
    format = std::make_unique<CZuzFormat>(baseMark, version, true, true, true, true, 16, 8, markSize, 4, 4);
  return *format;
}

// Exceptions of other types pass through to the caller.
int32_t ZuzErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const CZuzException& error) {
    return error.Code();
  }
  return 0;
}
