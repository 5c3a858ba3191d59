// The image facade's text paths: images rendered from a CQfoText, from a
// text file and from RTF text with the sub-picture colours and outlines.
#include "Image.h"

#include "QfoStream.h"
#include "QfoText.h"

#include <new>

// Renders text into images by two routes. An RTF string is wrapped in a memory stream and a
// CQfoText that carries page, margins, colours and outlines, then goes through the CQfoText
// loader; a text file goes straight to the engine image by its path. Both end in the same chain of
// create, validity check and open, whose outcome is kept in m_valid. The static creators build an
// object, run a loader and let destroyIfBad turn an unloaded image into null; this constructor has
// no result, so its caller has to ask IsLoaded.
CImage::CImage(CQfoText& text, uint16_t bitsPerPixel) { LoadImageW(text, bitsPerPixel); }

CImage* CImage::newImage(CQfoText& text, uint16_t bitsPerPixel) {
  // With nothrow a failed allocation gives null instead of an exception, and destroyIfBad receives
  // that null like any other result.
  auto* image = new (std::nothrow) CImage(text, bitsPerPixel);
  return destroyIfBad(image);
}

CImage* CImage::newImageFromFileText(const char16_t* path, uint32_t width, uint32_t height,
                                     uint32_t marginWidth, int32_t unused) {
  auto* image = new (std::nothrow) CImage();
  // The loader's result is dropped because destroyIfBad judges the image by its loaded state.
  if (image) image->LoadImageFromFileText(path, width, height, marginWidth, unused);
  return destroyIfBad(image);
}

CImage* CImage::newImageFromStringRTF(const char* rtf, uint32_t width, uint32_t height, int32_t outlineType,
                                      const CQimColor& body, const CQimColor& background,
                                      const CQimColor& outline0, const CQimColor& outline1) {
  auto* image = new (std::nothrow) CImage();
  if (image)
    image->LoadImageFromStringRTF(rtf, width, height, outlineType, body, background, outline0, outline1);
  return destroyIfBad(image);
}

CImage* CImage::newImageFromStringRTF(const char* rtf, uint32_t width, uint32_t height, int32_t marginLeft,
                                      int32_t marginTop, int32_t marginRight, int32_t marginBottom,
                                      int32_t outlineType, const CQimColor& body, const CQimColor& background,
                                      const CQimColor& outline0, const CQimColor& outline1) {
  auto* image = new (std::nothrow) CImage();
  if (image)
    image->LoadImageFromStringRTF(rtf, width, height, marginLeft, marginTop, marginRight, marginBottom,
                                  outlineType, body, background, outline0, outline1);
  return destroyIfBad(image);
}

bool CImage::LoadImageW(CQfoText& text, uint16_t bitsPerPixel) {
  m_image.close();
  // The order matters: the image is opened only after creation succeeded and the result is valid,
  // and not a second time if creation left it open. A failure at any step leaves m_valid false,
  // with the earlier image already closed.
  m_valid = m_image.create(text, bitsPerPixel) && m_image.isValid() && (m_image.isOpen() || m_image.open());
  return m_valid;
}

bool CImage::LoadImageFromFileText(const char16_t* path, uint32_t width, uint32_t height,
                                   uint32_t marginWidth, int32_t unused) {
  m_image.close();
  // The engine takes signed sizes, so width and height have to fit in an int32_t.
  CQimSize page(static_cast<int32_t>(width), static_cast<int32_t>(height));
  m_valid = m_image.createFromFileText(path, page, static_cast<int32_t>(marginWidth), unused) &&
            m_image.isValid() && (m_image.isOpen() || m_image.open());
  return m_valid;
}

bool CImage::LoadImageFromStringRTF(const char* rtf, uint32_t width, uint32_t height, int32_t outlineType,
                                    const CQimColor& body, const CQimColor& background,
                                    const CQimColor& outline0, const CQimColor& outline1) {
  // The margins are the edges of a rectangle, not distances from the page border: a 640 x 480 page
  // passes 0, 0, 640, 480.
  return LoadImageFromStringRTF(rtf, width, height, 0, 0, static_cast<int32_t>(width),
                                static_cast<int32_t>(height), outlineType, body, background, outline0,
                                outline1);
}

bool CImage::LoadImageFromStringRTF(const char* rtf, uint32_t width, uint32_t height, int32_t marginLeft,
                                    int32_t marginTop, int32_t marginRight, int32_t marginBottom,
                                    int32_t outlineType, const CQimColor& body, const CQimColor& background,
                                    const CQimColor& outline0, const CQimColor& outline1) {
  // This test and the one on defaultsSet come before LoadImageW closes the engine image, so a
  // refusal here keeps the earlier image and m_valid.
  if (!rtf || outlineType < 0 || outlineType > 2) return false;
  // The caller's text is read in place, never written.
  CQfoFileMem source(const_cast<char*>(rtf), true, 0, 0);
  // The stream is declared before the text that takes its address, so it is destroyed after it.
  CQfoText text(&source);
  if (!text.defaultsSet()) return false;
  // The settings need their group switched on: CQfoRichEditCtrl takes the margin rectangle only
  // with page setup enabled, and the colours only with font setup enabled.
  text.pageSetupEnable(true);
  text.pageSizeSet(static_cast<int32_t>(width), static_cast<int32_t>(height));
  text.marginRectSet(CQimRect(marginLeft, marginTop, marginRight, marginBottom));
  text.marginRectShow(false);
  text.fontSetupEnable(true);
  text.colorFontBodyEnable(true);
  text.SetFontBodyColor(body);
  text.colorFontBackgroundEnable(true);
  text.SetFontBackgroundColor(background);
  // Both outlines are switched explicitly, whatever the defaults hold: type 0 gives off and off,
  // type 1 on and off, type 2 on and on.
  text.colorOutlineEnable(CQfoText::EOI_OUTLINE_0, outlineType >= 1);
  text.colorOutlineEnable(CQfoText::EOI_OUTLINE_1, outlineType == 2);
  if (outlineType >= 1) {
    text.SetFontOutLineWidth(CQfoText::EOI_OUTLINE_0, 1);
    text.SetFontOutLineColor(CQfoText::EOI_OUTLINE_0, outline0);
  }
  if (outlineType == 2) {
    text.SetFontOutLineWidth(CQfoText::EOI_OUTLINE_1, 1);
    text.SetFontOutLineColor(CQfoText::EOI_OUTLINE_1, outline1);
  }
  return LoadImageW(text, 0);
}
