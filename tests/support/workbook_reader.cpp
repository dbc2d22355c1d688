/*
 * Runs a Python script on the workbook and parses the JSON it prints.
 */
#include "support/workbook_reader.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>

ordered_json read_workbook(const QString& file) {
    QString python = QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    QProcess reader;
    reader.start(python, {QString(TIDRELLO_SOURCE_DIR) + "/tests/read_workbook.py", file});
    EXPECT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    auto parsed = json_util::parse(reader.readAllStandardOutput());
    EXPECT_TRUE(parsed.has_value());
    // The EXPECT checks record a failure without stopping, so unparsable output still gives the
    // caller an empty object.
    return parsed.value_or(ordered_json::object());
}
