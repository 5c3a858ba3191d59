// Locations of database files: persistent objects that say where a database
// file is and which database (by ID) it must hold.
//
//   CZuzLocation           0xC6000026  "Type" (Long, "ft")
//   CZuzContainerLocation  0xC6000027  "Match Database ID?" (Boolean, "rm",
//                                      default true), "Prompt on Mismatch?"
//                                      (Boolean, "pm"), "Close Action" (Char,
//                                      "Cl"), "Target Database ID" (Long,
//                                      "tg"); the permissions are kept in
//                                      memory only
//   CZuzFileLocation       0xC6000028  "Path Type" (Char), "Pathname" (blob,
//                                      "pa"); in memory only: "Native
//                                      Pathname", "FileSpec", "Is Consistent"
//
// The stored record of a file location in a 0x600 file: flag word, version,
// Type, Match Database ID?, Prompt on Mismatch?, Close Action, Target
// Database ID, Path Type, Pathname (mark and length): 26 bytes, 32 reserved.
// The "Pathname" blob holds the path as a file URL in UTF-16 (low byte
// first) with a NUL unit: "file://" and the path with every backslash
// turned into a slash, so the path /home/a/b.scn is file:///home/a/b.scn
// and a path written on Windows, C:\a\b.scn, is file://C:/a/b.scn. Reading
// a pathname takes everything after "file://" as the path, with the native
// separator '/'.
//
// Resolving: a location leads to the database it is stored in when it
// names that database's own file, to the database it was bound to, and
// otherwise to none. No other database file is ever opened or created from
// a location; an ID mismatch unbinds (or, with prompting, asks until the IDs
// agree or the user gives up).
#pragma once

#include "ZuzBlobValue.h"
#include "ZuzPersist.h"

#include <cstdint>
#include <optional>
#include <string>

class CZuzFileStream;

inline constexpr uint32_t kZuzLocationRootClassID = 0xC6000026;
inline constexpr uint32_t kZuzContainerLocationClassID = 0xC6000027;
inline constexpr uint32_t kZuzFileLocationClassID = 0xC6000028;

// The text that follows the file name when the database IDs disagree.
inline constexpr const char16_t* kZuzIncorrectIDText =
    u" has an incorrect database ID. Please choose another.";

class CZuzLocation : public CZuzPersistATL {
 public:
  explicit CZuzLocation(int32_t type = 0) : m_type(type) {}

  uint32_t GetClassID() const override { return kZuzLocationRootClassID; }
  int32_t GetType() const { return m_type; }
  // Takes the other's object ID and type.
  void CopyLocation(const CZuzLocation& other);

  // Registers the three location classes.
  static void Register();
  static void Unregister();

 protected:
  friend void ZuzBuildLocationTables();
  int32_t m_type;
};

class CZuzContainerLocation : public CZuzLocation {
 public:
  CZuzContainerLocation(int32_t type = 0, char closeAction = 0);
  // A bound location hands its close action to the database (which reacts
  // to the change) and at once restores the previous one, then unbinds.
  ~CZuzContainerLocation() override;

  uint32_t GetClassID() const override { return kZuzContainerLocationClassID; }

  // The database it leads to (not counted), or null.
  CZuzDatabaseBase* GetBoundDatabase() const { return m_database; }
  // Binds to the database; the target ID becomes its ID (0 unbound).
  void Bind(CZuzDatabaseBase* database);
  void Unbind() { Bind(nullptr); }
  // The bound database; else the database the location is stored in when
  // it names that database's own file path (the target ID then follows
  // it); else null. Nothing is opened or created.
  CZuzDatabaseBase* Resolve();
  // Resolves and checks the ID: a target of 0 takes the database's ID; a
  // mismatch while "Match Database ID?" is set unbinds, or, with "Prompt
  // on Mismatch?", asks (Prompt) until the IDs agree or the user gives up.
  // The database, or null.
  CZuzDatabaseBase* OpenChecked();
  // The database the location names, as OpenChecked finds it: nothing is
  // opened from a path, so that is this database or none.
  CZuzDatabaseBase* OpenDatabase() { return OpenChecked(); }
  // Asks the user for another file: the file name followed by
  // kZuzIncorrectIDText. No answer means the user gave up (as here).
  virtual std::optional<std::u16string> Prompt(const std::u16string& message);
  // Takes another path (file locations).
  virtual void TakePath(const std::u16string&) {}
  virtual std::u16string DescribeFile() const { return {}; }
  // Copies every member and the binding.
  void CopyContainer(const CZuzContainerLocation& other);

  bool GetMatchID() const { return m_matchID != 0; }
  void SetMatchID(bool match) { m_matchID = match; }
  bool GetPromptOnMismatch() const { return m_prompt != 0; }
  void SetPromptOnMismatch(bool prompt) { m_prompt = prompt; }
  char GetCloseAction() const { return m_closeAction; }
  void SetCloseAction(char action) { m_closeAction = action; }
  uint32_t GetTargetID() const { return uint32_t(m_targetID); }
  void SetTargetID(uint32_t id) { m_targetID = int32_t(id); }
  uint32_t GetPermissions() const { return m_permissions; }

 protected:
  friend void ZuzBuildLocationTables();
  int32_t m_matchID = 1;
  int32_t m_prompt = 0;
  uint32_t m_permissions = 0xC0000000;
  char m_closeAction;
  int32_t m_targetID = 0;
  CZuzDatabaseBase* m_database = nullptr;
};

class CZuzFileLocation : public CZuzContainerLocation {
 public:
  CZuzFileLocation(int32_t type = 0, char closeAction = 0);
  CZuzFileLocation(const CZuzFileLocation& other);

  uint32_t GetClassID() const override { return kZuzFileLocationClassID; }

  // The part after the last separator ('/' or '\'), or the whole path.
  std::u16string GetFileName();
  std::string GetFileNameNarrow();
  std::u16string GetPathName();
  std::string GetPathNameNarrow();
  // The path (rebuilt from the pathname first when the two disagree).
  const std::u16string& GetPath();
  // Takes the path and rebuilds the pathname.
  void SetPath(const char16_t* path);
  // The path through the 8-bit code page and back.
  void SetNativePath(const char16_t* path);
  void SetPathNarrow(const char* path);
  // The pathname (the file URL) as text, and set from text (the path is
  // rebuilt from it).
  std::u16string GetPathname();
  std::string GetPathnameNarrow();
  void SetPathname(const char16_t* url);
  void SetPathnameNarrow(const char* url);
  bool IsConsistent() const { return m_consistent != 0; }

  // Both file locations, matching IDs unless this one does not check them
  // or has target 0, and equal paths.
  bool Matches(CZuzFileLocation& other);
  // Through the text environment: CreateFile deletes an existing file
  // first, then makes an empty one.
  void CreateFile();
  bool FileExists();
  void DeleteFile();
  // A new file stream on the path.
  CZuzFileStream* NewStream(CZuzDatabaseBase* database);

  std::optional<std::u16string> Prompt(const std::u16string& message) override;
  void TakePath(const std::u16string& path) override { SetPath(path.c_str()); }
  std::u16string DescribeFile() const override;

  // The URL of a path and the path of a URL.
  static std::u16string PathnameOf(const std::u16string& path);
  static std::u16string PathOf(const std::u16string& pathname);

 protected:
  friend void ZuzBuildLocationTables();
  char m_pathType = 0;
  CZuzBlobValue m_pathname;
  CZuzBlobValue m_nativePathname;
  char m_fileSpec[256] = {};
  int32_t m_consistent = 0;
  std::u16string m_path;
};
