// The disc build's multiplexer lists: the domain's caption switches and
// the disc build's navigation-pack templates.
#include "CVTSMakeMuxList.h"

#include "CVTSNavTemplate.h"

#include "OVTS.h"
#include "OVideoSpace.h"

#include "ScopeLocks.h"

CVTSMakeMuxList::CVTSMakeMuxList() = default;

CVTSMakeMuxList::~CVTSMakeMuxList() = default;

void CVTSMakeMuxList::GetCaptionFields(int32_t domainKind, OVideoSpace* videoSpace, bool& field1,
                                       bool& field2) {
  field1 = false;
  field2 = false;
  if (!videoSpace) return;
  StGlobalLock lock;
  if (domainKind == CVTSNavTemplate::kTitleDomain) {
    auto* titleSet = dynamic_cast<OVTS*>(videoSpace);
    if (!titleSet) return;
    field1 = titleSet->TitleHasLine21Field1(false);
    field2 = titleSet->TitleHasLine21Field2(false);
    return;
  }
  field1 = videoSpace->MenuHasLine21Field1(false);
  field2 = videoSpace->MenuHasLine21Field2(false);
}

bool CVTSMakeMuxList::MakeMuxList(int32_t domainKind, OVideoSpace* videoSpace, OTrack* track,
                                  const MFileSpecWin& infoFile) {
  mDomainKind = domainKind;
  mVideoSpace = static_cast<ooObj*>(videoSpace);
  // The record (and the lists that hold it) is made on the engine thread
  // when missing: reached here, before the writer holds the global lock,
  // so that a worker never waits on the engine thread while holding it.
  if (videoSpace) videoSpace->GetCMI();
  bool field1 = false, field2 = false;
  GetCaptionFields(domainKind, videoSpace, field1, field2);
  return CMakeMuxList::MakeMuxList(track, infoFile, true, field1, field2);
}

void CVTSMakeMuxList::MakeNavTemplate(const char16_t* pciPath, const char16_t* dsiPath, const CTimecode& time,
                                      OScene* scene, OHighlightPlay* highlight) {
  CVTSNavTemplate navTemplate;
  navTemplate.SetDomainKind(mDomainKind);
  navTemplate.SetVideoSpace(dynamic_cast<OVideoSpace*>(mVideoSpace.Get()));
  navTemplate.Create(pciPath, dsiPath, time, scene, highlight);
}
