#pragma once
// The maker's control form "Auto": the dates the maker tools read, the two
// progress bars of the track information file build, the database-sharing
// box, and one button per tool. It exists only in maker mode (the main
// window's "Command1" shows it, modeless). A tool that hides it leaves it
// loaded, so showing it again shows what it held; closing it unloads it,
// and the next showing loads it afresh.

#include <QDate>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class DA_Auto : public QDialog {
  Q_OBJECT

 public:
  explicit DA_Auto(QWidget* owner = nullptr);

  // Shows the form modeless, owned by `owner`, loading it first unless it
  // is loaded already (hidden or shown).
  static DA_Auto* showForm(QWidget* owner);
  // The loaded form, or nullptr.
  static DA_Auto* loaded();

  // The day of the day crawl.
  QComboBox* cmbNen;
  QComboBox* cmbTuki;
  QComboBox* cmbHi;
  QLineEdit* TexHtml;  // the meeting of the main window's selection, "東京03回02日目"
  QPushButton* CommHtml;
  QCheckBox* Check1;  // database sharing
  QLabel* lbl01;
  QPushButton* CommTanitu;
  QLineEdit* txtFileName;  // stem of the graph PDF file names
  QPushButton* cmdPdfOut;
  QComboBox* cmbNenFile;  // year of the track information file build
  QPushButton* cmdCalSisuu;
  QProgressBar* ProgressBar1;  // step of the build
  QProgressBar* ProgressBar2;  // rows of the step
  // The month of the scoring and of the return-rate page.
  QComboBox* cmbNenTeki;
  QComboBox* cmbTukiTeki;
  QPushButton* cmdCalTeki;
  QPushButton* cmdWriteKaisyu;
  QPushButton* cmdZyusyou;
  QPushButton* cmdTest;
  // The month of the export.
  QComboBox* cmbNen02;
  QComboBox* cmbTuki02;
  QComboBox* cmbHi02;
  QPushButton* cmdWriteSisuu;
  QLabel* Label10;  // progress of the export

  // Presets the dates with today and reads the selection and the sharing
  // flag; runs once per load.
  void Form_Load();
  // The box sets database sharing at once.
  void Check1_Click();
  // The day crawl of the day in cmbNen, cmbTuki and cmbHi, then the form
  // hidden.
  void CommHtml_Click();
  // The blog text of the race shown in the main window, then the form
  // hidden; without a central race loaded only a message.
  void CommTanitu_Click();
  // Writes 01pdf書込み.txt, the links to the graph PDFs of the race shown in
  // the main window, then hides the form.
  void cmdPdfOut_Click();
  // Builds the edition of the track information file; the build hides the
  // form before it writes the edition.
  void cmdCalSisuu_Click();
  // Scores the stored predictions of the year of cmbNenTeki and writes the
  // return-rate page of its month in cmbTukiTeki.
  void cmdCalTeki_Click();
  // The return-rate page alone.
  void cmdWriteKaisyu_Click();
  // The graded-race page of this year, then "出力完了".
  void cmdZyusyou_Click();
  // Rebuilds this year's meeting table under the progress window.
  void cmdTest_Click();
  // Exports the month of cmbNen02 and cmbTuki02 to the sibling product,
  // showing each day in Label10.
  void cmdWriteSisuu_Click();

  // appPath + "重賞成績.html".
  static QString zyusyouPath();
  // Writes the graded-race page: the graded races from 1 January of the
  // year of `today` on among the stored predictions, newest first.
  static void writeZyusyouHtml(const QDate& today);

  // The text of 01pdf書込み.txt for the loaded race and the file stem.
  static QString pdfLinkText(const QString& stem);

  // The older editions of the race page and the blog text of the loaded
  // race, kept with the form; no button runs them.
  static void writeRaceHtml();
  static void writeGooText();

 private:
  void buildControls();
  void connectHandlers();
};
