// Helpers of the interleaver's tests on multiplexed angles: an angle VOB
// made by dvd_mux from ffmpeg's video (with navigation packs), its copy as
// a second angle, and an ilv list over both.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "MuxDriver.h"
#include "MuxRunSupport.h"

namespace ilvmux {

// Multiplexes the video (120 NTSC frames) as angle 1 with cells at frames
// 0 and 60 into folder/a1.vob and a1.lst, copies both into second/a2.*,
// and writes folder/ilv.lst with a MAIN row and a row of the type word.
inline void MakeAngles(const filetest::TempFolder& folder, const filetest::TempFolder& second,
                       const std::string& typeWord) {
  const std::string video = folder.File("clip.m2v");
  ASSERT_FALSE(muxrun::MakeVideo(video, muxrun::kNtsc, 120).empty());
  filetest::WriteAll(folder.File("mux.lst"), muxrun::VideoLine(video, 119, 30));
  filetest::WriteAll(folder.File("cel.lst"), muxrun::CellList({0, 60}, 30));
  MMuxArg arg;
  muxrun::FillRecord(arg, folder, muxrun::WriteNavList(folder, "hl"));
  arg.m_outputFile = folder.Wide("a1.vob");
  arg.m_outListFile = folder.Wide("a1.lst");
  arg.m_angleNo = 1;
  ASSERT_EQ(dvd_mux(&arg), 0);
  filetest::WriteAll(second.File("a2.vob"), filetest::ReadAll(folder.File("a1.vob")));
  filetest::WriteAll(second.File("a2.lst"), filetest::ReadAll(folder.File("a1.lst")));
  const auto rows = muxrun::Rows(filetest::ReadAll(folder.File("a1.lst")));
  std::string lastTo;
  for (const auto& row : rows)
    if (row.size() > 3 && row[0] == "VOBU") lastTo = row[3];
  ASSERT_FALSE(lastTo.empty());
  const std::string quoted1 = "\"" + folder.File("a1.vob") + "\" \"" + folder.File("a1.lst") + "\"";
  const std::string quoted2 = "\"" + second.File("a2.vob") + "\" \"" + second.File("a2.lst") + "\"";
  filetest::WriteAll(folder.File("ilv.lst"), "MAIN 1 0 " + lastTo + " " + quoted1 + "\n" + typeWord +
                                                 " 2 0 " + lastTo + " " + quoted2 + " 0 " + lastTo + " 5\n");
}

}  // namespace ilvmux
