#include "shell/zorQuillexTabBar.h"

#include <algorithm>

#include "meta/zorMetaHtml.h"

namespace zor {

TzorQuillexTabBar::TzorQuillexTabBar(ui::TzorToolkit& AToolkit, ui::TzorWindowHandle AParent)
    : FToolkit(AToolkit), FTabBar(AToolkit.CreateTabBar(AParent, *this)) {}

TzorQuillexTabBar::~TzorQuillexTabBar() {
  SetDataSource(nullptr);
}

TzorQuillexDataSource* TzorQuillexTabBar::DataSource() const {
  return FDataSourceClient ? FDataSourceClient->DataSource() : nullptr;
}

void TzorQuillexTabBar::SetDataSource(TzorQuillexDataSource* ADataSource) {
  if (ADataSource == DataSource()) return;
  FDataSourceClient.reset();
  if (!ADataSource) return;
  FDataSourceClient = std::make_unique<TzorQuillexDataSourceClient>(
      ADataSource,
      [this](TzorMetaFile* AMetaFile, TzorMetaObject* AObject, TzorMetaObjectEvent AEvent, int32_t AParam) {
        SegmentNotification(AMetaFile, AObject, AEvent, AParam);
      },
      // The data source went first and detached the client: nothing is left to unbind from.
      [this] { FDataSourceClient.reset(); });
}

void TzorQuillexTabBar::SegmentNotification(TzorMetaFile* AMetaFile, TzorMetaObject* AObject,
                                            TzorMetaObjectEvent AEvent, int32_t AParam) {
  auto* segment = MetaCast<TzorMetaFileSegment>(AObject);
  if (!segment) return;
  if (AEvent == moeCreate) {
    if (!segment->SegmentClass().IsInfoSegment()) return;
    const int index = FTabBar->AddTab(segment->GetName(), segment);
    if (ui::TzorPageList* pages = FTabBar->PageList()) {
      FToolkit.CreateBrowser(pages->Page(index));
      // A report that fails passes its exception on: the loading call reports the failure.
      BuildReport(*segment);
    }
  } else if (AEvent == moeDestroy) {
    const int index = FindTab(segment);
    if (index >= 0) FTabBar->DeleteTab(index);
  }
}

int TzorQuillexTabBar::FindTab(const TzorMetaObject* ASegment) const {
  const void* reference = static_cast<const TzorMetaFileSegment*>(ASegment);
  for (int i = 0; i < FTabBar->TabCount(); ++i)
    if (FTabBar->TabReference(i) == reference) return i;
  return -1;
}

void TzorQuillexTabBar::BuildReport(TzorMetaFileSegment& ASegment) {
  const int index = FindTab(&ASegment);
  ui::TzorPageList* pages = FTabBar->PageList();
  if (index < 0 || !pages || index >= pages->PageCount()) return;
  ui::TzorBrowser* browser = FToolkit.FindBrowser(pages->Page(index));
  if (!browser) return;
  browser->LoadHtml(JoinReportLines(BuildSegmentReport(ASegment, ViewerImgRec())));
}

void TzorQuillexTabBar::SelectLastMouseSelect() {
  // A copy: selecting runs the selection check, which may touch the history.
  const std::vector<std::string> history = FMouseSelectHistory;
  for (const std::string& caption : history)
    for (int i = 0; i < FTabBar->TabCount(); ++i)
      if (FTabBar->TabCaption(i) == caption) {
        FTabBar->SelectTab(i);
        return;
      }
}

void TzorQuillexTabBar::TabBarMouseDown(const std::function<void()>& ADefault) {
  struct TzorMouseSelectScope {
    bool& Flag;
    explicit TzorMouseSelectScope(bool& AFlag) : Flag(AFlag) { Flag = true; }
    ~TzorMouseSelectScope() { Flag = false; }
  } scope(FMouseSelect);
  ADefault();
}

bool TzorQuillexTabBar::TabSelecting(int AIndex) {
  if (!FMouseSelect) return true;
  try {
    const std::string caption = FTabBar->TabCaption(AIndex);
    FMouseSelectHistory.erase(std::remove(FMouseSelectHistory.begin(), FMouseSelectHistory.end(), caption),
                              FMouseSelectHistory.end());
    FMouseSelectHistory.insert(FMouseSelectHistory.begin(), caption);
  } catch (...) {
    // The history is a convenience; the user's choice of tab stands without it.
  }
  return true;
}

}  // namespace zor
