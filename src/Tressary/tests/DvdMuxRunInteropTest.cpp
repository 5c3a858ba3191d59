// Whole VOBs made by dvd_mux from ffmpeg's NTSC and PAL videos with one or
// two cells and a highlight template, judged by outside readers: ffprobe
// reads them without a word, ffmpeg copies the elementary stream back and
// decodes the same frames, and libdvdread reads every NAV pack, whose
// addresses, times and cell values must describe the VOB as written. A
// cell moved to a GOP start is reported.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(DvdMuxRunInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "MFiles.h"
#include "MuxDriver.h"
#include "MuxProfileGuard.h"
#include "MuxRunSupport.h"
#include "NavPackJudge.h"

namespace {

using filetest::TempFolder;

constexpr uint32_t kLbnBase = 1000;

struct RunCase {
  const char* name;
  const muxrun::VideoFormat* format;
  int frames;
  std::vector<int> cellStarts;
};

class DvdMuxRunJudge : public ::testing::TestWithParam<RunCase> {};

long long TimeField(const uint8_t* p) {
  return (static_cast<long long>(p[0] & 0x0E) << 29) | (static_cast<long long>(p[1]) << 22) |
         (static_cast<long long>(p[2] & 0xFE) << 14) | (static_cast<long long>(p[3]) << 7) | (p[4] >> 1);
}

uint32_t Ticks(const dvd_time_t& t, int fps) {
  auto bcd = [](uint8_t v) { return static_cast<uint32_t>((v >> 4) * 10 + (v & 0xF)); };
  const uint32_t frames =
      ((bcd(t.hour) * 60 + bcd(t.minute)) * 60 + bcd(t.second)) * static_cast<uint32_t>(fps) +
      bcd(t.frame_u & 0x3F);
  return frames * (fps == 25 ? 3600u : 3003u);
}

TEST_P(DvdMuxRunJudge, OutsideReadersReadTheVob) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && ::access(muxrun::kFfprobe, X_OK) == 0, "ffprobe");
  const RunCase& c = GetParam();
  const int fps = c.format->fps;
  const uint32_t frameTicks = fps == 25 ? 3600 : 3003;
  ProfileGuard profile;
  filetest::MessageLog messages;
  TempFolder folder;
  const std::string video = folder.File("clip.m2v");
  const std::string elementary = muxrun::MakeVideo(video, *c.format, c.frames);
  ASSERT_FALSE(elementary.empty());
  filetest::WriteAll(folder.File("mux.lst"), muxrun::VideoLine(video, c.frames - 1, fps));
  filetest::WriteAll(folder.File("cel.lst"), muxrun::CellList(c.cellStarts, fps));
  MMuxArg arg;
  muxrun::FillRecord(arg, folder, muxrun::WriteNavList(folder, "hl"));
  arg.m_lbnBase = kLbnBase;
  ASSERT_EQ(dvd_mux(&arg), 0) << ::testing::PrintToString(messages.messages);
  for (const std::string& m : messages.messages) EXPECT_NE(m[0], 'E') << m;

  // The file is exactly the packs of the out list.
  const std::string vob = folder.File("out.vob");
  const std::string bytes = filetest::ReadAll(vob);
  EXPECT_EQ(bytes.size(), (static_cast<size_t>(arg.m_lastPackNo) + 1) * 2048);

  // ffprobe: nothing on the error channel, one MPEG-2 video stream with
  // rising decoding times, the input's duration.
  const std::string out = folder.File("probe.txt");
  const std::string err = folder.File("probe.err");
  ASSERT_EQ(muxtest::RunToFiles({muxrun::kFfprobe, "-v", "error", "-show_entries",
                                 "stream=codec_name,codec_type:packet=pts,dts", "-select_streams", "v", "-of",
                                 "compact=p=0:nk=1", vob},
                                out, err),
            0);
  EXPECT_EQ(filetest::ReadAll(err), "");
  std::istringstream lines(filetest::ReadAll(out));
  int streams = 0;
  std::vector<long long> pts, dts;
  for (std::string line; std::getline(lines, line);) {
    long long p = 0, d = 0;
    if (std::sscanf(line.c_str(), "%lld|%lld", &p, &d) == 2) {
      pts.push_back(p);
      dts.push_back(d);
    }
    if (line.rfind("mpeg2video|video", 0) == 0) ++streams;
  }
  EXPECT_EQ(streams, 1);
  ASSERT_FALSE(dts.empty());
  EXPECT_TRUE(std::is_sorted(dts.begin(), dts.end())) << filetest::ReadAll(out);
  // The times our video packs carry rise from GOP to GOP, and ffprobe
  // reads each of them.
  std::vector<std::pair<long long, long long>> written;
  for (size_t at = 0; at + 2048 <= bytes.size(); at += 2048) {
    const auto* pack = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
    if (pack[17] != 0xE0 || (pack[21] & 0xC0) != 0xC0) continue;
    written.emplace_back(TimeField(pack + 23), TimeField(pack + 28));
  }
  ASSERT_GE(written.size(), static_cast<size_t>(c.frames / c.format->gop));
  for (size_t i = 1; i < written.size(); ++i) {
    EXPECT_GT(written[i].first, written[i - 1].first);
    EXPECT_GT(written[i].second, written[i - 1].second);
  }
  for (const auto& [p, d] : written) {
    bool found = false;
    for (size_t i = 0; i < pts.size(); ++i) found = found || (pts[i] == p && dts[i] == d);
    EXPECT_TRUE(found) << p << " " << d << " of " << ::testing::PrintToString(written);
  }

  // ffmpeg gives the elementary stream back and decodes the same frames.
  const std::string copy = folder.File("copy.m2v");
  ASSERT_EQ(muxtest::RunToFiles({muxtest::kFfmpeg, "-nostdin", "-v", "error", "-y", "-i", vob, "-c", "copy",
                                 "-f", "mpeg2video", copy},
                                folder.File("copy.out"), folder.File("copy.err")),
            0);
  const std::string copied = filetest::ReadAll(copy);
  EXPECT_EQ(copied.size(), elementary.size());
  EXPECT_TRUE(copied == elementary);
  std::string md5[2];
  const std::string inputs[2] = {video, vob};
  for (int i = 0; i < 2; ++i) {
    const std::string md5File = folder.File("frames" + std::to_string(i) + ".md5");
    ASSERT_EQ(muxtest::RunToFiles({muxtest::kFfmpeg, "-nostdin", "-v", "error", "-i", inputs[i], "-an",
                                   "-fps_mode", "passthrough", "-f", "framemd5", "-"},
                                  md5File, folder.File("md5.err")),
              0);
    // The lines after the header: the stream's time base may differ.
    std::istringstream text(filetest::ReadAll(md5File));
    for (std::string line; std::getline(text, line);) {
      if (line.empty() || line[0] == '#') continue;
      md5[i] += line.substr(line.rfind(',') + 1) + "\n";
    }
  }
  EXPECT_EQ(std::count(md5[0].begin(), md5[0].end(), '\n'), c.frames);
  EXPECT_EQ(md5[0], md5[1]);

  // libdvdread: every NAV pack, its addresses and times.
  const navjudge::Judgement judged = navjudge::Judge(vob, kLbnBase);
  EXPECT_TRUE(judged.faults.empty()) << ::testing::PrintToString(judged.faults);
  ASSERT_FALSE(judged.packs.empty());
  EXPECT_EQ(judged.packs.front().pack, 0u);
  const auto rows = muxrun::Rows(filetest::ReadAll(folder.File("out.lst")));
  ASSERT_EQ(rows.size(), judged.packs.size() + 1);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"#type", "no.", "from", "to", "cellp", "vob_id", "cell_id",
                                               "scene", "data", "stream_id", "frame", "hli"}));
  const uint32_t vobStart = judged.packs.front().pci.pci_gi.vobu_s_ptm;
  uint32_t cellStart = vobStart;
  int cells = 1;
  for (size_t i = 0; i < judged.packs.size(); ++i) {
    const navjudge::NavPack& p = judged.packs[i];
    SCOPED_TRACE("NAV pack " + std::to_string(p.pack));
    EXPECT_TRUE(navjudge::CheckFailures(p.complaints).empty()) << p.complaints;
    const uint32_t next = i + 1 < judged.packs.size() ? judged.packs[i + 1].pack : bytes.size() / 2048;
    const uint32_t start = p.pci.pci_gi.vobu_s_ptm;
    const uint32_t end = p.pci.pci_gi.vobu_e_ptm;
    const bool lastOfCell =
        i + 1 == judged.packs.size() || judged.packs[i + 1].dsi.dsi_gi.vobu_c_idn != p.dsi.dsi_gi.vobu_c_idn;
    if (i > 0 && p.dsi.dsi_gi.vobu_c_idn != judged.packs[i - 1].dsi.dsi_gi.vobu_c_idn) {
      cellStart = start;
      ++cells;
    }
    if (i > 0) {
      EXPECT_EQ(start, judged.packs[i - 1].pci.pci_gi.vobu_e_ptm);
    }
    EXPECT_GE(end - start, 36000u);
    EXPECT_LE(end - start, lastOfCell ? 108000u : 90000u);
    EXPECT_EQ(p.dsi.dsi_gi.vobu_ea, next - p.pack - 1);
    EXPECT_GT(p.dsi.dsi_gi.vobu_1stref_ea, 0u);
    EXPECT_LE(p.dsi.dsi_gi.vobu_1stref_ea, p.dsi.dsi_gi.vobu_ea);
    EXPECT_LE(p.dsi.dsi_gi.vobu_2ndref_ea, p.dsi.dsi_gi.vobu_ea);
    EXPECT_LE(p.dsi.dsi_gi.vobu_3rdref_ea, p.dsi.dsi_gi.vobu_ea);
    EXPECT_EQ(Ticks(p.dsi.dsi_gi.c_eltm, fps), (start - cellStart) / frameTicks * frameTicks);
    EXPECT_EQ(p.dsi.sml_pbi.vob_v_s_s_ptm, vobStart);
    EXPECT_EQ(p.dsi.sml_pbi.vob_v_e_e_ptm, judged.packs.back().pci.pci_gi.vobu_e_ptm);
    // The search pointers name VOBU starts (checked by the judge); the
    // out list row of this VOBU.
    const auto& row = rows[i + 1];
    ASSERT_EQ(row.size(), 12u);
    EXPECT_EQ(row[0], "VOBU");
    EXPECT_EQ(row[1], std::to_string(i + 1));
    EXPECT_EQ(row[2], std::to_string(p.pack));
    EXPECT_EQ(row[3], std::to_string(next - 1));
    EXPECT_EQ(row[4], "CEL");
    EXPECT_EQ(row[6], std::to_string(p.dsi.dsi_gi.vobu_c_idn));
    EXPECT_EQ(row[7], "\"scene" + std::to_string(p.dsi.dsi_gi.vobu_c_idn) + "\"");
    EXPECT_EQ(row[8], "\"track\"");
    EXPECT_EQ(row[11], i == 0 ? "1" : "0");
  }
  EXPECT_EQ(cells, static_cast<int>(c.cellStarts.size()));
  EXPECT_EQ(rows.back()[3], std::to_string(arg.m_lastPackNo));
  // The VOB lasts as long as the video.
  EXPECT_EQ(judged.packs.back().pci.pci_gi.vobu_e_ptm - vobStart,
            static_cast<uint32_t>(c.frames) * frameTicks);
}

// A seamless sequence of two jobs over the same video: the second reads
// the first one's parameter file and goes on with its timeline, so its
// A VOB written in parts: the output's name lists the parts, each starts
// a new part where a VOBU's last sector would reach the part's first
// sector plus the limit (the split of a title set's VOB files, computed
// here from the out list), and the parts together are, byte for byte, the
// VOB the same job writes in one file; the system's multi-part reader
// reads them as that one file. An appending job is refused on a list.
TEST(DvdMuxParts, AVobInPartsIsTheOneFileVobSplitAtItsVobus) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  ProfileGuard profile;
  filetest::MessageLog messages;
  TempFolder folder;
  const std::string video = folder.File("clip.m2v");
  ASSERT_FALSE(muxrun::MakeVideo(video, muxrun::kNtsc, 150, "6M").empty());
  filetest::WriteAll(folder.File("mux.lst"), muxrun::VideoLine(video, 149, 30));
  filetest::WriteAll(folder.File("cel.lst"), muxrun::CellList({0, 75}, 30));
  const std::string nav = muxrun::WriteNavList(folder, "hl");
  MMuxArg whole;
  muxrun::FillRecord(whole, folder, nav);
  ASSERT_EQ(dvd_mux(&whole), 0) << ::testing::PrintToString(messages.messages);
  const std::string one = filetest::ReadAll(folder.File("out.vob"));

  // The VOBUs' sectors, and the parts the split makes of them.
  std::vector<std::pair<int, int>> vobus;
  for (const auto& row : muxrun::Rows(filetest::ReadAll(folder.File("out.lst"))))
    if (row.size() > 3 && row[0] == "VOBU") vobus.emplace_back(std::stoi(row[2]), std::stoi(row[3]));
  ASSERT_GE(vobus.size(), 8u);
  const int limit = (vobus.back().second + 1) / 3;
  std::vector<int> planned;
  int base = -limit - 1;
  for (const auto& [first, last] : vobus) {
    if (last >= base + limit) {
      base = first;
      planned.push_back(0);
    }
    planned.back() += last - first + 1;
  }
  ASSERT_GE(planned.size(), 3u);

  MMuxArg parted;
  muxrun::FillRecord(parted, folder, nav);
  parted.m_outputFile = folder.Wide("parts.vob");
  parted.m_outListFile = folder.Wide("parts.lst");
  parted.m_partSectors = limit;
  ASSERT_EQ(dvd_mux(&parted), 0) << ::testing::PrintToString(messages.messages);
  EXPECT_EQ(filetest::ReadAll(folder.File("parts.lst")), filetest::ReadAll(folder.File("out.lst")));
  ASSERT_TRUE(MFiles::IsQuillmarkMFiles(folder.Wide("parts.vob")));
  std::string joined;
  for (size_t k = 0; k < planned.size(); ++k) {
    SCOPED_TRACE(k);
    const std::string part = filetest::ReadAll(folder.File("parts.vob.cfx." + std::to_string(k)));
    EXPECT_EQ(part.size(), static_cast<size_t>(planned[k]) * 2048);
    // Each part begins with a navigation pack.
    ASSERT_GE(part.size(), 2048u);
    EXPECT_EQ(part.substr(14, 4), std::string("\x00\x00\x01\xBB", 4));
    joined += part;
  }
  EXPECT_FALSE(filetest::Exists(folder.File("parts.vob.cfx." + std::to_string(planned.size()))));
  EXPECT_TRUE(joined == one) << "the parts differ from the one-file VOB";
  MFiles reader;
  ASSERT_GE(reader.FOpen(folder.Wide("parts.vob"), MFile::kReadBinary), 0);
  EXPECT_EQ(reader.GetSize(), static_cast<int64_t>(one.size()));
  std::string read(one.size(), '\0');
  EXPECT_EQ(reader.FRead(read.data(), static_cast<int32_t>(read.size())), static_cast<int32_t>(one.size()));
  reader.FClose();
  EXPECT_TRUE(read == one);
  for (const std::string& m : messages.messages) EXPECT_NE(m[0], 'E') << m;

  // Below the limit the output stays one file.
  MMuxArg small;
  muxrun::FillRecord(small, folder, nav);
  small.m_outputFile = folder.Wide("small.vob");
  small.m_outListFile = folder.Wide("small.lst");
  small.m_partSectors = vobus.back().second + 1;
  ASSERT_EQ(dvd_mux(&small), 0);
  EXPECT_TRUE(filetest::ReadAll(folder.File("small.vob")) == one);
  EXPECT_FALSE(filetest::Exists(folder.File("small.vob.cfx.0")));

  // A job that would append to the parts is refused.
  MMuxArg append;
  muxrun::FillRecord(append, folder, nav);
  append.m_outputFile = folder.Wide("parts.vob");
  append.m_outListFile = folder.Wide("append.lst");
  append.m_append = 1;
  EXPECT_NE(dvd_mux(&append), 0);
  ASSERT_FALSE(messages.messages.empty());
  EXPECT_NE(::testing::PrintToString(messages.messages).find("Cannot append to the VOB parts listed in"),
            std::string::npos);
  EXPECT_TRUE(MFiles::IsQuillmarkMFiles(folder.Wide("parts.vob")));

  // A new output under the list's name replaces it, parts and all.
  parted.m_partSectors = 0;
  ASSERT_EQ(dvd_mux(&parted), 0) << ::testing::PrintToString(messages.messages);
  EXPECT_TRUE(filetest::ReadAll(folder.File("parts.vob")) == one);
  for (size_t k = 0; k < planned.size(); ++k)
    EXPECT_FALSE(filetest::Exists(folder.File("parts.vob.cfx." + std::to_string(k)))) << k;
}

// first SCR is the first job's next SCR (the parameter file's video end
// less its carried gap) and its first VOBU starts where the first job's
// last VOBU ends; the first job still starts at SCR 0.
TEST(DvdMuxContinuation, GoesOnWithThePreviousTimeline) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  ProfileGuard profile;
  filetest::MessageLog messages;
  TempFolder folder;
  const std::string video = folder.File("clip.m2v");
  ASSERT_FALSE(muxrun::MakeVideo(video, muxrun::kPal, 50).empty());
  filetest::WriteAll(folder.File("mux.lst"), muxrun::VideoLine(video, 49, 25));
  filetest::WriteAll(folder.File("cel.lst"), muxrun::CellList({0}, 25));
  const std::string params = folder.File("params.txt");
  const std::string nav = muxrun::WriteNavList(folder, "hl");
  std::string carried;
  std::vector<navjudge::NavPack> runs[2];
  std::string bytes[2];
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    MMuxArg arg;
    muxrun::FillRecord(arg, folder, nav);
    arg.m_outputFile = folder.Wide(run == 0 ? "a.vob" : "b.vob");
    arg.m_parameterFile = MString::FromUtf8(params);
    arg.m_seamlessFlags = run == 0 ? 2 : 1;
    ASSERT_EQ(dvd_mux(&arg), 0) << ::testing::PrintToString(messages.messages);
    if (run == 0) carried = filetest::ReadAll(params);
    const std::string vob = folder.File(run == 0 ? "a.vob" : "b.vob");
    bytes[run] = filetest::ReadAll(vob);
    runs[run] = navjudge::Judge(vob, 0).packs;
    ASSERT_FALSE(runs[run].empty());
  }
  for (const std::string& m : messages.messages) EXPECT_NE(m[0], 'E') << m;
  long long gap = 0, end = 0;
  ASSERT_EQ(std::sscanf(carried.c_str(), "V %*d %lld %*d %lld", &gap, &end), 2) << carried;
  const auto firstScr = [](const std::string& vob) {
    const auto* p = reinterpret_cast<const uint8_t*>(vob.data());
    return (static_cast<long long>(p[4] & 0x38) << 27) | (static_cast<long long>(p[4] & 0x03) << 28) |
           (static_cast<long long>(p[5]) << 20) | (static_cast<long long>(p[6] & 0xF8) << 12) |
           (static_cast<long long>(p[6] & 0x03) << 13) | (static_cast<long long>(p[7]) << 5) | (p[8] >> 3);
  };
  EXPECT_EQ(firstScr(bytes[0]), 0);
  EXPECT_EQ(firstScr(bytes[1]), end - gap);
  EXPECT_GT(end - gap, static_cast<long long>(runs[0].back().dsi.dsi_gi.nv_pck_scr));
  EXPECT_EQ(runs[0].back().pci.pci_gi.vobu_e_ptm, static_cast<uint32_t>(end));
  EXPECT_EQ(runs[1].front().pci.pci_gi.vobu_s_ptm, static_cast<uint32_t>(end));
  EXPECT_EQ(runs[1].back().pci.pci_gi.vobu_e_ptm - runs[1].front().pci.pci_gi.vobu_s_ptm, 50u * 3600u);
}

// A cell asked to start where no GOP starts moves to the next GOP start,
// and its chapter with it: the run warns, naming the cell's scene, the
// time asked and the time taken in the standard's time form (":" before
// the frames at 30 frames a second, ";" at 25). A cell on a GOP start
// stays where it was asked, without a word. libdvdread finds the cells
// where the warning says.
TEST(DvdMuxCells, ACellOffAGopStartIsReportedWhereItMoves) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && ::access(muxrun::kFfprobe, X_OK) == 0, "ffmpeg and ffprobe");
  for (const muxrun::VideoFormat* format : {&muxrun::kNtsc, &muxrun::kPal}) {
    const int fps = format->fps;
    SCOPED_TRACE(fps);
    ProfileGuard profile;
    TempFolder folder;
    const std::string video = folder.File("clip.m2v");
    ASSERT_FALSE(muxrun::MakeVideo(video, *format, 60, "4M", true).empty());
    // Where ffprobe finds the I-pictures (the GOPs are closed: each opens
    // with its I-picture).
    std::vector<int> iPictures;
    std::istringstream types(
        filetest::RunAndCapture({muxrun::kFfprobe, "-v", "error", "-select_streams", "v", "-show_entries",
                                 "frame=pict_type", "-of", "csv=p=0", video}));
    int n = 0;
    for (std::string type; std::getline(types, type);) {
      if (type.empty()) continue;  // ffprobe's lines between frames
      if (type.rfind("I", 0) == 0) iPictures.push_back(n);
      ++n;
    }
    ASSERT_EQ(n, 60);
    ASSERT_GE(iPictures.size(), 4u);
    // Scene 2 two pictures after an I-picture, scene 3 on one.
    const std::vector<int> asked = {0, iPictures[1] + 2, iPictures[3]};
    const std::vector<int> taken = {0, iPictures[2], iPictures[3]};
    filetest::WriteAll(folder.File("mux.lst"), muxrun::VideoLine(video, 59, fps));
    filetest::WriteAll(folder.File("cel.lst"), muxrun::CellList(asked, fps));
    MMuxArg arg;
    muxrun::FillRecord(arg, folder, muxrun::WriteNavList(folder, "hl"));
    filetest::MessageLog messages;
    ASSERT_EQ(dvd_mux(&arg), 0) << ::testing::PrintToString(messages.messages);
    std::vector<std::string> warnings;
    for (const std::string& m : messages.messages)
      if (m.find("I-picture") != std::string::npos) warnings.push_back(m);
    const auto time = [fps](int frame) {
      std::string text = muxrun::Time(frame, fps);
      if (fps == 25) text[8] = ';';
      return text;
    };
    EXPECT_EQ(warnings, std::vector<std::string>{
                            "W:The scene \"scene2\" asked to start at " + time(asked[1]) +
                            " is not on an I-picture: its cell starts at " + time(taken[1]) + "."});

    const navjudge::Judgement judged = navjudge::Judge(folder.File("out.vob"), 0);
    ASSERT_FALSE(judged.packs.empty());
    const uint32_t frameTicks = fps == 25 ? 3600 : 3003;
    std::vector<int> starts;
    for (size_t i = 0; i < judged.packs.size(); ++i)
      if (i == 0 || judged.packs[i].dsi.dsi_gi.vobu_c_idn != judged.packs[i - 1].dsi.dsi_gi.vobu_c_idn)
        starts.push_back(int((judged.packs[i].pci.pci_gi.vobu_s_ptm - judged.packs[0].pci.pci_gi.vobu_s_ptm) /
                             frameTicks));
    EXPECT_EQ(starts, taken);
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DvdMuxRunJudge,
                         ::testing::Values(RunCase{"ntsc_one_cell", &muxrun::kNtsc, 90, {0}},
                                           RunCase{"ntsc_two_cells", &muxrun::kNtsc, 120, {0, 45}},
                                           RunCase{"pal_two_cells", &muxrun::kPal, 100, {0, 48}}),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

}  // namespace

#endif
