// ffprobe judges a program stream made by our header writers and pack
// header: a system header, PES packets of MPEG-2 video (made by ffmpeg at
// test time) with PTS, DTS and the P-STD extension, stuffing bytes and
// padding packets. It must read every picture with the stamps we wrote
// and print nothing else.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "ElementStream.h"
#include "HeaderWriterSet.h"
#include "MuxTestSupport.h"
#include "OutsideJudge.h"

extern char** environ;

namespace {

using muxtest::kFfprobe;

// Runs a program (absolute path) with its standard output and error
// together in what it answers.
std::string RunWithBothOutputs(const std::vector<std::string>& argv) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string output;
  char buffer[4096];
  // Read to the end before waiting: a child that filled the pipe would block while we waited for
  // it. The end comes only because our own write side is closed above. After a failed spawn the
  // answer is empty.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, n);
  ::close(fds[0]);
  if (spawned == 0) ::waitpid(pid, nullptr, 0);
  return output;
}

// Derives from ElementStream to use its pack buffer, cursor and packing calls. The SCR, the pack
// number and the two written flags run on from picture to picture, so give the pictures to one
// builder in stream order.
class PackBuilder : public ElementStream {
 public:
  PackBuilder() : ElementStream(1) { SetHeaderWriter(&writers); }

  // Packs one picture (data) into as many packs as it needs; the first
  // PES packet carries PTS and DTS. Returns the packs.
  std::string PackPicture(const std::string& data, uint32_t pts, uint32_t dts) {
    std::string out;
    size_t done = 0;
    bool firstOfPicture = true;
    while (done < data.size()) {
      pack_cursor = pack;
      MakePack(scr, 0);
      scr += 146.28671428571428;
      if (!systemHeaderWritten) {
        WriteSystemHeader();
        systemHeaderWritten = true;
      }
      const bool stamps = firstOfPicture;
      const bool pstd = !pstdWritten;
      // Optional header bytes: 10 for PTS and DTS, 3 for the P-STD extension, so 13 in the very
      // first packet. They must match what is written below.
      int headerData = (stamps ? 10 : 0) + (pstd ? 3 : 0);
      const int room = static_cast<int>(pack + kPackSize - pack_cursor) - 9 - headerData;
      int payload = static_cast<int>(std::min<size_t>(room, data.size() - done));
      if (++packNumber == 2) payload -= 3;  // three stuffing bytes in the second pack
      const int left = room - payload;
      // A gap of 1 to 7 bytes becomes stuffing in the PES header, since a padding packet needs a
      // 6-byte header of its own; 8 or more becomes a padding packet. Taking 3 bytes from the
      // second pack leaves a gap of exactly 3 when its picture has data to spare.
      const int stuffing = left >= 1 && left <= 7 ? left : 0;
      headerData += stuffing;

      PesHeaderFields pes;
      pes.packet_start_code_prefix = 1;
      pes.stream_id = 0xE0;
      // Counts what follows the length field: 3 fixed header bytes, the optional data with its
      // stuffing, and the payload. With 3 stuffing bytes and 2000 of payload it is 2006.
      pes.pes_packet_length = static_cast<uint32_t>(3 + headerData + payload);
      pes.fixed_bits = 2;
      pes.original_or_copy = 1;
      pes.pts_dts_flags = stamps ? 3 : 0;
      pes.extension_flag = pstd ? 1 : 0;
      pes.header_data_length = static_cast<uint32_t>(headerData);
      writers.WritePesHeader(pack_cursor, pes);
      pack_cursor += HeaderWriterSet::kPesHeaderSize;
      if (stamps) {
        PtsDtsFields t;
        t.pts_prefix = 3;
        t.dts_prefix = 1;
        t.pts = pts;
        t.dts = dts;
        t.pts_marker_1 = t.pts_marker_2 = t.pts_marker_3 = 1;
        t.dts_marker_1 = t.dts_marker_2 = t.dts_marker_3 = 1;
        writers.WritePtsDts(pack_cursor, t);
        pack_cursor += HeaderWriterSet::kPtsDtsSize;
      }
      if (pstd) {
        PesExtensionFields e;
        e.pstd_buffer_flag = 1;
        e.reserved = 7;
        e.fixed_bits = 1;
        e.pstd_buffer_scale = 1;
        e.pstd_buffer_size = 232;
        writers.WritePesExtension(pack_cursor, e);
        pack_cursor += HeaderWriterSet::kPesExtensionSize;
        pstdWritten = true;
      }
      for (int i = 0; i < stuffing; ++i) *pack_cursor++ = 0xFF;
      std::copy(data.begin() + done, data.begin() + done + payload, pack_cursor);
      pack_cursor += payload;
      done += payload;
      if (left >= 8) {
        EXPECT_EQ(MakePaddingPacket(pack_cursor, left), 0);
        pack_cursor += left;
        ++paddingPackets;
      }
      stuffedPacks += stuffing > 0;
      // Headers, stuffing, payload and padding have to add up to one whole pack; a wrong size in
      // the sums above shows here.
      EXPECT_EQ(pack_cursor, pack + kPackSize);
      out.append(reinterpret_cast<const char*>(pack), kPackSize);
      firstOfPicture = false;
    }
    return out;
  }

  int paddingPackets = 0;
  int stuffedPacks = 0;

 private:
  void WriteSystemHeader() {
    SystemHeaderFields s;
    s.system_header_start_code = 0x000001BB;
    // 18 is the length after the first 6 bytes: 6 fixed bytes and 4 streams of 3 bytes.
    s.header_length = 18;
    s.marker_1 = s.marker_2 = s.marker_3 = 1;
    s.rate_bound = 25200;
    s.audio_bound = 1;
    s.video_bound = 1;
    s.packet_rate_restriction = 0xFF;
    const uint32_t ids[4] = {0xE0, 0xC0, 0xBD, 0xBF};
    for (int i = 0; i < 4; ++i) {
      s.streams[i].stream_id = ids[i];
      s.streams[i].fixed_bits = 3;
      // Scale 1 counts in 1024 bytes and scale 0 in 128, so video gets 232 x 1024 = 237568 and the
      // others 32 x 128 = 4096. The video value repeats the one in the P-STD extension.
      s.streams[i].buffer_bound_scale = i == 0 ? 1 : 0;
      s.streams[i].buffer_size_bound = i == 0 ? 232 : 32;
    }
    writers.WriteSystemHeader(pack_cursor, s);
    pack_cursor += HeaderWriterSet::kSystemHeaderSize;
  }

  HeaderWriterSet writers;
  double scr = 0;
  int packNumber = 0;
  bool systemHeaderWritten = false;
  bool pstdWritten = false;
};

TEST(PackWritersJudge, FfprobeReadsOurPacksWithOurStamps) {
  QM_REQUIRE_JUDGE(::qm::test::JudgeProgramPresent(kFfprobe), "ffprobe");
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  filetest::TempFolder folder;
  ASSERT_TRUE(muxtest::MakeMpeg2(folder.File("v.m2v"), "720x480", "30000/1001"));
  const std::string video = filetest::ReadAll(folder.File("v.m2v"));
  // The pictures begin at the picture start codes (the first with the
  // sequence header in front).
  std::vector<size_t> starts{0};
  // The explicit length 4 is needed: the code begins with zero bytes, and a plain literal would
  // end at once.
  for (size_t at = video.find(std::string("\0\0\1\0", 4), 4); at != std::string::npos;
       at = video.find(std::string("\0\0\1\0", 4), at + 4)) {
    // A code this near the front belongs to the first picture, which already starts at 0.
    if (at > 40) starts.push_back(at);
  }
  starts.push_back(video.size());
  ASSERT_EQ(starts.size(), 4u);

  PackBuilder builder;
  std::string stream;
  std::string expected;
  for (size_t k = 0; k + 1 < starts.size(); ++k) {
    // One frame at 30000/1001 lasts 3003 ticks of 90 kHz. The first expected line is 21003,18000,
    // and a picture's PTS equals the DTS of the next.
    const uint32_t dts = 18000 + 3003 * static_cast<uint32_t>(k);
    const uint32_t pts = dts + 3003;
    stream += builder.PackPicture(video.substr(starts[k], starts[k + 1] - starts[k]), pts, dts);
    expected += std::to_string(pts) + "," + std::to_string(dts) + "\n";
  }
  // Without these checks the judge could pass a stream that held neither kind of filling.
  EXPECT_GE(builder.paddingPackets, 1);
  EXPECT_GE(builder.stuffedPacks, 1);
  filetest::WriteAll(folder.File("packs.vob"), stream);
  const std::string answer =
      RunWithBothOutputs({kFfprobe, "-v", "error", "-f", "mpeg", "-show_entries", "packet=pts,dts", "-of",
                          "csv=p=0", folder.File("packs.vob")});
  // Errors arrive in the same text, so a complaint from ffprobe fails the comparison too.
  EXPECT_EQ(answer, expected);
}

}  // namespace
