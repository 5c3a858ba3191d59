// The registration step of the tracks, track folders, streams, recording
// information and subtitle assets, called by RegisterDataModelClasses
// after the plays and assets and withdrawn before them.
#pragma once

void dmRegisterTrackAndStreamClasses();
void dmWithdrawTrackAndStreamClasses();
