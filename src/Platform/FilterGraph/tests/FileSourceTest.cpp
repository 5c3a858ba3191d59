// The file source: whole reads, a read that meets the file's end, reads
// past it, and files that cannot serve (missing, a folder, closed).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "FileSource.h"

namespace {

// Checks CFileSource against a real temporary file whose bytes follow from their positions, so a
// read at any offset can be verified without a stored copy. The fixture writes the file in a fresh
// folder before each test and removes the folder afterwards. One test reads inside, across and
// beyond the end; the other checks failed opens and the calls made after them.
class FileSourceFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/filesource-XXXXXX";
    // mkdtemp overwrites the six X characters in place, so it needs the writable buffer of
    // pattern.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    path = folder + "/data.bin";
    std::ofstream out(path, std::ios::binary);
    // The cast keeps the low eight bits: position 100 holds 700 mod 256 = 188.
    for (int i = 0; i < 10000; ++i) out.put(static_cast<char>(i * 7));
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string folder;
  std::string path;
};

TEST_F(FileSourceFile, ReadsByPositionAndMeetsTheEnd) {
  CFileSource source;
  std::string error;
  ASSERT_TRUE(source.Open(path, &error)) << error;
  int64_t total = 0, available = 0;
  ASSERT_EQ(source.Length(&total, &available), S_OK);
  EXPECT_EQ(total, 10000);
  EXPECT_EQ(available, 10000);
  struct Case {
    int64_t position;
    int32_t length;
    HRESULT result;
    int32_t real;  // bytes that come from the file
  };
  // The read at 8192 meets the end after 10000 - 8192 = 1808 bytes and answers S_FALSE.
  const Case cases[] = {{0, 4096, S_OK, 4096},   {5000, 5000, S_OK, 5000}, {8192, 4096, S_FALSE, 1808},
                        {10000, 16, S_FALSE, 0}, {20000, 16, S_FALSE, 0},  {-1, 16, E_INVALIDARG, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    // The 0xEE filling differs from zero, so a tail the read left untouched would fail the check
    // below.
    std::vector<uint8_t> buffer(static_cast<size_t>(c.length), 0xEE);
    EXPECT_EQ(source.SyncRead(c.position, c.length, buffer.data()), c.result);
    // For a rejected position the buffer's content is left unspecified.
    if (c.result == E_INVALIDARG) continue;
    for (int32_t i = 0; i < c.length; ++i) {
      const uint8_t expected = i < c.real ? static_cast<uint8_t>((c.position + i) * 7) : 0;
      ASSERT_EQ(buffer[static_cast<size_t>(i)], expected) << i;
    }
  }
}

TEST_F(FileSourceFile, SourcesThatCannotServeSayWhy) {
  CFileSource source;
  std::string error;
  EXPECT_FALSE(source.Open(folder + "/missing.vob", &error));
  EXPECT_NE(error.find("missing.vob"), std::string::npos) << error;
  EXPECT_FALSE(source.Open(folder, &error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  uint8_t byte = 0;
  // Both opens failed, so the source is still in its unopened state.
  EXPECT_EQ(source.SyncRead(0, 1, &byte), VFW_E_WRONG_STATE);
  int64_t total = 0;
  EXPECT_EQ(source.Length(&total, nullptr), VFW_E_WRONG_STATE);
}

}  // namespace
