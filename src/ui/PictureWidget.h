#pragma once
// Shows a picture model in the window at 15 twips a pixel. The model's size
// is the drawing area the graphs compute their geometry from; the window's
// layout sets it together with the widget's place.

#include <QWidget>

#include "ui/Picture.h"

namespace ui {

class PictureWidget : public QWidget {
  Q_OBJECT
 public:
  explicit PictureWidget(QWidget* parent = nullptr);

  Picture& model() { return model_; }
  const Picture& model() const { return model_; }

  // Renders the picture as it stands into an image of the widget's size.
  QImage render() const;

 signals:
  // A click, at twips of the drawing area.
  void clicked(float x, float y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  Picture model_;
};

}  // namespace ui
