// Mpeg2Avi: finds an MPEG-2 video elementary stream stored in an AVI file
// as the video stream with the handler "MMES", so that the MPEG video
// analyser reads the elementary stream from the right place.
//
// The container test wants "RIFF" .. "avi ", a header list "hdrl" that
// starts with the main header "avih", and right after that header a stream
// list "strl" whose stream header "strh" says "vids" with the handler
// "MMES". The stream is taken to lie whole in the first video chunk
// ("00dc") of the movie list: it starts at that chunk's first sequence
// header start code (00 00 01 B3, searched in the chunk's first 2048 bytes)
// and ends with the chunk. Tags compare ignoring case; sizes are RIFF's
// little-endian 32-bit numbers.
#pragma once

#include <cstdint>
#include <memory>

class MFile;
class MFileSpecWin;
class MFileUniv;

class Mpeg2Avi {
 public:
  Mpeg2Avi();
  Mpeg2Avi(const Mpeg2Avi&) = delete;
  Mpeg2Avi& operator=(const Mpeg2Avi&) = delete;
  ~Mpeg2Avi();

  // With a file object already present: 0 and nothing changes (Close
  // first to use another file). Otherwise opens the path for binary
  // reading: 0, or -1 for a null path or a failed open (no file object is
  // kept then).
  int SetFile(const char16_t* path);
  int SetFile(const MFileSpecWin& spec);

  // Opens the file through SetFile when none is open (false when that
  // fails) and runs the container test; the file stays open.
  bool IsMpeg2Avi(const char16_t* path);
  bool IsMpeg2Avi(const MFileSpecWin& spec);
  // The container test on any open file (a plain file or a set of part
  // files), read from its start; the file's position is left wherever the
  // reads left it.
  static bool IsMpeg2AviFile(MFile& file);

  // Finds the elementary stream in the open file and seeks the file to
  // it: 0, or -1 (the offsets are then left as they were).
  int SeekFirstSequenceHeader();

  int64_t GetDataOffset() const { return mDataOffset; }
  int64_t GetDataSize() const { return mDataSize; }
  int64_t GetFileEndOffset() const { return mEndOffset; }

  // Closes the file and drops the file object.
  void Close();

 private:
  int OpenPath(const char16_t* path);
  bool IsContainer();

  std::unique_ptr<MFileUniv> mFile;
  int64_t mDataOffset = 0;
  int64_t mDataSize = 0;
  int64_t mEndOffset = 0;
};
