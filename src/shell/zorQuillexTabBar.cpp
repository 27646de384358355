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
    // Once segments are left out, later ones are too: the closing tab stays the last one.
    if (FLeftOut > 0 || static_cast<int>(FTabbed.size()) >= MaxReportPages) {
      CountLeftOut();
      return;
    }
    const int index = FTabBar->AddTab(segment->GetName(), segment);
    FTabbed.insert(segment);
    if (ui::TzorPageList* pages = FTabBar->PageList()) {
      FToolkit.CreateBrowser(pages->Page(index));
      // A report that fails passes its exception on: the loading call reports the failure.
      BuildReport(*segment);
    }
  } else if (AEvent == moeDestroy) {
    if (FTabbed.count(segment) == 0) {
      if (segment->SegmentClass().IsInfoSegment()) UncountLeftOut();
      return;
    }
    const int index = FindTab(segment);
    FTabbed.erase(segment);
    if (index >= 0) FTabBar->DeleteTab(index);
  }
}

int TzorQuillexTabBar::FindTab(const TzorMetaObject* ASegment) const {
  const void* reference = static_cast<const TzorMetaFileSegment*>(ASegment);
  if (!FTabbed.count(ASegment)) return -1;
  const int count = FTabBar->TabCount();
  const int last = LeftOutTab() >= 0 ? count - 2 : count - 1;
  if (last >= 0 && FTabBar->TabReference(last) == reference) return last;
  if (count > 0 && FTabBar->TabReference(0) == reference) return 0;
  for (int i = 1; i < last; ++i)
    if (FTabBar->TabReference(i) == reference) return i;
  return -1;
}

int TzorQuillexTabBar::LeftOutTab() const {
  const int last = FTabBar->TabCount() - 1;
  return FLeftOut > 0 && last >= 0 && FTabBar->TabReference(last) == this ? last : -1;
}

void TzorQuillexTabBar::CountLeftOut() {
  if (FLeftOut++ > 0) return;
  FLeftOutShown = -1;
  const int index = FTabBar->AddTab(kLeftOutSegmentsCaption, this);
  if (ui::TzorPageList* pages = FTabBar->PageList()) {
    FToolkit.CreateBrowser(pages->Page(index));
    ShowLeftOut();
  }
}

void TzorQuillexTabBar::UncountLeftOut() {
  if (FLeftOut <= 0) return;
  const int index = LeftOutTab();
  if (--FLeftOut > 0) return;
  if (index >= 0) FTabBar->DeleteTab(index);
}

void TzorQuillexTabBar::ShowLeftOut() {
  const int index = LeftOutTab();
  ui::TzorPageList* pages = FTabBar->PageList();
  if (index < 0 || !pages || index >= pages->PageCount() || FLeftOutShown == FLeftOut) return;
  ui::TzorBrowser* browser = FToolkit.FindBrowser(pages->Page(index));
  if (!browser) return;
  browser->LoadHtml(JoinReportLines(BuildLeftOutSegmentsReport(FLeftOut)));
  FLeftOutShown = FLeftOut;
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
  // The closing page shows the count as it is now, not as it was when its tab came.
  if (AIndex == LeftOutTab()) ShowLeftOut();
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
