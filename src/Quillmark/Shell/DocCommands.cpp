// The project document's command table and its own commands.
#include "DocCommands.h"

#include <algorithm>
#include <memory>

#include "CommandProcess.h"
#include "DummyCmdUI.h"
#include "MessageAction.h"
#include "OData.h"
#include "ODefaultInfo.h"
#include "OElement.h"
#include "ObjectCommands.h"
#include "ProjectCommands.h"
#include "QuillmarkApp.h"
#include "QuillmarkDoc.h"
#include "QuillmarkWindows.h"
#include "ShellServices.h"
#include "StartChorale.h"
#include "ooDataModelFaces.h"
#include "ooIterator.h"
#include "ooObj.h"
#include "ooObjectSelect.h"
#include "ooReferenceLink.h"

namespace {

constexpr int32_t kMpiStillClass = 87;
constexpr int32_t kSubPicStreamClass = 154;
constexpr int32_t kHighlightStreamClass = 159;

// Builds the table from runs of ids: a named id, an unnamed id, or a range
// of unnamed ids.
std::vector<SForwardedCommand> MakeForwardedCommands() {
  struct SRun {
    uint32_t first;
    uint32_t last;
    const char16_t* name;
  };
  static constexpr SRun kRuns[] = {
      {33000, 33000, u"Bottom Alignment"},
      {33001, 33001, u"Left Alignment"},
      {33002, 33002, u"Top Alignment"},
      {33003, 33003, u"Right Alignment"},
      {33005, 33005, u"Default Attributes"},
      {33007, 33007, u""},
      {33008, 33008, u"Encode List"},
      {33011, 33011, u""},
      {33012, 33012, u"First Scene"},
      {33013, 33013, u"Go Down"},
      {33014, 33014, u"Go Left"},
      {33015, 33015, u"Go Up"},
      {33016, 33016, u"Go Right"},
      {33019, 33019, u"Replace Place Holder"},
      {33020, 33020, u"Import Subtitle"},
      {33021, 33021, u"Last Scene"},
      {33022, 33022, u"Link Down"},
      {33023, 33023, u""},
      {33024, 33024, u"Link Left"},
      {33025, 33025, u""},
      {33026, 33026, u"Link Right"},
      {33027, 33027, u""},
      {33028, 33028, u"Link Up"},
      {33029, 33029, u""},
      {33032, 33032, u"Menu Editor"},
      {33034, 33034, u""},
      {33035, 33035, u"New Angle"},
      {33036, 33036, u"New Audio Stream"},
      {33038, 33038, u"New Button"},
      {33039, 33039, u"New Data"},
      {33041, 33041, u"New Stop"},
      {33042, 33042, u"New Fade"},
      {33043, 33043, u"New Folder"},
      {33044, 33044, u"New Highlight"},
      {33045, 33045, u"New Place holder"},
      {33048, 33048, u"New Scene"},
      {33049, 33049, u"New Scroll"},
      {33050, 33050, u"New Subpicture Stream"},
      {33051, 33051, u"New Story"},
      {33052, 33052, u"New Track"},
      {33054, 33054, u"New Wipe"},
      {33055, 33055, u"Next I Frame"},
      {33056, 33056, u"Next Scene"},
      {33058, 33058, u"Parental Editor"},
      {33060, 33060, u"Play"},
      {33062, 33062, u"Previous I Frame"},
      {33063, 33063, u"Previous Scene"},
      {33064, 33064, u"Project Settings"},
      {33067, 33067, u""},
      {33068, 33068, u"Screen View"},
      {33069, 33069, u"Add Scenario Item"},
      {33070, 33070, u"Align"},
      {33071, 33071, u"Audio Application Mode"},
      {33072, 33072, u""},
      {33073, 33073, u"Delete Scenario Item"},
      {33074, 33074, u""},
      {33075, 33075, u"Export"},
      {33076, 33076, u"Go Up PGC Link"},
      {33077, 33077, u""},
      {33078, 33078, u"Import"},
      {33080, 33088, u""},
      {33089, 33089, u"Next PGC Link"},
      {33091, 33091, u"Navigation Simulator"},
      {33092, 33092, u"Previous PGC Link"},
      {33093, 33098, u""},
      {33099, 33099, u"Show/Hide Command Links"},
      {33100, 33100, u""},
      {33101, 33101, u"Sort Tracks"},
      {33102, 33102, u"Select Button"},
      {33104, 33104, u"Select"},
      {33105, 33105, u"Color Palette"},
      {33108, 33108, u"Clean Binary"},
      {33109, 33109, u"Clean All VOB Files"},
      {33110, 33110, u"Show Left Link"},
      {33111, 33111, u"Horizontal alignment"},
      {33112, 33112, u"Vertical Alignment"},
      {33113, 33113, u"Show Angles"},
      {33114, 33114, u"Show Audio Streams"},
      {33115, 33115, u"Show Down Link"},
      {33116, 33116, u"Show Highlight Streams"},
      {33118, 33118, u"Show Main Stream"},
      {33119, 33119, u"Show Right Link"},
      {33120, 33120, u"Show Stories"},
      {33121, 33121, u"Show Subpicture Streams"},
      {33122, 33122, u"Show Up Link"},
      {33123, 33123, u"Stream View"},
      {33124, 33124, u"Stop"},
      {33127, 33127, u"Simulation"},
      {33128, 33128, u"Design Mode"},
      {33129, 33129, u"Hard Decoder"},
      {33130, 33130, u"Soft Decoder"},
      {33131, 33131, u"Verify Track"},
      {33133, 33133, u"Details"},
      {33134, 33134, u"Large Icons"},
      {33135, 33135, u""},
      {33137, 33137, u""},
      {33142, 33142, u"Zoom In"},
      {33143, 33143, u""},
      {33144, 33144, u"Zoom Out"},
      {33232, 33234, u""},
      {33235, 33235, u"CSS Settings"},
      {33269, 33269, u"Multi-File Data"},
      {33304, 33304, u"Select"},
      {33306, 33306, u"Link Command"},
      {33309, 33309, u"Show Grid"},
      {33310, 33310, u"Snap to Grid"},
      {33311, 33311, u"Show Prev PGC Links"},
      {33312, 33312, u"Show Next PGC Links"},
      {33313, 33313, u"Show Go Up PGC Links"},
      {33314, 33314, u"Bring To Top"},
      {33317, 33317, u"Chapters Editor"},
      {33322, 33322, u"Use movie image for PGC and Program"},
      {33323, 33323, u"Align Highlight"},
      {33382, 33382, u"Loop Wizard"},
      {33383, 33383, u"Branch Wizard..."},
      {33389, 33389, u"New VTS..."},
      {33390, 33390, u"New Title..."},
      {33391, 33391, u"New Language..."},
      {33392, 33392, u"New PGC..."},
      {33393, 33393, u"New Program..."},
      {33394, 33394, u"New Cell..."},
      {33419, 33419, u"Edit Track"},
      {33422, 33422, u"Import Chapter"},
  };
  static constexpr uint32_t kCarryOnly[] = {33072, 33093, 33094, 33232, 33233, 33234};
  std::vector<SForwardedCommand> commands;
  for (const SRun& run : kRuns)
    for (uint32_t id = run.first; id <= run.last; ++id)
      commands.push_back(
          {id, run.name,
           std::find(std::begin(kCarryOnly), std::end(kCarryOnly), id) != std::end(kCarryOnly)});
  return commands;
}

// The selected objects in selection order.
std::vector<ooObj*> SelectedObjects() {
  std::vector<ooObj*> objects;
  ooObjectSelect* selection = ooObjectSelect::Get();
  if (!selection) return objects;
  for (int32_t i = 0, count = selection->GetCount(); i < count; ++i)
    if (ooObj* object = selection->GetObjectAt(i)) objects.push_back(object);
  return objects;
}

bool SelectionHolds(int32_t classId) {
  ooObjectSelect* selection = ooObjectSelect::Get();
  return selection && selection->FindFirstOfClass(classId);
}

// The track the object is or lies in; null for none.
ooObj* TrackOf(ooObj* object) {
  if (!object) return nullptr;
  return object->IsInstanceOf(kOTrackClassId) ? object : object->FindParentOfClass(kOTrackClassId);
}

// The selected data files, each with its place-holder flag.
std::vector<ODataFile*> SelectedDataFiles() {
  std::vector<ODataFile*> files;
  for (ooObj* object : SelectedObjects())
    if (object->IsInstanceOf(kODataFileClassId))
      if (auto* file = dynamic_cast<ODataFile*>(object)) files.push_back(file);
  return files;
}

MString NameOf(ooObj* object) {
  MString name;
  if (object->GetPropertyValue(nullptr, kOElementNameId, &name)) return name;
  return object->GetObjectName();
}

template <class Action, class... Arguments>
void RunAction(const Action& action, Arguments&&... arguments) {
  if (action) action(std::forward<Arguments>(arguments)...);
}

}  // namespace

const std::vector<SForwardedCommand>& GetForwardedCommands() {
  static const std::vector<SForwardedCommand> commands = MakeForwardedCommands();
  return commands;
}

const SForwardedCommand* FindForwardedCommand(uint32_t id) {
  const std::vector<SForwardedCommand>& commands = GetForwardedCommands();
  const auto found =
      std::lower_bound(commands.begin(), commands.end(), id,
                       [](const SForwardedCommand& command, uint32_t key) { return command.id < key; });
  return found != commands.end() && found->id == id ? &*found : nullptr;
}

// ---- CQuillmarkProDoc's routing -----------------------------------------------------

bool CQuillmarkProDoc::OnCommand(uint32_t id) {
  if (ooObjectCommands::HandleObjectCommand(id) || ooObjectCommands::IsObjectCommand(id)) return true;
  if (FindForwardedCommand(id)) {
    if (CCommandProcess* process = GetActiveCommandProcess()) process->DoCommand(id);
    return true;
  }
  return RunOwnCommand(id);
}

bool CQuillmarkProDoc::UpdateCommand(uint32_t id, CDummyCmdUI& state) {
  if (ooObjectCommands::IsObjectCommand(id)) {
    state.Enable(ooObjectCommands::sObjectCommands.EnableCommand(id));
    return true;
  }
  const SForwardedCommand* forwarded = FindForwardedCommand(id);
  // Default Settings is carried out here, but its state is the page's, as
  // Project Settings' is: a page can disable both.
  if ((forwarded && !forwarded->carryOnly) || id == kCommandDefaultSettings) {
    if (CCommandProcess* process = GetActiveCommandProcess()) process->UpdateCommandState(id, state);
    return true;
  }
  if (forwarded) return false;
  return UpdateOwnCommand(id, state);
}

bool CQuillmarkProDoc::HasCommand(uint32_t id) {
  if (ooObjectCommands::IsObjectCommand(id) || FindForwardedCommand(id)) return true;
  switch (id) {
    case kCommandDefaultSettings:
    case kCommandEncodeData:
    case kCommandMultiplexTrack:
    case kCommandMultiplexAll:
    case kCommandDataToPlaceHolder:
    case kCommandPlaceHolderToData:
    case kCommandChangeColor:
    case kCommandMpeg2AudioInterleave:
    case kCommandAc3Encoder:
    case kCommandExportScript:
    case kCommandSaveAsTemplate:
    case kCommandSave:
    case kCommandSaveAs:
    case kCommandTrackStreamSettings:
    case kCommandReplaceDataPath:
    case kCommandHelpContents:
    case kCommandWebSite:
    case kCommandNoAction:
    case kCommandRunExplorer:
      return true;
    default:
      return false;
  }
}

bool CQuillmarkProDoc::RunOwnCommand(uint32_t id) {
  SShellServices& actions = ShellServices();
  switch (id) {
    case kCommandDefaultSettings:
      if (ODefaultInfo* defaults = ODefaultInfo::GetRoot(GetDatabase()))
        RunAction(actions.defaultSettings, *this, *defaults);
      return true;
    case kCommandEncodeData:
      EncodeSelectedData();
      return true;
    case kCommandMultiplexTrack:
    case kCommandMultiplexAll: {
      // The tracks stay loaded while the task is set up.
      const std::vector<TZuzSwizzler<ooObj>> held =
          id == kCommandMultiplexAll ? AllTracks() : SelectedTracks();
      std::vector<ooObj*> tracks;
      for (const TZuzSwizzler<ooObj>& track : held) tracks.push_back(track.Get());
      RunAction(actions.makeVobs, *this, tracks);
      return true;
    }
    case kCommandDataToPlaceHolder:
    case kCommandPlaceHolderToData:
      for (ODataFile* file : SelectedDataFiles()) file->SetPlaceHolder(id == kCommandDataToPlaceHolder, true);
      return true;
    case kCommandChangeColor: {
      ooObjectSelect* selection = ooObjectSelect::Get();
      ooObj* stream = selection ? selection->FindFirstOfClass(kSubPicStreamClass) : nullptr;
      if (!stream && selection) stream = selection->FindFirstOfClass(kHighlightStreamClass);
      if (stream) RunAction(actions.changeColor, *this, *stream);
      return true;
    }
    case kCommandMpeg2AudioInterleave:
      RunAction(actions.mpeg2AudioInterleave, *this);
      return true;
    case kCommandAc3Encoder:
      if (!StartChorale()) {
        MString text;
        text.Format(kChoraleStartError, ChoralePath().c_str());
        CMessageAction::Error(nullptr, text.c_str(), kMessageTargetDefault);
      }
      return true;
    case kCommandExportScript:
      RunAction(actions.exportScript, *this);
      return true;
    case kCommandSaveAsTemplate:
      SaveAsTemplate(*this);
      return true;
    case kCommandSave:
    case kCommandSaveAs:
      SaveAsAskingPath();
      return true;
    case kCommandTrackStreamSettings:
      RunAction(actions.trackStreamSettings, *this);
      return true;
    case kCommandReplaceDataPath:
      RunAction(actions.replaceDataFilePath, *this);
      return true;
    case kCommandHelpContents:
      if (CQuillmarkApp* app = CQuillmarkApp::GetApp()) app->ShowHelpContents();
      return true;
    case kCommandWebSite:
      if (CQuillmarkApp* app = CQuillmarkApp::GetApp()) app->ShowWebSite();
      return true;
    case kCommandNoAction:
    case kCommandRunExplorer:
      return true;
    default:
      return false;
  }
}

bool CQuillmarkProDoc::UpdateOwnCommand(uint32_t id, CDummyCmdUI& state) {
  switch (id) {
    case kCommandEncodeData:
      state.Enable(SelectionHolds(kOStillClassId) || SelectionHolds(kOSubPicClassId));
      return true;
    case kCommandMultiplexTrack:
      state.Enable(!SelectedTracks().empty());
      return true;
    case kCommandDataToPlaceHolder:
    case kCommandPlaceHolderToData: {
      const bool wanted = id == kCommandPlaceHolderToData;
      const std::vector<ODataFile*> files = SelectedDataFiles();
      state.Enable(std::any_of(files.begin(), files.end(),
                               [wanted](ODataFile* file) { return file->IsPlaceHolder() == wanted; }));
      return true;
    }
    case kCommandChangeColor:
      state.Enable(SelectionHolds(kSubPicStreamClass) || SelectionHolds(kHighlightStreamClass));
      return true;
    case kCommandMultiplexAll:
    case kCommandExportScript:
    case kCommandSaveAsTemplate:
    case kCommandTrackStreamSettings:
    case kCommandHelpContents:
    case kCommandWebSite:
      state.Enable(true);
      return true;
    case kCommandNoAction:
    case kCommandRunExplorer:
      // Entries that leave the item as it is.
      return true;
    default:
      return false;
  }
}

void CQuillmarkProDoc::EncodeSelectedData() {
  SShellServices& actions = ShellServices();
  for (ooObj* object : SelectedObjects()) {
    if (object->IsInstanceOf(kODataFileClassId)) {
      auto* file = dynamic_cast<ODataFile*>(object);
      if (file && file->IsPlaceHolder()) {
        MString text;
        text.Format(kPlaceHolderEncodeError, NameOf(object).c_str());
        CMessageAction::Error(nullptr, text.c_str(), kMessageTargetDefault);
        continue;
      }
    }
    if (object->IsInstanceOf(kOStillClassId) && !object->IsInstanceOf(kMpiStillClass))
      RunAction(actions.encodeStill, *object);
    else if (object->IsInstanceOf(kOSubPicClassId))
      RunAction(actions.encodeSubPicture, *object);
  }
}

std::vector<TZuzSwizzler<ooObj>> CQuillmarkProDoc::SelectedTracks() {
  // A track selected twice over (itself and a scene of it) is made once.
  std::vector<TZuzSwizzler<ooObj>> tracks;
  for (ooObj* object : SelectedObjects()) {
    ooObj* track = TrackOf(object);
    if (track && std::none_of(tracks.begin(), tracks.end(),
                              [track](const TZuzSwizzler<ooObj>& kept) { return kept.Get() == track; }))
      tracks.emplace_back(track);
  }
  return tracks;
}

std::vector<TZuzSwizzler<ooObj>> CQuillmarkProDoc::AllTracks() {
  std::vector<TZuzSwizzler<ooObj>> tracks;
  std::unique_ptr<ooIterator> walk(ooObj::NewClassIterator(GetDatabase(), kOTrackClassId, nullptr, true));
  for (ooObj* track = ooIterator::SafeCurrent(walk.get()); track; track = ooIterator::SafeNext(walk.get()))
    tracks.emplace_back(track);
  return tracks;
}

void CQuillmarkProDoc::SaveAsAskingPath() {
  IQuillmarkWindows* windows = GetQuillmarkWindows();
  if (!windows) return;
  const MString path = windows->AskSavePath(MString(GetPathName().c_str()));
  if (!path.IsEmpty()) OnSaveDocument(path.c_str());
}
