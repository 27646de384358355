// The rows of a report as scripts see them: the nodes the pages show, each with the group it
// belongs to ("EXIF/IFD0", "MakerNote/Olympus", "XMP/dc") and its value as data. --tags, --json and
// the facts of the run's index all walk the tree through here, so they agree on what a row is.
//
// The formats' own classes say how their rows read (a directory of EXIF entries, a property set,
// an XMP packet); the walker asks them through their public interfaces and never changes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "meta/zorMeta.h"

namespace zor {

// Where a row's value as data comes from.
enum class TzorQuillexRawKind {
  rkNone,  // no typed form known: null
  rkText,  // Text, without trailing NULs and blanks
  rkExif,  // the EXIF entry Node
  rkOLE2,  // the OLE2 property Node (its value or vector child)
};

// One row. The texts are the cells the page shows; Node is the tree node behind the row (nullptr
// for the rows a page writes of its own, such as an EXIF block's byte order).
struct TzorQuillexEntry {
  std::string Group, Name, Id, Type, Size, Offset, Value;
  TzorMetaObject* Node = nullptr;
  TzorQuillexRawKind RawKind = TzorQuillexRawKind::rkNone;
  std::string_view RawText;  // for rkText; valid while the row is being visited
  // Whether the row says something of its own (a value or an identifier) rather than heading the
  // rows below it. --tags lists only these.
  bool IsEntry() const { return !Value.empty() || !Id.empty(); }
};

// Receives the rows in tree order: Enter for a row, then its children's rows, then Leave.
class TzorQuillexEntrySink {
 public:
  virtual ~TzorQuillexEntrySink() = default;
  virtual void Enter(const TzorQuillexEntry& AEntry) = 0;
  virtual void Leave() {}
};

// Walks the rows of one information segment, the segment's own row first (its group is the
// segment's: ACaption, the tab's caption, as a group name).
void WalkEntries(TzorMetaFileSegment& ASegment, const std::string& ACaption, TzorQuillexEntrySink& ASink);

// The group of a segment's own rows, from its caption: "RIFF" for every RIFF form, "Photoshop"
// for Photoshop's resources, the caption trimmed otherwise.
std::string SegmentGroup(std::string_view ACaption);

// The maker-note group of a camera's Make: "MakerNote/" and the maker's usual name ("OLYMPUS
// OPTICAL CO.,LTD" gives "MakerNote/Olympus"); "MakerNote" without a Make.
std::string MakerNoteGroup(std::string_view AMake);

// Bounds on what one raw value writes: bytes in hexadecimal, items of an array, characters of a
// text. Past them, the row states the full length ("rawLength").
inline constexpr size_t kMaxRawBytes = 256;
inline constexpr size_t kMaxRawItems = 1024;
inline constexpr size_t kMaxRawText = 65536;

// Appends the row's value as JSON (null, a number, a string, an array) and gives the full length
// of what was cut, or -1 when nothing was.
int64_t AppendRawJson(std::string& AOut, const TzorQuillexEntry& AEntry);

// An EXIF date and time "YYYY:MM:DD hh:mm:ss" as ISO 8601 "YYYY-MM-DDThh:mm:ss"; empty when the
// text is no such time (blank or damaged).
std::string ExifTimeToIso(std::string_view AText);

// Appends AText as a JSON string literal (quotes included), bytes that are not UTF-8 as U+FFFD.
void AppendJsonString(std::string& AOut, std::string_view AText);

}  // namespace zor
