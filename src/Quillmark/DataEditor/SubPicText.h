// MSubPicText: the text part of a subtitle record. Its lines become an RTF
// file with the part's font, style and alignment, and a sub-picture asset
// is told where the text lies and that its picture is rendered from text.
#pragma once

#include <cstdint>

#include "MString.h"
#include "MStringList.h"
#include "QfoText.h"

class OSubPic;

class MSubPicText : public CQfoText {
 public:
  // What the rendered picture covers.
  enum { kImageSizeTextArea = 1, kImageSizeFullFrame = 2 };

  MSubPicText();
  MSubPicText(const MSubPicText& other);
  MSubPicText& operator=(const MSubPicText& other);
  ~MSubPicText() override;

  void AddLine(const char16_t* text) { mLines.Add(text); }
  void ClearLines() { mLines.DeleteAll(); }
  bool HasLines() const { return mLines.GetSize() > 0; }
  MStringList& GetLines() { return mLines; }

  // Stores the area with y1 at least 2, x2 at most 719 and y2 at most the
  // frame's last usable line (479 at 30 frames a second, 574 at 25).
  void SetTextArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t frameType);
  int32_t GetX1() const { return mX1; }
  int32_t GetY1() const { return mY1; }
  int32_t GetX2() const { return mX2; }
  int32_t GetY2() const { return mY2; }
  int32_t GetTextAreaWidth() const { return mX2 - mX1 + 1; }
  int32_t GetTextAreaHeight() const { return mY2 - mY1 + 1; }

  void SetRtfPath(const MString& path) { mRtfPath = path; }
  const MString& GetRtfPath() const { return mRtfPath; }
  void SetImageSizeKind(int32_t kind) { mImageSizeKind = kind; }
  int32_t GetImageSizeKind() const { return mImageSizeKind; }

  // The list's alignment values: 0 left, 1 right, 2 centre, 3 justified;
  // any other is left.
  void SetAlignment(int32_t value);

  // U+FEFF, then every line followed by CR LF.
  MString GetPlainText();

  // Writes the plain text as RTF at the RTF path (any file there is
  // replaced). False, with the error "Can not create sub-picture rtf
  // file[%s]" on the default page, when it cannot be written.
  bool GenerateRtf();

  // Gives the sub-picture the text area as its Text Rect, sets its Render
  // flag and its Image Size Type to the image-size kind.
  void ApplyTo(OSubPic& subPic);

 private:
  void CopyFields(const MSubPicText& other);

  MStringList mLines;
  int32_t mX1 = 0;
  int32_t mY1 = 0;
  int32_t mX2 = 0;
  int32_t mY2 = 0;
  MString mRtfPath;
  int32_t mImageSizeKind = kImageSizeTextArea;
};
