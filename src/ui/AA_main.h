#pragma once
// The main window.

#include <QMainWindow>

class AA_main : public QMainWindow {
  Q_OBJECT
 public:
  explicit AA_main(QWidget* parent = nullptr);

 private:
  void Form_Load();
};
