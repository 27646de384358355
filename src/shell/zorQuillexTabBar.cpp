#include "shell/zorQuillexTabBar.h"

#include <algorithm>

#include "meta/zorMetaHtml.h"
#include "meta/zorMetaReportImages.h"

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
    int index;
    {
      // A first tab is selected as it is added: its page is built below, where a failure is heard.
      TzorPageHold hold(*this);
      index = FTabBar->AddTab(segment->GetName(), segment);
    }
    FTabbed.insert(segment);
    // A report that fails passes its exception on: the loading call reports the failure.
    if (FPageHolds == 0 && index == FTabBar->SelectedTab()) ShowPage(index);
  } else if (AEvent == moeDestroy) {
    if (FTabbed.count(segment) == 0) {
      if (segment->SegmentClass().IsInfoSegment()) UncountLeftOut();
    } else {
      const int index = FindTab(segment);
      FTabbed.erase(segment);
      if (index >= 0) FTabBar->DeleteTab(index);
    }
    // The page went with its tab, so no browser shows the pictures any more.
    DeleteReportImagesOf(segment);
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
    FToolkit.CreateBrowser(pages->Page(index), ViewerPictureFolder());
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

void TzorQuillexTabBar::ShowPage(int AIndex) {
  ui::TzorPageList* pages = FTabBar->PageList();
  if (!pages || AIndex < 0 || AIndex >= pages->PageCount() || AIndex >= FTabBar->TabCount()) return;
  const void* reference = FTabBar->TabReference(AIndex);
  const ui::TzorWindowHandle page = pages->Page(AIndex);
  // The closing tab has a page of its own; a page with a browser was built before.
  if (reference == this || FToolkit.FindBrowser(page)) return;
  auto& segment = *const_cast<TzorMetaFileSegment*>(static_cast<const TzorMetaFileSegment*>(reference));
  // The segment owns the pictures its page writes: they go when it goes.
  const TzorHTMLImgRec imgRec = ViewerImgRec(&segment);
  ui::TzorBrowser& browser = FToolkit.CreateBrowser(page, imgRec.ImgFolder);
  browser.LoadHtml(JoinReportLines(BuildSegmentReport(segment, imgRec)));
}

void TzorQuillexTabBar::ShowSelectedPage() {
  ShowPage(FTabBar->SelectedTab());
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
  if (FPageHolds == 0) {
    try {
      ShowPage(AIndex);
    } catch (...) {
      // The user chose the tab: it is shown, with what its page holds, even when the report failed.
    }
  }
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
