// MTrack: a "Track" block of an older workstation script, one track of the
// disc: its main pictures ("MainVideo" or "MainStill" blocks, MMainVideo.h),
// the audio material of audio streams 1 to 8, its subtitles, and the
// standard time they are all placed against. Its check makes every time
// relative to the standard time in force where the time stands; its
// conversion fills a project track (made by the track conversion) with the
// main video play, the scenes, the audio streams and the subtitles, and
// names the streams' languages from the title set's attributes.
//
//   Track T : v.title {
//     StandardTime = 01:00:00:00
//     MainVideo M { Video = "movie" Scene S { } }
//     AudioStream1 = (english@01:00:00:00)
//     AudioStreamAdjust1 = False
//     SubTitleList = (captions@01:00:00:00)
//   }
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "MElement.h"
#include "SGIObjectLists.h"
#include "Timecode.h"
#include "ZuzSwizzler.h"

class CSGIScriptFile;
class MMainVideo;
class MScene;
class MVolManager;
class OAlternativeVideoPlay;
class OStillTrack;
class OTrack;
class OTrackGroup;
class OVideoTrack;

class MTrack : public MElement {
 public:
  static constexpr int32_t kAudioStreams = 8;

  MTrack();
  ~MTrack() override;

  // "StandardTime", "MainVideo", "MainStill", "SubTitleList", "Resolution",
  // "Divx", "DivxInterval", "AudioStream1" to "AudioStream8",
  // "AudioStreamAdjust1" to "AudioStreamAdjust8", after "IconPosition".
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  // At the block's "}": a PAL track re-timed; every audio, subtitle and
  // main block time made relative to the standard time (an earlier one
  // reported, the times before it changed: false); then each main block's
  // own times.
  bool Check() override;

  // The standard time, the main blocks', audio and subtitle times keep
  // their digits and count 25 frames a second; then each main block's.
  void RetimeForPAL();
  // The first main block; none without one.
  MMainVideo* GetFirstMain() const;
  // The first scene of that name in the main blocks; none otherwise.
  MScene* FindScene(const MString& name);
  // -1 for a track whose first main block is a main still (or that has
  // none); else the angle number of its first scene: -1 for an ordinary
  // track, 0 for the track a multi-angle cell block plays, k for the track
  // of the block's k-th member.
  int32_t GetAngleNumber() const;
  // Links every main block with the media of the root; false at the first
  // that fails.
  bool LinkMains(MVolManager& root);
  // The adjust (synchronisation) flag of audio stream index 0 to 7.
  bool IsAudioAdjusted(int32_t index) const;
  // The project track the block became; none before its conversion.
  OTrack* GetProjectTrack() const;

  // The project video track named after the block, in the folder, playing
  // the first main block's video from 00:00:00:00 for the video's play
  // duration, with the Divx settings and the streams. False when the
  // video or its project video is missing, the play is refused or a
  // stream fails.
  bool ConvertVideoTrack(OVideoTrack* track, OTrackGroup* folder);
  // The project still track named after the block, in the folder, its
  // still stream holding the first main block's first slide scene, then
  // the streams.
  bool ConvertStillTrack(OStillTrack* track, OTrackGroup* folder);
  // Audio streams in creation order with their material, the main blocks'
  // scenes, the subtitles and, in a title set's title domain, the streams'
  // languages; the track is held from then on. False at the first part
  // that fails.
  bool ConvertStreams(OTrack* track);
  // The same streams and scenes on an angle play of another track (its
  // streams made when missing), from the play's start on the track; the
  // block makes no project track of its own.
  bool ConvertAngleTrack(OAlternativeVideoPlay* anglePlay);

  const CTimecode& GetStandardTime() const { return mStandardTime; }
  int32_t GetResolution() const { return mResolution; }
  int32_t GetMainCount() const { return static_cast<int32_t>(mMains.size()); }
  // 0-based; null out of range.
  MMainVideo* GetMain(int32_t index) const;
  const CTimecode& GetMainTime(int32_t index) const { return mMains[size_t(index)].time; }
  // Audio stream index 0 to 7.
  NameTimecodeList& GetAudioList(int32_t index) { return mAudioStreams[index]; }
  NameTimecodeList& GetSubtitles() { return mSubtitles; }
  bool GetDivx() const { return mDivx; }
  int32_t GetDivxInterval() const { return mDivxInterval; }

 private:
  struct STimedMain {
    CTimecode time;
    std::unique_ptr<MMainVideo> main;
  };

  int32_t ReadMain(CSGIScriptFile& file, std::unique_ptr<MMainVideo> main);
  // The track into the folder (when given), then named after the block.
  void EnterFolderAndNameMap(OTrack* track, OTrackGroup* folder);
  // The times of one list made relative to the standard time; an earlier
  // one reported with the format, number and its name: false.
  bool MakeListRelative(NameTimecodeList& list, const char16_t* format, int32_t number);
  // The stream languages of a title set's title domain, through the
  // stream getters of a track or an angle play.
  template <typename AudioAt, typename SubPicAt>
  void NameStreamLanguages(int32_t audioCount, int32_t subPicCount, AudioAt audioAt, SubPicAt subPicAt) const;

  TZuzSwizzler<OTrack> mProjectTrack;
  int32_t mResolution = 0;
  CTimecode mStandardTime;
  std::vector<STimedMain> mMains;
  NameTimecodeList mAudioStreams[kAudioStreams];
  bool mAudioAdjust[kAudioStreams] = {true, true, true, true, true, true, true, true};
  NameTimecodeList mSubtitles;
  bool mDivx = false;
  int32_t mDivxInterval = 2;
};
