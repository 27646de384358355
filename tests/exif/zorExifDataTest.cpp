/*
 * Unit tests for the EXIF value classes. They cover the twelve field types and unknown ones:
 * reading items from bytes in either byte order, writing them back, converting between integer,
 * real, rational and text, and the free conversion helpers. DataOfType picks the value class for a
 * type number, and ReadData feeds that object bytes from a memory stream. The tests then call
 * getters and setters on the object. The expected behaviour is that reading past the last item
 * grows the value, while bad text or a zero denominator throws on conversion.
 */
#include "exif/zorExifData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "exif/zorExif.h"
#include "meta/zorMetaHtml.h"

namespace zor {
namespace {

// Type numbers 1 to 12 get their own classes. Any other number, such as 13, gets the unknown-data
// class with the number stored, so Type_ reports it back.
std::unique_ptr<TzorExifData> DataOfType(TzorExifType AType) {
  switch (AType) {
    case etyByte:
      return std::make_unique<TzorExifByteData>();
    case etyAscii:
      return std::make_unique<TzorExifAsciiData>();
    case etyShort:
      return std::make_unique<TzorExifShortData>();
    case etyLong:
      return std::make_unique<TzorExifLongData>();
    case etyRational:
      return std::make_unique<TzorExifRationalData>();
    case etySByte:
      return std::make_unique<TzorExifSByteData>();
    case etyUndefined:
      return std::make_unique<TzorExifUndefinedData>();
    case etySShort:
      return std::make_unique<TzorExifSShortData>();
    case etySLong:
      return std::make_unique<TzorExifSLongData>();
    case etySRational:
      return std::make_unique<TzorExifSRationalData>();
    case etyFloat:
      return std::make_unique<TzorExifFloatData>();
    case etyDouble:
      return std::make_unique<TzorExifDoubleData>();
    default: {
      auto data = std::make_unique<TzorExifUnknownData>();
      data->SetType(AType);
      return data;
    }
  }
}

// ACount is a count of items, not bytes. The tests pass ASwap as true together with big-endian
// bytes.
std::unique_ptr<TzorExifData> ReadData(TzorExifType AType, std::vector<uint8_t> ABytes, uint32_t ACount,
                                       bool ASwap) {
  auto data = DataOfType(AType);
  TzorMemoryStream stream(std::move(ABytes));
  data->Read(stream, ACount, ASwap);
  return data;
}

TEST(ExifFieldTypes, ItemSizesAndColumnTexts) {
  // The tables are indexed by type minus one. Rationals take 8 bytes, as two 4-byte halves, while
  // Float takes 4 and Double 8.
  const int sizes[] = {1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
  const char* texts[] = {"Byte",      "Ascii",  "Short", "Long",      "Rational", "SByte",
                         "Undefined", "SShort", "SLong", "SRational", "Float",    "Double"};
  for (TzorExifType type = 1; type <= 12; ++type) {
    EXPECT_EQ(ItemSizeOfType(type), sizes[type - 1]) << type;
    EXPECT_EQ(ExifTypeText(type), texts[type - 1]) << type;
    EXPECT_EQ(DataOfType(type)->Type_(), type);
    EXPECT_EQ(DataOfType(type)->ItemSize(), sizes[type - 1]);
  }
  // Type numbers outside 1 to 12 count one byte per item.
  EXPECT_EQ(ItemSizeOfType(0), 1);
  EXPECT_EQ(ItemSizeOfType(13), 1);
  EXPECT_EQ(ExifTypeText(13), "Unknown (13)");
  EXPECT_EQ(DataOfType(13)->Type_(), 13);
  EXPECT_EQ(DataOfType(13)->ItemSize(), 1);
}

// The same items stored little- and big-endian read alike; the text is Part of the report.
struct ReadCase {
  TzorExifType Type;
  std::vector<uint8_t> LittleEndian;
  uint32_t Count;
  const char* Text;
};

TEST(ExifDataRead, BothByteOrdersGiveTheSameItems) {
  const ReadCase cases[] = {
      {etyByte, {1, 2, 255}, 3, "1 2 255"},
      {etySByte, {0x80, 0x7F, 0xFF}, 3, "-128 127 -1"},
      {etyUndefined, {0, 9}, 2, "0 9"},
      {etyShort, {0x34, 0x12, 0xFF, 0xFF}, 2, "4660 65535"},
      {etySShort, {0xFE, 0xFF}, 1, "-2"},
      {etyLong, {0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF}, 2, "305419896 4294967295"},
      {etySLong, {0xFF, 0xFF, 0xFF, 0xFF}, 1, "-1"},
      {etyRational, {1, 0, 0, 0, 3, 0, 0, 0}, 1, "0.33 (1/3)"},
      {etyRational, {5, 0, 0, 0, 0, 0, 0, 0}, 1, "? (5/0)"},
      {etySRational, {0xFD, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0}, 1, "-1.5 (-3/2)"},
      {etyFloat, {0, 0, 0xC0, 0x3F}, 1, "1.5"},
      {etyDouble, {0, 0, 0, 0, 0, 0, 0x04, 0x40}, 1, "2.5"},
      {13, {7, 8}, 2, "7 8"},
  };
  for (const ReadCase& c : cases) {
    // Big-endian: every item reversed as one unit, except rationals (two 32-bit halves each).
    std::vector<uint8_t> bigEndian = c.LittleEndian;
    const int itemSize = ItemSizeOfType(c.Type);
    // Take the SRational case as an example. With a unit of 4, its bytes FD FF FF FF 02 00 00 00
    // become FF FF FF FD 00 00 00 02. A unit of 8 would also swap the numerator and denominator.
    const int unit = c.Type == etyRational || c.Type == etySRational ? 4 : itemSize;
    // For type 13 and the one-byte types, the unit is 1, so the bytes stay as they are.
    for (size_t at = 0; at < bigEndian.size(); at += unit)
      std::reverse(bigEndian.begin() + at, bigEndian.begin() + at + unit);
    auto little = ReadData(c.Type, c.LittleEndian, c.Count, false);
    auto big = ReadData(c.Type, bigEndian, c.Count, true);
    EXPECT_EQ(little->GetAsString(), c.Text) << ExifTypeText(c.Type);
    EXPECT_EQ(big->GetAsString(), c.Text) << ExifTypeText(c.Type);
    EXPECT_EQ(big->ItemCount(), c.Count);
    EXPECT_EQ(big->OriginalRawData().Data(), bigEndian) << "the file's bytes are kept as they stand";
    TzorMemoryStream written;
    big->Write(written, true);
    EXPECT_EQ(written.Data(), bigEndian) << "writing restores the file's order";
  }
}

TEST(ExifDataRead, ACountBeyondTheStreamReadsNothing) {
  // 0x40000001 LONG items are 4 bytes when the multiplication wraps at 32 bits.
  for (uint32_t count : {0x40000001u, 0xFFFFFFFFu, 3u}) {
    TzorMemoryStream stream(std::vector<uint8_t>(8, 1));
    TzorExifLongData data;
    EXPECT_THROW(data.Read(stream, count, false), EzorStreamError) << count;
    // A failed read must leave the value empty, with no items and no raw bytes.
    EXPECT_EQ(data.ItemCount(), 0);
    EXPECT_EQ(data.OriginalRawData().Size(), 0);
  }
}

TEST(ExifDataItems, ReadingBeyondTheLastItemGrowsTheValue) {
  TzorExifShortData data;
  // Setting item 1 on an empty value grows it to two items, with item 0 zero.
  data.SetItemAsInteger(1, 7);
  EXPECT_EQ(data.ItemCount(), 2);
  // Reading item 3 grows the value to four items, with the new ones zero, which gives "0 7 0 0".
  EXPECT_EQ(data.GetItemAsInteger(3), 0);
  EXPECT_EQ(data.ItemCount(), 4);
  EXPECT_EQ(data.GetAsString(), "0 7 0 0");
  EXPECT_THROW(data.GetItemAsInteger(-1), EzorExifException);
  int64_t value = 0;
  TzorExifShortData empty;
  EXPECT_FALSE(empty.TryAsInteger(value)) << "the non-growing reader refuses an empty value";
  EXPECT_EQ(empty.ItemCount(), 0);
}

TEST(ExifDataItems, IntegerClassesConvertAlike) {
  TzorExifSByteData sbyte;
  sbyte.SetAsString(" 1  -2 3 ");
  EXPECT_EQ(sbyte.ItemCount(), 3);
  EXPECT_EQ(sbyte.GetAsString(), "1 -2 3");
  EXPECT_EQ(sbyte.GetItemAsReal(1), -2.0);
  EXPECT_EQ(sbyte.GetItemAsRational(2), (TzorExifRational{3, 1}));
  sbyte.SetItemAsReal(0, 2.5);
  // The rounding cases trace as follows: 2.5 becomes 2, 3.5 becomes 4, and the rational 7/2 is
  // 3.5, which also gives 4.
  EXPECT_EQ(sbyte.GetItemAsInteger(0), 2) << "halves round to even";
  sbyte.SetItemAsReal(0, 3.5);
  EXPECT_EQ(sbyte.GetItemAsInteger(0), 4);
  sbyte.SetItemAsRational(0, {7, 2});
  EXPECT_EQ(sbyte.GetItemAsInteger(0), 4);
  // A zero denominator fails at once here, because the integer class must convert it to store it.
  EXPECT_THROW(sbyte.SetItemAsRational(0, {7, 0}), EzorExifMathError);
  EXPECT_THROW(sbyte.SetAsString("1 x"), EzorExifConvertError);

  TzorExifLongData value;
  value.SetData(4000000000u);
  EXPECT_EQ(value.GetAsInteger(), 4000000000) << "LONG items are unsigned";
  EXPECT_EQ(value.GetAsString(), "4000000000");
}

TEST(ExifDataItems, RealsRoundHalvesToEvenAndShowTwoDecimals) {
  TzorExifDoubleData data;
  data.SetAsString("2.5 -2.5 0.126 100");
  // Reals show at most two decimals with trailing zeros dropped, so 0.126 becomes 0.13 and 100
  // shows without any decimals.
  EXPECT_EQ(data.GetAsString(), "2.5 -2.5 0.13 100");
  EXPECT_EQ(data.GetItemAsInteger(0), 2);
  EXPECT_EQ(data.GetItemAsInteger(1), -2);
  EXPECT_EQ(data.GetItemAsRational(3), (TzorExifRational{100, 1}));
  data.SetItemAsRational(0, {1, 4});
  EXPECT_EQ(data.GetItemAsReal(0), 0.25);
  data.SetItemAsReal(0, 1e300);
  // The value 1e300 lies far beyond the range of a 64-bit integer.
  EXPECT_THROW(data.GetItemAsInteger(0), EzorExifMathError) << "no integer holds it";

  TzorExifFloatData single;
  single.SetData(0.1f);
  EXPECT_EQ(single.GetAsReal(), static_cast<double>(0.1f)) << "a Float keeps single precision";
  single.SetAsReal(1e300);
  // The value 1e300 is beyond the range of float, so the stored value is infinite.
  EXPECT_TRUE(std::isinf(single.GetAsReal()));
}

TEST(ExifDataItems, RationalsKeepTheirPairs) {
  TzorExifRationalData pair;
  pair.SetAsString("1/3 5");
  EXPECT_EQ(pair.GetItemAsRational(0), (TzorExifRational{1, 3}));
  EXPECT_EQ(pair.GetItemAsRational(1), (TzorExifRational{5, 1}));
  EXPECT_EQ(pair.GetAsString(), "0.33 (1/3) 5 (5/1)");
  pair.SetItemAsReal(0, 2.5);
  // A real stored into a rational is rounded half to even into a whole number over 1, so 2.5
  // becomes 2/1 rather than 5/2.
  EXPECT_EQ(pair.GetItemAsRational(0), (TzorExifRational{2, 1}));
  pair.SetItemAsRational(1, {7, 2});
  EXPECT_EQ(pair.GetItemAsInteger(1), 4);
  // A zero denominator is kept when stored. Only conversion to a real or an integer throws, and
  // the text shows "?".
  pair.SetItemAsRational(1, {7, 0});
  EXPECT_THROW(pair.GetItemAsReal(1), EzorExifMathError);
  EXPECT_THROW(pair.GetItemAsInteger(1), EzorExifMathError);
  EXPECT_EQ(pair.GetItemAsString(1), "? (7/0)");

  TzorExifSRationalData signedPair;
  signedPair.SetAsSRational({-1, 4});
  EXPECT_EQ(signedPair.GetAsString(), "-0.25 (-1/4)");
  // When read as unsigned, the numerator -1 keeps its bit pattern 0xFFFFFFFF.
  EXPECT_EQ(signedPair.GetAsRational(), (TzorExifRational{0xFFFFFFFFu, 4}));
}

TEST(ExifDataAscii, TheLastZeroIsTheTerminator) {
  // Only the last zero counts as the terminator, so with two zeros the first stays in the text.
  auto twoZeros = ReadData(etyAscii, {'C', 'a', 'n', 'o', 'n', 0, 0}, 7, false);
  EXPECT_EQ(twoZeros->GetAsString(), std::string("Canon\0", 6));
  auto oneZero = ReadData(etyAscii, {'C', 'a', 'n', 'o', 'n', 0}, 6, true);
  EXPECT_EQ(oneZero->GetAsString(), "Canon");
  auto latin = ReadData(etyAscii, {'C', 0xE9, 0x80, 0}, 4, false);
  EXPECT_EQ(latin->GetAsString(), "C\xC3\xA9\xE2\x82\xAC") << "8-bit characters through the code page";
  // Item 1 is a single byte of the file, yet its text is two bytes long after conversion.
  EXPECT_EQ(latin->GetItemAsString(1), "\xC3\xA9");

  TzorExifAsciiData text;
  text.SetAsString("abc");
  EXPECT_EQ(text.ItemCount(), 4) << "a zero is appended";
  text.SetAsString(std::string("abc\0", 4));
  EXPECT_EQ(text.ItemCount(), 4) << "but not a second one";
  text.SetAscii("ab");
  // SetAscii also appends the terminator: "ab" gives three items.
  EXPECT_EQ(text.ItemCount(), 3);
  text.SetItemAsString(0, "xyz");
  // An item holds one character, so only the 'x' of "xyz" is stored.
  EXPECT_EQ(text.GetAsString(), "xb");
}

TEST(ExifDataAscii, NumbersAreParsedFromTheText) {
  TzorExifAsciiData text;
  text.SetAsString("123");
  EXPECT_EQ(text.GetAsInteger(), 123);
  // Item 1 of "123" is the character '2', which parses as 2.
  EXPECT_EQ(text.GetItemAsInteger(1), 2) << "an item is one character";
  text.SetAsString("3/4");
  EXPECT_EQ(text.GetAsReal(), 0.75);
  EXPECT_EQ(text.GetAsRational(), (TzorExifRational{3, 4}));
  EXPECT_EQ(text.GetAsSRational(), (TzorExifSRational{3, 4}));
  text.SetAsString("1.5");
  EXPECT_EQ(text.GetAsReal(), 1.5);
  text.SetAsString("1,5");
  EXPECT_EQ(text.GetAsReal(), 1.5) << "a comma stands for the decimal separator too";
  text.SetAsReal(2.25);
  EXPECT_EQ(text.GetAsString(), "2.25");
  text.SetAsRational({5, 8});
  // Rationals are written to ASCII as a bare fraction, without the real value in front.
  EXPECT_EQ(text.GetAsString(), "5/8");
  text.SetAsString("x");
  EXPECT_THROW(text.GetAsInteger(), EzorExifConvertError);
  int64_t value = 0;
  EXPECT_FALSE(text.TryAsInteger(value));
}

TEST(ExifDataConversions, TextToNumbers) {
  EXPECT_EQ(ExifStrToInt(" -42"), -42);
  EXPECT_EQ(ExifStrToInt("+7"), 7);
  // The rejected inputs are empty text, trailing characters, a hex prefix, a fraction, and a
  // 20-digit number beyond the 64-bit integer range.
  for (const char* bad : {"", "4x", "0x10", "1.5", "99999999999999999999"})
    EXPECT_THROW(ExifStrToInt(bad), EzorExifConvertError) << bad;
  EXPECT_EQ(ExifStrToFloat("-0.5"), -0.5);
  EXPECT_THROW(ExifStrToFloat("abc"), EzorExifConvertError);
  // Halves round to even, so -0.5 becomes 0 and -1.5 becomes -2, while 2.4999 rounds down to 2.
  EXPECT_EQ(ExifRound(-0.5), 0);
  EXPECT_EQ(ExifRound(1.5), 2);
  EXPECT_EQ(ExifRound(-1.5), -2);
  EXPECT_EQ(ExifRound(2.4999), 2);
  // NaN has no integer, so it throws instead of returning a value.
  EXPECT_THROW(ExifRound(std::nan("")), EzorExifMathError);
  EXPECT_THROW(ExifDivide(1, 0), EzorExifMathError);
}

}  // namespace
}  // namespace zor
