// A program that links the data model library alone (no test support that
// could register classes for it): after RegisterDataModelClasses every
// data-model class is found by its id and by its display label,
// the disc-root provider is installed, and withdrawing takes them away.
#include "DataModelRegistration.h"
#include "ODVD.h"

#include "ooClassRegistration.h"
#include "ooDataModelFaces.h"
#include "ooObjectCache.h"

#include "ZuzMetaClass.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Runs one full cycle in a single process: register, look up, use the root of no file, clear,
// withdraw, look up again, register again. The steps build on each other, so moving one changes
// what the later checks prove.
TEST(DataModelAlone, FindsEveryClassByIdAndNameAfterRegistration) {
  // Each row is checked in both directions: for {59, "DVD"}, id 59 must find a meta class and
  // "DVD" must give back 59. The loops see just these rows, so a class left out of the table goes
  // unnoticed here.
  const struct {
    int32_t id;
    const char* label;
  } classes[] = {
      {59, "DVD"},
      {200, "Project Info"},
      {201, "Layout Info"},
      {202, "Disc Info"},
      {204, "Jacket Info"},
      {205, "Text Data Info"},
      {206, "Encryption Info"},
      {207, "Encrypt Key"},
      {208, "CMI Information"},
      {210, "Default Setting of Data Editor"},
      {211, "Still Settings"},
      {212, "Sub-picture Settings"},
      {213, "Default Setting of Track Editor"},
      {215, "Default Setting"},
      {216, "Default Subtitle Text"},
      {217, "Track Editor Langues Settings"},
      {218, "Language Setting"},
      {220, "Parental Country"},
      {221, "Parental Level"},
      {230, "Action"},
      {232, "Video Space"},
      {233, "Video Manager"},
      {234, "VTS"},
      {235, "Domain"},
      {236, "Language"},
      {237, "Title"},
      {170, "Scene"},
      {171, "Video Scene"},
      {172, "Angle Scene"},
      {173, "Story Scene"},
      {174, "Scene Abstract"},
      {101, "Sub-Picture DCS"},
      {102, "Display Start"},
      {103, "Timed DCS"},
      {104, "Fade"},
      {105, "Scroll"},
      {106, "Wipe"},
      {109, "Image Area"},
      {110, "Display Area"},
      {111, "Pixel Area"},
      {112, "Display Stop"},
      {151, "DCS Stream"},
      {131, "Audio Play"},
      {132, "Video Play"},
      {133, "Alternative Video Play"},
      {134, "Sub-Picture Play"},
      {135, "Still Play"},
      {136, "Highlight Play"},
      {138, "Main Video Play"},
      {139, "Track Play"},
      {140, "Button"},
      {141, "Button Color"},
      {280, "Angle Play"},
      {281, "Story Play"},
      {282, "Slide Show Play"},
      {283, "Still Show Play"},
      {284, "Still Menu Play"},
      {80, "Data"},
      {81, "Data Folder"},
      {82, "Data File"},
      {88, "Data Abstract"},
      {83, "Image"},
      {84, "MPEG Video"},
      {85, "Still"},
      {86, "Yuv Still"},
      {87, "Encoded Still"},
      {95, "Video"},
      {96, "Chapter Break"},
      {100, "Sub-Picture"},
      {90, "Audio"},
      {91, "AC3 Audio"},
      {92, "Pcm Audio"},
      {93, "MPEG Audio"},
      {94, "DTS Audio"},
      {271, "Scenario"},
      {290, "Template Abstract"},
      {291, "Template"},
      {292, "Template Folder"},
  };
  RegisterDataModelClasses();
  RegisterDataModelClasses();  // a second call changes nothing
  // The expectations don't stop the loop, so one run reports every failing row, and the streamed
  // id or label tells which.
  for (const auto& entry : classes) {
    EXPECT_NE(CZuzMetaClassBase::FindByID(uint32_t(entry.id)), nullptr) << entry.id;
    EXPECT_EQ(GetClassIdByName(entry.label), entry.id) << entry.label;
  }
  // The provider is installed; without a database the root is the one
  // process-wide root of no file.
  EXPECT_NE(ODVDFace::Installed(), nullptr);
  // Kept in a local so the second call can be compared by address; the assert guards the
  // dereference below.
  ODVD* root = ODVD::GetDVD(nullptr);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(ODVD::GetDVD(nullptr), root);
  EXPECT_EQ(root->GetDatabase(), nullptr);
  // Clears the object holder while the classes are still registered; root is not touched after
  // this.
  ooObjectHolder::Clear();
  WithdrawDataModelClasses();
  // Withdrawal is checked by id alone here; the labels are not looked up again.
  for (const auto& entry : classes)
    EXPECT_EQ(CZuzMetaClassBase::FindByID(uint32_t(entry.id)), nullptr) << entry.id;
  EXPECT_EQ(ODVDFace::Installed(), nullptr);
  // Shows that withdrawing is not final: a later registration brings the classes back, with "VTS"
  // standing for the whole table. It also leaves them registered when the test ends.
  RegisterDataModelClasses();
  EXPECT_EQ(GetClassIdByName("VTS"), 234);
}

}  // namespace
