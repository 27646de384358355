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
// A TIFF block whose IFD0 holds AMake (its 8 bytes, padded with zeros) and the EXIF pointer, and
// whose EXIF directory holds AMakerNote; the maker note stands at kMakeNoteOffset from the header.
constexpr uint32_t kMakeNoteOffset = 70;
inline std::vector<uint8_t> TiffWithMake(std::string AMake, const std::vector<uint8_t>& AMakerNote,
                                         bool ABigEndian = false) {
  AMake.resize(8, '\0');
  ByteBuilder b;
  auto u16 = [&](uint16_t v) { ABigEndian ? b.U16BE(v) : b.U16LE(v); };
  auto u32 = [&](uint32_t v) { ABigEndian ? b.U32BE(v) : b.U32LE(v); };
  b.Text(ABigEndian ? "MM" : "II");
  u16(42), u32(8);
  u16(2);  // IFD0 at 8: the make at 38, the EXIF directory at 46
  u16(0x010F), u16(2), u32(8), u32(38);
  u16(0x8769), u16(4), u32(1), u32(46);
  u32(0);
  b.Text(AMake);
  u16(1);  // the EXIF directory at 46: the maker note
  u16(0x927C), u16(7), u32(static_cast<uint32_t>(AMakerNote.size())), u32(kMakeNoteOffset);
  u32(0);
  b.Fill(kMakeNoteOffset - b.Size());
  b.Bytes(AMakerNote);
  return b.Data();
}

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
