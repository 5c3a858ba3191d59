// CSGIScriptImporter: one import of an older workstation script. It owns
// the tree the script is read into (its root MVolManager, made with the
// importer and destroyed with it, whatever the reading did); the script
// file itself is only read.
#pragma once

#include <cstdint>
#include <memory>

#include "MString.h"

class MVolManager;

class CSGIScriptImporter {
 public:
  CSGIScriptImporter();
  CSGIScriptImporter(const CSGIScriptImporter&) = delete;
  CSGIScriptImporter& operator=(const CSGIScriptImporter&) = delete;
  ~CSGIScriptImporter();

  // Reads a script file: a file of any other kind prints "<path> is not
  // script file or project file" on the standard output and reads nothing;
  // false. Otherwise ParseFile's answer.
  bool ReadScript(const MString& path);
  // Opens the file, reads its header line (the script kind only) and its
  // body into the root; false at the first failure (already reported).
  bool ParseFile(const MString& path);
  // The check of the read tree against the script's folder (empty for
  // none): MVolManager::CheckScript.
  bool Check(const MString& folder);

  int32_t GetKind() const { return mKind; }
  int32_t GetVersion() const { return mVersion; }
  MVolManager& GetRoot() { return *mRoot; }

 private:
  int32_t mKind = -1;
  int32_t mVersion = 0;
  std::unique_ptr<MVolManager> mRoot;
};
