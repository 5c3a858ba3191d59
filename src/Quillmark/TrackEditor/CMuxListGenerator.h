// CMuxListGenerator: prepares one object of the project for a preview. The
// object is a whole track, a stretch of a track (optionally one angle of
// it), or one asset: a video, a still, an audio or a sub-picture. For it
// the generator writes a multiplexing job of exactly one block (block 1):
// the info list with one MAIN line and that block's mux, cell and
// navigation lists, in the lines both list writers share (MuxListLines.h);
// or, for the software player, which plays elementary streams, a track
// description of the same pieces (STrackStruct). It puts the stock
// background still under an audio or sub-picture asset so that the
// multiplexer has video, and encodes stills and sub-pictures that are not
// encoded yet, at once, through the installed ITrackEncoder.
//
// A short-lived local object: construct, select one object, optionally set
// the range, make the lists or the description, destroy. It runs on the engine thread (the
// user-interface thread, or the preparation of the multiplexing task that
// runs there) and reads and changes the project there; a question to the
// user goes through the ask-the-user service, every message to the General
// page.
#pragma once

#include "MString.h"
#include "MuxListLines.h"

#include "Duration.h"
#include "Timecode.h"
#include "ZuzSwizzler.h"

#include <cstdint>
#include <optional>
#include <vector>

class MFileSpecWin;
class OAudio;
class ODataFile;
class ODataStream;
class OHighlightPlay;
class OPlayReference;
class OScene;
class OStill;
class OSubPic;
class OTrack;
class OTrackDataStream;
class OVideo;
class ooObj;
struct STrackStruct;

class CMuxListGenerator {
 public:
  using Lines = muxlines::Lines;

  // A sub-picture count above this asks the user before the encoding.
  static constexpr int32_t kEncodeWithoutAsking = 10;

  // Nothing selected, both ranges default, stream number 0.
  CMuxListGenerator();
  virtual ~CMuxListGenerator();
  CMuxListGenerator(const CMuxListGenerator&) = delete;
  CMuxListGenerator& operator=(const CMuxListGenerator&) = delete;

  // Lets go of what was selected, then selects the object by its class
  // (track, video, still, audio, sub-picture, in that order; any other
  // selects nothing): the selection range is the track's span or the
  // asset's own range (a still's cut to half a second: 12 frames PAL, 15
  // otherwise), the mux range a copy of it, the name the object's. The
  // stream number matters only for a track: 0 its main video, otherwise
  // the angle (or story) of that Stream Number.
  void SetObject(ooObj* object, int32_t streamNumber);
  // Both ranges become the range (a stretch of the selected track).
  void SetDuration(const CDuration& range);
  // Writes the mux, cell and navigation lists, then the info list at the
  // path; the first failure ends with false and no info list. False too
  // with nothing selected, a track whose video stream is not found, or the
  // user's No to the encoding question (no list written then).
  bool MakeMuxList(const MFileSpecWin& infoFile);

  // The sub-pictures that the video stream's sub-picture streams play and
  // that are not encoded but have their bitmap: each play counts.
  int32_t CountSubPicturesToEncode(ODataStream* videoStream);
  // True when the asset is encoded afterwards: encoded already (marked and
  // its encoded file there), or encoded now. A text sub-picture renders
  // its text first. The mark follows whether the run left the encoded
  // file; every failure is reported on the General page.
  bool EncodeSubPicture(OSubPic* asset);
  bool EncodeStill(OStill* asset);
  // The navigation list of the block, with its PCI/DSI template files:
  // a point at the start of every segment (each scene when the lists
  // cover the whole track, else the mux range alone), at every highlight
  // starting in it and after each highlight's effect where a gap follows.
  // The answer is the list's; a template that is not written changes
  // nothing.
  bool WriteNavList(const MFileSpecWin& navFile);
  // Describes the selected object for the software player, which plays
  // elementary streams: the pieces of the same streams the lists name,
  // cut by the same rules, and the track's highlights with their buttons,
  // into the description (emptied first). False only with nothing
  // selected; the user's No to the encoding question leaves out the
  // sub-pictures and highlights.
  bool MakeTrackStruct(STrackStruct& track);
  // Creates or empties the file and writes the lines as 8-bit text with
  // CR LF (an empty list gives an empty file).
  static bool WriteList(const MString& path, const Lines& lines);

  const MString& GetName() const { return mName; }
  const CDuration& GetSelectionRange() const { return mSelectionRange; }
  const CDuration& GetMuxRange() const { return mMuxRange; }
  int32_t GetStreamNumber() const { return mStreamNumber; }

 protected:
  // The video stream of the selected track for the stream number; may cut
  // the ranges (an angle's play ends, or the angle block the stretch
  // reaches begins) and moves the mux range into an angle's own time.
  // Null when there is none.
  ODataStream* SelectVideoStream();
  // The audio and sub-picture streams that go with the video stream.
  std::vector<OTrackDataStream*> GetAudioStreams(ODataStream* videoStream);
  std::vector<OTrackDataStream*> GetSubPictureStreams(ODataStream* videoStream);
  // Where the play's material starts in the mux range's time.
  CTimecode GetPlayMuxStart(OPlayReference* play);
  // A track time in the mux range's time (stops at zero).
  CTimecode ToMuxTime(const CTimecode& trackTime) const;
  // The play's mux start and range cut to the mux range (its start only
  // with clipStart); false when the play is dropped.
  bool ClipPlay(OPlayReference* play, bool clipStart, CTimecode& muxStart, CDuration& range);

 private:
  // A stretch of the navigation list: a scene's own range, or the whole
  // previewed range with no scene.
  struct SNavSegment {
    CDuration range;
    OScene* scene = nullptr;
  };
  std::vector<SNavSegment> NavSegments();
  // The highlight plays starting in the segment, in start order.
  std::vector<OHighlightPlay*> HighlightsOf(const SNavSegment& segment);
  // Where a point without highlight goes before hp (after prev's effect),
  // or none.
  static std::optional<CTimecode> CheckGap(const SNavSegment& segment, OHighlightPlay* prev,
                                           OHighlightPlay* hp);
  static bool CheckHighlight(const SNavSegment& segment, OHighlightPlay* hp);
  // The last frame the highlight has effect on, or none.
  static std::optional<CTimecode> GetEffectEnd(OHighlightPlay* play);
  void AddNavEntry(Lines& lines, const MString& navList, int32_t& n, const CTimecode& at, OScene* scene,
                   OHighlightPlay* highlight);

  void DescribeVideoTrack(STrackStruct& track);
  void DescribeStillTrack(STrackStruct& track);
  void DescribeAsset(STrackStruct& track);
  void AddVideoEntry(STrackStruct& track, ODataFile* asset, const CDuration& range);
  void AddBackgroundEntry(STrackStruct& track, ooObj* asset);
  void AddAudioEntries(STrackStruct& track, ODataStream* videoStream);
  void AddSubPictureEntries(STrackStruct& track, ODataStream* videoStream);
  void AddSubPictureEntry(STrackStruct& track, int32_t list, OSubPic* asset, const CTimecode& muxStart,
                          const CTimecode& length);
  void AddHighlightEntries(STrackStruct& track);

  void Release();
  std::vector<OTrackDataStream*> StreamsWith(ODataStream* videoStream, bool audio);
  bool WriteMuxList(const MString& path);
  bool AddTrackLines(Lines& lines);
  void AddVideoAssetLines(Lines& lines);
  void AddStillAssetLines(Lines& lines);
  void AddBackgroundLine(Lines& lines, ooObj* asset);
  void AddAudioAssetLines(Lines& lines);
  void AddSubPictureAssetLines(Lines& lines);
  void AddVideoPlayLine(Lines& lines, OPlayReference* play);
  void AddStillPlayLine(Lines& lines, OPlayReference* play);
  void AddAudioPlayLines(Lines& lines, ODataStream* videoStream);
  void AddSubPicturePlayLines(Lines& lines, ODataStream* videoStream);
  void AddSubPictureLine(Lines& lines, OSubPic* asset, int32_t number, const CTimecode& muxTime);
  bool WriteCellList(const MString& path);
  // True when a list can name the path; otherwise it is refused on the
  // General page, naming the asset.
  static bool Quotable(ooObj* asset, const MString& path);
  // The user's Yes to encoding the count of sub-pictures.
  static bool ConfirmEncoding(int32_t count);
  // The mark after an encoder run: set when the run answered true and left
  // the encoded file, else cleared and the failure reported.
  static bool SettleEncoding(OSubPic* subPicture, OStill* still, bool ran, const MString& reason);

  TZuzSwizzler<OTrack> mTrack;
  TZuzSwizzler<OVideo> mVideo;
  TZuzSwizzler<OStill> mStill;
  TZuzSwizzler<OAudio> mAudio;
  TZuzSwizzler<OSubPic> mSubPicture;
  MString mName;
  CDuration mSelectionRange;
  CDuration mMuxRange;
  int32_t mStreamNumber = 0;
  // The angle play SelectVideoStream chose: of the angle stream only this
  // play lies in the previewed stretch.
  TZuzSwizzler<OPlayReference> mAnglePlay;
};
