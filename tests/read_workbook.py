#!/usr/bin/env python3
"""Prints a workbook as JSON, read by openpyxl: sheet names in order, each sheet's cell values row by row
(dates as ISO text) and its merged ranges. Used by the export tests as an independent reader."""
import datetime
import json
import sys

import openpyxl


def cell_value(value):
    if isinstance(value, datetime.datetime):
        if value.time() == datetime.time(0, 0):
            return value.date().isoformat()
        return value.isoformat()
    if isinstance(value, datetime.date):
        return value.isoformat()
    return value


def main(path):
    workbook = openpyxl.load_workbook(path)
    sheets = []
    for sheet in workbook.worksheets:
        rows = [[cell_value(c) for c in row] for row in sheet.iter_rows(values_only=True)]
        merged = sorted(str(r) for r in sheet.merged_cells.ranges)
        sheets.append({"name": sheet.title, "rows": rows, "merged": merged})
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
