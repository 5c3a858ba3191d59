// The commands that choose which project is open.
#include "ProjectCommands.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "CommandIds.h"
#include "AppCommandTable.h"
#include "AskUser.h"
#include "DocCommands.h"
#include "File.h"
#include "MessageAction.h"
#include "QuillmarkApp.h"
#include "QuillmarkDoc.h"
#include "QuillmarkProfile.h"
#include "QuillmarkWindows.h"
#include "ShellServices.h"
#include "SimThread.h"
#include "ThreadAction.h"
#include "Timecode.h"
#include "ZuzDatabase.h"
#include "ooObj.h"

namespace {

// Lets the user choose, create or copy a project and then hands its path to the application to
// open. The commands registered in the table run the step functions, which first pass the busy
// guard where they use it, then ask the installed dialogs for a path, and fall back to the project
// manager when an open leaves no project. Templates are plain project files in one folder: a new
// project is a copy of one, and saving a template copies the committed project back there. The
// dialogs pointer is shared, not owned and may be null, in which case the steps that need a dialog
// do nothing.
IQuillmarkProjectDialogs* gDialogs = nullptr;

constexpr char16_t kSection[] = u"Preference";
constexpr char16_t kOpenRecentKey[] = u"Open Recent";
constexpr char16_t kNtscKey[] = u"NTSC Subtitle Duration";
constexpr char16_t kPalKey[] = u"PAL Subtitle Duration";
constexpr char16_t kExtension[] = u".scn";

// MString holds UTF-16 and the file system takes bytes, so the path goes through UTF-8.
std::filesystem::path NativePath(const MString& path) { return std::filesystem::path(path.ToUtf8()); }

MString TemplateFolder() {
  MString folder = ShellServices().templateFolder();
  // An empty folder stays empty: adding the slash to it would name the root folder.
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'/') folder += u"/";
  return folder;
}

// A duration text read at the rate; two seconds when unset or unreadable.
CTimecode ReadDuration(const MString& text, double rate) {
  CTimecode duration(0, 0, 2, 0, rate);
  if (!text.IsEmpty()) duration.SetTime(text.c_str(), rate);
  return duration;
}

void StoreDuration(const std::function<void(const CTimecode&)>& hook, const char16_t* key,
                   const CTimecode& duration) {
  // A hook takes over the storing completely; the profile entry is written here only when the hook
  // is empty.
  if (hook) {
    hook(duration);
    return;
  }
  MString text;
  duration.GetTime(text);
  CQuillmarkProfile::WriteProfileStringW(kSection, key, text.c_str());
}

// Whether a project is open (a failed open leaves none).
bool HasOpenProject(const CQuillmarkDBApp& app) {
  // A document can exist without a database, so testing the document alone would count a failed
  // open as an open project.
  const CQuillmarkProDoc* doc = app.GetDocument();
  return doc && doc->GetDatabase();
}

}  // namespace

IQuillmarkProjectDialogs::~IQuillmarkProjectDialogs() = default;

void SetQuillmarkProjectDialogs(IQuillmarkProjectDialogs* dialogs) { gDialogs = dialogs; }
IQuillmarkProjectDialogs* GetQuillmarkProjectDialogs() { return gDialogs; }

bool ProjectBusy(const char16_t* refusal) {
  const CSimThread* simulator = CSimThread::GetSimThread();
  // A simulator that does not exist or is not playing does not block. Since a refusal shows its
  // message from in here, call this once per command and not as a silent query.
  if (CThreadAction::GetThreadAction()->GetThreadCount() == 0 && !(simulator && simulator->IsPlaying()))
    return false;
  CMessageAction::Inform(nullptr, refusal, kMessageTargetDefault);
  return true;
}

void AddProjectCommands(CQuillmarkDBApp& app, CAppCommandTable& table) {
  // The lambdas keep this pointer, so the application must outlive the table.
  CQuillmarkDBApp* self = &app;
  table.Add(kCmdFileNew, MString(u"&New...\tCtrl+N"), [self] { OnFileNew(*self); });
  table.Add(kCmdProjectManager, MString(u"Project Manager..."), [self] { ShowProjectManager(*self, false); });
  table.Add(kCmdFileOpen, MString(u"Open..."), [self] { OpenProjectFile(*self); });
  for (uint32_t id = kCmdRecentFileFirst; id <= kCmdRecentFileLast; ++id) {
    // Each id maps to its place in the recent list: kCmdRecentFileFirst gives 0, the next id 1.
    // The lambdas copy the index, since the loop variable is gone when they run.
    const auto index = static_cast<int32_t>(id - kCmdRecentFileFirst);
    table.AddDeclining(
        id, MString(), [self, index] { return OpenRecentFile(*self, index); },
        [self, index] {
          const CRecentFileList* recent = self->GetRecentFileList();
          return recent && index < static_cast<int32_t>(recent->GetEntries().size());
        },
        [self, index] {
          // The list is read again for each text, so the item follows it as files are opened. An
          // entry beyond the list's end gives an empty text instead of reading past it.
          const CRecentFileList* recent = self->GetRecentFileList();
          if (!recent || index >= static_cast<int32_t>(recent->GetEntries().size())) return MString();
          return recent->GetEntries()[size_t(index)];
        });
  }
  table.Add(kCmdImportScript, MString(u"Import..."), [self] { ImportIntoNewProject(*self); });
  table.Add(kCmdNewFromTemplate, MString(u"New From Template..."), [self] { NewFromTemplate(*self); });
  table.Add(kCmdPreference, MString(u"Preference..."), [] { EditPreferences(); });
}

void OnFileNew(CQuillmarkDBApp& app) {
  IQuillmarkWindows* windows = GetQuillmarkWindows();
  // The splash goes first so that it does not stand over the dialogs opened below.
  if (app.HasSplash() && windows) windows->DismissSplash();
  // Only the first "New" makes the start-up choice below; later ones go straight to the wizard.
  if (!app.IsFirstNew()) {
    app.NewProjectFromWizard();
    return;
  }
  // The most recent project is opened unless the preference is 0; an unset preference counts as 1.
  // When the list is empty, the file is gone or the open fails, OpenMostRecent answers false and
  // the project manager comes up instead.
  if (CQuillmarkProfile::GetProfileIntW(kSection, kOpenRecentKey, 1) != 0 && OpenMostRecent(app)) return;
  ShowProjectManager(app, true);
}

bool OpenMostRecent(CQuillmarkDBApp& app) {
  const CRecentFileList* recent = app.GetRecentFileList();
  if (!recent || recent->GetEntries().empty()) return false;
  const MString path = recent->GetEntries().front();
  // A missing file is passed over without a message, unlike in OpenExistingProject, because here
  // the user did not name it.
  if (path.IsEmpty() || !MFile::FileExist(path)) return false;
  return app.OpenDocumentFile(path) != nullptr;
}

void ShowProjectManager(CQuillmarkDBApp& app, bool atStartup) {
  IQuillmarkProjectDialogs* dialogs = GetQuillmarkProjectDialogs();
  if (!dialogs) return;
  // Only the start-up path gives way to a project manager that is already running; the menu
  // command goes on to run the dialog.
  if (atStartup && dialogs->IsProjectManagerRunning()) {
    dialogs->RaiseProjectManager();
    return;
  }
  // A project that cannot be opened (the document told why) brings the
  // project manager back.
  for (;;) {
    // Read again on each round, because a failed open may have changed the list.
    std::vector<MString> paths;
    if (const CRecentFileList* recent = app.GetRecentFileList()) paths = recent->GetEntries();
    MString chosen;
    // The result mixes kProjectManagerOk with command ids from the dialog's buttons; anything
    // unknown, cancel included, ends in the default case.
    switch (dialogs->RunProjectManager(paths, chosen)) {
      case kProjectManagerOk:
        // Tested only after OK, so the project manager can be looked through while tasks run. A
        // refusal ends the command instead of showing the dialog again.
        if (ProjectBusy(kBusyOpenText)) return;
        if (app.OpenDocumentFile(chosen)) return;
        // Leaves the switch but not the loop, so the project manager is shown again.
        break;
      case kCmdImportScript:
        ImportIntoNewProject(app);
        return;
      case kCmdFileNew:
        app.NewProjectFromWizard();
        return;
      default:
        return;
    }
  }
}

bool OpenExistingProject(CQuillmarkDBApp& app, const MString& path) {
  if (path.IsEmpty() || !MFile::FileExist(path)) {
    MString text;
    text.Format(u"Unable to open %s: the file does not exist.", path.c_str());
    CAskUser::Message(text, kAskIconExclamation);
    return false;
  }
  return app.OpenDocumentFile(path) != nullptr;
}

void OpenProjectFile(CQuillmarkDBApp& app) {
  if (ProjectBusy(kBusyOpenText)) return;
  IQuillmarkProjectDialogs* dialogs = GetQuillmarkProjectDialogs();
  if (!dialogs) return;
  const MString path = dialogs->AskOpenPath(CQuillmarkDirectories::GetScenarioDirectory());
  // Three cases end here quietly: the dialog was cancelled, the project opened, or the open failed
  // but another project is still open. Only a failure that leaves nothing open brings up the
  // project manager.
  if (!path.IsEmpty() && !app.OpenDocumentFile(path) && !HasOpenProject(app)) ShowProjectManager(app, false);
}

bool OpenRecentFile(CQuillmarkDBApp& app, int32_t index) {
  const CRecentFileList* recent = app.GetRecentFileList();
  // The index is checked again because the list may have become shorter since the menu was shown.
  if (!recent || index < 0 || index >= static_cast<int32_t>(recent->GetEntries().size())) return false;
  if (ProjectBusy(kBusyOpenText)) return false;
  if (!OpenExistingProject(app, recent->GetEntries()[size_t(index)]) && !HasOpenProject(app))
    ShowProjectManager(app, false);
  // A failed open still counts as handled, since the user has already been told; false is kept for
  // a missing entry and a busy refusal.
  return true;
}

void ImportIntoNewProject(CQuillmarkDBApp& app) {
  if (ProjectBusy(kBusyCreateText)) return;
  const SShellServices& services = ShellServices();
  if (!services.importScript) {
    CMessageAction::Inform(nullptr, kScriptImportMissing, kMessageTargetDefault);
    return;
  }
  services.importScript(app);
  // The document is fetched after the import, so that the editors refreshed belong to the project
  // open now and not to the one before.
  if (CQuillmarkProDoc* doc = app.GetDocument()) doc->RefreshEditors();
}

void NewFromTemplate(CQuillmarkDBApp& app) {
  const MString folder = TemplateFolder();
  std::vector<MString> names;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(NativePath(folder), error), end; !error && entry != end;
       entry.increment(error)) {
    const std::filesystem::path& file = entry->path();
    // The comparison is exact, so "Film.SCN" is not listed. An error on a single entry does not
    // end the loop, because the increment sets the error code anew before it is tested.
    if (file.extension() == ".scn" && entry->is_regular_file(error))
      names.push_back(MString::FromUtf8(file.stem().string()));
  }
  if (names.empty()) {
    CAskUser::Message(MString(u"Cannot find any project templates."));
    return;
  }
  // The first name found is preselected. Directory order is unspecified, so this need not be the
  // first in the alphabet.
  MString chosen = names.front();
  if (!CAskUser::Choose(MString(u"Select the project template"), names, chosen) || chosen.IsEmpty()) return;
  // Puts back what stem() took off: "Film.scn" is listed as "Film" and becomes folder + "Film" +
  // ".scn" again.
  CreateFromTemplate(app, folder + chosen + kExtension);
}

void CreateFromTemplate(CQuillmarkDBApp& app, const MString& templatePath) {
  IQuillmarkProjectDialogs* dialogs = GetQuillmarkProjectDialogs();
  if (!dialogs) return;
  const MString target = dialogs->AskNewProjectPath(CQuillmarkDirectories::GetScenarioDirectory());
  if (target.IsEmpty()) return;
  // The open project's own file is never replaced under it; any other
  // target is replaced only once the copy is complete.
  const CQuillmarkProDoc* doc = app.GetDocument();
  std::error_code error;
  // Compares the files themselves and not the path texts, so a link to the open project is
  // recognised too. A target that does not exist yet gives false and is free to be written.
  const bool isOpenProject =
      doc && !doc->GetPathName().empty() &&
      std::filesystem::equivalent(NativePath(MString(doc->GetPathName())), NativePath(target), error);
  // The order matters: for the open project's own file the copy is not even started.
  if (isOpenProject || !CQuillmarkDoc::SaveCopy(templatePath.c_str(), target.c_str())) {
    CAskUser::Message(
        MString(u"Cannot create file. Please make sure the file is not openned by another application."));
    return;
  }
  app.OpenDocumentFile(target);
}

MString CleanTemplateName(const MString& typed) {
  std::u16string name(typed.c_str());
  // Counts UTF-16 units, not characters. Each unit is then replaced one for one, so the length
  // stays: "Film-2/b" becomes "Film 2 b". Slashes and dots turn into spaces too, which keeps the
  // name a single file name inside the template folder.
  if (name.size() > 255) name.resize(255);
  for (char16_t& c : name) {
    const bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    if (!keep) c = u' ';
  }
  return MString(name);
}

void SaveAsTemplate(CQuillmarkProDoc& doc) {
  CZuzDatabaseBase* database = doc.GetDatabase();
  // Left before any question is asked when there is no open database to copy.
  if (!database || !database->IsOpen()) return;
  MString typed;
  if (!CAskUser::Prompt(MString(u"Quillmark"), MString(u"Enter the template name:"), typed)) return;
  const MString name = CleanTemplateName(typed);
  const MString target = TemplateFolder() + name + kExtension;
  // Tests the cleaned name, so different inputs can meet: "A-B" and "A B" both become "A B". The
  // question therefore shows the cleaned name and not the typed one.
  if (MFile::FileExist(target)) {
    MString question;
    question.Format(u"There is already a template named \"%s\", do you want to replace it?", name);
    if (!CAskUser::YesNo(question, kAskIconQuestion)) return;
  }
  // The committed project file is copied as it stands: the project stays
  // open on its own file, and the old template is replaced only by a
  // complete copy.
  if (!doc.SaveModified() || !ooObj::CommitDatabase(database) ||
      !CQuillmarkDoc::SaveCopy(doc.GetPathName(), target.c_str()))
    CMessageAction::Error(nullptr, CQuillmarkDoc::kCopyFailedMessage, kMessageTargetDefault);
}

SQuillmarkPreferences ReadPreferences() {
  SQuillmarkPreferences preferences;
  // This value comes from the shared flag in memory; the others are read from the profile.
  preferences.expandPGC = gExpandPGC;
  preferences.openRecent = CQuillmarkProfile::GetProfileIntW(kSection, kOpenRecentKey, 1) != 0;
  // The stored text is parsed and written out again, so the dialog gets a valid time code even
  // when the profile has no entry.
  ReadDuration(CQuillmarkProfile::GetProfileStringW(kSection, kNtscKey, u""), 30.0)
      .GetTime(preferences.ntscDuration);
  ReadDuration(CQuillmarkProfile::GetProfileStringW(kSection, kPalKey, u""), 25.0)
      .GetTime(preferences.palDuration);
  return preferences;
}

void EditPreferences() {
  IQuillmarkProjectDialogs* dialogs = GetQuillmarkProjectDialogs();
  if (!dialogs) return;
  SQuillmarkPreferences preferences = ReadPreferences();
  // On cancel nothing has been changed yet: the dialog worked on the local copy only.
  if (!dialogs->EditPreferences(preferences)) return;
  gExpandPGC = preferences.expandPGC;
  CQuillmarkProfile::WriteProfileInt(kSection, kOpenRecentKey, preferences.openRecent ? 1 : 0);
  const SShellServices& services = ShellServices();
  // The edited texts are parsed at their own frame rate before storing, so an emptied field is
  // stored as two seconds.
  StoreDuration(*services.storeNtscSubtitleDuration, kNtscKey, ReadDuration(preferences.ntscDuration, 30.0));
  StoreDuration(*services.storePalSubtitleDuration, kPalKey, ReadDuration(preferences.palDuration, 25.0));
}
