// BufferModel: the model of one decoder input buffer (the P-STD buffer of
// an elementary stream). Packetisers push access units and add the bytes
// they pack; the scheduler drains the model at each pack's SCR, removing
// the units whose decoding time has come. A unit due before all of it has
// arrived is an underflow (reported, result 21); a fill above the capacity
// is answered as a negated fill level for the packetiser to report.
//
// The units are held in a ring in arrival order. The ring starts with 64
// slots and grows (keeping the order, oldest first) whenever a unit would
// not fit, so no unit ever overwrites another; readers walk it from
// ReadIndex() with Next() for Count() units, or until an empty unit.
#pragma once

#include <cstdint>
#include <vector>

#include "MString.h"

class BufferModel {
 public:
  struct Unit {
    double dts = 0;
    int32_t bytes_in = 0;  // bytes of the unit delivered so far
    int32_t size = 0;      // the unit's coded size
    int32_t tag = 0;       // the pusher's value
  };
  static constexpr int32_t kInitialSlots = 64;
  static constexpr int32_t kUnderflow = 21;

  BufferModel();
  virtual ~BufferModel();

  void SetCapacity(int32_t bytes) { capacity = bytes; }
  int32_t GetCapacity() const { return capacity; }
  int32_t GetFullness() const { return fullness; }
  bool HasRoom(int32_t bytes) const { return capacity - fullness >= bytes; }
  void SetName(const char16_t* text);
  const MString& GetName() const { return name; }
  double GetLastScr() const { return last_scr; }
  double GetOldestDts() const { return oldest_dts; }

  int PushAccessUnit(double dts, int32_t size, int32_t tag);
  // The new fullness, negated when it exceeds the capacity; a count of 0
  // answers the fullness unchanged.
  int32_t AddBytes(int32_t count);
  // Removes the newest unit; count (minus the bytes added for it) is added
  // to the fullness.
  void PopLast(int32_t count);
  // 0, or 21 after an underflow (reported as an error).
  int Drain(double scr);

  void SetCarriedTime(double time) { carried_time = time; }
  double GetCarriedTime() const { return carried_time; }

  // The ring: its slots, their number, the oldest and newest units held,
  // how many are held, and the slot after a slot.
  const std::vector<Unit>& Units() const { return units; }
  std::vector<Unit>& Units() { return units; }
  int32_t Slots() const { return static_cast<int32_t>(units.size()); }
  int32_t ReadIndex() const { return read_index; }
  int32_t LastIndex() const { return Previous(write_index); }
  int32_t Count() const;
  int32_t Next(int32_t index) const { return index + 1 == Slots() ? 0 : index + 1; }
  int32_t Previous(int32_t index) const { return index == 0 ? Slots() - 1 : index - 1; }

 private:
  void Grow();

  int32_t capacity = 0;
  int32_t fullness = 0;
  double last_scr = 0;
  double oldest_dts = 0;
  MString name;
  double carried_time = 0;
  std::vector<Unit> units;
  int32_t read_index = 0;
  int32_t write_index = 0;
};
