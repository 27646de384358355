// An XMP packet as a node of the tree, for the carriers that hand one over as bytes (PNG iTXt
// chunks and raw profiles, WebP and AVI chunks, ...): the document's rows stand where the node
// stands, one level below the row of its carrier.
#pragma once

#include <memory>

#include "xmp/zorXMP.h"

namespace zor {

class TzorXMPPacket : public TzorMetaObject {
 public:
  using inherited = TzorMetaObject;
  static const TzorMetaObjectClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorMetaObject::TzorMetaObject;

  TzorXMP& XMP() { return *FXMP; }

  void GetHTMLColumns(TzorHTMLColumns& AColumns) override;
  void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                   const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) override;

 private:
  friend TzorXMPPacket* LoadXMPPacket(TzorMetaObject& AOwner, const void* AData, size_t ASize);
  friend TzorXMPPacket* LoadXMPPacket(TzorMetaObject& AOwner, TzorStream& AStream);
  std::unique_ptr<TzorXMP> FXMP = std::make_unique<TzorXMP>();
};

// Parses the packet as a child of AOwner. Malformed XML keeps the nodes read before the fault.
TzorXMPPacket* LoadXMPPacket(TzorMetaObject& AOwner, const void* AData, size_t ASize);
// The stream's bytes from its position to its end.
TzorXMPPacket* LoadXMPPacket(TzorMetaObject& AOwner, TzorStream& AStream);

}  // namespace zor
