// A program that links the data model library alone: after
// RegisterDataModelClasses every track, stream, recording and subtitle
// class is found by its id and its display label, withdrawing takes them
// away, and a subclass registered before its bases gets the same member
// table as in the usual order.
#include "DataModelRegistration.h"
#include "OStillTrack.h"

#include "ooClassRegistration.h"
#include "ooObjectCache.h"

#include "ZuzMember.h"
#include "ZuzMetaClass.h"
#include "ZuzRecordMember.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The labels of the class's whole member table, in record order.
std::vector<std::string> MemberLabels(uint32_t classId) {
  std::vector<std::string> labels;
  CZuzMetaClassBase* meta = CZuzMetaClassBase::FindByID(classId);
  CZuzRecordMember* table = meta ? meta->GetMembers() : nullptr;
  for (const CZuzMember* member = table ? table->GetMembers() : nullptr; member; member = member->GetNext())
    labels.emplace_back(member->GetLabel());
  return labels;
}

TEST(TrackClassesAlone, FindsEveryClassByIdAndNameAfterRegistration) {
  const struct {
    int32_t id;
    const char* label;
  } classes[] = {
      {180, "Track Abstract"},
      {181, "Track Folder"},
      {182, "Track"},
      {183, "Video Track"},
      {184, "Still Track"},
      {185, "Still Show Track"},
      {186, "Still Menu Track"},
      {187, "Slide Show Track"},
      {188, "Default Track"},
      {152, "Track Data Stream"},
      {153, "Audio Stream"},
      {154, "Sub-Picture Stream"},
      {155, "Image Stream"},
      {156, "Video Stream"},
      {157, "Main Video Stream"},
      {137, "AlternativeVideo"},
      {158, "Still Stream"},
      {159, "Highlight Stream"},
      {160, "Story"},
      {161, "Angle"},
      {162, "Slide Show Stream"},
      {163, "Still Show Stream"},
      {164, "Still Menu Stream"},
      {165, "Web Stream"},
      {273, "Recording Information"},
      {274, "ISRC"},
      {107, "Sub-Title"},
  };
  RegisterDataModelClasses();
  for (const auto& entry : classes) {
    EXPECT_NE(CZuzMetaClassBase::FindByID(uint32_t(entry.id)), nullptr) << entry.id;
    EXPECT_EQ(GetClassIdByName(entry.label), entry.id) << entry.label;
  }
  const std::vector<std::string> usual = MemberLabels(kOStillMenuTrackClassId);
  ASSERT_FALSE(usual.empty());
  EXPECT_EQ(usual.back(), "Still Stream");
  ooObjectHolder::Clear();
  WithdrawDataModelClasses();
  for (const auto& entry : classes) {
    EXPECT_EQ(CZuzMetaClassBase::FindByID(uint32_t(entry.id)), nullptr) << entry.id;
    EXPECT_EQ(GetClassIdByName(entry.label), 0) << entry.label;
  }

  // The most derived still track first, then everything.
  ooRegisterObjectLayerClasses();
  OStillMenuTrack::Register();
  EXPECT_EQ(MemberLabels(kOStillMenuTrackClassId), usual);
  RegisterDataModelClasses();
  EXPECT_EQ(MemberLabels(kOStillMenuTrackClassId), usual);
  EXPECT_EQ(MemberLabels(kOStillTrackClassId), usual);
  CZuzMetaClassBase* menu = CZuzMetaClassBase::FindByID(kOStillMenuTrackClassId);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetParentID(0), uint32_t(kOStillShowTrackClassId));
  ooObjectHolder::Clear();
}

}  // namespace
