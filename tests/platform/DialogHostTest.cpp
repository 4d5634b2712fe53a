// The message boxes on screen: their size, their text and the answers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <cmath>
#include <functional>

#include "platform/QtDialogHost.h"

namespace {

using namespace msgbox;

// Shows a box and lets `user` look at it and answer, as the user would.
int showAndAnswer(const QString& prompt, int style, const std::function<void(QDialog&)>& user) {
  // The zero-delay timer fires once an event loop runs, here the one host.show keeps while its box
  // is modal, so the lambda finds the box as the active modal widget and plays the user there.
  QtDialogHost host;
  bool seen = false;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    // A failed ASSERT here only returns from the lambda; seen then stays false and the check after
    // show reports it.
    ASSERT_NE(modal, nullptr);
    seen = true;
    // A modal widget that is not a QDialog skips the user and is then closed below as a box left
    // open.
    if (auto* box = qobject_cast<QDialog*>(modal)) user(*box);
    // A box the user left open fails its test, and ends.
    if (modal->isVisible()) {
      ADD_FAILURE() << "the box stayed open";
      // Closing the box ends host.show, so a test whose user never answers fails instead of
      // hanging.
      modal->close();
    }
  });
  const int answer = host.show(prompt, style, QStringLiteral("Garnoll：エラー"));
  EXPECT_TRUE(seen);
  return answer;
}

// Matches the whole button text, mnemonic marker included, and gives nullptr when no button has
// that text.
QAbstractButton* buttonOf(QDialog& box, const QString& text) {
  for (QAbstractButton* b : box.findChildren<QAbstractButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

void pressEscape(QDialog& box) {
  // The key press is sent straight to the dialog, so it reaches the box without a real keyboard or
  // window focus.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&box, &escape);
}

TEST(DialogHost, ALongRecordWrapsWithinTheScreenAndShowsWhole) {
  // A failed record as the download shows it: thousands of characters, no
  // blank to break a line at.
  QString record = QStringLiteral("O67");
  // The record grows to 3 + 400 × 19 = 7603 characters.
  for (int i = 0; i < 400; ++i) record += QStringLiteral("2024122105110102ｱｲｳ");
  const QString prompt = QStringLiteral("レコードの登録に失敗しました。\r\n") + record;
  const int answer = showAndAnswer(prompt, vbAbortRetryIgnore + vbQuestion, [&](QDialog& box) {
    const QRect screen = box.screen()->availableGeometry();
    EXPECT_LE(box.frameGeometry().width(), screen.width());
    EXPECT_LE(box.frameGeometry().height(), screen.height());
    // Besides fitting the screen, the box stays within three quarters of its width.
    EXPECT_LE(box.width(), screen.width() * 3 / 4);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Garnoll：エラー"));
    auto* text = box.findChild<QTextEdit*>();
    ASSERT_NE(text, nullptr);
    // The CR LF in the prompt comes back as one line break.
    EXPECT_EQ(text->toPlainText(), QStringLiteral("レコードの登録に失敗しました。\n") + record);
    EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0) << "lines wrap";
    EXPECT_GT(text->verticalScrollBar()->maximum(), 0) << "the rest scrolls into view";
    buttonOf(box, QStringLiteral("再試行(&R)"))->click();
  });
  EXPECT_EQ(answer, vbRetry);
}

TEST(DialogHost, AShortTextKeepsItsLineAndBreaksWhereItSays) {
  // A lone CR breaks the line too, giving two lines with no scrolling and a box under 400 pixels
  // wide.
  showAndAnswer(QStringLiteral("必要データがありません。\r但し、表示できます"), vbOKOnly, [](QDialog& box) {
    auto* text = box.findChild<QTextEdit*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("必要データがありません。\n但し、表示できます"));
    EXPECT_EQ(text->document()->lineCount(), 2);
    EXPECT_EQ(text->verticalScrollBar()->maximum(), 0);
    EXPECT_LE(text->height(), std::ceil(text->document()->size().height())) << "no room below the text";
    EXPECT_LT(box.width(), 400);
    pressEscape(box);
  });
  // Markup in a text is shown as it stands.
  showAndAnswer(QStringLiteral("<b>RA</b>"), vbOKOnly, [](QDialog& box) {
    EXPECT_EQ(box.findChild<QTextEdit*>()->toPlainText(), QStringLiteral("<b>RA</b>"));
    // reject closes the box without any button, which is all this case needs.
    box.reject();
  });
}

TEST(DialogHost, EscapeAndTheDefaultButtonAnswerAsBefore) {
  struct Case {
    int style;
    int escape;
    QString defaultText;
  };
  // Escape answers vbCancel where the box has a Cancel button, and otherwise vbOK, vbAbort or vbNo
  // as these cases show; the focused default button is the first unless vbDefaultButton2 or
  // vbDefaultButton3 picks another.
  const Case cases[] = {
      {vbOKOnly, vbOK, QStringLiteral("OK")},
      {vbOKCancel + vbDefaultButton2, vbCancel, QStringLiteral("キャンセル")},
      {vbAbortRetryIgnore, vbAbort, QStringLiteral("中止(&A)")},
      {vbYesNoCancel + vbDefaultButton3, vbCancel, QStringLiteral("キャンセル")},
      {vbYesNo + vbDefaultButton2, vbNo, QStringLiteral("いいえ(&N)")},
      {vbRetryCancel, vbCancel, QStringLiteral("再試行(&R)")},
  };
  for (const Case& c : cases) {
    const int answer = showAndAnswer(QStringLiteral("よろしいですか？"), c.style, [&](QDialog& box) {
      QAbstractButton* def = buttonOf(box, c.defaultText);
      ASSERT_NE(def, nullptr) << c.style;
      EXPECT_TRUE(def->hasFocus() || box.focusWidget() == def) << c.style;
      pressEscape(box);
    });
    EXPECT_EQ(answer, c.escape) << c.style;
  }
}

}  // namespace
