// "610" maker notes: signature (3), up to 125 bytes of text, then at byte 128 CC BB and a second
// text that runs to the preview; the preview (a JPEG) starts on a 256-byte step from byte 3.
#pragma once

#include <string>

#include "makernote/zorExifMakerNote.h"

namespace zor {

class TzorExifMakerNote610Entry : public TzorExifMakerNoteEntryEx {
 public:
  using inherited = TzorExifMakerNoteEntryEx;
  static const TzorExifMakerNoteEntryClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  using TzorExifMakerNoteEntryEx::TzorExifMakerNoteEntryEx;
  void Clear() override;
  void LoadFromStream(int64_t AStart, TzorExifOffsetArray& AOffsetArray, TzorStream& AStream,
                      TzorExifValueCount ACount) override;
  void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                     TzorHTMLColumns AColumns) override;
  const std::string& Text() const { return FText; }
  const std::string& Text2() const { return FText2; }

 private:
  std::string FText;
  std::string FText2;
};

}  // namespace zor
