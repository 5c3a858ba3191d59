// IlvMuxStream: a VOB as a stream of 2048-byte packs addressed by sector
// number, opened for reading and writing; the multi-part file class names
// the parts, so a VOB stored in part files is one stream. Seeking never
// goes past the end (the file is never extended by a seek): a pack beyond
// the end reads short.
//
// The position is kept here and every transfer is one positional read or
// write on the part's own descriptor: the remaker's pass costs a read and a
// write per VOBU, with no seek and no status call between them.
#pragma once

#include <cstdint>
#include <vector>

#include "MString.h"

class IlvMuxStream {
 public:
  static constexpr int32_t kPackBytes = 2048;

  IlvMuxStream() = default;
  IlvMuxStream(const IlvMuxStream&) = delete;
  IlvMuxStream& operator=(const IlvMuxStream&) = delete;
  virtual ~IlvMuxStream();

  // 0, or -1 when the file does not exist or cannot be opened.
  virtual int Open(const MString& path);
  virtual void Close();
  virtual bool IsOpen() const { return open; }
  // 0, or -1 on failure.
  virtual int SeekPack(int64_t sector);
  // Reads count packs at the current position and moves past them: the
  // bytes read (fewer at the end of the stream), or -1 on failure.
  virtual int32_t ReadPacks(uint8_t* buffer, int32_t count);
  // Writes one pack at the current position and moves past it: the bytes
  // written, or -1.
  virtual int32_t WritePack(const uint8_t* pack);
  // Writes count packs at the current position (a run of changed packs).
  virtual int32_t WritePacks(const uint8_t* packs, int32_t count);

 private:
  // The part holding the stream offset (the last part for the very end).
  size_t PartAt(int64_t offset) const;
  int64_t PartStart(size_t part) const { return part == 0 ? 0 : partEnds[part - 1]; }

  int64_t size = 0;
  int64_t position = 0;
  std::vector<int> descriptors;   // one per part, read and write
  std::vector<int64_t> partEnds;  // stream offset at which each part ends
  bool open = false;
};
