#pragma once
// A temporary application folder with a scripted message host, and the small
// database helpers the store tests share.

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <memory>

#include "app/AE_iniPara.h"
#include "app/basMain.h"
#include "app/clsApp.h"
#include "platform/Db.h"
#include "platform/MsgBox.h"
#include "platform/Profile.h"
#include "store/Layout.h"
#include "store/Schema.h"
#include "support/AppFolder.h"

class StoreTest : public ::testing::Test {
 protected:
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;

  // The services object writes its last line while the folder still exists.
  ~StoreTest() override { basMain::theAppObject.reset(); }

  QStringList errorLines() const { return folder.errorLines(); }

  static QStringList filesIn(const QString& path) {
    return QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  }

  // LastTime of section Van of Moskel.ini, "(none)" when it is not there.
  static QString iniLastTime() {
    QString value;
    profile::getString(QStringLiteral("Van"), QStringLiteral("LastTime"), QStringLiteral("(none)"), value, 256,
                       ZB_function::getAppPath() + QStringLiteral("Moskel.ini"));
    return value;
  }

  static void setLastTime(const QString& time) {
    AE_iniPara::lastTime = time;
    profile::writeString(QStringLiteral("Van"), QStringLiteral("LastTime"), time,
                         ZB_function::getAppPath() + QStringLiteral("Moskel.ini"));
  }

  static std::unique_ptr<db::Connection> open(const QString& path) {
    auto conn = std::make_unique<db::Connection>();
    conn->open(path);
    return conn;
  }

  static std::unique_ptr<db::Connection> openEntry(const QString& entry) { return open(store::tableFilePath(entry)); }

  // Inserts a row holding only its key columns; a null in `nullColumn`.
  static void insertKey(db::Connection& conn, const store::TableSchema& t, const QStringList& values,
                        int nullColumn = -1) {
    QStringList names;
    QStringList marks;
    QVariantList params;
    for (size_t i = 0; i < t.primaryKey.size(); ++i) {
      names << db::quoteIdent(t.primaryKey[i].name);
      marks << QStringLiteral("?");
      params << (static_cast<int>(i) == nullColumn ? QVariant() : QVariant(values.value(static_cast<int>(i))));
    }
    conn.execute(QStringLiteral("INSERT INTO ") + db::quoteIdent(t.name) + QStringLiteral(" (") +
                     names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) +
                     QLatin1Char(')'),
                 params);
  }

  // A key of "1"s, one per key column; `variant` changes the last column.
  static QStringList keyOf(const store::TableSchema& t, const QString& variant = QStringLiteral("1")) {
    QStringList values;
    for (size_t i = 0; i + 1 < t.primaryKey.size(); ++i) values << QStringLiteral("1");
    values << variant;
    return values;
  }

  static qint64 count(db::Connection& conn, const QString& table) {
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db::quoteIdent(table)).toLongLong();
  }
};
