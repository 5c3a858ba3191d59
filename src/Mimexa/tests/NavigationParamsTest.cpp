// The register files: range checks, warnings and change messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MString.h"
#include "MessageAction.h"
#include "NavigationParams.h"

namespace {

struct SHeard {
  int32_t message;
  int32_t index;
  int32_t value;
};

class CRecorder : public LListener {
 public:
  bool ListenToMessage(int32_t message, void* parameter) override {
    if (message == 26200 || message == 26201) {
      const auto* change = static_cast<const SNavigationParamChange*>(parameter);
      heard.push_back({message, change->index, change->value});
      return true;
    }
    return false;
  }
  std::vector<SHeard> heard;
};

// Collects the warnings sent to the Simulation page.
class CWarnings : public LListener {
 public:
  CWarnings() { CMessageAction::GetMessageAction()->AddListener(this); }
  ~CWarnings() override { CMessageAction::GetMessageAction()->RemoveListener(this); }
  bool ListenToMessage(int32_t, void* parameter) override {
    const auto* info = static_cast<const SMessageActionInfo*>(parameter);
    if (info && info->text && info->text[0]) texts.push_back(MString(info->text).ToUtf8());
    return false;
  }
  std::vector<std::string> texts;
};

struct SSystemCase {
  int32_t index;
  int32_t value;
  int32_t stored;
  const char* warning;  // null: none
};

TEST(NavigationParams, SystemParameterTable) {
  const SSystemCase cases[] = {
      {1, 9, 9, "System Parameter(Audio) = 9."},
      {1, 15, 15, nullptr},
      {1, 3, 3, nullptr},
      {2, 62, 62, "System Parameter(SubPicture) should not be set 62."},
      {2, 200, 72, "System Parameter(SubPicture) = 200."},
      {2, 0x40 | 3, 0x43, nullptr},
      {3, 10, 10, "System Parameter(Angle) = 10."},
      {4, 0, 0, "System Parameter(Title Number) = 0."},
      {6, 40000, 40000 & 0x7FFF, "System Parameter(Title PGC Number) = 40000."},
      {7, 128, 0, "System Parameter(Part of Title Number) = 128."},
      {8, 0, 0, "System Parameter(Hilight Button) = 0."},
      {8, 2048, 2048, nullptr},
      {10, 0, 0, "System Parameter(TT_PGCN for NV_TMR) = 0."},
      {13, 9, 9, "System Parameter(Parental Level) = 9."},
      {13, 15, 15, nullptr},
      {16, 0xFFFF, 0xFFFF, "System Parameter(Initial Language Code for AST) = 65535."},
      {16, 0x6672, 0x6672, nullptr},
      {17, 256, 0, "System Parameter(Initial Language Code extension for AST) = 256."},
      {18, 0xFFFF, 0xFFFF, "System Parameter(Initial Language Code for SPST) = 65535."},
      {19, 300, 300 & 0xFF, "System Parameter(Initial Language Code extension for SPST) = 300."},
      {20, 256, 0, "System Parameter(Player Region Code) = 256."},
      {9, 30, 30, nullptr},
      {12, 0x5553, 0x5553, nullptr},
  };
  for (const SSystemCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "parameter " << c.index << " := " << c.value);
    CNavigationParams params;
    CRecorder recorder;
    params.AddListener(&recorder);
    CWarnings warnings;
    params.SetSystemParam(c.index, c.value, true);
    EXPECT_EQ(params.GetSystemParam(c.index), c.stored);
    if (c.warning) {
      ASSERT_EQ(warnings.texts.size(), 1u);
      EXPECT_EQ(warnings.texts[0], c.warning);
    } else {
      EXPECT_TRUE(warnings.texts.empty());
    }
    // The message carries the value as passed.
    for (const SHeard& h : recorder.heard) {
      EXPECT_EQ(h.message, 26201);
      EXPECT_EQ(h.index, c.index);
      EXPECT_EQ(h.value, c.value);
    }
    params.RemoveListener(&recorder);
  }
}

TEST(NavigationParams, SameValueSendsNoSecondMessage) {
  CNavigationParams params;
  CRecorder recorder;
  params.AddListener(&recorder);
  params.SetSystemParam(4, 5, true);
  params.SetSystemParam(4, 5, true);
  params.SetGeneralParam(3, 7);
  params.SetGeneralParam(3, 7);
  ASSERT_EQ(recorder.heard.size(), 2u);
  EXPECT_EQ(recorder.heard[0].message, 26201);
  EXPECT_EQ(recorder.heard[1].message, 26200);
  EXPECT_EQ(recorder.heard[1].index, 3);
  EXPECT_EQ(recorder.heard[1].value, 7);
  params.RemoveListener(&recorder);
}

TEST(NavigationParams, SetDefaultsAnnouncesEveryParameter) {
  CNavigationParams params;
  CRecorder recorder;
  params.AddListener(&recorder);
  params.SetDefaults();
  int general = 0, system = 0;
  for (const SHeard& h : recorder.heard) (h.message == 26200 ? general : system)++;
  EXPECT_EQ(general, 16);
  EXPECT_EQ(system, 24);
  recorder.heard.clear();
  params.ClearGeneralParams();
  EXPECT_EQ(recorder.heard.size(), 16u);
  const int32_t defaults[24] = {0x656E, 15, 62, 1, 1,      1, 1,      1, 1024, 0, 0, 0,
                                0xFFFF, 15, 0,  0, 0xFFFF, 0, 0xFFFF, 0, 0,    0, 0, 0};
  for (int n = 0; n < 24; ++n) EXPECT_EQ(params.GetSystemParam(n), defaults[n]) << n;
  params.RemoveListener(&recorder);
}

TEST(NavigationParams, CountersModesAndCopies) {
  CNavigationParams params;
  params.SetMode(2, NV_PARAM_COUNTER);
  params.SetGeneralParam(2, 65535);
  params.SetGeneralParam(4, 9);
  params.DoCountUp();
  EXPECT_TRUE(params.IsCounterMode(2));
  EXPECT_FALSE(params.IsCounterMode(4));
  EXPECT_EQ(params.GetGeneralParam(2), 0);
  EXPECT_EQ(params.GetGeneralParam(4), 9);
  params.SetGeneralParam(5, 0x12345);
  EXPECT_EQ(params.GetGeneralParam(5), 0x2345);
  EXPECT_FALSE(params.IsSubpictureDisplayEnable());
  params.SetSystemParam(2, 0x41, false);
  EXPECT_TRUE(params.IsSubpictureDisplayEnable());

  CRecorder recorder;
  params.AddListener(&recorder);
  CNavigationParams copy(params);
  EXPECT_EQ(copy.GetSystemParam(2), 0x41);
  EXPECT_EQ(copy.GetGeneralParam(4), 9);
  EXPECT_TRUE(copy.IsCounterMode(2));
  EXPECT_EQ(copy.GetListenerCount(), 0);
  CNavigationParams assigned;
  assigned = params;
  EXPECT_EQ(assigned.GetGeneralParam(5), 0x2345);
  params.RemoveListener(&recorder);
}

}  // namespace
