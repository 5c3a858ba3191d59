// AC-3 and DTS assets without files: new assets, the place-holder rules
// between their attributes, channel counts, comparisons with other assets,
// their property rows, the encode-list blocks (against a golden file
// written by hand) and what a change of resolution does to a place holder.
#include "dmAudioAssetTest.h"
#include "dmRegistryDump.h"
#include "dmStandInRowKinds.h"

#include "ExportFilePathList.h"

#include "FieldPropertyEntry.h"
#include "PropertyEntry.h"
#include "PropertyEntryMeta.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

class AudioAssets : public dmAudioAssetTest {
 protected:
  // As a fixture member it is built before each test body and destroyed after it, so it is in
  // place for the whole of a test and nothing carries over to the next.
  dmStandInRowKinds nameRows{PropertyKind("name")};
};

// Counts the recorded notifications whose message equals the id. The list is only read, so one
// recorder can be asked about several ids in turn.
int32_t AudioNotifications(const dmNotificationRecorder& heard, uint32_t id) {
  int32_t count = 0;
  for (const auto& n : heard.notifications) count += n.message == int32_t(id) ? 1 : 0;
  return count;
}

// The second argument false makes real assets; left out, as in most tests below, it gives place
// holders. The choice map is keyed by the stored value, so at() throws and fails the test when a
// default type has no choice of its own.
TEST_F(AudioAssets, NewAssetsHoldTheirKindsDefaults) {
  OAC3Audio* ac3 = NewAc3(u"ac3", false);
  ODtsAudio* dts = NewDts(u"dts", false);
  ASSERT_TRUE(ac3 && dts);
  EXPECT_EQ(ac3->GetAudioType(), 0);
  EXPECT_EQ(ac3->GetBitRate(), 384000);
  EXPECT_EQ(ac3->GetChannel(), 2);
  EXPECT_FALSE(ac3->GetLFEOn());
  EXPECT_EQ(ac3->GetBsmod(), 0);
  EXPECT_EQ(dts->GetAudioType(), 4);
  EXPECT_EQ(dts->GetBitRate(), 1509750);
  EXPECT_EQ(dts->GetAcmod(), 9);
  EXPECT_EQ(dts->GetChannel(), 5);
  EXPECT_EQ(dts->GetLFEOn(), 1);
  const std::map<int32_t, std::string> types = Choices(ac3, kOAudioTypeId);
  EXPECT_EQ(types.at(ac3->GetAudioType()), "AC3");
  EXPECT_EQ(types.at(dts->GetAudioType()), "DTS");
  EXPECT_EQ(types.size(), 5u);
}

// The first rule that applies decides; a real asset takes any mode.
TEST_F(AudioAssets, APlaceHoldersChannelModeFollowsItsBitRate) {
  // At 192000 bit/s mode 7 is cut to 6 while 5 stays; at 160000 mode 7 falls to 2 but 4 stays; at
  // 80000 both 0 and 7 end as 1. From 224000 up, mode 7 is stored as asked.
  const struct {
    int32_t bitRate, asked, stored;
  } rows[] = {
      {192000, 7, 6}, {192000, 5, 5}, {160000, 7, 2}, {160000, 4, 4}, {128000, 5, 2}, {112000, 3, 2},
      {96000, 0, 0},  {80000, 0, 1},  {80000, 7, 1},  {64000, 2, 1},  {224000, 7, 7}, {448000, 7, 7},
  };
  OAC3Audio* holder = NewAc3(u"holder");
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.bitRate << " asked " << row.asked);
    // The rate has to be set before the mode, because SetChannel judges the mode by the rate in
    // force. The holder is shared by the rows, and asking for a mode after the new rate keeps an
    // earlier row's mode from deciding the result.
    holder->SetBitRate(row.bitRate);
    holder->SetChannel(row.asked);
    EXPECT_EQ(holder->GetChannel(), row.stored);
  }

  // A lower bit rate moves the stored mode once.
  holder->SetBitRate(448000);
  holder->SetChannel(7);
  ASSERT_EQ(holder->GetChannel(), 7);
  {
    // The recorder starts after the set-up calls, so they are not counted. SetBitRate alone takes
    // the mode from 7 to 2 here, and the author must hear of each change exactly once, under its
    // own id.
    dmNotificationRecorder heard(holder);
    EXPECT_TRUE(holder->SetBitRate(96000));
    EXPECT_EQ(holder->GetChannel(), 2);
    EXPECT_EQ(AudioNotifications(heard, kOAC3AudioChannelId), 1);
    EXPECT_EQ(AudioNotifications(heard, kOAudioBitRateId), 1);
  }
  EXPECT_TRUE(holder->CanModify(nullptr, kOAC3AudioChannelId));
  EXPECT_TRUE(holder->CanModify(nullptr, kOAudioBitRateId));

  // A real asset keeps mode 7 even at 64000, where the place holder above turned 2 into 1. The
  // setters still work on it; it is CanModify that closes these four attributes to editing.
  OAC3Audio* real = NewAc3(u"real", false);
  EXPECT_TRUE(real->SetBitRate(64000));
  EXPECT_TRUE(real->SetChannel(7));
  EXPECT_TRUE(real->SetBitRate(96000));
  EXPECT_EQ(real->GetChannel(), 7);
  for (const uint32_t id : {kOAC3AudioChannelId, kOAC3AudioLFEOnId, kOAC3AudioBsmodId, kOAudioBitRateId})
    EXPECT_FALSE(real->CanModify(nullptr, id)) << std::hex << id;
}

TEST_F(AudioAssets, AC3ChannelCountsAndKaraoke) {
  // The LFE adds one to the count only when it is on and asked for: mode 0 gives 2, or 3 with it.
  // Mode 8 is out of range and answers -1 both ways, with no LFE added. Karaoke needs bsmod 7 and
  // a mode of 2 or more, so modes 0 and 1 with bsmod 7 are not karaoke.
  const struct {
    int32_t mode;
    uint8_t lfe;
    int32_t bsmod;
    int32_t withLfe, withoutLfe;
    bool karaoke;
  } rows[] = {
      {7, 1, 0, 6, 5, false}, {0, 1, 7, 3, 2, false}, {0, 0, 0, 2, 2, false},   {1, 0, 7, 1, 1, false},
      {2, 0, 7, 2, 2, true},  {6, 1, 7, 5, 4, true},  {8, 1, 0, -1, -1, false},
  };
  OAC3Audio* audio = NewAc3(u"counted", false);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.mode);
    // One asset serves the whole table, so each row sets mode, LFE and bsmod again; a row that
    // left one out would be judged with the previous row's value.
    audio->SetChannel(row.mode);
    audio->SetLFEOn(row.lfe);
    audio->SetBsmod(row.bsmod);
    EXPECT_EQ(audio->GetNumberOfChannels(true), row.withLfe);
    EXPECT_EQ(audio->GetNumberOfChannels(false), row.withoutLfe);
    EXPECT_EQ(audio->IsKaraoke(), row.karaoke);
  }
}

TEST_F(AudioAssets, ADtsArrangementSetsItsChannels) {
  ODtsAudio* holder = NewDts(u"holder");
  // Each arrangement differs from the one before it, and the first from the default 9, so each
  // SetAcmod is a real change that must notify once. Keep that when adding rows. Arrangement 12
  // counts as one channel, like 0.
  const struct { int32_t acmod, channels; } rows[] = {{3, 2}, {7, 4}, {0, 1}, {12, 1}, {9, 5}, {5, 3}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.acmod);
    dmNotificationRecorder heard(holder);
    EXPECT_TRUE(holder->SetAcmod(row.acmod));
    EXPECT_EQ(holder->GetChannel(), row.channels);
    // The channel count follows from the arrangement, so it is closed to editing even on a place
    // holder, where the arrangement itself is open.
    EXPECT_FALSE(holder->CanModify(nullptr, kODtsAudioChannelId));
    EXPECT_EQ(AudioNotifications(heard, kODtsAudioAcmodId), 1);
  }
  EXPECT_TRUE(holder->CanModify(nullptr, kODtsAudioAcmodId));
  ODtsAudio* real = NewDts(u"real", false);
  EXPECT_FALSE(real->CanModify(nullptr, kODtsAudioAcmodId));
  EXPECT_FALSE(real->CanModify(nullptr, kODtsAudioChannelId));
  EXPECT_EQ(Choices(real, kODtsAudioAcmodId).at(0), "A : ");
}

// Each comparison reports what differs; an asset of another kind gets the
// audio-type error alone, and the resolution always goes to General.
TEST_F(AudioAssets, ComparisonsReportOnlyWhatTheyShould) {
  OAC3Audio* ac3 = NewAc3(u"ac3");
  ODtsAudio* dts = NewDts(u"dts");
  auto* mpeg = NewAudio<OMpegAudio>(kOMpegAudioClassId, u"mp2", true);
  OAC3Audio* pal = NewAc3(u"pal");
  pal->SetResolution(kResolutionPAL);
  OAC3Audio* other = NewAc3(u"other");
  // The bit rate goes first because these are place holders, whose rate limits the mode; at 448000
  // mode 7 is stored unchanged.
  other->SetBitRate(448000);
  other->SetChannel(7);
  other->SetLFEOn(1);
  other->SetBsmod(3);
  ODtsAudio* slower = NewDts(u"slower");
  slower->SetBitRate(754500);
  // This one call accounts for two of the expected errors: arrangement 2 differs from the default
  // 9, and the channel count it brings, 2, differs from 5.
  slower->SetAcmod(2);
  ODtsAudio* twin = NewDts(u"twin");
  // The errors are compared as a whole list, so their order matters as well as their wording. An
  // empty list means that the check must succeed.
  struct Row {
    const char* what;
    OAudio* asset;
    OAudio* with;
    std::vector<std::string> errors;
    int32_t page;  // as shown
  };
  const Row rows[] = {
      {"AC-3 with MPEG", ac3, mpeg, {"mp2 and ac3(AC-3) are different audio type."}, 3},
      {"DTS with AC-3", dts, ac3, {"ac3 and dts(DTS) are different audio type."}, 3},
      {"resolutions", ac3, pal, {"pal and ac3 are different resolution."}, 1},
      {"AC-3 attributes",
       ac3,
       other,
       {"Number of channels are different between other(7) and ac3(2).",
        "LFE channel are different between other and ac3.", "Bsmod are different from other(3) and ac3(0).",
        "Bit rate are different between \"AC3 Audio \"other\"\"(448000) and \"ac3\"(384000)."},
       3},
      {"DTS attributes",
       dts,
       slower,
       {"Bit rate are different between \"DTS Audio \"slower\"\"(754500) and \"DTS Audio \"dts\"\"(1509750).",
        "Number of channels are different between slower(2) and dts(5).",
        "Audio coding mode are different between slower(2) and dts(9)."},
       3},
      {"DTS alike", dts, twin, {}, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new capture for each row keeps the messages of earlier comparisons out of this one's list.
    dmMessageCapture messages;
    EXPECT_EQ(row.asset->CheckSameResolution(row.with, kMessageTargetExport), row.errors.empty());
    EXPECT_EQ(Texts(messages, 0), row.errors);
    for (const auto& message : messages.messages) {
      // The page is judged message by message: a text that speaks of resolution belongs on page 1,
      // any other on the row's page. With no messages, as in the last row, the loop checks
      // nothing.
      EXPECT_EQ(message.page, message.text.find("resolution") != std::string::npos ? 1 : row.page);
      EXPECT_EQ(message.sender, static_cast<const void*>(row.asset));
    }
    // The compatibility answer has to agree with the check above. It is asked last, after the
    // texts were compared, so a message it might send cannot disturb them.
    EXPECT_EQ(row.asset->IsCompatibleWith(row.with), row.errors.empty() ? 1 : 0);
  }
}

// Rows of the kinds: the bit rate a choice in the sheet and a number in a
// copied script; what a real asset and a place holder let the author edit.
TEST_F(AudioAssets, RowsOfBothKinds) {
  const struct {
    OAudio* asset;
    size_t rates;
    const char* rateText;
    const char* scriptLine;
  } rows[] = {{NewAc3(u"ac3"), 12, "384 kbps", "Bit rate=384000"},
              {NewDts(u"dts"), 6, "1509.750 kbps", "Bit rate=1509750"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.scriptLine);
    OAudio* audio = row.asset;
    dmAudioRowRecorder sheet;
    audio->AddPropertyEntry(&sheet);
    EXPECT_EQ(sheet.kinds.at(kOAudioBitRateId), PropertyKind("enum"));
    EXPECT_EQ(sheet.kinds.at(kOAudioTypeId), PropertyKind("enum"));
    dmAudioRowRecorder copied;
    copied.SetCopying(true);
    audio->AddPropertyEntry(&copied);
    EXPECT_EQ(copied.kinds.at(kOAudioBitRateId), PropertyKind("ulng"));
    const std::map<int32_t, std::string> rates = Choices(audio, kOAudioBitRateId);
    EXPECT_EQ(rates.size(), row.rates);
    EXPECT_EQ(rates.at(audio->GetBitRate()), row.rateText);

    CObjectPropertyEntry copy;
    copy.SetObject(audio);
    copy.SetCopying(true);
    copy.SetTag(kPropertySelf);
    copy.ExpandAll();
    // The buffer has one character more than the script length and is filled with '#', so a place
    // left unwritten would show up in the text. CopyScript returns the end of what it wrote; its
    // distance from the start is the length to keep.
    std::u16string text(copy.GetScriptLength() + 1, u'#');
    text.resize(size_t(copy.CopyScript(text.data(), text.size(), kMessageTargetDefault) - text.data()));
    EXPECT_NE(MString(text).ToUtf8().find(row.scriptLine), std::string::npos) << MString(text).ToUtf8();

    // Place holder: bit rate and comment open; never the audio type or the
    // icon; the resolution always.
    const std::pair<uint32_t, bool> holderRows[] = {
        {kOAudioBitRateId, true}, {kOAudioTypeId, false}, {kODataResolutionId, true}};
    for (const auto& [id, editable] : holderRows) EXPECT_EQ(audio->CanModify(nullptr, id), editable) << id;
    EXPECT_TRUE(audio->CanShow(nullptr, kODataFileCommentId));
    EXPECT_FALSE(audio->CanShow(nullptr, kOIconElementIconId));
    // No file path was set on this asset, so it is turned real with the second argument false. The
    // same object then shows the bit rate closed and the comment hidden, while the resolution
    // stays open.
    audio->SetPlaceHolder(false, false);
    EXPECT_FALSE(audio->CanModify(nullptr, kOAudioBitRateId));
    EXPECT_TRUE(audio->CanModify(nullptr, kODataResolutionId));
    EXPECT_FALSE(audio->CanShow(nullptr, kODataFileCommentId));
  }
}

// Place holders write their blocks on a worker, as the encode-list export
// does; real assets write nothing.
TEST_F(AudioAssets, EncodeListBlocksMatchTheGolden) {
  OAC3Audio* intro = NewAc3(u"intro");
  intro->SetFilePath(u"/enc/intro.ac3", false);
  PlaceHolderSpan(intro, kResolutionNTSC, kDropFrame);
  OAC3Audio* theme = NewAc3(u"theme");
  theme->SetFilePath(u"/enc/theme.ac3", false);
  theme->SetComment(u"music bed");
  PlaceHolderSpan(theme, kResolutionPAL, kNonDrop);
  theme->SetBitRate(192000);
  // At 192000 a place holder asked for mode 7 stores 6, so theme's block is written from mode 6.
  // With bsmod 7 below, that makes it a karaoke stream.
  theme->SetChannel(7);
  theme->SetLFEOn(1);
  theme->SetBsmod(7);
  ODtsAudio* surround = NewDts(u"surround");
  surround->SetFilePath(u"/enc/surround.dts", false);
  PlaceHolderSpan(surround, kResolutionNTSC, kDropFrame);
  ODtsAudio* stereo = NewDts(u"stereo");
  stereo->SetFilePath(u"/enc/stereo.dts", false);
  PlaceHolderSpan(stereo, kResolutionPAL, kNonDrop);
  stereo->SetAcmod(3);
  stereo->SetLFEOn(0);
  stereo->SetBitRate(754500);
  OAC3Audio* real = NewAc3(u"real", false);
  ODtsAudio* realDts = NewDts(u"realdts", false);

  std::vector<MString> lines;
  // The real assets stand between the place holders, so a line written by either would land inside
  // the text compared with the golden. The worker fills the list by reference, and the join below
  // must come before the first read.
  std::thread worker([&] {
    for (ODataFile* asset : std::vector<ODataFile*>{intro, real, theme, surround, realDts, stereo})
      asset->WriteScript(lines);
  });
  worker.join();
  // The two checks that follow index into the list, so a short one has to stop the test here.
  ASSERT_GT(lines.size(), 3u);
  EXPECT_EQ(lines[1].ToUtf8(), "name = intro");
  EXPECT_EQ(lines[2].ToUtf8(), "    #\n");
  const std::string golden = dmReadGolden("audio-blocks.golden");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(BlockText(lines), golden);
}

// The record of a place holder whose file does not open is kept when the
// resolution changes; PAL then shows no drop frame.
TEST_F(AudioAssets, ADropFramePlaceHolderSwitchedToPalIsNonDrop) {
  for (OAudio* audio : std::vector<OAudio*>{NewAc3(u"ac3"), NewDts(u"dts")}) {
    SCOPED_TRACE(audio->GetClassID());
    audio->SetFilePath(u"/nowhere/audio", false);
    PlaceHolderSpan(audio, kResolutionNTSC, kDropFrame);
    ASSERT_EQ(audio->GetDropType(), kDropFrame);
    EXPECT_TRUE(audio->SetResolution(kResolutionPAL));
    EXPECT_EQ(audio->GetResolution(), kResolutionPAL);
    EXPECT_EQ(audio->GetDropType(), kNonDrop);
    // Start and duration are expected as 25-frame timecodes that still read one hour and two
    // minutes: the change of resolution changes the frame type and leaves the times as they read.
    EXPECT_EQ(audio->GetStartTime(), CTimecode(1, 0, 0, 0, kFrameType25));
    EXPECT_EQ(audio->GetDuration(), CTimecode(0, 2, 0, 0, kFrameType25));
    std::vector<MString> lines;
    // The written block must agree with the getters above, so the script cannot go on showing the
    // drop frame type of the old resolution.
    audio->WriteScript(lines);
    const std::string block = BlockText(lines);
    EXPECT_NE(block.find("drop_type = NON_DROP\n"), std::string::npos) << block;
    EXPECT_NE(block.find("resolution = PAL\n"), std::string::npos) << block;
  }
}

// Export with assets: the file path registered as kind 3.
class AudioPathList : public CExportFilePathList {
 public:
  // Replaces the base class's handling without calling it, so the test sees just what the assets
  // pass in. The object pointer is kept for comparison only and is not owned.
  void AddPath(const MString& path, CPropertyObject* object, int32_t kind) override {
    added.push_back({path.ToUtf8(), object, kind});
  }
  struct Added {
    std::string path;
    CPropertyObject* object;
    int32_t kind;
    // Lets whole lists be compared: path, object address and kind must all be equal.
    bool operator==(const Added&) const = default;
  };
  std::vector<Added> added;
};

TEST_F(AudioAssets, AnExportWithAssetsCollectsTheFile) {
  OAC3Audio* ac3 = NewAc3(u"ac3");
  ac3->SetFilePath(u"/enc/a.ac3", false);
  ODtsAudio* dts = NewDts(u"dts");
  dts->SetFilePath(u"/enc/d.dts", false);
  AudioPathList list;
  ac3->CollectFiles(&list);
  dts->CollectFiles(&list);
  // Comparing the full list also fixes the number and order of entries: one for each asset, in the
  // order in which they were collected.
  EXPECT_EQ(list.added, (std::vector<AudioPathList::Added>{{"/enc/a.ac3", ac3, 3}, {"/enc/d.dts", dts, 3}}));
}

}  // namespace
