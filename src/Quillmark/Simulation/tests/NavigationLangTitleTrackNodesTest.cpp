// The language, title and track navigation nodes and the PGC node's stream
// choice, through the real node chain over the fixture's project: the PGC
// lookups and their range, the title upload's registers, a replay that
// loads nothing, the requests the track sends the player controller (read
// by the simulator's recording listener) and the streams a title's PGC
// starts with.
#include "SimBroadcastRecorder.h"
#include "SimChainStandIns.h"
#include "SimProjectTest.h"

#include "NavController.h"
#include "NavigationSimDB.h"
#include "OCell.h"
#include "OPGCAttr.h"
#include "OVideoScene.h"
#include "OTitle.h"
#include "OVTS.h"
#include "dmListReads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Runs the real navigation nodes over a project of one title set and one title, and compares what
// they recorded with exact lists. SetUp builds the project and readies the nodes; PlayTitle then
// fills `target` and runs the chain, after which the title, PGC and track nodes hold their objects
// and can be called directly. Results are seen in two places: the simulator keeps the texts and
// register writes, and a CSimBroadcastRecorder hears the controller messages. Both also gather
// what the preparation causes, so the tests clear them just before the step they measure.
class NavigationLangTitleTrack : public CSimProjectTest {
 protected:
  // One title set of one title of two parts; the nodes made and given the
  // video manager, as at a first play.
  void SetUp() override {
    CSimProjectTest::SetUp();
    Build(1, 2);
    simulator->GetFirstPlayInfo();
    position->answer.reset();
    // Drops what the first play reported, so that a test's own texts start from an empty list.
    simulator->Clear();
    // The cast gives null for an object of another type; the assertion then fails SetUp and gtest
    // skips the test body.
    title = dynamic_cast<OTitle*>(built.titles[0].Get());
    ASSERT_NE(title, nullptr);
  }

  // Plays the title's chain from its start; PlayTo's result.
  int32_t PlayTitle() {
    // The start is kept in the member, not in a local, because the tests reuse it afterwards for
    // replays, for direct uploads and as the base of altered copies.
    target = SimChainStart(*simulator, *position, titlePGCs[0], NV_DOMAIN_VTS_TITLE);
    return position->PlayTo(&target);
  }

  // The names of the calls a node logged after its log held `before` entries. `before` is a size
  // taken earlier from the same node, so it can't pass the end of the list; with no call since,
  // the result is empty.
  std::vector<std::string> CallsSince(const CNavigationNodeLog* node, size_t before) {
    // One local list supplies both iterators, which must belong to the same vector.
    const std::vector<std::string> all = node->GetCallNames();
    return {all.begin() + std::ptrdiff_t(before), all.end()};
  }

  OTitle* title = nullptr;
  // Filled by PlayTitle; a test that reads it has to play the title first.
  CNavigationPlayNumberInfo target;
};

// The range check comes before the lookup, and each has its own text: 0 and 65536 are refused as
// bad numbers, while 65535 passes the check and is then reported as missing from the title. A
// number that is found leaves no text.
TEST_F(NavigationLangTitleTrack, GetPGCRefusesNumbersOutOfRangeAndNamesAMissingOne) {
  ASSERT_EQ(PlayTitle(), 0);
  ASSERT_EQ(position->GetTitleNode()->GetHeldTitle(), title);
  simulator->Clear();
  const std::string titleName = dmNameOrEmpty(title).ToUtf8();
  struct Row {
    int32_t n;
    bool found;
    std::string text;  // "" for none
  };
  const Row rows[] = {
      {0, false, "E:Bad PGC Number. (1 <= pgcNum <= 65536)"},
      {65536, false, "E:Bad PGC Number. (1 <= pgcNum <= 65536)"},
      {65535, false, "E:No PGC in " + titleName + ". (Step: Get PGC65535)"},
      {titlePGCs[0]->GetPGCNumber(), true, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.n);
    // Cleared for each row, since the texts are compared as a whole list and an earlier row's
    // error would count against this one.
    simulator->Clear();
    OPGCAbstract* found = position->GetTitleNode()->GetPGC(row.n);
    EXPECT_EQ(found, row.found ? static_cast<OPGCAbstract*>(titlePGCs[0]) : nullptr);
    EXPECT_EQ(simulator->texts,
              row.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.text});
  }
  // The language node the same, over the video manager's menu language.
  CNavigationPlayNumberInfo menu = SimChainStart(*simulator, *position, titleMenu, NV_DOMAIN_VMG);
  menu.SetMenuLanguageSymbol(u"en");
  ASSERT_EQ(position->PlayTo(&menu), 0);
  CNavigationLangDB* lang = position->GetLangNode();
  ASSERT_EQ(lang->GetHeldLanguage(), Language(0));
  simulator->Clear();
  EXPECT_EQ(lang->GetPGC(65536), nullptr);
  // The found number stands between two failing ones, so the two texts expected below also show
  // that a successful lookup is silent.
  EXPECT_EQ(lang->GetPGC(1), static_cast<OPGCAbstract*>(titleMenu));
  EXPECT_EQ(lang->GetPGC(65535), nullptr);
  EXPECT_EQ(simulator->texts, (std::vector<std::string>{"E:Bad PGC Number. (1 <= pgcNum <= 65536)",
                                                        "E:No PGC in " + dmNameOrEmpty(Language(0)).ToUtf8() +
                                                            ". (Step: Get PGC65535)"}));
}

// An upload writes SPRM 4 and 5, and SPRM 7 as well when the title has more than one sequential
// PGC. The write lists are compared whole, so an additional write or another order fails too.
TEST_F(NavigationLangTitleTrack, ATitleUploadWritesItsNumbersAndPartOneOnlyWhenNotOneSequential) {
  ASSERT_EQ(PlayTitle(), 0);
  EXPECT_TRUE(title->IsOneSequentialPGC());
  CNavigationTitleDB* node = position->GetTitleNode();
  // Registers other than the upload's values, so that its writes show.
  const auto resetRegisters = [this] {
    for (const int32_t n : {4, 5, 7}) simulator->SetSystemParam(n, 9, false);
    position->SetVTSTTNumber(9);
    // Cleared last, so that setting the registers to 9 can't be taken for writes of the upload.
    simulator->sprmWrites.clear();
  };
  resetRegisters();
  ASSERT_EQ(node->UploadTitle(position, &target), 0);
  EXPECT_EQ(simulator->sprmWrites, (std::vector<CSimOutputRecorder::SprmWrite>{{4, 1}, {5, 1}}));
  EXPECT_EQ(position->GetTitleNumber(), 1);
  EXPECT_EQ(position->GetVTSTTNumber(), 1);
  // A second chain: the title is no longer one sequential PGC.
  ASSERT_NE(TitleChain(title, u"Extra", 1), nullptr);
  ASSERT_FALSE(title->IsOneSequentialPGC());
  resetRegisters();
  ASSERT_EQ(node->UploadTitle(position, &target), 0);
  EXPECT_EQ(simulator->sprmWrites, (std::vector<CSimOutputRecorder::SprmWrite>{{4, 1}, {5, 1}, {7, 1}}));
  // A title the set lacks.
  simulator->Clear();
  // Only the two title numbers change in the copy; the title set stays 1, which is why the
  // expected text names VTS=1.
  CNavigationPlayNumberInfo missing = target;
  missing.SetTitleNumber(9);
  missing.SetVTSTTNumber(9);
  EXPECT_EQ(node->UploadTitle(position, &missing), -1);
  ASSERT_FALSE(simulator->texts.empty());
  // Only the last text is compared, which leaves room for reports made on the way to the failure.
  EXPECT_EQ(simulator->texts.back(), "E:No Title. (VTS=1, TITLE=9, VTS_TT=9)");
}

TEST_F(NavigationLangTitleTrack, ReplayingTheCurrentPGCLoadsNothingAndGoesStraightToItsPlay) {
  ASSERT_EQ(PlayTitle(), 0);
  CNavigationPlayNumberInfo menu = SimChainStart(*simulator, *position, titleMenu, NV_DOMAIN_VMG);
  menu.SetMenuLanguageSymbol(u"en");
  // Each target is played twice. The first play makes its PGC the current one, whatever was played
  // before; only the second is measured.
  for (CNavigationPlayNumberInfo* again : {&target, &menu}) {
    SCOPED_TRACE(again->GetDomain());
    ASSERT_EQ(position->PlayTo(again), 0);
    CNavigationNodeLog* pgc = position->GetCurrentPGC();
    // The two node types differ, so one arm is cast to their common log base to give the
    // conditional a single type.
    CNavigationNodeLog* domain = again->GetDomain() == NV_DOMAIN_VTS_TITLE
                                     ? static_cast<CNavigationNodeLog*>(position->GetTitleNode())
                                     : position->GetLangNode();
    // The sizes are taken between the two plays, so that the uploads of the first aren't counted.
    const size_t pgcBefore = pgc->GetCalls().size(), domainBefore = domain->GetCalls().size();
    ASSERT_EQ(position->PlayTo(again), 0);
    EXPECT_EQ(CallsSince(domain, domainBefore), (std::vector<std::string>{"PlayPGC"}));
    const std::vector<std::string> pgcCalls = CallsSince(pgc, pgcBefore);
    ASSERT_FALSE(pgcCalls.empty());
    EXPECT_EQ(pgcCalls[0], "DoPlay");
    // Calls after DoPlay are allowed, as long as none of them loads the PGC again.
    for (const std::string& call : pgcCalls) EXPECT_NE(call, "UploadPGC");
  }
}

// Compares the whole message sequence of one track play, so that both the values and their order
// are fixed. In the first row SPRM 1 is 2: entry 2 decodes 12 and 13 is sent. SPRM 2 is 0x45,
// stream 5 with the display flag 0x40: entry 5 decodes 25, so 26 is sent with display 1. Angle 2
// goes out as 1.
TEST_F(NavigationLangTitleTrack, TheTrackSendsTheSceneStreamsAngleAndStartInOrder) {
  OPGCAbstract* chain = titlePGCs[0];
  // Decoding stream numbers that show which stream was asked: audio entry
  // n decodes n + 10, sub-picture entry n (4:3) n + 20.
  for (int32_t n = 0; n < 8; ++n) {
    ASSERT_NE(chain->GetAudioAttr(n), nullptr);
    chain->GetAudioAttr(n)->SetDecodingStreamNumber(int16_t(n + 10), false);
  }
  for (int32_t n = 0; n < 32; ++n) {
    ASSERT_NE(chain->GetSubpictureAttr(n), nullptr);
    chain->GetSubpictureAttr(n)->SetDecodingStreamNumber4By3(int16_t(n + 20), false);
  }
  ASSERT_EQ(PlayTitle(), 0);
  CNavigationTrackDB* track = position->GetCurrentTrack();
  ASSERT_NE(track->GetHeldScene(), nullptr);
  CSimBroadcastRecorder heard(*simulator);
  // The listener's answer differs from the count of 2 that is sent, so the 3 found in the position
  // at the end must have come from reading it back.
  heard.cellPlayCount = 3;
  struct Row {
    const char* what;
    nvinfo_domain_t domain;
    int32_t sprm1, sprm2, sprm3;
    // Messages 56904 to 56907 with their values (the streams as sent:
    // decoding number + 1; the angle less one). The count read back
    // (57004) is heard as sent, 0, and filled with 3 by the listener.
    std::vector<std::pair<int32_t, int64_t>> streams;
  };
  // Without a usable stream the track falls back to entry 0: audio 15 sends 10 + 1 = 11, and
  // sub-picture 62 or 63 sends 20 + 1 = 21. The display is then 0 even when the flag is set, as in
  // 62 | 0x40. A menu ignores the registers, uses entry 0 for both streams and sends neither
  // display nor angle.
  const Row rows[] = {
      {"a title's streams",
       NV_DOMAIN_VTS_TITLE,
       2,
       0x45,
       2,
       {{kMessageNavAudioStream, 13},
        {kMessageNavSubPicStream, 26},
        {kMessageNavSubPicDisplay, 1},
        {kMessageNavAngle, 1}}},
      {"no audio stream",
       NV_DOMAIN_VTS_TITLE,
       15,
       3,
       1,
       {{kMessageNavAudioStream, 11},
        {kMessageNavSubPicStream, 24},
        {kMessageNavSubPicDisplay, 0},
        {kMessageNavAngle, 0}}},
      {"no sub-picture stream (62)",
       NV_DOMAIN_VTS_TITLE,
       1,
       62 | 0x40,
       1,
       {{kMessageNavAudioStream, 12},
        {kMessageNavSubPicStream, 21},
        {kMessageNavSubPicDisplay, 0},
        {kMessageNavAngle, 0}}},
      {"no sub-picture stream (63)",
       NV_DOMAIN_VTS_TITLE,
       1,
       63,
       1,
       {{kMessageNavAudioStream, 12},
        {kMessageNavSubPicStream, 21},
        {kMessageNavSubPicDisplay, 0},
        {kMessageNavAngle, 0}}},
      {"a menu: streams 0, no angle",
       NV_DOMAIN_VTS_MENU,
       2,
       0x45,
       2,
       {{kMessageNavAudioStream, 11}, {kMessageNavSubPicStream, 21}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    simulator->SetSystemParam(1, row.sprm1, false);
    simulator->SetSystemParam(2, row.sprm2, false);
    simulator->SetSystemParam(3, row.sprm3, false);
    // A copy, so that one row's domain and counts don't reach `target` or the next row.
    CNavigationPlayNumberInfo play = target;
    play.SetDomain(row.domain);
    play.SetCellPlayCount(2);
    // The offset needs more than 32 bits, so a cut on its way to the start message would show.
    play.SetResumeOffset(0x123456789);
    heard.heard.clear();
    ASSERT_EQ(track->Play(position, &play, 0), 0);
    std::vector<std::pair<int32_t, int64_t>> expected = {
        {kMessageNavStopPlayer, 0}, {kMessageNavRequestScene, 0}, {kMessageNavSetCellPlayCount, 2}};
    // The sub-picture stream is mapped for the display shape the
    // controller is asked for (none answers here: 4:3).
    expected.insert(expected.end(), row.streams.begin(), row.streams.end());
    // Index 4 lies just after the three opening messages and the audio stream: the shape is asked
    // for between the audio and the sub-picture message.
    expected.insert(expected.begin() + 4, {kMessageNavDisplayShape, 8});
    expected.insert(expected.end(), {{kMessageNavStartLocation, 0x123456789},
                                     {kMessageNavRequestScenePlay, 0},
                                     {kMessageNavGetCellPlayCount, 0}});
    // The values of the stop and scene request messages are set to 0 and so left out of the
    // comparison; the scene travels in the parameter, which is checked separately below.
    std::vector<std::pair<int32_t, int64_t>> got;
    for (const CSimBroadcastRecorder::Heard& h : heard.heard)
      got.emplace_back(h.message, h.message == kMessageNavRequestScene || h.message == kMessageNavStopPlayer
                                      ? 0
                                      : h.value);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(heard.heard[1].parameter, static_cast<void*>(track->GetHeldScene()));
    EXPECT_EQ(position->GetCellPlayCount(), 3);
    EXPECT_EQ(track->GetDomain(), row.domain);
  }
  // The pause, and a play without a scene.
  heard.heard.clear();
  EXPECT_EQ(track->Pause(), 0);
  EXPECT_EQ(heard.Messages(), std::vector<int32_t>{kMessageNavNothing});
}

// Selection returns the plain stream number and writes the register only when the choice changes.
// A current stream that is available stays. Otherwise the first available one in the preferred
// language wins, then the first with the preferred extension, then the first available at all.
// With none available the result is 15 for audio and 62 for sub-pictures.
TEST_F(NavigationLangTitleTrack, ATitlesStreamsAreKeptOrChosenAsAPlayerChooses) {
  ASSERT_EQ(PlayTitle(), 0);
  auto* set = dynamic_cast<OVTS*>(built.titleSets[0].Get());
  ASSERT_NE(set, nullptr);
  CNavigationPGCDB* pgc = position->GetCurrentPGC();
  // Every audio stream of the fixture's title set has the "not specified"
  // code ("zz"); its sub-picture streams none (0).
  constexpr int32_t kZz = ('z' << 8) | 'z';
  // The first letter is the high byte, so this is 0x656E. No stream of the title set has it, which
  // makes it the preference for rows where the language must not match.
  constexpr int32_t kEn = ('e' << 8) | 'n';
  struct Row {
    const char* what;
    bool audio;
    std::vector<int32_t> available;
    int32_t current, language, extension;
    int32_t extensionOf4;     // the title set's extension of stream 4
    int32_t chosen, written;  // -1: nothing written
  };
  // Streams 1 and 4 show the ranking. With "zz" preferred, stream 1 wins although only stream 4
  // has extension 3; with "en" no language matches and stream 4 wins. Extension 0 equals the title
  // set's 0 yet doesn't count as a match, so stream 1 is taken. For sub-pictures, 0x41 is stream 1
  // with flag 0x40: moving to stream 5 returns 5 but writes 0x45.
  const Row rows[] = {
      {"an available stream stays", true, {2, 5}, 2, kEn, 0, 0, 2, -1},
      {"15 always changes", true, {0, 1}, 15, kEn, 0, 0, 0, 0},
      {"the first in the preferred language", true, {1, 3}, 0, kZz, 0, 0, 1, 1},
      {"the language before the extension", true, {1, 4}, 15, kZz, 3, 3, 1, 1},
      {"the extension when no language matches", true, {1, 4}, 15, kEn, 3, 3, 4, 4},
      {"an extension of 0 matches nothing", true, {1, 4}, 15, kEn, 0, 0, 1, 1},
      {"no available stream", true, {}, 0, kEn, 0, 0, 15, 15},
      {"the flag stays with the new stream", false, {5, 7}, 0x41, 0, 0, 0, 5, 0x45},
      {"an available sub-picture stays", false, {1}, 0x41, 0, 0, 0, 1, -1},
      {"no available sub-picture: 62 without the flag", false, {}, 0x41, 0, 0, 0, 62, 62},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // All streams are set anew in each row, and those of the other kind are switched off, so
    // nothing remains from the row before.
    for (int32_t i = 0; i < 32; ++i) {
      const bool on = std::find(row.available.begin(), row.available.end(), i) != row.available.end();
      if (i < 8) title->SetAudioStreamAvailable(i, row.audio && on);
      title->SetSubpictureStreamAvailable(i, !row.audio && on);
    }
    set->SetAudioLanguageCodeExtension(4, row.extensionOf4);
    simulator->SetSystemParam(row.audio ? 1 : 2, row.current, false);
    simulator->SetSystemParam(row.audio ? 16 : 18, row.language, false);
    simulator->SetSystemParam(row.audio ? 17 : 19, row.extension, false);
    simulator->sprmWrites.clear();
    EXPECT_EQ(row.audio ? pgc->SelectAudioStream() : pgc->SelectSubPicStream(), row.chosen);
    std::vector<CSimOutputRecorder::SprmWrite> written;
    // A row with -1 leaves the list empty and so demands that no register is written at all.
    if (row.written >= 0) written.push_back({row.audio ? 1 : 2, row.written});
    EXPECT_EQ(simulator->sprmWrites, written);
  }
}

// Only streams that exist are reported. The track has three of each kind; audio 0 and 2 and
// sub-picture 1 are made unavailable, and just these appear in the warnings. The check returns 0
// with or without a warning.
TEST_F(NavigationLangTitleTrack, UnavailableStreamsAreReportedOnlyUnderAPolicyAndPanScanMapsToItsNumber) {
  // Three audio and three sub-picture streams on the track every scene
  // plays from.
  for (int16_t n = 1; n <= 3; ++n) {
    ASSERT_NE(dmAddAudioStream(track, n), nullptr);
    ASSERT_NE(dmAddSubPicStream(track, n), nullptr);
  }
  ASSERT_EQ(PlayTitle(), 0);
  OPGCAbstract* chain = titlePGCs[0];
  ASSERT_EQ(chain->GetAudioStreamCount(), 3);
  CNavigationPGCDB* pgc = position->GetCurrentPGC();
  struct Row {
    const char* what;
    int32_t audioPolicy, subPicPolicy;
    std::vector<std::string> texts;
  };
  const Row rows[] = {
      {"policy 0: no warning", 0, 0, {}},
      {"policy 1",
       1,
       1,
       {"W:Audio streams ( 0 2) is not available.", "W:Subpicture streams ( 1) is not available."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    title->SetAudioAvailabilityFlagPolicy(row.audioPolicy);
    title->SetSubpictureAvailabilityFlagPolicy(row.subPicPolicy);
    for (int32_t i = 0; i < 8; ++i) title->SetAudioStreamAvailable(i, i != 0 && i != 2);
    for (int32_t i = 0; i < 32; ++i) title->SetSubpictureStreamAvailable(i, i != 1);
    simulator->Clear();
    EXPECT_EQ(pgc->CheckStreamAvailability(), 0);
    EXPECT_EQ(simulator->texts, row.texts);
  }

  // The sub-picture question under each display shape.
  OPGCSPAttr* attr = chain->GetSubpictureAttr(0);
  ASSERT_NE(attr, nullptr);
  attr->SetDecodingStreamNumber4By3(1, false);
  attr->SetDecodingStreamNumberWide(2, false);
  attr->SetDecodingStreamNumberLetterBox(3, false);
  attr->SetDecodingStreamNumberPanScan(4, false);
  CSimBroadcastRecorder heard(*simulator);
  // The four attributes hold different numbers, so the answer shows which one was read: shape 2
  // takes pan-scan, 1 letterbox, 4 wide and 8 the 4:3 number. This is the decoding number itself;
  // the one is added only when the track sends it.
  for (const auto& [shape, number] : {std::pair<uint32_t, uint16_t>{2, 4}, {1, 3}, {4, 2}, {8, 1}}) {
    heard.displayShape = shape;
    EXPECT_EQ(pgc->GetSubPicStreamNumber(0), number) << shape;
  }
  // One question per call: the shape is asked for each time and not remembered.
  EXPECT_EQ(heard.Messages(), std::vector<int32_t>(4, kMessageNavDisplayShape));
}

TEST_F(NavigationLangTitleTrack, ALanguageWithoutSymbolOrATrackWithoutSceneFailsWithItsText) {
  CNavigationPlayNumberInfo menu = SimChainStart(*simulator, *position, titleMenu, NV_DOMAIN_VMG);
  menu.SetMenuLanguageSymbol(u"en");
  // The rename itself succeeds; the upload is what fails afterwards.
  ASSERT_EQ(Language(0)->SetLanguageName(MString(u"Nowhere"), false, false), true);
  simulator->Clear();
  EXPECT_EQ(position->GetLangNode()->UploadLanguage(position, &menu), -1);
  ASSERT_FALSE(simulator->texts.empty());
  EXPECT_EQ(simulator->texts.back(), "E:No language Name");

  // A track node before any cell: nothing reaches the controller.
  CNavigationTrackDB fresh(position);
  CSimBroadcastRecorder heard(*simulator);
  simulator->Clear();
  EXPECT_EQ(fresh.Play(position, &menu, 0), -1);
  EXPECT_EQ(simulator->texts, std::vector<std::string>{"E:Track: scene is NULL.\n"});
  EXPECT_TRUE(heard.heard.empty());
}

TEST_F(NavigationLangTitleTrack, AStoryCellPlaysItsStorySceneAndSendsItsStreamAsTheAngle) {
  // The title's first cell links a story scene of its scene on story 2.
  auto* cell = dynamic_cast<OCell*>(titlePGCs[0]->GetCellByNumber(1));
  ASSERT_NE(cell, nullptr);
  auto* scene = dynamic_cast<OScene*>(cell->GetLinkedScene());
  ASSERT_NE(scene, nullptr);
  OStory* story = dmAddStory(track, 2);
  ASSERT_NE(story, nullptr);
  OStoryScene* storyScene = Keep(dmAddStoryScene(scene, story, u"Story"));
  ASSERT_NE(storyScene, nullptr);
  // Linked before the title is played, because the track takes its scene from the cell during that
  // play.
  ASSERT_TRUE(cell->SetLinkedScene(storyScene, false));
  const uint16_t stream = storyScene->GetStreamNumber();
  // Rules out 0xFFFF before the number serves as an expected angle.
  ASSERT_NE(stream, 0xFFFF);

  // Listening starts before the play here, since the messages of the chain's own play are the ones
  // examined.
  CSimBroadcastRecorder heard(*simulator);
  simulator->SetSystemParam(3, 1, false);
  ASSERT_EQ(PlayTitle(), 0);
  CNavigationTrackDB* track = position->GetCurrentTrack();
  EXPECT_EQ(track->GetHeldScene(), static_cast<OSceneAbstract*>(storyScene));
  // Collected in the order heard. The story's stream goes out unchanged, while the angle from SPRM
  // 3 is lowered by one, and the stream has to come last.
  std::vector<int64_t> angles;
  void* requested = nullptr;
  for (const CSimBroadcastRecorder::Heard& h : heard.heard) {
    if (h.message == kMessageNavAngle) angles.push_back(h.value);
    if (h.message == kMessageNavRequestScene) requested = h.parameter;
  }
  // SPRM 3's angle 1 (sent as 0), then the story's stream.
  EXPECT_EQ(angles, (std::vector<int64_t>{0, stream}));
  EXPECT_EQ(requested, static_cast<void*>(storyScene));
}

}  // namespace
