// The document glue: a project document is one database file. CZuzDocBase
// owns the document's database object through a counted pointer and maps the
// document's life (new, open, save, close, delete contents, a change of
// path) onto the database's create, open, commit and close. It carries the
// little of a framework document the glue needs (path, modified flag,
// auto-delete flag) and no windows: the application's project document
// derives from CZuzDocMFC and adds its views.
#pragma once

#include "ZuzSwizzler.h"
#include "ZuzDatabase.h"

#include <cstdint>
#include <string>

class CZuzDatabaseBase;

class CZuzDocBase {
 public:
  // Creates the document's database object at once (kind 1: a
  // CZuzDatabaseATL, not yet bound to a file); the last two words are
  // not used.
  CZuzDocBase(int32_t kind, uint32_t fileCreator, uint32_t fileType, int32_t, int32_t);
  // Lets go of the database (destroying it when this was the last
  // reference, which closes it).
  virtual ~CZuzDocBase();
  CZuzDocBase(const CZuzDocBase&) = delete;
  CZuzDocBase& operator=(const CZuzDocBase&) = delete;

  // ---- the document's life ----------------------------------------------------
  // Sets the path; a database bound to another path is bound to this one
  // (while it is open, as the target of a save under the new name).
  virtual void SetPathName(const std::u16string& path, bool addToRecent);
  // Closes the database (or drops its working state when it is not open)
  // and lets go of it.
  virtual void DeleteContents();
  // A fresh database object without a file: a new project gets its file
  // at its first save.
  virtual bool OnNewDocument();
  // A fresh database bound to the path, created when the file does not
  // exist, and opened with GetOpenAccess; false (and no database) when the
  // open answers an error (GetOpenError). An existing file is never
  // written by the open: one that is not a database is refused.
  virtual bool OnOpenDocument(const std::u16string& path);
  // The error of the last failed open (kZuzErrNotDatabase for a file that
  // is no database, kZuzErrFormatMismatch for a later program's); 0 after
  // a successful one.
  int32_t GetOpenError() const { return m_openError; }
  // The damage the engine found in the file of the last failed open
  // (empty: none found).
  const std::string& GetOpenDamage() const { return m_openDamage; }
  // Binds the path, creates and opens the file when the database is not
  // open or is being saved under a new name, and commits compacting; true
  // when nothing is left unwritten.
  virtual bool OnSaveDocument(const std::u16string& path);
  // Closes the document; an auto-deleting document is destroyed after
  // the close has finished, never inside it.
  virtual void OnCloseDocument();
  virtual void SetModified(bool flag) { m_modified = flag; }

  // The document's database (null after DeleteContents or a failed open).
  CZuzDatabaseBase* GetDatabase() const { return m_database.Get(); }
  // The kind of the document's database, 1 without one.
  int32_t GetDatabaseKind() const;
  // The access an open asks for (read and write).
  virtual uint32_t GetOpenAccess() const;

  // ---- the framework document's state -------------------------------------------
  const std::u16string& GetPathName() const { return m_pathName; }
  bool IsModified() const { return m_modified; }
  void SetModifiedFlag(bool modified) { m_modified = modified; }
  bool GetAutoDelete() const { return m_autoDelete; }
  void SetAutoDelete(bool autoDelete) { m_autoDelete = autoDelete; }
  // Tells the views of a change; there are none here.
  virtual void UpdateAllViews() {}

 protected:
  // What the framework document itself does at these points.
  virtual bool BaseOnNewDocument();
  virtual void BaseOnCloseDocument();
  virtual void BaseDeleteContents() {}

 private:
  TZuzSwizzler<CZuzDatabaseBase> m_database;
  std::u16string m_pathName;
  bool m_modified = false;
  bool m_autoDelete = true;
  int32_t m_openError = 0;
  std::string m_openDamage;
};

class CZuzDocMFC : public CZuzDocBase {
 public:
  CZuzDocMFC(int32_t kind, uint32_t fileCreator, uint32_t fileType, int32_t a, int32_t b);

  uint32_t GetOpenAccess() const override { return openAccess; }

  // The process-wide default of openAccess (read and write).
  static uint32_t defaultOpenAccess;

  uint32_t openAccess;
  // Whether a saved file joins the recent-file list.
  int32_t addToRecent = 1;
};
