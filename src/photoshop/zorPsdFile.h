// Photoshop documents: the 26-byte head, the colour-mode data and the image resources, each read as
// a segment of its own; only the image resources are shown. Nothing after them is read.
//
// From offset 0 (big-endian): "8BPS", version, 6 reserved bytes, channels, rows, columns, depth,
// mode; then a 32-bit length and the colour-mode data; then a 32-bit length and the block list.
#pragma once

#include "meta/zorMeta.h"
#include "photoshop/zor8BIM.h"

namespace zor {

class TzorPsdFileClass : public TzorMetaFileClass {
 public:
  using TzorMetaFileClass::TzorMetaFileClass;
  std::string GetSignature() const override { return "8BPS"; }
};

// Any read past the end of the file fails the whole load: there is no partial document.
class TzorPsdFile : public TzorMetaFile {
 public:
  using inherited = TzorMetaFile;
  static const TzorPsdFileClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaFile::TzorMetaFile;

 protected:
  void DoLoadFromStream(TzorStream& AStream) override;
};

class TzorPsdFileSegmentClass : public TzorMetaFileSegmentClass {
 public:
  using TzorMetaFileSegmentClass::TzorMetaFileSegmentClass;
  bool IsInfoSegment() const override { return false; }
  // Moves past a length and that many bytes.
  virtual void Skip(TzorStream& AStream) const;
};

// A section: a 32-bit length and that many bytes (the colour-mode data, shown nowhere).
class TzorPsdFileSegment : public TzorMetaFileSegment {
 public:
  using inherited = TzorMetaFileSegment;
  static const TzorPsdFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaFileSegment::TzorMetaFileSegment;

 protected:
  // Raises when the length runs past the end of the stream, before anything is allocated.
  void DoLoadFromStream(TzorStream& AStream) override;
  // Parses the section where it stands, through a window exactly the section long.
  virtual void LoadSection(TzorStream& ASection) {}
};

struct TzorPsdFileHeader {
  uint32_t Signature = 0;
  uint16_t Version = 0;
  uint16_t Reserved0 = 0;
  uint32_t Reserved1 = 0;
  uint16_t Channels = 0;
  uint32_t Rows = 0;
  uint32_t Columns = 0;
  uint16_t Depth = 0;
  uint16_t Mode = 0;
};

class TzorPsdFileHeaderSegmentClass : public TzorPsdFileSegmentClass {
 public:
  using TzorPsdFileSegmentClass::TzorPsdFileSegmentClass;
  void Skip(TzorStream& AStream) const override { AStream.Seek(26, TzorSeekOrigin::soCurrent); }
};

class TzorPsdFileHeaderSegment : public TzorPsdFileSegment {
 public:
  using inherited = TzorPsdFileSegment;
  static const TzorPsdFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorPsdFileSegment::TzorPsdFileSegment;

  // In the file's byte order: the head is not shown.
  const TzorPsdFileHeader& Header() const { return FHeader; }

 protected:
  void DoLoadFromStream(TzorStream& AStream) override;

 private:
  TzorPsdFileHeader FHeader;
};

class TzorPsdFileResourceSegmentClass : public TzorPsdFileSegmentClass {
 public:
  using TzorPsdFileSegmentClass::TzorPsdFileSegmentClass;
  bool IsInfoSegment() const override { return true; }
  std::string GetAboutName() const override { return "Adobe resource"; }
};

class TzorPsdFileResourceSegment : public TzorPsdFileSegment {
 public:
  using inherited = TzorPsdFileSegment;
  static const TzorPsdFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorPsdFileSegment::TzorPsdFileSegment;

  Tzor8BIM* D8BIM() const { return F8BIM; }

  std::string GetName() const override { return SegmentClass().GetAboutName(); }
  void Clear() override;
  // The blocks are the rows.
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override;

 protected:
  void LoadSection(TzorStream& ASection) override;

 private:
  Tzor8BIM* F8BIM = nullptr;  // a child
};

}  // namespace zor
