// Chapter breaks of video assets: a break's own rules (its time kept inside
// its video, the rows, drop-frame readings), the video's list of breaks
// (the first break of a place holder, adding, refusing, re-anchoring on a
// new start), the replacement check against a stream that ffmpeg makes and
// ffprobe judges, the encode-list blocks of place holders (against a golden
// file written by hand) and breaks read back from a reopened project.
#include "dmAssetTest.h"
#include "dmEngineThreadTest.h"
#include "dmHeardChange.h"
#include "dmRegistryDump.h"
#include "dmRowRecorder.h"
#include "dmTrackBuilders.h"

#include "MpegProbeSupport.h"
#include "OutsideJudge.h"

#include "OTrackGroup.h"
#include "OVideo.h"
#include "OVideoBreak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

CTimecode VbAt(uint16_t hour, uint16_t minute, uint16_t second, uint16_t frame,
               frame_type_t type = kFrameType30) {
  return CTimecode(hour, minute, second, frame, type);
}

std::string VbText(const CTimecode& time) {
  MString text;
  time.GetTime(text);
  return text.ToUtf8();
}

// The notifications of the list of breaks among those heard.
std::vector<int32_t> VbListMessages(const std::vector<int32_t>& sent) {
  std::vector<int32_t> kept;
  std::copy_if(sent.begin(), sent.end(), std::back_inserter(kept), [](int32_t message) {
    return message == kOVideoBreakAddedMessage || message == kOVideoBreakRemovedMessage;
  });
  return kept;
}

class VideoBreaks : public dmAssetTest {
 protected:
  // A video asset in the root folder spanning two minutes from 01:00:00:00
  // in its resolution's frame type; a place holder when asked (the flag set
  // as a stored project holds it: no break is made yet).
  OVideo* NewVbVideo(bool placeHolder, drop_nondrop_t drop = kNonDrop,
                     resolution_t resolution = kResolutionNTSC) {
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    if (!video) return nullptr;
    root->AddData(video);
    PlaceHolderSpan(video, resolution, drop);
    if (placeHolder) video->SetPlaceHolder(true, false);
    return video;
  }
  OVideoBreak* AddVbBreak(OVideo* video, CTimecode time, const char16_t* comment = u"") {
    OVideoBreak* mark = Keep(video->AddChapterBreakAt(time));
    if (mark) mark->SetComment(comment);
    return mark;
  }
  // The stored times of the breaks, in list order.
  static std::vector<std::string> VbTimes(OVideo* video) {
    std::vector<std::string> times;
    ooOrderedList* list = video->GetChapterBreakList();
    for (int32_t i = 0; list && i < list->GetCount(); ++i)
      if (auto* mark = dynamic_cast<OVideoBreak*>(list->GetObjectAt(i)))
        times.push_back(VbText(mark->GetTimecode()));
    return times;
  }
};

// ---- a break --------------------------------------------------------------------------

TEST_F(VideoBreaks, ANewBreakIsASceneWithoutCommentAndItsSettersNotify) {
  OVideo* video = NewVbVideo(true);
  OVideoBreak* mark = AddVbBreak(video, VbAt(1, 0, 10, 0));
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(mark->IsScene());
  EXPECT_TRUE(mark->GetComment().IsEmpty());
  EXPECT_EQ(mark->GetVideo(), video);
  const struct {
    std::function<bool()> change;
    bool answer;
    std::vector<int32_t> sent;
  } rows[] = {
      {[&] { return mark->SetScene(false); }, true, {int32_t(kOVideoBreakSceneId)}},
      {[&] { return mark->SetScene(false); }, false, {}},
      {[&] { return mark->SetComment(u"act two"); }, true, {int32_t(kOVideoBreakCommentId)}},
      {[&] { return mark->SetComment(u"act two"); }, false, {}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    const dmHeardChange heard = dmHearChange(mark, rows[i].change);
    EXPECT_EQ(heard.answer, rows[i].answer);
    EXPECT_EQ(heard.sent, rows[i].sent);
  }
  EXPECT_FALSE(mark->IsScene());
  EXPECT_EQ(mark->GetComment().ToUtf8(), "act two");
}

// A refused time changes nothing and tells nobody; a free time at or after
// the start is taken, and the list keeps time order.
TEST_F(VideoBreaks, ABreakMovesOnlyToAFreeTimeWithinItsVideo) {
  OVideo* video = NewVbVideo(true);
  OVideoBreak* first = Keep(video->GetFirstChapterBreak());
  OVideoBreak* mark = AddVbBreak(video, VbAt(1, 0, 10, 0));
  ASSERT_TRUE(first && mark);
  const struct {
    CTimecode to;
    bool answer;
    CTimecode stored;
  } rows[] = {
      {VbAt(0, 59, 59, 29), false, VbAt(1, 0, 10, 0)},
      {VbAt(1, 0, 0, 0), false, VbAt(1, 0, 10, 0)},
      {VbAt(1, 0, 20, 0), true, VbAt(1, 0, 20, 0)},
      {VbAt(1, 0, 20, 0), false, VbAt(1, 0, 20, 0)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(VbText(row.to));
    const dmHeardChange heard = dmHearChange(mark, [&] { return mark->SetTimecode(row.to); });
    EXPECT_EQ(heard.answer, row.answer);
    EXPECT_EQ(mark->GetTimecode(), row.stored);
    EXPECT_EQ(heard.sent,
              row.answer ? std::vector<int32_t>{int32_t(kOTimecodeTimeId)} : std::vector<int32_t>{});
    EXPECT_TRUE(heard.texts.empty());
  }
  EXPECT_TRUE(first->SetTimecode(VbAt(1, 0, 30, 0)));
  EXPECT_EQ(VbTimes(video), (std::vector<std::string>{"01:00:20:00", "01:00:30:00"}));
  EXPECT_EQ(video->FindBreakAt(VbAt(1, 0, 30, 0)), first);
}

// Comment, the common rows and Time, then Scene. Time opens only on the
// first break of a place holder; Comment and Scene on every break.
TEST_F(VideoBreaks, TimeIsEditableOnlyOnAPlaceHoldersFirstBreak) {
  OVideo* video = NewVbVideo(true);
  OVideoBreak* first = Keep(video->GetFirstChapterBreak());
  OVideoBreak* later = AddVbBreak(video, VbAt(1, 0, 10, 0));
  ASSERT_TRUE(first && later);
  dmRowRecorder sheet;
  later->AddPropertyEntry(&sheet);
  ASSERT_GE(sheet.rows.size(), 3u);
  EXPECT_EQ(sheet.rows.front(), (dmRowRecorder::Row{later, kOVideoBreakCommentId, PropertyKind("text")}));
  EXPECT_EQ(sheet.rows[sheet.rows.size() - 2],
            (dmRowRecorder::Row{later, kOTimecodeTimeId, PropertyKind("time")}));
  EXPECT_EQ(sheet.rows.back(), (dmRowRecorder::Row{later, kOVideoBreakSceneId, PropertyKind("bool")}));

  for (const bool placeHolder : {true, false}) {
    SCOPED_TRACE(placeHolder ? "place holder" : "real");
    if (!placeHolder) {
      ASSERT_TRUE(video->SetPlaceHolder(false, false));
    }
    EXPECT_EQ(first->CanModify(nullptr, kOTimecodeTimeId), placeHolder);
    EXPECT_FALSE(later->CanModify(nullptr, kOTimecodeTimeId));
    for (OVideoBreak* mark : {first, later}) {
      EXPECT_TRUE(mark->CanModify(nullptr, kOVideoBreakCommentId));
      EXPECT_TRUE(mark->CanModify(nullptr, kOVideoBreakSceneId));
    }
  }
  EXPECT_EQ(VbTimes(video), (std::vector<std::string>{"01:00:00:00", "01:00:10:00"}));
}

// In a drop-frame video the Time row reads and takes the drop-frame reading
// counted from the start (one minute on, labels 00 and 01 are skipped);
// elsewhere the stored time itself.
TEST_F(VideoBreaks, TheTimeRowShowsAndTakesTheDropFrameReading) {
  const struct {
    drop_nondrop_t drop;
    CTimecode shown;
  } rows[] = {{kDropFrame, VbAt(1, 1, 0, 2)}, {kNonDrop, VbAt(1, 1, 0, 0)}};
  const CTimecode stored = VbAt(1, 1, 0, 0);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.drop);
    OVideo* video = NewVbVideo(true, row.drop);
    OVideoBreak* mark = AddVbBreak(video, row.shown);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetTimecode(), stored);
    CTimecode read;
    ASSERT_TRUE(mark->GetPropertyValue(nullptr, kOTimecodeTimeId, &read));
    EXPECT_EQ(read, row.shown);
    ASSERT_TRUE(mark->SetTimecode(VbAt(1, 1, 30, 0)));
    CTimecode entered = row.shown;
    EXPECT_TRUE(mark->SetPropertyValue(nullptr, kOTimecodeTimeId, &entered));
    EXPECT_EQ(mark->GetTimecode(), stored);
  }
}

// ---- the video's breaks -----------------------------------------------------------------

TEST_F(VideoBreaks, TheListOfBreaksKeepsOneAtAPlaceHoldersStart) {
  const int32_t added = kOVideoBreakAddedMessage, removed = kOVideoBreakRemovedMessage;
  const struct {
    const char* what;
    bool placeHolder;
    drop_nondrop_t drop;
    std::function<bool(OVideo*)> act;
    std::vector<std::string> times;
    std::vector<int32_t> sent;
  } rows[] = {
      {"the first break is made once, at the start",
       true,
       kNonDrop,
       [](OVideo* video) {
         OVideoBreak* first = video->GetFirstChapterBreak();
         return first && first == video->GetFirstChapterBreak() && video->IsFirstBreak(first);
       },
       {"01:00:00:00"},
       {added}},
      {"a real asset has no first break",
       false,
       kNonDrop,
       [](OVideo* video) { return video->GetFirstChapterBreak() == nullptr; },
       {},
       {}},
      {"a real asset takes no break",
       false,
       kNonDrop,
       [](OVideo* video) {
         CTimecode time = VbAt(1, 0, 10, 0);
         return video->AddChapterBreakAt(time) == nullptr;
       },
       {},
       {}},
      {"a break before the start is refused",
       true,
       kNonDrop,
       [](OVideo* video) {
         CTimecode time = VbAt(0, 59, 59, 29);
         return video->AddChapterBreakAt(time) == nullptr;
       },
       {},
       {}},
      {"a taken time is refused",
       true,
       kNonDrop,
       [](OVideo* video) {
         CTimecode time = VbAt(1, 0, 10, 0), again = time;
         return video->AddChapterBreakAt(time) && !video->AddChapterBreakAt(again);
       },
       {"01:00:10:00"},
       {added}},
      {"a drop-frame reading is converted in the caller's timecode",
       true,
       kDropFrame,
       [](OVideo* video) {
         CTimecode time = VbAt(1, 1, 0, 2);
         return video->AddChapterBreakAt(time) && time == VbAt(1, 1, 0, 0);
       },
       {"01:01:00:00"},
       {added}},
      {"becoming a place holder places the first break",
       false,
       kNonDrop,
       [](OVideo* video) { return video->SetPlaceHolder(true); },
       {"01:00:00:00"},
       {added}},
      {"a new start moves the earliest break there and drops those before it",
       true,
       kNonDrop,
       [](OVideo* video) {
         CTimecode start = VbAt(1, 0, 0, 0), inside = VbAt(1, 0, 3, 0);
         return video->AddChapterBreakAt(start) && video->AddChapterBreakAt(inside) &&
                video->SetStartTime(VbAt(1, 0, 5, 0), true);
       },
       {"01:00:05:00"},
       {added, added, removed}},
      {"a start set unadjusted leaves the breaks",
       true,
       kNonDrop,
       [](OVideo* video) {
         CTimecode start = VbAt(1, 0, 0, 0);
         return video->AddChapterBreakAt(start) && video->SetStartTime(VbAt(1, 0, 5, 0), false);
       },
       {"01:00:00:00"},
       {added}},
      {"a break no scene uses is removed",
       true,
       kNonDrop,
       [](OVideo* video) {
         CTimecode time = VbAt(1, 0, 10, 0);
         OVideoBreak* mark = video->AddChapterBreakAt(time);
         return mark && video->RemoveChapterBreak(mark, true) == mark;
       },
       {},
       {added, removed}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OVideo* video = NewVbVideo(row.placeHolder, row.drop);
    ASSERT_NE(video, nullptr);
    const dmHeardChange heard = dmHearChange(video, [&] { return row.act(video); });
    EXPECT_TRUE(heard.answer);
    EXPECT_EQ(VbTimes(video), row.times);
    EXPECT_EQ(VbListMessages(heard.sent), row.sent);
    EXPECT_TRUE(heard.texts.empty());
  }
}

// A scene of a track that plays the asset starts at the break: the break
// stays, told only when the caller asks; re-anchoring on a new start
// always tells it. A break inside a scene is free.
TEST_F(VideoBreaks, ABreakASceneStartsAtStaysAndIsToldOnlyWhenAsked) {
  OVideo* video = NewVbVideo(true);
  OVideoBreak* first = Keep(video->GetFirstChapterBreak());
  OVideoBreak* used = AddVbBreak(video, VbAt(1, 0, 3, 0));
  OVideoBreak* inside = AddVbBreak(video, VbAt(1, 0, 10, 0));
  ASSERT_TRUE(first && used && inside);
  auto* track =
      Keep(dmAddTrack<OVideoTrack>(OTrackGroup::GetRoot(database.Get()), kOVideoTrackClassId, u"Main"));
  ASSERT_NE(track, nullptr);
  Keep(dmAddPlay(track->GetMainVideoStream(), kOMainVideoPlayClassId, VbAt(0, 0, 0, 0), video));
  Keep(dmAddScene(track, VbAt(1, 0, 0, 0), u"opening"));
  Keep(dmAddScene(track, VbAt(1, 0, 3, 0), u"second"));
  const std::vector<std::string> told = {"Can't remove this chapter. \"01:00:03:00\" is used by scene."};
  const struct {
    OVideoBreak* mark;
    bool report;
    bool removed;
    std::vector<std::string> texts;
  } rows[] = {{used, false, false, {}}, {used, true, false, told}, {inside, false, true, {}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(VbText(row.mark->GetTimecode()) + (row.report ? " reported" : ""));
    const dmHeardChange heard =
        dmHearChange(video, [&] { return video->RemoveChapterBreak(row.mark, row.report) == row.mark; });
    EXPECT_EQ(heard.answer, row.removed);
    EXPECT_EQ(heard.texts, row.texts);
    EXPECT_EQ(heard.senders, std::vector<const void*>(row.texts.size(), nullptr));
  }
  const dmHeardChange moved =
      dmHearChange(video, [&] { return video->SetStartTime(VbAt(1, 0, 5, 0), true); });
  EXPECT_TRUE(moved.answer);
  EXPECT_EQ(moved.texts, told);
  EXPECT_EQ(VbTimes(video), (std::vector<std::string>{"01:00:03:00", "01:00:05:00"}));
}

// ---- the replacement check -----------------------------------------------------------------

// A judge's options written as one line, split at blanks.
std::vector<std::string> VbWords(const std::string& text) {
  std::istringstream words(text);
  return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

// 36 pictures of PAL from 01:00:00:00 in closed GOPs of 12.
const mpegprobe::Fixture kVbPalGop12{
    "vb-pal-gop12.m2v",
    2,
    1,
    false,
    VbWords("testsrc=size=720x576:rate=25 -frames:v 36 -c:v mpeg2video -b:v 3M -maxrate 5M -bufsize 1835k "
            "-aspect 4:3 -timecode 01:00:00:00 -g 12 -bf 0 -flags +cgop -sc_threshold 1000000000"),
    {}};

// Breaks at 0, 5, 12, 40 and 50 pictures from the start of a place holder
// described as the file is: the sixth picture starts no GOP (a warning),
// the 41st lies beyond the file (an error, and the last break looked at),
// which refuses the file only while a track plays the asset.
TEST_F(VideoBreaks, TheReplacementCheckLooksAtTheBreaksInTimeOrder) {
  const std::string made = mpegprobe::FixturePath(kVbPalGop12);
  QM_REQUIRE_JUDGE(!made.empty(), "ffmpeg, ffprobe or mpeg2enc");
  const std::vector<mpegprobe::Record> frames = mpegprobe::Probe(made, "frame=key_frame", "frame");
  std::vector<int> keys;
  for (size_t i = 0; i < frames.size(); ++i)
    if (mpegprobe::Number(frames[i], "key_frame") == 1) keys.push_back(int(i));
  ASSERT_EQ(keys, (std::vector<int>{0, 12, 24}));
  const std::string path = folder.Path(kVbPalGop12.name);
  filetest::WriteAll(path, filetest::ReadAll(made));

  for (const bool used : {false, true}) {
    SCOPED_TRACE(used ? "used on a track" : "unused");
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    ASSERT_NE(video, nullptr);
    root->AddData(video);
    ASSERT_TRUE(video->SetFilePath(MString::FromUtf8(path)));
    ASSERT_EQ(video->GetStartTime(), VbAt(1, 0, 0, 0, kFrameType25));
    ASSERT_TRUE(video->SetPlaceHolder(true, false));
    for (const int32_t offset : {50, 0, 12, 40, 5}) {
      CTimecode time = video->GetStartTime();
      time.IncreaseFrame(offset);
      ASSERT_NE(AddVbBreak(video, time), nullptr) << offset;
    }
    if (used) {
      auto* track =
          Keep(dmAddTrack<OVideoTrack>(OTrackGroup::GetRoot(database.Get()), kOVideoTrackClassId, u"Main"));
      ASSERT_NE(track, nullptr);
      Keep(dmAddPlay(track->GetMainVideoStream(), kOMainVideoPlayClassId, VbAt(0, 0, 0, 0, kFrameType25),
                     video));
      ASSERT_TRUE(video->IsUsedOnTrack());
    }
    dmMessageCapture messages;
    EXPECT_EQ(video->SetPlaceHolder(false), !used);
    EXPECT_EQ(video->IsPlaceHolder(), used);
    std::vector<std::pair<int32_t, std::string>> told;
    for (const auto& m : messages.messages) {
      const bool aboutBreak =
          m.text.find("GOP start") != std::string::npos || m.text.find("out of range") != std::string::npos;
      if (aboutBreak) told.emplace_back(m.kind, m.text);
    }
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {kMessageKindWarning, "01:00:00;05 is not GOP start. [" + path + "]"},
        {kMessageKindError, "01:00:01;15 is out of range. [" + path + "]"},
    };
    EXPECT_EQ(told, expected);
    for (const auto& m : messages.messages) {
      EXPECT_EQ(m.sender, nullptr) << m.text;
      EXPECT_EQ(m.page, 1) << m.text;
    }
  }
}

// ---- the encode list ---------------------------------------------------------------------

// An NTSC drop-frame MPEG-2 place holder of variable bit rate with two
// breaks, an MPEG-1 one of constant bit rate, a PAL one with no GOP
// structure, aspect ratio 3 and a size code beyond the table, and a real
// asset between them, written on a worker as the export does.
TEST_F(VideoBreaks, EncodeListBlocksMatchTheGolden) {
  OVideo* feature = NewVbVideo(true, kDropFrame);
  ASSERT_TRUE(feature->SetFilePath(u"/enc/feature.m2v"));
  feature->SetComment(u"main title");
  feature->SetBitrateType(1);
  feature->SetBitRate(8000000);
  feature->SetAverageBitrate(6000000);
  feature->SetMinimumBitrate(4000000);
  feature->SetAspectRatio(1);
  feature->SetPictureStructure(0);
  feature->SetGopSize(15);
  feature->SetGopStructure(2);
  ASSERT_NE(feature->GetFirstChapterBreak(), nullptr);
  feature->GetFirstChapterBreak()->SetComment(u"opening");
  ASSERT_NE(AddVbBreak(feature, VbAt(1, 1, 0, 2), u"act two"), nullptr);

  OVideo* trailer = NewVbVideo(true);
  ASSERT_TRUE(trailer->SetFilePath(u"/enc/trailer.m1v"));
  trailer->SetEncodeType(1);
  trailer->SetBitRate(1150000);
  trailer->SetPictureStructure(1);
  trailer->SetGopSize(12);
  trailer->SetGopStructure(1);
  ASSERT_NE(trailer->GetFirstChapterBreak(), nullptr);

  OVideo* real = NewVbVideo(false);

  OVideo* pal = NewVbVideo(true, kNonDrop, kResolutionPAL);
  ASSERT_TRUE(pal->SetFilePath(u"/enc/pal.m2v"));
  pal->SetBitRate(6000000);
  pal->SetPictureStructure(1);
  pal->SetGopSize(12);
  pal->SetGopStructure(0);
  pal->SetAspectRatio(3, false);
  pal->SetSize(9, false);
  ASSERT_NE(AddVbBreak(pal, VbAt(1, 0, 30, 0, kFrameType25), u"credits"), nullptr);
  ASSERT_NE(pal->GetFirstChapterBreak(), nullptr);

  std::vector<MString> lines;
  std::thread worker([&] {
    for (OVideo* video : {feature, real, trailer, pal}) video->WriteScript(lines);
  });
  worker.join();
  ASSERT_GT(lines.size(), 3u);
  // The name and each break's line come in two entries.
  EXPECT_EQ(lines[1].ToUtf8(), "name = feature");
  EXPECT_EQ(lines[2].ToUtf8(), "    #main title\n");
  std::string text;
  for (const MString& line : lines) text += line.ToUtf8();
  const std::string golden = dmReadGolden("video-blocks.golden");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(text, golden);
}

// A stored place holder whose Chapter Breaks field holds nothing (a file
// written before the list existed): the export's worker writes its block
// without breaks and has nothing made, while a getter on a worker has the
// list made, shaped, on the engine thread.
class VideoBreaksOnWorkers : public dmEngineThreadTest {};

TEST_F(VideoBreaksOnWorkers, TheExportWritesNoBreaksAndMakesNoList) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmPrepareDatabase(*database);
  TZuzSwizzler<OVideo> video(OVideo::Create());
  ASSERT_TRUE(video);
  ooObj::InsertIntoDatabase(database.Get(), video.Get());
  ASSERT_TRUE(video->SetPlaceHolder(true, false));
  dmForgetOwnedPart(video.Get(), kOVideoChapterBreaksId);

  const int postedBefore = engine.posted.load();
  std::vector<MString> lines;
  FromWorker([&]() -> ooObj* {
    video->WriteScript(lines);
    return nullptr;
  });
  EXPECT_EQ(engine.posted.load(), postedBefore);
  std::string text;
  for (const MString& line : lines) text += line.ToUtf8();
  const std::string last = "use_vtr_timecode = Yes\n";
  ASSERT_GE(text.size(), last.size());
  EXPECT_EQ(text.substr(text.size() - last.size()), last) << text;

  auto* list = dynamic_cast<ooList*>(FromWorker([&] { return video->GetChapterBreakList(); }));
  EXPECT_GT(engine.posted.load(), postedBefore);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetObjectClassId(), kOVideoBreakClassId);
  EXPECT_EQ(list->GetListClassId(), kListDoubleKey);
  EXPECT_EQ(list->GetListTag(), kOTimecodeTimeId);
  EXPECT_EQ(list->GetParent(), video.Get());
  OVideoBreak* first = video->GetFirstChapterBreak();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetDatabase(), database.Get());
  video.Clear();
  EXPECT_EQ(CloseFile(database), 0);
}

// ---- stored ------------------------------------------------------------------------------

TEST_F(VideoBreaks, BreaksReadBackInTimeOrder) {
  OVideo* video = NewVbVideo(true);
  ASSERT_NE(AddVbBreak(video, VbAt(1, 1, 0, 0), u"late"), nullptr);
  ASSERT_NE(AddVbBreak(video, VbAt(1, 0, 20, 0), u"early"), nullptr);
  ASSERT_NE(video->GetFirstChapterBreak(), nullptr);
  video->FindBreakAt(VbAt(1, 0, 20, 0))->SetScene(false);
  const int32_t id = video->GetObjectID();
  ASSERT_NE(Reopen(), nullptr);
  TZuzSwizzler<ooObj> held(ooObj::FindObject(database.Get(), kOVideoClassId, id, false));
  auto* read = dynamic_cast<OVideo*>(held.Get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(VbTimes(read), (std::vector<std::string>{"01:00:00:00", "01:00:20:00", "01:01:00:00"}));
  const struct {
    CTimecode time;
    const char* comment;
    bool scene;
  } rows[] = {
      {VbAt(1, 0, 0, 0), "", true}, {VbAt(1, 0, 20, 0), "early", false}, {VbAt(1, 1, 0, 0), "late", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(VbText(row.time));
    OVideoBreak* mark = read->FindBreakAt(row.time);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetComment().ToUtf8(), row.comment);
    EXPECT_EQ(mark->IsScene(), row.scene);
    EXPECT_EQ(mark->GetVideo(), read);
  }
  EXPECT_TRUE(read->IsFirstBreak(read->FindBreakAt(VbAt(1, 0, 0, 0))));
}

}  // namespace
