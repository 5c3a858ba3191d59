// MpegVideoData: the analyser of one MPEG-1 or MPEG-2 video elementary
// stream, held in a plain file, in a set of part files (MFiles) or as the
// video stream of an AVI file (Mpeg2Avi).
//
// It reads the stream's attributes lazily from its first headers (sequence
// header and extensions, first GOP header, first picture header and
// picture coding extension), and measures the stream by counting it once:
// pictures, fields (decoding fields, as the video buffering verifier counts
// them), GOP units, sequence end codes, and one record per field with the
// picture's type, flags, position and size. Counting writes the records
// into the video information file (".vif", see MpegVideoInfo.h) when the
// creation mode allows; once that file is current the length and the GOP
// maxima are read back from it instead of counting again.
//
// Where the ".vif" lies is decided by GetMpegInfoFile (the static form):
// beside the video (the video's full name with ".vif" appended) when the
// video's folder can take a file or a current one already lies there;
// otherwise in the cache folder (the project's cache folder given by
// SetInfoFileCacheFolder, else the user's cache folder), named after the
// video file and a hash of its full path.
//
// Counting is the one long operation; run it on a worker task.
// ProgressMpegVideoData reports its progress through CThreadStatus. One
// analyser is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "FileSpec.h"
#include "MpegVideoHeaders.h"
#include "MpegVideoInfo.h"

class CDuration;
class MFiles;
class MFileUniv;
enum resolution_t : int32_t;  // Duration.h

enum video_aspectratio_t : int32_t {
  kAspect4x3 = 0,
  kAspect16x9 = 1,
  kAspect4x3Display540 = 2,
  kAspectOther = 3,
};

enum video_size_t : int32_t {
  kSize720x480 = 0,  // also every size not listed
  kSize704x480 = 1,
  kSize352x480 = 2,
  kSize352x240 = 3,
  kSize720x576 = 4,
  kSize704x576 = 5,
  kSize352x576 = 6,
  kSize352x288 = 7,
};

enum video_encode_t : int32_t { kEncodeMpeg2 = 0, kEncodeMpeg1 = 1 };

class MpegVideoData {
public:
  // Encoding types (GetEncodingType) and TV systems (GetTVSystem).
  static constexpr int kNotMpegVideo = 0, kMpeg1 = 1, kMpeg2 = 2;
  static constexpr int kTvNtsc = 0, kTvPal = 1, kTvOther = 2;
  // Creation modes of the information file (CheckCreateInfoFile).
  static constexpr int kNeverWrite = 0, kWriteWhenStale = 1, kAlwaysWrite = 2;
  // Chunk sizes of the attribute scan and of counting.
  static constexpr int32_t kAttributeChunk = 2048;
  static constexpr int32_t kCountChunk = 51200;

  MpegVideoData();
  // The analyser owns open files and buffers: never copied.
  MpegVideoData(const MpegVideoData&) = delete;
  MpegVideoData& operator=(const MpegVideoData&) = delete;
  virtual ~MpegVideoData();

  // --- files -------------------------------------------------------------
  // 0 on success or when the path is the current one (and its files are
  // open); -1 when the video cannot be opened or (read at once) its attributes cannot be read; or
  // the error of opening a current information file.
  int SetFile(MFileSpecWin& videoPath);
  void Close();
  bool IsFileOpened() const { return mScanFile != nullptr; }
  bool IsMpegInfoFileOpened() const { return mInfoFile != nullptr; }
  // Non-zero: SetFile reads the attributes at once.
  void SetNumberOfInfoToShowDetail(int number) { mReadAttributesAtOnce = number; }
  const MFileSpecWin& GetVideoPath() const { return mVideoPath; }

  // --- the information file ----------------------------------------------
  // Where this analyser's information file is.
  MFileSpecWin& GetMpegInfoFile() { return mInfoPath; }
  // Where the information file of a video lies (see the top of the file).
  static MFileSpecWin GetMpegInfoFile(const MFileSpecWin& videoPath);
  // The folder for information files that cannot lie beside their video:
  // the open project's cache folder; empty goes back to the user's cache
  // folder. Process-wide; any thread.
  static void SetInfoFileCacheFolder(const char16_t* folder);
  static MString GetInfoFileCacheFolder();
  // Information file := that path followed by ".vif"; 0.
  int SetMpegInfoFile(MFileSpecWin& path);
  // 0 never write (initial), 1 write when missing or stale, 2 always anew.
  void CheckCreateInfoFile(int mode) { mCreationMode = mode; }
  int GetCreationMode() const { return mCreationMode; }
  // 1 when the information file must be (re)written, 0 when usable.
  int ShouldCreateMpegInfoFile();
  // The 40-byte file form of a field record and back.
  static void MpegInfoToBuf(const mpegVideoInfo& info, uint8_t* buffer);
  static void BufToMpegInfo(const uint8_t* buffer, mpegVideoInfo& info);

  // Record navigation on the information file (opened for reading when
  // closed). 0, or -1.
  int SeekTo1stFieldInfo();
  int SeekToMpegFieldInfo(unsigned int& fieldNumber);
  int SeekToPrevMpegFieldInfo();
  int GetNextMpegFieldInfo(mpegVideoInfo& info);
  int GetPrevMpegFieldInfo(mpegVideoInfo& info);
  // The number of field records (the last record's field number), or -1;
  // then the unit and picture totals below are those of the last record,
  // and the file is placed at the first field record.
  int GetMpegTotalNumOfFields();
  int GetMpegNumOfGops() const { return mRecordUnitCount; }
  int GetMpegNumOfPics() const { return mRecordPictureCount; }

  // --- attributes (each reads them first when they are not read) ---------
  int GetEncodingType();
  video_encode_t GetEncodeType();
  int GetHorizontalSize();
  int GetVerticalSize();
  int GetAspectRatio();
  video_aspectratio_t GetAspectRatioType();
  int GetFrameRate();
  int GetBitrate();
  int GetVbvBufferSize();
  int GetDisplayHorSize();
  int GetDisplayVerSize();
  int GetTVSystem();
  resolution_t GetResolution();
  video_size_t GetSizeType();
  int GetDropFrameFlag();
  int GetStartTimecode(uint16_t& hours, uint16_t& minutes, uint16_t& seconds,
                       uint16_t& pictures);
  int GetClosedGOP();
  int GetBrokenLink();
  int GetFirstVbvDelay();
  int GetBitrateType();
  // No attribute read.
  int GetNumOfEndCode() const { return mEndCodeCount; }
  int GetMaxPictureInGop(int& fields, int& unit);
  int GetTotalFrame() const;
  // The counts of the last calculation (counted or read back).
  int GetPictureCount() const { return mPictureCount; }
  int GetFieldCount() const { return mFieldCount; }

  // --- counting and durations --------------------------------------------
  // The one pass over the stream, chunkSize bytes at a time (at most
  // 64 MiB). 0; -1 for an invalid picture type or a read failure (the
  // information file being written is deleted);
  // -2 for a stream that is neither MPEG-1 nor MPEG-2; or the error of
  // writing the information file.
  virtual int CountPicture(int chunkSize);
  // 0; -2 for a file that is not MPEG video; or the error of opening the
  // information file or of counting.
  int CalculateDuration();
  // 0, or -1 for a null duration or a file that is not MPEG video.
  int GetDuration(CDuration* duration);
  int GetTrueDuration(CDuration* duration);
  // "hh:mm:ss:ff" of the duration in a buffer of the calling thread,
  // overwritten by the next call of the same operation; the four values
  // are filled too.
  const char* GetDuration(uint16_t& hours, uint16_t& minutes, uint16_t& seconds,
                          uint16_t& frames);
  const char* GetTrueDuration(uint16_t& hours, uint16_t& minutes, uint16_t& seconds,
                              uint16_t& frames);

protected:
  // A start code found by the scan: its code byte, or the identifier of an
  // extension, and the file offset of its first byte. Non-zero stops the
  // scan with that result.
  using StartCodeHandler = int (MpegVideoData::*)(uint8_t code, int64_t offset);

  void Init();
  int ReadVideoAttributes();
  void ReadAttributesWhenNeeded();
  uint32_t GetMagicNumber();
  int GetFirstLastByte(int carryCount);
  int GetPacketData(int chunkSize);
  int ReadSequenceHeader(int unused = 0);
  int ReadSequenceExtension(int unused = 0);
  int ReadSequenceDisplayExtension(int unused = 0);
  int ReadGopHeader(int unused = 0);
  int ReadPictureHeader(int unused = 0);
  // Offset 0: the recorded picture coding extension; -1: none (0).
  int ReadPictureCodingExtension(int64_t offset, int unused = 0);
  // The same reads into the given structures (counting keeps the first
  // headers as the stream's attributes).
  int ReadPictureHeaderAt(int64_t offset, MpegPictureHeader& header);
  int ReadPictureCodingExtensionAt(int64_t offset, MpegPictureCodingExtension& extension);
  int GetLetterBoxWarningFlag();

  // The scan machinery shared by the attribute scan, counting and the
  // still test. PrepareScanBuffer sizes the buffer for chunkSize new bytes
  // behind the carry; ReadScanChunk places the carry and reads the next
  // chunk behind it (the count read, -1 on failure; last is set at the end
  // of the data); ScanChunk examines the chunk's start codes;
  // FinishScanChunk keeps the carry and advances the read position.
  void PrepareScanBuffer(int32_t chunkSize);
  int32_t ReadScanChunk(int32_t chunkSize, bool& last);
  int ScanChunk(int32_t count, StartCodeHandler onCode, StartCodeHandler onExtension);
  void FinishScanChunk(int32_t count);
  // count bytes of the stream at offset: from the scan buffer when they lie
  // in it, else through the header file. The count read, -1 on failure.
  int32_t ReadHeaderBytes(int64_t offset, uint8_t* buffer, int32_t count);

  // The information file.
  int OpenMpegInfoFile(int forWriting);
  int ConvertOldMpegInfoFile();
  int InitPutMpegInfo();
  int WriteMpegInfo();
  int FlushMpegInfo();
  int FinishPutMpegInfo(MFileUniv* file);
  void CloseMpegInfo();
  // Flushes, writes the header record and puts the finished file in its
  // place: 0, or -1 (the file being written is then removed).
  int CompleteMpegInfo();
  // Closes the information file; one being written is removed unfinished.
  void DiscardMpegInfo();
  void SetDurationFromMpegInfoFile();
  void SetMiscInfoFromMpegInfoFile();
  void BuildHeaderRecord(uint8_t* buffer) const;
  int OpenInfoFileForReading();

  // Counting.
  int GetNumVideoFieldInAnxC();
  int GetNumVideoFieldInBody();
  int PutMpegInfo();
  int CountPass(int chunkSize, bool reportProgress);
  void CompareWithLongestUnit();
  int OnAttributeCode(uint8_t code, int64_t offset);
  int OnAttributeExtension(uint8_t identifier, int64_t offset);
  int OnCountCode(uint8_t code, int64_t offset);
  int OnCountExtension(uint8_t identifier, int64_t offset);
  int64_t VideoFileSize();

  MFileSpecWin mVideoPath;
  std::unique_ptr<MFiles> mScanFile;
  std::unique_ptr<MFiles> mHeaderFile;

  // The scan: buffer = carry (3 bytes) + chunk; file offset of buffer byte
  // i = mReadPosition + i - 3.
  std::vector<uint8_t> mScanBuffer;
  uint8_t mCarry[3] = {0, 0, 0};
  int64_t mReadPosition = 0;
  int32_t mLastReadCount = 0;
  int32_t mCarryCount = 0;
  int32_t mOvershoot = 0;
  int32_t mScanPosition = 0;
  int32_t mScanValid = 0;  // bytes of the buffer that hold stream data

  int mCreationMode = kNeverWrite;
  MFileSpecWin mInfoPath;
  std::unique_ptr<MFileUniv> mInfoFile;
  MString mInfoWritePath;  // the temporary file being written, empty otherwise
  std::vector<uint8_t> mWriteBuffer;
  int32_t mWriteCursor = 0;
  int32_t mLastFlushLength = 0;
  mpegVideoInfo mCurrentRecord;
  mpegVideoInfo mPendingRecords[6];

  int mEncodingType = kNotMpegVideo;
  int mBitrate = 0;
  int mVbvBufferSize = 0;
  int mPictureCount = 0;
  int mFieldCount = 0;
  int mUnitIndex = 0;
  int mPicturesInUnit = 0;
  int mFieldsInUnit = 0;
  int mDisplayedFieldsInUnit = 0;
  int mFieldsOfCurrentPicture = 0;
  bool mCurrentPictureAccounted = true;
  bool mSequenceHeaderPending = false;
  int mLongestUnitIndex = 0;
  int mLongestUnitPictures = 0;
  int mLongestUnitFields = 0;
  int mEndCodeCount = 1;

  MpegSequenceHeader mSequenceHeader;
  MpegSequenceExtension mSequenceExtension;
  MpegSequenceDisplayExtension mDisplayWithColour;
  MpegSequenceDisplayExtension mDisplayWithoutColour;
  MpegGopHeader mGopHeader;
  MpegPictureHeader mPictureHeader;
  MpegPictureCodingExtension mPictureCodingExtension;
  int mDisplayHorizontalSize = 0;
  int mDisplayVerticalSize = 0;

  int64_t mSequenceHeaderOffset = -1;
  int64_t mGopHeaderOffset = -1;
  int64_t mPictureHeaderOffset = -1;
  int64_t mSliceOffset = -1;
  int64_t mSequenceExtensionOffset = -1;
  int64_t mPictureCodingExtensionOffset = -1;
  int64_t mDisplayExtensionOffset = -1;

  int64_t mPictureDistance = -1;
  int64_t mPreviousPictureSize = -1;
  int mPendingCount = -1;
  bool mExtensionPending = false;
  int mReadAttributesAtOnce = 0;
  bool mEndOfData = false;
  bool mDataExhausted = false;

  // The last I or P picture counted (none: structure 0, flags -1).
  int mAnchorPictureStructure = 0;
  int mAnchorRepeatFirstField = -1;
  int mAnchorTopFieldFirst = -1;
  int mLastProgressiveFrame = 0;
  // What counting has passed last: header offsets, the picture's headers
  // and the closed_gop of its GOP.
  struct SCountState {
    int64_t sequenceHeader = -1;
    int64_t gopHeader = -1;
    int64_t picture = -1;
    int64_t previousPicture = -1;
    int64_t endCode = -1;
    MpegPictureHeader pictureHeader;
    MpegPictureCodingExtension codingExtension;
    uint8_t closedGop = 0;
  } mCount;

  int mRecordUnitCount = 0;
  int mRecordFieldCount = 0;
  int mRecordPictureCount = 0;
  int64_t mFirstFieldRecordPosition = 0;

  // Where the stream lies in the file: both 0 for a plain stream.
  int64_t mDataStart = 0;
  int64_t mDataLength = 0;
  int64_t mVideoFileSize = -1;
};

// The same analyser whose counting reports its progress (CThreadStatus):
// the range (the data length, or the file size) once, then the bytes of
// each chunk read.
class ProgressMpegVideoData : public MpegVideoData {
public:
  int CountPicture(int chunkSize) override;
};
