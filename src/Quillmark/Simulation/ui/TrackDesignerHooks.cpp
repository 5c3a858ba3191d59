// The track designer's installed services. See TrackDesignerHooks.h.
#include "TrackDesignerHooks.h"

#include "NewTrackDesigner.h"

#include "CreateDataEdit.h"
#include "OData.h"
#include "ObjectDisplay.h"
#include "ProjectCommands.h"

#include "FileSpec.h"
#include "ShellServices.h"

void InstallTrackDesignerHooks() {
  CNewTrackDesigner::SetButtonDisplayMaker(
      [](CObjectInterface* view) -> CObjectReference* { return new CButtonDisplay(view); });
  CNewTrackDesigner::SetDroppedSubPictureMaker(
      [](const MString& path, resolution_t standard, TZuzSwizzler<ooObj>& made) {
        CreateDataEdit maker;
        const CreateDataEdit::DataRef data = maker.CreateSubPicture(MFileSpecWin(path), standard);
        if (!data) return false;
        made = static_cast<ooObj*>(data.Get());
        return true;
      });
  SShellServices& hooks = ShellServices();
  hooks.storeNtscSubtitleDuration = &CNewTrackDesigner::StoreNtscSubtitleDuration;
  hooks.storePalSubtitleDuration = &CNewTrackDesigner::StorePalSubtitleDuration;
}
