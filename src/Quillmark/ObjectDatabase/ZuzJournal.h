// CZuzJournal: the rollback journal that makes a commit of a database file
// crash-safe. While a commit runs, the bytes the file held when it began (its
// committed bytes) are changed only after their old contents are safe in a
// journal file beside the database, so that a crash, a failed write or a full
// disk at any moment leaves the file readable as it was before the commit or
// as the commit left it, never as a mix.
//
// The protocol, in the order of its steps:
//   1. Writes below the committed length are held in memory (and read back
//      from there while the commit runs). Writes beyond it, and growing the
//      file, go to the file at once: they are undone by cutting the file back.
//   2. Before the file is first touched, the journal is created with its
//      header (which names the committed length) and synced together with its
//      folder.
//   3. At the end of the commit (or whenever the held bytes exceed the spill
//      limit) the old bytes of every range about to change are appended to
//      the journal as one sealed segment and the journal is synced; only then
//      are the held bytes written into the file.
//   4. The file is cut to its final length and synced.
//   5. Removing the journal is the commit point; its folder is synced after.
// Opening a database file whose journal is present rolls it back first
// (RecoverBeside): the old bytes of every sealed segment are put back, the
// file is cut to the committed length and synced, and the journal removed.
//
// Journal file: the database file's name followed by "-journal". Every number
// is stored most significant byte first.
//   Header, 24 bytes:
//     0  8  magic "ZuzJrnl" followed by the format byte 1
//     8  4  salt: drawn anew for every journal; it enters every checksum, so
//           bytes of an earlier journal never pass as this one's
//    12  8  committed length of the database file when the commit began
//    20  4  CRC-32 of bytes 0 to 19
//   Then segments, each a run of range records closed by a seal:
//     range record: 'rnge' (4), offset (8), length n (4, 1 to 1 MiB), then
//                   the n old bytes of the database file at that offset;
//                   every range lies below the committed length
//     seal:         'seal' (4), number of range records since the previous
//                   seal (4), offset of the seal in the journal (8), CRC-32
//                   of every journal byte before this field (4)
//
// What a journal found at open means, under this protocol:
//   - no complete header (short, wrong magic, wrong checksum, a committed
//     length beyond 32 bits): the header was
//     never synced, so the database file was never touched under it; the
//     journal is removed and the file left as it is;
//   - a complete header: the file may have grown beyond the committed length,
//     and the ranges of every segment whose seal verifies may have been
//     overwritten; those are put back and the file is cut to the committed
//     length. A segment without a valid seal (a torn tail) was never synced,
//     so none of its ranges was written yet: it is ignored. Putting back
//     ranges that were not yet written is harmless: they hold the same bytes.
// A journal is never trusted beyond what its checksums prove, and nothing in
// it is ever written outside the committed length.
#pragma once

#include "ZuzIntervals.h"

#include <cstdint>
#include <string>

class CZuzJournal {
 public:
  // The journal of one commit of the database file open for writing on
  // `descriptor` under the native path, whose length is now
  // `committedLength`. Nothing is written until the file must change.
  CZuzJournal(int descriptor, std::string databasePath, uint64_t committedLength);
  // Closes the journal file; never removes it (an unfinished journal stays
  // for the next open to roll back).
  ~CZuzJournal();
  CZuzJournal(const CZuzJournal&) = delete;
  CZuzJournal& operator=(const CZuzJournal&) = delete;

  // The raw transfers and sizing of the database file during the commit.
  void Read(void* destination, uint64_t offset, uint32_t length);
  void Write(const void* source, uint64_t offset, uint32_t length);
  void Resize(uint64_t length);
  // The file's length as the commit has set it.
  uint64_t GetLength() const { return m_length; }
  uint64_t GetCommittedLength() const { return m_committed; }

  // Writes everything into the file and removes the journal: the commit
  // point. Raises on failure before it; the file is then rolled back with
  // Abandon or at the next open. Answers 0, or the error number of the
  // folder sync after the removal when that failed: the commit is done and
  // the file consistent, but a power loss may bring the journal back and
  // with it the old state.
  int Finish();
  // Drops what is held and puts the file back into its committed state
  // (the journal, when one was written, is rolled back and removed).
  void Abandon();

  static std::string PathFor(const std::string& databasePath) { return databasePath + "-journal"; }
  // Rolls back the journal beside the database file open for writing on the
  // descriptor; answers false when there is none. Raises on I/O failures
  // (the journal then stays).
  static bool RollBack(int descriptor, const std::string& databasePath);
  // Before a database file is opened: when a journal lies beside it, opens
  // the file for writing (refused while anyone holds it) and rolls the
  // journal back. A journal without its database file is left alone.
  static void RecoverBeside(const char16_t* path);
  // Removes a journal beside the native path, when there is one.
  static void RemoveBeside(const std::string& databasePath);

  // Bytes held in memory before a segment is written out (tests lower it).
  static uint64_t GetSpillLimit();
  static void SetSpillLimit(uint64_t bytes);

 private:
  void Start();
  void WriteSegment(bool final);
  void Append(const void* bytes, uint32_t length);

  int m_descriptor;
  std::string m_databasePath;
  std::string m_journalPath;
  uint64_t m_committed;
  uint64_t m_length;
  uint64_t m_physical;
  int m_journal = -1;
  // A journal file was created for this commit and not yet removed.
  bool m_started = false;
  uint64_t m_journalEnd = 0;
  uint32_t m_crc = 0;
  uint32_t m_salt = 0;
  uint64_t m_heldBytes = 0;
  // Bytes written below the committed length, not yet in the file.
  CZuzByteRuns m_held;
  // Ranges below the committed length that read as zeros (the file was cut
  // below them), not yet in the file.
  CZuzIntervals m_zeroed;
  // Ranges whose old bytes are in a sealed segment.
  CZuzIntervals m_saved;
};
