// The discs of the trace comparison, made at test time: the generator's
// own run over a scripted scenario (FakeScenarioView) on one-second NTSC
// clips that ffmpeg makes, written as a VIDEO_TS folder.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include <string>
#include <vector>

#include "FakeScenarioView.h"
#include "GenFilesDriver.h"
#include "MuxProfileGuard.h"
#include "NVCommand.h"
#include "OneTitleUpload.h"

namespace navtest {

// A command's 8 bytes from its text, as the scenario holds them.
inline ScenarioView::SNavCommandBytes CommandBytes(const char* text) {
  C_NVCommand command;
  EXPECT_EQ(command.ConvertFromStr(MString::FromUtf8(text)), 0) << text;
  ScenarioView::SNavCommandBytes bytes;
  bytes.kind = 1;
  std::memcpy(bytes.bytes, command.ConvertToDVD(), 8);
  return bytes;
}

inline std::vector<ScenarioView::SNavCommandBytes> CommandList(const std::vector<const char*>& texts) {
  std::vector<ScenarioView::SNavCommandBytes> out;
  for (const char* t : texts) out.push_back(CommandBytes(t));
  return out;
}

// One title set with one title over a track of `scenes` one-second scenes
// (a program and chapter each), a first-play chain that jumps to title 1,
// and the title chain's pre- and post-commands; the folder's "dvd" path,
// or "" with a failure added.
inline std::string OneTitleDisc(filetest::TempFolder& folder, int scenes, const std::vector<const char*>& pre,
                                const std::vector<const char*>& post) {
  ProfileGuard profile;
  const std::string target = folder.File("target");
  if (::mkdir(target.c_str(), 0700) != 0) {
    ADD_FAILURE() << "no folder " << target;
    return "";
  }
  gentest::FakeScenario::Track track;
  track.name = "clip";
  for (int n = 1; n <= scenes; ++n) track.scenes.push_back("s" + std::to_string(n));
  track.frames = 30 * scenes;
  gentest::FakeScenario scenario = gentest::OneTrackScenario(folder.Path(), track);
  gentest::DescribeOneTitle(scenario, "movie");
  scenario.titleAnswers["movie"].frames = track.frames;
  scenario.pgcInfo["movie"].commands[ScenarioView::kPreCommands] = CommandList(pre);
  scenario.pgcInfo["movie"].commands[ScenarioView::kPostCommands] = CommandList(post);
  auto view = std::make_shared<gentest::FakeScenarioView>(scenario);
  gentest::ScopedFakeView installed(view);
  std::vector<std::string> messages;
  const int status = gentest::RunWithoutDiscInfo(folder.Path(), &messages);
  if (status != 0) {
    ADD_FAILURE() << "the generator refused the disc: " << ::testing::PrintToString(messages);
    return "";
  }
  return folder.File("dvd");
}

}  // namespace navtest
