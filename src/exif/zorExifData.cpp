/*
 * Implements the typed values that EXIF entries hold: raw item bytes with conversions between
 * integer, real, rational and text views. Read copies a counted run of bytes from the stream. It
 * keeps the file-order bytes in FOriginalData and a working copy in FData, swapping each item when
 * asked; Write does the reverse on a copy. The base TzorExifData offers whole-value and per-item
 * accessors that grow the value first and then call per-class hooks (ItemInteger, ItemReal,
 * ItemText, Store...). The integer, float, rational and ASCII classes override those hooks. Text
 * parsing is strict and throws EzorExifConvertError, while rounding and division throw
 * EzorExifMathError.
 */
#include "exif/zorExifData.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "meta/zorMetaHtml.h"
#include "platform/zorPlatform.h"

namespace zor {

namespace {

// The twelve type names in the order of the codes etyByte to etyDouble, indexed by the code minus
// one.
constexpr const char* kTypeTexts[] = {"Byte",      "Ascii",  "Short", "Long",      "Rational", "SByte",
                                      "Undefined", "SShort", "SLong", "SRational", "Float",    "Double"};

// Strips every byte at or below the space character, control characters included, from both ends;
// an all-blank text becomes empty.
std::string_view Trim(std::string_view AText) {
  while (!AText.empty() && static_cast<unsigned char>(AText.front()) <= ' ') AText.remove_prefix(1);
  while (!AText.empty() && static_cast<unsigned char>(AText.back()) <= ' ') AText.remove_suffix(1);
  return AText;
}

// Numerator and denominator of "n/d", or of "n" alone (denominator 1).
std::pair<int64_t, int64_t> SplitFraction(std::string_view AText) {
  // "3/4" gives {3, 4} and " 5 " gives {5, 1}; "3/" throws because ExifStrToInt rejects the empty
  // part; "1/0" gives {1, 0}, since a zero denominator is not checked here.
  size_t slash = AText.find('/');
  if (slash == std::string_view::npos) return {ExifStrToInt(Trim(AText)), 1};
  return {ExifStrToInt(Trim(AText.substr(0, slash))), ExifStrToInt(Trim(AText.substr(slash + 1)))};
}

// Copies through memcpy, so items at any byte offset in the buffer can be read; the result is in
// host order, and swapping is done separately by SwapItem.
template <class T>
T LoadItem(const uint8_t* AItem) {
  T value;
  std::memcpy(&value, AItem, sizeof(T));
  return value;
}

template <class T>
void StoreItem(uint8_t* AItem, T AValue) {
  std::memcpy(AItem, &AValue, sizeof(T));
}

}  // namespace

// ---- shared helpers ----

int ItemSizeOfType(TzorExifType AType) {
  // Bytes per item of a type code; any code not listed (Byte, Ascii, SByte, Undefined and unknown
  // codes) counts as one byte.
  switch (AType) {
    case etyShort:
    case etySShort:
      return 2;
    case etyLong:
    case etySLong:
    case etyFloat:
      return 4;
    case etyRational:
    case etySRational:
    case etyDouble:
      return 8;
    default:
      return 1;
  }
}

// Type 5 gives "Rational" (kTypeTexts[4]); a code outside etyByte..etyDouble, such as 13, gives
// "Unknown (13)".
void AppendExifTypeText(std::string& AOut, TzorExifType AType) {
  if (AType >= etyByte && AType <= etyDouble) {
    AOut.append(kTypeTexts[AType - 1]);
    return;
  }
  AOut.append("Unknown (");
  AppendInt(AOut, AType);
  AOut.push_back(')');
}

std::string ExifTypeText(TzorExifType AType) {
  std::string text;
  AppendExifTypeText(text, AType);
  return text;
}

// After trimming, one leading '+' is dropped and from_chars takes a leading '-'. The whole rest
// must be digits: "", "12abc", "1 2" and values beyond 64 bits throw. The message quotes the
// untrimmed text.
int64_t ExifStrToInt(std::string_view AText) {
  std::string_view text = Trim(AText);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    throw EzorExifConvertError("'" + std::string(AText) + "' is not a valid integer value");
  return value;
}

// from_chars always expects '.', so the first occurrence of the locale's separator is turned into
// '.': with "," as separator "3,5" becomes "3.5".
double ExifStrToFloat(std::string_view AText) {
  std::string text(Trim(AText));
  const std::string& separator = LocaleDecimalSeparator();
  if (separator != ".") {
    size_t at = text.find(separator);
    if (at != std::string::npos) {
      text.erase(at, separator.size());
      text.insert(at, 1, '.');
    }
  }
  std::string_view view = text;
  if (!view.empty() && view.front() == '+') view.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
  if (view.empty() || ec != std::errc() || end != view.data() + view.size())
    throw EzorExifConvertError("'" + std::string(AText) + "' is not a valid floating point value");
  return value;
}

// Rounds half to even: 2.5 gives 2 (floor 2 is even), 3.5 gives 4, and -2.5 gives -2 (floor -3,
// fmod -1, so it moves up). The 9.2e18 bound lies just below 2^63 ≈ 9.223e18.
int64_t ExifRound(double AValue) {
  // Beyond ±2^63 no integer holds the value; NaN and infinities never do.
  if (!std::isfinite(AValue) || std::fabs(AValue) >= 9.2e18)
    throw EzorExifMathError("Invalid floating point operation");
  // floor rounds toward minus infinity, so the fraction lies in [0, 1) for negative values too.
  double floor = std::floor(AValue);
  double fraction = AValue - floor;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) floor += 1.0;
  return static_cast<int64_t>(floor);
}

// A zero denominator throws rather than yielding an infinity or NaN, so every conversion through
// here fails loudly on x/0.
double ExifDivide(double ANumerator, double ADenominator) {
  if (ADenominator == 0) throw EzorExifMathError("Floating point division by zero");
  return ANumerator / ADenominator;
}

// The quotient as FloatToText formats it with 2, then the parts in brackets: 1/3 ends in " (1/3)";
// a zero denominator shows "? (5/0)" instead of throwing.
std::string ExifRationalText(int64_t ANumerator, int64_t ADenominator) {
  std::string real =
      ADenominator != 0
          ? FloatToText(static_cast<double>(ANumerator) / static_cast<double>(ADenominator), 2, false)
          : "?";
  return real + " (" + std::to_string(ANumerator) + "/" + std::to_string(ADenominator) + ")";
}

// ---- TzorExifData ----

void TzorExifData::Read(TzorStream& AStream, TzorExifValueCount ACount, bool ASwapBytes) {
  // Clearing first makes a zero count leave an empty value and drops any earlier original bytes.
  Clear();
  // Computed in 64 bits: a count of 0xFFFFFFFF with 8-byte items is about 34 GB and still does not
  // overflow, so the checks below see the true size.
  const uint64_t length = uint64_t{ACount} * static_cast<uint64_t>(ItemSize());
  if (length == 0) return;
  // The count comes from the file: check it against the bytes that exist, and against what one
  // block of memory can hold (a 32-bit build reading a file beyond 4 GB), before sizing anything.
  if (length > static_cast<uint64_t>(AStream.Remaining()) ||
      length > static_cast<uint64_t>(std::numeric_limits<ptrdiff_t>::max()))
    throw EzorStreamError("Stream read error");
  // FOriginalData keeps the bytes exactly as in the file; FData is the working copy that
  // conversions read and change.
  FOriginalData.SetSize(static_cast<int64_t>(length));
  AStream.ReadBuffer(FOriginalData.Memory(), length);
  FData.Assign(FOriginalData.Memory(), length);
  // One-byte items have no byte order, so only 2, 4 and 8-byte items are swapped, one at a time.
  if (ASwapBytes && ItemSize() > 1)
    for (int64_t i = 0, n = ItemCount(); i < n; ++i) SwapItem(ItemPtr(i));
}

// Swapping happens on a copy, so the held value stays in host order and Write stays const.
// Trailing bytes shorter than one item (the loop needs a whole item) are written unswapped.
void TzorExifData::Write(TzorStream& AStream, bool ASwapBytes) const {
  if (FData.Size() == 0) return;
  if (!ASwapBytes || ItemSize() == 1) {
    AStream.WriteBuffer(FData.Memory(), static_cast<size_t>(FData.Size()));
    return;
  }
  std::vector<uint8_t> bytes(FData.Data());
  for (size_t at = 0; at + ItemSize() <= bytes.size(); at += ItemSize()) SwapItem(&bytes[at]);
  AStream.WriteBuffer(bytes.data(), bytes.size());
}

// Reverses the whole item by its width; any width other than 2, 4 or 8 throws.
void TzorExifData::SwapItem(uint8_t* AItem) const {
  switch (ItemSize()) {
    case 2:
      StoreItem(AItem, SwapWord(LoadItem<uint16_t>(AItem)));
      break;
    case 4:
      StoreItem(AItem, SwapLong(LoadItem<uint32_t>(AItem)));
      break;
    case 8:
      StoreItem(AItem, SwapInt64(LoadItem<uint64_t>(AItem)));
      break;
    default:
      throw EzorExifException("Wrong size");
  }
}

// A negative count is taken as zero; only FData is resized, and FOriginalData is left as read.
void TzorExifData::SetItemCount(int64_t ACount) {
  FData.SetSize(std::max<int64_t>(0, ACount) * ItemSize());
}

void TzorExifData::Clear() {
  FOriginalData.Clear();
  FData.Clear();
}

// Only enlarges: index 3 on a one-item value makes four items, and a smaller index changes
// nothing.
void TzorExifData::Grow(int AIndex) {
  if (AIndex < 0) throw EzorExifException("Item index out of range");
  if (AIndex >= ItemCount()) SetItemCount(int64_t{AIndex} + 1);
}

// Clear drops the original bytes too, so after this FOriginalData is empty and FData holds exactly
// ACount bytes.
void TzorExifData::SetRawData(const void* ABytes, size_t ACount) {
  Clear();
  FData.Assign(ABytes, ACount);
}

// An empty value answers false instead of growing. Conversion failures of the EzorError kind (bad
// text, rounding a NaN, division by zero) also answer false instead of throwing.
bool TzorExifData::TryAsInteger(int64_t& AValue) const {
  if (FData.Size() == 0) return false;
  try {
    // With an item present nothing grows, so reading leaves the value as it is.
    AValue = const_cast<TzorExifData*>(this)->GetAsInteger();
    return true;
  } catch (const EzorError&) {
    return false;
  }
}

// Whole values.

void TzorExifData::SetAsInteger(int64_t AValue) {
  // Clear and then item 0 leave exactly one item, whatever the value held before.
  Clear();
  SetItemAsInteger(0, AValue);
}

// Items are joined by single spaces: a Short value of 1, 2, 3 gives "1 2 3"; an empty value gives
// "".
std::string TzorExifData::GetAsString() const {
  std::string text;
  for (int64_t i = 0, n = ItemCount(); i < n; ++i) {
    if (i > 0) text += ' ';
    text += ItemText(i);
  }
  return text;
}

void TzorExifData::SetAsString(std::string_view AText) {
  Clear();
  std::string_view rest = Trim(AText);
  // Splits only at ' ' and trims after each split, so "  1   2 " gives items 1 and 2. A tab is not
  // a split point, so "1\t2" stays one piece and fails as an integer. Each piece is stored by the
  // class's StoreText.
  for (int index = 0; !rest.empty(); ++index) {
    size_t space = rest.find(' ');
    SetItemAsString(index, rest.substr(0, space));
    rest = space == std::string_view::npos ? std::string_view() : Trim(rest.substr(space));
  }
}

void TzorExifData::SetAsReal(double AValue) {
  Clear();
  SetItemAsReal(0, AValue);
}

void TzorExifData::SetAsRational(TzorExifRational AValue) {
  Clear();
  SetItemAsRational(0, AValue);
}

void TzorExifData::SetAsSRational(TzorExifSRational AValue) {
  Clear();
  SetItemAsSRational(0, AValue);
}

// Items, growing the value first.

int64_t TzorExifData::GetItemAsInteger(int AIndex) {
  // Every Get/SetItemAs accessor grows the value to the index first, so reading past the end adds
  // items instead of failing, and a negative index throws.
  Grow(AIndex);
  return ItemInteger(AIndex);
}

void TzorExifData::SetItemAsInteger(int AIndex, int64_t AValue) {
  Grow(AIndex);
  StoreInteger(AIndex, AValue);
}

std::string TzorExifData::GetItemAsString(int AIndex) {
  Grow(AIndex);
  return ItemText(AIndex);
}

void TzorExifData::SetItemAsString(int AIndex, std::string_view AText) {
  Grow(AIndex);
  StoreText(AIndex, AText);
}

double TzorExifData::GetItemAsReal(int AIndex) {
  Grow(AIndex);
  return ItemReal(AIndex);
}

void TzorExifData::SetItemAsReal(int AIndex, double AValue) {
  Grow(AIndex);
  StoreReal(AIndex, AValue);
}

TzorExifRational TzorExifData::GetItemAsRational(int AIndex) {
  Grow(AIndex);
  return ItemRational(AIndex);
}

void TzorExifData::SetItemAsRational(int AIndex, TzorExifRational AValue) {
  Grow(AIndex);
  StoreRational(AIndex, AValue);
}

TzorExifSRational TzorExifData::GetItemAsSRational(int AIndex) {
  Grow(AIndex);
  return ItemSRational(AIndex);
}

void TzorExifData::SetItemAsSRational(int AIndex, TzorExifSRational AValue) {
  Grow(AIndex);
  StoreSRational(AIndex, AValue);
}

// Conversions every integer-like class shares.

std::string TzorExifData::ItemText(int64_t AIndex) const {
  // Integer-like classes show each item as a plain decimal number.
  return std::to_string(ItemInteger(AIndex));
}

// An integer item seen as a rational is n/1.
TzorExifRational TzorExifData::ItemRational(int64_t AIndex) const {
  return {static_cast<TzorExifLong>(ItemInteger(AIndex)), 1};
}

TzorExifSRational TzorExifData::ItemSRational(int64_t AIndex) const {
  return {static_cast<TzorExifSLong>(ItemInteger(AIndex)), 1};
}

void TzorExifData::StoreText(int64_t AIndex, std::string_view AText) {
  StoreInteger(AIndex, ExifStrToInt(AText));
}

void TzorExifData::StoreRational(int64_t AIndex, TzorExifRational AValue) {
  // The quotient is rounded half to even: 7/2 stores 4 and 5/2 stores 2; a zero denominator throws
  // before anything is stored.
  StoreInteger(AIndex, ExifRound(ExifDivide(AValue.Numerator, AValue.Denominator)));
}

void TzorExifData::StoreSRational(int64_t AIndex, TzorExifSRational AValue) {
  StoreInteger(AIndex, ExifRound(ExifDivide(AValue.Numerator, AValue.Denominator)));
}

// ---- integers ----

template <class TItem, TzorExifType AType>
int64_t TzorExifIntegerDataOf<TItem, AType>::ItemInteger(int64_t AIndex) const {
  // Read as TItem and widened, so signed types keep their sign: an SByte 0xFF gives -1.
  return LoadItem<TItem>(ItemPtr(AIndex));
}

template <class TItem, TzorExifType AType>
void TzorExifIntegerDataOf<TItem, AType>::StoreInteger(int64_t AIndex, int64_t AValue) {
  // The cast cuts the value to the item's width: 300 stored in a Byte item becomes 44.
  StoreItem(ItemPtr(AIndex), static_cast<TItem>(AValue));
}

template <class TItem, TzorExifType AType>
TItem TzorExifIntegerDataOf<TItem, AType>::GetData() {
  // The value is set to exactly one item before reading, so GetData also changes a value holding
  // several items, or none.
  SetItemCount(1);
  return LoadItem<TItem>(ItemPtr(0));
}

template <class TItem, TzorExifType AType>
void TzorExifIntegerDataOf<TItem, AType>::SetData(TItem AValue) {
  SetItemCount(1);
  StoreItem(ItemPtr(0), AValue);
}

// The members are defined only in this file, so each integer-like class used elsewhere must be
// instantiated here. etyIFD uses the same 32-bit items as Long.
template class TzorExifIntegerDataOf<TzorExifByte, etyByte>;
template class TzorExifIntegerDataOf<TzorExifUndefined, etyUndefined>;
template class TzorExifIntegerDataOf<TzorExifSByte, etySByte>;
template class TzorExifIntegerDataOf<TzorExifShort, etyShort>;
template class TzorExifIntegerDataOf<TzorExifSShort, etySShort>;
template class TzorExifIntegerDataOf<TzorExifLong, etyLong>;
template class TzorExifIntegerDataOf<TzorExifSLong, etySLong>;
template class TzorExifIntegerDataOf<TzorExifLong, etyIFD>;
template class TzorExifIntegerDataOf<uint8_t, 0>;

// ---- reals ----

template <class TItem, TzorExifType AType>
double TzorExifFloatDataOf<TItem, AType>::ItemReal(int64_t AIndex) const {
  // Float and Double items read as double without loss.
  return LoadItem<TItem>(ItemPtr(AIndex));
}

template <class TItem, TzorExifType AType>
std::string TzorExifFloatDataOf<TItem, AType>::ItemText(int64_t AIndex) const {
  return FloatToText(ItemReal(AIndex), 2, false);
}

template <class TItem, TzorExifType AType>
TzorExifRational TzorExifFloatDataOf<TItem, AType>::ItemRational(int64_t AIndex) const {
  return {static_cast<TzorExifLong>(ItemInteger(AIndex)), 1};
}

template <class TItem, TzorExifType AType>
TzorExifSRational TzorExifFloatDataOf<TItem, AType>::ItemSRational(int64_t AIndex) const {
  return {static_cast<TzorExifSLong>(ItemInteger(AIndex)), 1};
}

template <class TItem, TzorExifType AType>
void TzorExifFloatDataOf<TItem, AType>::StoreReal(int64_t AIndex, double AValue) {
  // A double too large for a single becomes an infinity rather than an undefined conversion.
  constexpr double kMax = std::numeric_limits<TItem>::max();
  // For Double the test never fires, since no finite double exceeds its maximum; for Float, 1e39
  // becomes +infinity.
  if (std::isfinite(AValue) && std::fabs(AValue) > kMax)
    AValue = std::copysign(std::numeric_limits<double>::infinity(), AValue);
  StoreItem(ItemPtr(AIndex), static_cast<TItem>(AValue));
}

template <class TItem, TzorExifType AType>
void TzorExifFloatDataOf<TItem, AType>::StoreRational(int64_t AIndex, TzorExifRational AValue) {
  // 1/4 stores 0.25; a zero denominator throws through ExifDivide.
  StoreReal(AIndex, ExifDivide(AValue.Numerator, AValue.Denominator));
}

template <class TItem, TzorExifType AType>
void TzorExifFloatDataOf<TItem, AType>::StoreSRational(int64_t AIndex, TzorExifSRational AValue) {
  StoreReal(AIndex, ExifDivide(AValue.Numerator, AValue.Denominator));
}

template <class TItem, TzorExifType AType>
TItem TzorExifFloatDataOf<TItem, AType>::GetData() {
  SetItemCount(1);
  return LoadItem<TItem>(ItemPtr(0));
}

template <class TItem, TzorExifType AType>
void TzorExifFloatDataOf<TItem, AType>::SetData(TItem AValue) {
  SetItemCount(1);
  StoreItem(ItemPtr(0), AValue);
}

template class TzorExifFloatDataOf<TzorExifFloat, etyFloat>;
template class TzorExifFloatDataOf<TzorExifDouble, etyDouble>;

// ---- rationals ----

template <class TRecord, TzorExifType AType>
TRecord TzorExifRationalDataOf<TRecord, AType>::Item(int64_t AIndex) const {
  return LoadItem<TRecord>(ItemPtr(AIndex));
}

template <class TRecord, TzorExifType AType>
void TzorExifRationalDataOf<TRecord, AType>::SetItem(int64_t AIndex, int64_t ANumerator,
                                                     int64_t ADenominator) {
  using TPart = decltype(TRecord::Numerator);
  // Each part is cast separately to the record's 32-bit part type, so parts beyond that range are
  // cut. The fraction is stored as given, without reducing.
  StoreItem(ItemPtr(AIndex), TRecord{static_cast<TPart>(ANumerator), static_cast<TPart>(ADenominator)});
}

template <class TRecord, TzorExifType AType>
double TzorExifRationalDataOf<TRecord, AType>::ItemReal(int64_t AIndex) const {
  TRecord item = Item(AIndex);
  // 1/0 throws EzorExifMathError here, while ItemText shows it with "?".
  return ExifDivide(item.Numerator, item.Denominator);
}

template <class TRecord, TzorExifType AType>
std::string TzorExifRationalDataOf<TRecord, AType>::ItemText(int64_t AIndex) const {
  TRecord item = Item(AIndex);
  return ExifRationalText(item.Numerator, item.Denominator);
}

template <class TRecord, TzorExifType AType>
TzorExifRational TzorExifRationalDataOf<TRecord, AType>::ItemRational(int64_t AIndex) const {
  TRecord item = Item(AIndex);
  return {static_cast<TzorExifLong>(item.Numerator), static_cast<TzorExifLong>(item.Denominator)};
}

template <class TRecord, TzorExifType AType>
TzorExifSRational TzorExifRationalDataOf<TRecord, AType>::ItemSRational(int64_t AIndex) const {
  TRecord item = Item(AIndex);
  return {static_cast<TzorExifSLong>(item.Numerator), static_cast<TzorExifSLong>(item.Denominator)};
}

template <class TRecord, TzorExifType AType>
void TzorExifRationalDataOf<TRecord, AType>::StoreText(int64_t AIndex, std::string_view AText) {
  // "3/4" stores 3 and 4 and "5" stores 5/1; unlike the integer path, a zero denominator is stored
  // as given.
  auto [numerator, denominator] = SplitFraction(AText);
  SetItem(AIndex, numerator, denominator);
}

template <class TRecord, TzorExifType AType>
void TzorExifRationalDataOf<TRecord, AType>::StoreRational(int64_t AIndex, TzorExifRational AValue) {
  SetItem(AIndex, AValue.Numerator, AValue.Denominator);
}

template <class TRecord, TzorExifType AType>
void TzorExifRationalDataOf<TRecord, AType>::StoreSRational(int64_t AIndex, TzorExifSRational AValue) {
  SetItem(AIndex, AValue.Numerator, AValue.Denominator);
}

// Overrides the base swap, which would reverse all 8 bytes and so exchange the numerator with the
// denominator.
template <class TRecord, TzorExifType AType>
void TzorExifRationalDataOf<TRecord, AType>::SwapItem(uint8_t* AItem) const {
  // Numerator and denominator are two 32-bit numbers, each in the file's byte order.
  StoreItem(AItem, SwapLong(LoadItem<uint32_t>(AItem)));
  StoreItem(AItem + 4, SwapLong(LoadItem<uint32_t>(AItem + 4)));
}

template <class TRecord, TzorExifType AType>
TRecord TzorExifRationalDataOf<TRecord, AType>::GetData() {
  SetItemCount(1);
  return Item(0);
}

template <class TRecord, TzorExifType AType>
void TzorExifRationalDataOf<TRecord, AType>::SetData(TRecord AValue) {
  SetItemCount(1);
  StoreItem(ItemPtr(0), AValue);
}

template class TzorExifRationalDataOf<TzorExifRational, etyRational>;
template class TzorExifRationalDataOf<TzorExifSRational, etySRational>;

// ---- ASCII ----

std::string TzorExifAsciiData::ItemText(int64_t AIndex) const {
  // Each item is one byte, converted from the platform's ANSI code page to UTF-8; GetAsString
  // below gives the whole text instead.
  return platform::AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(ItemPtr(AIndex)), 1));
}

void TzorExifAsciiData::StoreText(int64_t AIndex, std::string_view AText) {
  // Only the first byte of the converted text is kept: "AB" stores 'A', and an empty text stores a
  // zero byte.
  std::string bytes = platform::Utf8ToAnsi(AText);
  *ItemPtr(AIndex) = bytes.empty() ? 0 : static_cast<uint8_t>(bytes[0]);
}

void TzorExifAsciiData::StoreInteger(int64_t AIndex, int64_t AValue) {
  // Goes through the text, so 7 stores '7' but 42 stores only '4'.
  StoreText(AIndex, std::to_string(AValue));
}

std::string TzorExifAsciiData::GetAsString() const {
  // The whole buffer is one text, not items joined by spaces: "ab\0" gives "ab", and "a\0b\0"
  // gives "a", a zero byte and "b".
  std::string_view bytes(reinterpret_cast<const char*>(FData.Memory()), static_cast<size_t>(FData.Size()));
  // The terminator is the last zero only; zeros before it belong to the text.
  if (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
  return platform::AnsiToUtf8(bytes);
}

void TzorExifAsciiData::SetAsString(std::string_view AText) {
  std::string bytes = platform::Utf8ToAnsi(AText);
  // A terminator is added only when missing: "abc" becomes four bytes, and an empty text a single
  // zero byte.
  if (bytes.empty() || bytes.back() != '\0') bytes.push_back('\0');
  SetRawData(bytes.data(), bytes.size());
}

void TzorExifAsciiData::SetAsInteger(int64_t AValue) {
  SetAsString(std::to_string(AValue));
}

double TzorExifAsciiData::GetAsReal() {
  std::string text = GetAsString();
  const std::string& separator = LocaleDecimalSeparator();
  // The first '.' and the first ',' are each set to the locale separator, which ExifStrToFloat
  // turns back into '.'. With either separator, "1,5" and "1.5" both give 1.5.
  for (char mark : {'.', ','}) {
    size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, 1, separator);
  }
  // A fraction is read from the stored text through GetAsSRational: "3/2" gives 1.5, and "1/0"
  // throws.
  if (text.find('/') != std::string::npos) {
    TzorExifSRational value = GetAsSRational();
    return ExifDivide(value.Numerator, value.Denominator);
  }
  return ExifStrToFloat(text);
}

void TzorExifAsciiData::SetAsReal(double AValue) {
  SetAsString(FloatToText(AValue, 2, false));
}

TzorExifRational TzorExifAsciiData::GetAsRational() {
  std::string text = GetAsString();
  // Without a slash the text goes through GetAsInteger; with one, "3/4" gives {3, 4}, and a
  // negative part is cast to the unsigned 32-bit type.
  if (text.find('/') == std::string::npos) return {static_cast<TzorExifLong>(GetAsInteger()), 1};
  auto [numerator, denominator] = SplitFraction(text);
  return {static_cast<TzorExifLong>(numerator), static_cast<TzorExifLong>(denominator)};
}

TzorExifSRational TzorExifAsciiData::GetAsSRational() {
  std::string text = GetAsString();
  if (text.find('/') == std::string::npos) return {static_cast<TzorExifSLong>(GetAsInteger()), 1};
  auto [numerator, denominator] = SplitFraction(text);
  return {static_cast<TzorExifSLong>(numerator), static_cast<TzorExifSLong>(denominator)};
}

void TzorExifAsciiData::SetAsRational(TzorExifRational AValue) {
  SetAsString(std::to_string(AValue.Numerator) + "/" + std::to_string(AValue.Denominator));
}

void TzorExifAsciiData::SetAsSRational(TzorExifSRational AValue) {
  SetAsString(std::to_string(AValue.Numerator) + "/" + std::to_string(AValue.Denominator));
}

// Like the other GetData, this cuts the value to one character first.
char TzorExifAsciiData::GetData() {
  SetItemCount(1);
  return static_cast<char>(*ItemPtr(0));
}

void TzorExifAsciiData::SetData(char AValue) {
  SetItemCount(1);
  *ItemPtr(0) = static_cast<uint8_t>(AValue);
}

// Unlike SetAsString there is no code-page conversion, and a zero is always appended: "ab" becomes
// "ab\0" and "ab\0" becomes "ab\0\0".
void TzorExifAsciiData::SetAscii(std::string_view AText) {
  std::string bytes(AText);
  bytes.push_back('\0');
  SetRawData(bytes.data(), bytes.size());
}

}  // namespace zor
