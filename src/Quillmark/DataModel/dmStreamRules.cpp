// The rules the audio and sub-picture streams of a track share.
#include "internal/dmStreamRules.h"

#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideoStream.h"

#include "PropertyEntry.h"

#include "DvdTables.h"

// Holds the language, numbering, removal and message rules for track streams. Languages are
// handled as indexes into the UDvdLanguage table, and the choices offered in a property row carry
// those same indexes.
int32_t dmLanguageIndex(const MString& language) { return UDvdLanguage::GetLanguageIndex(language.c_str()); }

const char16_t* dmLanguageOfIndex(int32_t index) {
  // Both bounds are checked before the table is read; an index outside it gives null, which
  // callers must expect.
  return index >= 0 && index < UDvdLanguage::GetLanguageCount() ? UDvdLanguage::GetLanguageName(index)
                                                                : nullptr;
}

void dmAddLanguageChoices(CPropertyEntry* entry) {
  for (int index = 0, count = UDvdLanguage::GetLanguageCount(); index < count; ++index)
    entry->AddEnum(index, UDvdLanguage::GetLanguageName(index));
}

bool dmRemoveTrackStream(OTrackDataStream* stream, const char16_t* refusal) {
  // A stream anywhere beneath a story or an angle is refused with the caller's message; otherwise
  // its track removes it, and a stream without a track gives false silently.
  if (stream->FindParentOfClass(kOStoryClassId) || stream->FindParentOfClass(kOAngleClassId)) {
    CMessageAction::Error(nullptr, refusal);
    return false;
  }
  OTrack* track = stream->GetTrack();
  return track && track->RemoveChild(stream);
}

void dmNumberPastedStream(OTrackDataStream* stream, CPropertyEntry* entry, int32_t number) {
  // Applies to a paste that is not an import; in other cases the stream keeps its number.
  if (entry && entry->GetPasting() && !entry->GetImporting()) stream->SetStreamNumber(int16_t(number));
}

// Here count is the number of streams left. With stream 2 of 4 removed, count is 3 and n runs from
// 3 to 4: 3 becomes 2, then 4 becomes 3. Going upwards matters, as each new number has just been
// vacated and find never meets two streams with one number.
void dmCloseNumberGap(int32_t removed, int32_t count, const std::function<OTrackDataStream*(int32_t)>& find) {
  for (int32_t n = removed + 1; n <= count + 1; ++n)
    if (OTrackDataStream* stream = find(n)) stream->SetStreamNumber(int16_t(n - 1));
}

bool dmReportEmptyStream(OTrackDataStream* stream, const MString& text, message_action_t page) {
  // On the General page an empty stream is only a warning and passes; on other pages it is an
  // error and fails.
  if (page == kMessageTargetGeneral) {
    CMessageAction::Warning(stream, text.c_str(), page);
    return true;
  }
  CMessageAction::Error(stream, text.c_str(), page);
  return false;
}

MString dmTrackNameOf(OTrackDataStream* stream) {
  char16_t name[256] = {};
  OTrack* track = stream ? stream->GetTrack() : nullptr;
  return MString(track ? track->GetName(name) : u"");
}

bool dmSameLanguageOrReport(OTrackDataStream* stream, const MString& language, OTrackDataStream* other,
                            const MString& otherLanguage) {
  if (language == otherLanguage) return true;
  MString text;
  text.Format(u"%s(%s) and %s(%s) are different language.", dmTrackNameOf(other).c_str(),
              otherLanguage.c_str(), dmTrackNameOf(stream).c_str(), language.c_str());
  CMessageAction::Error(stream, text.c_str());
  return false;
}
