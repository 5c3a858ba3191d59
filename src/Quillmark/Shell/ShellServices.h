// The shell's services record: what the application, the project document
// and their commands reach in the parts of the program that come later
// (the windows, the editors' dialogs, the encoders, the wizards, the
// simulation front end, the script import and export). The program's
// composition root fills every member; each member's comment says who
// fills it there. An empty member leaves its step doing nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Services.h"

class CChangeDisplayColorDialogFace;
class CChangePathDialogFace;
class CQuillmarkDBApp;
class CQuillmarkProDoc;
class CTimecode;
class CTrackSettingsDialogFace;
class IBatchImportEncoder;
class IQuillmarkProjectWizard;
class IQuillmarkSimSupervisor;
class IQuillmarkTimeWrappers;
class MString;
class ODefaultInfo;
class ooObj;

// The process's working-set limits: the current minimum, and a request
// for a new minimum and maximum (true when granted). Linux keeps no such
// limits: the minimum reads 0 and every request is granted.
struct SWorkingSetControl {
  std::function<uint64_t()> getMinimum;
  std::function<bool(uint64_t minimum, uint64_t maximum)> request;
  explicit operator bool() const { return getMinimum && request; }
};

struct SShellServices : CServiceRecord {
  SShellServices();

  // ---- the application ------------------------------------------------------------
  // (The windows and the project dialogs are objects the program makes,
  // which install themselves for their life: SetQuillmarkWindows,
  // SetQuillmarkProjectDialogs.)
  // The working-set limits start-up asks for (a working default here).
  TService<SWorkingSetControl> workingSetControl;
  // Registers and releases the application's property entry and display
  // kinds (the scenario editor's window part).
  TService<std::function<void()>> registerPropertyKinds{this, "registerPropertyKinds"};
  TService<std::function<void()>> releasePropertyKinds{this, "releasePropertyKinds"};
  // Makes the simulation supervisor; deletes the simulation window when it
  // exists (the simulation front end's window part).
  TService<std::function<std::unique_ptr<IQuillmarkSimSupervisor>()>> makeSimSupervisor{this,
                                                                                        "makeSimSupervisor"};
  TService<std::function<void()>> deleteSimWindow{this, "deleteSimWindow"};
  // Makes the editors' time wrapper list when the application is made
  // (the scenario editor's window part).
  TService<std::function<std::unique_ptr<IQuillmarkTimeWrappers>()>> makeTimeWrappers{this,
                                                                                      "makeTimeWrappers"};
  // "New" at start-up: the last project or the project manager; false when
  // no project was opened (a working default here: the shell's own).
  TService<std::function<bool(CQuillmarkDBApp& app)>> newCommand;
  // "New" outside start-up: a new project from the wizard (the shell's
  // window part), and the wizard it runs.
  TService<std::function<void(CQuillmarkDBApp& app)>> newProjectFromWizard{this, "newProjectFromWizard"};
  TService<std::function<std::unique_ptr<IQuillmarkProjectWizard>()>> makeProjectWizard{this,
                                                                                        "makeProjectWizard"};

  // ---- the project commands ------------------------------------------------------
  // "Import...": a new project from a script the user chooses; false when
  // nothing was imported (the script module's window part).
  TService<std::function<bool(CQuillmarkDBApp& app)>> importScript{this, "importScript"};
  // Stores the subtitle editor's default durations (process-wide values)
  // and writes them to the profile (the simulation front end's window
  // part).
  TService<std::function<void(const CTimecode& duration)>> storeNtscSubtitleDuration{
      this, "storeNtscSubtitleDuration"};
  TService<std::function<void(const CTimecode& duration)>> storePalSubtitleDuration{
      this, "storePalSubtitleDuration"};
  // The project template folder (a working default here: the program's
  // "Project Templates" folder).
  TService<std::function<MString()>> templateFolder;

  // ---- the document's own commands ---------------------------------------------
  // kCmdDefaultSettings: the default settings dialog (the shell's window part).
  TService<std::function<void(CQuillmarkProDoc&, ODefaultInfo&)>> defaultSettings{this, "defaultSettings"};
  // kCmdEncodeData: a still that is not an MPI still, and a sub-picture, encoded
  // (the data editor).
  TService<std::function<void(ooObj& still)>> encodeStill{this, "encodeStill"};
  TService<std::function<void(ooObj& subPicture)>> encodeSubPicture{this, "encodeSubPicture"};
  // kCmdMultiplexTrack, kCmdMultiplexAll: one VOB-making task over the tracks, in order (the
  // track editor).
  TService<std::function<void(CQuillmarkProDoc&, const std::vector<ooObj*>& tracks)>> makeVobs{this,
                                                                                               "makeVobs"};
  // kCmdChangeColor: the colour changer on a sub-picture or highlight stream (the
  // shell's window part), and its dialog.
  TService<std::function<void(CQuillmarkProDoc&, ooObj& stream)>> changeColor{this, "changeColor"};
  TService<std::function<std::unique_ptr<CChangeDisplayColorDialogFace>()>> makeChangeDisplayColorDialog{
      this, "makeChangeDisplayColorDialog"};
  // kCmdMpeg2AudioInterleave: the MPEG-2 audio interleave dialog (the shell's window part).
  TService<std::function<void(CQuillmarkProDoc&)>> mpeg2AudioInterleave{this, "mpeg2AudioInterleave"};
  // kCmdExportScript: the project exported to a script (the script module's window
  // part).
  TService<std::function<void(CQuillmarkProDoc&)>> exportScript{this, "exportScript"};
  // kCmdTrackStreamSettings: the track stream settings of the selection, and their dialog
  // (the shell's window part).
  TService<std::function<void(CQuillmarkProDoc&)>> trackStreamSettings{this, "trackStreamSettings"};
  TService<std::function<std::unique_ptr<CTrackSettingsDialogFace>()>> makeTrackSettingsDialog{
      this, "makeTrackSettingsDialog"};
  // kCmdReplaceDataPath: the replacement of data file paths, and its dialog (the
  // shell's window part).
  TService<std::function<void(CQuillmarkProDoc&)>> replaceDataFilePath{this, "replaceDataFilePath"};
  TService<std::function<std::unique_ptr<CChangePathDialogFace>()>> makeChangePathDialog{
      this, "makeChangePathDialog"};

  // ---- imports ----------------------------------------------------------------------
  // The encoding starts of newly imported assets (the data editor).
  TService<IBatchImportEncoder*> importEncoder{this, "importEncoder"};
};

// The process's record.
SShellServices& ShellServices();
