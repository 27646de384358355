/*
 * Loads the tests' own record format. TzorTestFormatFile::DoLoadFromStream walks the records that
 * follow the 4-byte signature and maps each kind letter to a segment class through SegmentClassOf.
 * It creates one segment per known kind and loads it from a memory stream holding only that
 * record's payload. The four segment classes each drive a different report path: entry rows whose
 * Tag cell can carry a warning style, a segment that is not an information segment, a thumbnail
 * row, and extra data. Bytes left after the walk go to the last segment as extra data.
 */
#include "zorTestFormat.h"

#include "meta/zorMetaHtml.h"

namespace zor::test {

namespace {

class TzorTestFormatFileClass : public TzorMetaFileClass {
 public:
  using TzorMetaFileClass::TzorMetaFileClass;
  std::string GetSignature() const override { return "ZQTF"; }
};

class TzorTestEntry : public TzorMetaObject {
 public:
  using inherited = TzorMetaObject;
  static const TzorMetaObjectClass& StaticClass() {
    static const TzorClassRef<TzorTestEntry, TzorMetaObjectClass> ref("TzorTestEntry");
    return ref;
  }
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaObject::TzorMetaObject;

  std::string FName, FValue;
  std::string GetName() const override { return FName; }
  std::string GetValue() const override { return FValue; }
  // Tag and Value are the columns offered for each entry row.
  void GetHTMLColumns(TzorHTMLColumns& AColumns) override {
    AColumns.Include(colTag);
    AColumns.Include(colValue);
  }
  TzorErrorType GetHTMLColumnType(TzorHTMLColumn AColumn) override {
    // Only an entry named "?" gets a warning style on its Tag cell, so tests can check that a
    // row's style reaches the page.
    return AColumn == colTag && FName == "?" ? etWarning : etNoError;
  }
};

class TzorTestInfoSegment : public TzorMetaFileSegment {
 public:
  using inherited = TzorMetaFileSegment;
  static const TzorMetaFileSegmentClass& StaticClass() {
    static const TzorClassRef<TzorTestInfoSegment, TzorMetaFileSegmentClass> ref("TzorTestInfoSegment");
    return ref;
  }
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaFileSegment::TzorMetaFileSegment;

  std::string FTitle;
  std::string GetName() const override { return "Info " + FTitle; }

 protected:
  void DoLoadFromStream(TzorStream& AStream) override {
    // The whole payload becomes the title, and consecutive byte pairs become entries. For the
    // payload "abc" the name is "Info abc", with one entry named a whose value is b; the odd c
    // makes no entry.
    FTitle = ReadBytes(AStream, static_cast<size_t>(AStream.Remaining()));
    for (size_t i = 0; i + 1 < FTitle.size(); i += 2) {
      auto* entry = New<TzorTestEntry>(this);
      entry->FName = FTitle.substr(i, 1);
      entry->FValue = FTitle.substr(i + 1, 1);
    }
  }
};

class TzorTestHiddenSegmentClass : public TzorMetaFileSegmentClass {
 public:
  using TzorMetaFileSegmentClass::TzorMetaFileSegmentClass;
  // Answering false here is all that separates the 'H' kind from the information segments.
  bool IsInfoSegment() const override { return false; }
};

class TzorTestHiddenSegment : public TzorMetaFileSegment {
 public:
  using inherited = TzorMetaFileSegment;
  static const TzorMetaFileSegmentClass& StaticClass() {
    static const TzorClassRef<TzorTestHiddenSegment, TzorTestHiddenSegmentClass> ref("TzorTestHiddenSegment");
    return ref;
  }
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaFileSegment::TzorMetaFileSegment;
};

class TzorTestThumbSegment : public TzorMetaFileSegment {
 public:
  using inherited = TzorMetaFileSegment;
  static const TzorMetaFileSegmentClass& StaticClass() {
    static const TzorClassRef<TzorTestThumbSegment, TzorMetaFileSegmentClass> ref("TzorTestThumbSegment");
    return ref;
  }
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaFileSegment::TzorMetaFileSegment;

  void GetHTMLColumns(TzorHTMLColumns& AColumns) override {
    AColumns.Include(colTag);
    AColumns.Include(colValue);
  }
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override {
    // The Bytes row shows the thumbnail stream's size; the picture row follows only when
    // HasThumbnail holds.
    FillHTMLNameValueRow(AHtmlTab, ALevel, AColumns, IntToPaddedStr(ForceThumbnailStream().Size(), 0),
                         "Bytes", AStrings);
    if (HasThumbnail()) FillHTMLThumbnailRow(AHtmlTab, ALevel, nullptr, AColumns, AImgRec, AStrings);
  }

 protected:
  void DoLoadFromStream(TzorStream& AStream) override { ForceThumbnailStream().CopyFrom(AStream, 0); }
};

class TzorTestExtraSegment : public TzorMetaFileSegment {
 public:
  using inherited = TzorMetaFileSegment;
  static const TzorMetaFileSegmentClass& StaticClass() {
    static const TzorClassRef<TzorTestExtraSegment, TzorMetaFileSegmentClass> ref("TzorTestExtraSegment");
    return ref;
  }
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaFileSegment::TzorMetaFileSegment;

 protected:
  void DoLoadFromStream(TzorStream& AStream) override { LoadExtraFromStream(AStream); }
};

// Unknown kinds yield nullptr, and the loader then skips the record after its payload has been
// read. 'E' never gets here because it throws first.
const TzorMetaFileSegmentClass* SegmentClassOf(char AKind) {
  switch (AKind) {
    case 'I':
      return &TzorTestInfoSegment::StaticClass();
    case 'H':
      return &TzorTestHiddenSegment::StaticClass();
    case 'T':
      return &TzorTestThumbSegment::StaticClass();
    case 'X':
      return &TzorTestExtraSegment::StaticClass();
    default:
      return nullptr;
  }
}

}  // namespace

const TzorMetaFileClass& TzorTestFormatFile::StaticClass() {
  static const TzorClassRef<TzorTestFormatFile, TzorTestFormatFileClass> ref("TzorTestFormatFile");
  return ref;
}

void TzorTestFormatFile::DoLoadFromStream(TzorStream& AStream) {
  const int64_t start = AStream.Position();
  // The signature is skipped without being checked.
  AStream.Seek(4, TzorSeekOrigin::soCurrent);
  // Three bytes is one record header (kind plus 16-bit length). Anything shorter stops the walk
  // and is left for the extra data.
  while (AStream.Remaining() >= 3) {
    const int64_t offset = AStream.Position();
    char kind = static_cast<char>(ReadU8(AStream));
    uint16_t length = ReadU16LE(AStream);
    // An 'E' record throws as soon as its header is read, whatever its length says.
    if (kind == 'E') throw EzorError("Test format error");
    // For a record cut short, the stream goes back to the record's first byte, so its header and
    // partial payload become extra data. Example: a header claiming 10 bytes with 5 left rewinds
    // to leave 8 bytes.
    if (length > AStream.Remaining()) {
      AStream.SetPosition(offset);
      break;
    }
    TzorMemoryStream payload;
    if (length > 0) payload.CopyFrom(AStream, length);
    // Rewound after the copy so the segment reads its payload from the start.
    payload.SetPosition(0);
    const TzorMetaFileSegmentClass* segmentClass = SegmentClassOf(kind);
    if (!segmentClass) continue;
    auto* segment = static_cast<TzorMetaFileSegment*>(segmentClass->Create(this));
    // The offset is relative to the stream position where the load began, not to the stream's
    // start.
    segment->SetStreamOffset(offset - start);
    segment->LoadFromStream(payload);
  }
  // With no segment to take them, leftover bytes are not loaded at all.
  if (AStream.Remaining() > 0 && SegmentCount() > 0)
    GetSegment(SegmentCount() - 1)->LoadExtraFromStream(AStream);
}

}  // namespace zor::test
