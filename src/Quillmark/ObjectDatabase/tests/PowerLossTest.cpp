// Power losses during database commits: a child process commits under the
// power-loss file layer (ZuzPowerLossFileIO.h), which at a chosen operation
// undoes every write and name change not yet made durable (exactly, torn per
// sector, or as garbage) and ends the child. The file must then reopen with
// exactly the old or the new objects, and with the new ones whenever the
// commit had returned. Losses are placed over every operation of ordinary
// and compacting commits, and into the recovery of the next open. With any
// one sync of the protocol missing, some loss must find a broken or
// rolled-back file: the proof that these rounds can fail.
//
// Built twice: a few dozen rounds in the ordinary run, and every operation
// with every kind of loss in the manual sweep (ZUZ_POWER_LOSS_SWEEP).
#include "DatabaseFileFixture.h"

#include "ZuzError.h"
#include "ZuzFaultyFileIO.h"
#include "ZuzPowerLossFileIO.h"
#include "ZuzTestFiles.h"
#include "ZuzTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

#ifdef ZUZ_POWER_LOSS_SWEEP
constexpr bool kSweep = true;
#else
constexpr bool kSweep = false;
#endif

#ifdef ZUZ_POWER_LOSS_SWEEP
// The sweep's tests carry names of their own beside the ordinary run's.
#define PowerLoss PowerLossSweep
#endif

using Loss = CZuzPowerLossFileIO::Loss;
constexpr Loss kLosses[] = {Loss::kExact, Loss::kTorn, Loss::kGarbage};

// How a child ended: power lost before its commit returned, after it
// returned, or the child failed otherwise.
constexpr int kLostDuring = 3;
constexpr int kLostAfter = 4;
constexpr int kChildFailed = 5;

struct SRound {
  bool compact = false;
  uint64_t lossAt = 0;  // 0: just after the commit returns
  Loss loss = Loss::kExact;
  uint32_t seed = 0;
  uint64_t skipSync = 0;
  uint64_t recoveryLossAt = 0;  // 0: the next open is not interrupted
};

class PowerLoss : public CZuzDatabaseFileTest {
 protected:
  void SetUp() override {
    CZuzDatabaseFileTest::SetUp();
    {
      TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
      oldState = AddObjects(*database, 300, 1);
      ASSERT_TRUE(database->Commit(false, true, nullptr));
      database->Close(0);
    }
    oldBytes = ZuzReadWholeFile(Native(path));
  }

  // The commit's changes: numbers change, objects go (many more when
  // compacting, so that records move), objects come.
  static void Change(CZuzDatabaseBase& database, const ZuzStoredObjects& before, bool compact) {
    for (const auto& [id, stored] : before) {
      TZuzSwizzler<CZuzPersistBase> object;
      ZuzFindObject(object, &database, stored.classID, id, false);
      if (!object) throw std::runtime_error("object missing");
      if (id % (compact ? 2 : 9) == 0) {
        database.RemoveObject(*object, false);
      } else if (id % 4 == 0) {
        const int32_t number = stored.number + 7000;
        object->SetValue(kTestNumberTag, kZuzLongType, &number);
      }
    }
    ZuzAddTestObjects(database, 60, 90000);
  }

  void LayDownOldFile() {
    std::filesystem::remove(Native(path) + "-journal");
    ZuzWriteWholeFile(Native(path), oldBytes);
  }

  ZuzStoredObjects Reopened() {
    TZuzSwizzler<CZuzDatabaseBase> database = ZuzOpenDatabaseFile(path, kZuzAccessRead);
    return database ? Contents(*database) : ZuzStoredObjects();
  }

  // The new state of a commit, and the operations and syncs it takes (an
  // uninterrupted commit in this process, under the layer).
  struct SCount {
    ZuzStoredObjects state;
    uint64_t operations = 0;
    std::vector<uint64_t> syncs;
  };
  SCount CountCommit(bool compact) {
    LayDownOldFile();
    SCount count;
    {
      CZuzPowerLossFileIO io;
      TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessReadWrite);
      Change(*database, oldState, compact);
      const uint64_t before = io.GetCount();
      const size_t syncsBefore = io.GetSyncOperations().size();
      EXPECT_TRUE(database->Commit(compact, true, nullptr));
      count.operations = io.GetCount() - before;
      for (size_t i = syncsBefore; i < io.GetSyncOperations().size(); ++i)
        count.syncs.push_back(io.GetSyncOperations()[i] - before);
      database->Close(0);
    }
    count.state = Reopened();
    return count;
  }

  // Runs `work` in a child process and answers its exit code.
  template <typename Work>
  static int InChild(Work work) {
    const pid_t child = fork();
    if (child == 0) {
      int code = kChildFailed;
      try {
        code = work();
      } catch (...) {}
      _exit(code);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  // One round from the old file; "" when the reopened file is as it must
  // be, else what is wrong.
  std::string Run(const SRound& round, const ZuzStoredObjects& newState) {
    LayDownOldFile();
    const int end = InChild([&] {
      CZuzPowerLossFileIO io;
      TZuzSwizzler<CZuzDatabaseBase> database = ZuzOpenDatabaseFile(path, kZuzAccessReadWrite);
      if (!database) return kChildFailed;
      Change(*database, oldState, round.compact);
      // Operations and syncs counted from the commit's first.
      if (round.skipSync != 0) io.SkipSync(io.GetSyncCount() + round.skipSync);
      io.LoseAt(round.lossAt ? io.GetCount() + round.lossAt : 0, round.loss, round.seed);
      io.onLoss = [] { _exit(kLostDuring); };
      if (!database->Commit(round.compact, true, nullptr)) return kChildFailed;
      io.onLoss = [] { _exit(kLostAfter); };
      io.LosePower();
      return kChildFailed;
    });
    if (end != kLostDuring && end != kLostAfter)
      return "the committing child ended with " + std::to_string(end);
    if (round.recoveryLossAt != 0) {
      const int recovery = InChild([&] {
        CZuzPowerLossFileIO io;
        io.LoseAt(round.recoveryLossAt, round.loss, round.seed + 1);
        io.onLoss = [] { _exit(kLostDuring); };
        ZuzOpenDatabaseFile(path, kZuzAccessReadWrite);
        io.LosePower();
        return kChildFailed;
      });
      if (recovery != kLostDuring) return "the recovering child ended with " + std::to_string(recovery);
    }
    ZuzStoredObjects now;
    try {
      now = Reopened();
    } catch (const CZuzException& error) {
      return "the reopened file cannot be read (error " + std::to_string(error.Code()) + ")";
    }
    if (std::filesystem::exists(Native(path) + "-journal")) return "a journal is left after the reopen";
    if (end == kLostAfter && now != newState)
      return now == oldState ? "a returned commit was rolled back" : "a returned commit is broken";
    if (now != oldState && now != newState)
      return "neither the old nor the new objects (" + std::to_string(now.size()) + ")";
    return "";
  }

  static std::string Describe(const SRound& round) {
    return std::string(round.compact ? "compacting" : "ordinary") + " commit, loss at " +
           std::to_string(round.lossAt) + " kind " + std::to_string(int(round.loss)) + " seed " +
           std::to_string(round.seed) + " skipped sync " + std::to_string(round.skipSync) +
           " recovery loss at " + std::to_string(round.recoveryLossAt);
  }

  ZuzStoredObjects oldState;
  std::vector<uint8_t> oldBytes;
};

TEST_F(PowerLoss, EveryLossDuringACommitLeavesTheOldOrTheNewObjects) {
  for (const bool compact : {false, true}) {
    const SCount count = CountCommit(compact);
    ASSERT_NE(count.state, oldState);
    ASSERT_GT(count.operations, 10u);
    // The ordinary run places a dozen losses evenly over the commit,
    // taking the kinds of loss in turn; the sweep places every kind at
    // every operation.
    const uint64_t step = kSweep ? 1 : std::max<uint64_t>(1, count.operations / 12);
    uint32_t turn = 0;
    for (uint64_t at = 1; at <= count.operations + 1; at += step) {
      for (const Loss loss : kLosses) {
        if (!kSweep && loss != kLosses[turn % 3]) continue;
        SRound round;
        round.compact = compact;
        round.lossAt = at > count.operations ? 0 : at;
        round.loss = loss;
        round.seed = uint32_t(at * 3 + turn);
        const std::string verdict = Run(round, count.state);
        EXPECT_EQ(verdict, "") << Describe(round);
      }
      ++turn;
    }
  }
}

TEST_F(PowerLoss, ALossDuringTheRecoveryOfTheNextOpenLeavesTheOldOrTheNewObjects) {
  const SCount count = CountCommit(false);
  // Losses late in the commit leave the most to roll back.
  const uint64_t points = kSweep ? 8 : 3;
  for (uint64_t i = 0; i < points; ++i) {
    const uint64_t at = count.operations - i * (count.operations / (2 * points));
    for (uint64_t recovery = 1; recovery <= (kSweep ? 12u : 2u); ++recovery) {
      SRound round;
      round.lossAt = at;
      round.loss = kLosses[(i + recovery) % 3];
      round.seed = uint32_t(i * 100 + recovery);
      round.recoveryLossAt = recovery;
      const std::string verdict = Run(round, count.state);
      EXPECT_EQ(verdict, "") << Describe(round);
    }
  }
}

// Each sync of the commit, left out, lets some loss (exact or torn) break the
// file or take back a returned commit: the rounds above would find it. The
// one exception is the first, of the journal's header before the file is
// only extended past its committed end: the journal's next sync, before the
// file's committed bytes are overwritten, covers it, and losing it can only
// leave bytes past the committed end, which the old objects never read.
//
// The losses tried for a missing sync are every operation from the one after
// it to just after the commit. A missing sync shows once a later sync has
// made durable what relied on it, so the operations just after each later
// sync are tried first and the rest of the range after them: the same
// rounds, with the likely ones first (the walk stops at the first that
// finds the fault).
std::vector<uint64_t> LossOrderAfterSync(const std::vector<uint64_t>& syncs, size_t k, uint64_t operations) {
  std::vector<uint64_t> order;
  for (size_t j = k; j < syncs.size(); ++j) {
    for (uint64_t at = syncs[j] + 1; at <= std::min(syncs[j] + 2, operations + 1); ++at) {
      if (std::find(order.begin(), order.end(), at) == order.end()) order.push_back(at);
    }
  }
  for (uint64_t at = syncs[k] + 1; at <= operations + 1; ++at) {
    if (std::find(order.begin(), order.end(), at) == order.end()) order.push_back(at);
  }
  return order;
}

TEST_F(PowerLoss, EachMissingSyncIsFound) {
  const SCount count = CountCommit(false);
  ASSERT_GE(count.syncs.size(), 4u);
  for (size_t k = 1; k < count.syncs.size(); ++k) {
    bool found = false;
    for (const uint64_t at : LossOrderAfterSync(count.syncs, k, count.operations)) {
      if (found) break;
      for (uint32_t seed = 0; !found && seed < 3; ++seed) {
        SRound round;
        round.lossAt = at > count.operations ? 0 : at;
        round.loss = seed == 0 ? Loss::kExact : Loss::kTorn;
        round.seed = seed;
        round.skipSync = k + 1;
        found = !Run(round, count.state).empty();
      }
    }
    EXPECT_TRUE(found) << "sync " << k + 1 << " of " << count.syncs.size() << " at operation "
                       << count.syncs[k];
  }
}

// The last sync of a commit makes the journal's removal durable. When it
// fails the file already holds the commit, but a power loss could bring the
// journal back and roll it back: the commit is reported as failed, and the
// next commit writes it again.
TEST_F(PowerLoss, AFailedSyncAfterTheCommitPointIsReported) {
  const SCount count = CountCommit(false);
  LayDownOldFile();
  TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessReadWrite);
  Change(*database, oldState, false);
  {
    CZuzFaultyFileIO io;
    io.FailAt(count.syncs.size(), CZuzFaultyFileIO::kSync);
    try {
      database->Commit(false, true, nullptr);
      ADD_FAILURE() << "the commit answered success";
    } catch (const CZuzException& error) {
      EXPECT_STREQ(error.Message(), "File flush failed!");
    }
    EXPECT_TRUE(io.HasFailed());
  }
  EXPECT_FALSE(std::filesystem::exists(Native(path) + "-journal"));
  EXPECT_TRUE(database->HasPendingWork());
  EXPECT_TRUE(database->Commit(false, true, nullptr));
  database->Close(0);
  database.Clear();
  EXPECT_EQ(Reopened(), count.state);
}

}  // namespace

// The sweep's name stays inside this file: sources built beside it keep
// their own fixtures' names.
#ifdef ZUZ_POWER_LOSS_SWEEP
#undef PowerLoss
#endif
