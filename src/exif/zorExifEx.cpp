#include "exif/zorExifEx.h"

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

std::string AnsiBytesToUtf8(const uint8_t* ABytes, size_t ACount) {
  return platform::AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(ABytes), ACount));
}

// The user comment headers, by character code.
constexpr char kCharacterCodeHeaders[][8] = {{},
                                             {0, 0, 0, 0, 0, 0, 0, 0},
                                             {'A', 'S', 'C', 'I', 'I', 0, 0, 0},
                                             {'J', 'I', 'S', 0, 0, 0, 0, 0},
                                             {'U', 'N', 'I', 'C', 'O', 'D', 'E', 0}};
constexpr const char* kCharacterCodeNames[] = {"Unknown character code", "Undefined character code",
                                               "ASCII character code", "JIS character code",
                                               "Unicode character code"};

}  // namespace

// ---- names ----

std::string ExifMainEntryName(TzorExifTag ATag) {
  return ExifNameOrDefault(GetExifTagName(ATag), ATag);
}

std::string ExifUnknownValueText(const TzorExifEntry& AEntry) {
  return UnknownValueText(AEntry.TzorExifEntry::GetValue());
}

// ---- named base classes ----

const TzorExifEntryClass& TzorExifEntryEx::StaticClass() {
  static const TzorExifClassRef<TzorExifEntryEx, TzorExifEntryClass> ref("TzorExifEntryEx");
  return ref;
}

const TzorExifEntryClass& TzorExifUndefinedEntryEx::StaticClass() {
  static const TzorExifClassRef<TzorExifUndefinedEntryEx, TzorExifEntryClass> ref("TzorExifUndefinedEntryEx");
  return ref;
}

const TzorExifEntryClass& TzorExifAsciiEntryEx::StaticClass() {
  static const TzorExifClassRef<TzorExifAsciiEntryEx, TzorExifEntryClass> ref("TzorExifAsciiEntryEx");
  return ref;
}

const TzorExifEntryClass& TzorExifByteEntryEx::StaticClass() {
  static const TzorExifClassRef<TzorExifByteEntryEx, TzorExifEntryClass> ref("TzorExifByteEntryEx");
  return ref;
}

const TzorExifEntryClass& TzorExifShortEntryEx::StaticClass() {
  static const TzorExifClassRef<TzorExifShortEntryEx, TzorExifEntryClass> ref("TzorExifShortEntryEx");
  return ref;
}

const TzorExifEntryClass& TzorExifRationalEntryEx::StaticClass() {
  static const TzorExifClassRef<TzorExifRationalEntryEx, TzorExifEntryClass> ref("TzorExifRationalEntryEx");
  return ref;
}

const TzorExifEntryClass& TzorExifSRationalEntryEx::StaticClass() {
  static const TzorExifClassRef<TzorExifSRationalEntryEx, TzorExifEntryClass> ref("TzorExifSRationalEntryEx");
  return ref;
}

const TzorExifEntryClass& TzorExifDTEntryEx::StaticClass() {
  static const TzorExifClassRef<TzorExifDTEntryEx, TzorExifEntryClass> ref("TzorExifDTEntryEx");
  return ref;
}

const TzorExifOffsetEntryClass& TzorExifOffsetEntryEx::StaticClass() {
  static const TzorExifClassRef<TzorExifOffsetEntryEx, TzorExifOffsetEntryClass> ref("TzorExifOffsetEntryEx");
  return ref;
}

const TzorExifEntryClass& TzorExifApexRationalEntryEx::StaticClass() {
  static const TzorExifClassRef<TzorExifApexRationalEntryEx, TzorExifEntryClass> ref(
      "TzorExifApexRationalEntryEx");
  return ref;
}

std::string TzorExifApexRationalEntryEx::GetValue() const {
  // One fraction n/d of an APEX aperture value: the F-number is 2 to the power n/d/2.
  auto fNumber = [](int64_t ANumerator, int64_t ADenominator) {
    std::string number =
        ADenominator != 0
            ? "F " + FloatToText(std::pow(2.0, static_cast<double>(ANumerator) / ADenominator / 2), 2, false)
            : "?";
    return number + " (" + std::to_string(ANumerator) + "/" + std::to_string(ADenominator) + ")";
  };
  if (Data().ItemCount() == 1) {
    if (Data().Type_() == etyRational) {
      TzorExifRational value = Data().ItemRational(0);
      return fNumber(value.Numerator, value.Denominator);
    }
    if (Data().Type_() == etySRational) {
      TzorExifSRational value = Data().ItemSRational(0);
      return fNumber(value.Numerator, value.Denominator);
    }
  }
  return TzorExifEntry::GetValue();
}

// ---- directories ----

const TzorExifCustomIFDClass& TzorExifIFD::StaticClass() {
  static const TzorClassRef<TzorExifIFD, TzorExifCustomIFDClass> ref("TzorExifIFD");
  return ref;
}

void TzorExifIFD::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream) {
  TzorExifCustomIFD::LoadFromStream(AStart, AOffsetArray, AStream);
  // The next-IFD link follows the entries: every attempt leaves the position where it was.
  TzorPositionKeeper keeper(AStream);
  try {
    LoadThumbnail(AStream, AStart);
  } catch (const std::exception&) {
    // The entries stay; the directory has no thumbnail (or a partly filled one).
  }
}

int64_t TzorExifIFD::IntegerOf(TzorExifTag ATag) {
  TzorExifEntry* entry = FindEntry(ATag, false);
  int64_t value = 0;
  if (!entry || !entry->Data().TryAsInteger(value)) throw EzorExifException("No integer value");
  return value;
}

void TzorExifIFD::LoadThumbnail(TzorStream& AStream, int64_t AStart) {
  int64_t orientation = 0;
  if (TzorExifEntry* entry = FindEntry(0x0112, false); entry && entry->Data().TryAsInteger(orientation))
    SetThumbnailRotateMirror(static_cast<int32_t>(orientation));
  if (HasTag(0x0201) && HasTag(0x0202)) {
    const int64_t offset = IntegerOf(0x0201);
    if (offset < 1) return;
    // An empty length reads as 0: everything up to the end.
    const int64_t length = FindEntry(0x0202, false)->Data().ItemCount() > 0 ? IntegerOf(0x0202) : 0;
    ReadJpegThumbnail(AStream, AStart, offset, length);
    return;
  }
  if (LoadStripThumbnail(AStream, AStart)) return;
  LoadPointerThumbnail(AStream, AStart);
}

bool TzorExifIFD::LoadStripThumbnail(TzorStream& AStream, int64_t AStart) {
  for (TzorExifTag tag : {0x0100, 0x0101, 0x0102, 0x0103})
    if (!HasTag(tag)) return false;
  if (IntegerOf(0x0103) != 1 || !HasTag(0x0106) || !HasTag(0x0111) || !HasTag(0x0115) ||
      IntegerOf(0x0115) != 3 || !HasTag(0x0116) || !HasTag(0x0117))
    return false;
  // From here on this is the directory's picture, whether it can be built or not.
  const TzorExifData& bits = FindEntry(0x0102, false)->Data();
  if (bits.ItemCount() != 3) return true;
  for (int i = 0; i < 3; ++i)
    if (bits.ItemInteger(i) != 8) return true;
  const int64_t photometric = IntegerOf(0x0106);
  if (photometric != 2 && photometric != 6) return true;
  TzorStripPicture picture;
  picture.Width = IntegerOf(0x0100);
  picture.Height = IntegerOf(0x0101);
  picture.YCbCr = photometric == 6;
  picture.SubH = picture.SubV = 2;
  if (TzorExifEntry* subsampling = FindEntry(0x0212, false)) {
    const TzorExifData& data = subsampling->Data();
    picture.SubH = data.ItemCount() > 0 ? data.ItemInteger(0) : 0;
    picture.SubV = data.ItemCount() > 1 ? data.ItemInteger(1) : 0;
  }
  // Dimensions and subsampling come from the file: a picture no decoder would take gives no
  // thumbnail.
  const int64_t bytes = StripBitmapBytes(picture);
  if (bytes < 0 || !MayCopy(static_cast<uint64_t>(bytes))) return true;
  AStream.SetPosition(AStart + IntegerOf(0x0111));
  WriteStripBitmap(AStream, picture, ForceThumbnailStream());
  return true;
}

void TzorExifIFD::LoadPointerThumbnail(TzorStream& AStream, int64_t AStart) {
  // Some cameras point to their thumbnail with a LONG in the user comment tag.
  for (int i = 0; i < EntryCount(); ++i) {
    TzorExifEntry* entry = Entries(i);
    if (entry->Tag() != 0x9286 || entry->Type_() != etyLong) continue;
    try {
      int64_t offset = 0;
      if (!entry->Data().TryAsInteger(offset)) continue;
      TzorPositionKeeper keeper(AStream);
      AStream.SetPosition(AStart + offset);
      const int64_t count = AStream.Remaining();
      if (!MayCopy(static_cast<uint64_t>(count))) continue;
      TzorMemoryStream& thumbnail = ForceThumbnailStream();
      thumbnail.SetSize(count);
      AStream.ReadBuffer(thumbnail.Memory(), static_cast<size_t>(count));
      const uint8_t* bytes = thumbnail.Memory();
      if (count >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return;
      thumbnail.Clear();
    } catch (const std::exception&) {
      // Try the next one.
    }
  }
}

void TzorExifIFD::PostLoadFromStream(int64_t AStart, TzorStream& AStream) {
  const int64_t base = AStream.Position();
  TzorExifCustomIFD::PostLoadFromStream(AStart, AStream);
  ReadThumbnailFromTags(AStream, 0x0201, 0x0202, base);
}

const TzorExifCustomIFDClass& TzorExifGPSIFD::StaticClass() {
  static const TzorClassRef<TzorExifGPSIFD, TzorExifCustomIFDClass> ref("TzorExifGPSIFD");
  return ref;
}

const TzorExifEntryClass* TzorExifGPSIFD::GetDefaultEntryClass() const {
  return &TzorExifGPSEntry::StaticClass();
}

const TzorMetaObjectClass& TzorExifEx::StaticClass() {
  static const TzorClassRef<TzorExifEx, TzorMetaObjectClass> ref("TzorExifEx");
  return ref;
}

TzorExifIFD* TzorExifEx::IFD0() {
  if (IFDCount() == 0) AddIFD();
  return static_cast<TzorExifIFD*>(IFDs(0));
}

TzorExifIFD* TzorExifEx::IFD0ExifOffsetIFD0() {
  auto* pointer = static_cast<TzorExifExifOffsetEntry*>(
      IFD0()->FindEntryByClass(TzorExifExifOffsetEntry::StaticClass(), true));
  if (pointer->IFDCount() == 0) pointer->AddIFD();
  return static_cast<TzorExifIFD*>(pointer->IFDs(0));
}

// ---- GPS entries ----

const TzorExifEntryClass& TzorExifGPSEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifGPSEntry, TzorExifEntryClass> ref("TzorExifGPSEntry");
  return ref;
}

std::string TzorExifGPSEntry::GetName() const {
  return ExifNameOrDefault(GetExifGPSTagName(Tag()), Tag());
}

const TzorExifEntryClass& TzorExifGPSByteEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifGPSByteEntry, TzorExifEntryClass> ref("TzorExifGPSByteEntry");
  return ref;
}

std::string TzorExifGPSByteEntry::GetName() const {
  return ExifNameOrDefault(GetExifGPSTagName(Tag()), Tag());
}

const TzorExifEntryClass& TzorExifGPSVersionIDEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifGPSVersionIDEntry,
                                TzorExifTagClass<0x0000, TzorExifVersionEntryClass>>
      ref("TzorExifGPSVersionIDEntry");
  return ref;
}

std::string TzorExifGPSVersionIDEntry::GetValue() const {
  if (Data().ItemCount() == 4 && Data().ItemSize() == 1)
    if (std::string text = GetExifGPSVersionText(Data().RawData(), 4); !text.empty()) return text;
  return TzorExifEntry::GetValue();
}

// ---- cells of table values ----

const TzorMetaObjectClass& TzorExifEntryLineEntry::StaticClass() {
  static const TzorClassRef<TzorExifEntryLineEntry, TzorMetaObjectClass> ref("TzorExifEntryLineEntry");
  return ref;
}

const TzorMetaObjectClass& TzorExifEntryLineAnsiStringEntry::StaticClass() {
  static const TzorClassRef<TzorExifEntryLineAnsiStringEntry, TzorMetaObjectClass> ref(
      "TzorExifEntryLineAnsiStringEntry");
  return ref;
}

void TzorExifEntryLineAnsiStringEntry::ReadItem(TzorStream& AStream, bool ASwapBytes) {
  FData.clear();
  for (uint8_t b = ReadU8(AStream); b != 0; b = ReadU8(AStream)) FData += static_cast<char>(b);
}

std::string TzorExifEntryLineAnsiStringEntry::GetCellHtml() const {
  return "<td>" + HtmlEscape(platform::AnsiToUtf8(FData)) + "</td>";
}

const TzorMetaObjectClass& TzorExifEntryLineAnsiStringEntryEx::StaticClass() {
  static const TzorClassRef<TzorExifEntryLineAnsiStringEntryEx, TzorMetaObjectClass> ref(
      "TzorExifEntryLineAnsiStringEntryEx");
  return ref;
}

void TzorExifEntryLineAnsiStringEntryEx::ReadItem(TzorStream& AStream, bool ASwapBytes) {
  TzorExifEntryLineAnsiStringEntry::ReadItem(AStream, ASwapBytes);
  if (AStream.Position() < AStream.Size() && ReadU8(AStream) != 0)
    AStream.Seek(-1, TzorSeekOrigin::soCurrent);
}

const TzorMetaObjectClass& TzorExifEntryLineCFAEntry::StaticClass() {
  static const TzorClassRef<TzorExifEntryLineCFAEntry, TzorMetaObjectClass> ref("TzorExifEntryLineCFAEntry");
  return ref;
}

std::string TzorExifEntryLineCFAEntry::GetCellHtml() const {
  struct TzorCFAColor {
    const char* Name;
    const char* Html;
  };
  static constexpr TzorCFAColor kColors[] = {{"Red", "red"},    {"Green", "green"},     {"Blue", "blue"},
                                             {"Cyan", "aqua"},  {"Magenta", "fuchsia"}, {"Yellow", "yellow"},
                                             {"White", "white"}};
  // The codes 0 to 6, or the digits "0" to "6".
  const int index = FData < 7 ? FData : FData >= '0' && FData < '7' ? FData - '0' : -1;
  if (index < 0) return "<td>" + HtmlEscape("Unknown color (" + std::to_string(FData) + ")") + "</td>";
  return std::string("<td bgcolor=\"") + kColors[index].Html + "\">" + HtmlEscape(kColors[index].Name) +
         "</td>";
}

const TzorMetaObjectClass& TzorExifEntryLineSRationalEntry::StaticClass() {
  static const TzorClassRef<TzorExifEntryLineSRationalEntry, TzorMetaObjectClass> ref(
      "TzorExifEntryLineSRationalEntry");
  return ref;
}

void TzorExifEntryLineSRationalEntry::ReadItem(TzorStream& AStream, bool ASwapBytes) {
  uint32_t numerator = ReadU32LE(AStream), denominator = ReadU32LE(AStream);
  if (ASwapBytes) {
    numerator = SwapLong(numerator);
    denominator = SwapLong(denominator);
  }
  FData = {static_cast<TzorExifSLong>(numerator), static_cast<TzorExifSLong>(denominator)};
}

std::string TzorExifEntryLineSRationalEntry::GetCellHtml() const {
  return "<td>" + HtmlEscape(ExifRationalText(FData.Numerator, FData.Denominator)) + "</td>";
}

const TzorMetaObjectClass& TzorExifEntryLineShortEntry::StaticClass() {
  static const TzorClassRef<TzorExifEntryLineShortEntry, TzorMetaObjectClass> ref(
      "TzorExifEntryLineShortEntry");
  return ref;
}

void TzorExifEntryLineShortEntry::ReadItem(TzorStream& AStream, bool ASwapBytes) {
  FData = ReadU16LE(AStream);
  if (ASwapBytes) FData = SwapWord(FData);
}

const TzorMetaObjectClass& TzorExifEntryLine::StaticClass() {
  static const TzorClassRef<TzorExifEntryLine, TzorMetaObjectClass> ref("TzorExifEntryLine");
  return ref;
}

const TzorMetaObjectClass& TzorExifEntryLines::StaticClass() {
  static const TzorClassRef<TzorExifEntryLines, TzorMetaObjectClass> ref("TzorExifEntryLines");
  return ref;
}

// ---- table values ----

const TzorExifEntryClass& TzorExifLinesEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifLinesEntry, TzorExifEntryClass> ref("TzorExifLinesEntry");
  return ref;
}

void TzorExifLinesEntry::Clear() {
  FLines = nullptr;
  FCellCount = 0;
  TzorExifUndefinedEntryEx::Clear();
}

void TzorExifLinesEntry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                        TzorStream& AStream, TzorExifValueCount ACount) {
  TzorExifUndefinedEntryEx::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  if (Data().ItemSize() != 1) return;
  try {
    TzorMemoryStream& raw = Data().OriginalRawData();
    raw.SetPosition(0);
    uint16_t columns = ReadU16LE(raw), rows = ReadU16LE(raw);
    AdjustDimensions(columns, rows);
    bool swap = SwapBytes();
    if (swap) {
      columns = SwapWord(columns);
      rows = SwapWord(rows);
    }
    // Dimensions that are smaller the other way round were written in the other byte order.
    if (SwapWord(columns) < columns && SwapWord(rows) < rows) {
      columns = SwapWord(columns);
      rows = SwapWord(rows);
      swap = !swap;
    }
    if (columns == 0 || rows == 0) return;
    FLines = New<TzorExifEntryLines>(this);
    ReadLines(raw, columns, swap, rows);
  } catch (const std::exception&) {
    // The table keeps the rows read so far.
  }
}

void TzorExifLinesEntry::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                       const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  if (Data().ItemSize() != 1 || !FLines) {
    TzorExifUndefinedEntryEx::FillHTMLValue(AHtmlTab, AStrings, AImgRec, AColumns);
    return;
  }
  AStrings.push_back(AHtmlTab + "<table class=\"TableWithBorder\">");
  AStrings.push_back(AHtmlTab + "  <tbody>");
  for (int r = 0; r < FLines->ItemCount(); ++r) {
    TzorExifEntryLine* line = FLines->Lines(r);
    std::string cells;
    for (int c = 0; c < line->ItemCount(); ++c) cells += line->Cells(c)->GetCellHtml();
    AStrings.push_back(AHtmlTab + "    <tr>" + cells + "</tr>");
  }
  AStrings.push_back(AHtmlTab + "  </tbody>");
  AStrings.push_back(AHtmlTab + "</table>");
}

// ---- interpreted entries ----

std::string TzorExifExifVersionEntry::GetValue() const {
  std::string version = Version();
  return version.empty() ? TzorExifEntry::GetValue() : version;
}

std::string TzorExifExifVersionEntry::Version() const {
  if (Data().ItemCount() != 4 || Data().ItemSize() != 1) return {};
  return GetExifVersionText(Data().RawData(), 4);
}

void TzorExifExifVersionEntry::SetVersion(const std::string& AVersion) {
  const size_t point = AVersion.find('.');
  std::string digits =
      point == std::string::npos ? std::string() : AVersion.substr(0, point) + AVersion.substr(point + 1);
  if (point == 1) digits.insert(0, 1, '0');
  if (digits.size() != 4 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw EzorExifConvertError("'" + AVersion + "' is not a version");
  UndefinedData().SetRawData(digits.data(), digits.size());
}

std::string TzorExifComponentConfigurationEntry::GetValue() const {
  return GetExifComponentConfigurationText(Data().RawData(), static_cast<size_t>(Data().ByteLength()));
}

bool TzorExifUserCommentEntry::HasHeader() const {
  return Data().ItemSize() == 1 && Data().ByteLength() >= 8;
}

TzorExifUserCommentCharacterCode TzorExifUserCommentEntry::CharacterCode() const {
  if (!HasHeader()) return usccUnknown;
  for (int code = usccUndefined; code <= usccUnicode; ++code)
    if (std::memcmp(Data().RawData(), kCharacterCodeHeaders[code], 8) == 0)
      return static_cast<TzorExifUserCommentCharacterCode>(code);
  return usccUnknown;
}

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

void TzorExifUserCommentEntry::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                             const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  std::string comment = GetValue();
  while (!comment.empty() && (comment.back() == ' ' || comment.back() == '\0')) comment.pop_back();
  // A comment can be megabytes of text: it is cut like every other value.
  AStrings.push_back(AHtmlTab + HtmlEscape(std::string("(") + kCharacterCodeNames[CharacterCode()] + ") ") +
                     HtmlValueText(comment));
}

void TzorExifUserCommentEntry::SetCharacterCode(TzorExifUserCommentCharacterCode ACode) {
  if (ACode == usccUnknown) throw EzorExifException("Cannot set unknown value");
  std::string bytes(kCharacterCodeHeaders[ACode], 8);
  const size_t skip = HasHeader() ? 8 : 0;
  bytes.append(reinterpret_cast<const char*>(Data().RawData()) + skip,
               static_cast<size_t>(Data().ByteLength()) - skip);
  UndefinedData().SetRawData(bytes.data(), bytes.size());
}

void TzorExifUserCommentEntry::SetUserComment(const std::string& AText) {
  TzorExifUserCommentCharacterCode code = CharacterCode();
  if (code == usccUnknown) code = usccASCII;
  std::string bytes(kCharacterCodeHeaders[code], 8);
  bytes += code == usccUnicode ? Utf8ToUtf16LE(AText) : platform::Utf8ToAnsi(AText);
  UndefinedData().SetRawData(bytes.data(), bytes.size());
}

std::string TzorExifFlashEntry::GetValue() const {
  int64_t value = 0;
  return Data().TryAsInteger(value) ? GetExifFlashText(value) : TzorExifEntry::GetValue();
}

void TzorExifFlashEntry::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                       const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  std::string text = HtmlEscape(GetValue());
  ReplaceAll(text, ", ", "<br />");
  AStrings.push_back(AHtmlTab + text);
}

std::string TzorExifFileSourceEntry::GetValue() const {
  std::string text = GetExifFileSourceText(Data().RawData(), static_cast<size_t>(Data().ByteLength()));
  return text.empty() ? ExifUnknownValueText(*this) : text;
}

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

void TzorExifSpatialFrequencyResponseEntry::ReadLines(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes,
                                                      uint16_t ARows) {
  ReadNameRow<TzorExifEntryLineAnsiStringEntry>(AStream, AColumns);
  ReadRows<TzorExifEntryLineSRationalEntry>(AStream, AColumns, ASwapBytes, ARows);
}

void TzorExifCFAPatternEntry::AdjustDimensions(uint16_t& AColumns, uint16_t& ARows) {
  if (AColumns == 0x3230 && ARows == 0x3230) AColumns = ARows = 2;
}

void TzorExifCFAPatternEntry::ReadLines(TzorStream& AStream, uint16_t AColumns, bool ASwapBytes,
                                        uint16_t ARows) {
  ReadRows<TzorExifEntryLineCFAEntry>(AStream, AColumns, ASwapBytes, ARows);
}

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

std::string TzorExifSampleFormatEntry::GetValue() const {
  std::string text;
  for (int64_t i = 0, n = Data().ItemCount(); i < n; ++i) {
    int64_t code = 0;
    try {
      code = Data().ItemInteger(i);
    } catch (const EzorError&) {
      return ExifUnknownValueText(*this);
    }
    std::string description = kExifSampleFormatValues.Describe(code);
    if (description.empty()) continue;
    if (!text.empty()) text += ", ";
    text += description;
  }
  return text.empty() ? ExifUnknownValueText(*this) : text;
}

const TzorExifEntryClass& TzorExifXPEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifXPEntry, TzorExifXPEntryClass> ref("TzorExifXPEntry");
  return ref;
}

std::string TzorExifXPEntry::GetValue() const {
  const TzorMemoryStream& raw = Data().OriginalRawData();
  size_t units = static_cast<size_t>(raw.Size()) / 2;
  while (units > 0 && GetU16LE(raw.Memory() + 2 * (units - 1)) == 0) --units;
  return Utf16LEToUtf8(raw.Memory(), units);
}

// ---- class references ----

const TzorExifEntryClass& TzorExifProcessingSoftwareEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifProcessingSoftwareEntry, TzorExifTagClass<0x000B>> ref(
      "TzorExifProcessingSoftwareEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifMakeEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifMakeEntry, TzorExifTagClass<0x010F>> ref("TzorExifMakeEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifModelEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifModelEntry, TzorExifTagClass<0x0110>> ref("TzorExifModelEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifSoftwareEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifSoftwareEntry, TzorExifTagClass<0x0131>> ref("TzorExifSoftwareEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifDateTimeEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifDateTimeEntry, TzorExifTagClass<0x0132>> ref("TzorExifDateTimeEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifArtistEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifArtistEntry, TzorExifTagClass<0x013B>> ref("TzorExifArtistEntry");
  return ref;
}

const TzorExifOffsetEntryClass& TzorExifExifOffsetEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifExifOffsetEntry, TzorExifPointerClass<0x8769, TzorExifIFD>> ref(
      "TzorExifExifOffsetEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifExifVersionEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifExifVersionEntry, TzorExifTagClass<0x9000, TzorExifVersionEntryClass>>
      ref("TzorExifExifVersionEntry");
  return ref;
}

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

const TzorExifEntryClass& TzorExifSubfileTypeNewEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifSubfileTypeNewEntry, TzorExifTagClass<0x00FE>> ref(
      "TzorExifSubfileTypeNewEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifSubfileTypeOldEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifSubfileTypeOldEntry, TzorExifTagClass<0x00FF>> ref(
      "TzorExifSubfileTypeOldEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifCompressionEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifCompressionEntry, TzorExifTagClass<0x0103>> ref(
      "TzorExifCompressionEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifPhotometricInterpretationEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifPhotometricInterpretationEntry, TzorExifTagClass<0x0106>> ref(
      "TzorExifPhotometricInterpretationEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifThresholdingEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifThresholdingEntry, TzorExifTagClass<0x0107>> ref(
      "TzorExifThresholdingEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifFillOrderEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifFillOrderEntry, TzorExifTagClass<0x010A>> ref(
      "TzorExifFillOrderEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifPlanarConfigurationEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifPlanarConfigurationEntry, TzorExifTagClass<0x011C>> ref(
      "TzorExifPlanarConfigurationEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifOrientationEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifOrientationEntry, TzorExifTagClass<0x0112>> ref(
      "TzorExifOrientationEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifGrayResponseUnitEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifGrayResponseUnitEntry, TzorExifTagClass<0x0122>> ref(
      "TzorExifGrayResponseUnitEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifResolutionUnitEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifResolutionUnitEntry, TzorExifTagClass<0x0128>> ref(
      "TzorExifResolutionUnitEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifPredictorEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifPredictorEntry, TzorExifTagClass<0x013D>> ref(
      "TzorExifPredictorEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifCleanFaxDataEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifCleanFaxDataEntry, TzorExifTagClass<0x0147>> ref(
      "TzorExifCleanFaxDataEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifInkSetEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifInkSetEntry, TzorExifTagClass<0x014C>> ref("TzorExifInkSetEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifSampleFormatEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifSampleFormatEntry, TzorExifTagClass<0x0153>> ref(
      "TzorExifSampleFormatEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifIndexedEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifIndexedEntry, TzorExifTagClass<0x015A>> ref("TzorExifIndexedEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifOPIProxyEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifOPIProxyEntry, TzorExifTagClass<0x015F>> ref("TzorExifOPIProxyEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifProfileTypeEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifProfileTypeEntry, TzorExifTagClass<0x0191>> ref(
      "TzorExifProfileTypeEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifFaxProfileEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifFaxProfileEntry, TzorExifTagClass<0x0192>> ref(
      "TzorExifFaxProfileEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifJpegProcEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifJpegProcEntry, TzorExifTagClass<0x0200>> ref("TzorExifJpegProcEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifYCbCrPositioningEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifYCbCrPositioningEntry, TzorExifTagClass<0x0213>> ref(
      "TzorExifYCbCrPositioningEntry");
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

const TzorExifEntryClass& TzorExifFocalPlaneResolutionUnitEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifFocalPlaneResolutionUnitEntry, TzorExifTagClass<0xA210>> ref(
      "TzorExifFocalPlaneResolutionUnitEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifFocalPlaneResolutionUnit9210Entry::StaticClass() {
  static const TzorExifClassRef<TzorExifFocalPlaneResolutionUnit9210Entry, TzorExifTagClass<0x9210>> ref(
      "TzorExifFocalPlaneResolutionUnit9210Entry");
  return ref;
}

const TzorExifEntryClass& TzorExifPixelFormatEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifPixelFormatEntry, TzorExifTagClass<0xBC01>> ref(
      "TzorExifPixelFormatEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifTransformationEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifTransformationEntry, TzorExifTagClass<0xBC02>> ref(
      "TzorExifTransformationEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifUncompressedEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifUncompressedEntry, TzorExifTagClass<0xBC03>> ref(
      "TzorExifUncompressedEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifImageDataDiscardEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifImageDataDiscardEntry, TzorExifTagClass<0xBCC4>> ref(
      "TzorExifImageDataDiscardEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifAlphaDataDiscardEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifAlphaDataDiscardEntry, TzorExifTagClass<0xBCC5>> ref(
      "TzorExifAlphaDataDiscardEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifCFALayoutEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifCFALayoutEntry, TzorExifTagClass<0xC617>> ref(
      "TzorExifCFALayoutEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifMakerNoteSafetyEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifMakerNoteSafetyEntry, TzorExifTagClass<0xC635>> ref(
      "TzorExifMakerNoteSafetyEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifProfileEmbedPolicyEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifProfileEmbedPolicyEntry, TzorExifTagClass<0xC6FD>> ref(
      "TzorExifProfileEmbedPolicyEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifPreviewColorSpaceEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifPreviewColorSpaceEntry, TzorExifTagClass<0xC71A>> ref(
      "TzorExifPreviewColorSpaceEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifInteroperabilityVersion::StaticClass() {
  static const TzorExifClassRef<TzorExifInteroperabilityVersion,
                                TzorExifTagClass<0x0002, TzorExifVersionEntryClass>>
      ref("TzorExifInteroperabilityVersion");
  return ref;
}

const TzorExifOffsetEntryClass& TzorExifGPSInfoEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifGPSInfoEntry, TzorExifPointerClass<0x8825, TzorExifGPSIFD>> ref(
      "TzorExifGPSInfoEntry");
  return ref;
}

const TzorExifOffsetEntryClass& TzorExifInteroperabilityIFDPointerOffsetEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifInteroperabilityIFDPointerOffsetEntry,
                                TzorExifPointerClass<0xA005, TzorExifIFD>>
      ref("TzorExifInteroperabilityIFDPointerOffsetEntry");
  return ref;
}

// ---- registration ----

void RegisterExifEntryClasses() {
  // Searched from the last to the first: maker-note classes registered after these win.
  static const TzorExifEntryClass* const kMainClasses[] = {
      &TzorExifProcessingSoftwareEntry::StaticClass(),
      &TzorExifMakeEntry::StaticClass(),
      &TzorExifModelEntry::StaticClass(),
      &TzorExifSoftwareEntry::StaticClass(),
      &TzorExifDateTimeEntry::StaticClass(),
      &TzorExifArtistEntry::StaticClass(),
      &TzorExifExifOffsetEntry::StaticClass(),
      &TzorExifExifVersionEntry::StaticClass(),
      &TzorExifFlashPixVersionEntry::StaticClass(),
      &TzorExifColorSpaceEntry::StaticClass(),
      &TzorExifComponentConfigurationEntry::StaticClass(),
      &TzorExifCompressedBitsPerPixelEntry::StaticClass(),
      &TzorExifUserCommentEntry::StaticClass(),
      &TzorExifDateTimeOriginalEntry::StaticClass(),
      &TzorExifDateTimeDigizedEntry::StaticClass(),
      &TzorExifExposureTimeEntry::StaticClass(),
      &TzorExifFNumberEntry::StaticClass(),
      &TzorExifExposureProgramEntry::StaticClass(),
      &TzorExifISOSpeedRatingEntry::StaticClass(),
      &TzorExifOECFEntry::StaticClass(),
      &TzorExifShutterSpeedValueEntry::StaticClass(),
      &TzorExifApertureValueEntry::StaticClass(),
      &TzorExifBrightnessValueEntry::StaticClass(),
      &TzorExifBrightnessValueEntryFE53::StaticClass(),
      &TzorExifExposureBiasValueEntry::StaticClass(),
      &TzorExifMaxApertureValueEntry::StaticClass(),
      &TzorExifSubjectDistanceEntry::StaticClass(),
      &TzorExifMeteringModeEntry::StaticClass(),
      &TzorExifLightSourceEntry::StaticClass(),
      &TzorExifFlashEntry::StaticClass(),
      &TzorExifFocalLengthEntry::StaticClass(),
      &TzorExifSubjectAreaEntry::StaticClass(),
      &TzorExifFlashEnergyEntry::StaticClass(),
      &TzorExifFlashEnergyEntry920B::StaticClass(),
      &TzorExifSpatialFrequencyResponseEntry::StaticClass(),
      &TzorExifExposureIndexEntry::StaticClass(),
      &TzorExifExposureIndexEntry9215::StaticClass(),
      &TzorExifSensingMethodEntry::StaticClass(),
      &TzorExifSensingMethod9217Entry::StaticClass(),
      &TzorExifFileSourceEntry::StaticClass(),
      &TzorExifSceneTypeEntry::StaticClass(),
      &TzorExifCFAPatternEntry::StaticClass(),
      &TzorExifCustomRenderedEntry::StaticClass(),
      &TzorExifExposureModeEntry::StaticClass(),
      &TzorExifWhiteBalanceEntry::StaticClass(),
      &TzorExifWhiteBalanceFE4EEntry::StaticClass(),
      &TzorExifDigitalZoomRatioEntry::StaticClass(),
      &TzorExifFocalLengthIn35mmFilmEntry::StaticClass(),
      &TzorExifSceneCaptureTypeEntry::StaticClass(),
      &TzorExifGainControlEntry::StaticClass(),
      &TzorExifContrastEntry::StaticClass(),
      &TzorExifContrastFE54Entry::StaticClass(),
      &TzorExifSaturationEntry::StaticClass(),
      &TzorExifSaturationFE55Entry::StaticClass(),
      &TzorExifSharpnessEntry::StaticClass(),
      &TzorExifSharpnessFE56Entry::StaticClass(),
      &TzorExifDeviceSettingDescriptionEntry::StaticClass(),
      &TzorExifSubjectDistanceRangeEntry::StaticClass(),
      &TzorExifImageUniqueIDEntry::StaticClass(),
      &TzorExifSubfileTypeNewEntry::StaticClass(),
      &TzorExifSubfileTypeOldEntry::StaticClass(),
      &TzorExifCompressionEntry::StaticClass(),
      &TzorExifPhotometricInterpretationEntry::StaticClass(),
      &TzorExifThresholdingEntry::StaticClass(),
      &TzorExifFillOrderEntry::StaticClass(),
      &TzorExifPlanarConfigurationEntry::StaticClass(),
      &TzorExifOrientationEntry::StaticClass(),
      &TzorExifGrayResponseUnitEntry::StaticClass(),
      &TzorExifResolutionUnitEntry::StaticClass(),
      &TzorExifPredictorEntry::StaticClass(),
      &TzorExifCleanFaxDataEntry::StaticClass(),
      &TzorExifInkSetEntry::StaticClass(),
      &TzorExifSampleFormatEntry::StaticClass(),
      &TzorExifIndexedEntry::StaticClass(),
      &TzorExifOPIProxyEntry::StaticClass(),
      &TzorExifProfileTypeEntry::StaticClass(),
      &TzorExifFaxProfileEntry::StaticClass(),
      &TzorExifJpegProcEntry::StaticClass(),
      &TzorExifYCbCrPositioningEntry::StaticClass(),
      &TzorExifCalibrationIlluminant1Entry::StaticClass(),
      &TzorExifCalibrationIlluminant2Entry::StaticClass(),
      &TzorExifFocalPlaneResolutionUnitEntry::StaticClass(),
      &TzorExifFocalPlaneResolutionUnit9210Entry::StaticClass(),
      &TzorExifPixelFormatEntry::StaticClass(),
      &TzorExifTransformationEntry::StaticClass(),
      &TzorExifUncompressedEntry::StaticClass(),
      &TzorExifImageDataDiscardEntry::StaticClass(),
      &TzorExifAlphaDataDiscardEntry::StaticClass(),
      &TzorExifCFALayoutEntry::StaticClass(),
      &TzorExifMakerNoteSafetyEntry::StaticClass(),
      &TzorExifProfileEmbedPolicyEntry::StaticClass(),
      &TzorExifPreviewColorSpaceEntry::StaticClass(),
      &TzorExifInteroperabilityVersion::StaticClass(),
      &TzorExifGPSInfoEntry::StaticClass(),
      &TzorExifInteroperabilityIFDPointerOffsetEntry::StaticClass(),
      &TzorExifExifPrintIM::StaticClass(),
      &TzorExifXPEntry::StaticClass(),
  };
  for (const TzorExifEntryClass* entryClass : kMainClasses) RegisterExifEntryClass(entryClass);
  RegisterExifGPSEntryClass(&TzorExifGPSVersionIDEntry::StaticClass());
}

}  // namespace zor
