// Text sources and their settings; form detection and text files.
#include "QfoText.h"

#include "QfoRichEditCtrl.h"
#include "QfoStream.h"
#include "QimPlatform.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

using AF = CQimAssetFormat;

namespace {

// The text forms: asset format and the control's stream format.
struct TextForm {
  int32_t assetFormat;
  int32_t streamFormat;
};
// The lookups in both directions walk this table and take the first match. The eight stream
// formats all differ, so a stream format leads to one asset format at most.
constexpr TextForm kTextForms[] = {
    {AF::EAFT_RTF, 2}, {0x40008, 18}, {0x40009, 3}, {0x4000A, 19},
    {0x4000B, 4},      {0x4000C, 20}, {0x40013, 1}, {0x40014, 17},
};
constexpr int32_t kPlainText8 = 0x40013;
constexpr int32_t kPlainText16 = 0x40014;

// llround takes halves away from zero, so 5.5 becomes 6.
uint32_t roundedRatio(double value) { return static_cast<uint32_t>(std::llround(value)); }

}  // namespace

CQfoText::CQfoText(CQfoStream* source) {
  init();
  // The result is dropped: the source stays attached even when its form could not be told.
  streamSourceAttach(source);
}

CQfoText::~CQfoText() {
  // Only an owned source is deleted; after a detach the pointer is null and the delete does
  // nothing.
  if (m_info.autoDelete) delete m_info.source;
}

void CQfoText::init() { m_info = tagSQIM_TEXTINFO(); }

bool CQfoText::copy(const CQfoText& other) { return copy(other.m_info); }

bool CQfoText::copy(const tagSQIM_TEXTINFO& info) {
  if (&info == &m_info) return true;
  // A source this object owns is let go of; the copy shares the other's
  // source but never owns it (two owners would both delete it).
  if (m_info.autoDelete && m_info.source != info.source) delete m_info.source;
  // Every setting is taken over, including the source pointer, so the shared source has to live as
  // long as this object uses it.
  m_info = info;
  m_info.autoDelete = false;
  return true;
}

bool CQfoText::defaultsSet() {
  pageSetupEnable(true);
  pageSizeSet(100, 200);
  // The margin is worked out from the current page size, so the page size has to be set first.
  marginWidthSet(10);
  marginRectShow(false);
  marginRectColorSet(CQimColor(tagSQIM_PIX_RGB{0, 255, 0}));
  paragraphSetupEnable(true);
  SetParagraphTextAlignmentType(ETA_LEFT);
  SetParagraphRightIndent(0);
  fontSetupEnable(true);
  bool named = SetFontName(u"System");
  SetFontStyle(false, false, false);
  // No device is given, so the display's resolution applies: at 96 pixels per inch, 10 points are
  // stored as 13 pixels. The step fails when that resolution is 0, yet the settings after it are
  // still applied.
  bool sized = SetFontSizePoints(10);
  colorFontBodyEnable(true);
  SetFontBodyColor(CQimColor(tagSQIM_PIX_RGB{0, 0, 0}));
  colorFontBackgroundEnable(true);
  SetFontBackgroundColor(CQimColor(tagSQIM_PIX_RGB{255, 255, 255}));
  for (tagSQIM_OUTLINE& outline : m_info.outlines) {
    outline.enabled = false;
    outline.width = 0;
  }
  m_info.outlines[0].color = {0, 255, 0};
  m_info.outlines[1].color = {255, 0, 0};
  return named && sized;
}

// ---- the source ----

bool CQfoText::streamSourceAttach(CQfoStream* stream) {
  // The pointer is stored before the form is read because getTextFormatNative looks at
  // m_info.source. When detection fails, the stream stays attached and nativeFormat keeps its
  // earlier value.
  m_info.source = stream;
  CQimAssetFormat::tagEQIM_ASSET_FORMAT format;
  if (!getTextFormatNative(format)) return false;
  m_info.nativeFormat = format;
  return true;
}

// Passes the stream to the caller without deleting it, even when autoDelete is set. The flag and
// nativeFormat keep their values, so the flag also applies to the next stream attached.
CQfoStream* CQfoText::streamSourceDetach() {
  CQfoStream* stream = m_info.source;
  m_info.source = nullptr;
  return stream;
}

// Deletes the source whatever autoDelete says. Clearing the pointer afterwards keeps the
// destructor from deleting it a second time.
bool CQfoText::streamSourceDelete() {
  if (!m_info.source) return false;
  delete m_info.source;
  m_info.source = nullptr;
  return true;
}

bool CQfoText::streamAutoDeleteSet(bool autoDelete) {
  bool previous = m_info.autoDelete;
  m_info.autoDelete = autoDelete;
  return previous;
}

// ---- text forms ----

bool CQfoText::globalToLocalFileType(int32_t assetFormat, int32_t& streamFormat) {
  for (const TextForm& form : kTextForms)
    if (form.assetFormat == assetFormat) {
      streamFormat = form.streamFormat;
      return true;
    }
  return false;
}

bool CQfoText::localToGlobalFileType(int32_t streamFormat, int32_t& assetFormat) {
  for (const TextForm& form : kTextForms)
    if (form.streamFormat == streamFormat) {
      assetFormat = form.assetFormat;
      return true;
    }
  return false;
}

bool CQfoText::getTextFormatLocal(int32_t& streamFormat) const {
  // Uses the form stored by the last successful attach and does not read the source again.
  return globalToLocalFileType(m_info.nativeFormat, streamFormat);
}

bool CQfoText::getTextFormatNative(CQimAssetFormat::tagEQIM_ASSET_FORMAT& format) const {
  CQfoStream* source = m_info.source;
  uint32_t position = 0;
  if (!source || !source->isOpen() || !source->getPosition(position)) return false;
  uint8_t head[5] = {0, 0, 0, 0, 0};
  uint32_t got = 0, more = 0;
  // Two bytes are enough for most decisions; three more are read only after "{\". UTF-16 text
  // starting with a brace does not match, because one of that character's two bytes is 0.
  bool ok = source->seekBegin(0) && source->read(head, 2, &got);
  if (ok && got == 2 && head[0] == '{' && head[1] == '\\') {
    // Text that begins with "{\" but does not go on with "rtf" makes detection fail; it is not
    // taken for plain text.
    ok = source->read(head + 2, 3, &more) && more == 3 && std::memcmp(head + 2, "rtf", 3) == 0;
    if (ok) format = AF::EAFT_RTF;
  } else if (ok && got == 2 && head[0] == 0xFF && (head[1] == 0xFE || head[1] == 0xFF)) {
    format = static_cast<CQimAssetFormat::tagEQIM_ASSET_FORMAT>(kPlainText16);
  } else if (ok && source->getDataType() == CQfoStream::EQFO_DT_UNICODE) {
    // A memory stream opened over UTF-16 text needs no mark to be known.
    format = static_cast<CQimAssetFormat::tagEQIM_ASSET_FORMAT>(kPlainText16);
  } else if (ok) {
    // Whatever is left counts as 8-bit plain text, including a file of 0 or 1 bytes. An empty
    // memory stream does not get here, because its read returns false.
    format = static_cast<CQimAssetFormat::tagEQIM_ASSET_FORMAT>(kPlainText8);
  }
  // The source is put back where the caller had it, also when detection failed.
  bool restored = source->seekBegin(position);
  return ok && restored;
}

// ---- switches ----

namespace {
// The switches built on this return the previous setting, not success, so a caller can change one
// and put it back later.
bool exchange(bool& flag, bool value) {
  bool previous = flag;
  flag = value;
  return previous;
}
}  // namespace

bool CQfoText::setTextInfoEnable(bool enable) { return exchange(m_info.textInfoEnable, enable); }
bool CQfoText::pageSetupEnable(bool enable) { return exchange(m_info.pageSetupEnable, enable); }
bool CQfoText::paragraphSetupEnable(bool enable) { return exchange(m_info.paragraphSetupEnable, enable); }
bool CQfoText::fontSetupEnable(bool enable) { return exchange(m_info.fontSetupEnable, enable); }
bool CQfoText::colorFontBodyEnable(bool enable) { return exchange(m_info.bodyColorEnable, enable); }
bool CQfoText::colorFontBackgroundEnable(bool enable) {
  return exchange(m_info.backgroundColorEnable, enable);
}
bool CQfoText::marginRectShow(bool show) { return exchange(m_info.marginRectVisible, show); }
bool CQfoText::SetFontSmoothing(bool smooth) { return exchange(m_info.fontSmoothing, smooth); }

// ---- page and margin ----

void CQfoText::pageSizeSet(int32_t width, int32_t height) {
  // Negative sizes lose their sign, so (-100, 200) gives 100 by 200, and zero is accepted; the
  // overload below refuses both. The margin rectangle is not adjusted, so marginWidthSet has to be
  // called again after a change.
  m_info.pageSize.setSize(width < 0 ? -width : width, height < 0 ? -height : height);
}

bool CQfoText::pageSizeSet(const CQimSize& size) {
  if (size.getWidth() <= 0 || size.getHeight() <= 0) return false;
  m_info.pageSize = size;
  return true;
}

void CQfoText::marginWidthSet(int32_t width) {
  // Starts from the whole page each time, so repeated calls do not add up.
  CQimRect margin(0, 0, m_info.pageSize.getWidth(), m_info.pageSize.getHeight());
  margin.deflate(width);
  margin.normalize();
  m_info.marginRect = margin;
}

bool CQfoText::marginRectIsPage() const {
  const CQimRect& margin = m_info.marginRect;
  return margin.getLeft() == 0 && margin.getTop() == 0 && margin.getSize() == m_info.pageSize;
}

// ---- font ----

bool CQfoText::SetFontName(const char16_t* name) {
  // The old name goes first, so a null name clears the font and returns false. fontNameSet keeps
  // an empty name apart from no name.
  deleteFontName();
  if (!name) return false;
  m_info.fontName = name;
  m_info.fontNameSet = true;
  return true;
}

void CQfoText::deleteFontName() {
  m_info.fontName.clear();
  m_info.fontNameSet = false;
}

void CQfoText::SetFontStyle(bool bold, bool italic, bool underline) {
  m_info.bold = bold;
  m_info.italic = italic;
  m_info.underline = underline;
}

void CQfoText::GetFontStyle(bool& bold, bool& italic, bool& underline) const {
  bold = m_info.bold;
  italic = m_info.italic;
  underline = m_info.underline;
}

namespace {
uint32_t verticalResolution(const SQimCanvas* device) {
  return device ? device->pixelsPerInchY : CQimPlatform::get().displayPixelsPerInch();
}
}  // namespace

bool CQfoText::SetFontSizePoints(uint32_t points, const SQimCanvas* device) {
  uint32_t resolution = verticalResolution(device);
  if (resolution == 0) return false;
  // A point is 1/72 inch, and only whole pixels are stored: 10 points at 96 pixels per inch are
  // 13.33, kept as 13. GetFontSizePoints turns 13 into 9.75 and rounds to 10. At coarse
  // resolutions the way back can miss: at 36, 11 points become 6 pixels and come back as 12. Both
  // calls need the same resolution to agree.
  m_info.fontSizePixels = roundedRatio(double(points) * resolution / 72.0);
  return true;
}

bool CQfoText::GetFontSizePoints(uint32_t& points, const SQimCanvas* device) const {
  uint32_t resolution = verticalResolution(device);
  if (resolution == 0) return false;
  points = roundedRatio(double(m_info.fontSizePixels) * 72.0 / resolution);
  return true;
}

// ---- outlines ----

bool CQfoText::colorOutlineEnable(int32_t id, bool enable) {
  if (!validOutline(id)) return false;
  return exchange(m_info.outlines[id].enabled, enable);
}

bool CQfoText::colorOutlineIsEnabled(int32_t id) const {
  return validOutline(id) && m_info.outlines[id].enabled;
}

bool CQfoText::colorOutlineIsEnabled() const {
  return m_info.outlines[0].enabled || m_info.outlines[1].enabled;
}

bool CQfoText::SetFontOutLineWidth(int32_t id, uint32_t width) {
  if (!validOutline(id)) return false;
  m_info.outlines[id].width = width;
  // Width 0 also switches the outline off. A later non-zero width does not switch it on again;
  // that takes colorOutlineEnable.
  if (width == 0) m_info.outlines[id].enabled = false;
  return true;
}

bool CQfoText::GetFontOutLineWidth(int32_t id, uint32_t& width) const {
  if (!validOutline(id)) return false;
  width = m_info.outlines[id].width;
  return true;
}

bool CQfoText::SetFontOutLineColor(int32_t id, const CQimColor& color) {
  if (!validOutline(id)) return false;
  m_info.outlines[id].color = color.getColorRGB();
  return true;
}

bool CQfoText::GetFontOutLineColor(int32_t id, CQimColor& color) const {
  if (!validOutline(id)) return false;
  color = CQimColor(m_info.outlines[id].color);
  return true;
}

bool CQfoText::SetFontOutLineType(int32_t id, tagEQIM_FONTOUTLINETYPE type) {
  if (!validOutline(id)) return false;
  m_info.outlines[id].type = type;
  return true;
}

bool CQfoText::GetFontOutLineType(int32_t id, tagEQIM_FONTOUTLINETYPE& type) const {
  if (!validOutline(id)) return false;
  type = m_info.outlines[id].type;
  return true;
}

bool CQfoText::SetFontOutLineSpecs(int32_t id, const uint32_t* width, const CQimColor* color,
                                   const tagEQIM_FONTOUTLINETYPE* type) {
  if (!width && !color && !type) return false;
  bool ok = true;
  // The setter stands before "&& ok" so that it runs even after an earlier one failed. Null
  // pointers leave their setting as it is, and a call with three nulls was refused above.
  if (width) ok = SetFontOutLineWidth(id, *width) && ok;
  if (color) ok = SetFontOutLineColor(id, *color) && ok;
  if (type) ok = SetFontOutLineType(id, *type) && ok;
  return ok;
}

bool CQfoText::GetFontOutLineSpecs(int32_t id, uint32_t* width, CQimColor* color,
                                   tagEQIM_FONTOUTLINETYPE* type) const {
  if (!width && !color && !type) return false;
  bool ok = true;
  if (width) ok = GetFontOutLineWidth(id, *width) && ok;
  if (color) ok = GetFontOutLineColor(id, *color) && ok;
  if (type) ok = GetFontOutLineType(id, *type) && ok;
  return ok;
}

// ---- text files ----

bool CQfoText::GenerateTextFile(CQfoStream& stream, int32_t assetFormat) {
  // A form that cannot be written is a failure, found before anything is read.
  int32_t target = 0;
  if (!globalToLocalFileType(assetFormat, target)) return false;
  CQfoRichEditCtrl2 control;
  if (!control.create(CQimRect(0, 0, 0, 0))) return false;
  // The order matters: the control must exist before this text is attached, and textRead needs the
  // text attached. The control is local and is destroyed on each way out.
  control.textAttach(this);
  // An empty text makes no file.
  if (!control.textRead() || control.GetTextLength() == 0) return false;
  // target is the control's stream format found in the table, not the asset format the caller
  // passed.
  return control.write(stream, target);
}
