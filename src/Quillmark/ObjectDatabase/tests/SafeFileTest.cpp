// Safe replacement of files: free names for backups and temporary files, and
// a replacement that, whichever step fails, leaves the target holding the old
// or the new complete file, never nothing.
#include "ZuzError.h"
#include "ZuzFaultyFileIO.h"
#include "ZuzFileStream.h"
#include "ZuzSafeFile.h"
#include "ZuzTestFiles.h"
#include "ZuzTextEnv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

using Bytes = std::vector<uint8_t>;

class SafeFile : public ::testing::Test {
 protected:
  std::u16string Wide(const std::string& name) const { return folder.WidePath(name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(folder.Path(name)); }
  Bytes Read(const std::string& name) const { return ZuzReadWholeFile(folder.Path(name)); }
  void Write(const std::string& name, const Bytes& bytes) { ZuzWriteWholeFile(folder.Path(name), bytes); }

  CZuzTempFolder folder;
  CZuzTextEnvUnicode unicode;
  const Bytes oldBytes = Bytes(5000, 1);
  const Bytes newBytes = ZuzPatternBytes(7000);
};

TEST_F(SafeFile, FreeNamesSkipTakenOnes) {
  EXPECT_EQ(ZuzFreeName(Wide("a.scn"), u".old"), Wide("a.scn.old"));
  Write("a.scn.old", {});
  EXPECT_EQ(ZuzFreeName(Wide("a.scn"), u".old"), Wide("a.scn.2.old"));
  Write("a.scn.2.old", {});
  EXPECT_EQ(ZuzFreeName(Wide("a.scn"), u".old"), Wide("a.scn.3.old"));

  Write("a.scn.tmp6", Bytes(3, 9));
  EXPECT_EQ(ZuzCreateFileBeside(Wide("a.scn"), u".tmp6"), Wide("a.scn.2.tmp6"));
  EXPECT_TRUE(Read("a.scn.2.tmp6").empty());
  EXPECT_EQ(Read("a.scn.tmp6"), Bytes(3, 9));  // never replaced
}

TEST_F(SafeFile, ReplacingKeepsABackupUnderAFreeName) {
  Write("a.scn", oldBytes);
  Write("a.scn.old", Bytes(1, 42));  // an earlier backup
  Write("a.scn.tmp6", newBytes);
  EXPECT_EQ(ZuzReplaceKeepingBackup(Wide("a.scn.tmp6"), Wide("a.scn")), Wide("a.scn.2.old"));
  EXPECT_EQ(Read("a.scn"), newBytes);
  EXPECT_EQ(Read("a.scn.2.old"), oldBytes);
  EXPECT_EQ(Read("a.scn.old"), Bytes(1, 42));
  EXPECT_FALSE(Exists("a.scn.tmp6"));

  // Without a target there is nothing to keep.
  Write("b.new", newBytes);
  EXPECT_EQ(ZuzReplaceKeepingBackup(Wide("b.new"), Wide("b.scn")), u"");
  EXPECT_EQ(Read("b.scn"), newBytes);
}

TEST_F(SafeFile, ReplacementsThatCannotBeSafeAreRefused) {
  Write("a.scn", oldBytes);
  auto codeOf = [](auto action) {
    try {
      action();
    } catch (const CZuzException& error) {
      EXPECT_STREQ(error.Message(), "File rename failed!");
      return error.Code();
    }
    return 0;
  };
  EXPECT_EQ(codeOf([&] { (void)ZuzReplaceFile(Wide("a.scn"), Wide("a.scn")); }), EINVAL);
  EXPECT_EQ(codeOf([&] { (void)ZuzReplaceFile(Wide("missing"), Wide("a.scn")); }), ENOENT);

  Write("a.new", newBytes);
  CZuzFileStream holder;
  const std::u16string target = Wide("a.scn");
  holder.SetPath(target.c_str());
  holder.Open(kZuzAccessRead);
  EXPECT_EQ(codeOf([&] { (void)ZuzReplaceFile(Wide("a.new"), Wide("a.scn")); }), EBUSY);
  holder.Close();
  EXPECT_EQ(Read("a.scn"), oldBytes);
  EXPECT_EQ(Read("a.new"), newBytes);
}

// For every k: the k-th file operation fails. The target always holds the old
// or the new complete file: the new one exactly when the new file's name is
// gone, with a backup of the old one. A failure after the rename (the folder
// sync that makes it durable) is still raised, as "File flush failed!".
TEST_F(SafeFile, EveryFailingStepLeavesACompleteTarget) {
  bool raisedAfterRename = false;
  for (const bool sticky : {false, true}) {
    for (uint64_t k = 1;; ++k) {
      SCOPED_TRACE(testing::Message() << "k " << k << " sticky " << sticky);
      std::filesystem::remove_all(folder.Path(""));
      std::filesystem::create_directory(folder.Path(""));
      Write("a.scn", oldBytes);
      Write("a.scn.old", {});
      bool raised = false, written = false, failed;
      std::string message;
      {
        CZuzFaultyFileIO io;
        io.FailAt(k, CZuzFaultyFileIO::kAll, sticky);
        try {
          const std::u16string temporary = ZuzCreateFileBeside(Wide("a.scn"), u".tmp6");
          ZuzWriteWholeFile(folder.Path("a.scn.tmp6"), newBytes);
          written = true;
          ZuzReplaceKeepingBackup(temporary, Wide("a.scn"));
        } catch (const CZuzException& error) {
          raised = true;
          message = error.Message();
        }
        failed = io.HasFailed();
      }
      const bool replaced = written && !Exists("a.scn.tmp6");
      EXPECT_EQ(Read("a.scn"), replaced ? newBytes : oldBytes);
      if (replaced) {
        EXPECT_EQ(Read("a.scn.2.old"), oldBytes);
      }
      if (!raised) {
        EXPECT_TRUE(replaced);
      }
      if (raised && replaced) {
        EXPECT_EQ(message, "File flush failed!");
        raisedAfterRename = true;
      }
      if (!failed) break;
    }
  }
  EXPECT_TRUE(raisedAfterRename);
}

}  // namespace
