// The navigation-pack templates of the track's multiplexer job: the PCI
// filled from the scene, its highlight and the track's ISRCs.
#include "CNavTemplate.h"

#include "MuxListWalks.h"
#include "OButtonColor.h"
#include "OHighlightPlay.h"
#include "OReci.h"
#include "OScene.h"
#include "OTrack.h"

#include "ODataStream.h"
#include "OPlayReference.h"
#include "ooObj.h"

#include "Color.h"
#include "MRect.h"
#include "PciDsiData.h"
#include "ScopeLocks.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

CTimecode LastFrameOf(const CTimecode& start, const CTimecode& length) {
  CTimecode last = start + length;
  last.DecreaseFrame();
  return last;
}

// The buttons of the highlight in the order of its Buttons list.
std::vector<OButton*> ButtonsOf(OHighlightPlay* highlight) {
  return muxlist::Collect<OButton>(highlight->NewButtonIterator(nullptr, true, -1));
}

void StoreColors(BtnColit& entry, const CButtonColor& selection, const CButtonColor& action) {
  int c[4], k[4];
  selection.GetColor(&c[0], &c[1], &c[2], &c[3]);
  selection.GetContrast(&k[0], &k[1], &k[2], &k[3]);
  entry.SetSlColi(uint32_t(c[0]), uint32_t(c[1]), uint32_t(c[2]), uint32_t(c[3]), uint32_t(k[0]),
                  uint32_t(k[1]), uint32_t(k[2]), uint32_t(k[3]));
  action.GetColor(&c[0], &c[1], &c[2], &c[3]);
  action.GetContrast(&k[0], &k[1], &k[2], &k[3]);
  entry.SetAcColi(uint32_t(c[0]), uint32_t(c[1]), uint32_t(c[2]), uint32_t(c[3]), uint32_t(k[0]),
                  uint32_t(k[1]), uint32_t(k[2]), uint32_t(k[3]));
}

// A valid ISRC with its four parts; an invalid one stays empty.
void StoreIsrc(Isrc* entry, OIsrc* isrc) {
  if (!entry || !isrc || !isrc->GetValidityFlag()) return;
  entry->SetCountryCode(isrc->GetCountryCode().ToUtf8().c_str());
  entry->SetCopyrightHolderCode(isrc->GetCopyrightCode().ToUtf8().c_str());
  entry->SetRecordingYear(int(isrc->GetRecordingYear()));
  entry->SetRecordingNumber(int(isrc->GetRecordingNumber()));
}

}  // namespace

CNavTemplate::CNavTemplate() : mTime(0, 0, 0, 0, kFrameType30) {}

CNavTemplate::~CNavTemplate() = default;

OScene* CNavTemplate::GetScene() const { return dynamic_cast<OScene*>(mScene.Get()); }

OHighlightPlay* CNavTemplate::GetHighlight() const { return dynamic_cast<OHighlightPlay*>(mHighlight.Get()); }

uint32_t CNavTemplate::ToPtm(const CTimecode& time) {
  const uint64_t ticks = time.GetFrameType() == kFrameType25 ? 3600 : 3003;
  const int64_t frames = int64_t(time.GetTotalFrame()) - 1;
  return uint32_t(uint64_t(frames < 0 ? 0 : frames) * ticks);
}

int CNavTemplate::Create(const char16_t* pciPath, const char16_t* dsiPath, const CTimecode& time,
                         OScene* scene, OHighlightPlay* highlight) {
  PciDsiData data;
  if (data.Init() != 0) return kNoStructures;
  if (data.SetFiles(pciPath, dsiPath) != 0) return kNotWritten;
  StGlobalLock lock;
  TakeOver(time, scene, highlight);
  if (Fill(data) == -1) return kNotWritten;
  return data.WriteFiles() == 0 ? kCreated : kNotWritten;
}

void CNavTemplate::TakeOver(const CTimecode& time, OScene* scene, OHighlightPlay* highlight) {
  mTime = time;
  mScene = static_cast<ooObj*>(scene);
  mHighlight = static_cast<ooObj*>(highlight);
  mNextHighlightTime = FindNextHighlightTime();
}

// The next play of sub-picture stream 1 after the highlight's last frame,
// when it starts inside the scene, moved onto this template's time base.
std::optional<CTimecode> CNavTemplate::FindNextHighlightTime() const {
  OHighlightPlay* highlight = GetHighlight();
  OScene* scene = GetScene();
  if (!highlight || !scene) return std::nullopt;
  auto* stream = dynamic_cast<ODataStream*>(highlight->GetSubPicStream(1));
  OPlayReference* next = stream ? stream->GetPlayAfter(highlight->GetEndTimeToVideo()) : nullptr;
  if (!next || !(scene->GetEndTime() > next->GetStartTimeToVideo())) return std::nullopt;
  return (next->GetStartTimeToVideo() - highlight->GetStartTimeToVideo()) + mTime;
}

int CNavTemplate::Fill(PciDsiData& data) {
  Pci* pci = data.GetPci();
  if (!pci) return -1;
  PciGi* general = pci->GetPciGi();
  general->SetApstb(0);
  if (OScene* scene = GetScene()) general->SetVobuUopCtl(scene->GetUOPMask());
  mStillFlag = false;
  if (GetHighlight()) FillHighlight(*pci);
  FillRecordingInfo(*pci);
  return 0;
}

void CNavTemplate::FillHighlight(Pci& pci) {
  OHighlightPlay* highlight = GetHighlight();
  if (!highlight) return;
  FillHighlightTimes(pci);
  FillButtons(pci);
}

// HLI_S_PTM, HLI_E_PTM and BTN_SL_E_PTM. The scene's end is compared with
// the highlight's own frames on the track, so a template whose time counts
// from a block's start decides as one counted from the track's start.
void CNavTemplate::FillHighlightTimes(Pci& pci) {
  OHighlightPlay* highlight = GetHighlight();
  OScene* scene = GetScene();
  HlGi* info = pci.GetHli()->GetHlGi();
  const CTimecode length = highlight->GetDuration();
  const CTimecode onTrack = highlight->GetStartTimeToVideo();
  const CTimecode last = LastFrameOf(mTime, length);
  const CTimecode lastOnTrack = LastFrameOf(onTrack, length);
  const bool open = !scene || !highlight->HasDisplayStop();
  const uint32_t openEnd =
      mNextHighlightTime ? ToPtm(*mNextHighlightTime) : (mStillFlag ? kPtmToStillEnd : kPtmToCellEnd);

  uint32_t end = openEnd;
  if (!open) {
    if (mNextHighlightTime && last > *mNextHighlightTime)
      end = ToPtm(*mNextHighlightTime);
    else if (scene->GetEndTime() < lastOnTrack)
      end = kPtmToCellEnd;
    else
      end = ToPtm(last);
  }

  uint32_t selectEnd = openEnd;
  if (!open) {
    const CTimecode select = highlight->GetEndTimeOfSelect();
    if (select.GetTotalFrame() <= 1 || length < select) {
      selectEnd = end;
    } else if (scene->GetEndTime() < onTrack + select) {
      selectEnd = kPtmToCellEnd;
    } else {
      selectEnd = std::min(ToPtm(mTime + select), end);
    }
  }

  info->SetHliSs(1);
  info->SetHliSPtm(ToPtm(mTime));
  info->SetHliEPtm(end);
  info->SetBtnSlEPtm(selectEnd);
}

// BTN_MD and the button counts, the three colour tables, and every button
// of the list once per button group. BTN_MD carries the group count the
// buttons are laid out in. A highlight holding more buttons than a group
// has entries (36 / groups) writes the first ones only, and counts only
// those in BTN_NS and NSL_BTN_NS, so no link or number names an entry that
// was not written.
void CNavTemplate::FillButtons(Pci& pci) {
  OHighlightPlay* highlight = GetHighlight();
  Hli* hli = pci.GetHli();
  HlGi* info = hli->GetHlGi();
  const int32_t groups = highlight->GetButtonGroupCount();
  info->SetBtnMd(uint32_t(groups), highlight->GetButtonMode(0), groups >= 2 ? highlight->GetButtonMode(1) : 0,
                 groups == 3 ? highlight->GetButtonMode(2) : 0);
  std::vector<OButton*> buttons = ButtonsOf(highlight);
  const size_t perGroup = size_t(Hli::kButtons / groups);
  if (buttons.size() > perGroup) buttons.resize(perGroup);
  const uint32_t count = uint32_t(buttons.size());
  info->SetBtnOfn(highlight->GetOffsetNumber());
  info->SetBtnNs(count);
  info->SetNslBtnNs(std::min<uint32_t>(highlight->GetNumericalSelectButtons(), count));
  info->SetFoslBtnn(highlight->GetForcedSelectedButton());
  info->SetFoacBtnn(highlight->GetForcedActivatedButton());

  for (int32_t i = 0; i < Hli::kColits; ++i) {
    OButtonColor* colors = highlight->GetButtonColor(i);
    if (!colors) continue;
    CButtonColor selection, action;
    colors->GetSelectionColors(selection);
    colors->GetActionColors(action);
    StoreColors(*hli->GetBtnColit(i), selection, action);
  }

  for (size_t b = 0; b < buttons.size(); ++b) {
    OButton* button = buttons[b];
    // A link that is not set leads back to the button itself.
    auto link = [&](OButton* to) {
      const uint32_t number = uint32_t(to ? to->GetButtonNumber() : button->GetButtonNumber()) + 1;
      return std::clamp<uint32_t>(number, 1, std::max<uint32_t>(count, 1));
    };
    const uint32_t up = link(button->GetUpButton()), down = link(button->GetDownButton());
    const uint32_t left = link(button->GetLeftButton()), right = link(button->GetRightButton());
    for (int32_t k = 0; k < groups; ++k) {
      Btnit* entry = hli->GetBtnit(int(b) + Hli::kButtons * k / groups);
      MRect area;
      button->GetHighlightAreaRect(k, area);
      BtnPosi* place = entry->GetBtnPosi();
      place->SetStartX(uint32_t(area.GetLeft()));
      place->SetStartY(uint32_t(area.GetTop()));
      place->SetEndX(uint32_t(area.GetLeft() + area.GetWidth() - 1));
      place->SetEndY(uint32_t(area.GetTop() + area.GetHeight() - 1));
      place->SetBtnColn(uint32_t(button->GetColorIndex()) + 1);
      place->SetAutoActionMode(button->GetAutoActionMode());
      entry->SetAjbtnPosi(up, down, left, right);
    }
  }
}

void CNavTemplate::FillRecordingInfo(Pci& pci) {
  OScene* scene = GetScene();
  auto* track = scene ? dynamic_cast<OTrack*>(scene->GetTrack()) : nullptr;
  OReci* stored = track ? track->GetStoredReci() : nullptr;
  if (!stored) return;
  Reci* reci = pci.GetReci();
  // The filler runs on a worker holding the global lock: a missing entry
  // is left empty, never made (making it waits for the engine thread).
  StoreIsrc(reci->GetIsrcV(), stored->GetStoredVideoIsrc());
  for (int32_t n = 0; n < Reci::kEntries; ++n) {
    StoreIsrc(reci->GetIsrcA(n), stored->GetStoredAudioIsrc(n));
    StoreIsrc(reci->GetIsrcSp(n), stored->GetStoredSubPicIsrc(n));
  }
  reci->SetIsrcSpSel(stored->GetDecodingFlag(0), stored->GetDecodingFlag(1), stored->GetDecodingFlag(2),
                     stored->GetDecodingFlag(3));
}
