// The "Still" block of an older workstation script.
#include "MStill.h"

#include "MessageAction.h"
#include "OData.h"
#include "OStill.h"
#include "QuillmarkFileType.h"
#include "SGIMemberReaders.h"
#include "SGIScriptFile.h"
#include "SGIVocabulary.h"
#include "ZuzSwizzler.h"
#include "ooDataModelFaces.h"

namespace {

bool IsSGIStillImage(file_type_t type) {
  return type == kFileTypeBmp || type == kFileTypePict || type == kFileTypeTiff || type == kFileTypeSgi;
}

}  // namespace

MStill::MStill() : MDataFile(6) {}

int32_t MStill::ReadMember(const MString& key, CSGIScriptFile& file) {
  const int32_t base = MDataFile::ReadMember(key, file);
  if (base >= 0) return base;
  SGIStillAttributes& a = mAttributes;
  if (IsSGIKeyword(key, u"Size")) return file.ReadIntegerPair(a.width, a.height) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"BitRate")) return file.ReadInteger(a.bitRate) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"EncodeType")) return ReadSGIEnumWord(file, SGIVocabulary::kStillEncoding, a.encodeType);
  if (IsSGIKeyword(key, u"FrameRate")) return ReadSGIEnumWord(file, SGIVocabulary::kFrameRate, a.frameRate);
  if (IsSGIKeyword(key, u"VideoSize")) return ReadSGIEnumWord(file, SGIVocabulary::kVideoSize, a.videoSize);
  if (IsSGIKeyword(key, u"AspectRatio")) return ReadSGIEnumWord(file, SGIVocabulary::kAspectRatio, a.aspectRatio);
  if (IsSGIKeyword(key, u"ISRC")) return ReadSGIIsrcBlock(file);
  return -1;
}

bool MStill::PrepareFiles(MVolManager&, const MString* directory, const char16_t* kindWord) {
  if (!directory) return true;
  MString path = GetFilePath();
  const bool inside = RelocateSGIMediaPath(path, *directory, kindWord);
  SetFilePath(path);
  return inside;
}

bool MStill::ConvertInto(ODataGroup* folder) {
  const file_type_t type = UQuillmarkFileType::GetFileType(GetFilePath().c_str());
  if (UQuillmarkFileType::isSupportedVideoMpeg(type)) {
    TZuzSwizzler<OMpiStill> encoded(dynamic_cast<OMpiStill*>(ooObj::CreateHeld(kOMpiStillClassId)));
    if (!encoded) return false;
    MDataFile::ConvertInto(encoded.Get());
    encoded->MakeIcon();
    if (folder) folder->AddData(encoded.Get());
    return true;
  }
  TZuzSwizzler<OStill> still(dynamic_cast<OStill*>(ooObj::CreateHeld(kOStillClassId)));
  if (!still) return false;
  if (!IsSGIStillImage(type)) still->SetPlaceHolder(true, false);
  MDataFile::ConvertInto(still.Get());
  still->SetBitRate(mAttributes.bitRate, false);
  still->SetSize(mAttributes.videoSize, false);
  still->SetEncodeType(mAttributes.encodeType, true);
  still->SetAspectRatio(mAttributes.aspectRatio, true);
  still->MakeIcon();
  if (folder) folder->AddData(still.Get());
  return still->CleanUp(nullptr, kMessageTargetImport);
}
