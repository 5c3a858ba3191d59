// CWizardShellDrop: files dragged from the shell (a "text/uri-list" drag)
// onto one of the wizard's windows. It watches the window's drag events
// ahead of any object drop target the window has registered, takes the
// drags that carry local files and no objects of this program, and hands
// the dropped paths to the window in the drop's order.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

#include "MString.h"

class QMimeData;
class QWidget;

class CWizardShellDrop : public QObject {
 public:
  using Receiver = std::function<void(const std::vector<MString>& paths)>;

  // Watches the window (which then accepts drops) until this ends.
  CWizardShellDrop(QWidget* window, Receiver receiver);
  ~CWizardShellDrop() override;

  // The local files a drag carries, in order; empty for a drag of objects
  // of this program or of anything else.
  static std::vector<MString> DroppedFiles(const QMimeData* data);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> mWindow;
  Receiver mReceiver;
};
