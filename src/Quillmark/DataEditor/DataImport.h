// The data module's side of the batch import (CBatchCreateDataObjectThread,
// in the shell beside the asset factory): the encoding starts of new
// assets, a sub-picture's encoder script written and its task started, a
// still's encoding task executed.
#pragma once

class IBatchImportEncoder;

IBatchImportEncoder& GetDataImportEncoder();
// Makes it the import task's encoder (at the program's start).
void InstallDataImportEncoder();
