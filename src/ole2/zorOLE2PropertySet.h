// Property sets: the streams that hold a document's summary information, its document summary and
// user-defined properties, and the properties of FlashPix images. A set is read into a subtree of
// sections, properties and typed values; the classes of each level come from registries, searched
// newest first, so special properties (thumbnails, hyperlinks, UTF-16 blobs) get classes of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "meta/zorMeta.h"
#include "ole2/zorOLE2.h"

namespace zor {

// Raised when reading a property set would build more than its stream can account for.
class EzorOLE2PropertySet : public EzorError {
 public:
  using EzorError::EzorError;
};

// Raised while a property set assembled from FlashPix segments is read: section offsets keep only
// their low 16 bits and a blob of size 0 runs to the end of the stream. One flag per thread.
bool FPXRMode();
void SetFPXRMode(bool AValue);

inline constexpr TzorGUID kFMTID_SummaryInformation{
    0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9}};
inline constexpr TzorGUID kFMTID_DocSummaryInformation{
    0xD5CDD502, 0x2E9C, 0x101B, {0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE}};
inline constexpr TzorGUID kFMTID_UserDefinedProperties{
    0xD5CDD505, 0x2E9C, 0x101B, {0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE}};

// The storage name of a property set: the reserved names of the well-known sets, otherwise the
// identifier's bytes, five bits at a time, as letters and digits (a letter that begins a byte in
// upper case); both after the character 5.
std::string FmtIdToPropStgName(const TzorGUID& AFmtId);
// "VT_LPSTR", "Vector of VT_I2", "0000FFFF" ...
std::string VariantTypeName(uint32_t AType);
// 8-bit text in a code page (0 and 1200 stand for the system's own) as UTF-8.
std::string DecodeCodePageText(const std::string& AText, uint16_t ACodePage);

// ---- class references ----

class TzorOLE2PropertyValueClass : public TzorMetaObjectClass {
 public:
  using TzorMetaObjectClass::TzorMetaObjectClass;
  virtual bool IsType(uint32_t AType) const { return false; }
};

template <uint32_t VT>
class TzorOLE2PropertyValueClassOf : public TzorOLE2PropertyValueClass {
 public:
  using TzorOLE2PropertyValueClass::TzorOLE2PropertyValueClass;
  bool IsType(uint32_t AType) const override { return AType == VT; }
};

class TzorOLE2PropertyClass : public TzorMetaObjectClass {
 public:
  using TzorMetaObjectClass::TzorMetaObjectClass;
  virtual bool IsProperty(const TzorGUID& AGUID, uint32_t AID, const std::string& AName) const {
    return false;
  }
};

class TzorOLE2PropertySectionClass : public TzorMetaObjectClass {
 public:
  using TzorMetaObjectClass::TzorMetaObjectClass;
  virtual bool IsSection(const TzorGUID& AGUID) const { return false; }
  // The property class for properties no special class claims.
  virtual const TzorOLE2PropertyClass& GetPropertyClass() const;
};

// ---- base ----

class TzorOLE2PropertyObject : public TzorMetaObject {
 public:
  using inherited = TzorMetaObject;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaObject::TzorMetaObject;

  virtual void Read(TzorStream& AStream, uint32_t AType, uint16_t ACP) {}
};

// ---- values ----

// One typed value; this class itself stands for the types not supported.
class TzorOLE2PropertyValue : public TzorOLE2PropertyObject {
 public:
  using inherited = TzorOLE2PropertyObject;
  static const TzorOLE2PropertyValueClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorOLE2PropertyObject::TzorOLE2PropertyObject;

  // Stores the type, reads the data and moves on to the next multiple of 4 bytes from where the
  // value began, also when the data was cut short (the error goes on to the caller).
  void Read(TzorStream& AStream, uint32_t AType, uint16_t ACP) override;
  virtual void ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) { FType = AType; }
  std::string GetValue() const override;
  uint32_t Type_() const { return FType; }

 protected:
  uint32_t FType = 0;
};

// The value classes with one plain datum.
template <class T>
class TzorOLE2PropertyValueOf : public TzorOLE2PropertyValue {
 public:
  using TzorOLE2PropertyValue::TzorOLE2PropertyValue;
  const T& Data() const { return FData; }

 protected:
  T FData{};
};

#define ZOR_OLE2_VALUE_CLASS(Name, Base)                  \
  using inherited = Base;                                 \
  static const TzorOLE2PropertyValueClass& StaticClass(); \
  const TzorMetaObjectClass& ClassRef() const override {  \
    return StaticClass();                                 \
  }                                                       \
  explicit Name(TzorMetaObject* AOwner) : Base(AOwner) {}

class TzorOLE2PropertyValueVT_I2 : public TzorOLE2PropertyValueOf<int16_t> {
 public:
  ZOR_OLE2_VALUE_CLASS(TzorOLE2PropertyValueVT_I2, TzorOLE2PropertyValueOf<int16_t>)
  void ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) override;
  std::string GetValue() const override { return std::to_string(FData); }
};

class TzorOLE2PropertyValueVT_I4 : public TzorOLE2PropertyValueOf<int32_t> {
 public:
  ZOR_OLE2_VALUE_CLASS(TzorOLE2PropertyValueVT_I4, TzorOLE2PropertyValueOf<int32_t>)
  void ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) override;
  std::string GetValue() const override { return std::to_string(FData); }
};

class TzorOLE2PropertyValueVT_R4 : public TzorOLE2PropertyValueOf<float> {
 public:
  ZOR_OLE2_VALUE_CLASS(TzorOLE2PropertyValueVT_R4, TzorOLE2PropertyValueOf<float>)
  void ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) override;
  std::string GetValue() const override;
};

class TzorOLE2PropertyValueVT_BOOL : public TzorOLE2PropertyValueOf<uint16_t> {
 public:
  ZOR_OLE2_VALUE_CLASS(TzorOLE2PropertyValueVT_BOOL, TzorOLE2PropertyValueOf<uint16_t>)
  void ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) override;
  std::string GetValue() const override { return FData != 0 ? "True" : "False"; }
};

// A variant: its own type, then one child value of that type.
class TzorOLE2PropertyValueVT_VARIANT : public TzorOLE2PropertyValue {
 public:
  ZOR_OLE2_VALUE_CLASS(TzorOLE2PropertyValueVT_VARIANT, TzorOLE2PropertyValue)
  // Variants inside variants beyond this depth are given up: each level is one call deeper.
  static constexpr int kMaxNesting = 16;
  void ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) override;
  std::string GetValue() const override;
};

class TzorOLE2PropertyValueVT_UI2 : public TzorOLE2PropertyValueOf<uint16_t> {
 public:
  ZOR_OLE2_VALUE_CLASS(TzorOLE2PropertyValueVT_UI2, TzorOLE2PropertyValueOf<uint16_t>)
  void ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) override;
  std::string GetValue() const override { return std::to_string(FData); }
};

class TzorOLE2PropertyValueVT_UI4 : public TzorOLE2PropertyValueOf<uint32_t> {
 public:
  ZOR_OLE2_VALUE_CLASS(TzorOLE2PropertyValueVT_UI4, TzorOLE2PropertyValueOf<uint32_t>)
  void ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) override;
  std::string GetValue() const override { return std::to_string(FData); }
};

// 8-bit text in the section's code page (UTF-16 when that is 1200); kept as UTF-8.
class TzorOLE2PropertyValueVT_LPSTR : public TzorOLE2PropertyValueOf<std::string> {
 public:
  ZOR_OLE2_VALUE_CLASS(TzorOLE2PropertyValueVT_LPSTR, TzorOLE2PropertyValueOf<std::string>)
  void ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) override;
  std::string GetValue() const override { return FData; }
};

class TzorOLE2PropertyValueVT_LPWSTR : public TzorOLE2PropertyValueOf<std::string> {
 public:
  ZOR_OLE2_VALUE_CLASS(TzorOLE2PropertyValueVT_LPWSTR, TzorOLE2PropertyValueOf<std::string>)
  void ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) override;
  std::string GetValue() const override { return FData; }
};

class TzorOLE2PropertyValueVT_FILETIME : public TzorOLE2PropertyValueOf<uint64_t> {
 public:
  ZOR_OLE2_VALUE_CLASS(TzorOLE2PropertyValueVT_FILETIME, TzorOLE2PropertyValueOf<uint64_t>)
  void ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) override;
  std::string GetValue() const override;
};

class TzorOLE2PropertyValueVT_BLOB : public TzorOLE2PropertyValue {
 public:
  ZOR_OLE2_VALUE_CLASS(TzorOLE2PropertyValueVT_BLOB, TzorOLE2PropertyValue)
  void ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) override;
  std::string GetValue() const override;
  TzorMemoryStream& Data() { return FData; }

 private:
  TzorMemoryStream FData;
};

// Clipboard data: a format tag, then the data.
class TzorOLE2PropertyValueVT_CF : public TzorOLE2PropertyValue {
 public:
  ZOR_OLE2_VALUE_CLASS(TzorOLE2PropertyValueVT_CF, TzorOLE2PropertyValue)
  void ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) override;
  std::string GetValue() const override;
  uint32_t Format() const { return FFormat; }
  TzorMemoryStream& Data() { return FData; }

 private:
  uint32_t FFormat = 0;
  TzorMemoryStream FData;
};

class TzorOLE2PropertyValueVT_CLSID : public TzorOLE2PropertyValueOf<TzorGUID> {
 public:
  ZOR_OLE2_VALUE_CLASS(TzorOLE2PropertyValueVT_CLSID, TzorOLE2PropertyValueOf<TzorGUID>)
  void ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) override;
  std::string GetValue() const override { return FData.ToString(); }
};

#undef ZOR_OLE2_VALUE_CLASS

// A counted vector; its elements are its value children.
class TzorOLE2PropertyVector : public TzorOLE2PropertyObject {
 public:
  using inherited = TzorOLE2PropertyObject;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorOLE2PropertyObject::TzorOLE2PropertyObject;

  void Read(TzorStream& AStream, uint32_t AType, uint16_t ACP) override;
  // The elements' values joined by ", ".
  std::string GetValue() const override;
};

// ---- properties ----

class TzorOLE2Property : public TzorOLE2PropertyObject {
 public:
  using inherited = TzorOLE2PropertyObject;
  static const TzorOLE2PropertyClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorOLE2PropertyObject::TzorOLE2PropertyObject;

  using TzorOLE2PropertyObject::Read;
  // Reads the type and the value (or vector) at the stream position.
  virtual void Read(TzorStream& AStream, uint16_t ACP);

  uint32_t ID() const { return FID; }
  void SetID(uint32_t AID) { FID = AID; }
  uint32_t Type_() const { return FType; }
  void* Extra = nullptr;

  // The value object: a value or a vector, nullptr before reading.
  TzorOLE2PropertyObject* ValueObject() const;
  // The only child when that is a value of class T.
  template <class T>
  T* OnlyChildAs() const {
    return ItemCount() == 1 ? MetaCast<T>(GetItem(0)) : nullptr;
  }

  std::string GetName() const override;
  std::string GetValue() const override;
  void GetHTMLColumns(TzorHTMLColumns& AColumns) override;
  std::string GetHTMLColumnValue(TzorHTMLColumn AColumn) override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;
  const TzorMetaObjectClass* GetBaseFillHTMLValue() const override { return &StaticClass(); }
  bool DoFillHTMLValueExist() override;
  // Values and hyperlink items are never rows of their own.
  void FillHTMLChildRows(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                         const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override {}

 protected:
  // The name the property's kind gives its identifier; empty when it has none.
  virtual const char* KnownName() const { return nullptr; }

  uint32_t FID = 0;
  uint32_t FType = 0;
};

class TzorOLE2SIProperty : public TzorOLE2Property {
 public:
  using inherited = TzorOLE2Property;
  static const TzorOLE2PropertyClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorOLE2Property::TzorOLE2Property;

 protected:
  const char* KnownName() const override;
};

class TzorOLE2DSIProperty : public TzorOLE2Property {
 public:
  using inherited = TzorOLE2Property;
  static const TzorOLE2PropertyClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorOLE2Property::TzorOLE2Property;

 protected:
  const char* KnownName() const override;
};

// The summary-information thumbnail (identifier 17): clipboard data made into a picture.
class TzorOLE2SIThumbnailPropertyClass : public TzorOLE2PropertyClass {
 public:
  using TzorOLE2PropertyClass::TzorOLE2PropertyClass;
  bool IsProperty(const TzorGUID& AGUID, uint32_t AID, const std::string& AName) const override;
};

class TzorOLE2SIThumbnailProperty : public TzorOLE2SIProperty {
 public:
  using inherited = TzorOLE2SIProperty;
  static const TzorOLE2SIThumbnailPropertyClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorOLE2SIProperty::TzorOLE2SIProperty;

  using TzorOLE2SIProperty::Read;
  void Read(TzorStream& AStream, uint16_t ACP) override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;
  // Turns clipboard data (format word first) into picture bytes: a placeable metafile or a bitmap
  // file. Writes nothing for other formats.
  static void SavaGraphicToStream(TzorStream& AData, TzorStream& ADest);
};

class TzorOLE2_PID_HLINKSPropertyClass : public TzorOLE2PropertyClass {
 public:
  using TzorOLE2PropertyClass::TzorOLE2PropertyClass;
  bool IsProperty(const TzorGUID& AGUID, uint32_t AID, const std::string& AName) const override;
};

// One hyperlink of "_PID_HLINKS": six values, of which the two links are shown.
class TzorOLE2_PID_HLINKSPropertyItem : public TzorOLE2PropertyObject {
 public:
  using inherited = TzorOLE2PropertyObject;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorOLE2PropertyObject::TzorOLE2PropertyObject;

  void ReadItem(TzorStream& AStream, uint16_t ACP);
  TzorOLE2PropertyObject* Hash() const { return FHash; }
  TzorOLE2PropertyObject* App() const { return FApp; }
  TzorOLE2PropertyObject* OfficeArt() const { return FOfficeArt; }
  TzorOLE2PropertyObject* Info() const { return FInfo; }
  TzorOLE2PropertyObject* Link1() const { return FLink1; }
  TzorOLE2PropertyObject* Link2() const { return FLink2; }

 private:
  TzorOLE2PropertyObject* ReadField(TzorStream& AStream, uint16_t ACP);
  TzorOLE2PropertyObject* FHash = nullptr;
  TzorOLE2PropertyObject* FApp = nullptr;
  TzorOLE2PropertyObject* FOfficeArt = nullptr;
  TzorOLE2PropertyObject* FInfo = nullptr;
  TzorOLE2PropertyObject* FLink1 = nullptr;
  TzorOLE2PropertyObject* FLink2 = nullptr;
};

class TzorOLE2_PID_HLINKSProperty : public TzorOLE2Property {
 public:
  using inherited = TzorOLE2Property;
  static const TzorOLE2_PID_HLINKSPropertyClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorOLE2Property::TzorOLE2Property;

  using TzorOLE2Property::Read;
  void Read(TzorStream& AStream, uint16_t ACP) override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;
};

class TzorOLE2UnicodePropertyClass : public TzorOLE2PropertyClass {
 public:
  using TzorOLE2PropertyClass::TzorOLE2PropertyClass;
  bool IsProperty(const TzorGUID& AGUID, uint32_t AID, const std::string& AName) const override;
};

// "_PID_GUID" and "_PID_LINKBASE": UTF-16 text stored as a blob.
class TzorOLE2UnicodeProperty : public TzorOLE2Property {
 public:
  using inherited = TzorOLE2Property;
  static const TzorOLE2UnicodePropertyClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorOLE2Property::TzorOLE2Property;

  std::string GetValue() const override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;
};

// ---- sections ----

class TzorOLE2PropertySection : public TzorOLE2PropertyObject {
 public:
  using inherited = TzorOLE2PropertyObject;
  static const TzorOLE2PropertySectionClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  const TzorOLE2PropertySectionClass& SectionClass() const {
    return static_cast<const TzorOLE2PropertySectionClass&>(ClassRef());
  }
  using TzorOLE2PropertyObject::TzorOLE2PropertyObject;

  using TzorOLE2PropertyObject::Read;
  // Reads the section whose FMTID/offset pair is at the stream position; AStart is where the
  // property set begins. The position after the pair is restored.
  virtual void Read(TzorStream& AStream, int64_t AStart);

  const TzorGUID& FMTID() const { return FFMTID; }
  uint32_t Offset() const { return FOffset; }
  // The code-page property's value when it is a VT_I2, else 0.
  uint16_t CodePage() const;
  TzorOLE2Property* CodePageProperty() const { return FCodePage2; }
  // The dictionary's name for AID, decoded; empty without one.
  std::string DictionaryName(uint32_t AID) const;
  int DictionaryCount() const { return static_cast<int>(FDict.size()); }

  std::string GetName() const override;
  void GetHTMLColumns(TzorHTMLColumns& AColumns) override;

 private:
  struct TDictEntry {
    std::string Name;  // 8-bit bytes, or UTF-8 for a UTF-16 dictionary
    uint32_t ID;
    bool Unicode;
  };
  void ReadDictionary(TzorStream& AStream, int64_t ASection);
  void ReadCodePage(TzorStream& AStream, int64_t ASection);
  // The offset of identifier AID in the section's list; false when it has none.
  bool FindPropertyOffset(TzorStream& AStream, int64_t ASection, uint32_t AID, uint32_t& AOffset);

  TzorGUID FFMTID;
  uint32_t FOffset = 0;
  std::vector<TDictEntry> FDict;
  TzorOLE2Property* FCodePage2 = nullptr;
};

class TzorOLE2SIPropertySectionClass : public TzorOLE2PropertySectionClass {
 public:
  using TzorOLE2PropertySectionClass::TzorOLE2PropertySectionClass;
  bool IsSection(const TzorGUID& AGUID) const override { return AGUID == kFMTID_SummaryInformation; }
  const TzorOLE2PropertyClass& GetPropertyClass() const override { return TzorOLE2SIProperty::StaticClass(); }
};

class TzorOLE2SIPropertySection : public TzorOLE2PropertySection {
 public:
  using inherited = TzorOLE2PropertySection;
  static const TzorOLE2SIPropertySectionClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorOLE2PropertySection::TzorOLE2PropertySection;
};

class TzorOLE2DSIPropertySectionClass : public TzorOLE2PropertySectionClass {
 public:
  using TzorOLE2PropertySectionClass::TzorOLE2PropertySectionClass;
  bool IsSection(const TzorGUID& AGUID) const override { return AGUID == kFMTID_DocSummaryInformation; }
  const TzorOLE2PropertyClass& GetPropertyClass() const override {
    return TzorOLE2DSIProperty::StaticClass();
  }
};

class TzorOLE2DSIPropertySection : public TzorOLE2PropertySection {
 public:
  using inherited = TzorOLE2PropertySection;
  static const TzorOLE2DSIPropertySectionClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorOLE2PropertySection::TzorOLE2PropertySection;
};

// ---- the property set ----

class TzorOLE2PropertySet : public TzorOLE2PropertyObject {
 public:
  using inherited = TzorOLE2PropertyObject;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorOLE2PropertyObject::TzorOLE2PropertyObject;

  // Reads a set from the stream's position; with AStreamOwner the set keeps the stream.
  static TzorOLE2PropertySet* Create(TzorMetaObject* AOwner, TzorStream& AStream,
                                     std::unique_ptr<TzorStream> AOwnedStream = nullptr);
  // Copies a compound-file stream and reads it; nullptr (nothing attached) when the copy fails.
  static TzorOLE2PropertySet* Create(TzorMetaObject* AOwner, TzorOLE2FileNode& AFile);

  const std::string& Name() const { return FName; }
  TzorMemoryStream* Audio() const { return FAudio.get(); }
  const std::string& AudioFileName() const { return FAudioFileName; }
  uint32_t SectionCount() const { return FSectionCount; }

  // What the set may still build: value objects and bytes, both in proportion to its stream.
  void Charge(int64_t AObjects, int64_t ABytes);

  // The stream's name from the root down, control characters escaped.
  std::string GetName() const override { return FName.empty() ? "Property set" : OLE2VisibleName(FName); }
  void GetHTMLColumns(TzorHTMLColumns& AColumns) override;
  bool DoFillHTMLValueExist() override { return FAudio != nullptr; }
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;

 private:
  void ReadSet(TzorStream& AStream);

  std::string FName;
  std::unique_ptr<TzorStream> FStream;  // owned only
  uint32_t FSectionCount = 0;
  TzorGUID FClsid;
  std::unique_ptr<TzorMemoryStream> FAudio;
  std::string FAudioFileName;
  int64_t FObjectBudget = 0;
  int64_t FByteBudget = 0;
};

// ---- registries ----

const TzorOLE2PropertyValueClass& FindPropertyValueClass(uint32_t AType);
const TzorOLE2PropertyClass& FindPropertyClass(const TzorGUID& AFMTID, uint32_t AID, const std::string& AName,
                                               const TzorOLE2PropertyClass& ADefault);
const TzorOLE2PropertySectionClass& FindPropertySectionClass(const TzorGUID& AFMTID);

// Fills the value, property and section registries in their fixed order.
void RegisterOLE2PropertyClasses();
void ClearOLE2PropertyClasses();

}  // namespace zor
