/*
 * Tests the plug-in's viewer windows and their root on a headless toolkit. Each test starts with a
 * new current TzorTestRoot, whose lister class builds TzorRecordingForm windows, and one "TLister"
 * host window. It ends by freeing every window, then the root, then the keyboard hook.
 * TzorRecordingForm logs each flag hook and each key that reaches KeyDown, so the tests can check
 * both order and absence. The tests cover creation and registration, flag bits and their hooks,
 * command codes, key forwarding from child windows, focus, root replacement and default
 * parameters.
 */
#include "shell/zorWLXClasses4.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "shell/ui/headless/zorHeadlessToolkit.h"

namespace zor {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ui::TzorMessageKind;
using ui::TzorWindowHandle;

constexpr uint32_t kKeyF10 = 0x79;

// A window that tells which of its hooks ran and which keys it handled.
class TzorRecordingForm : public TzorWLXForm {
 public:
  using TzorWLXForm::TzorWLXForm;
  // Flag-change hooks in call order. Tests clear this after setting their starting flags, so only
  // the change under test shows.
  std::vector<std::string> Hooks;
  // Each key that reached KeyDown, recorded before the base handling runs.
  std::vector<uint32_t> Keys;

 protected:
  void WrapTextChanged() override { Hooks.push_back("WrapText"); }
  void FitToWindowChanged() override { Hooks.push_back("FitToWindow"); }
  void AnsiChanged() override { Hooks.push_back("Ansi"); }
  void AsciiChanged() override { Hooks.push_back("Ascii"); }
  void VariableChanged() override { Hooks.push_back("Variable"); }
  void ForceShowChanged() override { Hooks.push_back("ForceShow"); }
  void FitLargerOnlyChanged() override { Hooks.push_back("FitLargerOnly"); }
  void CenterChanged() override { Hooks.push_back("Center"); }
  void KeyDown(uint32_t AKey) override {
    Keys.push_back(AKey);
    // Passes the key on so the base's own handling still runs; the F11 tests depend on it toggling
    // the host window.
    TzorWLXForm::KeyDown(AKey);
  }
};

// A root whose lister class tests can swap, and whose destruction a test can observe through a
// caller's flag.
class TzorTestRoot : public TzorWLXRoot {
 public:
  TzorTestRoot(ui::TzorToolkit& AToolkit, bool* ADestroyed = nullptr)
      : TzorWLXRoot(AToolkit), FDestroyed(ADestroyed) {}
  // Sets the caller's flag so a test can see that constructing another root freed this one.
  ~TzorTestRoot() override {
    if (FDestroyed) *FDestroyed = true;
  }
  // Returns an empty detect string whatever AMaxLen is.
  std::string GetDetectString(int AMaxLen) override { return {}; }
  TzorWLXFormClass GetListerClass() const override { return FListerClass; }

  // Defaults to building TzorRecordingForm windows, which the static_cast in NewForm relies on;
  // the failure test sets it to null so CreateLister returns nothing.
  TzorWLXFormClass FListerClass = &CreateParented<TzorRecordingForm>;

 private:
  bool* FDestroyed;
};

class WLXForm : public ::testing::Test {
 protected:
  void SetUp() override {
    // Constructing the root makes it the current one, so it is never deleted directly; TearDown
    // frees it through FreeWLXRoot.
    Root = new TzorTestRoot(Toolkit);
    Host = Toolkit.CreateHostWindow("TLister");
  }
  void TearDown() override {
    // Frees the first window until none remain, because each Free unregisters its window and
    // shifts the rest down. The null check covers tests that already freed or replaced the root.
    if (TzorWLXRoot* root = WLXRoot())
      while (root->Count() > 0) root->GetLister(0)->Free();
    FreeWLXRoot();
    RemoveKeyboardHook();
  }

  TzorRecordingForm& NewForm(TzorWindowHandle AParent) {
    TzorWLXForm* form = Root->CreateLister(AParent);
    // CreateLister returns null on failure; throwing stops the test before it dereferences a null
    // form.
    if (!form) throw std::runtime_error("no window was created");
    return static_cast<TzorRecordingForm&>(*form);
  }
  TzorRecordingForm& NewForm() { return NewForm(Host); }

  ui::TzorHeadlessToolkit Toolkit;
  TzorTestRoot* Root = nullptr;
  TzorWindowHandle Host = ui::kNoWindow;
};

// ---- creation and registration ----

TEST_F(WLXForm, IsAVisibleMaximizedChildOfTheHostsWindowRegisteredWithTheRoot) {
  // Taken before creation so the check compares a difference rather than an absolute count.
  const int live = LiveListerCount();
  TzorRecordingForm& form = NewForm();
  const TzorWindowHandle handle = form.Handle();
  EXPECT_EQ(Toolkit.ParentWindow(handle), Host);
  EXPECT_TRUE(Toolkit.IsVisible(handle));
  EXPECT_TRUE(Toolkit.IsMaximized(handle));
  EXPECT_EQ(Root->Count(), 1);
  EXPECT_EQ(Root->FindLister(handle), &form);
  EXPECT_EQ(&form.Root(), Root);
  EXPECT_EQ(LiveListerCount(), live + 1);

  // Free destroys the toolkit window, unregisters it from the root and lowers the live count back
  // to its starting value.
  form.Free();
  EXPECT_FALSE(Toolkit.WindowExists(handle));
  EXPECT_EQ(Root->FindLister(handle), nullptr);
  EXPECT_EQ(Root->Count(), 0);
  EXPECT_EQ(LiveListerCount(), live);
}

TEST_F(WLXForm, WindowsAreFoundByHandleInCreationOrder) {
  TzorRecordingForm& first = NewForm();
  TzorRecordingForm& second = NewForm(Toolkit.CreateHostWindow("TLister"));
  EXPECT_EQ(Root->GetLister(0), &first);
  EXPECT_EQ(Root->GetLister(1), &second);
  EXPECT_EQ(Root->FindLister(second.Handle()), &second);
  EXPECT_EQ(Root->FindLister(Host), nullptr) << "the host's window is not one of the plug-in's";
  EXPECT_EQ(Root->FindLister(ui::kNoWindow), nullptr);
}

TEST_F(WLXForm, NoWindowIsLeftWhenItCannotBeCreated) {
  // A handle that existed once but is now destroyed, used to check that a stale parent is refused.
  const TzorWindowHandle dead = Toolkit.CreateHostWindow("TLister");
  Toolkit.DestroyWindow(dead);
  struct Case {
    const char* Name;
    TzorWindowHandle Parent;
    TzorWLXFormClass ListerClass;
  };
  const Case cases[] = {
      {"no parent", ui::kNoWindow, &CreateParented<TzorRecordingForm>},
      {"a destroyed parent", dead, &CreateParented<TzorRecordingForm>},
      {"no window class", Host, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const int live = LiveListerCount();
    const size_t windows = Toolkit.WindowCount();
    Root->FListerClass = c.ListerClass;
    // A failure must leave nothing behind: no registered window, no live object, no new toolkit
    // window and no keyboard hook.
    EXPECT_EQ(Root->CreateLister(c.Parent), nullptr);
    EXPECT_EQ(Root->Count(), 0);
    EXPECT_EQ(LiveListerCount(), live);
    EXPECT_EQ(Toolkit.WindowCount(), windows);
    EXPECT_FALSE(KeyboardHookInstalled());
  }
}

TEST_F(WLXForm, AForeignWindowOfUnknownClassIsAParent) {
  // A handle the headless toolkit never created. The form still takes it as parent, and with no
  // known class it is not quick view.
  const TzorWindowHandle foreign = 0xF00D;
  TzorRecordingForm& form = NewForm(foreign);
  EXPECT_EQ(Toolkit.ParentWindow(form.Handle()), foreign);
  EXPECT_FALSE(form.QuickView());
}

TEST_F(WLXForm, QuickViewMeansInsideTheHostsMainWindow) {
  struct Case {
    const char* TopClass;
    bool ThroughPanel;
    bool QuickView;
  };
  // Quick view holds only when the top window's class is exactly "TTOTAL_CMD", whether reached
  // directly or through a panel. "TTOTAL_CMD2" and "ttotal_cmd" show that the match is whole and
  // case-sensitive.
  const Case cases[] = {
      {"TTOTAL_CMD", false, true}, {"TTOTAL_CMD", true, true},    {"TLister", false, false},
      {"TLister", true, false},    {"TTOTAL_CMD2", false, false}, {"ttotal_cmd", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.TopClass) + (c.ThroughPanel ? " through a panel" : ""));
    const TzorWindowHandle top = Toolkit.CreateHostWindow(c.TopClass);
    const TzorWindowHandle parent = c.ThroughPanel ? Toolkit.CreateHostWindow("TPanel", top) : top;
    EXPECT_EQ(NewForm(parent).QuickView(), c.QuickView);
  }
}

// The keyboard hook and the toolkit's message hook are installed with the first window, survive
// freeing one of two, and go with the last.
TEST_F(WLXForm, TheRootKeepsTheHookWhileItHasWindows) {
  EXPECT_FALSE(KeyboardHookInstalled());
  TzorRecordingForm& first = NewForm();
  EXPECT_TRUE(KeyboardHookInstalled());
  EXPECT_TRUE(Toolkit.MessageHookInstalled());
  TzorRecordingForm& second = NewForm();
  first.Free();
  EXPECT_TRUE(Toolkit.MessageHookInstalled());
  second.Free();
  EXPECT_FALSE(KeyboardHookInstalled());
  EXPECT_FALSE(Toolkit.MessageHookInstalled());
}

// ---- flags and commands ----

TEST_F(WLXForm, FlagWritesCallTheHookOfEveryChangedSingleBitLowestFirst) {
  struct Case {
    uint32_t From;
    uint32_t To;
    std::vector<std::string> Hooks;
  };
  // Each bit from 1 to 64 has its own hook, and hooks run lowest bit first. 0 to 5 (1|4) calls
  // WrapText then Ansi; 12 to 4 flips only bit 8, so only Ascii runs. Bits 128 and above are
  // stored without any hook, as 0x80000080 to 0x80000081 shows by calling only WrapText.
  const Case cases[] = {
      {0, 5, {"WrapText", "Ansi"}},
      {5, 5, {}},
      {0, 12, {"Ansi", "Ascii"}},
      {12, 4, {"Ascii"}},
      {0, 127, {"WrapText", "FitToWindow", "Ansi", "Ascii", "ForceShow", "FitLargerOnly", "Center"}},
      {127, 0, {"WrapText", "FitToWindow", "Ansi", "Ascii", "ForceShow", "FitLargerOnly", "Center"}},
      {0, 0x80000080u, {}},
      {0x80000080u, 0x80000081u, {"WrapText"}},
  };
  TzorRecordingForm& form = NewForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.From << " -> " << c.To);
    form.SetFlags(c.From);
    form.Hooks.clear();
    form.SetFlags(c.To);
    EXPECT_EQ(form.Flags(), c.To);
    EXPECT_THAT(form.Hooks, ElementsAreArray(c.Hooks));
  }
}

TEST_F(WLXForm, FlagPropertiesReadTheirBits) {
  TzorRecordingForm& form = NewForm();
  form.SetFlags(5);
  EXPECT_TRUE(form.WrapText());
  EXPECT_FALSE(form.FitToWindow());
  EXPECT_TRUE(form.Ansi());
  EXPECT_FALSE(form.Ascii());
  // Variable reads bits 4 and 8 together: 5 has bit 4, 8 has bit 8, and 16|32|64 has neither.
  EXPECT_TRUE(form.Variable()) << "either of its two bits makes it true";
  form.SetFlags(8);
  EXPECT_TRUE(form.Variable());
  form.SetFlags(16 | 32 | 64);
  EXPECT_TRUE(form.ForceShow());
  EXPECT_TRUE(form.FitLargerOnly());
  EXPECT_TRUE(form.Center());
  EXPECT_FALSE(form.Variable());
}

TEST_F(WLXForm, FlagSetterChangesAllBitsOfItsIndexAndCallsItsHookOnChange) {
  struct Case {
    const char* Name;
    uint32_t From;
    void (TzorWLXForm::*Setter)(bool);
    bool Value;
    uint32_t Flags;
    std::vector<std::string> Hooks;
  };
  // Variable's index covers bits 4 and 8. Turning it on from 0 gives 12, but from 4 it already
  // reads true, so the flags stay 4 and no hook runs. Turning it off clears both bits. Center is
  // bit 64, so 1 becomes 65.
  const Case cases[] = {
      {"Variable on from nothing", 0, &TzorWLXForm::SetVariable, true, 12, {"Variable"}},
      {"Variable on while Ansi reads it true", 4, &TzorWLXForm::SetVariable, true, 4, {}},
      {"Variable off clears both bits", 4, &TzorWLXForm::SetVariable, false, 0, {"Variable"}},
      {"Center on", 1, &TzorWLXForm::SetCenter, true, 65, {"Center"}},
      {"WrapText off when off", 0, &TzorWLXForm::SetWrapText, false, 0, {}},
  };
  TzorRecordingForm& form = NewForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    form.SetFlags(c.From);
    form.Hooks.clear();
    (form.*c.Setter)(c.Value);
    EXPECT_EQ(form.Flags(), c.Flags);
    EXPECT_THAT(form.Hooks, ElementsAreArray(c.Hooks));
  }
  form.SetFlags(0);
  form.Hooks.clear();
  // Index 128 has no hook, yet SetFlag still stores its bit.
  form.SetFlag(128, true);
  EXPECT_EQ(form.Flags(), 128u);
  EXPECT_TRUE(form.Hooks.empty()) << "an index without a flag has no hook";
}

TEST_F(WLXForm, CommandsDispatchByCode) {
  struct Case {
    int32_t Command;
    int32_t Parameter;
    int Result;
  };
  // Codes 9, 0, -1, 1, 3 and 4 return 1 and code 2 returns 0. A new form per case keeps ForceShow
  // from carrying over, and only the code equal to lcNewParams may set ForceShow and call its
  // hook.
  const Case cases[] = {{9, 0, 1}, {0, 0, 1}, {-1, 0, 1}, {1, 0, 1}, {3, 0, 1}, {4, 50, 1}, {2, 16, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "command " << c.Command);
    TzorRecordingForm& form = NewForm();
    EXPECT_EQ(form.Command(c.Command, c.Parameter), c.Result);
    EXPECT_EQ(form.ForceShow(), c.Command == lcNewParams);
    EXPECT_EQ(form.Hooks,
              c.Command == lcNewParams ? std::vector<std::string>{"ForceShow"} : std::vector<std::string>{});
  }
}

TEST_F(WLXForm, BaseOperationsReportFailure) {
  TzorRecordingForm& form = NewForm();
  // The base form neither loads nor searches; both calls return 1.
  EXPECT_EQ(form.LoadFromFile("anything"), 1);
  EXPECT_EQ(form.SearchText("text", 0), 1);
}

// ---- keys and focus ----

TEST_F(WLXForm, F11TogglesTheHostWindowOutsideQuickView) {
  struct Case {
    const char* Name;
    const char* HostClass;
    bool MaximizeBox;
    bool Maximized;
    uint32_t Key;
    bool MaximizedAfter;
  };
  // F11 toggles the host window only when it has a maximize box and the form is not in quick view;
  // F10 changes nothing.
  const Case cases[] = {
      {"restored becomes maximized", "TLister", true, false, ui::kKeyF11, true},
      {"maximized becomes restored", "TLister", true, true, ui::kKeyF11, false},
      {"no maximize box", "TLister", false, false, ui::kKeyF11, false},
      {"quick view", "TTOTAL_CMD", true, false, ui::kKeyF11, false},
      {"another key", "TLister", true, false, kKeyF10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TzorWindowHandle host = Toolkit.CreateHostWindow(c.HostClass, ui::kNoWindow, c.MaximizeBox);
    Toolkit.SetMaximized(host, c.Maximized);
    // The form sits in a panel, so the toggled window is the top window rather than the form's
    // direct parent.
    TzorRecordingForm& form = NewForm(Toolkit.CreateHostWindow("TPanel", host));
    Toolkit.PostKey(form.Handle(), TzorMessageKind::mkKeyDown, c.Key);
    EXPECT_EQ(Toolkit.IsMaximized(host), c.MaximizedAfter);
    form.Free();
  }
}

TEST_F(WLXForm, KeysTypedIntoAnEmbeddedChildAlsoReachTheForm) {
  TzorRecordingForm& form = NewForm();
  // A child two levels below the form; keys typed into it are copied to the form as well.
  const TzorWindowHandle child =
      Toolkit.CreateHostWindow("Edit", Toolkit.CreateHostWindow("Panel", form.Handle()));
  Toolkit.PostKey(child, TzorMessageKind::mkKeyDown, ui::kKeyF11);
  Toolkit.PostKey(child, TzorMessageKind::mkChar, 'a');
  Toolkit.PostKey(child, TzorMessageKind::mkKeyUp, ui::kKeyF11);

  // Only the key-down reaches KeyDown. The char and key-up arrive as plain messages, and the char
  // carries the headless toolkit's character id.
  EXPECT_THAT(form.Keys, ElementsAre(ui::kKeyF11));
  EXPECT_TRUE(Toolkit.IsMaximized(Host)) << "F11 in the child works as in the form";
  const auto received = Toolkit.ReceivedMessages(form.Handle());
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[1].Kind, TzorMessageKind::mkChar);
  EXPECT_EQ(received[1].WParam, uintptr_t{'a'});
  EXPECT_EQ(received[1].Id, ui::kHeadlessCharId);
  EXPECT_EQ(received[2].Kind, TzorMessageKind::mkKeyUp);
  EXPECT_EQ(Toolkit.ReceivedMessages(child).size(), 3u) << "the child still receives its keys";
}

TEST_F(WLXForm, KeysAreNotForwardedWhenTheyAreNotTheFormsToSee) {
  struct Case {
    const char* Name;
    bool PopupMenu;
    bool Removing;
    bool ToForm;
    bool ToOutsider;
    TzorMessageKind Kind;
    size_t FormReceives;
  };
  // The form gets no copy while a pop-up menu is open, when the message is only peeked, when it
  // targets a window outside the form, or when it is not a key message. A key aimed at the form
  // itself arrives once.
  const Case cases[] = {
      {"a pop-up menu is open", true, true, false, false, TzorMessageKind::mkKeyDown, 0},
      {"only looked at, not taken from the queue", false, false, false, false, TzorMessageKind::mkKeyDown, 0},
      {"meant for the form itself: once, not twice", false, true, true, false, TzorMessageKind::mkKeyDown, 1},
      {"meant for a window outside", false, true, false, true, TzorMessageKind::mkKeyDown, 0},
      {"not a key message", false, true, false, false, TzorMessageKind::mkOther, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TzorRecordingForm& form = NewForm();
    const TzorWindowHandle child = Toolkit.CreateHostWindow("Edit", form.Handle());
    const TzorWindowHandle menu = c.PopupMenu ? Toolkit.OpenPopupMenu() : ui::kNoWindow;
    const TzorWindowHandle target = c.ToForm ? form.Handle() : c.ToOutsider ? Host : child;
    Toolkit.PostKey(target, c.Kind, ui::kKeyF11, c.Removing);
    EXPECT_EQ(Toolkit.ReceivedMessages(form.Handle()).size(), c.FormReceives);
    Toolkit.DestroyWindow(menu);
    form.Free();
  }
}

TEST_F(WLXForm, ForwardingResumesWhenThePopupMenuCloses) {
  TzorRecordingForm& form = NewForm();
  const TzorWindowHandle child = Toolkit.CreateHostWindow("Edit", form.Handle());
  const TzorWindowHandle menu = Toolkit.OpenPopupMenu();
  // While the menu is open the key is not forwarded; once it closes, the same key reaches the
  // form.
  Toolkit.PostKey(child, TzorMessageKind::mkKeyDown, ui::kKeyF11);
  EXPECT_TRUE(form.Keys.empty());
  Toolkit.DestroyWindow(menu);
  Toolkit.PostKey(child, TzorMessageKind::mkKeyDown, ui::kKeyF11);
  EXPECT_THAT(form.Keys, ElementsAre(ui::kKeyF11));
}

TEST_F(WLXForm, KeysReachOnlyTheFormThatHoldsTheirTarget) {
  TzorRecordingForm& first = NewForm();
  TzorRecordingForm& second = NewForm(Toolkit.CreateHostWindow("TLister"));
  const TzorWindowHandle child = Toolkit.CreateHostWindow("Edit", second.Handle());
  // Forwarding picks the form whose window contains the target, so the first form gets nothing.
  Toolkit.PostKey(child, TzorMessageKind::mkKeyDown, kKeyF10);
  EXPECT_TRUE(first.Keys.empty());
  EXPECT_THAT(second.Keys, ElementsAre(kKeyF10));
}

TEST_F(WLXForm, TheFocusGoesToTheFirstChildWindow) {
  TzorRecordingForm& bare = NewForm();
  Toolkit.SetFocus(bare.Handle());
  // A form with no children keeps the focus itself.
  EXPECT_EQ(Toolkit.FocusedWindow(), bare.Handle()) << "with no child the focus stays";

  TzorRecordingForm& form = NewForm();
  const TzorWindowHandle first = Toolkit.CreateHostWindow("Edit", form.Handle());
  Toolkit.CreateHostWindow("Edit", form.Handle());
  Toolkit.SetFocus(form.Handle());
  // Focusing a form with children moves the focus to the child created first.
  EXPECT_EQ(Toolkit.FocusedWindow(), first);
}

// ---- the root ----

TEST_F(WLXForm, ANewRootFreesTheCurrentOneAndTakesItsPlace) {
  bool destroyed = false;
  // Constructing this root frees the fixture's Root. The test ends with no current root, so
  // TearDown's WLXRoot check finds none to free.
  auto* first = new TzorTestRoot(Toolkit, &destroyed);
  EXPECT_EQ(WLXRoot(), first);
  EXPECT_FALSE(destroyed);
  auto* second = new TzorTestRoot(Toolkit);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(WLXRoot(), second);
  FreeWLXRoot();
  EXPECT_EQ(WLXRoot(), nullptr);
}

TEST_F(WLXForm, DefaultParametersAreCopiedWholeWhateverTheSizeSays) {
  // Before SetDefaultParams the root reports zero versions and an empty name.
  EXPECT_EQ(Root->InterfaceVersionLow(), 0u);
  EXPECT_EQ(Root->DefaultIniName(), "");

  TzorListDefaultParamRec params{};
  // A Size of 0 is ignored: the whole record is still copied, as the memcmp below checks.
  params.Size = 0;
  params.PluginInterfaceVersionLow = 10;
  params.PluginInterfaceVersionHi = 2;
  std::strcpy(params.DefaultIniName, "C:\\wincmd\\lsplugin-\xE4.ini");
  Root->SetDefaultParams(params);
  EXPECT_EQ(Root->InterfaceVersionLow(), 10u);
  EXPECT_EQ(Root->InterfaceVersionHi(), 2u);
  // The byte 0xE4 read in the system's code page comes back as the two-byte UTF-8 sequence 0xC3
  // 0xA4.
  EXPECT_EQ(Root->DefaultIniName(), "C:\\wincmd\\lsplugin-\xC3\xA4.ini")
      << "8-bit text in the system's code page";
  EXPECT_EQ(std::memcmp(&Root->DPS(), &params, sizeof(params)), 0);

  // A name that fills all 260 bytes with no terminator is read up to the field's end and no
  // further.
  std::memset(params.DefaultIniName, 'x', sizeof(params.DefaultIniName));
  Root->SetDefaultParams(params);
  EXPECT_EQ(Root->DefaultIniName(), std::string(260, 'x')) << "a name without terminator ends with its field";
}

}  // namespace
}  // namespace zor
