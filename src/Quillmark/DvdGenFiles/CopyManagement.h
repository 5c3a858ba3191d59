// CCopyManagement: the copy-management record of a video space (CPM,
// CP_SEC, CGMS, the encrypt key name and the title key), and the copy
// field built from it that the file-system list carries for every file:
// three bytes as two lowercase hexadecimal digits each (CPM, CP_SEC, CGMS),
// the ten title-key digits, and for a title set "," and the key name.
// The field carries title keys: it never reaches a log or a message.
#pragma once

#include <string>

class CCopyManagement {
 public:
  static constexpr int kMaxKeyText = 12;

  bool SetCpSec(int value) {
    mCpSec = value;
    return true;
  }
  bool SetCpm(int value) {
    mCpm = value;
    return true;
  }
  bool SetCgms(int value) {
    mCgms = value;
    return true;
  }
  int GetCpSec() const { return mCpSec; }
  int GetCpm() const { return mCpm; }
  int GetCgms() const { return mCgms; }

  // Copies n characters (at most 12) as the key text; false when n is out of range.
  bool SetKeyText(const char* text, int n);
  const char* GetKeyText() const { return mKeyText; }
  void SetTitleKeyText(const std::string& text) { mTitleKeyText = text; }
  const std::string& GetTitleKeyText() const { return mTitleKeyText; }

  // The copy field of a title set's menu and title files.
  std::string GetTitleSetCopyField();
  // The copy field of the video manager's files (CP_SEC always 00).
  std::string GetVmgCopyField() const;

 private:
  int mCpSec = 0;
  int mCpm = 0;
  int mCgms = 0;
  int mReserved = 0;
  char mKeyText[kMaxKeyText + 1] = {};
  std::string mTitleKeyText = "0000000000";
};
