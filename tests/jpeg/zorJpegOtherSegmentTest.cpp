// Other application segments: TDHD with its item registry, QVCI, Adobe and Adobe_CM.
#include <gmock/gmock.h>

#include "jpeg/zorJpegFileAdobeSegment.h"
#include "jpeg/zorJpegFileQVCISegment.h"
#include "jpeg/zorJpegFileTDHDSegment.h"
#include "zorJpegTestUtil.h"

namespace zor::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

using OtherSegments = JpegTest;

// ---- Adobe ----

std::vector<uint8_t> AdobeBody(uint16_t AVersion, uint16_t AFlags0, uint16_t AFlags1, uint8_t ATransform) {
  // The Adobe record laid out here is seven bytes: big-endian version, two big-endian flag words
  // and one transform byte; callers append anything meant to land in Extra.
  ByteBuilder b;
  b.U16BE(AVersion).U16BE(AFlags0).U16BE(AFlags1).U8(ATransform);
  return b.Data();
}

TEST_F(OtherSegments, AdobeRowsFlagsAndColourTransform) {
  // The two bytes after the seven-byte record are not part of any field, so they must come back
  // unchanged from Extra.
  auto file = Load(JpegBuilder().Segment(0xEE, "Adobe", Concat({AdobeBody(100, 0x8001, 0, 1), Bytes("++")})));
  auto* adobe = Find<TzorJpegFileAdobeSegment>(*file);
  ASSERT_NE(adobe, nullptr);
  EXPECT_EQ(adobe->DCTVersion(), 100);
  // Both flag words are counted even when the second one is zero.
  EXPECT_EQ(adobe->FlagCount(), 2);
  EXPECT_THAT(Cells(*adobe),
              ElementsAre("DCT Encode Version", "100", "Flag 0", "0, Encoder used Blend=1 downsampling",
                          "Flag 1", "&nbsp;", "Color Transform", "YCbCr"));
  // A flag word with no set bits renders as a literal non-breaking space, so its cell is never
  // empty.
  EXPECT_THAT(Page(*adobe), HasSubstr("<td>Flag 1</td><td>&nbsp;</td>"));
  EXPECT_EQ(adobe->Extra().Data(), Bytes("++"));
  // Tabs lists only info segments, so this single Adobe segment gives a single caption.
  EXPECT_THAT(Tabs(*file), ElementsAre("ADOBE"));
}

TEST_F(OtherSegments, AdobeFlagBitsAsHexDigitsAndUnknownTransform) {
  auto file = Load(JpegBuilder()
                       .Segment(0xEE, "Adobe", AdobeBody(1, 0x0400, 0x8003, 0))
                       .Segment(0xEE, "Adobe", AdobeBody(1, 0, 0, 2))
                       .Segment(0xEE, "Adobe", AdobeBody(1, 0, 0, 9)));
  auto* first = Find<TzorJpegFileAdobeSegment>(*file, 0);
  // 0x0400 has only bit 10 set, and each set bit is listed as one hex digit, so bit 10 reads "A".
  EXPECT_EQ(first->FlagsText(0), "A");
  // 0x8003 has bits 0, 1 and 15 set, listed in rising order as "0, 1, F"; in flag word 0 the same
  // bit 15 showed the Blend text instead.
  EXPECT_EQ(first->FlagsText(1), "0, 1, F");
  EXPECT_THAT(Page(*first), HasSubstr("RGB or CMYK"));
  EXPECT_THAT(Page(*Find<TzorJpegFileAdobeSegment>(*file, 1)), HasSubstr("YCCK"));
  // A transform outside the named ones shows its number inside the unknown-value text.
  EXPECT_THAT(Page(*Find<TzorJpegFileAdobeSegment>(*file, 2)), HasSubstr("Unknown value (9)"));
}

TEST_F(OtherSegments, AdobeRecordCutShortKeepsTheDefaults) {
  // Only three bytes follow the signature, fewer than the seven a record needs, so no field is
  // taken from them and DCTVersion keeps its default of 0.
  auto file = Load(JpegBuilder().Segment(0xEE, "Adobe", {0, 100, 0x80}));
  auto* adobe = Find<TzorJpegFileAdobeSegment>(*file);
  ASSERT_NE(adobe, nullptr);
  EXPECT_EQ(adobe->DCTVersion(), 0);
  // Called only so the fixture checks that the page of a cut-short record is still well-formed
  // XML.
  Page(*adobe);
}

// Construction marks every node; forgetting that mark shows what the setters add.
class TzorWatchedAdobeSegment : public TzorJpegFileAdobeSegment {
 public:
  using TzorJpegFileAdobeSegment::TzorJpegFileAdobeSegment;
  // Clears the protected flag that construction sets, so the test can see whether a later setter
  // sets it again.
  void ForgetChange() { FChanged = false; }
};

TEST_F(OtherSegments, AdobeSettersMarkTheSegmentChanged) {
  // NewRoot builds a standalone segment with no file behind it, so only the setters touch its
  // state.
  auto segment = NewRoot<TzorWatchedAdobeSegment>();
  segment->ForgetChange();
  ASSERT_FALSE(segment->GetChanged());
  // Writing back the values the segment already holds must leave the change flag clear.
  segment->SetColorTransform(segment->ColorTransform());
  segment->SetDCTVersion(segment->DCTVersion());
  EXPECT_FALSE(segment->GetChanged()) << "writing the value it has is no change";
  segment->SetColorTransform(2);
  EXPECT_EQ(segment->ColorTransform(), 2);
  EXPECT_TRUE(segment->GetChanged());
  // The flag is cleared again so the DCTVersion setter is checked on its own and not through the
  // earlier change.
  segment->ForgetChange();
  segment->SetDCTVersion(101);
  EXPECT_EQ(segment->DCTVersion(), 101);
  EXPECT_TRUE(segment->GetChanged());
}

TEST_F(OtherSegments, AdobeCmIsAHexDumpOnly) {
  // "Adobe_C" is one byte short of the Adobe_CM signature, so that APP13 stays generic and shows
  // the plain APP13 caption.
  auto file = Load(JpegBuilder().Segment(0xED, "Adobe_CM", {0x00, 0x03, 'A'}).Segment(0xED, "Adobe_C", {1}));
  EXPECT_THAT(Tabs(*file), ElementsAre("ADOBE_CM", "APP13"));
  auto* cm = Find<TzorJpegFileAdobe_CMSegment>(*file);
  // Data holds the payload after the signature, with nothing stripped from it.
  EXPECT_EQ(cm->Data().Data(), (std::vector<uint8_t>{0, 3, 'A'}));
  std::string page = Page(*cm);
  EXPECT_THAT(page, HasSubstr("00 03 41"));
  // The Adobe_CM page is only a hex dump: it has neither an extra-data section nor a tag table.
  EXPECT_THAT(page, Not(HasSubstr("Extra data")));
  EXPECT_THAT(page, Not(HasSubstr("<th>Tag</th>")));
}

// ---- TDHD ----

std::vector<uint8_t> Record(const char (&ATag)[5], uint32_t AType, const std::vector<uint8_t>& AData,
                            int64_t ASize = -1) {
  // A TDHD record has a 12-byte header of three little-endian words (tag, type, size) followed by
  // its data; a non-negative ASize replaces the true size so a record can claim more data than it
  // carries.
  ByteBuilder b;
  b.U32LE(TDHDTag(ATag))
      .U32LE(AType)
      .U32LE(ASize < 0 ? static_cast<uint32_t>(AData.size()) : static_cast<uint32_t>(ASize));
  return Concat({b.Data(), AData});
}

TEST_F(OtherSegments, TdhdTreeWithRegisteredAndUnregisteredItems) {
  // The records mix registered tags (CMSN, LVEN, FWRV) with tags no class is registered for (XYZW,
  // SHRT, BLOB); SUBG uses type 2 and carries another record as its data.
  auto items = Concat({Record("CMSN", 1, {'A', 'B', '1', '2', 0, 0}),
                       Record("XYZW", 1, {0x78, 0x56, 0x34, 0x12}), Record("SHRT", 1, {0x34, 0x12}),
                       Record("BLOB", 1, {1, 2, 3}), Record("LVEN", 1, {'L', 0, 0xE9, 0, 0, 0}),
                       Record("FWRV", 1, Bytes("1.0\0")), Record("SUBG", 2, Record("IPSR", 1, Bytes("ip")))});
  auto file = Load(JpegBuilder().Segment(0xE6, Record("TDHD", 0, items)));
  auto* tdhd = Find<TzorJpegFileTDHDSegment>(*file);
  ASSERT_NE(tdhd, nullptr);
  EXPECT_THAT(Tabs(*file), ElementsAre("TDHD"));
  // The segment holds one item, the group built from the outer TDHD record, and the seven records
  // hang below it.
  ASSERT_EQ(tdhd->ItemCount(), 1);
  auto* top = static_cast<TzorTDHDGroup*>(tdhd->GetItem(0));
  EXPECT_EQ(top->GetName(), "TDHD");
  ASSERT_EQ(top->ItemCount(), 7);
  // A registered tag makes its item an instance of the registered class, which also supplies the
  // readable name.
  EXPECT_STREQ(top->GetItem(0)->ClassName(), "TzorTDHDGroupCMSNItem");
  EXPECT_EQ(top->GetItem(0)->GetName(), "Camera serial number");
  // The trailing zero bytes of the serial number are not part of the value.
  EXPECT_EQ(top->GetItem(0)->GetValue(), "AB12");
  // Four bytes of an unregistered tag are read as one little-endian word and shown as eight hex
  // digits; two bytes give four.
  EXPECT_EQ(top->GetItem(1)->GetValue(), "12345678");
  EXPECT_EQ(top->GetItem(2)->GetValue(), "1234");
  // LVEN text is read as UTF-16LE up to a zero unit and converted to UTF-8, so 0xE9 becomes the
  // two bytes C3 A9.
  EXPECT_EQ(top->GetItem(4)->GetValue(), "L\xC3\xA9");
  EXPECT_EQ(top->GetItem(5)->GetName(), "Firmware version");
  EXPECT_EQ(top->GetItem(5)->GetValue(), "1.0");
  // Item 6 is the SUBG group, and its first child is the nested IPSR record; FullName joins the
  // tags of the groups above it with dots.
  auto* sub = static_cast<TzorTDHDObject*>(top->GetItem(6)->GetItem(0));
  EXPECT_EQ(sub->FullName(), "TDHD.SUBG.IPSR");
  // The record type is shown as eight hex digits.
  EXPECT_EQ(sub->TypeAsString(), "00000001");
  std::string page = Page(*tdhd);
  EXPECT_THAT(page, HasSubstr("<th>Tag</th><th>ID</th><th>Size</th><th>Value</th>"));
  EXPECT_THAT(page, HasSubstr("Camera serial number"));
  // The tag cell shows the tag's 32-bit number as eight hex digits.
  EXPECT_THAT(page, HasSubstr(IntToHex(TDHDTag("CMSN"), 8)));
  EXPECT_THAT(page, HasSubstr("01 02 03"));  // the hex dump of BLOB
  EXPECT_THAT(page, HasSubstr("<td>12345678</td>"));
}

TEST_F(OtherSegments, TdhdTextsAndTagsWithControlCharactersStillRenderWellFormed) {
  // The texts carry control and unpaired bytes, and the third tag itself contains control
  // characters and a zero byte.
  auto items =
      Concat({Record("FWRV", 1, {'a', 0, 'b', 1}), Record("LVEN", 1, {0x41, 0, 0, 0, 0xFF, 0xFF, 0x42, 0}),
              Record("\x01\x02\0z", 1, {1, 2, 3})});
  auto file = Load(JpegBuilder().Segment(0xE6, Record("TDHD", 0, items)));
  auto* top = Find<TzorJpegFileTDHDSegment>(*file)->GetItem(0);
  ASSERT_EQ(top->ItemCount(), 3);
  // After HTML escaping, a control character left in a value becomes U+FFFD (EF BF BD), which
  // keeps the page well-formed.
  EXPECT_EQ(HtmlEscape(top->GetItem(0)->GetValue()), "ab\xEF\xBF\xBD");
  // The literal is split because "\xBDB" would be read as one hex escape and swallow the B.
  EXPECT_EQ(HtmlEscape(top->GetItem(1)->GetValue()),
            "A\xEF\xBF\xBD"
            "B");
  // Rendering checks that the odd tag also yields well-formed XML.
  Page(*Find<TzorJpegFileTDHDSegment>(*file));
}

TEST_F(OtherSegments, TdhdGroupLargerThanTheSegmentReadsWhatRemains) {
  auto items = Concat({Record("CMSN", 1, Bytes("S1")), Record("BAD!", 1, {1}, 50)});
  // The outer record claims 100000 bytes, far beyond the segment, and BAD! claims 50 while holding
  // one byte; reading stops at the end of the data instead of failing.
  auto file = Load(JpegBuilder().Segment(0xE6, Record("TDHD", 0, items, 100000)));
  auto* top = Find<TzorJpegFileTDHDSegment>(*file)->GetItem(0);
  // The item whose data runs out stays in the tree with an empty value.
  ASSERT_EQ(top->ItemCount(), 2);  // the item whose data runs out stays, empty
  EXPECT_EQ(top->GetItem(0)->GetValue(), "S1");
  Page(*Find<TzorJpegFileTDHDSegment>(*file));
}

TEST_F(OtherSegments, TdhdNestingIsBounded) {
  std::vector<uint8_t> nested = Record("LEAF", 1, {1, 2});
  // Each pass wraps the previous bytes in a new GRUP record, giving 200 levels of nesting above
  // LEAF.
  for (int i = 0; i < 200; ++i) nested = Record("GRUP", 2, nested);
  auto file = Load(JpegBuilder().Segment(0xE6, Record("TDHD", 0, nested)));
  auto* tdhd = Find<TzorJpegFileTDHDSegment>(*file);
  int depth = 0;
  // The loop counts each step down through first children, starting at the segment, until it
  // reaches a node without items.
  for (TzorMetaObject* o = tdhd; o->ItemCount() > 0; o = o->GetItem(0)) ++depth;
  // Deeper records are not turned into nodes, so the chain ends at kMaxDepth levels below the top
  // group.
  EXPECT_EQ(depth, TzorTDHDObject::kMaxDepth + 1);
  Page(*tdhd);
}

TEST_F(OtherSegments, TdhdItemRegistryIsAskedNewestFirst) {
  // LVEN is found because the fixture's SetUp registered the JPEG classes; an unregistered tag
  // yields nullptr.
  EXPECT_EQ(FindTDHDItemClass(TDHDTag("LVEN")), &TzorTDHDGroupLVENItem::StaticClass());
  EXPECT_EQ(FindTDHDItemClass(TDHDTag("NONE")), nullptr);
  // Clearing empties the registry for the rest of this test only, since SetUp clears and
  // re-registers before every test.
  ClearTDHDItemClassRegistry();
  EXPECT_EQ(FindTDHDItemClass(TDHDTag("LVEN")), nullptr);
}

// ---- QVCI ----

TEST_F(OtherSegments, QvciQualityModeAndTextItems) {
  std::vector<uint8_t> data(73, 0);
  // Byte 40 of the 73-byte fixed part drives the Quality row and byte 51 the Mode row.
  data[40] = 3;
  data[51] = 15;
  auto file =
      Load(JpegBuilder().Segment(0xE1, "QVCI", Concat({data, {0, 0}, Bytes("ABC"), {1}, Bytes("DEF")})));
  auto* qvci = Find<TzorJpegFileQVCISegment>(*file);
  ASSERT_NE(qvci, nullptr);
  EXPECT_THAT(qvci->TextDataList(), ElementsAre("ABC", "DEF"));
  // Each text item gets an "Unknown tag" label because the shown bytes do not match any named tag.
  EXPECT_THAT(Cells(*qvci), ElementsAre("Quality", "Fine", "Mode", "Telephoto", "Unknown tag", "ABC",
                                        "Unknown tag", "DEF"));
  EXPECT_THAT(Tabs(*file), ElementsAre("QVCI"));
}

TEST_F(OtherSegments, QvciUnknownValuesAndAShortPart) {
  std::vector<uint8_t> data(73, 0);
  data[40] = 7;
  data[51] = 1;
  // The second QVCI payload is only three bytes, far short of the fixed part.
  auto file = Load(JpegBuilder().Segment(0xE1, "QVCI", data).Segment(0xE1, "QVCI", {1, 2, 3}));
  EXPECT_THAT(Cells(*Find<TzorJpegFileQVCISegment>(*file, 0)),
              ElementsAre("Quality", "Unknown value (7)", "Mode", "Wide angle"));
  auto* shortPart = Find<TzorJpegFileQVCISegment>(*file, 1);
  EXPECT_EQ(shortPart->TextDataCount(), 0);
  // Even a short part has its bytes read into the int array, so element 2 holds the payload's
  // third byte.
  EXPECT_EQ(shortPart->IntDataArray()[2], 3);
  Page(*shortPart);
}

}  // namespace
}  // namespace zor::test
