// The new-project wizard's rules, without windows: the order of its pages
// and the pages a DVD-ROM project skips, the buttons each page offers, the
// defaults each page saves and resets, the contrast shown as a percentage,
// the number of title sets typed as text, the working folders (which
// buttons a kind of disc offers, the folders the target fills in, the
// read-only refusal) and the summary of the finish page.
#pragma once

#include <cstdint>

#include "MString.h"
#include "ProjectWizardSetting.h"

// The pages in the sheet's order; the wizard's page ids.
enum project_wizard_page_t : int32_t {
  kWizardPageIntro = 0,
  kWizardPageScenarioName = 1,
  kWizardPageApplicationType = 2,
  kWizardPageDiscInfo = 3,
  kWizardPageEncoding = 4,
  kWizardPageConversionColor = 5,
  kWizardPagePalette = 6,
  kWizardPageSubPicColor = 7,
  kWizardPageButtonColor = 8,
  kWizardPageTitleSets = 9,
  kWizardPageDirectories = 10,
  kWizardPageTemplate = 11,
  kWizardPageFinish = 12,
  kWizardPageCount = 13,
};

// The page "Next" leads to: the sheet's order, except that a DVD-ROM
// project goes from the disc information straight to the directories and
// from there to the finish page. -1 after the finish page.
int32_t GetProjectWizardNextPage(int32_t page, dvd_disc_t disc);

// The buttons a page asks the sheet for.
enum : uint32_t { kWizardButtonBack = 1, kWizardButtonNext = 2, kWizardButtonFinish = 4 };
// "Next" alone on the introduction, "Back" and "Finish" on the finish page,
// "Back" and "Next" on every other page.
uint32_t GetProjectWizardButtons(int32_t page);

// The pages with "Save as Default" and "Reset": steps 2 to 9 (application
// type up to the title sets).
bool HasProjectWizardDefaults(int32_t page);
// Writes the page's values from the record to the settings section
// "Project Wizard": the disc type; layer type and track path; resolution
// and aspect ratio; the conversion colours; the palette; the sub-picture
// pairs; the selection and action pairs; the number of title sets. Nothing
// for the other pages.
void WriteProjectWizardPageDefaults(CProjectWizardSetting& setting, int32_t page);
// Puts the page's built-in defaults into the record (0 for the integers, 1
// title set, the built-in colour sets); nothing for the other pages.
void ResetProjectWizardPageDefaults(CProjectWizardSetting& setting, int32_t page);

// A contrast of 0 to 15 as a percentage, rounded: floor(position x
// 6.66666666 + 0.5), so 7 is 47 and 8 is 53; and its label, "47%".
int32_t GetContrastPercent(int32_t position);
MString GetContrastPercentText(int32_t position);

// The number of title sets as typed: digits (blanks around them allowed)
// giving 1 to 99. False for anything else, which the page refuses with the
// range message.
bool ParseNumberOfVTS(const MString& text, int32_t& count);
inline constexpr char16_t kNumberOfVTSRangeMessage[] = u"Please enter an integer between 1 and 99.";

// An empty scenario file path is refused with this message.
inline constexpr char16_t kNoScenarioPathMessage[] = u"Scenario file path is not specified.";
// The refusals of a scenario path that names a folder, and of a folder
// that cannot be made or written in (with the system's reason).
MString GetScenarioIsFolderMessage(const MString& path);
MString GetFolderNotMadeMessage(const MString& folder, const MString& reason);

// The working folders of the directories page.
enum project_wizard_folder_t : int32_t {
  kWizardFolderTarget = 0,
  kWizardFolderDvdRoot = 1,
  kWizardFolderMultiplexer = 2,
  kWizardFolderPCFiles = 3,
  kWizardFolderCount = 4,
};
// The target's button always; DVD root and multiplexer for DVD-Video and
// Enhanced DVD; PC files for DVD-ROM and Enhanced DVD.
bool IsProjectWizardFolderOffered(project_wizard_folder_t folder, dvd_disc_t disc);
// The folder picker's title: "Target Directory", "DVD Root Directory",
// "Multiplexer Directory", "PC Files Directory".
const char16_t* GetProjectWizardFolderTitle(project_wizard_folder_t folder);
// The path with a separator at its end ("/" added unless it ends in "/" or
// "\").
MString WithTrailingSeparator(const MString& path);
// What choosing the target fills in: the target (with its separator)
// followed by "0/", and by "mux_data/".
MString GetDvdRootOfTarget(const MString& target);
MString GetMultiplexerOfTarget(const MString& target);
// The refusal of a folder on a read-only volume.
MString GetReadOnlyFolderMessage(const MString& folder);
// The refusals of an offered folder left empty, and of one that names a
// file: "The Target Directory is not given. ..."
MString GetNoFolderMessage(project_wizard_folder_t folder);
MString GetFolderIsFileMessage(project_wizard_folder_t folder, const MString& path);

// The finish page's summary, one line each ending in CR LF: the scenario
// name, the disc type, the layers, the track path of a dual-layer disc;
// unless DVD-ROM the resolution, aspect ratio and number of title sets;
// the target; unless DVD-ROM the DVD root and multiplexer folders; unless
// DVD-Video the PC files folder.
MString BuildProjectWizardSummary(const CProjectWizardSetting& setting);
