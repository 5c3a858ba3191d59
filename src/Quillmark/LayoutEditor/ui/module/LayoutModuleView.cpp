// The layout module's page and its settings tree.
#include "LayoutModuleView.h"

#include <QResizeEvent>
#include <QScrollArea>

#include "CommandIds.h"
#include "CmiSettingDlg.h"
#include "DummyCmdUI.h"
#include "ShellUiServices.h"
#include "LayoutEditView.h"
#include "ODiscInfo.h"
#include "OEncryptionInfo.h"
#include "OJacketInfo.h"
#include "OLayoutInfo.h"
#include "OProjectInfo.h"
#include "OTextDataInfo.h"
#include "Splitter.h"
#include "ooIterator.h"
#include "ooObj.h"

namespace {

// Builds the layout module's page, a splitter holding a settings tree and a scrolled edit page. A
// creator function placed in the shell's table makes the page and runs OnCreate, which builds the
// child windows. After that SetDatabase hands the project to tree and edit page alike, and size
// changes reach the splitter through OnSize. RemoveChildWindows sets the child pointers to null,
// and the other handlers test them before use.
constexpr int32_t kLayoutTreeIconStrip = 565;
constexpr int32_t kLayoutTreeTextColor = 18;
constexpr int32_t kLayoutTreeBackground = 23;
constexpr uint32_t kLayoutPaneSize = 200;

struct SLayoutTreeLabel {
  int32_t classId;
  const char16_t* label;
};

// Tested in this order.
constexpr SLayoutTreeLabel kLayoutTreeLabels[] = {
    {kOProjectInfoClassId, u"Project Information"},
    {kODiscInfoClassId, u"Disc"},
    {kOJacketInfoClassId, u"Jacket"},
    {kOLayoutInfoClassId, u"Layout"},
    {kOTextDataInfoClassId, u"Text data"},
    {kOEncryptionInfoClassId, u"Encryption"},
};

}  // namespace

CLayoutTreeView::CLayoutTreeView(QWidget* parent) : CObjectTreeControl(parent) {
  setObjectName(QStringLiteral("Preference"));
  setIconSize(QSize(30, 20));
}

CLayoutTreeView::~CLayoutTreeView() = default;

void CLayoutTreeView::SetTextColor(Color_Brush index) {
  mText = index;
  // The background keeps its value. Setting it again after mText is stored makes that call run
  // with the new text colour in place.
  SetBackgroundColor(GetBackgroundColor());
}

// Null, or an object that is not an ooObj, gives no iterator.
CObjectIterator* CLayoutTreeView::GetObjectIterator(CPropertyObject* object) {
  auto* stored = dynamic_cast<ooObj*>(object);
  return stored ? stored->NewDirectIterator() : nullptr;
}

// The first matching table entry decides the label. Null or an object of no listed class is shown
// as "Error".
MString CLayoutTreeView::GetObjectName(CPropertyObject* object) {
  if (object)
    for (const SLayoutTreeLabel& entry : kLayoutTreeLabels)
      if (object->IsInstanceOf(entry.classId)) return MString(entry.label);
  return MString(u"Error");
}

CLayoutModuleView::CLayoutModuleView(QWidget* parent) : CModuleView(parent) {}

CLayoutModuleView::~CLayoutModuleView() { RemoveChildWindows(); }

int32_t CLayoutModuleView::OnCreate() {
  // Comes first because the tree and the scroll area are created as its children.
  mSplitter = CSplitter::CreateView(this);
  mSplitter->show();

  mTree = new CLayoutTreeView(mSplitter);
  mTree->setGeometry(0, 0, 320, 240);
  mTree->SetTextColor(Color_Brush(kLayoutTreeTextColor));
  mTree->SetBackgroundColor(Color_Brush(kLayoutTreeBackground));
  mTree->SetImageId(kLayoutTreeIconStrip);
  mSplitter->InstallWindow(mTree, kLayoutPaneSize, 1);
  mTree->show();

  // The page keeps its size; the scroll area shows what the pane leaves.
  mScroller = new QScrollArea(mSplitter);
  mScroller->setFrameShape(QFrame::StyledPanel);
  // Created without a parent; setWidget below passes it to the scroll area, which then owns it.
  mEditView = new CLayoutEditView();
  mEditView->setGeometry(0, 0, CLayoutEditView::kPageWidth, CLayoutEditView::kPageHeight);
  mEditView->setFixedSize(CLayoutEditView::kPageWidth, CLayoutEditView::kPageHeight);
  mScroller->setWidget(mEditView);
  mScroller->setWidgetResizable(false);
  mSplitter->InstallWindow(mScroller, kLayoutPaneSize, 2);
  mScroller->show();
  // The creator sets the size before the splitter exists, so that resize cannot reach it. This
  // call gives the splitter the current size, for instance 320 by 240.
  OnSize(width(), height());
  return 0;
}

void CLayoutModuleView::resizeEvent(QResizeEvent* event) {
  CModuleView::resizeEvent(event);
  OnSize(event->size().width(), event->size().height());
}

void CLayoutModuleView::OnSize(int32_t cx, int32_t cy) {
  if (mSplitter) mSplitter->setGeometry(0, 0, cx, cy);
}

// May be called again, since the pointers are null by then and deleting null does nothing.
void CLayoutModuleView::RemoveChildWindows() {
  // The scroll area owns the page; the splitter owns the tree and the
  // scroll area.
  delete mScroller;
  mScroller = nullptr;
  mEditView = nullptr;
  // Deletes the tree as well. The scroll area has already left the splitter's children through its
  // own deletion, so it is not deleted twice.
  delete mSplitter;
  mSplitter = nullptr;
  mTree = nullptr;
}

void CLayoutModuleView::SetDatabase(CZuzDatabaseBase* database, bool force) {
  CModuleView::SetDatabase(database, force);
  // Without a database the tree gets a null root, so it does not keep the old project's objects as
  // its root.
  if (mTree) mTree->SetRootObject(database ? OProjectInfo::GetProjectInfo(database) : nullptr);
  if (mEditView) mEditView->SetDatabase(database, force);
}

void CLayoutModuleView::OnModuleActivated() {
  if (mEditView) mEditView->RefreshModule();
}

void CLayoutModuleView::DoCommand(uint32_t id) {
  if (id == kCmdCssSettings) {
    CCmiSettingDlg dialog(GetDatabase(), this);
    dialog.DoModal();
    return;
  }
  CModuleView::DoCommand(id);
}

void CLayoutModuleView::UpdateCommandState(uint32_t id, CDummyCmdUI& state) {
  switch (id) {
    case kCmdDefaultSettings:
    case kCmdProjectSettings:
    case kCmdColorPalette:
      state.Enable(false);
      return;
    case kCmdCssSettings:
      state.Enable(true);
      return;
    default:
      CCommandProcess::UpdateCommandState(id, state);
  }
}

// The view is returned hidden, with its child windows already built.
CModuleView* CreateLayoutModuleView(QWidget* parent) {
  auto* view = new CLayoutModuleView(parent);
  view->setGeometry(0, 0, 320, 240);
  view->hide();
  view->OnCreate();
  return view;
}

void InstallLayoutModuleView() {
  // Stores only the function; no view is made until it is called.
  ShellUiServices().moduleViews[size_t(EEditorPage::kLayout)] = CreateLayoutModuleView;
}

// Empties the slot but leaves views that were already created alone.
void RemoveLayoutModuleView() { ShellUiServices().moduleViews[size_t(EEditorPage::kLayout)] = nullptr; }
