// MuxEntry: see MuxEntry.h.
#include "MuxEntry.h"

#include <string_view>

namespace {

struct Keyword {
  std::u16string_view text;
  int code;
};

constexpr Keyword kKeywords[] = {
    {u"V", MuxEntry::kVideo},    {u"V_SM", MuxEntry::kVideoSm},  {u"V_NSM", MuxEntry::kVideoNsm},
    {u"A", MuxEntry::kAudio},    {u"SP", MuxEntry::kSubpicture}, {u"PCI", MuxEntry::kPci},
    {u"DSI", MuxEntry::kDsi},    {u"NAV", MuxEntry::kNav},       {u"VBI", MuxEntry::kVbi},
    {u"CEL", MuxEntry::kCell},   {u"S", MuxEntry::kStillS},      {u"MN", MuxEntry::kStillMn},
    {u"SL", MuxEntry::kStillSl}, {u"ST", MuxEntry::kStillSt},    {u"DV", MuxEntry::kDivx},
};

constexpr int kMaxKeywordLength = 5;

}  // namespace

int MuxEntry::TypeOfKeyword(const char16_t* keyword) {
  if (!keyword) return 0;
  const std::u16string_view text(keyword);
  for (const Keyword& k : kKeywords) {
    if (k.text == text) return k.code;
  }
  return 0;
}

MuxEntry::MuxEntry() = default;
MuxEntry::~MuxEntry() = default;

int MuxEntry::SetType(const char16_t* keyword) {
  m_type = TypeOfKeyword(keyword);
  m_type_name = MString(keyword ? keyword : u"", 0);
  if (m_type_name.GetLength() > kMaxKeywordLength) m_type_name.Cut(0, kMaxKeywordLength);
  return m_type;
}

void MuxEntry::SetTime(Time& time, const char16_t* text) {
  if (!time.timecode) time.timecode = std::make_unique<CTimecode>();
  const char16_t* value = text ? text : u"";
  time.timecode->SetTimeWithType(value, static_cast<frame_type_t>(m_frame_type));
  time.text = value;
  if (time.text.GetLength() > kTimeTextLength) time.text.Cut(0, kTimeTextLength);
}

void MuxEntry::SetPcmInfo(int index, int value) {
  if (index >= 0 && index < kPcmInfoCount) m_pcm_info[index] = value;
}

int MuxEntry::GetPcmInfo(int index) const {
  return index >= 0 && index < kPcmInfoCount ? m_pcm_info[index] : 0;
}

void MuxEntry::SetLine21Switch(int value) { m_line21_switch = value >= 1 && value <= 3 ? value : 0; }
