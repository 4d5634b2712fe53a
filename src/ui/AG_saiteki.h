#pragma once
// The progress form of the database compaction: a label over a bar, centred
// on its owner. It has no logic of its own; the compaction command drives it.

#include <QDialog>

class QLabel;
class QProgressBar;

class AG_saiteki : public QDialog {
  Q_OBJECT

 public:
  explicit AG_saiteki(QWidget* owner);

  QLabel* Label1;
  QProgressBar* ProgressBar1;
};
