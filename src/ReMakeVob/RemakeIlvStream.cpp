// CRemakeIlvStream: see RemakeIlvStream.h.
#include "RemakeIlvStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "ByteFields.h"
#include "MessageAction.h"
#include "PciDsiData.h"

namespace {

// Moves a VOB and its text list to new numbers in one pass, with m_vobu as the row that the steps
// share. The VOB, the list and the new values must be set first, because NextRow derives the list
// offset from them. Each NextRow then loads a row, from which RewriteVobu patches the packs on
// disk and WriteRow appends text to the list held in memory. Finish ends the pass and alone puts
// that text on disk. Steps that can fail return 0 or a nonzero code.
constexpr int32_t kPackBytes = IlvMuxStream::kPackBytes;
constexpr int kPciAt = 45;
constexpr int kDsiAt = 1031;
// The navigation pack's fields the remake changes, as offsets in the pack
// (the PCI packet's data from kPciAt, the DSI packet's from kDsiAt), and
// the reserved tails that the packets' writers always put as zeros.
constexpr int kPciNvPckLbn = kPciAt + 0;
constexpr int kPciVobuCat = kPciAt + 4;  // APSTB in its top two bits, the rest zero
// The tails end at pack offsets 1024 (45 + 961 + 18) and 2048 (1031 + 546 + 471), so clearing the
// first stops short of the DSI data at 1031.
constexpr int kPciZeroTail = kPciAt + 961;
constexpr int kPciZeroTailBytes = 18;
constexpr int kDsiNvPckLbn = kDsiAt + 4;
constexpr int kDsiVobuVobIdn = kDsiAt + 24;
constexpr int kDsiVobuAdpId = kDsiAt + 26;
constexpr int kDsiZeroTail = kDsiAt + 546;
constexpr int kDsiZeroTailBytes = 471;

void ShowStreamError(const char16_t* format, const MString& path) {
  MString text;
  text.Format(format, path);
  CMessageAction::Error(nullptr, text.c_str(), kMessageTargetDefault);
}

// Looks for the start code 00 00 01 BB, an MPEG system header, directly after a 14-byte pack
// header. Nothing else in the pack is checked.
bool IsNavPack(const uint8_t* pack) {
  return pack[14] == 0 && pack[15] == 0 && pack[16] == 1 && pack[17] == 0xBB;
}

// The text between the next pair of double quotes from at.
bool NextQuoted(const std::string& line, size_t& at, std::string& out) {
  // Both at and out change only when a whole pair is found; at then stands behind the closing
  // quote, ready for the next call.
  const size_t open = line.find('"', at);
  if (open == std::string::npos) return false;
  const size_t close = line.find('"', open + 1);
  if (close == std::string::npos) return false;
  out = line.substr(open + 1, close - open - 1);
  at = close + 1;
  return true;
}

bool ParseRow(const std::string& line, RemakeVobuInfo& row) {
  char type[256], cell[256];
  int consumed = 0;
  // The widths of 255 leave room for the terminating zero in the 256-byte buffers. %n stores how
  // far the scan came but is not counted in the result, hence 7 for eight arguments.
  if (std::sscanf(line.c_str(), "%255s %d %d %d %255s %d %d%n", type, &row.number, &row.firstSector,
                  &row.lastSector, cell, &row.vobId, &row.cellId, &consumed) != 7)
    return false;
  row.type = type;
  row.cell = cell;
  size_t at = static_cast<size_t>(consumed);
  row.scene.clear();
  row.data.clear();
  // The quoted texts and the last three numbers are optional. Clearing them first keeps values of
  // the previous row, which the caller copied in, from showing through when a line ends early.
  row.streamId = row.frames = row.hli = 0;
  if (!NextQuoted(line, at, row.scene) || !NextQuoted(line, at, row.data)) return true;
  std::sscanf(line.c_str() + at, "%d %d %d", &row.streamId, &row.frames, &row.hli);
  return true;
}

}  // namespace

CRemakeIlvStream::CRemakeIlvStream() = default;
CRemakeIlvStream::~CRemakeIlvStream() = default;

int CRemakeIlvStream::SetMuxFile(const MString& vobPath) {
  m_vobPath = vobPath;
  // A stream set beforehand is kept; otherwise one is made here.
  if (!m_stream) m_stream = std::make_unique<IlvMuxStream>();
  if (m_stream->Open(vobPath) != 0) {
    ShowStreamError(u"Cannot file \"%s\"", vobPath);
    return 37;
  }
  return 0;
}

int CRemakeIlvStream::SetVobuListFile(const MString& listPath) {
  m_listPath = listPath;
  // The new list is made in memory and written beside the old one at the
  // end; check now that it can be created there.
  const std::string tmp = (listPath + u".tmp").ToUtf8();
  // On success the empty file stays until Finish overwrites or removes it.
  std::FILE* probe = std::fopen(tmp.c_str(), "wb");
  if (!probe) return 19;
  std::fclose(probe);
  std::ifstream in(listPath.ToUtf8(), std::ios::binary);
  if (!in) {
    std::remove(tmp.c_str());
    return 38;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  m_in_vobu_list.clear();
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    // Each line keeps its newline, so comment lines can be copied byte for byte: "a\nb" gives
    // "a\n" and "b".
    m_in_vobu_list.push_back(text.substr(at, next - at));
    at = next;
  }
  m_nextLine = 0;
  return 0;
}

int CRemakeIlvStream::ReadPack(int64_t sector, uint8_t* pack) {
  if (!m_stream || !m_stream->IsOpen()) return 16;
  if (m_stream->SeekPack(sector) != 0) {
    ShowStreamError(u"(cannot seek \"%s\")", m_vobPath);
    return 10;
  }
  const int32_t read = m_stream->ReadPacks(pack, 1);
  if (read < 0) {
    ShowStreamError(u"(cannot read from \"%s\")\n", m_vobPath);
    return 13;
  }
  if (read < kPackBytes) {
    // A short pack is never written back: the VOB is not extended.
    MString text;
    text.Format(u"(cannot read specified size (%d) from \"%s\", read %d)", kPackBytes, m_vobPath, read);
    CMessageAction::Error(nullptr, text.c_str(), kMessageTargetDefault);
    return 13;
  }
  return 0;
}

int CRemakeIlvStream::WritePacks(const uint8_t* packs, int32_t count) {
  // A negative result means nothing was written, a smaller one that only part was; both end in
  // code 18 and differ only in the message.
  const int32_t written = m_stream->WritePacks(packs, count);
  if (written < 0) {
    ShowStreamError(u"(cannot write to \"%s\")\n", m_vobPath);
    ShowStreamError(u" Cannot write to \"%s\"", m_vobPath);
    return 18;
  }
  if (written < count * kPackBytes) {
    MString text;
    text.Format(u"(cannot write specified size (%d) to \"%s\", write %d)", count * kPackBytes, m_vobPath,
                written);
    CMessageAction::Error(nullptr, text.c_str(), kMessageTargetDefault);
    return 18;
  }
  return 0;
}

int CRemakeIlvStream::ReadFirstNavPack() {
  uint8_t pack[kPackBytes];
  const int code = ReadPack(0, pack);
  if (code != 0) return code;
  PciDsiData data;
  if (data.Init() != 0) {
    CMessageAction::Error(nullptr, u"Cannot allocate memory", kMessageTargetDefault);
    return 1;
  }
  // These two values outlast the rows, since NextRow builds each new row on a copy of m_vobu.
  m_vobu.oldFirstLbn = static_cast<int32_t>(data.PciBufToInfo(pack + kPciAt)->GetPciGi()->GetNvPckLbn());
  m_vobu.oldVobId = data.DsiBufToInfo(pack + kDsiAt)->GetDsiGi()->GetVobuVobIdn();
  return m_stream->SeekPack(0) == 0 ? 0 : 10;
}

bool CRemakeIlvStream::NextRow() {
  while (m_nextLine < m_in_vobu_list.size()) {
    const std::string& line = m_in_vobu_list[m_nextLine++];
    if (!line.empty() && line[0] == '#') {
      m_out_vobu_list += line;
      continue;
    }
    // Parsing into a copy leaves m_vobu intact when the line is no row. Such a line is skipped and
    // does not reach the new list.
    RemakeVobuInfo row = m_vobu;
    if (!ParseRow(line, row)) continue;
    m_vobu = row;
    // The row at sector 0 fixes the offset for those after it. With a new VOB_ID of 5 and a first
    // row of 1 the offset is 4, so a later row of 2 becomes 6.
    if (m_vobu.firstSector == 0) m_listOffset = m_vobId - m_vobu.vobId;
    return true;
  }
  return false;
}

// m_vobu keeps the old VOB_ID; the offset is added only on output, here and in RewriteNavPack, so
// the two can be called in either order. The fields follow the order ParseRow reads, and the
// quotes are written even around empty texts.
void CRemakeIlvStream::WriteRow() {
  const RemakeVobuInfo& r = m_vobu;
  char numbers[256];
  std::snprintf(numbers, sizeof numbers, "\t%d\t%d\t%d\t", r.number, r.firstSector, r.lastSector);
  char ids[128];
  std::snprintf(ids, sizeof ids, "\t%d\t%d\t\"", r.vobId + m_listOffset, r.cellId);
  char tail[128];
  std::snprintf(tail, sizeof tail, "\"\t%d\t%d\t%d\n", r.streamId, r.frames, r.hli);
  m_out_vobu_list += r.type + numbers + r.cell + ids + r.scene + "\"\t\"" + r.data + tail;
}

// Patches the changed fields where they lie: the bytes are those a full
// parse and rewrite of both packets gives (the other fields are written
// back as read, the reserved tails as zeros), at a fraction of its cost.
void CRemakeIlvStream::RewriteNavPack(uint8_t* pack) {
  // A VOB starting at 1000 and a row starting at 24 give 1024.
  m_vobu.nvPckLbn = static_cast<uint32_t>(m_firstLbn) + static_cast<uint32_t>(m_vobu.firstSector);
  m_vobu.vobuVobIdn = static_cast<uint16_t>(m_vobu.vobId + m_listOffset);
  // A nonzero adaptation id forces the trigger bits to 0. Otherwise the low two bits of m_aps move
  // to the top of the 16-bit field: 2 becomes 0x8000.
  const uint32_t apstb = static_cast<uint32_t>(m_adaptation == 0 ? m_aps : 0) & 3;
  SetMB32(pack + kPciNvPckLbn, m_vobu.nvPckLbn);
  SetMB16(pack + kPciVobuCat, apstb << 14);
  std::memset(pack + kPciZeroTail, 0, kPciZeroTailBytes);
  SetMB32(pack + kDsiNvPckLbn, m_vobu.nvPckLbn);
  SetMB16(pack + kDsiVobuVobIdn, m_vobu.vobuVobIdn);
  pack[kDsiVobuAdpId] = static_cast<uint8_t>(m_adaptation);
  std::memset(pack + kDsiZeroTail, 0, kDsiZeroTailBytes);
}

// Returns true only if the pack was changed and must be written back. Bits 0x30 of byte 20 are the
// scrambling control: setting turns 0x80 into 0x90, clearing does the reverse. When scrambling is
// wanted, a pack with either bit set already counts as scrambled and keeps its value.
bool CRemakeIlvStream::RewriteScrambling(uint8_t* pack) const {
  const bool scrambled = (pack[20] & 0x30) != 0;
  if (m_adaptation == 0 && m_scrambling) {
    if (scrambled) return false;
    pack[20] = static_cast<uint8_t>((pack[20] & ~0x30) | 0x10);
    return true;
  }
  if (!scrambled) return false;
  pack[20] = static_cast<uint8_t>(pack[20] & ~0x30);
  return true;
}

int CRemakeIlvStream::ReadRange(int64_t sector, int32_t count, int32_t& whole) {
  whole = 0;
  if (!m_stream || !m_stream->IsOpen()) return 16;
  if (m_stream->SeekPack(sector) != 0) {
    ShowStreamError(u"(cannot seek \"%s\")", m_vobPath);
    return 10;
  }
  // m_packs starts at the VOBU's first sector, so with a first sector of 100, sector 102 lands at
  // pack 2. The caller must have sized m_packs for the whole VOBU.
  uint8_t* buffer = m_packs.data() + (sector - m_vobu.firstSector) * kPackBytes;
  const int32_t read = m_stream->ReadPacks(buffer, count);
  if (read < 0) {
    ShowStreamError(u"(cannot read from \"%s\")\n", m_vobPath);
    return 13;
  }
  // Set before the error return, so the caller can still rewrite the complete packs in front of a
  // short one.
  whole = read / kPackBytes;
  if (whole < count) {
    // A short pack is never written back: the VOB is not extended.
    MString text;
    text.Format(u"(cannot read specified size (%d) from \"%s\", read %d)", kPackBytes, m_vobPath,
                read - whole * kPackBytes);
    CMessageAction::Error(nullptr, text.c_str(), kMessageTargetDefault);
    return 13;
  }
  return 0;
}

int CRemakeIlvStream::RewritePacks(int64_t from, int64_t to, bool& stop) {
  stop = false;
  int64_t run = -1;  // the first pack of a run of changed packs not yet written
  // Writes the packs from run up to, but not including, end, and forgets the run. Without a
  // pending run it does nothing and leaves the stream where it is.
  auto flush = [&](int64_t end) {
    if (run < 0) return 0;
    if (m_stream->SeekPack(run) != 0) {
      ShowStreamError(u"(cannot seek \"%s\")", m_vobPath);
      return 10;
    }
    const int code =
        WritePacks(m_packs.data() + (run - m_vobu.firstSector) * kPackBytes, static_cast<int32_t>(end - run));
    run = -1;
    return code;
  };
  for (int64_t s = from; s < to; ++s) {
    uint8_t* pack = m_packs.data() + (s - m_vobu.firstSector) * kPackBytes;
    bool changed = true;
    if (IsNavPack(pack)) {
      RewriteNavPack(pack);
    } else {
      changed = RewriteScrambling(pack);
    }
    if (changed) {
      if (run < 0) run = s;
      continue;
    }
    // An unchanged pack closes the run before it. If 100 to 102 changed and 103 did not, three
    // packs go out with one seek to 100.
    if (const int code = flush(s); code != 0) return code;
    if (s == m_vobu.firstSector + 1) {
      stop = true;  // the first pack after the navigation pack is as wanted: so is the rest
      break;
    }
  }
  // After a stop the run has already been flushed, so this call writes only when the loop reached
  // to.
  return flush(stop ? m_vobu.firstSector + 2 : to);
}

int CRemakeIlvStream::RewriteVobu() {
  const int64_t first = m_vobu.firstSector;
  const int64_t count = static_cast<int64_t>(m_vobu.lastSector) - first + 1;
  // A row whose last sector lies before its first has no packs and counts as done.
  if (count <= 0) return 0;
  m_packs.resize(static_cast<size_t>(count) * kPackBytes);
  // The navigation pack and the first pack after it decide whether the
  // rest of the VOBU is read at all.
  const int32_t head = static_cast<int32_t>(std::min<int64_t>(count, 2));
  int32_t whole = 0;
  int code = ReadRange(first, head, whole);
  bool stop = false;
  // Runs even after a failed read, for the packs that did arrive whole; the read's code is then
  // the one returned.
  int done = RewritePacks(first, first + whole, stop);
  if (code != 0 || done != 0 || stop || count <= 2) return code != 0 ? code : done;
  code = ReadRange(first + 2, static_cast<int32_t>(count - 2), whole);
  // Starting at the third pack, this call cannot meet the stop test, which looks only at the
  // second. For sectors 0 to 11 it handles 2 to 11.
  done = RewritePacks(first + 2, first + 2 + whole, stop);
  return code != 0 ? code : done;
}

int CRemakeIlvStream::Finish(bool complete) {
  const std::string tmp = (m_listPath + u".tmp").ToUtf8();
  if (!complete) {
    std::remove(tmp.c_str());
    return 0;
  }
  std::FILE* out = std::fopen(tmp.c_str(), "wb");
  bool written =
      out && std::fwrite(m_out_vobu_list.data(), 1, m_out_vobu_list.size(), out) == m_out_vobu_list.size();
  // Buffered text may reach the disk only on closing, so a failed close counts as a failed write.
  if (out && std::fclose(out) != 0) written = false;
  // The rename replaces the old list in one step; on failure the old list stays and the temporary
  // file is removed.
  if (!written || std::rename(tmp.c_str(), m_listPath.ToUtf8().c_str()) != 0) {
    std::remove(tmp.c_str());
    ShowStreamError(u"Cannot write VOBU list file \"%s\"", m_listPath);
    return 19;
  }
  return 0;
}
