// One track's VOB: multiplexed anew or remade (see GenVob.h).
#include "GenVob.h"

#include "GenFormat.h"
#include "MakeVob.h"
#include "RemakeVob.h"
#include "VobSet.h"

// Turns one track into a VOB file. GenVob hands the argument record to a CGenVOB, whose Run asks
// the view whether the track needs multiplexing in its domain. If so, MakeMuxList has the view
// write the information list that Multiplex then passes to the VOB maker; if not, RemakeVob passes
// the existing paths and the new position to the remaker. SetArg must succeed before Run, and the
// record is borrowed, so it must outlive the CGenVOB object.
bool MGenVobArg::IsValid() const {
  return !vobPath.IsEmpty() && !outListPath.IsEmpty() && !logPath.IsEmpty() && !infoListPath.IsEmpty();
}

int GenVobDomainMask(int kind) {
  switch (kind) {
    case 0:
      return kDomainVmgMenu;
    case 1:
      return kDomainVtsMenu;
    case 2:
      return kDomainVtsTitle;
    default:
      return 0;
  }
}

// The pointer is kept even when -1 is returned, so callers must stop on that status, as GenVob
// does.
int CGenVOB::SetArg(MGenVobArg* arg) {
  m_pArg = arg;
  return arg && arg->IsValid() ? 0 : -1;
}

bool CGenVOB::Line21Matches(int mask) const {
  ScenarioView& view = *m_pArg->view;
  if (mask != kDomainVmgMenu && mask != kDomainVtsMenu && mask != kDomainVtsTitle) return false;
  const bool track1 = view.TrackHasLine21Field(m_pArg->track, 1);
  const bool track2 = view.TrackHasLine21Field(m_pArg->track, 0);
  return track1 == view.SpaceHasLine21Field(m_pArg->videoSpace, mask, 1) &&
         track2 == view.SpaceHasLine21Field(m_pArg->videoSpace, mask, 2);
}

int CGenVOB::Run() {
  // IsValid checks just the paths, so a missing view has to be caught here before it is
  // dereferenced.
  if (!m_pArg || !m_pArg->view) return -1;
  ScenarioView& view = *m_pArg->view;
  const int mask = GenVobDomainMask(m_pArg->kind);
  if (!view.TrackNeedsMultiplex(m_pArg->track, mask, m_pArg->videoSpace)) {
    GenInform("Remaking Vob");
    return RemakeVob();
  }
  GenInform("Creating Multiplexer info");
  if (MakeMuxList() < 0) return -1;
  GenInform("Multiplexing");
  const int st = Multiplex();
  // A failed or stopped multiplex leaves here, before the track can be marked as multiplexed.
  if (st != 0) return st;
  if (m_pArg->entersAngleBlock == 0 && Line21Matches(mask)) view.MarkTrackMultiplexed(m_pArg->track);
  return 0;
}

int CGenVOB::MakeMuxList() {
  ScenarioView& view = *m_pArg->view;
  if (view.WriteTrackMuxLists(m_pArg->track, m_pArg->kind, m_pArg->videoSpace,
                              m_pArg->infoListPath.ToUtf8()) < 0) {
    GenError(GenFormat("MakeMuxList failed, Track<%s> \n", view.GetName(m_pArg->track).c_str()));
    return -1;
  }
  return 0;
}

int CGenVOB::Multiplex() {
  MGenVobArg& a = *m_pArg;
  MMakeVobArg make;
  make.m_outputFile = a.vobPath;
  make.m_outListFile = a.outListPath;
  make.m_logFile = a.logPath;
  make.m_firstVobId = a.vobId;
  make.m_lbnBase = a.firstSector;
  // The muxOption numbers do not follow the maker's field order: 2 deletes the lists, 3 is the
  // generator option, 1 is scrambling and 4 the adaptation.
  make.m_deleteTempFiles = a.muxOption2;
  make.m_generatorOption = a.muxOption3;
  make.m_pesScrambling = a.muxOption1;
  make.m_adaptationId = a.muxOption4;
  make.m_infoListFile = a.infoListPath;
  make.m_parameterFile = a.muxParamPath;
  make.m_vobInfoFile = a.vofPath;
  make.m_seamlessFlags = a.seamlessFlags;
  make.m_preUnit = a.entersAngleBlock;
  make.m_stripSeqEnd = a.endsInAngleOrSeamless;
  // The title set's first title track may be multiplexed in the parts its
  // VOB files are split into, so that each part becomes a file by a link.
  make.m_partSectors = a.kind == 2 && a.firstSector == 0 ? C_VobSet::kFileSectorLimit : 0;
  // The maker gets this record's own stop and kill pointers, so a stop requested on the outer job
  // is seen by the inner one.
  make.SetStopFlagPtr(a.GetStopFlagPtr());
  make.SetCanKillPtr(a.GetCanKillPtr());
  const int st = MakeVob(&make);
  // A stop requested by the user gives no failure message, but the status is still returned.
  if (st != 0 && !a.IsStop())
    GenInform(GenFormat("Multiplexing failed, Track<%s> \n", a.view->GetName(a.track).c_str()));
  return st;
}

int CGenVOB::RemakeVob() {
  MGenVobArg& a = *m_pArg;
  // The remake record takes raw pointers, so these local strings must stay alive until ReMakeVob
  // returns.
  const std::u16string vob = a.vobPath.c_str();
  const std::u16string list = a.outListPath.c_str();
  const std::u16string log = a.logPath.c_str();
  MRemakeVobArg remake;
  remake.m_vobPath = vob.c_str();
  remake.m_vobuListPath = list.c_str();
  remake.m_logPath = log.c_str();
  remake.m_vobId = a.vobId;
  remake.m_firstLbn = a.firstSector;
  remake.m_remakeOption = a.remakeApsType;
  remake.m_pesScrambling = a.muxOption1;
  remake.m_adaptationId = a.muxOption4;
  remake.SetStopFlagPtr(a.GetStopFlagPtr());
  remake.SetCanKillPtr(a.GetCanKillPtr());
  const int st = ReMakeVob(&remake);
  if (st != 0 && !a.IsStop())
    GenInform(GenFormat("ReMakeVob failed, Track<%s> \n", a.view->GetName(a.track).c_str()));
  return st;
}

int GenVob(MGenVobArg* arg) {
  CGenVOB gen;
  const int st = gen.SetArg(arg);
  if (st < 0) return st;
  return gen.Run();
}
