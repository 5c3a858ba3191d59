// Hostile image files: probes and decoders that check every offset and
// length before they read or allocate, one size limit for our decoders and
// the imaging kit's, kind tests that never decode pixels and read only a
// signature head of files they do not recognise, the last error's text, and
// the process's own signal handlers.
#include "HostileImages.h"
#include "Image.h"
#include "KitTestSupport.h"
#include "QimKit.h"
#include "QimStoreInfo.h"

#include <gtest/gtest.h>

#include <magick/api.h>

#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace kittest;
using AF = CQimAssetFormat;

void writeBytes(const std::string& path, const hostile::Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The kind test the asset importer makes, and its dimensions query.
bool kindOf(const std::string& path, CQimAssetFormat& format) {
  std::u16string name = wide(path);
  CQimCompressionInfo compression;
  return CImage::getAssetFormat(name.c_str(), format, &compression);
}

bool dimensionsOf(const std::string& path, uint32_t& width, uint32_t& height) {
  std::u16string name = wide(path);
  return CImage::getDimensions(name.c_str(), width, height);
}

struct Refusal {
  const char* name;
  const char* reason;  // part of the error text
};

// Each reproducer: the kind test, the dimensions query and the load fail
// with a reason that names the file, and nothing is decoded on the way.
TEST(HostileImages, ReproducersAreRefusedWithTheirReason) {
  const Refusal expected[] = {
      {"wrap-le-ffffffff.tif", ""},
      {"wrap-le-fffffffe.tif", ""},
      {"wrap-be-ffffffff.tif", ""},
      {"wrap-be-fffffffe.tif", ""},
      {"far-directory.tif", ""},
      {"huge-16bit-rgba.psd", "beyond the limit of 512 MB of pixels (134217728 pixels, 1048576 a side)"},
      {"missing-raw.psd", "truncated PSD pixels"},
      {"missing-packed.psd", "truncated PSD pixels"},
      {"huge-32bit.bmp", "beyond the limit"},
      {"missing-pixels.bmp", "truncated pixel data"},
      {"rle-bomb.bmp", "beyond the limit"},
      {"huge.png", "20000"},
      {"huge-by-name.tga", "limit"},
  };
  TempDir dir;
  for (const hostile::Sample& sample : hostile::samples()) {
    SCOPED_TRACE(sample.name);
    std::string path = dir.path(sample.name);
    writeBytes(path, sample.bytes);
    const Refusal* refusal = nullptr;
    for (const Refusal& r : expected)
      if (std::string(r.name) == sample.name) refusal = &r;

    uint64_t decodes = CQimKit::kitDecodeCount();
    CQimAssetFormat format;
    uint32_t width = 0, height = 0;
    bool kind = kindOf(path, format);
    bool sized = dimensionsOf(path, width, height);
    EXPECT_EQ(CQimKit::kitDecodeCount(), decodes) << "a kind test decoded pixels";
    if (!refusal) continue;  // damaged but small: loads or not, without harm
    EXPECT_FALSE(kind);
    EXPECT_FALSE(sized);
    EXPECT_NE(CImage::GetLastError().find(path), std::string::npos) << CImage::GetLastError();
    EXPECT_NE(CImage::GetLastError().find(refusal->reason), std::string::npos) << CImage::GetLastError();

    std::u16string name = wide(path);
    CImage image;
    EXPECT_FALSE(image.LoadImageW(name.c_str()));
    EXPECT_NE(CImage::GetLastError().find(refusal->reason), std::string::npos) << CImage::GetLastError();
  }
}

// The address space this process has mapped, in bytes.
uint64_t mappedBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  uint64_t kilobytes = 0;
  while (status >> key) {
    if (key == "VmSize:" && status >> kilobytes) return kilobytes << 10;
    status.ignore(1 << 10, '\n');
  }
  return 0;
}

// The run-length bomb is refused by its header alone: in a child process
// allowed 32 MB more address space than it has and one second of processor
// time, the load fails with the limit's message naming the file. Decoding
// it would need 100 MB (failing for want of memory instead) and seconds.
TEST(HostileImages, RunLengthBombRefusedWithinMemoryAndTime) {
  TempDir dir;
  const std::string path = dir.path("rle-bomb.bmp");
  writeBytes(path, hostile::rleBomb());
  const std::u16string name = wide(path);
  CImage warm;
  ASSERT_TRUE(warm.LoadImageW(wide(fixture("fixture.bmp")).c_str()));  // the library is started
  const uint64_t mapped = mappedBytes();
  ASSERT_GT(mapped, 0u);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit cpu{1, 1};
    const rlimit memory{mapped + (32 << 20), mapped + (32 << 20)};
    if (::setrlimit(RLIMIT_CPU, &cpu) != 0 || ::setrlimit(RLIMIT_AS, &memory) != 0) ::_exit(3);
    CImage image;
    const bool loaded = image.LoadImageW(name.c_str());
    const std::string error = CImage::GetLastError();
    const bool named = error.find(path) != std::string::npos;
    ::_exit(!loaded && named && error.find("beyond the limit") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The limit holds for images made in memory too.
TEST(HostileImages, NoImageBeyondTheLimitIsMade) {
  CQfoId handle;
  EXPECT_FALSE(CQimKit::kitImageCreate(handle, (1 << 20) + 1, 1, 8, false));
  EXPECT_FALSE(CQimKit::kitImageCreate(handle, 16384, 16384, 32, false));  // 1 GB of pixels
  EXPECT_FALSE(CQimKit::kitImageCreate(handle, 16384, 8193, 32, false));   // just beyond 512 MB
  ASSERT_TRUE(CQimKit::kitImageCreate(handle, 70000, 2, 32, false));
  CQimKit::kitImageFree(handle);
}

// The imaging kit itself is held to the same limit, and writes no
// temporary pixel files.
TEST(HostileImages, KitResourceLimitsAreTheLibraryLimit) {
  CQfoId handle;
  ASSERT_TRUE(CQimKit::kitImageCreate(handle, 1, 1, 24, false));  // the kit is started
  CQimKit::kitImageFree(handle);
  EXPECT_EQ(GetMagickResourceLimit(WidthResource), uint64_t{1} << 20);
  EXPECT_EQ(GetMagickResourceLimit(HeightResource), uint64_t{1} << 20);
  EXPECT_EQ(GetMagickResourceLimit(PixelsResource), uint64_t{1} << 27);
  EXPECT_EQ(GetMagickResourceLimit(MemoryResource), uint64_t{1} << 30);
  EXPECT_EQ(GetMagickResourceLimit(MapResource), uint64_t{1} << 30);
  EXPECT_EQ(GetMagickResourceLimit(DiskResource), 0u);
}

// Every fixture kind: the kind test and the dimensions query decode
// nothing and agree with the load, which decodes once.
TEST(HostileImages, KindTestsNeverDecodeAndLoadsDecodeOnce) {
  const char* kinds[] = {"bmp", "gif", "jpg", "pct", "pcx", "png", "psd", "sgi", "tga", "tif"};
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    std::string path = fixture(std::string("fixture.") + kind);
    uint64_t decodes = CQimKit::kitDecodeCount();
    CQimAssetFormat format;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(kindOf(path, format));
    ASSERT_TRUE(dimensionsOf(path, width, height));
    EXPECT_EQ(CQimKit::kitDecodeCount(), decodes);
    EXPECT_EQ(width, 37u);
    EXPECT_EQ(height, 23u);

    std::u16string name = wide(path);
    CQimStoreInfoFile info(name.c_str());
    info.setAccessMode(CQimAccessMode::AM_READ);
    ASSERT_TRUE(info.open());
    SQimBitmapInfoHeader header{};
    ASSERT_TRUE(CQimKit::kitReadMediaInfo(info, header, nullptr));
    CQfoId handle;
    ASSERT_TRUE(CQimKit::kitLoadSection(info, nullptr, CQimRect(0, 0, 0, 0), handle, nullptr));
    info.close();
    const SQimBitmapInfoHeader& loaded = CQimKit::kitImageDibInfo(handle)->bmiHeader;
    EXPECT_EQ(header.biBitCount, loaded.biBitCount);
    EXPECT_EQ(header.biSizeImage, loaded.biSizeImage);
    EXPECT_EQ(header.biClrUsed, loaded.biClrUsed);
    EXPECT_EQ(header.biXPelsPerMeter, loaded.biXPelsPerMeter);
    CQimKit::kitImageFree(handle);

    decodes = CQimKit::kitDecodeCount();
    CImage image;
    ASSERT_TRUE(image.LoadImageW(name.c_str()));
    EXPECT_EQ(CQimKit::kitDecodeCount(), decodes + 1);
  }
}

// A file of no image kind is judged from its head; a kind without a
// signature (TGA, by its name) is never read whole beyond a still
// picture's size.
TEST(HostileImages, KindTestsReadABoundedHead) {
  TempDir dir;
  for (const char* name : {"unknown.bin", "unknown.tga"}) {
    SCOPED_TRACE(name);
    std::string path = dir.path(name);
    int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{1} << 30), 0);  // sparse: 1 GiB of zeros
    ::close(fd);
    CQimAssetFormat format;
    EXPECT_FALSE(kindOf(path, format));
    bool named = std::string(name).ends_with(".tga");
    EXPECT_NE(CImage::GetLastError().find(named ? "too large for a still picture"
                                                : "not an image format read here"),
              std::string::npos)
        << CImage::GetLastError();
  }
}

// The kit leaves the process's signal handlers alone: a crash names its
// real place.
TEST(HostileImages, SignalHandlersStayTheProcesses) {
  CQfoId handle;
  ASSERT_TRUE(loadFile(fixture("fixture.png"), handle));  // through GraphicsMagick
  CQimKit::kitImageFree(handle);
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal);
    struct sigaction action {};
    ASSERT_EQ(sigaction(signal, nullptr, &action), 0);
    void* handler = (action.sa_flags & SA_SIGINFO) ? reinterpret_cast<void*>(action.sa_sigaction)
                                                   : reinterpret_cast<void*>(action.sa_handler);
    if (handler == reinterpret_cast<void*>(SIG_DFL) || handler == reinterpret_cast<void*>(SIG_IGN)) continue;
    Dl_info where{};
    if (dladdr(handler, &where) && where.dli_fname) {
      EXPECT_EQ(std::string(where.dli_fname).find("GraphicsMagick"), std::string::npos) << where.dli_fname;
    }
  }
}

}  // namespace
