/*
 * Turns numeric EXIF and TIFF tag codes, and the enumerated values some tags carry, into display
 * text, and decodes a few values packed into bits or bytes. Tag names come from code-sorted tables
 * whose order is checked at compile time. GetExifTagName and GetExifGPSTagName search a main table
 * and then a table of newer tags, and return an empty string when neither knows the code;
 * ExifNameOrDefault replaces that empty string with the "Tag " label from DefaultExifTagName. Each
 * value table wraps one array of code and name rows: RowOf finds a code's one-based row, with 0
 * for none, and Describe turns that row into text, passing it through UseLocaleDecimalSeparator
 * when the table's FLocaleDecimal is set. The flash, component, file-source and version helpers
 * build their text straight from the raw value through small local arrays, without FindCodeRow.
 */
#include "exif/zorExifTags.h"

#include <algorithm>
#include <iterator>

#include "meta/zorMetaHtml.h"

namespace zor {

namespace {

// clang-format off
constexpr TzorExifTagName kExifTagNames[] = {
    {0x0001, "Interoperability index"},
    {0x0002, "Interoperability version"},
    {0x000B, "Software"},
    {0x00FE, "Subfile type"},
    {0x00FF, "Subfile type"},
    {0x0100, "Pixel X Dimension"},
    {0x0101, "Pixel Y Dimension"},
    {0x0102, "Bits per sample"},
    {0x0103, "Compression"},
    {0x0106, "Photometric interpretation"},
    {0x0107, "Thresholding"},
    {0x0108, "Cell width"},
    {0x0109, "Cell length"},
    {0x010A, "Fill order"},
    {0x010D, "Document name"},
    {0x010E, "Image description"},
    {0x010F, "Make"},
    {0x0110, "Model"},
    {0x0111, "Strip offsets"},
    {0x0112, "Orientation"},
    {0x0115, "Samples per pixel"},
    {0x0116, "Rows per strip"},
    {0x0117, "Strip byte counts"},
    {0x0118, "Min sample value"},
    {0x0119, "Max sample value"},
    {0x011A, "X resolution"},
    {0x011B, "Y resolution"},
    {0x011C, "Planar configuration"},
    {0x011D, "Page name"},
    {0x011E, "X position"},
    {0x011F, "Y position"},
    {0x0120, "Free offsets"},
    {0x0121, "Free byte counts"},
    {0x0122, "Gray response unit"},
    {0x0123, "Gray response curve"},
    {0x0124, "T4 options"},
    {0x0125, "T6 options"},
    {0x0128, "Resolution unit"},
    {0x0129, "Page number"},
    {0x012C, "Color response unit"},
    {0x012D, "Transfer function"},
    {0x0131, "Software"},
    {0x0132, "DateTime"},
    {0x013B, "Artist"},
    {0x013C, "Host computer"},
    {0x013D, "Predictor"},
    {0x013E, "White point"},
    {0x013F, "Primary chromaticities"},
    {0x0140, "Color map"},
    {0x0141, "Halftone hints"},
    {0x0142, "Tile width"},
    {0x0143, "Tile length"},
    {0x0144, "Tile offsets"},
    {0x0145, "Tile byte counts"},
    {0x0146, "BadFaxLines"},
    {0x0147, "CleanFaxData"},
    {0x0148, "ConsecutiveBadFaxLines"},
    {0x014A, "SubIFD"},
    {0x014C, "InkSet"},
    {0x014D, "InkNames"},
    {0x014E, "NumberofInks"},
    {0x0150, "DotRange"},
    {0x0151, "TargetPrinter"},
    {0x0152, "ExtraSamples"},
    {0x0153, "SampleFormat"},
    {0x0154, "SMinSampleValue"},
    {0x0155, "SMaxSampleValue"},
    {0x0156, "TransferRange"},
    {0x0157, "ClipPath"},
    {0x0158, "XClipPathUnits"},
    {0x0159, "YClipPathUnits"},
    {0x015A, "Indexed"},
    {0x015B, "JPEGTables"},
    {0x015F, "OPIProxy"},
    {0x0190, "GlobalParametersIFD"},
    {0x0191, "ProfileType"},
    {0x0192, "FaxProfile"},
    {0x0193, "CodingMethods"},
    {0x0194, "VersionYear"},
    {0x0195, "ModeNumber"},
    {0x01B1, "Decode"},
    {0x01B2, "DefaultImageColor"},
    {0x0200, "JPEGProc"},
    {0x0201, "ThumbnailOffset"},
    {0x0202, "ThumbnailLength"},
    {0x0203, "JPEGRestartInterval"},
    {0x0205, "JPEGLosslessPredictors"},
    {0x0206, "JPEGPointTransforms"},
    {0x0207, "JPEGQTables"},
    {0x0208, "JPEGDCTables"},
    {0x0209, "JPEGACTables"},
    {0x0211, "YCbCr coefficients"},
    {0x0212, "YCbCrSubSampling"},
    {0x0213, "YCbCr positioning"},
    {0x0214, "Reference black white"},
    {0x022F, "StripRowCounts"},
    {0x02BC, "ApplicationNotes"},
    {0x0301, "Gamma"},
    {0x0302, "ICC Profile Descriptor"},
    {0x0303, "SRGB RenderingIntent"},
    {0x0320, "Image Title"},
    {0x1000, "RelatedImageFileFormat"},
    {0x1001, "RelatedImageWidth"},
    {0x1002, "RelatedImageHeight"},
    {0x4746, "Rating"},
    {0x4749, "RatingPercent"},
    {0x5001, "Resolution X Unit"},
    {0x5002, "Resolution Y Unit"},
    {0x5003, "Resolution X LengthUnit"},
    {0x5004, "Resolution Y LengthUnit"},
    {0x5005, "Print Flags"},
    {0x5006, "Print Flags Version"},
    {0x5007, "Print Flags Crop"},
    {0x5008, "Print Flags Bleed Width"},
    {0x5009, "Print Flags Bleed Width Scale"},
    {0x500A, "Halftone LPI"},
    {0x500B, "Halftone LPIUnit"},
    {0x500C, "Halftone Degree"},
    {0x500D, "Halftone Shape"},
    {0x500E, "Halftone Misc"},
    {0x500F, "Halftone Screen"},
    {0x5010, "JPEG Quality"},
    {0x5011, "Grid Size"},
    {0x5012, "ThumbnailFormat"},
    {0x5013, "ThumbnailWidth"},
    {0x5014, "ThumbnailHeight"},
    {0x5015, "ThumbnailColorDepth"},
    {0x5016, "ThumbnailPlanes"},
    {0x5017, "ThumbnailRawBytes"},
    {0x5018, "ThumbnailSize"},
    {0x5019, "ThumbnailCompressedSize"},
    {0x501A, "Color Transfer Function"},
    {0x501B, "ThumbnailData"},
    {0x5020, "ThumbnailPixel X Dimension"},
    {0x5021, "ThumbnailPixel Y Dimension"},
    {0x5022, "ThumbnailBits per sample"},
    {0x5023, "ThumbnailCompression"},
    {0x5024, "ThumbnailPhotometric interpretation"},
    {0x5025, "ThumbnailImage description"},
    {0x5026, "ThumbnailMake"},
    {0x5027, "ThumbnailModel"},
    {0x5028, "ThumbnailStripOffsets"},
    {0x5029, "ThumbnailOrientation"},
    {0x502A, "ThumbnailSamples per pixel"},
    {0x502B, "ThumbnailRows per strip"},
    {0x502C, "ThumbnailStrip byte counts"},
    {0x502D, "ThumbnailX resolution"},
    {0x502E, "ThumbnailY resolution"},
    {0x502F, "ThumbnailPlanar configuration"},
    {0x5030, "ThumbnailResolution unit"},
    {0x5031, "ThumbnailTransfer function"},
    {0x5032, "ThumbnailSoftware"},
    {0x5033, "ThumbnailDateTime"},
    {0x5034, "ThumbnailArtist"},
    {0x5035, "ThumbnailWhite point"},
    {0x5036, "ThumbnailPrimary chromaticities"},
    {0x5037, "ThumbnailYCbCr coefficients"},
    {0x5038, "ThumbnailYCbCrSubsampling"},
    {0x5039, "ThumbnailYCbCr positioning"},
    {0x503A, "ThumbnailReference black white"},
    {0x503B, "ThumbnailCopyright"},
    {0x5090, "Luminance Table"},
    {0x5091, "Chrominance Table"},
    {0x5100, "Frame Delay"},
    {0x5101, "Loop Count"},
    {0x5110, "Pixel Unit"},
    {0x5111, "Pixel PerUnit X"},
    {0x5112, "Pixel PerUnit Y"},
    {0x5113, "Palette Histogram"},
    {0x800D, "ImageID"},
    {0x80A4, "WangAnnotation"},
    {0x80E3, "Matteing"},
    {0x80E4, "DataType"},
    {0x80E5, "ImageDepth"},
    {0x80E6, "TileDepth"},
    {0x827D, "Model2"},
    {0x828D, "CFARepeatPatternDim"},
    {0x828E, "CFAPattern2"},
    {0x828F, "BatteryLevel"},
    {0x8290, "KodakIFD"},
    {0x8298, "Copyright"},
    {0x829A, "Exposure time"},
    {0x829D, "FNumber"},
    {0x82A5, "MDFileTag"},
    {0x82A6, "MDScalePixel"},
    {0x82A7, "MDColorTable"},
    {0x82A8, "MDLabName"},
    {0x82A9, "MDSampleInfo"},
    {0x82AA, "MDPrepDate"},
    {0x82AB, "MDPrepTime"},
    {0x82AC, "MDFileUnits"},
    {0x830E, "PixelScale"},
    {0x83BB, "IPTC-NAA"},
    {0x847E, "IntergraphPacketData"},
    {0x847F, "IntergraphFlagRegisters"},
    {0x8480, "IntergraphMatrix"},
    {0x8482, "ModelTiePoint"},
    {0x84E0, "Site"},
    {0x84E1, "ColorSequence"},
    {0x84E2, "IT8Header"},
    {0x84E3, "RasterPadding"},
    {0x84E4, "BitsPerRunLength"},
    {0x84E5, "BitsPerExtendedRunLength"},
    {0x84E6, "ColorTable"},
    {0x84E7, "ImageColorIndicator"},
    {0x84E8, "BackgroundColorIndicator"},
    {0x84E9, "ImageColorValue"},
    {0x84EA, "BackgroundColorValue"},
    {0x84EB, "PixelIntensityRange"},
    {0x84EC, "TransparencyIndicator"},
    {0x84ED, "ColorCharacterization"},
    {0x84EE, "HCUsage"},
    {0x84EF, "TrapIndicator"},
    {0x84F0, "CMYKEquivalent"},
    {0x8546, "SEMInfo"},
    {0x8568, "AFCP_IPTC"},
    {0x85D8, "ModelTransform"},
    {0x8602, "WB_GRGBLevels"},
    {0x8606, "LeafData"},
    {0x8649, "PhotoshopSettings"},
    {0x8769, "ExifOffset"},
    {0x8773, "ICC Profile"},
    {0x87AC, "ImageLayer"},
    {0x87AF, "GeoTiffDirectory"},
    {0x87B0, "GeoTiffDoubleParams"},
    {0x87B1, "GeoTiffAsciiParams"},
    {0x8822, "Exposure program"},
    {0x8824, "Spectral sensitivity"},
    {0x8825, "GPSInfo"},
    {0x8827, "ISO speed ratings"},
    {0x8828, "Optoelectric conversion factor"},
    {0x8829, "Interlace"},
    {0x882A, "TimeZoneOffset"},
    {0x882B, "SelfTimerMode"},
    {0x885C, "FaxRecvParams"},
    {0x885D, "FaxSubAddress"},
    {0x885E, "FaxRecvTime"},
    {0x888A, "LeafSubIFD"},
    {0x9000, "Exif version"},
    {0x9003, "DateTime creation"},
    {0x9004, "DateTime digitized"},
    {0x9101, "Component configuration"},
    {0x9102, "Compressed bits per pixel"},
    {0x9201, "Shutter speed value"},
    {0x9202, "Aperture value"},
    {0x9203, "Brightness value"},
    {0x9204, "Exposure bias value"},
    {0x9205, "Maximum aperture value"},
    {0x9206, "Subject distance"},
    {0x9207, "Metering mode"},
    {0x9208, "Light source"},
    {0x9209, "Flash"},
    {0x920A, "Focal length"},
    {0x920B, "Flash energy"},
    {0x920C, "Spatial frequency response"},
    {0x920D, "Noise"},
    {0x920E, "Focal plane X resolution"},
    {0x920F, "Focal plane Y resolution"},
    {0x9210, "Focal plane resolution unit"},
    {0x9211, "ImageNumber"},
    {0x9212, "SecurityClassification"},
    {0x9213, "ImageHistory"},
    {0x9214, "Subject area"},
    {0x9215, "Exposure index"},
    {0x9216, "TIFF-EPStandardID"},
    {0x9217, "Sensing method"},
    {0x923F, "StoNits"},
    {0x927C, "Maker note"},
    {0x9286, "User comments"},
    {0x9290, "DateTime subseconds"},
    {0x9291, "DateTime original subseconds"},
    {0x9292, "DateTime digitized subseconds"},
    {0x932F, "MSDocumentText"},
    {0x9330, "MSPropertySetStorage"},
    {0x9331, "MSDocumentTextPosition"},
    {0x935C, "ImageSourceData"},
    {0x9C9B, "XPTitle"},
    {0x9C9C, "XPComment"},
    {0x9C9D, "XPAuthor"},
    {0x9C9E, "XPKeywords"},
    {0x9C9F, "XPSubject"},
    {0xA000, "FlashPix version"},
    {0xA001, "Color space"},
    {0xA002, "Pixel X Dimension"},
    {0xA003, "Pixel Y Dimension"},
    {0xA004, "Related sound file"},
    {0xA005, "Interoperability IFD pointer"},
    {0xA20B, "Flash energy"},
    {0xA20C, "Spatial frequency response"},
    {0xA20D, "Noise"},
    {0xA20E, "Focal plane X resolution"},
    {0xA20F, "Focal plane Y resolution"},
    {0xA210, "Focal plane resolution unit"},
    {0xA211, "ImageNumber"},
    {0xA212, "SecurityClassification"},
    {0xA213, "ImageHistory"},
    {0xA214, "Subject location"},
    {0xA215, "Exposure index"},
    {0xA216, "TIFF-EPStandardID"},
    {0xA217, "Sensing method"},
    {0xA300, "File source"},
    {0xA301, "Scene type"},
    {0xA302, "CFA pattern"},
    {0xA401, "Custom rendered"},
    {0xA402, "Exposure mode"},
    {0xA403, "White balance"},
    {0xA404, "Digital zoom ratio"},
    {0xA405, "Focal length 35mm film"},
    {0xA406, "Scene capture type"},
    {0xA407, "Gain control"},
    {0xA408, "Contrast"},
    {0xA409, "Saturation"},
    {0xA40A, "Sharpness"},
    {0xA40B, "Device setting description"},
    {0xA40C, "Subject distance range"},
    {0xA420, "Image unique ID"},
    {0xA480, "GDALMetadata"},
    {0xA481, "GDALNoData"},
    {0xA500, "Gamma"},
    {0xAFC0, "Expand software"},
    {0xAFC1, "Expand lens"},
    {0xAFC2, "Expand film"},
    {0xAFC3, "Expand filter lens"},
    {0xAFC4, "Expand scanner"},
    {0xAFC5, "Expand flash lamp"},
    {0xBC01, "PixelFormat"},
    {0xBC02, "Transformation"},
    {0xBC03, "Uncompressed"},
    {0xBC04, "ImageType"},
    {0xBC80, "ImageWidth"},
    {0xBC81, "ImageHeight"},
    {0xBC82, "WidthResolution"},
    {0xBC83, "HeightResolution"},
    {0xBCC0, "ImageOffset"},
    {0xBCC1, "ImageByteCount"},
    {0xBCC2, "AlphaOffset"},
    {0xBCC3, "AlphaByteCount"},
    {0xBCC4, "ImageDataDiscard"},
    {0xBCC5, "AlphaDataDiscard"},
    {0xC427, "OceScanjobDesc"},
    {0xC428, "OceApplicationSelector"},
    {0xC429, "OceIDNumber"},
    {0xC42A, "OceImageLogic"},
    {0xC44F, "Annotations"},
    {0xC4A5, "PrintIM"},
    {0xC612, "DNGVersion"},
    {0xC613, "DNGBackwardVersion"},
    {0xC614, "UniqueCameraModel"},
    {0xC615, "LocalizedCameraModel"},
    {0xC616, "CFAPlaneColor"},
    {0xC617, "CFALayout"},
    {0xC618, "LinearizationTable"},
    {0xC619, "BlackLevelRepeatDim"},
    {0xC61A, "BlackLevel"},
    {0xC61B, "BlackLevelDeltaH"},
    {0xC61C, "BlackLevelDeltaV"},
    {0xC61D, "WhiteLevel"},
    {0xC61E, "DefaultScale"},
    {0xC61F, "DefaultCropOrigin"},
    {0xC620, "DefaultCropSize"},
    {0xC621, "ColorMatrix1"},
    {0xC622, "ColorMatrix2"},
    {0xC623, "CameraCalibration1"},
    {0xC624, "CameraCalibration2"},
    {0xC625, "ReductionMatrix1"},
    {0xC626, "ReductionMatrix2"},
    {0xC627, "AnalogBalance"},
    {0xC628, "AsShotNeutral"},
    {0xC629, "AsShotWhiteXY"},
    {0xC62A, "BaselineExposure"},
    {0xC62B, "BaselineNoise"},
    {0xC62C, "BaselineSharpness"},
    {0xC62D, "BayerGreenSplit"},
    {0xC62E, "LinearResponseLimit"},
    {0xC62F, "CameraSerialNumber"},
    {0xC630, "DNGLensInfo"},
    {0xC631, "ChromaBlurRadius"},
    {0xC632, "AntiAliasStrength"},
    {0xC633, "ShadowScale"},
    {0xC634, "SR2Private"},
    {0xC635, "MakerNoteSafety"},
    {0xC640, "RawImageSegmentation"},
    {0xC65A, "CalibrationIlluminant1"},
    {0xC65B, "CalibrationIlluminant2"},
    {0xC65C, "BestQualityScale"},
    {0xC65D, "RawDataUniqueID"},
    {0xC660, "AliasLayerMetadata"},
    {0xC68B, "OriginalRawFileName"},
    {0xC68C, "OriginalRawFileData"},
    {0xC68D, "ActiveArea"},
    {0xC68E, "MaskedAreas"},
    {0xC68F, "AsShotICCProfile"},
    {0xC690, "AsShotPreProfileMatrix"},
    {0xC691, "CurrentICCProfile"},
    {0xC692, "CurrentPreProfileMatrix"},
    {0xC6BF, "ColorimetricReference"},
    {0xC6D2, "Panasonic title 1"},
    {0xC6D3, "Panasonic title 2"},
    {0xC6F3, "CameraCalibrationSig"},
    {0xC6F4, "ProfileCalibrationSig"},
    {0xC6F5, "ProfileIFD"},
    {0xC6F6, "AsShotProfileName"},
    {0xC6F7, "NoiseReductionApplied"},
    {0xC6F8, "ProfileName"},
    {0xC6F9, "ProfileHueSatMapDims"},
    {0xC6FA, "ProfileHueSatMapData1"},
    {0xC6FB, "ProfileHueSatMapData2"},
    {0xC6FC, "ProfileToneCurve"},
    {0xC6FD, "ProfileEmbedPolicy"},
    {0xC6FE, "ProfileCopyright"},
    {0xC714, "ForwardMatrix1"},
    {0xC715, "ForwardMatrix2"},
    {0xC716, "PreviewApplicationName"},
    {0xC717, "PreviewApplicationVersion"},
    {0xC718, "PreviewSettingsName"},
    {0xC719, "PreviewSettingsDigest"},
    {0xC71A, "PreviewColorSpace"},
    {0xC71B, "PreviewDateTime"},
    {0xC71C, "RawImageDigest"},
    {0xC71D, "OriginalRawFileDigest"},
    {0xC71E, "SubTileBlockSize"},
    {0xC71F, "RowInterleaveFactor"},
    {0xC725, "ProfileLookTableDims"},
    {0xC726, "ProfileLookTableData"},
    {0xC740, "Opcode list 1"},
    {0xC741, "Opcode list 2"},
    {0xC74E, "Opcode list 3"},
    {0xC761, "Noise profile"},
    {0xEA1C, "Padding"},
    {0xEA1D, "OffsetSchema"},
    {0xFDE8, "OwnerName"},
    {0xFDE9, "SerialNumber"},
    {0xFDEA, "Lens"},
    {0xFE00, "KDC IFD"},
    {0xFE4C, "RawFile"},
    {0xFE4D, "Converter"},
    {0xFE4E, "White balance"},
    {0xFE51, "Exposure"},
    {0xFE52, "Shadows"},
    {0xFE53, "Brightness value"},
    {0xFE54, "Contrast"},
    {0xFE55, "Saturation"},
    {0xFE56, "Sharpness"},
    {0xFE57, "Smoothness"},
    {0xFE58, "MoireFilter"},
};
// The build stops unless IsAscendingByCode accepts this table, so a new row must go in code order.
// Every tag-name lookup here goes through FindCodeRow, which hands back a pointer to the matching
// row or null. Codes are what is ordered; names may repeat. "Software" sits at both 0x000B and
// 0x0131, and "Pixel X Dimension" at both 0x0100 and 0xA002, so a displayed name cannot be turned
// back into one code.
static_assert(IsAscendingByCode(kExifTagNames));

// GPS tags use their own small code space starting at zero, so a number means something else here
// than in the main table. For example, 0x01 is "GPS Latitude Ref" here but "Interoperability
// index" there. Only GetExifGPSTagName reads this table, with kExifNewerGPSTagNames as its
// fallback.
constexpr TzorExifTagName kExifGPSTagNames[] = {
    {0x00, "GPS Version ID"},
    {0x01, "GPS Latitude Ref"},
    {0x02, "GPS Latitude"},
    {0x03, "GPS Longitude Ref"},
    {0x04, "GPS Longitude"},
    {0x05, "GPS Altitude Ref"},
    {0x06, "GPS Altitude"},
    {0x07, "GPS Timestamp"},
    {0x08, "GPS Satellites"},
    {0x09, "GPS Status"},
    {0x0A, "GPS Measure Mode"},
    {0x0B, "GPS DOP"},
    {0x0C, "GPS Speed Ref"},
    {0x0D, "GPS Speed"},
    {0x0E, "GPS Track Ref"},
    {0x0F, "GPS Track"},
    {0x10, "GPS Img Direction Ref"},
    {0x11, "GPS Img Direction"},
    {0x12, "GPS Map Datum"},
    {0x13, "GPS Dest Latitude Ref"},
    {0x14, "GPS Dest Latitude"},
    {0x15, "GPS Dest Longitude Ref"},
    {0x16, "GPS Dest Longitude"},
    {0x17, "GPS Dest Bearing Ref"},
    {0x18, "GPS Dest Bearing"},
    {0x19, "GPS Dest Distance Ref"},
    {0x1A, "GPS Dest Distance"},
    {0x1B, "GPS Processing Method"},
    {0x1C, "GPS Area Information"},
    {0x1D, "GPS DateStamp"},
    {0x1E, "GPS Differential"},
};
// Same compile-time order check. The codes run from 0x00 to 0x1E with no gap, and
// kExifNewerGPSTagNames continues at 0x1F.
static_assert(IsAscendingByCode(kExifGPSTagNames));

// Tags the later EXIF versions added, which current cameras and phones write. Kept apart from the
// tables above so those stay as they always were; a tag found in neither shows as unknown.
constexpr TzorExifTagName kExifNewerTagNames[] = {
    {0x9010, "OffsetTime"},
    {0x9011, "OffsetTimeOriginal"},
    {0x9012, "OffsetTimeDigitized"},
    {0xA430, "CameraOwnerName"},
    {0xA431, "BodySerialNumber"},
    {0xA432, "LensSpecification"},
    {0xA433, "LensMake"},
    {0xA434, "LensModel"},
    {0xA435, "LensSerialNumber"},
    {0xA460, "CompositeImage"},
    {0xA461, "SourceImageNumberOfCompositeImage"},
    {0xA462, "SourceExposureTimesOfCompositeImage"},
};
// Checked the same way. GetExifTagName consults this table only after kExifTagNames has returned
// null, so if a code were placed in both tables, the row in kExifTagNames would win. At present
// the two share no code: 0x9010 to 0x9012 and 0xA430 to 0xA462 have no row in the main table.
static_assert(IsAscendingByCode(kExifNewerTagNames));

// Holds the one GPS tag past the end of kExifGPSTagNames. GetExifGPSTagName reaches it only when
// the first GPS table has no row for the code.
constexpr TzorExifTagName kExifNewerGPSTagNames[] = {
    {0x1F, "GPSHPositioningError"},
};
// A single row is always in order, but the check stays in force as rows are added.
static_assert(IsAscendingByCode(kExifNewerGPSTagNames));

// Value names for one of the two subfile-type tags, with codes starting at 0. kSubfileTypeOldItems
// starts at 1 for the same first texts. So code 1 reads "Reduced-resolution image" here but
// "Full-resolution Image" there, and the wrong table gives a plausible but wrong text rather than
// an empty one.
constexpr TzorExifValueName kSubfileTypeNewItems[] = {
    {0, "Full-resolution Image"},
    {1, "Reduced-resolution image"},
    {2, "Single page of multi-page image"},
    {3, "Single page of multi-page reduced-resolution image"},
    {4, "Transparency mask"},
    {5, "Transparency mask of reduced-resolution image"},
    {6, "Transparency mask of multi-page image"},
    {7, "Transparency mask of reduced-resolution multi-page image"},
};

// Three codes only. Any other code, including 0, gives Describe an empty result for this table.
constexpr TzorExifValueName kSubfileTypeOldItems[] = {
    {1, "Full-resolution Image"},
    {2, "Reduced-resolution image"},
    {3, "Single page of multi-page image"},
};

// Codes 7 and 99 both read "JPEG", so the text alone cannot be mapped back to one code. The list
// reaches 65535, the top of the 16-bit range; RowOf takes an int64_t, so such codes reach
// FindCodeRow without narrowing.
constexpr TzorExifValueName kCompressionItems[] = {
    {1, "Uncompressed"},
    {2, "CCITT 1D"},
    {3, "T4/Group 3 Fax"},
    {4, "T6/Group 4 Fax"},
    {5, "LZW"},
    {6, "JPEG (old-style)"},
    {7, "JPEG"},
    {8, "Adobe Deflate"},
    {9, "JBIG B&W"},
    {10, "JBIG Color"},
    {99, "JPEG"},
    {262, "Kodak 262"},
    {32766, "Next"},
    {32767, "Sony ARW Compressed"},
    {32769, "Epson ERF Compressed"},
    {32771, "CCIRLEW"},
    {32773, "PackBits"},
    {32809, "Thunderscan"},
    {32867, "Kodak KDC Compressed"},
    {32895, "IT8CTPAD"},
    {32896, "IT8LW"},
    {32897, "IT8MP"},
    {32898, "IT8BL"},
    {32908, "PixarFilm"},
    {32909, "PixarLog"},
    {32946, "Deflate"},
    {32947, "DCS"},
    {34661, "JBIG"},
    {34676, "SGILog"},
    {34677, "SGILog24"},
    {34712, "JPEG 2000"},
    {34713, "Nikon NEF Compressed"},
    {34718, "Microsoft Document Imaging (MDI) Binary Level Codec"},
    {34719, "Microsoft Document Imaging (MDI) Progressive Transform Codec"},
    {34720, "Microsoft Document Imaging (MDI) Vector"},
    {65000, "Kodak DCR Compressed"},
    {65535, "Pentax PEF Compressed"},
};

// Codes 7 and 11 to 32802 have no row, so Describe returns an empty string for them. The high
// codes from 32803 on follow 10 in ascending order like the rest.
constexpr TzorExifValueName kPhotometricInterpretationItems[] = {
    {0, "White is zero"},
    {1, "Black is zero"},
    {2, "RGB"},
    {3, "RGB palette"},
    {4, "Transparency mask"},
    {5, "CMYK"},
    {6, "YCbCr"},
    {8, "CIELab"},
    {9, "ICCLab"},
    {10, "ITULab"},
    {32803, "Color filter array"},
    {32844, "Pixar LogL"},
    {32845, "Pixar LogLuv"},
    {34892, "Linear raw"},
};

constexpr TzorExifValueName kThresholdingItems[] = {
    {1, "No dithering or halftoning"},
    {2, "Ordered dither or halftone"},
    {3, "Randomized dither"},
};

constexpr TzorExifValueName kFillOrderItems[] = {
    {1, "Normal"},
    {2, "Reversed"},
};

// Codes 1 to 8; 0 and anything above 8 have no row. kTransformationItems holds the same texts
// under codes 0 to 7 in another order, so subtracting one does not convert between them.
// Orientation 6 and Transformation 4 both read "Rotate 90 CW", while Transformation 5 reads
// "Mirror horizontal and rotate 90 CW".
constexpr TzorExifValueName kOrientationItems[] = {
    {1, "Horizontal"},
    {2, "Mirror horizontal"},
    {3, "Rotate 180"},
    {4, "Mirror vertical"},
    {5, "Mirror horizontal and rotate 270 CW"},
    {6, "Rotate 90 CW"},
    {7, "Mirror horizontal and rotate 90 CW"},
    {8, "Rotate 270 CW"},
};

constexpr TzorExifValueName kPlanarConfigurationItems[] = {
    {1, "Chunky"},
    {2, "Planar"},
};

// The names are decimal numbers written with a dot. Its table below is the only one built with a
// second argument of true, and Describe passes the text of a table whose FLocaleDecimal is set
// through UseLocaleDecimalSeparator.
constexpr TzorExifValueName kGrayResponseUnitItems[] = {
    {1, "0.1"},
    {2, "0.001"},
    {3, "0.0001"},
    {4, "0.00001"},
    {5, "0.000001"},
};

constexpr TzorExifValueName kResolutionUnitItems[] = {
    {1, "None"},
    {2, "Inch"},
    {3, "Centimetrer"},
    {4, "Millimeter"},
    {5, "um"},
};

constexpr TzorExifValueName kPredictorItems[] = {
    {1, "None"},
    {2, "Horizontal differencing"},
    {3, "Floating point horizontal differencing"},
};

constexpr TzorExifValueName kCleanFaxDataItems[] = {
    {0, "Clean"},
    {1, "Regenerated"},
    {2, "Unclean"},
};

constexpr TzorExifValueName kInkSetItems[] = {
    {1, "CMYK"},
    {2, "Not CMYK"},
};

constexpr TzorExifValueName kSampleFormatItems[] = {
    {1, "Unsigned"},
    {2, "Signed"},
    {3, "Float"},
    {4, "Undefined"},
    {5, "Complex int"},
    {6, "Complex float"},
};

constexpr TzorExifValueName kIndexedItems[] = {
    {0, "Not indexed"},
    {1, "Indexed"},
};

constexpr TzorExifValueName kOPIProxyItems[] = {
    {0, "Higher resolution image does not exist"},
    {1, "Higher resolution image exists"},
};

constexpr TzorExifValueName kProfileTypeItems[] = {
    {0, "Unspecified"},
    {1, "Group 3 FAX"},
};

constexpr TzorExifValueName kFaxProfileItems[] = {
    {0, "Unknown"},
    {1, "Minimal B&W lossless, S"},
    {2, "Extended B&W lossless, F"},
    {3, "Lossless JBIG B&W, J"},
    {4, "Lossy color and grayscale, C"},
    {5, "Lossless color and grayscale, L"},
    {6, "Mixed raster content, M"},
};

constexpr TzorExifValueName kJpegProcItems[] = {
    {1, "Baseline"},
    {14, "Lossless"},
};

constexpr TzorExifValueName kYCbCrPositioningItems[] = {
    {1, "Centered"},
    {2, "Co-sited"},
};

// Codes 0 to 8 all have a row, so for this tag only values above 8 describe as empty.
constexpr TzorExifValueName kExposureProgramItems[] = {
    {0, "Not Defined"},
    {1, "Manual"},
    {2, "Normal program"},
    {3, "Aperture priority"},
    {4, "Shutter priority"},
    {5, "Creative program"},
    {6, "Action program"},
    {7, "Portrait mode"},
    {8, "Landscape mode"},
};

// Codes 0 to 6, plus 255 for "Other". Codes 7 to 254 have no row.
constexpr TzorExifValueName kMeteringModeItems[] = {
    {0, "Unknown"},
    {1, "Average"},
    {2, "Center-weighted average"},
    {3, "Spot"},
    {4, "Multi-spot"},
    {5, "Multi-segment"},
    {6, "Partial"},
    {255, "Other"},
};

// Codes 5 to 8, 16 and 25 to 254 have no row. 255 is "Other" and sits last to keep the order
// ascending.
constexpr TzorExifValueName kLightSourceItems[] = {
    {0, "Unknown"},
    {1, "Daylight"},
    {2, "Fluorescent"},
    {3, "Tungsten"},
    {4, "Flash"},
    {9, "Fine Weather"},
    {10, "Cloudy"},
    {11, "Shade"},
    {12, "Daylight Fluorescent"},
    {13, "Day White Fluorescent"},
    {14, "Cool White Fluorescent"},
    {15, "White Fluorescent"},
    {17, "Standard Light A"},
    {18, "Standard Light B"},
    {19, "Standard Light C"},
    {20, "D55"},
    {21, "D65"},
    {22, "D75"},
    {23, "D50"},
    {24, "ISO Studio Tungsten"},
    {255, "Other"},
};

constexpr TzorExifValueName kSensingMethodItems[] = {
    {1, "Monochrome area"},
    {2, "One-chip color area"},
    {3, "Two-chip color area"},
    {4, "Three-chip color area"},
    {5, "Color sequential area"},
    {6, "Monochrome linear"},
    {7, "Trilinear"},
    {8, "Color sequential linear"},
};

// 65535 is kept last so the codes stay ascending. Codes such as 0 or 3 give an empty description.
constexpr TzorExifValueName kColorSpaceItems[] = {
    {1, "sRGB"},
    {2, "Adobe RGB"},
    {65535, "Uncalibrated"},
};

// A single row, so Describe returns text only for code 1.
constexpr TzorExifValueName kSceneTypeItems[] = {
    {1, "Directly photographed"},
};

constexpr TzorExifValueName kCustomRenderedItems[] = {
    {0, "Normal"},
    {1, "Custom"},
};

constexpr TzorExifValueName kExposureModeItems[] = {
    {0, "Auto"},
    {1, "Manual"},
    {2, "Auto bracket"},
};

constexpr TzorExifValueName kWhiteBalanceItems[] = {
    {0, "Auto"},
    {1, "Manual"},
};

constexpr TzorExifValueName kSceneCaptureTypeItems[] = {
    {0, "Standard"},
    {1, "Landscape"},
    {2, "Portrait"},
    {3, "Night"},
};

constexpr TzorExifValueName kGainControlItems[] = {
    {0, "None"},
    {1, "Low gain up"},
    {2, "High gain up"},
    {3, "Low gain down"},
    {4, "High gain down"},
};

constexpr TzorExifValueName kContrastItems[] = {
    {0, "Normal"},
    {1, "Low"},
    {2, "High"},
};

constexpr TzorExifValueName kSaturationItems[] = {
    {0, "Normal"},
    {1, "Low"},
    {2, "High"},
};

constexpr TzorExifValueName kSharpnessItems[] = {
    {0, "Normal"},
    {1, "Soft"},
    {2, "Hard"},
};

constexpr TzorExifValueName kSubjectDistanceRangeItems[] = {
    {0, "Unknown"},
    {1, "Macro"},
    {2, "Close view"},
    {3, "Distant view"},
};

// Codes start at 5 and skip 6, 7, 20 and 60. Values in those gaps, and any value past 63, describe
// as empty.
constexpr TzorExifValueName kPixelFormatItems[] = {
    {5, "Black & White"},
    {8, "8-bit Gray"},
    {9, "16-bit BGR555"},
    {10, "16-bit BGR565"},
    {11, "16-bit Gray"},
    {12, "24-bit BGR"},
    {13, "24-bit RGB"},
    {14, "32-bit BGR"},
    {15, "32-bit BGRA"},
    {16, "32-bit PBGRA"},
    {17, "32-bit Gray Float"},
    {18, "48-bit RGB Fixed Point"},
    {19, "32-bit BGR101010"},
    {21, "48-bit RGB"},
    {22, "64-bit RGBA"},
    {23, "64-bit PRGBA"},
    {24, "96-bit RGB Fixed Point"},
    {25, "128-bit RGBA Float"},
    {26, "128-bit PRGBA Float"},
    {27, "128-bit RGB Float"},
    {28, "32-bit CMYK"},
    {29, "64-bit RGBA Fixed Point"},
    {30, "128-bit RGBA Fixed Point"},
    {31, "64-bit CMYK"},
    {32, "24-bit 3 Channels"},
    {33, "32-bit 4 Channels"},
    {34, "40-bit 5 Channels"},
    {35, "48-bit 6 Channels"},
    {36, "56-bit 7 Channels"},
    {37, "64-bit 8 Channels"},
    {38, "48-bit 3 Channels"},
    {39, "64-bit 4 Channels"},
    {40, "80-bit 5 Channels"},
    {41, "96-bit 6 Channels"},
    {42, "112-bit 7 Channels"},
    {43, "128-bit 8 Channels"},
    {44, "40-bit CMYK Alpha"},
    {45, "80-bit CMYK Alpha"},
    {46, "32-bit 3 Channels Alpha"},
    {47, "40-bit 4 Channels Alpha"},
    {48, "48-bit 5 Channels Alpha"},
    {49, "56-bit 6 Channels Alpha"},
    {50, "64-bit 7 Channels Alpha"},
    {51, "72-bit 8 Channels Alpha"},
    {52, "64-bit 3 Channels Alpha"},
    {53, "80-bit 4 Channels Alpha"},
    {54, "96-bit 5 Channels Alpha"},
    {55, "112-bit 6 Channels Alpha"},
    {56, "128-bit 7 Channels Alpha"},
    {57, "144-bit 8 Channels Alpha"},
    {58, "64-bit RGBA Half"},
    {59, "48-bit RGB Half"},
    {61, "32-bit RGBE"},
    {62, "16-bit Gray Half"},
    {63, "32-bit Gray Fixed Point"},
};

// Codes 0 to 7. See kOrientationItems for how these texts line up against that table.
constexpr TzorExifValueName kTransformationItems[] = {
    {0, "Horizontal"},
    {1, "Mirror vertical"},
    {2, "Mirror horizontal"},
    {3, "Rotate 180"},
    {4, "Rotate 90 CW"},
    {5, "Mirror horizontal and rotate 90 CW"},
    {6, "Mirror horizontal and rotate 270 CW"},
    {7, "Rotate 270 CW"},
};

constexpr TzorExifValueName kUncompressedItems[] = {
    {0, "No"},
    {1, "Yes"},
};

constexpr TzorExifValueName kDataDiscardItems[] = {
    {0, "Full Resolution"},
    {1, "Flexbits Discarded"},
    {2, "HighPass Frequency Data Discarded"},
    {3, "Highpass and LowPass Frequency Data Discarded"},
};

// Codes 1 to 9 with no gap. The long texts are returned whole, with no shortening.
constexpr TzorExifValueName kCFALayoutItems[] = {
    {1, "Rectangular"},
    {2, "Even columns offset down 1/2 row"},
    {3, "Even columns offset up 1/2 row"},
    {4, "Even rows offset right 1/2 column"},
    {5, "Even rows offset left 1/2 column"},
    {6, "Even rows offset up by 1/2 row, even columns offset left by 1/2 column"},
    {7, "Even rows offset up by 1/2 row, even columns offset right by 1/2 column"},
    {8, "Even rows offset down by 1/2 row, even columns offset left by 1/2 column"},
    {9, "Even rows offset down by 1/2 row, even columns offset right by 1/2 column"},
};

constexpr TzorExifValueName kMakerNoteSafetyItems[] = {
    {0, "Unsafe"},
    {1, "Safe"},
};

constexpr TzorExifValueName kProfileEmbedPolicyItems[] = {
    {0, "Allow Copying"},
    {1, "Embed if Used"},
    {2, "Never Embed"},
    {3, "No Restrictions"},
};

constexpr TzorExifValueName kPreviewColorSpaceItems[] = {
    {0, "Unknown"},
    {1, "Gray Gamma 2.2"},
    {2, "sRGB"},
    {3, "Adobe RGB"},
    {4, "ProPhoto RGB"},
};
// clang-format on

}  // namespace

// Each table wraps one item array, and RowOf and Describe search that array through FItems. The
// tables sit outside the anonymous namespace that holds the arrays they wrap. Unlike the tag-name
// tables, these item arrays carry no static_assert on their order.
constexpr TzorExifValueTable kExifSubfileTypeNewValues(kSubfileTypeNewItems);
constexpr TzorExifValueTable kExifSubfileTypeOldValues(kSubfileTypeOldItems);
constexpr TzorExifValueTable kExifCompressionValues(kCompressionItems);
constexpr TzorExifValueTable kExifPhotometricInterpretationValues(kPhotometricInterpretationItems);
constexpr TzorExifValueTable kExifThresholdingValues(kThresholdingItems);
constexpr TzorExifValueTable kExifFillOrderValues(kFillOrderItems);
constexpr TzorExifValueTable kExifOrientationValues(kOrientationItems);
constexpr TzorExifValueTable kExifPlanarConfigurationValues(kPlanarConfigurationItems);
// The only table built with a second argument of true. Its names are decimals such as "0.001".
constexpr TzorExifValueTable kExifGrayResponseUnitValues(kGrayResponseUnitItems, true);
constexpr TzorExifValueTable kExifResolutionUnitValues(kResolutionUnitItems);
constexpr TzorExifValueTable kExifPredictorValues(kPredictorItems);
constexpr TzorExifValueTable kExifCleanFaxDataValues(kCleanFaxDataItems);
constexpr TzorExifValueTable kExifInkSetValues(kInkSetItems);
constexpr TzorExifValueTable kExifSampleFormatValues(kSampleFormatItems);
constexpr TzorExifValueTable kExifIndexedValues(kIndexedItems);
constexpr TzorExifValueTable kExifOPIProxyValues(kOPIProxyItems);
constexpr TzorExifValueTable kExifProfileTypeValues(kProfileTypeItems);
constexpr TzorExifValueTable kExifFaxProfileValues(kFaxProfileItems);
constexpr TzorExifValueTable kExifJpegProcValues(kJpegProcItems);
constexpr TzorExifValueTable kExifYCbCrPositioningValues(kYCbCrPositioningItems);
constexpr TzorExifValueTable kExifExposureProgramValues(kExposureProgramItems);
constexpr TzorExifValueTable kExifMeteringModeValues(kMeteringModeItems);
constexpr TzorExifValueTable kExifLightSourceValues(kLightSourceItems);
constexpr TzorExifValueTable kExifSensingMethodValues(kSensingMethodItems);
constexpr TzorExifValueTable kExifColorSpaceValues(kColorSpaceItems);
constexpr TzorExifValueTable kExifSceneTypeValues(kSceneTypeItems);
constexpr TzorExifValueTable kExifCustomRenderedValues(kCustomRenderedItems);
constexpr TzorExifValueTable kExifExposureModeValues(kExposureModeItems);
constexpr TzorExifValueTable kExifWhiteBalanceValues(kWhiteBalanceItems);
constexpr TzorExifValueTable kExifSceneCaptureTypeValues(kSceneCaptureTypeItems);
constexpr TzorExifValueTable kExifGainControlValues(kGainControlItems);
constexpr TzorExifValueTable kExifContrastValues(kContrastItems);
constexpr TzorExifValueTable kExifSaturationValues(kSaturationItems);
constexpr TzorExifValueTable kExifSharpnessValues(kSharpnessItems);
constexpr TzorExifValueTable kExifSubjectDistanceRangeValues(kSubjectDistanceRangeItems);
constexpr TzorExifValueTable kExifPixelFormatValues(kPixelFormatItems);
constexpr TzorExifValueTable kExifTransformationValues(kTransformationItems);
constexpr TzorExifValueTable kExifUncompressedValues(kUncompressedItems);
constexpr TzorExifValueTable kExifDataDiscardValues(kDataDiscardItems);
constexpr TzorExifValueTable kExifCFALayoutValues(kCFALayoutItems);
constexpr TzorExifValueTable kExifMakerNoteSafetyValues(kMakerNoteSafetyItems);
constexpr TzorExifValueTable kExifProfileEmbedPolicyValues(kProfileEmbedPolicyItems);
constexpr TzorExifValueTable kExifPreviewColorSpaceValues(kPreviewColorSpaceItems);

// ---- TzorExifValueTable ----

int TzorExifValueTable::RowOf(int64_t ACode) const {
  // FindCodeRow yields a pointer into FItems or null. Subtracting FItems.data() turns the pointer
  // into a zero-based index, and adding one keeps 0 free to mean "no row". For
  // kExifOrientationValues, code 6 is index 5, so RowOf returns 6; code 9 has no row and returns
  // 0.
  const TzorExifValueName* row = FindCodeRow(FItems, ACode);
  return row ? static_cast<int>(row - FItems.data()) + 1 : 0;
}

// Builds the display text from the row RowOf finds, turning the one-based row back into an index
// by subtracting one. It is reached only after the zero case has returned, so the index cannot
// underflow.
std::string TzorExifValueTable::Describe(int64_t ACode) const {
  int row = RowOf(ACode);
  // An unknown code gives an empty string. For kExifSceneTypeValues, every code except 1 ends
  // here.
  if (row == 0) return {};
  // Copies the name into a new string, so the separator step below edits that copy and not the
  // constexpr table.
  std::string text = FItems[static_cast<size_t>(row - 1)].Name;
  // The text goes through UseLocaleDecimalSeparator only when FLocaleDecimal is set. Every other
  // table returns the name exactly as stored.
  if (FLocaleDecimal) UseLocaleDecimalSeparator(text);
  return text;
}

// ---- names ----

namespace {

// Returns the stored C string or null, so a caller can try another table before any std::string is
// built.
const char* FindExifTagNameText(std::span<const TzorExifTagName> ANames, TzorExifTag ATag) {
  const TzorExifTagName* row = FindCodeRow(ANames, ATag);
  return row ? row->Name : nullptr;
}

// The name from the first table that has one; every row's Tag cell asks, so no text is built for
// a table that does not know the tag.
std::string FindExifTagNameIn(std::span<const TzorExifTagName> AFirst,
                              std::span<const TzorExifTagName> ASecond, TzorExifTag ATag) {
  // The second table is asked only when the first returns null. For ATag 0x9010, kExifTagNames has
  // no row, so the name comes from kExifNewerTagNames as "OffsetTime".
  const char* name = FindExifTagNameText(AFirst, ATag);
  if (!name) name = FindExifTagNameText(ASecond, ATag);
  // When neither table has the tag, the result is an empty string. ExifNameOrDefault replaces that
  // empty string with the "Tag " label.
  return name ? std::string(name) : std::string();
}

}  // namespace

// Single-table form of the lookup for a caller holding its own table. A miss gives an empty
// string, as in the two-table form.
std::string FindExifTagName(std::span<const TzorExifTagName> ANames, TzorExifTag ATag) {
  const char* name = FindExifTagNameText(ANames, ATag);
  return name ? std::string(name) : std::string();
}

// Searches the main tag table first and the newer one second. 0x0131 gives "Software" from the
// first, 0xA434 gives "LensModel" from the second, and 0x0000 gives an empty string because
// neither table has it.
std::string GetExifTagName(TzorExifTag ATag) {
  return FindExifTagNameIn(kExifTagNames, kExifNewerTagNames, ATag);
}

// Codes 0x00 to 0x1E come from kExifGPSTagNames and 0x1F from kExifNewerGPSTagNames. 0x20 gives an
// empty string.
std::string GetExifGPSTagName(TzorExifTag ATag) {
  return FindExifTagNameIn(kExifGPSTagNames, kExifNewerGPSTagNames, ATag);
}

// The fallback label is "Tag " followed by what AppendHex writes for ATag with a width of 4.
// IsDefaultExifTagName must keep recognising this exact form.
std::string DefaultExifTagName(TzorExifTag ATag) {
  std::string name("Tag ");
  AppendHex(name, ATag, 4);
  return name;
}

// Recognises the label DefaultExifTagName builds, without allocating. The eight-byte buffer holds
// "Tag " plus the four characters FormatHex writes, and the compare uses all eight, so AName must
// be exactly eight characters long. The match also depends on FormatHex and AppendHex producing
// the same four characters, so changing one of them alone breaks the match.
bool IsDefaultExifTagName(std::string_view AName, TzorExifTag ATag) {
  // No terminator is needed, because the string_view below is given its length explicitly.
  char text[8] = {'T', 'a', 'g', ' '};
  FormatHex(text + 4, ATag, 4);
  return AName == std::string_view(text, sizeof(text));
}

// Takes AName by value and returns it, so under C++ return rules a non-empty name is moved out. An
// empty name is replaced by the "Tag " label for ATag.
std::string ExifNameOrDefault(std::string AName, TzorExifTag ATag) {
  if (AName.empty()) return DefaultExifTagName(ATag);
  return AName;
}

// ---- composed descriptions ----

std::string GetExifFlashText(int64_t AValue) {
  // Decodes the flash bit field: bit 0 is fired, bits 1 and 2 are strobe return, bits 3 and 4 are
  // mode, bit 5 is function, and bit 6 is red-eye. Each array's length matches its mask, two
  // entries for one bit and four for two bits, so no shifted index can run past an array's end.
  static constexpr const char* kFired[] = {"Flash did not fire", "Flash fired"};
  static constexpr const char* kReturn[] = {"No strobe return detection function", "Reserved",
                                            "Strobe return light not detected",
                                            "Strobe return light detected"};
  static constexpr const char* kMode[] = {"Unknown", "Compulsory flash firing",
                                          "Compulsory flash suppression", "Auto mode"};
  static constexpr const char* kFunction[] = {"Flash function present", "No flash function"};
  static constexpr const char* kRedEye[] = {"No red-eye reduction mode or unknown", "Red-eye reduction mode"};
  // Only the low eight bits are read, so bit 7, any higher bits and the sign of a negative AValue
  // are dropped. Example 0x19, binary 00011001: bit 0 is 1, "Flash fired"; bits 1 and 2 are 0, "No
  // strobe return detection function"; bits 3 and 4 are 3, "Auto mode"; bit 5 is 0, "Flash
  // function present"; bit 6 is 0, "No red-eye reduction mode or unknown".
  const unsigned b = static_cast<unsigned>(AValue) & 0xFF;
  // All five parts always appear in bit order, joined by a comma and a space, so the result is
  // never empty.
  return std::string(kFired[b & 1]) + ", " + kReturn[(b >> 1) & 3] + ", " + kMode[(b >> 3) & 3] + ", " +
         kFunction[(b >> 5) & 1] + ", " + kRedEye[(b >> 6) & 1];
}

// Each of the ACount bytes picks one component label, and ABytes must point to at least ACount
// bytes. Bytes 1, 2, 3, 0 give "YCbCr", since 0 maps to the empty label and adds nothing; bytes 4,
// 5, 6 give "RGB". A zero count gives an empty string.
std::string GetExifComponentConfigurationText(const uint8_t* ABytes, size_t ACount) {
  static constexpr const char* kComponents[] = {"", "Y", "Cb", "Cr", "R", "G", "B"};
  std::string text;
  for (size_t i = 0; i < ACount; ++i)
    text += ABytes[i] < std::size(kComponents) ? kComponents[ABytes[i]] : "?";
  return text;
}

// The meaning depends on how many bytes the value has. One byte is looked up in a list, while two
// or four bytes are read whole and compared against 3.
std::string GetExifFileSourceText(const uint8_t* ABytes, size_t ACount) {
  switch (ACount) {
    case 1: {
      static constexpr const char* kSources[] = {"", "Film Scanner", "Reflection Print Scanner",
                                                 "Digital Camera"};
      // A byte of 0, or anything above 3, gives an empty string; 3 gives "Digital Camera".
      return ABytes[0] < std::size(kSources) ? kSources[ABytes[0]] : "";
    }
    case 2:
      // The two bytes are read through GetU16LE, and only a result of 3 names a source. Any other
      // value gives an empty string.
      return GetU16LE(ABytes) == 3 ? "DoCoMo Digital Camera" : "";
    case 4:
      // Same rule for four bytes read through GetU32LE: only 3 names a source.
      return GetU32LE(ABytes) == 3 ? "Sigma Digital Camera" : "";
    // Zero bytes, three bytes or more than four give an empty string.
    default:
      return {};
  }
}

// Needs at least four bytes, all ASCII digits, and reads only the first four. A shorter or
// non-numeric value gives an empty string.
std::string GetExifVersionText(const uint8_t* ABytes, size_t ACount) {
  if (ACount < 4 || !std::all_of(ABytes, ABytes + 4, [](uint8_t c) { return c >= '0' && c <= '9'; }))
    return {};
  // Places a dot after the first two digits, so "0230" becomes "02.30".
  std::string text{static_cast<char>(ABytes[0]), static_cast<char>(ABytes[1]), '.',
                   static_cast<char>(ABytes[2]), static_cast<char>(ABytes[3])};
  // Drops one leading zero only: "02.30" reads "2.30" and "0010" reads "0.10".
  if (text[0] == '0') text.erase(0, 1);
  return text;
}

// GPS version bytes are plain numbers 0 to 9, not ASCII, so each is turned into a character by
// adding '0'. A byte of 10 or more, or fewer than four bytes, gives an empty string.
std::string GetExifGPSVersionText(const uint8_t* ABytes, size_t ACount) {
  if (ACount < 4 || !std::all_of(ABytes, ABytes + 4, [](uint8_t b) { return b < 10; })) return {};
  // The layout is the first digit, a dot, then the other three: {2, 2, 0, 0} becomes "2.200". The
  // loop then strips trailing zeros to give "2.2", stopping at the dot at the latest, so the first
  // digit and the dot always remain.
  std::string text{static_cast<char>('0' + ABytes[0]), '.', static_cast<char>('0' + ABytes[1]),
                   static_cast<char>('0' + ABytes[2]), static_cast<char>('0' + ABytes[3])};
  while (text.back() == '0') text.pop_back();
  return text;
}

}  // namespace zor
