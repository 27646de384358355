// FlashPix extension segments of JPEG files (APP2 or APP4, "FPXR" and a zero byte): the streams of
// a small compound document in pieces. A contents list names the streams; stream-data pieces are
// collected per stream; property-set streams become property sets, JPEG streams thumbnails.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "jpeg/zorJpegFile.h"
#include "ole2/zorOLE2.h"
#include "ole2/zorOLE2PropertySet.h"

namespace zor {

class TzorFPXRBaseEntry : public TzorMetaObject {
 public:
  using inherited = TzorMetaObject;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaObject::TzorMetaObject;

  // One stream-data piece, the stream positioned after the stream index.
  virtual void LoadDataFromStream(TzorStream& AStream) {}

  uint16_t EntryIndex() const { return FIndex; }
  void SetEntryIndex(uint16_t AIndex) { FIndex = AIndex; }
  TzorMemoryStream* Data() const { return FData.get(); }

  std::string GetName() const override { return "Entry " + std::to_string(FIndex); }
  void GetHTMLColumns(TzorHTMLColumns& AColumns) override;
  bool DoFillHTMLValueExist() override { return ItemCount() == 0; }
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;

 protected:
  TzorMemoryStream& ForceData();

  std::unique_ptr<TzorMemoryStream> FData;
  uint16_t FIndex = 0;
};

// Data of a stream the contents list does not name.
class TzorFPXREntry1 : public TzorFPXRBaseEntry {
 public:
  using inherited = TzorFPXRBaseEntry;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorFPXRBaseEntry::TzorFPXRBaseEntry;

  void LoadDataFromStream(TzorStream& AStream) override;
  bool FujiFilmMode() const { return FFujiFilmMode; }

 private:
  bool FFujiFilmMode = false;
  bool FLoaded = false;
};

// One stream or storage of the contents list.
class TzorFPXREntry2 : public TzorFPXRBaseEntry {
 public:
  using inherited = TzorFPXRBaseEntry;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorFPXRBaseEntry::TzorFPXRBaseEntry;

  // Size, default byte, name and, for a storage, its class identifier.
  void LoadFromStream(TzorStream& AStream);
  void LoadDataFromStream(TzorStream& AStream) override;
  // Makes the collected bytes a property set or a thumbnail.
  void Assemble();

  uint32_t Size() const { return FSize; }
  uint8_t DefaultValue() const { return FDefaultValue; }
  const std::string& EntryName() const { return FName; }
  const TzorGUID& ClassID() const { return FClassID; }
  TzorOLE2PropertySet* PropertySet() const { return FPropertySet; }
  bool FujiFilmFinePixS5ProMode() const { return FFujiFilmFinePixS5ProMode; }

  // The stream's name, control characters escaped.
  std::string GetName() const override {
    return FName.empty() ? TzorFPXRBaseEntry::GetName() : OLE2VisibleName(FName);
  }

 private:
  bool FFujiFilmFinePixS5ProMode = false;
  uint32_t FSize = 0;
  uint8_t FDefaultValue = 0;
  std::string FName;
  TzorGUID FClassID;
  TzorOLE2PropertySet* FPropertySet = nullptr;
};

class TzorJpegFileFPXR2Segment : public TzorJpegFileThumbnailSegment {
 public:
  using inherited = TzorJpegFileThumbnailSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileThumbnailSegment::TzorJpegFileThumbnailSegment;

  int EntryCount() const { return ItemCount(); }
  TzorFPXRBaseEntry* Entry(int AIndex) const { return static_cast<TzorFPXRBaseEntry*>(GetItem(AIndex)); }
  // The entries' rows only.
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override;

 protected:
  void LoadPart(TzorMemoryStream& APart, int AIndex) override;
  void LoadJoinedParts(TzorMemoryStream& AJoined) override;
};

class TzorJpegFileFPXR4Segment : public TzorJpegFileFPXR2Segment {
 public:
  using inherited = TzorJpegFileFPXR2Segment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileFPXR2Segment::TzorJpegFileFPXR2Segment;
};

}  // namespace zor
