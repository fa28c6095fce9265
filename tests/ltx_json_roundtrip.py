"""Runs `ltx show --json` and `ltx sections --json` on a file full of bytes that are not
UTF-8 and checks that Python's json module reads the output and that every byte of each
name and value comes back through the "surrogateescape" error handler.

    python3 ltx_json_roundtrip.py PATH_TO_LTX
"""
import json
import os
import subprocess
import sys
import tempfile

SECTION = b"caf\xe9 \xc3\xa9"
LINES = [
    (b"k_hit", b"1.2"),
    (b"n\xe9", b"\xe9t\xe9 \xc3\xa9 \xe2\x82 \xed\xa0\x80 \xf0\x9f\x98\x80 \xff"),
    (b"quote", b'say "hi" \\ \x01 \x7f'),
    (b"flag", None),
]


def run(ltx, folder, *args):
    done = subprocess.run([ltx, *args], cwd=folder, capture_output=True, check=False)
    if done.returncode != 0:
        sys.exit(f"ltx {args} ended with status {done.returncode}: {done.stderr!r}")
    return json.loads(done.stdout.decode("utf-8"))


def raw(text):
    return text.encode("utf-8", "surrogateescape")


def main():
    ltx = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as folder:
        body = b"[" + SECTION + b"]\n"
        for name, value in LINES:
            body += name + (b" = " + value if value is not None else b"") + b"\n"
        with open(os.path.join(folder, "a.ltx"), "wb") as out:
            out.write(body)
        shown = run(ltx, folder, "show", "--json", os.fsdecode(SECTION), "a.ltx")
        assert raw(shown["section"]) == SECTION, shown["section"]
        assert shown["parents"] == [], shown["parents"]
        got = [(raw(line["name"]), None if line["value"] is None else raw(line["value"]))
               for line in shown["lines"]]
        assert got == LINES, got
        assert all(raw(line["from"]) == SECTION for line in shown["lines"])
        listed = run(ltx, folder, "sections", "--json", "a.ltx")
        assert [raw(name) for name in listed] == [SECTION], listed
    print("every byte came back")


if __name__ == "__main__":
    main()
