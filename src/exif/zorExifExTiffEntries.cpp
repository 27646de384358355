/*
 * Registers each interpreted TIFF-directory entry class with the tag it handles and supplies the
 * two value texts that need code of their own. Each StaticClass builds a function-local static
 * TzorExifClassRef. It pairs the entry class with either a TzorExifTagClass for one tag number, a
 * TzorExifPointerClass that also names a directory type, or the custom TzorExifXPEntryClass.
 * TzorExifSampleFormatEntry::GetValue turns each item's code into a description, and
 * TzorExifXPEntry::GetValue decodes the raw bytes as UTF-16 text.
 */
#include "exif/zorExifExTiffEntries.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "exif/zorPrintIM.h"
#include "meta/zorMetaHtml.h"
#include "meta/zorMetaReportImages.h"
#include "platform/zorPlatform.h"
#include "platform/zorUtf.h"

namespace zor {

const TzorExifEntryClass& TzorExifProcessingSoftwareEntry::StaticClass() {
  // The tag number is a template argument, so each registration fixes its tag at compile time.
  static const TzorExifClassRef<TzorExifProcessingSoftwareEntry, TzorExifTagClass<0x000B>> ref(
      "TzorExifProcessingSoftwareEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifMakeEntry::StaticClass() {
  // Make, Model, Software and Artist are all text entries and differ only in the tag number bound
  // here.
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
  // DateTime goes through the date-time base TzorExifDTEntryEx rather than the plain text base of
  // its neighbours.
  static const TzorExifClassRef<TzorExifDateTimeEntry, TzorExifTagClass<0x0132>> ref("TzorExifDateTimeEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifArtistEntry::StaticClass() {
  static const TzorExifClassRef<TzorExifArtistEntry, TzorExifTagClass<0x013B>> ref("TzorExifArtistEntry");
  return ref;
}

const TzorExifOffsetEntryClass& TzorExifExifOffsetEntry::StaticClass() {
  // The pointer class takes TzorExifIFD as its second argument, the directory type tied to tag
  // 0x8769.
  static const TzorExifClassRef<TzorExifExifOffsetEntry, TzorExifPointerClass<0x8769, TzorExifIFD>> ref(
      "TzorExifExifOffsetEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifSubfileTypeNewEntry::StaticClass() {
  // Tags 0x00FE and 0x00FF get separate classes, each with its own code table.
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
  // This registration belongs to the base class that the two focal-plane resolution unit entries
  // further down derive from.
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
  // Unlike its neighbours, this entry has no code table of its own and builds its text in GetValue
  // below.
  static const TzorExifClassRef<TzorExifSampleFormatEntry, TzorExifTagClass<0x0153>> ref(
      "TzorExifSampleFormatEntry");
  return ref;
}

std::string TzorExifSampleFormatEntry::GetValue() const {
  std::string text;
  // Items are visited in stored order; an entry with no items produces no text and falls through
  // to the unknown-value text.
  for (int64_t i = 0, n = Data().ItemCount(); i < n; ++i) {
    int64_t code = 0;
    try {
      // If any item cannot be read as an integer, the whole value is shown as unknown, not just
      // that item.
      code = Data().ItemInteger(i);
    } catch (const EzorError&) {
      return ExifUnknownValueText(*this);
    }
    std::string description = kExifSampleFormatValues.Describe(code);
    // Codes without a description are dropped without a trace. Example: items 1 and 99, where only
    // 1 is described, give just the description of 1 with no separator.
    if (description.empty()) continue;
    if (!text.empty()) text += ", ";
    text += description;
  }
  // The unknown-value text is also used when every code was undescribed.
  return text.empty() ? ExifUnknownValueText(*this) : text;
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

const TzorExifEntryClass& TzorExifFocalPlaneResolutionUnitEntry::StaticClass() {
  // 0xA210 here and 0x9210 below register two subclasses of the resolution-unit entry, so both
  // tags share its code table and accessors.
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
  // Registered as its own class even though its accessors use the orientation enum.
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
  // The alpha entry reuses the data-discard code table through inheritance and differs only in tag
  // 0xBCC5.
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

const TzorExifOffsetEntryClass& TzorExifGPSInfoEntry::StaticClass() {
  // Same shape as the Exif pointer, but the target directory type is TzorExifGPSIFD.
  static const TzorExifClassRef<TzorExifGPSInfoEntry, TzorExifPointerClass<0x8825, TzorExifGPSIFD>> ref(
      "TzorExifGPSInfoEntry");
  return ref;
}

const TzorExifEntryClass& TzorExifXPEntry::StaticClass() {
  // No tag number appears here: TzorExifXPEntryClass fixes 0x9C9B in its base and accepts the tags
  // up to 0x9C9F through IsValid.
  static const TzorExifClassRef<TzorExifXPEntry, TzorExifXPEntryClass> ref("TzorExifXPEntry");
  return ref;
}

std::string TzorExifXPEntry::GetValue() const {
  const TzorMemoryStream& raw = Data().OriginalRawData();
  // The byte count is halved with truncation, so an odd trailing byte is ignored.
  size_t units = static_cast<size_t>(raw.Size()) / 2;
  while (units > 0 && GetU16LE(raw.Memory() + 2 * (units - 1)) == 0) --units;
  // Reading two bytes at a time with GetU16LE keeps the decoding independent of the host byte
  // order and of the entry's swap flag.
  return Utf16LEToUtf8(raw.Memory(), units);
}

}  // namespace zor
