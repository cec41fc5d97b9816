"""Prints the first sheet of an .xlsx workbook as JSON lines, as openpyxl reads it.

Usage: read_workbook.py <file>
First line: {"sheets": [...], "merged": [...]}; then one line a cell that holds a value or a
style: coordinate, formula or value, the cached value, font, number format and borders.
"""
import json
import sys

import openpyxl

path = sys.argv[1]
book = openpyxl.load_workbook(path)
cached = openpyxl.load_workbook(path, data_only=True)
sheet = book.worksheets[0]
values = cached.worksheets[0]
print(json.dumps({"sheets": book.sheetnames, "merged": sorted(str(r) for r in sheet.merged_cells.ranges)}))
for row in sheet.iter_rows():
    for cell in row:
        if cell.value is None and not cell.has_style:
            continue
        colour = cell.font.color.rgb if cell.font and cell.font.color is not None else None
        border = cell.border
        print(json.dumps({
            "cell": cell.coordinate,
            "value": cell.value,
            "cached": values[cell.coordinate].value,
            "bold": bool(cell.font.b),
            "size": cell.font.sz,
            "colour": colour if isinstance(colour, str) else None,
            "format": cell.number_format,
            "boxed": all(side is not None and side.style == "thin"
                         for side in (border.left, border.right, border.top, border.bottom)),
            "align": cell.alignment.horizontal,
        }))
