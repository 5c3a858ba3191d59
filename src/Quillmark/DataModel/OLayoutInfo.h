// OLayoutInfo (201): the build folders of a project: the target folder,
// the disc image folder, the multiplexer's working folder and the folder
// that receives the disc's file tree.
#pragma once

#include "dmPersistentClass.h"

#include "MString.h"

#include <cstdint>
#include <string_view>

inline constexpr int32_t kOLayoutInfoClassId = 201;
inline constexpr uint32_t kLayoutTargetDirectoryId = 0xB4C04E84;
inline constexpr uint32_t kLayoutDiscImageDirectoryId = 0xB4C04E85;
inline constexpr uint32_t kLayoutMultiplexerDirectoryId = 0xB4C04E86;
inline constexpr uint32_t kLayoutDVDRootDirectoryId = 0xB4C04E87;

class OLayoutInfo : public ooObj {
  DM_PERSISTENT_CLASS(OLayoutInfo);
  DM_PROPERTY_INTERFACE();

 public:
  static OLayoutInfo* GetLayoutInfo(CZuzDatabaseBase* database);

  MString GetTargetDirectory() const;
  MString GetDiscImageDirectory() const;
  MString GetMultiplexerDirectory() const;
  MString GetDVDRootDirectory() const;
  // The disc information's PC Directory.
  MString GetPCDirectory();
  // The folder and its zero copied into the caller's buffer of 256 units.
  char16_t* GetTargetDirectory(char16_t* buffer) const;
  char16_t* GetDiscImageDirectory(char16_t* buffer) const;
  char16_t* GetMultiplexerDirectory(char16_t* buffer) const;
  char16_t* GetDVDRootDirectory(char16_t* buffer) const;
  char16_t* GetPCDirectory(char16_t* buffer);
  static OLayoutInfo* GetLayoutInfoOf(CZuzDatabaseBase* database) { return GetLayoutInfo(database); }

  // ---- setters: true when a folder was stored; the flag runs the checks -------
  bool SetTargetDirectory(std::u16string_view folder, bool check);
  bool SetDiscImageDirectory(std::u16string_view folder, bool check);
  bool SetMultiplexerDirectory(std::u16string_view folder, bool check);
  bool SetDVDRootDirectory(std::u16string_view folder, bool check);
  // The disc information's PC Directory.
  bool SetPCDirectory(std::u16string_view folder, bool check);

  // ---- checks: the folder to store ----------------------------------------------
  // A folder on a read-only volume (the empty folder tested too) is
  // refused, reported and answered by the stored one; any other gets one
  // final separator.
  MString ValidateTargetDirectory(std::u16string_view folder);
  MString ValidateDiscImageDirectory(std::u16string_view folder);
  MString ValidateMultiplexerDirectory(std::u16string_view folder);
  MString ValidateDVDRootDirectory(std::u16string_view folder);
  // The multiplexer and DVD root folders under the target folder.
  void DeriveWorkFolders();

 private:
  // The member's field; null for another id.
  char16_t* FolderMember(uint32_t id);
  // Stores a changed folder; with the check the target derives the work
  // folders before listeners hear of it.
  bool StoreFolder(char16_t* field, const MString& folder, uint32_t id, bool derive);

  char16_t mTargetDirectory[256] = {};
  char16_t mDiscImageDirectory[256] = {};
  char16_t mMultiplexerDirectory[256] = {};
  char16_t mDVDRootDirectory[256] = {};
};
