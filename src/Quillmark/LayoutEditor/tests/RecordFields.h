// The fields of the build's argument records in their order, as texts a
// test compares with one table: texts quoted, numbers in decimal, pointers
// as "set" or "null".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GenFilesParams.h"
#include "MString.h"
#include "PremasterArgs.h"
#include "SectoristParams.h"

namespace layouttest {

using Fields = std::vector<std::string>;

// The quotes make an empty text visible as '' and keep a text of digits apart from a number in the
// same table.
inline std::string TextOf(const MString& text) { return "'" + text.ToUtf8() + "'"; }
inline std::string TextOf(const char16_t* text) { return TextOf(MString(text)); }
// Values are widened to 64 bits first, so an unsigned 0x80000000 reads 2147483648 and not a
// negative number; a bool reads 0 or 1.
inline std::string NumberOf(int64_t value) { return std::to_string(value); }

// Tests compare by position, so a field added or moved here shifts all that follow and the
// expected tables must change with it. The database appears only as "set" or "null", because its
// address differs from run to run.
inline Fields GeneratorFields(const GenFilesParams& r) {
  return {r.m_pProjectDatabase ? "set" : "null",
          TextOf(r.m_text2),
          TextOf(r.m_targetDir),
          TextOf(r.m_dvdRootDir),
          TextOf(r.m_muxDir),
          TextOf(r.m_fsListPath),
          TextOf(r.m_layoutLogPath),
          TextOf(r.m_muxLogPath),
          TextOf(r.m_text9),
          TextOf(r.m_text10),
          TextOf(r.m_discInfoPath),
          TextOf(r.m_locationOrderPath),
          TextOf(r.m_segLocPath),
          TextOf(r.m_vobLocationPath),
          NumberOf(r.m_deleteDvdRoot),
          NumberOf(r.m_deleteMuxDir),
          NumberOf(r.m_withoutCss),
          TextOf(r.m_jacketListPath),
          NumberOf(r.m_adaptation)};
}

// The rows are read from left to right, then down: ten fields, the kind first and the layer option
// last.
inline Fields LayoutFields(const SectoristParams& r) {
  return {NumberOf(r.m_kind),        NumberOf(r.m_fileNameMode), NumberOf(r.m_fileSystem),
          TextOf(r.m_inputListPath), TextOf(r.m_searchFolder),   TextOf(r.m_secondFolder),
          NumberOf(r.m_number),      TextOf(r.m_workFolder),     NumberOf(r.m_flags),
          NumberOf(r.m_layerOption)};
}

inline Fields ConverterFields(const MMorphaneArg& r) {
  return {TextOf(r.GetDiscInfoPath()),
          TextOf(r.GetCgmsInfoPath()),
          NumberOf(r.GetPartialEncryption()),
          TextOf(r.GetSourceImagePath()),
          TextOf(r.GetDestinationPath()),
          NumberOf(r.GetSourceSectorSize()),
          NumberOf(r.GetDestinationSectorSize()),
          NumberOf(r.GetReserved()),
          NumberOf(r.GetDeleteSources())};
}

// The flag words are an array and cannot stand in the list as one value. They are fetched first,
// as they hold nothing before GetDeviceFlags fills them, and then take four places of their own
// after the device kind, making 17 texts in all.
inline Fields PremasterFields(const MOlvaneArg& r) {
  uint32_t words[MOlvaneArg::kDeviceFlagWords];
  r.GetDeviceFlags(words);
  return {TextOf(r.GetWorkFolder()),    TextOf(r.GetDiscImagePath()),
          TextOf(r.GetDiscInfoPath()),  TextOf(r.GetDumpListPath()),
          TextOf(r.GetLeadinPath()),    r.GetDevice() ? "set" : "null",
          NumberOf(r.GetDeviceKind()),  NumberOf(words[0]),
          NumberOf(words[1]),           NumberOf(words[2]),
          NumberOf(words[3]),           NumberOf(r.GetPremasterType()),
          TextOf(r.GetMidExtraPath()),  TextOf(r.GetCgmsInfoPath()),
          NumberOf(r.GetDvdrOption()),  NumberOf(r.GetOperationMask()),
          NumberOf(r.GetLeadinOption())};
}

}  // namespace layouttest
