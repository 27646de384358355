// The interpreted entries of the TIFF tags of IFD0 and IFD1 (with the DNG and Windows tags that
// stand beside them) and the pointers from IFD0 to its sub-directories, in the order of their
// registration.
#pragma once

#include <string>
#include "exif/zorExifEx.h"

namespace zor {

// Takes all value handling from TzorExifAsciiEntryEx; the subclass carries only its own
// StaticClass registration.
class TzorExifProcessingSoftwareEntry : public TzorExifAsciiEntryEx {
 public:
  using inherited = TzorExifAsciiEntryEx;
  // Returns the registration bound to this class's tag, built once in the matching .cpp
  // definition.
  static const TzorExifEntryClass& StaticClass();
  // ClassRef is overridden in each entry so that a call through a base pointer reports the
  // registration of the most derived class.
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifAsciiEntryEx::TzorExifAsciiEntryEx;
};

// A text entry like its neighbours; only the tag registered in StaticClass sets it apart.
class TzorExifMakeEntry : public TzorExifAsciiEntryEx {
 public:
  using inherited = TzorExifAsciiEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifAsciiEntryEx::TzorExifAsciiEntryEx;
};

class TzorExifModelEntry : public TzorExifAsciiEntryEx {
 public:
  using inherited = TzorExifAsciiEntryEx;
  // Each text entry declares its own StaticClass, so the four text classes can be told apart at
  // run time although their behaviour is the same.
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifAsciiEntryEx::TzorExifAsciiEntryEx;
};

class TzorExifSoftwareEntry : public TzorExifAsciiEntryEx {
 public:
  using inherited = TzorExifAsciiEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifAsciiEntryEx::TzorExifAsciiEntryEx;
};

// Derives from TzorExifDTEntryEx, so its value passes through the date-time handling of that base
// rather than the text base its neighbours use.
class TzorExifDateTimeEntry : public TzorExifDTEntryEx {
 public:
  using inherited = TzorExifDTEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifDTEntryEx::TzorExifDTEntryEx;
};

class TzorExifArtistEntry : public TzorExifAsciiEntryEx {
 public:
  using inherited = TzorExifAsciiEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifAsciiEntryEx::TzorExifAsciiEntryEx;
};

// All behaviour comes from TzorExifOffsetEntryEx; the registration in StaticClass names
// TzorExifIFD as the directory type for tag 0x8769.
class TzorExifExifOffsetEntry : public TzorExifOffsetEntryEx {
 public:
  using inherited = TzorExifOffsetEntryEx;
  static const TzorExifOffsetEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifOffsetEntryEx::TzorExifOffsetEntryEx;
};

// The coded-entry template supplies the lookup through kExifSubfileTypeNewValues. Here and in
// every coded entry below, inherited names TzorExifEntryEx, so inherited:: calls skip the template
// layer.
class TzorExifSubfileTypeNewEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifSubfileTypeNewValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifSubfileTypeNewValues>::TzorExifCodedEntry;
  // The enum type returned is chosen by the template argument given to CodeMember.
  TzorExifSubfileTypeNew SubfileTypeNew() const { return CodeMember<TzorExifSubfileTypeNew>(); }
  // Of all the setters in this header, only this one passes true as the second argument of
  // SetCodeMember.
  void SetSubfileTypeNew(TzorExifSubfileTypeNew AValue) { SetCodeMember(AValue, true); }
};

// Same shape as the new-subfile entry, but it uses its own table, kExifSubfileTypeOldValues, and
// its own enum.
class TzorExifSubfileTypeOldEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifSubfileTypeOldValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifSubfileTypeOldValues>::TzorExifCodedEntry;
  TzorExifSubfileTypeOld SubfileTypeOld() const { return CodeMember<TzorExifSubfileTypeOld>(); }
  void SetSubfileTypeOld(TzorExifSubfileTypeOld AValue) { SetCodeMember(AValue); }
};

// Getter and setter exchange the code as TzorExifCompression; its text comes from
// kExifCompressionValues.
class TzorExifCompressionEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifCompressionValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifCompressionValues>::TzorExifCodedEntry;
  TzorExifCompression Compression() const { return CodeMember<TzorExifCompression>(); }
  void SetCompression(TzorExifCompression AValue) { SetCodeMember(AValue); }
};

class TzorExifPhotometricInterpretationEntry
    : public TzorExifCodedEntry<TzorExifEntryEx, kExifPhotometricInterpretationValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifPhotometricInterpretationValues>::TzorExifCodedEntry;
  // The accessor pair converts between the stored code and TzorExifPhotometricInterpretation, with
  // texts from kExifPhotometricInterpretationValues.
  TzorExifPhotometricInterpretation PhotometricInterpretation() const {
    return CodeMember<TzorExifPhotometricInterpretation>();
  }
  void SetPhotometricInterpretation(TzorExifPhotometricInterpretation AValue) { SetCodeMember(AValue); }
};

class TzorExifThresholdingEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifThresholdingValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifThresholdingValues>::TzorExifCodedEntry;
  // Thresholding, fill order and planar configuration below repeat this accessor pattern, each
  // with its own enum and table.
  TzorExifThresholding Thresholding() const { return CodeMember<TzorExifThresholding>(); }
  void SetThresholding(TzorExifThresholding AValue) { SetCodeMember(AValue); }
};

class TzorExifFillOrderEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifFillOrderValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifFillOrderValues>::TzorExifCodedEntry;
  TzorExifFillOrder FillOrder() const { return CodeMember<TzorExifFillOrder>(); }
  void SetFillOrder(TzorExifFillOrder AValue) { SetCodeMember(AValue); }
};

class TzorExifPlanarConfigurationEntry
    : public TzorExifCodedEntry<TzorExifEntryEx, kExifPlanarConfigurationValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifPlanarConfigurationValues>::TzorExifCodedEntry;
  TzorExifPlanarConfiguration PlanarConfiguration() const {
    return CodeMember<TzorExifPlanarConfiguration>();
  }
  void SetPlanarConfiguration(TzorExifPlanarConfiguration AValue) { SetCodeMember(AValue); }
};

class TzorExifOrientationEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifOrientationValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifOrientationValues>::TzorExifCodedEntry;
  // The TzorExifOrientation enum is also used by the transformation entry further down, which has
  // a different text table.
  TzorExifOrientation Orientation() const { return CodeMember<TzorExifOrientation>(); }
  void SetOrientation(TzorExifOrientation AValue) { SetCodeMember(AValue); }
};

class TzorExifGrayResponseUnitEntry
    : public TzorExifCodedEntry<TzorExifEntryEx, kExifGrayResponseUnitValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifGrayResponseUnitValues>::TzorExifCodedEntry;
  TzorExifGrayResponseUnit GrayResponseUnit() const { return CodeMember<TzorExifGrayResponseUnit>(); }
  void SetGrayResponseUnit(TzorExifGrayResponseUnit AValue) { SetCodeMember(AValue); }
};

// Base of both focal-plane resolution unit entries, which inherit its ResolutionUnit accessors and
// kExifResolutionUnitValues.
class TzorExifResolutionUnitEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifResolutionUnitValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifResolutionUnitValues>::TzorExifCodedEntry;
  TzorExifResolutionUnit ResolutionUnit() const { return CodeMember<TzorExifResolutionUnit>(); }
  void SetResolutionUnit(TzorExifResolutionUnit AValue) { SetCodeMember(AValue); }
};

// Predictor, clean-fax, ink-set, indexed and OPI-proxy entries follow the same coded pattern with
// one enum and one table each.
class TzorExifPredictorEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifPredictorValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifPredictorValues>::TzorExifCodedEntry;
  TzorExifPredictor Predictor() const { return CodeMember<TzorExifPredictor>(); }
  void SetPredictor(TzorExifPredictor AValue) { SetCodeMember(AValue); }
};

class TzorExifCleanFaxDataEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifCleanFaxDataValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifCleanFaxDataValues>::TzorExifCodedEntry;
  TzorExifCleanFaxData CleanFaxData() const { return CodeMember<TzorExifCleanFaxData>(); }
  void SetCleanFaxData(TzorExifCleanFaxData AValue) { SetCodeMember(AValue); }
};

class TzorExifInkSetEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifInkSetValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifInkSetValues>::TzorExifCodedEntry;
  TzorExifInkSet InkSet() const { return CodeMember<TzorExifInkSet>(); }
  void SetInkSet(TzorExifInkSet AValue) { SetCodeMember(AValue); }
};

// Sample format: one text per item, joined with ", ".
class TzorExifSampleFormatEntry : public TzorExifEntryEx {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntryEx::TzorExifEntryEx;
  // Builds the text from every item rather than from one code; the joining and the unknown cases
  // are in the .cpp.
  std::string GetValue() const override;
  // One sample format per item, so the count is the item count of Data().
  int64_t SampleFormatCount() const { return Data().ItemCount(); }
  // Changing the count resizes the item list that GetValue walks.
  void SetSampleFormatCount(int64_t ACount) { Data().SetItemCount(ACount); }
};

class TzorExifIndexedEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifIndexedValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifIndexedValues>::TzorExifCodedEntry;
  TzorExifIndexed Indexed() const { return CodeMember<TzorExifIndexed>(); }
  void SetIndexed(TzorExifIndexed AValue) { SetCodeMember(AValue); }
};

class TzorExifOPIProxyEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifOPIProxyValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifOPIProxyValues>::TzorExifCodedEntry;
  TzorExifOPIProxy OPIProxy() const { return CodeMember<TzorExifOPIProxy>(); }
  void SetOPIProxy(TzorExifOPIProxy AValue) { SetCodeMember(AValue); }
};

class TzorExifProfileTypeEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifProfileTypeValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifProfileTypeValues>::TzorExifCodedEntry;
  // Profile type, fax profile and JPEG process entries keep the same accessor pattern, each with
  // its own enum and table.
  TzorExifProfileType ProfileType() const { return CodeMember<TzorExifProfileType>(); }
  void SetProfileType(TzorExifProfileType AValue) { SetCodeMember(AValue); }
};

class TzorExifFaxProfileEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifFaxProfileValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifFaxProfileValues>::TzorExifCodedEntry;
  TzorExifFaxProfile FaxProfile() const { return CodeMember<TzorExifFaxProfile>(); }
  void SetFaxProfile(TzorExifFaxProfile AValue) { SetCodeMember(AValue); }
};

class TzorExifJpegProcEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifJpegProcValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifJpegProcValues>::TzorExifCodedEntry;
  TzorExifJpegProc JpegProc() const { return CodeMember<TzorExifJpegProc>(); }
  void SetJpegProc(TzorExifJpegProc AValue) { SetCodeMember(AValue); }
};

class TzorExifYCbCrPositioningEntry
    : public TzorExifCodedEntry<TzorExifEntryEx, kExifYCbCrPositioningValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifYCbCrPositioningValues>::TzorExifCodedEntry;
  // Exchanges the code as TzorExifYCbCrPositioning, with texts from kExifYCbCrPositioningValues.
  TzorExifYCbCrPositioning YCbCrPositioning() const { return CodeMember<TzorExifYCbCrPositioning>(); }
  void SetYCbCrPositioning(TzorExifYCbCrPositioning AValue) { SetCodeMember(AValue); }
};

// Adds nothing to the resolution-unit entry; StaticClass binds it to tag 0xA210.
class TzorExifFocalPlaneResolutionUnitEntry : public TzorExifResolutionUnitEntry {
 public:
  using inherited = TzorExifResolutionUnitEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifResolutionUnitEntry::TzorExifResolutionUnitEntry;
};

// Identical to the previous class apart from its registration to tag 0x9210.
class TzorExifFocalPlaneResolutionUnit9210Entry : public TzorExifResolutionUnitEntry {
 public:
  using inherited = TzorExifResolutionUnitEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifResolutionUnitEntry::TzorExifResolutionUnitEntry;
};

class TzorExifPixelFormatEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifPixelFormatValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifPixelFormatValues>::TzorExifCodedEntry;
  // Exchanges the code as TzorExifPixelFormat, with texts from kExifPixelFormatValues.
  TzorExifPixelFormat PixelFormat() const { return CodeMember<TzorExifPixelFormat>(); }
  void SetPixelFormat(TzorExifPixelFormat AValue) { SetCodeMember(AValue); }
};

class TzorExifTransformationEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifTransformationValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifTransformationValues>::TzorExifCodedEntry;
  // Shares the TzorExifOrientation enum with the orientation entry, while its texts come from
  // kExifTransformationValues.
  TzorExifOrientation Transformation() const { return CodeMember<TzorExifOrientation>(); }
  void SetTransformation(TzorExifOrientation AValue) { SetCodeMember(AValue); }
};

class TzorExifUncompressedEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifUncompressedValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifUncompressedValues>::TzorExifCodedEntry;
  // Exchanges the code as TzorExifUncompressed, with texts from kExifUncompressedValues.
  TzorExifUncompressed Uncompressed() const { return CodeMember<TzorExifUncompressed>(); }
  void SetUncompressed(TzorExifUncompressed AValue) { SetCodeMember(AValue); }
};

class TzorExifImageDataDiscardEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifDataDiscardValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifDataDiscardValues>::TzorExifCodedEntry;
  // The accessor pair is inherited unchanged by the alpha data-discard entry.
  TzorExifDataDiscard DataDiscard() const { return CodeMember<TzorExifDataDiscard>(); }
  void SetDataDiscard(TzorExifDataDiscard AValue) { SetCodeMember(AValue); }
};

// Inherits the table and the DataDiscard accessors; only the registration to 0xBCC5 instead of
// 0xBCC4 differs.
class TzorExifAlphaDataDiscardEntry : public TzorExifImageDataDiscardEntry {
 public:
  using inherited = TzorExifImageDataDiscardEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifImageDataDiscardEntry::TzorExifImageDataDiscardEntry;
};

class TzorExifCFALayoutEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifCFALayoutValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifCFALayoutValues>::TzorExifCodedEntry;
  // Exchanges the code as TzorExifCFALayout, with texts from kExifCFALayoutValues.
  TzorExifCFALayout CFALayout() const { return CodeMember<TzorExifCFALayout>(); }
  void SetCFALayout(TzorExifCFALayout AValue) { SetCodeMember(AValue); }
};

class TzorExifMakerNoteSafetyEntry : public TzorExifCodedEntry<TzorExifEntryEx, kExifMakerNoteSafetyValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifMakerNoteSafetyValues>::TzorExifCodedEntry;
  // Maker-note safety, embed policy and preview colour space entries close the coded group with
  // the same accessor pattern.
  TzorExifMakerNoteSafety MakerNoteSafety() const { return CodeMember<TzorExifMakerNoteSafety>(); }
  void SetMakerNoteSafety(TzorExifMakerNoteSafety AValue) { SetCodeMember(AValue); }
};

class TzorExifProfileEmbedPolicyEntry
    : public TzorExifCodedEntry<TzorExifEntryEx, kExifProfileEmbedPolicyValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifProfileEmbedPolicyValues>::TzorExifCodedEntry;
  TzorExifProfileEmbedPolicy ProfileEmbedPolicy() const { return CodeMember<TzorExifProfileEmbedPolicy>(); }
  void SetProfileEmbedPolicy(TzorExifProfileEmbedPolicy AValue) { SetCodeMember(AValue); }
};

class TzorExifPreviewColorSpaceEntry
    : public TzorExifCodedEntry<TzorExifEntryEx, kExifPreviewColorSpaceValues> {
 public:
  using inherited = TzorExifEntryEx;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCodedEntry<TzorExifEntryEx, kExifPreviewColorSpaceValues>::TzorExifCodedEntry;
  TzorExifPreviewColorSpace PreviewColorSpace() const { return CodeMember<TzorExifPreviewColorSpace>(); }
  void SetPreviewColorSpace(TzorExifPreviewColorSpace AValue) { SetCodeMember(AValue); }
};

// Behaves like the Exif offset entry; its registration names TzorExifGPSIFD as the directory type
// for tag 0x8825.
class TzorExifGPSInfoEntry : public TzorExifOffsetEntryEx {
 public:
  using inherited = TzorExifOffsetEntryEx;
  static const TzorExifOffsetEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifOffsetEntryEx::TzorExifOffsetEntryEx;
};

// XPTitle to XPSubject accept any type and count.
class TzorExifXPEntryClass : public TzorExifTagClass<0x9C9B> {
 public:
  using TzorExifTagClass::TzorExifTagClass;
  // Each parameter except ATag is ignored, so any type, count, start position, stream content and
  // byte order pass.
  bool IsValid(TzorExifTag ATag, TzorExifType AType, TzorExifValueCount ACount, int64_t AStart,
               TzorStream& AStream, bool ASwapBytes) const override {
    // The range is inclusive and covers five tags, 0x9C9B to 0x9C9F.
    return ATag >= 0x9C9B && ATag <= 0x9C9F;
  }
  // Always false for this class, whose IsValid covers a range of tags instead of the single 0x9C9B
  // given to its base.
  bool IsTagBound() const override { return false; }
};

// The texts Windows writes: UTF-16, low byte first.
class TzorExifXPEntry : public TzorExifByteEntryEx {
 public:
  using inherited = TzorExifByteEntryEx;
  // The registration uses TzorExifXPEntryClass, so one entry class serves each tag in that range.
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifByteEntryEx::TzorExifByteEntryEx;
  // Decodes the raw bytes directly instead of showing the byte items of the base; a trailing odd
  // byte and trailing zero units are dropped.
  std::string GetValue() const override;
};

}  // namespace zor
