// The project document: one object-database file (".scn") open at a time.
// CQuillmarkDoc opens the file (creating it when it does not exist), sets a
// new database up, saves the project under another name and commits and
// purges the database when the project is flushed or closed;
// CQuillmarkDBDoc adds the set-up of a new database and the version check;
// CQuillmarkProDoc connects the main frame's editors and asset manager to
// the database. Questions and messages go through the ask-the-user
// service and the information window's messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Broadcaster.h"
#include "MString.h"
#include "ZuzDocument.h"
#include "ZuzSwizzler.h"

class CCommandProcess;
class CDummyCmdUI;
class CZuzDatabaseBase;
class ooObj;

// Set while a script import creates a project: the scenario root is then
// made without its default contents.
extern bool NoDefaultScenario;

// The asset manager's relay of a double-clicked object.
inline constexpr int32_t kMessageAssetDoubleClicked = 63492;

class CQuillmarkDoc : public CZuzDocMFC {
 public:
  CQuillmarkDoc();
  ~CQuillmarkDoc() override;

  // Adds the path to the application's recent-file list when asked, and
  // takes the file name as the title.
  void SetPathName(const std::u16string& path, bool addToRecent) override;
  // Refused with a message: projects are made by opening a new path.
  bool OnNewDocument() override;
  // Opens the project file. An existing file is never written by the
  // open: one that is no project is refused, and a damaged one is opened
  // read-only only when the user says so; each failure is told, naming
  // the file and the fault.
  bool OnOpenDocument(const std::u16string& path) override;
  // The message of the last failed open of the path.
  MString OpenFailureText(const std::u16string& path) const;
  // Saves the project under the path: flushes it, then (for another file
  // than the open one) copies the committed file beside the target and
  // renames it over it, and goes on with the project there. A failed copy
  // is reported, leaves the target as it was and keeps the project open
  // where it was, with its modified flag.
  bool OnSaveDocument(const std::u16string& path) override;
  void OnCloseDocument() override;
  // Flushes the database before a close or a save; false when the user
  // cancelled.
  virtual bool SaveModified();

  virtual bool IsNewDatabase(CZuzDatabaseBase*) { return false; }
  virtual void SetupDatabase(CZuzDatabaseBase*) {}
  virtual bool CheckVersion(CZuzDatabaseBase*) { return true; }
  virtual void AfterOpenHook() {}
  virtual void AfterOpenHook2() {}
  virtual void SetupHook() {}

  const MString& GetTitle() const { return mTitle; }
  uint32_t GetFirstObjectCommandId() const { return mFirstObjectCommandId; }

  static constexpr char16_t kCopyFailedMessage[] = u"Failed to copy the scenario file.";
  // Copies the file to a temporary file beside the target and renames it
  // over the target; false (the target as it was) when that failed.
  static bool SaveCopy(const std::u16string& source, const std::u16string& target);

 protected:
  // The editors and the asset manager let go of the database, or take it
  // again after a failed save (CQuillmarkProDoc).
  virtual void DetachViews() {}
  virtual void AttachViews() {}
  // What the framework does to flush: asks to save a modified document.
  bool BaseSaveModified();

  uint32_t mFirstObjectCommandId = 0;

 private:
  // Commits and purges the open database.
  void CommitAndPurge();
  // The editors' time wrappers let go of the database's objects, before
  // the document lets go of the database.
  void ReleaseTimeWrappers();

  MString mTitle;
};

class CQuillmarkDBDoc : public CQuillmarkDoc, public LListener {
 public:
  CQuillmarkDBDoc();

  // True when the database holds no version record named "CREATOR
  // VERSION".
  bool IsNewDatabase(CZuzDatabaseBase* database) override;
  // Enters the data model's classes into the catalogue by ascending id,
  // makes the unique Name index of the elements and commits, then makes
  // the creator version, the default settings, the project information,
  // the scenario, the data folder and the track folder.
  void SetupDatabase(CZuzDatabaseBase* database) override;
  // Refuses a project whose modifier version names a newer data format;
  // otherwise stamps the running program's version into it.
  bool CheckVersion(CZuzDatabaseBase* database) override;
  // The asset manager's broadcasts: 63492 is taken, and nothing is done.
  bool ListenToMessage(int32_t message, void* parameter) override;
};

class CQuillmarkProDoc : public CQuillmarkDBDoc {
 public:
  bool OnOpenDocument(const std::u16string& path) override;
  bool SaveModified() override;
  void OnCloseDocument() override;
  void RefreshEditors();
  // The main frame's windows came after the project was opened: they take
  // its database now.
  void ViewsCreated() { AttachViews(); }
  // Null until the main frame's page view is there.
  CCommandProcess* GetActiveCommandProcess();

  // The framework's routing of a command to the document (DocCommands.h):
  // object commands first, then the command table. OnCommand carries the
  // command out; UpdateCommand brings its item up to date. Both answer
  // whether the document has an entry for the id; an entry may leave the
  // item as it is. HasCommand: whether the document carries the id out.
  bool OnCommand(uint32_t id);
  bool UpdateCommand(uint32_t id, CDummyCmdUI& state);
  bool HasCommand(uint32_t id);

 protected:
  void DetachViews() override;
  void AttachViews() override;

 private:
  // The document's own commands, one entry each (DocCommands.cpp): null
  // for an id that is not one of them.
  struct SOwnCommand;
  static const SOwnCommand* FindOwnCommand(uint32_t id);
  bool RunOwnCommand(uint32_t id);
  bool UpdateOwnCommand(uint32_t id, CDummyCmdUI& state);
  // "Encode Data" over the selection in selection order.
  void EncodeSelectedData();
  // The selected tracks and the tracks of the selected objects, each once;
  // every track of the project.
  std::vector<TZuzSwizzler<ooObj>> SelectedTracks();
  std::vector<TZuzSwizzler<ooObj>> AllTracks();
  // "Save" and "Save As": the path asked, then OnSaveDocument.
  void SaveAsAskingPath();
};
