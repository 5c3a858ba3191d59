// The export file-path map of a script export with assets. Every
// data-model object registers its media files and folders here (through
// its CollectFiles); the map gives each one a name inside the archive, in
// the folder of its kind ("video/intro.m2v", a second intro.m2v becomes
// "video/intro_1.m2v"), rewrites the info files of multi-part streams in a
// private work folder so that they name their parts by archive name,
// checks that every source exists, writes the file list that the archive
// step reads ("source = name" lines), and, installed as the property
// engine's export map, answers the path rows with the archive names
// (written with backslashes, as scripts name files).
//
// Entry keys: "<object id>-<kind>" for a file of an object, "0-<kind>" for
// one without an object; the parts of a multi-part stream add their index
// ("<object id>-<kind>-<part>").
#pragma once

#include "ExportFilePathList.h"
#include "MString.h"
#include "ZuzSwizzler.h"
#include "ooObj.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

// What a registered path is, and the archive folder it goes to.
enum export_file_kind_t : int32_t {
  kExportVideoFile = 0,    // "video"
  kExportStillFile = 1,    // "still"
  kExportSubPicFile = 2,   // "subpic"
  kExportAudioFile = 3,    // "audio"
  kExportLine21File1 = 4,  // "video"
  kExportLine21File2 = 5,  // "video"
  kExportDiscManufacturingFile = 6,
  kExportContentsProviderFile = 7,
  kExportCSSDirectory = 8,  // a folder
  kExportCSSRequestFile = 9,
  kExportFirstJacketFile = 10,  // NTSC large, medium, small, PAL large, medium, small
  kExportLastJacketFile = 15,
  kExportTextDataFile = 16,
  kExportPCDirectory = 17,  // a folder
  kExportScriptFile = 50,   // "script"
  kExportNoKind = 99,
};

// One registered file or folder.
class CExportFilePath {
 public:
  // The archive path is the source with forward slashes; folder kinds lose
  // their trailing separators.
  CExportFilePath(const MString& sourcePath, const MString& archiveName, ooObj* object, int32_t kind,
                  bool skipped);
  virtual ~CExportFilePath();
  CExportFilePath(const CExportFilePath&) = delete;
  CExportFilePath& operator=(const CExportFilePath&) = delete;

  const MString& GetSourcePath() const { return mSourcePath; }
  const MString& GetTarPath() const { return mTarPath; }
  const MString& GetArchiveName() const { return mArchiveName; }
  ooObj* GetObject() const { return mObject.Get(); }
  int32_t GetKind() const { return mKind; }
  // Not archived and not checked (a place holder's media file).
  bool IsSkipped() const { return mSkipped; }

 private:
  MString mSourcePath;
  MString mTarPath;
  MString mArchiveName;
  TZuzSwizzler<ooObj> mObject;
  int32_t mKind;
  bool mSkipped;
};

class CExportFilePathMap : public CExportFilePathList {
 public:
  // Makes the private work folder (under $TMPDIR, else /tmp; mode 0700).
  CExportFilePathMap();
  // Removes the entries, then the work folder with everything in it.
  ~CExportFilePathMap() override;

  // An empty path is ignored; the info file of a multi-part stream brings
  // its parts and its rewritten copy. A path that a file list cannot hold
  // (a line end or " = " in it) is reported on the Export page and fails
  // the file list.
  void AddPath(const MString& path, CPropertyObject* object, int32_t kind) override;
  // The archive name of the object's file or folder property id, with
  // backslashes (a folder's ends in one); the layout's four folders answer
  // the empty text. False when the property has no entry.
  bool LookupArchivePath(CPropertyObject* object, uint32_t id, MString& path) override;
  // Writes every entry that is not skipped as "<source> = <name>" in 8-bit
  // text with CR LF line ends, after checking its source; false at the
  // first source missing (reported) or when the file cannot be written.
  bool WriteFileList(const MString& fileListPath);

  // Empty when the work folder could not be made.
  const MString& GetWorkFolder() const { return mWorkFolder; }
  // The entry under its key, or null.
  const CExportFilePath* Find(const MString& key) const;
  int32_t GetCount() const { return int32_t(mEntries.size()); }

  static int32_t GetKindOfMember(CPropertyObject* object, uint32_t id);
  static MString GetKindFolder(int32_t kind);

 protected:
  void AddFile(const MString& path, ooObj* object, int32_t kind);
  void AddMultiPartFile(const MString& infoPath, ooObj* object, int32_t kind);
  // "<kind folder>/<name><extension>", or "<kind folder>/<name>_<n><extension>"
  // with the first n that is not taken; the name is taken from then on.
  MString MakeArchiveName(const MString& path, int32_t kind);
  // The rewritten info file's path in the work folder: its name, or
  // "<name>-<n><extension>" while that is taken.
  MString MakeInfoFilePath(const MString& infoPath);
  static bool IsSkippedFile(ooObj* object, int32_t kind);
  bool CheckSource(const CExportFilePath& entry);
  void RemoveAll();

 private:
  void Store(const std::u16string& key, std::unique_ptr<CExportFilePath> entry);

  MString mWorkFolder;
  std::set<std::u16string> mUsedNames;
  std::map<std::u16string, std::unique_ptr<CExportFilePath>> mEntries;
};
