// The settings store and the standard folders.
//
// CQuillmarkProfile keeps the running program's settings (integers and
// texts under a section and a key). Until SetProfilePath (or SetAppProfile)
// names a file they live in memory only; afterwards they are read from that
// file and every write saves it at once. The program's own file is
// $XDG_CONFIG_HOME/<program>/<program>.ini ($HOME/.config when the variable
// is unset or not absolute). Any thread may call these.
//
// CQuillmarkDirectories names the standard folders and support files: the
// program's folder (where the executable lies) and the folders beside it,
// the user's project and script folders (kept in the settings, section
// "QUILLMARK"), the cache folders of one project file, and the default
// pictures and warning videos that stand in for missing material. Paths
// end in "/" when they name a folder. Folders are made one level at a time
// where the table says so, and the outcome is ignored: the path is returned
// even when the folder could not be made.
#pragma once

#include <cstdint>

#include "MString.h"

enum resolution_t : int32_t;  // Duration.h

class CQuillmarkProfile {
 public:
  // SetProfilePath with CQuillmarkDirectories::GetAppProfile().
  static void SetAppProfile();
  // Reads the settings from the file at path (a missing file is empty
  // settings; a file that cannot be read gives empty settings and refuses
  // every write, so it is never replaced); a null or empty path keeps them
  // in memory only.
  static void SetProfilePath(const char16_t* path);
  static MString GetProfilePath();

  // The stored integer (decimal text, read in the C locale); the default
  // when there is none or its text holds no number.
  static int32_t GetProfileIntW(const char16_t* section, const char16_t* key, int32_t fallback);
  // False when the names or the text cannot be stored (see CIniFile::Set)
  // or the file cannot be written.
  static bool WriteProfileInt(const char16_t* section, const char16_t* key, int32_t value);
  static MString GetProfileStringW(const char16_t* section, const char16_t* key, const char16_t* fallback);
  static bool WriteProfileStringW(const char16_t* section, const char16_t* key, const char16_t* text);
};

class CQuillmarkDirectories {
 public:
  // The executable the program's folders are found from; null or empty
  // goes back to the running executable (/proc/self/exe). For tests and
  // tools that stand in for the program.
  static void SetExecutablePath(const char16_t* path);
  static MString GetExecutablePath();

  // The user's home folder without a trailing separator: the root of the
  // default project and script folders.
  static MString GetSystemDrive();
  // $XDG_CONFIG_HOME/<program>/<program>.ini; "Error" when the executable
  // is not known.
  static MString GetAppProfile();
  // The executable's folder; "Error" when its path has no separator.
  static MString GetAppDirectory();
  // The folder that holds this library: where the libraries loaded at run
  // time are found.
  static MString GetLibraryDirectory();

  static MString GetProjectTemplateDirectory();  // made
  // The stored "Scenario Directory" (made), or the default
  // <home>/My Scenarios/ when none is stored (made) or the stored text is
  // empty (not made).
  static MString GetScenarioDirectory();
  // The stored "Script Directory", or <home>/My Scenarios/Script/ when none
  // or an empty one is stored; made either way.
  static MString GetScriptDirectory();
  static MString GetDocumentationDirectory();  // not made
  static MString GetSupportDataDirectory();    // made
  static MString GetTemplateDirectory();       // made

  // The cache folders of a project file: /work/Film.scn has the cache
  // /work/Film Cache/. Each level is made.
  static MString GetTempDataDirectory(const char16_t* projectPath);
  static MString GetSubtitleTextDirectory(const char16_t* projectPath);
  static MString GetEncodedDataDirectory(const char16_t* projectPath);
  static MString GetEncodedJacketDataDirectory(const char16_t* projectPath);

  // Support files (the support-data folder is made); resolution 0 is NTSC,
  // any other value PAL.
  static MString GetDefaultSubPicBackgroundNTSCVideo();
  static MString GetDefaultSubPicBackgroundPALVideo();
  static MString GetDefaultBackgroundImageFile(resolution_t resolution);
  static MString GetPlaceHolderWarningMpegFile(resolution_t resolution);
  static MString GetMissingVobWarningMpegFile(resolution_t resolution);
  static MString GetPlaceHolderWarningVobFile(resolution_t resolution);
  static MString GetMissingVobWarningVobFile(resolution_t resolution);

  static bool SetScenarioDirectory(const char16_t* path);
  static bool SetScriptDirectory(const char16_t* path);

  // The folder part of a path with its trailing separator, and the path
  // without its extension.
  static MString GetDirectory(const char16_t* path);
  static MString GetBody(const char16_t* path);
};
