// CMakeMuxList: writes one track's multiplexing job for the VOB maker: the
// info list at the caller's path, the mux, cell and navigation lists of
// the main stream (list 1) and of every angle and story of every block
// (lists 2, 3, ...), and the PCI/DSI template files of every navigation
// point. Every list is 8-bit text (Windows-1252) with CR LF line ends and
// full paths joined with "/".
//
// MakeMuxList runs on its caller's thread (the generator's or the Make
// VOB worker). It reads the project under the object layer's global lock;
// the caller must not hold that lock. A still or sub-picture that is not
// encoded yet is encoded through the installed ITrackEncoder outside the
// lock (a sub-picture's control script read first on the engine thread),
// and its encoded mark is set on the engine thread; a failed encoding is
// reported with the encoder's message (a refused script by the refusal,
// which names the sub-picture) and fails the job, as does a path that no
// list can name (a double quote or a control character in it; names are
// written with those made "_").
#pragma once

#include "MString.h"
#include "Timecode.h"

#include <cstdint>
#include <mutex>
#include <vector>

class CGlobalMutex;
class MFileSpecWin;
class ODataStream;
class OHighlightPlay;
class OPlayReference;
class OScene;
class OTrack;
class OVideoScene;
class ooObj;

class CMakeMuxList {
 public:
  using Lines = std::vector<MString>;

  CMakeMuxList();
  virtual ~CMakeMuxList();
  CMakeMuxList(const CMakeMuxList&) = delete;
  CMakeMuxList& operator=(const CMakeMuxList&) = delete;

  // True when every list of the job and the info list were written.
  bool MakeMuxList(OTrack* track, const MFileSpecWin& infoFile, bool generatorMode, bool captionField1,
                   bool captionField2);

  // Writes the two template files of one navigation point; time is
  // measured from the start of the block, highlight null for a point
  // without one.
  virtual void MakeNavTemplate(const char16_t* pciPath, const char16_t* dsiPath, const CTimecode& time,
                               OScene* scene, OHighlightPlay* highlight);

  // The temporary folder ("TMPDIR", else "/tmp"); the writing does not
  // use it.
  const MString& GetTempFolder() const { return mTempFolder; }
  // The list paths of list N for the info list's path.
  static MString MuxListName(const MString& base, int32_t n);
  static MString CellListName(const MString& base, int32_t n);
  static MString NavListName(const MString& base, int32_t n);
  // Creates or truncates the file and writes each line with CR LF in
  // Windows-1252; false when it cannot be opened or a line not written.
  static bool WriteList(const MString& path, const Lines& lines);

 protected:
  bool GetGeneratorMode() const { return mGeneratorMode; }

 private:
  // Makes the owned parts the writer reaches that the project lacks;
  // called without the global lock (CMakeMuxListParts.cpp).
  static void ReachParts(OTrack* track);
  void MakeListNames(int32_t n);
  bool WriteMainLists();
  bool WriteMainMuxList();
  bool WriteMainCellList();
  bool WriteMainNavList();
  bool WriteAngleBlock(OScene* first, int32_t k, OScene*& last);
  bool WriteStoryBlock(OScene* first, int32_t k, OScene*& last);
  bool WriteBlockLists(OVideoScene* block, OVideoScene* end, bool angle, int32_t angleType);
  bool WriteBlockMuxList(OVideoScene* block, OVideoScene* end, bool angle, int32_t angleType);
  bool WriteBlockCellList(OVideoScene* block, OVideoScene* end);
  bool WriteBlockNavList(OVideoScene* block, OVideoScene* end, int32_t angleType);
  void AddNavPoint(Lines& lines, int32_t& n, OScene* scene, OHighlightPlay* highlight, const CTimecode& time);
  void AddVideoLine(Lines& lines, OPlayReference* play, const MString& name, int32_t number);
  void AddStillLines(Lines& lines, ODataStream* stream);
  void AddAudioLines(Lines& lines, const CTimecode& blockStart, const CTimecode& blockEnd,
                     ODataStream* stream);
  void AddSubPictureLines(Lines& lines, const CTimecode& blockStart, const CTimecode& blockEnd,
                          ODataStream* stream);
  void AddSubPictureLine(Lines& lines, OPlayReference* play, int32_t number, const CTimecode& blockStart);
  void AddDivxLine(Lines& lines);
  int32_t GetClosedCaptions(ooObj* asset, MString& name1, MString& name2);
  // Encodes the asset through the installed encoder unless its encoded
  // file is there and it is marked encoded; marks it only on success. A
  // failure is reported and fails the job (mJobFailed).
  void EnsureEncoded(ooObj* asset, bool still);
  // True when the asset's path can be named in a list; otherwise the path
  // is refused (reported) and the job fails.
  bool Quotable(ooObj* asset, const MString& path);
  void WriteNavWalk(Lines& lines, const std::vector<OScene*>& scenes, const CTimecode& origin,
                    ODataStream* highlights, ODataStream* subPictures, bool blockLookUp);

  bool mGeneratorMode = false;
  bool mCaptionField1 = false;
  bool mCaptionField2 = false;
  MString mBasePath;
  MString mTempFolder;
  // The job's state during one MakeMuxList.
  OTrack* mTrack = nullptr;
  CTimecode mTrackStart;
  MString mMuxFile;
  MString mCellFile;
  MString mNavFile;
  std::unique_lock<CGlobalMutex>* mLock = nullptr;
  bool mJobFailed = false;
};
