// The subtitle import's rules without a display: the estimate and the
// dialog's question, the order icons over a small list, and the two ways
// rows become streams and the encoding task's table, run through the task
// so the plays show where each list went: the window keeps row n on stream
// n (adding missing streams as the track numbers them, so a row whose
// stream still lacks is skipped), the dialog numbers the rows with a list
// 1, 2, ...; each stream's folder is "%s-st%d" inside the first.
#include "SubtitleTaskFixture.h"

#include "SubtitleImport.h"

#include "OSubPic.h"
#include "dmListReads.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(SubtitleImportText, EstimateAndQuestion) {
  const struct {
    uint32_t total;
    const char* estimate;
  } estimates[] = {{0, "00:00:01"},    {1, "00:00:01"},    {3, "00:00:01"},
                   {4, "00:00:02"},    {119, "00:00:59"},  {120, "00:01:00"},
                   {7201, "01:00:00"}, {7322, "01:01:01"}, {200000, "27:46:40"}};
  // The estimate is half the number of sub-pictures in seconds, rounded down but at least one: 119
  // gives 59 and 0 gives 1. Hours do not wrap at a day: 200000 gives 100000 seconds, or 27:46:40.
  for (const auto& c : estimates) EXPECT_EQ(FormatEstimate(c.total).ToUtf8(), c.estimate) << c.total;

  const struct {
    uint32_t files, total;
    const char* question;
  } questions[] = {
      {1, 1,
       "Ready to process 1 Subtitle File containing 1 Subpicture.\nEstimated time is 00:00:01.\n"
       "Are you ready to proceed now?"},
      {3, 7201,
       "Ready to process 3 Subtitle Files containing 7201 Subpictures.\nEstimated time is "
       "01:00:00.\nAre you ready to proceed now?"},
      {1, 0,
       "Ready to process 1 Subtitle File containing 0 Subpictures.\nEstimated time is 00:00:01.\n"
       "Are you ready to proceed now?"},
  };
  // Files and sub-pictures take their plural separately, and zero counts as plural: one file with
  // no sub-pictures reads "1 Subtitle File containing 0 Subpictures".
  for (const auto& c : questions) EXPECT_EQ(SubtitleImportQuestion(c.files, c.total).ToUtf8(), c.question);
  EXPECT_EQ(SubtitleStreamFolderName(MString(u"movie"), 3).ToUtf8(), "movie-st3");
  EXPECT_EQ(SubtitleStreamFolderName(MString(u"movie_1"), 32).ToUtf8(), "movie_1-st32");
}

// A record of a list from frame counts at 30 frames a second.
std::unique_ptr<MSubPic> OrderRecord(int start, int end, bool stop) {
  // Adding frames to a zero timecode lets the cases use plain frame numbers, so 90 becomes
  // 00:00:03:00. The end is not compared with the start here, which the cases with reversed times
  // need.
  auto record = std::make_unique<MSubPic>();
  record->SetStartTime(CTimecode(0, 0, 0, 0, kFrameType30) + start);
  record->SetEndTime(CTimecode(0, 0, 0, 0, kFrameType30) + end);
  record->SetDisplayStop(stop);
  return record;
}

// Icon 0 means in order. Icon 1 marks a first record before the background, or a record starting
// at or before the start of a previous one without a stop. Icon 2 marks a start inside a previous
// record that has a stop, and icon 3 an end that is not after its start. A record gets one icon,
// and 1 and 2 win over 3.
TEST(SubtitleImportText, OrderIconsOfSmallLists) {
  struct Rec {
    int start, end;
    bool stop;
  };
  // Frame 60 is the earliest start allowed when the background is given; a first record exactly
  // there is still in order.
  const CTimecode background = CTimecode(0, 0, 0, 0, kFrameType30) + 60;
  const struct {
    const char* what;
    std::vector<Rec> records;
    bool withBackground;
    std::vector<int> icons;
  } cases[] = {
      {"in order",
       {{60, 80, true}, {90, 100, true}, {120, 130, false}, {140, 150, true}},
       true,
       {0, 0, 0, 0}},
      {"first before the background", {{30, 50, true}, {90, 100, true}}, true, {1, 0}},
      {"no background: not tested", {{30, 50, true}, {90, 100, true}}, false, {0, 0}},
      {"at the start of one without stop", {{60, 80, false}, {60, 90, true}}, true, {0, 1}},
      {"before the start of one without stop", {{90, 95, false}, {70, 80, true}}, true, {0, 1}},
      {"inside one with stop", {{60, 80, true}, {70, 90, true}}, true, {0, 2}},
      {"ending where it starts", {{60, 60, true}, {90, 100, true}}, true, {3, 0}},
      {"ending before it starts", {{100, 90, true}, {110, 120, false}}, true, {3, 0}},
      {"1 before 3", {{30, 20, true}}, true, {1}},
      {"2 before 3", {{60, 80, true}, {70, 60, true}}, true, {0, 2}},
  };
  for (const auto& c : cases) {
    MSubPicList list;
    for (const Rec& r : c.records) list.Add(OrderRecord(r.start, r.end, r.stop));
    // A null background turns off the test of the first record against it; the records are still
    // compared with each other.
    EXPECT_EQ(SubtitleOrderIcons(list, c.withBackground ? &background : nullptr), c.icons) << c.what;
  }
}

class SubtitleImportRows : public SubtitleTaskFixture {
 protected:
  // Row n takes a list of `count` records with its settings as the
  // window reads them.
  void Fill(CSubtitleImportRows& rows, int n, int count) {
    // Each list names the same small picture, as these tests look only at where the records go.
    // Callers give the rows different counts so that the number of plays on a stream tells which
    // row's list landed there.
    Picture("p.bmp", 64, 32);
    const std::string list = List("row" + std::to_string(n) + ".sst", Spaced(count, "p.bmp"));
    rows.Row(n).path = MString::FromUtf8(list);
    rows.Row(n).settings = Settings(list);
  }
  // The names of the folders inside the import's first folder.
  std::vector<std::string> StreamFolders() {
    // Walks two levels down from the root and collects only the names at the second, the folders
    // of the streams. The casts pass over entries that are not folders, and a list may be null.
    std::vector<std::string> names;
    ooOrderedList* top = root->GetDataList();
    for (int32_t i = 0; top && i < top->GetCount(); ++i)
      if (auto* first = dynamic_cast<ODataGroup*>(top->GetObjectAt(i))) {
        ooOrderedList* inner = first->GetDataList();
        for (int32_t j = 0; inner && j < inner->GetCount(); ++j)
          if (auto* each = dynamic_cast<ODataGroup*>(inner->GetObjectAt(j)))
            names.push_back(dmNameOf(each).ToUtf8());
      }
    return names;
  }
  // Gives -1 for a stream the track does not have, so that a missing stream is told apart from one
  // without plays.
  int PlaysOn(int n) {
    OSubPicStream* stream = track->GetSubPicStream(static_cast<int16_t>(n));
    return stream ? stream->GetPlayCount() : -1;
  }
};

TEST_F(SubtitleImportRows, WindowKeepsRowsOnTheirStreams) {
  // All three streams exist beforehand, so row 3 finds stream 3 and nothing has to be added.
  for (int n = 1; n <= 3; ++n) Stream(n);
  CSubtitleImportRows rows;
  Fill(rows, 1, 2);
  Fill(rows, 3, 3);
  // This is the number of the last row with a list, not how many rows have one, which would be 2.
  EXPECT_EQ(rows.LastUsedRow(), 3);
  ASSERT_TRUE(AddWindowSubPicStreams(*track, rows));
  EXPECT_EQ(track->GetSubPicStreamCount(), 3);
  auto* task = new CEncodeSubTitleThread(nullptr, true);
  ASSERT_TRUE(FillWindowImportTask(*task, *track, rows, CTimecode(0, 0, 0, 0, kFrameType30)));
  Run(task);
  EXPECT_EQ(PlaysOn(1), 2) << testing::PrintToString(log.Lines());
  EXPECT_EQ(PlaysOn(2), 0);
  EXPECT_EQ(PlaysOn(3), 3);
  const std::vector<std::string> folders = StreamFolders();
  // Row 2 has no list and so gets no folder. The size has to be asserted before the names are
  // indexed.
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[0].substr(folders[0].size() - 4), "-st1");
  EXPECT_EQ(folders[1].substr(folders[1].size() - 4), "-st3");
  // With the four characters of the stream's suffix cut off, both names must be the same, as they
  // come from one import. The cut of four fits one-digit stream numbers only.
  EXPECT_EQ(folders[0].substr(0, folders[0].size() - 4), folders[1].substr(0, folders[1].size() - 4));
}

TEST_F(SubtitleImportRows, WindowOnATrackWithoutStreamsSkipsTheMissingOne) {
  CSubtitleImportRows rows;
  Fill(rows, 1, 2);
  Fill(rows, 3, 3);
  ASSERT_TRUE(AddWindowSubPicStreams(*track, rows));
  // One stream is added for each filled row, and the track numbers them 1 and 2, not 1 and 3. Row
  // 3 still looks for stream 3, finds none and is left out, so stream 2 stays empty instead of
  // receiving its three records.
  EXPECT_EQ(track->GetSubPicStreamCount(), 2);
  auto* task = new CEncodeSubTitleThread(nullptr, true);
  ASSERT_TRUE(FillWindowImportTask(*task, *track, rows, CTimecode(0, 0, 0, 0, kFrameType30)));
  Run(task);
  EXPECT_EQ(PlaysOn(1), 2);
  EXPECT_EQ(PlaysOn(2), 0);
  // The skipped row leaves no folder behind either.
  EXPECT_EQ(StreamFolders().size(), 1u);
}

// Row 4 is the second row with a list, so its three records go to stream 2. With the window's rule
// they would have looked for stream 4.
TEST_F(SubtitleImportRows, DialogNumbersTheFilledRows) {
  CSubtitleImportRows rows;
  Fill(rows, 1, 2);
  Fill(rows, 4, 3);
  ASSERT_TRUE(AddDialogSubPicStreams(track, rows));
  EXPECT_EQ(track->GetSubPicStreamCount(), 2);
  auto* task = new CEncodeSubTitleThread(nullptr, true);
  ASSERT_TRUE(FillDialogImportTask(*task, *track, rows, CTimecode(0, 0, 0, 0, kFrameType30)));
  Run(task);
  EXPECT_EQ(PlaysOn(1), 2);
  EXPECT_EQ(PlaysOn(2), 3);
  const std::vector<std::string> folders = StreamFolders();
  ASSERT_EQ(folders.size(), 2u);
  // The folder is named after the stream, 2, and not after the row, 4.
  EXPECT_EQ(folders[1].substr(folders[1].size() - 4), "-st2");
}

TEST_F(SubtitleImportRows, NoListAndNoTrackAreRefused) {
  CSubtitleImportRows rows;
  EXPECT_FALSE(AddWindowSubPicStreams(*track, rows));
  EXPECT_FALSE(AddDialogSubPicStreams(track, rows));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"E:No subtitle file is specified.",
                                                   "E:No subtitle file is specified."}));
  // With a list in place the null track is the only reason left to refuse, so the log must show
  // the internal error instead of the missing file.
  Fill(rows, 2, 1);
  log.Clear();
  EXPECT_FALSE(AddDialogSubPicStreams(nullptr, rows));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"E:Internal Error."}));
  // None of the three refused calls may leave a stream on the track.
  EXPECT_EQ(track->GetSubPicStreamCount(), 0);
}

// A row's new settings carry the project's default rule: without it the
// pictures would encode empty.
TEST_F(SubtitleImportRows, NewSettingsTakeTheProjectDefaults) {
  TZuzSwizzler<OSubTitle> settings =
      NewSubtitleSettings(database.Get(), kResolutionPAL, kDropFrame, MString(u"/images"), true);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->GetResolution(), kResolutionPAL);
  EXPECT_EQ(settings->GetDropType(), kDropFrame);
  EXPECT_EQ(settings->GetDirectoryPath().ToUtf8(), "/images");
  ODefaultInfoDE* defaults = ODefaultInfoDE::GetDefaultInfoDE(database.Get());
  // The cast gives null when the project has no default rule of this type, so it is asserted
  // before the loop reads it.
  auto* rule =
      dynamic_cast<OConversionRule*>(defaults->GetDefaultSubPic()->GetDefaultSubpictureConversionRule());
  ASSERT_NE(rule, nullptr);
  // Compares the colours of all four conversions by value, so the check holds whether the settings
  // share the project's rule or have a copy.
  for (int kind = 0; kind < 4; ++kind) {
    OConversion* want = rule->GetConversion(kind);
    OConversion* got = settings->GetConversionRule()->GetConversion(kind);
    EXPECT_EQ(got->GetRed(), want->GetRed()) << kind;
    EXPECT_EQ(got->GetGreen(), want->GetGreen()) << kind;
    EXPECT_EQ(got->GetBlue(), want->GetBlue()) << kind;
  }
  EXPECT_NE(settings->GetDisplayStart(), nullptr);
}

}  // namespace
