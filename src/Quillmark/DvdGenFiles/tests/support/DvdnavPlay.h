// Plays with libdvdnav from where it stands until it stops: stills and
// waits are skipped, every other event is handed with its block to the
// caller. The disc tests judge what a player returns through it.
#pragma once

#include <gtest/gtest.h>

#include <dvdnav/dvdnav.h>

#include <cstdint>

namespace gentest {

// True when libdvdnav stopped; false (with a failure added) when a block
// could not be read or it never stopped within maxSteps events.
template <typename Visit>
bool PlayUntilStop(dvdnav_t* nav, Visit visit, int maxSteps = 100000) {
  uint8_t block[DVD_VIDEO_LB_LEN];
  for (int step = 0; step < maxSteps; ++step) {
    int event = 0, length = 0;
    if (dvdnav_get_next_block(nav, block, &event, &length) != DVDNAV_STATUS_OK) {
      ADD_FAILURE() << dvdnav_err_to_string(nav);
      return false;
    }
    if (event == DVDNAV_STOP) return true;
    if (event == DVDNAV_STILL_FRAME) {
      dvdnav_still_skip(nav);
    } else if (event == DVDNAV_WAIT) {
      dvdnav_wait_skip(nav);
    } else {
      visit(event, block, length);
    }
  }
  ADD_FAILURE() << "libdvdnav did not stop within " << maxSteps << " events";
  return false;
}

}  // namespace gentest
