// What the audio and sub-picture streams of a track share: the language
// row and its choices, the refusal to leave a story or angle, the number
// a pasted stream takes, the numbers closed up after one leaves, the
// report of an empty stream and the message that two streams speak
// different languages.
#pragma once

#include "MString.h"
#include "MessageAction.h"

#include <cstdint>
#include <functional>

class CPropertyEntry;
class OTrackDataStream;

// The language's index in the DVD language table (-1 when not in it); the
// name of the index (null outside the table).
int32_t dmLanguageIndex(const MString& language);
const char16_t* dmLanguageOfIndex(int32_t index);
// One choice for every row of the language table.
void dmAddLanguageChoices(CPropertyEntry* entry);

// Inside a story or angle the stream stays (the error, no sender);
// elsewhere its track takes it out. False without a track.
bool dmRemoveTrackStream(OTrackDataStream* stream, const char16_t* refusal);
// After a paste that is no import the stream takes the number.
void dmNumberPastedStream(OTrackDataStream* stream, CPropertyEntry* entry, int32_t number);
// After the stream numbered `removed` left, each stream behind it takes
// the number before its own, so that the numbers run 1 to the count;
// find(n) gives the stream numbered n (null when none). Audio,
// sub-picture, story and angle streams alike.
void dmCloseNumberGap(int32_t removed, int32_t count, const std::function<OTrackDataStream*(int32_t)>& find);
// The text on the page: a warning on the General page (true), an error
// elsewhere (false).
bool dmReportEmptyStream(OTrackDataStream* stream, const MString& text, message_action_t page);
// The error "<other track>(<its language>) and <track>(<language>) are
// different language." sent by the stream; false. True when they match.
bool dmSameLanguageOrReport(OTrackDataStream* stream, const MString& language, OTrackDataStream* other,
                            const MString& otherLanguage);
// The name of the stream's track; empty outside a track.
MString dmTrackNameOf(OTrackDataStream* stream);
