#include "makernote/zorMakerNoteClasses.h"

#include "makernote/zorExifMakerNote.h"
#include "makernote/zorExifMakerNote610Entry.h"
#include "makernote/zorExifMakerNoteAOCEntry.h"
#include "makernote/zorExifMakerNoteCRESTEntry.h"
#include "makernote/zorExifMakerNoteGEEntry.h"
#include "makernote/zorExifMakerNoteKYOCERAEntry.h"
#include "makernote/zorExifMakerNoteNikonEntry.h"
#include "makernote/zorExifMakerNoteOlympEntry.h"
#include "makernote/zorExifMakerNoteQVCEntry.h"
#include "makernote/zorExifMakerNoteRicohEntry.h"
#include "makernote/zorExifMakerNoteSEMCMSEntry.h"
#include "makernote/zorExifMakerNoteSIGMAEntry.h"

namespace zor {

namespace {

void RegisterAll(TzorMakerNoteEntryRegistry& ARegistry,
                 std::initializer_list<const TzorExifEntryClass*> AClasses) {
  for (const TzorExifEntryClass* entryClass : AClasses) ARegistry.Register(entryClass);
}

}  // namespace

void RegisterMakerNoteClasses() {
  // The main registry is searched newest first: the last class here is tried first, the base
  // class (which takes every maker note) last.
  static const TzorExifEntryClass* const kMakerNoteClasses[] = {
      &TzorExifMakerNoteEntryEx::StaticClass(),
      &TzorExifMakerNoteJpegPreviewEntry1::StaticClass(),
      &TzorExifMakerNoteJpegPreviewEntry2::StaticClass(),
      &TzorExifMakerNoteNikon1Entry::StaticClass(),
      &TzorExifMakerNoteNikon2Entry::StaticClass(),
      &TzorExifMakerNoteKYOCERAEntry::StaticClass(),
      &TzorExifMakerNoteKYOCERAFC3300Entry::StaticClass(),
      &TzorExifMakerNoteGE_0Entry::StaticClass(),
      &TzorExifMakerNoteGE_CEntry::StaticClass(),
      &TzorExifMakerNote610Entry::StaticClass(),
      &TzorExifMakerNoteSEMCMSEntry::StaticClass(),
      &TzorExifMakerNoteQVCEntry::StaticClass(),
      &TzorExifMakerNoteAOCEntry::StaticClass(),
      &TzorExifMakerNoteRicohEntry::StaticClass(),
      &TzorExifMakerNoteOlympEntry::StaticClass(),
      &TzorExifMakerNoteOlympusEntry::StaticClass(),
      &TzorExifMakerNoteCRESTEntry::StaticClass(),
      &TzorExifMakerNoteSIGMAEntry::StaticClass(),
  };
  for (const TzorExifEntryClass* entryClass : kMakerNoteClasses) RegisterExifEntryClass(entryClass);

  // The vendors' own registries, also searched newest first.
  RegisterAll(TzorOlympIFD::Registry(),
              {&TzorOlympCameraIDEntry::StaticClass(), &TzorOlympCameraSettingsEntry::StaticClass(),
               &TzorOlympFocusInfoEntry::StaticClass(), &TzorOlympPrintIMEntry::StaticClass()});
  RegisterAll(TzorCRESTIFD::Registry(),
              {&TzorCRESTEntry1208::StaticClass(), &TzorCRESTEntry1209::StaticClass(),
               &TzorCRESTEntry120A::StaticClass()});
  RegisterAll(TzorNikon2IFD::Registry(), {&TzorNikon2ThumbnailIFDOffset::StaticClass()});
  RegisterAll(TzorAOCIFD::Registry(), {&TzorAOC2000Entry::StaticClass()});
  RegisterAll(TzorQVCIFD::Registry(), {&TzorQVC2000Entry::StaticClass()});
  RegisterAll(TzorRicohIFD::Registry(),
              {&TzorRicohPrintIMEntry::StaticClass(), &TzorRicohImageInfoEntry::StaticClass()});
  RegisterAll(TzorSEMCMSIFD::Registry(),
              {&TzorSEMCMS2000Entry::StaticClass(), &TzorSEMCMS0200Entry::StaticClass(),
               &TzorSEMCMS0201Entry::StaticClass()});
  RegisterAll(TzorExifGE_0IFD::Registry(), {&TzorExifGE_0Entry0300::StaticClass()});
  TzorExifMakerNoteKYOCERAEntry::BlockClasses() = {
      &TzorExifMakerNoteKYOCERAEntryTextBlock::StaticClass(),
      &TzorExifMakerNoteKYOCERAEntryThumbnailBlock::StaticClass()};
}

void UnregisterMakerNoteClasses() {
  for (TzorMakerNoteEntryRegistry* registry :
       {&TzorOlympIFD::Registry(), &TzorCRESTIFD::Registry(), &TzorNikon2IFD::Registry(),
        &TzorAOCIFD::Registry(), &TzorQVCIFD::Registry(), &TzorRicohIFD::Registry(),
        &TzorSEMCMSIFD::Registry(), &TzorExifGE_0IFD::Registry()})
    registry->Clear();
  TzorExifMakerNoteKYOCERAEntry::BlockClasses().clear();
}

}  // namespace zor
