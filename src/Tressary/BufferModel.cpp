// The decoder buffer model: its ring of access units, filling and draining.
#include "BufferModel.h"

#include "MessageAction.h"

BufferModel::BufferModel() : units(kInitialSlots) {}

BufferModel::~BufferModel() = default;

void BufferModel::SetName(const char16_t* text) { name.Format(u"%s", text ? text : u""); }

int32_t BufferModel::Count() const {
  const int32_t held = write_index - read_index;
  return held < 0 ? held + Slots() : held;
}

void BufferModel::Grow() {
  // Oldest first into a ring twice the size: the order is kept and the
  // indices stay meaningful for the readers that walk the ring.
  const int32_t held = Count();
  std::vector<Unit> grown(units.size() * 2);
  for (int32_t i = 0, from = read_index; i < held; ++i, from = Next(from)) grown[i] = units[from];
  units.swap(grown);
  read_index = 0;
  write_index = held;
}

int BufferModel::PushAccessUnit(double dts, int32_t size, int32_t tag) {
  // One slot always stays free, so that a full ring is never read as empty.
  if (Count() == Slots() - 1) Grow();
  if (oldest_dts == 0) oldest_dts = dts;
  Unit& unit = units[write_index];
  unit.dts = dts;
  unit.size = size;
  unit.tag = tag;
  write_index = Next(write_index);
  return 0;
}

int32_t BufferModel::AddBytes(int32_t count) {
  if (count == 0) return fullness;
  units[LastIndex()].bytes_in += count;
  fullness += count;
  return fullness > capacity ? -fullness : fullness;
}

void BufferModel::PopLast(int32_t count) {
  Unit& unit = units[LastIndex()];
  unit.dts = 0;
  unit.bytes_in = 0;
  unit.size = 0;
  write_index = LastIndex();
  fullness += count;
}

int BufferModel::Drain(double scr) {
  last_scr = scr;
  auto underflow = [&](double dts) {
    MString text;
    text.Format(u"Video or Audio Buffer underflow: (Dts: %d, SCR %d)", static_cast<int32_t>(dts),
                static_cast<int32_t>(scr));
    CMessageAction::Error(nullptr, text.c_str());
    return kUnderflow;
  };
  // The ring's read slot is always within the ring; an empty ring stops
  // at its (cleared) read slot.
  while (Count() > 0) {
    Unit& unit = units[read_index];
    if (unit.bytes_in == 0) return 0;
    if (unit.dts > scr) return 0;
    if (unit.size > 0 && unit.bytes_in < unit.size) return underflow(unit.dts);
    const bool sized = unit.size > 0;
    fullness -= unit.bytes_in;
    unit.dts = 0;
    unit.bytes_in = 0;
    unit.size = 0;
    read_index = Next(read_index);
    oldest_dts = units[read_index].dts;
    if (fullness < 0 && sized) return underflow(units[read_index].dts);
  }
  return 0;
}
