/*
 * Reads a list of Photoshop image-resource blocks and shows it as HTML rows. Each block is a
 * 4-byte marker, a 16-bit big-endian identifier, a length-prefixed name padded to an even size,
 * and a 32-bit big-endian size followed by data padded to an even size. For each block,
 * LoadFromStream asks the registered block classes, newest first, which one claims it and creates
 * that class as a child. The block's ReadBlock reads the header, takes the data and hands an
 * in-memory copy to LoadData. Subclasses decode resolution, JPEG quality, print flags, version,
 * digest, thumbnails, EXIF and XMP, and any other block shows as a hex dump.
 * Register8BIMBlockClasses must run before any list is loaded.
 */
#include "photoshop/zor8BIM.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "exif/zorExifEx.h"
#include "meta/zorMetaHtml.h"
#include "platform/zorPlatform.h"
#include "platform/zorUtf.h"

namespace zor {

namespace {

// Photoshop writes each resource once (paths up to a thousand times); a list of tiny blocks costs
// a node each, many times its bytes, so a damaged list stops here.
constexpr int kMaxBlocks = 16384;

// Names for the known identifiers, shown as they stand. The table must stay in ascending code
// order, which the static_assert below enforces at build time. Path identifiers are not listed
// here because IsPathID covers them.
constexpr TzorBlockNameRec kBlockNames[] = {
    {1000, "Photoshop2Info?"},
    {1001, "MacintoshPrintInfo?"},
    {1002, "XMLData"},
    {1003, "Photoshop2ColorTable?"},
    {1005, "ResolutionInfo"},
    {1006, "AlphaChannelNames"},
    {1007, "DisplayInfo"},
    {1008, "Caption?"},
    {1009, "BorderInformation?"},
    {1010, "BackgroundColor?"},
    {1011, "PrintFlags"},
    {1012, "BW_HalftoningInfo?"},
    {1013, "ColorHalftoningInfo?"},
    {1014, "DuotoneHalftoningInfo?"},
    {1015, "BW_TransferFunc?"},
    {1016, "ColorTransferFunc?"},
    {1017, "DuotoneTransferFunc?"},
    {1018, "DuotoneImageInfo?"},
    {1019, "EffectiveBW?"},
    {1020, "Obsolete1?"},
    {1021, "EPSOptions?"},
    {1022, "QuickMaskInfo?"},
    {1023, "Obsolete2"},
    {1024, "LayerStateInfo?"},
    {1025, "WorkingPath?"},
    {1026, "LayersGroupInfo?"},
    {1027, "Obsolete3?"},
    {1028, "IPTC"},
    {1029, "RawImageMode?"},
    {1030, "JPEG quality"},
    {1032, "GridGuidesInfo?"},
    {1033, "Thumbnail"},
    {1034, "CopyrightFlag"},
    {1035, "URL"},
    {1036, "Thumbnail"},
    {1037, "GlobalAngle"},
    {1038, "ColorSamplersResource??"},
    {1039, "ICC Profile"},
    {1040, "Watermark?"},
    {1041, "ICC_Untagged?"},
    {1042, "EffectsVisible?"},
    {1043, "SpotHalftone?"},
    {1044, "IDsBaseValue?"},
    {1045, "UnicodeAlphaChannelNames"},
    {1046, "IndexedColorTableCount?"},
    {1047, "TansparentIndex?"},
    {1049, "Global Altitude?"},
    {1050, "Slices?"},
    {1051, "WorkflowURL?"},
    {1052, "JumpToXPEP?"},
    {1053, "AlphaIdentifiers"},
    {1054, "URLList?"},
    {1057, "Version info"},
    {1058, "Exif"},
    {1060, "XMP"},
    {1061, "IPTCDigest"},
    {1062, "PrintScale?"},
    {1064, "PixelAspectRatio?"},
    {1065, "LayerComps?"},
    {1066, "AlternateDuotoneColors?"},
    {1067, "AlternateSpotColors?"},
    {1079, "Printer setup"},
    {2999, "ClippingPathName?"},
    {10000, "PrintFlagsInfo?"},
};
static_assert(IsAscendingByCode(kBlockNames));

// Path resources share the inclusive range 2000..2998 and all get one name. 2999 lies outside the
// range and takes its own row in the table.
constexpr bool IsPathID(Tzor8BIMID AID) {
  return AID >= 2000 && AID <= 2998;
}

// A function-local static exists from first use, whatever order static initialisation runs in.
// Entries are kept in registration order, and Find8BIMBlockClass walks them from the back.
std::vector<const Tzor8BIMBlockClass*>& BlockRegistry() {
  static std::vector<const Tzor8BIMBlockClass*> registry;
  return registry;
}

// A Unicode string: a 32-bit count of UTF-16 units (cut to what the data holds), then the units.
std::string ReadUnicodeString(TzorStream& AStream) {
  // The count is cut to the whole units left, so a damaged count cannot size a huge vector. For
  // example, a count of 1000 with 10 bytes left reads 5 units.
  uint32_t count = ReadU32BE(AStream);
  count = static_cast<uint32_t>(std::min<int64_t>(count, AStream.Remaining() / 2));
  std::vector<char16_t> units(count);
  for (uint32_t i = 0; i < count; ++i) units[i] = static_cast<char16_t>(ReadU16BE(AStream));
  return Utf16ToUtf8(units.data(), units.size());
}

}  // namespace

// A is the integer part and B the fraction in 65536ths. For example, A = 72 and B = 32768 give
// "72.5".
std::string AdobeFixedToText(TzorAdobeFixed AValue) {
  // Rounding to three decimals may carry into the integer part (72 + 65535/65536 is "73").
  return FloatToText(AValue.A + AValue.B / 65536.0, 3, false);
}

std::string AdobeUnitText(int AUnit) {
  // Units 1..5 map to indices 0..4. Zero, negative values and anything above 5 go to
  // UnknownValueText.
  static constexpr const char* kUnits[] = {"Inch", "Centimetrer", "Point", "Pic", "Column"};
  return AUnit >= 1 && AUnit <= 5 ? std::string(kUnits[AUnit - 1]) : UnknownValueText(AUnit);
}

const char* Find8BIMBlockName(Tzor8BIMID AID) {
  // Gives nullptr for identifiers missing from the table, including the path range.
  const TzorBlockNameRec* row = FindCodeRow(kBlockNames, AID);
  return row ? row->Name : nullptr;
}

// ---- registry ----

void Tzor8BIMBlockClass::Skip(TzorStream& AStream) const {
  // Skips the 4-byte marker and the 2-byte identifier. The length byte and the name then take an
  // even count: a length of 0 adds one pad byte, while a length of 3 takes just 3. The data is
  // padded the same way, so a size of 5 skips 6 bytes.
  AStream.Seek(6, TzorSeekOrigin::soCurrent);
  const uint8_t nameLength = ReadU8(AStream);
  AStream.Seek(nameLength + (nameLength % 2 == 0 ? 1 : 0), TzorSeekOrigin::soCurrent);
  const uint32_t size = ReadU32BE(AStream);
  AStream.Seek(static_cast<int64_t>(size) + (size % 2), TzorSeekOrigin::soCurrent);
}

void Register8BIMBlockClass(const Tzor8BIMBlockClass* AClass) {
  // Later registrations are tried first, so a class registered after another with the same test
  // wins.
  BlockRegistry().push_back(AClass);
}

void Get8BIMBlockClassList(std::vector<const Tzor8BIMBlockClass*>& AList) {
  AList.insert(AList.end(), BlockRegistry().begin(), BlockRegistry().end());
}

void Clear8BIMBlockClassRegistry() {
  BlockRegistry().clear();
}

const Tzor8BIMBlockClass* Find8BIMBlockClass(TzorStream& AStream) {
  Tzor8BIMMarker marker;
  Tzor8BIMID id;
  {
    // The keeper restores the position, which leaves the stream at the block's start for ReadBlock
    // to read the header again.
    TzorPositionKeeper keeper(AStream);
    marker = ReadU32LE(AStream);
    id = ReadU16BE(AStream);
  }
  const auto& registry = BlockRegistry();
  for (auto it = registry.rbegin(); it != registry.rend(); ++it) {
    try {
      // A class whose test throws counts as not claiming the block, and the search goes on with
      // older classes.
      if ((*it)->IsBlock(marker, id)) return *it;
    } catch (const std::exception&) {
      // A class that cannot tell does not take the block.
    }
  }
  // With no claimant, LoadFromStream stops reading the list.
  return nullptr;
}

// ---- Tzor8BIM ----

const TzorMetaObjectClass& Tzor8BIM::StaticClass() {
  static const TzorClassRef<Tzor8BIM, TzorMetaObjectClass> ref("Tzor8BIM");
  return ref;
}

Tzor8BIMBlock* Tzor8BIM::Blocks(int AIndex) const {
  // The cast relies on each child being a block, as LoadFromStream creates them.
  return static_cast<Tzor8BIMBlock*>(GetItem(AIndex));
}

void Tzor8BIM::LoadFromStream(TzorStream& AStream) {
  // Reading ends at the end of the stream, at kMaxBlocks children, or at the first block no class
  // claims. Each ReadBlock leaves the stream past its block's padding.
  while (AStream.Position() < AStream.Size() && BlockCount() < kMaxBlocks) {
    const Tzor8BIMBlockClass* blockClass = Find8BIMBlockClass(AStream);
    if (!blockClass) break;
    // A block too large to hold is not decoded: it stays on the file and shows as bytes, named
    // by its identifier all the same.
    if (Tzor8BIMBlock::PeekDataSize(AStream) > kMaxHeldUnitBytes && AStream.Window(0, 0))
      blockClass = &Tzor8BIMBlock::StaticClass();
    // Create makes the block a child of this list before it reads itself. For blocks over
    // kMaxHeldUnitBytes the base class stands in, so no LoadData decodes file-held bytes.
    static_cast<Tzor8BIMBlock*>(blockClass->Create(this))->ReadBlock(AStream);
  }
}

void Tzor8BIM::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                           const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // The list makes no row of its own; only its blocks appear.
  FillHTMLChildRows(AHtmlTab, ALevel, AStrings, AImgRec, AColumns);
}

// ---- Tzor8BIMBlock ----

const Tzor8BIMBlockClass& Tzor8BIMBlock::StaticClass() {
  static const TzorClassRef<Tzor8BIMBlock, Tzor8BIMBlockClass> ref("Tzor8BIMBlock");
  return ref;
}

void Tzor8BIMBlock::AfterConstruction() {
  // Defaults come from the class, so a block built without ReadBlock still carries its class's
  // marker and identifier. ReadBlock overwrites both.
  FMarker = BlockClass().GetMarker();
  FID = BlockClass().GetID();
  inherited::AfterConstruction();
}

void Tzor8BIMBlock::ReadBlock(TzorStream& AStream) {
  FMarker = ReadU32LE(AStream);
  FID = ReadU16BE(AStream);
  const uint8_t nameLength = ReadU8(AStream);
  const std::string name = ReadBytes(AStream, nameLength);
  // Length byte and name together take an even number of bytes.
  if (nameLength % 2 == 0) AStream.Seek(1, TzorSeekOrigin::soCurrent);
  FName = platform::AnsiToUtf8(name);
  const uint32_t size = ReadU32BE(AStream);
  // A block cut short by the stream end takes only the bytes that remain.
  const int64_t count = std::min<int64_t>(size, AStream.Remaining());
  FData.Clear();
  FFileData.reset();
  if (count > 0) {
    const int64_t start = AStream.Position();
    try {
      std::unique_ptr<TzorStream> bytes = TakeUnitBytes(AStream, count);
      // TakeUnitBytes hands back either a memory copy, which is decoded, or a stream left on the
      // file, which is kept undecoded for the hex dump.
      if (auto* held = dynamic_cast<TzorMemoryStream*>(bytes.get())) {
        FData = std::move(*held);
        FData.SetPosition(0);
        LoadData(FData);
      } else {
        FFileData = std::move(bytes);
      }
    } catch (const std::exception&) {
      // The block keeps what it decoded; the list goes on with the next block.
    }
    // Reset from the start whether LoadData read part, all or none of the data, or threw, so the
    // next header is found.
    AStream.SetPosition(start + count);
  }
  // Padding follows the declared size, not the clipped count.
  if (size % 2 != 0) AStream.Seek(1, TzorSeekOrigin::soCurrent);
}

// Reads the 7 header bytes (marker, identifier, name length), skips the padded name and returns
// the declared size. It gives 0 when the header or size is cut short, and the keeper restores the
// position either way.
uint32_t Tzor8BIMBlock::PeekDataSize(TzorStream& AStream) {
  TzorPositionKeeper keeper(AStream);
  uint8_t head[7];
  if (AStream.Read(head, sizeof(head)) != sizeof(head)) return 0;
  AStream.Seek(head[6] + (head[6] % 2 == 0 ? 1 : 0), TzorSeekOrigin::soCurrent);
  uint8_t size[4];
  return AStream.Read(size, sizeof(size)) == sizeof(size) ? GetU32BE(size) : 0;
}

std::string Tzor8BIMBlock::Name() const {
  // The order is: the block's own name, the path range, the table, then "Block " with the
  // identifier in four hex digits.
  if (!FName.empty()) return FName;
  if (IsPathID(FID)) return "Path Information?";
  if (const char* name = Find8BIMBlockName(FID)) return name;
  return "Block " + IntToHex(FID, 4);
}

void Tzor8BIMBlock::GetHTMLColumns(TzorHTMLColumns& AColumns) {
  AColumns.Include(colTag);
  AColumns.Include(colID);
  AColumns.Include(colSize);
  AColumns.Include(colValue);
  inherited::GetHTMLColumns(AColumns);
}

TzorErrorType Tzor8BIMBlock::GetHTMLColumnType(TzorHTMLColumn AColumn) {
  if (AColumn != colTag) return etNoError;
  const bool known = IsPathID(FID) || Find8BIMBlockName(FID) != nullptr;
  // Warns when the block carries its own name or its identifier is unknown.
  return !FName.empty() || !known ? etWarning : etNoError;
}

std::string Tzor8BIMBlock::GetHTMLColumnValue(TzorHTMLColumn AColumn) {
  switch (AColumn) {
    case colTag:
      return Name();
    case colID:
      return IntToHex(FID, 4);
    case colSize:
      return std::to_string(DataSize());
    default:
      return inherited::GetHTMLColumnValue(AColumn);
  }
}

void Tzor8BIMBlock::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                  const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // File-held bytes are dumped when present, otherwise the memory copy. The position is reset
  // because LoadData left it at the end.
  TzorStream& data = FFileData ? *FFileData : static_cast<TzorStream&>(FData);
  data.SetPosition(0);
  HtmlHexDump(AStrings, AHtmlTab, data);
}

void Html8BIMValueTable(TzorStrings& AStrings, const std::string& AHtmlTab,
                        const std::vector<std::pair<std::string, std::string>>& ARows, bool ABordered) {
  // ABordered picks the table class and the header row's indent. Labels and values are
  // HTML-escaped.
  AStrings.push_back(AHtmlTab + (ABordered ? "<table class=\"TableWithBorder\">" : "<table>"));
  AStrings.push_back(AHtmlTab + "  <tbody>");
  AStrings.push_back(AHtmlTab + (ABordered ? "  " : "    ") + "<tr><th>Tag</th><th>Value</th></tr>");
  for (const auto& [label, value] : ARows)
    AStrings.push_back(AHtmlTab + "    <tr><td>" + HtmlEscape(label) + "</td><td>" + HtmlEscape(value) +
                       "</td></tr>");
  AStrings.push_back(AHtmlTab + "  </tbody>");
  AStrings.push_back(AHtmlTab + "</table>");
}

// ---- catch-all blocks ----

const Tzor8BIMBlockClass& TzorPHUTBlock::StaticClass() {
  static const TzorClassRef<TzorPHUTBlock, TzorPHUTBlockClass> ref("TzorPHUTBlock");
  return ref;
}

const Tzor8BIMBlockClass& Tzor8BIMAnyBlock::StaticClass() {
  static const TzorClassRef<Tzor8BIMAnyBlock, Tzor8BIMAnyBlockClass> ref("Tzor8BIMAnyBlock");
  return ref;
}

// ---- string lists ----

const Tzor8BIMBlockClass& Tzor8BIMAStringListBlock::StaticClass() {
  static const TzorClassRef<Tzor8BIMAStringListBlock, Tzor8BIMBlockClass> ref("Tzor8BIMAStringListBlock");
  return ref;
}

void Tzor8BIMAStringListBlock::Clear() {
  FList.clear();
  inherited::Clear();
}

void Tzor8BIMAStringListBlock::LoadData(TzorMemoryStream& AData) {
  // Each entry is a length byte followed by that many bytes, cut to what remains. A length of 0
  // adds an empty entry, and reading stops only when no bytes remain.
  FList.clear();
  // Photoshop writes the names as length-prefixed strings, one after another.
  while (AData.Remaining() > 0) {
    const uint8_t length = ReadU8(AData);
    const auto count = static_cast<size_t>(std::min<int64_t>(length, AData.Remaining()));
    FList.push_back(platform::AnsiToUtf8(ReadBytes(AData, count)));
  }
}

void Tzor8BIMAStringListBlock::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                             const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // "<br />" separates entries, so the last one has none.
  for (size_t i = 0; i < FList.size(); ++i)
    AStrings.push_back(AHtmlTab + HtmlEscape(FList[i]) + (i + 1 < FList.size() ? "<br />" : ""));
}

const Tzor8BIMBlockClass& Tzor8BIMWStringListBlock::StaticClass() {
  static const TzorClassRef<Tzor8BIMWStringListBlock, Tzor8BIMBlockClass> ref("Tzor8BIMWStringListBlock");
  return ref;
}

void Tzor8BIMWStringListBlock::LoadData(TzorMemoryStream& AData) {
  FList.clear();
  while (AData.Remaining() > 0) FList.push_back(ReadUnicodeString(AData));
}

const Tzor8BIMBlockClass& Tzor8BIMAlphaChannelNamesBlock::StaticClass() {
  static const TzorClassRef<Tzor8BIMAlphaChannelNamesBlock, Tzor8BIMBlockClassOf<1006>> ref(
      "Tzor8BIMAlphaChannelNamesBlock");
  return ref;
}

const Tzor8BIMBlockClass& Tzor8BIMUnicodeAlphaChannelNamesBlock::StaticClass() {
  static const TzorClassRef<Tzor8BIMUnicodeAlphaChannelNamesBlock, Tzor8BIMBlockClassOf<1045>> ref(
      "Tzor8BIMUnicodeAlphaChannelNamesBlock");
  return ref;
}

// ---- resolution information ----

const Tzor8BIMBlockClass& Tzor8BIMResolutionInfoBlock::StaticClass() {
  static const TzorClassRef<Tzor8BIMResolutionInfoBlock, Tzor8BIMBlockClassOf<1005>> ref(
      "Tzor8BIMResolutionInfoBlock");
  return ref;
}

void Tzor8BIMResolutionInfoBlock::LoadData(TzorMemoryStream& AData) {
  uint8_t b[16];
  // Sixteen bytes hold two groups, each a 16.16 fixed resolution, a resolution unit and a display
  // unit.
  AData.ReadBuffer(b, sizeof(b));
  auto s16 = [&b](int AAt) { return static_cast<int16_t>(GetU16BE(b + AAt)); };
  FRec.hRes = {s16(0), GetU16BE(b + 2)};
  FRec.hResUnit = s16(4);
  FRec.widthUnit = s16(6);
  FRec.vRes = {s16(8), GetU16BE(b + 10)};
  FRec.vResUnit = s16(12);
  FRec.heightUnit = s16(14);
}

void Tzor8BIMResolutionInfoBlock::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                                const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  Html8BIMValueTable(AStrings, AHtmlTab,
                     {{"X resolution", AdobeFixedToText(FRec.hRes)},
                      {"X resolution unit", AdobeUnitText(FRec.hResUnit)},
                      {"Display width as", AdobeUnitText(FRec.widthUnit)},
                      {"Y resolution", AdobeFixedToText(FRec.vRes)},
                      {"Y resolution unit", AdobeUnitText(FRec.vResUnit)},
                      {"Display height as", AdobeUnitText(FRec.heightUnit)}},
                     false);
}

// ---- JPEG quality ----

const Tzor8BIMBlockClass& Tzor8BIMJPEGQualityBlock::StaticClass() {
  static const TzorClassRef<Tzor8BIMJPEGQualityBlock, Tzor8BIMBlockClassOf<1030>> ref(
      "Tzor8BIMJPEGQualityBlock");
  return ref;
}

void Tzor8BIMJPEGQualityBlock::LoadData(TzorMemoryStream& AData) {
  uint8_t b[7];
  // Three signed 16-bit words are followed by one byte.
  AData.ReadBuffer(b, sizeof(b));
  FRec = {static_cast<int16_t>(GetU16BE(b)), static_cast<int16_t>(GetU16BE(b + 2)),
          static_cast<int16_t>(GetU16BE(b + 4)), b[6]};
}

void Tzor8BIMJPEGQualityBlock::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                             const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  std::string format;
  switch (FRec.Format) {
    case 0:
      format = "Standard";
      break;
    case 1:
      format = "Optimised";
      break;
    case 257:
      format = "Progressive";
      break;
    default:
      format = UnknownValueText(FRec.Format);
  }
  std::vector<std::pair<std::string, std::string>> rows = {
      {"Quality", std::to_string(FRec.Quality + 4) + " of 12"}, {"Format", format}};
  if (FRec.Format == 257) rows.emplace_back("Scans", std::to_string(FRec.Scans + 2));
  Html8BIMValueTable(AStrings, AHtmlTab, rows, false);
}

// ---- print flags ----

const Tzor8BIMBlockClass& Tzor8BIMPrintFlagsInfoBlock::StaticClass() {
  static const TzorClassRef<Tzor8BIMPrintFlagsInfoBlock, Tzor8BIMBlockClassOf<10000>> ref(
      "Tzor8BIMPrintFlagsInfoBlock");
  return ref;
}

void Tzor8BIMPrintFlagsInfoBlock::LoadData(TzorMemoryStream& AData) {
  // A short block leaves zeros.
  uint8_t b[10] = {};
  // Read, not ReadBuffer, so missing bytes stay zero instead of stopping the block.
  AData.Read(b, sizeof(b));
  FRec = {GetU16BE(b), b[2], b[3], GetU32BE(b + 4), static_cast<int16_t>(GetU16BE(b + 8))};
}

void Tzor8BIMPrintFlagsInfoBlock::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                                const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  std::string bleed;
  switch (FRec.BleedUnits) {
    case 1:
      // Unit 1 treats the width as 16.16 fixed, so 98304 shows "1.5". Units 2 and 3 use their own
      // divisors, and others show the raw number.
      bleed = FloatToText(FRec.BleedWidth / 65536.0, 3, false);
      break;
    case 2:
      bleed = FloatToText(FRec.BleedWidth / 2580.0, 2, false);
      break;
    case 3:
      bleed = FloatToText(FRec.BleedWidth / 910.0, 2, false);
      break;
    default:
      bleed = std::to_string(FRec.BleedWidth);
  }
  Html8BIMValueTable(AStrings, AHtmlTab,
                     {{"Version", std::to_string(FRec.Version)},
                      {"Bleed width", bleed},
                      {"Bleed unit", AdobeUnitText(FRec.BleedUnits)}},
                     false);
}

// ---- version information ----

const Tzor8BIMBlockClass& Tzor8BIMVersionInfoBlock::StaticClass() {
  static const TzorClassRef<Tzor8BIMVersionInfoBlock, Tzor8BIMBlockClassOf<1057>> ref(
      "Tzor8BIMVersionInfoBlock");
  return ref;
}

void Tzor8BIMVersionInfoBlock::LoadData(TzorMemoryStream& AData) {
  // The fields are read in file order: a version, a merged-data flag byte, two Unicode strings,
  // then the file version.
  FVersion = ReadU32BE(AData);
  FHasRealMergedData = ReadU8(AData);
  FWriter = ReadUnicodeString(AData);
  FReader = ReadUnicodeString(AData);
  FFileVersion = ReadU32BE(AData);
}

void Tzor8BIMVersionInfoBlock::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                             const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  std::vector<std::pair<std::string, std::string>> rows = {
      {"Version", std::to_string(FVersion)}, {"Has real merged data", std::to_string(FHasRealMergedData)}};
  // Empty writer and reader strings are left out of the table.
  if (!FWriter.empty()) rows.emplace_back("Writer", FWriter);
  if (!FReader.empty()) rows.emplace_back("Reader", FReader);
  rows.emplace_back("File version", std::to_string(FFileVersion));
  Html8BIMValueTable(AStrings, AHtmlTab, rows, true);
}

// ---- IPTC digest ----

const Tzor8BIMBlockClass& Tzor8BIMIPTCDigestBlock::StaticClass() {
  static const TzorClassRef<Tzor8BIMIPTCDigestBlock, Tzor8BIMBlockClassOf<1061>> ref(
      "Tzor8BIMIPTCDigestBlock");
  return ref;
}

void Tzor8BIMIPTCDigestBlock::LoadData(TzorMemoryStream& AData) {
  // Everything left in the block is the digest.
  FDigest = ReadBytes(AData, static_cast<size_t>(AData.Remaining()));
}

void Tzor8BIMIPTCDigestBlock::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                            const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  std::string hex;
  for (unsigned char c : FDigest) hex += IntToHex(c, 2);
  // Two hex digits per byte; an empty digest shows a non-breaking space so the cell is not blank.
  AStrings.push_back(AHtmlTab + (hex.empty() ? std::string("&nbsp;") : hex));
}

// ---- thumbnails ----

namespace {

template <Tzor8BIMID AID>
class TzorThumbnailClassOf : public Tzor8BIMBlockClassOf<AID> {
 public:
  using Tzor8BIMBlockClassOf<AID>::Tzor8BIMBlockClassOf;
  // Marks blocks of this identifier as able to hold a thumbnail picture.
  bool CanStoreThumbnail() const override { return true; }
};

// The older thumbnail identifier; its pictures get the red and blue handling below.
constexpr uint16_t kOldThumbnailID = 1033;

}  // namespace

const Tzor8BIMBlockClass& Tzor8BIMThumbnailBlock::StaticClass() {
  static const TzorClassRef<Tzor8BIMThumbnailBlock, TzorThumbnailClassOf<1036>> ref("Tzor8BIMThumbnailBlock");
  return ref;
}

const Tzor8BIMBlockClass& Tzor8BIMOldThumbnailBlock::StaticClass() {
  static const TzorClassRef<Tzor8BIMOldThumbnailBlock, TzorThumbnailClassOf<kOldThumbnailID>> ref(
      "Tzor8BIMOldThumbnailBlock");
  return ref;
}

void Tzor8BIMThumbnailBlock::LoadData(TzorMemoryStream& AData) {
  uint8_t h[28];
  // The 28-byte header holds format, width, height and row size at 0, 4, 8 and 12, the compressed
  // size at 20 and the bit count at 24.
  AData.ReadBuffer(h, sizeof(h));
  const uint32_t format = GetU32BE(h), width = GetU32BE(h + 4), height = GetU32BE(h + 8),
                 rowSize = GetU32BE(h + 12);
  const uint32_t compressedSize = GetU32BE(h + 20);
  const uint16_t bitCount = GetU16BE(h + 24);
  ClearThumbnail();
  // Format 1 copies the compressed bytes as they stand, cut to what the block holds.
  if (format == 1) {
    const int64_t count = std::min<int64_t>(compressedSize, AData.Remaining());
    if (count <= 0) return;
    TzorMemoryStream& thumb = ForceThumbnailStream();
    thumb.CopyFrom(AData, count);
    // Only the older identifier's picture is converted; the newer one keeps its compressed bytes.
    if (FID != kOldThumbnailID) return;
    // Photoshop 4 wrote this picture with red and blue exchanged. The decoded rows stand R, G, B;
    // a bitmap's pixels stand B, G, R: written unchanged, each pixel's first and third byte trade
    // places, which puts red and blue back.
    try {
      const TzorRgbImage image = JpegDecodeRgb(thumb.Memory(), static_cast<size_t>(thumb.Size()));
      TzorMemoryStream bitmap;
      image.SaveAsBmp(bitmap);
      // The thumbnail is replaced only after the bitmap is built, so a failed decode leaves the
      // original bytes.
      thumb.Clear();
      bitmap.SetPosition(0);
      thumb.CopyFrom(bitmap, bitmap.Size());
    } catch (const std::exception&) {
      // The JPEG bytes stay the thumbnail.
    }
    return;
  }
  // Any format other than 0 and 1, or a zero width or height, leaves no thumbnail and the hex dump
  // shows instead.
  if (format != 0 || width == 0 || height == 0) return;
  // Raw rows, top first, each rowSize bytes. Only true-colour depths: the header brings no palette.
  // Every row must be there before the bitmap is made, and each row must hold its pixels.
  if (bitCount != 16 && bitCount != 24 && bitCount != 32) return;
  // Bytes the pixels of one row need. For example, width 100 at 24 bits needs 300, and width 3 at
  // 16 bits needs 6.
  const uint64_t pixelBytes = (static_cast<uint64_t>(width) * bitCount + 7) / 8;
  // Throws before any thumbnail is made; ReadBlock catches the error and the block falls back to
  // its hex dump.
  if (width > INT32_MAX || height > INT32_MAX || static_cast<uint64_t>(width) * height > kMaxPicturePixels ||
      rowSize < pixelBytes ||
      static_cast<uint64_t>(rowSize) * height > static_cast<uint64_t>(AData.Remaining()))
    throw EzorError("Thumbnail data too short");
  TzorMemoryStream& thumb = ForceThumbnailStream();
  WriteBitmapFileHeader(thumb, static_cast<int32_t>(width), static_cast<int32_t>(height), true, bitCount);
  const int64_t pixelStart = thumb.Position();
  const int64_t stride = BitmapRowSize(width, bitCount);
  // Source bytes beyond the bitmap's stride are dropped, so source row padding is not copied.
  const size_t copy = static_cast<size_t>(std::min<int64_t>(rowSize, stride));
  std::vector<uint8_t> row(rowSize);
  // Only 24-bit rows of the newer identifier swap the first and third byte of each pixel, turning
  // R, G, B into the bitmap's B, G, R. The older identifier's rows are written unchanged.
  const bool swapRB = FID != kOldThumbnailID && bitCount == 24;
  for (uint32_t r = 0; r < height; ++r) {
    AData.ReadBuffer(row.data(), row.size());
    if (swapRB)
      for (size_t x = 0; x + 2 < copy; x += 3) std::swap(row[x], row[x + 2]);
    // Bitmap rows run bottom first. For example, with height 10, source row 0 lands in bitmap row
    // 9.
    std::memcpy(thumb.Memory() + pixelStart + static_cast<int64_t>(height - 1 - r) * stride, row.data(),
                copy);
  }
}

void Tzor8BIMThumbnailBlock::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                           const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // Without a thumbnail the block falls back to the hex dump.
  if (!HasThumbnail()) return inherited::FillHTMLValue(AHtmlTab, AStrings, AImgRec, AColumns);
  HtmlThumbTable(AStrings, AHtmlTab, *ThumbnailStream(), true, 0, 0, ThumbnailFileName(), AImgRec);
}

// ---- EXIF ----

const Tzor8BIMBlockClass& Tzor8BIMExifBlock::StaticClass() {
  static const TzorClassRef<Tzor8BIMExifBlock, Tzor8BIMBlockClassOf<1058>> ref("Tzor8BIMExifBlock");
  return ref;
}

void Tzor8BIMExifBlock::Clear() {
  inherited::Clear();
  FExif = nullptr;
}

void Tzor8BIMExifBlock::LoadData(TzorMemoryStream& AData) {
  // Data without a TIFF header keeps its hex dump.
  if (!TzorExif::IsExif(AData)) return;
  FExif = New<TzorExifEx>(this);
  try {
    FExif->LoadFromStream(AData, 0);
  } catch (const std::exception&) {
    // A reader that got no directory shows nothing: the bytes are shown instead.
    if (FExif->IFDCount() == 0) {
      FExif->Free();
      FExif = nullptr;
    }
    throw;
  }
}

void Tzor8BIMExifBlock::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                      const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // With EXIF loaded, the EXIF child's own rows show the data, so no dump is written here.
  if (!FExif) inherited::FillHTMLValue(AHtmlTab, AStrings, AImgRec, AColumns);
}

// ---- XMP and XML data ----

const Tzor8BIMBlockClass& Tzor8BIMXMPBlock::StaticClass() {
  static const TzorClassRef<Tzor8BIMXMPBlock, Tzor8BIMBlockClassOf<1060>> ref("Tzor8BIMXMPBlock");
  return ref;
}

const Tzor8BIMBlockClass& Tzor8BIMXMLBlock::StaticClass() {
  static const TzorClassRef<Tzor8BIMXMLBlock, Tzor8BIMBlockClassOf<1002>> ref("Tzor8BIMXMLBlock");
  return ref;
}

void Tzor8BIMXMPBlock::Clear() {
  FXMP.reset();
  inherited::Clear();
}

void Tzor8BIMXMPBlock::LoadData(TzorMemoryStream& AData) {
  // The XMP reader is held by this block, not as a meta child, and FillHTMLChildRows passes it the
  // row output.
  FXMP = std::make_unique<TzorXMP>();
  FXMP->LoadFromStream(AData);
}

void Tzor8BIMXMPBlock::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                     const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  if (!FXMP) inherited::FillHTMLValue(AHtmlTab, AStrings, AImgRec, AColumns);
}

void Tzor8BIMXMPBlock::FillHTMLChildRows(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                         const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  if (FXMP)
    FXMP->FillHTML(AHtmlTab, AStrings, ALevel, AImgRec, AColumns);
  else
    inherited::FillHTMLChildRows(AHtmlTab, ALevel, AStrings, AImgRec, AColumns);
}

// ---- start-up ----

void Register8BIMBlockClasses() {
  // The catch-all classes come first, so every later, specific class is asked before them, given
  // the newest-first search.
  for (const Tzor8BIMBlockClass* blockClass :
       {&TzorPHUTBlock::StaticClass(), &Tzor8BIMAnyBlock::StaticClass(),
        &Tzor8BIMResolutionInfoBlock::StaticClass(), &Tzor8BIMOldThumbnailBlock::StaticClass(),
        &Tzor8BIMThumbnailBlock::StaticClass(), &Tzor8BIMVersionInfoBlock::StaticClass(),
        &Tzor8BIMExifBlock::StaticClass(), &Tzor8BIMXMPBlock::StaticClass(), &Tzor8BIMXMLBlock::StaticClass(),
        &Tzor8BIMAlphaChannelNamesBlock::StaticClass(), &Tzor8BIMUnicodeAlphaChannelNamesBlock::StaticClass(),
        &Tzor8BIMIPTCDigestBlock::StaticClass(), &Tzor8BIMPrintFlagsInfoBlock::StaticClass(),
        &Tzor8BIMJPEGQualityBlock::StaticClass()})
    Register8BIMBlockClass(blockClass);
}

}  // namespace zor
