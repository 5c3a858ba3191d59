// Subtitle assets: the directory path and format setters, the owned
// display start and conversion rule, the display start's resolution, and
// the rows the property list shows.
#include "dmAssetTest.h"
#include "dmHeardChange.h"
#include "dmRowRecorder.h"
#include "dmTrackBuilders.h"

#include "OSubPicDcs.h"
#include "OSubTitle.h"

#include "OConversion.h"

#include "PropertyEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class SubTitles : public dmAssetTest {
 protected:
  // Makes a new asset on every call, so a test calls it once and holds on to the pointer.
  OSubTitle* SubTitle() {
    OSubTitle* made = Keep(OSubTitle::Create());
    root->AddData(made);
    return made;
  }
};

TEST_F(SubTitles, AnUnchangedDirectoryPathIsNoChange) {
  OSubTitle* subTitle = SubTitle();
  // The first pass sets a new value and the second sets the same one again, which must answer
  // false and send no message.
  for (const bool changed : {true, false}) {
    dmHeardChange heard = dmHearChange(subTitle, [&] { return subTitle->SetDirectoryPath(u"/media/subs"); });
    EXPECT_EQ(heard.answer, changed);
    EXPECT_EQ(heard.sent,
              changed ? std::vector<int32_t>{int32_t(kOSubTitleDirectoryPathId)} : std::vector<int32_t>{});
  }
  EXPECT_EQ(subTitle->GetDirectoryPath().ToUtf8(), "/media/subs");
  // The format keeps the same rule. The first pass expects a change, so 3 must not be the value a
  // new asset starts with.
  for (const bool changed : {true, false}) {
    dmHeardChange heard = dmHearChange(subTitle, [&] { return subTitle->SetFormat(3); });
    EXPECT_EQ(heard.answer, changed);
    EXPECT_EQ(heard.sent,
              changed ? std::vector<int32_t>{int32_t(kOSubTitleFormatId)} : std::vector<int32_t>{});
  }
}

TEST_F(SubTitles, TheDisplayStartAndConversionRuleAreItsOwn) {
  OSubTitle* subTitle = SubTitle();
  OSubPicDcsDisplayStart* start = subTitle->GetDisplayStart();
  OConversionRule* rule = subTitle->GetConversionRule();
  ASSERT_NE(start, nullptr);
  ASSERT_NE(rule, nullptr);
  // Asking again must give the same object; a getter that made a new one each time would lose what
  // was set on the first.
  EXPECT_EQ(subTitle->GetDisplayStart(), start);
  EXPECT_EQ(subTitle->GetConversionRule(), rule);
  EXPECT_EQ(start->GetParent(), subTitle);
  EXPECT_EQ(rule->GetParent(), subTitle);
  EXPECT_EQ(start->GetDatabase(), database.Get());
  EXPECT_EQ(rule->GetDatabase(), database.Get());

  // Unloading lets both go; they come back by their stored IDs.
  const int32_t startId = start->GetObjectID();
  const int32_t ruleId = rule->GetObjectID();
  // The commit has to come before DeleteContents, since afterwards both objects can only be read
  // back from what is stored.
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  // From here start and rule must not be used any more, as they may point to objects that are
  // gone. Only the two IDs taken above are compared.
  subTitle->DeleteContents();
  ASSERT_NE(subTitle->GetDisplayStart(), nullptr);
  ASSERT_NE(subTitle->GetConversionRule(), nullptr);
  EXPECT_EQ(subTitle->GetDisplayStart()->GetObjectID(), startId);
  EXPECT_EQ(subTitle->GetConversionRule()->GetObjectID(), ruleId);
}

// The own command copies the given one and takes the resolution of its
// timing; the asset's own resolution reaches it as well.
TEST_F(SubTitles, TheDisplayStartFollowsTheTimingItIsGiven) {
  OSubTitle* subTitle = SubTitle();
  const struct {
    frame_type_t type;
    resolution_t resolution;
  } rows[] = {
      {kFrameType25, kResolutionPAL}, {kFrameType30, kResolutionNTSC}, {kFrameType25, kResolutionPAL}};
  // The rows go from PAL to NTSC and back, so the resolution has to follow each given command; one
  // taken only the first time would fail in the second row.
  for (const auto& row : rows) {
    auto* given = Keep(OSubPicDcsDisplayStart::Create());
    // Only the frame type of this one second timecode matters: 25 frames lead to PAL and 30 to
    // NTSC.
    dmPokeMember(given, kOPlayStartTimeToVideoId, CTimecode(0, 0, 1, 0, row.type));
    given->SetForcedStart(row.type == kFrameType30);
    subTitle->SetDisplayStart(given);
    OSubPicDcsDisplayStart* own = subTitle->GetDisplayStart();
    // The asset copies into its own command and does not adopt the given one, so a later change to
    // the given command cannot reach it by a shared pointer.
    ASSERT_NE(own, given);
    EXPECT_EQ(own->GetResolution(), row.resolution);
    EXPECT_EQ(own->IsForcedStart(), row.type == kFrameType30);
  }
  // This is a copy of the record, so the new resolution counts only once SetDurationRecord hands
  // it back. The loop left the display start at PAL, which makes the NTSC check at the end the one
  // that needs a real change.
  CDuration record = *subTitle->GetDurationRecord();
  record.SetResolution(kResolutionNTSC);
  subTitle->SetDurationRecord(record);
  subTitle->SetResolution(kResolutionPAL);
  EXPECT_EQ(subTitle->GetDisplayStart()->GetResolution(), kResolutionPAL);
  subTitle->SetResolution(kResolutionNTSC);
  EXPECT_EQ(subTitle->GetDisplayStart()->GetResolution(), kResolutionNTSC);
}

TEST_F(SubTitles, TheRowsShowTheFormatAndHideThePath) {
  OSubTitle* subTitle = SubTitle();
  subTitle->SetFormat(2);
  dmRowRecorder rows;
  subTitle->AddPropertyEntry(&rows);
  // Takes the last four rows, because the base classes may add theirs in front. The order is
  // checked as well, and fewer than four rows would make this range invalid.
  const std::vector<dmRowRecorder::Row> own(rows.rows.end() - 4, rows.rows.end());
  const std::vector<dmRowRecorder::Row> expected = {
      {subTitle->GetConversionRule(), kOSubTitleConversionRuleId, PropertyKind("obj ")},
      {subTitle->GetDisplayStart(), kOSubTitleDisplayStartId, PropertyKind("obj ")},
      {subTitle, kOSubTitleDirectoryPathId, PropertyKind("dir ")},
      {subTitle, kOSubTitleFormatId, PropertyKind("enum")},
  };
  EXPECT_EQ(own, expected);

  for (const auto& [id, name] :
       {std::pair{kOSubTitleFormatId, "Format"}, std::pair{kOSubTitleDirectoryPathId, "Directory Path"},
        std::pair{kOSubTitleDisplayStartId, "Display Start"},
        std::pair{kOSubTitleConversionRuleId, "Conversion Rule"}}) {
    MString shown;
    EXPECT_TRUE(subTitle->GetPropertyName(id, shown));
    EXPECT_EQ(shown.ToUtf8(), name);
  }

  dmRowRecorder formats;
  // The tag tells the recorder which property's choices are wanted, so it is set before AddEnum.
  formats.SetTag(kOSubTitleFormatId);
  subTitle->AddEnum(&formats);
  // Value 2 is offered although it has no name of its own; its text is made from the number.
  EXPECT_EQ(formats.choices, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(formats.texts, (std::vector<std::string>{"st_format 2", "Video Tron"}));
  int32_t format = 0;
  ASSERT_TRUE(subTitle->GetPropertyValue(nullptr, kOSubTitleFormatId, &format));
  EXPECT_EQ(format, 2);

  const struct {
    uint32_t id;
    bool editable, shown;
  } flags[] = {
      {kOSubTitleFormatId, false, true},
      {kOSubTitleDirectoryPathId, false, false},
      {kOPlayResolutionId, false, true},
      {kOPlayDropTypeId, false, true},
      {kOSubTitleConversionRuleId, true, true},
      {0xB4C02008, true, false},
      {0x20C01838, true, false},
      {0x68C01F40, true, false},
  };
  // CanModify is checked for the rows marked false and for the conversion rule. The three rows
  // given by number are checked only for being hidden.
  for (const auto& row : flags) {
    if (!row.editable) {
      EXPECT_FALSE(subTitle->CanModify(nullptr, row.id)) << std::hex << row.id;
    }
    if (row.id == kOSubTitleConversionRuleId) {
      EXPECT_TRUE(subTitle->CanModify(nullptr, row.id));
    }
    EXPECT_EQ(subTitle->CanShow(nullptr, row.id), row.shown) << std::hex << row.id;
  }
}

TEST_F(SubTitles, ALongPathKeepsItsFirst255Characters) {
  OSubTitle* subTitle = SubTitle();
  std::u16string text;
  // The letters run through the alphabet, so a cut at the wrong place shows: the last one kept, at
  // index 254, is u, since 254 % 26 = 20.
  for (int32_t i = 0; i < 300; ++i) text.push_back(char16_t(u'a' + i % 26));
  MString value(text);
  ASSERT_TRUE(subTitle->SetPropertyValue(nullptr, kOSubTitleDirectoryPathId, &value));
  MString stored;
  ASSERT_TRUE(subTitle->GetPropertyValue(nullptr, kOSubTitleDirectoryPathId, &stored));
  EXPECT_EQ(std::u16string(stored.c_str()), text.substr(0, 255));
  // The full 300 characters are given again and still count as no change, so the value is cut to
  // 255 before it is compared with the stored one.
  EXPECT_FALSE(subTitle->SetPropertyValue(nullptr, kOSubTitleDirectoryPathId, &value));
}

}  // namespace
