// C_VtsInfoMgrTab: the management table that opens a title set's IFO
// (VTSI_MAT), one 2048-byte record holding the set's end addresses, the
// start addresses of its other tables and VOB sets, and the attributes of
// its menus and titles. The layout fills the addresses and the attribute
// upload the attributes, through the record image; Write writes it and
// dumps it to the layout log.
#pragma once

#include <cstdint>

#include "DvdGenFilesCommon.h"

class MFile;

class C_VtsInfoMgrTab : public CDvdGenFilesCommon {
 public:
  static constexpr int kSize = 2048;
  // Byte offsets of the record's fields.
  enum : int {
    kVtsId = 0x000,
    kVtsEa = 0x00C,
    kVtsiEa = 0x01C,
    kVern = 0x020,
    kVtsCat = 0x022,
    kVtsiMatEa = 0x080,
    kVtsmVobsSa = 0x0C0,
    kVtsttVobsSa = 0x0C4,
    kVtsPttSrptSa = 0x0C8,
    kVtsPgcitSa = 0x0CC,
    kVtsmPgciUtSa = 0x0D0,
    kVtsTmaptSa = 0x0D4,
    kVtsmCAdtSa = 0x0D8,
    kVtsmVobuAdmapSa = 0x0DC,
    kVtsCAdtSa = 0x0E0,
    kVtsVobuAdmapSa = 0x0E4,
    kVtsmVAtr = 0x100,
    kVtsmAstNs = 0x102,
    kVtsmAstAtr = 0x104,
    kVtsmSpstNs = 0x154,
    kVtsmSpstAtr = 0x156,
    kVtsVAtr = 0x200,
    kVtsAstNs = 0x202,
    kVtsAstAtr = 0x204,
    kVtsSpstNs = 0x254,
    kVtsSpstAtr = 0x256,
    kVtsMuAstAtr = 0x318,
  };

  // All zero but VERN 0x0011 and VTSI_MAT_EA 0x7FF.
  C_VtsInfoMgrTab();
  ~C_VtsInfoMgrTab() override;

  int GetSize() const { return kSize; }
  // The record, then the layout-log dump: 0, or -1 when the record was
  // not written whole (a failed padding step's status).
  int Write(MFile& file);

  // Sets a 4-byte big-endian field (an address) at a byte offset.
  void SetField32(int offset, uint32_t value);
  uint32_t GetField32(int offset) const;
  unsigned char* GetImage() { return mImage; }
  const unsigned char* GetImage() const { return mImage; }

  // Two values the attribute upload keeps for its own later use.
  int32_t uploadValue1 = 0;
  int32_t uploadValue2 = 0;

 private:
  unsigned GetField16(int offset) const;
  void Dump();

  unsigned char mImage[kSize] = {};
};
