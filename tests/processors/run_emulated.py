#!/usr/bin/python3
"""Runs a build's tests as ctest would, each program on an emulated processor (qemu-x86_64 -cpu MODEL).

Usage: run_emulated.py BUILD-DIR MODEL LACKS [JOBS]

MODEL is a processor qemu knows that lacks the instruction set LACKS (its name as
the tests' messages give it, e.g. AVX-512F). A path the processor cannot run must
not run: its instructions would stop the program. A test skipped here but run on
this machine must name LACKS in its reason, and at least one must: else the run
would not have shown that what needs LACKS is left out. Tests run by another
program than the build's own (a shell, the compiler), and those the emulator
itself cannot run (LEFT_TO_THE_PLAIN_RUN), are left to the plain run.
Ends with the line "tests: N passed, M failed, K skipped".
"""
import concurrent.futures
import json
import os
import re
import subprocess
import sys

# Test names, by their start, that qemu-user cannot run, and why.
LEFT_TO_THE_PLAIN_RUN = {
    "Fork.": "qemu-user stops on an assertion of its own when a program forks while its threads run",
    "Soak.": "qemu-user's own memory grows with every thread made, and the soak fails on growth",
}
NOISE = re.compile(r"^qemu-x86_64: warning: TCG doesn't support requested feature: .*\n", re.M)
SKIPPED_LINE = re.compile(r"^[^\n]*: Skipped\n(.*?)\n\[  SKIPPED \]", re.M | re.S)


def tests_of(build):
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], capture_output=True, text=True,
                             check=True)
    for test in json.loads(listing.stdout)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        if properties.get("DISABLED"):
            continue
        yield test["name"], test.get("command", []), properties


def is_built_program(command, build):
    if not command or not os.path.realpath(command[0]).startswith(os.path.realpath(build) + os.sep):
        return False
    with open(command[0], "rb") as f:
        return f.read(4) == b"\x7fELF"


def run(command, properties, prefix=()):
    environment = dict(os.environ)
    for entry in properties.get("ENVIRONMENT", []):
        key, _, value = entry.partition("=")
        environment[key] = value
    try:
        done = subprocess.run([*prefix, *command], cwd=properties.get("WORKING_DIRECTORY"), env=environment,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True, errors="replace",
                              timeout=properties.get("TIMEOUT", 1500))
        return done.returncode, NOISE.sub("", done.stdout + done.stderr)
    except subprocess.TimeoutExpired as e:
        output = e.stdout or ""
        return "timeout", output.decode(errors="replace") if isinstance(output, bytes) else output


def outcome(status, output, properties):
    """passed, failed or skipped, as ctest decides it."""
    if status != 0:
        return "failed"
    if any(re.search(p, output) for p in properties.get("SKIP_REGULAR_EXPRESSION", [])):
        return "skipped"
    return "passed"


def main():
    build, model, lacks = sys.argv[1:4]
    jobs = int(sys.argv[4]) if len(sys.argv) > 4 else os.cpu_count()
    emulator = ("qemu-x86_64", "-cpu", model)
    everything = list(tests_of(build))
    tests = [t for t in everything if is_built_program(t[1], build)
             and not any(t[0].startswith(start) for start in LEFT_TO_THE_PLAIN_RUN)]
    others = len(everything) - len(tests)

    def one(test):
        name, command, properties = test
        status, output = run(command, properties, emulator)
        result = outcome(status, output, properties)
        if result == "skipped":
            reasons = " / ".join(r.strip() for r in SKIPPED_LINE.findall(output)) or "(no reason given)"
            if lacks not in reasons:
                native_status, native_output = run(command, properties)
                if outcome(native_status, native_output, properties) != "skipped":
                    return name, "failed", f"skipped without naming {lacks}: {reasons}", False
            return name, result, reasons, lacks in reasons
        return name, result, output[-3000:] if result == "failed" else "", False

    counts = {"passed": 0, "failed": 0, "skipped": 0}
    for_lacks = 0
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for name, result, detail, names_lacks in pool.map(one, tests):
            counts[result] += 1
            for_lacks += names_lacks
            if result == "failed":
                print(f"FAILED on {model}: {name}\n{detail}")
            elif result == "skipped":
                print(f"skipped on {model}: {name}: {detail}")
    if for_lacks == 0:
        print(f"FAILED on {model}: no test was skipped for want of {lacks}")
        counts["failed"] += 1
    print(f"{model}: {len(tests)} tests of the build's programs, {for_lacks} skipped for want of {lacks}; "
          f"{others} left to the plain run (run by other programs, or: "
          f"{'; '.join(LEFT_TO_THE_PLAIN_RUN.values())})")
    print(f"tests: {counts['passed']} passed, {counts['failed']} failed, {counts['skipped']} skipped")
    return 1 if counts["failed"] else 0


if __name__ == "__main__":
    sys.exit(main())
