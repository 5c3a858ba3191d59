// What the two VOB threads share: see VobThreadSupport.h.
#include "VobThreadSupport.h"

#include "OLayoutInfo.h"
#include "dmReach.h"

#include "ooObj.h"

#include "AskUser.h"
#include "FileSpec.h"
#include "MessageAction.h"
#include "ScopeLocks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

namespace vobthread {

namespace {

// Gives the VOB threads their folder checks, space question, file names and messages.
// ReadDirectory yields the prefix and folder that MakeDirectory, ConfirmSpace and WorkFile take as
// arguments. The only state kept here is the two installed services; this mutex guards them, and
// callers copy a service out under it and call the copy after release, so a service may install
// another without deadlock.
std::mutex gServicesMutex;
FreeSpaceProbe gFreeSpaceProbe;
ShowObjectHook gShowObjectHook;

int64_t VolumeFreeSpace(const MString& folder) {
  std::error_code error;
  const std::filesystem::space_info space = std::filesystem::space(folder.ToUtf8(), error);
  // The standard library also uses the largest value to mean an unknown figure, so both cases
  // become -1.
  if (error || space.available == static_cast<std::uintmax_t>(-1)) return -1;
  return static_cast<int64_t>(space.available / 1024);
}

void ShowObject(ooObj* object) {
  ShowObjectHook hook;
  {
    std::lock_guard lock(gServicesMutex);
    hook = gShowObjectHook;
  }
  // The lambda refers to locals of this function, so the call has to be finished before
  // dmRunOnEngineThread returns.
  if (hook && object) dmRunOnEngineThread([&] { hook(object); });
}

}  // namespace

FreeSpaceProbe SetFreeSpaceProbe(FreeSpaceProbe probe) {
  std::lock_guard lock(gServicesMutex);
  // After the swap the parameter holds the previous probe, which is what gets returned.
  std::swap(gFreeSpaceProbe, probe);
  return probe;
}

int64_t GetFreeSpace(const MString& folder) {
  FreeSpaceProbe probe;
  {
    std::lock_guard lock(gServicesMutex);
    probe = gFreeSpaceProbe;
  }
  return probe ? probe(folder) : VolumeFreeSpace(folder);
}

ShowObjectHook SetShowObjectHook(ShowObjectHook hook) {
  std::lock_guard lock(gServicesMutex);
  std::swap(gShowObjectHook, hook);
  return hook;
}

void Error(const MString& text) { CMessageAction::Error(nullptr, text.c_str(), kMessageTargetBuild); }

void Warning(const MString& text) { CMessageAction::Warning(nullptr, text.c_str(), kMessageTargetBuild); }

void Inform(const MString& text) { CMessageAction::Inform(nullptr, text.c_str(), kMessageTargetBuild); }

bool ReadDirectory(ooObj* object, MString& prefix, MString& folder) {
  ooObj* layout = nullptr;
  {
    // The lock ends with this block, before the messages and before ShowObject waits for the
    // engine thread; waiting with it held could block both threads.
    StGlobalLock lock;
    CZuzDatabaseBase* database = object ? object->GetDatabase() : nullptr;
    // This exit reports nothing and leaves prefix and folder as the caller passed them.
    if (!database) return false;
    prefix = object->GetDatabaseName();
    OLayoutInfo* info = OLayoutInfo::GetLayoutInfoOf(database);
    folder = info ? info->GetMultiplexerDirectory() : MString();
    layout = info;
  }
  if (!folder.IsEmpty()) return true;
  Error(MString(u"There is no information of directory to multiplex."));
  Error(MString(u"Please input working directory."));
  ShowObject(layout);
  return false;
}

bool MakeDirectory(const MString& folder) {
  if (::mkdir(folder.ToUtf8().c_str(), 0777) == 0 || errno == EEXIST) return true;
  MString text;
  if (errno == EACCES)
    text.Format(u"Directory(%s) was not created because the name of an existing file, directory, or device.",
                folder.c_str());
  else
    text.Format(u"Please check Directory(%s) exist or not.", folder.c_str());
  Error(text);
  return false;
}

bool ConfirmSpace(const MString& folder, int64_t needed, bool askWhenEqual) {
  const int64_t free = GetFreeSpace(folder);
  // With 5000 needed, 5001 free passes, 4999 asks, and exactly 5000 asks only with askWhenEqual.
  // The unreadable -1 fails both tests for any need of 0 or more.
  if (free > needed || (free == needed && !askWhenEqual)) return true;
  SAskUserQuestion question;
  question.kind = kAskYesNo;
  question.icon = kAskIconExclamation;
  question.text.Format(u"Directory(%s) may not have enough space(%d Mbyte) to multiplex.\nContinue?",
                       folder.c_str(), needed / 1000);
  question.buttons = {MString(u"OK"), MString(u"Cancel")};
  return CAskUser::Ask(question);
}

MString WorkFile(const MString& folder, const MString& prefix, const MString& name, const char16_t* suffix,
                 const char16_t* extension) {
  MString text;
  // Prefix "Demo", name "Good" and suffix "_t" give "Demo-Good_t"; the extension is passed on
  // separately.
  text.Format(u"%s-%s%s", prefix.c_str(), name.c_str(), suffix);
  return MakePathFromText(folder.c_str(), text.c_str(), extension);
}

bool RemoveFile(const MString& path) {
  return path.IsEmpty() || ::unlink(path.ToUtf8().c_str()) == 0 || errno == ENOENT;
}

MString VobSizeStatus(uint64_t bytes) {
  // The whole-number division drops a partial kilobyte first; the factor is 1/1024. So 1572864
  // bytes become 1536, then 1.5.
  const double megabytes = static_cast<double>(bytes / 1024) * 0.0009765625;
  char digits[64];
  const std::to_chars_result made =
      std::to_chars(digits, digits + sizeof digits, megabytes, std::chars_format::fixed, 1);
  // to_chars writes no terminating null, so the end comes from made.ptr.
  std::string number(digits, made.ptr);
  // Pads to four characters, so "1.5" becomes " 1.5" while "12.5" stays as it is.
  if (number.size() < 4) number.insert(0, 4 - number.size(), ' ');
  return MString::FromUtf8("Vob size " + number + " MB");
}

}  // namespace vobthread
