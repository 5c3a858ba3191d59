// The title search pointer table (see TTTabInfo.h).
#include "TTTabInfo.h"

#include <memory>

#include "ByteFields.h"
#include "File.h"
#include "GenFormat.h"
#include "LayoutLog.h"
#include "OwnedChain.h"
#include "VtsInfo.h"

// Builds the title search pointer table as ready-to-write bytes and writes it out. The table's
// upload walks the title sets and their titles, and each entry fills its own 12-byte image from
// the project view. SetAddress then stores the table's end address and each entry's start sector,
// and Write sends the images as they stand, so the order is upload, SetAddress, Write. The title
// set sizes are asked for through mVtsSectors only when SetAddress runs, so they must be final by
// then.
C_TTSRP::C_TTSRP() {
  mImage[1] = 1;
  SetShort(mImage + 2, 1);
  mImage[6] = 1;
  mImage[7] = 1;
}

C_TTSRP::~C_TTSRP() = default;

void C_TTSRP::SetPttCount(int parts) { SetShort(mImage + 2, static_cast<int16_t>(parts)); }

void C_TTSRP::SetParentalField(uint16_t field) { SetShort(mImage + 4, static_cast<int16_t>(field)); }

// Reads the title set number back from the image, so SetVtsNumber must have run. With first sector
// 100 and title sets of 50 and 70 sectors, a title of set 3 starts at 100 + 50 + 70 = 220; a title
// of set 1 starts at 100. Titles of one set share the same start sector.
int C_TTSRP::SetAddress(int firstSector, const VtsSectorsFunction& vtsSectors) {
  int64_t sector = firstSector;
  if (vtsSectors) {
    for (int vts = 1; vts < GetVtsNumber(); ++vts) sector += vtsSectors(vts);
  }
  SetLong(mImage + 8, static_cast<int32_t>(sector));
  return 0;
}

uint32_t C_TTSRP::GetStartSector() const { return static_cast<uint32_t>(GetLong(mImage + 8)); }

int C_TTSRP::Write(MFile& file) {
  const unsigned sector = GetStartSector();
  WriteLayoutLog(
      GetLayoutLog(),
      GenFormat("    0x%02x   %2d    %2d    0x%04x      %2d        %2d        %d (0x%x)\n", mImage[0],
                mImage[1], static_cast<uint16_t>(GetShort(mImage + 2)),
                static_cast<uint16_t>(GetShort(mImage + 4)), mImage[6], mImage[7], sector, sector));
  const int32_t status = file.FWrite(reinterpret_cast<const char*>(mImage), kSize);
  if (status != kSize) {
    GenError("Write failed. (TT_SRP)\n");
    // A short write gives a count that is not negative; it becomes -1 because the table's Write
    // tests only the sign.
    return status < 0 ? status : -1;
  }
  return status;
}

C_TTTabInfo::C_TTTabInfo() { SetShort(mInfo, 1); }

C_TTTabInfo::~C_TTTabInfo() { DeleteChain(mHead); }

void C_TTTabInfo::Add(C_TTSRP* entry) {
  if (!entry) return;
  AppendToChain(mHead, mTail, entry);
  ++mCount;
  // Keeps the stored count equal to mCount after each added entry; the upload does this once, at
  // its end.
  EndUpload();
}

void C_TTTabInfo::SetVtsList(C_VtsInfo* first) {
  // Captures only the first pointer and walks the chain on each call, so that title set must still
  // exist when SetAddress runs.
  mVtsSectors = [first](int vtsNumber) {
    C_VtsInfo* vts = first;
    for (int n = 1; vts && n < vtsNumber; ++n) vts = vts->Next();
    return vts ? vts->GetVtsSectors() : 0;
  };
}

void C_TTTabInfo::EndUpload() { SetShort(mInfo, static_cast<int16_t>(mCount)); }

int C_TTTabInfo::GetSize() const { return 8 + C_TTSRP::kSize * mCount; }

int C_TTTabInfo::SetAddress(int firstSector) {
  // The end address is the offset of the last byte: 3 entries give 12 * 3 + 7 = 43, one less than
  // the 44 bytes of GetSize.
  SetLong(mInfo + 4, C_TTSRP::kSize * mCount + 7);
  for (C_TTSRP* entry = mHead; entry; entry = entry->Next()) {
    const int status = entry->SetAddress(firstSector, mVtsSectors);
    if (status < 0) return status;
  }
  return 0;
}

int C_TTTabInfo::Write(MFile& file) {
  CLayoutLog* log = GetLayoutLog();
  WriteLayoutLog(log, GenFormat("Title Search Pointer Table: num=%d, size=%d, total_size=%d\n",
                                static_cast<uint16_t>(GetShort(mInfo)), 8, GetLong(mInfo + 4) + 1));
  const int32_t status = file.FWrite(reinterpret_cast<const char*>(mInfo), sizeof mInfo);
  if (status != static_cast<int32_t>(sizeof mInfo)) {
    GenError("Write failed. (TT_SRP)\n");
    return status < 0 ? status : -1;
  }
  int total = status;
  WriteLayoutLog(log, "   Type  Angle  PTT   Parental  VTS_num  Title_num    address\n");
  for (C_TTSRP* entry = mHead; entry; entry = entry->Next()) {
    const int written = entry->Write(file);
    if (written < 0) return -1;
    total += written;
  }
  return total;
}

int C_TTSRP::UploadFromDB(C_VtsInfo* firstVts, int vtsNumber, int titleNumber, int vtsTitleNumber,
                          TitleHandle title) {
  (void)titleNumber;
  ScenarioView* view = GetView();
  if (!view) return -1;
  mFirstVts = firstVts;
  C_VtsInfo* vtsInfo = firstVts;
  for (int n = 1; vtsInfo && n < vtsNumber; ++n) vtsInfo = vtsInfo->Next();
  const std::vector<VideoSpaceHandle> sets = view->GetTitleSets();
  // Title sets count from 1 but the vector from 0; a number outside the list gives an empty
  // handle.
  const VideoSpaceHandle vts = vtsNumber >= 1 && vtsNumber <= static_cast<int>(sets.size())
                                   ? sets[static_cast<size_t>(vtsNumber - 1)]
                                   : VideoSpaceHandle{};

  // The low two bits are set only for a one-sequential title, while the jump bits are added to
  // either kind. A one-sequential title with chapter search prohibited and a jump call at place 1
  // gets 0x02 | 0x10 = 0x12, provided it is longer than the short-title limit.
  unsigned char type = 0;
  const bool oneSequential = view->IsOneSequentialPgc(title);
  if (!oneSequential) {
    type = 0x41;
  } else {
    if (view->IsTitleOrTimePlayProhibited(title)) type |= 0x01;
    if (view->IsChapterSearchOrPlayProhibited(title)) type |= 0x02;
    const int64_t limit = view->GetDefaultVideoStandard() == 1 ? kShortPalFrames : kShortNtscFrames;
    if (view->GetTitleLengthInFrames(title) <= limit) type |= 0x01;
  }
  const unsigned char jumpBits[] = {0x20, 0x10, 0x08, 0x04};
  for (int place = 0; place < 4; ++place)
    if (view->HasJumpLinkCall(title, place)) type |= jumpBits[place];
  SetPlaybackType(type);

  // A missing title VOB set is reported without failing; the angle check is skipped and the angle
  // byte keeps the constructor's 1.
  if (!vtsInfo || !vtsInfo->GetTitleVobSet()) {
    const std::string text =
        GenFormat("Title must have video stream. (Name: %s)\n", view->GetName(vts).c_str());
    WriteLayoutLog(GetLayoutLog(), "Error: " + text);
    GenError(text);
  } else {
    const int status = CheckAngles(*view, title);
    if (status < 0) return status;
  }

  mPtts = view->GetPttCount(title);
  SetPttCount(mPtts);
  const int limit = oneSequential ? kMaxPttsOneSequential : kMaxPtts;
  if (mPtts > limit) {
    GenError(GenFormat("The number of PTTs exceeds <%d>", limit));
    return -1;
  }
  SetParentalField(view->GetParentalMask(vts));
  SetVtsNumber(vtsNumber);
  SetVtsTitleNumber(vtsTitleNumber);
  return 0;
}

// One-angle cells are passed over, so mAngles still at 1 means that no angle block has been met.
// Cells with 1, 3, 1, 3 angles give 3; cells with 1, 3, 2 fail at the last one.
int C_TTSRP::CheckAngles(ScenarioView& view, TitleHandle title) {
  for (PgcHandle pgc : view.GetPgcs(title)) {
    for (ProgramHandle program : view.GetPrograms(pgc)) {
      for (CellHandle cell : view.GetCells(program)) {
        const int angles = view.GetCellBlockAngles(cell);
        if (angles < 0 || angles > 9) {
          GenError(GenFormat("Incorrect number of angles %d", angles));
          return -1;
        }
        if (angles == 1) continue;
        if (mAngles == 1) {
          mAngles = angles;
        } else if (angles != mAngles) {
          GenError(GenFormat("Different number of angle(%d:%d) in same title", angles, mAngles));
          return -1;
        }
      }
    }
  }
  SetAngleCount(mAngles);
  return 0;
}

int C_TTTabInfo::UploadFromDB(C_VtsInfo* firstVts) {
  ScenarioView* view = GetView();
  if (!view) return -1;
  SetVtsList(firstVts);
  int titleNumber = 0;
  int vtsNumber = 0;
  for (VideoSpaceHandle vts : view->GetTitleSets()) {
    ++vtsNumber;
    int vtsTitleNumber = 0;
    for (TitleHandle title : view->GetTitles(vts)) {
      // The entry belongs to this pointer until its upload succeeds, so a failing one is freed on
      // return and never joins the chain.
      auto entry = std::make_unique<C_TTSRP>();
      entry->CopyCommon(*this);
      // The title number runs on over the whole disc, while the number within the set restarts:
      // sets of 2 and 1 titles give 1/1, 2/2 and 3/1.
      const int status = entry->UploadFromDB(firstVts, vtsNumber, ++titleNumber, ++vtsTitleNumber, title);
      if (status < 0) return status;
      AppendToChain(mHead, mTail, entry.release());
      ++mCount;
    }
  }
  // Runs even when no title was found, so an empty project stores 0 over the constructor's 1.
  EndUpload();
  return 0;
}
