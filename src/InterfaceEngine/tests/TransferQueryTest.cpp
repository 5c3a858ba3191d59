// Tests of the transfer buffer's streaming and of the walk of dropped paths.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "FileQuery.h"
#include "TransferBuffer.h"

namespace {

namespace fs = std::filesystem;

TEST(TransferBuffer, StreamsInThenOutInChunksAndRestarts) {
  CTransferBuffer buffer;
  int32_t n = -1;
  ASSERT_TRUE(buffer.StreamIn(reinterpret_cast<const uint8_t*>("0123456789"), 10, &n));
  EXPECT_EQ(n, 10);
  std::vector<uint8_t> out(4096);
  ASSERT_TRUE(buffer.StreamOut(out.data(), 4096, &n));
  EXPECT_EQ(n, 10);
  EXPECT_EQ(std::memcmp(out.data(), "0123456789", 10), 0);
  ASSERT_TRUE(buffer.StreamOut(out.data(), 4096, &n));
  EXPECT_EQ(n, 0);
  buffer.ResetCursor();
  ASSERT_TRUE(buffer.StreamOut(out.data(), 3, &n));
  EXPECT_EQ(n, 3);
  // The copy keeps bytes and cursor but shares nothing.
  CTransferBuffer copy(buffer);
  buffer.StreamIn(reinterpret_cast<const uint8_t*>("X"), 1, &n);
  ASSERT_TRUE(copy.StreamOut(out.data(), 4096, &n));
  EXPECT_EQ(n, 7);
  EXPECT_EQ(std::memcmp(out.data(), "3456789", 7), 0);
}

TEST(TransferBuffer, AppendsFromItsOwnBytesAcrossGrowth) {
  CTransferBuffer buffer;
  int32_t n = 0;
  std::vector<uint8_t> block(300, 'a');
  ASSERT_TRUE(buffer.StreamIn(block.data(), 250, &n));
  ASSERT_TRUE(buffer.StreamIn(buffer.GetPtr(), 250, &n));  // moves the block
  EXPECT_EQ(buffer.GetSize(), 500u);
  EXPECT_EQ(buffer.GetPtr()[499], 'a');
  CTransferBuffer empty;
  uint8_t byte = 0;
  ASSERT_TRUE(empty.StreamOut(&byte, 1, &n));
  EXPECT_EQ(n, 0);
}

class FileQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mRoot = fs::temp_directory_path() /
            ("qm_filequery_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(mRoot);
    fs::create_directories(mRoot);
  }
  void TearDown() override { fs::remove_all(mRoot); }
  static MString Path(const fs::path& p) { return MString::FromUtf8(p.string()); }
  void Touch(const fs::path& p) { std::ofstream(p) << "x"; }
  fs::path mRoot;
};

TEST_F(FileQueryTest, FolderGivesItsFilesDepthFirst) {
  fs::create_directories(mRoot / "a" / "b");
  Touch(mRoot / "a" / "b" / "deep.txt");
  Touch(mRoot / "single.txt");
  CFileQuery query({Path(mRoot / "a"), Path(mRoot / "single.txt")});
  ASSERT_EQ(query.GetCount(), 2);
  EXPECT_EQ(query.GetPath(1)->ToUtf8(), (mRoot / "a" / "b" / "deep.txt").string());
  EXPECT_EQ(query.GetPath(2)->ToUtf8(), (mRoot / "single.txt").string());
  EXPECT_EQ(query.GetPath(3), nullptr);
}

TEST_F(FileQueryTest, EmptyFolderMissingPathAndLinkLoopEnd) {
  fs::create_directories(mRoot / "empty");
  fs::create_directories(mRoot / "loop");
  fs::create_directory_symlink(mRoot / "loop", mRoot / "loop" / "self");
  Touch(mRoot / "loop" / "f.txt");
  struct Case {
    fs::path path;
    int count;
  } cases[] = {{mRoot / "empty", 0}, {mRoot / "missing" / "x", 0}, {mRoot / "loop", 2}};
  for (const Case& c : cases) {
    CFileQuery query({Path(c.path)});
    EXPECT_EQ(query.GetCount(), c.count) << c.path;
  }
  EXPECT_FALSE(CFileQuery::IsDir(Path(mRoot / "loop" / "self")));
  EXPECT_TRUE(CFileQuery::IsDir(Path(mRoot / "missing")));
}

}  // namespace
