/*
 * Defines the class descriptors and behaviour of the EXIF entries named in zorExifExExifEntries.h.
 * Each StaticClass builds a function-local static TzorExifClassRef that binds one class to one
 * tag; the version tags also use TzorExifVersionEntryClass, so they accept only four one-byte
 * items. Value texts and setters for the version, flash, file source and user comment entries read
 * and rewrite the entry's raw bytes. User comments begin with an 8-byte character-code header that
 * is matched against kCharacterCodeHeaders, and that code picks UTF-16LE or the platform ANSI code
 * page both for decoding and for encoding. The table-like entries override ReadLines to choose
 * which row classes the line reader creates.
 */
#include "exif/zorExifExExifEntries.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "exif/zorPrintIM.h"
#include "meta/zorMetaHtml.h"
#include "meta/zorMetaReportImages.h"
#include "platform/zorPlatform.h"
#include "platform/zorUtf.h"

namespace zor {

namespace {

// Reinterprets the bytes as chars and converts them from the platform ANSI code page to UTF-8. The
// user comment uses it for every character code except Unicode.
std::string AnsiBytesToUtf8(const uint8_t* ABytes, size_t ACount) {
  return platform::AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(ABytes), ACount));
}

// The user comment headers, by character code.
constexpr char kCharacterCodeHeaders[][8] = {{},
                                             {0, 0, 0, 0, 0, 0, 0, 0},
                                             {'A', 'S', 'C', 'I', 'I', 0, 0, 0},
                                             {'J', 'I', 'S', 0, 0, 0, 0, 0},
                                             {'U', 'N', 'I', 'C', 'O', 'D', 'E', 0}};
// Indexed by TzorExifUserCommentCharacterCode, like kCharacterCodeHeaders, so the row order of
// both tables must follow the enumeration. FillHTMLValue shows the matching name in parentheses
// before the comment.
constexpr const char* kCharacterCodeNames[] = {"Unknown character code", "Undefined character code",
                                               "ASCII character code", "JIS character code",
                                               "Unicode character code"};

}  // namespace

// The function-local static is built once, on the first call. The version entry class makes
// IsValid accept tag 0x9000 only with four items of one byte each.
const TzorExifEntryClass& TzorExifExifVersionEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifExifVersionEntry, TzorExifTagClass<0x9000, TzorExifVersionEntryClass>>
      ref("TzorExifExifVersionEntry");
  return ref;
}

// Falls back to the generic entry text whenever Version returns empty, that is when the item count
// or the item size is wrong.
std::string TzorExifExifVersionEntry::GetValue() const {
  std::string version = Version();
  return version.empty() ? TzorExifEntry::GetValue() : version;
}

// Requires exactly four one-byte items. Anything else yields an empty string, which callers treat
// as "no version".
std::string TzorExifExifVersionEntry::Version() const {
  if (Data().ItemCount() != 4 || Data().ItemSize() != 1) return {};
  return GetExifVersionText(Data().RawData(), 4);
}

// Drops the first '.' and left-pads a one-digit major part with '0'. For example, "2.21" gives
// point 1 and digits "221", which become "0221". Input without a dot leaves digits empty and is
// rejected, as is any result that is not four ASCII digits.
void TzorExifExifVersionEntry::SetVersion(const std::string& AVersion) {
  const size_t point = AVersion.find('.');
  std::string digits =
      point == std::string::npos ? std::string() : AVersion.substr(0, point) + AVersion.substr(point + 1);
  if (point == 1) digits.insert(0, 1, '0');
  if (digits.size() != 4 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw EzorExifConvertError("'" + AVersion + "' is not a version");
  // The entry's data becomes the four digit characters as undefined bytes.
  UndefinedData().SetRawData(digits.data(), digits.size());
}

// Like the EXIF version, tag 0xA000 passes validation only with four one-byte items.
const TzorExifEntryClass& TzorExifFlashPixVersionEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifFlashPixVersionEntry,
                                TzorExifTagClass<0xA000, TzorExifVersionEntryClass>>
      ref("TzorExifFlashPixVersionEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifColorSpaceEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifColorSpaceEntry, TzorExifTagClass<0xA001>> ref(
      "TzorExifColorSpaceEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifComponentConfigurationEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifComponentConfigurationEntry, TzorExifTagClass<0x9101>> ref(
      "TzorExifComponentConfigurationEntry");
  return ref;
}

// Hands all raw bytes and their byte length to the shared formatter, without checking the item
// count first.
std::string TzorExifComponentConfigurationEntry::GetValue() const {
  return GetExifComponentConfigurationText(Data().RawData(), static_cast<size_t>(Data().ByteLength()));
}

const TzorExifEntryClass& TzorExifCompressedBitsPerPixelEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifCompressedBitsPerPixelEntry, TzorExifTagClass<0x9102>> ref(
      "TzorExifCompressedBitsPerPixelEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifUserCommentEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifUserCommentEntry, TzorExifTagClass<0x9286>> ref(
      "TzorExifUserCommentEntry");
  return ref;
}

// A header needs one-byte items and at least 8 bytes. Data that is shorter or has wider items
// counts as headerless, and GetValue then shows the generic text.
bool TzorExifUserCommentEntry::HasHeader() const {
  return Data().ItemSize() == 1 && Data().ByteLength() >= 8;
}

// Compares the first 8 bytes with each header from usccUndefined to usccUnicode and returns the
// first match. Row usccUnknown is never compared. Headerless data and data matching no header both
// give usccUnknown.
TzorExifUserCommentCharacterCode TzorExifUserCommentEntry::CharacterCode() const {
  if (!HasHeader()) return usccUnknown;
  for (int code = usccUndefined; code <= usccUnicode; ++code)
    if (std::memcmp(Data().RawData(), kCharacterCodeHeaders[code], 8) == 0)
      return static_cast<TzorExifUserCommentCharacterCode>(code);
  return usccUnknown;
}

// For a Unicode header, the bytes after the header are read as UTF-16LE units. With 8 + 7 bytes
// this gives 3 units, and the odd byte is dropped. An unknown code decodes the whole data,
// including the first 8 bytes, as ANSI. The undefined, ASCII and JIS codes skip the header and
// decode the rest as ANSI.
std::string TzorExifUserCommentEntry::GetValue() const {
  if (!HasHeader()) return TzorExifEntry::GetValue();
  const uint8_t* bytes = Data().RawData();
  const size_t length = static_cast<size_t>(Data().ByteLength());
  switch (CharacterCode()) {
    case usccUnicode:
      return Utf16LEToUtf8(bytes + 8, (length - 8) / 2);
    case usccUnknown:
      return AnsiBytesToUtf8(bytes, length);
    default:
      return AnsiBytesToUtf8(bytes + 8, length - 8);
  }
}

// Trailing spaces and NULs are trimmed before output. The line reads, for example, "(ASCII
// character code) " followed by the comment text.
void TzorExifUserCommentEntry::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                             const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  std::string comment = GetValue();
  while (!comment.empty() && (comment.back() == ' ' || comment.back() == '\0')) comment.pop_back();
  // A comment can be megabytes of text: it is cut like every other value.
  AStrings.push_back(AHtmlTab + HtmlEscape(std::string("(") + kCharacterCodeNames[CharacterCode()] + ") ") +
                     HtmlValueText(comment));
}

// Writes the new 8-byte header and keeps the payload bytes as they are, without re-encoding them.
// If HasHeader holds, the old first 8 bytes are replaced even when they matched no header.
// Headerless data is kept whole after the new header.
void TzorExifUserCommentEntry::SetCharacterCode(TzorExifUserCommentCharacterCode ACode) {
  if (ACode == usccUnknown) throw EzorExifException("Cannot set unknown value");
  std::string bytes(kCharacterCodeHeaders[ACode], 8);
  const size_t skip = HasHeader() ? 8 : 0;
  bytes.append(reinterpret_cast<const char*>(Data().RawData()) + skip,
               static_cast<size_t>(Data().ByteLength()) - skip);
  UndefinedData().SetRawData(bytes.data(), bytes.size());
}

// Keeps the current character code, which becomes ASCII when it is unknown (this includes
// headerless data). The text is then encoded as UTF-16LE for Unicode and through the ANSI code
// page for every other code.
void TzorExifUserCommentEntry::SetUserComment(const std::string& AText) {
  TzorExifUserCommentCharacterCode code = CharacterCode();
  if (code == usccUnknown) code = usccASCII;
  std::string bytes(kCharacterCodeHeaders[code], 8);
  bytes += code == usccUnicode ? Utf8ToUtf16LE(AText) : platform::Utf8ToAnsi(AText);
  UndefinedData().SetRawData(bytes.data(), bytes.size());
}

const TzorExifEntryClass& TzorExifDateTimeOriginalEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifDateTimeOriginalEntry, TzorExifTagClass<0x9003>> ref(
      "TzorExifDateTimeOriginalEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifDateTimeDigizedEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifDateTimeDigizedEntry, TzorExifTagClass<0x9004>> ref(
      "TzorExifDateTimeDigizedEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifExposureTimeEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifExposureTimeEntry, TzorExifTagClass<0x829A>> ref(
      "TzorExifExposureTimeEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifFNumberEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifFNumberEntry, TzorExifTagClass<0x829D>> ref("TzorExifFNumberEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifExposureProgramEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifExposureProgramEntry, TzorExifTagClass<0x8822>> ref(
      "TzorExifExposureProgramEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifISOSpeedRatingEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifISOSpeedRatingEntry, TzorExifTagClass<0x8827>> ref(
      "TzorExifISOSpeedRatingEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifOECFEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifOECFEntry, TzorExifTagClass<0x8828>> ref("TzorExifOECFEntry");
  return ref;
}

// Picks the layout from the bytes left in the stream. For 2 columns and 3 rows, exactly 12 bytes
// are read as rows of SHORTs. Exactly 48 bytes are read as SRATIONAL rows without names. Any other
// size reads a row of column names first and then SRATIONAL rows. Widening to int64_t keeps 65535
// × 65535 from overflowing int.
void TzorExifOECFEntry::ReadLines(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes, uint16_t ARows) {
  const int64_t rest = AStream.Remaining();
  const int64_t cells = int64_t{AColumns} * ARows;
  if (rest == cells * 2) {
    ReadRows<TzorExifEntryLineShortEntry>(AStream, AColumns, ASwapBytes, ARows);
    return;
  }
  if (rest != cells * 8) ReadNameRow<TzorExifEntryLineAnsiStringEntryEx>(AStream, AColumns);
  ReadRows<TzorExifEntryLineSRationalEntry>(AStream, AColumns, ASwapBytes, ARows);
}

const TzorExifEntryClass& TzorExifShutterSpeedValueEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifShutterSpeedValueEntry, TzorExifTagClass<0x9201>> ref(
      "TzorExifShutterSpeedValueEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifApertureValueEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifApertureValueEntry, TzorExifTagClass<0x9202>> ref(
      "TzorExifApertureValueEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifBrightnessValueEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifBrightnessValueEntry, TzorExifTagClass<0x9203>> ref(
      "TzorExifBrightnessValueEntry");
  return ref;
}

// Each class ref binds one tag, so the entry found under tag 0xFE53 has its own class next to the
// 0x9203 one. The same holds for the 920B, 9215, 9217, FE4E, FE54, FE55 and FE56 classes below.
const TzorExifEntryClass& TzorExifBrightnessValueEntryFE53::StaticClass() {
  static const TzorExifClassRef<TzorExifBrightnessValueEntryFE53, TzorExifTagClass<0xFE53>> ref(
      "TzorExifBrightnessValueEntryFE53");
  return ref;
}

const TzorExifEntryClass& TzorExifExposureBiasValueEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifExposureBiasValueEntry, TzorExifTagClass<0x9204>> ref(
      "TzorExifExposureBiasValueEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifMaxApertureValueEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifMaxApertureValueEntry, TzorExifTagClass<0x9205>> ref(
      "TzorExifMaxApertureValueEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifSubjectDistanceEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifSubjectDistanceEntry, TzorExifTagClass<0x9206>> ref(
      "TzorExifSubjectDistanceEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifMeteringModeEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifMeteringModeEntry, TzorExifTagClass<0x9207>> ref(
      "TzorExifMeteringModeEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifLightSourceEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifLightSourceEntry, TzorExifTagClass<0x9208>> ref(
      "TzorExifLightSourceEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifFlashEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifFlashEntry, TzorExifTagClass<0x9209>> ref("TzorExifFlashEntry");
  return ref;
}

// Only data readable as one integer is decoded into flash flags. Any other data shows the generic
// entry text.
std::string TzorExifFlashEntry::GetValue() const {
  int64_t value = 0;
  return Data().TryAsInteger(value) ? GetExifFlashText(value) : TzorExifEntry::GetValue();
}

// The text is escaped first so that the inserted "<br />" survives. Each ", " separator then
// becomes a line break, putting one flag part per line.
void TzorExifFlashEntry::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                       const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  std::string text = HtmlEscape(GetValue());
  ReplaceAll(text, ", ", "<br />");
  AStrings.push_back(AHtmlTab + text);
}

const TzorExifEntryClass& TzorExifFocalLengthEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifFocalLengthEntry, TzorExifTagClass<0x920A>> ref(
      "TzorExifFocalLengthEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifSubjectAreaEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifSubjectAreaEntry, TzorExifTagClass<0x9214>> ref(
      "TzorExifSubjectAreaEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifFlashEnergyEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifFlashEnergyEntry, TzorExifTagClass<0xA20B>> ref(
      "TzorExifFlashEnergyEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifFlashEnergyEntry920B::StaticClass() {
  static const TzorExifClassRef<TzorExifFlashEnergyEntry920B, TzorExifTagClass<0x920B>> ref(
      "TzorExifFlashEnergyEntry920B");
  return ref;
}

const TzorExifEntryClass& TzorExifSpatialFrequencyResponseEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifSpatialFrequencyResponseEntry, TzorExifTagClass<0xA20C>> ref(
      "TzorExifSpatialFrequencyResponseEntry");
  return ref;
}

// Unlike OECF, this entry has no size test: a row of column names is always read before the
// SRATIONAL rows.
void TzorExifSpatialFrequencyResponseEntry::ReadLines(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes,
                                                      uint16_t ARows) {
  ReadNameRow<TzorExifEntryLineAnsiStringEntry>(AStream, AColumns);
  ReadRows<TzorExifEntryLineSRationalEntry>(AStream, AColumns, ASwapBytes, ARows);
}

const TzorExifEntryClass& TzorExifExposureIndexEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifExposureIndexEntry, TzorExifTagClass<0xA215>> ref(
      "TzorExifExposureIndexEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifExposureIndexEntry9215::StaticClass() {
  static const TzorExifClassRef<TzorExifExposureIndexEntry9215, TzorExifTagClass<0x9215>> ref(
      "TzorExifExposureIndexEntry9215");
  return ref;
}

const TzorExifEntryClass& TzorExifSensingMethodEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifSensingMethodEntry, TzorExifTagClass<0xA217>> ref(
      "TzorExifSensingMethodEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifSensingMethod9217Entry::StaticClass() {
  static const TzorExifClassRef<TzorExifSensingMethod9217Entry, TzorExifTagClass<0x9217>> ref(
      "TzorExifSensingMethod9217Entry");
  return ref;
}

const TzorExifEntryClass& TzorExifFileSourceEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifFileSourceEntry, TzorExifTagClass<0xA300>> ref(
      "TzorExifFileSourceEntry");
  return ref;
}

// An empty text from the formatter means the bytes are not a known source, so the plain items are
// shown as "Unknown value (...)".
std::string TzorExifFileSourceEntry::GetValue() const {
  std::string text = GetExifFileSourceText(Data().RawData(), static_cast<size_t>(Data().ByteLength()));
  return text.empty() ? ExifUnknownValueText(*this) : text;
}

const TzorExifEntryClass& TzorExifSceneTypeEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifSceneTypeEntry, TzorExifTagClass<0xA301>> ref(
      "TzorExifSceneTypeEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifCFAPatternEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifCFAPatternEntry, TzorExifTagClass<0xA302>> ref(
      "TzorExifCFAPatternEntry");
  return ref;
}

// When both read dimensions equal 0x3230, they are replaced with 2 columns by 2 rows before any
// row is read. All other values pass through unchanged.
void TzorExifCFAPatternEntry::AdjustDimensions(uint16_t& AColumns, uint16_t& ARows) {
  if (AColumns == 0x3230 && ARows == 0x3230) AColumns = ARows = 2;
}

void TzorExifCFAPatternEntry::ReadLines(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes,
                                        uint16_t ARows) {
  // Each row holds CFA items rather than plain numbers.
  ReadRows<TzorExifEntryLineCFAEntry>(AStream, AColumns, ASwapBytes, ARows);
}

const TzorExifEntryClass& TzorExifCustomRenderedEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifCustomRenderedEntry, TzorExifTagClass<0xA401>> ref(
      "TzorExifCustomRenderedEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifExposureModeEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifExposureModeEntry, TzorExifTagClass<0xA402>> ref(
      "TzorExifExposureModeEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifWhiteBalanceEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifWhiteBalanceEntry, TzorExifTagClass<0xA403>> ref(
      "TzorExifWhiteBalanceEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifWhiteBalanceFE4EEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifWhiteBalanceFE4EEntry, TzorExifTagClass<0xFE4E>> ref(
      "TzorExifWhiteBalanceFE4EEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifDigitalZoomRatioEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifDigitalZoomRatioEntry, TzorExifTagClass<0xA404>> ref(
      "TzorExifDigitalZoomRatioEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifFocalLengthIn35mmFilmEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifFocalLengthIn35mmFilmEntry, TzorExifTagClass<0xA405>> ref(
      "TzorExifFocalLengthIn35mmFilmEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifSceneCaptureTypeEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifSceneCaptureTypeEntry, TzorExifTagClass<0xA406>> ref(
      "TzorExifSceneCaptureTypeEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifGainControlEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifGainControlEntry, TzorExifTagClass<0xA407>> ref(
      "TzorExifGainControlEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifContrastEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifContrastEntry, TzorExifTagClass<0xA408>> ref("TzorExifContrastEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifContrastFE54Entry::StaticClass() {
  static const TzorExifClassRef<TzorExifContrastFE54Entry, TzorExifTagClass<0xFE54>> ref(
      "TzorExifContrastFE54Entry");
  return ref;
}

const TzorExifEntryClass& TzorExifSaturationEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifSaturationEntry, TzorExifTagClass<0xA409>> ref(
      "TzorExifSaturationEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifSaturationFE55Entry::StaticClass() {
  static const TzorExifClassRef<TzorExifSaturationFE55Entry, TzorExifTagClass<0xFE55>> ref(
      "TzorExifSaturationFE55Entry");
  return ref;
}

const TzorExifEntryClass& TzorExifSharpnessEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifSharpnessEntry, TzorExifTagClass<0xA40A>> ref(
      "TzorExifSharpnessEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifSharpnessFE56Entry::StaticClass() {
  static const TzorExifClassRef<TzorExifSharpnessFE56Entry, TzorExifTagClass<0xFE56>> ref(
      "TzorExifSharpnessFE56Entry");
  return ref;
}

const TzorExifEntryClass& TzorExifDeviceSettingDescriptionEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifDeviceSettingDescriptionEntry, TzorExifTagClass<0xA40B>> ref(
      "TzorExifDeviceSettingDescriptionEntry");
  return ref;
}

// Reads at most ARows rows of strings and stops at the first row ReadRow returns null for. In each
// row, items with empty text are freed. The loop walks from the last item down, so indices still
// to be visited are unaffected if freeing takes an item out of the line.
void TzorExifDeviceSettingDescriptionEntry::ReadLines(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes,
                                                      uint16_t ARows) {
  for (int r = 0; r < ARows; ++r) {
    TzorExifEntryLine* line = ReadRow<TzorExifEntryLineAnsiStringEntryEx>(AStream, AColumns, ASwapBytes);
    if (!line) return;
    for (int c = line->ItemCount() - 1; c >= 0; --c)
      if (static_cast<TzorExifEntryLineAnsiStringEntry*>(line->GetItem(c))->Data().empty())
        line->GetItem(c)->Free();
  }
}

const TzorExifEntryClass& TzorExifSubjectDistanceRangeEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifSubjectDistanceRangeEntry, TzorExifTagClass<0xA40C>> ref(
      "TzorExifSubjectDistanceRangeEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifImageUniqueIDEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifImageUniqueIDEntry, TzorExifTagClass<0xA420>> ref(
      "TzorExifImageUniqueIDEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifCalibrationIlluminant1Entry::StaticClass() {
  static const TzorExifClassRef<TzorExifCalibrationIlluminant1Entry, TzorExifTagClass<0xC65A>> ref(
      "TzorExifCalibrationIlluminant1Entry");
  return ref;
}

const TzorExifEntryClass& TzorExifCalibrationIlluminant2Entry::StaticClass() {
  static const TzorExifClassRef<TzorExifCalibrationIlluminant2Entry, TzorExifTagClass<0xC65B>> ref(
      "TzorExifCalibrationIlluminant2Entry");
  return ref;
}

// The version entry class limits tag 0x0002 to four one-byte items.
const TzorExifEntryClass& TzorExifInteroperabilityVersion::StaticClass() {
  static const TzorExifClassRef<TzorExifInteroperabilityVersion,
                                TzorExifTagClass<0x0002, TzorExifVersionEntryClass>>
      ref("TzorExifInteroperabilityVersion");
  return ref;
}

// The pointer at tag 0xA005 loads its target as a TzorExifIFD. The entries there are therefore
// matched against the main entry class list and default to TzorExifEntryEx.
const TzorExifOffsetEntryClass& TzorExifInteroperabilityIFDPointerOffsetEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifInteroperabilityIFDPointerOffsetEntry,
                                TzorExifPointerClass<0xA005, TzorExifIFD>>
      ref("TzorExifInteroperabilityIFDPointerOffsetEntry");
  return ref;
}

}  // namespace zor
