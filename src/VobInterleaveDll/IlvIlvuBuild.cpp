// ILVU building: marking the VOBUs that end an interleaved unit in every
// block of the output tree (the angle procedure for multi-angle blocks,
// the path procedure for parental and multi-story blocks), the minimum
// ILVU size and jump distance checks, regrouping each cell's VOBUs into
// ILVUs and linking the ILVUs of all VOBs in output order.
#include <algorithm>
#include <cstdio>
#include <new>

#include "DvdIlv.h"
#include "IlvInfoTree.h"
#include "IlvTrace.h"
#include "MString.h"
#include "MessageAction.h"
#include "IlvResults.h"

namespace weftwise {

namespace {

// Decides where the VOBUs of a block are cut into ILVUs, rebuilds the cells along those cuts and
// chains the result in output order. DoIlvBlock drives one block: MakeIlvu has MarkVobus set the
// ilvuEnd flags through the angle or path procedure, checks the jump distance, and may repeat with
// a higher limit. GenerateInterleaveUnit then turns the flags into real ILVUs.
// IlvVobSetInfo::LinkIlvus has to come after that, as it chains whatever units the cells hold at
// that moment. The flags and jumpLimit are the state these steps share.
uint32_t SizeOf(const VobuInfo* v) { return v->to - v->from + 1; }

// The VOBU after v in its cell, or null.
IlvVobuInfo* NextInCell(const VobuInfo* v) {
  // A VOBU's own chain stops at the end of its ILVU, so the search goes on through the following
  // units and skips empty ones.
  if (v->next) return static_cast<IlvVobuInfo*>(v->next);
  for (IlvuInfo* unit = v->ilvu ? v->ilvu->next : nullptr; unit; unit = unit->next)
    if (unit->vobus.first) return static_cast<IlvVobuInfo*>(unit->vobus.first);
  return nullptr;
}

// The VOBU after v in its VOB (crossing into the next cell), or null.
IlvVobuInfo* NextInVob(const VobuInfo* v) {
  if (IlvVobuInfo* next = NextInCell(v)) return next;
  const CellInfo* cell = v->ilvu ? v->ilvu->cell : nullptr;
  for (const CellInfo* c = cell ? cell->next : nullptr; c; c = c->next)
    if (IlvVobuInfo* first = static_cast<const IlvCellInfo*>(c)->FirstVobu()) return first;
  return nullptr;
}

// Every VOBU of the VOB in order.
std::vector<IlvVobuInfo*> VobusOf(const VobInfo* vob) {
  std::vector<IlvVobuInfo*> list;
  for (const CellInfo* c = vob->cells.first; c; c = c->next)
    for (const IlvuInfo* u = c->ilvus.first; u; u = u->next)
      for (VobuInfo* v = u->vobus.first; v; v = v->next) list.push_back(static_cast<IlvVobuInfo*>(v));
  return list;
}

}  // namespace

std::vector<IlvVobInfo*> IlvBlockInfo::Vobs() const {
  std::vector<IlvVobInfo*> list;
  for (VobInfo* v = vobs.first; v; v = v->next) list.push_back(static_cast<IlvVobInfo*>(v));
  return list;
}

void IlvBlockInfo::WriteLog(const std::string& text) const {
  IlvVobSetInfo* set = GetVobSet();
  if (set && set->owner)
    set->owner->WriteLog(text.c_str());
  else
    std::fputs(text.c_str(), stderr);
}

// The first line brings the heading with it, so an empty detailText means that no detail was
// recorded; DoIlvBlock relies on this before printing it.
void IlvBlockInfo::AddDetail(const std::string& line) {
  if (detailText.empty()) detailText = "ERROR in making ILVU.";
  detailText += "\r\n                " + line;
}

// Compares every start PTS with that of the first VOBU. A null first entry or an empty list gives
// kMissing, while a null further on counts as a mismatch.
int IlvBlockInfo::CheckPtsUnmatch(const std::vector<IlvVobuInfo*>& list) {
  if (list.empty() || !list[0]) {
    detailText = "First VOBU is NULL in IlvBlockInfo :: CheckPtsUnmatch()";
    return kMissing;
  }
  for (const IlvVobuInfo* v : list)
    if (!v || v->vobuSPtm != list[0]->vobuSPtm) return kPtsUnmatch;
  return 0;
}

// A result of 0 means that all first SCRs are equal, which is what a seamless angle change needs
// at the start of an ILVU.
int IlvBlockInfo::CheckScrOverlap(const std::vector<IlvVobuInfo*>& list) {
  if (list.empty() || !list[0]) {
    detailText = "First VOBU is NULL in IlvBlockInfo :: CheckScrOverlap()";
    return kMissing;
  }
  for (const IlvVobuInfo* v : list)
    if (!v || v->firstScr != list[0]->firstScr) return kScrOverlap;
  return 0;
}

// Returns 1 when some VOB's candidate ILVU is too small, 0 when all are large enough and -1 when
// the size cannot be judged. The tooSmall flags name the VOBs concerned; after -1 they may be
// incomplete.
int IlvBlockInfo::CheckMinIlvuSize(const std::vector<IlvVobuInfo*>& first,
                                   const std::vector<IlvVobuInfo*>& last, std::vector<int>& tooSmall) {
  tooSmall.assign(first.size(), 0);
  int result = 0;
  for (size_t i = 0; i < first.size(); ++i) {
    const IlvVobuInfo* f = first[i];
    const IlvVobuInfo* l = i < last.size() ? last[i] : nullptr;
    if (!f || !l) return -1;
    const double delta = static_cast<double>(l->lastScr) - static_cast<double>(f->firstScr);
    if (delta == 0.0) return -1;
    double s = 0.0;
    const VobuInfo* v = f;
    // Adds up sectors from first to last, crossing cells if necessary. Running off the VOB without
    // meeting the last VOBU means the pair does not belong together and gives -1.
    for (; v; v = NextInVob(v)) {
      s += SizeOf(v);
      if (v == l) break;
    }
    if (!v) return -1;
    // r is the rate of the span and m the smallest size allowed at that rate. With 201 sectors, an
    // SCR span of 90000 and a limit of 5000, r is 200 * 442368 / 27000000 = 3.28 and m is about
    // 73.4, so the ILVU is large enough. The limit of 10000 raises m to about 87.6.
    const double r = (s - 1.0) * 442368.0 / (delta * 300.0);
    double j = 0.0;
    if (jumpLimit == 5000)
      j = 0.21;
    else if (jumpLimit == 10000)
      j = 0.26;
    else
      return -1;
    const double m = (j * 671.4 + 32.0) * r / (11.0 - r);
    // A rate above 11 turns the divisor negative, and m with it, so no minimum exists and the
    // caller gets -1.
    if (!(m >= 0.0)) return -1;
    if (m >= s) {
      tooSmall[i] = 1;
      result = 1;
    }
  }
  return result;
}

// Sets the cell and VOB end flags first, because AngleColumn reads vobEnd and PathProcedure reads
// cellEnd.
int IlvBlockInfo::MarkVobus() {
  const std::vector<IlvVobInfo*> list = Vobs();
  for (IlvVobInfo* vob : list) {
    for (CellInfo* c = vob->cells.first; c; c = c->next)
      if (IlvVobuInfo* last = static_cast<IlvCellInfo*>(c)->LastVobu()) last->cellEnd = true;
    if (vob->cells.last)
      if (IlvVobuInfo* last = static_cast<IlvCellInfo*>(vob->cells.last)->LastVobu()) last->vobEnd = true;
  }
  int result = 0;
  if (m_block_type == 2 || m_block_type == 3)
    result = AngleProcedure();
  else if (m_block_type == 4 || m_block_type == 5)
    result = PathProcedure();
  else
    return kBadType;
  if (result != 0) return result;
  // All VOBs need the same number of ILVUs, since they are laid out in rounds of one ILVU per VOB
  // and MaxJumpDistance compares them column by column. The value -1 stands for no VOB counted
  // yet.
  int expected = -1;
  for (IlvVobInfo* vob : list) {
    int ends = 0;
    for (IlvVobuInfo* v : VobusOf(vob)) ends += v->ilvuEnd;
    if (expected >= 0 && ends != expected) {
      IlvError("ERROR in making ILVU. The Number of ILVU is not same in each video.");
      return kIlvuCount;
    }
    expected = ends;
  }
  return 0;
}

// Takes the cells of equal number from all VOBs as one column and handles the columns in turn. The
// walk ends at the first column where some VOB has no cell.
int IlvBlockInfo::AngleProcedure() {
  std::vector<IlvCellInfo*> cells;
  for (IlvVobInfo* vob : Vobs()) cells.push_back(vob->FirstCell());
  for (int column = 1;; ++column) {
    for (IlvCellInfo* cell : cells)
      if (!cell) return 0;
    if (const int result = AngleColumn(cells, column); result != 0) return result;
    for (IlvCellInfo*& cell : cells) cell = static_cast<IlvCellInfo*>(cell->next);
  }
}

// Steps through one column with all angles in lockstep, so a cut falls after the same VOBU number
// in every angle. In the counters, left is the number of VOBUs remaining with the current one
// included, n the number in the open ILVU and k the number of ILVUs closed so far.
int IlvBlockInfo::AngleColumn(const std::vector<IlvCellInfo*>& cells, int c) {
  int left = cells[0]->numOfVobu;
  int n = 1;
  int k = 0;
  std::vector<IlvVobuInfo*> current;
  for (IlvCellInfo* cell : cells) {
    IlvVobuInfo* first = cell->FirstVobu();
    if (!first) {
      IlvError("ERROR in making ILVU. The number of VOBU in each angle cell is different.)");
      return kMissing;
    }
    current.push_back(first);
  }
  // The start of a cell is a fixed cut, so PTS and SCR must already agree there; unlike later
  // cuts, it cannot be moved by extending an ILVU.
  const int pts = CheckPtsUnmatch(current);
  if (pts == kMissing) return pts;
  if (pts != 0) {
    AddDetail(IlvFormat("The first PTSs in CELL#%d are different at ILVU#%d.", c, k + 1));
    return kPtsUnmatch;
  }
  if (CheckScrOverlap(current) != 0) {
    AddDetail(IlvFormat("Can not put same SCRs at the first ILVU in CELL#%d between angles.", c));
    AddDetail("    Please reduce bitrate or move CELL boundary.");
    return kScrOverlap;
  }
  int result = 0;
  bool newIlvu = true;
  std::vector<IlvVobuInfo*> firstList;
  std::vector<IlvVobuInfo*> previousLast;
  std::vector<int> tooSmall;
  for (;;) {
    if (newIlvu) {
      firstList = current;
      newIlvu = false;
    }
    bool close = false;
    // An ILVU gets at least two VOBUs, except that the last VOBU of the cell is examined in any
    // case because the cell has to be closed there.
    if (!(n < 2 && left != 1)) {
      const int size = CheckMinIlvuSize(firstList, current, tooSmall);
      if (left == 1) {
        if (size == 1 && k == 0) {
          IlvError(
              IlvFormat("ERROR in making ILVU. ILVU#%d in CELL#%d is smaller than Minimum ILVU size.", 1, c));
          return kTooSmall;
        }
        if (size == -1) {
          IlvError("ERROR in making ILVU.");
          return kTooSmall;
        }
        // A tail that is too small joins the ILVU before it by clearing that one's end marks. With
        // five VOBUs cut after 2 and 4, a small fifth moves the last cut from 4 to 5 and leaves
        // ILVUs of 2 and 3.
        if (size == 1)
          for (IlvVobuInfo* v : previousLast) v->ilvuEnd = false;
        close = true;
      } else if (size == 0) {
        // A cut is also the start of the next ILVU, so the VOBUs that follow are compared before
        // closing. Block type 3 needs equal PTSs only, while type 2 needs equal SCRs as well.
        std::vector<IlvVobuInfo*> nexts;
        bool noNext = current[0]->vobEnd;
        for (IlvVobuInfo* v : current) {
          IlvVobuInfo* next = NextInCell(v);
          if (!next) noNext = true;
          nexts.push_back(next);
        }
        if (noNext) {
          close = true;
        } else {
          const bool samePts = CheckPtsUnmatch(nexts) == 0;
          if (m_block_type == 3 && samePts) {
            close = true;
          } else if (!samePts) {
            AddDetail(IlvFormat("The PTSs are different at ILVU#%d in CELL#%d.", k + 1, c));
            return kPtsUnmatch;
          } else if (CheckScrOverlap(nexts) == 0) {
            // When the SCRs differ, the ILVU stays open and takes another VOBU, in the hope of a
            // later cut where they agree, until maxNumVobuInIlvu is reached.
            close = true;
          } else if (n >= maxNumVobuInIlvu) {
            AddDetail(IlvFormat("Can not put same SCRs at ILVU#%d in CELL#%d between angles.", k + 1, c));
            AddDetail(
                IlvFormat("    Tried to extend to put %d VOBUs in the ILVU, but it could not be helped.", n));
            AddDetail("    Please reduce bitrate.");
            // The error is kept and the ILVU closed anyway, so the rest of the column is still
            // examined and further trouble spots reach the detail text.
            if (result == 0) result = kScrOverlap;
            close = true;
          }
        }
      }
    }
    if (close) {
      for (IlvVobuInfo* v : current) v->ilvuEnd = true;
      previousLast = current;
      ++k;
      newIlvu = true;
      // The increment below makes this 1 for the VOBU that opens the next ILVU.
      n = 0;
    }
    const bool wasLast = left == 1;
    --left;
    ++n;
    if (wasLast) break;
    for (IlvVobuInfo*& v : current) {
      v = NextInCell(v);
      if (!v) return result;
    }
  }
  return result;
}

// Handles VOBs of different lengths by giving each a share of VOBUs in proportion to its length,
// so that all reach their ends after the same number of ILVUs. Each pass proposes one ILVU per
// VOB, then closes it, extends it or merges it with the one before.
int IlvBlockInfo::PathProcedure() {
  const std::vector<IlvVobInfo*> list = Vobs();
  const size_t count = list.size();
  std::vector<std::vector<IlvVobuInfo*>> vobus;
  std::vector<double> counts;
  for (IlvVobInfo* vob : list) {
    vobus.push_back(VobusOf(vob));
    if (vobus.back().empty()) {
      IlvError("ERROR in making ILVU. Can't make the 1st VOBU list of ILVU.");
      return kIlvuCount;
    }
    counts.push_back(static_cast<double>(vobus.back().size()));
  }
  // Positions of each VOB's next ILVU start within its VOBU list.
  std::vector<size_t> start(count, 0);
  bool extension = false;
  bool closedAny = false;
  bool closedSinceBoundary = false;
  std::vector<size_t> previousEnd;
  std::vector<int> tooSmall;
  std::vector<size_t> extend(count, 0);
  for (;;) {
    // Target sizes.
    std::vector<double> ratio(count, 1.0);
    if (!extension) {
      size_t smallest = vobus[0].size();
      for (const auto& v : vobus) smallest = std::min(smallest, v.size());
      // With fewer than two VOBUs in some VOB the ratios cannot be formed:
      // every VOB then takes one VOBU at a time.
      const size_t h = smallest / 2;
      if (h > 0) {
        // With VOBs of 10 and 30 VOBUs, h is 5 and the first shares are 2 and 6.
        for (size_t i = 0; i < count; ++i) ratio[i] = std::max(1.0, counts[i] / static_cast<double>(h));
        double p = 100.0;
        for (size_t i = 0; i < count; ++i) {
          double seen = 0.0;
          for (size_t at = start[i]; at < vobus[i].size() && seen < ratio[i]; ++at) {
            seen += 1.0;
            if (at + 1 == vobus[i].size()) break;
            if (vobus[i][at]->cellEnd) {
              // When a cell ends before a share is full, all shares shrink by the same percentage
              // to stay in step. If the VOB with share 6 has a cell end after 3 VOBUs, p becomes
              // 50 and shares of 2 and 6 become 1 and 3.
              p = std::min(p, seen / ratio[i] * 100.0);
              break;
            }
          }
        }
        for (double& r : ratio) r = std::max(1.0, r * p * 0.01);
      }
    }
    // Each VOB takes its share.
    std::vector<size_t> end(count, 0);
    std::vector<bool> reached(count, false);
    bool done = false;
    for (size_t i = 0; i < count; ++i) {
      // Rounds to the nearest whole VOBU. On an extension pass the ratio is 1, so the take is one
      // more than the count in extend.
      const size_t take = static_cast<size_t>(ratio[i] + 0.5) + extend[i];
      size_t at = start[i];
      for (size_t taken = 1;; ++taken) {
        // A share never runs past the end of a cell, so an ILVU stays within one cell.
        if (vobus[i][at]->cellEnd) reached[i] = true;
        if (at + 1 == vobus[i].size()) done = true;
        if (taken >= take || reached[i] || at + 1 == vobus[i].size()) break;
        ++at;
        counts[i] -= 1.0;
      }
      end[i] = at;
    }
    // Once one VOB reaches its last VOBU, this is the final ILVU for all of them, and the others
    // take everything they have left. That fails if a cell end lies in between, because the ILVU
    // would span two cells.
    if (done) {
      for (size_t i = 0; i < count; ++i) {
        for (size_t at = end[i]; at + 1 < vobus[i].size(); ++at) {
          if (vobus[i][at]->cellEnd) {
            IlvError("Can't make ILVU on the Cell boundary.");
            return -1;
          }
        }
        end[i] = vobus[i].size() - 1;
      }
    }
    std::vector<IlvVobuInfo*> first;
    std::vector<IlvVobuInfo*> last;
    for (size_t i = 0; i < count; ++i) {
      first.push_back(vobus[i][start[i]]);
      last.push_back(vobus[i][end[i]]);
    }
    const int size = CheckMinIlvuSize(first, last, tooSmall);
    bool reachedAndSmall = false;
    // A VOB that stopped at a cell end and is still too small cannot be extended, so it has to be
    // merged backwards instead.
    for (size_t i = 0; i < count; ++i) reachedAndSmall |= reached[i] && tooSmall[i];
    bool close = false;
    if (!reachedAndSmall && !done) {
      if (size == 1) {
        extension = true;
        // Together with the increment below, this stores the number of VOBUs just tried. A try
        // over positions 0 to 1 stores 2, and the next pass takes 1 + 2 = 3 from the same start.
        for (size_t i = 0; i < count; ++i) extend[i] = end[i] - start[i];
        for (size_t& e : extend) ++e;
        // The next pass takes one VOBU more in every VOB.
        continue;
      }
      if (size == -1) return kMissing;
      close = true;
    } else {
      if (size == 1) {
        // Merging backwards needs an earlier ILVU that ended inside its cell in every VOB;
        // otherwise the merged unit would cross a cell boundary.
        if (!closedAny || !closedSinceBoundary) {
          IlvError("ERROR in making ILVU. The ILVU is smaller than Minimum ILVU size.");
          return kTooSmall;
        }
        // Removing the previous end marks joins that ILVU to the current one, whose own ends are
        // marked below.
        for (size_t i = 0; i < count; ++i) vobus[i][previousEnd[i]]->ilvuEnd = false;
        close = true;
      } else if (size == -1) {
        IlvError("ERROR in Checking Minimum ILVU size.");
        return kTooSmall;
      } else {
        close = true;
      }
    }
    if (close) {
      bool boundary = false;
      for (size_t i = 0; i < count; ++i) {
        vobus[i][end[i]]->ilvuEnd = true;
        boundary |= vobus[i][end[i]]->cellEnd;
      }
      closedAny = true;
      closedSinceBoundary = !boundary;
      previousEnd = end;
      extension = false;
      std::fill(extend.begin(), extend.end(), 0);
      // This stays within the lists while the loop goes on, because a pass in which any VOB
      // reached its last VOBU has set done and returns just below.
      for (size_t i = 0; i < count; ++i) start[i] = end[i] + 1;
    }
    if (done) return 0;
  }
}

// The table m holds sector counts by VOB and then by ILVU. The result is the longest stretch of
// foreign ILVUs to be skipped, 0 for an empty table and -1 when the rows differ in length. Sums
// are kept in 64 bits and capped at the end.
int IlvBlockInfo::MaxJumpDistance(int blockType, const std::vector<std::vector<uint32_t>>& m) {
  const size_t vobCount = m.size();
  if (vobCount == 0) return 0;
  const size_t n = m[0].size();
  for (const auto& row : m)
    if (row.size() != n) return -1;
  if (n == 0) return 0;
  int64_t d = 0;
  if (blockType == 2 || blockType == 3) {
    if (vobCount == 2) {
      d = m[0][0];
      for (size_t j = 0; j < n; ++j) d = std::max<int64_t>(d, std::max(m[0][j], m[1][j]));
    } else if (vobCount > 2) {
      int64_t sum = 0;
      for (size_t v = 0; v + 1 < vobCount; ++v) sum += m[v][0];
      d = sum;
      for (size_t j = 0; j < n; ++j) {
        sum = 0;
        // The longest angle change goes from the first VOB's ILVU to the last VOB's next one,
        // passing the rest of this round and most of the next. With three angles and ILVUs of 100
        // sectors each, that is 200 + 200 = 400.
        for (size_t v = 1; v < vobCount; ++v) sum += m[v][j];
        if (j + 1 < n)
          for (size_t v = 0; v + 1 < vobCount; ++v) sum += m[v][j + 1];
        d = std::max(d, sum);
      }
    } else {
      for (uint32_t size : m[0]) d = std::max<int64_t>(d, size);
    }
  } else {
    for (size_t p = 0; p < vobCount; ++p) {
      for (size_t j = 0; j < n; ++j) {
        int64_t sum = 0;
        // A path stays in its own VOB, so it skips the VOBs after it in this round and those
        // before it in the next. For the last VOB, the ones before it in the same round are
        // counted, which includes the way in at round 0. Constant sizes of 10, 20 and 30 give 50,
        // 40 and 30, so the result is 50.
        if (p + 1 == vobCount && p > 0) {
          for (size_t t = 0; t < p; ++t) sum += m[t][j];
        } else {
          for (size_t t = p + 1; t < vobCount; ++t) sum += m[t][j];
          if (j + 1 < n)
            for (size_t t = 0; t < p; ++t) sum += m[t][j + 1];
        }
        d = std::max(d, sum);
      }
    }
  }
  return static_cast<int>(std::min<int64_t>(d, INT32_MAX));
}

// Works from the ilvuEnd marks rather than from the ILVU objects, because the cells are regrouped
// only after the distance has been accepted.
int IlvBlockInfo::MaxJumpDistance() const {
  std::vector<std::vector<uint32_t>> m;
  for (IlvVobInfo* vob : Vobs()) {
    std::vector<uint32_t> sizes;
    uint32_t size = 0;
    for (IlvVobuInfo* v : VobusOf(vob)) {
      size += SizeOf(v);
      if (v->ilvuEnd) {
        sizes.push_back(size);
        size = 0;
      }
    }
    m.push_back(sizes);
  }
  return MaxJumpDistance(m_block_type, m);
}

// Applies only when the first VOB consists of a single ILVU. Two VOBs of 40 sectors add up to 80,
// below 0x60 (96), and cause a warning; the run goes on.
void IlvBlockInfo::CheckBlockSize() {
  const std::vector<IlvVobInfo*> list = Vobs();
  if (list.empty()) return;
  int ends = 0;
  for (IlvVobuInfo* v : VobusOf(list[0])) ends += v->ilvuEnd;
  if (ends != 1) return;
  uint32_t total = 0;
  for (IlvVobInfo* vob : list) {
    for (IlvVobuInfo* v : VobusOf(vob)) {
      total += SizeOf(v);
      if (v->ilvuEnd) break;
    }
  }
  if (total <= 0x60)
    IlvWarning("This Interleaved block is smaller than 0x60 sector. One player can not play.");
}

// Tries the given limit first. A distance of 6200 under the limit of 5000 leads to a second run
// with 10000, which demands larger ILVUs and accepts distances up to 10000. Anything above that
// fails at once.
int IlvBlockInfo::MakeIlvu(int limit) {
  detailText.clear();
  jumpLimit = limit;
  for (;;) {
    if (const int result = MarkVobus(); result != 0) return result;
    const int d = MaxJumpDistance();
    if (d > 10000) {
      IlvError(IlvFormat("ERROR in making ILVU. Maximum jump distance is over 10,000 sector. value = %d", d));
      return -1;
    }
    if (d <= 5000 || jumpLimit == 10000) {
      CheckBlockSize();
      return 0;
    }
    // The marking procedures mostly add marks, so those of the first run must be cleared or they
    // would remain as extra cuts.
    for (IlvVobInfo* vob : Vobs())
      for (IlvVobuInfo* v : VobusOf(vob)) v->ilvuEnd = false;
    detailText.clear();
    jumpLimit = 10000;
  }
}

// Counts the VOBUs of the regrouped units, so it has to follow GenerateInterleaveUnit. It reads
// the first VOB only, as the angles are cut in lockstep.
void IlvBlockInfo::ReportVobus() {
  IlvVobInfo* first = FirstVob();
  if (!first) return;
  std::string text = "      Number of VOBUs in each ILVU\n";
  std::string longer = "Longer ILVU(s) that contain(s) more than 2VOBUs...";
  int cellNo = 0;
  for (CellInfo* c = first->cells.first; c; c = c->next) {
    ++cellNo;
    text += IlvFormat("        CELL#%d : ", cellNo);
    int ilvuNo = 0;
    for (IlvuInfo* u = c->ilvus.first; u; u = u->next) {
      ++ilvuNo;
      if (ilvuNo > 1 && (ilvuNo - 1) % 40 == 0) text += "\n                 ";
      text += IlvFormat(" %d", u->vobus.count);
      // The last ILVU of a cell may hold three VOBUs before it is listed, since a small tail is
      // merged into it.
      const int limit = u->next ? 2 : 3;
      if (u->vobus.count > limit)
        longer += IlvFormat("\r\n                  # of VOBUs=%d at ILVU#%d in CELL#%d", u->vobus.count,
                            ilvuNo, cellNo);
    }
    text += "\n";
  }
  WriteLog(text + longer + "\n");
}

int IlvBlockInfo::DoIlvBlock() {
  if (m_block_type == 1) {
    IlvTrace("do_ilv", "Non-Interleave BLOCK\n");
    // Every cell of a contiguous block is kept in the output (the chain
    // is rebuilt by LinkIlvus).
    return 0;
  }
  static const char* const kNames[] = {
      "", "", "Seamless multi-angle", "Non-seamless multi-angle", "Parental", "Multi-story"};
  const char* name = m_block_type >= 2 && m_block_type <= 5 ? kNames[m_block_type] : "";
  WriteLog(IlvFormat("    Block #%d :    %s\n", id, name));
  for (IlvVobInfo* vob : Vobs())
    for (CellInfo* c = vob->cells.first; c; c = c->next) static_cast<IlvCellInfo*>(c)->ilvType = m_block_type;
  if (const int result = MakeIlvu(5000); result != 0) {
    IlvError("ERROR in Interleaving.");
    if (!detailText.empty()) IlvError(detailText);
    return result;
  }
  // Regrouping waits until MakeIlvu has succeeded for the whole block, because it deletes the old
  // ILVUs.
  for (IlvVobInfo* vob : Vobs())
    for (CellInfo* c = vob->cells.first; c; c = c->next)
      if (const int result = static_cast<IlvCellInfo*>(c)->GenerateInterleaveUnit(); result != 0)
        return result;
  if (m_block_type == 2 || m_block_type == 3) ReportVobus();
  return 0;
}

// Rebuilds the ILVUs of one cell from the ilvuEnd marks. The VOBU objects are kept and only move
// to new units.
int IlvCellInfo::GenerateInterleaveUnit() {
  std::vector<VobuInfo*> list;
  for (IlvuInfo* u = ilvus.first; u; u = u->next)
    for (VobuInfo* v = u->vobus.first; v; v = v->next) list.push_back(v);
  // Detach the VOBUs from the old ILVUs, then delete those.
  for (IlvuInfo* u = ilvus.first; u; u = u->next) u->vobus = IlvChain<VobuInfo>();
  ilvus.DeleteAll();
  curIlvu = nullptr;
  IlvTrace("do_ilv", "m_num_of_ilvu_to_divide=%d  total_loop=%d\n",
           static_cast<int>(std::count_if(list.begin(), list.end(),
                                          [](VobuInfo* v) { return static_cast<IlvVobuInfo*>(v)->ilvuEnd; })),
           static_cast<int>(list.size()));
  IlvIlvuInfo* unit = nullptr;
  for (VobuInfo* v : list) {
    if (!unit) {
      unit = new (std::nothrow) IlvIlvuInfo();
      if (!unit) {
        errorText = "(new_ilvu in IlvCellInfo :: GenerateInterleaveUnit())\n";
        return kMemory;
      }
      // Numbers start at 1 in each cell, as the count is read before the unit is appended.
      unit->id = ilvus.count + 1;
      unit->streamNo = streamNo;
      ilvus.Append(unit);
      unit->cell = this;
      unit->firstSector = v->from;
    }
    unit->vobus.Append(v);
    v->ilvu = unit;
    v->number = unit->vobus.count;
    unit->lastSector = v->to;
    // The next VOBU, if there is one, opens a new unit, so no empty unit is left after the last
    // mark.
    if (static_cast<IlvVobuInfo*>(v)->ilvuEnd) unit = nullptr;
  }
  curIlvu = static_cast<IlvIlvuInfo*>(ilvus.last);
  return 0;
}

// Deals the ILVUs out in rounds, one from each VOB in turn: with two VOBs the order is A1, B1, A2,
// B2. A VOB that has run out is passed over until none has any left.
int IlvBlockInfo::LinkIlvus() {
  IlvVobSetInfo* set = GetVobSet();
  if (!set) return 0;
  std::vector<IlvIlvuInfo*> next;
  for (IlvVobInfo* vob : Vobs()) {
    IlvCellInfo* cell = vob->FirstCell();
    next.push_back(cell ? cell->FirstIlvu() : nullptr);
  }
  // Picks up the last ILVU of the block before, so the output chain runs on across blocks. It is
  // null for the first block.
  IlvIlvuInfo* before = set->lastVobu ? static_cast<IlvVobuInfo*>(set->lastVobu)->GetIlvu() : nullptr;
  for (bool any = true; any;) {
    any = false;
    for (IlvIlvuInfo*& unit : next) {
      if (!unit) continue;
      any = true;
      if (before) {
        IlvTrace("do_ilv",
                 before->cell == unit->cell ? "link to ILVU=%d  and  ILVU=%d in same CELL\n"
                                            : "link to ILVU=%d  and  ILVU=%d\n",
                 before->id, unit->id);
        before->outNext = unit;
        unit->outPrev = before;
        // The block chain joins units of this block only, so its first unit gets no blockPrev from
        // the block before.
        if (before->cell && before->cell->vob && before->cell->vob->block == this) {
          before->blockNext = unit;
          unit->blockPrev = before;
        }
      }
      // This order of appending defines the VOBU order of the whole set.
      for (VobuInfo* v = unit->vobus.first; v; v = v->next) set->AppendVobu(v);
      before = unit;
      // The VOB's next ILVU: in this cell, else the next cell's first.
      IlvIlvuInfo* following = static_cast<IlvIlvuInfo*>(unit->next);
      for (CellInfo* c = unit->cell->next; !following && c; c = c->next)
        following = static_cast<IlvCellInfo*>(c)->FirstIlvu();
      unit = following;
    }
  }
  return 0;
}

// Discards the old VOBU chain and builds it anew, block by block in order, since each block
// continues from the set's last VOBU.
int IlvVobSetInfo::LinkIlvus() {
  for (VobuInfo* v = firstVobu; v;) {
    // The successor is read before the links are cleared, or the walk would stop after one VOBU.
    VobuInfo* following = v->setNext;
    v->setPrev = v->setNext = v->cellPrev = v->cellNext = nullptr;
    v = following;
  }
  firstVobu = lastVobu = nullptr;
  vobuCount = 0;
  for (BlockInfo* b = blocks.first; b; b = b->next) static_cast<IlvBlockInfo*>(b)->LinkIlvus();
  // Neighbours of one cell along the chain.
  for (BlockInfo* b = blocks.first; b; b = b->next)
    for (VobInfo* vob = b->vobs.first; vob; vob = vob->next)
      for (CellInfo* c = vob->cells.first; c; c = c->next) {
        // These links follow the cell across its ILVUs, even where units of other VOBs lie between
        // them in the output.
        VobuInfo* before = nullptr;
        for (IlvuInfo* u = c->ilvus.first; u; u = u->next)
          for (VobuInfo* v = u->vobus.first; v; v = v->next) {
            v->cellPrev = before;
            if (before) before->cellNext = v;
            before = v;
          }
      }
  return 0;
}

}  // namespace weftwise
