// ReMakeVob and CRemakeVob: see RemakeVob.h.
#include "RemakeVob.h"

#include <new>

#include "MessageAction.h"
#include "ThreadStatus.h"

namespace {

// Carries out one remake call. ReMakeVob makes a work object, opens the log if one is named, opens
// the VOB and its list, copies the settings and starts the loop; a nonzero code before the loop
// ends the call at once. Run takes the list row by row, changing the VOB in place, while the list
// is settled by Finish after the loop, whatever the result. SetValues must come before Run, which
// checks and logs the members it fills.
void ShowError(const char16_t* text, message_action_t page = kMessageTargetDefault) {
  CMessageAction::Error(nullptr, text, page);
}

void ShowError(const char16_t* format, const MString& a) {
  MString text;
  text.Format(format, a);
  ShowError(text.c_str());
}

void ShowError(const char16_t* format, const MString& a, const MString& b) {
  MString text;
  text.Format(format, a, b);
  ShowError(text.c_str());
}

}  // namespace

CRemakeVob::CRemakeVob() = default;

CRemakeVob::~CRemakeVob() {
  if (m_log) std::fclose(m_log);
}

int CRemakeVob::SetLogFile(const char16_t* path) {
  m_logPath = MString(path);
  m_log = std::fopen(m_logPath.ToUtf8().c_str(), "a");
  if (!m_log) {
    ShowError(u" Cannot open log file \"%s\"", m_logPath);
    return 23;
  }
  return 0;
}

int CRemakeVob::Open(const char16_t* vobPath, const char16_t* listPath) {
  if (!vobPath || !*vobPath) {
    ShowError(u"Input VOB file is not specified");
    return 40;
  }
  if (!listPath || !*listPath) {
    ShowError(u"Input VOBU list file is not specified");
    return 41;
  }
  const MString vob(vobPath);
  const MString list(listPath);
  const std::u16string_view view = vob.view();
  const size_t slash = view.find_last_of(u"/\\");
  // Keeps what follows the last slash or backslash, so a/b\v.vob gives v.vob; a path with neither
  // is kept whole.
  m_vobName = MString(slash == std::u16string_view::npos ? view : view.substr(slash + 1));
  int code = m_stream.SetMuxFile(vob);
  // The list is tried only once the VOB is open, so the code is that of the first failure, though
  // the messages name both paths.
  if (code == 0) code = m_stream.SetVobuListFile(list);
  if (code != 0) {
    ShowError(u"Cannot open VOB file \"%s\" or VOBU list file \"%s\"", vob, list);
    ShowError(u"Remake Vob : Cannot open vob file \"%s\" or input vobu list file \"%s\".", vob, list);
  }
  return code;
}

void CRemakeVob::SetValues(const MRemakeVobArg& arg) {
  m_vobId = arg.m_vobId;
  m_firstLbn = arg.m_firstLbn;
  m_aps = arg.m_remakeOption;
  m_scrambling = arg.m_pesScrambling ? 1 : 0;
  m_adaptation = arg.m_adaptationId;
  m_stop = arg.GetStopFlagPtr();
  m_stream.SetValues(m_vobId, m_firstLbn, m_aps, m_scrambling, m_adaptation);
}

int CRemakeVob::WriteLogHeader() {
  if (!m_log) return 0;
  MString text;
  text.Format(u"\nRemaking VOB : %s\n", m_vobName);
  MString line;
  line.Format(u"      to VOB_ID=%d , First LBN=%d , APS type=%d", m_vobId, m_firstLbn,
              m_adaptation == 1 ? 0 : m_aps);
  text += m_adaptation == 0 ? u"  VOB for a DVD Read-Only disc\n" : u"  VOB for a recordable DVD disc\n";
  text += line;
  if (m_adaptation == 0 && m_scrambling) text += u" , PES_scrambling_control is ON";
  text += u"\n";
  const std::string bytes = text.ToUtf8();
  // The flush brings out a write error that buffering would hide, so 24 is returned before any
  // VOBU is touched.
  if (std::fwrite(bytes.data(), 1, bytes.size(), m_log) != bytes.size() || std::fflush(m_log) != 0) {
    ShowError(u" Cannot write to log file \"%s\"", m_logPath);
    return 24;
  }
  return 0;
}

int CRemakeVob::Run() {
  bool bad = false;
  MString text;
  // Both settings are checked before returning, so two bad values show two messages but give one
  // code 3.
  if (m_aps < 0 || m_aps > 3) {
    text.Format(u" APS value(%d) is not valid.", m_aps);
    ShowError(text.c_str());
    bad = true;
  }
  if (m_adaptation < 0 || m_adaptation > 1) {
    text.Format(u" Adaptation Identifier(%d) is not valid.", m_adaptation);
    ShowError(text.c_str());
    bad = true;
  }
  if (bad) return 3;
  int code = WriteLogHeader();
  if (code != 0) return code;
  if ((code = m_stream.ReadFirstNavPack()) != 0) return code;
  for (;;) {
    // Read only between VOBUs: one already begun is finished, and those already rewritten stay so.
    if (m_stop && m_stop->load()) {
      CMessageAction::Inform(nullptr, u"The operation has been canceled.", kMessageTargetDefault);
      return -10000;
    }
    if (!m_stream.NextRow()) return 0;
    m_stream.WriteRow();
    const RemakeVobuInfo& row = m_stream.GetVobu();
    // Both sectors are inclusive: 0 to 9 is 10 packs, or 20480 bytes. The 64-bit cast keeps spans
    // of 1048576 sectors and more from overflowing.
    CThreadStatus::AdvancePosition((static_cast<int64_t>(row.lastSector) - row.firstSector + 1) * 2048);
    if ((code = m_stream.RewriteVobu()) != 0) return code;
  }
}

int ReMakeVob(MRemakeVobArg* arg) {
  if (!arg) return 3;
  std::unique_ptr<CRemakeVob> work(new (std::nothrow) CRemakeVob);
  if (!work) {
    ShowError(u"Memory allocation failed");
    return 1;
  }
  if (arg->m_logPath && *arg->m_logPath) {
    const int code = work->SetLogFile(arg->m_logPath);
    if (code != 0) {
      ShowError(u"Remake Vob : Cannot set log file \"%s\".", MString(arg->m_logPath));
      return code;
    }
  }
  int code = work->Open(arg->m_vobPath, arg->m_vobuListPath);
  if (code != 0) return code;
  work->SetValues(*arg);
  code = work->Run();
  // The new list replaces the old one only after a complete pass.
  const int finished = work->GetStream().Finish(code == 0);
  // A failed run keeps its own code; that of Finish counts only after a complete pass.
  if (code == 0) code = finished;
  // Run has already announced a cancel, so no failure is shown on top of it.
  if (code != 0 && !arg->IsStop()) ShowError(u"Remake Vob : Rewrite vob file failed", kMessageTargetBuild);
  return code;
}
