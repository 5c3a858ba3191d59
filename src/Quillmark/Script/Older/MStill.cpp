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
  // The base class is asked first and its 1 or 0 is final. Only -1, a keyword it does not know,
  // goes on to the still's own members.
  const int32_t base = MDataFile::ReadMember(key, file);
  if (base >= 0) return base;
  SGIStillAttributes& a = mAttributes;
  if (IsSGIKeyword(key, u"Size")) return file.ReadIntegerPair(a.width, a.height) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"BitRate")) return file.ReadInteger(a.bitRate) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"EncodeType"))
    return ReadSGIEnumWord(file, SGIVocabulary::kStillEncoding, a.encodeType);
  if (IsSGIKeyword(key, u"FrameRate")) return ReadSGIEnumWord(file, SGIVocabulary::kFrameRate, a.frameRate);
  if (IsSGIKeyword(key, u"VideoSize")) return ReadSGIEnumWord(file, SGIVocabulary::kVideoSize, a.videoSize);
  if (IsSGIKeyword(key, u"AspectRatio"))
    return ReadSGIEnumWord(file, SGIVocabulary::kAspectRatio, a.aspectRatio);
  if (IsSGIKeyword(key, u"ISRC")) return ReadSGIIsrcBlock(file);
  return -1;
}

bool MStill::PrepareFiles(MVolManager&, const MString* directory, const char16_t* kindWord) {
  if (!directory) return true;
  // Relocation works on a copy, which is written back whether or not it succeeded; the answer
  // alone tells the caller of a failure.
  MString path = GetFilePath();
  const bool inside = RelocateSGIMediaPath(path, *directory, kindWord);
  SetFilePath(path);
  return inside;
}

bool MStill::ConvertInto(ODataGroup* folder) {
  const file_type_t type = UQuillmarkFileType::GetFileType(GetFilePath().c_str());
  const bool encoded = UQuillmarkFileType::isSupportedVideoMpeg(type);
  TZuzSwizzler<OStill> still(
      dynamic_cast<OStill*>(ooObj::CreateHeld(encoded ? kOMpiStillClassId : kOStillClassId)));
  // No object, or one that is not an OStill, ends here before the folder is touched.
  if (!still) return false;
  // In the folder first: the object is then in the project, whose rules
  // (unique names, file checks) the conversion's setters follow.
  if (folder) folder->AddData(still.Get());
  // An encoded still takes only the base class's data: the script's bit rate, size, encoding and
  // aspect ratio are not applied to it, and it succeeds without the final check.
  if (encoded) {
    MDataFile::ConvertInto(still.Get());
    still->MakeIcon();
    return true;
  }
  if (!IsSGIStillImage(type)) still->SetPlaceHolder(true, false);
  MDataFile::ConvertInto(still.Get());
  still->SetBitRate(mAttributes.bitRate, false);
  // The size comes from the VideoSize code, not from the width and height of "Size".
  still->SetSize(mAttributes.videoSize, false);
  still->SetEncodeType(mAttributes.encodeType, true);
  still->SetAspectRatio(mAttributes.aspectRatio, true);
  still->MakeIcon();
  // When the check fails, the still remains in the folder although the answer is false.
  return still->CleanUp(nullptr, kMessageTargetImport);
}
