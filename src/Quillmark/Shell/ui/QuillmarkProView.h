// CQuillmarkProView: the main view, the frame's client area. It holds the
// editor page view filling it, passes the page view's switches on to the
// frame (which changes its bars), and routes printing to the module view
// of the page shown: Print and Print Preview print the scenario editor's
// page and are enabled only while it is shown.
#pragma once

#include <QWidget>

#include <cstdint>

#include "CommandIds.h"
#include "Broadcaster.h"

class CDummyCmdUI;
class CModuleView;
class CQuillmarkPageView;
class QPrinter;
struct SPrintInfo;

class CQuillmarkProView : public QWidget, public LListener {
 public:
  // Makes the page view and listens to it.
  explicit CQuillmarkProView(QWidget* parent = nullptr);
  ~CQuillmarkProView() override;

  CQuillmarkPageView* GetPageView() const { return mPageView; }
  // The selected tab, -1 without a page view.
  int32_t GetCurrentPage() const;
  // The page view's current module view, or null.
  CModuleView* GetCurrentModuleView() const;

  // The view's commands (the printing ones); true when it took the id.
  bool OnCommand(uint32_t id);
  bool UpdateCommand(uint32_t id, CDummyCmdUI& state);

  // The five printing steps: the current module view's, else nothing.
  bool OnPreparePrinting(SPrintInfo* info);
  void OnBeginPrinting(QPainter* dc, SPrintInfo* info);
  void OnPrint(QPainter* dc, SPrintInfo* info);
  void OnEndPrinting(QPainter* dc, SPrintInfo* info);
  void OnPrepareDC(QPainter* dc, SPrintInfo* info);
  // Where Print sends its pages (tests print to a file); not owned.
  void SetPrinter(QPrinter* printer) { mPrinter = printer; }

  // 23226 from the page view: the frame switches its bars to the page.
  bool ListenToMessage(int32_t message, void* parameter) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Style 1 with colours 21 and 24.
  void paintEvent(QPaintEvent* event) override;

 private:
  CQuillmarkPageView* mPageView = nullptr;
  QPrinter* mPrinter = nullptr;
};
