// CSGIScriptConverter: turns the tree of an older workstation script, read
// and checked by its importer, into objects of an open project: the media
// into data folders, the tracks into track folders, the First PGC, the
// video manager and one title set for every script title set, then the
// links between them (navigation, highlights, the dual scene, the tracks
// given to their video spaces). It lives for one call of Convert, on the
// stack of the import task, which runs on the engine thread.
//
// While Convert runs, the script's root and the conversion's two maps are
// published to every script object (SGIConversionContext.h); the
// publication ends with Convert, whatever its outcome. A conversion asked
// for while another one runs is refused.
#pragma once

#include "MString.h"

class CSGIConversionContext;
class CSGIScriptImporter;
class CZuzDatabaseBase;
class MVolManager;

class CSGIScriptConverter {
 public:
  // Neither is owned; both outlive the converter.
  CSGIScriptConverter(CSGIScriptImporter* importer, CZuzDatabaseBase* database);
  CSGIScriptConverter(const CSGIScriptConverter&) = delete;
  CSGIScriptConverter& operator=(const CSGIScriptConverter&) = delete;
  ~CSGIScriptConverter();

  // The seven steps in order, stopping at the first that fails: false
  // then, and what was made before stays in the project (the steps that
  // commit as they go have stored it). False at once when another
  // conversion runs.
  bool Convert();

  // Information on the Import page, without a sender.
  static void InformImport(const MString& text);

 private:
  // "Converting Default Information": the project's default settings and
  // its palettes.
  bool ConvertDefaultInformation();
  // The five data folders, then every media block in file order into the
  // folder of its kind (others passed over), a commit after each.
  bool ConvertMediaFiles();
  // "VideoManager-tracks", then "VTS-%d-title" and "VTS-%d-menu" for each
  // title set, each with the tracks of its container.
  bool ConvertTracks();
  // Gives every track of the project its recording-information record
  // here, on the engine thread: a reader on another thread (the script
  // export, under the global lock) would otherwise have it made on the
  // engine thread and wait for it there while holding the lock.
  void CompleteTracks();
  // The First PGC, the video manager, its parental levels, one new title
  // set for each script title set, then the diagram laid out on one row.
  bool ConvertNavigation();
  // "Converting Project Information", a commit after it.
  bool ConvertProjectInformation();
  // The First PGC's registration, the links of the video manager and the
  // title sets, their second pass, the highlights and the dual scene.
  bool LinkNavigation();
  bool LinkNavigationSecondPass();
  // Each highlight play entered in the highlight map gets its button set's
  // menu links, a commit after each.
  bool LinkHighlights();
  // The video manager's tracks, each title set's title and menu tracks,
  // given with their display modes.
  bool LinkTracks();

  MVolManager& Root();

  CSGIScriptImporter* mImporter;
  CZuzDatabaseBase* mDatabase;
  // Published while Convert runs; none outside it.
  CSGIConversionContext* mContext = nullptr;
};
