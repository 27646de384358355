// The container side of the report browser, checked where Windows' own interfaces exist (under
// Wine): the service the site hands out, the URLs its security manager puts in the local-machine
// zone, the actions it refuses, the ambient download control and the events it cancels. Wine
// has no HTML engine here, so whether a real engine then shows the pictures cannot be seen; what
// the engine is told can. Every check prints one line; the exit code is the number of failures.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <exdisp.h>
#include <exdispid.h>
#include <mshtmdid.h>
#include <servprov.h>
#include <urlmon.h>

#include <cstdio>
#include <string>

#include "shell/ui/win32/zorWin32ReportSite.h"

namespace {

// Counts failed checks; main returns it, so the exit code is the number of failures.
int GFailures = 0;

// The flush after each line keeps the printed results in order with any other output, even if a
// later call brings the process down.
void Check(bool AOk, const std::string& AWhat) {
  std::printf("%s %s\n", AOk ? "ok  " : "FAIL", AWhat.c_str());
  std::fflush(stdout);
  if (!AOk) ++GFailures;
}

// Keeps ASCII characters and turns every other UTF-16 unit into '?'. A character outside the BMP,
// written as a surrogate pair, therefore gives two '?'. The result is only used in printed check
// descriptions.
std::string Narrow(const std::wstring& AText) {
  std::string out;
  for (wchar_t c : AText) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// Fires one browser event at the site with its arguments (given first to last) and says whether
// the site set the Cancel argument.
bool Cancels(IDispatch* ASite, DISPID AEvent, VARIANTARG* AFirstToLast, UINT ACount, UINT ACancelIndex) {
  // Cancel starts false, so a site that ignores the event counts as not cancelling.
  VARIANT_BOOL cancel = VARIANT_FALSE;
  VARIANTARG args[8];
  // IDispatch::Invoke takes arguments last to first. With ACount 7, the first argument lands in
  // args[6] and the last in args[0]. The array holds 8, so ACount may not exceed 8.
  for (UINT i = 0; i < ACount; ++i) args[ACount - 1 - i] = AFirstToLast[i];
  // The Cancel slot is found by its first-to-last index and replaced by a VT_BOOL reference to the
  // local flag. For BeforeNavigate2, the count is 7 and the index is 6, which gives args[0].
  V_VT(&args[ACount - 1 - ACancelIndex]) = VT_BYREF | VT_BOOL;
  V_BOOLREF(&args[ACount - 1 - ACancelIndex]) = &cancel;
  DISPPARAMS params{args, nullptr, ACount, 0};
  // Invoke's HRESULT is ignored: only whether the site wrote VARIANT_TRUE through the reference
  // decides the answer.
  ASite->Invoke(AEvent, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  return cancel == VARIANT_TRUE;
}

// Builds BeforeNavigate2's seven arguments: a null dispatch, the URL as a by-reference VARIANT
// holding a BSTR, and empty flags, target, post data and headers. The last argument is the Cancel
// that Cancels fills in.
bool NavigationCancelled(IDispatch* ASite, const wchar_t* AUrl) {
  VARIANT url;
  VariantInit(&url);
  V_VT(&url) = VT_BSTR;
  V_BSTR(&url) = SysAllocString(AUrl);
  VARIANTARG args[7];
  for (auto& a : args) VariantInit(&a);
  V_VT(&args[0]) = VT_DISPATCH;
  V_DISPATCH(&args[0]) = nullptr;
  V_VT(&args[1]) = VT_BYREF | VT_VARIANT;
  V_VARIANTREF(&args[1]) = &url;
  const bool cancelled = Cancels(ASite, DISPID_BEFORENAVIGATE2, args, 7, 6);
  // Only the BSTR needs freeing; the argument array holds references and empty variants.
  VariantClear(&url);
  return cancelled;
}

}  // namespace

int main() {
  OleInitialize(nullptr);
  // The site's picture folder, with its trailing backslash. The local-machine cases below are
  // spelled against this folder.
  const std::wstring folder = L"C:\\Users\\Ann\\AppData\\Local\\Temp\\";
  // The site is released at the end, after every interface taken from it.
  IOleClientSite* site = zor::ui::CreateReportSite(nullptr, folder);

  // ---- the service ----
  IServiceProvider* services = nullptr;
  Check(
      SUCCEEDED(site->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&services))) && services,
      "the client site answers IServiceProvider");
  // Without a service provider, none of the later checks can run, so the test stops with the
  // failures so far.
  if (!services) return GFailures;
  IInternetSecurityManager* manager = nullptr;
  Check(SUCCEEDED(services->QueryService(SID_SInternetSecurityManager, IID_IInternetSecurityManager,
                                         reinterpret_cast<void**>(&manager))) &&
            manager,
        "it hands out an internet security manager");
  IUnknown* other = nullptr;
  // Asking for any other service id must fail and leave the out pointer null.
  Check(FAILED(services->QueryService(IID_IOleWindow, IID_IUnknown, reinterpret_cast<void**>(&other))) &&
            !other,
        "and no other service");
  services->Release();
  if (!manager) return GFailures;

  // ---- the zones ----
  struct ZoneCase {
    // A URL with Local true must map to S_OK and URLZONE_LOCAL_MACHINE. Every other URL must get
    // INET_E_DEFAULT_ACTION. Accepted forms include a different letter case, backslashes and a
    // percent-encoded character. Refused forms include a subfolder, '..', a stream suffix, an
    // encoded slash, a query, a neighbouring or parent folder, the folder itself, other schemes
    // and a fragment.
    const wchar_t* Url;
    bool Local;
  } zones[] = {
      {L"about:blank", true},
      {L"file:///C:/Users/Ann/AppData/Local/Temp/zorMetaTempFile0000.jpg", true},
      {L"file:///c:/users/ann/appdata/local/temp/ZORMETATEMPFILE0001.png", true},
      {L"file://C:\\Users\\Ann\\AppData\\Local\\Temp\\zorMetaTempFile0002.bmp", true},
      {L"file:///C:/Users/Ann/AppData/Local/Temp/zorMetaTempFile%30003.jpg", true},
      {L"file:///C:/Users/Ann/AppData/Local/Temp/other.jpg", false},
      {L"file:///C:/Users/Ann/AppData/Local/Temp/sub/zorMetaTempFile0000.jpg", false},
      {L"file:///C:/Users/Ann/AppData/Local/Temp/zorMetaTempFile..\\..\\x.jpg", false},
      {L"file:///C:/Users/Ann/AppData/Local/Temp/zorMetaTempFile0000.jpg:stream", false},
      {L"file:///C:/Users/Ann/AppData/Local/Temp/zorMetaTempFile%2F..%2Fx", false},
      {L"file:///C:/Users/Ann/AppData/Local/Temp/zorMetaTempFile0000.jpg?x", false},
      {L"file:///C:/Users/Ann/AppData/Local/TempX/zorMetaTempFile0000.jpg", false},
      {L"file:///C:/Users/Ann/AppData/Local/zorMetaTempFile0000.jpg", false},
      {L"file:///C:/Users/Ann/AppData/Local/Temp/", false},
      {L"http://example.com/zorMetaTempFile0000.jpg", false},
      {L"about:blank#x", false},
      {L"javascript:alert(1)", false},
  };
  for (const ZoneCase& c : zones) {
    // 0xFFFF is not URLZONE_LOCAL_MACHINE (0), so a manager that leaves the zone untouched cannot
    // pass as local.
    DWORD zone = 0xFFFF;
    const HRESULT result = manager->MapUrlToZone(c.Url, &zone, 0);
    const bool local = result == S_OK && zone == URLZONE_LOCAL_MACHINE;
    const bool leftToTheSystem = result == INET_E_DEFAULT_ACTION;
    Check(c.Local ? local : leftToTheSystem,
          (c.Local ? "local machine: " : "left to the system: ") + Narrow(c.Url));
  }

  // ---- the actions ----
  struct ActionCase {
    DWORD Action;
    const char* Name;
    bool Refused;
  } actions[] = {
      {URLACTION_SCRIPT_RUN, "scripts", true},
      {URLACTION_ACTIVEX_RUN, "ActiveX controls", true},
      {URLACTION_DOWNLOAD_SIGNED_ACTIVEX, "control downloads", true},
      {URLACTION_JAVA_PERMISSIONS, "Java", true},
      {URLACTION_SHELL_FILE_DOWNLOAD, "file downloads", true},
      {URLACTION_HTML_SUBMIT_FORMS, "form submission", true},
      {URLACTION_HTML_META_REFRESH, "meta refresh", true},
      {URLACTION_HTML_MIXED_CONTENT, "mixed content (the system's setting)", false},
      {URLACTION_HTML_FONT_DOWNLOAD, "fonts (the system's setting)", false},
  };
  for (const ActionCase& c : actions) {
    // Each action is asked for both the blank page and a web URL, so a refusal may not depend on
    // the URL.
    for (const wchar_t* url : {L"about:blank", L"http://example.com/"}) {
      // Policy starts at URLPOLICY_ALLOW; a refusal counts only if S_FALSE comes with the policy
      // overwritten to URLPOLICY_DISALLOW.
      DWORD policy = URLPOLICY_ALLOW;
      const HRESULT result = manager->ProcessUrlAction(url, c.Action, reinterpret_cast<BYTE*>(&policy),
                                                       sizeof(policy), nullptr, 0, PUAF_DEFAULT, 0);
      const bool refused = result == S_FALSE && policy == URLPOLICY_DISALLOW;
      // Actions not refused must return INET_E_DEFAULT_ACTION, which leaves the decision to the
      // system.
      Check(c.Refused ? refused : result == INET_E_DEFAULT_ACTION,
            std::string(c.Refused ? "refused: " : "left to the system: ") + c.Name + " on " + Narrow(url));
    }
  }
  manager->Release();

  // ---- the ambient download control and the events ----
  IDispatch* dispatch = nullptr;
  Check(SUCCEEDED(site->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) && dispatch,
        "the client site answers IDispatch for its ambient properties");
  IUnknown* sink = nullptr;
  Check(SUCCEEDED(site->QueryInterface(DIID_DWebBrowserEvents2, reinterpret_cast<void**>(&sink))) && sink,
        "and is a sink for the browser's events");
  if (sink) sink->Release();
  if (dispatch) {
    VARIANT result;
    VariantInit(&result);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    const HRESULT got = dispatch->Invoke(DISPID_AMBIENT_DLCONTROL, IID_NULL, 0, DISPATCH_PROPERTYGET, &none,
                                         &result, nullptr, nullptr);
    // A result of any other type reads as 0, so the flag checks below fail instead of reading an
    // unset value.
    const DWORD flags = V_VT(&result) == VT_I4 ? static_cast<DWORD>(V_I4(&result)) : 0;
    Check(SUCCEEDED(got) && V_VT(&result) == VT_I4, "the ambient download control is a number");
    Check((flags & DLCTL_DLIMAGES) != 0, "pictures are loaded");
    const DWORD refused = DLCTL_NO_SCRIPTS | DLCTL_NO_JAVA | DLCTL_NO_RUNACTIVEXCTLS |
                          DLCTL_NO_DLACTIVEXCTLS | DLCTL_NO_BEHAVIORS;
    Check((flags & refused) == refused, "no scripts, Java, controls or behaviours");
    // None of these flags may be set beside the ones checked above.
    Check((flags & (DLCTL_DOWNLOADONLY | DLCTL_VIDEOS | DLCTL_BGSOUNDS)) == 0, "nothing else is asked for");

    // Only the exact about:blank may load; "about:blank2" below shows that the match is not a
    // prefix test.
    Check(!NavigationCancelled(dispatch, L"about:blank"), "the blank document our pages go into may load");
    for (const wchar_t* url :
         {L"http://example.com/", L"file:///C:/Windows/win.ini", L"about:blank2", L"javascript:alert(1)"})
      Check(NavigationCancelled(dispatch, url), "navigation cancelled: " + Narrow(url));
    VARIANTARG two[2];
    for (auto& a : two) VariantInit(&a);
    // NewWindow2 and FileDownload both take two arguments with Cancel second; NewWindow3's five
    // arguments also have Cancel second. All the other slots are left empty.
    Check(Cancels(dispatch, DISPID_NEWWINDOW2, two, 2, 1), "new windows are cancelled");
    Check(Cancels(dispatch, DISPID_FILEDOWNLOAD, two, 2, 1), "file downloads are cancelled");
    VARIANTARG five[5];
    for (auto& a : five) VariantInit(&a);
    Check(Cancels(dispatch, DISPID_NEWWINDOW3, five, 5, 1), "new windows (second form) are cancelled");
    dispatch->Release();
  }
  site->Release();
  OleUninitialize();
  // The summary line comes last; the exit code repeats the same count.
  std::printf("%d failed\n", GFailures);
  return GFailures;
}
