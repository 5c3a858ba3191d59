// CExportImportScriptThread: what the script export and import tasks
// share. The chosen medium (a script file, an archive file, or a tape
// drive of the task's SCSI device list), the archive steps (making the
// archive from the export's file list, restoring one into a folder), the
// control of a running archive step (the export's kill cancels it), the
// output lines those steps show, and the free-space and folder-size
// helpers of the size estimates.
//
// The archive steps run in this process on libarchive (ScriptArchive.h):
// records of 2000 blocks of 512 bytes in an archive file; on tape, records
// of the profile's "Script Export"/"Block Size" blocks (default 64) when
// writing and of the import dialog's block size when restoring. A tape
// drive is chosen by its index among the tape drives of the device list.
#pragma once

#include "QuillmarkThread.h"

#include "MString.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CScriptDeviceList;
class MStringList;
struct SScsiDeviceInfo;

class CExportImportScriptThread : public CQuillmarkThread {
 public:
  enum script_medium_t : int32_t { kMediumScript = 0, kMediumArchive = 1, kMediumTape = 2 };
  static constexpr uint16_t kNoTapeDrive = 0xFFFF;
  static constexpr int32_t kFileBlockingFactor = 2000;
  static constexpr int32_t kDefaultTapeBlockSize = 64;
  // The largest blocking factor whose record fits a tape block length.
  static constexpr int32_t kMaxBlockingFactor = 32767;

  // The device list comes from the installed maker (none without one).
  explicit CExportImportScriptThread(bool autoDelete = true);
  ~CExportImportScriptThread() override;

  void SetMedium(int32_t mode, uint16_t tapeDrive);
  int32_t GetMode() const { return mMode; }
  uint16_t GetTapeDrive() const { return mTapeDrive; }
  CScriptDeviceList* GetDeviceList() const { return mDeviceList.get(); }

  // Makes the archive of the file list's members at archivePath, or on the
  // tape drive (kNoTapeDrive: a file); output and errors on the Export
  // page. False on any failure and after a cancel (nothing is left at
  // archivePath then, and an old file there stays as it was).
  bool RunArchiveCommand(const MString& fileListPath, uint16_t tapeDrive, const MString& archivePath);
  // Extracts the archive at archivePath, or on the tape drive in records of
  // blockSize blocks, into the restore folder; output and errors on the
  // Import page. The archive's form (an older workstation's included) is
  // recognised by reading it.
  bool RestoreArchive(const MString& restoreFolder, uint16_t tapeDrive, const MString& archivePath,
                      bool fromOlderWorkstation, int32_t blockSize);

  // An archive step is running.
  bool IsProcessRunning() const { return mArchiveRunning.load(); }
  // Asks the running archive step to stop; false when none runs.
  bool KillProcess();
  // The last archive step ended because it was canceled.
  bool WasArchiveCanceled() const { return mArchiveCanceled.load(); }

  // Adds text to the pending output (one buffer for every task) and shows
  // each whole line in it on the target page, without its line end (a CR
  // before the LF included).
  static void ShowProcessOutput(const char16_t* text, int32_t target);
  // Asks the question with OK and Cancel buttons; true on OK.
  static bool AskOkCancel(const MString& text);
  // The system's text for the error number, as an error on the page.
  static void ReportSystemError(int32_t code, int32_t target);
  // Free kilobytes of the volume holding the path (its nearest existing
  // folder); 0 when that cannot be read.
  static int64_t GetFreeDiskSpaceKB(const MString& path);
  // Adds the size of every file in the folder and below it: a file under
  // 1024 bytes counts 1, any other its whole kilobytes. Links are not
  // followed; a folder that cannot be read adds nothing.
  static void AddFolderSizeKB(const MString& folder, int64_t& total);
  // Appends "<folder>/<name>" for every folder in the folder (not links),
  // in name order; the count appended.
  static int32_t ListSubfolders(const MString& folder, MStringList& names);

 private:
  bool FindTapeDrive(uint16_t tapeDrive, SScsiDeviceInfo& device, int32_t target) const;
  static bool CheckBlockingFactor(int32_t blocks, int32_t target);
  template <typename Step>
  bool RunArchiveStep(const MString& firstLine, int32_t target, Step step);

  int32_t mMode = kMediumScript;
  uint16_t mTapeDrive = kNoTapeDrive;
  std::unique_ptr<CScriptDeviceList> mDeviceList;
  std::atomic<bool> mArchiveRunning{false};
  std::atomic<bool> mArchiveCancel{false};
  std::atomic<bool> mArchiveCanceled{false};
};
