// The track's multiplexer list writer: info list, mux, cell and navigation
// lists of the main stream and of every angle and story of every block.
#include "CMakeMuxList.h"

#include "OAudio.h"
#include "OHighlightPlay.h"
#include "OImage.h"
#include "OScene.h"
#include "OStill.h"
#include "OStillTrack.h"
#include "OSubPic.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoScene.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"
#include "CNavTemplate.h"
#include "MuxListLines.h"
#include "MuxListWalks.h"
#include "TrackEncoder.h"
#include "dmListReads.h"
#include "dmReach.h"

#include "ODataStream.h"
#include "OPlayReference.h"
#include "ooIterator.h"
#include "ooList.h"

#include "Duration.h"
#include "File.h"
#include "FileSpec.h"
#include "MessageAction.h"
#include "ScopeLocks.h"

#include <cstdlib>

namespace {

using muxlines::Text;

// Turns one track into a set of text lists plus an info list that names them. MakeMuxList resets
// the job's state, has list 1 written for the main stream, then walks the scenes and writes one
// further set for each angle or story of a block. MakeListNames must run before each set, because
// the writers and the info line take their paths from the same three members. The Add functions
// gather lines in memory and WriteList puts them on disk. A refused path or a failed encoding sets
// mJobFailed, which stays set for the rest of the job and holds back the info list, written last.
CTimecode OneFrameAfter(CTimecode time) {
  time.IncreaseFrame(1);
  return time;
}

// Null when the scene has no video play or it is not an OPlayReference, so callers test the
// result. The scene itself must not be null.
OPlayReference* VideoPlayOf(OVideoScene* scene) {
  return dynamic_cast<OPlayReference*>(scene->GetVideoPlay());
}

}  // namespace

CMakeMuxList::CMakeMuxList() {
  const char* folder = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; the pointer is tested before it is read because getenv
  // returns null for a missing variable.
  mTempFolder = MString::FromUtf8(folder && *folder ? folder : "/tmp");
}

CMakeMuxList::~CMakeMuxList() = default;

// The suffix goes behind the whole info path, its extension included: base "/v/a-info.txt" with n
// 2 gives "/v/a-info.txt.mux-2.lst". Lists of different info files in one folder therefore do not
// collide.
MString CMakeMuxList::MuxListName(const MString& base, int32_t n) {
  MString name;
  name.Format(u"%s.mux-%d.lst", base, n);
  return name;
}

MString CMakeMuxList::CellListName(const MString& base, int32_t n) {
  MString name;
  name.Format(u"%s.cel-%d.lst", base, n);
  return name;
}

MString CMakeMuxList::NavListName(const MString& base, int32_t n) {
  MString name;
  name.Format(u"%s.nav-%d.lst", base, n);
  return name;
}

// Points the three path members at set n. Whatever is written or put in an info line afterwards
// uses these paths, so a call left out would overwrite the set before.
void CMakeMuxList::MakeListNames(int32_t n) {
  mMuxFile = MuxListName(mBasePath, n);
  mCellFile = CellListName(mBasePath, n);
  mNavFile = NavListName(mBasePath, n);
}

bool CMakeMuxList::WriteList(const MString& path, const Lines& lines) {
  MFileUniv file;
  // FOpen reports success as 0. An empty line vector still creates the file and counts as written.
  if (file.FOpen(path, MFile::kCreateBinary) != 0) return false;
  bool written = true;
  for (const MString& line : lines) {
    MString ended = line;
    ended += u"\r\n";
    if (file.FPutts(ended.c_str()) < 0) {
      written = false;
      // The first line that fails ends the writing, but the file is still closed below. What was
      // written up to then stays on disk, so callers must go by the result and not by the file's
      // presence.
      break;
    }
  }
  file.FClose();
  return written;
}

// Checks its arguments and reaches the owned parts first, then holds the global lock until it
// returns, except while EnsureEncoded lends it out. Blocks are written only for a video track
// whose main lists succeeded. A null track or an info path that cannot be quoted returns false
// before any state is touched.
bool CMakeMuxList::MakeMuxList(OTrack* track, const MFileSpecWin& infoFile, bool generatorMode,
                               bool captionField1, bool captionField2) {
  if (!track) return false;
  if (!muxlines::IsQuotableListPath(infoFile.GetFilePath(), 0)) return false;
  // No part may have to be made while the lock is held: the engine thread
  // could not take it to make one.
  ReachParts(track);
  std::unique_lock<CGlobalMutex> lock(StGlobalLock::sSafe);
  // EnsureEncoded releases and retakes the lock through this pointer. It points at a local, so it
  // is cleared again before the return.
  mLock = &lock;
  mBasePath = infoFile.GetFilePath();
  mGeneratorMode = generatorMode;
  mCaptionField1 = captionField1;
  mCaptionField2 = captionField2;
  mTrack = track;
  // Project times are absolute; this is subtracted from them wherever a list needs a time counted
  // from the start of the track.
  mTrackStart = track->GetStartTime();
  mJobFailed = false;
  bool written = false;
  Lines info;
  if (ODataStream* main = track->GetMainStream()) {
    MakeListNames(1);
    if (WriteMainLists()) {
      info.push_back(muxlines::MainLine(main->GetEndTime() - mTrackStart, main->GetLength(), mMuxFile,
                                        mCellFile, mNavFile));
      written = true;
    }
  }
  if (written && dynamic_cast<OVideoTrack*>(track)) {
    // k numbers the blocks and n the list sets, and n runs on across blocks. With three angles in
    // the first block and two stories in the second, block 1 gets sets 2 to 4 and block 2 gets
    // sets 5 and 6.
    int32_t k = 1, n = 1;
    const std::vector<OScene*> scenes = muxlist::ScenesOf(track);
    for (size_t i = 0; i < scenes.size(); ++i) {
      OScene* scene = scenes[i];
      const bool story = scene->HasStoryScenes();
      // Scenes outside any block are covered by the main lists alone. Where a scene has both
      // stories and angles, the stories win and its angles are not listed.
      if (!story && !scene->HasAngleScenes()) continue;
      OScene* last = scene;
      // Every angle or story takes the next list number and its info line.
      const std::vector<OVideoScene*> members =
          story ? muxlist::Collect<OVideoScene>(scene->GetStorySceneList())
                : muxlist::Collect<OVideoScene>(scene->GetAngleSceneList());
      last = story ? scene->GetStoryBlockEndScene() : scene->GetAngleBlockEndScene();
      // Without an end scene the block is just its first scene, and the skip loop further down
      // then moves nothing.
      if (!last) last = scene;
      const MString start = Text(scene->GetSceneTime() - mTrackStart);
      const CTimecode endTime = last->GetEndTime() - mTrackStart;
      // A story block always counts as type 1, so its sound and sub-pictures come from the story's
      // own play and not from the track.
      const int32_t angleType = story ? 1 : scene->GetAngleType();
      for (OVideoScene* member : members) {
        MakeListNames(++n);
        MString line;
        if (story) {
          auto* end = static_cast<OStoryScene*>(member)->GetBlockEndStoryScene();
          // A story may end before its block does, so its length comes from its own end scene if
          // it has one. endTime is already relative, hence the track start is added back before
          // both starts are taken off. With track start 100, scene start 150 and end 199 this is
          // 199 - 50 - 100 = 49, and one more frame makes 50, since the end time names the last
          // frame.
          const CTimecode length = OneFrameAfter((end ? end->GetEndTime() : endTime + mTrackStart) -
                                                 (scene->GetSceneTime() - mTrackStart) - mTrackStart);
          line.Format(u"MLT  %d  1  %s %s %s   \"%s\" \"%s\" \"%s\" 2", k, start, Text(endTime), Text(length),
                      mMuxFile, mCellFile, mNavFile);
          info.push_back(line);
          // The call stands left of the && so that this member's lists are tried even when an
          // earlier one failed; swapped, the first failure would skip the rest.
          written = WriteBlockLists(member, end ? end : member, false, angleType) && written;
        } else {
          OPlayReference* play = VideoPlayOf(member);
          auto* stream = play ? dynamic_cast<OTrackDataStream*>(play->GetDataStream()) : nullptr;
          // Stream numbers count from 0 and angles from 1, so stream 2 is angle 3. A member whose
          // play has no track stream falls back to angle 1.
          const int32_t angle = stream ? stream->GetStreamNumber() + 1 : 1;
          // All angles of a block share its length, unlike stories. Both times are relative to the
          // track and the end is inclusive: 50 to 99 gives 50 frames.
          const CTimecode length = OneFrameAfter(endTime - (scene->GetSceneTime() - mTrackStart));
          line.Format(u"%s  %d  %d  %s %s %s   \"%s\" \"%s\" \"%s\" 2", angleType == 0 ? u"SM" : u"NSM", k,
                      angle, start, Text(endTime), Text(length), mMuxFile, mCellFile, mNavFile);
          info.push_back(line);
          auto* end = static_cast<OAngleScene*>(member)->GetBlockEndAngleScene();
          written = WriteBlockLists(member, end ? end : member, true, angleType) && written;
        }
      }
      ++k;
      // The walk goes on after the block's last scene.
      while (i + 1 < scenes.size() && scenes[i] != last) ++i;
    }
  }
  // A job with a list that could not be written, or that would name a
  // still or sub-picture that was not encoded, gets no info list: the VOB
  // maker would multiplex the cut list without a word.
  if (written && !mJobFailed) written = WriteList(mBasePath, info);
  if (mJobFailed) written = false;
  // Both pointers hold only for this job. The lock itself is released when the local goes out of
  // scope.
  mLock = nullptr;
  mTrack = nullptr;
  return written;
}

// Stops at the first list that fails, unlike WriteBlockLists. The mux list comes first as it is
// the one that can trigger encoding.
bool CMakeMuxList::WriteMainLists() {
  return WriteMainMuxList() && WriteMainCellList() && WriteMainNavList();
}

// Relies on MakeMuxList having found a main stream. A video stream gives one line, from its first
// play; any other main stream is treated as a row of stills. Audio and sub-pictures are taken over
// the whole length of the track.
bool CMakeMuxList::WriteMainMuxList() {
  Lines lines;
  ODataStream* main = mTrack->GetMainStream();
  const CTimecode end = mTrack->GetEndTime();
  if (main->IsInstanceOf(kOVideoStreamClassId)) {
    AddVideoLine(lines, main->GetFirstPlay(), dmNameOrEmpty(mTrack), 1);
  } else {
    AddStillLines(lines, main);
  }
  for (OTrackDataStream* stream :
       muxlist::Collect<OTrackDataStream>(mTrack->GetAudioStreamIterator(nullptr, true, -1)))
    AddAudioLines(lines, mTrackStart, end, stream);
  for (OTrackDataStream* stream :
       muxlist::Collect<OTrackDataStream>(mTrack->GetSubPicStreamIterator(nullptr, true, -1)))
    AddSubPictureLines(lines, mTrackStart, end, stream);
  AddDivxLine(lines);
  // A list that had to leave out an asset is not written at all. As the flag is never reset within
  // a job, later mux lists are held back too, though their lines are still gathered and so their
  // own bad assets get reported.
  return !mJobFailed && WriteList(mMuxFile, lines);
}

bool CMakeMuxList::WriteMainCellList() {
  Lines lines;
  int32_t n = 1;
  for (OScene* scene : muxlist::ScenesOf(mTrack)) {
    // Cells count from 1 and their times start at the track start; a block's cell list counts from
    // the block start instead.
    lines.push_back(muxlines::CellLine(n++, scene->GetSceneTime() - mTrackStart, dmNameOrEmpty(scene)));
  }
  return WriteList(mCellFile, lines);
}

bool CMakeMuxList::WriteBlockLists(OVideoScene* block, OVideoScene* end, bool angle, int32_t angleType) {
  // Every list is tried; any one that fails fails the job.
  const bool mux = WriteBlockMuxList(block, end, angle, angleType);
  const bool cells = WriteBlockCellList(block, end);
  const bool nav = WriteBlockNavList(block, end, angleType);
  return mux && cells && nav;
}

// Builds the list of one angle or story from the play that covers the block's start in the
// member's own stream. Without such a play there is no video line, and a type other than 0 then
// has no audio or sub-pictures either.
bool CMakeMuxList::WriteBlockMuxList(OVideoScene* block, OVideoScene* end, bool angle, int32_t angleType) {
  Lines lines;
  OPlayReference* first = VideoPlayOf(block);
  auto* stream = first ? dynamic_cast<OTrackDataStream*>(first->GetDataStream()) : nullptr;
  const CTimecode blockStart = block->GetSceneTime();
  const CTimecode blockEnd = end->GetEndTime();
  OPlayReference* play = stream ? stream->GetPlayAt(blockStart) : nullptr;
  // An angle carries the same number here as in its info line; a story is always 1.
  if (play) AddVideoLine(lines, play, dmNameOrEmpty(mTrack), angle ? stream->GetStreamNumber() + 1 : 1);
  std::vector<OTrackDataStream*> audio, subPictures;
  // Type 0 shares the track's audio and sub-picture streams among the angles. Every other type
  // uses the streams that belong to the member's own video play.
  if (angleType == 0) {
    audio = muxlist::Collect<OTrackDataStream>(mTrack->GetAudioStreamIterator(nullptr, true, -1));
    subPictures = muxlist::Collect<OTrackDataStream>(mTrack->GetSubPicStreamIterator(nullptr, true, -1));
  } else if (auto* own = dynamic_cast<OVideoPlay*>(play)) {
    audio = muxlist::Collect<OTrackDataStream>(own->GetAudioStreamIterator(nullptr, true, -1));
    subPictures = muxlist::Collect<OTrackDataStream>(own->GetSubPicStreamIterator(nullptr, true, -1));
  }
  for (OTrackDataStream* each : audio) AddAudioLines(lines, blockStart, blockEnd, each);
  for (OTrackDataStream* each : subPictures) AddSubPictureLines(lines, blockStart, blockEnd, each);
  AddDivxLine(lines);
  return !mJobFailed && WriteList(mMuxFile, lines);
}

bool CMakeMuxList::WriteBlockCellList(OVideoScene* block, OVideoScene* end) {
  Lines lines;
  int32_t n = 1;
  const CTimecode blockStart = block->GetSceneTime();
  // The bound is the start of the last scene, not its end time, so that scene gets a cell too.
  for (OScene* scene : muxlist::ScenesBetween(mTrack, blockStart, end->GetSceneTime())) {
    lines.push_back(muxlines::CellLine(n++, scene->GetSceneTime() - blockStart, dmNameOrEmpty(scene)));
  }
  return WriteList(mCellFile, lines);
}

// Adds nothing when the play is null or its asset is not an OData. The line carries both the
// asset's full duration and the part of it the play uses. The video path and both caption names
// must all be quotable, or the line is dropped and the job fails.
void CMakeMuxList::AddVideoLine(Lines& lines, OPlayReference* play, const MString& name, int32_t number) {
  ooObj* asset = play ? play->GetData() : nullptr;
  auto* data = dynamic_cast<OData*>(asset);
  if (!data) return;
  const CDuration used = play->GetDurationRecord();
  MString caption1, caption2;
  const int32_t mode = GetClosedCaptions(asset, caption1, caption2);
  const MString file =
      dynamic_cast<ODataFile*>(asset) ? static_cast<ODataFile*>(data)->GetFilePath() : MString();
  if (!Quotable(asset, file) || !Quotable(asset, caption1) || !Quotable(asset, caption2)) return;
  lines.push_back(muxlines::VideoLine(number, file, *data->GetDurationRecord(), used.GetStartTime(),
                                      used.GetEndTime(), name, mode, caption1, caption2));
}

// Returns the caption fields as bits, 1 for the first and 2 for the second, so both together give
// 3. In generator mode the caller's flags decide and the asset's switches are ignored. A name
// stays "-" unless its bit is set and the video has a file for it: field 2 alone gives mode 2, "-"
// and the second file.
int32_t CMakeMuxList::GetClosedCaptions(ooObj* asset, MString& name1, MString& name2) {
  auto* video = dynamic_cast<OVideo*>(asset);
  int32_t mode = 0;
  if (mGeneratorMode)
    mode = (mCaptionField1 ? 1 : 0) + (mCaptionField2 ? 2 : 0);
  else if (video)
    mode = (video->GetLine21Switch1() ? 1 : 0) + 2 * (video->GetLine21Switch2() ? 1 : 0);
  name1 = u"-";
  name2 = u"-";
  if (video && (mode & 1) && !video->GetLine21File1().IsEmpty()) name1 = video->GetLine21File1();
  if (video && (mode & 2) && !video->GetLine21File2().IsEmpty()) name2 = video->GetLine21File2();
  return mode;
}

void CMakeMuxList::AddStillLines(Lines& lines, ODataStream* stream) {
  const char16_t* kind = muxlines::StillKind(mTrack);
  if (!kind) return;
  for (OPlayReference* play : muxlist::Collect<OPlayReference>(stream)) {
    ooObj* asset = play->GetData();
    auto* still = dynamic_cast<OImage*>(asset);
    if (!still) continue;
    const MString file = still->GetFilePath();
    // The path is checked before encoding, so a still that cannot be listed costs no encoder run.
    if (!Quotable(asset, file)) continue;
    // The global lock may be released and retaken in here. If the encoding fails the line is still
    // added, but the list is not written.
    EnsureEncoded(asset, true);
    const CDuration used = play->GetDurationRecord();
    lines.push_back(muxlines::StillLine(kind, play->GetStartTimeToVideo() - mTrackStart, file,
                                        used.GetEndTime() - used.GetStartTime(), dmNameOrEmpty(asset)));
  }
}

// Lists the part of each play that falls inside the block, cut at both ends. Say the block runs
// from 100 to 200 and a play starts at 80, using 10 to 150 of its file. It ends at 80 + 140 = 220,
// so it is cut twice: it enters the block at 0, starts 20 frames later in the file at 30, and
// stops at 100 - 0 + 30 = 130.
void CMakeMuxList::AddAudioLines(Lines& lines, const CTimecode& blockStart, const CTimecode& blockEnd,
                                 ODataStream* stream) {
  auto* numbered = dynamic_cast<OTrackDataStream*>(stream);
  const int32_t number = numbered ? numbered->GetStreamNumber() : 0;
  const CTimecode blockLength = blockEnd - blockStart;
  for (OPlayReference* play : muxlist::Collect<OPlayReference>(stream)) {
    ooObj* asset = play->GetData();
    auto* data = dynamic_cast<ODataFile*>(asset);
    if (!data) continue;
    const CDuration used = play->GetDurationRecord();
    const CTimecode playStart = play->GetStartTimeToVideo();
    const CTimecode in = used.GetStartTime(), out = used.GetEndTime();
    const CTimecode playEnd = playStart + (out - in);
    // Drops only plays that lie wholly outside; one that touches a border stays.
    if (playEnd < blockStart || playStart > blockEnd) continue;
    if (!Quotable(asset, data->GetFilePath())) continue;
    CTimecode muxTime, useStart;
    if (playStart > blockStart) {
      // A play that begins inside the block is delayed by the gap and starts at its own in point:
      // block start 100 and play start 130 give a mux time of 30.
      muxTime = playStart - blockStart;
      useStart = in;
    } else {
      muxTime = blockStart - blockStart;  // NOLINT(misc-redundant-expression): zero at the block's rate
      useStart = in + (blockStart - playStart);
    }
    // The room left in the block after the mux time, counted on from the point where the file use
    // starts. A play that ends in time keeps its own out point.
    const CTimecode useEnd = playEnd > blockEnd ? blockLength - muxTime + useStart : out;
    lines.push_back(muxlines::AudioLine(number, muxTime, data->GetFilePath(), *data->GetDurationRecord(),
                                        useStart, useEnd, asset));
  }
}

void CMakeMuxList::AddSubPictureLines(Lines& lines, const CTimecode& blockStart, const CTimecode& blockEnd,
                                      ODataStream* stream) {
  auto* numbered = dynamic_cast<OTrackDataStream*>(stream);
  const int32_t number = numbered ? numbered->GetStreamNumber() : 0;
  for (OPlayReference* play : muxlist::Collect<OPlayReference>(stream)) {
    const CTimecode start = play->GetStartTimeToVideo();
    // Only the start decides, with both borders included. A sub-picture that began before the
    // block is left out even if it is still showing, and none is cut at the block's end.
    if (start >= blockStart && start <= blockEnd) AddSubPictureLine(lines, play, number, blockStart);
  }
}

void CMakeMuxList::AddSubPictureLine(Lines& lines, OPlayReference* play, int32_t number,
                                     const CTimecode& blockStart) {
  ooObj* asset = play->GetData();
  auto* picture = dynamic_cast<OSubPic*>(asset);
  if (!picture) return;
  const MString file = picture->GetFilePath();
  if (!Quotable(asset, file)) return;
  // Comes after the path check and before the line, as for stills; false makes the encoder run
  // treat the asset as a sub-picture.
  EnsureEncoded(asset, false);
  lines.push_back(muxlines::SubPictureLine(number, play->GetStartTimeToVideo() - blockStart, file,
                                           *picture->GetDurationRecord(), dmNameOrEmpty(asset)));
}

void CMakeMuxList::AddDivxLine(Lines& lines) {
  auto* video = dynamic_cast<OVideoTrack*>(mTrack);
  if (!video || !video->GetDivx()) return;
  MString line;
  line.Format(u"DV  %d", int32_t(video->GetDivxInterval()));
  lines.push_back(line);
}

// Returns at once, with the lock untouched, for an asset that is no image or is already encoded.
void CMakeMuxList::EnsureEncoded(ooObj* asset, bool still) {
  auto* image = dynamic_cast<OImage*>(asset);
  if (!image) return;
  if (IsTrackAssetEncoded(image)) return;
  // The job is put together while the lock is still held, since it is read from the project; the
  // encoder then works from the job alone.
  STrackEncodeJob job = MakeTrackEncodeJob(image);
  MString reason;
  // The encoding writes files only: it runs without the global lock. A
  // sub-picture's script is read on the engine thread first (a text
  // sub-picture may have its picture drawn there), and the mark is set
  // there, while this thread waits unlocked.
  if (mLock) mLock->unlock();
  auto* picture = still ? nullptr : dynamic_cast<OSubPic*>(image);
  bool read = true;
  if (picture) dmRunOnEngineThread([picture, &job, &read] { read = ReadTrackSubPicture(picture, job); });
  const bool encoded = read && RunTrackEncoder(job, still, reason);
  if (encoded) dmRunOnEngineThread([image] { image->SetEncoded(true); });
  // Retaken on success and failure alike, because the name read below and the caller's loop need
  // the project locked again.
  if (mLock) mLock->lock();
  if (encoded) return;
  mJobFailed = true;
  // A refused script has said why, naming the sub-picture.
  if (!read) return;
  MString text;
  text.Format(still ? u"The still \"%s\" could not be encoded: %s"
                    : u"The sub-picture \"%s\" could not be encoded: %s",
              dmNameOrEmpty(asset), reason);
  CMessageAction::Error(nullptr, text);
}

// Callers skip the asset and go on with the next, so one run reports each bad path it meets while
// the job is already lost.
bool CMakeMuxList::Quotable(ooObj* asset, const MString& path) {
  if (muxlines::IsQuotable(path)) return true;
  muxlines::RefusePath(dmNameOrEmpty(asset), path, 0);
  mJobFailed = true;
  return false;
}

// Runs while the list writer holds the global lock, and an override runs under it too. The
// template object lives only for this call.
void CMakeMuxList::MakeNavTemplate(const char16_t* pciPath, const char16_t* dsiPath, const CTimecode& time,
                                   OScene* scene, OHighlightPlay* highlight) {
  CNavTemplate navTemplate;
  navTemplate.Create(pciPath, dsiPath, time, scene, highlight);
}
