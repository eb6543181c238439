#!/usr/bin/env python3
"""Writes, from the export manifest (src/resources/exports.json), every list of
the exports that the build needs, into one folder of the build tree:

  TARNEX.def             TARNEX.DLL's module definition (names and ordinals)
  TARNEX-implib.def      the import library's, with the 32-bit decorated names
  exports.h              TARNEX_EXPORT_LIST(EXPORT) for the Windows tests
  golden_exports.inc     the golden table's functions: argument letters and the call
  golden_arrays.inc      the golden table's array column: each array function, the record
                         export whose cases it runs and its adapter (tests/golden/arrays.cpp)
  native_calls.inc       the web tests' native runner's calls
  fuzz-targets.txt       the libFuzzer targets, one a line
  web-exports.txt        the web build's -sEXPORTED_FUNCTIONS (the page's host added)
  web-bindings.js        the page's bindings, put on the module's factory

Usage: exports.py MANIFEST OUTPUT_DIR POINTER_BYTES
A file whose text is unchanged is not rewritten, so nothing rebuilds for nothing.
"""
import json
import pathlib
import sys

# The bytes each kind takes on a 32-bit stack (every one a pointer or a number widened to 4).
KIND_BYTES = {"record": 4, "int16": 4, "uint16": 4, "int32": 4, "uint32": 4, "int": 4, "size": 4,
              "double_ref": 4, "text": 4, "text_out": 4, "host": 4, "hook": 4, "pointer": 4,
              "doubles": 4, "doubles_out": 4, "double": 8}
RESULT_KINDS = {"void", "record", "int16", "int32", "uint32", "size", "status"}
ROLES = {"in", "inout", "out"}
CONVENTIONS = {"stdcall", "cdecl"}
# The golden table's letters: a record, an integer, a real passed by address.
GOLDEN_LETTERS = {"record": "a", "int16": "i", "uint16": "i", "double_ref": "r"}
# What the page's host adds to the web build's exports.
WEB_HOST_EXPORTS = ["_malloc", "_free", "_web_install_host", "_web_messages", "_web_clear_messages"]


class ManifestError(Exception):
    pass


def read_manifest(path):
    """The manifest's exports, checked: names and ordinals unique, kinds, roles and conventions known."""
    try:
        exports = json.loads(pathlib.Path(path).read_text())["exports"]
    except (OSError, ValueError, KeyError) as e:
        raise ManifestError(f"{path}: cannot read the exports: {e}") from None
    seen_names, seen_ordinals = set(), set()
    for e in exports:
        where = f"{path}: export {e.get('name', '?')}"
        for key in ("name", "ordinal", "convention", "result", "arguments"):
            if key not in e:
                raise ManifestError(f"{where}: no {key}")
        if e["name"] in seen_names:
            raise ManifestError(f"{where}: listed twice")
        if e["ordinal"] in seen_ordinals:
            raise ManifestError(f"{where}: ordinal {e['ordinal']} is taken")
        seen_names.add(e["name"])
        seen_ordinals.add(e["ordinal"])
        if e["convention"] not in CONVENTIONS:
            raise ManifestError(f"{where}: convention {e['convention']} is not stdcall or cdecl")
        if e["result"] not in RESULT_KINDS:
            raise ManifestError(f"{where}: result kind {e['result']} unknown")
        if (e["result"] == "record") != ("shape" in e):
            raise ManifestError(f"{where}: a record result, and only one, has a shape")
        for a in e["arguments"]:
            if a.get("kind") not in KIND_BYTES:
                raise ManifestError(f"{where}: argument {a.get('name')}: kind {a.get('kind')} unknown")
            if a.get("role") not in ROLES:
                raise ManifestError(f"{where}: argument {a.get('name')}: role {a.get('role')} unknown")
        if e["result"] == "record" and any(a["kind"] not in GOLDEN_LETTERS for a in e["arguments"]):
            raise ManifestError(f"{where}: the golden table and the web page cannot pass its arguments")
    by_name = {e["name"]: e for e in exports}
    for e in exports:
        if "array_of" in e and not by_name.get(e["array_of"], {}).get("golden"):
            raise ManifestError(f"{path}: export {e['name']}: array_of {e['array_of']} is not a golden export")
    if sorted(seen_ordinals) != list(range(1, len(exports) + 1)):
        raise ManifestError(f"{path}: the ordinals are not 1 to {len(exports)}")
    return sorted(exports, key=lambda e: e["ordinal"])


def argument_bytes(e):
    return sum(KIND_BYTES[a["kind"]] for a in e["arguments"])


def module_definitions(exports, pointer_bytes):
    """(the DLL's .def, the import library's .def). On i686 each __stdcall name maps to its
    symbol, which carries its argument bytes (FREQUENCY = FREQUENCY@8), and the import library
    lists the decorated names; x86-64 has one convention and no decoration."""
    dll = implib = "LIBRARY TARNEX\nEXPORTS\n"
    for e in exports:
        name, ordinal = e["name"], e["ordinal"]
        if pointer_bytes == 4 and e["convention"] == "stdcall":
            dll += f"    {name} = {name}@{argument_bytes(e)} @{ordinal}\n"
            implib += f"    {name}@{argument_bytes(e)} @{ordinal}\n"
        else:
            dll += f"    {name} @{ordinal}\n"
            implib += f"    {name} @{ordinal}\n"
    return dll, implib


def export_list_header(exports):
    lines = " \\\n".join(f"    EXPORT({e['name']}, {e['ordinal']}, {argument_bytes(e)}, {e['convention'].upper()})"
                         for e in exports)
    return ("/* Written by cmake/exports.py from src/resources/exports.json. EXPORT(name, ordinal,\n"
            "   argument bytes of the 32-bit call, STDCALL or CDECL). */\n"
            "#ifndef TARNEX_GENERATED_EXPORTS_H\n#define TARNEX_GENERATED_EXPORTS_H\n\n"
            f"#define TARNEX_EXPORT_LIST(EXPORT) \\\n{lines}\n\n#endif\n")


# How the golden table and the native runner pass an argument of each kind: i is its index.
GOLDEN_PASS = {"record": "r[{i}]", "int16": "static_cast<std::int16_t>(a[{i}].integer)",
               "uint16": "static_cast<std::uint16_t>(a[{i}].integer)", "double_ref": "&a[{i}].real"}
NATIVE_PASS = {"record": "(ValueArray*)a[{i}]", "int16": "(int16_t)n[{i}]", "uint16": "(uint16_t)n[{i}]",
               "double_ref": "&d[{i}]"}


def passed(e, how):
    return ", ".join(how[a["kind"]].format(i=i) for i, a in enumerate(e["arguments"]))


def golden_list(exports):
    """{name, argument letters, the argument the call writes into (-1: none), the call} of each."""
    rows = ""
    for e in exports:
        if e.get("golden"):
            letters = "".join(GOLDEN_LETTERS[a["kind"]] for a in e["arguments"])
            written = next((i for i, a in enumerate(e["arguments"]) if a["role"] == "inout"), -1)
            kinds = {a["kind"] for a in e["arguments"]}
            r = "r" if "record" in kinds else ""
            a = "a" if kinds - {"record"} else ""
            rows += (f'{{"{e["name"]}", "{letters}", {written},\n'
                     f' [](ValueArray* const* {r}, const Argument* {a}) -> ValueArray* '
                     f'{{ return {e["name"]}({passed(e, GOLDEN_PASS)}); }}}},\n')
    return "/* Written by cmake/exports.py from src/resources/exports.json: the golden table's functions. */\n" + rows


def adapter_name(name):
    """tarnex_diagonalize_accurate_array -> DiagonalizeAccurateArray: the array column's adapter
    is TakesDiagonalizeAccurateArray and RunDiagonalizeAccurateArray."""
    words = name.removeprefix("tarnex_").split("_")
    return "".join(w.capitalize() for w in words)


def golden_arrays(exports):
    """GOLDEN_ARRAY(record export, array function, adapter) of each array function with an array_of."""
    lines = "".join(f'GOLDEN_ARRAY({e["array_of"]}, {e["name"]}, {adapter_name(e["name"])})\n'
                    for e in exports if e.get("array_of"))
    return "/* Written by cmake/exports.py from src/resources/exports.json: the golden table's array column. */\n" + lines


def native_calls(exports):
    """The native runner's call of each export with a record result, by name."""
    lines = "".join(f'if (strcmp(name, "{e["name"]}") == 0) return {e["name"]}({passed(e, NATIVE_PASS)});\n'
                    for e in exports if e["result"] == "record")
    return "/* Written by cmake/exports.py from src/resources/exports.json. */\n" + lines


def fuzz_targets(exports):
    return "".join(e["fuzz"] + "\n" for e in exports if e.get("fuzz"))


def web_exports(exports):
    return ",".join(WEB_HOST_EXPORTS + ["_" + e["name"] for e in exports]) + "\n"


def web_bindings(exports):
    """What each export with a record result takes, in order, by kind: the page's library.js
    checks and passes arguments by these."""
    lines = ",\n".join(f"  {json.dumps(e['name'])}: {json.dumps([a['kind'] for a in e['arguments']])}"
                        for e in exports if e["result"] == "record")
    return ("// Written by cmake/exports.py from src/resources/exports.json.\n"
            f"createTarnexModule.signatures = {{\n{lines},\n}};\n")


def write_if_changed(path, text):
    if not path.exists() or path.read_text() != text:
        path.write_text(text)


def main(argv):
    if len(argv) != 4 or argv[3] not in ("4", "8"):
        print("usage: exports.py MANIFEST OUTPUT_DIR POINTER_BYTES(4|8)", file=sys.stderr)
        return 2
    try:
        exports = read_manifest(argv[1])
    except ManifestError as e:
        print(f"exports.py: {e}", file=sys.stderr)
        return 1
    out = pathlib.Path(argv[2])
    out.mkdir(parents=True, exist_ok=True)
    dll, implib = module_definitions(exports, int(argv[3]))
    for name, text in [("TARNEX.def", dll), ("TARNEX-implib.def", implib),
                       ("exports.h", export_list_header(exports)), ("golden_exports.inc", golden_list(exports)),
                       ("golden_arrays.inc", golden_arrays(exports)),
                       ("native_calls.inc", native_calls(exports)),
                       ("fuzz-targets.txt", fuzz_targets(exports)), ("web-exports.txt", web_exports(exports)),
                       ("web-bindings.js", web_bindings(exports))]:
        write_if_changed(out / name, text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
