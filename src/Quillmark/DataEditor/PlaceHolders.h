// Place holders in bulk: the data tree's "Place Holder..." command, which
// makes one place holder of a chosen kind in a folder, and "Replace Place
// Holder", which turns every place holder of a chosen kind back into
// ordinary data (CImportPlaceHolderThread). The rules and the work are
// here; the windows (the two prompts and the save dialog) call them with
// the user's answers, and tests call them with theirs.
//
// Everything runs on the user-interface (engine) thread.
#pragma once

#include "QuillmarkThread.h"

#include "FileDialog.h"
#include "MString.h"
#include "Messager.h"
#include "ZuzSwizzler.h"

#include <cstdint>
#include <vector>

class CZuzDatabaseBase;
class ODataFile;
class ODataGroup;
class ooIterator;
class ooList;
class ooObj;

// ---- creating a place holder -------------------------------------------------

// One answer of the kind prompt: the class made and the save dialog's
// filters.
struct SPlaceHolderKind {
  const char16_t* answer;
  int32_t classId;
  std::vector<SFileFilter> filters;
};

// The kinds in the prompt's order.
const std::vector<SPlaceHolderKind>& GetPlaceHolderKinds();
// The kind of the answer (exact text); null when none.
const SPlaceHolderKind* FindPlaceHolderKind(const MString& answer);
// "What kind of place holder do you want to create?" and the kinds.
void PreparePlaceHolderKindPrompt(CSelector& prompt);
// The kind's filters added to the save dialog.
void AddPlaceHolderFilters(MFileDialog& dialog, const SPlaceHolderKind& kind);

// The folder a new place holder goes to: the selected object when it is a
// folder, else the nearest folder above it; with nothing selected, the
// project's root folder (null without a database).
ODataGroup* FindPlaceHolderFolder(ooObj* selected, CZuzDatabaseBase* database);

// A new asset of the kind, initialised and held, in no folder yet; a new
// sub-picture takes the data editor's default standard of the database.
TZuzSwizzler<ODataFile> NewPlaceHolder(const SPlaceHolderKind& kind, CZuzDatabaseBase* database);
// Files a new place holder as the save dialog's OK does: the Place
// Holder flag (validated), the data editor's defaults, the place at the
// end of the folder and the file path (validated). A path longer than 255
// characters is refused with an error naming it and nothing is filed.
// False when nothing was filed.
bool FilePlaceHolder(ODataFile* data, ODataGroup* folder, const MString& path);
// The whole command with the user's two answers: the kind (empty:
// cancelled) and the saved path (empty: cancelled, the object dropped
// unfiled). The new place holder, or null.
ODataFile* CreatePlaceHolder(ODataGroup* folder, const MString& kind, const MString& path);

// The command as the data tree runs it: the kind asked with the prompt
// (through the ask-the-user service), the new object's filters put in the
// save dialog, the dialog shown, and the place holder filed on OK into the
// folder of the selection. Null when nothing was filed.
ODataFile* RunCreatePlaceHolder(ooObj* selected, CZuzDatabaseBase* database, CSelector& prompt,
                                MFileDialog& save);

// ---- replacing place holders --------------------------------------------------

// "What kind of place holder do you want to import?" and its answers.
void PreparePlaceHolderReplacePrompt(CSelector& prompt);
// The class gathered for the answer (subclasses included); 0 for none.
int32_t ReplacePlaceHolderClass(const MString& answer);
// The command with the user's answer (empty: cancelled): the place holders
// of that kind in the database replaced. False when nothing was run.
bool ReplacePlaceHolders(CZuzDatabaseBase* database, const MString& answer);
// The command as the data tree runs it: the kind asked with the prompt,
// then the replacement. False when cancelled.
bool RunReplacePlaceHolders(CZuzDatabaseBase* database, CSelector& prompt);

// Clears the Place Holder flag (validated) of every place holder gathered
// from the iterator, in its order, and counts those left place holders.
// Runs inline on the thread that executes it; auto-deleting, single-run:
// "Import place holder".
class CImportPlaceHolderThread : public CQuillmarkThread {
 public:
  // Gathers the data files of the iterator that are place holders; the
  // caller deletes the iterator.
  explicit CImportPlaceHolderThread(ooIterator* iterator);
  ~CImportPlaceHolderThread() override;
  CImportPlaceHolderThread(const CImportPlaceHolderThread&) = delete;
  CImportPlaceHolderThread& operator=(const CImportPlaceHolderThread&) = delete;

  bool PrePlay() override;
  void RunSelf() override;

  int32_t GetErrorCount() const { return mErrors; }
  int32_t GetPlaceHolderCount();

 private:
  TZuzSwizzler<ooList> mPlaceHolders;
  int32_t mErrors = 0;
};
