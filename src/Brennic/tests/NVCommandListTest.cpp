// Tests of the two command lists: positions, insertion and moving as
// tables, conversion of whole lists to and from text and bytes, the GoTo
// check and the queries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MStringArray.h"
#include "MStringList.h"
#include "NVCommand.h"
#include "NVCommandList.h"

namespace {

// Applies the same edits to C_NVCommandList and CNewCommandList and compares the outcomes as text.
// Goto builds a command recognisable by its line number, Fill numbers a run of them from 1, and
// Show joins the texts with a bar, so one string comparison checks count, order and content
// together. Commands put in by a test carry a number outside the filled run, such as 9 or 8, and
// so stand out in the result. Where the two lists behave differently, the table has a column for
// each.
C_NVCommand Goto(int line) {
  C_NVCommand c;
  c.Set_CMD_GOTO(GOTO_GOTO, static_cast<uint16_t>(line));
  return c;
}

// The list as "GoTo 1|GoTo 2|...".
std::string Show(C_NVCommandList& list) {
  std::string s;
  // The list itself keeps the position that GetNext advances, so calling Show in the middle of
  // another walk over the same list would disturb that walk. An empty list gives a null head and
  // an empty string.
  for (C_NVCommand* c = list.GetHead(); c; c = list.GetNext())
    s += (s.empty() ? "" : "|") + c->ConvertToStr().ToUtf8();
  return s;
}

// This overload reads by index and can take the list as const.
std::string Show(const CNewCommandList& list) {
  std::string s;
  for (int i = 0; i < list.GetCommandNum(); ++i)
    s += (s.empty() ? "" : "|") + list.GetAt(i)->ConvertToStr().ToUtf8();
  return s;
}

// Command k ends up at position k - 1; a count of 0 adds nothing.
template <typename List>
void Fill(List& list, int count) {
  for (int k = 1; k <= count; ++k) list.AddList(Goto(k));
}

// Returns the address of the caller's list, so the call can be passed straight on as an argument.
MStringList* Lines(MStringList& lines, std::initializer_list<const char16_t*> texts) {
  for (const char16_t* t : texts) lines.Add(t);
  return &lines;
}

// Both lists insert after the given position: position 0 in a list of two puts GoTo 9 second. They
// part at the edges. The cursor list ignores a position that does not exist, except 0 in an empty
// list; the indexed list takes -1 as the front and appends for anything past the end.
TEST(NVCommandList, InsertAtTable) {
  struct Case {
    int count, position;
    const char* cursorList;  // C_NVCommandList
    const char* indexList;   // CNewCommandList
  };
  const Case cases[] = {
      {2, 0, "GoTo 1|GoTo 9|GoTo 2", "GoTo 1|GoTo 9|GoTo 2"},
      {2, 1, "GoTo 1|GoTo 2|GoTo 9", "GoTo 1|GoTo 2|GoTo 9"},
      {2, -1, "GoTo 1|GoTo 2", "GoTo 9|GoTo 1|GoTo 2"},
      {2, 2, "GoTo 1|GoTo 2", "GoTo 1|GoTo 2|GoTo 9"},
      {2, 50, "GoTo 1|GoTo 2", "GoTo 1|GoTo 2|GoTo 9"},
      {0, 0, "GoTo 9", "GoTo 9"},
      {0, 1, "", "GoTo 9"},
      {0, -1, "", "GoTo 9"},
  };
  for (const Case& t : cases) {
    C_NVCommandList cursor;
    CNewCommandList indexed;
    Fill(cursor, t.count);
    Fill(indexed, t.count);
    cursor.InsertAt(t.position, Goto(9));
    indexed.InsertAt(t.position, Goto(9));
    EXPECT_EQ(t.cursorList, Show(cursor)) << t.count << " " << t.position;
    EXPECT_EQ(t.indexList, Show(indexed)) << t.count << " " << t.position;
  }
  // The index after this position does not fit in an int, yet the command must still land at the
  // end.
  CNewCommandList far;
  Fill(far, 1);
  far.InsertAt(2147483647, Goto(9));
  EXPECT_EQ("GoTo 1|GoTo 9", Show(far));
}

// The target is the index the command has once the move is done: from 0 to 2 turns 1, 2, 3 into 2,
// 3, 1. A position outside the list changes nothing but still returns true, so the result does not
// tell whether anything moved.
TEST(NVCommandList, MoveTable) {
  struct Case {
    int from, to;
    const char* result;
  };
  const Case cases[] = {
      {0, 2, "GoTo 2|GoTo 3|GoTo 1"}, {2, 0, "GoTo 3|GoTo 1|GoTo 2"}, {1, 2, "GoTo 1|GoTo 3|GoTo 2"},
      {1, 1, "GoTo 1|GoTo 2|GoTo 3"}, {0, 3, "GoTo 1|GoTo 2|GoTo 3"}, {-1, 0, "GoTo 1|GoTo 2|GoTo 3"},
  };
  for (const Case& t : cases) {
    CNewCommandList list;
    Fill(list, 3);
    EXPECT_TRUE(list.Move(t.from, t.to));
    EXPECT_EQ(t.result, Show(list)) << t.from << " " << t.to;
  }
}

TEST(NVCommandList, PositionsOutsideTheListDoNothing) {
  C_NVCommandList cursor;
  CNewCommandList indexed;
  Fill(cursor, 3);
  Fill(indexed, 3);
  EXPECT_EQ(nullptr, cursor.GetAt(3));
  EXPECT_EQ(nullptr, cursor.GetAt(-1));
  EXPECT_EQ(nullptr, indexed.GetAt(-1));
  EXPECT_EQ(nullptr, indexed.GetAt(3));
  cursor.DeleteAt(3);
  indexed.DeleteAt(-1);
  cursor.SetAt(5, Goto(9));
  indexed.SetAt(3, Goto(9));
  EXPECT_EQ("GoTo 1|GoTo 2|GoTo 3", Show(cursor));
  EXPECT_EQ("GoTo 1|GoTo 2|GoTo 3", Show(indexed));

  // Valid positions, step by step: 1, 2, 3 becomes 1, 8, 3, then 8, 3, then 8 alone.
  cursor.SetAt(1, Goto(8));
  indexed.SetAt(1, Goto(8));
  cursor.DeleteAt(0);
  indexed.DeleteAt(0);
  cursor.DeleteTail();
  indexed.DeleteTail();
  EXPECT_EQ("GoTo 8", Show(cursor));
  EXPECT_EQ("GoTo 8", Show(indexed));
  EXPECT_EQ("GoTo 8", cursor.GetTail()->ConvertToStr().ToUtf8());
  cursor.DeleteAll();
  indexed.DeleteAll();
  // Deleting the tail of an empty list must be harmless.
  cursor.DeleteTail();
  indexed.DeleteTail();
  EXPECT_EQ(0, cursor.GetCommandNum());
  EXPECT_EQ(0, indexed.GetCommandNum());
  EXPECT_EQ(nullptr, cursor.GetHead());
}

TEST(NVCommandList, AssignmentsCopyCommandsWithNames) {
  C_NVCommandList cursor;
  Fill(cursor, 2);
  cursor.GetAt(0)->SetObjName(u"Start");
  CNewCommandList indexed;
  // The target starts longer than the source, so leftovers would show if assignment did not
  // replace the whole content.
  Fill(indexed, 5);
  indexed = cursor;
  EXPECT_EQ("GoTo Start|GoTo 2", Show(indexed));
  C_NVCommandList back;
  back = indexed;
  EXPECT_EQ("GoTo Start|GoTo 2", Show(back));
  cursor.GetAt(0)->SetObjName(u"");  // copies, not shared commands
  EXPECT_EQ("GoTo Start|GoTo 2", Show(back));
  C_NVCommandList again;
  again = back;
  CNewCommandList indexedAgain;
  indexedAgain = indexed;
  EXPECT_EQ(Show(back), Show(again));
  EXPECT_EQ(Show(indexed), Show(indexedAgain));
  // Assigning a list to itself keeps it.
  C_NVCommandList& same = again;
  // An assignment that emptied its target before copying would lose the commands here.
  again = same;
  CNewCommandList& sameIndexed = indexedAgain;
  indexedAgain = sameIndexed;
  EXPECT_EQ("GoTo Start|GoTo 2", Show(again));
  EXPECT_EQ("GoTo Start|GoTo 2", Show(indexedAgain));
  // The name only covers the line number in the text; with the name cleared, GoTo Start reads GoTo
  // 1 again.
  again.ClearObjectName();
  EXPECT_EQ("GoTo 1|GoTo 2", Show(again));
}

// Lines are appended after the GoTo 5 already there. A "None" line is skipped without an error,
// while a refused line ends the reading with result 0 and keeps the commands read before it.
TEST(NVCommandList, ConvertFromStrAppendsUntilARefusedLine) {
  struct Case {
    std::initializer_list<const char16_t*> lines;
    int result;
    const char* list;
  };
  const Case cases[] = {
      {{u"GoTo 2", u"None", u"Nop"}, 1, "GoTo 5|GoTo 2|Nop"},
      {{u"GoTo 2", u""}, 0, "GoTo 5|GoTo 2"},
      {{u"GoTo 2", u"if ( GPRM1 = 2 ) break", u"GoTo 3"}, 0, "GoTo 5|GoTo 2"},
      // "none" is no "None" line but reads as None; a line with a missing
      // button is refused.
      {{u"none", u"LinkPTT 3"}, 0, "GoTo 5|None"},
      {{}, 1, "GoTo 5"},
  };
  for (const Case& t : cases) {
    C_NVCommandList list;
    list.AddList(Goto(5));
    MStringList lines;
    // Output of the conversion is kept out of the test log. Each capture must be closed before the
    // next row, as gtest allows only one at a time.
    testing::internal::CaptureStdout();
    EXPECT_EQ(t.result, list.ConvertFromStr(Lines(lines, t.lines)));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(t.list, Show(list));
  }
}

TEST(NVCommandList, ConvertToLinesAndNumberedStrings) {
  C_NVCommandList list;
  list.AddList(Goto(2));
  list.AddList(C_NVCommand());
  MStringList lines;
  // Must be gone afterwards: ConvertToStr replaces the lines instead of appending.
  lines.Add(u"old line");
  list.ConvertToStr(&lines);
  ASSERT_EQ(2, lines.GetSize());
  EXPECT_EQ(u"GoTo 2", lines.GetAt(0)->view());
  EXPECT_EQ(u"Nop", lines.GetAt(1)->view());
  MStringArray numbered;
  list.ConvertToStrings(&numbered);
  ASSERT_EQ(2, numbered.GetSize());
  EXPECT_EQ(u"1:  GoTo 2", numbered.GetAt(0)->view());
  EXPECT_EQ(u"2:  Nop", numbered.GetAt(1)->view());
  // Lines read back into an equal list.
  C_NVCommandList back;
  EXPECT_EQ(1, back.ConvertFromStr(&lines));
  EXPECT_EQ(Show(list), Show(back));
}

// The result is the 1-based position of the first GoTo whose target lies past the end of the list,
// or 0 if there is none. In three commands GoTo 4 at the second place gives 2, while GoTo 3
// passes. GoTo 0 passes too, and so does GoTo 9 under a compare.
TEST(NVCommandList, GotoCheckTable) {
  struct Case {
    std::vector<int> lines;  // -1: a NOP; 100 + n: GoTo n under a compare
    int result;
  };
  const Case cases[] = {
      {{-1, 4, -1}, 2},   {{-1, 3, -1}, 0}, {{0, -1, -1}, 0}, {{1, 2, 9}, 3},
      {{-1, 109, -1}, 0}, {{}, 0},          {{5, 7}, 1},
  };
  for (const Case& t : cases) {
    C_NVCommandList list;
    for (int line : t.lines) {
      C_NVCommand c;
      // Tested first because these values would also pass the check for 0 and above. A -1 matches
      // neither branch and leaves the default command, a NOP.
      if (line >= 100)
        c.Set_CMD_CMP_GOTO(GOTO_GOTO, static_cast<uint16_t>(line - 100), CMP_EQ, 1, PARAM_GPRM, 2);
      else if (line >= 0)
        c = Goto(line);
      list.AddList(c);
    }
    EXPECT_EQ(t.result, list.GotoCheck()) << Show(list);
  }
}

TEST(NVCommandList, ConvertFromDVDAppendsDecodedCommands) {
  // Two words of eight bytes. The first ends in 0x05 and reads as GoTo 5; the second ends in 0x01
  // 0x2C, which is 300, the program chain number of the link.
  const uint8_t bytes[16] = {0x00, 0x01, 0, 0, 0, 0, 0, 0x05, 0x20, 0x04, 0, 0, 0, 0, 0x01, 0x2C};
  CNewCommandList list;
  list.AddList(Goto(1));
  list.ConvertFromDVD(bytes, 2);
  EXPECT_EQ("GoTo 1|GoTo 5|LinkPGCN 300", Show(list));
  EXPECT_EQ(0, std::memcmp(list.GetAt(2)->GetDVDBytes(), bytes + 8, 8));
  // A count of zero, a negative count and a null pointer each add nothing, so the three commands
  // remain.
  list.ConvertFromDVD(bytes, 0);
  list.ConvertFromDVD(bytes, -3);
  list.ConvertFromDVD(nullptr, 2);
  EXPECT_EQ(3, list.GetCommandNum());
}

TEST(NVCommandList, QueriesFindACommandAnywhere) {
  C_NVCommandList list;
  EXPECT_FALSE(list.HasLinkCell16Command());
  EXPECT_FALSE(list.HasLinkJumpCallCommand());
  list.AddList(Goto(1));
  // Placed between two GoTo commands, so a query that looked only at the head or the tail would
  // miss it.
  C_NVCommand cell;
  cell.Set_CMD_LINK(LinkCN, 16, 0);
  list.AddList(cell);
  list.AddList(Goto(2));
  EXPECT_TRUE(list.HasLinkCell16Command());
  EXPECT_TRUE(list.HasLinkCommand());
  EXPECT_TRUE(list.HasLinkJumpCallCommand());
  EXPECT_FALSE(list.HasJumpCallCommand());
  EXPECT_FALSE(list.HasJumpCommand());
  EXPECT_FALSE(list.HasCallSS());
  EXPECT_FALSE(list.HasNVTMR());
  // The list holds no other jump, so HasJumpCommand answering true below shows that a CallSS
  // counts as one.
  C_NVCommand call;
  call.Set_CMD_JUMP(CALL_SS, 0, 1, VTSM_DOM_with_MenuID, MENUID_ROOT);
  C_NVCommand timer;
  timer.Set_CMD_SetNVTMR(PARAM_IMMEDIATE, 10, 2);
  list.AddList(call);
  list.AddList(timer);
  EXPECT_TRUE(list.HasCallSS());
  EXPECT_TRUE(list.HasJumpCallCommand());
  EXPECT_TRUE(list.HasJumpCommand());
  EXPECT_TRUE(list.HasNVTMR());
}

}  // namespace
