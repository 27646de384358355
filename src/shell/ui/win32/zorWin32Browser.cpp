// The system's web browser control in a page, hosted by the smallest OLE container that will hold
// it in place (zorWin32ReportSite: a client site, an in-place site and a frame, all answering for
// one window, that also decides what the page may load and do).
#include <exdisp.h>
#include <ole2.h>
#include <oleidl.h>

#include <string>

#include "platform/zorPlatform.h"
#include "shell/ui/win32/zorWin32ReportSite.h"
#include "shell/ui/win32/zorWin32Toolkit.h"

namespace zor::ui {

namespace {

// Once the engine failed to come up (no HTML engine, as under a bare Wine), later pages do not
// wait for it again.
bool GEngineUnavailable = false;

template <class T>
void ReleaseAndClear(T*& AInterface) {
  if (AInterface) AInterface->Release();
  AInterface = nullptr;
}

class TzorWin32Browser final : public TzorBrowser {
 public:
  TzorWin32Browser(HWND APage, const std::string& APictureFolder) : FPictureFolder(APictureFolder) {
    RegisterHostClass();
    RECT rc{};
    GetClientRect(APage, &rc);
    FHost = CreateWindowExW(0, kWin32BrowserHostClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                            rc.right, rc.bottom, APage, nullptr, TzorWin32Toolkit::Instance(), nullptr);
    if (!FHost) throw EzorToolkitError("Cannot create the browser window");
    SetWindowLongPtrW(FHost, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (!GEngineUnavailable) Embed();
  }

  ~TzorWin32Browser() override {
    Close();
    if (IsWindow(FHost)) {
      SetWindowLongPtrW(FHost, GWLP_USERDATA, 0);
      DestroyWindow(FHost);
    }
  }

  TzorWindowHandle Handle() const override { return ToHandle(FHost); }

  void LoadHtml(std::string_view AHtml) override {
    FHtml.assign(AHtml);
    if (!FBrowser || !WaitForDocument()) return;
    IDispatch* document = nullptr;
    if (FAILED(FBrowser->get_Document(&document)) || !document) return;
    IPersistStreamInit* persist = nullptr;
    if (SUCCEEDED(document->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)))) {
      HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, FHtml.size());
      if (memory) {
        if (void* bytes = GlobalLock(memory)) {
          memcpy(bytes, FHtml.data(), FHtml.size());
          GlobalUnlock(memory);
        }
        IStream* stream = nullptr;
        if (SUCCEEDED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
          persist->InitNew();
          persist->Load(stream);
          stream->Release();
        } else {
          GlobalFree(memory);
        }
      }
      persist->Release();
    }
    document->Release();
  }

  void Resize() {
    if (!FOleObject) return;
    RECT rc;
    GetClientRect(FHost, &rc);
    IOleInPlaceObject* inPlace = nullptr;
    if (SUCCEEDED(FOleObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)))) {
      inPlace->SetObjectRects(&rc, &rc);
      inPlace->Release();
    }
  }

  void Close() {
    if (FEvents) {
      FEvents->Unadvise(FEventsCookie);
      ReleaseAndClear(FEvents);
    }
    if (FOleObject) {
      FOleObject->Close(OLECLOSE_NOSAVE);
      FOleObject->SetClientSite(nullptr);
    }
    ReleaseAndClear(FBrowser);
    ReleaseAndClear(FOleObject);
    if (FSite) {
      FSite->Release();
      FSite = nullptr;
    }
  }

 private:
  void Embed() {
    if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                reinterpret_cast<void**>(&FOleObject)))) {
      FOleObject = nullptr;
      GEngineUnavailable = true;
      return;
    }
    FSite = CreateReportSite(FHost, Utf8ToWide(FPictureFolder));
    FOleObject->SetClientSite(FSite);
    OleSetContainedObject(FOleObject, TRUE);
    RECT rc;
    GetClientRect(FHost, &rc);
    if (FAILED(FOleObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, FSite, -1, FHost, &rc)) ||
        FAILED(FOleObject->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&FBrowser)))) {
      Close();
      GEngineUnavailable = true;
      return;
    }
    // The site hears the control's events to cancel navigation, new windows and downloads.
    IConnectionPointContainer* points = nullptr;
    if (SUCCEEDED(
            FBrowser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)))) {
      if (SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, &FEvents)) &&
          FAILED(FEvents->Advise(FSite, &FEventsCookie)))
        ReleaseAndClear(FEvents);
      points->Release();
    }
    // Report pages are ours alone: nothing dropped on them is opened, no script error asks.
    FBrowser->put_RegisterAsDropTarget(VARIANT_FALSE);
    FBrowser->put_Silent(VARIANT_TRUE);
    BSTR blank = SysAllocString(L"about:blank");
    FBrowser->Navigate(blank, nullptr, nullptr, nullptr, nullptr);
    SysFreeString(blank);
  }

  // The blank document must exist before a page can be streamed into it; its loading needs the
  // message loop, so the loop is run here for a bounded time.
  bool WaitForDocument() {
    const DWORD deadline = GetTickCount() + 3000;
    for (;;) {
      READYSTATE state = READYSTATE_UNINITIALIZED;
      if (FAILED(FBrowser->get_ReadyState(&state))) break;
      if (state == READYSTATE_COMPLETE) return true;
      if (static_cast<LONG>(GetTickCount() - deadline) >= 0) break;
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      Sleep(5);
    }
    GEngineUnavailable = true;
    return false;
  }

  static LRESULT CALLBACK HostProc(HWND AWindow, UINT AMessage, WPARAM AWParam, LPARAM ALParam) {
    auto* self = reinterpret_cast<TzorWin32Browser*>(GetWindowLongPtrW(AWindow, GWLP_USERDATA));
    switch (AMessage) {
      case WM_SIZE:
        if (self) self->Resize();
        return 0;
      case WM_SETFOCUS:
        // The focus belongs to the document window inside the control.
        if (HWND inner = GetWindow(AWindow, GW_CHILD)) SetFocus(inner);
        return 0;
      case WM_DESTROY:
        if (self) self->Close();
        break;
    }
    return DefWindowProcW(AWindow, AMessage, AWParam, ALParam);
  }

  static void RegisterHostClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    if (GetClassInfoExW(TzorWin32Toolkit::Instance(), kWin32BrowserHostClass, &wc)) return;
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = HostProc;
    wc.hInstance = TzorWin32Toolkit::Instance();
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = kWin32BrowserHostClass;
    RegisterClassExW(&wc);
  }

  std::string FPictureFolder;
  HWND FHost = nullptr;
  IOleClientSite* FSite = nullptr;
  IConnectionPoint* FEvents = nullptr;
  DWORD FEventsCookie = 0;
  IOleObject* FOleObject = nullptr;
  IWebBrowser2* FBrowser = nullptr;
  std::string FHtml;
};

}  // namespace

std::unique_ptr<TzorBrowser> CreateWin32Browser(HWND APage, const std::string& APictureFolder) {
  return std::make_unique<TzorWin32Browser>(APage, APictureFolder);
}

void UnregisterWin32BrowserClass() {
  UnregisterClassW(kWin32BrowserHostClass, TzorWin32Toolkit::Instance());
}

}  // namespace zor::ui
