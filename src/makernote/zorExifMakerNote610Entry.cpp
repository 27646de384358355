/*
 * Reads "610" maker notes. Reading starts where the base load leaves the raw copy after the
 * signature: up to 125 bytes become the first text, and a JPEG found at 256-byte steps becomes the
 * thumbnail. When a CC BB marker follows the first text, the bytes from there up to that picture
 * become the second text. An exception keeps whatever was already set.
 */
#include "makernote/zorExifMakerNote610Entry.h"

#include <algorithm>

#include "meta/zorMetaHtml.h"
#include "platform/zorPlatform.h"

namespace zor {

namespace {

// Converts the bytes from AFrom up to, but not including, ATo from ANSI to UTF-8, so callers must
// keep AFrom <= ATo <= the data size.
std::string AnsiText(const TzorMemoryStream& ARaw, int64_t AFrom, int64_t ATo) {
  return platform::AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(ARaw.Memory() + AFrom),
                                               static_cast<size_t>(ATo - AFrom)));
}

}  // namespace

const TzorExifMakerNoteEntryClass& TzorExifMakerNote610Entry::StaticClass() {
  static const TzorExifClassRef<TzorExifMakerNote610Entry,
                                TzorMakerNoteSignatures<TzorExifMakerNoteEntryClass, "610">>
      ref("TzorExifMakerNote610Entry");
  return ref;
}

void TzorExifMakerNote610Entry::Clear() {
  FText.clear();
  FText2.clear();
  TzorExifMakerNoteEntryEx::Clear();
}

void TzorExifMakerNote610Entry::LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray,
                                               TzorStream& AStream, TzorExifValueCount ACount) {
  TzorExifMakerNoteEntryEx::LoadFromStream(AStart, AOffsetArray, AStream, ACount);
  try {
    TzorMemoryStream& raw = Raw();
    const int64_t textStart = raw.Position();
    const int64_t afterText = std::min(raw.Size(), textStart + 125);
    FText = AnsiText(raw, textStart, afterText);
    // end is the data's end until a preview is found, then the preview's first byte. With a 3-byte
    // signature afterText is 128, so the tries are 128, 384, 640 and on, each made only while more
    // than four bytes remain after it.
    int64_t end = raw.Size();
    // The preview starts on a 256-byte step from the text's first byte.
    for (int64_t at = afterText; raw.Size() - at > 4; at += 256) {
      const uint8_t* bytes = raw.Memory() + at;
      if (IsJpegStart(bytes)) {
        CopyThumbnail(*this, raw, at);
        end = at;
        break;
      }
    }
    // Requiring afterText + 2 <= end keeps both marker reads inside the data.
    if (afterText + 2 <= end && raw.Memory()[afterText] == 0xCC && raw.Memory()[afterText + 1] == 0xBB)
      FText2 = AnsiText(raw, afterText + 2, end);
  } catch (const std::exception&) {
    // What was read stays.
  }
}

void TzorExifMakerNote610Entry::FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                                              const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns) {
  if (FText2.empty()) {
    AStrings.push_back(AHtmlTab + "&nbsp;");
    return;
  }
  std::vector<std::string> lines;
  size_t from = 0;
  // Lines break at CR, LF or CR LF, so "a\r\nb\n" yields "<pre>a<br />" and then "b</pre>".
  for (size_t at = 0; at <= FText2.size(); ++at) {
    if (at < FText2.size() && FText2[at] != '\r' && FText2[at] != '\n') continue;
    // A line break at the very end ends the last line; it starts no empty one.
    if (at == FText2.size() && from == at && !lines.empty()) break;
    lines.push_back(FText2.substr(from, at - from));
    if (at + 1 < FText2.size() && FText2[at] == '\r' && FText2[at + 1] == '\n') ++at;
    from = at + 1;
  }
  for (size_t i = 0; i < lines.size(); ++i)
    AStrings.push_back((i == 0 ? "<pre>" : "") + HtmlEscape(lines[i]) +
                       (i + 1 == lines.size() ? "</pre>" : "<br />"));
}

}  // namespace zor
