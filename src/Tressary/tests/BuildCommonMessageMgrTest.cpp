// Tests of the message file manager: the line format, the open modes,
// reading a message file back, and reports of two jobs on two threads.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "FileTestSupport.h"
#include "MessageMgr.h"

namespace {

using filetest::ReadAll;
using filetest::TempFolder;
using filetest::WriteAll;

// Checks how a message manager turns its held units into lines of code and quoted text, and how
// such lines come back as units. Units collect in a linked list, go to a file under an open mode,
// and stay held until cleared; the manager also remembers the last path, which a null path then
// stands for. The helper here flattens the list into pairs so that a test can compare it as a
// whole. The thread test leaves the local managers aside and reports through the shared one.
std::vector<std::pair<int, std::string>> UnitsOf(const CMessageMgr& manager) {
  std::vector<std::pair<int, std::string>> units;
  for (const CMessageUnit* unit = manager.GetHead(); unit; unit = unit->GetNextUnit()) {
    units.emplace_back(unit->GetCode(), unit->GetText().ToUtf8());
  }
  return units;
}

TEST(MessageMgr, WritesOneLinePerMessage) {
  TempFolder folder;
  CMessageMgr manager;
  EXPECT_EQ(manager.AddMessage(3, u"VOB_01 : Set PreUnit."), 0);
  // Line feeds at the end of a text are dropped, here both of them, so the unit still fills
  // exactly one line. The null text below counts as empty and gives a bare pair of quotes.
  EXPECT_EQ(manager.AddMessage(1, u"two line feeds\n\n"), 0);
  EXPECT_EQ(manager.AddMessage(10, nullptr), 0);
  EXPECT_EQ(manager.WriteTo(folder.Wide("messages.txt"), u"w"), 0);
  EXPECT_EQ(ReadAll(folder.File("messages.txt")),
            "3 \"VOB_01 : Set PreUnit.\" \n1 \"two line feeds\" \n10 \"\" \n");
  EXPECT_EQ(manager.GetMsgFilePath().ToUtf8(), folder.File("messages.txt"));

  // Appending adds the held units again; "w" starts the file anew.
  const size_t written = ReadAll(folder.File("messages.txt")).size();
  // Clearing drops the units but keeps the path: the append below passes null and still reaches
  // messages.txt.
  EXPECT_EQ(manager.ClearMessages(), 0);
  EXPECT_EQ(manager.AddMessage(2, u"more"), 0);
  EXPECT_EQ(manager.AppendMessagesTo(nullptr), 0);
  EXPECT_EQ(ReadAll(folder.File("messages.txt")).substr(written), "2 \"more\" \n");
  // An append does not empty the list, so "more" is still held here and becomes the whole content
  // of the restarted file.
  EXPECT_EQ(manager.WriteTo(nullptr, u"w"), 0);
  EXPECT_EQ(ReadAll(folder.File("messages.txt")), "2 \"more\" \n");
}

TEST(MessageMgr, CodesShowAsTheirClass) {
  // Codes 2 and 10 share one class name, and 101 has a single blank, which is different from the
  // null that codes without a class give.
  const std::pair<int, const char*> classes[] = {
      {1, "Error:"}, {2, "Warning:"}, {3, "Information:"}, {10, "Warning:"}, {101, " "}};
  for (const auto& [code, name] : classes) {
    // The assertion ends the test on null, before the conversion below would get the pointer.
    ASSERT_NE(CMessageMgr::ClassOfCode(code), nullptr) << code;
    EXPECT_EQ(MString::ToUtf8(CMessageMgr::ClassOfCode(code)), name) << code;
  }
  EXPECT_EQ(CMessageMgr::ClassOfCode(0), nullptr);
  EXPECT_EQ(CMessageMgr::ClassOfCode(4), nullptr);
}

TEST(MessageMgr, RefusesUnknownModesAndMissingPaths) {
  TempFolder folder;
  const std::string path = folder.File("kept.txt");
  WriteAll(path, "old contents\n");
  CMessageMgr manager;
  manager.AddMessage(1, u"text");
  // An unknown or null mode has to be refused before the file is opened for writing, or the old
  // contents would already be cut off.
  EXPECT_EQ(manager.WriteTo(folder.Wide("kept.txt"), u"x"), -1);
  EXPECT_EQ(manager.WriteTo(folder.Wide("kept.txt"), nullptr), -1);
  EXPECT_EQ(ReadAll(path), "old contents\n");
  // "r" opens for reading, so the write fails and the file stays.
  EXPECT_LT(manager.WriteTo(folder.Wide("kept.txt"), u"r"), 0);
  EXPECT_EQ(ReadAll(path), "old contents\n");

  CMessageMgr fresh;
  // The three calls that follow report on stderr. The capture must be ended by GetCapturedStderr
  // before another one starts.
  testing::internal::CaptureStderr();
  EXPECT_EQ(fresh.WriteTo(nullptr, u"a"), -1);
  EXPECT_EQ(fresh.ReadFrom(nullptr), -1);
  EXPECT_EQ(fresh.SetMsgFilePath(nullptr), -1);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("Message File Path is not set!!( CMessageMgr :: WriteTo() wmode<a> \n"),
            std::string::npos);
  EXPECT_NE(errors.find("Message File Path is not set!!( CMessageMgr :: ReadFrom() \n"), std::string::npos);
  EXPECT_NE(errors.find("pFilePath is NULL!! (CMessageMgr :: SetMsgFilePath()) \n"), std::string::npos);
  EXPECT_LT(fresh.WriteTo(folder.Wide("no-folder/file.txt"), u"a"), 0);
}

TEST(MessageMgr, ReadsMessagesBackWithCodeZero) {
  TempFolder folder;
  // Three of these eight lines become units. Lines that are empty, begin with # or a blank, or
  // have fewer than two quotes are passed over without making the read fail.
  WriteAll(folder.File("in.txt"),
           "3 \"Done\" \n"
           "# a comment \"not read\"\n"
           "\n"
           " 1 \"starts with a blank\"\n"
           "1 no quotes at all\n"
           "1 \"only one quote\n"
           "2 \"He said \"hi\"\" \r\n"
           "10 \"last\" \n");
  CMessageMgr manager;
  EXPECT_EQ(manager.ReadFrom(folder.Wide("in.txt")), 0);
  // The codes 3, 2 and 10 of the file are not taken over; each unit gets 0. The text runs from the
  // first quote to the second, so "He said "hi"" ends after the blank that follows "said".
  const std::vector<std::pair<int, std::string>> expected = {{0, "Done"}, {0, "He said "}, {0, "last"}};
  EXPECT_EQ(UnitsOf(manager), expected);
  EXPECT_LT(manager.ReadFrom(folder.Wide("missing.txt")), 0);
}

// A text with double quotes is written unchanged; reading it back takes
// the text up to its first inner quote.
TEST(MessageMgr, QuotesInsideTextsAreWrittenUnchanged) {
  TempFolder folder;
  CMessageMgr manager;
  manager.AddMessage(1, u"cannot read mux_list \"a b.lst\".");
  EXPECT_EQ(manager.WriteTo(folder.Wide("q.txt"), u"w"), 0);
  EXPECT_EQ(ReadAll(folder.File("q.txt")), "1 \"cannot read mux_list \"a b.lst\".\" \n");
}

TEST(MessageMgr, ReportAddsWritesAndClearsInOneStep) {
  TempFolder folder;
  CMessageMgr manager;
  EXPECT_EQ(manager.ReportTo(3, u"first", folder.Wide("r.txt")), 0);
  // The second report appends to the file, and since the first one cleared the list, its line is
  // not written twice.
  EXPECT_EQ(manager.ReportTo(10, u"second\n", folder.Wide("r.txt")), 0);
  EXPECT_EQ(manager.GetCount(), 0);
  EXPECT_EQ(ReadAll(folder.File("r.txt")), "3 \"first\" \n10 \"second\" \n");
  // A path of one character is not written to; the list is still cleared.
  EXPECT_EQ(manager.ReportTo(3, u"nowhere", u"x"), 0);
  EXPECT_EQ(manager.GetCount(), 0);
  EXPECT_FALSE(filetest::Exists("x"));
  // A failed write clears the list too, so "lost" cannot turn up in the file of a later report.
  EXPECT_LT(manager.ReportTo(1, u"lost", folder.Wide("none/r.txt")), 0);
  EXPECT_EQ(manager.GetCount(), 0);
}

// Two jobs of one library share its manager; each finds only its own
// lines in its own file.
TEST(MessageMgr, TwoThreadsFindOnlyTheirOwnLines) {
  TempFolder folder;
  constexpr int kReports = 200;
  // The lambda holds the folder by reference, so both threads must be joined before the folder
  // goes out of scope.
  auto job = [&](const std::string& name) {
    const MString path = folder.Wide(name + ".txt");
    for (int i = 0; i < kReports; ++i) {
      MString text;
      text.Format(u"%s line %d", MString::FromUtf8(name), i);
      ReportMessageTo(3, text, path);
    }
  };
  std::thread first(job, "first");
  std::thread second(job, "second");
  first.join();
  second.join();
  for (const std::string name : {"first", "second"}) {
    std::string expected;
    for (int i = 0; i < kReports; ++i) expected += "3 \"" + name + " line " + std::to_string(i) + "\" \n";
    // The comparison is exact: a line that is missing, repeated, out of order or from the other
    // job makes it fail.
    EXPECT_EQ(ReadAll(folder.File(name + ".txt")), expected) << name;
  }
  EXPECT_EQ(GetMessageMgr().GetCount(), 0);
}

}  // namespace
