/*
 * Turns a parsed file segment into rows for a sink, and writes each row's raw value as JSON.
 * TzorEntryWalk goes depth-first through the segment's node tree, calling the sink's Enter for
 * each row and Leave once everything below it has been entered, so the sink sees the nesting. Each
 * row carries a slash-separated group path built from the caption, the EXIF directories, the
 * camera's maker, OLE2 sections, list chunk IDs or XMP namespace prefixes. Nodes that carry XMP
 * are walked through their parsed XML instead of their items. AppendRawJson later uses a row's
 * RawKind and Node to write the value, so the node must still be alive then; the writers cap
 * bytes, items and text and return the full count when they cut.
 */
#include "cli/zorQuillexEntries.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <pugixml.hpp>

#include "cli/zorQuillexCli.h"
#include "exif/zorExif.h"
#include "makernote/zorExifMakerNote.h"
#include "ole2/zorOLE2PropertySet.h"
#include "photoshop/zor8BIM.h"
#include "platform/zorPlatform.h"
#include "riff/zorChunkFile.h"
#include "riff/zorRIFFFile.h"
#include "xmp/zorJpegFileXMPSegment.h"
#include "xmp/zorXMP.h"

namespace zor {

namespace {

// Trees are bounded by their readers; this bounds the walk's own recursion whatever a reader lets
// through (XMP packets nest deepest: their pages stop at the same depth).
constexpr int kMaxWalkDepth = TzorXMP::kMaxDepth + 32;

// Returns an empty view when AText holds only blanks, since find_last_not_of then gives npos.
std::string_view TrimRight(std::string_view AText, std::string_view ABlanks) {
  const size_t end = AText.find_last_not_of(ABlanks);
  return end == std::string_view::npos ? std::string_view() : AText.substr(0, end + 1);
}

// Texts lose the NULs and blanks that pad them to a field's width.
std::string_view TrimPadding(std::string_view AText) {
  // The length 5 is given so the NUL is part of the set; a bare literal would end just before it.
  return TrimRight(AText, std::string_view(" \t\r\n\0", 5));
}

// ---- group names ----

// The directories EXIF pointers lead to, by the short names scripts know them by.
struct TzorPointerGroup {
  TzorExifTag Tag;
  const char* Group;
};
// Only the main EXIF block maps these tags to short names (see PointerGroup); pointers elsewhere
// use their entry's own name.
constexpr TzorPointerGroup kPointerGroups[] = {
    {0x014A, "SubIFD"}, {0x8769, "Exif"}, {0x8825, "GPS"}, {0xA005, "Interop"}};

// Makes a name usable as one step of a group path.
std::string GroupStep(std::string_view AName) {
  // A "/" inside a name is replaced so that one name can never add a step to the path; an empty or
  // all-padding name becomes "_".
  std::string step(TrimPadding(AName));
  std::replace(step.begin(), step.end(), '/', '_');
  return step.empty() ? std::string("_") : step;
}

// AMainExif is true only while the walk's base is "EXIF", so a pointer inside a maker note is
// named by its entry, not by this table.
std::string PointerGroup(const TzorExifEntry& APointer, bool AMainExif) {
  if (AMainExif)
    for (const auto& row : kPointerGroups)
      if (row.Tag == APointer.Tag()) return row.Group;
  return GroupStep(APointer.GetName());
}

// The camera's Make in the EXIF block the maker note belongs to.
std::string MakeOf(const TzorMetaObject& AMakerNote) {
  // Climbs the owner chain from the maker note entry and stops at the first enclosing EXIF block;
  // a missing first directory or Make (0x010F) gives an empty string, which MakerNoteGroup turns
  // into plain "MakerNote".
  for (TzorMetaObject* up = AMakerNote.Owner(); up; up = up->Owner()) {
    auto* exif = MetaCast<TzorExif>(up);
    if (!exif) continue;
    if (exif->IFDCount() == 0) return {};
    auto* directory = MetaCast<TzorExifCustomIFD>(exif->GetItem(0));
    TzorExifEntry* make = directory ? directory->FindEntry(0x010F, false) : nullptr;
    return make ? make->Data().GetAsString() : std::string();
  }
  return {};
}

// ---- the walk ----

class TzorEntryWalk {
 public:
  explicit TzorEntryWalk(TzorQuillexEntrySink& ASink) : FSink(ASink) {}

  // The segment's own row opens the tree; every other row is entered and left inside it, and the
  // final Leave closes it.
  void Segment(TzorMetaFileSegment& ASegment, const std::string& ACaption) {
    const std::string group = SegmentGroup(ACaption);
    TzorQuillexEntry row = RowOf(ASegment, group);
    FSink.Enter(row);
    // Depth 1 here keeps the segment's own list ID out of the path (see Below), while lists
    // beneath it still add theirs.
    Below(ASegment, group, 1);
    FSink.Leave();
  }

 private:
  TzorQuillexEntry RowOf(TzorMetaObject& ANode, const std::string& AGroup) {
    TzorQuillexEntry row;
    row.Group = AGroup;
    row.Node = &ANode;
    ANode.GetHTMLTagCell(row.Name);
    row.Id = ANode.GetHTMLColumnValue(colID);
    row.Type = ANode.GetHTMLColumnValue(colType);
    row.Size = ANode.GetHTMLColumnValue(colSize);
    row.Offset = ANode.GetHTMLColumnValue(colOffset);
    row.Value = ANode.GetHTMLColumnValue(colValue);
    // RawKind is chosen by the node's class; nodes of any other class keep the entry's default
    // kind.
    if (MetaCast<TzorExifEntry>(&ANode)) {
      row.RawKind = TzorQuillexRawKind::rkExif;
    } else if (MetaCast<TzorOLE2Property>(&ANode)) {
      row.RawKind = TzorQuillexRawKind::rkOLE2;
    } else if (MetaCast<TzorRIFFFileStringChunk>(&ANode)) {
      row.RawKind = TzorQuillexRawKind::rkText;
    }
    return row;
  }

  void Emit(TzorQuillexEntry& ARow) {
    // A text row with no raw text of its own falls back to the value the page shows.
    if (ARow.RawKind == TzorQuillexRawKind::rkText && ARow.RawText.empty()) ARow.RawText = ARow.Value;
    FSink.Enter(ARow);
  }

  // A node and the rows below it. A node the page shows no row of its own for (it has no name but
  // its class's) hands its group to its children.
  void Node(TzorMetaObject& ANode, const std::string& AGroup, int ADepth) {
    // Subtrees past the limit are dropped without a row, so the sink never sees them.
    if (ADepth > kMaxWalkDepth) return;
    if (auto* exif = MetaCast<TzorExif>(&ANode)) {
      Exif(*exif, ADepth);
      return;
    }
    // No Enter here, so no Leave either: the children are entered in this node's place, at the
    // parent's group.
    if (ANode.GetName() == ANode.ClassName()) {
      Below(ANode, AGroup, ADepth + 1);
      return;
    }
    TzorQuillexEntry row = RowOf(ANode, AGroup);
    Emit(row);
    Below(ANode, AGroup, ADepth + 1);
    // Leave comes after the children so they nest under this row.
    FSink.Leave();
  }

  void Below(TzorMetaObject& ANode, const std::string& AGroup, int ADepth) {
    // A node carrying XMP is walked through its XML document instead of its items, under the group
    // "XMP" whatever AGroup was.
    if (TzorXMP* xmp = CarriedXmp(ANode)) {
      Xmp(xmp->Document(), "XMP", false, ADepth);
      return;
    }
    if (auto* pointer = MetaCast<TzorExifOffsetEntry>(&ANode)) {
      // Each directory a pointer leads to is grouped from the current EXIF base, not AGroup: in
      // the main block, pointer 0x8769 gives "EXIF/Exif" for its first item and "EXIF/Exif1" for a
      // second.
      const std::string base = FExifBase + "/" + PointerGroup(*pointer, FExifBase == "EXIF");
      for (int i = 0; i < pointer->ItemCount(); ++i)
        Node(*pointer->GetItem(i), i == 0 ? base : base + std::to_string(i), ADepth);
      return;
    }
    std::string group = AGroup;
    if (MetaCast<TzorOLE2PropertySection>(&ANode)) {
      group += "/" + GroupStep(ANode.GetName());
    } else if (auto* list = MetaCast<TzorChunkFileListChunk>(&ANode); list && ADepth > 1) {
      group += "/" + GroupStep(list->IDAsString());
    }
    for (int i = 0; i < ANode.ItemCount(); ++i) Node(*ANode.GetItem(i), group, ADepth);
  }

  // An EXIF block: its byte order, then its directories. The block of a maker note is grouped by
  // the camera's maker; every other block is "EXIF".
  void Exif(TzorExif& AExif, int ADepth) {
    // Only a block owned by a maker note entry is grouped by maker; all others are "EXIF".
    const bool makerNote = AExif.Owner() && MetaCast<TzorExifMakerNoteEntryEx>(AExif.Owner());
    const std::string base = makerNote ? MakerNoteGroup(MakeOf(*AExif.Owner())) : std::string("EXIF");
    // The byte-order row has no children, so it is left right away.
    if (!AExif.HideByteOrder()) {
      TzorQuillexEntry order;
      order.Group = base;
      order.Name = "Byte order";
      order.Value = AExif.SwapBytes() ? "Motorola (MM)" : "Intel (II)";
      order.RawKind = TzorQuillexRawKind::rkText;
      order.RawText = AExif.SwapBytes() ? "MM" : "II";
      FSink.Enter(order);
      FSink.Leave();
    }
    // A maker note's block is walked while the outer block is being walked; restoring the base
    // afterwards keeps later pointers of the outer block under "EXIF".
    const std::string saved = FExifBase;
    FExifBase = base;
    for (int i = 0; i < AExif.ItemCount(); ++i) {
      // The main block's directories become "EXIF/IFD0", "EXIF/IFD1" and so on; a maker note's
      // first directory takes the maker group itself, and later ones add "/IFD1" and up.
      const std::string step = makerNote && i == 0 ? std::string() : "/IFD" + std::to_string(i);
      Node(*AExif.GetItem(i), base + step, ADepth + 1);
    }
    FExifBase = saved;
  }

  static TzorXMP* CarriedXmp(TzorMetaObject& ANode) {
    if (auto* segment = MetaCast<TzorJpegFileXMPSegment>(&ANode))
      return segment->HasXMP() ? &segment->XMP() : nullptr;
    if (auto* extended = MetaCast<TzorJpegFileXMPExSegment>(&ANode)) return extended->XMP();
    if (auto* block = MetaCast<Tzor8BIMXMPBlock>(&ANode)) return block->XMP();
    return nullptr;
  }

  static bool IsText(pugi::xml_node ANode) {
    return ANode.type() == pugi::node_pcdata || ANode.type() == pugi::node_cdata;
  }

  // An element's own text, its text children joined, as the page shows it.
  static std::string OwnText(pugi::xml_node ANode) {
    // A text node is its own value; only an element gathers its children's text.
    if (ANode.type() != pugi::node_element) return ANode.value();
    std::string text;
    for (pugi::xml_node child = ANode.first_child(); child; child = child.next_sibling())
      if (IsText(child)) text += child.value();
    return text;
  }

  // A property's group: "XMP/" and its namespace prefix.
  static std::string PropertyGroup(std::string_view AName) {
    const size_t colon = AName.find(':');
    // A name without a prefix stays in "XMP"; "dc:format" gives "XMP/dc".
    return colon == std::string_view::npos ? std::string("XMP") : "XMP/" + GroupStep(AName.substr(0, colon));
  }

  static bool IsDescription(pugi::xml_node ANode) {
    return std::string_view(ANode.name()) == "rdf:Description";
  }

  void XmpRow(const std::string& AGroup, std::string_view AName, std::string AValue) {
    TzorQuillexEntry row;
    row.Group = AGroup;
    row.Name = AName;
    row.Value = std::move(AValue);
    row.RawKind = TzorQuillexRawKind::rkText;
    // XMP values are already text, so the raw value is the shown value.
    row.RawText = row.Value;
    FSink.Enter(row);
  }

  // The rows of an XMP node as its page shows them: the node, its attributes, its children (the
  // text of an element is its value, not a row). A property of rdf:Description, and what is below
  // it, is grouped by its namespace prefix.
  void Xmp(pugi::xml_node ANode, const std::string& AGroup, bool ARow, int ADepth) {
    if (ADepth > kMaxWalkDepth) return;
    // The document root is walked with ARow false, so it has no row and its children sit at the
    // top level.
    if (ARow) XmpRow(AGroup, ANode.name(), OwnText(ANode));
    const bool description = IsDescription(ANode);
    for (pugi::xml_attribute attribute = ANode.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
      const std::string_view name = attribute.name();
      // On rdf:Description, namespace declarations and rdf: attributes keep the node's group;
      // every other attribute is a property grouped by its prefix.
      const bool property = description && name.rfind("xmlns", 0) != 0 && name.rfind("rdf:", 0) != 0;
      XmpRow(property ? PropertyGroup(name) : AGroup, name, attribute.value());
      // An attribute row has nothing below it, so it is left at once.
      FSink.Leave();
    }
    for (pugi::xml_node child = ANode.first_child(); child; child = child.next_sibling()) {
      // An element's text was already joined into its value by OwnText; text directly under a
      // non-element still becomes a row.
      if (IsText(child) && ANode.type() == pugi::node_element) continue;
      Xmp(child, description && child.type() == pugi::node_element ? PropertyGroup(child.name()) : AGroup,
          true, ADepth + 1);
    }
    // Matches the Enter from XmpRow above, after the attributes and children have been entered
    // beneath it.
    if (ARow) FSink.Leave();
  }

  TzorQuillexEntrySink& FSink;
  std::string FExifBase = "EXIF";
};

// ---- raw values ----

constexpr char kHexDigits[] = "0123456789abcdef";

// What the writers of raw values give when they wrote the whole value.
constexpr int64_t kWhole = -1;

int64_t AppendInteger(std::string& AOut, int64_t AValue) {
  // Twenty characters hold any int64 with its sign, so to_chars cannot run out of room.
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, AValue).ptr;
  AOut.append(buffer, end);
  return kWhole;
}

// JSON has no NaN or infinity: those are null.
template <class T>
int64_t AppendReal(std::string& AOut, T AValue) {
  if (!std::isfinite(AValue)) {
    AOut += "null";
    return kWhole;
  }
  char buffer[40];
  // Without a precision, to_chars gives the shortest text that reads back as the same value of
  // type T.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, AValue).ptr;
  AOut.append(buffer, end);
  return kWhole;
}

int64_t AppendHex(std::string& AOut, const uint8_t* ABytes, int64_t ACount) {
  // The two bytes 0xAB, 0x01 give "ab01"; past kMaxRawBytes the rest is dropped and the full count
  // returned so the caller knows the value was cut.
  const auto shown = static_cast<size_t>(std::min<int64_t>(ACount, static_cast<int64_t>(kMaxRawBytes)));
  AOut += '"';
  for (size_t i = 0; i < shown; ++i) {
    AOut += kHexDigits[ABytes[i] >> 4];
    AOut += kHexDigits[ABytes[i] & 15];
  }
  AOut += '"';
  return static_cast<size_t>(ACount) > shown ? ACount : kWhole;
}

int64_t AppendText(std::string& AOut, std::string_view AText) {
  AText = TrimPadding(AText);
  if (AText.size() <= kMaxRawText) {
    AppendJsonString(AOut, AText);
    return kWhole;
  }
  size_t cut = kMaxRawText;
  while (cut > 0 && (static_cast<unsigned char>(AText[cut]) & 0xC0) == 0x80) --cut;
  AppendJsonString(AOut, AText.substr(0, cut));
  return static_cast<int64_t>(AText.size());
}

// Items as one value when there is one, else as an array of at most kMaxRawItems.
template <class F>
int64_t AppendItems(std::string& AOut, int64_t ACount, F AItem) {
  // One item is written bare, with no brackets; zero items give "[]" and kWhole.
  if (ACount == 1) {
    AItem(0);
    return kWhole;
  }
  const int64_t shown = std::min<int64_t>(ACount, static_cast<int64_t>(kMaxRawItems));
  AOut += '[';
  for (int64_t i = 0; i < shown; ++i) {
    if (i) AOut += ',';
    AItem(i);
  }
  AOut += ']';
  // When more items exist than are shown, the full count tells the caller how many there were.
  return ACount > shown ? ACount : kWhole;
}

int64_t AppendExifRaw(std::string& AOut, TzorExifEntry& AEntry) {
  const TzorExifData& data = AEntry.Data();
  const int64_t count = data.ItemCount();
  switch (data.Type_()) {
    case etyAscii: {
      // The text ends at its first NUL: what follows pads the field.
      std::string_view bytes(reinterpret_cast<const char*>(data.RawData()),
                             static_cast<size_t>(data.ByteLength()));
      // With no NUL, find gives npos and substr keeps every byte.
      bytes = bytes.substr(0, bytes.find('\0'));
      const std::string text = platform::AnsiToUtf8(TrimPadding(bytes));
      if (MetaCast<TzorExifDTEntry>(&AEntry)) {
        // A date-time entry in the form "YYYY:MM:DD hh:mm:ss" is written in ISO form; anything
        // else falls through as ordinary text.
        const std::string iso = ExifTimeToIso(text);
        if (!iso.empty()) {
          AppendJsonString(AOut, iso);
          return kWhole;
        }
      }
      return AppendText(AOut, text);
    }
    case etyByte:
    case etySByte:
    case etyShort:
    case etySShort:
    case etyLong:
    case etySLong:
      // Each integer type is written through ItemInteger, so signed and unsigned types share one
      // path.
      return AppendItems(AOut, count, [&](int64_t i) { AppendInteger(AOut, data.ItemInteger(i)); });
    case etyRational:
      // Each rational is a [numerator,denominator] pair: one item 1/100 gives [1,100], two give
      // [[1,100],[3,1]].
      return AppendItems(AOut, count, [&](int64_t i) {
        const TzorExifRational item = data.ItemRational(i);
        AOut += '[';
        AppendInteger(AOut, item.Numerator);
        AOut += ',';
        AppendInteger(AOut, item.Denominator);
        AOut += ']';
      });
    case etySRational:
      return AppendItems(AOut, count, [&](int64_t i) {
        const TzorExifSRational item = data.ItemSRational(i);
        AOut += '[';
        AppendInteger(AOut, item.Numerator);
        AOut += ',';
        AppendInteger(AOut, item.Denominator);
        AOut += ']';
      });
    case etyFloat:
      // Narrowing to float first makes to_chars print the shortest form of the stored float
      // instead of the digits of its widening to double.
      return AppendItems(AOut, count,
                         [&](int64_t i) { AppendReal(AOut, static_cast<float>(data.ItemReal(i))); });
    case etyDouble:
      return AppendItems(AOut, count, [&](int64_t i) { AppendReal(AOut, data.ItemReal(i)); });
    default:
      // Type 13 is read as offsets by pointer entries only; elsewhere, like UNDEFINED and the
      // types beyond the standard ones, it stays bytes.
      if (data.Type_() == etyIFD && data.ItemSize() == 4)
        return AppendItems(AOut, count, [&](int64_t i) { AppendInteger(AOut, data.ItemInteger(i)); });
      // Every other type is written as its bytes in hex.
      return AppendHex(AOut, data.RawData(), data.ByteLength());
  }
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(int64_t ADays, int64_t& AYear, unsigned& AMonth, unsigned& ADay) {
  // Shifts the count to begin at 1 March of year 0, so that leap days fall at the end of each
  // shifted year; 146097 is the number of days in 400 Gregorian years.
  ADays += 719468;
  // Rounds toward minus infinity, so days before the shifted start land in the era below.
  const int64_t era = (ADays >= 0 ? ADays : ADays - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(ADays - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned mp = (5 * dayOfYear + 2) / 153;
  ADay = dayOfYear - (153 * mp + 2) / 5 + 1;
  // Month numbers counted from March are turned back to 1 to 12; January and February belong to
  // the following civil year, hence the +1 below.
  AMonth = mp < 10 ? mp + 3 : mp - 9;
  AYear = static_cast<int64_t>(yearOfEra) + era * 400 + (AMonth <= 2 ? 1 : 0);
}

void AppendPadded(std::string& AOut, int64_t AValue, int AWidth) {
  std::string digits = std::to_string(AValue);
  // Pads with zeros and never cuts: 7 at width 2 gives "07", 12345 at width 4 stays "12345".
  if (static_cast<int>(digits.size()) < AWidth) AOut.append(static_cast<size_t>(AWidth) - digits.size(), '0');
  AOut += digits;
}

// A FILETIME (100-nanosecond ticks since 1601, UTC) as ISO 8601 in UTC. Values the page shows no
// time for (a span such as the editing time, whose high or low half is zero) stay ticks.
int64_t AppendFileTime(std::string& AOut, uint64_t ATicks) {
  // A value with a zero low or high half is written as its tick count: 10000000 ticks have a zero
  // high half and stay 10000000.
  if (static_cast<uint32_t>(ATicks) == 0 || (ATicks >> 32) == 0)
    return AppendInteger(AOut, static_cast<int64_t>(ATicks));
  // Dividing by 10000000 turns ticks into whole seconds, dropping fractions; subtracting moves the
  // count from 1601 to 1970, where CivilFromDays starts.
  const int64_t seconds = static_cast<int64_t>(ATicks / 10000000) - 11644473600;
  int64_t days = seconds / 86400, rest = seconds % 86400;
  // Keeps the time of day in 0 to 86399 for times before 1970: seconds of -1 give day -1 at
  // 23:59:59.
  if (rest < 0) rest += 86400, --days;
  int64_t year;
  unsigned month, day;
  CivilFromDays(days, year, month, day);
  AOut += '"';
  AppendPadded(AOut, year, 4);
  AOut += '-';
  AppendPadded(AOut, month, 2);
  AOut += '-';
  AppendPadded(AOut, day, 2);
  AOut += 'T';
  AppendPadded(AOut, rest / 3600, 2);
  AOut += ':';
  AppendPadded(AOut, rest / 60 % 60, 2);
  AOut += ':';
  AppendPadded(AOut, rest % 60, 2);
  AOut += "Z\"";
  return kWhole;
}

// Declared ahead because vectors and values call each other.
int64_t AppendOLE2Value(std::string& AOut, TzorMetaObject* AValue, int ADepth);

int64_t AppendOLE2Vector(std::string& AOut, TzorMetaObject& AVector, int ADepth) {
  const int64_t count = AVector.ItemCount();
  // Each element is written by AppendOLE2Value one level deeper; elements past kMaxRawItems are
  // dropped and the full count returned.
  const int64_t shown = std::min<int64_t>(count, static_cast<int64_t>(kMaxRawItems));
  AOut += '[';
  for (int64_t i = 0; i < shown; ++i) {
    if (i) AOut += ',';
    AppendOLE2Value(AOut, AVector.GetItem(static_cast<int>(i)), ADepth + 1);
  }
  AOut += ']';
  return count > shown ? count : kWhole;
}

int64_t AppendOLE2Value(std::string& AOut, TzorMetaObject* AValue, int ADepth) {
  // A missing value, or nesting past eight levels of vectors and variants, is written as null.
  if (!AValue || ADepth > 8) {
    AOut += "null";
    return kWhole;
  }
  if (MetaCast<TzorOLE2PropertyVector>(AValue)) return AppendOLE2Vector(AOut, *AValue, ADepth);
  if (auto* v = MetaCast<TzorOLE2PropertyValueVT_I2>(AValue)) return AppendInteger(AOut, v->Data());
  if (auto* v = MetaCast<TzorOLE2PropertyValueVT_I4>(AValue)) return AppendInteger(AOut, v->Data());
  if (auto* v = MetaCast<TzorOLE2PropertyValueVT_UI2>(AValue)) return AppendInteger(AOut, v->Data());
  if (auto* v = MetaCast<TzorOLE2PropertyValueVT_UI4>(AValue)) return AppendInteger(AOut, v->Data());
  if (auto* v = MetaCast<TzorOLE2PropertyValueVT_R4>(AValue)) return AppendReal(AOut, v->Data());
  if (auto* v = MetaCast<TzorOLE2PropertyValueVT_BOOL>(AValue)) {
    AOut += v->Data() != 0 ? "true" : "false";
    return kWhole;
  }
  if (auto* v = MetaCast<TzorOLE2PropertyValueVT_LPSTR>(AValue)) return AppendText(AOut, v->Data());
  if (auto* v = MetaCast<TzorOLE2PropertyValueVT_LPWSTR>(AValue)) return AppendText(AOut, v->Data());
  if (auto* v = MetaCast<TzorOLE2PropertyValueVT_FILETIME>(AValue)) return AppendFileTime(AOut, v->Data());
  if (auto* v = MetaCast<TzorOLE2PropertyValueVT_BLOB>(AValue))
    return AppendHex(AOut, v->Data().Memory(), v->Data().Size());
  if (auto* v = MetaCast<TzorOLE2PropertyValueVT_CF>(AValue))
    return AppendHex(AOut, v->Data().Memory(), v->Data().Size());
  if (MetaCast<TzorOLE2PropertyValueVT_VARIANT>(AValue))
    return AppendOLE2Value(AOut, AValue->ItemCount() > 0 ? AValue->GetItem(0) : nullptr, ADepth + 1);
  // Any other value type falls back to the text the page shows, or null when that text is empty.
  const std::string text = AValue->GetValue();
  if (text.empty()) {
    AOut += "null";
    return kWhole;
  }
  return AppendText(AOut, text);
}

bool IsDigits(std::string_view AText, size_t AAt, size_t ACount) {
  // The caller must keep AAt + ACount within AText; ExifTimeToIso checks the length of 19 before
  // calling.
  return std::all_of(AText.begin() + static_cast<std::ptrdiff_t>(AAt),
                     AText.begin() + static_cast<std::ptrdiff_t>(AAt + ACount),
                     [](char c) { return c >= '0' && c <= '9'; });
}

int Number(std::string_view AText, size_t AAt, size_t ACount) {
  int value = 0;
  // At most four digits are read, so the value stays far inside int.
  for (size_t i = 0; i < ACount; ++i) value = value * 10 + (AText[AAt + i] - '0');
  return value;
}

}  // namespace

void WalkEntries(TzorMetaFileSegment& ASegment, const std::string& ACaption, TzorQuillexEntrySink& ASink) {
  TzorEntryWalk(ASink).Segment(ASegment, ACaption);
}

std::string SegmentGroup(std::string_view ACaption) {
  static constexpr std::pair<std::string_view, std::string_view> kCaptionGroups[] = {
      {"Adobe resource", "Photoshop"}, {"FPXR2", "FlashPix"}, {"PHOTOSHOP", "Photoshop"}};
  // Captions starting with "RIFF-" all share the group "RIFF"; the table fixes a few others; the
  // rest are used as they stand, made into one path step.
  const std::string_view caption = TrimPadding(ACaption);
  if (caption.rfind("RIFF-", 0) == 0) return "RIFF";
  for (const auto& [from, to] : kCaptionGroups)
    if (caption == from) return std::string(to);
  return GroupStep(caption);
}

std::string MakerNoteGroup(std::string_view AMake) {
  // Makers whose first word is not the name their cameras are known by.
  static constexpr std::pair<std::string_view, std::string_view> kMakers[] = {
      {"ASAHI", "Pentax"}, {"EASTMAN", "Kodak"}, {"HEWLETT-PACKARD", "HP"}, {"SEIKO", "Epson"}};
  std::string_view make = TrimPadding(AMake);
  // Leading spaces are dropped; if only spaces remain, find gives npos and min removes the whole
  // view.
  make.remove_prefix(std::min(make.size(), make.find_first_not_of(' ')));
  // The first word ends at a space, comma, period or tab: "ACME Corp." gives "ACME".
  const std::string_view word = make.substr(0, make.find_first_of(" ,.\t"));
  if (word.empty()) return "MakerNote";
  std::string upper(word);
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  for (const auto& [from, to] : kMakers)
    if (upper == from) return "MakerNote/" + std::string(to);
  std::string name = GroupStep(word);
  // NIKON, OLYMPUS, FUJIFILM: a word in capitals is written as a name; short ones (GE, JVC) stay.
  if (name.size() > 3 && name == upper)
    for (size_t i = 1; i < name.size(); ++i)
      name[i] = (name[i] >= 'A' && name[i] <= 'Z') ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
  return "MakerNote/" + name;
}

int64_t AppendRawJson(std::string& AOut, const TzorQuillexEntry& AEntry) {
  switch (AEntry.RawKind) {
    case TzorQuillexRawKind::rkText:
      return AppendText(AOut, AEntry.RawText);
    case TzorQuillexRawKind::rkExif:
      // The cast holds because RowOf gives rkExif only to nodes that are TzorExifEntry.
      return AppendExifRaw(AOut, *static_cast<TzorExifEntry*>(AEntry.Node));
    case TzorQuillexRawKind::rkOLE2:
      // An OLE2 property's value is its first item; a property with none is written as null.
      return AppendOLE2Value(AOut, AEntry.Node->ItemCount() > 0 ? AEntry.Node->GetItem(0) : nullptr, 0);
    default:
      AOut += "null";
      return kWhole;
  }
}

std::string ExifTimeToIso(std::string_view AText) {
  AText = TrimPadding(AText);
  // "YYYY:MM:DD hh:mm:ss"
  if (AText.size() != 19 || AText[4] != ':' || AText[7] != ':' || AText[10] != ' ' || AText[13] != ':' ||
      AText[16] != ':')
    return {};
  for (size_t at : {0, 5, 8, 11, 14, 17})
    if (!IsDigits(AText, at, at == 0 ? 4 : 2)) return {};
  const int month = Number(AText, 5, 2), day = Number(AText, 8, 2);
  // Checks ranges, not the calendar: month 1 to 12, day 1 to 31 in any month, hour up to 24,
  // minute up to 59, second up to 60.
  if (month < 1 || month > 12 || day < 1 || day > 31 || Number(AText, 11, 2) > 24 ||
      Number(AText, 14, 2) > 59 || Number(AText, 17, 2) > 60)
    return {};
  std::string iso(AText);
  // Colons 4 and 7 become dashes and the space at 10 becomes "T": "YYYY:MM:DD hh:mm:ss" turns into
  // "YYYY-MM-DDThh:mm:ss".
  iso[4] = iso[7] = '-';
  iso[10] = 'T';
  return iso;
}

void AppendJsonString(std::string& AOut, std::string_view AText) {
  // Making the text valid UTF-8 first lets bytes from 0x80 up be copied as they are.
  const std::string text = ValidUtf8(AText);
  AOut.reserve(AOut.size() + text.size() + 2);
  AOut += '"';
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"':
        AOut += "\\\"";
        break;
      case '\\':
        AOut += "\\\\";
        break;
      case '\n':
        AOut += "\\n";
        break;
      case '\r':
        AOut += "\\r";
        break;
      case '\t':
        AOut += "\\t";
        break;
      default:
        if (c < 0x20) {
          AOut += "\\u00";
          AOut += kHexDigits[c >> 4];
          AOut += kHexDigits[c & 15];
        } else {
          AOut += ch;
        }
    }
  }
  AOut += '"';
}

}  // namespace zor
