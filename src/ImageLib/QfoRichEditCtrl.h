// The rich-text control: what a hidden rich-edit window was to the image
// library, without a window. It holds styled text (CQfoRichDocument) with
// a default character format, a formatting rectangle and a background
// colour; reads a CQfoText in with the text's settings, writes its content
// to a stream as RTF, 8-bit or UTF-16 text, draws it onto a canvas and
// prints it. Reading and writing need no display; drawing and printing go
// through the window layer's text services (CQimPlatform).
//
// Stream formats (the numbers the text forms table pairs with asset
// formats): 1 text, 2 RTF, 3 RTF without objects, 4 text with objects as
// text, and the same plus 16 for their UTF-16 forms. RTF is written as
// 7-bit RTF in both forms.
//
// The control's editing operations do nothing and answer 0 (false) until
// the control is created. Edits of the text and of its formats set the
// modified flag and can be undone, the last one only. A created control
// is listed in a process-wide table; that table's lock also covers the
// transfers between the control and an attached text's source.
#pragma once

#include "QfoObject.h"
#include "QfoRichText.h"
#include "QimColor.h"
#include "QimGeometry.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CQfoStream;
class CQfoText;
struct SQfoDocInfo;
struct SQimCanvas;
struct SQimModule;

// The transfer of StreamIn and StreamOut: the control calls the callback
// with a buffer and a byte count, and the callback fills (in) or takes
// (out) up to that many bytes, stores how many in *done and answers 0; any
// other answer ends the transfer and is kept in error. Reading ends when a
// call gives 0 bytes; writing ends in error when a call takes fewer bytes
// than offered.
struct SQfoEditStream {
  uintptr_t cookie = 0;
  uint32_t error = 0;
  uint32_t (*callback)(uintptr_t cookie, uint8_t* buffer, int32_t count, int32_t* done) = nullptr;
};

// What FormatRange draws: the characters of the range in the rectangle
// (twips) of the canvas.
struct SQfoFormatRange {
  SQimCanvas* canvas = nullptr;
  tagSQIM_RECT rect{0, 0, 0, 0};
  SQfoCharRange range;
};

class CQfoRichEditCtrl : public CQfoObject {
 public:
  // Stream formats; with SFF_SELECTION a transfer replaces (in) or holds
  // (out) the selection rather than the whole content.
  enum : int32_t {
    SF_TEXT = 1,
    SF_RTF = 2,
    SF_RTFNOOBJS = 3,
    SF_TEXTIZED = 4,
    SF_UNICODE = 16,
    SFF_SELECTION = 0x8000
  };
  // The error a transfer ends with when the control stops it: more than
  // it can hold came in, or the callback took less than offered.
  enum : uint32_t { STREAM_FAILED = 0xFFFFFFFF };
  // GetSelectionType's flags.
  enum : uint16_t { SEL_EMPTY = 0, SEL_TEXT = 1, SEL_OBJECT = 2, SEL_MULTICHAR = 4, SEL_MULTIOBJECT = 8 };
  // SetOptions' operations and the option HideSelection changes.
  enum : uint16_t { ECOOP_SET = 1, ECOOP_OR = 2, ECOOP_AND = 3, ECOOP_XOR = 4 };
  enum : uint32_t { ECO_NOHIDESEL = 0x100 };

  // A control's message procedure: what a message sent to the control
  // answers.
  using WindowProcedure = intptr_t (*)(const CQfoRichEditCtrl* window, uint32_t message, uintptr_t wParam,
                                       intptr_t lParam);

  // The process-wide table of created controls, each with the procedure
  // its messages went to before it was listed.
  struct tagSQFO_WINDOW_LIST {
    struct Entry {
      const CQfoRichEditCtrl* window;
      WindowProcedure previous;
    };
    std::recursive_mutex lock;
    std::vector<Entry> windows;
  };

  CQfoRichEditCtrl();
  ~CQfoRichEditCtrl() override;
  CQfoRichEditCtrl(const CQfoRichEditCtrl&) = delete;
  CQfoRichEditCtrl& operator=(const CQfoRichEditCtrl&) = delete;

  // Makes the control (the first generation) with a client area of the
  // rectangle's size at the screen's resolution; fails when it exists
  // already.
  virtual bool create(const CQimRect& rect);
  bool isWindow() const { return m_created; }

  bool textAttach(CQfoText* text);
  CQfoText* textDetach();
  // The control library the control was made by: the same handle for
  // every control of one generation, null before the control exists.
  const SQimModule* getInstance() const { return m_library; }

  // Reads the attached text's source in: the settings first (formatting
  // rectangle, paragraph format, default character format), then the
  // source from its start in its own form, then the body colour given to
  // all text. The source's position is kept. False when the source could
  // not be read; a document without characters is read (and draws as an
  // empty page).
  bool textRead();
  // The content in the stream format (UTF-16 text begins FF FE); true
  // when more than 0 characters went out.
  bool write(CQfoStream& stream, int32_t streamFormat);
  // Draws the range (null: all) in the formatting rectangle, converted to
  // the canvas's resolution; with the text's background colour enabled the
  // client area is filled with it first, otherwise the canvas is left as it
  // is around the glyphs.
  bool render(SQimCanvas* canvas, const SQfoCharRange* range);
  // Prints the range page by page on the default printer, or into the PDF
  // file the document info names. Without a printer nothing happens and the
  // answer is true (false when a file was asked for). The flag is not used.
  bool print(const SQfoDocInfo* docInfo, const SQfoCharRange* range, bool flag);

  // The text's settings given to the control: as the default format
  // (asDefault) or as the selection's.
  bool setTextInfo(bool asDefault);
  bool setPageSetupInfo(bool asDefault);
  bool setParagraphInfo(bool asDefault);
  bool setFontInfo(bool asDefault);
  bool setFontColorInfo(bool asDefault);

  // ---- the control's state ----
  int32_t GetTextLength() const { return m_document.length(); }
  SQfoCharRange GetSel() const { return m_selection; }
  // End -1 selects to the end.
  void SetSel(int32_t start, int32_t end);
  void SetSel(const SQfoCharRange& range) { SetSel(range.cpMin, range.cpMax); }
  std::u16string GetSelText() const;
  // The formatting rectangle (client pixels).
  const CQimRect& GetRect() const { return m_formatRect; }
  void SetRect(const CQimRect& rect) {
    if (m_created) m_formatRect = rect;
  }
  // The system colour is the window colour, white.
  void SetBackgroundColor(bool useSystemColor, const tagSQIM_PIX_RGB& color);
  tagSQIM_PIX_RGB GetBackgroundColor() const { return m_background; }
  const SQfoCharFormat& GetDefaultCharFormat() const { return m_defaultChars; }
  bool SetDefaultCharFormat(const SQfoCharFormat& format);
  SQfoCharFormat GetSelectionCharFormat() const { return m_document.charFormatAt(m_selection.cpMin); }
  bool SetSelectionCharFormat(const SQfoCharFormat& format);
  SQfoParaFormat GetParaFormat() const { return m_document.paraFormatAt(m_selection.cpMin); }
  bool SetParaFormat(const SQfoParaFormat& format);

  // ---- editing ----
  // Lines end at paragraph breaks and line breaks (an empty control has
  // one line); nothing wraps without a layout.
  int32_t GetLineCount() const;
  // Deletes the selection.
  void Clear();
  // Deletes the selection; there is no text clipboard to take it.
  void Cut();
  // The selection replaced by the text (CR LF, LF and CR break paragraphs)
  // in the format of the insertion point; the selection becomes the
  // insertion point after it. Without canUndo nothing can be undone after.
  void ReplaceSel(const char16_t* text, bool canUndo = false);
  // A hidden selection is not drawn, and none is drawn here; permanent
  // sets the option that keeps it shown (ECO_NOHIDESEL) to !hide.
  void HideSelection(bool hide, bool permanent);
  // Takes the last edit back (the content and selection before it).
  bool Undo();
  bool CanUndo() const;
  bool GetModify() const;
  void SetModify(bool modified = true);
  // The options changed by the operation; answers them.
  uint32_t SetOptions(uint16_t operation, uint32_t options);
  // The format given to the words the selection touches (the word at the
  // insertion point): runs of characters other than spaces, tabs and breaks.
  bool SetWordCharFormat(const SQfoCharFormat& format);
  // Asks the parent to fit the control to its content; there is no parent
  // to ask here.
  void RequestResize();
  // Draws the range once into the rectangle and answers the position after
  // the last character drawn: the range's end, as all of it is one page
  // here (the range's start when nothing could be drawn). Without render
  // nothing is drawn and the range's end is answered. A null range answers
  // 0 (there is no cached layout to release).
  int32_t FormatRange(const SQfoFormatRange* format, bool render = true);
  // Automatic link detection switched on or off; true when accepted.
  bool autoDetectURL(bool enable);
  // SEL_EMPTY, SEL_TEXT, or SEL_TEXT | SEL_MULTICHAR.
  uint16_t GetSelectionType() const;
  // The content (or with SFF_SELECTION the selection) read from the
  // stream in the format; answers the characters read. A transfer that ends
  // in error or that is not of the format changes nothing and answers 0.
  // The whole content read anew is unmodified, with nothing to undo.
  int32_t StreamIn(int32_t format, SQfoEditStream& stream);
  // The content (or the selection) written to the stream in the format;
  // answers the characters that went out.
  int32_t StreamOut(int32_t format, SQfoEditStream& stream);

  // Whether a control is in the table, and where.
  static bool getWindowProcIndex(const CQfoRichEditCtrl* window, uint32_t& index);
  // The procedure a listed control's messages are passed to; null for a
  // control not in the table.
  static WindowProcedure getWindowProc(const CQfoRichEditCtrl* window);
  // The procedure every listed control's messages arrive at: passes the
  // message to the control's previous procedure, holding the table's lock
  // during the call; 0 for a control not in the table.
  static intptr_t windowProc(const CQfoRichEditCtrl* window, uint32_t message, uintptr_t wParam,
                             intptr_t lParam);

  const CQfoRichDocument& document() const { return m_document; }
  uint32_t pixelsPerInchX() const { return m_pixelsPerInchX; }
  uint32_t pixelsPerInchY() const { return m_pixelsPerInchY; }

  // Pixels to twips at a resolution, rounded half away from zero.
  static int32_t pixelsToTwips(int64_t pixels, uint32_t pixelsPerInch);

 protected:
  // The control generations and their character forms.
  enum class Generation { First, SecondAnsi, SecondUnicode };

  // Makes the control of the generation (see create).
  bool createProtected(Generation generation, const CQimRect& rect);

  // The procedure the control's messages go to until it is listed: the
  // control's own handling, which answers 0 to every message (its
  // operations are its member functions).
  WindowProcedure m_windowProcedure = &defaultWindowProc;

 private:
  static const SQimModule* controlLibrary(Generation generation);
  static intptr_t defaultWindowProc(const CQfoRichEditCtrl* window, uint32_t message, uintptr_t wParam,
                                    intptr_t lParam);

  struct UndoStep {
    CQfoRichDocument document;
    SQfoCharRange selection;
  };

  static bool addWindowProc(const CQfoRichEditCtrl* window);
  static bool removeWindowProc(const CQfoRichEditCtrl* window);

  // StreamIn's work: true when the transfer ended well and its bytes were
  // of the format, with the characters read (0 for an empty document).
  bool readIn(int32_t format, SQfoEditStream& stream, int32_t& characters);
  // Keeps the content for Undo before an edit and marks the control modified.
  void beginEdit();
  void replaceSelection(const CQfoRichDocument& piece);
  SQfoCharFormat insertionFormat() const;
  bool drawRange(SQimCanvas& canvas, const tagSQIM_RECT& frame, const SQfoCharRange& range) const;

  static tagSQFO_WINDOW_LIST ms_sqimWindowList;

  bool m_created = false;
  const SQimModule* m_library = nullptr;
  CQimRect m_client;
  CQimRect m_formatRect;
  uint32_t m_pixelsPerInchX = 0;
  uint32_t m_pixelsPerInchY = 0;
  CQfoText* m_text = nullptr;
  CQfoRichDocument m_document;
  SQfoCharFormat m_defaultChars;
  SQfoCharRange m_selection{0, 0};
  tagSQIM_PIX_RGB m_background{255, 255, 255};
  std::optional<UndoStep> m_undo;
  bool m_modified = false;
  uint32_t m_options = 0;
  bool m_autoUrlDetect = false;
};

// The second-generation control, the form the library's text paths create.
// Its UTF-16 and 8-bit forms differ only in the library's handle: every
// control holds UTF-16 text here. The character and paragraph formats the
// base takes are already the larger ones (colour, size, indents), so the
// format getters and setters serve this form as they are.
class CQfoRichEditCtrl2 : public CQfoRichEditCtrl {
 public:
  ~CQfoRichEditCtrl2() override;
  // The UTF-16 form.
  bool create(const CQimRect& rect) override;
  // create for a child of the parent window (any non-null handle); false
  // and no control for a null parent. The style and the child id have no
  // effect on a control without a window.
  virtual bool Create(uint32_t style, const CQimRect& rect, const void* parent, uint32_t id);
  virtual bool createAscii(const CQimRect& rect);
  virtual bool createUnicode(const CQimRect& rect);
};
