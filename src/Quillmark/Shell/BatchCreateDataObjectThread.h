// CBatchCreateDataObjectThread: the import task that turns a list of media
// file paths into assets filed in one data folder. Each path is checked
// for a read-only drive, handed to the asset factory (CreateDataEdit), and
// a new asset is given the data editor's defaults, its icon and its place
// at the end of the folder; a new sub-picture or still has its encoding
// started at once. The summary and every step are written to the default
// page of the messages; the folder's database is committed at the end.
//
// The task runs on a worker thread of its own, one import after another
// (single-run, type 9057). The worker reads no project object itself:
// the factory makes the objects on the engine thread, and the filing, the
// encoding starts and the commit are posted there and waited for. The
// kind questions go through the ask-the-user service with the task's
// prompts, which live as long as the task, so that an "Apply to All"
// answer holds for the rest of the list.
//
// This library cannot reach the data module's encoders: they come through
// the shell's services record (importEncoder). Without one, nothing is
// encoded.
//
// Derived imports (the track module's) override the three hooks only:
// BeforeImport, CreateDataObject and AfterCreate; the loop is final.
#pragma once

#include "CreateDataEdit.h"
#include "QuillmarkThread.h"

#include "MString.h"
#include "OData.h"
#include "ZuzSwizzler.h"

#include <cstdint>
#include <vector>

class OStill;
class OSubPic;

inline constexpr int32_t kBatchCreateDataObjectThreadType = 9057;

// The encoding starts of new assets, called on the engine thread.
class IBatchImportEncoder {
 public:
  virtual ~IBatchImportEncoder() = default;
  // Writes the sub-picture's encoder script and starts its encoding task.
  virtual void EncodeSubPicture(OSubPic* subPic) = 0;
  // Starts a still encoding task for the still.
  virtual void EncodeStill(OStill* still) = 0;
};

class CBatchCreateDataObjectThread : public CQuillmarkThread {
 public:
  // Holds the folder (may be null: the task is then refused). Auto-deleting,
  // on a worker thread, single-run, with progress: "Importing data objects.".
  CBatchCreateDataObjectThread(ODataGroup* folder, resolution_t standard);
  ~CBatchCreateDataObjectThread() override;
  CBatchCreateDataObjectThread(const CBatchCreateDataObjectThread&) = delete;
  CBatchCreateDataObjectThread& operator=(const CBatchCreateDataObjectThread&) = delete;

  // Controllable with more than one file; true only with a folder.
  bool PrePlay() override;
  void RunSelf() final;
  // Accepts a kill: the loop stops before its next file.
  bool KillSelf() override;

  // Appends a copy of the path (before Execute).
  void AddFile(const MString& path);
  int32_t GetFileCount() const { return static_cast<int32_t>(mFiles.size()); }

 protected:
  // Run first in RunSelf; nothing here.
  virtual void BeforeImport() {}
  // The factory's asset for the path when it is a data file (held for
  // this thread); null when refused (the factory has said why).
  virtual CreateDataEdit::DataRef CreateDataObject(const MString& path);
  // Run after each accepted asset was filed and its encoding started.
  virtual void AfterCreate(ODataFile* /*data*/) {}

  ODataGroup* GetFolder() const { return mFolder.Get(); }
  resolution_t GetStandard() const { return mStandard; }
  // The kind prompts of the whole task.
  SCreateKindPrompts& GetPrompts() { return mPrompts; }

 private:
  // The defaults, the icon and the place in the folder, then the
  // encoding start (engine thread).
  void FileAndEncode(ODataFile* data);

  TZuzSwizzler<ODataGroup> mFolder;
  resolution_t mStandard;
  std::vector<MString> mFiles;
  SCreateKindPrompts mPrompts;
};
