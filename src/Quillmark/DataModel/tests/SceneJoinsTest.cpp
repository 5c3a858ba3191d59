// How scenes join: the order of a domain's tracks, which scenes follow
// each other in playback order, and the connection class of a join with
// the report of an illegal one.
#include "dmAssetTest.h"
#include "dmTestProject.h"
#include "dmTrackBuilders.h"

#include "OScene.h"
#include "OStillTrack.h"
#include "OTrackGroup.h"
#include "OVTS.h"
#include "OVideoScene.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"
#include "dmSceneJoins.h"

#include "ooIterator.h"
#include "ooList.h"

#include "MessageAction.h"
#include "MessageIds.h"
#include "Timecode.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test lays out tracks with Track, in the order the title set is to play them, and then
// speaks of scenes by track name and 1-based number through Scene.
class SceneJoins : public dmAssetTest {
 protected:
  // The base set-up runs first because the title set and the folder both need its open database.
  void SetUp() override {
    dmAssetTest::SetUp();
    titleSet = ODVD::GetDVD(database.Get())->GetScenario(false)->GetVTS(1);
    ASSERT_NE(titleSet, nullptr);
    folder = Keep(OTrackGroup::Create());
    ooObj::InsertIntoDatabase(database.Get(), folder);
  }
  // A track of the class with `count` scenes a second apart, named
  // "<name>-1", "<name>-2" ...; `listed` puts it at the end of the title
  // set's title track list.
  OTrack* Track(int32_t classId, const std::u16string& name, int32_t count, bool listed = true) {
    // The name is also the key under which the scenes are kept, so each track of a test needs a
    // name of its own; a second track of the same name would add its scenes to the first one's
    // vector.
    OTrack* track = Keep(dmAddTrack(folder, classId, name));
    // The suffix is a single character counted up from '1', which is good for at most nine scenes.
    // The longest track here has six.
    for (int32_t i = 0; i < count; ++i)
      scenes[name].push_back(Keep(dmAddScene(track, CTimecode(0, 0, i, 0, kFrameType30),
                                             name + u"-" + std::u16string(1, char16_t(u'1' + i)))));
    // The reference goes to the end of the list, so the order of the Track calls is the playback
    // order. An unlisted track still lies in the folder with the others.
    if (listed) titleSet->GetTitleTrackList()->AddReference(track);
    return track;
  }
  // Scene n (1-based) of the track named.
  OSceneAbstract* Scene(const std::u16string& name, int32_t n) { return scenes[name][size_t(n - 1)]; }
  // Makes scene n of the named video track multi-angle.
  void GiveAngle(const std::u16string& name, int32_t n) {
    auto* track = dynamic_cast<OVideoTrack*>(scenes[name][0]->GetTrack());
    OAngle* angle = Keep(dmAddAngle(track, 1));
    Keep(dmAddAngleScene(scenes[name][size_t(n - 1)], angle, name + u"-angle"));
  }

  OVTS* titleSet = nullptr;
  OTrackGroup* folder = nullptr;
  // Filled by Track in time order, so index 0 is the track's first scene.
  std::map<std::u16string, std::vector<OScene*>> scenes;
};

// Places count from 1, and -1 means the track is not in that domain's list. A track can be in the
// folder and still have no place.
TEST_F(SceneJoins, ATrackStandsAtItsPlaceInTheDomainsList) {
  OTrack* first = Track(kOVideoTrackClassId, u"First", 1);
  OTrack* second = Track(kOVideoTrackClassId, u"Second", 1);
  OTrack* third = Track(kOVideoTrackClassId, u"Third", 1);
  OTrack* unlisted = Track(kOVideoTrackClassId, u"Unlisted", 1, false);

  EXPECT_EQ(CountTracksInDomain(kDomainTitle, titleSet), 3);
  EXPECT_EQ(CountTracksInDomain(kDomainVTSMenu, titleSet), 0);
  EXPECT_EQ(GetTrackNumberInDomain(first, kDomainTitle, titleSet), 1);
  EXPECT_EQ(GetTrackNumberInDomain(second, kDomainTitle, titleSet), 2);
  EXPECT_EQ(GetTrackNumberInDomain(unlisted, kDomainTitle, titleSet), -1);
  // The same title set has a separate menu domain; being listed among the titles gives no place
  // there.
  EXPECT_EQ(GetTrackNumberInDomain(first, kDomainVTSMenu, titleSet), -1);
  EXPECT_EQ(GetPreviousTrackInDomain(first, kDomainTitle, titleSet), nullptr);
  EXPECT_EQ(GetPreviousTrackInDomain(second, kDomainTitle, titleSet), first);
  EXPECT_EQ(GetNextTrackInDomain(first, kDomainTitle, titleSet), second);
  EXPECT_EQ(GetNextTrackInDomain(second, kDomainTitle, titleSet), third);
  EXPECT_EQ(GetNextTrackInDomain(third, kDomainTitle, titleSet), nullptr);
  // An unlisted track has no neighbours: its -1 must not be counted on from as if it were a place.
  EXPECT_EQ(GetNextTrackInDomain(unlisted, kDomainTitle, titleSet), nullptr);
  EXPECT_EQ(GetNextTrackInDomain(first, kDomainTitle, nullptr), nullptr);

  std::vector<ooObj*> walked;
  // The caller owns the iterator. Walking it must give the list's order without the unlisted
  // track.
  std::unique_ptr<ooIterator> tracks(NewDomainTrackIterator(kDomainTitle, titleSet));
  ASSERT_NE(tracks, nullptr);
  for (ooObj* track = ooIterator::SafeCurrent(tracks.get()); track;
       track = ooIterator::SafeNext(tracks.get()))
    walked.push_back(track);
  EXPECT_EQ(walked, (std::vector<ooObj*>{first, second, third}));
}

// Four tracks are listed, U and W are not. Across tracks a scene is adjacent when it is the first
// of its track and the previous one is the last of the track just before; inside a track the
// numbers must be consecutive and rising.
TEST_F(SceneJoins, ScenesAreAdjacentWhenOneFollowsTheOtherInPlayback) {
  Track(kOVideoTrackClassId, u"T1", 2);
  Track(kOVideoTrackClassId, u"T2", 6);
  Track(kOVideoTrackClassId, u"T3", 2);
  Track(kOVideoTrackClassId, u"T4", 2);
  Track(kOVideoTrackClassId, u"U", 2, false);
  Track(kOVideoTrackClassId, u"W", 2, false);
  const struct {
    const char* what;
    OSceneAbstract* scene;
    OSceneAbstract* previous;
    // When set, an unlisted track counts as standing after the last listed one: U-1 then follows
    // T4-2.
    bool unlistedLast;
    bool adjacent;
  } cases[] = {
      {"positions 4 and 5", Scene(u"T2", 5), Scene(u"T2", 4), false, true},
      {"positions 4 and 6", Scene(u"T2", 6), Scene(u"T2", 4), false, false},
      {"positions 5 and 4", Scene(u"T2", 4), Scene(u"T2", 5), false, false},
      {"tracks 2 and 3", Scene(u"T3", 1), Scene(u"T2", 6), false, true},
      {"tracks 2 and 4", Scene(u"T4", 1), Scene(u"T2", 6), false, false},
      {"not the last scene", Scene(u"T3", 1), Scene(u"T2", 5), false, false},
      {"not the first scene", Scene(u"T3", 2), Scene(u"T2", 6), false, false},
      {"unlisted after the last", Scene(u"U", 1), Scene(u"T4", 2), true, true},
      {"unlisted, flag clear", Scene(u"U", 1), Scene(u"T4", 2), false, false},
      {"unlisted, one track", Scene(u"U", 2), Scene(u"U", 1), false, true},
      {"two unlisted tracks", Scene(u"W", 2), Scene(u"U", 1), true, false},
      {"no previous scene", Scene(u"T2", 1), nullptr, true, false},
  };
  for (const auto& c : cases) {
    // The later scene is the first argument and the one played before it the second. Swapping them
    // turns positions 4 and 5 from adjacent to not adjacent.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AreScenesLogicallyAdjacent(c.scene, c.previous, kDomainTitle, titleSet, c.unlistedLast),
              c.adjacent);
  }
}

TEST_F(SceneJoins, TheConnectionClassFollowsAnglesTracksAndAdjacency) {
  // The title track list: Stills, Angles, V2, V3, Slides, V4.
  Track(kOStillShowTrackClassId, u"Stills", 2);
  Track(kOVideoTrackClassId, u"Angles", 3);
  Track(kOVideoTrackClassId, u"V2", 2);
  Track(kOVideoTrackClassId, u"V3", 2);
  Track(kOSlideShowTrackClassId, u"Slides", 2);
  Track(kOVideoTrackClassId, u"V4", 2);
  // Scenes 1 and 3 become multi-angle and scene 2 stays single, so one track gives joins into
  // angles, out of angles and from angles to angles.
  GiveAngle(u"Angles", 1);
  GiveAngle(u"Angles", 3);
  // The later scene is named first, then the previous one, then the domain.
  const std::vector<std::string> header = {
      "Scene<Angles-1> and <Stills-2> <VTS(VTS Title Domain)> would be connected Seamlessly but the "
      "following conditions are illegal:"};
  const std::vector<std::string> candidates = {
      "  Some cases exist like (see DVD Book VIX-74 M.1 *2)",
      "    1) Cell Command exists in the previous Cell", "    2) Cell still is set in the previous Cell",
      "    3) VOBU Still is set in the previous Cell", "    4) VOBU Still is set in the current Cell"};
  const std::string apart = "  Logically Adjacent is No.(see DVD Book VI3-85)";
  // A join with angles on one side has to be seamless, so an obstacle makes it illegal: the still
  // show before Angles-1, or V3, which stands later in the list. With angles on both sides,
  // Angles-3 after Angles-1, being apart gives "cannot be seamless" and no report.
  const struct {
    const char* what;
    OSceneAbstract* scene;
    OSceneAbstract* previous;
    int32_t connection;
  } cases[] = {
      {"one track", Scene(u"V2", 2), Scene(u"V2", 1), kJoinFreeInOneTrack},
      {"consecutive tracks", Scene(u"V3", 1), Scene(u"V2", 2), kJoinFreeAcrossTracks},
      {"after a slide show", Scene(u"V4", 1), Scene(u"Slides", 2), kJoinCannotBeSeamless},
      {"not adjacent", Scene(u"V3", 1), Scene(u"V2", 1), kJoinCannotBeSeamless},
      {"no previous scene", Scene(u"V2", 1), nullptr, kJoinCannotBeSeamless},
      {"angles after a still show", Scene(u"Angles", 1), Scene(u"Stills", 2), kJoinIllegal},
      {"angles after a video scene", Scene(u"Angles", 3), Scene(u"Angles", 2), kJoinMustBeSeamless},
      {"a video scene after angles", Scene(u"Angles", 2), Scene(u"Angles", 1), kJoinMustBeSeamless},
      {"angles after angles apart", Scene(u"Angles", 3), Scene(u"Angles", 1), kJoinCannotBeSeamless},
      {"angles after a later track", Scene(u"Angles", 1), Scene(u"V3", 2), kJoinIllegal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture for each case; otherwise an illegal case's messages would be counted against
    // the next one.
    dmMessageCapture messages;
    EXPECT_EQ(GetConnectionClass(c.scene, c.previous, kDomainTitle, titleSet, false, kMessageTargetBuild),
              c.connection);
    std::vector<std::string> texts;
    for (const auto& message : messages.messages) {
      // Every line of a report is an error on the page passed in and carries no sender.
      EXPECT_EQ(message.kind, kMessageKindError);
      EXPECT_EQ(message.page, kMessageTargetBuild);
      EXPECT_EQ(message.sender, nullptr);
      texts.push_back(message.text);
    }
    // A report appears exactly when the join is illegal; the other classes are answered without a
    // message.
    EXPECT_EQ(texts.empty(), c.connection != kJoinIllegal);
  }

  // The reports in full: the candidates' five lines after a still show,
  // the adjacency line for scenes apart.
  {
    dmMessageCapture messages;
    // The answer is dropped, as the table above has checked it. The report is six separate
    // messages, the header and then the five candidate lines, in this order.
    GetConnectionClass(Scene(u"Angles", 1), Scene(u"Stills", 2), kDomainTitle, titleSet, false,
                       kMessageTargetBuild);
    std::vector<std::string> expected = header;
    expected.insert(expected.end(), candidates.begin(), candidates.end());
    std::vector<std::string> texts;
    for (const auto& message : messages.messages) texts.push_back(message.text);
    EXPECT_EQ(texts, expected);
  }
  {
    dmMessageCapture messages;
    // Asked for the menu domain although both tracks are listed as titles. The header follows the
    // domain passed in, and the adjacency line is the single reason given.
    GetConnectionClass(Scene(u"Angles", 1), Scene(u"V3", 2), kDomainVTSMenu, titleSet, false,
                       kMessageTargetBuild);
    std::vector<std::string> texts;
    for (const auto& message : messages.messages) texts.push_back(message.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Scene<Angles-1> and <V3-2> <VTS(VTS Menu Domain)> would be "
                                        "connected Seamlessly but the following conditions are illegal:",
                                        apart}));
  }
}

// The kind is a sum: 1 when the scene is multi-angle, 2 when the previous one is, 4 when there is
// no previous scene. A multi-angle scene with nothing before it gives 4 + 1 = 5.
TEST_F(SceneJoins, AngleJoinKindsAndDomainTexts) {
  Track(kOVideoTrackClassId, u"A", 2);
  GiveAngle(u"A", 2);
  EXPECT_EQ(GetAngleJoinKind(Scene(u"A", 1), Scene(u"A", 1)), 0);
  EXPECT_EQ(GetAngleJoinKind(Scene(u"A", 2), Scene(u"A", 1)), 1);
  EXPECT_EQ(GetAngleJoinKind(Scene(u"A", 1), Scene(u"A", 2)), 2);
  EXPECT_EQ(GetAngleJoinKind(Scene(u"A", 2), Scene(u"A", 2)), 3);
  EXPECT_EQ(GetAngleJoinKind(Scene(u"A", 1), nullptr), 4);
  EXPECT_EQ(GetAngleJoinKind(Scene(u"A", 2), nullptr), 5);
  // An angle scene itself is multi-angle.
  OAngleScene* angleScene = dynamic_cast<OScene*>(Scene(u"A", 2))->GetAngleScene(1);
  ASSERT_NE(angleScene, nullptr);
  EXPECT_EQ(GetAngleJoinKind(angleScene, Scene(u"A", 1)), 1);

  // The domains are single bits. 0 has a text of its own, while a mixture such as 3 gives an empty
  // one.
  const std::map<int32_t, std::u16string> texts = {{0, u"Unknown Domain"},  {1, u"VMG Domain"},
                                                   {2, u"VTS Menu Domain"}, {4, u"VTS Title Domain"},
                                                   {8, u"FPGC Domain"},     {3, u""}};
  for (const auto& [kind, text] : texts) EXPECT_EQ(std::u16string(JoinDomainText(kind)), text) << kind;
}

// Covers the refusals and the null arguments: a missing track, previous scene or cell has to give
// a plain answer and not a crash.
TEST_F(SceneJoins, StillShowAndEmptyPlacesJoinNothing) {
  OTrack* stills = Track(kOStillShowTrackClassId, u"Stills", 2);
  OTrack* menus = Track(kOStillMenuTrackClassId, u"Menus", 2);
  EXPECT_TRUE(IsNonMenuStillShowTrack(stills));
  // A still-menu track is also a kind of still-show track, so this question has to leave it out
  // explicitly.
  EXPECT_FALSE(IsNonMenuStillShowTrack(menus));
  EXPECT_FALSE(IsNonMenuStillShowTrack(nullptr));
  // The two scenes follow each other on one track, so it is the kind of track that rules out the
  // seamless join here, not their places.
  EXPECT_FALSE(CanScenesJoinSeamlessly(Scene(u"Stills", 2), Scene(u"Stills", 1), kDomainTitle, titleSet));
  EXPECT_FALSE(CanScenesJoinSeamlessly(Scene(u"Menus", 2), Scene(u"Menus", 1), kDomainTitle, titleSet));
  EXPECT_FALSE(CanSceneFollowCellSeamlessly(Scene(u"Menus", 2), nullptr));
  // With nothing to connect to, the check passes, whereas the question above about a seamless join
  // answers no.
  EXPECT_TRUE(CheckSceneConnection(Scene(u"Menus", 1), nullptr, nullptr));
  EXPECT_FALSE(IsDualScene(kDomainTitle, titleSet, nullptr));
}

}  // namespace
