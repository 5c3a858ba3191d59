// The cells of one program chain's box: playback information (category,
// time, sectors), positions, the chain's playback time, the seamless
// flags and the player-limitation warnings of short seamless cells (see
// PGCBox.h).
#include <algorithm>

#include "ByteFields.h"
#include "CellPiece.h"
#include "GenFormat.h"
#include "MessageAction.h"
#include "PGCBox.h"
#include "ScenarioView.h"
#include "VobList.h"
#include "VobSet.h"

namespace {

// The default video standard is compared with this value: a match gives 25 frames a second and
// everything else 30, until UploadFromDB_CellPBI refuses standards other than 0 and 1 at its end.
constexpr int kPal = 1;
constexpr int kFrameType25 = 1;
constexpr int kFrameType30 = 3;
// The floors keep a still menu cell just above half a second at either rate: 16 / 30 is 0.53 s and
// 13 / 25 is 0.52 s.
constexpr int kMinStillFrames30 = 16;
constexpr int kMinStillFrames25 = 13;

// A time as a number of frames at a rate of 25 or 30 frames a second.
struct SFrames {
  // The rate must not be 0, since ToBcd and Rescale divide by it.
  int frames = 0;
  int fps = 30;
};

// An unknown frame type gives 0, which the caller must refuse before the rate reaches a division.
int FpsOf(int frameType) { return frameType == kFrameType25 ? 25 : frameType == kFrameType30 ? 30 : 0; }

// The duration's fields at another rate (a frame number beyond the rate
// is kept within it).
int FramesAt(const ScenarioView::SCellDuration& d, int fps) {
  // For 0:01:02 and frame 29 at 25 frames a second this gives 62 * 25 + 24 = 1574: frame 29 does
  // not exist at that rate and would otherwise spill into the next second.
  return ((d.hours * 60 + d.minutes) * 60 + d.seconds) * fps + std::min(d.frames, fps - 1);
}

// A time's frames at another rate.
int Rescale(const SFrames& t, int fps) { return t.fps == fps ? t.frames : t.frames * fps / t.fps; }

// Only the last two decimal digits survive: 59 becomes 0x59, while 123 would become 0x23.
unsigned char Bcd(int value) { return static_cast<unsigned char>(((value / 10 % 10) << 4) | (value % 10)); }

// Hours, minutes, seconds and the frame byte with the rate in bits 7-6.
void ToBcd(const SFrames& t, unsigned char out[4]) {
  // A time of 111762 frames at 30 is 3725 seconds and 12 frames, written as 01 02 05 D2. The frame
  // number stays below the rate, so its BCD form is at most 0x29 and never touches the rate bits.
  const int seconds = t.frames / t.fps;
  const int frames = t.frames % t.fps;
  out[0] = Bcd(seconds / 3600);
  out[1] = Bcd(seconds / 60 % 60);
  out[2] = Bcd(seconds % 60);
  out[3] = static_cast<unsigned char>((t.fps == 25 ? 0x40 : 0xC0) | Bcd(frames));
}

void WarnOn(int page, const std::string& text) {
  CMessageAction::Warning(nullptr, GenWide(text).c_str(), page);
}

std::string FormatSeamlessVOBUMessage(int count, const std::string& previous, const std::string& current,
                                      const std::string& next, const std::string& context) {
  // The current cell is named twice in the text, so it is passed twice; the arguments must keep
  // the order of the placeholders.
  return GenFormat(
      "The Prev Cell<%s>, the Current Cell<%s> and the Next Cell<%s> are connected seamlessly and the "
      "Current Cell<%s>(VOBU:%d) has less than 6 VOBU.(%s)",
      previous.c_str(), current.c_str(), next.c_str(), current.c_str(), count, context.c_str());
}

std::string FormatSeamlessSingleVOBUMessage(const std::string& previous, const std::string& current,
                                            const std::string& context) {
  return GenFormat(
      "The Prev Cell<%s> and the Current Cell<%s> are connected seamlessly and the Current Cell<%s> has "
      "only one VOBU.(%s)",
      previous.c_str(), current.c_str(), current.c_str(), context.c_str());
}

std::string FormatPlayerLimitationNote() {
  return GenFormat("    %s", "Some DVD players have problems with this limitation.");
}

// The first piece of the scene (and angle) over the set's VOBs.
C_CellPiece* FindPiece(const C_VobSet* set, const std::string& scene, int angle, bool byAngle) {
  // Lists are searched in the set's order and the first hit wins. The angle counts only with
  // byAngle, where it is matched as the stream. No set gives the same null as no match, so callers
  // need a single check.
  if (!set) return nullptr;
  for (C_VobList* list = set->GetFirstList(); list; list = list->Next()) {
    C_CellPiece* piece = byAngle ? list->FindBySceneAndStream(scene, angle) : list->FindByScene(scene);
    if (piece) return piece;
  }
  return nullptr;
}

// The video frames of a cell's pieces in one VOB from its first piece on
// (an interleaved cell's ILVUs alternate with the other angles' pieces,
// which may carry the same cell number under another stream).
int MultiplexedFrames(const C_CellPiece* first) {
  // A null first piece gives 0, because the loop body that reads it is never entered. The walk
  // covers this list only and does not go on to the set's next VOB.
  int frames = 0;
  for (const C_CellPiece* piece = first; piece; piece = piece->Next()) {
    if (piece->GetCellId() == first->GetCellId() &&
        piece->GetFirstUnit().stream == first->GetFirstUnit().stream)
      frames += piece->GetFrames();
  }
  return frames;
}

}  // namespace

// Steps back from an angle cell to the cell of angle 0 in its block; a cell outside a block is
// returned as it is. From angle 2 that takes two steps. The result is null when the cells run out
// first, and the step limit ends the walk even if the angles never reach 0.
CellHandle C_PGCBox::AngleZeroCell(CellHandle cell) {
  ScenarioView* view = GetView();
  for (int step = 0; cell && step <= kMaxCells; ++step) {
    const ScenarioView::SCellAttributes a = view->GetCellAttributes(cell);
    if (!a.inBlock || a.angle == 0) return cell;
    cell = view->GetPreviousCell(cell);
  }
  return cell;
}

// All angles of a block share the name of the angle 0 scene, so pieces and units are looked up by
// this name plus the angle as stream. A scene of the story kind is replaced by its main scene.
// Without a linked scene the name is empty, which UploadFromDB_CellPBI treats as a failure.
std::string C_PGCBox::SceneNameOf(CellHandle cell) {
  ScenarioView* view = GetView();
  SceneHandle scene = view->GetLinkedScene(AngleZeroCell(cell));
  if (scene && view->GetStoryKind(scene) == ScenarioView::kStoryScene) scene = view->GetMainScene(scene);
  return scene ? view->GetName(scene) : std::string();
}

// Works in two passes: the first fills the times and sectors of each cell, the second issues the
// limitation warnings and fills the category bytes. The first error returns a negative status and
// leaves what was already written in place; the chain's playback time is set only once both passes
// have succeeded.
int C_PGCBox::UploadFromDB_CellPBI(C_VobSet* vobSet, PgcHandle pgc) {
  ScenarioView* view = GetView();
  const int standard = view->GetDefaultVideoStandard();
  // The total keeps the rate of the project's standard, whereas a cell may come in another rate
  // and is converted with Rescale before it is added.
  SFrames total{0, standard == kPal ? 25 : 30};
  const std::string pgcName = view->GetName(pgc);
  const std::vector<CellHandle> cells = CellsOf(pgc);
  // Cells from position kMaxCells on are passed over without an error, which keeps writes to the
  // cell table within that limit.
  for (int n = 0; n < static_cast<int>(cells.size()) && n < kMaxCells; ++n) {
    const CellHandle cell = cells[n];
    if (!cell) return -1;
    const ScenarioView::SCellAttributes a = view->GetCellAttributes(cell);
    const std::string scene = SceneNameOf(cell);
    if (scene.empty()) return -1;

    ScenarioView::SCellDuration d = a.duration;
    const SceneHandle own = view->GetLinkedScene(cell);
    const TrackHandle track = own ? view->GetTrackOfScene(own) : TrackHandle{};
    SFrames t;
    // A still menu cell ignores its own frame type and takes the rate of the standard, so the
    // frame type check below does not apply to it.
    if (track && view->IsStillMenuTrack(track)) {
      t.fps = standard == kPal ? 25 : 30;
      // A nominal length of 10 frames at 30 is raised to 16; longer ones stay as they are. The
      // raised value also enters the chain's total.
      t.frames = std::max(FramesAt(d, t.fps), standard == kPal ? kMinStillFrames25 : kMinStillFrames30);
    } else {
      t.fps = FpsOf(d.frameType);
      if (t.fps == 0) {
        GenError(GenFormat("Illegal Frame Type<%d>, PGC<%s> \n", d.frameType, pgcName.c_str()));
        return -1;
      }
      t.frames = FramesAt(d, t.fps);
    }

    // The first search leaves the angle out, as it only has to tell whether the scene is
    // interleaved. An interleaved scene is searched again below with the cell's own angle.
    C_CellPiece* piece = FindPiece(vobSet, scene, 0, false);
    if (!piece) {
      GenError(
          GenFormat(" Can not find Cell Piece ( CellName-><%s>, PGC<%s> )", scene.c_str(), pgcName.c_str()));
      return -1;
    }
    if (!piece->IsInterleaved()) {
      total.frames += Rescale(t, total.fps);
    } else {
      const int story = own ? view->GetStoryKind(own) : ScenarioView::kPlainScene;
      // Angles run side by side, so only angle 0 adds to the total: three angles of 300 frames
      // make the chain 300 frames longer, not 900. Cells whose scene is not of the plain kind are
      // added whatever their angle.
      if (a.angle == 0 || story != ScenarioView::kPlainScene) total.frames += Rescale(t, total.fps);
      piece = FindPiece(vobSet, scene, a.angle, true);
    }
    // Only the search by angle can leave the piece null here; the plain search was checked above.
    if (!piece) {
      GenError(
          GenFormat("UploadFromDB_CellPBI: could not find scene. (%s:%s), (C_PGCBox::UploadFromDB_CellPBI())",
                    pgcName.c_str(), scene.c_str()));
      return -1;
    }
    SetCellName(n, GenWide(scene));
    // The cell plays as long as the multiplexer made it (its VOBUs end on
    // GOP boundaries, off the scene's nominal length); the chain's total
    // stays the scenes' sum.
    SFrames played = t;
    if (!(track && view->IsStillMenuTrack(track))) {
      // The count replaces the frames but not the rate, so it is read at the cell's own rate. A
      // count of 0 keeps the nominal length.
      const int frames = MultiplexedFrames(piece);
      if (frames > 0) played.frames = frames;
    }
    unsigned char time[4];
    ToBcd(played, time);
    int start = 0, end = 0, lastStart = 0;
    // For a cell that is not interleaved, one piece supplies all three sectors.
    piece->GetInfo(nullptr, nullptr, &start, &end, &lastStart, nullptr);
    int firstIlvuEnd = 0;
    if (piece->IsInterleaved()) {
      // The cell's last piece in its VOB: its ILVUs alternate with those
      // of the other angles, so the pieces of one cell need not follow
      // each other.
      const C_CellPiece* last = piece;
      for (const C_CellPiece* next = piece->Next(); next; next = next->Next())
        if (next->GetCellId() == piece->GetCellId()) last = next;
      // The start stays that of the first piece; only the end and the last start are replaced, so
      // that the entry spans the pieces in between.
      last->GetInfo(nullptr, nullptr, nullptr, &end, &lastStart, nullptr);
      firstIlvuEnd = piece->GetFirstIlvuEnd();
    }
    // Each entry holds the time in bytes 4-7, then four long values: start, end of the first ILVU
    // (0 when not interleaved), last start and end. Bytes 0-3 belong to SetCellCategory and are
    // filled in the second pass.
    unsigned char* entry = mCellPlayback[n];
    std::copy(time, time + 4, entry + 4);
    SetLong(entry + 8, start);
    SetLong(entry + 12, firstIlvuEnd);
    SetLong(entry + 16, lastStart);
    SetLong(entry + 20, end);
  }

  for (int n = 0; n < static_cast<int>(cells.size()) && n < kMaxCells; ++n) {
    if (!cells[n]) return -1;
    // The result is dropped on purpose of the flow: a cell that breaks a player limitation is
    // reported, but the upload goes on.
    CheckCellLimitations(kMessageTargetBuild, cells[n], vobSet);
    // The position is counted from 0 here, the cell number from 1.
    const int status = SetCellCategory(vobSet, cells[n], n + 1);
    if (status < 0) return status;
  }

  if (standard != 0 && standard != kPal) return -1;
  unsigned char time[4];
  ToBcd(total, time);
  SetPlaybackTime(time);
  return 0;
}

// Fills the four category bytes of one cell. Byte 0 is built in steps whose order matters: the
// block mode assigns the whole byte, later steps add bits, and SetSeamlessFlags replaces just its
// own two bits, so what was set before it survives.
int C_PGCBox::SetCellCategory(C_VobSet* vobSet, CellHandle cell, int cellNumber) {
  ScenarioView* view = GetView();
  if (cellNumber < 1 || cellNumber > kMaxCells) return -1;
  unsigned char* category = mCellPlayback[cellNumber - 1];
  const ScenarioView::SCellAttributes a = view->GetCellAttributes(cell);
  if (a.blockMode < 0 || a.blockMode > 3) {
    GenError(GenFormat("Illegal cell block mode<%d> \n", a.blockMode));
    return -1;
  }
  const SceneHandle scene = view->GetLinkedScene(cell);
  const int story = scene ? view->GetStoryKind(scene) : ScenarioView::kPlainScene;
  // The range check above lets the mode fit in bits 7-6. Mode 2 gives 0x80, and a cell in a block
  // then gets 0x10 and 0x04 as well, 0x94 before the seamless flags.
  category[0] = static_cast<unsigned char>(a.blockMode << 6);
  if (a.inBlock) category[0] |= 0x10;
  if (story != ScenarioView::kPlainScene || a.inBlock) category[0] |= 0x04;
  const int status = SetSeamlessFlags(cell, category, vobSet);
  if (status < 0) return status;
  if (a.inBlock && a.angleType == 0) category[0] |= 0x01;

  const TrackHandle track = scene ? view->GetTrackOfScene(scene) : TrackHandle{};
  const int stillTime = a.stillTime & 0xFF;
  category[1] = static_cast<unsigned char>((a.accessRestriction & 1) << 5);
  if (mApplicationType == 1) category[1] |= static_cast<unsigned char>(a.cellType & 0x1F);
  // This bit needs a still show track that is not also a still menu, and a still time whose low
  // byte is 0; any other still time is carried by byte 2 alone.
  if (track && view->IsStillShowTrack(track) && !view->IsStillMenuTrack(track) && stillTime == 0) {
    category[1] |= 0x40;
  }
  category[2] = static_cast<unsigned char>(stillTime);
  category[3] = static_cast<unsigned char>(a.commandNumber);
  return 0;
}

bool C_PGCBox::CheckSingleAngleOptions(bool adjacent, bool connectivity, bool singleToAngle,
                                       bool angleToSingle) {
  // The two options matter only where the chain enters or leaves an angle block. Adjacency is
  // tested first, so one call reports at most one error.
  if (!singleToAngle && !angleToSingle) return true;
  if (!adjacent) {
    GenError("Logically Adjacent option must be set, when Single->Angle or Angle->Single");
    return false;
  }
  if (!connectivity) {
    GenError("Seamless Connectivity option must be set, when Single->Angle or Angle->Single");
    return false;
  }
  return true;
}

// Two angle blocks in a row may be joined only within one track. SetSeamlessFlags passes the angle
// 0 cells of both blocks and relies on this check when it keeps the clock without comparing the
// tracks again.
bool C_PGCBox::CheckAngleCellLink(CellHandle cell, CellHandle previous) {
  ScenarioView* view = GetView();
  const SceneHandle current = view->GetLinkedScene(cell), before = view->GetLinkedScene(previous);
  if (view->GetTrackOfScene(current) == view->GetTrackOfScene(before)) return true;
  GenError(GenFormat("Angle Cell \"%s\" and Angle Cell \"%s\" can not be linked.",
                     view->GetName(before).c_str(), view->GetName(current).c_str()));
  return false;
}

// Decides how a cell joins the one before it. The flags start as not seamless with a clock break,
// which is also the result for the first cell and for combinations no branch below covers. An
// error returns before the flags are stored.
int C_PGCBox::SetSeamlessFlags(CellHandle cell, unsigned char* category, C_VobSet*) {
  ScenarioView* view = GetView();
  int seamless = 0, stc = 1;
  const auto store = [&] {
    // The mask 0x0A covers bits 3 and 1 and leaves the rest of the byte alone. A seamless join on
    // the same clock stores 0x08, the default 0x02.
    category[0] = static_cast<unsigned char>((category[0] & ~0x0A) | (seamless << 3) | (stc << 1));
  };
  // Each angle of a block is judged by its angle 0 cell, so that all of them get the same flags.
  const CellHandle current = AngleZeroCell(cell);
  CellHandle previous = current ? view->GetPreviousCell(current) : CellHandle{};
  if (!previous) {
    store();
    return 0;
  }
  // The cell before may be the last angle of another block; it is moved back to angle 0 too, so
  // both sides are compared by the cell that stands for their block.
  previous = AngleZeroCell(previous);
  const ScenarioView::SCellAttributes c = view->GetCellAttributes(current),
                                      p = view->GetCellAttributes(previous);
  const SceneHandle scene = view->GetLinkedScene(current), before = view->GetLinkedScene(previous);
  const bool layer1 = scene && view->IsLayer1StartScene(scene);
  const bool adjacent = view->IsLogicallyAdjacent(current, previous);
  const bool connected = view->HasSeamlessConnectivity(current, previous);
  const bool singleToAngle = c.inBlock && !p.inBlock, angleToSingle = !c.inBlock && p.inBlock;
  const bool sameTrack = view->GetTrackOfScene(scene) == view->GetTrackOfScene(before);
  if (!CheckSingleAngleOptions(adjacent, connected, singleToAngle, angleToSingle)) return -1;
  const int flag = c.seamlessFlag;
  // A layer 1 start scene closes the join even when both options are set, so the branches that
  // need an open join cannot run for it.
  const bool open = adjacent && connected && !layer1;
  if (singleToAngle || angleToSingle) {
    // Elsewhere a layer change only ends the seamless join, but at the edge of an angle block,
    // where the join must be seamless, it is an error.
    if (layer1) {
      GenError(GenFormat("Scene<%s> can not be the start scene of Layer1", view->GetName(scene).c_str()));
      return -1;
    }
    // The VOB maker multiplexes an angle block and the cells around it on
    // one timeline of their track, so the join keeps the system clock.
    seamless = 1;
    stc = sameTrack ? 0 : 1;
  } else if (!c.inBlock) {
    // Both cells are outside blocks here. With flag 1 the join is seamless even between two
    // tracks, where only the clock breaks.
    if (open && flag == 1) {
      seamless = 1;
      stc = sameTrack ? 0 : 1;
    } else if (open && flag == 0) {
      // With flag 0 the track decides both values: the same track gives seamless on one clock,
      // another track gives neither.
      seamless = sameTrack ? 1 : 0;
      stc = sameTrack ? 0 : 1;
    } else if (open && flag == 2) {
      // Flag 2 gives up the seamless join but states no clock break, whatever the tracks are.
      seamless = 0;
      stc = 0;
    } else if (layer1 && adjacent) {
      // At the layer change playback is not seamless, yet the clock runs on if the track stays the
      // same.
      seamless = 0;
      stc = sameTrack ? 0 : 1;
    }
  } else {
    if (!CheckAngleCellLink(current, previous)) return -1;
    // With flag 2, or with a join that is not open, two blocks in a row keep the defaults.
    if (open && (flag == 1 || flag == 0)) {
      seamless = 1;
      stc = 0;
    }
  }
  store();
  return 0;
}

// Fills each cell's VOB and cell number from the first unit found for its scene. A missing set
// ends in the same error as a missing unit, so a chain with cells needs a set here.
int C_PGCBox::UploadFromDB_CellPOSIT(C_VobSet* vobSet, PgcHandle pgc) {
  ScenarioView* view = GetView();
  const std::string pgcName = view->GetName(pgc);
  const std::vector<CellHandle> cells = CellsOf(pgc);
  for (int n = 0; n < static_cast<int>(cells.size()) && n < kMaxCells; ++n) {
    if (!cells[n]) return -1;
    const int angle = view->GetCellAttributes(cells[n]).angle;
    const std::string scene = SceneNameOf(cells[n]);
    C_VobUnit* unit = vobSet ? vobSet->FindUnitByScene(scene) : nullptr;
    if (!unit) {
      GenError(GenFormat("POSIT: not find a scene. (%s:%s)\n", pgcName.c_str(), scene.c_str()));
      return -1;
    }
    if (unit->IsInterleaved()) {
      // The units of all angles share the scene name, so the cell's angle picks the unit of its
      // own stream.
      unit = vobSet->FindUnitBySceneAndStream(scene, angle);
      if (!unit) {
        GenError(
            GenFormat("POSIT: not find a scene. (%s:%s)streamID(%d)", pgcName.c_str(), scene.c_str(), angle));
        return -1;
      }
    }
    SetCellName(n, GenWide(scene));
    SetCellPosition(n, unit->record.vobId, unit->record.cellId);
  }
  return 0;
}

// Flag 1 means joined, and flag 0 leaves it to the connection kind, where 1 and 3 mean not joined.
// Other flag values are not joined.
bool C_PGCBox::JoinedSeamlessly(CellHandle cell) {
  const ScenarioView::SCellAttributes a = GetView()->GetCellAttributes(cell);
  return a.seamlessFlag == 1 || (a.seamlessFlag == 0 && a.connectionKind != 1 && a.connectionKind != 3);
}

bool C_PGCBox::AdjacentAndConnected(CellHandle cell, CellHandle previous) {
  return GetView()->IsLogicallyAdjacent(cell, previous) && GetView()->HasSeamlessConnectivity(cell, previous);
}

bool C_PGCBox::IsDualScene(CellHandle cell) {
  const SceneHandle dual = GetView()->GetDualScene();
  return dual && GetView()->GetLinkedScene(cell) == dual;
}

// Counts the units of a scene from its first unit on stream 0 up to the next unit with another
// name. The result is -1 when there is no set or no such unit; both checks read a negative count
// as unknown and stay silent.
int C_PGCBox::CountVobUnits(const C_VobSet* vobSet, const std::string& scene) const {
  if (!vobSet) return -1;
  const C_VobUnit* unit = vobSet->GetFirstUnit();
  while (unit && !(unit->record.sceneName == scene && unit->record.stream == 0)) unit = unit->Next();
  if (!unit) return -1;
  int count = 0;
  for (; unit && unit->record.sceneName == scene; unit = unit->Next()) ++count;
  return count;
}

bool C_PGCBox::CheckCellLimitations(int page, CellHandle cell, C_VobSet* vobSet) {
  // Both results are taken before they are combined, so a failure of the first check does not
  // suppress the warnings of the second.
  const bool three = CheckThreeCellSeamless(page, cell, vobSet);
  const bool two = CheckTwoCellSeamless(page, cell, vobSet);
  return three && two;
}

// The cell passed in is the last of the three: x is the next cell, p the current one whose units
// are counted, and q the previous one. A short cell is therefore reported when the cell after it
// is checked.
bool C_PGCBox::CheckThreeCellSeamless(int page, CellHandle cell, C_VobSet* vobSet) {
  ScenarioView* view = GetView();
  const CellHandle x = AngleZeroCell(cell);
  if (!x) return true;
  const ScenarioView::SCellAttributes a = view->GetCellAttributes(x);
  // The join into the last cell needs connection kind 3 and a flag other than 0 and 2, which is
  // stricter than JoinedSeamlessly, used for the join into the middle cell.
  if (a.connectionKind != 3 || a.seamlessFlag == 0 || a.seamlessFlag == 2) return true;
  const CellHandle p = view->GetPreviousCell(x);
  const CellHandle q = p ? view->GetPreviousCell(p) : CellHandle{};
  if (!p || !q || !JoinedSeamlessly(p) || !AdjacentAndConnected(x, p) || !AdjacentAndConnected(p, q))
    return true;
  // A join that starts the dual scene is left out; q is not tested, because the join before it
  // plays no part.
  if (IsDualScene(x) || IsDualScene(p)) return true;
  const std::string prevName = SceneNameOf(q), name = SceneNameOf(p), nextName = SceneNameOf(x);
  const int count = CountVobUnits(vobSet, name);
  // Counts from 0 to 5 warn, and 6 units are enough.
  if (count < 0 || count >= 6) return true;
  WarnOn(page, FormatSeamlessVOBUMessage(count, prevName, name, nextName, mSecondName.ToUtf8()));
  WarnOn(page, FormatPlayerLimitationNote());
  return false;
}

bool C_PGCBox::CheckTwoCellSeamless(int page, CellHandle cell, C_VobSet* vobSet) {
  ScenarioView* view = GetView();
  const CellHandle x = AngleZeroCell(cell);
  // Unlike the check of three cells, this one measures the cell itself: it must be joined to the
  // one before it and hold at least 2 units.
  if (!x || !JoinedSeamlessly(x)) return true;
  const CellHandle p = view->GetPreviousCell(x);
  if (!p || !AdjacentAndConnected(x, p) || IsDualScene(x)) return true;
  const std::string name = SceneNameOf(x);
  const int count = CountVobUnits(vobSet, name);
  if (count < 0 || count >= 2) return true;
  WarnOn(page, FormatSeamlessSingleVOBUMessage(SceneNameOf(p), name, mSecondName.ToUtf8()));
  WarnOn(page, FormatPlayerLimitationNote());
  return false;
}
