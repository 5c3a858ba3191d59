// MMainVideo: a "MainVideo" block inside a "Track" block of an older
// workstation script: the "Video" media block the track plays, cut into
// scenes ("Scene" and "SceneBlock" blocks, MScene.h), each with its start
// time. MMainStill: a "MainStill" block, the slide scenes of a still
// track. The block's start is the track's standard time where the block
// stands; the track's check makes the block's and the scenes' times
// relative, the link measures the scenes against the video, and the
// track's conversion turns them into the project track's scenes.
//
//   Track T {
//     StandardTime = 01:00:00:00
//     MainVideo M {
//       Video = "movie"
//       Scene Opening { Duration = (01:00:00:00, 01:00:09:29) }
//       Scene Rest { Duration = (01:00:10:00, 01:00:59:29) }
//     }
//   }
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "MVideo.h"
#include "Timecode.h"

class CSGIScriptFile;
class MScene;
class MTrack;
class MVolManager;
class OAlternativeVideoPlay;
class OTrack;

class MMainVideo : public MVideo {
 public:
  MMainVideo();
  ~MMainVideo() override;

  // True: the block's times are the track's to check (CheckTimes).
  bool Check() override;
  // "Scene", "SceneBlock", "Video", after "IconPosition"; the media
  // members of a video block are no keywords here.
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;

  void SetTrack(MTrack* track) { mOwnerTrack = track; }
  MTrack* GetTrack() const { return mOwnerTrack; }
  // Appends a scene with its start time; the block owns it.
  void AddScene(const CTimecode& start, std::unique_ptr<MScene> scene);
  // The first scene or scene block; none without scenes.
  MScene* GetFirstScene() const;
  // The first scene of that name (exactly, case included), a scene
  // block's angle scenes before the block itself; none otherwise.
  MScene* FindScene(const MString& name) const;
  // Every scene start made relative to the block's start ("scene timecode
  // error in (%s)" for one earlier: false, the starts before it shifted),
  // then each scene's own times ("Offset error at scene(%s)" for a plain
  // scene that fails); then the block's start made relative to the
  // track's standard time. True.
  bool CheckTimes(const CTimecode& standardTime);
  // The block's times keep their digits and count 25 frames a second,
  // then every scene's and angle scene's own.
  void RetimeForPAL();
  // A main video's scenes measured against its video's play duration (the
  // media block named by "Video"): a scene starting after the video's end
  // fails, one ending after it is cut there, a last scene ending before
  // it is stretched to it (warned from format version 12); then each
  // scene's overlays. False after the error of a missing video, a media
  // block that is no video or a scene beyond the video.
  bool Link(MVolManager& root);
  // The first scene into the track's first scene (a scene block first is
  // converted alone), every later one into a scene made at the video
  // offset plus its start. False when a scene cannot be made or fails.
  bool ConvertScenes(OTrack* track);
  // Every scene's sub-pictures on the angle play; false at the first that
  // fails.
  bool ConvertAngleScenes(OAlternativeVideoPlay* anglePlay);

  const MString& GetVideoName() const { return mVideoName; }
  const CTimecode& GetStartTime() const { return mStartTime; }
  void SetStartTime(const CTimecode& start) { mStartTime = start; }
  int32_t GetSceneCount() const { return static_cast<int32_t>(mScenes.size()); }
  // 0-based; null out of range.
  MScene* GetScene(int32_t index) const;
  const CTimecode& GetSceneStart(int32_t index) const;

 protected:
  explicit MMainVideo(int32_t elementKind);
  // A new scene of the block's kind for a "Scene" key.
  virtual std::unique_ptr<MScene> NewScene() const;

 private:
  int32_t ReadScene(CSGIScriptFile& file, std::unique_ptr<MScene> scene);
  int32_t ReadSceneBlock(CSGIScriptFile& file);
  // A main video's scene against the video's end; false after an error.
  bool FitSceneToVideo(MScene& scene, bool last, const CDuration& video, int32_t version) const;

  struct STimedScene {
    CTimecode start;
    std::unique_ptr<MScene> scene;
  };

  MString mVideoName;
  CTimecode mStartTime;
  std::vector<STimedScene> mScenes;
  MTrack* mOwnerTrack = nullptr;
};

class MMainStill : public MMainVideo {
 public:
  MMainStill();

 protected:
  std::unique_ptr<MScene> NewScene() const override;
};
