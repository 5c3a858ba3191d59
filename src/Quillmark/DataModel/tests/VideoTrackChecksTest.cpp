// A video track's project and tree checks over its parts: which parts
// each check visits, in what order, that each visits a part once, and
// that every part is visited and the answers ANDed even after a failure.
// Each part is a stand-in of its class that reports the check it ran.
#include "dmTrackTest.h"

#include "OScene.h"
#include "OTrackDataStream.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"

#include "MessageAction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A part of the class that reports "<name> <check>" as a warning for each
// check it runs and answers as it is told.
template <class Base>
class vcCheckedPart : public Base {
 public:
  bool CheckValidity(message_action_t target) override { return Report(u" validity", target); }
  bool CheckTree(message_action_t target) override { return Report(u" tree", target); }
  bool CheckChildren(message_action_t target) override { return Report(u" children", target); }

  std::u16string name;
  bool answer = true;

 private:
  bool Report(const std::u16string& check, message_action_t target) {
    CMessageAction::Warning(this, (name + check).c_str(), target);
    return answer;
  }
};

// A video track whose main video stream is the one the test gives.
class vcCheckedTrack : public OVideoTrack {
 public:
  OMainVideoStream* GetMainVideoStream() override { return main; }
  OMainVideoStream* main = nullptr;
};

template <class Part>
Part* vcMake(const std::u16string& name, bool answer) {
  auto* part = new Part();
  part->InitNew();
  ooObjectHolder::Hold(part);
  part->name = name;
  part->answer = answer;
  return part;
}

class VideoTrackChecks : public dmTrackTest {
 protected:
  // A track with a main video, one scene, angle, story and audio stream,
  // each answering true but the one named.
  vcCheckedTrack* Track(const std::u16string& failing) {
    auto* track = Keep(new vcCheckedTrack());
    track->InitNew();
    ooObjectHolder::Hold(track);
    track->SetName(u"Feature", true, false);
    tracks->AddTrack(track);
    auto* main = Keep(vcMake<vcCheckedPart<OMainVideoStream>>(u"main", failing != u"main"));
    ooObj::InsertIntoDatabase(database.Get(), main);
    main->SetParent(track);
    track->main = main;
    auto* scene = Keep(vcMake<vcCheckedPart<OScene>>(u"scene", failing != u"scene"));
    track->GetSceneList()->Add(scene, true);
    const auto numbered = [&](ooOrderedList* list, auto* stream) {
      dmPokeMember(stream, kOStreamNumberId, int16_t(1));
      list->Add(Keep(stream), true);
    };
    numbered(track->GetAngleList(), vcMake<vcCheckedPart<OAngle>>(u"angle", failing != u"angle"));
    numbered(track->GetStoryList(), vcMake<vcCheckedPart<OStory>>(u"story", failing != u"story"));
    numbered(track->GetAudioStreamList(), vcMake<vcCheckedPart<OAudioStream>>(u"audio", failing != u"audio"));
    return track;
  }

  template <class Check>
  std::vector<std::string> Reports(Check check) {
    dmMessageCapture capture;
    check();
    std::vector<std::string> texts;
    for (const auto& message : capture.messages) texts.push_back(message.text);
    return texts;
  }
};

// The main video comes first and once, before the scenes; a scene's
// answer does not decide the track's.
TEST_F(VideoTrackChecks, TheProjectCheckVisitsEveryPartOnceMainVideoFirst) {
  const std::vector<std::string> order = {"main validity", "scene validity", "angle validity",
                                          "story validity", "audio validity"};
  const struct {
    std::u16string failing;
    bool answer;
  } rows[] = {{u"", true},       {u"main", false},  {u"scene", true},
              {u"angle", false}, {u"story", false}, {u"audio", false}};
  for (const auto& row : rows) {
    vcCheckedTrack* track = Track(row.failing);
    bool answer = !row.answer;
    EXPECT_EQ(Reports([&] { answer = track->CheckValidity(kMessageTargetDefault); }), order)
        << MString(row.failing.c_str()).ToUtf8();
    EXPECT_EQ(answer, row.answer) << MString(row.failing.c_str()).ToUtf8();
  }
}

// The track's own tree check (its streams' trees, the main video's once),
// then the stories' and the angles' children; scenes are not part of the
// tree.
TEST_F(VideoTrackChecks, TheTreeCheckVisitsEveryPartAndAndsTheAnswers) {
  const std::vector<std::string> order = {"main tree", "audio tree", "story children", "angle children"};
  const struct {
    std::u16string failing;
    bool answer;
  } rows[] = {{u"", true},       {u"main", false},  {u"scene", true},
              {u"angle", false}, {u"story", false}, {u"audio", false}};
  for (const auto& row : rows) {
    vcCheckedTrack* track = Track(row.failing);
    bool answer = !row.answer;
    EXPECT_EQ(Reports([&] { answer = track->CheckTree(kMessageTargetDefault); }), order)
        << MString(row.failing.c_str()).ToUtf8();
    EXPECT_EQ(answer, row.answer) << MString(row.failing.c_str()).ToUtf8();
  }
}

}  // namespace
