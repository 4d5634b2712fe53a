/*
 * Checks the error trap and the message box defaults. With the trap on, errtrap::run catches
 * anything its body throws, stops the body there, shows the fixed prompt in an OK-only box,
 * restores the pointer and returns false. With the trap off, the error reaches the caller
 * untouched and no box shows. In each test, the scripted host set up by ScopedScriptedHost records
 * the boxes and supplies their answers, so no window opens.
 */
#include "platform/ErrorTrap.h"
#include "platform/MsgBox.h"

#include <QApplication>
#include <gtest/gtest.h>

TEST(ErrorTrap, TrappedErrorShowsTheFixedMessageRestoresThePointerAndEndsTheProcedure) {
  msgbox::ScopedScriptedHost boxes;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The cursor is set twice, so both levels must be undone before overrideCursor is null again.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool after = false;
  const bool ok = errtrap::run(true, QStringLiteral("Error-modAC-1"), [&] {
    vberr::raise(vberr::kSubscript);
    after = true;
  });
  EXPECT_FALSE(ok);
  EXPECT_FALSE(after);
  EXPECT_EQ(boxes->prompts(), QStringList{QStringLiteral("Error-modAC-1")});
  EXPECT_EQ(boxes->shown[0].style, msgbox::vbOKOnly);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ErrorTrap, EveryKindOfErrorIsTrapped) {
  msgbox::ScopedScriptedHost boxes;
  EXPECT_FALSE(errtrap::run(true, QStringLiteral("a"), [] { throw std::runtime_error("x"); }));
  // A thrown int is trapped as well, and a body that throws nothing returns true without a box.
  EXPECT_FALSE(errtrap::run(true, QStringLiteral("b"), [] { throw 42; }));
  EXPECT_TRUE(errtrap::run(true, QStringLiteral("c"), [] {}));
  EXPECT_EQ(boxes->prompts(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(ErrorTrap, WithoutTrapTheErrorReachesTheCallerUnchanged) {
  msgbox::ScopedScriptedHost boxes;
  try {
    errtrap::run(false, QStringLiteral("Error-modAC-1"), [] { vberr::raise(vberr::kOverflow); });
    FAIL() << "no error";
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), vberr::kOverflow);
    EXPECT_EQ(e.description(), QStringLiteral("オーバーフローしました。"));
  }
  EXPECT_TRUE(boxes->shown.empty());
}

TEST(ErrorTrap, CurrentErrorOfAnyException) {
  try {
    throw std::out_of_range("index");
  } catch (...) {
    // A standard exception with no number of its own becomes kInvalidCall, keeping what() as its
    // description.
    const VbError e = vberr::current();
    EXPECT_EQ(e.number(), vberr::kInvalidCall);
    EXPECT_EQ(e.description(), QStringLiteral("index"));
  }
}

TEST(MsgBox, UnansweredBoxesTakeTheirDefaultButton) {
  using namespace msgbox;
  struct Case {
    int style, answer;
  };
  // With no vbDefaultButton flag, the first button is the answer; icon flags such as vbQuestion
  // and vbCritical do not change it.
  for (const Case& c : {Case{vbOKOnly, vbOK}, Case{vbOKCancel, vbOK}, Case{vbOKCancel | vbDefaultButton2, vbCancel},
                        Case{vbYesNo | vbQuestion, vbYes}, Case{vbYesNo | vbDefaultButton2, vbNo},
                        Case{vbYesNoCancel | vbDefaultButton3, vbCancel}, Case{vbAbortRetryIgnore, vbAbort},
                        Case{vbRetryCancel | vbCritical, vbRetry}})
    EXPECT_EQ(defaultAnswer(c.style), c.answer) << c.style;
}

TEST(MsgBox, ScriptedHostRecordsAndAnswers) {
  msgbox::ScopedScriptedHost boxes;
  boxes->answers = {msgbox::vbNo};
  EXPECT_EQ(msgbox::MsgBox(QStringLiteral("削除しますか"), msgbox::vbYesNo, QStringLiteral("Garnoll：確認")), msgbox::vbNo);
  // Only vbNo was scripted; this second box answers vbOK and, given no title, carries
  // defaultTitle.
  EXPECT_EQ(msgbox::MsgBox(QStringLiteral("完了")), msgbox::vbOK);
  ASSERT_EQ(boxes->shown.size(), 2u);
  EXPECT_EQ(boxes->shown[0].title, QStringLiteral("Garnoll：確認"));
  EXPECT_EQ(boxes->shown[1].title, msgbox::defaultTitle());
}
