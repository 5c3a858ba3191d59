// Tests of the older script's top-level loop over hand-written scripts:
// the header table, the progress messages and the root's lists, the line
// count of reports, unknown keywords, files cut off, and a last "}" that
// the end of the file ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SGIScriptReading.h"
#include "TestPaths.h"

namespace {

using sgiprobe::Reading;
using sgiprobe::SyntaxReport;
using Lines = std::vector<std::string>;

std::string FixturePath(const std::string& name) {
  return qm::test::BuiltPath("SCRIPT_TEST_DATA") + "/" + name;
}

Reading ReadFixture(const std::string& name) { return sgiprobe::ReadPath(FixturePath(name)); }

TEST(SGIScriptBody, HeaderLinesOfEveryKindAndCase) {
  struct Case {
    const char* fixture;
    int32_t probed;   // GetSGIScriptKind, every word ignoring case
    int32_t checked;  // ReadHeader
    int32_t version;
    bool reported;  // "<path> is not script file." printed
  };
  const Case cases[] = {
      {"header-only.scp", 27, 27, 3, false},         {"header-product-case.scp", 27, -1, 3, true},
      {"header-kind-case.scp", 27, -1, 3, false},    {"header-pro.scp", 28, 28, 1, false},
      {"header-version-dots.scp", 27, 27, 2, false}, {"header-double-dot.scp", 27, 27, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string path = FixturePath(c.fixture);
    EXPECT_EQ(GetSGIScriptKind(MString::FromUtf8(path)), c.probed);
    const Reading reading = sgiprobe::ReadPath(path);
    EXPECT_EQ(reading.kind, c.checked);
    EXPECT_EQ(reading.version, c.version);
    EXPECT_EQ(reading.output, c.reported ? path + " is not script file.\n" : "");
    // Shown on the import's page as well.
    EXPECT_EQ(reading.messages, c.reported ? std::vector<std::string>{"E:" + path + " is not script file."}
                                           : std::vector<std::string>{});
  }
  // The header alone is a whole script: nothing besides the empty root.
  const Reading alone = ReadFixture("header-only.scp");
  EXPECT_EQ(alone.result, 1);
  EXPECT_TRUE(alone.log.empty());
}

TEST(SGIScriptBody, HeaderLinesThatAreNoScript) {
  struct Case {
    std::string bytes;
    int32_t probed;
    int32_t checked;
    int32_t version;  // -1: left as it was
    bool reported;
  };
  const Case cases[] = {
      {"", -1, -1, -1, true},
      {"QuillmarkDVD.Script\n", -1, -1, -1, true},
      {"Quillmark.Script.4\n", -1, -1, 4, true},  // the version is stored before the product word is checked
      {"QuillmarkDVD.Movie.4\n", -1, -1, 4, false},
      {".QuillmarkDVD.MenuStill.7x\n", 30, 30, 7, false},
      {"QuillmarkDVD.subpic.1\n", 31, 31, 1, false},
      {"QuillmarkDVD.Script.\n", 27, 27, 0, false},
      {"QuillmarkDVD.Script.3", 27, 27, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    filetest::TempFolder folder;
    filetest::WriteAll(folder.File("h.scp"), c.bytes);
    EXPECT_EQ(GetSGIScriptKind(folder.Wide("h.scp")), c.probed);
    const Reading reading = sgiprobe::ReadPath(folder.File("h.scp"));
    EXPECT_EQ(reading.kind, c.checked);
    EXPECT_EQ(reading.version, c.version);
    EXPECT_EQ(reading.output, c.reported ? folder.File("h.scp") + " is not script file.\n" : "");
  }
  EXPECT_EQ(GetSGIScriptKind(u"/nonexistent/folder/x.scp"), -1);
}

TEST(SGIScriptBody, ReadsEveryBlockOfASampleWithCrLfLines) {
  const Reading reading = ReadFixture("sample-crlf.scp");
  EXPECT_EQ(reading.result, 1);
  EXPECT_EQ(reading.log, (Lines{"VideoManager", "Standard=1", "} disc parent 3:", "kind 1", "Integer=5",
                                "Word=NTSC#", "} vts1 parent 0:", "add 1 vts1", "kind 2", "Pair=1,2",
                                "} t1 parent 1:vts1", "add 2 t1"}));
  EXPECT_EQ(reading.messages, (Lines{"I:Reading VideoManager", "I:Reading VTS vts1", "I:Reading Track t1"}));
}

TEST(SGIScriptBody, EveryTopLevelKeywordIgnoringCase) {
  const Reading reading = sgiprobe::ReadBody(
      "videomanager d {\n}\nvts a {\n}\nTRACK b {\n}\nTitle c {\n}\nLanguage e {\n}\nImpose f {\n}\n"
      "Video g {\n}\nAudio h {\n}\nStill i {\n}\nSubPicSet j {\n}\nSubTitle k {\n}\nVideoManager d2 {\n}\n");
  EXPECT_EQ(reading.result, 1);
  EXPECT_EQ(reading.messages,
            (Lines{"I:Reading VideoManager", "I:Reading VTS a", "I:Reading Track b", "I:Reading Title c",
                   "I:Reading Language e", "I:Reading Impose f", "I:Reading Video g", "I:Reading Audio h",
                   "I:Reading Still i", "I:Reading Sub-picture j", "I:Reading Sub-title k",
                   "I:Reading VideoManager"}));
  Lines added;
  for (const std::string& line : reading.log)
    if (line.starts_with("add ")) added.push_back(line);
  EXPECT_EQ(added, (Lines{"add 1 a", "add 2 b", "add 3 c", "add 4 e", "add 5 f", "add 6 g", "add 7 h",
                          "add 8 i", "add 9 j", "add 10 k"}));
}

TEST(SGIScriptBody, ErrorsStopTheReadingWithTheirLine) {
  struct Case {
    std::string body;
    Lines errors;
    Lines progress;
  };
  const Case cases[] = {
      // Lines count from the one after the header line.
      // A faulty value is reported on its own line.
      {"VTS a {\n    Pair = (1, 2, 3)\n}\nVTS b {\n}\n",
       {SyntaxReport("Illegal integer member", 2, "    Pair = (1, 2, 3)\n"),
        SyntaxReport("syntax error at keyword(Pair)", 2, "    Pair = (1, 2, 3)\n")},
       {}},
      {"# one\n\nFoo a {\n}\n", {SyntaxReport("Foo is not object type", 3, "Foo a {\n") + "  <<<"}, {}},
      {"VTS a {\n}\nVTS b {\n    Nothing = 1\n}\n",
       {SyntaxReport("illegal keyword(Nothing)", 4, "    Nothing = 1\n")},
       {"I:Reading VTS a"}},
      {"VTS a {\n    Integer = 1\n", {SyntaxReport("syntax error", 2, "    Integer = 1\n")}, {}},
      {"VTS a\n", {SyntaxReport("syntax error", 1, "VTS a\n")}, {}},
      // The end of the file right after a keyword fails without a report.
      {"VTS a {\n}\nVTS", {}, {"I:Reading VTS a"}},
      {"VTS a {\n}\nVTS\n", {}, {"I:Reading VTS a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const Reading reading = sgiprobe::ReadBody(c.body);
    EXPECT_EQ(reading.result, 0);
    Lines errors, progress;
    for (const std::string& message : reading.messages)
      (message[0] == 'E' ? errors : progress).push_back(message);
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(progress, c.progress);
  }
  // The fixture: an error on the file's third line is on line 2.
  const Reading third = ReadFixture("error-third-line.scp");
  EXPECT_EQ(third.result, 0);
  ASSERT_FALSE(third.messages.empty());
  EXPECT_EQ(third.messages[0], SyntaxReport("Illegal integer member", 2, "    Pair = (1, 2, 3)\n"));
}

// The closing "}" that is the file's last byte ends the block, as a blank
// would; a block the file cuts off before its "}" still fails.
TEST(SGIScriptBody, TheEndOfTheFileEndsTheLastToken) {
  const Reading closed = ReadFixture("final-brace-no-eol.scp");
  EXPECT_EQ(closed.result, 1);
  EXPECT_EQ(closed.log, (Lines{"kind 1", "Integer=1", "} a parent 3:", "add 1 a"}));
  EXPECT_EQ(closed.messages, (Lines{"I:Reading VTS a"}));

  const Reading cut = ReadFixture("cut-off-block.scp");
  EXPECT_EQ(cut.result, 0);
  EXPECT_EQ(cut.messages, (Lines{SyntaxReport("syntax error", 2, "    Integer = 1\n")}));

  for (const char* body : {"VTS a { Integer = 1 }", "VTS a {\n    Integer = 1 }", "VTS a {}"}) {
    SCOPED_TRACE(body);
    EXPECT_EQ(sgiprobe::ReadBody(body).result, 1);
  }
  EXPECT_EQ(sgiprobe::ReadBody("VTS a {\n    Integer = 1").result, 0);
}

TEST(SGIScriptBody, ButtonNamesStartAgainWithEachReading) {
  sgiprobe::Root root;
  filetest::TempFolder folder;
  filetest::WriteAll(folder.File("b.scp"), "QuillmarkDVD.Script.3\n");
  int32_t version = 0, kind = 0;
  ASSERT_EQ(sgiprobe::ReadScript(folder.Wide("b.scp"), root, version, kind), 1);
  EXPECT_EQ(root.NextButtonName().ToUtf8(), "Button_1");
  EXPECT_EQ(root.NextButtonName().ToUtf8(), "Button_2");
  ASSERT_EQ(sgiprobe::ReadScript(folder.Wide("b.scp"), root, version, kind), 1);
  EXPECT_EQ(root.NextButtonName().ToUtf8(), "Button_1");
}

}  // namespace
