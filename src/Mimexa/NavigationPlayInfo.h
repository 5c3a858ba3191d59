// A play position: CNavigationPlayNumberInfo is the value record the
// simulator copies, edits and hands to the application when it moves (and
// keeps as its resume point); CNavigationPlayInfo is the application's
// current position, which owns one node of each level and plays, pauses
// and stops what it names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "NavigationAbstract.h"
#include "NavigationTypes.h"

class CNavigationSimAbstract;

class CNavigationPlayNumberInfo {
 public:
  // Room for the longest text GetInfoByString writes.
  static constexpr size_t kInfoTextSize = 256;
  static constexpr int32_t kShuffleBytes = 13;

  CNavigationPlayNumberInfo() = default;
  explicit CNavigationPlayNumberInfo(CNavigationSimAbstract* sim) : mSim(sim) {}
  CNavigationPlayNumberInfo(const CNavigationPlayNumberInfo& other) = default;
  // Copies the position; the move kind becomes 0 and the simulator pointer
  // stays this record's own.
  CNavigationPlayNumberInfo& operator=(const CNavigationPlayNumberInfo& other);
  virtual ~CNavigationPlayNumberInfo() = default;

  // The domain text, then (outside domain 9) the menu language or title
  // and the PGC, program, cell and play condition. size is the buffer's
  // room in characters; the text is cut to fit.
  virtual void GetInfoByString(char16_t* buffer, size_t size = kInfoTextSize) const;
  // The domain text only; returns buffer.
  virtual char16_t* GetDomainInfoByString(char16_t* buffer, size_t size = kInfoTextSize) const;
  // Back to no position; the menu language, move kind, parental ID and the
  // one-sequential and seamless flags stay.
  virtual void Clear();

  void SetDomain(nvinfo_domain_t domain) { mDomain = domain; }
  nvinfo_domain_t GetDomain() const { return mDomain; }
  void SetVTSNumber(int32_t n) { mVTSNumber = n; }
  int32_t GetVTSNumber() const { return mVTSNumber; }
  void SetTitleNumber(int32_t n) { mTitleNumber = n; }
  int32_t GetTitleNumber() const { return mTitleNumber; }
  void SetVTSTTNumber(int32_t n) { mVTSTTNumber = n; }
  int32_t GetVTSTTNumber() const { return mVTSTTNumber; }
  void SetPGCNumber(int32_t n) { mPGCNumber = n; }
  int32_t GetPGCNumber() const { return mPGCNumber; }
  // 0: the program that holds the cell.
  void SetPGNumber(int32_t n) { mPGNumber = n; }
  int32_t GetPGNumber() const { return mPGNumber; }
  void SetCellNumber(int32_t n) { mCellNumber = n; }
  int32_t GetCellNumber() const { return mCellNumber; }
  void SetCellPlayCount(int32_t n) { mCellPlayCount = n; }
  int32_t GetCellPlayCount() const { return mCellPlayCount; }
  void SetNVCommandNumber(int32_t n) { mCommandNumber = n; }
  int32_t GetNVCommandNumber() const { return mCommandNumber; }
  void SetPlayCondition(nvact_condition_t condition) { mCondition = condition; }
  nvact_condition_t GetPlayCondition() const { return mCondition; }
  void SetPlaybackMode(pg_playbackmode_t mode) { mPlaybackMode = mode; }
  pg_playbackmode_t GetPlaybackMode() const { return mPlaybackMode; }
  void SetLoopCount(uint8_t n) { mLoopCount = n; }
  uint8_t GetLoopCount() const { return mLoopCount; }
  // How the position was reached: 0 PGC or title move, 1 resume, 3 program
  // move, 4 cell move.
  void SetMsgType(int16_t kind) { mMoveKind = kind; }
  int32_t GetMsgType() const { return mMoveKind; }
  void SetParentalID(int32_t id) { mParentalID = id; }
  int32_t GetParentalID() const { return mParentalID; }
  void SetOneSequentialPGCTitle(int32_t on) { mOneSequentialPGCTitle = on; }
  int32_t IsOneSequentialPGCTitle() const { return mOneSequentialPGCTitle; }
  void SetParentNavSim(CNavigationSimAbstract* sim) { mSim = sim; }
  CNavigationSimAbstract* GetParentNavSim() const { return mSim; }
  void SetCellSeamlessFlag(seamless_flag_t flag) { mSeamless = flag; }
  seamless_flag_t GetCellSeamlessFlag() const { return mSeamless; }
  // Byte position inside the resume cell at which a resume starts.
  void SetResumeOffset(int64_t offset) { mResumeOffset = offset; }
  int64_t GetResumeOffset() const { return mResumeOffset; }

  // The two-letter symbol ("zz": not specified).
  void SetMenuLanguageSymbol(const char16_t* symbol);
  void SetMenuLanguageName(const char16_t* name);
  const char16_t* GetMenuLanguageSymbol() const { return mMenuLanguage; }
  const char16_t* GetMenuLanguageName() const;

  // Shuffle play: bit (n mod 8) of byte (n div 8) marks program n played.
  const uint8_t* GetShuffleArray() const { return mShuffle; }
  void InitShufflePlay();
  void SetShufflePlayAt(int32_t n);
  bool IsShufflePlayAt(int32_t n) const;
  // The next unplayed program from start on among count programs; when
  // all are played, a new pass: the map is cleared and start is answered.
  // -1 for a count outside 0 to 99.
  int32_t FindShufflePlayPG(int32_t start, int32_t count);

  void AddTimeoutList(int32_t delayMs, nvaction_t action, nvact_condition_t condition, const char16_t* text);
  void ClearTimeoutList();

 private:
  CNavigationSimAbstract* mSim = nullptr;  // not owned
  nvinfo_domain_t mDomain = NV_DOMAIN_HALT;
  int32_t mVTSNumber = 0;
  char16_t mMenuLanguage[3] = {u'z', u'z', 0};
  int32_t mTitleNumber = 0;
  int32_t mVTSTTNumber = 0;
  int32_t mPGCNumber = 0;
  int32_t mPGNumber = 0;
  int32_t mCellNumber = 0;
  int32_t mCellPlayCount = 1;
  int32_t mCommandNumber = 0;
  nvact_condition_t mCondition = NV_COND_PRE_COMMAND;
  pg_playbackmode_t mPlaybackMode = NV_PB_SEQUENTIAL;
  uint8_t mShuffle[kShuffleBytes] = {};
  uint8_t mLoopCount = 0;
  int16_t mMoveKind = 0;
  int32_t mParentalID = 0;
  int32_t mOneSequentialPGCTitle = 0;
  seamless_flag_t mSeamless = NV_SEAMLESS_UNKNOWN;
  int64_t mResumeOffset = 0;
};

// The application's current position.
class CNavigationPlayInfo : public CNavigationPlayNumberInfo {
 public:
  CNavigationPlayInfo() = default;
  explicit CNavigationPlayInfo(CNavigationSimAbstract* sim) : CNavigationPlayNumberInfo(sim) {}
  CNavigationPlayInfo(const CNavigationPlayInfo& other) = default;
  CNavigationPlayInfo& operator=(const CNavigationPlayInfo& other);
  virtual ~CNavigationPlayInfo() = default;

  void SetDebugMode(nvdebug_mode_t mode) { mDebugMode = mode; }
  nvdebug_mode_t GetDebugMode() const { return mDebugMode; }
  // What the position plays has ended: the simulator's general list is
  // emptied and DONE with condition 4 queued.
  void FinishDecode();

  virtual CNavigationVMGAbstract* GetVMGNode() = 0;
  virtual CNavigationVTSAbstract* GetVTSNode() = 0;
  virtual CNavigationLangAbstract* GetLangNode() = 0;
  virtual CNavigationTitleAbstract* GetTitleNode() = 0;
  virtual CNavigationPGCAbstract* GetCurrentPGC() = 0;
  virtual CNavigationProgramAbstract* GetProgramNode() = 0;
  virtual CNavigationCellAbstract* GetCellNode() = 0;
  virtual CNavigationTrackAbstract* GetCurrentTrack() = 0;
  // Below 0 on failure.
  virtual int32_t PlayCurrent() = 0;
  // Makes target the current position and starts what it names.
  virtual int32_t PlayTo(CNavigationPlayNumberInfo* target) = 0;
  virtual int32_t PauseCurrent() = 0;
  virtual int32_t StopCurrent() = 0;
  virtual void ConditionChanged() = 0;

 private:
  nvdebug_mode_t mDebugMode = NV_DEBUG_OFF;
};
