// The program, cell and cell-block blocks of the older script and their
// check and conversion passes.
#include "MProgram.h"

#include <string>
#include <utility>
#include <vector>

#include "MVolManager.h"
#include "MessageAction.h"
#include "OCell.h"
#include "OProgram.h"
#include "OScene.h"
#include "OVideoScene.h"
#include "SGIContainers.h"
#include "SGIConversionContext.h"
#include "SGIConversionServices.h"
#include "SGIMemberReaders.h"
#include "SGIScriptClasses.h"
#include "SGIScriptFile.h"
#include "SGIVocabulary.h"
#include "TextCodec.h"
#include "ooObj.h"

namespace {

// One helper serves both errors and progress notes, with error choosing between them. The format
// must take two texts when second is given and one otherwise.
void ReportCellOf(bool error, const char16_t* format, const MString& first, const MString* second = nullptr) {
  MString text;
  if (second)
    text.Format(format, first, *second);
  else
    text.Format(format, first);
  if (error)
    CMessageAction::Error(nullptr, text, kMessageTargetImport);
  else
    CMessageAction::Inform(nullptr, text, kMessageTargetImport);
}

// A cell or cell block of the block's name and scope, read and kept.
template <class Cell>
int32_t ReadSGICellInto(CSGIScriptFile& file, const MElement& owner,
                        std::vector<std::unique_ptr<MCell>>& cells) {
  // Cells and cell blocks go into the same list in script order; the later passes tell them apart
  // with a dynamic_cast. A cell whose block fails is dropped and not kept.
  auto cell = std::make_unique<Cell>();
  if (cell->ReadNestedBlock(file, owner.GetScopeCode(), owner.GetParentName()) != 1) return 0;
  cells.push_back(std::move(cell));
  return 1;
}

std::string EightBitNameOf(const MElement& element) {
  return TextCodec::ToEightBit(element.GetName().view(), false);
}

}  // namespace

// ---- cells --------------------------------------------------------------------------------

bool MCell::Check() {
  // This tests only that a name was given. Whether a scene of that name exists needs the tracks
  // and is left to CheckInContext.
  if (!mLinkedScene.IsEmpty()) return true;
  ReportCellOf(true, u"Cell(%s) has no linked scene.", GetName());
  return false;
}

int32_t MCell::ReadMember(const MString& key, CSGIScriptFile& file) {
  const int32_t base = MAction::ReadMember(key, file);
  if (base >= 0) return base;
  if (IsSGIKeyword(key, u"LinkedScene")) return file.ReadQuotedText(mLinkedScene) == 1 ? 1 : 0;
  int32_t value = 0;
  if (IsSGIKeyword(key, u"StillTime")) {
    if (file.ReadInteger(value) != 1) return 0;
    mAttributes.SetStillTime(static_cast<uint8_t>(value));
    return 1;
  }
  if (IsSGIKeyword(key, u"AccessRestriction")) {
    if (ReadSGIEnumWord(file, SGIVocabulary::kAccessRestriction, value) != 1) return 0;
    mAttributes.SetAccessRestriction(value);
    return 1;
  }
  if (IsSGIKeyword(key, u"CellType")) {
    if (ReadSGIEnumWord(file, SGIVocabulary::kCellType, value) != 1) return 0;
    mAttributes.SetCellType(value);
    return 1;
  }
  if (IsSGIKeyword(key, u"CellCommand")) {
    // The keyword takes a single integer here, while the keyword of the same spelling in a program
    // chain takes a quoted list of commands.
    if (file.ReadInteger(value) != 1) return 0;
    mAttributes.SetCommandNumber(static_cast<uint8_t>(value));
    return 1;
  }
  if (IsSGIKeyword(key, u"SeamlessType")) {
    if (ReadSGIEnumWord(file, SGIVocabulary::kCellSeamlessType, value) != 1) return 0;
    mAttributes.SetSeamlessPlaybackFlag(static_cast<seamless_flag_t>(value));
    return 1;
  }
  return -1;
}

MScene* MCell::FindScene(MData* tracks) const { return tracks ? tracks->FindScene(mLinkedScene) : nullptr; }

// In a script of version 13 the seamless flag is switched off whatever "SeamlessType" said; from
// version 14 on it stays as read. Without tracks the flag is left alone and the check fails, since
// FindScene then returns null.
bool MCell::CheckInContext(MData* tracks) {
  // Older scripts had no seamless flag of their own.
  if (tracks && tracks->GetRoot() && tracks->GetRoot()->GetVersion() < 14)
    mAttributes.SetSeamlessPlaybackFlag(NV_SEAMLESS_OFF);
  if (FindScene(tracks)) return true;
  const MString name = GetName();
  ReportCellOf(true, u"Linked Scene(%s) did not found (%s)", mLinkedScene, &name);
  return false;
}

OScene* MCell::FindProjectScene(CZuzDatabaseBase* database) const {
  // Convert is not handed the tracks, so they are reached from the script's root: the action
  // container of this cell's scope and parent name, its data container, the script scene of the
  // linked name, and last the project scene entered for it in the name map. A gap at any step
  // gives null, so the scenes must be converted before the cells.
  MVolManager* root = GetSGIScriptRoot();
  MActionCont* actions = root ? root->GetActionContainer(GetScopeCode(), GetParentName()) : nullptr;
  MScene* scene = FindScene(actions ? actions->GetDataContainer() : nullptr);
  return scene ? dynamic_cast<OScene*>(FindConvertedObject(database, *scene, kOSceneClassId)) : nullptr;
}

bool MCell::Convert(OCell* cell) {
  if (!cell) return false;
  // The map entry made here is what the link pass uses to find this cell again. It is made before
  // the scene is looked up, so it stands even if the lines below fail.
  EnterNameMap(cell);
  OScene* scene = FindProjectScene(cell->GetDatabase());
  if (!scene || !cell->SetLinkedScene(scene, false)) return false;
  ooObj::CommitDatabase(cell->GetDatabase());
  return true;
}

// The same copy serves a plain cell, the first cell of a cell block and each member of the block;
// a cell that was not found arrives as null and fails.
bool MCell::LinkAttributes(OCell* cell) const {
  if (!cell) return false;
  cell->SetSeamlessFlag(mAttributes.GetSeamlessPlaybackFlag(), false);
  cell->SetAccessRestrictionFlag(mAttributes.GetAccessRestriction());
  cell->SetCellType(mAttributes.GetCellType(), true);
  cell->SetCellStillTime(static_cast<uint16_t>(mAttributes.GetStillTime()), true);
  cell->SetCellCommand(static_cast<uint16_t>(mAttributes.GetCommandNumber()), false);
  return true;
}

// ---- cell blocks ---------------------------------------------------------------------------

MCellBlock::MCellBlock() : MCell(112) {}

MCellBlock::~MCellBlock() = default;

MCell* MCellBlock::GetCell(int32_t index) const {
  return index >= 0 && index < GetCellCount() ? mCells[static_cast<size_t>(index)].get() : nullptr;
}

int32_t MCellBlock::ReadMember(const MString& key, CSGIScriptFile& file) {
  // A cell block is itself a cell and takes all the cell members, its own linked scene included.
  // It adds "Cell" alone, so a cell block inside another is not a keyword.
  const int32_t own = MCell::ReadMember(key, file);
  if (own >= 0) return own;
  if (IsSGIKeyword(key, u"Cell")) return ReadSGICellInto<MCell>(file, *this, mCells);
  return -1;
}

bool MCellBlock::CheckInContext(MData* tracks) {
  // The block's own scene is checked first, and each member's scene before its use below, so the
  // lookups that follow cannot return null.
  if (!MCell::CheckInContext(tracks)) return false;
  MScene* scene = FindScene(tracks);
  // Only an ordinary scene has angles; a scene block or an angle scene
  // plays as it is.
  const bool angles = scene && scene->GetElementKind() == 4;
  // Angles are numbered by member order from 1: with two members their scenes get 1 and 2, and the
  // block's own scene gets 0 after the loop.
  int32_t angle = 0;
  for (const std::unique_ptr<MCell>& member : mCells) {
    ++angle;
    if (!member->CheckInContext(tracks)) return false;
    if (!angles) continue;
    MScene* memberScene = member->FindScene(tracks);
    memberScene->SetAngleNumber(angle);
    // The linked entry is the member's scene, not the member cell.
    scene->AddLinkedCell(memberScene);
  }
  if (angles) scene->SetAngleNumber(0);
  return true;
}

bool MCellBlock::Convert(OCellBlock* block) {
  if (!block) return false;
  OScene* scene = FindProjectScene(block->GetDatabase());
  if (!scene) return false;
  // Member k plays angle k: the angle scene of the k-th angle stream,
  // wherever the angle plays were made in the scene's list. A block with
  // a member too many is refused before it has a cell.
  std::vector<OAngleScene*> angles;
  for (int32_t k = 1; k <= GetCellCount(); ++k)
    if (OAngleScene* angle = scene->GetAngleScene(k)) angles.push_back(angle);
  // A missing angle is not added, so three members with angles 1 and 3 alone give two entries and
  // are refused. Past this test no angle was missing, and entry k - 1 holds angle k.
  if (static_cast<int32_t>(angles.size()) < GetCellCount()) {
    ReportCellOf(true, u"CellBlock(%s) has more cells than angle scenes.", GetName());
    return false;
  }
  // The block's own cell comes first and plays the scene itself, so a block of two members makes
  // three project cells. It is entered under the block's key, and Link relies on that.
  OCell* first = block->CreateCell(scene, false);
  if (!first) return false;
  EnterNameMap(first);
  for (int32_t k = 0; k < GetCellCount(); ++k) {
    // The index counts from 0 here, so member 0 takes entry 0, which is angle 1.
    OCell* cell = block->CreateCell(angles[static_cast<size_t>(k)], false);
    if (!cell) return false;
    mCells[static_cast<size_t>(k)]->EnterNameMap(cell);
  }
  ooObj::CommitDatabase(block->GetDatabase());
  return true;
}

bool MCellBlock::Link(OCellBlock* block) const {
  if (!block) return false;
  // The project block supplies only the database. The cells are found through the name map, the
  // first under this block's key and the others under their members' keys.
  CZuzDatabaseBase* database = block->GetDatabase();
  if (!LinkAttributes(dynamic_cast<OCell*>(FindConvertedObject(database, *this, kOCellClassId))))
    return false;
  for (const std::unique_ptr<MCell>& member : mCells)
    if (!member->LinkAttributes(dynamic_cast<OCell*>(FindConvertedObject(database, *member, kOCellClassId))))
      return false;
  return true;
}

// ---- programs ----------------------------------------------------------------------------------

MProgram::MProgram() : MAction(102) {}

MProgram::~MProgram() = default;

MCell* MProgram::GetCell(int32_t index) const {
  return index >= 0 && index < GetCellCount() ? mCells[static_cast<size_t>(index)].get() : nullptr;
}

int32_t MProgram::ReadMember(const MString& key, CSGIScriptFile& file) {
  const int32_t base = MAction::ReadMember(key, file);
  if (base >= 0) return base;
  if (IsSGIKeyword(key, u"Cell")) return ReadSGICellInto<MCell>(file, *this, mCells);
  if (IsSGIKeyword(key, u"CellBlock")) return ReadSGICellInto<MCellBlock>(file, *this, mCells);
  return -1;
}

bool MProgram::CheckCells(MData* tracks) {
  for (const std::unique_ptr<MCell>& cell : mCells)
    if (!cell->CheckInContext(tracks)) return false;
  return true;
}

bool MProgram::Convert(OProgram* program) {
  if (!program) return false;
  // The entry must be made in this pass, as MPGC::Link finds the program through it.
  EnterNameMap(program);
  for (const std::unique_ptr<MCell>& cell : mCells) {
    ReportCellOf(false, u"Converting Cell %s", cell->GetName());
    const std::string name = EightBitNameOf(*cell);
    // A cell block needs another kind of project object than a cell, so the kind is settled before
    // anything is created. A failed creation passes null on, and either Convert answers that with
    // false.
    if (auto* block = dynamic_cast<MCellBlock*>(cell.get())) {
      if (!block->Convert(program->CreateCellBlockNamed(name.c_str()))) return false;
    } else if (!cell->Convert(program->CreateCellNamed(name.c_str()))) {
      return false;
    }
  }
  return true;
}

bool MProgram::Link(OProgram* program) {
  if (!program) return false;
  CZuzDatabaseBase* database = program->GetDatabase();
  for (const std::unique_ptr<MCell>& cell : mCells) {
    ReportCellOf(false, u"Linking Cell %s", cell->GetName());
    // For a cell block this finds its first project cell, since MCellBlock::Convert entered that
    // cell under the block's key.
    auto* project = dynamic_cast<OCell*>(FindConvertedObject(database, *cell, kOCellClassId));
    if (auto* block = dynamic_cast<MCellBlock*>(cell.get())) {
      // The project block has no map entry of its own, so it is reached by climbing from its first
      // cell. If either is missing, enclosing is null and the block's Link fails.
      auto* enclosing =
          project ? dynamic_cast<OCellBlock*>(project->FindParentOfClass(kOCellBlockClassId)) : nullptr;
      if (!block->Link(enclosing)) return false;
    } else if (!cell->LinkAttributes(project)) {
      return false;
    }
  }
  return true;
}
