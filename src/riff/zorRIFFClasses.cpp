#include "riff/zorRIFFClasses.h"

#include "riff/zorRIFFACONFile.h"
#include "riff/zorRIFFFile.h"
#include "riff/zorRIFFPALFile.h"

namespace zor {

namespace {

// Each RIFF form with the undoing of its registration; the generic RIFF file first, so that the
// palette and the animated cursor, registered after it, are tried before it.
struct TzorRIFFFormRegistration {
  void (*Register)();
  void (*Clear)();
};

constexpr TzorRIFFFormRegistration kForms[] = {
    {RegisterRIFFFileClasses, ClearRIFFFileClasses},
    {RegisterPalFileClasses, ClearPalFileClasses},
    {RegisterAniFileClasses, ClearAniFileClasses},
};

}  // namespace

void RegisterRIFFClasses() {
  for (const TzorRIFFFormRegistration& form : kForms) form.Register();
}

void UnregisterRIFFClasses() {
  for (const TzorRIFFFormRegistration& form : kForms) form.Clear();
}

}  // namespace zor
