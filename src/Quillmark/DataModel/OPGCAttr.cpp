// The stream control entries of a program chain: member tables, the
// numbers a new program chain gives them, their checked setters (a number
// must name a stream that the program chain's cells carry) and their
// property face, whose choices are the streams of the cells' tracks.
#include "OPGCAttr.h"

#include "OAction.h"
#include "OCell.h"
#include "ODomain.h"
#include "OPGCAbstract.h"
#include "OTrack.h"
#include "OVTS.h"
#include "dmMemberChain.h"
#include "dmSetters.h"

#include "MString.h"
#include "PropertyEntry.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

#include <algorithm>

namespace {

// Both limits are inclusive and are tested before the stream count, so audio number 7 may pass and
// 8 never does, however many streams the cells report.
constexpr uint16_t kHighestAudioNumber = 7;
constexpr uint16_t kHighestSubPicNumber = 31;

// Finds the owner by walking up the parents, so an entry that is not under a program chain gives
// null. Callers must allow for that: the checks then skip the stream count, and the choice lists
// stay empty.
OPGCAbstract* ChainOfEntry(ooObj* entry) {
  return dynamic_cast<OPGCAbstract*>(entry->FindParentOfClass(kOPGCAbstractClassId));
}

// The domain kind of the program chain above an entry; 0 without one.
int32_t DomainKindOfEntry(ooObj* entry) {
  OPGCAbstract* chain = ChainOfEntry(entry);
  return chain ? chain->GetDomainKind() : kDomainNone;
}

// The rule of every decoding number: a value above the highest keeps the
// current one, 0 always passes, and with a program chain of `streams`
// streams a value beyond them keeps the current one.
int16_t CheckedDecodingNumber(int16_t value, int16_t current, uint16_t highest, OPGCAbstract* chain,
                              int32_t (OPGCAbstract::*streams)()) {
  // The unsigned comparison also turns negative input away: -1 becomes 65535, which is above
  // either limit.
  if (uint16_t(value) > highest) return current;
  // 0 has to pass before the stream count is asked, because with no streams the test below
  // compares against -1 and would refuse it.
  if (value == 0 || !chain) return value;
  // Decoding numbers count from 0, hence the - 1. With three streams 1 and 2 pass, while 3 gives
  // back the current number. A refusal is not reported; the caller simply receives the old value.
  return int32_t(uint16_t(value)) > (chain->*streams)() - 1 ? current : value;
}

// Decoding numbers travel 16-bit in script text and 32-bit (zero-extended)
// to the enumeration editor.
bool ReadDecodingNumber(CPropertyEntry* entry, int16_t number, void* value) {
  // The void pointer carries no size, so the direction of the entry alone decides whether two or
  // four bytes are written. A null entry gets the 32-bit form. Going through uint16_t keeps a
  // stored -1 as 65535 in either form.
  if (entry && entry->GetMovingOut())
    *static_cast<uint16_t*>(value) = uint16_t(number);
  else
    *static_cast<int32_t*>(value) = int32_t(uint16_t(number));
  return true;
}

// Reads two bytes while the entry moves in or out and four otherwise, a null entry included. This
// has to agree with the row kind that DecodingKind picks, or the wrong number of bytes is read
// from the buffer.
int16_t DecodingNumberOf(CPropertyEntry* entry, const void* value) {
  if (entry && (entry->GetMovingIn() || entry->GetMovingOut()))
    return int16_t(*static_cast<const uint16_t*>(value));
  return int16_t(*static_cast<const int32_t*>(value));
}

// The group must not be null; both AddPropertyEntry methods return before this call when it is.
// "usht" stands for the 16-bit form and "enum" for the 32-bit one whose choices AddEnum supplies.
uint32_t DecodingKind(CPropertyEntry* group) {
  return PropertyKind(group->GetMovingIn() || group->GetMovingOut() ? "usht" : "enum");
}

// The track that the program chain's cell 1 plays; null without.
OTrack* ReferenceTrack(OPGCAbstract* chain) {
  // Only cell 1 is consulted, so its track decides for the whole program chain which sub-picture
  // shapes show. A missing chain, a missing cell and a track of another class all end as null.
  OCellAbstract* cell = chain ? chain->GetCellByNumber(1) : nullptr;
  return cell ? dynamic_cast<OTrack*>(cell->GetTrack()) : nullptr;
}

}  // namespace

// The sClass objects registered here are the same ones that the InitMetaClass methods below fill
// with their members.
ooClassRegistration OPGCAudioAttr::sClass(kOPGCAudioAttrClassId, kooObjClassId, "OPGCAudioAttr",
                                          "PGC Audio Attr", OPGCAudioAttr::New);
ooClassRegistration OPGCSPAttr::sClass(kOPGCSPAttrClassId, kooObjClassId, "OPGCSPAttr",
                                       "PGC Sub-Picture Attr", OPGCSPAttr::New);

DM_DEFINE_PERSISTENT(OPGCAudioAttr, ooObj, kOPGCAudioAttrClassId)
DM_DEFINE_PERSISTENT(OPGCSPAttr, ooObj, kOPGCSPAttrClassId)

CZuzRecordMember* OPGCAudioAttr::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // Ties each member id to a field offset and a 16-bit data type. A field that changes its width
  // needs its type changed here too.
  own.Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OPGCAudioAttr, mStreamNumber), kOPGCAudioAttrStreamNumberId,
            "Stream Number")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OPGCAudioAttr, mDecodingStreamNumber),
             kOPGCAudioAttrDecodingStreamNumberId, "Decoding Stream Number");
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

// Plain assignment with no range check and no dmSetNumber, unlike the setters below.
void OPGCAudioAttr::InitNumbers(int16_t streamNumber, int16_t decodingStreamNumber) {
  mStreamNumber = streamNumber;
  mDecodingStreamNumber = decodingStreamNumber;
}

int32_t OPGCAudioAttr::GetDomainKind() { return DomainKindOfEntry(this); }

bool OPGCAudioAttr::SetStreamNumber(int16_t value) {
  return dmSetNumber(this, mStreamNumber, value, kOPGCAudioAttrStreamNumberId);
}

bool OPGCAudioAttr::SetDecodingStreamNumber(int16_t value, bool check) {
  // A refused number comes back as the current one, so the setter below then stores the value that
  // is already there.
  if (check) value = CheckDecodingStreamNumber(value);
  // When dmSetNumber returns false the title set is left alone; the reset below belongs to a store
  // that went through.
  if (!dmSetNumber(this, mDecodingStreamNumber, value, kOPGCAudioAttrDecodingStreamNumberId)) return false;
  // A title's chosen stream changed: the title set's settings of that
  // stream no longer apply.
  if (check && GetDomainKind() == kDomainTitle) {
    // The reset needs a program chain whose video space is an OVTS; otherwise the cast gives null
    // and only the number changes. Unchecked stores never get this far, so pasting or importing
    // does not reset the title set.
    OPGCAbstract* chain = ChainOfEntry(this);
    if (auto* titleSet = dynamic_cast<OVTS*>(chain ? chain->GetVideoSpace() : nullptr))
      titleSet->ResetAudioStream(mStreamNumber);
  }
  return true;
}

// Returns the number that a checked store would keep, without changing the entry.
int16_t OPGCAudioAttr::CheckDecodingStreamNumber(int16_t value) {
  return CheckedDecodingNumber(value, mDecodingStreamNumber, kHighestAudioNumber, ChainOfEntry(this),
                               &OPGCAbstract::GetAudioStreamCount);
}

// ---- property face of an audio entry ------------------------------------------------------------

void OPGCAudioAttr::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kOPGCAudioAttrStreamNumberId, PropertyKind("usht"), false);
  // The row kind is chosen when the row is made, from the direction the group has at that moment.
  group->AddEntry(this, kOPGCAudioAttrDecodingStreamNumberId, DecodingKind(group), false);
}

bool OPGCAudioAttr::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOPGCAudioAttrStreamNumberId:
      *static_cast<uint16_t*>(value) = uint16_t(mStreamNumber);
      return true;
    case kOPGCAudioAttrDecodingStreamNumberId:
      // Unlike the stream number above, which is 16-bit in either direction, this one changes its
      // width with the entry.
      return ReadDecodingNumber(entry, mDecodingStreamNumber, value);
    default:
      return ooObj::GetPropertyValue(entry, id, value);
  }
}

// Pasted and imported numbers are stored as they come.
bool OPGCAudioAttr::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOPGCAudioAttrStreamNumberId:
      // Writes the field directly, without SetStreamNumber and its dmSetNumber call.
      mStreamNumber = int16_t(*static_cast<const uint16_t*>(value));
      return true;
    case kOPGCAudioAttrDecodingStreamNumberId:
      // Passing false for a moved-in number skips two things: the comparison with the streams of
      // the cells and the reset of the title set's audio stream.
      return SetDecodingStreamNumber(DecodingNumberOf(entry, value), !(entry && entry->GetMovingIn()));
    default:
      return ooObj::SetPropertyValue(entry, id, value);
  }
}

bool OPGCAudioAttr::CanModify(CPropertyEntry* entry, uint32_t id) {
  // The stream number identifies the entry and also appears in the name of the decoding row, so it
  // is refused here even though SetPropertyValue can store it.
  if (id == kOPGCAudioAttrStreamNumberId) return false;
  if (id == kOPGCAudioAttrDecodingStreamNumberId) return true;
  return ooObj::CanModify(entry, id);
}

bool OPGCAudioAttr::CanShow(CPropertyEntry* entry, uint32_t id) {
  return id == kOPGCAudioAttrStreamNumberId || ooObj::CanShow(entry, id);
}

bool OPGCAudioAttr::GetPropertyName(uint32_t id, MString& name) const {
  if (id != kOPGCAudioAttrDecodingStreamNumberId) return ooObj::GetPropertyName(id, name);
  // An entry with stream number 2 names its row "Decoding Stream Number #2"; the number is that of
  // the entry, not the decoding number chosen in it.
  name.Format(u"Decoding Stream Number #%d", int32_t(mStreamNumber));
  return true;
}

// The choices are the audio streams of the program chain's cells, as the
// track that carries them lists them.
void OPGCAudioAttr::AddEnum(CPropertyEntry* entry) {
  if (!entry || entry->GetTag() != kOPGCAudioAttrDecodingStreamNumberId) {
    ooObj::AddEnum(entry);
    return;
  }
  OPGCAbstract* chain = ChainOfEntry(this);
  if (!chain) return;
  MString text;
  // The loop runs at least once, so stream 0 is still offered when the count is 0, provided
  // GetAudioStreamText has a text for it. The index doubles as the stored decoding number, which
  // keeps the choices within what the check accepts: 0 always passes, and the others stay below
  // the count.
  for (int32_t i = 0, count = std::max(chain->GetAudioStreamCount(), 1); i < count; ++i)
    if (chain->GetAudioStreamText(i, text)) entry->AddEnum(i, text.c_str());
}

CZuzRecordMember* OPGCSPAttr::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // The five numbers are registered as 16-bit members, each shape under its own id. The same ids
  // key the shape table and the property methods further down.
  own.Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OPGCSPAttr, mStreamNumber), kOPGCSPAttrStreamNumberId,
            "Stream Number")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OPGCSPAttr, mDecoding4By3), kOPGCSPAttrDecoding4By3Id,
             "Decoding Stream Number for 4:3")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OPGCSPAttr, mDecodingWide), kOPGCSPAttrDecodingWideId,
             "Decoding Stream Number for Wide")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OPGCSPAttr, mDecodingLetterBox),
             kOPGCSPAttrDecodingLetterBoxId, "Decoding Stream Number for Letter Box")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OPGCSPAttr, mDecodingPanScan), kOPGCSPAttrDecodingPanScanId,
             "Decoding Stream Number for Pan-scan");
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

// Only the 4:3 number is chosen by the caller. The other shapes start at 0, the one value that the
// check accepts whatever the streams are.
void OPGCSPAttr::InitNumbers(int16_t streamNumber, int16_t decoding4By3) {
  mStreamNumber = streamNumber;
  mDecoding4By3 = decoding4By3;
  mDecodingWide = 0;
  mDecodingLetterBox = 0;
  mDecodingPanScan = 0;
}

int32_t OPGCSPAttr::GetDomainKind() { return DomainKindOfEntry(this); }

bool OPGCSPAttr::SetStreamNumber(int16_t value) {
  return dmSetNumber(this, mStreamNumber, value, kOPGCSPAttrStreamNumberId);
}

// Shared by the four shape setters. The field is passed by reference because it serves twice, as
// the fallback for a refused value and as the target of the store. With two streams and a field of
// 1, a checked 5 turns back into 1, while an unchecked 5 is stored.
bool OPGCSPAttr::SetDecodingNumber(int16_t& field, int16_t value, bool check, uint32_t memberId) {
  if (check)
    value = CheckedDecodingNumber(value, field, kHighestSubPicNumber, ChainOfEntry(this),
                                  &OPGCAbstract::GetSubPicStreamCount);
  return dmSetNumber(this, field, value, memberId);
}

// The after-change hook of the shapes' setters has nothing to do.
bool OPGCSPAttr::SetDecodingStreamNumber4By3(int16_t value, bool check, bool) {
  return SetDecodingNumber(mDecoding4By3, value, check, kOPGCSPAttrDecoding4By3Id);
}
bool OPGCSPAttr::SetDecodingStreamNumberWide(int16_t value, bool check, bool) {
  return SetDecodingNumber(mDecodingWide, value, check, kOPGCSPAttrDecodingWideId);
}
bool OPGCSPAttr::SetDecodingStreamNumberLetterBox(int16_t value, bool check, bool) {
  return SetDecodingNumber(mDecodingLetterBox, value, check, kOPGCSPAttrDecodingLetterBoxId);
}
bool OPGCSPAttr::SetDecodingStreamNumberPanScan(int16_t value, bool check, bool) {
  return SetDecodingNumber(mDecodingPanScan, value, check, kOPGCSPAttrDecodingPanScanId);
}

// This and the three checks below return what a checked store would keep for their shape and
// change nothing. They differ only in the field that supplies the fallback.
int16_t OPGCSPAttr::CheckDecodingStreamNumber4By3(int16_t value) {
  return CheckedDecodingNumber(value, mDecoding4By3, kHighestSubPicNumber, ChainOfEntry(this),
                               &OPGCAbstract::GetSubPicStreamCount);
}
int16_t OPGCSPAttr::CheckDecodingStreamNumberWide(int16_t value) {
  return CheckedDecodingNumber(value, mDecodingWide, kHighestSubPicNumber, ChainOfEntry(this),
                               &OPGCAbstract::GetSubPicStreamCount);
}
int16_t OPGCSPAttr::CheckDecodingStreamNumberLetterBox(int16_t value) {
  return CheckedDecodingNumber(value, mDecodingLetterBox, kHighestSubPicNumber, ChainOfEntry(this),
                               &OPGCAbstract::GetSubPicStreamCount);
}
int16_t OPGCSPAttr::CheckDecodingStreamNumberPanScan(int16_t value) {
  return CheckedDecodingNumber(value, mDecodingPanScan, kHighestSubPicNumber, ChainOfEntry(this),
                               &OPGCAbstract::GetSubPicStreamCount);
}

// Without a track to look at, the 4:3 and wide numbers are shown.
bool OPGCSPAttr::IsShown4By3() {
  OTrack* track = ReferenceTrack(ChainOfEntry(this));
  // Aspect ratio 0 is the 4:3 case, and a nonzero one selects the wide row instead. With a track
  // exactly one of the two shows; without one, both do.
  return !track || track->GetAspectRatio() == 0;
}
bool OPGCSPAttr::IsShownWide() {
  OTrack* track = ReferenceTrack(ChainOfEntry(this));
  return !track || track->GetAspectRatio() != 0;
}
bool OPGCSPAttr::IsShownLetterBox() {
  OTrack* track = ReferenceTrack(ChainOfEntry(this));
  // A missing track counts as aspect 0, which makes the result false and also keeps the
  // GetDisplayMode call below from using a null pointer, since that call is reached only for
  // aspect 2.
  const int32_t aspect = track ? track->GetAspectRatio() : 0;
  return aspect == 1 || (aspect == 2 && track->GetDisplayMode() == 0);
}
bool OPGCSPAttr::IsShownPanScan() {
  OTrack* track = ReferenceTrack(ChainOfEntry(this));
  // With aspect 2 the pan-scan row joins the wide one, and display mode 0 adds the letterbox row
  // as well. Aspect 1 shows wide and letterbox but no pan-scan.
  return track && track->GetAspectRatio() == 2;
}

// ---- property face of a sub-picture entry ------------------------------------------------------

namespace {

// The four decoding numbers in row order, with their display-mode masks
// and names.
struct SubPicShape {
  uint32_t id;
  // Handed to GetSubPicStreamText when the choices are built; 0 for 4:3 and a separate bit for
  // each of the other shapes.
  int32_t mask;
  // A format with a single %d, which GetPropertyName fills with the entry's stream number.
  const char16_t* name;
};
// Rows, names, choices and the right to modify all come from this table, but GetPropertyValue,
// SetPropertyValue and CanShow list the ids themselves. A new shape has to be added there as well.
constexpr SubPicShape kSubPicShapes[] = {
    {kOPGCSPAttrDecoding4By3Id, 0, u"Decoding Stream Number for 4:3 #%d"},
    {kOPGCSPAttrDecodingWideId, 1, u"Decoding Stream Number for Wide #%d"},
    {kOPGCSPAttrDecodingLetterBoxId, 2, u"Decoding Stream Number for Letterbox #%d"},
    {kOPGCSPAttrDecodingPanScanId, 4, u"Decoding Stream Number for Pan-scan #%d"},
};

// Doubles as the test for a decoding number id: null means the stream number or a member of the
// base class. The pointer refers to the constant table, so it stays valid.
const SubPicShape* ShapeOf(uint32_t id) {
  for (const SubPicShape& shape : kSubPicShapes)
    if (shape.id == id) return &shape;
  return nullptr;
}

}  // namespace

void OPGCSPAttr::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kOPGCSPAttrStreamNumberId, PropertyKind("usht"), false);
  for (const SubPicShape& shape : kSubPicShapes) group->AddEntry(this, shape.id, DecodingKind(group), false);
}

bool OPGCSPAttr::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOPGCSPAttrStreamNumberId:
      *static_cast<uint16_t*>(value) = uint16_t(mStreamNumber);
      return true;
    case kOPGCSPAttrDecoding4By3Id:
      return ReadDecodingNumber(entry, mDecoding4By3, value);
    case kOPGCSPAttrDecodingWideId:
      return ReadDecodingNumber(entry, mDecodingWide, value);
    case kOPGCSPAttrDecodingLetterBoxId:
      return ReadDecodingNumber(entry, mDecodingLetterBox, value);
    case kOPGCSPAttrDecodingPanScanId:
      return ReadDecodingNumber(entry, mDecodingPanScan, value);
    default:
      return ooObj::GetPropertyValue(entry, id, value);
  }
}

// Pasted and imported numbers are stored as they come, without the hook.
bool OPGCSPAttr::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id == kOPGCSPAttrStreamNumberId) {
    mStreamNumber = int16_t(*static_cast<const uint16_t*>(value));
    return true;
  }
  // Sorts out foreign ids before the value is read, since DecodingNumberOf assumes the layout of a
  // decoding number.
  if (!ShapeOf(id)) return ooObj::SetPropertyValue(entry, id, value);
  const bool checked = !(entry && entry->GetMovingIn());
  const int16_t number = DecodingNumberOf(entry, value);
  switch (id) {
    case kOPGCSPAttrDecoding4By3Id:
      return SetDecodingStreamNumber4By3(number, checked, checked);
    case kOPGCSPAttrDecodingWideId:
      return SetDecodingStreamNumberWide(number, checked, checked);
    case kOPGCSPAttrDecodingLetterBoxId:
      return SetDecodingStreamNumberLetterBox(number, checked, checked);
    // After the ShapeOf test only pan-scan is left for this branch. A further shape in the table
    // without its own case would be stored as the pan-scan number.
    default:
      return SetDecodingStreamNumberPanScan(number, checked, checked);
  }
}

bool OPGCSPAttr::CanModify(CPropertyEntry* entry, uint32_t id) {
  // The stream number is not in the shape table, so the base class answers for it.
  return ShapeOf(id) != nullptr || ooObj::CanModify(entry, id);
}

bool OPGCSPAttr::CanShow(CPropertyEntry* entry, uint32_t id) {
  // The shape rows depend on the track of cell 1 at the time of the call, so a different track
  // there can change which rows show. A hidden number keeps its value.
  switch (id) {
    case kOPGCSPAttrStreamNumberId:
      return false;
    case kOPGCSPAttrDecoding4By3Id:
      return IsShown4By3();
    case kOPGCSPAttrDecodingWideId:
      return IsShownWide();
    case kOPGCSPAttrDecodingLetterBoxId:
      return IsShownLetterBox();
    case kOPGCSPAttrDecodingPanScanId:
      return IsShownPanScan();
    default:
      return ooObj::CanShow(entry, id);
  }
}

bool OPGCSPAttr::GetPropertyName(uint32_t id, MString& name) const {
  const SubPicShape* shape = ShapeOf(id);
  if (!shape) return ooObj::GetPropertyName(id, name);
  name.Format(shape->name, int32_t(mStreamNumber));
  return true;
}

// The choices are the sub-picture streams of the program chain's cells
// that the shape may show, as the track that carries them lists them.
void OPGCSPAttr::AddEnum(CPropertyEntry* entry) {
  // A null entry also ends with a null shape and goes on to the base class, so the code below can
  // use both without a test.
  const SubPicShape* shape = entry ? ShapeOf(entry->GetTag()) : nullptr;
  if (!shape) {
    ooObj::AddEnum(entry);
    return;
  }
  OPGCAbstract* chain = ChainOfEntry(this);
  if (!chain) return;
  MString text;
  // As with audio, at least stream 0 is tried. Streams for which GetSubPicStreamText returns false
  // are left out, so the values offered may have gaps: if stream 1 of three is refused, the
  // choices are 0 and 2.
  for (int32_t i = 0, count = std::max(chain->GetSubPicStreamCount(), 1); i < count; ++i)
    if (chain->GetSubPicStreamText(i, shape->mask, text)) entry->AddEnum(i, text.c_str());
}
