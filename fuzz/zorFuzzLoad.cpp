// Any bytes: find the file class, load, and render every top-level segment's page, writing its
// pictures into the temporary folder (the fuzz script points TMPDIR at a scratch folder).
#include <cstddef>
#include <cstdint>

#include "meta/zorMeta.h"
#include "meta/zorMetaHtml.h"
#include "meta/zorMetaRegistry.h"
#include "startup/zorStartup.h"
#include "zorTestFormat.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zor::InitializeQuillex();
  zor::RegisterMetaFileClass(&zor::test::TzorTestFormatFile::StaticClass());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  zor::TzorMemoryStream stream(std::vector<uint8_t>(AData, AData + ASize));
  const zor::TzorMetaFileClass* fileClass = zor::FindMetaFileClass(stream);
  if (!fileClass) return 0;
  auto file = fileClass->CreateFile();
  try {
    file->LoadFromStream(stream);
  } catch (const std::exception&) {
    // A damaged file keeps what was read; its pages are still rendered below.
  }
  const zor::TzorHTMLImgRec imgRec = zor::ViewerImgRec();
  // Like the viewer, at most MaxReportPages pages per file.
  int pages = 0;
  for (int i = 0; i < file->SegmentCount() && pages < zor::MaxReportPages; ++i) {
    zor::TzorMetaFileSegment* segment = file->GetSegment(i);
    if (segment->SegmentClass().IsInfoSegment()) ++pages;
    std::string page = zor::JoinReportLines(zor::BuildSegmentReport(*segment, imgRec));
    (void)page;
    for (int t = 0; t < segment->GetThumbnailCount(); ++t) segment->GetThumbnailGraphic(t);
  }
  zor::DeleteReportImages();
  return 0;
}
