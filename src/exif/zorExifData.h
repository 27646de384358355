// The values of TIFF/EXIF directory entries: one container class per field type, holding an entry's
// items twice (as stored in the file, and in the machine's byte order) and converting them to
// integers, reals, rationals and text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "meta/zorStream.h"

namespace zor {

using TzorExifUndefined = uint8_t;
using TzorExifAscii = char;
using TzorExifByte = uint8_t;
using TzorExifSByte = int8_t;
using TzorExifShort = uint16_t;
using TzorExifSShort = int16_t;
using TzorExifLong = uint32_t;
using TzorExifSLong = int32_t;
using TzorExifFloat = float;
using TzorExifDouble = double;

struct TzorExifRational {
  TzorExifLong Numerator = 0;
  TzorExifLong Denominator = 0;
  bool operator==(const TzorExifRational&) const = default;
};

struct TzorExifSRational {
  TzorExifSLong Numerator = 0;
  TzorExifSLong Denominator = 0;
  bool operator==(const TzorExifSRational&) const = default;
};

using TzorExifByteOrder = uint16_t;
using TzorExifVersion = uint16_t;
using TzorExifTag = uint16_t;
using TzorExifType = uint16_t;
using TzorExifValueCount = uint32_t;
using TzorExifValueOffset = uint32_t;

// The field type codes of TIFF 6.0.
enum : TzorExifType {
  etyByte = 1,
  etyAscii = 2,
  etyShort = 3,
  etyLong = 4,
  etyRational = 5,
  etySByte = 6,
  etyUndefined = 7,
  etySShort = 8,
  etySLong = 9,
  etySRational = 10,
  etyFloat = 11,
  etyDouble = 12,
  // TIFF/EP's type for sub-directory offsets: 4-byte unsigned items. Not one of the twelve the
  // Type column names.
  etyIFD = 13,
};

// Failures of the directory engine's own making.
class EzorExifException : public EzorError {
 public:
  using EzorError::EzorError;
};

// A text that is not the number a conversion asked for.
class EzorExifConvertError : public EzorError {
 public:
  using EzorError::EzorError;
};

// A division by zero, or a real that no integer can hold.
class EzorExifMathError : public EzorError {
 public:
  using EzorError::EzorError;
};

// The size of one item of a field type: 2, 4 or 8 for the standard multi-byte types, 1 otherwise.
int ItemSizeOfType(TzorExifType AType);
// The Type column text: "Byte" ... "Double", or "Unknown (<code>)".
std::string ExifTypeText(TzorExifType AType);
void AppendExifTypeText(std::string& AOut, TzorExifType AType);

// Number conversions shared by the value classes and the entries that interpret values.
int64_t ExifStrToInt(std::string_view AText);
// A real in decimal notation; the locale's decimal separator and "." both stand for the point.
double ExifStrToFloat(std::string_view AText);
// Rounds to the nearest integer, halves to even.
int64_t ExifRound(double AValue);
double ExifDivide(double ANumerator, double ADenominator);
// Items of a rational as text: 0.33 (1/3), or ? (5/0).
std::string ExifRationalText(int64_t ANumerator, int64_t ADenominator);

class TzorExifData {
 public:
  TzorExifData() = default;
  TzorExifData(const TzorExifData&) = delete;
  TzorExifData& operator=(const TzorExifData&) = delete;
  virtual ~TzorExifData() = default;

  virtual void Assign(const TzorExifData& AData) {}
  // Replaces the value by ACount items read from the stream's position. A stream too short for
  // them raises the stream's read error before anything is allocated.
  virtual void Read(TzorStream& AStream, TzorExifValueCount ACount, bool ASwapBytes);
  // Writes the items in the file's byte order.
  virtual void Write(TzorStream& AStream, bool ASwapBytes) const;
  virtual TzorExifType GetType() const = 0;
  virtual int GetItemSize() const { return ItemSizeOfType(GetType()); }

  TzorExifType Type_() const { return GetType(); }
  int ItemSize() const { return GetItemSize(); }
  int64_t ItemCount() const { return FData.Size() / ItemSize(); }
  void SetItemCount(int64_t ACount);
  void Clear();

  // The bytes as they stand in the file, and the items in the machine's byte order.
  TzorMemoryStream& OriginalRawData() { return FOriginalData; }
  const TzorMemoryStream& OriginalRawData() const { return FOriginalData; }
  const uint8_t* RawData() const { return FData.Memory(); }
  // Replaces the value by bytes given in the machine's byte order.
  void SetRawData(const void* ABytes, size_t ACount);
  int64_t ByteLength() const { return FData.Size(); }

  // Whole values: getters read item 0 (AsString all items); setters replace the value.
  virtual int64_t GetAsInteger() { return GetItemAsInteger(0); }
  virtual void SetAsInteger(int64_t AValue);
  virtual std::string GetAsString() const;
  virtual void SetAsString(std::string_view AText);
  virtual double GetAsReal() { return GetItemAsReal(0); }
  virtual void SetAsReal(double AValue);
  virtual TzorExifRational GetAsRational() { return GetItemAsRational(0); }
  virtual void SetAsRational(TzorExifRational AValue);
  virtual TzorExifSRational GetAsSRational() { return GetItemAsSRational(0); }
  virtual void SetAsSRational(TzorExifSRational AValue);

  // Items. An index at or beyond ItemCount first grows the value with zero items, for reading as
  // well as for writing.
  int64_t GetItemAsInteger(int AIndex);
  void SetItemAsInteger(int AIndex, int64_t AValue);
  std::string GetItemAsString(int AIndex);
  void SetItemAsString(int AIndex, std::string_view AText);
  double GetItemAsReal(int AIndex);
  void SetItemAsReal(int AIndex, double AValue);
  TzorExifRational GetItemAsRational(int AIndex);
  void SetItemAsRational(int AIndex, TzorExifRational AValue);
  TzorExifSRational GetItemAsSRational(int AIndex);
  void SetItemAsSRational(int AIndex, TzorExifSRational AValue);

  // Items that exist, read without growing the value (what reports and loaders use).
  virtual int64_t ItemInteger(int64_t AIndex) const = 0;
  virtual std::string ItemText(int64_t AIndex) const;
  virtual double ItemReal(int64_t AIndex) const { return static_cast<double>(ItemInteger(AIndex)); }
  virtual TzorExifRational ItemRational(int64_t AIndex) const;
  virtual TzorExifSRational ItemSRational(int64_t AIndex) const;
  // Item 0 as an integer, false when there is none or it is no integer.
  bool TryAsInteger(int64_t& AValue) const;

 protected:
  // Writers of existing items; the public setters grow the value first.
  virtual void StoreInteger(int64_t AIndex, int64_t AValue) = 0;
  virtual void StoreText(int64_t AIndex, std::string_view AText);
  virtual void StoreReal(int64_t AIndex, double AValue) { StoreInteger(AIndex, ExifRound(AValue)); }
  virtual void StoreRational(int64_t AIndex, TzorExifRational AValue);
  virtual void StoreSRational(int64_t AIndex, TzorExifSRational AValue);
  virtual void SwapItem(uint8_t* AItem) const;

  void Grow(int AIndex);
  uint8_t* ItemPtr(int64_t AIndex) { return FData.Memory() + AIndex * ItemSize(); }
  const uint8_t* ItemPtr(int64_t AIndex) const { return FData.Memory() + AIndex * ItemSize(); }

  TzorMemoryStream FOriginalData;
  TzorMemoryStream FData;
};

// Unsigned and signed integers of 1, 2 and 4 bytes, and the bytes of Undefined and unknown types.
template <class TItem, TzorExifType AType>
class TzorExifIntegerDataOf : public TzorExifData {
 public:
  TzorExifType GetType() const override { return AType; }
  int GetItemSize() const override { return sizeof(TItem); }
  int64_t ItemInteger(int64_t AIndex) const override;
  // Item 0 of the item type; reading or writing first makes the value exactly one item.
  TItem GetData();
  void SetData(TItem AValue);

 protected:
  void StoreInteger(int64_t AIndex, int64_t AValue) override;
};

using TzorExifByteData = TzorExifIntegerDataOf<TzorExifByte, etyByte>;
using TzorExifUndefinedData = TzorExifIntegerDataOf<TzorExifUndefined, etyUndefined>;
using TzorExifSByteData = TzorExifIntegerDataOf<TzorExifSByte, etySByte>;
using TzorExifShortData = TzorExifIntegerDataOf<TzorExifShort, etyShort>;
using TzorExifSShortData = TzorExifIntegerDataOf<TzorExifSShort, etySShort>;
using TzorExifLongData = TzorExifIntegerDataOf<TzorExifLong, etyLong>;
using TzorExifSLongData = TzorExifIntegerDataOf<TzorExifSLong, etySLong>;
// Only pointer entries read type 13 this way; elsewhere it stays an unknown type of bytes.
using TzorExifIFDOffsetData = TzorExifIntegerDataOf<TzorExifLong, etyIFD>;

// A type code outside the standard twelve: its items are read as bytes.
class TzorExifUnknownData final : public TzorExifIntegerDataOf<uint8_t, 0> {
 public:
  TzorExifType GetType() const override { return FType; }
  void SetType(TzorExifType AType) { FType = AType; }

 private:
  TzorExifType FType = 0;
};

template <class TItem, TzorExifType AType>
class TzorExifFloatDataOf : public TzorExifData {
 public:
  TzorExifType GetType() const override { return AType; }
  int GetItemSize() const override { return sizeof(TItem); }
  int64_t ItemInteger(int64_t AIndex) const override { return ExifRound(ItemReal(AIndex)); }
  std::string ItemText(int64_t AIndex) const override;
  double ItemReal(int64_t AIndex) const override;
  TzorExifRational ItemRational(int64_t AIndex) const override;
  TzorExifSRational ItemSRational(int64_t AIndex) const override;
  TItem GetData();
  void SetData(TItem AValue);

 protected:
  void StoreInteger(int64_t AIndex, int64_t AValue) override {
    StoreReal(AIndex, static_cast<double>(AValue));
  }
  void StoreText(int64_t AIndex, std::string_view AText) override {
    StoreReal(AIndex, ExifStrToFloat(AText));
  }
  void StoreReal(int64_t AIndex, double AValue) override;
  void StoreRational(int64_t AIndex, TzorExifRational AValue) override;
  void StoreSRational(int64_t AIndex, TzorExifSRational AValue) override;
};

using TzorExifFloatData = TzorExifFloatDataOf<TzorExifFloat, etyFloat>;
using TzorExifDoubleData = TzorExifFloatDataOf<TzorExifDouble, etyDouble>;

// Numerator and denominator, unsigned (TRecord = TzorExifRational) or signed.
template <class TRecord, TzorExifType AType>
class TzorExifRationalDataOf : public TzorExifData {
 public:
  TzorExifType GetType() const override { return AType; }
  int GetItemSize() const override { return 8; }
  int64_t ItemInteger(int64_t AIndex) const override { return ExifRound(ItemReal(AIndex)); }
  std::string ItemText(int64_t AIndex) const override;
  double ItemReal(int64_t AIndex) const override;
  TzorExifRational ItemRational(int64_t AIndex) const override;
  TzorExifSRational ItemSRational(int64_t AIndex) const override;
  TRecord GetData();
  void SetData(TRecord AValue);

 protected:
  TRecord Item(int64_t AIndex) const;
  void SetItem(int64_t AIndex, int64_t ANumerator, int64_t ADenominator);
  void StoreInteger(int64_t AIndex, int64_t AValue) override { SetItem(AIndex, AValue, 1); }
  void StoreText(int64_t AIndex, std::string_view AText) override;
  void StoreReal(int64_t AIndex, double AValue) override { SetItem(AIndex, ExifRound(AValue), 1); }
  void StoreRational(int64_t AIndex, TzorExifRational AValue) override;
  void StoreSRational(int64_t AIndex, TzorExifSRational AValue) override;
  void SwapItem(uint8_t* AItem) const override;
};

using TzorExifRationalData = TzorExifRationalDataOf<TzorExifRational, etyRational>;
using TzorExifSRationalData = TzorExifRationalDataOf<TzorExifSRational, etySRational>;

// 8-bit characters; the whole value is one text whose last zero character is its terminator.
class TzorExifAsciiData final : public TzorExifData {
 public:
  TzorExifType GetType() const override { return etyAscii; }
  int GetItemSize() const override { return 1; }
  int64_t ItemInteger(int64_t AIndex) const override { return ExifStrToInt(ItemText(AIndex)); }
  std::string ItemText(int64_t AIndex) const override;

  int64_t GetAsInteger() override { return ExifStrToInt(GetAsString()); }
  void SetAsInteger(int64_t AValue) override;
  std::string GetAsString() const override;
  void SetAsString(std::string_view AText) override;
  double GetAsReal() override;
  void SetAsReal(double AValue) override;
  TzorExifRational GetAsRational() override;
  void SetAsRational(TzorExifRational AValue) override;
  TzorExifSRational GetAsSRational() override;
  void SetAsSRational(TzorExifSRational AValue) override;

  char GetData();
  void SetData(char AValue);
  // Stores the 8-bit bytes of AText followed by one zero byte.
  void SetAscii(std::string_view AText);

 protected:
  void StoreInteger(int64_t AIndex, int64_t AValue) override;
  void StoreText(int64_t AIndex, std::string_view AText) override;
};

}  // namespace zor
