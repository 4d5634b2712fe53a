// The names of the files a print to PDF writes.
#include <gtest/gtest.h>

#include "app/PdfPages.h"

TEST(PdfPages, StemPageNumberAndSuffix) {
  // The page number and ".pdf" are appended straight to the stem, with no separator. Relative and
  // non-ASCII stems are kept as they are.
  EXPECT_EQ(PdfPages::fileName(QStringLiteral("/tmp/race"), 1), QStringLiteral("/tmp/race1.pdf"));
  EXPECT_EQ(PdfPages::fileName(QStringLiteral("/tmp/240602_11R_"), 12), QStringLiteral("/tmp/240602_11R_12.pdf"));
  EXPECT_EQ(PdfPages::fileName(QStringLiteral("グラフ"), 2), QStringLiteral("グラフ2.pdf"));
}

TEST(PdfPages, TheStemOfAChosenNameLosesAFinalPdfOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"/tmp/race.pdf", "/tmp/race"},   {"/tmp/race.PDF", "/tmp/race"}, {"/tmp/race", "/tmp/race"},
      {"/tmp/a.pdf.x", "/tmp/a.pdf.x"}, {"/tmp/pdf", "/tmp/pdf"},       {".pdf", ""},
  };
  // Only a final ".pdf", in any case, is removed. A ".pdf" inside the name or a bare "pdf" stays,
  // and ".pdf" alone gives an empty stem.
  for (const auto& [chosen, stem] : cases)
    EXPECT_EQ(PdfPages::stemOf(QString::fromUtf8(chosen)), QString::fromUtf8(stem)) << chosen;
}
