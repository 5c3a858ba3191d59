// Display-control commands on their stream: the time limit, the neighbour
// rules, the display stop's second, a new picture's placement, the area
// rules and how the areas follow one another, the rows, and a stream read
// back after reopening.
#include "dmDcsAreas.h"
#include "dmTestProject.h"

#include "ODcsStream.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OSubPicDcsEffect.h"

#include "OPoint.h"
#include "ORGBColor.h"
#include "ooObjectCache.h"

#include "PropertyEntry.h"
#include "ZuzTypes.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Each test runs against its own new database file. Objects are reached by raw pointer, so a
// helper that makes one also puts it in kept, and that is what holds it until the test ends or
// clears the list.
class DcsCommands : public dmProjectTest {
 protected:
  void SetUp() override {
    dmProjectTest::SetUp();
    database = NewFile();
    dmPrepareDatabase(*database);
  }
  void TearDown() override {
    // The references go before the file they belong to: objects must not be held across the close
    // of their database.
    kept.clear();
    if (database) CloseFile(database);
    dmProjectTest::TearDown();
  }

  // The thread holds only the last object it was handed: the test keeps
  // what it makes.
  template <class T>
  T* Keep(T* object) {
    // Null passes through unchanged, so a failed dynamic_cast given to Keep still reaches the
    // caller's own ASSERT_NE.
    kept.emplace_back(object);
    return object;
  }

  // A sub-picture whose stored picture size and resolution are given.
  OSubPic* SubPicture(int16_t width, int16_t height, int32_t resolution) {
    OSubPic* made = Keep(OSubPic::Create());
    ooObj::InsertIntoDatabase(database.Get(), made);
    // SetValue reads through an untyped pointer, so each variable's width must match its type tag:
    // 16 bits for the two sizes, 32 bits for the resolution.
    made->SetValue(kOImageWidthId, kZuzShortType, &width);
    made->SetValue(kOImageHeightId, kZuzShortType, &height);
    made->SetValue(kODataResolutionId, kZuzLongType, &resolution);
    return made;
  }
  // A stream under no sub-picture, in the database.
  ODcsStream* LooseStream() {
    auto* made = Keep(dynamic_cast<ODcsStream*>(ooObj::CreateHeld(kODcsStreamClassId)));
    ooObj::InsertIntoDatabase(database.Get(), made);
    return made;
  }
  // A display start on the sub-picture's stream (or on none).
  OSubPicDcsDisplayStart* DisplayStartOn(OSubPic* subPicture) {
    // The null form leaves the start without a parent. Tests use it to show which rules need a
    // sub-picture above the command.
    OSubPicDcsDisplayStart* start = Keep(OSubPicDcsDisplayStart::Create());
    if (subPicture)
      subPicture->GetDataStream()->Add(start, true);
    else
      ooObj::InsertIntoDatabase(database.Get(), start);
    return start;
  }
  // A timed command lasting the given frames, starting where asked
  // (stored without checks).
  OSubPicDcsTimed* Timed(int32_t frames, const CTimecode& start) {
    auto* command = Keep(dynamic_cast<OSubPicDcsTimed*>(ooObj::CreateHeld(kOSubPicDcsTimedClassId)));
    // The record is fetched, changed and written back as a whole. It takes the frame type of the
    // start time, so that length and start count frames alike: 10 frames become 00:00:00:10.
    // Passing false to both setters lets a test begin from any state it likes.
    CDuration record = command->GetDurationRecord();
    record.SetFrameType(start.GetFrameType());
    record.SetDuration(CTimecode(0, 0, 0, 0, start.GetFrameType()) + frames);
    command->SetDurationRecord(record, false);
    command->SetStartTimeToVideo(start, false);
    return command;
  }

  TZuzSwizzler<CZuzDatabaseBase> database;
  // Declared after database, so it is destroyed before it, since members go in reverse order.
  std::vector<TZuzSwizzler<ooObj>> kept;
};

CTimecode DcsAt(uint16_t h, uint16_t m, uint16_t s, uint16_t f, frame_type_t type) {
  return CTimecode(h, m, s, f, type);
}

// n frames after 00:00:00:00 at 30 frames a second.
CTimecode DcsFrames(int32_t n) { return CTimecode(0, 0, 0, 0, kFrameType30) + n; }

// The two figures in the text name the same frame: 12 min 24 s is 744 s, and 744 * 30 + 26 =
// 22346. That frame itself is already refused; 22345 is the last one allowed.
const char kDcsLimit30Text[] =
    "Can't add DCS in this timecode. The DCS time should be smaller than 22346 frames [00:12:24:26].";
// The same limit at 25 frames a second: 745 s * 25 + 16 = 18641.
const char kDcsLimit25Text[] =
    "Can't add DCS in this timecode. The DCS time should be smaller than 18641 frames [00:12:25:16].";

TEST_F(DcsCommands, StartTimesPastTheLimitKeepTheOldStartAndSayWhy) {
  const CTimecode old30 = DcsAt(0, 0, 0, 5, kFrameType30);
  const CTimecode old25 = DcsAt(0, 0, 0, 5, kFrameType25);
  // A null message marks a start that is accepted. The first four rows sit on either side of the
  // limit with one-frame commands. The last starts at frame 22340 and lasts 10 frames, so it would
  // end on frame 22349, past the limit, although its start is below it.
  const struct {
    CTimecode proposed;
    int32_t frames;
    CTimecode expected;
    const char* message;
  } rows[] = {
      {DcsAt(0, 12, 24, 25, kFrameType30), 1, DcsAt(0, 12, 24, 25, kFrameType30), nullptr},
      {DcsAt(0, 12, 24, 26, kFrameType30), 1, old30, kDcsLimit30Text},
      {DcsAt(0, 12, 25, 15, kFrameType25), 1, DcsAt(0, 12, 25, 15, kFrameType25), nullptr},
      {DcsAt(0, 12, 25, 16, kFrameType25), 1, old25, kDcsLimit25Text},
      // The start is allowed, its last frame is not.
      {DcsAt(0, 12, 24, 20, kFrameType30), 10, old30, kDcsLimit30Text},
  };
  for (const auto& row : rows) {
    const std::string label = std::to_string(row.proposed.GetTotalFrame());
    const frame_type_t type = row.proposed.GetFrameType();
    // The old start uses the proposal's frame type, so a refused row can be compared with a time
    // of its own rate.
    OSubPicDcsTimed* command = Timed(row.frames, type == kFrameType30 ? old30 : old25);
    // Made after the command and anew for each row, so it counts just the messages of the call
    // under test.
    dmMessageCapture capture;
    EXPECT_EQ(command->SetStartTimeToVideo(row.proposed, true), row.message == nullptr) << label;
    EXPECT_EQ(command->GetStartTimeToVideo(), row.expected) << label;
    // Stops the test on a mismatch, because the text of the first message is read next.
    ASSERT_EQ(capture.messages.size(), row.message ? 1u : 0u) << label;
    if (row.message) {
      EXPECT_EQ(capture.messages[0].text, row.message) << label;
    }
  }
  // A duration whose last frame passes the limit is refused too.
  OSubPicDcsTimed* command = Timed(1, DcsAt(0, 12, 24, 20, kFrameType30));
  dmMessageCapture capture;
  // Start frame 22340 plus 10 frames ends on 22349. The refusal must leave the one-frame length it
  // had, not shorten the request to what would fit.
  EXPECT_FALSE(command->SetDuration(DcsAt(0, 0, 0, 10, kFrameType30), true));
  EXPECT_EQ(command->GetDuration(), DcsAt(0, 0, 0, 1, kFrameType30));
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0].text, kDcsLimit30Text);
}

// Frames at 30 a second: the command before (A) and after (C) stay put,
// the moved one (B) starts elsewhere and is moved to `to`.
TEST_F(DcsCommands, AMovedCommandKeepsClearOfItsNeighboursInOrder) {
  // In the first five rows A fills frames 0 to 9 and C frames 40 to 49. A move to 5 lands in A and
  // is pushed to its end, 10. A move to 35 would run into C, so it becomes 40 - 10 = 30. A move to
  // 55 is clear of C and stays. In the squeezed row, A's end at 10 would make B run to 20, past C
  // at 15, so the rule for the command after decides: 15 - 10 = 5.
  const struct {
    const char* name;
    int32_t aStart, aFrames, cStart, cFrames, bFrames, to, expected;
  } rows[] = {
      {"onto the one before", 0, 10, 40, 10, 10, 5, 10},
      {"onto its very start", 0, 10, 40, 10, 10, 0, 10},
      {"into the one after", 0, 10, 40, 10, 10, 35, 30},
      {"past the one after", 0, 10, 40, 10, 10, 55, 55},
      {"in the gap", 0, 10, 40, 10, 10, 15, 15},
      // Ends before C though it then starts inside A.
      {"squeezed", 0, 10, 15, 10, 10, 5, 5},
  };
  for (const auto& row : rows) {
    // A new stream for each row, or the commands of earlier rows would be neighbours too.
    ODcsStream* stream = LooseStream();
    stream->Add(Timed(row.aFrames, DcsFrames(row.aStart)), true);
    stream->Add(Timed(row.cFrames, DcsFrames(row.cStart)), true);
    // Frame 100 lies beyond C in all the rows, so adding B meets no neighbour and the move alone
    // is tested.
    OSubPicDcsTimed* moved = Timed(row.bFrames, DcsFrames(100));
    stream->Add(moved, true);
    moved->SetStartTimeToVideo(DcsFrames(row.to), true);
    EXPECT_EQ(moved->GetStartTimeToVideo(), DcsFrames(row.expected)) << row.name;
    // Keeping clear shifts the command; it must not trim its length.
    EXPECT_EQ(moved->GetDuration(), DcsFrames(row.bFrames)) << row.name;
  }
}

TEST_F(DcsCommands, ADisplayStopNeverStartsAtZeroAndLastsOneSecond) {
  for (const frame_type_t type : {kFrameType30, kFrameType25}) {
    OSubPicDcsDisplayStop* stop = Keep(OSubPicDcsDisplayStop::Create());
    // Five frames are asked for before each change of start, so the one second read afterwards
    // shows that the length is fixed and not left as it was set. One second means 30 or 25 frames,
    // depending on the frame type.
    stop->SetDuration(DcsAt(0, 0, 0, 5, type), false);
    EXPECT_TRUE(stop->SetStartTimeToVideo(DcsAt(0, 0, 0, 0, type), true)) << type;
    EXPECT_EQ(stop->GetStartTimeToVideo(), DcsAt(0, 0, 0, 1, type)) << type;
    EXPECT_EQ(stop->GetDuration(), DcsAt(0, 0, 1, 0, type)) << type;
    stop->SetDuration(DcsAt(0, 0, 0, 5, type), false);
    // A start other than zero is kept as given, while the length is still one second.
    stop->SetStartTimeToVideo(DcsAt(0, 0, 4, 0, type), true);
    EXPECT_EQ(stop->GetStartTimeToVideo(), DcsAt(0, 0, 4, 0, type)) << type;
    EXPECT_EQ(stop->GetDuration(), DcsAt(0, 0, 1, 0, type)) << type;
  }
}

// A stream under no sub-picture makes its own display stop, once; its
// first command stands for the display start.
TEST_F(DcsCommands, AStreamMakesOneDisplayStopAndKnowsItsEffects) {
  ODcsStream* stream = LooseStream();
  // An empty stream answers null for a display start and does not make one, unlike the display
  // stop further down.
  EXPECT_EQ(stream->CreateChild(kOSubPicDcsDisplayStartClassId), nullptr);
  EXPECT_FALSE(stream->HasEffectCommands());
  OSubPicDcsDisplayStart* start = DisplayStartOn(nullptr);
  start->SetResolution(kResolutionNTSC);
  stream->Add(start, true);
  // The same request now returns the command that was added, by identity, so no second start
  // appears.
  EXPECT_EQ(stream->CreateChild(kOSubPicDcsDisplayStartClassId), start);
  auto* stop = Keep(dynamic_cast<OSubPicDcsDisplayStop*>(stream->CreateChild(kOSubPicDcsDisplayStopClassId)));
  ASSERT_NE(stop, nullptr);
  // Asking again must give back the existing stop. The play count of 2 below confirms that the
  // stream holds just the start and this stop.
  EXPECT_EQ(stream->CreateChild(kOSubPicDcsDisplayStopClassId), stop);
  EXPECT_EQ(stream->GetPlayCount(), 2);
  EXPECT_EQ(stop->GetParent(), stream);
  EXPECT_EQ(stop->GetStartTimeToVideo(), DcsAt(0, 0, 0, 1, kFrameType30));
  EXPECT_EQ(stop->GetDuration(), DcsAt(0, 0, 1, 0, kFrameType30));
  // The display start and stop do not count as effects; it takes a command such as the fade to
  // change the answer.
  EXPECT_FALSE(stream->HasEffectCommands());
  OSubPicDcsFade* fade = Keep(OSubPicDcsFade::Create());
  // Stored unchecked, so the neighbour rules have no say in where the fade is put before it joins
  // the stream.
  fade->SetStartTimeToVideo(DcsAt(0, 0, 0, 20, kFrameType30), false);
  stream->Add(fade, true);
  EXPECT_TRUE(stream->HasEffectCommands());
  // Off a stream of its own, a command is removed by the stream.
  EXPECT_TRUE(fade->RemoveThisSelf());
  // Removing the fade leaves the start and the stop in place.
  EXPECT_EQ(stream->GetPlayCount(), 2);
  EXPECT_FALSE(stream->HasEffectCommands());
}

TEST_F(DcsCommands, ANewPictureSitsOnTheBottomOrIsCutToTheShownLines) {
  const struct {
    const char* name;
    int32_t resolution;
    int16_t width, height;
    dmDcsAreas expected;
  } rows[] = {
      {"NTSC 720x480", 0, 720, 480, {0, 2, 720, 478, 2, 479, 0, 0, 720, 480}},
      {"NTSC 720x100", 0, 720, 100, {0, 380, 720, 100, 0, 99, 0, 380, 720, 100}},
      {"NTSC 720x479", 0, 720, 479, {0, 2, 720, 478, 1, 478, 0, 1, 720, 479}},
      {"NTSC 720x478", 0, 720, 478, {0, 2, 720, 478, 0, 477, 0, 2, 720, 478}},
      {"PAL 720x576", 1, 720, 576, {0, 2, 720, 573, 2, 574, 0, 0, 720, 576}},
      {"PAL 720x574", 1, 720, 574, {0, 2, 720, 573, 1, 573, 0, 1, 720, 574}},
      {"NTSC 700x100", 0, 700, 100, {10, 380, 700, 100, 0, 99, 10, 380, 700, 100}},
  };
  for (const auto& row : rows) {
    // The sub-picture stores the same size and resolution that SetupForImage is given, so both
    // sources agree.
    OSubPicDcsDisplayStart* start = DisplayStartOn(SubPicture(row.width, row.height, row.resolution));
    start->SetupForImage(row.width, row.height, row.resolution);
    EXPECT_EQ(start->GetResolution(), row.resolution) << row.name;
    const dmDcsAreas areas = dmDcsAreasOf(*start);
    EXPECT_EQ(areas, row.expected) << row.name << ": " << dmDescribeDcsAreas(areas);
  }
}

// The order matters: a value is cast to an index into the array of read values near the end of the
// next test, so the two must be changed together.
enum class DcsEdit { LineTop, LineBottom, ImageLeft, ImageTop, ImageWidth, ImageHeight };
enum class DcsText { None, FullScreen, OnItsRectangle };

TEST_F(DcsCommands, AreasStayOnTheScreenOnlyUnderASubPicture) {
  const struct {
    const char* name;
    bool under;
    int32_t resolution;
    int16_t width, height;
    DcsText text;
    int16_t imageTop;
    DcsEdit edit;
    int16_t value;
    DcsEdit read;
    int16_t expected;
  } rows[] = {
      {"top above line 2", true, 0, 720, 480, DcsText::None, 0, DcsEdit::LineTop, -3, DcsEdit::LineTop, 2},
      {"top below the screen", true, 0, 720, 480, DcsText::None, 0, DcsEdit::LineTop, 500, DcsEdit::LineTop,
       479},
      {"bottom past NTSC", true, 0, 720, 480, DcsText::None, 0, DcsEdit::LineBottom, 600, DcsEdit::LineBottom,
       479},
      {"bottom past PAL", true, 1, 720, 576, DcsText::None, 0, DcsEdit::LineBottom, 600, DcsEdit::LineBottom,
       574},
      {"bottom of a low image", true, 0, 720, 480, DcsText::None, 380, DcsEdit::LineBottom, 200,
       DcsEdit::LineBottom, 99},
      {"top of a low image", true, 0, 720, 480, DcsText::None, 380, DcsEdit::LineTop, 0, DcsEdit::LineTop, 0},
      {"top drags bottom", true, 0, 720, 480, DcsText::None, 0, DcsEdit::LineTop, 100, DcsEdit::LineBottom,
       100},
      {"bottom drags top", true, 0, 720, 480, DcsText::None, 0, DcsEdit::LineBottom, 5, DcsEdit::LineTop, 5},
      {"704 wide, left 30", true, 0, 704, 480, DcsText::None, 0, DcsEdit::ImageLeft, 30, DcsEdit::ImageLeft,
       16},
      {"704 wide, left -4", true, 0, 704, 480, DcsText::None, 0, DcsEdit::ImageLeft, -4, DcsEdit::ImageLeft,
       0},
      {"image far above", true, 0, 720, 480, DcsText::None, 0, DcsEdit::ImageTop, -600, DcsEdit::ImageTop,
       -480},
      {"image below NTSC", true, 0, 720, 480, DcsText::None, 0, DcsEdit::ImageTop, 600, DcsEdit::ImageTop,
       479},
      {"image below PAL", true, 1, 720, 480, DcsText::None, 0, DcsEdit::ImageTop, 600, DcsEdit::ImageTop,
       574},
      {"width is the picture's", true, 0, 704, 480, DcsText::None, 0, DcsEdit::ImageWidth, 100,
       DcsEdit::ImageWidth, 704},
      {"height is the picture's", true, 0, 720, 300, DcsText::None, 0, DcsEdit::ImageHeight, 10,
       DcsEdit::ImageHeight, 300},
      {"full-screen text left", true, 0, 720, 480, DcsText::FullScreen, 0, DcsEdit::ImageLeft, 50,
       DcsEdit::ImageLeft, 0},
      {"full-screen text top", true, 0, 720, 480, DcsText::FullScreen, 0, DcsEdit::ImageTop, 50,
       DcsEdit::ImageTop, 0},
      {"text on its rectangle", true, 0, 720, 480, DcsText::OnItsRectangle, 0, DcsEdit::ImageTop, 50,
       DcsEdit::ImageTop, 300},
      {"loose top", false, 0, 720, 480, DcsText::None, 0, DcsEdit::LineTop, -3, DcsEdit::LineTop, -3},
      {"loose bottom", false, 0, 720, 480, DcsText::None, 0, DcsEdit::LineBottom, 600, DcsEdit::LineBottom,
       600},
      {"loose left", false, 0, 704, 480, DcsText::None, 0, DcsEdit::ImageLeft, -4, DcsEdit::ImageLeft, -4},
      {"loose image top", false, 0, 720, 480, DcsText::None, 0, DcsEdit::ImageTop, 600, DcsEdit::ImageTop,
       600},
      {"loose width", false, 0, 720, 480, DcsText::None, 0, DcsEdit::ImageWidth, 100, DcsEdit::ImageWidth,
       100},
  };
  for (const auto& row : rows) {
    OSubPic* subPicture = row.under ? SubPicture(row.width, row.height, row.resolution) : nullptr;
    if (subPicture && row.text != DcsText::None) {
      // Text pictures ignore the asked position. Full-screen text is held at 0, 0, and text on its
      // rectangle takes the rectangle's place, so asking for a top of 50 reads back 300.
      const int32_t textType = 1;
      const int32_t sizeType = row.text == DcsText::FullScreen ? 2 : 1;
      subPicture->SetValue(kOSubPicImageTypeId, kZuzLongType, &textType);
      subPicture->SetValue(kOSubPicImageSizeTypeId, kZuzLongType, &sizeType);
      subPicture->GetTextRect()->SetLeft(40, false);
      subPicture->GetTextRect()->SetTop(300, false);
    }
    OSubPicDcsDisplayStart* start = DisplayStartOn(subPicture);
    start->SetResolution(row.resolution);
    OImageArea* image = start->GetImageArea();
    OPixelArea* lines = start->GetPixelArea();
    // The image top is stored unchecked and before the edit, because the limits for the pixel
    // lines are worked out from it.
    image->SetTop(row.imageTop, false);
    lines->SetLines(10, 50);
    switch (row.edit) {
      case DcsEdit::LineTop:
        lines->SetTop(row.value, true);
        break;
      case DcsEdit::LineBottom:
        lines->SetBottom(row.value, true);
        break;
      case DcsEdit::ImageLeft:
        image->SetLeft(row.value, true);
        break;
      case DcsEdit::ImageTop:
        image->SetTop(row.value, true);
        break;
      case DcsEdit::ImageWidth:
        image->SetWidth(row.value, true);
        break;
      case DcsEdit::ImageHeight:
        image->SetHeight(row.value, true);
        break;
    }
    // Listed in the order of DcsEdit, which row.read indexes.
    const std::array<int16_t, 6> read = {lines->GetTop(), lines->GetBottom(), image->GetLeft(),
                                         image->GetTop(), image->GetWidth(),  image->GetHeight()};
    EXPECT_EQ(read[size_t(row.read)], row.expected) << row.name;
  }
}

TEST_F(DcsCommands, TheDisplayAreaFollowsTheImageAndPixelAreas) {
  OSubPicDcsDisplayStart* start = DisplayStartOn(SubPicture(720, 100, 0));
  start->SetupForImage(720, 100, 0);
  OImageArea* image = start->GetImageArea();
  OPixelArea* lines = start->GetPixelArea();
  ODisplayArea* display = start->GetDisplayArea();
  // A collapsed pixel area ends on the image area's last line once the
  // image area moves.
  lines->SetLines(5, 5);
  image->SetTop(300, true);
  EXPECT_EQ(lines->GetTop(), 5);
  EXPECT_EQ(lines->GetBottom(), 99);
  EXPECT_EQ(display->GetTop(), 305);
  EXPECT_EQ(display->GetHeight(), 95);
  // Moving the first line moves the display area as well: top 300 + 20 = 320, height 99 - 20 + 1 =
  // 80.
  lines->SetTop(20, true);
  EXPECT_EQ(display->GetTop(), 320);
  EXPECT_EQ(display->GetHeight(), 80);
  // After a paste the image area is derived from the display area again.
  image->SetTop(7, false);
  // The unchecked 7 has not reached the display area, which still begins at 320. Taking off the
  // first line, 20, gives back the image top of 300.
  EXPECT_TRUE(start->CleanUp(nullptr, message_action_t(1)));
  EXPECT_EQ(image->GetTop(), 300);
  // A new picture size puts the whole picture on the bottom of the screen.
  const int16_t taller = 200;
  start->FindParentOfClass(kOSubPicClassId)->SetValue(kOImageHeightId, kZuzShortType, &taller);
  start->ImageChanged(true);
  EXPECT_EQ(dmDcsAreasOf(*start), (dmDcsAreas{0, 280, 720, 200, 0, 199, 0, 280, 720, 200}))
      << dmDescribeDcsAreas(dmDcsAreasOf(*start));
  // A wipe's own lines are kept inside its pixel area.
  OSubPicDcsWipe* wipe = Keep(OSubPicDcsWipe::Create());
  SubPicture(720, 480, 0)->GetDataStream()->Add(wipe, true);
  wipe->GetPixelArea()->SetLines(10, 100);
  // Set wider than the pixel area on both sides, so the update has to pull in each end: 0 to 10
  // and 200 to 100.
  wipe->GetWipePixelArea()->SetLines(0, 200);
  wipe->UpdateDisplayArea(wipe->GetImageArea(), wipe->GetPixelArea(), wipe->GetDisplayArea());
  EXPECT_EQ(wipe->GetWipePixelArea()->GetTop(), 10);
  EXPECT_EQ(wipe->GetWipePixelArea()->GetBottom(), 100);
  // Under no sub-picture nothing follows.
  OSubPicDcsDisplayStart* loose = DisplayStartOn(nullptr);
  // Had the display area followed, the edits below would put its top at 100 + 3 = 103. The 40
  // stored here must survive both.
  loose->GetDisplayArea()->SetTop(40, false);
  loose->GetImageArea()->SetTop(100, true);
  loose->GetPixelArea()->SetTop(3, true);
  EXPECT_EQ(loose->GetDisplayArea()->GetTop(), 40);
}

TEST_F(DcsCommands, RowsHideTheTypeAndFixTheDisplayStartsTimes) {
  OSubPicDcsDisplayStart* start = Keep(OSubPicDcsDisplayStart::Create());
  OSubPicDcsDisplayStop* stop = Keep(OSubPicDcsDisplayStop::Create());
  OSubPicDcsFade* fade = Keep(OSubPicDcsFade::Create());
  ODisplayArea* display = start->GetDisplayArea();
  OPixelArea* lines = start->GetPixelArea();
  // The rows are asked without a property list. The editable column of the three type rows is not
  // compared, as the loop passes over it for that id.
  const struct {
    const char* name;
    CPropertyObject* object;
    uint32_t id;
    bool shown;
    bool editable;
  } rows[] = {
      {"start type", start, kOSubPicDcsTypeId, false, true},
      {"stop type", stop, kOSubPicDcsTypeId, false, true},
      {"fade type", fade, kOSubPicDcsTypeId, false, true},
      {"start data", start, kOPlayDataId, false, false},
      {"start time in data", start, kOPlayStartTimeId, false, false},
      {"start duration", start, kOPlayDurationId, false, false},
      {"start start", start, kOPlayStartTimeToVideoId, true, false},
      {"start forced", start, kOSubPicDcsForcedStartId, true, true},
      {"start pixel area", start, kOSubPicDcsPixelAreaId, true, true},
      {"stop duration", stop, kOPlayDurationId, false, true},
      {"stop start", stop, kOPlayStartTimeToVideoId, true, true},
      {"fade duration", fade, kOPlayDurationId, true, true},
      {"display left", display, kOPointXId, true, false},
      {"display top", display, kOPointYId, true, false},
      {"display right", display, kORectX2Id, true, false},
      {"display bottom", display, kORectY2Id, true, false},
      {"pixel top", lines, kOPixelAreaTopId, true, true},
      {"pixel bottom", lines, kOPixelAreaBottomId, true, true},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.object->CanShow(nullptr, row.id), row.shown) << row.name;
    if (row.id != kOSubPicDcsTypeId) {
      EXPECT_EQ(row.object->CanModify(nullptr, row.id), row.editable) << row.name;
    }
  }
  // A new display start lasts one frame at 30 frames a second, forced.
  EXPECT_EQ(start->GetDuration(), DcsAt(0, 0, 0, 1, kFrameType30));
  EXPECT_TRUE(start->IsForcedStart());
  // The type is read and written as stored.
  int32_t type = 0;
  // A hidden row can still be read by its id: CanShow governs display, not access.
  ASSERT_TRUE(stop->GetPropertyValue(nullptr, kOSubPicDcsTypeId, &type));
  EXPECT_EQ(type, kDcsTypeDisplayStop);
  uint8_t forced = 0;
  // The flag passes through the row as one byte. The setter's false two lines on means that
  // nothing changed, since the flag is already off.
  EXPECT_TRUE(start->SetPropertyValue(nullptr, kOSubPicDcsForcedStartId, &forced));
  EXPECT_FALSE(start->IsForcedStart());
  EXPECT_FALSE(start->SetForcedStart(false));
}

// The rows a property list is given: object, id and kind.
class DcsRows : public CPropertyEntry {
 public:
  // Records the row and returns null instead of an entry. The check on exclusive applies to each
  // row added by the tests that use this class.
  CPropertyEntry* AddEntry(CPropertyObject* object, uint32_t id, uint32_t kind, bool exclusive) override {
    rows.push_back({object, id, kind});
    EXPECT_FALSE(exclusive) << id;
    return nullptr;
  }
  struct Row {
    CPropertyObject* object;
    uint32_t id;
    uint32_t kind;
    // Objects compare by address, so a row matches just when it carries that very part and not an
    // equal one.
    bool operator==(const Row&) const = default;
  };
  std::vector<Row> rows;
};

// The display start's own rows carry its parts; the pixel area's rows
// take pasted values as they come and edited ones through its rules.
TEST_F(DcsCommands, TheDisplayStartsRowsCarryItsPartsAndPastesAreTakenAsTheyCome) {
  OSubPicDcsDisplayStart* start = DisplayStartOn(SubPicture(720, 480, 0));
  DcsRows group;
  start->AddPropertyEntry(&group);
  // Guards the step back of six from the end. The display start's own rows come last, after those
  // added for commands in general.
  ASSERT_GE(group.rows.size(), 12u);
  const std::vector<DcsRows::Row> own(group.rows.end() - 6, group.rows.end());
  const std::vector<DcsRows::Row> expected = {
      {start, kOSubPicDcsForcedStartId, PropertyKind("bool")},
      {start->GetImageArea(), kOSubPicDcsImageAreaId, PropertyKind("rect")},
      {start->GetDisplayArea(), kOSubPicDcsDisplayAreaId, PropertyKind("rect")},
      {start->GetPixelArea(), kOSubPicDcsPixelAreaId, PropertyKind("pxar")},
      {start->GetColor(), kOSubPicDcsColorId, PropertyKind("colr")},
      {start->GetContrast(), kOSubPicDcsContrastId, PropertyKind("ctst")}};
  EXPECT_TRUE(own == expected);
  OPixelArea* lines = start->GetPixelArea();
  DcsRows lineRows;
  lines->AddPropertyEntry(&lineRows);
  ASSERT_GE(lineRows.rows.size(), 2u);
  EXPECT_EQ(lineRows.rows.back(), (DcsRows::Row{lines, kOPixelAreaBottomId, PropertyKind("ssht")}));
  EXPECT_EQ(lineRows.rows[lineRows.rows.size() - 2],
            (DcsRows::Row{lines, kOPixelAreaTopId, PropertyKind("ssht")}));
  int16_t value = -3;
  DcsRows pasting;
  // The list itself says whether a value is pasted. With pasting on, -3 is stored raw; the same
  // value without a list counts as an edit and is raised to 2, the first line allowed here.
  pasting.SetPasting(true);
  EXPECT_TRUE(lines->SetPropertyValue(&pasting, kOPixelAreaTopId, &value));
  EXPECT_EQ(lines->GetTop(), -3);
  EXPECT_TRUE(lines->SetPropertyValue(nullptr, kOPixelAreaTopId, &value));
  EXPECT_EQ(lines->GetTop(), 2);
  int16_t read = 0;
  ASSERT_TRUE(lines->GetPropertyValue(nullptr, kOPixelAreaTopId, &read));
  EXPECT_EQ(read, 2);
}

// Every stored value of a display start and its parts.
struct DcsStartValues {
  int32_t type;
  bool forced;
  CTimecode start;
  CTimecode duration;
  dmDcsAreas areas;
  std::array<int32_t, 4> colors;
  std::array<int32_t, 4> contrasts;
  // Compares all members, so a field added here is checked by the reopening test as soon as
  // DcsValuesOf fills it.
  bool operator==(const DcsStartValues&) const = default;
};

DcsStartValues DcsValuesOf(OSubPicDcsDisplayStart& start) {
  // The initialisers follow the order in which the members are declared. The two empty braces zero
  // the arrays until the loop fills them.
  DcsStartValues values{start.GetDcsType(),
                        start.IsForcedStart(),
                        start.GetStartTimeToVideo(),
                        start.GetDuration(),
                        dmDcsAreasOf(start),
                        {},
                        {}};
  for (int32_t i = 0; i < 4; ++i) {
    values.colors[size_t(i)] = start.GetColor()->GetIndex(i);
    values.contrasts[size_t(i)] = start.GetContrast()->GetContrast(i);
  }
  return values;
}

TEST_F(DcsCommands, AStreamReadsBackEqualAfterReopeningAndCopies) {
  OSubPic* subPicture = SubPicture(700, 100, 0);
  OSubPicDcsDisplayStart* start = DisplayStartOn(subPicture);
  start->SetupForImage(700, 100, 0);
  // A new display start is forced, so the flag is turned off to prove that it was stored and not
  // just set afresh on loading.
  start->SetForcedStart(false);
  for (int32_t i = 0; i < 4; ++i) {
    // Each index gets its own value, colours 10 to 13 and contrasts 4 to 7, so swapped entries or
    // mixed-up parts would show.
    start->GetColor()->SetIndex(i, 10 + i);
    start->GetContrast()->SetContrast(i, 4 + i);
  }
  const DcsStartValues written = DcsValuesOf(*start);
  // IDs are noted as plain numbers because the pointers are of no use once the file is closed.
  std::vector<int32_t> partIds;
  for (ooObj* part :
       std::initializer_list<ooObj*>{start->GetImageArea(), start->GetDisplayArea(), start->GetPixelArea(),
                                     start->GetColor(), start->GetContrast()})
    partIds.push_back(part->GetObjectID());
  OSubPicDcsDisplayStop* stop = Keep(OSubPicDcsDisplayStop::Create());
  stop->SetStartTimeToVideo(DcsAt(0, 0, 2, 0, kFrameType30), false);
  subPicture->GetDataStream()->Add(stop, true);
  const int32_t subPictureId = subPicture->GetObjectID();
  // Lets go of all the objects before the commit and the close. From here on the earlier pointers
  // must not be used; what is needed later was copied into written, partIds and subPictureId.
  kept.clear();
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  auto* read =
      Keep(dynamic_cast<OSubPic*>(ooObj::FindObject(database.Get(), kOSubPicClassId, subPictureId, false)));
  ASSERT_NE(read, nullptr);
  ODcsStream* stream = read->GetDataStream();
  // Both commands must be back before the first and last plays are taken as the display start and
  // stop.
  ASSERT_EQ(stream->GetPlayCount(), 2);
  auto* readStart = Keep(dynamic_cast<OSubPicDcsDisplayStart*>(stream->GetFirstPlay()));
  auto* readStop = Keep(dynamic_cast<OSubPicDcsDisplayStop*>(stream->GetLastPlay()));
  ASSERT_NE(readStart, nullptr);
  ASSERT_NE(readStop, nullptr);
  EXPECT_EQ(DcsValuesOf(*readStart), written) << dmDescribeDcsAreas(dmDcsAreasOf(*readStart));
  const std::vector<ooObj*> parts = {readStart->GetImageArea(), readStart->GetDisplayArea(),
                                     readStart->GetPixelArea(), readStart->GetColor(),
                                     readStart->GetContrast()};
  for (size_t i = 0; i < parts.size(); ++i) {
    // The same IDs show that the stored parts were loaded, and not new ones made on access. The
    // parent check shows that they were tied to the start again.
    EXPECT_EQ(parts[i]->GetObjectID(), partIds[i]) << i;
    EXPECT_EQ(parts[i]->GetParent(), readStart) << i;
  }
  EXPECT_EQ(readStop->GetStartTimeToVideo(), DcsAt(0, 0, 2, 0, kFrameType30));
  // No length was set on the stop before saving, so this is its own fixed second read back.
  EXPECT_EQ(readStop->GetDuration(), DcsAt(0, 0, 1, 0, kFrameType30));
  EXPECT_EQ(readStop->GetParent(), stream);
  // Let go of, the parts are loaded again by their IDs.
  readStart->DeleteContents();
  // The values are read through the parts, so this comparison is what makes them load again; the
  // ID check after it rules out newly made ones.
  EXPECT_EQ(DcsValuesOf(*readStart), written);
  EXPECT_EQ(readStart->GetImageArea()->GetObjectID(), partIds[0]);

  // A copy under no sub-picture takes every value, the size included.
  OSubPicDcsDisplayStart* copy = DisplayStartOn(nullptr);
  // The target has no picture to derive its areas from, so the 700x100 size and its place at 10,
  // 380 can come from the source alone.
  copy->Assign(*readStart);
  EXPECT_EQ(DcsValuesOf(*copy), written) << dmDescribeDcsAreas(dmDcsAreasOf(*copy));
}

}  // namespace
