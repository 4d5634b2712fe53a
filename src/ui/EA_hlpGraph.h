#pragma once
// The graph help: six links beside a picture that explains one part of the
// speed-index graph each; a click on a link shows its picture and the form
// takes the picture's size.

#include <QDialog>
#include <array>

class QLabel;

class EA_hlpGraph : public QDialog {
  Q_OBJECT
 public:
  explicit EA_hlpGraph(QWidget* owner = nullptr);

  // Shows the form modeless, the open one brought forward when there is one.
  static EA_hlpGraph* showForm(QWidget* owner);

  std::array<QLabel*, 6> lblSyurui{};
  QLabel* Image1;

  // The form's outer size in twips, as the pictures fit it.
  float formWidth() const { return formWidth_; }
  float formHeight() const { return formHeight_; }

  void Form_Load();
  // Shows the picture file at `path` and fits the form to it.
  void showPicture(const QString& path);
  void lblSyurui_Click(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setFormSize(float width, float height);

  float formWidth_ = 9585;
  float formHeight_ = 7305;
};
