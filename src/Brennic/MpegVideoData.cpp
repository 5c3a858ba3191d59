// The MPEG video analyser: files, the start-code scan and the attributes
// read from the stream's first headers (see MpegVideoData.h). The
// information file is in MpegVideoInfoFile.cpp, counting and durations in
// MpegVideoCount.cpp.
#include "MpegVideoData.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "Duration.h"
#include "MFiles.h"
#include "MessageAction.h"
#include "Mpeg2Avi.h"
#include "Timecode.h"

namespace {

// A start code is four bytes long, so its first byte can be among the last three of one chunk
// while the rest is in the next. Those three bytes are carried over, and ScanChunk can look past
// the end of each position it examines.
constexpr int32_t kCarryBytes = 3;
constexpr int32_t kExtensionSearchBytes = 1024;
constexpr size_t kZeroSearchChunk = 1 << 20;
constexpr int64_t kAttributeScanLimit = 1 << 20;

bool IsStartCode(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 1; }

bool IsSliceCode(uint8_t code) { return code >= 0x01 && code <= 0xAF; }

// An empty path or a failed stat counts as "not a folder", so a missing file passes this test and
// is reported later, when opening it fails.
bool IsFolder(const MString& path) {
  struct stat status {};
  return !path.IsEmpty() && ::stat(path.ToUtf8().c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Said once, by SetFile: no getter opens the file again.
void ReportUnreadable(const MString& path) {
  // The reason is asked for after the failed open: access sets errno if the file cannot be read.
  // If access succeeds, errno says nothing about the failure and EIO stands in. The value is saved
  // before the text is built, as later calls may change errno.
  const int error = ::access(path.ToUtf8().c_str(), R_OK) == 0 ? EIO : errno;
  MString text;
  text.Format(u"%s : This MPEG video file cannot be opened (%s).", path,
              MString::FromUtf8(std::error_code(error, std::generic_category()).message()));
  CMessageAction::Error(nullptr, text.c_str());
}

}  // namespace

MpegVideoData::MpegVideoData() = default;

MpegVideoData::~MpegVideoData() { Close(); }

// --- files -----------------------------------------------------------------------

int MpegVideoData::SetFile(MFileSpecWin& videoPath) {
  // Setting the same path while the file is open keeps the whole analysis, including its counts.
  // To force a fresh start, call Close first.
  if (videoPath == mVideoPath && IsFileOpened()) return 0;
  Close();
  // A new file starts a new analysis.
  Init();
  mVideoPath = videoPath;
  // Init does not reset the cached size, so it is marked unknown here; otherwise VideoFileSize
  // would go on returning the size of the previous file.
  mVideoFileSize = -1;
  // On POSIX systems a directory can often be opened for reading and fails at the first read, so
  // it is refused before any open.
  if (IsFolder(mVideoPath.GetFilePath())) {
    // Said once here; no getter reads it.
    MString text;
    text.Format(u"%s : This is a folder, not an MPEG video file.", mVideoPath.GetFilePath());
    CMessageAction::Error(nullptr, text.c_str());
    return -1;
  }

  // MPEG video inside AVI: only the first video chunk's stream is read.
  mDataStart = 0;
  // A length of 0 means a plain stream: DataEnd then uses the file size, and neither ReadScanChunk
  // nor GetMagicNumber clips what it reads.
  mDataLength = 0;
  {
    // The AVI reader lives just for this block and is destroyed before the two handles below are
    // opened.
    std::unique_ptr<Mpeg2Avi> avi(new (std::nothrow) Mpeg2Avi());
    if (!avi) return -1;
    // If the file is not such an AVI, or no sequence header is found in it, start and length stay
    // 0 and the file is treated as a plain stream from its first byte.
    if (avi->IsMpeg2Avi(mVideoPath) && avi->SeekFirstSequenceHeader() == 0) {
      mDataStart = avi->GetDataOffset();
      mDataLength = avi->GetDataSize();
    }
  }

  // Two handles on the same file: mScanFile feeds the scan chunk by chunk, while mHeaderFile
  // serves reads at other offsets and the file size. If either fails, both are dropped, so the
  // object is not left half open.
  for (std::unique_ptr<MFiles>* file : {&mScanFile, &mHeaderFile}) {
    file->reset(new (std::nothrow) MFiles());
    if (!*file || (*file)->FOpen(mVideoPath.GetFilePath(), MFile::kReadBinary) != 0) {
      mScanFile.reset();
      mHeaderFile.reset();
      ReportUnreadable(mVideoPath.GetFilePath());
      return -1;
    }
  }

  mSequenceHeaderOffset = -1;
  // With the flag at 0 the scan is put off until the first getter needs it. A file that does not
  // begin with a sequence header gives 0 here too, so success of SetFile does not mean MPEG video;
  // GetEncodingType tells that.
  if (mReadAttributesAtOnce != 0 && ReadVideoAttributes() == -1) return -1;

  mInfoPath = GetMpegInfoFile(mVideoPath);
  // A current information file gives the end-code count and the GOP
  // maxima at once.
  if (ShouldCreateMpegInfoFile() == 0) {
    if (const int result = OpenMpegInfoFile(0); result != 0) return result;
    SetMiscInfoFromMpegInfoFile();
  }
  // The attribute scan may have reached the end of a short stream and set both flags. They are
  // cleared again so that later reading does not take the data as used up.
  mEndOfData = false;
  mDataExhausted = false;
  mAnchorPictureStructure = 0;
  mAnchorRepeatFirstField = -1;
  mAnchorTopFieldFirst = -1;
  return 0;
}

// Releases the handles and the information held for the file but leaves parsed headers and
// counters as they are; SetFile calls Init afterwards to reset the counters and offsets.
void MpegVideoData::Close() {
  mVideoPath.SetFilePath(u"");
  for (std::unique_ptr<MFiles>* file : {&mScanFile, &mHeaderFile}) {
    if (*file) (*file)->FClose();
    file->reset();
  }
  DiscardMpegInfo();
}

// Offsets start at -1 because 0 is a valid position: in a plain stream the sequence header can lie
// at byte 0. The parsed header structures are not touched here, ReadVideoAttributes clears them;
// the data range and the file size are set by SetFile.
void MpegVideoData::Init() {
  mSequenceHeaderOffset = mGopHeaderOffset = mPictureHeaderOffset = mSliceOffset = -1;
  mSequenceExtensionOffset = mPictureCodingExtensionOffset = mDisplayExtensionOffset = -1;
  mCount = SCountState();
  mPictureDistance = mPreviousPictureSize = -1;
  mPendingCount = -1;
  mEncodingType = kNotMpegVideo;
  mBitrate = mVbvBufferSize = 0;
  mPictureCount = mFieldCount = 0;
  mUnitIndex = mPicturesInUnit = mFieldsInUnit = mDisplayedFieldsInUnit = 0;
  mFieldsOfCurrentPicture = 0;
  mLongestUnitIndex = mLongestUnitPictures = mLongestUnitFields = 0;
  mEndCodeCount = 1;
  mReadPosition = 0;
  mScanPosition = mScanValid = mCarryCount = mOvershoot = mLastReadCount = 0;
  mWriteCursor = mLastFlushLength = 0;
  mDisplayHorizontalSize = mDisplayVerticalSize = 0;
  mExtensionPending = mEndOfData = mDataExhausted = false;
  mAnchorPictureStructure = 0;
  mAnchorRepeatFirstField = mAnchorTopFieldFirst = -1;
  mLastProgressiveFrame = 0;
  mRecordUnitCount = mRecordFieldCount = mRecordPictureCount = 0;
  mFirstFieldRecordPosition = 0;
  mLargestUnitSize = mLargestPictureSize = 0;
  mLine21 = SLine21();
  mLine21Time.reset();
  mInfoWritten = false;
  mCheckedInfo = SInfoFileStatus();
  // Lets the getters scan once more: ReadAttributesWhenNeeded does nothing while this is set, even
  // if no sequence header was found.
  mAttributesTried = false;
  mCutReported = false;
  mReportedPictureTypeOffset = -1;
}

// The size is asked for at the first call and cached. Without an open file and a cached size the
// result is -1.
int64_t MpegVideoData::VideoFileSize() {
  if (mVideoFileSize < 0 && mHeaderFile) mVideoFileSize = mHeaderFile->GetSize();
  return mVideoFileSize;
}

int64_t MpegVideoData::DataEnd() { return mDataLength > 0 ? mDataStart + mDataLength : VideoFileSize(); }

// --- the start-code scan ---------------------------------------------------------

void MpegVideoData::PrepareScanBuffer(int32_t chunkSize) {
  // The extra bytes at the front hold the carry, so a chunk of 2048 needs 2051 bytes. Resizing
  // loses nothing: the carry is kept in mCarry, outside this buffer.
  mScanBuffer.assign(static_cast<size_t>(chunkSize) + kCarryBytes, 0);
  mScanValid = 0;
}

// Sets the scan to the start of the data. With a carry of 3 and data at offset 0, bytes 0 to 2 go
// into mCarry and reading continues at 3; buffer index 0 then stands for file offset 0, and a
// start code on the very first byte is found. A stream shorter than the carry gives -1.
int MpegVideoData::GetFirstLastByte(int carryCount) {
  mReadPosition = mDataStart;
  mOvershoot = 0;
  mScanValid = 0;
  mCarryCount = std::clamp(carryCount, 0, kCarryBytes);
  if (mCarryCount > 0) {
    if (!mScanFile || mScanFile->FSeek64(mDataStart, MFile::kSeekStart) < 0) return -1;
    if (mScanFile->FRead(reinterpret_cast<char*>(mCarry), mCarryCount) != mCarryCount) return -1;
    mReadPosition = mDataStart + mCarryCount;
  }
  return 0;
}

// Fills the buffer with the carry followed by new bytes, and leaves mReadPosition at the first new
// byte. ScanChunk and ReadHeaderBytes derive file offsets from that, so the position may move only
// in FinishScanChunk, after the chunk has been scanned.
int32_t MpegVideoData::ReadScanChunk(int32_t chunkSize, bool& last) {
  last = true;
  mScanValid = 0;
  if (!mScanFile || chunkSize <= 0) return -1;
  if (mScanBuffer.size() < static_cast<size_t>(chunkSize) + kCarryBytes) PrepareScanBuffer(chunkSize);
  uint8_t* buffer = mScanBuffer.data();
  std::memcpy(buffer, mCarry, kCarryBytes);
  if (mScanFile->FSeek64(mReadPosition, MFile::kSeekStart) < 0) return -1;
  int32_t count = mScanFile->FRead(reinterpret_cast<char*>(buffer) + kCarryBytes, chunkSize);
  if (count < 0) return -1;
  // If the data ends exactly at a chunk boundary, the end shows one call later, as a read of 0
  // bytes.
  last = count < chunkSize;
  if (mDataLength > 0) {
    // The stream inside an AVI file ends with its chunk.
    const int64_t remaining = mDataStart + mDataLength - mReadPosition;
    // With 500 bytes remaining and 2048 read, count becomes 500 and the chunk is the last.
    // Remaining is negative when the AVI chunk is shorter than the carry already taken; count is
    // then 0.
    if (remaining <= count) {
      count = static_cast<int32_t>(std::max<int64_t>(remaining, 0));
      last = true;
    }
  }
  mLastReadCount = count;
  mScanValid = count + kCarryBytes;
  return count;
}

// Examines the positions [overshoot, count) of the buffer: each has the
// three bytes a start code needs behind it. A start code found at q is
// handled and the scan goes on at q + 4; after an extension start code the
// byte there is the extension's identifier.
int MpegVideoData::ScanChunk(int32_t count, StartCodeHandler onCode, StartCodeHandler onExtension) {
  const uint8_t* buffer = mScanBuffer.data();
  // File offset of buffer index 0. The carry precedes the newly read bytes, hence the subtraction.
  const int64_t base = mReadPosition - kCarryBytes;
  int32_t i = mOvershoot;
  while (i < count) {
    // The flag outlives the chunk: if the identifier byte lies beyond count, the next call handles
    // it at index mOvershoot. Since i is four past the start code, base + i - 4 is the offset of
    // the start code itself.
    if (mExtensionPending) {
      mExtensionPending = false;
      if (const int r = (this->*onExtension)(buffer[i] >> 4, base + i - 4); r != 0) {
        mScanPosition = i;
        return r;
      }
    }
    // The next 00 00 01 whose first byte lies in [i, count).
    const uint8_t* from = buffer + i + 2;
    // The search looks for the 01 byte, which is rarer than zeros, and then checks the two bytes
    // before it. The 01 may be at index count + 1 at most, so the code starts at count - 1 at most
    // and its fourth byte, at count + 2, is still in the buffer.
    const uint8_t* const limit = buffer + count + 2;
    int32_t found = -1;
    while (from < limit) {
      const void* one = std::memchr(from, 1, static_cast<size_t>(limit - from));
      if (!one) break;
      const int32_t k = static_cast<int32_t>(static_cast<const uint8_t*>(one) - buffer);
      if (buffer[k - 1] == 0 && buffer[k - 2] == 0) {
        found = k - 2;
        break;
      }
      from = static_cast<const uint8_t*>(one) + 1;
    }
    if (found < 0) {
      i = count;
      break;
    }
    const uint8_t code = buffer[found + 3];
    i = found + 4;
    // Set before the handler is called, so that a handler which stops the scan here does not lose
    // the identifier; the next scan begins with it.
    if (code == 0xB5) mExtensionPending = true;
    if (const int r = (this->*onCode)(code, base + found); r != 0) {
      mScanPosition = i;
      return r;
    }
  }
  mScanPosition = i;
  return 0;
}

// Must follow ScanChunk, whose end position it uses. With count 2048 and a start code at index
// 2047, the scan stopped at 2051 and the overshoot is 3: the next chunk begins at its first new
// byte, as the carry has been dealt with. With a count of 0 the carry is copied back unchanged.
void MpegVideoData::FinishScanChunk(int32_t count) {
  std::memcpy(mCarry, mScanBuffer.data() + count, kCarryBytes);
  mReadPosition += count;
  mOvershoot = std::max(mScanPosition - count, 0);
  // The buffer no longer lies at the read position.
  mScanValid = 0;
}

// Takes the bytes from the scan buffer if the whole range lies in it, otherwise from mHeaderFile.
// Near the end of the file fewer bytes than asked for may come back, so callers must compare the
// count.
int32_t MpegVideoData::ReadHeaderBytes(int64_t offset, uint8_t* buffer, int32_t count) {
  if (offset < 0 || count <= 0) return -1;
  const int64_t bufferStart = mReadPosition - kCarryBytes;
  if (mScanValid > 0 && offset >= bufferStart && offset + count <= bufferStart + mScanValid) {
    std::memcpy(buffer, mScanBuffer.data() + (offset - bufferStart), static_cast<size_t>(count));
    return count;
  }
  if (!mHeaderFile || mHeaderFile->FSeek64(offset, MFile::kSeekStart) < 0) return -1;
  return mHeaderFile->FRead(reinterpret_cast<char*>(buffer), count);
}

// --- attributes ------------------------------------------------------------------

uint32_t MpegVideoData::GetMagicNumber() {
  if (!mHeaderFile || mHeaderFile->FSeek64(mDataStart, MFile::kSeekStart) < 0) return 0;
  // The first read takes 2048 bytes; a stream behind many zero bytes is
  // searched further in larger reads.
  std::vector<uint8_t> buffer(kAttributeChunk);
  int32_t count = 0;
  int32_t position = 0;
  int64_t remaining = mDataLength > 0 ? mDataLength : INT64_MAX;
  // The next byte of the data, -1 at its end.
  auto next = [&]() -> int {
    if (position == count) {
      if (remaining <= 0) return -1;
      // The buffer grows after the first read has been used up, so ordinary streams cost one small
      // read and long zero padding is passed in 1 MiB steps.
      if (count > 0 && buffer.size() < kZeroSearchChunk) buffer.resize(kZeroSearchChunk);
      count = mHeaderFile->FRead(reinterpret_cast<char*>(buffer.data()), static_cast<int32_t>(buffer.size()));
      if (count <= 0) return -1;
      if (count > remaining) count = static_cast<int32_t>(remaining);
      remaining -= count;
      position = 0;
    }
    return buffer[position++];
  };
  uint32_t result = 0;
  int zeros = 0;
  for (int byte; (byte = next()) >= 0;) {
    if (byte == 0) {
      ++zeros;
      continue;
    }
    if (byte == 1 && zeros >= 2) {
      const int code = next();
      if (code >= 0) result = 0x100u | static_cast<uint32_t>(code);
    }
    break;
  }
  mHeaderFile->FSeek64(mDataStart, MFile::kSeekStart);
  return result;
}

int MpegVideoData::OnAttributeCode(uint8_t code, int64_t offset) {
  if (code == 0xB3) {
    if (mSequenceHeaderOffset < 0) {
      mSequenceHeaderOffset = offset;
      // Read at once, while the header is probably still in the scan buffer. A failure here is not
      // lost: ReadVideoAttributes reads the header again after the scan and reports it.
      ReadSequenceHeader();
    }
  } else if (code == 0xB8) {
    if (mGopHeaderOffset < 0) mGopHeaderOffset = offset;
  } else if (code == 0x00) {
    if (mPictureHeaderOffset < 0) mPictureHeaderOffset = offset;
  } else if (IsSliceCode(code)) {
    // Unlike the headers above, this holds the latest slice seen, not the first.
    mSliceOffset = offset;
  }
  return 0;
}

int MpegVideoData::OnAttributeExtension(uint8_t identifier, int64_t offset) {
  if (identifier == 1 && mSequenceExtensionOffset < 0) {
    mSequenceExtensionOffset = offset;
    ReadSequenceExtension();
  } else if (identifier == 2 && mDisplayExtensionOffset < 0) {
    mDisplayExtensionOffset = offset;
    ReadSequenceDisplayExtension();
  } else if (identifier == 8 && mPictureCodingExtensionOffset < 0) {
    mPictureCodingExtensionOffset = offset;
  }
  return 0;
}

// Runs one step of the attribute scan. The result is -1 on a read error, or when the data is used
// up without a picture header; if the data ended but a picture was found, it is 0 and the caller
// can still decide the type.
int MpegVideoData::GetPacketData(int chunkSize) {
  if (!mDataExhausted) {
    bool last = false;
    const int32_t count = ReadScanChunk(chunkSize, last);
    if (count < 0) return -1;
    if (last) mEndOfData = true;
    ScanChunk(count, &MpegVideoData::OnAttributeCode, &MpegVideoData::OnAttributeExtension);
    FinishScanChunk(count);
    if (mEndOfData) mDataExhausted = true;
  }
  return mDataExhausted && mPictureHeaderOffset < 0 ? -1 : 0;
}

int MpegVideoData::ReadVideoAttributes() {
  // Leaves mAttributesTried unset, so a getter called before SetFile does not block the scan of a
  // file set later.
  if (!mScanFile || !mHeaderFile) return -1;
  mAttributesTried = true;
  mSequenceHeaderOffset = mGopHeaderOffset = mPictureHeaderOffset = mSliceOffset = -1;
  mSequenceExtensionOffset = mPictureCodingExtensionOffset = mDisplayExtensionOffset = -1;
  mExtensionPending = mEndOfData = mDataExhausted = false;
  mDisplayHorizontalSize = mDisplayVerticalSize = 0;
  mSequenceHeader = MpegSequenceHeader();
  mSequenceExtension = MpegSequenceExtension();
  mDisplayWithColour = mDisplayWithoutColour = MpegSequenceDisplayExtension();
  mGopHeader = MpegGopHeader();
  mPictureHeader = MpegPictureHeader();
  mPictureCodingExtension = MpegPictureCodingExtension();
  PrepareScanBuffer(kAttributeChunk);

  if (GetMagicNumber() != 0x1B3) {
    mEncodingType = kNotMpegVideo;
    return 0;
  }
  if (GetFirstLastByte(kCarryBytes) != 0) return -1;
  for (;;) {
    if (GetPacketData(kAttributeChunk) == -1) break;
    // The first picture follows its headers closely; a file that has none
    // within the first megabyte is not read on to its end.
    if (mPictureHeaderOffset < 0 && mReadPosition - mDataStart > kAttributeScanLimit) break;
    // A sequence extension makes MPEG-2 even when the chunk also holds the
    // first picture.
    if (mSequenceExtensionOffset >= 0) {
      mEncodingType = kMpeg2;
      break;
    }
    if (mPictureHeaderOffset >= 0) {
      mEncodingType = kMpeg1;
      break;
    }
    // An extension or slice without a sequence extension or picture header before it settles no
    // type, and further reading would not help; mEncodingType keeps its value.
    if (mPictureCodingExtensionOffset >= 0 || mSliceOffset >= 0 || mDisplayExtensionOffset >= 0 ||
        mDataExhausted) {
      break;
    }
  }
  int result = 0;
  // Each reader runs before this lambda sees its result, and returns 0 when its header was not
  // found. One failure makes the final result -1 but does not keep the remaining headers from
  // being read.
  auto read = [&result](int64_t offset, int step) {
    if (offset >= 0 && step != 0) result = -1;
  };
  read(mSequenceHeaderOffset, ReadSequenceHeader());
  read(mSequenceExtensionOffset, mSequenceExtensionOffset >= 0 ? ReadSequenceExtension() : 0);
  read(mDisplayExtensionOffset, mDisplayExtensionOffset >= 0 ? ReadSequenceDisplayExtension() : 0);
  read(mGopHeaderOffset, ReadGopHeader());
  read(mPictureHeaderOffset, ReadPictureHeader());
  if (mEncodingType == kMpeg2) {
    if (mPictureCodingExtensionOffset >= 0) {
      read(mPictureCodingExtensionOffset, ReadPictureCodingExtension(0));
    } else if (mPictureHeaderOffset >= 0) {
      // The first chunk ended before the first picture's coding extension:
      // it follows the picture header.
      read(mPictureHeaderOffset, ReadPictureCodingExtension(mPictureHeaderOffset));
    }
  }
  // MPEG-1 has no coding extensions, so the fields they would carry get fixed values: structure 3
  // is a whole frame picture, with no repeated field.
  if (mEncodingType == kMpeg1) {
    mSequenceExtension.progressiveSequence = 0;
    mPictureCodingExtension.pictureStructure = 3;
    mPictureCodingExtension.topFieldFirst = 0;
    mPictureCodingExtension.repeatFirstField = 0;
    mPictureCodingExtension.progressiveFrame = 0;
  }
  return result;
}

// --- header readers ----------------------------------------------------------------

int MpegVideoData::ReadSequenceHeader(int) {
  if (mSequenceHeaderOffset < 0) return 0;
  uint8_t bytes[MpegSequenceHeader::kBytes];
  if (ReadHeaderBytes(mSequenceHeaderOffset, bytes, sizeof bytes) != sizeof bytes) return -1;
  mSequenceHeader.Parse(bytes);
  // The header counts the bit rate in units of 400 bit/s and the buffer in units of 16384 bits:
  // 15000 becomes 6000000 bit/s, and 112 becomes 1835008 bits.
  mBitrate = static_cast<int>(mSequenceHeader.bitRateValue * 400u);
  mVbvBufferSize = static_cast<int>(uint32_t{mSequenceHeader.vbvBufferSizeValue} << 14);
  return 0;
}

int MpegVideoData::ReadSequenceExtension(int) {
  if (mSequenceExtensionOffset < 0) return 0;
  uint8_t bytes[MpegSequenceExtension::kBytes];
  if (ReadHeaderBytes(mSequenceExtensionOffset, bytes, sizeof bytes) != sizeof bytes) return -1;
  mSequenceExtension.Parse(bytes);
  return 0;
}

int MpegVideoData::ReadSequenceDisplayExtension(int) {
  // Cleared first, so a missing or truncated extension leaves both sizes at 0.
  mDisplayHorizontalSize = mDisplayVerticalSize = 0;
  if (mDisplayExtensionOffset < 0) return 0;
  uint8_t bytes[MpegSequenceDisplayExtension::kBytes] = {};
  const int32_t count = ReadHeaderBytes(mDisplayExtensionOffset, bytes, sizeof bytes);
  if (count < MpegSequenceDisplayExtension::BytesNeeded(false)) return -1;
  // Byte 4 holds the identifier, three bits of video format and, lowest, the colour description
  // flag. 0x2B has the flag set; the colour bytes then come before the display sizes and more
  // bytes are needed.
  const bool withColour = (bytes[4] & 1) != 0;
  if (count < MpegSequenceDisplayExtension::BytesNeeded(withColour)) return -1;
  MpegSequenceDisplayExtension& used = withColour ? mDisplayWithColour : mDisplayWithoutColour;
  used.Parse(bytes, withColour);
  // The other reading is kept as the bytes allow.
  if (count >= MpegSequenceDisplayExtension::BytesNeeded(!withColour)) {
    (withColour ? mDisplayWithoutColour : mDisplayWithColour).Parse(bytes, !withColour);
  }
  mDisplayHorizontalSize = used.displayHorizontalSize;
  mDisplayVerticalSize = used.displayVerticalSize;
  return 0;
}

int MpegVideoData::ReadGopHeader(int) {
  if (mGopHeaderOffset < 0) return 0;
  uint8_t bytes[MpegGopHeader::kBytes];
  if (ReadHeaderBytes(mGopHeaderOffset, bytes, sizeof bytes) != sizeof bytes) return -1;
  mGopHeader.Parse(bytes);
  return 0;
}

namespace {

// Parses a picture header; an invalid picture_coding_type is refused, and
// reported when report is set.
bool ParsePictureHeader(const uint8_t* bytes, int64_t offset, MpegPictureHeader& header, bool report) {
  MpegPictureHeader parsed;
  parsed.Parse(bytes);
  // Types 1 to 3 are I, P and B pictures. The caller's header is written only after this test, so
  // a refused picture leaves it unchanged.
  if (parsed.pictureCodingType < 1 || parsed.pictureCodingType > 3) {
    if (!report) return false;
    MString text;
    text.Format(u"This video has unknown picture type. File offset = %s",
                MString::FromUtf8(std::to_string(offset)));
    CMessageAction::Error(nullptr, text.c_str());
    return false;
  }
  header = parsed;
  return true;
}

}  // namespace

int MpegVideoData::ReadPictureHeader(int) {
  if (mPictureHeaderOffset < 0) return 0;
  return ReadPictureHeaderAt(mPictureHeaderOffset, mPictureHeader);
}

int MpegVideoData::ReadPictureHeaderAt(int64_t offset, MpegPictureHeader& header) {
  uint8_t bytes[MpegPictureHeader::kBytes];
  if (ReadHeaderBytes(offset, bytes, sizeof bytes) != sizeof bytes) return -1;
  // The attribute scan and every count meet the same damaged picture: it
  // is told once an analysis.
  const bool report = offset != mReportedPictureTypeOffset;
  if (ParsePictureHeader(bytes, offset, header, report)) return 0;
  mReportedPictureTypeOffset = offset;
  return -1;
}

namespace {

// Finds the picture coding extension in the bytes that follow a picture
// header (or start at the extension): 1 found and parsed, 0 a slice comes
// first (there is none), -1 neither within the bytes.
int FindPictureCodingExtension(const uint8_t* bytes, int32_t count, MpegPictureCodingExtension& extension) {
  for (int32_t i = 0; i + 4 <= count;) {
    const uint8_t* p = bytes + i;
    if (IsStartCode(p)) {
      if (p[3] == 0xB5 && i + 4 < count && (p[4] >> 4) == 8) {
        // The extension begins within the bytes but is cut off; -1 lets the caller try again with
        // a longer read.
        if (i + MpegPictureCodingExtension::kBytes > count) return -1;
        extension.Parse(p);
        return 1;
      }
      if (IsSliceCode(p[3])) return 0;
      i += 4;
    } else if (p[0] != 0 && p[1] != 0 && p[3] != 0) {
      // No start code can begin at any of these four positions: the first two need a zero at p[0]
      // or p[1], and the other two need a zero at p[3].
      i += 4;
    } else {
      ++i;
    }
  }
  return -1;
}

}  // namespace

int MpegVideoData::ReadPictureCodingExtension(int64_t offset, int) {
  // An offset of 0 stands for the extension found by the attribute scan. Other offsets may point
  // to the extension or to the picture header before it.
  if (offset == 0) offset = mPictureCodingExtensionOffset;
  if (offset < 0) return 0;
  return ReadPictureCodingExtensionAt(offset, mPictureCodingExtension);
}

int MpegVideoData::ReadPictureCodingExtensionAt(int64_t offset, MpegPictureCodingExtension& extension) {
  uint8_t bytes[kExtensionSearchBytes];
  // Most often the offset is the extension's own start code.
  int32_t count = ReadHeaderBytes(offset, bytes, MpegPictureCodingExtension::kBytes);
  if (count < MpegPictureCodingExtension::kBytes) return -1;
  int found = FindPictureCodingExtension(bytes, count, extension);
  // When the offset is that of a picture header, the short read ends too early, so a larger window
  // is searched. If a slice comes first there, the result is 0 and the extension keeps its old
  // contents.
  if (found != 1) {
    count = ReadHeaderBytes(offset, bytes, kExtensionSearchBytes);
    if (count < MpegPictureCodingExtension::kBytes) return -1;
    found = FindPictureCodingExtension(bytes, count, extension);
  }
  if (found < 0) return -1;
  if (found == 1) mLastProgressiveFrame = extension.progressiveFrame;
  return 0;
}

// --- getters ----------------------------------------------------------------------

namespace {

int TvSystemOfHeight(int height) {
  switch (height) {
    case 240:
    case 480:
    case 112:
    case 64:
      return MpegVideoData::kTvNtsc;
    case 288:
    case 576:
    case 144:
    case 80:
      return MpegVideoData::kTvPal;
    default:
      return MpegVideoData::kTvOther;
  }
}

}  // namespace

// The attributes are read once per file: a file without a sequence header
// is not scanned (and its read errors not reported) again at each getter.
void MpegVideoData::ReadAttributesWhenNeeded() {
  if (mSequenceHeaderOffset == -1 && !mAttributesTried) ReadVideoAttributes();
}

int MpegVideoData::GetEncodingType() {
  ReadAttributesWhenNeeded();
  return mEncodingType;
}

video_encode_t MpegVideoData::GetEncodeType() {
  // Everything but MPEG-1 is given as MPEG-2, including files that are not MPEG video;
  // GetEncodingType tells these apart.
  return GetEncodingType() == kMpeg1 ? kEncodeMpeg1 : kEncodeMpeg2;
}

int MpegVideoData::GetHorizontalSize() {
  ReadAttributesWhenNeeded();
  return mSequenceHeader.horizontalSizeValue;
}

int MpegVideoData::GetVerticalSize() {
  ReadAttributesWhenNeeded();
  return mSequenceHeader.verticalSizeValue;
}

int MpegVideoData::GetAspectRatio() {
  ReadAttributesWhenNeeded();
  return mSequenceHeader.aspectRatioInformation;
}

video_aspectratio_t MpegVideoData::GetAspectRatioType() {
  // Called first because it triggers the scan that fills the sequence header read on the next
  // line. The same code has different meanings in MPEG-1 and MPEG-2, so the type decides how it is
  // read.
  const int type = GetEncodingType();
  const int code = mSequenceHeader.aspectRatioInformation;
  if (type == kMpeg1) return code == 8 || code == 12 ? kAspect4x3 : kAspectOther;
  if (type == kMpeg2) {
    if (code == 2) return mDisplayHorizontalSize == 540 ? kAspect4x3Display540 : kAspect4x3;
    if (code == 3) return kAspect16x9;
  }
  return kAspectOther;
}

int MpegVideoData::GetFrameRate() {
  ReadAttributesWhenNeeded();
  return mSequenceHeader.frameRateCode;
}

int MpegVideoData::GetBitrate() {
  ReadAttributesWhenNeeded();
  return mBitrate;
}

int MpegVideoData::GetVbvBufferSize() {
  ReadAttributesWhenNeeded();
  return mVbvBufferSize;
}

int MpegVideoData::GetDisplayHorSize() {
  ReadAttributesWhenNeeded();
  return mDisplayHorizontalSize;
}

int MpegVideoData::GetDisplayVerSize() {
  ReadAttributesWhenNeeded();
  return mDisplayVerticalSize;
}

int MpegVideoData::GetTVSystem() { return TvSystemOfHeight(GetVerticalSize()); }

resolution_t MpegVideoData::GetResolution() {
  // A height of neither system, such as 1080, comes out as PAL.
  return GetTVSystem() == kTvNtsc ? kResolutionNTSC : kResolutionPAL;
}

video_size_t MpegVideoData::GetSizeType() {
  const int height = GetVerticalSize();
  const int width = mSequenceHeader.horizontalSizeValue;
  switch (height) {
    case 480:
      // Unlisted widths fall to the full 720 size: 640x480 gives kSize720x480. An unlisted height
      // gives kSize720x480 as well.
      return width == 352 ? kSize352x480 : width == 704 ? kSize704x480 : kSize720x480;
    case 240:
      return kSize352x240;
    case 288:
      return kSize352x288;
    case 576:
      return width == 352 ? kSize352x576 : width == 704 ? kSize704x576 : kSize720x576;
    default:
      return kSize720x480;
  }
}

int MpegVideoData::GetDropFrameFlag() {
  ReadAttributesWhenNeeded();
  return mGopHeader.dropFrameFlag;
}

int MpegVideoData::GetStartTimecode(uint16_t& hours, uint16_t& minutes, uint16_t& seconds,
                                    uint16_t& pictures) {
  ReadAttributesWhenNeeded();
  hours = mGopHeader.hours;
  minutes = mGopHeader.minutes;
  seconds = mGopHeader.seconds;
  pictures = mGopHeader.pictures;
  return 0;
}

int MpegVideoData::GetClosedGOP() {
  ReadAttributesWhenNeeded();
  return mGopHeader.closedGop;
}

int MpegVideoData::GetBrokenLink() {
  ReadAttributesWhenNeeded();
  return mGopHeader.brokenLink;
}

int MpegVideoData::GetFirstVbvDelay() {
  ReadAttributesWhenNeeded();
  return mPictureHeader.vbvDelay;
}

// In MPEG a vbv_delay of 0xFFFF marks a variable bit rate, reported as 1. Just the first picture
// is looked at.
int MpegVideoData::GetBitrateType() { return GetFirstVbvDelay() == 0xFFFF ? 1 : 0; }

// Uses the values as they stand and starts no scan, so the type must already be known; if it is
// not, the result is -1 and fields is left alone. An MPEG-1 picture is a full frame of two fields:
// 15 pictures give 30.
int MpegVideoData::GetMaxPictureInGop(int& fields, int& unit) {
  unit = mLongestUnitIndex;
  if (mEncodingType == kMpeg1) {
    fields = mLongestUnitPictures * 2;
  } else if (mEncodingType == kMpeg2) {
    fields = mLongestUnitFields;
  } else {
    return -1;
  }
  return 0;
}

// Two fields make a frame and an odd field counts as a whole one: 5 fields give 3 frames.
int MpegVideoData::GetTotalFrame() const { return mFieldCount > 0 ? (mFieldCount + 1) / 2 : 0; }

int MpegVideoData::GetLetterBoxWarningFlag() {
  // The order matters: the aspect ratio call may start the scan that sets mLastProgressiveFrame,
  // which is tested after it.
  return GetAspectRatioType() == kAspect16x9 && mLastProgressiveFrame == 1 && GetEncodeType() == kEncodeMpeg2
             ? 1
             : 0;
}
