#include "platform/QtDialogHost.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <optional>

namespace msgbox {
namespace {

struct ButtonSpec {
  int answer;
  const char16_t* text;
  QDialogButtonBox::ButtonRole role;
};

std::vector<ButtonSpec> buttonsOf(int style) {
  switch (style & 7) {
    case vbOKCancel:
      return {{vbOK, u"OK", QDialogButtonBox::AcceptRole}, {vbCancel, u"キャンセル", QDialogButtonBox::RejectRole}};
    case vbAbortRetryIgnore:
      return {{vbAbort, u"中止(&A)", QDialogButtonBox::RejectRole},
              {vbRetry, u"再試行(&R)", QDialogButtonBox::AcceptRole},
              {vbIgnore, u"無視(&I)", QDialogButtonBox::AcceptRole}};
    case vbYesNoCancel:
      return {{vbYes, u"はい(&Y)", QDialogButtonBox::YesRole},
              {vbNo, u"いいえ(&N)", QDialogButtonBox::NoRole},
              {vbCancel, u"キャンセル", QDialogButtonBox::RejectRole}};
    case vbYesNo:
      return {{vbYes, u"はい(&Y)", QDialogButtonBox::YesRole}, {vbNo, u"いいえ(&N)", QDialogButtonBox::NoRole}};
    case vbRetryCancel:
      return {{vbRetry, u"再試行(&R)", QDialogButtonBox::AcceptRole},
              {vbCancel, u"キャンセル", QDialogButtonBox::RejectRole}};
    default: return {{vbOK, u"OK", QDialogButtonBox::AcceptRole}};
  }
}

// Escape and the title bar's close answer as a message box does: Cancel, or
// the only button, or the one that turns the question down.
int escapeAnswer(const std::vector<ButtonSpec>& specs) {
  if (specs.size() == 1) return specs.front().answer;
  for (const ButtonSpec& s : specs)
    if (s.answer == vbCancel) return vbCancel;
  for (QDialogButtonBox::ButtonRole role : {QDialogButtonBox::RejectRole, QDialogButtonBox::NoRole})
    for (const ButtonSpec& s : specs)
      if (s.role == role) return s.answer;
  return specs.front().answer;
}

std::optional<QStyle::StandardPixmap> iconOf(int style) {
  switch (style & 0x70) {
    case vbCritical: return QStyle::SP_MessageBoxCritical;
    case vbQuestion: return QStyle::SP_MessageBoxQuestion;
    case vbExclamation: return QStyle::SP_MessageBoxWarning;
    case vbInformation: return QStyle::SP_MessageBoxInformation;
    default: return std::nullopt;
  }
}

// A message box whose text wraps at half the screen's width, breaking a line
// anywhere when it has no blank, and scrolls when it is taller than two
// thirds of the screen: a failed record is shown whole, some hundred
// kilobytes of it. The text is plain, whatever it holds, and can be copied.
class MessageDialog : public QDialog {
 public:
  MessageDialog(const QString& prompt, int style, const QString& title, QWidget* owner)
      : QDialog(owner), specs_(buttonsOf(style)), answer_(escapeAnswer(specs_)) {
    setWindowTitle(title);
    auto* layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setHorizontalSpacing(16);
    if (const auto icon = iconOf(style)) {
      auto* picture = new QLabel(this);
      const int side = this->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
      picture->setPixmap(this->style()->standardIcon(*icon, nullptr, this).pixmap(side, side));
      layout->addWidget(picture, 0, 0, Qt::AlignTop);
    }
    layout->addWidget(textOf(prompt), 0, 1);
    auto* buttons = new QDialogButtonBox(this);
    const size_t def = static_cast<size_t>((style >> 8) & 3);
    for (size_t i = 0; i < specs_.size(); ++i) {
      QPushButton* b = buttons->addButton(QString::fromUtf16(specs_[i].text), specs_[i].role);
      const int answer = specs_[i].answer;
      connect(b, &QPushButton::clicked, this, [this, answer] {
        answer_ = answer;
        done(answer);
      });
      b->setDefault(i == def);
      if (i == def) b->setFocus();
    }
    layout->addWidget(buttons, 1, 0, 1, 2);
  }

  // The button clicked, else the answer of Escape and of the title bar.
  int answer() const { return answer_; }

 private:
  QTextEdit* textOf(const QString& prompt) {
    auto* text = new QTextEdit(this);
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setFocusPolicy(Qt::NoFocus);
    text->setFrameShape(QFrame::NoFrame);
    text->viewport()->setAutoFillBackground(false);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A carriage return alone ends a line too, as it does in the program's texts.
    QString plain = prompt;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text->setPlainText(plain);

    const QRect screen =
        (parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // Measured on a document of its own: the box's own lays itself out only
    // once it is shown, at the width it then has.
    QTextDocument measure;
    measure.setDefaultFont(text->font());
    measure.setDocumentMargin(text->document()->documentMargin());
    measure.setDefaultTextOption(text->document()->defaultTextOption());
    measure.setPlainText(plain);
    double widest = 0;
    for (const QString& line : plain.split(QLatin1Char('\n')))
      widest = std::max(widest, double(text->fontMetrics().horizontalAdvance(line)));
    const double width = std::min(widest + 2 * measure.documentMargin() + 1, double(screen.width() / 2));
    measure.setTextWidth(width);
    const int height = int(std::ceil(measure.size().height()));
    const int most = screen.height() * 2 / 3;
    const int bar = height > most ? text->verticalScrollBar()->sizeHint().width() : 0;
    text->setVerticalScrollBarPolicy(bar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    text->setFixedSize(int(std::ceil(width)) + bar, std::min(height, most));
    return text;
  }

  std::vector<ButtonSpec> specs_;
  int answer_;
};

}  // namespace

int QtDialogHost::show(const QString& prompt, int style, const QString& title) {
  MessageDialog box(prompt, style, title, QApplication::activeWindow());
  box.exec();
  return box.answer();
}

QString QtDialogHost::openFileName(const FileRequest& r) {
  return QFileDialog::getOpenFileName(QApplication::activeWindow(), r.title, r.folder + r.fileName, r.filter);
}

QString QtDialogHost::saveFileName(const FileRequest& r) {
  const QFileDialog::Options options =
      r.overwriteWithoutAsking ? QFileDialog::DontConfirmOverwrite : QFileDialog::Options();
  return QFileDialog::getSaveFileName(QApplication::activeWindow(), r.title, r.folder + r.fileName, r.filter, nullptr,
                                      options);
}

QString QtDialogHost::folderName(const QString& title, const QString& start) {
  return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, start);
}

bool QtDialogHost::choosePrinter(QString& printerName) {
  QPrinter printer;
  if (!printerName.isEmpty()) printer.setPrinterName(printerName);
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted) return false;
  printerName = printer.printerName();
  return true;
}

}  // namespace msgbox
