// ObjectLayerStreamsBench [plays] [folder]: a data stream of `plays` plays
// (5000 by default) beside sqlite3 doing the same work on a table of plays
// (start, length, in-point, data) indexed on the start:
//   - insert the plays one second apart (sqlite3: one transaction);
//   - shift every play one second later, then one second earlier;
//   - 10000 look-ups of the play at a random time (the same times for both);
//   - cut before the middle (plays ending before it go, the one across it
//     starts at the cut);
//   - commit to a file in folder (TMPDIR or /tmp).
// Prints each step's seconds for both and our figure as a ratio to sqlite3's.
#include "../BenchProcess.h"

#include "ODataStream.h"
#include "OPlayReference.h"
#include "ooClassRegistration.h"
#include "ooDataModelFaces.h"
#include "ooObjectCache.h"

#include "ScopeLocks.h"
#include "ZuzAccess.h"
#include "ZuzDatabase.h"
#include "ZuzSwizzler.h"
#include "ZuzTextEnv.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// These ids key the registration, the IsInstanceOf answers and the CreateHeld calls alike, so the
// two must differ from each other and from the object layer's own ids.
constexpr int32_t kBenchStreamClassId = 9501;
constexpr int32_t kBenchDataClassId = 9502;

// Turns a frame number counted from zero into a timecode by setting the total one higher:
// Frames(0) sets 1, Frames(600) sets 601. Stream positions go through here, so RunStream and
// RunSqlite can work from the same plain integers.
CTimecode Frames(int32_t frames) {
  CTimecode t;
  t.SetTotalFrame(frames + 1, kFrameType30);
  return t;
}

// A data item of 20 seconds at 30 frames a second.
class BenchData : public ooObj, public ODataFace {
 public:
  static ooClassRegistration sClass;
  static void New(CZuzSwizzlerBase& result) { result.AssignObject(new BenchData()); }
  // Stores the finished table in sClass, where GetMetaClass reads it, so RunStream calls this
  // before it creates a BenchData.
  static void Register() {
    sClass.Begin();
    sClass.table = sClass.Finish(ooObj::InitMetaClass(nullptr, kBenchDataClassId), kBenchDataClassId);
  }
  uint32_t GetClassID() const override { return kBenchDataClassId; }
  CZuzRecordMember* GetMetaClass() const override { return sClass.table; }
  // Answers to the data file id as well, although the C++ bases are only ooObj and ODataFace, so a
  // check by class id takes this item for a data file.
  bool IsInstanceOf(int32_t classId) override {
    return classId == kODataFileClassId || classId == kBenchDataClassId || ooObj::IsInstanceOf(classId);
  }
  resolution_t GetResolution() override { return kResolutionNTSC; }
  drop_nondrop_t GetDropType() override { return kNonDrop; }
  // Refills the member on each call and hands out its address: the object keeps ownership, and the
  // pointer is good only while the object lives.
  CDuration* GetDurationRecord() override {
    mRecord.SetDuration(Frames(600));
    return &mRecord;
  }
  CTimecode GetStartTime() override { return Frames(0); }
  CTimecode GetDuration() override { return Frames(600); }
  bool IsCompatible(ODataFace*, bool) override { return true; }
  MString GetFilePath() override { return MString(u"/media/clip.m2v"); }

 private:
  CDuration mRecord;
};

ooClassRegistration BenchData::sClass(kBenchDataClassId, kooObjClassId, "BenchData", "Bench Data",
                                      BenchData::New);

// A stream kind that makes base plays.
class BenchStream : public ODataStream {
 public:
  static ooClassRegistration sClass;
  static void New(CZuzSwizzlerBase& result) { result.AssignObject(new BenchStream()); }
  static void Register() {
    sClass.Begin();
    sClass.table =
        sClass.Finish(ODataStream::InitMetaClass(nullptr, kBenchStreamClassId), kBenchStreamClassId);
  }
  uint32_t GetClassID() const override { return kBenchStreamClassId; }
  CZuzRecordMember* GetMetaClass() const override { return sClass.table; }
  bool IsInstanceOf(int32_t classId) override {
    return classId == kBenchStreamClassId || ODataStream::IsInstanceOf(classId);
  }
  // Ignores its argument and creates the plain play class by id; the cast yields null if the
  // object made is of another class.
  OPlayReference* CreatePlay(ooObj*) override {
    return dynamic_cast<OPlayReference*>(ooObj::CreateHeld(kOPlayReferenceClassId));
  }
};

ooClassRegistration BenchStream::sClass(kBenchStreamClassId, kODataStreamClassId, "BenchStream",
                                        "Bench Stream", BenchStream::New);

// Seconds spent in each step, and in found the number of look-ups that hit a play.
struct Figures {
  double insert = 0, shift = 0, lookUp = 0, cut = 0, commit = 0;
  long found = 0;
};

// Runs the steps on the object layer. Registration comes first because both objects are created by
// class id, and opening the database and inserting the two objects happen before the first clock
// is read, so neither counts in a figure.
Figures RunStream(const std::string& file, int32_t plays, const std::vector<int32_t>& times) {
  Figures f;
  ooRegisterObjectLayerClasses();
  BenchData::Register();
  BenchStream::Register();
  CZuzTextEnvUnicode unicode;
  std::u16string path(file.begin(), file.end());
  TZuzSwizzler<CZuzDatabaseBase> database;
  CZuzDatabaseBase::CreateDatabaseObject(database, 1, 0, 0);
  database->SetFileName(path.c_str());
  database->Create();
  if (database->Open(kZuzAccessReadWrite, true) != 0) {
    std::fprintf(stderr, "cannot make %s\n", file.c_str());
    std::exit(1);
  }
  TZuzSwizzler<BenchStream> stream(dynamic_cast<BenchStream*>(ooObj::CreateHeld(kBenchStreamClassId)));
  ooObj::InsertIntoDatabase(database.Get(), stream.Get());
  TZuzSwizzler<BenchData> data(dynamic_cast<BenchData*>(ooObj::CreateHeld(kBenchDataClassId)));
  ooObj::InsertIntoDatabase(database.Get(), data.Get());

  auto start = bench::Clock::now();
  // The item lasts 600 frames but the plays start 30 apart, so each insertion lands inside the
  // full length of the play before it.
  for (int32_t i = 0; i < plays; ++i) stream->InsertPlay(data.Get(), Frames(i * 30), true, true);
  f.insert = bench::Seconds(start);
  // Clearing comes after the clock is read here and in the next two steps, so its time is left out
  // of the figures.
  ooObjectHolder::Clear();

  start = bench::Clock::now();
  // The second shift undoes the first, so the look-ups below meet the plays at the starts they
  // were inserted with.
  stream->ShiftPlays(Frames(30), false);
  stream->ShiftPlays(Frames(30), true);
  f.shift = bench::Seconds(start);
  ooObjectHolder::Clear();

  start = bench::Clock::now();
  for (const int32_t t : times)
    if (stream->GetPlayAt(Frames(t))) ++f.found;
  f.lookUp = bench::Seconds(start);
  ooObjectHolder::Clear();

  start = bench::Clock::now();
  // With 5000 plays this is frame 75015, 15 frames into the play that starts at 75000; RunSqlite
  // computes the same cut.
  stream->CutBefore(Frames(plays / 2 * 30 + 15));
  f.cut = bench::Seconds(start);

  start = bench::Clock::now();
  ooObj::CommitDatabase(database.Get());
  f.commit = bench::Seconds(start);
  ooObjectHolder::Clear();
  return f;
}

// Ends the process on failure, so callers need no check of their own.
void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite3: %s\n", error ? error : "?");
    std::exit(1);
  }
}

// Mirrors RunStream step by step. BEGIN falls inside the insert time and COMMIT is timed alone, so
// everything between them is one transaction.
Figures RunSqlite(const std::string& file, int32_t plays, const std::vector<int32_t>& times) {
  Figures f;
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::exit(1);
  Exec(db,
       "CREATE TABLE play(id INTEGER PRIMARY KEY, start INTEGER, length INTEGER, inpoint INTEGER, data "
       "INTEGER)");
  Exec(db, "CREATE INDEX play_start ON play(start)");

  auto start = bench::Clock::now();
  Exec(db, "BEGIN");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO play(start, length, inpoint, data) VALUES(?, 600, 0, 1)", -1, &insert,
                     nullptr);
  sqlite3_stmt* limit = nullptr;
  // For the play at 0 and a new one at 30 this gives MIN(600, 30 - 0 - 1) = 29. By the look-up's
  // test that play then covers frames 0 to 28, and frame 29 finds no row.
  sqlite3_prepare_v2(db, "UPDATE play SET length = MIN(length, ? - start - 1) WHERE start = ?", -1, &limit,
                     nullptr);
  for (int32_t i = 0; i < plays; ++i) {
    sqlite3_bind_int(insert, 1, i * 30);
    sqlite3_step(insert);
    // A statement must be reset before it can be bound and stepped again.
    sqlite3_reset(insert);
    if (i > 0) {  // the previous play ends before the new one
      sqlite3_bind_int(limit, 1, i * 30);
      sqlite3_bind_int(limit, 2, (i - 1) * 30);
      sqlite3_step(limit);
      sqlite3_reset(limit);
    }
  }
  sqlite3_finalize(insert);
  sqlite3_finalize(limit);
  f.insert = bench::Seconds(start);

  start = bench::Clock::now();
  Exec(db, "UPDATE play SET start = start + 30");
  Exec(db, "UPDATE play SET start = start - 30");
  f.shift = bench::Seconds(start);

  start = bench::Clock::now();
  sqlite3_stmt* at = nullptr;
  // Both uses of ?1 share one binding. Descending order lets a hit stop at the latest start, while
  // a miss has to reject each earlier play.
  sqlite3_prepare_v2(
      db, "SELECT id FROM play WHERE start <= ?1 AND start + length - 1 >= ?1 ORDER BY start DESC LIMIT 1",
      -1, &at, nullptr);
  for (const int32_t t : times) {
    sqlite3_bind_int(at, 1, t);
    if (sqlite3_step(at) == SQLITE_ROW) ++f.found;
    sqlite3_reset(at);
  }
  sqlite3_finalize(at);
  f.lookUp = bench::Seconds(start);

  start = bench::Clock::now();
  const int32_t cut = plays / 2 * 30 + 15;
  sqlite3_stmt* remove = nullptr;
  // With the cut at 75015, the play at 74970 ends at 74998 and goes; the one at 75000 ends at
  // 75028 and stays.
  sqlite3_prepare_v2(db, "DELETE FROM play WHERE start < ?1 AND start + length - 1 <= ?1", -1, &remove,
                     nullptr);
  sqlite3_bind_int(remove, 1, cut);
  sqlite3_step(remove);
  sqlite3_finalize(remove);
  sqlite3_stmt* move = nullptr;
  // Must follow the delete, or every earlier play would be moved to the cut too. SQL reads the old
  // start on the right-hand sides, so the in-point becomes 0 + 75015 - 75000 = 15 whatever the
  // order of the assignments.
  sqlite3_prepare_v2(db, "UPDATE play SET inpoint = inpoint + ?1 - start, start = ?1 WHERE start < ?1", -1,
                     &move, nullptr);
  sqlite3_bind_int(move, 1, cut);
  sqlite3_step(move);
  sqlite3_finalize(move);
  f.cut = bench::Seconds(start);

  start = bench::Clock::now();
  Exec(db, "COMMIT");
  f.commit = bench::Seconds(start);
  sqlite3_close(db);
  return f;
}

// A ratio above 1 means the stream took longer than sqlite3; 0 stands for a step too short to
// divide by.
void Row(const char* step, double ours, double theirs) {
  std::printf("%-22s %10.4f s %10.4f s   ratio %8.2f\n", step, ours, theirs,
              theirs > 0 ? ours / theirs : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t plays = argc > 1 ? std::atoi(argv[1]) : 5000;
  const std::string folder = bench::MakeWorkFolder(argc > 2 ? argv[2] : nullptr, "streams");
  // An argument that is no number reads as 0 and is refused here as well.
  if (folder.empty() || plays < 2) return 1;
  // The fixed seed repeats the same times on each run with the same number of plays.
  std::mt19937 random(61);
  // The upper bound is included and still hits: the last play starts 30 frames before it and keeps
  // its full 600.
  std::uniform_int_distribution<int32_t> pick(0, plays * 30);
  std::vector<int32_t> times(10000);
  for (int32_t& t : times) t = pick(random);

  const Figures ours = RunStream(folder + "/streams.scn", plays, times);
  const Figures theirs = RunSqlite(folder + "/streams.sqlite", plays, times);
  std::printf("%d plays: data stream against sqlite3 (%s)\n", plays, sqlite3_libversion());
  Row("insert", ours.insert, theirs.insert);
  Row("shift later, earlier", ours.shift, theirs.shift);
  Row("10000 plays at a time", ours.lookUp, theirs.lookUp);
  Row("cut before the middle", ours.cut, theirs.cut);
  Row("commit", ours.commit, theirs.commit);
  const double a = ours.insert + ours.shift + ours.lookUp + ours.cut + ours.commit;
  const double b = theirs.insert + theirs.shift + theirs.lookUp + theirs.cut + theirs.commit;
  Row("total", a, b);
  // Equal counts suggest that both sides held the same layout of plays when the look-ups ran.
  std::printf("plays found: %ld and %ld\n", ours.found, theirs.found);
  return 0;
}
