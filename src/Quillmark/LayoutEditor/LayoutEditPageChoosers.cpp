// The layout page's parts that leave the page: the four work-directory
// choosers of step 2, the PC files size, and the buttons that open the
// volume descriptor, dual-layer and MID settings editors.
#include "LayoutEditPage.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "FileListParser.h"
#include "FileSpec.h"
#include "InputFileListWriter.h"
#include "LayoutBuildFiles.h"
#include "LayoutPageBoxes.h"
#include "LayoutPageControls.h"
#include "MessageAction.h"
#include "OLayoutInfo.h"
#include "ZuzDatabase.h"

namespace {

using Settings = SLayoutPageSettings;

constexpr char16_t kTargetTitle[] = u"Select the working directory to hold temporary files";
constexpr char16_t kDvdRootTitle[] = u"Select the directory to store DVD files";
constexpr char16_t kMuxTitle[] = u"Select the directory to store the multiplexer work files";
constexpr char16_t kPcFilesTitle[] = u"Select the directory containing application specific files";

constexpr char16_t kDiscInfoPresent[] =
    u"The selected directory already contains a disc information file.\n"
    u"This information may override the current setup.";
constexpr char16_t kSameAsMux[] =
    u"The directory you selected is same as Mux Directory. Please select another directory.";
constexpr char16_t kSameAsTarget[] =
    u"The directory you selected is same as Target Directory. Please select another directory.";
constexpr char16_t kSameAsDvdRoot[] =
    u"The directory you selected is same as DVD Root Directory. Please select another directory.";

using LayoutPageBoxes::Box;
using LayoutPageBoxes::FileExists;
using LayoutPageBoxes::OkCancel;

bool IsReadOnly(const MString& folder) { return MFileSpecWin::IsFileOnReadOnlyDrive(folder.c_str()); }

// The chosen folder with one final separator ("\" counts as one too).
MString WithFinalSeparator(const MString& folder) {
  // The choosers compare folders as plain text, so each must end in a separator: "D:/work" gets
  // one and "D:\work\" is returned as it is. The two kinds of separator are not converted into
  // each other.
  const std::u16string_view text(folder.c_str(), folder.GetLength());
  if (!text.empty() && (text.back() == u'/' || text.back() == u'\\')) return folder;
  return AddDirectorySeparator(folder.c_str(), false, 1);
}

// std::to_chars writes a decimal point whatever the locale. A number too long for the buffer comes
// back as "0" instead of being cut off.
std::string FixedText(double value, int decimals) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("0");
}

// The total of the list; false when it cannot be read.
bool ReadListTotal(const MString& listPath, double& total) {
  // On failure total keeps its former value, which lets ShowPcFilesSize try again with the same
  // variable.
  try {
    CFileListParser list(listPath);
    total = list.GetTotalSize();
    return true;
  } catch (const CFileListException&) {
    return false;
  }
}

}  // namespace

// The change to GB comes at 1024 MB: 2097152 KB is 2048 MB and shows as "2.00 GB", while 512000 KB
// shows as "500.0 MB".
MString CLayoutEditPage::FormatPcFilesSize(double kilobytes) {
  const double megabytes = kilobytes / 1024;
  if (megabytes >= 1024) return MString::FromUtf8(FixedText(kilobytes / 1048576, 2) + " GB");
  return MString::FromUtf8(FixedText(megabytes, 1) + " MB");
}

// A null pointer means that the size is to be taken from the input file list in the target
// directory. While the target or the PC directory is unset, the text on display stays as it is.
void CLayoutEditPage::ShowPcFilesSize(const double* kilobytes) {
  if (settings.targetDirectory.IsEmpty() || settings.pcDirectory.IsEmpty()) return;
  double size = 0;
  if (kilobytes) {
    size = *kilobytes;
  } else {
    const MString list = PathInTarget(LayoutBuildFiles::kInputFileList);
    if (!ReadListTotal(list, size)) {
      // An unreadable list is written anew from the PC directory and read once more. If that fails
      // too, the user is told and the display shows "0.0 MB".
      InputFileListWriter writer(settings.pcDirectory);
      if (!writer.Write(list) || !ReadListTotal(list, size)) {
        CMessageAction::Inform(this, u"Layout Editor: Target Directory does not exist.", 0);
        size = 0;
      }
    }
  }
  mControls.SetText(kLayoutPcSizeValue, FormatPcFilesSize(size));
}

// All questions and refusals come before the first change, so leaving at any of them keeps the
// project, the settings and the page as they were.
void CLayoutEditPage::BrowseTargetDirectory() {
  OLayoutInfo* layout = GetLayoutInfo();
  MString folder;
  if (!layout || !mHost || !mHost->BrowseFolder(MString(kTargetTitle), folder)) return;
  folder = WithFinalSeparator(folder);
  // The warning is only for a move to another directory; choosing the present target again does
  // not ask about its own disc information file.
  if (folder != settings.targetDirectory &&
      FileExists(LayoutBuildFiles::PathIn(folder, LayoutBuildFiles::kDiscInfo)) &&
      !OkCancel(kDiscInfoPresent))
    return;
  if (IsReadOnly(folder)) return Box(u"Cannot write temporary files to read-only drive");
  if (folder == settings.muxDirectory) return Box(kSameAsMux);

  const MString oldTarget = settings.targetDirectory;
  layout->SetTargetDirectory(folder.c_str(), true);
  ooObj::CommitDatabase(mDatabase);
  // All three directories are read back from the project and not just the target, so the page
  // shows what the project holds after the change.
  settings.targetDirectory = layout->GetTargetDirectory();
  settings.dvdRootDirectory = layout->GetDVDRootDirectory();
  settings.muxDirectory = layout->GetMultiplexerDirectory();
  mControls.SetText(kLayoutTargetPath, settings.targetDirectory);
  mControls.SetText(kLayoutDvdRootPath, settings.dvdRootDirectory);
  mControls.SetText(kLayoutMuxPath, settings.muxDirectory);

  // The input file list belongs to the target directory, so it moves along and replaces any list
  // there. The error code keeps a missing source or a failed copy from throwing; ShowPcFilesSize
  // can write the list again later.
  if (!oldTarget.IsEmpty() && !settings.pcDirectory.IsEmpty()) {
    const std::string from = LayoutBuildFiles::PathIn(oldTarget, LayoutBuildFiles::kInputFileList).ToUtf8();
    const std::string to = PathInTarget(LayoutBuildFiles::kInputFileList).ToUtf8();
    std::error_code error;
    if (from != to)
      std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
  }
  // The new target may bring its own format and sector size, so it is read before the rules. They
  // are applied here in any case, since the loading returns early when there is no readable file.
  LoadTargetDiscInfo();
  ApplyPageRule();
  ApplyStartRule();
}

// Only the multiplexer directory is refused as the DVD root. The target directory is accepted,
// unlike in the multiplexer's own chooser.
void CLayoutEditPage::BrowseDvdRootDirectory() {
  OLayoutInfo* layout = GetLayoutInfo();
  MString folder;
  if (!layout || !mHost || !mHost->BrowseFolder(MString(kDvdRootTitle), folder)) return;
  folder = WithFinalSeparator(folder);
  if (IsReadOnly(folder)) return Box(u"Cannot store DVD files on a read-only drive");
  if (folder == settings.muxDirectory) return Box(kSameAsMux);
  layout->SetDVDRootDirectory(folder.c_str(), true);
  ooObj::CommitDatabase(mDatabase);
  settings.dvdRootDirectory = layout->GetDVDRootDirectory();
  mControls.SetText(kLayoutDvdRootPath, settings.dvdRootDirectory);
  ApplyStartRule();
}

// The multiplexer directory has to differ from both the target and the DVD root. The other two
// choosers refuse it in turn, so the rule holds whichever directory is chosen last.
void CLayoutEditPage::BrowseMuxDirectory() {
  OLayoutInfo* layout = GetLayoutInfo();
  MString folder;
  if (!layout || !mHost || !mHost->BrowseFolder(MString(kMuxTitle), folder)) return;
  folder = WithFinalSeparator(folder);
  if (IsReadOnly(folder)) return Box(u"Cannot store multiplexer work files to a read-only drive");
  if (folder == settings.targetDirectory) return Box(kSameAsTarget);
  if (folder == settings.dvdRootDirectory) return Box(kSameAsDvdRoot);
  layout->SetMultiplexerDirectory(folder.c_str(), true);
  ooObj::CommitDatabase(mDatabase);
  settings.muxDirectory = layout->GetMultiplexerDirectory();
  mControls.SetText(kLayoutMuxPath, settings.muxDirectory);
  ApplyStartRule();
}

void CLayoutEditPage::BrowsePcFilesDirectory() {
  OLayoutInfo* layout = GetLayoutInfo();
  if (!layout || !mHost) return;
  // The file list made from the PC files is written into the target directory, so a target is
  // needed before a folder can be chosen.
  if (settings.targetDirectory.IsEmpty()) return Box(u"Please select a Target Directory first.");
  MString folder;
  if (!mHost->BrowseFolder(MString(kPcFilesTitle), folder)) return;
  folder = WithFinalSeparator(folder);
  // There is no read-only test here: the PC files are a source, and a read-only disc will do for
  // them.
  layout->SetPCDirectory(folder.c_str(), true);
  ooObj::CommitDatabase(mDatabase);
  settings.pcDirectory = layout->GetPCDirectory();
  mControls.SetText(kLayoutPcFilesPath, settings.pcDirectory);
  if (!settings.pcDirectory.IsEmpty()) {
    // A list that cannot be written leaves the old one: the size display
    // then writes it anew or reports the target.
    InputFileListWriter(settings.pcDirectory).Write(PathInTarget(LayoutBuildFiles::kInputFileList));
    ShowPcFilesSize(nullptr);
  }
  // The answer is dropped on purpose of the order: the directory is already stored, so this only
  // warns about the size, and Start asks again.
  CheckProjectSize();
  ApplyStartRule();
}

// The header is read from the target before the dialog and written back only if the dialog reports
// a change to keep. Without a target directory there is no place for the file.
void CLayoutEditPage::EditVolumeDescriptor() {
  if (settings.targetDirectory.IsEmpty()) return Box(u"Please set Target Directory.");
  if (!mHost) return;
  const MString path = PathInTarget(LayoutBuildFiles::kVolumeHeader);
  volumeHeader.UploadFromFile(path, 0);  // none: the fields stay as they were
  if (mHost->EditVolumeDescriptor(GetDiscInfo(), volumeHeader)) volumeHeader.WriteToFile(path);
}

void CLayoutEditPage::EditDualLayer() {
  if (!mHost) return;
  mHost->ShowWaitCursor(true);
  const int32_t kind = settings.formatKind;
  const MString list = PathInTarget(LayoutBuildFiles::kInputFileList);
  mHost->ShowWaitCursor(false);
  if (kind == Settings::kDvdVideo)
    return Box(u"Please invoke the dual layer editor from the Scenario Editor for DVD Video.");
  if (!FileExists(list)) return Box(u"Please reselect the PC Files input directory.");
  // The editor works on the list file itself, so the sizes per layer are read and checked again
  // after it. The result serves as a warning only.
  if (mHost->EditDualLayer(kind, list)) CheckProjectSize();
}

void CLayoutEditPage::EditMidSettings() {
  if (!mHost) return;
  // The third "Unknown" stays out of the dialog.
  MString texts[4] = {midTexts[0], midTexts[1], midTexts[2], midTexts[4]};
  mHost->EditMidSettings(texts);
  // The dialog's four texts go back to places 0, 1, 2 and 4; the last one is texts[3] and belongs
  // in midTexts[4], so midTexts[3] is left untouched. They are copied back without asking how the
  // dialog ended.
  midTexts[0] = texts[0];
  midTexts[1] = texts[1];
  midTexts[2] = texts[2];
  midTexts[4] = texts[3];
}
