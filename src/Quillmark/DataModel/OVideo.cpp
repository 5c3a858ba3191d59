// Video assets: the member table, the reader, the reading and checking of
// a file, the icon, start time, bit-rate rules, GOP alignment and property
// rows.
#include "OVideo.h"

#include "DVDLimits.h"
#include "dmMemberChain.h"
#include "dmText.h"

#include "OScene.h"
#include "OTrack.h"
#include "OVideoPlay.h"

#include "ODataStream.h"
#include "OPlayReference.h"
#include "ooList.h"

#include "ExportFilePathList.h"
#include "FrameGrabber.h"
#include "Image.h"
#include "MessageAction.h"
#include "MpegVideoData.h"
#include "PropertyEntry.h"
#include "QuillmarkFileType.h"
#include "ScopeLocks.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

#include <vector>

ooClassRegistration OVideo::sClass(kOVideoClassId, kOMpegVideoClassId, "OVideo", "Video", OVideo::New);

DM_DEFINE_PERSISTENT(OVideo, OMpegVideo, kOVideoClassId)

CZuzRecordMember* OVideo::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  // The chain lists the members that this class adds to the stored record, by offset, id and
  // label. The reader, its lock and the caption answers in mStreamLine21 have no entry, so they
  // are working state and not part of the record.
  dmMemberChain own;
  own.Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OVideo, mLine21Switch1), kOVideoLine21Switch1Id,
            "Line21 Switch1")
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OVideo, mLine21Switch2), kOVideoLine21Switch2Id,
             "Line21 Switch2")
      .Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OVideo, mLine21File1), kOVideoLine21File1Id,
             "Line21 File1")
      .Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OVideo, mLine21File2), kOVideoLine21File2Id,
             "Line21 File2")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OVideo, mBitrateType), kOVideoBitrateTypeId, "Bitrate Type")
      .Timecode(ZUZ_FIELD_OFFSET(OVideo, mIconTime), kOVideoIconTimeId, "Icon Time")
      .Handle(ZUZ_FIELD_OFFSET(OVideo, mChapterBreaks), kOVideoChapterBreaksId, "Chapter Breaks",
              kooOrderedListClassId);
  return dmFinishMetaClass<OMpegVideo>(sClass, own.Take(), members, classId);
}

OVideo::OVideo() : OMpegVideo(1) {}
OVideo::~OVideo() = default;

void OVideo::InitNew() {
  OMpegVideo::InitNew();
  mStreamLine21[0] = mStreamLine21[1] = false;
  PrepareChapterBreakList();
}

namespace {

// The name of an element for a message.
MString VideoElementName(ooObj* object) {
  // The buffer starts zeroed, so a null object or one that is not an OElement gives an empty name
  // and the message is still formed.
  char16_t name[256] = {};
  if (auto* element = dynamic_cast<OElement*>(object)) element->GetName(name);
  return MString(name);
}

// Formats a message with one or two texts.
MString VideoMessage(const char16_t* format, const MString& first) {
  MString text;
  text.Format(format, first.c_str());
  return text;
}
MString VideoMessage(const char16_t* format, const MString& first, const MString& second) {
  MString text;
  text.Format(format, first.c_str(), second.c_str());
  return text;
}

MString TimecodeText(const CTimecode& time) {
  MString text;
  time.GetTime(text);
  return text;
}

// What the DVD-Video check found: told as a warning when it passed, an
// error when it failed; nothing without findings.
struct VideoDvdFindings {
  // Untouched findings count as passed with no problems, so a file that could not be analysed
  // draws no DVD report on top of its own error.
  bool passed = true;
  unsigned int problems = 0;
  MString report;
};

// Zero from CheckDVDStandard means passed. A passed file may still have a problem count above
// zero, which is what turns into a warning rather than an error. The caller holds mReaderLock and
// has analysed the file.
VideoDvdFindings CheckVideoDvdRules(MpegVideoData& reader) {
  VideoDvdFindings found;
  found.passed = reader.CheckDVDStandard(&found.report, found.problems) == 0;
  return found;
}

void ReportVideoDvdRules(const VideoDvdFindings& found, const void* sender, message_action_t target) {
  if (found.problems == 0) return;
  if (found.passed) {
    CMessageAction::Warning(sender, found.report.c_str(), target);
  } else {
    CMessageAction::Error(sender, found.report.c_str(), target);
  }
}

// What a new file says about itself, read in one go under the reader's
// lock.
struct VideoFileFacts {
  resolution_t resolution = kResolutionNTSC;
  // Stays false until GetDuration succeeds. CheckVideoFile takes false as the sign that the file
  // could not be read, which also covers the case where the facts were never filled.
  bool measured = false;
  CDuration record;
  int32_t dropFrame = 0;
  int32_t aspect = 0, width = 0, height = 0;
  int32_t bitrateType = 0, bitRate = 0, encodeType = 0, size = 0;
  bool line21[2] = {false, false};
};

// Both callers hold mReaderLock and have had a zero from CalculateDuration first. The facts are
// copied out so that setters and messages can run later without the reader.
VideoFileFacts ReadVideoFileFacts(MpegVideoData& reader) {
  VideoFileFacts facts;
  facts.resolution = reader.GetResolution();
  facts.measured = reader.GetDuration(&facts.record) == 0;
  facts.dropFrame = reader.GetDropFrameFlag();
  facts.aspect = reader.GetAspectRatioType();
  facts.width = reader.GetHorizontalSize();
  facts.height = reader.GetVerticalSize();
  facts.bitrateType = reader.GetBitrateType();
  facts.bitRate = reader.GetBitrate();
  facts.encodeType = reader.GetEncodeType();
  facts.size = reader.GetSizeType();
  facts.line21[0] = reader.GetLine21Switch1();
  facts.line21[1] = reader.GetLine21Switch2();
  return facts;
}

}  // namespace

// ---- the reader ---------------------------------------------------------------

std::unique_lock<std::recursive_mutex> OVideo::LockVideoReader() {
  // The lock is moved out to the caller and held for as long as the returned object lives. The
  // mutex is recursive, so the same thread may still call the reader methods below, which lock
  // again.
  return std::unique_lock<std::recursive_mutex>(mReaderLock);
}

// Makes the reader on first use, so it does not return null. The pointer is good until
// DeleteVideoReader; code that uses it for more than one call takes mReaderLock first and keeps
// it, or another thread could point the reader at a different file in between.
ProgressMpegVideoData* OVideo::GetVideoReader() {
  std::lock_guard<std::recursive_mutex> lock(mReaderLock);
  if (!mReader) mReader = std::make_unique<ProgressMpegVideoData>();
  return mReader.get();
}

void OVideo::DeleteVideoReader() {
  std::lock_guard<std::recursive_mutex> lock(mReaderLock);
  // Tested before closing, because CloseVideoFile goes through GetVideoReader and would make a
  // reader just to close it.
  if (!mReader) return;
  CloseVideoFile();
  mReader.reset();
}

// The result of SetFile is not passed on. Callers judge by what the reader answers next:
// FileChanged by CalculateDuration, AlignToGop by a negative GetGopAlignBefore.
void OVideo::OpenVideoFile() {
  std::lock_guard<std::recursive_mutex> lock(mReaderLock);
  if (IsPlaceHolder()) return;
  MFileSpecWin spec(ODataFile::GetFilePath());
  GetVideoReader()->SetFile(spec);
}

void OVideo::CloseVideoFile() {
  std::lock_guard<std::recursive_mutex> lock(mReaderLock);
  if (!IsPlaceHolder()) GetVideoReader()->Close();
}

void OVideo::OnRemove() {
  DeleteVideoReader();
  OMpegVideo::OnRemove();
}

// Points the reader at the path, refreshes its info file when stale and then calculates the
// duration, which the callers read afterwards with GetDuration. The caller holds mReaderLock. The
// reader stays on this path even when the result is false, so a caller that refuses the file has
// to close it.
bool OVideo::AnalyseFile(MpegVideoData& reader, const MString& path) {
  MFileSpecWin spec(path);
  if (reader.SetFile(spec) != 0) return false;
  reader.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
  return reader.CalculateDuration() == 0;
}

// ---- reading a new file ----------------------------------------------------------

bool OVideo::IsSupportedFileType(int32_t fileType) {
  return fileType == kFileTypeMpeg1Video || fileType == kFileTypeMpegProgram ||
         fileType == kFileTypeMpeg2Video;
}

// Returns the path the asset is to keep: the new one if it passes every test, else the current
// one. A place holder takes whatever the base accepts, since its file is not read. If the base
// changed the path, the current one is kept without analysing anything.
MString OVideo::ValidateFilePath(const MString& path) {
  const MString checked = OMpegVideo::ValidateFilePath(path);
  if (IsPlaceHolder()) return checked;
  const MString current = ODataFile::GetFilePath();
  if (checked != path) return current;
  bool analysed = false;
  VideoDvdFindings found;
  CDuration record;
  {
    // The lock covers just the reading. Messages and the walk over the plays come after this
    // block, so this method does not hold the reader while they run.
    std::lock_guard<std::recursive_mutex> lock(mReaderLock);
    MpegVideoData& reader = *GetVideoReader();
    analysed = AnalyseFile(reader, checked) && reader.GetDuration(&record) == 0;
    if (analysed) found = CheckVideoDvdRules(reader);
  }
  if (!analysed)
    CMessageAction::Error(this, VideoMessage(u"This is not MPEG video file. [%s]", checked).c_str());
  ReportVideoDvdRules(found, this, kMessageTargetDefault);
  // FileChanged stores the stream's record, resolution and all: plays that
  // use the asset would see their resolution change under them.
  const bool resolutionHeld =
      analysed && record.GetResolution() != GetResolution() && HasDependentOfClass(kOPlayReferenceClassId);
  // Told only when the DVD rules passed; otherwise their report has already explained the refusal.
  // The file is refused in both cases.
  if (resolutionHeld && found.passed)
    CMessageAction::Error(nullptr, u"Data is used by track editor and cannot change resolution.");
  // The order matters: CheckScenesFitDuration asks the reader for the duration of whatever file it
  // holds, so it may run only after the new file was analysed. The short circuit ensures that.
  if (analysed && found.passed && !resolutionHeld && CheckScenesFitDuration()) return checked;
  // The reader goes back to the asset's own file when next opened.
  std::lock_guard<std::recursive_mutex> lock(mReaderLock);
  GetVideoReader()->Close();
  return current;
}

// Compares the last scene of every track that plays this asset with the duration of the file now
// in the reader, not with the stored duration. If the reader has no duration to give, nothing is
// refused.
bool OVideo::CheckScenesFitDuration() {
  CDuration record;
  {
    std::lock_guard<std::recursive_mutex> lock(mReaderLock);
    if (GetVideoReader()->GetDuration(&record) != 0) return true;
  }
  const CTimecode length = record.GetDuration();
  return VisitVideoPlays([&](OPlayReference*, ODataStream*, OTrack* track) {
    OScene* last = track ? track->GetLastScene() : nullptr;
    // Returning true goes on to the next play. A scene exactly at the length passes; one frame
    // later refuses the file.
    if (!last || !(last->GetSceneTimeInData() > length)) return true;
    CMessageAction::Error(
        nullptr,
        VideoMessage(u"Scene(%s) timecode is bigger than video duration.", VideoElementName(last)).c_str());
    return false;
  });
}

// Copies the accepted file's attributes into the asset. Everything is read under the lock into
// facts first and stored afterwards, so the setters and the listeners they call run without this
// method holding the reader.
void OVideo::FileChanged() {
  OMpegVideo::FileChanged();
  if (IsPlaceHolder()) return;
  VideoFileFacts facts;
  {
    std::lock_guard<std::recursive_mutex> lock(mReaderLock);
    MpegVideoData& reader = *GetVideoReader();
    // After ValidateFilePath the reader may still have a file open, so it is closed and set again
    // from the asset's stored path.
    if (reader.IsFileOpened()) CloseVideoFile();
    OpenVideoFile();
    reader.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
    // Leaves before any setter runs: a file that cannot be measured changes none of the stored
    // attributes here.
    if (reader.CalculateDuration() != 0) return;
    facts = ReadVideoFileFacts(reader);
  }
  if (GetResolution() != facts.resolution) SetResolution(facts.resolution);
  if (facts.measured) {
    // The record read from the file carries its own drop type. It is given the asset's, so that
    // storing the new duration does not change that setting.
    facts.record.SetDropType(GetDropType());
    SetDurationRecord(facts.record);
  }
  if (GetResolution() != facts.resolution) SetDropType(facts.dropFrame == 1 ? kDropFrame : kNonDrop);

  SetAspectRatio(facts.aspect, true);
  SetWidth(int16_t(facts.width));
  SetHeight(int16_t(facts.height));
  SetBitrateType(facts.bitrateType);
  SetBitRate(facts.bitRate, true);
  SetEncodeType(facts.encodeType, true);
  SetSize(facts.size, true);
  // A switch is turned on by the stream, never off.
  if (facts.line21[0]) SetLine21Switch1(1);
  if (facts.line21[1]) SetLine21Switch2(1);
  // The icon is a frame of the file, so the picture of the former file must go.
  InvalidateIcon();
}

// ---- place holders ---------------------------------------------------------------

uint8_t OVideo::ValidatePlaceHolder(uint8_t flag) {
  // Returns the flag to store. Only a place holder that is to become a real asset (stored 1, asked
  // 0) has its file checked; a failed check gives 1 and it stays a place holder. Setting the flag,
  // or repeating the current one, needs no file.
  const uint8_t current = IsPlaceHolder() ? 1 : 0;
  const uint8_t checked = OMpegVideo::ValidatePlaceHolder(flag);
  if (checked != flag) return current;
  if (!IsPlaceHolder() || flag != 0) return flag;
  return CheckVideoFile(kMessageTargetGeneral) ? 0 : 1;
}

void OVideo::PlaceHolderChanged() {
  OMpegVideo::PlaceHolderChanged();
  PlaceFirstChapterBreak();
  // CanModify or CanShow answers differently for these rows once the place holder flag changes, so
  // their listeners are told although the values themselves may be the same.
  for (const uint32_t id : {kOVideoLine21Switch1Id, kOVideoLine21Switch2Id, kOVideoLine21File1Id,
                            kOVideoLine21File2Id, kOVideoChapterBreaksId, kOVideoBitrateTypeId,
                            kOMpegVideoAverageBitrateId, kOMpegVideoMinimumBitrateId})
    Notify(int32_t(id), 0, 0);
}

bool OVideo::CheckFileExists(message_action_t target) {
  if (!OMpegVideo::CheckFileExists(target)) return false;
  return IsPlaceHolder() || CheckVideoFile(target);
}

// Compares the file with the stored attributes and changes none of them. An unreadable file or a
// failed DVD check refuses it in any case; a differing attribute is told, but refuses it only
// while a track uses the asset. It reads the asset's own path, so it also works for a place holder
// about to become real.
bool OVideo::CheckVideoFile(message_action_t target) {
  const MString path = ODataFile::GetFilePath();
  auto report = [&](bool error, const char16_t* format) {
    const MString text = VideoMessage(format, path);
    if (error) {
      CMessageAction::Error(nullptr, text.c_str(), target);
    } else {
      CMessageAction::Warning(nullptr, text.c_str(), target);
    }
  };
  if (!UQuillmarkFileType::isSupportedVideoMpeg(UQuillmarkFileType::GetFileType(path.c_str()))) {
    report(true, u"This is not MPEG video file. [%s]");
    return false;
  }
  const bool used = IsUsedOnTrack();
  // The chapter breaks: their display text and their time from the start.
  struct Mark {
    MString text;
    CTimecode offset;
    bool gopStart = false;
  };
  std::vector<Mark> marks;
  if (ooOrderedList* breaks = GetChapterBreakList()) {
    // Breaks are kept as times that include the start time, while the reader is asked for offsets
    // into the file. With a start of 01:00:00:00, a break at 01:00:10:00 has an offset of ten
    // seconds.
    const CTimecode start = GetStartTime();
    for (int32_t i = 0; i < breaks->GetCount(); ++i) {
      auto* mark = dynamic_cast<OVideoBreak*>(breaks->GetObjectAt(i));
      if (!mark) continue;
      const CTimecode time = mark->GetTimecode();
      CTimecode shown = time;
      // Only the text shown to the user is converted to drop-frame; the offset is taken from the
      // unconverted time.
      if (GetDropType() == kDropFrame) time.Nondrop2Drop(start, shown);
      marks.push_back({TimecodeText(shown), time - start});
    }
  }

  VideoFileFacts facts;
  CTimecode lastGop;
  VideoDvdFindings found;
  {
    std::lock_guard<std::recursive_mutex> lock(mReaderLock);
    MpegVideoData& reader = *GetVideoReader();
    MFileSpecWin spec(path);
    reader.SetFile(spec);
    reader.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
    if (reader.CalculateDuration() == 0) {
      facts = ReadVideoFileFacts(reader);
      // Finds the start of the last GOP: the duration is stepped back two frames and moved to the
      // GOP start at or before it. With 300 frames and a GOP every 15, 298 becomes 285. The same
      // variable is input and result.
      lastGop = facts.record.GetDuration();
      lastGop.DecreaseFrame();
      lastGop.DecreaseFrame();
      reader.GetGopAlignBefore(&lastGop, &lastGop);
      for (Mark& mark : marks) mark.gopStart = reader.CheckGopAlign(&mark.offset) == 1;
      found = CheckVideoDvdRules(reader);
    }
  }
  // Comes before every comparison, because the facts would hold just their defaults. The DVD
  // findings are not told on this way out.
  if (!facts.measured) {
    report(true, u"This is not MPEG video file. [%s]");
    return false;
  }

  bool ok = true;
  // A difference is always told; it refuses the file only while a track
  // uses the asset.
  auto differs = [&](bool different, const char16_t* format) {
    if (!different) return;
    report(true, format);
    if (used) ok = false;
  };
  differs(GetResolution() != facts.resolution, u"This Video has different resolution. [%s]");
  // Takes the asset's drop type first, so that the comparison below does not report a different
  // duration for that reason alone.
  facts.record.SetDropType(GetDropType());
  if (facts.record != *GetDurationRecord()) {
    report(false, u"This Video [ %s ] has different duration.");
    // A different duration is a warning by itself. It refuses the file only if a track's use does
    // not fit, which for angle and story tracks holds for a longer file too, since
    // CheckShorterVideo looks at no times there.
    if (used && !CheckShorterVideo(lastGop, target)) ok = false;
  }
  differs(GetAspectRatio() != facts.aspect, u"This Video has different aspect ratio. [%s]");
  differs(OImage::GetWidth() != facts.width, u"This Video has different size(width). [%s]");
  differs(OImage::GetHeight() != facts.height, u"This Video has different size(height). [%s]");
  differs(GetEncodeType() != facts.encodeType, u"This Video has different encode type. [%s]");
  for (const Mark& mark : marks) {
    // A break exactly at the duration is still in range. The first one beyond it ends the loop, so
    // later breaks are not reported, neither for range nor for GOP start.
    if (facts.record.GetDuration() < mark.offset) {
      CMessageAction::Error(nullptr, VideoMessage(u"%s is out of range. [%s]", mark.text, path).c_str(),
                            target);
      if (used) ok = false;
      break;
    }
    if (!mark.gopStart)
      CMessageAction::Warning(nullptr, VideoMessage(u"%s is not GOP start. [%s]", mark.text, path).c_str(),
                              target);
  }
  ReportVideoDvdRules(found, nullptr, target);
  return ok && found.passed;
}

// Calls visit for every video play that depends on this asset, until one returns false; the result
// is false exactly when that happened. The stream is null for a play without one, and the track is
// null for a play outside a track, so visitors must test them. Without plays the result is true.
bool OVideo::VisitVideoPlays(const std::function<bool(OPlayReference*, ODataStream*, OTrack*)>& visit) {
  for (const TZuzSwizzler<CZuzPersistBase>& dependent : TakeDependents()) {
    auto* play = dynamic_cast<OPlayReference*>(dependent.Get());
    if (!play || !play->IsInstanceOf(kOVideoPlayClassId)) continue;
    ODataStream* stream = play->GetDataStream();
    auto* track = stream ? dynamic_cast<OTrack*>(stream->FindParentOfClass(kOTrackClassId)) : nullptr;
    if (!visit(play, stream, track)) return false;
  }
  return true;
}

bool OVideo::IsUsedOnTrack() {
  // The visitor stops at the first play that has a track, so a stopped walk means used. Plays
  // outside a track do not count.
  return !VisitVideoPlays([](OPlayReference*, ODataStream*, OTrack* track) { return track == nullptr; });
}

bool OVideo::CheckShorterVideo(const CTimecode& last, message_action_t target) {
  return VisitVideoPlays([&](OPlayReference*, ODataStream*, OTrack* track) {
    if (!track) return true;
    // Tracks with angles or stories refuse any change of duration, whatever their scene times are.
    if (track->GetAngleCount() > 0 || track->GetStoryCount() > 0) {
      CMessageAction::Error(
          nullptr,
          VideoMessage(u"The video is used by angle or story track [ %s ]", VideoElementName(track)).c_str(),
          target);
      return false;
    }
    // A track's only scene is not compared; the time test needs at least two scenes. The last
    // scene may start exactly at the last GOP: with that at frame 285, a scene at 285 passes and
    // one at 286 is refused.
    OScene* scene = track->GetSceneCount() > 1 ? track->GetLastScene() : nullptr;
    if (!scene) return true;
    const CTimecode time = scene->GetSceneTimeInData();
    if (!(time > last)) return true;
    MString text;
    text.Format(u"The scene ( %s, %s ) timecode ( %s ) is bigger than video duration.",
                VideoElementName(track).c_str(), VideoElementName(scene).c_str(), TimecodeText(time).c_str());
    CMessageAction::Error(nullptr, text.c_str(), target);
    return false;
  });
}

// Both tests run, so the user may get the messages of each. A null asset skips the bit-rate
// comparison here and leaves the answer to CheckCompatible.
bool OVideo::CheckSameBitrateType(OVideo* other) {
  bool same = CheckCompatible(other);
  if (other && other->GetBitrateType() != GetBitrateType()) {
    CMessageAction::Error(this, VideoMessage(u"%s and %s are different bitrate type(CBR, VBR).",
                                             VideoElementName(other), VideoElementName(this))
                                    .c_str());
    same = false;
  }
  return same;
}

// ---- times, rates and sizes ------------------------------------------------------------

void OVideo::ResolutionChanged() {
  OMpegVideo::ResolutionChanged();
  // The icon time and the chapter breaks follow the frame type of the start time, read after the
  // base has dealt with the new resolution. Times of one asset are compared and subtracted, so
  // they should share one type.
  const frame_type_t type = GetStartTime().GetFrameType();
  if (mIconTime.GetFrameType() != type) {
    mIconTime.SetFrameType(type);
    MakeDirty(kOVideoIconTimeId);
  }
  if (ooOrderedList* breaks = GetChapterBreakList()) {
    // Collected first: a new time may move a break within the list.
    std::vector<TZuzSwizzler<ooObj>> marks;
    for (int32_t i = 0; i < breaks->GetCount(); ++i) marks.emplace_back(breaks->GetObjectAt(i));
    for (const TZuzSwizzler<ooObj>& held : marks) {
      auto* mark = dynamic_cast<OTimecode*>(held.Get());
      if (!mark) continue;
      CTimecode time = mark->GetTimecode();
      time.SetFrameType(type);
      mark->SetTimecode(time);
    }
  }
  // The rest sets values that the user chooses for a place holder; a real asset has them from its
  // file. A PAL place holder may have at most 15 frames in a GOP, so 18 becomes 15.
  if (!IsPlaceHolder()) return;
  if (GetResolution() == kResolutionPAL && GetGopSize() > 15) SetGopSize(15, true);
  SetSize(GetSize(), true);
}

// This and the next two hooks keep minimum <= average <= bit rate for a place holder. Here the
// average gives way: a bit rate of 5000 under an average of 6000 pulls the average down to 5000. A
// real asset keeps the rates it has.
void OVideo::BitRateChanged() {
  OMpegVideo::BitRateChanged();
  if (IsPlaceHolder() && GetAverageBitrate() > GetBitRate()) SetAverageBitrate(GetBitRate(), true);
}

// The value just set wins and its neighbours move. With a minimum of 4000 and a bit rate of 8000,
// an average of 3000 lowers the minimum to 3000, and an average of 9000 raises the bit rate to
// 9000. The tests are strict, so equal rates end the adjusting.
void OVideo::AverageBitrateChanged() {
  OMpegVideo::AverageBitrateChanged();
  if (!IsPlaceHolder()) return;
  if (GetMinimumBitrate() > GetAverageBitrate()) SetMinimumBitrate(GetAverageBitrate(), true);
  if (GetAverageBitrate() > GetBitRate()) SetBitRate(GetAverageBitrate(), true);
}

void OVideo::MinimumBitrateChanged() {
  OMpegVideo::MinimumBitrateChanged();
  if (IsPlaceHolder() && GetMinimumBitrate() > GetAverageBitrate())
    SetAverageBitrate(GetMinimumBitrate(), true);
}

// The size code is the index into the table: 0 to 3 are the 480 and 240 line sizes, 4 to 7 the 576
// and 288 line ones, so code 5 stores 704 by 576. Any other code leaves the width and height as
// they are.
void OVideo::SizeChanged() {
  static constexpr int16_t kSizes[8][2] = {{720, 480}, {704, 480}, {352, 480}, {352, 240},
                                           {720, 576}, {704, 576}, {352, 576}, {352, 288}};
  const int32_t code = GetSize();
  if (code >= 0 && code < 8) {
    StoreDimensions(kSizes[code][0], kSizes[code][1]);
    MakeDirty(kOImageWidthId);
    MakeDirty(kOImageHeightId);
  }
  SetAspectRatio(GetAspectRatio(), true);
}

bool OVideo::SetBitrateType(int32_t value) {
  const int32_t checked = ValidateBitrateType(value);
  if (checked == mBitrateType) return false;
  mBitrateType = checked;
  BitrateTypeChanged();
  // The average and minimum rows are told too, because CanShow shows them only for the variable
  // type.
  for (const uint32_t id : {kOVideoBitrateTypeId, kOMpegVideoAverageBitrateId, kOMpegVideoMinimumBitrateId})
    Notify(int32_t(id), 0, 0);
  Notify(kODataFileShownStateMessage, 0, 0);
  MakeDirty(kOVideoBitrateTypeId);
  return true;
}

bool OVideo::SetStartTime(const CTimecode& time, bool adjust) {
  // With adjust set, a real asset keeps its present start, so the call ends at the next line and
  // returns false. Only a place holder takes a new start that way; without adjust any asset takes
  // the value as given.
  const CTimecode start = adjust && !IsPlaceHolder() ? GetStartTime() : time;
  if (start == GetStartTime()) return false;
  CDuration* record = GetDurationRecord();
  record->SetStartTime(start);
  StoreRecord(*record);
  if (adjust) AnchorChapterBreaks();
  Notify(int32_t(kODataStartTimeId), 0, 0);
  // The end time depends on the start, so its listeners must hear of the change too.
  Notify(int32_t(kODataEndTimeId), 0, 0);
  MakeDirty(kODataStartTimeId);
  return true;
}

// A time beyond the duration is not cut down to fit; the present icon time is returned and
// SetIconTime then finds nothing to change. A time equal to the duration is accepted.
CTimecode OVideo::ValidateIconTime(const CTimecode& time) { return time > GetDuration() ? mIconTime : time; }

bool OVideo::SetIconTime(const CTimecode& time, bool validate) {
  const CTimecode checked = validate ? ValidateIconTime(time) : time;
  if (checked == mIconTime) return false;
  mIconTime = checked;
  if (validate) InvalidateIcon();
  MakeDirty(kOVideoIconTimeId);
  Notify(int32_t(kOVideoIconTimeId), 0, 0);
  return true;
}

// ---- GOP alignment -----------------------------------------------------------------------

bool OVideo::AlignToGop(const CTimecode& in, int32_t mode, CTimecode& out) {
  if (IsPlaceHolder()) {
    out = in;
    return true;
  }
  // An unknown mode returns true and leaves out untouched, so a caller must not read out unless it
  // set it beforehand. The range test relies on nearest being the lowest mode and exact the
  // highest.
  if (mode < kAlignGopNearest || mode > kAlignGopExact) return true;
  std::lock_guard<std::recursive_mutex> lock(mReaderLock);
  MpegVideoData& reader = *GetVideoReader();
  // The reader may have been closed, for instance after a refused file, and is then opened on the
  // asset's own file.
  if (!reader.IsFileOpened()) OpenVideoFile();
  CTimecode time = in;
  CTimecode before, after;
  if (reader.GetGopAlignBefore(&time, &before) < 0) return false;
  // No following start is no failure yet: the time then lies in the last GOP, and only the mode
  // that asks for the later start returns false.
  const bool following = reader.GetGopAlignAfter(&time, &after) >= 0;
  switch (mode) {
    case kAlignGopBefore:
      out = before;
      return true;
    case kAlignGopAfter:
      if (!following) return false;
      out = after;
      return true;
    case kAlignGopExact:
      if (before.GetTotalFrame() != time.GetTotalFrame()) return false;
      out = before;
      return true;
    // With starts at frames 0 and 15, frame 7 goes back to 0 (8 against 7) and frame 8 goes on to
    // 15 (7 against 8). With starts at 0 and 12, frame 6 is a tie and goes to 12.
    default:
      // The nearer start; on a tie the later one. In the last GOP its own.
      out = following && after.GetTotalFrame() - time.GetTotalFrame() <=
                             time.GetTotalFrame() - before.GetTotalFrame()
                ? after
                : before;
      return true;
  }
}

// ---- files, frames and the icon ---------------------------------------------------------------

MString OVideo::GetMediaFilePath() {
  if (!IsPlaceHolder()) return ODataFile::GetFilePath();
  const MString stock = GetStockFilePath(kPlaceHolderVideo);
  return stock.IsEmpty() ? ODataFile::GetFilePath() : stock;
}

// For a place holder this gives the stock video, if there is one. Code that needs the path stored
// in the asset calls ODataFile::GetFilePath by name, as the checks in this class do; through this
// method they would examine the stock file instead.
MString OVideo::GetFilePath() { return IsPlaceHolder() ? GetMediaFilePath() : ODataFile::GetFilePath(); }

// The caller owns the returned image; DrawIcon puts it in a unique_ptr. It is null for a place
// holder and when the grabber delivers none. The frame is grabbed by path, without the asset's
// reader or its lock.
CImage* OVideo::GetFrameImage(const CTimecode& time) {
  if (IsPlaceHolder()) return nullptr;
  CImage* image = nullptr;
  CObjectFrameGrabber::GetFrameImage(MFileSpecWin(ODataFile::GetFilePath()), time, image);
  return image;
}

bool OVideo::DrawIcon(SIconPicture& picture) {
  if (IsPlaceHolder() || ODataFile::GetFilePath().IsEmpty()) return false;
  CTimecode time;
  {
    // The global lock is held just to copy the time, not while the frame is grabbed from the file.
    // The picture is filled only after every step has worked, so a false result leaves it as it
    // was.
    StGlobalLock lock;
    time = mIconTime;
  }
  std::unique_ptr<CImage> image(GetFrameImage(time));
  if (!image) return false;
  std::vector<uint8_t> pixels(size_t(kIconWidth) * kIconHeight * 3);
  if (!image->GetRGBData(kIconWidth, kIconHeight, pixels.data(), ePixelColorOrderRGB)) return false;
  picture.width = kIconWidth;
  picture.height = kIconHeight;
  picture.rgb = std::move(pixels);
  return true;
}

void OVideo::InvalidateIcon() { ClearIcon(); }

void OVideo::CollectFiles(CExportFilePathList* list) {
  if (list) {
    list->AddPath(ODataFile::GetFilePath(), this, 0);
    list->AddPath(GetLine21File1(), this, 4);
    list->AddPath(GetLine21File2(), this, 5);
  }
  OMpegVideo::CollectFiles(list);
}

bool OVideo::SetEncoded(bool) { return false; }

// ---- property rows -----------------------------------------------------------------------------

void OVideo::AskStreamCaptions() {
  std::lock_guard<std::recursive_mutex> lock(mReaderLock);
  MpegVideoData& reader = *GetVideoReader();
  // Remembered so that the reader is left as it was found: a file opened just for this question is
  // closed again, an open one stays open.
  const bool opened = reader.IsFileOpened();
  if (!opened) {
    MFileSpecWin spec(ODataFile::GetFilePath());
    reader.SetFile(spec);
  }
  mStreamLine21[0] = reader.GetLine21Switch1();
  mStreamLine21[1] = reader.GetLine21Switch2();
  if (!opened) reader.Close();
}

// The value pointer has no type of its own: the id decides whether it is written as MString,
// CTimecode, uint8_t or int32_t, so the caller must pass storage of the type that belongs to the
// id. SetPropertyValue reads by the same rule.
bool OVideo::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOVideoLine21File1Id:
      *static_cast<MString*>(value) = GetLine21File1();
      return true;
    case kOVideoLine21File2Id:
      *static_cast<MString*>(value) = GetLine21File2();
      return true;
    case kOVideoIconTimeId:
      *static_cast<CTimecode*>(value) = mIconTime;
      return true;
    case kOVideoLine21Switch1Id:
      *static_cast<uint8_t*>(value) = mLine21Switch1;
      return true;
    case kOVideoLine21Switch2Id:
      *static_cast<uint8_t*>(value) = mLine21Switch2;
      return true;
    case kOVideoBitrateTypeId:
      *static_cast<int32_t*>(value) = mBitrateType;
      return true;
    default:
      return OMpegVideo::GetPropertyValue(entry, id, value);
  }
}

bool OVideo::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // Values that are moving in are taken as stored, without adjusting; an edit, or a call without
  // an entry, is validated. Here this matters for the start time and the icon time.
  const bool validate = !(entry && entry->GetMovingIn());
  switch (id) {
    case kOVideoBitrateTypeId:
      return SetBitrateType(*static_cast<const int32_t*>(value));
    case kODataStartTimeId:
      return SetStartTime(*static_cast<const CTimecode*>(value), validate);
    case kOVideoLine21Switch1Id:
      return SetLine21Switch1(*static_cast<const uint8_t*>(value));
    case kOVideoLine21Switch2Id:
      return SetLine21Switch2(*static_cast<const uint8_t*>(value));
    case kOVideoLine21File1Id:
      return SetLine21File1(*static_cast<const MString*>(value));
    case kOVideoLine21File2Id:
      return SetLine21File2(*static_cast<const MString*>(value));
    case kOVideoIconTimeId:
      return SetIconTime(*static_cast<const CTimecode*>(value), validate);
    default:
      return OMpegVideo::SetPropertyValue(entry, id, value);
  }
}

bool OVideo::CanModify(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kODataFileFileId:
    case kOVideoIconTimeId:
      return true;
    case kOVideoChapterBreaksId:
      return IsPlaceHolder();
    case kOVideoBitrateTypeId:
      return IsPlaceHolder() && GetEncodeType() == 0;
    case kOVideoLine21Switch1Id:
      if (IsPlaceHolder()) return true;
      // This row asks the stream and stores the answers; the three caption rows below use the
      // stored ones without opening the file. Captions found in either field lock all four rows of
      // a real asset.
      AskStreamCaptions();
      return !mStreamLine21[0] && !mStreamLine21[1];
    case kOVideoLine21Switch2Id:
    case kOVideoLine21File1Id:
    case kOVideoLine21File2Id:
      return IsPlaceHolder() || (!mStreamLine21[0] && !mStreamLine21[1]);
    default:
      return OMpegVideo::CanModify(entry, id);
  }
}

bool OVideo::CanShow(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kOVideoChapterBreaksId:
      return IsPlaceHolder();
    case kOVideoLine21Switch1Id:
    case kOVideoLine21Switch2Id:
    case kOVideoLine21File1Id:
    case kOVideoLine21File2Id:
      return true;
    // Width and height have no rows of their own: for a known size code SizeChanged derives them.
    case kOImageWidthId:
    case kOImageHeightId:
      return false;
    case kOVideoBitrateTypeId:
      return GetEncodeType() == 0;
    case kOMpegVideoAverageBitrateId:
    case kOMpegVideoMinimumBitrateId:
      // Type 1 is the "Variable" entry of AddEnum. With a constant rate there is no separate
      // average or minimum to set.
      return IsPlaceHolder() && GetEncodeType() == 0 && mBitrateType == 1;
    default:
      return OMpegVideo::CanShow(entry, id);
  }
}

void OVideo::AddPropertyEntry(CPropertyEntry* group) {
  OMpegVideo::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kOVideoBitrateTypeId, PropertyKind("enum"), false);
  group->AddEntry(this, kOVideoIconTimeId, PropertyKind("time"), false);
  group->AddEntry(this, kOVideoLine21Switch1Id, PropertyKind("bool"), false);
  group->AddEntry(this, kOVideoLine21File1Id, PropertyKind("path"), false);
  group->AddEntry(this, kOVideoLine21Switch2Id, PropertyKind("bool"), false);
  group->AddEntry(this, kOVideoLine21File2Id, PropertyKind("path"), false);
  group->AddEntry(GetChapterBreakList(), kOVideoChapterBreaksId, PropertyKind("chap"), false);
}

void OVideo::AddEnum(CPropertyEntry* entry) {
  if (entry && entry->GetTag() == kOVideoBitrateTypeId) {
    entry->AddEnum(0, u"Constant");
    entry->AddEnum(1, u"Variable");
    return;
  }
  OMpegVideo::AddEnum(entry);
}

bool OVideo::CleanUp(CPropertyEntry* entry, message_action_t where) {
  if (!IsPlaceHolder()) {
    if (!FileExists()) {
      CMessageAction::Error(nullptr,
                            VideoMessage(u"Video file(%s) does not exist in %s", ODataFile::GetFilePath(),
                                         VideoElementName(this))
                                .c_str(),
                            where);
      return false;
    }
    // An entry that is both pasting and importing counts as importing, so the two branches below
    // exclude each other.
    const bool pasting = entry && entry->GetPasting() && !entry->GetImporting();
    const bool importing = entry && entry->GetImporting();
    if (pasting) {
      if (!CheckFileExists(kMessageTargetGeneral)) return false;
      CDuration record;
      bool measured = false;
      {
        std::lock_guard<std::recursive_mutex> lock(mReaderLock);
        MpegVideoData& reader = *GetVideoReader();
        measured = AnalyseFile(reader, ODataFile::GetFilePath()) && reader.GetDuration(&record) == 0;
      }
      // A pasted asset takes its duration from the file as it is now. If the file cannot be
      // measured, the stored record stays.
      if (measured) SetDurationRecord(record);
    } else if (importing && !CheckFileExists(kMessageTargetImport)) {
      return false;
    }
  }
  return OMpegVideo::CleanUp(entry, where);
}
