// The programs of an older workstation script's program chain and their
// cells: a "Program" block lists "Cell" blocks (one scene of a track each)
// and "CellBlock" blocks (a cell with member cells that play the angle
// scenes of a multi-angle scene). The check pass finds every cell's scene
// among the tracks of its domain and numbers the angles of a block; pass 1
// makes the project cells and links them to their scenes, pass 2 gives
// them their attributes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "MAction.h"
#include "MString.h"
#include "SGIPlaybackAttributes.h"

class CSGIScriptFile;
class CZuzDatabaseBase;
class MData;
class MScene;
class OCell;
class OCellBlock;
class OProgram;
class OScene;

class MCell : public MAction {
 public:
  MCell() : MCell(103) {}
  bool IsAction() const override { return true; }

  // "Cell(%s) has no linked scene." for a cell without "LinkedScene".
  bool Check() override;
  // The keywords of a "Cell" block after the action members.
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  // Forces "DefaultSeamless" in scripts of format versions below 14, then
  // finds the linked scene among the container's tracks ("Linked
  // Scene(%s) did not found (%s)" when none).
  virtual bool CheckInContext(MData* tracks);

  // Pass 1: enters the cell with the project cell, which it links to the
  // project scene of its linked scene; false when there is none or the
  // cell refuses it.
  bool Convert(OCell* cell);
  // Pass 2: the seamless flag, access restriction, cell type, still time
  // and cell command of the project cell; true.
  bool LinkAttributes(OCell* cell) const;

  // The scene of the linked scene's name among the container's tracks;
  // null when none.
  MScene* FindScene(MData* tracks) const;
  const CCellAttr& GetAttributes() const { return mAttributes; }
  const MString& GetLinkedSceneName() const { return mLinkedScene; }

 protected:
  explicit MCell(int32_t elementKind) : MAction(elementKind) {}
  // The project scene of the linked scene in the domain of this cell's
  // scope (through the running conversion's root); null when missing.
  OScene* FindProjectScene(CZuzDatabaseBase* database) const;

 private:
  CCellAttr mAttributes;
  MString mLinkedScene;
};

class MCellBlock : public MCell {
 public:
  MCellBlock();
  ~MCellBlock() override;

  // The cell keywords, then member "Cell" blocks.
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  // The block's own check, then each member's; over an ordinary scene the
  // members' scenes become its angles 1, 2, ... and the block's scene
  // angle 0.
  bool CheckInContext(MData* tracks) override;
  // Pass 1: the block's first cell over its scene (angle 0), then one cell
  // per member over the scene's angle scenes in order; "CellBlock(%s) has
  // more cells than angle scenes." refuses a block whose scene runs out.
  bool Convert(OCellBlock* block);
  // Pass 2: the attributes of the first cell and of each member's cell.
  bool Link(OCellBlock* block) const;

  int32_t GetCellCount() const { return static_cast<int32_t>(mCells.size()); }
  MCell* GetCell(int32_t index) const;

 private:
  std::vector<std::unique_ptr<MCell>> mCells;
};

class MProgram : public MAction {
 public:
  MProgram();
  ~MProgram() override;
  bool IsAction() const override { return true; }

  // "Cell" and "CellBlock" after the action members.
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  // Each entry's check against the domain's tracks; false at the first
  // that fails.
  bool CheckCells(MData* tracks);
  // Pass 1: a project cell or cell block of each entry's name, converted;
  // false at the first refused.
  bool Convert(OProgram* program);
  // Pass 2: each entry's attributes on the project cells it became.
  bool Link(OProgram* program);

  int32_t GetCellCount() const { return static_cast<int32_t>(mCells.size()); }
  // A cell (kind 103) or a cell block (kind 112); null out of range.
  MCell* GetCell(int32_t index) const;

 private:
  std::vector<std::unique_ptr<MCell>> mCells;
};
