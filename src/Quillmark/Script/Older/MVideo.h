// MVideo: a "Video" block of an older workstation script, one MPEG video
// stream of the project (also the base of a track's main video and main
// still blocks, which use none of its media members). The script check
// moves its file, its line-21 file and the parts of a multi-part list under
// the script's folder, reads the stream's attributes and real duration and
// corrects the block's durations; the conversion makes an OVideo of it.
#pragma once

#include <cstdint>

#include "MDataFile.h"
#include "SGIMediaPreparation.h"
#include "Timecode.h"

class ODataGroup;

// The stream's attribute words as the file preparation reads them; the
// script sets only the icon time.
struct SGIVideoAttributes {
  int32_t isMpeg1 = 0;
  int32_t isVbr = 0;
  int32_t width = 720;
  int32_t height = 480;
  int32_t bitRate = 4500000;
  int32_t unused[2] = {0, 0};
  CTimecode iconTime;
  SGIIsrcRecord isrc{};
};

class MVideo : public MDataFile {
 public:
  MVideo();

  // The PAL re-timing, and a 25-frame icon time for PAL; true.
  bool Check() override;
  // "IconTime", "Line21File", "ISRC", after the media file's own.
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  // With a directory, the paths go under "<directory>/<kindWord>" (the
  // parts of a multi-part list under "<directory>/video", written to a
  // new list in the root's work folder); then the stream is read and the
  // durations corrected. False after an error on the Import page.
  bool PrepareFiles(MVolManager& root, const MString* directory, const char16_t* kindWord) override;
  // A new OVideo from the block, with its line-21 settings, icon time and
  // icon, added to the folder; true.
  bool ConvertInto(ODataGroup* folder);

  const SGIVideoAttributes& GetVideoAttributes() const { return mAttributes; }
  int32_t GetHasLine21() const { return mHasLine21; }
  const MString& GetLine21File() const { return mLine21File; }

 protected:
  explicit MVideo(int32_t elementKind);

 private:
  // The multi-part list named by the file path, its parts moved under the
  // directory's video folder into a new list in the work folder, which the
  // file path then names; a list already moved stays as it is. False after
  // an error.
  bool RelocatePartList(MVolManager& root, const MString& directory);
  // The stream's attributes and real duration; false after an error.
  bool ReadStream(MVolManager& root);

  SGIVideoAttributes mAttributes;
  int32_t mHasLine21 = 0;
  MString mLine21File;
};
