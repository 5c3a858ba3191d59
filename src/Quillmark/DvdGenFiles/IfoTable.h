// CIfoTable: what the video manager needs of a table that is built by
// another part of the generator (the first-play program chain C_PGCBox,
// the menu PGCI unit table C_MenuPgciUnitTab, the text data manager): its
// size in bytes, the last step of its own layout once its place is known,
// and its writer.
#pragma once

class MFile;

class CIfoTable {
 public:
  virtual ~CIfoTable() = default;
  // The table's bytes, without padding.
  virtual int GetSize() const = 0;
  // Finishes the table's own layout: 0 or a negative status.
  virtual int SetAddress() { return 0; }
  // Writes the table: the bytes written or a negative status. A table may
  // pad itself up to its next sector; the caller pads what is left.
  virtual int Write(MFile& file) = 0;
};
