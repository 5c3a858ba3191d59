// The edit views' makers by tab name. See EditViewMakers.h.
#include "EditViewMakers.h"

#include "SimulationServices.h"

// Looks up makers and hooks in the simulation's services record and calls what it finds, so the
// callers need no window code. The table keys match exactly, character for character. The two
// makers answer null both for a key the table lacks and for an entry whose function is empty,
// while the two forwarding functions quietly do nothing when their hook is unset.
CNewObjectEditView* MakeEditView(const MString& tabName, CNewObjectEditPage* page,
                                 CNewObjectDesigner* designer, ooObj* object, int32_t classId) {
  const EditViewMakerTable& makers = *SimulationServices().editViews;
  const auto found = makers.find(std::u16string(tabName.view()));
  return found == makers.end() || !found->second ? nullptr : found->second(page, designer, object, classId);
}

void AddEditTab(CNewObjectEditPage* page, const MString& tabName) {
  if (const auto& add = SimulationServices().addEditTab) add(page, tabName);
}

void GiveEditObject(CNewObjectEditView* view, ooObj* object, int32_t classId) {
  if (const auto& give = SimulationServices().giveEditObject; view && give) give(view, object, classId);
}

CNewObjectEditView* MakeEditAspect(const MString& tabName, const MString& aspectName, QWidget* parent) {
  const EditAspectMakerTable& makers = *SimulationServices().editAspects;
  // Both names must match one entry, tab first and aspect second; there is no fallback to the
  // tab's own maker.
  const auto found =
      makers.find(std::make_pair(std::u16string(tabName.view()), std::u16string(aspectName.view())));
  return found == makers.end() || !found->second ? nullptr : found->second(parent);
}
