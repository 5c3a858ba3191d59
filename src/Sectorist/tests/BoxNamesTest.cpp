// Disc names and identifiers of the file boxes: the ISO 9660 name, the 8+3
// identifier with duplicate numbers, long and Joliet identifiers and the
// 8+3 check.
#include <gtest/gtest.h>

#include "BoxNames.h"
#include "FileTestSupport.h"

using filetest::MessageLog;

namespace {

// Fixed inputs go straight to the boxnames functions, and their return codes, output strings and
// logged messages are compared with literals. The first test chains two steps, feeding the name
// from ConvertIsoName into ConvertFileName together with a duplicate number. The limit tests hold
// a MessageLog so that the text of a refusal can be checked as well as its -1.
TEST(BoxNames, NamesAndIdentifiersInMode0) {
  struct Case {
    const char16_t* discPath;
    bool directory;
    int32_t number;
    const char16_t* name;
    const char16_t* identifier;
  };
  // A nonzero number overwrites the end of the base name in base 36, after the cut to eight
  // characters: 37 is 1 * 36 + 1, so VIDEOFIL becomes VIDEOF11, and 36 is written 10. Number 0
  // leaves the name as it is, and "." and ".." ignore the number.
  const Case cases[] = {
      {u"\\readme", false, 0, u"README.", u"README."},
      {u"\\docs\\my.file.txt", false, 0, u"MY~FILE.TXT", u"MY_FILE.TXT"},
      {u"\\a.b", true, 0, u"A~B", u"A_B"},
      // The rule appends "." to a file name without one.
      {u"\\.hidden", false, 0, u"~HIDDEN.", u"_HIDDEN."},
      {u"\\Report.doc", false, 0, u"REPORT.DOC", u"REPORT.DOC"},
      {u"\\report.DOC", false, 1, u"REPORT.DOC", u"REPOR1.DOC"},
      {u"\\VIDEOFIL", true, 37, u"VIDEOFIL", u"VIDEOF11"},
      {u"\\LONGFILENAME.HTML", false, 0, u"LONGFILENAME.HTML", u"LONGFILE.HTM"},
      {u"\\caf\u00e9 au-lait.mp2", false, 36, u"CAF~~AU~LAIT.MP2", u"CAF~~A10.MP2"},
      {u"\\.", true, 0, u".", u"."},
      {u"\\..", true, 5, u"..", u".."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(MString(c.discPath).ToUtf8());
    const MString name = boxnames::ConvertIsoName(MString(c.discPath), c.directory);
    EXPECT_EQ(name.ToUtf8(), MString(c.name).ToUtf8());
    MString identifier;
    ASSERT_EQ(boxnames::ConvertFileName(name, c.number, c.directory, MString(c.discPath), identifier), 0);
    // "~" of the name is "_" in the identifier.
    std::u16string expected(c.identifier);
    // Table entries may thus spell the character either way; CAF~~A10.MP2 is compared as
    // CAF__A10.MP2.
    for (char16_t& ch : expected) {
      if (ch == u'~') ch = u'_';
    }
    EXPECT_EQ(identifier.ToUtf8(), MString(expected).ToUtf8());
  }
}

TEST(BoxNames, DuplicateNumberThatDoesNotFit) {
  MessageLog log;
  MString identifier;
  // The first character is not given up for a digit, so a one-character base cannot take even
  // number 1.
  EXPECT_EQ(boxnames::ConvertFileName(MString(u"A.TXT"), 1, false, MString(u"\\a.txt"), identifier), -1);
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0],
            "E:ConvertFileName(): Too many files of the same name. (File: \\a.txt) (num=1, pos=-1)\n");
  // Two characters hold one digit; the next number needs two.
  EXPECT_EQ(boxnames::ConvertFileName(MString(u"AB"), 35, true, MString(u"\\ab"), identifier), 0);
  // 35 is Z, the highest single digit in base 36.
  EXPECT_EQ(identifier, MString(u"AZ"));
  EXPECT_EQ(boxnames::ConvertFileName(MString(u"AB"), 36, true, MString(u"\\ab"), identifier), -1);
  // The message shows num=1 rather than 36, which is what remains of 36 after division by 36.
  EXPECT_EQ(log.messages.back(),
            "E:ConvertFileName(): Too many files of the same name. (File: \\ab) (num=1, pos=-1)\n");
}

TEST(BoxNames, LongAndJolietLimits) {
  MessageLog log;
  MString identifier;
  const MString thirty(std::u16string(30, u'n'));
  EXPECT_EQ(boxnames::CheckLongIdentifier(thirty, false, identifier), 0);
  EXPECT_EQ(identifier, thirty);
  const MString thirtyOne(std::u16string(31, u'n'));
  // Files and directories share the limit of 30; the flag changes only the word in the message.
  EXPECT_EQ(boxnames::CheckLongIdentifier(thirtyOne, false, identifier), -1);
  EXPECT_EQ(log.messages.back(), "E:Over 30 Characters(File:" + thirtyOne.ToUtf8() + ")");
  EXPECT_EQ(boxnames::CheckLongIdentifier(thirtyOne, true, identifier), -1);
  EXPECT_EQ(log.messages.back(), "E:Over 30 Characters(Directory:" + thirtyOne.ToUtf8() + ")");

  // This character takes two bytes in UTF-8, so accepting 110 of them shows that the limit counts
  // characters, not bytes.
  const MString joliet110(std::u16string(110, u'\u00e9'));
  EXPECT_EQ(boxnames::CheckJolietName(joliet110, identifier), 0);
  EXPECT_EQ(identifier, joliet110);
  const MString joliet111(std::u16string(111, u'j'));
  EXPECT_EQ(boxnames::CheckJolietName(joliet111, identifier), -1);
  EXPECT_EQ(log.messages.back(), "E:Over 110 Unicode Characters(File:" + joliet111.ToUtf8() + ")");
  EXPECT_EQ(boxnames::CheckJolietName(MString(u".."), identifier), 0);
}

TEST(BoxNames, CheckName) {
  struct Case {
    const char16_t* text;
    bool directory;
    int result;
  };
  // The results tell the causes apart: -1 for a second dot or a part longer than 8+3, -2 for a
  // character that is not allowed, such as lower case or a hyphen, and -3 for a dot in a directory
  // name. An empty name passes.
  const Case cases[] = {
      {u"", false, 0},
      {u"README.TXT", false, 0},
      {u"ABCDEFGH.TXT", false, 0},
      {u"ABCDEFGH", true, 0},
      {u"A.B.C", false, -1},
      {u"ABCDEFGHI.TXT", false, -1},
      {u"README.TEXT", false, -1},
      {u"ABCDEFGHI", false, -1},
      {u"readme.txt", false, -2},
      {u"A-B", false, -2},
      {u"A.B", true, -3},
      {u".PROFILE", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(MString(c.text).ToUtf8());
    EXPECT_EQ(boxnames::CheckName(MString(c.text), c.directory), c.result);
  }
}

}  // namespace
