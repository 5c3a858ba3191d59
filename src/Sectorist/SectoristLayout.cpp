// Sectorist's layout pass: one forward walk that gives every structure of
// the disc its start sector (path tables and directory records of the ISO
// 9660 and Joliet trees, the UDF area, the layer split of a two-layer DVD,
// the file area), the total sector count, and the size checks against the
// CD limits or the DVD capacity.
#include "DirBox.h"
#include "FileBox.h"
#include "MessageAction.h"
#include "MessageCatalogue.h"
#include "Sectorist.h"
#include "TextCodec.h"
#include "VolumeBoxList.h"
#include "DiscFields.h"
#include "LayoutMessages.h"

namespace {

using disc::kSectorSize;
constexpr int32_t kMaxLayer0End = 2084960;

int32_t SectorsOf(int64_t bytes) { return static_cast<int32_t>((bytes + kSectorSize - 1) / kSectorSize); }

bool IsSplitKind(int32_t kind) { return kind == 6 || kind == 7 || kind == 9 || kind == 10; }
bool IsMacKind(int32_t kind) { return kind >= 9 && kind <= 11; }

int Fail(const char16_t* text) {
  LayoutError(MString(text));
  return -1;
}

}  // namespace

int32_t Sectorist::PlanVolumeArea() {
  mVolumeBoxes->PlanVolumeArea(mKind);
  return mVolumeBoxes->GetAreaEnd();
}

int Sectorist::LayoutFileSystem(int32_t firstFreeSector, int32_t fileNameMode) {
  int32_t s = firstFreeSector;
  if (CheckDirBoxes() < 0) return Fail(u"Error:Layout Directory Box");
  if (!IsUdfOnlyKind()) {
    const int32_t trees = mFileSystem == 1 ? 2 : 1;
    for (int32_t tree = 0; tree < trees; ++tree) {
      int64_t size = 0;
      for (const DirBox* dir : GetDirList()) {
        const int32_t record = dir->GetPathTableSize(tree);
        if (record < 0) {
          return Fail(tree == 0 ? u"Error:Layout Path Table Record For PVD"
                                : u"Error:Layout Path Table Record For SVD");
        }
        size += record;
      }
      mPathTableSize[tree] = static_cast<int32_t>(size);
      // A type L and a type M table.
      s += SectorsOf(size) * 2;
    }
    for (int32_t tree = 0; tree < trees; ++tree) {
      for (DirBox* dir : GetDirList()) {
        int32_t size = 0;
        int32_t systemUse = 0;
        dir->ComputeDirectorySize(size, systemUse, tree);
        if (size < 0) {
          return Fail(tree == 0 ? u"Error:Layout Directory Record For PVD"
                                : u"Error:Layout Directory Record For SVD");
        }
        dir->SetSelfLocation(s, tree);
        s += size == 0 ? 1 : SectorsOf(size);
      }
      mDirectoryEnd[tree] = s;
    }
  }
  // The directory boxes of these kinds reserve no continuation areas, so
  // the running sector passes that area unchanged.
  if (IsDvdKind()) {
    mUdfAreaStart = s;
    s += 2;  // the file set descriptor and its terminating descriptor
    if (IsMacKind(mKind)) {
      size_t entries = GetUdfChain().size();
      for (const DirBox* dir : GetUdfChain()) {
        for (const FileBox* entry : dir->GetEntries())
          entries += entry->GetKind() == FileBox::kFileKind ? 1 : 0;
      }
      mMacUniqueIds->assign(entries * 8 + 128, 0);
    }
    int64_t files = 0;
    for (DirBox* dir : GetUdfChain()) {
      const int32_t count = dir->LayoutUdfDirectory(s, mUdfAreaStart);
      if (count < 0) return Fail(u"Error:Layout UDF area");
      files += count;
    }
    mUdfDirectoryCount = static_cast<int32_t>(GetUdfChain().size());
    mUdfFileCount = static_cast<int32_t>(files);
    mUdfAreaEnd = s;
  }
  s = AdjustStartLocation(s);
  if (s < 0) return Fail(u"Error:Adjust start location");
  if (LayoutFileArea(s, fileNameMode) < 0) return Fail(u"Error:Layout Filebox area");
  if (IsDvdKind()) mTotalSectors += 1;  // the closing anchor
  SetDefaultLayer1Start();
  return 0;
}

int32_t Sectorist::AdjustStartLocation(int32_t sector) {
  if (!IsSplitKind(mKind) || mDiscInfo.GetLayerType() == 0) return sector;
  if (mDiscInfo.GetLayerType() == 2 && mDiscInfo.GetLayerOfSector(mItemsTotal) != 1) return sector;
  int64_t layer0 = mListLayer0Size;
  if (layer0 == 0) layer0 = (mItemsTotal + sector + 3) / 2;
  const int64_t end = layer0 + sector;
  const int32_t pad = static_cast<int32_t>((16 - end % 16) % 16);
  if (end >= kMaxLayer0End) {
    MString text;
    text.Format(u"Exceeded max Layer 0 sectors (%d > 2084960 sectors)", end);
    LayoutError(text);
    return -1;
  }
  sector += pad;
  MString text;
  text.Format(u"Extent start sector: layer0 = %d, layer1 = %d", sector, end + pad);
  LayoutInform(text);
  mDiscInfo.SetLayer0Size(static_cast<int32_t>(end + pad));
  return sector;
}

void Sectorist::SetDefaultLayer1Start() {
  if (IsSplitKind(mKind)) return;
  const int64_t layer1 = ((mTotalSectors + 1) / 32 + 1) * 16;
  MString text;
  text.Format(u"Information: Extent start sector: layer1 = %d.\n", layer1);
  LayoutInform(text);
  mDiscInfo.SetLayer0Size(static_cast<int32_t>(layer1));
}

int Sectorist::CheckFileSystem() {
  auto illegal = [](int64_t size) {
    MString text;
    text.Format(u"Error: illegal size. (size: %d sectors)\n", size);
    LayoutError(text);
    return -1;
  };
  if (IsCdKind()) {
    const int64_t size = mTotalSectors - 150;
    if (size < 0) return illegal(size);
    if (size > 315000) {
      const int32_t message = size > 333000 ? 12 : 13;
      MString text;
      text.Format(u"%s (%d Mbyte)\n", MString(TextCodec::FromWindows1252(GetMessage(message))),
                  size * 2048 / 1048576);
      LayoutError(text);
      if (message == 12) return -1;
    }
    return 0;
  }
  if (!IsDvdKind()) return 0;
  if (mTotalSectors < 0) return illegal(mTotalSectors);
  const int32_t capacity = mDiscInfo.GetCapacity();
  if (mTotalSectors > capacity) {
    MString text;
    text.Format(u"Total sector size<%d> is larger than DVD disc capacity<%d> \n", mTotalSectors, capacity);
    LayoutError(text);
    return -1;
  }
  // The layers are checked against the layout's total: the disc
  // information holds no track yet at this point of a run.
  const int checked = mDiscInfo.CheckCapacity(mTotalSectors, false);
  if (checked == -2) {
    const int32_t layer0 = mDiscInfo.GetLayer0Size();
    MString text;
    text.Format(u"Check Layer Failed, Layer0<%d>, Layer1<%d>, Max<%d> \n", layer0, mTotalSectors - layer0,
                capacity / 2);
    LayoutError(text);
  }
  return checked < 0 ? checked : 0;
}
