"""Runs `ltx table` on files whose names and values hold commas, quotation marks, bytes
that are not UTF-8 and lines that some sections lack, and on the example tree, and reads
the CSV back with Python's csv module as a spreadsheet would: every row has every column,
each cell is the value `ltx table --json` gives (empty for its null), every byte comes
back, and each row ends in CR LF.

    python3 ltx_table_csv.py PATH_TO_LTX EXAMPLES_FOLDER
"""
import csv
import io
import json
import os
import subprocess
import sys
import tempfile

FILES = {
    b"base.ltx": b"[ammo_base]\nclass = AMMO\nk_hit = 1,5\ncost = 100\n",
    b"ammo, \"new\".ltx": (
        b'#include "base.ltx"\n'
        b'[ammo_q]:ammo_base\nk_hit = say "hi", twice\nnote = "quoted"\n'
        b"[caf\xe9, \xc3\xa9]:ammo_base\nnote = \xe9t\xe9 \xff\ncost =\n"
        b"[bare]\nk_hit = ,\n"
    ),
}
KEYS = "k_hit,cost,note,missing"


def run(ltx, folder, *args):
    done = subprocess.run([ltx, *args], cwd=folder, capture_output=True, check=False)
    if done.returncode != 0:
        sys.exit(f"ltx {args} ended with status {done.returncode}: {done.stderr!r}")
    return done.stdout


def read_csv(out):
    """The rows of CSV bytes, each cell as bytes."""
    assert out.endswith(b"\r\n"), out
    assert out.count(b"\r\n") == out.count(b"\n"), "a row ends in LF alone: %r" % out
    text = out.decode("utf-8", "surrogateescape")
    rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    return [[cell.encode("utf-8", "surrogateescape") for cell in row] for row in rows]


def as_cells(objects, columns):
    """The rows that the JSON objects make, each cell as CSV has it."""
    rows = []
    for item in objects:
        assert list(item) == columns, item
        row = []
        for name in columns:
            value = item[name]
            if value is None:
                row.append(b"")
            elif isinstance(value, int):
                row.append(str(value).encode())
            else:
                row.append(value.encode("utf-8", "surrogateescape"))
        rows.append(row)
    return rows


def check_same(ltx, folder, *args):
    """The CSV and the JSON of one table hold the same cells; returns the CSV's rows."""
    rows = read_csv(run(ltx, folder, "table", *args))
    objects = json.loads(run(ltx, folder, "table", "--json", *args).decode("utf-8"))
    columns = [cell.decode("utf-8", "surrogateescape") for cell in rows[0]]
    assert rows[1:] == as_cells(objects, columns), (rows, objects)
    return rows


def check_fixture(ltx, folder):
    for name, data in FILES.items():
        with open(os.path.join(folder.encode(), name), "wb") as out:
            out.write(data)
    rows = check_same(ltx, folder, KEYS, "ammo, \"new\".ltx")
    root = "ammo, \"new\".ltx".encode()
    assert rows == [
        [b"section", b"class", b"file", b"line", b"k_hit", b"cost", b"note", b"missing"],
        [b"ammo_base", b"AMMO", b"base.ltx", b"1", b"1,5", b"100", b"", b""],
        [b"ammo_q", b"AMMO", root, b"2", b'say "hi", twice', b"100", b'"quoted"', b""],
        [b"caf\xe9, \xc3\xa9", b"AMMO", root, b"5", b"1,5", b"", b"\xe9t\xe9 \xff", b""],
        [b"bare", b"", root, b"8", b",", b"", b"", b""],
    ], rows
    filtered = check_same(ltx, folder, "--class", "AMMO", "--has", "note", "note", "ammo, \"new\".ltx")
    assert [row[0] for row in filtered] == [b"section", b"ammo_q", b"caf\xe9, \xc3\xa9"], filtered


def check_examples(ltx, examples):
    """The ammunition of the example tree: a row for each section of class AMMO."""
    keys = "k_hit,k_ap,k_impulse,cost"
    rows = check_same(ltx, examples, "--class", "AMMO", keys, "root.ltx")
    listed = run(ltx, examples, "sections", "--class", "AMMO", "root.ltx").decode().split()
    assert [row[0].decode() for row in rows[1:]] == listed, rows
    assert all(len(row) == 4 + len(keys.split(",")) for row in rows), rows


def main():
    ltx = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as folder:
        check_fixture(ltx, folder)
    check_examples(ltx, sys.argv[2])
    print("ltx table: CSV read back as its JSON, every byte")


if __name__ == "__main__":
    main()
