// Text sub-pictures: the RTF text and its rectangle, the defaults a new
// asset takes from the subtitle style, the text rendered into a
// four-colour ".bmp" picture in the encoded-data folder, the conversion
// rule that maps those colours to pixel codes, and the picture's path
// following the project and the Name when a project is read.
#include "OSubPic.h"

#include "DVDLimits.h"
#include "ODcsStream.h"
#include "ODefaultInfoDE.h"
#include "ODefaultSubtitleText.h"
#include "OSubPicDcs.h"
#include "dmReach.h"
#include "dmSetters.h"

#include "OConversion.h"
#include "OPoint.h"
#include "ORGBColor.h"
#include "ooBlob.h"
#include "ooObjectCache.h"

#include "FileSpec.h"
#include "Image.h"
#include "MessageAction.h"
#include "QimColor.h"
#include "QimFormats.h"
#include "TextCodec.h"
#include "ZuzBlobValue.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The pixel codes' colours of a rendered text picture.
constexpr uint8_t kTextPictureColours[4][3] = {{255, 255, 255}, {0, 0, 0}, {255, 0, 0}, {0, 0, 255}};
// Two outlines around the text body.
constexpr int32_t kTextOutlineType = 2;
// The band a subtitle anchored at the top, middle or bottom takes.
constexpr int32_t kSubtitleBandLines = 80;

// The picture at the path was not saved; the disk hint follows when
// writing it failed.
void ReportUnsavedTextPicture(ooObj* sender, const MString& path, bool diskHint) {
  MString message;
  message.Format(u"Cannot save a subtitle image file (%s).", path.c_str());
  CMessageAction::Error(sender, message);
  if (diskHint) CMessageAction::Error(sender, u"  Please check the disk capacity or permission.");
}

}  // namespace

std::string OSubPicRtfBytes(std::u16string_view text) {
  std::string bytes;
  for (const char16_t c : text) {
    if (c < 0x80) {
      bytes.push_back(char(c));
      continue;
    }
    const std::u16string one(1, c);
    const std::string single = TextCodec::ToEightBit(one, false);
    if (single.size() == 1 && single != "?" && TextCodec::FromWindows1252(single) == one) {
      bytes += single;
      continue;
    }
    // RTF's Unicode escape: a signed 16-bit number and one fallback byte.
    bytes += "\\u" + std::to_string(int16_t(c)) + "?";
  }
  return bytes;
}

bool OSubPic::SetText(const char* bytes, uint32_t length) {
  ooBlob* blob = GetText();
  if (!blob || (length > 0 && !bytes)) return false;
  const uint8_t* held = blob->GetData();
  if (held && blob->GetLength() == length && std::memcmp(held, bytes, length) == 0) return false;
  uint8_t* block = CZuzBlobValue::AllocateBytes(length);
  if (length > 0) std::memcpy(block, bytes, length);
  blob->SetData(block, length);
  TextChanged();
  Notify(int32_t(kOSubPicTextId), 0, 0);
  MakeDirty(kOSubPicTextId);
  return true;
}

bool OSubPic::SetText(const std::string& bytes) { return SetText(bytes.c_str(), uint32_t(bytes.size() + 1)); }

std::string OSubPic::GetTextBytes() {
  ooBlob* blob = GetText();
  const uint8_t* data = blob ? blob->GetData() : nullptr;
  if (!data) return std::string();
  const auto* text = reinterpret_cast<const char*>(data);
  return std::string(text, ::strnlen(text, blob->GetLength()));
}

void OSubPic::TextChanged() { SetRender(true); }

void OSubPic::TextRectChanged() {
  MatchImageAreaToTextRect();
  SetRender(true);
}

void OSubPic::ImageSizeTypeChanged() {
  // The picture on file has the old size: it is drawn again whether or not
  // a render was pending.
  SetRender(true);
  RenderTextToFile();
  SetRender(true);
}

bool OSubPic::SetTextRect(const MRect& rect, bool notify) {
  ORect* text = GetTextRect();
  if (!text) return false;
  if (text->GetLeft() == rect.GetLeft() && text->GetTop() == rect.GetTop() &&
      text->GetWidth() == rect.GetWidth() && text->GetHeight() == rect.GetHeight())
    return false;
  // The rectangle's own notifying setters: the asset hears of it through
  // DescendantChanged.
  text->SetRect(rect);
  if (notify) {
    TextRectChanged();
    Notify(int32_t(kOSubPicTextRectId), 0, 0);
    MakeDirty(kOSubPicTextRectId);
  }
  return true;
}

bool OSubPic::SetTextRect(ORect& rect, bool notify) {
  MRect values;
  rect.GetMRect(values);
  return SetTextRect(values, notify);
}

void OSubPic::MatchImageAreaToTextRect() {
  OSubPicDcsDisplayStart* start = GetDisplayStart();
  if (!start || mImageType != kOSubPicImageTypeText || mImageSizeType != kOSubPicImageSizeTypeTextArea)
    return;
  auto* text = dynamic_cast<ORect*>(dmLoadOwned(mTextRect));
  OImageArea* image = start->GetImageArea();
  if (!text || !image) return;
  // The area's own rules keep its size at the picture's.
  image->SetTop(text->GetTop(), true);
  image->SetLeft(text->GetLeft(), true);
  image->SetWidth(text->GetWidth(), true);
  image->SetHeight(text->GetHeight(), true);
}

CQimColor OSubPic::GetTextPixelColor(int32_t code) {
  const uint8_t* rgb = kTextPictureColours[code >= 1 && code <= 3 ? code : 0];
  return CQimColor(tagSQIM_PIX_RGB{rgb[0], rgb[1], rgb[2]});
}

void OSubPic::SetTextConversion(int32_t code) {
  OConversionRule* rule = GetConversionRule();
  OConversion* conversion = rule ? rule->GetConversion(code) : nullptr;
  if (!conversion) return;
  conversion->SetRed(kOConversionEqual);
  conversion->SetGreen(kOConversionEqual);
  conversion->SetBlue(kOConversionEqual);
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  GetTextPixelColor(code).getColor(red, green, blue);
  if (ORGBColor* colour = conversion->GetRGBColor()) {
    colour->SetRed(red);
    colour->SetGreen(green);
    colour->SetBlue(blue);
  }
}

bool OSubPic::RenderTextToFile() {
  bool rendered = false;
  dmRunOnEngineThread([&] { rendered = RenderTextNow(); });
  return rendered;
}

bool OSubPic::RenderTextNow() {
  if (mImageType != kOSubPicImageTypeText) return false;
  if (!IsRenderPending() && FileExists()) return true;
  const CQimColor body = GetTextPixelColor(1);
  const CQimColor outline0 = GetTextPixelColor(2);
  const CQimColor outline1 = GetTextPixelColor(3);
  const CQimColor background = GetTextPixelColor(0);
  const std::string text = GetTextBytes();
  if (text.empty()) return true;
  // Outside a project the picture would have no folder of its own: it is
  // rendered once the asset is in one.
  if (!GetDatabase()) return false;
  const MString path = GetTextImagePath();
  ORect* area = GetTextRect();
  if (!area || !FitsStoredText(path)) return false;
  std::unique_ptr<CImage> picture;
  if (mImageSizeType == kOSubPicImageSizeTypeTextArea) {
    picture.reset(CImage::newImageFromStringRTF(text.c_str(),
                                                uint32_t(std::max<int16_t>(area->GetWidth(), 0)),
                                                uint32_t(std::max<int16_t>(area->GetHeight(), 0)),
                                                kTextOutlineType, body, background, outline0, outline1));
  } else {
    const int32_t left = area->GetLeft();
    const int32_t top = area->GetTop();
    picture.reset(CImage::newImageFromStringRTF(text.c_str(), uint32_t(GetWidth()), uint32_t(GetHeight()),
                                                left, top, left + area->GetWidth(), top + area->GetHeight(),
                                                kTextOutlineType, body, background, outline0, outline1));
  }
  if (!picture) {
    // Nothing was drawn: the asset stays as it was and the render pending.
    ReportUnsavedTextPicture(this, path, false);
    return false;
  }
  if (!SaveTextPicture(*picture, path)) return false;
  picture.reset();
  if (path != ODataFile::GetFilePath()) SetFilePath(path, false);
  FileChanged();
  SetRender(false);
  for (int32_t code = 0; code < 4; ++code) SetTextConversion(code);
  SetEncoded(false);
  ClearIcon();
  return true;
}

bool OSubPic::SaveTextPicture(CImage& picture, const MString& path) {
  MString folder;
  GeneratedPath(u".bmp", &folder);
  const bool inFolder = !path.IsEmpty() && !folder.IsEmpty() && LiesDirectlyIn(folder.c_str(), path.c_str());
  if (inFolder && picture.bufferSave(path.c_str(), 0, CQimCompressionInfo(CQimCompressionInfo::ECT_NONE)))
    return true;
  ReportUnsavedTextPicture(this, path, true);
  return false;
}

void OSubPic::BeforeInsert(CZuzDatabaseBase* database) {
  OImage::BeforeInsert(database);
  // The style's look-ups hold other objects for this thread: what the
  // thread held (often this new asset and nothing else keeps it) stays
  // alive meanwhile and is held again afterwards.
  TZuzSwizzler<ooObj> held(ooObjectHolder::GetHeld());
  TakeSubtitleStyle(database);
  ooObjectHolder::Hold(held.Get());
}

void OSubPic::TakeSubtitleStyle(CZuzDatabaseBase* database) {
  ODefaultInfoDE* defaults = ODefaultInfoDE::FindDefaultInfoDE(database);
  ODefaultSubtitleText* style = defaults ? defaults->FindDefaultSubtitleText() : nullptr;
  if (!style) return;
  SetImageSizeType(style->GetImageType());
  const MRect safe = GetTitleSafeRect(GetResolution());
  MRect text = safe;
  switch (style->GetAnchor()) {
    case 1:
      text = MRect(safe.GetLeft(), safe.GetTop(), safe.GetWidth(), kSubtitleBandLines);
      break;
    case 2:
      // Halved within the safe height, not offset by its top.
      text = MRect(safe.GetLeft(), (safe.GetHeight() - kSubtitleBandLines - 1) / 2, safe.GetWidth(),
                   kSubtitleBandLines);
      break;
    case 3:
      text = MRect(safe.GetLeft(), safe.GetTop() + safe.GetHeight() - kSubtitleBandLines - 1, safe.GetWidth(),
                   kSubtitleBandLines);
      break;
    default:
      break;
  }
  SetTextRect(text, false);
  if (mImageType != kOSubPicImageTypeText) return;
  OSubPicDcsDisplayStart* start = GetDisplayStart();
  if (!start) return;
  dmAssignLevels(start->GetColor(), style->GetDefaultTextColor());
  dmAssignLevels(start->GetContrast(), style->GetDefaultTextContrast());
}

void OSubPic::ReadObject(CZuzStream& stream) {
  OImage::ReadObject(stream);
  if (mImageType != kOSubPicImageTypeText) return;
  const MString path = GetTextImagePath();
  if (path.IsEmpty() || path == ODataFile::GetFilePath()) return;
  // The project moved or the Name changed: the text is rendered anew in
  // the current folder under the current Name.
  if (!StoreFilePath(path)) return;
  mRender = 1;
  StoreEncoded(false);
  MarkRecordChanged();
}

bool OSubPic::CleanUp(CPropertyEntry* entry, message_action_t where) {
  if (mImageType == kOSubPicImageTypeText) {
    SetFilePath(GetTextImagePath(), false);
    SetRender(true);
    RenderTextToFile();
  }
  if (!OImage::CleanUp(entry, where)) return false;
  UpdateDurationFromCommands();
  if (!IsPlaceHolder()) SetEncoded(false);
  return true;
}
