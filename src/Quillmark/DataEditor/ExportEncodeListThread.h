// The encode information list (".list"): the file that tells the encoding
// side, place holder by place holder, what to produce. CEncodeListWriter
// collects the lines and writes them as Windows-1252 text with CR LF line
// ends; CExportEncodeListThread gathers the entries of the chosen place
// holders (each asset class writes its own block, ODataFile::WriteScript)
// on a worker thread, reading the project under the global lock. The
// "Encode List" command's rules (the kind prompt and the save filters) are
// here too; the window that asks runs them.
//
// The list replaces the chosen file only once it is written whole: the
// lines go to a temporary file beside it, renamed over it on success.
#pragma once

#include "QuillmarkThread.h"

#include "FileSpec.h"
#include "MString.h"
#include "ZuzSwizzler.h"

#include <cstdint>
#include <vector>

class CSelector;
class CZuzDatabaseBase;
class MFileDialog;
class ooObj;

// The kinds the command offers, as the prompt's answers number them.
enum encode_list_kind_t : int32_t {
  kEncodeListSelection = 1,  // "Selection only"
  kEncodeListVideo = 2,      // "All Video"
  kEncodeListAudio = 3,      // "All Audio"
  kEncodeListAll = 4,        // "All"
};

class CEncodeListWriter {
 public:
  CEncodeListWriter(const MFileSpecWin& output, CZuzDatabaseBase* database);

  // Checks that the file can be made beside the target; reports "Can't
  // open file [ %s ]." and answers false when not. Then the two header
  // lines are collected.
  bool Open();
  // Appends the entry of a video (95) or audio (90 and kinds) place
  // holder, announced "Exporting. "%s""; anything else adds nothing. Reads
  // under the global lock.
  void AddEntry(ooObj* object);
  // The collected lines as 8-bit text, every line feed as CR LF, saved
  // over the target; reports "Can't write file [ %s ]." on failure (the
  // target is left as it was).
  bool Write();

  const std::vector<MString>& GetLines() const { return mLines; }

 private:
  MFileSpecWin mOutput;
  std::vector<MString> mLines;
  CZuzDatabaseBase* mDatabase;
};

class CExportEncodeListThread : public CQuillmarkThread {
 public:
  // Auto-deleting, on a worker thread, single-run: "Export encode list".
  CExportEncodeListThread(CZuzDatabaseBase* database, int32_t kind, const MFileSpecWin& output);
  ~CExportEncodeListThread() override;
  CExportEncodeListThread(const CExportEncodeListThread&) = delete;
  CExportEncodeListThread& operator=(const CExportEncodeListThread&) = delete;

  // The object listed by kind 1 (held).
  void SetSelectedObject(ooObj* object);
  void RunSelf() override;

 private:
  int32_t mKind;
  MFileSpecWin mOutput;
  TZuzSwizzler<ooObj> mSelected;
  CZuzDatabaseBase* mDatabase;
};

// Whether "Selection only" may be offered: a video or audio place holder.
bool CanExportSelectedEncodeList(ooObj* selected);
// "What kind of encode list do you want to generate?" and its answers,
// "Selection only" first when offered.
void PrepareEncodeListPrompt(CSelector& prompt, bool offerSelection);
// The kind of an answer; 0 for none.
int32_t EncodeListKind(const MString& answer);
// "encode list (.list)" and "All files (*.*)".
void AddEncodeListFilters(MFileDialog& dialog);
// The whole command: the prompt asked (through the ask-the-user service),
// the save dialog shown, the task built and executed. False when
// cancelled or without a database.
bool RunEncodeListCommand(ooObj* selected, CZuzDatabaseBase* database, CSelector& prompt, MFileDialog& save);
