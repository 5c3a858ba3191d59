// VOB production from the scenario: every menu and title track of the
// video manager and the title sets becomes one VOB in the multiplex
// folder, read back into the VOB set of its domain with VOB IDs and
// sectors running on across the set's tracks, and recorded for the VOB
// location file.
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "DvdGenFiles.h"
#include "GenFormat.h"
#include "GenVob.h"
#include "MFiles.h"
#include "MessageAction.h"
#include "VobLocationInfo.h"
#include "VobSet.h"

namespace {

void BuildError(const std::string& text) {
  CMessageAction::Error(nullptr, GenWide(text).c_str(), kMessageTargetBuild);
}

// The set's counts raised to the track's.
void RaiseCounts(C_VobSet& set, ScenarioView& view, TrackHandle track) {
  // Takes the maximum, not the sum: tracks with 2 and 5 audio streams leave the set at 5. The
  // angle count is only raised to at least 1, whatever the track holds.
  set.subPictureStreams = std::max(set.subPictureStreams, view.GetSubPictureStreamCount(track));
  set.audioStreams = std::max(set.audioStreams, view.GetAudioStreamCount(track));
  set.angles = std::max(set.angles, 1);
}

}  // namespace

// Runs the video manager's menus first, then each title set's menus and titles, and appends one
// entry to vobSets for each domain that has tracks. Any nonzero status ends the production.
// MuxVMGMenu must come first, as it is the step that refuses a null view, which MuxVTS uses
// unchecked.
int CDvdGenFiles::MuxFromDB() {
  int st = MuxVMGMenu();
  if (st != 0) {
    GenError("MuxFromDB:MuxVMG failed");
    return st;
  }
  st = MuxVTS();
  // A user's stop is not reported as an error: it falls through to the removal of the parameter
  // file, and the nonzero status still reaches the caller. A real failure returns here and leaves
  // that file in place.
  if (st != 0 && !IsStop()) {
    GenError("MuxFromDB:MuxVTS failed");
    return st;
  }
  ::unlink(muxParamPath.c_str());
  return st;
}

// The tracks of one set: multiplexed, read into the set, size-checked and
// recorded in the location group. domainBit selects the paths, kind the
// VOB's use; vobFile names the VIDEO_TS file of the location entries.
static int MuxSetTracks(CDvdGenFiles& gen, C_VobSet& set, int kind, VideoSpaceHandle space,
                        const std::vector<TrackHandle>& tracks, int aps, const std::string& vobFile,
                        CVobLocationGroup* group, int* vobId) {
  ScenarioView& view = *gen.view;
  const int domainBit = GenVobDomainMask(kind);
  // Sectors count from 0 within each set, not from the start of the disc.
  int start = 0;
  for (size_t i = 0; i < tracks.size(); ++i) {
    const TrackHandle track = tracks[i];
    if (!track) return -1;
    RaiseCounts(set, view, track);
    std::optional<CVobLocationEntry> entry;
    if (group) entry.emplace(1, static_cast<int>(i) + 1);
    GenInform(GenFormat("Preparing to multiplex track %s", view.GetName(track).c_str()));
    const STrackPaths paths = view.GetTrackPaths(track, domainBit, space);
    // The VOB ID and start sector go into the multiplexing itself, so tracks cannot be made out of
    // order: each needs the values read back from the one before.
    int st = gen.MuxTrack(kind, space, track, paths.vob, paths.outList, paths.vof, *vobId, start, 0, aps);
    if (st != 0) return st;
    set.AddVobFile(paths.vob);
    int first = 0, last = 0;
    st = set.ReadOutList(paths.outList, &first, &last);
    if (st != 0) return st;
    // Both sectors are inclusive, hence the + 1: 0 to 499 is 500 sectors.
    st = gen.CheckVobSize(last - first + 1, paths.vob);
    if (st != 0) return st;
    if (entry) {
      entry->SetMuxFile(paths.vob);
      entry->SetStartVobFile(vobFile);
      // Recorded before start moves on to the next track.
      entry->SetStartRelSector(start);
      entry->SetStartAbsSector(start);
    }
    *vobId = set.GetNextVobId();
    // If the next free sector is 500, this track's entry ends at 499 and the next track starts at
    // 500.
    start = set.GetNextStartSector();
    if (entry) {
      entry->SetEndVobFile(vobFile);
      entry->SetEndRelSector(start - 1);
      entry->SetEndAbsSector(start - 1);
      // Added only once the track has passed its size check, so a failed track leaves no entry.
      group->Add(*entry);
    }
  }
  return 0;
}

int CDvdGenFiles::MuxVMGMenu() {
  const VideoSpaceHandle vmg = view ? view->GetVideoManager() : VideoSpaceHandle{};
  if (!vmg) {
    GenError("MuxVMGMenu:No VMG Object");
    return -1;
  }
  const int aps = view->GetApsValue(vmg);
  const std::vector<TrackHandle> tracks = view->GetMenuTracks(vmg);
  // A video manager without menus is valid and gets no VOB set.
  if (tracks.empty()) return 0;
  GenInform("Creating DVD data (VMG Language)");
  vobSets.push_back(std::make_unique<C_VobSet>("volMgr_menu"));
  C_VobSet& set = *vobSets.back();
  set.CopyCommon(*this);
  std::optional<CVobLocationGroup> group;
  if (vobLocation) group.emplace(CVobLocationGroup::kVmg, 0);
  int vobId = 1;
  const int st =
      MuxSetTracks(*this, set, 0, vmg, tracks, aps, "VIDEO_TS.VOB", group ? &*group : nullptr, &vobId);
  if (st != 0) return st;
  // The group is handed over only when all its tracks have succeeded, whereas the VOB set stays in
  // vobSets even after a failure.
  if (group) vobLocation->AddGroup(std::move(*group));
  return 0;
}

int CDvdGenFiles::MuxVTS() {
  vtsCount = 0;
  int st = 0;
  // Title sets are numbered from 1 in the view's order; after a failure vtsCount holds the number
  // of the one that failed.
  for (const VideoSpaceHandle vts : view->GetTitleSets()) {
    ++vtsCount;
    int vobId = 1;
    st = MuxVTSDomain(vtsCount, vts, 1, &vobId);
    if (st != 0) break;
    // Titles have a VOB set of their own, so their VOB IDs start again at 1 instead of running on
    // from the menus.
    vobId = 1;
    st = MuxVTSDomain(vtsCount, vts, 2, &vobId);
    if (st != 0) break;
  }
  return st;
}

int CDvdGenFiles::MuxVTSDomain(int number, VideoSpaceHandle vts, int domain, int* vobId) {
  const bool title = domain == 2;
  const std::vector<TrackHandle> tracks = title ? view->GetTitleTracks(vts) : view->GetMenuTracks(vts);
  std::optional<CVobLocationGroup> group;
  if (title) {
    // A title set must have a title track, while missing menus only produce a message and a return
    // of 0 further down.
    if (tracks.empty()) {
      GenError(GenFormat("No VTS Title Tracks found (VTS Title) VTS#%02d", number));
      return -1;
    }
    GenInform(GenFormat("Creating DVD data (VTS Title) VTS#%02d", number));
  } else if (!tracks.empty()) {
    GenInform(GenFormat("Creating DVD data (VTS Language) VTS#%02d", number));
  } else {
    GenInform(GenFormat("No VTS<%s> Language Tracks found", view->GetName(vts).c_str()));
  }
  if (vobLocation && !tracks.empty())
    group.emplace(title ? CVobLocationGroup::kVtsTitle : CVobLocationGroup::kVtsMenu, number);
  const int aps = view->GetApsValue(vts);
  if (tracks.empty()) return 0;
  // Title set 3 gives "vts03_menu" or "vts03_title" here, and VTS_03_0.VOB or VTS_03_1.VOB as the
  // file named in the location entries.
  vobSets.push_back(std::make_unique<C_VobSet>(GenFormat(title ? "vts%02d_title" : "vts%02d_menu", number)));
  C_VobSet& set = *vobSets.back();
  set.CopyCommon(*this);
  const std::string vobFile =
      title ? GenFormat("VTS_%02d_%d.VOB", number, 1) : GenFormat("VTS_%02d_0.VOB", number);
  const int st =
      MuxSetTracks(*this, set, domain, vts, tracks, aps, vobFile, group ? &*group : nullptr, vobId);
  if (st != 0) return st;
  if (group) vobLocation->AddGroup(std::move(*group));
  return 0;
}

// Packs everything one track needs into a single argument record and returns GenVob's status
// unchanged. The record borrows the view as a raw pointer, so this object's shared pointer must
// hold it until GenVob returns.
int CDvdGenFiles::MuxTrack(int kind, VideoSpaceHandle space, TrackHandle track, const std::string& vobPath,
                           const std::string& outListPath, const std::string& vofPath, int vobId,
                           int firstSector, int reserved, int aps) {
  const int bit = GenVobDomainMask(kind);
  std::string muxDir = m_muxDirPath;
  if (!muxDir.empty() && muxDir.back() != '/') muxDir += '/';
  MGenVobArg arg;
  arg.view = view.get();
  // The process ID keeps two processes that share a multiplex folder from using the same file:
  // process 4321 gets "infofile.4321".
  arg.infoListPath = GenWide(GenFormat("%s%s.%d", muxDir.c_str(), "infofile", static_cast<int>(::getpid())));
  arg.kind = kind;
  arg.videoSpace = space;
  arg.track = track;
  arg.vobPath = GenWide(vobPath);
  arg.outListPath = GenWide(outListPath);
  arg.vofPath = GenWide(vofPath);
  arg.vobId = vobId;
  arg.firstSector = firstSector;
  arg.logPath = GenWide(logFile);
  arg.muxParamPath = GenWide(muxParamPath);
  // Bit value 1 marks a seamless start and 2 a seamless end, so a track with both gets 3.
  arg.seamlessFlags =
      (view->IsSeamlessStart(track, bit, space) ? 1 : 0) + (view->IsSeamlessEnd(track, bit, space) ? 2 : 0);
  arg.entersAngleBlock = view->EntersAngleBlock(track, bit, space) ? 1 : 0;
  arg.endsInAngleOrSeamless = view->EndsInAngleOrSeamless(track, bit, space) ? 1 : 0;
  // Values outside 0 to 3 are passed as 0.
  arg.remakeApsType = aps >= 0 && aps <= 3 ? aps : 0;
  arg.muxOption1 = reserved;
  arg.muxOption4 = static_cast<int32_t>(adaptation);
  if (GetStopFlagPtr()) arg.SetStopFlagPtr(GetStopFlagPtr());
  arg.SetCanKillPtr(GetCanKillPtr());
  return GenVob(&arg);
}

// Checks the multiplexer's sector report against the file on disk; 500 sectors must be exactly
// 1,024,000 bytes. An open failure returns its own negative status, a mismatch -1.
int CDvdGenFiles::CheckVobSize(int sectors, const std::string& path) {
  MFiles file;
  const int status = file.FOpen(GenWide(path), MFile::kReadBinary);
  if (status < 0) {
    BuildError(GenFormat("Open Vob File \"%s\" failed. st: %d, ", path.c_str(), status));
    return status;
  }
  const int64_t size = file.GetSize();
  file.FClose();
  // Widened before multiplying, because 1,048,576 sectors already make 2^31 bytes, one more than a
  // 32-bit int holds.
  if (size != static_cast<int64_t>(sectors) * 2048) {
    BuildError(
        GenFormat("Size of Vob file \"%s\" mismatch. Please contact technical support.", path.c_str()));
    return -1;
  }
  return 0;
}
