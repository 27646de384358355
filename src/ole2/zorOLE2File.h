// OLE2 compound-document files (office documents, FlashPix pictures, anything with the compound
// file header): one segment holding every property-set stream of the storage tree and a table of
// the tree itself.
#pragma once

#include <memory>
#include <string>

#include "meta/zorMeta.h"
#include "ole2/zorOLE2.h"

namespace zor {

class TzorOLE2FileSegment : public TzorMetaFileSegment {
 public:
  using inherited = TzorMetaFileSegment;
  static const TzorMetaFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaFileSegment::TzorMetaFileSegment;

  void Clear() override;
  std::string GetName() const override { return "OLE2"; }
  // The property sets, then the "File system" table of every storage and stream.
  void FillHTML(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                TzorHTMLColumns AColumns) override;
  TzorOLE2* OLE2() const { return FOLE2.get(); }

 protected:
  void DoLoadFromStream(TzorStream& AStream) override;

 private:
  void LoadPropertySets(TzorOLE2Dir& ADir);
  void FillFileSystemRows(TzorOLE2Base& ANode, int ALevel, const std::string& AHtmlTab,
                          TzorStrings& AStrings);

  std::unique_ptr<TzorOLE2> FOLE2;
};

class TzorOLE2FileClass : public TzorMetaFileClass {
 public:
  using TzorMetaFileClass::TzorMetaFileClass;
  std::string GetFileType() const override { return "OLE2"; }
  std::string GetSignature() const override { return std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8); }
  bool IsFile(TzorStream& AStream) const override { return TzorOLE2::IsOLE2(AStream); }
};

class TzorOLE2File : public TzorMetaFile {
 public:
  using inherited = TzorMetaFile;
  static const TzorOLE2FileClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaFile::TzorMetaFile;

 protected:
  void DoLoadFromStream(TzorStream& AStream) override;
};

// The time of a directory entry as the "File system" table shows it: "&nbsp;" for none.
std::string OLE2FileTimeCell(uint64_t AFileTime);

}  // namespace zor
