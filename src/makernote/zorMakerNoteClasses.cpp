#include "makernote/zorMakerNoteClasses.h"

#include "makernote/zorExifMakerNote.h"
#include "makernote/zorExifMakerNoteNikonEntry.h"
#include "makernote/zorExifMakerNoteOlympEntry.h"

namespace zor {

void RegisterMakerNoteClasses() {
  // The main registry is searched newest first: the last class here is tried first, the base
  // class (which takes every maker note) last.
  static const TzorExifEntryClass* const kMakerNoteClasses[] = {
      &TzorExifMakerNoteEntryEx::StaticClass(),           &TzorExifMakerNoteJpegPreviewEntry1::StaticClass(),
      &TzorExifMakerNoteJpegPreviewEntry2::StaticClass(), &TzorExifMakerNoteNikon1Entry::StaticClass(),
      &TzorExifMakerNoteNikon2Entry::StaticClass(),       &TzorExifMakerNoteOlympEntry::StaticClass(),
      &TzorExifMakerNoteOlympusEntry::StaticClass(),
  };
  for (const TzorExifEntryClass* entryClass : kMakerNoteClasses) RegisterExifEntryClass(entryClass);

  for (const TzorExifEntryClass* entryClass : {
           &TzorOlympCameraIDEntry::StaticClass(),
           &TzorOlympCameraSettingsEntry::StaticClass(),
           &TzorOlympFocusInfoEntry::StaticClass(),
           &TzorOlympPrintIMEntry::StaticClass(),
       })
    TzorOlympIFD::Registry().Register(entryClass);
  TzorNikon2IFD::Registry().Register(&TzorNikon2ThumbnailIFDOffset::StaticClass());
}

void UnregisterMakerNoteClasses() {
  TzorOlympIFD::Registry().Clear();
  TzorNikon2IFD::Registry().Clear();
}

}  // namespace zor
