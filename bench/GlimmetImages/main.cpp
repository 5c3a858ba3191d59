// Image library figures beside the outside tools, on the same pictures:
//  - thumbnails (60 x 40, as asset icons are made) of a 720 x 480 PNG and
//    JPEG: loading and thumbnailing, and thumbnailing an image already
//    loaded, beside `gm benchmark convert <picture> -resize 60x40`;
//  - raw YCbCr 4:2:0 stills of 720 x 576 converted to RGB, exact (smooth)
//    and with the fast tables, beside ffmpeg converting the same frame
//    with `-pix_fmt rgb24`, many times in one process.
// The outside tools run single-threaded (OMP_NUM_THREADS=1, -threads 1),
// as our library does.
#include "Image.h"
#include "KitTestSupport.h"
#include "QimBufferImage.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using kittest::run;
using kittest::wide;

template <typename F>
double perSecond(int count, F&& body) {
  auto start = Clock::now();
  for (int i = 0; i < count; ++i)
    if (!body()) {
      std::printf("  (failed)\n");
      return 0;
    }
  return count / std::chrono::duration<double>(Clock::now() - start).count();
}

// Iterations a second that `gm benchmark` reports.
std::string gmFigure(const std::string& picture, const std::string& out, int iterations) {
  std::string text = run({"/usr/bin/gm", "benchmark", "-iterations", std::to_string(iterations), "convert",
                          picture, "-resize", "60x40", out},
                         nullptr, true);
  size_t at = text.find(" iter/s");
  if (at == std::string::npos) return "?";
  size_t from = text.rfind(' ', at - 1);
  return text.substr(from + 1, at - from - 1);
}

}  // namespace

int main() {
  setenv("OMP_NUM_THREADS", "1", 1);
  fs::path dir = fs::temp_directory_path() / ("glimmet-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const int thumbnails = 200, frames = 100;

  std::printf("Thumbnails of a 720 x 480 picture, 60 x 40, per second\n");
  for (const char* extension : {"png", "jpg"}) {
    std::string picture = (dir / (std::string("picture.") + extension)).string();
    run({"/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc2=s=720x480",
         "-frames:v", "1", "-y", picture});
    std::u16string name = wide(picture);
    std::vector<uint8_t> pixels(60 * 40 * 3);
    double loadAndThumb = perSecond(thumbnails, [&] {
      CImage* image = CImage::newImage(name.c_str());
      bool ok = image && image->GetRGBData(60, 40, pixels.data(), ePixelColorOrderRGB);
      delete image;
      return ok;
    });
    CImage loaded(name.c_str());
    double thumbOnly =
        perSecond(thumbnails, [&] { return loaded.GetRGBData(60, 40, pixels.data(), ePixelColorOrderRGB); });
    std::string gm = gmFigure(picture, (dir / "thumb.ppm").string(), thumbnails);
    std::printf(
        "  %s: load + thumbnail %8.1f/s   thumbnail of a loaded image %8.1f/s   gm convert -resize %s/s\n",
        extension, loadAndThumb, thumbOnly, gm.c_str());
  }

  std::printf("YCbCr 4:2:0 720 x 576 still to RGB, frames per second\n");
  std::string yuv = (dir / "still.yuv").string();
  run({"/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
       "gradients=s=720x576:seed=1", "-frames:v", "1", "-pix_fmt", "yuvj420p", "-f", "rawvideo", "-y", yuv});
  std::u16string yuvName = wide(yuv);
  CQimBufferImage image;
  double smooth = perSecond(frames, [&] { return image.createFromFileYcc(yuvName.c_str(), 0, true); });
  double fast = perSecond(frames, [&] { return image.createFromFileYcc(yuvName.c_str(), 0, false); });
  auto start = Clock::now();
  run({"/usr/bin/ffmpeg",
       "-hide_banner",
       "-loglevel",
       "error",
       "-threads",
       "1",
       "-stream_loop",
       std::to_string(frames - 1),
       "-f",
       "rawvideo",
       "-pix_fmt",
       "yuvj420p",
       "-s",
       "720x576",
       "-i",
       yuv,
       "-sws_flags",
       "bilinear",
       "-pix_fmt",
       "rgb24",
       "-f",
       "null",
       "-"});
  double ffmpeg = frames / std::chrono::duration<double>(Clock::now() - start).count();
  std::printf(
      "  exact (smooth) %8.1f/s   fast tables %8.1f/s   ffmpeg -pix_fmt rgb24 %8.1f/s (one process, start "
      "included)\n",
      smooth, fast, ffmpeg);

  fs::remove_all(dir);
  return 0;
}
