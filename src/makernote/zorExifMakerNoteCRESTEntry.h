// CREST maker notes: signature (6), one directory (byte order by guess) whose offsets count from
// the enclosing TIFF header; three tags hold texts.
#pragma once

#include <string>

#include "makernote/zorExifMakerNote.h"

namespace zor {

// Entry for undefined bytes: the constructor calls UndefinedData() before anything is loaded, and
// GetValue shows the bytes as text through BytesAsTrimmedText.
class TzorCRESTUndefinedExEntry : public TzorExifEntry {
 public:
  using inherited = TzorExifEntry;
  static const TzorExifEntryClass& StaticClass();
  // ClassRef returns StaticClass in each class here, so an object reports its own registered class
  // rather than its base's.
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  explicit TzorCRESTUndefinedExEntry(TzorMetaObject* AOwner);
  std::string GetValue() const override;
};

// The three tag classes take the base's constructor and value unchanged. Only their class records
// differ, each bound to its tag (0x1208, 0x1209, 0x120A) through TzorExifTagClass.
class TzorCRESTEntry1208 : public TzorCRESTUndefinedExEntry {
 public:
  using inherited = TzorCRESTUndefinedExEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorCRESTUndefinedExEntry::TzorCRESTUndefinedExEntry;
};

class TzorCRESTEntry1209 : public TzorCRESTUndefinedExEntry {
 public:
  using inherited = TzorCRESTUndefinedExEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorCRESTUndefinedExEntry::TzorCRESTUndefinedExEntry;
};

class TzorCRESTEntry120A : public TzorCRESTUndefinedExEntry {
 public:
  using inherited = TzorCRESTUndefinedExEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorCRESTUndefinedExEntry::TzorCRESTUndefinedExEntry;
};

class TzorCRESTIFD : public TzorExifCustomIFD {
 public:
  using inherited = TzorExifCustomIFD;
  static const TzorExifCustomIFDClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCustomIFD::TzorExifCustomIFD;
  // Each directory class has one registry, created on first use; GetEntryClassList returns its
  // list, so the tags of a CREST directory are matched only against classes registered there.
  static TzorMakerNoteEntryRegistry& Registry();
  const TzorExifEntryClassList* GetEntryClassList() const override { return Registry().List(); }
};

class TzorExifMakerNoteCRESTEntry : public TzorExifMakerNoteEntryEx {
 public:
  using inherited = TzorExifMakerNoteEntryEx;
  static const TzorExifMakerNoteEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifMakerNoteEntryEx::TzorExifMakerNoteEntryEx;
  // Reads the CREST directory after the base has taken the maker note's bytes.
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
};

}  // namespace zor
