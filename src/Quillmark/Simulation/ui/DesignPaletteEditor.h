// CDesignPaletteEditor: the track designer's palette chooser on the
// shell's "Color Palette Editor", opened modally on the palette the
// designer offers; the palette selected at OK is the choice.
#pragma once

#include "NewTrackDesigner.h"

class CDesignPaletteEditor : public IDesignPaletteChooser {
 public:
  bool ChoosePalette(QWidget* parent, CZuzDatabaseBase* database, OColorPalette*& palette) override;
};

// The process's editor (the track designer's choosePalette service in the
// program).
CDesignPaletteEditor& DesignPaletteEditor();
