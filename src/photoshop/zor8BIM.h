// Photoshop image resources: a list of blocks, each read by the newest registered block class
// that accepts its signature and identifier. All numbers are big-endian.
//
// Block, from its start:
//   0      4  signature "8BIM" (or "PHUT")
//   4      2  resource identifier
//   6      1  name length n, then n bytes of name (system code page); one fill byte when n is even
//   .      4  data size s, then s bytes of data; one fill byte when s is odd
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "meta/zorCodeTable.h"
#include "meta/zorMeta.h"
#include "xmp/zorXMP.h"

namespace zor {

class TzorExifEx;

// The four signature bytes as they stand in the stream, first byte lowest.
using Tzor8BIMMarker = uint32_t;
using Tzor8BIMID = uint16_t;

constexpr Tzor8BIMMarker Make8BIMMarker(const char (&AText)[5]) {
  return static_cast<uint8_t>(AText[0]) | (static_cast<uint8_t>(AText[1]) << 8) |
         (static_cast<uint8_t>(AText[2]) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(AText[3])) << 24);
}
inline constexpr Tzor8BIMMarker k8BIMMarker = Make8BIMMarker("8BIM");
inline constexpr Tzor8BIMMarker kPHUTMarker = Make8BIMMarker("PHUT");

// A 16.16 fixed-point value: signed integer part first, then the fraction in 1/65536.
struct TzorAdobeFixed {
  int16_t A = 0;
  uint16_t B = 0;
};
// The value as text: up to three decimals, trailing zeros and a bare separator dropped.
std::string AdobeFixedToText(TzorAdobeFixed AValue);
// "Inch", "Centimetrer", "Point", "Pic", "Column", or the unknown value's text.
std::string AdobeUnitText(int AUnit);

// One row of the names of resource identifiers.
using TzorBlockNameRec = TzorCodeName<Tzor8BIMID>;
// The name of a resource identifier (nullptr when it has none).
const char* Find8BIMBlockName(Tzor8BIMID AID);

// ---- class references ----

class Tzor8BIMBlockClass : public TzorMetaObjectClass {
 public:
  using TzorMetaObjectClass::TzorMetaObjectClass;
  virtual Tzor8BIMMarker GetMarker() const { return k8BIMMarker; }
  virtual Tzor8BIMID GetID() const { return 0; }
  virtual bool IsBlock(Tzor8BIMMarker AMarker, Tzor8BIMID AID) const {
    return AMarker == GetMarker() && AID == GetID();
  }
  virtual bool CanStoreThumbnail() const { return false; }
  // Moves past one block (signature, identifier, name, data and fill bytes).
  void Skip(TzorStream& AStream) const;
};

template <Tzor8BIMID AID>
class Tzor8BIMBlockClassOf : public Tzor8BIMBlockClass {
 public:
  using Tzor8BIMBlockClass::Tzor8BIMBlockClass;
  Tzor8BIMID GetID() const override { return AID; }
};

void Register8BIMBlockClass(const Tzor8BIMBlockClass* AClass);
void Get8BIMBlockClassList(std::vector<const Tzor8BIMBlockClass*>& AList);
void Clear8BIMBlockClassRegistry();
// The class for the block at the stream position, newest first; nullptr when none accepts it.
// Raises when the stream ends inside the signature or identifier; the position is kept.
const Tzor8BIMBlockClass* Find8BIMBlockClass(TzorStream& AStream);

// ---- the block list ----

class Tzor8BIM : public TzorMetaObject {
 public:
  using inherited = TzorMetaObject;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaObject::TzorMetaObject;

  int BlockCount() const { return ItemCount(); }
  class Tzor8BIMBlock* Blocks(int AIndex) const;

  // Reads blocks from the position to the end; stops before a block no class accepts. Raises when
  // the stream ends inside a block's signature, identifier, name or size (the blocks read stay).
  void LoadFromStream(TzorStream& AStream);
  static void FillMetaSegmentClassList(std::vector<const Tzor8BIMBlockClass*>& AList) {
    Get8BIMBlockClassList(AList);
  }

  // No row of its own: the blocks are rows of the owner's table.
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override;
};

class Tzor8BIMBlock : public TzorMetaObject {
 public:
  using inherited = TzorMetaObject;
  static const Tzor8BIMBlockClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  const Tzor8BIMBlockClass& BlockClass() const { return static_cast<const Tzor8BIMBlockClass&>(ClassRef()); }
  using TzorMetaObject::TzorMetaObject;

  Tzor8BIMMarker Marker() const { return FMarker; }
  Tzor8BIMID ID() const { return FID; }
  // The block's own name, else the name of its identifier, else "Block " and the identifier.
  std::string Name() const;
  const std::string& OwnName() const { return FName; }
  void SetName(const std::string& AName) { FName = AName; }
  // The data when the block holds it (up to kMaxHeldUnitBytes); a larger block keeps a window onto
  // the file instead, and Data is empty.
  TzorMemoryStream& Data() { return FData; }
  // The data's length, held or not.
  int64_t DataSize() const { return FFileData ? FFileData->Size() : FData.Size(); }

  // Reads one block at the stream position (see Tzor8BIM::LoadFromStream).
  void ReadBlock(TzorStream& AStream);
  // The data size the block at the stream position declares, 0 when its header is cut short (the
  // block's own reading then meets the damage); the position is kept.
  static uint32_t PeekDataSize(TzorStream& AStream);

  std::string GetName() const override { return Name(); }
  void GetHTMLColumns(TzorHTMLColumns& AColumns) override;
  TzorErrorType GetHTMLColumnType(TzorHTMLColumn AColumn) override;
  std::string GetHTMLColumnValue(TzorHTMLColumn AColumn) override;
  // A hex dump of the data.
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;

 protected:
  void AfterConstruction() override;
  // Decodes the data (at position 0); raising leaves what was decoded.
  virtual void LoadData(TzorMemoryStream& AData) {}

  Tzor8BIMMarker FMarker = 0;
  Tzor8BIMID FID = 0;
  std::string FName;  // UTF-8
  TzorMemoryStream FData;
  std::unique_ptr<TzorStream> FFileData;  // instead of FData for a block too large to hold
};

// Writes a small two-column table of labels and values into a value cell.
void Html8BIMValueTable(TzorStrings& AStrings, const std::string& AHtmlTab,
                        const std::vector<std::pair<std::string, std::string>>& ARows, bool ABordered);

// ---- block classes ----

class TzorPHUTBlockClass : public Tzor8BIMBlockClass {
 public:
  using Tzor8BIMBlockClass::Tzor8BIMBlockClass;
  Tzor8BIMMarker GetMarker() const override { return kPHUTMarker; }
  bool IsBlock(Tzor8BIMMarker AMarker, Tzor8BIMID AID) const override { return AMarker == kPHUTMarker; }
};

class TzorPHUTBlock : public Tzor8BIMBlock {
 public:
  using inherited = Tzor8BIMBlock;
  static const Tzor8BIMBlockClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using Tzor8BIMBlock::Tzor8BIMBlock;
};

class Tzor8BIMAnyBlockClass : public Tzor8BIMBlockClass {
 public:
  using Tzor8BIMBlockClass::Tzor8BIMBlockClass;
  bool IsBlock(Tzor8BIMMarker AMarker, Tzor8BIMID AID) const override { return AMarker == k8BIMMarker; }
};

class Tzor8BIMAnyBlock : public Tzor8BIMBlock {
 public:
  using inherited = Tzor8BIMBlock;
  static const Tzor8BIMBlockClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using Tzor8BIMBlock::Tzor8BIMBlock;
};

// Length-prefixed 8-bit strings, one after another.
class Tzor8BIMAStringListBlock : public Tzor8BIMBlock {
 public:
  using inherited = Tzor8BIMBlock;
  static const Tzor8BIMBlockClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using Tzor8BIMBlock::Tzor8BIMBlock;

  const std::vector<std::string>& List() const { return FList; }
  void Clear() override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;

 protected:
  void LoadData(TzorMemoryStream& AData) override;
  std::vector<std::string> FList;  // UTF-8
};

// Unicode strings: a 32-bit count of UTF-16 units, then the big-endian units.
class Tzor8BIMWStringListBlock : public Tzor8BIMAStringListBlock {
 public:
  using inherited = Tzor8BIMAStringListBlock;
  static const Tzor8BIMBlockClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using Tzor8BIMAStringListBlock::Tzor8BIMAStringListBlock;

 protected:
  void LoadData(TzorMemoryStream& AData) override;
};

class Tzor8BIMAlphaChannelNamesBlock : public Tzor8BIMAStringListBlock {
 public:
  using inherited = Tzor8BIMAStringListBlock;
  static const Tzor8BIMBlockClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using Tzor8BIMAStringListBlock::Tzor8BIMAStringListBlock;
};

class Tzor8BIMUnicodeAlphaChannelNamesBlock : public Tzor8BIMWStringListBlock {
 public:
  using inherited = Tzor8BIMWStringListBlock;
  static const Tzor8BIMBlockClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using Tzor8BIMWStringListBlock::Tzor8BIMWStringListBlock;
};

struct Tzor8BIMResolutionInfo {
  TzorAdobeFixed hRes;
  int16_t hResUnit = 0;
  int16_t widthUnit = 0;
  TzorAdobeFixed vRes;
  int16_t vResUnit = 0;
  int16_t heightUnit = 0;
};

class Tzor8BIMResolutionInfoBlock : public Tzor8BIMBlock {
 public:
  using inherited = Tzor8BIMBlock;
  static const Tzor8BIMBlockClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using Tzor8BIMBlock::Tzor8BIMBlock;

  const Tzor8BIMResolutionInfo& Rec() const { return FRec; }
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;

 protected:
  void LoadData(TzorMemoryStream& AData) override;

 private:
  Tzor8BIMResolutionInfo FRec;
};

struct Tzor8BIMJPEGQuality {
  int16_t Quality = 0;
  int16_t Format = 0;
  int16_t Scans = 0;
  uint8_t Unknown = 0;
};

class Tzor8BIMJPEGQualityBlock : public Tzor8BIMBlock {
 public:
  using inherited = Tzor8BIMBlock;
  static const Tzor8BIMBlockClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using Tzor8BIMBlock::Tzor8BIMBlock;

  const Tzor8BIMJPEGQuality& Rec() const { return FRec; }
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;

 protected:
  void LoadData(TzorMemoryStream& AData) override;

 private:
  Tzor8BIMJPEGQuality FRec;
};

struct TzorPrintFlagsInfoRec {
  uint16_t Version = 0;
  uint8_t CenterCropMarks = 0;
  uint8_t Unused = 0;
  uint32_t BleedWidth = 0;
  int16_t BleedUnits = 0;
};

class Tzor8BIMPrintFlagsInfoBlock : public Tzor8BIMBlock {
 public:
  using inherited = Tzor8BIMBlock;
  static const Tzor8BIMBlockClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using Tzor8BIMBlock::Tzor8BIMBlock;

  const TzorPrintFlagsInfoRec& Rec() const { return FRec; }
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;

 protected:
  void LoadData(TzorMemoryStream& AData) override;

 private:
  TzorPrintFlagsInfoRec FRec;
};

class Tzor8BIMVersionInfoBlock : public Tzor8BIMBlock {
 public:
  using inherited = Tzor8BIMBlock;
  static const Tzor8BIMBlockClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using Tzor8BIMBlock::Tzor8BIMBlock;

  uint32_t Version() const { return FVersion; }
  uint8_t HasRealMergedData() const { return FHasRealMergedData; }
  const std::string& Writer() const { return FWriter; }
  const std::string& Reader() const { return FReader; }
  uint32_t FileVersion() const { return FFileVersion; }
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;

 protected:
  void LoadData(TzorMemoryStream& AData) override;

 private:
  uint32_t FVersion = 0;
  uint8_t FHasRealMergedData = 0;
  std::string FWriter, FReader;  // UTF-8
  uint32_t FFileVersion = 0;
};

class Tzor8BIMIPTCDigestBlock : public Tzor8BIMBlock {
 public:
  using inherited = Tzor8BIMBlock;
  static const Tzor8BIMBlockClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using Tzor8BIMBlock::Tzor8BIMBlock;

  const std::string& Digest() const { return FDigest; }
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;

 protected:
  void LoadData(TzorMemoryStream& AData) override;

 private:
  std::string FDigest;  // 8-bit
};

class Tzor8BIMThumbnailBlockClass : public Tzor8BIMBlockClassOf<1036> {
 public:
  using Tzor8BIMBlockClassOf::Tzor8BIMBlockClassOf;
  bool CanStoreThumbnail() const override { return true; }
};

// The thumbnail resource: a 28-byte header, then raw pixel rows or a JPEG picture.
class Tzor8BIMThumbnailBlock : public Tzor8BIMBlock {
 public:
  using inherited = Tzor8BIMBlock;
  static const Tzor8BIMBlockClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using Tzor8BIMBlock::Tzor8BIMBlock;

  // The picture table when there is a thumbnail, else the hex dump.
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;

 protected:
  void LoadData(TzorMemoryStream& AData) override;
};

class Tzor8BIMOldThumbnailBlock : public Tzor8BIMThumbnailBlock {
 public:
  using inherited = Tzor8BIMThumbnailBlock;
  static const Tzor8BIMBlockClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using Tzor8BIMThumbnailBlock::Tzor8BIMThumbnailBlock;
};

// The EXIF resource: a TIFF structure read as the block's child; its rows sit one level below.
class Tzor8BIMExifBlock : public Tzor8BIMBlock {
 public:
  using inherited = Tzor8BIMBlock;
  static const Tzor8BIMBlockClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using Tzor8BIMBlock::Tzor8BIMBlock;

  TzorExifEx* Exif() const { return FExif; }
  void Clear() override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;

 protected:
  void LoadData(TzorMemoryStream& AData) override;

 private:
  TzorExifEx* FExif = nullptr;
};

// The XMP resource (and the older XML data resource): an XMP document whose rows are the block's
// child rows.
class Tzor8BIMXMPBlock : public Tzor8BIMBlock {
 public:
  using inherited = Tzor8BIMBlock;
  static const Tzor8BIMBlockClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using Tzor8BIMBlock::Tzor8BIMBlock;

  TzorXMP* XMP() const { return FXMP.get(); }
  void Clear() override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;
  void FillHTMLChildRows(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                         const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override;

 protected:
  void LoadData(TzorMemoryStream& AData) override;

 private:
  std::unique_ptr<TzorXMP> FXMP;
};

class Tzor8BIMXMLBlock : public Tzor8BIMXMPBlock {
 public:
  using inherited = Tzor8BIMXMPBlock;
  static const Tzor8BIMBlockClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using Tzor8BIMXMPBlock::Tzor8BIMXMPBlock;
};

// The block classes in their fixed order.
void Register8BIMBlockClasses();

}  // namespace zor
