// Tests of the batched gathering of small files (MFileUniv's
// ConcatGatherFiles over BatchFileReader): the bytes, offsets and progress
// of the one-file-at-a-time path, and its failures, both through the
// submission ring (where the system has one) and with the plain calls.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

#include "BatchFileReader.h"
#include "File.h"
#include "FileTestSupport.h"

namespace {

using filetest::MessageLog;
using filetest::ProgressLog;
using filetest::ReadAll;
using filetest::TempFolder;
using filetest::WriteAll;

class GatherFiles : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mFolder.Valid());
    BatchFileReader::SetRingAllowed(GetParam());
    mDescriptor = ::open(mFolder.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(mDescriptor, 0);
  }
  void TearDown() override {
    BatchFileReader::SetRingAllowed(true);
    if (mDescriptor >= 0) ::close(mDescriptor);
  }

  // An image of units of 8 bytes (buffers of 16 KiB, files up to 4 KiB
  // gathered), gathering.
  void Open(MFileUniv& image, const std::string& name) {
    ASSERT_EQ(image.FOpen(mFolder.Wide(name), MFile::kHandleWriteCreate), 0);
    ASSERT_EQ(image.ConcatInitialize(8, 0), 0);
    image.ConcatSetGathering(true);
  }

  std::vector<MFileUniv::SGatherSource> Sources(const std::vector<std::string>& names,
                                                const std::vector<int64_t>& sizes) const {
    std::vector<MFileUniv::SGatherSource> sources;
    for (size_t k = 0; k < names.size(); ++k) sources.push_back({mDescriptor, names[k].c_str(), sizes[k]});
    return sources;
  }

  TempFolder mFolder;
  int mDescriptor = -1;
};

// Sixty files (more than a batch, more than a buffer, sizes on and off
// the unit) land as ConcatFile puts them one by one, with the same offsets
// and progress, and the appends after them go on at the right place.
TEST_P(GatherFiles, ManySmallFilesLandAsOneByOne) {
  std::vector<std::string> names;
  std::vector<int64_t> sizes;
  for (int k = 0; k < 60; ++k) {
    const size_t size = k % 7 == 0 ? 1024 : 1 + static_cast<size_t>(k * 331 % 4000);
    names.push_back("f" + std::to_string(k));
    sizes.push_back(static_cast<int64_t>(size));
    WriteAll(mFolder.File(names.back()), filetest::Pattern(size, k + 1));
  }
  std::atomic<bool> stop{false};
  MFileUniv single;
  Open(single, "single");
  std::vector<int64_t> singleAdvances;
  {
    ProgressLog progress;
    for (const std::string& name : names)
      ASSERT_EQ(single.ConcatFile(mFolder.Wide(name), 0, stop), 0) << name;
    singleAdvances = progress.advances;
  }
  const int64_t singleOffset = single.GetConcatOffset();
  single.FClose();

  MFileUniv batched;
  Open(batched, "batched");
  const std::vector<MFileUniv::SGatherSource> sources = Sources(names, sizes);
  size_t done = 99;
  {
    ProgressLog progress;
    ASSERT_EQ(batched.ConcatGatherFiles(sources.data(), sources.size(), done), 0);
    EXPECT_EQ(progress.advances, singleAdvances);
  }
  EXPECT_EQ(done, sources.size());
  EXPECT_EQ(batched.GetConcatOffset(), singleOffset);
  ASSERT_EQ(batched.ConcatBufferSynchronously("tail", 4), 0);
  batched.FClose();
  const std::string expected = ReadAll(mFolder.File("single")) + std::string("tail") + std::string(4, '\0');
  EXPECT_TRUE(ReadAll(mFolder.File("batched")) == expected);
}

// A file that is gone, has another size than listed or cannot be read
// stops the run there: the files before it are appended, the caller is
// told which failed and how (it names the file), and only a failed read
// is reported here, with the system's text.
TEST_P(GatherFiles, AFailedFileStopsTheRunAtIt) {
  struct Case {
    const char* name;
    size_t at;
    int32_t status;
    int error;  // errno for a failed open
    std::vector<std::string> messages;
  };
  const Case cases[] = {{"gone", 5, MFileUniv::kConcatOpenFailed, ENOENT, {}},
                        {"grown", 20, MFileUniv::kConcatSizeChanged, 0, {}},
                        {"shrunk", 0, MFileUniv::kConcatSizeChanged, 0, {}},
                        {"a folder", 17, -1, 0, {"E:Is a directory"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> names;
    std::vector<int64_t> sizes;
    std::string before;
    for (size_t k = 0; k < 24; ++k) {
      names.push_back(std::string(c.name) + std::to_string(k));
      sizes.push_back(1001);
      const std::string data = filetest::Pattern(1001, static_cast<uint32_t>(k) + 3);
      WriteAll(mFolder.File(names.back()), data);
      if (k < c.at) before += data + std::string(7, '\0');
    }
    const std::string failed = mFolder.File(names[c.at]);
    ::unlink(failed.c_str());
    if (c.status == MFileUniv::kConcatSizeChanged)
      WriteAll(failed, filetest::Pattern(std::string(c.name) == "grown" ? 1002 : 1000, 1));
    if (c.status == -1) {
      ASSERT_EQ(::mkdir(failed.c_str(), 0755), 0);
    }
    MFileUniv image;
    Open(image, std::string("image-") + c.name);
    const std::vector<MFileUniv::SGatherSource> sources = Sources(names, sizes);
    MessageLog log;
    size_t done = 99;
    errno = 0;
    EXPECT_EQ(image.ConcatGatherFiles(sources.data(), sources.size(), done), c.status);
    if (c.error != 0) {
      EXPECT_EQ(errno, c.error);
    }
    EXPECT_EQ(done, c.at);
    EXPECT_EQ(log.messages, c.messages);
    // Nothing of the failed file or those after it was appended; a file
    // that could not be opened leaves the image as it was, to go on.
    EXPECT_EQ(image.GetConcatOffset(), static_cast<int64_t>(before.size()));
    image.FClose();
    if (c.status == MFileUniv::kConcatOpenFailed) {
      EXPECT_TRUE(ReadAll(mFolder.File(std::string("image-") + c.name)) == before);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, GatherFiles, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Ring" : "PlainCalls");
                         });

}  // namespace
