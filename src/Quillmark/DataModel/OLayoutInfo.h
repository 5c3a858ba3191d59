// OLayoutInfo (201): the build folders of a project: the target folder,
// the disc image folder, the multiplexer's working folder and the folder
// that receives the disc's file tree.
#pragma once

#include "dmPersistentClass.h"

#include "MString.h"

#include <cstdint>
#include <string_view>

inline constexpr int32_t kOLayoutInfoClassId = 201;
inline constexpr uint32_t kLayoutMultiplexerDirectoryId = 0xB4C04E86;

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
  static OLayoutInfo* GetLayoutInfoOf(CZuzDatabaseBase* database) { return GetLayoutInfo(database); }

  // ---- setters: true when a folder was stored; the flag runs the checks -------
  bool SetTargetDirectory(std::u16string_view folder, bool check);
  bool SetDiscImageDirectory(std::u16string_view folder, bool check);
  bool SetMultiplexerDirectory(std::u16string_view folder, bool check);
  bool SetDVDRootDirectory(std::u16string_view folder, bool check);
  // The disc information's PC Directory.
  bool SetPCDirectory(std::u16string_view folder, bool check);

  // ---- checks: the folder to store ----------------------------------------------
  MString ValidateTargetDirectory(std::u16string_view folder);
  MString ValidateDiscImageDirectory(std::u16string_view folder);
  MString ValidateMultiplexerDirectory(std::u16string_view folder);
  MString ValidateDVDRootDirectory(std::u16string_view folder);
  // The multiplexer and DVD root folders under the target folder.
  void DeriveWorkFolders();

 private:
  char16_t mTargetDirectory[256] = {};
  char16_t mDiscImageDirectory[256] = {};
  char16_t mMultiplexerDirectory[256] = {};
  char16_t mDVDRootDirectory[256] = {};
};
