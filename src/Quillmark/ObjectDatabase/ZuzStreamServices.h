// The services the stream layer asks of the engine above it: reading and
// writing persistent objects, making, reading and writing keys, and the
// engine's environment (its maximum file length, the shared buffers and the
// laborer that runs deferred destructions). The stream layer knows these
// only through the interfaces below; the engine installs its
// implementations when its files are linked in (ZuzPersist.cpp, ZuzKey.cpp,
// ZuzEnvironment.cpp), so a program of the lower layers alone links and
// works with the defaults said at each getter.
#pragma once

#include "ZuzSwizzler.h"

#include <cstdint>

class CZuzKeyBase;
class CZuzPersistBase;
class CZuzStream;

// Reads and writes a persistent object's record.
class IZuzObjectIO {
 public:
  virtual ~IZuzObjectIO();
  // The object's place in its file (0: none yet).
  virtual uint32_t GetMark(const CZuzPersistBase& object) = 0;
  virtual void ReadObject(CZuzPersistBase& object, CZuzStream& stream) = 0;
  virtual void WriteObject(CZuzPersistBase& object, CZuzStream& stream) = 0;
};

// Makes keys by class ID and reads and writes their stored form (the key
// header and body; CZuzStream::ReadKey and WriteKeyHeader say what it is).
class IZuzKeyIO {
 public:
  virtual ~IZuzKeyIO();
  virtual void ReadKey(CZuzStream& stream, TZuzSwizzler<CZuzKeyBase>& out, uint32_t tag) = 0;
  virtual void WriteKeyHeader(CZuzStream& stream, uint32_t classID, const CZuzKeyBase& key, uint32_t tag) = 0;
  virtual void WriteCompositeHeader(CZuzStream& stream, uint32_t classID) = 0;
  // For each key its flag word as a Long, then the key under the null tag.
  virtual void WritePair(CZuzStream& stream, const CZuzKeyBase& first, const CZuzKeyBase& second) = 0;
};

// The engine's environment as the streams and buffers need it.
class IZuzStreamEnvironment {
 public:
  virtual ~IZuzStreamEnvironment();
  // Makes the environment exist, which fills the shared buffer pool.
  virtual void Ensure() = 0;
  virtual float GetMaxFileLength() = 0;
};

// Installing replaces the one before; the installed objects live as long as
// the process.
void ZuzSetObjectIO(IZuzObjectIO* io);
void ZuzSetKeyIO(IZuzKeyIO* io);
void ZuzSetStreamEnvironment(IZuzStreamEnvironment* environment);

// The installed object reader and writer; without one, reading or writing
// an object raises kZuzErrNoMetaClass.
IZuzObjectIO& ZuzObjectIO();
// The installed key reader and writer; without one, every stored key names
// an unknown class (kZuzErrNotDatabase) and writing a key raises
// kZuzErrNoMetaClass.
IZuzKeyIO& ZuzKeyIO();
// The installed environment; without one: nothing to make, a maximum file
// length of 4 GiB, and a laborer of the stream layer's own.
IZuzStreamEnvironment& ZuzStreamEnvironment();
