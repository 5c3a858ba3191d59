// ObjectDatabaseBench [counts] [folder] [budget MB] [rounds]: the same work
// done by the object database and by sqlite3 (its library, in this program),
// on files in folder (TMPDIR or /tmp), for each count of the comma-separated
// list (100000 by default); the object database runs under the memory
// budget given (0: none; "-" or nothing: the engine's default budget) and
// as a program would, with no call that tunes the process's allocator.
// Each phase of each side runs in a fresh process of its own (this program
// started again by its path, with --phase), as a program that opens a
// project does, so that its time and peak memory are its own and nothing an
// earlier phase left in a heap or a forked copy shapes it:
//   - create `count` objects of four classes, each with
//     an ID, a class, a text key and two numbers, and commit them at once
//     (sqlite3: one transaction);
//   - open the file and visit every object, summing a number;
//   - open the file and run the quick and the full integrity check (sqlite3:
//     PRAGMA quick_check and integrity_check);
//   - open the file, change one object and commit.
// Each process times its phase itself, from before the open to after the
// close (wall and processor seconds), the same way on both sides; its peak
// resident memory is the process's own (wait4). A round runs each phase on
// both sides, one after the other, the side that goes first alternating
// from round to round; each figure printed is the median of its rounds
// (`rounds`, 9 by default, at least 7 for figures to compare), and the
// ratio is ours to sqlite3's. A single run on a shared machine varies by
// half or more; the medians of alternated rounds agree from run to run.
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

#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using bench::Clock;
using bench::Seconds;

// The phases, each run in a process of its own.
enum EPhase { kCreate, kVisit, kChecks, kChange, kPhases };
const char* const kPhaseNames[kPhases] = {"create", "visit", "checks", "change"};

// What a phase's process measured of itself.
struct PhaseFigures {
  double seconds = 0;  // wall time, from before the open to after the close
  double cpu = 0;      // processor time (user and system) of the same span
  double quick = 0;    // the checks: the quick and the full integrity check
  double full = 0;
  int64_t checksum = 0;  // the visit's sum, so both sides prove the same work
};

double CpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

// Times a phase's span on the wall and the processor clock.
struct SSpan {
  Clock::time_point start = Clock::now();
  double cpu = CpuSeconds();
  void End(PhaseFigures& figures) const {
    figures.seconds = Seconds(start);
    figures.cpu = CpuSeconds() - cpu;
  }
};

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
bool SqlitePhase(EPhase phase, const std::string& path, uint32_t count, PhaseFigures& figures) {
  sqlite3* db = nullptr;
  const SSpan span;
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
    span.End(figures);
    return true;
  }
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) Fail(db, "reopen");
  switch (phase) {
    case kVisit: {
      sqlite3_stmt* visit = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT id, class, key, a, b FROM object", -1, &visit, nullptr) != SQLITE_OK)
        Fail(db, "prepare visit");
      while (sqlite3_step(visit) == SQLITE_ROW)
        figures.checksum += sqlite3_column_int64(visit, 3) + sqlite3_column_bytes(visit, 2);
      sqlite3_finalize(visit);
      break;
    }
    case kChecks: {
      Clock::time_point start = Clock::now();
      Exec(db, "PRAGMA quick_check");
      figures.quick = Seconds(start);
      start = Clock::now();
      Exec(db, "PRAGMA integrity_check");
      figures.full = Seconds(start);
      break;
    }
    case kChange: {
      Exec(db, "BEGIN");
      const std::string change = "UPDATE object SET a = a + 1 WHERE id = " + std::to_string(count / 2 + 1);
      Exec(db, change.c_str());
      Exec(db, "COMMIT");
      break;
    }
    default:
      break;
  }
  sqlite3_close(db);
  span.End(figures);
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

// The object database's side of one phase under the budget (bytes, 0 for
// none), into `figures`; false when it failed.
bool ObjectDatabasePhase(EPhase phase, const std::string& path, uint32_t count, int32_t budget,
                         PhaseFigures& figures) {
  static CZuzTextEnvUnicode unicode;
  RegisterBenchClasses();
  if (budget > 0) ZuzInstallNewHandler();
  ZuzSetBudget(budget, -1);
  const std::u16string wide(path.begin(), path.end());
  try {
    const SSpan span;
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
      span.End(figures);
      return true;
    }
    if (database->Open(kZuzAccessReadWrite, false) != 0) return false;
    switch (phase) {
      case kVisit: {
        const CZuzSelect select(kZuzPersistClassID, true);
        TZuzSwizzler<CZuzIteratorBase> iterator;
        database->NewIterator(iterator, &select, true, 0, true);
        TZuzSwizzler<CZuzPersistBase> object;
        for (iterator->GetCurrent(object); object; iterator->Next(object)) {
          const auto* bench = static_cast<const CBenchObject*>(object.Get());
          figures.checksum += bench->a + int64_t(std::strlen(bench->key));
        }
        break;
      }
      case kChecks: {
        Clock::time_point start = Clock::now();
        if (!ZuzQuickCheckIntegrity(*database).empty()) return false;
        figures.quick = Seconds(start);
        start = Clock::now();
        if (!ZuzCheckIntegrity(*database).empty()) return false;
        figures.full = Seconds(start);
        break;
      }
      case kChange: {
        const uint32_t id = count / 2 + 1;
        TZuzSwizzler<CZuzPersistBase> object;
        ZuzFindObject(object, database.Get(), 1000 + ClassOf(id), int32_t(id), false);
        if (!object) return false;
        const int64_t changed = static_cast<CBenchObject*>(object.Get())->a + 1;
        object->SetValue(kATag, kZuzLongLongType, &changed);
        if (!database->Commit(false, true, nullptr)) return false;
        break;
      }
      default:
        break;
    }
    database->Close(0);
    database.Clear();
    span.End(figures);
  } catch (const CZuzException& error) {
    std::fprintf(stderr, "object database: error %d (%s)\n", error.Code(),
                 error.Message() ? error.Message() : "");
    return false;
  }
  return true;
}

// ---- the phase's own process ---------------------------------------------------

// ObjectDatabaseBench --phase sqlite3|objectdb PHASE PATH COUNT BUDGET: runs
// one phase and prints its figures on one line.
int RunPhase(char** argv) {
  const std::string side = argv[0];
  EPhase phase = kPhases;
  for (int p = 0; p < kPhases; ++p)
    if (std::strcmp(argv[1], kPhaseNames[p]) == 0) phase = EPhase(p);
  const std::string path = argv[2];
  const uint32_t count = uint32_t(std::strtoul(argv[3], nullptr, 10));
  const int32_t budget = int32_t(std::strtol(argv[4], nullptr, 10));
  if (phase == kPhases || count == 0 || (side != "sqlite3" && side != "objectdb")) return 2;
  PhaseFigures figures;
  const bool ok = side == "sqlite3" ? SqlitePhase(phase, path, count, figures)
                                    : ObjectDatabasePhase(phase, path, count, budget, figures);
  if (!ok) return 1;
  std::printf("%.9f %.9f %.9f %.9f %" PRId64 "\n", figures.seconds, figures.cpu, figures.quick, figures.full,
              figures.checksum);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// ---- the driver ---------------------------------------------------------------

// One side's figures of one round.
struct SRound {
  PhaseFigures phases[kPhases];
  long peakKiB[kPhases] = {};
  int64_t fileSize = 0;
};

struct SScale {
  std::string self;  // this program
  std::string stem;  // the files' path without their suffix
  uint32_t count = 0;
  int32_t budget = 0;  // bytes
};

const char* const kSides[2] = {"sqlite3", "objectdb"};

// Runs one phase of a side in a fresh process; nothing when it failed.
std::optional<PhaseFigures> RunPhaseProcess(const SScale& scale, int side, EPhase phase, long& peakKiB) {
  const std::string path = scale.stem + (side == 0 ? ".sqlite" : ".scn");
  const std::string output = scale.stem + ".figures";
  const bench::ProgramRun run =
      bench::MeasureProgram({scale.self, "--phase", kSides[side], kPhaseNames[phase], path,
                             std::to_string(scale.count), std::to_string(scale.budget)},
                            output);
  std::ifstream in(output);
  std::remove(output.c_str());
  PhaseFigures figures;
  if (run.exitCode != 0 ||
      !(in >> figures.seconds >> figures.cpu >> figures.quick >> figures.full >> figures.checksum))
    return std::nullopt;
  peakKiB = run.peakKb;
  return figures;
}

std::string Cell(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// One row: sqlite3's median, ours, and ours as a ratio to sqlite3's.
void PrintRow(const std::string& work, const std::vector<SRound> (&rounds)[2],
              double (*figure)(const SRound&), const char* format) {
  double medians[2];
  for (int side = 0; side < 2; ++side) {
    std::vector<double> values;
    for (const SRound& round : rounds[side]) values.push_back(figure(round));
    medians[side] = bench::Median(values);
  }
  std::printf("%-30s %14s %16s %7s\n", work.c_str(), Cell(format, medians[0]).c_str(),
              Cell(format, medians[1]).c_str(),
              medians[0] > 0 ? Cell("%.2f", medians[1] / medians[0]).c_str() : "-");
}

bool RunScale(const SScale& scale, int roundCount) {
  std::vector<SRound> rounds[2];
  for (int round = 0; round < roundCount; ++round) {
    SRound figures[2];
    for (int phase = 0; phase < kPhases; ++phase) {
      for (int turn = 0; turn < 2; ++turn) {
        const int side = (turn + round) % 2;
        // What an earlier phase wrote is on the disk before the next one
        // starts, so that neither side pays for the other's writes.
        if (phase == kCreate || phase == kChange) bench::SyncDisk();
        SRound& mine = figures[side];
        const std::optional<PhaseFigures> got =
            RunPhaseProcess(scale, side, EPhase(phase), mine.peakKiB[phase]);
        if (!got) {
          std::fprintf(stderr, "%s failed to %s\n", kSides[side], kPhaseNames[phase]);
          std::remove((scale.stem + ".sqlite").c_str());
          std::remove((scale.stem + ".scn").c_str());
          return false;
        }
        mine.phases[phase] = *got;
        if (phase == kCreate) mine.fileSize = bench::SizeOf(scale.stem + (side == 0 ? ".sqlite" : ".scn"));
      }
    }
    std::remove((scale.stem + ".sqlite").c_str());
    std::remove((scale.stem + ".scn").c_str());
    if (figures[0].phases[kVisit].checksum != figures[1].phases[kVisit].checksum)
      std::printf("the visits differ: %" PRId64 " and %" PRId64 "\n", figures[0].phases[kVisit].checksum,
                  figures[1].phases[kVisit].checksum);
    for (int side = 0; side < 2; ++side) rounds[side].push_back(figures[side]);
  }
  std::printf("\n%u objects, sqlite3 %s", scale.count, sqlite3_libversion());
  if (scale.budget > 0)
    std::printf(", object database budget %d MB", scale.budget >> 20);
  else
    std::printf(", object database without a budget");
  std::printf("; medians of %d alternated rounds, each phase a fresh process\n%-30s %14s %16s %7s\n",
              roundCount, "work", "sqlite3", "object database", "ratio");
  const char* seconds = "%.3f s";
  const char* whole = "%.0f";
  PrintRow(
      "create " + std::to_string(scale.count) + ", commit", rounds,
      [](const SRound& r) { return r.phases[kCreate].seconds; }, seconds);
  PrintRow(
      "  the same, processor time", rounds, [](const SRound& r) { return r.phases[kCreate].cpu; }, seconds);
  PrintRow(
      "open and visit all", rounds, [](const SRound& r) { return r.phases[kVisit].seconds; }, seconds);
  PrintRow(
      "  the same, processor time", rounds, [](const SRound& r) { return r.phases[kVisit].cpu; }, seconds);
  PrintRow(
      "change one and commit", rounds, [](const SRound& r) { return r.phases[kChange].seconds; }, seconds);
  PrintRow(
      "quick integrity check", rounds, [](const SRound& r) { return r.phases[kChecks].quick; }, seconds);
  PrintRow(
      "full integrity check", rounds, [](const SRound& r) { return r.phases[kChecks].full; }, seconds);
  PrintRow(
      "file size (bytes)", rounds, [](const SRound& r) { return double(r.fileSize); }, whole);
  PrintRow(
      "peak memory, create (KiB)", rounds, [](const SRound& r) { return double(r.peakKiB[kCreate]); }, whole);
  PrintRow(
      "peak memory, visit (KiB)", rounds, [](const SRound& r) { return double(r.peakKiB[kVisit]); }, whole);
  PrintRow(
      "peak memory, checks (KiB)", rounds, [](const SRound& r) { return double(r.peakKiB[kChecks]); }, whole);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 7 && std::strcmp(argv[1], "--phase") == 0) return RunPhase(argv + 2);
  const char* counts = argc > 1 ? argv[1] : "100000";
  const char* tmp = std::getenv("TMPDIR");
  SScale scale;
  const std::string folder = argc > 2 ? argv[2] : (tmp && *tmp ? tmp : "/tmp");
  scale.budget = kZuzDefaultBudget;
  if (argc > 3 && std::strcmp(argv[3], "-") != 0)
    scale.budget = int32_t(std::strtol(argv[3], nullptr, 10)) << 20;
  const int rounds = argc > 4 ? int(std::strtol(argv[4], nullptr, 10)) : 9;
  if (rounds < 1 || rounds > 100) {
    std::fprintf(stderr, "rounds: a number from 1 to 100\n");
    return 2;
  }
  char self[4096];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) {
    std::perror("/proc/self/exe");
    return 1;
  }
  scale.self.assign(self, size_t(length));
  scale.stem = folder + "/objectdb-bench-" + std::to_string(getpid());
  for (const char* at = counts; *at;) {
    char* end = nullptr;
    const unsigned long count = std::strtoul(at, &end, 10);
    if (end == at || count == 0 || count > 100000000) {
      std::fprintf(stderr, "counts: a comma-separated list of numbers of objects\n");
      return 2;
    }
    scale.count = uint32_t(count);
    if (!RunScale(scale, rounds)) return 1;
    at = *end == ',' ? end + 1 : end;
  }
  return 0;
}
