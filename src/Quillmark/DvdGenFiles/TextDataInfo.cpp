// The TXTDT of a text language unit (see TextDataInfo.h).
#include "TextDataInfo.h"

#include "ByteFields.h"
#include "File.h"
#include "GenFormat.h"
#include "LayoutLog.h"
#include "MessageAction.h"
#include "OwnedChain.h"
#include "TextElement.h"
#include "TextToken.h"

// Flattens the text tree of one language into a chain of items and writes it with a table of
// search pointers in front. UploadFromTextLang builds the chain, MakeSearchPointers derives the
// count and the pointers from it, and Write sends both, so they must run in that order. The
// pointers are a snapshot: items appended later need MakeSearchPointers again. The volume and
// title address lookups work on the chain itself and need only the upload.
C_ItemText::~C_ItemText() = default;

int C_ItemText::SetFromTextStruct(const CTextStruct& structure) {
  mType = kStructure;
  mStructCode = structure.GetCode();
  mCode = GetTextKeywordCode(structure.GetKeyword());
  return 0;
}

int C_ItemText::SetFromTextApp(const CTextApp& application) {
  mType = kText;
  mCode = application.GetCode();
  return application.GetString(mText);
}

int C_ItemText::GetItemType() const {
  if (mType == kNotSet)
    CMessageAction::Warning(nullptr, GenWide("m_itemType is unknown!! (C_ItemText::GetItemType())").c_str());
  return mType;
}

int C_ItemText::GetSize() const { return mType == kText ? static_cast<int>(mText.size()) : 0; }

int C_ItemText::Write(MFile& file) {
  // The ending TAB is dropped for the log only, the file gets the whole text; the empty test keeps
  // size() - 1 from wrapping round.
  const std::string shown = mText.empty() ? mText : mText.substr(0, mText.size() - 1);
  WriteLayoutLog(GetLayoutLog(), "  IT_TXT: \"" + shown + "\"\n");
  const int32_t size = static_cast<int32_t>(mText.size());
  const int32_t status = file.FWrite(mText.data(), size);
  if (status != size) {
    GenError("C_ItemText::Write: Write failed");
    return status < 0 ? status : -1;
  }
  return status;
}

C_TextDataInfo::~C_TextDataInfo() { DeleteChain(mHead); }

void C_TextDataInfo::Append(C_ItemText* item) {
  item->CopyCommon(*this);
  AppendToChain(mHead, mTail, item);
  ++mCount;
}

// Walks with the cursors kept inside the language and its structures, so no other first/next walk
// over them may run meanwhile.
int C_TextDataInfo::UploadFromTextLang(CTextLang& language) {
  for (CTextStruct* s = language.GetFirstTextStruct(); s; s = language.GetNextTextStruct()) {
    auto* item = new C_ItemText;
    // Appending before filling hands the item to the chain at once, so it is freed with the chain
    // even if filling fails.
    Append(item);
    int status = item->SetFromTextStruct(*s);
    if (status < 0) return status;
    for (CTextApp* a = s->GetFirstTextApp(); a; a = s->GetNextTextApp()) {
      auto* text = new C_ItemText;
      Append(text);
      status = text->SetFromTextApp(*a);
      if (status < 0) return status;
    }
  }
  return 0;
}

int C_TextDataInfo::MakeSearchPointers() {
  SetShort(mInfo, static_cast<int16_t>(mCount));
  mSrps.clear();
  // Texts start right after the pointers. A structure item followed by texts of 6 and 4 bytes
  // starts at 4 + 4 * 3 = 16, giving the addresses 0, 16 and 22.
  int offset = 4 + 4 * mCount;
  for (C_ItemText* item = mHead; item; item = item->Next()) {
    std::array<unsigned char, 4> srp = {static_cast<unsigned char>(item->GetCode() & 0xFF), 0, 0, 0};
    const int size = item->GetSize();
    SetShort(srp.data() + 2, static_cast<int16_t>(size > 0 ? offset : 0));
    mSrps.push_back(srp);
    offset += size;
  }
  return 0;
}

int C_TextDataInfo::GetSize() const {
  int size = 4 + 4 * mCount;
  for (C_ItemText* item = mHead; item; item = item->Next()) size += item->GetSize();
  return size;
}

// The index counts all items, since each has a pointer, but seen counts only matching structure
// items. In the order Volume, text, Title, text, Title, the second Title has index 4 and offset 4
// + 4 * 4 = 20. The first pointer lies at 4, so 0 is free to mean not found.
int C_TextDataInfo::SrpOffset(int code, int n) const {
  int index = 0;
  int seen = 0;
  for (C_ItemText* item = mHead; item; item = item->Next(), ++index) {
    if (item->GetItemType() == C_ItemText::kStructure && item->GetCode() == code && ++seen == n) {
      return 4 + 4 * index;
    }
  }
  return 0;
}

int C_TextDataInfo::GetVolumeSrpAddress(int base) const {
  const int offset = SrpOffset(GetTextKeywordCode("Volume"), 1);
  return offset ? base + offset : 0;
}

int C_TextDataInfo::GetTitleSrpAddress(int n, int base) const {
  const int offset = SrpOffset(GetTextKeywordCode("Title"), n);
  return offset ? base + offset : 0;
}

int C_TextDataInfo::Write(MFile& file) {
  CLayoutLog* log = GetLayoutLog();
  WriteLayoutLog(log, GenFormat("      TXTDTI: NumberofIT_TXT_SRPs<%d> \n", mCount));
  WriteLayoutLog(log, "      IT_TXT_SRP: IT_TXT_IDCD  IT_TXT_SA \n");
  for (const auto& srp : mSrps) {
    WriteLayoutLog(log, GenFormat("                     0x%02x         0x%02x\n", srp[0],
                                  static_cast<uint16_t>(GetShort(srp.data() + 2))));
  }
  int32_t status = file.FWrite(reinterpret_cast<const char*>(mInfo), 4);
  if (status != 4) {
    GenError(GenFormat("Write failed. (TXTDTI, st=%d)", status));
    return status < 0 ? status : -1;
  }
  int total = status;
  for (const auto& srp : mSrps) {
    status = file.FWrite(reinterpret_cast<const char*>(srp.data()), 4);
    if (status != 4) {
      GenError(GenFormat("Write failed. (IT_TXT_SRP, st=%d)", status));
      return status < 0 ? status : -1;
    }
    total += status;
  }
  for (C_ItemText* item = mHead; item; item = item->Next()) {
    // Structure items have no bytes in the text area. The texts must go out in chain order without
    // gaps, because the stored offsets were summed that way.
    if (item->GetItemType() != C_ItemText::kText) continue;
    status = item->Write(file);
    if (status < 0) return status;
    total += status;
  }
  return total;
}
