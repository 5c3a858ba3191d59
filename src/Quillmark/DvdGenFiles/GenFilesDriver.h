// GenFiles: the single entry of the navigation file generator. It runs the
// steps of one generation in order (set-up and pre-check, VOB production,
// table upload, layout of the IFO sectors, writing, jacket pictures) on a
// CDvdGenFiles of its own, and answers 0 or the status of the first step
// that failed.
#pragma once

class CDvdGenFiles;
class GenFilesParams;

int GenFiles(GenFilesParams* params);
