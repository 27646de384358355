// TIFF files: one TIFF structure from the file's first byte, shown as one segment, "Tiff".
#pragma once

#include "exif/zorExifEx.h"

namespace zor {

class TzorTiffFileSegmentClass : public TzorMetaFileSegmentClass {
 public:
  using TzorMetaFileSegmentClass::TzorMetaFileSegmentClass;
  // "II" or "MM" followed by 42.
  bool IsSegment(TzorStream& AStream) const override { return TzorExif::IsExif(AStream); }
};

class TzorTiffFileSegment : public TzorMetaFileSegment {
 public:
  using inherited = TzorMetaFileSegment;
  static const TzorTiffFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaFileSegment::TzorMetaFileSegment;

  void Clear() override;
  std::string GetName() const override { return "Tiff"; }
  // The reader's rows only: the byte order, then the directories.
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override;
  TzorExifEx* Exif() const { return FExif; }

 protected:
  void DoLoadFromStream(TzorStream& AStream) override;

 private:
  TzorExifEx* FExif = nullptr;
};

class TzorTiffIIFileClass : public TzorMetaFileClass {
 public:
  using TzorMetaFileClass::TzorMetaFileClass;
  std::string GetSignature() const override { return "II"; }
  // A TIFF header of either byte order.
  bool IsFile(TzorStream& AStream) const override {
    return TzorTiffFileSegment::StaticClass().IsSegment(AStream);
  }
};

class TzorTiffIIFile : public TzorMetaFile {
 public:
  using inherited = TzorMetaFile;
  static const TzorTiffIIFileClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaFile::TzorMetaFile;

 protected:
  void DoLoadFromStream(TzorStream& AStream) override;
};

class TzorTiffMMFileClass : public TzorTiffIIFileClass {
 public:
  using TzorTiffIIFileClass::TzorTiffIIFileClass;
  std::string GetSignature() const override { return "MM"; }
};

// Registered after TzorTiffIIFile, so it is asked first and takes TIFF files of both byte orders;
// the two signatures serve the detect string.
class TzorTiffMMFile : public TzorTiffIIFile {
 public:
  using inherited = TzorTiffIIFile;
  static const TzorTiffMMFileClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorTiffIIFile::TzorTiffIIFile;
};

// Registers TzorTiffIIFile and TzorTiffMMFile, in that order.
void RegisterTiffFileClasses();

}  // namespace zor
