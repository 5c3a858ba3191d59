// CExportScriptThread: the script export of a project, run on a worker
// thread and reporting on the Export page. It writes the project's seven
// top objects as property script text, either straight to the chosen
// script file (medium 0) or, with every media file and folder the project
// names, into a tar archive file (medium 1) or onto a tape drive (medium
// 2); the path rows then write the files' names inside the archive.
//
// The script and the archive are written to a private temporary file (mode
// 0600: the project information holds disc and title keys in clear) and
// take the target's place only when the export succeeds, so a failure or a
// cancel leaves an earlier file at the target as it was. The temporary
// script and the file list of an archive live in the export file-path
// map's private work folder and go with it.
#pragma once

#include "ExportImportScriptThread.h"

#include "MString.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CExportFilePathMap;
class CScriptExportClaim;
class CZuzDatabaseBase;
class MFileUniv;
class CPropertyObject;

// Broadcast to the task's listeners when RunSelf starts and whenever it
// ends.
inline constexpr int32_t kMessageScriptExportStarted = 26100;
inline constexpr int32_t kMessageScriptExportEnded = 26101;

class CExportScriptThread : public CExportImportScriptThread {
 public:
  enum export_result_t : int32_t { kResultDone = 0, kResultFailed = 1, kResultCanceled = 2 };

  explicit CExportScriptThread(bool autoDelete = true);
  ~CExportScriptThread() override;

  // The medium (0 script, 1 archive file, 2 tape), the tape drive's index
  // (kNoTapeDrive unless tape), the project (not owned) and the target
  // file (unused for tape).
  void Setup(int32_t mode, uint16_t tapeDrive, CZuzDatabaseBase* database, const MString& targetPath);

  bool PrePlay() override;
  void RunSelf() override;
  void PostPlay() override;
  bool KillSelf() override;

  int32_t GetResult() const { return result.load(); }
  const MString& GetTargetPath() const { return targetPath; }
  const MString& GetTempScriptPath() const { return tempScriptPath; }
  const MString& GetFileListPath() const { return fileListPath; }

 protected:
  // Asks before an existing target is replaced; false on No (reported).
  bool ConfirmOverwrite();
  // Builds and writes the file list of the archive; false when it cannot
  // be written, a listed file is missing, or a size question is
  // cancelled.
  bool PrepareFileList(CZuzDatabaseBase* project, const MString& listPath, CExportFilePathMap* map,
                       bool estimate, bool checkDiskSpace);
  // Writes the object and everything below it as script text; false after
  // a cancel.
  bool WriteObject(CPropertyObject* object, MFileUniv* file);

 private:
  // The run's work on a project: file list, script, archive step.
  void Export();
  // Writes the seven top objects; false when a tested object saw a
  // cancel.
  bool WriteTopObjects(MFileUniv* file);
  // Opens the script's temporary file (mode 0600); false when it cannot be
  // made (reported).
  bool OpenScriptFile(MFileUniv& file);
  void RemoveTemporaryFiles();

  std::atomic<int32_t> result{kResultDone};
  CZuzDatabaseBase* database = nullptr;
  MString targetPath;
  MString tempScriptPath;
  std::unique_ptr<CExportFilePathMap> filePathList;
  MString fileListPath;
  // The script's file before it takes the target's place (medium 0).
  MString mScriptPart;
  std::unique_ptr<CScriptExportClaim> mClaim;
};
