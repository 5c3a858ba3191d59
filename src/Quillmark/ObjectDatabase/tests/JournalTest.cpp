// Crash-safe commits of the file stream: a commit whose k-th write, sync, cut
// or removal fails, for every k, leaves the file exactly as it was or exactly
// as the commit made it; journals left by a crash are rolled back at the next
// open; torn and damaged journals are recognised; a process killed at any
// file operation of a run of commits leaves an old or a new state.
#include "ZuzError.h"
#include "ZuzFaultyFileIO.h"
#include "ZuzFileStream.h"
#include "ZuzIOState.h"
#include "ZuzIntervals.h"
#include "ZuzJournal.h"
#include "ZuzKillChild.h"
#include "ZuzTestFiles.h"
#include "ZuzTextEnv.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;

// One step of a commit: set the length physically, or write bytes.
struct Step {
  bool length;
  uint32_t at;
  Bytes bytes;
};
using Plan = std::vector<Step>;

Step Length(uint32_t length) { return {true, length, {}}; }

Step Write(uint32_t at, size_t count, uint8_t seed) {
  Bytes bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = uint8_t(seed + i * 13);
  return {false, at, std::move(bytes)};
}

void ApplyToModel(Bytes& file, const Plan& plan) {
  for (const Step& step : plan) {
    if (step.length)
      file.resize(step.at, 0);
    else
      std::copy(step.bytes.begin(), step.bytes.end(), file.begin() + step.at);
  }
}

// Writes through the shared buffers as the database does; positions that
// also read complete partly written units from the file.
void ApplyToStream(CZuzFileStream& stream, const Plan& plan) {
  for (const Step& step : plan) {
    if (step.length) {
      stream.SetLength(step.at, true);
    } else {
      CZuzIOFocus focus(stream, step.at, kZuzIOReadWrite);
      stream.WriteChunk(step.bytes.data(), uint32_t(step.bytes.size()));
    }
  }
  stream.Flush(true);
}

// Grows, overwrites ranges of every size (unaligned, whole blocks written
// directly, across the committed length, in the grown part), cuts below the
// committed length, grows again and writes the header last.
Plan ShrinkingPlan() {
  return {Length(47000),           Write(100, 8, 0xA1),    Write(5003, 300, 0xB2), Write(8192, 12288, 3),
          Write(41000, 2000, 9),   Write(39990, 20, 0xE5), Length(30000),          Length(36000),
          Write(31000, 500, 0xF6), Write(0, 16, 0x5A)};
}

Plan GrowingPlan() {
  return {Length(60000),         Write(4096, 4096, 1),  Write(20000, 777, 2),
          Write(39000, 3000, 4), Write(55000, 5000, 5), Write(0, 16, 6)};
}

class Journal : public ::testing::Test {
 protected:
  void SetUp() override { ZuzWriteWholeFile(path, old); }
  void TearDown() override { CZuzJournal::SetSpillLimit(uint64_t(32) << 20); }

  void Bind(CZuzFileStream& stream) { stream.SetPath(wide.c_str()); }

  Bytes Expected(const Plan& plan) const {
    Bytes file = old;
    ApplyToModel(file, plan);
    return file;
  }

  // Reopens the file (rolling back any journal) and answers its bytes.
  Bytes Reopened(uint32_t access = kZuzAccessReadWrite) {
    CZuzFileStream stream;
    Bind(stream);
    stream.Open(access);
    stream.Close();
    return ZuzReadWholeFile(path);
  }

  bool JournalExists() const { return std::filesystem::exists(journalPath); }

  // The database file and its journal as they lie just before the journal
  // is removed: the file holds the new state, the journal is complete.
  std::pair<Bytes, Bytes> BeforeCommitPoint(const Plan& plan) {
    std::pair<Bytes, Bytes> image;
    CZuzFaultyFileIO io;
    io.onOperation = [&](uint64_t, CZuzFaultyFileIO::Kind kind) {
      if (kind == CZuzFaultyFileIO::kRemove && image.second.empty())
        image = {ZuzReadWholeFile(path), ZuzReadWholeFile(journalPath)};
    };
    CZuzFileStream stream;
    Bind(stream);
    stream.Open(kZuzAccessReadWrite);
    stream.BeginCommit();
    ApplyToStream(stream, plan);
    stream.EndCommit();
    stream.Close();
    ZuzWriteWholeFile(path, old);
    return image;
  }

  CZuzTempFolder folder;
  CZuzTextEnvUnicode unicode;
  CZuzFaultyFileIO quiet;  // no real syncs, failing nothing
  const std::string path = folder.Path("project.scn");
  const std::string journalPath = path + "-journal";
  const std::u16string wide = folder.WidePath("project.scn");
  const Bytes old = ZuzPatternBytes(40000);
};

TEST_F(Journal, CommitsGiveTheSameFileAsUnjournalledWrites) {
  for (const Plan& plan : {ShrinkingPlan(), GrowingPlan()}) {
    for (const uint64_t spill : {uint64_t(32) << 20, uint64_t(1000)}) {
      CZuzJournal::SetSpillLimit(spill);
      ZuzWriteWholeFile(path, old);
      CZuzFileStream stream;
      Bind(stream);
      stream.Open(kZuzAccessReadWrite);
      stream.BeginCommit();
      EXPECT_TRUE(stream.IsCommitting());
      ApplyToStream(stream, plan);
      stream.EndCommit();
      EXPECT_FALSE(stream.IsCommitting());
      EXPECT_EQ(stream.GetCommittedLength(), Expected(plan).size());
      stream.Close();
      EXPECT_EQ(ZuzReadWholeFile(path), Expected(plan)) << spill;
      EXPECT_FALSE(JournalExists());
    }
  }
}

TEST_F(Journal, CommittedBytesWaitForTheEndWhileReadsSeeTheCommit) {
  CZuzFileStream stream;
  Bind(stream);
  stream.Open(kZuzAccessReadWrite);
  stream.BeginCommit();
  {
    CZuzIOFocus focus(stream, 1000, kZuzIOWrite);
    stream.WriteChunk(Bytes(16, 0xEE).data(), 16);
  }
  stream.Flush(true);
  EXPECT_EQ(ZuzReadWholeFile(path), old);  // still the committed bytes
  EXPECT_FALSE(JournalExists());           // nothing touched the file yet
  Bytes seen(16);
  stream.ReadAt(seen.data(), 1000, 16);
  EXPECT_EQ(seen, Bytes(16, 0xEE));

  stream.SetLength(900, true);
  stream.SetLength(2000, true);
  EXPECT_EQ(stream.GetPhysicalLength(), 2000u);
  stream.ReadAt(seen.data(), 1000, 16);
  EXPECT_EQ(seen, Bytes(16, 0));  // cut and grown again: zeros
  EXPECT_EQ(ZuzReadWholeFile(path), old);

  stream.AbortCommit();
  EXPECT_EQ(stream.GetLength(), 40000u);
  EXPECT_EQ(stream.GetCommittedLength(), 40000u);
  stream.Close();
  EXPECT_EQ(ZuzReadWholeFile(path), old);
}

TEST_F(Journal, ACommitThatChangesNothingTouchesNoFile) {
  CZuzFileStream stream;
  Bind(stream);
  stream.Open(kZuzAccessReadWrite);
  CZuzFaultyFileIO io;
  stream.BeginCommit();
  stream.Flush(true);
  stream.EndCommit();
  EXPECT_EQ(io.GetCount(), 0u);
  stream.Close();
  EXPECT_EQ(ZuzReadWholeFile(path), old);
}

TEST_F(Journal, CommitsNeedAFileOpenForWriting) {
  CZuzFileStream stream;
  Bind(stream);
  EXPECT_THROW(stream.BeginCommit(), CZuzException);
  stream.Open(kZuzAccessRead);
  EXPECT_THROW(stream.BeginCommit(), CZuzException);
  EXPECT_FALSE(stream.IsCommitting());
}

// Fails operations as CZuzFaultyFileIO does and notes whether a file was
// removed before an operation failed (in a commit, only the journal at the
// commit point).
class CRemovalWatch : public CZuzFaultyFileIO {
 public:
  bool removed = false;
  int Unlink(const std::string& path) override {
    const int result = CZuzFaultyFileIO::Unlink(path);
    removed |= result == 0 && !HasFailed();
    return result;
  }
};

// For every k: the k-th operation of the kinds fails (once, or from then on
// like a dead disk). A commit that raised before its commit point (the
// journal's removal) leaves exactly the old file; one that returned, or
// raised after it because the removal could not be made durable, exactly the
// new file, in this process and after a reopen.
TEST_F(Journal, EveryFailingOperationLeavesTheOldOrTheNewFile) {
  struct Case {
    unsigned kinds;
    bool sticky;
    uint64_t spill;
  };
  const Case cases[] = {
      {CZuzFaultyFileIO::kAll, false, uint64_t(32) << 20},
      {CZuzFaultyFileIO::kAll, true, uint64_t(32) << 20},
      {CZuzFaultyFileIO::kWrite, false, 1000},
      {CZuzFaultyFileIO::kSync, true, 1000},
      {CZuzFaultyFileIO::kAll, true, 1000},
  };
  for (const Plan& plan : {ShrinkingPlan(), GrowingPlan()}) {
    const Bytes fresh = Expected(plan);
    for (const Case& c : cases) {
      CZuzJournal::SetSpillLimit(c.spill);
      for (uint64_t k = 1;; ++k) {
        SCOPED_TRACE(testing::Message()
                     << "k " << k << " kinds " << c.kinds << " sticky " << c.sticky << " spill " << c.spill);
        ZuzWriteWholeFile(path, old);
        bool raised = false, failed, removed;
        std::string message;
        {
          CRemovalWatch io;
          CZuzFileStream stream;
          Bind(stream);
          stream.Open(kZuzAccessReadWrite);
          io.FailAt(k, c.kinds, c.sticky);
          try {
            stream.BeginCommit();
            ApplyToStream(stream, plan);
            stream.EndCommit();
          } catch (const CZuzException& error) {
            raised = true;
            message = error.Message();
            stream.AbortCommit();
          }
          failed = io.HasFailed();
          removed = io.removed;
          if (raised && removed) {
            EXPECT_EQ(message, "File flush failed!");
          }
          if (!c.sticky) {
            EXPECT_EQ(ZuzReadWholeFile(path), raised && !removed ? old : fresh);
            EXPECT_FALSE(JournalExists());
          }
          try {
            stream.Close();
          } catch (const CZuzException&) {}
        }
        EXPECT_EQ(Reopened(), raised && !removed ? old : fresh);
        EXPECT_FALSE(JournalExists());
        if (!failed) break;
      }
    }
  }
}

TEST_F(Journal, AStreamWhoseRollbackFailedRollsBackBeforeItsNextCommit) {
  CZuzFaultyFileIO io;
  CZuzFileStream stream;
  Bind(stream);
  stream.Open(kZuzAccessReadWrite);
  io.FailAt(1, CZuzFaultyFileIO::kRemove, true);  // the journal cannot be removed
  stream.BeginCommit();
  EXPECT_THROW(
      {
        ApplyToStream(stream, GrowingPlan());
        stream.EndCommit();
      },
      CZuzException);
  EXPECT_TRUE(JournalExists());
  io.FailAt(0);
  stream.BeginCommit();
  EXPECT_FALSE(JournalExists());
  EXPECT_EQ(ZuzReadWholeFile(path), old);
  ApplyToStream(stream, ShrinkingPlan());
  stream.EndCommit();
  stream.Close();
  EXPECT_EQ(ZuzReadWholeFile(path), Expected(ShrinkingPlan()));
}

TEST_F(Journal, ACompleteJournalIsRolledBackAtOpenAlsoForReading) {
  for (const uint64_t spill : {uint64_t(32) << 20, uint64_t(1000)}) {
    CZuzJournal::SetSpillLimit(spill);
    const auto [file, journal] = BeforeCommitPoint(ShrinkingPlan());
    ASSERT_EQ(file, Expected(ShrinkingPlan()));
    for (const uint32_t access : {kZuzAccessReadWrite, kZuzAccessRead}) {
      ZuzWriteWholeFile(path, file);
      ZuzWriteWholeFile(journalPath, journal);
      EXPECT_EQ(Reopened(access), old);
      EXPECT_FALSE(JournalExists());
    }
  }
}

// A journal cut anywhere: without a whole header the file was never touched
// and stays as it is; with one, the file is cut back to the committed length
// and only sealed segments are restored.
TEST_F(Journal, TornJournalsAreRecognised) {
  CZuzJournal::SetSpillLimit(1000);
  const Bytes journal = BeforeCommitPoint(GrowingPlan()).second;
  Bytes grown = old;
  grown.resize(old.size() + 5000, 0x77);
  for (size_t cut = 0; cut < journal.size(); cut += (cut < 64 ? 1 : 397)) {
    SCOPED_TRACE(cut);
    ZuzWriteWholeFile(path, cut < 24 ? old : grown);
    ZuzWriteWholeFile(journalPath, Bytes(journal.begin(), journal.begin() + long(cut)));
    EXPECT_EQ(Reopened(), old);
    EXPECT_FALSE(JournalExists());
  }
}

TEST_F(Journal, DamagedJournalsAreTrustedOnlyAsFarAsTheirChecksums) {
  const auto [file, journal] = BeforeCommitPoint(GrowingPlan());
  // A damaged header: the journal never became valid, the file is left.
  Bytes header = journal;
  header[13] ^= 0x01;  // the committed length
  ZuzWriteWholeFile(path, file);
  ZuzWriteWholeFile(journalPath, header);
  EXPECT_EQ(Reopened(), file);
  EXPECT_FALSE(JournalExists());

  // Damaged old bytes: the segment's seal fails, its ranges are not put
  // back (they were never written under it), the file is cut back.
  Bytes body = journal;
  body[24 + 16 + 5] ^= 0x80;
  Bytes grown = old;
  grown.resize(45000, 0x33);
  ZuzWriteWholeFile(path, grown);
  ZuzWriteWholeFile(journalPath, body);
  EXPECT_EQ(Reopened(), old);

  // A journal of another kind of file is not a journal.
  ZuzWriteWholeFile(path, file);
  ZuzWriteWholeFile(journalPath, Bytes(100, 'x'));
  EXPECT_EQ(Reopened(), file);
  EXPECT_FALSE(JournalExists());
}

TEST_F(Journal, AJournalOfAFileHeldByAnotherOpenerIsLeftAlone) {
  const auto [file, journal] = BeforeCommitPoint(GrowingPlan());
  ZuzWriteWholeFile(path, file);
  CZuzFileStream holder;
  Bind(holder);
  holder.Open(kZuzAccessReadWrite);
  ZuzWriteWholeFile(journalPath, journal);
  CZuzFileStream second;
  Bind(second);
  try {
    second.Open(kZuzAccessRead);
    ADD_FAILURE() << "opened a file another writer holds";
  } catch (const CZuzException& error) {
    EXPECT_EQ(error.Code(), EBUSY);
    EXPECT_STREQ(error.Message(), "File open failed!");
  }
  EXPECT_TRUE(JournalExists());
  EXPECT_EQ(ZuzReadWholeFile(path), file);
  holder.Close();
  EXPECT_EQ(Reopened(), old);
}

TEST_F(Journal, CreatingAFileRemovesAJournalLeftBesideTheOldOne) {
  const Bytes journal = BeforeCommitPoint(GrowingPlan()).second;
  ZuzWriteWholeFile(journalPath, journal);
  CZuzFileStream stream;
  Bind(stream);
  stream.CreateFile();
  EXPECT_FALSE(JournalExists());
  stream.Open(kZuzAccessReadWrite);
  EXPECT_EQ(stream.GetLength(), 0u);

  // A journal without its file waits: the file may come back.
  stream.Close();
  std::filesystem::remove(path);
  ZuzWriteWholeFile(journalPath, journal);
  EXPECT_THROW(stream.Open(kZuzAccessRead), CZuzException);
  EXPECT_TRUE(JournalExists());
}

// ---- power losses ----------------------------------------------------------------

// File I/O that models what a power loss keeps: a file's bytes as of its last
// sync plus any subset of its later changes, and a name's existence as of its
// folder's last sync (either way when it changed since). At operation number
// `crashAt` it draws such an image of the database file and its journal;
// the commit then goes on, and the test lays the image down instead.
class PowerLossIO : public CZuzFileIO {
 public:
  struct Image {
    std::optional<Bytes> file, journal;  // none: the name is gone
  };

  PowerLossIO(std::string file, std::string journal, const Bytes& contents, uint64_t crashAt, uint32_t seed)
      : m_crashAt(crashAt), m_random(seed) {
    m_files[file] = File{
        .durableBytes = contents, .exists = true, .pending = {}, .nameDurable = true, .durableExists = true};
    m_files[journal] = File{};
    m_file = std::move(file);
    m_journal = std::move(journal);
    CZuzFileIO::SetCurrent(this);
  }
  ~PowerLossIO() override { CZuzFileIO::SetCurrent(m_previous); }

  std::optional<Image> image;
  uint64_t count = 0;

  int Open(const std::string& path, int flags, unsigned mode) override {
    if (flags & O_CREAT) {
      Step();
      File& file = m_files[path];
      file.pending.clear();
      file.exists = true;
      file.durableBytes.clear();
      file.nameDurable = false;
    }
    return CZuzFileIO::Open(path, flags, mode);
  }
  long Write(int descriptor, const void* bytes, size_t count, uint64_t offset) override {
    Step();
    const auto* b = static_cast<const uint8_t*>(bytes);
    m_files[PathOf(descriptor)].pending.push_back({false, offset, Bytes(b, b + count)});
    return CZuzFileIO::Write(descriptor, bytes, count, offset);
  }
  int Truncate(int descriptor, uint64_t length) override {
    Step();
    m_files[PathOf(descriptor)].pending.push_back({true, length, {}});
    return CZuzFileIO::Truncate(descriptor, length);
  }
  int Sync(int descriptor) override {
    Step();
    File& file = m_files[PathOf(descriptor)];
    file.durableBytes = Apply(file.durableBytes, file.pending, nullptr);
    file.pending.clear();
    return 0;  // the model keeps what is durable
  }
  int Unlink(const std::string& path) override {
    Step();
    File& file = m_files[path];
    file.exists = false;
    file.nameDurable = false;
    return CZuzFileIO::Unlink(path);
  }
  int SyncFolderOf(const std::string& path) override {
    Step();
    for (auto& [name, file] : m_files) {
      file.nameDurable = true;
      file.durableExists = file.exists;
    }
    (void)path;
    return 0;
  }

 private:
  struct Change {
    bool truncate;
    uint64_t at;
    Bytes bytes;
  };
  struct File {
    Bytes durableBytes;
    bool exists = false;
    std::vector<Change> pending;
    bool nameDurable = true;
    bool durableExists = false;
  };

  static std::string PathOf(int descriptor) {
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
  }

  // The bytes after the changes; with a random source, each change is kept
  // or lost at random.
  Bytes Apply(Bytes bytes, const std::vector<Change>& changes, std::mt19937* random) {
    for (const Change& change : changes) {
      if (random && (*random)() % 2) continue;
      if (change.truncate) {
        bytes.resize(change.at, 0);
      } else {
        if (bytes.size() < change.at + change.bytes.size()) bytes.resize(change.at + change.bytes.size(), 0);
        std::copy(change.bytes.begin(), change.bytes.end(), bytes.begin() + long(change.at));
      }
    }
    return bytes;
  }

  std::optional<Bytes> Survivor(File& file) {
    const bool exists = file.nameDurable
                            ? file.durableExists
                            : (file.exists != file.durableExists ? m_random() % 2 == 0 : file.exists);
    if (!exists) return std::nullopt;
    return Apply(file.durableBytes, file.pending, &m_random);
  }

  void Step() {
    if (++count != m_crashAt) return;
    Image drawn;
    drawn.file = Survivor(m_files[m_file]);
    drawn.journal = Survivor(m_files[m_journal]);
    image = std::move(drawn);
  }

  CZuzFileIO* m_previous = &CZuzFileIO::GetCurrent();
  uint64_t m_crashAt;
  std::mt19937 m_random;
  std::map<std::string, File> m_files;
  std::string m_file, m_journal;
};

TEST_F(Journal, APowerLossAtAnyPointLeavesTheOldOrTheNewFile) {
  CZuzJournal::SetSpillLimit(3000);
  const std::string real = std::filesystem::canonical(path).string();
  const std::string realJournal = CZuzJournal::PathFor(real);
  for (const Plan& plan : {ShrinkingPlan(), GrowingPlan()}) {
    const Bytes fresh = Expected(plan);
    for (uint64_t k = 1;; ++k) {
      bool reached = false;
      for (uint32_t draw = 0; draw < 4; ++draw) {
        SCOPED_TRACE(testing::Message() << "k " << k << " draw " << draw);
        ZuzWriteWholeFile(path, old);
        PowerLossIO::Image image;
        {
          PowerLossIO io(real, realJournal, old, k, k * 4 + draw);
          CZuzFileStream stream;
          Bind(stream);
          stream.Open(kZuzAccessReadWrite);
          stream.BeginCommit();
          ApplyToStream(stream, plan);
          stream.EndCommit();
          stream.Close();
          if (!io.image) break;
          reached = true;
          image = *io.image;
        }
        ASSERT_TRUE(image.file.has_value());
        ZuzWriteWholeFile(path, *image.file);
        std::filesystem::remove(journalPath);
        if (image.journal) ZuzWriteWholeFile(journalPath, *image.journal);
        const Bytes now = Reopened();
        EXPECT_TRUE(now == old || now == fresh) << "length " << now.size();
        EXPECT_FALSE(JournalExists());
      }
      if (!reached) break;
    }
  }
}

// ---- a process killed during a run of commits -------------------------------------

// Commit n of a run: a seeded mix of growth, cuts and writes.
Plan PlanOfCommit(uint32_t n, uint32_t length) {
  std::mt19937 random(n * 7919u + 17u);
  auto pick = [&](uint32_t low, uint32_t high) {
    return std::uniform_int_distribution<uint32_t>(low, high)(random);
  };
  Plan plan;
  const uint32_t newLength = pick(20000, 70000);
  if (newLength > length) plan.push_back(Length(newLength));
  const uint32_t smaller = std::min(length, newLength);
  for (uint32_t i = pick(2, 6); i > 0; --i) {
    const uint32_t count = pick(1, 9000);
    const uint32_t at = pick(0, smaller - std::min(count, smaller));
    plan.push_back(Write(at, std::min(count, smaller - at), uint8_t(n + i)));
  }
  if (newLength < length) plan.push_back(Length(newLength));
  plan.push_back(Write(0, 16, uint8_t(n)));
  return plan;
}

constexpr uint32_t kCommitsPerRun = 6;

// The child: commits the run from state 0; before its operation number
// `stop` it tells the parent and waits to be killed.
[[noreturn]] void CommitRun(const std::u16string& path, uint64_t stop, int toParent, int fromParent) {
  CZuzFaultyFileIO io;
  io.onOperation = [&](uint64_t count, CZuzFaultyFileIO::Kind) {
    if (count == stop) {
      char byte = 1;
      (void)!write(toParent, &byte, 1);
      (void)!read(fromParent, &byte, 1);  // never answered
      _exit(3);
    }
  };
  try {
    CZuzFileStream stream;
    stream.SetPath(path.c_str());
    stream.Open(kZuzAccessReadWrite);
    uint32_t length = stream.GetLength();
    for (uint32_t n = 1; n <= kCommitsPerRun; ++n) {
      const Plan plan = PlanOfCommit(n, length);
      stream.BeginCommit();
      ApplyToStream(stream, plan);
      stream.EndCommit();
      length = stream.GetLength();
    }
    stream.Close();
  } catch (...) {
    _exit(2);
  }
  _exit(0);
}

TEST_F(Journal, AProcessKilledAtAnyPointOfItsCommitsLeavesAnOldOrANewState) {
  std::vector<Bytes> states{old};
  for (uint32_t n = 1; n <= kCommitsPerRun; ++n) {
    Bytes next = states.back();
    ApplyToModel(next, PlanOfCommit(n, uint32_t(next.size())));
    states.push_back(std::move(next));
  }
  CZuzJournal::SetSpillLimit(6000);
  std::mt19937 random(20240611u);
  for (int run = 0; run < 24; ++run) {
    const uint64_t stop = std::uniform_int_distribution<uint64_t>(1, 150)(random);
    SCOPED_TRACE(stop);
    ZuzWriteWholeFile(path, old);
    bool reached = false;
    ASSERT_NO_FATAL_FAILURE(ZuzRunChildKilledAtItsSignal(
        [&](int toParent, int fromParent) { CommitRun(wide, stop, toParent, fromParent); }, &reached));

    const Bytes now = Reopened();
    EXPECT_FALSE(JournalExists());
    const bool known = std::find(states.begin(), states.end(), now) != states.end();
    EXPECT_TRUE(known) << "length " << now.size();
    if (!reached) {
      EXPECT_EQ(now, states.back());
    }
  }
}

// ---- the range sets under the journal ----------------------------------------------

TEST(JournalRanges, IntervalsAndHeldBytesMatchAPlainModel) {
  std::mt19937 random(99);
  constexpr uint64_t kSize = 300;
  CZuzIntervals set;
  std::vector<bool> inSet(kSize);
  CZuzByteRuns runs;
  std::vector<int> held(kSize, -1);
  for (int i = 0; i < 4000; ++i) {
    const uint64_t a = random() % kSize, b = a + random() % (kSize - a + 1);
    switch (random() % 4) {
      case 0:
        set.Add(a, b);
        std::fill(inSet.begin() + long(a), inSet.begin() + long(b), true);
        break;
      case 1:
        set.Subtract(a, b);
        std::fill(inSet.begin() + long(a), inSet.begin() + long(b), false);
        break;
      case 2: {
        Bytes bytes(b - a);
        for (auto& v : bytes) v = uint8_t(random());
        runs.Put(a, bytes.data(), bytes.size());
        for (uint64_t j = a; j < b; ++j) held[j] = bytes[j - a];
        break;
      }
      default:
        if (random() % 8 == 0) {
          runs.ClipFrom(a);
          std::fill(held.begin() + long(a), held.end(), -1);
        }
    }
    // Disjoint, non-touching ranges that cover exactly the model.
    std::vector<bool> covered(kSize);
    uint64_t lastEnd = 0;
    bool first = true;
    for (const auto& [start, end] : set.Ranges()) {
      ASSERT_LT(start, end);
      ASSERT_TRUE(first || start > lastEnd);
      first = false;
      lastEnd = end;
      std::fill(covered.begin() + long(start), covered.begin() + long(end), true);
    }
    ASSERT_EQ(covered, inSet);
    std::vector<bool> gaps(kSize);
    for (const auto& [start, end] : set.Gaps(a, b))
      std::fill(gaps.begin() + long(start), gaps.begin() + long(end), true);
    for (uint64_t j = 0; j < kSize; ++j) ASSERT_EQ(gaps[j], j >= a && j < b && !inSet[j]);

    Bytes view(kSize, 0xFF);
    runs.CopyOver(view.data(), 0, kSize);
    for (uint64_t j = 0; j < kSize; ++j) ASSERT_EQ(view[j], held[j] < 0 ? 0xFF : held[j]) << j;
    uint64_t runEnd = 0;
    bool firstRun = true;
    for (const auto& [start, bytes] : runs.Runs()) {
      ASSERT_FALSE(bytes.empty());
      ASSERT_TRUE(firstRun || start > runEnd);
      firstRun = false;
      runEnd = start + bytes.size();
    }
  }
}

}  // namespace
