// The scenario's title sets and parental countries: the disc-wide limits,
// adding, removing and moving title sets (their keys and CMIs kept in
// step), the video-standard check, and the countries with their default
// levels.
#include "OScenario.h"
#include "VideoAttributeNames.h"

#include "OEncryptionInfo.h"
#include "OParentalCountry.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "dmListReads.h"

#include "ooEngineThread.h"
#include "OPlayReference.h"
#include "ooList.h"
#include "ooObjectCache.h"

#include "MString.h"
#include "MessageAction.h"

#include <string>

namespace {

constexpr int32_t kMostTitleSets = 99;
constexpr int32_t kMostTitles = 99;

}  // namespace

bool OScenario::AddVTS(OVTS* vts) {
  ooCheckEngineThread("AddVTS");
  ooOrderedList* sets = GetVTSList();
  if (!vts || !sets || !CheckVTSAndTitleLimits()) return false;
  sets->Add(vts, true);
  OnVTSAdded(vts);
  return true;
}

// The title sets of the VTS List count, not every stored one: a deleted
// title set waiting in the trash leaves room for a new one.
bool OScenario::CheckVTSAndTitleLimits() {
  if (CountVTS() >= kMostTitleSets) {
    CMessageAction::Error(this, u"Maximum number of VTS is 99.", kMessageTargetDefault);
    return false;
  }
  OVideoMgr* manager = GetVideoManager();
  if (manager && manager->GetTitleCount() >= kMostTitles) {
    CMessageAction::Error(this, u"Maximum number of title is 99.", kMessageTargetDefault);
    return false;
  }
  return true;
}

void OScenario::OnVTSAdded(OVTS* vts) {
  if (OEncryptionInfo* info = OEncryptionInfo::GetEncryptionInfo(GetDatabase())) info->OnVTSAdded(vts);
}

bool OScenario::RemoveVTS(OVTS* vts) {
  ooCheckEngineThread("RemoveVTS");
  if (!CanRemoveVTS(vts)) return false;
  TZuzSwizzler<ooObj> held(vts);
  OnVTSRemoved(vts);
  ooOrderedList* sets = GetVTSList();
  return sets && sets->Remove(vts, false);
}

bool OScenario::CanRemoveVTS(OVTS* vts) {
  if (!vts) return false;
  if (CountVTS() == 1) {
    CMessageAction::Error(this, u"DVD Video shall have at least one VTS.", kMessageTargetDefault);
    return false;
  }
  return true;
}

void OScenario::OnVTSRemoved(OVTS* vts) {
  if (OEncryptionInfo* info = OEncryptionInfo::GetEncryptionInfo(GetDatabase())) info->OnVTSRemoved(vts);
}

int32_t OScenario::IndexOfChild(ooObj* child) { return IndexIn(GetVTSList(), child); }

// Keys and CMIs belong to title sets by list position: left behind, the
// build would write one title set's key and CMI for another.
void OScenario::MoveChild(OAction* child, int32_t index) {
  ooOrderedList* sets = GetVTSList();
  const int32_t from = sets ? sets->IndexOf(child) : -1;
  OAction::MoveChild(child, index);
  const int32_t to = sets ? sets->IndexOf(child) : -1;
  if (from < 0 || to < 0 || from == to) return;
  if (OEncryptionInfo* info = OEncryptionInfo::GetEncryptionInfo(GetDatabase())) info->OnVTSMoved(from, to);
}

// The first title set of known resolution becomes the reference when the
// menus have none; unknown resolutions are never reported.
bool OScenario::CheckVideoStandard(message_action_t target) {
  OVideoMgr* manager = GetVideoManager();
  int32_t reference = manager ? manager->GetMenuResolution() : kResolutionNone;
  if (reference != 0 && reference != 1) reference = kResolutionNone;
  bool valid = true;
  for (int32_t n = 1, count = CountVTS(); n <= count; ++n) {
    OVTS* vts = GetVTS(n);
    if (!vts) continue;
    const int32_t resolution = vts->GetResolution();
    if (resolution != 0 && resolution != 1) continue;
    if (reference == kResolutionNone) reference = resolution;
    if (resolution == reference) continue;
    const std::u16string text =
        u"This scenario contains both NTSC and PAL. This is DVD specificaton violation. "
        u"Resolution \"" +
        std::u16string(GetResolutionName(resolution_t(resolution)).view()) + u"\" VTS \"" +
        std::u16string(dmNameOf(vts).view()) + u"\". Reference resolution \"" +
        std::u16string(GetResolutionName(resolution_t(reference)).view()) + u"\".";
    CMessageAction::Error(this, text.c_str(), target);
    valid = false;
  }
  return valid;
}

// ---- parental countries -------------------------------------------------------------------

OParentalCountry* OScenario::AddParentalCountry(const MString& name) {
  ooCheckEngineThread("AddParentalCountry");
  ooOrderedList* countries = GetParentalList();
  TZuzSwizzler<OParentalCountry> country(
      dynamic_cast<OParentalCountry*>(ooObj::CreateHeld(kOParentalCountryClassId)));
  if (!countries || !country) return nullptr;
  countries->Add(country.Get(), true);
  country->CreateLevels();
  country->SetCountryName(name.view());
  AssignDefaultParentalLevel(country.Get());
  return static_cast<OParentalCountry*>(ooObjectHolder::Hold(country.Get()));
}

void OScenario::AssignDefaultParentalLevel(OParentalCountry* country) {
  OParentalLevel* first = country ? country->GetLevel(1) : nullptr;
  if (!first) return;
  if (OVideoMgr* manager = GetVideoManager()) manager->SetParentalLevel(first);
  for (int32_t n = 1, count = CountVTS(); n <= count; ++n)
    if (OVTS* vts = GetVTS(n)) vts->SetParentalLevel(first);
}

bool OScenario::RemoveParentalCountry(OParentalCountry* country) {
  ooCheckEngineThread("RemoveParentalCountry");
  ooOrderedList* countries = GetParentalList();
  return countries && country && countries->Remove(country, false);
}

ooIterator* OScenario::NewParentalCountryIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetParentalList(), key, forward, start);
}

OParentalCountry* OScenario::FindParentalCountry(const MString& name) {
  ooList* countries = GetParentalList();
  for (int32_t i = 0, count = dmCount(countries); i < count; ++i)
    if (auto* country = dmAt<OParentalCountry>(countries, i); country && name == country->GetCountryName())
      return country;
  return nullptr;
}
