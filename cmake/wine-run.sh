#!/bin/sh
# Runs a program of the Windows build under Wine: the test runner's emulator.
#
# Wine's server and its background programs (services.exe and the like) inherit the
# standard streams of the Wine process that starts them, and a test runner waits for
# a test's streams to close: started by a test, they would hold it open until they
# exit, seconds later. So the first run starts them itself with its streams detached,
# and keeps the server (and so them) for ten seconds after its last client.
#
# Tests run in parallel, and the first run in a fresh prefix sets the prefix up, which
# takes seconds: runs that start meanwhile wait under a lock instead of starting their
# programs in a prefix that is still being built.
set -e
prefix=${WINEPREFIX:-$HOME/.wine}
mkdir -p "$prefix"
exec 9>"$prefix/.wine-run.lock"
flock 9
if wineserver -p10 </dev/null >/dev/null 2>&1; then
    wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
fi
flock -u 9
exec 9>&-
exec wine "$@"
