// The new-project wizard's first pages.
#include "ProjectWizardPages.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>

#include "AskUser.h"
#include "BrowserField.h"
#include "MpegVideoData.h"
#include "ObjectQt.h"
#include "QuillmarkProfile.h"
#include "ViewUtils.h"
#include "WizardWidgets.h"

namespace {

// The rows of radio buttons right of the text.
constexpr int kChoiceLeft = 185, kChoiceWidth = 330, kChoiceHeight = 22, kChoiceStep = 28;

// The indent moves the left edge and shortens the row by the same amount, so the right edge stays
// put: with 20 the row starts at 205, is 310 wide and still ends at 515.
QRect ChoiceRow(int top, int indent = 0) {
  return QRect(kChoiceLeft + indent, top, kChoiceWidth - indent, kChoiceHeight);
}

}  // namespace

// Holds nothing but text, so it widens the usual text area to the page width less the left margin
// on both sides.
CProjectWizardIntro::CProjectWizardIntro(QWidget* parent)
    : CProjectWizardPropertyPage(kWizardPageIntro, u"Introduction", parent) {
  AddText(QStringLiteral("This wizard sets up a new Quillmark project: the scenario file, the kind of DVD "
                         "application and disc, the video standard, the colours of sub-pictures and buttons, "
                         "the video title sets, the working folders and, if you like, a track template.\n\n"
                         "Click Next to begin."),
          QRect(kTextRect.left(), kTextRect.top(), kPageWidth - 2 * kTextRect.left(), kTextRect.height()));
}

// Builds the file field; the path is checked and completed in OnWizardNext, not while it is typed.
CProjectWizardStep0::CProjectWizardStep0(QWidget* parent)
    : CProjectWizardPropertyPage(kWizardPageScenarioName, u"Step 1  -  Scenario Name", parent) {
  AddText(QStringLiteral("Type the path of the new scenario file, or pick one with the button beside the "
                         "field."),
          kTextRect);
  AddText(QStringLiteral("Scenario file:"), QRect(kChoiceLeft, 60, kChoiceWidth, 18));
  mField = new CFileBrowserField(this);
  SetWizardControlId(mField, kFileFieldId);
  mField->setGeometry(kChoiceLeft, 80, kChoiceWidth, 21);
  mField->InitializeButton();
  mField->AddFilter(QStringLiteral("Scenario File (*.scn)"), QStringLiteral("*.scn"));
  // The file is still to be made: its dialog takes a new name.
  mField->SetSaving(true);
  mField->SetDefaultExtension(QStringLiteral("scn"));
  // The dialog starts in the same scenario folder that OnWizardNext uses to complete a bare name.
  mField->SetInitialFile(ToQString(CQuillmarkDirectories::GetScenarioDirectory()));
  UseWizardFont(mField);
}

void CProjectWizardStep0::LoadSetting() {
  if (GetSetting()) mField->setText(ToQString(GetSetting()->GetScenarioFilePath()));
}

// Saves the text without checks. OnWizardNext puts the completed path into the field before it
// calls this.
bool CProjectWizardStep0::StoreSetting() {
  if (GetSetting()) GetSetting()->SetScenarioFilePath(FromQString(mField->text()));
  return true;
}

// Turns the typed text into a full path in steps, working on a local copy. The field is rewritten
// only when every check has passed, so a refusal leaves the text as typed. For example, "movie"
// becomes movie.scn in the scenario folder.
bool CProjectWizardStep0::OnWizardNext() {
  QString path = mField->text().trimmed();
  if (path.isEmpty()) {
    CAskUser::Message(MString(kNoScenarioPathMessage));
    return false;
  }
  // A bare name goes into the scenario folder, and takes the extension.
  if (QFileInfo(path).isRelative())
    path = QDir(ToQString(CQuillmarkDirectories::GetScenarioDirectory())).absoluteFilePath(path);
  // Tested before the extension is added: the name of an existing folder would otherwise gain .scn
  // and pass as a new file.
  if (QFileInfo(path).isDir()) {
    CAskUser::Message(GetScenarioIsFolderMessage(FromQString(path)), kAskIconExclamation);
    return false;
  }
  // Any existing extension is kept: "disc.v2" stays as it is, while "disc" becomes "disc.scn".
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".scn");
  // A folder that does not exist yet is made with the project; the
  // nearest one that exists must be a folder the author can write in.
  const QString folder = QFileInfo(path).absolutePath();
  QString existing = folder;
  // Climbs one level at a time to the nearest folder that exists: for /a/b/c with only /a present
  // it goes from c to b to a. A root is its own parent, so the second test ends the loop where
  // nothing on the path exists.
  while (!QFileInfo::exists(existing) && QFileInfo(existing).path() != existing)
    existing = QFileInfo(existing).path();
  // The order matters, as write access means something here only for a folder. A file in the
  // middle of the path gives the first reason, and so does a root that does not exist.
  const char16_t* reason = !QFileInfo(existing).isDir()        ? u"Not a directory"
                           : !QFileInfo(existing).isWritable() ? u"Permission denied"
                                                               : nullptr;
  if (reason) {
    // The message names the folder the user asked for, not the one above it where the check
    // failed.
    CAskUser::Message(GetFolderNotMadeMessage(FromQString(folder), MString(reason)), kAskIconExclamation);
    return false;
  }
  // This must come before StoreSetting, which reads the field. cleanPath also removes doubled
  // separators and resolves "." and "..".
  mField->setText(QDir::cleanPath(path));
  return StoreSetting();
}

CProjectWizardStep1::CProjectWizardStep1(QWidget* parent)
    : CProjectWizardPropertyPage(kWizardPageApplicationType, u"Step 2  -  DVD Application Type", parent) {
  AddText(QStringLiteral("Choose the kind of DVD application the project makes."), kTextRect);
  mGroup = new QButtonGroup(this);
  AddRadio(kVideoId, QStringLiteral("DVD-Video"), ChoiceRow(60), mGroup);
  AddRadio(kRomId, QStringLiteral("DVD-ROM"), ChoiceRow(60 + kChoiceStep), mGroup);
  AddRadio(kEnhancedId, QStringLiteral("Enhanced DVD (Video Files First)"), ChoiceRow(60 + 2 * kChoiceStep),
           mGroup);
  // This choice is made without the group and disabled, so it cannot be clicked, and neither
  // LoadSetting nor StoreSetting looks at it.
  AddRadio(kPcFirstId, QStringLiteral("Enhanced DVD (PC Files First)"), ChoiceRow(60 + 3 * kChoiceStep))
      ->setEnabled(false);
  AddDefaultButtons();
}

void CProjectWizardStep1::LoadSetting() {
  if (!GetSetting()) return;
  const dvd_disc_t disc = GetSetting()->GetDiscType();
  // A disc type other than these three gives the id -1, for which the group has no button, so
  // CheckOnly receives null.
  CheckOnly(mGroup, mGroup->button(disc == kDiscDvdVideo      ? kVideoId
                                   : disc == kDiscDvdRom      ? kRomId
                                   : disc == kDiscEnhancedDvd ? kEnhancedId
                                                              : -1));
}

bool CProjectWizardStep1::StoreSetting() {
  if (!GetSetting()) return true;
  // These pairs have to match the choices in LoadSetting; a new kind of disc needs an entry in
  // both.
  const std::pair<int32_t, dvd_disc_t> choices[] = {
      {kVideoId, kDiscDvdVideo}, {kRomId, kDiscDvdRom}, {kEnhancedId, kDiscEnhancedDvd}};
  for (const auto& [id, disc] : choices) {
    // If none of the three is checked the loop ends without a match and the stored disc type
    // stays.
    if (mGroup->button(id)->isChecked()) {
      GetSetting()->SetDiscType(disc);
      break;
    }
  }
  return true;
}

CProjectWizardStep2::CProjectWizardStep2(QWidget* parent)
    : CProjectWizardPropertyPage(kWizardPageDiscInfo, u"Step 3  -  DVD Disc Information", parent) {
  AddText(QStringLiteral("Choose the layers of the disc and, for a dual-layer disc, the track path of its "
                         "second layer."),
          kTextRect);
  // Two groups keep the choices independent: picking a track path does not uncheck the layer
  // choice.
  mLayers = new QButtonGroup(this);
  mPaths = new QButtonGroup(this);
  AddRadio(kSingleId, QStringLiteral("Single Layer Disc"), ChoiceRow(60), mLayers);
  AddRadio(kDualId, QStringLiteral("Dual Layer Disc"), ChoiceRow(60 + kChoiceStep), mLayers);
  AddRadio(kParallelId, QStringLiteral("Parallel"), ChoiceRow(60 + 2 * kChoiceStep, 20), mPaths);
  AddRadio(kOppositeId, QStringLiteral("Opposite"), ChoiceRow(60 + 3 * kChoiceStep, 20), mPaths);
  // Clicks on either layer button update the track path buttons; LoadSetting makes the same call
  // itself, as checking a button from code sends no idClicked.
  QObject::connect(mLayers, &QButtonGroup::idClicked, this, [this](int) { EnableTrackPath(); });
  AddDefaultButtons();
}

void CProjectWizardStep2::EnableTrackPath() {
  const bool dual = mLayers->button(kDualId)->isChecked();
  // Disabling leaves the checked button as it is, so the track path chosen before comes back when
  // the user returns to a dual-layer disc.
  for (QAbstractButton* path : mPaths->buttons()) path->setEnabled(dual);
}

void CProjectWizardStep2::LoadSetting() {
  if (!GetSetting()) return;
  // Any layer type other than single is shown as dual, and below any path other than parallel as
  // opposite.
  CheckOnly(mLayers, mLayers->button(GetSetting()->GetLayerType() == kLayerSingle ? kSingleId : kDualId));
  CheckOnly(mPaths,
            mPaths->button(GetSetting()->GetTrackPath() == kTrackPathParallel ? kParallelId : kOppositeId));
  EnableTrackPath();
}

bool CProjectWizardStep2::StoreSetting() {
  if (!GetSetting()) return true;
  // Only the single-layer button is asked; if it is not checked the disc is stored as dual. The
  // track path is stored for a single-layer disc too, though its buttons are disabled then.
  GetSetting()->SetLayerType(mLayers->button(kSingleId)->isChecked() ? kLayerSingle : kLayerDual);
  GetSetting()->SetTrackPath(mPaths->button(kParallelId)->isChecked() ? kTrackPathParallel
                                                                      : kTrackPathOpposite);
  return true;
}

CProjectWizardStep3::CProjectWizardStep3(QWidget* parent)
    : CProjectWizardPropertyPage(kWizardPageEncoding, u"Step 4  -  Encoding Parameters", parent) {
  AddText(QStringLiteral("Choose the video standard and the aspect ratio the project's video is encoded in."),
          kTextRect);
  // The standard and the aspect ratio are separate groups, so one button of each can be checked at
  // the same time.
  mStandards = new QButtonGroup(this);
  mRatios = new QButtonGroup(this);
  AddRadio(kNtscId, QStringLiteral("NTSC (720 x 480)"), ChoiceRow(60), mStandards);
  AddRadio(kPalId, QStringLiteral("PAL (720 x 576)"), ChoiceRow(60 + kChoiceStep), mStandards);
  // The ratios start at step 3 and leave step 2 empty to set the groups apart: PAL is at 88, the
  // gap at 116 and 4:3 at 144.
  AddRadio(k4x3Id, QStringLiteral("4:3"), ChoiceRow(60 + 3 * kChoiceStep), mRatios);
  AddRadio(kPanScanId, QStringLiteral("4:3 (Pan-Scan)"), ChoiceRow(60 + 4 * kChoiceStep), mRatios);
  AddRadio(k16x9Id, QStringLiteral("16:9"), ChoiceRow(60 + 5 * kChoiceStep), mRatios);
  AddDefaultButtons();
}

void CProjectWizardStep3::LoadSetting() {
  if (!GetSetting()) return;
  // Any resolution other than NTSC is shown as PAL.
  CheckOnly(mStandards,
            mStandards->button(GetSetting()->GetResolution() == kResolutionNTSC ? kNtscId : kPalId));
  const video_aspectratio_t ratio = GetSetting()->GetAspectRatio();
  // The ratios are matched one by one, and a value outside the three gives -1, an id with no
  // button, instead of standing in for one of them.
  CheckOnly(mRatios, mRatios->button(ratio == kAspect4x3             ? k4x3Id
                                     : ratio == kAspect16x9          ? k16x9Id
                                     : ratio == kAspect4x3Display540 ? kPanScanId
                                                                     : -1));
}

bool CProjectWizardStep3::StoreSetting() {
  if (!GetSetting()) return true;
  GetSetting()->SetResolution(mStandards->button(kNtscId)->isChecked() ? kResolutionNTSC : kResolutionPAL);
  // The last value covers what remains: with neither 4:3 nor 16:9 checked, kAspect4x3Display540 is
  // stored, the value LoadSetting shows as Pan-Scan.
  GetSetting()->SetAspectRatio(mRatios->button(k4x3Id)->isChecked()    ? kAspect4x3
                               : mRatios->button(k16x9Id)->isChecked() ? kAspect16x9
                                                                       : kAspect4x3Display540);
  return true;
}
