// ObjectDatabaseBench [counts] [folder] [budget MB] [runs]: the same work
// done by the object database and by sqlite3 (its library, in this program),
// on files in folder (TMPDIR or /tmp), for each count of the comma-separated
// list (100000 by default); the object database runs under the memory
// budget given (0: none; "-" or nothing: the engine's default budget) and
// as a program would, with no call that tunes the process's allocator.
// Each phase runs in a child process of its own, as a program that opens a
// project does (so its time and peak memory are its own, not shaped by what
// an earlier phase left in the heap):
//   - create `count` objects of four classes, each with
//     an ID, a class, a text key and two numbers, and commit them at once
//     (sqlite3: one transaction);
//   - open the file and visit every object, summing a number (wall and
//     processor seconds);
//   - open the file and run the quick and the full integrity check (sqlite3:
//     PRAGMA quick_check and integrity_check);
//   - open the file, change one object and commit;
// then the file's size, each phase's peak resident memory (getrusage), and
// each of the object database's figures as a ratio to sqlite3's. The two
// sides take turns `runs` times (3 by default) and each figure printed is
// the median of its runs: a single run on a shared machine varies by half
// or more.
// sqlite3 runs with its defaults (rollback journal, synchronous FULL), the
// counterpart of the object database's journalled commits.
#include "../BenchProcess.h"
#include "ZuzDatabase.h"
#include "ZuzEngine.h"
#include "ZuzError.h"
#include "ZuzIntegrity.h"
#include "ZuzIterator.h"
#include "ZuzMemory.h"
#include "ZuzMember.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzRecordMember.h"
#include "ZuzSelect.h"
#include "ZuzStream.h"
#include "ZuzStringMember.h"
#include "ZuzTagList.h"
#include "ZuzTextEnv.h"

#include <sqlite3.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

using bench::Clock;
using bench::Seconds;

// The phases, each run in a child process of its own.
enum EPhase { kCreate, kVisit, kChecks, kChange, kPhases };

struct Figures {
  double create = 0;  // seconds
  double visit = 0;
  double visitCpu = 0;  // the visit's processor seconds (user and system), which a loaded machine skews less
  double changeOne = 0;
  double quickCheck = 0;  // the quick and the full integrity check of the reopened file
  double fullCheck = 0;
  int64_t fileSize = 0;  // bytes
  int64_t checksum = 0;  // the visit's sum, so both sides prove the same work
};

struct Result {
  Figures figures;
  long peakKiB[kPhases] = {};
};

double CpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

int64_t FileSize(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? int64_t(info.st_size) : -1;
}

// The values of object i, the same on both sides.
uint32_t ClassOf(uint32_t i) { return 1 + i % 4; }
int64_t NumberOf(uint32_t i) { return int64_t(i) * 7 + 3; }
std::string KeyOf(uint32_t i) { return "object-" + std::to_string(i); }

[[noreturn]] void Fail(sqlite3* db, const char* what) {
  std::fprintf(stderr, "sqlite3: %s: %s\n", what, db ? sqlite3_errmsg(db) : "?");
  std::exit(1);
}

void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db, sql);
}

// sqlite3's side of one phase, into `figures`; false when it failed.
bool SqlitePhase(EPhase phase, const std::string& path, uint32_t count, Figures& figures) {
  sqlite3* db = nullptr;
  Clock::time_point start = Clock::now();
  if (phase == kCreate) {
    std::remove(path.c_str());
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) Fail(db, "open");
    Exec(db,
         "CREATE TABLE object (id INTEGER PRIMARY KEY, class INTEGER NOT NULL, "
         "key TEXT NOT NULL, a INTEGER NOT NULL, b INTEGER NOT NULL)");
    Exec(db, "CREATE INDEX object_key ON object (class, key)");
    Exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO object VALUES (?, ?, ?, ?, ?)", -1, &insert, nullptr) !=
        SQLITE_OK)
      Fail(db, "prepare insert");
    for (uint32_t i = 1; i <= count; ++i) {
      const std::string key = KeyOf(i);
      sqlite3_bind_int64(insert, 1, i);
      sqlite3_bind_int64(insert, 2, ClassOf(i));
      sqlite3_bind_text(insert, 3, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(insert, 4, NumberOf(i));
      sqlite3_bind_int64(insert, 5, -NumberOf(i));
      if (sqlite3_step(insert) != SQLITE_DONE) Fail(db, "insert");
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db, "COMMIT");
    sqlite3_close(db);
    figures.create = Seconds(start);
    return true;
  }
  const double cpu = CpuSeconds();
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) Fail(db, "reopen");
  switch (phase) {
    case kVisit: {
      sqlite3_stmt* visit = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT id, class, key, a, b FROM object", -1, &visit, nullptr) != SQLITE_OK)
        Fail(db, "prepare visit");
      while (sqlite3_step(visit) == SQLITE_ROW)
        figures.checksum += sqlite3_column_int64(visit, 3) + sqlite3_column_bytes(visit, 2);
      sqlite3_finalize(visit);
      figures.visit = Seconds(start);
      figures.visitCpu = CpuSeconds() - cpu;
      break;
    }
    case kChecks:
      start = Clock::now();
      Exec(db, "PRAGMA quick_check");
      figures.quickCheck = Seconds(start);
      start = Clock::now();
      Exec(db, "PRAGMA integrity_check");
      figures.fullCheck = Seconds(start);
      break;
    case kChange: {
      start = Clock::now();
      Exec(db, "BEGIN");
      const std::string change = "UPDATE object SET a = a + 1 WHERE id = " + std::to_string(count / 2 + 1);
      Exec(db, change.c_str());
      Exec(db, "COMMIT");
      figures.changeOne = Seconds(start);
      break;
    }
    default:
      break;
  }
  sqlite3_close(db);
  return true;
}

// The object database's side: `count` persistent objects of four classes
// (ID, a 23-character text key with an index per class, two 64-bit
// numbers) in a new database file, committed at once; the file reopened and
// every object visited through an iterator over the root class; one object
// changed and committed.
constexpr uint32_t kKeyTag = 0x94C06B79;  // 'ky'
constexpr uint32_t kATag = 0x5EC06161;    // 'aa'
constexpr uint32_t kBTag = 0x5EC06262;    // 'bb'

class CBenchObject : public CZuzPersistATL {
 public:
  explicit CBenchObject(uint32_t classID = 1) : m_classID(classID) {}
  uint32_t GetClassID() const override { return m_classID; }

  char key[24] = {};
  int64_t a = 0;
  int64_t b = 0;

 private:
  uint32_t m_classID;
};

CZuzRecordMember* gTables[4] = {};
CZuzMetaClassHolder gMetas[4];

template <uint32_t kClass>
void MakeBench(CZuzSwizzlerBase& result) {
  result.AssignObject(new CBenchObject(kClass));
}

void RegisterBenchClasses() {
  ZuzRegisterEngineClasses();
  static const ZuzFactoryProc factories[4] = {MakeBench<1001>, MakeBench<1002>, MakeBench<1003>,
                                              MakeBench<1004>};
  for (uint32_t n = 0; n < 4; ++n) {
    const uint32_t classID = 1001 + n;
    static const char* const names[4] = {"Bench1", "Bench2", "Bench3", "Bench4"};
    gMetas[n].Set(new CZuzMetaClassATL(classID, kZuzPersistClassID, names[n], &gTables[n], factories[n],
                                       nullptr, nullptr, false));
    auto* key = new CZuzStringMember(ZUZ_FIELD_OFFSET(CBenchObject, key), kKeyTag, "Key", 23);
    CZuzMember* a = CZuzMember::Create(0x5EC0, ZUZ_FIELD_OFFSET(CBenchObject, a), kATag, "A");
    CZuzMember* b = CZuzMember::Create(0x5EC0, ZUZ_FIELD_OFFSET(CBenchObject, b), kBTag, "B");
    key->SetNext(a);
    a->SetNext(b);
    CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(key, nullptr), classID);
    CZuzTagList tags;
    tags.AddTag(kKeyTag);
    CZuzMetaClassBase::FindByID(classID)->AddIndex(
        new CZuzOrder(ZuzIndexClassForType(nullptr, classID, kKeyTag, 0), classID, tags));
  }
}

int32_t gBudgetBytes = kZuzDefaultBudget;  // the object database's memory budget (0: none)

// The object database's side of one phase, into `figures`; false when it
// failed.
bool ObjectDatabasePhase(EPhase phase, const std::string& path, uint32_t count, Figures& figures) {
  static CZuzTextEnvUnicode unicode;
  RegisterBenchClasses();
  if (gBudgetBytes > 0) ZuzInstallNewHandler();
  ZuzSetBudget(gBudgetBytes, -1);
  const std::u16string wide(path.begin(), path.end());
  try {
    Clock::time_point start = Clock::now();
    TZuzSwizzler<CZuzDatabaseBase> database;
    CZuzDatabaseBase::CreateDatabaseObject(database, 1, 0, 0);
    database->SetFileName(wide.c_str());
    if (phase == kCreate) {
      std::remove(path.c_str());
      database->Create();
      if (database->Open(kZuzAccessReadWrite, true) != 0) return false;
      for (uint32_t i = 1; i <= count; ++i) {
        TZuzSwizzler<CZuzPersistBase> made;
        ZuzCreateObject(made, 1000 + ClassOf(i), database.Get());
        auto* object = static_cast<CBenchObject*>(made.Get());
        const std::string key = KeyOf(i);
        std::snprintf(object->key, sizeof object->key, "%s", key.c_str());
        object->a = NumberOf(i);
        object->b = -NumberOf(i);
        object->SetID(i);
        database->AddObject(*object, false, nullptr);
      }
      database->SetNextObjectID(int32_t(count + 1));
      if (!database->Commit(false, true, nullptr)) return false;
      database->Close(0);
      figures.create = Seconds(start);
      return true;
    }
    const double cpu = CpuSeconds();
    if (database->Open(kZuzAccessReadWrite, false) != 0) return false;
    switch (phase) {
      case kVisit: {
        {
          const CZuzSelect select(kZuzPersistClassID, true);
          TZuzSwizzler<CZuzIteratorBase> iterator;
          database->NewIterator(iterator, &select, true, 0, true);
          TZuzSwizzler<CZuzPersistBase> object;
          for (iterator->GetCurrent(object); object; iterator->Next(object)) {
            const auto* bench = static_cast<const CBenchObject*>(object.Get());
            figures.checksum += bench->a + int64_t(std::strlen(bench->key));
          }
        }
        figures.visit = Seconds(start);
        figures.visitCpu = CpuSeconds() - cpu;
        break;
      }
      case kChecks:
        start = Clock::now();
        if (!ZuzQuickCheckIntegrity(*database).empty()) return false;
        figures.quickCheck = Seconds(start);
        start = Clock::now();
        if (!ZuzCheckIntegrity(*database).empty()) return false;
        figures.fullCheck = Seconds(start);
        break;
      case kChange: {
        start = Clock::now();
        const uint32_t id = count / 2 + 1;
        TZuzSwizzler<CZuzPersistBase> object;
        ZuzFindObject(object, database.Get(), 1000 + ClassOf(id), int32_t(id), false);
        if (!object) return false;
        const int64_t changed = static_cast<CBenchObject*>(object.Get())->a + 1;
        object->SetValue(kATag, kZuzLongLongType, &changed);
        if (!database->Commit(false, true, nullptr)) return false;
        figures.changeOne = Seconds(start);
        break;
      }
      default:
        break;
    }
    database->Close(0);
  } catch (const CZuzException& error) {
    std::fprintf(stderr, "object database: error %d (%s)\n", error.Code(),
                 error.Message() ? error.Message() : "");
    return false;
  }
  return true;
}

using PhaseProc = bool (*)(EPhase, const std::string&, uint32_t, Figures&);

// Runs one phase of a side in a child process; answers its figures (those
// of the phase) and its peak memory.
std::optional<Figures> InChild(PhaseProc side, EPhase phase, const std::string& path, uint32_t count,
                               long& peakKiB) {
  int channel[2];
  if (pipe(channel) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    Figures figures;
    const char ok = side(phase, path, count, figures) ? 1 : 0;
    if (write(channel[1], &ok, 1) != 1 ||
        (ok && write(channel[1], &figures, sizeof figures) != ssize_t(sizeof figures)))
      _exit(1);
    _exit(0);
  }
  close(channel[1]);
  Figures figures;
  char ok = 0;
  const bool got = child > 0 && read(channel[0], &ok, 1) == 1 && ok &&
                   read(channel[0], &figures, sizeof figures) == ssize_t(sizeof figures);
  close(channel[0]);
  int status = 0;
  struct rusage usage {};
  if (child > 0) wait4(child, &status, 0, &usage);
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  peakKiB = usage.ru_maxrss;
  return figures;
}

// One run of a side: every phase in turn, each in a fresh process, on one
// file, removed at the end.
std::optional<Result> RunSide(PhaseProc side, const std::string& path, uint32_t count) {
  Result result;
  Figures& f = result.figures;
  for (int phase = 0; phase < kPhases; ++phase) {
    const std::optional<Figures> got = InChild(side, EPhase(phase), path, count, result.peakKiB[phase]);
    if (!got) {
      std::remove(path.c_str());
      return std::nullopt;
    }
    f.create += got->create;
    f.visit += got->visit;
    f.visitCpu += got->visitCpu;
    f.changeOne += got->changeOne;
    f.quickCheck += got->quickCheck;
    f.fullCheck += got->fullCheck;
    f.checksum += got->checksum;
    if (phase == kCreate) f.fileSize = FileSize(path);
  }
  std::remove(path.c_str());
  return result;
}

std::string Cell(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Each figure of a side's runs, the median of its runs.
Result MedianOf(const std::vector<Result>& runs) {
  const auto median = [&runs](auto figure) {
    std::vector<double> values;
    for (const Result& run : runs) values.push_back(double(figure(run)));
    return bench::Median(values);
  };
  Result result;
  Figures& f = result.figures;
  f.create = median([](const Result& r) { return r.figures.create; });
  f.visit = median([](const Result& r) { return r.figures.visit; });
  f.visitCpu = median([](const Result& r) { return r.figures.visitCpu; });
  f.changeOne = median([](const Result& r) { return r.figures.changeOne; });
  f.quickCheck = median([](const Result& r) { return r.figures.quickCheck; });
  f.fullCheck = median([](const Result& r) { return r.figures.fullCheck; });
  f.fileSize = int64_t(median([](const Result& r) { return r.figures.fileSize; }));
  f.checksum = runs.empty() ? 0 : runs.front().figures.checksum;
  for (int phase = 0; phase < kPhases; ++phase)
    result.peakKiB[phase] = long(median([phase](const Result& r) { return r.peakKiB[phase]; }));
  return result;
}

// One row: sqlite3's figure, ours, and ours as a ratio to sqlite3's.
void PrintRow(const std::string& work, const Result& sqlite, const std::optional<Result>& zuz,
              double (*figure)(const Result&), const char* format) {
  const double theirs = figure(sqlite);
  const double ours = zuz ? figure(*zuz) : 0;
  std::printf("%-34s %14s %18s %8s\n", work.c_str(), Cell(format, theirs).c_str(),
              zuz ? Cell(format, ours).c_str() : "-",
              zuz && theirs > 0 ? Cell("%.2f", ours / theirs).c_str() : "-");
}

void RunScale(const std::string& stem, uint32_t count, int runs) {
  std::vector<Result> sqliteRuns;
  std::vector<Result> zuzRuns;
  bool zuzFailed = false;
  for (int run = 0; run < runs; ++run) {
    const std::optional<Result> sqlite = RunSide(SqlitePhase, stem + ".sqlite", count);
    if (!sqlite) {
      std::fprintf(stderr, "the sqlite3 side failed\n");
      return;
    }
    sqliteRuns.push_back(*sqlite);
    const std::optional<Result> zuz =
        zuzFailed ? std::nullopt : RunSide(ObjectDatabasePhase, stem + ".scn", count);
    if (!zuz) {
      zuzFailed = true;
      continue;
    }
    if (zuz->figures.checksum != sqlite->figures.checksum)
      std::printf("the visits differ: %" PRId64 " and %" PRId64 "\n", sqlite->figures.checksum,
                  zuz->figures.checksum);
    zuzRuns.push_back(*zuz);
  }
  const Result sqlite = MedianOf(sqliteRuns);
  const std::optional<Result> zuz = zuzFailed ? std::nullopt : std::optional<Result>(MedianOf(zuzRuns));
  std::printf("\n%u objects, sqlite3 %s", count, sqlite3_libversion());
  if (gBudgetBytes > 0)
    std::printf(", object database budget %d MB", gBudgetBytes >> 20);
  else
    std::printf(", object database without a budget");
  std::printf("; medians of %d runs\n%-34s %14s %18s %8s\n", runs, "work", "sqlite3", "object database",
              "ratio");
  const char* seconds = "%.3f s";
  PrintRow(
      "create " + std::to_string(count) + ", commit", sqlite, zuz,
      [](const Result& r) { return r.figures.create; }, seconds);
  PrintRow(
      "open and visit all", sqlite, zuz, [](const Result& r) { return r.figures.visit; }, seconds);
  PrintRow(
      "  the same, processor time", sqlite, zuz, [](const Result& r) { return r.figures.visitCpu; }, seconds);
  PrintRow(
      "change one and commit", sqlite, zuz, [](const Result& r) { return r.figures.changeOne; }, seconds);
  PrintRow(
      "quick integrity check", sqlite, zuz, [](const Result& r) { return r.figures.quickCheck; }, seconds);
  PrintRow(
      "full integrity check", sqlite, zuz, [](const Result& r) { return r.figures.fullCheck; }, seconds);
  PrintRow(
      "file size (bytes)", sqlite, zuz, [](const Result& r) { return double(r.figures.fileSize); }, "%.0f");
  PrintRow(
      "peak memory, create (KiB)", sqlite, zuz, [](const Result& r) { return double(r.peakKiB[kCreate]); },
      "%.0f");
  PrintRow(
      "peak memory, visit (KiB)", sqlite, zuz, [](const Result& r) { return double(r.peakKiB[kVisit]); },
      "%.0f");
  PrintRow(
      "peak memory, checks (KiB)", sqlite, zuz, [](const Result& r) { return double(r.peakKiB[kChecks]); },
      "%.0f");
  if (!zuz) std::printf("the object database's side failed\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const char* counts = argc > 1 ? argv[1] : "100000";
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = argc > 2 ? argv[2] : (tmp && *tmp ? tmp : "/tmp");
  if (argc > 3 && std::strcmp(argv[3], "-") != 0)
    gBudgetBytes = int32_t(std::strtol(argv[3], nullptr, 10)) << 20;
  const int runs = argc > 4 ? int(std::strtol(argv[4], nullptr, 10)) : 3;
  if (runs < 1 || runs > 100) {
    std::fprintf(stderr, "runs: a number from 1 to 100\n");
    return 2;
  }
  const std::string stem = folder + "/objectdb-bench-" + std::to_string(getpid());
  for (const char* at = counts; *at;) {
    char* end = nullptr;
    const unsigned long count = std::strtoul(at, &end, 10);
    if (end == at || count == 0 || count > 100000000) {
      std::fprintf(stderr, "counts: a comma-separated list of numbers of objects\n");
      return 2;
    }
    RunScale(stem, uint32_t(count), runs);
    at = *end == ',' ? end + 1 : end;
  }
  return 0;
}
