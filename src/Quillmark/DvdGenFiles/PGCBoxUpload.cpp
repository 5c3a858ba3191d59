// The upload of one program chain of the project into its box: names,
// category, counts, stream control, links, playback mode, palette,
// program map and commands (see PGCBox.h; the cells are PGCBoxCells.cpp).
#include <cstdlib>

#include "ByteFields.h"
#include "GenFormat.h"
#include "MessageAction.h"
#include "PGCBox.h"
#include "ScenarioView.h"
#include "VobSet.h"

namespace {

constexpr int kMaxProgramCount = 99;
// The cell count is stored in one byte, so 255 is also the largest value that byte can hold.
constexpr int kMaxCellCount = 255;

// No message page is given here, unlike the warnings of the cell checks, which name theirs.
void WarnUpload(const std::string& text) { CMessageAction::Warning(nullptr, GenWide(text).c_str()); }

}  // namespace

// Cells are listed program by program, and the position in this list plus 1 is the cell number.
// The cell tables use that numbering, and SetProgramMap counts the same way, so the order must
// stay the same in both. Without a view the list is empty.
std::vector<CellHandle> C_PGCBox::CellsOf(PgcHandle pgc) {
  std::vector<CellHandle> cells;
  ScenarioView* view = GetView();
  if (!view) return cells;
  for (ProgramHandle program : view->GetPrograms(pgc)) {
    for (CellHandle cell : view->GetCells(program)) cells.push_back(cell);
  }
  return cells;
}

// Fills the whole box from one chain. The names, the content flag and the stream counts come first
// because the steps after them read those members. A failure returns a negative status at once and
// leaves the box partly filled; success returns 0.
int C_PGCBox::UploadFromDB(PgcHandle pgc, C_VobSet* vobSet, CLayoutVideoAttr* tvSystem) {
  ScenarioView* view = GetView();
  if (!view || !pgc) return -1;
  mPgc = pgc;
  const ScenarioView::SPgcAttributes attributes = view->GetPgcAttributes(pgc);
  mHasContent = attributes.hasContent;
  const std::string name = view->GetName(pgc);
  std::string second = "PGC:<" + name + ">";
  if (attributes.kind != ScenarioView::kPgcFirstPlay) second += " (" + attributes.domainName + ") ";
  SetName(GenWide(name));
  // The second name, with the domain in brackets except for the first play chain, is what the
  // seamless warnings show as their context.
  SetSecondName(GenWide(second));
  mTvSystem = tvSystem;
  // Without a set both counts are 0, and SetPGC_AST_CTLT then writes no audio word at all.
  audioCount = vobSet ? vobSet->audioStreams : 0;
  subpictureCount = vobSet ? vobSet->subPictureStreams : 0;
  SetCounts();

  // The chain's category: entry and title number, or the menu kind.
  unsigned char category[4] = {};
  if (IsTitleDomain()) {
    // In the title domain a menu id of 1 marks the entry chain of a title, which must have
    // content.
    if (attributes.menuId == 1 && !attributes.hasContent) {
      GenError(GenFormat("Dummy PGC<%s> can not be Entry PGC", name.c_str()));
      return -1;
    }
    // The entry chain at domain position 3 gives 0x83, any other chain there 0x03. The mask keeps
    // the position out of the entry bit.
    category[0] =
        static_cast<unsigned char>((attributes.menuId == 1 ? 0x80 : 0) | (attributes.domainPosition & 0x7F));
  } else {
    // In the menu domains the low four bits name the menu, and a nonzero menu is an entry: 3 gives
    // 0x83, while 0 leaves the byte 0.
    const int menu = attributes.menuId & 15;
    category[0] = static_cast<unsigned char>((menu != 0 ? 0x80 : 0) | menu);
  }
  static const unsigned char kBlockMode[4] = {0x00, 0x40, 0x80, 0xC0};
  // Place 2 gives 0x90. Place 0 and values out of range leave the byte 0, which also keeps the
  // table index valid.
  if (attributes.blockPlace >= 1 && attributes.blockPlace <= 3) {
    category[1] = static_cast<unsigned char>(kBlockMode[attributes.blockPlace] | 0x10);
  }
  // The parental mask is split with its high byte first: 0x00FF becomes 00 FF.
  category[2] = static_cast<unsigned char>(attributes.parentalMask >> 8);
  category[3] = static_cast<unsigned char>(attributes.parentalMask);
  std::copy(category, category + 4, GetSearchPointer());

  // The counts and their limits, the programs first.
  const std::vector<ProgramHandle> programs = view->GetPrograms(pgc);
  const int programCount = static_cast<int>(programs.size());
  const int cellCount = static_cast<int>(CellsOf(pgc).size());
  SetCellCount(cellCount);
  SetProgramCount(programCount);
  // The cast would wrap a count of 256 to 0, but the limits checked just below refuse such a chain
  // before it can be used.
  mGeneralInfo[kPrograms] = static_cast<unsigned char>(programCount);
  mGeneralInfo[kCells] = static_cast<unsigned char>(cellCount);
  if (programCount > kMaxProgramCount) {
    GenError(GenFormat("The number of program<%d> exceeds the max number<%d>, PGC<%s> \n", programCount,
                       kMaxProgramCount, name.c_str()));
    return -1;
  }
  if (cellCount > kMaxCellCount) {
    GenError(GenFormat("The number of cell<%d> exceeds the max number<%d>, PGC<%s> \n", cellCount,
                       kMaxCellCount, name.c_str()));
    return -1;
  }

  // This runs even for a chain without content. With no cells it only sets a playback time of
  // zero; with cells it needs a set, since each cell must find its piece.
  int status = UploadFromDB_CellPBI(vobSet, pgc);
  if (status < 0) return status;
  // Positions, palette and program map are filled only for a chain with content and a set;
  // otherwise these areas keep what they held.
  if (vobSet && attributes.hasContent) {
    status = UploadFromDB_CellPOSIT(vobSet, pgc);
    if (status < 0) return status;
    UpdateColorPalette(view->GetColorPalette(pgc), mGeneralInfo + kColors);
    SetProgramMap(pgc);
  }

  // A chain without a track is handled as having no audio and no sub-picture streams.
  const TrackHandle track = view->GetTrackOfPgc(pgc);
  SetPGC_UOP_CTL(mGeneralInfo + kUopCtl, pgc);
  SetPGC_AST_CTLT(mGeneralInfo + kAudioControl, pgc, track ? view->GetAudioStreamCount(track) : 0);
  SetPGC_SPST_CTLT(mGeneralInfo + kSubpictureControl, pgc, track ? view->GetSubPictureStreamCount(track) : 0);

  static const int kLinkOffsets[3] = {kNextPgcn, kPrevPgcn, kGoUpPgcn};
  // The link kinds serve directly as index into the offsets, so the order next, previous, go up
  // must match in both. A link that is not set leaves its field untouched.
  for (int link = ScenarioView::kNextPgc; link <= ScenarioView::kGoUpPgc; ++link) {
    const PgcHandle linked = view->GetLinkedPgc(pgc, link);
    if (linked) SetShort(mGeneralInfo + kLinkOffsets[link], static_cast<int16_t>(view->GetPgcNumber(linked)));
  }

  const int mode = SetPGPlaybackMode(mGeneralInfo + kPlaybackMode, pgc);
  if (mode < 0) return mode;
  mGeneralInfo[kStillTime] = static_cast<unsigned char>(attributes.stillTime);

  // The command area holds all three lists together: a chain that still
  // carries more is refused before any command is copied.
  int total = 0;
  for (int list = ScenarioView::kPreCommands; list <= ScenarioView::kCellCommands; ++list) {
    // A list whose first command has kind 0 counts as empty. UploadCommands applies the same rule,
    // and the two must agree, or this total would differ from the number of commands copied.
    const std::vector<ScenarioView::SNavCommandBytes> commands = view->GetCommands(pgc, list);
    if (!commands.empty() && commands.front().kind != 0) total += static_cast<int>(commands.size());
  }
  if (total > kMaxCommands) {
    GenError(GenFormat("PGC<%s> has %d commands; pre, post and cell commands together hold at most %d.",
                       name.c_str(), total, kMaxCommands));
    return -1;
  }
  static const char* const kFailed[3] = {"PreCommand Upload From DB failed (PGC: %s)",
                                         "PostCommand Upload From DB failed (PGC: %s)",
                                         "CellCommand Upload From DB failed (PGC: %s)\n"};
  int added[3] = {};
  int slot = 0;
  for (int list = ScenarioView::kPreCommands; list <= ScenarioView::kCellCommands; ++list) {
    // Each list starts where the one before it ended: with 3 pre and 2 post commands the cell
    // commands begin at slot 5. The lists must therefore be loaded in this order.
    added[list] = UploadCommands(pgc, list, slot);
    if (added[list] < 0) {
      GenError(GenFormat(kFailed[list], name.c_str()));
      return -1;
    }
    slot += added[list];
  }
  if (SetCommandCounts(added[0], added[1], added[2]) < 0) return -1;
  return mode;
}

int C_PGCBox::SetPGC_UOP_CTL(unsigned char* target, PgcHandle pgc) {
  // The mask clears the barred bits whatever the project holds, so a value with all bits set is
  // written as 0x01FFFFEF.
  const uint32_t members = GetView()->GetPgcAttributes(pgc).userOperations;
  // Bit 4 and bits 25-31 are never set.
  SetLong(target, static_cast<int32_t>(members & 0x01FFFFEFu));
  return 0;
}

namespace {

// The order is part of the layout: SetPGC_SPST_CTLT writes the stream of shape 0 into byte 1,
// shape 1 into byte 2 and shape 2 into byte 3.
const int kSubPictureShapes[3] = {ScenarioView::kShapeWide, ScenarioView::kShapeLetterbox,
                                  ScenarioView::kShapePanScan};

// This is the same count that UploadFromDB hands to SetPGC_AST_CTLT, so CarriesAudio and the
// upload reach the same answer.
int TrackAudioStreams(ScenarioView& view, PgcHandle pgc) {
  const TrackHandle track = view.GetTrackOfPgc(pgc);
  return track ? view.GetAudioStreamCount(track) : 0;
}

}  // namespace

bool C_PGCBox::CarriesAudio(ScenarioView& view, PgcHandle pgc, int i) {
  // Stream numbers start at 0: with 2 streams, numbers 0 and 1 are carried and 2 is not.
  return view.GetAudioDecodingStream(pgc, i) < TrackAudioStreams(view, pgc);
}

// The aspect ratio decides which numbers must exist on the track. Ratio 0 tests the one 4:3
// number, ratios 1 and 2 need the wide, letterbox and pan-scan numbers all present, and other
// ratios, or no track, compare the entry's own index. With 2 streams, the numbers 0, 1 and 2 for
// the three shapes fail on the last.
bool C_PGCBox::CarriesSubPicture(ScenarioView& view, PgcHandle pgc, int i) {
  const TrackHandle track = view.GetTrackOfPgc(pgc);
  const int streams = track ? view.GetSubPictureStreamCount(track) : 0;
  switch (track ? view.GetAspectRatio(track) : 3) {
    case 0:
      return view.GetSubPictureDecodingStream(pgc, i, ScenarioView::kShape4By3) < streams;
    case 1:
    case 2:
      for (const int shape : kSubPictureShapes)
        if (view.GetSubPictureDecodingStream(pgc, i, shape) >= streams) return false;
      return true;
    default:
      return i < streams;
  }
}

// Lists as messages the streams a title promises but the chain lacks. It writes nothing to the box
// and uses the same carrying tests as the stream control methods, so its result matches the
// warnings an upload would give.
std::vector<std::string> C_PGCBox::MissingCustomStreams(ScenarioView& view, PgcHandle pgc, int audioStreams) {
  std::vector<std::string> missing;
  if (!view.GetPgcAttributes(pgc).hasContent) return missing;
  const ScenarioView::SStreamAvailability available = view.GetStreamAvailability(pgc);
  const std::string name = view.GetName(pgc);
  // Policy 0 offers just what the track carries, so nothing can be missing; only a custom choice
  // of flags can ask for too much.
  if (available.audioPolicy != 0) {
    for (int i = 0; i < audioStreams && i < 8; ++i)
      if (((available.audioFlags >> i) & 1) && !CarriesAudio(view, pgc, i))
        missing.push_back(GenFormat("PGC<%s> has no audio stream No.<%d>, which its title makes available",
                                    name.c_str(), view.GetAudioDecodingStream(pgc, i) + 1));
  }
  if (available.subPicturePolicy != 0) {
    for (int i = 0; i < available.titleSetSubPictureStreams && i < 32; ++i)
      if (((available.subPictureFlags >> i) & 1) && !CarriesSubPicture(view, pgc, i))
        missing.push_back(
            GenFormat("PGC<%s> has no sub-picture stream No.<%d>, which its title makes available",
                      name.c_str(), i + 1));
  }
  return missing;
}

// Writes one two-byte word for each audio stream, up to 8. It reads audioCount and mHasContent, so
// UploadFromDB has to set them first; words beyond the count are left alone.
int C_PGCBox::SetPGC_AST_CTLT(unsigned char* target, PgcHandle pgc, int streams) {
  ScenarioView* view = GetView();
  const ScenarioView::SStreamAvailability available = view->GetStreamAvailability(pgc);
  for (int i = 0; i < audioCount && i < 8; ++i) {
    unsigned char* word = target + 2 * i;
    const int n = view->GetAudioDecodingStream(pgc, i);
    const bool carried = n <= streams - 1;
    bool on = false;
    if (IsTitleDomain()) {
      // With policy 0 the wish equals what is carried, so the warning below can only come from a
      // custom choice.
      const bool wanted = available.audioPolicy == 0 ? carried : ((available.audioFlags >> i) & 1) != 0;
      on = wanted && carried;
      if (wanted && !carried && mHasContent)
        WarnUpload(GenFormat("PGC<%s> has no audio stream No.<%d>", mName.ToUtf8().c_str(), n + 1));
    } else if (mHasContent) {
      // Outside the title domain only the first stream is ever switched on.
      on = i == 0 && carried;
    } else {
      // A chain without content loses just the available bit; the other bits of the word stay as
      // they were.
      word[0] &= 0x7F;
      continue;
    }
    if (on) {
      // Bits 3-6 are kept, bit 7 marks the stream as available and the low three bits name it:
      // stream 2 on an empty byte gives 0x82.
      word[0] = static_cast<unsigned char>((word[0] & 0x78) | 0x80 | (n & 7));
    } else {
      word[0] &= 0x78;
    }
  }
  return 0;
}

int C_PGCBox::SetPGC_SPST_CTLT(unsigned char* target, PgcHandle pgc, int streams) {
  ScenarioView* view = GetView();
  const ScenarioView::SStreamAvailability available = view->GetStreamAvailability(pgc);
  // In the title domain the number of entries comes from the title set and not from this chain's
  // own track, so a chain with fewer streams still gets all entries, the missing ones switched
  // off.
  subpictureEntries = IsTitleDomain() ? available.titleSetSubPictureStreams : 1;
  const TrackHandle track = view->GetTrackOfPgc(pgc);
  const int aspect = track ? view->GetAspectRatio(track) : 3;
  for (int i = 0; i < subpictureEntries && i < 32; ++i) {
    unsigned char* word = target + 4 * i;
    const bool carried = streams > 0 && CarriesSubPicture(*view, pgc, i);
    bool on = false;
    if (IsTitleDomain()) {
      const bool wanted =
          available.subPicturePolicy == 0 ? carried : ((available.subPictureFlags >> i) & 1) != 0;
      on = wanted && carried;
      if (wanted && !carried && mHasContent)
        WarnUpload(GenFormat("PGC<%s> has no sub-picture stream No.<%d>", mName.ToUtf8().c_str(), i + 1));
    } else if (mHasContent) {
      on = i == 0 && carried;
    } else {
      word[0] &= 0x7F;
      continue;
    }
    if (!on) {
      // An entry that is off is cleared in all four bytes, so no stream number from an earlier
      // fill stays behind.
      std::fill(word, word + 4, 0);
      continue;
    }
    // The available bit is set first; the masks below keep the top three bits and so preserve it.
    word[0] |= 0x80;
    if (aspect == 0) {
      // For 4:3 the number goes into the low five bits of byte 0: stream 3 gives 0x83 in an empty
      // entry, with no numbers in bytes 1-3.
      word[0] = static_cast<unsigned char>(
          (word[0] & 0xE0) | (view->GetSubPictureDecodingStream(pgc, i, ScenarioView::kShape4By3) & 0x1F));
      for (int b = 1; b < 4; ++b) word[b] &= 0xE0;
    } else if (aspect == 1 || aspect == 2) {
      // Wide, letterbox and pan-scan into bytes 1-3.
      word[0] &= 0xE0;
      for (int b = 0; b < 3; ++b) {
        // With streams 0, 1 and 2 for the three shapes, an empty entry becomes 80 00 01 02.
        const int n = view->GetSubPictureDecodingStream(pgc, i, kSubPictureShapes[b]);
        word[1 + b] = static_cast<unsigned char>((word[1 + b] & 0xE0) | (n & 0x1F));
      }
      // Display mode 1 drops the letterbox number and mode 2 the pan-scan number. This has to
      // follow the loop, which would write them again.
      if (mDisplayMode == 1) word[2] &= 0xE0;
      if (mDisplayMode == 2) word[3] &= 0xE0;
    } else {
      // For other ratios all stream numbers become 0 and the entry keeps only its upper bits.
      for (int b = 0; b < 4; ++b) word[b] &= 0xE0;
    }
  }
  return 0;
}

// Writes the playback mode byte. The stored count is one less than the number of times played: 5
// gives 4 in mode 1 and 0x84 in mode 2, where bit 7 tells the modes apart. Mode 3 is an error, and
// modes outside 0-3 leave the byte unchanged and still return 0.
int C_PGCBox::SetPGPlaybackMode(unsigned char* target, PgcHandle pgc) {
  const ScenarioView::SPgcAttributes attributes = GetView()->GetPgcAttributes(pgc);
  const int repeat = attributes.repeatTimes - 1;
  switch (attributes.playbackMode) {
    case 0:
      *target = 0;
      break;
    case 1:
      *target = static_cast<unsigned char>(repeat & 0x7F);
      break;
    case 2:
      *target = static_cast<unsigned char>(0x80 | repeat);
      break;
    case 3:
      GenError(GenFormat("Illegal PG Playback mode<%d> (C_PGCBox::SetPGPlaybackMode()", 3));
      return -1;
    default:
      break;
  }
  return 0;
}

int C_PGCBox::UpdateColorPalette(const std::vector<ScenarioView::SPaletteColor>& palette,
                                 unsigned char* target) {
  const bool debug = std::getenv("DEBUG_COLORPALETTE") != nullptr;
  if (debug) GenInform("C_PGCBox::UpdateColorPalette()");
  // At most 16 colours of four bytes each are written. Byte 0 of an entry is not touched, and a
  // shorter palette leaves the remaining entries as they are.
  for (int n = 0; n < 16 && n < static_cast<int>(palette.size()); ++n) {
    const ScenarioView::SPaletteColor& color = palette[n];
    unsigned char* entry = target + 4 * n;
    entry[1] = static_cast<unsigned char>(color.y);
    entry[2] = static_cast<unsigned char>(color.cr);
    entry[3] = static_cast<unsigned char>(color.cb);
    if (debug) GenInform(GenFormat("cnt:<%d>, Y<%d>, Cr<%d>, Cb<%d>", n, color.y, color.cr, color.cb));
  }
  return 0;
}

// Gives each program the number of its first cell, by adding up the cells of the programs before
// it: programs of 3, 2 and 4 cells start at 1, 4 and 6.
int C_PGCBox::SetProgramMap(PgcHandle pgc) {
  ScenarioView* view = GetView();
  int cell = 1;
  int k = 0;
  for (ProgramHandle program : view->GetPrograms(pgc)) {
    SetProgramEntryCell(k, k == 0 ? 1 : cell);
    cell += static_cast<int>(view->GetCells(program).size());
    ++k;
  }
  return 0;
}

// Copies one list into the command area from the given slot and returns how many commands it
// placed, which the caller adds to find the next free slot.
int C_PGCBox::UploadCommands(PgcHandle pgc, int list, int first) {
  const std::vector<ScenarioView::SNavCommandBytes> commands = GetView()->GetCommands(pgc, list);
  if (commands.empty() || commands.front().kind == 0) return 0;
  // The whole list is measured before the first copy, so a list that does not fit leaves the
  // command area unchanged.
  if (first < 0 || first + static_cast<int>(commands.size()) > kMaxCommands) return -1;
  int slot = first;
  for (const ScenarioView::SNavCommandBytes& command : commands) SetCommand(slot++, command.bytes);
  return slot - first;
}

// This and the next two load a single list. The caller picks the starting slot and must leave room
// for the lists already placed, as UploadFromDB does with its running slot.
int C_PGCBox::UploadPreCommandFromDB(PgcHandle pgc, int first) {
  return UploadCommands(pgc, ScenarioView::kPreCommands, first);
}

int C_PGCBox::UploadPostCommandFromDB(PgcHandle pgc, int first) {
  return UploadCommands(pgc, ScenarioView::kPostCommands, first);
}

int C_PGCBox::UploadCellCommandFromDB(PgcHandle pgc, int first) {
  return UploadCommands(pgc, ScenarioView::kCellCommands, first);
}
