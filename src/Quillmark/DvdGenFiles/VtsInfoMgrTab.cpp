// The title set's management table (see VtsInfoMgrTab.h).
#include "VtsInfoMgrTab.h"

#include <string>

#include "ByteFields.h"
#include "File.h"
#include "GenFormat.h"
#include "LayoutLog.h"
#include "LayoutPad.h"

C_VtsInfoMgrTab::C_VtsInfoMgrTab() {
  SetShort(mImage + kVern, 0x0011);
  SetLong(mImage + kVtsiMatEa, 0x7FF);
  SetShort(mImage + kVtsmAstNs, 0);
  SetShort(mImage + kVtsmSpstNs, 0);
  SetShort(mImage + kVtsSpstNs, 0);
}

C_VtsInfoMgrTab::~C_VtsInfoMgrTab() = default;

void C_VtsInfoMgrTab::SetField32(int offset, uint32_t value) {
  if (offset >= 0 && offset + 4 <= kSize) SetLong(mImage + offset, static_cast<int32_t>(value));
}

uint32_t C_VtsInfoMgrTab::GetField32(int offset) const {
  if (offset < 0 || offset + 4 > kSize) return 0;
  return static_cast<uint32_t>(GetLong(mImage + offset));
}

unsigned C_VtsInfoMgrTab::GetField16(int offset) const {
  return static_cast<uint16_t>(GetShort(mImage + offset));
}

int C_VtsInfoMgrTab::Write(MFile& file) {
  WriteLayoutLog(GetLayoutLog(), GenFormat("Video Title Set Information Management Table: size=%d\n", kSize));
  const int32_t status = file.FWrite(reinterpret_cast<const char*>(mImage), kSize);
  if (status != kSize) {
    GenError(GenFormat("Write failed. (VTSI_MAT, st=%d)", status));
    return -1;
  }
  const int pad = LayoutPutPad(file, kSize);
  if (pad < 0) return pad;
  Dump();
  return pad;
}

void C_VtsInfoMgrTab::Dump() {
  CLayoutLog* log = GetLayoutLog();
  if (!log) return;
  struct Address {
    const char* name;
    int offset;
  };
  const Address addresses[] = {
      {"VTS_PTT_SRPT_SA", kVtsPttSrptSa}, {"VTS_PGCIT_SA", kVtsPgcitSa},
      {"VTSM_PGCI_UT_SA", kVtsmPgciUtSa}, {"VTS_TMAPT", kVtsTmaptSa},
      {"VTSM_C_ADT_SA", kVtsmCAdtSa},     {"VTSM_VOBU_ADMAP_SA", kVtsmVobuAdmapSa},
      {"VTS_C_ADT_SA", kVtsCAdtSa},       {"VTS_VOBU_ADMMAP_SA", kVtsVobuAdmapSa},
      {"VTSM_VOBS_SA", kVtsmVobsSa},      {"VTSTT_VOBS_SA", kVtsttVobsSa},
  };
  for (const Address& a : addresses)
    WriteLayoutLog(log, GenFormat("    %s: %u\n", a.name, GetField32(a.offset)));
  for (const Address& a : {Address{"VTSI_EA", kVtsiEa}, Address{"VTS_EA", kVtsEa}}) {
    WriteLayoutLog(log,
                   GenFormat("    %s: %u (0x%08x)\n", a.name, GetField32(a.offset), GetField32(a.offset)));
  }
  WriteLayoutLog(log, GenFormat("\tVTRN: 0x%04x\n", GetField16(kVern)));
  WriteLayoutLog(log, GenFormat("\tVTS_CAT: 0x%08x\n", GetField32(kVtsCat)));
  WriteLayoutLog(log, GenFormat("\tVTSM_V_ATR: 0x%04x\n", GetField16(kVtsmVAtr)));
  WriteLayoutLog(log, GenFormat("\tVTSM_AST_Ns: %u, VTSM_AST_ATR: %s\n", GetField16(kVtsmAstNs),
                                GenHexBytes(mImage + kVtsmAstAtr, 8).c_str()));
  WriteLayoutLog(log, GenFormat("\tVTSM_SPST_Ns: %u, VTSM_SPST_ATR: %s\n", GetField16(kVtsmSpstNs),
                                GenHexBytes(mImage + kVtsmSpstAtr, 6).c_str()));
  WriteLayoutLog(log, GenFormat("\tVTS_V_ATR: 0x%04x\n", GetField16(kVtsVAtr)));
  WriteLayoutLog(log, GenFormat("\tVTS_AST_Ns: %u\n", GetField16(kVtsAstNs)));
  for (int i = 0; i < 8; ++i) {
    WriteLayoutLog(log, GenFormat("\tVTS_AST_ATR%02d: %s\n", i + 1,
                                  GenHexBytes(mImage + kVtsAstAtr + 8 * i, 8).c_str()));
  }
  for (int i = 0; i < 8; ++i) {
    WriteLayoutLog(log, GenFormat("\tVTS_MU_AST_ATR%02d: %s\n", i + 1,
                                  GenHexBytes(mImage + kVtsMuAstAtr + 24 * i, 8).c_str()));
  }
  for (int i = 0; i < 8; ++i) {
    const int at = kVtsMuAstAtr + 24 * i + 8;
    WriteLayoutLog(log, GenFormat("\tVTS_MU_AST_ATR%02d: %08x %08x %08x %08x\n", i + 1, GetField32(at),
                                  GetField32(at + 4), GetField32(at + 8), GetField32(at + 12)));
  }
  WriteLayoutLog(log, GenFormat("\tVTS_SPST_Ns: %u\n", GetField16(kVtsSpstNs)));
  for (int i = 0; i < 32; ++i) {
    WriteLayoutLog(log, GenFormat("\tVTS_SPST_ATR%02d: %s\n", i + 1,
                                  GenHexBytes(mImage + kVtsSpstAtr + 6 * i, 6).c_str()));
  }
}
