// The fuzz target over opening database files. The first byte of an input,
// taken modulo 3, chooses what the rest is:
//   0: a file read through the file stream (the header's numbers taken as
//      marks);
//   1: a rollback journal beside a small database file, which opening the
//      file must roll back or discard;
//   2: a database file opened as a project (read-only, or for writing when
//      bit 2 of the first byte is set, which converts, sweeps and upgrades
//      an older file), checked (ZuzIntegrity.h), and whose every object is
//      visited and found again by ID; a seed as it was made must pass the
//      full check.
// Engine errors (CZuzException) are the expected way to refuse bad bytes;
// anything else escaping, or a broken promise of the journal, aborts.
#include "OpenFileFuzz.h"

#include "ZuzAttribute.h"
#include "ZuzDatabaseFiles.h"
#include "ZuzDynaObject.h"
#include "ZuzError.h"
#include "ZuzFileIO.h"
#include "ZuzFileStream.h"
#include "ZuzIOState.h"
#include "ZuzIntegrity.h"
#include "ZuzJournal.h"
#include "ZuzPersist.h"
#include "ZuzStream.h"
#include "ZuzTestStreamDatabase.h"
#include "ZuzTextEnv.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kDatabaseLength = 4096;

bool gCheckWalks = false;
bool gExpectWhole = false;

const std::string& Folder() {
  // Never destroyed: the exit handler that removes the folder reads it.
  static const std::string* folder = [] {
    char pattern[] = "/tmp/zuz-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Folder(), ignored);
    });
    return new std::string(made);
  }();
  return *folder;
}

std::u16string Wide(const std::string& path) { return std::u16string(path.begin(), path.end()); }

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file || (size && fwrite(data, 1, size, file) != size) || fclose(file) != 0) abort();
}

off_t LengthOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

std::vector<uint8_t> DatabaseBytes() {
  std::vector<uint8_t> bytes(kDatabaseLength);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 31 + 7);
  return bytes;
}

// Reads what a database file offers through the stream.
void ReadDatabase(const std::u16string& path) {
  CZuzFileStream stream;
  stream.SetPath(path.c_str());
  stream.Open(kZuzAccessRead);
  const uint32_t length = stream.GetLength();
  std::vector<uint8_t> header(256);
  {
    CZuzIOFocus focus(stream, 0, kZuzIORead);
    stream.ReadChunk(header.data(), uint32_t(std::min<size_t>(header.size(), length)));
  }
  // Numbers of the header taken as marks, as the header's root marks are.
  for (size_t at = 0; at + 4 <= header.size() && at < 64; at += 4) {
    const uint32_t mark = uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 |
                          uint32_t(header[at + 2]) << 8 | header[at + 3];
    try {
      CZuzIOFocus focus(stream, mark, kZuzIORead);
      stream.ReadULong(0);
    } catch (const CZuzException&) {}
  }
  stream.Close();
}

// The classes and the program's formats the project files are made with.
void RegisterProjectClasses() {
  static const bool registered = [] {
    ZuzRegisterIndexedClasses();
    static CZuzTestFormats formats;
    return true;
  }();
  (void)registered;
}

void EmptyFolder() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(Folder(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

// Whether a walk read one of the seed projects whole: objects 1 to 90
// (without every fourth after the removals), object n numbered n, of the
// class its number chooses and flagged when n is a multiple of 3. The
// values of TestObject (every tenth) are in no index, so beyond every
// check, and are not compared.
bool IsWholeSeedWalk(const ZuzStoredObjects& objects) {
  for (const bool removals : {false, true}) {
    ZuzStoredObjects expected;
    for (int32_t n = 1; n <= 90; ++n) {
      if (removals && n % 4 == 0) continue;
      const uint32_t classID = n % 10 == 0 ? kTestClassID : n % 2 ? kTestBaseClassID : kTestDerivedClassID;
      expected[n] = {classID, n, n % 3 == 0};
    }
    if (objects.size() != expected.size()) continue;
    bool same = true;
    for (auto i = objects.cbegin(), j = expected.cbegin(); same && i != objects.cend(); ++i, ++j)
      same = i->first == j->first && i->second.classID == j->second.classID &&
             (j->second.classID == kTestClassID || i->second == j->second);
    if (same) return true;
  }
  return false;
}

void VisitProject(const uint8_t* data, size_t size, bool forWriting) {
  RegisterProjectClasses();
  EmptyFolder();
  const std::string path = Folder() + "/project.scn";
  WriteFile(path, data, size);
  TZuzSwizzler<CZuzDatabaseBase> database =
      ZuzOpenDatabaseFile(Wide(path), forWriting ? kZuzAccessReadWrite : kZuzAccessRead);
  if (!database) return;
  database->CountObjects(0, true);
  const std::vector<std::string> problems = ZuzCheckIntegrity(*database);
  const bool passes = problems.empty();
  if (gExpectWhole && (!passes || database->IsDamaged())) {
    std::fprintf(stderr, "a seed as made is found damaged: %s\n",
                 passes ? database->GetDamage().c_str() : problems.front().c_str());
    abort();
  }
  const ZuzStoredObjects objects = ZuzReadTestObjects(*database);
  // A walk that came back short or changed, with success, from a file the
  // full check passes (inputs made from the seeds only).
  if (gCheckWalks && passes && !database->IsDamaged() && !IsWholeSeedWalk(objects)) {
    std::fprintf(stderr, "a walk of %zu objects came back changed from a file the full check passes\n",
                 objects.size());
    abort();
  }
  size_t found = 0;
  for (const auto& [id, object] : objects) {
    TZuzSwizzler<CZuzPersistBase> again;
    ZuzFindObject(again, database.Get(), object.classID, id, false);
    if (again && ++found > 64) break;
  }
  database->Close(0);
}

void RecoverJournal(const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/journalled.scn";
  const std::string journal = CZuzJournal::PathFor(path);
  const std::vector<uint8_t> database = DatabaseBytes();
  WriteFile(path, database.data(), database.size());
  WriteFile(journal, data, size);
  CZuzFileStream stream;
  const std::u16string wide = Wide(path);
  stream.SetPath(wide.c_str());
  stream.Open(kZuzAccessReadWrite);
  // Once the file is open its journal is gone, and nothing beyond 32 bits.
  if (access(journal.c_str(), F_OK) == 0 || LengthOf(path) < 0 || LengthOf(path) > off_t(UINT32_MAX)) abort();
  stream.Close();
}

}  // namespace

namespace {

// Syncing proves nothing here and slows every run: the target skips it.
class NoSyncIO : public CZuzFileIO {
 public:
  int Sync(int) override { return 0; }
  int SyncFolderOf(const std::string&) override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CZuzTextEnvUnicode unicode;
  static NoSyncIO noSync;
  CZuzFileIO::SetCurrent(&noSync);
  if (size == 0) return 0;
  try {
    if (data[0] % 3 == 1) {
      RecoverJournal(data + 1, size - 1);
    } else if (data[0] % 3 == 2) {
      VisitProject(data + 1, size - 1, (data[0] & 4) != 0);
    } else {
      const std::string path = Folder() + "/opened.scn";
      WriteFile(path, data + 1, size - 1);
      ReadDatabase(Wide(path));
    }
  } catch (const CZuzException&) {}
  return 0;
}

namespace {

// File I/O under which journals cannot be removed.
class KeepJournals : public CZuzFileIO {
 public:
  int Unlink(const std::string& path) override {
    if (path.size() >= 8 && path.compare(path.size() - 8, 8, "-journal") == 0) {
      errno = EIO;
      return -1;
    }
    return CZuzFileIO::Unlink(path);
  }
};

}  // namespace

void ZuzFuzzCheckWalks(bool check) { gCheckWalks = check; }

void ZuzFuzzExpectWhole(bool whole) { gExpectWhole = whole; }

void ZuzFuzzMakeSeeds(const std::string& folder) {
  static CZuzTextEnvUnicode unicode;
  auto save = [&](const std::string& name, uint8_t kind, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> input{kind};
    input.insert(input.end(), bytes.begin(), bytes.end());
    WriteFile(folder + "/" + name, input.data(), input.size());
  };
  save("database", 0, DatabaseBytes());

  // A complete journal as a commit leaves it just before its end: commit
  // into a copy and keep the journal by making its removal fail.
  const std::string path = Folder() + "/seed.scn";
  const std::vector<uint8_t> database = DatabaseBytes();
  WriteFile(path, database.data(), database.size());
  const std::u16string wide = Wide(path);
  CZuzFileStream stream;
  stream.SetPath(wide.c_str());
  stream.Open(kZuzAccessReadWrite);
  CZuzJournal::SetSpillLimit(512);
  stream.BeginCommit();
  stream.SetLength(6000, true);
  for (uint32_t at : {8u, 1000u, 3000u, 5000u}) {
    CZuzIOFocus focus(stream, at, kZuzIOWrite);
    const std::vector<uint8_t> bytes(600, uint8_t(at));
    stream.WriteChunk(bytes.data(), uint32_t(bytes.size()));
  }
  stream.SetLength(3500, true);
  stream.Flush(false);
  // Everything the commit wrote is held or journalled; finishing it writes
  // the last segment. Copy the journal before it is removed.
  const std::string journal = CZuzJournal::PathFor(path);
  KeepJournals keep;
  CZuzFileIO::SetCurrent(&keep);
  try {
    stream.EndCommit();
  } catch (const CZuzException&) {}
  CZuzFileIO::SetCurrent(nullptr);
  CZuzJournal::SetSpillLimit(uint64_t(32) << 20);
  std::vector<uint8_t> bytes;
  if (FILE* file = fopen(journal.c_str(), "rb")) {
    int c;
    while ((c = fgetc(file)) != EOF) bytes.push_back(uint8_t(c));
    fclose(file);
  }
  stream.Close();
  unlink(journal.c_str());
  unlink(path.c_str());
  save("journal", 1, bytes);
  // Project files the engine writes: current, after removals and a
  // compacting commit, of an older version (opened for writing, it is
  // upgraded), and with a dynamic object whose attributes (a set's tree of
  // owned objects) keep texts in blobs.
  RegisterProjectClasses();
  const std::string project = Folder() + "/seed-project.scn";
  auto saveProject = [&](const std::string& name, uint8_t kind, uint32_t version, bool removals,
                         bool attributes = false) {
    unlink(project.c_str());
    {
      TZuzSwizzler<CZuzDatabaseBase> database = ZuzNewDatabaseFile(Wide(project), version);
      if (!database) abort();
      const ZuzStoredObjects added = ZuzAddTestObjects(*database, 90, 1);
      if (attributes) {
        TZuzSwizzler<CZuzDynaObjectATL> dyna(new CZuzDynaObjectATL());
        const std::string note(300, 'n');
        TZuzSwizzler<CZuzBlobStringAttribute> text(new CZuzBlobStringAttribute(0x98C06E74, note.c_str()));
        TZuzSwizzler<CZuzBlobUnicodeAttribute> title(new CZuzBlobUnicodeAttribute(0xB8C07469, u"Titel"));
        dyna->AddAttribute(*text, "Note");
        dyna->AddAttribute(*title, "Title");
        database->AddObject(*dyna, false, nullptr);
      }
      database->Commit(false, true, nullptr);
      if (removals) {
        for (const auto& [id, object] : added) {
          if (id % 4 != 0) continue;
          TZuzSwizzler<CZuzPersistBase> found;
          ZuzFindObject(found, database.Get(), object.classID, id, false);
          if (found) database->RemoveObject(*found, false);
        }
        database->Commit(true, true, nullptr);
      }
      database->Close(0);
    }
    std::vector<uint8_t> bytes;
    if (FILE* file = fopen(project.c_str(), "rb")) {
      int c;
      while ((c = fgetc(file)) != EOF) bytes.push_back(uint8_t(c));
      fclose(file);
    }
    save(name, kind, bytes);
  };
  saveProject("project", 2, 0x600, false);
  saveProject("project-compacted", 2 | 4, 0x600, true);
  saveProject("project-older", 2 | 4, 0x501, false);
  saveProject("project-attributes", 2, 0x600, true, true);
  unlink(project.c_str());
  save("journal-header", 1,
       std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::min<size_t>(24, bytes.size())));
}
