// Titles: which of their streams are available. A policy change derives
// every flag again (the title set's audio stream count under "Custom",
// the title's own count otherwise) and is heard as the policy, each
// stream of the family and 1401; the sub-picture streams count by the
// title set's aspect ratio unless the flags decide.
#include "dmHeardChange.h"
#include "dmPgcStreamTest.h"

#include "OPGC.h"
#include "OVideo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFirstAudioStreamId = 0x52C05C9F;
constexpr int32_t kFirstSubpictureStreamId = 0x52C05CA9;
constexpr int32_t kPolicyChanged = 1401;

class TitleStreams : public dmPgcStreamTest {
 protected:
  void SetUp() override {
    dmPgcStreamTest::SetUp();
    set = dynamic_cast<OVTS*>(title->GetParentAction());
    ASSERT_NE(set, nullptr);
  }
  std::vector<bool> AudioFlags() {
    std::vector<bool> flags;
    for (int32_t n = 0; n < 8; ++n) flags.push_back(title->IsAudioStreamAvailable(n));
    return flags;
  }
  // The ids a policy change is heard with: the streams whose flag changed
  // (from their setter), then the policy, every stream of the family, 1401.
  static std::vector<int32_t> Heard(const std::vector<int32_t>& changed, int32_t policyId,
                                    int32_t firstStream, int32_t streams) {
    std::vector<int32_t> ids;
    for (const int32_t n : changed) ids.push_back(firstStream + n);
    ids.push_back(policyId);
    for (int32_t n = 0; n < streams; ++n) ids.push_back(firstStream + n);
    ids.push_back(kPolicyChanged);
    return ids;
  }

  OVTS* set = nullptr;
};

// "Custom" makes the first n audio streams available, n the title set's
// count (here another title's three); back to the first policy the
// title's own two streams are.
TEST_F(TitleStreams, AnAudioPolicyChangeDerivesTheFlagsAgain) {
  auto* second = Keep(dynamic_cast<OTitle*>(dmAppendNamed(set->GetTitleList(), kOTitleClassId, u"Second")));
  Chain(title, {StreamTrack(0, {1, 2})});
  Chain(second, {StreamTrack(0, {1, 2, 3})});
  ASSERT_EQ(set->GetAudioStreamCount(), 3);

  const dmHeardChange custom = dmHearChange(title, [&] { return title->SetAudioAvailabilityFlagPolicy(1); });
  EXPECT_TRUE(custom.answer);
  EXPECT_EQ(AudioFlags(), (std::vector<bool>{true, true, true, false, false, false, false, false}));
  EXPECT_EQ(custom.sent, Heard({3, 4, 5, 6, 7}, kdmTitleAudioPolicyId, kFirstAudioStreamId, 8));
  EXPECT_EQ(title->GetAudioStreamCount(), 2) << "only the title's own streams count";

  const dmHeardChange same = dmHearChange(title, [&] { return title->SetAudioAvailabilityFlagPolicy(1); });
  EXPECT_FALSE(same.answer);
  EXPECT_TRUE(same.sent.empty());

  const dmHeardChange back = dmHearChange(title, [&] { return title->SetAudioAvailabilityFlagPolicy(0); });
  EXPECT_TRUE(back.answer);
  EXPECT_EQ(AudioFlags(), (std::vector<bool>{true, true, false, false, false, false, false, false}));
  EXPECT_EQ(back.sent, Heard({2}, kdmTitleAudioPolicyId, kFirstAudioStreamId, 8));
  EXPECT_EQ(title->GetAudioAvailabilityFlagPolicy(), 0);
}

// The sub-picture flags follow the title's stream count under "Custom"
// and are heard for all 32 streams.
TEST_F(TitleStreams, ASubpicturePolicyChangeIsHeardForEveryStream) {
  OTrack* track = StreamTrack(0, {}, {{1, u"German", 0}, {2, u"French", 0}});
  Chain(title, {track});
  ASSERT_TRUE(set->AddTitleTrack(track, false));
  std::vector<int32_t> cleared;
  for (int32_t n = 2; n < 32; ++n) cleared.push_back(n);
  const dmHeardChange custom =
      dmHearChange(title, [&] { return title->SetSubpictureAvailabilityFlagPolicy(1); });
  EXPECT_TRUE(custom.answer);
  EXPECT_EQ(custom.sent, Heard(cleared, kdmTitleSubPicPolicyId, kFirstSubpictureStreamId, 32));
  EXPECT_TRUE(title->IsSubpictureStreamAvailable(1));
  EXPECT_FALSE(title->IsSubpictureStreamAvailable(2));
  EXPECT_EQ(title->GetTitleSubpictureStreamCount(), 2);
}

// Kind 10 counts streams for 4:3 title video and languages for 16:9 and
// pan-scan, none without a title track; under "Custom" the set flags.
// Its reference program chain is asked of the matching kind.
TEST_F(TitleStreams, TitleSubpictureStreamsCountByPolicyAndAspectRatio) {
  OTrack* languages = StreamTrack(0, {}, {{1, u"German", 0}, {2, u"German", 0}, {3, u"French", 0}});
  OTrack* streams =
      StreamTrack(0, {}, {{1, u"German", 0}, {2, u"French", 0}, {3, u"Dutch", 0}, {4, u"Dutch", 0}});
  OPGC* first = Chain(title, {languages});
  OPGC* richer = Chain(title, {streams});
  const struct {
    const char* what;
    int32_t policy;
    int32_t aspect;  // 3: no title track
    int32_t count;
    OPGC* reference;
  } rows[] = {
      {"4:3", 0, 0, 4, richer},         {"16:9", 0, 1, 3, richer},
      {"pan-scan", 0, 2, 3, richer},    {"no title track", 0, 3, 0, nullptr},
      {"custom, 4:3", 1, 0, 6, richer}, {"custom, no title track", 1, 3, 6, richer},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    title->SetSubpictureAvailabilityFlagPolicy(row.policy);
    if (row.policy == 1)
      for (int32_t n = 0; n < 32; ++n) title->SetSubpictureStreamAvailable(n, n % 6 == 0);
    set->RemoveAllTitleTracks();
    if (row.aspect != 3) {
      ASSERT_TRUE(set->AddTitleTrack(languages, false));
      dynamic_cast<OVideo*>(languages->GetMainData())->SetAspectRatio(row.aspect, false);
    }
    EXPECT_EQ(title->GetTitleSetAspectRatio(), row.aspect);
    EXPECT_EQ(title->GetTitleSubpictureStreamCount(), row.count);
    EXPECT_EQ(title->GetReferencePGC(10), row.reference);
  }
  EXPECT_EQ(title->GetReferencePGC(12), richer);
  EXPECT_EQ(title->GetReferencePGC(1), first);
  EXPECT_EQ(title->GetReferencePGC(5), nullptr);
  EXPECT_EQ(title->GetStreamCount(5), 0);
}

// Flags live for streams 0 to 7 and 0 to 31 only.
TEST_F(TitleStreams, FlagsBeyondTheStreamsAreRefused) {
  const struct {
    const char* what;
    bool value;
    bool expected;
  } rows[] = {
      {"audio 7 available", title->IsAudioStreamAvailable(7), true},
      {"audio 8 read", title->IsAudioStreamAvailable(8), false},
      {"audio 8 set", title->SetAudioStreamAvailable(8, false), false},
      {"audio -1 set", title->SetAudioStreamAvailable(-1, false), false},
      {"sub-picture 31 available", title->IsSubpictureStreamAvailable(31), true},
      {"sub-picture 32 read", title->IsSubpictureStreamAvailable(32), false},
      {"sub-picture 32 set", title->SetSubpictureStreamAvailable(32, false), false},
      {"audio 7 cleared", title->SetAudioStreamAvailable(7, false), true},
      {"audio 7 cleared again", title->SetAudioStreamAvailable(7, false), false},
  };
  for (const auto& row : rows) EXPECT_EQ(row.value, row.expected) << row.what;
}

}  // namespace
