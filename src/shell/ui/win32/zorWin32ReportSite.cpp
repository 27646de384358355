/*
 * Builds the container site that a report browser control is hosted in, together with the security
 * manager it hands out. CreateReportSite returns a TzorOleSite that holds the first reference to
 * its own TzorReportSecurityManager. The control reaches that manager through QueryService. The
 * manager's MapUrlToZone passes each URL through IsOwnReportUrl, which reads file URLs with
 * FileUrlPath and FoldChar. Its ProcessUrlAction refuses whatever IsRefusedAction lists. Through
 * Invoke the site answers the ambient download-control query with ReportDownloadControl and
 * cancels browser events. Both objects count references from 1, and each deletes itself when its
 * count reaches zero.
 */
#include "shell/ui/win32/zorWin32ReportSite.h"

#include <exdisp.h>
#include <exdispid.h>
#include <mshtmdid.h>
#include <oleidl.h>
#include <servprov.h>
#include <urlmon.h>

namespace zor::ui {

namespace {

// The name every report picture starts with (the report writer's own prefix).
constexpr wchar_t kReportPicturePrefix[] = L"zormetatempfile";

// Only backslash and ASCII capitals change. For example, "C:\Rep" becomes "c:/rep", while
// non-ASCII letters pass through unchanged, so comparisons built on this ignore case for ASCII
// only.
wchar_t FoldChar(wchar_t AChar) {
  if (AChar == L'\\') return L'/';
  if (AChar >= L'A' && AChar <= L'Z') return static_cast<wchar_t>(AChar - L'A' + L'a');
  return AChar;
}

// Returns 0 to 15 for a hex digit of either case and -1 for anything else, so the caller can
// reject a malformed escape with a single sign test.
int HexValue(wchar_t AChar) {
  if (AChar >= L'0' && AChar <= L'9') return AChar - L'0';
  if (AChar >= L'a' && AChar <= L'f') return AChar - L'a' + 10;
  if (AChar >= L'A' && AChar <= L'F') return AChar - L'A' + 10;
  return -1;
}

// The path of a file URL with "%XX" escapes of ASCII characters read, slashes turned and
// letters folded; false for anything else, or an escape that would hide a control character.
bool FileUrlPath(const wchar_t* AUrl, std::wstring& APath) {
  const std::wstring url(AUrl);
  // The scheme is matched without regard to case, so "FILE:" is accepted as well.
  if (url.size() < 5 || _wcsnicmp(url.c_str(), L"file:", 5) != 0) return false;
  size_t at = 5;
  while (at < url.size() && (url[at] == L'/' || url[at] == L'\\')) ++at;
  APath.clear();
  for (; at < url.size(); ++at) {
    wchar_t c = url[at];
    if (c == L'%') {
      // Both hex digits must exist. A trailing "%4" has at + 2 equal to the size, and the whole
      // URL is rejected.
      if (at + 2 >= url.size()) return false;
      const int high = HexValue(url[at + 1]), low = HexValue(url[at + 2]);
      // A high digit of 8 or more would decode above 0x7F, so only ASCII is read. For example,
      // "%41" gives 4 * 16 + 1 = 65, which is 'A' and is then folded to 'a'.
      if (high < 0 || low < 0 || high >= 8) return false;
      c = static_cast<wchar_t>(high * 16 + low);
      if (c < 0x20) return false;
      // Together with the loop's ++at, this steps past both hex digits.
      at += 2;
    } else if (c == L'?' || c == L'#') {
      // A query or fragment rejects the whole URL rather than being cut off.
      return false;
    }
    // Decoded characters are folded too, so "%5C" becomes '/' and later counts as a folder
    // separator.
    APath += FoldChar(c);
  }
  return true;
}

// Only ever takes rights away: actions that run or fetch code are refused for every URL, the
// rest is left to the system's own settings.
bool IsRefusedAction(DWORD AAction) {
  // Each range is inclusive at both ends, using the bounds urlmon.h defines for that group of
  // actions.
  return (AAction >= URLACTION_DOWNLOAD_MIN && AAction <= URLACTION_DOWNLOAD_MAX) ||
         (AAction >= URLACTION_ACTIVEX_MIN && AAction <= URLACTION_ACTIVEX_MAX) ||
         (AAction >= URLACTION_SCRIPT_MIN && AAction <= URLACTION_SCRIPT_MAX) ||
         (AAction >= URLACTION_JAVA_MIN && AAction <= URLACTION_JAVA_MAX) ||
         AAction == URLACTION_SHELL_FILE_DOWNLOAD || AAction == URLACTION_HTML_SUBMIT_FORMS ||
         AAction == URLACTION_HTML_META_REFRESH;
}

// Reference counted from 1, and only IUnknown and IInternetSecurityManager are answered. Every
// method it does not override in effect returns INET_E_DEFAULT_ACTION, which hands the decision
// back to the system's default manager.
class TzorReportSecurityManager final : public IInternetSecurityManager {
 public:
  explicit TzorReportSecurityManager(std::wstring AReportFolder) : FReportFolder(std::move(AReportFolder)) {}

  STDMETHODIMP QueryInterface(REFIID AId, void** AObject) override {
    if (!AObject) return E_POINTER;
    *AObject = nullptr;
    if (!IsEqualIID(AId, IID_IUnknown) && !IsEqualIID(AId, IID_IInternetSecurityManager))
      return E_NOINTERFACE;
    *AObject = static_cast<IInternetSecurityManager*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++FRefs; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG refs = --FRefs;
    if (refs == 0) delete this;
    return refs;
  }

  STDMETHODIMP SetSecuritySite(IInternetSecurityMgrSite*) override { return INET_E_DEFAULT_ACTION; }
  STDMETHODIMP GetSecuritySite(IInternetSecurityMgrSite**) override { return INET_E_DEFAULT_ACTION; }
  STDMETHODIMP MapUrlToZone(LPCWSTR AUrl, DWORD* AZone, DWORD) override {
    // URLs that are not ours keep whatever zone the system gives them; only ours are placed in the
    // local-machine zone.
    if (!AUrl || !AZone || !IsOwnReportUrl(AUrl, FReportFolder)) return INET_E_DEFAULT_ACTION;
    *AZone = URLZONE_LOCAL_MACHINE;
    return S_OK;
  }
  STDMETHODIMP GetSecurityId(LPCWSTR, BYTE*, DWORD*, DWORD_PTR) override { return INET_E_DEFAULT_ACTION; }
  // A refused action gets URLPOLICY_DISALLOW written into the caller's buffer and S_FALSE
  // returned. Together these tell the browser the action is not allowed.
  STDMETHODIMP ProcessUrlAction(LPCWSTR, DWORD AAction, BYTE* APolicy, DWORD APolicySize, BYTE*, DWORD, DWORD,
                                DWORD) override {
    if (!IsRefusedAction(AAction)) return INET_E_DEFAULT_ACTION;
    // If the buffer is missing or smaller than a DWORD, nothing is written, but S_FALSE is still
    // returned.
    if (APolicy && APolicySize >= sizeof(DWORD)) {
      const DWORD policy = URLPOLICY_DISALLOW;
      memcpy(APolicy, &policy, sizeof(policy));
    }
    return S_FALSE;
  }
  STDMETHODIMP QueryCustomPolicy(LPCWSTR, REFGUID, BYTE**, DWORD*, BYTE*, DWORD, DWORD) override {
    return INET_E_DEFAULT_ACTION;
  }
  STDMETHODIMP SetZoneMapping(DWORD, LPCWSTR, DWORD) override { return INET_E_DEFAULT_ACTION; }
  STDMETHODIMP GetZoneMappings(DWORD, IEnumString**, DWORD) override { return INET_E_DEFAULT_ACTION; }

 private:
  // The destructor is private, so the object can only be destroyed through Release.
  ~TzorReportSecurityManager() = default;
  std::wstring FReportFolder;
  // Starts at 1 because the creator owns the first reference without calling AddRef.
  ULONG FRefs = 1;
};

// The Cancel argument of an event: a reference to a VARIANT_BOOL at position AIndex from the end
// of the argument list (IDispatch passes arguments last first).
void CancelEvent(DISPPARAMS* AParams, UINT AIndexFromLast) {
  // A null parameter list or an index past the last argument leaves the event uncancelled. So does
  // a Cancel argument of any other type, which is checked on the next line.
  if (!AParams || AIndexFromLast >= AParams->cArgs) return;
  VARIANTARG& cancel = AParams->rgvarg[AIndexFromLast];
  if (V_VT(&cancel) == (VT_BYREF | VT_BOOL) && V_BOOLREF(&cancel)) *V_BOOLREF(&cancel) = VARIANT_TRUE;
}

// The URL argument of BeforeNavigate2 (second of seven, passed as a reference to a VARIANT).
const wchar_t* NavigationUrl(DISPPARAMS* AParams) {
  if (!AParams || AParams->cArgs != 7) return nullptr;
  // Arguments arrive last first, so the second of seven arguments sits at index 7 - 2 = 5.
  const VARIANTARG* url = &AParams->rgvarg[5];
  if (V_VT(url) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(url)) url = V_VARIANTREF(url);
  // Anything but a BSTR gives null, and Invoke treats null as a navigation to cancel.
  return V_VT(url) == VT_BSTR ? V_BSTR(url) : nullptr;
}

// A single object with a single count serves as client site, in-place site, frame, service
// provider and event sink. IOleWindow maps to the in-place site, and IOleInPlaceUIWindow maps to
// the frame. DWebBrowserEvents2 maps to IDispatch so the control can call Invoke with its events.
class TzorOleSite final : public IOleClientSite,
                          public IOleInPlaceSite,
                          public IOleInPlaceFrame,
                          public IServiceProvider,
                          public IDispatch {
 public:
  // The site creates its security manager and keeps that manager's initial reference until its own
  // destructor runs.
  TzorOleSite(HWND AWindow, std::wstring AReportFolder)
      : FWindow(AWindow), FSecurity(new TzorReportSecurityManager(std::move(AReportFolder))) {}

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID AId, void** AObject) override {
    if (!AObject) return E_POINTER;
    *AObject = nullptr;
    if (IsEqualIID(AId, IID_IUnknown) || IsEqualIID(AId, IID_IOleClientSite))
      *AObject = static_cast<IOleClientSite*>(this);
    else if (IsEqualIID(AId, IID_IOleWindow) || IsEqualIID(AId, IID_IOleInPlaceSite))
      *AObject = static_cast<IOleInPlaceSite*>(this);
    else if (IsEqualIID(AId, IID_IOleInPlaceUIWindow) || IsEqualIID(AId, IID_IOleInPlaceFrame))
      *AObject = static_cast<IOleInPlaceFrame*>(this);
    else if (IsEqualIID(AId, IID_IServiceProvider))
      *AObject = static_cast<IServiceProvider*>(this);
    else if (IsEqualIID(AId, IID_IDispatch) || IsEqualIID(AId, DIID_DWebBrowserEvents2))
      *AObject = static_cast<IDispatch*>(this);
    else
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++FRefs; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG refs = --FRefs;
    if (refs == 0) delete this;
    return refs;
  }

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP GetContainer(IOleContainer** AContainer) override {
    *AContainer = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow (shared by the in-place site and the frame)
  STDMETHODIMP GetWindow(HWND* AWindow) override {
    *AWindow = FWindow;
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  // The frame handed out is this same object, so AddRef accounts for the new out-reference. There
  // is no separate document window. Position and clip are both the whole client area of FWindow,
  // and no accelerators are offered.
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** AFrame, IOleInPlaceUIWindow** ADocument, LPRECT APosition,
                                LPRECT AClip, LPOLEINPLACEFRAMEINFO AInfo) override {
    *AFrame = static_cast<IOleInPlaceFrame*>(this);
    AddRef();
    *ADocument = nullptr;
    GetClientRect(FWindow, APosition);
    GetClientRect(FWindow, AClip);
    AInfo->fMDIApp = FALSE;
    AInfo->hwndFrame = FWindow;
    AInfo->haccel = nullptr;
    AInfo->cAccelEntries = 0;
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

  // IOleInPlaceUIWindow / IOleInPlaceFrame: no menus, tools or accelerators of our own.
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  // S_FALSE reports that the frame translated no keystroke.
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

  // IServiceProvider: the security manager, nothing else.
  STDMETHODIMP QueryService(REFGUID AService, REFIID AId, void** AObject) override {
    if (!AObject) return E_POINTER;
    *AObject = nullptr;
    if (!IsEqualGUID(AService, SID_SInternetSecurityManager)) return E_NOINTERFACE;
    // The manager's QueryInterface adds the reference the caller receives, so the site's own
    // reference stays untouched.
    return FSecurity->QueryInterface(AId, AObject);
  }

  // IDispatch: the ambient download control, and the browser's events.
  STDMETHODIMP GetTypeInfoCount(UINT* ACount) override {
    if (ACount) *ACount = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID AId, REFIID, LCID, WORD, DISPPARAMS* AParams, VARIANT* AResult, EXCEPINFO*,
                      UINT*) override {
    switch (AId) {
      case DISPID_AMBIENT_DLCONTROL:
        if (!AResult) return E_POINTER;
        VariantInit(AResult);
        V_VT(AResult) = VT_I4;
        // The control reads these flags as a VT_I4 ambient property value.
        V_I4(AResult) = static_cast<LONG>(ReportDownloadControl());
        return S_OK;
      case DISPID_BEFORENAVIGATE2: {
        // Only the blank document our pages are streamed into.
        const wchar_t* url = NavigationUrl(AParams);
        // The comparison with "about:blank" is exact and case-sensitive, so "About:Blank" is
        // cancelled.
        if (!url || wcscmp(url, L"about:blank") != 0) CancelEvent(AParams, 0);
        return S_OK;
      }
      case DISPID_NEWWINDOW2:
      case DISPID_FILEDOWNLOAD:
        // Cancel is the last argument of both NewWindow2 and FileDownload, so it sits at index 0.
        CancelEvent(AParams, 0);
        return S_OK;
      case DISPID_NEWWINDOW3:
        // NewWindow3 passes five arguments with Cancel second. Counting from the end, that is
        // index 5 - 2 = 3.
        CancelEvent(AParams, 3);
        return S_OK;
      default:
        // Other ambient properties and events are left to the control's defaults.
        return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  // Releases only the site's own reference. If the control still holds the manager from
  // QueryService, the manager outlives the site.
  ~TzorOleSite() { FSecurity->Release(); }
  HWND FWindow;
  TzorReportSecurityManager* FSecurity;
  ULONG FRefs = 1;
};

}  // namespace

DWORD ReportDownloadControl() {
  // DLCTL_DLIMAGES is the only permission granted; DLCTL_SILENT keeps the control from showing its
  // own dialogs.
  return DLCTL_DLIMAGES | DLCTL_NO_SCRIPTS | DLCTL_NO_JAVA | DLCTL_NO_RUNACTIVEXCTLS |
         DLCTL_NO_DLACTIVEXCTLS | DLCTL_NO_FRAMEDOWNLOAD | DLCTL_NO_BEHAVIORS | DLCTL_NO_CLIENTPULL |
         DLCTL_NOFRAMES | DLCTL_SILENT;
}

bool IsOwnReportUrl(const wchar_t* AUrl, const std::wstring& AReportFolder) {
  if (!AUrl) return false;
  if (wcscmp(AUrl, L"about:blank") == 0) return true;
  std::wstring path;
  if (AReportFolder.empty() || !FileUrlPath(AUrl, path)) return false;
  std::wstring folder;
  for (wchar_t c : AReportFolder) folder += FoldChar(c);
  while (!folder.empty() && folder.front() == L'/') folder.erase(0, 1);
  // The trailing slash is added so that a folder "c:/rep" does not match a path such as
  // "c:/report/...".
  if (folder.empty() || folder.back() != L'/') folder += L'/';
  // The path must be longer than the folder, so the folder itself is never accepted.
  if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
  const std::wstring name = path.substr(folder.size());
  // Directly in the folder: no sub-folder, no way up, no stream name, no device.
  if (name.find_first_of(L"/:") != std::wstring::npos || name.find(L"..") != std::wstring::npos) return false;
  // The name has already been folded and the prefix is lower case, so the prefix matches in any
  // letter case the URL used.
  return name.compare(0, wcslen(kReportPicturePrefix), kReportPicturePrefix) == 0;
}

IOleClientSite* CreateReportSite(HWND AWindow, const std::wstring& AReportFolder) {
  // The new site starts with one reference, which belongs to the caller.
  return new TzorOleSite(AWindow, AReportFolder);
}

}  // namespace zor::ui
