// CVTSMakeMuxList: the track's multiplexer lists as the disc build writes
// them. It knows the domain the track plays in (0 video manager menu, 1
// title set menu, 2 title set title) and the video space that owns it:
// the closed-caption switches of the lists follow the domain's tracks, and
// every navigation point's templates are CVTSNavTemplate ones.
//
// MakeMuxList runs on its caller's thread and reads the project as the
// track module's list writer does, under the object layer's global lock,
// which the caller must not hold; it changes nothing but for making the
// video space's copy-management record when the project lacks it (as the
// data model does whenever the record is asked for).
#pragma once

#include "CMakeMuxList.h"

#include "ZuzSwizzler.h"

#include <cstdint>

class OVideoSpace;

class CVTSMakeMuxList : public CMakeMuxList {
 public:
  CVTSMakeMuxList();
  ~CVTSMakeMuxList() override;

  // Writes the track's info list at the path and its lists beside it,
  // with the domain's caption switches and the templates on; true when
  // every list was written.
  bool MakeMuxList(int32_t domainKind, OVideoSpace* videoSpace, OTrack* track, const MFileSpecWin& infoFile);
  // Makes a CVTSNavTemplate of this job's domain and video space for the
  // point.
  void MakeNavTemplate(const char16_t* pciPath, const char16_t* dsiPath, const CTimecode& time, OScene* scene,
                       OHighlightPlay* highlight) override;

  // Whether any track of the domain has line 21 captions switched on for
  // field 1 and for field 2: the title set's title tracks for the title
  // domain (2), the video space's menu tracks otherwise.
  static void GetCaptionFields(int32_t domainKind, OVideoSpace* videoSpace, bool& field1, bool& field2);

 private:
  int32_t mDomainKind = 0;
  TZuzSwizzler<ooObj> mVideoSpace;
};
