// CImportScriptThread: the script import into a new project, run inline on
// the engine thread and reporting on the Import page. The script comes
// from a script file (medium 0), or from an archive file (medium 1) or a
// tape drive (medium 2) restored into a restore folder first, where the
// script is "script/script.scp" or "script" at the folder's top and the
// media paths the script names are read inside that folder.
//
// The project is emptied of its default palette and its trash, then a
// native script is pasted into the project root through the program's
// paste root (importing), or an older workstation script is read, checked
// and converted. On success the scenario gets its default contents when
// the script brought none, every video asset and track is validated
// against its media, the menus and program chains refresh their command
// lists, and the modifier version is stamped. Whatever was pasted stays in
// the project file when a later step fails. Messages sent to the default
// page while the import runs go to the Import page, and an import that
// sent any error fails.
#pragma once

#include "ExportImportScriptThread.h"

#include "MString.h"

#include <cstdint>
#include <string>

class CZuzDatabaseBase;

// Broadcast to the task's listeners when RunSelf starts and whenever it
// ends.
inline constexpr int32_t kMessageScriptImportStarted = 26102;
inline constexpr int32_t kMessageScriptImportEnded = 26103;

class CImportScriptThread : public CExportImportScriptThread {
 public:
  enum import_result_t : int32_t { kResultDone = 0, kResultFailed = 1 };

  explicit CImportScriptThread(bool autoDelete = true);
  ~CImportScriptThread() override;

  // The medium (0 script, 1 archive file, 2 tape), the tape drive's index
  // (kNoTapeDrive unless tape), the new project (not owned), the script
  // or archive file (unused for tape), the restore folder (media 1 and 2),
  // whether the archive was written by the older workstation, and the
  // tape's block size in 512-byte blocks.
  void Setup(int32_t mode, uint16_t tapeDrive, CZuzDatabaseBase* project, const MString& path,
             const MString& restore, bool fromOlder = false, int32_t blocks = kDefaultTapeBlockSize);

  bool PrePlay() override;
  void RunSelf() override;
  void PostPlay() override;

  int32_t GetResult() const { return result; }
  const MString& GetScriptPath() const { return scriptPath; }

  // The file's text widened from Windows-1252; false (reported on the
  // Import page) when it cannot be read.
  static bool ReadScriptText(const MString& path, std::u16string& text);
  // Whether the file is an older workstation script.
  static bool IsOlderScript(const MString& path);

 protected:
  // Finds the script: for an archive or a tape, restores it first; false
  // (reported) when the script is not there.
  bool PrepareScript();
  // Deletes the default palette and empties the trash, committing as it
  // goes.
  void ClearBeforeImport();
  // Pastes the script's objects into the project root; false when the
  // paste failed.
  bool PasteNativeScript();
  // Reads, checks and converts an older workstation script.
  bool ImportOlderScript();
  // The media checks and refreshes after a successful paste, one object
  // at a time (with a commit now and then); false at the first video asset
  // whose media fails its check.
  bool ValidateImport();

 private:
  void Import();
  // Says on the Import page that an error ended the import.
  void ReportStopped(const MString& reason);

  int32_t result = kResultDone;
  CZuzDatabaseBase* database = nullptr;
  MString scriptPath;
  MString restoreFolder;
  MString archivePath;
  bool fromOlderWorkstation = false;
  int32_t blockSize = kDefaultTapeBlockSize;
};
