// The output VOB writer: opening, writing and patching packs, the second
// handle, truncation and the pack header check.
#include "MuxStream.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "BufferStream.h"
#include "File.h"
#include "FileSpec.h"
#include "MFiles.h"
#include "MessageAction.h"
#include "MuxLogSink.h"

struct MuxStream::Part {
  MString path;
  int64_t start = 0;  // the position of its first byte in the output
  std::unique_ptr<MFileUniv> file;
  std::unique_ptr<MFileUniv> aux;
};

// Places each flushed block in the part it belongs to, starting the next
// part where a block would reach past the current one's limit.
class MuxStream::PartPlacement : public BufferStreamOverlappedWrite::Placement {
 public:
  explicit PartPlacement(MuxStream& stream) : owner(stream) {}

  MFileUniv* Place(int64_t position, int32_t bytes, int64_t& offset) override {
    int64_t start = 0;
    MFileUniv* part = owner.PartAt(position, start, false);
    const int64_t firstSector = start / kPackSize;
    const int64_t lastSector = (position + bytes) / kPackSize - 1;
    if (position > start && lastSector >= firstSector + owner.part_limit) {
      if (!owner.StartPart(position)) return nullptr;
      part = owner.parts.back().file.get();
      start = position;
    }
    offset = position - start;
    return part;
  }

  bool Transfer(int64_t position, uint8_t* bytes, int32_t length, bool write) override {
    while (length > 0) {
      size_t next = 0;  // the index in owner.parts of the part after this one
      while (next < owner.parts.size() && owner.parts[next].start <= position) ++next;
      const MString path = next == 0 ? owner.first_part_path : owner.parts[next - 1].path;
      const int64_t start = next == 0 ? 0 : owner.parts[next - 1].start;
      const int64_t end =
          next < owner.parts.size() ? owner.parts[next].start : std::numeric_limits<int64_t>::max();
      const int32_t count = static_cast<int32_t>(std::min<int64_t>(length, end - position));
      MFileUniv part;
      if (part.FOpen(path, MFile::kReadWriteBinary) != 0) return false;
      bool moved = part.FSeek64(position - start, MFile::kSeekStart) >= 0;
      if (moved) {
        moved = (write ? part.FWrite(reinterpret_cast<const char*>(bytes), count)
                       : part.FRead(reinterpret_cast<char*>(bytes), count)) == count;
      }
      part.FClose();
      if (!moved) return false;
      position += count;
      bytes += count;
      length -= count;
    }
    return true;
  }

 private:
  MuxStream& owner;
};

MuxStream::MuxStream() = default;

MuxStream::~MuxStream() {
  // The writer waits for its write in flight before the file goes.
  writer.reset();
}

int MuxStream::SetFileName(const char16_t* name) {
  file_name = std::make_unique<MString>(name ? name : u"");
  return 0;
}

int MuxStream::GetPartCount() const { return 1 + static_cast<int>(parts.size()); }

int MuxStream::Open(int mode) {
  writer.reset();  // a write in flight lands before its file is replaced
  read_back.reset();
  file = std::make_unique<MFileUniv>();
  const MString name = file_name ? *file_name : MString();
  int32_t opened = -1;
  base_offset = 0;
  position = 0;
  if (mode == kNew) {
    parts.clear();
    placement.reset();
    first_part_path = name;
    // An earlier output in parts goes whole, its parts with it.
    MFiles earlier;
    if (MFiles::IsQuillmarkMFiles(name) && earlier.FOpen(name, MFile::kReadBinary) >= 0) earlier.FDelete();
  }
  if (mode == kAppend && MFiles::IsQuillmarkMFiles(name)) {
    // Packs appended to a list of parts would land in the list itself.
    message.Format(u"Cannot append to the VOB parts listed in \"%s\".", name);
    CMessageAction::Error(nullptr, message.c_str());
    return 14;
  }
  if (mode == kNew || mode == kAppend) {
    opened = file->FOpen(name, mode == kNew ? MFile::kHandleWriteCreate : MFile::kHandleWriteOpen);
    if (opened == 0 && mode == kAppend) base_offset = file->GetSize();
    // The multiplexer patches the navigation packs and the layout copies
    // the VOB right after it is written.
    if (opened == 0) file->FKeepWrittenInCache();
    writer = std::make_unique<BufferStreamOverlappedWrite>();
    if (writer->Init(file.get(), base_offset, kBlockSectors) != 0) {
      writer.reset();
      return 1;
    }
    if (mode == kNew && part_limit > 0) {
      placement = std::make_unique<PartPlacement>(*this);
      writer->SetPlacement(placement.get());
    }
  } else if (parts.empty()) {
    opened = file->FOpen(name, MFile::kReadBinary);
  } else {
    // The parts read back as one file; the first stays open on its own.
    opened = file->FOpen(first_part_path, MFile::kReadBinary);
    auto whole = std::make_unique<MFiles>();
    if (opened == 0 && whole->FOpen(name, MFile::kReadBinary) < 0) opened = -1;
    read_back = std::move(whole);
  }
  return opened != 0 ? 14 : 0;
}

MString MuxStream::PartPath(int number) const {
  MString path = file_name ? *file_name : MString();
  MString suffix;
  suffix.Format(u".cfx.%d", number - 1);
  return path + suffix;
}

MFileUniv* MuxStream::PartAt(int64_t at, int64_t& start, bool aux) const {
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    if (at >= part->start) {
      start = part->start;
      return aux ? part->aux.get() : part->file.get();
    }
  }
  start = 0;
  return aux ? aux_file.get() : file.get();
}

bool MuxStream::StartPart(int64_t at) {
  if (parts.empty()) {
    // The first part has been written under the output's own name, which will
    // hold the list: it moves aside (its handle stays good).
    const MString first = PartPath(1);
    if (std::rename(first_part_path.ToUtf8().c_str(), first.ToUtf8().c_str()) != 0) return false;
    first_part_path = first;
  }
  // The part before ends exactly here (the file may have been sized for
  // the whole output).
  int64_t start = 0;
  MFileUniv* previous = PartAt(at, start, false);
  if (!previous || previous->FSetFileSize(at - start + (parts.empty() ? base_offset : 0)) != 0) return false;
  Part next;
  next.path = PartPath(GetPartCount() + 1);
  next.start = at;
  next.file = std::make_unique<MFileUniv>();
  if (next.file->FOpen(next.path, MFile::kHandleWriteCreate) != 0) return false;
  next.file->FKeepWrittenInCache();
  parts.push_back(std::move(next));
  // The list names every part from now on, whatever happens to the run.
  return ListParts();
}

bool MuxStream::ListParts() {
  if (parts.empty() || !file_name) return true;
  MFiles list;
  if (list.NewInfo(MFileSpecWin(*file_name)) != 0) return false;
  if (list.AddToInfoFile(MFileSpecWin(first_part_path)) != 0) return false;
  for (const Part& part : parts)
    if (list.AddToInfoFile(MFileSpecWin(part.path)) != 0) return false;
  return true;
}

void MuxStream::ReportDiskFull() {
  message.Format(u"Disk may be full since failed in writing to disk: (%s)",
                 file_name ? file_name->c_str() : u"");
  CMessageAction::Error(nullptr, message.c_str());
}

int MuxStream::Close() {
  if (writer && writer->WaitPending() != 0) {
    ReportDiskFull();
    return 15;
  }
  if (file) file->FClose();
  for (Part& part : parts) part.file->FClose();
  return 0;
}

int MuxStream::WritePack(const uint8_t* data, int32_t size) {
  if (!file || !writer || size != kPackSize || !data) return -1;
  if (const int appended = writer->Append(position, data, size); appended != 0) {
    if (appended == 1) return 1;  // no memory for a larger VOBU
    ReportDiskFull();
    return 15;
  }
  position += size;
  return 0;
}

int MuxStream::Flush(int index) {
  if (!writer) return -1;
  if (writer->Flush(index) != 0) {
    ReportDiskFull();
    return 15;
  }
  return 0;
}

int MuxStream::SeekAndWrite(int64_t at, const uint8_t* source, int32_t length) {
  if (!file || !writer) return -1;
  return writer->SeekAndWrite(at, source, length);
}

int MuxStream::SeekAndRead(int64_t at, uint8_t* destination, int32_t length) {
  if (!file || !writer) return -1;
  return writer->SeekAndRead(at, destination, length);
}

uint8_t* MuxStream::GetWriteBuffer() { return writer ? writer->GetWriteBuffer() : nullptr; }

int MuxStream::Skip(int32_t count) {
  if (count == 0) return 0;
  position += count;
  if (position < 0) return -1;
  if (file && !file->IsHandleMode()) file->FSeek64(base_offset + position, MFile::kSeekStart);
  return 0;
}

int MuxStream::Truncate(int64_t size) {
  truncated_size = size / kPackSize * kPackSize;
  const int64_t length = base_offset + truncated_size;
  if (!parts.empty()) {
    // Parts wholly past the size go; the last one left ends at it.
    while (!parts.empty() && parts.back().start >= length) {
      parts.back().file->FClose();
      ::unlink(parts.back().path.ToUtf8().c_str());
      parts.pop_back();
      if (parts.empty()) {
        // One file again: it takes the output's name back from the list.
        if (std::rename(first_part_path.ToUtf8().c_str(), file_name->ToUtf8().c_str()) != 0) return -1;
        first_part_path = *file_name;
      } else if (!ListParts()) {
        return -1;
      }
    }
    const int64_t start = parts.empty() ? 0 : parts.back().start;
    MFileUniv sizing;
    const MString path = parts.empty() ? first_part_path : parts.back().path;
    if (sizing.FOpen(path, MFile::kReadWriteBinary) != 0) return -1;
    const int result = sizing.FSetFileSize(length - start) == 0 ? 0 : -1;
    sizing.FClose();
    return result;
  }
  if (file && file->FSetFileSize(length) == 0) return 0;
  // The file has been closed: a handle of its own sets the size.
  MFileUniv sizing;
  if (!file_name || sizing.FOpen(*file_name, MFile::kReadWriteBinary) != 0) return -1;
  const int result = sizing.FSetFileSize(length) == 0 ? 0 : -1;
  sizing.FClose();
  return result;
}

int MuxStream::OpenAux() {
  aux_file = std::make_unique<MFileUniv>();
  const MString name = parts.empty() ? (file_name ? *file_name : MString()) : first_part_path;
  if (aux_file->FOpen(name, MFile::kReadWriteBinary) != 0) return 14;
  for (Part& part : parts) {
    part.aux = std::make_unique<MFileUniv>();
    if (part.aux->FOpen(part.path, MFile::kReadWriteBinary) != 0) return 14;
  }
  return 0;
}

int MuxStream::CloseAux() {
  if (aux_file) aux_file->FClose();
  for (Part& part : parts)
    if (part.aux) part.aux->FClose();
  return 0;
}

int MuxStream::AuxRead(int64_t at, uint8_t* destination, int32_t length) {
  int64_t start = 0;
  MFileUniv* part = PartAt(at - base_offset, start, true);
  const int64_t offset = start == 0 ? at : at - base_offset - start;
  if (!part || length < 0 || offset < 0 || part->FSeek64(offset, MFile::kSeekStart) < 0) return -1;
  return part->FRead(reinterpret_cast<char*>(destination), length) == length ? 0 : -1;
}

int MuxStream::AuxWrite(int64_t at, const uint8_t* source, int32_t length) {
  int64_t start = 0;
  MFileUniv* part = PartAt(at - base_offset, start, true);
  const int64_t offset = start == 0 ? at : at - base_offset - start;
  if (!part || length < 0 || offset < 0 || part->FSeek64(offset, MFile::kSeekStart) < 0) return -1;
  return part->FWrite(reinterpret_cast<const char*>(source), length) == length ? 0 : -1;
}

void MuxStream::AuxPrefetch(int64_t at, int32_t length) {
  int64_t start = 0;
  MFileUniv* part = PartAt(at - base_offset, start, true);
  const int64_t offset = start == 0 ? at : at - base_offset - start;
  if (part && offset >= 0) part->FPrefetch(offset, length);
}

int MuxStream::CheckPackHeaders(MuxLogSink* log, int32_t minScrStep) {
  MFile* source = read_back ? read_back.get() : file.get();
  if (!source) return 0;
  if (source->FSeek64(base_offset, MFile::kSeekStart) < 0) return 35;
  auto report = [&](const MString& text) {
    CMessageAction::Error(nullptr, text.c_str());
    if (log) log->WriteLog(text.c_str());
  };
  constexpr int32_t kBlock = 4194304;
  std::vector<uint8_t> block(kBlock);
  int result = 0;
  bool headerWrong = false;
  uint32_t previous = 0;
  uint32_t offset = 0;  // of each pack from base_offset
  for (;;) {
    const int32_t got = source->FRead(reinterpret_cast<char*>(block.data()), kBlock);
    if (got <= 0) break;
    for (int32_t at = 0; at + kPackSize <= got; at += kPackSize, offset += kPackSize) {
      const uint8_t* pack = block.data() + at;
      if (pack[0] != 0 || pack[1] != 0 || pack[2] != 1 || pack[3] != 0xBA) {
        // The four bytes as two lowercase hex digits each.
        char16_t bytes[9] = {};
        for (int i = 0; i < 4; ++i) {
          bytes[2 * i] = u"0123456789abcdef"[pack[i] >> 4];
          bytes[2 * i + 1] = u"0123456789abcdef"[pack[i] & 0x0F];
        }
        message.Format(u"PackHeader is wrong (0x%s) at address 0x%x", bytes, offset);
        report(message);
        result = 36;
        headerWrong = true;
        continue;
      }
      if (headerWrong) continue;
      // SCR base bits 31..0 from bytes 4..8 (bit 32 and the extension
      // are left out).
      const uint32_t scr =
          (static_cast<uint32_t>(pack[4] & 0x03) << 30) | (static_cast<uint32_t>(pack[5]) << 22) |
          (static_cast<uint32_t>(pack[6] & 0xF8) << 14) | (static_cast<uint32_t>(pack[6] & 0x03) << 13) |
          (static_cast<uint32_t>(pack[7]) << 5) | (static_cast<uint32_t>(pack[8]) >> 3);
      if (scr == 0) {
        previous = scr;
        continue;
      }
      if (scr < previous) {
        message.Format(u"SCR(%d) is decreaesed from previous SCR(%d).", scr, previous);
        report(message);
        return 47;
      }
      if (static_cast<int32_t>(scr - previous) < minScrStep) {
        message.Format(u"SCR difference is less than %d from previous pack. (%d and %d)", minScrStep,
                       previous, scr);
        report(message);
        return 48;
      }
      previous = scr;
    }
  }
  return result;
}
