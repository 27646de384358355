// The container side of the browser control that shows a report page: what the page may load and
// do. Our pages are streamed into "about:blank" and name their pictures by file URLs in the report
// folder; a browser that put the page outside the local-machine zone could refuse those pictures.
// So the site hands the control a security manager that places exactly our page and our report
// pictures in the local-machine zone and otherwise only ever takes rights away: no scripts, no
// controls, no Java, no downloads, no navigation, no new windows.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <ole2.h>

#include <string>

namespace zor::ui {

// The download-control flags the site gives as its ambient property: pictures yes, everything
// that runs or fetches code no.
DWORD ReportDownloadControl();

// Whether AUrl is our page ("about:blank") or one of our report pictures: a file URL naming a
// file directly in AReportFolder (a full path ending in a separator) whose name starts with our
// report pictures' prefix. Case and slashes as Windows paths take them; "%XX" escapes of ASCII
// characters are read; anything else (other folders, sub-folders, "..", other schemes) is not ours.
bool IsOwnReportUrl(const wchar_t* AUrl, const std::wstring& AReportFolder);

// A new client site (also in-place site and frame) for a browser control in AWindow; the caller
// owns the one reference. It answers IServiceProvider with the security manager described above,
// gives the ambient download control through IDispatch and, advised as the control's
// DWebBrowserEvents2 sink, cancels every navigation but the one to "about:blank", every new
// window and every file download.
IOleClientSite* CreateReportSite(HWND AWindow, const std::wstring& AReportFolder);

}  // namespace zor::ui
