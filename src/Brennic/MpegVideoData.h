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
// With the information file the analyser also aligns times to GOP unit
// starts, looks up the record of the picture shown at a frame, measures
// units and pictures, checks the stream against the DVD-Video limits,
// extracts single I pictures as stills and detects line-21 captions (see
// MpegVideoGop.cpp, MpegVideoDvd.cpp, MpegVideoCaption.cpp; the frame
// information functions that work on an information file by path are in
// MpegFrameInfo.h).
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
class CTimecode;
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

// Which GOP start DumpIPicture takes around its time.
enum get_i_picture_t : int32_t {
  kIPictureBefore = 0,   // at or before the time (else the one after)
  kIPictureAfter = 1,    // at or after the time (else the one before)
  kIPictureNearest = 2,  // the nearest one
};

// GetPictureStructure.
enum picture_structure_t : int32_t {
  kPictureStructureFrame = 2,
  kPictureStructureField = 3,
  kPictureStructureUnknown = 4,
};

// The status of an information file (which file, its size and time).
struct SInfoFileStatus {
  uint64_t device = 0, inode = 0;
  int64_t size = -1, seconds = 0, nanoseconds = 0;
  bool operator==(const SInfoFileStatus&) const = default;
};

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
  // 0 never write (initial), 1 write when missing or stale, 2 anew once
  // per analysis (SetFile), then read like 1.
  void CheckCreateInfoFile(int mode) { mCreationMode = mode; }
  int GetCreationMode() const { return mCreationMode; }
  // 1 when the information file must be (re)written, 0 when usable.
  int ShouldCreateMpegInfoFile();
  // The 40-byte file form of a field record and back.
  // Whether a record read from a file can describe a field of a video of
  // dataEnd bytes: its numbers and codes in range, its offsets inside the
  // video, its picture inside the video. Records that do not fit are never
  // used, and an information file holding one is stale.
  static bool RecordFits(const mpegVideoInfo& info, int64_t dataEnd);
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
  int GetStartTimecode(uint16_t& hours, uint16_t& minutes, uint16_t& seconds, uint16_t& pictures);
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
  const char* GetDuration(uint16_t& hours, uint16_t& minutes, uint16_t& seconds, uint16_t& frames);
  const char* GetTrueDuration(uint16_t& hours, uint16_t& minutes, uint16_t& seconds, uint16_t& frames);

  // --- DVD-Video conformance, stills and picture extraction --------------
  // Findings of CheckDVDStandard: an error sets kDvdError too.
  // kDvdResolution: a frame size DVD-Video does not have; kDvdWideNarrow:
  // 16:9 at a width other than 720 or 704.
  static constexpr uint32_t kDvdNoFile = 0x001, kDvdNotVideo = 0x002, kDvdTvSystem = 0x004,
                            kDvdResolution = 0x008, kDvdGopLength = 0x010, kDvdFrameRate = 0x020,
                            kDvdAspectRatio = 0x040, kDvdBitrate = 0x080, kDvdWideNarrow = 0x100,
                            kDvdNoEndCode = 0x400, kDvdManyEndCodes = 0x800, kDvdError = 0x80000000u;
  // Judges the attributes (and the GOP units and end codes of the last
  // calculation) against the DVD-Video limits. 0 when no error was found
  // (warnings alone give 0), else -1. With findings, report := the video
  // path and one line per finding, and flags := the findings; with none,
  // report := the empty text and flags stay.
  int CheckDVDStandard(MString* report, unsigned int& flags);
  // 1 when the stream holds exactly one picture, 0 otherwise (also for a
  // video inside AVI), -1 when the video cannot be opened. The scan file
  // is closed afterwards (IsFileOpened is false until the next SetFile).
  int IsStillMpeg();
  // Writes the I picture that starts the GOP unit around the time, with its
  // sequence and GOP headers and a sequence end code, as a still stream.
  // An output that is the video itself (under any name) is refused; the
  // still is written beside the output and renamed over it when complete,
  // so a failure leaves what was there before.
  bool DumpIPicture(MFileSpecWin& output, CTimecode& time, get_i_picture_t kind);

  // --- GOP alignment and frame information -------------------------------
  // Times count frames from the stream's first picture (frame 1); results
  // are at 25 frames a second for PAL, 30 otherwise. Each opens the
  // information file for reading when it is closed (writing it first when
  // missing or stale).
  //
  // The GOP unit starts around the time: the one at or before it, the one
  // after it and the nearer of the two (a tie goes to the earlier). The time
  // itself takes the TV system's frame rate. 0; -1 when the information
  // file cannot be read, or when no unit starts after the time (the time
  // lies in the last unit: after := 00:00:00:00, before and nearest stand).
  // The time and the results may be the same object.
  int GetGopAlign(CTimecode* time, CTimecode* before, CTimecode* after, CTimecode* nearest);
  // Before and nearest succeed in the last unit; after fails there.
  int GetGopAlignBefore(CTimecode* time, CTimecode* result);
  int GetGopAlignAfter(CTimecode* time, CTimecode* result);
  int GetGopAlignNear(CTimecode* time, CTimecode* result);
  // 1 when the time is a GOP unit start, else 0.
  int CheckGopAlign(CTimecode* time);
  // The record of the first picture that starts at or after the frame's
  // first field (coded order).
  bool GetMpegInfo(const CTimecode& time, mpegVideoInfo* info);
  // For the picture at the time (null: the first frame).
  bool IsClosedGop(CTimecode* time = nullptr);
  picture_structure_t GetPictureStructure(CTimecode* time = nullptr);
  // Fields of the GOP unit holding the time's field; -1 on failure.
  int32_t GetNumberOfFieldsInGop(CTimecode* time = nullptr);
  // Average bits a second from one time through another (null: the first
  // frame, the end); 0 on failure.
  int32_t GetAverageBitrate(CTimecode* from, CTimecode* to);
  // Tables over the information file, entries from 0 (entry 0 is 0 when
  // there are no records): bytes of each run of pictures under one
  // sequence header (a GOP unit on DVD material), pictures of each such
  // run, bytes of each picture (a unit's first picture carries the unit's
  // headers). A table is written only within its capacity: 0 when it fits
  // whole; -1 when it does not (the entries that fit are written) or the
  // information file cannot be read. entries (when not null) receives how
  // many entries the table has, whether or not they fit: a GOP unit with
  // sequence headers inside it gives more runs than the unit count.
  int CalcMpegGopSizes(int32_t* sizes, int32_t capacity, int32_t* entries = nullptr);
  int CalcMpegNumOfGopPics(int32_t* counts, int32_t capacity, int32_t* entries = nullptr);
  int CalcMpegPicSizes(int32_t* sizes, int32_t capacity, int32_t* entries = nullptr);
  // The largest unit and picture of the last CalcMpegGopSizes and
  // CalcMpegPicSizes in bytes (64-bit: the table entries stop at 2^31 - 1).
  int64_t GetMaxGopByteSize() const { return mLargestUnitSize; }
  int64_t GetMaxPictureByteSize() const { return mLargestPictureSize; }

  // --- line-21 captions ----------------------------------------------------
  // Whether the first caption pair of switch 1 (2) at the first frame has
  // its field mark set.
  bool GetLine21Switch1();
  bool GetLine21Switch2();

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
  // A start-code handler's answer: the data ends inside the header found.
  static constexpr int kCountCut = 2;
  // Tells the user, once an analysis, that the stream is cut inside the
  // headers of the picture at offset.
  void ReportCut(int64_t offset);
  void CompareWithLongestUnit();
  int OnAttributeCode(uint8_t code, int64_t offset);
  int OnAttributeExtension(uint8_t identifier, int64_t offset);
  int OnCountCode(uint8_t code, int64_t offset);
  int OnCountExtension(uint8_t identifier, int64_t offset);
  // Adds a picture's decoding and displayed fields to the counts.
  void AccountPictureFields(int decoding, int displayed);
  // Reads the picture coding extension at offset and accounts its fields;
  // false when it cannot be read.
  bool AccountCodingExtension(int64_t offset);
  int64_t VideoFileSize();
  // The bound that records read from the information file must fit: the
  // video file's size (positions are file positions, also inside AVI).
  int64_t RecordDataEnd();
  // Where the stream's data ends in the file.
  int64_t DataEnd();

  // Stills and picture extraction.
  int OnStillCode(uint8_t code, int64_t offset);
  int OnStillExtension(uint8_t identifier, int64_t offset);
  bool DumpPicture(MFileSpecWin& output, CTimecode& time, bool appendEndCode);
  // A name beside target for a file written before it replaces target,
  // unique within the process.
  static MString TemporaryBeside(const MString& target);
  bool GetPictureAddress(CTimecode time, int64_t& start, int64_t& size);

  // GOP alignment: the information file open for reading (written first
  // when missing or stale); 0 or -1.
  int OpenInfoFileWhenClosed();
  // One record of the open information file by field number; 0 or -1.
  int ReadFieldRecord(int64_t fieldNumber, mpegVideoInfo& info);
  // The GOP unit that holds field f: its first field and the field after
  // it (0 when the unit ends with the file). 0 or -1. Answered from the
  // unit table, which is read from the information file once while it
  // stays open.
  int FindUnitBounds(int64_t f, int64_t& first, int64_t& next);
  // Reads the unit table when it is not read yet: 0 or -1.
  int ReadUnitTable();
  void ForgetUnitTable();
  // GetGopAlign's result: 0, -1 (nothing read), or kNoFollowingUnit.
  static constexpr int kNoFollowingUnit = -3;
  int FindGopAlign(CTimecode* time, CTimecode* before, CTimecode* after, CTimecode* nearest);
  // Opens the information file directly and places it at its first field
  // record, for a walk with GetNextMpegFieldInfo. 0 or -1.
  int BeginRecordWalk();

  // Line-21 captions. Each takes the time of the picture (null: the first
  // frame) and answers false when its record cannot be found; a pair's
  // field mark gives its flag.
  bool GetLine21Switch1FirstData(uint16_t* word, CTimecode* time);
  bool GetLine21Switch1LastData(uint16_t* word, CTimecode* time);
  bool GetLine21Switch2FirstData(uint16_t* word, CTimecode* time);
  bool GetLine21Switch2LastData(uint16_t* word, CTimecode* time);
  bool GetLine21FirstData(bool* flag1, uint16_t* word1, bool* flag2, uint16_t* word2, CTimecode* time);
  bool GetLine21LastData(bool* flag1, uint16_t* word1, bool* flag2, uint16_t* word2, CTimecode* time);
  bool GetLine21Data(bool* firstFlag1, uint16_t* firstWord1, bool* lastFlag1, uint16_t* lastWord1,
                     bool* firstFlag2, uint16_t* firstWord2, bool* lastFlag2, uint16_t* lastWord2,
                     CTimecode* time);
  // Reads kLine21Buffer bytes at the GOP header offset into buffer; the
  // caption user data that directly follows the GOP header (before any
  // picture), or null. Data whose pairs do not lie wholly within the bytes
  // read is refused (null).
  static constexpr int32_t kLine21Buffer = 2048;
  const uint8_t* GetLine21DataAddress(int64_t gopHeaderOffset, uint8_t* buffer);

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
  // Set when this analysis wrote its information file (creation mode 2
  // writes it once).
  bool mInfoWritten = false;
  // The information file last found whole and fitting: its status, so
  // that an unchanged file is not checked again.
  SInfoFileStatus mCheckedInfo;
  // Set once the attributes of this file were read (found or not).
  bool mAttributesTried = false;
  // Set once this analysis told the user its stream is cut: every later
  // count of the same file finds the same cut.
  bool mCutReported = false;
  // Where this analysis last told of an unknown picture type, -1 before.
  int64_t mReportedPictureTypeOffset = -1;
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

  int64_t mLargestUnitSize = 0;
  int64_t mLargestPictureSize = 0;

  // The caption answer of the last request and its time (none: null).
  struct SLine21 {
    bool firstFlag[2] = {false, false};
    bool lastFlag[2] = {false, false};
    uint16_t firstWord[2] = {0, 0};
    uint16_t lastWord[2] = {0, 0};
  } mLine21;
  std::unique_ptr<CTimecode> mLine21Time;

  int mRecordUnitCount = 0;
  int mRecordFieldCount = 0;
  int mRecordPictureCount = 0;
  int64_t mFirstFieldRecordPosition = 0;

  // The unit table: the first field of each GOP unit in order (a record
  // whose unit number differs from the one before starts a unit) and the
  // number of field records up to the first that does not fit the video.
  // Read once for the open information file: a scene check aligns to it
  // for every scene, and the records are not read again each time.
  std::vector<int64_t> mUnitStarts;
  int64_t mUnitFields = 0;
  bool mUnitTableRead = false;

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
