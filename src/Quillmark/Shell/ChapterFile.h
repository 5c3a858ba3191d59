// CChapterFile: the chapter list file reader. A chapter list is a text
// file of one timecode a line (hh:mm:ss:ff, mm:ss:ff, ss:ff or frames,
// read from the right and at 30 frames a second, ";" before the frames
// too); blank lines and lines starting "//" or "#" are skipped, and the
// rest of a line after its timecode is ignored. Import makes one scene of
// the track at each timecode, in file order. A line without any digit is
// no timecode: it is skipped and reported (file and line) as an error on
// the default page, as is a file that cannot be opened. The file is only
// read.
#pragma once

#include "ScriptFile.h"
#include "Timecode.h"

class MFileDialog;
class OTrack;

class CChapterFile : public CScriptFile {
 public:
  // Asks for the chapter file with the dialog (filters "Chapter file
  // (.txt)" and "All files (*.*)") and imports it into the track; nothing
  // when the user cancels. False when nothing was read.
  bool Import(OTrack* track, MFileDialog& dialog);
  // Imports the file into the track: false when it cannot be opened.
  // Scenes the track refuses are left out (the track says why).
  bool ImportFile(OTrack* track, const char16_t* path);

  // The next timecode of the opened file: false at its end.
  bool ReadTimecode(CTimecode& timecode);

 private:
  MString mPath;
};
