/*
 * Creates place holders in the project's folders and turns existing ones back into ordinary data.
 * Both commands are driven by static tables that supply the prompt's answers and then map the
 * chosen text back to a class. Creation goes from the folder to the kind, a held new object and
 * the save dialog, and the object joins the folder only in FilePlaceHolder, so leaving earlier
 * files nothing. Replacement walks a class of the database, copies its place holders into the
 * task's own list, closes the walk and then clears the flags one by one.
 */
#include "PlaceHolders.h"

#include "MessageAction.h"

#include "OAudio.h"
#include "OData.h"
#include "ODefaultInfoDE.h"
#include "OStill.h"
#include "OSubPic.h"
#include "OVideo.h"
#include "dmListReads.h"
#include "ooDataModelFaces.h"
#include "ooIterator.h"
#include "ooList.h"
#include "ooObj.h"

#include <memory>
#include <string_view>

namespace {

// Built at the first call, so GetPlaceHolderKinds can copy it while its own table is being built,
// whatever the order of start-up.
const std::vector<SFileFilter>& ImageFilters() {
  static const std::vector<SFileFilter> filters = {
      {MString(u"BMP image file (.bmp)"), MString(u"*.bmp")},
      {MString(u"TIFF image file (.tif;.tiff)"), MString(u"*.tif;*.tiff")},
      {MString(u"PICT image file (.pct;.pict)"), MString(u"*.pct;*.pict")},
      {MString(u"Photoshop image file (.psd)"), MString(u"*.psd")},
      {MString(u"PhotoCD image file (.pcd)"), MString(u"*.pcd")},
  };
  return filters;
}

struct SReplaceKind {
  const char16_t* answer;
  int32_t classId;
};

// These answers select whole classes, unlike the creation table, which names each audio format:
// "All Audio" takes the common audio class and "All" the base class of the data files.
constexpr SReplaceKind kReplaceKinds[] = {
    {u"All Video", kOVideoClassId},       {u"All Audio", kOAudioClassId}, {u"All Still", kOStillClassId},
    {u"All Subpicture", kOSubPicClassId}, {u"All", kODataFileClassId},
};

}  // namespace

const std::vector<SPlaceHolderKind>& GetPlaceHolderKinds() {
  static const std::vector<SPlaceHolderKind> kinds = {
      {u"Video",
       kOVideoClassId,
       {{MString(u"Video file (.mpv;.mpeg)"), MString(u"*.mpv;*.mpeg")},
        {MString(u"Single frame video file (.mps)"), MString(u"*.mps")}}},
      {u"Audio/AC-3", kOAC3AudioClassId, {{MString(u"AC-3 audio file (.ac3)"), MString(u"*.ac3")}}},
      {u"Audio/PCM",
       kOPcmAudioClassId,
       {{MString(u"AIFF audio file (.aif;.aiff)"), MString(u"*.aif;*.aiff")}}},
      {u"Audio/MPEG", kOMpegAudioClassId, {{MString(u"MPEG audio file (.mpa)"), MString(u"*.mpa")}}},
      {u"Audio/DTS", kODtsAudioClassId, {{MString(u"DTS audio file (.dts)"), MString(u"*.dts")}}},
      {u"Still", kOStillClassId, ImageFilters()},
      {u"Sub-picture", kOSubPicClassId, ImageFilters()},
  };
  return kinds;
}

// The pointer leads into the static table, so it stays valid after the call and is not to be
// freed. An empty answer matches no kind.
const SPlaceHolderKind* FindPlaceHolderKind(const MString& answer) {
  for (const SPlaceHolderKind& kind : GetPlaceHolderKinds())
    if (answer == MString(kind.answer)) return &kind;
  return nullptr;
}

void PreparePlaceHolderKindPrompt(CSelector& prompt) {
  prompt.SetPrompt(u"What kind of place holder do you want to create?");
  for (const SPlaceHolderKind& kind : GetPlaceHolderKinds()) prompt.AddItem(kind.answer);
}

void AddPlaceHolderFilters(MFileDialog& dialog, const SPlaceHolderKind& kind) {
  for (const SFileFilter& filter : kind.filters)
    dialog.AddFilter(filter.description.c_str(), filter.pattern.c_str());
}

ODataGroup* FindPlaceHolderFolder(ooObj* selected, CZuzDatabaseBase* database) {
  if (selected) {
    // The selection itself is tried first, so a new place holder goes into a selected folder and
    // not beside it.
    if (auto* folder = dynamic_cast<ODataGroup*>(selected)) return folder;
    if (auto* above = dynamic_cast<ODataGroup*>(selected->FindParentOfClass(kODataGroupClassId)))
      return above;
  }
  // Also reached when an object is selected but has no folder above it; the place holder then goes
  // to the root.
  return database ? ODataGroup::GetRoot(database) : nullptr;
}

TZuzSwizzler<ODataFile> NewPlaceHolder(const SPlaceHolderKind& kind, CZuzDatabaseBase* database) {
  // A class that does not make an ODataFile gives an empty handle, which both callers test before
  // going on.
  TZuzSwizzler<ODataFile> made(dynamic_cast<ODataFile*>(ooObj::CreateHeld(kind.classId)));
  if (!made) return made;
  // Just the sub-picture's standard is set this early. The other defaults are applied in
  // FilePlaceHolder, once the user has confirmed a path.
  ODefaultInfoDE* defaults = database ? ODefaultInfoDE::GetDefaultInfoDE(database) : nullptr;
  if (defaults && kind.classId == kOSubPicClassId)
    made->SetResolution(static_cast<resolution_t>(defaults->GetResolution()));
  return made;
}

bool FilePlaceHolder(ODataFile* data, ODataGroup* folder, const MString& path) {
  if (!data || !folder) return false;
  // Counted in UTF-16 units up to the first null, so a character outside the basic plane counts as
  // two. The test comes before any change, so a refused path leaves both the object and the folder
  // as they were.
  if (std::u16string_view(path.c_str()).size() > ODataFile::kMaxTextLength) {
    MString text;
    text.Format(u"%s is longer than 255 characters and cannot be stored.", path);
    CMessageAction::Error(nullptr, text.c_str(), kMessageTargetDefault);
    return false;
  }
  data->SetPlaceHolder(true, true);
  // The database is asked of the folder, as the object has not been added to it yet.
  if (ODefaultInfoDE* defaults = ODefaultInfoDE::GetDefaultInfoDE(folder->GetDatabase()))
    defaults->ApplyDefaults(data);
  // The path is set only after the folder has accepted the object; a refusal here returns with no
  // path stored.
  if (!folder->AddData(data)) return false;
  data->SetFilePath(path, true);
  return true;
}

ODataFile* CreatePlaceHolder(ODataGroup* folder, const MString& kind, const MString& path) {
  const SPlaceHolderKind* chosen = FindPlaceHolderKind(kind);
  if (!folder || !chosen) return nullptr;
  TZuzSwizzler<ODataFile> made = NewPlaceHolder(*chosen, folder->GetDatabase());
  // An empty path means cancelled: the object was never added to a folder and is dropped with the
  // handle.
  if (!made || path.IsEmpty() || !FilePlaceHolder(made.Get(), folder, path)) return nullptr;
  return made.Get();
}

ODataFile* RunCreatePlaceHolder(ooObj* selected, CZuzDatabaseBase* database, CSelector& prompt,
                                MFileDialog& save) {
  // The folder is settled before anything is asked, so without one the user sees neither the
  // prompt nor the dialog.
  ODataGroup* folder = FindPlaceHolderFolder(selected, database);
  if (!folder) return nullptr;
  PreparePlaceHolderKindPrompt(prompt);
  if (!prompt.Execute()) return nullptr;
  const SPlaceHolderKind* kind = FindPlaceHolderKind(prompt.GetRespond());
  if (!kind) return nullptr;
  // The new object takes its defaults from the folder's database, not from the parameter, which
  // serves just to find the root folder.
  TZuzSwizzler<ODataFile> made = NewPlaceHolder(*kind, folder->GetDatabase());
  if (!made) return nullptr;
  AddPlaceHolderFilters(save, *kind);
  if (!save.Execute()) return nullptr;
  const MString path = save.GetFileSpec().GetFilePath();
  if (path.IsEmpty() || !FilePlaceHolder(made.Get(), folder, path)) return nullptr;
  return made.Get();
}

void PreparePlaceHolderReplacePrompt(CSelector& prompt) {
  prompt.SetPrompt(u"What kind of place holder do you want to import?");
  for (const SReplaceKind& kind : kReplaceKinds) prompt.AddItem(kind.answer);
}

int32_t ReplacePlaceHolderClass(const MString& answer) {
  for (const SReplaceKind& kind : kReplaceKinds)
    if (answer == MString(kind.answer)) return kind.classId;
  return 0;
}

bool ReplacePlaceHolders(CZuzDatabaseBase* database, const MString& answer) {
  const int32_t classId = ReplacePlaceHolderClass(answer);
  if (!database || classId == 0) return false;
  std::unique_ptr<ooIterator> walk(ooObj::NewClassIterator(database, classId, nullptr, true));
  if (!walk) return false;
  // The constructor gathers everything it needs from the iterator and does not keep it.
  auto* task = new CImportPlaceHolderThread(walk.get());
  // The walk is closed before the task runs, so no iterator is open on the class while RunSelf
  // changes its objects.
  walk.reset();
  return task->Execute();
}

bool RunReplacePlaceHolders(CZuzDatabaseBase* database, CSelector& prompt) {
  if (!database) return false;
  PreparePlaceHolderReplacePrompt(prompt);
  if (!prompt.Execute()) return false;
  return ReplacePlaceHolders(database, prompt.GetRespond());
}

// ---- CImportPlaceHolderThread -----------------------------------------------------

CImportPlaceHolderThread::CImportPlaceHolderThread(ooIterator* iterator) : CQuillmarkThread(true) {
  mSingleRun = true;
  SetDescription(u"Import place holder");
  mPlaceHolders = ooObj::NewFlatList();
  // Without a list the count is 0, and RunSelf then shows its opening and closing messages with
  // nothing between them.
  if (!mPlaceHolders) return;
  // An unsorted list keeps the objects in the order the iterator gave them, which is the order
  // they are replaced in.
  mPlaceHolders->SetListClassId(kListUnsorted);
  mPlaceHolders->SetObjectClassId(kODataFileClassId);
  for (ooObj* object = ooIterator::SafeCurrent(iterator); object; object = ooIterator::SafeNext(iterator)) {
    auto* data = dynamic_cast<ODataFile*>(object);
    // The flag is tested here because the iterator delivers every object of the class, ordinary
    // data included.
    if (data && data->IsPlaceHolder()) mPlaceHolders->Add(data, false);
  }
}

CImportPlaceHolderThread::~CImportPlaceHolderThread() = default;

int32_t CImportPlaceHolderThread::GetPlaceHolderCount() {
  return mPlaceHolders ? mPlaceHolders->GetCount() : 0;
}

bool CImportPlaceHolderThread::PrePlay() {
  // The count starts from zero before RunSelf adds to it.
  mErrors = 0;
  return true;
}

void CImportPlaceHolderThread::RunSelf() {
  CMessageAction::Inform(nullptr, u"==== Replace Place Holder ====", kMessageTargetDefault);
  // Clearing a flag does not take the object out of this list, so the count can be read once and
  // the indexes stay good throughout.
  const int32_t count = GetPlaceHolderCount();
  for (int32_t i = 0; i < count; ++i) {
    auto* data = dynamic_cast<ODataFile*>(mPlaceHolders->GetObjectAt(i));
    if (!data) continue;
    MString text;
    text.Format(u"----- Replacing \"%s\" -----", dmNameOrEmpty(data));
    CMessageAction::Inform(nullptr, text.c_str(), kMessageTargetDefault);
    // A refusal is counted and the loop goes on: with three place holders of which one is refused,
    // two are replaced and the closing line shows 1 error(s).
    if (!data->SetPlaceHolder(false, true)) ++mErrors;
  }
  MString closing;
  closing.Format(u"==== Finish.[Replace Place Holder] %d error(s) ====", mErrors);
  CMessageAction::Inform(nullptr, closing.c_str(), kMessageTargetDefault);
}
