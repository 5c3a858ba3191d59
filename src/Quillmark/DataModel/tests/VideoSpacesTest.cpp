// Video spaces: a new space's lists and answers, its languages (one per
// Language Name), menu tracks and parental levels, the parental mask, the
// menu checks (line 21, DTS, menu audio, the size of the program chain
// information) and a space read back after reopening.
#include "dmMenuSpaceTest.h"
#include "dmScriptText.h"

#include "OPGC.h"
#include "OProgram.h"
#include "OVideo.h"
#include "OVTS.h"
#include "OVideoMgr.h"

#include "MessageAction.h"
#include "ObjectCommands.h"
#include "MessageIds.h"

#include "ScriptedAnswerer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

class VideoSpaces : public dmMenuSpaceTest {};

TEST_F(VideoSpaces, ANewSpaceHasItsThreeListsAndAnswersForNoMenus) {
  TZuzSwizzler<OVideoSpace> space(dynamic_cast<OVideoSpace*>(ooObj::CreateHeld(kOVideoSpaceClassId)));
  ASSERT_TRUE(space);
  space->SetName(u"Space", false, false);
  const struct {
    const char* what;
    ooList* list;
    int32_t elementClass;
  } lists[] = {
      {"languages", space->GetLanguageList(), kOLanguageClassId},
      {"menu tracks", space->GetMenuTrackList(), kOTrackClassId},
      {"parental levels", space->GetParentalList(), kOParentalLevelClassId},
  };
  for (const auto& row : lists) {
    SCOPED_TRACE(row.what);
    ASSERT_NE(row.list, nullptr);
    EXPECT_EQ(row.list->GetCount(), 0);
    EXPECT_EQ(row.list->GetObjectClassId(), row.elementClass);
  }
  EXPECT_EQ(space->GetLanguageList()->GetListClassId(), 0);
  EXPECT_EQ(space->GetMenuTrackList()->GetListClassId(), 0);
  EXPECT_EQ(space->GetMenuAspectRatio(), 3);
  EXPECT_EQ(space->GetMenuResolution(), 2);
  EXPECT_EQ(space->GetLanguageCount(), 0);
  EXPECT_EQ(space->GetParentalMask(), 0);
  EXPECT_EQ(space->GetQualifiedName().ToUtf8(), "Menu<Space>");
  EXPECT_EQ(space->GetDomainKind(), kDomainVTSMenu);
  EXPECT_EQ(space->GetAudioReferencePGC(), nullptr);
}

// One language per Language Name: the second is refused with the message
// on the default page; a created language keeps the default name, so a
// second one made by class is refused.
TEST_F(VideoSpaces, LanguagesAreOnePerLanguageName) {
  OVideoSpace* space = TitleSet();
  dmMessageCapture capture;
  ASSERT_TRUE(AddLanguage(space, u"French"));
  EXPECT_FALSE(AddLanguage(space, u"French"));
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0].text, "Language(French) already exist.");
  EXPECT_EQ(capture.messages[0].kind, kMessageKindError);
  EXPECT_EQ(capture.messages[0].page, CMessageAction::GetWindowType(kMessageTargetDefault));
  EXPECT_EQ(capture.messages[0].sender, static_cast<const void*>(space));
  EXPECT_EQ(space->GetLanguageCount(), 2);
  OLanguage* french = LanguageAt(space, 1);
  EXPECT_EQ(space->FindLanguage(MString(u"French")), french);
  EXPECT_EQ(french->GetLanguageSymbol().ToUtf8(), "fr");
  EXPECT_TRUE(space->CanAddChild(nullptr, kOLanguageClassId));

  OLanguage* made = space->CreateLanguage(MString(u"German"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(LanguageAt(space, 2), made);
  EXPECT_EQ(made->GetLanguageName().ToUtf8(), "Not Specified");
  capture.messages.clear();
  EXPECT_EQ(space->CreateChild(kOLanguageClassId), nullptr);
  EXPECT_EQ(TextsOf(capture), std::vector<std::string>{"Language(Not Specified) already exist."});
  EXPECT_EQ(space->GetLanguageCount(), 3);
  EXPECT_EQ(space->CreateChild(kOPGCClassId), nullptr);
}

// "Add Language..." places the language one row below the space, in the
// first free column; a cancelled question leaves the command to the base.
TEST_F(VideoSpaces, AddLanguagePlacesTheLanguageBelowTheSpace) {
  OVideoSpace* space = TitleSet();
  space->SetPosition(40, 200);
  const int32_t left = space->GetNextFreeLeft();
  ASSERT_TRUE(AddLanguage(space, u"Italian"));
  OLanguage* italian = LanguageAt(space, 1);
  EXPECT_EQ(italian->GetLeftPoint(), left);
  EXPECT_EQ(italian->GetTopPoint(), 280);
  EXPECT_TRUE(space->GetIsVisible());
  EXPECT_EQ(dmNameOf(italian).ToUtf8(), "Italian");
  MString command(u"Add Language...");
  {
    ScriptedAnswerer cancel;
    cancel.Refuse();
    EXPECT_FALSE(space->DoCommand(command, 0));
  }
  EXPECT_EQ(space->GetLanguageCount(), 2);
  ooObjectCommands commands;
  space->AddCommands(&commands);
  EXPECT_NE(commands.FindCommandByString(u"Add Language..."), nullptr);
  // A name longer than a short name is cut to 255 characters.
  ASSERT_TRUE(AddLanguage(space, std::u16string(300, u'x')));
  EXPECT_EQ(LanguageAt(space, 2)->GetLanguageName().view(), std::u16string(255, u'x'));
}

// Each language is validated (its Valid member stored) even after one
// failed.
TEST_F(VideoSpaces, ValidityAsksEveryLanguage) {
  OVideoSpace* space = TitleSet();
  OLanguage* unnamed = space->CreateLanguage(MString());
  ASSERT_TRUE(AddLanguage(space, u"Greek"));
  OLanguage* greek = LanguageAt(space, 2);
  dmMessageCapture capture;
  EXPECT_FALSE(space->CheckValidity(kMessageTargetBuild));
  EXPECT_EQ(TextsOf(capture), std::vector<std::string>{"Language name is not specified in VTS"});
  EXPECT_EQ(unnamed->GetValid(), 0);
  EXPECT_EQ(greek->GetValid(), 1);
  EXPECT_TRUE(space->ClearMenuTracksMultiplexed());
}

// The audio reference is the first language with the most audio streams
// among its program chains; other kinds of count have none.
TEST_F(VideoSpaces, TheAudioReferenceIsTheFirstRichestLanguage) {
  OVideoSpace* space = TitleSet();
  ooObj* ac3 = Audio(kOAC3AudioClassId);
  OTrack* one = AudioTrack(u"One", u"English", ac3);
  OTrack* two = AudioTrack(u"Two", u"English", ac3);
  Keep(dmAddAudioStream(two, 2));
  OTrack* twoToo = AudioTrack(u"Two Too", u"English", ac3);
  Keep(dmAddAudioStream(twoToo, 2));
  ASSERT_TRUE(AddLanguage(space, u"Swedish"));
  ASSERT_TRUE(AddLanguage(space, u"Finnish"));
  ChainPlaying(LanguageAt(space, 0), u"One-pgc", one);
  OPGC* richest = ChainPlaying(LanguageAt(space, 1), u"Two-pgc", two);
  ChainPlaying(LanguageAt(space, 2), u"TwoToo-pgc", twoToo);
  EXPECT_EQ(space->GetAudioReferenceLanguage(), LanguageAt(space, 1));
  EXPECT_EQ(space->GetAudioReferencePGC(), richest);
  OAudioStream* stream = nullptr;
  EXPECT_TRUE(space->GetReferenceAudioStream(stream));
  EXPECT_EQ(stream, two->GetAudioStream(1));
  EXPECT_EQ(space->GetReferenceLanguage(11), LanguageAt(space, 0));
  EXPECT_EQ(space->GetReferenceLanguage(5), nullptr);
}

// The menu's resolution is that of the first menu track's video.
TEST_F(VideoSpaces, TheFirstMenuTrackGivesTheMenuResolution) {
  OVideo* video = Keep(OVideo::Create());
  ooObj::InsertIntoDatabase(database.Get(), video);
  dmPokeMember(video, kODataResolutionId, int32_t(kResolutionPAL));
  dmPlayedTracks played = dmPlayOnTracks(database.Get(), video);
  OVideoSpace* space = TitleSet();
  ASSERT_TRUE(space->AddMenuTrack(played.video, true));
  ASSERT_TRUE(space->AddMenuTrack(played.audio, true));
  EXPECT_EQ(space->GetMenuResolution(), int32_t(kResolutionPAL));
  // A first menu track without video has no resolution.
  space->RemoveMenuTrack(played.video);
  EXPECT_EQ(space->GetMenuResolution(), 2);
}

TEST_F(VideoSpaces, MenuTracksAreListedOnceWhenChecked) {
  OVideoSpace* space = TitleSet();
  OTrack* track = CaptionTrack(u"Menu Track", false, false);
  OTrack* other = CaptionTrack(u"Other Track", false, false);
  ASSERT_TRUE(space->AddMenuTrack(track, true));
  EXPECT_FALSE(space->AddMenuTrack(track, true));
  EXPECT_EQ(space->GetMenuTrackCount(), 1);
  // Unchecked it is accepted; the list keeps each track once, and the
  // track records the list once.
  EXPECT_TRUE(space->AddMenuTrack(track, false));
  EXPECT_EQ(space->GetMenuTrackCount(), 1);
  EXPECT_EQ(track->GetDependentCount(), 1);
  ASSERT_TRUE(space->AddMenuTrack(other, false));
  EXPECT_TRUE(space->MoveMenuTrack(other, 0));
  EXPECT_EQ(space->GetMenuTrackAt(0), other);
  EXPECT_EQ(space->GetMenuTrackAt(1), track);
  EXPECT_FALSE(space->IsMenuTrackAbsent(track));
  space->RemoveMenuTrack(track);
  EXPECT_EQ(track->GetDependentCount(), 0);
  EXPECT_TRUE(space->IsMenuTrackAbsent(track));
  space->RemoveAllMenuTracks();
  EXPECT_EQ(space->GetMenuTrackCount(), 0);
  EXPECT_EQ(other->GetDependentCount(), 0);
}

// One level per country: the same level again changes nothing, another
// level of the country takes the old one's place, levels of two countries
// stand side by side.
TEST_F(VideoSpaces, ParentalLevelsAreOnePerCountry) {
  OVideoSpace* space = TitleSet();
  OParentalCountry* us = Country(u"United States");
  OParentalCountry* japan = Country(u"Japan");
  ASSERT_TRUE(space->SetParentalLevel(us->GetLevel(3)));
  EXPECT_FALSE(space->SetParentalLevel(us->GetLevel(3)));
  ASSERT_TRUE(space->SetParentalLevel(japan->GetLevel(2)));
  ASSERT_TRUE(space->SetParentalLevel(us->GetLevel(5)));
  ooList* levels = space->GetParentalList();
  ASSERT_EQ(levels->GetCount(), 2);
  EXPECT_GE(levels->IndexOf(japan->GetLevel(2)), 0);
  EXPECT_GE(levels->IndexOf(us->GetLevel(5)), 0);
  EXPECT_EQ(us->GetLevel(3)->GetDependentCount(), 0);
  EXPECT_EQ(space->FindParentalLevel(MString(u"United States")), us->GetLevel(5));
  EXPECT_EQ(space->FindParentalLevel(MString(u"united states")), nullptr);
}

// The video manager numbers a level's bit as Level + 8; a level blocks
// itself and the stricter levels of its country. The word holds the
// mask's high byte first in memory.
TEST_F(VideoSpaces, ParentalMaskIsTheUnionOfTheBlockedLevels) {
  OVideoSpace* manager = Manager();
  OParentalCountry* us = Country(u"United States");
  OParentalCountry* japan = Country(u"Japan");
  auto maskOf = [](OVideoSpace* space) {
    const uint16_t word = space->GetParentalMask();
    uint8_t bytes[2] = {};
    std::memcpy(bytes, &word, sizeof word);
    return std::vector<int>{bytes[0], bytes[1]};
  };
  ASSERT_TRUE(manager->SetParentalLevel(us->GetLevel(6)));
  EXPECT_EQ(maskOf(manager), (std::vector<int>{0xE0, 0x00}));
  ASSERT_TRUE(manager->SetParentalLevel(japan->GetLevel(3)));
  EXPECT_EQ(maskOf(manager), (std::vector<int>{0xFC, 0x00}));
  // A plain video space gives no level a bit.
  TZuzSwizzler<OVideoSpace> plain(dynamic_cast<OVideoSpace*>(ooObj::CreateHeld(kOVideoSpaceClassId)));
  ooObj::InsertIntoDatabase(database.Get(), plain.Get());
  ASSERT_TRUE(plain->SetParentalLevel(us->GetLevel(1)));
  EXPECT_EQ(plain->GetParentalMask(), 0);
}

// Once a track carries a caption field, every captioned track must carry
// it; a track without captions is passed over.
TEST_F(VideoSpaces, Line21CaptionsAgreeOverTheMenuTracks) {
  const struct Row {
    const char* what;
    char16_t name;
    std::vector<std::pair<bool, bool>> tracks;
    std::vector<std::string> errors;
  } rows[] = {
      {"no captions", u'A', {{false, false}, {false, false}}, {}},
      {"both fields, then field 1 only",
       u'B',
       {{true, true}, {true, false}, {false, false}},
       {"Line21 Switch 2 User data should exist in Track<B1>, Domain<VTS Menu Domain>, <VTS>"}},
      {"field 2 only, then field 1 only",
       u'C',
       {{false, true}, {true, false}},
       {"Line21 Switch 1 User data should exist in Track<C0>, Domain<VTS Menu Domain>, <VTS>",
        "Line21 Switch 2 User data should exist in Track<C1>, Domain<VTS Menu Domain>, <VTS>"}},
  };
  OVideoSpace* space = TitleSet();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    space->RemoveAllMenuTracks();
    for (size_t i = 0; i < row.tracks.size(); ++i) {
      const std::u16string name{row.name, char16_t(u'0' + i)};
      space->AddMenuTrack(CaptionTrack(name, row.tracks[i].first, row.tracks[i].second), false);
    }
    dmMessageCapture capture;
    EXPECT_EQ(space->CheckLine21Consistency(space->GetMenuTrackList(), space->MenuHasLine21Field1(true),
                                            space->MenuHasLine21Field2(true), kMessageTargetBuild),
              row.errors.empty());
    EXPECT_EQ(TextsOf(capture), row.errors);
    for (const auto& message : capture.messages) {
      EXPECT_EQ(message.page, int32_t(kMessageTargetBuild));
      EXPECT_EQ(message.sender, static_cast<const void*>(space));
    }
  }
}

// Each menu track with DTS audio draws its pair of errors; audio stream 0
// of every menu program chain must match the reference program chain's.
TEST_F(VideoSpaces, MenuAudioHasNoDtsAndOneSetOfAttributes) {
  OVideoSpace* space = TitleSet();
  ooObj* ac3 = Audio(kOAC3AudioClassId);
  OTrack* english = AudioTrack(u"English Track", u"English", ac3);
  OTrack* englishToo = AudioTrack(u"English Too", u"English", ac3);
  OTrack* french = AudioTrack(u"French Track", u"French", ac3);
  ooObj* dtsAudio = Audio(kODtsAudioClassId);
  OTrack* dts = AudioTrack(u"DTS Track", u"English", dtsAudio);
  OTrack* dtsToo = AudioTrack(u"DTS Too", u"English", dtsAudio);
  auto* language = dynamic_cast<ODomain*>(LanguageAt(space, 0));
  ChainPlaying(language, u"Ref", english);
  ChainPlaying(language, u"Same", englishToo);
  ChainPlaying(language, u"Other", french);
  for (OTrack* track : {english, dts, dtsToo}) space->AddMenuTrack(track, false);
  // A title track keeps the title set's own rules quiet.
  ASSERT_TRUE(dynamic_cast<OVTS*>(space)->AddTitleTrack(english, true));

  dmMessageCapture capture;
  EXPECT_FALSE(space->CheckChildren(kMessageTargetBuild));
  auto dtsError = [](const std::string& track) {
    return "Track \"" + track + "\",(Domain \"VTS Menu Domain\", \"VTS\") has DTS audio stream.";
  };
  const std::string language0 = dmNameOf(language).ToUtf8();
  EXPECT_EQ(TextsOf(capture),
            (std::vector<std::string>{
                dtsError("DTS Track"), "DTS in the menu domain is a spec violation.", dtsError("DTS Too"),
                "DTS in the menu domain is a spec violation.",
                "The Audio Attribute(Language, coding mode and so on) in PGC \"Other\":Language \"" +
                    language0 + "\" is different from The Reference PGC<Ref>"}));
  for (const auto& message : capture.messages) EXPECT_EQ(message.page, int32_t(kMessageTargetBuild));
  ooObj* data = nullptr;
  EXPECT_TRUE(space->GetMenuReferenceAudioData(data, true));
  EXPECT_EQ(data, ac3);
}

// One language, one program chain without commands: 24 bytes per cell
// from byte 422, so cell 154 ends at byte 4118, past two sectors. Every
// cell past the limit draws its warning on the check's page, whichever
// program it is in; the note follows once.
TEST_F(VideoSpaces, MenuProgramChainInformationStaysWithinTwoSectors) {
  const std::string note = "    Some DVD players have problems with this limitation.";
  const struct Row {
    const char* what;
    std::vector<int32_t> programs;
    std::vector<int32_t> warnedCells;
  } rows[] = {
      {"153 cells", {153}, {}},
      {"154 cells", {154}, {154}},
      {"a later program after the failed one", {154, 1}, {154, 155}},
  };
  OVideoSpace* manager = Manager();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_EQ(managerMenus->GetChildCount(), 0);
    OPGC* chain = dmAppendPGC(managerMenus->GetPGCList(), u"Big");
    std::vector<std::string> expected;
    int32_t number = 0;
    for (const int32_t cells : row.programs) {
      OProgram* program = dmAppendProgram(chain, u"P");
      for (int32_t c = 0; c < cells; ++c) {
        OCell* cell = dmAppendCell(program->GetCellList(), u"C");
        if (std::find(row.warnedCells.begin(), row.warnedCells.end(), ++number) == row.warnedCells.end())
          continue;
        expected.push_back("After the Cell<" + dmNameOf(cell).ToUtf8() + "><" + std::to_string(number) +
                           ">, the PGCI of PGC<" + dmNameOf(chain).ToUtf8() + "> strides 3rd sector.");
      }
    }
    if (!expected.empty()) expected.push_back(note);
    dmMessageCapture capture;
    EXPECT_EQ(manager->CheckSelf(kMessageTargetBuild), row.warnedCells.empty());
    EXPECT_EQ(TextsOf(capture), expected);
    for (const auto& message : capture.messages) {
      EXPECT_EQ(message.kind, kMessageKindWarning);
      EXPECT_EQ(message.page, int32_t(kMessageTargetBuild));
    }
    managerMenus->GetPGCList()->Remove(chain, true);
  }
}

// Languages, menu tracks and levels come back from the file.
TEST_F(VideoSpaces, ASpaceReadsBackEqualAfterReopening) {
  OVideoSpace* space = TitleSet();
  ASSERT_TRUE(AddLanguage(space, u"Spanish"));
  OTrack* first = CaptionTrack(u"First", false, false);
  OTrack* second = CaptionTrack(u"Second", false, false);
  space->AddMenuTrack(second, true);
  space->AddMenuTrack(first, true);
  OParentalCountry* us = Country(u"United States");
  space->SetParentalLevel(us->GetLevel(4));
  const int32_t spaceId = space->GetObjectID();
  kept.clear();
  built = {};
  ooObj::CommitDatabase(database.Get());
  ASSERT_EQ(CloseFile(database), 0);
  database = OpenFile();
  ASSERT_TRUE(database);

  auto* reread = dynamic_cast<OVideoSpace*>(ooObj::FindObject(database.Get(), kOVTSClassId, spaceId, true));
  ASSERT_NE(reread, nullptr);
  ASSERT_EQ(reread->GetLanguageCount(), 2);
  EXPECT_EQ(LanguageAt(reread, 1)->GetLanguageName().ToUtf8(), "Spanish");
  EXPECT_EQ(dmNameOf(LanguageAt(reread, 1)).ToUtf8(), "Spanish");
  ASSERT_EQ(reread->GetMenuTrackCount(), 2);
  EXPECT_EQ(dmNameOf(dynamic_cast<OElement*>(reread->GetMenuTrackAt(0))).ToUtf8(), "Second");
  EXPECT_EQ(dmNameOf(dynamic_cast<OElement*>(reread->GetMenuTrackAt(1))).ToUtf8(), "First");
  OParentalLevel* level = reread->FindParentalLevel(MString(u"United States"));
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetLevel(), 4);
}

// A script export carries the languages as blocks and the links as names;
// imported into another space they come back: the languages with their
// Language Names, the same tracks and levels in the same order.
TEST_F(VideoSpaces, ASpaceReadsBackEqualAfterScriptExportAndImport) {
  auto newSpace = [&] {
    auto* space = Keep(dynamic_cast<OVideoSpace*>(ooObj::CreateHeld(kOVideoSpaceClassId)));
    ooObj::InsertIntoDatabase(database.Get(), space);
    return space;
  };
  OVideoSpace* source = newSpace();
  ASSERT_TRUE(AddLanguage(source, u"Spanish"));
  ASSERT_TRUE(AddLanguage(source, u"Korean"));
  OTrack* first = CaptionTrack(u"First", false, false);
  OTrack* second = CaptionTrack(u"Second", false, false);
  source->AddMenuTrack(second, true);
  source->AddMenuTrack(first, true);
  OParentalCountry* us = Country(u"United States");
  OParentalCountry* japan = Country(u"Japan");
  source->SetParentalLevel(japan->GetLevel(7));
  source->SetParentalLevel(us->GetLevel(2));
  const std::u16string text = dmScriptOf(source, true);

  OVideoSpace* target = newSpace();
  dmPasteAll({{target, text}}, true);
  ASSERT_EQ(target->GetLanguageCount(), 2) << MString(text).ToUtf8();
  EXPECT_EQ(LanguageAt(target, 0)->GetLanguageName().ToUtf8(), "Spanish");
  EXPECT_EQ(LanguageAt(target, 1)->GetLanguageName().ToUtf8(), "Korean");
  ASSERT_EQ(target->GetMenuTrackCount(), 2);
  EXPECT_EQ(target->GetMenuTrackAt(0), second);
  EXPECT_EQ(target->GetMenuTrackAt(1), first);
  ooList* levels = target->GetParentalList();
  ASSERT_EQ(levels->GetCount(), 2);
  EXPECT_EQ(levels->GetObjectAt(0), source->GetParentalList()->GetObjectAt(0));
  EXPECT_EQ(levels->GetObjectAt(1), source->GetParentalList()->GetObjectAt(1));
  EXPECT_EQ(target->FindParentalLevel(MString(u"Japan")), japan->GetLevel(7));
  EXPECT_EQ(target->FindParentalLevel(MString(u"United States")), us->GetLevel(2));
}

}  // namespace
