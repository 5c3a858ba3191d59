// The track editor's two subtitle-import hooks.
#include "SubtitleImportHook.h"

#include "SubTitleImportFrame.h"
#include "SubtitleImportDialog.h"
#include "TrackStreamContainerView.h"

namespace {

// Puts one shared hook object into the track container view's hook slot and takes it out again. Of
// its two requests, one runs a modal dialog that lives only for the call, the other goes to the
// import frame's own Show.
class CSubtitleImportHook : public ISubtitleImportHook {
 public:
  void RunImportDialog(OTrack* track, CTrackStreamContainerView* container) override {
    CSubtitleImportDialog dialog(track, container ? container->window() : nullptr);
    dialog.exec();
  }
  void OpenImportWindow(OTrack* track, ooObj* data) override { CSubTitleImportFrame::Show(track, data); }
};

CSubtitleImportHook gSubtitleImportHook;

}  // namespace

void InstallSubtitleImport() { CTrackStreamContainerView::InstallSubtitleImportHook(&gSubtitleImportHook); }

void RemoveSubtitleImport() {
  ISubtitleImportHook* before = CTrackStreamContainerView::InstallSubtitleImportHook(nullptr);
  // Another hook found in the slot is put back.
  if (before != &gSubtitleImportHook) CTrackStreamContainerView::InstallSubtitleImportHook(before);
}
