// The project document's command table and its own commands.
#include "DocCommands.h"

#include <algorithm>
#include <map>
#include <memory>

#include "CommandIds.h"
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

// Routes a command id to whoever carries it out and brings its menu item up to date. An id is
// tried first as an object command, then in a sorted table of commands forwarded to the active
// command process, and last in a map of the document's own commands. Own commands mostly gather
// what they need from the global selection or the database and hand it to an action in
// ShellServices(). Both tables are built on first use and stay unchanged afterwards.
constexpr int32_t kMpiStillClass = 87;
constexpr int32_t kSubPicStreamClass = 154;
constexpr int32_t kHighlightStreamClass = 159;

// Builds the table from runs of ids: a named id, an unnamed id, or a range
// of unnamed ids (from first to last).
std::vector<SForwardedCommand> MakeForwardedCommands() {
  struct SRun {
    uint32_t first;
    const char16_t* name;
    uint32_t last = 0;  // 0: the run is the first id alone
  };
  // The rows must stand in ascending id order, with no range overlapping its neighbours, because
  // FindForwardedCommand searches the finished table by halves. A row put out of order can make
  // its own id or others impossible to find. The name is no key: Select appears for two different
  // ids.
  static constexpr SRun kRuns[] = {
      {kCmdAlignBottom, u"Bottom Alignment"},
      {kCmdAlignLeft, u"Left Alignment"},
      {kCmdAlignTop, u"Top Alignment"},
      {kCmdAlignRight, u"Right Alignment"},
      {kCmdDefaultAttributes, u"Default Attributes"},
      {kCmdUnnamed33007, u""},
      {kCmdEncodeList, u"Encode List"},
      {kCmdUnnamed33011, u""},
      {kCmdFirstScene, u"First Scene"},
      {kCmdGoDown, u"Go Down"},
      {kCmdGoLeft, u"Go Left"},
      {kCmdGoUp, u"Go Up"},
      {kCmdGoRight, u"Go Right"},
      {kCmdReplacePlaceHolder, u"Replace Place Holder"},
      {kCmdImportSubtitle, u"Import Subtitle"},
      {kCmdLastScene, u"Last Scene"},
      {kCmdLinkDown, u"Link Down"},
      {kCmdUnnamed33023, u""},
      {kCmdLinkLeft, u"Link Left"},
      {kCmdUnnamed33025, u""},
      {kCmdLinkRight, u"Link Right"},
      {kCmdUnnamed33027, u""},
      {kCmdLinkUp, u"Link Up"},
      {kCmdUnnamed33029, u""},
      {kCmdMenuEditor, u"Menu Editor"},
      {kCmdUnnamed33034, u""},
      {kCmdNewAngle, u"New Angle"},
      {kCmdNewAudioStream, u"New Audio Stream"},
      {kCmdNewButton, u"New Button"},
      {kCmdNewData, u"New Data"},
      {kCmdNewStop, u"New Stop"},
      {kCmdNewFade, u"New Fade"},
      {kCmdNewFolder, u"New Folder"},
      {kCmdNewHighlight, u"New Highlight"},
      {kCmdNewPlaceHolder, u"New Place holder"},
      {kCmdNewScene, u"New Scene"},
      {kCmdNewScroll, u"New Scroll"},
      {kCmdNewSubpictureStream, u"New Subpicture Stream"},
      {kCmdNewStory, u"New Story"},
      {kCmdNewTrack, u"New Track"},
      {kCmdNewWipe, u"New Wipe"},
      {kCmdNextIFrame, u"Next I Frame"},
      {kCmdNextScene, u"Next Scene"},
      {kCmdParentalEditor, u"Parental Editor"},
      {kCmdDataPlay, u"Play"},
      {kCmdPreviousIFrame, u"Previous I Frame"},
      {kCmdPreviousScene, u"Previous Scene"},
      {kCmdProjectSettings, u"Project Settings"},
      {kCmdUnnamed33067, u""},
      {kCmdScreenView, u"Screen View"},
      {kCmdAddScenarioItem, u"Add Scenario Item"},
      {kCmdAlign, u"Align"},
      {kCmdAudioApplicationMode, u"Audio Application Mode"},
      {kCmdUnnamed33072, u""},
      {kCmdDeleteScenarioItem, u"Delete Scenario Item"},
      {kCmdUnnamed33074, u""},
      {kCmdExport, u"Export"},
      {kCmdGoUpPgcLink, u"Go Up PGC Link"},
      {kCmdUnnamed33077, u""},
      {kCmdImport, u"Import"},
      {kCmdUnnamed33080, u"", kCmdUnnamed33088},
      {kCmdNextPgcLink, u"Next PGC Link"},
      {kCmdNavigationSimulator, u"Navigation Simulator"},
      {kCmdPreviousPgcLink, u"Previous PGC Link"},
      {kCmdUnnamed33093, u"", kCmdUnnamed33098},
      {kCmdShowCommandLinks, u"Show/Hide Command Links"},
      {kCmdUnnamed33100, u""},
      {kCmdSortTracks, u"Sort Tracks"},
      {kCmdSelectButton, u"Select Button"},
      {kCmdSelect, u"Select"},
      {kCmdColorPalette, u"Color Palette"},
      {kCmdCleanVob, u"Clean Binary"},
      {kCmdCleanAll, u"Clean All VOB Files"},
      {kCmdShowLeftLink, u"Show Left Link"},
      {kCmdMakeSameWidth, u"Horizontal alignment"},
      {kCmdMakeSameHeight, u"Vertical Alignment"},
      {kCmdShowAngles, u"Show Angles"},
      {kCmdShowAudioStreams, u"Show Audio Streams"},
      {kCmdShowDownLink, u"Show Down Link"},
      {kCmdShowHighlightStreams, u"Show Highlight Streams"},
      {kCmdShowMainStream, u"Show Main Stream"},
      {kCmdShowRightLink, u"Show Right Link"},
      {kCmdShowStories, u"Show Stories"},
      {kCmdShowSubpictureStreams, u"Show Subpicture Streams"},
      {kCmdShowUpLink, u"Show Up Link"},
      {kCmdStreamView, u"Stream View"},
      {kCmdDataStop, u"Stop"},
      {kCmdSimulation, u"Simulation"},
      {kCmdDesignMode, u"Design Mode"},
      {kCmdHardDecoder, u"Hard Decoder"},
      {kCmdSoftDecoder, u"Soft Decoder"},
      {kCmdVerifyTrack, u"Verify Track"},
      {kCmdDetails, u"Details"},
      {kCmdLargeIcons, u"Large Icons"},
      {kCmdListView, u""},
      {kCmdSmallIcons, u""},
      {kCmdZoomIn, u"Zoom In"},
      {kCmdUnnamed33143, u""},
      {kCmdZoomOut, u"Zoom Out"},
      {kCmdUnnamed33232, u"", kCmdUnnamed33234},
      {kCmdCssSettings, u"CSS Settings"},
      {kCmdNewMultiFileData, u"Multi-File Data"},
      {kCmdSelectTool, u"Select"},
      {kCmdCommandTool, u"Link Command"},
      {kCmdShowGrid, u"Show Grid"},
      {kCmdSnapToGrid, u"Snap to Grid"},
      {kCmdShowPrevPgcLinks, u"Show Prev PGC Links"},
      {kCmdShowNextPgcLinks, u"Show Next PGC Links"},
      {kCmdShowGoUpPgcLinks, u"Show Go Up PGC Links"},
      {kCmdBringToTop, u"Bring To Top"},
      {kCmdChaptersEditor, u"Chapters Editor"},
      {kCmdUseMovieImage, u"Use movie image for PGC and Program"},
      {kCmdAlignHighlight, u"Align Highlight"},
      {kCmdLoopWizard, u"Loop Wizard"},
      {kCmdBranchWizard, u"Branch Wizard..."},
      {kCmdNewVts, u"New VTS..."},
      {kCmdNewTitle, u"New Title..."},
      {kCmdNewLanguage, u"New Language..."},
      {kCmdNewPgc, u"New PGC..."},
      {kCmdNewProgram, u"New Program..."},
      {kCmdNewCell, u"New Cell..."},
      {kCmdEditTrack, u"Edit Track"},
      {kCmdImportChapter, u"Import Chapter"},
  };
  // These ids are passed on to the command process when chosen, but UpdateCommand does not ask the
  // process for their state. They must also appear in kRuns, alone or within a range, since the
  // flag is set only on ids listed there.
  static constexpr uint32_t kCarryOnly[] = {kCmdUnnamed33072, kCmdUnnamed33093, kCmdUnnamed33094,
                                            kCmdUnnamed33232, kCmdUnnamed33233, kCmdUnnamed33234};
  std::vector<SForwardedCommand> commands;
  // Both ends of a range are included. A single id has last 0, so max makes the range end at
  // first: 500 with last 0 gives one entry, while 500 with last 503 gives four, all sharing the
  // run's name.
  for (const SRun& run : kRuns)
    for (uint32_t id = run.first; id <= std::max(run.first, run.last); ++id)
      commands.push_back(
          {id, run.name,
           std::find(std::begin(kCarryOnly), std::end(kCarryOnly), id) != std::end(kCarryOnly)});
  return commands;
}

// The selected objects in selection order.
std::vector<ooObj*> SelectedObjects() {
  // The result is a copy of the selection's pointers, so callers loop over a fixed list and not
  // over the live selection while their actions run. It is empty when there is no selection
  // object, and null entries are left out. The pointers are plain and do not themselves hold the
  // objects.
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
  // A track counts as its own track, so the search through the parents is needed only for other
  // objects.
  return object->IsInstanceOf(kOTrackClassId) ? object : object->FindParentOfClass(kOTrackClassId);
}

// The selected data files, each with its place-holder flag.
std::vector<ODataFile*> SelectedDataFiles() {
  std::vector<ODataFile*> files;
  // The class id and the C++ type are both checked, so the list never holds a null pointer.
  for (ooObj* object : SelectedObjects())
    if (object->IsInstanceOf(kODataFileClassId))
      if (auto* file = dynamic_cast<ODataFile*>(object)) files.push_back(file);
  return files;
}

MString NameOf(ooObj* object) {
  MString name;
  // The name property comes first; the object name stands in only when the property cannot be
  // read. A property that is read but empty is returned as it is.
  if (object->GetPropertyValue(nullptr, kOElementNameId, &name)) return name;
  return object->GetObjectName();
}

// An action that has not been set is passed over silently. The command that asked for it still
// counts as handled, because RunOwnCommand answers true whatever the action did.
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
  // The search gives the first entry whose id is not below the key, which may belong to another
  // command. With ids 10 and 20, a search for 15 stops at 20, so the equality test below is what
  // turns it into null.
  const auto found =
      std::lower_bound(commands.begin(), commands.end(), id,
                       [](const SForwardedCommand& command, uint32_t key) { return command.id < key; });
  return found != commands.end() && found->id == id ? &*found : nullptr;
}

// ---- CQuillmarkProDoc's routing -----------------------------------------------------

bool CQuillmarkProDoc::OnCommand(uint32_t id) {
  // An object command ends here even when HandleObjectCommand declined it, so it never reaches the
  // command process or the document's own table.
  if (ooObjectCommands::HandleObjectCommand(id) || ooObjectCommands::IsObjectCommand(id)) return true;
  // A forwarded command is claimed even when no command process is active; it then does nothing.
  // This keeps an id found in the forwarded table from falling through to the own commands.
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
  if ((forwarded && !forwarded->carryOnly) || id == kCmdDefaultSettings) {
    // Without an active process the item's state is not touched, yet the answer is still true, so
    // the caller takes the update as done.
    if (CCommandProcess* process = GetActiveCommandProcess()) process->UpdateCommandState(id, state);
    return true;
  }
  // What is left here is carry-only: the document runs the command but answers false, leaving the
  // item's state to others.
  if (forwarded) return false;
  return UpdateOwnCommand(id, state);
}

bool CQuillmarkProDoc::HasCommand(uint32_t id) {
  // This must cover the same three groups that OnCommand tries. It tells only that the id is
  // known, not that the command is enabled or would do anything now.
  return ooObjectCommands::IsObjectCommand(id) || FindForwardedCommand(id) || FindOwnCommand(id);
}

// ---- the document's own commands -----------------------------------------------------

// One of the document's own commands: what it does, and how its item is
// brought up to date (answering true), or null where the document leaves
// the item's state to others.
struct CQuillmarkProDoc::SOwnCommand {
  // Both members are plain function pointers, so the lambdas stored in them must not capture;
  // whatever they need comes in through doc and id. The id lets one function serve two commands.
  void (*run)(CQuillmarkProDoc& doc, uint32_t id);
  bool (*update)(CQuillmarkProDoc& doc, uint32_t id, CDummyCmdUI& state);
};

namespace {

bool EnableAlways(CQuillmarkProDoc&, uint32_t, CDummyCmdUI& state) {
  state.Enable(true);
  return true;
}

// Entries that leave the item as it is.
bool LeaveAsItIs(CQuillmarkProDoc&, uint32_t, CDummyCmdUI&) { return true; }

// Stands in the table so that its ids are claimed as handled although nothing happens. Leaving
// them out would make OnCommand answer false.
void DoNothing(CQuillmarkProDoc&, uint32_t) {}

}  // namespace

const CQuillmarkProDoc::SOwnCommand* CQuillmarkProDoc::FindOwnCommand(uint32_t id) {
  // Both multiplex commands: the tracks stay loaded while the task is set up.
  const auto multiplex = [](CQuillmarkProDoc& doc, uint32_t id) {
    // The raw pointers in tracks are taken from these holders, so held must stay in scope until
    // makeVobs returns.
    const std::vector<TZuzSwizzler<ooObj>> held =
        id == kCmdMultiplexAll ? doc.AllTracks() : doc.SelectedTracks();
    std::vector<ooObj*> tracks;
    for (const TZuzSwizzler<ooObj>& track : held) tracks.push_back(track.Get());
    RunAction(ShellServices().makeVobs, doc, tracks);
  };
  const auto placeHolder = [](CQuillmarkProDoc&, uint32_t id) {
    // One function serves both directions: the flag is true for kCmdDataToPlaceHolder and false
    // for kCmdPlaceHolderToData. It is set on each selected data file, including those already in
    // that state.
    for (ODataFile* file : SelectedDataFiles()) file->SetPlaceHolder(id == kCmdDataToPlaceHolder, true);
  };
  const auto placeHolderState = [](CQuillmarkProDoc&, uint32_t id, CDummyCmdUI& state) {
    // The wanted state is the one the command changes from. Place holder to data needs a selected
    // file that is a place holder; data to place holder needs one that is not. One such file is
    // enough, so a mixed selection enables both commands, and an empty one neither.
    const bool wanted = id == kCmdPlaceHolderToData;
    const std::vector<ODataFile*> files = SelectedDataFiles();
    state.Enable(std::any_of(files.begin(), files.end(),
                             [wanted](ODataFile* file) { return file->IsPlaceHolder() == wanted; }));
    return true;
  };
  // Save and Save As share this function, so both ask for a path.
  const auto save = [](CQuillmarkProDoc& doc, uint32_t) { doc.SaveAsAskingPath(); };
  // Built once, on the first lookup. A null update makes UpdateOwnCommand answer false, which
  // differs from LeaveAsItIs: that one also leaves the item alone but answers true.
  static const std::map<uint32_t, SOwnCommand> commands = {
      {kCmdDefaultSettings,
       {[](CQuillmarkProDoc& doc, uint32_t) {
          if (ODefaultInfo* defaults = ODefaultInfo::GetRoot(doc.GetDatabase()))
            RunAction(ShellServices().defaultSettings, doc, *defaults);
        },
        nullptr}},
      {kCmdEncodeData,
       {[](CQuillmarkProDoc& doc, uint32_t) { doc.EncodeSelectedData(); },
        [](CQuillmarkProDoc&, uint32_t, CDummyCmdUI& state) {
          state.Enable(SelectionHolds(kOStillClassId) || SelectionHolds(kOSubPicClassId));
          return true;
        }}},
      {kCmdMultiplexTrack,
       {multiplex,
        [](CQuillmarkProDoc& doc, uint32_t, CDummyCmdUI& state) {
          // Tests the same list the command would use, so a selected scene is enough to enable it
          // through the track it lies in.
          state.Enable(!doc.SelectedTracks().empty());
          return true;
        }}},
      {kCmdMultiplexAll, {multiplex, EnableAlways}},
      {kCmdDataToPlaceHolder, {placeHolder, placeHolderState}},
      {kCmdPlaceHolderToData, {placeHolder, placeHolderState}},
      {kCmdChangeColor,
       {[](CQuillmarkProDoc& doc, uint32_t) {
          ooObjectSelect* selection = ooObjectSelect::Get();
          // A subpicture stream wins over a highlight stream wherever each stands in the
          // selection; the highlight class is looked for only when no subpicture stream is found.
          ooObj* stream = selection ? selection->FindFirstOfClass(kSubPicStreamClass) : nullptr;
          if (!stream && selection) stream = selection->FindFirstOfClass(kHighlightStreamClass);
          if (stream) RunAction(ShellServices().changeColor, doc, *stream);
        },
        [](CQuillmarkProDoc&, uint32_t, CDummyCmdUI& state) {
          state.Enable(SelectionHolds(kSubPicStreamClass) || SelectionHolds(kHighlightStreamClass));
          return true;
        }}},
      {kCmdMpeg2AudioInterleave,
       {[](CQuillmarkProDoc& doc, uint32_t) { RunAction(ShellServices().mpeg2AudioInterleave, doc); },
        nullptr}},
      {kCmdAc3Encoder,
       {[](CQuillmarkProDoc&, uint32_t) {
          if (!StartChorale()) {
            MString text;
            text.Format(kChoraleStartError, ChoralePath().c_str());
            CMessageAction::Error(nullptr, text.c_str(), kMessageTargetDefault);
          }
        },
        nullptr}},
      {kCmdExportScript,
       {[](CQuillmarkProDoc& doc, uint32_t) { RunAction(ShellServices().exportScript, doc); }, EnableAlways}},
      {kCmdSaveAsTemplate, {[](CQuillmarkProDoc& doc, uint32_t) { SaveAsTemplate(doc); }, EnableAlways}},
      {kCmdSave, {save, nullptr}},
      {kCmdSaveAs, {save, nullptr}},
      {kCmdTrackStreamSettings,
       {[](CQuillmarkProDoc& doc, uint32_t) { RunAction(ShellServices().trackStreamSettings, doc); },
        EnableAlways}},
      {kCmdReplaceDataPath,
       {[](CQuillmarkProDoc& doc, uint32_t) { RunAction(ShellServices().replaceDataFilePath, doc); },
        nullptr}},
      {kCmdHelpContents,
       {[](CQuillmarkProDoc&, uint32_t) {
          if (CQuillmarkApp* app = CQuillmarkApp::GetApp()) app->ShowHelpContents();
        },
        EnableAlways}},
      {kCmdWebSite,
       {[](CQuillmarkProDoc&, uint32_t) {
          if (CQuillmarkApp* app = CQuillmarkApp::GetApp()) app->ShowWebSite();
        },
        EnableAlways}},
      {kCmdNoAction, {DoNothing, LeaveAsItIs}},
      {kCmdRunExplorer, {DoNothing, LeaveAsItIs}},
  };
  const auto found = commands.find(id);
  // The pointer leads into the static map, which is not changed after it is built, so callers may
  // keep it.
  return found == commands.end() ? nullptr : &found->second;
}

bool CQuillmarkProDoc::RunOwnCommand(uint32_t id) {
  const SOwnCommand* command = FindOwnCommand(id);
  if (!command) return false;
  command->run(*this, id);
  return true;
}

bool CQuillmarkProDoc::UpdateOwnCommand(uint32_t id, CDummyCmdUI& state) {
  const SOwnCommand* command = FindOwnCommand(id);
  // False covers both an id unknown to the table and a known one without an update function; the
  // caller cannot tell them apart.
  return command && command->update && command->update(*this, id, state);
}

void CQuillmarkProDoc::EncodeSelectedData() {
  SShellServices& actions = ShellServices();
  for (ooObj* object : SelectedObjects()) {
    if (object->IsInstanceOf(kODataFileClassId)) {
      auto* file = dynamic_cast<ODataFile*>(object);
      // A place holder is reported by name and skipped, and the loop goes on with the remaining
      // objects. Three selected files with one place holder give one message and leave the other
      // two to the class tests below.
      if (file && file->IsPlaceHolder()) {
        MString text;
        text.Format(kPlaceHolderEncodeError, NameOf(object).c_str());
        CMessageAction::Error(nullptr, text.c_str(), kMessageTargetDefault);
        continue;
      }
    }
    // Stills of kMpiStillClass are kept out of still encoding. Objects that match neither branch
    // are passed over without a message, so a mixed selection is allowed.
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
    // Tracks keep the order in which they are first met: a scene of track A, then track B, then A
    // itself gives A, B. Objects outside any track add nothing.
    if (track && std::none_of(tracks.begin(), tracks.end(),
                              [track](const TZuzSwizzler<ooObj>& kept) { return kept.Get() == track; }))
      tracks.emplace_back(track);
  }
  return tracks;
}

std::vector<TZuzSwizzler<ooObj>> CQuillmarkProDoc::AllTracks() {
  std::vector<TZuzSwizzler<ooObj>> tracks;
  // The iterator is owned here and freed on return; the holders in tracks are what the caller
  // gets.
  std::unique_ptr<ooIterator> walk(ooObj::NewClassIterator(GetDatabase(), kOTrackClassId, nullptr, true));
  for (ooObj* track = ooIterator::SafeCurrent(walk.get()); track; track = ooIterator::SafeNext(walk.get()))
    tracks.emplace_back(track);
  return tracks;
}

void CQuillmarkProDoc::SaveAsAskingPath() {
  IQuillmarkWindows* windows = GetQuillmarkWindows();
  if (!windows) return;
  const MString path = windows->AskSavePath(MString(GetPathName().c_str()));
  // An empty path from the dialog means there is nothing to save to, so the document is left
  // unsaved.
  if (!path.IsEmpty()) OnSaveDocument(path.c_str());
}
