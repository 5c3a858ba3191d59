// The parameter dialog's rules: its lists, enables, edits and snapshot.
#include "EncoderParameterCore.h"

#include <charconv>

using P = EncodingParameters;

// Keeps the parameter dialog's controls in step with one EncodingParameters object, which must
// outlive this one. Tables of member pointers bind controls to members, and both filling and
// editing go through them. Edits land in the object at once; OnCancel undoes them by copying the
// members listed here back from a snapshot that the constructor takes last. Wherever both run,
// FillControls comes before ApplyEnables, which may clear a check just filled. m_nBandwidthIndex
// has no control of its own but is restored with the rest.
int32_t EncodingParameters::*const CEncoderParameterCore::kEditedMembers[kEditedCount] = {
    &P::m_nLfeOn,
    &P::m_nDataRateIndex,
    &P::m_nSampleRateIndex,
    &P::m_nBitStreamMode,
    &P::m_nDialogNormalization,
    &P::m_nCenterMixLevel,
    &P::m_nSurroundMixLevel,
    &P::m_nDolbySurroundMode,
    &P::m_nAudioProductionInfo,
    &P::m_nMixLevel,
    &P::m_nRoomType,
    &P::m_nCopyrightBit,
    &P::m_nOriginalBitStream,
    &P::m_nCompressionCharacteristic,
    &P::m_nRfOvermodulationProtection,
    &P::m_nBandwidthLowpassFilter,
    &P::m_nLfeLowpassFilter,
    &P::m_nDcHighpassFilter,
    &P::m_nSurroundPhaseShift,
    &P::m_nDigitalDeemphasis,
    &P::m_nBandwidthIndex,
    &P::m_nSurround3dBAttenuation,
};

// The selection equals the member's value, except for the data rate, whose list begins at
// GetFirstDataRateIndex().
const CEncoderParameterCore::SBinding CEncoderParameterCore::kLists[10] = {
    {kParamDataRate, &P::m_nDataRateIndex},
    {kParamSampleRate, &P::m_nSampleRateIndex},
    {kParamBitStreamMode, &P::m_nBitStreamMode},
    {kParamDialogNorm, &P::m_nDialogNormalization},
    {kParamCenterMix, &P::m_nCenterMixLevel},
    {kParamSurroundMix, &P::m_nSurroundMixLevel},
    {kParamDolbySurround, &P::m_nDolbySurroundMode},
    {kParamMixLevel, &P::m_nMixLevel},
    {kParamRoomType, &P::m_nRoomType},
    {kParamCompression, &P::m_nCompressionCharacteristic},
};

const CEncoderParameterCore::SBinding CEncoderParameterCore::kChecks[11] = {
    {kParamLfeEnable, &P::m_nLfeOn},
    {kParamProductionInfo, &P::m_nAudioProductionInfo},
    {kParamCopyright, &P::m_nCopyrightBit},
    {kParamOriginal, &P::m_nOriginalBitStream},
    {kParamRfOvermodulation, &P::m_nRfOvermodulationProtection},
    {kParamBandwidthLowpass, &P::m_nBandwidthLowpassFilter},
    {kParamLfeLowpass, &P::m_nLfeLowpassFilter},
    {kParamDcHighpass, &P::m_nDcHighpassFilter},
    {kParamPhaseShift, &P::m_nSurroundPhaseShift},
    {kParamDeemphasis, &P::m_nDigitalDeemphasis},
    {kParamSurround3dB, &P::m_nSurround3dBAttenuation},
};

namespace {

std::vector<MString> Items(std::initializer_list<const char16_t*> texts) {
  std::vector<MString> items;
  for (const char16_t* t : texts) items.emplace_back(t);
  return items;
}

// "-<first>dB" .. "-<last>dB".
std::vector<MString> DecibelItems(int32_t first, int32_t last) {
  std::vector<MString> items;
  // Both ends are included: 1 to 31 gives 31 items with "-1dB" as item 0, so a stored 0 means -1
  // dB.
  for (int32_t db = first; db <= last; ++db) {
    MString text;
    text.Format(u"-%ddB", db);
    items.push_back(text);
  }
  return items;
}

}  // namespace

CEncoderParameterCore::CEncoderParameterCore(EncodingParameters* parameters) : mParameters(parameters) {
  // An item's position is the value stored in the member, so reordering any of these fixed lists
  // changes what stored values mean.
  mControls[kParamSampleRate].items = Items({u"48", u"44.1", u"32"});
  mControls[kParamBitStreamMode].items =
      Items({u"main audio service:complete main(CM)", u"main audio service:music & effects(ME)",
             u"associated service:visually impaired(VI)", u"associated service:hearing impaired(HI)",
             u"associated service:dialogue(D)", u"associated service:commentary(C)",
             u"associated service:emergency(E)", u"associated service:voice over(VO)",
             u"main audio service:karaoke"});
  mControls[kParamDialogNorm].items = DecibelItems(1, 31);
  mControls[kParamCenterMix].items = Items({u"0.707(-3.0dB)", u"0.596(-4.5dB)", u"0.500(-6.0dB)"});
  mControls[kParamSurroundMix].items = Items({u"0.707(-3.0dB)", u"0.500(-6.0dB)", u"0"});
  mControls[kParamDolbySurround].items =
      Items({u"not indicated", u"NOT Dolby Surround encoded", u"Dolby Surround encoded"});
  mControls[kParamMixLevel].items = DecibelItems(80, 111);
  mControls[kParamRoomType].items =
      Items({u"not indicated", u"large room, X curve monitor", u"small room, flat monitor"});
  mControls[kParamCompression].items =
      Items({u"None", u"Film: Standard", u"Film: Light", u"Music: Standard", u"Music: Light", u"Speech"});
  FillControls();
  ApplyEnables();
  // Taken after ApplyEnables, so a phase shift cleared there for a mode below 4 stays cleared
  // after OnCancel.
  mSnapshot = *mParameters;
}

void CEncoderParameterCore::FillControls() {
  const int32_t first = mParameters->GetFirstDataRateIndex();
  std::vector<MString>& rates = mControls[kParamDataRate].items;
  // Rebuilt on each fill, because the first index offered comes from the parameters.
  rates.clear();
  for (int32_t i = first; i <= 18; ++i) {
    MString text;
    text.Format(u"%d", int32_t(EncodingParameters::m_nDataRates[i]));
    rates.push_back(text);
  }
  for (const SBinding& b : kLists) mControls[b.control].selection = mParameters->*b.member;
  // Must follow the loop, which has just put the raw index here. If the first index were 5, index
  // 15 would become item 10.
  mControls[kParamDataRate].selection = mParameters->m_nDataRateIndex - first;
  for (const SBinding& b : kChecks) mControls[b.control].check = mParameters->*b.member ? 1 : 0;
  mControls.SetText(kParamBandwidthText, BandwidthText());
}

void CEncoderParameterCore::ApplyEnables() {
  const int32_t mode = mParameters->m_nAudioCodingMode;
  // In AC-3, modes 3, 5 and 7 have a center next to left and right, so a center mix level applies;
  // modes 4 to 7 have surround channels.
  mControls.Enable(kParamCenterMix, mode == 3 || mode == 5 || mode == 7);
  mControls.Enable(kParamSurroundMix, mode > 3);
  mControls.Enable(kParamDolbySurround, mode == 2);
  mControls.Enable(kParamPhaseShift, mode >= 4);
  // Disabling alone would leave the old value in the object, so the member is cleared, and the
  // check as well, since FillControls may have set it from that value.
  if (mode < 4) {
    mParameters->m_nSurroundPhaseShift = 0;
    mControls.SetCheck(kParamPhaseShift, 0);
  }
  // Mix level and room type keep their values while disabled, unlike the phase shift.
  const bool production = mParameters->m_nAudioProductionInfo != 0;
  mControls.Enable(kParamMixLevel, production);
  mControls.Enable(kParamRoomType, production);
  mControls.Enable(kParamLfeEnable, true);
  mControls.Enable(kParamBandwidthLabel, true);
}

MString CEncoderParameterCore::BandwidthText() const {
  // Index 0 (48 kHz) has its own row; 44.1 and 32 kHz share the second.
  const int32_t row = mParameters->m_nSampleRateIndex == 0 ? 0 : 1;
  int32_t column = mParameters->m_nBandwidthIndex;
  if (column < 0 || column > 15) column = 0;
  // The table counts in hundredths: an entry of 1850 shows as "18.50".
  const double value = EncodingParameters::m_nAudioBandwidth[row][column] * 0.01;
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  (void)ec;
  // to_chars writes no terminating zero, so the length must come from its end pointer.
  return MString::FromUtf8(std::string_view(buffer, size_t(end - buffer)));
}

void CEncoderParameterCore::OnListChanged(int32_t control, int32_t item) {
  for (const SBinding& b : kLists) {
    if (b.control != control) continue;
    mControls[control].selection = item;
    // Undoes the offset FillControls applied: item 0 stores the first index offered, not 0.
    mParameters->*b.member = control == kParamDataRate ? item + mParameters->GetFirstDataRateIndex() : item;
    // The sample rate picks the table row, so the shown bandwidth changes although its index does
    // not.
    if (control == kParamSampleRate) mControls.SetText(kParamBandwidthText, BandwidthText());
    return;
  }
}

void CEncoderParameterCore::OnCheckClicked(int32_t control, bool checked) {
  for (const SBinding& b : kChecks) {
    if (b.control != control) continue;
    if (control == kParamLfeEnable || control == kParamProductionInfo) {
      mParameters->*b.member = checked ? 1 : 0;
    } else {
      mParameters->*b.member = mParameters->*b.member ? 0 : 1;
    }
    mControls.SetCheck(control, mParameters->*b.member);
    // Mix level and room type are enabled by this box.
    if (control == kParamProductionInfo) ApplyEnables();
    return;
  }
}

void CEncoderParameterCore::OnResetToDefault() {
  // Passing the current mode back in keeps it across the reset. The snapshot is left alone, so
  // OnCancel can still undo this.
  mParameters->Reset(mParameters->m_nAudioCodingMode);
  FillControls();
  ApplyEnables();
}

void CEncoderParameterCore::OnCancel() {
  // Just the listed members go back; the coding mode, for one, is not among them.
  for (int32_t EncodingParameters::*member : kEditedMembers) mParameters->*member = mSnapshot.*member;
  FillControls();
  ApplyEnables();
}
