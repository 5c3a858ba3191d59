// The engine's text environment: the five operations on file names (open,
// create, rename, delete, exists) through which every file of the object
// database is reached, each failure raised with its fixed message.
//
// Files are opened as the engine's platform always opened them: write access
// is never shared with another opener, and read access only when the access
// word asks for it with bit 0. Per-open-file locks keep those rules between
// processes and within one; a refused open raises EBUSY with
// "File open failed!".
//
// CZuzTextEnvUnicode works on the wide names directly; CZuzTextEnvAscii
// first passes them through the 8-bit code page, as narrow file names were.
// The current environment starts as a static single-byte one; constructing
// the Unicode one makes it current, which the application does at start-up.
#pragma once

#include <cstdint>
#include <string>

class CZuzTextEnv {
 public:
  virtual ~CZuzTextEnv() = default;

  // Opens an existing file with the access word; answers its descriptor.
  virtual int OpenFile(const char16_t* path, uint32_t access);
  // Makes the file empty (creating it when missing) and closes it again.
  virtual void CreateNewFile(const char16_t* path);
  // Moves a file; an existing file of the new name is never replaced.
  virtual void RenameFile(const char16_t* oldPath, const char16_t* newPath);
  // Deletes a file; a file that another opener holds is not deleted.
  virtual void DeleteFileByName(const char16_t* path);
  // True when the path is not empty and names an existing file; errno is
  // 0 afterwards in every case.
  virtual bool FileExistsByName(const char16_t* path);

  // Whether an engine opener (in any process) holds the file open.
  bool IsHeldOpen(const char16_t* path) const;
  // The name the operating system is given for the path.
  std::string NativeName(const char16_t* path) const { return SystemName(path); }

  static CZuzTextEnv& GetCurrent();
  static void SetCurrent(CZuzTextEnv* environment);

 protected:
  // The name the operating system is given for a path (UTF-8; a null path
  // is an empty name).
  virtual std::string SystemName(const char16_t* path) const = 0;
};

class CZuzTextEnvAscii : public CZuzTextEnv {
 protected:
  // Through the 8-bit code page: characters it lacks become '?'.
  std::string SystemName(const char16_t* path) const override;
};

class CZuzTextEnvUnicode : public CZuzTextEnv {
 public:
  CZuzTextEnvUnicode();
  ~CZuzTextEnvUnicode() override;

 protected:
  std::string SystemName(const char16_t* path) const override;
};
