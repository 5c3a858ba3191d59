// The tape labels and file marks: the golden bytes of new labels on their
// record files, one setter table per layout, the list lines, Print,
// PrintHex and the failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "DdpTapeLabels.h"
#include "DdpTestSupport.h"
#include "FileTestSupport.h"
#include "TextCodec.h"

namespace {

using ddptest::Wide;
using ddptest::Blanks;
using filetest::Exists;
using filetest::ReadAll;
using filetest::TempFolder;

// Checks the 80-byte labels, which share CddpLabel, and the file mark Cddp_fm, which has a list
// line but writes no file. HDR1 and EOF1 have one layout and HDR2 and EOF2 another, so each pair
// differs in its first four bytes and the setter tables mix both kinds. A table row holds a
// function that builds a label and applies setters; CheckSetters calls it and compares raw bytes
// from an offset. The remaining tests cover the text forms and the files.
std::string Bytes(const CddpLabel& record) { return std::string(record.GetData(), CddpLabel::kSize); }

// A new label of kind R changed by apply.
template <typename R>
std::function<std::unique_ptr<CddpLabel>()> With(void (*apply)(R&)) {
  // The lambda holds only a function pointer, so it can be copied into std::function and builds a
  // fresh label on each call. The setters run on the concrete kind R before the result is handed
  // over as a CddpLabel. The apply argument must be a lambda without captures, or it will not
  // convert to the pointer.
  return [apply] {
    auto record = std::make_unique<R>();
    apply(*record);
    return std::unique_ptr<CddpLabel>(std::move(record));
  };
}

TEST(DdpTapeLabels, NewLabelsOnTheirRecordFiles) {
  // These 76 bytes follow the four-letter label: FID 17, FSID 6 starting with "DVD", then FSN,
  // FSQN and GN with 4 each, GVN 2, CD and ED 6 each, ACC 1, BC 6, SC 13 and 7 reserved.
  const std::string file1 =
      Blanks(17) + "DVD" + Blanks(3) + "000100010001" + "01" + Blanks(13) + "000000" + Blanks(20);
  const struct {
    const char* name;
    std::function<std::unique_ptr<CddpLabel>()> make;
    std::string bytes;
  } cases[] = {
      {"VOL1", [] { return std::make_unique<Cddp_vol1>(); },
       "VOL1NOTSET" + Blanks(27) + "UNKNOWN" + Blanks(35) + "4"},
      {"HDR1", [] { return std::make_unique<Cddp_hdr1>(); }, "HDR1" + file1},
      {"EOF1", [] { return std::make_unique<Cddp_eof1>(); }, "EOF1" + file1},
      {"HDR2", [] { return std::make_unique<Cddp_hdr2>(); },
       "HDR2F1638402048" + Blanks(35) + "00" + Blanks(28)},
      {"EOF2", [] { return std::make_unique<Cddp_eof2>(); },
       "EOF2F1638402048" + Blanks(35) + "00" + Blanks(28)},
  };
  TempFolder folder;
  int32_t number = 105;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This guards the table itself: a miscounted run of blanks stops here and is not mistaken for
    // a wrong record.
    ASSERT_EQ(c.bytes.size(), 80u);
    auto record = c.make();
    EXPECT_EQ(record->WriteRecordFile(Wide(folder.Path()), number), 80);
    EXPECT_EQ(ReadAll(folder.Path() + "/ddp_" + std::to_string(number) + ".dat"), c.bytes);
    // A number of its own for each label, 105 to 109, keeps one case from reading the file of
    // another.
    ++number;
  }
}

// A label changed by setters and the bytes expected from offset on.
struct SetterCase {
  const char* name;
  std::function<std::unique_ptr<CddpLabel>()> apply;
  size_t offset;
  std::string field;
};

// Taking the array by reference lets N be deduced, so a row added to a table is checked without a
// count to update.
template <size_t N>
void CheckSetters(const SetterCase (&cases)[N]) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The setters run here, inside the trace, so an expectation within a row's lambda is reported
    // with the row's name.
    const auto record = c.apply();
    EXPECT_EQ(Bytes(*record).substr(c.offset, c.field.size()), c.field);
  }
}

TEST(DdpTapeLabels, FirstLabelSetters) {
  // Offsets are counted from the start of the label, and many expected texts reach into the next
  // field to catch an overrun. SetFID stops at the shortest of the given length, the end of the
  // text and 17 bytes: "AB" with length 40 gives "AB" and 15 blanks, and 26 letters keep A to Q
  // with "DVD" intact behind them.
  const SetterCase cases[] = {
      {"FID MAIN.DAT 8", With<Cddp_hdr1>([](Cddp_hdr1& r) { r.SetFID("MAIN.DAT", 8); }), 4,
       "MAIN.DAT" + Blanks(9) + "DVD"},
      {"FID length 0 blanks", With<Cddp_hdr1>([](Cddp_hdr1& r) {
         r.SetFID("MAIN.DAT", 8);
         // Length 0 clears the name set just before, so the field is blanked before anything is
         // copied.
         r.SetFID("MAIN.DAT", 0);
       }),
       4, Blanks(17)},
      {"FID length past the text and the field", With<Cddp_eof1>([](Cddp_eof1& r) { r.SetFID("AB", 40); }), 4,
       "AB" + Blanks(15) + "DVD"},
      {"FID longer than the field",
       With<Cddp_eof1>([](Cddp_eof1& r) { r.SetFID("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26); }), 4,
       "ABCDEFGHIJKLMNOPQDVD"},
      {"BC 143444 on EOF1", With<Cddp_eof1>([](Cddp_eof1& r) { r.SetBC(143444); }), 54, "143444 "},
      {"BC 12 on EOF1", With<Cddp_eof1>([](Cddp_eof1& r) { r.SetBC(12); }), 54, "000012"},
      {"GVN 1 keeps CD", With<Cddp_hdr1>([](Cddp_hdr1& r) {
         // CD is set first, so that a GVN write running past its 2 bytes at 39 would damage the CD
         // text at 41.
         r.SetCD("261214", 6);
         r.SetGVN(1);
       }),
       39, "01261214"},
      {"FSQN 7, FSN and GN", With<Cddp_hdr1>([](Cddp_hdr1& r) {
         // In the record FSN comes first at 27, then FSQN at 31 and GN at 35, hence "0002",
         // "0007", "0012". A value too wide for its 4 digits keeps the leading ones: 123456
         // becomes "1234".
         r.SetFSN(2);
         r.SetFSQN(7);
         r.SetGN(12);
       }),
       27, "000200070012"},
      {"FSQN too wide keeps 4", With<Cddp_hdr1>([](Cddp_hdr1& r) { r.SetFSQN(123456); }), 27, "00011234"},
      {"ED", With<Cddp_eof1>([](Cddp_eof1& r) { r.SetED("261231", 6); }), 41, Blanks(6) + "261231"},
      {"BC null text on HDR1",
       With<Cddp_hdr1>([](Cddp_hdr1& r) { r.SetBC(static_cast<const char*>(nullptr)); }), 54, "000000"},
      {"FSID null blanks", With<Cddp_hdr1>([](Cddp_hdr1& r) { r.SetFSID(nullptr); }), 21, Blanks(6) + "0001"},
      {"ACC and SC", With<Cddp_hdr1>([](Cddp_hdr1& r) {
         // ACC is the single byte at 53, the untouched BC follows with six zeros, and SC starts at
         // 60, where nine letters are padded to 13.
         r.SetACC("A");
         r.SetSC("QUILLMARK");
       }),
       53, "A000000QUILLMARK" + Blanks(4) + " "},
      {"SC null keeps", With<Cddp_hdr1>([](Cddp_hdr1& r) {
         r.SetSC("QUILLMARK");
         // Null leaves SC as it was, whereas FSID and RID are blanked by null.
         r.SetSC(nullptr);
       }),
       60, "QUILLMARK"},
      {"RID short blanks the rest", With<Cddp_vol1>([](Cddp_vol1& r) { r.SetRID("R1"); }), 4,
       "R1" + Blanks(5)},
      {"RID null", With<Cddp_vol1>([](Cddp_vol1& r) { r.SetRID(nullptr); }), 4, Blanks(6)},
  };
  CheckSetters(cases);
}

TEST(DdpTapeLabels, SecondLabelSetters) {
  // RF is the byte at 4, BS takes 5 to 9, RS 10 to 14 and BOL 50 to 51. Numbers are padded with
  // zeros to five digits, so 16 becomes "00016", and setting BS must leave RS beside it alone.
  const SetterCase cases[] = {
      {"RF D", With<Cddp_hdr2>([](Cddp_hdr2& r) { EXPECT_EQ(r.SetRF("D"), 0); }), 4, "D16384"},
      {"RF null and empty keep", With<Cddp_hdr2>([](Cddp_hdr2& r) {
         // Null and empty count as nothing to set: the status is 0 and the default F stays.
         EXPECT_EQ(r.SetRF(nullptr), 0);
         EXPECT_EQ(r.SetRF(""), 0);
       }),
       4, "F"},
      {"BS 32864 keeps RS", With<Cddp_eof2>([](Cddp_eof2& r) { r.SetBS(32864); }), 5, "3286402048"},
      {"RS 16", With<Cddp_hdr2>([](Cddp_hdr2& r) { r.SetRS(16); }), 10, "00016 "},
      {"BS 128 number", With<Cddp_hdr2>([](Cddp_hdr2& r) { r.SetBS(128); }), 5, "00128"},
      {"texts 00128 twice", With<Cddp_eof2>([](Cddp_eof2& r) {
         r.SetBS("00128");
         r.SetRS("00128");
       }),
       4, "F0012800128 "},
      {"BS null keeps", With<Cddp_hdr2>([](Cddp_hdr2& r) {
         r.SetBS(static_cast<const char*>(nullptr));
         // An empty text keeps RS just as null keeps BS, so both defaults remain.
         r.SetRS("");
       }),
       5, "1638402048"},
      {"BOL 00 leaves the rest blank", With<Cddp_hdr2>([](Cddp_hdr2& r) { r.SetBOL("00"); }), 50,
       "00" + Blanks(28)},
      {"BOL 12", With<Cddp_hdr2>([](Cddp_hdr2& r) { r.SetBOL("12"); }), 49, " 12 "},
  };
  CheckSetters(cases);
}

TEST(DdpTapeLabels, RecordFormatRefusesOtherLetters) {
  Cddp_hdr2 record;
  // This message goes to stderr, unlike the failed-open message of the read calls, which goes to
  // stdout.
  testing::internal::CaptureStderr();
  EXPECT_EQ(record.SetRF("A"), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error: DDP_HDR2: Record Format must be 'F'(0x46) or 'D'(0x44).  (0x41)\n");
  // The refused letter is not stored, so the record still holds its default.
  EXPECT_EQ(record.GetData()[4], 'F');
}

TEST(DdpTapeLabels, ListLines) {
  const struct {
    const char* name;
    // The rows return CddpType, the base that declares MakeListLine, so that the file mark fits in
    // one table with the labels.
    std::function<std::unique_ptr<CddpType>()> make;
    int32_t number;
    std::u16string line;
  } cases[] = {
      {"VOL1", [] { return std::make_unique<Cddp_vol1>(); }, 1, u"VOL1  0  \"/d/out/ddp_1.dat\"  80  80\n"},
      {"HDR1", [] { return std::make_unique<Cddp_hdr1>(); }, 2, u"HDR1  0  \"/d/out/ddp_2.dat\"  80  80\n"},
      {"EOF1", [] { return std::make_unique<Cddp_eof1>(); }, 109,
       u"EOF1  0  \"/d/out/ddp_109.dat\"  80  80\n"},
      {"HDR2", [] { return std::make_unique<Cddp_hdr2>(); }, 3, u"HDR2  0  \"/d/out/ddp_3.dat\"  80  80\n"},
      {"EOF2", [] { return std::make_unique<Cddp_eof2>(); }, 4, u"EOF2  0  \"/d/out/ddp_4.dat\"  80  80\n"},
      {"FM", [] { return std::make_unique<Cddp_fm>(); }, 5, u"FM  0  \"-\"  0  0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char16_t line[CddpType::kListLineCapacity] = {};
    EXPECT_EQ(c.make()->MakeListLine(line, u"/d/out", c.number), static_cast<int32_t>(c.line.size()));
    EXPECT_EQ(std::u16string(line), c.line);
  }

  Cddp_fm mark;
  char16_t line[CddpType::kListLineCapacity] = {};
  // The line of a file mark is fixed: 7 characters before the quotes, 3 for the quoted dash and 7
  // after, 17 in total, whatever the folder or number.
  EXPECT_EQ(mark.MakeListLine(line, u"/some/other/folder", 123456), 17);
  TempFolder folder;
  EXPECT_EQ(mark.WriteRecordFile(Wide(folder.Path()), 5), 0);
  // The write returns 0 and creates no file, so a mark's number has no ddp_N.dat behind it.
  EXPECT_FALSE(Exists(folder.Path() + "/ddp_5.dat"));
}

TEST(DdpTapeLabels, PrintShowsEveryField) {
  Cddp_eof1 eof1;
  eof1.SetFID("MAIN.DAT", 8);
  Cddp_hdr1 hdr1;
  Cddp_hdr2 hdr2;
  testing::internal::CaptureStdout();
  eof1.Print();
  hdr1.Print();
  hdr2.Print();
  const std::string printed = testing::internal::GetCapturedStdout();
  // EOF1 labels its reserved bytes RSERV while HDR1 prints RSRV, so the two texts are not
  // interchangeable even though the layout is the same.
  const std::string eof1Text = "EOF1  : \nLID   :  EOF1\nFID   :  MAIN.DAT" + Blanks(9) +
                               "\nFSID  :  DVD   \nFSN   :  0001\nFSQN  :  0001\nGN    :  0001\nGVN   :  01\n"
                               "CD    :  " +
                               Blanks(6) + "\nED    :  " + Blanks(6) +
                               "\nACC   :   \n"
                               "BC    :  000000\nSC    :  " +
                               Blanks(13) + "\nRSERV :  " + Blanks(7) + "\n";
  EXPECT_EQ(printed.substr(0, eof1Text.size()), eof1Text);
  // The three labels were printed into one capture, so the end of HDR1 can be matched together
  // with the HDR2 title that follows it.
  EXPECT_NE(printed.find("\nRSRV  :  " + Blanks(7) + "\nHDR2  : \n"), std::string::npos);
  EXPECT_NE(printed.find("HDR2  : \nLID   :  HDR2\nRF    :  F\nBS    :  16384\nRS    :  02048\nRSRV  :  " +
                         Blanks(35) + "\nBOL   :  00\nRSRV  :  " + Blanks(28) + "\n"),
            std::string::npos);

  Cddp_vol1 vol1;
  testing::internal::CaptureStdout();
  vol1.Print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "VOL1  : \nLID   :  VOL1\nRID   :  NOTSET\nACC   :   \nRSRV  :  " + Blanks(26) +
                "\nOID   :  UNKNOWN" + Blanks(7) + "\nRSRV  :  " + Blanks(28) + "\nLSV   :  4\n");
}

TEST(DdpTapeLabels, PrintHexOfNewVolumeLabel) {
  Cddp_vol1 vol1;
  char* text = nullptr;
  size_t size = 0;
  std::FILE* stream = open_memstream(&text, &size);
  ASSERT_NE(stream, nullptr);
  vol1.PrintHex(stream);
  // The stream must be closed before text and size are read, because open_memstream only brings
  // them up to date on a flush or close. The buffer then belongs to the caller and is released
  // with free.
  std::fclose(stream);
  const std::string printed(text, size);
  std::free(text);
  // Each field is shown as two hex digits per byte, so "NOTSET" becomes 4e4f54534554 and a blank
  // 20. The two reserved runs that Print shows are left out here.
  EXPECT_EQ(printed,
            "***** VOL1 *****\n"
            "               Label ID : 564f4c31\n"
            "                Reel ID : 4e4f54534554\n"
            "          Accessibility : 20\n"
            "               Owner Id : 554e4b4e4f574e20202020202020\n"
            " Label Standard Version : 34\n"
            "****************\n");
}

TEST(DdpTapeLabels, ReadBackAndFailures) {
  TempFolder folder;
  Cddp_hdr1 written;
  // The 12 characters of the name differ from the default blanks, so a reader that kept its own
  // bytes would fail the comparison below.
  written.SetFID("VIDEO_TS.IFO", 12);
  ASSERT_EQ(written.WriteRecordFile(Wide(folder.Path()), 6), 80);
  Cddp_hdr1 read;
  EXPECT_EQ(read.ReadBack(Wide(folder.Path()), 6), 80);
  EXPECT_EQ(Bytes(read), Bytes(written));

  Cddp_eof2 eof2;
  testing::internal::CaptureStdout();
  EXPECT_EQ(eof2.ReadBack(Wide(folder.Path()), 9), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error: Open DDP file failed. (File: " + folder.Path() + "/ddp_9.dat)\n");
  // A failed read clears the label, so even its four identifying letters are gone.
  EXPECT_EQ(Bytes(eof2), std::string(80, '\0'));

  Cddp_vol1 vol1;
  // The missing folder is not created; the write gives -1.
  EXPECT_EQ(vol1.WriteRecordFile(Wide(folder.Path() + "/missing"), 1), -1);
}

}  // namespace
