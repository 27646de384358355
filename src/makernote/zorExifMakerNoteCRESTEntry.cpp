/*
 * Registers the CREST maker note's classes and reads the maker note. The entry matched by its
 * signature first loads its bytes through the base class, then reads one directory of kind
 * TzorCRESTIFD with the CREST layout. That directory matches its tags against classes in its own
 * registry. The three tag classes show their undefined bytes as trimmed text.
 */
#include "makernote/zorExifMakerNoteCRESTEntry.h"

namespace zor {

namespace {
constexpr TzorMakerNoteLayout kCRESTLayout{mboGuess, true, false, true};
}  // namespace

// Each StaticClass builds its class record once, on the first call, as a function-local static,
// and returns that same object on every later call.
const TzorExifEntryClass& TzorCRESTUndefinedExEntry::StaticClass() {
  static const TzorExifClassRef<TzorCRESTUndefinedExEntry, TzorExifEntryClass> ref(
      "TzorCRESTUndefinedExEntry");
  return ref;
}

TzorCRESTUndefinedExEntry::TzorCRESTUndefinedExEntry(TzorMetaObject* AOwner) : TzorExifEntry(AOwner) {
  UndefinedData();
}

std::string TzorCRESTUndefinedExEntry::GetValue() const {
  return BytesAsTrimmedText(Data());
}

const TzorExifEntryClass& TzorCRESTEntry1208::StaticClass() {
  static const TzorExifClassRef<TzorCRESTEntry1208, TzorExifTagClass<0x1208>> ref("TzorCRESTEntry1208");
  return ref;
}

const TzorExifEntryClass& TzorCRESTEntry1209::StaticClass() {
  static const TzorExifClassRef<TzorCRESTEntry1209, TzorExifTagClass<0x1209>> ref("TzorCRESTEntry1209");
  return ref;
}

const TzorExifEntryClass& TzorCRESTEntry120A::StaticClass() {
  static const TzorExifClassRef<TzorCRESTEntry120A, TzorExifTagClass<0x120A>> ref("TzorCRESTEntry120A");
  return ref;
}

const TzorExifCustomIFDClass& TzorCRESTIFD::StaticClass() {
  static const TzorClassRef<TzorCRESTIFD, TzorExifCustomIFDClass> ref("TzorCRESTIFD");
  return ref;
}

TzorMakerNoteEntryRegistry& TzorCRESTIFD::Registry() {
  static TzorMakerNoteEntryRegistry registry;
  return registry;
}

const TzorExifMakerNoteEntryClass& TzorExifMakerNoteCRESTEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifMakerNoteCRESTEntry,
                                TzorMakerNoteSignatures<TzorExifMakerNoteEntryClass, "CREST\0">>
      ref("TzorExifMakerNoteCRESTEntry");
  return ref;
}

void TzorExifMakerNoteCRESTEntry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                                 TzorStream& AStream, TzorExifValueCount ACount) {
  TzorExifMakerNoteEntryEx::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  // The base passed is AStart minus the current position, so it is zero or negative once the
  // stream stands at or past AStart; e.g. AStart 12 at position 812 gives -800.
  LoadReader(kCRESTLayout, &TzorCRESTIFD::StaticClass(), AStream, AStart - AStream.Position());
}

}  // namespace zor
