// The rows of small value objects and of icons. The value-object entries
// ('conv', 'size', 'rect', 'pxar', 'ctst', 'colr': a conversion rule, a
// size, a rectangle, a pixel area, contrasts, colours) are object rows
// that only add their kind, which picks their display and editor; their
// rows, script block and paste are the object row's. The icon row ('icon')
// carries no picture in script text: it is one line with an empty value,
// and pasting that line leaves the icon as it is. The checklist row
// ('clst') is a field row that only answers its kind.
#pragma once

#include <cstddef>
#include <cstdint>

#include "FieldPropertyEntry.h"
#include "MString.h"
#include "MessageAction.h"
#include "PropertyEntry.h"

class MFileUniv;

class CConversionPropertyEntry : public CObjectPropertyEntry {
 public:
  DECLARE_ENTRY_KIND
};

class CSizePropertyEntry : public CObjectPropertyEntry {
 public:
  DECLARE_ENTRY_KIND
};

class CRectPropertyEntry : public CObjectPropertyEntry {
 public:
  DECLARE_ENTRY_KIND
};

class CPixelAreaPropertyEntry : public CObjectPropertyEntry {
 public:
  DECLARE_ENTRY_KIND
};

class CContrastPropertyEntry : public CObjectPropertyEntry {
 public:
  DECLARE_ENTRY_KIND
};

class CColorPropertyEntry : public CObjectPropertyEntry {
 public:
  DECLARE_ENTRY_KIND
};

class CIconPropertyEntry : public CObjectPropertyEntry {
 public:
  // The icon is never pasted into, so the paste never asks it to clean up.
  CIconPropertyEntry();
  DECLARE_ENTRY_KIND

  // One plain line (indent, name, "=", empty value, line end), never a
  // block of the icon's own properties.
  uint32_t GetScriptLength() override;
  char16_t* CopyScript(char16_t* out, size_t room, message_action_t target) override;
  void ExpandAndCopy(MFileUniv* file) override;
  // The empty text.
  MString GetValueStringSelf() override;
  // Takes any text and changes nothing.
  bool SetValueStringSelf(MString& text) override;
  // Reads the one line; null once the paste is no longer valid, which ends
  // the enclosing block.
  char16_t* PasteScript(char16_t* text, message_action_t target) override;
  // The value ends with its line.
  char16_t* FindBlockEnd(char16_t* text) override;
};

class CChecklistPropertyEntry : public CFieldPropertyEntry {
 public:
  DECLARE_ENTRY_KIND
};
