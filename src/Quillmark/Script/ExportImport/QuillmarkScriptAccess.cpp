// The script dialogs' tape-drive list and script folder.
#include "QuillmarkScriptAccess.h"

#include "FileSpec.h"
#include "QuillmarkProfile.h"
#include "ScriptDeviceList.h"
#include "ScsiDeviceList.h"

// Rescans the task's SCSI devices to offer the tape drives among them in a drop-down list, and
// points a folder holder at the remembered script folder. The two jobs share no state.
CScriptChoiceList::~CScriptChoiceList() = default;

CQuillmarkScriptAccess::CQuillmarkScriptAccess(CScriptDeviceList* deviceList) : mDeviceList(deviceList) {}

CQuillmarkScriptAccess::~CQuillmarkScriptAccess() = default;

bool CQuillmarkScriptAccess::FillTapeDriveList(CScriptChoiceList& list) {
  if (!mDeviceList) return false;
  mDeviceList->Clear();
  mDeviceList->Scan(CScsiDeviceListItem::kPremasteringDevice);
  bool listed = false;
  for (int32_t i = 0; i < mDeviceList->GetCount(); ++i) {
    // Skipped devices leave no gap, so an item's position is not the device's index: in an empty
    // list, tape drives at 1 and 4 become items 0 and 1.
    if (!CScriptDeviceList::IsTapeDrive(mDeviceList->GetFlags(i))) continue;
    const SScsiDeviceInfo device = mDeviceList->GetDevice(i);
    MString text;
    text.Format(u"%s bus %d: ID %d", device.GetProductName().c_str(), int32_t(device.GetHostAdapter()),
                int32_t(device.GetTargetId()));
    list.AddItem(text);
    listed = true;
  }
  if (!listed) list.AddItem(u"Tape drive not found");
  list.Select(0);
  return listed;
}

void CQuillmarkScriptAccess::SetToScriptDirectory(MDirectory& directory) {
  directory.SetPath(CQuillmarkDirectories::GetScriptDirectory());
}
