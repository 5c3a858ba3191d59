// The settings store over one settings file, and the standard folders.
#include "QuillmarkProfile.h"

#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <filesystem>
#include <string>
#include <vector>

#include "Duration.h"
#include "FileSpec.h"
#include "IniFile.h"
#include "UStringUtils.h"

namespace {

// --- settings ----------------------------------------------------------------

struct SProfile {
  // Guards the other fields. It is not recursive, so code holding it must not call another
  // function that locks the profile; GetProfileIntW therefore takes no lock and leaves that to
  // GetProfileStringW.
  std::mutex lock;
  MString path;          // empty: settings in memory only
  bool readable = true;  // false: the file is there but could not be read
  CIniFile settings;
};

SProfile& Profile() {
  // Constructed on first use, so settings can be used even while other static objects are being
  // initialised.
  static SProfile profile;
  return profile;
}

bool Store(const char16_t* section, const char16_t* key, const char16_t* text) {
  SProfile& profile = Profile();
  std::lock_guard guard(profile.lock);
  // A file that could not be read is never replaced by what little is known.
  if (!profile.readable || !profile.settings.Set(section, key, text)) return false;
  // Every write saves at once. If saving fails, false is returned but the new value stays in
  // memory. Without a path there is nothing to save, and the write succeeds.
  return profile.path.IsEmpty() || profile.settings.Save(profile.path);
}

// Leading blanks, an optional sign and at least one digit; saturates.
bool ReadInteger(const MString& text, int32_t& value) {
  std::string digits = text.ToUtf8();
  size_t at = digits.find_first_not_of(" \t");
  if (at == std::string::npos) return false;
  bool negative = false;
  // Compares the sign and steps past it in one expression. The plus sign has to be skipped here
  // because std::from_chars does not accept one.
  if (digits[at] == '+' || digits[at] == '-') negative = digits[at++] == '-';
  int64_t magnitude = 0;
  const char* first = digits.data() + at;
  const char* last = digits.data() + digits.size();
  const auto [end, error] = std::from_chars(first, last, magnitude);
  // No digits were consumed. Text after the digits is ignored, so "12px" reads as 12.
  if (end == first) return false;
  // On overflow from_chars leaves magnitude unchanged at 0, so the limit is set by hand. INT64_MAX
  // can also be negated without overflowing.
  if (error == std::errc::result_out_of_range) magnitude = INT64_MAX;
  const int64_t signedValue = negative ? -magnitude : magnitude;
  // "99999999999" fits in 64 bits and is cut to 2147483647 here; with a minus sign it becomes
  // -2147483648.
  value = static_cast<int32_t>(std::clamp<int64_t>(signedValue, INT32_MIN, INT32_MAX));
  return true;
}

// --- folders -------------------------------------------------------------------

std::mutex& ExecutableLock() {
  static std::mutex lock;
  return lock;
}

MString& ExecutableOverride() {
  static MString path;
  return path;
}

// The folder, made with any folder above it that is missing (the program
// proposes it: its first use must not fail for want of a parent). A folder
// that cannot be made is reported where a file in it is written.
MString MakeFolder(const MString& folder) {
  std::error_code ignored;
  // The error_code overload reports file system failures without throwing, so the path is returned
  // whether or not the folder exists.
  std::filesystem::create_directories(std::filesystem::path(folder.ToUtf8()), ignored);
  return folder;
}

// The null test lets a getenv result be passed straight in; an empty string fails on its first
// character.
bool IsAbsolute(const char* path) { return path && path[0] == '/'; }

MString HomeFolder() {
  const char* home = std::getenv("HOME");
  std::string path;
  // A missing or relative HOME is passed over in favour of the user database.
  if (IsAbsolute(home)) {
    path = home;
  } else {
    struct passwd entry {};
    struct passwd* found = nullptr;
    // getpwuid_r puts the entry's strings in this buffer, so pw_dir has to be copied to path
    // before the buffer goes away.
    std::vector<char> buffer(16384);
    // The call also returns 0 when the user has no entry; found is null in that case, hence the
    // second test.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        IsAbsolute(found->pw_dir)) {
      path = found->pw_dir;
    }
  }
  while (!path.empty() && path.back() == '/') path.pop_back();
  // No trailing slash remains, so callers add their own. A home of "/" becomes empty, as does one
  // that was not found, and ConfigFolder then yields "/.config".
  return MString::FromUtf8(path);
}

MString ConfigFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative value is ignored. The trailing separator goes because GetAppProfile adds a slash
  // itself.
  if (IsAbsolute(config)) return DeleteTailDirectorySeparator(MString::FromUtf8(config));
  return HomeFolder() + u"/.config";
}

// Asking for a file name also creates the Data folder if needed; the file itself is not checked.
MString SupportFile(const char16_t* name) { return CQuillmarkDirectories::GetSupportDataDirectory() + name; }

MString ByResolution(resolution_t resolution, const char16_t* ntsc, const char16_t* pal) {
  // Any resolution other than NTSC selects the PAL name.
  return SupportFile(resolution == kResolutionNTSC ? ntsc : pal);
}

}  // namespace

// --- CQuillmarkProfile -----------------------------------------------------------

void CQuillmarkProfile::SetAppProfile() { SetProfilePath(CQuillmarkDirectories::GetAppProfile()); }

void CQuillmarkProfile::SetProfilePath(const char16_t* path) {
  SProfile& profile = Profile();
  std::lock_guard guard(profile.lock);
  profile.path = path ? path : u"";
  // Settings of the previous file are dropped before loading, so the two sets cannot mix.
  profile.settings.Clear();
  // If Load fails, readable turns false and Store refuses every write until SetProfilePath is
  // called again. An empty path skips loading and leaves the store writable in memory.
  profile.readable = profile.path.IsEmpty() || profile.settings.Load(profile.path);
}

MString CQuillmarkProfile::GetProfilePath() {
  SProfile& profile = Profile();
  std::lock_guard guard(profile.lock);
  return profile.path;
}

int32_t CQuillmarkProfile::GetProfileIntW(const char16_t* section, const char16_t* key, int32_t fallback) {
  // The null fallback makes a missing key come back as empty text. ReadInteger rejects that just
  // as it rejects "abc", so both cases end in the caller's fallback.
  const MString text = GetProfileStringW(section, key, nullptr);
  int32_t value = fallback;
  return ReadInteger(text, value) ? value : fallback;
}

bool CQuillmarkProfile::WriteProfileInt(const char16_t* section, const char16_t* key, int32_t value) {
  MString text;
  text.Format(u"%d", value);
  return Store(section, key, text);
}

MString CQuillmarkProfile::GetProfileStringW(const char16_t* section, const char16_t* key,
                                             const char16_t* fallback) {
  SProfile& profile = Profile();
  std::lock_guard guard(profile.lock);
  MString value;
  // The fallback replaces only a key that is not found; a stored empty value is returned as empty.
  if (!profile.settings.Find(section, key, value)) value = fallback ? fallback : u"";
  return value;
}

bool CQuillmarkProfile::WriteProfileStringW(const char16_t* section, const char16_t* key,
                                            const char16_t* text) {
  return Store(section, key, text);
}

// --- CQuillmarkDirectories ---------------------------------------------------------

void CQuillmarkDirectories::SetExecutablePath(const char16_t* path) {
  std::lock_guard guard(ExecutableLock());
  // A null or empty path removes the override, and GetExecutablePath asks the system again.
  ExecutableOverride() = path ? path : u"";
}

MString CQuillmarkDirectories::GetExecutablePath() {
  {
    std::lock_guard guard(ExecutableLock());
    // The returned copy is made while the lock is held, so a concurrent SetExecutablePath cannot
    // change it halfway.
    if (!ExecutableOverride().IsEmpty()) return ExecutableOverride();
  }
  std::vector<char> buffer(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink adds no terminator and cuts a long path silently, so a completely filled buffer is
  // treated as a failure. Otherwise n gives the length.
  if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return MString();
  return MString::FromUtf8(std::string_view(buffer.data(), static_cast<size_t>(n)));
}

MString CQuillmarkDirectories::GetSystemDrive() { return HomeFolder(); }

MString CQuillmarkDirectories::GetAppProfile() {
  const MString program = BaseName(GetExecutablePath());
  // Failure is returned as the literal text Error, so testing for an empty result does not detect
  // it.
  if (GetExecutablePath().IsEmpty() || program.IsEmpty()) return MString(u"Error");
  // With a program named app, HOME set to /home/u and no XDG_CONFIG_HOME, this gives
  // /home/u/.config/app/app.ini.
  return ConfigFolder() + u"/" + program + u"/" + program + u".ini";
}

MString CQuillmarkDirectories::GetAppDirectory() {
  const MString path = GetExecutablePath();
  const size_t cut = path.view().find_last_of(u'/');
  if (cut == std::u16string_view::npos) return MString(u"Error");
  // The slash is kept, so "/opt/app/run" gives "/opt/app/". The folder getters below append their
  // names directly and depend on it.
  return MString(path.view().substr(0, cut + 1));
}

MString CQuillmarkDirectories::GetLibraryDirectory() {
  Dl_info info{};
  // dladdr finds the module that contains this very function. If that fails or the module's name
  // is not absolute, the program's own folder is used.
  if (::dladdr(reinterpret_cast<void*>(&CQuillmarkDirectories::GetLibraryDirectory), &info) == 0 ||
      !IsAbsolute(info.dli_fname)) {
    return GetAppDirectory();
  }
  const std::string path = info.dli_fname;
  // The path is known to start with a slash, so rfind always finds one.
  return MString::FromUtf8(path.substr(0, path.rfind('/') + 1));
}

MString CQuillmarkDirectories::GetProjectTemplateDirectory() {
  return MakeFolder(GetAppDirectory() + u"Project Templates/");
}

MString CQuillmarkDirectories::GetScenarioDirectory() {
  const MString fallback = GetSystemDrive() + u"/My Scenarios/";
  const MString value = CQuillmarkProfile::GetProfileStringW(u"QUILLMARK", u"Scenario Directory", fallback);
  // Covers a key that is stored but empty, for which GetProfileStringW does not apply the
  // fallback.
  if (value.IsEmpty()) return fallback;
  return MakeFolder(value);
}

MString CQuillmarkDirectories::GetScriptDirectory() {
  const MString fallback = GetSystemDrive() + u"/My Scenarios/Script/";
  const MString value = CQuillmarkProfile::GetProfileStringW(u"QUILLMARK", u"Script Directory", fallback);
  return MakeFolder(value.IsEmpty() ? fallback : value);
}

MString CQuillmarkDirectories::GetDocumentationDirectory() { return GetAppDirectory() + u"Documentation/"; }

MString CQuillmarkDirectories::GetSupportDataDirectory() { return MakeFolder(GetAppDirectory() + u"Data/"); }

MString CQuillmarkDirectories::GetTemplateDirectory() {
  return MakeFolder(GetAppDirectory() + u"My Scenarios/Templates/");
}

MString CQuillmarkDirectories::GetTempDataDirectory(const char16_t* projectPath) {
  // The extension is dropped first: "/w/film.ext" gives "/w/film Cache/". Projects in one folder
  // that differ only in extension therefore share a cache.
  return MakeFolder(GetBody(projectPath) + u" Cache/");
}

MString CQuillmarkDirectories::GetSubtitleTextDirectory(const char16_t* projectPath) {
  return MakeFolder(GetTempDataDirectory(projectPath) + u"Subtitle Files/");
}

MString CQuillmarkDirectories::GetEncodedDataDirectory(const char16_t* projectPath) {
  return MakeFolder(GetTempDataDirectory(projectPath) + u"Encoded Files/");
}

MString CQuillmarkDirectories::GetEncodedJacketDataDirectory(const char16_t* projectPath) {
  // Each getter creates its own level before the next is added, here down to "/w/film
  // Cache/Encoded Files/Jacket Files/".
  return MakeFolder(GetEncodedDataDirectory(projectPath) + u"Jacket Files/");
}

MString CQuillmarkDirectories::GetDefaultSubPicBackgroundNTSCVideo() {
  return SupportFile(u"defaultStill_NTSC.mps");
}

MString CQuillmarkDirectories::GetDefaultSubPicBackgroundPALVideo() {
  return SupportFile(u"defaultStill_PAL.mps");
}

MString CQuillmarkDirectories::GetDefaultBackgroundImageFile(resolution_t resolution) {
  return ByResolution(resolution, u"bg_ntsc.mps", u"bg_pal.mps");
}

MString CQuillmarkDirectories::GetPlaceHolderWarningMpegFile(resolution_t resolution) {
  return ByResolution(resolution, u"w_ph_ntsc.mps", u"w_ph_pal.mps");
}

MString CQuillmarkDirectories::GetMissingVobWarningMpegFile(resolution_t resolution) {
  return ByResolution(resolution, u"w_vob_ntsc.mps", u"w_vob_pal.mps");
}

MString CQuillmarkDirectories::GetPlaceHolderWarningVobFile(resolution_t resolution) {
  return ByResolution(resolution, u"w_ph_ntsc.vob", u"w_ph_pal.vob");
}

MString CQuillmarkDirectories::GetMissingVobWarningVobFile(resolution_t resolution) {
  return ByResolution(resolution, u"w_vob_ntsc.vob", u"w_vob_pal.vob");
}

bool CQuillmarkDirectories::SetScenarioDirectory(const char16_t* path) {
  // Only stores the text; the folder is created when GetScenarioDirectory next reads it. False
  // means that the setting was refused or could not be saved.
  return CQuillmarkProfile::WriteProfileStringW(u"QUILLMARK", u"Scenario Directory", path);
}

bool CQuillmarkDirectories::SetScriptDirectory(const char16_t* path) {
  return CQuillmarkProfile::WriteProfileStringW(u"QUILLMARK", u"Script Directory", path);
}

MString CQuillmarkDirectories::GetDirectory(const char16_t* path) {
  MString folder, name, extension;
  SplitPath(path, folder, name, extension);
  return folder;
}

MString CQuillmarkDirectories::GetBody(const char16_t* path) {
  MString folder, name, extension;
  SplitPath(path, folder, name, extension);
  // Joined without a separator, so the folder part has to bring its own trailing slash.
  return folder + name;
}
