// The button chooser's scenario designer. See ScenarioButtonChooser.h.
#include "ScenarioButtonChooser.h"

#include "OMenu.h"

// The chooser's designer owns the inner designer and hears it from the start.
CScenarioChooserDesigner::CScenarioChooserDesigner() { mDesigner.AddListener(this); }

// The body runs before the member is destroyed, so the inner designer is still there to leave.
CScenarioChooserDesigner::~CScenarioChooserDesigner() { mDesigner.RemoveListener(this); }

void CScenarioChooserDesigner::ShowObject(OMenu* menu) { mDesigner.ShowObject(menu); }

int32_t CScenarioChooserDesigner::GetFrameWidth() { return mDesigner.GetDisplayWidth(); }

int32_t CScenarioChooserDesigner::GetFrameHeight() { return mDesigner.GetDisplayHeight(); }

QWidget* CScenarioChooserDesigner::CreateDesignView(QWidget* parent) {
  return CNewTrackDesigner::CreateDesignView(&mDesigner, parent);
}

void CScenarioChooserDesigner::SetHalfSize(bool half) { mDesigner.SetHalfSize(half); }

void CScenarioChooserDesigner::SetToolMode(int32_t mode) { mDesigner.SetToolMode(mode); }

// Only the picked button is passed on, with its parameter unchanged, to this object's own
// listeners. Any other message returns false, as not handled.
bool CScenarioChooserDesigner::ListenToMessage(int32_t message, void* parameter) {
  if (message != kMessageButtonChosen) return false;
  BroadcastMessage(kMessageButtonChosen, parameter);
  return true;
}

std::unique_ptr<CButtonChooserDesigner> MakeScenarioChooserDesigner() {
  return std::make_unique<CScenarioChooserDesigner>();
}
