// The rich-text control: reading a text in with its settings, writing,
// drawing and printing.
#include "QfoRichEditCtrl.h"

#include "QfoStream.h"
#include "QfoText.h"
#include "QimPlatform.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Sources larger than this are refused rather than read into memory.
constexpr uint32_t kMaxSourceBytes = 64u << 20;

int32_t twipsToPixels(int64_t twips, uint32_t pixelsPerInch) {
  double pixels = double(twips) * pixelsPerInch / 1440.0;
  return static_cast<int32_t>(std::clamp(std::round(pixels), double(INT32_MIN), double(INT32_MAX)));
}

}  // namespace

CQfoRichEditCtrl::CQfoRichEditCtrl() = default;
CQfoRichEditCtrl::~CQfoRichEditCtrl() = default;

int32_t CQfoRichEditCtrl::pixelsToTwips(int64_t pixels, uint32_t pixelsPerInch) {
  if (pixelsPerInch == 0) return 0;
  double twips = double(pixels) * 1440.0 / pixelsPerInch;
  return static_cast<int32_t>(std::clamp(std::round(twips), double(INT32_MIN), double(INT32_MAX)));
}

bool CQfoRichEditCtrl::create(const CQimRect& rect) {
  if (m_created) return false;
  uint32_t resolution = CQimPlatform::get().displayPixelsPerInch();
  if (resolution == 0) return false;
  m_client = CQimRect(0, 0, rect.getWidth(), rect.getHeight());
  m_formatRect = m_client;
  m_pixelsPerInchX = m_pixelsPerInchY = resolution;
  m_created = true;
  return true;
}

bool CQfoRichEditCtrl::textAttach(CQfoText* text) {
  m_text = text;
  return true;
}

CQfoText* CQfoRichEditCtrl::textDetach() {
  CQfoText* text = m_text;
  m_text = nullptr;
  return text;
}

void CQfoRichEditCtrl::SetSel(int32_t start, int32_t end) {
  int32_t length = m_document.length();
  if (end < 0 || end > length) end = length;
  start = std::clamp(start, 0, length);
  m_selection = {std::min(start, end), std::max(start, end)};
}

std::u16string CQfoRichEditCtrl::GetSelText() const {
  return m_document.text(m_selection.cpMin, m_selection.cpMax);
}

void CQfoRichEditCtrl::SetBackgroundColor(bool useSystemColor, const tagSQIM_PIX_RGB& color) {
  m_background = useSystemColor ? tagSQIM_PIX_RGB{255, 255, 255} : color;
}

bool CQfoRichEditCtrl::SetDefaultCharFormat(const SQfoCharFormat& format) {
  if (!m_created) return false;
  m_defaultChars.apply(format);
  // Text that takes the default format takes the change too: an empty
  // control's insertion point.
  if (m_document.isEmpty()) m_document = CQfoRichDocument(m_defaultChars, m_document.paraFormatAt(0));
  return true;
}

bool CQfoRichEditCtrl::SetSelectionCharFormat(const SQfoCharFormat& format) {
  if (!m_created) return false;
  m_document.applyCharFormat(m_selection.cpMin, m_selection.cpMax, format);
  return true;
}

bool CQfoRichEditCtrl::SetParaFormat(const SQfoParaFormat& format) {
  if (!m_created) return false;
  m_document.applyParaFormat(m_selection.cpMin, m_selection.cpMax, format);
  return true;
}

// ---- the text's settings ----

bool CQfoRichEditCtrl::setTextInfo(bool asDefault) {
  bool page = setPageSetupInfo(asDefault);
  bool paragraph = setParagraphInfo(asDefault);
  bool font = setFontInfo(asDefault);
  return page && paragraph && font;
}

bool CQfoRichEditCtrl::setPageSetupInfo(bool asDefault) {
  (void)asDefault;
  if (!m_text) return false;
  if (m_text->pageSetupIsEnabled()) m_formatRect = m_text->marginRectGet();
  return true;
}

bool CQfoRichEditCtrl::setParagraphInfo(bool asDefault) {
  (void)asDefault;
  if (!m_text || !m_created) return false;
  if (!m_text->paragraphSetupIsEnable()) return true;
  SQfoParaFormat format;
  format.mask = SQfoParaFormat::MASK_RIGHT_INDENT;
  int32_t alignment = m_text->GetParagraphTextAlignmentType();
  if (alignment >= CQfoText::ETA_LEFT && alignment <= CQfoText::ETA_RIGHT) {
    format.mask |= SQfoParaFormat::MASK_ALIGNMENT;
    format.alignment = alignment;
  }
  format.rightIndent = pixelsToTwips(m_text->GetParagraphRightIndent(), m_pixelsPerInchX);
  return SetParaFormat(format);
}

bool CQfoRichEditCtrl::setFontInfo(bool asDefault) {
  if (!m_text || !m_created) return false;
  bool set = true;
  if (m_text->fontSetupIsEnabled()) {
    SQfoCharFormat format;
    format.mask = SQfoCharFormat::MASK_BOLD | SQfoCharFormat::MASK_ITALIC | SQfoCharFormat::MASK_UNDERLINE;
    if (const char16_t* name = m_text->GetFontName()) {
      // A face name holds at most 31 characters.
      format.face = std::u16string(name).substr(0, 31);
      format.mask |= SQfoCharFormat::MASK_FACE;
    }
    m_text->GetFontStyle(format.bold, format.italic, format.underline);
    set = asDefault ? SetDefaultCharFormat(format) : SetSelectionCharFormat(format);
  }
  return setFontColorInfo(asDefault) && set;
}

bool CQfoRichEditCtrl::setFontColorInfo(bool asDefault) {
  if (!m_text || !m_created) return false;
  if (!m_text->fontSetupIsEnabled()) return true;
  bool set = true;
  // Without the body colour the text keeps the colours it has.
  if (m_text->colorFontBodyIsEnabled()) {
    SQfoCharFormat format;
    format.mask = SQfoCharFormat::MASK_COLOR;
    tagSQIM_PIX_RGB body = m_text->GetFontBodyColor();
    format.setColor(body.red, body.green, body.blue);
    set = asDefault ? SetDefaultCharFormat(format) : SetSelectionCharFormat(format);
  }
  if (m_text->colorFontBackgroundIsEnabled()) SetBackgroundColor(false, m_text->GetFontBackgroundColor());
  return set;
}

// ---- reading ----

bool CQfoRichEditCtrl::readSource(CQfoStream& source, int32_t streamFormat) {
  uint32_t length = 0;
  if (!source.getLength(length) || length > kMaxSourceBytes) return false;
  std::string bytes(length, '\0');
  // Each request is one read of the source; a failed read ends the transfer.
  for (uint32_t done = 0; done < length;) {
    uint32_t got = 0;
    if (!source.read(bytes.data() + done, std::min<uint32_t>(length - done, 65536), &got) || got == 0)
      return false;
    done += got;
  }
  SQfoCharFormat chars = m_defaultChars;
  SQfoParaFormat para = m_document.paraFormatAt(m_selection.cpMin);
  CQfoRichDocument read;
  bool ok = false;
  switch (streamFormat) {
    case SF_RTF:
    case SF_RTFNOOBJS:
    case SF_RTF | SF_UNICODE:
    case SF_RTFNOOBJS | SF_UNICODE:
      ok = CQfoRichDocument::readRtf(bytes, chars, para, read);
      break;
    case SF_TEXT:
    case SF_TEXTIZED:
      ok = CQfoRichDocument::readText8(bytes, chars, para, read);
      break;
    case SF_TEXT | SF_UNICODE:
    case SF_TEXTIZED | SF_UNICODE:
      ok = CQfoRichDocument::readText16(bytes, chars, para, read);
      break;
    default:
      return false;
  }
  if (!ok) return false;
  m_document = std::move(read);
  m_selection = {0, 0};
  return true;
}

bool CQfoRichEditCtrl::textRead() {
  CQfoStream* source = m_text ? m_text->streamSourceGet() : nullptr;
  uint32_t position = 0;
  if (!source || !source->isOpen() || !source->getPosition(position)) return false;
  int32_t streamFormat = 0;
  bool read = false;
  if (source->seekBegin(0) && m_text->getTextFormatLocal(streamFormat)) {
    setTextInfo(true);
    if (readSource(*source, streamFormat) && m_document.length() > 0) {
      // Every character takes the body colour; the background is set.
      SQfoCharRange selection = m_selection;
      SetSel(0, -1);
      setFontColorInfo(false);
      SetSel(selection);
      read = true;
    }
  }
  bool restored = source->seekBegin(position);
  return read && restored;
}

// ---- writing ----

bool CQfoRichEditCtrl::write(CQfoStream& stream, int32_t streamFormat) {
  if (!m_created || !stream.isOpen()) return false;
  std::string bytes;
  switch (streamFormat) {
    case SF_RTF:
    case SF_RTFNOOBJS:
    case SF_RTF | SF_UNICODE:
    case SF_RTFNOOBJS | SF_UNICODE:
      bytes = m_document.writeRtf();
      break;
    case SF_TEXT:
    case SF_TEXTIZED:
      bytes = m_document.writeText8();
      break;
    case SF_TEXT | SF_UNICODE:
    case SF_TEXTIZED | SF_UNICODE:
      bytes = m_document.writeText16();
      break;
    default:
      return false;
  }
  if (streamFormat == (SF_TEXT | SF_UNICODE)) {
    static const uint8_t kMark[2] = {0xFF, 0xFE};
    if (!stream.writeExact(kMark, 2)) return false;
  }
  if (bytes.empty() || bytes.size() > UINT32_MAX) return false;
  return stream.writeExact(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// ---- drawing and printing ----

bool CQfoRichEditCtrl::render(SQimCanvas* canvas, const SQfoCharRange* range) {
  if (!canvas || !canvas->bits || canvas->width <= 0 || canvas->height <= 0) return false;
  if (canvas->stride < uint32_t(canvas->width) * 4) return false;
  // The formatting rectangle passes through twips, as the page is measured.
  auto toCanvas = [&](int32_t pixels, uint32_t from, uint32_t to) {
    return twipsToPixels(pixelsToTwips(pixels, from), to);
  };
  tagSQIM_RECT frame{toCanvas(m_formatRect.getLeft(), m_pixelsPerInchX, canvas->pixelsPerInchX),
                     toCanvas(m_formatRect.getTop(), m_pixelsPerInchY, canvas->pixelsPerInchY),
                     toCanvas(m_formatRect.getRight(), m_pixelsPerInchX, canvas->pixelsPerInchX),
                     toCanvas(m_formatRect.getBottom(), m_pixelsPerInchY, canvas->pixelsPerInchY)};
  SQfoCharRange part = range ? *range : SQfoCharRange{0, -1};
  if (m_text && m_text->colorFontBackgroundIsEnabled()) {
    SetBackgroundColor(false, m_text->GetFontBackgroundColor());
    int32_t right = std::min(m_client.getWidth(), canvas->width);
    int32_t bottom = std::min(m_client.getHeight(), canvas->height);
    for (int32_t y = 0; y < bottom; ++y) {
      uint8_t* row = canvas->bits + size_t(y) * canvas->stride;
      for (int32_t x = 0; x < right; ++x) {
        row[4 * x] = m_background.blue;
        row[4 * x + 1] = m_background.green;
        row[4 * x + 2] = m_background.red;
        row[4 * x + 3] = 0xFF;
      }
    }
  }
  CQfoRichDocument shown = m_document.slice(part.cpMin, part.cpMax);
  bool smooth = m_text && m_text->GetFontSmoothing();
  return CQimPlatform::get().textDraw(shown, frame, smooth, *canvas);
}

bool CQfoRichEditCtrl::print(const SQfoDocInfo* docInfo, const SQfoCharRange* range, bool flag) {
  (void)flag;
  SQfoCharRange part = range ? *range : SQfoCharRange{0, -1};
  SQfoDocInfo job = docInfo ? *docInfo : SQfoDocInfo();
  bool printerFound = false;
  uint32_t pages = 0;
  return CQimPlatform::get().textPrint(m_document.slice(part.cpMin, part.cpMax), job, printerFound, pages);
}
