// CRemakeIlvStream: the remaker's pass over one VOB and its VOBU list (the
// out list of its multiplex). Row by row it copies the list into a new
// list beside it (list path + ".tmp") with the VOB_IDs moved to the new
// VOB_ID, and rewrites the row's VOBU in place: the navigation pack gets
// its new sector address, VOB_ID, APS trigger bits and adaptation id, the
// other packs their PES scrambling control. RemakeVobuInfo is the current
// row and what is known of the VOB.
//
// The navigation pack's fields are computed from the row (new first sector
// + the row's first sector; the row's VOB_ID + the list offset), so a run
// interrupted halfway and started again gives the same VOB. The new list
// replaces the old one only after a complete pass; the old list is never
// removed first.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RemakeMuxStream.h"
#include "MString.h"

struct RemakeVobuInfo {
  std::string type;  // row type word
  int32_t number = 0;
  int32_t firstSector = 0;
  int32_t lastSector = 0;
  std::string cell;  // cell word
  int32_t vobId = 0;
  int32_t cellId = 0;
  std::string scene;
  std::string data;
  int32_t streamId = 0;
  int32_t frames = 0;
  int32_t hli = 0;
  // Read from the VOB's first navigation pack.
  int32_t oldFirstLbn = 0;
  int32_t oldVobId = 0;
  // The values written into the current VOBU's navigation pack.
  uint32_t nvPckLbn = 0;
  uint16_t vobuVobIdn = 0;
};

class CRemakeIlvStream {
 public:
  CRemakeIlvStream();
  CRemakeIlvStream(const CRemakeIlvStream&) = delete;
  CRemakeIlvStream& operator=(const CRemakeIlvStream&) = delete;
  ~CRemakeIlvStream();

  // Tests put a stream of their own in place before SetMuxFile.
  void SetStream(std::unique_ptr<IlvMuxStream> stream) { m_stream = std::move(stream); }
  // 37 when the VOB cannot be opened.
  int SetMuxFile(const MString& vobPath);
  // 19 when the new list cannot be created, 38 when the list cannot be read.
  int SetVobuListFile(const MString& listPath);
  void SetValues(int32_t vobId, int32_t firstLbn, int32_t aps, int32_t scrambling, int32_t adaptation) {
    m_vobId = vobId;
    m_firstLbn = firstLbn;
    m_aps = aps;
    m_scrambling = scrambling;
    m_adaptation = adaptation;
  }

  // The old first sector and VOB_ID from the first navigation pack.
  int ReadFirstNavPack();
  // The next row: true with the row in m_vobu, false at the end of the
  // list. Comment lines go to the new list on the way.
  bool NextRow();
  // Writes the current row to the new list.
  void WriteRow();
  // Rewrites the current row's VOBU in the VOB.
  int RewriteVobu();
  // Ends the pass: after a complete one the new list replaces the old list
  // (0, or 19 when it cannot be written or renamed); otherwise the new list
  // is removed and the old one stays.
  int Finish(bool complete);

  const RemakeVobuInfo& GetVobu() const { return m_vobu; }

 private:
  int ReadPack(int64_t sector, uint8_t* pack);
  // Reads count packs of the current VOBU from the sector into m_packs;
  // whole: the complete packs read. 13 on a short read.
  int ReadRange(int64_t sector, int32_t count, int32_t& whole);
  // Rewrites the packs [from, to) of m_packs and writes each run of changed
  // packs back with one seek; stop when the rest of the VOBU stays as is.
  int RewritePacks(int64_t from, int64_t to, bool& stop);
  // Writes count packs at the stream's position; 18 when they are not
  // written whole.
  int WritePacks(const uint8_t* packs, int32_t count);
  void RewriteNavPack(uint8_t* pack);
  bool RewriteScrambling(uint8_t* pack) const;

  std::unique_ptr<IlvMuxStream> m_stream;
  MString m_vobPath;
  MString m_listPath;
  std::vector<std::string> m_in_vobu_list;  // the list's lines
  size_t m_nextLine = 0;
  std::string m_out_vobu_list;  // the new list's text
  int32_t m_listOffset = 0;
  RemakeVobuInfo m_vobu;
  std::vector<uint8_t> m_packs;  // the current VOBU's packs
  int32_t m_vobId = 1;
  int32_t m_firstLbn = 0;
  int32_t m_aps = 0;
  int32_t m_scrambling = 0;
  int32_t m_adaptation = 0;
};
