/*
 * Builds the fixed-size, non-modal progress dialog: a caption above a progress bar with its
 * percentage text hidden, both left public for the caller to drive.
 */
#include "ui/AG_saiteki.h"

#include <QLabel>
#include <QProgressBar>

AG_saiteki::AG_saiteki(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("AG_saiteki"));
  setWindowTitle(QStringLiteral("データベースの最適化"));
  setModal(false);
  setFixedSize(320, 88);
  Label1 = new QLabel(QStringLiteral("DBを最適化中・・・"), this);
  Label1->setGeometry(16, 12, 288, 20);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setGeometry(16, 44, 288, 22);
  ProgressBar1->setTextVisible(false);
}
