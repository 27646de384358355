// Pictures and sounds of the report: written as temporary files and referenced by URL, plus the
// small producers of picture bytes (bitmap headers, packed bitmaps, 32-bit pictures as PNG).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "meta/zorMetaTypes.h"
#include "meta/zorPictureCodecs.h"
#include "meta/zorStream.h"

namespace zor {

struct TzorSize {
  int32_t cx = 0;
  int32_t cy = 0;
  bool operator==(const TzorSize&) const = default;
};

// A report file the system refused to create or write (a full disk, a size limit, a folder that
// cannot be made). What was written of it is removed: no page refers to a cut picture.
class EzorReportFileError : public EzorError {
 public:
  explicit EzorReportFileError(TzorReportFileFailure AFailure)
      : EzorError("cannot write " + AFailure.Name + ": " + AFailure.Reason), FFailure(std::move(AFailure)) {}
  const TzorReportFileFailure& Failure() const { return FFailure; }

 private:
  TzorReportFileFailure FFailure;
};

// Writes the picture bytes from the stream's position to its end as a new report file and gives
// the page's URL. ACachedFileName is the node's file written before: read to reuse it, updated when
// a new file is written. The stream's position is kept. A source that fails part-way gives the
// bytes read before; a write the system refuses raises EzorReportFileError.
std::string SaveReportImage(TzorStream& AStream, const TzorHTMLImgRec& AImgRec, std::string& ACachedFileName);
// The same for sound data, always a new file; the stream is left at its end.
std::string SaveReportAudio(TzorStream& AStream, const TzorHTMLImgRec& AImgRec);

// How a browser reads a path in a URL: whether "\\" separates folders (Windows) and whether it
// wants characters beyond ASCII as they are (see platform::FileUrlKeepsNonAscii).
struct TzorUrlRules {
  bool BackslashSeparates = false;
  bool LiteralNonAscii = false;
};
TzorUrlRules SystemUrlRules();
// The path as the path of a URL: folders separated by "/", and "%XX" (UTF-8 bytes) for whatever
// would end the path or change what it names: "%", "#", "?", a space, control characters, a "\\"
// that is no separator, and characters beyond ASCII unless the rules keep them. Escaping for the
// markup attribute the URL goes into is the page writer's.
std::string PathToUrl(std::string_view APath, TzorUrlRules ARules = SystemUrlRules());

// The register of report files written so far. Files of an owner go with it; the rest, and what
// could not be deleted before, when the last window closes.
void RegisterTempFile(const std::string& AFullName, const void* AOwner = nullptr);
// Deletes every registered file and lets go of the viewer's picture folder.
void DeleteReportImages();
// Deletes the files registered for AOwner; one that cannot be deleted yet (a browser still reading
// it) stays registered for the next clean-up.
void DeleteReportImagesOf(const void* AOwner);
// Names in the register (for tests and diagnostics).
size_t RegisteredTempFileCount();

// The viewer's pictures go to a folder of the process's own inside the temporary folder, made on
// first use and marked as in use while the process lives, so that a later process can tell the
// folders of dead processes from those of live ones. DeleteReportImages removes it. Falls back on
// the temporary folder itself when no folder can be made there.
std::string ViewerPictureFolder();
// Removes the picture folders, with the pictures in them, that viewer processes now gone left in
// the temporary folder (killed, or ended without unloading the plug-in). Nothing else is touched:
// only folders of the viewer's own name and mark, and in them only files of report names.
int RemoveAbandonedPictureFolders();
// Drops what was remembered about the names used in AFolder (with its trailing separator). A
// batch writing each report into a folder of its own calls it when a folder is done, so a run
// over a million files does not remember a million folders; a later picture in the folder still
// gets a free name, as the exclusive create is what decides.
void ForgetReportFolder(const std::string& AFolder);
// How many folder name counters are remembered (for tests).
size_t ReportFolderCounterCount();

// "bmp", "jpg", "ico", "cur", "gif", "png", "wmf", "" (unrecognised) or "dat" (too short to tell).
// The stream's position is unchanged.
std::string DetectImageType(TzorStream& AStream);
// Width and height (and the bit depth when ABitDepth is given) of the picture at the position;
// zeros when not found. The position is unchanged.
TzorSize GetImageDimensions(TzorStream& AStream, int* ABitDepth = nullptr);

int64_t BitmapRowSize(int64_t AWidth, int ABitCount);
int BitmapPaletteSize(int ABitCount);
// Writes file and info headers of an uncompressed bitmap; gives the size of its pixel area. With
// AZeroFill the pixel area is written as zeros and the stream set back to just after the headers.
int64_t WriteBitmapFileHeader(TzorStream& AStream, int32_t AWidth, int32_t AHeight, bool AZeroFill,
                              int ABitCount);
// Turns a packed device-independent bitmap (info header, palette, pixels) into a bitmap file.
void DibToBitmapFile(TzorStream& ASource, TzorStream& ADestination);
// An uncompressed strip picture of 8-bit samples: interleaved R, G, B rows, or YCbCr data units
// of ASubH x ASubV luma samples followed by one Cb and one Cr (shown as grey: chroma is dropped).
struct TzorStripPicture {
  int64_t Width = 0;
  int64_t Height = 0;
  bool YCbCr = false;
  int64_t SubH = 1;
  int64_t SubV = 1;
};
// The bytes WriteStripBitmap needs (bitmap file and, for YCbCr, its luma plane); -1 for a picture
// it refuses: no pixels, more than kMaxPicturePixels, or subsampling factors other than 1, 2 and 4
// (the only ones the data can mean; anything else made a few header bytes ask for gigabytes).
int64_t StripBitmapBytes(const TzorStripPicture& APicture);
// Writes the picture whose samples start at the source's position as a 24-bit bitmap file
// (replacing ABitmap's content). Samples the source lacks stay black. Raises EzorError for a
// picture StripBitmapBytes refuses.
void WriteStripBitmap(TzorStream& ASource, const TzorStripPicture& APicture, TzorMemoryStream& ABitmap);
// Writes a 32-bit picture as PNG: RGBA when it blends, else RGB.
void SaveBitmap32AsPng(const TzorPicture& APicture, TzorStream& AStream, int ACompressionLevel);

}  // namespace zor

namespace zor {

// Small drawing over a 32-bit picture (0xAARRGGBB pixels); both clip to the picture.
// The rectangle from (AX1, AY1) up to but excluding (AX2, AY2).
void FillRect32(TzorPicture& APicture, int AX1, int AY1, int AX2, int AY2, uint32_t AColor);
// A line from (AX1, AY1) to (AX2, AY2), both end points included.
void DrawLine32(TzorPicture& APicture, int AX1, int AY1, int AX2, int AY2, uint32_t AColor);
// A palette drawn as a grid of up to 16 cells a row, in entry order: each cell ACellSize pixels
// inside a black border shared with its neighbours. Colours are 0x00RRGGBB; cells are opaque and
// what no cell covers stays transparent.
TzorPicture DrawPalettePicture(const std::vector<uint32_t>& AColors, double ACellSize);

}  // namespace zor
