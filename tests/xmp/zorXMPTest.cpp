/*
 * Checks the XMP document and the JPEG segments that carry it. The first group loads packets from
 * streams and buffers and renders them as HTML table rows. Those tests cover escaping, malformed
 * UTF-8, CDATA, entities, truncation, the nesting limit and the RDF accessors. The second group
 * uses the JPEG fixture to load files with APP1 segments, checking that extended portions are
 * grouped by GUID and full length and joined on the portion at offset zero in any order, and how
 * oversized, gapped or orphaned portions are shown. Rows, Outline and Portions reduce rendered
 * pages and packets to values that are easy to compare.
 */
#include "xmp/zorXMP.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../exif/zorExifTestSupport.h"
#include "../jpeg/zorJpegTestUtil.h"
#include "xmp/zorJpegFileXMPSegment.h"
#include "zorPhotoshopBuilder.h"

namespace zor {
namespace {

using test::FindRow;
using test::JpegBuilder;
using test::ReportRow;
using test::ReportRows;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The rows of a document as a segment table writes them (Tag and Value columns).
std::vector<ReportRow> Rows(TzorXMP& AXMP, int AContentTab = 0) {
  TzorStrings lines;
  // An empty prefix and only the Tag and Value columns, so row[0] is the name and row[1] the
  // value; ReportRows parses the HTML lines back into rows.
  AXMP.FillHTML("", lines, AContentTab, TzorHTMLImgRec{}, {colTag, colValue});
  return ReportRows(lines);
}

// Parse errors are not checked here, so the rows show whatever the loader kept.
std::vector<ReportRow> Rows(const std::string& AText) {
  TzorXMP xmp;
  TzorMemoryStream stream(std::vector<uint8_t>(AText.begin(), AText.end()));
  xmp.LoadFromStream(stream);
  return Rows(xmp);
}

// "name@level=value" for every row, compact enough to compare whole documents.
std::vector<std::string> Outline(const std::vector<ReportRow>& ARows) {
  std::vector<std::string> out;
  for (const ReportRow& row : ARows)
    out.push_back(row[0] + "@" + std::to_string(row.Level / 2) + "=" + row[1]);
  return out;
}

// A minimal packet with begin and end processing instructions around xmpmeta, RDF and one
// Description holding a single dc:format property; a later test also uses its first 300 bytes as a
// truncated input.
constexpr const char* kPacket =
    "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
    " <rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
    "  <rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>\n"
    "   <dc:format>image/jpeg</dc:format>\n"
    "  </rdf:Description>\n"
    " </rdf:RDF>\n"
    "</x:xmpmeta>\n"
    "<?xpacket end='w'?>";

// A fresh document writes its instructions with double quotes, escaped as &quot;, while a loaded
// packet keeps its own quotes; elements without text show &nbsp;.
TEST(XMPDocument, StartsAsAnEmptyPacketWithItsInstructions) {
  TzorXMP xmp;
  EXPECT_THAT(
      Outline(Rows(xmp)),
      ElementsAre("xpacket@0=begin=&quot;\xEF\xBB\xBF&quot; id=&quot;W5M0MpCehiHzreSzNTczkc9d&quot;",
                  "x:xmpmeta@0=&nbsp;", "xmlns:x@1=adobe:ns:meta/", "rdf:RDF@1=&nbsp;",
                  "xmlns:rdf@2=http://www.w3.org/1999/02/22-rdf-syntax-ns#", "xpacket@0=end=&quot;w&quot;"));
  // Building the default document must not leave a parse error behind.
  EXPECT_THAT(xmp.ParseError(), IsEmpty());
}

// The xmlns declarations count as attributes, and the empty rdf:about still gets a row with
// &nbsp;.
TEST(XMPDocument, WritesARowPerNodeAndAttributeOneLevelBelowItsElement) {
  EXPECT_THAT(
      Outline(Rows(kPacket)),
      ElementsAre("xpacket@0=begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'", "x:xmpmeta@0=&nbsp;",
                  "xmlns:x@1=adobe:ns:meta/", "rdf:RDF@1=&nbsp;",
                  "xmlns:rdf@2=http://www.w3.org/1999/02/22-rdf-syntax-ns#", "rdf:Description@2=&nbsp;",
                  "rdf:about@3=&nbsp;", "xmlns:dc@3=http://purl.org/dc/elements/1.1/",
                  "dc:format@3=image/jpeg", "xpacket@0=end='w'"));
}

TEST(XMPDocument, TheCallersIndentationAndColumnsFrameEveryRow) {
  TzorXMP xmp;
  TzorStrings lines;
  // Four columns and a content tab of four: every line starts with the four-space prefix, and
  // empty ID, Size and Value cells hold &nbsp;.
  xmp.FillHTML("    ", lines, 4, TzorHTMLImgRec{}, {colTag, colID, colSize, colValue});
  // Six lines, one per row of the default document.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1],
            "    <tr><td>&nbsp;&nbsp;&nbsp;&nbsp;x:xmpmeta</td><td>&nbsp;</td><td>&nbsp;</td>"
            "<td>&nbsp;</td></tr>");
  // A top-level tag gets four &nbsp; from the content tab, and each level down adds two, so the
  // attribute one level below gets six.
  EXPECT_THAT(lines[2],
              ::testing::StartsWith("      <tr><td>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;xmlns:x</td>"));
}

// Entities in text and attributes are stored decoded and escaped again on output, so &amp;, &lt;
// and &gt; appear on the page as in the source.
TEST(XMPDocument, TextAndAttributesKeepCorrectlyStoredNonAsciiCharacters) {
  const std::string text =
      "<x:xmpmeta xmlns:x='adobe:ns:meta/' x:caption='Caf\xC3\xA9 &amp; cr\xC3\xA8me'>"
      "<dc:title>na\xC3\xAFve &lt;1&gt;</dc:title></x:xmpmeta>";
  EXPECT_THAT(Outline(Rows(text)),
              ElementsAre("x:xmpmeta@0=&nbsp;", "xmlns:x@1=adobe:ns:meta/",
                          "x:caption@1=Caf\xC3\xA9 &amp; cr\xC3\xA8me", "dc:title@1=na\xC3\xAFve &lt;1&gt;"));
}

// The expected c value has five replacement characters for the five bytes of the overlong form and
// the surrogate, so each rejected byte gets its own replacement, while the Latin-1 byte in the
// text gets one.
TEST(XMPDocument, MalformedUtf8BecomesReplacementCharacters) {
  // A lead byte without its continuation, a Latin-1 byte, an overlong form and an encoded
  // surrogate; a four-byte character stays.
  EXPECT_THAT(
      Outline(Rows("<a b='x\xC3(y' c='\xC0\xAF\xED\xA0\x80\xF0\x9F\x98\x80'>caf\xE9</a>")),
      ElementsAre("a@0=caf\xEF\xBF\xBD", "b@1=x\xEF\xBF\xBD(y",
                  "c@1=\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xF0\x9F\x98\x80"));
}

TEST(XMPDocument, AnElementShowsItsOwnTextNotThatOfItsChildren) {
  // Text on both sides of a child is joined on the parent's row; the child's text is only on its
  // own row.
  EXPECT_THAT(Outline(Rows("<a>one<b>two</b>three</a>")), ElementsAre("a@0=onethree", "b@1=two"));
}

TEST(XMPDocument, ACdataSectionIsItsElementsTextEscapedOnThePage) {
  struct Case {
    std::string Text;
    std::vector<std::string> Outline;
  };
  const Case cases[] = {
      {"<dc:title><![CDATA[a<b & c]]></dc:title>", {"dc:title@0=a&lt;b &amp; c"}},
      // Joined with the plain text around it, in document order.
      {"<a>x<![CDATA[<y>]]>z<b/></a>", {"a@0=x&lt;y&gt;z", "b@1=&nbsp;"}},
      // "]]>" can only be stored split over two sections.
      {"<a><![CDATA[]]]]><![CDATA[>\"']]></a>", {"a@0=]]&gt;&quot;'"}},
  };
  // SCOPED_TRACE names the failing input when one case of the table fails.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(Outline(Rows(c.Text)), c.Outline);
  }
}

TEST(XMPDocument, MalformedOrTruncatedXmlKeepsWhatWasReadBeforeTheFault) {
  // One packet cut off inside its markup and one document whose closing tag does not match.
  for (const std::string text :
       {std::string(kPacket).substr(0, 300), std::string("<a><b>x</b><c>y</d></a>")}) {
    SCOPED_TRACE(text);
    TzorXMP xmp;
    // This uses the buffer entry point rather than the stream one that Rows(text) uses.
    xmp.LoadFromBuffer(text.data(), text.size());
    EXPECT_THAT(xmp.ParseError(), Not(IsEmpty()));
    const auto rows = Rows(xmp);
    ASSERT_THAT(rows, Not(IsEmpty()));
    // Either case must keep an element read before the fault: xmpmeta for the cut packet, b for
    // the mismatched tags.
    EXPECT_TRUE(FindRow(rows, "x:xmpmeta") || FindRow(rows, "b"));
  }
}

TEST(XMPDocument, DeclaredEntitiesAreNeverExpanded) {
  // The DTD declares an external entity and a chain that would expand c to 10 x 10 x 40 = 4000
  // characters; neither may be expanded.
  const std::string text =
      "<?xml version='1.0'?>\n"
      "<!DOCTYPE x [<!ENTITY ext SYSTEM 'file:///etc/hostname'>"
      "<!ENTITY a 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
      "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>]>\n"
      "<x><e>&ext;</e><f>&c;</f><g>&#x43;&amp;</g></x>";
  const auto rows = Rows(text);
  const ReportRow* e = FindRow(rows, "e");
  const ReportRow* f = FindRow(rows, "f");
  const ReportRow* g = FindRow(rows, "g");
  ASSERT_TRUE(e && f && g);
  // An undeclared-for-use reference stays literal text, so its ampersand is escaped on the page.
  EXPECT_EQ((*e)[1], "&amp;ext;");
  EXPECT_EQ((*f)[1], "&amp;c;");
  EXPECT_EQ((*g)[1], "C&amp;") << "predefined entities and character references are resolved";
}

TEST(XMPDocument, DeepNestingIsCutAtTheDepthLimit) {
  std::string text;
  // 20000 opening tags, never closed, each with one attribute.
  for (int i = 0; i < 20000; ++i) text += "<a k='v'>";
  TzorXMP xmp;
  xmp.LoadFromBuffer(text.data(), text.size());
  const auto rows = Rows(xmp);
  // One element row per level down to the limit, and the attribute of every level above it.
  EXPECT_EQ(rows.size(), static_cast<size_t>(2 * TzorXMP::kMaxDepth - 1));
  // The last row is the deepest element kept, at depth kMaxDepth - 1 counted from zero, two Level
  // units per depth.
  EXPECT_EQ(rows.back().Level, 2 * (TzorXMP::kMaxDepth - 1));
}

TEST(XMPDocument, FindsOrCreatesTheRdfElements) {
  TzorXMP xmp;
  // The default document already holds rdf:RDF; rdf:Description is created on first request.
  EXPECT_STREQ(xmp.RdfRDF().name(), "rdf:RDF");
  EXPECT_STREQ(xmp.RdfDescription().name(), "rdf:Description");
  EXPECT_EQ(xmp.RdfDescription(), xmp.RdfRDF().child("rdf:Description")) << "found, not created twice";
  // After both calls rdf:RDF still has exactly one child.
  EXPECT_EQ(std::distance(xmp.RdfRDF().children().begin(), xmp.RdfRDF().children().end()), 1);
}

// ---- the JPEG segments ----

class XMPSegments : public test::JpegTest {
 protected:
  void SetUp() override {
    JpegTest::SetUp();
    // The XMP segment classes are registered after the base setup and before any test loads a
    // file.
    RegisterXMPClasses();
  }
  std::vector<ReportRow> SegmentRows(TzorMetaFileSegment& ASegment) {
    // The rendered page is split on CRLF; text after the last CRLF is not kept as a line.
    std::string page = Page(ASegment);
    TzorStrings lines;
    size_t at = 0;
    for (size_t next; (next = page.find("\r\n", at)) != std::string::npos; at = next + 2)
      lines.push_back(page.substr(at, next - at));
    return ReportRows(lines);
  }
};

// A packet split into portions of at most AChunk bytes: (offset, bytes).
std::vector<std::pair<uint32_t, std::string>> Portions(const std::string& AText, size_t AChunk) {
  std::vector<std::pair<uint32_t, std::string>> out;
  // Each portion starts at a multiple of AChunk and the last may be shorter: 10 bytes in chunks of
  // 4 give (0,4), (4,4), (8,2); empty text gives none.
  for (size_t at = 0; at < AText.size(); at += AChunk)
    out.emplace_back(static_cast<uint32_t>(at), AText.substr(at, AChunk));
  return out;
}

// Two distinct 32-character GUIDs, used to build separate extended groups.
constexpr const char* kGUID1 = "0123456789ABCDEF0123456789ABCDEF";
constexpr const char* kGUID2 = "FEDCBA9876543210FEDCBA9876543210";

std::string Extended(const std::string& AValue) {
  // The single ex:long property sits at depth 3 under xmpmeta, RDF and Description, which is why
  // outlines show "ex:long@3".
  return "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
         "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
         "<rdf:Description rdf:about='' xmlns:ex='http://example.com/ns/'><ex:long>" +
         AValue + "</ex:long></rdf:Description></rdf:RDF></x:xmpmeta>";
}

TEST_F(XMPSegments, OneMainPacketAndThreeExtendedPortionsGiveFourTabs) {
  const std::string extended = Extended(std::string(300, 'z'));
  // Rounding the chunk up keeps the split at exactly three portions.
  const auto portions = Portions(extended, (extended.size() + 2) / 3);
  ASSERT_EQ(portions.size(), 3u);
  const auto size = static_cast<uint32_t>(extended.size());
  // The portions follow the main packet out of order, so the offset-zero portion is the second
  // extended segment.
  auto file =
      Load(JpegBuilder()
               .Segment(0xE1, test::kXMPSignature, test::Bytes(kPacket))
               .Segment(0xE1, test::XMPExPortion(kGUID1, size, portions[2].first, portions[2].second))
               .Segment(0xE1, test::XMPExPortion(kGUID1, size, portions[0].first, portions[0].second))
               .Segment(0xE1, test::XMPExPortion(kGUID1, size, portions[1].first, portions[1].second)));
  EXPECT_THAT(Tabs(*file), ElementsAre("XMP", "XMP", "XMP", "XMP"));
  auto* main = Find<TzorJpegFileXMPSegment>(*file);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ((*FindRow(SegmentRows(*main), "dc:format"))[1], "image/jpeg");

  // Index 1 among extended segments is the portion at offset zero, which owns the joined document.
  auto* first = Find<TzorJpegFileXMPExSegment>(*file, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->PortionOffset(), 0u);
  const auto rows = SegmentRows(*first);
  const ReportRow* joined = FindRow(rows, "ex:long");
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ((*joined)[1], std::string(300, 'z'));
  EXPECT_EQ(first->JoinedSize(), size);
  // The portions not at offset zero render no rows of their own.
  for (int other : {0, 2}) EXPECT_THAT(SegmentRows(*Find<TzorJpegFileXMPExSegment>(*file, other)), IsEmpty());
}

TEST_F(XMPSegments, PortionsStayOnTheFileAndAPacketTooLargeToHoldShowsItsStart) {
  // Read from a file, the portions keep no bytes: a packet of hundreds of megabytes cost twice its
  // size and more while shown.
  const std::string small = Extended(std::string(300, 'z'));
  const auto size = static_cast<uint32_t>(small.size());
  // Two pieces written second-first, so the offset-zero portion is again index 1.
  const auto pieces = Portions(small, (small.size() + 1) / 2);
  auto file = LoadFile(TzorJpegFile::StaticClass(),
                       JpegBuilder()
                           .Segment(0xE1, test::XMPExPortion(kGUID1, size, pieces[1].first, pieces[1].second))
                           .Segment(0xE1, test::XMPExPortion(kGUID1, size, pieces[0].first, pieces[0].second))
                           .Data());
  auto* first = Find<TzorJpegFileXMPExSegment>(*file, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->Data(), nullptr);
  // Loaded from a file, the portion's data is a stream over the file rather than a held memory
  // copy.
  EXPECT_EQ(dynamic_cast<TzorMemoryStream*>(first->Data()), nullptr) << "not held";
  EXPECT_EQ((*FindRow(SegmentRows(*first), "ex:long"))[1], std::string(300, 'z')) << "joined from the file";

  // Past the bound the packet is not joined; its first portion's start is shown as bytes.
  const size_t portion = 65000;
  // kMaxHeldUnitBytes of value plus the surrounding markup puts the joined size past the bound.
  const std::string large = Extended(std::string(static_cast<size_t>(kMaxHeldUnitBytes), 'q'));
  const auto largeSize = static_cast<uint32_t>(large.size());
  JpegBuilder b;
  for (const auto& [offset, bytes] : Portions(large, portion))
    b.Segment(0xE1, test::XMPExPortion(kGUID2, largeSize, offset, bytes));
  file = LoadFile(TzorJpegFile::StaticClass(), b.Data());
  // Written in order, so index 0 is the offset-zero portion.
  first = Find<TzorJpegFileXMPExSegment>(*file, 0);
  ASSERT_NE(first, nullptr);
  // Past the bound no document is built, though the full length is still reported.
  EXPECT_EQ(first->XMP(), nullptr);
  EXPECT_EQ(first->JoinedSize(), largeSize);
  const std::string page = Page(*first);
  EXPECT_THAT(page, HasSubstr("Extended XMP of " + std::to_string(largeSize) + " bytes"));
  EXPECT_THAT(page, HasSubstr("3C 78 3A 78 6D 70 6D 65 74 61"));  // "<x:xmpmeta"
}

TEST_F(XMPSegments, PortionsJoinTheSameInAnyOrder) {
  const std::string extended = Extended("abcdefghijklmnopqrstuvwxyz0123456789");
  const auto portions = Portions(extended, (extended.size() + 2) / 3);
  const auto size = static_cast<uint32_t>(extended.size());
  std::vector<std::vector<std::string>> outlines;
  // Three orders of the same three portions must give identical outlines.
  for (const std::vector<int>& order : {std::vector<int>{0, 1, 2}, {2, 0, 1}, {1, 2, 0}}) {
    JpegBuilder b;
    for (int i : order)
      b.Segment(0xE1, test::XMPExPortion(kGUID1, size, portions[i].first, portions[i].second));
    auto file = Load(b);
    // In each file only the portion at offset zero yields an outline.
    for (int i = 0; i < file->SegmentCount(); ++i)
      if (auto* s = MetaCast<TzorJpegFileXMPExSegment>(file->GetSegment(i)); s && s->PortionOffset() == 0)
        outlines.push_back(Outline(SegmentRows(*s)));
  }
  ASSERT_EQ(outlines.size(), 3u);
  EXPECT_THAT(outlines[0], ::testing::Contains("ex:long@3=abcdefghijklmnopqrstuvwxyz0123456789"));
  EXPECT_EQ(outlines[1], outlines[0]);
  EXPECT_EQ(outlines[2], outlines[0]);
}

TEST_F(XMPSegments, GroupsAreJoinedByGuidAndFullLength) {
  const std::string one = Extended("first"), two = Extended("second");
  const auto p1 = Portions(one, (one.size() + 2) / 3), p2 = Portions(two, (two.size() + 2) / 3);
  const auto s1 = static_cast<uint32_t>(one.size()), s2 = static_cast<uint32_t>(two.size());
  auto file = Load(JpegBuilder()
                       .Segment(0xE1, test::XMPExPortion(kGUID1, s1, p1[0].first, p1[0].second))
                       .Segment(0xE1, test::XMPExPortion(kGUID2, s2, p2[1].first, p2[1].second))
                       .Segment(0xE1, test::XMPExPortion(kGUID2, s2, p2[0].first, p2[0].second))
                       .Segment(0xE1, test::XMPExPortion(kGUID1, s1, p1[1].first, p1[1].second))
                       .Segment(0xE1, test::XMPExPortion(kGUID2, s2, p2[2].first, p2[2].second))
                       .Segment(0xE1, test::XMPExPortion(kGUID1, s1, p1[2].first, p1[2].second))
                       // Same GUID, another full length: not part of the group.
                       .Segment(0xE1, test::XMPExPortion(kGUID1, s1 + 1, p1[1].first,
                                                         std::string(p1[1].second.size(), '!'))));
  // Index 0 is the first GUID's offset-zero portion; index 2 is the second GUID's, third among the
  // extended segments.
  auto* g1 = Find<TzorJpegFileXMPExSegment>(*file, 0);
  auto* g2 = Find<TzorJpegFileXMPExSegment>(*file, 2);
  ASSERT_TRUE(g1 && g2);
  EXPECT_EQ((*FindRow(SegmentRows(*g1), "ex:long"))[1], "first");
  EXPECT_EQ((*FindRow(SegmentRows(*g2), "ex:long"))[1], "second");
  // The last segment's '!' bytes would break the first document had they been joined over its
  // middle portion.
  EXPECT_EQ(g1->XMP()->ParseError(), "");
}

TEST_F(XMPSegments, ClaimedGigabyteLengthsAllocateOnlyWhatThePortionsHold) {
  const std::string extended = Extended("big");
  // A claimed length near 4 GiB with portions at offset 0 and far past it.
  const uint32_t claimed = 0xFFFFFFF0u;
  auto file = Load(JpegBuilder()
                       .Segment(0xE1, test::XMPExPortion(kGUID1, claimed, 0, extended))
                       // Far away: its end is past anything the portions can fill.
                       .Segment(0xE1, test::XMPExPortion(kGUID1, claimed, 0xF0000000u, "tail")));
  auto* first = Find<TzorJpegFileXMPExSegment>(*file);
  ASSERT_NE(first->XMP(), nullptr);
  // The joined size counts only the bytes the portions hold, 4 more than the packet for "tail",
  // not the claimed length.
  EXPECT_EQ(first->JoinedSize(), extended.size() + 4);
  EXPECT_EQ((*FindRow(SegmentRows(*first), "ex:long"))[1], "big");
}

TEST_F(XMPSegments, PortionsWithoutOffsetZeroAreNeverJoinedAndGapsStayZero) {
  // A portion at offset 50 of 100 with no portion at offset zero.
  auto lonely = Load(JpegBuilder().Segment(0xE1, test::XMPExPortion(kGUID1, 100, 50, "<a>x</a>")));
  auto* portion = Find<TzorJpegFileXMPExSegment>(*lonely);
  ASSERT_NE(portion, nullptr);
  EXPECT_EQ(portion->XMP(), nullptr);
  EXPECT_THAT(SegmentRows(*portion), IsEmpty());
  // Even with no rows, the page still shows the table header.
  EXPECT_THAT(Page(*portion), HasSubstr("<th>Tag</th><th>Value</th>"));

  // The middle portion is missing: the zero bytes end the document where it was cut.
  const std::string text = "<a><b>one</b><c>two</c><d>three</d></a>";
  // The text is 39 bytes: the first portion ends after "</b>" at 13, the second starts at "<d>" at
  // 23, leaving bytes 13 to 22 zero.
  auto gap = Load(JpegBuilder()
                      .Segment(0xE1, test::XMPExPortion(kGUID1, 39, 0, text.substr(0, 13)))
                      .Segment(0xE1, test::XMPExPortion(kGUID1, 39, 23, text.substr(23))));
  auto* start = Find<TzorJpegFileXMPExSegment>(*gap);
  const auto rows = SegmentRows(*start);
  EXPECT_NE(FindRow(rows, "b"), nullptr);
  EXPECT_EQ(FindRow(rows, "d"), nullptr);
  // Stopping at the zero bytes is reported as a parse error.
  EXPECT_THAT(start->XMP()->ParseError(), Not(IsEmpty()));
}

TEST_F(XMPSegments, APacketThatIsNotXmlStillGivesItsTab) {
  // A main packet of bytes that are not XML, and a segment holding only the signature with its
  // terminating zero byte.
  auto file = Load(JpegBuilder()
                       .Segment(0xE1, test::kXMPSignature, test::Bytes("\x01\x02<<<not xml"))
                       .Segment(0xE1, std::string_view("http://ns.adobe.com/xap/1.0/\0", 29)));
  EXPECT_THAT(Tabs(*file), ElementsAre("XMP", "XMP"));
  for (int i = 0; i < 2; ++i) {
    auto* segment = Find<TzorJpegFileXMPSegment>(*file, i);
    ASSERT_NE(segment, nullptr);
    // Neither segment has rows, yet both pages show the table header.
    EXPECT_THAT(Page(*segment), HasSubstr("<th>Tag</th><th>Value</th>"));
  }
}

}  // namespace
}  // namespace zor
