// MSubPicSet: a "SubPicSet" block of an older workstation script, the
// sub-pictures of a menu overlay or of subtitles grouped by stream. Each
// "StreamID" sub-block (an MSubPicStream) lists its pictures ("SubPic"
// blocks, MSgiSubPic.h) with their start times. The set names no file of
// its own; it converts into a folder of project sub-pictures, then places
// plays of them on the sub-picture streams of a track or an angle play,
// and turns a linked overlay's first button set into a highlight play.
//
//   SubPicSet Captions {
//     SubPicSetMode = Subtitle
//     StreamID 0 {
//       SubPic { StartTime = 00:00:01:00  FilePath = "one.bmp" }
//       SubPic { StartTime = 00:00:03:00  FilePath = "two.bmp" }
//     }
//   }
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "MDataFile.h"
#include "MObj.h"
#include "MString.h"
#include "SGIMediaPreparation.h"
#include "Timecode.h"

class CDuration;
class CSGIScriptFile;
class MImpose;
class MSgiSubPic;
class OAlternativeVideoPlay;
class ODataGroup;
class ODataStream;
class OTrack;
class ooObj;

// One "StreamID <n>" sub-block: the stream number as written (0 the first
// stream) and its pictures, each with the start time it had when it was
// read.
class MSubPicStream : public MObj {
 public:
  MSubPicStream();
  ~MSubPicStream() override;

  // The stream number after the keyword, "{", then the members up to "}".
  // A missing number reports "syntax error". 1, or 0 after a report.
  int32_t ReadBlock(CSGIScriptFile& file) override;
  // "SubPic", "StartTime", "ScriptFile".
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;

  // Every time of the stream and of its pictures keeps its digits and
  // counts 25 frames a second.
  void RetimeForPAL();
  // With a directory, every picture's file goes under
  // "<directory>/<kindWord>"; false after the error of a path that leaves
  // the directory.
  bool PrepareFiles(const MString* directory, const char16_t* kindWord);
  // One play of each converted picture on the stream at its start time
  // plus offset, then a commit. False, without a report, when a picture's
  // sub-picture is not in the project or its play is refused (the plays
  // placed before stay).
  bool AddPlays(const MString& setName, ODataStream* stream, const CTimecode& offset);

  int32_t GetStreamId() const { return mStreamId; }
  int32_t GetPictureCount() const { return static_cast<int32_t>(mPictures.size()); }
  MSgiSubPic& GetPicture(int32_t index) const { return *mPictures[size_t(index)].picture; }
  const CTimecode& GetPictureStart(int32_t index) const { return mPictures[size_t(index)].start; }
  const MString& GetScriptFile() const { return mScriptFile; }
  void SetScriptFile(const MString& path) { mScriptFile = path; }
  const CTimecode& GetStartTime() const { return mStartTime; }

 private:
  struct STimedPicture {
    CTimecode start;
    std::unique_ptr<MSgiSubPic> picture;
  };

  int32_t mStreamId = 0;
  std::vector<STimedPicture> mPictures;
  MString mScriptFile;
  CTimecode mStartTime;
};

class MSubPicSet : public MDataFile {
 public:
  static constexpr int32_t kModeSubtitle = 0;
  static constexpr int32_t kModeMenu = 1;
  static constexpr int32_t kModeOverlaySubtitle = 2;

  MSubPicSet();
  ~MSubPicSet() override;

  // The PAL re-timing of a PAL set; true.
  bool Check() override;
  // "StreamID", "SubPicSetMode", "ISRCSelectedGroup", "ISRC1" to "ISRC8",
  // after the media file's own. A second stream of a number the set holds
  // already is refused: both would key their pictures alike, and one
  // stream's plays would show the other's pictures.
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  // Both durations, then every stream.
  void RetimeForPAL();
  // With a directory, every picture's file goes under
  // "<directory>/<kindWord>", and in overlay-subtitle mode every stream's
  // script file too. False after the error of a path that leaves the
  // directory.
  bool PrepareFiles(MVolManager& root, const MString* directory, const char16_t* kindWord) override;
  // A sub-folder named after the set in folder, and in it one project
  // sub-picture of each picture, numbered from 1 in each stream, with
  // progress marks on the Import page. False when a picture is refused
  // (what was made before stays).
  bool ConvertInto(ODataGroup* folder, int32_t dropType);

  // The plays of every stream on the track's sub-picture stream of its
  // number plus one, the missing streams up to it added. False when a
  // stream cannot be had ("No sub-picture stream %d on track %s." on the
  // Import page) or a stream's plays are refused.
  bool PlaceOnTrack(OTrack* track, const CTimecode& offset);
  // The same on the angle play's own sub-picture streams.
  bool PlaceOnAnglePlay(OAlternativeVideoPlay* anglePlay, const CTimecode& offset);
  // The overlay's first button set as a highlight play over the span on
  // the track's highlight stream, entered in the conversion's highlight
  // map under the play's object id for the menu link that follows. True
  // when the overlay has no button set; false when no highlight play can
  // be made or the buttons are refused.
  bool AddOverlayHighlight(OTrack* track, MImpose& overlay, const CDuration& span);
  bool AddAngleOverlayHighlight(OAlternativeVideoPlay* anglePlay, MImpose& overlay, const CDuration& span);
  // False only when the data duration is exactly one frame long.
  bool HasDataDuration() const;

  int32_t GetSetMode() const { return mSetMode; }
  void SetSetMode(int32_t mode) { mSetMode = mode; }
  int32_t GetIsrcSelectedGroup() const { return mIsrcSelectedGroup; }
  int32_t GetStreamCount() const { return static_cast<int32_t>(mStreams.size()); }
  MSubPicStream& GetStream(int32_t index) const { return *mStreams[size_t(index)]; }

 private:
  int32_t ReadStream(CSGIScriptFile& file);
  // The plays of every stream on the stream that streamFor gives for a
  // number (null when none can be had); where names the track or play.
  template <class StreamFor>
  bool PlaceStreams(const StreamFor& streamFor, const MString& where, const CTimecode& offset);
  bool AddHighlight(ooObj* highlightStream, MImpose& overlay, const CDuration& span);

  std::vector<std::unique_ptr<MSubPicStream>> mStreams;
  int32_t mSetMode = kModeMenu;
  SGIIsrcRecord mIsrcRecords[8] = {};
  int32_t mIsrcSelectedGroup = 0;
};
