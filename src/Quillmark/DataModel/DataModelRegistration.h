// Registration of the data model's persistent classes. Every class of the
// data model registers through these two functions, in steps per group of
// classes (the project and scenario classes now; the program chains,
// tracks, assets and plays add their steps later).
#pragma once

#include <cstdint>
#include <vector>

class CZuzDatabaseBase;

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

// The class ids a project database's catalogue takes, ascending: every
// persistent class of the data model with the disc root (59), the project
// information (200), the subtitle style (216), the stream languages (217,
// 218), the resume program chain (246) and the version record (272)
// among them. The project document enters them when it sets a new project
// up, one class after another in this order.
const std::vector<uint32_t>& GetProjectCatalogueClassIds();
// Sets a new project database's catalogue up: every registered class of
// GetProjectCatalogueClassIds entered in that order, then the index of the
// elements (class 60) by their Name member (0xB4C015D6); commits.
void EnterProjectCatalogue(CZuzDatabaseBase& database);
