// CMpaFile: the MPEG audio reader for DVD-Video. It reads MPEG-1 Layer II
// audio that may carry the MPEG-2 multichannel extension, as three
// streams:
//  - the main stream: the MPEG-1 compatible frames, in a file of their own;
//  - the extension stream: the extension frames (sync word 0x7FF) in a
//    second file;
//  - the combined stream: one file in which every main frame is followed
//    at once by its extension frame when the stream has an extension.
// Each file is a bare stream or an AIFF-C file whose COMM chunk names
// "MPEG-2 layer II" and whose SSND chunk holds the frames; every open for
// reading first scans for that container (its head and tail bytes and the
// start time code of its STRT record). The reader checks the DVD-Video
// limits while it opens and reads, counts and hands out frames (the
// combined stream also through a read-ahead buffer), gives the DVD
// conformance mask and the stream's duration, tells an MPEG container from
// another AIFF-C file, and joins a main and an extension file into one
// combined AIFF-C file.
//
// Results: 0 or a positive count or size on success, a negative code on
// failure:
//   -1 no memory, or the read-ahead buffer cannot be set up
//   -2 null path; GetTotalFrame without a combined stream
//   -3 a file cannot be opened or created (also the reopen for read-ahead)
//   -4 an open mode other than 0 and 1
//   -5 read error or short header or frame during an open or check; failed
//      seek in Rewind
//   -6 a frame cannot be written
//   -7 not Layer II          -8 main bit rate outside the DVD range
//   -9 not 48000 Hz          -10 channel count outside 1 to 8
//   -11 the stream has no file object, or was not opened for this use
//   -12 an MPEG-1 frame header stands where the extension header should be
//   -13 no sync word at the start of the audio data
//   -14 the main stream carries no CRC
//   -16 the extension file cannot be opened
//   -17 the extension header cannot be read
//   -18 extension bit rate above 528000 bit/s
//   -19 no extension stream to check
//   -20 the extension sync word is not 0x7FF, or its length is below the
//       5 bytes of its own header
// While frames are read, a short read or a broken frame ends the stream (0).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "MpaFrame.h"
#include "MString.h"
#include "Timecode.h"
#include "TypedFile.h"

class CAudioReadAhead;
class CDuration;
class MFileSpecWin;
class MFileUniv;

class CMpaFile : public CTypedFile {
 public:
  // 0 reads (after the container scan); 1 creates the file for writing.
  enum openMode_t : int32_t { kOpenRead = 0, kOpenWrite = 1 };

  // Bits of the DVD conformance mask (CheckDVDStandard).
  enum : int32_t {
    kDvdSamplingFrequency = 1,
    kDvdLayer = 2,
    kDvdNoCrc = 4,
    kDvdEmphasis = 8,
    kDvdMainBitrate = 16,
    kDvdDualChannel = 32,
    kDvdExtBitrate = 64,
    kDvdDematrix = 128,
    kDvdMultiLingual = 256,
    kDvdPrediction = 512,
    kDvdDynamicRange = 1024,
    kDvdExtHeader = 2048,
  };

  // Results of MPEGOrPCM.
  enum : int32_t { kMpegPlain = 0, kMpegMultichannel = 1, kOtherAiffC = 2, kNoMpegFrame = 3 };

  CMpaFile();
  ~CMpaFile() override;

  // Attributes are gathered by the opens: nothing, true.
  bool ExtractAttributes() override { return true; }

  // Opening. The path forms refuse a null path (-2), replace a file object
  // and path left from an earlier open of the same stream, and call the
  // MFileSpecWin forms.
  int OpenMain(const char16_t* path, openMode_t mode);
  int OpenMain(MFileSpecWin& spec, openMode_t mode);
  // Any mode but 0 opens for reading without the container scan.
  int OpenExt(const char16_t* path, openMode_t mode);
  int OpenExt(MFileSpecWin& spec, openMode_t mode);
  int Open(const char16_t* path, openMode_t mode);
  int Open(MFileSpecWin& spec, openMode_t mode);
  // The stream's data offset and length set to 0, then opened for reading;
  // it stays open.
  int CheckMain(const char16_t* path);
  int CheckMain(MFileSpecWin& spec);
  int CheckExt(const char16_t* path);
  int CheckExt(MFileSpecWin& spec);
  // Closes and drops the three streams and the read-ahead buffer.
  void Close();

  // Reading: the frame size, 0 at the end of the stream (also a last
  // frame cut short), or a negative code: kDamagedFrame when the bytes
  // where the next frame should start are no frame (no sync word, no frame
  // size); GetErrorText names its number and byte offset. The buffer
  // takes at least 4096 bytes.
  static constexpr int kDamagedFrame = -20;
  int ReadOneFrame(char* buffer, int readAhead);
  // The damaged frame the last read or count met (number from 0, byte
  // offset), -1 when none, and the text that names it.
  int32_t GetDamagedFrame() const { return mDamagedFrame; }
  int64_t GetDamagedOffset() const { return mDamagedOffset; }
  const MString& GetErrorText() const { return mErrorText; }
  int ReadOneMainFrame(char* buffer);
  int ReadOneExtFrame(char* buffer);
  // Frames of a stream, read from its data offset up to its end or its
  // first damaged frame (noted as by a read); the stream is left at its
  // data offset, ready to read. Without the file object: -2 for the
  // combined stream, 0 for the others.
  int GetTotalFrame();
  int GetTotalMainFrame();
  int GetTotalExtFrame();
  // The file seeked to offset from its start: 0, or -5.
  int Rewind(int64_t offset, MFileUniv* file);
  int64_t GetFileSize(MFileUniv* file);

  int GetNumOfChannel() const { return mTotalChannels; }
  int GetMainNumOfChannel() const { return mMainChannels; }
  int GetExtNumOfChannel() const { return mExtChannels; }
  int GetSamplingFreq() const { return mSamplingFrequency; }
  int GetBitrate() const { return mTotalBitrate; }
  int GetMainBitrate() const { return mMainBitrate; }
  int GetExtBitrate() const { return mExtBitrate; }
  int GetMaxMainBitrate() const { return mMaxMainBitrate; }
  // The highest total bit rate; counts the combined stream first when
  // nothing has been read yet.
  int GetMaxBitrate();
  int GetFrameSize() const { return mCombined.frame.size; }
  int GetMainFrameSize() const { return mMain.frame.size; }
  int GetExtFrameSize() const { return mExt.frame.size; }
  int GetExtBitStreamPresent() const { return static_cast<int>(mMcHeader.ext_bit_stream_present); }
  int GetSurround() const { return static_cast<int>(mMcHeader.surround); }
  int GetMpegType() const { return mMpegType; }
  int64_t GetDataOffset() const { return mCombined.dataOffset; }
  void GetMpegDRC(drc* word) const;

  // The parsed records and the start time code (hours, minutes, seconds,
  // frames) of the last container scan.
  const mpegAduioHeader& GetFrameHeader() const { return mHeader; }
  const mpegExtHeader& GetExtHeader() const { return mExtHeader; }
  const mpegMcHeader& GetMcHeader() const { return mMcHeader; }
  int GetExtHeaderFlag() const { return mExtHeaderFlag; }
  void GetStartTimeCode(int& hours, int& minutes, int& seconds, int& frames) const;
  int GetTotalFrameCount() const { return mTotalFrames; }

  // The AIFF-C container. The scan returns the data start (0 when the file
  // is no such container), -1 or -3; out: the audio data's length, the
  // head bytes (up to the data start) and the tail bytes (behind the
  // sound data, when the MCHE and APPL chunks and a start record are
  // there). The head and tail take as many bytes as the file holds.
  // tailComplete, when given, tells whether the tail was taken whole.
  int GetMpegAudioTimeCode(MFileSpecWin& spec, uint32_t& dataLength, std::vector<uint8_t>& head,
                           std::vector<uint8_t>& tail, bool* tailComplete = nullptr);
  int GetMpegAudioTimeCode(const char16_t* path, uint32_t& dataLength, std::vector<uint8_t>& head,
                           std::vector<uint8_t>& tail, bool* tailComplete = nullptr);
  // 0 MPEG container without the multichannel extension, 1 with it, 2
  // another AIFF-C compression, 3 no valid frame at the data start; -1, -2
  // (null file or path), -3. The opened file is closed.
  int MPEGOrPCM(MFileUniv* file);
  int MPEGOrPCM(MFileSpecWin spec);
  int MPEGOrPCM(const char16_t* path);
  // Joining (after OpenMain, OpenExt and Open with mode 1): the main head
  // with its FORM and SSND sizes grown by the extension's data length;
  // each main frame with its extension frame (bytes written, 0 when a
  // stream has ended); the main tail. -11 without a combined file opened
  // for writing.
  int WriteAiffHead();
  int WriteOneFrame(char* buffer);
  int WriteAiffTail();

  // DVD use: open, check and count the combined stream (0, a negative open
  // code, or a non-zero conformance mask); the conformance mask of the
  // attributes held; start and length of the stream; the dynamic range
  // word of a file (0, 1024, or a negative open code).
  int SetPath(MFileSpecWin& spec);
  int SetPath(const char16_t* path);
  int CheckDVDStandard() const;
  void GetDuration(CDuration* duration, frame_type_t type);
  int GetDRC(const char16_t* path, drc* word);

  // First-frame checks at the stream's file position: 4 (main stream with
  // a CRC), 5 (extension stream), the combined frame size, or a code.
  int ReadMainAttribute();
  int ReadExtAttribute();
  int ReadAttribute();

 private:
  struct SFrameRecord {
    int32_t size = 0;
    std::unique_ptr<uint8_t[]> buffer;  // 4096 bytes
    bool endOfStream = false;
    int32_t number = 0;  // of the next frame read
  };
  struct SStream {
    std::unique_ptr<MFileUniv> file;
    std::unique_ptr<MString> path;
    SFrameRecord frame;
    int64_t dataOffset = 0;
    uint32_t dataLength = 0;
    // The container's bytes before the audio data and behind it; the tail
    // is written by the joiner only when the scan took it whole.
    std::vector<uint8_t> head;
    std::vector<uint8_t> tail;
    bool tailComplete = false;
    // Set by a successful open for reading, or for writing.
    bool readable = false;
    bool writable = false;
  };

  int MemAllocations();
  // Frees the frame buffers (only the destructor does).
  void ReleaseMpegAudioBuffer();
  int OpenPathOf(SStream& stream, const char16_t* path);
  int PrepareStream(SStream& stream, MFileSpecWin& spec);
  int ScanStream(SStream& stream, MFileSpecWin& spec);
  void CloseStream(SStream& stream);
  static void ForgetData(SStream& stream);
  void ResetFirstFrameWords();
  int FinishOpen(SStream& stream);
  // The first frame header at the file position, read into the stream's
  // frame buffer and checked (layer, channels, DVD bit rate, 48000 Hz);
  // with report the layer and frequency refusals are told to the user.
  int ReadFirstHeader(SStream& stream, bool report);
  // Where the main frame buffer's audio data ends (p); false when fewer
  // than 35 bits are left for a multichannel header (the dynamic range
  // word is then taken when 16 bits are left).
  bool RoomForMcHeader(int32_t frameSize, int64_t& p);
  // The multichannel header at p, the dynamic range word and the
  // extension channel count; p moves past the header.
  void TakeMcHeader(int64_t& p, int32_t frameSize);
  void TakeDRC(int32_t frameSize);
  int32_t ReadBytes(SStream& stream, uint8_t* destination, int32_t count, bool readAhead);
  int EndOf(SStream& stream);
  // Notes the frame that starts at the stream's position less back bytes
  // as damaged: kDamagedFrame; behind a container's audio data it is the
  // end of the stream (0).
  int Damaged(SStream& stream, bool readAhead, int32_t back);
  int StartReadAhead();
  // One main frame into the stream's frame buffer, or one extension frame
  // into the extension frame buffer: its size, 0 at the end, or a code.
  int ReadMainBody(SStream& stream, bool readAhead);
  int ReadExtBody(SStream& stream, bool readAhead);
  int CountFrames(SStream& stream, int (CMpaFile::*read)(char*));
  int ReadCombinedPlain(char* buffer) { return ReadOneFrame(buffer, 0); }
  // The AIFF-C container: FORM, FVER, COMM with "MPEG-2 layer II", SSND.
  int ScanContainer(MFileUniv& file, uint32_t& dataLength, std::vector<uint8_t>& head,
                    std::vector<uint8_t>& tail, bool* tailComplete);
  void ScanTail(MFileUniv& file, int64_t tailStart, int64_t fileSize, std::vector<uint8_t>& tail,
                bool* tailComplete);
  int ClassifyContainer(MFileUniv& file);

  SStream mMain;
  SStream mExt;
  SStream mCombined;
  int32_t mTotalChannels = 0;
  int32_t mMainChannels = 0;
  int32_t mExtChannels = 0;
  int32_t mSamplingFrequency = 0;
  int32_t mTotalBitrate = 0;
  int32_t mMaxBitrate = 0;
  int32_t mMainBitrate = 0;
  int32_t mMaxMainBitrate = 0;
  int32_t mExtBitrate = 0;
  int32_t mTotalFrames = 0;
  int32_t mExtHeaderFlag = 1;
  int32_t mStartHours = 0;
  int32_t mStartMinutes = 0;
  int32_t mStartSeconds = 0;
  int32_t mStartFrames = 0;
  uint32_t mTcSbgrSelect = 0;
  uint32_t mDynCrossOn = 0;
  uint32_t mMcPredictionOn = 0;
  int32_t mMpegType = 0;
  mpegAduioHeader mHeader;
  mpegExtHeader mExtHeader;
  mpegMcHeader mMcHeader;
  drc mDrc;
  std::unique_ptr<CAudioReadAhead> mReadAhead;
  int32_t mDamagedFrame = -1;
  int64_t mDamagedOffset = -1;
  MString mErrorText;
};
