#include "xmp/zorXMP.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "meta/zorMetaHtml.h"

namespace zor {

namespace {

// An empty packet as XMP writers lay it out: the xpacket instructions around x:xmpmeta and rdf:RDF.
constexpr const char kEmptyPacket[] =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\r\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\r\n"
    "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\r\n"
    "</rdf:RDF>\r\n"
    "</x:xmpmeta>\r\n"
    "<?xpacket end=\"w\"?>";

// Declarations, processing instructions (the xpacket lines) and comments stay nodes so that they
// get rows; a document type declaration is skipped, and no entity it declares is ever expanded.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_pi | pugi::parse_comments;

// The length of the well-formed UTF-8 sequence at AAt, or 0 (overlong forms, surrogates and
// code points past U+10FFFF are not well-formed).
size_t Utf8SequenceLength(std::string_view AText, size_t AAt) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(AText[AAt + k]); };
  const unsigned char c = byte(0);
  if (c < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (AAt + length > AText.size() || byte(1) < low || byte(1) > high) return 0;
  for (size_t k = 2; k < length; ++k)
    if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
  return length;
}

// The text decoded from UTF-8 once: each malformed byte becomes U+FFFD, so a packet with stray
// 8-bit bytes still gives a page of valid UTF-8.
std::string DecodedText(std::string_view AText) {
  std::string out;
  out.reserve(AText.size());
  for (size_t i = 0; i < AText.size();) {
    const size_t length = Utf8SequenceLength(AText, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(AText.substr(i, length));
      i += length;
    }
  }
  return out;
}

// A cell's text, decoded and escaped, straight into the page; "&nbsp;" when empty. Text that is
// well-formed already, nearly all of it, is escaped where it stands.
void AppendCellText(std::string& AOut, std::string_view AText) {
  if (AText.empty()) {
    AOut.append("&nbsp;");
    return;
  }
  size_t wellFormed = 0;
  while (wellFormed < AText.size()) {
    const size_t length = Utf8SequenceLength(AText, wellFormed);
    if (length == 0) break;
    wellFormed += length;
  }
  AppendHtmlEscaped(AOut, wellFormed == AText.size() ? AText : std::string_view(DecodedText(AText)));
}

bool IsText(pugi::xml_node ANode) {
  return ANode.type() == pugi::node_pcdata || ANode.type() == pugi::node_cdata;
}

// An element's own text: its text children joined (the text of deeper elements is theirs). Most
// elements have one piece, which is viewed where it stands; several are joined in AScratch.
std::string_view OwnText(pugi::xml_node ANode, std::string& AScratch) {
  if (ANode.type() != pugi::node_element) return ANode.value();
  std::string_view first;
  bool joined = false;
  for (pugi::xml_node child = ANode.first_child(); child; child = child.next_sibling()) {
    if (!IsText(child)) continue;
    if (joined) {
      AScratch += child.value();
    } else if (first.data() == nullptr) {
      first = child.value();
    } else {
      AScratch.assign(first).append(child.value());
      joined = true;
    }
  }
  return joined ? std::string_view(AScratch) : first;
}

}  // namespace

TzorXMP::TzorXMP() {
  LoadFromBuffer(kEmptyPacket, sizeof(kEmptyPacket) - 1);
}

void TzorXMP::LoadFromStream(TzorStream& AStream) {
  const int64_t size = AStream.Remaining();
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (size > 0) AStream.ReadBuffer(bytes.data(), bytes.size());
  LoadFromBuffer(bytes.data(), bytes.size());
}

void TzorXMP::LoadFromBuffer(const void* AData, size_t ASize) {
  FDocument.reset();
  const pugi::xml_parse_result result =
      FDocument.load_buffer(AData, ASize, kParseOptions, pugi::encoding_auto);
  FParseError = result ? std::string() : std::string(result.description());
}

pugi::xml_node TzorXMP::RdfRDF() {
  pugi::xml_node root = FDocument.document_element();
  if (!root) root = FDocument.append_child("x:xmpmeta");
  pugi::xml_node rdf = root.child("rdf:RDF");
  return rdf ? rdf : root.append_child("rdf:RDF");
}

pugi::xml_node TzorXMP::RdfDescription() {
  pugi::xml_node rdf = RdfRDF();
  pugi::xml_node description = rdf.child("rdf:Description");
  return description ? description : rdf.append_child("rdf:Description");
}

void TzorXMP::FillHTML(const std::string& AHtmlTab, TzorStrings& AStrings, int AContentTab,
                       const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  DoFillHTML(FDocument, AHtmlTab, AStrings, AContentTab, AImgRec, AColumns);
}

void TzorXMP::DoFillHTML(pugi::xml_node ANode, const std::string& AHtmlTab, TzorStrings& AStrings,
                         int AContentTab, const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  // Depth counted from the caller's indentation: every level below adds two. A level keeps how
  // far it is indented beyond the caller's tab, which moves the Tag cell's text as far; the tab
  // itself is built in one reused text.
  struct TLevel {
    pugi::xml_node Node;
    int Indent;
    int Depth;
  };
  std::vector<TLevel> pending{{ANode, 0, 0}};
  std::string tab, text;
  while (!pending.empty()) {
    TLevel level = pending.back();
    pending.pop_back();
    const pugi::xml_node node = level.Node;
    int indent = level.Indent;
    tab.assign(AHtmlTab).append(static_cast<size_t>(indent), ' ');
    if (node.parent()) {
      HtmlNameValueRow(AStrings, tab, AContentTab + indent, AColumns, node.name(), OwnText(node, text),
                       AppendCellText);
      tab += "  ";
      indent += 2;
    }
    if (level.Depth >= kMaxDepth) continue;
    // Values are kept as the document stores them: UTF-8, decoded once.
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
         attribute = attribute.next_attribute())
      HtmlNameValueRow(AStrings, tab, AContentTab + indent, AColumns, attribute.name(), attribute.value(),
                       AppendCellText);
    // Children go on the stack last first, so they come off in document order.
    const size_t mark = pending.size();
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
      if (!(IsText(child) && node.type() == pugi::node_element))
        pending.push_back({child, indent, level.Depth + 1});
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
  }
}

}  // namespace zor
