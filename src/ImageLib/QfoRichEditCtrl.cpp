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

// Contents larger than this are refused rather than read into memory.
constexpr uint32_t kMaxSourceBytes = 64u << 20;
// The bytes one call of a transfer's callback moves at most.
constexpr int32_t kTransferChunk = 4096;

// A twip is 1/1440 inch: 720 twips at 96 pixels per inch give 48 pixels. The value is clamped
// before the cast because converting an out-of-range double to an integer is undefined.
int32_t twipsToPixels(int64_t twips, uint32_t pixelsPerInch) {
  double pixels = double(twips) * pixelsPerInch / 1440.0;
  return static_cast<int32_t>(std::clamp(std::round(pixels), double(INT32_MIN), double(INT32_MAX)));
}

// The kinds of content the transfers can parse or write; None makes them refuse before any byte
// moves.
enum class Form { None, Rtf, Text8, Text16 };

// What a stream format holds (its selection flag aside).
Form formOf(int32_t streamFormat) {
  // The selection flag says where the text goes, not what it is, so it is masked out first.
  // SF_UNICODE makes no difference for RTF but separates 8-bit from UTF-16 plain text.
  switch (streamFormat & ~CQfoRichEditCtrl::SFF_SELECTION) {
    case CQfoRichEditCtrl::SF_RTF:
    case CQfoRichEditCtrl::SF_RTFNOOBJS:
    case CQfoRichEditCtrl::SF_RTF | CQfoRichEditCtrl::SF_UNICODE:
    case CQfoRichEditCtrl::SF_RTFNOOBJS | CQfoRichEditCtrl::SF_UNICODE:
      return Form::Rtf;
    case CQfoRichEditCtrl::SF_TEXT:
    case CQfoRichEditCtrl::SF_TEXTIZED:
      return Form::Text8;
    case CQfoRichEditCtrl::SF_TEXT | CQfoRichEditCtrl::SF_UNICODE:
    case CQfoRichEditCtrl::SF_TEXTIZED | CQfoRichEditCtrl::SF_UNICODE:
      return Form::Text16;
    // Any other bit left in the format lands here too, so an unknown flag is refused rather than
    // ignored.
    default:
      return Form::None;
  }
}

// Calls the callback until it gives 0 bytes; false when the transfer
// ended in error (kept in the stream).
bool receive(SQfoEditStream& stream, std::string& bytes) {
  // Clears what an earlier transfer may have left, so the field describes this one.
  stream.error = 0;
  uint8_t buffer[kTransferChunk];
  for (;;) {
    int32_t done = 0;
    uint32_t error = stream.callback(stream.cookie, buffer, kTransferChunk, &done);
    if (error != 0) {
      stream.error = error;
      return false;
    }
    if (done <= 0) return true;
    // A callback may claim more than it was offered; the cap keeps the append below inside the
    // buffer.
    done = std::min(done, kTransferChunk);
    // Checked before appending, so the collected text stays within the limit: exactly 67108864
    // bytes pass, one more fails.
    if (bytes.size() + size_t(done) > kMaxSourceBytes) {
      stream.error = CQfoRichEditCtrl::STREAM_FAILED;
      return false;
    }
    bytes.append(reinterpret_cast<const char*>(buffer), size_t(done));
  }
}

// Offers the bytes chunk by chunk; answers how many the callback took.
size_t send(SQfoEditStream& stream, std::string& bytes) {
  stream.error = 0;
  size_t sent = 0;
  // With no bytes the callback is not called at all and the answer is 0 without an error.
  while (sent < bytes.size()) {
    // 10000 bytes go out as 4096, 4096 and 1808.
    auto count = static_cast<int32_t>(std::min<size_t>(bytes.size() - sent, kTransferChunk));
    int32_t done = 0;
    uint32_t error =
        stream.callback(stream.cookie, reinterpret_cast<uint8_t*>(bytes.data() + sent), count, &done);
    // A callback that takes part of a chunk without reporting an error counts as failed, and that
    // chunk is left out of the total.
    if (error == 0 && done != count) error = CQfoRichEditCtrl::STREAM_FAILED;
    if (error != 0) {
      stream.error = error;
      break;
    }
    sent += size_t(count);
  }
  return sent;
}

// An attached text's source as a transfer reads it: one read of the source
// for each request, up to the length it had when the transfer began.
struct SourceTransfer {
  std::recursive_mutex* lock;
  CQfoStream* source;
  uint32_t left;
};

// The source side of receive: the cookie carries the address of a SourceTransfer, which has to
// outlive the transfer. The lock is held for one chunk at a time, not for the whole read.
uint32_t readFromSource(uintptr_t cookie, uint8_t* buffer, int32_t count, int32_t* done) {
  auto* transfer = reinterpret_cast<SourceTransfer*>(cookie);
  std::lock_guard<std::recursive_mutex> guard(*transfer->lock);
  *done = 0;
  uint32_t wanted = std::min<uint32_t>(transfer->left, uint32_t(count));
  // Success with 0 bytes is what receive takes as the end of the text.
  if (wanted == 0) return 0;
  uint32_t got = 0;
  // A source that runs dry before its announced length is an error, not an end, so a shortened
  // text is not accepted as complete.
  if (!transfer->source->read(buffer, wanted, &got) || got == 0) return 1;
  transfer->left -= got;
  *done = static_cast<int32_t>(got);
  return 0;
}

// The writing counterpart of SourceTransfer; it needs no length because send decides how much is
// offered. Both pointers are borrowed.
struct SinkTransfer {
  std::recursive_mutex* lock;
  CQfoStream* sink;
};

// The sink takes a chunk whole or the call fails, so the count reported is either 0 or the full
// chunk, as send requires.
uint32_t writeToSink(uintptr_t cookie, uint8_t* buffer, int32_t count, int32_t* done) {
  auto* transfer = reinterpret_cast<SinkTransfer*>(cookie);
  std::lock_guard<std::recursive_mutex> guard(*transfer->lock);
  *done = 0;
  if (!transfer->sink->writeExact(buffer, uint32_t(count))) return 1;
  *done = count;
  return 0;
}

// Drawing uses four bytes per pixel, so a 640 pixel wide canvas needs a stride of at least 2560.
// The background fill in render relies on this to stay inside each row.
bool validCanvas(const SQimCanvas* canvas) {
  return canvas && canvas->bits && canvas->width > 0 && canvas->height > 0 &&
         canvas->stride >= uint32_t(canvas->width) * 4;
}

}  // namespace

// One table for all controls of the process; its lock also serialises the single reads and writes
// of text transfers.
CQfoRichEditCtrl::tagSQFO_WINDOW_LIST CQfoRichEditCtrl::ms_sqimWindowList;

CQfoRichEditCtrl::CQfoRichEditCtrl() = default;

// Creation enters the control in the table, so one that was not created has nothing to remove.
// Without the removal the table would keep a dangling pointer.
CQfoRichEditCtrl::~CQfoRichEditCtrl() {
  if (m_created) removeWindowProc(this);
}

// The inverse of twipsToPixels: 48 pixels at 96 per inch give 720 twips. A resolution of 0 answers
// 0 instead of dividing by it.
int32_t CQfoRichEditCtrl::pixelsToTwips(int64_t pixels, uint32_t pixelsPerInch) {
  if (pixelsPerInch == 0) return 0;
  double twips = double(pixels) * 1440.0 / pixelsPerInch;
  return static_cast<int32_t>(std::clamp(std::round(twips), double(INT32_MIN), double(INT32_MAX)));
}

// The control libraries, loaded with the image library and kept for the
// life of the process: the first generation's, and the second's in its
// UTF-16 and 8-bit forms (one library, one handle).
const SQimModule* CQfoRichEditCtrl::controlLibrary(Generation generation) {
  static const SQimModule first{"RICHED32.DLL"};
  static const SQimModule second{"RICHED20.DLL"};
  return generation == Generation::First ? &first : &second;
}

bool CQfoRichEditCtrl::create(const CQimRect& rect) { return createProtected(Generation::First, rect); }

// The common end of all creators; a control can be created once. It fills the members only after
// every test has passed, so a failed attempt leaves the control as it was.
bool CQfoRichEditCtrl::createProtected(Generation generation, const CQimRect& rect) {
  if (m_created || m_library) return false;
  const SQimModule* library = controlLibrary(generation);
  uint32_t resolution = CQimPlatform::get().displayPixelsPerInch();
  // Entering the table comes last because it has a lasting effect; a missing resolution must not
  // leave an entry behind.
  if (resolution == 0 || !addWindowProc(this)) return false;
  m_library = library;
  // Only the size of the rectangle counts: left 10, top 20, right 110, bottom 70 becomes a 100 x
  // 50 area at the origin.
  m_client = CQimRect(0, 0, rect.getWidth(), rect.getHeight());
  // Text is laid out in the whole client area until setPageSetupInfo puts the margin rectangle
  // here.
  m_formatRect = m_client;
  m_pixelsPerInchX = m_pixelsPerInchY = resolution;
  m_created = true;
  return true;
}

CQfoRichEditCtrl2::~CQfoRichEditCtrl2() = default;

bool CQfoRichEditCtrl2::create(const CQimRect& rect) {
  return createProtected(Generation::SecondUnicode, rect);
}

// The parent is tested for null and then not used; style and id have no effect.
bool CQfoRichEditCtrl2::Create(uint32_t style, const CQimRect& rect, const void* parent, uint32_t id) {
  (void)style;
  (void)id;
  if (!parent) return false;
  return create(rect);
}

bool CQfoRichEditCtrl2::createAscii(const CQimRect& rect) {
  return createProtected(Generation::SecondAnsi, rect);
}

bool CQfoRichEditCtrl2::createUnicode(const CQimRect& rect) {
  return createProtected(Generation::SecondUnicode, rect);
}

// ---- the table of created controls ----

bool CQfoRichEditCtrl::addWindowProc(const CQfoRichEditCtrl* window) {
  // The lock has to be recursive, because getWindowProcIndex takes it again on the same thread.
  std::lock_guard<std::recursive_mutex> guard(ms_sqimWindowList.lock);
  uint32_t index = 0;
  // Refusing a control that is already listed keeps each one in the table once, so a single
  // removal is enough.
  if (!window || !window->m_windowProcedure || getWindowProcIndex(window, index)) return false;
  ms_sqimWindowList.windows.push_back({window, window->m_windowProcedure});
  return true;
}

CQfoRichEditCtrl::WindowProcedure CQfoRichEditCtrl::getWindowProc(const CQfoRichEditCtrl* window) {
  std::lock_guard<std::recursive_mutex> guard(ms_sqimWindowList.lock);
  uint32_t index = 0;
  if (!getWindowProcIndex(window, index)) return nullptr;
  return ms_sqimWindowList.windows[index].previous;
}

// The lock stays held while the procedure runs: it may use the table on this thread, but other
// threads wait until it returns. A control that is not listed gets 0.
intptr_t CQfoRichEditCtrl::windowProc(const CQfoRichEditCtrl* window, uint32_t message, uintptr_t wParam,
                                      intptr_t lParam) {
  std::lock_guard<std::recursive_mutex> guard(ms_sqimWindowList.lock);
  WindowProcedure previous = getWindowProc(window);
  return previous ? previous(window, message, wParam, lParam) : 0;
}

intptr_t CQfoRichEditCtrl::defaultWindowProc(const CQfoRichEditCtrl* window, uint32_t message,
                                             uintptr_t wParam, intptr_t lParam) {
  (void)window;
  (void)message;
  (void)wParam;
  (void)lParam;
  return 0;
}

// The index holds only while the lock is kept, since a removal shifts the later entries; callers
// therefore take the lock before asking. On failure index is left unchanged.
bool CQfoRichEditCtrl::getWindowProcIndex(const CQfoRichEditCtrl* window, uint32_t& index) {
  std::lock_guard<std::recursive_mutex> guard(ms_sqimWindowList.lock);
  const auto& windows = ms_sqimWindowList.windows;
  auto found = std::find_if(windows.begin(), windows.end(),
                            [window](const auto& entry) { return entry.window == window; });
  if (found == windows.end()) return false;
  index = static_cast<uint32_t>(found - windows.begin());
  return true;
}

bool CQfoRichEditCtrl::removeWindowProc(const CQfoRichEditCtrl* window) {
  std::lock_guard<std::recursive_mutex> guard(ms_sqimWindowList.lock);
  uint32_t index = 0;
  if (!getWindowProcIndex(window, index)) return false;
  auto& windows = ms_sqimWindowList.windows;
  windows.erase(windows.begin() + index);
  // Asks for the table's memory back once the last control is gone.
  if (windows.empty()) windows.shrink_to_fit();
  return true;
}

// The control borrows the text: one attached before is forgotten, not deleted, and the new one has
// to stay alive until it is detached or replaced.
bool CQfoRichEditCtrl::textAttach(CQfoText* text) {
  m_text = text;
  return true;
}

CQfoText* CQfoRichEditCtrl::textDetach() {
  CQfoText* text = m_text;
  m_text = nullptr;
  return text;
}

// Any range becomes an ordered one inside the text. With 10 characters, 0 to -1 selects all of
// them, 8 to 3 becomes 3 to 8, and -5 to 4 becomes 0 to 4. The editing methods depend on cpMin not
// exceeding cpMax.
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
  if (!m_created) return;
  // The system colour is fixed as white here, not asked from the platform.
  m_background = useSystemColor ? tagSQIM_PIX_RGB{255, 255, 255} : color;
}

// Existing text keeps its formats; the new default is used by the next read that replaces the
// whole document.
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
  // The undo copy has to be taken before the document changes, or Undo would bring back the
  // changed text.
  beginEdit();
  m_document.applyCharFormat(m_selection.cpMin, m_selection.cpMax, format);
  return true;
}

bool CQfoRichEditCtrl::SetParaFormat(const SQfoParaFormat& format) {
  if (!m_created) return false;
  beginEdit();
  m_document.applyParaFormat(m_selection.cpMin, m_selection.cpMax, format);
  return true;
}

// ---- the text's settings ----

bool CQfoRichEditCtrl::setTextInfo(bool asDefault) {
  // The three results are collected first so that each step runs even if an earlier one fails;
  // joining the calls directly would skip the rest.
  bool page = setPageSetupInfo(asDefault);
  bool paragraph = setParagraphInfo(asDefault);
  bool font = setFontInfo(asDefault);
  return page && paragraph && font;
}

bool CQfoRichEditCtrl::setPageSetupInfo(bool asDefault) {
  (void)asDefault;
  if (!m_text) return false;
  // With page setup off the formatting rectangle stays as it is, and that still counts as success.
  // Unlike the next two steps, this one does not need a created control.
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
  // An alignment outside the known range leaves its mask bit clear, so the paragraphs keep the one
  // they have.
  if (alignment >= CQfoText::ETA_LEFT && alignment <= CQfoText::ETA_JUSTIFIED) {
    format.mask |= SQfoParaFormat::MASK_ALIGNMENT;
    format.alignment = alignment;
  }
  // The text gives the indent in pixels while the format wants twips: 24 pixels at 96 per inch
  // become 360.
  format.rightIndent = pixelsToTwips(m_text->GetParagraphRightIndent(), m_pixelsPerInchX);
  return SetParaFormat(format);
}

// Applies face, style and colours either as the default for text still to be read or to the
// current selection. With font setup off it passes on to the colours, which then change nothing
// and answer true.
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
  // The colour step stands first in the expression, so it runs even when setting the font failed.
  return setFontColorInfo(asDefault) && set;
}

// The result covers the body colour only; setting the background reports nothing. textRead calls
// this a second time, with asDefault false, to recolour text that brought its own colours.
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

// ---- reading and writing ----

bool CQfoRichEditCtrl::textRead() {
  // Reads the attached text's source from its start and puts the position back afterwards, so
  // other users of the stream find it where it was.
  CQfoStream* source = m_text ? m_text->streamSourceGet() : nullptr;
  uint32_t position = 0;
  if (!source || !source->isOpen() || !source->getPosition(position)) return false;
  int32_t streamFormat = 0;
  uint32_t length = 0;
  bool read = false;
  if (source->seekBegin(0) && m_text->getTextFormatLocal(streamFormat) && source->getLength(length) &&
      length <= kMaxSourceBytes) {
    // The defaults have to be set before the read, because readIn hands them to the parser as the
    // starting format. A failure here does not stop the read.
    setTextInfo(true);
    SourceTransfer transfer{&ms_sqimWindowList.lock, source, length};
    SQfoEditStream stream;
    stream.cookie = reinterpret_cast<uintptr_t>(&transfer);
    stream.callback = readFromSource;
    // An empty document is read as well as any other: it draws as an
    // empty page.
    int32_t characters = 0;
    if (readIn(streamFormat, stream, characters)) {
      // Every character takes the body colour; the background is set.
      SQfoCharRange selection = m_selection;
      // The colour is applied to the selection, so everything is selected for a moment and the
      // caller's range is put back afterwards.
      SetSel(0, -1);
      setFontColorInfo(false);
      SetSel(selection);
      read = true;
    }
  }
  // Runs after a failed read as well; a source that cannot be put back makes the whole call fail.
  bool restored = source->seekBegin(position);
  return read && restored;
}

bool CQfoRichEditCtrl::write(CQfoStream& stream, int32_t streamFormat) {
  // The format is checked before anything is written, so a refused one leaves the stream
  // untouched.
  if (!m_created || !stream.isOpen() || formOf(streamFormat) == Form::None) return false;
  // The UTF-16 byte order mark goes in front of this exact format only; the selection and
  // SF_TEXTIZED forms are written without it.
  if (streamFormat == (SF_TEXT | SF_UNICODE)) {
    static const uint8_t kMark[2] = {0xFF, 0xFE};
    if (!stream.writeExact(kMark, 2)) return false;
  }
  SinkTransfer transfer{&ms_sqimWindowList.lock, &stream};
  SQfoEditStream out;
  out.cookie = reinterpret_cast<uintptr_t>(&transfer);
  out.callback = writeToSink;
  // A transfer that broke off midway still answers a positive count, so the error has to be tested
  // too.
  return StreamOut(streamFormat, out) > 0 && out.error == 0;
}

int32_t CQfoRichEditCtrl::StreamIn(int32_t format, SQfoEditStream& stream) {
  int32_t characters = 0;
  // 0 stands both for a failure and for an empty text; textRead calls readIn directly because it
  // has to tell them apart.
  return readIn(format, stream, characters) ? characters : 0;
}

// Receives and parses into a separate document first and touches the control only at the end, so a
// failed transfer or an unreadable text leaves the present content alone.
bool CQfoRichEditCtrl::readIn(int32_t format, SQfoEditStream& stream, int32_t& characters) {
  characters = 0;
  Form form = formOf(format);
  if (!m_created || !stream.callback || form == Form::None) return false;
  std::string bytes;
  if (!receive(stream, bytes)) return false;
  bool selection = (format & SFF_SELECTION) != 0;
  // Text read into the selection blends in with its surroundings, while a whole document starts
  // from the default format.
  SQfoCharFormat chars = selection ? insertionFormat() : m_defaultChars;
  SQfoParaFormat para = m_document.paraFormatAt(m_selection.cpMin);
  CQfoRichDocument read;
  bool ok = form == Form::Rtf     ? CQfoRichDocument::readRtf(bytes, chars, para, read)
            : form == Form::Text8 ? CQfoRichDocument::readText8(bytes, chars, para, read)
                                  : CQfoRichDocument::readText16(bytes, chars, para, read);
  if (!ok) return false;
  if (selection) {
    // This path is an edit like typing: it can be undone and marks the text as modified.
    replaceSelection(read);
    characters = read.length();
    return true;
  }
  // A whole read starts afresh, so the selection, the undo step and the modified flag of the old
  // text go with it.
  m_document = std::move(read);
  m_selection = {0, 0};
  m_undo.reset();
  m_modified = false;
  characters = m_document.length();
  return true;
}

// Writes the selection or the whole document from a copy. The answer counts UTF-16 units for
// Text16 and bytes otherwise: 20 bytes sent give 10 or 20.
int32_t CQfoRichEditCtrl::StreamOut(int32_t format, SQfoEditStream& stream) {
  Form form = formOf(format);
  if (!m_created || !stream.callback || form == Form::None) return 0;
  CQfoRichDocument part =
      (format & SFF_SELECTION) ? m_document.slice(m_selection.cpMin, m_selection.cpMax) : m_document;
  std::string bytes = form == Form::Rtf     ? part.writeRtf()
                      : form == Form::Text8 ? part.writeText8()
                                            : part.writeText16();
  size_t sent = send(stream, bytes);
  return static_cast<int32_t>(std::min<size_t>(form == Form::Text16 ? sent / 2 : sent, INT32_MAX));
}

// ---- editing ----

void CQfoRichEditCtrl::beginEdit() {
  // There is a single undo step, a full copy of document and selection; each edit overwrites the
  // one before.
  m_undo = UndoStep{m_document, m_selection};
  m_modified = true;
}

SQfoCharFormat CQfoRichEditCtrl::insertionFormat() const {
  // Behind a paragraph end, at the start of the text or with characters selected, the format at
  // cpMin itself is used.
  int32_t at = m_selection.cpMin;
  // An insertion point inside a paragraph types in the format of the
  // character before it.
  if (m_selection.cpMax == at && at > 0 && m_document.text(at - 1, at) != u"\r")
    return m_document.charFormatAt(at - 1);
  return m_document.charFormatAt(at);
}

void CQfoRichEditCtrl::replaceSelection(const CQfoRichDocument& piece) {
  // Replacing nothing with nothing is no edit; going on would overwrite the undo step and set the
  // modified flag.
  if (m_selection.cpMin == m_selection.cpMax && piece.isEmpty()) return;
  beginEdit();
  m_document.replace(m_selection.cpMin, m_selection.cpMax, piece);
  // The caret lands behind the new text: replacing characters 3 to 5 by four others puts it at 7.
  int32_t caret = m_selection.cpMin + piece.length();
  m_selection = {caret, caret};
}

// Counts paragraph ends and line breaks, not lines wrapped by the layout: "a\rb\vc" has 3 lines
// and an empty text has 1.
int32_t CQfoRichEditCtrl::GetLineCount() const {
  if (!m_created) return 0;
  std::u16string text = m_document.text();
  return 1 + static_cast<int32_t>(std::count_if(text.begin(), text.end(),
                                                [](char16_t c) { return c == u'\r' || c == u'\v'; }));
}

void CQfoRichEditCtrl::Clear() {
  if (m_created) replaceSelection(CQfoRichDocument());
}

void CQfoRichEditCtrl::Cut() { Clear(); }

// A null text counts as empty, so it deletes the selection.
void CQfoRichEditCtrl::ReplaceSel(const char16_t* text, bool canUndo) {
  if (!m_created) return;
  std::u16string_view view = text ? std::u16string_view(text) : std::u16string_view();
  SQfoParaFormat para = m_document.paraFormatAt(m_selection.cpMin);
  replaceSelection(CQfoRichDocument::plain(view, insertionFormat(), para));
  // The replacement has stored its own undo step by now; dropping it also means that no earlier
  // step is left to return to.
  if (!canUndo) m_undo.reset();
}

// Hiding clears the ECO_NOHIDESEL bit by an AND with all the other bits, showing sets it by an OR.
// Without permanent the call has no effect.
void CQfoRichEditCtrl::HideSelection(bool hide, bool permanent) {
  if (m_created && permanent)
    SetOptions(hide ? ECOOP_AND : ECOOP_OR, hide ? ~uint32_t(ECO_NOHIDESEL) : ECO_NOHIDESEL);
}

bool CQfoRichEditCtrl::Undo() {
  if (!m_created || !m_undo) return false;
  // The document is moved out of the step, which is then discarded, so an undo cannot itself be
  // undone.
  m_document = std::move(m_undo->document);
  m_selection = m_undo->selection;
  m_undo.reset();
  m_modified = true;
  return true;
}

bool CQfoRichEditCtrl::CanUndo() const { return m_created && m_undo.has_value(); }

bool CQfoRichEditCtrl::GetModify() const { return m_created && m_modified; }

void CQfoRichEditCtrl::SetModify(bool modified) {
  if (m_created) m_modified = modified;
}

// Answers the options after the change. An unknown operation changes nothing, so the answer is
// then the current set.
uint32_t CQfoRichEditCtrl::SetOptions(uint16_t operation, uint32_t options) {
  if (!m_created) return 0;
  switch (operation) {
    case ECOOP_SET:
      m_options = options;
      break;
    case ECOOP_OR:
      m_options |= options;
      break;
    case ECOOP_AND:
      m_options &= options;
      break;
    case ECOOP_XOR:
      m_options ^= options;
      break;
    default:
      break;
  }
  return m_options;
}

bool CQfoRichEditCtrl::SetWordCharFormat(const SQfoCharFormat& format) {
  if (!m_created) return false;
  std::u16string text = m_document.text();
  // Anything up to the space character ends a word, which includes tabs and paragraph ends.
  auto inWord = [&](int32_t i) { return text[size_t(i)] > u' '; };
  // Widens the range to whole words without moving the selection: in "one two" a caret at 5
  // formats 4 to 7. Between two spaces the range stays empty.
  int32_t start = m_selection.cpMin, end = m_selection.cpMax;
  while (start > 0 && inWord(start - 1)) --start;
  while (end < int32_t(text.size()) && inWord(end)) ++end;
  beginEdit();
  m_document.applyCharFormat(start, end, format);
  return true;
}

void CQfoRichEditCtrl::RequestResize() {}

bool CQfoRichEditCtrl::autoDetectURL(bool enable) {
  if (!m_created) return false;
  // Only the flag is stored here; the text is not searched for addresses.
  m_autoUrlDetect = enable;
  return true;
}

// An empty selection gives SEL_EMPTY, one character SEL_TEXT, and more add SEL_MULTICHAR.
uint16_t CQfoRichEditCtrl::GetSelectionType() const {
  if (!m_created) return 0;
  int32_t count = m_selection.cpMax - m_selection.cpMin;
  if (count == 0) return SEL_EMPTY;
  return count == 1 ? uint16_t(SEL_TEXT) : uint16_t(SEL_TEXT | SEL_MULTICHAR);
}

// ---- drawing and printing ----

bool CQfoRichEditCtrl::render(SQimCanvas* canvas, const SQfoCharRange* range) {
  if (!validCanvas(canvas)) return false;
  // The formatting rectangle passes through twips, as the page is measured.
  auto toCanvas = [&](int32_t pixels, uint32_t from, uint32_t to) {
    // Scales between resolutions by way of twips: 100 pixels at 96 per inch are 1500 twips, and
    // those are 200 pixels on a canvas at 192.
    return twipsToPixels(pixelsToTwips(pixels, from), to);
  };
  tagSQIM_RECT frame{toCanvas(m_formatRect.getLeft(), m_pixelsPerInchX, canvas->pixelsPerInchX),
                     toCanvas(m_formatRect.getTop(), m_pixelsPerInchY, canvas->pixelsPerInchY),
                     toCanvas(m_formatRect.getRight(), m_pixelsPerInchX, canvas->pixelsPerInchX),
                     toCanvas(m_formatRect.getBottom(), m_pixelsPerInchY, canvas->pixelsPerInchY)};
  SQfoCharRange part = range ? *range : SQfoCharRange{0, -1};
  // The fill has to come before the text is drawn, or it would cover it. Without a background
  // colour the canvas keeps what it shows around the text.
  if (m_text && m_text->colorFontBackgroundIsEnabled()) {
    SetBackgroundColor(false, m_text->GetFontBackgroundColor());
    // The fill stops at the smaller of client area and canvas, which keeps the loops inside the
    // pixel memory. The client size is not scaled to the canvas resolution.
    int32_t right = std::min(m_client.getWidth(), canvas->width);
    int32_t bottom = std::min(m_client.getHeight(), canvas->height);
    for (int32_t y = 0; y < bottom; ++y) {
      uint8_t* row = canvas->bits + size_t(y) * canvas->stride;
      for (int32_t x = 0; x < right; ++x) {
        // Canvas pixels are stored as blue, green, red and alpha, the last one fully opaque.
        row[4 * x] = m_background.blue;
        row[4 * x + 1] = m_background.green;
        row[4 * x + 2] = m_background.red;
        row[4 * x + 3] = 0xFF;
      }
    }
  }
  return drawRange(*canvas, frame, part);
}

bool CQfoRichEditCtrl::drawRange(SQimCanvas& canvas, const tagSQIM_RECT& frame,
                                 const SQfoCharRange& range) const {
  CQfoRichDocument shown = m_document.slice(range.cpMin, range.cpMax);
  // Smoothing is a setting of the attached text, so a control without one draws unsmoothed.
  bool smooth = m_text && m_text->GetFontSmoothing();
  return CQimPlatform::get().textDraw(shown, frame, smooth, canvas);
}

// Draws a character range into a rectangle given in twips, unlike render, whose rectangle is in
// pixels. The answer is the position reached: end when drawn, start when nothing could be drawn.
int32_t CQfoRichEditCtrl::FormatRange(const SQfoFormatRange* format, bool render) {
  if (!m_created || !format) return 0;
  int32_t length = m_document.length();
  int32_t end = format->range.cpMax;
  if (end < 0 || end > length) end = length;
  // The start is held between 0 and the corrected end: with 100 characters, 20 to -1 becomes 20 to
  // 100, and 120 to 50 becomes 50 to 50.
  int32_t start = std::clamp(format->range.cpMin, 0, end);
  // Without rendering the whole range is reported as fitting; the rectangle is not measured.
  if (!render) return end;
  SQimCanvas* canvas = format->canvas;
  if (!validCanvas(canvas)) return start;
  tagSQIM_RECT frame{twipsToPixels(format->rect.left, canvas->pixelsPerInchX),
                     twipsToPixels(format->rect.top, canvas->pixelsPerInchY),
                     twipsToPixels(format->rect.right, canvas->pixelsPerInchX),
                     twipsToPixels(format->rect.bottom, canvas->pixelsPerInchY)};
  return drawRange(*canvas, frame, SQfoCharRange{start, end}) ? end : start;
}

bool CQfoRichEditCtrl::print(const SQfoDocInfo* docInfo, const SQfoCharRange* range, bool flag) {
  (void)flag;
  SQfoCharRange part = range ? *range : SQfoCharRange{0, -1};
  SQfoDocInfo job = docInfo ? *docInfo : SQfoDocInfo();
  // The platform call fills in these two values, but only its success is passed on to the caller.
  bool printerFound = false;
  uint32_t pages = 0;
  return CQimPlatform::get().textPrint(m_document.slice(part.cpMin, part.cpMax), job, printerFound, pages);
}
