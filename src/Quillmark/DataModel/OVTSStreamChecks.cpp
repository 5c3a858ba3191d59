// The title set's two stream attribute rules, run by its CheckChildren
// for each audio and each sub-picture stream number: every title program
// chain must give the stream the attributes that the reference program
// chain gives it (the reference chain is compared with itself too).
#include "OVTS.h"

#include "OPGC.h"
#include "OTitle.h"
#include "OTrackDataStream.h"
#include "dmListReads.h"

#include "MessageAction.h"
#include "MString.h"

#include <functional>

namespace {

constexpr int32_t kShapes = 4;

// Every program chain of every title, in Title List order; a program
// chain block and any other child stand for none.
void ForEachTitleChain(ooList* titles, const std::function<void(OTitle*, OPGC*)>& visit) {
  dmForEach(titles, [&](ooObj* object) {
    auto* title = dynamic_cast<OTitle*>(object);
    for (int32_t i = 0, count = title ? title->GetChildCount() : 0; i < count; ++i)
      if (auto* chain = dynamic_cast<OPGC*>(title->GetChildAt(i))) visit(title, chain);
  });
}

void ReportDifference(OVTS* set, const char16_t* format, OPGC* chain, int32_t stream, OTitle* title,
                      OElement* reference, int32_t page) {
  MString text;
  text.Format(format, dmNameOf(chain), stream, dmNameOf(title), dmNameOf(reference));
  CMessageAction::Error(set, text.c_str(), message_action_t(page));
}

}  // namespace

bool OVTS::CheckAudioStreamAttributes(int32_t page, int32_t stream) {
  OTitle* richest = GetTitleWithMostAudioStreams();
  if (!richest || stream >= richest->GetAudioStreamCount()) return true;
  ooObj* chosen = richest->GetReferencePGC(kStreamKindAudio);
  auto* reference = dynamic_cast<OElement*>(chosen);
  if (!reference) return true;
  auto* referenceChain = dynamic_cast<OPGCAbstract*>(chosen);
  auto* referenceStream = referenceChain && dmIsTitleSetAudioStream(stream)
                              ? dynamic_cast<OAudioStream*>(referenceChain->GetAudioStream(stream))
                              : nullptr;
  // The reference program chain lacks a stream its title counts.
  if (!referenceStream) return false;
  bool valid = true;
  ForEachTitleChain(GetTitleList(), [&](OTitle* title, OPGC* chain) {
    if (stream >= chain->GetAudioStreamCount()) return;
    auto* own = dynamic_cast<OAudioStream*>(chain->GetAudioStream(stream));
    if (!own || own->IsCompatibleAudio(referenceStream)) return;
    ReportDifference(
        this,
        u"The Audio Attribute(Language, coding mode and so on) in PGC<%s>:Stream<%d>:Title<%s> is "
        u"different from The Reference PGC<%s>",
        chain, stream, title, reference, page);
    valid = false;
  });
  return valid;
}

// Unlike the audio rule, a program chain's own stream count is not asked:
// a shape it does not carry gives no stream.
bool OVTS::CheckSubpictureStreamAttributes(int32_t page, int32_t stream) {
  OTitle* richest = GetTitleWithMostSubpictureStreams();
  if (!richest || stream >= richest->GetTitleSubpictureStreamCount()) return true;
  ooObj* chosen = richest->GetReferencePGC(kStreamKindTitleSubPicture);
  auto* reference = dynamic_cast<OElement*>(chosen);
  if (!reference) return true;
  ooObj* shapes[kShapes] = {};
  GetSubpictureShapes(chosen, stream, shapes[0], shapes[1], shapes[2], shapes[3]);
  static constexpr const char16_t* kFormats[kShapes] = {
      u"The Subpicture Attribute(Language and so on) For 4:3 in PGC<%s>:Stream<%d>:Title<%s> is different "
      u"from The Reference PGC<%s>",
      u"The Subpicture Attribute(Language and so on) For Wide in PGC<%s>:Stream<%d>:Title<%s> is different "
      u"from The Reference PGC<%s>",
      u"The Subpicture Attribute(Language and so on) For Letter Box in PGC<%s>:Stream<%d>:Title<%s> is "
      u"different from The Reference PGC<%s>",
      u"The Subpicture Attribute(Language and so on) For Pan Scan in PGC<%s>:Stream<%d>:Title<%s> is "
      u"different "
      u"from The Reference PGC<%s>"};
  bool valid = true;
  ForEachTitleChain(GetTitleList(), [&](OTitle* title, OPGC* chain) {
    for (int32_t k = 0; k < kShapes; ++k) {
      auto* referenceStream = dynamic_cast<OSubPicStream*>(shapes[k]);
      if (!referenceStream) continue;
      auto* own = dynamic_cast<OSubPicStream*>(chain->GetSubPicStream(stream, k + 1));
      if (!own || own->IsCompatibleSubPic(referenceStream)) continue;
      ReportDifference(this, kFormats[k], chain, stream, title, reference, page);
      valid = false;
    }
  });
  return valid;
}
