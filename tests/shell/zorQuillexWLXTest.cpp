// Drives the built plug-in the way the file manager does: loads the library, calls its entry
// points with window handles and file names, and looks at the windows through the headless
// toolkit's entry points. Most cases use the test copy of the library, which also knows the tests'
// own file format; the plug-in itself is checked for what it exports, its detect string and a
// real photo.
#include "shell/zorQuillexWLX.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "meta/zorMetaHtml.h"
#include "meta/zorMetaRegistry.h"
#include "meta/zorMetaReportImages.h"
#include "meta/zorStream.h"
#include "shell/ui/headless/zorHeadlessExports.h"
#include "startup/zorStartup.h"
#include "zorShellTestExports.h"
#include "zorShellTestFiles.h"
#include "zorTestFiles.h"
#include "zorTestCorpus.h"

namespace zor {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// The detect string of the plug-in's eight file classes, as the host should receive it whole.
constexpr const char* kFullDetectString =
    "([0]=255&[1]=216&[2]=255)|([0]=\"8\"&[1]=\"B\"&[2]=\"P\"&[3]=\"S\")|([0]=\"I\"&[1]=\"I\")|"
    "([0]=\"M\"&[1]=\"M\")|([0]=208&[1]=207&[2]=17&[3]=224&[4]=161&[5]=177&[6]=26&[7]=225)|"
    "([0]=\"R\"&[1]=\"I\"&[2]=\"F\"&[3]=\"F\")|([0]=\"R\"&[1]=\"I\"&[2]=\"F\"&[3]=\"F\"&[8]=\"P\"&[9]=\"A\"&"
    "[10]=\"L\"&[11]=\" "
    "\")|([0]=\"R\"&[1]=\"I\"&[2]=\"F\"&[3]=\"F\"&[8]=\"A\"&[9]=\"C\"&[10]=\"O\"&[11]=\"N\")|"
    "MULTIMEDIA";

// Converts well-formed UTF-8 to UTF-16. The lead byte gives the number of continuation bytes, and
// each of those adds six bits. For example, C3 A4 has one extra byte: 0xC3 & 0x1F = 0x03, then
// (0x03 << 6) | 0x24 = 0xE4. Code points from 0x10000 up become a surrogate pair, so 0x10000
// becomes D800 DC00.
std::u16string Utf16(const std::string& AUtf8) {
  std::u16string out;
  for (size_t i = 0; i < AUtf8.size();) {
    const auto b = static_cast<unsigned char>(AUtf8[i]);
    // Bytes below 0x80 stand alone, below 0xE0 start a two-byte sequence, below 0xF0 a three-byte
    // one, and anything higher a four-byte one.
    const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    // The lead byte keeps 5, 4 or 3 payload bits for 1, 2 or 3 extra bytes, because the mask is
    // 0x3F shifted right by the extra count.
    uint32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(AUtf8[i + k]) & 0x3F);
    i += extra + 1;
    // The high surrogate carries the top ten bits of c - 0x10000 and the low surrogate the bottom
    // ten.
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

// One loaded copy of the library with its entry points.
class TzorPluginLibrary {
 public:
  // RTLD_NOW resolves every symbol while loading, so an unresolved import fails here rather than
  // on first call. RTLD_LOCAL keeps this copy's symbols out of later lookups. A failed load throws
  // with the dlerror text.
  explicit TzorPluginLibrary(const char* APath)
      : FPath(APath), FHandle(dlopen(APath, RTLD_NOW | RTLD_LOCAL)) {
    if (!FHandle) throw std::runtime_error(std::string("cannot load the plug-in: ") + dlerror());
  }
  ~TzorPluginLibrary() { Unload(); }
  // Copying is deleted so that each handle is passed to dlclose only once.
  TzorPluginLibrary(const TzorPluginLibrary&) = delete;
  TzorPluginLibrary& operator=(const TzorPluginLibrary&) = delete;

  // Clearing the handle makes a second call, and the destructor after an explicit Unload, do
  // nothing.
  void Unload() {
    if (FHandle) dlclose(FHandle);
    FHandle = nullptr;
  }
  // Whether the process still holds the library after it was unloaded.
  bool StillMapped() const {
    // RTLD_NOLOAD returns a handle only if the library is still loaded, without loading it again;
    // the dlclose gives back the reference this call added.
    void* handle = dlopen(FPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
  }
  // Returns null for a missing name, which the export checks rely on.
  void* Symbol(const char* AName) const { return dlsym(FHandle, AName); }
  template <class F>
  F* Entry(const char* AName) const {
    // Unlike Symbol, a missing entry point throws, so a host or test struct cannot be built with a
    // null function pointer.
    void* entry = Symbol(AName);
    if (!entry) throw std::runtime_error(std::string("missing entry point ") + AName);
    return reinterpret_cast<F*>(entry);
  }

 private:
  std::string FPath;
  void* FHandle;
};

// Declares a member pointer with the type of the global declaration of the same name and fills it
// by looking that name up in Library. Members are initialised in declaration order, so Library has
// to be declared before the first entry.
#define ZOR_ENTRY(name) decltype(::name)* name = Library.Entry<decltype(::name)>(#name)

// The entry points a host calls, and those of the headless toolkit.
struct TzorHost {
  // Any missing entry point makes this constructor throw.
  explicit TzorHost(TzorPluginLibrary& ALibrary) : Library(ALibrary) {}
  TzorPluginLibrary& Library;
  ZOR_ENTRY(ListLoad);
  ZOR_ENTRY(ListLoadW);
  ZOR_ENTRY(ListLoadNext);
  ZOR_ENTRY(ListLoadNextW);
  ZOR_ENTRY(ListCloseWindow);
  ZOR_ENTRY(ListGetDetectString);
  ZOR_ENTRY(ListSetDefaultParams);
  ZOR_ENTRY(zorHeadlessCreateHostWindow);
  ZOR_ENTRY(zorHeadlessDestroyWindow);
  ZOR_ENTRY(zorHeadlessWindowCount);
  ZOR_ENTRY(zorHeadlessIsMaximized);
  ZOR_ENTRY(zorHeadlessIsVisible);
  ZOR_ENTRY(zorHeadlessTabCount);
  ZOR_ENTRY(zorHeadlessTabCaption);
  ZOR_ENTRY(zorHeadlessSelectedTab);
  ZOR_ENTRY(zorHeadlessClickTab);
  ZOR_ENTRY(zorHeadlessSelectTabWithKeyboard);
  ZOR_ENTRY(zorHeadlessBrowserWindow);
  ZOR_ENTRY(zorHeadlessBrowserHtml);
  ZOR_ENTRY(zorHeadlessSendKey);
  ZOR_ENTRY(zorHeadlessOpenPopupMenu);
  ZOR_ENTRY(zorHeadlessSetMessageBoxHook);

  // The UTF-16 copy lives until the call returns, so the plug-in reads a valid name.
  TzorHostHandle Load(TzorHostHandle AParent, const std::string& AFileName, int AFlags = 0) {
    const std::u16string name = Utf16(AFileName);
    return ListLoadW(AParent, name.c_str(), AFlags);
  }
  // Returns the plug-in's own result, which the tests expect to be 0 on success and 1 on failure.
  int LoadNext(TzorHostHandle AParent, TzorHostHandle AWindow, const std::string& AFileName, int AFlags = 0) {
    const std::u16string name = Utf16(AFileName);
    return ListLoadNextW(AParent, AWindow, name.c_str(), AFlags);
  }
  // The text the host receives; the rest of the buffer must be zeros, and nothing past it touched.
  std::string DetectString(int AMaxLen) {
    // The buffer has one byte more than the plug-in is told about, and that byte stays '#' as a
    // guard. With a maxlen of 26, for example, 27 bytes are made and the plug-in may write 25
    // characters plus a terminator.
    std::vector<char> buffer(static_cast<size_t>(AMaxLen) + 1, '#');
    ListGetDetectString(buffer.data(), AMaxLen);
    EXPECT_EQ(buffer.back(), '#') << "nothing is written past maxlen";
    const auto end = buffer.end() - 1;
    // The search stops before the guard byte, so the text is whatever comes before the first zero.
    const auto zero = std::find(buffer.begin(), end, '\0');
    EXPECT_NE(zero, end) << "the text is terminated";
    EXPECT_TRUE(std::all_of(zero, end, [](char c) { return c == '\0'; })) << "the rest is zero-filled";
    return std::string(buffer.begin(), zero);
  }
  std::vector<std::string> Captions(TzorHostHandle AWindow) {
    std::vector<std::string> captions;
    // The count is asked for on each pass; it is -1 for a handle that is not a window, so no
    // captions are read.
    for (int i = 0; i < zorHeadlessTabCount(AWindow); ++i) {
      char caption[256];
      zorHeadlessTabCaption(AWindow, i, caption, sizeof(caption));
      captions.push_back(caption);
    }
    return captions;
  }
  std::string BrowserHtml(TzorHostHandle AWindow, int AIndex) {
    // A first call with no buffer only measures; a negative length means the tab has no browser
    // yet.
    const int length = zorHeadlessBrowserHtml(AWindow, AIndex, nullptr, 0);
    if (length < 0) return "(no browser)";
    // One extra byte for the terminator.
    std::vector<char> html(static_cast<size_t>(length) + 1);
    zorHeadlessBrowserHtml(AWindow, AIndex, html.data(), static_cast<int>(html.size()));
    return html.data();
  }
};

// The test copy's own entry points.
struct TzorTestEntries {
  // Only the test copy exports these, so building this struct against the plug-in itself would
  // throw.
  explicit TzorTestEntries(TzorPluginLibrary& ALibrary) : Library(ALibrary) {}
  TzorPluginLibrary& Library;
  ZOR_ENTRY(zorTestUseRegistry);
  ZOR_ENTRY(zorTestDefaultParams);
  ZOR_ENTRY(zorTestLiveListerCount);
};

// The message-box hook is a plain function pointer with no context, so the boxes are recorded in a
// global that SetUp clears.
std::vector<std::pair<std::string, std::string>> GMessageBoxes;
void RecordMessageBox(const char* AText, const char* ACaption) {
  GMessageBoxes.emplace_back(AText, ACaption);
}

// Report files go to a folder of the test's own.
class TempFolderTest : public ::testing::Test {
 protected:
  // Reports go wherever TMPDIR points, so it is aimed at Temp for the test's lifetime, and any
  // earlier value is kept to restore.
  TempFolderTest() {
    if (const char* tmp = std::getenv("TMPDIR")) SavedTmpDir = tmp;
    ::setenv("TMPDIR", Temp.Path().c_str(), 1);
  }
  // An unset or empty earlier value leaves TMPDIR unset.
  ~TempFolderTest() override {
    if (SavedTmpDir.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", SavedTmpDir.c_str(), 1);
  }
  // Both made before the report files are sent to Temp.
  test::ScratchFolder Files;
  test::ScratchFolder Temp;
  // Empty means there was no earlier value to restore.
  std::string SavedTmpDir;
};

// A fresh copy of the test library for every test.
class HostPlugin : public TempFolderTest {
 protected:
  // Each test loads its own copy of the test library and switches it to the test format only, then
  // makes a top-level host window of class TLister to serve as the parent.
  void SetUp() override {
    Library = std::make_unique<TzorPluginLibrary>(ZOR_WLX_TEST_PATH);
    Host = std::make_unique<TzorHost>(*Library);
    Test = std::make_unique<TzorTestEntries>(*Library);
    ASSERT_EQ(Test->zorTestUseRegistry("test-format"), 1);
    Lister = Host->zorHeadlessCreateHostWindow("TLister", nullptr, 1);
    GMessageBoxes.clear();
  }
  // Host and Test hold references into Library, so they are released before the library is
  // unloaded.
  void TearDown() override {
    Host.reset();
    Test.reset();
    Library.reset();
  }

  // Writes the records in the tests' own format and returns the file's path.
  std::string File(const std::string& AName, const std::vector<std::pair<char, std::string>>& ARecords) {
    return Files.Write(AName, test::TestFormatBytes(ARecords));
  }

  std::unique_ptr<TzorPluginLibrary> Library;
  std::unique_ptr<TzorHost> Host;
  std::unique_ptr<TzorTestEntries> Test;
  TzorHostHandle Lister = nullptr;
};

// ---- default parameters and the detect string ----

TEST_F(HostPlugin, DefaultParametersAreKeptAsTheHostGaveThem) {
  // The host passes a sized record with the interface version and the ini path. The later null
  // call must leave those values as they were.
  TzorListDefaultParamRec params{};
  params.Size = sizeof(params);
  params.PluginInterfaceVersionLow = 10;
  params.PluginInterfaceVersionHi = 2;
  std::strcpy(params.DefaultIniName, "C:\\totalcmd\\lsplugin.ini");
  Host->ListSetDefaultParams(&params);
  Host->ListSetDefaultParams(nullptr);

  uint32_t low = 0, hi = 0;
  char name[300];
  // 24 is the full length of the ini name.
  ASSERT_EQ(Test->zorTestDefaultParams(&low, &hi, name, sizeof(name)), 24);
  EXPECT_EQ(low, 10u);
  EXPECT_EQ(hi, 2u);
  EXPECT_STREQ(name, "C:\\totalcmd\\lsplugin.ini");
}

TEST_F(HostPlugin, TheDetectStringLosesWholeClausesUntilItFitsTheBuffer) {
  ASSERT_EQ(Test->zorTestUseRegistry("stand-ins"), 1);
  const std::string full = kFullDetectString;
  ASSERT_EQ(full.size(), 340u);
  struct Case {
    int MaxLen;
    size_t Length;
    const char* Ending;
  };
  // maxlen counts the terminator, so the text is at most maxlen - 1 long. At 340 only
  // "|MULTIMEDIA" (11 characters) is dropped, giving 329. At 25 even the 25-character first clause
  // is too long, so nothing is sent.
  const Case cases[] = {
      {1000, 340, "|MULTIMEDIA"},
      {341, 340, "|MULTIMEDIA"},
      {340, 329, "[11]=\"N\")"},
      {300, 261, "[8]=\"P\"&[9]=\"A\"&[10]=\"L\"&[11]=\" \")"},
      {30, 25, "[2]=255)"},
      {26, 25, "[2]=255)"},
      {25, 0, ""},
      {1, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "maxlen " << c.MaxLen);
    const std::string text = Host->DetectString(c.MaxLen);
    EXPECT_EQ(text, full.substr(0, c.Length));
    EXPECT_THAT(text, EndsWith(c.Ending));
  }
}

TEST_F(HostPlugin, TheDetectStringBufferIsZeroFilledWhatever) {
  // The test-format registry has a single class.
  EXPECT_EQ(Host->DetectString(64), "[0]=\"Z\"&[1]=\"Q\"&[2]=\"T\"&[3]=\"F\"|MULTIMEDIA")
      << "one class: its clause bare";
  EXPECT_EQ(Host->DetectString(1), "");

  // A maxlen of zero or below must leave the buffer alone, and a null buffer must not be written.
  for (int maxLen : {0, -1}) {
    std::vector<char> untouched(8, '#');
    Host->ListGetDetectString(untouched.data(), maxLen);
    EXPECT_THAT(untouched, ::testing::Each('#')) << "maxlen " << maxLen;
  }
  Host->ListGetDetectString(nullptr, 64);

  ASSERT_EQ(Test->zorTestUseRegistry("empty"), 1);
  // With no classes, only the suffix is left. It needs 12 bytes with the terminator, so 11 gives
  // nothing.
  EXPECT_EQ(Host->DetectString(64), "|MULTIMEDIA");
  EXPECT_EQ(Host->DetectString(11), "");
}

// ---- viewing files ----

TEST_F(HostPlugin, ViewsAFileAsATabAndABrowserPagePerInformationSegment) {
  // Records of kind 'I' each become a tab captioned from their text; the 'H' record gives none.
  const std::string file = File("photo.zqtf", {{'I', "ab"}, {'H', ""}, {'I', "cd"}});
  TzorHostHandle window = Host->Load(Lister, file);
  ASSERT_NE(window, nullptr);
  EXPECT_NE(window, Lister);
  EXPECT_TRUE(Host->zorHeadlessIsVisible(window));
  EXPECT_THAT(Host->Captions(window), ElementsAre("Info ab", "Info cd"));
  EXPECT_EQ(Host->zorHeadlessSelectedTab(window), 0);
  EXPECT_EQ(Host->BrowserHtml(window, 1), "(no browser)") << "a page is built when first shown";
  // Showing tab 1 is what builds its page.
  EXPECT_EQ(Host->zorHeadlessSelectTabWithKeyboard(window, 1), 1);
  for (int i = 0; i < 2; ++i) {
    const std::string html = Host->BrowserHtml(window, i);
    EXPECT_THAT(html, StartsWith("<!DOCTYPE html PUBLIC"));
    EXPECT_THAT(html, HasSubstr("<title>zorQuillex report</title>"));
    EXPECT_THAT(html, HasSubstr(i == 0 ? "<h1>Info ab</h1>" : "<h1>Info cd</h1>"));
    EXPECT_THAT(html, EndsWith("</html>\r\n"));
  }
  // The test copy counts open viewer windows, so closing must take the count back to zero.
  EXPECT_EQ(Test->zorTestLiveListerCount(), 1);
  Host->ListCloseWindow(window);
  EXPECT_EQ(Test->zorTestLiveListerCount(), 0);
  EXPECT_EQ(Host->zorHeadlessTabCount(window), -1) << "the window is gone";
}

TEST_F(HostPlugin, TheNextFileReplacesTheTabsAndOpensOnTheLastCaptionChosenWithTheMouse) {
  TzorHostHandle window = Host->Load(Lister, File("first.zqtf", {{'I', "a"}, {'I', "b"}}));
  ASSERT_NE(window, nullptr);
  // The click picks "Info b"; the keyboard then moves back to tab 0, which should not be
  // remembered.
  EXPECT_EQ(Host->zorHeadlessClickTab(window, 1), 1);
  EXPECT_EQ(Host->zorHeadlessSelectTabWithKeyboard(window, 0), 0);

  // In the second file "Info b" sits at index 1, which is where the window must open.
  EXPECT_EQ(Host->LoadNext(Lister, window, File("second.zqtf", {{'I', "x"}, {'I', "b"}, {'I', "y"}})), 0);
  EXPECT_THAT(Host->Captions(window), ElementsAre("Info x", "Info b", "Info y"));
  EXPECT_EQ(Host->zorHeadlessSelectedTab(window), 1)
      << "the mouse chose \"Info b\"; the keyboard does not count";
  EXPECT_THAT(Host->BrowserHtml(window, 1), HasSubstr("<h1>Info b</h1>"));

  // A second window starts from what the first leaves behind when it closes.
  Host->ListCloseWindow(window);
  // The remembered caption outlives the closed window within this library copy, so "Info b" at
  // index 1 is chosen again.
  TzorHostHandle next = Host->Load(Lister, File("third.zqtf", {{'I', "z"}, {'I', "b"}}));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(Host->zorHeadlessSelectedTab(next), 1);
  Host->ListCloseWindow(next);
}

TEST_F(HostPlugin, EightBitAndUtf16NamesReachTheSameFile) {
  // The name has a two-byte and a four-byte UTF-8 sequence, so the wide entry gets a surrogate
  // pair.
  const std::string file = File("bild-\xC3\xA4-\xF0\x9F\x93\xB7.zqtf", {{'I', "a"}});
  TzorHostHandle wide = Host->Load(Lister, file);
  EXPECT_NE(wide, nullptr) << "UTF-16 with a surrogate pair";
  Host->ListCloseWindow(wide);

  File("bild-\xC3\xA4.zqtf", {{'I', "a"}});
  // On disk ä is the UTF-8 pair C3 A4, but this name carries the single byte 0xE4, so the narrow
  // entries must convert it before the file is found.
  const std::string ansiName = Files.Path() + "bild-\xE4.zqtf";
  TzorHostHandle narrow = Host->ListLoad(Lister, ansiName.c_str(), 0);
  ASSERT_NE(narrow, nullptr) << "8-bit text in the system's code page";
  EXPECT_EQ(Host->ListLoadNext(Lister, narrow, ansiName.c_str(), 0), 0);
  EXPECT_THAT(Host->Captions(narrow), ElementsAre("Info a"));
  Host->ListCloseWindow(narrow);
}

TEST_F(HostPlugin, AWindowsPicturesGoWithItsFileAndTheLastWindowTakesTheirFolder) {
  // A 'T' record holds a picture, which each window saves as its own report file.
  const std::string file = File("thumb.zqtf", {{'T', test::TinyBitmap()}});
  TzorHostHandle first = Host->Load(Lister, file);
  TzorHostHandle second = Host->Load(Lister, file);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Paths come back relative to Temp, hence Temp.Path() is prefixed when looking for the link in
  // the HTML.
  const std::vector<std::string> pictures = test::ReportFilesBelow(Temp.Path());
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_THAT(pictures[0], StartsWith("zorQuillex-pictures-"));
  EXPECT_THAT(Host->BrowserHtml(first, 0), HasSubstr("file://" + Temp.Path() + pictures[0]));
  Host->ListCloseWindow(first);
  // Closing one window removes only the picture that belongs to it.
  EXPECT_THAT(test::ReportFilesBelow(Temp.Path()), ElementsAre(pictures[1])) << "the other window's stays";
  Host->ListCloseWindow(second);
  // After the last window closes, not even the pictures' folder remains.
  EXPECT_THAT(Temp.Files(), IsEmpty());
}

// ---- keys ----

TEST_F(HostPlugin, F11InTheBrowserTogglesTheViewerWindowOutsideQuickViewAndMenus) {
  TzorHostHandle window = Host->Load(Lister, File("one.zqtf", {{'I', "a"}}));
  ASSERT_NE(window, nullptr);
  // Keys go to the browser of tab 0, not to the viewer window.
  TzorHostHandle browser = Host->zorHeadlessBrowserWindow(window, 0);
  ASSERT_NE(browser, nullptr);
  Host->zorHeadlessSendKey(browser, hkKeyDown, ui::kKeyF11);
  EXPECT_TRUE(Host->zorHeadlessIsMaximized(Lister));
  // While a popup menu is open, F11 goes to the menu, so the maximised state must not change.
  TzorHostHandle menu = Host->zorHeadlessOpenPopupMenu();
  Host->zorHeadlessSendKey(browser, hkKeyDown, ui::kKeyF11);
  EXPECT_TRUE(Host->zorHeadlessIsMaximized(Lister)) << "keys steer the menu";
  Host->zorHeadlessDestroyWindow(menu);
  Host->zorHeadlessSendKey(browser, hkKeyDown, ui::kKeyF11);
  EXPECT_FALSE(Host->zorHeadlessIsMaximized(Lister));
  Host->ListCloseWindow(window);

  // Here the viewer sits in a TPanel inside a TTOTAL_CMD window, which is quick view; F11 must not
  // maximise the main window.
  TzorHostHandle main = Host->zorHeadlessCreateHostWindow("TTOTAL_CMD", nullptr, 1);
  TzorHostHandle panel = Host->zorHeadlessCreateHostWindow("TPanel", main, 0);
  TzorHostHandle quick = Host->Load(panel, File("quick.zqtf", {{'I', "a"}}));
  ASSERT_NE(quick, nullptr);
  Host->zorHeadlessSendKey(Host->zorHeadlessBrowserWindow(quick, 0), hkKeyDown, ui::kKeyF11);
  EXPECT_FALSE(Host->zorHeadlessIsMaximized(main)) << "the quick-view panel leaves the main window alone";
  Host->ListCloseWindow(quick);
}

// ---- what the plug-in refuses ----

TEST_F(HostPlugin, LoadingGivesNoWindowForWhatCannotBeShown) {
  // Created and destroyed at once, so the handle no longer names a window.
  TzorHostHandle dead = Host->zorHeadlessCreateHostWindow("TLister", nullptr, 1);
  Host->zorHeadlessDestroyWindow(dead);
  std::filesystem::create_directory(Files.Path() + "folder");
  // Opening a FIFO for reading would wait for a writer, so the plug-in has to reject it first.
  ASSERT_EQ(::mkfifo((Files.Path() + "pipe.zqtf").c_str(), 0600), 0);
  const std::string good = File("good.zqtf", {{'I', "a"}});
  struct Case {
    const char* Name;
    TzorHostHandle Parent;
    const char* FileName;  // null: none at all
    std::string File;
  };
  // In the parsing-raises case, the picture of the 'T' record is saved before 'E' fails, so the
  // Temp check also shows that the picture is removed.
  const Case cases[] = {
      {"no parent window", nullptr, "", good},
      {"a destroyed parent window", dead, "", good},
      {"no file name", Lister, nullptr, ""},
      {"an empty file name", Lister, "", ""},
      {"a missing file", Lister, "", Files.Path() + "missing.zqtf"},
      {"a folder", Lister, "", Files.Path() + "folder"},
      {"a named pipe, which must not block the host", Lister, "", Files.Path() + "pipe.zqtf"},
      {"an unrecognised file", Lister, "", Files.Write("plain.txt", {'h', 'e', 'l', 'l', 'o'})},
      {"only hidden segments", Lister, "", File("hidden.zqtf", {{'H', ""}})},
      {"parsing raises", Lister, "", File("raises.zqtf", {{'T', test::TinyBitmap()}, {'E', ""}})},
  };
  const int windows = Host->zorHeadlessWindowCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::u16string wide = Utf16(c.File);
    // FileName only chooses between a null name and c.File; each case is tried through the wide
    // entry and then the narrow one.
    EXPECT_EQ(Host->ListLoadW(c.Parent, c.FileName ? wide.c_str() : nullptr, 0), nullptr);
    EXPECT_EQ(Host->ListLoad(c.Parent, c.FileName ? c.File.c_str() : nullptr, 0), nullptr);
    EXPECT_EQ(Host->zorHeadlessWindowCount(), windows) << "no window is left behind";
    EXPECT_EQ(Test->zorTestLiveListerCount(), 0);
    EXPECT_THAT(Temp.Files(), IsEmpty());
  }
}

TEST_F(HostPlugin, LoadingTheNextFileFailsForWindowsNotItsOwnAndFilesItCannotShow) {
  TzorHostHandle window = Host->Load(Lister, File("good.zqtf", {{'I', "a"}}));
  ASSERT_NE(window, nullptr);
  TzorHostHandle closed = Host->Load(Lister, File("other.zqtf", {{'I', "b"}}));
  Host->ListCloseWindow(closed);
  const std::string good = File("next.zqtf", {{'I', "n"}});
  struct Case {
    const char* Name;
    TzorHostHandle Window;
    std::string File;
  };
  // The handle 1 is not a window the plug-in made, and the closed window's handle has been
  // released.
  const Case cases[] = {
      {"no window", nullptr, good},
      {"the host's own window", Lister, good},
      {"a foreign handle", reinterpret_cast<TzorHostHandle>(uintptr_t{1}), good},
      {"a closed window", closed, good},
      {"an unrecognised file", window, Files.Write("plain.txt", {'h', 'i'})},
      {"parsing raises", window, File("raises.zqtf", {{'I', "x"}, {'E', ""}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Host->LoadNext(Lister, c.Window, c.File), 1);
    EXPECT_EQ(Host->ListLoadNext(Lister, c.Window, c.File.c_str(), 0), 1);
    // A null name must fail even for the plug-in's own window.
    EXPECT_EQ(Host->ListLoadNextW(Lister, c.Window, nullptr, 0), 1);
  }
  EXPECT_EQ(Test->zorTestLiveListerCount(), 1) << "a failed load leaves the window to the host";
  // The window stays open after the failed loads but shows no tabs until a good file comes.
  EXPECT_EQ(Host->zorHeadlessTabCount(window), 0);
  EXPECT_EQ(Host->LoadNext(Lister, window, good), 0);
  EXPECT_THAT(Host->Captions(window), ElementsAre("Info n"));
  Host->ListCloseWindow(window);
}

TEST_F(HostPlugin, ClosingIgnoresHandlesThatAreNotItsWindows) {
  TzorHostHandle window = Host->Load(Lister, File("good.zqtf", {{'I', "a"}}));
  ASSERT_NE(window, nullptr);
  const int windows = Host->zorHeadlessWindowCount();
  // A null handle, the host's own window and a made-up handle must all be ignored.
  for (TzorHostHandle handle :
       {static_cast<TzorHostHandle>(nullptr), Lister, reinterpret_cast<TzorHostHandle>(uintptr_t{1})})
    Host->ListCloseWindow(handle);
  EXPECT_EQ(Host->zorHeadlessWindowCount(), windows);
  Host->ListCloseWindow(window);
  // Closing the same window twice must do nothing the second time.
  Host->ListCloseWindow(window);
  EXPECT_EQ(Test->zorTestLiveListerCount(), 0);
}

// ---- unloading ----

TEST_F(HostPlugin, UnloadingClosesAndReportsTheWindowsTheHostForgot) {
  Host->zorHeadlessSetMessageBoxHook(&RecordMessageBox);
  const std::string file = File("thumb.zqtf", {{'T', test::TinyBitmap()}});
  // Both windows are left open on purpose, so the library has to close them itself.
  ASSERT_NE(Host->Load(Lister, file), nullptr);
  ASSERT_NE(Host->Load(Lister, file), nullptr);
  EXPECT_EQ(test::ReportFilesBelow(Temp.Path()).size(), 2u);
  // Host and Test only hold function pointers into the library, so they go before the unload.
  // TearDown's later reset does nothing, because Unload has cleared the handle.
  Host.reset();
  Test.reset();
  Library->Unload();
  // RTLD_NOLOAD shows whether dlclose really let go of the library.
  EXPECT_FALSE(Library->StillMapped()) << "the library can really be unloaded";
  // The unload reports the two forgotten windows in one message box through the hook, and their
  // pictures are deleted.
  EXPECT_THAT(GMessageBoxes,
              ElementsAre(std::make_pair(std::string("2 forms"), std::string("Memory outflow"))));
  EXPECT_THAT(Temp.Files(), IsEmpty());
}

TEST_F(HostPlugin, UnloadingAfterEveryWindowClosedShowsNothing) {
  Host->zorHeadlessSetMessageBoxHook(&RecordMessageBox);
  Host->ListCloseWindow(Host->Load(Lister, File("good.zqtf", {{'I', "a"}})));
  Host.reset();
  Test.reset();
  Library->Unload();
  EXPECT_THAT(GMessageBoxes, IsEmpty());
}

// ---- the plug-in itself ----

class ProductPlugin : public TempFolderTest {
 protected:
  // The plug-in itself has no test entry points, and no parent window is made here.
  void SetUp() override {
    Library = std::make_unique<TzorPluginLibrary>(ZOR_WLX_PATH);
    Host = std::make_unique<TzorHost>(*Library);
  }
  std::unique_ptr<TzorPluginLibrary> Library;
  std::unique_ptr<TzorHost> Host;
};

TEST_F(ProductPlugin, StartingRemovesThePicturesOfViewerProcessesThatAreGone) {
  // A viewer killed while showing a photo: its folder and picture stay behind.
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    const std::string bitmap = test::TinyBitmap();
    TzorMemoryStream picture(std::vector<uint8_t>(bitmap.begin(), bitmap.end()));
    std::string cached;
    SaveReportImage(picture, ViewerImgRec(), cached);
    ::_exit(cached.empty() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(test::ReportFilesBelow(Temp.Path()).size(), 1u);
  // A viewer still running, this very process.
  const std::string bitmap = test::TinyBitmap();
  TzorMemoryStream picture(std::vector<uint8_t>(bitmap.begin(), bitmap.end()));
  std::string cached;
  // This process's picture must survive, because its process is still running.
  SaveReportImage(picture, ViewerImgRec(), cached);
  ASSERT_EQ(test::ReportFilesBelow(Temp.Path()).size(), 2u);

  // The plug-in's first entry point starts it.
  Host->ListSetDefaultParams(nullptr);
  // The absolute cached path is cut down to the relative form ReportFilesBelow returns.
  EXPECT_THAT(test::ReportFilesBelow(Temp.Path()), ElementsAre(cached.substr(Temp.Path().size())));
  EXPECT_EQ(Temp.Files().size(), 1u) << "the dead viewer's folder is gone";
  // Removes this process's own picture, which the plug-in copy does not track.
  DeleteReportImages();
}

TEST_F(ProductPlugin, ShowsItsHostTheEntryPointsAndNothingElse) {
  // Test hooks must not be in the plug-in itself.
  EXPECT_EQ(Library->Symbol("zorTestUseRegistry"), nullptr);
  // The mangled names of zor::WLXRoot() and zor::BuildRegistryDetectString() must not be visible
  // from outside.
  EXPECT_EQ(Library->Symbol("_ZN3zor7WLXRootEv"), nullptr) << "the shell's own functions stay inside";
  EXPECT_EQ(Library->Symbol("_ZN3zor25BuildRegistryDetectStringB5cxx11Ev"), nullptr);
}

TEST_F(ProductPlugin, TheDetectStringIsItsRegistrysCutAtClauses) {
  // The expected strings come from the test binary's own registry, set up and torn down around the
  // two calls.
  InitializeQuillex();
  const std::string full = PluginDetectString();
  const std::string first = BuildRegistryDetectString() + kDetectStringSuffix;
  FinalizeQuillex();
  // The later formats' clauses come after the first formats' whole string: a host that offers
  // room for that string alone gets all of it.
  EXPECT_EQ(Host->DetectString(341), first);
  EXPECT_EQ(Host->DetectString(static_cast<int>(full.size()) + 1), full);
  for (int maxLen : {341, 340, 300, 30, 12, 11, 5, 1}) {
    SCOPED_TRACE(::testing::Message() << "maxlen " << maxLen);
    const std::string text = Host->DetectString(maxLen);
    // Every result leaves room for the terminator.
    EXPECT_LE(text.size(), static_cast<size_t>(maxLen - 1));
    ASSERT_THAT(full, StartsWith(text));
    if (full.size() <= static_cast<size_t>(maxLen - 1)) {
      EXPECT_EQ(text, full);
    } else {
      // Cut right before a "|" (or to nothing when even the first clause is too long), and no
      // longer cut would fit.
      if (!text.empty()) EXPECT_EQ(full[text.size()], '|');
      // A cut is as long as it can be only if the next clause boundary after it would not fit.
      const size_t longer = full.find('|', text.size() + 1);
      EXPECT_GT(longer == std::string::npos ? full.size() : longer, static_cast<size_t>(maxLen - 1));
    }
  }
}

TEST_F(ProductPlugin, ShowsAPhotoOfTheCorpus) {
  const std::string photo = std::string(ZOR_PUBLIC_CORPUS) + "/Canon.jpg";
  // The test is skipped when the public corpus is not present.
  ZOR_CORPUS_OR_SKIP(photo);
  InitializeQuillex();
  bool known;
  {
    TzorFileStream stream(photo);
    // The stream is closed before FinalizeQuillex, since it is made inside the block.
    known = FindMetaFileClass(stream) != nullptr;
  }
  FinalizeQuillex();
  // The plug-in registers the JPEG classes at its start; a photo it does not know is a start-up fault.
  ASSERT_TRUE(known) << "no registered file class recognises " << photo;

  // This test builds its own TLister window, because ProductPlugin makes none.
  TzorHostHandle lister = Host->zorHeadlessCreateHostWindow("TLister", nullptr, 1);
  TzorHostHandle window = Host->Load(lister, photo);
  ASSERT_NE(window, nullptr);
  const std::vector<std::string> captions = Host->Captions(window);
  ASSERT_THAT(captions, ::testing::Not(IsEmpty()));
  // Each tab is shown in turn, so every page gets built and checked.
  for (size_t i = 0; i < captions.size(); ++i) {
    SCOPED_TRACE(captions[i]);
    const std::string html = Host->BrowserHtml(window, static_cast<int>(i));
    EXPECT_THAT(html, HasSubstr("<h1>"));
    EXPECT_THAT(html, EndsWith("</html>\r\n"));
  }
  Host->ListCloseWindow(window);
}

}  // namespace
}  // namespace zor
