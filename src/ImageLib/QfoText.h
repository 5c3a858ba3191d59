// CQfoText: a text source (a stream holding RTF, 8-bit text or UTF-16
// text) with the settings applied to it when it is read into the
// rich-text control: page size, margin rectangle, paragraph alignment and
// right indent, font face and style, body and background colours and two
// outlines. It detects the source's form and generates text files (RTF,
// 8-bit and UTF-16 text) from it; images are rendered from it by the
// buffer image.
#pragma once

#include "QimColor.h"
#include "QimFormats.h"
#include "QimGeometry.h"

#include <cstdint>
#include <string>

class CQfoStream;
struct SQimCanvas;

class CQfoText {
 public:
  enum tagEQIM_TEXTALIGNMENTTYPE : int32_t { ETA_LEFT = 0, ETA_CENTER = 1, ETA_RIGHT = 2, ETA_JUSTIFIED = 3 };
  enum tagEQIM_OUTLINE_ID : int32_t { EOI_OUTLINE_0 = 0, EOI_OUTLINE_1 = 1 };
  // Kept for the caller; nothing in the library draws by it.
  enum tagEQIM_FONTOUTLINETYPE : int32_t { EFO_UNKNOWN = 0 };

  struct tagSQIM_OUTLINE {
    bool enabled = false;
    uint32_t width = 0;
    tagEQIM_FONTOUTLINETYPE type = EFO_UNKNOWN;
    tagSQIM_PIX_RGB color{0, 0, 0};
  };

  // The settings, in their order.
  struct tagSQIM_TEXTINFO {
    bool textInfoEnable = false;
    bool pageSetupEnable = false;
    CQimSize pageSize;
    CQimRect marginRect;
    bool marginRectVisible = false;
    tagSQIM_PIX_RGB marginRectColor{0, 0, 0};
    bool paragraphSetupEnable = false;
    tagEQIM_TEXTALIGNMENTTYPE alignment = ETA_LEFT;
    uint32_t rightIndent = 0;
    bool fontSetupEnable = false;
    bool fontNameSet = false;
    std::u16string fontName;
    // Pixels; kept for callers, the control is not given it.
    uint32_t fontSizePixels = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    tagSQIM_OUTLINE outlines[2];
    bool bodyColorEnable = false;
    tagSQIM_PIX_RGB bodyColor{0, 0, 0};
    bool backgroundColorEnable = false;
    tagSQIM_PIX_RGB backgroundColor{0, 0, 0};
    CQfoStream* source = nullptr;
    bool autoDelete = false;
    CQimAssetFormat::tagEQIM_ASSET_FORMAT nativeFormat = CQimAssetFormat::EAF_UNKNOWN;
    // Glyph edges drawn smooth (antialiased). Off, text is drawn in its
    // colours only, as sub-pictures need.
    bool fontSmoothing = false;
  };

  explicit CQfoText(CQfoStream* source = nullptr);
  CQfoText(const CQfoText& other) { copy(other); }
  virtual ~CQfoText();
  CQfoText& operator=(const CQfoText& other) {
    copy(other);
    return *this;
  }
  // Every setting, the source pointer and the native format (the font
  // name is this object's own copy). The copy does not own the source: its
  // auto-delete flag is off.
  bool copy(const CQfoText& other);
  bool copy(const tagSQIM_TEXTINFO& info);
  bool operator==(const CQfoText&) const { return false; }
  bool operator!=(const CQfoText&) const { return true; }

  void init();
  // Page 100 x 200, margin 10 on every side, frame hidden in 0/255/0, left
  // aligned, font "System" at 10 points, black on white, outlines off.
  bool defaultsSet();
  const tagSQIM_TEXTINFO& getTextInfo() const { return m_info; }

  // ---- the source ----
  // Stores the stream and detects its form (the previous form stays when
  // that fails).
  bool streamSourceAttach(CQfoStream* stream);
  CQfoStream* streamSourceDetach();
  CQfoStream* streamSourceGet() const { return m_info.source; }
  bool streamSourceDelete();
  bool streamAutoDeleteSet(bool autoDelete);
  bool streamAutoDeleteGet() const { return m_info.autoDelete; }

  // ---- text forms ----
  CQimAssetFormat::tagEQIM_ASSET_FORMAT getTextFormat() const { return m_info.nativeFormat; }
  bool getTextFormatLocal(int32_t& streamFormat) const;
  // Reads the source's first bytes: "{\rtf" is RTF, FF FE or FF FF UTF-16
  // text, anything else 8-bit text; a brace and a backslash before other
  // letters fail. The source's position is kept.
  bool getTextFormatNative(CQimAssetFormat::tagEQIM_ASSET_FORMAT& format) const;
  static bool globalToLocalFileType(int32_t assetFormat, int32_t& streamFormat);
  static bool localToGlobalFileType(int32_t streamFormat, int32_t& assetFormat);

  // ---- switches: each answers the previous value ----
  bool setTextInfoEnable(bool enable);
  bool getTextInfoEnable() const { return m_info.textInfoEnable; }
  bool pageSetupEnable(bool enable);
  bool pageSetupIsEnabled() const { return m_info.pageSetupEnable; }
  bool paragraphSetupEnable(bool enable);
  bool paragraphSetupIsEnable() const { return m_info.paragraphSetupEnable; }
  bool fontSetupEnable(bool enable);
  bool fontSetupIsEnabled() const { return m_info.fontSetupEnable; }
  bool colorFontBodyEnable(bool enable);
  bool colorFontBodyIsEnabled() const { return m_info.bodyColorEnable; }
  bool colorFontBackgroundEnable(bool enable);
  bool colorFontBackgroundIsEnabled() const { return m_info.backgroundColorEnable; }
  bool marginRectShow(bool show);
  bool marginRectIsVisible() const { return m_info.marginRectVisible; }

  // ---- page and margin ----
  // The absolute values.
  void pageSizeSet(int32_t width, int32_t height);
  // Only a size whose both dimensions are positive.
  bool pageSizeSet(const CQimSize& size);
  const CQimSize& pageSizeGet() const { return m_info.pageSize; }
  void marginRectSet(const CQimRect& rect) { m_info.marginRect = rect; }
  const CQimRect& marginRectGet() const { return m_info.marginRect; }
  // The page deflated by width on every side, normalised.
  void marginWidthSet(int32_t width);
  void marginRectColorSet(const CQimColor& color) { m_info.marginRectColor = color.getColorRGB(); }
  tagSQIM_PIX_RGB marginRectColorGet() const { return m_info.marginRectColor; }
  bool marginRectIsPage() const;

  // ---- paragraph ----
  void SetParagraphTextAlignmentType(tagEQIM_TEXTALIGNMENTTYPE alignment) { m_info.alignment = alignment; }
  tagEQIM_TEXTALIGNMENTTYPE GetParagraphTextAlignmentType() const { return m_info.alignment; }
  void SetParagraphRightIndent(uint32_t pixels) { m_info.rightIndent = pixels; }
  uint32_t GetParagraphRightIndent() const { return m_info.rightIndent; }

  // ---- font ----
  // False (and no name) for a null name.
  bool SetFontName(const char16_t* name);
  // Null when there is none.
  const char16_t* GetFontName() const { return m_info.fontNameSet ? m_info.fontName.c_str() : nullptr; }
  void deleteFontName();
  void SetFontStyle(bool bold, bool italic, bool underline);
  void GetFontStyle(bool& bold, bool& italic, bool& underline) const;
  void SetFontSizePixels(uint32_t pixels) { m_info.fontSizePixels = pixels; }
  uint32_t GetFontSizePixels() const { return m_info.fontSizePixels; }
  // Points / 72 x the device's vertical pixels per inch, rounded half away
  // from zero; the screen's resolution without a device; false at 0.
  bool SetFontSizePoints(uint32_t points, const SQimCanvas* device = nullptr);
  bool GetFontSizePoints(uint32_t& points, const SQimCanvas* device = nullptr) const;
  bool SetFontSmoothing(bool smooth);
  bool GetFontSmoothing() const { return m_info.fontSmoothing; }

  // ---- colours ----
  void SetFontBodyColor(const CQimColor& color) { m_info.bodyColor = color.getColorRGB(); }
  tagSQIM_PIX_RGB GetFontBodyColor() const { return m_info.bodyColor; }
  void SetFontBackgroundColor(const CQimColor& color) { m_info.backgroundColor = color.getColorRGB(); }
  tagSQIM_PIX_RGB GetFontBackgroundColor() const { return m_info.backgroundColor; }

  // ---- outlines: an id other than 0 or 1 fails ----
  bool colorOutlineEnable(int32_t id, bool enable);
  bool colorOutlineIsEnabled(int32_t id) const;
  bool colorOutlineIsEnabled() const;
  // A width of 0 also disables the outline.
  bool SetFontOutLineWidth(int32_t id, uint32_t width);
  bool GetFontOutLineWidth(int32_t id, uint32_t& width) const;
  bool SetFontOutLineColor(int32_t id, const CQimColor& color);
  bool GetFontOutLineColor(int32_t id, CQimColor& color) const;
  bool SetFontOutLineType(int32_t id, tagEQIM_FONTOUTLINETYPE type);
  bool GetFontOutLineType(int32_t id, tagEQIM_FONTOUTLINETYPE& type) const;
  // The non-null parts; false when all are null, true when each applied
  // part succeeded.
  bool SetFontOutLineSpecs(int32_t id, const uint32_t* width, const CQimColor* color,
                           const tagEQIM_FONTOUTLINETYPE* type);
  bool GetFontOutLineSpecs(int32_t id, uint32_t* width, CQimColor* color,
                           tagEQIM_FONTOUTLINETYPE* type) const;

  // Reads the source into the rich-text control with the settings and
  // writes it to the stream in the asset format's form (RTF, 8-bit or
  // UTF-16 text, this one beginning FF FE). False when the source cannot
  // be read or the form is not a text form.
  bool GenerateTextFile(CQfoStream& stream, int32_t assetFormat);

 private:
  static bool validOutline(int32_t id) { return id == EOI_OUTLINE_0 || id == EOI_OUTLINE_1; }

  tagSQIM_TEXTINFO m_info;
};
