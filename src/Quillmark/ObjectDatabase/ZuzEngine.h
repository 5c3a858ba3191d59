// Start-up and shut-down of the engine's process-wide tables.
//
// ZuzRegisterEngineClasses registers what the engine itself defines: the
// member kinds of counted pointers, object references and keys, the root
// persistent class "CZuzPersist" (0x80000000) with its member table, the key
// classes (the key root "CZuzKey", the typed keys, the object-ID key, the
// composite, range, reverse, object and class keys), the inner index node
// "CZuzInode", the object-ID index, list, swizzled and type index, the typed
// index leaves, the subclass list node "CZuzSubclass" and the class catalogue
// node "CZuzClass", the set classes and the dynamic object classes, each
// with its
// member table. It is called explicitly at
// start-up (by the program, and by tests) before any persistent class of the
// data model registers; calling it again does nothing while the classes are
// registered. ZuzInstallNewHandler (ZuzMemory.h) is the other start-up call.
//
// ZuzFreeEngineTables, run when the current environment is destroyed,
// releases the metaclass table and frees the shared member records; a later
// ZuzRegisterEngineClasses registers everything again.
#pragma once

void ZuzRegisterEngineClasses();
void ZuzFreeEngineTables();
