// The progress window behind progress::sink().
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "race/AE_drawGraph.h"

namespace {

TEST(ProgressWindow, ShowsWhatItsCallersReportWhileInstalled) {
  progress::Sink& plain = progress::sink();
  {
    AE_drawGraph window;
    window.install();
    progress::Sink& bar = progress::sink();
    EXPECT_EQ(&bar, &window.sink());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("データ読み込み中"));
    EXPECT_EQ(window.Label1->text(), QStringLiteral("データ読込み中・・・"));
    EXPECT_EQ(window.Timer1->interval(), 500);

    bar.setCaption(QStringLiteral("開催データ作成中"));
    bar.setLabel(QStringLiteral("01/16.ウマ指数算出中"));
    bar.setMax(147);
    bar.setValue(2.5);
    bar.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("開催データ作成中"));
    EXPECT_EQ(window.Label1->text(), QStringLiteral("01/16.ウマ指数算出中"));
    EXPECT_EQ(window.ProgressBar1->maximum(), 14700);  // hundredths: half steps show
    EXPECT_EQ(window.ProgressBar1->value(), 250);
    EXPECT_EQ(bar.value(), 2.5);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.Timer1->isActive());

    // A refresh lets pending messages run.
    bool delivered = false;
    QTimer::singleShot(0, [&] { delivered = true; });
    bar.refresh();
    EXPECT_TRUE(delivered);

    // So does the pump of long work, without a repaint of its own.
    delivered = false;
    QTimer::singleShot(0, [&] { delivered = true; });
    bar.doEvents();
    EXPECT_TRUE(delivered);

    bar.hide();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.Timer1->isActive());
    // Work that wants the messages let through while the window stays hidden.
    bar.startTimer(250);
    EXPECT_TRUE(window.Timer1->isActive());
    EXPECT_EQ(window.Timer1->interval(), 250);
    EXPECT_EQ(bar.timerInterval(), 250);
    bar.hide();
    EXPECT_FALSE(window.Timer1->isActive());
    EXPECT_FALSE(bar.timerOn());
  }
  EXPECT_EQ(&progress::sink(), &plain);
}

}  // namespace
