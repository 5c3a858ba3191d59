// Sectorist's box tree: the directory list in path-table order with its
// numbering and the re-sort on identifiers, the UDF chain, the file area
// list with its placement, the find operations, and the steps that read
// the input file list, check and convert the names.
#include <algorithm>
#include <map>

#include "DirBox.h"
#include "FileBox.h"
#include "HostFolders.h"
#include "InputFileList.h"
#include "MessageAction.h"
#include "PendingLists.h"
#include "Sectorist.h"
#include "VolumeBoxList.h"
#include "LayoutMessages.h"

namespace {

// Path-table order: the root first, then by level, parent number and the
// given key (a name or an identifier).
struct DirOrder {
  bool byIdentifier = false;
  bool operator()(const DirBox* a, const DirBox* b) const {
    if (a->IsRoot() != b->IsRoot()) return a->IsRoot();
    if (a->GetLevel() != b->GetLevel()) return a->GetLevel() < b->GetLevel();
    if (a->GetParentNumber() != b->GetParentNumber()) return a->GetParentNumber() < b->GetParentNumber();
    const MString ka = byIdentifier ? a->GetIdentifier() : a->GetName();
    const MString kb = byIdentifier ? b->GetIdentifier() : b->GetName();
    return ka.view() < kb.view();
  }
};

std::u16string WithoutLeadingSeparator(const MString& path) {
  std::u16string_view text = path.view();
  if (!text.empty() && text.front() == u'\\') text.remove_prefix(1);
  return std::u16string(text);
}

}  // namespace

Sectorist::~Sectorist() = default;

std::unique_ptr<DirBox> Sectorist::CreateDirBox(int32_t fileNameMode) const {
  std::unique_ptr<DirBox> box;
  if (mKind == 3 || mKind == 5) box = std::make_unique<DirBox>(fileNameMode, mFileSystem);
  if (mKind >= 6 && mKind <= 8) box = std::make_unique<UDFDirBox>(fileNameMode, mFileSystem);
  if (mKind >= 9 && mKind <= 11) {
    box = std::make_unique<MacUDFDirBox>(fileNameMode, mFileSystem, mMacUniqueIds.get());
  }
  if (box) {
    box->SetStopFlagPtr(GetStopFlagPtr());
    box->SetCanKillPtr(GetCanKillPtr());
  }
  return box;
}

std::unique_ptr<FileBox> Sectorist::CreateFileBox(int32_t fileNameMode) {
  std::unique_ptr<FileBox> box;
  const int32_t number = mFileBoxNumber;
  switch (mKind) {
    case 3:
    case 5:
      box = std::make_unique<JolietFileBox>();
      break;
    case 6:
      box = std::make_unique<DVDFileBox>(number);
      break;
    case 7:
      box = std::make_unique<DVDVideoFileBox>(number);
      break;
    case 8:
      box = std::make_unique<UDFFileBox>(number);
      break;
    case 9:
      box = std::make_unique<MacDVDFileBox>(number, mMacUniqueIds.get());
      break;
    case 10:
      box = std::make_unique<MacDVDVideoFileBox>(number, mMacUniqueIds.get());
      break;
    case 11:
      box = std::make_unique<MacUDFFileBox>(number, mMacUniqueIds.get());
      break;
    default:
      return nullptr;
  }
  ++mFileBoxNumber;
  box->SetFileNameMode(fileNameMode);
  box->SetJolietFlag(mFileSystem);
  box->SetStopFlagPtr(GetStopFlagPtr());
  box->SetCanKillPtr(GetCanKillPtr());
  return box;
}

DirBox* Sectorist::AddDirBox(std::unique_ptr<DirBox> box, int32_t /*fileNameMode*/) {
  DirBox* dir = box.get();
  dir->SetNumber(static_cast<int32_t>(mDirList.size()) + 1);
  const auto at = std::upper_bound(mDirList.begin(), mDirList.end(), dir, DirOrder{});
  mDirList.insert(at, dir);
  mDirByPath[dir->IsRoot() ? std::u16string(u"\\") : std::u16string(dir->GetPath().view())] = dir;
  mDirBoxes.push_back(std::move(box));
  return dir;
}

DirBox* Sectorist::GetRootDirBox() const {
  const auto found = mDirByPath.find(u"\\");
  return found == mDirByPath.end() ? nullptr : found->second;
}

DirBox* Sectorist::FindDirBox(const MString& discPath) const {
  if (discPath == MString(u"\\")) return GetRootDirBox();
  if (discPath.IsEmpty() || discPath[0] != u'\\') return nullptr;
  const auto found = mDirByPath.find(WithoutLeadingSeparator(discPath));
  return found == mDirByPath.end() ? nullptr : found->second;
}

FileBox* Sectorist::FindFileBoxByPath(const MString& discPath) const {
  const std::u16string_view text = discPath.view();
  const size_t slash = text.find_last_of(u'\\');
  const MString folder =
      slash == std::u16string_view::npos || slash == 0 ? MString(u"\\") : MString(text.substr(0, slash));
  const DirBox* dir = FindDirBox(folder);
  return dir ? dir->FindFile(MString(WithoutLeadingSeparator(discPath))) : nullptr;
}

FileBox* Sectorist::FindFileBoxByName(const MString& sourcePath) const {
  // Made at the first look-up: most lists never ask, and a key per file
  // costs a tree of many small files time and memory for nothing.
  if (!mFileBySourceMade) {
    for (FileBox* box : mFileArea) mFileBySource.emplace(std::u16string(box->GetSourcePath().view()), box);
    mFileBySourceMade = true;
  }
  const auto found = mFileBySource.find(std::u16string(sourcePath.view()));
  return found == mFileBySource.end() ? nullptr : found->second;
}

void Sectorist::AddFileBox(FileBox* box) {
  mFileArea.push_back(box);
  if (mFileBySourceMade) mFileBySource.emplace(std::u16string(box->GetSourcePath().view()), box);
}

int Sectorist::CreateRootDirBox(int32_t fileNameMode) {
  std::unique_ptr<DirBox> root = CreateDirBox(fileNameMode);
  mHasRoot = root != nullptr;
  if (!root) {
    MString text;
    text.Format(u"Sectorist: disc kind %d is not available in this build.", mKind);
    LayoutError(text);
    return -1;
  }
  root->SetPath(MString(u"\\"));
  root->SetLevel(0);
  AddDirBox(std::move(root), fileNameMode);
  return 0;
}

int Sectorist::ReadInputList(const MString& path, int32_t fileNameMode) {
  return inputlist::ReadFileList(*this, path, fileNameMode);
}

int Sectorist::ChkFileBox(const char* label) {
  const MString name = MString::FromUtf8(label ? label : "");
  int count = 0;
  for (const DirBox* dir : mDirList) {
    if (dir->GetFirstFile()) continue;
    MString text;
    text.Format(u"Sectorist::ChkFileBox: No files found in %s (Name:%s).\n", dir->GetPath(), name);
    LayoutError(text);
    ++count;
  }
  if (count > 0) {
    MString text;
    text.Format(u"Sectorist::ChkFileBox: %s (total %d error)\n", name, count);
    LayoutError(text);
  }
  return count;
}

int Sectorist::ConvertFileNames(int32_t fileNameMode) {
  for (DirBox* dir : mDirList) {
    const int status = dir->MakeIdentifiers(fileNameMode);
    if (status < 0) return status;
  }
  // Re-sorted on the identifiers, level by level, so that every parent
  // has its final number before its children are compared.
  std::map<int32_t, std::vector<DirBox*>> levels;
  std::vector<DirBox*> sorted;
  for (DirBox* dir : mDirList) {
    if (dir->IsRoot()) {
      sorted.push_back(dir);
    } else {
      levels[dir->GetLevel()].push_back(dir);
    }
  }
  int32_t next = 1;
  for (DirBox* dir : sorted) dir->SetNumber(next++);
  for (auto& [level, dirs] : levels) {
    std::stable_sort(dirs.begin(), dirs.end(), DirOrder{true});
    for (DirBox* dir : dirs) {
      dir->SetNumber(next++);
      sorted.push_back(dir);
    }
  }
  mDirList = std::move(sorted);
  return 0;
}

int Sectorist::CheckDirBoxes() {
  if (mKind < 3 || mKind > 11) return -1;
  mUdfChain.clear();
  for (DirBox* dir : mDirList) dir->SetInUdfChain(false);
  auto chain = [&](DirBox* dir) {
    if (!mUdfChain.empty()) mUdfChain.back()->SetNextUdf(dir);
    dir->SetNextUdf(nullptr);
    dir->SetInUdfChain(true);
    mUdfChain.push_back(dir);
  };
  if (DirBox* root = GetRootDirBox()) chain(root);
  int32_t number = 1;
  for (DirBox* dir : mDirList) {
    dir->SetNumber(number++);
    dir->ApplyLinkCount();
    if (!dir->IsInUdfChain()) chain(dir);
  }
  return 0;
}

int32_t Sectorist::LayoutFileArea(int32_t start, int32_t /*fileNameMode*/) {
  int32_t sector = start;
  int32_t end = start;
  for (FileBox* box : mFileArea) {
    int32_t placed = sector;
    if (box->GetPlacement() == FileBox::kPlaceOnSharedData) {
      const FileBox* holder = FindFileBoxByName(box->GetSourcePath());
      if (!holder || holder == box) {
        MString text;
        text.Format(u"No earlier item holds the data of %s", box->GetSourcePath());
        LayoutError(text);
        return -1;
      }
      placed = holder->GetLocation() + box->GetPlacementValue();
      box->SetSize(box->GetSortKey(), false);
    } else {
      if (box->GetPlacement() == FileBox::kPlaceAfterGap) {
        if (sector <= mDiscInfo.GetLayer0Size()) {
          mDiscInfo.SetLayer0Size(mDiscInfo.GetLayer0Size() + box->GetPlacementValue());
        }
        sector += box->GetPlacementValue();
        placed = sector;
      }
      sector = placed + box->GetSectorCount();
    }
    box->SetTreeLocation(placed, 0);
    box->SetTreeLocation(placed, 1);
    box->SetPlaced(true);
    end = std::max(end, placed + box->GetSectorCount());
  }
  end = std::max(end, sector);
  for (DirBox* dir : mUdfChain.empty() ? mDirList : mUdfChain) {
    if (dir->PlaceFiles(mFirstPlaced, mLastPlaced, end, 0) < 0) return -1;
  }
  for (const FileBox* box = mFirstPlaced; box; box = box->GetNextPlaced()) {
    end = std::max(end, box->GetLocation() + box->GetSectorCount());
  }
  mTotalSectors = end;
  return end;
}

std::vector<MString> Sectorist::GetSourcesToRemove() const {
  std::vector<MString> sources;
  for (const FileBox* box : mFileArea) {
    if (box->IsSourceToRemove()) sources.push_back(box->GetSourcePath());
  }
  return sources;
}
