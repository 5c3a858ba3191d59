// Enumerated value classes of the image library: access modes, clipboard,
// media and resource formats, compression and interpolation settings, and
// asset (file) formats with their extension table and read/write lists.
#pragma once

#include "QfoObject.h"
#include "QimDibTypes.h"

#include <cstdint>

// One access mode with range checking. The mode changes only through setAccessMode, so it holds a
// declared enumerator at all times, even after a refused value. Success is recorded separately
// with setValid by the constructor and by copy.
class CQimAccessMode : public CQfoObject {
 public:
  // The values run from 0 without gaps, which the range test and the name table both depend on. A
  // mode added at the end also needs a new limit in setAccessMode, a new getEnumLast and a new
  // name.
  enum tagEQIM_ACCESSMODE : int32_t {
    AM_UNKNOWN = 0,
    AM_READ,
    AM_WRITE,
    AM_READWRITE,
    AM_CREATE,
    AM_DELETE,
    AM_EXISTS
  };
  // A refused value such as 7 leaves the mode at its initial AM_UNKNOWN and passes false to
  // setValid, so the valid flag, not the mode, tells a bad argument from a deliberate AM_UNKNOWN.
  explicit CQimAccessMode(int32_t value = AM_UNKNOWN) { setValid(setAccessMode(value)); }
  // The body runs after the base part is copied, so the valid flag set by copy is the one that
  // counts.
  CQimAccessMode(const CQimAccessMode& other) : CQfoObject(other) { copy(other); }
  CQimAccessMode& operator=(const CQimAccessMode& other) {
    copy(other);
    return *this;
  }

  bool setAccessMode(int32_t value);
  tagEQIM_ACCESSMODE getAccessMode() const { return m_value; }
  // The other object's mode is in range by construction, so the setter accepts it. A copy of an
  // object whose constructor refused its value is thus marked valid, with AM_UNKNOWN as its mode.
  bool copy(const CQimAccessMode& other) {
    setValid(setAccessMode(other.m_value));
    return isValid();
  }
  // Only the mode counts; the valid flag is not compared. An object built from the refused value 7
  // equals a default one.
  bool operator==(const CQimAccessMode& other) const { return m_value == other.m_value; }
  bool operator!=(const CQimAccessMode& other) const { return !(*this == other); }

  bool isAccessModeRead() const { return m_value == AM_READ; }
  bool isAccessModeWrite() const { return m_value == AM_WRITE; }
  bool isAccessModeReadWrite() const { return m_value == AM_READWRITE; }
  bool isAccessModeCreate() const { return m_value == AM_CREATE; }
  bool isAccessModeDelete() const { return m_value == AM_DELETE; }
  bool isAccessModeExists() const { return m_value == AM_EXISTS; }
  // AM_CREATE counts as writing, while AM_DELETE does not.
  bool isAccessModeWriteEnabled() const {
    return m_value == AM_WRITE || m_value == AM_READWRITE || m_value == AM_CREATE;
  }
  // First and last are both inclusive, so a loop over all modes must run up to and including
  // getEnumLast.
  static int32_t getEnumFirst() { return AM_UNKNOWN; }
  static int32_t getEnumLast() { return AM_EXISTS; }
  // Null for a value outside the enum. The text is a constant literal and is not to be freed.
  static const char16_t* getStateName(int32_t value);
  // The stored mode is in range, so this form does not return null.
  const char16_t* getStateName() const { return getStateName(m_value); }

 private:
  tagEQIM_ACCESSMODE m_value = AM_UNKNOWN;
};

// Built on the same pattern as CQimAccessMode: a checked setter guards the value, and the
// constructor and copy record the outcome as the valid flag. These are the library's own numbers,
// not those of the system clipboard, so they need translating before a system call.
class CQimClipboardFormat : public CQfoObject {
 public:
  // Numbered 0 to 13 without gaps. The order must match the name table, where the value is used as
  // the index.
  enum tagEQIM_CLIPBOARD_FORMAT : int32_t {
    ECF_UNKNOWN = 0,
    ECF_BITMAP,
    ECF_DIB,
    ECF_DIBV5,
    ECF_ENHMETAFILE,
    ECF_METAFILEPICT,
    ECF_OEMTEXT,
    ECF_PALETTE,
    ECF_PRIVATE_FORMAT,
    ECF_RIFF,
    ECF_TEXT,
    ECF_TIFF,
    ECF_UNICODETEXT,
    ECF_WAVE
  };
  // Explicit, so a bare integer is not silently turned into a format when passed to a function.
  explicit CQimClipboardFormat(int32_t value = ECF_UNKNOWN) { setValid(setClipboardFormat(value)); }
  CQimClipboardFormat(const CQimClipboardFormat& other) : CQfoObject(other) { copy(other); }
  CQimClipboardFormat& operator=(const CQimClipboardFormat& other) {
    copy(other);
    return *this;
  }

  // Returns false and keeps the former format for a value outside the enum. Called directly, it
  // leaves the valid flag alone.
  bool setClipboardFormat(int32_t value);
  tagEQIM_CLIPBOARD_FORMAT getClipboardFormat() const { return m_value; }
  // Goes through the setter and then marks this object by the setter's result, not by the other
  // object's valid flag.
  bool copy(const CQimClipboardFormat& other) {
    setValid(setClipboardFormat(other.m_value));
    return isValid();
  }
  // Compares the format alone, so two objects that differ only in the valid flag are equal.
  bool operator==(const CQimClipboardFormat& other) const { return m_value == other.m_value; }
  bool operator!=(const CQimClipboardFormat& other) const { return !(*this == other); }

  bool isClipboardFormatUnknown() const { return m_value == ECF_UNKNOWN; }
  bool isClipboardFormatBitmap() const { return m_value == ECF_BITMAP; }
  bool isClipboardFormatDib() const { return m_value == ECF_DIB; }
  bool isClipboardFormatDibV5() const { return m_value == ECF_DIBV5; }
  bool isClipboardFormatEnhmetafile() const { return m_value == ECF_ENHMETAFILE; }
  bool isClipboardFormatMetafilepict() const { return m_value == ECF_METAFILEPICT; }
  bool isClipboardFormatOemtext() const { return m_value == ECF_OEMTEXT; }
  bool isClipboardFormatPalette() const { return m_value == ECF_PALETTE; }
  bool isClipboardFormatPrivateformat() const { return m_value == ECF_PRIVATE_FORMAT; }
  bool isClipboardFormatRiff() const { return m_value == ECF_RIFF; }
  bool isClipboardFormatText() const { return m_value == ECF_TEXT; }
  bool isClipboardFormatTiff() const { return m_value == ECF_TIFF; }
  bool isClipboardFormatUnicodetext() const { return m_value == ECF_UNICODETEXT; }
  bool isClipboardFormatWave() const { return m_value == ECF_WAVE; }
  static int32_t getEnumFirst() { return ECF_UNKNOWN; }
  static int32_t getEnumLast() { return ECF_WAVE; }
  static const char16_t* getStateName(int32_t value);
  const char16_t* getStateName() const { return getStateName(m_value); }

 private:
  tagEQIM_CLIPBOARD_FORMAT m_value = ECF_UNKNOWN;
};

// A media kind numbered 0 to 4. This numbering is separate from the media families in the upper
// bits of an asset format, where audio is 0x10000 rather than 1, so one cannot be cast to the
// other.
class CQimMediaFormat : public CQfoObject {
 public:
  enum tagEQIM_MEDIA_FORMAT : int32_t { EMF_UNKNOWN = 0, EMF_AUDIO, EMF_IMAGE, EMF_MOVIE, EMF_TEXT };
  // Without an argument the result is valid and EMF_UNKNOWN; with 5 it is also EMF_UNKNOWN, but
  // marked invalid.
  explicit CQimMediaFormat(int32_t value = EMF_UNKNOWN) { setValid(setMediaFormat(value)); }
  CQimMediaFormat(const CQimMediaFormat& other) : CQfoObject(other) { copy(other); }
  CQimMediaFormat& operator=(const CQimMediaFormat& other) {
    copy(other);
    return *this;
  }

  bool setMediaFormat(int32_t value);
  tagEQIM_MEDIA_FORMAT getMediaFormat() const { return m_value; }
  // The returned flag reports this object's state after the copy; the assignment operator drops
  // it.
  bool copy(const CQimMediaFormat& other) {
    setValid(setMediaFormat(other.m_value));
    return isValid();
  }
  bool operator==(const CQimMediaFormat& other) const { return m_value == other.m_value; }
  bool operator!=(const CQimMediaFormat& other) const { return !(*this == other); }

  bool isMediaFormatAudio() const { return m_value == EMF_AUDIO; }
  bool isMediaFormatImage() const { return m_value == EMF_IMAGE; }
  bool isMediaFormatMovie() const { return m_value == EMF_MOVIE; }
  bool isMediaFormatText() const { return m_value == EMF_TEXT; }
  static int32_t getEnumFirst() { return EMF_UNKNOWN; }
  static int32_t getEnumLast() { return EMF_TEXT; }
  static const char16_t* getStateName(int32_t value);
  const char16_t* getStateName() const { return getStateName(m_value); }

 private:
  tagEQIM_MEDIA_FORMAT m_value = EMF_UNKNOWN;
};

// A checked resource kind, with the valid flag kept as in the sibling classes. Cursors and icons
// have separate values for their DD and DI variants, so a test for any icon needs both
// isResourceFormatIconDd and isResourceFormatIconDi.
class CQimResourceFormat : public CQfoObject {
 public:
  // The position of each value from 0 to 9 is also its index in the name table.
  enum tagEQIM_RESOURCE_FORMAT : int32_t {
    ERF_UNKNOWN = 0,
    ERF_ACCELERATOR,
    ERF_BITMAP,
    ERF_CURSOR_MOVIE,
    ERF_CURSOR_DD,
    ERF_CURSOR_DI,
    ERF_HTML,
    ERF_ICON_DD,
    ERF_ICON_DI,
    ERF_STRING
  };
  explicit CQimResourceFormat(int32_t value = ERF_UNKNOWN) { setValid(setResourceFormat(value)); }
  CQimResourceFormat(const CQimResourceFormat& other) : CQfoObject(other) { copy(other); }
  CQimResourceFormat& operator=(const CQimResourceFormat& other) {
    copy(other);
    return *this;
  }

  bool setResourceFormat(int32_t value);
  tagEQIM_RESOURCE_FORMAT getResourceFormat() const { return m_value; }
  // Since the stored value passed the range test before, setting it again succeeds and leaves this
  // object valid.
  bool copy(const CQimResourceFormat& other) {
    setValid(setResourceFormat(other.m_value));
    return isValid();
  }
  bool operator==(const CQimResourceFormat& other) const { return m_value == other.m_value; }
  bool operator!=(const CQimResourceFormat& other) const { return !(*this == other); }

  bool isResourceFormatUnknown() const { return m_value == ERF_UNKNOWN; }
  bool isResourceFormatAccelerator() const { return m_value == ERF_ACCELERATOR; }
  bool isResourceFormatBitmap() const { return m_value == ERF_BITMAP; }
  bool isResourceFormatCursorMovie() const { return m_value == ERF_CURSOR_MOVIE; }
  bool isResourceFormatCursorDd() const { return m_value == ERF_CURSOR_DD; }
  bool isResourceFormatCursorDi() const { return m_value == ERF_CURSOR_DI; }
  bool isResourceFormatHtml() const { return m_value == ERF_HTML; }
  bool isResourceFormatIconDd() const { return m_value == ERF_ICON_DD; }
  bool isResourceFormatIconDi() const { return m_value == ERF_ICON_DI; }
  bool isResourceFormatString() const { return m_value == ERF_STRING; }
  static int32_t getEnumFirst() { return ERF_UNKNOWN; }
  static int32_t getEnumLast() { return ERF_STRING; }
  static const char16_t* getStateName(int32_t value);
  const char16_t* getStateName() const { return getStateName(m_value); }

 private:
  tagEQIM_RESOURCE_FORMAT m_value = ERF_UNKNOWN;
};

// Compression type and its data (for ECT_JPEG the JPEG quality). No valid
// flag: the setter answers true in every case.
class CQimCompressionInfo {
 public:
  // The lists returned for asset formats use ECT_UNKNOWN as their end mark, so it must not appear
  // as an ordinary entry in them. The order is also that of the name table.
  enum tagEQIM_COMPRESSIONTYPE : int32_t {
    ECT_UNKNOWN = 0,
    ECT_NONE,
    ECT_CCITT_G3,
    ECT_CCITT_G32D,
    ECT_CCITT_G4,
    ECT_DIB_RLE4,
    ECT_DIB_RLE8,
    ECT_DIB_BITFIELDS,
    ECT_HUFFMAN,
    ECT_JPEG,
    ECT_PACKED_BITS,
    ECT_RLE,
    ECT_ABIC_BW,
    ECT_ABIC_GRAY,
    ECT_FPX_SINCOLOR,
    ECT_FPX_NOCHANGE,
    ECT_JBIG,
    ECT_LZW,
    ECT_ABIC,
    ECT_DEFLATE,
    ECT_IBM_MMR,
    ECT_PROGRESSIVE,
    ECT_YCCC_411,
    ECT_YCCC_420,
    ECT_YCCC_422,
    ECT_YCCC_444
  };
  // Not explicit, so a plain integer or enumerator converts where this class is expected. The data
  // is stored first and the setter does not alter it: an out-of-range type gives ECT_UNKNOWN but
  // keeps the data passed in.
  CQimCompressionInfo(int32_t type = ECT_UNKNOWN, uint32_t data = 0) : m_data(data) {
    setCompressionType(type);
  }
  // Takes the type from biCompression; the data becomes 0.
  explicit CQimCompressionInfo(const SQimBitmapInfoHeader& header) { setCompressionType(header); }
  CQimCompressionInfo(const CQimCompressionInfo& other) { copy(other); }
  virtual ~CQimCompressionInfo() = default;
  CQimCompressionInfo& operator=(const CQimCompressionInfo& other) {
    copy(other);
    return *this;
  }

  bool setCompressionType(int32_t type);
  bool setCompressionType(const SQimBitmapInfoHeader& header);
  // Not to be confused with the overload taking a header, which writes this type into the header
  // instead of returning it.
  tagEQIM_COMPRESSIONTYPE getCompressionType() const { return m_type; }
  // Stored as given, without a range check and without regard to the current type.
  bool setCompressionData(uint32_t data) {
    m_data = data;
    return true;
  }
  uint32_t getCompressionData() const { return m_data; }
  bool getCompressionDibType(uint32_t& dibType) const;
  bool getCompressionType(SQimBitmapInfoHeader& header) const;
  // ECT_UNKNOWN counts as not compressed, so false does not prove that the data is plain; compare
  // with ECT_NONE for that.
  bool isCompressed() const { return m_type != ECT_UNKNOWN && m_type != ECT_NONE; }
  // Type and data move together, without the range test, as the source can hold only a type that
  // has passed it.
  bool copy(const CQimCompressionInfo& other) {
    m_type = other.m_type;
    m_data = other.m_data;
    return true;
  }
  // The data takes part in the comparison: two ECT_JPEG settings with data 75 and 90 are
  // different.
  bool operator==(const CQimCompressionInfo& other) const {
    return m_type == other.m_type && m_data == other.m_data;
  }
  bool operator!=(const CQimCompressionInfo& other) const { return !(*this == other); }
  static int32_t getEnumFirst() { return ECT_UNKNOWN; }
  static int32_t getEnumLast() { return ECT_YCCC_444; }
  static const char16_t* getStateName(int32_t value);
  const char16_t* getStateName() const { return getStateName(m_type); }

 private:
  tagEQIM_COMPRESSIONTYPE m_type = ECT_UNKNOWN;
  uint32_t m_data = 0;
};

// An interpolation choice without a valid flag. As with the compression type, a wrong number shows
// only in that the setting has not changed.
class CQimInterpolationInfo {
 public:
  enum tagEQIM_INTERPOLATIONTYPE : int32_t {
    EIT_NONE = 0,
    EIT_AVERAGE,
    EIT_BILINEAR,
    EIT_NEAREST_NEIGHBOR,
    EIT_PADDING,
    EIT_GRAYSCALE
  };
  explicit CQimInterpolationInfo(int32_t type = EIT_NONE) { setInterpolationType(type); }
  CQimInterpolationInfo(const CQimInterpolationInfo& other) { copy(other); }
  virtual ~CQimInterpolationInfo() = default;
  CQimInterpolationInfo& operator=(const CQimInterpolationInfo& other) {
    copy(other);
    return *this;
  }

  // Values outside 0 to 5 are skipped, and true is returned either way. In the constructor this
  // means that a wrong number ends as EIT_NONE.
  bool setInterpolationType(int32_t type) {
    if (type >= EIT_NONE && type <= EIT_GRAYSCALE) m_type = static_cast<tagEQIM_INTERPOLATIONTYPE>(type);
    return true;
  }
  tagEQIM_INTERPOLATIONTYPE getInterpolationType() const { return m_type; }
  bool copy(const CQimInterpolationInfo& other) {
    m_type = other.m_type;
    return true;
  }
  bool operator==(const CQimInterpolationInfo& other) const { return m_type == other.m_type; }
  bool operator!=(const CQimInterpolationInfo& other) const { return !(*this == other); }
  static int32_t getEnumFirst() { return EIT_NONE; }
  static int32_t getEnumLast() { return EIT_GRAYSCALE; }
  static const char16_t* getStateName(int32_t value);
  const char16_t* getStateName() const { return getStateName(m_type); }

 private:
  tagEQIM_INTERPOLATIONTYPE m_type = EIT_NONE;
};

// A file format whose number also tells its media family. The class finds formats by file
// extension and reports the compression lists for reading and writing. Unlike the other checked
// classes, its setter can store a value different from the one it was given.
class CQimAssetFormat : public CQfoObject {
 public:
  // The upper 16 bits hold the family, 1 audio, 2 image, 3 movie, 4 text and 5 for EAFD_, and the
  // lower 16 bits a number within it that starts at 1 for the family's placeholder.
  enum tagEQIM_ASSET_FORMAT : int32_t {
    EAF_UNKNOWN = 0,
    EAFA_UNKNOWN = 0x10001,
    EAFA_AC3,
    EAFA_AIFC,
    EAFA_AIFF,
    EAFA_DTS,
    EAFA_MID,
    EAFA_MPA,
    EAFA_MPG1,
    EAFA_MPG2,
    // Set explicitly, leaving 0x1000A and 0x1000B without an enumerator.
    EAFA_WAV = 0x1000C,
    EAFI_UNKNOWN = 0x20001,
    EAFI_ABIC_BILEVEL,
    EAFI_ABIC_CONCAT,
    EAFI_AFX,
    EAFI_ATT,
    EAFI_AVI,
    EAFI_BMP,
    EAFI_BRK,
    EAFI_CAL,
    EAFI_CIF,
    EAFI_CLP,
    EAFI_CUT,
    EAFI_DCM,
    EAFI_DCX,
    EAFI_DIB,
    EAFI_EPS,
    EAFI_FLM,
    EAFI_FPX,
    EAFI_G3,
    EAFI_G32D,
    EAFI_G4,
    EAFI_GIF,
    EAFI_GX2,
    EAFI_ICA,
    EAFI_ICO,
    EAFI_IFF,
    EAFI_IGF,
    EAFI_IMG,
    EAFI_IMR,
    EAFI_IMT,
    EAFI_JBIG,
    EAFI_JPG,
    EAFI_KFX,
    EAFI_LV,
    EAFI_LZW,
    EAFI_MAC,
    EAFI_MOD,
    EAFI_MSP,
    EAFI_NCR,
    EAFI_PBM,
    EAFI_PCD,
    EAFI_PCT,
    EAFI_PCX,
    EAFI_PDF,
    EAFI_PGM,
    EAFI_PJPEG,
    EAFI_PNG,
    EAFI_PNM,
    EAFI_PPM,
    EAFI_PSD,
    EAFI_RAS,
    EAFI_RAW,
    EAFI_RLE,
    EAFI_SGI,
    EAFI_STX,
    EAFI_TGA,
    EAFI_TIF,
    EAFI_TXT,
    EAFI_WMF,
    EAFI_WPG,
    EAFI_XBM,
    EAFI_XPM,
    EAFI_XRX,
    EAFI_XWD,
    EAFI_YUV,
    EAFM_UNKNOWN = 0x30001,
    EAFM_AVI,
    EAFM_GIF_MOTION,
    EAFM_MOV,
    EAFM_MPG,
    EAFM_MPG1_VIDEO,
    EAFM_MPG1_SYSTEM,
    EAFM_MPG2_VIDEO,
    EAFM_MPG2_SYSTEM,
    EAFM_MPG3,
    EAFT_UNKNOWN = 0x40001,
    EAFT_ANS,
    EAFT_ASC,
    EAFT_DOC,
    EAFT_DOT,
    EAFT_PAB,
    EAFT_RTF,
    // The explicit number skips 0x40008 to 0x4000C. Counting on from EAFT_RTF would shift this and
    // the following values.
    EAFT_SCD = 0x4000D,
    EAFT_QUILLMARK_LINE21,
    EAFT_QUILLMARK_MENU_STILL,
    EAFT_QUILLMARK_SCRIPT,
    EAFT_QUILLMARK_SUBTITLE,
    EAFT_QUILLMARK_VIDEO_TRON,
    // A second jump, past 0x40013 and 0x40014. The ranges tested in setAssetFormat follow these
    // breaks.
    EAFT_WK1 = 0x40015,
    EAFT_WK3,
    EAFT_WK4,
    EAFT_WP,
    EAFT_WPD,
    EAFT_WPS,
    EAFT_WRI,
    EAFT_WSD,
    EAFT_XLS,
    EAFT_XLW,
    EAFD_UNKNOWN = 0x50001,
    EAFD_QUILLMARK_PROJECT,
    EAFD_QUILLMARK_MENU,
    EAFD_QUILLMARK_MENU_STILL,
    EAFD_QUILLMARK_SUBPICTURE,
    EAFD_QUILLMARK_COLOR_PALETTE
  };
  // These checks pin the numbering: inserting a format before one of the named values shifts it
  // and stops the build. EAFI_BMP, for instance, must remain the seventh image value.
  static_assert(EAFI_BMP == 0x20007 && EAFI_DIB == 0x2000F && EAFI_JPG == 0x20020);
  static_assert(EAFI_TIF == 0x20039 && EAFI_YUV == 0x20041 && EAFM_MPG3 == 0x3000A);
  static_assert(EAFT_XLW == 0x4001E && EAFD_QUILLMARK_COLOR_PALETTE == 0x50006);

  // Does not go through the setter, so the value remains EAF_UNKNOWN, which is 0. An object built
  // from an explicit 0 holds EAFI_UNKNOWN instead, and the two are not equal.
  CQimAssetFormat() = default;
  explicit CQimAssetFormat(int32_t value) { setValid(setAssetFormat(value)); }
  CQimAssetFormat(const CQimAssetFormat& other) : CQfoObject(other) { copy(other); }
  CQimAssetFormat& operator=(const CQimAssetFormat& other) {
    copy(other);
    return *this;
  }

  bool setAssetFormat(int32_t value);
  tagEQIM_ASSET_FORMAT getAssetFormat() const { return m_value; }
  // Assigns directly because the setter would turn EAF_UNKNOWN into EAFI_UNKNOWN and a copy would
  // then differ from its source. The result is marked valid whatever the source's flag says.
  bool copy(const CQimAssetFormat& other) {
    m_value = other.m_value;
    setValid(true);
    return true;
  }
  bool operator==(const CQimAssetFormat& other) const { return m_value == other.m_value; }
  bool operator!=(const CQimAssetFormat& other) const { return !(*this == other); }

  // The mask keeps bits 16 to 18, where the family is: EAFI_TIF, 0x20039, gives 0x20000.
  // EAF_UNKNOWN gives 0, which matches none of the family tests below.
  int32_t getAssetMediaType() const { return m_value & 0x70000; }
  bool isAssetMediaAudio() const { return getAssetMediaType() == 0x10000; }
  bool isAssetMediaImage() const { return getAssetMediaType() == 0x20000; }
  bool isAssetMediaMovie() const { return getAssetMediaType() == 0x30000; }
  bool isAssetMediaText() const { return getAssetMediaType() == 0x40000; }
  bool isAssetMediaDvd() const { return getAssetMediaType() == 0x50000; }
  // The first value of each range is the family's placeholder, and the numbers between first and
  // last have gaps in the audio and text families. A loop over a range should skip values for
  // which getStateName returns null.
  static int32_t getEnumAudioFirst() { return EAFA_UNKNOWN; }
  static int32_t getEnumAudioLast() { return EAFA_WAV; }
  static int32_t getEnumImageFirst() { return EAFI_UNKNOWN; }
  static int32_t getEnumImageLast() { return EAFI_YUV; }
  static int32_t getEnumMovieFirst() { return EAFM_UNKNOWN; }
  static int32_t getEnumMovieLast() { return EAFM_MPG3; }
  static int32_t getEnumTextFirst() { return EAFT_UNKNOWN; }
  static int32_t getEnumTextLast() { return EAFT_XLW; }

  // The image format named by the path's extension (two or three letters,
  // any case); EAF_UNKNOWN otherwise.
  static tagEQIM_ASSET_FORMAT getAssetFormat(const char16_t* path);

  // Lists of compression types, each ended by ECT_UNKNOWN, with which the
  // format can be read and written; a null list means not at all.
  static bool getStateReadWrite(int32_t value, const CQimCompressionInfo::tagEQIM_COMPRESSIONTYPE*& read,
                                const CQimCompressionInfo::tagEQIM_COMPRESSIONTYPE*& write);
  // Passes on the stored value. A default object yields two null lists, as EAF_UNKNOWN can be
  // neither read nor written.
  bool getStateReadWrite(const CQimCompressionInfo::tagEQIM_COMPRESSIONTYPE*& read,
                         const CQimCompressionInfo::tagEQIM_COMPRESSIONTYPE*& write) const {
    return getStateReadWrite(m_value, read, write);
  }

  // Found by search, since the values are too sparse to index a table; null when no format has
  // this number.
  static const char16_t* getStateName(int32_t value);
  const char16_t* getStateName() const { return getStateName(m_value); }

 private:
  tagEQIM_ASSET_FORMAT m_value = EAF_UNKNOWN;
};
