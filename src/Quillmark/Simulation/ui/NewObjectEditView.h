// The edit views of the object edit page: one protocol between the page,
// the designer and a view. CNewObjectEditView is given its designer
// (which then hears the view, as the view hears the designer), is given
// its data objects by class id through SetEditObject, pulls them again
// from the designer when the designer announces a change (Update), rebuilds
// its controls, and draws a centred message when it has nothing to edit.
// CNewDirectObjectEditView edits one counted object of one class and drops
// it when the object goes to the trash (notification 1250);
// CNewPlainObjectEditView shows that object's property list in a scroller.
//
// Threads: the user-interface thread.
#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>

#include "DragWindow.h"
#include "MString.h"
#include "ZuzSwizzler.h"
#include "ooObj.h"

class CNewObjectDesigner;
class CPropertyListView;
class CScroller;
class QWidget;

class CNewObjectEditView : public CDragWindow, public LResponder {
 public:
  // The rectangle a view factory gives a new view.
  static constexpr QRect kFactoryRect{0, 0, 770, 137};

  explicit CNewObjectEditView(QWidget* parent = nullptr);
  // The designer and the view stop hearing each other.
  ~CNewObjectEditView() override;

  // Makes a view of the class as a hidden child of the parent at the
  // rectangle (a view factory).
  template <class View>
  static View* MakeHidden(QWidget* parent, const QRect& rect = kFactoryRect) {
    auto* view = new View(parent);
    view->hide();
    static_cast<CScrollWindow*>(view)->Create(rect, parent, 0);
    view->OnCreate();
    return view;
  }

  // ---- the protocol, in order --------------------------------------------------------------
  // Whether the message is drawn instead of content.
  virtual bool ShowsMessage() { return false; }
  virtual bool AcceptsClass(int32_t /*classId*/) { return false; }
  virtual void SetObject(ooObj* /*object*/, int32_t /*classId*/) {}
  // A hook no view uses.
  virtual void SetOption(int32_t /*value*/) {}
  virtual ooObj* GetObject(int32_t /*classId*/) { return nullptr; }
  // On a change: the old designer and the view stop hearing each other;
  // the new one and the view hear each other.
  virtual void SetDesigner(CNewObjectDesigner* designer);
  // "No object selected".
  virtual void GetTitle(MString& text);
  // Chooses a named sub-part; nothing here.
  virtual void Select(const MString& /*name*/) {}
  virtual void AfterAttach() {}
  virtual void BeforeDetach() {}
  // With a designer: BeforeDetach, PullObjects, AfterAttach.
  virtual void Update(void* parameter);
  virtual void PullObjects(CNewObjectDesigner* /*designer*/) {}
  virtual void Rebuild() {}
  virtual void SetPlayerSetting(void* /*setting*/) {}
  virtual void SetParams(void* /*params*/) {}

  // The only way designers and pages give a view its objects: for an
  // accepted class, SetObject, SetOption, and with rebuild Rebuild.
  void SetEditObject(ooObj* object, int32_t classId, int32_t option, bool rebuild);

  CNewObjectDesigner* GetDesigner() const { return mDesigner; }
  const MString& GetMessage() const { return mMessage; }
  void SetMessage(const MString& message) { mMessage = message; }

  // The window's creation: subclasses make their child windows here; 0, or
  // -1 on failure.
  virtual int32_t OnCreate() { return 0; }
  // The size that shows the controls whole, for a view that puts them at
  // fixed places; empty for a view that fits its controls to its size.
  virtual QSize GetNeededSize() const { return QSize(); }
  // The scroll window's drawing, then the message when ShowsMessage: one
  // line centred in the client area, interface font, colour 24.
  void OnDraw(QPainter* dc) override;
  // 202 from the designer: it is forgotten; the rest to the responder.
  bool ListenToMessage(int32_t message, void* parameter) override;

 protected:
  // The extent of the shown controls from the view's top left corner.
  QSize GetControlsExtent() const;

 private:
  CNewObjectDesigner* mDesigner = nullptr;
  MString mMessage;
};

class CNewDirectObjectEditView : public CNewObjectEditView {
 public:
  explicit CNewDirectObjectEditView(QWidget* parent = nullptr, int32_t classId = 55);
  ~CNewDirectObjectEditView() override;

  bool ShowsMessage() override { return mObject.Get() == nullptr; }
  bool AcceptsClass(int32_t classId) override { return classId == mClassId; }
  // A new object is held and heard; the old one no longer.
  void SetObject(ooObj* object, int32_t classId) override;
  ooObj* GetObject(int32_t classId) override { return classId == mClassId ? mObject.Get() : nullptr; }
  // "No object selected", or the object's class name, ": " and its name.
  void GetTitle(MString& text) override;
  // The designer's content object of the class.
  void PullObjects(CNewObjectDesigner* designer) override;
  // 1250 from the object: it is dropped and the view rebuilt.
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

  int32_t GetClassId() const { return mClassId; }
  void SetClassId(int32_t classId) { mClassId = classId; }

 private:
  int32_t mClassId;
  TZuzSwizzler<ooObj> mObject;
};

class CNewPlainObjectEditView : public CNewDirectObjectEditView {
 public:
  explicit CNewPlainObjectEditView(QWidget* parent = nullptr, int32_t classId = 55);
  ~CNewPlainObjectEditView() override;

  // The property list's rectangle inside the view; the argument here.
  virtual int32_t LayoutLeft(int32_t x) { return x; }
  virtual int32_t LayoutTop(int32_t y) { return y; }
  virtual int32_t LayoutWidth(int32_t w) { return w; }
  virtual int32_t LayoutHeight(int32_t h) { return h; }

  // The scroller (vertical steps of 10) over a property list at show
  // level 0.
  int32_t OnCreate() override;
  // The object's properties in the list; the list shown only with an object.
  void Rebuild() override;
  void RemoveChildWindows() override;

  CPropertyListView* GetPropertyList() const { return mList; }
  CScroller* GetScroller() const { return mScroller; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceList();

  CScroller* mScroller = nullptr;
  CPropertyListView* mList = nullptr;
};
