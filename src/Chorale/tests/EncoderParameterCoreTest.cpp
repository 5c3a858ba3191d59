// The parameter dialog's rules: enables by coding mode, the phase-shift
// member, "Cancel" back to the opening state, and the bandwidth text.
#include <gtest/gtest.h>

#include "EncoderParameterCore.h"

namespace {

// Builds the parameter dialog's rules over a local EncodingParameters, sends them list, check,
// reset and cancel events, and compares both the controls and the object itself. Opening the
// dialog can already change the object, so a test sets its starting values before constructing the
// core and takes its reference copies after.
TEST(EncoderParameterCoreTest, EnablesFollowTheCodingMode) {
  struct Case {
    int32_t mode;
    bool center, surround, dolby, phase;
  } cases[] = {
      {2, false, false, true, false},
      {7, true, true, false, true},
      {1, false, false, false, false},
      {4, false, true, false, true},
  };
  for (const Case& c : cases) {
    EncodingParameters parameters;
    parameters.Reset(c.mode);
    // Set after Reset, which could overwrite it, and before the constructor, which clears it below
    // mode 4.
    parameters.m_nSurroundPhaseShift = 1;
    CEncoderParameterCore dialog(&parameters);
    CControlTable& controls = dialog.Controls();
    EXPECT_EQ(controls.At(kParamCenterMix).enabled, c.center) << c.mode;
    EXPECT_EQ(controls.At(kParamSurroundMix).enabled, c.surround) << c.mode;
    EXPECT_EQ(controls.At(kParamDolbySurround).enabled, c.dolby) << c.mode;
    EXPECT_EQ(controls.At(kParamPhaseShift).enabled, c.phase) << c.mode;
    // Below mode 4 the phase shift is switched off on opening.
    EXPECT_EQ(parameters.m_nSurroundPhaseShift, c.phase ? 1 : 0) << c.mode;
  }
}

TEST(EncoderParameterCoreTest, ListsHoldTheirItems) {
  EncodingParameters parameters;
  CEncoderParameterCore dialog(&parameters);
  CControlTable& controls = dialog.Controls();
  const auto& norm = controls.At(kParamDialogNorm).items;
  ASSERT_EQ(norm.size(), 31u);
  EXPECT_EQ(norm.front(), MString(u"-1dB"));
  EXPECT_EQ(norm.back(), MString(u"-31dB"));
  const auto& mix = controls.At(kParamMixLevel).items;
  // 80 to 111 with both ends included makes 32.
  ASSERT_EQ(mix.size(), 32u);
  EXPECT_EQ(mix.front(), MString(u"-80dB"));
  EXPECT_EQ(mix.back(), MString(u"-111dB"));
  const auto& rates = controls.At(kParamDataRate).items;
  EXPECT_EQ(rates.back(), MString(u"640"));
  // Indexes from the first one offered up to 18 are listed, which makes 18 - first + 1 items.
  EXPECT_EQ(rates.size(), size_t(19 - parameters.GetFirstDataRateIndex()));
  // List and selection are offset by the same first index; if just one of them were, this would
  // read another rate.
  EXPECT_EQ(rates.at(size_t(controls.At(kParamDataRate).selection)), MString(u"448"));
  EXPECT_FALSE(controls.At(kParamMixLevel).enabled);
  dialog.OnCheckClicked(kParamProductionInfo, true);
  EXPECT_TRUE(controls.At(kParamMixLevel).enabled);
  EXPECT_TRUE(controls.At(kParamRoomType).enabled);
}

// Every control back as it was when the dialog opened, also after
// "&Reset To Default" changed the data rate; the dialog stays usable.
TEST(EncoderParameterCoreTest, CancelRestoresEveryControl) {
  EncodingParameters parameters;
  // Differs from the 15 that the reset gives, so a Cancel that merely restored defaults would
  // fail.
  parameters.m_nDataRateIndex = 12;
  parameters.m_nCopyrightBit = 1;
  CEncoderParameterCore dialog(&parameters);
  // A copy, not a reference, so the later events cannot alter what is compared against.
  const auto opened = dialog.Controls().All();
  const EncodingParameters before = parameters;

  // Item 2 exists in each list, as the shortest have three items.
  for (const auto& binding : CEncoderParameterCore::kLists) dialog.OnListChanged(binding.control, 2);
  for (const auto& binding : CEncoderParameterCore::kChecks) dialog.OnCheckClicked(binding.control, true);
  dialog.OnResetToDefault();
  EXPECT_EQ(parameters.m_nDataRateIndex, 15);
  // One more edit after the reset, so Cancel has to bring the bandwidth text back too.
  dialog.OnListChanged(kParamSampleRate, 1);
  dialog.OnCancel();

  // The whole object is compared, so this also shows that the reset changed nothing Cancel does
  // not restore.
  EXPECT_EQ(parameters, before);
  for (const auto& [id, state] : opened) {
    const SControlState& now = dialog.Controls().At(id);
    EXPECT_EQ(now.selection, state.selection) << id;
    EXPECT_EQ(now.check, state.check) << id;
    EXPECT_EQ(now.enabled, state.enabled) << id;
    EXPECT_EQ(now.text, state.text) << id;
  }
  // The data rate offset still holds after Cancel: item 0 is the first index offered.
  dialog.OnListChanged(kParamDataRate, 0);
  EXPECT_EQ(parameters.m_nDataRateIndex, parameters.GetFirstDataRateIndex());
}

TEST(EncoderParameterCoreTest, BandwidthTextFollowsTheSampleRateOnly) {
  EncodingParameters parameters;
  parameters.m_nBandwidthIndex = 3;
  CEncoderParameterCore dialog(&parameters);
  // Looks the text up anew at each call, so it shows the state after the latest event.
  const auto text = [&] { return dialog.Controls().At(kParamBandwidthText).text; };
  EXPECT_EQ(text(), MString(u"18.50"));
  dialog.OnListChanged(kParamDataRate, 2);
  EXPECT_EQ(text(), MString(u"18.50"));
  dialog.OnListChanged(kParamSampleRate, 1);
  // The bandwidth index is still 3; the new sample rate reads it from the table's second row.
  EXPECT_EQ(text(), MString(u"13.50"));
  dialog.OnListChanged(kParamSampleRate, 0);
  EXPECT_EQ(text(), MString(u"18.50"));
}

}  // namespace
