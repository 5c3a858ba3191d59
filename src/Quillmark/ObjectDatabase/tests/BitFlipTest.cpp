// Bit flips in a committed file, one table over the areas of the file (the
// header's fields and its unused rest, the index, catalogue and free-space
// nodes, the object records and the free extents): one bit or a whole byte
// flipped at places spread over each area is either found (the file does not
// open, or opens damaged, or is found damaged when the damaged part is read;
// the damage names the file and the file then takes no commit and keeps its
// bytes), or harmless (the same objects read back, and the file takes a
// commit of new objects after which it reads back whole and passes the full
// check), or, inside object records only, a changed value of one object that
// no index holds (a flag), which no check of counts, order, links and index
// keys can see; a changed value an index also holds (a number) is found by
// the full check.
#include "DatabaseFileFixture.h"

#include "ZuzCollection.h"
#include "ZuzError.h"
#include "ZuzFileIO.h"
#include "ZuzFreeSpace.h"
#include "ZuzIndexRecords.h"
#include "ZuzIntegrity.h"
#include "ZuzPersist.h"
#include "ZuzTestCatalogue.h"
#include "ZuzTestFiles.h"
#include "ZuzTypes.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

enum class EArea { HeaderFields, UnusedHeader, Nodes, FreeSpaceNodes, ObjectRecords, FreeExtents };

const char* AreaName(EArea area) {
  switch (area) {
    case EArea::HeaderFields:
      return "header fields";
    case EArea::UnusedHeader:
      return "unused header";
    case EArea::Nodes:
      return "index and catalogue nodes";
    case EArea::FreeSpaceNodes:
      return "free-space nodes";
    case EArea::ObjectRecords:
      return "object records";
    case EArea::FreeExtents:
      return "free extents";
  }
  return "?";
}

enum class EOutcome { Found, FoundByFullCheck, Harmless, OneValue };

const char* OutcomeName(EOutcome outcome) {
  switch (outcome) {
    case EOutcome::Found:
      return "found";
    case EOutcome::FoundByFullCheck:
      return "found by the full check";
    case EOutcome::Harmless:
      return "harmless";
    case EOutcome::OneValue:
      return "one value";
  }
  return "?";
}

// What each area may come to, the fewest places it is flipped at, and how
// many flips in a thousand may change what is read (or what a commit then
// writes) unseen.
struct SAreaCase {
  EArea area;
  std::set<EOutcome> allowed;
  size_t fewestPlaces;
  size_t unseenPerThousand;
};

// Unseen in nodes: a catalogue record's count of its indexes, or another
// field of its own indexes that keeps the record whole (what a later commit
// then writes differs).
const SAreaCase kAreaCases[] = {
    {EArea::HeaderFields, {EOutcome::Found, EOutcome::FoundByFullCheck, EOutcome::Harmless}, 44, 0},
    {EArea::UnusedHeader, {EOutcome::Harmless}, 8, 0},
    {EArea::Nodes, {EOutcome::Found, EOutcome::FoundByFullCheck, EOutcome::Harmless}, 100, 10},
    {EArea::FreeSpaceNodes, {EOutcome::Found, EOutcome::FoundByFullCheck, EOutcome::Harmless}, 8, 0},
    {EArea::ObjectRecords,
     {EOutcome::Found, EOutcome::FoundByFullCheck, EOutcome::Harmless, EOutcome::OneValue},
     100,
     0},
    {EArea::FreeExtents, {EOutcome::Harmless}, 8, 0},
};

// Syncing proves nothing here and slows each of the many commits.
class NoSyncIO : public CZuzFileIO {
 public:
  int Sync(int) override { return 0; }
  int SyncFolderOf(const std::string&) override { return 0; }
};

class BitFlips : public CZuzDatabaseFileTest {
 protected:
  void SetUp() override {
    CZuzDatabaseFileTest::SetUp();
    CZuzFileIO::SetCurrent(&noSync);
  }
  void TearDown() override { CZuzFileIO::SetCurrent(nullptr); }

  NoSyncIO noSync;
  // The area of every byte of the file at `path`.
  std::vector<EArea> MapAreas(const ZuzStoredObjects& stored) {
    std::vector<EArea> areas(ZuzReadWholeFile(Native(path)).size(), EArea::Nodes);
    auto paint = [&](uint32_t from, uint32_t length, EArea area) {
      for (uint32_t at = from; at < from + length && at < areas.size(); ++at) areas[at] = area;
    };
    paint(0, 44, EArea::HeaderFields);
    paint(44, 256 - 44, EArea::UnusedHeader);
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessRead);
    CZuzFormat* format = database->GetReadFormat();
    for (const auto& [id, entry] : stored) {
      TZuzSwizzler<CZuzPersistBase> object;
      ZuzFindObject(object, database.Get(), entry.classID, id, false);
      if (object) paint(object->GetMark(), object->GetRecordSize(format), EArea::ObjectRecords);
    }
    TZuzSwizzler<CZuzCollection> root;
    database->GetFreeListRoot().Load(root, CZuzFreeList::kClassID, database.Get(), false, kZuzRootFreeSpace);
    std::vector<CZuzCollection*> nodes;
    if (root) nodes.push_back(root.Get());
    std::vector<TZuzSwizzler<CZuzCollection>> held;
    for (size_t i = 0; i < nodes.size(); ++i) {
      CZuzCollection* node = nodes[i];
      paint(node->GetMark(), node->GetRecordSize(format), EArea::FreeSpaceNodes);
      if (node->IsLeaf()) continue;
      for (int32_t k = 0; k < node->GetCount(); ++k) {
        TZuzSwizzler<CZuzPersistBase> child;
        node->GetEntryObject(child, k);
        if (auto* collection = dynamic_cast<CZuzCollection*>(child.Get())) {
          held.emplace_back(collection);
          nodes.push_back(collection);
        }
      }
    }
    std::vector<EZuzFreeListEntry> extents;
    CZuzFreeList::Collect(
        *database,
        [](void* context, const EZuzFreeListEntry& extent) {
          static_cast<std::vector<EZuzFreeListEntry>*>(context)->push_back(extent);
        },
        &extents);
    for (const EZuzFreeListEntry& extent : extents) paint(extent.mark, extent.length, EArea::FreeExtents);
    return areas;
  }

  // Opens the damaged file for writing and tells what came of it; `why`
  // says what went wrong when it is none of the outcomes.
  std::optional<EOutcome> Try(const std::vector<uint8_t>& damaged, const ZuzStoredObjects& stored,
                              std::string& why) {
    ZuzWriteWholeFile(Native(path), damaged);
    TZuzSwizzler<CZuzDatabaseBase> database;
    try {
      database = ZuzOpenDatabaseFile(path, kZuzAccessReadWrite);
    } catch (const CZuzException&) {}
    if (!database) return EOutcome::Found;
    std::optional<ZuzStoredObjects> now;
    if (!database->IsDamaged()) {
      try {
        now = Contents(*database);
      } catch (const CZuzException& error) {
        why = "reading failed with error " + std::to_string(error.Code()) + " and no damage noted: ";
      }
    }
    if (database->IsDamaged()) {
      const std::string damage = database->GetDamage();
      database->SetCloseAction(4 | 8);
      EXPECT_FALSE(database->Commit(false, true, nullptr));
      database->Close(0);
      database.Clear();
      if (damage.find(Native(path) + ": the file is damaged") != 0) {
        why = "the damage does not name the file: " + damage;
        return std::nullopt;
      }
      if (ZuzReadWholeFile(Native(path)) != damaged) {
        why = "a damaged file was written";
        return std::nullopt;
      }
      return EOutcome::Found;
    }
    if (!now) return std::nullopt;
    // The full check may find what reading does not (a free list over
    // records, a moved mark); the file then takes no commit.
    if (!database->CheckIntegrity(true).empty()) {
      database->SetCloseAction(4 | 8);
      EXPECT_FALSE(database->Commit(false, true, nullptr));
      database->Close(0);
      return EOutcome::FoundByFullCheck;
    }
    if (*now != stored) {
      database->Close(0);
      return OneValueDiffers(*now, stored, why) ? std::optional(EOutcome::OneValue) : std::nullopt;
    }
    // The same objects: the file must also take a commit and stay whole.
    ZuzStoredObjects expected = stored;
    try {
      expected.merge(AddObjects(*database, 20, 5000));
      if (!database->Commit(false, true, nullptr)) {
        why = "the commit of new objects failed";
        return std::nullopt;
      }
    } catch (const CZuzException& error) {
      why = "the commit of new objects raised error " + std::to_string(error.Code());
      return std::nullopt;
    }
    database->Close(0);
    database.Clear();
    try {
      TZuzSwizzler<CZuzDatabaseBase> again = ZuzOpenDatabaseFile(path, kZuzAccessRead);
      if (!again || again->IsDamaged() || Contents(*again) != expected) {
        why = "after a commit the file reads back otherwise";
        return std::nullopt;
      }
      const std::vector<std::string> problems = ZuzCheckIntegrity(*again);
      if (!problems.empty()) {
        why = "after a commit the full check finds: " + problems.front();
        return std::nullopt;
      }
    } catch (const CZuzException& error) {
      why = "after a commit reading raised error " + std::to_string(error.Code());
      return std::nullopt;
    }
    return EOutcome::Harmless;
  }

  // The same objects of the same classes, all but one with the same values.
  static bool OneValueDiffers(const ZuzStoredObjects& now, const ZuzStoredObjects& stored, std::string& why) {
    if (now.size() != stored.size()) {
      why = std::to_string(now.size()) + " objects read, " + std::to_string(stored.size()) + " stored";
      return false;
    }
    int differing = 0;
    for (auto i = now.begin(), j = stored.begin(); i != now.end(); ++i, ++j) {
      if (i->first != j->first || i->second.classID != j->second.classID) {
        why = "object " + std::to_string(j->first) + " read as object " + std::to_string(i->first) +
              " of class " + std::to_string(i->second.classID);
        return false;
      }
      differing += i->second != j->second;
    }
    if (differing != 1) why = std::to_string(differing) + " objects differ";
    return differing == 1;
  }
};

TEST_F(BitFlips, EveryAreaFindsTheFlipOrHoldsIt) {
  ZuzStoredObjects stored;
  {
    // Removals and a second commit leave free extents and a free list.
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    stored = AddObjects(*database, 300, 1);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    for (int32_t id = 5; id <= 300; id += 7) {
      TZuzSwizzler<CZuzPersistBase> object;
      ZuzFindObject(object, database.Get(), stored[id].classID, id, false);
      ASSERT_TRUE(object);
      database->RemoveObject(*object, false);
      stored.erase(id);
    }
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    database->Close(0);
  }
  const std::vector<uint8_t> original = ZuzReadWholeFile(Native(path));
  const std::vector<EArea> areas = MapAreas(stored);
  // Every byte of the header's fields; elsewhere a stride that meets each
  // byte position within records.
  std::vector<size_t> places;
  for (size_t at = 0; at < original.size(); at += at < 44 ? 1 : 19) places.push_back(at);
  std::map<EArea, std::map<EOutcome, int>> seen;
  for (const SAreaCase& area : kAreaCases) {
    SCOPED_TRACE(AreaName(area.area));
    size_t placesInArea = 0;
    std::vector<std::string> unseen;
    for (const size_t at : places) {
      if (areas[at] != area.area) continue;
      ++placesInArea;
      for (const uint8_t mask : {uint8_t(1u << (at % 8)), uint8_t(0xFF)}) {
        std::vector<uint8_t> damaged = original;
        damaged[at] ^= mask;
        std::string why;
        const std::optional<EOutcome> outcome = Try(damaged, stored, why);
        if (!outcome) {
          unseen.push_back("flip " + std::to_string(mask) + " at " + std::to_string(at) + ": " + why);
          continue;
        }
        ++seen[area.area][*outcome];
        EXPECT_TRUE(area.allowed.count(*outcome))
            << "flip " << int(mask) << " at " << at << " came out " << OutcomeName(*outcome);
      }
    }
    EXPECT_GE(placesInArea, area.fewestPlaces);
    std::string listed;
    for (const std::string& line : unseen) listed += "\n" + line;
    EXPECT_LE(unseen.size() * 1000, 2 * placesInArea * area.unseenPerThousand) << listed;
    if (!unseen.empty()) std::printf("unseen in %s:%s\n", AreaName(area.area), listed.c_str());
  }
  for (const auto& [area, outcomes] : seen) {
    std::printf("%-26s", AreaName(area));
    for (const auto& [outcome, count] : outcomes) std::printf("  %s %d", OutcomeName(outcome), count);
    std::printf("\n");
  }
}

}  // namespace
