// The text part of a subtitle record: its RTF file and its hand-over to a
// sub-picture asset.
#include "SubPicText.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "MRect.h"
#include "MessageAction.h"
#include "OSubPic.h"
#include "QfoStream.h"
#include "QimFormats.h"
#include "Timecode.h"

MSubPicText::MSubPicText() {
  // The RTF file carries the part's font, style and alignment: the rich
  // text writer applies them only when their setups are on.
  fontSetupEnable(true);
  paragraphSetupEnable(true);
  SetFontName(u"System");
}

MSubPicText::MSubPicText(const MSubPicText& other) : CQfoText(other) { CopyFields(other); }

MSubPicText& MSubPicText::operator=(const MSubPicText& other) {
  if (this != &other) {
    CQfoText::operator=(other);
    CopyFields(other);
  }
  return *this;
}

MSubPicText::~MSubPicText() = default;

void MSubPicText::CopyFields(const MSubPicText& other) {
  // The settings are copied, never the other's source stream: a source is
  // only attached while GenerateRtf runs.
  streamSourceDetach();
  mLines = const_cast<MStringList&>(other.mLines);
  mX1 = other.mX1;
  mY1 = other.mY1;
  mX2 = other.mX2;
  mY2 = other.mY2;
  mRtfPath = other.mRtfPath;
  mImageSizeKind = other.mImageSizeKind;
}

void MSubPicText::SetTextArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t frameType) {
  if (y1 < 2) y1 = 2;
  if (x2 > 719) x2 = 719;
  // 574 and not 575 at 25 frames a second: the encoder's control script
  // takes no line below 574, so a text area there could never be encoded.
  const int32_t lastLine = frameType == kFrameType30 ? 479 : 574;
  if (y2 > lastLine) y2 = lastLine;
  mX1 = x1;
  mY1 = y1;
  mX2 = x2;
  mY2 = y2;
}

void MSubPicText::SetAlignment(int32_t value) {
  switch (value) {
    case 1:
      SetParagraphTextAlignmentType(ETA_RIGHT);
      break;
    case 2:
      SetParagraphTextAlignmentType(ETA_CENTER);
      break;
    case 3:
      SetParagraphTextAlignmentType(ETA_JUSTIFIED);
      break;
    default:
      SetParagraphTextAlignmentType(ETA_LEFT);
      break;
  }
}

MString MSubPicText::GetPlainText() {
  std::u16string text(1, u'\xFEFF');
  for (MString* line = mLines.GetHead(); line; line = mLines.GetNext()) {
    text += line->c_str();
    text += u"\r\n";
  }
  return MString(text);
}

bool MSubPicText::GenerateRtf() {
  const std::filesystem::path path(mRtfPath.ToUtf8());
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  bool written = false;
  {
    CQfoFile out(mRtfPath.c_str(), CQimAccessMode::AM_CREATE);
    MString plain = GetPlainText();
    std::u16string copy(plain.c_str());
    auto source = std::make_unique<CQfoFileMem>(copy.data(), false, 0, 0);
    if (out.isOpen() && source->isOpen()) {
      streamSourceDelete();
      streamSourceAttach(source.get());
      written = GenerateTextFile(out, CQimAssetFormat::EAFT_RTF);
      streamSourceDetach();
    }
    if (!out.close()) written = false;
  }
  if (!written) {
    MString message;
    message.Format(u"Can not create sub-picture rtf file[%s]", mRtfPath);
    CMessageAction::Error(nullptr, message, 0);
  }
  return written;
}

void MSubPicText::ApplyTo(OSubPic& subPic) {
  subPic.SetTextRect(MRect(mX1, mY1, GetTextAreaWidth(), GetTextAreaHeight()), true);
  subPic.SetRender(true);
  subPic.SetImageSizeType(mImageSizeKind);
}
