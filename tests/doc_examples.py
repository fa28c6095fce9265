#!/usr/bin/env python3
"""Runs the examples of the documents and compares what they print with what they show.

    doc_examples.py AMMO_ADJUST LTX EXAMPLES DOC...

An example is a fenced block with the info string `console`: each line that begins with
`$ ` is a command, and the lines up to the next command are what it prints on standard
output. The commands of one block run one after another, by /bin/sh, in a fresh copy of
EXAMPLES, with the built ammo_adjust and ltx first on PATH. In what a block shows, a
line `...` stands for any number of lines, and `...` within a line for any text; a CR
before a line end is not shown. The status of a command is not compared, only that the
shell could run it.

Each link to another file of the project must lead to one, and a link to a heading
(`guide.md#2-the-configuration`) to a heading of that name, as GitHub names its anchors.

Blocks fenced as `sh` (set-up and install commands) or `bat` (a Windows console) are
shown but not run; each is listed as such. A `$ ` line in any other block is an error:
a command shown there would go unchecked.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

CHECKED = "console"
NOT_RUN = ("sh", "bat")


def fenced_blocks(path):
    """Yields (info string, line number of the fence, lines) for each fenced block; the
    lines of a block indented in a list lose the indentation of its fence."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    at = 0
    while at < len(lines):
        fence = lines[at].lstrip(" ")
        if fence.startswith("```"):
            indent = len(lines[at]) - len(fence)
            info, start = fence[3:].strip(), at + 1
            end = start
            while end < len(lines) and not lines[end].lstrip(" ").startswith("```"):
                end += 1
            yield info, at + 1, [text[indent:] for text in lines[start:end]]
            at = end
        at += 1


def commands_of(lines):
    """Splits a console block into (command, lines it shows)."""
    commands = []
    for line in lines:
        if line.startswith("$ "):
            commands.append((line[2:], []))
        elif commands:
            commands[-1][1].append(line)
        else:
            return None
    return commands


def pattern_of(shown):
    """A regular expression for the output that the shown lines stand for."""
    parts = []
    for line in shown:
        if line == "...":
            parts.append(r"(?:[^\n]*\n)*?")
        else:
            parts.append(re.escape(line).replace(r"\.\.\.", r"[^\n]*") + r"\n")
    return re.compile("".join(parts))


def run_block(commands, examples, bin_dir, where):
    """Runs one block's commands in a copy of the examples; returns its failures."""
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        tree = os.path.join(scratch, "examples")
        shutil.copytree(examples, tree, symlinks=True)
        env = dict(os.environ, LC_ALL="C", PATH=bin_dir + os.pathsep + os.environ["PATH"],
                   XDG_CONFIG_HOME=os.path.join(scratch, "config"))
        for command, shown in commands:
            run = subprocess.run(["/bin/sh", "-c", command], cwd=tree, env=env,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            out = run.stdout.decode("utf-8", "surrogateescape").replace("\r\n", "\n")
            if run.returncode in (126, 127) or run.returncode < 0:
                failures.append(f"{where}: $ {command}\n  could not run (status "
                                f"{run.returncode}):\n{run.stderr.decode(errors='replace')}")
            elif not pattern_of(shown).fullmatch(out):
                failures.append(f"{where}: $ {command}\n  shows:\n" +
                                "".join(f"    {line}\n" for line in shown) +
                                "  prints:\n" +
                                "".join(f"    {line}\n" for line in out.split("\n")[:-1]) +
                                "  standard error:\n" + run.stderr.decode(errors="replace"))
    return failures


def anchor_of(heading):
    """The anchor that GitHub gives a heading: lower case, punctuation dropped."""
    text = heading.strip().lower().replace("`", "")
    return re.sub(r"[^\w\- ]", "", text).replace(" ", "-")


def anchors_in(path):
    with open(path, encoding="utf-8") as f:
        text = re.sub(r"^```.*?^```", "", f.read(), flags=re.S | re.M)
    return {anchor_of(line.lstrip("#")) for line in text.split("\n") if line.startswith("#")}


def broken_links(doc, where):
    """The links of a document whose file or heading is not there."""
    with open(doc, encoding="utf-8") as f:
        text = re.sub(r"^```.*?^```", "", f.read(), flags=re.S | re.M)
    broken = []
    for target in re.findall(r"\]\(([^)\s]+)\)", text):
        if re.match(r"[a-z]+:", target):
            continue
        path, _, anchor = target.partition("#")
        path = os.path.join(os.path.dirname(doc), path) if path else doc
        if not os.path.exists(path):
            broken.append(f"{where}: a link to {target}, which is not there")
        elif anchor and anchor not in anchors_in(path):
            broken.append(f"{where}: a link to {target}, a heading that is not there")
    return broken


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    tool, ltx, examples, docs = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    failures, checked = [], 0
    with tempfile.TemporaryDirectory() as bin_dir:
        os.symlink(os.path.abspath(tool), os.path.join(bin_dir, "ammo_adjust"))
        os.symlink(os.path.abspath(ltx), os.path.join(bin_dir, "ltx"))
        for doc in docs:
            name = os.path.relpath(doc, os.path.dirname(os.path.abspath(examples)))
            failures += broken_links(doc, name)
            for info, line, lines in fenced_blocks(doc):
                where = f"{name}:{line}"
                shows_command = any(text.startswith("$ ") for text in lines)
                if info == CHECKED:
                    commands = commands_of(lines)
                    if not commands:
                        failures.append(f"{where}: a console block begins with a '$ ' command")
                        continue
                    failures += run_block(commands, examples, bin_dir, where)
                    checked += len(commands)
                elif info in NOT_RUN:
                    first = next((text for text in lines if text.strip()), "")
                    print(f"not run: {where}: {first.strip()}")
                elif shows_command:
                    failures.append(f"{where}: a '$ ' command in a block fenced as "
                                    f"'{info}'; fence it as {CHECKED}, or as sh or bat")
    for failure in failures:
        print(failure)
    print(f"{checked} commands run, {len(failures)} failures")
    return 1 if failures or not checked else 0


if __name__ == "__main__":
    sys.exit(main())
