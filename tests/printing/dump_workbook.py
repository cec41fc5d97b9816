"""Prints what a test needs to see of an .xlsx workbook, one line a fact, for golden files."""
import sys

import openpyxl


def colour(c):
    return (c.rgb or "")[-6:].lower() if c is not None and c.type == "rgb" else ""


def borders(cell):
    b = cell.border
    return "".join(k for k, side in (("T", b.top), ("B", b.bottom), ("L", b.left), ("R", b.right)) if side.style)


def main(path):
    book = openpyxl.load_workbook(path)
    for sheet in book.worksheets:
        print(f"sheet {sheet.title}")
        for letter, dim in sorted(sheet.column_dimensions.items()):
            if dim.hidden or dim.customWidth:
                print(f"  column {letter} width {dim.width:.1f}{' hidden' if dim.hidden else ''}")
        for row, dim in sorted(sheet.row_dimensions.items()):
            if dim.ht is not None:
                print(f"  row {row} height {dim.ht:.1f}")
        for merged in sorted(str(r) for r in sheet.merged_cells.ranges):
            print(f"  merged {merged}")
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None and not cell.has_style:
                    continue
                facts = [f"  {cell.coordinate}", repr(cell.value)]
                f = cell.font
                facts.append(f"{f.name} {f.sz:g}" + (" bold" if f.b else "") + (" italic" if f.i else ""))
                if colour(f.color) not in ("", "000000"):
                    facts.append("colour " + colour(f.color))
                a = cell.alignment
                if a.horizontal:
                    facts.append(a.horizontal)
                if a.textRotation:
                    facts.append(f"rotated {a.textRotation}")
                if cell.fill.fill_type == "solid":
                    facts.append("fill " + colour(cell.fill.fgColor))
                if borders(cell):
                    facts.append("borders " + borders(cell))
                if cell.number_format != "General":
                    facts.append("format " + cell.number_format)
                print(" ".join(facts))


if __name__ == "__main__":
    main(sys.argv[1])
