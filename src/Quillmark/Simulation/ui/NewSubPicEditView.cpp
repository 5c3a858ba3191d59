// The sub-picture pages. See NewSubPicEditView.h.
#include "NewSubPicEditView.h"

#include "EditViewMakers.h"
#include "NewObjectDesigner.h"
#include "ooObj.h"

namespace {

constexpr int32_t kSubPicPageSubPicClass = 100;
constexpr int32_t kSubPicPageSubPicStreamClass = 154;
constexpr int32_t kSubPicPageSubPicPlayClass = 134;
constexpr int32_t kSubPicPageHighlightStreamClass = 159;
constexpr int32_t kSubPicPageHighlightPlayClass = 136;

// The base page tests 50404 on its own, while 50419 to 50422 serve the highlight page as an
// inclusive range, so 50420 and 50421 count although they have no constant here.
constexpr int32_t kSubPicPageSubPicAssetChanged = 50404;
constexpr int32_t kSubPicPageFirstHighlightPageUpdate = 50419;  // sub-picture stream changed
constexpr int32_t kSubPicPageLastHighlightPageUpdate = 50422;   // highlight play changed

}  // namespace

// ---- CNewSubPicEditView -----------------------------------------------------------------------------

CNewSubPicEditView::CNewSubPicEditView(QWidget* parent) : CNewObjectMultiEditView(parent) {
  SetMessage(MString(u"No Sub-picture Present"));
}

// The aspect's view goes while this page still answers for it.
CNewSubPicEditView::~CNewSubPicEditView() { RemoveChildWindows(); }

// The asset's class is accepted at once, and any other class is left to the base.
bool CNewSubPicEditView::AcceptsClass(int32_t classId) {
  return classId == kSubPicPageSubPicClass || CNewObjectMultiEditView::AcceptsClass(classId);
}

// The handle is written only when the object differs, and null counts as different, so passing
// null for class 100 empties the page. The base is called in either case, so the aspect's view
// hears of the object even when the page already held it.
void CNewSubPicEditView::SetObject(ooObj* object, int32_t classId) {
  if (classId == kSubPicPageSubPicClass && object != mSubPic.Get()) mSubPic = object;
  CNewObjectMultiEditView::SetObject(object, classId);
}

// A class the page does not hold yields null, and CreateSubView hands that null on as it is.
ooObj* CNewSubPicEditView::GetObject(int32_t classId) {
  return classId == kSubPicPageSubPicClass ? mSubPic.Get() : nullptr;
}

// Goes through SetEditObject, not SetObject, so the class and option travel with the object.
// Without a designer the held asset stays as it was.
void CNewSubPicEditView::PullObjects(CNewObjectDesigner* designer) {
  if (designer)
    SetEditObject(designer->GetContentObject(kSubPicPageSubPicClass, 0), kSubPicPageSubPicClass, 0, true);
}

// The update does not end the message: the base still gets it and its answer is returned.
bool CNewSubPicEditView::ListenToMessage(int32_t message, void* parameter) {
  if (message == kSubPicPageSubPicAssetChanged) Update(parameter);
  return CNewObjectMultiEditView::ListenToMessage(message, parameter);
}

// These names are also keys: CreateSubView looks up the maker by them and GetAspectObjects
// compares them, so a renamed aspect must change there too.
void CNewSubPicEditView::FillSelections() {
  for (const char16_t* aspect : {u"Image", u"Colors", u"Advanced Effects"}) AddSelection(MString(aspect));
}

std::vector<CNewSubPicEditView::AspectObject> CNewSubPicEditView::GetAspectObjects(const MString&) {
  return {{kSubPicPageSubPicClass, 0}};
}

// GetTabName and GetAspectObjects are virtual, so this one method also builds the highlight page's
// views. With no maker for the tab and aspect it returns null before anything is set.
CNewObjectEditView* CNewSubPicEditView::CreateSubView(const MString& name) {
  CNewObjectEditView* view = MakeEditAspect(MString(GetTabName()), name, this);
  if (!view) return nullptr;
  // The view has its designer before the first object arrives.
  view->SetDesigner(GetDesigner());
  for (const AspectObject& given : GetAspectObjects(name))
    view->SetEditObject(GetObject(given.classId), given.classId, given.option, true);
  return view;
}

// ---- CNewSubPicHighlightEditView --------------------------------------------------------------------

CNewSubPicHighlightEditView::CNewSubPicHighlightEditView(QWidget* parent) : CNewSubPicEditView(parent) {}

// Repeats the base destructor's call because the four handles here are destroyed before that
// destructor runs; at this point GetObject can still reach them.
CNewSubPicHighlightEditView::~CNewSubPicHighlightEditView() { RemoveChildWindows(); }

// The one place that ties a class to its handle: AcceptsClass, SetObject and GetObject all ask
// here, so another held class needs only a new case for those three.
TZuzSwizzler<ooObj>* CNewSubPicHighlightEditView::HeldSlot(int32_t classId) {
  switch (classId) {
    case kSubPicPageSubPicStreamClass:
      return &mSubPicStream;
    case kSubPicPageSubPicPlayClass:
      return &mSubPicPlay;
    case kSubPicPageHighlightStreamClass:
      return &mHighlightStream;
    case kSubPicPageHighlightPlayClass:
      return &mHighlightPlay;
    default:
      return nullptr;
  }
}

bool CNewSubPicHighlightEditView::AcceptsClass(int32_t classId) {
  return HeldSlot(classId) != nullptr || CNewSubPicEditView::AcceptsClass(classId);
}

void CNewSubPicHighlightEditView::SetObject(ooObj* object, int32_t classId) {
  // Class 100 has no slot here, so it falls through to the base, which holds it.
  if (TZuzSwizzler<ooObj>* slot = HeldSlot(classId); slot && slot->Get() != object) *slot = object;
  CNewSubPicEditView::SetObject(object, classId);
}

ooObj* CNewSubPicHighlightEditView::GetObject(int32_t classId) {
  if (TZuzSwizzler<ooObj>* slot = HeldSlot(classId)) return slot->Get();
  return CNewSubPicEditView::GetObject(classId);
}

// The base repeats the null check, but the loop needs the designer first.
void CNewSubPicHighlightEditView::PullObjects(CNewObjectDesigner* designer) {
  if (!designer) return;
  for (int32_t classId : {kSubPicPageSubPicStreamClass, kSubPicPageSubPicPlayClass,
                          kSubPicPageHighlightStreamClass, kSubPicPageHighlightPlayClass})
    SetEditObject(designer->GetContentObject(classId, 0), classId, 0, true);
  CNewSubPicEditView::PullObjects(designer);
}

bool CNewSubPicHighlightEditView::ListenToMessage(int32_t message, void* parameter) {
  // Unlike 50404 in the base, these messages end here and are not passed on.
  if (message >= kSubPicPageFirstHighlightPageUpdate && message <= kSubPicPageLastHighlightPageUpdate) {
    Update(parameter);
    return true;
  }
  return CNewSubPicEditView::ListenToMessage(message, parameter);
}

void CNewSubPicHighlightEditView::FillSelections() {
  for (const char16_t* aspect : {u"Image", u"Colors", u"Highlight", u"Buttons", u"Advanced Effects"})
    AddSelection(MString(aspect));
}

std::vector<CNewSubPicEditView::AspectObject> CNewSubPicHighlightEditView::GetAspectObjects(
    const MString& aspect) {
  // The option tells the two apart for the view: stream 154 arrives first with option 0, then play
  // 134 with option 1.
  if (aspect == u"Image") return {{kSubPicPageSubPicStreamClass, 0}, {kSubPicPageSubPicPlayClass, 1}};
  if (aspect == u"Colors") return {{kSubPicPageSubPicClass, 0}, {kSubPicPageHighlightPlayClass, 0}};
  if (aspect == u"Highlight" || aspect == u"Buttons") return {{kSubPicPageHighlightPlayClass, 0}};
  // "Advanced Effects" lands here, as does a name not matched above, and gets the asset alone.
  return {{kSubPicPageSubPicClass, 0}};
}
