// Storing a colour table's colours as the project's defaults (see
// ColorTableDefaults.h).
#include "ColorTableDefaults.h"

#include "OButtonColor.h"
#include "OConversion.h"
#include "ODVD.h"
#include "ODefaultInfo.h"
#include "ODefaultInfoDE.h"
#include "ODefaultInfoTE.h"
#include "ODefaultSubtitleText.h"
#include "OHighlightPlay.h"
#include "ORGBColor.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"

namespace {

// The four values through the setters, so the change is recorded and
// saved.
void CtdAssignLevels(ooObj* own, OSubPictureLevels* theirs) {
  // The cast gives null for a missing object as well as for one of another type, so either case is
  // skipped without any word to the caller.
  auto* levels = dynamic_cast<OSubPictureLevels*>(own);
  if (levels && theirs) levels->AssignLevels(*theirs);
}

void CtdAssignConversion(OConversion* own, OConversion* theirs) {
  if (!own || !theirs) return;
  // The three operators are plain numbers and go over one by one; the colour follows separately
  // because it is an object of its own.
  own->SetRed(theirs->GetRed());
  own->SetGreen(theirs->GetGreen());
  own->SetBlue(theirs->GetBlue());
  // Without a colour on the source side the default keeps the colour it had, while the operators
  // above are still replaced.
  if (ORGBColor* color = theirs->GetRGBColor()) own->SetRGBColor(*color);
}

}  // namespace

ODefaultInfo* ProjectDefaultsOf(ooObj* object) {
  // Each step passes a null on to the next, so callers may hand in a null object and need to test
  // only the final result.
  CZuzDatabaseBase* database = object ? object->GetDatabase() : nullptr;
  ODVD* dvd = database ? ODVD::GetDVD(database) : nullptr;
  return dvd ? dvd->GetSettings() : nullptr;
}

bool StoreSubPictureDefaults(OSubPic* subPicture) {
  ODefaultInfo* defaults = ProjectDefaultsOf(subPicture);
  ODefaultInfoDE* dataEditor = defaults ? defaults->GetDataEditorDefaults() : nullptr;
  OSubPicDcsDisplayStart* start = subPicture ? subPicture->GetDisplayStart() : nullptr;
  // This test comes before the first write, and a null sub-picture ends here too, since it leaves
  // both pointers null.
  if (!dataEditor || !start) return false;
  if (subPicture->GetImageType() == 1) {
    ODefaultSubtitleText* text = dataEditor->GetDefaultSubtitleText();
    if (!text) return false;
    CtdAssignLevels(text->GetDefaultTextColor(), start->GetColor());
    CtdAssignLevels(text->GetDefaultTextContrast(), start->GetContrast());
    return true;
  }
  ODefaultInfoSubPic* defaultSubPicture = dataEditor->GetDefaultSubpicture();
  if (!defaultSubPicture) return false;
  CtdAssignLevels(defaultSubPicture->GetDefaultSubpictureColor(), start->GetColor());
  CtdAssignLevels(defaultSubPicture->GetDefaultSubpictureContrast(), start->GetContrast());
  auto* rule = dynamic_cast<OConversionRule*>(defaultSubPicture->GetDefaultSubpictureConversionRule());
  OConversionRule* theirs = subPicture->GetConversionRule();
  // The conversions are optional: without a rule on either side the colours and contrasts stay
  // stored and the result is still true.
  if (rule && theirs) {
    for (int32_t index = 0; index < 4; ++index)
      CtdAssignConversion(rule->GetConversion(index), theirs->GetConversion(index));
  }
  return true;
}

bool StoreButtonColorDefaults(OHighlightPlay* highlight) {
  ODefaultInfo* defaults = ProjectDefaultsOf(highlight);
  ODefaultInfoTE* trackEditor = defaults ? defaults->GetTrackEditorDefaults() : nullptr;
  // A null highlight gives null defaults and so returns here, which is why the loop can use the
  // highlight without a test of its own.
  if (!trackEditor) return false;
  for (int32_t set = 0; set < kOHighlightButtonGroups; ++set) {
    OButtonColor* own = trackEditor->GetButtonColor(uint16_t(set));
    OButtonColor* theirs = highlight->GetButtonColor(set);
    // A set missing on either side is passed over and the remaining sets are still stored, so true
    // does not promise that all of them were copied.
    if (!own || !theirs) continue;
    // The four parts of a set are independent: one that the highlight lacks leaves the default's
    // part as it was.
    if (OColor* colors = theirs->GetSelectionColor()) own->SetSelectionColor(*colors);
    if (OContrast* contrasts = theirs->GetSelectionContrast()) own->SetSelectionContrast(*contrasts);
    if (OColor* colors = theirs->GetActionColor()) own->SetActionColor(*colors);
    if (OContrast* contrasts = theirs->GetActionContrast()) own->SetActionContrast(*contrasts);
  }
  return true;
}
