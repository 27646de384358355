// Helpers of the maker-note tests: the registries filled as start-up fills them, and a maker note
// loaded through the EXIF reader from a built TIFF block.
#pragma once

#include <algorithm>
#include <vector>

#include "makernote/zorExifMakerNote.h"
#include "makernote/zorMakerNoteClasses.h"
#include "zorExifTestSupport.h"
#include "zorMakerNoteBuilder.h"

namespace zor::test {

inline void RegisterMakerNoteClassesOnce() {
  RegisterExifEntryClassesOnce();
  const TzorExifEntryClassList& list = *GetExifEntryClassList();
  if (std::find(list.begin(), list.end(), &TzorExifMakerNoteEntryEx::StaticClass()) == list.end()) {
    UnregisterMakerNoteClasses();
    RegisterMakerNoteClasses();
  }
}

struct LoadedNote {
  TzorNodePtr<TzorExifEx> Reader;
  TzorExifMakerNoteEntryEx* Note = nullptr;
  // Every maker-note entry of the EXIF directory (a failed vendor leaves the base class a second).
  std::vector<TzorExifMakerNoteEntryEx*> Notes;
};

inline LoadedNote LoadTiff(const std::vector<uint8_t>& ATiff) {
  RegisterMakerNoteClassesOnce();
  LoadedNote result;
  result.Reader = LoadReader(ATiff);
  if (result.Reader->IFDCount() == 0) return result;
  auto* pointer = MetaCast<TzorExifOffsetEntry>(result.Reader->IFDs(0)->FindEntry(0x8769, false));
  if (!pointer || pointer->IFDCount() == 0) return result;
  TzorExifCustomIFD* exif = pointer->IFDs(0);
  for (int i = 0; i < exif->EntryCount(); ++i)
    if (auto* note = MetaCast<TzorExifMakerNoteEntryEx>(exif->Entries(i))) result.Notes.push_back(note);
  if (!result.Notes.empty()) result.Note = result.Notes.front();
  return result;
}

inline LoadedNote LoadNote(const std::vector<uint8_t>& ANote, bool ABigEndian = false) {
  return LoadTiff(MakerNoteBuilder::Tiff(ANote, ABigEndian));
}

// The first directory of the maker note's vendor reader (nullptr without one).
inline TzorExifCustomIFD* NoteIFD(const LoadedNote& ALoaded, int AIndex = 0) {
  if (!ALoaded.Note || !ALoaded.Note->Exif() || ALoaded.Note->Exif()->IFDCount() <= AIndex) return nullptr;
  return ALoaded.Note->Exif()->IFDs(AIndex);
}

inline std::string ThumbnailBytes(const TzorMetaObject& ANode) {
  if (!ANode.HasThumbnail()) return {};
  const TzorMemoryStream& stream = *ANode.ThumbnailStream();
  return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> AParts) {
  std::vector<uint8_t> all;
  for (const auto& part : AParts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

inline std::vector<uint8_t> TextBytes(std::string_view AText) {
  return std::vector<uint8_t>(AText.begin(), AText.end());
}

}  // namespace zor::test
