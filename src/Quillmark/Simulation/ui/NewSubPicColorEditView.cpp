// The sub-picture colour and image pages. See NewSubPicColorEditView.h.
#include "NewSubPicColorEditView.h"

#include "ColorTableView.h"
#include "NewObjectDesigner.h"
#include "OColorPalette.h"
#include "OHighlightPlay.h"
#include "OSubPic.h"
#include "Scroller.h"
#include "StyledEdit.h"

namespace {

// Builds pages that show a sub-picture's colours and its image, around child windows that OnCreate
// makes and RemoveChildWindows deletes. A colour page takes its sub-picture from its edit object
// and its palette from the designer; Rebuild hands both to the table, so a change of either
// reaches the table through Rebuild. The highlight page reuses all this, supplying its own table
// through CreateColorTable and one more object, the highlight play.
constexpr uint32_t kColorPageClientEdge = 0x200;
constexpr int32_t kColorPagePaletteChanged = 50427;
constexpr int32_t kColorPageHighlightPlayChanged = 50422;

}  // namespace

// ---- CNewSubPicColorEditView ------------------------------------------------------------------------

CNewSubPicColorEditView::CNewSubPicColorEditView(QWidget* parent)
    : CNewDirectObjectEditView(parent, kSubPicClass) {}

// A virtual call made in a destructor stops at this class's version. For a highlight page this is
// the second run, and the pointers nulled by the first make it pass over the table and scroller.
CNewSubPicColorEditView::~CNewSubPicColorEditView() { RemoveChildWindows(); }

int32_t CNewSubPicColorEditView::OnCreate() {
  mScroller = CScroller::CreateView(this, true, true);
  // A virtual call, so it belongs here and not in the constructor, where the highlight page's
  // override would not yet be reached.
  mTable = CreateColorTable();
  mScroller->InstallView(mTable);
  mScroller->ModifyStyleEx(0, kColorPageClientEdge, 0);
  mScroller->ShowWindow(1);
  PlaceTable();
  return 0;
}

CSubPicColorView* CNewSubPicColorEditView::CreateColorTable() { return CSubPicColorView::Create(this); }

void CNewSubPicColorEditView::Rebuild() {
  // Null before OnCreate and after RemoveChildWindows; then only the repaint is requested. A table
  // also implies a scroller, since the two are made together and the table is deleted first.
  if (mTable) {
    ooObj* object = GetObject(kSubPicClass);
    mTable->SetSubPicture(dynamic_cast<OSubPic*>(object));
    CNewObjectDesigner* designer = GetDesigner();
    // The palette is asked of the designer afresh on each run and not kept here, which is why
    // rebuilding is enough when the palette changes.
    mTable->SetPalette(designer ? dynamic_cast<OColorPalette*>(designer->GetContentObject(kPaletteClass, 0))
                                : nullptr);
    mScroller->ShowWindow(object ? 1 : 0);
  }
  update();
}

void CNewSubPicColorEditView::RemoveChildWindows() {
  // The scroller must let go of the table before the table is deleted, or it would be left with a
  // dangling view.
  if (mScroller) mScroller->InstallView(nullptr);
  delete mTable;
  mTable = nullptr;
  delete mScroller;
  mScroller = nullptr;
  CNewDirectObjectEditView::RemoveChildWindows();
}

bool CNewSubPicColorEditView::ListenToMessage(int32_t message, void* parameter) {
  if (message == kColorPagePaletteChanged) {
    Rebuild();
    return true;
  }
  return CNewDirectObjectEditView::ListenToMessage(message, parameter);
}

void CNewSubPicColorEditView::resizeEvent(QResizeEvent* event) {
  CNewDirectObjectEditView::resizeEvent(event);
  PlaceTable();
}

void CNewSubPicColorEditView::PlaceTable() {
  // A resize can arrive before OnCreate has made the scroller; OnCreate places it itself at the
  // end.
  if (!mScroller) return;
  const QRect client = GetViewRect();
  mScroller->MoveWindow(0, 0, client.width(), client.height(), true);
}

// ---- CNewHighlightColorEditView ---------------------------------------------------------------------

CNewHighlightColorEditView::CNewHighlightColorEditView(QWidget* parent) : CNewSubPicColorEditView(parent) {}

CNewHighlightColorEditView::~CNewHighlightColorEditView() { RemoveChildWindows(); }

CSubPicColorView* CNewHighlightColorEditView::CreateColorTable() { return CHighlightColorView::Create(this); }

bool CNewHighlightColorEditView::AcceptsClass(int32_t classId) {
  return classId == kHighlightPlayClass || CNewSubPicColorEditView::AcceptsClass(classId);
}

void CNewHighlightColorEditView::SetObject(ooObj* object, int32_t classId) {
  if (classId != kHighlightPlayClass) {
    CNewSubPicColorEditView::SetObject(object, classId);
    return;
  }
  // Only stores the play; the table sees it when Rebuild next runs. Setting the same object again
  // changes nothing.
  if (object != mHighlightPlay.Get()) mHighlightPlay = object;
}

ooObj* CNewHighlightColorEditView::GetObject(int32_t classId) {
  return classId == kHighlightPlayClass ? mHighlightPlay.Get() : CNewSubPicColorEditView::GetObject(classId);
}

// With a null designer the highlight play held so far stays as it is; only the base decides what
// happens to the sub-picture.
void CNewHighlightColorEditView::PullObjects(CNewObjectDesigner* designer) {
  CNewSubPicColorEditView::PullObjects(designer);
  if (designer)
    SetEditObject(designer->GetContentObject(kHighlightPlayClass, 0), kHighlightPlayClass, 0, true);
}

void CNewHighlightColorEditView::Rebuild() {
  CNewSubPicColorEditView::Rebuild();
  // Null before the table exists, as the cast of a null pointer gives null. A 50427 handled in the
  // base class also ends here, since Rebuild is virtual, so the play is bound again along with the
  // palette.
  if (auto* table = dynamic_cast<CHighlightColorView*>(GetColorTable()))
    table->SetHighlight(dynamic_cast<OHighlightPlay*>(mHighlightPlay.Get()));
}

bool CNewHighlightColorEditView::ListenToMessage(int32_t message, void* parameter) {
  // Does not return, so the base classes hear 50422 as well, whereas 50427 stops at the colour
  // page.
  if (message == kColorPageHighlightPlayChanged) Update(parameter);
  return CNewSubPicColorEditView::ListenToMessage(message, parameter);
}

// ---- CNewSubPicDesignEditView -----------------------------------------------------------------------

CNewSubPicDesignEditView::CNewSubPicDesignEditView(QWidget* parent)
    : CNewPlainObjectEditView(parent, CNewSubPicColorEditView::kSubPicClass) {
  SetMessage(MString(u"No Sub-picture Present"));
}

CNewSubPicDesignEditView::~CNewSubPicDesignEditView() { RemoveChildWindows(); }

int32_t CNewSubPicDesignEditView::OnCreate() {
  // On failure the field is never made and mEdit stays null, which RemoveChildWindows can still
  // delete.
  if (CNewPlainObjectEditView::OnCreate() != 0) return -1;
  mEdit = new CStyledEdit(this);
  mEdit->hide();
  mEdit->setGeometry(0, 0, 200, 100);
  mEdit->setAcceptRichText(true);
  mEdit->setReadOnly(true);
  return 0;
}

void CNewSubPicDesignEditView::RemoveChildWindows() {
  delete mEdit;
  mEdit = nullptr;
  CNewPlainObjectEditView::RemoveChildWindows();
}
