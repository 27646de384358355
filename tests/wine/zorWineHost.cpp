// A stand-in for the file manager: loads the plug-in, drives its entry points the way the file
// manager's viewer does, and reads back what the user would see through the tab control's own
// messages. Runs under Wine in the tests; every check prints one line and the exit code is the
// number of failed checks.
//
// Usage: zorWineHost PLUGIN SCREENSHOT.bmp FILE1 CAPTIONS1 FILE2 CAPTIONS2 PICTURES2 [DAMAGED...]
//   CAPTIONSn: the tab captions FILEn must show, joined with '|' (written down by hand);
//   PICTURES2: 1 when FILE2's pages show pictures (written as report files), else 0.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int GFailures = 0;

void Check(bool AOk, const std::string& AWhat) {
  std::printf("%s %s\n", AOk ? "ok  " : "FAIL", AWhat.c_str());
  std::fflush(stdout);
  if (!AOk) ++GFailures;
}

std::wstring Widen(const std::string& AText) {
  int n = MultiByteToWideChar(CP_UTF8, 0, AText.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n - 1 : 0), L'\0');
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, AText.c_str(), -1, wide.data(), n);
  return wide;
}

std::string Narrow(const std::wstring& AText) {
  int n = WideCharToMultiByte(CP_UTF8, 0, AText.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, AText.c_str(), -1, out.data(), n, nullptr, nullptr);
  return out;
}

#pragma pack(push, 1)
struct ListDefaultParamStruct {
  int size;
  DWORD PluginInterfaceVersionLow;
  DWORD PluginInterfaceVersionHi;
  char DefaultIniName[MAX_PATH];
};
#pragma pack(pop)

using ListLoadProc = HWND(__stdcall*)(HWND, char*, int);
using ListLoadWProc = HWND(__stdcall*)(HWND, wchar_t*, int);
using ListLoadNextProc = int(__stdcall*)(HWND, HWND, char*, int);
using ListLoadNextWProc = int(__stdcall*)(HWND, HWND, wchar_t*, int);
using ListCloseWindowProc = void(__stdcall*)(HWND);
using ListGetDetectStringProc = void(__stdcall*)(char*, int);
using ListSetDefaultParamsProc = void(__stdcall*)(ListDefaultParamStruct*);

struct Plugin {
  HMODULE Module = nullptr;
  ListLoadProc Load = nullptr;
  ListLoadWProc LoadW = nullptr;
  ListLoadNextProc LoadNext = nullptr;
  ListLoadNextWProc LoadNextW = nullptr;
  ListCloseWindowProc CloseWindow = nullptr;
  ListGetDetectStringProc GetDetectString = nullptr;
  ListSetDefaultParamsProc SetDefaultParams = nullptr;
};

void Pump(DWORD AMilliseconds) {
  const DWORD end = GetTickCount() + AMilliseconds;
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(10);
  } while (static_cast<LONG>(GetTickCount() - end) < 0);
}

BOOL CALLBACK FindTabControl(HWND AWindow, LPARAM AResult) {
  wchar_t name[64];
  if (GetClassNameW(AWindow, name, 64) && lstrcmpiW(name, WC_TABCONTROLW) == 0) {
    *reinterpret_cast<HWND*>(AResult) = AWindow;
    return FALSE;
  }
  return TRUE;
}

std::string TabCaptions(HWND AWindow) {
  HWND tabs = nullptr;
  EnumChildWindows(AWindow, FindTabControl, reinterpret_cast<LPARAM>(&tabs));
  if (!tabs) return "<no tab control>";
  const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
  std::string captions;
  for (int i = 0; i < count; ++i) {
    wchar_t text[256] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 256;
    SendMessageW(tabs, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
    if (i > 0) captions += '|';
    captions += Narrow(text);
  }
  return captions;
}

// Clicks tab AIndex as the user would: a page is built when its tab is first shown.
void ClickTab(HWND AWindow, int AIndex) {
  HWND tabs = nullptr;
  EnumChildWindows(AWindow, FindTabControl, reinterpret_cast<LPARAM>(&tabs));
  if (!tabs) return;
  RECT r{};
  SendMessageW(tabs, TCM_GETITEMRECT, AIndex, reinterpret_cast<LPARAM>(&r));
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(tabs, WM_LBUTTONUP, 0, at);
}

struct TzorChildSearch {
  const wchar_t* ClassName;
  HWND Found;
};

BOOL CALLBACK FindChildOfClass(HWND AWindow, LPARAM AData) {
  auto* search = reinterpret_cast<TzorChildSearch*>(AData);
  wchar_t name[64];
  if (GetClassNameW(AWindow, name, 64) && lstrcmpW(name, search->ClassName) == 0) {
    search->Found = AWindow;
    return FALSE;
  }
  return TRUE;
}

HWND FindChild(HWND AWindow, const wchar_t* AClassName) {
  TzorChildSearch search{AClassName, nullptr};
  EnumChildWindows(AWindow, FindChildOfClass, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

int CountChildren(HWND AWindow) {
  int count = 0;
  for (HWND child = GetWindow(AWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ++count;
  return count;
}

// The viewer's pictures: in folders of the plug-in's own in the temporary folder, one per process
// (zorQuillex-pictures-*), and in the temporary folder itself where older builds put them.
int CountFilesLike(const std::wstring& AFolder, const wchar_t* APattern) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((AFolder + APattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do ++count;
  while (FindNextFileW(search, &found));
  FindClose(search);
  return count;
}

int CountReportFiles() {
  wchar_t buffer[MAX_PATH + 1];
  GetTempPathW(MAX_PATH, buffer);
  const std::wstring folder = buffer;
  int count = CountFilesLike(folder, L"zorMetaTemp*");
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"zorQuillex-pictures-*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return count;
  do
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      count += CountFilesLike(folder + found.cFileName + L"\\", L"zorMetaTemp*");
  while (FindNextFileW(search, &found));
  FindClose(search);
  return count;
}

HWND CreateHostWindow(const wchar_t* AClassName, HWND AParent, DWORD AStyle) {
  WNDCLASSW wc{};
  if (!GetClassInfoW(GetModuleHandleW(nullptr), AClassName, &wc)) {
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = AClassName;
    RegisterClassW(&wc);
  }
  HWND window = CreateWindowExW(0, AClassName, L"zorQuillex host", AStyle, 0, 0, 900, 600, AParent, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  ShowWindow(window, SW_SHOW);
  return window;
}

// A bottom-up 24-bit bitmap of what the window shows on screen.
void SaveScreenshot(HWND AWindow, const std::string& APath) {
  RECT rc;
  GetWindowRect(AWindow, &rc);
  const int width = rc.right - rc.left, height = rc.bottom - rc.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rc.left, rc.top, SRCCOPY);
  SelectObject(memory, old);
  BITMAPINFOHEADER info{};
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  const int rowSize = ((width * 3 + 3) / 4) * 4;
  std::vector<unsigned char> pixels(static_cast<size_t>(rowSize) * height);
  GetDIBits(memory, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  if (FILE* out = std::fopen(APath.c_str(), "wb")) {
    std::fwrite(&file, sizeof(file), 1, out);
    std::fwrite(&info, sizeof(info), 1, out);
    std::fwrite(pixels.data(), 1, pixels.size(), out);
    std::fclose(out);
  }
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

// A message box at unload would wait for a user who is not there: one left open is a failure,
// closed by a watcher so that the test ends.
DWORD WINAPI WatchForMessageBoxes(LPVOID AFound) {
  for (;;) {
    if (HWND box = FindWindowW(L"#32770", nullptr)) {
      *static_cast<volatile LONG*>(AFound) = 1;
      PostMessageW(box, WM_CLOSE, 0, 0);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    Sleep(200);
  }
}

template <class T>
T Export(HMODULE AModule, const char* AName) {
  return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(AModule, AName)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 9) {
    std::fprintf(stderr,
                 "usage: zorWineHost PLUGIN SCREENSHOT FILE1 CAPTIONS1 FILE2 CAPTIONS2 PICTURES2 DETECT "
                 "[DAMAGED...]\n");
    return 100;
  }
  const std::string pluginPath = argv[1], screenshot = argv[2];
  const std::string file1 = argv[3], captions1 = argv[4], file2 = argv[5], captions2 = argv[6];
  const bool pictures2 = std::string(argv[7]) == "1";
  // The detect string the registry gives on Linux (quillex --detect-string): the Windows plug-ins
  // register the same file classes in the same order.
  const std::string expectedDetect = argv[8];
  std::vector<std::string> damaged(argv + 9, argv + argc);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  static volatile LONG messageBoxSeen = 0;
  CreateThread(nullptr, 0, WatchForMessageBoxes, const_cast<LONG*>(&messageBoxSeen), 0, nullptr);

  Plugin p;
  p.Module = LoadLibraryW(Widen(pluginPath).c_str());
  Check(p.Module != nullptr, "the plug-in loads");
  if (!p.Module) return GFailures;
  p.Load = Export<ListLoadProc>(p.Module, "ListLoad");
  p.LoadW = Export<ListLoadWProc>(p.Module, "ListLoadW");
  p.LoadNext = Export<ListLoadNextProc>(p.Module, "ListLoadNext");
  p.LoadNextW = Export<ListLoadNextWProc>(p.Module, "ListLoadNextW");
  p.CloseWindow = Export<ListCloseWindowProc>(p.Module, "ListCloseWindow");
  p.GetDetectString = Export<ListGetDetectStringProc>(p.Module, "ListGetDetectString");
  p.SetDefaultParams = Export<ListSetDefaultParamsProc>(p.Module, "ListSetDefaultParams");
  Check(p.Load && p.LoadW && p.LoadNext && p.LoadNextW && p.CloseWindow && p.GetDetectString &&
            p.SetDefaultParams,
        "the seven entry points are exported under their plain names");
  if (GFailures) return GFailures;

  ListDefaultParamStruct dps{};
  dps.size = sizeof(dps);
  dps.PluginInterfaceVersionLow = 10;
  dps.PluginInterfaceVersionHi = 2;
  std::strcpy(dps.DefaultIniName, "C:\\lsplugin.ini");
  p.SetDefaultParams(&dps);

  char detect[1024];
  std::memset(detect, 'x', sizeof(detect));
  p.GetDetectString(detect, 341);
  const std::string full = detect;
  // Every file class's clause, JPEG first and the animated cursors last; the eight classes give
  // 340 characters, which a buffer of 341 holds whole.
  Check(full == expectedDetect && full.size() <= 340,
        "detect string: " + full + " (expected " + expectedDetect + ")");
  Check(full.rfind("([0]=255&[1]=216&[2]=255)|", 0) == 0 &&
            full.find("|([0]=\"R\"&[1]=\"I\"&[2]=\"F\"&[3]=\"F\"&[8]=\"A\"&[9]=\"C\"&[10]=\"O\"&[11]=\"N\")|"
                      "MULTIMEDIA") != std::string::npos,
        "detect string from JPEG to the animated cursors: " + full);
  std::memset(detect, 'x', sizeof(detect));
  p.GetDetectString(detect, 30);
  Check(std::strlen(detect) <= 29 && detect[29] == 0,
        "detect string cut to a buffer of 30: " + std::string(detect));

  HWND lister = CreateHostWindow(L"TLister", nullptr, WS_OVERLAPPEDWINDOW);
  const int reportFilesBefore = CountReportFiles();

  HWND window = p.LoadW(lister, Widen(file1).data(), 0);
  Check(window != nullptr && GetParent(window) == lister, "ListLoadW gives a child window of the host's");
  Pump(300);
  Check(TabCaptions(window) == captions1, "tabs of the first file: " + TabCaptions(window));
  SaveScreenshot(lister, screenshot);

  Check(p.LoadNextW(lister, window, Widen(file2).data(), 0) == 0, "ListLoadNextW shows a second file");
  Check(TabCaptions(window) == captions2, "tabs of the second file: " + TabCaptions(window));
  ClickTab(window, 1);  // the EXIF page, whose thumbnail is the picture
  Pump(300);
  const int written = CountReportFiles() - reportFilesBefore;
  if (pictures2) Check(written > 0, "report pictures written: " + std::to_string(written));
  Check(p.LoadNextW(lister, reinterpret_cast<HWND>(0x1234), Widen(file2).data(), 0) == 1,
        "ListLoadNextW with a window that is not the plug-in's gives 1");

  // F11 in the viewer window maximizes and restores the host's window.
  ShowWindow(lister, SW_RESTORE);
  SendMessageW(window, WM_KEYDOWN, VK_F11, 0);
  Check(IsZoomed(lister) != 0, "F11 maximizes the host's viewer window");
  SendMessageW(window, WM_KEYDOWN, VK_F11, 0);
  Check(IsZoomed(lister) == 0, "F11 again restores it");

  // A key pressed in the browser reaches the viewer window through the plug-in's message hook, as
  // the message loop takes it from the queue: F11 there works as in the viewer itself.
  HWND browser = FindChild(window, L"TzorQuillexBrowser");
  Check(browser != nullptr, "each page holds a browser window");
  if (browser) {
    PostMessageW(browser, WM_KEYDOWN, VK_F11, 0);
    Pump(200);
    Check(IsZoomed(lister) != 0, "F11 pressed in the browser reaches the viewer window");
    ShowWindow(lister, SW_RESTORE);
  }

  // Quick view: the viewer lives in the file manager's main window, where F11 does nothing.
  HWND main = CreateHostWindow(L"TTOTAL_CMD", nullptr, WS_OVERLAPPEDWINDOW);
  HWND panel = CreateHostWindow(L"TMyPanel", main, WS_CHILD);
  HWND quick = p.LoadW(panel, Widen(file1).data(), 0);
  Check(quick != nullptr, "ListLoadW in the quick-view panel");
  ShowWindow(main, SW_RESTORE);
  SendMessageW(quick, WM_KEYDOWN, VK_F11, 0);
  Check(IsZoomed(main) == 0, "F11 does nothing in quick view");
  p.CloseWindow(quick);

  // Nothing the plug-in can show: no window, and none left behind.
  const int childrenBefore = CountChildren(lister);
  char notMine[] = "C:\\windows\\win.ini";
  Check(p.Load(lister, notMine, 0) == nullptr, "ListLoad of a file without metadata gives no window");
  Check(CountChildren(lister) == childrenBefore, "and leaves no window behind");
  // A damaged file shows what could be read, or nothing at all; either way no window is left over.
  for (const std::string& file : damaged) {
    HWND w = p.LoadW(lister, Widen(file).data(), 0);
    if (w) {
      const std::string tabs = TabCaptions(w);
      Check(GetParent(w) == lister && !tabs.empty(),
            "damaged file shows what could be read: " + file + " (" + tabs + ")");
      p.CloseWindow(w);
    } else {
      Check(CountChildren(lister) == childrenBefore, "damaged file refused without a window: " + file);
    }
    Check(CountChildren(lister) == childrenBefore, "and none is left after closing");
  }

  p.CloseWindow(window);
  Check(CountReportFiles() == reportFilesBefore, "closing the last window deletes the report pictures");
  Check(CountChildren(lister) == childrenBefore - 1, "the viewer window is gone");

  FreeLibrary(p.Module);
  Pump(300);
  Check(messageBoxSeen == 0, "no message box at unload");
  std::printf("%d failed\n", GFailures);
  return GFailures;
}
