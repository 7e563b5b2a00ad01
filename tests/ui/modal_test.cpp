// Modal loops, default instances, the close box, focus and sizes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "fixture.h"
#include "platform/ui/common_dialog.h"
#include "platform/ui/control.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/instance.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"

namespace {

// Handlers of several forms append to this one log. The static outlives a single test, so a test
// that compares the whole log clears it first.
std::vector<std::string>& events() {
  static std::vector<std::string> log;
  return log;
}

// Hides itself, then shows itself again from inside its own handler, as the
// dialogs that prompt in the drawing do.
struct fmNest : ui::Form {
  fmNest() : ui::Form(ui::FormDesign("fmNest", "Nest").client(4000, 3000)) {
    // showModal starts a second loop on the same form from inside this click and returns once that
    // loop has ended. "again out" therefore follows everything the inner loop logged.
    BtnAgain.onClick = [this] {
      events().push_back("again in");
      hide();
      showModal(nullptr);
      events().push_back("again out");
    };
    BtnClose.onClick = [this] {
      events().push_back("close");
      hide();
    };
    onActivate = [] { events().push_back("activate"); };
    onResize = [] { events().push_back("resize"); };
  }
  ui::Button BtnAgain{*this, "BtnAgain", {0, 0, 1000, 375}, "Again"};
  ui::Button BtnClose{*this, "BtnClose", {0, 500, 1000, 375}, "Close"};
};

// Three loops stack up on one form: the two BtnAgain clicks open loops 2 and 3, and BtnClose hides
// the form in loop 3. As that loop ends, its caller logs "again out" and returns to loop 2, which
// finds the form hidden and ends too, and so does loop 1. A repeated show activates the form again
// but does not resize it.
TEST_F(ToolkitTest, NestedReShowUnwindsWhenHiddenFromTheInnerLoop) {
  events().clear();
  script("click BtnAgain\nclick BtnAgain\nclick BtnClose\nexec 1\n");
  auto f = ui::instancePtr<fmNest>();
  f->showModal(nullptr);
  EXPECT_FALSE(f->visible());
  EXPECT_EQ(events(), (std::vector<std::string>{"resize", "activate", "again in", "activate",
                                                "again in", "activate", "close", "again out",
                                                "again out"}));
  EXPECT_EQ(transcriptLines(),
            (std::vector<std::string>{"show fmNest \"Nest\"", "hide fmNest", "show fmNest \"Nest\"",
                                      "hide fmNest", "show fmNest \"Nest\"", "hide fmNest"}));
  // The outer loops ended without reading another line.
  EXPECT_EQ(user_->topLevel().kind, user::TopLevelAction::Kind::Exec);
}

// The two forms use each other. fmInner needs the whole of fmOuter, so fmOuter's constructor is
// only declared in its class and is defined once fmInner is complete.
struct fmInner;
struct fmOuter : ui::Form {
  fmOuter();
  ui::Button BtnOpen{*this, "BtnOpen", {0, 0, 1000, 375}, "Open"};
  ui::Button BtnClose{*this, "BtnClose", {0, 400, 1000, 375}, "Close"};
};

struct fmInner : ui::Form {
  fmInner() : ui::Form(ui::FormDesign("fmInner", "Inner").client(3000, 2000)) {
    OKButton.onClick = [this] { hide(); };
    // The outer form is hidden while the inner loop is still running. The outer loop can end only
    // after this handler and the BtnOpen click beneath it have returned.
    BtnBoth.onClick = [this] {
      ui::instance<fmOuter>().hide();
      hide();
    };
  }
  ui::Button OKButton{*this, "OKButton", {0, 0, 1000, 375}, "OK"};
  ui::Button BtnBoth{*this, "BtnBoth", {0, 400, 1000, 375}, "Both"};
};

fmOuter::fmOuter() : ui::Form(ui::FormDesign("fmOuter", "Outer").client(4000, 3000)) {
  BtnOpen.onClick = [this] { ui::instance<fmInner>().showModal(this); };
  BtnClose.onClick = [this] { hide(); };
}

// OKButton ends the inner loop, and the outer loop goes on to read the second BtnOpen. BtnBoth
// then hides both forms in one action, so both loops end with "release" unread.
TEST_F(ToolkitTest, ActionsGoToTheInnermostLoopAndEachLoopEndsWithItsOwnForm) {
  // OKButton exists only on the inner form, BtnClose only on the outer one.
  script("click BtnOpen\nclick OKButton\nclick BtnOpen\nclick BtnBoth\nrelease\n");
  ui::instance<fmOuter>().showModal(nullptr);
  EXPECT_EQ(transcriptLines(),
            (std::vector<std::string>{"show fmOuter \"Outer\"", "show fmInner \"Inner\"",
                                      "hide fmInner", "show fmInner \"Inner\"", "hide fmOuter",
                                      "hide fmInner"}));
  EXPECT_EQ(user_->topLevel().kind, user::TopLevelAction::Kind::Release);
}

struct fmFail : ui::Form {
  fmFail() : ui::Form(ui::FormDesign("fmFail", "Fail").client(3000, 2000)) {
    BtnFail.onClick = [] { base::raise(91); };
  }
  ui::Button BtnFail{*this, "BtnFail", {0, 0, 1000, 375}, "Fail"};
};

// The error leaves showModal, is held by the ResumeNext object, and the next statement still runs.
// failed() and lastError() go on reporting the 91 after that second statement has succeeded.
TEST_F(ToolkitTest, AnErrorFromADispatchedHandlerEndsThatLoopAndIsRaisedFromTheShow) {
  script("click BtnFail\nrelease\n");
  auto& f = ui::instance<fmFail>();
  base::ResumeNext on;
  bool after = false;
  on([&] { f.showModal(nullptr); });
  on([&] { after = true; });
  ASSERT_TRUE(on.failed());
  EXPECT_EQ(on.lastError()->number(), 91);
  EXPECT_TRUE(after);
  EXPECT_FALSE(f.visible());
  EXPECT_EQ(user_->topLevel().kind, user::TopLevelAction::Kind::Release);
}

// The form has no control called Nothing, so the mistake is in the script and not in the program.
// ResumeNext lets it through, or a mistyped line would pass unnoticed.
TEST_F(ToolkitTest, AScriptErrorIsNeverSwallowedByResumeNext) {
  script("click Nothing\n");
  base::ResumeNext on;
  EXPECT_THROW(on([&] { ui::instance<fmFail>().showModal(nullptr); }), user::ScriptError);
}

struct fmSelf : ui::Form {
  fmSelf() : ui::Form(ui::FormDesign("fmSelf", "Self").client(3000, 2000)) {
    ++built;
    // Asking for the default instance during its own set-up must give back this object. If it were
    // registered later, the call would start building another one.
    onInitialize = [this] {
      events().push_back("initialize");
      sameDuringSetUp = &ui::instance<fmSelf>() == this;
    };
    onLoad = [] { events().push_back("load"); };
    // The form has to last until this handler returns, since visible() is read through this after
    // the release. By then it answers false.
    BtnRelease.onClick = [this] {
      ui::release<fmSelf>();
      events().push_back(visible() ? "still visible" : "counts as hidden");
    };
  }
  static inline int built = 0;
  bool sameDuringSetUp = false;
  ui::Button BtnRelease{*this, "BtnRelease", {0, 0, 1000, 375}, "Release"};
};

TEST_F(ToolkitTest, DefaultInstancesAreRegisteredBeforeInitializeAndReleaseLetsTheRunningOneLive) {
  events().clear();
  fmSelf::built = 0;
  EXPECT_FALSE(ui::exists<fmSelf>());
  fmSelf& first = ui::instance<fmSelf>();
  EXPECT_TRUE(first.sameDuringSetUp);
  EXPECT_EQ(&ui::instance<fmSelf>(), &first);
  EXPECT_EQ(events(), (std::vector<std::string>{"initialize", "load"}));

  script("click BtnRelease\n");
  // The weak pointer does not keep the form alive. In the next statement the temporary from lock()
  // owns it up to the semicolon, so the form outlives the release in the handler and is gone after
  // the show.
  std::weak_ptr<fmSelf> watch = ui::instancePtr<fmSelf>();
  watch.lock()->showModal(nullptr);  // the release inside ends the loop
  EXPECT_EQ(events().back(), "counts as hidden");
  EXPECT_FALSE(ui::exists<fmSelf>());
  EXPECT_TRUE(watch.expired());
  EXPECT_NE(&ui::instance<fmSelf>(), nullptr);
  EXPECT_EQ(fmSelf::built, 2);
}

struct fmGone : ui::Form {
  fmGone() : ui::Form(ui::FormDesign("fmGone", "Gone").client(3000, 2000)) {
    Check1.onClick = [this] {
      ui::release<fmGone>();
      aliveAfterRelease = !self.expired();
      Check1.onClick = nullptr;  // a handler replacing itself while it runs
      // Read through the captured this after the member was cleared, so the running closure has to
      // outlast that assignment.
      valueSeen = Check1.value();
    };
  }
  static inline std::weak_ptr<fmGone> self;
  static inline bool aliveAfterRelease = false;
  static inline int valueSeen = -1;
  ui::CheckBox Check1{*this, "Check1", {0, 0, 1000, 200}, "Check1"};
};

// There is no modal loop and the test keeps no owning pointer: setValue on a plain reference runs
// the click. The release gives up the default instance, so the form must be held by the call
// itself until the handler has finished.
TEST_F(ToolkitTest, AHandlerThatReleasesItsFormFromASetterRunsToItsEnd) {
  fmGone::self = ui::instancePtr<fmGone>();
  ui::instance<fmGone>().Check1.setValue(1);
  EXPECT_TRUE(fmGone::aliveAfterRelease);
  EXPECT_EQ(fmGone::valueSeen, 1);
  EXPECT_TRUE(fmGone::self.expired());
  EXPECT_FALSE(ui::exists<fmGone>());
}

// Each close box setting makes a separate type, with its own default instance and its own loads
// counter, although the form name stays "fmClose".
template <ui::CloseBox Box>
struct fmClose : ui::Form {
  fmClose() : ui::Form(ui::FormDesign("fmClose", "Close").client(3000, 2000).closes(Box)) {
    ++loads;
    Text1.onChange = [] { events().push_back("change"); };
  }
  static inline int loads = 0;
  ui::TextBox Text1{*this, "Text1", {0, 0, 1000, 300}};
};

// The first close discards the form with its pasted text. The next use builds a new one, so loads
// is 2 and Text1 is empty; the second close ends its loop.
TEST_F(ToolkitTest, CloseBoxReleaseUnloadsAndALaterUseReloads) {
  using F = fmClose<ui::CloseBox::Release>;
  script("paste Text1 kept?\nclose\nclose\n");
  F::loads = 0;
  ui::instance<F>().showModal(nullptr);
  EXPECT_FALSE(ui::exists<F>());
  F& again = ui::instance<F>();
  EXPECT_EQ(F::loads, 2);
  EXPECT_EQ(again.Text1.text(), "");
  again.showModal(nullptr);
}

TEST_F(ToolkitTest, CloseBoxHideKeepsTheContentsAndRunsNoHandler) {
  using F = fmClose<ui::CloseBox::Hide>;
  script("paste Text1 kept\nclose\n");
  events().clear();
  F::loads = 0;
  ui::instance<F>().showModal(nullptr);
  EXPECT_EQ(events(), (std::vector<std::string>{"change"}));
  EXPECT_TRUE(ui::exists<F>());
  EXPECT_EQ(ui::instance<F>().Text1.text(), "kept");
  EXPECT_EQ(F::loads, 1);
}

TEST_F(ToolkitTest, NoCloseBoxRejectsTheClose) {
  script("# a comment\nclose\n");
  try {
    ui::instance<fmClose<ui::CloseBox::None>>().showModal(nullptr);
    FAIL() << "the close should stop the script";
  } catch (const user::ScriptError& e) {
    EXPECT_STREQ(e.what(), "test.script:2: 'close': fmClose has no close box");
  }
}

// The help command's way: a hidden form is asked to take the focus.
struct fmFocus : ui::Form {
  fmFocus() : ui::Form(ui::FormDesign("fmFocus", "Focus").client(3000, 2000)) {}
  // A procedure without error handling of its own.
  void focusThenMark() {
    Text1.setFocus();
    marked = true;
  }
  bool marked = false;
  ui::TextBox Text1{*this, "Text1", {0, 0, 1000, 300}};
  ui::TextBox Text2{*this, "Text2", {0, 400, 1000, 300}, "", ui::Design().disabled()};
  ui::TextBox Text3{*this, "Text3", {0, 800, 1000, 300}, "", ui::Design().hidden()};
  ui::Label Label1{*this, "Label1", {0, 1200, 1000, 300}, "L"};
};

// The whole procedure is one statement to ResumeNext. Execution resumes after the call, not at the
// line after setFocus, so marked stays false.
TEST_F(ToolkitTest, FocusOnAHiddenFormRaises5AndAbandonsTheRestOfTheProcedure) {
  fmFocus f;
  base::ResumeNext on;
  bool next = false;
  on([&] { f.focusThenMark(); });
  on([&] { next = true; });
  ASSERT_TRUE(on.failed());
  EXPECT_EQ(on.lastError()->number(), 5);
  EXPECT_FALSE(f.marked);
  EXPECT_TRUE(next);
}

TEST_F(ToolkitTest, FocusOnADisabledHiddenOrFocuslessControlRaises5) {
  fmFocus f;
  // The attempts run from onActivate because the form must be showing. On a hidden form setFocus
  // gives 5 for an ordinary text box too, and the checks would prove nothing.
  f.onActivate = [&f] {
    for (ui::Control* c : {static_cast<ui::Control*>(&f.Text2), static_cast<ui::Control*>(&f.Text3),
                           static_cast<ui::Control*>(&f.Label1)}) {
      auto e = base::attempt([&] { c->setFocus(); });
      EXPECT_TRUE(e && e->number() == 5) << c->name();
    }
    f.Text1.setFocus();
    EXPECT_TRUE(f.Text1.hasFocus());
    f.hide();
  };
  script("");
  f.showModal(nullptr);
}

struct fmGrow : ui::Form {
  static constexpr double kMinW = 8625, kMinH = 6975;
  fmGrow() : ui::Form(ui::FormDesign("fmGrow", "Grow").outer(kMinW, kMinH).sizable()) {
    // setHeight and setWidth run this handler again before they return. The size may already be
    // corrected when an outer call goes on, so height() and width() are read afresh at each step.
    onResize = [this] {
      sizes.push_back(std::to_string(static_cast<int>(width())) + "x" +
                      std::to_string(static_cast<int>(height())));
      if (height() < kMinH) setHeight(kMinH);
      if (width() < kMinW) setWidth(kMinW);
      // Keeps the list's distance to the lower edge: 4935 at the minimum height of 6975, 4960 at
      // 7000.
      List1.setHeight(height() - kMinH + 4935);
    };
  }
  std::vector<std::string> sizes;
  ui::ListView List1{*this, "List1", {120, 240, 7815, 4935}};
};

// The resize to 5000 by 5000 logs that size, setHeight re-enters with 5000x6975, and from there
// setWidth re-enters with 8625x6975. Back in the outer calls both limits are met, so nothing more
// is logged. The move adds no entry.
TEST_F(ToolkitTest, ResizeRunsAgainFromInsideResize) {
  fmGrow f;
  f.setWidth(100);  // before the first display, as a creation-time set-up does
  EXPECT_EQ(f.sizes, (std::vector<std::string>{"100x6975", "8625x6975"}));
  f.sizes.clear();
  script("resize 9000 7000\nmove 10 20\nresize 5000 5000\nclose\n");
  f.showModal(nullptr);
  EXPECT_EQ(f.sizes, (std::vector<std::string>{"8625x6975", "9000x7000", "5000x5000",
                                               "5000x6975", "8625x6975"}));
  EXPECT_EQ(f.List1.height(), 4935);
  EXPECT_EQ(f.left(), 10);
  EXPECT_EQ(f.top(), 20);
}

TEST_F(ToolkitTest, FixedFramesCannotBeResizedByTheUser) {
  script("resize 9000 7000\n");
  fmFocus f;
  EXPECT_THROW(f.showModal(nullptr), user::ScriptError);
}

struct fmCentred : ui::Form {
  fmCentred() : ui::Form(ui::FormDesign("fmCentred", "C").client(6360, 3420).centre()) {}
};

// The frame is added around the designed client area. With a frame of 90 by 480 the form is 6450
// by 3900, so it starts at (28800 - 6450) / 2 = 11175 and (16200 - 3900) / 2 = 6150.
TEST_F(ToolkitTest, ClientSizesGetTheFrameAndCentredFormsStartCentred) {
  fmCentred f;
  EXPECT_EQ(f.width(), 6360 + ui::kFrameWidth);
  EXPECT_EQ(f.height(), 3420 + ui::kFrameHeight);
  EXPECT_EQ(f.scaleWidth(), 6360);
  EXPECT_EQ(f.left(), (28800 - f.width()) / 2);
  EXPECT_EQ(f.top(), (16200 - f.height()) / 2);
  f.setWidth(3137.3);  // single precision
  EXPECT_EQ(f.width(), static_cast<double>(3137.3f));
}

struct fmType : ui::Form {
  fmType() : ui::Form(ui::FormDesign("fmType", "Type").client(3000, 2000)) {
    // The box waits for its answer in the middle of the typing. setText runs this handler again at
    // once, so "X" is logged right after "abc".
    Text1.onChange = [this] {
      log.push_back(Text1.text());
      if (Text1.text() == "ab") ui::msgBox("warned", user::Buttons::OKCancel, user::Icon::Exclamation);
      if (Text1.text() == "abc") Text1.setText("X");  // a handler rewriting the text
    };
  }
  std::vector<std::string> log;
  ui::TextBox Text1{*this, "Text1", {0, 0, 1000, 300}, "old"};
};

// The first key replaces "old". At "ab" the box takes "answer Cancel" from the script, then typing
// goes on with c. After the rewrite to "X" the remaining keys go in behind it, and é counts as one
// key although it is two bytes in UTF-8.
TEST_F(ToolkitTest, TypeGoesKeyByKeyAtTheCaretAndMidTypingWaitsReadTheNextLines) {
  ui::setAppTitle("Quillarven 1.0");
  script("type Text1 abcdé\nanswer Cancel\nclose\n");
  fmType f;
  f.showModal(nullptr);
  EXPECT_EQ(f.log, (std::vector<std::string>{"a", "ab", "abc", "X", "Xd", "Xdé"}));
  EXPECT_EQ(transcriptLines()[1],
            "message \"Quillarven 1.0\" exclamation OKCancel \"warned\"");
}

struct fmHelpful : ui::Form {
  fmHelpful() : ui::Form(ui::FormDesign("fmHelpful", "Help").client(3000, 2000).help(101200)) {
    Text1.setHelpContextID(101200);
  }
  ui::TextBox Text1{*this, "Text1", {0, 0, 1000, 300}};
  ui::Button Btn0{*this, "Btn0", {0, 400, 1000, 300}, "no context"};
};

// Text1 has a context of its own; Btn0 has none and falls back to the form's, which is the same
// number here. The help file does not exist, hence "missing".
TEST_F(ToolkitTest, F1OpensHelpAtTheFocusedControlsContext) {
  ui::setHelpFile(QUILL_SOURCE_DIR "/no/such/Tarnwickstole.chm");
  script("key Text1 F1\nkey Btn0 F1\nclose\n");
  fmHelpful f;
  f.showModal(nullptr);
  const auto lines = transcriptLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "help \"" QUILL_SOURCE_DIR "/no/such/Tarnwickstole.chm\" 101200 missing");
  EXPECT_EQ(lines[2], "help \"" QUILL_SOURCE_DIR "/no/such/Tarnwickstole.chm\" 101200 missing");
}

// No help context is set on this form, so the line shows 0. The help file exists this time, so
// "missing" is absent.
TEST_F(ToolkitTest, SendKeysF1OnAFocusedFormUsesTheFormsContext) {
  ui::setHelpFile(QUILL_SOURCE_DIR "/CMakeLists.txt");
  script("");
  struct fmHidden : ui::Form {
    fmHidden() : ui::Form(ui::FormDesign("fmHelpHidden", "B").borderless()) {
      onActivate = [this] {
        setFocus();
        ui::sendKeys(*this, "{F1}");
        hide();
      };
    }
  } f;
  f.showModal(nullptr);
  EXPECT_EQ(transcriptLines(),
            (std::vector<std::string>{"show fmHelpHidden \"B\"",
                                      "help \"" QUILL_SOURCE_DIR "/CMakeLists.txt\" 0",
                                      "hide fmHelpHidden"}));
}

// In the numeric form of the call, 48 comes out as the exclamation icon with a lone OK button, and
// OK is returned as 1. Line breaks are written as escapes, which keeps a message on one transcript
// line.
TEST_F(ToolkitTest, MessageBoxTitleDefaultsToTheApplicationTitle) {
  ui::setAppTitle("Tarnwickstole");
  script("answer Yes\nanswer OK\n");
  EXPECT_EQ(ui::msgBox("Sure?", user::Buttons::YesNo, user::Icon::Question), user::Answer::Yes);
  EXPECT_EQ(ui::msgBox("Erreur 5\r\nx", 48, "T 1.0"), 1);
  EXPECT_EQ(transcriptLines(),
            (std::vector<std::string>{"message \"Tarnwickstole\" question YesNo \"Sure?\"",
                                      "message \"T 1.0\" exclamation OK \"Erreur 5\\r\\nx\""}));
}

TEST_F(ToolkitTest, FileDialogKeepsItsFileNameAndCancelLeavesIt) {
  script("file sub/../b.dwg\ncancel\ncancel\n");
  fmFocus host;
  ui::CommonDialog dlg{host, "CommonDialog1"};
  dlg.setDialogTitle("Choisir");
  dlg.setFilter("Dessin (*.dwg)|*.dwg");
  dlg.showOpen();
  const std::string chosen = dlg.fileName();
  EXPECT_EQ(chosen, std::filesystem::absolute("b.dwg").lexically_normal().string());
  dlg.showOpen();
  EXPECT_EQ(dlg.fileName(), chosen);
  dlg.setCancelError(true);
  auto e = base::attempt([&] { dlg.showSave(); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), ui::kCancelErrorNumber);
  EXPECT_EQ(transcriptLines()[1],
            "file open \"Choisir\" \"Dessin (*.dwg)|*.dwg\" \"" + chosen + "\"");
}

}  // namespace
