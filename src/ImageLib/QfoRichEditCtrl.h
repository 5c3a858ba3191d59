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
#pragma once

#include "QfoObject.h"
#include "QfoRichText.h"
#include "QimColor.h"
#include "QimGeometry.h"

#include <cstdint>
#include <string>

class CQfoStream;
class CQfoText;
struct SQfoDocInfo;
struct SQimCanvas;

class CQfoRichEditCtrl : public CQfoObject {
 public:
  enum : int32_t { SF_TEXT = 1, SF_RTF = 2, SF_RTFNOOBJS = 3, SF_TEXTIZED = 4, SF_UNICODE = 16 };

  CQfoRichEditCtrl();
  ~CQfoRichEditCtrl() override;
  CQfoRichEditCtrl(const CQfoRichEditCtrl&) = delete;
  CQfoRichEditCtrl& operator=(const CQfoRichEditCtrl&) = delete;

  // Makes the control with a client area of the rectangle's size at the
  // screen's resolution; fails when it exists already.
  virtual bool create(const CQimRect& rect);
  bool isWindow() const { return m_created; }

  bool textAttach(CQfoText* text);
  CQfoText* textDetach();

  // Reads the attached text's source in: the settings first (formatting
  // rectangle, paragraph format, default character format), then the
  // source from its start in its own form, then the body colour given to
  // all text. The source's position is kept. False when nothing was read.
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
  void SetRect(const CQimRect& rect) { m_formatRect = rect; }
  // The system colour is the window colour, white.
  void SetBackgroundColor(bool useSystemColor, const tagSQIM_PIX_RGB& color);
  tagSQIM_PIX_RGB GetBackgroundColor() const { return m_background; }
  const SQfoCharFormat& GetDefaultCharFormat() const { return m_defaultChars; }
  bool SetDefaultCharFormat(const SQfoCharFormat& format);
  SQfoCharFormat GetSelectionCharFormat() const { return m_document.charFormatAt(m_selection.cpMin); }
  bool SetSelectionCharFormat(const SQfoCharFormat& format);
  SQfoParaFormat GetParaFormat() const { return m_document.paraFormatAt(m_selection.cpMin); }
  bool SetParaFormat(const SQfoParaFormat& format);
  const CQfoRichDocument& document() const { return m_document; }
  uint32_t pixelsPerInchX() const { return m_pixelsPerInchX; }
  uint32_t pixelsPerInchY() const { return m_pixelsPerInchY; }

  // Pixels to twips at a resolution, rounded half away from zero.
  static int32_t pixelsToTwips(int64_t pixels, uint32_t pixelsPerInch);

 private:
  bool readSource(CQfoStream& source, int32_t streamFormat);

  bool m_created = false;
  CQimRect m_client;
  CQimRect m_formatRect;
  uint32_t m_pixelsPerInchX = 0;
  uint32_t m_pixelsPerInchY = 0;
  CQfoText* m_text = nullptr;
  CQfoRichDocument m_document;
  SQfoCharFormat m_defaultChars;
  SQfoCharRange m_selection{0, 0};
  tagSQIM_PIX_RGB m_background{255, 255, 255};
};

// The form of the control the library's text paths create. Both forms
// hold UTF-16 text; the name is kept for the callers that use it.
class CQfoRichEditCtrl2 : public CQfoRichEditCtrl {};
