// Plays a Qt 5 file manager with the plug-in built over the Qt toolkit: a widget application on
// the offscreen platform gives its container widget to the library's entry points, as Double
// Commander does, and reads back what appeared below it (the tab bar's captions, the pages'
// documents) through Qt alone. Damaged and hostile files must leave the host standing and nothing
// of ours behind.
#include "shell/zorQuillexWLX.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "zorTestFiles.h"
#include "zorTestCorpus.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const std::string kSample = std::string(ZOR_SAMPLES_DIR) + "/zorQuillex-sample.jpg";
constexpr int kDetectStringBuffer = 2048;  // what the file manager offers

// The widget application the plug-in lives in; made once, on the screen-less platform.
QApplication& App() {
  static int argc = 1;
  static char name[] = "zorQtHostTest";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);
  }();
  return *app;
}

std::u16string Utf16(const std::string& AUtf8) {
  const QString text = QString::fromUtf8(AUtf8.data(), static_cast<int>(AUtf8.size()));
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

// What quillex prints for a file: its tab captions, and its detect string.
std::string RunQuillex(const std::string& AArguments, int* AStatus = nullptr) {
  const std::string command = std::string("'") + ZOR_QUILLEX_PATH + "' " + AArguments + " 2>/dev/null";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) out.append(buffer, n);
    const int status = ::pclose(pipe);
    if (AStatus) *AStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return out;
}

std::vector<std::string> QuillexCaptions(const std::string& AFile, int* AStatus) {
  const std::string quoted = "'" + AFile + "'";
  std::vector<std::string> lines;
  std::string text = RunQuillex("--list " + quoted, AStatus);
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

class TzorQtPlugin {
 public:
  TzorQtPlugin() : FHandle(dlopen(ZOR_WLX_QT_PATH, RTLD_NOW | RTLD_LOCAL)) {
    if (!FHandle) throw std::runtime_error(std::string("cannot load the plug-in: ") + dlerror());
  }
  ~TzorQtPlugin() { Unload(); }
  void Unload() {
    if (FHandle) dlclose(FHandle);
    FHandle = nullptr;
  }
  static bool StillMapped() {
    void* handle = dlopen(ZOR_WLX_QT_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
  }
  void* Symbol(const char* AName) const { return dlsym(FHandle, AName); }
  template <class F>
  F* Entry(const char* AName) const {
    void* entry = Symbol(AName);
    if (!entry) throw std::runtime_error(std::string("missing entry point ") + AName);
    return reinterpret_cast<F*>(entry);
  }

 private:
  void* FHandle;

 public:
#define ZOR_ENTRY(name) decltype(::name)* name = Entry<decltype(::name)>(#name)
  ZOR_ENTRY(ListLoad);
  ZOR_ENTRY(ListLoadW);
  ZOR_ENTRY(ListLoadNext);
  ZOR_ENTRY(ListLoadNextW);
  ZOR_ENTRY(ListCloseWindow);
  ZOR_ENTRY(ListGetDetectString);
  ZOR_ENTRY(ListSetDefaultParams);
#undef ZOR_ENTRY
};

class QtHost : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    // Report pictures go to a folder of the test's own.
    if (const char* tmp = std::getenv("TMPDIR")) SavedTmpDir = tmp;
    ::setenv("TMPDIR", Temp.Path().c_str(), 1);
    Plugin = std::make_unique<TzorQtPlugin>();
    // The file manager's viewer window with its container for the plug-in.
    Viewer = std::make_unique<QWidget>();
    Viewer->resize(900, 600);
    auto* layout = new QVBoxLayout(Viewer.get());
    layout->setContentsMargins(0, 0, 0, 0);
    Container = new QWidget(Viewer.get());
    layout->addWidget(Container);
    Viewer->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    Viewer.reset();
    Plugin.reset();
    if (SavedTmpDir.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", SavedTmpDir.c_str(), 1);
  }

  TzorHostHandle Load(const std::string& AFile) {
    const std::u16string name = Utf16(AFile);
    return Plugin->ListLoadW(Container, name.c_str(), 0);
  }
  int LoadNext(TzorHostHandle AWindow, const std::string& AFile) {
    const std::u16string name = Utf16(AFile);
    return Plugin->ListLoadNextW(Container, AWindow, name.c_str(), 0);
  }
  static QWidget* Widget(TzorHostHandle AHandle) { return static_cast<QWidget*>(AHandle); }

  QTabBar* TabBar() const { return Container->findChild<QTabBar*>(); }
  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    if (QTabBar* bar = TabBar())
      for (int i = 0; i < bar->count(); ++i) captions.push_back(bar->tabText(i).toStdString());
    return captions;
  }
  // The page widgets in tab order, and the browser on each.
  std::vector<QTextBrowser*> Browsers() const {
    std::vector<QTextBrowser*> browsers;
    if (auto* pages = Container->findChild<QStackedWidget*>())
      for (int i = 0; i < pages->count(); ++i)
        browsers.push_back(pages->widget(i)->findChild<QTextBrowser*>());
    return browsers;
  }
  // Chooses every tab once, as a user looking through them, and ends on the first.
  void ShowEveryTab() const {
    QTabBar* bar = TabBar();
    for (int i = bar->count() - 1; i >= 0; --i) bar->setCurrentIndex(i);
  }
  // The pictures a page shows, as the browser reads their addresses.
  static std::vector<QUrl> ImageUrls(QTextBrowser* ABrowser) {
    std::vector<QUrl> urls;
    for (QTextBlock block = ABrowser->document()->begin(); block.isValid(); block = block.next())
      for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
          urls.emplace_back(it.fragment().charFormat().toImageFormat().name());
    return urls;
  }
  // Whatever is left below the container once the plug-in let go of it.
  QList<QObject*> Leftovers() const { return Container->findChildren<QObject*>(); }

  void CloseAndExpectNothingLeft(TzorHostHandle AWindow) {
    Plugin->ListCloseWindow(AWindow);
    EXPECT_THAT(Leftovers(), IsEmpty()) << "nothing of ours stays below the host's container";
  }

  zor::test::ScratchFolder Files;
  zor::test::ScratchFolder Temp;
  std::string SavedTmpDir;
  std::unique_ptr<TzorQtPlugin> Plugin;
  std::unique_ptr<QWidget> Viewer;
  QWidget* Container = nullptr;
};

bool HasTable(QTextFrame* AFrame) {
  for (QTextFrame* child : AFrame->childFrames())
    if (qobject_cast<QTextTable*>(child) || HasTable(child)) return true;
  return false;
}

// ---- the entry points ----

TEST_F(QtHost, ShowsTheHostTheListEntryPointsOnly) {
  for (const char* name : {"zorHeadlessTabCount", "zorHeadlessCreateHostWindow", "_ZN3zor7WLXRootEv",
                           "_ZN3zor2ui21CreatePlatformToolkitEv"})
    EXPECT_EQ(Plugin->Symbol(name), nullptr) << name;
}

// Double Commander splits its detect string at spaces: the palette's form type "PAL " has its space
// written as a code, so that the file manager reads the whole string and offers the plug-in.
TEST_F(QtHost, TheDetectStringIsTheRegistrysWithItsSpaceWrittenAsACode) {
  zor::TzorListDefaultParamRec params{};
  params.Size = sizeof(params);
  params.PluginInterfaceVersionLow = 10;
  params.PluginInterfaceVersionHi = 2;
  Plugin->ListSetDefaultParams(&params);
  std::vector<char> buffer(kDetectStringBuffer, '#');
  Plugin->ListGetDetectString(buffer.data(), kDetectStringBuffer);
  ASSERT_EQ(buffer.back(), '\0');
  EXPECT_EQ(std::string(buffer.data()),
            "([0]=255&[1]=216&[2]=255)|([0]=\"8\"&[1]=\"B\"&[2]=\"P\"&[3]=\"S\")|([0]=\"I\"&[1]=\"I\")|"
            "([0]=\"M\"&[1]=\"M\")|([0]=208&[1]=207&[2]=17&[3]=224&[4]=161&[5]=177&[6]=26&[7]=225)|"
            "([0]=\"R\"&[1]=\"I\"&[2]=\"F\"&[3]=\"F\")|"
            "([0]=\"R\"&[1]=\"I\"&[2]=\"F\"&[3]=\"F\"&[8]=\"P\"&[9]=\"A\"&[10]=\"L\"&[11]=32)|"
            "([0]=\"R\"&[1]=\"I\"&[2]=\"F\"&[3]=\"F\"&[8]=\"A\"&[9]=\"C\"&[10]=\"O\"&[11]=\"N\")|MULTIMEDIA|"
            "([0]=137&[1]=\"P\"&[2]=\"N\"&[3]=\"G\"&[4]=13&[5]=10&[6]=26&[7]=10)");
}

// ---- viewing files ----

TEST_F(QtHost, TheSampleShowsATabAndAReadablePagePerSegmentInsideTheContainer) {
  TzorHostHandle window = Load(kSample);
  ASSERT_NE(window, nullptr);
  QWidget* viewer = Widget(window);
  EXPECT_EQ(viewer->parentWidget(), Container);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->geometry(), Container->rect()) << "the viewer fills the container";

  EXPECT_THAT(Captions(), ElementsAre("JFIF", "EXIF", "COMMENT"));
  ASSERT_NE(TabBar(), nullptr);
  EXPECT_EQ(TabBar()->currentIndex(), 0);
  // The page on show is built as the file loads, the others when first shown.
  EXPECT_NE(Browsers().at(0), nullptr);
  EXPECT_EQ(Browsers().at(1), nullptr);
  EXPECT_EQ(Browsers().at(2), nullptr);
  ShowEveryTab();
  const std::vector<QTextBrowser*> browsers = Browsers();
  ASSERT_EQ(browsers.size(), 3u);
  const char* headings[] = {"JFIF", "EXIF", "COMMENT"};
  for (size_t i = 0; i < browsers.size(); ++i) {
    SCOPED_TRACE(headings[i]);
    ASSERT_NE(browsers[i], nullptr);
    QTextDocument* document = browsers[i]->document();
    EXPECT_EQ(document->metaInformation(QTextDocument::DocumentTitle).toStdString(), "zorQuillex report");
    EXPECT_THAT(document->toPlainText().toStdString(), HasSubstr(headings[i]));
    if (i < 2) {
      EXPECT_TRUE(HasTable(document->rootFrame())) << "the rows are a table, not running text";
    }
  }
  EXPECT_THAT(browsers[2]->document()->toPlainText().toStdString(), HasSubstr("zorQuillex"))
      << "the comment's own text";

  // Shown at the next turn of the event loop, then the tabs lie along the top and the pages below.
  QApplication::processEvents();
  EXPECT_TRUE(TabBar()->isVisible());
  EXPECT_EQ(TabBar()->geometry().top(), 0);
  EXPECT_TRUE(browsers[0]->isVisible());
  EXPECT_FALSE(browsers[1]->isVisible());
  EXPECT_GE(browsers[0]->mapTo(viewer, QPoint(0, 0)).y(), TabBar()->geometry().bottom());

  // The viewer follows the container's size.
  Viewer->resize(640, 480);
  QApplication::processEvents();
  EXPECT_EQ(viewer->geometry(), Container->rect());
  EXPECT_EQ(browsers[0]->width(), 640);

  // A click on a tab shows its page.
  QTest::mouseClick(TabBar(), Qt::LeftButton, Qt::NoModifier, TabBar()->tabRect(2).center());
  EXPECT_EQ(TabBar()->currentIndex(), 2);
  EXPECT_TRUE(browsers[2]->isVisible());
  EXPECT_FALSE(browsers[0]->isVisible());

  // For a person to look at.
  Viewer->grab().save(QString::fromUtf8(ZOR_QT_SHOT_DIR "/qt-viewer-sample.png"));
  CloseAndExpectNothingLeft(window);
}

TEST_F(QtHost, EightBitAndUtf16NamesAndTheNextFileReplaceTheTabs) {
  const std::string copy = Files.Path() + "bild-\xC3\xA4-\xF0\x9F\x93\xB7.jpg";
  fs::copy_file(kSample, copy);
  TzorHostHandle window = Plugin->ListLoad(Container, copy.c_str(), 0);
  ASSERT_NE(window, nullptr);
  EXPECT_THAT(Captions(), ElementsAre("JFIF", "EXIF", "COMMENT"));

  // Chosen with the mouse, the comment is where the next file opens.
  QTest::mouseClick(TabBar(), Qt::LeftButton, Qt::NoModifier, TabBar()->tabRect(2).center());
  // The next file has its comment first and one tab fewer.
  const std::string next = Files.Write(
      "next.jpg", {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x06, 'n', 'e', 'x', 't', 0xFF, 0xE0, 0x00, 0x10, 'J',
                   'F',  'I',  'F',  0,    1,    1,    0,   0,   1,   0,   1,    0,    0,    0xFF, 0xD9});
  int status = 0;
  const std::vector<std::string> expected = QuillexCaptions(next, &status);
  ASSERT_THAT(expected, ElementsAre("COMMENT", "JFIF")) << "as quillex shows it";
  ASSERT_EQ(LoadNext(window, next), 0);
  EXPECT_THAT(Captions(), ElementsAreArray(expected));
  EXPECT_EQ(Browsers().size(), expected.size()) << "a page per tab, the old ones gone";
  EXPECT_EQ(TabBar()->currentIndex(), 0) << "the comment's tab, where it now stands";

  EXPECT_EQ(Plugin->ListLoadNext(Container, window, copy.c_str(), 0), 0);
  EXPECT_THAT(Captions(), ElementsAre("JFIF", "EXIF", "COMMENT"));
  EXPECT_EQ(LoadNext(window, Files.Path() + "missing.jpg"), 1);
  CloseAndExpectNothingLeft(window);
}

TEST_F(QtHost, PicturesOnAPageAreLoadedFromTheReportFolder) {
  const std::string photo = std::string(ZOR_PUBLIC_CORPUS) + "/ExifTool.jpg";
  ZOR_CORPUS_OR_SKIP(photo);
  TzorHostHandle window = Load(photo);
  ASSERT_NE(window, nullptr);
  ShowEveryTab();
  int pictures = 0;
  for (QTextBrowser* browser : Browsers()) {
    for (const QUrl& url : ImageUrls(browser)) {
      SCOPED_TRACE(url.toString().toStdString());
      EXPECT_TRUE(url.isLocalFile());
      const QVariant image = browser->document()->resource(QTextDocument::ImageResource, url);
      EXPECT_TRUE(image.isValid()) << "the browser read the picture";
      ++pictures;
    }
  }
  EXPECT_GT(pictures, 0) << "the JFXX thumbnail is shown";
  QApplication::processEvents();
  Viewer->grab().save(QString::fromUtf8(ZOR_QT_SHOT_DIR "/qt-viewer-exiftool.png"));
  CloseAndExpectNothingLeft(window);
}

TEST_F(QtHost, PicturesLoadFromATemporaryFolderWhoseNameAURLWouldMisread) {
  // "#" would end the address, "%41" read as "A", '"' close the attribute, "&" start an entity.
  for (const std::string name : {"we#ird %41 dir", "q\"uote & #x", "f\xC3\xBCr ?x=1"}) {
    SCOPED_TRACE(name);
    const std::string folder = Temp.Path() + name + "/";
    fs::create_directory(folder);
    ::setenv("TMPDIR", folder.c_str(), 1);
    TzorHostHandle window = Load(kSample);
    ASSERT_NE(window, nullptr);
    TabBar()->setCurrentIndex(1);  // EXIF, with the camera's thumbnail
    QTextBrowser* exif = Browsers().at(1);
    ASSERT_NE(exif, nullptr);
    const std::vector<QUrl> urls = ImageUrls(exif);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].toLocalFile().toStdString().rfind(folder + "zorQuillex-pictures-", 0), 0u)
        << urls[0].toString().toStdString();
    const QVariant image = exif->document()->resource(QTextDocument::ImageResource, urls[0]);
    EXPECT_TRUE(image.isValid()) << "the browser read the picture";
    CloseAndExpectNothingLeft(window);
  }
}

TEST_F(QtHost, EveryCorpusFileShowsTheTabsQuillexLists) {
  ZOR_CORPUS_OR_SKIP(ZOR_PUBLIC_CORPUS);
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(ZOR_PUBLIC_CORPUS))
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  int shown = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    int status = -1;
    const std::vector<std::string> expected = QuillexCaptions(file, &status);
    TzorHostHandle window = Load(file);
    if (status != 0) {
      EXPECT_EQ(window, nullptr) << "quillex found nothing to show";
      if (window) Plugin->ListCloseWindow(window);
      continue;
    }
    ASSERT_NE(window, nullptr);
    ++shown;
    EXPECT_THAT(Captions(), ElementsAreArray(expected));
    EXPECT_EQ(Browsers().size(), expected.size());
    CloseAndExpectNothingLeft(window);
  }
  EXPECT_GT(shown, 0);
}

// ---- keys ----

TEST_F(QtHost, F11FromThePageTogglesTheHostWindowOnceAndTheHostStillHearsItsKeys) {
  // Hosts on the Free Pascal widget set take only keys marked as the window system's.
  struct TzorKeyCounter : QObject {
    int Count = 0;
    bool eventFilter(QObject*, QEvent* AEvent) override {
      if (AEvent->type() == QEvent::KeyPress && AEvent->spontaneous()) ++Count;
      return false;
    }
  } counter, outer;
  Container->installEventFilter(&counter);
  // The widget of the host's that answers a key need not be the first it reaches.
  Viewer->installEventFilter(&outer);
  TzorHostHandle window = Load(kSample);
  ASSERT_NE(window, nullptr);
  QApplication::processEvents();
  QTextBrowser* page = Browsers().at(0);
  ASSERT_FALSE(Viewer->isMaximized());

  QTest::keyClick(page, Qt::Key_F11);
  EXPECT_TRUE(Viewer->isMaximized()) << "the viewer heard F11 from inside its page";
  EXPECT_EQ(counter.Count, 1) << "and the host's container heard it too, once";
  QTest::keyClick(page, Qt::Key_F11);
  EXPECT_FALSE(Viewer->isMaximized()) << "one toggle per key, not one per widget it passed";
  QTest::keyClick(page, Qt::Key_Escape);
  EXPECT_EQ(counter.Count, 3) << "keys the viewer does not use go on to the host";
  EXPECT_EQ(outer.Count, 3) << "marked as the window system's all the way up";
  EXPECT_FALSE(Viewer->isMaximized());

  // Keys steer an open pop-up menu; the viewer under it must not see them.
  {
    QMenu menu;
    menu.addAction("Copy");
    menu.popup(Viewer->mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(page, Qt::Key_F11);
    EXPECT_FALSE(Viewer->isMaximized()) << "the key belonged to the menu";
    menu.close();
    QApplication::processEvents();
  }

  // Straight to the viewer's own window.
  QTest::keyClick(Widget(window), Qt::Key_F11);
  EXPECT_TRUE(Viewer->isMaximized());
  QTest::keyClick(Widget(window), Qt::Key_F11);
  EXPECT_FALSE(Viewer->isMaximized());
  Container->removeEventFilter(&counter);
  Viewer->removeEventFilter(&outer);
  CloseAndExpectNothingLeft(window);
}

TEST_F(QtHost, TheHostMayCloseTheViewerWhileHandlingAKeyFromThePage) {
  // As the file manager's viewer does on Escape: the window goes while the key is still travelling.
  struct TzorClosingHost : QObject {
    TzorQtPlugin* Plugin = nullptr;
    TzorHostHandle Window = nullptr;
    bool eventFilter(QObject*, QEvent* AEvent) override {
      if (AEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Escape &&
          Window) {
        Plugin->ListCloseWindow(Window);
        Window = nullptr;
        return true;
      }
      return false;
    }
  } host;
  host.Plugin = Plugin.get();
  Container->installEventFilter(&host);
  host.Window = Load(kSample);
  ASSERT_NE(host.Window, nullptr);
  QApplication::processEvents();
  QTest::keyClick(Browsers().at(0), Qt::Key_Escape);
  EXPECT_EQ(host.Window, nullptr) << "the host heard the key";
  EXPECT_THAT(Leftovers(), IsEmpty());
  Container->removeEventFilter(&host);
}

// ---- hostile input ----

TEST_F(QtHost, NoParentOrNoWidgetGivesNoWindow) {
  const std::u16string name = Utf16(kSample);
  EXPECT_EQ(Plugin->ListLoadW(nullptr, name.c_str(), 0), nullptr);
  int notAWidget = 0;
  EXPECT_EQ(Plugin->ListLoadW(&notAWidget, name.c_str(), 0), nullptr);
  EXPECT_EQ(Plugin->ListLoadW(Container, nullptr, 0), nullptr);
  EXPECT_EQ(Plugin->ListLoadNextW(Container, Container, name.c_str(), 0), 1) << "not one of our windows";
  Plugin->ListCloseWindow(Container);
  Plugin->ListCloseWindow(nullptr);
  EXPECT_THAT(Leftovers(), IsEmpty());
}

TEST_F(QtHost, DamagedAndHostileFilesLeaveTheHostStandingAndNothingBehind) {
  std::vector<std::string> files;
  if (fs::is_directory(ZOR_FUZZ_SEEDS))
    for (const auto& entry : fs::recursive_directory_iterator(ZOR_FUZZ_SEEDS))
      if (entry.is_regular_file()) files.push_back(entry.path().string());

  const std::vector<uint8_t> sample = zor::test::ReadWholeFile(kSample);
  ASSERT_GT(sample.size(), 200u);
  // Cut at every length up to past the segments, and with bytes overwritten at random.
  for (size_t length = 0; length < sample.size(); length += 37)
    files.push_back(Files.Write("cut-" + std::to_string(length) + ".jpg",
                                std::vector<uint8_t>(sample.begin(), sample.begin() + length)));
  std::mt19937 random(17);
  for (int round = 0; round < 40; ++round) {
    std::vector<uint8_t> bytes = sample;
    for (int k = 0; k < 8; ++k) bytes[2 + random() % 1100] = static_cast<uint8_t>(random());
    files.push_back(Files.Write("flipped-" + std::to_string(round) + ".jpg", bytes));
  }
  std::vector<uint8_t> garbage = {0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 'E', 'x',
                                  'i',  'f',  0,    0,    'I',  'I',  42,  0};
  for (int i = 0; i < 4000; ++i) garbage.push_back(static_cast<uint8_t>(random()));
  files.push_back(Files.Write("garbage.jpg", garbage));
  files.push_back(Files.Path());  // a folder
  files.push_back(Files.Path() + "missing.jpg");

  TzorHostHandle kept = Load(kSample);
  ASSERT_NE(kept, nullptr);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    TzorHostHandle window = Load(file);
    if (window) {
      EXPECT_EQ(LoadNext(window, file), 0) << "what showed once shows again";
      Plugin->ListCloseWindow(window);
    }
    // A window that shows a damaged file next keeps working.
    const int next = LoadNext(kept, file);
    if (next != 0) {
      EXPECT_EQ(LoadNext(kept, kSample), 0);
    }
    EXPECT_EQ(Container->findChildren<QTabBar*>().size(), 1) << "only the kept window's tab bar";
  }
  CloseAndExpectNothingLeft(kept);
}

TEST_F(QtHost, TheHostMayDestroyItsContainerBeforeClosingTheWindow) {
  TzorHostHandle window = Load(kSample);
  ASSERT_NE(window, nullptr);
  delete Container;  // our widgets go with it
  Container = nullptr;
  const std::string copy = Files.Path() + "copy.jpg";
  fs::copy_file(kSample, copy);
  const std::u16string name = Utf16(copy);
  EXPECT_EQ(Plugin->ListLoadNextW(nullptr, window, name.c_str(), 0), 1) << "nothing left to show it in";
  Plugin->ListCloseWindow(window);
  // A new container works as before.
  Container = new QWidget(Viewer.get());
  Viewer->layout()->addWidget(Container);
  TzorHostHandle next = Load(kSample);
  ASSERT_NE(next, nullptr);
  EXPECT_THAT(Captions(), ElementsAre("JFIF", "EXIF", "COMMENT"));
  CloseAndExpectNothingLeft(next);
}

// ---- unloading ----

TEST_F(QtHost, UnloadsWholeAfterItsWindowsClosed) {
  TzorHostHandle window = Load(kSample);
  ASSERT_NE(window, nullptr);
  QTest::keyClick(Browsers().at(0), Qt::Key_Down);
  CloseAndExpectNothingLeft(window);
  Plugin->Unload();
  EXPECT_FALSE(TzorQtPlugin::StillMapped()) << "the library leaves the host's process";
  // The host's own key handling runs on without our filter.
  QTest::keyClick(Container, Qt::Key_F11);
  EXPECT_FALSE(Viewer->isMaximized());
}

TEST_F(QtHost, UnloadingWithAWindowOpenTakesItAway) {
  TzorHostHandle window = Load(kSample);
  ASSERT_NE(window, nullptr);
  Plugin->Unload();
  EXPECT_THAT(Leftovers(), IsEmpty()) << "no widget of an unloaded library stays in the host";
}

}  // namespace
