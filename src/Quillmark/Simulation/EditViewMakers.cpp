// The edit views' makers by tab name. See EditViewMakers.h.
#include "EditViewMakers.h"

#include <map>
#include <string>
#include <utility>

namespace {

std::map<std::u16string, EditViewMaker>& Makers() {
  static std::map<std::u16string, EditViewMaker> makers;
  return makers;
}

EditTabAdder& Adder() {
  static EditTabAdder adder;
  return adder;
}

std::map<std::pair<std::u16string, std::u16string>, EditAspectMaker>& AspectMakers() {
  static std::map<std::pair<std::u16string, std::u16string>, EditAspectMaker> makers;
  return makers;
}

EditObjectGiver& Giver() {
  static EditObjectGiver giver;
  return giver;
}

}  // namespace

void SetEditViewMaker(const MString& tabName, EditViewMaker maker) {
  const std::u16string key(tabName.view());
  if (maker)
    Makers()[key] = std::move(maker);
  else
    Makers().erase(key);
}

CNewObjectEditView* MakeEditView(const MString& tabName, CNewObjectEditPage* page,
                                 CNewObjectDesigner* designer, ooObj* object, int32_t classId) {
  const auto found = Makers().find(std::u16string(tabName.view()));
  return found == Makers().end() ? nullptr : found->second(page, designer, object, classId);
}

void SetEditTabAdder(EditTabAdder adder) { Adder() = std::move(adder); }

void AddEditTab(CNewObjectEditPage* page, const MString& tabName) {
  if (Adder()) Adder()(page, tabName);
}

void SetEditObjectGiver(EditObjectGiver giver) { Giver() = std::move(giver); }

void GiveEditObject(CNewObjectEditView* view, ooObj* object, int32_t classId) {
  if (view && Giver()) Giver()(view, object, classId);
}

void SetEditAspectMaker(const MString& tabName, const MString& aspectName, EditAspectMaker maker) {
  auto key = std::make_pair(std::u16string(tabName.view()), std::u16string(aspectName.view()));
  if (maker)
    AspectMakers()[key] = std::move(maker);
  else
    AspectMakers().erase(key);
}

CNewObjectEditView* MakeEditAspect(const MString& tabName, const MString& aspectName, QWidget* parent) {
  const auto found =
      AspectMakers().find(std::make_pair(std::u16string(tabName.view()), std::u16string(aspectName.view())));
  return found == AspectMakers().end() ? nullptr : found->second(parent);
}
