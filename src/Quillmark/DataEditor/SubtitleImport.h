// The subtitle import's rules without a display, shared by the import
// window and the import dialog: the 32 rows (a list path, its settings
// object and image folder, its record count), the window's import state,
// the settings a new row starts from, the order icon of each record of a
// list, the processing estimate and the dialog's question, the stream
// folders' names, and the two ways the rows become sub-picture streams and
// the encoding task's table (the window keeps row n on stream n, the
// dialog numbers the rows that have a list 1, 2, ...).
//
// Threads: the user-interface thread (the engine thread); the task they
// fill runs on its own worker.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "MString.h"
#include "Timecode.h"
#include "ZuzSwizzler.h"

class CEncodeSubTitleThread;
class CZuzDatabaseBase;
class MSubPicList;
class ODataGroup;
class OSubTitle;
class OTrack;

inline constexpr int kSubtitleImportRowCount = 32;

// One stream's row: the list chosen for it and what it was read with.
struct SSubtitleImportRow {
  MString path;
  TZuzSwizzler<OSubTitle> settings;
  // The folder of the list's images (format 3 and the subtitling house's
  // lists); empty for format 2, whose list names its own.
  MString imageFolder;
  uint32_t count = 0;
  // The settings went to a started import, which keeps them.
  bool imported = false;
};

// The rows, numbered 1 to 32.
class CSubtitleImportRows {
 public:
  SSubtitleImportRow& Row(int n) { return mRows[static_cast<size_t>(n - 1)]; }
  const SSubtitleImportRow& Row(int n) const { return mRows[static_cast<size_t>(n - 1)]; }
  static bool IsRow(int n) { return n >= 1 && n <= kSubtitleImportRowCount; }
  // The highest row with a path; 0 when none has one.
  int LastUsedRow() const;
  // The rows with a path, in order.
  std::vector<int> RowsWithPath() const;
  uint32_t TotalCount() const;
  // Rows with a path are marked as handed to a started import.
  void MarkImported();
  // Every row's settings that no import took go to the trash.
  void DiscardUnimported();

 private:
  std::array<SSubtitleImportRow, kSubtitleImportRowCount> mRows;
};

// The import window's state: idle (Start and Close shown) or importing
// (Cancel shown).
class CSubTitleImportState {
 public:
  bool IsImporting() const { return mImporting; }
  void Start() { mImporting = true; }
  void End() { mImporting = false; }
  bool ShowsStart() const { return !mImporting; }
  bool ShowsCancel() const { return mImporting; }
  bool ShowsClose() const { return !mImporting; }
  // The window may be closed only while idle.
  bool CanClose() const { return !mImporting; }

 private:
  bool mImporting = false;
};

// A new settings object (held, in the database when one is given) for a
// list: resolution and drop type of the
// target, the image folder, the project's default sub-picture conversion
// rule (without it the pictures encode empty) and, with withDisplayStart,
// the display start of a sub-picture made with the data editor's defaults.
TZuzSwizzler<OSubTitle> NewSubtitleSettings(CZuzDatabaseBase* database, int32_t resolution, int32_t dropType,
                                            const MString& imageFolder, bool withDisplayStart);

// A row's settings that no import took go to the project's trash (which
// the program empties while idle); the row lets them go either way.
void DiscardSubtitleSettings(SSubtitleImportRow& row);

// The target's resolution and drop type, the image folder and the
// project's default conversion rule given to existing settings.
void FitSubtitleSettings(OSubTitle& settings, CZuzDatabaseBase* database, int32_t resolution,
                         int32_t dropType, const MString& imageFolder);

// The icon of each record: 0 in order; 1 the first starts before the
// background start (none: not tested), or a record starts at or before the
// start of one before it without display stop; 2 a record starts at or
// before the end of one before it with display stop; 3 a record with
// display stop that does not start before it ends. The first test that
// applies gives the icon.
std::vector<int> SubtitleOrderIcons(const MSubPicList& records, const CTimecode* backgroundStart);

// Half a second for each sub-picture, at least one second: "hh:mm:ss".
MString FormatEstimate(uint32_t totalSubPictures);
// The dialog's question before it starts.
MString SubtitleImportQuestion(uint32_t files, uint32_t totalSubPictures);
// "%s-st%d": a stream's folder inside the import's first folder.
MString SubtitleStreamFolderName(const MString& first, int stream);

// The window's streams: every row n with a path whose stream n the track
// lacks gets a new sub-picture stream (the track numbers it one above its
// count, so it is stream n only when 1 to n - 1 exist). False when a row
// has no path at all ("No subtitle file is specified.") or the track
// refuses a stream; the database is committed otherwise.
bool AddWindowSubPicStreams(OTrack& track, const CSubtitleImportRows& rows);
// The dialog's streams: the k-th row with a path needs the track's stream
// k, made when missing. False with "No subtitle file is specified." or
// "Internal Error."; the database is committed otherwise.
bool AddDialogSubPicStreams(OTrack* track, const CSubtitleImportRows& rows);

// The task's table filled for the window: stream n of the task from row
// n when the track has stream n (rows whose stream is missing are
// skipped). The first filled row's settings name the import's folder in
// the project's root data folder, each stream a folder "%s-st%d" in it.
// False when no row has a path or a folder cannot be made.
bool FillWindowImportTask(CEncodeSubTitleThread& task, OTrack& track, const CSubtitleImportRows& rows,
                          const CTimecode& start);
// The same for the dialog: the k-th row with a path on stream k, which
// must exist.
bool FillDialogImportTask(CEncodeSubTitleThread& task, OTrack& track, const CSubtitleImportRows& rows,
                          const CTimecode& start);
