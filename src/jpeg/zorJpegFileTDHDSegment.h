// The APP6 "TDHD" camera data tree: groups and items of 12-byte little-endian records
// (tag, type, size); items are read by the class the TDHD item registry gives for their tag.
#pragma once

#include <vector>

#include "jpeg/zorJpegFile.h"

namespace zor {

// One record as read: tag, type and size, each a little-endian 32-bit word, all 0 until read.
struct TzorTDHDRecord {
  uint32_t Tag = 0;
  uint32_t Type_ = 0;
  uint32_t Size = 0;
};

// Base of every node in the tree. FRec holds its record, and Owner() links it to its parent group
// or, at the top, to the segment.
class TzorTDHDObject : public TzorMetaObject {
 public:
  using inherited = TzorMetaObject;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaObject::TzorMetaObject;

  uint32_t Tag() const { return FRec.Tag; }
  void SetTag(uint32_t ATag) { FRec.Tag = ATag; }
  uint32_t Type_() const { return FRec.Type_; }
  void SetType_(uint32_t AType) { FRec.Type_ = AType; }
  uint32_t Size() const { return FRec.Size; }
  // The type field as eight hex digits.
  std::string TypeAsString() const;
  // Dotted path of tag names from the topmost TDHD owner down to this object.
  std::string FullName() const;

  // The tag's four characters, lowest byte first.
  std::string GetName() const override;
  void GetHTMLColumns(TzorHTMLColumns& AColumns) override;
  std::string GetHTMLColumnValue(TzorHTMLColumn AColumn) override;

  // Reads the 12-byte record; a short read leaves the rest of the record as it was.
  virtual void LoadFromStream(TzorStream& AStream);

  // Nesting deeper than this is not descended (each level copies its bytes).
  static constexpr int kMaxDepth = 32;

 protected:
  // Number of TDHD objects above this one; a group at kMaxDepth or deeper reads no children.
  int Depth() const;

  TzorTDHDRecord FRec;
};

// A node whose size covers its children. It reads them from a copy of its body, so its source
// stream is moved past the whole body.
class TzorTDHDGroup : public TzorTDHDObject {
 public:
  using inherited = TzorTDHDObject;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorTDHDObject::TzorTDHDObject;

  void LoadFromStream(TzorStream& AStream) override;
};

// Class reference for items. The default IsItem matches no tag, so FindTDHDItemClass can only find
// classes built with TzorTDHDItemClassOf.
class TzorTDHDGroupItemClass : public TzorMetaObjectClass {
 public:
  using TzorMetaObjectClass::TzorMetaObjectClass;
  virtual bool IsItem(uint32_t ATag) const { return false; }
};

// An item's tag as registered: its four characters, lowest byte first.
constexpr uint32_t TDHDTag(const char (&AText)[5]) {
  // Byte 3 is widened to 32 bits before its shift, because a byte of 0x80 or more shifted 24
  // places would overflow int. Example: "FWRV" gives 0x56525746.
  return static_cast<uint8_t>(AText[0]) | static_cast<uint8_t>(AText[1]) << 8 |
         static_cast<uint8_t>(AText[2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(AText[3])) << 24;
}

template <class TBase, uint32_t ATag>
class TzorTDHDItemClassOf : public TBase {
 public:
  using TBase::TBase;
  // Matches only the single tag fixed by the template argument.
  bool IsItem(uint32_t AValue) const override { return AValue == ATag; }
};

// A leaf that holds its value bytes in FData; a record whose size exceeds the bytes left throws on
// reading.
class TzorTDHDGroupItem : public TzorTDHDObject {
 public:
  using inherited = TzorTDHDObject;
  static const TzorTDHDGroupItemClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorTDHDObject::TzorTDHDObject;

  // Gives access to the value bytes themselves, not a copy.
  TzorMemoryStream& Data() { return FData; }
  std::string GetValue() const override;
  bool DoFillHTMLValueExist() override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;
  void LoadFromStream(TzorStream& AStream) override;

 protected:
  // Holds exactly Size bytes after a successful read, and is empty after a failed one.
  TzorMemoryStream FData;
};

// Its value is shown as text in the value column and never as a hex dump, whatever its size.
class TzorTDHDGroupAnsiStringItem : public TzorTDHDGroupItem {
 public:
  using inherited = TzorTDHDGroupItem;
  static const TzorTDHDGroupItemClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorTDHDGroupItem::TzorTDHDGroupItem;

  std::string GetValue() const override;
  bool DoFillHTMLValueExist() override { return false; }
};

class TzorTDHDGroupFWRVItem : public TzorTDHDGroupAnsiStringItem {
 public:
  using inherited = TzorTDHDGroupAnsiStringItem;
  static const TzorTDHDGroupItemClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorTDHDGroupAnsiStringItem::TzorTDHDGroupAnsiStringItem;
  // These named items show a fixed name instead of the tag's characters, and FullName uses that
  // name too.
  std::string GetName() const override { return "Firmware version"; }
};

class TzorTDHDGroupCMSNItem : public TzorTDHDGroupAnsiStringItem {
 public:
  using inherited = TzorTDHDGroupAnsiStringItem;
  static const TzorTDHDGroupItemClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorTDHDGroupAnsiStringItem::TzorTDHDGroupAnsiStringItem;
  std::string GetName() const override { return "Camera serial number"; }
};

class TzorTDHDGroupIPSRItem : public TzorTDHDGroupAnsiStringItem {
 public:
  using inherited = TzorTDHDGroupAnsiStringItem;
  static const TzorTDHDGroupItemClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorTDHDGroupAnsiStringItem::TzorTDHDGroupAnsiStringItem;
  std::string GetName() const override { return "IPSR"; }
};

// Derives from the ANSI item, so it keeps the text display; only the decoding differs.
class TzorTDHDGroupUnicodeStringItem : public TzorTDHDGroupAnsiStringItem {
 public:
  using inherited = TzorTDHDGroupAnsiStringItem;
  static const TzorTDHDGroupItemClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorTDHDGroupAnsiStringItem::TzorTDHDGroupAnsiStringItem;

  std::string GetValue() const override;
};

class TzorTDHDGroupLVENItem : public TzorTDHDGroupUnicodeStringItem {
 public:
  using inherited = TzorTDHDGroupUnicodeStringItem;
  static const TzorTDHDGroupItemClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorTDHDGroupUnicodeStringItem::TzorTDHDGroupUnicodeStringItem;
  std::string GetName() const override { return "LVEN"; }
};

// The TDHD item registry, asked from the last registered class to the first.
void RegisterTDHDItemClass(const TzorTDHDGroupItemClass* AClass);
// Gives nullptr when no registered class claims the tag; the group then uses the plain item class.
const TzorTDHDGroupItemClass* FindTDHDItemClass(uint32_t ATag);
// Empties the registry, so items read afterwards are plain items until classes are registered
// again.
void ClearTDHDItemClassRegistry();

class TzorJpegFileTDHDSegment : public TzorJpegFileSegment {
 public:
  using inherited = TzorJpegFileSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileSegment::TzorJpegFileSegment;

  // Writes only the child rows.
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                   TzorHTMLColumns AColumns) override;

 protected:
  void LoadPart(TzorMemoryStream& APart, int AIndex) override;
};

// UTF-16 little-endian text to UTF-8 (unpaired surrogates become U+FFFD).
std::string Utf16LEToUtf8(const uint8_t* AData, size_t ACharCount);

}  // namespace zor
