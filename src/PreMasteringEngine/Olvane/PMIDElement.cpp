// The MID descriptor records: element table, record lines and the list.
#include "PMIDElement.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "File.h"
#include "TextCodec.h"

namespace {

struct ElementRow {
  int32_t type;
  const char* name;
  const char* value;  // null: no default
};

// Looked up by type number, so the order of the rows does not matter to Row. Section headings have
// no default and print as a bare name; Index and Area have none either, and their values come from
// SetIndex and SetArea.
constexpr ElementRow kElementTable[] = {
    {10, "[ Mastering Information Descriptor ]", nullptr},
    {11, "Version", "1.8"},
    {12, "Descriptor", "MID/DVD"},
    {20, "[ RM Information ]", nullptr},
    {21, "AuthoringDate", "1997/01/01"},
    {22, "AuthorName", "Unknown"},
    {23, "CustomerName", "Unknown"},
    {24, "DiscName", "Untitled"},
    {25, "DiscNo", "1"},
    {26, "Media", "DLT"},
    {27, "SectorType", "2048bytes"},
    {28, "Index", nullptr},
    {30, "[ Disc Information ]", nullptr},
    {31, "ApplicationType", "Video"},
    {32, "DiscSize", "12cm"},
    {33, "SideNo", "1/1"},
    {34, "LayerNo", "1/1"},
    {35, "TrackPath", "void"},
    {36, "Area", nullptr},
    {40, "[ Copyright Information ]", nullptr},
    {41, "ProtectionType", "00H"},
    {42, "RegionCode", "c0H"},
    {43, "Event", "void"},
    {50, "[ End of Description ]", nullptr},
};

// Null for a number not in the table, such as the 0 that Clear leaves behind.
const ElementRow* Row(int32_t type) {
  for (const ElementRow& row : kElementTable) {
    if (row.type == type) return &row;
  }
  return nullptr;
}

bool IsSection(int32_t type) { return type == 10 || type == 20 || type == 30 || type == 40 || type == 50; }

// "%xH" of a value.
MString HexWord(uint32_t value) {
  // Lower-case digits without leading zeros: 0x30000 gives "30000H" and 0 gives "0H". Eight
  // digits, the H and the terminator need 10 of the 16 bytes.
  char text[16];
  std::snprintf(text, sizeof text, "%xH", value);
  return MString::FromUtf8(text);
}

}  // namespace

CPMIDElement::CPMIDElement(int32_t type) : m_type(type) {
  const ElementRow* row = Row(type);
  if (row && row->value) {
    // Values start at index 1 and index 0 stays unused; the setters and Print keep to the same
    // numbering. Without a default the array stays empty, and Print then leaves out the " = "
    // part.
    m_values.SetSize(2);
    m_values.SetAt(1, MString::FromUtf8(row->value));
  }
}

CPMIDElement::~CPMIDElement() = default;

const char* CPMIDElement::NameOf(int32_t type) {
  const ElementRow* row = Row(type);
  return row ? row->name : nullptr;
}

const char* CPMIDElement::DefaultOf(int32_t type) {
  const ElementRow* row = Row(type);
  return row ? row->value : nullptr;
}

void CPMIDElement::Clear() {
  // Only the link is dropped and nothing is deleted: clearing an element that is still in a list
  // cuts off those after it.
  m_next = nullptr;
  m_type = 0;
  m_kind = 0;
  m_values.RemoveAll();
}

// The plain element ignores these three calls; CPMIDEvent, CPMIDArea and CPMIDIndex each have a
// body for their own one.
void CPMIDElement::SetEvent(const char16_t*, uint8_t, uint32_t, uint32_t) {}
void CPMIDElement::SetArea(uint32_t, uint32_t) {}
void CPMIDElement::SetIndex(int32_t, int32_t, int64_t) {}

void CPMIDElement::SetValue(const char* text) {
  // Null or empty text keeps the present value, so a field that was not filled in still prints its
  // default.
  if (!text || !*text) return;
  m_values.RemoveAll();
  m_values.SetSize(2);
  m_values.SetAt(1, MString(TextCodec::FromWindows1252(text)));
}

int CPMIDElement::GetTextLength() {
  std::string text;
  // Builds the whole line to measure it, so the length includes the indent and the newline.
  Print(text);
  return static_cast<int>(text.size());
}

std::string CPMIDElement::Prefix() const { return IsSection(m_type) ? std::string() : std::string("   "); }

std::string CPMIDElement::Value(int i) const {
  // A slot that is missing or null gives an empty string, which lets Print ask for values that
  // were never set.
  const char16_t* text = i < m_values.GetSize() ? m_values.GetAtConst(i) : nullptr;
  return text ? TextCodec::ToEightBit(text, false) : std::string();
}

const char* CPMIDElement::KindWord(int32_t kind) {
  return kind == kMainData ? "MAINdata" : kind == kControlData ? "CONTROLdata" : "MIDdata";
}

int CPMIDElement::Print(std::string& out) {
  out.clear();
  const char* name = NameOf(m_type);
  // An unknown type leaves the text empty and still returns 0, so WriteTo skips the element
  // instead of stopping.
  if (!name) {
    std::printf("m_type: %d\n", m_type);
    return 0;
  }
  // Type 25 with its default gives "   DiscNo = 1", type 20 just "[ RM Information ]" without an
  // indent.
  out = Prefix() + name;
  if (m_values.GetSize() > 0) out += " = " + Value(1);
  out += "\n";
  return 0;
}

void CPMIDArea::SetArea(uint32_t first, uint32_t last) {
  m_values.RemoveAll();
  m_values.SetSize(3);
  // Sector numbers are cut to 24 bits, so 0x1030000 is written as "30000H". With a last sector of
  // 0x22F4FF, an Area line reads "   Area = MAINdata( 30000H, 22f4ffH )".
  m_values.SetAt(1, HexWord(first & 0xFFFFFF));
  m_values.SetAt(2, HexWord(last & 0xFFFFFF));
  m_kind = kMainData;
}

int CPMIDArea::Print(std::string& out) {
  const char* name = NameOf(m_type);
  out = Prefix() + (name ? name : "") + " = " + KindWord(m_kind) + "( " + Value(1) + ", " + Value(2) + " )\n";
  return 0;
}

void CPMIDEvent::SetEvent(const char16_t* name, uint8_t cpm, uint32_t first, uint32_t last) {
  m_values.RemoveAll();
  m_values.SetSize(5);
  // A null name is stored as an empty one, which Print writes as "void", leaving out the other
  // three values.
  m_values.SetAt(1, name ? name : u"");
  m_values.SetAt(2, HexWord(cpm));
  m_values.SetAt(3, HexWord(first & 0xFFFFFF));
  m_values.SetAt(4, HexWord(last & 0xFFFFFF));
}

int CPMIDEvent::Print(std::string& out) {
  out.clear();
  // An event without any values gives no line at all, unlike one with an empty name.
  if (m_values.GetSize() == 0) return 0;
  const char* name = NameOf(m_type);
  out = Prefix() + (name ? name : "");
  const std::string first = Value(1);
  if (first.empty()) {
    out += " = void\n";
  } else {
    out += " = " + first + "( " + Value(2) + ", " + Value(3) + ", " + Value(4) + " )\n";
  }
  return 0;
}

void CPMIDIndex::SetIndex(int32_t kind, int32_t sectorSize, int64_t size) {
  m_values.RemoveAll();
  m_values.SetSize(3);
  m_kind = kind;
  // The number depends on kind and sector size: kind 2 gives 2H for 2048-byte sectors and 3H for
  // others, kind 3 gives 1H or 2H. Kind 3 is also stored as main data, so SetIndex(3, 2048, 4096)
  // prints "   Index = MAINdata( 1H, 4096bytes )". A kind outside 1 to 3 keeps 0H.
  const char16_t* number = u"0H";
  if (kind == 1) {
    number = u"1H";
  } else if (kind == 2) {
    number = sectorSize == 2048 ? u"2H" : u"3H";
  } else if (kind == 3) {
    number = sectorSize == 2048 ? u"1H" : u"2H";
    m_kind = kMainData;
  }
  m_values.SetAt(1, number);
  char bytes[32];
  std::snprintf(bytes, sizeof bytes, "%" PRId64 "bytes", size);
  m_values.SetAt(2, MString::FromUtf8(bytes));
}

int CPMIDIndex::Print(std::string& out) {
  const char* name = NameOf(m_type);
  out = Prefix() + (name ? name : "") + " = " + KindWord(m_kind) + "( " + Value(1) + ", " + Value(2) + " )\n";
  return 0;
}

CPMIDList::~CPMIDList() {
  CPMIDElement* element = m_head;
  while (element) {
    // The link is read before the delete, since it is gone with the element. The list owns what
    // was appended, so elements must come from new and belong to one list only.
    CPMIDElement* next = element->GetNext();
    delete element;
    element = next;
  }
}

void CPMIDList::Append(CPMIDElement* element) {
  if (!element) return;
  // Cuts any old link so that the new tail really ends the list; an element that is already in the
  // list must not be appended again.
  element->SetNext(nullptr);
  if (m_tail) {
    m_tail->SetNext(element);
  } else {
    m_head = element;
  }
  m_tail = element;
}

CPMIDElement* CPMIDList::FindByType(int32_t type) const {
  for (CPMIDElement* element = m_head; element; element = element->GetNext()) {
    // With several elements of one type, such as more than one Area, only the first is found.
    if (element->GetType() == type) return element;
  }
  return nullptr;
}

int CPMIDList::WriteTo(MFile& file) {
  int total = 0;
  std::string line;
  for (CPMIDElement* element = m_head; element; element = element->GetNext()) {
    const int printed = element->Print(line);
    // An error ends the writing at once, and the lines before it stay in the file. The negative
    // code is returned in place of the byte total.
    if (printed < 0) return printed;
    if (line.empty()) continue;
    const int32_t written = file.FWrite(line.data(), static_cast<int32_t>(line.size()));
    if (written < 0) return written;
    total += static_cast<int>(line.size());
  }
  return total;
}

int CPMIDList::PrintAll() {
  std::string line;
  for (CPMIDElement* element = m_head; element; element = element->GetNext()) {
    const int printed = element->Print(line);
    if (printed < 0) return printed;
  }
  return 0;
}
