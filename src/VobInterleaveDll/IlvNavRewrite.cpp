// Navigation pack rewriting: every navigation pack written to the
// interleaved VOB gets the addresses of its VOBU's place in the output:
// its own sector, the ILVU and next-ILVU fields, the angle destinations,
// the search table and the audio and sub-picture sync addresses.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "IlvInfoTree.h"
#include "IlvTrace.h"
#include "PciDsiData.h"

namespace weftwise {

namespace {

// Converts the addresses in a navigation pack from distances in the source VOB to distances in the
// interleaved output. RewriteNavPack unpacks the PCI and DSI images, sets the fields that depend
// on the VOBU's new place, packs both back and then patches the search table in the pack itself.
// The Find methods walk the ILVUs in output order to locate a target; the Translate methods map an
// old distance to a new one through another VOBU's old and new sectors. They rely on newFirst, the
// ids and the ILVU bounds, so IlvStream::RewriteInfoTree has to run first.
constexpr int kPciAt = 45;
constexpr int kDsiAt = 1031;
// VOBU_SRI within the DSI image: after DSI_GI, SML_PBI and SML_AGLI.
constexpr int kSriAt = DsiGi::kBytes + SmlPbi::kBytes + SmlAgli::kBytes;
// All 30 address bits set. The two bits above them are flags, which the search table code masks
// off before the comparison with this value.
constexpr uint32_t kNoSearch = 0x3FFFFFFF;

// Steps to the ILVU that follows in the output. Where outNext ends, the walk goes on in the same
// VOB's later cells, skipping cells without ILVUs.
IlvIlvuInfo* OutNextOf(const IlvIlvuInfo* unit) {
  if (unit->outNext) return unit->outNext;
  // The last ILVU: the first ILVU of the next cell.
  for (CellInfo* c = unit->cell ? unit->cell->next : nullptr; c; c = c->next)
    if (c->ilvus.first) return static_cast<IlvIlvuInfo*>(c->ilvus.first);
  return nullptr;
}

int VobIdOf(const IlvuInfo* unit) { return unit->cell && unit->cell->vob ? unit->cell->vob->id : 0; }

uint32_t ReadBig32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

void WriteBig32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

}  // namespace

// Looks forward for the ILVU of VOB vobId that carries the next id. Mode 0 crosses into the next
// cell: from ILVU 3 of 3 in cell 1 it looks for ILVU 1 of cell 2. Mode 1 stays in the cell, so the
// same ILVU looks for id 4 and gets null.
IlvIlvuInfo* IlvVobuInfo::FindNextIlvu(int vobId, int mode) const {
  const IlvIlvuInfo* unit = GetIlvu();
  if (!unit || !unit->cell) return nullptr;
  int wanted = unit->id + 1;
  int wantedCell = unit->cell->id;
  if (mode == 0 && wanted > unit->cell->ilvus.count) {
    wanted = 1;
    wantedCell += 1;
  }
  for (IlvIlvuInfo* u = const_cast<IlvIlvuInfo*>(unit); u; u = OutNextOf(u))
    if (u->id == wanted && u->cell && u->cell->id == wantedCell && VobIdOf(u) == vobId) return u;
  return nullptr;
}

// Finds the ILVU with this one's id in another angle's VOB. That ILVU may lie earlier in the
// output, so the search first backs up by at most one ILVU per VOB of the block and then runs
// forward; outside a block it starts at the VOBU's own ILVU.
IlvIlvuInfo* IlvVobuInfo::FindAngleIlvu(int vobId) const {
  IlvIlvuInfo* unit = GetIlvu();
  if (!unit) return nullptr;
  const int angles =
      unit->cell && unit->cell->vob && unit->cell->vob->block ? unit->cell->vob->block->vobs.count : 0;
  IlvIlvuInfo* from = unit;
  for (int i = 0; i < angles && from->outPrev; ++i) from = from->outPrev;
  for (IlvIlvuInfo* u = from; u; u = OutNextOf(u))
    if (u->id == unit->id && VobIdOf(u) == vobId) return u;
  return nullptr;
}

// Maps a distance to the start of the first VOBU in the cell at least that far away. With from 100
// and address 50, a VOBU at 150 matches; if the two now start at 300 and 450, the result is 150.
// The address comes without its flag bits, and a distance that leaves the cell gives 0.
uint32_t IlvVobuInfo::TranslateSearchAddress(int /*vobId*/, uint32_t address, int direction) const {
  if (address == kNoSearch) return address;
  if (direction == 0) {
    for (const VobuInfo* w = this; w; w = w->cellNext)
      if (w->from - from >= address) return static_cast<const IlvVobuInfo*>(w)->newFirst - newFirst;
  } else {
    for (const VobuInfo* w = this; w; w = w->cellPrev)
      if (from - w->from >= address) return newFirst - static_cast<const IlvVobuInfo*>(w)->newFirst;
  }
  return 0;
}

// Maps the distance to one pack, keeping that pack's offset inside its VOBU. Example: from 100 and
// address 30 mean old sector 130; in a VOBU 120 to 139 that is offset 10. If the VOBUs now start
// at 500 and 620, the result is 620 + 10 - 500 = 130. The values 0 and 0x3FFF, and a distance that
// falls in no VOBU of the chain, come back unchanged.
uint32_t IlvVobuInfo::TranslateAudioSync(int /*vobId*/, uint32_t address, bool backward) const {
  const int64_t a = address;
  if (a == 0 || a == 0x3FFF) return address;
  const int64_t o = from;
  const IlvVobuInfo* w = nullptr;
  if (a <= static_cast<int64_t>(to) - o) {
    w = this;
  } else if (!backward) {
    for (const VobuInfo* x = readNext; x && !w; x = x->readNext)
      if (static_cast<int64_t>(x->from) - o <= a && a <= static_cast<int64_t>(x->to) - o)
        w = static_cast<const IlvVobuInfo*>(x);
  } else {
    for (const VobuInfo* x = readPrev; x && !w; x = x->readPrev)
      if (o - static_cast<int64_t>(x->to) <= a && a <= o - static_cast<int64_t>(x->from))
        w = static_cast<const IlvVobuInfo*>(x);
  }
  if (!w) return address;
  const int64_t t =
      backward ? (o - a) - static_cast<int64_t>(w->from) : a - (static_cast<int64_t>(w->from) - o);
  // A backward distance no longer than this VOBU selects the VOBU itself and gives a negative
  // offset, so it stays as it was.
  if (t < 0) return address;
  int64_t result = backward ? static_cast<int64_t>(newFirst) - t - w->newFirst
                            : static_cast<int64_t>(w->newFirst) + t - newFirst;
  // The distance has to fit the 14 bits below 0x4000, since the caller joins it with the direction
  // bit.
  result = std::clamp<int64_t>(result, 0, 16383);
  return static_cast<uint32_t>(result);
}

// Returns 1 with the pack untouched when the work object cannot be set up, otherwise 0. The unit,
// cell, VOB and block may each be null, and the fields that need them then take a fallback or are
// skipped.
int IlvVobuInfo::RewriteNavPack(uint8_t* pack) {
  std::unique_ptr<PciDsiData> data(new (std::nothrow) PciDsiData());
  if (!data || data->Init() != 0) return 1;
  Pci* pci = data->PciBufToInfo(pack + kPciAt);
  Dsi* dsi = data->DsiBufToInfo(pack + kDsiAt);
  IlvIlvuInfo* unit = GetIlvu();
  IlvCellInfo* cell = unit ? unit->GetCell() : nullptr;
  IlvVobInfo* vob = cell ? cell->GetVob() : nullptr;
  IlvBlockInfo* block = vob ? vob->GetBlock() : nullptr;
  const uint32_t n = newFirst;

  // newFirst counts from 0 at the start of this output run, so the absolute sector needs base
  // added. The distances below are differences of two such numbers and need no base.
  pci->GetPciGi()->SetNvPckLbn(n + base);
  dsi->GetDsiGi()->SetNvPckLbn(n + base);
  dsi->GetDsiGi()->SetVobuVobIdn(static_cast<uint16_t>(vob ? vob->id : vobId));

  SmlPbi* pbi = dsi->GetSmlPbi();
  pbi->SetVobuSmlCatPreuFlag(0);
  pbi->SetVobuSmlCatIlvuFlag(1);
  // prev and next link the VOBUs of one ILVU, so the flags mark its first and last VOBU.
  pbi->SetVobuSmlCatUnitStartFlag(prev ? 0 : 1);
  pbi->SetVobuSmlCatUnitEndFlag(next ? 0 : 1);
  if (unit) pbi->SetIlvuEa(unit->lastSector - n);
  if (IlvIlvuInfo* following = vob ? FindNextIlvu(vob->id, 0) : nullptr) {
    pbi->SetNtIlvuSa(following->firstSector - n);
    pbi->SetNtIlvuSz(following->lastSector - following->firstSector + 1);
  } else {
    pbi->SetNtIlvuSa(0xFFFFFFFF);
    pbi->SetNtIlvuSz(0xFFFF);
  }

  const int type = cell ? cell->ilvType : 0;
  if (block && (type == 2 || type == 3)) {
    const int angles = std::min(block->vobs.count, NsmlAgli::kAngles);
    const int firstId = block->vobs.first ? block->vobs.first->id : 0;
    // The VOB ids of a block are consecutive after RewriteInfoTree, so angle i is the VOB with id
    // firstId + i.
    for (int i = 0; i < angles; ++i) {
      if (type == 3) {
        NsmlAglCDsta* entry = pci->GetNsmlAgli()->GetNsmlAglCDsta(i);
        IlvIlvuInfo* other = FindAngleIlvu(firstId + i);
        if (!other || !other->vobus.first) {
          IlvTrace("Check", "No Ilvu in Non-Seamless Angle\n");
          entry->SetAglCLocation(0);
          entry->SetAglCDsta(0x7FFFFFFF);
          continue;
        }
        const VobuInfo* target = other->vobus.first;
        // Picks the VOBU at the same position in the other angle, or its last one when that ILVU
        // is shorter.
        for (int k = 1; k < number && target->next; ++k) target = target->next;
        const auto* t = static_cast<const IlvVobuInfo*>(target);
        // Location 0 means ahead and 1 means behind, with the distance always positive. The VOBU's
        // own angle takes the second branch with distance 0.
        if (streamNo < t->streamNo) {
          entry->SetAglCLocation(0);
          entry->SetAglCDsta(t->newFirst - n);
        } else {
          entry->SetAglCLocation(1);
          entry->SetAglCDsta(n - t->newFirst);
        }
      } else {
        SmlAglCDsta* entry = dsi->GetSmlAgli()->GetSmlAglCDsta(i);
        entry->SetAglCLocation(0);
        // Mode 1 keeps the destination within the cell, so the cell's last ILVU gets the
        // no-destination values.
        if (IlvIlvuInfo* other = FindNextIlvu(firstId + i, 1)) {
          entry->SetAglCDsta(other->firstSector - n);
          entry->SetAglCSize(other->lastSector - other->firstSector + 1);
        } else {
          entry->SetAglCDsta(0x7FFFFFFF);
          entry->SetAglCSize(0);
        }
      }
    }
  }

  const int id = vob ? vob->id : vobId;
  Synci* synci = dsi->GetSynci();
  for (int s = 0; s < Synci::kAudio; ++s) {
    const uint16_t value = synci->GetASynca(s);
    // The low 15 bits hold the distance and the top bit the direction. A zero distance is an empty
    // entry and is left alone.
    if ((value & 0x7FFF) == 0) continue;
    const bool backward = (value & 0x8000) != 0;
    synci->SetASynca(
        static_cast<uint16_t>((value & 0x8000) | TranslateAudioSync(id, value & 0x7FFF, backward)), s);
  }
  for (int s = 0; s < Synci::kSubPictures; ++s) {
    const uint32_t value = synci->GetSpSynca(s);
    if ((value & 0x80000000u) == 0) continue;
    synci->SetSpSynca(0x80000000u | (TranslateSearchAddress(id, value & 0x7FFFFFFF, 1) & 0x7FFFFFFF), s);
  }

  // The images go back before the search table is patched, because the table lies inside the DSI
  // image and a later copy would overwrite the new entries.
  std::memcpy(pack + kPciAt, data->PciInfoToBuf(), Pci::kBytes);
  std::memcpy(pack + kDsiAt, data->DsiInfoToBuf(), Dsi::kBytes);

  // The search table, entry by entry with its flags kept.
  uint8_t* sri = pack + kDsiAt + kSriAt;
  auto translate = [&](int entry, int direction, const char* line, int index) {
    const uint32_t raw = ReadBig32(sri + 4 * entry);
    IlvTrace("search", line, index, index);
    WriteBig32(sri + 4 * entry,
               (raw & 0xC0000000u) | TranslateSearchAddress(id, raw & 0x3FFFFFFF, direction));
  };
  // Entries 0 to 20 point forward and 21 to 41 backward, which decides the side of the cell that
  // is searched.
  translate(0, 0, "FWD Video\n", 0);
  for (int i = 1; i <= 19; ++i) translate(i, 0, "FWD i (%d)\n", i);
  translate(20, 0, "FWD Next\n", 0);
  translate(21, 1, "BWD Prev\n", 0);
  for (int i = 22; i <= 40; ++i) translate(i, 1, "BWD i (%d) -- %d\n", i);
  translate(41, 1, "BWD Video\n", 0);
  return 0;
}

}  // namespace weftwise
