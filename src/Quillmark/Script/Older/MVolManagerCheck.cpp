// The script check of the root: runs once after reading and before any
// conversion, and its success is what lets the conversion start.
#include <cstdint>

#include "MDataFile.h"
#include "MVolManager.h"
#include "MessageAction.h"
#include "SGIContainers.h"
#include "SGIMediaPreparation.h"
#include "SGIScriptClasses.h"

namespace {

// The folder word the media files of an element kind lie under; none for
// the kinds that have no files of their own.
const char16_t* SGIMediaKindWord(int32_t elementKind) {
  switch (elementKind) {
    case 2:
      return u"video";
    case 3:
      return u"audio";
    case 6:
      return u"still";
    case 7:
      return u"subtitle";
    case 10:
      return u"subpict";
    default:
      return nullptr;
  }
}

// The root's texts that name information files (indexes into its texts):
// the encryption request file, the disc key file, the title key file, the
// authentication file, the text-data information file and the six jacket
// pictures. The working folder and the dual-scene name are no such files.
constexpr int32_t kSGIInformationFiles[] = {4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15};

}  // namespace

bool MVolManager::OrderTitleSets() { return mTitleSets.ReorderByNames(mVTSList); }

bool MVolManager::CheckScript(const MString& folder) {
  if (!OrderTitleSets()) {
    CMessageAction::Error(nullptr, u"Link Error in VTS Layout List", kMessageTargetImport);
    return false;
  }
  const MString* directory = folder.IsEmpty() ? nullptr : &folder;
  MString name;
  for (MObj* object = mMedia.GetFirst(name); object; object = mMedia.GetNext(name)) {
    auto* media = dynamic_cast<MDataFile*>(object);
    if (!media) continue;
    MString text;
    text.Format(u"Checking %s", media->GetName());
    ReportSGIImportInform(text.c_str());
    const char16_t* kindWord = SGIMediaKindWord(media->GetElementKind());
    if (kindWord && !media->PrepareFiles(*this, directory, kindWord)) return false;
  }
  if (!mData->AdoptTracks(*this) || !mAction->AdoptLanguages(*this)) return false;
  // A title set that "VTSList" names twice is checked twice.
  for (MObj* object : mTitleSets.GetObjects())
    if (!static_cast<MVTS*>(object)->CheckContainers()) return false;
  if (!directory) return true;
  // The information files lie in the script folder's "info" folder; the
  // script writes them with Windows separators. A path that climbs out of
  // the script folder fails the check, as a media file's does.
  for (const int32_t index : kSGIInformationFiles) {
    MString& path = mTexts[index];
    if (path.IsEmpty()) continue;
    if (!RelocateSGIMediaPath(path, folder, u"info")) return false;
  }
  return true;
}
