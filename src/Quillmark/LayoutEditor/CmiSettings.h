// CCmiSettings: what the "CMI Setting" dialog edits, without the dialog:
// working copies of the copy-management records (index 0 the video
// manager, 1 to the number of title sets), the disc and title key texts
// and the CSS Files Directory taken from the project's encryption
// information; the values read from the CSS files in that directory; the
// enabled states of the dialog's controls; the checks of OK and the store
// back into the project.
//
// Keys are secrets: no message box, report or trace made here holds a key
// value; a key that differs from its CSS file is named, never shown.
// Message boxes go through the ask-the-user service.
//
// Threads: the user-interface thread (the engine thread's data model).
#pragma once

#include <array>
#include <cstdint>

#include "MString.h"

class CZuzDatabaseBase;

class CCmiSettings {
 public:
  static constexpr int32_t kMaxTitleSets = 99;
  static constexpr int32_t kMaxKeyDigits = 13;
  // A disc key is 40 bits, a CSS title key the low 38 bits of its entry.
  static constexpr int64_t kMaxDiscKey = 1099511627775;
  static constexpr int64_t kMaxTitleKey = 274877906943;

  // The four values of a record as OCmi stores them.
  struct SCmi {
    int32_t cpm = 0;
    int32_t cpSec = 0;
    int32_t cgms = 0;
    int32_t aps = 0;
  };
  // Which of the dialog's value controls take input (CPM always does).
  struct SEnabled {
    bool cpSec = false;
    bool cgms = false;
    bool aps = false;
    bool titleKey = false;
  };

  // The CSS files, upper case as they stand in the directory.
  static constexpr const char16_t* kDiscKeyFile = u"SMA3_DK.TXT";
  static constexpr const char16_t* kTitleNumberFile = u"SMA3_TN.TXT";
  static constexpr const char16_t* kTitleKeyFile = u"SMA3_TK.TXT";
  static constexpr std::array<const char16_t*, 7> kCssFiles = {u"SMA3_DK.TXT", u"SMA3_TN.TXT", u"SMA3_TK.TXT",
                                                               u"SMA3_FD.TXT", u"SMA3_ED.BIN", u"SMA3_ET.BIN",
                                                               u"SMA3_AC.BIN"};

  // The working copies from the project (nothing without its encryption
  // information or scenario); the CSS values cleared.
  void Load(CZuzDatabaseBase* database);

  // "VMG", or "VTS#n".
  static MString IndexName(int32_t index);
  SEnabled EnabledStates(int32_t index) const;

  void ClearCss();
  // Reads the CSS files of the directory into the CSS values; an unreadable
  // file leaves its values empty after a message box.
  void ReadCssFiles();
  // The Browse test of a chosen folder (with its final separator): every
  // CSS file present and the title-set counts agreeing. The report of what
  // failed, empty when the folder passes.
  MString CheckCssFolder() const;

  // OK's checks in order: the first failing message, or the cross-check
  // report against the CSS values; empty when all pass.
  MString CheckForOK() const;
  // Stores the working copies, the keys and the directory (without its
  // final separator) and commits once. False when the project has no
  // encryption information or the commit fails.
  bool Store(CZuzDatabaseBase* database) const;

  // The decimal text of a hexadecimal key text; false when a character is
  // not a hexadecimal digit or the text is empty.
  static bool HexToDecimal(std::u16string_view hex, MString& decimal);

  int32_t titleSets = 0;
  std::array<SCmi, kMaxTitleSets + 1> cmi{};
  MString discKey;
  std::array<MString, kMaxTitleSets + 1> titleKeys;
  MString cssDirectory;

  // From the CSS files; index 0 (the video manager) is always CGMS 0 with
  // an empty key.
  MString cssDiscKey;
  std::array<MString, kMaxTitleSets + 1> cssTitleKeys;
  std::array<int32_t, kMaxTitleSets + 1> cssCgms{};
  int32_t cssTitleSets = 0;

 private:
  // The count check of Browse and OK: its report lines, empty when the
  // title number and title key files agree with each other and with the
  // scenario.
  MString CheckCounts() const;
  MString CssPath(const char16_t* name) const;
};
