// Writing the interleaved VOB: every VOBU of the output chain is copied
// from its input stream into the output, its navigation pack rewritten;
// the angles of each group of ILVUs are checked (start PTS, SCR overlap,
// audio pack counts) and the output can be read back to check its pack
// headers and SCR order.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "DvdIlv.h"
#include "IlvPack.h"
#include "IlvStream.h"
#include "IlvTimeNode.h"
#include "IlvTrace.h"
#include "MessageAction.h"
#include "MessageMgr.h"
#include "QuillmarkProfile.h"
#include "IlvResults.h"

namespace weftwise {

namespace {

// Copies the VOBUs of the output chain into one output and compares the angles on the way.
// DvdIlv::DoIlv positions the inputs, then WriteMuxStream walks the chain and calls WriteVobu,
// which fills the checks kept in the output stream. Those checks restart when angle 1 opens an
// ILVU and are evaluated during the last angle's ILVU, so the chain must bring angle 1 first and
// the last angle last in a group. Findings are gathered to the end of the chain before they become
// messages and a result. CheckPackHeaders is a separate pass over the written output.
constexpr int kMaxAngle = 9;

// True when the variable is set to a value that reads as the number 0.
bool SetToZero(const char* name) {
  // An unset variable gives false. atoi reads text without a leading number as 0, so a value such
  // as off counts as zero too.
  const char* value = std::getenv(name);
  return value && std::atoi(value) == 0;
}

// Climbs from VOBU to ILVU, cell, VOB and block; a missing link gives null, which WriteMuxStream
// treats as type 1 and so leaves out of the angle checks.
IlvBlockInfo* BlockOf(const IlvVobuInfo* v) {
  const IlvIlvuInfo* unit = v->GetIlvu();
  const IlvCellInfo* cell = unit ? unit->GetCell() : nullptr;
  const IlvVobInfo* vob = cell ? cell->GetVob() : nullptr;
  return vob ? vob->GetBlock() : nullptr;
}

}  // namespace

// Copies sectors from to to, both included, one pack at a time. Results from reading and
// classifying pass through unchanged, and once InitReadPacks has succeeded each way out calls
// FreeReadPacks.
int IlvVobuInfo::WriteVobu(IlvStream* out) {
  IlvIlvuInfo* unit = GetIlvu();
  if (!unit || !unit->cell || !inStream || !out || !out->GetMuxStream()) return kMissing;
  if (const int result = inStream->InitReadPacks(from, to); result != 0) return result;
  std::unique_ptr<uint8_t[]> pack(new (std::nothrow) uint8_t[ilvpack::kPackSize]);
  if (!pack) {
    inStream->FreeReadPacks();
    return kMemory;
  }
  IlvStream::WriteChecks& checks = out->m_checks;
  const int a = streamNo;
  // The arrays of the checks are indexed by angle and used from 1 to 9; a VOBU with another stream
  // number is still copied, but not measured.
  const bool counted = a >= 1 && a <= kMaxAngle;
  int result = 0;
  for (uint32_t sector = from; sector <= to && result == 0; ++sector) {
    if ((result = inStream->ReadPacks(pack.get(), 1)) != 0) break;
    int kind = 0;
    int stream = 0;
    if ((result = ilvpack::Classify(pack.get(), kind, stream)) != 0) break;
    const double scr = ilvpack::ScrOf(pack.get());
    if (kind == ilvpack::kNavigation) {
      // Keeps the SCR of the angle's first navigation pack in this group; later VOBUs of the same
      // ILVU must not replace it.
      if (counted && !checks.firstScrSet[a]) {
        checks.firstScr[a] = scr;
        checks.firstScrSet[a] = true;
      }
      // 0 stands for not yet set, and WriteMuxStream skips angles whose value is still 0.
      if (counted && checks.startPts[a] == 0) checks.startPts[a] = ilvpack::VobuSPtmOf(pack.get());
      // The SCR and start PTS are taken from the pack before it is rewritten in place; the
      // rewritten pack is what goes to the output.
      if (RewriteNavPack(pack.get()) != 0) {
        result = kMemory;
        break;
      }
    } else if (counted && scr > checks.lastScr) {
      // One maximum is kept across the angles of the group, together with the angle it came from;
      // navigation packs do not count towards it.
      checks.lastScr = scr;
      checks.lastScrAngle = a;
    }
    if (kind == ilvpack::kAudio && counted && stream >= 1 && stream <= 8) ++checks.audioPacks[a][stream];
    // A failed write does not break at once: copySector is still set to this sector, then the loop
    // condition ends the copy.
    if (out->GetMuxStream()->WritePack(pack.get(), ilvpack::kPackSize) != 0) result = kWriteFailed;
    copySector = sector;
  }
  inStream->FreeReadPacks();
  return result;
}

int IlvStream::WriteMuxStream() {
  if (!m_vob_set) {
    IlvTrace("do_ilv", "m_vob_set is NULL in IlvStream :: WriteMuxStream()\n");
    return kMissing;
  }
  if (!m_vob_set->FirstVobu()) {
    IlvTrace("do_ilv", "m_vob_set->GetFirstVobuInfo() is NULL in IlvStream :: WriteMuxStream()\n");
    return kMissing;
  }
  auto log = [&](const std::string& text) {
    if (m_owner)
      m_owner->WriteLog(text.c_str());
    else
      std::fputs(text.c_str(), stderr);
  };
  // Clears what an earlier run left, so the first group has no previous SCR to be compared with.
  m_checks = WriteChecks();
  int ptsFindings = 0;
  int audioFindings = 0;
  int scrFindings = 0;
  for (IlvVobuInfo* v = m_vob_set->FirstVobu(); v; v = v->SetNext()) {
    v->checkStream = this;
    IlvIlvuInfo* unit = v->GetIlvu();
    const bool firstOfIlvu = unit && unit->vobus.first == v;
    const bool lastOfIlvu = unit && unit->vobus.last == v;
    // Angle 1 opening an ILVU starts a new group. The group's highest SCR and its angle move to
    // the previous fields before the rest is cleared, since the overlap check compares across this
    // border.
    if (firstOfIlvu && v->streamNo == 1) {
      WriteChecks next;
      next.previousLastScr = m_checks.lastScr;
      next.previousAngle = m_checks.lastScrAngle;
      m_checks = next;
    }
    // The checks below need this VOBU's figures, so they come after the copy.
    if (const int result = v->WriteVobu(this); result != 0) return result;
    const IlvBlockInfo* block = BlockOf(v);
    const int type = block ? block->m_block_type : 1;
    const bool lastAngle = block && v->streamNo == block->vobs.count;
    // With the first VOBU of the last angle copied, the start PTS of each angle is known, so the
    // comparison with angle 1 need not wait for the ILVU to end.
    if ((type == 2 || type == 3) && firstOfIlvu && lastAngle) {
      bool found = false;
      for (int a = 2; a <= kMaxAngle; ++a) {
        if (m_checks.startPts[a] == 0 || m_checks.startPts[a] == m_checks.startPts[1]) continue;
        log(IlvFormat("      Start PTS of ILVU are different between angle#%d (%d) and angle#%d (%d)\n", a,
                      static_cast<int>(m_checks.startPts[a]), 1, static_cast<int>(m_checks.startPts[1])));
        found = true;
      }
      // Counts groups, not angles: if angles 2 and 3 both differ from angle 1, two lines are
      // logged but the count rises by 1.
      ptsFindings += found;
    }
    // Audio packs can be compared only after the last VOBU of the last angle, when the group's
    // counts are complete. A count of 0 in angles 2 to 9 is not taken as a difference.
    if (type == 2 && lastOfIlvu && lastAngle) {
      bool found = false;
      for (int a = 2; a <= kMaxAngle; ++a)
        for (int s = 1; s <= 8; ++s)
          if (m_checks.audioPacks[a][s] != 0 && m_checks.audioPacks[a][s] != m_checks.audioPacks[1][s])
            found = true;
      audioFindings += found;
    }
    if (type == 2 && firstOfIlvu && lastAngle) {
      bool found = false;
      for (int a = 1; a <= kMaxAngle; ++a) {
        // A previous SCR of 0.0 marks the first group, which has nothing before it to overlap.
        if (!m_checks.firstScrSet[a] || m_checks.previousLastScr == 0.0) continue;
        // The gap must reach m_min_delta_scr. With a minimum of 100, a previous last SCR of 5000
        // and a first SCR of 5060 leave 60 and are reported.
        if (m_checks.firstScr[a] - m_checks.previousLastScr < m_min_delta_scr) {
          log(IlvFormat(
              "      Last SCR in the ILVU (angle# %d) and first SCR in the next ILVU (angle# %d) is "
              "overlaped. (%.1f and %.1f)\n",
              m_checks.previousAngle, a, m_checks.previousLastScr, m_checks.firstScr[a]));
          found = true;
        }
      }
      scrFindings += found;
    }
    // Asked after a VOBU is complete, so a cancelled output ends on a VOBU border; the findings so
    // far are not summed up.
    if (m_owner && m_owner->IsStop()) {
      CMessageAction::Inform(nullptr, u"The operation has been canceled.");
      return kStopped;
    }
  }
  // The first finding to set r keeps it, in the order start PTS, SCR overlap, audio packs; later
  // ones still give their messages.
  int r = 0;
  if (ptsFindings > 0) {
    log("      Start PTS of ILVU in each angle are different.\n");
    IlvError("Start PTS of ILVU in each angle are different.");
    r = kPtsUnmatch;
  }
  if (scrFindings > 0) {
    log(IlvFormat("      SCR value in each angle are overlaped in %d ILUV(s)\n", scrFindings));
    log("      Please reduce the bitrate or the number of audio or subpicture streams.\n");
    IlvError(IlvFormat("SCR value in each angle are overlaped in %d ILUV(s)", scrFindings));
    IlvError("Please reduce the bitrate or the number of audio or subpicture streams.");
    // Setting the variable to 0 takes away the result code, not the messages above.
    if (r == 0 && !SetToZero("EXIT_ILV_OVERLAP_SCR_ERR")) r = kScrOverlap;
  }
  if (audioFindings > 0) {
    log(IlvFormat("      Number of audio packs in each angle are different in %d ILVU(s)\n", audioFindings));
    IlvError(IlvFormat("Number of audio packs in each angle are different in %d ILVU(s)", audioFindings));
    if (r == 0 && !SetToZero("EXIT_ILV_NUM_AUDIO_PACK_ERR")) r = kAudioPacks;
  }
  if (m_owner && !m_owner->GetMessageFile().IsEmpty()) {
    const struct {
      int count;
      int code;
      const char16_t* text;
    } findings[] = {{ptsFindings, kPtsUnmatch, u"Start PTS of ILVU in each angle are different."},
                    {audioFindings, kAudioPacks, u"Number of audio packs in each angle are different."},
                    {scrFindings, kScrOverlap, u"SCR value in each angle are overlaped."}};
    for (const auto& f : findings) {
      if (f.count == 0) continue;
      // The finding that became the result is kept as the final error text; the others go to the
      // message file here. With r at 0 none matches, so each finding is reported here.
      if (f.code == r)
        m_finalErrorText = MString(f.text).ToUtf8();
      else
        ReportMessageTo(CMessageMgr::kError, f.text, m_owner->GetMessageFile().c_str());
    }
  }
  // Differing audio pack counts give messages but return 0, so DoIlv carries on.
  return r == kPtsUnmatch || r == kScrOverlap ? r : 0;
}

// Reads the output back through a second stream and follows the tree rather than the chain, so one
// VOB is checked in full before the next. Needs newFirst and newLast of the VOBUs to be set. A
// wrong pack header is noted and reading goes on, giving 30 at the end; a falling SCR stops at
// once with 43.
int IlvStream::CheckPackHeaders() {
  if (!m_vob_set || !m_stream) return kMissing;
  IlvMuxStream reader;
  reader.SetFileName(m_stream->GetFileName().c_str());
  if (const int result = reader.Open(IlvMuxFile::kRead); result != 0) return result;
  reader.SetBaseOffset(m_stream->GetBaseOffset());
  std::unique_ptr<uint8_t[]> buffer(
      new (std::nothrow) uint8_t[static_cast<size_t>(ilvpack::kMaxBufferPacks) * ilvpack::kPackSize]);
  if (!buffer) return 0;
  auto log = [&](const std::string& text) {
    if (m_owner)
      m_owner->WriteLog(text.c_str());
    else
      std::fputs(text.c_str(), stderr);
  };
  uint32_t previous = 0;
  bool wrongHeader = false;
  // Runs on across blocks, while the cell number restarts in each VOB.
  int vobNumber = 0;
  for (BlockInfo* b = m_vob_set->blocks.first; b; b = b->next) {
    const int type = static_cast<IlvBlockInfo*>(b)->m_block_type;
    const char* name = type == 2 || type == 3 ? "Angle" : "Stream";
    for (VobInfo* vob = b->vobs.first; vob; vob = vob->next) {
      ++vobNumber;
      // Each VOB (each angle of a block) runs on its own clock: the order
      // is checked within a VOB, not from one angle to the next.
      previous = 0;
      int cellNumber = 0;
      for (CellInfo* c = vob->cells.first; c; c = c->next) {
        ++cellNumber;
        for (IlvuInfo* u = c->ilvus.first; u; u = u->next)
          for (VobuInfo* x = u->vobus.first; x; x = x->next) {
            auto* v = static_cast<IlvVobuInfo*>(x);
            if (const int result = reader.SeekPacks(v->newFirst); result != 0) return result;
            // Both ends are included: sectors 10 to 12 are 3 packs.
            const uint32_t packs = v->newLast - v->newFirst + 1;
            if (const int result = reader.InitReadPacks(v->newFirst, v->newLast); result != 0) return result;
            for (uint32_t done = 0; done < packs;) {
              // Long VOBUs are read in pieces that fit the buffer.
              const uint32_t step = std::min<uint32_t>(packs - done, ilvpack::kMaxBufferPacks);
              if (const int result = reader.ReadPacks(buffer.get(), static_cast<int>(step)); result != 0)
                return result;
              for (uint32_t i = 0; i < step; ++i) {
                const uint8_t* p = buffer.get() + static_cast<size_t>(i) * ilvpack::kPackSize;
                // Counted from the first pack of this VOBU, not from the start of the output.
                const int lbn = static_cast<int>(done + i);
                if (!ilvpack::IsPackHeader(p)) {
                  const std::string text =
                      IlvFormat("PackHeader is wrong (0x%02x%02x%02x%02x) at LBN %d (in %s#%d Cell#%d)", p[0],
                                p[1], p[2], p[3], lbn, name, vobNumber, cellNumber);
                  log(text + "\n");
                  IlvError(text);
                  wrongHeader = true;
                }
                // Joins the low 32 bits of the SCR base, leaving out the marker bits between its
                // parts; the top bits of p[4] fall off the 32-bit value. Bytes 44 00 04 10 0C
                // (hex) give 16 * 32 + 1 = 513.
                const uint32_t c32 =
                    ((((((static_cast<uint32_t>(p[4] & 3) << 1 | (p[4] & 0xF8)) << 7 | p[5]) << 7 |
                        (p[6] & 3))
                           << 1 |
                       (p[6] & 0xF8))
                          << 7 |
                      p[7])
                     << 5) |
                    (p[8] >> 3);
                // Equal values pass, and an SCR of 0 is not reported but does restart the
                // comparison.
                if (c32 != 0 && c32 < previous) {
                  const std::string text = IlvFormat(
                      "SCR(%d) is decreaesed from previous SCR(%d) (in %s#%d Cell#%d)", static_cast<int>(c32),
                      static_cast<int>(previous), name, vobNumber, cellNumber);
                  log(text + ".\n");
                  IlvError(text);
                  return 43;
                }
                previous = c32;
              }
              done += step;
            }
            reader.FreeReadPacks();
          }
      }
    }
  }
  return wrongHeader ? 30 : 0;
}

int DvdIlv::DoIlv() {
  if (!m_main_stream) return 5;
  // Without interleaved sections there is nothing to write, and that is a success.
  if (m_time_nodes.empty()) return 0;
  if (!m_out_stream) {
    m_detail = "(m_out_stream in DvdIlv :: DoIlv())";
    return kMemory;
  }
  // The inputs are positioned before the chain is walked: the main stream first, then the streams
  // of each time node.
  m_main_stream->SeekToRangeStart();
  for (const auto& node : m_time_nodes)
    for (IlvStream* stream = node->GetFirstStream(); stream; stream = node->GetNextStream())
      stream->SeekToRangeStart();
  if (const int result = m_out_stream->WriteMuxStream(); result != 0) return result;
  const int check = CQuillmarkProfile::GetProfileIntW(u"Interleave", u"DoCheckPackHeader", 0);
  // Writes the value back, so the entry exists in the profile with its default of 0 even if it was
  // missing.
  CQuillmarkProfile::WriteProfileInt(u"Interleave", u"DoCheckPackHeader", check);
  if (check != 0)
    if (const int result = m_out_stream->CheckPackHeaders(); result != 0) return result;
  WriteLog("\n");
  return 0;
}

}  // namespace weftwise
