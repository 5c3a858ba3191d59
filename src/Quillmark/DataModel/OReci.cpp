// Recording information and ISRC entries: member tables, defaults, the
// entries made on first use, the checked setters and the rows.
#include "OReci.h"

#include "OTrack.h"
#include "dmAudioKinds.h"
#include "dmMemberChain.h"
#include "dmReach.h"
#include "dmSetters.h"
#include "dmText.h"

#include "DateTime.h"
#include "MessageAction.h"
#include "PropertyEntry.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

namespace {

// The labels of the sub-picture entries: entry n names the streams n,
// n + 8, n + 16 and n + 24.
constexpr const char* kSubPicIsrcLabels[kOReciEntryCount] = {
    "ISRC in SP stream #0, #8, #16 or #24",  "ISRC in SP stream #1, #9, #17 or #25",
    "ISRC in SP stream #2, #10, #18 or #26", "ISRC in SP stream #3, #11, #19 or #27",
    "ISRC in SP stream #4, #12, #20 or #28", "ISRC in SP stream #5, #13, #21 or #29",
    "ISRC in SP stream #6, #14, #22 or #30", "ISRC in SP stream #7, #15, #23 or #31",
};

constexpr const char* kDecodingFlagLabels[kOReciDecodingFlagCount] = {
    "Decoding SP stream #0 to #7", "Decoding SP stream #8 to #15", "Decoding SP stream #16 to #23",
    "Decoding SP stream #24 to #31"};

// The distance in bytes from one array element's swizzler to the next, so that a member table
// entry can be placed by index: entry 3 lies three strides past entry 0.
constexpr int32_t kSwizzlerStride = int32_t(sizeof(TZuzIDSwizzler<ooObj>));

constexpr dmEnumText kDecodingFlagTexts[] = {{0, u"Not selected"}, {1, u"Selected"}};

// Any change of the recording information makes the owning track's VOB
// out of date; outside a track nothing is marked.
void TrackNotMultiplexed(ooObj* object) {
  // The search goes up from the object itself, so an OIsrc finds the same track as the OReci that
  // owns it. The cast gives null when no track is found, and then nothing is marked.
  if (auto* track = dynamic_cast<OTrack*>(object->FindParentOfClass(kOTrackClassId)))
    track->SetMultiplexed(false);
}

// The decoding flag a member id names (0 to 3); -1 for any other id.
int32_t DecodingFlagOf(uint32_t id) {
  // The lower bound is tested before the subtraction, because the ids are unsigned and a smaller
  // one would wrap. 0x5AC06ABA gives flag 2; 0x5AC06ABC is one past the last flag and gives -1.
  return id >= kOReciDecodingFlagFirstId && id < kOReciDecodingFlagFirstId + kOReciDecodingFlagCount
             ? int32_t(id - kOReciDecodingFlagFirstId)
             : -1;
}

// Three separate ranges: the video id, audio ids 0x20C06AA5 to 0x20C06AAC and sub-picture ids
// 0x20C06AAE to 0x20C06AB5. 0x20C06AAD lies between the last two and is in neither.
bool IsIsrcEntry(uint32_t id) {
  return id == kOReciVideoIsrcId ||
         (id >= kOReciAudioIsrcFirstId && id < kOReciAudioIsrcFirstId + kOReciEntryCount) ||
         (id >= kOReciSubPicIsrcFirstId && id < kOReciSubPicIsrcFirstId + kOReciEntryCount);
}

// CanModify and CanShow of OIsrc both rest on this list: a field left out of it would fall to the
// base class and would not follow the Validity Flag.
bool IsIsrcField(uint32_t id) {
  return id == kOIsrcValidityFlagId || id == kOIsrcCountryCodeId || id == kOIsrcCopyrightCodeId ||
         id == kOIsrcRecordingYearId || id == kOIsrcRecordingNumberId;
}

// The characters of an ISRC code: digits and upper-case letters.
bool IsCodeCharacter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); }

}  // namespace

ooClassRegistration OReci::sClass(kOReciClassId, kooObjClassId, "OReci", "Recording Information", OReci::New);
ooClassRegistration OIsrc::sClass(kOIsrcClassId, kooObjClassId, "OIsrc", "ISRC", OIsrc::New);

DM_DEFINE_PERSISTENT(OReci, ooObj, kOReciClassId)
DM_DEFINE_PERSISTENT(OIsrc, ooObj, kOIsrcClassId)

CZuzRecordMember* OReci::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(OReci, mVideoIsrc), kOReciVideoIsrcId, "ISRC in Video stream", kOIsrcClassId)
      .HandleFamily(ZUZ_FIELD_OFFSET(OReci, mAudioIsrc), kSwizzlerStride, kOReciAudioIsrcFirstId,
                    "ISRC in Audio stream #", 0, kOReciEntryCount, kOIsrcClassId);
  // These entries are added one at a time because each label names four streams, which a single
  // prefix with a running number cannot express. Offset, id and label must all move with the same
  // n.
  for (int32_t n = 0; n < kOReciEntryCount; ++n)
    own.Handle(ZUZ_FIELD_OFFSET(OReci, mSubPicIsrc) + n * kSwizzlerStride,
               kOReciSubPicIsrcFirstId + uint32_t(n), kSubPicIsrcLabels[n], kOIsrcClassId);
  // The flags are plain integers, so they step by the size of an int32_t and not by the swizzler
  // stride. Flag 2 lies 8 bytes into the array, has id 0x5AC06ABA and takes the label for streams
  // #16 to #23.
  for (int32_t n = 0; n < kOReciDecodingFlagCount; ++n)
    own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OReci, mDecodingFlag) + n * int32_t(sizeof(int32_t)),
              kOReciDecodingFlagFirstId + uint32_t(n), kDecodingFlagLabels[n]);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

OIsrc* OReci::GetVideoIsrc() { return dmReachPart<OIsrc>(this, mVideoIsrc, kOIsrcClassId); }

OIsrc* OReci::GetAudioIsrc(int32_t n) {
  // The range is tested before the array is indexed, so a negative n is turned away as well and no
  // entry is made for it.
  return n >= 0 && n < kOReciEntryCount ? dmReachPart<OIsrc>(this, mAudioIsrc[n], kOIsrcClassId) : nullptr;
}

OIsrc* OReci::GetSubPicIsrc(int32_t n) {
  return n >= 0 && n < kOReciEntryCount ? dmReachPart<OIsrc>(this, mSubPicIsrc[n], kOIsrcClassId) : nullptr;
}

// Only loads what the member refers to. The cast also turns an object of another class into null,
// so callers need a single null test.
OIsrc* OReci::GetStoredVideoIsrc() { return dynamic_cast<OIsrc*>(dmLoadOwned(mVideoIsrc)); }

OIsrc* OReci::GetStoredAudioIsrc(int32_t n) {
  return n >= 0 && n < kOReciEntryCount ? dynamic_cast<OIsrc*>(dmLoadOwned(mAudioIsrc[n])) : nullptr;
}

OIsrc* OReci::GetStoredSubPicIsrc(int32_t n) {
  return n >= 0 && n < kOReciEntryCount ? dynamic_cast<OIsrc*>(dmLoadOwned(mSubPicIsrc[n])) : nullptr;
}

int32_t OReci::GetDecodingFlag(int32_t n) const {
  return n >= 0 && n < kOReciDecodingFlagCount ? mDecodingFlag[n] : 0;
}

bool OReci::SetDecodingFlag(int32_t n, int32_t value) {
  if (n < 0 || n >= kOReciDecodingFlagCount) return false;
  // The validated value, not the one passed in, goes on to be stored, so an override of
  // ValidateDecodingFlag can correct it first. The id is built from the same n as the array index,
  // which keeps the notification and the dirty mark on the flag that changed.
  return dmSetNumber(this, mDecodingFlag[n], ValidateDecodingFlag(n, value),
                     kOReciDecodingFlagFirstId + uint32_t(n), [this, n] { OnDecodingFlagChanged(n); });
}

int32_t OReci::ValidateDecodingFlag(int32_t, int32_t value) { return value; }
void OReci::OnDecodingFlagChanged(int32_t) { TrackNotMultiplexed(this); }

// ---- recording information rows ---------------------------------------------------------------

bool OReci::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  const int32_t flag = DecodingFlagOf(id);
  // The -1 for a foreign id doubles as the signal to let the base class answer; the ISRC entry ids
  // take this way too.
  if (flag < 0) return ooObj::GetPropertyValue(entry, id, value);
  *static_cast<int32_t*>(value) = mDecodingFlag[flag];
  return true;
}

bool OReci::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  const int32_t flag = DecodingFlagOf(id);
  if (flag < 0) return ooObj::SetPropertyValue(entry, id, value);
  // Goes through the setter rather than writing the member, so that an edit in a row also marks
  // the track, notifies listeners and makes the member dirty.
  return SetDecodingFlag(flag, *static_cast<const int32_t*>(value));
}

bool OReci::CanModify(CPropertyEntry* entry, uint32_t id) {
  if (DecodingFlagOf(id) >= 0) return true;
  return ooObj::CanModify(entry, id);
}

bool OReci::CanShow(CPropertyEntry* entry, uint32_t id) {
  return IsIsrcEntry(id) || DecodingFlagOf(id) >= 0 || ooObj::CanShow(entry, id);
}

// Each entry row opens its ISRC, made and attached first when missing.
void OReci::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  // The base class has already been called at this point, so a null group skips just the rows of
  // this class.
  if (!group) return;
  // The getters used here make what is missing, so listing the rows of a new recording information
  // can create up to 17 ISRC objects: one for the video, eight for audio and eight for
  // sub-pictures. Code that must not create them uses the GetStored functions instead.
  group->AddEntry(GetVideoIsrc(), kOReciVideoIsrcId, PropertyKind("obj "), false);
  for (int32_t n = 0; n < kOReciEntryCount; ++n)
    group->AddEntry(GetAudioIsrc(n), kOReciAudioIsrcFirstId + uint32_t(n), PropertyKind("obj "), false);
  for (int32_t n = 0; n < kOReciEntryCount; ++n)
    group->AddEntry(GetSubPicIsrc(n), kOReciSubPicIsrcFirstId + uint32_t(n), PropertyKind("obj "), false);
  // The flags are members of this object, so it is passed as the row's object, unlike the entries
  // above. AddEnum supplies the texts for these "enum" rows.
  for (int32_t n = 0; n < kOReciDecodingFlagCount; ++n)
    group->AddEntry(this, kOReciDecodingFlagFirstId + uint32_t(n), PropertyKind("enum"), false);
}

void OReci::AddEnum(CPropertyEntry* entry) {
  // The null test comes first because the tag is read from the entry; a null entry is handed to
  // the base class.
  if (entry && DecodingFlagOf(entry->GetTag()) >= 0)
    dmAddEnumTexts(entry, kDecodingFlagTexts);
  else
    ooObj::AddEnum(entry);
}

OIsrc::OIsrc() {
  // Both defaults have the length and the characters that CheckCode demands, so a new ISRC already
  // holds codes its own setters would accept.
  dmStoreText(mCountryCode, u"ZZ");
  dmStoreText(mCopyrightCode, u"ZZZ");
  // The remainder keeps the year within the 0 to 99 that SetRecordingYear accepts; a result of
  // 102, for example, would be stored as 2.
  mRecordingYear = uint32_t(GetYearWithinCentury() % 100);
}

CZuzRecordMember* OIsrc::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // The data types follow the C++ fields: a char for the one-byte flag, Unicode text for the two
  // code arrays and longs for the year and the number. A field that changes its type needs its
  // entry here changed with it.
  own.Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OIsrc, mValidityFlag), kOIsrcValidityFlagId, "Validity Flag")
      .Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OIsrc, mCountryCode), kOIsrcCountryCodeId, "Country Code")
      .Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OIsrc, mCopyrightCode), kOIsrcCopyrightCodeId,
             "Copyright Code")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OIsrc, mRecordingYear), kOIsrcRecordingYearId,
             "Recording Year")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OIsrc, mRecordingNumber), kOIsrcRecordingNumberId,
             "Recording Number");
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

MString OIsrc::GetCountryCode() const { return dmReadText(mCountryCode); }
MString OIsrc::GetCopyrightCode() const { return dmReadText(mCopyrightCode); }

bool OIsrc::SetValidityFlag(uint8_t flag) {
  // The raw bytes are compared, so going from 1 to 2 counts as a change although GetValidityFlag
  // answers true for both.
  if (flag == mValidityFlag) return false;
  // Stored before anyone is notified, because a listener that asks CanModify in response must
  // already get the answer for the new flag.
  mValidityFlag = flag;
  TrackNotMultiplexed(this);
  // The other four values have not changed, but whether their rows may be edited depends on this
  // flag, so their listeners are told as well.
  for (const uint32_t id : {kOIsrcValidityFlagId, kOIsrcCountryCodeId, kOIsrcCopyrightCodeId,
                            kOIsrcRecordingYearId, kOIsrcRecordingNumberId})
    Notify(int32_t(id), 0, 0);
  Notify(kOIsrcRowsChangedMessage, 0, 0);
  MakeDirty(kOIsrcValidityFlagId);
  return true;
}

// The codes are written into the navigation packs as ASCII text in the
// ISRC's own alphabet: a character outside it is refused here rather than
// lost there.
MString OIsrc::CheckCode(const MString& code, size_t length, const char16_t* stored, const char16_t* error) {
  std::u16string upper(code.c_str());
  // The length must match exactly, so an empty code is refused too. It is counted in UTF-16 units,
  // up to the first null character.
  bool valid = upper.size() == length;
  for (char16_t& c : upper) {
    // Only a to z are shifted, by plain arithmetic and without any locale: "jp" becomes "JP". An
    // accented letter stays as it is and fails the test that follows.
    if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
    valid = valid && IsCodeCharacter(c);
  }
  if (valid) return MString(upper.c_str());
  CMessageAction::Error(this, error);
  // Handing back the stored text lets the setters go on to StoreCode without a separate failure
  // path: it finds nothing to change and answers false.
  return dmReadText(stored);
}

bool OIsrc::StoreCode(char16_t* field, const MString& code, uint32_t memberId) {
  // An unchanged text ends here, so that setting the same code again neither marks the track nor
  // notifies anyone. The comparison is with the upper-cased code: "jp" over a stored "JP" is no
  // change.
  if (!dmStoreText(field, code.c_str())) return false;
  TrackNotMultiplexed(this);
  Notify(int32_t(memberId), 0, 0);
  MakeDirty(memberId);
  return true;
}

bool OIsrc::SetCountryCode(const MString& code) {
  const MString checked = CheckCode(code, 2, mCountryCode, u"Country code shall be described 2 characters.");
  return StoreCode(mCountryCode, checked, kOIsrcCountryCodeId);
}

bool OIsrc::SetCopyrightCode(const MString& code) {
  const MString checked =
      CheckCode(code, 3, mCopyrightCode, u"Copyright code shall be described 3 characters.");
  return StoreCode(mCopyrightCode, checked, kOIsrcCopyrightCodeId);
}

bool OIsrc::SetRecordingYear(uint32_t year) {
  // The value is unsigned, so the upper limit is the only test needed. A whole year such as 2002
  // is refused here; reducing it is left to SetPropertyValue.
  if (year > 99) {
    CMessageAction::Error(this, u"Recording year shall be described 2 numerical characters.");
    return false;
  }
  return dmSetNumber(this, mRecordingYear, year, kOIsrcRecordingYearId,
                     [this] { TrackNotMultiplexed(this); });
}

bool OIsrc::SetRecordingNumber(uint32_t number) {
  // Five digits at most: 99999 is accepted and 100000 is refused, leaving the stored number as it
  // was.
  if (number > 99999) {
    CMessageAction::Error(this, u"Recording number shall be described 5 numerical characters.");
    return false;
  }
  return dmSetNumber(this, mRecordingNumber, number, kOIsrcRecordingNumberId,
                     [this] { TrackNotMultiplexed(this); });
}

// ---- ISRC rows ----------------------------------------------------------------------------------

bool OIsrc::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // The id decides what the untyped pointer must point to: a uint8_t for the flag, an MString for
  // the codes and a uint32_t for the year and the number. SetPropertyValue expects the same types,
  // so the two must be changed together.
  switch (id) {
    case kOIsrcValidityFlagId:
      *static_cast<uint8_t*>(value) = mValidityFlag;
      return true;
    case kOIsrcCountryCodeId:
      *static_cast<MString*>(value) = GetCountryCode();
      return true;
    case kOIsrcCopyrightCodeId:
      *static_cast<MString*>(value) = GetCopyrightCode();
      return true;
    case kOIsrcRecordingYearId:
      *static_cast<uint32_t*>(value) = mRecordingYear;
      return true;
    case kOIsrcRecordingNumberId:
      *static_cast<uint32_t*>(value) = mRecordingNumber;
      return true;
    default:
      return ooObj::GetPropertyValue(entry, id, value);
  }
}

// A year moving in through a paste or an import may be a whole year
// (2002): its last two digits are taken.
bool OIsrc::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOIsrcValidityFlagId:
      return SetValidityFlag(*static_cast<const uint8_t*>(value));
    case kOIsrcCountryCodeId:
      return SetCountryCode(*static_cast<const MString*>(value));
    case kOIsrcCopyrightCodeId:
      return SetCopyrightCode(*static_cast<const MString*>(value));
    case kOIsrcRecordingYearId: {
      const uint32_t year = *static_cast<const uint32_t*>(value);
      // With an entry that is moving in, 2002 becomes 2 and 1998 becomes 98. Without an entry, or
      // in an ordinary edit, the year goes on unreduced, and 2002 meets the setter's error.
      return SetRecordingYear(entry && entry->GetMovingIn() ? year % 100 : year);
    }
    case kOIsrcRecordingNumberId:
      return SetRecordingNumber(*static_cast<const uint32_t*>(value));
    default:
      return ooObj::SetPropertyValue(entry, id, value);
  }
}

bool OIsrc::CanModify(CPropertyEntry* entry, uint32_t id) {
  // The flag itself must stay editable whatever its value: while it is 0 the other rows are
  // locked, and this row is the way to unlock them.
  if (id == kOIsrcValidityFlagId) return true;
  // This governs the rows only; the setters do not look at the flag and accept a code or number
  // while it is 0.
  if (IsIsrcField(id)) return mValidityFlag != 0;
  return ooObj::CanModify(entry, id);
}

bool OIsrc::CanShow(CPropertyEntry* entry, uint32_t id) {
  // The fields are shown even while CanModify refuses them, so the values of an ISRC that is not
  // valid can still be read.
  return IsIsrcField(id) || ooObj::CanShow(entry, id);
}

void OIsrc::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (!group) return;
  // The row kinds must agree with the types that GetPropertyValue writes: the "bool" row is served
  // by a uint8_t, the "text" rows by an MString and the "ulng" rows by a uint32_t.
  group->AddEntry(this, kOIsrcValidityFlagId, PropertyKind("bool"), false);
  group->AddEntry(this, kOIsrcCountryCodeId, PropertyKind("text"), false);
  group->AddEntry(this, kOIsrcCopyrightCodeId, PropertyKind("text"), false);
  group->AddEntry(this, kOIsrcRecordingYearId, PropertyKind("ulng"), false);
  group->AddEntry(this, kOIsrcRecordingNumberId, PropertyKind("ulng"), false);
}

// None of the rows added above is an "enum" row, so there are no texts to add here.
void OIsrc::AddEnum(CPropertyEntry* entry) { ooObj::AddEnum(entry); }
