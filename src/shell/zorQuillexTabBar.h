// The viewer's tab bar: one tab and page per information segment of the data source's file. A
// page gets its browser and report when its tab is first shown, so a file of a thousand segments
// costs one report when it loads; the pictures of a segment's page are deleted when the segment
// goes. At most MaxReportPages segments get a tab; the rest are counted on one closing tab. It also
// remembers which tab captions the user chose with the mouse, so the next file opens on the same
// kind of segment.
#pragma once

#include <memory>
#include <string>
#include <vector>
#include <unordered_set>

#include "meta/zorQuillexDataSource.h"
#include "shell/ui/zorToolkit.h"

namespace zor {

class TzorQuillexTabBar : private ui::TzorTabBarListener {
 public:
  // A tab bar along the top of AParent, with an empty history and no data source.
  TzorQuillexTabBar(ui::TzorToolkit& AToolkit, ui::TzorWindowHandle AParent);
  ~TzorQuillexTabBar();
  TzorQuillexTabBar(const TzorQuillexTabBar&) = delete;
  TzorQuillexTabBar& operator=(const TzorQuillexTabBar&) = delete;

  // The toolkit's tab bar behind it: tabs, selection and the linked page list.
  ui::TzorTabBar& Tabs() const { return *FTabBar; }

  TzorQuillexDataSource* DataSource() const;
  // Unbinding removes the tabs of the old data source's segments; binding adds tabs for the
  // segments the new one already holds.
  void SetDataSource(TzorQuillexDataSource* ADataSource);

  // Tab captions chosen with the mouse, most recent first, without duplicates.
  const std::vector<std::string>& MouseSelectHistory() const { return FMouseSelectHistory; }
  void SetMouseSelectHistory(const std::vector<std::string>& AHistory) { FMouseSelectHistory = AHistory; }
  // Selects the first tab captioned like the most recent history entry that has such a tab; leaves
  // the selection alone when none has.
  void SelectLastMouseSelect();

  // While a hold lives, tabs are added and chosen without building pages: a file that loads builds
  // only the page its selection ends on, with ShowSelectedPage after the hold.
  class TzorPageHold {
   public:
    explicit TzorPageHold(TzorQuillexTabBar& ABar) : FBar(ABar) { ++FBar.FPageHolds; }
    ~TzorPageHold() { --FBar.FPageHolds; }
    TzorPageHold(const TzorPageHold&) = delete;
    TzorPageHold& operator=(const TzorPageHold&) = delete;

   private:
    TzorQuillexTabBar& FBar;
  };
  // Builds the selected tab's page unless it was built before; a failing report raises.
  void ShowSelectedPage();

 private:
  void SegmentNotification(TzorMetaFile* AMetaFile, TzorMetaObject* AObject, TzorMetaObjectEvent AEvent,
                           int32_t AParam);
  // Segments come and go in file order or its reverse, so the ends are looked at first.
  int FindTab(const TzorMetaObject* ASegment) const;
  // Gives the page at AIndex its browser and report, once.
  void ShowPage(int AIndex);
  // The closing tab's index, -1 when no segment was left out.
  int LeftOutTab() const;
  void CountLeftOut();
  void UncountLeftOut();
  void ShowLeftOut();

  void TabBarMouseDown(const std::function<void()>& ADefault) override;
  bool TabSelecting(int AIndex) override;

  ui::TzorToolkit& FToolkit;
  std::unique_ptr<ui::TzorTabBar> FTabBar;
  bool FMouseSelect = false;
  int FPageHolds = 0;
  std::vector<std::string> FMouseSelectHistory;

  // Segments that have a tab; what is not in here has none, found without a search.
  std::unordered_set<const TzorMetaObject*> FTabbed;
  // Information segments beyond MaxReportPages, and the count the closing page last showed (it is
  // written when the tab is selected, so a flood of segments does not rebuild it for every one).
  int64_t FLeftOut = 0;
  int64_t FLeftOutShown = -1;
  std::unique_ptr<TzorQuillexDataSourceClient> FDataSourceClient;
};

}  // namespace zor
