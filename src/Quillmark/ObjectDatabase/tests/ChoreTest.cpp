// Chores and the laundry: the whole transition table of recorded changes,
// the order in which chores run and are queued again, deferred adds and
// removes, and a deferred add that always fails.
#include "ZuzChore.h"
#include "ZuzEnvironment.h"
#include "ZuzError.h"
#include "ZuzPersist.h"
#include "ZuzTestObjects.h"
#include "ZuzTransaction.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Object = TZuzSwizzler<CZuzTestObject>;

// The table of the laundry: for (change state, laundry mark) and events 0 to
// 7, the new change state in bits 2-3 and in bits 0-1 whether the object
// enters (1) or leaves (2) the laundry.
constexpr uint8_t kTable[4][4][8] = {
    {{0x10, 0x05, 0x19, 0x1D, 0x10, 0x05, 0x19, 0x1D},
     {0x10, 0x04, 0x18, 0x1C, 0x12, 0x17, 0x14, 0x12},
     {0x10, 0x13, 0x18, 0x1C, 0x12, 0x1B, 0x18, 0x1C},
     {0x10, 0x13, 0x18, 0x1C, 0x12, 0x18, 0x1C, 0x1F}},
    {{0x12, 0x17, 0x14, 0x12, 0x10, 0x04, 0x18, 0x1C},
     {0x10, 0x17, 0x14, 0x10, 0x10, 0x17, 0x14, 0x10},
     {0x10, 0x17, 0x14, 0x10, 0x10, 0x1B, 0x18, 0x1C},
     {0x10, 0x17, 0x14, 0x10, 0x10, 0x18, 0x1C, 0x1F}},
    {{0x12, 0x1B, 0x18, 0x1C, 0x10, 0x14, 0x18, 0x1C},
     {0x10, 0x1B, 0x18, 0x1C, 0x10, 0x1B, 0x14, 0x10},
     {0x10, 0x1B, 0x18, 0x1C, 0x10, 0x1B, 0x18, 0x1C},
     {0x10, 0x1B, 0x18, 0x1C, 0x10, 0x08, 0x1C, 0x1F}},
    {{0x02, 0x08, 0x0C, 0x0F, 0x00, 0x04, 0x08, 0x1C},
     {0x00, 0x08, 0x0C, 0x0F, 0x00, 0x07, 0x04, 0x00},
     {0x00, 0x08, 0x0C, 0x1C, 0x00, 0x0B, 0x08, 0x1C},
     {0x00, 0x08, 0x0C, 0x0F, 0x00, 0x08, 0x0C, 0x0F}},
};

// GoogleTest builds a new fixture for each test, so no test sees another's laundry, queue or dirty
// count. The objects a test holds are locals of its body and are released before the database
// goes.
class Chores : public ::testing::Test {
 protected:
  void SetUp() override { ZuzRegisterTestClasses(); }

  CZuzMemoryDatabase database;
};

// Runs 4 states, 4 marks and 8 events, each with the object outside and inside the laundry. Entry
// [0][0][3] is 0x1D: bits 2-3 give state 3 and bits 0-1 give action 1, enter. Bit 4 is masked out
// and takes no part in the comparison.
TEST_F(Chores, EveryTransitionOfTheLaundry) {
  Object object = database.AddCommitted(1);
  CZuzTransaction& transaction = *database.GetTransaction();
  for (int32_t state = 0; state < 4; ++state) {
    for (int32_t mark = 0; mark < 4; ++mark) {
      for (int32_t event = 0; event < 8; ++event) {
        const uint8_t expected = kTable[state][mark][event];
        for (const bool inLaundry : {false, true}) {
          SCOPED_TRACE("state " + std::to_string(state) + " mark " + std::to_string(mark) + " event " +
                       std::to_string(event) + (inLaundry ? " in laundry" : ""));
          transaction.ClearLaundry();
          // Adding the negated count brings the dirty count back to zero before each case.
          database.CountDirty(-database.GetDirtyCount());
          if (inLaundry) {
            // An earlier pass can leave a state and mark under which a change enters nothing, such
            // as state 1, mark 1 and event 2 (0x14). The low flag bits are therefore cleared
            // before the object is put into the laundry.
            object->SetFlags(uint16_t(object->GetFlags() & ~0x000F));
            transaction.RecordChange(*object, kZuzChanged);
            ASSERT_TRUE(transaction.InLaundry(object.Get()));
          }
          // Taken after the preparation, so that the entry made there is not counted as an effect
          // of the event under test.
          const int32_t dirty = database.GetDirtyCount();
          // State and mark are set directly, without the laundry being told. This pairs each
          // combination with both kinds of membership, even those a normal run of changes might
          // not reach.
          object->SetChangeState(state);
          object->SetLaundryMark(mark);
          transaction.RecordChange(*object, event);
          EXPECT_EQ(object->GetChangeState(), (expected >> 2) & 3);
          EXPECT_EQ(object->GetLaundryMark(), mark);
          const int32_t action = expected & 3;
          // Entering counts only for an object outside and leaving only for one inside; otherwise
          // membership and dirty count stay as they are. Action 3, as in 0x17, does neither.
          const bool enters = action == 1 && !inLaundry;
          const bool leaves = action == 2 && inLaundry;
          EXPECT_EQ(transaction.InLaundry(object.Get()), enters || (inLaundry && !leaves));
          EXPECT_EQ(database.GetDirtyCount() - dirty, enters ? 1 : leaves ? -1 : 0);
          EXPECT_FALSE(transaction.IsBusy());
        }
      }
    }
  }
  // An object without a place takes only the added events.
  transaction.ClearLaundry();
  Object loose = CZuzTestObject::Make();
  // Events 1 and 5 are left out, being the added ones. For a clean stored object event 2 would
  // enter the laundry (0x19), while here it has no effect at all.
  for (const int32_t event : {0, 2, 3, 4, 6, 7}) {
    transaction.RecordChange(*loose, event);
    EXPECT_EQ(loose->GetChangeState(), kZuzClean);
    EXPECT_FALSE(transaction.InLaundry(loose.Get()));
  }
  transaction.RecordChange(*loose, kZuzAdded);
  EXPECT_EQ(loose->GetChangeState(), kZuzAdded);
  EXPECT_TRUE(transaction.InLaundry(loose.Get()));
}

TEST_F(Chores, DestroyingTheLaundryLeavesItsObjectsClean) {
  Object object = database.AddCommitted(1);
  {
    // A second transaction on the same database, held only by this block, so that its destructor
    // runs before the checks below.
    TZuzSwizzler<CZuzTransaction> transaction(new CZuzTransaction(&database, nullptr, 0));
    transaction->RecordChange(*object, kZuzChanged);
    ASSERT_TRUE(transaction->InLaundry(object.Get()));
    ASSERT_EQ(object->GetChangeState(), kZuzChanged);
    // Set by hand so that the destructor has a mark other than zero to reset.
    object->SetLaundryMark(2);
  }
  EXPECT_EQ(object->GetChangeState(), kZuzClean);
  EXPECT_EQ(object->GetLaundryMark(), 0);
}

// A chore that logs, and answers or raises as it is told.
class CLogChore : public CZuzChore {
 public:
  // The log is kept by reference and written by the destructor too, so it must outlive the laborer
  // that holds the chore. The count says how many calls of Perform answer false before one answers
  // true.
  CLogChore(CZuzLaborer* laborer, int32_t kind, std::string name, std::vector<std::string>& log,
            int32_t unfinished = 0, bool raises = false)
      : CZuzChore(laborer),
        m_kind(kind),
        m_name(std::move(name)),
        m_log(log),
        m_unfinished(unfinished),
        m_raises(raises) {}
  ~CLogChore() override { m_log.push_back("~" + m_name); }
  int32_t GetKind() const override { return m_kind; }
  bool Perform(int32_t* budget) override {
    // A budget other than 10 adds a question mark, so each plain name expected in a log also
    // checks the budget handed to that call.
    m_log.push_back(m_name + (*budget == 10 ? "" : "?"));
    if (m_raises) throw std::runtime_error("failed");
    // The old value is compared before the decrement: a count of 1 answers false on the first call
    // (1 <= 0) and true on the second (0 <= 0).
    return m_unfinished-- <= 0;
  }

 private:
  int32_t m_kind;
  std::string m_name;
  std::vector<std::string>& m_log;
  int32_t m_unfinished;
  bool m_raises;
};

TEST(ZuzLaborer, OrderKindsAndQueueingAgain) {
  using Log = std::vector<std::string>;
  // Declared outside the block, since the laborer's destructor still causes entries that are
  // checked at the end.
  Log log;
  {
    CZuzLaborer laborer;
    EXPECT_EQ(CZuzLaborer::GetCurrent(), &laborer);
    laborer.AddChore(new CLogChore(&laborer, kZuzChoreFreeSpace, "a", log));
    laborer.AddChore(new CLogChore(&laborer, kZuzChoreAdd, "b", log));
    laborer.AddChore(new CLogChore(&laborer, kZuzChoreFreeSpace, "c", log));
    laborer.AddChore(new CLogChore(&laborer, kZuzChoreRemove, "d", log));
    // Only chores of the kind asked for run, in the order they were added, and each is destroyed
    // before the next one starts. The others keep their places in the queue.
    laborer.DoChores(kZuzChoreFreeSpace);
    EXPECT_EQ(log, (Log{"a", "~a", "c", "~c"}));
    log.clear();
    laborer.DoChores(kZuzChoreAdd);
    EXPECT_EQ(log, (Log{"b", "~b"}));
    EXPECT_EQ(laborer.CountChores(kZuzChoreRemove), 1);
    log.clear();

    // An unfinished chore waits behind the others and is not tried
    // again in the same run; a chore that raises is queued again too.
    laborer.AddChore(new CLogChore(&laborer, kZuzChoreFreeSpace, "late", log, 1));
    laborer.AddChore(new CLogChore(&laborer, kZuzChoreFreeSpace, "fails", log, 0, true));
    laborer.AddChore(new CLogChore(&laborer, kZuzChoreFreeSpace, "next", log));
    laborer.DoChores(kZuzChoreAny);
    // The remove chore left from the start comes first. The error of the raising chore does not
    // leave DoChores and does not keep the next chore from running.
    EXPECT_EQ(log, (Log{"d", "~d", "late", "fails", "next", "~next"}));
    EXPECT_EQ(laborer.CountChores(kZuzChoreAny), 2);
    log.clear();
    // The first chore has used up its one unfinished answer and now completes; the other raises
    // again and stays queued.
    laborer.DoChores(kZuzChoreAny);
    EXPECT_EQ(log, (Log{"late", "~late", "fails"}));
    log.clear();
  }
  // A laborer that goes destroys what it still holds without performing.
  EXPECT_EQ(log, (Log{"~fails"}));
}

TEST(ZuzLaborer, FindReadyGuardsTheBusyFlag) {
  std::vector<std::string> log;
  CZuzLaborer laborer;
  laborer.AddChore(new CLogChore(&laborer, kZuzChoreAdd, "a", log));
  int32_t word = 0;
  CZuzChore* found;
  {
    TZuzValueGuard<int32_t> guard(word, 1);
    // The guard has set the word to 1. FindReady takes the chore out of the queue and moves the
    // guard to its busy flag, which gives the word its old value back at once.
    found = laborer.FindReady(kZuzChoreAdd, guard);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->IsBusy());
    EXPECT_EQ(word, 0) << "the guard moved to the chore";
    EXPECT_FALSE(laborer.HasChores());
    EXPECT_EQ(laborer.FindReady(kZuzChoreAdd, guard), nullptr);
  }
  EXPECT_FALSE(found->IsBusy());
  // The chore has left the queue, so the caller must delete it. That has to wait until the guard
  // is gone, as the guard still writes to the chore's flag when it ends.
  delete found;
}

TEST_F(Chores, AnAddInsideAnAddRunsBeforeTheOuterAddReturns) {
  Object first = CZuzTestObject::Make(1);
  Object second = CZuzTestObject::Make(2);
  std::vector<int32_t> entered;
  database.onEnter = [&](CZuzPersistBase& object) {
    entered.push_back(static_cast<CZuzTestObject&>(object).number);
    // The callback runs for the second object as well, so the nested add is tied to the first.
    // Inside it the add is only queued: one is pending and the object is not yet stored.
    if (&object == first.Get()) {
      database.AddObject(*second, false, nullptr);
      EXPECT_EQ(database.GetPendingAdds(), 1);
      EXPECT_FALSE(second->IsStored());
    }
  };
  database.AddObject(*first, false, nullptr);
  EXPECT_EQ(entered, (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(second->IsStored());
  EXPECT_EQ(database.GetPendingAdds(), 0);
  EXPECT_EQ(ZuzGetOperationState(), kZuzEngineIdle);
  EXPECT_FALSE(database.IsOperating());

  // Removes inside a remove likewise.
  database.onLeave = [&](CZuzPersistBase& object) {
    if (&object == first.Get()) database.RemoveObject(*second, false);
  };
  database.RemoveObject(*first, false);
  EXPECT_FALSE(second->IsStored());
  EXPECT_EQ(database.GetPendingRemoves(), 0);
}

TEST_F(Chores, AnAddChoreWaitsWhileAnAddIsUnderWay) {
  Object object = CZuzTestObject::Make(1);
  database.AddChore(new CZuzAddObjectChore(&database, object.Get(), kZuzNullTag, 0, nullptr));
  EXPECT_EQ(database.GetPendingAdds(), 1);
  {
    // Marks the engine as busy for this block, as if an add were running. DoChores then leaves the
    // chore queued instead of performing or dropping it, and the same call succeeds once the guard
    // has restored the state.
    TZuzValueGuard<int32_t> state(ZuzOperationState(), kZuzEngineBusy);
    database.DoChores(kZuzChoreAdd);
  }
  EXPECT_FALSE(object->IsStored());
  EXPECT_EQ(database.GetPendingAdds(), 1);
  database.DoChores(kZuzChoreAdd);
  EXPECT_TRUE(object->IsStored());
  EXPECT_EQ(database.GetPendingAdds(), 0);
}

// An add deferred inside another that fails every time: it is dropped and
// the outer add ends with its error; the other deferred add still runs.
TEST_F(Chores, AChoreThatAlwaysFailsEndsTheOuterAddWithItsError) {
  Object outer = CZuzTestObject::Make(1);
  Object failing = CZuzTestObject::Make(2);
  Object other = CZuzTestObject::Make(3);
  int32_t attempts = 0;
  database.onEnter = [&](CZuzPersistBase& object) {
    if (&object == outer.Get()) {
      // The failing add is queued ahead of the other one, so the other being stored shows that the
      // failure does not stop the remaining chores.
      database.AddObject(*failing, false, nullptr);
      database.AddObject(*other, false, nullptr);
    } else if (&object == failing.Get()) {
      ++attempts;
      ZuzThrowError(kZuzErrNotFound);
    }
  };
  try {
    database.AddObject(*outer, false, nullptr);
    ADD_FAILURE() << "the error was lost";
  } catch (const CZuzException& error) {
    EXPECT_EQ(error.Code(), kZuzErrNotFound);
  }
  // One attempt only: unlike a raising chore run by a plain DoChores, this one is not queued
  // again. The outer object stays stored although its add ended with an error.
  EXPECT_EQ(attempts, 1);
  EXPECT_TRUE(outer->IsStored());
  EXPECT_TRUE(other->IsStored());
  EXPECT_FALSE(failing->IsStored());
  EXPECT_EQ(database.GetPendingAdds(), 0);
  EXPECT_FALSE(database.HasChores());
  EXPECT_EQ(ZuzGetOperationState(), kZuzEngineIdle);

  // A direct add that fails passes its error after the state is restored.
  try {
    // The callback is still set, so this add fails in the same way, now without an outer add
    // around it.
    database.AddObject(*failing, false, nullptr);
    ADD_FAILURE();
  } catch (const CZuzException& error) {
    EXPECT_EQ(error.Code(), kZuzErrNotFound);
  }
  EXPECT_FALSE(database.IsOperating());
  EXPECT_EQ(ZuzGetOperationState(), kZuzEngineIdle);
}

TEST(ZuzLaborer, RingOfLaborers) {
  std::vector<std::string> log;
  CZuzLaborer first;
  {
    CZuzLaborer second;
    EXPECT_EQ(CZuzLaborer::GetCurrent(), &second);
    first.AddChore(new CLogChore(&first, kZuzChoreFreeSpace, "1", log));
    second.AddChore(new CLogChore(&second, kZuzChoreFreeSpace, "2", log));
    // The round starts at the current laborer, the one made last, so its chore runs before that of
    // the older one.
    CZuzLaborer::DoAllChores(kZuzChoreAny);
    EXPECT_EQ(log, (std::vector<std::string>{"2", "~2", "1", "~1"}));
  }
  EXPECT_NE(CZuzLaborer::GetCurrent(), nullptr);
  // Follows the ring until it is back at the start. If no other laborer is left, the first is its
  // own successor and the body never runs; a broken ring would give null and fail the assertion.
  for (CZuzLaborer* laborer = first.GetNextLaborer(); laborer != &first; laborer = laborer->GetNextLaborer())
    ASSERT_NE(laborer, nullptr);
}

}  // namespace
