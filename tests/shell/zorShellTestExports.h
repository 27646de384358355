// Entry points of the plug-in's test copy only: they choose the file classes the copy knows and
// show what its root keeps, so a host test can set up and check what the exports cannot tell.
#pragma once

#include <cstdint>

#include "shell/zorQuillexWLX.h"

// "empty": no file class; "test-format": the tests' own format; "stand-ins": eight classes with
// the detect-string clauses of the plug-in's real file classes (they recognise no file).
// Gives 1, or 0 for an unknown name.
ZOR_EXPORT int zorTestUseRegistry(const char* AName);
// The default parameters the root keeps; the result is the settings file name's length.
ZOR_EXPORT int zorTestDefaultParams(uint32_t* AVersionLow, uint32_t* AVersionHi, char* AIniName, int ASize);
// Viewer windows constructed and not destroyed.
ZOR_EXPORT int zorTestLiveListerCount(void);
