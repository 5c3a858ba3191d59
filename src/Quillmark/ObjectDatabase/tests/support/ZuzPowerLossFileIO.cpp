// The power-loss file I/O of the crash-safety tests.
#include "ZuzPowerLossFileIO.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Mirrors the engine's file operations in tables from which the disk after a power loss can be
// rebuilt. Files are numbered by inode, and two name tables point at those numbers: one follows
// the folders as they are now, the other as of their last sync. Operations first register the
// files they touch, then count themselves, which may trigger the loss, and only then change
// anything. Syncs copy current state into the durable side. LosePower rebuilds the files from the
// durable names and images and ends the process.
constexpr size_t kSector = 512;

}  // namespace

CZuzPowerLossFileIO::CZuzPowerLossFileIO() : m_previous(&CZuzFileIO::GetCurrent()) {
  CZuzFileIO::SetCurrent(this);
}

CZuzPowerLossFileIO::~CZuzPowerLossFileIO() {
  if (&CZuzFileIO::GetCurrent() == this) CZuzFileIO::SetCurrent(m_previous);
}

void CZuzPowerLossFileIO::LoseAt(uint64_t n, Loss loss, uint32_t seed) {
  m_loseAt = n;
  m_loss = loss;
  m_random.seed(seed);
}

void CZuzPowerLossFileIO::Count() {
  ++m_count;
  // The loss strikes before the caller goes on to the system, so operation n itself never takes
  // place.
  if (m_loseAt != 0 && m_count == m_loseAt) LosePower();
}

bool CZuzPowerLossFileIO::SkipsThisSync() {
  ++m_syncs;
  // Callers run Count first, so the number stored here is that of the sync itself and can be given
  // to LoseAt to stop just before it.
  m_syncOperations.push_back(m_count);
  return m_skipSync != 0 && m_syncs == m_skipSync;
}

// Gives different spellings of a path, such as a/../b and b, one key in the name tables. Symbolic
// links are not resolved.
std::string CZuzPowerLossFileIO::Absolute(const std::string& path) const {
  return std::filesystem::absolute(path).lexically_normal().string();
}

CZuzPowerLossFileIO::Bytes CZuzPowerLossFileIO::ReadWhole(const std::string& path) const {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Looks the file up by device and inode, so hard links share one entry and a renamed file keeps
// its durable image. A name that no longer exists leaves only the current table; its durable entry
// stays, so that a loss can bring it back.
int CZuzPowerLossFileIO::FileOf(const std::string& path) {
  const std::string name = Absolute(path);
  struct stat info;
  if (::stat(name.c_str(), &info) != 0) {
    m_names.erase(name);
    return -1;
  }
  const auto inode = std::make_pair(uint64_t(info.st_dev), uint64_t(info.st_ino));
  auto found = m_byInode.find(inode);
  if (found == m_byInode.end()) {
    // First seen: as durable as it is now.
    found = m_byInode.emplace(inode, int(m_files.size())).first;
    m_files.push_back({ReadWhole(name)});
  }
  if (!m_names.count(name)) {
    m_names[name] = found->second;
    // An entry already there is kept: it tells which file the name stood for at the last folder
    // sync.
    if (!m_durableNames.count(name)) m_durableNames[name] = found->second;
  }
  return found->second;
}

int CZuzPowerLossFileIO::FileOfDescriptor(int descriptor) {
  const auto found = m_descriptors.find(descriptor);
  if (found != m_descriptors.end()) return found->second;
  // Opened without this layer (the engine opens database files through
  // its text environment): the file is known by its name, seen now,
  // before anything is written through the descriptor.
  char name[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
  const long length = ::readlink(link.c_str(), name, sizeof name - 1);
  if (length <= 0) return -1;
  const int file = FileOf(std::string(name, size_t(length)));
  if (file >= 0) m_descriptors[descriptor] = file;
  return file;
}

int CZuzPowerLossFileIO::Open(const std::string& path, int flags, unsigned mode) {
  if (flags & O_DIRECTORY) return CZuzFileIO::Open(path, flags, mode);
  const std::string name = Absolute(path);
  const bool existed = ::access(name.c_str(), F_OK) == 0;
  // Must come before the real open, because O_TRUNC would empty the file before its durable image
  // was taken.
  if (existed) FileOf(name);
  // Once a loss has begun, creating opens made from onLoss are not counted.
  if ((flags & O_CREAT) && !m_losing) Count();
  const int descriptor = CZuzFileIO::Open(path, flags, mode);
  if (descriptor < 0) return descriptor;
  if (!existed) {
    // A new file: empty when durable, and its name not durable yet.
    struct stat info;
    ::fstat(descriptor, &info);
    const auto inode = std::make_pair(uint64_t(info.st_dev), uint64_t(info.st_ino));
    // Assigned rather than looked up, because the system can give a new file the inode number of a
    // deleted one, whose old image must not be inherited.
    m_byInode[inode] = int(m_files.size());
    m_files.push_back({});
    // Only the current table learns the name: until its folder is synced, a loss removes the file
    // even if its bytes were synced.
    m_names[name] = m_byInode[inode];
  }
  m_descriptors[descriptor] = m_names.count(name) ? m_names[name] : FileOf(name);
  return descriptor;
}

long CZuzPowerLossFileIO::Write(int descriptor, const void* bytes, size_t count, uint64_t offset) {
  // Registers a descriptor not seen before while the file still holds its old bytes; after the
  // write, the new bytes would pass for durable.
  FileOfDescriptor(descriptor);
  Count();
  return CZuzFileIO::Write(descriptor, bytes, count, offset);
}

int CZuzPowerLossFileIO::Sync(int descriptor) {
  const int file = FileOfDescriptor(descriptor);
  Count();
  if (SkipsThisSync()) return 0;
  if (file >= 0) {
    struct stat info;
    if (::fstat(descriptor, &info) != 0) return -1;
    Bytes bytes(size_t(info.st_size));
    // Reads back through the caller's descriptor, which must therefore be open for reading; a
    // short read fails the sync and keeps the old image.
    if (!bytes.empty() && ::pread(descriptor, bytes.data(), bytes.size(), 0) != long(bytes.size())) return -1;
    m_files[size_t(file)].durable = std::move(bytes);
  }
  // The system's own sync is left out: the durable state is kept here.
  return 0;
}

int CZuzPowerLossFileIO::Truncate(int descriptor, uint64_t length) {
  FileOfDescriptor(descriptor);
  Count();
  return CZuzFileIO::Truncate(descriptor, length);
}

int CZuzPowerLossFileIO::Close(int descriptor) {
  // The system reuses descriptor numbers, so a stale entry would tie the next file opened to this
  // one's image.
  m_descriptors.erase(descriptor);
  return CZuzFileIO::Close(descriptor);
}

int CZuzPowerLossFileIO::Unlink(const std::string& path) {
  FileOf(path);
  Count();
  const int result = CZuzFileIO::Unlink(path);
  if (result == 0) m_names.erase(Absolute(path));
  return result;
}

int CZuzPowerLossFileIO::Rename(const std::string& from, const std::string& to) {
  const int file = FileOf(from);
  FileOf(to);
  Count();
  const int result = CZuzFileIO::Rename(from, to);
  if (result == 0) {
    m_names.erase(Absolute(from));
    // The durable table is left alone. After renaming a over b, a loss before the folder sync
    // brings back both a and b with their own durable images.
    m_names[Absolute(to)] = file;
  }
  return result;
}

int CZuzPowerLossFileIO::Link(const std::string& from, const std::string& to) {
  const int file = FileOf(from);
  FileOf(to);
  Count();
  const int result = CZuzFileIO::Link(from, to);
  if (result == 0) m_names[Absolute(to)] = file;
  return result;
}

int CZuzPowerLossFileIO::SyncFolderOf(const std::string& path) {
  Count();
  if (SkipsThisSync()) return 0;
  const std::string folder = Absolute(ZuzFolderOf(path));
  auto inFolder = [&folder](const std::string& name) {
    return std::filesystem::path(name).parent_path().string() == folder;
  };
  // Erased first, so that names removed or renamed away since the last sync do not survive; then
  // the folder's current names are copied in. Subfolders keep their own state.
  std::erase_if(m_durableNames, [&](const auto& entry) { return inFolder(entry.first); });
  for (const auto& [name, file] : m_names)
    if (inFolder(name)) m_durableNames[name] = file;
  return 0;
}

// The result has the length of the durable image, so bytes appended since the sync are lost under
// each kind of loss. Random numbers are drawn only for changed sectors, and the seed makes a run
// repeatable.
CZuzPowerLossFileIO::Bytes CZuzPowerLossFileIO::AfterLoss(const Bytes& durable, const Bytes& current) {
  Bytes result = durable;
  if (m_loss == Loss::kExact) return result;
  for (size_t at = 0; at < result.size(); at += kSector) {
    const size_t end = std::min(result.size(), at + kSector);
    // With 1000 durable and 600 current bytes, the second sector runs from 512 to 1000 and newEnd
    // is 600. It counts as changed without a comparison, which would read past the current bytes;
    // taking the new state copies 512 to 599 and leaves the rest old.
    const size_t newEnd = std::min(current.size(), end);
    const bool changed = newEnd < end || !std::equal(result.begin() + long(at), result.begin() + long(end),
                                                     current.begin() + long(at));
    if (!changed) continue;
    // 0 keeps the old sector, 1 takes the new one, and 2, possible only for kGarbage, scrambles
    // the changed bytes.
    const unsigned pick = m_random() % (m_loss == Loss::kTorn ? 2 : 3);
    if (pick == 1) {
      std::copy(current.begin() + long(std::min(at, newEnd)), current.begin() + long(newEnd),
                result.begin() + long(at));
    } else if (pick == 2) {
      // Only bytes that were written since the sync turn to garbage.
      for (size_t i = at; i < end; ++i)
        if (i >= newEnd || result[i] != current[i]) result[i] = uint8_t(m_random());
    }
  }
  return result;
}

void CZuzPowerLossFileIO::LosePower() {
  m_losing = true;
  // What each file with a durable name holds after the loss.
  std::map<std::string, Bytes> restored;
  for (const auto& [name, file] : m_durableNames) {
    const Bytes& durable = m_files[size_t(file)].durable;
    const auto now = m_names.find(name);
    // A file whose name is gone is not written any more: what comes
    // back under its name is its durable image.
    restored[name] =
        now != m_names.end() && now->second == file ? AfterLoss(durable, ReadWhole(name)) : durable;
  }
  // Runs after all contents are computed, since those read the current files. Unlinking first also
  // gives restored names fresh files; truncating in place would write through a hard link into
  // another name's file.
  for (const auto& [name, file] : m_names) ::unlink(name.c_str());
  for (const auto& [name, bytes] : restored) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  }
  if (onLoss) onLoss();
  // Reached when onLoss returns. Skips destructors and exit handlers, so that the engine cannot
  // tidy up the files just restored.
  std::_Exit(0);
}
