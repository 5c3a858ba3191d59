// C_PgcInfoTab: a program chain information table (PGCIT), the title
// domain's VTS_PGCIT of a title set or the menu chains of one language
// unit. Layout (big-endian): PGCI_SRP_Ns (2), reserved (2), PGCIT_EA (4:
// size - 1), one 8-byte search pointer per chain (PGC_CAT, then the
// chain's PGCI offset from the table's start), then each chain's PGCI.
#pragma once

#include "DvdGenFilesCommon.h"
#include "ScenarioView.h"

class C_VobSet;
class CLayoutVideoAttr;
class C_PGCBox;
class MFile;

class C_PgcInfoTab : public CDvdGenFilesCommon {
 public:
  // One box per program chain in playing order: every chain of every
  // title of the title set for the title domain (kind 3), the language's
  // chains for the menu kinds. The number of chains, or the first
  // negative status.
  int UploadFromDB(int domainKind, VideoSpaceHandle vts, LanguageHandle language, C_VobSet* vobSet,
                   CLayoutVideoAttr* tvSystem, int displayMode, int applicationType);
  C_PgcInfoTab();
  ~C_PgcInfoTab() override;

  // Appends a chain (owned); a null one is ignored.
  void Add(C_PGCBox* pgc);
  // 8 + 8 per chain + the chains' sizes.
  int GetSize() const;
  // The 8-byte header: the bytes written or a negative status.
  int WriteTableInfo(MFile& file);
  // The search pointers: 8 per chain, or a negative status.
  int WriteSRP(MFile& file);
  // Header, pointers and chains without padding (inside a language unit):
  // the bytes written or a negative status.
  int Write(MFile& file);
  // The whole table and its padding to the next sector (VTS_PGCIT): the
  // bytes written plus the padding, or a negative status (-1 when the
  // bytes written differ from GetSize).
  int WriteWithAlign(MFile& file);

  int GetCount() const { return mCount; }
  C_PGCBox* GetFirstPgc() const { return mHead; }

  // The domain kind and the two values each chain's upload is made with.
  int domain = 0;
  static constexpr int kTitleDomain = 3;
  int applicationType = 0;
  int displayMode = 0;

 private:
  int WriteParts(MFile& file);

  int mCount = 0;
  C_PGCBox* mHead = nullptr;
  C_PGCBox* mTail = nullptr;
  unsigned char mInfo[8] = {};
};
