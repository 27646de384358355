// The window the plug-in shows in the host's viewer (a tab per information segment of the file
// over a stack of pages, each with a browser showing the segment's report) and the plug-in's root,
// which creates that window and answers the detect-string question from the file-class registry.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "meta/zorQuillexDataSource.h"
#include "shell/zorQuillexTabBar.h"
#include "shell/zorWLXClasses4.h"

namespace zor {

// The tab captions last chosen with the mouse, shared by all windows while the library is loaded:
// each new window starts from it and each closing window leaves its own history in it.
void CreateMouseSelectHistory();
void FreeMouseSelectHistory();
// nullptr outside the library's loaded life.
std::vector<std::string>* SharedMouseSelectHistory();

class TzorVixViewerWin : public TzorWLXForm {
 public:
  using inherited = TzorWLXForm;
  // The window with its page list, tab bar and data source, starting from the shared history.
  TzorVixViewerWin(TzorWLXRoot& ARoot, ui::TzorWindowHandle AParent);

  // 0 when the file showed at least one report tab, else 1; never raises.
  int LoadFromFile(const std::string& AFileName) override;

  ui::TzorPageList& PageList() const { return *FPageList; }
  TzorQuillexTabBar& TabBar() const { return *FTabBar; }
  TzorQuillexDataSource& DataSource() { return FDataSource; }

 protected:
  // Leaves the window's history in the shared one.
  ~TzorVixViewerWin() override;

 private:
  // In the order the window makes them; destroyed the other way round, the data source first, so
  // its segments take their tabs and pages with them while both still exist.
  std::unique_ptr<ui::TzorPageList> FPageList;
  std::unique_ptr<TzorQuillexTabBar> FTabBar;
  TzorQuillexDataSource FDataSource;
};

class TzorVixListerRoot : public TzorWLXRoot {
 public:
  using inherited = TzorWLXRoot;
  using TzorWLXRoot::TzorWLXRoot;

  // When the last window closes, the report pictures of all closed windows are deleted.
  void RemoveLister(TzorWLXForm& AForm) override;
  // The registry's clauses; the host's length limit is applied by the caller.
  std::string GetDetectString(int AMaxLen) override;
  TzorWLXFormClass GetListerClass() const override { return &CreateParented<TzorVixViewerWin>; }
};

}  // namespace zor
