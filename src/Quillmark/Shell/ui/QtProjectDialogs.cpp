// The project commands' dialogs on Qt.
#include "QtProjectDialogs.h"

#include <QApplication>
#include <QLockFile>

#include "FileDialogWin.h"
#include "FileSpec.h"
#include "OpenScenarioDialog.h"
#include "PreferenceDialog.h"
#include "Timecode.h"

namespace {

// Runs the project commands' modal dialogs and hands back plain results: a code, a path or edited
// preferences. An instance puts itself in as the dialogs service when constructed and restores the
// earlier one when destroyed, so nested instances must end in the reverse order of their making. A
// cancelled file dialog gives an empty path, and the other dialogs leave the caller's data as it
// was. The two helpers turn duration text into timecodes for the preference dialog and back.
CTimecode ParseDuration(const MString& text, double rate) {
  CTimecode duration(0, 0, 2, 0, rate);
  duration.SetTime(text.c_str(), rate);
  return duration;
}

MString DurationText(const CTimecode& duration) {
  MString text;
  duration.GetTime(text);
  return text;
}

}  // namespace

CQtProjectDialogs::CQtProjectDialogs() : mPrevious(GetQuillmarkProjectDialogs()) {
  SetQuillmarkProjectDialogs(this);
}

CQtProjectDialogs::~CQtProjectDialogs() { SetQuillmarkProjectDialogs(mPrevious); }

int32_t CQtProjectDialogs::RunProjectManager(const std::vector<MString>& paths, MString& chosen) {
  COpenScenarioDialog dialog(QApplication::activeWindow());
  for (const MString& path : paths) dialog.AddPath(path);
  const int32_t result = dialog.exec();
  // Any other result leaves the caller's path unchanged, and the code is returned either way.
  if (result == QDialog::Accepted) chosen = dialog.GetPath();
  return result;
}

bool CQtProjectDialogs::IsProjectManagerRunning() {
  QLockFile lock(COpenScenarioDialog::GetLockPath());
  // A stale time of 0 means that the lock never expires by age, so a manager left open for a long
  // time still counts as running.
  lock.setStaleLockTime(0);
  // tryLock(0) does not wait. When it succeeds nobody held the lock, and the local QLockFile
  // releases it again on return.
  return !lock.tryLock(0);
}

void CQtProjectDialogs::RaiseProjectManager() { COpenScenarioDialog::RaiseRunning(); }

MString CQtProjectDialogs::AskOpenPath(const MString& folder) {
  MFileDialogWin dialog(QApplication::activeWindow());
  dialog.AddFilter(u"Quillmark File(*.scn)", u"*.scn");
  dialog.AddFilter(u"All Files (*.*)", u"*.*");
  dialog.SetFileSpec(MFileSpecWin(folder));
  if (!dialog.Execute()) return MString();
  return dialog.GetFileSpec().GetFilePath();
}

MString CQtProjectDialogs::AskNewProjectPath(const MString& folder) {
  MFileSaveDialogWin dialog;
  dialog.SetParent(QApplication::activeWindow());
  dialog.AddFilter(u"Scenario", u"*.scn");
  dialog.SetFileSpec(MFileSpecWin(folder));
  if (!dialog.Execute()) return MString();
  return dialog.GetFileSpec().GetFilePath();
}

bool CQtProjectDialogs::EditPreferences(SQuillmarkPreferences& preferences) {
  CPreferenceDialog dialog(QApplication::activeWindow());
  dialog.SetExpandPGC(preferences.expandPGC);
  dialog.SetOpenRecent(preferences.openRecent);
  // The text is read at the rate of its standard, 30 frames a second for NTSC and 25 for PAL.
  dialog.SetNtscSubtitleDuration(ParseDuration(preferences.ntscDuration, 30.0));
  dialog.SetPalSubtitleDuration(ParseDuration(preferences.palDuration, 25.0));
  if (dialog.exec() != QDialog::Accepted) return false;
  preferences.expandPGC = dialog.GetExpandPGC();
  preferences.openRecent = dialog.GetOpenRecent();
  preferences.ntscDuration = DurationText(dialog.GetNtscSubtitleDuration());
  preferences.palDuration = DurationText(dialog.GetPalSubtitleDuration());
  return true;
}
