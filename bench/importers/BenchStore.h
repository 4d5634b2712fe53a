#pragma once
// What the importer benchmarks share: a new application folder with table
// files, and records fed through an importer as a data run feeds them.

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "app/ZB_function.h"
#include "importers/clsIImport.h"
#include "store/Layout.h"
#include "store/clsCreateMDB.h"

namespace benchstore {

// A new application folder with the table files of `entries`.
inline std::unique_ptr<QTemporaryDir> newStore(const QStringList& entries) {
  auto folder = std::make_unique<QTemporaryDir>();
  ZB_function::appPath = folder->path() + QLatin1Char('/');
  QDir().mkpath(store::dataDBFolder());
  clsCreateMDB maker;
  for (const QString& e : entries) maker.createTableFile(e);
  return folder;
}

// Opens the importer, adds every record, closes it; false when a record was
// refused.
template <class Records>
bool importAll(clsIImport& importer, const Records& records) {
  importer.OpenDB();
  bool ok = true;
  for (const auto& r : records) ok = importer.Add(r) && ok;
  importer.CloseDB();
  return ok;
}

}  // namespace benchstore
