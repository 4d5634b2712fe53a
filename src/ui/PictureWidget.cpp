/*
 * Draws the picture model on screen and into images, both scaled down from twips to pixels, and
 * reports clicks in twips of the drawing area. Each change of the model schedules a repaint.
 */
#include "ui/PictureWidget.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "ui/Paint.h"

namespace ui {

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) {
  model_.changed = [this] { update(); };
  // paintEvent fills the whole rect with the back colour itself, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), model_.BackColor);
  painter.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
  paintPicture(painter, model_);
}

QImage PictureWidget::render() const {
  QImage image(size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(model_.BackColor);
  QPainter painter(&image);
  painter.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
  paintPicture(painter, model_);
  return image;
}

void PictureWidget::mousePressEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  emit clicked(static_cast<float>(toTwips(1) * p.x()), static_cast<float>(toTwips(1) * p.y()));
}

}  // namespace ui
