"""Prints what the Annexure A tests check of a workbook: sheet, merges, cell values, media."""
import sys
import zipfile

import openpyxl

path = sys.argv[1]
book = openpyxl.load_workbook(path)
sheet = book.worksheets[0]
print(f"sheet {sheet.title}")
for merged in sorted(str(r) for r in sheet.merged_cells.ranges):
    print(f"merged {merged}")
for row in sheet.iter_rows():
    for cell in row:
        if cell.value is not None:
            value = cell.value
            if isinstance(value, float) and value.is_integer():
                value = int(value)
            if isinstance(value, str):
                value = value.replace("_x000D_", "\r")  # the file format's escape of a CR
            print(f"{cell.coordinate}={value!r}")
for name in zipfile.ZipFile(path).namelist():
    if name.startswith("xl/media/"):
        print(f"media {name}")
