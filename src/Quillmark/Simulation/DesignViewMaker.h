// The maker of a designer's design view, the window the designer shows its
// picture in. The window belongs to the window layer, which this library
// does not link: the program installs the window layer's maker at
// start-up, and tests install their own. Without one no view is made.
//
// Threads: the user-interface thread.
#pragma once

class CNewObjectDesigner;
class QWidget;

// Makes the designer's view as a hidden child of the parent at (0, 0, 400,
// 300), created (the designer has it as its design view); the caller
// places and shows it.
using DesignViewMaker = QWidget* (*)(CNewObjectDesigner* designer, QWidget* parent);

// Installs the maker (null: none); answers the previous one.
DesignViewMaker SetDesignViewMaker(DesignViewMaker maker);
DesignViewMaker GetDesignViewMaker();
