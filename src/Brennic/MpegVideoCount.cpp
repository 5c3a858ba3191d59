// Counting an MPEG video stream and its durations (see MpegVideoData.h):
// the one pass over the stream that counts pictures, decoding and
// displayed fields, GOP units and sequence end codes, measures each
// picture, and writes one record per field into the information file.
//
// A picture's records wait until its size is known, i.e. until the next
// picture's fields are counted or the stream ends. Records carry the
// closed_gop flag of the picture's own GOP.
#include <algorithm>
#include <cstdio>
#include <string>

#include "Duration.h"
#include "MFiles.h"
#include "MessageAction.h"
#include "MpegVideoData.h"
#include "ThreadStatus.h"
#include "Timecode.h"

namespace {

constexpr int kMaxFieldsOfPicture = 6;
// Larger chunks gain nothing and could not be allocated safely.
constexpr int kMaxChunk = 64 << 20;

// Fields of a progressive-sequence frame shown with repeat_first_field
// and top_field_first.
int ProgressiveFields(int repeatFirstField, int topFieldFirst) {
  if (repeatFirstField == 0) return 2;
  return topFieldFirst == 1 ? 6 : 4;
}

}  // namespace

int MpegVideoData::CountPicture(int chunkSize) { return CountPass(chunkSize, false); }

int ProgressMpegVideoData::CountPicture(int chunkSize) { return CountPass(chunkSize, true); }

// Decoding fields: the picture's share of display time as the video
// buffering verifier counts it, where an anchor picture (I or P) stands for
// the anchor before it.
int MpegVideoData::GetNumVideoFieldInAnxC() {
  const MpegPictureCodingExtension& extension = mCount.codingExtension;
  const int structure = extension.pictureStructure;
  const int repeat = extension.repeatFirstField;
  const int topFirst = extension.topFieldFirst;
  const int type = mCount.pictureHeader.pictureCodingType;
  const bool anchor = type == 1 || type == 2;
  const bool anchorBefore = mAnchorRepeatFirstField >= 0;
  int fields = 0;
  if (mSequenceExtension.progressiveSequence == 0) {
    if (structure == 1 || structure == 2) {
      fields =
          anchor && structure == 2 && mAnchorPictureStructure == 3 && mAnchorRepeatFirstField == 1 ? 2 : 1;
    } else if (structure == 3) {
      if (!anchor) {
        fields = 2 + repeat;
      } else {
        fields = anchorBefore ? 2 + mAnchorRepeatFirstField : 2;
      }
    }
  } else if (anchor && anchorBefore) {
    fields = ProgressiveFields(mAnchorRepeatFirstField, mAnchorTopFieldFirst);
  } else {
    fields = ProgressiveFields(repeat, topFirst);
  }
  if (anchor) {
    mAnchorPictureStructure = structure;
    mAnchorRepeatFirstField = repeat;
    mAnchorTopFieldFirst = topFirst;
  }
  return fields;
}

// Displayed fields of the picture whose headers were read last.
int MpegVideoData::GetNumVideoFieldInBody() {
  const MpegPictureCodingExtension& extension = mCount.codingExtension;
  if (extension.pictureStructure != 3) return 1;
  if (extension.progressiveFrame == 0) return 2;
  if (mSequenceExtension.progressiveSequence == 0) return 2 + extension.repeatFirstField;
  return ProgressiveFields(extension.repeatFirstField, extension.topFieldFirst);
}

int MpegVideoData::PutMpegInfo() {
  if (!mInfoFile) return 0;
  if (mEncodingType != kMpeg1 && mEncodingType != kMpeg2) return -2;
  for (int k = 0; k < mPendingCount; ++k) {
    mCurrentRecord = mPendingRecords[k];
    // A size beyond the 32-bit field is stored as kSizeBeyondField, never
    // wrapped.
    mCurrentRecord.pictureSize = static_cast<uint32_t>(
        std::clamp<int64_t>(mPreviousPictureSize, 0, int64_t{mpeg_video_info::kSizeBeyondField}));
    if (const int result = WriteMpegInfo(); result != 0) return result;
  }
  mPreviousPictureSize = 0;
  const int fields = std::min(mFieldsOfCurrentPicture, kMaxFieldsOfPicture);
  const MpegPictureCodingExtension& extension = mCount.codingExtension;
  for (int k = 1; k <= fields; ++k) {
    mpegVideoInfo& record = mPendingRecords[k - 1];
    record = mpegVideoInfo();
    record.fieldNumber = static_cast<uint32_t>(mFieldCount - fields + k);
    record.pictureNumber = static_cast<uint32_t>(mPictureCount);
    record.unitNumber = static_cast<uint32_t>(mUnitIndex);
    record.fieldNumberInUnit = static_cast<uint16_t>(mFieldsInUnit - fields + k);
    record.fieldIndexInPicture = static_cast<uint8_t>(k);
    record.pictureType = mCount.pictureHeader.pictureCodingType;
    record.pictureStructure = extension.pictureStructure;
    record.repeatFirstField = extension.repeatFirstField;
    record.topFieldFirst = extension.topFieldFirst;
    record.progressiveSequence = mSequenceExtension.progressiveSequence;
    record.progressiveFrame = extension.progressiveFrame;
    record.closedGop = mCount.closedGop;
    record.sequenceHeaderOffset = mCount.sequenceHeader;
    record.gopHeaderOffset = mCount.gopHeader;
    record.pictureDistance = static_cast<uint32_t>(mPictureDistance);
  }
  mPendingCount = fields;
  return 0;
}

// The unit just passed against the longest one: MPEG-1 by pictures, MPEG-2
// by displayed fields; only a longer unit replaces it.
void MpegVideoData::CompareWithLongestUnit() {
  if (mEncodingType == kMpeg1) {
    if (mPicturesInUnit > mLongestUnitPictures) {
      mLongestUnitPictures = mPicturesInUnit;
      mLongestUnitFields = mDisplayedFieldsInUnit;
      mLongestUnitIndex = mUnitIndex;
    }
  } else if (mDisplayedFieldsInUnit > mLongestUnitFields) {
    mLongestUnitFields = mDisplayedFieldsInUnit;
    mLongestUnitPictures = mPicturesInUnit;
    mLongestUnitIndex = mUnitIndex;
  }
}

void MpegVideoData::AccountPictureFields(int decoding, int displayed) {
  mFieldCount += decoding;
  mFieldsInUnit += decoding;
  mFieldsOfCurrentPicture = decoding;
  mDisplayedFieldsInUnit += displayed;
  mCurrentPictureAccounted = true;
}

bool MpegVideoData::AccountCodingExtension(int64_t offset) {
  if (ReadPictureCodingExtensionAt(offset, mCount.codingExtension) != 0) return false;
  const int decoding = GetNumVideoFieldInAnxC();
  AccountPictureFields(decoding, GetNumVideoFieldInBody());
  return true;
}

int MpegVideoData::OnCountExtension(uint8_t identifier, int64_t offset) {
  if (identifier != 8 || mCurrentPictureAccounted) return 0;
  return AccountCodingExtension(offset) ? PutMpegInfo() : 0;
}

int MpegVideoData::OnCountCode(uint8_t code, int64_t offset) {
  SCountState& count = mCount;
  if (code == 0x00) {
    // A stream cut inside this picture's header ends before it.
    if (offset + MpegPictureHeader::kBytes > DataEnd()) return kCountCut;
    ++mPictureCount;
    ++mPicturesInUnit;
    if (count.picture > count.sequenceHeader) count.previousPicture = count.picture;
    count.picture = offset;
    mPictureDistance = offset - count.sequenceHeader;
    // Otherwise the size taken at the sequence header stands.
    if (count.previousPicture > count.sequenceHeader) {
      mPreviousPictureSize = offset - count.previousPicture;
    }
    if (ReadPictureHeaderAt(offset, count.pictureHeader) != 0) {
      DiscardMpegInfo();
      return -1;
    }
    mCurrentPictureAccounted = false;
    mSequenceHeaderPending = false;
  } else if (code == 0xB3) {
    count.sequenceHeader = offset;
    if (count.picture > 0) {
      mPreviousPictureSize =
          count.endCode > count.picture ? count.endCode - count.picture + 4 : offset - count.picture;
    }
    mSequenceHeaderPending = true;
  } else if (code == 0xB8) {
    count.gopHeader = offset;
    MpegGopHeader gop;
    uint8_t bytes[MpegGopHeader::kBytes];
    if (ReadHeaderBytes(offset, bytes, sizeof bytes) == sizeof bytes) {
      gop.Parse(bytes);
      count.closedGop = gop.closedGop;
    }
    CompareWithLongestUnit();
    if (mSequenceHeaderPending) {
      mSequenceHeaderPending = false;
      ++mUnitIndex;
      mPicturesInUnit = mFieldsInUnit = mDisplayedFieldsInUnit = 0;
    }
  } else if (code == 0xB7) {
    count.endCode = offset;
    ++mEndCodeCount;
  } else if (code >= 0x01 && code <= 0xAF && !mCurrentPictureAccounted) {
    // An MPEG-1 picture (no coding extension) shows two fields.
    AccountPictureFields(2, 2);
    return PutMpegInfo();
  }
  return 0;
}

int MpegVideoData::CountPass(int chunkSize, bool reportProgress) {
  if (!mScanFile || chunkSize <= 0 || chunkSize > kMaxChunk) {
    DiscardMpegInfo();
    return -1;
  }
  ReadAttributesWhenNeeded();
  mExtensionPending = false;
  mPictureCount = mFieldCount = 0;
  mUnitIndex = mPicturesInUnit = mFieldsInUnit = mDisplayedFieldsInUnit = 0;
  mLongestUnitIndex = mLongestUnitPictures = mLongestUnitFields = 0;
  mEndCodeCount = 0;
  // Every pass starts without an anchor or pending records, so counting
  // twice gives the same result.
  mAnchorPictureStructure = 0;
  mAnchorRepeatFirstField = mAnchorTopFieldFirst = -1;
  mPendingCount = -1;
  mPreviousPictureSize = -1;
  mPictureDistance = -1;
  mFieldsOfCurrentPicture = 0;
  mCurrentPictureAccounted = true;
  mSequenceHeaderPending = false;
  mCount = SCountState();
  mCount.codingExtension = mPictureCodingExtension;

  PrepareScanBuffer(chunkSize);
  if (GetFirstLastByte(3) != 0) {
    DiscardMpegInfo();
    return -1;
  }
  if (const int result = InitPutMpegInfo(); result != 0) {
    DiscardMpegInfo();
    return result;
  }
  if (reportProgress) CThreadStatus::SetRange(mDataLength != 0 ? mDataLength : VideoFileSize());

  int64_t carried = mReadPosition - mDataStart;  // the carry's bytes, reported with the first chunk
  // Where the data ends: its end, or the start of a picture whose header
  // was cut off.
  int64_t end = DataEnd();
  for (bool last = false; !last;) {
    const int32_t count = ReadScanChunk(chunkSize, last);
    if (count < 0) {
      DiscardMpegInfo();
      return -1;
    }
    if (reportProgress) {
      CThreadStatus::AdvancePosition(count + carried);
      carried = 0;
    }
    const int result = ScanChunk(count, &MpegVideoData::OnCountCode, &MpegVideoData::OnCountExtension);
    if (result == kCountCut) {
      // The picture before the cut ends where the cut picture starts.
      end = mReadPosition - 3 + mScanPosition - 4;
      break;
    }
    if (result != 0) {
      DiscardMpegInfo();
      return result;
    }
    FinishScanChunk(count);
  }

  if (mCount.picture >= 0 && !mCurrentPictureAccounted) {
    // The last picture's coding extension (or its first slice) was cut
    // off: it shows no field, so it is a cut picture as one whose header
    // was cut, and the picture before it keeps the size taken at its start.
    end = std::min(end, mCount.picture);
    --mPictureCount;
    --mPicturesInUnit;
  }
  CompareWithLongestUnit();
  if (mCount.picture >= 0 && mCurrentPictureAccounted) {
    if (mCount.endCode > mCount.picture) {
      mPreviousPictureSize = mCount.endCode - mCount.picture + 4;
    } else {
      mPreviousPictureSize = end - mCount.picture;
    }
  }
  // (A last picture cut off before its fields were known has no records;
  // the picture before it keeps the size taken at its header.)
  mPendingCount = mFieldsOfCurrentPicture;
  mFieldsOfCurrentPicture = 0;
  if (const int result = PutMpegInfo(); result != 0) {
    DiscardMpegInfo();
    return result;
  }
  if (end < DataEnd()) ReportCut(end);
  return CompleteMpegInfo();
}

void MpegVideoData::ReportCut(int64_t offset) {
  if (mCutReported) return;
  mCutReported = true;
  MString text;
  text.Format(
      u"%s : The video ends inside a picture header at file offset %s; "
      u"the %d pictures before it are counted.",
      mVideoPath.GetFilePath(), MString::FromUtf8(std::to_string(offset)), mPictureCount);
  CMessageAction::Warning(nullptr, text.c_str());
}

// --- durations ----------------------------------------------------------------------

int MpegVideoData::CalculateDuration() {
  ReadAttributesWhenNeeded();
  if (mEncodingType == kNotMpegVideo) return -2;
  if (ShouldCreateMpegInfoFile() == 0) {
    if (const int result = OpenMpegInfoFile(0); result != 0) return result;
    SetDurationFromMpegInfoFile();
    SetMiscInfoFromMpegInfoFile();
    return 0;
  }
  if (const int result = OpenMpegInfoFile(1); result != 0) return result;
  return CountPicture(kCountChunk);
}

int MpegVideoData::GetDuration(CDuration* duration) {
  if (!duration) return -1;
  ReadAttributesWhenNeeded();
  const bool pal = GetTVSystem() == kTvPal;
  const frame_type_t type = pal ? kFrameType25 : kFrameType30;
  duration->SetResolution(pal ? kResolutionPAL : kResolutionNTSC);
  const CTimecode start(mGopHeader.hours, mGopHeader.minutes, mGopHeader.seconds, mGopHeader.pictures, type);
  duration->SetStartTime(start);
  CalculateDuration();
  int frames = 0;
  if (mEncodingType == kMpeg1) {
    frames = mPictureCount;
  } else if (mEncodingType == kMpeg2) {
    frames = mFieldCount > 0 ? (mFieldCount + 1) / 2 : 0;
  } else {
    return -1;
  }
  CTimecode length;
  length.SetTotalFrame(frames + 1, type);
  duration->SetDuration(length);
  return 0;
}

int MpegVideoData::GetTrueDuration(CDuration* duration) {
  if (GetDuration(duration) != 0) return -1;
  duration->SetDuration(duration->GetDuration() + 1);
  return 0;
}

namespace {

const char* DurationText(const CDuration& duration, char (&text)[32], uint16_t& hours, uint16_t& minutes,
                         uint16_t& seconds, uint16_t& frames) {
  const CTimecode length = duration.GetDuration();
  hours = length.GetHour();
  minutes = length.GetMinute();
  seconds = length.GetSecond();
  frames = length.GetFrame();
  std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", hours, minutes, seconds, frames);
  return text;
}

}  // namespace

const char* MpegVideoData::GetDuration(uint16_t& hours, uint16_t& minutes, uint16_t& seconds,
                                       uint16_t& frames) {
  thread_local char text[32];
  CDuration duration;
  GetDuration(&duration);
  return DurationText(duration, text, hours, minutes, seconds, frames);
}

const char* MpegVideoData::GetTrueDuration(uint16_t& hours, uint16_t& minutes, uint16_t& seconds,
                                           uint16_t& frames) {
  thread_local char text[32];
  CDuration duration;
  GetTrueDuration(&duration);
  return DurationText(duration, text, hours, minutes, seconds, frames);
}
