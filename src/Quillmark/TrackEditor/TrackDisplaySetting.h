// CTrackDisplaySetting: which kinds of stream row a track editor shows
// (the main stream, stories, angles, audio, sub-picture and highlight
// streams), all shown at first. A change of a switch is announced (82300,
// the settings) to the stream container, which lays out its rows again;
// setting a switch to the value it has announces nothing.
#pragma once

#include "Broadcaster.h"

#include <cstdint>

// A switch of the track editor's display settings changed (the settings).
inline constexpr int32_t kMessageTrackDisplaySettingChanged = 82300;

class CTrackDisplaySetting : public LBroadcaster {
 public:
  CTrackDisplaySetting() = default;
  ~CTrackDisplaySetting() override;

  bool GetShowMainStream() const { return mShowMainStream; }
  bool GetShowStories() const { return mShowStories; }
  bool GetShowAngles() const { return mShowAngles; }
  bool GetShowAudioStreams() const { return mShowAudioStreams; }
  bool GetShowSubPictureStreams() const { return mShowSubPictureStreams; }
  bool GetShowHighlightStreams() const { return mShowHighlightStreams; }
  void SetShowMainStream(bool show) { Change(mShowMainStream, show); }
  void SetShowStories(bool show) { Change(mShowStories, show); }
  void SetShowAngles(bool show) { Change(mShowAngles, show); }
  void SetShowAudioStreams(bool show) { Change(mShowAudioStreams, show); }
  void SetShowSubPictureStreams(bool show) { Change(mShowSubPictureStreams, show); }
  void SetShowHighlightStreams(bool show) { Change(mShowHighlightStreams, show); }

 private:
  void Change(bool& field, bool value);

  bool mShowMainStream = true;
  bool mShowStories = true;
  bool mShowAngles = true;
  bool mShowAudioStreams = true;
  bool mShowSubPictureStreams = true;
  bool mShowHighlightStreams = true;
};
