/*
 * Turns the data of PNG chunks into meta items under each chunk object. Fixed-layout chunks are
 * read field by field from tables looked up by chunk type. Text chunks are split into keyword,
 * compression and text, and XMP and hex-coded raw profiles are handed to their readers. eXIf goes
 * to the EXIF reader, and iCCP is inflated and given to the ICC reader; each class is registered
 * through a static class reference built on the first StaticClass call, and problems become
 * warning or error items on the chunk.
 */
#include "png/zorPngChunks.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "exif/zorExifBlock.h"
#include "icc/zorICCProfile.h"
#include "meta/zorMetaHtml.h"
#include "meta/zorMetaItem.h"
#include "platform/zorUtf.h"
#include "png/zorPngVocabulary.h"
#include "xmp/zorXMPPacket.h"

namespace zor {

namespace {

constexpr std::string_view kXMPKeyword = "XML:com.adobe.xmp";
constexpr std::string_view kRawProfilePrefix = "Raw profile type ";
// The signatures an APP1 profile starts with, as in a JPEG segment.
constexpr std::string_view kExifHeader("Exif\0", 5);
constexpr std::string_view kXMPHeader("http://ns.adobe.com/xap/1.0/\0", 29);
// Keywords are 1 to 79 bytes long.
constexpr size_t kMaxKeyword = 79;

std::string Lower(std::string_view AText) {
  // Folds only ASCII A-Z, which is enough for the profile type names compared below.
  std::string lower(AText);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// The text up to the next zero byte from AAt on, and AAt moved past that byte; without a zero
// byte the rest of the data, with AAt at the end and AFound false.
std::string_view NextField(std::string_view AData, size_t& AAt, bool& AFound) {
  const size_t zero = AData.find('\0', AAt);
  AFound = zero != std::string_view::npos;
  const size_t end = AFound ? zero : AData.size();
  std::string_view field = AData.substr(AAt, end - AAt);
  // For "ab\0cd" from 0, the field is "ab" and AAt becomes 3; a second call gives "cd" with AFound
  // false.
  AAt = AFound ? end + 1 : AData.size();
  return field;
}

int HexDigit(char AChar) {
  if (AChar >= '0' && AChar <= '9') return AChar - '0';
  if (AChar >= 'a' && AChar <= 'f') return AChar - 'a' + 10;
  if (AChar >= 'A' && AChar <= 'F') return AChar - 'A' + 10;
  return -1;
}

bool IsSpace(char AChar) {
  return AChar == ' ' || AChar == '\n' || AChar == '\r' || AChar == '\t';
}

// Adds the bytes as a hex dump row.
void AddBytesRow(TzorMetaObject& AOwner, const std::string& AName, const uint8_t* AData, size_t ASize) {
  TzorMetaItem* item = TzorMetaItem::Add(&AOwner, AName, {});
  item->SetSize(static_cast<int64_t>(ASize));
  item->Bytes().Assign(AData, ASize);
}

// The readers of the blocks a raw profile or an APP1 profile holds.
void LoadProfile(TzorMetaObject& AOwner, std::string_view AType, const std::vector<uint8_t>& ABytes,
                 bool AComplete) {
  const std::string type = Lower(AType);
  const auto data = std::string_view(reinterpret_cast<const char*>(ABytes.data()), ABytes.size());
  // EXIF counts both for an "exif" profile and for an APP1 block that opens with the Exif
  // signature. When LoadExifBlock refuses the data, control falls through to the plain bytes row
  // at the end.
  if (type == "exif" || (type == "app1" && data.starts_with(kExifHeader))) {
    TzorMemoryStream stream(ABytes);
    if (LoadExifBlock(AOwner, stream)) return;
  } else if (type == "xmp") {
    LoadXMPPacket(AOwner, ABytes.data(), ABytes.size());
    return;
  } else if (type == "app1" && data.starts_with(kXMPHeader)) {
    // An APP1 XMP block has its namespace signature and zero byte skipped before the packet is
    // read.
    LoadXMPPacket(AOwner, ABytes.data() + kXMPHeader.size(), ABytes.size() - kXMPHeader.size());
    return;
  } else if (type == "icc" || type == "icm") {
    // An incomplete profile reaches the ICC reader marked as truncated.
    LoadICCProfile(AOwner, ABytes.data(), ABytes.size(), !AComplete);
    return;
  } else if (type == "iptc") {
    AddBytesRow(AOwner, "IPTC-IIM data", ABytes.data(), ABytes.size());
    return;
  } else if (type == "8bim") {
    AddBytesRow(AOwner, "Photoshop image resources", ABytes.data(), ABytes.size());
    return;
  }
  // Any other type, and EXIF that failed to load, is shown as raw bytes.
  AddBytesRow(AOwner, "Profile data", ABytes.data(), ABytes.size());
}

}  // namespace

// ---- raw profiles ----

TzorRawProfile DecodeRawProfile(std::string_view AText) {
  // The text is whitespace, a type word, whitespace, a decimal byte count, then hex digits that
  // may be split by whitespace. For example, "\nexif\n 3\n0a1b 2c" gives Type "exif", Declared 3
  // and the bytes 0x0A 0x1B 0x2C.
  TzorRawProfile profile;
  size_t at = 0;
  while (at < AText.size() && IsSpace(AText[at])) ++at;
  const size_t typeStart = at;
  while (at < AText.size() && !IsSpace(AText[at])) ++at;
  profile.Type = std::string(AText.substr(typeStart, at - typeStart));
  while (at < AText.size() && IsSpace(AText[at])) ++at;
  bool digits = false;
  for (; at < AText.size() && AText[at] >= '0' && AText[at] <= '9'; ++at) {
    digits = true;
    // Once Declared passes the 32-bit maximum it stops growing, so a long run of digits cannot
    // overflow; the digits are still consumed.
    if (profile.Declared > std::numeric_limits<uint32_t>::max()) continue;
    profile.Declared = profile.Declared * 10 + static_cast<uint64_t>(AText[at] - '0');
  }
  if (!digits) {
    profile.Problem = "The profile gives no length";
    return profile;
  }
  // Two digits make a byte: the text bounds the bytes, whatever length it declares.
  profile.Bytes.reserve(static_cast<size_t>(std::min<uint64_t>(profile.Declared, (AText.size() - at) / 2)));
  int high = -1;
  // Decoding stops once Declared bytes are gathered, and any further text is ignored.
  for (; at < AText.size() && profile.Bytes.size() < profile.Declared; ++at) {
    const char c = AText[at];
    if (IsSpace(c)) continue;
    const int digit = HexDigit(c);
    if (digit < 0) {
      profile.Problem = "A character that is not a hexadecimal digit stands at offset " + std::to_string(at) +
                        " of the text; the bytes before it are shown";
      break;
    }
    if (high < 0) {
      high = digit;
    } else {
      profile.Bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
      high = -1;
    }
  }
  // Only the first problem is kept, because each later check runs only while Problem is empty.
  if (profile.Problem.empty() && high >= 0)
    profile.Problem = "The digits end in the middle of a byte; the half byte is left out";
  if (profile.Problem.empty() && profile.Bytes.size() < profile.Declared)
    profile.Problem = "The profile declares " + std::to_string(profile.Declared) +
                      " bytes, but its text holds " + std::to_string(profile.Bytes.size());
  return profile;
}

// ---- decoded chunks ----

int64_t TzorPngDecodedChunkClass::DataLimit() const {
  // The data is in the file: it costs no more than the file.
  return std::numeric_limits<int64_t>::max();
}

// ---- image data ----

const TzorPngChunkClass& TzorPngImageDataChunk::StaticClass() {
  static const TzorClassRef<TzorPngImageDataChunk, TzorPngImageDataChunkClass> ref("TzorPngImageDataChunk");
  // The reference is built on the first call and shared by every later one; the other StaticClass
  // methods below work the same way.
  return ref;
}

// ---- fields ----

bool TzorPngFieldsChunkClass::IsChunk(TzorFourCC AType) const {
  const TzorPngChunkType* type = FindPngChunkType(AType);
  // A chunk type counts as a fields chunk when its table gives at least one layout or a summary
  // function.
  return type && (!type->Layouts.empty() || type->Summary);
}

const TzorPngChunkClass& TzorPngFieldsChunk::StaticClass() {
  static const TzorClassRef<TzorPngFieldsChunk, TzorPngFieldsChunkClass> ref("TzorPngFieldsChunk");
  return ref;
}

void TzorPngFieldsChunk::LoadData(TzorMemoryStream& AData) {
  const TzorPngChunkType* type = FindPngChunkType(Type_());
  if (!type) return;
  const auto size = static_cast<uint32_t>(AData.Size());
  std::vector<int64_t> values;
  // FindPngLayout may give a layout whose size differs from the data; it is still used, with a
  // warning that names both lengths.
  if (const TzorPngLayout* layout = FindPngLayout(*type, size)) {
    if (layout->Size != size)
      TzorMetaItem::Add(this, "Length",
                        "The data is " + std::to_string(size) + " bytes long; this chunk holds " +
                            std::to_string(layout->Size),
                        etWarning);
    const uint8_t* data = AData.Memory();
    uint32_t at = 0;
    for (const TzorPngField& field : layout->Fields) {
      // A field that would run past the data is not read, and the loop stops at the first such
      // field.
      if (at + field.Size > size) break;
      // Fields are big-endian and 1, 2 or 4 bytes wide.
      int64_t value = field.Size == 1   ? data[at]
                      : field.Size == 2 ? GetU16BE(data + at)
                                        : GetU32BE(data + at);
      if (field.Format == pffSigned) value = static_cast<int32_t>(value);
      at += field.Size;
      values.push_back(value);
      TzorMetaItem::Add(this, field.Name, PngFieldText(field, value));
    }
    // A layout not read in full gets no summary; when no layout is found, the summary function
    // still runs with no values.
    if (values.size() < layout->Fields.size()) return;
  }
  if (type->Summary) FSummary = type->Summary(values, size);
}

// ---- text ----

const TzorPngChunkClass& TzorPngTextChunk::StaticClass() {
  static const TzorClassRef<TzorPngTextChunk, TzorPngChunkClassOf<TzorPngDecodedChunkClass, FourCC("tEXt"),
                                                                  FourCC("zTXt"), FourCC("iTXt")>>
      ref("TzorPngTextChunk");
  return ref;
}

std::string TzorPngTextChunk::GetName() const {
  // The chunk is named by its keyword once LoadData has read a non-empty one, and otherwise by the
  // inherited name.
  return FKeyword.empty() ? inherited::GetName() : FKeyword;
}

void TzorPngTextChunk::LoadData(TzorMemoryStream& AData) {
  const auto data = std::string_view(reinterpret_cast<const char*>(AData.Memory()), AData.Size());
  size_t at = 0;
  bool found = false;
  const std::string_view keyword = NextField(data, at, found);
  // The keyword is Latin-1 in every text chunk type, so it is converted byte by byte.
  FKeyword = Latin1ToUtf8(keyword);
  if (!found) {
    TzorMetaItem::Add(this, "Keyword", "No zero byte ends the keyword: the chunk holds no text", etError);
    return;
  }
  if (keyword.empty() || keyword.size() > kMaxKeyword)
    TzorMetaItem::Add(this, "Keyword",
                      "A keyword is 1 to 79 bytes long; this one is " + std::to_string(keyword.size()),
                      etWarning);
  // tEXt is plain and zTXt is always compressed, while iTXt carries its own flag and method after
  // the keyword.
  const bool international = Type_() == FourCC("iTXt");
  bool compressed = Type_() == FourCC("zTXt");
  int method = 0;
  if (international) {
    if (data.size() < at + 2) {
      TzorMetaItem::Add(this, "Text", "The chunk ends before its compression flag and method", etError);
      return;
    }
    compressed = data[at] != 0;
    method = static_cast<uint8_t>(data[at + 1]);
    at += 2;
    const std::string_view language = NextField(data, at, found);
    // The translated keyword is read only if the language ended with a zero byte, so found then
    // tells whether both did.
    const std::string_view translated = found ? NextField(data, at, found) : std::string_view();
    if (!language.empty()) TzorMetaItem::Add(this, "Language", RepairUtf8(language));
    if (!translated.empty()) TzorMetaItem::Add(this, "Translated keyword", RepairUtf8(translated));
    if (!found) {
      TzorMetaItem::Add(this, "Text", "No zero byte ends the language or the translated keyword", etError);
      return;
    }
  } else if (compressed) {
    if (data.size() < at + 1) {
      TzorMetaItem::Add(this, "Text", "The chunk ends before its compression method", etError);
      return;
    }
    method = static_cast<uint8_t>(data[at++]);
  }
  // Everything after the header fields is the text, compressed or not.
  std::vector<uint8_t> text(data.begin() + static_cast<ptrdiff_t>(at), data.end());
  bool complete = true;
  if (compressed) {
    // Only method 0 can be inflated; any other method leaves the bytes shown undecoded.
    if (method != 0) {
      TzorMetaItem::Add(this, "Compression method", UnknownValueText(method), etError);
      AddBytesRow(*this, "Compressed text", text.data(), text.size());
      return;
    }
    // Inflate gets complete by reference, and its value later decides whether a raw profile counts
    // as whole.
    text = Inflate(text.data(), text.size(), complete);
  }
  const auto textView = std::string_view(reinterpret_cast<const char*>(text.data()), text.size());
  // The keyword is compared as raw bytes, before any conversion.
  if (keyword == kXMPKeyword) {
    // XMP is UTF-8 whatever the chunk.
    LoadXMPPacket(*this, text.data(), text.size());
  } else if (keyword.starts_with(kRawProfilePrefix)) {
    TzorRawProfile profile = DecodeRawProfile(textView);
    TzorMetaItem::Add(this, "Profile", profile.Type + ", " + std::to_string(profile.Bytes.size()) + " bytes");
    if (!profile.Problem.empty()) TzorMetaItem::Add(this, "Profile", profile.Problem, etWarning);
    // The profile type is taken from the keyword after the prefix, not from the text. The profile
    // counts as complete only when both inflation and hex decoding succeeded.
    LoadProfile(*this, keyword.substr(kRawProfilePrefix.size()), profile.Bytes,
                complete && profile.Problem.empty());
  } else {
    // iTXt text is UTF-8 and is only repaired; tEXt and zTXt text is Latin-1 and is converted.
    FSummary = international ? RepairUtf8(textView) : Latin1ToUtf8(textView);
  }
}

// ---- EXIF ----

const TzorPngChunkClass& TzorPngExifChunk::StaticClass() {
  static const TzorClassRef<TzorPngExifChunk, TzorPngChunkClassOf<TzorPngDecodedChunkClass, FourCC("eXIf")>>
      ref("TzorPngExifChunk");
  return ref;
}

void TzorPngExifChunk::LoadData(TzorMemoryStream& AData) {
  // When LoadExifBlock refuses the data, a warning is added and the inherited loading handles the
  // chunk instead.
  if (LoadExifBlock(*this, AData)) return;
  TzorMetaItem::Add(this, "EXIF", "No TIFF header opens the data", etWarning);
  inherited::LoadData(AData);
}

// ---- ICC profile ----

const TzorPngChunkClass& TzorPngICCChunk::StaticClass() {
  static const TzorClassRef<TzorPngICCChunk, TzorPngChunkClassOf<TzorPngDecodedChunkClass, FourCC("iCCP")>>
      ref("TzorPngICCChunk");
  return ref;
}

void TzorPngICCChunk::LoadData(TzorMemoryStream& AData) {
  const auto data = std::string_view(reinterpret_cast<const char*>(AData.Memory()), AData.Size());
  size_t at = 0;
  bool found = false;
  // The profile name before the first zero byte becomes the summary, read as Latin-1.
  FSummary = Latin1ToUtf8(NextField(data, at, found));
  // A compression method byte must follow the name's zero byte.
  if (!found || at >= data.size()) {
    TzorMetaItem::Add(this, "Profile", "The chunk ends before its compression method", etError);
    return;
  }
  const int method = static_cast<uint8_t>(data[at++]);
  const auto* compressed = reinterpret_cast<const uint8_t*>(data.data() + at);
  if (method != 0) {
    TzorMetaItem::Add(this, "Compression method", UnknownValueText(method), etError);
    AddBytesRow(*this, "Compressed profile", compressed, data.size() - at);
    return;
  }
  bool complete = true;
  const std::vector<uint8_t> profile = Inflate(compressed, data.size() - at, complete);
  // A profile whose inflation did not finish is passed on as truncated.
  LoadICCProfile(*this, profile.data(), profile.size(), !complete);
}

}  // namespace zor
