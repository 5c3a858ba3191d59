// CQuillmarkScriptAccess: what the script export and import dialogs share
// (their second base): the tape-drive list they show, filled from the
// task's SCSI device list, and the script folder they start in. The
// dialogs' combo box is reached through CScriptChoiceList, so that the
// rules hold without a display.
#pragma once

#include "Broadcaster.h"
#include "MString.h"

#include <cstdint>

class CScriptDeviceList;
class MDirectory;

// A drop-down list of texts, one of them selected.
class CScriptChoiceList {
 public:
  virtual ~CScriptChoiceList();
  virtual void AddItem(const MString& text) = 0;
  virtual void Select(int32_t index) = 0;
};

class CQuillmarkScriptAccess : public LResponder {
 public:
  // The device list is the task's (not owned; null for none).
  explicit CQuillmarkScriptAccess(CScriptDeviceList* deviceList = nullptr);
  ~CQuillmarkScriptAccess() override;

  // Scans the buses again and lists every tape drive as "<product> bus
  // <adapter>: ID <target>", selecting the first; true when one was
  // listed. Otherwise the list shows "Tape drive not found" (selected) and
  // the answer is false; false at once without a device list.
  bool FillTapeDriveList(CScriptChoiceList& list);
  // Points the folder holder at the remembered script folder.
  static void SetToScriptDirectory(MDirectory& directory);

  CScriptDeviceList* GetDeviceList() const { return mDeviceList; }

 protected:
  CScriptDeviceList* mDeviceList;
};
