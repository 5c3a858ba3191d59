// The fixture of the track stream settings' tests, with and without the
// dialog: a project with a track folder (dmTrackTest), nothing selected
// before and after, and no dialog maker left installed.
#pragma once

#include <initializer_list>

#include "Services.h"
#include "ShellServices.h"
#include "TrackStreamSettings.h"
#include "dmTrackTest.h"
#include "ooObjectSelect.h"

class ShellTrackSettingsTest : public dmTrackTest {
 protected:
  void SetUp() override {
    dmTrackTest::SetUp();
    ooObj::DeselectAll();
  }
  void TearDown() override {
    ooObj::DeselectAll();
    dmTrackTest::TearDown();
  }
  // The dialog a test installs goes back after it.
  StServices services;
  // Added as they come, kinds mixed, as the application's selection may
  // hold them.
  static void SelectObjects(std::initializer_list<ooObj*> objects) {
    ooObj::DeselectAll();
    for (ooObj* object : objects) ooObjectSelect::Get()->Add(object);
  }
};
