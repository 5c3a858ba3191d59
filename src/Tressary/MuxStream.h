// MuxStream: the output VOB writer of a multiplexing job. Packs go through
// a double-buffered overlapped writer of two 2 MiB blocks, so the packs of
// the VOBU being built stay in memory until the job flushes them and can be
// patched there (SeekAndWrite, SeekAndRead). It also opens a second handle
// on the finished file for in-place rewrites, truncates the file to whole
// packs, and can check the pack headers of everything written.
//
// A new output may be written in parts (SetPartLimit): each flushed block
// (a VOBU) whose last sector would reach the current part's first sector
// plus the limit starts the next part, so that the parts are the files a
// title set's VOB files are split into. Parts are named as the multi-part
// files name theirs, "<name>.cfx.0", "<name>.cfx.1" ...; once there is a
// second one, the output's own name holds the list of the parts
// ("# Quillmark c_files "), which every reader of multi-part files takes
// as one file. Positions stay those of the whole output. A new output
// replaces an earlier list under its name with every part of it.
//
// Results: 0 success, 1 out of memory, 14 open failure, 15 write failure
// (disk full), 35 seek failure, 36 wrong pack header, 47 decreasing SCR,
// 48 SCR step too small, -1 not open / bad pack size / bad position.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "MString.h"

class BufferStreamOverlappedWrite;
class MFile;
class MFileUniv;
class MuxLogSink;

class MuxStream {
 public:
  static constexpr int32_t kPackSize = 2048;
  static constexpr int32_t kBlockSectors = 1024;
  enum OpenMode { kNew = 0, kReadBack = 1, kAppend = 2 };

  MuxStream();
  MuxStream(const MuxStream&) = delete;
  MuxStream& operator=(const MuxStream&) = delete;
  virtual ~MuxStream();

  int SetFileName(const char16_t* name);
  const char16_t* GetFileName() const { return file_name ? file_name->c_str() : nullptr; }
  MFileUniv* GetAuxFile() const { return aux_file.get(); }
  // Parts of at most sectors each for the next Open (kNew only); 0 keeps
  // one file.
  void SetPartLimit(int32_t sectors) { part_limit = sectors > 0 ? sectors : 0; }
  // The parts written (1 for an output in one file).
  int GetPartCount() const;
  // Reads, writes or prefetches bytes at a file position (base offset
  // included) through the second handle(s) of OpenAux; 0 or -1.
  int AuxRead(int64_t at, uint8_t* destination, int32_t length);
  int AuxWrite(int64_t at, const uint8_t* source, int32_t length);
  void AuxPrefetch(int64_t at, int32_t length);

  int Open(int mode);
  int Close();
  // 0; -1 for anything but one whole pack or without an open file; 1 when
  // no memory holds the VOBU; 15 when the write in flight failed.
  int WritePack(const uint8_t* data, int32_t size);
  int Flush(int index);
  int SeekAndWrite(int64_t at, const uint8_t* source, int32_t length);
  int SeekAndRead(int64_t at, uint8_t* destination, int32_t length);
  int64_t GetPosition() const { return position; }
  int64_t GetBaseOffset() const { return base_offset; }
  int64_t GetTruncatedSize() const { return truncated_size; }
  uint8_t* GetWriteBuffer();
  int Skip(int32_t count);
  // Sets the file's size to base_offset + size rounded down to whole
  // packs. 0, or -1 when the size cannot be set.
  int Truncate(int64_t size);
  int OpenAux();
  int CloseAux();
  // Walks the packs from base_offset: wrong headers (36, the walk goes on
  // without comparing SCRs), a decreasing SCR (47) or one less than
  // minScrStep after the previous (48) end the check. Messages go to the
  // error channel and to log (when given).
  int CheckPackHeaders(MuxLogSink* log, int32_t minScrStep);

 private:
  struct Part;
  class PartPlacement;
  void ReportDiskFull();
  // The part holding position (from the output's start) and its start.
  MFileUniv* PartAt(int64_t position, int64_t& start, bool aux) const;
  MString PartPath(int number) const;
  // Starts the next part at position; false when it cannot be made.
  bool StartPart(int64_t position);
  // Writes the list of parts under the output's name once it has several.
  bool ListParts();

  std::unique_ptr<MString> file_name;
  std::unique_ptr<MFileUniv> file;
  std::unique_ptr<MFileUniv> aux_file;
  int64_t position = 0;
  int64_t base_offset = 0;
  int64_t truncated_size = 0;
  std::unique_ptr<BufferStreamOverlappedWrite> writer;
  MString message;
  int32_t part_limit = 0;
  MString first_part_path;  // where the first part lies (the output's name until a split)
  std::vector<Part> parts;  // parts 2, 3 ... once the output is split
  std::unique_ptr<PartPlacement> placement;
  std::unique_ptr<MFile> read_back;  // the parts as one file, for reading back
};
