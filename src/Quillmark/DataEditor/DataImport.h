// The data module's side of the batch import (CBatchCreateDataObjectThread,
// in the shell beside the asset factory): the encoding starts of new
// assets, a sub-picture's encoder script written and its task started, a
// still's encoding task executed.
#pragma once

class IBatchImportEncoder;
class ooObj;

IBatchImportEncoder& GetDataImportEncoder();
// Makes it the import task's encoder (at the program's start).
void InstallDataImportEncoder();
// The document's "Encode Data" on one asset, as a task: a still that is
// not an MPI still, a sub-picture (the shell's encodeStill and
// encodeSubPicture services); another object is left alone.
void EncodeStillAsset(ooObj& still);
void EncodeSubPictureAsset(ooObj& subPicture);
