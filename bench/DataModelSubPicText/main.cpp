// Text sub-pictures rendered and saved per millisecond figures: 500
// subtitles, every other one of two lines, as RTF in DejaVu Sans set on
// text sub-pictures of a project and drawn by RenderTextToFile into their
// 528 x 80 ".bmp" pictures. Beside it GraphicsMagick draws the same words
// in the same font and size, unsmoothed, into BMPs of that size through
// `gm batch` (one process for all of them). Each side runs in a child
// process of its own, so its peak resident memory is its alone; the figures
// are the wall time per subtitle and the peak, and their ratios.
#include "../BenchProcess.h"
#include "dmTestProject.h"

#include "OData.h"
#include "OSubPic.h"

#include "QimPlatformQt.h"

#include <QGuiApplication>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSubtitles = 500;
const char* const kWords[] = {"The quick brown fox",  "jumps over the lazy dog", "while the subtitles",
                              "run along the bottom", "of every picture",        "in two outlines"};

std::string FirstLine(int i) { return std::string(kWords[i % 6]) + " " + std::to_string(i); }
std::string SecondLine(int i) { return std::string(kWords[(i + 3) % 6]); }
bool TwoLines(int i) { return i % 2 == 1; }

std::string Rtf(int i) {
  std::string text = FirstLine(i);
  if (TwoLines(i)) text += "\\par " + SecondLine(i);
  return "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil DejaVu Sans;}}\\pard\\qc\\f0\\fs32 " + text + "}";
}

// The child's side: a project, 500 text sub-pictures, each rendered and
// saved; milliseconds per subtitle on standard output, exit 1 on a failure.
int RenderInProject(const fs::path& folder) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int argc = 1;
  char name[] = "DataModelSubPicTextBench";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  CQimPlatformQt::install();
  RegisterDataModelClasses();
  CZuzTextEnvUnicode unicode;
  CZuzTestFormats formats;
  int failures = 0;
  double ms = 0;
  {
    TZuzSwizzler<CZuzDatabaseBase> database = ZuzNewDatabaseFile((folder / "bench.scn").u16string());
    if (!database) return 1;
    dmBuildProject(*database, 1, 1);
    ODataGroup* root = ODataGroup::GetRoot(database.Get());
    std::vector<TZuzSwizzler<OSubPic>> assets;
    for (int i = 0; i < kSubtitles; ++i) {
      OSubPic* s = OSubPic::Create(kResolutionNTSC);
      assets.emplace_back(s);
      s->SetImageType(kOSubPicImageTypeText);
      root->AddData(s);
      s->SetName(u"Subtitle " + std::u16string(MString::FromUtf8(std::to_string(i)).view()), false, false);
      s->SetImageSizeType(kOSubPicImageSizeTypeTextArea);
      s->SetText(Rtf(i));
    }
    const Clock::time_point start = Clock::now();
    for (TZuzSwizzler<OSubPic>& s : assets) failures += s->RenderTextToFile() ? 0 : 1;
    ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kSubtitles;
    assets.clear();
    ooObj::CommitDatabase(database.Get());
    ooObjectHolder::Clear();
    database->Close(0);
  }
  std::printf("%.4f\n", ms);
  return failures == 0 ? 0 : 1;
}

// One gm command a line: the same words, DejaVu Sans at the size the RTF's
// 16 points take at 96 pixels an inch, centred, unsmoothed, with a red
// stroke for the outline.
std::string GmCommands(const fs::path& folder) {
  const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string lines;
  for (int i = 0; i < kSubtitles; ++i) {
    std::string draw = TwoLines(i) ? "-draw \"text 0,-12 '" + FirstLine(i) + "'\" -draw \"text 0,12 '" +
                                         SecondLine(i) + "'\""
                                   : "-draw \"text 0,0 '" + FirstLine(i) + "'\"";
    lines += "convert -size 528x80 xc:white +antialias -font " + font +
             " -pointsize 21 -fill black -stroke red -gravity center " + draw + " \"" +
             (folder / ("gm_" + std::to_string(i) + ".bmp")).string() + "\"\n";
  }
  return lines;
}

// The first line a run wrote to its output file.
std::string FirstLineOf(const fs::path& file) {
  std::string line;
  std::ifstream in(file);
  std::getline(in, line);
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--render") return RenderInProject(argv[2]);
  setenv("OMP_NUM_THREADS", "1", 1);
  const fs::path folder = fs::temp_directory_path() / ("subpic-text-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string self = fs::canonical("/proc/self/exe").string();

  const bench::ProgramRun ours =
      bench::MeasureProgram({self, "--render", folder.string()}, folder / "ours.txt");
  const double oursMs = ours.exitCode == 0 ? std::atof(FirstLineOf(folder / "ours.txt").c_str()) : -1;
  std::ofstream(folder / "gm.txt") << GmCommands(folder);
  const bench::ProgramRun gm =
      bench::MeasureProgram({"/usr/bin/gm", "batch", "-stop-on-error", "on", (folder / "gm.txt").string()});
  const double gmMs = gm.exitCode == 0 ? gm.seconds * 1000 / kSubtitles : -1;

  std::printf("%d text sub-pictures rendered and saved, 528 x 80, every other one of two lines\n",
              kSubtitles);
  std::printf("  RenderTextToFile:  %8.2f ms each   %8.1f MB peak (the whole process: project, Qt, fonts)\n",
              oursMs, ours.peakKb / 1024.0);
  std::printf("  gm batch convert:  %8.2f ms each   %8.1f MB peak (one process, %.2f s in all)\n", gmMs,
              gm.peakKb / 1024.0, gm.seconds);
  if (oursMs > 0 && gmMs > 0)
    std::printf("  ratio ours / gm:   %8.2f time       %8.2f peak memory\n", oursMs / gmMs,
                double(ours.peakKb) / double(gm.peakKb));
  fs::remove_all(folder);
  return ours.exitCode == 0 && gm.exitCode == 0 ? 0 : 1;
}
