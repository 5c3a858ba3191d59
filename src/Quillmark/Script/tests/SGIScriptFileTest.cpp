// Tests of the older script's tokenizer on one-member blocks: every value
// form with its edge cases and messages, comments and blanks between
// tokens, the parent qualifiers of object block headers, and the limits of
// lines, tokens, texts and lists (refused, never cut).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SGIScriptReading.h"

namespace {

using Lines = std::vector<std::string>;

// The messages of the reports (between "syntax error: " and " near line").
Lines ReportedFaults(const sgiprobe::Reading& reading) {
  Lines faults;
  for (const std::string& message : reading.messages) {
    const std::string lead = "E:syntax error: ";
    if (message.rfind(lead, 0) != 0) continue;
    faults.push_back(message.substr(lead.size(), message.find(" near line ") - lead.size()));
  }
  return faults;
}

struct MemberCase {
  std::string member;  // the text between "VTS a {\n" and "\n}\n"
  std::string value;   // the probe's log line, or empty when the block fails
  Lines faults;        // the reports when it fails
};

void CheckMembers(const std::vector<MemberCase>& cases) {
  for (const MemberCase& c : cases) {
    SCOPED_TRACE(c.member);
    const sgiprobe::Reading reading = sgiprobe::ReadBody("VTS a {\n" + c.member + "\n}\n");
    if (c.value.empty()) {
      EXPECT_EQ(reading.result, 0);
      EXPECT_EQ(ReportedFaults(reading), c.faults);
    } else {
      EXPECT_EQ(reading.result, 1) << testing::PrintToString(reading.messages);
      ASSERT_GE(reading.log.size(), 2u);
      EXPECT_EQ(reading.log[1], c.value);
    }
  }
}

TEST(SGIScriptFile, IntegersWordsAndComments) {
  CheckMembers({
      {"Integer = 5", "Integer=5", {}},
      {"Integer = 5#", "Integer=5", {}},  // the "#" belongs to the token
      {"Word = NTSC#", "Word=NTSC#", {}},
      {"Integer = 5 # a comment", "Integer=5", {}},
      {"Integer = 5 // a comment", "Integer=5", {}},
      {"Integer = -12x", "Integer=-12", {}},
      {"Integer = +7", "Integer=7", {}},
      {"Integer = abc", "Integer=0", {}},
      {"Integer = 99999999999", "Integer=2147483647", {}},
      {"integer 5", "integer=5", {}},  // keys ignore case; "=" may be missing
      {"Integer==  =5", "Integer=5", {}},
      {"Integer =\n# between key and value\n\n   42", "Integer=42", {}},
      {"# a comment line\n// another\n\nInteger = 1", "Integer=1", {}},
      {"Word = caf\xE9", "Word=caf\xC3\xA9", {}},  // Windows-1252 text
      {"Time = 01:02:03:04", "Time=01:02:03:04@30", {}},
      {"Time = 00:00:01;05", "Time=00:00:01:05@30", {}},  // the timecode keeps its rate
      {"Standard = ntsc", "Standard=0", {}},
      {"Standard = Pal", "Standard=1", {}},
      {"Standard = PALx", "", {"syntax error at keyword(Standard)"}},
      {"Nothing = 1", "", {"illegal keyword(Nothing)"}},
  });
}

TEST(SGIScriptFile, ListsOfIntegersAndNames) {
  CheckMembers({
      {"Pair = (1,2)", "Pair=1,2", {}},
      {"Pair = (1 2)", "Pair=1,2", {}},
      {"Pair = ( 1 ,\n 2 )", "Pair=1,2", {}},
      {"Pair = ( 1, // first\n  # second\n  2 )", "Pair=1,2", {}},
      {"Pair = 1 2)", "Pair=1,2", {}},  // the "(" may be missing
      {"Pair = (1, 2, 3)", "", {"Illegal integer member", "syntax error at keyword(Pair)"}},
      {"Pair = ()", "", {"Illegal integer member", "syntax error at keyword(Pair)"}},
      {"Triple = (1, 2, 3)", "Triple=1,2,3", {}},
      {"Triple = (1, 2)", "", {"Illegal integer member", "syntax error at keyword(Triple)"}},
      {"Quad = (1, -2, 3, 4)", "Quad=1,-2,3,4", {}},
      {"Quad = (1, 2, 3, 4, 5)", "", {"Illegal integer member", "syntax error at keyword(Quad)"}},
      {"Vector = (1, -1, 70000)", "Vector=1,-1,4464", {}},  // 16 bits of each
      {"Vector = (1, 2)", "", {"Illegal list structure", "syntax error at keyword(Vector)"}},
      {"Five = (1, 2, 3, 4, 5, True)", "Five=1,2,3,4,5,true", {}},
      {"Five = (1, 2, 3, 4, 5, False)", "Five=1,2,3,4,5,false", {}},
      {"Five = (1, 2, 3, 4, 5, true)", "", {"Illegal keyword", "syntax error at keyword(Five)"}},
      {"Five = (1, 2, 3, 4, 5)", "", {"Illegal member", "syntax error at keyword(Five)"}},
      {"Names = (a, b c)", "Names=[a]|[b]|[c]", {}},
      {"Names = ()", "Names=", {}},
      {"DurationTexts = (x, y)", "DurationTexts=x,y", {}},
      {"DurationTexts = (x)", "", {"Illegal duration structure", "syntax error at keyword(DurationTexts)"}},
      {"Duration = (00:00:01:00, 00:00:02:00)", "Duration=00:00:01:00@30+00:00:01:01@30", {}},
      {"Duration = (00:00:01:00)", "", {"Illegal duration structure", "syntax error at keyword(Duration)"}},
  });
  // A name list that the file cuts off.
  const sgiprobe::Reading cut = sgiprobe::ReadBody("VTS a {\nNames = (a b");
  EXPECT_EQ(ReportedFaults(cut), (Lines{"Illegal name list structure", "syntax error at keyword(Names)"}));
}

TEST(SGIScriptFile, FlagsTextsAndHexBytes) {
  CheckMembers({
      {"Flag = True", "Flag=true", {}},
      {"Flag = [True]", "Flag=true", {}},
      {"Flag = [ False ]", "Flag=false", {}},
      {"Flag = true", "", {"Illegal boolean keyword", "syntax error at keyword(Flag)"}},
      {"Flag = TRUE", "", {"Illegal boolean keyword", "syntax error at keyword(Flag)"}},
      {"Text = \"a # b // c\"", "Text=[a # b // c]", {}},
      {"Text = \"two\nlines\"", "Text=[two\nlines]", {}},
      {"Text = \"\"", "Text=[]", {}},
      {"Text = no quote", "", {"syntax error at keyword(Text)"}},
      {"Hex = \"0a 1B ff \"", "Hex=10 27 255 0", {}},
      {"Hex = \"0a 1B ff\"", "Hex=10 27 255 0", {}},
      {"Hex = \" a b- f \"", "Hex=10 11 15 0", {}},  // a leading blank passed; the number ends at "-"
      {"Hex = \"0a 1B\"", "", {"syntax error at keyword(Hex)"}},
      {"Hex = \"0a zz ff \"", "", {"syntax error at keyword(Hex)"}},
      {"Quoted = (\"a b\", \"c\")", "Quoted=[a b]|[c]", {}},
      {"Quoted = (\"x (1)\"\n  \"y\")", "Quoted=[x (1)]|[y]", {}},
      {"Quoted = ()", "Quoted=", {}},
  });
  // A quoted text that the file cuts off.
  const sgiprobe::Reading cut = sgiprobe::ReadBody("VTS a {\nText = \"open\n");
  EXPECT_EQ(ReportedFaults(cut), (Lines{"syntax error at keyword(Text)"}));
}

TEST(SGIScriptFile, TimedNamesAndTheirSpans) {
  CheckMembers({
      {"Timed = (p1@00:00:01:00, p2@00:00:05:00)", "Timed=p1@00:00:01:00@30 p2@00:00:05:00@30", {}},
      {"Timed = (@@p1@00:00:01:00@x)", "Timed=p1@00:00:01:00@30", {}},
      {"Timed = (p1@@00:00:02:00)", "Timed=p1@00:00:02:00@30", {}},
      {"Timed = (p1)", "", {"syntax error at keyword(Timed)"}},
      {"Timed = (p1@)", "", {"syntax error at keyword(Timed)"}},
      {"Spans = (p1@00:00:01:00, p2@00:00:05:00, p3@00:00:07:00)",
       "Spans=p1 00:00:01:00@30+00:00:04:00@30 p2 00:00:05:00@30+00:00:02:00@30 "
       "p3 00:00:07:00@30+00:00:02:00@30",
       {}},
      {"Spans = (p1@00:00:03:00)", "Spans=p1 00:00:03:00@30+00:00:00:00@30", {}},
      // A time before the one ahead of it gives no negative length.
      {"Spans = (p1@00:00:09:00, p2@00:00:05:00)",
       "Spans=p1 00:00:09:00@30+00:00:00:00@30 p2 00:00:05:00@30+00:00:00:00@30",
       {}},
  });
}

// A faulty value is reported on its own line: the skip behind a value
// (over line ends, blank lines and comments) runs only once it is read
// whole, so neither the form's message nor the block's report names the
// line that follows it.
TEST(SGIScriptFile, AFaultyValueIsReportedOnItsOwnLine) {
  const std::string members[] = {
      "Pair = (1, 2, 3)",
      "Triple = (1, 2)",
      "Quad = (1, 2, 3)",
      "Vector = (1, 2)",
      "Five = (1, 2, 3, 4, 5)",
      "Five = (1, 2, 3, 4, 5, true)",
      "Flag = true",
      "Flag = [TRUE]",
      "DurationTexts = (x)",
      "Duration = (00:00:01:00, 00:00:02:00, 00:00:03:00)",
      "Timed = (p1@00:00:01:00, p2)",
      "Spans = (p1)",
      "Hex = \"0a zz ff \"",
      "Standard = PALx",
      "Text = no quote",
  };
  for (const std::string& member : members) {
    SCOPED_TRACE(member);
    // The member stands on the file's third line: line 2 of the body.
    const sgiprobe::Reading reading = sgiprobe::ReadBody("VTS a {\n" + member + "\n\n# a comment\n}\n");
    EXPECT_EQ(reading.result, 0);
    const std::string key = member.substr(0, member.find(' '));
    const Lines faults = ReportedFaults(reading);
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults.back(), "syntax error at keyword(" + key + ")");
    for (const std::string& fault : faults)
      EXPECT_NE(std::find(reading.messages.begin(), reading.messages.end(),
                          sgiprobe::SyntaxReport(fault, 2, member + "\n")),
                reading.messages.end())
          << fault << " in " << testing::PrintToString(reading.messages);
  }
}

TEST(SGIScriptFile, ParentQualifiersOfObjectBlocks) {
  struct Case {
    std::string header;  // after "VTS "
    std::string parent;  // the probe's "parent <kind>:<name>", or empty when it fails
    Lines faults;
  };
  const Case cases[] = {
      {"a {", "parent 3:", {}},
      {"a{", "parent 3:", {}},
      {"a\n{", "parent 3:", {}},
      {"a: b.title{", "parent 1:b", {}},
      {"a : b.Title {", "parent 1:b", {}},
      {"a :\n x.y.menu {", "parent 2:x.y", {}},
      {"a : VM {", "parent 0:", {}},
      {"a : b.tv {", "", {"Illegal parent-keyword(tv)", "syntax error"}},
      {"a : vm {", "", {"Illegal parent-keyword(vm)", "syntax error"}},
      {"a : .menu {", "parent 2:", {}},
      {"a = {", "", {"Syntax error", "syntax error"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    const sgiprobe::Reading reading = sgiprobe::ReadBody("VTS " + c.header + "\n    Integer = 1\n}\n");
    if (c.parent.empty()) {
      EXPECT_EQ(reading.result, 0);
      EXPECT_EQ(ReportedFaults(reading), c.faults);
    } else {
      EXPECT_EQ(reading.result, 1) << testing::PrintToString(reading.messages);
      EXPECT_EQ(reading.log, (Lines{"kind 1", "Integer=1", "} a " + c.parent, "add 1 a"}));
    }
  }
}

// Each limit holds its longest item and refuses one more character with a
// syntax error; nothing is cut to fit (a keyword or key that fits its limit
// is still no keyword of the format, which the reader then says).
TEST(SGIScriptFile, ItemsBeyondTheirLimitsAreRefused) {
  struct Case {
    const char* what;
    std::string body;  // the script body with the item at its limit
    std::string longer;
    std::string fault;
    std::string fitsFault;  // empty when the item at its limit reads
  };
  const auto with = [](const std::string& member) { return "VTS a {\n" + member + "\n}\n"; };
  const std::string word(2047, 'w');
  const std::string item(9999, 'i');
  const Case cases[] = {
      {"body line", "# " + std::string(65532, 'c') + "\nVTS a {\n}\n",
       "# " + std::string(65533, 'c') + "\nVTS a {\n}\n", "syntax error", ""},
      {"body line in a block", with("Word = x # " + std::string(65523, 'c')),
       with("Word = x # " + std::string(65524, 'c')), "syntax error", ""},
      {"keyword", std::string(2047, 'K') + " a {\n}\n", std::string(2048, 'K') + " a {\n}\n", "syntax error",
       std::string(2047, 'K') + " is not object type"},
      {"block name", "VTS " + word + " {\n}\n", "VTS " + word + "n {\n}\n", "syntax error", ""},
      {"qualified block name", "VTS " + word + ":VM {\n}\n", "VTS " + word + "n:VM {\n}\n", "syntax error",
       ""},
      {"member key", with(std::string(2047, 'k') + " = x"), with(std::string(2048, 'k') + " = x"),
       "syntax error", "illegal keyword(" + std::string(2047, 'k') + ")"},
      {"word", with("Word = " + word), with("Word = " + word + "w"), "syntax error at keyword(Word)", ""},
      {"quoted text", with("Text = \"" + word + "\""), with("Text = \"" + word + "t\""),
       "syntax error at keyword(Text)", ""},
      {"list item", with("Names = (" + item + ")"), with("Names = (" + item + "i)"),
       "syntax error at keyword(Names)", ""},
      {"quoted list", with("Quoted = (\"" + std::string(8189, 'q') + "\")"),
       with("Quoted = (\"" + std::string(8190, 'q') + "\")"), "syntax error at keyword(Quoted)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const sgiprobe::Reading fits = sgiprobe::ReadBody(c.body);
    EXPECT_EQ(fits.result, c.fitsFault.empty() ? 1 : 0);
    EXPECT_EQ(ReportedFaults(fits), c.fitsFault.empty() ? Lines{} : Lines{c.fitsFault});
    const sgiprobe::Reading refused = sgiprobe::ReadBody(c.longer);
    EXPECT_EQ(refused.result, 0);
    ASSERT_FALSE(ReportedFaults(refused).empty());
    EXPECT_EQ(ReportedFaults(refused).back(), c.fault);
  }
  // The header line: 8,190 characters with its line end.
  const std::string header = "QuillmarkDVD.Script.3." + std::string(8190 - 23, 'h') + "\n";
  EXPECT_EQ(sgiprobe::ReadBytes(header).result, 1);
  const sgiprobe::Reading longHeader =
      sgiprobe::ReadBytes("QuillmarkDVD.Script.3." + std::string(8190 - 22, 'h') + "\n");
  EXPECT_EQ(longHeader.kind, -1);
  EXPECT_EQ(ReportedFaults(longHeader), (Lines{"syntax error"}));
}

}  // namespace
