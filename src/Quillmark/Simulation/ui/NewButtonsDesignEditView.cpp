// The "Buttons" aspect. See NewButtonsDesignEditView.h.
#include "NewButtonsDesignEditView.h"

#include <QResizeEvent>
#include <QWidget>

#include "Broadcaster.h"
#include "NewTrackDesigner.h"
#include "OHighlightPlay.h"
#include "SimulationUiServices.h"
#include "ooObj.h"

namespace {

// Joins a button list and a button editor into one view of a highlight play. OnCreate gets both
// parts from the services and listens to the list; after that a selection message hands the
// selected button to the editor, and the designer's group message hands over the group. SetObject
// only stores the play; Rebuild passes it to the list and shows or hides the parts. Either part
// can be null, so the methods test the pointers before use.
constexpr int32_t kButtonsViewHighlightPlayClass = 136;
constexpr int32_t kButtonsViewEditorWidth = 240;
constexpr int32_t kButtonsViewEditorRight = 250;

void ShowButtonPart(QWidget* window, bool shown) {
  if (window) window->setVisible(shown);
}

}  // namespace

IButtonListControl::~IButtonListControl() = default;
IButtonEditView::~IButtonEditView() = default;

CNewButtonsDesignEditView::CNewButtonsDesignEditView(QWidget* parent) : CNewObjectEditView(parent) {
  SetMessage(MString(u"No Highlight Present"));
}

// Once the base destructor runs, virtual calls no longer reach this class, so the parts are
// removed here while their pointers are still valid.
CNewButtonsDesignEditView::~CNewButtonsDesignEditView() { CNewButtonsDesignEditView::RemoveChildWindows(); }

CNewButtonsDesignEditView* CNewButtonsDesignEditView::Create(QWidget* parent) {
  return HasPartFactories() ? MakeHidden<CNewButtonsDesignEditView>(parent) : nullptr;
}

bool CNewButtonsDesignEditView::HasPartFactories() {
  const SSimulationUiServices& services = SimulationUiServices();
  return services.makeButtonList && services.makeButtonEditor;
}

bool CNewButtonsDesignEditView::AcceptsClass(int32_t classId) {
  return classId == kButtonsViewHighlightPlayClass;
}

void CNewButtonsDesignEditView::SetObject(ooObj* object, int32_t classId) {
  // Other class ids are ignored, and the play already held is not assigned again.
  if (classId == kButtonsViewHighlightPlayClass && object != mPlay.Get()) mPlay = object;
}

ooObj* CNewButtonsDesignEditView::GetObject(int32_t classId) {
  return classId == kButtonsViewHighlightPlayClass ? mPlay.Get() : nullptr;
}

void CNewButtonsDesignEditView::PullObjects(CNewObjectDesigner* designer) {
  if (designer)
    SetEditObject(designer->GetContentObject(kButtonsViewHighlightPlayClass, 0),
                  kButtonsViewHighlightPlayClass, 0, true);
}

void CNewButtonsDesignEditView::Rebuild() {
  auto* play = dynamic_cast<OHighlightPlay*>(mPlay.Get());
  if (mList) mList->SetHighlightPlay(play);
  // The editor is touched only when there is no play; with one, its button comes through the
  // list's selection message.
  if (!play && mEditor) mEditor->SetButton(nullptr);
  ShowButtonPart(mList ? mList->GetWindow() : nullptr, play != nullptr);
  ShowButtonPart(mEditor ? mEditor->GetWindow() : nullptr, play != nullptr);
  update();
}

bool CNewButtonsDesignEditView::ListenToMessage(int32_t message, void* parameter) {
  switch (message) {
    case kMessageButtonListSelectionChanged:
      // The parameter tells this view's list from any other sender; a foreign selection message
      // goes on to the base class.
      if (mList && parameter == mList->GetBroadcaster()) {
        if (mEditor) mEditor->SetButton(mList->GetSelectedButton());
        return true;
      }
      break;
    case kMessageTrackDesignerHighlightPlayChanged:
      Update(parameter);
      return true;
    case kMessageTrackDesignerButtonGroupChanged:
      // The message counts as handled even when the designer is not a track designer or there is
      // no editor.
      if (auto* designer = dynamic_cast<CNewTrackDesigner*>(GetDesigner()); designer && mEditor)
        mEditor->SetButtonGroup(designer->GetButtonGroup());
      return true;
    default:
      break;
  }
  return CNewObjectEditView::ListenToMessage(message, parameter);
}

int32_t CNewButtonsDesignEditView::OnCreate() {
  const SSimulationUiServices& services = SimulationUiServices();
  if (services.makeButtonList) mList = services.makeButtonList(this);
  if (services.makeButtonEditor) mEditor = services.makeButtonEditor(this);
  if (mList) mList->GetBroadcaster()->AddListener(this);
  Layout();
  return 0;
}

void CNewButtonsDesignEditView::RemoveChildWindows() {
  if (mList) {
    // The broadcaster is reached through the list, so the listener has to be taken off before the
    // list is deleted.
    mList->GetBroadcaster()->RemoveListener(this);
    delete mList;
    mList = nullptr;
  }
  delete mEditor;
  // With both pointers null a second call finds nothing to delete, as when the destructor follows
  // an explicit removal.
  mEditor = nullptr;
  CNewObjectEditView::RemoveChildWindows();
}

void CNewButtonsDesignEditView::resizeEvent(QResizeEvent* event) {
  CNewObjectEditView::resizeEvent(event);
  Layout();
}

// The editor starts 250 pixels from the right edge and is 240 wide, which leaves 10 free. A client
// 800 wide gives the list 0 to 550 and the editor 550 to 790.
void CNewButtonsDesignEditView::Layout() {
  const QRect client = GetViewRect();
  if (mList) mList->GetWindow()->setGeometry(0, 0, client.width() - kButtonsViewEditorRight, client.height());
  if (mEditor)
    mEditor->GetWindow()->setGeometry(client.width() - kButtonsViewEditorRight, 0, kButtonsViewEditorWidth,
                                      client.height());
}
