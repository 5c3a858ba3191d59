// What "Set as default" of a colour table stores: a sub-picture's colours
// become the project's defaults for new sub-pictures (or, for text drawn
// into an image, for new subtitle text), and a highlight's three button
// colour sets the defaults for new highlights. Every value is copied into
// the defaults' own objects, so later changes to the sub-picture or the
// highlight leave the defaults alone.
#pragma once

class ODefaultInfo;
class OHighlightPlay;
class OSubPic;
class ooObj;

// The default settings of the project that holds the object; null without
// an object or outside a project.
ODefaultInfo* ProjectDefaultsOf(ooObj* object);
// Image type 1: the display-start command's colour and contrast sets into
// the default subtitle text's text colour and contrast. Any other: those
// sets into the default sub-picture's colour and contrast, and the
// sub-picture's four conversions into the default conversion rule's.
// False, with nothing stored, without a sub-picture or its project's
// defaults.
bool StoreSubPictureDefaults(OSubPic* subPicture);
// The highlight's button colour sets 0 to 2 into the track-editor
// defaults' sets 0 to 2 of the project that holds the highlight. False,
// with nothing stored, without a highlight or its project's defaults.
bool StoreButtonColorDefaults(OHighlightPlay* highlight);
