#include "shell/zorWLXClasses4.h"

#include <algorithm>
#include <cstring>

#include "platform/zorPlatform.h"

namespace zor {

namespace {

TzorWLXRoot* GRoot = nullptr;
int GLiveListerCount = 0;
ui::TzorToolkit* GHookToolkit = nullptr;

// The class name the host's main window has; a viewer inside it is in the quick-view panel.
constexpr const char* kHostMainWindowClass = "TTOTAL_CMD";
// The class of the system's pop-up menu windows.
constexpr const char* kPopupMenuClass = "#32768";

ui::TzorWindowHandle TopLevelWindow(const ui::TzorToolkit& AToolkit, ui::TzorWindowHandle AWindow) {
  for (;;) {
    const ui::TzorWindowHandle parent = AToolkit.ParentWindow(AWindow);
    if (parent == ui::kNoWindow) return AWindow;
    AWindow = parent;
  }
}

bool IsDescendant(const ui::TzorToolkit& AToolkit, ui::TzorWindowHandle AWindow,
                  ui::TzorWindowHandle AAncestor) {
  for (ui::TzorWindowHandle parent = AToolkit.ParentWindow(AWindow); parent != ui::kNoWindow;
       parent = AToolkit.ParentWindow(parent))
    if (parent == AAncestor) return true;
  return false;
}

bool IsKeyMessage(const ui::TzorMessage& AMessage) {
  return AMessage.Kind == ui::TzorMessageKind::mkKeyDown || AMessage.Kind == ui::TzorMessageKind::mkKeyUp ||
         AMessage.Kind == ui::TzorMessageKind::mkChar;
}

// Embedded children (the browser above all) eat the keys meant for the window around them, so
// each key message taken from the queue is also sent to the open window that contains its target.
void KeyboardHook(const ui::TzorMessage& AMessage, bool ARemoving) {
  try {
    TzorWLXRoot* root = WLXRoot();
    if (!ARemoving || !root || root->Count() == 0 || !IsKeyMessage(AMessage)) return;
    ui::TzorToolkit& toolkit = root->Toolkit();
    // Keys steer an open pop-up menu; the windows under it must not see them.
    if (toolkit.WindowOfClassExists(kPopupMenuClass)) return;
    std::vector<TzorWLXForm*> forms;
    for (int i = 0; i < root->Count(); ++i) forms.push_back(root->GetLister(i));
    for (TzorWLXForm* form : forms) {
      // A window closed by the handling of an earlier send is no longer there to be asked.
      if (!root->HasLister(form)) continue;
      if (AMessage.Window == form->Handle()) break;
      if (IsDescendant(toolkit, AMessage.Window, form->Handle())) {
        ui::TzorMessage forwarded = AMessage;
        forwarded.Window = form->Handle();
        toolkit.SendMessage(forwarded);
      }
    }
  } catch (...) {
    // The hook runs inside the host's message loop: nothing may escape into it.
  }
}

}  // namespace

// ---- globals ----

TzorWLXRoot* WLXRoot() {
  return GRoot;
}

void FreeWLXRoot() {
  delete GRoot;
}

int LiveListerCount() {
  return GLiveListerCount;
}

void InstallKeyboardHook(ui::TzorToolkit& AToolkit) {
  if (GHookToolkit) return;
  AToolkit.InstallMessageHook(&KeyboardHook);
  GHookToolkit = &AToolkit;
}

void RemoveKeyboardHook() {
  if (!GHookToolkit) return;
  GHookToolkit->RemoveMessageHook();
  GHookToolkit = nullptr;
}

bool KeyboardHookInstalled() {
  return GHookToolkit != nullptr;
}

// ---- TzorWLXRoot ----

TzorWLXRoot::TzorWLXRoot(ui::TzorToolkit& AToolkit) : FToolkit(AToolkit) {
  delete GRoot;
  GRoot = this;
}

TzorWLXRoot::~TzorWLXRoot() {
  if (GRoot == this) GRoot = nullptr;
}

void TzorWLXRoot::AddLister(TzorWLXForm& AForm) {
  FList.push_back(&AForm);
  if (!KeyboardHookInstalled()) InstallKeyboardHook(FToolkit);
}

void TzorWLXRoot::RemoveLister(TzorWLXForm& AForm) {
  auto it = std::find(FList.begin(), FList.end(), &AForm);
  if (it != FList.end()) FList.erase(it);
  if (FList.empty()) RemoveKeyboardHook();
}

void TzorWLXRoot::SetDefaultParams(const TzorListDefaultParamRec& ADPS) {
  std::memcpy(&FDPS, &ADPS, sizeof(FDPS));
}

std::string TzorWLXRoot::DefaultIniName() const {
  const char* name = FDPS.DefaultIniName;
  const size_t length = std::find(name, name + sizeof(FDPS.DefaultIniName), '\0') - name;
  return platform::AnsiToUtf8(std::string_view(name, length));
}

TzorWLXForm* TzorWLXRoot::CreateLister(ui::TzorWindowHandle AParent) {
  TzorWLXFormClass listerClass = GetListerClass();
  if (!listerClass) return nullptr;
  try {
    TzorWLXForm* form = listerClass(*this, AParent);
    try {
      form->Show();
    } catch (...) {
      form->Free();
      throw;
    }
    return form;
  } catch (...) {
    return nullptr;
  }
}

TzorWLXForm* TzorWLXRoot::FindLister(ui::TzorWindowHandle AHandle) const {
  auto it = std::find_if(FList.begin(), FList.end(),
                         [AHandle](TzorWLXForm* AForm) { return AForm->Handle() == AHandle; });
  return it == FList.end() ? nullptr : *it;
}

bool TzorWLXRoot::HasLister(const TzorWLXForm* AForm) const {
  return std::find(FList.begin(), FList.end(), AForm) != FList.end();
}

// ---- TzorWLXForm ----

TzorWLXForm::TzorLiveCount::TzorLiveCount() {
  ++GLiveListerCount;
}

TzorWLXForm::TzorLiveCount::~TzorLiveCount() {
  --GLiveListerCount;
}

TzorWLXForm::TzorOwnedWindow::TzorOwnedWindow(ui::TzorToolkit& AToolkit, ui::TzorWindowHandle AParent,
                                              ui::TzorWindowListener& AListener)
    : Toolkit(AToolkit), Handle(AToolkit.CreateChildWindow(AParent, AListener)) {}

TzorWLXForm::TzorOwnedWindow::~TzorOwnedWindow() {
  Toolkit.DestroyWindow(Handle);
}

TzorWLXForm::TzorWLXForm(TzorWLXRoot& ARoot, ui::TzorWindowHandle AParent)
    : FRoot(&ARoot), FWindow(ARoot.Toolkit(), AParent, *this) {
  ARoot.AddLister(*this);
  try {
    FQuickView = Toolkit().WindowClassName(TopLevelWindow(Toolkit(), AParent)) == kHostMainWindowClass;
  } catch (...) {
    ARoot.RemoveLister(*this);
    throw;
  }
}

TzorWLXForm::~TzorWLXForm() {
  FDestroying = true;
  FRoot->RemoveLister(*this);
}

void TzorWLXForm::Free() {
  FDestroying = true;
  delete this;
}

void TzorWLXForm::Show() {
  Toolkit().ShowWindow(Handle());
}

void TzorWLXForm::SetFlags(uint32_t AValue) {
  if (AValue == FFlags) return;
  for (int bit = 0; bit < 32; ++bit) {
    const uint32_t mask = uint32_t{1} << bit;
    SetFlag(mask, (AValue & mask) != 0);
  }
}

void TzorWLXForm::SetFlag(uint32_t AIndex, bool AValue) {
  if (AValue == GetFlag(AIndex)) return;
  if (AValue)
    FFlags |= AIndex;
  else
    FFlags &= ~AIndex;
  ChangeHook(AIndex);
}

void TzorWLXForm::ChangeHook(uint32_t AIndex) {
  using THook = void (TzorWLXForm::*)();
  struct TFlagHook {
    uint32_t Index;
    THook Hook;
  };
  static constexpr TFlagHook kHooks[] = {
      {lfWrapText, &TzorWLXForm::WrapTextChanged},
      {lfFitToWindow, &TzorWLXForm::FitToWindowChanged},
      {lfAnsi, &TzorWLXForm::AnsiChanged},
      {lfAscii, &TzorWLXForm::AsciiChanged},
      {lfVariable, &TzorWLXForm::VariableChanged},
      {lfForceShow, &TzorWLXForm::ForceShowChanged},
      {lfFitLargerOnly, &TzorWLXForm::FitLargerOnlyChanged},
      {lfCenter, &TzorWLXForm::CenterChanged},
  };
  for (const TFlagHook& entry : kHooks)
    if (entry.Index == AIndex) (this->*entry.Hook)();
}

int TzorWLXForm::CommandNewParams(int32_t AParameter) {
  SetFlags(static_cast<uint32_t>(AParameter));
  return 0;
}

int TzorWLXForm::Command(int32_t ACommand, int32_t AParameter) {
  switch (ACommand) {
    case lcCopy:
      return CommandCopy(AParameter);
    case lcNewParams:
      return CommandNewParams(AParameter);
    case lcSelectAll:
      return CommandSelectAll(AParameter);
    case lcSetPercent:
      return CommandSetPercent(AParameter);
    default:
      return 1;
  }
}

bool TzorWLXForm::WindowFocusReceived() {
  // While the window is being torn down its children are going; the toolkit's default handling
  // is the safe answer then.
  if (FDestroying) return false;
  try {
    DoSetFocus();
  } catch (...) {
    // Focus is a courtesy; failing to pass it on must not disturb the host.
  }
  return true;
}

void TzorWLXForm::WindowKeyDown(uint32_t AKey) {
  try {
    KeyDown(AKey);
  } catch (...) {
    // Called from the toolkit's message handling, which must not see an exception.
  }
}

void TzorWLXForm::DoSetFocus() {
  const ui::TzorWindowHandle child = Toolkit().FirstChildWindow(Handle());
  if (child != ui::kNoWindow) Toolkit().SetFocus(child);
}

void TzorWLXForm::KeyDown(uint32_t AKey) {
  if (QuickView() || AKey != ui::kKeyF11) return;
  const ui::TzorWindowHandle host = TopLevelWindow(Toolkit(), Handle());
  if (Toolkit().HasMaximizeBox(host)) Toolkit().SetMaximized(host, !Toolkit().IsMaximized(host));
}

}  // namespace zor
