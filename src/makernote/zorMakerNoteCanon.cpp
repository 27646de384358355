// Canon maker notes: no header, one directory at the first byte, in the byte order of the EXIF
// block, values counted from its TIFF header. Several tags are arrays of 16-bit numbers whose
// positions each hold a setting (camera settings, focal length, shot information).
#include "makernote/zorMakerNoteCanon.h"

#include "makernote/zorMakerNoteVendor.h"

namespace zor {

namespace {

// clang-format off
constexpr TzorExifValueName kMacroMode[] = {{1, "Macro"}, {2, "Normal"}};
// Values are found by their number, so the table may skip numbers (6 here) and jump to 130.
constexpr TzorExifValueName kQuality[] = {
    {1, "Economy"}, {2, "Normal"}, {3, "Fine"}, {4, "RAW"}, {5, "Superfine"}, {7, "CRAW"},
    {130, "Light (RAW)"}, {131, "Standard (RAW)"}};
constexpr TzorExifValueName kFlashMode[] = {
    {0, "Off"}, {1, "Auto"}, {2, "On"}, {3, "Red-eye reduction"}, {4, "Slow-sync"},
    {5, "Red-eye reduction (Auto)"}, {6, "Red-eye reduction (On)"}, {16, "External flash"}};
constexpr TzorExifValueName kContinuousDrive[] = {
    {0, "Single"}, {1, "Continuous"}, {2, "Movie"}, {3, "Continuous, Speed Priority"},
    {4, "Continuous, Low"}, {5, "Continuous, High"}, {6, "Silent Single"}};
// Two numbers, 3 and 6, carry the same name. Names are looked up by number, so repeated names do
// not conflict.
constexpr TzorExifValueName kFocusMode[] = {
    {0, "One-shot AF"}, {1, "AI Servo AF"}, {2, "AI Focus AF"}, {3, "Manual Focus"}, {4, "Single"},
    {5, "Continuous"}, {6, "Manual Focus"}, {16, "Pan Focus"}, {256, "One-shot AF (Live View)"},
    {257, "AI Servo AF (Live View)"}, {258, "AI Focus AF (Live View)"}};
constexpr TzorExifValueName kRecordMode[] = {
    {1, "JPEG"}, {2, "CRW+THM"}, {3, "AVI+THM"}, {4, "TIF"}, {5, "TIF+JPEG"}, {6, "CR2"}, {7, "CR2+JPEG"},
    {9, "MOV"}, {10, "MP4"}, {11, "CRM"}, {12, "CR3"}, {13, "CR3+JPEG"}, {14, "HIF"}, {15, "CR3+HIF"}};
constexpr TzorExifValueName kImageSize[] = {
    {0, "Large"}, {1, "Medium"}, {2, "Small"}, {5, "Medium 1"}, {6, "Medium 2"}, {7, "Medium 3"},
    {8, "Postcard"}, {9, "Widescreen"}, {10, "Medium Widescreen"}, {14, "Small 1"}, {15, "Small 2"},
    {16, "Small 3"}};
constexpr TzorExifValueName kEasyMode[] = {
    {0, "Full auto"}, {1, "Manual"}, {2, "Landscape"}, {3, "Fast shutter"}, {4, "Slow shutter"},
    {5, "Night"}, {6, "Gray Scale"}, {7, "Sepia"}, {8, "Portrait"}, {9, "Sports"}, {10, "Macro"},
    {11, "Black & White"}, {12, "Pan focus"}, {13, "Vivid"}, {14, "Neutral"}, {15, "Flash Off"},
    {16, "Long Shutter"}, {17, "Super Macro"}, {18, "Foliage"}, {19, "Indoor"}, {20, "Fireworks"},
    {21, "Beach"}, {22, "Underwater"}, {23, "Snow"}};
constexpr TzorExifValueName kDigitalZoom[] = {{0, "None"}, {1, "2x"}, {2, "4x"}, {3, "Other"}};
constexpr TzorExifValueName kMeteringMode[] = {
    {0, "Default"}, {1, "Spot"}, {2, "Average"}, {3, "Evaluative"}, {4, "Partial"},
    {5, "Center-weighted average"}};
constexpr TzorExifValueName kFocusRange[] = {
    {0, "Manual"}, {1, "Auto"}, {2, "Not Known"}, {3, "Macro"}, {4, "Very Close"}, {5, "Close"},
    {6, "Middle Range"}, {7, "Far Range"}, {8, "Pan Focus"}, {9, "Super Macro"}, {10, "Infinity"}};
constexpr TzorExifValueName kExposureMode[] = {
    {0, "Easy"}, {1, "Program AE"}, {2, "Shutter speed priority AE"}, {3, "Aperture-priority AE"},
    {4, "Manual"}, {5, "Depth-of-field AE"}, {6, "M-Dep"}, {7, "Bulb"}, {8, "Flexible-priority AE"}};
constexpr TzorExifValueName kFocusContinuous[] = {{0, "Single"}, {1, "Continuous"}, {8, "Manual"}};
// Numbers 256 to 260 repeat the names of 0 to 4.
constexpr TzorExifValueName kImageStabilization[] = {
    {0, "Off"}, {1, "On"}, {2, "Shoot Only"}, {3, "Panning"}, {4, "Dynamic"}, {256, "Off"},
    {257, "On"}, {258, "Shoot Only"}, {259, "Panning"}, {260, "Dynamic"}};
constexpr TzorExifValueName kFocalType[] = {{1, "Fixed"}, {2, "Zoom"}};
constexpr TzorExifValueName kWhiteBalance[] = {
    {0, "Auto"}, {1, "Daylight"}, {2, "Cloudy"}, {3, "Tungsten"}, {4, "Fluorescent"}, {5, "Flash"},
    {6, "Custom"}, {7, "Black & White"}, {8, "Shade"}, {9, "Manual Temperature (Kelvin)"},
    {14, "Daylight Fluorescent"}, {17, "Under Water"}, {20, "PC Set 1"}, {23, "Auto (ambience priority)"}};
constexpr TzorExifValueName kAutoRotate[] = {
    {0, "None"}, {1, "Rotate 90 CW"}, {2, "Rotate 180"}, {3, "Rotate 270 CW"}};
// clang-format on

constexpr TzorExifValueTable kMacroModeValues(kMacroMode);
// Each table wraps one array above so that a field can point to it. A field with no table shows
// its number as it stands.
constexpr TzorExifValueTable kQualityValues(kQuality);
constexpr TzorExifValueTable kFlashModeValues(kFlashMode);
constexpr TzorExifValueTable kContinuousDriveValues(kContinuousDrive);
constexpr TzorExifValueTable kFocusModeValues(kFocusMode);
constexpr TzorExifValueTable kRecordModeValues(kRecordMode);
constexpr TzorExifValueTable kImageSizeValues(kImageSize);
constexpr TzorExifValueTable kEasyModeValues(kEasyMode);
constexpr TzorExifValueTable kDigitalZoomValues(kDigitalZoom);
constexpr TzorExifValueTable kMeteringModeValues(kMeteringMode);
constexpr TzorExifValueTable kFocusRangeValues(kFocusRange);
constexpr TzorExifValueTable kExposureModeValues(kExposureMode);
constexpr TzorExifValueTable kFocusContinuousValues(kFocusContinuous);
constexpr TzorExifValueTable kImageStabilizationValues(kImageStabilization);
constexpr TzorExifValueTable kFocalTypeValues(kFocalType);
constexpr TzorExifValueTable kWhiteBalanceValues(kWhiteBalance);
constexpr TzorExifValueTable kAutoRotateValues(kAutoRotate);

// Each first number is a position in the tag's array of 16-bit numbers. Positions missing here,
// such as 0, 6, 8 and 21, have no name.
constexpr TzorMakerNoteField kCameraSettings[] = {
    {1, "MacroMode", &kMacroModeValues},
    {2, "SelfTimer"},
    {3, "Quality", &kQualityValues},
    {4, "CanonFlashMode", &kFlashModeValues},
    {5, "ContinuousDrive", &kContinuousDriveValues},
    {7, "FocusMode", &kFocusModeValues},
    {9, "RecordMode", &kRecordModeValues},
    {10, "CanonImageSize", &kImageSizeValues},
    {11, "EasyMode", &kEasyModeValues},
    {12, "DigitalZoom", &kDigitalZoomValues},
    {13, "Contrast"},
    {14, "Saturation"},
    {15, "Sharpness"},
    {16, "CameraISO"},
    {17, "MeteringMode", &kMeteringModeValues},
    {18, "FocusRange", &kFocusRangeValues},
    {19, "AFPoint"},
    {20, "CanonExposureMode", &kExposureModeValues},
    {22, "LensType"},
    {23, "MaxFocalLength"},
    {24, "MinFocalLength"},
    {25, "FocalUnits"},
    {28, "FlashActivity"},
    {32, "FocusContinuous", &kFocusContinuousValues},
    {34, "ImageStabilization", &kImageStabilizationValues},
};

// Unlike the camera settings, this list starts at position 0.
constexpr TzorMakerNoteField kFocalLength[] = {
    {0, "FocalType", &kFocalTypeValues},
    {1, "FocalLength"},
    {2, "FocalPlaneXSize"},
    {3, "FocalPlaneYSize"},
};

// The white-balance names are used at position 7 and the rotation names at position 27. Positions
// 0, 11 and 25 have no name.
constexpr TzorMakerNoteField kShotInfo[] = {
    {1, "AutoISO"},
    {2, "BaseISO"},
    {3, "MeasuredEV"},
    {4, "TargetAperture"},
    {5, "TargetExposureTime"},
    {6, "ExposureCompensation"},
    {7, "WhiteBalance", &kWhiteBalanceValues},
    {8, "SlowShutter"},
    {9, "SequenceNumber"},
    {10, "OpticalZoomCode"},
    {12, "CameraTemperature"},
    {13, "FlashGuideNumber"},
    {14, "AFPointsInFocus"},
    {15, "FlashExposureComp"},
    {16, "AutoExposureBracketing"},
    {17, "AEBBracketValue"},
    {18, "ControlMode"},
    {19, "FocusDistanceUpper"},
    {20, "FocusDistanceLower"},
    {21, "FNumber"},
    {22, "ExposureTime"},
    {23, "MeasuredEV2"},
    {24, "BulbDuration"},
    {26, "CameraType"},
    {27, "AutoRotate", &kAutoRotateValues},
    {28, "NDFilter"},
    {29, "SelfTimer2"},
    {33, "FlashOutput"},
};

// clang-format off
constexpr TzorMakerNoteTag kCanonTags[] = {
    {0x0001, "CanonCameraSettings", nullptr, kCameraSettings},
    {0x0002, "CanonFocalLength", nullptr, kFocalLength},
    {0x0003, "CanonFlashInfo"},
    {0x0004, "CanonShotInfo", nullptr, kShotInfo},
    {0x0005, "CanonPanorama"},
    {0x0006, "CanonImageType"},
    {0x0007, "CanonFirmwareVersion"},
    {0x0008, "FileNumber"},
    {0x0009, "OwnerName"},
    {0x000A, "UnknownD30"},
    {0x000C, "SerialNumber"},
    {0x000D, "CanonCameraInfo"},
    {0x000E, "CanonFileLength"},
    {0x000F, "CustomFunctions"},
    {0x0010, "CanonModelID"},
    {0x0011, "MovieInfo"},
    {0x0012, "CanonAFInfo"},
    {0x0013, "ThumbnailImageValidArea"},
    {0x0015, "SerialNumberFormat"},
    {0x001A, "SuperMacro"},
    {0x001C, "DateStampMode"},
    {0x001D, "MyColors"},
    {0x001E, "FirmwareRevision"},
    {0x0023, "Categories"},
    {0x0024, "FaceDetect1"},
    {0x0025, "FaceDetect2"},
    {0x0026, "CanonAFInfo2"},
    {0x0027, "ContrastInfo"},
    {0x0028, "ImageUniqueID"},
    {0x0029, "WBInfo"},
    {0x002F, "FaceDetect3"},
    {0x0035, "TimeInfo"},
    {0x0038, "BatteryType"},
    {0x003C, "AFInfo3"},
    {0x0081, "RawDataOffset"},
    {0x0083, "OriginalDecisionDataOffset"},
    {0x0090, "CustomFunctions1D"},
    {0x0091, "PersonalFunctions"},
    {0x0092, "PersonalFunctionValues"},
    {0x0093, "CanonFileInfo"},
    {0x0094, "AFPointsInFocus1D"},
    {0x0095, "LensModel"},
    {0x0096, "InternalSerialNumber"},
    {0x0097, "DustRemovalData"},
    {0x0098, "CropInfo"},
    {0x0099, "CustomFunctions2"},
    {0x009A, "AspectInfo"},
    {0x00A0, "ProcessingInfo"},
    {0x00A1, "ToneCurveTable"},
    {0x00A2, "SharpnessTable"},
    {0x00A3, "SharpnessFreqTable"},
    {0x00A4, "WhiteBalanceTable"},
    {0x00A9, "ColorBalance"},
    {0x00AA, "MeasuredColor"},
    {0x00AE, "ColorTemperature"},
    {0x00B0, "CanonFlags"},
    {0x00B1, "ModifiedInfo"},
    {0x00B2, "ToneCurveMatching"},
    {0x00B3, "WhiteBalanceMatching"},
    {0x00B4, "ColorSpace"},
    {0x00B6, "PreviewImageInfo"},
    {0x00D0, "VRDOffset"},
    {0x00E0, "SensorInfo"},
    {0x4001, "ColorData"},
    {0x4002, "CRWParam"},
    {0x4003, "ColorInfo"},
    {0x4005, "Flavor"},
    {0x4008, "PictureStyleUserDef"},
    {0x4009, "PictureStylePC"},
    {0x4010, "CustomPictureStyleFileName"},
    {0x4013, "AFMicroAdj"},
    {0x4015, "VignettingCorr"},
    {0x4016, "VignettingCorr2"},
    {0x4018, "LightingOpt"},
    {0x4019, "LensInfo"},
    {0x4020, "AmbienceInfo"},
    {0x4021, "MultiExp"},
    {0x4024, "FilterInfo"},
    {0x4025, "HDRInfo"},
    {0x4028, "AFConfig"},
};
// clang-format on
static_assert(IsAscendingByCode(kCanonTags));

// The list holds only one make string.
constexpr std::string_view kCanonMakes[] = {"Canon"};

// The record is constexpr so it can serve as the template argument of MakerNoteVendorClass. The
// tag list it points to is checked to be in ascending code order when compiling.
constexpr TzorMakerNoteVendor kCanon{
    .ClassName = "TzorExifMakerNoteCanonEntry",
    .Makes = kCanonMakes,
    .ByteOrder = mboCarrier,
    .DirectoryStart = 0,
    .OffsetBase = TzorMakerNoteOffsetBase::TiffHeader,
    .Tags = kCanonTags,
};

}  // namespace

// Everything else in this file is inside the anonymous namespace, so other files reach the Canon
// class only through this function.
const TzorExifMakerNoteEntryClass& CanonMakerNoteClass() {
  return MakerNoteVendorClass<kCanon>();
}

}  // namespace zor
