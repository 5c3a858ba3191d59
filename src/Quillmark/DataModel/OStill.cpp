// Still assets: where their encoded stills lie, what a new file says about
// itself, their pictures and icons, and the rows the author may change.
#include "OStill.h"

#include "DVDLimits.h"

#include "OIcon.h"
#include "OPlayReference.h"

#include "ExportFilePathList.h"
#include "FileSpec.h"
#include "FrameGrabber.h"
#include "Image.h"
#include "MessageAction.h"
#include "MpegVideoData.h"
#include "QimBufferImage.h"
#include "QimFormats.h"
#include "QuillmarkFileType.h"
#include "QuillmarkProfile.h"
#include "ZuzPersist.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// The parent ids repeat the C++ bases named in the macros below: OStill under the MPEG video
// asset, the two other kinds under OStill. Both have to agree.
ooClassRegistration OStill::sClass(kOStillClassId, kOMpegVideoClassId, "OStill", "Still", OStill::New);
ooClassRegistration OYuvStill::sClass(kOYuvStillClassId, kOStillClassId, "OYuvStill", "Yuv Still",
                                      OYuvStill::New);
ooClassRegistration OMpiStill::sClass(kOMpiStillClassId, kOStillClassId, "OMpiStill", "Encoded Still",
                                      OMpiStill::New);

// The stills show the MPEG video asset's rows; each kind decides below
// which of them may change and which show.
DM_DEFINE_PERSISTENT(OStill, OMpegVideo, kOStillClassId)
DM_PROPERTY_ROWS_OF_BASE(OStill, OMpegVideo)
DM_DEFINE_PERSISTENT(OYuvStill, OStill, kOYuvStillClassId)
DM_PROPERTY_ROWS_OF_BASE(OYuvStill, OStill)
DM_DEFINE_PERSISTENT(OMpiStill, OStill, kOMpiStillClassId)
DM_PROPERTY_ROWS_OF_BASE(OMpiStill, OStill)
bool OMpiStill::CanShow(CPropertyEntry* entry, uint32_t id) { return OStill::CanShow(entry, id); }

namespace {

// The encoding attributes a still's rows show.
bool IsStillEncodingRow(uint32_t id) {
  // OStill::CanModify and OMpiStill::CanModify share this set but open it under different
  // conditions, so an id added here changes both.
  switch (id) {
    case kODataResolutionId:
    case kOMpegVideoSizeId:
    case kOMpegVideoEncodeTypeId:
    case kOMpegVideoBitRateId:
    case kOMpegVideoAspectRatioId:
      return true;
    default:
      return false;
  }
}

// The icon's pixels as 24-bit RGB into target, at the icon's own size.
void CopyIconPixels(OIcon* from, OIcon* target) {
  unsigned short width = 0;
  unsigned short height = 0;
  // The first call passes no buffer and only asks for the size; the second fills a buffer made to
  // fit. Without a source the size stays 0 x 0.
  if (from) from->GetPixels(nullptr, width, height);
  // Three bytes a pixel: 64 x 48 takes 9216. The cast comes first because two large 16-bit sides
  // multiplied as int could overflow.
  std::vector<unsigned char> pixels(size_t(width) * height * 3);
  if (from && !pixels.empty()) from->GetPixels(pixels.data(), width, height);
  // An empty source is passed on as a null buffer with its size, so the target is still told.
  if (target) target->SetPixels(pixels.empty() ? nullptr : pixels.data(), width, height);
}

}  // namespace

// ---- OStill ----------------------------------------------------------------------------------

CZuzRecordMember* OStill::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OMpegVideo>(sClass, nullptr, members, classId);
}

MString OStill::GetEncodedStillFolder() {
  CZuzDatabaseBase* database = GetDatabase();
  const MString project = database ? MString(database->GetPathName().c_str()) : MString(u"temp_");
  return CQuillmarkDirectories::GetEncodedDataDirectory(project.c_str());
}

// The path is worked out from the asset's present name at each call and not kept, so a rename
// moves it at once. NameChanged and RemoveThisSelf both allow for that.
MString OStill::GetEncodedStillPath() {
  char16_t name[256];
  return MakePathFromText(GetEncodedStillFolder().c_str(), GetName(name), u".mps");
}

MString OStill::GetFilePath() { return GetEncodedStillPath(); }

MString OStill::GetMediaFilePath() {
  // The stock picture is used only for a placeholder whose own file is absent. When there is no
  // stock path either, the asset's own path is answered, so callers must not take the answer as
  // proof that a file exists.
  if (!IsPlaceHolder() || FileExists()) return StillFile();
  const MString stock =
      GetStockFilePath(GetResolution() == kResolutionNTSC ? kPlaceHolderStillNTSC : kPlaceHolderStillPAL);
  return stock.IsEmpty() ? StillFile() : stock;
}

void OStill::DeleteGeneratedFiles() {
  DeleteFileInFolder(GetEncodedStillFolder().c_str(), GetEncodedStillPath().c_str());
}

bool OStill::RemoveThisSelf() {
  // Named before the removal: a removed asset may no longer know its
  // project.
  const MString folder = GetEncodedStillFolder();
  const MString path = GetEncodedStillPath();
  // When the base refuses the removal the asset lives on, and its encoded still has to stay too.
  if (!OMpegVideo::RemoveThisSelf()) return false;
  DeleteFileInFolder(folder.c_str(), path.c_str());
  return true;
}

void OStill::CollectFiles(CExportFilePathList* list) {
  if (list) list->AddPath(StillFile(), this, 1);
  OMpegVideo::CollectFiles(list);
}

void OStill::NameChanged(const char16_t* oldName) {
  OMpegVideo::NameChanged(oldName);
  // The encoded path follows the name, so a still encoded under the old name is not at the new
  // path and must be encoded again.
  SetEncoded(false);
}

void OStill::ResolutionChanged() {
  OMpegVideo::ResolutionChanged();
  // The size is set to its own value again, after the base has dealt with the new resolution, so
  // that SetSize meets it under that resolution.
  SetSize(GetSize());
}

bool OStill::IsSupportedFileType(int32_t fileType) {
  return UQuillmarkFileType::isSupportedImage(file_type_t(fileType));
}

void OStill::PlaceHolderChanged() { OMpegVideo::PlaceHolderChanged(); }

void OStill::FileChanged() {
  OMpegVideo::FileChanged();
  // ReadStillFile is virtual: each kind reads its own sort of file here. A placeholder has no file
  // of its own to describe it and keeps its attributes.
  if (!IsPlaceHolder()) ReadStillFile();
}

void OStill::ReadStillFile() {
  // A picture whose header cannot be read has no size: 0 x 0.
  uint32_t width = 0;
  uint32_t height = 0;
  if (!CImage::getDimensions(StillFile().c_str(), width, height)) width = height = 0;
  // Stored in 16 bits: a larger picture is kept at the largest size.
  SetWidth(int16_t(std::min<uint32_t>(width, INT16_MAX)));
  // Each side is limited by itself: 40000 x 20000 is kept as 32767 x 20000, so the proportions can
  // change. A bare cast would turn 40000 into a negative number.
  SetHeight(int16_t(std::min<uint32_t>(height, INT16_MAX)));
}

// A still has one picture, so the time is ignored. Callers must be ready for null, the answer for
// a placeholder.
CImage* OStill::GetFrameImage(const CTimecode&) {
  if (IsPlaceHolder()) return nullptr;
  return CImage::newImage(StillFile().c_str());
}

bool OStill::CopyIconTo(OIcon* target, int32_t) {
  OIcon* icon = GetIcon();
  // Without a usable icon the target is left untouched and false tells the caller so.
  if (!icon || icon->GetWidth() == 0 || icon->GetHeight() == 0) return false;
  CopyIconPixels(icon, target);
  return true;
}

bool OStill::CheckFileExists(message_action_t target) {
  if (!OMpegVideo::CheckFileExists(target)) return false;
  // Each kind passes with the files it takes (the YUV and the encoded still
  // would otherwise never turn real).
  if (IsSupportedFileType(GetFileType())) return true;
  MString message;
  message.Format(u"This is not image file. [%s]", StillFile().c_str());
  CMessageAction::Error(nullptr, message.c_str(), target);
  return false;
}

void OStill::SizeChanged() {
  OMpegVideo::SizeChanged();
  SetAspectRatio(GetAspectRatio());
}

void OStill::AspectRatioChanged() { OMpegVideo::AspectRatioChanged(); }

void OStill::EncodeTypeChanged() {
  OMpegVideo::EncodeTypeChanged();
  // A new encode type touches both attributes; the aspect ratio is set again before the size, and
  // SizeChanged goes over the ratio once more.
  SetAspectRatio(GetAspectRatio());
  SetSize(GetSize());
}

bool OStill::CleanUp(CPropertyEntry* entry, message_action_t where) {
  if (!OMpegVideo::CleanUp(entry, where)) return false;
  // Done only after the base has agreed, so a refused clean-up keeps the encoded mark.
  if (!IsPlaceHolder()) SetEncoded(false);
  return true;
}

bool OStill::CanModify(CPropertyEntry* entry, uint32_t id) {
  // The bit rate is also one of the encoding rows, so this test must come first; otherwise a
  // dependent play reference would lock it.
  if (id == kODataFileFileId || id == kOMpegVideoBitRateId) return true;
  // Play references rely on these attributes staying put: the rows open again once none depends on
  // the still.
  if (IsStillEncodingRow(id)) return !HasDependentOfClass(kOPlayReferenceClassId);
  return OMpegVideo::CanModify(entry, id);
}

bool OStill::CanShow(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kOMpegVideoPictureStructureId:
    case kOMpegVideoAverageBitrateId:
    case kOMpegVideoMinimumBitrateId:
    case kODataStartTimeId:
    case kODataEndTimeId:
    case kOMpegVideoGopSizeId:
    case kOMpegVideoGopStructureId:
      return false;
    default:
      return OMpegVideo::CanShow(entry, id);
  }
}

// ---- OYuvStill -------------------------------------------------------------------------------

CZuzRecordMember* OYuvStill::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OStill>(sClass, nullptr, members, classId);
}

bool OYuvStill::IsSupportedFileType(int32_t fileType) { return fileType == kFileTypeYuv; }
MString OYuvStill::GetFilePath() { return GetEncodedStillPath(); }

void OYuvStill::ReadStillFile() {
  constexpr int32_t kSubsampling = 2;
  const MString path = StillFile();
  tagEQIM_TV_FORMAT_RICH format = ETR_UNKNOWN;
  tagEQIM_TV_FORMAT tv = ETF_UNKNOWN;
  int32_t width = 0;
  int32_t height = 0;
  int32_t size = 0;
  // The calls feed one another: the format gives the TV system and the dimensions, and the
  // dimensions give the size. The first failure skips the rest, which leaves later values at their
  // defaults.
  const bool read = CQimBufferImage::yccGetInfo(path.c_str(), format, kSubsampling) &&
                    CQimBufferImage::yccGetTvFormat(format, tv) &&
                    CQimBufferImage::yccGetDimensions(format, width, height) &&
                    GetSizeFromDimensions(int16_t(width), int16_t(height), size);
  // NTSC is the starting answer and covers the fallback too. A PAL picture whose dimensions match
  // no size makes read false, so it ends as NTSC, 352 x 240, size 3, and none of its own values
  // survive.
  resolution_t resolution = kResolutionNTSC;
  if (read && tv == ETF_PAL) {
    resolution = kResolutionPAL;
  } else if (!read || tv != ETF_NTSC) {
    width = 352;
    height = 240;
    size = 3;
  }
  SetWidth(int16_t(width));
  SetHeight(int16_t(height));
  SetResolution(resolution);
  // The size goes in after the resolution, because ResolutionChanged sets the old size again; this
  // way the one found above has the last word.
  SetSize(size);
}

CImage* OYuvStill::GetFrameImage(const CTimecode&) {
  CQimBufferImage picture;
  if (!picture.createFromFileYcc(StillFile().c_str(), 2, false)) return nullptr;
  // The picture is brought down to icon size, so this kind never answers a full-size frame as
  // OStill does. A failed read or scaling gives null.
  if (!picture.scale(kIconWidth, kIconHeight, CQimInterpolationInfo::EIT_NONE)) return nullptr;
  return CImage::newImage(picture);
}

bool OYuvStill::CopyIconTo(OIcon* target, int32_t) {
  // Unlike OStill, the icon is asked for through EnsureIcon and the answer is true in every case,
  // even when there were no pixels to copy.
  CopyIconPixels(EnsureIcon(), target);
  return true;
}

void OYuvStill::AddCommands(ooObjectCommands* commands) { OStill::AddCommands(commands); }

// Resolution and size come from the file in ReadStillFile and stay closed. The next three rows are
// open even while play references depend on the still, which OStill would not allow for encode
// type and aspect ratio.
bool OYuvStill::CanModify(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kODataResolutionId:
    case kOMpegVideoSizeId:
      return false;
    case kOMpegVideoEncodeTypeId:
    case kOMpegVideoBitRateId:
    case kOMpegVideoAspectRatioId:
      return true;
    default:
      return OStill::CanModify(entry, id);
  }
}

bool OYuvStill::CanShow(CPropertyEntry* entry, uint32_t id) {
  if (id == kODataStartTimeId || id == kODataEndTimeId) return false;
  return OStill::CanShow(entry, id);
}

// ---- OMpiStill -------------------------------------------------------------------------------

CZuzRecordMember* OMpiStill::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OStill>(sClass, nullptr, members, classId);
}

bool OMpiStill::IsSupportedFileType(int32_t fileType) {
  return fileType == kFileTypeMpeg1Video || fileType == kFileTypeMpegProgram ||
         fileType == kFileTypeMpeg2Video;
}

// The chosen file is itself the encoded still, so no path in the encoded folder is involved.
MString OMpiStill::GetFilePath() { return StillFile(); }

void OMpiStill::ReadStillFile() {
  MpegVideoData reader;
  MFileSpecWin spec(StillFile());
  // A stream that cannot be read leaves the attributes as they were.
  if (reader.SetFile(spec) != 0) return;
  // Resolution comes first and size last: the handlers for a new resolution or encode type set the
  // size again, and the stream's own size must stand at the end.
  SetResolution(reader.GetResolution());
  // Only a flag of exactly 1 means drop-frame; any other value counts as non-drop.
  SetDropType(reader.GetDropFrameFlag() == 1 ? kDropFrame : kNonDrop);
  SetAspectRatio(int32_t(reader.GetAspectRatioType()));
  SetWidth(int16_t(reader.GetHorizontalSize()));
  SetHeight(int16_t(reader.GetVerticalSize()));
  SetBitRate(reader.GetBitrate(), false);
  SetEncodeType(int32_t(reader.GetEncodeType()));
  SetSize(int32_t(reader.GetSizeType()), false);
}

CImage* OMpiStill::GetFrameImage(const CTimecode&) {
  CImage* image = nullptr;
  // The requested time is ignored and the frame at zero is taken, counted in the frame type of the
  // asset's start time. The image stays null when the grabber delivers none.
  CObjectFrameGrabber::GetFrameImage(MFileSpecWin(StillFile()),
                                     CTimecode(0, 0, 0, 0, GetStartTime().GetFrameType()), image);
  return image;
}

// There is nothing to encode, so the mark is never changed; the calls in NameChanged and CleanUp
// therefore have no effect on this kind.
bool OMpiStill::SetEncoded(bool) { return false; }
// OStill's step is passed over on purpose of the call: it would go on to delete a file in the
// encoded folder, and this kind's still does not lie there.
bool OMpiStill::RemoveThisSelf() { return OMpegVideo::RemoveThisSelf(); }
void OMpiStill::AddCommands(ooObjectCommands* commands) { OStill::AddCommands(commands); }

bool OMpiStill::CanModify(CPropertyEntry* entry, uint32_t id) {
  // Once a real file is set, these values describe its stream and are closed, the bit rate
  // included, which OStill would leave open. The test must therefore come before OStill is asked.
  if (IsStillEncodingRow(id)) return IsPlaceHolder();
  return OStill::CanModify(entry, id);
}
