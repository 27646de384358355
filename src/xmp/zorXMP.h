// XMP packets: an XML document (pugixml underneath) that starts as an empty packet, loads RDF/XML
// from a stream and writes itself as report rows, one per node and one per attribute.
#pragma once

#include <pugixml.hpp>

#include <string>

#include "meta/zorMeta.h"

namespace zor {

class TzorXMP {
 public:
  // The document holds an empty packet until something is loaded.
  TzorXMP();
  TzorXMP(const TzorXMP&) = delete;
  TzorXMP& operator=(const TzorXMP&) = delete;

  // Replaces the content by the document in the stream, from its position to its end. Malformed
  // XML keeps the nodes read before the fault (ParseError says what went wrong); nothing raises
  // for it. Entities other than the predefined ones and character references are never expanded.
  void LoadFromStream(TzorStream& AStream);
  void LoadFromBuffer(const void* AData, size_t ASize);
  // Empty when the last load read the whole document.
  const std::string& ParseError() const { return FParseError; }

  pugi::xml_document& Document() { return FDocument; }
  // The rdf:RDF element of the root element and its rdf:Description, created when missing.
  pugi::xml_node RdfRDF();
  pugi::xml_node RdfDescription();

  // The rows of every node of the document, the first level indented by AContentTab.
  void FillHTML(const std::string& AHtmlTab, TzorStrings& AStrings, int AContentTab,
                const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns);
  void DoFillHTML(pugi::xml_node ANode, const std::string& AHtmlTab, TzorStrings& AStrings, int AContentTab,
                  const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns);

  // Rows below this depth are not written: a packet of a few kilobytes can nest thousands of
  // elements, and each level costs its indentation on every row below it.
  static constexpr int kMaxDepth = 64;

 private:
  pugi::xml_document FDocument;
  std::string FParseError;
};

}  // namespace zor
