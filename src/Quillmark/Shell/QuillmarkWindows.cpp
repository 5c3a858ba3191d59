// The installed windows and views of the application.
#include "QuillmarkWindows.h"

namespace {

// Keeps the two installed interfaces in plain pointers and turns the life of a cursor guard into a
// pair of calls to the windows. The pointers are not owned, so the installer has to set null
// before destroying its object.
IQuillmarkWindows* gWindows = nullptr;
IQuillmarkDocViews* gDocViews = nullptr;

}  // namespace

IQuillmarkWindows::~IQuillmarkWindows() = default;
IQuillmarkSimSupervisor::~IQuillmarkSimSupervisor() = default;
IQuillmarkDocViews::~IQuillmarkDocViews() = default;

void SetQuillmarkWindows(IQuillmarkWindows* windows) { gWindows = windows; }
IQuillmarkWindows* GetQuillmarkWindows() { return gWindows; }
void SetQuillmarkDocViews(IQuillmarkDocViews* views) { gDocViews = views; }
IQuillmarkDocViews* GetQuillmarkDocViews() { return gDocViews; }

StQuillmarkBusyCursor::StQuillmarkBusyCursor() {
  if (gWindows) gWindows->SetBusyCursor(true);
}
StQuillmarkBusyCursor::~StQuillmarkBusyCursor() {
  // The pointer is read again here, so windows removed during the guard's life are not called.
  if (gWindows) gWindows->SetBusyCursor(false);
}
StQuillmarkTrashCursor::StQuillmarkTrashCursor() {
  if (gWindows) gWindows->SetTrashCursor(true);
}
StQuillmarkTrashCursor::~StQuillmarkTrashCursor() {
  if (gWindows) gWindows->SetTrashCursor(false);
}
