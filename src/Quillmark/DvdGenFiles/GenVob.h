// GenVob: one menu or title track of the scenario becomes one VOB file.
// MGenVobArg names the track, its files and its place in its VOB set;
// CGenVOB decides whether the track must be multiplexed anew (its
// information list written by the view, then the VOB maker) or whether the
// VOB of an earlier build only needs its new place written into it (the
// VOB remaker). A fresh multiplex marks the track multiplexed in the
// project unless the track enters an angle block or its caption use
// differs from its video space's.
#pragma once

#include <cstdint>

#include "ArgBase.h"
#include "ScenarioView.h"

class MGenVobArg : public MArgBase {
 public:
  // The view the track and video space belong to (not owned).
  ScenarioView* view = nullptr;
  // 0 the video manager's menu VOB, 1 a title set's menu VOB, 2 a title
  // set's title VOB.
  int32_t kind = 2;
  VideoSpaceHandle videoSpace;
  TrackHandle track;
  MString vobPath;
  MString outListPath;
  MString logPath;
  MString muxParamPath;
  MString infoListPath;
  MString vofPath;
  int32_t vobId = 1;
  int32_t firstSector = 0;
  int32_t seamlessFlags = 0;  // 1 seamless start, 2 seamless end
  int32_t entersAngleBlock = 0;
  int32_t endsInAngleOrSeamless = 0;
  int32_t muxOption1 = 0;  // PES scrambling
  int32_t muxOption2 = 0;  // the VOB maker deletes its lists
  int32_t muxOption3 = 0;  // the VOB maker's generator option
  int32_t remakeApsType = 0;
  int32_t muxOption4 = 0;  // disc adaptation: 0 read-only, 1 recordable

  // The VOB, out list, log and information list paths are all given.
  bool IsValid() const override;
};

class CGenVOB {
 public:
  virtual ~CGenVOB() = default;

  // 0, or -1 for a record that is not valid.
  int SetArg(MGenVobArg* arg);
  // 0; -1 when the information list was not written; else the VOB maker's
  // or remaker's status.
  int Run();
  int MakeMuxList();
  int Multiplex();
  int RemakeVob();

 private:
  bool Line21Matches(int mask) const;

  MGenVobArg* m_pArg = nullptr;
};

// The domain bit of a kind (0 -> 1, 1 -> 2, 2 -> 4; any other kind 0).
int GenVobDomainMask(int kind);

int GenVob(MGenVobArg* arg);
