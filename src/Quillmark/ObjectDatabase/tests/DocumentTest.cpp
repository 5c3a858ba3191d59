// The document glue: new, open, save, save under a new name, path changes,
// deleting the contents and closing an auto-deleting document.
#include "DatabaseFileFixture.h"

#include "ZuzDocument.h"
#include "ZuzStream.h"

#include <gtest/gtest.h>

namespace {

// Runs a document object against real files in the fixture's folder and checks at each step which
// database it holds, whether that database is open and what the file contains. The tests call the
// document's handlers directly, without an application around them. Stored contents are proved by
// comparing what AddObjects returned with what a later open reads back, so a save that changed
// only memory would fail. Where a document opens a second file, DeleteContents comes first and
// gives up the database it held.
class Document : public CZuzDatabaseFileTest {};

// Reports its life through flags of the caller, because an auto-deleting document cannot be asked
// anything after its close. The flags must outlive the document; either pointer may be null.
class CZuzTestDocument : public CZuzDocMFC {
 public:
  explicit CZuzTestDocument(bool* destroyed = nullptr, bool* aliveAfterClose = nullptr)
      : CZuzDocMFC(1, 0, 0, 1, 1), m_destroyed(destroyed), m_alive(aliveAfterClose) {}
  ~CZuzTestDocument() override {
    if (m_destroyed) *m_destroyed = true;
  }

 protected:
  // Members are still read after the base call, so this depends on the deletion coming later than
  // this override's return.
  void BaseOnCloseDocument() override {
    CZuzDocMFC::BaseOnCloseDocument();
    // Whether the document still lives when the framework's close ends.
    if (m_alive) *m_alive = m_destroyed && !*m_destroyed;
  }

 private:
  bool* m_destroyed;
  bool* m_alive;
};

TEST_F(Document, ANewDocumentGetsItsFileAtTheFirstSave) {
  CZuzTestDocument document;
  ASSERT_TRUE(document.GetDatabase());
  EXPECT_EQ(document.GetDatabaseKind(), 1);
  EXPECT_EQ(document.openAccess, kZuzAccessReadWrite);
  ASSERT_TRUE(document.OnNewDocument());
  CZuzDatabaseBase* database = document.GetDatabase();
  ASSERT_TRUE(database);
  EXPECT_EQ(database->GetDocument(), &document);
  EXPECT_FALSE(database->IsOpen());
  ZuzStoredObjects stored = AddObjects(*database, 25, 1);
  document.SetModifiedFlag(true);
  EXPECT_FALSE(std::filesystem::exists(Native(path)));

  // The save gives the same database object its file, so the pointer taken before stays good until
  // DeleteContents.
  EXPECT_TRUE(document.OnSaveDocument(path));
  EXPECT_FALSE(document.IsModified());
  EXPECT_EQ(document.GetPathName(), path);
  EXPECT_TRUE(database->IsOpen());
  EXPECT_FALSE(database->HasPendingWork());
  document.DeleteContents();
  EXPECT_FALSE(document.GetDatabase());

  CZuzTestDocument reader;
  ASSERT_TRUE(reader.OnOpenDocument(path));
  EXPECT_EQ(reader.GetDatabase()->GetDocument(), &reader);
  EXPECT_EQ(Contents(*reader.GetDatabase()), stored);
}

TEST_F(Document, OpeningAMissingFileCreatesIt) {
  CZuzTestDocument document;
  document.SetModifiedFlag(true);
  ASSERT_TRUE(document.OnOpenDocument(path));
  EXPECT_FALSE(document.IsModified());
  EXPECT_TRUE(document.GetDatabase()->IsOpen());
  EXPECT_TRUE(std::filesystem::exists(Native(path)));
  auto stored = AddObjects(*document.GetDatabase(), 3, 1);
  EXPECT_TRUE(document.OnSaveDocument(path));
  document.DeleteContents();
  ASSERT_TRUE(document.OnOpenDocument(path));
  EXPECT_EQ(Contents(*document.GetDatabase()), stored);
}

TEST_F(Document, AnOpenThatTheDatabaseRefusesLeavesNoDatabase) {
  {
    TZuzSwizzler<CZuzDatabaseBase> old = NewFile(path, 0x501);
    AddObjects(*old, 3, 1);
    old->Commit(false, true, nullptr);
  }
  CZuzTestDocument document;
  // A 0x501 file has to be upgraded when it is opened, which read access does not allow.
  document.openAccess = kZuzAccessRead;
  EXPECT_FALSE(document.OnOpenDocument(path));
  EXPECT_FALSE(document.GetDatabase());
  EXPECT_FALSE(document.OnSaveDocument(path));
}

TEST_F(Document, SettingThePathRebindsOnlyWhenItChanges) {
  CZuzTestDocument document;
  ASSERT_TRUE(document.OnOpenDocument(path));
  CZuzDatabaseBase* database = document.GetDatabase();
  // An empty project, committed, stays behind at the first path.
  database->Commit(false, false, nullptr);
  // The path is the one already open, so no second stream may appear.
  document.SetPathName(path, true);
  EXPECT_FALSE(database->GetSecondStream());
  // Saving under a new name writes the new file and moves to it.
  auto stored = AddObjects(*database, 10, 1);
  const std::u16string other = folder.WidePath("copy.scn");
  // The ten objects were never committed to the first path, which is why it is still empty when
  // reopened below.
  ASSERT_TRUE(document.OnSaveDocument(other));
  EXPECT_EQ(database->GetPathName(), other);
  EXPECT_FALSE(database->GetSecondStream());
  document.DeleteContents();
  ASSERT_TRUE(document.OnOpenDocument(other));
  EXPECT_EQ(Contents(*document.GetDatabase()), stored);
  document.DeleteContents();
  ASSERT_TRUE(document.OnOpenDocument(path));
  EXPECT_TRUE(Contents(*document.GetDatabase()).empty());
}

TEST_F(Document, DeletingTheContentsReleasesAClosedDatabaseToo) {
  CZuzTestDocument document;
  ASSERT_TRUE(document.OnNewDocument());
  TZuzSwizzler<CZuzDatabaseBase> held(document.GetDatabase());
  // One reference is the document's and one is held here; no save took place, so the database was
  // never opened.
  EXPECT_EQ(held->CZuzRefCntBase::GetCount(), 2);
  document.DeleteContents();
  EXPECT_FALSE(document.GetDatabase());
  EXPECT_EQ(held->CZuzRefCntBase::GetCount(), 1);
}

TEST_F(Document, AnAutoDeletingDocumentIsDestroyedAfterItsClose) {
  bool destroyed = false, alive = false;
  // It must come from the heap, since the close deletes it; the pointer is dead after
  // OnCloseDocument.
  auto* document = new CZuzTestDocument(&destroyed, &alive);
  ASSERT_TRUE(document->OnOpenDocument(path));
  EXPECT_TRUE(document->GetAutoDelete());
  document->OnCloseDocument();
  EXPECT_TRUE(alive);
  EXPECT_TRUE(destroyed);
  // Without auto-delete the document stays.
  bool kept = false;
  CZuzTestDocument staying(&kept);
  // This document is on the stack, so auto-delete has to be off before the close.
  staying.SetAutoDelete(false);
  staying.OnCloseDocument();
  EXPECT_FALSE(kept);
  EXPECT_FALSE(staying.GetDatabase());
}

}  // namespace
