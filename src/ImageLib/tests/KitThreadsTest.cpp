// Kit operations from four threads at once give the same images as one
// thread alone.
#include "KitTestSupport.h"

#include "QimKit.h"
#include "QimStoreInfo.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace {

using namespace kittest;
using AF = CQimAssetFormat;
using CT = CQimCompressionInfo;

// Load, crop, resize, mirror, convert, save to memory and to a file, read
// back: answers the bytes of the final packed DIB.
std::vector<uint8_t> pipeline(const std::string& source, const std::string& output) {
  CQfoId handle;
  if (!loadFile(source, handle)) return {};
  // The chain stops at the first step that fails, and the handle is freed below before ok is
  // tested, so both outcomes release it.
  bool ok =
      CQimKit::kitCrop(handle, CQimRect(3, 2, 60, 45)) &&
      CQimKit::kitResize(handle, 40, 30, CQimInterpolationInfo::EIT_BILINEAR) &&
      CQimKit::kitMirror(handle, true) &&
      CQimKit::kitColorConvert(handle, CQimColorInfo(CQimColorSpace(CQimColorSpace::ECS_8_RGB),
                                                     CQimChannelSpace(CQimChannelSpace::ECS_INTERLEAVED))) &&
      saveFile(handle, output, AF::EAFI_PNG, CT::ECT_NONE);
  CQimKit::kitImageFree(handle);
  if (!ok) return {};
  CQfoId again;
  if (!loadFile(output, again)) return {};
  CQimStoreInfoMemory memory(nullptr, 0, false);
  memory.setAccessMode(CQimAccessMode::AM_CREATE);
  memory.setAssetFormat(AF::EAFI_DIB);
  memory.setMemorySize(1);
  std::vector<uint8_t> bytes;
  // The bytes are copied out before the store is closed. If open or save fails, the vector stays
  // empty, which is how this function reports any failure.
  if (memory.open() && CQimKit::kitSave(again, memory, CQimCompressionInfo(CT::ECT_NONE)))
    bytes.assign(memory.getData(), memory.getData() + memory.getMemorySize());
  memory.close();
  CQimKit::kitImageFree(again);
  return bytes;
}

TEST(KitThreads, FourThreadsGiveTheSingleThreadImages) {
  TempDir dir;
  std::array<std::string, 4> sources;
  const char* makers[4] = {"gradient:red-blue", "gradient:yellow-black", "plasma:fractal",
                           "gradient:white-green"};
  for (int i = 0; i < 4; ++i) {
    sources[i] = dir.path("source" + std::to_string(i) + (i % 2 ? ".tif" : ".png"));
    run({kGm, "convert", "-size", "64x48", makers[i], sources[i]});
  }
  std::array<std::vector<uint8_t>, 4> expected;
  for (int i = 0; i < 4; ++i) {
    // Without the check for empty, a pipeline that always failed would pass, since empty results
    // equal each other.
    expected[i] = pipeline(sources[i], dir.path("alone" + std::to_string(i) + ".png"));
    ASSERT_FALSE(expected[i].empty()) << i;
  }
  // Each thread counts only in its own slot, so the counters need no lock.
  std::array<int, 4> mismatches{};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 6; ++round) {
        // Thread 1 takes sources 1, 2, 3, 0, 1, 2. Six rounds cover all four sources, and threads
        // share source files, which they only read.
        int i = (t + round) % 4;
        // Thread and round are both in the name, as in t1r2.png, so no two calls write the same
        // file.
        auto got =
            pipeline(sources[i], dir.path("t" + std::to_string(t) + "r" + std::to_string(round) + ".png"));
        if (got != expected[i]) ++mismatches[t];
      }
    });
  // Joining comes before the counters are read and before the locals captured by reference go
  // away.
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
