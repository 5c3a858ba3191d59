// The loaders of the three libraries a disc build runs (layout, disc
// converter, premastering) and the process-wide slots that hold them during
// a build. Each loader loads its library by absolute path from the
// program's library folder (never through the search path), fetches its
// one entry on first use and calls it with the step's argument record.
//
// The disc build thread fills a slot when a step first needs it and empties
// all three when it is destroyed; the step tasks only read the slots.
#pragma once

#include <atomic>
#include <cstdint>

#include "MString.h"
#include "SharedLibrary.h"

class MMorphaneArg;
class MOlvaneArg;
class SectoristParams;

// A step library with its entry address, cached once found.
class CStepLibrary : public CSharedLibrary {
 public:
  // The file in the step-library folder (CStepLibraries::GetDirectory).
  CStepLibrary(const char16_t* fileName, const char* entryName);
  // Unloads the library.
  ~CStepLibrary() override;

  const char* GetEntryName() const { return mEntryName; }

 protected:
  // The entry, or null when the library cannot be loaded or lacks it; a
  // miss is not remembered, so the next call looks again.
  void* Entry();

 private:
  const char* mEntryName;
  std::atomic<void*> mEntry{nullptr};
};

// libSectorist.so, entry "sectorist".
class CLibrarySectorist : public CStepLibrary {
 public:
  CLibrarySectorist();
  // The entry's result, or -1 when the library or its entry is missing.
  int32_t CallEntry(SectoristParams* record);
};

// libMorphane.so, entry "morphanemain".
class CLibraryMorphane : public CStepLibrary {
 public:
  CLibraryMorphane();
  int32_t CallEntry(MMorphaneArg* record);
};

// libOlvane.so, entry "Olvane_main".
class CLibraryPremaster : public CStepLibrary {
 public:
  CLibraryPremaster();
  int32_t CallEntry(MOlvaneArg* record);
};

class CStepLibraries {
 public:
  // The folder the step libraries are loaded from: the program's library
  // folder (CQuillmarkDirectories::GetLibraryDirectory) unless another
  // absolute folder was set (tests); an empty text goes back to the
  // program's. Read when a loader is made.
  static MString GetDirectory();
  static void SetDirectory(const MString& folder);

  // The three slots; not owned here (the build thread owns their loaders).
  static CLibrarySectorist* GetLayoutLoader();
  static void SetLayoutLoader(CLibrarySectorist* loader);
  static CLibraryMorphane* GetConverterLoader();
  static void SetConverterLoader(CLibraryMorphane* loader);
  static CLibraryPremaster* GetPremasterLoader();
  static void SetPremasterLoader(CLibraryPremaster* loader);
};
