/*
 * Parses OLE2 property-set streams into a tree of meta objects and renders that tree into HTML
 * report rows. A set reads its header, then for each listed section creates a section object whose
 * class is chosen by FMTID. Each section reads its dictionary and code page first, then each
 * property at its own offset, picking the property class by FMTID, ID and dictionary name; values
 * pick their class by variant type. Most created objects and string and blob bytes are charged
 * against budgets held by the owning set, found by walking owners. Read errors are caught at
 * property, section and set level, so whatever was read stays.
 */
#include "ole2/zorOLE2PropertySet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "meta/zorCodeTable.h"
#include "meta/zorMetaHtml.h"
#include "platform/zorPlatform.h"
#include "platform/zorUtf.h"

namespace zor {

namespace {

// Per-thread switch read by FPXRMode; when set, a section offset keeps only its low 16 bits and a
// zero-sized blob takes the rest of the stream, so it must be set on the thread that reads.
thread_local bool GFPXRMode = false;

// Flag bit in a 32-bit type word marking a counted vector of elements; Property::Read and
// ReadField branch on it, and VariantTypeName names it.
constexpr uint32_t kVT_VECTOR = 0x1000;
// Array flag: only VariantTypeName looks at it; no reader here handles arrays separately.
constexpr uint32_t kVT_ARRAY = 0x2000;
// Property ID of the name dictionary; Section::Read skips IDs 0 and 1 because ReadDictionary and
// ReadCodePage handle them.
constexpr uint32_t kPID_DICTIONARY = 0;
constexpr uint32_t kPID_CODEPAGE = 1;
// Named as "Locale" by GetName; it is larger than kPID_CODEPAGE, so Section::Read reads it as an
// ordinary property.
constexpr uint32_t kPID_LOCALE = 0x80000000u;
// Code page value that LPSTR values and DecodeCodePageText treat as UTF-16 rather than as single-
// or multi-byte text.
constexpr uint16_t kCP_UTF16 = 1200;

using TNamedId = TzorCodeName<uint32_t>;

// Names by the low byte of a type word; rows must stay ascending by code for FindCodeRow, which
// the static_assert below enforces at compile time.
constexpr TNamedId kVariantTypeNames[] = {
    {0, "VT_EMPTY"},
    {1, "VT_NULL"},
    {2, "VT_I2"},
    {3, "VT_I4"},
    {4, "VT_R4"},
    {5, "VT_R8"},
    {6, "VT_CY"},
    {7, "VT_DATE"},
    {8, "VT_BSTR"},
    {9, "VT_DISPATCH"},
    {10, "VT_ERROR"},
    {11, "VT_BOOL"},
    {12, "VT_VARIANT"},
    {13, "VT_UNKNOWN"},
    {14, "VT_DECIMAL"},
    {16, "VT_I1"},
    {17, "VT_UI1"},
    {18, "VT_UI2"},
    {19, "VT_UI4"},
    {20, "VT_I8"},
    {21, "VT_UI8"},
    {22, "VT_INT"},
    {23, "VT_UINT"},
    {24, "VT_VOID"},
    {25, "VT_HRESULT"},
    {26, "VT_PTR"},
    {27, "VT_SAFEARRAY"},
    {28, "VT_CARRAY"},
    {29, "VT_USERDEFINED"},
    {30, "VT_LPSTR"},
    {31, "VT_LPWSTR"},
    {37, "VT_INT_PTR"},
    {38, "VT_UINT_PTR"},
    {64, "VT_FILETIME"},
    {65, "VT_BLOB"},
    {66, "VT_STREAM"},
    {67, "VT_STORAGE"},
    {68, "VT_STREAMED_OBJECT"},
    {69, "VT_STORED_OBJECT"},
    {70, "VT_BLOB_OBJECT"},
    {71, "VT_CF"},
    {72, "VT_CLSID"},
};
static_assert(IsAscendingByCode(kVariantTypeNames));

// Names of SummaryInformation property IDs, looked up by TzorOLE2SIProperty::KnownName; an ID not
// listed falls through to the generic names in GetName.
constexpr TNamedId kSummaryNames[] = {
    {2, "Title"},
    {3, "Subject"},
    {4, "Author"},
    {5, "Keywords"},
    {6, "Comments"},
    {7, "Template"},
    {8, "Last author"},
    {9, "Revision number"},
    {10, "Total editing time"},
    {11, "Last printed date/time"},
    {12, "Create date/time"},
    {13, "Last saved date/time"},
    {14, "Pages"},
    {15, "Words"},
    {16, "Characters"},
    {17, "Thumbnail"},
    {18, "Name of creating application"},
    {19, "Security"},
};
static_assert(IsAscendingByCode(kSummaryNames));

// Names of DocumentSummaryInformation IDs; 18 and 25 are absent, so properties with those IDs are
// shown as "Tag" plus hex unless the dictionary names them.
constexpr TNamedId kDocSummaryNames[] = {
    {2, "Category"},
    {3, "Presentation target"},
    {4, "Bytes"},
    {5, "Lines"},
    {6, "Paragraphs"},
    {7, "Slides"},
    {8, "Notes"},
    {9, "Hidden slides"},
    {10, "Multimedia clips"},
    {11, "Scale crop"},
    {12, "Heading pairs"},
    {13, "Titles of parts"},
    {14, "Manager"},
    {15, "Company"},
    {16, "Links up to date"},
    {17, "Characters"},
    {19, "SharedDoc"},
    {20, "Base URL"},
    {21, "Hyperlinks"},
    {22, "Hyperlinks changed"},
    {23, "Application version"},
    {24, "VBA digital signature"},
    {26, "Content type"},
    {27, "Document status"},
    {28, "Language"},
    {29, "Document version"},
};
static_assert(IsAscendingByCode(kDocSummaryNames));

// Returns nullptr for an ID not in the table so callers such as GetName can fall through to their
// next naming rule.
template <size_t N>
const char* FindName(const TNamedId (&ATable)[N], uint32_t AID) {
  const TNamedId* row = FindCodeRow(ATable, AID);
  return row ? row->Name : nullptr;
}

// The reserved storage names of the property sets that have one.
struct TReservedSetName {
  TzorGUID FMTID;
  const char* Name;
};
// Checked before the bit encoding in FmtIdToPropStgName; the user-defined set shares its storage
// name with the document summary set, so two FMTIDs give the same name.
constexpr TReservedSetName kReservedSetNames[] = {
    {kFMTID_SummaryInformation, "SummaryInformation"},
    {kFMTID_DocSummaryInformation, "DocumentSummaryInformation"},
    {kFMTID_UserDefinedProperties, "DocumentSummaryInformation"},
    {{0x56616F00, 0xC154, 0x11CE, {0x85, 0x53, 0x00, 0xAA, 0x00, 0xA1, 0xF9, 0x5B}}, "GlobalInfo"},
    {{0x56616400, 0xC154, 0x11CE, {0x85, 0x53, 0x00, 0xAA, 0x00, 0xA1, 0xF9, 0x5B}}, "ImageContents"},
    {{0x56616500, 0xC154, 0x11CE, {0x85, 0x53, 0x00, 0xAA, 0x00, 0xA1, 0xF9, 0x5B}}, "ImageInfo"},
};

// Bytes of a value of AByteCount announced at the position: raises before anything is sized when
// the stream cannot hold them.
void CheckAvailable(TzorStream& AStream, int64_t AByteCount) {
  // Throws before any buffer is allocated, so a count such as 0xFFFFFFFF read from a 100-byte
  // stream fails here instead of sizing a string of that length.
  if (AByteCount < 0 || AByteCount > AStream.Remaining()) throw EzorStreamError("Stream read error");
}

// Removes every trailing NUL, not just one: "ab\0\0" becomes "ab", and a string of only NULs
// becomes empty.
std::string TrimTrailingZeros(std::string AText) {
  while (!AText.empty() && AText.back() == '\0') AText.pop_back();
  return AText;
}

// AUnits UTF-16 code units from the stream, trailing zero characters removed.
std::string ReadUtf16(TzorStream& AStream, int64_t AUnits) {
  // AUnits comes from a 32-bit count, so doubling it cannot overflow int64.
  CheckAvailable(AStream, AUnits * 2);
  std::string bytes = ReadBytes(AStream, static_cast<size_t>(AUnits * 2));
  size_t units = static_cast<size_t>(AUnits);
  while (units > 0 && bytes[2 * units - 2] == 0 && bytes[2 * units - 1] == 0) --units;
  return Utf16LEToUtf8(reinterpret_cast<const uint8_t*>(bytes.data()), units);
}

void AlignTo4(TzorStream& AStream, int64_t AStart) {
  // Padding is measured from AStart, not from the stream's beginning: a value that started at 30
  // and ended at 36 has used 6 bytes, so 2 more are skipped.
  const int64_t used = AStream.Position() - AStart;
  if (used % 4 != 0) AStream.Seek(4 - used % 4, TzorSeekOrigin::soCurrent);
}

// The property set a node belongs to, for its budget; nullptr for a node read on its own.
TzorOLE2PropertySet* OwningSet(TzorMetaObject* ANode) {
  // The first set found walking up the owners wins; values nested in vectors, variants or
  // hyperlink items still reach their set.
  for (TzorMetaObject* node = ANode; node; node = node->Owner())
    if (auto* set = MetaCast<TzorOLE2PropertySet>(node)) return set;
  return nullptr;
}

void ChargeBytes(TzorMetaObject* ANode, int64_t ABytes) {
  // Charges bytes only; with no owning set nothing is counted.
  if (auto* set = OwningSet(ANode)) set->Charge(0, ABytes);
}

// Creates a value of the class for AType under AOwner, counted against the set's budget.
TzorOLE2PropertyValue* NewValue(TzorMetaObject* AOwner, uint32_t AType) {
  // The object is charged before it is created, so an exhausted budget throws without adding a
  // child; the type is matched with its vector and array flags masked off by
  // FindPropertyValueClass.
  if (auto* set = OwningSet(AOwner)) set->Charge(1, 0);
  return static_cast<TzorOLE2PropertyValue*>(FindPropertyValueClass(AType).Create(AOwner));
}

std::vector<const TzorOLE2PropertyValueClass*>& ValueRegistry() {
  // Function-local statics, filled by RegisterOLE2PropertyClasses; every Find function searches
  // them from the back, so later entries take precedence.
  static std::vector<const TzorOLE2PropertyValueClass*> registry;
  return registry;
}
std::vector<const TzorOLE2PropertyClass*>& PropertyRegistry() {
  static std::vector<const TzorOLE2PropertyClass*> registry;
  return registry;
}
std::vector<const TzorOLE2PropertySectionClass*>& SectionRegistry() {
  static std::vector<const TzorOLE2PropertySectionClass*> registry;
  return registry;
}

}  // namespace

bool FPXRMode() {
  return GFPXRMode;
}

void SetFPXRMode(bool AValue) {
  GFPXRMode = AValue;
}

// Returns the reserved name when the FMTID is listed; otherwise encodes all 128 bits, always
// prefixed with the 0x05 character that GetName strips again.
std::string FmtIdToPropStgName(const TzorGUID& AFmtId) {
  for (const auto& reserved : kReservedSetNames)
    if (reserved.FMTID == AFmtId) return std::string("\x05") + reserved.Name;
  // 128 bits, least significant bit of the first byte first, five bits per character; a letter
  // whose bits begin a byte is upper case.
  static constexpr char kMap[] = "abcdefghijklmnopqrstuvwxyz012345";
  const auto bytes = AFmtId.Bytes();
  std::string name = "\x05";
  // Takes 26 groups at bits 0, 5, ..., 125, so the name has 27 characters with the prefix; the
  // last group has only three bits and its value stays below 8.
  for (int bit = 0; bit < 128; bit += 5) {
    unsigned value = 0;
    for (int k = 0; k < 5 && bit + k < 128; ++k)
      value |= ((bytes[static_cast<size_t>((bit + k) / 8)] >> ((bit + k) % 8)) & 1u) << k;
    const char letter = kMap[value];
    // Only groups starting at bits 0, 40, 80 and 120 begin a byte, so at most four characters are
    // upper-cased, and digits never change.
    name += bit % 8 == 0 && letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
  }
  return name;
}

std::string VariantTypeName(uint32_t AType) {
  // Only the low byte is looked up; flags and unknown codes fall back to the whole word in hex, so
  // 0x101E reads "Vector of VT_LPSTR" while an unknown code shows its flags in the hex as well.
  const char* name = FindName(kVariantTypeNames, AType & 0xFF);
  std::string text = name ? name : IntToHex(AType, 8);
  // The vector flag is tested first, so a word carrying both flags is named as a vector.
  if (AType & kVT_VECTOR) return "Vector of " + text;
  if (AType & kVT_ARRAY) return "Array of " + text;
  return text;
}

std::string DecodeCodePageText(const std::string& AText, uint16_t ACodePage) {
  if (AText.empty()) return {};
  // Code page 0 (no code page read) and 1200 both go through the platform's ANSI conversion
  // instead of a code-page conversion.
  if (ACodePage == 0 || ACodePage == kCP_UTF16) return platform::AnsiToUtf8(AText);
  // The platform falls back to the system's code page for one it cannot convert.
  std::string text = platform::CodePageToUtf8(ACodePage, AText);
  // Only one trailing NUL left by the conversion is dropped; callers pass text whose NULs are
  // already trimmed.
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

// ---- class references ----

const TzorOLE2PropertyClass& TzorOLE2PropertySectionClass::GetPropertyClass() const {
  // Default property class for generic sections; Section::Read passes it to FindPropertyClass as
  // the fallback when no registered class claims a property.
  return TzorOLE2Property::StaticClass();
}

const TzorMetaObjectClass& TzorOLE2PropertyObject::StaticClass() {
  static const TzorClassRef<TzorOLE2PropertyObject, TzorMetaObjectClass> ref("TzorOLE2PropertyObject");
  return ref;
}

// ---- values ----

const TzorOLE2PropertyValueClass& TzorOLE2PropertyValue::StaticClass() {
  static const TzorClassRef<TzorOLE2PropertyValue, TzorOLE2PropertyValueClass> ref("TzorOLE2PropertyValue");
  return ref;
}

// Entry point for a value stored on its own: pads to 4 bytes from where the value began; vector
// elements and variant contents call ReadData directly and so are not padded one by one.
void TzorOLE2PropertyValue::Read(TzorStream& AStream, uint32_t AType, uint16_t ACP) {
  const int64_t start = AStream.Position();
  FType = AType;
  try {
    ReadData(AStream, AType, ACP);
  } catch (...) {
    // The position is padded even when reading failed, then the exception propagates to the
    // caller's catch.
    AlignTo4(AStream, start);
    throw;
  }
  AlignTo4(AStream, start);
}

std::string TzorOLE2PropertyValue::GetValue() const {
  // Shown for any type that found no registered class, for example "<unsupported yet (20)>" for
  // VT_I8.
  return "<unsupported yet (" + std::to_string(FType) + ")>";
}

// Defines StaticClass for each value class, binding it to the numeric variant type given as VT,
// the number FindPropertyValueClass checks through IsType.
#define ZOR_OLE2_VALUE_REF(Name, VT)                                              \
  const TzorOLE2PropertyValueClass& Name::StaticClass() {                         \
    static const TzorClassRef<Name, TzorOLE2PropertyValueClassOf<VT>> ref(#Name); \
    return ref;                                                                   \
  }

ZOR_OLE2_VALUE_REF(TzorOLE2PropertyValueVT_I2, 2)
ZOR_OLE2_VALUE_REF(TzorOLE2PropertyValueVT_I4, 3)
ZOR_OLE2_VALUE_REF(TzorOLE2PropertyValueVT_R4, 4)
ZOR_OLE2_VALUE_REF(TzorOLE2PropertyValueVT_BOOL, 11)
ZOR_OLE2_VALUE_REF(TzorOLE2PropertyValueVT_VARIANT, 12)
ZOR_OLE2_VALUE_REF(TzorOLE2PropertyValueVT_UI2, 18)
ZOR_OLE2_VALUE_REF(TzorOLE2PropertyValueVT_UI4, 19)
ZOR_OLE2_VALUE_REF(TzorOLE2PropertyValueVT_LPSTR, 30)
ZOR_OLE2_VALUE_REF(TzorOLE2PropertyValueVT_LPWSTR, 31)
ZOR_OLE2_VALUE_REF(TzorOLE2PropertyValueVT_FILETIME, 64)
ZOR_OLE2_VALUE_REF(TzorOLE2PropertyValueVT_BLOB, 65)
ZOR_OLE2_VALUE_REF(TzorOLE2PropertyValueVT_CF, 71)
ZOR_OLE2_VALUE_REF(TzorOLE2PropertyValueVT_CLSID, 72)
#undef ZOR_OLE2_VALUE_REF

void TzorOLE2PropertyValueVT_I2::ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) {
  // ReadData sets FType itself because vectors and variants call it without going through Read.
  FType = AType;
  FData = static_cast<int16_t>(ReadU16LE(AStream));
}

void TzorOLE2PropertyValueVT_I4::ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) {
  FType = AType;
  FData = static_cast<int32_t>(ReadU32LE(AStream));
}

void TzorOLE2PropertyValueVT_R4::ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) {
  FType = AType;
  const uint32_t bits = ReadU32LE(AStream);
  // Reinterprets the 32 stored bits as a float instead of converting the integer value.
  std::memcpy(&FData, &bits, sizeof(FData));
}

std::string TzorOLE2PropertyValueVT_R4::GetValue() const {
  // Widening a single is exact, to a double as to an extended: 15 digits of either are the same.
  return FloatToGeneralText(static_cast<double>(FData), 15);
}

void TzorOLE2PropertyValueVT_BOOL::ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) {
  FType = AType;
  // Keeps the raw 16-bit word, so any nonzero pattern is kept as it was stored.
  FData = ReadU16LE(AStream);
}

void TzorOLE2PropertyValueVT_VARIANT::ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) {
  FType = AType;
  Clear();
  // Counts VARIANT ancestors; without the limit a chain of variants each holding a variant would
  // recurse once per 4 bytes of input.
  int depth = 0;
  for (TzorMetaObject* node = Owner(); node; node = node->Owner())
    if (MetaCast<TzorOLE2PropertyValueVT_VARIANT>(node)) ++depth;
  if (depth >= kMaxNesting) throw EzorOLE2PropertySet("Variants nested too deeply");
  uint8_t typeBytes[2] = {0, 0};
  AStream.Read(typeBytes, 2);  // a short read leaves the type as far as it came
  const uint32_t type = GetU16LE(typeBytes);
  // The type takes two bytes and two padding bytes follow before the contained value.
  AStream.Seek(2, TzorSeekOrigin::soCurrent);
  // The contained value becomes this variant's only child and is read without padding of its own.
  NewValue(this, type)->ReadData(AStream, type, ACP);
}

std::string TzorOLE2PropertyValueVT_VARIANT::GetValue() const {
  // Shows only the first child, which is the single value ReadData creates.
  return ItemCount() > 0 ? GetItem(0)->GetValue() : std::string();
}

void TzorOLE2PropertyValueVT_UI2::ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) {
  FType = AType;
  FData = ReadU16LE(AStream);
}

void TzorOLE2PropertyValueVT_UI4::ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) {
  FType = AType;
  FData = ReadU32LE(AStream);
}

void TzorOLE2PropertyValueVT_LPSTR::ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) {
  FType = AType;
  FData.clear();
  // The count is in bytes; zero leaves FData empty with nothing further read.
  const int64_t count = ReadU32LE(AStream);
  if (count == 0) return;
  if (ACP == kCP_UTF16) {
    // Under UTF-16 an odd byte count is rounded down: a count of 7 reads 6 bytes, 3 units, then
    // skips 2 bytes so the 12 bytes used with the count stay 4-aligned.
    const int64_t even = count & ~int64_t{1};
    CheckAvailable(AStream, even);
    ChargeBytes(this, even);
    FData = ReadUtf16(AStream, even / 2);
    if (even % 4 != 0) AStream.Seek(4 - even % 4, TzorSeekOrigin::soCurrent);
    return;
  }
  CheckAvailable(AStream, count);
  ChargeBytes(this, count);
  // Bytes are trimmed of trailing NULs before decoding, so DecodeCodePageText never sees the
  // terminator.
  FData = DecodeCodePageText(TrimTrailingZeros(ReadBytes(AStream, static_cast<size_t>(count))), ACP);
}

void TzorOLE2PropertyValueVT_LPWSTR::ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) {
  FType = AType;
  FData.clear();
  // The count is in UTF-16 units, so the byte size is twice it; padding is left to Read.
  const int64_t count = ReadU32LE(AStream);
  CheckAvailable(AStream, count * 2);
  ChargeBytes(this, count * 2);
  std::string bytes = ReadBytes(AStream, static_cast<size_t>(count * 2));
  size_t units = static_cast<size_t>(count);
  // Only one trailing zero unit is dropped here, unlike ReadUtf16, which strips all of them.
  if (units > 0 && bytes[2 * units - 2] == 0 && bytes[2 * units - 1] == 0) --units;
  FData = Utf16LEToUtf8(reinterpret_cast<const uint8_t*>(bytes.data()), units);
}

void TzorOLE2PropertyValueVT_FILETIME::ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) {
  FType = AType;
  FData = ReadU64LE(AStream);
}

std::string TzorOLE2PropertyValueVT_FILETIME::GetValue() const {
  // A zero in either 32-bit half yields empty text, as does a time the platform cannot convert.
  if (static_cast<uint32_t>(FData) == 0 || (FData >> 32) == 0) return {};
  std::string text;
  if (!platform::FileTimeToLocalText(FData, text)) return {};
  return text;
}

namespace {

// Copies up to ACount bytes into ADest; raises after copying what there was when the stream
// ends first, so a cut-off value keeps its bytes.
void CopyValueBytes(TzorMetaObject* ANode, TzorStream& AStream, int64_t ACount, TzorMemoryStream& ADest) {
  // Only the bytes actually present are charged and copied, so a blob announcing 1000 bytes with
  // 600 left keeps 600 and then throws.
  const int64_t available = std::min(ACount, AStream.Remaining());
  ChargeBytes(ANode, available);
  if (available > 0) ADest.CopyFrom(AStream, available);
  if (available < ACount) throw EzorStreamError("Stream read error");
}

std::string BinaryDataText(int64_t ACount) {
  return "<binary data (" + std::to_string(ACount) + " bytes)>";
}

}  // namespace

void TzorOLE2PropertyValueVT_BLOB::ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) {
  FType = AType;
  FData.Clear();
  int64_t size = ReadU32LE(AStream);
  // Only in FPXR mode does a size of zero stand for everything left in the stream.
  if (size == 0 && FPXRMode()) size = AStream.Remaining();
  CopyValueBytes(this, AStream, size, FData);
}

std::string TzorOLE2PropertyValueVT_BLOB::GetValue() const {
  return BinaryDataText(FData.Size());
}

void TzorOLE2PropertyValueVT_CF::ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) {
  FType = AType;
  FData.Clear();
  const int64_t size = ReadU32LE(AStream);
  // The size includes the following 4-byte word; below 4 nothing more is read and the data stays
  // empty.
  if (size < 4) return;
  FFormat = ReadU32LE(AStream);
  // The first word goes to FFormat; the remaining size-4 bytes go to the data, and
  // SavaGraphicToStream reads its own format word from the start of that data.
  CopyValueBytes(this, AStream, size - 4, FData);
}

std::string TzorOLE2PropertyValueVT_CF::GetValue() const {
  return BinaryDataText(FData.Size());
}

void TzorOLE2PropertyValueVT_CLSID::ReadData(TzorStream& AStream, uint32_t AType, uint16_t ACP) {
  FType = AType;
  FData = ReadGUID(AStream);
}

// ---- vectors ----

const TzorMetaObjectClass& TzorOLE2PropertyVector::StaticClass() {
  static const TzorClassRef<TzorOLE2PropertyVector, TzorMetaObjectClass> ref("TzorOLE2PropertyVector");
  return ref;
}

void TzorOLE2PropertyVector::Read(TzorStream& AStream, uint32_t AType, uint16_t ACP) {
  Clear();
  int64_t count = ReadU32LE(AStream);
  // Every element a real file stores takes at least one byte: a count beyond the bytes left
  // describes nothing the file holds.
  count = std::min(count, AStream.Remaining());
  // Each element is charged by NewValue and read with ReadData, so elements sit back to back
  // without padding between them.
  for (int64_t i = 0; i < count; ++i) NewValue(this, AType)->ReadData(AStream, AType, ACP);
}

std::string TzorOLE2PropertyVector::GetValue() const {
  // Elements are joined with ", ", and an empty vector gives empty text.
  std::string text;
  for (int i = 0; i < ItemCount(); ++i) {
    if (i > 0) text += ", ";
    text += GetItem(i)->GetValue();
  }
  return text;
}

// ---- properties ----

const TzorOLE2PropertyClass& TzorOLE2Property::StaticClass() {
  static const TzorClassRef<TzorOLE2Property, TzorOLE2PropertyClass> ref("TzorOLE2Property");
  return ref;
}

void TzorOLE2Property::Read(TzorStream& AStream, uint16_t ACP) {
  Clear();
  // A property's value starts with a full 32-bit type word; the vector flag selects a vector
  // object, charged here since it bypasses NewValue.
  FType = ReadU32LE(AStream);
  if (FType & kVT_VECTOR) {
    if (auto* set = OwningSet(this)) set->Charge(1, 0);
    New<TzorOLE2PropertyVector>(this)->Read(AStream, FType, ACP);
  } else {
    NewValue(this, FType)->Read(AStream, FType, ACP);
  }
  // When the value is a single blob whose bytes begin FF D8 FF and run past 4 bytes, they are
  // copied whole into the thumbnail stream so FillHTMLValue shows a picture.
  if (auto* blob = OnlyChildAs<TzorOLE2PropertyValueVT_BLOB>()) {
    const auto& data = blob->Data().Data();
    if (data.size() > 4 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
      ClearThumbnail();
      ForceThumbnailStream().Write(data.data(), data.size());
    }
  }
}

TzorOLE2PropertyObject* TzorOLE2Property::ValueObject() const {
  // nullptr both when nothing was read and when the first child is not a property object.
  return ItemCount() > 0 ? MetaCast<TzorOLE2PropertyObject>(GetItem(0)) : nullptr;
}

std::string TzorOLE2Property::GetName() const {
  // Naming order: the section's dictionary, the class's known name, then the two reserved IDs; ID
  // 0x1F with none of these gives "Tag 0000001F".
  if (auto* section = MetaCast<TzorOLE2PropertySection>(Owner())) {
    std::string name = section->DictionaryName(FID);
    if (!name.empty()) return name;
  }
  if (const char* known = KnownName()) return known;
  if (FID == kPID_LOCALE) return "Locale";
  if (FID == kPID_CODEPAGE) return "Code page";
  return "Tag " + IntToHex(FID, 8);
}

std::string TzorOLE2Property::GetValue() const {
  // The first child is the value or vector that Read creates; with no child the text is empty.
  return ItemCount() > 0 ? GetItem(0)->GetValue() : std::string();
}

void TzorOLE2Property::GetHTMLColumns(TzorHTMLColumns& AColumns) {
  AColumns.Include(colTag);
  AColumns.Include(colID);
  AColumns.Include(colType);
  AColumns.Include(colValue);
}

std::string TzorOLE2Property::GetHTMLColumnValue(TzorHTMLColumn AColumn) {
  switch (AColumn) {
    case colID:
      // The ID shows as eight hex digits, matching the "Tag" fallback in GetName.
      return IntToHex(FID, 8);
    case colType:
      return VariantTypeName(FType);
    default:
      return TzorOLE2PropertyObject::GetHTMLColumnValue(AColumn);
  }
}

bool TzorOLE2Property::DoFillHTMLValueExist() {
  // Reports a value cell when a thumbnail or a lone blob can be drawn even if the base class has
  // nothing.
  return TzorOLE2PropertyObject::DoFillHTMLValueExist() || HasThumbnail() ||
         OnlyChildAs<TzorOLE2PropertyValueVT_BLOB>() != nullptr;
}

void TzorOLE2Property::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                     const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  if (HasThumbnail()) {
    // Streams are rewound first, since reading and earlier output leave their positions at the
    // end.
    ThumbnailStream()->SetPosition(0);
    HtmlThumbTable(AStrings, AHtmlTab, *ThumbnailStream(), true, 0, 0, ThumbnailFileName(), AImgRec);
  } else if (auto* blob = OnlyChildAs<TzorOLE2PropertyValueVT_BLOB>()) {
    blob->Data().SetPosition(0);
    HtmlHexDump(AStrings, AHtmlTab, blob->Data());
  } else {
    // A non-breaking space keeps an otherwise empty cell in the table.
    AStrings.push_back(AHtmlTab + "&nbsp;");
  }
}

const TzorOLE2PropertyClass& TzorOLE2SIProperty::StaticClass() {
  static const TzorClassRef<TzorOLE2SIProperty, TzorOLE2PropertyClass> ref("TzorOLE2SIProperty");
  return ref;
}

const char* TzorOLE2SIProperty::KnownName() const {
  return FindName(kSummaryNames, FID);
}

const TzorOLE2PropertyClass& TzorOLE2DSIProperty::StaticClass() {
  static const TzorClassRef<TzorOLE2DSIProperty, TzorOLE2PropertyClass> ref("TzorOLE2DSIProperty");
  return ref;
}

const char* TzorOLE2DSIProperty::KnownName() const {
  return FindName(kDocSummaryNames, FID);
}

// ---- the summary-information thumbnail ----

bool TzorOLE2SIThumbnailPropertyClass::IsProperty(const TzorGUID& AGUID, uint32_t AID,
                                                  const std::string& AName) const {
  // Matches SummaryInformation ID 17 regardless of any dictionary name.
  return AGUID == kFMTID_SummaryInformation && AID == 17;
}

const TzorOLE2SIThumbnailPropertyClass& TzorOLE2SIThumbnailProperty::StaticClass() {
  static const TzorClassRef<TzorOLE2SIThumbnailProperty, TzorOLE2SIThumbnailPropertyClass> ref(
      "TzorOLE2SIThumbnailProperty");
  return ref;
}

void TzorOLE2SIThumbnailProperty::Read(TzorStream& AStream, uint16_t ACP) {
  // The base read may already have set a thumbnail from a blob; a picture built below replaces it.
  TzorOLE2SIProperty::Read(AStream, ACP);
  auto* cf = OnlyChildAs<TzorOLE2PropertyValueVT_CF>();
  if (!cf) return;
  TzorMemoryStream picture;
  try {
    cf->Data().SetPosition(0);
    // The picture is built in a separate stream first, so a failed conversion leaves any earlier
    // thumbnail untouched.
    SavaGraphicToStream(cf->Data(), picture);
  } catch (const std::exception&) {
    return;  // no thumbnail
  }
  // Formats other than 3 and 8 write nothing, so an empty picture means no thumbnail.
  if (picture.Size() == 0) return;
  ClearThumbnail();
  picture.SetPosition(0);
  ForceThumbnailStream().CopyFrom(picture, picture.Size());
}

void TzorOLE2SIThumbnailProperty::SavaGraphicToStream(TzorStream& AData, TzorStream& ADest) {
  constexpr uint32_t kCF_METAFILEPICT = 3;
  constexpr uint32_t kCF_DIB = 8;
  const uint32_t format = ReadU32LE(AData);
  if (format == kCF_METAFILEPICT) {
    ReadU16LE(AData);  // mapping mode
    const auto width = static_cast<int16_t>(ReadU16LE(AData));
    const auto height = static_cast<int16_t>(ReadU16LE(AData));
    AData.Seek(2, TzorSeekOrigin::soCurrent);  // the metafile handle
    // With no bytes after the handle nothing is written and the property gets no thumbnail.
    if (AData.Remaining() <= 0) return;
    // Sizes in hundredths of a millimetre, at 96 units per inch.
    uint16_t words[11] = {0xCDD7,
                          0x9AC6,
                          0,
                          0,
                          0,
                          static_cast<uint16_t>(std::lround(width * 96.0 / 2540.0)),
                          static_cast<uint16_t>(std::lround(height * 96.0 / 2540.0)),
                          96,
                          0,
                          0,
                          0};
    // The last word is the XOR of the ten before it, computed after the sizes are filled in.
    for (int i = 0; i < 10; ++i) words[10] ^= words[i];
    for (uint16_t word : words) WriteU16LE(ADest, word);
    // The bytes after the handle follow the 22-byte header unchanged.
    ADest.CopyFrom(AData, AData.Remaining());
  } else if (format == kCF_DIB) {
    DibToBitmapFile(AData, ADest);
  }
}

void TzorOLE2SIThumbnailProperty::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                                const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  if (HasThumbnail()) {
    ThumbnailStream()->SetPosition(0);
    HtmlThumbTable(AStrings, AHtmlTab, *ThumbnailStream(), true, 0, 0, ThumbnailFileName(), AImgRec);
  } else {
    // Without a picture the property's value is shown as escaped text.
    AStrings.push_back(AHtmlTab + HtmlEscape(GetValue()));
  }
}

// ---- hyperlinks ----

bool TzorOLE2_PID_HLINKSPropertyClass::IsProperty(const TzorGUID& AGUID, uint32_t AID,
                                                  const std::string& AName) const {
  // Matches by the dictionary name only; the ID is ignored.
  return AGUID == kFMTID_UserDefinedProperties && AName == "_PID_HLINKS";
}

const TzorMetaObjectClass& TzorOLE2_PID_HLINKSPropertyItem::StaticClass() {
  static const TzorClassRef<TzorOLE2_PID_HLINKSPropertyItem, TzorMetaObjectClass> ref(
      "TzorOLE2_PID_HLINKSPropertyItem");
  return ref;
}

TzorOLE2PropertyObject* TzorOLE2_PID_HLINKSPropertyItem::ReadField(TzorStream& AStream, uint16_t ACP) {
  // Each field carries a 16-bit type followed by two padding bytes before its value.
  const uint32_t type = ReadU16LE(AStream);
  AStream.Seek(2, TzorSeekOrigin::soCurrent);
  if (type & kVT_VECTOR) {
    if (auto* set = OwningSet(this)) set->Charge(1, 0);
    auto* vector = New<TzorOLE2PropertyVector>(this);
    vector->Read(AStream, type, ACP);
    return vector;
  }
  // A single value goes through Read, so it is padded to 4 bytes like a top-level value.
  TzorOLE2PropertyValue* value = NewValue(this, type);
  value->Read(AStream, type, ACP);
  return value;
}

void TzorOLE2_PID_HLINKSPropertyItem::ReadItem(TzorStream& AStream, uint16_t ACP) {
  // Six fields in this fixed order; each returned object is also a child of this item.
  FHash = ReadField(AStream, ACP);
  FApp = ReadField(AStream, ACP);
  FOfficeArt = ReadField(AStream, ACP);
  FInfo = ReadField(AStream, ACP);
  FLink1 = ReadField(AStream, ACP);
  FLink2 = ReadField(AStream, ACP);
}

const TzorOLE2_PID_HLINKSPropertyClass& TzorOLE2_PID_HLINKSProperty::StaticClass() {
  static const TzorClassRef<TzorOLE2_PID_HLINKSProperty, TzorOLE2_PID_HLINKSPropertyClass> ref(
      "TzorOLE2_PID_HLINKSProperty");
  return ref;
}

void TzorOLE2_PID_HLINKSProperty::Read(TzorStream& AStream, uint16_t ACP) {
  TzorOLE2Property::Read(AStream, ACP);
  auto* blob = OnlyChildAs<TzorOLE2PropertyValueVT_BLOB>();
  if (!blob) return;
  TzorMemoryStream& data = blob->Data();
  try {
    data.SetPosition(0);
    // The first word counts fields, six per hyperlink: 12 gives two items.
    const uint32_t links = ReadU32LE(data) / 6;
    // Stops early when the data runs out; an item is created before it is read, so a partly read
    // one stays.
    for (uint32_t i = 0; i < links && data.Remaining() > 0; ++i)
      New<TzorOLE2_PID_HLINKSPropertyItem>(this)->ReadItem(data, ACP);
  } catch (const std::exception&) {
    // The hyperlinks read so far stay.
  }
}

void TzorOLE2_PID_HLINKSProperty::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                                const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  static constexpr const char* kLinkSchemes[] = {"http://", "https://", "ftp://", "mailto:"};
  for (int i = 0; i < ItemCount(); ++i) {
    // Children include the blob value from the base read, which this cast skips.
    auto* item = MetaCast<TzorOLE2_PID_HLINKSPropertyItem>(GetItem(i));
    if (!item) continue;
    for (TzorOLE2PropertyObject* link : {item->Link1(), item->Link2()}) {
      if (!link) continue;
      const std::string text = link->GetValue();
      if (text.empty()) continue;
      std::string lower = text;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      const bool isLink = std::any_of(std::begin(kLinkSchemes), std::end(kLinkSchemes),
                                      [&](const char* scheme) { return lower.rfind(scheme, 0) == 0; });
      // The same escaped text fills both the href attribute and the link text.
      const std::string escaped = HtmlEscape(text);
      if (isLink)
        AStrings.push_back(AHtmlTab + "<a href=\"" + escaped + "\" target=\"_blank\">" + escaped +
                           "</a><br/>");
      else
        AStrings.push_back(AHtmlTab + escaped + "<br/>");
    }
  }
}

// ---- UTF-16 blobs ----

bool TzorOLE2UnicodePropertyClass::IsProperty(const TzorGUID& AGUID, uint32_t AID,
                                              const std::string& AName) const {
  // Matches two dictionary names in the user-defined set, whatever the ID.
  return AGUID == kFMTID_UserDefinedProperties && (AName == "_PID_GUID" || AName == "_PID_LINKBASE");
}

const TzorOLE2UnicodePropertyClass& TzorOLE2UnicodeProperty::StaticClass() {
  static const TzorClassRef<TzorOLE2UnicodeProperty, TzorOLE2UnicodePropertyClass> ref(
      "TzorOLE2UnicodeProperty");
  return ref;
}

std::string TzorOLE2UnicodeProperty::GetValue() const {
  auto* blob = OnlyChildAs<TzorOLE2PropertyValueVT_BLOB>();
  if (!blob) return TzorOLE2Property::GetValue();
  const auto& data = blob->Data().Data();
  // The blob is read as UTF-16: an odd last byte is dropped and all trailing zero units are
  // stripped.
  size_t units = data.size() / 2;
  while (units > 0 && data[2 * units - 2] == 0 && data[2 * units - 1] == 0) --units;
  return Utf16LEToUtf8(data.data(), units);
}

void TzorOLE2UnicodeProperty::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                            const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  AStrings.push_back(AHtmlTab + HtmlEscape(GetValue()));
}

// ---- sections ----

const TzorOLE2PropertySectionClass& TzorOLE2PropertySection::StaticClass() {
  static const TzorClassRef<TzorOLE2PropertySection, TzorOLE2PropertySectionClass> ref(
      "TzorOLE2PropertySection");
  return ref;
}

const TzorOLE2SIPropertySectionClass& TzorOLE2SIPropertySection::StaticClass() {
  static const TzorClassRef<TzorOLE2SIPropertySection, TzorOLE2SIPropertySectionClass> ref(
      "TzorOLE2SIPropertySection");
  return ref;
}

const TzorOLE2DSIPropertySectionClass& TzorOLE2DSIPropertySection::StaticClass() {
  static const TzorClassRef<TzorOLE2DSIPropertySection, TzorOLE2DSIPropertySectionClass> ref(
      "TzorOLE2DSIPropertySection");
  return ref;
}

uint16_t TzorOLE2PropertySection::CodePage() const {
  // Returns 0, which decoders treat as the system's ANSI code page, when no code page was read or
  // its value is not a VT_I2.
  if (!FCodePage2) return 0;
  auto* value = FCodePage2->OnlyChildAs<TzorOLE2PropertyValueVT_I2>();
  // The signed 16-bit value is reinterpreted: a stored -535 gives code page 65001.
  return value ? static_cast<uint16_t>(value->Data()) : 0;
}

std::string TzorOLE2PropertySection::DictionaryName(uint32_t AID) const {
  // The first entry with the ID wins; ANSI names are decoded with the code page at the time of the
  // call, not when they were read.
  for (const auto& entry : FDict) {
    if (entry.ID != AID) continue;
    return entry.Unicode ? entry.Name : DecodeCodePageText(entry.Name, CodePage());
  }
  return {};
}

std::string TzorOLE2PropertySection::GetName() const {
  // Special-cased because FmtIdToPropStgName would return the document summary name for this
  // FMTID.
  if (FFMTID == kFMTID_UserDefinedProperties) return "UserDefinedProperties";
  std::string name = FmtIdToPropStgName(FFMTID);
  // Drops the leading 0x05 prefix, so a known set shows, for example, "SummaryInformation".
  if (!name.empty() && static_cast<unsigned char>(name[0]) < 32) name.erase(0, 1);
  return name.empty() ? "Unknown" : name;
}

void TzorOLE2PropertySection::GetHTMLColumns(TzorHTMLColumns& AColumns) {
  AColumns.Include(colTag);
  TzorOLE2PropertyObject::GetHTMLColumns(AColumns);
}

bool TzorOLE2PropertySection::FindPropertyOffset(TzorStream& AStream, int64_t ASection, uint32_t AID,
                                                 uint32_t& AOffset) {
  // Leaves the stream inside the section's ID/offset table; both callers restore the position with
  // a keeper.
  AStream.SetPosition(ASection);
  ReadU32LE(AStream);  // the section's size
  const uint32_t count = ReadU32LE(AStream);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t id = ReadU32LE(AStream);
    const uint32_t offset = ReadU32LE(AStream);
    // Offsets are relative to the section's start; the first matching ID wins.
    if (id == AID) {
      AOffset = offset;
      return true;
    }
  }
  return false;
}

void TzorOLE2PropertySection::ReadDictionary(TzorStream& AStream, int64_t ASection) {
  TzorPositionKeeper keeper(AStream);
  try {
    uint32_t offset = 0;
    // Without a dictionary property FDict stays empty and names come from elsewhere.
    if (!FindPropertyOffset(AStream, ASection, kPID_DICTIONARY, offset)) return;
    AStream.SetPosition(ASection + offset);
    const uint32_t count = ReadU32LE(AStream);
    int64_t padding = 0;
    bool decided = false, unicode = false;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t id = ReadU32LE(AStream);
      int64_t length = ReadU32LE(AStream);
      // A length above 255 is taken to mean the previous entry's padding lies ahead: step back
      // over the 8 bytes just read, skip the padding, and read again.
      if (length > 255) {
        // The previous entry's padding was not skipped: the identifier is still ahead.
        AStream.Seek(padding - 8, TzorSeekOrigin::soCurrent);
        id = ReadU32LE(AStream);
        length = ReadU32LE(AStream);
      }
      padding = 0;
      if (length == 0) continue;
      // Text kind is decided once from the first non-empty entry: reading its length in bytes, a
      // NUL left after trimming marks UTF-16. "Name\0" (length 5) stays ANSI, while "N\0a\0m" does
      // not.
      if (!decided) {
        decided = true;
        TzorPositionKeeper peek(AStream);
        CheckAvailable(AStream, length);
        const std::string probe = TrimTrailingZeros(ReadBytes(AStream, static_cast<size_t>(length)));
        unicode = probe.find('\0') != std::string::npos;
      }
      // Each stored name counts as one object plus its length in bytes against the set's budget.
      if (auto* set = OwningSet(this)) set->Charge(1, length);
      if (unicode) {
        FDict.push_back({ReadUtf16(AStream, length), id, true});
        // Padding is only remembered, for the rewind above; it is never skipped otherwise.
        padding = (4 - (length * 2) % 4) % 4;
      } else {
        CheckAvailable(AStream, length);
        FDict.push_back({TrimTrailingZeros(ReadBytes(AStream, static_cast<size_t>(length))), id, false});
      }
    }
  } catch (const std::exception&) {
    // The dictionary keeps the names read so far.
  }
}

void TzorOLE2PropertySection::ReadCodePage(TzorStream& AStream, int64_t ASection) {
  TzorPositionKeeper keeper(AStream);
  try {
    uint32_t offset = 0;
    if (!FindPropertyOffset(AStream, ASection, kPID_CODEPAGE, offset)) return;
    AStream.SetPosition(ASection + offset);
    // A re-read replaces the earlier code-page property instead of adding a second one.
    if (FCodePage2) FCodePage2->Free();
    FCodePage2 = New<TzorOLE2Property>(this);
    FCodePage2->SetID(kPID_CODEPAGE);
    // Read with code page 0, since the code page is not known yet while it is being read.
    FCodePage2->Read(AStream, 0);
  } catch (const std::exception&) {
    // A section without a readable code page is decoded with the system's.
  }
}

void TzorOLE2PropertySection::Read(TzorStream& AStream, int64_t AStart) {
  FFMTID = ReadGUID(AStream);
  // Reads this section's 20-byte entry in the set's header; the keeper below then returns the
  // stream to just after it for the next entry.
  FOffset = ReadU32LE(AStream);
  if (FPXRMode()) FOffset &= 0xFFFF;
  TzorPositionKeeper keeper(AStream);
  const int64_t section = AStart + FOffset;
  // Dictionary and code page come first because property names and string decoding depend on them.
  ReadDictionary(AStream, section);
  ReadCodePage(AStream, section);
  AStream.SetPosition(section);
  ReadU32LE(AStream);  // the section's size
  const uint32_t count = ReadU32LE(AStream);
  const uint16_t codePage = CodePage();
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t id = ReadU32LE(AStream);
    const uint32_t offset = ReadU32LE(AStream);
    const int64_t next = AStream.Position();
    // Skips the dictionary and code-page IDs, read above; every other ID, the locale included,
    // becomes a property.
    if (id > kPID_CODEPAGE) {
      try {
        AStream.SetPosition(section + offset);
        const std::string name = DictionaryName(id);
        const TzorOLE2PropertyClass& propertyClass =
            FindPropertyClass(FFMTID, id, name, SectionClass().GetPropertyClass());
        if (auto* set = OwningSet(this)) set->Charge(1, 0);
        auto* property = static_cast<TzorOLE2Property*>(propertyClass.Create(this));
        property->SetID(id);
        property->Read(AStream, codePage);
      } catch (const std::exception&) {
        // The property keeps what its value read; the next one has its own offset.
      }
    }
    // Returns to the offset table whatever the property did, so one bad property cannot throw off
    // the rest.
    AStream.SetPosition(next);
  }
}

// ---- the property set ----

const TzorMetaObjectClass& TzorOLE2PropertySet::StaticClass() {
  static const TzorClassRef<TzorOLE2PropertySet, TzorMetaObjectClass> ref("TzorOLE2PropertySet");
  return ref;
}

TzorOLE2PropertySet* TzorOLE2PropertySet::Create(TzorMetaObject* AOwner, TzorStream& AStream,
                                                 std::unique_ptr<TzorStream> AOwnedStream) {
  auto* set = New<TzorOLE2PropertySet>(AOwner);
  // Keeps the optional owned stream alive with the set; reading uses AStream, which may be a
  // different stream.
  set->FStream = std::move(AOwnedStream);
  set->ReadSet(AStream);
  return set;
}

TzorOLE2PropertySet* TzorOLE2PropertySet::Create(TzorMetaObject* AOwner, TzorOLE2FileNode& AFile) {
  auto stream = std::make_unique<TzorMemoryStream>();
  try {
    // A file node that cannot be saved yields nullptr and no set is created.
    AFile.SaveToStream(*stream, nullptr, TzorOLE2SaveType::stStream);
  } catch (const std::exception&) {
    return nullptr;
  }
  stream->SetPosition(0);
  // The reference stays valid after the move, because moving the unique_ptr does not move the
  // stream it points to.
  TzorStream& source = *stream;
  auto* set = New<TzorOLE2PropertySet>(AOwner);
  set->FName = AFile.FullName();
  set->FStream = std::move(stream);
  set->ReadSet(source);
  return set;
}

void TzorOLE2PropertySet::Charge(int64_t AObjects, int64_t ABytes) {
  // Both budgets are decremented before checking, and the exception is caught by the section or
  // set reader above.
  FObjectBudget -= AObjects;
  FByteBudget -= ABytes;
  if (FObjectBudget < 0 || FByteBudget < 0) throw EzorOLE2PropertySet("Property set larger than its stream");
}

void TzorOLE2PropertySet::ReadSet(TzorStream& AStream) {
  const int64_t start = AStream.Position();
  // A real set holds each value once and every value in at least two bytes; sets whose offsets
  // point many properties at the same bytes are cut off well before they outgrow their stream.
  const int64_t size = std::max<int64_t>(0, AStream.Size() - start);
  // A 1000-byte stream allows 500 + 1024 = 1524 objects and 2000 + 65536 = 67536 counted bytes.
  FObjectBudget = size / 2 + 1024;
  FByteBudget = 2 * size + 65536;
  try {
    ReadU16LE(AStream);  // byte order
    ReadU16LE(AStream);  // format
    ReadU32LE(AStream);  // OS version
    FClsid = ReadGUID(AStream);
    FSectionCount = ReadU32LE(AStream);
    {
      TzorPositionKeeper keeper(AStream);
      char head[4] = {};
      // Peeks where the first section entry would lie; data starting "RIFF" is kept whole as audio
      // and no sections are read.
      if (AStream.Read(head, 4) == 4 && std::memcmp(head, "RIFF", 4) == 0) {
        AStream.Seek(-4, TzorSeekOrigin::soCurrent);
        if (AStream.Remaining() > 0) {
          FAudio = std::make_unique<TzorMemoryStream>();
          FAudio->CopyFrom(AStream, AStream.Remaining());
        }
        return;
      }
    }
    for (uint32_t i = 0; i < FSectionCount; ++i) {
      TzorGUID fmtid;
      {
        // The FMTID is only peeked to choose the class; section->Read reads the same entry again.
        TzorPositionKeeper peek(AStream);
        fmtid = ReadGUID(AStream);
        ReadU32LE(AStream);
      }
      Charge(1, 0);
      auto* section = static_cast<TzorOLE2PropertySection*>(FindPropertySectionClass(fmtid).Create(this));
      section->Read(AStream, start);
    }
  } catch (const std::exception&) {
    // What was read stays.
  }
}

void TzorOLE2PropertySet::GetHTMLColumns(TzorHTMLColumns& AColumns) {
  AColumns.Include(colTag);
  // The value column is added only for sets that hold audio.
  if (FAudio) AColumns.Include(colValue);
  TzorOLE2PropertyObject::GetHTMLColumns(AColumns);
}

void TzorOLE2PropertySet::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                        const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  if (!FAudio) {
    AStrings.push_back(AHtmlTab + "&nbsp;");
    return;
  }
  // Rewound because an earlier report pass may have left the position at the end.
  FAudio->SetPosition(0);
  try {
    FAudioFileName = SaveReportAudio(*FAudio, AImgRec);
  } catch (const EzorReportFileError& e) {
    FAudioFileName.clear();
    HtmlReportFileFailure(AStrings, AHtmlTab, "sound", e, AImgRec);
    return;
  }
  // The URL holds the user's folder: escaped for the attributes it goes into.
  const std::string f = HtmlEscape(FAudioFileName);
  // The player object is named by its class only: no address the browser would fetch and install
  // a control from. Where a player is installed the sound plays; elsewhere nothing is downloaded.
  const std::string lines[] = {
      "<object id=\"MediaPlayer\" width=320 height=40 classid=\"CLSID:22D6F312-B0F6-11D0-94AB-0080C74C7E95\"",
      "standby=\"Loading...\"",
      "type=\"application/x-oleobject\">",
      "    <PARAM NAME=\"FileName\" VALUE=\"" + f + "\">",
      "    <PARAM NAME=\"Data\" VALUE=\"" + f + "\">",
      "    <PARAM NAME=\"ShowControls\" VALUE=\"1\">",
      "    <PARAM NAME=\"ShowDisplay\" VALUE=\"0\">",
      "    <PARAM NAME=\"ShowStatusBar\" VALUE=\"0\">",
      "    <PARAM NAME=\"AutoSize\" VALUE=\"1\">",
      "    <embed type=\"application/x-mplayer2\"",
      "        pluginspage=\"http://www.microsoft.com/windows/windowsmedia/download/AllDownloads.aspx/\"",
      "        filename=\"" + f + "\"",
      "        src=\"" + f + "\"",
      "        Name=MediaPlayer",
      "        ShowControls=1",
      "        ShowDisplay=0",
      "        ShowStatusBar=1",
      "        width=320",
      "        height=40>",
      "    </embed>",
      "</object>",
  };
  // Every line is prefixed with the same tab so the block nests under the set's row.
  for (const auto& line : lines) AStrings.push_back(AHtmlTab + line);
}

// ---- registries ----

const TzorOLE2PropertyValueClass& FindPropertyValueClass(uint32_t AType) {
  const auto& registry = ValueRegistry();
  for (auto it = registry.rbegin(); it != registry.rend(); ++it)
    if ((*it)->IsType(AType & 0xFFF)) return **it;
  return TzorOLE2PropertyValue::StaticClass();
}

const TzorOLE2PropertyClass& FindPropertyClass(const TzorGUID& AFMTID, uint32_t AID, const std::string& AName,
                                               const TzorOLE2PropertyClass& ADefault) {
  const auto& registry = PropertyRegistry();
  // Searched from the back, like the other registries; with none matching the caller's default
  // applies.
  for (auto it = registry.rbegin(); it != registry.rend(); ++it)
    if ((*it)->IsProperty(AFMTID, AID, AName)) return **it;
  return ADefault;
}

const TzorOLE2PropertySectionClass& FindPropertySectionClass(const TzorGUID& AFMTID) {
  const auto& registry = SectionRegistry();
  for (auto it = registry.rbegin(); it != registry.rend(); ++it)
    if ((*it)->IsSection(AFMTID)) return **it;
  // Unregistered FMTIDs fall back to the generic section class.
  return TzorOLE2PropertySection::StaticClass();
}

void RegisterOLE2PropertyClasses() {
  // Assignment replaces earlier contents, so registering twice does not duplicate entries.
  ValueRegistry() = {
      &TzorOLE2PropertyValueVT_I2::StaticClass(),      &TzorOLE2PropertyValueVT_I4::StaticClass(),
      &TzorOLE2PropertyValueVT_R4::StaticClass(),      &TzorOLE2PropertyValueVT_BOOL::StaticClass(),
      &TzorOLE2PropertyValueVT_VARIANT::StaticClass(), &TzorOLE2PropertyValueVT_UI2::StaticClass(),
      &TzorOLE2PropertyValueVT_UI4::StaticClass(),     &TzorOLE2PropertyValueVT_LPSTR::StaticClass(),
      &TzorOLE2PropertyValueVT_LPWSTR::StaticClass(),  &TzorOLE2PropertyValueVT_FILETIME::StaticClass(),
      &TzorOLE2PropertyValueVT_BLOB::StaticClass(),    &TzorOLE2PropertyValueVT_CF::StaticClass(),
      &TzorOLE2PropertyValueVT_CLSID::StaticClass(),
  };
  PropertyRegistry() = {
      &TzorOLE2SIThumbnailProperty::StaticClass(),
      &TzorOLE2_PID_HLINKSProperty::StaticClass(),
      &TzorOLE2UnicodeProperty::StaticClass(),
  };
  SectionRegistry() = {
      &TzorOLE2SIPropertySection::StaticClass(),
      &TzorOLE2DSIPropertySection::StaticClass(),
  };
}

void ClearOLE2PropertyClasses() {
  // After clearing, every lookup returns its base or default class until registration runs again.
  ValueRegistry().clear();
  PropertyRegistry().clear();
  SectionRegistry().clear();
}

}  // namespace zor
