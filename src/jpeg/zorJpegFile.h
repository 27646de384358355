// The JPEG file and its marker segments. The file walk splits a JPEG file into marker
// segments and hands each to the first class of the (sorted) segment-class registry that accepts
// it; segments may span several marker segments (multi-part segments with a joined stream).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "meta/zorMeta.h"

namespace zor {

// The byte that follows FF in a marker.
using TzorJpegMarker2 = uint8_t;

class EzorJpegFileSegment : public EzorError {
 public:
  using EzorError::EzorError;
};

// ---- class references ----

class TzorJpegFileSegmentClass : public TzorMetaFileSegmentClass {
 public:
  using TzorMetaFileSegmentClass::TzorMetaFileSegmentClass;

  // The class name without "TzorJpegFile" and "Segment", in upper case.
  std::string GetAboutName() const override;

  virtual TzorJpegMarker2 GetMarker() const { return 0; }
  // The bytes that must open the payload (8-bit string); empty when the class has none.
  virtual std::string GetSignature() const { return {}; }
  // Whether the marker segment at the stream position belongs to this class; AIndex is 0 for the
  // first marker segment of a logical segment and n for the n-th continuation. May leave the
  // stream anywhere and may raise (both handled by the callers).
  virtual bool IsSegmentEx(TzorStream& AStream, bool ACheckMarker, int AIndex) const;
  // Whether IsSegmentEx with the marker checked, for the first marker segment, accepts only
  // segments of the marker GetMarker. The walk then asks such a class only about segments of its
  // marker; a class whose test takes other markers answers false.
  virtual bool IsMarkerBound() const { return true; }
  virtual bool IsMultiSegment() const { return false; }
  virtual bool CanStoreThumbnail() const { return false; }
  // Moves the stream past one logical segment of this class without loading it.
  virtual void Skip(TzorStream& AStream, bool ACheckMarker) const;

  bool IsSegment(TzorStream& AStream) const override { return IsSegmentEx(AStream, true, 0); }
};

// The class-level values of a segment class that only fixes its marker and signature. Signatures
// are written as string literals; an embedded "\0" counts ("JFXX\0" is five bytes).
template <size_t N>
struct TzorJpegSignatureText {
  char Bytes[N]{};
  constexpr TzorJpegSignatureText(const char (&AText)[N]) {
    for (size_t i = 0; i < N; ++i) Bytes[i] = AText[i];
  }
  std::string Str() const { return std::string(Bytes, N - 1); }
};

template <class TBase, TzorJpegMarker2 AMarker, TzorJpegSignatureText ASignature>
class TzorJpegSegmentClassOf : public TBase {
 public:
  using TBase::TBase;
  TzorJpegMarker2 GetMarker() const override { return AMarker; }
  std::string GetSignature() const override { return ASignature.Str(); }
};

// ---- the registry of segment classes ----

// Adds a segment class and keeps the registry sorted: ascending by signature (unsigned bytes, a
// proper prefix first), then by marker, then by registration. Because ties are only broken by
// registration among classes of equal signature and marker, modules may register in any order
// relative to each other; a class registered twice keeps its first place.
void RegisterJpegFileSegmentClass(const TzorJpegFileSegmentClass* AClass);
// Appends every registered class, in registry order.
void GetJpegFileSegmentClassList(std::vector<const TzorJpegFileSegmentClass*>& AList);
void ClearJpegFileSegmentClassRegistry();
// The class for the marker segment at the stream position, asked from the last registered class
// to the first; nullptr when none accepts it. The position is the same on return as on entry.
const TzorJpegFileSegmentClass* FindJpegFileSegmentClass(TzorStream& AStream, bool ACheckMarker);

// ---- TzorJpegFile ----

class TzorJpegFileClass : public TzorMetaFileClass {
 public:
  using TzorMetaFileClass::TzorMetaFileClass;
  std::string GetFileType() const override { return "Jpeg"; }
  std::string GetSignature() const override { return std::string("\xFF\xD8\xFF", 3); }
  void FillMetaSegmentClassList(std::vector<const TzorMetaFileSegmentClass*>& AList) const override;
};

class TzorJpegFile : public TzorMetaFile {
 public:
  using inherited = TzorMetaFile;
  static const TzorJpegFileClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaFile::TzorMetaFile;

  void LoadFromStreamEx(TzorStream& AStream, bool ACheckMarker);

 protected:
  void DoLoadFromStream(TzorStream& AStream) override { Walk(AStream, true); }

 private:
  void Walk(TzorStream& AStream, bool ACheckMarker);
};

// ---- the start-of-image segment ----

class TzorJpegFileSignatureSegmentClass : public TzorMetaFileSegmentClass {
 public:
  using TzorMetaFileSegmentClass::TzorMetaFileSegmentClass;
  bool IsInfoSegment() const override { return false; }
  void Skip(TzorStream& AStream) const { AStream.Seek(2, TzorSeekOrigin::soCurrent); }
};

class TzorJpegFileSignatureSegment : public TzorMetaFileSegment {
 public:
  using inherited = TzorMetaFileSegment;
  static const TzorJpegFileSignatureSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaFileSegment::TzorMetaFileSegment;

 protected:
  void DoLoadFromStream(TzorStream& AStream) override { AStream.Seek(2, TzorSeekOrigin::soCurrent); }
};

// ---- TzorJpegFileSegment ----

class TzorJpegFileSegment : public TzorMetaFileSegment {
 public:
  using inherited = TzorMetaFileSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  const TzorJpegFileSegmentClass& JpegClass() const {
    return static_cast<const TzorJpegFileSegmentClass&>(ClassRef());
  }
  using TzorMetaFileSegment::TzorMetaFileSegment;

  TzorJpegMarker2 Marker() const { return FMarker; }
  std::string GetName() const override { return JpegClass().GetAboutName(); }
  // Moves past marker, length and signature; segments that need a second pass override it.
  void PostLoadFromStream(int64_t AStart, TzorStream& AStream) override;
  // Clear, then ReadParts.
  void LoadFromStreamEx(TzorStream& AStream, bool ACheckMarker);

 protected:
  void AfterConstruction() override;
  void DoLoadFromStream(TzorStream& AStream) override { ReadParts(AStream, true); }

  // The payload of one marker segment, positioned at 0; the base skips the signature.
  virtual void LoadPart(TzorMemoryStream& APart, int AIndex);
  // Every byte the LoadPart calls left unread, joined; the base does nothing.
  virtual void LoadJoinedParts(TzorMemoryStream& AJoined) {}
  // Frames one logical segment.
  virtual void ReadParts(TzorStream& AStream, bool ACheckMarker);

  // The rest of APart (from its position) as a unit keeps it: a window onto the file the segment is
  // read from, so that a file of thousands of segments is not held whole, else a copy. APart moves
  // to its end. Only inside LoadPart.
  std::unique_ptr<TzorStream> TakePartRest(TzorMemoryStream& APart);

  // Replaces the thumbnail by ACount bytes from the source's position (no picture when 0).
  void SetThumbnailFrom(TzorStream& ASource, int64_t ACount);
  // Replaces the thumbnail by the rest of the source, when there is at least one byte.
  void SetThumbnailFromRest(TzorStream& ASource) { SetThumbnailFrom(ASource, ASource.Remaining()); }

  TzorJpegMarker2 FMarker = 0;
  // The size of the stream the segment was read from: the bound of whatever it builds.
  int64_t FSourceSize = 0;

 private:
  // While ReadParts runs: the stream and where in it the part in hand starts.
  TzorStream* FPartSource = nullptr;
  int64_t FPartStart = 0;
};

// ---- generic segments ----

class TzorJpegFileAnySegmentClass : public TzorJpegFileSegmentClass {
 public:
  using TzorJpegFileSegmentClass::TzorJpegFileSegmentClass;
  bool IsInfoSegment() const override { return false; }
  bool IsSegmentEx(TzorStream& AStream, bool ACheckMarker, int AIndex) const override;
  bool IsMarkerBound() const override { return false; }
};

class TzorJpegFileAnySegment : public TzorJpegFileSegment {
 public:
  using inherited = TzorJpegFileSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileSegment::TzorJpegFileSegment;
};

class TzorJpegFileDataSegmentClass : public TzorJpegFileSegmentClass {
 public:
  using TzorJpegFileSegmentClass::TzorJpegFileSegmentClass;
  bool IsInfoSegment() const override { return false; }
};

// Everything after the first start-of-scan header: skipped, never read.
class TzorJpegFileDataSegment : public TzorJpegFileSegment {
 public:
  using inherited = TzorJpegFileSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileSegment::TzorJpegFileSegment;

 protected:
  void ReadParts(TzorStream& AStream, bool ACheckMarker) override { AStream.Seek(0, TzorSeekOrigin::soEnd); }
};

class TzorJpegFileCommentSegment : public TzorJpegFileSegment {
 public:
  using inherited = TzorJpegFileSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileSegment::TzorJpegFileSegment;

  // The comment, converted from the system's 8-bit code page.
  std::string Text() const;
  const std::string& RawText() const { return FText; }

  void Clear() override;
  void FillHTML(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                TzorHTMLColumns AColumns) override;

 protected:
  void LoadPart(TzorMemoryStream& APart, int AIndex) override;

 private:
  std::string FText;  // 8-bit
};

class TzorJpegFileAPPnSegmentClass : public TzorJpegFileSegmentClass {
 public:
  using TzorJpegFileSegmentClass::TzorJpegFileSegmentClass;
  bool IsKnownSegment() const override { return false; }
};

// Generic APP0: keeps its whole payload as "Extra data".
class TzorJpegFileAPP0Segment : public TzorJpegFileSegment {
 public:
  using inherited = TzorJpegFileSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileSegment::TzorJpegFileSegment;

 protected:
  void LoadPart(TzorMemoryStream& APart, int AIndex) override;
};

// Generic APP1 ... APP15, one class per marker.
template <int N>
class TzorJpegFileAPPnSegment : public TzorJpegFileAPP0Segment {
  static_assert(N >= 1 && N <= 15);

 public:
  using inherited = TzorJpegFileAPP0Segment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileAPP0Segment::TzorJpegFileAPP0Segment;
};

using TzorJpegFileAPP1Segment = TzorJpegFileAPPnSegment<1>;
using TzorJpegFileAPP2Segment = TzorJpegFileAPPnSegment<2>;
using TzorJpegFileAPP3Segment = TzorJpegFileAPPnSegment<3>;
using TzorJpegFileAPP4Segment = TzorJpegFileAPPnSegment<4>;
using TzorJpegFileAPP5Segment = TzorJpegFileAPPnSegment<5>;
using TzorJpegFileAPP6Segment = TzorJpegFileAPPnSegment<6>;
using TzorJpegFileAPP7Segment = TzorJpegFileAPPnSegment<7>;
using TzorJpegFileAPP8Segment = TzorJpegFileAPPnSegment<8>;
using TzorJpegFileAPP9Segment = TzorJpegFileAPPnSegment<9>;
using TzorJpegFileAPP10Segment = TzorJpegFileAPPnSegment<10>;
using TzorJpegFileAPP11Segment = TzorJpegFileAPPnSegment<11>;
using TzorJpegFileAPP12Segment = TzorJpegFileAPPnSegment<12>;
using TzorJpegFileAPP13Segment = TzorJpegFileAPPnSegment<13>;
using TzorJpegFileAPP14Segment = TzorJpegFileAPPnSegment<14>;
using TzorJpegFileAPP15Segment = TzorJpegFileAPPnSegment<15>;

// The class reference of generic APPn (0..15).
const TzorJpegFileSegmentClass& JpegFileAPPnSegmentClass(int N);

// ---- thumbnail-bearing segments ----

class TzorJpegFileThumbnailSegmentClass : public TzorJpegFileSegmentClass {
 public:
  using TzorJpegFileSegmentClass::TzorJpegFileSegmentClass;
  bool CanStoreThumbnail() const override { return true; }
};

class TzorJpegFileThumbnailSegment : public TzorJpegFileSegment {
 public:
  using inherited = TzorJpegFileSegment;
  static const TzorJpegFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorJpegFileSegment::TzorJpegFileSegment;

  void GetHTMLColumns(TzorHTMLColumns& AColumns) override;
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override;

  // Uncompressed thumbnails: one width byte, one height byte, then as Ex.
  void LoadRawThumbnail(TzorStream& ASource, int ABitCount);
  // A palette of 2^bits RGB entries for 1..8 bits, then rows top first (8 bits: indexes; 24 bits:
  // R, G, B). Raises before building anything when the source cannot hold the palette and rows.
  void LoadRawThumbnailEx(TzorStream& ASource, int ABitCount, int64_t AWidth, int64_t AHeight);
};

}  // namespace zor
