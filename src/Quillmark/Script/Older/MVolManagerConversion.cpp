// The disc-wide conversion passes of the root: the editors' defaults, the
// colour palettes, the project information and the video manager. They
// report nothing of their own: a value that the project refuses keeps the
// project's previous one. Key texts go from the script straight into the
// project's keys and nowhere else.
#include <cstdint>

#include "Color.h"
#include "ConversionRules.h"
#include "MPGC.h"
#include "MVolManager.h"
#include "OButtonColor.h"
#include "OColorPalette.h"
#include "ODVD.h"
#include "ODefaultInfo.h"
#include "ODefaultInfoDE.h"
#include "ODefaultInfoTE.h"
#include "ODiscInfo.h"
#include "OEncryptionInfo.h"
#include "OJacketInfo.h"
#include "OPGCAbstract.h"
#include "OParentalCountry.h"
#include "OProjectInfo.h"
#include "ORGBColor.h"
#include "OScenario.h"
#include "OTextDataInfo.h"
#include "OVideoMgr.h"
#include "OConversion.h"
#include "SGIContainers.h"
#include "SGIConversionServices.h"
#include "SGIScriptClasses.h"

namespace {

// The four values of a script colour set, in their stored order, as
// emphasis 2, emphasis 1, pattern and background, unchanged.
void SetSGIButtonLevels(int c0, int c1, int c2, int c3, OSubPictureLevels& levels) {
  levels.SetEmphasis2(c0);
  levels.SetEmphasis1(c1);
  levels.SetPattern(c2);
  levels.SetBackground(c3);
}

// The selection and action colours and contrasts of one button-colour
// group into the project's set; true.
bool ConvertButtonColors(const CButtonColor& selection, const CButtonColor& action, OButtonColor& project) {
  const struct {
    const CButtonColor& from;
    OSubPictureLevels* color;
    OSubPictureLevels* contrast;
  } parts[] = {
      {selection, project.GetSelectionColor(), project.GetSelectionContrast()},
      {action, project.GetActionColor(), project.GetActionContrast()},
  };
  for (const auto& part : parts) {
    int c[4] = {};
    if (part.color) {
      part.from.GetColor(&c[0], &c[1], &c[2], &c[3]);
      SetSGIButtonLevels(c[0], c[1], c[2], c[3], *part.color);
    }
    if (part.contrast) {
      part.from.GetContrast(&c[0], &c[1], &c[2], &c[3]);
      SetSGIButtonLevels(c[0], c[1], c[2], c[3], *part.contrast);
    }
  }
  return true;
}

// The copy-management values of a record, through its getters (which give
// CGMS only under CPM and APS only under CGMS 3).
void ConvertSGICmi(const CCmiAttr& record, OCmi& cmi) {
  cmi.SetCP_SEC(record.GetCPS());
  cmi.SetCPM(record.GetCPM());
  cmi.SetCGMS(record.GetCGMS());
  cmi.SetAPS(record.GetAPS());
}

// The jacket pictures in the order of the project's jacket sizes 1 to 6.
constexpr const char16_t* kSGIJacketFiles[] = {u"JacketNtscLargeFile", u"JacketNtscMediumFile",
                                               u"JacketNtscSmallFile", u"JacketPalLargeFile",
                                               u"JacketPalMediumFile", u"JacketPalSmallFile"};

void SetSGIKey(OEncryptKey* key, const char16_t* text) {
  if (key) key->SetEncryptKey(text ? text : u"");
}

}  // namespace

bool MVolManager::ConvertDefaultInformation(ODefaultInfo* info) {
  if (!info) return false;
  if (ODefaultInfoDE* data = info->GetDataEditorDefaults()) {
    data->SetResolution(mDefaultResolution);
    ODefaultInfoSubPic* subPicture = data->GetDefaultSubpicture();
    auto* rule = subPicture ? dynamic_cast<OConversionRule*>(subPicture->GetDefaultSubpictureConversionRule())
                            : nullptr;
    if (!rule || !ConvertConversionRule(*mDefaultRule, *rule)) return false;
  }
  ODefaultInfoTE* track = info->GetTrackEditorDefaults();
  if (!track) return true;
  for (uint16_t group = 0; group < 3; ++group) {
    OButtonColor* project = track->GetButtonColor(group);
    if (!project || !ConvertButtonColors(mSelectionColors[group], mActionColors[group], *project))
      return false;
  }
  return true;
}

bool MVolManager::ConvertPalettes(ODVD* dvd) {
  if (!dvd) return true;
  CColorArray* colors = nullptr;
  for (MString* name = mPalettes.GetHead(&colors); name; name = mPalettes.GetNext(&colors)) {
    OColorPalette* palette =
        *name == u"Default_Palette" ? dvd->GetDefaultPalette() : dvd->CreateColorPalette(name->view());
    if (!palette || !colors) continue;
    for (int32_t i = 0; i < kOColorPaletteSize; ++i) {
      ORGBColor* color = palette->GetColor(i);
      if (!color) continue;
      int r = 0, g = 0, b = 0;
      colors->GetAtRGB(i, r, g, b);
      color->SetRed(static_cast<int16_t>(r));
      color->SetGreen(static_cast<int16_t>(g));
      color->SetBlue(static_cast<int16_t>(b));
    }
  }
  return true;
}

bool MVolManager::ConvertProjectInformation(OProjectInfo* info) {
  if (!info) return true;
  if (OJacketInfo* jacket = info->GetJacketInfo()) {
    jacket->SetJacketInformationExists(mInfo.GetJacket());
    for (int32_t size = 1; size <= 6; ++size)
      jacket->SetFile(size, GetText(kSGIJacketFiles[size - 1]).view(), true);
  }
  if (OTextDataInfo* text = info->GetTextDataInfo()) {
    text->SetTextDataExists(mInfo.GetTextSwitch());
    text->SetTextDataFile(GetText(u"TextDataInfoFile").view());
  }
  if (ODiscInfo* disc = info->GetDiscInfo()) {
    // The project refuses a volume number above its number of volumes and
    // the reverse: the pair goes in the order that keeps it valid, so that
    // "2 of 3" reaches a project that says "1 of 1".
    if (mInfo.GetVolumeNumber() > disc->GetNumberOfVolumes()) {
      disc->SetNumberOfVolumes(mInfo.GetNumberOfVolumes());
      disc->SetVolumeNumber(mInfo.GetVolumeNumber());
    } else {
      disc->SetVolumeNumber(mInfo.GetVolumeNumber());
      disc->SetNumberOfVolumes(mInfo.GetNumberOfVolumes());
    }
    disc->SetDiscSide(mInfo.GetDiscSide());
    disc->SetProviderID(mInfo.GetProviderID().view());
    disc->SetPosCode(mInfo.GetPosCode().view());
    for (int32_t region = 1; region <= 8; ++region)
      disc->SetRegionalCode(region, mInfo.GetRegionalArea(region));
    disc->SetDiscSize(mInfo.GetDiscSize());
    disc->SetLayerType(mInfo.GetLayerType());
    disc->SetTrackPath(mInfo.GetTrackPath());
    disc->SetBCAFlag(mInfo.GetBCAFlag());
    disc->SetDiscManufacturingFile(mInfo.GetDiscManifactInfoFile().view());
    disc->SetContentsProviderFile(mInfo.GetContensProviderInfoFile().view());
  }
  OEncryptionInfo* encryption = info->GetEncryptionInfo();
  if (!encryption) return true;
  encryption->SetCSSRequestFile(GetText(u"EncryptRequestFile").view());
  if (OCmi* cmi = encryption->GetVideoManagerCMI()) ConvertSGICmi(mInfo.GetCmi(), *cmi);
  SetSGIKey(encryption->GetDiscKey(), mInfo.GetDiscKey());
  SetSGIKey(encryption->GetVideoManagerKey(), mInfo.GetCmi().GetTitleKey());
  // The title sets in the order of the check: entry i belongs to the
  // project's title set i + 1.
  uint16_t index = 0;
  for (MObj* object : mTitleSets.GetObjects()) {
    const CVTSAttr& attributes = static_cast<MVTS*>(object)->GetAttributes();
    SetSGIKey(encryption->GetTitleKey(index), attributes.GetTitleKey());
    if (OCmi* cmi = encryption->GetTitleCMI(index)) ConvertSGICmi(attributes.GetCmi(), *cmi);
    ++index;
  }
  return true;
}

bool MVolManager::ConvertVideoManager(OVideoMgr* videoManager) {
  if (!mAction->ConvertLanguages(videoManager)) return false;
  if (videoManager) videoManager->SetSourcePictureLetterboxed(mInfo.GetSourcePictureLetterboxed());
  return true;
}

bool MVolManager::ConvertVideoManagerParental(OScenario* scenario) {
  int32_t level = -1;
  const MString* country = mVMParental.GetFirst(level);
  if (!country || !scenario) return true;
  // A country the project already lists gets the level there: a second
  // country of the same name would leave the title sets, which look their
  // countries up by name, on the other one.
  OParentalCountry* parental = scenario->FindParentalCountry(*country);
  if (!parental) parental = scenario->AddParentalCountry(*country);
  OParentalLevel* found = parental ? parental->GetLevel(static_cast<uint16_t>(level)) : nullptr;
  OVideoMgr* manager = scenario->GetVideoManager();
  if (found && manager) manager->SetParentalLevel(found);
  return true;
}

bool MVolManager::LinkVideoManager(OVideoMgr* videoManager) { return mAction->LinkLanguages(videoManager); }

bool MVolManager::LinkVideoManagerSecondPass(OVideoMgr* videoManager) {
  if (!mAction->LinkLanguageCommands(videoManager)) return false;
  if (!mFirstPGC) return true;
  OScenario* scenario = videoManager ? OScenario::GetScenario(videoManager->GetDatabase(), false) : nullptr;
  auto* firstPGC = scenario ? dynamic_cast<OPGCAbstract*>(scenario->GetFirstPGC()) : nullptr;
  return mFirstPGC->LinkCommands(firstPGC);
}
