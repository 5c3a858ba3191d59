// Tests of the job's message reporter: the "VOBNAME : text" lines and
// kinds in the message file, silence without one, the result of a file
// that cannot be written, the dot state, and two jobs reporting at once.
#include <gtest/gtest.h>

#include <thread>

#include "MuxReporter.h"
#include "MuxTestSupport.h"

namespace {

using filetest::ReadAll;
using filetest::TempFolder;

// A null message file turns writing off; reports then count as successful (0) for each of the four
// kinds, so callers need no check of their own.
TEST(MuxReporter, WithoutMessageFileNothingIsWritten) {
  TempFolder folder;
  MuxReporter reporter;
  reporter.SetPrefix(u"VTS_01_1.VOB");
  reporter.SetMessageFile(nullptr);
  EXPECT_EQ(reporter.GetMessageFile(), nullptr);
  for (int kind : {1, 2, 3, 10}) EXPECT_EQ(reporter.Report(kind, u"text"), 0);
  EXPECT_EQ(reporter.ReportError(u"text"), 0);
  EXPECT_TRUE(muxtest::FilesIn(folder.Path()).empty());
}

// The reports are appended to one file in call order. The warning's own line end is removed before
// the closing quote, and a null prefix leaves the earlier one in force.
TEST(MuxReporter, LinesCarryTheJobsNameAndKind) {
  TempFolder folder;
  MuxReporter reporter;
  reporter.SetMessageFile(folder.Wide("msg.txt"));
  reporter.SetPrefix(u"VTS_01_1.VOB");
  reporter.SetPrefix(nullptr);  // ignored
  EXPECT_EQ(reporter.ReportError(u"Terminated Multiplexing (VTS_01_1.VOB)."), 0);
  EXPECT_EQ(reporter.ReportWarning(u"a warning\n"), 0);
  EXPECT_EQ(reporter.ReportInfo(u"Set PreUnit."), 0);
  EXPECT_EQ(reporter.ReportNotice(u"a notice"), 0);
  EXPECT_EQ(ReadAll(folder.File("msg.txt")),
            "1 \"VTS_01_1.VOB : Terminated Multiplexing (VTS_01_1.VOB).\" \n"
            "2 \"VTS_01_1.VOB : a warning\" \n"
            "3 \"VTS_01_1.VOB : Set PreUnit.\" \n"
            "10 \"VTS_01_1.VOB : a notice\" \n");
}

TEST(MuxReporter, UnwritableMessageFileGives42) {
  TempFolder folder;
  MuxReporter reporter;
  // The parent folder is not created, so the file cannot be opened; the error comes back from the
  // report that tries to write.
  reporter.SetMessageFile(folder.Wide("missing-folder/msg.txt"));
  EXPECT_EQ(reporter.ReportInfo(u"text"), MuxReporter::kMessageFileError);
}

TEST(MuxReporter, DotsAndStatusLines) {
  MuxReporter reporter;
  EXPECT_FALSE(reporter.HasDotsPending());
  reporter.Print(u"quiet", false, false, false);
  EXPECT_FALSE(reporter.HasDotsPending());
  reporter.PrintDot();
  EXPECT_TRUE(reporter.HasDotsPending());
  reporter.EndDots();
  EXPECT_FALSE(reporter.HasDotsPending());
  // With these flags a status line leaves the dot state pending just as PrintDot does; the Print
  // call below, with its first flag set, clears it.
  reporter.Print(u"\t\tAngle 2 ", false, true, true);
  EXPECT_TRUE(reporter.HasDotsPending());
  reporter.Print(u"next", true, false, false);
  EXPECT_FALSE(reporter.HasDotsPending());
}

// Two jobs on two threads share the library's message manager; each file
// holds its own job's lines only.
TEST(MuxReporter, TwoJobsOnTwoThreadsKeepTheirOwnLines) {
  TempFolder folder;
  constexpr int kReports = 150;
  // Each thread builds its own reporter, prefix and file. The folder is captured by reference, so
  // both threads must be joined before it goes out of scope.
  auto job = [&](const std::string& name) {
    MuxReporter reporter;
    reporter.SetMessageFile(folder.Wide(name + ".msg"));
    reporter.SetPrefix(MString::FromUtf8(name));
    for (int i = 0; i < kReports; ++i) {
      MString text;
      text.Format(u"report %d", i);
      EXPECT_EQ(reporter.ReportInfo(text), 0);
    }
  };
  std::thread first(job, "VTS_01_1.VOB");
  std::thread second(job, "VTS_02_1.VOB");
  // Both joins must come before the files are read, or a file could still be growing.
  first.join();
  second.join();
  for (const std::string name : {"VTS_01_1.VOB", "VTS_02_1.VOB"}) {
    // The whole file is compared, so a lost, reordered or foreign line, or a prefix taken from the
    // other job, makes the test fail.
    std::string expected;
    for (int i = 0; i < kReports; ++i) {
      expected += "3 \"" + name + " : report " + std::to_string(i) + "\" \n";
    }
    EXPECT_EQ(ReadAll(folder.File(name + ".msg")), expected) << name;
  }
}

}  // namespace
