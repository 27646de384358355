// The Multi-Picture Format segment (APP2, "MPF" and a zero byte): after the signature a TIFF
// header, the MP index directory and the attribute directory of this picture, read with the
// directory engine under names of their own. The index's MP entries (16 bytes each: attributes
// with the type, size, offset from the TIFF header, two dependent entry numbers) become a row per
// picture; the second pass finds each picture in the file and shows it.
#pragma once

#include <vector>

#include "exif/zorExif.h"
#include "jpeg/zorJpegFile.h"
#include "meta/zorMetaItem.h"

namespace zor {

class TzorMPFIFD : public TzorExifCustomIFD {
 public:
  using inherited = TzorExifCustomIFD;
  static const TzorExifCustomIFDClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifCustomIFD::TzorExifCustomIFD;
  const TzorExifEntryClass* GetDefaultEntryClass() const override;
  // The index first, then the attributes of the picture.
  std::string GetName() const override { return Index() == 0 ? "MP index" : "MP attributes"; }
};

class TzorMPFEntry : public TzorExifEntry {
 public:
  using inherited = TzorExifEntry;
  static const TzorExifEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifEntry::TzorExifEntry;

  std::string GetName() const override;
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;

  // One picture of the MP entries.
  struct TzorImage {
    uint32_t Attributes = 0;
    uint32_t Size = 0;
    uint32_t Offset = 0;
    TzorMetaItem* Row = nullptr;
  };
  const std::vector<TzorImage>& Images() const { return FImages; }
  // Finds the pictures in the whole file: ATiffStart is the file offset of the segment's TIFF
  // header, offsets count from it; the first picture is the file's own.
  void FindPictures(TzorStream& AStream, int64_t ATiffStart);

  static constexpr int kMaxPictures = 64;

 private:
  std::vector<TzorImage> FImages;
};

class TzorMPFReader : public TzorExif {
 public:
  using inherited = TzorExif;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  explicit TzorMPFReader(TzorMetaObject* AOwner) : TzorExif(&TzorMPFIFD::StaticClass(), AOwner) {}
  // The MP entries of the index; nullptr when it has none.
  TzorMPFEntry* Entries() const;
};

class TzorJpegFileMPFSegment : public TzorJpegFileSegment {
 public:
  using inherited = TzorJpegFileSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileSegment::TzorJpegFileSegment;

  TzorMPFReader* Reader() const { return FReader; }
  void Clear() override;
  // Finds the listed pictures in the whole file.
  void PostLoadFromStream(int64_t AStart, TzorStream& AStream) override;
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override;

 protected:
  void LoadPart(TzorMemoryStream& APart, int AIndex) override;

 private:
  TzorMPFReader* FReader = nullptr;
};

}  // namespace zor
