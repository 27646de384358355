// Entry points through which a host program drives the plug-in's headless toolkit: host windows,
// clicks on tabs, keys, pop-up menus, and a look at what the tabs and browsers hold. They exist
// only in builds over the headless toolkit, never in the one for the file manager.
//
// Texts are copied into the caller's buffer (cut to fit, always zero-terminated when ASize > 0);
// the result is the whole text's length, or -1 when there is no such text.
#pragma once

#include "shell/zorQuillexWLX.h"

enum TzorHeadlessKeyKind { hkKeyDown = 1, hkKeyUp = 2, hkChar = 3 };

// A window of the host with the given class name, inside AParent (null: top-level).
ZOR_EXPORT TzorHostHandle zorHeadlessCreateHostWindow(const char* AClassName, TzorHostHandle AParent,
                                                      int AMaximizeBox);
ZOR_EXPORT void zorHeadlessDestroyWindow(TzorHostHandle AWindow);
// Windows alive, the host's included.
ZOR_EXPORT int zorHeadlessWindowCount(void);
ZOR_EXPORT int zorHeadlessIsMaximized(TzorHostHandle AWindow);
ZOR_EXPORT int zorHeadlessIsVisible(TzorHostHandle AWindow);

// The tabs of the first tab bar inside AWindow; -1 when there is none.
ZOR_EXPORT int zorHeadlessTabCount(TzorHostHandle AWindow);
ZOR_EXPORT int zorHeadlessTabCaption(TzorHostHandle AWindow, int AIndex, char* ABuffer, int ASize);
ZOR_EXPORT int zorHeadlessSelectedTab(TzorHostHandle AWindow);
// The user clicks the tab, or moves to it with the keyboard; the result is the selected tab after.
ZOR_EXPORT int zorHeadlessClickTab(TzorHostHandle AWindow, int AIndex);
ZOR_EXPORT int zorHeadlessSelectTabWithKeyboard(TzorHostHandle AWindow, int AIndex);
// The browser on the page of tab AIndex, and the page it was given.
ZOR_EXPORT TzorHostHandle zorHeadlessBrowserWindow(TzorHostHandle AWindow, int AIndex);
ZOR_EXPORT int zorHeadlessBrowserHtml(TzorHostHandle AWindow, int AIndex, char* ABuffer, int ASize);

// A key message for ATarget taken from the queue (through the message hook, then delivered).
ZOR_EXPORT void zorHeadlessSendKey(TzorHostHandle ATarget, int AKind, unsigned AKey);
// A pop-up menu; zorHeadlessDestroyWindow closes it.
ZOR_EXPORT TzorHostHandle zorHeadlessOpenPopupMenu(void);

// Hears every message box, the one at unload included.
using TzorHeadlessMessageBoxHook = void (*)(const char* AText, const char* ACaption);
ZOR_EXPORT void zorHeadlessSetMessageBoxHook(TzorHeadlessMessageBoxHook AHook);
