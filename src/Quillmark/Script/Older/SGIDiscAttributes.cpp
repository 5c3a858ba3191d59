// The title-set and video-manager attribute records of the older script.
#include "SGIDiscAttributes.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace {

// Checks and packs script values on their way into the attribute records, so a getter gives back
// the last value that passed, or the default. Enumerated numbers go through an accept list, stream
// indexes through IsAudio or IsSubpict before an array is touched, and texts are cut to a fixed
// size or, in CVideoMgrInfo, refused when too long. A refused number is not reported, so a caller
// that must know reads the value back. The setters do not depend on one another and may run in any
// order.
bool IsAccepted(int32_t value, std::initializer_list<int32_t> accepted) {
  return std::find(accepted.begin(), accepted.end(), value) != accepted.end();
}

// The whole 32-bit number is compared before it is narrowed; narrowed first, 257 would turn into 1
// and pass.
void StoreIfAccepted(uint8_t& field, int32_t value, std::initializer_list<int32_t> accepted) {
  if (IsAccepted(value, accepted)) field = static_cast<uint8_t>(value);
}

// Copies at most N - 1 characters of the text into the key, zero-filled.
template <size_t N>
void StoreKey(char16_t (&key)[N], const char16_t* text) {
  // The view measures the text up to its zero, so the text must not be null; the callers test that
  // first.
  const std::u16string_view given(text);
  const size_t count = std::min(given.size(), N - 1);
  // Clearing the whole array first removes the tail of a longer earlier key and leaves a zero in
  // the last element, so the getters can hand the array out as a terminated text.
  std::fill(std::begin(key), std::end(key), u'\0');
  std::copy_n(given.data(), count, key);
}

// The first two characters of a text as 8-bit text (a shorter text leaves
// zero bytes).
void StoreLanguageCode(uint8_t (&code)[2], const char16_t* text) {
  const std::u16string_view given(text);
  const MString two(given.data(), static_cast<int>(std::min<size_t>(given.size(), 2)));
  // Both code bytes are assigned from this zeroed buffer, so an empty text replaces the default
  // "en" with two zeros.
  char bytes[4] = {};
  two.ExportASCII(bytes, 3, kWindowsCharacterSet);
  code[0] = static_cast<uint8_t>(bytes[0]);
  code[1] = static_cast<uint8_t>(bytes[1]);
}

void LoadLanguageCode(const uint8_t (&code)[2], char16_t* buffer) {
  MString text;
  // The stored code is two bytes without a terminator, so a zero is added for the conversion.
  const char bytes[3] = {static_cast<char>(code[0]), static_cast<char>(code[1]), '\0'};
  text.ImportASCII(bytes, -1);
  const std::u16string_view wide = text.view();
  // The converted text can be shorter than two characters, hence the size tests; three elements of
  // the buffer are written in every case.
  buffer[0] = wide.size() > 0 ? wide[0] : u'\0';
  buffer[1] = wide.size() > 1 ? wide[1] : u'\0';
  buffer[2] = u'\0';
}

// The sub-picture code extensions of the script, and the stored codes of
// the three that the stored form moves down by one.
constexpr int32_t kSubpictExtensions[] = {0, 1, 2, 3, 5, 6, 7, 9, 14, 15, 16};
// 13 is not in the list above, so a stored 13 can only have come from 14 and the shift loses
// nothing.
constexpr int32_t kFirstShiftedExtension = 14;

}  // namespace

// ---- copy management and keys ------------------------------------------------------------

int32_t CCmiAttr::SetTitleKey(const char16_t* text) {
  if (!text) return 0;
  const std::u16string_view given(text);
  // Only the part that will be stored is judged: "123456789012AB" passes and is kept as
  // "123456789012". An empty text passes too, which clears the key and returns 1.
  const std::u16string_view checked = given.substr(0, kTitleKeyLength);
  if (!std::all_of(checked.begin(), checked.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
    return 0;
  StoreKey(mTitleKey, text);
  return 1;
}

// Unlike the title key, this one takes any characters; the array's size of 6 is what makes
// StoreKey cut at 5.
void CCmiAttr::SetEncryptedTitleKey(const char16_t* text) {
  if (text) StoreKey(mEncryptedTitleKey, text);
}

void CCmiAttr::SetDiscKey(const char16_t* text) {
  if (text) StoreKey(mDiscKey, text);
}

// ---- title-set attributes ------------------------------------------------------------------

CVTSAttr::CVTSAttr() = default;

// The category is a 32-bit field, so it cannot go through StoreIfAccepted, which writes a byte.
void CVTSAttr::SetApplicationType(int32_t value) {
  if (IsAccepted(value, {0, 1})) mCategory = value;
}

void CVTSAttr::SetMenuAspectRatio(int32_t value) { StoreIfAccepted(mMenuVideo.aspectRatio, value, {0, 1}); }
void CVTSAttr::SetMenuDisplayMode(int32_t value) {
  StoreIfAccepted(mMenuVideo.displayMode, value, {0, 1, 2});
}
void CVTSAttr::SetMenuLine21Switch1(int32_t value) {
  StoreIfAccepted(mMenuVideo.line21Switch1, value, {0, 1});
}
void CVTSAttr::SetMenuLine21Switch2(int32_t value) {
  StoreIfAccepted(mMenuVideo.line21Switch2, value, {0, 1});
}
void CVTSAttr::SetMenuLetterBoxed(int32_t value) { StoreIfAccepted(mMenuVideo.letterboxed, value, {0, 1}); }
void CVTSAttr::SetMenuDRC(int32_t value) { StoreIfAccepted(mMenuAudio.dynamicRangeControl, value, {0, 1}); }

void CVTSAttr::SetTitleAspectRatio(int32_t value) { StoreIfAccepted(mTitleVideo.aspectRatio, value, {0, 1}); }
void CVTSAttr::SetTitleDisplayMode(int32_t value) {
  StoreIfAccepted(mTitleVideo.displayMode, value, {0, 1, 2});
}
void CVTSAttr::SetTitleLine21Switch1(int32_t value) {
  StoreIfAccepted(mTitleVideo.line21Switch1, value, {0, 1});
}
void CVTSAttr::SetTitleLine21Switch2(int32_t value) {
  StoreIfAccepted(mTitleVideo.line21Switch2, value, {0, 1});
}
void CVTSAttr::SetTitleLetterBoxed(int32_t value) { StoreIfAccepted(mTitleVideo.letterboxed, value, {0, 1}); }
void CVTSAttr::SetTitleFilmCameraMode(int32_t value) {
  StoreIfAccepted(mTitleVideo.filmCameraMode, value, {0, 1});
}

// The fields are unsigned bytes, so -1 cannot be mistaken for a stored value; the other stream
// getters rely on the same.
int32_t CVTSAttr::GetMultiChannelExtension(int32_t s) const {
  return IsAudio(s) ? mAudio[s].multiChannelExtension : -1;
}
void CVTSAttr::SetMultiChannelExtension(int32_t s, int32_t value) {
  if (IsAudio(s)) StoreIfAccepted(mAudio[s].multiChannelExtension, value, {0, 1});
}
int32_t CVTSAttr::GetAudioType(int32_t s) const { return IsAudio(s) ? mAudio[s].audioType : -1; }
void CVTSAttr::SetAudioType(int32_t s, int32_t value) {
  if (IsAudio(s)) StoreIfAccepted(mAudio[s].audioType, value, {0, 1});
}
int32_t CVTSAttr::GetAudioApplicationMode(int32_t s) const {
  return IsAudio(s) ? mAudio[s].applicationMode : -1;
}
void CVTSAttr::SetAudioApplicationMode(int32_t s, int32_t value) {
  if (IsAudio(s)) StoreIfAccepted(mAudio[s].applicationMode, value, {0, 1, 2});
}
int32_t CVTSAttr::GetTitleDRC(int32_t s) const { return IsAudio(s) ? mAudio[s].dynamicRangeControl : -1; }
void CVTSAttr::SetTitleDRC(int32_t s, int32_t value) {
  if (IsAudio(s)) StoreIfAccepted(mAudio[s].dynamicRangeControl, value, {0, 1});
}
int32_t CVTSAttr::GetAudioLangCodeExt(int32_t s) const { return IsAudio(s) ? mAudio[s].codeExtension : -1; }
void CVTSAttr::SetAudioLangCodeExt(int32_t s, int32_t value) {
  if (IsAudio(s)) StoreIfAccepted(mAudio[s].codeExtension, value, {0, 1, 2, 3, 4});
}
int32_t CVTSAttr::GetApplicationInfoAudio(int32_t s) const {
  return IsAudio(s) ? mAudio[s].applicationInfo : -1;
}
void CVTSAttr::SetApplicationInfoAudio(int32_t s, int32_t value) {
  // No accept list here: 0x1FF is stored as 0xFF and -1 as 255.
  if (IsAudio(s)) mAudio[s].applicationInfo = static_cast<uint8_t>(value & 0xFF);
}

int32_t CVTSAttr::GetLangCode_Audio(int32_t s, char16_t* buffer) const {
  if (!IsAudio(s) || !buffer) return -1;
  LoadLanguageCode(mAudio[s].languageCode, buffer);
  return 0;
}

int32_t CVTSAttr::SetLangCode_Audio(int32_t s, const char16_t* text) {
  if (!IsAudio(s) || !text) return -1;
  StoreLanguageCode(mAudio[s].languageCode, text);
  return 0;
}

int32_t CVTSAttr::GetMU_AST_ATR(int32_t s, uint8_t* bytes) const {
  if (!IsAudio(s) || !bytes) return -1;
  // The size is not passed in, so the caller's buffer must have room for all 24 bytes;
  // SetMU_AST_ATR likewise reads 24 and stores them unchecked.
  std::memcpy(bytes, mMultiChannel[s], kMultiChannelBytes);
  return 0;
}

int32_t CVTSAttr::SetMU_AST_ATR(int32_t s, const uint8_t* bytes) {
  if (!IsAudio(s) || !bytes) return -1;
  std::memcpy(mMultiChannel[s], bytes, kMultiChannelBytes);
  return 0;
}

int32_t CVTSAttr::GetSubpictType(int32_t s) const { return IsSubpict(s) ? mSubpict[s].type : -1; }
// 0 is not an accepted type, so a stream that is never set keeps type 1.
void CVTSAttr::SetSubpictType(int32_t s, int32_t value) {
  if (IsSubpict(s)) StoreIfAccepted(mSubpict[s].type, value, {1, 2});
}

int32_t CVTSAttr::GetSubpictLangCodeExt(int32_t s) const {
  if (!IsSubpict(s)) return -1;
  const int32_t stored = mSubpict[s].codeExtension;
  // The threshold is on the stored side, 14 - 1: 13 is returned as 14 and 15 as 16, while 9 is
  // returned unchanged.
  return stored >= kFirstShiftedExtension - 1 ? stored + 1 : stored;
}

void CVTSAttr::SetSubpictLangCodeExt(int32_t s, int32_t value) {
  // The list is tested with the script's number, before the shift. Were 13 let through, it would
  // be stored as 13 and read back as 14.
  if (!IsSubpict(s) || std::find(std::begin(kSubpictExtensions), std::end(kSubpictExtensions), value) ==
                           std::end(kSubpictExtensions))
    return;
  mSubpict[s].codeExtension = static_cast<uint8_t>(value >= kFirstShiftedExtension ? value - 1 : value);
}

int32_t CVTSAttr::GetLangCode_Subpict(int32_t s, char16_t* buffer) const {
  if (!IsSubpict(s) || !buffer) return -1;
  LoadLanguageCode(mSubpict[s].languageCode, buffer);
  return 0;
}

int32_t CVTSAttr::SetLangCode_Subpict(int32_t s, const char16_t* text) {
  if (!IsSubpict(s) || !text) return -1;
  StoreLanguageCode(mSubpict[s].languageCode, text);
  return 0;
}

// ---- video-manager information -----------------------------------------------------------------

int32_t CVideoMgrInfo::GetRegionalArea(int32_t region) const {
  if (region < 1 || region > 8) return 0;
  // Region 1 is shifted down by 7 and region 8 by 0. With the default mask 0x03, regions 7 and 8
  // give 1 and the others 0.
  return (mRegionMask >> (8 - region)) & 1;
}

void CVideoMgrInfo::SetRegionalArea(int32_t region, int32_t flag) {
  if (region < 1 || region > 8) return;
  const uint8_t bit = static_cast<uint8_t>(1u << (8 - region));
  // Only the lowest bit of the flag counts, so 2 clears the region. The other regions' bits are
  // kept: setting region 1 in 0x03 gives 0x83.
  mRegionMask = static_cast<uint8_t>((flag & 1) ? (mRegionMask | bit) : (mRegionMask & ~bit));
}

// A long text is refused whole, not cut as the keys are; exactly 32 characters still fit, and an
// empty text clears the field.
void CVideoMgrInfo::SetProviderID(const MString& text) {
  if (text.GetLength() <= kProviderIDLength) mProviderID = text;
}

void CVideoMgrInfo::SetPosCode(const MString& text) {
  if (text.GetLength() <= kPosCodeLength) mPosCode = text;
}

// Only the length is tested here, not whether the path names a file.
void CVideoMgrInfo::SetDiscManifactInfoFile(const MString& path) {
  if (path.GetLength() <= kPathLength) mDiscManifactInfoFile = path;
}

void CVideoMgrInfo::SetContensProviderInfoFile(const MString& path) {
  if (path.GetLength() <= kPathLength) mContensProviderInfoFile = path;
}
