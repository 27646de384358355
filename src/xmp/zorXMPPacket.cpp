/*
 * Wraps a TzorXMP document as a tree node: each LoadXMPPacket creates the node under AOwner, then
 * parses bytes or the stream's rest into it, and its page writes the document's rows in Tag and
 * Value columns.
 */
#include "xmp/zorXMPPacket.h"

namespace zor {

const TzorMetaObjectClass& TzorXMPPacket::StaticClass() {
  static const TzorClassRef<TzorXMPPacket, TzorMetaObjectClass> ref("TzorXMPPacket");
  return ref;
}

void TzorXMPPacket::GetHTMLColumns(TzorHTMLColumns& AColumns) {
  AColumns.Include(colTag);
  AColumns.Include(colValue);
}

void TzorXMPPacket::FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // ALevel becomes the content tab, so the document's first level is indented as deep as this
  // node.
  FXMP->FillHTML(AHtmlTab, AStrings, ALevel, AImgRec, AColumns);
}

TzorXMPPacket* LoadXMPPacket(TzorMetaObject& AOwner, const void* AData, size_t ASize) {
  auto* packet = TzorMetaObject::New<TzorXMPPacket>(&AOwner);
  packet->FXMP->LoadFromBuffer(AData, ASize);
  return packet;
}

TzorXMPPacket* LoadXMPPacket(TzorMetaObject& AOwner, TzorStream& AStream) {
  auto* packet = TzorMetaObject::New<TzorXMPPacket>(&AOwner);
  packet->FXMP->LoadFromStream(AStream);
  return packet;
}

}  // namespace zor
