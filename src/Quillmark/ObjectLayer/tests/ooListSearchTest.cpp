// Sorted lists find places and keyed elements by halving while their
// stored keys stand in order, and by walking otherwise: both must answer
// exactly as a plain walk over the entries does. A model list (a walk over
// a vector) judges random insertions with equal keys, re-sorting after key
// changes (in place and moving), keyed walks of every relation in both
// directions, and a list put out of order by an insertion at an index.
#include "ooTestClasses.h"

#include "ooIterator.h"
#include "ooKey.h"
#include "ooList.h"
#include "ooObjectCache.h"

#include "ScopeLocks.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

class ListSearch : public ooDatabaseTest {};

// The model: the elements in list order, placed as the list's own walk
// places them (before the first element whose key is above).
struct Model {
  std::vector<ooTestThing*> order;

  void Add(ooTestThing* thing) {
    size_t at = 0;
    while (at < order.size() && !(thing->number < order[at]->number)) ++at;
    order.insert(order.begin() + long(at), thing);
  }
  void Refresh(ooTestThing* thing) {
    for (size_t i = 0; i < order.size(); ++i)
      if (order[i] == thing) {
        order.erase(order.begin() + long(i));
        break;
      }
    Add(thing);
  }
  std::vector<ooTestThing*> Matching(int32_t value, uint32_t relation, bool forward) const {
    std::vector<ooTestThing*> found;
    for (ooTestThing* thing : order) {
      const uint32_t raw = thing->number < value ? 1 : thing->number == value ? 2 : 4;
      if (raw & relation) found.push_back(thing);
    }
    if (!forward) std::reverse(found.begin(), found.end());
    return found;
  }
};

std::vector<ooTestThing*> ListElements(ooList& list) {
  std::vector<ooTestThing*> elements;
  for (int32_t i = 0; i < list.GetCount(); ++i)
    elements.push_back(dynamic_cast<ooTestThing*>(list.GetObjectAt(i)));
  return elements;
}

std::vector<ooTestThing*> SearchWalk(ooList& list, int32_t value, uint32_t relation, bool forward) {
  ooLongKey key(kTestNumberId, value);
  key.SetRelation(relation);
  std::unique_ptr<ooIterator> walk(list.NewIterator(&key, forward));
  std::vector<ooTestThing*> found;
  for (ooObj* at = ooIterator::SafeCurrent(walk.get()); at; at = ooIterator::SafeNext(walk.get()))
    found.push_back(dynamic_cast<ooTestThing*>(at));
  return found;
}

// Every keyed walk the list answers against the model's.
void ExpectWalksAgree(ooList& list, const Model& model, const char* stage) {
  for (const int32_t value : {-1, 0, 7, 20, 39, 40, 1000})
    for (const uint32_t relation : {1u, 2u, 3u, 4u, 5u, 6u})
      for (const bool forward : {true, false})
        EXPECT_EQ(SearchWalk(list, value, relation, forward), model.Matching(value, relation, forward))
            << stage << ": value " << value << ", relation " << relation
            << (forward ? " forward" : " backward");
}

TEST_F(ListSearch, HalvingAnswersAsTheWalkOverTheEntries) {
  TZuzSwizzler<CZuzPersistBase> made;
  {
    StGlobalLock lock;
    ZuzCreateObject(made, uint32_t(kooFlatListClassId), nullptr);
  }
  TZuzSwizzler<ooFlatList> list(dynamic_cast<ooFlatList*>(made.Get()));
  list->InitNew();
  list->SetObjectClassId(kTestThingClassId);
  list->SetListClassId(kListLongKey);
  list->SetListTag(kTestNumberId);
  list->SetUnique(false);

  std::mt19937 random(61);
  std::uniform_int_distribution<int32_t> pick(0, 39);
  std::vector<TZuzSwizzler<ooTestThing>> things;
  Model model;
  for (int32_t i = 0; i < 160; ++i) {
    things.push_back(ooTestThing::Make(pick(random)));
    list->Add(things.back().Get(), false);
    model.Add(things.back().Get());
  }
  ASSERT_EQ(ListElements(*list), model.order);
  ExpectWalksAgree(*list, model, "inserted");

  // Key changes: small ones stay in place, others move; equal keys go
  // behind their equals, as a removal and a fresh insertion place them.
  std::uniform_int_distribution<size_t> which(0, things.size() - 1);
  for (int32_t i = 0; i < 200; ++i) {
    ooTestThing* thing = things[which(random)].Get();
    thing->number = i % 3 == 0 ? thing->number : pick(random);
    thing->Notify(int32_t(kTestNumberId), 0, 0);
    model.Refresh(thing);
    ASSERT_EQ(ListElements(*list), model.order) << "change " << i;
  }
  ExpectWalksAgree(*list, model, "re-sorted");

  // An insertion at an index puts the list out of order: places and walks
  // then follow the entries one by one.
  things.push_back(ooTestThing::Make(1000));
  list->InsertAt(things.back().Get(), 0, false);
  model.order.insert(model.order.begin(), things.back().Get());
  things.push_back(ooTestThing::Make(20));
  list->Add(things.back().Get(), false);
  model.Add(things.back().Get());
  ASSERT_EQ(ListElements(*list), model.order);
  ExpectWalksAgree(*list, model, "out of order");

  // Taking the stray entry out brings back the order and the halving.
  list->Remove(model.order.front(), false);
  model.order.erase(model.order.begin());
  things.push_back(ooTestThing::Make(5));
  list->Add(things.back().Get(), false);
  model.Add(things.back().Get());
  ASSERT_EQ(ListElements(*list), model.order);
  ExpectWalksAgree(*list, model, "in order again");
  EXPECT_EQ(
      list->IndexOf(things.back().Get()),
      int32_t(std::find(model.order.begin(), model.order.end(), things.back().Get()) - model.order.begin()));
  ooObjectHolder::Clear();
}

}  // namespace
