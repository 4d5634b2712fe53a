/*
 * Tests two basAPI helpers and clsPointer's busy-pointer guard against Qt's real cursor position
 * and override-cursor stack. The BusyPointer fixture gives each test a fresh widget and a busy()
 * check that counts either an application override cursor or a non-arrow widget cursor as busy.
 */
#include "app/basAPI.h"
#include "app/clsPointer.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>
#include <gtest/gtest.h>

TEST(StripNull, CutsAtTheFirstNul) {
  struct Case {
    QString in, out;
  };
  // The cases cover a NUL in the middle, a leading NUL that leaves an empty result, text without
  // any NUL, and a null string.
  const QChar nul(u'\0');
  for (const Case& c : {Case{QStringLiteral("abc") + nul + QStringLiteral("def") + nul, QStringLiteral("abc")},
                        Case{nul + QStringLiteral("abc"), QString()}, Case{QStringLiteral("馬名"), QStringLiteral("馬名")},
                        Case{QString(), QString()}}) {
    QString text = c.in;
    EXPECT_EQ(basAPI::stripNull(text), c.out);
    EXPECT_EQ(text, c.out);  // the argument itself is shortened
  }
}

TEST(GetCursorXY, GivesTheScreenPositionInPixels) {
  QCursor::setPos(120, 80);
  // Starting at -1 makes a call that leaves x and y untouched fail the comparisons below.
  std::int32_t x = -1, y = -1;
  EXPECT_NE(basAPI::getCursorXY(x, y), 0);
  EXPECT_EQ(x, QCursor::pos().x());
  EXPECT_EQ(y, QCursor::pos().y());
}

class BusyPointer : public ::testing::Test {
 protected:
  static bool busy(const QWidget& w) {
    return QApplication::overrideCursor() != nullptr || w.cursor().shape() != Qt::ArrowCursor;
  }
  QWidget form;
};

TEST_F(BusyPointer, ShowsWhileTheGuardLives) {
  {
    clsPointer guard;
    guard.SetBusyPointer(&form);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(form.cursor().shape(), Qt::WaitCursor);
  }
  EXPECT_FALSE(busy(form));
}

TEST_F(BusyPointer, FirstReleaseOfTwoGuardsRestoresTheNormalPointerInEitherOrder) {
  // Whichever guard is released first must already bring back the normal pointer, and the second
  // release must leave it normal too.
  for (bool firstGoesFirst : {true, false}) {
    auto a = std::make_unique<clsPointer>();
    auto b = std::make_unique<clsPointer>();
    a->SetBusyPointer(&form);
    b->SetBusyPointer(&form);
    (firstGoesFirst ? a : b).reset();
    EXPECT_FALSE(busy(form)) << firstGoesFirst;
    (firstGoesFirst ? b : a).reset();
    EXPECT_FALSE(busy(form)) << firstGoesFirst;
  }
}

// An override pushed outside any guard survives a guard that never called SetBusyPointer; the
// restore at the end pops it so later tests start with none.
TEST_F(BusyPointer, AGuardNeverArmedRestoresNothing) {
  QApplication::setOverrideCursor(Qt::IBeamCursor);
  { clsPointer idle; }
  EXPECT_NE(QApplication::overrideCursor(), nullptr);
  QApplication::restoreOverrideCursor();
}
