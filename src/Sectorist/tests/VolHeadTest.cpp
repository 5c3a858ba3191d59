// The volume header: setters with their character rules and messages, the
// 8.3 rule, the date rule, the descriptor forms, the "vhead.lst" file and
// the field limits; and CheckCharUtil copies.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "FileTestSupport.h"
#include "VolHead.h"

using filetest::MessageLog;
using filetest::ReadAll;
using filetest::TempFolder;
using filetest::WriteAll;

namespace {

// TZ for the life of the object.
class ZoneScope {
 public:
  // The old value is copied into a string before setenv, because the pointer from getenv may not
  // survive a change of the environment. tzset then makes the C library take up the new zone.
  explicit ZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) mOld = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  // An unset TZ and an empty TZ are different states, so the optional decides between restoring a
  // value and removing the variable. The second tzset is needed or later tests would keep the zone
  // used here.
  ~ZoneScope() {
    if (mOld) {
      ::setenv("TZ", mOld->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> mOld;
};

// Makes the 17-byte descriptor date printable: 16 digits for year, month, day, hour, minute,
// second and hundredths, then a bar and the zone byte in quarter hours. The cast to int8_t keeps
// zones west of Greenwich negative where char is unsigned, so -20 prints as "-20" and not "236".
std::string Date(const std::string& text) {
  char buffer[17];
  VolHead::ToDescriptorDate(text, buffer);
  return std::string(buffer, 16) + "|" + std::to_string(static_cast<int>(static_cast<int8_t>(buffer[16])));
}

TEST(VolHead, WideSettersCheckTheirCharacters) {
  // Pairs a setter with the getter of the same field through member pointers, so one loop can
  // drive all four fields. A null message means that nothing may be logged.
  struct Case {
    int (VolHead::*set)(const char16_t*);
    const char* (VolHead::*get)() const;
    const char16_t* text;
    int result;
    const char* message;
  };
  const Case cases[] = {
      {&VolHead::SetVolumeName, &VolHead::GetPVDVolumeName, u"DVD_VIDEO", 0, nullptr},
      {&VolHead::SetVolumeName, &VolHead::GetPVDVolumeName, u"DVD VIDEO", -1,
       "E:VolumeName contains an illegal character. (' ')"},
      {&VolHead::SetVolumeName, &VolHead::GetPVDVolumeName, u"dvd", -1,
       "E:VolumeName contains an illegal character. ('d')"},
      {&VolHead::SetVolumeSet, &VolHead::GetPVDVolumeSet, u"SET.1", -1,
       "E:Wrong character in 'VolumeSet'. ('.')"},
      {&VolHead::SetPublisher, &VolHead::GetPVDPublisher, u"ACME (C) 2002, INC.", 0, nullptr},
      {&VolHead::SetPublisher, &VolHead::GetPVDPublisher, u"A#B", -1,
       "E:Wrong character in 'Publisher'. ('#')"},
      {&VolHead::SetPreparer, &VolHead::GetPVDPreparer, u"caf\u00e9", -1,
       "E:Wrong character in 'Preparer'. ('c')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(MString(c.text).ToUtf8());
    // A fresh header per case: a refused text must leave the field empty, which would not show if
    // an earlier case had filled it.
    VolHead head;
    MessageLog log;
    EXPECT_EQ((head.*c.set)(c.text), c.result);
    EXPECT_EQ(std::string((head.*c.get)()), c.result == 0 ? MString(c.text).ToUtf8() : "");
    if (c.message) {
      ASSERT_EQ(log.messages.size(), 1u);
      EXPECT_EQ(log.messages[0], c.message);
    } else {
      EXPECT_TRUE(log.messages.empty());
    }
    EXPECT_EQ((head.*c.set)(nullptr), 0);  // null: nothing changes
  }
}

TEST(VolHead, CopyrightFollowsThe83Rule) {
  struct Case {
    const char* text;
    int result;
    const char* stored;
    const char* message;
  };
  const Case cases[] = {
      {"/disc/files/COPYRGHT.TXT", 0, "COPYRGHT.TXT", nullptr},
      {"C:\\disc\\README", 0, "README", nullptr},
      {"COPY.TEXT", -1, "", "E:long suffix name. (File:COPY.TEXT[9], 4)"},
      {"COPYRIGHT", -1, "", nullptr},  // nine characters, no extension: no message
      {"COPYRIGHTS.TXT", -1, "", "E:long file name. (File:COPYRIGHTS.TXT [10])"},
      {"A.B.C", -1, "", nullptr},
      {"copy.txt", -1, "", "E:Wrong character in 'Copyright'. ('c')"},
      {"disk:folder/:NOTE.TXT", 0, "NOTE.TXT", nullptr},
      {"", 0, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    VolHead head;
    MessageLog log;
    EXPECT_EQ(head.SetCopyright(c.text), c.result);
    EXPECT_STREQ(head.GetPVDCopyright(), c.stored);
    if (c.message) {
      ASSERT_EQ(log.messages.size(), 1u);
      EXPECT_EQ(log.messages[0], c.message);
    } else {
      EXPECT_TRUE(log.messages.empty());
    }
  }
  // Abstract and Bibliograph have no 8.3 rule.
  VolHead head;
  // The name has 18 characters before the dot and 4 after it, so SetCopyright would refuse it. The
  // folder part is still dropped here, otherwise the slashes and the lower-case x would fail the
  // character check.
  EXPECT_EQ(head.SetAbstract("/x/ABSTRACT_FILE_NAME.TEXT"), 0);
  MessageLog log;
  EXPECT_EQ(head.SetBibliograph("bib"), -1);
  EXPECT_EQ(log.messages.back(), "E:Wrong character in 'Bibliography'. ('b')");
}

TEST(VolHead, IdentifierForms) {
  VolHead head;
  ASSERT_EQ(head.SetCopyright("COPYRT"), 0);
  char buffer[64] = {};
  // A name without a dot gets one, then the version ";1". The result counts the characters without
  // the closing zero: 6 + 3 = 9.
  EXPECT_EQ(head.GetPVDCopyright(buffer, sizeof buffer), 9u);
  EXPECT_STREQ(buffer, "COPYRT.;1");
  ASSERT_EQ(head.SetAbstract("ABCDEFGHIJKLMNOPQRST"), 0);
  char svd[64] = {};
  // The form is limited to 18 characters and the name gives way to the suffix: 15 letters plus
  // ".;1". The primary form below keeps the same 20 letters whole.
  EXPECT_EQ(head.GetSVDAbstract(svd, sizeof svd), 18u);
  EXPECT_STREQ(svd, "ABCDEFGHIJKLMNO.;1");
  char pvd[64] = {};
  head.GetPVDAbstract(pvd, sizeof pvd);
  EXPECT_STREQ(pvd, "ABCDEFGHIJKLMNOPQRST.;1");
  char small[4] = {};
  // The whole form has 23 characters, yet the result is the buffer size, 4. A caller must not take
  // it for the length that would have been needed.
  EXPECT_EQ(head.GetPVDAbstract(small, sizeof small), 4u);  // never past the buffer
  char cdi[64] = {};
  // With no application set, the bare prefix comes back without a version. Once a name is set, the
  // version follows, and as APP.BIN already has a dot, none is added.
  head.GetPVDCDIApplication(cdi, sizeof cdi);
  EXPECT_STREQ(cdi, "CDI/");
  head.SetCDIApp("APP.BIN");
  char cdi2[64] = {};
  head.GetPVDCDIApplication(cdi2, sizeof cdi2);
  EXPECT_STREQ(cdi2, "CDI/APP.BIN;1");
  // A text that begins with a blank counts as empty, so no lone ".;1" is formed from it.
  EXPECT_EQ(VolHead::ToDescriptorIdentifier(" X", 34), "");
  EXPECT_EQ(VolHead::ToDescriptorIdentifier("", 34), "");
}

// The codes name the field at fault: 1 month, 2 day, 3 year, 4 hour, 5 minute, 6 second, 7 zone, 8
// a text of another form. The order of the checks shows in 2/29/1900: it gives 2 for the day,
// although a year as late as 1969 is already refused with 3. "NOW", "x" and the empty text pass
// without being dates.
TEST(VolHead, DateRuleAndDescriptorDates) {
  struct Case {
    const char* text;
    int code;
  };
  const Case cases[] = {
      {"2/29/2000 12:00:00.00 36", 0},
      {"2/29/1900 12:00:00.00 0", 2},
      {"13/1/2002 12:00:00.00 0", 1},
      {"1/1/1969 12:00:00.00 0", 3},
      {"1/1/2002 24:00:00.00 0", 4},
      {"1/1/2002 12:60:00.00 0", 5},
      {"1/1/2002 12:00:60 0", 6},
      {"1/1/2002 12:00:59.99 0", 0},
      {"1/1/2002 12:00:00.00 59", 7},
      {"1/1/2002 12:00:00.00 -48", 0},
      {"1/1/2002", 8},
      {"2002-01-01", 8},
      {"NOW", 0},
      {"x", 0},
      {"", 0},
      {"2/30/2004 1:2:3 4", 2},
      {"4/31/2004 1:2:3 4", 2},
      {"2/29/2004 1:2:3 4", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CheckCharUtil(c.text).check_DATE_char(), c.code);
    VolHead head;
    MessageLog log;
    // The setter folds the codes 1 to 8 into -1 with one Warning, and the refused text is not
    // stored.
    EXPECT_EQ(head.SetCreation(c.text), c.code == 0 ? 0 : -1);
    EXPECT_STREQ(head.GetPVDCreation(), c.code == 0 ? c.text : "");
    if (c.code != 0) {
      ASSERT_EQ(log.messages.size(), 1u);
      EXPECT_EQ(log.messages[0], "W:Invalid creation date");
    }
  }
  MessageLog log;
  VolHead head;
  EXPECT_EQ(head.SetEffective("1/1/1960 0:0:0 0"), -1);
  EXPECT_EQ(log.messages.back(), "W:Invalid effective date");

  // The text is month/day/year, the descriptor year first: 12/24/2002 becomes 20021224.
  EXPECT_EQ(Date("12/24/2002 18:30:00.00 36"), "2002122418300000|36");
  EXPECT_EQ(Date("12/24/2002 18:30:00.00 -20"), "2002122418300000|-20");
  EXPECT_EQ(Date("x"), "0000000000000000|0");
  EXPECT_EQ(Date(""), "0000000000000000|0");
  // The conversion is looser than the check: a date without a time has code 8 there, yet here
  // month 1, day 2 and year 3 still give 00030102.
  EXPECT_EQ(Date("1/2/3"), "0003010200000000|0");  // fields not read stay 0
  {
    // POSIX zone strings count westward, so JST-9 lies nine hours east: 9 x 4 = 36 quarter hours.
    // Position 14 is where the hundredths begin, which are 00 for the current time.
    ZoneScope zone("JST-9");
    const std::string now = Date("Now");
    EXPECT_EQ(now.substr(14), "00|36");
    // Comparing as text works because the year has a fixed width of four digits.
    EXPECT_GE(now.substr(0, 4), "2024");
  }
  {
    ZoneScope zone("UTC");
    EXPECT_EQ(Date("now").substr(14), "00|0");
  }
  // No date form: no date, and an Error carrying the first character's code.
  EXPECT_EQ(Date("tomorrow"), "0000000000000000|0");
  // 116 is the ASCII code of 't'.
  EXPECT_EQ(log.messages.back(), "E:VolHead:::copyTimeToPVD: Invalid time. (116)\n");
  // A year that does not fit four digits writes no date either.
  EXPECT_EQ(Date("1/1/123456 0:0:0.00 0"), "0000000000000000|0");
}

TEST(VolHead, WritesAndReadsTheHeaderFile) {
  TempFolder folder;
  VolHead fresh;
  // A header nobody has touched still writes a creation date of "now", and "x" for the three other
  // dates.
  ASSERT_EQ(fresh.WriteToFile(folder.Wide("vhead.lst")), 0);
  EXPECT_EQ(ReadAll(folder.File("vhead.lst")),
            "System:\nVolume Name:\nVolume Set:\nPublisher:\nPreparer:\nCopyright:\nAbstract:\nBibliograph:\n"
            "Creation:now\nModification:x\nExpiration:x\nEffective:x\nCDIapplication:\n");
  VolHead read;
  // The file's "System:" line has no value. Reading it must leave the earlier text alone, so an
  // empty line does not clear a field.
  read.SetVolSystem("KEPT");
  ASSERT_EQ(read.UploadFromFile(folder.Wide("vhead.lst"), 1), 0);
  EXPECT_STREQ(read.GetPVDSystem(), "KEPT");
  EXPECT_STREQ(read.GetPVDCreation(), "now");
  EXPECT_STREQ(read.GetPVDExpiration(), "x");

  // One line with several oddities: a blank before the colon, a second colon, a tab and blanks
  // before the value, and a carriage return at the end. None of them may reach the stored name,
  // and the unknown key must not fail the read.
  WriteAll(folder.File("colons.lst"), "Volume Name : :\t  MY_DISC\r\nPublisher:ACME\nUnknown:1\n");
  VolHead colons;
  ASSERT_EQ(colons.UploadFromFile(folder.Wide("colons.lst"), 1), 0);
  EXPECT_STREQ(colons.GetPVDVolumeName(), "MY_DISC");
  EXPECT_STREQ(colons.GetPVDPublisher(), "ACME");

  MessageLog log;
  // The second argument only decides about the message: 0 is quiet, 1 logs an Error. The result is
  // -1 both ways.
  EXPECT_EQ(colons.UploadFromFile(folder.Wide("missing.lst"), 0), -1);
  EXPECT_TRUE(log.messages.empty());
  EXPECT_EQ(colons.UploadFromFile(folder.Wide("missing.lst"), 1), -1);
  EXPECT_EQ(log.messages.back(),
            "E:vol_editor:uploadFromFile: Can't open " + folder.File("missing.lst") + ".");
  EXPECT_EQ(fresh.WriteToFile(MString::FromUtf8(folder.File("no/such/vhead.lst"))), -1);
  EXPECT_EQ(log.messages.back(), "E:VolHead: Can't open vhead.(" + folder.File("no/such/vhead.lst") + ")");
}

TEST(VolHead, FieldsNeverHoldMoreThanTheyCan) {
  TempFolder folder;
  // 1023 characters is the longest text the field takes, so this round trip tests the upper edge
  // in both the setter and the file reader.
  const std::u16string publisher(1023, u'P');
  VolHead head;
  ASSERT_EQ(head.SetPublisher(publisher.c_str()), 0);
  ASSERT_EQ(head.WriteToFile(folder.Wide("vhead.lst")), 0);
  VolHead read;
  ASSERT_EQ(read.UploadFromFile(folder.Wide("vhead.lst"), 1), 0);
  EXPECT_EQ(std::string(read.GetPVDPublisher()), std::string(1023, 'P'));

  MessageLog log;
  const std::u16string tooLong(1024, u'V');
  ASSERT_EQ(head.SetVolumeName(u"KEEP"), 0);
  // A refused setter call empties the field: "KEEP" is gone afterwards. The file reader further
  // down behaves differently and keeps the old value when a line is too long.
  EXPECT_EQ(head.SetVolumeName(tooLong.c_str()), -1);
  EXPECT_STREQ(head.GetPVDVolumeName(), "");
  EXPECT_EQ(log.messages.back(), "E:VolHead: The value of Volume Name is longer than 1023 characters.");
  EXPECT_EQ(head.SetPublisher(std::u16string(1024, u'P').c_str()), -1);

  // Both values exceed their limits, 1023 for Publisher and 63 for Creation, and a normal line
  // follows. The read as a whole still succeeds with 0.
  WriteAll(folder.File("long.lst"), "Publisher:" + std::string(1024, 'P') +
                                        "\nCreation:" + std::string(1000, '1') + "\nVolume Name:AFTER\n");
  VolHead kept;
  ASSERT_EQ(kept.SetPublisher(u"OLD"), 0);
  ASSERT_EQ(kept.SetCreation("1/1/2002 0:0:0.00 0"), 0);
  ASSERT_EQ(kept.UploadFromFile(folder.Wide("long.lst"), 1), 0);
  EXPECT_STREQ(kept.GetPVDPublisher(), "OLD");
  EXPECT_STREQ(kept.GetPVDCreation(), "1/1/2002 0:0:0.00 0");
  EXPECT_STREQ(kept.GetPVDVolumeName(), "AFTER");  // the next line is still read as its own
  // The messages come in file order, Publisher first, so it is the last but one.
  EXPECT_EQ(log.messages[log.messages.size() - 2],
            "E:VolHead: The value of Publisher is longer than 1023 characters.");
  EXPECT_EQ(log.messages.back(), "E:VolHead: The value of Creation is longer than 63 characters.");
  EXPECT_EQ(kept.SetCDIApp(std::string(64, 'C').c_str()), -1);
}

TEST(VolHead, ApplicationRoundTrip) {
  // The program reads "vhead.lst" (quietly when missing), sets the Volume
  // Name from its disc information and writes the file back.
  TempFolder folder;
  VolHead first;
  MessageLog log;
  // The failing read is part of the normal first run, and the log stays empty through the whole
  // test.
  EXPECT_EQ(first.UploadFromFile(folder.Wide("vhead.lst"), 0), -1);
  first.SetDefault("");
  ASSERT_EQ(first.SetVolumeName(u"MY_DISC"), 0);
  ASSERT_EQ(first.SetPublisher(u"ACME"), 0);
  ASSERT_EQ(first.WriteToFile(folder.Wide("vhead.lst")), 0);
  VolHead second;
  ASSERT_EQ(second.UploadFromFile(folder.Wide("vhead.lst"), 0), 0);
  // Replacing one field and writing back must carry the other fields over, which the third header
  // confirms by its publisher.
  ASSERT_EQ(second.SetVolumeName(u"OTHER_DISC"), 0);
  ASSERT_EQ(second.WriteToFile(folder.Wide("vhead.lst")), 0);
  VolHead third;
  ASSERT_EQ(third.UploadFromFile(folder.Wide("vhead.lst"), 0), 0);
  EXPECT_STREQ(third.GetPVDVolumeName(), "OTHER_DISC");
  EXPECT_STREQ(third.GetPVDPublisher(), "ACME");
  EXPECT_STREQ(third.GetPVDCreation(), "now");
  EXPECT_TRUE(log.messages.empty());
}

// The character checks return 0 for an acceptable text, otherwise the first offending character
// itself, such as ';' for "AB;1". The D2 set adds the dot and the semicolon to the D set, and the
// A set also takes blanks and '!'.
TEST(CheckCharUtil, ChecksAndCopies) {
  EXPECT_EQ(CheckCharUtil("ABC_09").check_D_char(), 0);
  EXPECT_EQ(CheckCharUtil("AB;1").check_D_char(), ';');
  EXPECT_EQ(CheckCharUtil("AB.C;1").check_D2_char(), 0);
  EXPECT_EQ(CheckCharUtil("A B!").check_A_char(), 0);
  EXPECT_EQ(CheckCharUtil("A$B").check_A_char(), '$');
  EXPECT_EQ(CheckCharUtil("").check_D_char(), 0);
  EXPECT_EQ(CheckCharUtil(nullptr).check_D_char(), 0);
  // Null and empty differ here only: null fails the 8.3 check, while empty passes it. The
  // character checks treat both as acceptable.
  EXPECT_FALSE(CheckCharUtil(nullptr).check_83_char());
  EXPECT_TRUE(CheckCharUtil("").check_83_char());
  EXPECT_TRUE(CheckCharUtil(".PROFILE").check_83_char());
  EXPECT_TRUE(CheckCharUtil("ABCDEFGH.TXT").check_83_char());
  // Copies and assignments own their texts.
  CheckCharUtil a("a");
  CheckCharUtil b(a);
  CheckCharUtil c("C");
  c = a;
  a = CheckCharUtil("ZZ");
  // b and c were made from a before it became "ZZ". If they shared its buffer, they could not
  // still report the lower-case 'a'.
  EXPECT_EQ(b.check_D_char(), 'a');
  EXPECT_EQ(c.check_D_char(), 'a');
  EXPECT_EQ(a.check_D_char(), 0);
}

}  // namespace
