// Fade, scroll and wipe commands: member tables and owned parts, their
// start time, the scroll's and the wipe's type, and their rows.
#include "OSubPicDcsEffect.h"

#include "ODcsStream.h"
#include "dmAudioKinds.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "ORGBColor.h"

#include "PropertyEntry.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

// The class ID, the parent ID and the parent class are given again in DM_DEFINE_PERSISTENT and
// dmFinishMetaClass below. All three kinds hang directly under OSubPicDcsTimed (103), so a change
// of base has to be made in every one of these places.
ooClassRegistration OSubPicDcsFade::sClass(kOSubPicDcsFadeClassId, kOSubPicDcsTimedClassId, "OSubPicDcsFade",
                                           "Fade", OSubPicDcsFade::New);
ooClassRegistration OSubPicDcsScroll::sClass(kOSubPicDcsScrollClassId, kOSubPicDcsTimedClassId,
                                             "OSubPicDcsScroll", "Scroll", OSubPicDcsScroll::New);
ooClassRegistration OSubPicDcsWipe::sClass(kOSubPicDcsWipeClassId, kOSubPicDcsTimedClassId, "OSubPicDcsWipe",
                                           "Wipe", OSubPicDcsWipe::New);

DM_DEFINE_PERSISTENT(OSubPicDcsFade, OSubPicDcsTimed, kOSubPicDcsFadeClassId)
DM_DEFINE_PERSISTENT(OSubPicDcsScroll, OSubPicDcsTimed, kOSubPicDcsScrollClassId)
DM_DEFINE_PERSISTENT(OSubPicDcsWipe, OSubPicDcsTimed, kOSubPicDcsWipeClassId)

CZuzRecordMember* OSubPicDcsFade::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  // The pattern shared by the three InitMetaClass methods: registration begins, a chain gathers
  // only this class's own members, then dmFinishMetaClass takes the chain together with the
  // caller's member list and class ID, with OSubPicDcsTimed as the base.
  sClass.Begin();
  dmMemberChain own;
  // Each entry ties a field's offset to an ID, a label and the class of the part. The same IDs
  // drive CanModify and AddPropertyEntry, and the same class ID is passed by the getter, so a new
  // part has to be added in all of them.
  own.Handle(ZUZ_FIELD_OFFSET(OSubPicDcsFade, mStartContrast), kOSubPicDcsFadeStartContrastId,
             "Start Contrast", kOContrastClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsFade, mStopContrast), kOSubPicDcsFadeStopContrastId, "Stop Contrast",
              kOContrastClassId);
  return dmFinishMetaClass<OSubPicDcsTimed>(sClass, own.Take(), members, classId);
}

// Code that knows only an OSubPicDcs gets the start contrast; the stop contrast can be reached
// only through the fade's own type.
OContrast* OSubPicDcsFade::GetContrast() { return GetStartContrast(); }
// By the rule the base declares, a part is made when missing, so asking for it may change the
// command and is no plain read.
OContrast* OSubPicDcsFade::GetStartContrast() {
  return dmReachPart<OContrast>(this, mStartContrast, kOContrastClassId);
}
OContrast* OSubPicDcsFade::GetStopContrast() {
  return dmReachPart<OContrast>(this, mStopContrast, kOContrastClassId);
}

// The time is moved before the base sees it, so any validation there works on the moved time:
// 00:00:00:00 goes in as 00:00:00:01, a later time goes in as it is. The move happens with
// validate false too.
bool OSubPicDcsFade::SetStartTimeToVideo(const CTimecode& time, bool validate) {
  return OSubPicDcsTimed::SetStartTimeToVideo(NotAtTheVeryStart(time), validate);
}

// Both of the fade's own members are parts, not plain values, so there is nothing to answer here,
// and SetPropertyValue likewise leaves every ID to the base.
bool OSubPicDcsFade::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  return OSubPicDcsTimed::GetPropertyValue(entry, id, value);
}

bool OSubPicDcsFade::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  return OSubPicDcsTimed::SetPropertyValue(entry, id, value);
}

// The two contrasts are allowed without asking the base, so a refusal there cannot lock them;
// every other ID is the base's decision.
bool OSubPicDcsFade::CanModify(CPropertyEntry* entry, uint32_t id) {
  return id == kOSubPicDcsFadeStartContrastId || id == kOSubPicDcsFadeStopContrastId ||
         OSubPicDcsTimed::CanModify(entry, id);
}

bool OSubPicDcsFade::CanShow(CPropertyEntry* entry, uint32_t id) {
  return OSubPicDcsTimed::CanShow(entry, id);
}

// The base's rows go in first, so the fade's own follow them. The base is called even for a null
// group, but the return then comes before the getters are asked for the parts.
void OSubPicDcsFade::AddPropertyEntry(CPropertyEntry* group) {
  OSubPicDcsTimed::AddPropertyEntry(group);
  if (!group) return;
  // The row is given the contrast itself, not the fade, as the object it belongs to.
  group->AddEntry(GetStartContrast(), kOSubPicDcsFadeStartContrastId, PropertyKind("ctst"), false);
  group->AddEntry(GetStopContrast(), kOSubPicDcsFadeStopContrastId, PropertyKind("ctst"), false);
}

void OSubPicDcsFade::AddEnum(CPropertyEntry* entry) { OSubPicDcsTimed::AddEnum(entry); }

CZuzRecordMember* OSubPicDcsScroll::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // The type is the one plain value here and is described as a long to match the int32_t field;
  // the four entries after it are handles to parts.
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OSubPicDcsScroll, mType), kOSubPicDcsScrollTypeId, "Type")
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsScroll, mImageArea), kOSubPicDcsImageAreaId, "Image Area",
              kOImageAreaClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsScroll, mDisplayArea), kOSubPicDcsDisplayAreaId, "Display Area",
              kODisplayAreaClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsScroll, mPixelArea), kOSubPicDcsPixelAreaId, "Pixel Area",
              kOPixelAreaClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsScroll, mContrast), kOSubPicDcsContrastId, "Contrast",
              kOContrastClassId);
  return dmFinishMetaClass<OSubPicDcsTimed>(sClass, own.Take(), members, classId);
}

// The contrast is reached whatever the type is; a scroll out only hides its row, in CanShow, and
// the part itself stays.
OContrast* OSubPicDcsScroll::GetContrast() {
  return dmReachPart<OContrast>(this, mContrast, kOContrastClassId);
}
OImageArea* OSubPicDcsScroll::GetImageArea() {
  return dmReachPart<OImageArea>(this, mImageArea, kOImageAreaClassId);
}
ODisplayArea* OSubPicDcsScroll::GetDisplayArea() {
  return dmReachPart<ODisplayArea>(this, mDisplayArea, kODisplayAreaClassId);
}
OPixelArea* OSubPicDcsScroll::GetPixelArea() {
  return dmReachPart<OPixelArea>(this, mPixelArea, kOPixelAreaClassId);
}

bool OSubPicDcsScroll::SetType(int32_t value) {
  // Setting the type it already has ends here, with no notice and no dirty mark.
  if (value == mType) return false;
  // Stored before the hook and the notices, so whoever reacts to them reads the new type from
  // GetType.
  mType = value;
  TypeChanged();
  Notify(int32_t(kOSubPicDcsScrollTypeId), 0, 0);
  // The contrast's value has not changed, but whether its row shows depends on the type: going
  // from Down In (1) to Down Out (2) hides it.
  Notify(int32_t(kOSubPicDcsContrastId), 0, 0);
  Notify(kOSubPicDcsScrollTypeChangedMessage, 0, 0);
  // Only the type is marked, since the notice about the contrast concerned its row and not its
  // contents.
  MakeDirty(kOSubPicDcsScrollTypeId);
  return true;
}

// The same move off 00:00:00:00 as for the fade, made before the base places the command.
bool OSubPicDcsScroll::SetStartTimeToVideo(const CTimecode& time, bool validate) {
  return OSubPicDcsTimed::SetStartTimeToVideo(NotAtTheVeryStart(time), validate);
}

bool OSubPicDcsScroll::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // For the type, value must point to an int32_t that receives it; other IDs are passed on with
  // value untouched.
  if (id != kOSubPicDcsScrollTypeId) return OSubPicDcsTimed::GetPropertyValue(entry, id, value);
  *static_cast<int32_t*>(value) = mType;
  return true;
}

bool OSubPicDcsScroll::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOSubPicDcsScrollTypeId) return OSubPicDcsTimed::SetPropertyValue(entry, id, value);
  // The result is whether the type changed, so false for this ID can simply mean that the value
  // was already set.
  return SetType(*static_cast<const int32_t*>(value));
}

bool OSubPicDcsScroll::CanModify(CPropertyEntry* entry, uint32_t id) {
  // These are the scroll's own type and parts, each open to change at all times. The contrast
  // stays modifiable even while CanShow hides it.
  switch (id) {
    case kOSubPicDcsScrollTypeId:
    case kOSubPicDcsImageAreaId:
    case kOSubPicDcsDisplayAreaId:
    case kOSubPicDcsPixelAreaId:
    case kOSubPicDcsContrastId:
      return true;
    default:
      return OSubPicDcsTimed::CanModify(entry, id);
  }
}

// A scroll out takes the contrast the lines already have.
bool OSubPicDcsScroll::CanShow(CPropertyEntry* entry, uint32_t id) {
  // Types 2 and 4 hide the contrast whatever the base says. For types 1 and 3 the base still
  // decides, as it does for every other ID.
  if (id == kOSubPicDcsContrastId && (mType == kDcsScrollDownOut || mType == kDcsScrollUpOut)) return false;
  return OSubPicDcsTimed::CanShow(entry, id);
}

void OSubPicDcsScroll::AddPropertyEntry(CPropertyEntry* group) {
  OSubPicDcsTimed::AddPropertyEntry(group);
  if (!group) return;
  // The type is a field of the scroll, so its row belongs to the scroll, which reads, sets and
  // lists it through the methods here; the rows below belong to the parts.
  group->AddEntry(this, kOSubPicDcsScrollTypeId, PropertyKind("enum"), false);
  group->AddEntry(GetImageArea(), kOSubPicDcsImageAreaId, PropertyKind("rect"), false);
  group->AddEntry(GetDisplayArea(), kOSubPicDcsDisplayAreaId, PropertyKind("rect"), false);
  group->AddEntry(GetPixelArea(), kOSubPicDcsPixelAreaId, PropertyKind("pxar"), false);
  // Added for every type, also when it is hidden at the moment, so that a later change to a scroll
  // in has a row to show.
  group->AddEntry(GetContrast(), kOSubPicDcsContrastId, PropertyKind("ctst"), false);
}

void OSubPicDcsScroll::AddEnum(CPropertyEntry* entry) {
  // A null entry, or one with another tag, goes to the base.
  if (entry && entry->GetTag() == kOSubPicDcsScrollTypeId) {
    // Each number is the value kept in mType, paired with the text shown for it. A new type needs
    // a pair here, and a place in CanShow's test if it scrolls out.
    static constexpr dmEnumText kScrollTypes[] = {{kDcsScrollDownIn, u"Down In"},
                                                  {kDcsScrollDownOut, u"Down Out"},
                                                  {kDcsScrollUpIn, u"Up In"},
                                                  {kDcsScrollUpOut, u"Up Out"}};
    dmAddEnumTexts(entry, kScrollTypes);
    return;
  }
  OSubPicDcsTimed::AddEnum(entry);
}

CZuzRecordMember* OSubPicDcsWipe::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // After the type come ten handles. Two of them are pixel areas, three are colours and three are
  // contrasts, so the class alone does not tell them apart: each needs its own field and its own
  // ID.
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OSubPicDcsWipe, mType), kOSubPicDcsWipeTypeId, "Type")
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsWipe, mImageArea), kOSubPicDcsImageAreaId, "Image Area",
              kOImageAreaClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsWipe, mDisplayArea), kOSubPicDcsDisplayAreaId, "Display Area",
              kODisplayAreaClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsWipe, mPixelArea), kOSubPicDcsPixelAreaId, "Pixel Area",
              kOPixelAreaClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsWipe, mColor), kOSubPicDcsColorId, "Color", kOColorClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsWipe, mContrast), kOSubPicDcsContrastId, "Contrast",
              kOContrastClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsWipe, mWipePixelArea), kOSubPicDcsWipePixelAreaId, "Wipe Pixel Area",
              kOPixelAreaClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsWipe, mInitialColor), kOSubPicDcsWipeInitialColorId, "Initial Color",
              kOColorClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsWipe, mInitialContrast), kOSubPicDcsWipeInitialContrastId,
              "Initial Contrast", kOContrastClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsWipe, mChangeColor), kOSubPicDcsWipeChangeColorId, "Change Color",
              kOColorClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsWipe, mChangeContrast), kOSubPicDcsWipeChangeContrastId,
              "Change Contrast", kOContrastClassId);
  return dmFinishMetaClass<OSubPicDcsTimed>(sClass, own.Take(), members, classId);
}

OColor* OSubPicDcsWipe::GetColor() { return dmReachPart<OColor>(this, mColor, kOColorClassId); }
OContrast* OSubPicDcsWipe::GetContrast() {
  return dmReachPart<OContrast>(this, mContrast, kOContrastClassId);
}
OImageArea* OSubPicDcsWipe::GetImageArea() {
  return dmReachPart<OImageArea>(this, mImageArea, kOImageAreaClassId);
}
ODisplayArea* OSubPicDcsWipe::GetDisplayArea() {
  return dmReachPart<ODisplayArea>(this, mDisplayArea, kODisplayAreaClassId);
}
OPixelArea* OSubPicDcsWipe::GetPixelArea() {
  return dmReachPart<OPixelArea>(this, mPixelArea, kOPixelAreaClassId);
}
// The inner one of the wipe's two pixel areas; the base's area rules reach it through this
// override to keep its lines within those of GetPixelArea.
OPixelArea* OSubPicDcsWipe::GetWipePixelArea() {
  return dmReachPart<OPixelArea>(this, mWipePixelArea, kOPixelAreaClassId);
}
bool OSubPicDcsWipe::SetType(int32_t value) {
  // The comparison uses the validated type, so a value that an override of ValidateType turns into
  // the current type counts as no change.
  const int32_t type = ValidateType(value);
  if (type == mType) return false;
  mType = type;
  TypeChanged();
  // One notice is enough here, unlike for the scroll, because no row of the wipe shows or hides by
  // its type.
  Notify(int32_t(kOSubPicDcsWipeTypeId), 0, 0);
  MakeDirty(kOSubPicDcsWipeTypeId);
  return true;
}
// The initial and change parts are not in the OSubPicDcs interface, so callers need the wipe's own
// type to reach them, while GetColor and GetContrast answer through the base.
OColor* OSubPicDcsWipe::GetInitialColor() { return dmReachPart<OColor>(this, mInitialColor, kOColorClassId); }
OContrast* OSubPicDcsWipe::GetInitialContrast() {
  return dmReachPart<OContrast>(this, mInitialContrast, kOContrastClassId);
}
OColor* OSubPicDcsWipe::GetChangeColor() { return dmReachPart<OColor>(this, mChangeColor, kOColorClassId); }
OContrast* OSubPicDcsWipe::GetChangeContrast() {
  return dmReachPart<OContrast>(this, mChangeContrast, kOContrastClassId);
}

// A wipe asked to start at 00:00:00:00 is handed to the base as 00:00:00:01, whether or not
// validation is wanted.
bool OSubPicDcsWipe::SetStartTimeToVideo(const CTimecode& time, bool validate) {
  return OSubPicDcsTimed::SetStartTimeToVideo(NotAtTheVeryStart(time), validate);
}

bool OSubPicDcsWipe::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOSubPicDcsWipeTypeId) return OSubPicDcsTimed::GetPropertyValue(entry, id, value);
  *static_cast<int32_t*>(value) = mType;
  return true;
}

bool OSubPicDcsWipe::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOSubPicDcsWipeTypeId) return OSubPicDcsTimed::SetPropertyValue(entry, id, value);
  // SetType does the announcing and marking, so a change made through a property row has the same
  // effects as a direct call.
  return SetType(*static_cast<const int32_t*>(value));
}

bool OSubPicDcsWipe::CanModify(CPropertyEntry* entry, uint32_t id) {
  // The list matches the wipe's member table: the type and its ten parts. A member left out would
  // fall to the base's answer.
  switch (id) {
    case kOSubPicDcsWipeTypeId:
    case kOSubPicDcsImageAreaId:
    case kOSubPicDcsDisplayAreaId:
    case kOSubPicDcsPixelAreaId:
    case kOSubPicDcsColorId:
    case kOSubPicDcsContrastId:
    case kOSubPicDcsWipePixelAreaId:
    case kOSubPicDcsWipeInitialColorId:
    case kOSubPicDcsWipeInitialContrastId:
    case kOSubPicDcsWipeChangeColorId:
    case kOSubPicDcsWipeChangeContrastId:
      return true;
    default:
      return OSubPicDcsTimed::CanModify(entry, id);
  }
}

bool OSubPicDcsWipe::CanShow(CPropertyEntry* entry, uint32_t id) {
  return OSubPicDcsTimed::CanShow(entry, id);
}

void OSubPicDcsWipe::AddPropertyEntry(CPropertyEntry* group) {
  OSubPicDcsTimed::AddPropertyEntry(group);
  if (!group) return;
  // Only this row belongs to the wipe itself; the ten below belong to its parts and follow the
  // order of the member table.
  group->AddEntry(this, kOSubPicDcsWipeTypeId, PropertyKind("enum"), false);
  group->AddEntry(GetImageArea(), kOSubPicDcsImageAreaId, PropertyKind("rect"), false);
  group->AddEntry(GetDisplayArea(), kOSubPicDcsDisplayAreaId, PropertyKind("rect"), false);
  group->AddEntry(GetPixelArea(), kOSubPicDcsPixelAreaId, PropertyKind("pxar"), false);
  group->AddEntry(GetColor(), kOSubPicDcsColorId, PropertyKind("colr"), false);
  group->AddEntry(GetContrast(), kOSubPicDcsContrastId, PropertyKind("ctst"), false);
  group->AddEntry(GetWipePixelArea(), kOSubPicDcsWipePixelAreaId, PropertyKind("pxar"), false);
  group->AddEntry(GetInitialColor(), kOSubPicDcsWipeInitialColorId, PropertyKind("colr"), false);
  group->AddEntry(GetInitialContrast(), kOSubPicDcsWipeInitialContrastId, PropertyKind("ctst"), false);
  group->AddEntry(GetChangeColor(), kOSubPicDcsWipeChangeColorId, PropertyKind("colr"), false);
  group->AddEntry(GetChangeContrast(), kOSubPicDcsWipeChangeContrastId, PropertyKind("ctst"), false);
}

void OSubPicDcsWipe::AddEnum(CPropertyEntry* entry) {
  if (entry && entry->GetTag() == kOSubPicDcsWipeTypeId) {
    // The values are the wipe's own: 1 is Left here but Down In for a scroll, so a type number
    // means nothing without the kind of command.
    static constexpr dmEnumText kWipeTypes[] = {{kDcsWipeLeft, u"Left"}, {kDcsWipeRight, u"Right"}};
    dmAddEnumTexts(entry, kWipeTypes);
    return;
  }
  OSubPicDcsTimed::AddEnum(entry);
}
