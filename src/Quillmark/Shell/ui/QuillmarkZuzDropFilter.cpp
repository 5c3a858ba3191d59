// The drop filter of the object views.
#include "QuillmarkZuzDropFilter.h"

#include "OTemplate.h"
#include "ooObj.h"

namespace {

// Translates drops between the engine's property objects and the data model's persistent ones, and
// applies templates itself. The property-object overrides cast their arguments and call the
// virtual object operations, so a view overrides only the latter. Template drops take the Global
// path, which finds a target, resolves the dragged item and applies it.
ooObj* AsPersistent(CPropertyObject* object) { return dynamic_cast<ooObj*>(object); }

bool IsTemplateClass(int32_t classId) {
  return classId == kOTemplateClassId || classId == kOTemplateFolderClassId;
}

}  // namespace

ooObj* CQuillmarkZuzDropFilter::GetHighlightObject() { return nullptr; }
bool CQuillmarkZuzDropFilter::DropObject(ooObj*, ooObj*) { return false; }
void CQuillmarkZuzDropFilter::SortObject(ooObj*) {}
void CQuillmarkZuzDropFilter::AfterDropObject(ooObj*, ooObj*) {}

ObjectOperation CQuillmarkZuzDropFilter::GlobalWillAcceptClass(int32_t classId) {
  return IsTemplateClass(classId) ? kObjectOperationCopy : kObjectOperationNone;
}

// With class 292, no object and sameProgram true, the folder is looked up by its id first; from
// another program a null object stays null and is refused.
bool CQuillmarkZuzDropFilter::GlobalAcceptDropObject(CPropertyObject* object, int32_t classId,
                                                     int32_t objectId, bool sameProgram) {
  if (!IsTemplateClass(classId)) return false;
  ooObj* target = GetHighlightObject();
  if (!target) return false;
  if (!object && sameProgram) object = GetObjectFromId(classId, objectId);
  auto* item = dynamic_cast<OTemplateAbstract*>(object);
  // The object must also match the class id announced by the drag.
  if (!item || !item->IsInstanceOf(classId)) return false;
  item->ApplyTo(target);
  return true;
}

CPropertyObject* CQuillmarkZuzDropFilter::GetObjectFromId(int32_t classId, int32_t objectId) {
  ooObj* holder = AsPersistent(GetHitObject());
  if (!holder || !holder->GetDatabase()) return nullptr;
  return ooObj::FindObject(holder->GetDatabase(), classId, objectId, true);
}

CPropertyObject* CQuillmarkZuzDropFilter::GetHighlightPropertyObject() { return GetHighlightObject(); }

// The argument order turns round here: target first coming in, dropped first going out. An object
// that is not persistent arrives as null.
bool CQuillmarkZuzDropFilter::DropPropertyObject(CPropertyObject* target, CPropertyObject* dropped) {
  return DropObject(AsPersistent(dropped), AsPersistent(target));
}

void CQuillmarkZuzDropFilter::SortPropertyObject(CPropertyObject* target) {
  SortObject(AsPersistent(target));
}

void CQuillmarkZuzDropFilter::AfterDropPropertyObject(CPropertyObject* target, CPropertyObject* dropped) {
  AfterDropObject(AsPersistent(dropped), AsPersistent(target));
}
