// Enumerated value classes: ranges, names, the extension table and the
// read/write compression lists of the asset formats.
#include "QimFormats.h"

#include <cstddef>
#include <cstring>

namespace {

// Looks a value up in a dense table of names starting at value 0.
template <size_t N>
const char16_t* denseName(const char16_t* const (&names)[N], int32_t value) {
  // The length N is deduced from the array, so the table itself sets the valid range and no
  // separate limit has to be kept in step. With the five media names, value 4 gives EMF_TEXT,
  // while 5 and -1 give null. The sign is tested first, so the cast to size_t sees no negative
  // number.
  if (value < 0 || static_cast<size_t>(value) >= N) return nullptr;
  return names[value];
}

// A name's position must equal its enumerator's value, here AM_UNKNOWN at 0 to AM_EXISTS at 6. A
// mode inserted in the enum needs its name at the same place here, or the later values get the
// wrong names; nothing checks this at build time.
const char16_t* const kAccessModeNames[] = {u"AM_UNKNOWN", u"AM_READ",   u"AM_WRITE", u"AM_READWRITE",
                                            u"AM_CREATE",  u"AM_DELETE", u"AM_EXISTS"};
// Indexed by the clipboard enum, from ECF_UNKNOWN at 0 to ECF_WAVE at 13.
const char16_t* const kClipboardNames[] = {u"ECF_UNKNOWN",     u"ECF_BITMAP",      u"ECF_DIB",
                                           u"ECF_DIBV5",       u"ECF_ENHMETAFILE", u"ECF_METAFILEPICT",
                                           u"ECF_OEMTEXT",     u"ECF_PALETTE",     u"ECF_PRIVATE_FORMAT",
                                           u"ECF_RIFF",        u"ECF_TEXT",        u"ECF_TIFF",
                                           u"ECF_UNICODETEXT", u"ECF_WAVE"};
const char16_t* const kMediaNames[] = {u"EMF_UNKNOWN", u"EMF_AUDIO", u"EMF_IMAGE", u"EMF_MOVIE", u"EMF_TEXT"};
const char16_t* const kResourceNames[] = {
    u"ERF_UNKNOWN",   u"ERF_ACCELERATOR", u"ERF_BITMAP",  u"ERF_CURSOR_MOVIE", u"ERF_CURSOR_DD",
    u"ERF_CURSOR_DI", u"ERF_HTML",        u"ERF_ICON_DD", u"ERF_ICON_DI",      u"ERF_STRING"};
// Indexed by the compression enum, whose last value ECT_YCCC_444 is 25. ECT_DIB_RLE4 comes before
// ECT_DIB_RLE8 here, the reverse of the biCompression numbers, so the two numberings cannot stand
// in for each other.
const char16_t* const kCompressionNames[] = {
    u"ECT_UNKNOWN",      u"ECT_NONE",        u"ECT_CCITT_G3",      u"ECT_CCITT_G32D", u"ECT_CCITT_G4",
    u"ECT_DIB_RLE4",     u"ECT_DIB_RLE8",    u"ECT_DIB_BITFIELDS", u"ECT_HUFFMAN",    u"ECT_JPEG",
    u"ECT_PACKED_BITS",  u"ECT_RLE",         u"ECT_ABIC_BW",       u"ECT_ABIC_GRAY",  u"ECT_FPX_SINCOLOR",
    u"ECT_FPX_NOCHANGE", u"ECT_JBIG",        u"ECT_LZW",           u"ECT_ABIC",       u"ECT_DEFLATE",
    u"ECT_IBM_MMR",      u"ECT_PROGRESSIVE", u"ECT_YCCC_411",      u"ECT_YCCC_420",   u"ECT_YCCC_422",
    u"ECT_YCCC_444"};
// Index 0 is a real setting, EIT_NONE; this enum has no unknown value.
const char16_t* const kInterpolationNames[] = {
    u"EIT_NONE", u"EIT_AVERAGE", u"EIT_BILINEAR", u"EIT_NEAREST_NEIGHBOR", u"EIT_PADDING", u"EIT_GRAYSCALE"};

using AF = CQimAssetFormat;
// Asset values are sparse, with the family in the upper 16 bits, so they cannot index a dense
// table. Each row therefore carries its own value and is found by search.
struct AssetName {
  int32_t value;
  const char16_t* name;
};
const AssetName kAssetNames[] = {
    {AF::EAF_UNKNOWN, u"EAF_UNKNOWN"},
    {AF::EAFA_UNKNOWN, u"EAFA_UNKNOWN"},
    {AF::EAFA_AC3, u"EAFA_AC3"},
    {AF::EAFA_AIFC, u"EAFA_AIFC"},
    {AF::EAFA_AIFF, u"EAFA_AIFF"},
    {AF::EAFA_DTS, u"EAFA_DTS"},
    {AF::EAFA_MID, u"EAFA_MID"},
    {AF::EAFA_MPA, u"EAFA_MPA"},
    {AF::EAFA_MPG1, u"EAFA_MPG1"},
    {AF::EAFA_MPG2, u"EAFA_MPG2"},
    {AF::EAFA_WAV, u"EAFA_WAV"},
    {AF::EAFI_UNKNOWN, u"EAFI_UNKNOWN"},
    {AF::EAFI_ABIC_BILEVEL, u"EAFI_ABIC_BILEVEL"},
    {AF::EAFI_ABIC_CONCAT, u"EAFI_ABIC_CONCAT"},
    {AF::EAFI_AFX, u"EAFI_AFX"},
    {AF::EAFI_ATT, u"EAFI_ATT"},
    {AF::EAFI_AVI, u"EAFI_AVI"},
    {AF::EAFI_BMP, u"EAFI_BMP"},
    {AF::EAFI_BRK, u"EAFI_BRK"},
    {AF::EAFI_CAL, u"EAFI_CAL"},
    {AF::EAFI_CIF, u"EAFI_CIF"},
    {AF::EAFI_CLP, u"EAFI_CLP"},
    {AF::EAFI_CUT, u"EAFI_CUT"},
    {AF::EAFI_DCM, u"EAFI_DCM"},
    {AF::EAFI_DCX, u"EAFI_DCX"},
    {AF::EAFI_DIB, u"EAFI_DIB"},
    {AF::EAFI_EPS, u"EAFI_EPS"},
    {AF::EAFI_FLM, u"EAFI_FLM"},
    {AF::EAFI_FPX, u"EAFI_FPX"},
    {AF::EAFI_G3, u"EAFI_G3"},
    {AF::EAFI_G32D, u"EAFI_G32D"},
    {AF::EAFI_G4, u"EAFI_G4"},
    {AF::EAFI_GIF, u"EAFI_GIF"},
    {AF::EAFI_GX2, u"EAFI_GX2"},
    {AF::EAFI_ICA, u"EAFI_ICA"},
    {AF::EAFI_ICO, u"EAFI_ICO"},
    {AF::EAFI_IFF, u"EAFI_IFF"},
    {AF::EAFI_IGF, u"EAFI_IGF"},
    {AF::EAFI_IMG, u"EAFI_IMG"},
    {AF::EAFI_IMR, u"EAFI_IMR"},
    {AF::EAFI_IMT, u"EAFI_IMT"},
    {AF::EAFI_JBIG, u"EAFI_JBIG"},
    {AF::EAFI_JPG, u"EAFI_JPG"},
    {AF::EAFI_KFX, u"EAFI_KFX"},
    {AF::EAFI_LV, u"EAFI_LV"},
    {AF::EAFI_LZW, u"EAFI_LZW"},
    {AF::EAFI_MAC, u"EAFI_MAC"},
    {AF::EAFI_MOD, u"EAFI_MOD"},
    {AF::EAFI_MSP, u"EAFI_MSP"},
    {AF::EAFI_NCR, u"EAFI_NCR"},
    {AF::EAFI_PBM, u"EAFI_PBM"},
    {AF::EAFI_PCD, u"EAFI_PCD"},
    {AF::EAFI_PCT, u"EAFI_PCT"},
    {AF::EAFI_PCX, u"EAFI_PCX"},
    {AF::EAFI_PDF, u"EAFI_PDF"},
    {AF::EAFI_PGM, u"EAFI_PGM"},
    {AF::EAFI_PJPEG, u"EAFI_PJPEG"},
    {AF::EAFI_PNG, u"EAFI_PNG"},
    {AF::EAFI_PNM, u"EAFI_PNM"},
    {AF::EAFI_PPM, u"EAFI_PPM"},
    {AF::EAFI_PSD, u"EAFI_PSD"},
    {AF::EAFI_RAS, u"EAFI_RAS"},
    {AF::EAFI_RAW, u"EAFI_RAW"},
    {AF::EAFI_RLE, u"EAFI_RLE"},
    {AF::EAFI_SGI, u"EAFI_SGI"},
    {AF::EAFI_STX, u"EAFI_STX"},
    {AF::EAFI_TGA, u"EAFI_TGA"},
    {AF::EAFI_TIF, u"EAFI_TIF"},
    {AF::EAFI_TXT, u"EAFI_TXT"},
    {AF::EAFI_WMF, u"EAFI_WMF"},
    {AF::EAFI_WPG, u"EAFI_WPG"},
    {AF::EAFI_XBM, u"EAFI_XBM"},
    {AF::EAFI_XPM, u"EAFI_XPM"},
    {AF::EAFI_XRX, u"EAFI_XRX"},
    {AF::EAFI_XWD, u"EAFI_XWD"},
    {AF::EAFI_YUV, u"EAFI_YUV"},
    {AF::EAFM_UNKNOWN, u"EAFM_UNKNOWN"},
    {AF::EAFM_AVI, u"EAFM_AVI"},
    {AF::EAFM_GIF_MOTION, u"EAFM_GIF_MOTION"},
    {AF::EAFM_MOV, u"EAFM_MOV"},
    {AF::EAFM_MPG, u"EAFM_MPG"},
    {AF::EAFM_MPG1_VIDEO, u"EAFM_MPG1_VIDEO"},
    {AF::EAFM_MPG1_SYSTEM, u"EAFM_MPG1_SYSTEM"},
    {AF::EAFM_MPG2_VIDEO, u"EAFM_MPG2_VIDEO"},
    {AF::EAFM_MPG2_SYSTEM, u"EAFM_MPG2_SYSTEM"},
    {AF::EAFM_MPG3, u"EAFM_MPG3"},
    {AF::EAFT_UNKNOWN, u"EAFT_UNKNOWN"},
    {AF::EAFT_ANS, u"EAFT_ANS"},
    {AF::EAFT_ASC, u"EAFT_ASC"},
    {AF::EAFT_DOC, u"EAFT_DOC"},
    {AF::EAFT_DOT, u"EAFT_DOT"},
    {AF::EAFT_PAB, u"EAFT_PAB"},
    {AF::EAFT_RTF, u"EAFT_RTF"},
    {AF::EAFT_SCD, u"EAFT_SCD"},
    {AF::EAFT_QUILLMARK_LINE21, u"EAFT_QUILLMARK_LINE21"},
    {AF::EAFT_QUILLMARK_MENU_STILL, u"EAFT_QUILLMARK_MENU_STILL"},
    {AF::EAFT_QUILLMARK_SCRIPT, u"EAFT_QUILLMARK_SCRIPT"},
    {AF::EAFT_QUILLMARK_SUBTITLE, u"EAFT_QUILLMARK_SUBTITLE"},
    {AF::EAFT_QUILLMARK_VIDEO_TRON, u"EAFT_QUILLMARK_VIDEO_TRON"},
    {AF::EAFT_WK1, u"EAFT_WK1"},
    {AF::EAFT_WK3, u"EAFT_WK3"},
    {AF::EAFT_WK4, u"EAFT_WK4"},
    {AF::EAFT_WP, u"EAFT_WP"},
    {AF::EAFT_WPD, u"EAFT_WPD"},
    {AF::EAFT_WPS, u"EAFT_WPS"},
    {AF::EAFT_WRI, u"EAFT_WRI"},
    {AF::EAFT_WSD, u"EAFT_WSD"},
    {AF::EAFT_XLS, u"EAFT_XLS"},
    {AF::EAFT_XLW, u"EAFT_XLW"},
    {AF::EAFD_UNKNOWN, u"EAFD_UNKNOWN"},
    {AF::EAFD_QUILLMARK_PROJECT, u"EAFD_QUILLMARK_PROJECT"},
    {AF::EAFD_QUILLMARK_MENU, u"EAFD_QUILLMARK_MENU"},
    {AF::EAFD_QUILLMARK_MENU_STILL, u"EAFD_QUILLMARK_MENU_STILL"},
    {AF::EAFD_QUILLMARK_SUBPICTURE, u"EAFD_QUILLMARK_SUBPICTURE"},
    {AF::EAFD_QUILLMARK_COLOR_PALETTE, u"EAFD_QUILLMARK_COLOR_PALETTE"},
};
// One row for each enumerator: EAF_UNKNOWN, 10 audio, 65 image, 10 movie, 23 text and 6 EAFD_
// values make 115. A new format needs its row and a new count here. The check catches a lost row,
// not a row that pairs a value with the wrong name.
static_assert(sizeof(kAssetNames) / sizeof(kAssetNames[0]) == 115);

struct ExtensionEntry {
  // Room for three letters and the terminating zero that strcmp relies on. A two-letter entry such
  // as "G3" is padded with zeros, and a four-letter literal would not compile.
  char ext[4];
  AF::tagEQIM_ASSET_FORMAT format;
};
// Entries must be in upper case, because the lookup folds the path's letters to upper case before
// comparing. Every result is an EAFI_ value, so "AVI" gives EAFI_AVI, not EAFM_AVI. Both "G32" and
// "IC2" lead to EAFI_G32D.
const ExtensionEntry kExtensions[] = {
    {"AFX", AF::EAFI_AFX},  {"ATT", AF::EAFI_ATT}, {"AVI", AF::EAFI_AVI}, {"BMP", AF::EAFI_BMP},
    {"BRK", AF::EAFI_BRK},  {"CAL", AF::EAFI_CAL}, {"CIF", AF::EAFI_CIF}, {"CLP", AF::EAFI_CLP},
    {"CUT", AF::EAFI_CUT},  {"DCM", AF::EAFI_DCM}, {"DCX", AF::EAFI_DCX}, {"DIB", AF::EAFI_DIB},
    {"EPS", AF::EAFI_EPS},  {"FLM", AF::EAFI_FLM}, {"FPX", AF::EAFI_FPX}, {"G3", AF::EAFI_G3},
    {"G32", AF::EAFI_G32D}, {"G4", AF::EAFI_G4},   {"GIF", AF::EAFI_GIF}, {"GX2", AF::EAFI_GX2},
    {"IC2", AF::EAFI_G32D}, {"ICA", AF::EAFI_ICA}, {"ICO", AF::EAFI_ICO}, {"IFF", AF::EAFI_IFF},
    {"IGF", AF::EAFI_IGF},  {"IMG", AF::EAFI_IMG}, {"IMR", AF::EAFI_IMR}, {"IMT", AF::EAFI_IMT},
    {"JBG", AF::EAFI_JBIG}, {"JPG", AF::EAFI_JPG}, {"KFX", AF::EAFI_KFX}, {"LV", AF::EAFI_LV},
    {"LZW", AF::EAFI_LZW},  {"MAC", AF::EAFI_MAC}, {"MOD", AF::EAFI_MOD}, {"MSP", AF::EAFI_MSP},
    {"NCR", AF::EAFI_NCR},  {"PBM", AF::EAFI_PBM}, {"PCD", AF::EAFI_PCD}, {"PCT", AF::EAFI_PCT},
    {"PCX", AF::EAFI_PCX},  {"PDF", AF::EAFI_PDF}, {"PGM", AF::EAFI_PGM}, {"PJP", AF::EAFI_PJPEG},
    {"PNG", AF::EAFI_PNG},  {"PNM", AF::EAFI_PNM}, {"PPM", AF::EAFI_PPM}, {"PSD", AF::EAFI_PSD},
    {"RAS", AF::EAFI_RAS},  {"RAW", AF::EAFI_RAW}, {"RLE", AF::EAFI_RLE}, {"SGI", AF::EAFI_SGI},
    {"STX", AF::EAFI_STX},  {"TGA", AF::EAFI_TGA}, {"TIF", AF::EAFI_TIF}, {"TXT", AF::EAFI_TXT},
    {"WMF", AF::EAFI_WMF},  {"WPG", AF::EAFI_WPG}, {"XBM", AF::EAFI_XBM}, {"XPM", AF::EAFI_XPM},
    {"XRX", AF::EAFI_XRX},  {"XWD", AF::EAFI_XWD}, {"YUV", AF::EAFI_YUV},
};

using CT = CQimCompressionInfo;
using CTList = const CT::tagEQIM_COMPRESSIONTYPE*;
// Callers receive a bare pointer without a length, so each list must end in ECT_UNKNOWN. This one
// serves as a read list as well as a write list.
const CT::tagEQIM_COMPRESSIONTYPE kNoneOnly[] = {CT::ECT_NONE, CT::ECT_UNKNOWN};
const CT::tagEQIM_COMPRESSIONTYPE kWriteBmp[] = {CT::ECT_NONE, CT::ECT_RLE, CT::ECT_UNKNOWN};
// There is no ECT_NONE in this list, nor in those for ICA and MOD, PJPEG and RAW, so a caller
// cannot take for granted that a writable format offers an uncompressed form.
const CT::tagEQIM_COMPRESSIONTYPE kWriteBrk[] = {CT::ECT_CCITT_G3, CT::ECT_CCITT_G32D, CT::ECT_UNKNOWN};
const CT::tagEQIM_COMPRESSIONTYPE kWriteFpx[] = {CT::ECT_NONE, CT::ECT_FPX_NOCHANGE, CT::ECT_FPX_SINCOLOR,
                                                 CT::ECT_UNKNOWN};
const CT::tagEQIM_COMPRESSIONTYPE kWriteIcaMod[] = {CT::ECT_CCITT_G3, CT::ECT_CCITT_G4, CT::ECT_IBM_MMR,
                                                    CT::ECT_UNKNOWN};
const CT::tagEQIM_COMPRESSIONTYPE kWriteNcr[] = {CT::ECT_NONE, CT::ECT_CCITT_G4, CT::ECT_UNKNOWN};
const CT::tagEQIM_COMPRESSIONTYPE kWritePbm[] = {CT::ECT_NONE, CT::ECT_PACKED_BITS, CT::ECT_UNKNOWN};
const CT::tagEQIM_COMPRESSIONTYPE kWritePjpeg[] = {CT::ECT_PROGRESSIVE, CT::ECT_UNKNOWN};
const CT::tagEQIM_COMPRESSIONTYPE kWriteRaw[] = {CT::ECT_CCITT_G3, CT::ECT_CCITT_G32D, CT::ECT_CCITT_G4,
                                                 CT::ECT_LZW,      CT::ECT_RLE,        CT::ECT_UNKNOWN};
const CT::tagEQIM_COMPRESSIONTYPE kWriteTif[] = {CT::ECT_NONE,     CT::ECT_CCITT_G3,    CT::ECT_CCITT_G32D,
                                                 CT::ECT_CCITT_G4, CT::ECT_HUFFMAN,     CT::ECT_JPEG,
                                                 CT::ECT_LZW,      CT::ECT_PACKED_BITS, CT::ECT_UNKNOWN};

// The result points into the constant arrays above: it stays valid for the whole run and must not
// be freed. Formats that share a case label share the same array.
CTList writeList(int32_t value) {
  switch (value) {
    case AF::EAFI_BMP:
    case AF::EAFI_DIB:
      return kWriteBmp;
    case AF::EAFI_BRK:
      return kWriteBrk;
    case AF::EAFI_FPX:
      return kWriteFpx;
    case AF::EAFI_ICA:
    case AF::EAFI_MOD:
      return kWriteIcaMod;
    case AF::EAFI_NCR:
      return kWriteNcr;
    case AF::EAFI_PBM:
      return kWritePbm;
    case AF::EAFI_PJPEG:
      return kWritePjpeg;
    case AF::EAFI_RAW:
      return kWriteRaw;
    case AF::EAFI_TIF:
      return kWriteTif;
    // A format listed here can be written, but with ECT_NONE as its single choice. Leaving a
    // format out of this switch makes it unwritable.
    case AF::EAFI_CAL:
    case AF::EAFI_CLP:
    case AF::EAFI_DCM:
    case AF::EAFI_DCX:
    case AF::EAFI_EPS:
    case AF::EAFI_GIF:
    case AF::EAFI_ICO:
    case AF::EAFI_IFF:
    case AF::EAFI_IMT:
    case AF::EAFI_JBIG:
    case AF::EAFI_JPG:
    case AF::EAFI_PCT:
    case AF::EAFI_PCX:
    case AF::EAFI_PNG:
    case AF::EAFI_PSD:
    case AF::EAFI_RAS:
    case AF::EAFI_SGI:
    case AF::EAFI_TGA:
    case AF::EAFI_WMF:
    case AF::EAFI_XBM:
    case AF::EAFI_XPM:
    case AF::EAFI_XWD:
    case AF::EAFI_YUV:
    case AF::EAFT_ASC:
    case AF::EAFT_RTF:
      return kNoneOnly;
    default:
      // Reached by formats that have a name but no write support, such as EAFI_PDF, and by numbers
      // that name no format.
      return nullptr;
  }
}

// Covers the five family placeholders, 0x10001 to 0x50001 in steps of 0x10000. The plain
// EAF_UNKNOWN, which is 0, is not among them and has to be tested separately.
bool isFamilyUnknown(int32_t value) {
  return value == AF::EAFA_UNKNOWN || value == AF::EAFI_UNKNOWN || value == AF::EAFM_UNKNOWN ||
         value == AF::EAFT_UNKNOWN || value == AF::EAFD_UNKNOWN;
}

}  // namespace

// A value outside 0 to 6 is refused and the former mode stays. The valid flag is not touched here;
// the constructor and copy pass the result on to setValid.
bool CQimAccessMode::setAccessMode(int32_t value) {
  if (value < AM_UNKNOWN || value > AM_EXISTS) return false;
  m_value = static_cast<tagEQIM_ACCESSMODE>(value);
  return true;
}
const char16_t* CQimAccessMode::getStateName(int32_t value) { return denseName(kAccessModeNames, value); }

// Accepts 0 to 13; a refused value leaves the former format in place.
bool CQimClipboardFormat::setClipboardFormat(int32_t value) {
  if (value < ECF_UNKNOWN || value > ECF_WAVE) return false;
  m_value = static_cast<tagEQIM_CLIPBOARD_FORMAT>(value);
  return true;
}
const char16_t* CQimClipboardFormat::getStateName(int32_t value) { return denseName(kClipboardNames, value); }

// The range test makes the cast yield a declared enumerator, which getStateName relies on to find
// a name for the stored value.
bool CQimMediaFormat::setMediaFormat(int32_t value) {
  if (value < EMF_UNKNOWN || value > EMF_TEXT) return false;
  m_value = static_cast<tagEQIM_MEDIA_FORMAT>(value);
  return true;
}
const char16_t* CQimMediaFormat::getStateName(int32_t value) { return denseName(kMediaNames, value); }

// ERF_STRING is the upper limit, so a format added behind it is refused until this test is
// widened.
bool CQimResourceFormat::setResourceFormat(int32_t value) {
  if (value < ERF_UNKNOWN || value > ERF_STRING) return false;
  m_value = static_cast<tagEQIM_RESOURCE_FORMAT>(value);
  return true;
}
const char16_t* CQimResourceFormat::getStateName(int32_t value) { return denseName(kResourceNames, value); }

// A type outside 0 to 25 is ignored and the former type stays, yet the answer is still true, so
// the caller must read the type back to learn whether it was taken. The compression data is left
// as it was.
bool CQimCompressionInfo::setCompressionType(int32_t type) {
  if (type >= ECT_UNKNOWN && type <= ECT_YCCC_444) m_type = static_cast<tagEQIM_COMPRESSIONTYPE>(type);
  return true;
}

// Maps case by case because the numbers differ: biCompression 1 (RLE8) becomes ECT_DIB_RLE8, which
// is 6, and 2 (RLE4) becomes ECT_DIB_RLE4, which is 5. Any other code replaces the former type
// with ECT_UNKNOWN instead of keeping it.
bool CQimCompressionInfo::setCompressionType(const SQimBitmapInfoHeader& header) {
  switch (header.biCompression) {
    case QIM_BI_RGB:
      m_type = ECT_NONE;
      break;
    case QIM_BI_RLE8:
      m_type = ECT_DIB_RLE8;
      break;
    case QIM_BI_RLE4:
      m_type = ECT_DIB_RLE4;
      break;
    case QIM_BI_BITFIELDS:
      m_type = ECT_DIB_BITFIELDS;
      break;
    default:
      m_type = ECT_UNKNOWN;
      break;
  }
  // Data from an earlier type, such as a JPEG quality, would otherwise survive and make the object
  // unequal to one built afresh from the same header.
  m_data = 0;
  return true;
}

bool CQimCompressionInfo::getCompressionDibType(uint32_t& dibType) const {
  // The output is set even on failure, so the caller does not read an uninitialised value. With
  // the setters keeping the type in range, ECT_UNKNOWN is the case that ends here.
  if (m_type < ECT_NONE || m_type > ECT_YCCC_444) {
    dibType = QIM_BI_RGB;
    return false;
  }
  switch (m_type) {
    case ECT_DIB_RLE4:
      dibType = QIM_BI_RLE4;
      break;
    case ECT_DIB_RLE8:
      dibType = QIM_BI_RLE8;
      break;
    case ECT_DIB_BITFIELDS:
      dibType = QIM_BI_BITFIELDS;
      break;
    // Types without a biCompression counterpart here, such as ECT_JPEG or ECT_LZW, are reported as
    // QIM_BI_RGB with a true result. True therefore means that the type is known, not that it
    // survives a round trip: ECT_JPEG comes back as ECT_NONE.
    default:
      dibType = QIM_BI_RGB;
      break;
  }
  return true;
}

bool CQimCompressionInfo::getCompressionType(SQimBitmapInfoHeader& header) const {
  // The header field itself is the output argument, so it is overwritten with QIM_BI_RGB even when
  // the result is false. The other header fields stay as they are.
  return getCompressionDibType(header.biCompression);
}

const char16_t* CQimCompressionInfo::getStateName(int32_t value) {
  return denseName(kCompressionNames, value);
}
const char16_t* CQimInterpolationInfo::getStateName(int32_t value) {
  return denseName(kInterpolationNames, value);
}

bool CQimAssetFormat::setAssetFormat(int32_t value) {
  // Text needs three ranges because its numbering has gaps at 0x40008 to 0x4000C and at 0x40013 to
  // 0x40014. Only the image range starts at its family placeholder; EAFA_UNKNOWN, EAFM_UNKNOWN,
  // EAFT_UNKNOWN and EAFD_UNKNOWN are refused.
  bool accepted = (value >= EAFA_AC3 && value <= EAFA_WAV) || (value >= EAFI_UNKNOWN && value <= EAFI_YUV) ||
                  (value >= EAFM_AVI && value <= EAFM_MPG3) || (value >= EAFT_ANS && value <= EAFT_RTF) ||
                  (value >= EAFT_SCD && value <= EAFT_QUILLMARK_VIDEO_TRON) ||
                  (value >= EAFT_WK1 && value <= EAFT_XLW) ||
                  (value >= EAFD_QUILLMARK_PROJECT && value <= EAFD_QUILLMARK_COLOR_PALETTE);
  // Zero lies in none of the ranges, so it must be handled before the refusal below. It is stored
  // as EAFI_UNKNOWN, 0x20001, and afterwards counts as an image format.
  if (value == EAF_UNKNOWN) {
    m_value = EAFI_UNKNOWN;
    return true;
  }
  if (!accepted) return false;
  m_value = static_cast<tagEQIM_ASSET_FORMAT>(value);
  return true;
}

CQimAssetFormat::tagEQIM_ASSET_FORMAT CQimAssetFormat::getAssetFormat(const char16_t* path) {
  if (!path) return EAF_UNKNOWN;
  const char16_t* dot = nullptr;
  // The last dot wins: "scan.old.bmp" is judged by "bmp".
  for (const char16_t* p = path; *p; ++p)
    if (*p == u'.') dot = p;
  if (!dot) return EAF_UNKNOWN;
  // Zero-filled and one longer than the four characters the loop can store, so the text is
  // terminated at every length.
  char ext[5] = {};
  size_t length = 0;
  // Reading up to four characters, one more than the table allows, is what tells "jpeg" from
  // "jpe": the first stops at length 4 and is refused below instead of being cut to three letters.
  for (const char16_t* p = dot + 1; *p && length < 4; ++p, ++length) {
    char16_t c = *p;
    // Folds ASCII letters only, independent of the locale: 'b' is 0x62, and 0x62 - 0x61 + 0x41
    // gives 0x42, 'B'.
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    // A character outside ASCII can match no entry of the table.
    ext[length] = c < 0x80 ? static_cast<char>(c) : '\x7f';
  }
  if (length < 2 || length > 3) return EAF_UNKNOWN;
  for (const ExtensionEntry& entry : kExtensions)
    if (std::strcmp(entry.ext, ext) == 0) return entry.format;
  return EAF_UNKNOWN;
}

// Both lists are cleared first, so the caller gets null rather than a leftover pointer for an
// unsupported format. EAFI_TIF yields kNoneOnly for reading and kWriteTif for writing; EAFI_GIF
// yields kNoneOnly for both.
bool CQimAssetFormat::getStateReadWrite(int32_t value, CTList& read, CTList& write) {
  read = nullptr;
  write = nullptr;
  bool named = getStateName(value) != nullptr;
  // Having a name is what makes a format readable here, apart from the placeholders and EAFT_WSD.
  // Adding a row to kAssetNames therefore also declares the new format readable.
  if (named && value != EAF_UNKNOWN && !isFamilyUnknown(value) && value != EAFT_WSD) read = kNoneOnly;
  write = writeList(value);
  // The answer is true even for a number that names no format; support has to be judged by the two
  // pointers.
  return true;
}

// Compares row by row, so a number in a gap of the enum, such as 0x40008, gives null.
const char16_t* CQimAssetFormat::getStateName(int32_t value) {
  for (const AssetName& entry : kAssetNames)
    if (entry.value == value) return entry.name;
  return nullptr;
}
