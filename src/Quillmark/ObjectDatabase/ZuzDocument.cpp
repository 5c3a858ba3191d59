// The document glue.
#include "ZuzDocument.h"

#include "ZuzDatabase.h"
#include "ZuzError.h"
#include "ZuzStream.h"

// Copied into openAccess when a document is constructed; a later change reaches only documents
// made after it.
uint32_t CZuzDocMFC::defaultOpenAccess = kZuzAccessReadWrite;

CZuzDocBase::CZuzDocBase(int32_t kind, uint32_t fileCreator, uint32_t fileType, int32_t, int32_t) {
  CZuzDatabaseBase::CreateDatabaseObject(m_database, kind, fileCreator, fileType);
}

CZuzDocBase::~CZuzDocBase() { m_database.Clear(); }

// Without a database the answer is 1, the one kind OnOpenDocument goes on to open.
int32_t CZuzDocBase::GetDatabaseKind() const { return m_database ? m_database->GetDatabaseKind() : 1; }

uint32_t CZuzDocBase::GetOpenAccess() const { return kZuzAccessReadWrite; }

// The document's own path is set even when empty, but the database is renamed only for a non-empty
// path that differs from its own.
void CZuzDocBase::SetPathName(const std::u16string& path, bool) {
  m_pathName = path;
  if (m_database && !path.empty() && m_database->GetPathName() != path) m_database->SetFileName(path.c_str());
}

// The views are updated while the database is still held. A second call finds m_database null and
// skips the closing.
void CZuzDocBase::DeleteContents() {
  UpdateAllViews();
  if (m_database) {
    if (m_database->IsOpen())
      m_database->Close(0);
    else
      m_database->CloseBody();
    m_database.Clear();
  }
  BaseDeleteContents();
}

bool CZuzDocBase::BaseOnNewDocument() {
  DeleteContents();
  m_pathName.clear();
  SetModifiedFlag(false);
  return true;
}

void CZuzDocBase::BaseOnCloseDocument() { DeleteContents(); }

// The old database is closed and dropped before the new one is created, so GetDatabaseKind is
// asked when none is held.
bool CZuzDocBase::OnNewDocument() {
  const bool answer = BaseOnNewDocument();
  CZuzDatabaseBase::CreateDatabaseObject(m_database, GetDatabaseKind(), 0, 0);
  if (m_database) m_database->SetDocument(this);
  SetModifiedFlag(false);
  return answer;
}

bool CZuzDocBase::OnOpenDocument(const std::u16string& path) {
  CZuzDatabaseBase::CreateDatabaseObject(m_database, 1, 0, 0);
  // Starts as a failure, so a missing database or a kind other than 1 ends in the error branch
  // below without touching a file.
  int32_t result = -1;
  m_openError = 0;
  m_openDamage.clear();
  if (GetDatabaseKind() == 1 && m_database) {
    m_database->SetFileName(path.c_str());
    // Only a file that is not there yet is made; an existing file is opened
    // as it is, never written to make it a database.
    const bool exists = m_database->FileExists();
    try {
      if (!exists) m_database->Create();
      result = m_database->Open(GetOpenAccess(), !exists);
    } catch (const CZuzException& error) {
      // An exception carrying code 0 becomes -1, because 0 would be taken for success below.
      result = error.Code() != 0 ? error.Code() : -1;
    }
  }
  if (result != 0) {
    // Has to be read before Clear lets go of the database that holds it.
    m_openError = result;
    // What the engine found damaged before it had to give up.
    if (m_database) m_openDamage = m_database->GetDamage();
    m_database.Clear();
    return false;
  }
  SetModifiedFlag(false);
  m_database->SetDocument(this);
  return true;
}

bool CZuzDocBase::OnSaveDocument(const std::u16string& path) {
  if (!m_database) return false;
  SetPathName(path, true);
  // A database that is not open, or that has a second stream, is created and opened anew before
  // the commit. Exceptions from these calls are not caught here, unlike in OnOpenDocument.
  if (!m_database->IsOpen() || m_database->GetSecondStream()) {
    m_database->Create();
    const int32_t result = m_database->Open(kZuzAccessReadWrite, true);
    if (result != 0) return false;
  }
  m_database->Commit(true, true, nullptr);
  // Work still pending after the commit counts as a failed save, and the modified flag stays as it
  // was.
  if (m_database->HasPendingWork()) return false;
  SetModifiedFlag(false);
  return true;
}

// m_autoDelete is off during the teardown, so code reached from there sees a document that does
// not delete itself. The saved copy decides afterwards, and the delete comes last because no
// member may be used after it.
void CZuzDocBase::OnCloseDocument() {
  const bool autoDelete = m_autoDelete;
  m_autoDelete = false;
  BaseOnCloseDocument();
  m_autoDelete = autoDelete;
  if (autoDelete) delete this;
}

CZuzDocMFC::CZuzDocMFC(int32_t kind, uint32_t fileCreator, uint32_t fileType, int32_t a, int32_t b)
    : CZuzDocBase(kind, fileCreator, fileType, a, b), openAccess(defaultOpenAccess) {}
