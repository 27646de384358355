// The own thumbnail store, APP9 "zorThumb\0" in any number of parts: records of a 32-bit
// little-endian byte count and that many bytes of an image file, one item per record.
#pragma once

#include <memory>

#include "jpeg/zorJpegFile.h"

namespace zor {

class TzorJpegFileThumSegmentBaseItem : public TzorMetaObject {
 public:
  using inherited = TzorMetaObject;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaObject::TzorMetaObject;
};

// One picture in its own thumbnail stream.
class TzorJpegFileThumSegmentItem : public TzorJpegFileThumSegmentBaseItem {
 public:
  using inherited = TzorJpegFileThumSegmentBaseItem;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileThumSegmentBaseItem::TzorJpegFileThumSegmentBaseItem;

  void GetHTMLColumns(TzorHTMLColumns& AColumns) override;
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                   TzorHTMLColumns AColumns) override;
};

// A picture kept elsewhere, fetched when the report is written.
class TzorJpegFileThumSegmentStreamItem : public TzorJpegFileThumSegmentBaseItem {
 public:
  using inherited = TzorJpegFileThumSegmentBaseItem;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileThumSegmentBaseItem::TzorJpegFileThumSegmentBaseItem;

  void GetHTMLColumns(TzorHTMLColumns& AColumns) override;
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                   TzorHTMLColumns AColumns) override;

 protected:
  // The picture's bytes, or nullptr when there is none; the base has none.
  virtual std::unique_ptr<TzorStream> OpenImageStream() { return nullptr; }
};

// A picture in a region of a file (a size of 0: to the end of the file).
class TzorJpegFileThumSegmentFileStreamItem : public TzorJpegFileThumSegmentStreamItem {
 public:
  using inherited = TzorJpegFileThumSegmentStreamItem;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileThumSegmentStreamItem::TzorJpegFileThumSegmentStreamItem;

  std::string FImageStreamFilename;
  int64_t FImageStreamOffset = 0;
  uint32_t FImageStreamSize = 0;

 protected:
  std::unique_ptr<TzorStream> OpenImageStream() override;
};

class TzorJpegFileThumSegmentClass
    : public TzorJpegSegmentClassOf<TzorJpegFileSegmentClass, 0xE9, "zorThumb\0"> {
 public:
  using TzorJpegSegmentClassOf::TzorJpegSegmentClassOf;
  bool IsMultiSegment() const override { return true; }
  bool CanStoreThumbnail() const override { return true; }
};

class TzorJpegFileThumSegment : public TzorJpegFileSegment {
 public:
  using inherited = TzorJpegFileSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileSegment::TzorJpegFileSegment;

  // Copies ASize bytes (all that remain when 0) into a new item; gives its index.
  int AddItem(TzorStream& AStream, int64_t ASize);
  // Adds an item for a file region; gives its index.
  int AddItem(const std::string& AImageStreamFilename, int64_t AImageStreamOffset, uint32_t AImageStreamSize);

  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                   TzorHTMLColumns AColumns) override;

 protected:
  void LoadJoinedParts(TzorMemoryStream& AJoined) override;
};

}  // namespace zor
