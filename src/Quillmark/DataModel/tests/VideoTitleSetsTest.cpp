// Video title sets: a new set's defaults, the titles (the disc's limit of
// 99, unique names, removal, "Add Title..." and the layout over languages
// and titles), the title tracks and their Multiplexed flags.
#include "dmTrackTest.h"

#include "DVDLimits.h"
#include "OLanguage.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OScenario.h"
#include "OTitle.h"
#include "OVTS.h"
#include "OVideo.h"
#include "OVideoTrack.h"
#include "PgcBuilders.h"
#include "dmListReads.h"
#include "dmRowRecorder.h"

#include "OVersion.h"

#include "OTrashCan.h"
#include "ObjectCommands.h"
#include "ooBlob.h"
#include "ooList.h"

#include "MessageAction.h"
#include "PropertyEntryMeta.h"
#include "ScriptedAnswerer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Checks a title set's defaults, its limits, its track lists and the messages its checks report.
// Apart from the defaults test, which makes a set of its own, the tests take set 1 of the
// scenario, add titles, chains or tracks to it, and call an edit or a check. Messages are gathered
// by a capture object made just before the calls to be judged, so the preparation adds nothing to
// them. The limit tests stand on both sides of the boundary, the last count that passes and the
// first that fails.
class VideoTitleSets : public dmTrackTest {
 protected:
  // The tests rely on this set starting with one title and one language: removing title 1 leaves
  // no children, and the layout test finds three columns after adding one title.
  OVTS* Set() { return OScenario::GetScenario(database.Get(), false)->GetVTS(1); }
  OTrack* PlainTrack(const std::u16string& name) { return Keep(dmAddTrack(tracks, kOTrackClassId, name)); }
  // Appends the decimal digits to the stem, so Numbered(u"P", 12) gives "P12". Used to give the
  // many titles, programs and chains of the limit tests distinct names.
  static std::u16string Numbered(const char16_t* stem, int32_t n) {
    std::u16string name(stem);
    for (const char digit : std::to_string(n)) name.push_back(char16_t(digit));
    return name;
  }
  // The texts of the captured messages that hold the part.
  static std::vector<std::string> TextsWith(const dmMessageCapture& capture, const std::string& part) {
    std::vector<std::string> texts;
    for (const auto& message : capture.messages)
      if (message.text.find(part) != std::string::npos) texts.push_back(message.text);
    return texts;
  }
  static std::vector<std::string> TextsOf(const dmMessageCapture& capture) { return TextsWith(capture, ""); }
};

TEST_F(VideoTitleSets, ANewTitleSetHasItsDefaults) {
  // This set is made by class and never joined to the scenario, so the values below are what
  // creation alone leaves.
  TZuzSwizzler<OVTS> set(dynamic_cast<OVTS*>(ooObj::CreateHeld(kOVTSClassId)));
  ASSERT_TRUE(set);
  set->SetName(u"Fresh", false, false);
  const struct {
    const char* what;
    ooList* list;
    int32_t elementClass;
  } lists[] = {
      {"titles", set->GetTitleList(), kOTitleClassId},
      {"title tracks", set->GetTitleTrackList(), kOTrackClassId},
  };
  for (const auto& row : lists) {
    SCOPED_TRACE(row.what);
    ASSERT_NE(row.list, nullptr);
    EXPECT_EQ(row.list->GetCount(), 0);
    EXPECT_EQ(row.list->GetObjectClassId(), row.elementClass);
  }
  // Stored and shown display modes differ here: 2 is stored while 4 is shown, as there is no track
  // to take a mode from.
  const struct {
    const char* what;
    int32_t value;
    int32_t expected;
  } values[] = {
      {"application type", set->GetApplicationType(), 0},
      {"menu display mode stored", set->GetStoredMenuDisplayMode(), 2},
      {"title display mode stored", set->GetStoredTitleDisplayMode(), 2},
      {"menu display mode shown", set->GetMenuDisplayMode(), 4},
      {"title display mode shown", set->GetTitleDisplayMode(), 4},
      {"menu letterbox", set->GetMenuSourcePictureLetterboxed(), 0},
      {"title letterbox", set->GetTitleSourcePictureLetterboxed(), 0},
      {"film camera mode", set->GetFilmCameraMode(), 0},
      {"title aspect ratio", set->GetTitleAspectRatio(), 3},
      {"title resolution", set->GetTitleResolution(), 2},
  };
  for (const auto& row : values) EXPECT_EQ(row.value, row.expected) << row.what;
  for (int32_t stream = 0; stream < kOVTSAudioStreamCount; ++stream) {
    SCOPED_TRACE(stream);
    EXPECT_EQ(set->GetAudioApplicationMode(stream), 0);
    EXPECT_EQ(set->GetAudioLanguageCodeExtension(stream), 0);
    EXPECT_EQ(set->GetAudioApplicationInformation(stream), 0);
    ooBinary* record = set->GetMultiChannelRecord(stream);
    // Both asserts stop the test before the bytes are copied, so a missing or short record is
    // never read past its end.
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->GetLength(), uint32_t(kOVTSMultiChannelRecordSize));
    EXPECT_EQ(std::vector<uint8_t>(record->GetData(), record->GetData() + record->GetLength()),
              std::vector<uint8_t>(kOVTSMultiChannelRecordSize, 0));
  }
  for (int32_t stream = 0; stream < kOVTSSubPicStreamCount; ++stream)
    EXPECT_EQ(set->GetSubpictureLanguageCodeExtension(stream), 0) << stream;
  EXPECT_EQ(set->GetQualifiedName().ToUtf8(), "VTS:<Fresh>");
}

// The disc holds at most 99 titles: at 98 a title is added, at 99 the
// error is reported and nothing is made. A name already borne gets a
// suffix.
TEST_F(VideoTitleSets, TitlesStayWithinTheDiscLimitAndNamesStayUnique) {
  OVTS* set = Set();
  // Makes sure the name is taken before AddTitle asks for it, which is what brings out the suffix.
  dmAppendNamed(set->GetTitleList(), kOTitleClassId, u"Title_1");
  OTitle* named = set->AddTitle(MString(u"Title_1"));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(dmNameOf(named).ToUtf8(), "Title_1_1");
  while (set->GetChildCount() < 98) dmAppendNamed(set->GetTitleList(), kOTitleClassId, u"T");

  dmMessageCapture capture;
  EXPECT_TRUE(set->CanAddChild(nullptr, kOTitleClassId));
  // This is the 99th title, the last that fits; the capture must still be empty after it.
  EXPECT_NE(set->AddTitle(MString(u"Last")), nullptr);
  EXPECT_TRUE(capture.messages.empty());
  // AddTitle and CreateChild are both refused at 99, and each reports it, hence the two messages
  // below.
  EXPECT_EQ(set->AddTitle(MString(u"Over")), nullptr);
  EXPECT_EQ(set->CreateChild(kOTitleClassId), nullptr);
  EXPECT_EQ(set->GetChildCount(), 99);
  EXPECT_EQ(set->FindTitle(MString(u"Over")), nullptr);
  ASSERT_EQ(capture.messages.size(), 2u);
  EXPECT_EQ(capture.messages[0].text, "Maximum number of title is 99.");
  EXPECT_EQ(capture.messages[0].kind, kMessageKindError);
  EXPECT_EQ(capture.messages[0].page, CMessageAction::GetWindowType(kMessageTargetDefault));
  EXPECT_EQ(capture.messages[0].sender, static_cast<const void*>(set));
}

// A title leaves into the trash even when it is not asked to be deleted.
TEST_F(VideoTitleSets, RemovingATitleAlwaysDiscardsIt) {
  OVTS* set = Set();
  // Held across the removal, because the trash is searched for this same title afterwards.
  TZuzSwizzler<OTitle> title(set->GetTitle(1));
  ASSERT_TRUE(title);
  EXPECT_TRUE(set->RemoveChild(title.Get(), false));
  EXPECT_EQ(set->GetChildCount(), 0);
  EXPECT_GE(OTrashCan::GetTrashCan(database.Get())->IndexOf(title.Get()), 0);
}

// "Add Title..." asks for the name, places the title right of the set's
// subtree one row below and shows the set's children; the layout walks
// the languages, then the titles, with one counter.
TEST_F(VideoTitleSets, AddTitlePlacesTheTitleAndTheLayoutWalksLanguagesThenTitles) {
  OVTS* set = Set();
  set->SetPosition(40, 200);
  // Hidden first, so that the visible state checked after the command can only come from the
  // command.
  set->SetVisible(false);
  // Read before the command runs, since the new title itself changes which column is free next.
  const int32_t left = set->GetNextFreeLeft();
  ooObjectCommands commands;
  set->AddCommands(&commands);
  EXPECT_NE(commands.FindCommandByString(u"Add Title..."), nullptr);
  ScriptedAnswerer answers;
  // The answer is queued ahead of DoCommand, which asks for the name while it runs.
  answers.Push({true, MString(u"Intro"), true});
  MString command(u"Add Title...");
  EXPECT_TRUE(set->DoCommand(command, 0));
  OTitle* intro = set->GetTitle(2);
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(dmNameOf(intro).ToUtf8(), "Intro");
  EXPECT_EQ(intro->GetLeftPoint(), left);
  // One row below the set: 200 + 80.
  EXPECT_EQ(intro->GetTopPoint(), 280);
  EXPECT_TRUE(set->GetVisible());

  // One counter runs through both lists: the language takes column 0, title 1 column 1 and Intro
  // column 2.
  int32_t column = 0;
  set->ArrangeChildren(column);
  auto* language = dynamic_cast<OAction*>(set->GetLanguageList()->GetObjectAt(0));
  ASSERT_NE(language, nullptr);
  const std::vector<OAction*> children{language, set->GetTitle(1), intro};
  for (size_t k = 0; k < children.size(); ++k) {
    EXPECT_EQ(children[k]->GetLeftPoint(), 40 + int32_t(k) * OAction::kDiagramColumnWidth) << k;
    EXPECT_EQ(children[k]->GetTopPoint(), 280) << k;
  }
  // The counter ends on the last child's column, not one past it, so three children leave it at 2.
  EXPECT_EQ(column, 2);
  EXPECT_EQ(set->GetRightmostLeft(), 40 + 2 * OAction::kDiagramColumnWidth);
}

// With the check a listed track is refused; without it the track is
// accepted but the list keeps each track once. A pasted link takes
// tracks only, unchecked.
TEST_F(VideoTitleSets, TitleTracksAreListedAsAskedAndLinkedUnchecked) {
  OVTS* set = Set();
  OTrack* track = PlainTrack(u"Feature");
  OTrack* other = PlainTrack(u"Extra");
  ASSERT_TRUE(set->AddTitleTrack(track, true));
  EXPECT_FALSE(set->AddTitleTrack(track, true));
  EXPECT_TRUE(set->AddTitleTrack(track, false));
  EXPECT_EQ(set->GetTitleTrackCount(), 1);
  // The accepted second add must not register the list with the track again, or the count would be
  // 2.
  EXPECT_EQ(track->GetDependentCount(), 1);
  // A title is not a track, so this link is passed over without changing the list.
  set->LinkObject(set->GetTitle(1), 0x20C05B69, 0);
  EXPECT_EQ(set->GetTitleTrackCount(), 1);
  set->LinkObject(other, 0x20C05B69, 0);
  // Already listed, so the count below grows by Extra alone.
  set->LinkObject(track, 0x20C05B69, 0);
  ASSERT_EQ(set->GetTitleTrackCount(), 2);
  // Tracks are indexed from 0, unlike titles, whose first is number 1.
  EXPECT_EQ(set->GetTitleTrackAt(1), other);
  set->RemoveAllTitleTracks();
  EXPECT_EQ(set->GetTitleTrackCount(), 0);
}

// Every title track's flag is cleared even when a menu track's flag was
// already clear.
TEST_F(VideoTitleSets, ClearingTheMultiplexedFlagsReachesEveryTitleTrack) {
  OVTS* set = Set();
  OTrack* menuSet = PlainTrack(u"Menu Set");
  OTrack* menuClear = PlainTrack(u"Menu Clear");
  OTrack* titleOne = PlainTrack(u"Title One");
  OTrack* titleTwo = PlainTrack(u"Title Two");
  // Menu Clear is left out on purpose: the menu tracks then include one with nothing to clear, and
  // the title tracks must be reached all the same.
  for (OTrack* track : {menuSet, titleOne, titleTwo}) track->SetMultiplexed(true);
  ASSERT_TRUE(set->AddMenuTrack(menuSet, true));
  ASSERT_TRUE(set->AddMenuTrack(menuClear, true));
  ASSERT_TRUE(set->AddTitleTrack(titleOne, true));
  ASSERT_TRUE(set->AddTitleTrack(titleTwo, true));
  set->ClearTracksMultiplexed();
  for (OTrack* track : {menuSet, menuClear, titleOne, titleTwo})
    EXPECT_FALSE(track->IsMultiplexedStored()) << dmNameOf(track).ToUtf8();
}

// The 40 language code extension rows stand flat up to data format 2
// and in their two groups from 3 on.
TEST_F(VideoTitleSets, ExtensionRowsAreGroupedFromDataFormatThree) {
  RegisterPropertyEntryKinds();
  OVTS* set = Set();
  std::vector<uint32_t> audio;
  std::vector<uint32_t> subpicture;
  // Eight audio rows run from 0x5AC05B7C to 0x5AC05B83, and 32 subpicture rows from 0x5AC05B90 to
  // 0x5AC05BAF, 40 in all.
  for (uint32_t n = 0; n < 8; ++n) audio.push_back(0x5AC05B7C + n);
  for (uint32_t n = 0; n < 32; ++n) subpicture.push_back(0x5AC05B90 + n);
  // Collects ids in the order the rows were added, so the comparisons below check the order as
  // well as the presence.
  const auto idsOf = [](const dmRowRecorder& rows, auto keep) {
    std::vector<uint32_t> ids;
    for (const auto& row : rows.rows)
      if (keep(row.id)) ids.push_back(row.id);
    return ids;
  };
  // Picks out the two id ranges and leaves out whatever else the set adds, including ids in the
  // gap between them.
  const auto isExtension = [](uint32_t id) {
    return (id >= 0x5AC05B7C && id <= 0x5AC05B83) || (id >= 0x5AC05B90 && id <= 0x5AC05BAF);
  };
  std::vector<uint32_t> flat = audio;
  flat.insert(flat.end(), subpicture.begin(), subpicture.end());
  OVersion* version = OVersion::UpdateModifierVersion(database.Get(), false);
  ASSERT_NE(version, nullptr);
  for (const int16_t format : {2, 3}) {
    SCOPED_TRACE(format);
    // The format is written straight into the version, so the same set is laid out both ways.
    dmPokeMember(version, kOVersionDataFormatId, format);
    // A new tree per format, so the flat rows of format 2 do not mix with the groups of format 3.
    dmRowTree rows;
    set->AddPropertyEntry(&rows);
    if (format == 2) {
      EXPECT_EQ(idsOf(rows, isExtension), flat);
      EXPECT_TRUE(rows.groups.empty());
      continue;
    }
    // From format 3 on the rows must have moved into the groups, not been repeated at the top
    // level.
    EXPECT_TRUE(idsOf(rows, isExtension).empty());
    ASSERT_EQ(rows.groups.size(), 2u);
    EXPECT_EQ(idsOf(*rows.groups[0], isExtension), audio);
    EXPECT_EQ(idsOf(*rows.groups[1], isExtension), subpicture);
  }
  MString name;
  ASSERT_TRUE(set->GetPropertyName(0x5AC05BBB, name));
  EXPECT_EQ(name.ToUtf8(), "Subpicture Language Code Extension");
  dmRowRecorder choices;
  // The tag tells AddEnum which row's choices are wanted, so it is set before the call.
  choices.SetTag(0x5AC05B90);
  set->AddEnum(&choices);
  // Stops the test unless there are 16 texts, as the last one is read at index 15.
  ASSERT_EQ(choices.texts.size(), 16u);
  EXPECT_EQ(choices.texts[0], "Not specified");
  EXPECT_EQ(choices.texts[15], "Director's comments for children");
}

// Film Camera Mode is editable with a first title track that is not NTSC;
// the Title Display Mode shown is the first title track's, never set.
TEST_F(VideoTitleSets, TheFirstTitleTrackDecidesFilmModeAndDisplayMode) {
  OVTS* set = Set();
  // A set without title tracks is not editable, but a track without video data is: the rule asks
  // for a first track and then rules out NTSC alone.
  const struct {
    const char* what;
    OTrack* first;
    bool filmEditable;
  } cases[] = {
      {"no title track", nullptr, false},
      {"PAL", PictureTrack(u"Pal", 0, kResolutionPAL), true},
      {"NTSC", PictureTrack(u"Ntsc", 0, kResolutionNTSC), false},
      {"no video data", PlainTrack(u"Empty"), true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    // Emptied for each case, so that the case's track is the first one.
    set->RemoveAllTitleTracks();
    if (row.first) {
      ASSERT_TRUE(set->AddTitleTrack(row.first, true));
    }
    EXPECT_EQ(set->CanModify(nullptr, 0x5AC05B6F), row.filmEditable);
  }
  // The last case's track is still listed after the loop, so it is the first title track whose
  // mode is shown.
  cases[3].first->SetDisplayMode(1, false);
  // Starts at a value other than the expected one, so the read has to write it.
  int32_t shown = -1;
  ASSERT_TRUE(set->GetPropertyValue(nullptr, 0x5AC05B6D, &shown));
  EXPECT_EQ(shown, 1);
  int32_t mode = 0;
  // Writing the shown mode has no effect: 2 stays stored and the track's 1 stays shown.
  set->SetPropertyValue(nullptr, 0x5AC05B6D, &mode);
  EXPECT_EQ(set->GetStoredTitleDisplayMode(), 2);
  EXPECT_EQ(set->GetTitleDisplayMode(), 1);
}

// Menus and titles of one video standard: NTSC menus with PAL titles draw
// the error; an unknown resolution on either side draws nothing.
TEST_F(VideoTitleSets, MenusAndTitlesKeepOneVideoStandard) {
  OVTS* set = Set();
  const auto videoTrack = [&](resolution_t resolution) {
    OVideo* video = Keep(OVideo::Create());
    ooObj::InsertIntoDatabase(database.Get(), video);
    dmPokeMember(video, kODataResolutionId, int32_t(resolution));
    dmPlayedTracks played = dmPlayOnTracks(database.Get(), video);
    // The holds are passed on to the fixture, because played ends with this function while its
    // track is used by the cases below.
    for (auto& held : played.held) kept.push_back(held);
    return static_cast<OTrack*>(played.video);
  };
  OTrack* ntsc = videoTrack(kResolutionNTSC);
  OTrack* pal = videoTrack(kResolutionPAL);
  OTrack* empty = PlainTrack(u"Empty");
  const std::string error =
      "VTS \"VTS\" contains both NTSC and PAL. This is DVD specificaton violation. Resolution of Menu "
      "\"NTSC\" . Resolution of Title \"PAL\".";
  const struct {
    const char* what;
    OTrack* menu;
    OTrack* title;
    std::vector<std::string> errors;
  } cases[] = {
      {"NTSC menus, PAL titles", ntsc, pal, {error}},
      {"NTSC menus, unknown titles", ntsc, empty, {}},
      {"no menus, PAL titles", nullptr, pal, {}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    // Both lists are emptied, so a menu track of one case cannot clash with the titles of the
    // next.
    set->RemoveAllMenuTracks();
    set->RemoveAllTitleTracks();
    if (row.menu) {
      ASSERT_TRUE(set->AddMenuTrack(row.menu, true));
    }
    ASSERT_TRUE(set->AddTitleTrack(row.title, true));
    dmMessageCapture capture;
    set->CheckChildren(kMessageTargetBuild);
    // Only the texts on mixed standards and on absent tracks are looked at; other messages from
    // the check do not matter here.
    EXPECT_EQ(TextsWith(capture, "contains both"), row.errors);
    EXPECT_TRUE(TextsWith(capture, "does not have any tracks").empty());
  }
  // The PAL title track of the last case is still listed.
  EXPECT_EQ(set->GetTitleResolution(), int32_t(kResolutionPAL));
  set->RemoveAllTitleTracks();
  dmMessageCapture capture;
  EXPECT_FALSE(set->CheckChildren(kMessageTargetBuild));
  EXPECT_EQ(TextsWith(capture, "any tracks"),
            std::vector<std::string>{"VTS \"VTS\" title does not have any tracks"});
}

// 92 titles with 419 parts of title pass, with 420 the warning and then
// the note come once.
TEST_F(VideoTitleSets, PartsOfTitleAndTitlesStayBelow512) {
  // The limit applies to the sum: 92 titles and 419 parts make 511, which passes, and one more
  // part makes 512.
  OVTS* set = Set();
  while (set->GetChildCount() < 92)
    dmAppendNamed(set->GetTitleList(), kOTitleClassId, Numbered(u"T", set->GetChildCount()));
  OTitle* first = set->GetTitle(1);
  OPGC* chain = dmAppendPGC(first->GetPGCList(), u"Main");
  // Listed as a stored project holds them.
  for (int32_t n = 0; n < 420; ++n) {
    first->GetPTTList()->AddReference(dmAppendProgram(chain, Numbered(u"P", n)));
    // n counts from 0, so 418 stands for 419 parts and 419 for 420; the check is run at these two
    // counts only.
    if (n != 418 && n != 419) continue;
    dmMessageCapture capture;
    const bool valid = set->CheckSelf(kMessageTargetBuild);
    SCOPED_TRACE(n + 1);
    if (n == 418) {
      EXPECT_TRUE(valid);
      EXPECT_TRUE(capture.messages.empty());
      continue;
    }
    EXPECT_FALSE(valid);
    // The expected note comes from the same formatter, so the test does not repeat its wording.
    MString note;
    FormatPlayerLimitationNote(note);
    EXPECT_EQ(TextsOf(capture),
              (std::vector<std::string>{"The sum of <420>PTTs and <92>Titles is more than 511. (VTS:VTS)",
                                        note.ToUtf8()}));
    EXPECT_EQ(capture.messages[0].kind, kMessageKindWarning);
  }
}

// 242 title program chains pass, 243 warn.
TEST_F(VideoTitleSets, TitleProgramChainsStayWithin242) {
  OVTS* set = Set();
  OTitle* first = set->GetTitle(1);
  // The loop asks the set for its count, so chains already there are included and it stops at
  // exactly 242.
  while (set->GetTitlePGCCount() < 242)
    dmAppendPGC(first->GetPGCList(), Numbered(u"C", set->GetTitlePGCCount()));
  {
    // The block ends this capture before the second one starts.
    dmMessageCapture capture;
    EXPECT_TRUE(set->CheckSelf(kMessageTargetBuild));
    EXPECT_TRUE(capture.messages.empty());
  }
  // The 243rd chain, one past the limit.
  dmAppendPGC(first->GetPGCList(), u"Over");
  dmMessageCapture capture;
  EXPECT_FALSE(set->CheckSelf(kMessageTargetBuild));
  const std::vector<std::string> texts = TextsOf(capture);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "The Pgc count<243> in VTS<VTS> Title area is more than 242.");
}

// A title set without titles says so.
TEST_F(VideoTitleSets, ATitleSetWithoutTitlesIsNotValid) {
  OVTS* set = Set();
  // Title 1 is the set's only title, so none is left.
  set->RemoveChild(set->GetTitle(1), true);
  dmMessageCapture capture;
  EXPECT_FALSE(set->CheckValidity(kMessageTargetBuild));
  EXPECT_EQ(TextsWith(capture, "has no Title"), std::vector<std::string>{"VTS<VTS> has no Title."});
}

}  // namespace
