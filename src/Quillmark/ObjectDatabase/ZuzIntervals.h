// Byte ranges of a file, as the rollback journal keeps them: CZuzIntervals is
// a set of disjoint half-open ranges [start, end); CZuzByteRuns holds bytes at
// offsets, later writes replacing earlier ones, merged into disjoint runs.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class CZuzIntervals {
 public:
  using Map = std::map<uint64_t, uint64_t>;  // start -> end

  void Add(uint64_t start, uint64_t end);
  void Subtract(uint64_t start, uint64_t end);
  // The parts of [start, end) that the set does not cover, in order.
  std::vector<std::pair<uint64_t, uint64_t>> Gaps(uint64_t start, uint64_t end) const;
  bool IsEmpty() const { return m_ranges.empty(); }
  void Clear() { m_ranges.clear(); }
  const Map& Ranges() const { return m_ranges; }

 private:
  Map m_ranges;
};

class CZuzByteRuns {
 public:
  using Map = std::map<uint64_t, std::vector<uint8_t>>;  // start -> bytes

  // Puts the bytes at the offset over whatever is held there.
  void Put(uint64_t offset, const uint8_t* bytes, uint64_t count);
  // Drops every byte at or beyond the offset.
  void ClipFrom(uint64_t offset);
  // Copies the held bytes that fall into [offset, offset + count) over the
  // destination, which stands for that range.
  void CopyOver(uint8_t* destination, uint64_t offset, uint64_t count) const;
  bool IsEmpty() const { return m_runs.empty(); }
  void Clear() { m_runs.clear(); }
  const Map& Runs() const { return m_runs; }

 private:
  Map m_runs;
};
