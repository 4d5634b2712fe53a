#include "support/AppFolder.h"
#include "ui/AA_main.h"
#include "ui/basMain_Main.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

TEST(MainWindow, ShowsItsTitle) {
  TempAppFolder folder;
  AA_main window;
  window.show();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Veltrano(JRA-VAN Data Lab版)"));
  EXPECT_TRUE(window.isVisible());
}

TEST(MainWindow, JapaneseTextRendersInNotoSansCjk) {
  basMain::setApplicationFont();
  const QFont font = QApplication::font();
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Noto Sans CJK JP"));
  const QFontMetrics metrics(font);
  for (QChar c : QStringLiteral("競馬東京芝ダート◎○▲△"))
    EXPECT_TRUE(metrics.inFont(c)) << int(c.unicode());
}
