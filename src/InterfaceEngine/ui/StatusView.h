// The compact status view: a task status view 80 pixels high above a
// message view. Errors, warnings and informs of the targets General,
// Import, Export and Build arrive as information lines; a clear of any
// target empties the lines. Listens on the user-interface thread.
#pragma once

#include "Broadcaster.h"
#include "DragWindow.h"

class CMessageView;
class CThreadStatusView;

class CStatusView : public CPlainWindow, public LListener {
 public:
  static constexpr int kStatusHeight = 80;

  // Creates both views and starts listening to CMessageAction and
  // CThreadAction.
  explicit CStatusView(QWidget* parent = nullptr);
  ~CStatusView() override;

  static CStatusView* CreateView(QWidget* parent);

  CMessageView* GetMessageView() const { return mMessageView; }
  CThreadStatusView* GetStatusView() const { return mStatusView; }
  void RePositionViews();
  void RemoveChildWindows() override;

  bool ListenToMessage(int32_t message, void* parameter) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CMessageView* mMessageView = nullptr;
  CThreadStatusView* mStatusView = nullptr;
};
