// The root object of the plug-in and the base of every window it shows inside the host's viewer.
// The root keeps the list of open windows (it does not own them: the host closes them), the host's
// default parameters and the detect-string question; the base window makes itself a child of the
// host's window, keeps the host's show flags, and lets keys typed into embedded children reach it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/ui/zorToolkit.h"

namespace zor {

class TzorWLXRoot;
class TzorWLXForm;

// The host's default parameters, in the host's own layout (little-endian, 272 bytes).
struct TzorListDefaultParamRec {
  int32_t Size;
  uint32_t PluginInterfaceVersionLow;
  uint32_t PluginInterfaceVersionHi;
  char DefaultIniName[260];  // 8-bit text, zero-terminated when shorter
};
static_assert(sizeof(TzorListDefaultParamRec) == 272, "the host's record layout");

// The host's show flags. lfVariable spans two bits and reads true when either is set.
enum TzorListerFlag : uint32_t {
  lfWrapText = 1,
  lfFitToWindow = 2,
  lfAnsi = 4,
  lfAscii = 8,
  lfVariable = 12,
  lfForceShow = 16,
  lfFitLargerOnly = 32,
  lfCenter = 64,
};

// The host's command codes.
enum TzorListerCommand : int32_t { lcCopy = 1, lcNewParams = 2, lcSelectAll = 3, lcSetPercent = 4 };

// The window class a root creates: constructs one window as a child of AParent.
using TzorWLXFormClass = TzorWLXForm* (*)(TzorWLXRoot& ARoot, ui::TzorWindowHandle AParent);

// ---- TzorWLXRoot ----

class TzorWLXRoot {
 public:
  // Becomes the current root, freeing the one that was current before. Roots are made with new and
  // belong to that slot from then on: FreeWLXRoot frees the current one.
  explicit TzorWLXRoot(ui::TzorToolkit& AToolkit);
  virtual ~TzorWLXRoot();
  TzorWLXRoot(const TzorWLXRoot&) = delete;
  TzorWLXRoot& operator=(const TzorWLXRoot&) = delete;

  ui::TzorToolkit& Toolkit() const { return FToolkit; }

  // Registration of the open windows; the keyboard hook is installed while there is one.
  virtual void AddLister(TzorWLXForm& AForm);
  virtual void RemoveLister(TzorWLXForm& AForm);
  // Copies the whole record, whatever its size field says.
  virtual void SetDefaultParams(const TzorListDefaultParamRec& ADPS);
  virtual std::string GetDetectString(int AMaxLen) = 0;
  virtual TzorWLXFormClass GetListerClass() const { return nullptr; }

  // A new shown window of GetListerClass under AParent, or nullptr when none could be made.
  TzorWLXForm* CreateLister(ui::TzorWindowHandle AParent);
  int Count() const { return static_cast<int>(FList.size()); }
  TzorWLXForm* GetLister(int AIndex) const { return FList.at(static_cast<size_t>(AIndex)); }
  // The open window with that handle, nullptr when none has it.
  TzorWLXForm* FindLister(ui::TzorWindowHandle AHandle) const;
  bool HasLister(const TzorWLXForm* AForm) const;

  const TzorListDefaultParamRec& DPS() const { return FDPS; }
  uint32_t InterfaceVersionLow() const { return FDPS.PluginInterfaceVersionLow; }
  uint32_t InterfaceVersionHi() const { return FDPS.PluginInterfaceVersionHi; }
  // The settings file's name, up to its terminating zero (and never past the record's field).
  std::string DefaultIniName() const;

 private:
  ui::TzorToolkit& FToolkit;
  TzorListDefaultParamRec FDPS{};
  std::vector<TzorWLXForm*> FList;  // not owned, in creation order
};

// The current root, nullptr when there is none.
TzorWLXRoot* WLXRoot();
void FreeWLXRoot();

// Viewer windows constructed and not yet destroyed, whether or not a root still lists them.
int LiveListerCount();

// The hook that forwards key messages from children embedded in a window to the window itself.
void InstallKeyboardHook(ui::TzorToolkit& AToolkit);
void RemoveKeyboardHook();
bool KeyboardHookInstalled();

// ---- TzorWLXForm ----

class TzorWLXForm : private ui::TzorWindowListener {
 public:
  // Made a child of the host's window AParent and registered with ARoot. Raises when AParent is no
  // window.
  TzorWLXForm(TzorWLXRoot& ARoot, ui::TzorWindowHandle AParent);
  TzorWLXForm(const TzorWLXForm&) = delete;
  TzorWLXForm& operator=(const TzorWLXForm&) = delete;

  // Destroys the window (its destruction removes it from its root).
  void Free();
  void Show();

  ui::TzorWindowHandle Handle() const { return FWindow.Handle; }
  TzorWLXRoot& Root() const { return *FRoot; }
  ui::TzorToolkit& Toolkit() const { return FWindow.Toolkit; }
  // Whether the window lives in the host's main window rather than in a viewer window of its own.
  bool QuickView() const { return FQuickView; }

  uint32_t Flags() const { return FFlags; }
  // Sets the flags bit by bit, lowest first, so that each single-bit flag's hook fires on change.
  void SetFlags(uint32_t AValue);
  bool GetFlag(uint32_t AIndex) const { return (FFlags & AIndex) != 0; }
  void SetFlag(uint32_t AIndex, bool AValue);
  bool WrapText() const { return GetFlag(lfWrapText); }
  void SetWrapText(bool AValue) { SetFlag(lfWrapText, AValue); }
  bool FitToWindow() const { return GetFlag(lfFitToWindow); }
  void SetFitToWindow(bool AValue) { SetFlag(lfFitToWindow, AValue); }
  bool Ansi() const { return GetFlag(lfAnsi); }
  void SetAnsi(bool AValue) { SetFlag(lfAnsi, AValue); }
  bool Ascii() const { return GetFlag(lfAscii); }
  void SetAscii(bool AValue) { SetFlag(lfAscii, AValue); }
  bool Variable() const { return GetFlag(lfVariable); }
  void SetVariable(bool AValue) { SetFlag(lfVariable, AValue); }
  bool ForceShow() const { return GetFlag(lfForceShow); }
  void SetForceShow(bool AValue) { SetFlag(lfForceShow, AValue); }
  bool FitLargerOnly() const { return GetFlag(lfFitLargerOnly); }
  void SetFitLargerOnly(bool AValue) { SetFlag(lfFitLargerOnly, AValue); }
  bool Center() const { return GetFlag(lfCenter); }
  void SetCenter(bool AValue) { SetFlag(lfCenter, AValue); }

  // 0 on success, 1 on failure, as the host counts.
  virtual int LoadFromFile(const std::string& AFileName) { return 1; }
  virtual int CommandCopy(int32_t AParameter) { return 1; }
  virtual int CommandNewParams(int32_t AParameter);
  virtual int CommandSelectAll(int32_t AParameter) { return 1; }
  virtual int CommandSetPercent(int32_t AParameter) { return 1; }
  virtual int Command(int32_t ACommand, int32_t AParameter);
  virtual int SearchText(const std::string& AText, int32_t AParams) { return 1; }

 protected:
  virtual ~TzorWLXForm();
  bool Destroying() const { return FDestroying; }

  // Gives the focus to the first child window.
  virtual void DoSetFocus();
  // Runs after the toolkit's own handling of a key-down message. F11 outside the quick-view panel
  // toggles the host's window between maximized and restored.
  virtual void KeyDown(uint32_t AKey);

  // Called after the flag's bits changed.
  virtual void WrapTextChanged() {}
  virtual void FitToWindowChanged() {}
  virtual void AnsiChanged() {}
  virtual void AsciiChanged() {}
  virtual void VariableChanged() {}
  virtual void ForceShowChanged() {}
  virtual void FitLargerOnlyChanged() {}
  virtual void CenterChanged() {}

 private:
  // Counts the window as live from the first moment of its construction to the last of its
  // destruction, also when the construction fails half-way.
  struct TzorLiveCount {
    TzorLiveCount();
    ~TzorLiveCount();
  };
  // The window itself, destroyed with the object.
  struct TzorOwnedWindow {
    TzorOwnedWindow(ui::TzorToolkit& AToolkit, ui::TzorWindowHandle AParent,
                    ui::TzorWindowListener& AListener);
    ~TzorOwnedWindow();
    ui::TzorToolkit& Toolkit;
    ui::TzorWindowHandle Handle;
  };

  bool WindowFocusReceived() override;
  void WindowKeyDown(uint32_t AKey) override;
  void ChangeHook(uint32_t AIndex);

  TzorLiveCount FLiveCount;
  TzorWLXRoot* FRoot;
  bool FQuickView = false;
  uint32_t FFlags = 0;
  bool FDestroying = false;
  TzorOwnedWindow FWindow;
};

// The constructor of window class T as a TzorWLXFormClass.
template <class T>
TzorWLXForm* CreateParented(TzorWLXRoot& ARoot, ui::TzorWindowHandle AParent) {
  return new T(ARoot, AParent);
}

}  // namespace zor
