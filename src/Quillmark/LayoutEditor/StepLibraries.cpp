// Loading the step libraries of a disc build by absolute path.
#include "StepLibraries.h"

#include <mutex>

#include "FileSpec.h"
#include "QuillmarkProfile.h"

namespace {

// Guards gStepFolder, since a string cannot be swapped atomically as the slots below can.
std::mutex gStepFolderLock;
MString gStepFolder;  // empty: the program's library folder

// The atomics protect only the pointers, not the loaders' lifetime: a loader must outlive any step
// that has read its slot and is still calling through it.
std::atomic<CLibrarySectorist*> gLayoutLoader{nullptr};
std::atomic<CLibraryMorphane*> gConverterLoader{nullptr};
std::atomic<CLibraryPremaster*> gPremasterLoader{nullptr};

MString StepLibraryPath(const char16_t* fileName) {
  return AddDirectorySeparator(CStepLibraries::GetDirectory().c_str(), true, 1) + fileName;
}

}  // namespace

// The base class loads from a path worked out here, so a later SetDirectory does not affect this
// loader. The entry name is kept as a pointer and must outlive the loader; the loaders below pass
// string literals.
CStepLibrary::CStepLibrary(const char16_t* fileName, const char* entryName)
    : CSharedLibrary(StepLibraryPath(fileName).c_str()), mEntryName(entryName) {}

CStepLibrary::~CStepLibrary() {
  // The cached address points into the library, so it is dropped before the unload. Nothing here
  // waits for a running call, so no step may still be inside the entry.
  mEntry.store(nullptr);
  Unload();
}

void* CStepLibrary::Entry() {
  // Threads that both find null each do the lookup and store their result; no lock is held between
  // load and store.
  void* entry = mEntry.load();
  if (!entry) {
    entry = LoadFunction(mEntryName);
    mEntry.store(entry);
  }
  return entry;
}

CLibrarySectorist::CLibrarySectorist() : CStepLibrary(u"libSectorist.so", "sectorist") {}

int32_t CLibrarySectorist::CallEntry(SectoristParams* record) {
  // The cast must match the signature the library exports, as the compiler cannot check it.
  auto* entry = reinterpret_cast<int32_t (*)(SectoristParams*)>(Entry());
  // An entry that itself returns -1 looks the same to the caller as a missing library.
  return entry ? entry(record) : -1;
}

CLibraryMorphane::CLibraryMorphane() : CStepLibrary(u"libMorphane.so", "morphanemain") {}

int32_t CLibraryMorphane::CallEntry(MMorphaneArg* record) {
  auto* entry = reinterpret_cast<int (*)(MMorphaneArg*)>(Entry());
  return entry ? entry(record) : -1;
}

CLibraryPremaster::CLibraryPremaster() : CStepLibrary(u"libOlvane.so", "Olvane_main") {}

int32_t CLibraryPremaster::CallEntry(MOlvaneArg* record) {
  auto* entry = reinterpret_cast<int (*)(MOlvaneArg*)>(Entry());
  return entry ? entry(record) : -1;
}

MString CStepLibraries::GetDirectory() {
  std::lock_guard lock(gStepFolderLock);
  // The folder is returned by value, so the caller's text does not depend on the lock.
  return gStepFolder.IsEmpty() ? CQuillmarkDirectories::GetLibraryDirectory() : gStepFolder;
}

void CStepLibraries::SetDirectory(const MString& folder) {
  std::lock_guard lock(gStepFolderLock);
  gStepFolder = folder;
}

CLibrarySectorist* CStepLibraries::GetLayoutLoader() { return gLayoutLoader.load(); }
// Storing replaces the pointer without deleting the previous loader, which its owner must still
// do.
void CStepLibraries::SetLayoutLoader(CLibrarySectorist* loader) { gLayoutLoader.store(loader); }
CLibraryMorphane* CStepLibraries::GetConverterLoader() { return gConverterLoader.load(); }
void CStepLibraries::SetConverterLoader(CLibraryMorphane* loader) { gConverterLoader.store(loader); }
CLibraryPremaster* CStepLibraries::GetPremasterLoader() { return gPremasterLoader.load(); }
void CStepLibraries::SetPremasterLoader(CLibraryPremaster* loader) { gPremasterLoader.store(loader); }
