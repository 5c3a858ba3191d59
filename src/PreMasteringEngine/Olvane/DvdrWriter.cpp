// The DVD-R writer.
#include "DvdrWriter.h"

#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "Clock.h"
#include "EncryptSectorMap.h"
#include "MFiles.h"
#include "MString.h"
#include "MessageAction.h"
#include "PremasterArgs.h"
#include "QuillmarkTaskBase.h"
#include "ScsiCommands.h"
#include "ScsiDeviceInfo.h"
#include "TapeWriter.h"
#include "ThreadStatus.h"
#include "TransferEvent.h"

namespace dvdrwriter {
namespace {

// Writes a disc image to a DVD recorder through SCSI commands. The Build functions lay out
// big-endian parameter lists without touching a device, and CDvdrWriter fills and sends them. Run
// identifies the drive, waits until it is ready, reads the capacity, sets the write mode, prepares
// the disc, transfers the image and flushes the recorder's cache. The drive version found first
// selects the commands and list layouts used afterwards. During the transfer one buffer is
// converted and written while the other is read ahead, and m_next carries the sector address from
// chunk to chunk.
void Put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}

void Put32(uint8_t* at, uint32_t value) {
  Put16(at, value >> 16);
  Put16(at + 2, value);
}

}  // namespace

// Compares the product name, which starts at byte 16 of the inquiry data, with the known
// recorders. Otherwise byte 36 decides: '0' or a non-digit gives version 0, '1' gives 1, and '2'
// to '9' give -1, which the caller treats as an unsupported drive.
int32_t IdentifyDvdrDrive(const uint8_t inquiry[kInquirySize]) {
  static const struct {
    const char* product;
    size_t compared;
    int32_t version;
  } kTable[] = {
      {"DVD-R   DVR-S201", 16, 201}, {"DVD-RW  DVR-103", 15, 302}, {"DVD-RW  DVR-104", 15, 302},
      {"DVD-RW  DVR-105", 15, 302},  {"DVD-RW  DVR-303", 15, 302}, {"DVD-R SW-9501", 13, 301},
  };
  for (const auto& entry : kTable)
    if (std::memcmp(inquiry + 16, entry.product, entry.compared) == 0) return entry.version;
  const int digit = std::isdigit(inquiry[36]) ? inquiry[36] - '0' : 0;
  return digit <= 1 ? digit : -1;
}

void BuildWriteParameters(uint8_t list[kParameterListSize], int32_t version, bool testWrite) {
  std::memset(list, 0, kParameterListSize);
  // Versions 301 and 302 write in packets of 16 sectors; the others leave the packet fields at
  // zero.
  const bool packet = version == 301 || version == 302;
  Put16(list, packet ? 0 : 0x0042);
  // Announces the 8-byte block descriptor at bytes 8 to 15, so the mode page itself begins at byte
  // 16.
  Put16(list + 6, 8);
  list[8] = version == 0 || version == 1 ? 1 : 0;
  list[14] = 0x08;  // block length 2048
  list[16] = 0x05;
  list[17] = 0x32;
  // Version 0 gives 0x04, versions 1 and 201 give 0x22, and 301 and 302 give 0x62. A test write
  // adds 0x10, so a simulated write on version 302 sends 0x72.
  list[18] = static_cast<uint8_t>((version == 0 ? 4 : 2) | (testWrite ? 0x10 : 0) |
                                  (version != 0 ? 0x20 : 0) | (packet ? 0x40 : 0));
  list[19] = packet ? 5 : 0;
  list[20] = packet ? 8 : 0;
  list[21] = packet ? 16 : 1;
  Put32(list + 26, packet ? 16 : 0);
}

void BuildPhysicalFormat(uint8_t list[kPhysicalFormatListSize], const uint8_t info[18], int64_t imageBytes) {
  std::memset(list, 0, kPhysicalFormatListSize);
  // Counts the bytes after this length field: two zero bytes, the two-byte length 18 and the 18
  // bytes of format data.
  Put16(list, 22);
  Put16(list + 4, 18);
  uint8_t* format = list + 6;
  std::memcpy(format, info, 18);
  format[0] = 0x01;
  // The high nibble comes from the disc's own information and only the low one is forced.
  format[2] = static_cast<uint8_t>((format[2] & 0xF0) | 0x01);
  format[3] = 0;
  format[5] = 0x03;
  format[6] = 0;
  format[7] = 0;
  // The last data sector, counted from 0x30000 in whole 32768-byte blocks of 16 sectors. An image
  // of 100000 bytes needs 4 blocks, or 64 sectors, which gives 0x2FFFF + 0x40 = 0x3003F.
  const int64_t end = 0x2FFFF + 16 * ((imageBytes + 32767) / 32768);
  format[9] = static_cast<uint8_t>(end >> 16);
  format[10] = static_cast<uint8_t>(end >> 8);
  format[11] = static_cast<uint8_t>(end);
}

void BuildSwitchList(uint8_t list[kSwitchListSize], bool on) {
  std::memset(list, 0, kSwitchListSize);
  Put16(list, 6);
  list[4] = on ? 0x04 : 0x00;
}

}  // namespace dvdrwriter

namespace {

using namespace dvdrwriter;

template <typename... Args>
MString Text(const char16_t* format, const Args&... args) {
  MString text;
  text.Format(format, args...);
  return text;
}

// The trace line of the image's size in megabytes.
MString SizeTrace(double megabytes) {
  char text[64];
  std::snprintf(text, sizeof text, "The size of Disc Image:<%4.1f MB>\n", megabytes);
  return MString::FromUtf8(text);
}

// Memory from aligned_alloc must go back through free; the default deleter of unique_ptr would
// call delete on it.
struct FreeDeleter {
  void operator()(uint8_t* p) const { std::free(p); }
};
using AlignedBuffer = std::unique_ptr<uint8_t, FreeDeleter>;

// Page-aligned and zero-filled: the alignment every file system asks of
// unbuffered reads here (4096 covers 512- and 4096-byte logical blocks).
AlignedBuffer Allocate(size_t bytes) {
  // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 5000 bytes
  // become 8192. A failed allocation yields an empty pointer that callers must test.
  auto* p = static_cast<uint8_t*>(std::aligned_alloc(4096, (bytes + 4095) / 4096 * 4096));
  if (p) std::memset(p, 0, bytes);
  return AlignedBuffer(p);
}

// The writer's state: one set for the library, one write at a time.
class CDvdrWriter {
 public:
  int Run(MDumpToMediaArg& arg);

 private:
  bool OpenPremasterLog(const MString& folder);
  void ClosePremasterLog();
  void WritePremasterLog(const MString& line);
  bool IdentifyDvdrDrive(const uint8_t inquiry[kInquirySize]);
  bool ReadDiscCapacity();
  bool SetWriteParameters(bool testWrite);
  bool WriteDiscImage(const MString& path);
  bool SendPhysicalFormat(int64_t imageBytes);
  bool ReserveTrack(int64_t imageBytes);
  bool WriteImageDoubleBuffered(MFiles& file, int64_t imageBytes);
  bool WriteChunk(uint8_t* chunk, int64_t bytes);
  bool WriteChunkPart(const uint8_t* part, int64_t bytes);
  int DoWriteBufferToDevice(const uint8_t* part, int64_t bytes, int32_t pieceBytes);
  bool SendAdaptationSwitch(bool on);
  bool FinalizeDisc();

  void Error(const MString& text) { CMessageAction::Error(nullptr, text.c_str()); }
  // Describes the sense data held in m_request, so it has to be called after a result of 2 and
  // before the next command reuses the request.
  void ShowSense() {
    char text[256] = {};
    FormatSense(m_request, text, sizeof text);
    Error(MString::FromUtf8(text));
  }
  // Waits on the build steps' clock; a stop ends the wait early.
  void Pause(int64_t milliseconds) {
    // The mutex and condition are local, so nobody else can signal them. The wait ends at the
    // deadline or when WaitUntil finds the stop condition true.
    std::mutex mutex;
    std::condition_variable changed;
    std::unique_lock<std::mutex> lock(mutex);
    CClock& clock = CClock::Get();
    clock.WaitUntil(lock, changed, clock.NowMilliseconds() + milliseconds,
                    [this] { return m_task.IsStop(); });
  }

  MQuillmarkTaskBase m_task;
  // Stays null unless the trace is switched on; WritePremasterLog then does nothing.
  FILE* m_log = nullptr;
  uint8_t m_address[3] = {};
  SScsiRequest m_request;
  int m_last = 0;  // the last SCSI result
  int32_t m_sectorSize = 2048;
  // One of 0, 1, 201, 301 or 302 after a successful identification, otherwise -1.
  int32_t m_version = -1;
  // Counted in sectors, not bytes.
  int64_t m_capacity = 0;
  int32_t m_adaptation = 0;
  // First and last sector of the video files, the last one included. A zero in either turns the
  // adaptation switching in WriteChunk off.
  int32_t m_firstVideo = 0;
  int32_t m_lastVideo = 0;
  // Borrowed from the argument for the run and not freed here. WriteChunk fails while it is null.
  CEncryptSectorMap* m_map = nullptr;
  int64_t m_next = 0;    // the running sector address
  int64_t m_failed = 0;  // the first sector of a failed write
};

bool CDvdrWriter::OpenPremasterLog(const MString& folder) {
  // Without the environment variable there is no trace and that counts as success. With it, a log
  // that cannot be opened makes Run fail before the device is used.
  if (!std::getenv("TORVAN_PREMASTER_LOG")) return true;
  std::string path = folder.ToUtf8();
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  path += "/premaster.log";
  m_log = std::fopen(path.c_str(), "w");
  return m_log != nullptr;
}

void CDvdrWriter::ClosePremasterLog() {
  if (m_log) std::fclose(m_log);
  m_log = nullptr;
}

void CDvdrWriter::WritePremasterLog(const MString& line) {
  if (!m_log) return;
  std::fputs(line.ToUtf8().c_str(), m_log);
  // Flushing after each line keeps the trace complete up to the last step if the process dies.
  std::fflush(m_log);
}

bool CDvdrWriter::IdentifyDvdrDrive(const uint8_t inquiry[kInquirySize]) {
  m_version = dvdrwriter::IdentifyDvdrDrive(inquiry);
  return m_version >= 0;
}

bool CDvdrWriter::ReadDiscCapacity() {
  if (m_version == 0 || m_version == 1) {
    uint8_t data[8] = {};
    m_last = ScsiReadCapacity(m_address, m_request, data, sizeof data);
    if (m_last != 0) {
      if (m_last == 2)
        ShowSense();
      else
        Error(Text(u"ReadCapacity failed. scsiStatus<%d>", m_last));
      return false;
    }
    // The drive reports the address of the last sector, so one is added for the count: 00 23 05 3F
    // gives 0x230540, or 2295104 sectors. The 32-bit casts keep the top byte from being shifted
    // into a sign bit.
    m_capacity =
        int64_t{(uint32_t{data[0]} << 24) | (uint32_t{data[1]} << 16) | (data[2] << 8) | data[3]} + 1;
  } else if (m_version == 201 || m_version == 301 || m_version == 302) {
    uint8_t disc[41] = {};
    m_last = ScsiReadDiscInformation(m_address, m_request, disc, sizeof disc);
    if (m_last != 0) {
      if (m_last == 2)
        ShowSense();
      else
        Error(Text(u"Read Disc Info failed. scsiStatus<%d>", m_last));
      return false;
    }
    // The low two bits give the disc status, and zero means empty. A disc that was begun or closed
    // is refused before anything is sent to change it.
    if ((disc[2] & 0x03) != 0) {
      Error(MString(u"Disc is NOT empty disc."));
      return false;
    }
    uint8_t track[36] = {};
    m_last = ScsiReadTrackInformation(m_address, m_request, track, sizeof track);
    if (m_last != 0) {
      if (m_last == 2)
        ShowSense();
      else
        Error(Text(u"Read RZone Info failed. scsiStatus<%d>", m_last));
      return false;
    }
    // Bytes 16 to 19 hold the number of free blocks. This is already a count, so nothing is added
    // as it is for the capacity command above.
    m_capacity = (uint32_t{track[16]} << 24) | (uint32_t{track[17]} << 16) | (track[18] << 8) | track[19];
  } else {
    return false;
  }
  WritePremasterLog(Text(u"Disc Capacity: <%d> sector\n", m_capacity));
  return true;
}

bool CDvdrWriter::SetWriteParameters(bool testWrite) {
  uint8_t list[kParameterListSize];
  BuildWriteParameters(list, m_version, testWrite);
  m_last = ScsiModeSelect10(m_address, m_request, list);
  if (m_last == 2)
    ShowSense();
  else if (m_last != 0)
    Error(MString(u"Unknown result - Virtual write mode failed"));
  return m_last == 0;
}

bool CDvdrWriter::SendPhysicalFormat(int64_t imageBytes) {
  // Room for a 4-byte header and 2048 bytes of data. The header is skipped below, where the disc's
  // own format information serves as the base for the list sent back.
  std::unique_ptr<uint8_t[]> info(new uint8_t[2052]());
  m_last = ScsiReadDvdStructure(m_address, m_request, info.get(), 0, 0, 2052, 0, 0, 0);
  if (m_last != 0) {
    if (m_last == 2)
      ShowSense();
    else
      Error(MString(u"Read DVD Info failed"));
    return false;
  }
  uint8_t list[kPhysicalFormatListSize];
  BuildPhysicalFormat(list, info.get() + 4, imageBytes);
  m_last = ScsiSendDvdStructure(m_address, m_request, list, sizeof list, 0, 0, 0, 0);
  if (m_last != 0) {
    if (m_last == 2)
      ShowSense();
    else
      Error(MString(u"Write DVD Info failed"));
    return false;
  }
  return true;
}

bool CDvdrWriter::ReserveTrack(int64_t imageBytes) {
  // A last sector the image fills only in part is written whole (zeros
  // after the image), so it is reserved too.
  m_last = ScsiReserveTrack(m_address, m_request, static_cast<uint32_t>((imageBytes + 2047) / 2048));
  if (m_last == 2) ShowSense();
  return m_last == 0;
}

bool CDvdrWriter::WriteDiscImage(const MString& path) {
  if (m_version != 0 && m_version != 1 && m_version != 201 && m_version != 301 && m_version != 302) {
    Error(Text(u"Unsupported drive version(%d).", m_version));
    return false;
  }
  MFiles file;
  if (file.FOpen(path, MFile::kHandleRead) != 0) {
    Error(Text(u"DiscImage \"%s\" can not be opened.", path));
    return false;
  }
  int64_t imageBytes = file.FGetFileSize();
  if (imageBytes < 0) {
    file.FClose();
    Error(Text(u"DiscImage \"%s\" can not be opened.", path));
    return false;
  }
  if (imageBytes / m_sectorSize > m_capacity) {
    const MString over =
        Text(u"Total sector size of Disc Image<%d> is over than maximum DVD-R disc sector<%d>.",
             imageBytes / m_sectorSize, m_capacity);
    const MString rest(u"The rest of DiscImage will not be written to DVD-R disc.");
    CMessageAction::Warning(nullptr, over.c_str());
    WritePremasterLog(over + u"\n");
    CMessageAction::Warning(nullptr, rest.c_str());
    WritePremasterLog(rest + u"\n");
    // An oversized image is cut rather than refused. The steps below use the reduced size, so
    // reservation, progress and transfer end at the disc's capacity, and the run can still succeed
    // after the warnings.
    imageBytes = m_capacity * m_sectorSize;
  }
  // Version 0 is told the size through the physical format information, the other versions through
  // a track reservation. Either must succeed before the first data sector is sent.
  const bool prepared = m_version == 0 ? SendPhysicalFormat(imageBytes) : ReserveTrack(imageBytes);
  if (!prepared) {
    Error(MString(u"Disc could not be initialized"));
    file.FClose();
    return false;
  }
  CMessageAction::Inform(nullptr, u"Writing data.");
  WritePremasterLog(MString(u"Using Double Buffer for Writing \n"));
  // A failed or cancelled transfer skips FinalizeDisc; the image file is closed either way.
  bool ok = WriteImageDoubleBuffered(file, imageBytes);
  if (!ok)
    Error(MString(u"Disc could not be written"));
  else
    ok = FinalizeDisc();
  file.FClose();
  return ok;
}

bool CDvdrWriter::WriteImageDoubleBuffered(MFiles& file, int64_t imageBytes) {
  // 1024 sectors make 2 MiB per buffer. An image of 5 MiB is handled as chunks of 2, 2 and 1 MiB
  // in buffers 0, 1 and 0.
  const int64_t chunkBytes = int64_t{m_sectorSize} * 1024;
  AlignedBuffer buffers[2] = {Allocate(static_cast<size_t>(chunkBytes)),
                              Allocate(static_cast<size_t>(chunkBytes))};
  if (!buffers[0] || !buffers[1]) {
    Error(MString(u"Memory allocation failed."));
    return false;
  }
  const double megabytes = static_cast<double>(imageBytes / 1024) / 1024.0;
  CThreadStatus::SetRange(imageBytes / m_sectorSize);
  CThreadStatus::SetPosition(0);
  CThreadStatus::SetStatus(tapewriter::ImageSizeStatus(imageBytes).c_str());
  WritePremasterLog(SizeTrace(megabytes));

  CTransferEvent event;
  STransferRecord record;
  bool pending = false;
  // Starts the read of length bytes at offset into buffer.
  auto start = [&](int64_t offset, uint8_t* buffer, int64_t length) {
    int32_t count = static_cast<int32_t>(length);
    // Event and record are shared by successive reads, so both are cleared first; a signal left
    // from the previous read would otherwise end the next wait at once.
    event.Reset();
    record = STransferRecord();
    if (file.FReadOverlapped(offset, reinterpret_cast<char*>(buffer), count, &record, &event) != 0)
      return false;
    pending = true;
    return true;
  };
  // Waits for the pending read of wanted bytes: false (after a message)
  // when it failed, came short or did not complete in time.
  auto finish = [&](int32_t seconds, int64_t wanted) {
    // After a timeout pending stays true, which makes the Drain object below wait for the read
    // before the buffers are released.
    const uint32_t waited = MFiles::FWaitOverlappedCompletion(&event, seconds);
    if (waited != 0) {
      Error(Text(u"Reading the disc image did not complete within %d seconds.", seconds));
      return false;
    }
    pending = false;
    if (record.error == 0 && record.transferred >= wanted) return true;
    Error(Text(u"DiscImage read failed at byte %d (error %d).", record.offset + record.transferred,
               record.error));
    return false;
  };
  // A read still running when the transfer ends is waited for, so that it
  // never lands in a freed buffer.
  struct Drain {
    bool& pending;
    CTransferEvent& event;
    // The object is declared after the buffers, the record and the event, so it is destroyed
    // before them. Moving its declaration above them would break that order.
    ~Drain() {
      if (pending) event.Wait(-1);
    }
  } drain{pending, event};

  m_next = 0;
  int64_t offset = 0, remaining = imageBytes;
  int current = 0;
  int64_t length = std::min(imageBytes, chunkBytes);
  // The first chunk is read and awaited before the loop, so each pass starts with a filled current
  // buffer.
  if (!start(0, buffers[0].get(), length) || !finish(5, length)) return false;
  while (remaining > 0) {
    if (m_task.IsStop()) {
      CMessageAction::Inform(nullptr, u"Cancel accepted");
      return false;
    }
    // From here on remaining counts the bytes behind the current chunk. It reaches zero on the
    // last chunk, which therefore starts no further read but is still written.
    remaining -= length;
    const int64_t nextLength = std::min(remaining, chunkBytes);
    if (remaining > 0) {
      CThreadStatus::SetPosition((offset + length) / 2048);
      // The next read starts before the current chunk is written, so disk and recorder work at the
      // same time on different buffers.
      if (!start(offset + length, buffers[1 - current].get(), nextLength)) return false;
    }
    // Zeros after the image in its last sector.
    uint8_t* chunk = buffers[current].get();
    // A last chunk of 5000 bytes is filled up to 6144 with 1144 zeros. Full chunks are whole
    // sectors already and get none, so the fill stays inside the buffer.
    std::memset(chunk + length, 0, static_cast<size_t>((length + 2047) / 2048 * 2048 - length));
    if (!WriteChunk(chunk, length)) return false;
    // The read must be complete before the buffers swap roles, because the next pass converts and
    // writes that data.
    if (remaining > 0 && !finish(3, nextLength)) return false;
    offset += length;
    length = nextLength;
    current = 1 - current;
  }
  CThreadStatus::SetPosition(imageBytes / 2048);
  return true;
}

// Converts the chunk in place, then writes it in one to three parts, split where the adaptation
// switch has to change. DoWriteBufferToDevice moves m_next forward, so the start is kept in first
// for working out offsets within the chunk.
bool CDvdrWriter::WriteChunk(uint8_t* chunk, int64_t bytes) {
  const int64_t first = m_next;
  int32_t error = 0;
  if (!m_map || !m_map->ConvertBuffer(chunk, bytes, static_cast<int32_t>(first), error)) {
    Error(Text(u"Converting DiscImage failed. error code: %d, lba: %d", error, first));
    return false;
  }
  const int64_t end = first + (bytes + 2047) / 2048;
  // The part of the chunk from the running address up to sector to.
  auto writeUpTo = [&](int64_t to) {
    // With first and m_next at 1024, writing up to sector 1500 sends 476 * 2048 = 974848 bytes
    // from offset 0, and the next part starts at that offset. The minimum keeps a partly filled
    // last sector from counting as full.
    const int64_t from = (m_next - first) * 2048;
    return WriteChunkPart(chunk + from, std::min(bytes, (to - first) * 2048) - from);
  };
  auto cut = [&](bool on) {
    WritePremasterLog(Text(u"SendCommandToDevice_ADP_TY: <%d>, lba <%d>\n", on ? 1 : 0, m_next));
    return SendAdaptationSwitch(on);
  };
  // The switch is off from sector 0, on from the first video sector and off again after the last
  // one. With video in 1500 to 3000, the chunk from 1024 is split before 1500 and the chunk from
  // 2048 before 3001.
  if (m_adaptation == 1 && m_firstVideo != 0 && m_lastVideo != 0 && m_version == 302) {
    if (m_next == 0 && !cut(false)) return false;
    // A boundary equal to end is handled at the end of this chunk. The next chunk then starts at
    // that address, so the strict comparison keeps the switch from being sent twice.
    if (m_next < m_firstVideo && m_firstVideo <= end && !(writeUpTo(m_firstVideo) && cut(true))) return false;
    if (m_next < int64_t{m_lastVideo} + 1 && int64_t{m_lastVideo} + 1 <= end &&
        !(writeUpTo(int64_t{m_lastVideo} + 1) && cut(false)))
      return false;
    // When a split fell exactly on the end, nothing is left and no empty write is made.
    return m_next >= end || writeUpTo(end);
  }
  return writeUpTo(end);
}

bool CDvdrWriter::WriteChunkPart(const uint8_t* part, int64_t bytes) {
  const int result = DoWriteBufferToDevice(part, bytes, m_sectorSize * 32);
  if (result == 0) return true;
  Error(Text(u"Write failed at sector %d with error %d", m_failed, result));
  if (result == 2) ShowSense();
  return false;
}

// Sends the part in pieces of at most pieceBytes, here 32 sectors or 64 KiB, through an aligned
// buffer. Returns 0, or the result of the failing command, with m_failed at the first sector of
// the piece that did not go through.
int CDvdrWriter::DoWriteBufferToDevice(const uint8_t* part, int64_t bytes, int32_t pieceBytes) {
  AlignedBuffer transfer = Allocate(static_cast<size_t>(pieceBytes));
  if (!transfer) {
    Error(MString(u"Memory allocation failed."));
    return -1;
  }
  WritePremasterLog(
      Text(u"DoWriteBufferToDevice(), inBufferSize<%d>, ASPIBufferSize<%d> \n", bytes, pieceBytes));
  CClock& clock = CClock::Get();
  for (int64_t done = 0; done < bytes;) {
    const int64_t piece = std::min<int64_t>(pieceBytes, bytes - done);
    const int64_t sectors = (piece + 2047) / 2048;
    std::memcpy(transfer.get(), part + done, static_cast<size_t>(piece));
    // The recorder takes whole sectors, so the tail of a short last piece is cleared; otherwise
    // bytes of the previous piece would be sent.
    std::memset(transfer.get() + piece, 0, static_cast<size_t>(sectors * 2048 - piece));
    const int32_t sent = static_cast<int32_t>(sectors * 2048);
    int retry = 0;
    int64_t limit = 100;
    const int64_t longWriteSince = clock.NowMilliseconds();
    for (;;) {
      m_last = m_version == 0 ? ScsiWrite12(m_address, m_request, transfer.get(), sent,
                                            static_cast<uint32_t>(m_next), static_cast<uint32_t>(sectors))
                              : ScsiWrite10(m_address, m_request, transfer.get(), sent,
                                            static_cast<uint32_t>(m_next), static_cast<uint16_t>(sectors));
      // Result 8 means the device is busy. The same piece is sent again, by default up to 100
      // times at 10 ms apart, about a second of pauses. The variable is looked up at each busy
      // answer, and text that is not a number gives a limit of 0, so no retry.
      if (m_last == 8) {
        if (const char* times = std::getenv("DVDR_RETRY_TIMES")) limit = std::strtol(times, nullptr, 10);
        if (retry >= limit) break;
        WritePremasterLog(Text(u"retry to write command: lba<%d>, retryTimes<%d> \n", m_next, retry));
        ++retry;
        // A short pause lets a busy recorder drain its buffer before the
        // piece goes again.
        Pause(10);
        continue;
      }
      const uint8_t* sense = m_request.outcome.sense;
      // Not ready with code 04/08 means a long write is in progress. That is a normal state for
      // version 302, so it does not use up the busy retries but has a time limit, measured from
      // the start of this piece.
      if (m_last == 2 && m_version == 302 && (sense[2] & 0x0F) == 0x02 && sense[12] == 0x04 &&
          sense[13] == 0x08) {
        // Leaving the loop here keeps m_last at 2, so a cancel comes back to the caller as a
        // failed write.
        if (m_task.IsStop()) {
          CMessageAction::Inform(nullptr, u"Cancel accepted");
          break;
        }
        if (clock.NowMilliseconds() - longWriteSince >= int64_t{kLongWriteLimitSeconds} * 1000) {
          Error(Text(u"The recorder reported a long write in progress for more than %d seconds at sector %d.",
                     kLongWriteLimitSeconds, m_next));
          break;
        }
        Pause(10);
        continue;
      }
      break;
    }
    if (m_last != 0) {
      m_failed = m_next;
      return m_last;
    }
    // The address moves on only after the piece was accepted, so a retry repeats the same sectors.
    m_next += sectors;
    done += piece;
  }
  return 0;
}

bool CDvdrWriter::SendAdaptationSwitch(bool on) {
  uint8_t list[kSwitchListSize];
  BuildSwitchList(list, on);
  m_last = ScsiSendDvdStructure(m_address, m_request, list, sizeof list, 5, 0, 0, 0);
  if (m_last == 0) return true;
  Error(Text(u"SendDVDStructure command failed. scsi status: %d", m_last));
  if (m_last == 2) ShowSense();
  return false;
}

bool CDvdrWriter::FinalizeDisc() {
  CMessageAction::Inform(nullptr, u"Finalizing disc. This will take up to 13 minutes.");
  // Makes the recorder write out what it still holds in its cache; the disc counts as finished
  // only if this succeeds.
  m_last = ScsiSynchronizeCache(m_address, m_request, 0, 0, 0, 0, 0, 0);
  if (m_last == 2)
    ShowSense();
  else if (m_last != 0)
    Error(Text(u"The disc could not be finalized. scsiStatus<%d>", m_last));
  return m_last == 0;
}

int CDvdrWriter::Run(MDumpToMediaArg& arg) {
  m_last = 0;
  m_version = -1;
  m_capacity = 0;
  m_next = 0;
  if (!OpenPremasterLog(MString(arg.GetOutputFolder()))) return -1;
  // Closes the log on every return below, including the early one for a missing device.
  struct Closer {
    CDvdrWriter& writer;
    ~Closer() { writer.ClosePremasterLog(); }
  } closer{*this};
  SScsiDeviceInfo* device = arg.GetDevice();
  if (!device) {
    Error(MString(u"No DVD-R recorder was given."));
    return -1;
  }
  device->GetAddress(m_address);
  WritePremasterLog(
      Text(u"Host ID:<%d>, Scsi ID:<%d>, Lun:<%d> \n", m_address[0], m_address[1], m_address[2]));
  m_task.SetStopFlagPtr(arg.GetStopFlagPtr());
  m_task.SetCanKillPtr(arg.GetCanKillPtr());
  // Cleared before the device is used; Run does not set it back.
  if (std::atomic<bool>* canKill = arg.GetCanKillPtr()) *canKill = false;
  // The low byte of the block size acts as a flag: 2048 is 0x800 and writes for real, while 0x801
  // simulates.
  const bool simulate = (arg.GetBlockSize() & 0xFF) != 0;
  if (simulate) {
    CMessageAction::Warning(nullptr, u"Simulate Write Mode");
    WritePremasterLog(MString(u"Simulate Write Mode\n"));
  }
  bool ok = true;
  // The argument's fields are reused under other names: the start sector carries the sector size,
  // and the file list below carries the image path. A wrong size only clears ok, so the settings
  // are still traced before the run fails.
  m_sectorSize = arg.GetStartSector();
  if (m_sectorSize != 2048) {
    Error(Text(u"Sector Size<%d> is not supported.", m_sectorSize));
    ok = false;
  }
  const MString image(arg.GetFileList());
  WritePremasterLog(Text(u"Sector Size: <%d> \n", m_sectorSize));
  WritePremasterLog(Text(u"Disc Image Path: <%s> \n", image));
  m_adaptation = arg.GetDvdrTargetType();
  m_firstVideo = arg.GetFirstVideoSector();
  m_lastVideo = arg.GetLastVideoSector();
  WritePremasterLog(Text(u"AdaptationID: <%d> \n", m_adaptation));
  WritePremasterLog(Text(u"Start Sector Addr of DVD Video Files: <%d> \n", m_firstVideo));
  WritePremasterLog(Text(u"End Sector Addr of DVD Video Files: <%d> \n", m_lastVideo));
  m_map = arg.GetSectorMap();

  if (ok) ok = CheckASPI();
  uint8_t inquiry[kInquirySize] = {};
  if (ok) {
    ScsiExpectDevice(*device, 5);
    m_last = ScsiInquiry(m_address, m_request, inquiry, sizeof inquiry);
    if (m_last != 0) {
      if (m_last == 2) ShowSense();
      Error(Text(u"Inquiry failed. scsiStatus<%d>", m_last));
      ok = false;
    }
  }
  if (ok) ok = IdentifyDvdrDrive(inquiry);
  if (ok) {
    m_last = ScsiTestUnitReady(m_address, m_request);
    // Tests the drive up to three times with ten seconds between, but only while it answers 2.
    // Another result, or a stop request, ends the waiting at once.
    for (int attempt = 1; m_last == 2 && attempt < 3 && !m_task.IsStop(); ++attempt) {
      Pause(10000);
      m_last = ScsiTestUnitReady(m_address, m_request);
    }
    if (m_last != 0) {
      if (m_last == 2) ShowSense();
      Error(Text(u"Test Unit Ready failed. scsiStatus<%d>", m_last));
      ok = false;
    }
  }
  if (ok) ok = ReadDiscCapacity();
  // A map without its copy-management list refuses every chunk: find that
  // out before the disc is touched, not at the first chunk of a prepared
  // write-once disc.
  if (ok && (!m_map || !m_map->HasList())) {
    Error(Text(u"Converting DiscImage failed. error code: %d, lba: %d", 0, 0));
    ok = false;
  }
  if (ok) ok = SetWriteParameters(simulate);
  if (ok) ok = WriteDiscImage(image);
  return ok && m_last == 0 ? 0 : -1;
}

}  // namespace

int WriteDiscImageToDvdr(MDumpToMediaArg& arg) {
  // The single writer keeps its state between calls, so a second caller waits here until the first
  // write has ended.
  static std::mutex one;
  static CDvdrWriter writer;
  std::lock_guard<std::mutex> hold(one);
  return writer.Run(arg);
}
