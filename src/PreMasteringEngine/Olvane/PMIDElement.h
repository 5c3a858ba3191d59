// The records of a MID premaster's Mastering Information Descriptor: the
// element table (type codes, names and default values), CPMIDElement and
// its kinds CPMIDArea, CPMIDEvent and CPMIDIndex, each printing its own
// text line, and CPMIDList, which owns its records and writes them in
// order. Values are wide texts and print in the ANSI code page.
#pragma once

#include <cstdint>
#include <string>

#include "MString.h"
#include "MStringArray.h"

class MFile;

class CPMIDElement {
 public:
  // Data kinds of index and area records.
  enum Kind : int32_t { kMidData = 0, kControlData = 1, kMainData = 2 };
  // The element type codes.
  enum Type : int32_t {
    kDescriptorSection = 10,
    kVersion = 11,
    kDescriptor = 12,
    kRmSection = 20,
    kAuthoringDate = 21,
    kAuthorName = 22,
    kCustomerName = 23,
    kDiscName = 24,
    kDiscNo = 25,
    kMedia = 26,
    kSectorType = 27,
    kIndex = 28,
    kDiscSection = 30,
    kApplicationType = 31,
    kDiscSize = 32,
    kSideNo = 33,
    kLayerNo = 34,
    kTrackPath = 35,
    kArea = 36,
    kCopyrightSection = 40,
    kProtectionType = 41,
    kRegionCode = 42,
    kEvent = 43,
    kEndSection = 50,
  };

  CPMIDElement() = default;
  // A record of the type with the table's default kind and value.
  explicit CPMIDElement(int32_t type);
  virtual ~CPMIDElement();
  CPMIDElement(const CPMIDElement&) = delete;
  CPMIDElement& operator=(const CPMIDElement&) = delete;

  virtual void Clear();
  virtual void SetType(int32_t type) { m_type = type; }
  virtual int32_t GetType() const { return m_type; }
  virtual void SetEvent(const char16_t* name, uint8_t cpm, uint32_t first, uint32_t last);
  virtual void SetArea(uint32_t first, uint32_t last);
  virtual void SetIndex(int32_t kind, int32_t sectorSize, int64_t size);
  // An 8-bit (ANSI code page) text not null and not empty becomes the
  // record's one value; otherwise nothing changes.
  virtual void SetValue(const char* text);
  virtual int GetTextLength();
  virtual int Hook(intptr_t) { return 0; }
  // The record's text line (nothing for a type without a name): 0.
  virtual int Print(std::string& out);

  CPMIDElement* GetNext() const { return m_next; }
  void SetNext(CPMIDElement* next) { m_next = next; }
  int32_t GetKind() const { return m_kind; }
  const MStringArray& GetValues() const { return m_values; }

  // The table's name of a type code, or null.
  static const char* NameOf(int32_t type);
  // The table's default value of a type code, or null.
  static const char* DefaultOf(int32_t type);

 protected:
  // The prefix and name of the record's line: three spaces, none for a
  // section heading.
  std::string Prefix() const;
  // Value i in the ANSI code page; empty when absent.
  std::string Value(int i) const;
  static const char* KindWord(int32_t kind);

  CPMIDElement* m_next = nullptr;
  int32_t m_type = 0;
  int32_t m_kind = 0;
  MStringArray m_values;
};

class CPMIDArea : public CPMIDElement {
 public:
  CPMIDArea() = default;
  explicit CPMIDArea(int32_t type) { m_type = type; }
  // The first and last sector (low 24 bits) of the main data.
  void SetArea(uint32_t first, uint32_t last) override;
  int Print(std::string& out) override;
};

class CPMIDEvent : public CPMIDElement {
 public:
  CPMIDEvent() { m_type = kEvent; }
  explicit CPMIDEvent(int32_t type) { m_type = type; }
  // A protected extent: its name, copy-management byte and sectors.
  void SetEvent(const char16_t* name, uint8_t cpm, uint32_t first, uint32_t last) override;
  int Print(std::string& out) override;
};

class CPMIDIndex : public CPMIDElement {
 public:
  CPMIDIndex() = default;
  explicit CPMIDIndex(int32_t type) { m_type = type; }
  // A file of the master: kind 0 MID, 1 control, 2 main data (file number
  // by sector size), 3 the main data as the second file.
  void SetIndex(int32_t kind, int32_t sectorSize, int64_t size) override;
  int Print(std::string& out) override;
};

class CPMIDList {
 public:
  CPMIDList() = default;
  virtual ~CPMIDList();
  CPMIDList(const CPMIDList&) = delete;
  CPMIDList& operator=(const CPMIDList&) = delete;

  virtual CPMIDElement* GetHead() const { return m_head; }
  virtual CPMIDElement* GetTail() const { return m_tail; }
  // Takes the record into the list behind the tail.
  virtual void Append(CPMIDElement* element);
  virtual CPMIDElement* FindByType(int32_t type) const;
  virtual int Hook(intptr_t) { return 0; }
  // Writes every record's line: the bytes written, or the first negative
  // print or write result.
  virtual int WriteTo(MFile& file);
  // Prints every record and discards the text: 0, or the first negative
  // print result.
  virtual int PrintAll();

 private:
  CPMIDElement* m_head = nullptr;
  CPMIDElement* m_tail = nullptr;
};
