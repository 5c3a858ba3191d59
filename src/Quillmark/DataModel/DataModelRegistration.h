// Registration of the data model's persistent classes. Every class of the
// data model registers through these two functions, in steps per group of
// classes (the project and scenario classes now; the program chains,
// tracks, assets and plays add their steps later).
#pragma once

// Registers the object layer's classes (ooRegisterObjectLayerClasses) and
// the reference and list row kinds (ooRegisterReferenceEntryKind,
// ooRegisterListEntryKind), then every
// data-model class, base classes first; installs the disc-root
// provider (ODVD::GetDVD). Calling it again while they are registered does
// nothing.
void RegisterDataModelClasses();
// Withdraws the data-model classes (subclasses first), removes the
// provider and lets the process-wide root go; the object layer's classes
// stay.
void WithdrawDataModelClasses();
