// Video spaces: the checks of a menu space as a whole — its menu tracks and
// languages validated, line 21 captions consistent over the menu tracks,
// no DTS audio in menus, one set of audio attributes for every menu
// program chain, and the size of the menu program chain information. The
// line 21 check and the reckoning of one program chain also serve the
// title domain of a title set.
#include "OVideoSpace.h"

#include "DVDLimits.h"
#include "OCell.h"
#include "OLanguage.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "dmListReads.h"

#include "ooList.h"

#include "MessageAction.h"

namespace {

constexpr int32_t kSectorSize = 2048;
// The program chain information must stay within two sectors.
constexpr int32_t kPGCInformationLimit = 4096;
constexpr int32_t kPGCInformationBase = 236;
constexpr int32_t kCommandTableHeader = 8;
constexpr int32_t kCommandSize = 8;
constexpr int32_t kCellPlaybackSize = 24;
constexpr int32_t kCellPositionSize = 4;
constexpr int32_t kSearchPointerSize = 8;
constexpr int32_t kTableHeaderSize = 8;

// Each cell of the program in order, the cells of a cell block one by one.
template <class Visit>
void ForEachCellOf(OProgram* program, Visit visit) {
  for (int32_t i = 0, count = program->GetChildCount(); i < count; ++i) {
    OAction* entry = program->GetChildAt(i);
    if (!entry) continue;
    if (!entry->IsInstanceOf(kOCellBlockClassId)) {
      visit(entry);
      continue;
    }
    for (int32_t k = 0, cells = entry->GetChildCount(); k < cells; ++k)
      if (OAction* cell = entry->GetChildAt(k)) visit(cell);
  }
}

}  // namespace

bool OVideoSpace::CheckValidity(message_action_t target) {
  bool valid = true;
  dmForEach(GetMenuTrackList(), [&](ooObj* track) { valid = track->Validate(target) && valid; });
  dmForEach(GetLanguageList(), [&](ooObj* language) { valid = language->Validate(target) && valid; });
  return valid;
}

bool OVideoSpace::CheckTree(message_action_t target) {
  bool valid = OAction::CheckTree(target);
  dmForEach(GetMenuTrackList(), [&](ooObj* track) { valid = track->CheckTree(target) && valid; });
  dmForEach(GetLanguageList(), [&](ooObj* language) { valid = language->CheckTree(target) && valid; });
  return valid;
}

bool OVideoSpace::CheckChildren(message_action_t target) {
  bool valid = OAction::CheckChildren(target);
  valid = CheckLine21Consistency(GetMenuTrackList(), MenuHasLine21Field1(true), MenuHasLine21Field2(true),
                                 target) &&
          valid;
  valid = CheckDtsMenuAudio(target) && valid;
  return CheckMenuAudio(target) && valid;
}

bool OVideoSpace::CheckSelf(message_action_t target) {
  if (CheckPGCInformationSize(target)) return true;
  MString note;
  FormatPlayerLimitationNote(note);
  CMessageAction::Warning(this, note.c_str(), target);
  return false;
}

// ---- line 21 -----------------------------------------------------------------------------------

bool OVideoSpace::CheckLine21Consistency(ooReferenceList* tracks, bool field1, bool field2,
                                         message_action_t target) {
  const MString domain = GetDomainName(GetDomainKind());
  const MString space = dmNameOf(this);
  bool valid = true;
  dmForEach(tracks, [&](ooObj* object) {
    auto* track = dynamic_cast<OTrack*>(object);
    if (!track) return;
    const bool has1 = track->HasLine21(true, true);
    const bool has2 = track->HasLine21(false, true);
    if (!has1 && !has2) return;
    const struct {
      bool differs;
      const char16_t* format;
    } fields[] = {
        {has1 != field1, u"Line21 Switch 1 User data should exist in Track<%s>, Domain<%s>, <%s>"},
        {has2 != field2, u"Line21 Switch 2 User data should exist in Track<%s>, Domain<%s>, <%s>"},
    };
    for (const auto& field : fields) {
      if (!field.differs) continue;
      MString text;
      text.Format(field.format, dmNameOf(track), domain, space);
      CMessageAction::Error(this, text.c_str(), target);
      valid = false;
    }
  });
  return valid;
}

// ---- menu audio ----------------------------------------------------------------------------------

bool OVideoSpace::CheckDtsMenuAudio(message_action_t target) {
  const MString domain = GetDomainName(GetDomainKind());
  const MString space = dmNameOf(this);
  bool valid = true;
  dmForEach(GetMenuTrackList(), [&](ooObj* object) {
    auto* track = dynamic_cast<OTrack*>(object);
    if (!track || !track->HasDtsAudio()) return;
    MString text;
    text.Format(u"Track \"%s\",(Domain \"%s\", \"%s\") has DTS audio stream.", dmNameOf(track), domain,
                space);
    CMessageAction::Error(this, text.c_str(), target);
    CMessageAction::Error(this, u"DTS in the menu domain is a spec violation.", target);
    valid = false;
  });
  return valid;
}

// Every menu program chain's audio stream 0 must match the reference
// program chain's.
bool OVideoSpace::CheckMenuAudio(message_action_t target) {
  auto* reference = dynamic_cast<OElement*>(GetAudioReferencePGC());
  OAudioStream* referenceStream = nullptr;
  if (reference) GetReferenceAudioStream(referenceStream);
  if (!referenceStream) return true;
  bool valid = true;
  dmForEach(GetLanguageList(), [&](ooObj* object) {
    auto* language = dynamic_cast<OLanguage*>(object);
    for (int32_t i = 0, count = language ? language->GetChildCount() : 0; i < count; ++i) {
      auto* chain = dynamic_cast<OPGC*>(language->GetChildAt(i));
      auto* stream = chain ? dynamic_cast<OAudioStream*>(chain->GetAudioStream(0)) : nullptr;
      if (!stream || stream->IsCompatibleAudio(referenceStream)) continue;
      MString text;
      text.Format(
          u"The Audio Attribute(Language, coding mode and so on) in PGC \"%s\":Language \"%s\" is "
          u"different from The Reference PGC<%s>",
          dmNameOf(chain), dmNameOf(language), dmNameOf(reference));
      CMessageAction::Error(this, text.c_str(), target);
      valid = false;
    }
  });
  return valid;
}

// ---- the size of the program chain information ------------------------------------------------------

// The reckoning follows the menu PGC information unit table: its header
// and search pointers, then per language its unit header and search
// pointers and each program chain's share.
bool OVideoSpace::CheckPGCInformationSize(message_action_t target) {
  int32_t size = (kTableHeaderSize + kSearchPointerSize * GetLanguageCount()) % kSectorSize;
  bool valid = true;
  dmForEach(GetLanguageList(), [&](ooObj* object) {
    auto* language = dynamic_cast<OLanguage*>(object);
    if (!language) return;
    size += kTableHeaderSize;
    size = (size + kSearchPointerSize * language->GetChildCount()) % kSectorSize;
    for (int32_t i = 0, count = language->GetChildCount(); i < count; ++i)
      valid = AccountPGC(language->GetChildAt(i), size, target) && valid;
  });
  return valid;
}

// A program chain's information: its fixed part, its command table, the
// program map (reckoned a byte per cell), the cell playback records (each
// cell past the limit draws a warning on the check's page) and the cell
// positions.
bool OVideoSpace::AccountPGC(OAction* child, int32_t& size, message_action_t target) {
  auto* chain = dynamic_cast<OPGC*>(child);
  if (!chain) return true;
  size = size % kSectorSize + kPGCInformationBase;
  const int32_t commands =
      chain->GetPreCommandCount() + chain->GetPostCommandCount() + chain->GetCellCommandCount();
  if (commands > 0) size += kCommandTableHeader + kCommandSize * commands;
  const int32_t cells = chain->GetCellCount();
  size += cells + (cells % 2);
  bool valid = true;
  for (int32_t p = 0, programs = chain->GetChildCount(); p < programs; ++p) {
    auto* program = dynamic_cast<OProgram*>(chain->GetChildAt(p));
    if (!program) continue;
    ForEachCellOf(program, [&](OAction* cell) {
      size += kCellPlaybackSize;
      if (size <= kPGCInformationLimit) return;
      auto* numbered = dynamic_cast<OCellAbstract*>(cell);
      MString text;
      FormatPGCIStrideMessage(text, dmNameOf(cell), numbered ? numbered->GetCellNumber() : 0,
                              dmNameOf(chain));
      CMessageAction::Warning(this, text.c_str(), target);
      valid = false;
    });
  }
  size = (size + kCellPositionSize * cells) % kSectorSize;
  return valid;
}
