#!/usr/bin/env python3
"""tarnex.h declares exactly the manifest's exports, each with the manifest's convention,
result and argument kinds, in order. Usage: manifest.py HEADER MANIFEST"""
import json
import os
import re
import sys

# The C type of each kind, as tarnex.h spells it.
C_TYPES = {"record": {"ValueArray*", "const ValueArray*"}, "int16": {"int16_t"}, "uint16": {"uint16_t"},
           "int32": {"int32_t"}, "uint32": {"uint32_t"}, "int": {"int"}, "size": {"size_t"},
           "double_ref": {"const double*"}, "text": {"const char*"}, "text_out": {"char*"},
           "host": {"const TarnexHost*"}, "hook": {"TarnexAllocHook"}, "pointer": {"void*"}, "void": {"void"},
           "doubles": {"const double*"}, "doubles_out": {"double*"}, "double": {"double"},
           "status": {"tarnex_status"}}


def declarations(header):
    """{name: (stdcall?, result type, [argument types])} of every TARNEX_API declaration, in the
    header and the headers beside it that it includes."""
    source = open(header).read()
    folder = os.path.dirname(header)
    for included in re.findall(r'^#include "([^"]+)"', source, flags=re.M):
        source += open(os.path.join(folder, included)).read()
    text = re.sub(r"/\*.*?\*/", " ", source, flags=re.S)
    text = "\n".join(line for line in text.splitlines() if not line.lstrip().startswith("#"))
    found = {}
    for match in re.finditer(r"TARNEX_API\s+([^;(]*?)\s*\(([^)]*)\)\s*;", text):
        head, parameters = " ".join(match.group(1).split()), " ".join(match.group(2).split())
        stdcall = " TARNEX_CALL " in f" {head} "
        head = head.replace("TARNEX_CALL", " ")
        name = re.search(r"(\w+)\s*$", head).group(1)
        result = normal(head[:head.rindex(name)])
        arguments = [] if parameters in ("", "void") else [
            normal(re.sub(r"\w+\s*$", "", p.strip())) for p in parameters.split(",")]
        found[name] = (stdcall, result, arguments)
    return found


def normal(c_type):
    """A C type with its spaces made one and a star bound to the name before it."""
    return re.sub(r"\s*\*", "*", " ".join(c_type.split()))


def main(header, manifest):
    declared = declarations(header)
    exports = {e["name"]: e for e in json.load(open(manifest))["exports"]}
    faults = [f"{name}: declared in tarnex.h, not in the manifest" for name in sorted(set(declared) - set(exports))]
    faults += [f"{name}: in the manifest, not declared in tarnex.h" for name in sorted(set(exports) - set(declared))]
    for name in sorted(set(declared) & set(exports)):
        stdcall, result, arguments = declared[name]
        e = exports[name]
        if stdcall != (e["convention"] == "stdcall"):
            faults.append(f"{name}: tarnex.h's convention is {'stdcall' if stdcall else 'cdecl'}, "
                          f"the manifest's {e['convention']}")
        if result not in C_TYPES[e["result"]]:
            faults.append(f"{name}: tarnex.h returns {result}, the manifest's kind is {e['result']}")
        kinds = [a["kind"] for a in e["arguments"]]
        if len(arguments) != len(kinds) or any(c not in C_TYPES[k] for c, k in zip(arguments, kinds)):
            faults.append(f"{name}: tarnex.h takes ({', '.join(arguments)}), the manifest ({', '.join(kinds)})")
    for fault in faults:
        print(fault)
    if not faults:
        print(f"{len(declared)} declarations of tarnex.h, each as the manifest lists it")
    return 1 if faults or not declared else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
