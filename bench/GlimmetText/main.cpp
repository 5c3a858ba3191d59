// Subtitle lines rendered per millisecond figures: RTF text (DejaVu Sans,
// 20 points, centred) drawn into a 720 x 80 picture with the sub-picture
// colours and both outlines, as the subtitle path asks for it; first on
// the main thread, then on four worker threads at once. Beside it,
// GraphicsMagick drawing a line of the same font and size with a stroke
// into a 720 x 80 picture (`gm benchmark`, one thread, no process start).
#include "Image.h"
#include "KitTestSupport.h"
#include "QimPlatformQt.h"

#include <QGuiApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const kWords[] = {"The quick brown fox",  "jumps over the lazy dog", "while the subtitles",
                              "run along the bottom", "of every picture",        "in two outlines"};

std::string line(int i) {
  return "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil DejaVu Sans;}}\\pard\\qc\\f0\\fs40 " +
         std::string(kWords[i % 6]) + " " + std::to_string(i) + "}";
}

bool renderLine(int i) {
  CQimColor body(tagSQIM_PIX_RGB{255, 255, 255}), background(tagSQIM_PIX_RGB{0, 0, 0});
  CQimColor outline0(tagSQIM_PIX_RGB{255, 0, 0}), outline1(tagSQIM_PIX_RGB{0, 0, 255});
  std::string rtf = line(i);
  std::unique_ptr<CImage> image(
      CImage::newImageFromStringRTF(rtf.c_str(), 720, 80, 2, body, background, outline0, outline1));
  return image != nullptr;
}

double millisecondsPerLine(int lines, int threads) {
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    for (int i; (i = next++) < lines;)
      if (!renderLine(i)) failed = true;
  };
  auto start = Clock::now();
  if (threads == 1) {
    work();
  } else {
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) workers.emplace_back(work);
    for (std::thread& worker : workers) worker.join();
  }
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return failed ? -1 : ms / lines;
}

// Milliseconds per iteration that `gm benchmark` reports.
std::string gmFigure(const std::string& out, int iterations) {
  std::string text = kittest::run(
      {"/usr/bin/gm", "benchmark", "-iterations", std::to_string(iterations), "convert", "-size", "720x80",
       "xc:black", "-font", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "-pointsize", "27", "-fill",
       "white", "-stroke", "red", "-draw", "text 200,50 'The quick brown fox 12'", out},
      nullptr, true);
  size_t at = text.find(" iter/s");
  if (at == std::string::npos) return "?";
  size_t from = text.rfind(' ', at - 1);
  double perSecond = std::atof(text.substr(from + 1, at - from - 1).c_str());
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.2f", perSecond > 0 ? 1000.0 / perSecond : 0.0);
  return figure;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("OMP_NUM_THREADS", "1", 1);
  QGuiApplication app(argc, argv);
  CQimPlatformQt::install();
  fs::path dir = fs::temp_directory_path() / ("glimmet-text-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const int lines = 400;

  renderLine(0);  // fonts loaded once, before the clock runs
  std::printf("Subtitle lines, 720 x 80, two outlines: milliseconds per line\n");
  std::printf("  Glimmet, 1 thread:     %.2f\n", millisecondsPerLine(lines, 1));
  double four = millisecondsPerLine(lines, 4);
  std::printf("  Glimmet, 4 threads:    %.2f (wall time per line)\n", four);
  std::printf("  gm convert -draw text: %s (BMP written, 1 thread)\n",
              gmFigure((dir / "line.bmp").string(), 200).c_str());
  fs::remove_all(dir);
  return 0;
}
