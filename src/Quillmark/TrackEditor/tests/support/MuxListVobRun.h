// Running a list writer's job through the VOB maker with the real
// multiplexer and interleaver, and judging the VOB from outside: ffprobe
// reads its video, libdvdread every navigation pack, whose VOBU addresses
// must lead to navigation packs. Needs libdvdread (include it only where
// QM_NO_DVDREAD is not defined).
#pragma once

#include "MakeVob.h"
#include "MuxListFixture.h"
#include "MuxProfileGuard.h"
#include "MuxRunSupport.h"
#include "NavPackJudge.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

inline constexpr uint32_t kMuxListLbnBase = 1000;

class MuxListVobRun : public MuxListFixture {
 protected:
  // A closed-GOP NTSC video of the frames made by ffmpeg in the folder
  // (once: a later call of the name takes the file made).
  OVideo* Encoded(const std::string& name, const char* source, int32_t frames) {
    const std::string path = folder.File(name);
    if (!filetest::Exists(path)) {
      EXPECT_FALSE(muxrun::MakeVideo(path, muxrun::kNtsc, frames, "4M", true, source).empty()) << name;
    }
    return NewClip(MString::FromUtf8(path).c_str(), frames);
  }

  // The info list and the lists 1 to `lists` it names through the VOB
  // maker into VTS_01_1.VOB; true when it answered 0. The lists go into a
  // failure's report: the VOB maker removes those it ran.
  bool RunMakeVob(int lists) {
    std::string text = filetest::ReadAll(Base().ToUtf8());
    for (int n = 1; n <= lists; ++n) text += filetest::ReadAll(Path("mux", n));
    filetest::MessageLog log;
    MMakeVobArg arg;
    arg.m_outputFile = folder.Wide("VTS_01_1.VOB");
    arg.m_outListFile = folder.Wide("VTS_01_1.lst");
    arg.m_vobInfoFile = folder.Wide("VTS_01_1.vof");
    arg.m_infoListFile = Base();
    arg.m_lbnBase = kMuxListLbnBase;
    const int answer = MakeVob(&arg);
    EXPECT_EQ(answer, 0) << ::testing::PrintToString(log.messages) << text;
    for (const std::string& m : log.messages)
      if (m.rfind("I:", 0) != 0) complaints.push_back(m);
    return answer == 0;
  }

  // The VOB_IDs of the out list's VOBUs, by quoted cell name.
  std::map<std::string, std::set<int>> VobIdsOfCells() const {
    std::map<std::string, std::set<int>> ids;
    for (const auto& f : muxrun::Rows(filetest::ReadAll(folder.File("VTS_01_1.lst")))) {
      if (f.size() < 12 || f[0] != "VOBU") continue;
      ids[f[7]].insert(std::stoi(f[5]));
    }
    return ids;
  }

  // libdvdread reads every navigation pack, whose VOBU addresses lead to
  // navigation packs (or to the file's end).
  void JudgeNavPacks() const {
    const std::string vob = folder.File("VTS_01_1.VOB");
    const navjudge::Judgement judged = navjudge::Judge(vob, kMuxListLbnBase);
    EXPECT_TRUE(judged.faults.empty()) << ::testing::PrintToString(judged.faults);
    ASSERT_FALSE(judged.packs.empty());
    std::set<uint32_t> navPacks;
    for (const navjudge::NavPack& p : judged.packs) navPacks.insert(p.pack);
    for (const navjudge::NavPack& p : judged.packs) {
      const uint32_t next = p.dsi.vobu_sri.next_vobu & 0x3fffffff;
      if (next != 0x3fffffff && next != 0) {
        EXPECT_EQ(navPacks.count(p.pack + next), 1u) << p.pack;
      }
      const uint32_t end = p.dsi.dsi_gi.vobu_ea;
      EXPECT_EQ(navPacks.count(p.pack + end + 1) + (p.pack + end + 1 >= filetest::SizeOf(vob) / 2048), 1u)
          << p.pack;
    }
  }

  // ffprobe's view of the VOB's video stream: its codec and the pictures
  // it decodes, with nothing on its error output.
  std::string Probe() const {
    const std::string out = folder.File("probe.out"), err = folder.File("probe.err");
    EXPECT_EQ(muxtest::RunToFiles({muxrun::kFfprobe, "-v", "error", "-count_frames", "-select_streams", "v:0",
                                   "-show_entries", "stream=codec_name,nb_read_frames", "-of",
                                   "default=noprint_wrappers=1", folder.File("VTS_01_1.VOB")},
                                  out, err),
              0);
    EXPECT_EQ(filetest::ReadAll(err), "");
    return filetest::ReadAll(out);
  }

  // The presentation times of the VOB's video packets, as ffprobe reads
  // them.
  std::vector<uint32_t> PicturePts() const {
    const std::string out = folder.File("pts.out"), err = folder.File("pts.err");
    EXPECT_EQ(muxtest::RunToFiles({muxrun::kFfprobe, "-v", "error", "-select_streams", "v:0", "-show_entries",
                                   "packet=pts", "-of", "csv=p=0", folder.File("VTS_01_1.VOB")},
                                  out, err),
              0);
    std::vector<uint32_t> times;
    std::istringstream lines(filetest::ReadAll(out));
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) times.push_back(static_cast<uint32_t>(std::stoul(line)));
    return times;
  }

  // The first presentation time and the end of the last packet (a packet
  // without a duration ends where it starts), in 90 kHz ticks, of each
  // stream of the VOB by its id ("0x1e0" ...), as ffprobe reads the
  // packets.
  std::map<std::string, std::pair<int64_t, int64_t>> PacketExtents() const {
    const std::string out = folder.File("packets.out"), err = folder.File("packets.err");
    EXPECT_EQ(muxtest::RunToFiles(
                  {muxrun::kFfprobe, "-v", "error", "-show_entries", "packet=stream_index,pts,duration",
                   "-show_entries", "stream=index,id", "-of", "csv=p=0", folder.File("VTS_01_1.VOB")},
                  out, err),
              0);
    std::map<std::string, std::string> ids;
    std::map<std::string, std::pair<int64_t, int64_t>> extents;
    std::istringstream lines(filetest::ReadAll(out));
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> f;
      std::istringstream cut(line);
      for (std::string field; std::getline(cut, field, ',');) f.push_back(field);
      if (f.size() >= 2 && f[1].rfind("0x", 0) == 0) {
        ids[f[0]] = f[1];
      } else if (f.size() >= 3 && f[1] != "N/A") {
        const int64_t pts = std::stoll(f[1]), end = pts + (f[2] == "N/A" ? 0 : std::stoll(f[2]));
        auto [it, made] = extents.try_emplace(f[0], pts, end);
        if (!made) it->second = {std::min(it->second.first, pts), std::max(it->second.second, end)};
      }
    }
    std::map<std::string, std::pair<int64_t, int64_t>> byId;
    for (const auto& [index, e] : extents) byId[ids[index]] = e;
    return byId;
  }

  ProfileGuard profile;
  // The warnings and errors of the VOB maker's runs.
  std::vector<std::string> complaints;
};
