#include "meta/zorMetaReportImages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "platform/zorPlatform.h"

namespace zor {

namespace {

// ---- the register of written files ----

// Only the user-interface thread writes report files, so the register takes no lock.
struct TzorTempFile {
  std::string Name;
  const void* Owner;
};
std::vector<TzorTempFile> GTempFiles;
// Where the viewer's pictures go (see ViewerPictureFolder), the one in use last. Earlier ones,
// made under another temporary folder, are kept until their pictures are deleted.
struct TzorViewerFolder {
  std::string Parent;
  std::unique_ptr<platform::TzorOwnedFolder> Folder;
};
std::vector<TzorViewerFolder> GViewerFolders;
constexpr char kViewerFolderPrefix[] = "zorQuillex-pictures-";
// Every report file's name starts so: pictures and sounds alike.
constexpr char kReportFilePrefix[] = "zorMetaTemp";
// The counter after the last name made, per folder, prefix and extension: a new file continues
// from there instead of testing every name from 0000 again (thousands of pictures in one file made
// that quadratic). Exclusive creation still guards against a name taken since.
std::map<std::string, uint32_t> GNextCounters;

// ---- small stream helpers ----

constexpr size_t kChunkSize = 64 * 1024;

// Copies up to ACount bytes, fewer when the source ends first; gives how many were copied. Chunked so
// a count taken from a header never becomes one allocation.
int64_t CopyAtMost(TzorStream& ASource, TzorStream& ADestination, int64_t ACount) {
  std::vector<uint8_t> buffer(static_cast<size_t>(std::clamp<int64_t>(ACount, 0, kChunkSize)));
  int64_t done = 0;
  while (done < ACount) {
    size_t want = static_cast<size_t>(std::min<int64_t>(ACount - done, kChunkSize));
    size_t got = ASource.Read(buffer.data(), want);
    if (got == 0) break;
    ADestination.WriteBuffer(buffer.data(), got);
    done += static_cast<int64_t>(got);
    if (got < want) break;
  }
  return done;
}

void WriteZeros(TzorStream& ADestination, int64_t ACount) {
  if (ACount <= 0) return;
  std::vector<uint8_t> zeros(static_cast<size_t>(std::min<int64_t>(ACount, kChunkSize)), 0);
  while (ACount > 0) {
    size_t n = static_cast<size_t>(std::min<int64_t>(ACount, kChunkSize));
    ADestination.WriteBuffer(zeros.data(), n);
    ACount -= static_cast<int64_t>(n);
  }
}

// Header products can exceed 64 bits with hostile values; saturate instead of wrapping.
int64_t SaturatingMul(int64_t A, int64_t B) {
  if (A <= 0 || B <= 0) return 0;
  if (A > std::numeric_limits<int64_t>::max() / B) return std::numeric_limits<int64_t>::max();
  return A * B;
}

int64_t SaturatingAdd(int64_t A, int64_t B) {
  if (A > std::numeric_limits<int64_t>::max() - B) return std::numeric_limits<int64_t>::max();
  return A + B;
}

// ---- report file names ----

// A backslash is an ordinary file name character on POSIX, so only Windows splits on both.
size_t LastSeparator(const std::string& APath) {
  return platform::PathSeparator() == '\\' ? APath.find_last_of("\\/") : APath.find_last_of('/');
}

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameTextIgnoringCase(const std::string& A, const std::string& B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(),
                                            [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
}

std::string CounterText(uint32_t ACounter) {
  char text[16];
  std::snprintf(text, sizeof(text), "%04X", ACounter);
  return text;
}

std::string ReportFileName(const std::string& APrefix, uint32_t ACounter, const std::string& AExtension) {
  std::string name = APrefix + CounterText(ACounter);
  if (!AExtension.empty()) name += "." + AExtension;
  return name;
}

std::string FileUrl(const std::string& AFullName) {
  // A POSIX path brings its own leading slash: "file://" + "/tmp/x" gives the three slashes.
  if (!AFullName.empty() && AFullName.front() == '/') return "file://" + PathToUrl(AFullName);
  return "file:///" + PathToUrl(AFullName);
}

std::string ReportUrl(const TzorHTMLImgRec& AImgRec, const std::string& AFolder, const std::string& AName) {
  if (!AImgRec.RelatedImgFolder.empty()) return "./" + PathToUrl(AImgRec.RelatedImgFolder + AName);
  return FileUrl(AFolder + AName);
}

// Names are searched upwards and a page asks for only a few files, so a counter this high means
// something is wrong with the folder; stop instead of walking it forever.
constexpr uint32_t kMaxReportFileCounter = 0x100000;

// Whether the file under the name is ours decides whether it may be registered for deletion.
struct TzorWrittenFile {
  std::string Name;
  bool Created = false;
};

// Copies the stream from its position to its end into the file. A source that fails part-way gives
// what could be read (a page with part of its picture beats no page); a write the system refuses
// raises platform::EzorFileError.
void CopyIntoFile(TzorStream& AStream, platform::TzorNewFile& AFile) {
  // Bytes already in memory are written from where they are, in one call.
  if (auto* memory = dynamic_cast<TzorMemoryStream*>(&AStream)) {
    const int64_t at = std::clamp<int64_t>(memory->Position(), 0, memory->Size());
    AFile.Write(memory->Memory() + at, static_cast<size_t>(memory->Size() - at));
    memory->SetPosition(memory->Size());
    return;
  }
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kChunkSize]);
  for (;;) {
    size_t got = 0;
    try {
      got = AStream.Read(buffer.get(), kChunkSize);
    } catch (const std::exception&) {
      return;
    }
    if (got == 0) return;
    AFile.Write(buffer.get(), got);
  }
}

// Raises EzorReportFileError, naming the file by ARelatedName (below the image folder), when the
// system refuses to create or write it.
TzorWrittenFile WriteNewReportFile(TzorStream& AStream, const std::string& AFolder,
                                   const std::string& ARelatedFolder, const std::string& APrefix,
                                   const std::string& AExtension) {
  TzorWrittenFile result;
  std::string key = AFolder;
  key.append(1, '\0').append(APrefix).append(1, '\0').append(AExtension);
  uint32_t& next = GNextCounters[key];
  for (uint32_t counter = next; counter < kMaxReportFileCounter; ++counter) {
    next = counter + 1;
    std::string name = ReportFileName(APrefix, counter, AExtension);
    // The exclusive create is the look: a name that exists, even as a dangling link, is taken
    // and never ours to write. Only when it fails otherwise are the name and the folder looked at,
    // so a picture costs one call where its folder is already there.
    const std::string path = AFolder + name;
    std::unique_ptr<platform::TzorNewFile> file;
    std::string reason;
    auto created = platform::CreateNewFile(path, file);
    if (created == platform::TzorCreateResult::crFailed) {
      // lstat-based: whatever holds the name (a folder, say) counts as taken.
      if (platform::FileExists(path)) continue;
      platform::ForceDirectories(AFolder);
      created = platform::CreateNewFile(path, file, &reason);
    }
    if (created == platform::TzorCreateResult::crExists) continue;
    if (created == platform::TzorCreateResult::crFailed)
      throw EzorReportFileError({ARelatedFolder + name, reason});
    result.Name = name;
    result.Created = true;
    try {
      CopyIntoFile(AStream, *file);
      file->Close();
    } catch (const platform::EzorFileError& e) {
      file.reset();
      platform::RemoveFile(path);
      throw EzorReportFileError({ARelatedFolder + name, e.what()});
    }
    return result;
  }
  return result;
}

std::string SaveReportFile(TzorStream& AStream, const TzorHTMLImgRec& AImgRec, const std::string& APrefix,
                           const std::string& AExtension, std::string* ACachedFileName) {
  const std::string folder = AImgRec.ImgFolder + AImgRec.RelatedImgFolder;
  TzorWrittenFile written =
      WriteNewReportFile(AStream, folder, AImgRec.RelatedImgFolder, APrefix, AExtension);
  if (written.Name.empty()) return std::string();
  // A name we could not create is not ours: registering it would delete whatever takes it later.
  if (AImgRec.DeleteImgOnAppClose && written.Created) {
    RegisterTempFile(folder + written.Name, AImgRec.Owner);
    if (ACachedFileName) *ACachedFileName = folder + written.Name;
  }
  return ReportUrl(AImgRec, folder, written.Name);
}

// ---- bitmaps ----

constexpr int64_t kMaxBitmapImageSize = int64_t{1} << 30;

// Zero rows stand in for rows a truncated top-down bitmap lacks, so the supplied rows keep their
// place. Padding is written only while it is no larger than the supplied pixel bytes or this floor,
// whichever is more: a few bytes claiming a giant picture then give a file of the bytes they hold.
constexpr int64_t kMinDibPaddingAllowance = int64_t{4} << 20;
constexpr int64_t kDibReadBlock = int64_t{1} << 20;

}  // namespace

// ---- report files ----

std::string SaveReportImage(TzorStream& AStream, const TzorHTMLImgRec& AImgRec,
                            std::string& ACachedFileName) {
  const std::string folder = AImgRec.ImgFolder + AImgRec.RelatedImgFolder;
  if (AImgRec.DeleteImgOnAppClose && !ACachedFileName.empty()) {
    size_t sep = LastSeparator(ACachedFileName);
    std::string cachedFolder = sep == std::string::npos ? std::string() : ACachedFileName.substr(0, sep + 1);
    if (SameTextIgnoringCase(cachedFolder, folder)) {
      return ReportUrl(AImgRec, cachedFolder, ACachedFileName.substr(cachedFolder.size()));
    }
  }
  std::string type = DetectImageType(AStream);
  TzorPositionKeeper keeper(AStream);
  return SaveReportFile(AStream, AImgRec, "zorMetaTempFile", type, &ACachedFileName);
}

std::string SaveReportAudio(TzorStream& AStream, const TzorHTMLImgRec& AImgRec) {
  std::string url = SaveReportFile(AStream, AImgRec, "zorMetaTempAudioFile", "wav", nullptr);
  AStream.Seek(0, TzorSeekOrigin::soEnd);
  return url;
}

TzorUrlRules SystemUrlRules() {
  return {platform::PathSeparator() == '\\', platform::FileUrlKeepsNonAscii()};
}

std::string PathToUrl(std::string_view APath, TzorUrlRules ARules) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url;
  url.reserve(APath.size());
  for (const char c : APath) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' && ARules.BackslashSeparates) {
      url += '/';
    } else if (byte <= 0x20 || byte == 0x7F || c == '%' || c == '#' || c == '?' || c == '\\' ||
               (byte >= 0x80 && !ARules.LiteralNonAscii)) {
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 15];
    } else {
      url += c;
    }
  }
  return url;
}

void RegisterTempFile(const std::string& AFullName, const void* AOwner) {
  GTempFiles.push_back({AFullName, AOwner});
}

void DeleteReportImages() {
  std::vector<TzorTempFile> files;
  files.swap(GTempFiles);
  // The names are free again.
  GNextCounters.clear();
  for (auto it = files.rbegin(); it != files.rend(); ++it) platform::RemoveFile(it->Name);
  GViewerFolders.clear();
}

void DeleteReportImagesOf(const void* AOwner) {
  if (!AOwner) return;
  // Last registered first, as the whole register goes; what stays keeps its order.
  for (auto it = GTempFiles.rbegin(); it != GTempFiles.rend(); ++it) {
    if (it->Owner != AOwner) continue;
    it->Owner = nullptr;
    if (platform::RemoveFile(it->Name) || !platform::FileExists(it->Name)) it->Name.clear();
  }
  GTempFiles.erase(std::remove_if(GTempFiles.begin(), GTempFiles.end(),
                                  [](const TzorTempFile& AFile) { return AFile.Name.empty(); }),
                   GTempFiles.end());
}

std::string ViewerPictureFolder() {
  const std::string temp = platform::TempFolder();
  if (GViewerFolders.empty() || GViewerFolders.back().Parent != temp) {
    auto folder = platform::CreateOwnedFolder(temp, kViewerFolderPrefix);
    if (!folder) return temp;
    GViewerFolders.push_back({temp, std::move(folder)});
  }
  return GViewerFolders.back().Folder->Path();
}

int RemoveAbandonedPictureFolders() {
  return platform::RemoveAbandonedFolders(platform::TempFolder(), kViewerFolderPrefix, kReportFilePrefix);
}

size_t RegisteredTempFileCount() {
  return GTempFiles.size();
}

void ForgetReportFolder(const std::string& AFolder) {
  std::string first = AFolder;
  first.push_back('\0');
  auto it = GNextCounters.lower_bound(first);
  while (it != GNextCounters.end() && it->first.compare(0, first.size(), first) == 0)
    it = GNextCounters.erase(it);
}

size_t ReportFolderCounterCount() {
  return GNextCounters.size();
}

// ---- picture type and size ----

std::string DetectImageType(TzorStream& AStream) {
  TzorPositionKeeper keeper(AStream);
  uint8_t b[4];
  if (AStream.Read(b, 4) != 4) return "dat";
  auto is = [&b](std::initializer_list<uint8_t> AMagic) {
    return std::equal(AMagic.begin(), AMagic.end(), b);
  };
  if (is({'B', 'M'})) return "bmp";
  if (is({0xFF, 0xD8, 0xFF})) return "jpg";
  if (is({0x00, 0x00, 0x01, 0x00})) return "ico";
  if (is({0x00, 0x00, 0x02, 0x00})) return "cur";
  if (is({'G', 'I', 'F', '8'})) return "gif";
  if (is({0x89, 'P', 'N', 'G'})) return "png";
  if (is({0xD7, 0xCD, 0xC6, 0x9A})) return "wmf";
  return "";
}

TzorSize GetImageDimensions(TzorStream& AStream, int* ABitDepth) {
  TzorSize size;
  if (ABitDepth) *ABitDepth = 0;
  TzorPositionKeeper keeper(AStream);
  try {
    std::string type = DetectImageType(AStream);
    if (type == "bmp") {
      AStream.Seek(14, TzorSeekOrigin::soCurrent);
      uint8_t info[40];
      AStream.ReadBuffer(info, sizeof(info));
      int64_t height = static_cast<int32_t>(GetU32LE(info + 8));
      size.cx = static_cast<int32_t>(GetU32LE(info + 4));
      size.cy =
          static_cast<int32_t>(std::min<int64_t>(std::abs(height), std::numeric_limits<int32_t>::max()));
      if (ABitDepth) *ABitDepth = GetU16LE(info + 14);
    } else if (type == "jpg") {
      AStream.Seek(2, TzorSeekOrigin::soCurrent);
      // Every pass reads at least four bytes and a read past the end raises, so the stream bounds it.
      for (;;) {
        if (ReadU8(AStream) != 0xFF) return size;
        uint8_t code = ReadU8(AStream);
        if (code == 0xDA) return size;
        uint16_t length = ReadU16BE(AStream);
        if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) break;
        if (length < 2) return size;
        AStream.Seek(length - 2, TzorSeekOrigin::soCurrent);
      }
      uint8_t precision = ReadU8(AStream);
      uint16_t height = ReadU16BE(AStream);
      if (height == 0) return size;
      uint16_t width = ReadU16BE(AStream);
      size.cx = width;
      size.cy = height;
      if (width != 0 && precision != 0 && ABitDepth) *ABitDepth = precision * ReadU8(AStream);
    }
  } catch (const std::exception&) {
    // What was found before the picture ended stands.
  }
  return size;
}

// ---- bitmaps ----

int64_t BitmapRowSize(int64_t AWidth, int ABitCount) {
  int64_t bits = ABitCount == 15 ? 16 : ABitCount;
  return ((AWidth * bits + 31) & ~int64_t{31}) / 8;
}

int BitmapPaletteSize(int ABitCount) {
  return (ABitCount >= 1 && ABitCount <= 8) ? 1 << ABitCount : 0;
}

int64_t WriteBitmapFileHeader(TzorStream& AStream, int32_t AWidth, int32_t AHeight, bool AZeroFill,
                              int ABitCount) {
  const int64_t palette = BitmapPaletteSize(ABitCount);
  const int64_t rowSize = BitmapRowSize(AWidth, ABitCount);
  const int64_t rows = std::abs(static_cast<int64_t>(AHeight));
  if (AWidth < 0 || rowSize < 0 || ABitCount < 0 || ABitCount > 0xFFFF ||
      (rows != 0 && rowSize > kMaxBitmapImageSize / rows))
    throw EzorError("Invalid bitmap size");
  const int64_t image = rowSize * rows;
  const uint32_t offset = static_cast<uint32_t>(54 + 4 * palette);

  uint8_t header[54] = {};
  auto put16 = [&header](int AAt, uint32_t AValue) {
    header[AAt] = static_cast<uint8_t>(AValue);
    header[AAt + 1] = static_cast<uint8_t>(AValue >> 8);
  };
  auto put32 = [&put16](int AAt, uint32_t AValue) {
    put16(AAt, AValue & 0xFFFF);
    put16(AAt + 2, AValue >> 16);
  };
  header[0] = 'B';
  header[1] = 'M';
  put32(2, offset + static_cast<uint32_t>(image));
  put32(10, offset);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(AWidth));
  put32(22, static_cast<uint32_t>(AHeight));
  put16(26, 1);
  put16(28, static_cast<uint32_t>(ABitCount));
  put32(34, static_cast<uint32_t>(image));
  put32(46, static_cast<uint32_t>(palette));
  put32(50, static_cast<uint32_t>(palette));
  AStream.WriteBuffer(header, sizeof(header));
  if (AZeroFill) {
    int64_t afterHeaders = AStream.Position();
    WriteZeros(AStream, image);
    AStream.SetPosition(afterHeaders);
  }
  return image;
}

int64_t StripBitmapBytes(const TzorStripPicture& APicture) {
  const int64_t width = APicture.Width, height = APicture.Height;
  if (width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF) return -1;
  if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxPicturePixels) return -1;
  auto factor = [](int64_t AValue) { return AValue == 1 || AValue == 2 || AValue == 4; };
  if (APicture.YCbCr && (!factor(APicture.SubH) || !factor(APicture.SubV))) return -1;
  // Both factors below 2^16 and their product below 2^26: no sum or product here nears 2^63, but
  // the check stays so a change to the bounds above cannot bring back a wrapped size.
  int64_t bytes = 0, luma = 0;
  if (__builtin_mul_overflow(BitmapRowSize(width, 24), height, &bytes) ||
      __builtin_add_overflow(bytes, int64_t{54}, &bytes))
    return -1;
  if (APicture.YCbCr &&
      (__builtin_mul_overflow(width, height, &luma) || __builtin_add_overflow(bytes, luma, &bytes)))
    return -1;
  return bytes;
}

void WriteStripBitmap(TzorStream& ASource, const TzorStripPicture& APicture, TzorMemoryStream& ABitmap) {
  if (StripBitmapBytes(APicture) < 0) throw EzorError("Invalid bitmap size");
  const int64_t width = APicture.Width, height = APicture.Height;
  const int64_t rowSize = BitmapRowSize(width, 24);
  ABitmap.Clear();
  WriteBitmapFileHeader(ABitmap, static_cast<int32_t>(width), static_cast<int32_t>(height), true, 24);
  uint8_t* pixels = ABitmap.Memory() + ABitmap.Position();
  auto bitmapRow = [&](int64_t ARow) { return pixels + (height - 1 - ARow) * rowSize; };

  if (!APicture.YCbCr) {
    // Top row first; a row cut short ends the picture.
    std::vector<uint8_t> row(static_cast<size_t>(width * 3));
    for (int64_t y = 0; y < height; ++y) {
      const size_t got = ASource.Read(row.data(), row.size());
      uint8_t* out = bitmapRow(y);
      for (size_t x = 0; x + 3 <= got; x += 3) {
        out[x] = row[x + 2];
        out[x + 1] = row[x + 1];
        out[x + 2] = row[x];
      }
      if (got < row.size()) return;
    }
    return;
  }

  const int64_t subH = APicture.SubH, subV = APicture.SubV;
  const int64_t lumaCount = subH * subV;
  std::vector<uint8_t> luma(static_cast<size_t>(width * height));
  std::vector<uint8_t> unit(static_cast<size_t>(lumaCount + 2));
  bool complete = true;
  for (int64_t r = 0; complete && r < height / subV; ++r) {
    for (int64_t c = 0; complete && c < width / subH; ++c) {
      const size_t got = ASource.Read(unit.data(), unit.size());
      for (int64_t k = 0; k < std::min<int64_t>(static_cast<int64_t>(got), lumaCount); ++k)
        luma[static_cast<size_t>((r * subV + k / subH) * width + c * subH + k % subH)] =
            unit[static_cast<size_t>(k)];
      complete = got == unit.size();
    }
  }
  for (int64_t y = 0; y < height; ++y) {
    uint8_t* out = bitmapRow(y);
    for (int64_t x = 0; x < width; ++x)
      out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = luma[static_cast<size_t>(y * width + x)];
  }
}

void DibToBitmapFile(TzorStream& ASource, TzorStream& ADestination) {
  uint8_t info[40];
  ASource.ReadBuffer(info, sizeof(info));
  const uint32_t headerSize = GetU32LE(info);
  if (headerSize < 40) return;
  const int32_t width = static_cast<int32_t>(GetU32LE(info + 4));
  const int32_t height = static_cast<int32_t>(GetU32LE(info + 8));
  const int bitCount = GetU16LE(info + 14);
  const uint32_t compression = GetU32LE(info + 16);

  const int64_t rows = std::abs(static_cast<int64_t>(height));
  const int64_t paletteBytes = bitCount <= 8 ? int64_t{4} << bitCount : 0;
  const int64_t rowSize = BitmapRowSize(width, bitCount);
  // The file header holds 32-bit fields: they wrap as they would in the file itself.
  const uint32_t pixelOffset = 14u + headerSize + static_cast<uint32_t>(paletteBytes);
  const uint32_t fileSize =
      pixelOffset + static_cast<uint32_t>(static_cast<uint64_t>(rowSize) * static_cast<uint64_t>(rows));
  uint8_t fileHeader[14] = {'B', 'M'};
  for (int i = 0; i < 4; ++i) {
    fileHeader[2 + i] = static_cast<uint8_t>(fileSize >> (8 * i));
    fileHeader[10 + i] = static_cast<uint8_t>(pixelOffset >> (8 * i));
  }
  ADestination.WriteBuffer(fileHeader, sizeof(fileHeader));

  // Saturating: a hostile header gives "more than any source holds", and the copies stop at its end.
  const int64_t pixelBytes = SaturatingMul(rowSize, rows);
  if (height >= 0 || compression != 0) {
    ASource.Seek(-40, TzorSeekOrigin::soCurrent);
    CopyAtMost(ASource, ADestination, SaturatingAdd(headerSize + paletteBytes, pixelBytes));
    return;
  }

  // Top-down: the header says bottom-up from now on, and the rows go out last first.
  const uint32_t flipped = 0u - static_cast<uint32_t>(height);
  for (int i = 0; i < 4; ++i) info[8 + i] = static_cast<uint8_t>(flipped >> (8 * i));
  ADestination.WriteBuffer(info, sizeof(info));
  if (CopyAtMost(ASource, ADestination, headerSize - 40) < headerSize - 40) return;
  if (CopyAtMost(ASource, ADestination, paletteBytes) < paletteBytes) return;
  if (rowSize <= 0 || rows == 0) return;

  const int64_t pixelStart = ASource.Position();
  const int64_t supplied = std::min(ASource.Remaining(), pixelBytes);
  const int64_t fullRows = supplied / rowSize;
  const int64_t partial = supplied % rowSize;
  const int64_t missing = pixelBytes - supplied;
  const bool pad = missing <= std::max(supplied, kMinDibPaddingAllowance);

  if (pad) {
    // Rows the source lacks entirely come first in a bottom-up file.
    WriteZeros(ADestination, (rows - fullRows - (partial ? 1 : 0)) * rowSize);
  }
  if (partial) {
    ASource.SetPosition(pixelStart + fullRows * rowSize);
    CopyAtMost(ASource, ADestination, partial);
    if (pad) WriteZeros(ADestination, rowSize - partial);
  }
  if (rowSize > kDibReadBlock) {
    for (int64_t row = fullRows - 1; row >= 0; --row) {
      ASource.SetPosition(pixelStart + row * rowSize);
      CopyAtMost(ASource, ADestination, rowSize);
    }
  } else {
    // Rows are read a block at a time from the end, so reversing needs no more than one block.
    const int64_t rowsPerBlock = kDibReadBlock / rowSize;
    std::vector<uint8_t> block(static_cast<size_t>(std::min(rowsPerBlock, fullRows) * rowSize));
    for (int64_t end = fullRows; end > 0;) {
      const int64_t start = std::max<int64_t>(0, end - rowsPerBlock);
      ASource.SetPosition(pixelStart + start * rowSize);
      ASource.ReadBuffer(block.data(), static_cast<size_t>((end - start) * rowSize));
      for (int64_t row = end - 1; row >= start; --row)
        ADestination.WriteBuffer(block.data() + (row - start) * rowSize, static_cast<size_t>(rowSize));
      end = start;
    }
  }
  ASource.SetPosition(pixelStart + supplied);
}

void SaveBitmap32AsPng(const TzorPicture& APicture, TzorStream& AStream, int ACompressionLevel) {
  if (APicture.Width <= 0 || APicture.Height <= 0 ||
      APicture.Pixels.size() != static_cast<size_t>(APicture.Width) * static_cast<size_t>(APicture.Height))
    throw EzorError("Invalid bitmap size");
  const size_t channels = APicture.Blend ? 4 : 3;
  std::vector<uint8_t> rows;
  rows.reserve(APicture.Pixels.size() * channels);
  for (uint32_t pixel : APicture.Pixels) {
    rows.push_back(static_cast<uint8_t>(pixel >> 16));
    rows.push_back(static_cast<uint8_t>(pixel >> 8));
    rows.push_back(static_cast<uint8_t>(pixel));
    if (APicture.Blend) rows.push_back(static_cast<uint8_t>(pixel >> 24));
  }
  PngEncode(AStream, static_cast<uint32_t>(APicture.Width), static_cast<uint32_t>(APicture.Height),
            APicture.Blend ? pctRGBA : pctRGB, rows.data(), ACompressionLevel);
}

}  // namespace zor

// ---- drawing ----

namespace zor {

void FillRect32(TzorPicture& APicture, int AX1, int AY1, int AX2, int AY2, uint32_t AColor) {
  const int x1 = std::max(AX1, 0), y1 = std::max(AY1, 0);
  const int x2 = std::min(AX2, APicture.Width), y2 = std::min(AY2, APicture.Height);
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x) APicture.Pixel(x, y) = AColor;
}

void DrawLine32(TzorPicture& APicture, int AX1, int AY1, int AX2, int AY2, uint32_t AColor) {
  // Bresenham's walk; points outside the picture are skipped, not clipped geometrically.
  const int dx = std::abs(AX2 - AX1), dy = -std::abs(AY2 - AY1);
  const int sx = AX1 < AX2 ? 1 : -1, sy = AY1 < AY2 ? 1 : -1;
  int error = dx + dy;
  int x = AX1, y = AY1;
  for (;;) {
    if (x >= 0 && y >= 0 && x < APicture.Width && y < APicture.Height) APicture.Pixel(x, y) = AColor;
    if (x == AX2 && y == AY2) break;
    const int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y += sy;
    }
  }
}

TzorPicture DrawPalettePicture(const std::vector<uint32_t>& AColors, double ACellSize) {
  TzorPicture picture;
  const int count = static_cast<int>(std::min<size_t>(AColors.size(), 256));
  if (count == 0) return picture;
  const int columns = std::min(count, 16);
  const int rows = (count + 15) / 16;
  const double pitch = ACellSize + 1;
  picture.Width = static_cast<int>(std::lround(columns * pitch + 1));
  picture.Height = static_cast<int>(std::lround(rows * pitch + 1));
  picture.Pixels.assign(static_cast<size_t>(picture.Width) * picture.Height, 0);
  picture.Blend = count % 16 != 0 && rows > 1;
  constexpr uint32_t kBlack = 0xFF000000u;
  int y1 = 0;
  for (int j = 0; j < rows; ++j) {
    const int y2 = static_cast<int>(std::lround(pitch * (j + 1)));
    int x1 = 0;
    for (int k = 0; k < 16 && j * 16 + k < count; ++k) {
      const int x2 = static_cast<int>(std::lround(pitch * (k + 1)));
      DrawLine32(picture, x1, y1, x2, y1, kBlack);
      DrawLine32(picture, x1, y1, x1, y2, kBlack);
      DrawLine32(picture, x1, y2, x2, y2, kBlack);
      DrawLine32(picture, x2, y1, x2, y2, kBlack);
      FillRect32(picture, x1 + 1, y1 + 1, x2, y2,
                 0xFF000000u | (AColors[static_cast<size_t>(j * 16 + k)] & 0xFFFFFF));
      x1 = x2;
    }
    y1 = y2;
  }
  return picture;
}

}  // namespace zor
