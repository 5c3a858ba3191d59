// MSgiSubPic: one picture of a sub-picture stream of an older workstation
// script, written as a nameless "SubPic" block: the image file, the
// colour-conversion rule that turns the image into a four-colour
// sub-picture, and the display-control commands that drive its display
// (MSubPicDcs.h). The sub-picture set converts each picture into one
// project sub-picture and places plays of it on tracks' sub-picture
// streams under the picture's key.
//
//   SubPic {
//     Time = (00:00:00:00, 00:00:04:29)
//     StartTime = 00:00:10:00
//     FilePath = "title.bmp"
//     ConversionRule { Emphasis2 = (0, 0, 128, Equal, Equal, Near) }
//     DisplayStart { CmdStart = 00:00:00:00 Color = (1, 2, 3, 4) }
//     DisplayStop { CmdStart = 00:00:04:00 }
//   }
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "MObj.h"
#include "MString.h"
#include "Timecode.h"

class CConversionRules;
class CSGIScriptFile;
class MSubPicDcs;
class ODataGroup;
class ODataStream;
class OSubPic;

class MSgiSubPic : public MObj {
 public:
  MSgiSubPic();
  ~MSgiSubPic() override;

  // A nameless block ("{" optional): its members up to "}", with the block
  // procedure's reports. 1, or 0 after a report.
  int32_t ReadBlock(CSGIScriptFile& file) override;
  // "Time", "StartTime", "FilePath", "ConversionRule" and the five command
  // blocks (each adds one more command).
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  // The nameless block of conversion entries: 1 when it was read whole,
  // else 0 without a report of its own (the picture's block names the
  // keyword).
  int32_t ReadConversionRule(CSGIScriptFile& file);
  // One entry: six items, three channel values (their low bytes) and three
  // flag words, which replace the comparisons of the entry's three channel
  // words. 1 read; 0 malformed (the entry unchanged); -1 no entry keyword.
  int32_t ReadConversionEntry(const MString& key, CSGIScriptFile& file);
  // Appends a command with its start time.
  void AddCommand(std::unique_ptr<MSubPicDcs> command);

  // Creates the project sub-picture of the picture in folder: named
  // "<set>-<stream index + 1>-<picture number>" (made unique) and entered
  // in the running conversion's element-name map under MakeSubPictureKey;
  // a place holder unless the file is a BMP, PICT, TIFF or SGI picture;
  // the conversion rule and every command converted. resolution 0 is NTSC,
  // 1 PAL. False when a path is too long ("File path too long (%s)." on
  // the Import page) or the rule or a command is refused (the data model
  // reports which): neither the sub-picture, its commands nor its name-map
  // entry is left then.
  bool Convert(int32_t streamIndex, int32_t pictureNumber, int32_t resolution, const MString& setName,
               ODataGroup* folder, int32_t dropType);
  // A play of the sub-picture at start on the stream, checked and
  // refreshed; true when one was made.
  static bool InsertPlay(OSubPic* subPicture, const CTimecode& start, ODataStream* stream);
  // Every time of the picture and its commands keeps its digits and counts
  // 25 frames a second.
  void RetimeForPAL();
  // With a directory, the file path becomes "<directory>/<folder word>/<path>"
  // (the script's "\" read as "/"): false after the error of a path that
  // leaves the directory. Without one nothing changes: true.
  bool RelocateFilePath(const MString* directory, const char16_t* folderWord);

  const CConversionRules& GetConversionRule() const { return *mConversionRule; }
  int32_t GetCommandCount() const { return static_cast<int32_t>(mCommands.size()); }
  const MSubPicDcs& GetCommand(int32_t index) const { return *mCommands[size_t(index)].command; }
  const CTimecode& GetCommandStart(int32_t index) const { return mCommands[size_t(index)].start; }
  const CTimecode& GetTimeStart() const { return mTimeStart; }
  const CTimecode& GetTimeEnd() const { return mTimeEnd; }
  const CTimecode& GetStartTime() const { return mStartTime; }
  const MString& GetFilePath() const { return mFilePath; }

 private:
  struct SCommand {
    std::unique_ptr<MSubPicDcs> command;
    CTimecode start;
  };

  int32_t ReadCommand(std::unique_ptr<MSubPicDcs> command, CSGIScriptFile& file);
  // Fills the new sub-picture: false at the first refusal.
  bool ConvertInto(OSubPic& subPicture, int32_t resolution);
  bool ConvertCommand(const MSubPicDcs& command, OSubPic& subPicture, int32_t resolution);

  std::unique_ptr<CConversionRules> mConversionRule;
  std::vector<SCommand> mCommands;
  CTimecode mTimeStart;
  CTimecode mTimeEnd;
  MString mFilePath;
  CTimecode mStartTime;
};

// The element-name map's key of a converted picture: " %d %s-%d-%d" of 0,
// the set name, stream index + 1 and the picture number.
void MakeSubPictureKey(const MString& setName, int32_t streamIndex, int32_t pictureNumber, MString& key);
