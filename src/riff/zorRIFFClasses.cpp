#include "riff/zorRIFFClasses.h"

#include "riff/zorRIFFACONFile.h"
#include "riff/zorRIFFFile.h"
#include "riff/zorRIFFPALFile.h"

namespace zor {

void RegisterRIFFClasses() {
  RegisterRIFFFileClasses();
  RegisterPalFileClasses();
  RegisterAniFileClasses();
}

void UnregisterRIFFClasses() {
  ClearRIFFFileClasses();
  ClearPalFileClasses();
  ClearAniFileClasses();
}

}  // namespace zor
