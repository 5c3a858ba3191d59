// The subtitle import's rules shared by its window and its dialog.
#include "SubtitleImport.h"

#include "EncodeSubTitleThread.h"
#include "SubtitleTextFile.h"

#include "OConversion.h"
#include "OData.h"
#include "ODefaultInfoDE.h"
#include "OSubPic.h"
#include "OSubTitle.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideoPlay.h"
#include "dmListReads.h"
#include "ooObj.h"

#include "MessageAction.h"

#include <algorithm>
#include <cstdio>

namespace {

// Carries the import's rows to the encoding task in steps: settings are made for a row, missing
// streams are added to the track, and the task's table is filled from rows and streams. The
// streams must be added before the table is filled, since the window's fill skips a row without
// its stream and the dialog's fill fails on one. MarkImported then sets apart the settings that
// DiscardUnimported must spare. The order icons and the estimate depend on their arguments alone.
void ReportImportError(const char16_t* text) { CMessageAction::Error(nullptr, text, kMessageTargetDefault); }

// A new stream added to the track; false when the track refuses it.
bool AddNewSubPicStream(OTrack& track) {
  // An object of another class casts to null, which gives false before the track is asked.
  TZuzSwizzler<OSubPicStream> stream(dynamic_cast<OSubPicStream*>(ooObj::CreateHeld(kOSubPicStreamClassId)));
  return stream && track.AddSubPicStream(stream.Get());
}

// The import's folders: the first named after the first filled row's
// settings in the root data folder, one "%s-st%d" in it per stream.
class CImportFolders {
 public:
  explicit CImportFolders(OTrack& track) : mTrack(track) {}
  // The first call makes the import's folder and fixes its name, so the settings of later calls
  // have no effect. Null means that the root, the import's folder or the stream's folder could not
  // be had.
  ODataGroup* StreamFolder(OSubTitle* settings, int stream) {
    if (!mFirst) {
      ODataGroup* root = ODataGroup::GetRoot(mTrack.GetDatabase());
      if (!root) return nullptr;
      mFirstName = dmNameOrEmpty(settings);
      if (mFirstName.IsEmpty()) mFirstName = MString(u"Subtitle");
      mFirst = TZuzSwizzler<ODataGroup>(root->CreateSubFolder(mFirstName));
      if (!mFirst) return nullptr;
      // The folder's own name, made unique by the root folder.
      mFirstName = dmNameOf(mFirst.Get());
    }
    // The name read back from the folder is used here: if the root made it "Movie 2", stream 3
    // gets "Movie 2-st3".
    mMade.emplace_back(mFirst->CreateSubFolder(SubtitleStreamFolderName(mFirstName, stream)));
    return mMade.back().Get();
  }

 private:
  OTrack& mTrack;
  TZuzSwizzler<ODataGroup> mFirst;
  MString mFirstName;
  // Holds the stream folders while the table is filled, because StreamFolder hands out plain
  // pointers.
  std::vector<TZuzSwizzler<ODataGroup>> mMade;
};

// Fills entry n of the task. The start time has no entry number, so each call sets the same one
// again.
void HandStream(CEncodeSubTitleThread& task, int n, const SSubtitleImportRow& row, ODataGroup* folder,
                OSubPicStream* stream, const CTimecode& start) {
  task.SetSubtitleFile(n, row.path);
  task.SetSubTitleSettings(n, row.settings.Get());
  task.SetDataFolder(n, folder);
  task.SetSubPicStream(n, stream);
  task.SetStartTime(start);
}

}  // namespace

int CSubtitleImportRows::LastUsedRow() const {
  for (int n = kSubtitleImportRowCount; n >= 1; --n)
    if (!Row(n).path.IsEmpty()) return n;
  return 0;
}

// With lists in rows 2 and 5 this gives 2, 5, and LastUsedRow gives 5.
std::vector<int> CSubtitleImportRows::RowsWithPath() const {
  std::vector<int> rows;
  for (int n = 1; n <= kSubtitleImportRowCount; ++n)
    if (!Row(n).path.IsEmpty()) rows.push_back(n);
  return rows;
}

uint32_t CSubtitleImportRows::TotalCount() const {
  uint32_t total = 0;
  for (const SSubtitleImportRow& row : mRows) total += row.count;
  return total;
}

// Without a database, defaults or a default rule of the right class, the settings keep the
// conversion rule they had; the other values are set regardless.
void FitSubtitleSettings(OSubTitle& settings, CZuzDatabaseBase* database, int32_t resolution,
                         int32_t dropType, const MString& imageFolder) {
  settings.SetResolution(static_cast<resolution_t>(resolution));
  settings.SetDropType(static_cast<drop_nondrop_t>(dropType));
  settings.SetDirectoryPath(imageFolder);
  ODefaultInfoDE* defaults = database ? ODefaultInfoDE::GetDefaultInfoDE(database) : nullptr;
  if (ODefaultInfoSubPic* subPics = defaults ? defaults->GetDefaultSubPic() : nullptr)
    if (auto* rule = dynamic_cast<OConversionRule*>(subPics->GetDefaultSubpictureConversionRule()))
      settings.SetConversionRule(rule);
}

void CSubtitleImportRows::MarkImported() {
  // A row with a path but no settings stays unmarked, as there is nothing for the import to keep.
  for (SSubtitleImportRow& row : mRows)
    if (!row.path.IsEmpty() && row.settings) row.imported = true;
}

void CSubtitleImportRows::DiscardUnimported() {
  for (SSubtitleImportRow& row : mRows) DiscardSubtitleSettings(row);
}

void DiscardSubtitleSettings(SSubtitleImportRow& row) {
  // Settings that are in no database are just let go, as are imported ones.
  if (row.settings && !row.imported && row.settings->GetDatabase()) row.settings->MoveToTrash();
  row.settings.Clear();
  // The flag belongs to the settings just let go; left set, it would keep the row's next settings
  // out of the trash.
  row.imported = false;
}

TZuzSwizzler<OSubTitle> NewSubtitleSettings(CZuzDatabaseBase* database, int32_t resolution, int32_t dropType,
                                            const MString& imageFolder, bool withDisplayStart) {
  TZuzSwizzler<OSubTitle> settings(OSubTitle::Create());
  if (!settings) return settings;
  // In the project (in no folder), so the property browser can select it.
  if (database) ooObj::InsertIntoDatabase(database, settings.Get());
  ODefaultInfoDE* defaults = database ? ODefaultInfoDE::GetDefaultInfoDE(database) : nullptr;
  if (withDisplayStart && defaults) {
    // A sub-picture made as the data editor makes one gives its display
    // start; it goes when the swizzler lets it go.
    TZuzSwizzler<OSubPic> sample(OSubPic::Create(static_cast<resolution_t>(resolution)));
    if (sample) {
      defaults->ApplyDefaults(sample.Get());
      // The display start is handed over while the sample is still held, as it comes from the
      // sample.
      if (OSubPicDcsDisplayStart* start = sample->GetDisplayStart()) settings->SetDisplayStart(start);
    }
  }
  FitSubtitleSettings(*settings, database, resolution, dropType, imageFolder);
  return settings;
}

// Each record is compared with the one directly before it, not with the whole list. If one runs
// from 10 to 20 seconds with a display stop, a next start at 20 gives icon 2; without the stop,
// only a next start at 10 or earlier gives icon 1.
std::vector<int> SubtitleOrderIcons(const MSubPicList& records, const CTimecode* backgroundStart) {
  std::vector<int> icons;
  const MSubPic* before = nullptr;
  for (int i = 0; i < records.GetSize(); ++i) {
    const MSubPic* record = records.GetAt(i);
    const CTimecode start = record->GetStartTime();
    int icon = 0;
    if (!before) {
      if (backgroundStart && start < *backgroundStart) icon = 1;
    } else if (!before->GetDisplayStop()) {
      if (start <= before->GetStartTime()) icon = 1;
    } else if (start <= before->GetEndTime()) {
      icon = 2;
    }
    // Tested last, so an order icon hides this one. A start equal to the end counts as wrong.
    if (icon == 0 && record->GetDisplayStop() && !(start < record->GetEndTime())) icon = 3;
    icons.push_back(icon);
    before = record;
  }
  return icons;
}

MString FormatEstimate(uint32_t totalSubPictures) {
  // For example, 125 sub-pictures take 62.5 seconds and show as 00:01:02, the half second dropped;
  // 0 sub-pictures show as 00:00:01.
  const double seconds = std::max(1.0, totalSubPictures * 0.5);
  const auto hours = static_cast<uint32_t>(seconds / 3600);
  const auto minutes = static_cast<uint32_t>((seconds - hours * 3600.0) / 60);
  const auto rest = std::min<uint32_t>(59, static_cast<uint32_t>(seconds - hours * 3600.0 - minutes * 60.0));
  // The largest 32-bit total gives six digits of hours, which still fits.
  char text[32];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", hours, minutes, rest);
  return MString::FromUtf8(text);
}

// The endings complete "Fil" and "Subpictur", so 1 reads "File" and 0 or 2 reads "Files".
MString SubtitleImportQuestion(uint32_t files, uint32_t totalSubPictures) {
  MString text;
  text.Format(
      u"Ready to process %d Subtitle Fil%s containing %d Subpictur%s.\nEstimated time is "
      u"%s.\nAre you ready to proceed now?",
      files, files == 1 ? u"e" : u"es", totalSubPictures, totalSubPictures == 1 ? u"e" : u"es",
      FormatEstimate(totalSubPictures));
  return text;
}

MString SubtitleStreamFolderName(const MString& first, int stream) {
  MString text;
  text.Format(u"%s-st%d", first, stream);
  return text;
}

bool AddWindowSubPicStreams(OTrack& track, const CSubtitleImportRows& rows) {
  const int last = rows.LastUsedRow();
  if (last == 0) {
    ReportImportError(u"No subtitle file is specified.");
    return false;
  }
  for (int n = 1; n <= last; ++n) {
    // Streams the track already has are used again, and empty rows between filled ones get none.
    if (rows.Row(n).path.IsEmpty() || track.GetSubPicStream(static_cast<int16_t>(n))) continue;
    if (!AddNewSubPicStream(track)) return false;
  }
  ooObj::CommitDatabase(track.GetDatabase());
  return true;
}

bool AddDialogSubPicStreams(OTrack* track, const CSubtitleImportRows& rows) {
  const std::vector<int> filled = rows.RowsWithPath();
  if (filled.empty()) {
    ReportImportError(u"No subtitle file is specified.");
    return false;
  }
  if (!track) {
    ReportImportError(u"Internal Error.");
    return false;
  }
  for (size_t k = 1; k <= filled.size(); ++k) {
    if (track->GetSubPicStream(static_cast<int16_t>(k))) continue;
    // The track numbers its streams itself, so the new one is looked up again to make sure that it
    // is stream k.
    if (!AddNewSubPicStream(*track) || !track->GetSubPicStream(static_cast<int16_t>(k))) {
      ReportImportError(u"Internal Error.");
      return false;
    }
  }
  ooObj::CommitDatabase(track->GetDatabase());
  return true;
}

bool FillWindowImportTask(CEncodeSubTitleThread& task, OTrack& track, const CSubtitleImportRows& rows,
                          const CTimecode& start) {
  const int last = rows.LastUsedRow();
  if (last == 0) {
    ReportImportError(u"No subtitle file is specified.");
    return false;
  }
  CImportFolders folders(track);
  for (int n = 1; n <= last; ++n) {
    // Cleared first, so that a row skipped below leaves no stream in its entry. Entries after the
    // last used row are not touched.
    task.SetSubPicStream(n, nullptr);
    const SSubtitleImportRow& row = rows.Row(n);
    if (row.path.IsEmpty()) continue;
    OSubPicStream* stream = track.GetSubPicStream(static_cast<int16_t>(n));
    if (!stream) continue;
    // Rows 1 and 3 give folders ending in "-st1" and "-st3", the gap kept.
    ODataGroup* folder = folders.StreamFolder(row.settings.Get(), n);
    if (!folder) return false;
    HandStream(task, n, row, folder, stream, start);
  }
  return true;
}

bool FillDialogImportTask(CEncodeSubTitleThread& task, OTrack& track, const CSubtitleImportRows& rows,
                          const CTimecode& start) {
  CImportFolders folders(track);
  int k = 0;
  for (int n : rows.RowsWithPath()) {
    // Counts filled rows, so lists in rows 2 and 5 go to entries, streams and folders 1 and 2.
    ++k;
    OSubPicStream* stream = track.GetSubPicStream(static_cast<int16_t>(k));
    if (!stream) return false;
    ODataGroup* folder = folders.StreamFolder(rows.Row(n).settings.Get(), k);
    if (!folder) return false;
    HandStream(task, k, rows.Row(n), folder, stream, start);
  }
  // False when no row has a path; this is reported by the return value alone.
  return k > 0;
}
