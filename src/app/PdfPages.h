#pragma once
// The names of the files a print to PDF writes: every print job (every graph
// page, the table page) goes to a file of its own, named by the stem the user
// chose, the page number and ".pdf". The maker's link text names the same
// files, so both take the name from here.

#include <QString>

namespace PdfPages {

// A printed graph page holds sixteen horses, four across and four down.
constexpr int kGraphsPerPage = 16;
// The graph pages of a race of `horses` runners.
constexpr int graphPages(int horses) { return horses > 0 ? (horses + kGraphsPerPage - 1) / kGraphsPerPage : 0; }

// stem + page + ".pdf": "/tmp/race" and 2 give "/tmp/race2.pdf".
QString fileName(const QString& stem, int page);

// The stem of a name the user chose: without a final ".pdf" in any letter
// case, which the dialog may have added or the user typed.
QString stemOf(const QString& chosen);

}  // namespace PdfPages
