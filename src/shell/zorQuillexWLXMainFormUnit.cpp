/*
 * Implements the viewer window and the plug-in's root, plus the mouse-select history that all
 * windows share. The window's constructor links the tab bar to its page list and data source and
 * seeds the tab bar from the shared history. Its destructor writes the tab bar's history back.
 * LoadFromFile sets the file name while page building is held, then shows the selected page and
 * reports success only if an info segment was found.
 */
#include "shell/zorQuillexWLXMainFormUnit.h"

#include "meta/zorMetaRegistry.h"
#include "meta/zorMetaReportImages.h"

namespace zor {

namespace {
// Null until CreateMouseSelectHistory runs and again after FreeMouseSelectHistory, so every user
// has to check it.
std::unique_ptr<std::vector<std::string>> GMouseSelectHistory;
}

void CreateMouseSelectHistory() {
  GMouseSelectHistory = std::make_unique<std::vector<std::string>>();
}

void FreeMouseSelectHistory() {
  GMouseSelectHistory.reset();
}

std::vector<std::string>* SharedMouseSelectHistory() {
  return GMouseSelectHistory.get();
}

// ---- TzorVixViewerWin ----

TzorVixViewerWin::TzorVixViewerWin(TzorWLXRoot& ARoot, ui::TzorWindowHandle AParent)
    : TzorWLXForm(ARoot, AParent),
      FPageList(Toolkit().CreatePageList(Handle())),
      FTabBar(std::make_unique<TzorQuillexTabBar>(Toolkit(), Handle())) {
  FTabBar->Tabs().LinkPageList(FPageList.get());
  FTabBar->SetDataSource(&FDataSource);
  if (std::vector<std::string>* history = SharedMouseSelectHistory())
    FTabBar->SetMouseSelectHistory(*history);
}

TzorVixViewerWin::~TzorVixViewerWin() {
  if (std::vector<std::string>* history = SharedMouseSelectHistory())
    *history = FTabBar->MouseSelectHistory();
}

int TzorVixViewerWin::LoadFromFile(const std::string& AFileName) {
  // Starts from the base class's answer and is lowered to 0 below only when an info segment
  // exists. A failure after this point keeps this value.
  int result = inherited::LoadFromFile(AFileName);
  try {
    {
      // Of all the pages only the one finally selected is built now; the others when first shown.
      TzorQuillexTabBar::TzorPageHold hold(*FTabBar);
      FDataSource.SetMetaFileName(AFileName);
      // Reselects the last mouse-chosen tab only when the file was read as a meta file.
      if (FDataSource.MetaFile()) FTabBar->SelectLastMouseSelect();
    }
    // Runs after the hold has been released, so only the selected page gets built.
    FTabBar->ShowSelectedPage();
    if (TzorMetaFile* file = FDataSource.MetaFile()) {
      for (int i = 0; i < file->SegmentCount(); ++i)
        if (file->GetSegment(i)->SegmentClass().IsInfoSegment()) {
          // One info segment is enough for the host to show the window.
          result = 0;
          break;
        }
    }
  } catch (...) {
    // Unreadable, unrecognised or damaged beyond reading: the host hears "nothing to show".
  }
  return result;
}

// ---- TzorVixListerRoot ----

void TzorVixListerRoot::RemoveLister(TzorWLXForm& AForm) {
  inherited::RemoveLister(AForm);
  // Counts after the base has unlisted the form, so the images go only when this was the last
  // window.
  if (Count() == 0) DeleteReportImages();
}

std::string TzorVixListerRoot::GetDetectString(int AMaxLen) {
  // AMaxLen is ignored here.
  return BuildRegistryDetectString();
}

}  // namespace zor
