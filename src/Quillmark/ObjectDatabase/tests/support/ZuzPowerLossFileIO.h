// A file I/O layer for power-loss tests. It passes every operation to the
// system and keeps what a power loss could take back: for each file, its
// bytes as of its last sync (the file's durable image), and for each folder,
// its names as of the folder's last sync. At a chosen operation it "loses
// power": every file whose name is durable gets its durable image back,
// with the bytes written since exactly undone, torn per 512-byte sector
// (each changed sector old or new) or turned to garbage (each changed sector
// old, new, or its changed bytes random); names created, removed or renamed
// since their
// folder's last sync are undone. Then it calls `onLoss`, which must end the
// process as a power loss would (the test runs the engine in a child).
//
// One sync can be treated as missing (it answers success and makes nothing
// durable), to prove that the tests built on this layer can fail.
//
// Files and names that existed before the layer first saw them count as
// durable. Installs itself as the current file I/O while it lives.
#pragma once

#include "ZuzFileIO.h"

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

class CZuzPowerLossFileIO : public CZuzFileIO {
 public:
  enum class Loss { kExact, kTorn, kGarbage };

  CZuzPowerLossFileIO();
  ~CZuzPowerLossFileIO() override;

  // Loses power just before the n-th counted operation (from 1): writes,
  // syncs of files and folders, cuts, creations, removals, renames and
  // links. 0 never.
  void LoseAt(uint64_t n, Loss loss, uint32_t seed);
  // The k-th sync (from 1, of a file or a folder) answers success and
  // makes nothing durable; 0 none.
  void SkipSync(uint64_t k) { m_skipSync = k; }
  uint64_t GetCount() const { return m_count; }
  uint64_t GetSyncCount() const { return m_syncs; }
  // The operation numbers of the syncs so far, in order.
  const std::vector<uint64_t>& GetSyncOperations() const { return m_syncOperations; }
  // Applies the loss now (as set by LoseAt, exact when none was set) and
  // calls onLoss.
  void LosePower();
  std::function<void()> onLoss;

  int Open(const std::string& path, int flags, unsigned mode) override;
  long Write(int descriptor, const void* bytes, size_t count, uint64_t offset) override;
  int Sync(int descriptor) override;
  int Truncate(int descriptor, uint64_t length) override;
  int Close(int descriptor) override;
  int Unlink(const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Link(const std::string& from, const std::string& to) override;
  int SyncFolderOf(const std::string& path) override;

 private:
  using Bytes = std::vector<uint8_t>;

  // Counts an operation and loses power when it is the chosen one.
  void Count();
  // True when this sync is the one treated as missing.
  bool SkipsThisSync();
  // The file behind the name, registered (durable as it is) when first
  // seen; -1 when no file has the name.
  int FileOf(const std::string& path);
  int FileOfDescriptor(int descriptor);
  std::string Absolute(const std::string& path) const;
  Bytes ReadWhole(const std::string& path) const;
  Bytes AfterLoss(const Bytes& durable, const Bytes& current);

  struct SFile {
    Bytes durable;
  };
  std::map<std::pair<uint64_t, uint64_t>, int> m_byInode;
  std::vector<SFile> m_files;
  // Names as the folders hold them now, and as of each folder's last sync.
  std::map<std::string, int> m_names;
  std::map<std::string, int> m_durableNames;
  std::map<int, int> m_descriptors;

  uint64_t m_count = 0;
  uint64_t m_syncs = 0;
  std::vector<uint64_t> m_syncOperations;
  uint64_t m_loseAt = 0;
  uint64_t m_skipSync = 0;
  bool m_losing = false;
  Loss m_loss = Loss::kExact;
  std::mt19937 m_random;
  CZuzFileIO* m_previous;
};
