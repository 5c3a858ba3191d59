// Video assets: OVideo (95), an MPEG video file (or a place holder for
// one), with its closed-caption switches and files, bit-rate type, icon
// time and its chapter breaks (OVideoBreak, an owned list ordered by time).
#pragma once

#include "OImage.h"
#include "OVideoBreak.h"

#include "OTimecode.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class CExportFilePathList;
class ooIterator;
class ooKey;
class MpegVideoData;
class ODataStream;
class OPlayReference;
class OTrack;
class ProgressMpegVideoData;

inline constexpr int32_t kOVideoClassId = 95;

inline constexpr uint32_t kOVideoLine21Switch1Id = 0x52C0251E;
inline constexpr uint32_t kOVideoLine21Switch2Id = 0x52C0251F;
inline constexpr uint32_t kOVideoLine21File1Id = 0xB4C02520;
inline constexpr uint32_t kOVideoLine21File2Id = 0xB4C02521;
inline constexpr uint32_t kOVideoBitrateTypeId = 0x5AC0251C;
inline constexpr uint32_t kOVideoIconTimeId = 0xF0C0251D;
inline constexpr uint32_t kOVideoChapterBreaksId = 0x20C02526;
// Sent, never stored: a chapter break was added; one was removed.
inline constexpr int32_t kOVideoBreakAddedMessage = 0x20C02527;
inline constexpr int32_t kOVideoBreakRemovedMessage = 0x20C02528;
// AlignToGop's modes: the nearer GOP start (the later one on a tie), the
// one at or before, the one at or after, only a time that is one.
inline constexpr int32_t kAlignGopNearest = 0;
inline constexpr int32_t kAlignGopBefore = 1;
inline constexpr int32_t kAlignGopAfter = 2;
inline constexpr int32_t kAlignGopExact = 3;

class OVideo : public OMpegVideo {
  DM_PERSISTENT_CLASS(OVideo);
  DM_PROPERTY_INTERFACE();

 public:
  // Is Encoded 1; the Chapter Breaks list takes element class 96, a
  // double key on the break's time.
  OVideo();
  ~OVideo() override;
  void InitNew() override;

  int32_t GetBitrateType() const { return mBitrateType; }
  CTimecode GetIconTime() const { return mIconTime; }
  // The Chapter Breaks list, made (element class 96, ordered by time) when
  // a stored asset has none: on the engine thread, which a worker's call
  // waits for.
  ooOrderedList* GetChapterBreakList();

  virtual int32_t ValidateBitrateType(int32_t value) { return value; }
  virtual void BitrateTypeChanged() {}
  // The time itself when it is within the asset's length, else the
  // current Icon Time.
  virtual CTimecode ValidateIconTime(const CTimecode& time);
  // Empties the icon: it is made again from the frame at Icon Time.
  virtual void InvalidateIcon();

  // ---- the stream's reader ---------------------------------------------------
  // The reader is shared by the editors, the tracks' GOP alignment, the
  // property rows and the icon. Whoever uses it from a worker (the tracks,
  // the plays and the simulation front end align times; the video streams
  // ask about captions) holds LockVideoReader around the use, and asks
  // nothing of the object layer meanwhile; the asset's own operations
  // below take the lock themselves (it may be held again on the same
  // thread).
  std::unique_lock<std::recursive_mutex> LockVideoReader();
  // Made on first use, owned by the asset.
  ProgressMpegVideoData* GetVideoReader();
  // The reader closed, then destroyed; none made when there is none.
  void DeleteVideoReader();
  // A real asset's reader given the File; a place holder does nothing.
  void OpenVideoFile();
  void CloseVideoFile();

  // ---- attributes and checks ---------------------------------------------------
  // Each true when the stored value changed.
  bool SetBitrateType(int32_t value);
  // With adjust a real asset keeps its own start; a place holder takes it.
  bool SetStartTime(const CTimecode& time, bool adjust);
  bool SetIconTime(const CTimecode& time, bool validate);
  // The GOP start around the time (counted from the stream's first frame)
  // by mode (kAlignGop...); false when there is none or the reader cannot
  // search (out then stays). A place holder copies the time.
  bool AlignToGop(const CTimecode& in, int32_t mode, CTimecode& out);
  // CheckCompatible, then the bit-rate types (reported).
  bool CheckSameBitrateType(OVideo* other);
  // Whether the File may replace what the asset describes (every
  // difference reported on the page).
  bool CheckVideoFile(message_action_t target);
  // A video play on a track refers to the asset.
  bool IsUsedOnTrack();
  // Whether the tracks still fit a new file whose last GOP starts at last.
  bool CheckShorterVideo(const CTimecode& last, message_action_t target);
  // Whether every track's last scene lies within the reader's new file.
  bool CheckScenesFitDuration();

  void OnRemove() override;
  void CollectFiles(CExportFilePathList* list) override;
  // The 60 x 40 picture of the frame at the icon time.
  bool DrawIcon(SIconPicture& picture) override;
  void ResolutionChanged() override;
  bool IsSupportedFileType(int32_t fileType) override;
  uint8_t ValidatePlaceHolder(uint8_t flag) override;
  void PlaceHolderChanged() override;
  MString ValidateFilePath(const MString& path) override;
  void FileChanged() override;
  MString GetFilePath() override;
  CImage* GetFrameImage(const CTimecode& time) override;
  // A place holder's encode-list block (OVideoChapters.cpp); nothing for a
  // real asset. Runs on the export's worker: reads only, under the global
  // lock, and makes no break list.
  void WriteScript(std::vector<MString>& lines) override;
  bool CheckFileExists(message_action_t target) override;
  bool SetEncoded(bool encoded) override;
  bool IsEncoded() override { return true; }
  void BitRateChanged() override;
  void SizeChanged() override;
  void AverageBitrateChanged() override;
  void MinimumBitrateChanged() override;
  MString GetMediaFilePath() override;
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;

  // ---- chapter breaks (OVideoChapters.cpp): the times at which the video
  // still to be encoded must start a GOP; a place holder always has one at
  // its start ----
  // A new iterator over the breaks (the caller deletes it).
  ooIterator* NewChapterBreakIterator(ooKey* key, bool forward, int32_t start);
  // The break at exactly the time, or null.
  OVideoBreak* FindBreakAt(const CTimecode& time);
  // A place holder's break at its start time, made there when missing;
  // null for a real asset.
  OVideoBreak* GetFirstChapterBreak();
  bool IsFirstBreak(OVideoBreak* mark);
  // A new break at the time (in a drop-frame asset a drop-frame reading
  // relative to the start, which is converted in place); null, and the new
  // break let go, when refused.
  OVideoBreak* AddChapterBreakAt(CTimecode& time);
  // Added in time order when CanAddChapterBreak agrees: a place holder, at
  // or after the start, on a time no break holds. Null when refused.
  OVideoBreak* AddChapterBreak(OVideoBreak* mark);
  bool CanAddChapterBreak(OVideoBreak* mark);
  // Removed when CanRemoveChapterBreak agrees: no scene of a track that
  // plays the asset starts at the break (reported when asked). Null when
  // refused.
  OVideoBreak* RemoveChapterBreak(OVideoBreak* mark, bool report);
  bool CanRemoveChapterBreak(OVideoBreak* mark, bool report);
  // An empty list gets a break at the start; else the earliest break moves
  // there.
  void PlaceFirstChapterBreak();
  // PlaceFirstChapterBreak unless a break lies at the start already.
  void EnsureChapterBreakAtStart();
  // Every break before the start removed (reporting a refusal).
  void RemoveChapterBreaksBeforeStart();
  void AnchorChapterBreaks();

  // ---- Line 21 (closed captions), per field: whether the multiplex carries
  // them and the caption file that supplies them (OVideoLine21.cpp) ----
  uint8_t GetLine21Switch1() const { return mLine21Switch1; }
  uint8_t GetLine21Switch2() const { return mLine21Switch2; }
  MString GetLine21File1() const;
  MString GetLine21File2() const;
  // Each true when the stored value changed. A switch notifies its own id,
  // then its field's file id; a path longer than 255 characters is
  // refused with an error naming it, the old one kept.
  bool SetLine21Switch1(uint8_t value);
  bool SetLine21Switch2(uint8_t value);
  bool SetLine21File1(const MString& path);
  bool SetLine21File2(const MString& path);
  // The validators take every value.
  virtual uint8_t ValidateLine21Switch1(uint8_t value) { return value; }
  virtual uint8_t ValidateLine21Switch2(uint8_t value) { return value; }
  virtual MString ValidateLine21File1(const MString& path) { return path; }
  virtual MString ValidateLine21File2(const MString& path) { return path; }
  // A switch changed: the tracks of the asset's video plays must be
  // multiplexed again. A new file alone changes no multiplex.
  virtual void Line21Switch1Changed();
  virtual void Line21Switch2Changed();
  virtual void Line21File1Changed() {}
  virtual void Line21File2Changed() {}
  // Whether the stream itself carries Line 21 data in field 1 (1, or
  // true) or field 2 (any other value), asked of the reader; a closed
  // reader is given the File and left open.
  virtual bool GetStreamLine21Switch(int32_t field);

 protected:
  // The Multiplexed flag of every track with a video play of the asset is
  // cleared.
  void MarkPlayTracksNotMultiplexed();
  // ---- end of Line 21 ----

 private:
  // The reader is locked only around its own calls, never while the
  // object layer is asked (a worker holds the object layer's lock while it
  // waits for the reader).
  // The three analysis steps on the reader; false when the stream cannot
  // be measured.
  static bool AnalyseFile(MpegVideoData& reader, const MString& path);
  // The caption flags of the stream, asked of the reader (opened for the
  // question when closed).
  void AskStreamCaptions();
  // Calls visit (play, its stream, the stream's track) for every video
  // play that refers to the asset (stream and track null when missing);
  // false as soon as a visit answers false.
  bool VisitVideoPlays(const std::function<bool(OPlayReference*, ODataStream*, OTrack*)>& visit);
  // The Chapter Breaks list given its element class and time order (for
  // InitNew, where the field holds a fresh unshaped list).
  void PrepareChapterBreakList();

  std::unique_ptr<ProgressMpegVideoData> mReader;
  std::recursive_mutex mReaderLock;
  // Whether the stream itself carries Line 21 data in field 1 and 2, as
  // the last question about Line21 Switch1 left them.
  bool mStreamLine21[2] = {false, false};

  uint8_t mLine21Switch1 = 0;
  uint8_t mLine21Switch2 = 0;
  char16_t mLine21File1[256] = {};
  char16_t mLine21File2[256] = {};
  int32_t mBitrateType = 0;
  CTimecode mIconTime;
  TZuzIDSwizzler<ooObj> mChapterBreaks;
};
