// Interval sets and held byte runs of the rollback journal.
#include "ZuzIntervals.h"

#include <algorithm>
#include <cstring>

// Keeps ranges and byte runs in ordered maps keyed by start, so an operation finds the first entry
// it can affect with upper_bound and one step back, then walks forward while entries still meet
// the request. Insertion fuses whatever overlaps or touches, which keeps stored entries disjoint
// with a gap between neighbours. Cutting and clipping only shrink, split or remove entries, so
// that rule survives them.
void CZuzIntervals::Add(uint64_t start, uint64_t end) {
  if (start >= end) return;
  auto it = m_ranges.upper_bound(start);
  if (it != m_ranges.begin() && std::prev(it)->second >= start) --it;
  while (it != m_ranges.end() && it->first <= end) {
    start = std::min(start, it->first);
    end = std::max(end, it->second);
    it = m_ranges.erase(it);
  }
  m_ranges.emplace(start, end);
}

// Cuts the range out of whatever overlaps it and puts back the parts that stick out: [0, 100) less
// [20, 40) leaves [0, 20) and [40, 100).
void CZuzIntervals::Subtract(uint64_t start, uint64_t end) {
  if (start >= end) return;
  auto it = m_ranges.upper_bound(start);
  // Strictly greater, unlike Add: a range that ends exactly at start shares no byte with the cut.
  if (it != m_ranges.begin() && std::prev(it)->second > start) --it;
  while (it != m_ranges.end() && it->first < end) {
    const uint64_t first = it->first, last = it->second;
    it = m_ranges.erase(it);
    if (first < start) m_ranges.emplace(first, start);
    if (last > end) {
      m_ranges.emplace(end, last);
      // Ranges are disjoint, so once one reaches past end no later one can begin before it.
      break;
    }
  }
}

std::vector<std::pair<uint64_t, uint64_t>> CZuzIntervals::Gaps(uint64_t start, uint64_t end) const {
  std::vector<std::pair<uint64_t, uint64_t>> gaps;
  auto it = m_ranges.upper_bound(start);
  if (it != m_ranges.begin() && std::prev(it)->second > start) --it;
  uint64_t at = start;
  for (; it != m_ranges.end() && it->first < end && at < end; ++it) {
    if (it->first > at) gaps.emplace_back(at, it->first);
    // The first range may begin before start, and max keeps the cursor from moving backwards.
    at = std::max(at, it->second);
  }
  if (at < end) gaps.emplace_back(at, end);
  return gaps;
}

void CZuzByteRuns::Put(uint64_t offset, const uint8_t* bytes, uint64_t count) {
  if (count == 0) return;
  const uint64_t end = offset + count;
  // The first run that touches or adjoins the new bytes.
  auto it = m_runs.upper_bound(offset);
  if (it != m_runs.begin() && std::prev(it)->first + std::prev(it)->second.size() >= offset) --it;
  if (it == m_runs.end() || it->first > end) {
    m_runs.emplace(offset, std::vector<uint8_t>(bytes, bytes + count));
    return;
  }
  // Grow the first touching run in place when it starts at or before the
  // new bytes (the common case of writing forward), else start a new one.
  uint64_t start = offset;
  std::vector<uint8_t> merged;
  auto next = it;
  if (it->first <= offset) {
    start = it->first;
    merged = std::move(it->second);
    next = m_runs.erase(it);
  }
  auto cover = [&](uint64_t runStart, const std::vector<uint8_t>& run) {
    const uint64_t runEnd = runStart + run.size();
    if (runEnd > start + merged.size()) merged.resize(runEnd - start);
    std::memcpy(merged.data() + (runStart - start), run.data(), run.size());
  };
  // With [0, 4) and [6, 8) held, putting 4 bytes at 3 takes the first run as merged, grows it to 8
  // bytes for the second, and ends as one run [0, 8).
  while (next != m_runs.end() && next->first <= end) {
    cover(next->first, next->second);
    next = m_runs.erase(next);
  }
  if (end > start + merged.size()) merged.resize(end - start);
  // The new bytes are copied last, so they win over the old ones wherever both cover an offset.
  std::memcpy(merged.data() + (offset - start), bytes, count);
  m_runs.emplace(start, std::move(merged));
}

void CZuzByteRuns::ClipFrom(uint64_t offset) {
  auto it = m_runs.lower_bound(offset);
  m_runs.erase(it, m_runs.end());
  if (!m_runs.empty()) {
    auto last = std::prev(m_runs.end());
    if (last->first + last->second.size() > offset) last->second.resize(offset - last->first);
  }
}

void CZuzByteRuns::CopyOver(uint8_t* destination, uint64_t offset, uint64_t count) const {
  const uint64_t end = offset + count;
  auto it = m_runs.upper_bound(offset);
  // The run stepped back to may end before the offset; the from < to test then passes over it.
  if (it != m_runs.begin()) --it;
  for (; it != m_runs.end() && it->first < end; ++it) {
    const uint64_t runEnd = it->first + it->second.size();
    const uint64_t from = std::max(offset, it->first), to = std::min(end, runEnd);
    if (from < to)
      std::memcpy(destination + (from - offset), it->second.data() + (from - it->first), to - from);
  }
}
