/*
 * Gives the extended EXIF entry and directory classes their class records and value texts, and
 * loads thumbnails from a directory once its entries are read. After the base loader fills the
 * entries, TzorExifIFD looks for a thumbnail in three ways, in a fixed order: a JPEG given by an
 * offset/length tag pair, an uncompressed strip picture described by its image tags, and a JPEG
 * found through a LONG in tag 0x9286. TzorExifEx hands out its first directory and that
 * directory's Exif sub-directory, creating each when it is missing. RegisterExifEntryClasses puts
 * the entry classes into the main and GPS registries.
 */
#include "exif/zorExifEx.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "exif/zorExifExExifEntries.h"
#include "exif/zorExifExTiffEntries.h"
#include "exif/zorPrintIM.h"
#include "meta/zorMetaHtml.h"
#include "meta/zorMetaReportImages.h"
#include "platform/zorPlatform.h"
#include "platform/zorUtf.h"

namespace zor {

// Uses the main tag table's name, or the default name that ExifNameOrDefault builds from the tag
// when the table has none.
std::string ExifMainEntryName(TzorExifTag ATag) {
  return ExifNameOrDefault(GetExifTagName(ATag), ATag);
}

// The qualified call skips any GetValue override in AEntry's dynamic class, so the text always
// comes from the generic value formatting.
std::string ExifUnknownValueText(const TzorExifEntry& AEntry) {
  return UnknownValueText(AEntry.TzorExifEntry::GetValue());
}

// Each StaticClass keeps its record in a function-local static, built once on the first call
// (thread-safe in C++11) and returned by reference on every later call.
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

// Worked example: 4/1 gives 2^(4/1/2) = 4, so the text is "F " followed by FloatToText(4, 2,
// false) and then " (4/1)". A zero denominator gives "? (5/0)" and is never divided.
std::string TzorExifApexRationalEntryEx::GetValue() const {
  // One fraction n/d of an APEX aperture value: the F-number is 2 to the power n/d/2.
  auto fNumber = [](int64_t ANumerator, int64_t ADenominator) {
    std::string number =
        ADenominator != 0
            ? "F " + FloatToText(std::pow(2.0, static_cast<double>(ANumerator) / ADenominator / 2), 2, false)
            : "?";
    return number + " (" + std::to_string(ANumerator) + "/" + std::to_string(ADenominator) + ")";
  };
  // Only a single Rational or SRational item gets the F-number text. Other counts and types fall
  // back to the generic value text.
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

const TzorExifCustomIFDClass& TzorExifIFD::StaticClass() {
  static const TzorClassRef<TzorExifIFD, TzorExifCustomIFDClass> ref("TzorExifIFD");
  return ref;
}

// Entries are loaded first because the thumbnail search reads them. The keeper puts the stream
// position back when it goes out of scope, after LoadThumbnail. Only std::exception is caught
// here, so any other thrown type still leaves the function.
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

// Throws EzorExifException when the tag is absent or item 0 is not an integer. Callers check
// HasTag first, so in practice the throw comes from a bad value and ends the thumbnail search
// through LoadFromStream's catch.
int64_t TzorExifIFD::IntegerOf(TzorExifTag ATag) {
  TzorExifEntry* entry = FindEntry(ATag, false);
  int64_t value = 0;
  if (!entry || !entry->Data().TryAsInteger(value)) throw EzorExifException("No integer value");
  return value;
}

// The rotate/mirror setting is applied before any picture is looked for, and it is skipped
// silently when the value is not an integer. If both 0x0201 and 0x0202 exist, the JPEG path is the
// only one tried. An offset below 1 then ends the search without trying strips or the pointer.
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

// Returns false only when the directory does not describe this kind of picture, so the caller goes
// on to the pointer search. Once tags 0x0100–0x0103, 0x0106, 0x0111, 0x0115, 0x0116 and 0x0117 are
// present, 0x0103 is 1 and 0x0115 is 3, it returns true whether or not a bitmap gets written.
bool TzorExifIFD::LoadStripThumbnail(TzorStream& AStream, int64_t AStart) {
  for (TzorExifTag tag : {0x0100, 0x0101, 0x0102, 0x0103})
    if (!HasTag(tag)) return false;
  if (IntegerOf(0x0103) != 1 || !HasTag(0x0106) || !HasTag(0x0111) || !HasTag(0x0115) ||
      IntegerOf(0x0115) != 3 || !HasTag(0x0116) || !HasTag(0x0117))
    return false;
  // From here on this is the directory's picture, whether it can be built or not.
  const TzorExifData& bits = FindEntry(0x0102, false)->Data();
  // Three items of 8 bits each are required. Any other count or width gives no thumbnail, but the
  // directory still counts as a strip picture.
  if (bits.ItemCount() != 3) return true;
  for (int i = 0; i < 3; ++i)
    if (bits.ItemInteger(i) != 8) return true;
  const int64_t photometric = IntegerOf(0x0106);
  // Only photometric values 2 and 6 are built. A value of 6 marks the picture as YCbCr.
  if (photometric != 2 && photometric != 6) return true;
  TzorStripPicture picture;
  picture.Width = IntegerOf(0x0100);
  picture.Height = IntegerOf(0x0101);
  picture.YCbCr = photometric == 6;
  // Subsampling is 2×2 when tag 0x0212 is absent. If the tag is present, a missing item becomes 0
  // rather than 2; for example, one item {1} gives SubH 1 and SubV 0.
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
  // The strip offset is taken relative to AStart. This moves the stream position, and
  // LoadFromStream's keeper restores it afterwards.
  AStream.SetPosition(AStart + IntegerOf(0x0111));
  WriteStripBitmap(AStream, picture, ForceThumbnailStream());
  return true;
}

// Each matching entry is tried in directory order. All bytes from the offset to the stream's end
// are copied and kept only if they begin with the JPEG start bytes FF D8 FF; otherwise the stream
// is cleared and the next entry is tried. A failure inside one attempt moves on to the next, and
// each attempt's keeper restores the position.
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
      // MayCopy decides whether that many bytes may be copied. If it refuses, no buffer is sized
      // and this entry is skipped.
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
  // The position is taken before the base post-load runs and is passed on as the base for the
  // 0x0201/0x0202 offsets, so moves made by the base call do not shift them.
  const int64_t base = AStream.Position();
  TzorExifCustomIFD::PostLoadFromStream(AStart, AStream);
  ReadThumbnailFromTags(AStream, 0x0201, 0x0202, base);
}

const TzorExifCustomIFDClass& TzorExifGPSIFD::StaticClass() {
  static const TzorClassRef<TzorExifGPSIFD, TzorExifCustomIFDClass> ref("TzorExifGPSIFD");
  return ref;
}

// Entries of the GPS directory default to the GPS entry class, whose names come from the GPS tag
// table.
const TzorExifEntryClass* TzorExifGPSIFD::GetDefaultEntryClass() const {
  return &TzorExifGPSEntry::StaticClass();
}

const TzorMetaObjectClass& TzorExifEx::StaticClass() {
  static const TzorClassRef<TzorExifEx, TzorMetaObjectClass> ref("TzorExifEx");
  return ref;
}

// Finds the Exif pointer entry in the first directory, which is itself created when missing, and
// adds a sub-directory when the pointer has none. The result is then static_cast to TzorExifIFD.
TzorExifIFD* TzorExifEx::IFD0ExifOffsetIFD0() {
  auto* pointer = static_cast<TzorExifExifOffsetEntry*>(
      IFD0()->FindEntryByClass(TzorExifExifOffsetEntry::StaticClass(), true));
  if (pointer->IFDCount() == 0) pointer->AddIFD();
  return static_cast<TzorExifIFD*>(pointer->IFDs(0));
}

TzorExifIFD* TzorExifEx::IFD0() {
  // An empty document gets its first directory here, so repeated calls return the same directory.
  if (IFDCount() == 0) AddIFD();
  return static_cast<TzorExifIFD*>(IFDs(0));
}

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

// The GPS version text is used only for exactly four one-byte items and only when it comes out
// non-empty. Anything else shows the generic value text.
std::string TzorExifGPSVersionIDEntry::GetValue() const {
  if (Data().ItemCount() == 4 && Data().ItemSize() == 1)
    if (std::string text = GetExifGPSVersionText(Data().RawData(), 4); !text.empty()) return text;
  return TzorExifEntry::GetValue();
}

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
  // Registration order matters: since the search runs from last to first, a later class in this
  // list is found before an earlier one. The GPS version class goes into the separate GPS
  // registry.
  for (const TzorExifEntryClass* entryClass : kMainClasses) RegisterExifEntryClass(entryClass);
  RegisterExifGPSEntryClass(&TzorExifGPSVersionIDEntry::StaticClass());
}

}  // namespace zor
