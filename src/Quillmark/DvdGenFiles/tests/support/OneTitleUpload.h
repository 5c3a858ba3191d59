// The whole-run tests' common scenario of one title set over one title
// track, the run's parameters over a test folder (its "target", "dvd" and
// "mux") and the run itself.
#pragma once

#include <string>

#include "FakeScenarioView.h"
#include "GenFilesDriver.h"
#include "GenFilesParams.h"

namespace gentest {

inline FakeScenario OneTrackScenario(const std::string& folder, const FakeScenario::Track& track) {
  FakeScenario scenario;
  scenario.titleSets = {{"VTS A", {}}};
  scenario.tracks = {track};
  scenario.muxDir = folder + "/mux";
  scenario.mediaDir = folder;
  return scenario;
}

// Each scene's cell of the track lasts from the scene's start to the
// next, as the fake's lists place the scenes over the track's frames.
inline void DescribeSceneCells(FakeScenario& scenario, const FakeScenario::Track& track) {
  const int fps = track.pal ? 25 : 30;
  const size_t scenes = track.scenes.size();
  const auto start = [&](size_t n) {
    return static_cast<int>(n * static_cast<size_t>(track.frames) / scenes);
  };
  for (size_t i = 0; i < scenes; ++i) {
    const int frames = start(i + 1) - start(i);
    ScenarioView::SCellDuration& d = scenario.cellInfo[track.scenes[i]].duration;
    d.hours = frames / (3600 * fps);
    d.minutes = frames / (60 * fps) % 60;
    d.seconds = frames / fps % 60;
    d.frames = frames % fps;
    d.frameType = track.pal ? 1 : 3;
  }
}

// The fake's own media of a track, without the ending (".m2v", ".ac3").
inline std::string TrackMedia(const FakeScenario& scenario, const FakeScenario::Track& track) {
  return scenario.mediaDir + "/" + track.name + (track.pal ? "_pal_" : "_ntsc_") +
         std::to_string(track.frames);
}

// Describes the only title set's one title over the first track: a chain
// of one program per scene (a chapter each, its cell as long as the
// scene) playing the track's video as the fake makes it with an English
// AC-3 stream, and a first-play chain that jumps to title 1, on side A of
// a one-volume disc.
inline void DescribeOneTitle(FakeScenario& scenario, const std::string& title) {
  const FakeScenario::Track& track = scenario.tracks.front();
  FakeScenario::Pgc pgc{title, {}};
  for (const std::string& scene : track.scenes) pgc.programs.push_back({scene});
  DescribeSceneCells(scenario, track);
  scenario.defaultVideoStandard = track.pal ? 1 : 0;
  scenario.defaultResolution = scenario.defaultVideoStandard;
  scenario.titleSets[0].titles = {{title, {pgc}}};
  scenario.titleAnswers[title].oneSequentialPgc = true;
  scenario.titleAnswers[title].ptts = static_cast<int>(track.scenes.size());
  const std::string media = TrackMedia(scenario, track);
  scenario.trackVideo[track.name].path = media + ".m2v";
  FakeScenario::AudioStream audio;
  audio.data.path = media + ".ac3";
  audio.languageType = 1;
  audio.languageCode = "en";
  scenario.setAttributes[1].audio = {audio};
  scenario.disc.side = 1;
  scenario.hasFirstPlay = true;
  scenario.pgcInfo[FakeScenario::kFirstPlayName].commands[ScenarioView::kPreCommands] = {
      {1, {0x30, 0x02, 0, 0, 0, 1, 0, 0}}};  // JumpTT 1
}

inline GenFilesParams RunParams(const std::string& folder) {
  GenFilesParams params;
  const std::string target = folder + "/target";
  const auto t = [&](const std::string& name) { return MString::FromUtf8(target + "/" + name); };
  params.m_targetDir = MString::FromUtf8(target);
  params.m_dvdRootDir = MString::FromUtf8(folder + "/dvd");
  params.m_muxDir = MString::FromUtf8(folder + "/mux");
  params.m_fsListPath = t("fslist.lst");
  params.m_layoutLogPath = t("layout.log");
  params.m_muxLogPath = t("multiplex.log");
  params.m_discInfoPath = t("discinfo.ifo");
  params.m_segLocPath = t("seginfo.lst");
  return params;
}

// Runs the generator over the installed view into the test folder without
// a disc information file: its status; messages takes what it reported.
inline int RunWithoutDiscInfo(const std::string& folder, std::vector<std::string>* messages) {
  GenFilesParams params = RunParams(folder);
  params.m_discInfoPath = MString();
  filetest::MessageLog log;
  const int status = GenFiles(&params);
  *messages = log.messages;
  return status;
}

}  // namespace gentest
