// The effects as control-script blocks, line by line: a fade's contrast
// ramp (the point list, every channel, the clamps, the single block, an
// end before the start), the four scroll types with their parity rules and
// speeds, and a wipe's moving column at both speeds, from both sides; the
// refusals of each (areas, types, no length).
#include "SubPicScriptFixture.h"

#include "SubPicEncode.h"

#include "MessageAction.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Compares the control-script lines written for fades, scrolls and wipes with lines spelled out by
// hand. A test makes a timed effect from a start frame and a number of frames, sets its levels,
// type or areas, lets CSubPicEncode fill an MStringList and compares the resulting lines.
// FadeBlock and Join build the expected blocks, ShapeWipe gives the wipes the same recognisable
// colour sets, and MovingColumns reduces a long wipe to frames and columns. The captured messages
// last for a whole test, so ErrorTexts empties them on each call.
class SubPicEffectLines : public SpsFixture {
 protected:
  // Hands over the texts reported since the last call and clears them, so that each row of a table
  // is judged by its own messages alone. Each message must also be an error without a sender.
  std::vector<std::string> ErrorTexts() {
    std::vector<std::string> texts;
    for (const auto& m : messages.messages) {
      EXPECT_EQ(m.kind, kMessageKindError);
      EXPECT_EQ(m.sender, nullptr);
      texts.push_back(m.text);
    }
    messages.messages.clear();
    return texts;
  }
  // The refusal test drains this after each row; the scroll and wipe tests expect it to be still
  // empty at their end.
  dmMessageCapture messages;
};

std::string TimeAt(int frame) { return SpsTimeText(frame); }

// One fade block.
Lines FadeBlock(int frame, int bg, int pa, int e1, int e2) {
  // Even four ints of 11 characters fit: 12 for the command, 44 for the numbers, 3 commas and the
  // terminator make 60 bytes.
  char contrast[64];
  std::snprintf(contrast, sizeof contrast, "set_contr = %d,%d,%d,%d", bg, pa, e1, e2);
  // All four contrasts go into one command, so channels that move in the same frame share a block
  // and an unchanged channel is written again with its old value.
  return SpsWithFeeds({"cmd_exe_time = " + TimeAt(frame), contrast, "cmd_end"});
}

Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A point is keyed by offset and channel, and Find answers -1 where there is none. AddRamp takes
// the channel, the first and last values and the last offset.
TEST_F(SubPicEffectLines, APointAddedLaterForAFrameIsFoundFirst) {
  CFadePointList points;
  points.Add(3, 0, 7);
  points.Add(1, 0, 2);
  points.Add(3, 0, 9);
  points.Add(3, 1, 4);
  // Offset 3 of channel 0 was added twice, as 7 and then as 9; the later one wins without touching
  // channel 1 at the same offset.
  EXPECT_EQ(points.Find(3, 0), 9);
  EXPECT_EQ(points.Find(3, 1), 4);
  EXPECT_EQ(points.Find(1, 0), 2);
  EXPECT_EQ(points.Find(2, 0), -1);
  points.RemoveAll();
  EXPECT_EQ(points.Find(3, 0), -1);

  // A value that leaves 0 to 15 on the way ends the channel with the
  // limit at the last offset.
  points.AddRamp(0, 20, 0, 9);
  // The first point keeps its value even outside the range; only what follows is limited. So 20
  // stays at offset 0, and the next value, still above 15, ends the ramp with 15 at offset 9.
  EXPECT_EQ(points.Find(0, 0), 20);
  EXPECT_EQ(points.Find(9, 0), 15);
  points.AddRamp(1, -3, 5, 9);
  EXPECT_EQ(points.Find(0, 1), -3);
  EXPECT_EQ(points.Find(9, 1), 0);
  // Both lookups must give -1, hence the sum of -2: once a ramp has left the range, no points are
  // left between its first and last offsets.
  for (int offset = 1; offset < 9; ++offset) EXPECT_EQ(points.Find(offset, 0) + points.Find(offset, 1), -2);
}

// Offsets count from the start frame, so a fade of 5 frames from frame 30 has its last block at
// 34, not 35. A single frame has room for the start values only, and a length of 0 writes no
// block.
TEST_F(SubPicEffectLines, AFadeWritesABlockAtEachFrameWhereAChannelMoves) {
  const struct {
    const char* what;
    int start, frames;
    std::vector<int> from, to;  // background, pattern, emphasis 1, emphasis 2
    Lines expected;
  } rows[] = {
      {"emphasis 2 from 0 to 15 over 5 frames: 0, 6, 8, 11, 15",
       30,
       5,
       {0, 15, 15, 0},
       {0, 15, 15, 15},
       Join({FadeBlock(30, 0, 15, 15, 0), FadeBlock(31, 0, 15, 15, 6), FadeBlock(32, 0, 15, 15, 8),
             FadeBlock(33, 0, 15, 15, 11), FadeBlock(34, 0, 15, 15, 15)})},
      {"equal contrasts: one block", 30, 20, {1, 2, 3, 4}, {1, 2, 3, 4}, FadeBlock(30, 1, 2, 3, 4)},
      {"a single frame: one block with the start",
       30,
       1,
       {1, 2, 3, 4},
       {5, 6, 7, 8},
       FadeBlock(30, 1, 2, 3, 4)},
      {"an end before the start: nothing", 30, 0, {1, 2, 3, 4}, {5, 6, 7, 8}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    auto* fade = Timed<OSubPicDcsFade>(kOSubPicDcsFadeClassId, row.start, row.frames);
    for (int i = 0; i < 4; ++i) {
      fade->GetStartContrast()->SetLevel(i, row.from[size_t(i)]);
      fade->GetStopContrast()->SetLevel(i, row.to[size_t(i)]);
    }
    MStringList script;
    // The answer is 0 for each row, including the one that writes nothing: a fade whose end lies
    // before its start is skipped, not refused.
    EXPECT_EQ(CSubPicEncode::WriteFade(fade, script), 0);
    EXPECT_EQ(SpsLines(script), row.expected);
  }

  // 0 to 15 over 30 frames: a step every two frames, the last at the end;
  // channels moving both ways at once, one a frame over 16 frames.
  auto* slow = Timed<OSubPicDcsFade>(kOSubPicDcsFadeClassId, 100, 30);
  // Only the pattern moves here, so the other three channels must appear as 0 in each block
  // without causing blocks of their own.
  SpsSetLevels(slow->GetStartContrast(), {0, 0, 0, 0});
  SpsSetLevels(slow->GetStopContrast(), {0, 15, 0, 0});
  auto* both = Timed<OSubPicDcsFade>(kOSubPicDcsFadeClassId, 200, 16);
  SpsSetLevels(both->GetStartContrast(), {15, 0, 15, 0});
  SpsSetLevels(both->GetStopContrast(), {0, 15, 0, 15});
  Lines slowBlocks, bothBlocks;
  // Offset 2 carries level 1 and offset 28 level 14; the odd frames between them have no block
  // because no channel changes there.
  for (int offset = 0; offset <= 28; offset += 2) {
    const Lines block = FadeBlock(100 + offset, 0, offset / 2, 0, 0);
    slowBlocks.insert(slowBlocks.end(), block.begin(), block.end());
  }
  // The fade's last frame is 100 + 30 - 1 = 129, so level 15 comes one frame after level 14
  // instead of two, and the end value is reached within the fade.
  slowBlocks = Join({slowBlocks, FadeBlock(129, 0, 15, 0, 0)});
  // Sixteen frames give one level a frame: at offset 5 the block at frame 205 reads 10,5,10,5.
  // Falling and rising channels must meet in the same block, not in two blocks for one frame.
  for (int offset = 0; offset <= 15; ++offset)
    bothBlocks = Join({bothBlocks, FadeBlock(200 + offset, 15 - offset, offset, 15 - offset, offset)});
  MStringList script;
  CSubPicEncode::WriteFade(slow, script);
  EXPECT_EQ(SpsLines(script), slowBlocks);
  // Emptied so that the slow fade's lines cannot end up in the next comparison.
  script.DeleteAll();
  CSubPicEncode::WriteFade(both, script);
  EXPECT_EQ(SpsLines(script), bothBlocks);
}

// A scroll over the area, of the type.
struct ScrollRow {
  const char* what;
  int type;
  int frames;
  // In the order X1, Y1, X2, Y2 of the display area, then top and bottom of the pixel area.
  SpsAreas areas;
  Lines expected;  // after the first line of each block, its time
};

// The In types switch the contrast on in their first block and finish with the whole area; the Out
// types only shrink the area and finish by setting all contrasts to 0.
TEST_F(SubPicEffectLines, ScrollsMoveTheAreaTwoLinesAStepAndEndShownOrHidden) {
  // Blocks as (frame, lines...) without their feeds.
  auto blocks = [](std::initializer_list<std::pair<int, Lines>> list) {
    // Lines are collected without feeds first and get them in one go at the end, so the rows can
    // be written as plain text.
    Lines all;
    for (const auto& [frame, lines] : list) {
      all.push_back("cmd_exe_time = " + TimeAt(frame));
      all.insert(all.end(), lines.begin(), lines.end());
      all.push_back("cmd_end");
    }
    return SpsWithFeeds(all);
  };
  Lines downIn;
  for (int n = 2; n <= 16; n += 2) {
    Lines block = {"set_darea = 0,100,719," + std::to_string(100 + n),
                   "set_dspxa = " + std::to_string(20 - n)};
    // Only the first block makes the picture visible; later blocks rely on that contrast staying
    // in force.
    if (n == 2) block.insert(block.begin(), "set_contr = 0,15,15,15");
    downIn = Join({downIn, blocks({{50 + n / 2, block}})});
  }
  downIn = Join({downIn, blocks({{59, {"set_darea = 0,100,719,120", "set_dspxa = 0"}}})});
  // Six lines over 3 frames are again two lines a frame, which leaves one moving block at frame 51
  // and the closing one at frame 52.
  const SpsAreas small{10, 100, 700, 106, 0, 6};
  const ScrollRow rows[] = {
      {"Down In of 20 lines over 10 frames", kDcsScrollDownIn, 10, {0, 100, 719, 120, 0, 20}, downIn},
      {"Down Out", kDcsScrollDownOut, 3, small,
       blocks({{51, {"set_darea = 10,102,700,106", "set_dspxa = 0"}}, {52, {"set_contr = 0,0,0,0"}}})},
      {"Up In", kDcsScrollUpIn, 3, small,
       blocks({{51, {"set_contr = 0,15,15,15", "set_darea = 10,104,700,106", "set_dspxa = 0"}},
               {52, {"set_darea = 10,100,700,106", "set_dspxa = 0"}}})},
      {"Up Out", kDcsScrollUpOut, 3, small,
       blocks({{51, {"set_darea = 10,100,700,104", "set_dspxa = 2"}}, {52, {"set_contr = 0,0,0,0"}}})},
      // Rate 5 frames a step: the end frame is never reached.
      {"a scroll slower than a frame a step",
       kDcsScrollDownIn,
       10,
       {0, 100, 719, 104, 0, 4},
       blocks({{55, {"set_contr = 0,15,15,15", "set_darea = 0,100,719,102", "set_dspxa = 2"}}})},
      // Top 3 and bottom 9 become 4 and 8 (H stays 6); Y1 101 becomes 102.
      {"Down In from lines 3 to 9",
       kDcsScrollDownIn,
       3,
       {0, 101, 719, 107, 3, 9},
       blocks({{51, {"set_contr = 0,15,15,15", "set_darea = 0,102,719,104", "set_dspxa = 6"}},
               {52, {"set_darea = 0,102,719,107", "set_dspxa = 4"}}})},
      {"Up In from lines 3 to 9",
       kDcsScrollUpIn,
       3,
       {0, 101, 719, 107, 3, 9},
       blocks({{51, {"set_contr = 0,15,15,15", "set_darea = 0,106,719,108", "set_dspxa = 4"}},
               {52, {"set_darea = 0,102,719,107", "set_dspxa = 4"}}})},
  };
  for (const ScrollRow& row : rows) {
    SCOPED_TRACE(row.what);
    // The start frame is 50 for each row, and no row expects a block there: the first step comes
    // one frame later, or five for the slow scroll.
    auto* scroll = Timed<OSubPicDcsScroll>(kOSubPicDcsScrollClassId, 50, row.frames);
    scroll->SetType(row.type);
    SpsSetAreas(*scroll, row.areas);
    MStringList script;
    EXPECT_EQ(CSubPicEncode::WriteScroll(scroll, script), 0);
    EXPECT_EQ(SpsLines(script), row.expected);
  }
  EXPECT_TRUE(messages.messages.empty());
}

// Each row breaks one rule and leaves the other settings valid, so the text shows which check
// refused it.
TEST_F(SubPicEffectLines, ScrollsAndWipesAreRefusedWithoutALine) {
  const struct {
    const char* what;
    int32_t classId;
    int type, frames;
    SpsAreas areas;
    // Used by the wipe rows only; the scroll rows leave both at 0.
    int wipeTop, wipeBottom;
    // Start frame 50 appears in the texts as 00:00:01:20, since 1 second of 30 frames and 20 more
    // make 50.
    std::string error;
  } rows[] = {
      {"a scroll past the right edge",
       kOSubPicDcsScrollClassId,
       kDcsScrollDownIn,
       10,
       {0, 100, 720, 120, 0, 20},
       0,
       0,
       "Subpicture encoder failed(SCROLL). The display area is wrong. X2 should be smaller than 720."},
      {"a scroll without lines",
       kOSubPicDcsScrollClassId,
       kDcsScrollUpOut,
       10,
       {0, 100, 719, 120, 5, 5},
       0,
       0,
       "Subpicture encoder failed(SCROLL). The pixel area is wrong. Top should be smaller than bottom."},
      {"a scroll of type 7",
       kOSubPicDcsScrollClassId,
       7,
       10,
       {0, 100, 719, 120, 0, 20},
       0,
       0,
       "Subpicture encoder failed(SCROLL). The scroll type 7 is unknown."},
      {"a scroll of no frame",
       kOSubPicDcsScrollClassId,
       kDcsScrollDownIn,
       0,
       {0, 100, 719, 120, 0, 20},
       0,
       0,
       "Subpicture encoder failed(SCROLL). The scroll at 00:00:01:20 has no length."},
      {"a wipe above line 2",
       kOSubPicDcsWipeClassId,
       kDcsWipeLeft,
       10,
       {0, 1, 719, 120, 0, 20},
       2,
       8,
       "Subpicture encoder failed(WIPE). The display area is wrong. Y1 should be bigger than 2, or equals "
       "2."},
      {"a wipe of no lines",
       kOSubPicDcsWipeClassId,
       kDcsWipeLeft,
       10,
       {0, 100, 719, 120, 0, 20},
       8,
       8,
       "Subpicture encoder failed(WIPE). The wipe area is wrong. Top should be smaller than bottom."},
      {"a wipe of type 5",
       kOSubPicDcsWipeClassId,
       5,
       10,
       {0, 100, 719, 120, 0, 20},
       2,
       8,
       "Subpicture encoder failed(WIPE). The wipe type 5 is unknown."},
      {"a wipe of no frame",
       kOSubPicDcsWipeClassId,
       kDcsWipeRight,
       0,
       {0, 100, 719, 120, 0, 20},
       2,
       8,
       "Subpicture encoder failed(WIPE). The wipe at 00:00:01:20 has no length."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    MStringList script;
    int result = 0;
    if (row.classId == kOSubPicDcsScrollClassId) {
      auto* scroll = Timed<OSubPicDcsScroll>(row.classId, 50, row.frames);
      scroll->SetType(row.type);
      SpsSetAreas(*scroll, row.areas);
      result = CSubPicEncode::WriteScroll(scroll, script);
    } else {
      auto* wipe = Timed<OSubPicDcsWipe>(row.classId, 50, row.frames);
      wipe->SetType(row.type);
      SpsSetAreas(*wipe, row.areas);
      // The wipe's own lines are set apart from the pixel area, so a valid picture area can be
      // combined with an empty wipe area, 8 to 8.
      wipe->GetWipePixelArea()->SetLines(int16_t(row.wipeTop), int16_t(row.wipeBottom));
      result = CSubPicEncode::WriteWipe(wipe, script);
    }
    EXPECT_EQ(result, -1);
    // The checks must come before the first line is written; a half-written block would be left in
    // the script otherwise.
    EXPECT_EQ(SpsLines(script), Lines());
    // Exactly one message a refusal: a second one, or one left from the row before, fails the
    // comparison.
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{row.error});
  }
}

// A wipe of the type and length over columns 100 to x2 of lines 100 to
// 159, changing picture lines 10 to 20; its colour sets told apart.
OSubPicDcsWipe* ShapeWipe(OSubPicDcsWipe* wipe, int type, int x2) {
  // Returns the wipe it was given, so a test can create and shape it in one expression.
  wipe->SetType(type);
  SpsSetAreas(*wipe, {100, 100, x2, 159, 0, 59});
  wipe->GetWipePixelArea()->SetLines(10, 20);
  // The sets do not share a colour, so a px_ctli line tells its origin: 5 to 8 is the part not yet
  // reached, 9 to 12 the changed part, and 1 to 4 appears in set_color only.
  SpsSetLevels(wipe->GetColor(), {1, 2, 3, 4});
  SpsSetLevels(wipe->GetContrast(), {0, 15, 15, 15});
  SpsSetLevels(wipe->GetInitialColor(), {5, 6, 7, 8});
  SpsSetLevels(wipe->GetInitialContrast(), {1, 1, 1, 1});
  SpsSetLevels(wipe->GetChangeColor(), {9, 10, 11, 12});
  SpsSetLevels(wipe->GetChangeContrast(), {2, 2, 2, 2});
  return wipe;
}

// The frames and columns of a wipe's moving blocks (the frame of
// "cmd_exe_time", the column of the second "px_ctli"); the final block
// as column -1.
std::vector<std::pair<std::string, int>> MovingColumns(const Lines& lines) {
  // Works for kDcsWipeRight, where the changed part starts at the moving column. In a wipe from
  // the left that part starts at column 100, so that case compares whole lines instead.
  std::vector<std::pair<std::string, int>> moves;
  std::string time;
  int controls = 0;
  for (const std::string& line : lines) {
    // The prefix is 15 characters long and the line ends in a feed, so size - 16 leaves just the
    // time, in the form TimeAt gives.
    if (line.rfind("cmd_exe_time = ", 0) == 0) time = line.substr(15, line.size() - 16);
    // The middle number of ln_ctli is the count of px_ctli lines that follow: 2 while the column
    // moves, 1 when one setting covers the whole line.
    if (line.rfind("ln_ctli", 0) == 0) controls = line.find(",2,") != std::string::npos ? 2 : 1;
    if (line.rfind("px_ctli", 0) == 0 && controls == 2 && line.find(",9,10,11,12,") == std::string::npos)
      continue;  // the unchanged part
    // The column starts after the 10 characters of the command, and stoi stops at the comma behind
    // it.
    if (line.rfind("px_ctli", 0) == 0 && controls == 2) moves.push_back({time, std::stoi(line.substr(10))});
    // The opening block also has a single control, but with the initial colours, so it adds
    // nothing; only the final block has the change colours alone.
    if (line.rfind("px_ctli", 0) == 0 && controls == 1 && line.find(",9,10,11,12,") != std::string::npos)
      moves.push_back({time, -1});
  }
  return moves;
}

TEST_F(SubPicEffectLines, AWipeStartsWithTheWholeLineThenMovesItsChangeColumn) {
  auto* right = ShapeWipe(Timed<OSubPicDcsWipe>(kOSubPicDcsWipeClassId, 50, 50), kDcsWipeRight, 200);
  MStringList script;
  ASSERT_EQ(CSubPicEncode::WriteWipe(right, script), 0);
  const Lines lines = SpsLines(script);
  ASSERT_GE(lines.size(), 10u);
  // At the start frame the whole line still has the initial colours, and this block alone carries
  // the colours, contrasts and areas.
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 10),
            SpsWithFeeds({"cmd_exe_time = " + TimeAt(50), "set_color = 1,2,3,4", "set_contr = 0,15,15,15",
                          "set_darea = 100,100,200,159", "set_dspxa = 0", "chg_colcon", "ln_ctli = 110,1,120",
                          "px_ctli = 100,5,6,7,8,1,1,1,1", "end_chg_colcon", "cmd_end"}));
  // 100 columns over 50 frames: half a frame a column, only the first
  // step of a frame written, so two columns a frame, leftward.
  std::vector<std::pair<std::string, int>> expected;
  // k = 1 gives column 199 at frame 51 and k = 48 gives 105 at frame 98; the final block takes the
  // wipe's last frame, 50 + 50 - 1 = 99.
  for (int k = 1; k <= 48; ++k) expected.push_back({TimeAt(50 + k), 201 - 2 * k});
  expected.push_back({TimeAt(99), -1});
  EXPECT_EQ(MovingColumns(lines), expected);
  // The eighth line is the start of the next block, which shows that nothing else is written for
  // frame 51.
  EXPECT_EQ(Lines(lines.begin() + 10, lines.begin() + 18),
            SpsWithFeeds({"cmd_exe_time = " + TimeAt(51), "chg_colcon", "ln_ctli = 110,2,120",
                          "px_ctli = 100,5,6,7,8,1,1,1,1", "px_ctli = 199,9,10,11,12,2,2,2,2",
                          "end_chg_colcon", "cmd_end", "cmd_exe_time = " + TimeAt(52)}));
  EXPECT_EQ(Lines(lines.end() - 6, lines.end()),
            SpsWithFeeds({"cmd_exe_time = " + TimeAt(99), "chg_colcon", "ln_ctli = 110,1,120",
                          "px_ctli = 100,9,10,11,12,2,2,2,2", "end_chg_colcon", "cmd_end"}));

  // 50 columns over 100 frames: a frame a step and half a column, so a
  // block every second frame when the column changes.
  auto* slow = ShapeWipe(Timed<OSubPicDcsWipe>(kOSubPicDcsWipeClassId, 50, 100), kDcsWipeRight, 150);
  script.DeleteAll();
  ASSERT_EQ(CSubPicEncode::WriteWipe(slow, script), 0);
  expected.clear();
  // k = 1 gives column 150 at frame 52 and k = 49 gives 102 at frame 148, before the final block
  // at 149.
  for (int k = 1; k <= 49; ++k) expected.push_back({TimeAt(50 + 2 * k), 151 - k});
  expected.push_back({TimeAt(149), -1});
  EXPECT_EQ(MovingColumns(SpsLines(script)), expected);

  // From the left: the first step (column 100 at the start frame) writes
  // nothing; the changed part comes first.
  auto* left = ShapeWipe(Timed<OSubPicDcsWipe>(kOSubPicDcsWipeClassId, 50, 100), kDcsWipeLeft, 150);
  script.DeleteAll();
  ASSERT_EQ(CSubPicEncode::WriteWipe(left, script), 0);
  const Lines leftLines = SpsLines(script);
  // Stops the test here if the script is short, since the iterators below would run past its end.
  ASSERT_GE(leftLines.size(), 17u);
  // At frame 52 one column has changed: 100 has the change colours and the initial ones go on from
  // 101.
  EXPECT_EQ(Lines(leftLines.begin() + 10, leftLines.begin() + 17),
            SpsWithFeeds({"cmd_exe_time = " + TimeAt(52), "chg_colcon", "ln_ctli = 110,2,120",
                          "px_ctli = 100,9,10,11,12,2,2,2,2", "px_ctli = 101,5,6,7,8,1,1,1,1",
                          "end_chg_colcon", "cmd_end"}));

  // Over lines (types 3 and 4) the first block is all; an odd first line
  // follows the picture's even top line.
  for (int type : {3, 4}) {
    auto* lines34 = ShapeWipe(Timed<OSubPicDcsWipe>(kOSubPicDcsWipeClassId, 50, 100), type, 150);
    // Y1 = 101 becomes 102, and the wipe's lines move with it: 102 + 10 = 112 and 102 + 20 = 122.
    SpsSetAreas(*lines34, {100, 101, 150, 159, 0, 58});
    script.DeleteAll();
    ASSERT_EQ(CSubPicEncode::WriteWipe(lines34, script), 0);
    EXPECT_EQ(SpsLines(script), SpsWithFeeds({"cmd_exe_time = " + TimeAt(50), "set_color = 1,2,3,4",
                                              "set_contr = 0,15,15,15", "set_darea = 100,102,150,159",
                                              "set_dspxa = 0", "chg_colcon", "ln_ctli = 112,1,122",
                                              "px_ctli = 100,5,6,7,8,1,1,1,1", "end_chg_colcon", "cmd_end"}));
  }
  EXPECT_TRUE(messages.messages.empty());
}

}  // namespace
