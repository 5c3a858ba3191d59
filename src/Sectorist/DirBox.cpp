// DirBox and UDFDirBox: see DirBox.h.
#include "DirBox.h"

#include <algorithm>
#include <cstdio>

using namespace std::literals;

namespace {

// "." first, ".." second, then every other text in the order of its
// 16-bit characters.
int SelfRank(std::u16string_view text) {
  if (text == u"."sv) return 0;
  if (text == u".."sv) return 1;
  return 2;
}

bool Before(std::u16string_view a, std::u16string_view b) {
  const int ra = SelfRank(a);
  const int rb = SelfRank(b);
  // Two texts of rank 0 or 1 compare as equal, which keeps this a valid strict order for the sort
  // when a list holds "." twice.
  if (ra != rb) return ra < rb;
  return ra == 2 && a < b;
}

// Takes back one use of an identifier. The key is erased when its last use goes, because
// MakeIsoIdentifiers reads the mere presence of a key as "taken".
void Forget(std::unordered_map<std::u16string, int32_t>& use, const MString& identifier) {
  if (identifier.IsEmpty()) return;
  const auto found = use.find(std::u16string(identifier.view()));
  if (found != use.end() && --found->second <= 0) use.erase(found);
}

void Remember(std::unordered_map<std::u16string, int32_t>& use, const MString& identifier) {
  // An entry whose identifier has not been formed yet is not counted; otherwise all such entries
  // would look like duplicates of one another.
  if (!identifier.IsEmpty()) ++use[std::u16string(identifier.view())];
}

// Selector 3 and tree 1 both mean the Joliet table; other values share the primary one.
int TreeIndex(int32_t tree) { return tree == 1 || tree == 3 ? 1 : 0; }

}  // namespace

DirBox::~DirBox() = default;

void DirBox::SetSelfLocation(int32_t sector, int32_t tree) {
  // All self entries get the same sector, so GetSelfLocation can answer from the first alone.
  for (FileBox* entry : mSelfEntries) entry->SetTreeLocation(sector, tree);
}

int32_t DirBox::GetSelfLocation(int32_t tree) const {
  return mSelfEntries.empty() ? 0 : mSelfEntries.front()->GetTreeLocation(tree);
}

void DirBox::ApplyLinkCount() {
  if (FileBox* first = GetSelfEntry()) first->SetLinkCount(mSubdirCount);
}

MString DirBox::GetName(int32_t tree) const {
  return mOwnEntry && !IsRoot() ? mOwnEntry->GetJolietName(tree) : MString();
}

MString DirBox::GetIdentifier(int32_t tree) const {
  return mOwnEntry && !IsRoot() ? mOwnEntry->GetJolietIdentifier(tree) : MString();
}

void DirBox::AddFile(std::unique_ptr<FileBox> box, int32_t tree) {
  FileBox* entry = box.get();
  entry->SetTreeNumber(mNumber);
  if (entry->IsDirectory()) ++mSubdirCount;
  // emplace keeps the first entry of a disc path: a second one with the same path joins the list,
  // but FindFile still returns the earlier box.
  mByDiscPath.emplace(std::u16string(entry->GetDiscPath().view()), entry);
  Remember(mIdentifierUse[0], entry->GetIdentifier());
  Remember(mIdentifierUse[1], entry->GetJolietIdentifier(1));
  // Only ownership moves here. The box stays where it is on the heap, so the plain pointers in the
  // index and in mEntries hold for as long as mOwned keeps it.
  mOwned.push_back(std::move(box));
  // Appended at the end and sorted (stably) when next asked for: the same
  // order as inserting before the first greater name.
  if (!mEntries.empty() && mSorted &&
      Before(entry->GetJolietName(tree).view(), mEntries.back()->GetJolietName(tree).view())) {
    mSorted = false;
  }
  mSortTree = tree;
  mEntries.push_back(entry);
}

void DirBox::SortEntries(int32_t tree, bool byIdentifier) const {
  std::stable_sort(mEntries.begin(), mEntries.end(), [&](const FileBox* a, const FileBox* b) {
    return byIdentifier ? Before(a->GetJolietIdentifier(tree).view(), b->GetJolietIdentifier(tree).view())
                        : Before(a->GetJolietName(tree).view(), b->GetJolietName(tree).view());
  });
  // Set after a sort by identifier too, so that GetEntries hands out that order and does not sort
  // back to names.
  mSorted = true;
}

const std::vector<FileBox*>& DirBox::GetEntries() const {
  if (!mSorted) SortEntries(mSortTree, false);
  return mEntries;
}

FileBox* DirBox::GetFirstFile() const {
  const std::vector<FileBox*>& entries = GetEntries();
  return entries.empty() ? nullptr : entries.front();
}

FileBox* DirBox::FindFile(const MString& discPath) const {
  const auto found = mByDiscPath.find(std::u16string(discPath.view()));
  return found == mByDiscPath.end() ? nullptr : found->second;
}

// Counts the holders of the identifier and takes off the box itself, recognised by its disc path.
// With two entries holding the same identifier, either of them sees 2 - 1 = 1 and gets -1; a box
// that is not an entry gets -1 from a single holder.
int DirBox::IsUnique(const FileBox* box, int32_t tree) const {
  const MString& identifier = box->GetJolietIdentifier(tree);
  const auto& use = mIdentifierUse[TreeIndex(tree)];
  const auto found = use.find(std::u16string(identifier.view()));
  int32_t count = found == use.end() ? 0 : found->second;
  // The box itself holds it too when it is one of the entries.
  if (count > 0 && mByDiscPath.count(std::u16string(box->GetDiscPath().view()))) --count;
  return count > 0 ? -1 : 1;
}

// Walks the entries in name order, so names that shorten to the same identifier tend to be
// neighbours and the number can run on from one to the next. If three names all shorten to
// "LONGNAME.TXT", the first keeps it with number 0, the second finds it taken and gets
// "LONGNAM1.TXT", and the third matches that with number 1 and moves on to "LONGNAM2.TXT".
int DirBox::MakeIsoIdentifiers() {
  auto& use = mIdentifierUse[0];
  int32_t number = 0;
  MString previous;
  int status = 0;
  for (FileBox* box : GetEntries()) {
    // The box's old identifier must leave the table first, or the box would collide with itself
    // when it forms the same one again.
    Forget(use, box->GetIdentifier());
    // The number of the previous name's duplicates is tried first; a name
    // too short to hold it starts again at 0 like any other new name, and
    // only a number that fails after that is reported.
    if (box->TryIdentifier(number) < 0 || box->GetIdentifier() != previous) {
      number = 0;
      previous = MString();
    }
    status = box->MakeIdentifier(number);
    while (status >= 0 && use.count(std::u16string(box->GetIdentifier().view()))) {
      // "." and ".." take no number: a second one stays as it is.
      const MString before = box->GetIdentifier();
      ++number;
      status = box->MakeIdentifier(number);
      if (status >= 0 && box->GetIdentifier() == before) break;
    }
    // Done before the status is tested, so that the Forget above is balanced on failure as well.
    Remember(use, box->GetIdentifier());
    if (status < 0) return status;
    previous = box->GetIdentifier();
  }
  return status;
}

int DirBox::MakeIdentifiers(int32_t selector) {
  const std::vector<FileBox*>& entries = GetEntries();
  int status = 0;
  if (selector == 0) {
    status = MakeIsoIdentifiers();
  } else {
    for (FileBox* box : entries) {
      // Outside mode 0 no duplicate number is tried; the first failure ends the work before the
      // tables are rebuilt and the entries sorted.
      if (box->MakeIdentifier(0) < 0) return -1;
    }
  }
  if (status < 0) return status;
  for (int tree = 0; tree < 2; ++tree) {
    // Both tables are rebuilt from the entries, since the identifiers may have changed after
    // AddFile counted them.
    mIdentifierUse[tree].clear();
    for (const FileBox* box : entries) Remember(mIdentifierUse[tree], box->GetJolietIdentifier(tree));
  }
  SortEntries(selector == 3 ? 1 : 0, true);
  return status;
}

// Works in two passes: the directory's files are first linked into the chain by name, then the
// whole chain is given sectors again from its head, because an inserted file shifts those behind
// it. The caller hands the same first and last from directory to directory; start counts only
// while the chain is empty.
int DirBox::PlaceFiles(FileBox*& first, FileBox*& last, int32_t start, int32_t tree) {
  for (FileBox* entry : GetEntries()) {
    if (entry->IsDirectory()) {
      DirBox* subdir = entry->GetDirBox();
      // The parent test keeps out entries that lead to another directory's box, such as the
      // parent's, and the number test keeps out this directory itself.
      if (subdir && subdir->GetParent() == this && subdir->GetNumber() != mNumber) {
        subdir->SetTreeNumber(mNumber);
        if (FileBox* self = subdir->GetSelfEntry()) self->SetTreeNumber(mNumber);
      }
      continue;
    }
    // Files the file area placed already stay where they are.
    if (entry->IsPlaced()) continue;
    entry->SetPlaced(true);
    if (!first) {
      first = last = entry;
      entry->SetTreeLocation(start, tree);
      continue;
    }
    const std::u16string_view name = entry->GetJolietName(tree).view();
    if (Before(name, first->GetJolietName(tree).view())) {
      // A new head takes the chain's start.
      entry->SetTreeLocation(first->GetTreeLocation(tree), tree);
      entry->SetNextPlaced(first);
      first = entry;
      continue;
    }
    FileBox* after = first;
    // Stops before the first greater name, so a file with an equal name goes behind those already
    // in the chain.
    while (after->GetNextPlaced() && !Before(name, after->GetNextPlaced()->GetJolietName(tree).view())) {
      after = after->GetNextPlaced();
    }
    entry->SetNextPlaced(after->GetNextPlaced());
    after->SetNextPlaced(entry);
  }
  if (!first) return 0;
  const int32_t head = first->GetTreeLocation(tree);
  int32_t offset = 0;
  for (FileBox* box = first; box; box = box->GetNextPlaced()) {
    const int32_t position = head + offset;
    int32_t sector = position;
    // A fixed sector only moves a file forward. With the head at 200 and 3 sectors long, a second
    // file fixed at 250 leaves a gap from 203 to 249; if the chain had already passed 250, the
    // file would simply follow on.
    if (box->GetPlacement() == FileBox::kPlaceAtValue && position < box->GetPlacementValue()) {
      sector = box->GetPlacementValue();
    } else if (box->GetPlacement() == FileBox::kPlaceAfterGap) {
      std::fputs("LOCATION_OFFSET:\n", stdout);
      sector = position + box->GetPlacementValue();
    }
    box->SetTreeLocation(sector, tree);
    // The next file starts after this one wherever it was moved.
    offset = sector - head + box->GetSectorCount();
    last = box;
  }
  return 0;
}

int DirBox::CountUnplaced() const {
  int count = 0;
  for (const FileBox* entry : GetEntries()) count += entry->CheckPlaced();
  return count;
}

MString DirBox::BuildDirectoryPath(int32_t tree) const {
  // Ends the recursion. The root adds nothing, so directory "B" in "A" below the root gives
  // "A\B\".
  if (IsRoot() || !mParent) return MString();
  MString path = mParent->BuildDirectoryPath(tree);
  path += GetIdentifier(tree);
  path += u"\\";
  return path;
}

int DirBox::PutConvertedNames(MFileUniv& writer, int32_t tree) const {
  const MString prefix = BuildDirectoryPath(tree);
  for (const FileBox* entry : GetEntries()) {
    const int status = entry->PutConvertedName(writer, prefix, tree);
    if (status < 0) return status;
  }
  return 0;
}
