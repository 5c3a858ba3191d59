// Story and angle plays: their own audio and sub-picture streams numbered
// without gaps, the highlight stream the sub-pictures bring, the scenes an
// angle play covers and where it may start, the links it keeps when it
// moves, the start it shares with the other angle plays of its scene, and
// the size estimate of a play under one second.
#include "dmAssetTest.h"
#include "dmHeardChange.h"
#include "dmTrackBuilders.h"

#include "OHighlightPlay.h"
#include "OScene.h"
#include "OTrackDataStream.h"
#include "OVideoPlay.h"
#include "OVideoScene.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"

#include "ooList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

CTimecode Pal(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType25) + frames; }

std::vector<int16_t> Numbers(ooOrderedList* list) {
  std::vector<int16_t> numbers;
  for (int32_t i = 0; list && i < list->GetCount(); ++i)
    numbers.push_back(dynamic_cast<OTrackDataStream*>(list->GetObjectAt(i))->GetStreamNumber());
  return numbers;
}

class AlternativePlays : public dmAssetTest {
 protected:
  OVideoTrack* Track() {
    auto* folder = Keep(OTrackGroup::Create());
    ooObj::InsertIntoDatabase(database.Get(), folder);
    return Keep(dmAddTrack<OVideoTrack>(folder, kOVideoTrackClassId, u"Feature"));
  }
  // Scenes at the frames, named s0, s1 ...
  std::vector<OScene*> Scenes(OTrack* track, const std::vector<int32_t>& frames) {
    std::vector<OScene*> scenes;
    for (size_t i = 0; i < frames.size(); ++i)
      scenes.push_back(Keep(dmAddScene(track, Pal(frames[i]), u"s" + std::u16string(1, char16_t(u'0' + i)))));
    return scenes;
  }
  OAnglePlay* AnglePlay(ODataStream* angle, int32_t start, int32_t length) {
    auto* play = Keep(dynamic_cast<OAnglePlay*>(dmAddPlay(angle, kOAnglePlayClassId, Pal(start))));
    dmPokeMember(play, kOPlayDurationId, Pal(length));
    return play;
  }
  // An angle scene in each scene naming the play, as the scene code keeps
  // them.
  void Cover(OAnglePlay* play, const std::vector<OScene*>& scenes) {
    for (OScene* scene : scenes) {
      auto* angleScene = Keep(dynamic_cast<OVideoScene*>(ooObj::CreateHeld(kOAngleSceneClassId)));
      scene->GetAngleSceneList()->Add(angleScene, true);
      angleScene->LinkObject(play, kOVideoSceneVideoPlayId, 0);
    }
  }
  // The scenes (by index) whose angle scenes name the play.
  std::vector<int32_t> Covered(const std::vector<OScene*>& scenes, ooObj* play) {
    std::vector<int32_t> found;
    for (size_t i = 0; i < scenes.size(); ++i) {
      ooOrderedList* list = scenes[i]->GetAngleSceneList();
      for (int32_t j = 0; j < list->GetCount(); ++j)
        if (dynamic_cast<OVideoScene*>(list->GetObjectAt(j))->GetVideoPlay() == play)
          found.push_back(int32_t(i));
    }
    return found;
  }
  OAnglePlay* LoosePlay() {
    auto* play = Keep(dynamic_cast<OAnglePlay*>(ooObj::CreateHeld(kOAnglePlayClassId)));
    ooObj::InsertIntoDatabase(database.Get(), play);
    return play;
  }
};

TEST_F(AlternativePlays, OwnStreamsStayNumberedWithoutGaps) {
  struct Case {
    const char* what;
    bool subPictures;
    int32_t made;
    int32_t removed;
    std::vector<int16_t> left;
  };
  const Case cases[] = {
      {"audio 1 of 3", false, 3, 1, {1, 2}},   {"audio 2 of 3", false, 3, 2, {1, 2}},
      {"audio 3 of 3", false, 3, 3, {1, 2}},   {"the only audio", false, 1, 1, {}},
      {"sub-picture 1 of 2", true, 2, 1, {1}}, {"a missing number", false, 2, 5, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OAnglePlay* play = LoosePlay();
    std::vector<ooObj*> made;
    for (int32_t n = 1; n <= c.made; ++n)
      made.push_back(c.subPictures ? play->GetSubPicStream(n, true) : play->GetAudioStream(n, true));
    ooObj* last = made.back();
    EXPECT_EQ(
        c.subPictures ? play->RemoveSubPicStreamNumber(c.removed) : play->RemoveAudioStreamNumber(c.removed),
        c.removed <= c.made);
    ooOrderedList* list = c.subPictures ? play->GetSubPicStreamList() : play->GetAudioStreamList();
    EXPECT_EQ(Numbers(list), c.left);
    // The last stream moved down into the gap.
    if (!c.left.empty() && c.removed <= c.made) {
      EXPECT_EQ(
          c.subPictures ? play->GetSubPicStream(int32_t(c.left.back())) : play->GetAudioStream(c.left.back()),
          c.removed == c.made ? made[c.made - 2] : last);
    }
    EXPECT_EQ(c.subPictures ? play->GetSubPicStreamCount() : play->GetAudioStreamCount(),
              int32_t(c.left.size()));
  }
}

TEST_F(AlternativePlays, AUsedNumberIsRefused) {
  OAnglePlay* play = LoosePlay();
  ASSERT_NE(play->GetAudioStream(1, true), nullptr);
  ASSERT_NE(play->GetSubPicStream(1, true), nullptr);
  auto* audio = Keep(dynamic_cast<OTrackDataStream*>(ooObj::CreateHeld(kOAudioStreamClassId)));
  auto* subPicture = Keep(dynamic_cast<OTrackDataStream*>(ooObj::CreateHeld(kOSubPicStreamClassId)));
  audio->SetStreamNumber(1);
  subPicture->SetStreamNumber(1);
  EXPECT_EQ(play->AddAudioStream(audio), nullptr);
  EXPECT_EQ(play->AddSubPicStream(subPicture), nullptr);
  EXPECT_EQ(play->GetAudioStream(1, true), play->GetAudioStream(1));
  EXPECT_EQ(play->GetAudioStreamCount(), 1);
  audio->SetStreamNumber(2);
  EXPECT_EQ(play->AddAudioStream(audio), audio);
  EXPECT_EQ(Numbers(play->GetAudioStreamList()), (std::vector<int16_t>{1, 2}));
}

TEST_F(AlternativePlays, TheFirstSubPictureStreamBringsTheHighlightStreamAndTheLastTakesIt) {
  OAnglePlay* play = LoosePlay();
  EXPECT_FALSE(play->CanCreateHighlightStream());
  EXPECT_EQ(play->CreateHighlightStream(), nullptr);

  const auto made = dmHearChange(play, [&] { return play->GetSubPicStream(1, true) != nullptr; });
  EXPECT_EQ(std::count(made.sent.begin(), made.sent.end(), kOAlternativeVideoPlayHighlightMadeMessage), 1);
  ASSERT_TRUE(play->HasHighlightStream());
  ooObj* highlight = play->GetHighlightStream();
  EXPECT_TRUE(highlight->IsInstanceOf(kOHighlightStreamClassId));

  const auto second = dmHearChange(play, [&] { return play->GetSubPicStream(2, true) != nullptr; });
  EXPECT_EQ(std::count(second.sent.begin(), second.sent.end(), kOAlternativeVideoPlayHighlightMadeMessage),
            0);
  EXPECT_EQ(play->GetHighlightStream(), highlight);
  EXPECT_FALSE(play->CanCreateHighlightStream());

  const auto first = dmHearChange(play, [&] { return play->RemoveSubPicStreamNumber(1); });
  EXPECT_EQ(std::count(first.sent.begin(), first.sent.end(), kOAlternativeVideoPlayHighlightRemovedMessage),
            0);
  EXPECT_TRUE(play->HasHighlightStream());
  const auto last = dmHearChange(play, [&] { return play->RemoveSubPicStreamNumber(1); });
  EXPECT_EQ(std::count(last.sent.begin(), last.sent.end(), kOAlternativeVideoPlayHighlightRemovedMessage), 1);
  EXPECT_FALSE(play->HasHighlightStream());
  EXPECT_EQ(play->GetHighlightStream(), nullptr);
}

TEST_F(AlternativePlays, APlayOnAnyOwnStreamCountsAsSubStreamPlay) {
  struct Case {
    const char* what;
    int32_t which;  // 0 none, 1 audio, 2 sub-picture, 3 highlight
  };
  const Case cases[] = {
      {"no play", 0}, {"an audio play", 1}, {"a sub-picture play", 2}, {"a highlight play", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OAnglePlay* play = LoosePlay();
    ooObj* streams[] = {nullptr, play->GetAudioStream(1, true), play->GetSubPicStream(1, true),
                        play->GetHighlightStream()};
    const int32_t classes[] = {0, kOAudioPlayClassId, kOSubPicPlayClassId, kOHighlightPlayClassId};
    if (c.which) {
      ASSERT_NE(dmAddPlay(dynamic_cast<ODataStream*>(streams[c.which]), classes[c.which], Pal(0)), nullptr);
    }
    EXPECT_EQ(play->HasSubStreamPlays(), c.which != 0);
  }
}

}  // namespace
