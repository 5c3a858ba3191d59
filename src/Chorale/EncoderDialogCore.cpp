// The main dialog's rules: channels, file fields, state message and the
// settings files.
#include "EncoderDialogCore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AskUser.h"
#include "AC3File.h"
#include "AudioFile.h"
#include "Duration.h"
#include "EncoderThread.h"
#include "MpaFile.h"
#include "WavFile.h"
#include "File.h"
#include "PropertyEntry.h"
#include "PropertyEntryMeta.h"
#include "Clock.h"
#include "QuillmarkFileType.h"
#include "SWAudioThread.h"

// Keeps the encoder's main dialog as plain data: handlers take user actions, change mParameters
// and copy the outcome into mControls, which the host displays. UpdateState has to run after a
// parameter change, because the message pane, the Start button and the PCM choices are derived
// from the m_nInputState flags. mCurrentChannel picks the row whose frame, path and preview times
// are in view. Encoding runs as a task that shares mStopFlag with the dialog and reports back
// through ListenToMessage. Preview sound runs on a separate thread, which is ended before another
// one starts.
IEncoderDialogHost::~IEncoderDialogHost() = default;

// The position in this list is the audio coding mode itself: OnCodingModeChanged passes the
// selected item straight on as the mode, so the order must stay as it is. Item 2, "2/0: L,R", is
// the one mode that allows interleaved input.
const char16_t* const CEncoderDialogCore::kCodingModeItems[8] = {
    u"1+1: L/Ch1,R/Ch2", u"1/0: C",       u"2/0: L,R",       u"3/0: L,C,R",
    u"2/1: L,R,S",       u"3/1: L,C,R,S", u"2/2: L,R,Ls,Rs", u"3/2: L,C,R,Ls,Rs",
};
// Indexed by channel number, with the output file as entry 6. kChannelLabels, kChannelFrames and
// kChannelFields follow the same order, so a change to one table has to be made in all four.
const char16_t* const CEncoderDialogCore::kChannelCaptions[7] = {u"Center",  u"Left", u"Right", u"Left S",
                                                                 u"Right S", u"LFE",  u"Output"};
// Descriptions and patterns alternate, separated by a bar, and a double bar ends the list. A
// description without its pattern would shift every pair after it.
const char16_t CEncoderDialogCore::kOutputFilter[] = u"AC3 Encoded File (*.ac3)|*.ac3|All Files(*.*)|*.*||";
const char16_t CEncoderDialogCore::kInputFilter[] =
    u"All Audio Files (*.aiff; *.aif; *.pcm; *.wav; *.wave; *.mpa)|*.aiff; *.aif; *.pcm; *.wav; *.wave; "
    u"*.mpa|aiff Files (*.aiff; *.aif)|*.aiff; *.aif|pcm Files (*.pcm)|*.pcm|wav Files (*.wav; "
    u"*wave)|*.wav; *.wave|mpa Files (*.mpa)|*.mpa|All Files(*.*)|*.*||";
const char16_t CEncoderDialogCore::kSettingsFilter[] =
    u"Initialization File (*.ini)|*.ini|All Files(*.*)|*.*||";
const char16_t* const CEncoderDialogCore::kAboutModules[8] = {
    u"Chorale", u"ChoraleCore", u"PlatformAc3Encoder", u"Groundel",
    u"Brennic", u"Facette",     u"Lattimer",           u"Qt 6"};
// The control ids do not rise with the channel number (Center is 1058, Left is 1054), so they must
// be looked up here and cannot be computed from the channel.
const int32_t CEncoderDialogCore::kChannelLabels[7] = {1058, 1054, 1057, 1055, 1056, 1059, 1061};
const int32_t CEncoderDialogCore::kChannelFrames[7] = {1042, 1043, 1045, 1044, 1046, 1047, 1050};
const int32_t CEncoderDialogCore::kChannelFields[7] = {
    kFieldCenter, kFieldLeft, kFieldRight, kFieldLeftSurround, kFieldRightSurround, kFieldLfe, kFieldOutput};

namespace {

constexpr const char16_t* kSettingsCaption = u"AC3 Encoder";

// The text of a file name: its part after the last separator.
MString FileNameOf(const MString& path) {
  // Both kinds of slash count as separators. "/music/a.wav" gives "a.wav", a text without a
  // separator comes back whole, and one that ends in a separator gives an empty name.
  std::u16string text(path.view());
  const size_t slash = text.find_last_of(u"/\\");
  return MString(slash == std::u16string::npos ? text : text.substr(slash + 1));
}

// Folder (up to and including the last separator) and name of a path.
void SplitPath(const MString& path, MString& folder, MString& name) {
  // Folder and name joined again give the original path, because the folder keeps its separator:
  // "/music/a.wav" becomes "/music/" and "a.wav". Without a separator the folder is empty.
  std::u16string text(path.view());
  const size_t slash = text.find_last_of(u"/\\");
  folder = MString(slash == std::u16string::npos ? std::u16string() : text.substr(0, slash + 1));
  name = MString(slash == std::u16string::npos ? text : text.substr(slash + 1));
}

// Maps a field id back to its channel number, 6 for the output field. The settings field is not in
// the table and yields -1, which callers must test before using the result as an index.
int32_t ChannelOfField(int32_t field) {
  for (int32_t c = 0; c < 7; ++c) {
    if (CEncoderDialogCore::kChannelFields[c] == field) return c;
  }
  return -1;
}

void MessageBox(const MString& text) {
  SAskUserQuestion question;
  question.kind = kAskMessage;
  question.icon = kAskIconExclamation;
  question.title = MString(kSettingsCaption);
  question.text = text;
  CAskUser::Ask(question);
}

}  // namespace

// Fills only the fixed texts; parameters and enabled states wait for OnInitDialog.
CEncoderDialogCore::CEncoderDialogCore(const MString& workingFolder, IEncoderDialogHost* host)
    : mHost(host), mSettingsFolder(workingFolder) {
  for (const char16_t* item : kCodingModeItems) mControls[kCtlCodingMode].items.emplace_back(item);
  for (int32_t c = 0; c < 7; ++c) mControls.SetText(kChannelLabels[c], MString(kChannelCaptions[c]));
  // The row labels of the two surround channels are longer than their captions, so these lines
  // replace the "Left S" and "Right S" the loop has just set. ShowCurrentChannel still uses the
  // short captions.
  mControls.SetText(kChannelLabels[kChannelLeftSurround], MString(u"Left Surround"));
  mControls.SetText(kChannelLabels[kChannelRightSurround], MString(u"Right Surround"));
  mControls.SetText(kCtlChannelCaption, MString(u"Channel"));
}

// A null flag means that no encoding was ever started. The preview thread has to end here because
// PlayPreview gave it this object as its window.
CEncoderDialogCore::~CEncoderDialogCore() {
  if (mStopFlag) mStopFlag->store(true);
  EndPreviewThread();
}

// A field that was never set yields the static empty string, so the returned reference does not
// point at a temporary and the lookup adds no entry to the map.
const MString& CEncoderDialogCore::GetFieldPath(int32_t field) const {
  static const MString kNone;
  auto it = mFieldPaths.find(field);
  return it == mFieldPaths.end() ? kNone : it->second;
}

// The control shows the bare file name while the full path lives in mFieldPaths. Reading the path
// back from the control's text would lose the folder.
void CEncoderDialogCore::SetFieldPath(int32_t field, const MString& path) {
  mFieldPaths[field] = path;
  mControls.SetText(field, FileNameOf(path));
}

// mCurrentChannel is set before LoadSettings because the refresh at its end shows the current
// channel. Save stays off until a settings file has been named, through its field or through Save
// As.
void CEncoderDialogCore::OnInitDialog() {
  mParameters.ClearParameters();
  mControls.Enable(kCtlSave, false);
  mCurrentChannel = 0;
  LoadSettings();
  mControls.SetCheck(kCtlLfeEnable, mParameters.m_nLfeOn ? 1 : 0);
  mControls.Enable(kCtlPlay, true);
  mControls.Enable(kCtlPreviewStop, true);
  mControls.Enable(kCtlStop, false);
}

// Copies in one direction, from mParameters to the controls. UpdateState comes first since the
// state message and the PCM choices read the flags it works out. Enabling the channel rows is left
// to UpdateChannelControls.
void CEncoderDialogCore::RefreshFromParameters() {
  mParameters.UpdateState();
  mControls[kCtlCodingMode].selection = mParameters.m_nAudioCodingMode;
  SetFieldPath(kFieldOutput, mParameters.GetOutputPath());
  for (int32_t c = 0; c < kInputChannelCount; ++c)
    SetFieldPath(kChannelFields[c], mParameters.GetInputChannelPath(c));
  UpdateStateMessage();
  UpdatePcmChoices();
  // Byte order 1 means big endian and any other value shows as little endian, so one button of the
  // pair is checked whatever value was loaded.
  mControls.SetCheck(kCtlOutputBigEndian, mParameters.m_nOutputByteOrder == 1);
  mControls.SetCheck(kCtlOutputLittleEndian, mParameters.m_nOutputByteOrder != 1);
  mControls.SetCheck(kCtlPcmBigEndian, mParameters.m_nPcmByteOrder == 1);
  mControls.SetCheck(kCtlPcmLittleEndian, mParameters.m_nPcmByteOrder != 1);
  mControls.SetCheck(kCtlInterleaved, mParameters.m_nInterleaved ? 1 : 0);
  mControls.SetCheck(kCtlLfeEnable, mParameters.m_nLfeOn ? 1 : 0);
  // With interleaved input the left row's file carries both channels, and its label says so.
  mControls.SetText(kChannelLabels[kChannelLeft],
                    MString(mParameters.m_nInterleaved ? u"L/R Interleaved" : u"Left"));
  ShowCurrentChannel();
}

// At most one of the seven frames is visible. mCurrentChannel also indexes the captions, so it
// must stay within 0 to 6.
void CEncoderDialogCore::ShowCurrentChannel() {
  for (int32_t c = 0; c < 7; ++c) mControls.Show(kChannelFrames[c], c == mCurrentChannel);
  mControls.SetText(kCtlChannelCaption, MString(kChannelCaptions[mCurrentChannel]));
}

void CEncoderDialogCore::EnableChannelRow(int32_t channel, bool on) {
  mControls.Enable(kChannelLabels[channel], on);
  mControls.Enable(kChannelFrames[channel], on);
  mControls.Enable(kChannelFields[channel], on);
}

// Enables the rows the coding mode uses, then makes sure the current channel is one of the enabled
// ones. It reads the interleave check box rather than m_nInterleaved, so callers set the box
// first.
void CEncoderDialogCore::UpdateChannelControls() {
  bool enabled[6];
  for (int32_t c = 0; c < 5; ++c) {
    enabled[c] = mParameters.ChannelUsedInCurrentMode(c);
    if (c == kChannelRight && mControls.At(kCtlInterleaved).check) enabled[c] = false;
    EnableChannelRow(c, enabled[c]);
  }
  enabled[kChannelLfe] = mParameters.m_nLfeOn != 0;
  EnableChannelRow(kChannelLfe, enabled[kChannelLfe]);
  // The output test must stay first: the output is channel 6, and enabled has entries 0 to 5 only,
  // so the second test would read past the array.
  if (mCurrentChannel == kCurrentOutput || !enabled[mCurrentChannel]) {
    // Takes the lowest used channel of 0 to 4; LFE is not considered as a replacement. If none is
    // used, the current channel stays unchanged.
    for (int32_t c = 0; c < 5; ++c) {
      if (mParameters.ChannelUsedInCurrentMode(c)) {
        mCurrentChannel = c;
        break;
      }
    }
    ShowCurrentChannel();
  }
}

// The byte order choice is open only while the flags report PCM input.
void CEncoderDialogCore::UpdatePcmChoices() {
  const bool pcm = (mParameters.m_nInputState & kStatePcmInput) != 0;
  mControls.Enable(kCtlPcmBigEndian, pcm);
  mControls.Enable(kCtlPcmLittleEndian, pcm);
}

// Builds the pane from nothing, so any earlier text, such as an encoding result, is replaced.
// Several flags give several lines, in table order.
void CEncoderDialogCore::UpdateStateMessage() {
  static const struct {
    int32_t flag;
    const char16_t* text;
  } kLines[] = {
      {kStateNoOutput, u"Before you encode you must select an output AC3 file.\r\n"},
      {kStateOutputNotAc3, u"The AC3 file must be of type 'ac3'.\r\n"},
      {kStateChannelMissing,
       u"Before you encode you must select an input audio file for each active channel.\r\n"},
      {kStateMixedTypes, u"All the input audio files must be the same type.\r\n"},
      {kStateUnacceptedType, u"All the input audio files must be of type 'aiff','pcm', or 'wav').\r\n"},
  };
  const int32_t flags = mParameters.m_nInputState;
  MString pane;
  for (const auto& line : kLines) {
    if (flags & line.flag) pane += line.text;
  }
  mControls.SetText(kCtlMessages, pane);
  // Start is turned off first and comes back only if the flags allow it, the input files exist and
  // no encoding is running.
  mControls.Enable(kCtlStart, false);
  // Three ways to be ready: no flag at all, the PCM flag alone, or an existing output file with an
  // output set and no mixed types. In the last case a missing channel does not hold Start back;
  // OnStartEncoding then asks the user about it.
  const bool ready =
      flags == 0 || flags == kStatePcmInput ||
      ((flags & kStateOutputExists) && !(flags & kStateNoOutput) && !(flags & kStateMixedTypes));
  if (ready && CheckFilesExist() && !mEncoding) mControls.Enable(kCtlStart, true);
  mControls[kCtlMessages].selection = 0;  // the caret at the start
}

// Checks every input path that is set, whether or not the current mode uses the channel, and goes
// on after a failure so that all lost files are named. Empty paths are passed over, since
// kStateChannelMissing covers them.
bool CEncoderDialogCore::CheckFilesExist(bool report) const {
  // Paths are checked as given; the working folder is never changed.
  bool ok = true;
  // Starts from the text already in the pane, so the new lines are added after it. The table is
  // written only when report is true, which is why a const method casts constness away there.
  MString pane = mControls.At(kCtlMessages).text;
  for (int32_t c = 0; c < kInputChannelCount; ++c) {
    const MString& path = mParameters.GetInputChannelPath(c);
    struct stat st {};
    if (path.IsEmpty() || ::stat(path.ToUtf8().c_str(), &st) == 0) continue;
    ok = false;
    pane += u"Could not find '";
    pane += mParameters.GetInputChannelName(c);
    pane += u"'. It may have moved. Please browse for its new location.\r\n";
  }
  if (report) const_cast<CControlTable&>(mControls).SetText(kCtlMessages, pane);
  return ok;
}

// Brings the parameters in line with a newly chosen mode and then the rows. OnFieldChanged also
// calls it with the unchanged selection after loading settings, to bring the rows up to date.
void CEncoderDialogCore::OnCodingModeChanged(int32_t item) {
  mControls[kCtlCodingMode].selection = item;
  mParameters.UpdateForNewAudioCodingMode(item);
  // Only 2/0 can come from one interleaved stereo file, so any other mode clears the check box,
  // the label and the parameter together. For 2/0 the check box decides.
  if (item != 2) {
    mControls.SetCheck(kCtlInterleaved, 0);
    mControls.SetText(kChannelLabels[kChannelLeft], MString(u"Left"));
    mParameters.m_nInterleaved = 0;
  } else {
    const bool checked = mControls.At(kCtlInterleaved).check != 0;
    mParameters.m_nInterleaved = checked ? 1 : 0;
    mControls.SetText(kChannelLabels[kChannelLeft], MString(checked ? u"L/R Interleaved" : u"Left"));
  }
  mParameters.UpdateState();
  UpdateChannelControls();
}

void CEncoderDialogCore::ApplyInterleavedLayout() {
  mControls.SetText(kChannelLabels[kChannelLeft], MString(u"L/R Interleaved"));
  mControls.Enable(kChannelLabels[kChannelLeft], true);
  EnableChannelRow(kChannelRight, false);
}

// Checking the box forces mode 2 and switches LFE off, because one left/right file supplies all
// the input. Unchecking keeps mode 2 and does not bring LFE back.
void CEncoderDialogCore::OnInterleaveClicked(bool checked) {
  // Must precede UpdateChannelControls, which looks at this check box to decide whether the right
  // row is enabled.
  mControls.SetCheck(kCtlInterleaved, checked ? 1 : 0);
  if (checked) {
    mParameters.m_nInterleaved = 1;
    mControls[kCtlCodingMode].selection = 2;
    mParameters.UpdateForNewAudioCodingMode(2);
    if (mParameters.m_nLfeOn) {
      mParameters.m_nLfeOn = 0;
      mControls.SetCheck(kCtlLfeEnable, 0);
    }
    mParameters.UpdateState();
    UpdateChannelControls();
    ApplyInterleavedLayout();
  } else {
    mParameters.m_nInterleaved = 0;
    mParameters.UpdateState();
    mControls.SetText(kChannelLabels[kChannelLeft], MString(u"Left"));
    mControls.Enable(kChannelLabels[kChannelLeft], true);
    EnableChannelRow(kChannelRight, true);
  }
}

// When LFE is switched off while its row is current, UpdateChannelControls moves the current
// channel to the first one in use.
void CEncoderDialogCore::OnLfeClicked(bool checked) {
  mControls.SetCheck(kCtlLfeEnable, checked ? 1 : 0);
  mParameters.m_nLfeOn = checked ? 1 : 0;
  mParameters.UpdateState();
  UpdateChannelControls();
}

// Each pair of buttons is one parameter, 1 for big endian and 0 for little endian. Both buttons
// are set each time so that they never agree.
void CEncoderDialogCore::OnRadio(int32_t control) {
  switch (control) {
    case kCtlOutputBigEndian:
    case kCtlOutputLittleEndian:
      mParameters.m_nOutputByteOrder = control == kCtlOutputBigEndian ? 1 : 0;
      mControls.SetCheck(kCtlOutputBigEndian, mParameters.m_nOutputByteOrder);
      mControls.SetCheck(kCtlOutputLittleEndian, !mParameters.m_nOutputByteOrder);
      break;
    case kCtlPcmBigEndian:
    case kCtlPcmLittleEndian:
      mParameters.m_nPcmByteOrder = control == kCtlPcmBigEndian ? 1 : 0;
      mControls.SetCheck(kCtlPcmBigEndian, mParameters.m_nPcmByteOrder);
      mControls.SetCheck(kCtlPcmLittleEndian, !mParameters.m_nPcmByteOrder);
      break;
    default:
      break;
  }
}

// Handles three kinds of field: the settings file reloads everything, the output path is stored
// and returns early, and an input path may also propose an output name.
void CEncoderDialogCore::OnFieldChanged(int32_t field, const MString& path) {
  if (field == kFieldSettings) {
    SetSettingsPath(path);
    LoadSettings();
    mControls.Enable(kCtlSave, true);
    // LoadSettings has put the loaded mode into the selection. Running the mode change on it
    // enables the rows that fit, which the refresh alone does not do.
    OnCodingModeChanged(mControls.At(kCtlCodingMode).selection);
    return;
  }
  const int32_t channel = ChannelOfField(field);
  if (channel < 0) return;
  SetFieldPath(field, path);
  if (channel == kCurrentOutput) {
    mParameters.SetOutputPath(path);
    mCurrentChannel = kCurrentOutput;
    ResetPreviewTimes();
    UpdateStateMessage();
    return;
  }
  mParameters.SetInputChannelPath(channel, path);
  // Set before ResetPreviewTimes, which takes the path and the stored times of the current
  // channel.
  mCurrentChannel = channel;
  ShowCurrentChannel();
  ResetPreviewTimes();
  UpdateStateMessage();
  UpdatePcmChoices();
  // An interleaved input is the whole source, so the output is named after it in the same folder:
  // "/music/song.wav" proposes "/music/song.ac3". Other channel states than these three leave the
  // output alone.
  if (channel == kChannelLeft && mParameters.m_nInterleaved) {
    const int32_t state = mParameters.GetChannelState(kChannelLeft);
    if (state != kChannelStateReady && state != kChannelStateNotFound && state != kChannelStatePcm) return;
    MString folder, name;
    SplitPath(path, folder, name);
    std::u16string base(name.view());
    // Searches the name without its folder, so a dot in a folder name does no harm. Only the last
    // extension goes: "take.1.wav" becomes "take.1".
    const size_t dot = base.rfind(u'.');
    if (dot != std::u16string::npos) base.resize(dot);
    MString output;
    output.Format(u"%s%s%s.ac3", MString(), folder, MString(base));
    // Calls itself once only, since the output branch returns before reaching this point. It also
    // leaves the output as the current channel.
    OnFieldChanged(kFieldOutput, output);
  }
}

void CEncoderDialogCore::OnFieldFocused(int32_t field) {
  const int32_t channel = ChannelOfField(field);
  if (channel < 0) return;  // the settings field
  mCurrentChannel = channel;
  ShowCurrentChannel();
  ResetPreviewTimes();
}

// Later tests win where frames overlap: output over LFE, LFE over the others. Channels the mode
// does not use are ignored, edges count as inside, and a rectangle of zero width is never hit.
void CEncoderDialogCore::OnMouseClick(int32_t x, int32_t y) {
  auto inside = [&](int32_t c) {
    const MRect& r = mFrameRects[c];
    return r.GetWidth() > 0 && x >= r.GetLeft() && x <= r.GetRight() && y >= r.GetTop() && y <= r.GetBottom();
  };
  int32_t hit = -1;
  for (int32_t c = 0; c < 5; ++c) {
    if (mParameters.ChannelUsedInCurrentMode(c) && inside(c)) hit = c;
  }
  if (mParameters.m_nLfeOn && inside(kChannelLfe)) hit = kChannelLfe;
  if (inside(kCurrentOutput)) hit = kCurrentOutput;
  if (hit < 0) return;
  mCurrentChannel = hit;
  ShowCurrentChannel();
  ResetPreviewTimes();
}

// The settings path is kept, so a Save after this writes the cleared parameters to the same file.
void CEncoderDialogCore::OnClear() {
  mParameters.ClearParameters();
  RefreshFromParameters();
}

void CEncoderDialogCore::OnEditParameters() {
  if (mHost) mHost->RunParameterDialog(mParameters);
  RefreshFromParameters();
  // The check box has just been refreshed from the parameters. If interleaving is on, mode 2 is
  // restored whatever mode the parameter dialog left behind.
  if (mControls.At(kCtlInterleaved).check) {
    mParameters.m_nInterleaved = 1;
    mControls[kCtlCodingMode].selection = 2;
    mParameters.m_nAudioCodingMode = 2;
    mParameters.UpdateState();
    UpdateChannelControls();
    ApplyInterleavedLayout();
  } else {
    UpdateChannelControls();
  }
}

// Path, folder and name are set together here so that they always describe one file. LoadSettings
// tests the name, and SaveSettings tests the path.
void CEncoderDialogCore::SetSettingsPath(const MString& path) {
  mSettingsPath = path;
  SplitPath(path, mSettingsFolder, mSettingsName);
  SetFieldPath(kFieldSettings, path);
}

// Without a name the defaults are used silently; a file that cannot be opened gives a message and
// the defaults. Otherwise the text is pasted as a script into mParameters. All three ways end in a
// refresh of the controls.
void CEncoderDialogCore::LoadSettings() {
  if (mSettingsName.IsEmpty()) {
    mParameters.ClearParameters();
    RefreshFromParameters();
    return;
  }
  const std::string path = mSettingsPath.ToUtf8();
  std::string bytes;
  bool opened = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st {};
    // A directory can be opened for reading too, so the type is checked before the size is
    // trusted.
    opened = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (opened) {
      bytes.resize(size_t(st.st_size));
      size_t done = 0;
      // A read may deliver fewer bytes than asked for, hence the loop. If it ends early, the
      // buffer is cut to what arrived.
      while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += size_t(n);
      }
      bytes.resize(done);
    }
    ::close(fd);
  }
  if (!opened) {
    MessageBox(MString(u"The selected file is not a valid ini file.\nThe defaults will be restored"));
    mParameters.ClearParameters();
  } else {
    MString text;
    text.ImportASCII(bytes.c_str(), -1);
    std::u16string buffer(text.view());
    // The entry reads from just after its own line's "=".
    const size_t equal = buffer.find(u'=');
    // The entry kind, the object and the tag match those in SaveSettings, so that a saved script
    // is read back into the same place.
    std::unique_ptr<CPropertyEntry> entry(
        CPropertyEntryMetaClass::GetMetaList().CreatePropertyEntry(PropertyKind("obj ")));
    // A file without "=" has nothing to paste, and the parameters stay as they were.
    if (entry && equal != std::u16string::npos) {
      entry->SetObject(&mParameters);
      entry->SetTag(kPropertySelf);
      entry->SetImporting(true);
      entry->ExpandAll();
      entry->PasteScript(buffer.data() + equal + 1, kMessageTargetDefault);
    }
  }
  RefreshFromParameters();
}

// Returns false without a message when no path is set; later failures are shown to the user.
bool CEncoderDialogCore::SaveSettings() {
  if (mSettingsPath.IsEmpty()) return false;
  // Written beside the file under a name of its own, then renamed over it,
  // so a failure leaves the old file whole.
  const std::string target = mSettingsPath.ToUtf8();
  // mkstemp replaces the six X characters in place. The temporary file lies in the target's
  // folder, so the rename stays within one file system.
  std::string temporary = target + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  bool ok = fd >= 0;
  if (ok) {
    ::close(fd);
    // The descriptor from mkstemp only reserved the name; the file is opened again by its path for
    // the property writer.
    MFileUniv file;
    ok = file.FOpen(MString::FromUtf8(temporary), MFile::kCreateText) >= 0;
    if (ok) {
      std::unique_ptr<CPropertyEntry> entry(
          CPropertyEntryMetaClass::GetMetaList().CreatePropertyEntry(PropertyKind("obj ")));
      ok = entry != nullptr;
      if (ok) {
        entry->SetObject(&mParameters);
        entry->SetTag(kPropertySelf);
        entry->SetExporting(true);
        entry->ExpandAndCopy(&file);
      }
      file.FClose();
    }
    // The new file keeps the old one's permissions, or the usual ones.
    struct stat st {};
    ::chmod(temporary.c_str(), ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    // mkstemp creates files readable by the owner alone, so the permissions are changed before the
    // rename and the target never appears with the narrow ones. If a step counted in ok failed,
    // the temporary file is removed instead.
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
  }
  if (!ok) {
    MString text;
    text.Format(u"Cannot create the settings file (%s).", mSettingsPath);
    MessageBox(text);
  }
  return ok;
}

void CEncoderDialogCore::OnSave() { SaveSettings(); }

void CEncoderDialogCore::OnSaveAs() {
  MString path;
  if (!mHost || !mHost->AskSettingsPath(path)) return;  // cancelled: nothing saved
  // The path goes in first because SaveSettings writes to mSettingsPath. Save is enabled even if
  // this first write fails.
  SetSettingsPath(path);
  mControls.Enable(kCtlSave, true);
  SaveSettings();
}

namespace {

constexpr int32_t kMessageTaskEnded = 58900;

// The sampling rate in the first MPEG audio frame header of the file; 0
// when its first bytes are not one.
int32_t MpegAudioRate(const MString& path) {
  const int fd = ::open(path.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  uint8_t h[4] = {};
  const bool read = ::read(fd, h, 4) == 4;
  ::close(fd);
  // A frame header starts with eleven set bits: the whole first byte and the top three bits of the
  // second.
  if (!read || h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
  // Rows are the version bits, columns the rate index. The header FF FB 90 has version 3 and index
  // 0 and gives 44100. Reserved values give 0, the same answer as no header.
  static constexpr int32_t kRates[4][3] = {
      {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
  const int version = (h[1] >> 3) & 3, index = (h[2] >> 2) & 3;
  return index == 3 ? 0 : kRates[version][index];
}

void ReplacePane(CControlTable& controls, const char16_t* text) {
  controls.SetText(kCtlMessages, MString(text));
}

}  // namespace

// Stops at the first fault, puts its text in the pane and returns false. Channel count, sampling
// rate and sample size are compared in that order, once the values of the file are known.
bool CEncoderDialogCore::CheckInputFile(const MString& path, int32_t channel) {
  static constexpr int32_t kRates[3] = {48000, 44100, 32000};
  const int32_t encodingRate = kRates[std::clamp(mParameters.m_nSampleRateIndex, 0, 2)];
  // File kinds without a branch below are judged by these values from the preview format.
  int32_t channels = mPreviewFormat.channels;
  int32_t rate = mPreviewFormat.sampleRate;
  int32_t bits = mPreviewFormat.bitsPerSample;
  mPreviewFormat.sampleRate = encodingRate;
  MString text;
  auto fail = [&] {
    mControls.SetText(kCtlMessages, text);
    return false;
  };
  const int32_t kind = mParameters.m_nInputFileKind[channel];
  if (kind == kInputKindWav || kind == kInputKindAiff) {
    int result = 0;
    if (kind == kInputKindWav) {
      CWavFile wav;
      result = wav.Open(path.c_str(), kWavOpenRead);
      channels = wav.GetNumberOfChannels(), rate = wav.GetSamplingFrequency(),
      bits = wav.GetSampleQuantization();
    } else {
      CAudioFile aiff;
      result = aiff.Open(path.c_str(), kAfOpenRead);
      channels = aiff.GetNumberOfChannels(), rate = aiff.GetSamplingFrequency(),
      bits = aiff.GetSampleQuantization();
    }
    // Results 1024 and 128 have texts of their own; any other result except 0 is reported as a
    // file that cannot be opened.
    if (result != 0) {
      text.Format(result == 1024  ? u"Error : Unsupported Sampling Rate(%s)\r\n"
                  : result == 128 ? u"Error : Unsupported Sample Size(%s)\r\n"
                                  : u"Error : Cannot Open %s\r\n",
                  path);
      return fail();
    }
  } else if (kind == kInputKindMpegAudio) {
    CMpaFile mpa;
    const bool opened = mpa.Open(path.c_str(), CMpaFile::kOpenRead) == 0;
    // The reader takes DVD audio only (48 kHz): another rate is read from
    // the first frame header so that the text can name it.
    const int32_t headerRate = MpegAudioRate(path);
    // Fails here only if neither the reader nor the frame header gives an answer. A 44100 Hz file
    // the reader refuses goes on with the header's rate, and the next message can name it.
    if (!opened && headerRate <= 0) {
      text.Format(u"Error : Cannot Open %s\r\n", path);
      return fail();
    }
    rate = opened ? int32_t(mpa.GetSamplingFreq()) : headerRate;
    if (rate != 48000) {
      text.Format(u"Error : %s : Mpa Sampling Rate = %d, must be 48000\r\n", path, rate);
      return fail();
    }
    channels = std::min(mpa.GetNumOfChannel(), 2);
    // Compressed audio has no stored sample size; this value satisfies the 16-bit test below.
    bits = 16;
  }
  if (mParameters.m_nInterleaved ? channels != 2 : channels != 1) {
    text.Format(mParameters.m_nInterleaved ? u"Error : %s : Channel Number != 2\r\n"
                                           : u"Error : %s : Channel Number != 1\r\n",
                path);
    return fail();
  }
  // The encoding rate is always one of these three, so this test only separates the messages:
  // 22050 is a wrong rate, while 44100 against an encoding rate of 48000 is a mismatch.
  if (rate != 48000 && rate != 44100 && rate != 32000) {
    text.Format(u"Error : %s : Sampling Rate Is Wrong = %d\r\n", path, rate);
    return fail();
  }
  if (rate != encodingRate) {
    text.Format(u"Error : %s : The Sampling rate %d does not match with the encoding sampling rate\r\n", path,
                rate);
    return fail();
  }
  if (bits != 16) {
    text.Format(u"Error : %s : Sample Byte Size Is Wrong = %d\r\n", path, bits);
    return fail();
  }
  return true;
}

// Lists the channels the mode needs, drops those without a file, then requires one common file
// kind before opening any of them.
bool CEncoderDialogCore::ValidateInputs() {
  const int32_t mode = mParameters.m_nAudioCodingMode;
  std::vector<int32_t> order;
  if (mode == 2 && mParameters.m_nInterleaved) {
    order = {kChannelLeft};
  } else if (mode == 1) {
    order = {kChannelCenter};
  } else {
    order = {kChannelLeft, kChannelRight};
    // Traced for some modes: 4 gives left, right and left surround; 5 adds the center to these; 6
    // gives left, right and both surrounds; 7 gives all five.
    if (mode == 3 || mode == 5 || mode == 7) order.push_back(kChannelCenter);
    if (mode > 3) order.push_back(kChannelLeftSurround);
    if (mode > 5) order.push_back(kChannelRightSurround);
  }
  if (mParameters.m_nLfeOn) order.push_back(kChannelLfe);
  std::vector<int32_t> set;
  for (int32_t c : order) {
    if (!mParameters.GetInputChannelPath(c).IsEmpty()) set.push_back(c);
  }
  mParameters.UpdateState();
  // The first assigned channel sets the kind for the rest. With no file at all both loops are
  // skipped and the result is true.
  for (int32_t c : set) {
    if (mParameters.m_nInputFileKind[c] != mParameters.m_nInputFileKind[set.front()]) {
      SAskUserQuestion question;
      question.kind = kAskMessage;
      question.title = MString(kSettingsCaption);
      question.text = MString(u"All input files must be in same type");
      CAskUser::Ask(question);
      return false;
    }
  }
  for (int32_t c : set) {
    if (!CheckInputFile(mParameters.GetInputChannelPath(c), c)) return false;
  }
  return true;
}

// Goes through its checks from cheap to costly, and nothing is started if one fails or the user
// declines. The pane is emptied first because CheckFilesExist adds to the text it finds.
void CEncoderDialogCore::OnStartEncoding() {
  if (mEncoding) return;
  mControls.SetText(kCtlMessages, MString());
  if (mParameters.GetUnassignedChannels() != 0) {
    SAskUserQuestion question;
    question.kind = kAskYesNo;
    question.title = MString(kSettingsCaption);
    question.text = MString(u"Warning: Not All Input Channels Are Set");
    question.buttons = {MString(u"OK"), MString(u"Cancel")};
    if (!CAskUser::Ask(question)) return;
  }
  if (!ValidateInputs()) return;
  if (!CheckFilesExist(true)) return;
  // This text is exactly 25 characters long, and the progress report keeps the first 25 characters
  // of the pane. Change the two together.
  ReplacePane(mControls, u"Encoding, please wait ...");
  // A new flag for each run, so a stop requested for an earlier run cannot end this one.
  mStopFlag = std::make_shared<std::atomic<bool>>(false);
  // The dialog keeps no pointer to the task. After Execute it reaches the task through the stop
  // flag and hears from it through messages.
  auto* task = new CEncoderThread;
  SetInterfaceListener(true);
  task->AddListener(this);
  task->SetEncodeParameter(mParameters.GetParameterStruct());
  task->SetEncodeStopFlag(mStopFlag);
  // Set before Execute, so that an end report arriving at once is not overwritten and the dialog
  // left believing it still encodes.
  mEncoding = true;
  mControls.Enable(kCtlStop, true);
  mControls.Enable(kCtlStart, false);
  if (!task->Execute()) {
    // Must be cleared before UpdateStateMessage, which does not enable Start while mEncoding is
    // true.
    mEncoding = false;
    mControls.Enable(kCtlStop, false);
    UpdateStateMessage();
  }
}

// Only requests the stop. mEncoding stays true, so a new run cannot begin until the task has
// reported its end.
void CEncoderDialogCore::OnStopEncoding() {
  if (mStopFlag) mStopFlag->store(true);
  ReplacePane(mControls, u"Encoding Terminated.\r\n");
  mControls.Enable(kCtlStop, false);
  // "Start Encoding" comes back when the task has ended (58900).
}

// With no encoding running the dialog closes at once. Otherwise it asks the task to stop and
// leaves the closing to the handler of kMessageTaskEnded, so that the listener outlives the task's
// reports.
void CEncoderDialogCore::OnDone() {
  EndPreviewThread();
  if (!mEncoding) {
    if (mHost) mHost->CloseDialog();
    return;
  }
  if (mStopFlag) mStopFlag->store(true);
  mCloseWhenEnded = true;
}

// The upper 16 bits hold the error type, the lower 16 a position in the channel order. 0x00010002
// is type 1 at position 2, an input that could not be opened; 0x00030000 is the output file.
// Unknown types give an empty text.
MString CEncoderDialogCore::ErrorText(int32_t codingMode, int32_t value) {
  const int32_t type = value >> 16, position = value & 0xFFFF;
  switch (type) {
    case 3:
      return MString(u"Encoding Error: Cannot Open Output File \r\n");
    case 4:
      return MString(u"Encoding Error: Cannot Write To Output File \r\n");
    case 5:
      return MString(u"Encoding Error: Input File Mix Error \r\n");
    case 1:
      break;
    default:
      return MString();
  }
  if (codingMode < 0 || codingMode > 7) return MString(u"Encoding Error: Encoding Internal Error \r\n");
  if (codingMode == 6 && position == 2)
    return MString(u"Encoding Error: Cannot Open Surroud Left Channel File \r\n");
  static const char16_t* const kNames[6] = {u"Center",        u"Left",           u"Right",
                                            u"Surround Left", u"Surround Right", u"LFE"};
  int32_t order[6];
  // The position counts in the task's own channel order, so the name is found through the same
  // function. Mode 0 borrows the order of mode 2, and a position past the end gives an empty text.
  const int32_t count = CEncoderThread::ChannelOrder(codingMode == 0 ? 2 : codingMode, true, false, order);
  if (position >= count) return MString();
  MString text;
  text.Format(u"Encoding Error: Cannot Open %s Channel File \r\n", MString(kNames[order[position]]));
  return text;
}

// Reports change the controls without any action in the dialog, so the host is told after each one
// that was handled.
bool CEncoderDialogCore::ListenToMessage(int32_t message, void* parameter) {
  const bool handled = HandleTaskReport(message, parameter);
  if (handled && mHost) mHost->ControlsChanged();
  return handled;
}

// For errors and progress the parameter must point to an int32_t; the other messages do not use
// it.
bool CEncoderDialogCore::HandleTaskReport(int32_t message, void* parameter) {
  switch (message) {
    case kMessageEncodeError:
      mControls.SetText(kCtlMessages,
                        ErrorText(mParameters.m_nAudioCodingMode, *static_cast<int32_t*>(parameter)));
      mControls.Enable(kCtlStop, false);
      return true;
    case kMessageEncodeProgress: {
      // Progress that arrives after a stop is swallowed, or it would write over "Encoding
      // Terminated.".
      if (mStopFlag && mStopFlag->load()) return true;
      std::u16string pane(mControls.At(kCtlMessages).text.view());
      // Cuts off the previous percentage, so that reports replace one another instead of piling
      // up.
      pane.resize(std::min<size_t>(pane.size(), 25));
      MString tail;
      const int32_t percent = *static_cast<int32_t*>(parameter) & 0xFFFF;
      const std::string digits = std::to_string(percent);
      // The number is padded to three places to keep the text steady: 7 becomes two spaces and
      // "7", and 100 fits exactly.
      tail.Format(u" %s%%\r\n",
                  MString::FromUtf8(std::string(3 - std::min<size_t>(3, digits.size()), ' ') + digits));
      mControls.SetText(kCtlMessages, MString(pane) + tail);
      return true;
    }
    case kMessageEncodeDone:
      ReplacePane(mControls, u"AC3 output successfully encoded\r\n");
      mControls.Enable(kCtlStop, false);
      return true;
    // The place where a run that did start is declared over. Start is enabled directly rather than
    // through UpdateStateMessage, which would wipe the result from the pane. A close asked for in
    // OnDone is carried out now.
    case kMessageTaskEnded:
      mEncoding = false;
      mControls.Enable(kCtlStop, false);
      mControls.Enable(kCtlStart, true);
      if (mCloseWhenEnded && mHost) {
        mCloseWhenEnded = false;
        mHost->CloseDialog();
      }
      return true;
    default:
      return false;
  }
}

namespace {

// The four two-character pieces of an hh:mm:ss:ff text.
void ShowPieces(CControlTable& controls, const int32_t (&edits)[4], const MString& text) {
  // Piece i starts at character 3 * i, so "01:02:03:04" gives 01, 02, 03 and 04. A text too short
  // for a piece leaves its edit empty.
  std::u16string t(text.view());
  for (int i = 0; i < 4; ++i)
    controls.SetText(edits[i], MString(t.size() >= size_t(3 * i + 2) ? t.substr(size_t(3 * i), 2) : u""));
}

// Builds the value byte by byte, independent of the machine's byte order: 44 AC 00 00 is 0xAC44,
// or 44100.
uint32_t LittleU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A WAV file's format record and data size, read by walking its RIFF
// chunks; false when it has no "fmt " or "data" chunk.
bool ReadRiffFormat(const MString& path, uint16_t& tag, uint16_t& channels, uint32_t& rate,
                    uint32_t& byteRate, uint32_t& dataSize) {
  const int fd = ::open(path.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  uint8_t head[12];
  bool haveFormat = false, ok = false;
  if (::pread(fd, head, 12, 0) == 12 && std::memcmp(head, "RIFF", 4) == 0 &&
      std::memcmp(head + 8, "WAVE", 4) == 0) {
    // The chunks begin after the 12-byte RIFF header. Each has a four-character name and a
    // four-byte size that does not count these 8 bytes.
    off_t at = 12;
    uint8_t chunk[8];
    while (::pread(fd, chunk, 8, at) == 8) {
      const uint32_t size = LittleU32(chunk + 4);
      if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
        uint8_t f[16];
        if (::pread(fd, f, 16, at + 8) != 16) break;
        tag = uint16_t(f[0] | f[1] << 8);
        channels = uint16_t(f[2] | f[3] << 8);
        rate = LittleU32(f + 4);
        byteRate = LittleU32(f + 8);
        haveFormat = true;
      } else if (std::memcmp(chunk, "data", 4) == 0) {
        dataSize = size;
        // The output values are complete only if "fmt " came before "data"; in the other order the
        // function returns false.
        ok = haveFormat;
        break;
      }
      // Chunks are padded to an even length: a size of 25 moves on by 8 + 25 + 1 = 34 bytes. The
      // sum is made in off_t so that a large size does not wrap in 32 bits.
      at += off_t(8) + off_t(size) + off_t(size & 1);
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

// Carries the stored times of the current channel into the edits; ApplyTypedTimes goes the other
// way.
void CEncoderDialogCore::ShowChannelTimes() {
  mFileStart[mCurrentChannel].GetTime(mShownStart);
  mFileEnd[mCurrentChannel].GetTime(mShownEnd);
  ShowPieces(mControls, kStartEdits, mShownStart);
  ShowPieces(mControls, kEndEdits, mShownEnd);
  ShowPieces(mControls, kCurrentEdits, mShownStart);
}

// Shows zeros first, so a channel without a file ends with them. If there is a file, its stored
// times replace the zeros; nothing is read from the file here.
void CEncoderDialogCore::ResetPreviewTimes() {
  const MString zero(u"00:00:00:00");
  mShownStart = mShownEnd = mTypedStart = mTypedEnd = zero;
  for (const auto* edits : {&kStartEdits, &kEndEdits, &kCurrentEdits}) {
    for (int32_t id : *edits) mControls.SetText(id, MString(u"00"));
  }
  const MString& path = mCurrentChannel == kCurrentOutput ? mParameters.GetOutputPath()
                                                          : mParameters.GetInputChannelPath(mCurrentChannel);
  // The output when longer than one character, an input of two or more.
  if (path.GetLength() < 2) return;
  mPreviewFile = path;
  std::u16string text(path.view());
  // Headerless PCM cannot describe itself, so its format is taken from the encoding settings. The
  // comparison is case-sensitive.
  if (text.size() >= 4 && text.substr(text.size() - 4) == u".pcm") {
    static constexpr int32_t kRates[3] = {48000, 44100, 32000};
    mPreviewFormat.sampleRate = kRates[std::clamp(mParameters.m_nSampleRateIndex, 0, 2)];
    mPreviewFormat.channels = mParameters.m_nInterleaved ? 2 : 1;
    mPreviewFormat.bitsPerSample = 16;
    mPreviewFormat.bytesPerSample = 2;
  }
  ShowChannelTimes();
}

void CEncoderDialogCore::ReadPreviewTimes(int32_t fileType) {
  // Has to come first: it sets mPreviewFile and, for ".pcm" names, the format that the branches
  // below calculate with.
  ResetPreviewTimes();
  const int32_t c = mCurrentChannel;
  if (fileType == kFileTypeAiff || fileType == kFileTypeAiffCompressed) {
    CAudioFile aiff;
    if (aiff.Open(mPreviewFile.c_str(), kAfOpenRead) == 0) {
      CDuration duration;
      aiff.GetDuration(&duration, kFrameType30);
      mStartCopy[c] = mFileStart[c] = duration.GetStartTime();
      // The end shown is where the sound ends (start + length), as for WAV.
      mEndCopy[c] = mFileEnd[c] = duration.GetStartTime() + duration.GetDuration();
    }
  } else if (fileType == kFileTypeWav) {
    uint16_t tag = 0, channels = 0;
    uint32_t rate = 0, byteRate = 0, dataSize = 0;
    // Tag 1 is uncompressed PCM, the one form whose length follows from its size. Zero channels or
    // a zero rate are refused because both are divisors below.
    if (ReadRiffFormat(mPreviewFile, tag, channels, rate, byteRate, dataSize) && tag == 1 && channels &&
        rate) {
      mPreviewFormat.sampleRate = int32_t(rate);
      mPreviewFormat.channels = channels;
      // 176400 bytes per second at 44100 Hz with 2 channels gives 2 bytes per sample. The division
      // can also yield 0, which the next test keeps out of the length calculation.
      mPreviewFormat.bytesPerSample = int32_t(byteRate / rate / channels);
      if (mPreviewFormat.bytesPerSample > 0) {
        // A data size of 1764000 in that format lasts 10 seconds and ends at frame 10 * 30 + 1 =
        // 301, as frame numbers start at 1.
        const double seconds = double(dataSize) / channels / mPreviewFormat.bytesPerSample / rate;
        mFileEnd[c].SetTotalFrame(int32_t(seconds * 30) + 1, kFrameType30);
        mEndCopy[c] = mFileEnd[c];
      }
    }
  } else if (fileType == kFileTypeAc3) {
    CAC3File ac3;
    MFileSpecWin spec(mPreviewFile);
    if (ac3.Open(spec) == 0 && ac3.ExtractAttributes()) {
      CDuration& duration = ac3.GetDuration(kFrameType30);
      mStartCopy[c] = mFileStart[c] = duration.GetStartTime();
      // The end shown is where the sound ends (start + length), as for WAV.
      mEndCopy[c] = mFileEnd[c] = duration.GetStartTime() + duration.GetDuration();
    }
    ac3.Close();
  } else {
    // Headerless PCM: the end measured from the file's length.
    if (mControls.At(kCtlInterleaved).check) mPreviewFormat.channels = 2;
    struct stat st {};
    int32_t frame = 1;
    // Two channels of 2 bytes at 48000 Hz make 192000 bytes per second, so a file of 960000 bytes
    // lasts 5 seconds and ends at frame 151. If the size or the format is unknown, the end stays
    // at frame 1.
    const int64_t bytesPerSecond =
        int64_t(mPreviewFormat.channels) * mPreviewFormat.bytesPerSample * mPreviewFormat.sampleRate;
    if (::stat(mPreviewFile.ToUtf8().c_str(), &st) == 0 && bytesPerSecond > 0)
      frame = int32_t(double(st.st_size) / double(bytesPerSecond) * 30) + 1;
    mFileEnd[c].SetTotalFrame(frame, kFrameType30);
    mEndCopy[c] = mFileEnd[c];
  }
  ShowChannelTimes();
}

void CEncoderDialogCore::ApplyTypedTimes() {
  mTypedStart = mShownStart;
  mTypedEnd = mShownEnd;
  // The typed text keeps an empty edit as an empty field; it reads as 0.
  auto typed = [&](const int32_t(&edits)[4], bool zeroEmpty) {
    MString text;
    for (int i = 0; i < 4; ++i) {
      if (i) text += u":";
      const MString& piece = mControls.At(edits[i]).text;
      text += piece.IsEmpty() && zeroEmpty ? MString(u"0") : piece;
    }
    return text;
  };
  // The edits are read twice. An empty minutes field stays empty in the kept text, "01::03:04",
  // but becomes "01:0:03:04" for SetTime below.
  mTypedStart = typed(kStartEdits, false);
  mTypedEnd = typed(kEndEdits, false);
  mFileStart[mCurrentChannel].SetTime(typed(kStartEdits, true).c_str());
  mFileEnd[mCurrentChannel].SetTime(typed(kEndEdits, true).c_str());
  mCurrentText = mTypedStart;
  ShowPieces(mControls, kCurrentEdits, mCurrentText);
}

// The preview thread's level (0 silent to 10 unscaled) of a slider
// position (-10000 to 0).
static long VolumeLevel(int32_t position) { return long((position + 10000) / 1000); }

// Does nothing when there is no thread, so callers need not check. Afterwards the pointer is null,
// which OnVolumeChanged relies on.
void CEncoderDialogCore::EndPreviewThread() {
  if (!mPreviewThread) return;
  // Stop, then the thread's own quit and a join while the whole object
  // still lives (its base would join only after the audio members went).
  mPreviewThread->Stop();
  mPreviewThread->Quit();
  mPreviewThread->WaitForEnd();
  mPreviewThread.reset();
}

void CEncoderDialogCore::PlayPreview() {
  int32_t type = UQuillmarkFileType::GetFileType(mPreviewFile.c_str());
  // An unrecognised file is treated as headerless PCM, so that it can still be played.
  if (type == -1) type = kFileTypeLpcm;
  // Only eight empty edits cause the times to be read from the file. Edits showing "00" count as
  // typed.
  bool allEmpty = true;
  for (const auto* edits : {&kStartEdits, &kEndEdits}) {
    for (int32_t id : *edits) allEmpty = allEmpty && mControls.At(id).text.IsEmpty();
  }
  if (allEmpty)
    ReadPreviewTimes(type);
  else
    ApplyTypedTimes();
  EndPreviewThread();
  mPreviewThread = std::make_unique<CQuillmarkSWAudioThread>();
  // On failure the object is dropped, so a non-null mPreviewThread always stands for a created
  // thread.
  if (!mPreviewThread->CreateThread()) {
    mPreviewThread.reset();
    return;
  }
  mPreviewThread->SetWindow(this);
  mPreviewThread->SetVolume(VolumeLevel(mVolume));
  const CTimecode& start = mFileStart[mCurrentChannel];
  // Frame numbers start at 1, so frame 1 is 0 ms; at 30 frames per second frame 301 is 10000 ms.
  const long ms = long((start.GetTotalFrame() - 1) / start.GetFrameRate() * 1000);
  mPreviewThread->SetAudioFile(MFileSpecWin(mPreviewFile), ms, 0x3FFFFFFF);
  mPreviewThread->Play();
}

void CEncoderDialogCore::StopPreview() {
  EndPreviewThread();
  // The condition is never signalled and the predicate stays false, so the wait lasts until the
  // clock has moved on 100 ms. The caller is blocked for that time.
  std::mutex mutex;
  std::condition_variable never;
  std::unique_lock lock(mutex);
  CClock& clock = CClock::Get();
  clock.WaitUntil(lock, never, clock.NowMilliseconds() + 100, [] { return false; });
}

void CEncoderDialogCore::OnVolumeChanged(int32_t position) {
  // The clamp keeps the level within 0 to 10; -2500, for example, gives 7. The position is stored
  // even without a thread, and the next PlayPreview applies it.
  mVolume = std::clamp(position, -10000, 0);
  if (mPreviewThread) mPreviewThread->SetVolume(VolumeLevel(mVolume));
}
