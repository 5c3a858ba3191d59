// Sub-picture assets: member table and owned parts.
#include "OSubPic.h"

#include "DVDLimits.h"
#include "ODcsStream.h"
#include "OSubPicDcs.h"
#include "OStillTrack.h"
#include "OSubPicDcsEffect.h"
#include "OTrackPlay.h"
#include "dmMemberChain.h"
#include "dmReach.h"
#include "dmSetters.h"

#include "OConversion.h"
#include "OPoint.h"
#include "ORGBColor.h"
#include "ooBlob.h"
#include "ooIterator.h"
#include "ooObjectCache.h"

#include "ExportFilePathList.h"
#include "FileSpec.h"
#include "Image.h"
#include "MessageAction.h"
#include "QuillmarkFileType.h"
#include "PropertyEntry.h"
#include "QuillmarkProfile.h"
#include "ScopeLocks.h"
#include "TextCodec.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace {

// 0 and 4 are the first codes of the NTSC range (0 to 3) and the PAL range (4 to 7).
// ValidateSizeType falls back to them.
constexpr int32_t kSubPicSizeTypeNTSC = 0;
constexpr int32_t kSubPicSizeTypePAL = 4;
// Stored by a new asset until its resolution picks 0 or 4.
constexpr int32_t kSubPicSizeTypeUnset = 8;
constexpr int16_t kSubPicScreenWidth = 720;
constexpr int16_t kSubPicWidestPicture = 720;
// Height of the default text area, which InitNew places at the bottom of the picture.
constexpr int16_t kSubPicTextLines = 80;

// Anything that is not NTSC counts as 25 frames here, and as 576 lines in ScreenHeightOf.
frame_type_t FrameTypeOf(resolution_t resolution) {
  return resolution == kResolutionNTSC ? kFrameType30 : kFrameType25;
}

int16_t ScreenHeightOf(resolution_t resolution) { return resolution == kResolutionNTSC ? 480 : 576; }

// The screen of an NTSC (0 to 3) or PAL (4 to 7) Size Type in place of the
// size asked; false, the size kept, for any other code.
bool ScreenOfSizeType(int32_t sizeType, int16_t& width, int16_t& height) {
  // The screen is 720 wide even for the codes whose picture is 704 wide: code 1 gives 720 by 480
  // and code 5 gives 720 by 576. The unset code 8 returns false.
  if (sizeType < 0 || sizeType > 7) return false;
  width = kSubPicScreenWidth;
  height = sizeType <= 3 ? 480 : 576;
  return true;
}

}  // namespace

ooClassRegistration OSubPic::sClass(kOSubPicClassId, kOImageClassId, "OSubPic", "Sub-Picture", OSubPic::New);

DM_DEFINE_PERSISTENT(OSubPic, OImage, kOSubPicClassId)

CZuzRecordMember* OSubPic::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // Each Handle entry names the class of the part it refers to. The getters below pass the same
  // class id to dmReachPart, so a change to one must be made in the other.
  own.Handle(ZUZ_FIELD_OFFSET(OSubPic, mDataStream), kOSubPicDataStreamId, "Data Stream", kODcsStreamClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPic, mScreenSize), kOSubPicScreenSizeId, "Screen Size", kOSizeClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPic, mConversionRule), kOSubPicConversionRuleId, "Conversion Rule",
              kOConversionRuleClassId)
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OSubPic, mSizeType), kOSubPicSizeTypeId, "Size Type")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OSubPic, mType), kOSubPicTypeId, "Type")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OSubPic, mImageType), kOSubPicImageTypeId, "Image Type")
      .Handle(ZUZ_FIELD_OFFSET(OSubPic, mText), kOSubPicTextId, "Text", kooBlobClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPic, mTextRect), kOSubPicTextRectId, "Text Rect", kORectClassId)
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OSubPic, mRender), kOSubPicRenderId, "Render")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OSubPic, mImageSizeType), kOSubPicImageSizeTypeId,
             "Image Size Type");
  return dmFinishMetaClass<OImage>(sClass, own.Take(), members, classId);
}

// InitNew takes no resolution and asks GetResolution instead, so the constructor puts the choice
// into the duration record first.
OSubPic::OSubPic(resolution_t resolution) {
  CDuration record;
  record.SetResolution(resolution);
  StoreRecord(record);
}

OSubPic* OSubPic::Create(resolution_t resolution) {
  TZuzSwizzler<OSubPic> made(new OSubPic(resolution));
  made->InitNew();
  return dynamic_cast<OSubPic*>(ooObjectHolder::Hold(made.Get()));
}

// The order matters. The unset code is stored before ResolutionChanged so that the 0 or 4 chosen
// there differs from the stored value and counts as a change, which sets the screen size. The text
// area comes last because GetWidth and GetHeight depend on that code: for NTSC its top is 480 - 80
// = 400, for PAL 576 - 80 = 496.
void OSubPic::InitNew() {
  OImage::InitNew();
  StoreDimensions(0, 0);
  mType = 0;
  mImageType = 0;
  mRender = 1;
  mImageSizeType = 1;
  mSizeType = kSubPicSizeTypeUnset;
  ResolutionChanged();
  if (ORect* text = GetTextRect()) {
    text->SetLeft(0, false);
    text->SetTop(int16_t(GetHeight() - kSubPicTextLines), false);
    text->SetWidth(GetWidth(), false);
    text->SetHeight(kSubPicTextLines, false);
  }
}

OSize* OSubPic::GetScreenSize() { return dmReachPart<OSize>(this, mScreenSize, kOSizeClassId); }
OConversionRule* OSubPic::GetConversionRule() {
  return dmReachPart<OConversionRule>(this, mConversionRule, kOConversionRuleClassId);
}
ooBlob* OSubPic::GetText() { return dmReachPart<ooBlob>(this, mText, kooBlobClassId); }
ORect* OSubPic::GetTextRect() { return dmReachPart<ORect>(this, mTextRect, kORectClassId); }
ODcsStream* OSubPic::GetDataStream() {
  return dmReachPart<ODcsStream>(this, mDataStream, kODcsStreamClassId);
}

// The code is fitted to the resolution before it is stored, so the comparison and the change
// callback work on the corrected value.
bool OSubPic::SetSizeType(int32_t code) {
  return dmSetNumber(this, mSizeType, ValidateSizeType(code), kOSubPicSizeTypeId,
                     [this] { SizeTypeChanged(); });
}
bool OSubPic::SetType(int32_t value) {
  return dmSetNumber(this, mType, value, kOSubPicTypeId, [] {});
}
bool OSubPic::SetImageType(int32_t value) {
  return dmSetNumber(this, mImageType, ValidateImageType(value), kOSubPicImageTypeId,
                     [this] { ImageTypeChanged(); });
}
bool OSubPic::SetRender(bool render) {
  return dmSetNumber(this, mRender, uint8_t(render ? 1 : 0), kOSubPicRenderId, [] {});
}
bool OSubPic::SetImageSizeType(int32_t value) {
  return dmSetNumber(this, mImageSizeType, value, kOSubPicImageSizeTypeId,
                     [this] { ImageSizeTypeChanged(); });
}

// A code from the other standard is replaced by the first of its own: code 2 on a PAL asset
// becomes 4, and code 6 on an NTSC asset becomes 0. With any other resolution the code is kept as
// given.
int32_t OSubPic::ValidateSizeType(int32_t code) {
  switch (GetResolution()) {
    case kResolutionNTSC:
      return code >= 0 && code <= 3 ? code : kSubPicSizeTypeNTSC;
    case kResolutionPAL:
      return code >= 4 && code <= 7 ? code : kSubPicSizeTypePAL;
    default:
      return code;
  }
}

void OSubPic::SizeTypeChanged() {
  SetScreenSize(kSubPicScreenWidth, GetResolution() == kResolutionNTSC ? 480 : 576);
}

// The arguments are a fallback. With a Size Type of 0 to 7 they are overwritten by the screen that
// code stands for, and for another code they are stored as passed.
bool OSubPic::SetScreenSize(int16_t width, int16_t height) {
  // No scratch size object: a new object handed to this thread would let
  // go of the one it held, which is this asset while nothing else keeps it.
  ScreenOfSizeType(mSizeType, width, height);
  return StoreScreenSize(width, height);
}

// When the Size Type decides the screen, the caller's object is changed too, so it ends up holding
// the size that was stored.
bool OSubPic::SetScreenSize(OSize& size) {
  int16_t width = size.GetWidth();
  int16_t height = size.GetHeight();
  if (ScreenOfSizeType(mSizeType, width, height)) {
    size.SetX(width, false);
    size.SetY(height, false);
  }
  return StoreScreenSize(width, height);
}

// The new size is in place before the commands are told, so a command that reads the screen size
// sees the new one. Nothing here compares old and new, so storing the same size again still clears
// the encoded flag and notifies.
bool OSubPic::StoreScreenSize(int16_t width, int16_t height) {
  OSize* screen = GetScreenSize();
  if (!screen) return false;
  screen->SetX(width, false);
  screen->SetY(height, false);
  screen->MarkRecordChanged();
  ScreenSizeChanged();
  Notify(int32_t(kOSubPicScreenSizeId), 0, 0);
  MakeDirty(kOSubPicScreenSizeId);
  return true;
}

void OSubPic::ScreenSizeChanged() {
  ForEachCommand([](OSubPicDcs* command) { command->ImageChanged(false); });
  SetEncoded(false);
}

// Gives the picture width set by the Size Type: 720 for codes 0 and 4, 704 for the other codes up
// to 7, and 0 while unset. The width of the image file itself is OImage::GetWidth, which is why
// other methods call that with its class name.
int16_t OSubPic::GetWidth() {
  if (mSizeType == 0 || mSizeType == 4) return kSubPicScreenWidth;
  return mSizeType > 0 && mSizeType <= 7 ? int16_t(704) : int16_t(0);
}

int16_t OSubPic::GetHeight() {
  if (mSizeType >= 0 && mSizeType <= 3) return 480;
  return mSizeType >= 4 && mSizeType <= 7 ? int16_t(576) : int16_t(0);
}

void OSubPic::ResolutionChanged() {
  const resolution_t resolution = GetResolution();
  const frame_type_t type = FrameTypeOf(resolution);
  // Drop-frame counting belongs to 30-frame video, so other resolutions are forced to non-drop.
  // This is done before the record is copied, so the copy starts from the updated state.
  if (resolution != kResolutionNTSC) SetDropType(kNonDrop);
  CDuration record = *GetDurationRecord();
  record.SetResolution(resolution);
  // The asset goes back to a single frame starting at zero, in the frame type of the new
  // resolution.
  record.SetStartTime(CTimecode(0, 0, 0, 0, type));
  record.SetDuration(CTimecode(0, 0, 0, 1, type));
  StoreRecord(record);
  // Setting the code to itself looks idle but runs it through ValidateSizeType again: after a
  // change from NTSC to PAL, code 1 becomes 4 and the screen size follows.
  SetSizeType(mSizeType);
}

void OSubPic::DropTypeChanged() {
  const drop_nondrop_t dropType = GetDropType();
  ForEachCommand([dropType](OSubPicDcs* command) { command->SetDropType(dropType); });
  SetEncoded(false);
}

// The generated files are named after the asset, so after a rename the encoded unit on disk no
// longer matches the path from GetFilePath.
void OSubPic::NameChanged(const char16_t* oldName) {
  OImage::NameChanged(oldName);
  SetEncoded(false);
}

// Visits the sub-picture commands of the data stream in forward order and skips plays of other
// classes. The next command is fetched after the visitor returns, so visitors should not add or
// remove commands. The finders below just note a pointer, and their callers change the stream once
// the walk is over.
void OSubPic::ForEachCommand(const std::function<void(OSubPicDcs*)>& visit) {
  ODcsStream* stream = GetDataStream();
  if (!stream) return;
  std::unique_ptr<ooIterator> walk(stream->NewPlayIterator(nullptr, true, -1));
  for (ooObj* found = ooIterator::SafeCurrent(walk.get()); found; found = ooIterator::SafeNext(walk.get()))
    if (auto* command = dynamic_cast<OSubPicDcs*>(found)) visit(command);
}

// The flag lives in the display start command, and GetDisplayStart adds one to an empty stream.
// Asking for the flag can therefore change the asset.
bool OSubPic::IsForcedStart() {
  OSubPicDcsDisplayStart* start = GetDisplayStart();
  return start && start->IsForcedStart();
}

bool OSubPic::SetForcedStart(bool forced) {
  OSubPicDcsDisplayStart* start = GetDisplayStart();
  return start && start->SetForcedStart(forced);
}

// Builds a path in the encoded data directory from the asset's current name. An asset without a
// database uses the project name "temp_". If there is no directory, both the path and the folder
// come back empty, and DeleteGenerated then does nothing.
MString OSubPic::GeneratedPath(const char16_t* extension, MString* folder) {
  CZuzDatabaseBase* database = GetDatabase();
  const MString project = database ? MString(database->GetPathName().c_str()) : MString(u"temp_");
  const MString encoded = CQuillmarkDirectories::GetEncodedDataDirectory(project.c_str());
  if (folder) *folder = encoded;
  if (encoded.IsEmpty()) return MString();
  char16_t name[256];
  return MakePathFromText(encoded.c_str(), GetName(name), extension);
}

// This is the path of the encoded unit, not of the source picture. Code here that needs the
// picture calls ODataFile::GetFilePath with its class name, and dropping that qualifier would pick
// the .sp file.
MString OSubPic::GetFilePath() { return GeneratedPath(u".sp", nullptr); }
MString OSubPic::GetTextImagePath() { return GeneratedPath(u".bmp", nullptr); }

void OSubPic::DeleteGenerated(const MString& path, const MString& folder) {
  // A missing file is no fault; a path outside the folder is never unlinked.
  if (!path.IsEmpty() && !folder.IsEmpty()) DeleteFileInFolder(folder.c_str(), path.c_str());
}

void OSubPic::DeleteGeneratedFiles() {
  MString folder;
  const MString unit = GeneratedPath(u".sp", &folder);
  DeleteGenerated(unit, folder);
  if (mImageType == kOSubPicImageTypeText) DeleteGenerated(GeneratedPath(u".bmp", nullptr), folder);
}

bool OSubPic::RemoveThisSelf() {
  // The paths need the database, which the removal may take away; the
  // files go only once the folder let the asset go.
  MString folder;
  const MString unit = GeneratedPath(u".sp", &folder);
  // Text assets have a rendered bitmap besides the unit. For the others the path stays empty,
  // which DeleteGenerated skips.
  const MString text = mImageType == kOSubPicImageTypeText ? GeneratedPath(u".bmp", nullptr) : MString();
  if (!OImage::RemoveThisSelf()) return false;
  DeleteGenerated(unit, folder);
  DeleteGenerated(text, folder);
  return true;
}

// A placeholder with no file of its own shows the stock picture for its resolution. If there is no
// stock picture either, the asset's own path is returned although nothing exists there.
MString OSubPic::GetMediaFilePath() {
  const MString file = ODataFile::GetFilePath();
  if (!IsPlaceHolder() || FileExists()) return file;
  const MString stock =
      GetStockFilePath(GetResolution() == kResolutionNTSC ? kPlaceHolderSubPicNTSC : kPlaceHolderSubPicPAL);
  return stock.IsEmpty() ? file : stock;
}

CImage* OSubPic::GetFrameImage(const CTimecode&) {
  if (IsPlaceHolder() || mType == 2 || !FileExists()) return nullptr;
  return CImage::newImage(ODataFile::GetFilePath().c_str());
}

// The picture of a text asset is generated from its text, so it is not listed as a source file to
// export.
void OSubPic::CollectFiles(CExportFilePathList* list) {
  if (list && mImageType != kOSubPicImageTypeText) list->AddPath(ODataFile::GetFilePath(), this, 2);
}

bool OSubPic::IsSupportedFileType(int32_t fileType) {
  return UQuillmarkFileType::isSupportedImage(file_type_t(fileType));
}

namespace {

// The width message; true when the width is refused.
bool RefuseWideSubPicture(ooObj* sender, int64_t width) {
  // The limit is inclusive: 720 passes and 721 is refused. The 64-bit parameter takes both the
  // unsigned width read from a file and a 16-bit width without wrapping.
  if (width <= kSubPicWidestPicture) return false;
  CMessageAction::Error(
      sender, u"This image size is too big. The width should be smaller than 720 pixel for Sub-picture.");
  return true;
}

}  // namespace

// A refusal is expressed by returning the current path, so the setter finds nothing to change. A
// placeholder takes any path without a look at the file.
MString OSubPic::ValidateFilePath(const MString& path) {
  if (IsPlaceHolder()) return path;
  uint32_t width = 0;
  uint32_t height = 0;
  // A picture whose size cannot be read is taken as it comes: FileChanged
  // then keeps the recorded size.
  if (CImage::getDimensions(path.c_str(), width, height) && RefuseWideSubPicture(this, width))
    return ODataFile::GetFilePath();
  return OImage::ValidateFilePath(path);
}

// The size comes from the caller, so the file is not opened to measure it. Width and height are
// recorded before the path is checked.
MString OSubPic::ValidateImageFile(const MString& path, int16_t width, int16_t height) {
  if (RefuseWideSubPicture(this, width)) return ODataFile::GetFilePath();
  SetWidth(width);
  SetHeight(height);
  return ODataFile::ValidateFilePath(path);
}

bool OSubPic::SetImageFile(const MString& path, int16_t width, int16_t height) {
  if (!FitsStoredText(path)) return false;
  const MString checked = ValidateImageFile(path, width, height);
  // ValidateImageFile answers a refusal with the current path, so equality means refused. Setting
  // the path the asset already has also returns false.
  if (checked == ODataFile::GetFilePath()) return false;
  SetFilePath(checked, false);
  FileChanged();
  return true;
}

// Brings the recorded size, the display start and the remaining commands in line with the new
// picture, in that order. SetupForImage reads the recorded size, so width and height have to be
// stored before it, and the commands are told once the start is right.
void OSubPic::FileChanged() {
  if (mImageType == kOSubPicImageTypeText) {
    // The rendered picture is named after the asset (made safe for a file
    // name), never the asset after it: the name stays.
    ClearIcon();
    SetEncoded(false);
  } else {
    OImage::FileChanged();
  }
  uint32_t width = 0;
  uint32_t height = 0;
  const bool read = CImage::getDimensions(ODataFile::GetFilePath().c_str(), width, height);
  bool sizeChanged = false;
  OSubPicDcsDisplayStart* start = GetDisplayStart();
  if (!IsPlaceHolder()) {
    if (read) {
      // The compound assignment does not short-circuit, so the height is stored even when the
      // width has already changed.
      sizeChanged |= SetWidth(int16_t(width));
      sizeChanged |= SetHeight(int16_t(height));
    }
    // Rendered text needs just the resolution on its display start, while a picture from a file
    // also passes its pixel size.
    if (start && mImageType == kOSubPicImageTypeText)
      start->SetResolution(GetResolution());
    else if (start)
      start->SetupForImage(OImage::GetWidth(), OImage::GetHeight(), GetResolution());
  } else {
    // A placeholder without a readable picture gets the full screen, 720 by 480 or 720 by 576, so
    // the display start still has a size to work with.
    if (!read) {
      width = kSubPicScreenWidth;
      height = uint32_t(ScreenHeightOf(GetResolution()));
    }
    sizeChanged |= SetWidth(int16_t(width));
    sizeChanged |= SetHeight(int16_t(height));
    if (start) start->SetupForImage(OImage::GetWidth(), OImage::GetHeight(), GetResolution());
  }
  ForEachCommand([sizeChanged](OSubPicDcs* command) { command->ImageChanged(sizeChanged); });
  ClearIcon();
  SetEncoded(false);
}

// Checks run from cheap to costly: presence, file type, recorded size, then the size read from the
// file. A recorded size of zero or an unreadable picture fails without a message from here.
bool OSubPic::CheckFileExists(message_action_t target) {
  if (!ODataFile::CheckFileExists(target)) return false;
  const MString file = ODataFile::GetFilePath();
  MString message;
  if (!UQuillmarkFileType::isSupportedImage(UQuillmarkFileType::GetFileType(file.c_str()))) {
    message.Format(u"This is not image file. [%s]", file.c_str());
    CMessageAction::Error(this, message, target);
    return false;
  }
  if (OImage::GetWidth() == 0 || OImage::GetHeight() == 0) return false;
  uint32_t width = 0;
  uint32_t height = 0;
  if (!CImage::getDimensions(file.c_str(), width, height)) return false;
  // Both sides are widened because the file gives unsigned 32-bit numbers. A recorded 720x480
  // against a file of 704x480 is reported as "should be 720x480".
  if (int64_t(width) == OImage::GetWidth() && int64_t(height) == OImage::GetHeight()) return true;
  message.Format(u"This image size should be %dx%d.", int(OImage::GetWidth()), int(OImage::GetHeight()));
  CMessageAction::Error(this, message, target);
  return false;
}

// Stops a text asset from becoming a placeholder by answering 0. An asset that already is one, or
// a flag of 0, goes on to the base check.
uint8_t OSubPic::ValidatePlaceHolder(uint8_t flag) {
  if (!IsPlaceHolder() && flag != 0 && mImageType == kOSubPicImageTypeText) {
    char16_t name[256];
    MString message;
    message.Format(u"Cannot change to place holder because the subpicture( %s ) has subtitle with text.",
                   GetName(name));
    CMessageAction::Warning(this, message);
    return 0;
  }
  return OImage::ValidatePlaceHolder(flag);
}

void OSubPic::WidthChanged() {
  ForEachCommand([](OSubPicDcs* command) { command->ImageChanged(false); });
}
void OSubPic::HeightChanged() {
  ForEachCommand([](OSubPicDcs* command) { command->ImageChanged(true); });
}

// The icon is left out because it is not part of the encoded picture, so a new icon keeps the unit
// valid. A changed display stop moves the end of the asset, so dependents are told about the end
// time.
void OSubPic::DescendantChanged(ooObj* changed, uint32_t id) {
  if (changed && changed == mTextRect.Get() && mImageType == kOSubPicImageTypeText)
    MatchImageAreaToTextRect();
  if (changed && changed != FindIcon()) SetEncoded(false);
  if (changed && changed->IsInstanceOf(kOSubPicDcsDisplayStopClassId)) TellEndTimeChanged();
  OImage::DescendantChanged(changed, id);
}

void OSubPic::TellEndTimeChanged() { NotifyDependents(uint32_t(kODataEndTimeId), 0); }

// The parts are fetched before any of them is emptied. Each one's contents go before its field
// lets go of it, and the global lock covers just the release, not the deletion of contents.
void OSubPic::DeleteContents() {
  const std::pair<ooObj*, CZuzIDSwizzlerBase*> parts[] = {{GetDataStream(), &mDataStream},
                                                          {GetScreenSize(), &mScreenSize},
                                                          {GetConversionRule(), &mConversionRule},
                                                          {GetText(), &mText},
                                                          {GetTextRect(), &mTextRect}};
  for (const auto& [part, field] : parts) {
    if (part) part->DeleteContents();
    StGlobalLock lock;
    field->Unswizzle();
  }
  OImage::DeleteContents();
}

void OSubPic::CopyConversionRule(OSubPic& other) {
  OConversionRule* mine = GetConversionRule();
  OConversionRule* theirs = other.GetConversionRule();
  // Copying needs both rules, and a rule shared by the two assets needs no copy.
  if (!mine || !theirs || mine == theirs) return;
  mine->CopyFrom(*theirs);
  // The conversions are stored records of their own.
  mine->MarkRecordChanged();
  for (int32_t i = 0; i < 4; ++i)
    if (OConversion* conversion = mine->GetConversion(i)) {
      conversion->MarkRecordChanged();
      if (ORGBColor* colour = conversion->GetRGBColor()) colour->MarkRecordChanged();
    }
}

// The leading :: is needed here and in the three methods below. Without it the name would resolve
// to the member itself, which would then call itself without end.
void OSubPic::GetOuterMarginRect(MRect& out, const MRect& area) { ::GetOuterMarginRect(out, area); }

void OSubPic::GetInnerMarginRect(MRect& out, const MRect& area) { ::GetInnerMarginRect(out, area); }

void OSubPic::GetScreenInnerMarginRect(MRect& out, bool pal) { ::GetScreenInnerMarginRect(out, pal); }

void OSubPic::GetMarginRects(MRect& outer, MRect& inner, const MRect& area) {
  ::GetMarginRects(outer, inner, area);
}

ooIterator* OSubPic::NewCommandIterator(ooKey* key, bool forward, int32_t start) {
  ODcsStream* stream = GetDataStream();
  return stream ? stream->NewPlayIterator(key, forward, start) : nullptr;
}

// The display start must be the first play of the stream. An empty stream gets a new one through
// AddCommand; a stream that begins with something else yields null, so callers have to check.
OSubPicDcsDisplayStart* OSubPic::GetDisplayStart() {
  ODcsStream* stream = GetDataStream();
  if (!stream) return nullptr;
  if (auto* first = dynamic_cast<OSubPicDcsDisplayStart*>(stream->GetFirstPlay())) return first;
  if (stream->GetFirstPlay()) return nullptr;
  OSubPicDcsDisplayStart* start = OSubPicDcsDisplayStart::Create();
  if (!start || !AddCommand(start, true)) return nullptr;
  return start;
}

// Keeps the last match of the walk, which is the nearest one as long as the stream runs in time
// order. The comparison is strict: with commands at 0, 2 and 5 seconds and a time of 2 seconds,
// this finds the one at 0 and FindCommandAfter the one at 5.
OSubPicDcs* OSubPic::FindCommandBefore(const CTimecode& time) {
  OSubPicDcs* found = nullptr;
  ForEachCommand([&](OSubPicDcs* command) {
    if (command->GetStartTimeToVideo() < time) found = command;
  });
  return found ? dynamic_cast<OSubPicDcs*>(ooObjectHolder::Hold(found)) : nullptr;
}

OSubPicDcs* OSubPic::FindCommandAfter(const CTimecode& time) {
  OSubPicDcs* found = nullptr;
  ForEachCommand([&](OSubPicDcs* command) {
    if (!found && time < command->GetStartTimeToVideo()) found = command;
  });
  return found ? dynamic_cast<OSubPicDcs*>(ooObjectHolder::Hold(found)) : nullptr;
}

namespace {

bool MovesAreas(OSubPicDcs* command) {
  return command->IsInstanceOf(kOSubPicDcsScrollClassId) || command->IsInstanceOf(kOSubPicDcsWipeClassId);
}

}  // namespace

// Finds the area in force just before a time. It begins with the display start's area and replaces
// it with that of each scroll or wipe starting earlier. With a scroll at 2 seconds and a wipe at
// 5, a time of exactly 5 seconds gives the scroll's area and 6 seconds gives the wipe's.
template <class Area>
Area* OSubPic::AreaAt(const CTimecode& time, Area* (OSubPicDcs::*area)()) {
  OSubPicDcsDisplayStart* start = GetDisplayStart();
  Area* found = start ? (start->*area)() : nullptr;
  ForEachCommand([&](OSubPicDcs* command) {
    if (command->GetStartTimeToVideo() < time && MovesAreas(command)) found = (command->*area)();
  });
  return found;
}

ODisplayArea* OSubPic::GetDisplayAreaAt(const CTimecode& time) {
  return AreaAt(time, &OSubPicDcs::GetDisplayArea);
}
OPixelArea* OSubPic::GetPixelAreaAt(const CTimecode& time) { return AreaAt(time, &OSubPicDcs::GetPixelArea); }

// Fits a command between its neighbours, gives it the areas in force, checks the plays that use
// this asset and then adds it to the stream. The refusals come before AddPlay, so the stream keeps
// its contents on those paths, but the command passed in may already have new times and areas.
bool OSubPic::AddCommand(OSubPicDcs* command, bool adjust) {
  if (!command) return false;
  TZuzSwizzler<OSubPicDcs> keep(command);
  const CTimecode at = command->GetStartTimeToVideo();
  OSubPicDcs* before = FindCommandBefore(at);
  // Each find returns an object through the holder, so it is taken into a swizzler before the next
  // find runs.
  TZuzSwizzler<OSubPicDcs> keepBefore(before);
  OSubPicDcs* after = FindCommandAfter(at);
  TZuzSwizzler<OSubPicDcs> keepAfter(after);
  command->SetResolution(GetResolution());
  const bool isStop = command->GetDcsType() == kDcsTypeDisplayStop;
  const bool isStart = command->IsInstanceOf(kOSubPicDcsDisplayStartClassId);
  // The stop itself is exempt, since its own time is the limit. The test includes equality: with a
  // stop at 10 seconds, a command whose end time is 10 seconds is refused.
  if (HasDisplayStop() && !isStop) {
    const CTimecode end = GetEndTime();
    if (command->GetStartTimeToVideo() >= end || command->GetEndTimeToVideo() >= end) {
      CMessageAction::Error(
          this, u"Can't add DCS in this timecode. The DCS time should be smaller than DisplayStop time.");
      return false;
    }
  }
  // Only a start inside the command before moves: one that starts after
  // its end keeps its time (a display stop set at a later time stays
  // there).
  if (before && before->GetDcsType() != kDcsTypeDisplayStart && adjust &&
      !(before->GetEndTimeToVideo() < command->GetStartTimeToVideo())) {
    // The new start is one frame after the end of the command before: if that ends at 00:00:04:00,
    // a start at 00:00:03:10 or 00:00:04:00 becomes 00:00:04:01.
    const CTimecode end = before->GetEndTimeToVideo();
    command->SetStartTimeToVideo(end + CTimecode(0, 0, 0, 1, end.GetFrameType()), true);
  }
  // The command is made to last until the next one starts. This uses the start as moved above:
  // from 00:00:04:01 to a next start at 00:00:10:00 leaves 00:00:05:29 at 30 frames.
  if (after) command->SetDuration(after->GetStartTimeToVideo() - command->GetStartTimeToVideo(), true);
  // A scroll or wipe takes over where the previous area left off. The command is not in the stream
  // yet, so the lookup cannot return its own areas.
  if (MovesAreas(command)) {
    const CTimecode start = command->GetStartTimeToVideo();
    ODisplayArea* display = GetDisplayAreaAt(start);
    OPixelArea* pixels = GetPixelAreaAt(start);
    ODisplayArea* own = command->GetDisplayArea();
    OPixelArea* lines = command->GetPixelArea();
    if (display && own) own->Assign(*display);
    if (pixels && lines) lines->SetLines(pixels->GetTop(), pixels->GetBottom());
    if (command->IsInstanceOf(kOSubPicDcsWipeClassId))
      if (OPixelArea* wipe = command->GetWipePixelArea(); wipe && pixels)
        wipe->SetLines(pixels->GetTop(), pixels->GetBottom());
    command->UpdateImageArea(own, lines, command->GetImageArea(), OImage::GetWidth(), OImage::GetHeight());
  }
  // A display start skips these checks because a sub-picture needs one on any track. A highlight
  // at the start of a play rules out effects but allows a stop, while a still track rules out
  // both.
  if (!isStart) {
    for (const TZuzSwizzler<CZuzPersistBase>& dependent : TakeDependents()) {
      auto* play = dynamic_cast<OSubPicPlay*>(dependent.Get());
      if (!play || !play->IsInstanceOf(kOSubPicPlayClassId)) continue;
      if (play->HasHighlightAtStart() && !command->IsInstanceOf(kOSubPicDcsDisplayStopClassId)) {
        CMessageAction::Error(this, u"Fade, scroll and wipe effects does not allow for highlight.");
        return false;
      }
      if (play->IsOnStillTrack()) {
        CMessageAction::Error(this, u"Can't add subpicture DCS on still and still-show track.");
        return false;
      }
    }
    // After the shifts above a command must still last some time; an empty or reversed span is
    // refused.
    if (!(command->GetStartTimeToVideo() < command->GetEndTimeToVideo())) return false;
  }
  ODcsStream* stream = GetDataStream();
  if (!stream || !stream->AddPlay(command, true, true)) return false;
  SetEncoded(false);
  // The duration is worked out from the stream, so this has to follow AddPlay.
  UpdateDurationFromCommands();
  return true;
}

void OSubPic::RemoveCommand(OSubPicDcs* command) {
  if (ODcsStream* stream = GetDataStream(); stream && command) stream->RemovePlay(command);
  UpdateDurationFromCommands();
  SetEncoded(false);
}

// Returns false for a child that is not a sub-picture command, which leaves it in place.
bool OSubPic::RemoveChild(ooObj* child) {
  auto* command = dynamic_cast<OSubPicDcs*>(child);
  if (!command || !child->IsInstanceOf(kOSubPicDcsClassId)) return false;
  RemoveCommand(command);
  return true;
}

// Picks the command with the latest end, not the last one in the stream. On equal ends the one met
// first is kept.
OSubPicDcs* OSubPic::GetLastCommand() {
  OSubPicDcs* last = nullptr;
  CTimecode latest;
  ForEachCommand([&](OSubPicDcs* command) {
    const CTimecode end = command->GetEndTimeToVideo();
    if (!last || latest < end) {
      last = command;
      latest = end;
    }
  });
  return last ? dynamic_cast<OSubPicDcs*>(ooObjectHolder::Hold(last)) : nullptr;
}

OSubPicDcs* OSubPic::GetDisplayStop() {
  OSubPicDcs* stop = nullptr;
  ForEachCommand([&](OSubPicDcs* command) {
    if (!stop && command->IsInstanceOf(kOSubPicDcsDisplayStopClassId)) stop = command;
  });
  return stop ? dynamic_cast<OSubPicDcs*>(ooObjectHolder::Hold(stop)) : nullptr;
}

// The first command is taken to be the display start and is not counted. A start with a stop gives
// false, a start with a fade gives true, and an empty stream gives false.
bool OSubPic::HasEffects() {
  bool first = true;
  bool effects = false;
  ForEachCommand([&](OSubPicDcs* command) {
    if (!first && command->GetDcsType() != kDcsTypeDisplayStop) effects = true;
    first = false;
  });
  return effects;
}

void OSubPic::UpdateDurationFromCommands() {
  OSubPicDcs* last = GetLastCommand();
  TZuzSwizzler<OSubPicDcs> keep(last);
  CDuration record;
  CTimecode end(0, 0, 0, 0, record.GetStartTime().GetFrameType());
  // A stop ends the picture at the moment it starts, so its start counts and not its end. With a
  // start command and a stop at 10 seconds the asset ends at 10 seconds; with no commands at all
  // it ends at zero.
  if (last) end = HasDisplayStop() ? last->GetStartTimeToVideo() : last->GetEndTimeToVideo();
  record.SetResolution(GetResolution());
  record.SetEndTime(end);
  record.SetDropType(GetDropType());
  SetDurationRecord(record);
  // Passes the new span to the first sub-picture play that uses this asset, keeping that play's
  // own start time, and then leaves the loop.
  for (const TZuzSwizzler<CZuzPersistBase>& dependent : TakeDependents()) {
    auto* play = dynamic_cast<OPlayReference*>(dependent.Get());
    if (!play || !play->IsInstanceOf(kOSubPicPlayClassId)) continue;
    CDuration span = record;
    span.SetStartTime(play->GetStartTimeToVideo());
    play->SetVideoDurationRecord(span, true);
    break;
  }
}

// A display stop fixes the end; without one the later time wins. For an end at 5 seconds and a
// time of 8, the result is 8 without a stop and 5 with one.
CTimecode OSubPic::ClampEndTime(const CTimecode& time) {
  const CTimecode end = GetEndTime();
  return !HasDisplayStop() && end < time ? time : end;
}

// Can lengthen the asset but not shorten it, since ClampEndTime does not return less than the
// current end. False means nothing changed and no one was notified.
bool OSubPic::ExtendEndTime(const CTimecode& time) {
  const CTimecode end = ClampEndTime(time);
  if (end == GetEndTime()) return false;
  CDuration record = *GetDurationRecord();
  record.SetEndTime(end);
  SetDurationRecord(record);
  Notify(kODataRecordReplacedMessage, 0, 0);
  MakeDirty(uint32_t(kODataRecordReplacedMessage));
  return true;
}

// A zero time means no stop: an existing one is removed, and false is returned if there was none.
// Any other time moves the existing stop or makes a new one.
bool OSubPic::SetDisplayStopTime(const CTimecode& time) {
  OSubPicDcs* stop = GetDisplayStop();
  TZuzSwizzler<OSubPicDcs> keep(stop);
  if (time.IsZero()) {
    if (!stop) return false;
    RemoveCommand(stop);
    TellEndTimeChanged();
    return true;
  }
  if (stop) return stop->SetStartTimeToVideoUI(time, true);
  TZuzSwizzler<OSubPicDcsDisplayStop> made(OSubPicDcsDisplayStop::Create());
  if (!made) return false;
  // The time is set before AddCommand, which uses it to find the neighbours and to place the stop.
  made->SetStartTimeToVideoUI(time, true);
  // A refused stop is let go with its holder and nobody hears of it.
  if (!AddCommand(made.Get(), true)) return false;
  TellEndTimeChanged();
  return true;
}

bool OSubPic::GetPropertyName(uint32_t id, MString& name) const {
  // Forced Start is not in the member table, as the display start command holds it, so its name is
  // supplied here.
  if (id != kOSubPicForcedStartId) return OImage::GetPropertyName(id, name);
  name = MString(u"Forced Start");
  return true;
}

// The caller must pass storage of the type that belongs to the id: int32_t for the enums, uint8_t
// for the flags and MString for text and path. Nothing here can check it.
bool OSubPic::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOSubPicSizeTypeId:
      *static_cast<int32_t*>(value) = mSizeType;
      return true;
    case kOSubPicTypeId:
      *static_cast<int32_t*>(value) = mType;
      return true;
    case kOSubPicImageTypeId:
      *static_cast<int32_t*>(value) = mImageType;
      return true;
    case kOSubPicImageSizeTypeId:
      *static_cast<int32_t*>(value) = mImageSizeType;
      return true;
    case kOSubPicRenderId:
      *static_cast<uint8_t*>(value) = mRender;
      return true;
    case kOSubPicForcedStartId:
      *static_cast<uint8_t*>(value) = IsForcedStart() ? 1 : 0;
      return true;
    case kOSubPicTextId: {
      const std::string bytes = GetTextBytes();
      // Empty text leaves the caller's string as it was and still counts as success.
      if (!bytes.empty()) *static_cast<MString*>(value) = MString(TextCodec::FromWindows1252(bytes).c_str());
      return true;
    }
    case kODataFileFileId:
      // On the way out a text asset gives an empty path, because its picture is rendered from the
      // text and is not a source file.
      if (entry && entry->GetMovingOut() && mImageType == kOSubPicImageTypeText) {
        *static_cast<MString*>(value) = MString();
        return true;
      }
      return OImage::GetPropertyValue(entry, id, value);
    default:
      return OImage::GetPropertyValue(entry, id, value);
  }
}

bool OSubPic::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  const bool moving = entry && (entry->GetMovingIn() || entry->GetMovingOut());
  switch (id) {
    case kOSubPicSizeTypeId:
      // Size Type, Type and Image Type go straight into their fields here, without the validation
      // and change callbacks of their setters. Render and Image Size Type below do use the
      // setters.
      mSizeType = *static_cast<const int32_t*>(value);
      return true;
    case kOSubPicTypeId:
      mType = *static_cast<const int32_t*>(value);
      return true;
    case kOSubPicImageTypeId:
      mImageType = *static_cast<const int32_t*>(value);
      return true;
    case kOSubPicRenderId:
      return SetRender(*static_cast<const uint8_t*>(value) != 0);
    case kOSubPicForcedStartId:
      return SetForcedStart(*static_cast<const uint8_t*>(value) != 0);
    case kOSubPicImageSizeTypeId:
      return SetImageSizeType(*static_cast<const int32_t*>(value));
    case kOSubPicTextId:
      // Kept as 8-bit RTF whatever the process locale; characters beyond
      // the code page become RTF Unicode escapes.
      SetText(OSubPicRtfBytes(static_cast<const MString*>(value)->c_str()));
      return true;
    case kODataEndTimeId:
      // A user's edit of the end time is an edit of the display stop, so zero removes the stop.
      // While properties are being moved in or out, the value goes to the base class as plain
      // data.
      if (!moving) return SetDisplayStopTime(*static_cast<const CTimecode*>(value));
      return OImage::SetPropertyValue(entry, id, value);
    case kODataFileFileId:
      return SetFilePath(*static_cast<const MString*>(value), !(entry && entry->GetMovingIn()));
    default:
      return OImage::SetPropertyValue(entry, id, value);
  }
}

bool OSubPic::CanModify(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kOSubPicTextId:
      // Type 2 is "subtitle with text", the one type whose text can be edited or shown.
      return mType == 2;
    case kOSubPicDataStreamId:
    case kODataDropTypeId:
    case kODataEndTimeId:
    case kOSubPicTextRectId:
    case kOSubPicForcedStartId:
    case kOSubPicImageSizeTypeId:
    case kODataFileFileId:
      return true;
    // The screen size follows from the Size Type and the resolution, so it is not open to direct
    // editing.
    case kOSubPicScreenSizeId:
    case kODataResolutionId:
      return false;
    default:
      return OImage::CanModify(entry, id);
  }
}

bool OSubPic::CanShow(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kOSubPicScreenSizeId:
    case kOSubPicRenderId:
    case kOSubPicSizeTypeId:
    case kOSubPicTypeId:
      return false;
    case kOSubPicTextId:
      return mType == 2;
    case kOSubPicTextRectId:
    case kOSubPicImageSizeTypeId:
      return true;
    default:
      return OImage::CanShow(entry, id);
  }
}

void OSubPic::AddPropertyEntry(CPropertyEntry* group) {
  OImage::AddPropertyEntry(group);
  if (!group) return;
  const bool movingIn = group->GetMovingIn();
  // Forced Start is a view on the display start command. When properties are moved, that command
  // travels with the data stream entry below, so the row is left out.
  if (!movingIn && !group->GetMovingOut())
    group->AddEntry(this, kOSubPicForcedStartId, PropertyKind("bool"), false);
  group->AddEntry(GetScreenSize(), kOSubPicScreenSizeId, PropertyKind("size"), false);
  group->AddEntry(GetConversionRule(), kOSubPicConversionRuleId, PropertyKind("obj "), false);
  group->AddEntry(GetDataStream(), kOSubPicDataStreamId, PropertyKind("list"), false);
  group->AddEntry(this, kOSubPicSizeTypeId, PropertyKind("enum"), false);
  group->AddEntry(this, kOSubPicTypeId, PropertyKind("enum"), false);
  group->AddEntry(this, kOSubPicImageTypeId, PropertyKind("enum"), false);
  // While moving in, the text rows are added whatever the current Image Type is, since the
  // incoming data may be about to change it. Otherwise a picture from a file stops here.
  if (mImageType != kOSubPicImageTypeText && !movingIn) return;
  group->AddEntry(this, kOSubPicTextId, PropertyKind("rtf "), false);
  group->AddEntry(GetTextRect(), kOSubPicTextRectId, PropertyKind("rect"), false);
  group->AddEntry(this, kOSubPicRenderId, PropertyKind("bool"), false);
  group->AddEntry(this, kOSubPicImageSizeTypeId, PropertyKind("enum"), false);
}

void OSubPic::AddEnum(CPropertyEntry* entry) {
  // A null entry gets tag 0 and so falls to the base class, which receives the null pointer.
  switch (entry ? entry->GetTag() : 0) {
    case kOSubPicSizeTypeId:
      AddPictureSizeTexts(entry);
      return;
    case kOSubPicTypeId:
      entry->AddEnum(0, u"menu");
      entry->AddEnum(1, u"subtitle");
      entry->AddEnum(2, u"subtitle with text");
      return;
    case kOSubPicImageTypeId:
      entry->AddEnum(0, u"Image");
      entry->AddEnum(1, u"Text");
      return;
    case kOSubPicImageSizeTypeId:
      entry->AddEnum(1, u"Text Area");
      entry->AddEnum(2, u"Full Screen");
      return;
    default:
      OImage::AddEnum(entry);
  }
}
