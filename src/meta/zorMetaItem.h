// A row the readers of the later formats build as they decode: a name and a value text, and where
// they apply an identifier, a size and an offset; the value may be a picture or a hex dump of
// bytes instead of text. The Tag cell takes a warning or error style for rows that report trouble.
#pragma once

#include <cstdint>
#include <string>

#include "meta/zorMeta.h"

namespace zor {

class TzorMetaItem : public TzorMetaObject {
 public:
  using inherited = TzorMetaObject;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaObject::TzorMetaObject;

  // A row of a name and a value below AOwner; AKind styles its Tag cell.
  static TzorMetaItem* Add(TzorMetaObject* AOwner, std::string AName, std::string AValue,
                           TzorErrorType AKind = etNoError);

  TzorMetaItem& SetName(std::string AName);
  TzorMetaItem& SetValue(std::string AValue);
  TzorMetaItem& SetID(std::string AID);
  // Negative: the row has no such cell.
  TzorMetaItem& SetSize(int64_t ASize);
  TzorMetaItem& SetOffset(int64_t AOffset);
  TzorMetaItem& SetKind(TzorErrorType AKind);
  // The value cell shows these bytes as a hex dump, below the text value when there is one.
  TzorMemoryStream& Bytes() { return FBytes; }

  std::string GetName() const override { return FName; }
  std::string GetValue() const override { return FValue; }
  TzorErrorType Kind() const { return FKind; }

  void GetHTMLColumns(TzorHTMLColumns& AColumns) override;
  TzorErrorType GetHTMLColumnType(TzorHTMLColumn AColumn) override;
  std::string GetHTMLColumnValue(TzorHTMLColumn AColumn) override;
  // A picture (the node's thumbnail) or a hex dump; plain text otherwise.
  bool DoFillHTMLValueExist() override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;

 private:
  std::string FName;
  std::string FValue;
  std::string FID;
  int64_t FSize = -1;
  int64_t FOffset = -1;
  TzorErrorType FKind = etNoError;
  TzorMemoryStream FBytes;
};

}  // namespace zor
