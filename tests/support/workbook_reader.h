#pragma once

#include <QString>

#include "core/json_util.h"

// Reads a workbook with openpyxl (tests/read_workbook.py), an independent reader: sheet names in order,
// each sheet's rows of cell values and its merged ranges.
ordered_json read_workbook(const QString& file);
