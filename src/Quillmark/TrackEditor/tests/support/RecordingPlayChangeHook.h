// A play-change hook for tests: it records each call with its object and
// installs itself for its lifetime (putting back whatever it replaced).
#pragma once

#include "PlayChangeHook.h"

#include <string>
#include <utility>
#include <vector>

class tRecordingPlayChangeHook : public IPlayChangeHook {
 public:
  tRecordingPlayChangeHook() : mPrevious(playchange::InstallHook(this)) {}
  ~tRecordingPlayChangeHook() override { playchange::InstallHook(mPrevious); }
  tRecordingPlayChangeHook(const tRecordingPlayChangeHook&) = delete;
  tRecordingPlayChangeHook& operator=(const tRecordingPlayChangeHook&) = delete;

  void VideoPlayChanged(OPlayReference* play) override { Record("VideoPlayChanged", play); }
  void AudioPlayChanged(OPlayReference* play) override { Record("AudioPlayChanged", play); }
  void SubPicturePlayChanged(OPlayReference* play) override { Record("SubPicturePlayChanged", play); }
  void HighlightPlayChanged(OPlayReference* play) override { Record("HighlightPlayChanged", play); }
  void NotifyDesigner(ooObj* object) override { Record("NotifyDesigner", object); }

  // Each call's name and the object it carried, in call order.
  std::vector<std::pair<std::string, const void*>> calls;

 private:
  void Record(const char* name, const void* object) { calls.emplace_back(name, object); }
  IPlayChangeHook* mPrevious;
};
