// CSharedLibrary: a library file loaded on demand, with entry points
// fetched by name (the optional build-step libraries and the hardware
// decoder's library). Libraries are always loaded by absolute path: a name
// without a folder is looked for in the folder of the installed libraries
// (CQuillmarkDirectories::GetLibraryDirectory), never on the search path.
// A failed load leaves the object unloaded, so the next call tries again.
#pragma once

#include <mutex>

#include "MString.h"

class CSharedLibrary {
 public:
  explicit CSharedLibrary(const char16_t* fileName);
  CSharedLibrary(const CSharedLibrary&) = delete;  // a copy would share the module
  CSharedLibrary& operator=(const CSharedLibrary&) = delete;
  // Unloads.
  virtual ~CSharedLibrary();

  // Loads the library once; true when it is loaded (now or before). A
  // failure is printed to the standard error stream; the caller reports it.
  virtual bool Load();
  // Load, then the address of the named entry; null when the library
  // cannot be loaded or has no such entry.
  void* LoadFunction(const char* name);
  // Releases the library when it is loaded.
  void Unload();

  bool IsLoaded() const;
  const MString& GetFileName() const { return mFileName; }
  // The absolute path that Load opens.
  MString GetLibraryPath() const;

 private:
  void* mModule = nullptr;
  MString mFileName;
  mutable std::mutex mLock;
};
