// Helpers of the interleaver's tests on multiplexed angles: an angle VOB
// made by dvd_mux from ffmpeg's video (with navigation packs), its copy as
// a second angle, an ilv list over both, and the record of a run over it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "DvdIlv.h"
#include "MuxDriver.h"
#include "MuxRunSupport.h"

namespace ilvmux {

// Multiplexes the video (120 NTSC frames) as angle 1 with cells at frames
// 0 and 60 into folder/a1.vob and a1.lst, copies both into second/a2.*
// and so on up to the number of angles, and writes folder/ilv.lst with a
// MAIN row and a row of the type word for every other angle.
inline void MakeAngles(const filetest::TempFolder& folder, const filetest::TempFolder& second,
                       const std::string& typeWord, int angles = 2) {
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
  const auto rows = muxrun::Rows(filetest::ReadAll(folder.File("a1.lst")));
  std::string lastTo;
  for (const auto& row : rows)
    if (row.size() > 3 && row[0] == "VOBU") lastTo = row[3];
  ASSERT_FALSE(lastTo.empty());
  std::string list =
      "MAIN 1 0 " + lastTo + " \"" + folder.File("a1.vob") + "\" \"" + folder.File("a1.lst") + "\"\n";
  for (int a = 2; a <= angles; ++a) {
    const std::string name = "a" + std::to_string(a);
    filetest::WriteAll(second.File(name + ".vob"), filetest::ReadAll(folder.File("a1.vob")));
    filetest::WriteAll(second.File(name + ".lst"), filetest::ReadAll(folder.File("a1.lst")));
    list += typeWord + " " + std::to_string(a) + " 0 " + lastTo + " \"" + second.File(name + ".vob") +
            "\" \"" + second.File(name + ".lst") + "\" 0 " + lastTo + " 5\n";
  }
  filetest::WriteAll(folder.File("ilv.lst"), list);
}

// The record of a dvd_ilv run over folder/ilv.lst into folder/out.vob,
// out.lst and ilv.log, from LBN 0.
inline void FillIlvRecord(const filetest::TempFolder& folder, MIlvArg& arg) {
  arg.m_ilvListFile = folder.Wide("ilv.lst");
  arg.m_outputFile = folder.Wide("out.vob");
  arg.m_outListFile = folder.Wide("out.lst");
  arg.m_logFile = folder.Wide("ilv.log");
  arg.m_lbnBase = 0;
}

}  // namespace ilvmux
