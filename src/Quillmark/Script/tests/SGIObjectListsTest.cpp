// Tests of the older script's object, name and time lists: reordering by
// names, taking an element by scope and title set, shifting times earlier
// and later, exact name look-ups and the two-part lists kept in step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MStringList.h"
#include "SGIObjectLists.h"
#include "SGIScriptClasses.h"

namespace {

using Lines = std::vector<std::string>;

// A track named name with a scope and parent name.
std::unique_ptr<MTrack> ListedTrack(const char16_t* name, int32_t scope = 7, const char16_t* parent = u"") {
  auto track = std::make_unique<MTrack>();
  track->SetName(name);
  // With scope 7 SetScope is not called, so the track keeps the scope it was constructed with and
  // the parent argument goes unused.
  if (scope != 7) {
    const MString parentName(parent);
    track->SetScope(scope, &parentName);
  }
  return track;
}

Lines ListNames(const ObjectList& list) {
  Lines names;
  // The list is walked through raw pointers, so the tracks it names must still be alive here. A
  // name comes out once for each place its object holds in the list.
  for (const MObj* object : list.GetObjects()) names.push_back(object->GetName().ToUtf8());
  return names;
}

std::string ListTime(const CTimecode& time) {
  MString text;
  time.GetTime(text);
  return text.ToUtf8();
}

TEST(SGIObjectLists, ReorderByNames) {
  struct Case {
    std::vector<const char16_t*> names;
    bool result;
    Lines order;
  };
  // Success leaves exactly the named objects in the order of the names: "b", "a" drops "c" from
  // the list, and a repeated name puts the same object in twice. One name without an object fails
  // the whole call and changes nothing, even when an earlier name matched, as with "b", "x". No
  // names at all counts as success and leaves the order alone. "A" does not match "a", so case
  // counts.
  const Case cases[] = {
      {{u"b", u"a"}, true, {"b", "a"}}, {{u"b", u"x"}, false, {"a", "b", "c"}},
      {{}, true, {"a", "b", "c"}},      {{u"c", u"c", u"a"}, true, {"c", "c", "a"}},
      {{u"A"}, false, {"a", "b", "c"}},
  };
  auto a = ListedTrack(u"a"), b = ListedTrack(u"b"), c = ListedTrack(u"c");
  for (const Case& k : cases) {
    // The trace label reads the first expected name, so a new case needs a non-empty order.
    SCOPED_TRACE(k.order.front());
    // The list is built anew for each case because a successful reorder rewrites it.
    ObjectList list;
    list.Append(a.get());
    list.Append(b.get());
    list.Append(c.get());
    MStringList names;
    for (const char16_t* name : k.names) names.Add(name);
    EXPECT_EQ(list.ReorderByNames(names), k.result);
    EXPECT_EQ(ListNames(list), k.order);
  }
  // GetNames, AssignFrom, RemoveAll: the objects stay with their owner.
  ObjectList list;
  list.Append(b.get());
  list.Append(a.get());
  ObjectList copy;
  copy.Append(c.get());
  // AssignFrom replaces what the copy held: "c" was appended before it, yet only "b" and "a" are
  // found afterwards. GetNames likewise clears its output first, since "stale" is gone from the
  // two names.
  copy.AssignFrom(list);
  MStringList names;
  names.Add(u"stale");
  copy.GetNames(names);
  // Both names are dereferenced below, so a wrong count has to end the test here.
  ASSERT_EQ(names.GetSize(), 2);
  EXPECT_EQ(names.GetAt(0)->ToUtf8(), "b");
  EXPECT_EQ(names.GetAt(1)->ToUtf8(), "a");
  copy.RemoveAll();
  EXPECT_EQ(copy.GetCount(), 0);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(a->GetName().ToUtf8(), "a");
}

TEST(SGIObjectLists, TakeElementByScopeAndTitleSet) {
  auto south = ListedTrack(u"t", 3, u"south");
  auto north = ListedTrack(u"t", 3, u"north");
  auto manager = ListedTrack(u"t", 1, u"ignored");
  auto loose = ListedTrack(u"t");
  auto other = ListedTrack(u"u", 3, u"north");
  struct Case {
    int32_t scope;
    const char16_t* parent;
    const char16_t* name;  // null: TakeFirstOfScope
    MObj* taken;
  };
  // Scope 3 compares the parent name as well, while scope 1 disregards it: the manager track was
  // given "ignored" and is found under "anything". Asking for scope 7 does not reach the loose
  // track although its name matches. Names compare with case, so "T" misses.
  const Case cases[] = {
      {3, u"north", u"t", north.get()},      {3, u"west", u"t", nullptr},
      {1, u"anything", u"t", manager.get()}, {7, u"", u"t", nullptr},
      {5, u"north", u"t", nullptr},          {3, u"north", u"T", nullptr},
      {3, u"north", nullptr, north.get()},   {3, u"south", nullptr, south.get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.scope) + MString(c.parent).ToUtf8());
    ObjectList list;
    // The order of appending matters to TakeFirstOfScope: north and other share scope 3 and parent
    // "north", and north is expected because it comes first.
    for (MTrack* track : {loose.get(), south.get(), north.get(), manager.get(), other.get()})
      list.Append(track);
    MObj* taken =
        c.name ? list.TakeElement(c.scope, c.parent, c.name) : list.TakeFirstOfScope(c.scope, c.parent);
    EXPECT_EQ(taken, c.taken);
    // A hit removes just the one element, leaving four of the five, and a miss removes none.
    // Taking does not delete the track, which its unique_ptr still owns.
    EXPECT_EQ(list.GetCount(), c.taken ? 4 : 5);
  }
}

TEST(SGIObjectLists, ShiftEarlierStopsAtATimeBeforeTheOffset) {
  const CTimecode offset(0, 0, 10, 0, kFrameType30);
  auto a = ListedTrack(u"a");
  TimedObjectList timed;
  NameTimecodeList named;
  // The times are out of order on purpose. With an offset of 10 seconds, 12 becomes 2, then 5 lies
  // before the offset and ends the call with false. The 20 is not reached, and the 2 already
  // written is not undone.
  for (int second : {12, 5, 20}) {
    const CTimecode time(0, 0, static_cast<uint16_t>(second), 0, kFrameType30);
    timed.Add(time, a.get());
    named.Add(time, u"n");
  }
  EXPECT_FALSE(timed.ShiftEarlier(offset));
  EXPECT_FALSE(named.ShiftEarlier(offset));
  Lines timedTimes, namedTimes;
  CTimecode time;
  // GetFirst and GetNext return the object and write its time into the argument; null ends the
  // walk.
  for (MObj* object = timed.GetFirst(time); object; object = timed.GetNext(time))
    timedTimes.push_back(ListTime(time));
  for (const MString* name = named.GetFirst(time); name; name = named.GetNext(time))
    namedTimes.push_back(ListTime(time));
  EXPECT_EQ(timedTimes, (Lines{"00:00:02:00", "00:00:05:00", "00:00:20:00"}));
  EXPECT_EQ(namedTimes, timedTimes);

  // All at or after the offset: all shifted. Later: every time moves.
  NameTimecodeList later;
  // A time equal to the offset may still be shifted: 0:10 becomes 0:00 and 1:00 becomes 0:50.
  // Adding 1 second and 15 frames afterwards gives 0:01:15 and 0:51:15.
  later.Add(CTimecode(0, 0, 10, 0, kFrameType30), u"x");
  later.Add(CTimecode(0, 1, 0, 0, kFrameType30), u"y");
  EXPECT_TRUE(later.ShiftEarlier(offset));
  later.ShiftLater(CTimecode(0, 0, 1, 15, kFrameType30));
  Lines laterTimes;
  for (const MString* name = later.GetFirst(time); name; name = later.GetNext(time))
    laterTimes.push_back(name->ToUtf8() + "@" + ListTime(time));
  EXPECT_EQ(laterTimes, (Lines{"x@00:00:01:15", "y@00:00:51:15"}));
}

TEST(SGIObjectLists, NamedAndTimedObjectIteration) {
  auto a = ListedTrack(u"a"), b = ListedTrack(u"b");
  NamedObjectList named;
  named.Add(u"Clip", a.get());
  named.Add(u"clip", b.get());
  named.Add(u"Clip", b.get());
  // "Clip" was added twice, for a and later for b. The look-up returns the earlier pair, and
  // "clip" is a different name from both.
  EXPECT_EQ(named.FindByName(u"Clip"), a.get());
  EXPECT_EQ(named.FindByName(u"clip"), b.get());
  EXPECT_EQ(named.FindByName(u"CLIP"), nullptr);
  MString name = u"untouched";
  std::vector<MObj*> objects;
  for (MObj* object = named.GetFirst(name); object; object = named.GetNext(name)) objects.push_back(object);
  EXPECT_EQ(objects, (std::vector<MObj*>{a.get(), b.get(), b.get()}));
  EXPECT_EQ(name.ToUtf8(), "Clip");  // the last pair's; the end leaves it
  // The walk above has run to its end, and GetFirstObject starts again from the first pair.
  // GetNextObject goes on from there without handing out names.
  EXPECT_EQ(named.GetFirstObject(), a.get());
  EXPECT_EQ(named.GetNextObject(), b.get());

  TimedObjectList timed;
  // Both getters answer null on an empty list instead of needing a count check first.
  EXPECT_EQ(timed.GetLastObject(), nullptr);
  EXPECT_EQ(timed.GetFirstObject(), nullptr);
  timed.Add(CTimecode(0, 0, 1, 0, kFrameType30), a.get());
  timed.Add(CTimecode(0, 0, 2, 0, kFrameType30), b.get());
  EXPECT_EQ(timed.GetLastObject(), b.get());
  timed.RemoveAll();
  EXPECT_EQ(timed.GetCount(), 0);
}

TEST(SGIObjectLists, TwoPartListsFromParallelLists) {
  MStringList names;
  names.Add(u"a");
  names.Add(u"b");
  CTimecodeList times;
  times.Add(CTimecode(0, 0, 1, 0, kFrameType30));
  times.Add(CTimecode(0, 0, 2, 0, kFrameType30));
  times.Add(CTimecode(0, 0, 3, 0, kFrameType30));  // beyond the names: left out
  NameTimecodeList timed;
  // Pairs are made by position: three times and two names give two pairs.
  timed.AddAll(times, names);
  EXPECT_EQ(timed.GetCount(), 2);

  CDurationList spans;
  CDuration span;
  span.SetStartTime(CTimecode(0, 0, 1, 0, kFrameType30));
  span.SetDuration(CTimecode(0, 0, 0, 10, kFrameType30));
  spans.Add(span);
  // The same span object is changed and added again. The first entry must keep its start of 1
  // second, so the list has to hold its own copy. The duration of 10 frames carries over to the
  // second entry.
  span.SetStartTime(CTimecode(0, 0, 4, 0, kFrameType30));
  spans.Add(span);
  NameDurationList durations;
  CDuration out;
  EXPECT_EQ(durations.GetLast(out), nullptr);
  durations.AddAll(spans, names);
  // Only the start moves: 1 second plus 1 minute gives 00:01:01:00, while the duration stays at 10
  // frames.
  durations.ShiftLater(CTimecode(0, 1, 0, 0, kFrameType30));
  Lines seen;
  for (const MString* name = durations.GetFirst(out); name; name = durations.GetNext(out))
    seen.push_back(name->ToUtf8() + "@" + ListTime(out.GetStartTime()) + "+" + ListTime(out.GetDuration()));
  EXPECT_EQ(seen, (Lines{"a@00:01:01:00+00:00:00:10", "b@00:01:04:00+00:00:00:10"}));
  const MString* last = durations.GetLast(out);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->ToUtf8(), "b");
}

}  // namespace
