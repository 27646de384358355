/*
 * Tests the viewer window that TzorVixListerRoot creates, driven through a headless toolkit so
 * that tabs, pages, browsers, focus and window counts can be inspected directly. The fixture
 * points TMPDIR at a scratch folder and registers the two test metadata formats. It also creates
 * the shared mouse-selection history before any viewer exists, and TearDown undoes all of this.
 * Each test writes a small file in a test format, loads it with LoadFromFile and checks the
 * resulting tab captions, the pages that were built and their report HTML. Other tests cover the
 * selection history that chooses the opening tab and the picture files reports leave in the
 * temporary folder.
 */
#include "shell/zorQuillexWLXMainFormUnit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "meta/zorMetaHtml.h"
#include "meta/zorMetaRegistry.h"
#include "meta/zorMetaReportImages.h"
#include "shell/ui/headless/zorHeadlessToolkit.h"
#include "zorShellTestFiles.h"
#include "zorTestFiles.h"
#include "zorTestFormat.h"

namespace zor {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ui::TzorWindowHandle;

class ViewerWin : public ::testing::Test {
 protected:
  void SetUp() override {
    // The previous TMPDIR is kept so TearDown can put it back, or unset it when there was none.
    if (const char* tmp = std::getenv("TMPDIR")) SavedTmpDir = tmp;
    ::setenv("TMPDIR", Temp.Path().c_str(), 1);
    // The registry is cleared before registering, so only the two test formats can recognise
    // files. The detect string checked in the last test depends on this.
    ClearMetaFileClassRegistry();
    RegisterMetaFileClass(&test::TzorTestFormatFile::StaticClass());
    RegisterMetaFileClass(&test::TzorReportFailFile::StaticClass());
    // The shared history must exist before any viewer is created, because each new viewer copies
    // it when it is created.
    CreateMouseSelectHistory();
    Root = new TzorVixListerRoot(Toolkit);
    Host = Toolkit.CreateHostWindow("TLister");
  }
  void TearDown() override {
    // Listers still open at the end are freed one at a time from index 0. The loop stops only once
    // each Free has taken its lister out of the root's count.
    if (TzorWLXRoot* root = WLXRoot())
      while (root->Count() > 0) root->GetLister(0)->Free();
    // The order mirrors SetUp: windows go first, then the hook, the history, the registry and the
    // report pictures, and TMPDIR is restored last.
    FreeWLXRoot();
    RemoveKeyboardHook();
    FreeMouseSelectHistory();
    ClearMetaFileClassRegistry();
    DeleteReportImages();
    if (SavedTmpDir.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", SavedTmpDir.c_str(), 1);
  }

  // A null form is turned into an exception so a test never binds a reference to null. The
  // static_cast relies on the root creating viewer windows, which the last test confirms with
  // dynamic_cast.
  TzorVixViewerWin& NewViewer() {
    TzorWLXForm* form = Root->CreateLister(Host);
    if (!form) throw std::runtime_error("no window was created");
    return static_cast<TzorVixViewerWin&>(*form);
  }
  // Encodes the records with the test format and writes them under Files. It returns the path, so
  // writing the same name again replaces the content.
  std::string File(const std::string& AName, const std::vector<std::pair<char, std::string>>& ARecords) {
    return Files.Write(AName, test::TestFormatBytes(ARecords));
  }
  // The headless tab bar is looked up by the viewer's window handle and dereferenced without a
  // check, so it must exist for every viewer.
  ui::TzorHeadlessTabBar& Bar(const TzorVixViewerWin& AViewer) {
    return *Toolkit.FindTabBar(AViewer.Handle());
  }
  // Reads the captions in tab order. Tests compare this list, which shows only the segments that
  // got a tab.
  std::vector<std::string> Captions(const TzorVixViewerWin& AViewer) {
    std::vector<std::string> captions;
    for (int i = 0; i < Bar(AViewer).TabCount(); ++i) captions.push_back(Bar(AViewer).TabCaption(i));
    return captions;
  }
  // Returns null until a page's browser has been built. Tests use a null result to mean that page
  // was never shown.
  ui::TzorHeadlessBrowser* Browser(const TzorVixViewerWin& AViewer, int AIndex) {
    return Toolkit.FindHeadlessBrowser(AViewer.PageList().Page(AIndex));
  }
  // Each tab stores its segment as an untyped const reference. It is cast back here so the
  // expected report can be built from the same segment the viewer used.
  TzorMetaFileSegment* Segment(const TzorVixViewerWin& AViewer, int AIndex) {
    return const_cast<TzorMetaFileSegment*>(
        static_cast<const TzorMetaFileSegment*>(Bar(AViewer).TabReference(AIndex)));
  }

  // Files holds the input files, and Temp becomes TMPDIR, so every report picture lands below
  // Temp.
  test::ScratchFolder Files;
  test::ScratchFolder Temp;
  std::string SavedTmpDir;
  // Members are destroyed in reverse order, so the toolkit goes before both scratch folders.
  ui::TzorHeadlessToolkit Toolkit;
  TzorVixListerRoot* Root = nullptr;
  TzorWindowHandle Host = ui::kNoWindow;
};

// ---- tabs, pages and reports ----

TEST_F(ViewerWin, EachInformationSegmentGetsATabAndAPageBuiltWhenFirstShown) {
  TzorVixViewerWin& viewer = NewViewer();
  // 'I' records give information segments captioned "Info " plus their text. The 'H' record is
  // hidden and gets no tab, which is why four records give three tabs.
  const std::string file =
      File("mixed.zqtf", {{'I', "ab"}, {'H', ""}, {'T', test::TinyBitmap()}, {'X', "xyz"}});
  ASSERT_EQ(viewer.LoadFromFile(file), 0);

  EXPECT_THAT(Captions(viewer), ElementsAre("Info ab", "TzorTestThumbSegment", "TzorTestExtraSegment"));
  ASSERT_EQ(viewer.PageList().PageCount(), 3);
  EXPECT_EQ(Bar(viewer).SelectedTab(), 0);
  // Only the page on show is built; the thumbnail's page, not yet shown, has written nothing.
  EXPECT_NE(Browser(viewer, 0), nullptr);
  EXPECT_EQ(Browser(viewer, 1), nullptr);
  EXPECT_EQ(Browser(viewer, 2), nullptr);
  // No picture has been written yet, because the thumbnail's report is only built when its tab is
  // first shown.
  EXPECT_THAT(test::ReportFilesBelow(Temp.Path()), IsEmpty());

  // Visiting 1, 2, 0 and then 1 again revisits pages already built. A load count of 1 each then
  // shows that revisiting a page does not rebuild it.
  for (int i : {1, 2, 0, 1}) Bar(viewer).SelectTabWithKeyboard(i);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(Captions(viewer)[static_cast<size_t>(i)]);
    ui::TzorHeadlessBrowser* browser = Browser(viewer, i);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->LoadCount(), 1) << "each page is built once";
    EXPECT_EQ(browser->Html(), JoinReportLines(BuildSegmentReport(*Segment(viewer, i), ViewerImgRec())));
    EXPECT_EQ(browser->PictureFolder(), ViewerPictureFolder());
  }
  // The pictures go to the viewer's own folder inside the temporary folder.
  const std::string folder = ViewerPictureFolder();
  // rfind with position 0 works as a starts-with test. The folder must begin with the prefix
  // inside Temp.
  ASSERT_EQ(folder.rfind(Temp.Path() + "zorQuillex-pictures-", 0), 0u) << folder;
  EXPECT_THAT(Browser(viewer, 1)->Html(),
              ::testing::HasSubstr("file://" + folder + "zorMetaTempFile0000.bmp"));
  EXPECT_THAT(test::ReportFilesBelow(folder), ElementsAre("zorMetaTempFile0000.bmp"));
  EXPECT_EQ(viewer.DataSource().MetaFileName(), file);
}

TEST_F(ViewerWin, AFileOfManySegmentsBuildsOnlyThePageItOpensOn) {
  // All 200 segments share the caption "Info x" except number 150. Putting its caption in the
  // history makes it the tab the file opens on.
  std::vector<std::pair<char, std::string>> records(200, {'I', "x"});
  records[150] = {'I', "chosen"};
  *SharedMouseSelectHistory() = {"Info chosen"};
  TzorVixViewerWin& viewer = NewViewer();
  ASSERT_EQ(viewer.LoadFromFile(File("many.zqtf", records)), 0);
  EXPECT_EQ(Bar(viewer).SelectedTab(), 150);
  int built = 0;
  for (int i = 0; i < viewer.PageList().PageCount(); ++i) built += Browser(viewer, i) != nullptr;
  // Only page 150 is built. Tab 0, which the bar selected first on its own, never got a page.
  EXPECT_EQ(built, 1) << "not even the first tab's page, which the bar selected on its own";
  ASSERT_NE(Browser(viewer, 150), nullptr);
  EXPECT_THAT(Browser(viewer, 150)->Html(), ::testing::HasSubstr("<h1>Info chosen</h1>"));
}

TEST_F(ViewerWin, LoadResultsTellWhetherTheFileShowedATab) {
  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
    int Result;
    std::vector<std::string> Captions;
  };
  // A result of 0 means the file showed at least one tab, and 1 means it showed none. The last
  // case shows that an error during parsing drops a segment already parsed, leaving no tab.
  const Case cases[] = {
      {"information and hidden segments", test::TestFormatBytes({{'H', ""}, {'I', "a"}}), 0, {"Info a"}},
      {"only hidden segments", test::TestFormatBytes({{'H', ""}, {'H', "x"}}), 1, {}},
      {"no segment at all", test::TestFormatBytes({}), 1, {}},
      {"a format nobody knows", {'N', 'O', 'P', 'E', 0, 0}, 1, {}},
      {"an empty file", {}, 1, {}},
      {"parsing raises after a good segment", test::TestFormatBytes({{'I', "a"}, {'E', ""}}), 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TzorVixViewerWin& viewer = NewViewer();
    EXPECT_EQ(viewer.LoadFromFile(Files.Write("case.bin", c.Bytes)), c.Result);
    EXPECT_THAT(Captions(viewer), ElementsAreArray(c.Captions));
    EXPECT_EQ(viewer.PageList().PageCount(), static_cast<int>(c.Captions.size()));
    // Each case frees its viewer so the next one starts in a fresh window.
    viewer.Free();
  }
}

TEST_F(ViewerWin, FilesThatCannotBeReadGiveFailure) {
  std::filesystem::create_directory(Files.Path() + "folder");
  // A missing file, a directory and an empty name all fail the same way, with 1 and no tabs.
  for (const std::string& name : {Files.Path() + "missing.zqtf", Files.Path() + "folder", std::string()}) {
    SCOPED_TRACE(name);
    TzorVixViewerWin& viewer = NewViewer();
    EXPECT_EQ(viewer.LoadFromFile(name), 1);
    EXPECT_EQ(Bar(viewer).TabCount(), 0);
  }
}

TEST_F(ViewerWin, LoadingASecondFileRemovesAllTabsOfTheFirstBeforeAddingAny) {
  TzorVixViewerWin& viewer = NewViewer();
  ASSERT_EQ(viewer.LoadFromFile(File("first.zqtf", {{'I', "a"}, {'I', "b"}})), 0);
  ASSERT_EQ(viewer.LoadFromFile(File("second.zqtf", {{'I', "c"}})), 0);
  // The first file's tabs are taken away last-added first, and all of them go before the second
  // file's tab is added.
  EXPECT_THAT(Bar(viewer).TabLog(), ElementsAre("+Info a", "+Info b", "-Info b", "-Info a", "+Info c"));
  EXPECT_EQ(viewer.PageList().PageCount(), 1);
  EXPECT_EQ(Browser(viewer, 0)->Html(),
            JoinReportLines(BuildSegmentReport(*Segment(viewer, 0), ViewerImgRec())));
}

TEST_F(ViewerWin, LoadingTheSameFileAgainBuildsNothingNew) {
  TzorVixViewerWin& viewer = NewViewer();
  const std::string file = File("same.zqtf", {{'I', "a"}});
  ASSERT_EQ(viewer.LoadFromFile(file), 0);
  EXPECT_EQ(viewer.LoadFromFile(file), 0);
  // A second load of an unchanged file neither removes nor adds a tab, and the page is not loaded
  // again.
  EXPECT_THAT(Bar(viewer).TabLog(), ElementsAre("+Info a"));
  EXPECT_EQ(Browser(viewer, 0)->LoadCount(), 1);
}

TEST_F(ViewerWin, AFileReSavedUnderTheSameNameShowsItsNewReport) {
  TzorVixViewerWin& viewer = NewViewer();
  const std::string file = File("resaved.zqtf", {{'I', "a"}});
  ASSERT_EQ(viewer.LoadFromFile(file), 0);
  // Another program writes other metadata into the file; its size changes with it.
  File("resaved.zqtf", {{'I', "new"}, {'I', "more"}});
  ASSERT_EQ(viewer.LoadFromFile(file), 0);
  // The changed content under the same name is read again, giving two new captions in place of the
  // old one.
  EXPECT_THAT(Captions(viewer), ElementsAre("Info new", "Info more"));
  EXPECT_EQ(Browser(viewer, 0)->Html(),
            JoinReportLines(BuildSegmentReport(*Segment(viewer, 0), ViewerImgRec())));
}

TEST_F(ViewerWin, AReportThatFailsGivesFailureWhenItIsThePageTheFileOpensOn) {
  TzorVixViewerWin& viewer = NewViewer();
  // In this format the captions come from the text, and the page of the first caption fails. That
  // page is the one the file opens on, so the load reports failure.
  EXPECT_EQ(viewer.LoadFromFile(Files.Write("first.zqrf", test::ByteBuilder().Text("ZQRF!a,b").Data())), 1);
  // The page's browser exists but was never loaded, so a failed build still leaves the page in
  // place.
  ASSERT_NE(Browser(viewer, 0), nullptr);
  EXPECT_EQ(Browser(viewer, 0)->LoadCount(), 0) << "the failing page was never loaded";

  // Another page that fails when the user chooses its tab: the tab is shown, its page empty.
  EXPECT_EQ(viewer.LoadFromFile(Files.Write("later.zqrf", test::ByteBuilder().Text("ZQRFa,!b,c").Data())), 0);
  EXPECT_THAT(Captions(viewer), ElementsAre("a", "!b", "c"));
  Bar(viewer).ClickTab(1);
  EXPECT_EQ(Bar(viewer).SelectedTab(), 1);
  // Tab 1 is selected even though its report failed, so its browser stays unloaded.
  EXPECT_EQ(Browser(viewer, 1)->LoadCount(), 0);
  Bar(viewer).ClickTab(2);
  EXPECT_EQ(Browser(viewer, 2)->LoadCount(), 1) << "the pages after it are built as before";

  // The window stays usable: the next file replaces what is left.
  EXPECT_EQ(viewer.LoadFromFile(File("next.zqtf", {{'I', "n"}})), 0);
  EXPECT_THAT(Captions(viewer), ElementsAre("Info n"));
}

TEST_F(ViewerWin, UnbindingTheDataSourceRemovesTheTabsAndBindingBringsThemBack) {
  TzorVixViewerWin& viewer = NewViewer();
  ASSERT_EQ(viewer.LoadFromFile(File("two.zqtf", {{'I', "a"}, {'H', ""}, {'I', "b"}})), 0);
  // Setting a null data source empties both the tab bar and the page list.
  viewer.TabBar().SetDataSource(nullptr);
  EXPECT_EQ(viewer.TabBar().DataSource(), nullptr);
  EXPECT_EQ(Bar(viewer).TabCount(), 0);
  EXPECT_EQ(viewer.PageList().PageCount(), 0);

  viewer.TabBar().SetDataSource(&viewer.DataSource());
  EXPECT_EQ(viewer.TabBar().DataSource(), &viewer.DataSource());
  // Binding again adds tabs only for information segments, skipping the hidden one, as loading
  // does.
  EXPECT_THAT(Captions(viewer), ElementsAre("Info a", "Info b"));
  ASSERT_NE(Browser(viewer, 0), nullptr) << "the tab selected as it came is shown";
  EXPECT_EQ(Browser(viewer, 1), nullptr);
  Bar(viewer).SelectTabWithKeyboard(1);
  EXPECT_EQ(Browser(viewer, 1)->Html(),
            JoinReportLines(BuildSegmentReport(*Segment(viewer, 1), ViewerImgRec())));
}

TEST_F(ViewerWin, SegmentsBeyondTheLimitAreCountedOnOneClosingTab) {
  // A flood of segments must not cost a window, a browser and a page each.
  std::vector<std::pair<char, std::string>> records;
  // Segments 0 to MaxReportPages+6 are information, with a hidden segment after every hundredth.
  // Exactly 7 information segments lie beyond the limit.
  for (int i = 0; i < MaxReportPages + 7; ++i) {
    records.push_back({'I', std::to_string(i)});
    if (i % 100 == 0) records.push_back({'H', ""});  // not information: neither tab nor count
  }
  TzorVixViewerWin& viewer = NewViewer();
  ASSERT_EQ(viewer.LoadFromFile(File("flood.zqtf", records)), 0);
  ui::TzorHeadlessTabBar& bar = Bar(viewer);
  // The tabs are the limit's worth of segments plus one closing tab for everything left out.
  ASSERT_EQ(bar.TabCount(), MaxReportPages + 1);
  ASSERT_EQ(viewer.PageList().PageCount(), MaxReportPages + 1);
  EXPECT_EQ(bar.TabCaption(MaxReportPages - 1), "Info " + std::to_string(MaxReportPages - 1));
  EXPECT_EQ(bar.TabCaption(MaxReportPages), kLeftOutSegmentsCaption);
  // Tabs within the limit still reference their own segments, so only the surplus loses its tabs.
  EXPECT_EQ(bar.TabReference(MaxReportPages - 1), Segment(viewer, MaxReportPages - 1));

  bar.SelectTabWithKeyboard(MaxReportPages);
  ui::TzorHeadlessBrowser* closing = Browser(viewer, MaxReportPages);
  ASSERT_NE(closing, nullptr);
  // The closing report counts 7: the hidden records beyond the limit are not included.
  EXPECT_EQ(closing->Html(), JoinReportLines(BuildLeftOutSegmentsReport(7)));
  EXPECT_THAT(closing->Html(), ::testing::HasSubstr("7 more segments of this file are not shown"));
  // Selecting the closing tab shows its page and hides the page that was shown before it.
  EXPECT_TRUE(Toolkit.IsVisible(viewer.PageList().Page(MaxReportPages)));
  EXPECT_FALSE(Toolkit.IsVisible(viewer.PageList().Page(0)));

  // The next file takes everything of this one away, the closing tab included.
  ASSERT_EQ(viewer.LoadFromFile(File("small.zqtf", {{'I', "a"}, {'I', "b"}})), 0);
  EXPECT_THAT(Captions(viewer), ElementsAre("Info a", "Info b"));
  EXPECT_EQ(viewer.PageList().PageCount(), 2);
  // After the replacement the first page is the one shown again.
  EXPECT_TRUE(Toolkit.IsVisible(viewer.PageList().Page(0)));

  // Unbinding announces the segments first to last, the other order tabs are taken away in.
  ASSERT_EQ(viewer.LoadFromFile(File("flood.zqtf", records)), 0);
  ASSERT_EQ(bar.TabCount(), MaxReportPages + 1);
  viewer.TabBar().SetDataSource(nullptr);
  EXPECT_EQ(bar.TabCount(), 0);
  EXPECT_EQ(viewer.PageList().PageCount(), 0);
  viewer.TabBar().SetDataSource(&viewer.DataSource());
  // Binding again rebuilds the same limit with its closing tab.
  EXPECT_EQ(bar.TabCount(), MaxReportPages + 1);
  EXPECT_EQ(bar.TabCaption(MaxReportPages), kLeftOutSegmentsCaption);
}

TEST_F(ViewerWin, OneSegmentBeyondTheLimitIsNamedAsOne) {
  // With exactly MaxReportPages+1 segments, the single surplus segment gets the singular wording.
  std::vector<std::pair<char, std::string>> records(static_cast<size_t>(MaxReportPages) + 1, {'I', "x"});
  TzorVixViewerWin& viewer = NewViewer();
  ASSERT_EQ(viewer.LoadFromFile(File("one-more.zqtf", records)), 0);
  Bar(viewer).SelectTabWithKeyboard(MaxReportPages);
  EXPECT_THAT(Browser(viewer, MaxReportPages)->Html(),
              ::testing::HasSubstr("1 more segment of this file is not shown"));
}

// ---- the mouse-selection history ----

TEST_F(ViewerWin, TheFirstTabOfTheMostRecentlyChosenCaptionIsSelected) {
  struct Case {
    const char* Name;
    std::vector<std::string> History;
    int Selected;
  };
  // The history lists the most recent caption first. "Info z" has no tab, so the second case falls
  // through to "Info c", which is tab 2. When no caption matches, tab 0 stays selected.
  const Case cases[] = {
      {"two tabs of that caption: the first", {"Info b"}, 1},
      {"the most recent caption that has a tab", {"Info z", "Info c", "Info b"}, 2},
      {"no caption has a tab: as the tab bar chose", {"Info z"}, 0},
      {"no history", {}, 0},
  };
  const std::string file = File("dup.zqtf", {{'I', "a"}, {'I', "b"}, {'I', "c"}, {'I', "b"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    *SharedMouseSelectHistory() = c.History;
    TzorVixViewerWin& viewer = NewViewer();
    // Clearing the shared history after creation shows that the viewer kept its own copy.
    SharedMouseSelectHistory()->clear();
    // The history is the window's own from its creation on.
    EXPECT_EQ(viewer.TabBar().MouseSelectHistory(), c.History);
    ASSERT_EQ(viewer.LoadFromFile(file), 0);
    EXPECT_THAT(Captions(viewer), ElementsAre("Info a", "Info b", "Info c", "Info b"));
    EXPECT_EQ(Bar(viewer).SelectedTab(), c.Selected);
    // The visible page follows the selected tab, not only the tab bar's highlight.
    EXPECT_TRUE(Toolkit.IsVisible(viewer.PageList().Page(c.Selected))) << "the page goes with the tab";
    viewer.Free();
  }
}

TEST_F(ViewerWin, OnlyMouseChoicesEnterTheHistoryMostRecentFirstWithoutDuplicates) {
  TzorVixViewerWin& viewer = NewViewer();
  ASSERT_EQ(viewer.LoadFromFile(File("three.zqtf", {{'I', "a"}, {'I', "b"}, {'I', "c"}})), 0);
  ui::TzorHeadlessTabBar& bar = Bar(viewer);

  bar.SelectTabWithKeyboard(1);
  bar.SelectTab(2);
  // Selecting by keyboard and by program both change the tab but leave the history untouched.
  EXPECT_THAT(viewer.TabBar().MouseSelectHistory(), IsEmpty()) << "keyboard and program choices";
  EXPECT_EQ(bar.SelectedTab(), 2);

  bar.ClickTab(1);
  bar.ClickTab(0);
  bar.ClickTab(1);
  // Clicking b, then a, then b again leaves b first and a second. A repeat click moves the caption
  // to the front instead of adding it twice.
  EXPECT_THAT(viewer.TabBar().MouseSelectHistory(), ElementsAre("Info b", "Info a"));
  EXPECT_EQ(bar.SelectedTab(), 1);
  EXPECT_EQ(Toolkit.IsVisible(viewer.PageList().Page(1)), true);
  EXPECT_EQ(Toolkit.IsVisible(viewer.PageList().Page(0)), false);

  bar.SelectTabWithKeyboard(2);
  EXPECT_THAT(viewer.TabBar().MouseSelectHistory(), ElementsAre("Info b", "Info a"));
}

TEST_F(ViewerWin, TheHistoryIsCopiedIntoNewWindowsAndBackFromClosingOnes) {
  const std::string first = File("first.zqtf", {{'I', "a"}, {'I', "b"}});
  const std::string second = File("second.zqtf", {{'I', "x"}, {'I', "b"}});

  TzorVixViewerWin& chooser = NewViewer();
  ASSERT_EQ(chooser.LoadFromFile(first), 0);
  Bar(chooser).ClickTab(1);
  // A click changes only the window's own history until that window closes.
  EXPECT_THAT(*SharedMouseSelectHistory(), IsEmpty()) << "shared only when the window closes";

  TzorVixViewerWin& early = NewViewer();
  // early was created before chooser closed, so it starts with the empty shared history.
  EXPECT_THAT(early.TabBar().MouseSelectHistory(), IsEmpty());
  chooser.Free();
  EXPECT_THAT(*SharedMouseSelectHistory(), ElementsAre("Info b"));

  TzorVixViewerWin& later = NewViewer();
  ASSERT_EQ(later.LoadFromFile(second), 0);
  // later copied "Info b" at creation, so the second file opens on its tab 1.
  EXPECT_EQ(Bar(later).SelectedTab(), 1);

  // The last window closed decides what the next one starts with.
  later.Free();
  early.Free();
  // early closes last with an empty history, overwriting what later had left behind.
  EXPECT_THAT(*SharedMouseSelectHistory(), IsEmpty());
}

// ---- the window and its root ----

TEST_F(ViewerWin, TheFocusGoesToThePageList) {
  TzorVixViewerWin& viewer = NewViewer();
  Toolkit.SetFocus(viewer.Handle());
  // Focus given to the viewer window is passed on to its page list.
  EXPECT_EQ(Toolkit.FocusedWindow(), viewer.PageList().Handle());
}

TEST_F(ViewerWin, F11InTheBrowserTogglesTheHostWindowUnlessAPopupMenuIsOpen) {
  TzorVixViewerWin& viewer = NewViewer();
  ASSERT_EQ(viewer.LoadFromFile(File("one.zqtf", {{'I', "a"}})), 0);
  const TzorWindowHandle browser = Browser(viewer, 0)->Handle();

  // F11 pressed in a page's browser maximises the host window, and a second F11 restores it.
  Toolkit.PostKey(browser, ui::TzorMessageKind::mkKeyDown, ui::kKeyF11);
  EXPECT_TRUE(Toolkit.IsMaximized(Host));
  const TzorWindowHandle menu = Toolkit.OpenPopupMenu();
  Toolkit.PostKey(browser, ui::TzorMessageKind::mkKeyDown, ui::kKeyF11);
  // While a popup menu is open the key is ignored, so the host stays maximised.
  EXPECT_TRUE(Toolkit.IsMaximized(Host));
  Toolkit.DestroyWindow(menu);
  Toolkit.PostKey(browser, ui::TzorMessageKind::mkKeyDown, ui::kKeyF11);
  EXPECT_FALSE(Toolkit.IsMaximized(Host));
}

TEST_F(ViewerWin, AFilesPicturesGoWhenTheNextFileReplacesItOrItsWindowCloses) {
  // A quick view steps through a folder: one window, the next file again and again.
  const std::string first = File("first.zqtf", {{'T', test::TinyBitmap()}, {'I', "a"}});
  const std::string second = File("second.zqtf", {{'I', "b"}, {'T', test::TinyBitmap()}});
  TzorVixViewerWin& quick = NewViewer();
  TzorVixViewerWin& other = NewViewer();
  // The other window's single picture must survive every load done in quick.
  ASSERT_EQ(other.LoadFromFile(first), 0);
  const std::vector<std::string> others = test::ReportFilesBelow(Temp.Path());
  ASSERT_EQ(others.size(), 1u);
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(quick.LoadFromFile(i % 2 == 0 ? first : second), 0);
    // The second file's picture is on its second page: shown, then left again.
    if (i % 2 != 0) Bar(quick).ClickTab(1);
    std::vector<std::string> pictures = test::ReportFilesBelow(Temp.Path());
    // Exactly two pictures after each load shows that every replacement removed the previous
    // file's picture.
    ASSERT_EQ(pictures.size(), 2u) << "load " << i << ": this file's picture and the other window's";
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), others[0]), pictures.end());
  }
  // The registered temporary files match the two pictures on disk, one per window.
  EXPECT_EQ(RegisteredTempFileCount(), 2u);
  quick.Free();
  // Closing quick removes only its own picture.
  EXPECT_THAT(test::ReportFilesBelow(Temp.Path()), ElementsAreArray(others));
  other.Free();
  EXPECT_THAT(Temp.Files(), IsEmpty()) << "the last window takes the picture folder with it";
  EXPECT_EQ(RegisteredTempFileCount(), 0u);
}

TEST_F(ViewerWin, ClosingAWindowTakesEveryWindowOfItWithIt) {
  const size_t before = Toolkit.WindowCount();
  TzorVixViewerWin& viewer = NewViewer();
  ASSERT_EQ(viewer.LoadFromFile(File("two.zqtf", {{'I', "a"}, {'I', "b"}})), 0);
  // A loaded viewer with two pages adds more than four windows to the toolkit. All of them must go
  // when it is freed.
  EXPECT_GT(Toolkit.WindowCount(), before + 4);
  viewer.Free();
  EXPECT_EQ(Toolkit.WindowCount(), before);
}

TEST_F(ViewerWin, TheRootCreatesViewersAndAnswersFromTheRegistry) {
  EXPECT_EQ(Root->GetDetectString(0), BuildRegistryDetectString());
  // The detect string has one alternative per registered format, each matching a 4-byte signature
  // at the file's start, joined by "|".
  EXPECT_EQ(Root->GetDetectString(0),
            "([0]=\"Z\"&[1]=\"Q\"&[2]=\"T\"&[3]=\"F\")|([0]=\"Z\"&[1]=\"Q\"&[2]=\"R\"&[3]=\"F\")");
  // CreateLister returns a viewer window, which is what NewViewer's static_cast assumes.
  EXPECT_NE(dynamic_cast<TzorVixViewerWin*>(Root->CreateLister(Host)), nullptr);
}

}  // namespace
}  // namespace zor
