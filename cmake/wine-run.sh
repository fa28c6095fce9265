#!/bin/sh
# Runs a program of the Windows build under Wine: the test runner's emulator.
#
# Wine's server and its background programs (services.exe and the like) inherit the
# standard streams of the Wine process that starts them, and a test runner waits for
# a test's streams to close: started by a test, they would hold it open until they
# exit, seconds later. So the first run starts them itself with its streams detached,
# and keeps the server (and so them) for ten seconds after its last client.
set -e
prefix=${WINEPREFIX:-$HOME/.wine}
mkdir -p "$prefix"
if wineserver -p10 </dev/null >/dev/null 2>&1; then
    wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
fi
exec wine "$@"
