#!/usr/bin/python3
"""Builds the probe extension, installs it into a throwaway Calc and prints what each argument type receives."""
import pathlib
import subprocess
import sys
import tempfile
import zipfile

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent))
from office import Office  # noqa: E402

PROGRAM = "/usr/lib/libreoffice/program"
ENTRY = '  <manifest:file-entry manifest:full-path="{}" manifest:media-type="application/vnd.sun.star.{}"/>\n'
MANIFEST = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<manifest:manifest xmlns:manifest="http://openoffice.org/2001/manifest">\n'
            + ENTRY.format("probe.rdb", "uno-typelibrary;type=RDB")
            + ENTRY.format("probe.components", "uno-components") + "</manifest:manifest>\n")
FORMULAS = {
    "a reference": "{f}(A1:B3)",
    "one cell": "{f}(A1)",
    "a 3-D reference": "{f}($Sheet1.A1:$Sheet3.B3)",
    "an inline array": "{f}({{1;2|3;4}})",
    "a nested result": "{f}(A2:B3*2)",
    "a function's array": "{f}(MUNIT(2))",
    "a whole column": "{f}(A:A)",
    "a huge block": "{f}(A1:AMJ1048576)",
}


def main():
    with tempfile.TemporaryDirectory() as folder:
        folder = pathlib.Path(folder)
        rdb = folder / "probe.rdb"
        subprocess.run(["/usr/lib/libreoffice/sdk/bin/unoidl-write", f"{PROGRAM}/types.rdb",
                        f"{PROGRAM}/types/offapi.rdb", str(HERE / "XProbe.idl"), str(rdb)], check=True)
        oxt = folder / "probe.oxt"
        with zipfile.ZipFile(oxt, "w") as z:
            z.writestr("META-INF/manifest.xml", MANIFEST)
            z.write(rdb, "probe.rdb")
            z.write(HERE / "probe.py", "probe.py")
            z.write(HERE / "probe.components", "probe.components")
        office = Office(oxt)
        try:
            document = office.new_sheet_document()
            sheets = document.Sheets
            while sheets.getCount() < 3:
                sheets.insertNewByName(f"Sheet{sheets.getCount() + 1}", sheets.getCount())
            for k in range(3):
                sheet = sheets.getByIndex(k)
                sheet.getCellRangeByName("A1:B3").setDataArray(((1.0 + 10 * k, "t"), (2.0, 3.0), (4.0, 5.0)))
                sheet.getCellRangeByName("A2").clearContents(1023) if k == 1 else None
            sheet = sheets.getByIndex(0)
            sheet.getCellRangeByName("A9").setValue(9.0)
            row = 20
            for f in ("PROBE.RANGE", "PROBE.ANY", "PROBE.MIXED"):
                for what, template in FORMULAS.items():
                    if what == "a huge block" and f != "PROBE.RANGE":
                        continue  # Calc builds the whole array first: gigabytes
                    cell = sheet.getCellByPosition(3, row)
                    cell.setFormula("=" + template.format(f=f))
                    document.calculateAll()
                    text = cell.getString() if not cell.getError() else f"Err:{cell.getError()}"
                    print(f"{f:12} {what:16} {text}")
                    row += 1
            document.close(True)
        finally:
            office.close()


if __name__ == "__main__":
    main()
