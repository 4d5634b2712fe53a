#pragma once
// Jockeys (KS) and trainers (CH). A record describes one person: a row of the
// main table under the person's code and three rows of yearly results under
// the code and Num "0", "1", "2", in a file of their own. Both files are on one
// connection, so the four rows of a record are written, replaced or deleted
// together or not at all.

#include "importers/ImportCycle.h"

namespace importers {

template <class Rec>
class PersonImporter : public ImportCycle {
 protected:
  PersonImporter(const QString& mainEntry, const QString& resultsEntry, const QString& codeColumn)
      : ImportCycle(recordCheckOf<Rec>(lastByteOf(codeKey())), {{mainEntry, resultsEntry}}),
        main_(connection(), mainEntry),
        results_(connection(), resultsEntry),
        mainMap_(jvdata::layoutOf<Rec>(), main_.schema()),
        resultsMap_(jvdata::layoutOf<JVSeisekiInfo>(), results_.schema()),
        codeColumn_(codeColumn),
        resultsCode_(results_.column(codeColumn)),
        resultsNum_(results_.column(u"Num")),
        mainRow_(main_.newRow()),
        resultsRow_(results_.newRow()) {}

  // Every row of the person goes, whatever its Num.
  void deleteRecord(QByteArrayView record) override {
    const QStringList code = cutKey(record, codeKey());
    main_.removeKey(code);
    results_.remove({codeColumn_}, code);
  }

  // The main row's MakeDate decides for all four rows. The yearly entries go
  // to the rows by position, never by year; a results row that is missing
  // (a lost results file made again empty) is added rather than failing the
  // person for good.
  void storeRecord(QByteArrayView record) override {
    // The rows let go of the last record's texts first, so that the fill
    // can write into them in place.
    mainRow_.clear();
    resultsRow_.clear();
    fillRecord(record, rec_);
    mainMap_.put(rec_, mainRow_);
    if (!insertOrUpdate(main_, mainRow_)) return;
    const QString code = main_.keyOf(mainRow_).front();
    for (std::size_t n = 0; n < rec_.SeisekiInfo.size(); ++n) {
      resultsRow_.clear();
      resultsRow_.set(resultsCode_, code);
      resultsRow_.set(resultsNum_, QString::number(n));
      resultsMap_.put(rec_.SeisekiInfo[n], resultsRow_);
      insertOrUpdate(results_, resultsRow_);
    }
  }

 private:
  // The person's code, bytes 12 to 16 of both kinds.
  static const std::vector<KeyPart>& codeKey() {
    static const std::vector<KeyPart> key{{{12, 5}}};
    return key;
  }

  TableWriter main_;
  TableWriter results_;
  ColumnMap mainMap_;
  ColumnMap resultsMap_;
  QString codeColumn_;
  int resultsCode_;
  int resultsNum_;
  Rec rec_;
  Row mainRow_;
  Row resultsRow_;
};

}  // namespace importers

// Jockeys: KISHU and KISHU_SEISEKI, keyed by KisyuCode.
class clsImportKS : public importers::PersonImporter<JVRecKS> {
 public:
  clsImportKS();
};

// Trainers: CHOKYO and CHOKYO_SEISEKI, keyed by ChokyosiCode.
class clsImportCH : public importers::PersonImporter<JVRecCH> {
 public:
  clsImportCH();
};
