// The Multi-Picture segment and what follows a JPEG file's picture: phone-like files built in
// code, with the second picture where the index says, and indexes that lie.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "exif/zorJpegFileMPFSegment.h"
#include "jpeg/zorJpegFileTrailerSegment.h"
#include "zorJpegBuilder.h"
#include "zorStartedTest.h"
#include "zorTiffBuilder.h"

namespace zor {
namespace {

using namespace test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

using Buffer = std::vector<uint8_t>;

// Entropy-coded data as encoders write it: an FF byte only stuffed (FF 00) or as a restart marker.
Buffer Coded(size_t ACount) {
  // Every fifth byte is FF. It is followed by 00 when i is a multiple of 10 and by a restart
  // marker D0 + i % 8 otherwise: i = 0 gives FF 00, i = 5 gives FF D5. Other bytes are 0x40 + i %
  // 60, at most 0x7B, so they never form a marker.
  Buffer coded;
  for (size_t i = 0; i < ACount; ++i) {
    coded.push_back(static_cast<uint8_t>(i % 5 == 0 ? 0xFF : 0x40 + i % 60));
    if (coded.back() == 0xFF) coded.push_back(i % 10 == 0 ? 0x00 : 0xD0 + i % 8);
  }
  return coded;
}

// A JPEG picture: frame, start of scan, coded data and the end of image.
JpegBuilder& Scanned(JpegBuilder& AJpeg, size_t ACoded = 40) {
  // A one-component start of scan, covering coefficients 0 to 63, then the coded bytes and EOI.
  return AJpeg.Segment(0xDA, {1, 1, 0x00, 0, 63, 0}).Raw(Coded(ACoded)).Raw({0xFF, 0xD9});
}

// The width makes pictures of different sizes differ in their bytes, so the tests can tell them
// apart.
Buffer Picture(uint16_t AWidth) {
  JpegBuilder jpeg;
  jpeg.Frame(AWidth, 8);
  return Scanned(jpeg).Data();
}

struct MPImage {
  // One index entry: attribute, size and offset, written with two zero 16-bit fields after them,
  // 16 bytes in all.
  uint32_t Attributes, Size, Offset;
};

// The MPF payload: signature, TIFF header, the index with version, count and entries.
Buffer MPFPayload(const std::vector<MPImage>& AImages, bool ABigEndian = false) {
  TiffBuilder tiff(ABigEndian);
  const int index = tiff.Ifd();
  ByteBuilder entries;
  for (const MPImage& image : AImages) {
    // The entries are written in the TIFF structure's own byte order, as a reader of the index
    // expects.
    if (ABigEndian)
      entries.U32BE(image.Attributes).U32BE(image.Size).U32BE(image.Offset).U16BE(0).U16BE(0);
    else
      entries.U32LE(image.Attributes).U32LE(image.Size).U32LE(image.Offset).U16LE(0).U16LE(0);
  }
  // 0xB000 holds the version "0100", 0xB001 the picture count, and 0xB002 the entries.
  tiff.Undefined(index, 0xB000, {'0', '1', '0', '0'})
      .Long(index, 0xB001, {static_cast<uint32_t>(AImages.size())})
      .Undefined(index, 0xB002, entries.Data());
  // The "MPF\0" signature comes before the TIFF header.
  return Concat({Buffer{'M', 'P', 'F', 0}, tiff.Build()});
}

// A phone-like file: the first picture with its MPF segment, then the further pictures. The
// offsets of the index are those of the further pictures unless AOffsets gives others.
struct PhoneFile {
  Buffer Data;
  // The file size of the first picture, its MPF segment included; further pictures start here.
  size_t FirstSize = 0;
  // The file offset of the MPF TIFF header; the index offsets count from it.
  size_t TiffStart = 0;
  // The file offset of each further picture, in order.
  std::vector<size_t> PictureAt;
};

PhoneFile Phone(const std::vector<Buffer>& AFurther, const std::vector<int64_t>& AOffsets = {}) {
  auto build = [&](const std::vector<MPImage>& AImages, PhoneFile& AOut) {
    JpegBuilder jpeg;
    jpeg.Segment(0xE2, MPFPayload(AImages)).Frame(16, 8);
    Scanned(jpeg);
    // The MPF segment's offset, plus 4 for the marker and length and 4 for "MPF\0".
    AOut.TiffStart = jpeg.OffsetOf(0) + 4 + 4;
    AOut.FirstSize = jpeg.Size();
    AOut.Data = jpeg.Data();
  };
  PhoneFile file;
  // As the tests below read them back: the primary entry is a baseline primary image flagged
  // representative, and the further entries are full-HD-equivalent large thumbnails flagged
  // dependent children.
  std::vector<MPImage> images(1 + AFurther.size(), MPImage{0x030000 | 0x20000000, 0, 0});
  build(images, file);  // the sizes do not depend on the values
  images[0].Size = static_cast<uint32_t>(file.FirstSize);
  size_t at = file.FirstSize;
  for (size_t i = 0; i < AFurther.size(); ++i) {
    file.PictureAt.push_back(at);
    const int64_t offset =
        i < AOffsets.size() ? AOffsets[i] : static_cast<int64_t>(at) - static_cast<int64_t>(file.TiffStart);
    images[i + 1] = {0x010002 | 0x40000000, static_cast<uint32_t>(AFurther[i].size()),
                     static_cast<uint32_t>(offset)};
    at += AFurther[i].size();
  }
  // The second build has the same size as the first, since only the entry count affects the
  // layout, so every offset computed above stays valid.
  build(images, file);
  for (const Buffer& picture : AFurther) file.Data.insert(file.Data.end(), picture.begin(), picture.end());
  return file;
}

class MultiPicture : public StartedTest {
 protected:
  template <class T>
  T* SegmentOf(const Buffer& AFile) {
    // FFile keeps the loaded file alive; the returned segment is valid until the next load
    // replaces it.
    FFile = Load(AFile);
    if (!FFile) return nullptr;
    for (int i = 0; i < FFile->SegmentCount(); ++i)
      if (auto* segment = MetaCast<T>(FFile->GetSegment(i))) return segment;
    return nullptr;
  }
  TzorMetaItem* ImageRow(TzorJpegFileMPFSegment& ASegment, int AIndex) {
    // Null when the segment has no reader or no index, or when AIndex is past the last entry.
    TzorMPFEntry* entries = ASegment.Reader() ? ASegment.Reader()->Entries() : nullptr;
    if (!entries || AIndex >= static_cast<int>(entries->Images().size())) return nullptr;
    return entries->Images()[AIndex].Row;
  }
  std::vector<std::string> Captions() {
    std::vector<std::string> captions;
    for (int i = 0; i < FFile->SegmentCount(); ++i)
      if (FFile->GetSegment(i)->SegmentClass().IsInfoSegment())
        captions.push_back(FFile->GetSegment(i)->GetName());
    return captions;
  }

  TzorNodePtr<TzorMetaFile> FFile;
};

TEST_F(MultiPicture, TheIndexListsEachPictureAndShowsTheOneAfterTheFirst) {
  const Buffer second = Picture(24);
  const PhoneFile file = Phone({second});
  auto* mpf = SegmentOf<TzorJpegFileMPFSegment>(file.Data);
  ASSERT_NE(mpf, nullptr);
  EXPECT_EQ(mpf->GetName(), "MPF");
  EXPECT_THAT(Captions(), ElementsAre("MPF", "TRAILER"));

  TzorMetaItem* first = ImageRow(*mpf, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetName(), "Image 1");
  EXPECT_EQ(first->GetValue(), "Baseline MP primary image");
  EXPECT_FALSE(first->HasThumbnail()) << "the first picture is the file's own";
  EXPECT_THAT(Items(*first), Contains(ItemRow{"Flags", "Representative image"}));
  EXPECT_THAT(Items(*first), Contains(ItemRow{"Picture", "The file's own, from its first byte"}));

  TzorMetaItem* image = ImageRow(*mpf, 1);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetValue(), "Large thumbnail (full HD equivalent)");
  EXPECT_THAT(Items(*image), Contains(ItemRow{"Flags", "Dependent child image"}));
  EXPECT_THAT(Items(*image),
              Contains(ItemRow{"Picture", "At file offset " + IntToHex(file.PictureAt[0], 8)}));
  ASSERT_TRUE(image->HasThumbnail());
  // The second picture is copied byte for byte from where the index points.
  EXPECT_EQ(image->ThumbnailStream()->Data(), second);

  // The page shows it as a picture, written as a report file.
  EXPECT_THAT(Page(*mpf), HasSubstr("<img "));
  EXPECT_EQ(FImages.Files().size(), 1u);
}

TEST_F(MultiPicture, TheTrailerShowsEachFurtherPictureWithItsOffsetAndSize) {
  const Buffer second = Picture(24), third = Picture(32);
  const PhoneFile file = Phone({second, third});
  auto* trailer = SegmentOf<TzorJpegFileTrailerSegment>(file.Data);
  ASSERT_NE(trailer, nullptr);
  ASSERT_EQ(trailer->ItemCount(), 2);
  for (int i = 0; i < 2; ++i) {
    auto* picture = MetaCast<TzorMetaItem>(trailer->GetItem(i));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetName(), "JPEG picture");
    // Offsets show as eight hex digits, sizes in decimal.
    EXPECT_EQ(picture->GetHTMLColumnValue(colOffset), IntToHex(file.PictureAt[i], 8));
    EXPECT_EQ(picture->GetHTMLColumnValue(colSize), std::to_string((i == 0 ? second : third).size()));
    EXPECT_EQ(picture->ThumbnailStream()->Data(), i == 0 ? second : third);
  }
  EXPECT_THAT(Page(*trailer), HasSubstr("<img "));
}

TEST_F(MultiPicture, OffsetsPastTheFileIntoTheFirstPictureOrAtNoPictureAreClearRows) {
  struct Case {
    std::function<int64_t(const PhoneFile&)> Offset;
    std::string Row;  // the start of the Picture row's text
    TzorErrorType Kind;
  };
  // Each case points the second picture's entry at a bad place: far past the file's end, 2 bytes
  // after the TIFF header inside the first picture, or 3 bytes into the first further picture.
  const Case cases[] = {
      {[](const PhoneFile& f) { return int64_t{1} << 30; }, "The picture would end at file offset", etError},
      {[](const PhoneFile& f) { return 2; }, "The offset points back into the first picture", etError},
      // Inside the further pictures, not at the start of one.
      {[](const PhoneFile& f) { return static_cast<int64_t>(f.FirstSize - f.TiffStart + 3); },
       "No JPEG picture starts at file offset", etWarning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Row);
    // The plain layout gives the offsets for the cases. Because the offset values don't change any
    // sizes, it matches the file built with them.
    const PhoneFile plain = Phone({Picture(24), Picture(24)});
    const PhoneFile file = Phone({Picture(24), Picture(24)}, {c.Offset(plain)});
    auto* mpf = SegmentOf<TzorJpegFileMPFSegment>(file.Data);
    ASSERT_NE(mpf, nullptr);
    TzorMetaItem* image = ImageRow(*mpf, 1);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->HasThumbnail());
    const std::vector<ItemRow> rows = Items(*image);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().Name, "Picture");
    EXPECT_EQ(rows.back().Value.substr(0, c.Row.size()), c.Row);
    EXPECT_EQ(rows.back().Kind, c.Kind);
    // Building the page must not fail on a bad entry.
    Page(*mpf);
  }
}

TEST_F(MultiPicture, ManyEntriesAtTheSamePictureCopyNoMoreThanTheFileHolds) {
  const Buffer second = Picture(24);
  const std::vector<Buffer> pictures(100, second);
  const PhoneFile layout = Phone(pictures);
  // A hundred entries, each the first further picture; the file holds that picture once.
  PhoneFile many = Phone(
      pictures, std::vector<int64_t>(100, static_cast<int64_t>(layout.PictureAt[0] - layout.TiffStart)));
  // The file is cut after that one picture, so it holds only a single copy.
  many.Data.resize(many.FirstSize + second.size());
  auto* mpf = SegmentOf<TzorJpegFileMPFSegment>(many.Data);
  ASSERT_NE(mpf, nullptr);
  int64_t copied = 0;
  int shown = 0;
  for (const auto& image : mpf->Reader()->Entries()->Images())
    if (image.Row->HasThumbnail()) copied += image.Row->ThumbnailStream()->Size(), ++shown;
  EXPECT_GT(shown, 1);
  // The copies together never exceed the file's own size.
  EXPECT_LE(copied, static_cast<int64_t>(many.Data.size()));
  // Once the copies are used up, the last entry states its offset and why it is not shown, as a
  // warning.
  EXPECT_THAT(
      Items(*mpf->Reader()->Entries()->Images().back().Row),
      Contains(ItemRow{"Picture",
                       "At file offset " + IntToHex(many.FirstSize, 8) + "; not shown: too many pictures",
                       etWarning}));
}

TEST_F(MultiPicture, WhatFollowsThePicturesIsNamedBySignatureOrShownAsBytes) {
  struct Case {
    Buffer Tail;
    std::string Name;
  };
  const Case cases[] = {
      {Concat({Buffer{0, 0, 0, 0x18}, Bytes("ftypmp42"), Buffer(16, 1)}),
       "ISO media file (MP4, QuickTime, HEIF)"},
      {Concat({Buffer(40, 7), Bytes("SEFH"), Buffer(8, 0), Buffer{20, 0, 0, 0}, Bytes("SEFT")}),
       "Samsung trailer"},
      {Concat({Bytes("AXS!"), Buffer(20, 3), Bytes("AXS!"), Buffer{0, 0, 0, 0x20}, Buffer(4, 0)}),
       "AFCP trailer"},
      {Concat({Buffer(30, 5), Buffer{0xA1, 0xB2, 0xC3, 0xD4}}), "FotoStation trailer"},
      {Concat({Buffer(30, 5), Bytes("cbipcbbl")}), "Photo Mechanic trailer"},
      {Buffer(300, 0), "Zero padding"},
      {Bytes("some bytes"), "Data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    JpegBuilder jpeg;
    jpeg.Frame(8, 8);
    Scanned(jpeg, 30);
    // A first picture without an MPF segment, a second picture, then the tail to be named.
    const Buffer file = Concat({jpeg.Data(), Picture(24), c.Tail});
    auto* trailer = SegmentOf<TzorJpegFileTrailerSegment>(file);
    ASSERT_NE(trailer, nullptr);
    ASSERT_EQ(trailer->ItemCount(), 2);
    EXPECT_EQ(trailer->GetItem(0)->GetName(), "JPEG picture");
    auto* rest = MetaCast<TzorMetaItem>(trailer->GetItem(1));
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->GetName(), c.Name);
    // The tail's bytes are kept whole.
    EXPECT_EQ(rest->Bytes().Data(), c.Tail);
    // The tail starts right after the second picture.
    EXPECT_EQ(rest->GetHTMLColumnValue(colOffset), IntToHex(jpeg.Size() + Picture(24).size(), 8));
  }
}

// A stream that records whether any read reached past a position.
class TzorWatchedStream : public TzorMemoryStream {
 public:
  TzorWatchedStream(std::vector<uint8_t> AData, int64_t AFrom, int64_t ATo)
      : TzorMemoryStream(std::move(AData)), FFrom(AFrom), FTo(ATo) {}
  size_t Read(void* ABuffer, size_t ACount) override {
    const int64_t at = Position();
    const size_t n = TzorMemoryStream::Read(ABuffer, ACount);
    // A read overlaps [FFrom, FTo) when it starts before FTo and ends after FFrom: with FFrom 100
    // and FTo 200, 20 bytes read at 90 touch it.
    if (at < FTo && at + static_cast<int64_t>(n) > FFrom) Touched = true;
    return n;
  }
  bool Touched = false;

 private:
  int64_t FFrom, FTo;
};

TEST_F(MultiPicture, APlainPhotoGetsNoTrailerAndItsScanIsNotRead) {
  JpegBuilder jpeg;
  jpeg.Frame(8, 8).Scan(5000);
  // The watched range runs from ScanEnd() up to the last two bytes, which hold EOI; loading must
  // not read any of it.
  TzorWatchedStream stream(jpeg.Data(), static_cast<int64_t>(jpeg.ScanEnd()),
                           static_cast<int64_t>(jpeg.Size()) - 2);
  FFile = Load(stream);
  ASSERT_NE(FFile, nullptr);
  EXPECT_FALSE(stream.Touched) << "the entropy-coded data was read";
  for (int i = 0; i < FFile->SegmentCount(); ++i)
    EXPECT_EQ(MetaCast<TzorJpegFileTrailerSegment>(FFile->GetSegment(i)), nullptr);
}

TEST_F(MultiPicture, TheFirstSegmentClassesKeepTheirAPP2Segments) {
  JpegBuilder jpeg;
  // Three APP2 segments: an unknown "MPX" signature, an FPXR segment, and an MPF signature
  // followed by no TIFF header.
  jpeg.Segment(0xE2, std::string_view("MPX\0", 4), {1, 2, 3})
      .Segment(0xE2, std::string_view("FPXR\0", 5), {0, 1, 0, 0})
      .Segment(0xE2, std::string_view("MPF\0", 4), {'X', 'X', 0, 0})
      .Frame()
      .Scan();
  FFile = Load(jpeg.Data());
  ASSERT_NE(FFile, nullptr);
  // The segments at index 1 to 3 are the three APP2s, each kept by the class its signature
  // selects.
  EXPECT_STREQ(FFile->GetSegment(1)->ClassName(), "TzorJpegFileAPP2Segment");
  EXPECT_STREQ(FFile->GetSegment(2)->ClassName(), "TzorJpegFileFPXR2Segment");
  // An MPF signature before something that is no TIFF structure: the segment, without an index.
  auto* mpf = MetaCast<TzorJpegFileMPFSegment>(FFile->GetSegment(3));
  ASSERT_NE(mpf, nullptr);
  Page(*mpf);
}

}  // namespace
}  // namespace zor
