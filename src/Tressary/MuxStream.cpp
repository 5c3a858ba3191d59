// The output VOB writer: opening, writing and patching packs, the second
// handle, truncation and the pack header check.
#include "MuxStream.h"

#include <vector>

#include "BufferStream.h"
#include "File.h"
#include "MessageAction.h"
#include "MuxLogSink.h"

MuxStream::MuxStream() = default;

MuxStream::~MuxStream() {
  // The writer waits for its write in flight before the file goes.
  writer.reset();
}

int MuxStream::SetFileName(const char16_t* name) {
  file_name = std::make_unique<MString>(name ? name : u"");
  return 0;
}

int MuxStream::Open(int mode) {
  writer.reset();  // a write in flight lands before its file is replaced
  file = std::make_unique<MFileUniv>();
  const MString name = file_name ? *file_name : MString();
  int32_t opened = -1;
  base_offset = 0;
  position = 0;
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
  } else {
    opened = file->FOpen(name, MFile::kReadBinary);
  }
  return opened != 0 ? 14 : 0;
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
  const MString name = file_name ? *file_name : MString();
  return aux_file->FOpen(name, MFile::kReadWriteBinary) != 0 ? 14 : 0;
}

int MuxStream::CloseAux() {
  if (aux_file) aux_file->FClose();
  return 0;
}

int MuxStream::CheckPackHeaders(MuxLogSink* log, int32_t minScrStep) {
  if (!file) return 0;
  if (file->FSeek64(base_offset, MFile::kSeekStart) < 0) return 35;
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
    const int32_t got = file->FRead(reinterpret_cast<char*>(block.data()), kBlock);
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
