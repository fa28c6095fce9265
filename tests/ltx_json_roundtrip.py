"""Runs `ltx show --json`, `ltx sections --json` and `ltx condlist --json` on files full of
bytes that are not UTF-8, one of them in a folder whose name is not UTF-8 either, and
checks that Python's json module reads the output and that every byte of each name,
value, condition and file comes back through the "surrogateescape" error handler.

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


INCLUDED = b"sub\xe9/b.ltx"
ORPHAN = b"orph\xe9"
MISSING = b"gone\xff"


def check_places(ltx, folder):
    """Each section's file and line, and the missing parents, through --where and --all."""
    os.makedirs(os.path.join(folder.encode(), os.path.dirname(INCLUDED)))
    with open(os.path.join(folder.encode(), INCLUDED), "wb") as out:
        out.write(b"; included\n[" + ORPHAN + b"]:" + MISSING + b"\n")
    with open(os.path.join(folder, "top.ltx"), "wb") as out:
        out.write(b'[top]\n#include "' + INCLUDED + b'"\n')
    listed = run(ltx, folder, "sections", "--where", "--json", "top.ltx")
    got = [(raw(item["section"]), raw(item["file"]), item["line"]) for item in listed]
    assert got == [(b"top", b"top.ltx", 1), (ORPHAN, INCLUDED, 2)], got
    shown = run(ltx, folder, "show", "--all", "--json", "top.ltx")
    assert [raw(item["section"]) for item in shown] == [b"top", ORPHAN], shown
    assert [raw(name) for name in shown[1]["missing"]] == [MISSING], shown[1]
    assert (raw(shown[1]["file"]), shown[1]["line"]) == (INCLUDED, 2), shown[1]


def check_condlist(ltx, folder):
    """The conditions and values of a condition list, and the value picked."""
    with open(os.path.join(folder, "cond.ltx"), "wb") as out:
        out.write(b"[c]\non_info = {+caf\xe9} s\xe9ct, {=q\"} x\\y, d\xe9faut\n")
    entries = run(ltx, folder, "condlist", "--json", "c", "on_info", "cond.ltx")
    got = [(None if e["condition"] is None else raw(e["condition"]), raw(e["value"]))
           for e in entries]
    assert got == [(b"+caf\xe9", b"s\xe9ct"), (b'=q"', b"x\\y"), (None, b"d\xe9faut")], got
    picked = run(ltx, folder, "condlist", "--json", "--when", '=q"', "c", "on_info", "cond.ltx")
    assert raw(picked["value"]) == b"x\\y", picked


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
        assert (shown["file"], shown["line"], shown["missing"]) == ("a.ltx", 1, []), shown
        listed = run(ltx, folder, "sections", "--json", "a.ltx")
        assert [raw(name) for name in listed] == [SECTION], listed
        check_places(ltx, folder)
        check_condlist(ltx, folder)
    print("every byte came back")


if __name__ == "__main__":
    main()
