#include "makernote/zorMakerNoteClasses.h"

#include <vector>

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
#include "makernote/zorMakerNoteCanon.h"

namespace zor {

namespace {

// The vendors' own registries with the entry classes each holds, searched newest first; the same
// list fills them at start-up and empties them at shutdown.
struct TzorVendorEntryClasses {
  TzorMakerNoteEntryRegistry& (*Registry)();
  std::vector<const TzorExifEntryClass*> Classes;
};

const std::vector<TzorVendorEntryClasses>& VendorEntryClasses() {
  static const std::vector<TzorVendorEntryClasses> list = {
      {&TzorOlympIFD::Registry,
       {&TzorOlympCameraIDEntry::StaticClass(), &TzorOlympCameraSettingsEntry::StaticClass(),
        &TzorOlympFocusInfoEntry::StaticClass(), &TzorOlympPrintIMEntry::StaticClass()}},
      {&TzorCRESTIFD::Registry,
       {&TzorCRESTEntry1208::StaticClass(), &TzorCRESTEntry1209::StaticClass(),
        &TzorCRESTEntry120A::StaticClass()}},
      {&TzorNikon2IFD::Registry, {&TzorNikon2ThumbnailIFDOffset::StaticClass()}},
      {&TzorAOCIFD::Registry, {&TzorAOC2000Entry::StaticClass()}},
      {&TzorQVCIFD::Registry, {&TzorQVC2000Entry::StaticClass()}},
      {&TzorRicohIFD::Registry,
       {&TzorRicohPrintIMEntry::StaticClass(), &TzorRicohImageInfoEntry::StaticClass()}},
      {&TzorSEMCMSIFD::Registry,
       {&TzorSEMCMS2000Entry::StaticClass(), &TzorSEMCMS0200Entry::StaticClass(),
        &TzorSEMCMS0201Entry::StaticClass()}},
      {&TzorExifGE_0IFD::Registry, {&TzorExifGE_0Entry0300::StaticClass()}},
  };
  return list;
}

}  // namespace

void RegisterMakerNoteClasses() {
  // The main registry is searched newest first: the last class here is tried first, the base
  // class (which takes every maker note) last. The vendors described as data stand right after
  // it: they are tried when every vendor class of its own has declined.
  static const TzorExifEntryClass* const kMakerNoteClasses[] = {
      &TzorExifMakerNoteEntryEx::StaticClass(),
      // The vendors described as data, one row each.
      &CanonMakerNoteClass(),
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

  for (const TzorVendorEntryClasses& vendor : VendorEntryClasses())
    for (const TzorExifEntryClass* entryClass : vendor.Classes) vendor.Registry().Register(entryClass);
  TzorExifMakerNoteKYOCERAEntry::BlockClasses() = {
      &TzorExifMakerNoteKYOCERAEntryTextBlock::StaticClass(),
      &TzorExifMakerNoteKYOCERAEntryThumbnailBlock::StaticClass()};
}

void UnregisterMakerNoteClasses() {
  for (const TzorVendorEntryClasses& vendor : VendorEntryClasses()) vendor.Registry().Clear();
  TzorExifMakerNoteKYOCERAEntry::BlockClasses().clear();
}

}  // namespace zor
