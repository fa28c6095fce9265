"""Draws a day of weather with `ltx sky --cycle ... --svg`, has headless Chromium render the
picture to PNG, and checks that the pixel at the middle of each half of every column is
the sky colour that `--json` gives for its row, and the pixel at the middle of each cloud
band that colour at its alpha over the sky beneath; a column whose texture the palette
lacks is hatched. Chromium is the program named by the environment variable
AMMO_CHROMIUM, else `chromium` on PATH; without it the test is skipped (status 77).

    python3 ltx_sky_browser.py PATH_TO_LTX EXAMPLES_FOLDER
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

SKIPPED = 77
SVG = "{http://www.w3.org/2000/svg}"

# More hours after the example's own: a cloud texture of the palette's lowest alpha, and
# sky and cloud colours that wrap around past 255.
EXTRA = rb"""[long_day]:day_cycle
22:00:00 = w_haze
23:00:00 = w_wrap

[w_haze]
sky_texture = sky\sky_23_cube
clouds_texture = sky\sky_oblaka_cs

[w_wrap]
sky_texture = sky\sky_23_cube
sky_color = 1.5, 1.5, 1.5
clouds_texture = sky\sky_oblaka_cs
clouds_color = 3, 3, 3
"""


def find_chromium():
    named = os.environ.get("AMMO_CHROMIUM")
    return named if named else shutil.which("chromium")


def run_ltx(ltx, folder):
    args = [ltx, "sky", "--json", "--cycle", "long_day", "--svg", "day.svg",
            "weather.ltx", "extra.ltx"]
    done = subprocess.run(args, cwd=folder, capture_output=True, check=False)
    if done.returncode != 0:
        sys.exit(f"ltx sky ended with status {done.returncode}: {done.stderr!r}")
    return json.loads(done.stdout.decode("utf-8"))


def render(chromium, folder, svg, width, height):
    """The PNG bytes of `svg` as Chromium shows it in a window of the picture's size."""
    png = os.path.join(folder, "day.png")
    args = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update",
            "--disable-sync", "--hide-scrollbars", "--force-device-scale-factor=1",
            "--user-data-dir=" + os.path.join(folder, "profile"),
            f"--window-size={width},{height}", "--screenshot=" + png]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        args.append("--no-sandbox")  # Chromium refuses to start as root without it
    args.append("file://" + os.path.abspath(svg))
    done = subprocess.run(args, capture_output=True, check=False, timeout=300)
    if done.returncode != 0 or not os.path.exists(png):
        sys.exit(f"chromium ended with status {done.returncode}: {done.stderr[-2000:]!r}")
    with open(png, "rb") as f:
        return f.read()


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode_png(data):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG without interlace."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("the screenshot is not a PNG")
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if depth != 8 or color not in (2, 6) or interlace != 0:
        sys.exit(f"unexpected PNG format: depth {depth}, colour type {color}")
    step = 3 if color == 2 else 4
    stride = width * step
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            line[i] = (line[i] + (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]) & 0xFF
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, step)])
        previous = line
    return width, height, rows


def rgb(text):
    """(r, g, b) of "#RRGGBB" or of the colour part of "#AARRGGBB"."""
    return tuple(int(text[i:i + 2], 16) for i in range(len(text) - 6, len(text), 2))


def columns(svg):
    """Each column's rectangles as (x, y, width, height, fill), in picture order."""
    root = ET.parse(svg).getroot()
    found = []
    for group in root.iter(SVG + "g"):
        if group.find(SVG + "title") is None:
            continue
        found.append([tuple(int(r.get(k)) for k in ("x", "y", "width", "height")) + (r.get("fill"),)
                      for r in group.findall(SVG + "rect")])
    return int(root.get("width")), int(root.get("height")), found


def middle(rect):
    x, y, w, h = rect[:4]
    return x + w // 2, y + h // 2


def inside(rect, point):
    x, y, w, h = rect[:4]
    return x <= point[0] < x + w and y <= point[1] < y + h


def over(color, alpha, under):
    return tuple(round(c * alpha / 255 + u * (1 - alpha / 255)) for c, u in zip(color, under))


def near(got, want, slack):
    return all(abs(g - w) <= slack for g, w in zip(got, want))


def check_column(label, row, rects, pixel, failures):
    def expect(what, point, want, slack):
        got = pixel(point)
        if not near(got, want, slack):
            failures.append(f"{label}: {what} at {point} is {got}, not {want}")

    halves = []
    if row["sky_a"] is None:
        x, y, w, h = rects[0][:4]
        shades = {pixel((left, y + h // 4)) for left in range(x, x + w)}  # above the band
        if len(shades) < 2:
            failures.append(f"{label}: a texture not in the palette is not hatched: {shades}")
    else:
        halves = [(rects[0], rgb(row["sky_a"])), (rects[1], rgb(row["sky_b"]))]
        for (rect, want), what in zip(halves, ("sky above", "sky below")):
            expect(what, middle(rect), want, 0)
    if row["clouds"] is None:
        return
    band = rects[-1]
    point = middle(band)
    beneath = [want for rect, want in halves if inside(rect, point)]
    if beneath:
        alpha = int(row["clouds"][1:3], 16)
        expect("cloud band", point, over(rgb(row["clouds"]), alpha, beneath[0]), 2)


def main():
    ltx, examples = sys.argv[1], sys.argv[2]
    chromium = find_chromium()
    if not chromium:
        print("chromium not found (set AMMO_CHROMIUM or put chromium on PATH): skipped")
        return SKIPPED
    with tempfile.TemporaryDirectory() as folder:
        shutil.copy(os.path.join(examples, "configs", "weather.ltx"), folder)
        with open(os.path.join(folder, "extra.ltx"), "wb") as f:
            f.write(EXTRA)
        rows = run_ltx(ltx, folder)
        svg = os.path.join(folder, "day.svg")
        width, height, found = columns(svg)
        if len(found) != len(rows) or len(rows) != 8:
            sys.exit(f"{len(found)} columns for {len(rows)} rows")
        got_width, got_height, image = decode_png(render(chromium, folder, svg, width, height))
        if got_width < width or got_height < height:
            sys.exit(f"the screenshot is {got_width}x{got_height}, the picture {width}x{height}")
        failures = []
        for row, rects in zip(rows, found):
            check_column(row["label"], row, rects, lambda p: image[p[1]][p[0]], failures)
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print(f"{len(rows)} columns show their colours")
    return 0


if __name__ == "__main__":
    sys.exit(main())
