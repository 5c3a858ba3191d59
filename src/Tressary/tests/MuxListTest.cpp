// Tests of the multiplexer list reader: one table of lines and the entries
// they make (or their refusal), line numbers of the refusals, iteration
// and the reading of a list at 25 frames a second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MuxList.h"

namespace {

using filetest::TempFolder;
using filetest::WriteAll;

// A null pointer becomes "(unset)" so that a time that was not set can be told from one set to
// zero or to empty text; building an MString first would hide that difference from the table
// below.
std::string Text(const char16_t* text) { return text ? MString(text).ToUtf8() : "(unset)"; }
std::string Text(const MString& text) { return text.ToUtf8(); }

// Reads the text as a list; the standard error output goes to errors.
std::unique_ptr<MuxList> ReadList(const TempFolder& folder, const std::string& text,
                                  std::string* errors = nullptr, int frameType = 3) {
  // The same file name is written on each call, so a caller can read many texts through one
  // folder, while the new list below keeps entries from piling up between calls.
  WriteAll(folder.File("list.lst"), text);
  auto list = std::make_unique<MuxList>();
  // The frame type has to be in place before the read, because the entries' times are built with
  // it: type 1 gives 25 frames a second in TimesAreReadWithTheListsFrameType.
  list->SetFrameType(frameType);
  // The capture encloses the read alone. GoogleTest allows one stderr capture at a time, so it
  // must be fetched before the next call starts another.
  testing::internal::CaptureStderr();
  const int result = list->ReadList(folder.Wide("list.lst"));
  const std::string captured = testing::internal::GetCapturedStderr();
  if (errors) *errors = captured;
  // Refused lines do not make the read fail: the result stays 0 and they show up in the error
  // output alone. EXPECT is needed here because the ASSERT macros return without a value and would
  // not compile in a function that returns a pointer.
  EXPECT_EQ(result, 0);
  return list;
}

// One line of a list with the values its entry must report. The texts are UTF-8 and are compared
// through Text(), so a null getter result has to be written as "(unset)", not as an empty string.
struct LineCase {
  const char* name;
  const char* line;
  int type;
  int id;
  const char* muxTime;
  const char* file;
  const char* cell;
  const char* track;
  const char* startTime;  // "(unset)" for a time never set
  const char* endTime;
  // Stays at -1 unless the line has exactly one word after its file, as in the row that ends in 5.
  int value;
};

TEST(MuxList, LinesMakeEntries) {
  // In the full video line, the third and fourth times after the file become start and end (1 s
  // and 5 s); the first two reach none of the checked fields. A line that stops after its file
  // gets zero times, but a single word there is taken as the value and leaves both times unset. An
  // unquoted cell name is dropped without a refusal.
  const LineCase cases[] = {
      {"unquoted cell line with tabs", "CEL\t1\t00:00:00:00\tdefault_cell_1\n", 20, 1, "00:00:00:00", "", "",
       "", "00:00:00:00", "00:00:00:00", -1},
      {"quoted cell line", "CEL 2 00:00:05:00 \"Cell two\"\n", 20, 2, "00:00:05:00", "", "Cell two", "",
       "00:00:00:00", "00:00:00:00", -1},
      {"DivX keyword and number alone", "DV 3\n", 28, 3, "00:00:00:00", "Divx", "", "", "00:00:00:00",
       "00:00:00:00", -1},
      {"DivX line whatever it holds", "DV 4 01:00:00:00 \"x.avi\" 9\n", 28, 4, "00:00:00:00", "Divx", "", "",
       "00:00:00:00", "00:00:00:00", -1},
      {"audio line ending after its file", "A 1 00:00:01:00 \"my audio.ac3\"\n", 14, 1, "00:00:01:00",
       "my audio.ac3", "", "", "00:00:00:00", "00:00:00:00", -1},
      {"one word after the file is the value", "A 2 00:00:00:00 \"a.ac3\" 5\n", 14, 2, "00:00:00:00", "a.ac3",
       "", "", "(unset)", "(unset)", 5},
      {"full video line",
       "V 1 00:00:00:00 \"v.m2v\" 00:00:00:00 00:00:00:00 00:00:01:00 "
       "00:00:05:00 \"Track 1\" 19 \"cc1.txt\" \"-\"\n",
       11, 1, "00:00:00:00", "v.m2v", "", "Track 1", "00:00:01:00", "00:00:05:00", -1},
      {"still line with ignored extras",
       "ST 1 00:00:00:00 \"j.m2v\" 00:00:00:00 00:00:00:00 "
       "00:00:00:00 00:00:00:00 \"jacket\" 3 \"a\" \"b\"\n",
       27, 1, "00:00:00:00", "j.m2v", "", "jacket", "00:00:00:00", "00:00:00:00", -1},
      {"template path with backslashes", "PCI 1 00:00:00:00 \"C:\\work\\t.1.pci\"\n", 16, 1, "00:00:00:00",
       "C:/work/t.1.pci", "", "", "00:00:00:00", "00:00:00:00", -1},
      {"video keywords of seamless kinds", "V_NSM 2 00:00:00:00 \"n.m2v\"\n", 13, 2, "00:00:00:00", "n.m2v",
       "", "", "00:00:00:00", "00:00:00:00", -1},
  };
  // Lines that make no entry, each reported as unrecognised.
  const char* const refused[] = {
      "XYZ 1 00:00:00:00 \"x.m2v\"\n",                        // unknown keyword
      "v 1 00:00:00:00 \"x.m2v\"\n",                          // keyword in another case
      "\n",                                                   // blank line
      "V\n",                                                  // keyword alone
      "V 1\n",                                                // a stream's keyword and number
      "V one 00:00:00:00 \"x\"\n",                            // number that is no number
      "A 1 00:00:00:00 \"a.ac3\" 00:00:00:00 00:00:00:00\n",  // two words after the file
      "A 1 00:00:00:00 \"a.ac3\" 1 2 3\n",                    // three words after the file
  };
  TempFolder folder;
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string errors;
    auto list = ReadList(folder, c.line, &errors);
    // Stops the test here when the entry is missing, since the head is dereferenced below.
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(errors, "");
    const MuxEntry* e = list->GetHead();
    EXPECT_EQ(e->GetType(), c.type);
    EXPECT_EQ(e->GetId(), c.id);
    EXPECT_EQ(Text(e->GetMuxTimeText()), c.muxTime);
    EXPECT_EQ(Text(e->GetFile()), c.file);
    EXPECT_EQ(Text(e->GetCellName()), c.cell);
    EXPECT_EQ(Text(e->GetTrackName()), c.track);
    EXPECT_EQ(Text(e->GetStartTimeText()), c.startTime);
    EXPECT_EQ(Text(e->GetEndTimeText()), c.endTime);
    EXPECT_EQ(e->GetValue(), c.value);
  }
  for (const char* line : refused) {
    SCOPED_TRACE(line);
    std::string errors;
    EXPECT_EQ(ReadList(folder, line, &errors)->GetCount(), 0);
    EXPECT_EQ(errors, "line 1 is unrecognized\n");
  }
}

// Four lines are read in one go and then walked with GetHead and GetNext, so the checks must stay
// in the order of the lines.
TEST(MuxList, OptionsOfAudioSubpictureAndVideoLines) {
  TempFolder folder;
  auto list = ReadList(folder,
                       "V 1 00:00:00:00 \"v.m2v\" 0 0 0 0 \"t\" 19 \"cc1.txt\" \"cc 2.txt\"\n"
                       "V 1 00:00:00:00 \"v.m2v\" 0 0 0 0 \"t\" 5 \"-\" \"-\"\n"
                       "A 2 00:00:00:00 \"p.wav\" 0 0 0 0 \"t\" 2 16 48000 0 1 7 9\n"
                       "SP 4 00:00:00:00 \"s.sup\" 0 0 0 00:00:02:00 \"subs\" 7\n");
  ASSERT_EQ(list->GetCount(), 4);
  // The option 19 is 16 + 3: the 3 comes back as the switch and the 16 as drop frame 1. The next
  // line's option 5 gives switch 0, although its two lowest bits would be 1, because switch values
  // outside 1 to 3 become 0.
  const MuxEntry* flags13 = list->GetHead();
  EXPECT_EQ(flags13->GetLine21Switch(), 3);
  EXPECT_EQ(flags13->GetLine21DropFrame(), 1);
  EXPECT_EQ(Text(flags13->GetLine21File1()), "cc1.txt");
  EXPECT_EQ(Text(flags13->GetLine21File2()), "cc 2.txt");
  const MuxEntry* flags5 = list->GetNext();
  EXPECT_EQ(flags5->GetLine21Switch(), 0);
  EXPECT_EQ(flags5->GetLine21DropFrame(), 0);
  const MuxEntry* pcm = list->GetNext();
  // The getter returns a bare pointer, so the constant supplies the length; the comparison also
  // fails if that count stops being seven.
  const std::vector<int> pcmInfo(pcm->GetPcmInfo(), pcm->GetPcmInfo() + MuxEntry::kPcmInfoCount);
  EXPECT_EQ(pcmInfo, (std::vector<int>{2, 16, 48000, 0, 1, 7, 9}));
  const MuxEntry* subpicture = list->GetNext();
  EXPECT_EQ(subpicture->GetSubpictOption(), 7);
  EXPECT_EQ(Text(subpicture->GetEndTimeText()), "00:00:02:00");
  // Total frames count from 1: two seconds at 30 frames are 60 frames, plus 1 gives 61.
  EXPECT_EQ(subpicture->GetEndTime()->GetTotalFrame(), 61);
  EXPECT_EQ(list->GetNext(), nullptr);
}

// Line numbers count from 1 and include comments and refused lines.
TEST(MuxList, RefusedLinesAreNumberedWithCommentsCounted) {
  TempFolder folder;
  std::string errors;
  auto list = ReadList(folder,
                       "# mux list\n"
                       "V 1 00:00:00:00 \"v.m2v\"\n"
                       "# between two entries\n"
                       "BAD 1 00:00:00:00 \"x\"\n"
                       "A 1 00:00:00:00 \"a.ac3\"\r\n"
                       "\n"
                       "A 2 00:00:00:00 \"" +
                           std::string(3000, 'y') +
                           "\"\n"
                           "SP 1 00:00:00:00 \"s.sup\"\n",
                       &errors);
  EXPECT_EQ(errors, "line 4 is unrecognized\nline 6 is unrecognized\nline 7 is unrecognized\n");
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_EQ(list->GetHead()->GetType(), MuxEntry::kVideo);
  EXPECT_EQ(list->ViewNext()->GetType(), MuxEntry::kAudio);
  EXPECT_EQ(list->GetHead()->GetType(), MuxEntry::kVideo);  // ViewNext kept the cursor
  EXPECT_EQ(Text(list->GetNext()->GetFile()), "a.ac3");
  EXPECT_EQ(list->GetNext()->GetType(), MuxEntry::kSubpicture);
  // The cursor is on the last entry now, so looking ahead gives null.
  EXPECT_EQ(list->ViewNext(), nullptr);
}

TEST(MuxList, TimesAreReadWithTheListsFrameType) {
  TempFolder folder;
  auto list = ReadList(folder, "V 1 00:00:01;10 \"v.m2v\" 0 0 00:00:00;00 00:00:02;00 \"t\"\n", nullptr, 1);
  ASSERT_EQ(list->GetCount(), 1);
  const MuxEntry* e = list->GetHead();
  EXPECT_EQ(e->GetFrameType(), 1);
  EXPECT_EQ(e->GetMuxTime()->GetFrameRate(), 25.0);
  // 1 second at 25 frames plus 10 frames plus 1, as the count starts at 1, gives 36; the end time
  // below is 2 * 25 + 1 = 51. The semicolon before the frames is read like a colon.
  EXPECT_EQ(e->GetMuxTime()->GetTotalFrame(), 36);
  EXPECT_EQ(e->GetEndTime()->GetTotalFrame(), 51);
}

TEST(MuxList, SecondReadAppendsAndMissingFilesFail) {
  TempFolder folder;
  WriteAll(folder.File("a.lst"), "CEL 1 00:00:00:00 \"one\"\n");
  WriteAll(folder.File("b.lst"), "CEL 2 00:00:01:00 \"two\"\n");
  MuxList list;
  // Both getters must accept an empty list and give null.
  EXPECT_EQ(list.GetHead(), nullptr);
  EXPECT_EQ(list.GetNext(), nullptr);
  EXPECT_EQ(list.ReadList(folder.Wide("a.lst")), 0);
  EXPECT_EQ(list.ReadList(folder.Wide("b.lst")), 0);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(Text(list.GetHead()->GetCellName()), "one");
  EXPECT_EQ(Text(list.GetNext()->GetCellName()), "two");
  // A file that cannot be opened and a null path both give -1, and the entries read earlier stay,
  // as the count below shows.
  EXPECT_EQ(list.ReadList(folder.Wide("missing.lst")), -1);
  EXPECT_EQ(list.ReadList(nullptr), -1);
  EXPECT_EQ(list.GetCount(), 2);
}

TEST(MuxEntry, KeywordsAndSwitches) {
  MuxEntry entry;
  EXPECT_EQ(entry.SetType(u"ST"), 27);
  EXPECT_EQ(Text(entry.GetTypeName()), "ST");
  // An unknown keyword gives type 0, yet its text is kept, cut to five characters.
  EXPECT_EQ(entry.SetType(u"TOOLONG"), 0);
  EXPECT_EQ(Text(entry.GetTypeName()), "TOOLO");
  for (int value : {1, 2, 3}) {
    entry.SetLine21Switch(value);
    EXPECT_EQ(entry.GetLine21Switch(), value);
  }
  // Each of these values follows an accepted one or another refused one, so the 0 shows that a
  // refused value clears the switch and does not leave the old setting.
  for (int value : {0, 4, 5, -1}) {
    entry.SetLine21Switch(value);
    EXPECT_EQ(entry.GetLine21Switch(), 0);
  }
  EXPECT_EQ(entry.GetMuxTime(), nullptr);
  EXPECT_EQ(entry.GetMuxTimeText(), nullptr);
  // A time text is cut to the 11 characters of hh:mm:ss:ff, so the two further fields are lost.
  entry.SetMuxTime(u"00:00:01:02:03:04");
  EXPECT_EQ(Text(entry.GetMuxTimeText()), "00:00:01:02");
}

}  // namespace
