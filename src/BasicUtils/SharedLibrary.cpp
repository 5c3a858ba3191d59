// Run-time loading of libraries by absolute path (dlopen/dlsym).
#include "SharedLibrary.h"

#include <dlfcn.h>

#include <cstdio>

#include "QuillmarkProfile.h"

// Turns the file name into an absolute path, opens it on first demand and looks up entries in it.
// LoadFunction goes through Load, so no separate call is needed, and mLock guards mModule, where
// null means not loaded. After Unload, which the destructor also runs, addresses from LoadFunction
// must not be used.
CSharedLibrary::CSharedLibrary(const char16_t* fileName) : mFileName(fileName ? fileName : u"") {}

CSharedLibrary::~CSharedLibrary() { Unload(); }

MString CSharedLibrary::GetLibraryPath() const {
  if (mFileName.IsEmpty() || mFileName[0] == u'/') return mFileName;
  return CQuillmarkDirectories::GetLibraryDirectory() + mFileName;
}

bool CSharedLibrary::Load() {
  std::lock_guard guard(mLock);
  if (mModule) return true;
  const MString path = GetLibraryPath();
  if (path.IsEmpty()) return false;
  mModule = ::dlopen(path.ToUtf8().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!mModule) {
    const char* error = ::dlerror();
    std::fprintf(stderr, "cannot load %s: %s\n", path.ToUtf8().c_str(), error ? error : "");
  }
  return mModule != nullptr;
}

void* CSharedLibrary::LoadFunction(const char* name) {
  if (!name || !Load()) return nullptr;
  // Load takes the same non-recursive mutex, so it has to return before this lock; Unload may run
  // in between, hence the new test of mModule.
  std::lock_guard guard(mLock);
  return mModule ? ::dlsym(mModule, name) : nullptr;
}

void CSharedLibrary::Unload() {
  std::lock_guard guard(mLock);
  if (mModule) ::dlclose(mModule);
  mModule = nullptr;
}

bool CSharedLibrary::IsLoaded() const {
  std::lock_guard guard(mLock);
  return mModule != nullptr;
}
