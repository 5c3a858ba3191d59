// IlvMuxStream: a VOB as a stream of 2048-byte packs addressed by sector
// number, opened for reading and writing through the multi-part file
// class, so a VOB stored in part files is one stream. Seeking never goes
// past the end (the file is never extended by a seek): a pack beyond the
// end reads short.
#pragma once

#include <cstdint>
#include <vector>

#include "MFiles.h"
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
  // Moves to the stream offset, inside the part that holds it.
  int SeekInto(int64_t offset);
  bool IsInnerPartEnd(int64_t offset) const;

  MFiles file;
  int64_t size = 0;
  int64_t position = 0;
  std::vector<int64_t> partEnds;  // stream offset at which each part ends
  bool open = false;
};
