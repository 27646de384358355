/*
 * Reads Olympus-family maker notes into directories of typed entries and renders some of their
 * values as HTML. Both maker-note entry classes first let their base read the raw bytes, then load
 * one TzorOlympIFD through LoadReader; its entry classes come from its registry, with
 * TzorOlympEntry as the default. Only after the whole directory is read does LoadOlympusSubIFDs
 * walk its entries and let each read its sub-directory as a child, so sub-directory offsets never
 * interrupt the main pass. The older layout also checks the camera identifier at tag 0x0209 and,
 * when its bytes are not where the offset says, reloads with the offsets moved or drops the
 * directory. Each sub-directory read records its offset in an offset array and skips one already
 * there, so a loop of directories ends.
 */
#include "makernote/zorExifMakerNoteOlympEntry.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "meta/zorMetaHtml.h"
#include "platform/zorPlatform.h"

namespace zor {

namespace {

// clang-format off
constexpr TzorExifTagName kOlympusTagNames[] = {
    {0x0000, "MakerNoteVersion"},
    {0x0001, "MinoltaCameraSettingsOld"},
    {0x0003, "MinoltaCameraSettings"},
    {0x0040, "CompressedImageSize"},
    {0x0081, "PreviewImageData"},
    {0x0088, "PreviewImageStart"},
    {0x0089, "PreviewImageLength"},
    {0x0100, "ThumbnailImage"},
    {0x0104, "BodyFirmwareVersion"},
    {0x0200, "SpecialMode"},
    {0x0201, "Quality"},
    {0x0202, "Macro"},
    {0x0203, "BWMode"},
    {0x0204, "DigitalZoom"},
    {0x0205, "FocalPlaneDiagonal"},
    {0x0206, "LensDistortionParams"},
    {0x0207, "CameraType"},
    {0x0208, "TextInfo"},
    {0x0209, "CameraID"},
    {0x020B, "EpsonImageWidth"},
    {0x020C, "EpsonImageHeight"},
    {0x020D, "EpsonSoftware"},
    {0x0280, "PreviewImage"},
    {0x0300, "PreCaptureFrames"},
    {0x0301, "WhiteBoard"},
    {0x0302, "OneTouchWB"},
    {0x0303, "WhiteBalanceBracket"},
    {0x0304, "WhiteBalanceBias"},
    {0x0403, "SceneMode"},
    {0x0404, "SerialNumber"},
    {0x0405, "Firmware"},
    {0x0E00, "PrintIM"},
    {0x0F00, "DataDump"},
    {0x0F01, "DataDump2"},
    {0x0F04, "PreviewImageStart"},
    {0x0F05, "PreviewImageLength"},
    {0x0F06, "PreviewImageSize"},
    {0x1000, "ShutterSpeedValue"},
    {0x1001, "ISOValue"},
    {0x1002, "ApertureValue"},
    {0x1003, "BrightnessValue"},
    {0x1004, "FlashMode"},
    {0x1005, "FlashDevice"},
    {0x1006, "ExposureCompensation"},
    {0x1007, "SensorTemperature"},
    {0x1008, "LensTemperature"},
    {0x1009, "LightCondition"},
    {0x100A, "FocusRange"},
    {0x100B, "FocusMode"},
    {0x100C, "ManualFocusDistance"},
    {0x100D, "ZoomStepCount"},
    {0x100E, "FocusStepCount"},
    {0x100F, "Sharpness"},
    {0x1010, "FlashChargeLevel"},
    {0x1011, "ColorMatrix"},
    {0x1012, "BlackLevel"},
    {0x1013, "ColorTemperatureBG?"},
    {0x1014, "ColorTemperatureRG?"},
    {0x1015, "WBMode"},
    {0x1017, "RedBalance"},
    {0x1018, "BlueBalance"},
    {0x1019, "ColorMatrixNumber"},
    {0x101A, "SerialNumber"},
    {0x101B, "ExternalFlashAE1_0?"},
    {0x101C, "ExternalFlashAE2_0?"},
    {0x101D, "InternalFlashAE1_0?"},
    {0x101E, "InternalFlashAE2_0?"},
    {0x101F, "ExternalFlashAE1?"},
    {0x1020, "ExternalFlashAE2?"},
    {0x1021, "InternalFlashAE1?"},
    {0x1022, "InternalFlashAE2?"},
    {0x1023, "FlashExposureComp"},
    {0x1024, "InternalFlashTable"},
    {0x1025, "ExternalFlashGValue"},
    {0x1026, "ExternalFlashBounce"},
    {0x1027, "ExternalFlashZoom"},
    {0x1028, "ExternalFlashMode"},
    {0x1029, "Contrast"},
    {0x102A, "SharpnessFactor"},
    {0x102B, "ColorControl"},
    {0x102C, "ValidBits"},
    {0x102D, "CoringFilter"},
    {0x102E, "OlympusImageWidth"},
    {0x102F, "OlympusImageHeight"},
    {0x1030, "SceneDetect"},
    {0x1031, "SceneArea?"},
    {0x1033, "SceneDetectData?"},
    {0x1034, "CompressionRatio"},
    {0x1035, "PreviewImageValid"},
    {0x1036, "PreviewImageStart"},
    {0x1037, "PreviewImageLength"},
    {0x1038, "AF Result"},
    {0x1039, "CCDScanMode"},
    {0x103A, "NoiseReduction"},
    {0x103B, "InfinityLensStep"},
    {0x103C, "NearLensStep"},
    {0x103D, "LightValueCenter"},
    {0x103E, "LightValuePeriphery"},
    {0x103F, "FieldCount?"},
    {0x2010, "Equipment"},
    {0x2020, "CameraSettings"},
    {0x2030, "RawDevelopment"},
    {0x2031, "RawDev2"},
    {0x2040, "ImageProcessing"},
    {0x2050, "FocusInfo"},
    {0x2100, "Olympus2100"},
    {0x2200, "Olympus2200"},
    {0x2300, "Olympus2300"},
    {0x2400, "Olympus2400"},
    {0x2500, "Olympus2500"},
    {0x2600, "Olympus2600"},
    {0x2700, "Olympus2700"},
    {0x2800, "Olympus2800"},
    {0x2900, "Olympus2900"},
    {0x3000, "RawInfo"},
    {0x4000, "MainInfo"},
    {0x5000, "UnknownInfo"},
};
// clang-format on
static_assert(IsAscendingByCode(kOlympusTagNames));

// Each identifier is 8 bytes plus the array's terminating zero; only the first 8 are compared, so
// the "ACER" entry matches only with its four zero bytes exactly.
constexpr char kCameraIDs[][9] = {"OLYMPUS ", "ACER\0\0\0\0", "PREMIER ", "DIGITAL ", "PENTAX I",
                                  "Ricoh Co", "PIONEER ",     "Digital ", "EPSON DI"};

// The two layouts differ only in their first field; the first serves the "OLYMP", "CAMER" and
// "EPSON" signatures, the second "OLYMPUS".
constexpr TzorMakerNoteLayout kOlympLayout{mboOlympusOld, true, false, true};
constexpr TzorMakerNoteLayout kOlympusLayout{mboOlympusNew, true, false, true};

// Replaces every AFrom in AText by ATo.
std::string ReplaceEvery(std::string AText, std::string_view AFrom, std::string_view ATo) {
  // The search resumes just past the inserted text, so ATo is never scanned again: replacing "\r"
  // by "<br/>" in "a\r\rb" finds 1, resumes at 1 + 5 = 6 and finds the second "\r" there.
  for (size_t at = AText.find(AFrom); at != std::string::npos; at = AText.find(AFrom, at + ATo.size()))
    AText.replace(at, AFrom.size(), ATo);
  return AText;
}

}  // namespace

std::string GetOlympusTagName(TzorExifTag ATag) {
  return FindExifTagName(kOlympusTagNames, ATag);
}

// ABytes must hold at least 8 readable bytes; the match is byte-exact, case included, and any one
// of the nine identifiers suffices.
bool IsKnownOlympusCameraID(const uint8_t* ABytes) {
  return std::any_of(std::begin(kCameraIDs), std::end(kCameraIDs),
                     [&](const char(&AID)[9]) { return std::memcmp(ABytes, AID, 8) == 0; });
}

// ---- entries ----

const TzorExifEntryClass& TzorOlympEntry::StaticClass() {
  // Built once, on the first call; every later call returns the same class reference.
  static const TzorExifClassRef<TzorOlympEntry, TzorExifEntryClass> ref("TzorOlympEntry");
  return ref;
}

std::string TzorOlympEntry::GetName() const {
  // A tag missing from the table falls back to ExifNameOrDefault, which is given the tag itself.
  return ExifNameOrDefault(GetOlympusTagName(Tag()), Tag());
}

void TzorOlympEntry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                                    TzorExifValueCount ACount) {
  // As an unknown type, type 13 would be read as single bytes.
  if (Type_() == etyIFD) Typed<TzorExifIFDOffsetData>();
  // The typed data is set up before the base read, so the values are read into it rather than into
  // the default data.
  inherited::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
}

void TzorOlympEntry::LoadSubIFD(TzorExifOffsetArray& AOffsetArray, TzorStream& AStream, int64_t AStart) {
  // Only a single type-13 item leads anywhere here; an UNDEFINED value is left alone, unlike
  // TzorOlympCameraSettingsEntry, which reads its directory in either form.
  if (IsIFDPointer()) ReadSubIFD(AOffsetArray, AStream, AStart, &TzorOlympSubIFD::StaticClass());
}

TzorExifCustomIFD* TzorOlympEntry::SubIFD() const {
  // Returns the first child that is a directory; ReadSubIFD creates its directory with this entry
  // as owner, so null means none was read.
  for (int i = 0; i < ItemCount(); ++i)
    if (auto* directory = MetaCast<TzorExifCustomIFD>(GetItem(i))) return directory;
  return nullptr;
}

void TzorOlympEntry::ReadSubIFD(TzorExifOffsetArray& AOffsetArray, TzorStream& AStream, int64_t AStart,
                                TzorExifIFDClass AIFDClass) {
  // Without a type-13 pointer the directory is taken to start at the entry's own value offset, the
  // form in which an UNDEFINED value holds its directory inline.
  TzorExifValueOffset directory = FOffset;
  // The pointer is the entry's 4 raw value bytes, copied as they are into the offset.
  if (IsIFDPointer()) std::memcpy(&directory, Data().RawData(), sizeof(directory));
  // An offset of 0 points at no value; one met before is not read twice.
  if (directory == 0 || AOffsetArray.Contains(directory)) return;
  // The budget is checked only when there are load limits; with none, sub-directories are read
  // without a cap.
  if (TzorExifLoadLimits* limits = GetLoadLimits(); limits && !limits->TakeDirectory()) return;
  // The offset is recorded before reading, so a sub-directory that points back at itself or an
  // ancestor stops at the Contains check above.
  AOffsetArray.Add(directory);
  AStream.SetPosition(AStart + directory);
  // The new directory gets this entry as its owner, which is how SubIFD finds it later, and reads
  // with AStart, the same base as its parent.
  static_cast<TzorExifCustomIFD*>(AIFDClass->Create(this))->LoadFromStream(AStart, AOffsetArray, AStream);
}

const TzorExifEntryClass& TzorOlympUndefinedEntry::StaticClass() {
  static const TzorExifClassRef<TzorOlympUndefinedEntry, TzorExifEntryClass> ref("TzorOlympUndefinedEntry");
  return ref;
}

TzorOlympUndefinedEntry::TzorOlympUndefinedEntry(TzorMetaObject* AOwner) : TzorOlympEntry(AOwner) {
  UndefinedData();
}

const TzorExifEntryClass& TzorOlympCameraIDEntry::StaticClass() {
  static const TzorExifClassRef<TzorOlympCameraIDEntry, TzorExifTagClass<0x0209>> ref(
      "TzorOlympCameraIDEntry");
  return ref;
}

TzorOlympCameraIDEntry::TzorOlympCameraIDEntry(TzorMetaObject* AOwner) : TzorOlympUndefinedEntry(AOwner) {
  // Default value before any load: the 22-character text padded with 10 spaces to 32 bytes.
  std::string text = "OLYMPUS DIGITAL CAMERA";
  text.resize(32, ' ');
  UndefinedData().SetRawData(text.data(), text.size());
}

std::string TzorOlympCameraIDEntry::GetValue() const {
  // An ASCII-typed identifier uses the normal text; any other type is shown as bytes up to the
  // first zero, trimmed.
  return Type_() == etyAscii ? TzorOlympEntry::GetValue() : BytesAsTrimmedText(Data());
}

const TzorExifCustomIFDClass& TzorOlympSubIFD::StaticClass() {
  static const TzorClassRef<TzorOlympSubIFD, TzorExifCustomIFDClass> ref("TzorOlympSubIFD");
  return ref;
}

const TzorExifCustomIFDClass& TzorOlympCameraSettingsEntryIFD::StaticClass() {
  static const TzorClassRef<TzorOlympCameraSettingsEntryIFD, TzorExifCustomIFDClass> ref(
      "TzorOlympCameraSettingsEntryIFD");
  return ref;
}

void TzorOlympCameraSettingsEntryIFD::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                                     TzorStream& AStream) {
  inherited::LoadFromStream(AStart, AOffsetArray, AStream);
  // Called after the base load, because tags 0x0101 and 0x0102 must already be entries of this
  // directory; their offsets count from AStart like the directory's own.
  ReadThumbnailFromTags(AStream, 0x0101, 0x0102, AStart);
}

void TzorOlympCameraSettingsEntryIFD::FillHTMLRow(const std::string& AHtmlTab, int ALevel,
                                                  TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                                                  TzorHTMLColumns AColumns) {
  inherited::FillHTMLRow(AHtmlTab, ALevel, AStrings, AImgRec, AColumns);
  // The thumbnail row follows the directory's own rows and appears only when a preview was taken
  // at load.
  if (HasThumbnail()) FillHTMLThumbnailRow(AHtmlTab, ALevel, nullptr, AColumns, AImgRec, AStrings);
}

const TzorExifEntryClass& TzorOlympCameraSettingsEntry::StaticClass() {
  static const TzorExifClassRef<TzorOlympCameraSettingsEntry, TzorExifTagClass<0x2020>> ref(
      "TzorOlympCameraSettingsEntry");
  return ref;
}

void TzorOlympCameraSettingsEntry::LoadSubIFD(TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                                              int64_t AStart) {
  // Unlike the base, reads in either form: the type-13 pointer, or else the directory at the
  // entry's value offset.
  ReadSubIFD(AOffsetArray, AStream, AStart, &TzorOlympCameraSettingsEntryIFD::StaticClass());
}

const TzorExifEntryClass& TzorOlympFocusInfoEntry::StaticClass() {
  static const TzorExifClassRef<TzorOlympFocusInfoEntry, TzorExifTagClass<0x2050>> ref(
      "TzorOlympFocusInfoEntry");
  return ref;
}

void TzorOlympFocusInfoEntry::Clear() {
  // The text goes first, then the base clear, so no old focus text outlives a reload.
  FFocusInfo.clear();
  TzorOlympUndefinedEntry::Clear();
}

void TzorOlympFocusInfoEntry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                             TzorStream& AStream, TzorExifValueCount ACount) {
  TzorOlympUndefinedEntry::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  // Only UNDEFINED bytes become focus text; any other type leaves FFocusInfo unchanged.
  if (Type_() != etyUndefined) return;
  const TzorMemoryStream& raw = Data().OriginalRawData();
  // Every raw byte is copied, zero bytes included, so the text is exactly as long as the stored
  // value.
  FFocusInfo.assign(reinterpret_cast<const char*>(raw.Memory()), static_cast<size_t>(raw.Size()));
}

void TzorOlympFocusInfoEntry::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                            const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // Escaping follows the conversion to UTF-8 and precedes the breaks, so the inserted "<br/>" tags
  // are not escaped themselves.
  std::string text = HtmlEscape(platform::AnsiToUtf8(FFocusInfo));
  // CR LF pairs are replaced before lone CRs; the other order would turn "\r\n" into "<br/>\n",
  // two line breaks inside the pre block. A lone "\n" stays and breaks the line there.
  text = ReplaceEvery(ReplaceEvery(text, "\r\n", "<br/>"), "\r", "<br/>");
  // An empty text shows as "&nbsp;" so the HTML cell is not empty.
  AStrings.push_back(text.empty() ? AHtmlTab + "&nbsp;" : AHtmlTab + "<pre>" + text + "</pre>");
}

const TzorExifEntryClass& TzorOlympPrintIMEntry::StaticClass() {
  static const TzorExifClassRef<TzorOlympPrintIMEntry, TzorExifTagClass<0x0E00>> ref("TzorOlympPrintIMEntry");
  return ref;
}

void TzorOlympPrintIMEntry::Clear() {
  // Resetting the pointer makes FillHTMLValue fall back to the hex dump until a later load parses
  // a block.
  FPrintIM = nullptr;
  TzorOlympUndefinedEntry::Clear();
}

void TzorOlympPrintIMEntry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                           TzorStream& AStream, TzorExifValueCount ACount) {
  TzorOlympUndefinedEntry::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  // LoadFromValue gets this entry as owner and the original value bytes; a null result means no
  // block was taken and the bytes are dumped instead.
  FPrintIM = TzorPrintIM::LoadFromValue(this, Data().OriginalRawData());
}

void TzorOlympPrintIMEntry::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                          const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  if (FPrintIM) {
    // With a parsed block the value cell holds only "&nbsp;".
    AStrings.push_back(AHtmlTab + "&nbsp;");
    return;
  }
  // Rewound first, since an earlier read may have left the position elsewhere.
  Data().OriginalRawData().SetPosition(0);
  HtmlHexDump(AStrings, AHtmlTab + "    ", Data().OriginalRawData());
}

// ---- the directory ----

const TzorExifCustomIFDClass& TzorOlympIFD::StaticClass() {
  static const TzorClassRef<TzorOlympIFD, TzorExifCustomIFDClass> ref("TzorOlympIFD");
  return ref;
}

TzorMakerNoteEntryRegistry& TzorOlympIFD::Registry() {
  // One registry for the whole program, built on first use; every TzorOlympIFD takes its entry
  // classes from it.
  static TzorMakerNoteEntryRegistry registry;
  return registry;
}

void TzorOlympIFD::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream) {
  TzorExifCustomIFD::LoadFromStream(AStart, AOffsetArray, AStream);
  // The preview tags 0x0F04 and 0x0F05 count from AStart, the base this directory was read with.
  ReadThumbnailFromTags(AStream, 0x0F04, 0x0F05, AStart);
}

void TzorOlympIFD::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                               const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  TzorExifCustomIFD::FillHTMLRow(AHtmlTab, ALevel, AStrings, AImgRec, AColumns);
  if (HasThumbnail()) FillHTMLThumbnailRow(AHtmlTab, ALevel, nullptr, AColumns, AImgRec, AStrings);
}

// ---- the maker notes ----

namespace {

// The sub-directory pass over a read maker note: its directories and their entries from the last
// to the first. AOnlyIFDPointers: only entries of type 13 (the newer layout), else every entry
// decides for itself.
void LoadOlympusSubIFDs(TzorExif& AExif, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                        int64_t AStart, bool AOnlyIFDPointers) {
  // Both loops run from last to first, over every directory the reader holds and every entry of
  // each.
  for (int d = AExif.IFDCount() - 1; d >= 0; --d) {
    TzorExifCustomIFD* directory = AExif.IFDs(d);
    for (int e = directory->EntryCount() - 1; e >= 0; --e) {
      // Entries of other classes have no LoadSubIFD and are passed over.
      auto* entry = MetaCast<TzorOlympEntry>(directory->Entries(e));
      if (!entry || (AOnlyIFDPointers && !entry->IsIFDPointer())) continue;
      try {
        // Each entry has its own try, so one broken sub-directory does not keep the others from
        // being read.
        entry->LoadSubIFD(AOffsetArray, AStream, AStart);
      } catch (const std::exception&) {
        // The sub-directory keeps what was read.
      }
    }
  }
}

}  // namespace

const TzorExifMakerNoteEntryClass& TzorExifMakerNoteOlympEntry::StaticClass() {
  static const TzorExifClassRef<
      TzorExifMakerNoteOlympEntry,
      TzorMakerNoteSignatures<TzorExifMakerNoteEntryClass, "OLYMP\0", "CAMER\0", "EPSON\0">>
      ref("TzorExifMakerNoteOlympEntry");
  return ref;
}

void TzorExifMakerNoteOlympEntry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                                 TzorStream& AStream, TzorExifValueCount ACount) {
  TzorExifMakerNoteEntryEx::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  // AStart - start places the TIFF header relative to where the directory reading starts, so
  // offsets count from the header: with AStart 12 and start 900 the base is -888.
  const int64_t start = AStream.Position();
  LoadReader(kOlympLayout, &TzorOlympIFD::StaticClass(), AStream, AStart - start);
  // A false result ends the load with the directory kept but no sub-directories; a dropped
  // directory leaves FExif null and ends it too.
  if (!CheckCameraID(AStart, AStream, start) || !FExif) return;
  // The sub-directories count from the enclosing TIFF header even when the identifier moved the
  // offsets of the main directory.
  LoadOlympusSubIFDs(*FExif, AOffsetArray, AStream, AStart, false);
}

bool TzorExifMakerNoteOlympEntry::CheckCameraID(int64_t AStart, TzorStream& AStream,
                                                int64_t ADirectoryStart) {
  TzorExifCustomIFD* directory = FirstIFD();
  auto* id = directory ? MetaCast<TzorOlympEntry>(directory->FindEntry(0x0209, false)) : nullptr;
  // No directory or no identifier leaves nothing to check, and the offsets are taken as they are.
  if (!id) return true;
  const int64_t offset = id->Offset();
  // An offset of 0 or below cannot hold the identifier; the caller then skips the sub-directory
  // pass.
  if (offset < 1) return false;
  try {
    uint8_t bytes[8];
    AStream.SetPosition(AStart + offset);
    // Offsets that reach beyond the stream are as wrong as offsets to other bytes.
    if (AStream.Read(bytes, sizeof(bytes)) == sizeof(bytes) && IsKnownOlympusCameraID(bytes)) return true;
    // An 8-byte window: an identifier that ends within the last eight bytes is missed.
    if (const std::optional<int64_t> found = ScanMakerNote(Raw(), 8, IsKnownOlympusCameraID)) {
      // The found position and the identifier's claimed offset anchor the reload: their difference
      // moves the offsets of the main directory.
      LoadWithAnchorAt(kOlympLayout, &TzorOlympIFD::StaticClass(), AStream, ADirectoryStart, FMakerNoteStart,
                       *found, offset);
      return true;
    }
    // Neither at its offset nor anywhere in the maker note: the directory is discarded, yet true
    // is returned and the caller stops on the now null FExif.
    DropExif();
  } catch (const std::exception&) {
    // The directory stays as first read.
  }
  // An exception from seeking or reading also lands here, keeping the first directory and letting
  // the sub-directory pass run.
  return true;
}

const TzorExifMakerNoteEntryClass& TzorExifMakerNoteOlympusEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifMakerNoteOlympusEntry,
                                TzorMakerNoteSignatures<TzorExifMakerNoteEntryClass, "OLYMPUS\0">>
      ref("TzorExifMakerNoteOlympusEntry");
  return ref;
}

void TzorExifMakerNoteOlympusEntry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                                   TzorStream& AStream, TzorExifValueCount ACount) {
  TzorExifMakerNoteEntryEx::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  // Offsets count from the maker note's first byte, in whatever carrier the maker note stands.
  const int64_t directory = AStream.Position() + 4 - FMakerNoteStart;
  // The base FMakerNoteStart - Position makes the directory's offsets count from the maker note's
  // first byte.
  LoadReader(kOlympusLayout, &TzorOlympIFD::StaticClass(), AStream, FMakerNoteStart - AStream.Position());
  if (!FExif) return;
  // Only type-13 entries lead to sub-directories here, with the maker note's base; their offsets
  // are kept apart from those of the enclosing reader, which count from elsewhere.
  TzorExifOffsetArray offsets;
  // Seeding the fresh array with the main directory's offset keeps a sub-directory that points
  // back to it from reading it twice.
  offsets.Add(static_cast<TzorExifValueOffset>(directory));
  // FMakerNoteStart is the base here, not AStart, since these offsets count from the maker note.
  LoadOlympusSubIFDs(*FExif, offsets, AStream, FMakerNoteStart, true);
}

}  // namespace zor
