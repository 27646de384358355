// The TIFF/EXIF directory engine: entries that own one typed value, directories (IFDs) whose
// entries are read by the first registered entry class that accepts them, pointer entries that
// lead to sub-directory chains, and the reader TzorExif with its byte-order header and main chain.
// The same engine reads TIFF files, EXIF segments, Photoshop EXIF blocks and maker notes.
#pragma once

#include <algorithm>
#include <ctime>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "exif/zorExifData.h"
#include "meta/zorMeta.h"

namespace zor {

class TzorExifCustomIFD;
class TzorExifCustomIFDClass;
class TzorExifEntryClass;
class TzorExifEntryClassIndex;

// A class reference to a directory class.
using TzorExifIFDClass = const TzorExifCustomIFDClass*;
using TzorExifEntryClassList = std::vector<const TzorExifEntryClass*>;

// Directory offsets (from the start of the TIFF data) already read by one reader: a chain or
// pointer that leads back to one of them ends there.
class TzorExifOffsetArray {
 public:
  bool Contains(TzorExifValueOffset AOffset) const;
  void Add(TzorExifValueOffset AOffset);
  size_t Count() const { return FOffsets.size(); }

 private:
  std::vector<TzorExifValueOffset> FOffsets;  // sorted
};

// What one reader may build from one stream, whatever the file claims. Directories can be reached
// from many pointers and values can overlap, so without these a small file could make the reader
// build millions of entries or copy the same bytes over and over.
class TzorExifLoadLimits {
 public:
  static constexpr int kMaxDirectories = 4096;
  static constexpr int kMaxEntries = 65536;
  static constexpr int kMaxNesting = 16;
  // Room for pictures larger than the bytes they are made of (a bitmap from subsampled strips).
  static constexpr int64_t kByteAllowance = int64_t{256} << 10;

  // What a reader may build from a stream of AStreamSize bytes. A directory takes at least 6
  // bytes and an entry 12, so a stream holds no more of them than these (and a few to spare); the
  // bytes of values and thumbnails are twice the stream plus an allowance that small streams get in
  // proportion only. So a file of many small EXIF blocks cannot multiply what one block may build.
  static int DirectoryBudget(int64_t AStreamSize);
  static int EntryBudget(int64_t AStreamSize);
  static int64_t ByteBudget(int64_t AStreamSize);

  void Reset(int64_t AStreamSize);
  // While set, bytes are taken from APool instead (readers that share one stream's bytes).
  void ShareBytes(int64_t* APool) { FSharedBytes = APool; }
  bool TakeDirectory();
  bool TakeEntry();
  bool TakeBytes(uint64_t ACount);
  bool EnterSubChain();
  void LeaveSubChain() { --FNesting; }

 private:
  int FDirectories = kMaxDirectories;
  int FEntries = kMaxEntries;
  int64_t FBytes = kByteAllowance;
  int64_t* FSharedBytes = nullptr;
  int FNesting = 0;
};

// Raised when a value or thumbnail would go beyond what the reader may still copy.
class EzorExifLimitError : public EzorExifException {
 public:
  using EzorExifException::EzorExifException;
};

// ---- TzorExifObject ----

class TzorExifObject : public TzorMetaObject {
 public:
  using inherited = TzorMetaObject;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaObject::TzorMetaObject;

  // Sorts the entries of every directory below (when AllowChilds) by tag.
  virtual void Sort(bool AllowChilds);
  // The second pass after the whole file is loaded; every TzorExifObject child, last first, with
  // the stream at the position the pass started from.
  virtual void PostLoadFromStream(int64_t AStart, TzorStream& AStream);
  // Reads a chain of directories of class AIFDClass, owned by this object, whose first link
  // stands at the stream position.
  virtual void ReadIFDChain(TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                            TzorExifIFDClass AIFDClass, int64_t AStart);
  // Serialising: the 12-byte entries (or a directory's count and entries), then the values.
  virtual void WriteEntries(TzorStream& AStream, int64_t AStart);
  virtual void WriteValues(TzorStream& AStream, int64_t AStart);
  virtual bool GetSwapBytes() const;
  virtual bool GetOnlyIFD0() const;
  // The limits of the reader this object belongs to; nullptr outside a reader.
  virtual TzorExifLoadLimits* GetLoadLimits();

  bool SwapBytes() const { return GetSwapBytes(); }
  bool OnlyIFD0() const { return GetOnlyIFD0(); }

 protected:
  // Reads directories from ALink on, as children created by ANewIFD, following next-IFD links.
  template <class TNewIFD>
  void ReadChainFrom(TzorExifValueOffset ALink, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                     int64_t AStart, TNewIFD ANewIFD);
  // Writes the directory children as one chain: directories first, then their values.
  void WriteIFDChain(TzorStream& AStream, int64_t AStart);
  TzorExifValueOffset ReadLink(TzorStream& AStream) const;
  void WriteWord(TzorStream& AStream, uint16_t AValue) const;
  void WriteLong(TzorStream& AStream, uint32_t AValue) const;
  int ByteAlignment() const;
  // Whether ACount bytes may still be copied from the stream: they fit in memory and the reader's
  // limits allow them (which are then spent).
  bool MayCopy(uint64_t ACount);

  int64_t FSavePosition = 0;
};

// ---- entries ----

// The class reference of entry classes: which tag a class stands for and whether it accepts an
// entry, asked by the directory before an entry object exists.
class TzorExifEntryClass : public TzorMetaObjectClass {
 public:
  using TzorMetaObjectClass::TzorMetaObjectClass;
  virtual TzorExifTag GetTag() const { return 0; }
  // AStream stands at the entry's value field.
  virtual bool IsValid(TzorExifTag ATag, TzorExifType AType, TzorExifValueCount ACount, int64_t AStart,
                       TzorStream& AStream, bool ASwapBytes) const {
    return GetTag() == ATag;
  }
  // IsValid asked by a directory that is reading the entry: classes whose choice depends on the
  // file around the entry (a maker note chosen by the camera's make) look at ADirectory too.
  virtual bool IsValidIn(const TzorExifCustomIFD& ADirectory, TzorExifTag ATag, TzorExifType AType,
                         TzorExifValueCount ACount, int64_t AStart, TzorStream& AStream,
                         bool ASwapBytes) const {
    return IsValid(ATag, AType, ACount, AStart, AStream, ASwapBytes);
  }
  // Whether IsValid accepts entries of the tag GetTag only. Directories skip such classes for
  // other tags without asking them; a class whose IsValid takes other tags answers false.
  virtual bool IsTagBound() const { return true; }
  // The nearest class that declares GetValue: entries of classes with a value text of their own
  // keep it on one line however many items they hold.
  virtual const TzorMetaObjectClass* GetValueClass() const = 0;
};

// The descriptor of an entry class that stands for one tag.
template <TzorExifTag ATag, class TBase = TzorExifEntryClass>
class TzorExifTagClass : public TBase {
 public:
  using TBase::TBase;
  TzorExifTag GetTag() const override { return ATag; }
};

template <class TNode, class TBase>
class TzorExifValueClassOf : public TBase {
 public:
  using TBase::TBase;
  const TzorMetaObjectClass* GetValueClass() const override {
    using Declaring = decltype(detail::DeclaringClassOf(&TNode::GetValue));
    return &Declaring::StaticClass();
  }
};

// The class reference every EXIF entry class is defined with.
template <class TNode, class TBase>
using TzorExifClassRef = TzorClassRef<TNode, TzorExifValueClassOf<TNode, TBase>>;

class TzorExifEntry : public TzorExifObject {
 public:
  using inherited = TzorExifObject;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  const TzorExifEntryClass& EntryClass() const { return static_cast<const TzorExifEntryClass&>(ClassRef()); }
  explicit TzorExifEntry(TzorMetaObject* AOwner);

  // AStream stands at the entry's 4-byte value field; tag and type are set.
  virtual void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                              TzorExifValueCount ACount);

  TzorExifTag Tag() const { return FTag; }
  void SetTag(TzorExifTag ATag) { FTag = ATag; }
  TzorExifValueOffset Offset() const { return FOffset; }
  TzorExifType Type_() const { return FData->Type_(); }
  void SetType_(TzorExifType AType);
  TzorExifData& Data() { return *FData; }
  const TzorExifData& Data() const { return *FData; }
  // "Tag " and the tag as four hexadecimal digits.
  std::string DefaultName() const;

  // The value as a class of its own; another class's value is replaced by an empty one.
  TzorExifUnknownData& UnknownData() { return Typed<TzorExifUnknownData>(); }
  TzorExifUndefinedData& UndefinedData() { return Typed<TzorExifUndefinedData>(); }
  TzorExifAsciiData& AsciiData() { return Typed<TzorExifAsciiData>(); }
  TzorExifByteData& ByteData() { return Typed<TzorExifByteData>(); }
  TzorExifSByteData& SByteData() { return Typed<TzorExifSByteData>(); }
  TzorExifShortData& ShortData() { return Typed<TzorExifShortData>(); }
  TzorExifSShortData& SShortData() { return Typed<TzorExifSShortData>(); }
  TzorExifLongData& LongData() { return Typed<TzorExifLongData>(); }
  TzorExifSLongData& SLongData() { return Typed<TzorExifSLongData>(); }
  TzorExifFloatData& FloatData() { return Typed<TzorExifFloatData>(); }
  TzorExifDoubleData& DoubleData() { return Typed<TzorExifDoubleData>(); }
  TzorExifRationalData& RationalData() { return Typed<TzorExifRationalData>(); }
  TzorExifSRationalData& SRationalData() { return Typed<TzorExifSRationalData>(); }

  void GetHTMLColumns(TzorHTMLColumns& AColumns) override;
  TzorErrorType GetHTMLColumnType(TzorHTMLColumn AColumn) override;
  std::string GetHTMLColumnValue(TzorHTMLColumn AColumn) override;
  TzorErrorType GetHTMLTagCell(std::string& AText) override;
  // The texts GetHTMLColumnValue gives, written straight into the page. A subclass that changes
  // one of them overrides this too.
  void AppendHTMLRowCells(std::string& AOut, int ALevel, TzorHTMLColumns AColumns) override;
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override;
  std::string GetName() const override { return DefaultName(); }
  std::string GetValue() const override { return FData->GetAsString(); }
  void WriteEntries(TzorStream& AStream, int64_t AStart) override;
  void WriteValues(TzorStream& AStream, int64_t AStart) override;

 protected:
  template <class TData>
  TData& Typed();
  // Whether the row shows the value as a hex dump instead of text.
  bool ShowsHexDump() const;
  // Whether the value, whatever its length, would only ever be shown as bytes.
  bool ShowsOnlyBytes() const;
  // The value's length in bytes and in items, held or not.
  int64_t ValueBytes() const { return FFileValue ? FFileValue->Size() : FData->ByteLength(); }
  int64_t ValueItems() const {
    return FFileValue ? FFileValue->Size() / std::max(1, FData->ItemSize()) : FData->ItemCount();
  }

  TzorExifValueOffset FOffset = 0;
  TzorExifTag FTag = 0;
  // A value shown only as bytes and too large to hold (kMaxHeldUnitBytes) stays on the file: Data
  // is then empty and the row's dump reads its start from here.
  std::unique_ptr<TzorStream> FFileValue;
  // The value lives inside the entry: changing its class costs no allocation of its own.
  std::variant<TzorExifUndefinedData, TzorExifUnknownData, TzorExifAsciiData, TzorExifByteData,
               TzorExifSByteData, TzorExifShortData, TzorExifSShortData, TzorExifLongData, TzorExifSLongData,
               TzorExifFloatData, TzorExifDoubleData, TzorExifRationalData, TzorExifSRationalData,
               TzorExifIFDOffsetData>
      FStore;
  TzorExifData* FData;
};

class TzorExifUndefinedEntry : public TzorExifEntry {
 public:
  using inherited = TzorExifEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  explicit TzorExifUndefinedEntry(TzorMetaObject* AOwner);
  TzorExifUndefined Value() { return UndefinedData().GetData(); }
  void SetValue(TzorExifUndefined AValue) { UndefinedData().SetData(AValue); }
};

class TzorExifAsciiEntry : public TzorExifEntry {
 public:
  using inherited = TzorExifEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  explicit TzorExifAsciiEntry(TzorMetaObject* AOwner);
  std::string Value() const { return FData->GetAsString(); }
  // Stores the text as 8-bit characters and one zero byte.
  void SetValue(const std::string& AText);
};

class TzorExifIntEntry : public TzorExifEntry {
 public:
  using inherited = TzorExifEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntry::TzorExifEntry;
  int64_t Int() { return FData->GetAsInteger(); }
  void SetInt(int64_t AValue) { FData->SetAsInteger(AValue); }
};

class TzorExifByteEntry : public TzorExifIntEntry {
 public:
  using inherited = TzorExifIntEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  explicit TzorExifByteEntry(TzorMetaObject* AOwner);
  TzorExifByte Value() { return ByteData().GetData(); }
  void SetValue(TzorExifByte AValue) { ByteData().SetData(AValue); }
};

class TzorExifShortEntry : public TzorExifIntEntry {
 public:
  using inherited = TzorExifIntEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  explicit TzorExifShortEntry(TzorMetaObject* AOwner);
  TzorExifShort Value() { return ShortData().GetData(); }
  void SetValue(TzorExifShort AValue) { ShortData().SetData(AValue); }
};

class TzorExifLongEntry : public TzorExifIntEntry {
 public:
  using inherited = TzorExifIntEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  explicit TzorExifLongEntry(TzorMetaObject* AOwner);
  TzorExifLong Value() { return LongData().GetData(); }
  void SetValue(TzorExifLong AValue) { LongData().SetData(AValue); }
};

class TzorExifRealEntry : public TzorExifEntry {
 public:
  using inherited = TzorExifEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntry::TzorExifEntry;
  double Real() { return FData->GetAsReal(); }
  void SetReal(double AValue) { FData->SetAsReal(AValue); }
};

class TzorExifRationalEntry : public TzorExifRealEntry {
 public:
  using inherited = TzorExifRealEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  explicit TzorExifRationalEntry(TzorMetaObject* AOwner);
  TzorExifRational Value() { return RationalData().GetData(); }
  void SetValue(TzorExifRational AValue) { RationalData().SetData(AValue); }
};

class TzorExifSRationalEntry : public TzorExifRealEntry {
 public:
  using inherited = TzorExifRealEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  explicit TzorExifSRationalEntry(TzorMetaObject* AOwner);
  TzorExifSRational Value() { return SRationalData().GetData(); }
  void SetValue(TzorExifSRational AValue) { SRationalData().SetData(AValue); }
};

// A date and time stored as text "YYYY:MM:DD hh:mm:ss".
class TzorExifDTEntry : public TzorExifAsciiEntry {
 public:
  using inherited = TzorExifAsciiEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifAsciiEntry::TzorExifAsciiEntry;
  void SetDateTime(const std::tm& ADateTime);
};

// ---- directories ----

class TzorExifCustomIFDClass : public TzorMetaObjectClass {
 public:
  using TzorMetaObjectClass::TzorMetaObjectClass;
};

class TzorExifCustomIFD : public TzorExifObject {
 public:
  using inherited = TzorExifObject;
  static const TzorExifCustomIFDClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifObject::TzorExifObject;

  // Reads the directory at the stream position; the stream ends at its next-IFD link.
  virtual void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream);
  virtual void AdjustEntryCount(uint16_t& ACount, TzorStream& AStream, int64_t AStart) {}
  // Whether two zero bytes after a count of 6 are padding before the entries (some writers put
  // them there) rather than the first entry's tag.
  virtual bool MayPadSixEntries() const { return true; }
  virtual const TzorExifEntryClassList* GetEntryClassList() const { return nullptr; }
  virtual const TzorExifEntryClass* GetDefaultEntryClass() const { return nullptr; }
  virtual TzorExifEntry* FindEntry(TzorExifTag ATag, bool ACreate);

  int EntryCount() const { return ItemCount(); }
  TzorExifEntry* Entries(int AIndex) const { return static_cast<TzorExifEntry*>(GetItem(AIndex)); }
  int IndexOfTag(TzorExifTag ATag) const;
  bool HasTag(TzorExifTag ATag) const { return IndexOfTag(ATag) >= 0; }
  int IndexOfEntryClass(const TzorExifEntryClass& AClass) const;
  bool HasEntryClass(const TzorExifEntryClass& AClass) const { return IndexOfEntryClass(AClass) >= 0; }
  TzorExifEntry* FindEntryByClass(const TzorExifEntryClass& AClass, bool ACreate);
  // Takes a JPEG thumbnail from an offset/length pair of entries, unless the directory has one.
  void ReadThumbnailFromTags(TzorStream& AStream, TzorExifTag AOffsetTag, TzorExifTag ALengthTag,
                             int64_t ABase);

  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override;
  std::string GetName() const override { return "IFD" + std::to_string(Index()); }
  void Sort(bool AllowChilds) override;
  void WriteEntries(TzorStream& AStream, int64_t AStart) override;

 protected:
  // Copies a JPEG thumbnail of ALength bytes (0: up to the end) from ABase + AOffset; keeps it
  // only when it starts FF D8 FF (a damaged first byte is repaired). The position is kept.
  void ReadJpegThumbnail(TzorStream& AStream, int64_t ABase, int64_t AOffset, int64_t ALength);
  // Reads one 12-byte entry with the newest class of the list that accepts it.
  void LoadEntry(const TzorExifEntryClassIndex* AIndex, int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                 TzorStream& AStream);
  TzorExifEntry* CreateEntry(const TzorExifEntryClass& AClass, TzorExifTag ATag, TzorExifType AType);
};

// ---- pointer entries ----

class TzorExifOffsetEntryClass : public TzorExifEntryClass {
 public:
  using TzorExifEntryClass::TzorExifEntryClass;
  virtual TzorExifIFDClass GetIFDClass() const;
  // One LONG with the class's tag; for the EXIF, GPS and interoperability pointers also one SLONG
  // or IFD (type 13), as some editors and cameras write them.
  bool IsValid(TzorExifTag ATag, TzorExifType AType, TzorExifValueCount ACount, int64_t AStart,
               TzorStream& AStream, bool ASwapBytes) const override;
};

// The descriptor of a pointer class: its tag and the class of the directories it leads to.
template <TzorExifTag ATag, class TIFD, class TBase = TzorExifOffsetEntryClass>
class TzorExifPointerClass : public TBase {
 public:
  using TBase::TBase;
  TzorExifTag GetTag() const override { return ATag; }
  TzorExifIFDClass GetIFDClass() const override { return &TIFD::StaticClass(); }
};

// An entry whose value is the offset of a chain of sub-directories, its children.
class TzorExifOffsetEntry : public TzorExifLongEntry {
 public:
  using inherited = TzorExifLongEntry;
  static const TzorExifOffsetEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  explicit TzorExifOffsetEntry(TzorMetaObject* AOwner);

  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
  void WriteValues(TzorStream& AStream, int64_t AStart) override;

  int IFDCount() const { return ItemCount(); }
  int AddIFD();
  TzorExifCustomIFD* IFDs(int AIndex) const { return static_cast<TzorExifCustomIFD*>(GetItem(AIndex)); }
};

// ---- the reader ----

class TzorExif : public TzorExifObject {
 public:
  using inherited = TzorExifObject;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  // Needed by the class reference; a reader made this way reads plain directories.
  explicit TzorExif(TzorMetaObject* AOwner);
  TzorExif(TzorExifIFDClass AIFDClass, TzorMetaObject* AOwner);

  // Whether the stream holds "II" or "MM" and version 42 at its position (which is kept).
  static bool IsExif(TzorStream& AStream);
  // Reads header and main chain from the position; offsets count from the position + AStartOffset.
  void LoadFromStream(TzorStream& AStream, int AStartOffset);
  virtual void ReadHeader(TzorStream& AStream);
  void SaveToStream(TzorStream& AStream);
  int AddIFD();

  void PostLoadFromStream(int64_t AStart, TzorStream& AStream) override;
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override;
  bool GetSwapBytes() const override { return FByteOrder == 0x4D4D; }
  bool GetOnlyIFD0() const override { return FOnlyIFD0; }
  TzorExifLoadLimits* GetLoadLimits() override { return &FLoadLimits; }

  void SetSwapBytes(bool AValue) { FByteOrder = AValue ? 0x4D4D : 0x4949; }
  void SetOnlyIFD0(bool AValue) { FOnlyIFD0 = AValue; }
  bool HideByteOrder() const { return FHideByteOrder; }
  void SetHideByteOrder(bool AValue) { FHideByteOrder = AValue; }
  int GetByteAlignment() const { return FByteAlignment; }
  void SetByteAlignment(int AValue) { FByteAlignment = AValue; }
  TzorExifByteOrder ByteOrder() const { return FByteOrder; }
  TzorExifVersion Version() const { return FVersion; }
  TzorExifIFDClass IFDClass() const { return FIFDClass; }
  int IFDCount() const { return ItemCount(); }
  TzorExifCustomIFD* IFDs(int AIndex) const { return static_cast<TzorExifCustomIFD*>(GetItem(AIndex)); }

 protected:
  int FByteAlignment = 2;
  TzorExifIFDClass FIFDClass;
  TzorExifVersion FVersion = 42;
  TzorExifByteOrder FByteOrder = 0x4949;
  bool FOnlyIFD0 = false;
  bool FHideByteOrder = false;
  TzorExifLoadLimits FLoadLimits;

 private:
  int64_t& SecondPassBytes(int64_t AStreamSize);
  // The pool of the file this reader belongs to, nullptr outside a file.
  int64_t* FileLoadBytes(int64_t AStreamSize);
};

// ---- entry-class registries ----

// The main list (IFD0, EXIF, interoperability directories) and the GPS list, filled at start-up.
void RegisterExifEntryClass(const TzorExifEntryClass* AClass);
void RegisterExifGPSEntryClass(const TzorExifEntryClass* AClass);
const TzorExifEntryClassList* GetExifEntryClassList();
const TzorExifEntryClassList* GetExifGPSEntryClassList();
void ClearExifEntryClassRegistries();
// Every change to any entry-class list (the two above, the vendor lists) calls this, so that the
// per-tag index of a list is built again before the next directory is read with it.
void ExifEntryClassListsChanged();

// The classes of one list that may read an entry of a given tag, newest first: those bound to the
// tag merged in list order with those that accept any tag. Built once per list and reused, since
// a directory of a hundred entries would otherwise walk the whole list for each of them.
class TzorExifEntryClassIndex {
 public:
  explicit TzorExifEntryClassIndex(const TzorExifEntryClassList& AList);
  std::span<const TzorExifEntryClass* const> For(TzorExifTag ATag) const;
  // The index of AList as the list stands now. AList is one of the registries, which live as long
  // as the program: indexes are kept by the list's address until a list changes.
  static const TzorExifEntryClassIndex& Of(const TzorExifEntryClassList& AList);

 private:
  struct TzorRange {
    uint32_t First;
    uint32_t Count;
  };
  std::vector<TzorExifTag> FTags;  // ascending, the tags some class is bound to
  std::vector<TzorRange> FRanges;  // parallel to FTags
  TzorRange FAnyTag{0, 0};         // the classes that accept any tag, for every other tag
  std::vector<const TzorExifEntryClass*> FClasses;
};

// ---- template members ----

template <class TData>
TData& TzorExifEntry::Typed() {
  if (!std::holds_alternative<TData>(FStore)) FData = &FStore.template emplace<TData>();
  return std::get<TData>(FStore);
}

template <class TNewIFD>
void TzorExifObject::ReadChainFrom(TzorExifValueOffset ALink, TzorExifOffsetArray& AOffsetArray,
                                   TzorStream& AStream, int64_t AStart, TNewIFD ANewIFD) {
  TzorExifLoadLimits* limits = GetLoadLimits();
  // No directory starts inside the 8-byte header.
  while (ALink >= 8 && !AOffsetArray.Contains(ALink) && (!limits || limits->TakeDirectory())) {
    AOffsetArray.Add(ALink);
    AStream.SetPosition(AStart + ALink);
    TzorExifCustomIFD* directory = ANewIFD();
    directory->LoadFromStream(AStart, AOffsetArray, AStream);
    if (OnlyIFD0()) break;
    ALink = ReadLink(AStream);
  }
}

}  // namespace zor
