// The application's commands that choose which project is open: "New"
// (the start-up choice of the most recent project or the project manager,
// later the project wizard), the project manager, "Open...", the recent
// files, "Import..." of a script into a new project, new projects from
// project templates, the open project saved as a template, and the
// preferences. Those that open or create a project are refused while a
// background task is registered or the simulator plays (the busy guard).
//
// The dialogs are reached through IQuillmarkProjectDialogs, which the
// window part installs; what later parts of the program provide (the
// script import, the storing of the subtitle durations) comes through the
// shell's services record (ShellServices.h).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "CommandIds.h"
#include "MString.h"

class CAppCommandTable;
class CQuillmarkDBApp;
class CQuillmarkProDoc;
class CTimecode;

// The project manager's result for OK; its buttons "Import" and "New"
// answer their commands' ids (kCmdImportScript, kCmdFileNew), Cancel 2.
inline constexpr int32_t kProjectManagerOk = 1;

inline constexpr char16_t kBusyOpenText[] =
    u"Cannot open new scenario because there are background tasks running. Please wait for a moment and try "
    u"again.";
inline constexpr char16_t kBusyCreateText[] =
    u"Cannot create new scenario because there are background tasks running. Please wait for a moment and "
    u"try "
    u"again.";

// The preferences the preference dialog edits. The durations are time-code
// texts (at 30 frames a second for NTSC, 25 for PAL).
struct SQuillmarkPreferences {
  bool expandPGC = true;
  bool openRecent = true;
  MString ntscDuration = MString(u"00:00:02:00");
  MString palDuration = MString(u"00:00:02;00");
};

// The dialogs of these commands.
class IQuillmarkProjectDialogs {
 public:
  virtual ~IQuillmarkProjectDialogs();
  // The project manager over the paths (recent list order); its result
  // (kProjectManagerOk, kCmdImportScript, kCmdFileNew, or
  // anything else for cancel) and, on OK, the chosen path.
  virtual int32_t RunProjectManager(const std::vector<MString>& paths, MString& chosen) = 0;
  // Whether another project manager is open (of this user); RaiseProjectManager
  // asks it to come to the front.
  virtual bool IsProjectManagerRunning() = 0;
  virtual void RaiseProjectManager() = 0;
  // The open-file dialog of a project, starting in the folder; empty when
  // cancelled.
  virtual MString AskOpenPath(const MString& folder) = 0;
  // The save-file dialog of a new project (the one filter "Scenario",
  // ".scn"), starting in the folder; empty when cancelled.
  virtual MString AskNewProjectPath(const MString& folder) = 0;
  // The preference dialog over the values; true (and the values changed)
  // on OK.
  virtual bool EditPreferences(SQuillmarkPreferences& preferences) = 0;
};

// Installs the dialogs (null: none; every dialog then answers cancel);
// not owned.
void SetQuillmarkProjectDialogs(IQuillmarkProjectDialogs* dialogs);
IQuillmarkProjectDialogs* GetQuillmarkProjectDialogs();

inline constexpr char16_t kScriptImportMissing[] = u"Script import is not available.";

// The busy guard: true when opening or creating is refused now (a task is
// registered or the simulator plays); the refusal text (kBusyOpenText or
// kBusyCreateText) is then shown on the default page.
bool ProjectBusy(const char16_t* refusal);

// Registers the commands in the application's table.
void AddProjectCommands(CQuillmarkDBApp& app, CAppCommandTable& table);

// The commands' steps.
void OnFileNew(CQuillmarkDBApp& app);
bool OpenMostRecent(CQuillmarkDBApp& app);
void ShowProjectManager(CQuillmarkDBApp& app, bool atStartup);
void OpenProjectFile(CQuillmarkDBApp& app);
// Opens the recent file of the entry; false (the command not handled) when
// there is no such entry or the busy guard refuses.
bool OpenRecentFile(CQuillmarkDBApp& app, int32_t index);
// Opens the project file the user named: one that does not exist is
// refused with a message (never made), one the document cannot open is
// refused with the document's message; true when it is open.
bool OpenExistingProject(CQuillmarkDBApp& app, const MString& path);
void ImportIntoNewProject(CQuillmarkDBApp& app);
void NewFromTemplate(CQuillmarkDBApp& app);
void CreateFromTemplate(CQuillmarkDBApp& app, const MString& templatePath);
// The document's "Save As Template...".
void SaveAsTemplate(CQuillmarkProDoc& doc);
void EditPreferences();

// The template name typed, cleaned: cut to 255 characters, every
// character but an ASCII letter or digit a space.
MString CleanTemplateName(const MString& typed);
// The preferences as the profile and the shared flag hold them.
SQuillmarkPreferences ReadPreferences();
