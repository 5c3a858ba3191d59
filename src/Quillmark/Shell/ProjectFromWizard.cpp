// New projects from the project wizard.
#include "ProjectFromWizard.h"

#include "ShellServices.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "AskUser.h"
#include "DvdTables.h"
#include "File.h"
#include "MStringList.h"
#include "OButtonColor.h"
#include "OColorPalette.h"
#include "OConversion.h"
#include "ODefaultInfoDE.h"
#include "ODefaultInfoTE.h"
#include "ODiscInfo.h"
#include "OLayoutInfo.h"
#include "ORGBColor.h"
#include "OScenario.h"
#include "OTitle.h"
#include "OVTS.h"
#include "ProjectCommands.h"
#include "ProjectWizardSetting.h"
#include "QuillmarkApp.h"
#include "QuillmarkDoc.h"
#include "QuillmarkProfile.h"
#include "QuillmarkWindows.h"
#include "ShortName.h"
#include "WizardInterface.h"
#include "ZuzDatabase.h"
#include "ooObj.h"

namespace {

// The wait cursor while it lives.
class WaitCursor {
 public:
  // The windows are looked up separately here and in the destructor; when none are installed the
  // cursor change is skipped and the guarded work still runs.
  WaitCursor() {
    if (IQuillmarkWindows* windows = GetQuillmarkWindows()) windows->SetBusyCursor(true);
  }
  ~WaitCursor() {
    if (IQuillmarkWindows* windows = GetQuillmarkWindows()) windows->SetBusyCursor(false);
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The position of the extension's dot in the path's file name; npos when
// it has none.
size_t ExtensionDot(const std::u16string& path) {
  // A dot in a folder name does not count: in "/a.b/film" the last dot is at 2, before the slash
  // at 4, so there is no extension. In "film.scn" the answer is 4.
  const size_t slash = path.find_last_of(u'/');
  const size_t dot = path.find_last_of(u'.');
  if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash))
    return std::u16string::npos;
  return dot;
}

// The wizard's colour sets come as emphasis 2, emphasis 1, pattern,
// background; the data model's levels run the other way.
constexpr int32_t LevelOf(int32_t wizardIndex) { return 3 - wizardIndex; }

// Entry i of the colours (black outside them).
void TakeColor(ORGBColor& rgb, const CColorArray& colors, int32_t i) {
  int red = 0, green = 0, blue = 0;
  colors.GetAtRGB(i, red, green, blue);
  rgb.SetRed(int16_t(red));
  rgb.SetGreen(int16_t(green));
  rgb.SetBlue(int16_t(blue));
}

void SetSubPictureDefaults(ODefaultInfoDE* defaults, CProjectWizardSetting& settings) {
  ODefaultInfoSubPic* subPicture = defaults->GetDefaultSubpicture();
  if (!subPicture) return;
  // A cast of a null pointer or of another class gives null, so each of the three parts is filled
  // in only where it exists, independently of the others.
  auto* color = dynamic_cast<OColor*>(subPicture->GetDefaultSubpictureColor());
  auto* contrast = dynamic_cast<OContrast*>(subPicture->GetDefaultSubpictureContrast());
  auto* rule = dynamic_cast<OConversionRule*>(subPicture->GetDefaultSubpictureConversionRule());
  for (int32_t i = 0; i < CProjectWizardSetting::kPairCount; ++i) {
    const CColorContrast& pair = settings.GetSubPicColor(i);
    // The wizard's pair 0 goes to level 3 and pair 3 to level 0. Colour and contrast must use the
    // same turned index, or a level would get another level's contrast.
    if (color) color->SetIndex(LevelOf(i), pair.GetColor());
    if (contrast) contrast->SetContrast(LevelOf(i), pair.GetContrast());
  }
  if (!rule) return;
  CColorArray& colors = settings.GetConversionColorArray();
  for (int32_t i = 0; i < CProjectWizardSetting::kConversionColorCount; ++i) {
    OConversion* conversion = rule->GetConversion(LevelOf(i));
    if (!conversion) continue;
    // All three channels get the same comparison, so that the rule's entry is tied to the one
    // colour set below.
    conversion->SetRed(kOConversionEqual);
    conversion->SetGreen(kOConversionEqual);
    conversion->SetBlue(kOConversionEqual);
    ORGBColor rgb;
    TakeColor(rgb, colors, i);
    conversion->SetRGBColor(rgb);
  }
}

void SetButtonDefaults(CZuzDatabaseBase* database, CProjectWizardSetting& settings) {
  ODefaultInfoTE* defaults = ODefaultInfoTE::GetDefaultInfoTE(database);
  if (!defaults) return;
  // Filled once from the settings and then copied into each button colour set, so the sets start
  // out alike.
  OColor selection, action;
  OContrast selectionContrast, actionContrast;
  for (int32_t i = 0; i < CProjectWizardSetting::kPairCount; ++i) {
    selection.SetIndex(LevelOf(i), settings.GetSelectionColor(i).GetColor());
    selectionContrast.SetContrast(LevelOf(i), settings.GetSelectionColor(i).GetContrast());
    action.SetIndex(LevelOf(i), settings.GetActionColor(i).GetColor());
    actionContrast.SetContrast(LevelOf(i), settings.GetActionColor(i).GetContrast());
  }
  for (uint16_t set = 0; set < 3; ++set) {
    OButtonColor* colors = defaults->GetButtonColor(set);
    // A missing set is skipped and the remaining ones are still filled.
    if (!colors) continue;
    colors->SetSelectionColor(selection);
    colors->SetSelectionContrast(selectionContrast);
    colors->SetActionColor(action);
    colors->SetActionContrast(actionContrast);
  }
}

void SetLayoutFolders(CZuzDatabaseBase* database, CProjectWizardSetting& settings) {
  OLayoutInfo* layout = OLayoutInfo::GetLayoutInfoOf(database);
  if (!layout) return;
  // The short name is a temporary that lives until the end of the statement, so its view is valid
  // during the call but must not be kept after it.
  layout->SetTargetDirectory(CShortName(settings.GetTargetDir().view()).view(), false);
  layout->SetDVDRootDirectory(CShortName(settings.GetDvdRootDir().view()).view(), false);
  layout->SetMultiplexerDirectory(CShortName(settings.GetMultiplexerDir().view()).view(), false);
  layout->SetPCDirectory(CShortName(settings.GetPCFileDir().view()).view(), false);
}

// Title sets 2 to n, each with one title, in a row right of the first.
void AddTitleSets(CZuzDatabaseBase* database, CProjectWizardSetting& settings) {
  OScenario* scenario = OScenario::GetScenario(database, false);
  if (!scenario) return;
  // Starts at 2 because the first title set is not made here; with a count of 1 the loop does not
  // run.
  for (int32_t n = 2; n <= settings.GetNumberOfVTS(); ++n) {
    TZuzSwizzler<OVTS> set(dynamic_cast<OVTS*>(ooObj::CreateHeld(kOVTSClassId)));
    // A failure ends the whole loop; the title sets already added stay in the project.
    if (!set) return;
    // Title set 2 stands at 375, set 3 at 450, set 4 at 525. The title below uses the same left
    // edge, so it lines up under its set.
    const int32_t left = 375 + 75 * (n - 2);
    MString name;
    name.Format(u"VTS_%d", n);
    set->SetName(name.view(), true, true);
    set->SetPosition(left, 0);
    if (!scenario->AddVTS(set.Get())) return;
    // The name buffer is used again, which is possible only because the set was named before this.
    name.Format(u"Title_%d", n);
    TZuzSwizzler<OTitle> title(set->AddTitle(name));
    if (title) title->SetPosition(left, 80);
  }
}

void SetDefaultPalette(CZuzDatabaseBase* database, CProjectWizardSetting& settings) {
  OColorPalette* palette = OColorPalette::GetDefaultPalette(database);
  if (!palette) return;
  CColorArray& colors = settings.GetColorArray();
  for (int32_t i = 0; i < CProjectWizardSetting::kPaletteSize; ++i) {
    ORGBColor rgb;
    TakeColor(rgb, colors, i);
    palette->SetColor(i, &rgb);
  }
}

// The tracks of the template's loop or branch wizard on title 1 of title
// set 1.
void BuildTemplateTracks(CZuzDatabaseBase* database, CProjectWizardSetting& settings) {
  // The tracks belong to the template wizard inside the settings and are passed on by pointer, so
  // the settings must stay alive until Run() has returned.
  SWizardTracks* tracks = settings.GetTemplateWizard()->GetTracks();
  std::unique_ptr<CWizardInterface> bridge;
  // Only the loop and branch types have a bridge; any other type leaves the project without
  // template tracks.
  if (tracks->wizardType == kWizardLoop)
    bridge = std::make_unique<CLoopWizardInterface>();
  else if (tracks->wizardType == kWizardBranch)
    bridge = std::make_unique<CBranchWizardInterface>();
  else
    return;
  OScenario* scenario = OScenario::GetScenario(database, false);
  OVTS* set = scenario ? scenario->GetVTS(1) : nullptr;
  TZuzSwizzler<OTitle> title(set ? set->GetTitle(1) : nullptr);
  bridge->SetTitle(title.Get());
  bridge->SetTracks(tracks);
  bridge->Run();
}

// Makes the folder with the folders above it; false, when it cannot be
// made, after telling the author why.
bool MakeFolder(const std::filesystem::path& folder) {
  std::error_code error;
  // An empty folder means the current one, so nothing is made and the call succeeds. A folder that
  // already exists is no error either.
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (!error) return true;
  MString text;
  text.Format(u"Unable to make the folder %s: %s.", MString::FromUtf8(folder.string()),
              MString::FromUtf8(error.message()));
  CAskUser::Message(text, kAskIconExclamation);
  return false;
}

}  // namespace

IQuillmarkProjectWizard::~IQuillmarkProjectWizard() = default;

void NewProjectFromWizard(CQuillmarkDBApp& app) {
  // Refused before the wizard opens, so that the author does not fill in its pages for nothing.
  if (ProjectBusy(kBusyCreateText)) return;
  const SShellServices& services = ShellServices();
  if (!services.makeProjectWizard) return;
  std::unique_ptr<IQuillmarkProjectWizard> wizard = services.makeProjectWizard();
  // The settings are obtained from the wizard and used after its dialog has closed, so the wizard
  // is kept until the project has been created.
  CProjectWizardSetting* settings = wizard ? wizard->GetProjectWizardSetting() : nullptr;
  if (!settings) return;
  MStringList none;
  settings->SetExistingScenarioName(none);
  // Any result but Finish ends here, before a folder or file has been made.
  if (wizard->DoModal() != kProjectWizardFinish) return;
  CreateProjectFromSettings(app, *settings);
}

MString FirstFreeProjectPath(const MString& path) {
  // A free path is returned unchanged, whatever its extension.
  if (!MFile::FileExist(path)) return path;
  const std::u16string whole(path.view());
  // Without an extension the position is npos and substr takes the whole path, so both cases need
  // no branch.
  const MString stem(whole.substr(0, ExtensionDot(whole)).c_str());
  MString candidate;
  // Counts up until a name is free: when "/p/film.scn" and "/p/film_1.scn" exist, the result is
  // "/p/film_2.scn". The candidate always ends in ".scn", even if the given path had another
  // extension.
  for (int32_t n = 1;; ++n) {
    candidate.Format(u"%s_%d.scn", stem, n);
    if (!MFile::FileExist(candidate)) return candidate;
  }
}

void CreateProjectFromSettings(CQuillmarkDBApp& app, CProjectWizardSetting& settings) {
  // Lives to the end of the function, so the wait cursor also covers the commit and the making of
  // the working folders.
  WaitCursor wait;
  const MString path = FirstFreeProjectPath(settings.GetScenarioFilePath());
  // The wizard let a folder that does not exist yet through: it is made
  // now, or the author is told why it cannot be.
  if (!MakeFolder(std::filesystem::path(path.ToUtf8()).parent_path())) return;
  // Only the document this open made: a failed open leaves any open
  // project as it was.
  CQuillmarkProDoc* doc = app.OpenDocumentFile(path);
  CZuzDatabaseBase* database = doc ? doc->GetDatabase() : nullptr;
  // Nothing is built without a database of this open, which keeps the wizard's values out of any
  // other project.
  if (!database) return;
  // The contents are built first and committed once, so the commit takes in all the steps
  // together.
  BuildInitialScenario(database, settings);
  ooObj::CommitDatabase(database);
  // The working folders typed in the wizard are there for the first build.
  for (const MString* folder : {&settings.GetTargetDir(), &settings.GetDvdRootDir(),
                                &settings.GetMultiplexerDir(), &settings.GetPCFileDir()})
    if (!folder->IsEmpty()) MakeFolder(std::filesystem::path(folder->ToUtf8()));
}

void BuildInitialScenario(CZuzDatabaseBase* database, CProjectWizardSetting& settings) {
  // Each information object is tested on its own; a missing one loses only its own settings and
  // the rest of the scenario is still built.
  if (ODiscInfo* disc = ODiscInfo::GetDiscInfo(database)) {
    disc->SetDiscType(settings.GetDiscType());
    disc->SetLayerType(settings.GetLayerType());
    disc->SetTrackPath(settings.GetTrackPath());
  }
  if (ODefaultInfoDE* defaults = ODefaultInfoDE::GetDefaultInfoDE(database)) {
    defaults->SetResolution(settings.GetResolution());
    if (ODefaultInfoStill* still = defaults->GetDefaultStill())
      still->SetAspectRatio(settings.GetAspectRatio());
    SetSubPictureDefaults(defaults, settings);
  }
  SetButtonDefaults(database, settings);
  SetLayoutFolders(database, settings);
  AddTitleSets(database, settings);
  SetDefaultPalette(database, settings);
  BuildTemplateTracks(database, settings);

  // Taken from the database and not from the settings, because FirstFreeProjectPath may have
  // changed the name: "film" can have become "film_1", and the volume name then follows the real
  // file.
  const std::u16string path = database->GetPathName();
  // The project dialogs start in this folder, so the next open or new project begins where this
  // one was put.
  CQuillmarkDirectories::SetScenarioDirectory(CQuillmarkDirectories::GetDirectory(path.c_str()).c_str());
  // The volume name is the file's name without its extension.
  const size_t slash = path.find_last_of(u'/');
  // The folder is cut off before the dot is looked for, so a dot in a folder name cannot shorten
  // the result.
  std::u16string name = path.substr(slash == std::u16string::npos ? 0 : slash + 1);
  const size_t dot = name.find_last_of(u'.');
  // Only the last extension goes: "My.Film.scn" leaves "My.Film".
  if (dot != std::u16string::npos) name.resize(dot);
  MString volume(name.c_str());
  // Changes the text in place, so it has to come before the name is stored.
  ModifyForVolumeName(volume);
  if (ODiscInfo* disc = ODiscInfo::GetDiscInfo(database)) disc->SetVolumeName(volume.view());
}
