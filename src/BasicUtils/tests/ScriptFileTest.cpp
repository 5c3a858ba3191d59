// Tests of CScriptFile: comments, stop characters, tokens, lists, line
// numbers, a last line without a line feed, syntax errors on the Import
// page, the writer (long texts written whole) and the parsed file left as
// it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MStringList.h"
#include "MessageAction.h"
#include "ScriptFile.h"

namespace {

using filetest::ReadAll;
using filetest::TempFolder;
using filetest::WriteAll;

// The reader with its scanning operations in reach.
class Reader : public CScriptFile {
 public:
  using CScriptFile::GetCurrentChar;
  using CScriptFile::GetListMember;
  using CScriptFile::GetOneChar;
  using CScriptFile::GetString;
  using CScriptFile::GetString2;
  using CScriptFile::GetToken;
  using CScriptFile::SkipOneLine;
  using CScriptFile::StopUntilChars;

  // Every result other than 1 comes back as "<end>", so a test that must tell 0 from -1 has to
  // call the scanning operation itself.
  std::string String(char16_t stop = 0) {
    MString text;
    return GetString(text, stop) == 1 ? text.ToUtf8() : "<end>";
  }
  std::string Token(const char16_t* delimiters) {
    // The rest starts as "x" so that the check below proves GetToken emptied it, not merely left
    // it alone.
    MString token, rest(u"x");
    if (GetToken(token, delimiters, rest) != 1) return "<end>";
    EXPECT_TRUE(rest.IsEmpty());
    return token.ToUtf8();
  }
  // Returns whatever members were gathered even when the list fails, so callers must look at the
  // result before they rely on them.
  std::vector<std::string> List(int32_t* result = nullptr) {
    MStringList members;
    const int32_t r = GetListMember(&members);
    if (result) *result = r;
    std::vector<std::string> out;
    for (MString* m = members.GetHead(); m; m = members.GetNext()) out.push_back(m->ToUtf8());
    return out;
  }
};

// Error messages with their ids.
class ErrorLog : public LListener {
 public:
  ErrorLog() { CMessageAction::GetMessageAction()->AddListener(this); }
  // Leaves the shared message action before this object goes, so that no later message is sent to
  // a listener that is gone.
  ~ErrorLog() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* info = static_cast<const SMessageActionInfo*>(parameter);
    // A missing parameter or text is logged as an empty string, which keeps one entry for each
    // message received.
    received.emplace_back(message, info && info->text ? MString(info->text).ToUtf8() : "");
    return true;
  }
  std::vector<std::pair<int32_t, std::string>> received;
};

class ScriptFileTest : public ::testing::Test {
 protected:
  // Writes the bytes to a file and opens a reader on it.
  void Open(Reader& reader, const std::string& bytes, const std::string& name = "script.scp") {
    // A test with two readers open at once must pass different names, since opening writes the
    // file anew under the given name.
    const std::string path = mTemp.File(name);
    WriteAll(path, bytes);
    ASSERT_EQ(reader.OpenForParse(MString::FromUtf8(path)), 1);
  }
  TempFolder mTemp;
};

TEST_F(ScriptFileTest, CommentsAreSkippedWithWhiteSpace) {
  Reader r;
  Open(r, "alpha\n// comment line\n# another\n  beta/gamma //tail\n/x #\n");
  EXPECT_EQ(r.SkipWhiteSpaceAndChar(0), 1);
  EXPECT_EQ(r.GetCurrentLineNum(), 1);
  EXPECT_EQ(r.String(), "alpha");
  EXPECT_EQ(r.SkipWhiteSpaceAndChar(0), 1);
  EXPECT_EQ(r.GetCurrentLineNum(), 4);
  EXPECT_EQ(r.String(), "beta/gamma");
  EXPECT_EQ(r.SkipWhiteSpaceAndChar(0), 1);  // "/" and another character is no comment
  EXPECT_EQ(r.GetCurrentLineNum(), 5);
  EXPECT_EQ(r.String(), "/x");
  // The "#" after "/x" opens a comment that runs to the end of the last line, so nothing is left
  // to stop at.
  EXPECT_EQ(r.SkipWhiteSpaceAndChar(0), -1);
  EXPECT_EQ(r.String(), "<end>");
  EXPECT_EQ(r.GetOneChar(), -1);
}

TEST_F(ScriptFileTest, StopCharactersStayCurrent) {
  Reader r;
  Open(r, "name{ body }\r\nname:base\n");
  EXPECT_EQ(r.String(u'{'), "name");
  EXPECT_EQ(r.GetCurrentChar(), u'{');
  EXPECT_EQ(r.GetCurrentLine().ToUtf8(), "name{ body }\n");  // CR LF reads as LF
  // The brace is still current after String, so it is named here to be passed together with the
  // blank behind it; the scan then stands on "body".
  EXPECT_EQ(r.SkipWhiteSpaceAndChar(u'{'), 1);
  EXPECT_EQ(r.String(u'{'), "body");
  EXPECT_EQ(r.SkipWhiteSpaceAndChar(u'}'), 1);
  MString text;
  EXPECT_EQ(r.GetString2(text, MString(u"{:")), 1);
  EXPECT_EQ(text.ToUtf8(), "name");
  EXPECT_EQ(r.GetCurrentChar(), u':');
  char16_t found = 0;
  // The search looks at the current character first: the ":" that ended GetString2 is found
  // without moving on.
  EXPECT_EQ(r.StopUntilChars(MString(u"{:"), found), 1);
  EXPECT_EQ(found, u':');
}

TEST_F(ScriptFileTest, SyntaxErrorsGoToTheImportPage) {
  Reader r;
  Open(r, "  \n   x = 1\n");
  ErrorLog log;
  char16_t found = 0;
  EXPECT_EQ(r.StopUntilChars(MString(u"{"), found), 0);
  ASSERT_EQ(log.received.size(), 1u);
  EXPECT_EQ(log.received[0].first, UserMessageId(kMessageTargetImport, kMessageKindError));
  // Of the five blanks after ">>>", two belong to the message and three are the line's own indent.
  EXPECT_EQ(log.received[0].second, "syntax error: Syntax error near line 2\n              >>>     x = 1\n");
  r.PrintSyntaxError(u"missing \"}\"");
  ASSERT_EQ(log.received.size(), 2u);
  EXPECT_EQ(log.received[1].second, "syntax error: missing \"}\" near line 2\n              >>>     x = 1\n");
  // The failed search left "x" current, so a search that does want it succeeds at the same place.
  EXPECT_EQ(r.StopUntilChars(MString(u"x"), found), 1);
  EXPECT_EQ(r.SkipOneLine(), -1);
  EXPECT_EQ(r.StopUntilChars(MString(u"x"), found), -1);
}

TEST_F(ScriptFileTest, LineNumbersAndTheLastLineWithoutLineFeed) {
  Reader r;
  Open(r, "a b\n\nc\nlast");
  // The number counts lines read so far: opening reads none, and the first scan makes it 1.
  EXPECT_EQ(r.GetCurrentLineNum(), 0);
  EXPECT_EQ(r.String(), "a");
  EXPECT_EQ(r.GetCurrentLineNum(), 1);
  EXPECT_EQ(r.SkipOneLine(), 1);
  EXPECT_EQ(r.GetCurrentLineNum(), 2);
  EXPECT_EQ(r.GetCurrentLine().ToUtf8(), "\n");
  EXPECT_EQ(r.SkipWhiteSpaceAndChar(0), 1);
  EXPECT_EQ(r.GetCurrentLineNum(), 3);
  EXPECT_EQ(r.SkipOneLine(), 1);
  std::string scanned;
  // SkipOneLine has already made the "l" of "last" current; a loop starting with GetOneChar would
  // miss it.
  scanned.push_back(static_cast<char>(r.GetCurrentChar()));
  while (r.GetOneChar() == 1) scanned.push_back(static_cast<char>(r.GetCurrentChar()));
  EXPECT_EQ(scanned, "last");
  EXPECT_EQ(r.GetOneChar(), -1);
  EXPECT_EQ(r.GetCurrentLineNum(), 4);

  // A token that ends the file is read whole, once.
  Reader t;
  Open(t, "one\nname", "last.scp");
  EXPECT_EQ(t.String(), "one");
  EXPECT_EQ(t.SkipWhiteSpaceAndChar(0), 1);
  EXPECT_EQ(t.String(), "name");
  EXPECT_EQ(t.String(), "<end>");
  EXPECT_EQ(t.SkipWhiteSpaceAndChar(0), -1);
}

TEST_F(ScriptFileTest, DamagedBytesNeverJoinLines) {
  Reader r;
  // The length is given because a plain literal would end at the zero byte after "ab"; the ten
  // bytes include both line feeds. The zero byte is expected to read as "?" and the line to go on
  // to "cd".
  Open(r, std::string("ab\0cd\n\xE9t\xE9\n", 10));
  EXPECT_EQ(r.String(), "ab?cd");
  EXPECT_EQ(r.SkipWhiteSpaceAndChar(0), 1);
  EXPECT_EQ(r.String(), "été");  // the ANSI code page
  EXPECT_EQ(r.GetCurrentLineNum(), 2);
}

TEST_F(ScriptFileTest, TokensKeepTheirPlaceInEachReader) {
  Reader a, b;
  // The calls on the two readers alternate below, so a scanning position shared between them, as
  // strtok keeps one, would mix up their tokens.
  Open(a, "  one, two\n\n// skipped line\nthree //rest ignored\nfour", "a.scp");
  Open(b, "x y\nz\n", "b.scp");
  const char16_t* delimiters = u" ,\t\n";
  EXPECT_EQ(a.Token(delimiters), "one");
  EXPECT_EQ(b.Token(delimiters), "x");
  // The comma and the blank after "one" are two delimiters in a row, yet no empty token comes
  // between the words.
  EXPECT_EQ(a.Token(delimiters), "two");
  EXPECT_EQ(a.GetCurrentLineNum(), 1);
  EXPECT_EQ(b.Token(delimiters), "y");
  EXPECT_EQ(a.Token(delimiters), "three");
  EXPECT_EQ(a.GetCurrentLineNum(), 4);
  // The token reader takes the line feed off the current line, whereas the character scan above
  // keeps it.
  EXPECT_EQ(a.GetCurrentLine().ToUtf8(), "three //rest ignored");
  EXPECT_EQ(b.Token(delimiters), "z");
  EXPECT_EQ(a.Token(delimiters), "four");
  EXPECT_EQ(a.GetCurrentLine().ToUtf8(), "four");  // no line feed to take off
  EXPECT_EQ(a.Token(delimiters), "<end>");
  EXPECT_EQ(b.Token(delimiters), "<end>");
}

TEST_F(ScriptFileTest, ListsWithEverySeparator) {
  struct Case {
    const char* text;
    std::vector<std::string> members;
    int32_t result;
  };
  const Case cases[] = {
      {"(a, b, c)\n", {"a", "b", "c"}, 1},
      {"(a b c)\n", {"a", "b", "c"}, 1},
      {"(a,b,c)", {"a", "b", "c"}, 1},
      {"()\n", {}, 1},
      {"( )\n", {}, 1},
      {"(\n  a,\n  // note\n  b\n)\n", {"a", "b"}, 1},
      {"(a,,b)\n", {"a", "b"}, 1},
      {"(a", {}, 0},
      {"", {}, 0},
  };
  int index = 0;
  for (const Case& c : cases) {
    Reader r;
    Open(r, c.text, "list" + std::to_string(index++) + ".scp");
    // No case expects -2, so a result that was never stored cannot pass for a real one.
    int32_t result = -2;
    const std::vector<std::string> members = r.List(&result);
    EXPECT_EQ(result, c.result) << c.text;
    // After a failure the members are not compared: "(a" lacks its closing bracket, and what it
    // leaves in the list is not laid down here.
    if (c.result == 1) {
      EXPECT_EQ(members, c.members) << c.text;
    }
  }
  // Lists one after another.
  Reader r;
  Open(r, "(a b) (c)\n(d)\n");
  EXPECT_EQ(r.List(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(r.List(), (std::vector<std::string>{"c"}));
  EXPECT_EQ(r.List(), (std::vector<std::string>{"d"}));
  int32_t result = -2;
  EXPECT_TRUE(r.List(&result).empty());
  EXPECT_EQ(result, 0);
}

// A reader that notes every line read, as a format with line limits does.
class LineNoter : public Reader {
 public:
  std::vector<std::string> lines;

 protected:
  // Stores a converted copy, so the notes do not depend on how long the viewed buffer lives.
  void OnLineRead(std::u16string_view line) override { lines.push_back(MString(line).ToUtf8()); }
};

TEST_F(ScriptFileTest, EveryLineReadIsShownWholeToASubclass) {
  LineNoter scanner;
  Open(scanner, "# comment\r\n\n// another\n  x\nlast", "noted.scp");
  EXPECT_EQ(scanner.SkipWhiteSpaceAndChar(0), 1);  // passes three lines at once
  EXPECT_EQ(scanner.lines, (std::vector<std::string>{"# comment\n", "\n", "// another\n", "  x\n"}));
  EXPECT_EQ(scanner.Token(u" \n"), "last");  // the token reader reads lines as well
  EXPECT_EQ(scanner.lines.back(), "last");
  EXPECT_EQ(scanner.lines.size(), 5u);
}

TEST_F(ScriptFileTest, TheParsedFileStaysOnDisk) {
  const std::string bytes = "keep me\n";
  {
    Reader r;
    Open(r, bytes, "kept.scp");
    EXPECT_EQ(r.String(), "keep");
    r.FClose();
  }
  {
    Reader r;
    Open(r, bytes, "kept.scp");  // destroyed while still open
  }
  EXPECT_EQ(ReadAll(mTemp.File("kept.scp")), bytes);

  Reader missing;
  // This failure is printed to standard output, so the capture must begin before the open.
  testing::internal::CaptureStdout();
  EXPECT_EQ(missing.OpenForParse(MString::FromUtf8(mTemp.File("absent.scp"))), 0);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("Error: cannot open working file " + mTemp.File("absent.scp") + " to read mode.\n"),
            std::string::npos);
}

TEST_F(ScriptFileTest, LongTextsAreWrittenWhole) {
  CScriptFile writer;
  const std::string path = mTemp.File("out.scp");
  ASSERT_EQ(writer.FOpen(MString::FromUtf8(path), MFile::kCreateText), 0);
  std::u16string text;
  std::string expected;
  // Each round adds nine characters, so the loop ends after 5556 rounds with 50004, and the line
  // feed makes 50005. The changing digit lets a lost or repeated piece show up in the comparison.
  for (int i = 0; text.size() < 50000; ++i) {
    text += u"line é€ ";
    // In the code page "é" and "€" take one byte each, E9 and 80, so the expected bytes are as
    // many as the characters.
    expected += "line \xE9\x80 ";
    text += static_cast<char16_t>(u'0' + i % 10);
    expected += static_cast<char>('0' + i % 10);
  }
  text += u"\n";
  expected += "\n";
  const MString whole{std::u16string_view(text)};
  EXPECT_EQ(writer.WriteString2File(&whole), 1);
  MStringList list;
  EXPECT_EQ(writer.WriteStringList2File(&list), 1);  // nothing to write
  list.Add(u"first\n");
  list.Add(u"second \u65E5\n");  // not in the code page
  EXPECT_EQ(writer.WriteStringList2File(&list), 1);
  // Closing comes before the read back, so that nothing written is still held in the writer's
  // buffer.
  writer.FClose();
  EXPECT_EQ(ReadAll(path), expected + "first\nsecond ?\n");
}

TEST_F(ScriptFileTest, AFailedWriteIsReported) {
  CScriptFile writer;
  // On Linux this device opens normally, but writes to it fail as on a full disk.
  ASSERT_EQ(writer.FOpen(u"/dev/full", MFile::kCreateText), 0);
  const MString text(u"anything\n");
  MStringList list;
  list.Add(u"a");
  testing::internal::CaptureStdout();
  // The text is only nine bytes, yet the call itself must return 0: the failure has to surface
  // here and not wait for the close.
  EXPECT_EQ(writer.WriteString2File(&text), 0);
  EXPECT_EQ(writer.WriteStringList2File(&list), 0);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed,
            "Error: write failed(/dev/full)\nCheck your free disk size\n"
            "Error: write failed(/dev/full)\nCheck your free disk size\n");
}

}  // namespace
