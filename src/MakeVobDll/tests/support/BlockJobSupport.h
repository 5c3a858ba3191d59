// A whole job of several blocks laid out as the track writer lays it out:
// NTSC main video from ffmpeg of six seconds, an interleaved block over
// its middle two seconds (two angles, seamless or not, or two stories), the
// angle and story videos encoded with the main video's GOP structure from
// other pictures, and the info list with the MAIN line first and then the
// block's lines (CR LF). The VOB maker's and the title-set tests run it.
#pragma once

#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MuxRunSupport.h"

namespace blockjob {

inline constexpr int kFps = 30;
inline constexpr int kFrames = 180;     // the main video
inline constexpr int kBlockStart = 60;  // the interleaved block's frames
inline constexpr int kBlockEnd = 119;

enum class Kind { kSeamlessAngles, kNonSeamlessAngles, kStories };

// Cells of the main stream: one before the block, one in it, one after.
inline const char* const kMainCells[] = {"Opening", "Main Angle", "Closing"};

struct Job {
  std::string info;                     // the info list
  std::vector<std::string> blockCells;  // the cell name of each block line
};

// A video of the lavfi source in closed GOPs of 15 pictures. A block
// boundary must fall on a GOP start: the multiplexer starts a stretch with
// the first whole GOP at or after its in-point, and ffmpeg's open GOPs
// would meet no block edge at a whole second.
inline bool EncodeVideo(const std::string& path, const std::string& source, int frames) {
  return !muxrun::MakeVideo(path, muxrun::kNtsc, frames, "4M", true, source).empty();
}

inline std::string Time(int frame) { return muxrun::Time(frame, kFps); }

inline std::string VideoLine(int number, const std::string& file, int fileEnd, int in, int out) {
  return "V  " + std::to_string(number) + "  00:00:00:00 \"" + file + "\" 00:00:00:00 " + Time(fileEnd) +
         " " + Time(in) + " " + Time(out) + " \"T1\" 0 \"-\" \"-\" \r\n";
}

// The nav list of points at the given frames, each with its own PCI and
// DSI templates beside the list ("<list>.<n>.pci" and ".dsi").
inline void WriteNavList(const filetest::TempFolder& folder, const std::string& list,
                         const std::vector<int>& frames) {
  std::string text;
  for (size_t i = 0; i < frames.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    const std::string base = list.substr(folder.Path().size() + 1) + "." + n;
    muxrun::WriteNavList(folder, base);
    std::remove(folder.File(base + ".nav").c_str());
    text += "PCI " + n + " " + Time(frames[i]) + " \"" + folder.File(base + ".pci") + "\"\r\nDSI " + n + " " +
            Time(frames[i]) + " \"" + folder.File(base + ".dsi") + "\"\r\n";
  }
  filetest::WriteAll(list, text);
}

// An audio line of stream 1 placing the file's frames in to out at the
// start of the block.
inline std::string AudioLine(const std::string& file, int in, int out) {
  return "A  1  00:00:00:00 \"" + file + "\" 00:00:00:00 " + Time(kFrames - 1) + " " + Time(in) + " " +
         Time(out) + " \"track audio\" \r\n";
}

// Writes the job into the folder; the info list is "<folder>/Clip-T1-info.txt".
// With audio, the track has an AC-3 stream over its whole length, which a
// seamless angle's list carries as well (cut to the block). Empty on
// success, else what failed.
inline std::string MakeJob(const filetest::TempFolder& folder, Kind kind, Job* job, bool audio = false) {
  if (!muxtest::HaveFfmpeg()) return "no ffmpeg";
  const std::string main = folder.File("main.m2v");
  if (!EncodeVideo(main, "testsrc", kFrames)) return "main video";
  const std::string sound = folder.File("track.ac3");
  if (audio) {
    int status = -1;
    filetest::RunAndCapture({muxtest::kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                             "sine=frequency=440:sample_rate=48000:duration=6", "-ac", "2", "-c:a", "ac3",
                             "-b:a", "192k", "-f", "ac3", sound},
                            &status);
    if (status != 0) return "audio";
  }
  const std::string info = folder.File("Clip-T1-info.txt");
  const auto list = [&info](const char* what, int n) {
    return info + "." + what + "-" + std::to_string(n) + ".lst";
  };
  filetest::WriteAll(list("mux", 1), VideoLine(1, main, kFrames - 1, 0, kFrames - 1) +
                                         (audio ? AudioLine(sound, 0, kFrames - 1) : ""));
  std::string cells;
  for (int i = 0; i < 3; ++i) {
    cells += "CEL " + std::to_string(i + 1) + " " + Time(i * kBlockStart) + " \"" + kMainCells[i] + "\"\r\n";
  }
  filetest::WriteAll(list("cel", 1), cells);
  WriteNavList(folder, list("nav", 1), {0, kBlockStart, kBlockEnd + 1});
  job->info = info;
  job->blockCells.clear();
  std::string text = "MAIN  0  1   00:00:00:00 " + Time(kFrames - 1) + " " + Time(kFrames) + "   \"" +
                     list("mux", 1) + "\" \"" + list("cel", 1) + "\" \"" + list("nav", 1) + "\" 0\r\n";
  // One further angle (angle 2) or two stories.
  const std::vector<const char*> sources = kind == Kind::kStories
                                               ? std::vector<const char*>{"smptebars", "rgbtestsrc"}
                                               : std::vector<const char*>{"smptebars"};
  const int length = kBlockEnd - kBlockStart + 1;
  for (size_t i = 0; i < sources.size(); ++i) {
    const int n = static_cast<int>(i) + 2;
    const std::string video = folder.File("block" + std::to_string(n) + ".m2v");
    if (!EncodeVideo(video, sources[i], length)) return std::string("video of ") + sources[i];
    const bool story = kind == Kind::kStories;
    const int number = story ? 1 : n;
    const bool trackAudio = audio && kind == Kind::kSeamlessAngles;
    filetest::WriteAll(list("mux", n), VideoLine(number, video, length - 1, 0, length - 1) +
                                           (trackAudio ? AudioLine(sound, kBlockStart, kBlockEnd) : ""));
    const std::string cell = (story ? "Story " : "Angle ") + std::to_string(n);
    filetest::WriteAll(list("cel", n), "CEL 1 00:00:00:00 \"" + cell + "\"\r\n");
    WriteNavList(folder, list("nav", n), {0});
    job->blockCells.push_back(cell);
    const std::string word = story ? "MLT" : kind == Kind::kSeamlessAngles ? "SM" : "NSM";
    text += word + "  1  " + std::to_string(number) + "  " + Time(kBlockStart) + " " + Time(kBlockEnd) + " " +
            Time(length) + "   \"" + list("mux", n) + "\" \"" + list("cel", n) + "\" \"" + list("nav", n) +
            "\" 2\r\n";
  }
  filetest::WriteAll(info, text);
  return "";
}

}  // namespace blockjob
