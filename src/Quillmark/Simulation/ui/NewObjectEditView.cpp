// The edit view protocol and its direct and plain bases. See
// NewObjectEditView.h.
#include "NewObjectEditView.h"

#include <QPainter>

#include "NewObjectDesigner.h"
#include "ObjectQt.h"
#include "PropertyListView.h"
#include "Scroller.h"
#include "ViewUtils.h"
#include "ZuzObjectAccess.h"
#include "ooObj.h"
#include "ooReferenceLink.h"

namespace {
// The client edge the scroller gives the property list.
constexpr uint32_t kClientEdgeStyle = 0x200;
constexpr int32_t kPropertyListStep = 10;
}  // namespace

// ---- CNewObjectEditView ---------------------------------------------------------------------------

CNewObjectEditView::CNewObjectEditView(QWidget* parent) : CDragWindow(parent) {}

// Neither side may keep a pointer to the other once the view is gone, so both listener links are
// cut. When the designer has already died, ListenToMessage has cleared mDesigner and there is
// nothing left to undo.
CNewObjectEditView::~CNewObjectEditView() {
  if (mDesigner) {
    mDesigner->RemoveListener(this);
    RemoveListener(mDesigner);
  }
}

// The same designer again is ignored, which keeps either side from being registered twice. Null is
// accepted: the old links are cut and no new ones are made.
void CNewObjectEditView::SetDesigner(CNewObjectDesigner* designer) {
  if (designer == mDesigner) return;
  if (mDesigner) {
    mDesigner->RemoveListener(this);
    RemoveListener(mDesigner);
  }
  mDesigner = designer;
  if (mDesigner) {
    mDesigner->AddListener(this);
    AddListener(mDesigner);
  }
}

void CNewObjectEditView::GetTitle(MString& text) { text = MString(u"No object selected"); }

// BeforeDetach runs while the view still holds its old objects, and AfterAttach once PullObjects
// has brought the new ones. Without a designer there is nothing to pull from, so not even the two
// hooks run.
void CNewObjectEditView::Update(void* /*parameter*/) {
  if (!mDesigner) return;
  BeforeDetach();
  PullObjects(mDesigner);
  AfterAttach();
}

// A class the view refuses leaves its object, option and controls untouched. Rebuild comes last
// because it reads what SetObject and SetOption have just stored.
void CNewObjectEditView::SetEditObject(ooObj* object, int32_t classId, int32_t option, bool rebuild) {
  if (!AcceptsClass(classId)) return;
  SetObject(object, classId);
  SetOption(option);
  if (rebuild) Rebuild();
}

// QRect::right() and bottom() name the last pixel inside, hence the + 1: a single control at x 4
// that is 100 wide has right() 103 and needs a width of 104. childrenRect leaves out hidden
// children. With no shown control the result is an empty size.
QSize CNewObjectEditView::GetControlsExtent() const {
  const QRect controls = childrenRect();
  if (controls.isEmpty()) return QSize();
  return QSize(controls.right() + 1, controls.bottom() + 1);
}

void CNewObjectEditView::OnDraw(QPainter* dc) {
  CDragWindow::OnDraw(dc);
  if (!ShowsMessage()) return;
  dc->save();
  // The message is centred in client coordinates, so a transform still set on the painter would
  // shift it. restore() gives the caller its transform, font and pen back.
  dc->resetTransform();
  if (const QFont* font = UViewUtils::GetFont(false)) dc->setFont(*font);
  dc->setPen(UViewUtils::PickPen(kColorBlack)->color());
  dc->setBackgroundMode(Qt::TransparentMode);
  dc->drawText(GetViewRect(), Qt::AlignCenter | Qt::TextSingleLine, ToQString(mMessage));
  dc->restore();
}

bool CNewObjectEditView::ListenToMessage(int32_t message, void* parameter) {
  // The parameter is an untyped pointer to the broadcaster part of the sender, which can lie at
  // another address than the designer itself; hence the cast before comparing.
  if (message == kMessageBroadcasterDied && mDesigner && parameter == static_cast<LBroadcaster*>(mDesigner)) {
    mDesigner = nullptr;
    return false;
  }
  return LResponder::ListenToMessage(message, parameter);
}

// ---- CNewDirectObjectEditView ---------------------------------------------------------------------

CNewDirectObjectEditView::CNewDirectObjectEditView(QWidget* parent, int32_t classId)
    : CNewObjectEditView(parent), mClassId(classId) {}

CNewDirectObjectEditView::~CNewDirectObjectEditView() {
  if (ooObj* object = mObject.Get()) object->RemoveListener(this);
}

// The old object is left before mObject is reassigned, since the reassignment may give up the last
// count on it. Setting the held object again changes nothing, so the view is not registered twice.
void CNewDirectObjectEditView::SetObject(ooObj* object, int32_t /*classId*/) {
  ooObj* old = mObject.Get();
  if (object == old) return;
  if (old) old->RemoveListener(this);
  mObject = object;
  if (object) object->AddResponder(this);
}

void CNewDirectObjectEditView::GetTitle(MString& text) {
  ooObj* object = mObject.Get();
  if (!object) {
    CNewObjectEditView::GetTitle(text);
    return;
  }
  CZuzObjectAccess access;
  text = object->GetObjectName();
  text += u": ";
  text += access.GetObjectText(object, kOElementNameId);
}

// The result goes through SetEditObject even when it is null: the view then lets go of its old
// object and rebuilds itself empty.
void CNewDirectObjectEditView::PullObjects(CNewObjectDesigner* designer) {
  if (designer) SetEditObject(designer->GetContentObject(mClassId, 0), mClassId, 0, true);
}

// The trashed object is dropped the same way as any other change, by SetEditObject with null, so
// the listener link, the count and the controls are settled together. The notice from another
// object, or any other message, goes to the base.
bool CNewDirectObjectEditView::Respond(int32_t message, LNotifier* notifier, int32_t value1,
                                       intptr_t value2) {
  ooObj* object = mObject.Get();
  if (message == kooMessageTrashed && object && notifier == static_cast<LNotifier*>(object)) {
    SetEditObject(nullptr, mClassId, 0, true);
    return true;
  }
  return CNewObjectEditView::Respond(message, notifier, value1, value2);
}

// ---- CNewPlainObjectEditView ----------------------------------------------------------------------

CNewPlainObjectEditView::CNewPlainObjectEditView(QWidget* parent, int32_t classId)
    : CNewDirectObjectEditView(parent, classId) {}

// The clean-up is called here because a virtual call from a base destructor would no longer reach
// this class's RemoveChildWindows.
CNewPlainObjectEditView::~CNewPlainObjectEditView() { RemoveChildWindows(); }

int32_t CNewPlainObjectEditView::OnCreate() {
  mScroller = CScroller::CreateView(this, false, true);
  mScroller->SetVIncrement(kPropertyListStep);
  mList = CPropertyListView::Create(this);
  mList->SetShowLevel(0);
  mScroller->InstallView(mList);
  mScroller->ModifyStyleEx(0, kClientEdgeStyle, 0);
  mScroller->ShowWindow(1);
  PlaceList();
  return 0;
}

// The list exists between OnCreate and RemoveChildWindows; outside that time a call just repaints.
// Without an object the scroller is hidden, because it would cover the message that OnDraw paints
// on the view itself, and update() brings that message up.
void CNewPlainObjectEditView::Rebuild() {
  if (mList) {
    ooObj* object = GetObject(GetClassId());
    mList->SetObject(object, kPropertySelf);
    mScroller->ShowWindow(object ? 1 : 0);
  }
  update();
}

// The scroller gives up the list first, so that each of the two is deleted once and by this
// method. The pointers are cleared because the destructor calls this again after an earlier
// clean-up.
void CNewPlainObjectEditView::RemoveChildWindows() {
  if (mScroller) mScroller->InstallView(nullptr);
  delete mScroller;
  mScroller = nullptr;
  delete mList;
  mList = nullptr;
  CNewDirectObjectEditView::RemoveChildWindows();
}

void CNewPlainObjectEditView::resizeEvent(QResizeEvent* event) {
  CNewDirectObjectEditView::resizeEvent(event);
  PlaceList();
}

// A resize can arrive before OnCreate has made the scroller, hence the test. The four Layout
// functions let a subclass move or shrink the list, for example to leave room for controls of its
// own; as they stand, the list fills the client area.
void CNewPlainObjectEditView::PlaceList() {
  if (!mScroller) return;
  const QRect client = GetViewRect();
  mScroller->MoveWindow(LayoutLeft(0), LayoutTop(0), LayoutWidth(client.width()),
                        LayoutHeight(client.height()), true);
}
