"""docs/windows.md's table of ordinals is the export manifest's: every export, each at its ordinal."""
import json
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parents[2]


def test_the_ordinal_table_is_the_manifests():
    manifest = json.loads((ROOT / "src" / "resources" / "exports.json").read_text())["exports"]
    page = (ROOT / "docs" / "windows.md").read_text()
    table = {int(ordinal): name for ordinal, name in re.findall(r"\| (\d+) \| `(\w+)` \|", page)}
    assert table == {export["ordinal"]: export["name"] for export in manifest}
