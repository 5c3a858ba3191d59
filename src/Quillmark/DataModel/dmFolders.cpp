// The folder rules shared by the disc information and the build folders.
#include "dmFolders.h"

#include "FileSpec.h"
#include "MessageAction.h"

// Decides which folder text to keep: a read-only drive is reported and the stored folder returned,
// and other text gets a closing separator.
MString dmCheckFolder(std::u16string_view folder, const MString& stored) {
  MString text(folder);
  if (MFileSpecWin::IsFileOnReadOnlyDrive(text.c_str())) {
    MString message;
    message.Format(u"Folder( %s ) is a read-only drive. please use other drive.", text.c_str());
    CMessageAction::Error(nullptr, message);
    return stored;
  }
  // Empty text stays empty; "D:\Out" becomes "D:\Out/", while a text already ending in either
  // slash is kept.
  if (!folder.empty() && folder.back() != u'/' && folder.back() != u'\\') text += u"/";
  return text;
}

MString dmPathMovingIn(const void* value) {
  return PathWithNativeSeparators(static_cast<const MString*>(value)->c_str());
}
