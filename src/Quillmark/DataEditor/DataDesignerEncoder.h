// The data module's encoders for the asset designer of the simulation
// window: a still's encoding task and a sub-picture's encoder, each run
// to completion on the calling thread when the designer must show the
// asset before it was encoded.
#pragma once

class IDesignerEncoder;

IDesignerEncoder& GetDataDesignerEncoder();
// Makes it the designer's encoder (at the program's start).
void InstallDataDesignerEncoder();
