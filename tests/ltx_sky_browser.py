"""Draws a day of 24 hours with `ltx sky --cycle ... --svg`, has headless Chromium render
the picture to PNG in windows of two widths, and checks in each that the picture is scaled
to fit the window: every column lies inside it, the pixel at the middle of each half of
every column (and near both its edges) is the sky colour that `--json` gives for its row,
the pixel in the upper part of each cloud band that colour at its alpha over the sky
above, and each column's label and section name are drawn below it. A column whose
texture the palette lacks is hatched, with a swatch of each of the hour's own sky, fog
and sun colours that it has, in the colour worked out here by hand. Chromium is the
program named by the environment variable AMMO_CHROMIUM, else `chromium` on PATH;
without it the test is skipped (status 77).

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

# Windows of two widths, both far narrower than the picture of a whole day.
WINDOWS = [(1600, 600), (800, 600)]

# The example's six hours and more, one for each hour of the day: a cloud texture of the
# palette's lowest alpha, sky and cloud colours that wrap around past 255, and skies the
# palette lacks with the hour's own colours, clamped past 0 and 1.
EXTRA = rb"""[long_day]
00:00:00 = w_midnight
01:00:00 = w_fog
02:00:00 = w_sun
03:00:00 = w_haze
04:00:00 = w_dawn
05:00:00 = w_wrap
06:00:00 = w_fog
07:00:00 = w_sun
08:00:00 = w_morning
09:00:00 = w_haze
10:00:00 = w_wrap
11:00:00 = w_fog
12:00:00 = w_noon
13:00:00 = w_sun
14:00:00 = w_haze
15:00:00 = w_wrap
16:00:00 = w_afternoon
17:00:00 = w_fog
18:00:00 = w_sun
19:00:00 = w_haze
20:00:00 = w_dusk
21:00:00 = w_wrap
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

[w_fog]
sky_texture = sky\no_such_sky
sky_color = 0.2, 0.4, 0.6
fog_color = 1.5, 0.5, -1
sun_color = 1, 1, 0

[w_sun]:w_fog
sky_color = 1, 1
fog_color
sun_color = 0.1, 0.2, 0.3
"""

# The swatches of each section whose sky the palette lacks: each number times 255,
# rounded to the nearest, clamped to 0..255.
SWATCHES = {
    "w_dawn": {"sky_color": "#FFE5CC"},  # 1.2, 0.9, 0.8 (0.9 times 255 lies below 229.5)
    "w_fog": {"sky_color": "#336699", "fog_color": "#FF8000", "sun_color": "#FFFF00"},
    "w_sun": {"sun_color": "#1A334D"},  # 25.5, 51, 76.5
}
COLOURS = ("sky_color", "fog_color", "sun_color")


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
    """The PNG bytes of `svg` as Chromium shows it in a window of that size."""
    png = os.path.join(folder, f"day-{width}.png")
    if os.path.exists(png):
        os.remove(png)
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


def rect_of(element):
    return tuple(int(element.get(k)) for k in ("x", "y", "width", "height")) + (element.get("fill"),)


def columns(svg):
    """The picture's viewBox (width, height) and its columns in picture order, each a dict:
    "rects" the rectangles of its sky and band as (x, y, width, height, fill), "swatches"
    {name: rectangle} and "texts" the texts below it."""
    root = ET.parse(svg).getroot()
    found = []
    for group in root.iter(SVG + "g"):
        if group.find(SVG + "title") is None:
            continue
        column = {"rects": [], "swatches": {}, "texts": [t.text for t in group.findall(SVG + "text")]}
        for r in group.findall(SVG + "rect"):
            title = r.find(SVG + "title")
            if title is None:
                column["rects"].append(rect_of(r))
            else:
                column["swatches"][title.text.split()[0]] = rect_of(r)
        found.append(column)
    view = [int(n) for n in root.get("viewBox").split()]
    if root.get("width") != "100%" or root.get("height") is not None or view[:2] != [0, 0]:
        sys.exit(f"the picture does not fit its window: {root.attrib}")
    return view[2], view[3], found


def middle(rect):
    x, y, w, h = rect[:4]
    return x + w / 2, y + h / 2


def inside(rect, point):
    x, y, w, h = rect[:4]
    return x <= point[0] < x + w and y <= point[1] < y + h


def over(color, alpha, under):
    return tuple(round(c * alpha / 255 + u * (1 - alpha / 255)) for c, u in zip(color, under))


def near(got, want, slack):
    return all(abs(g - w) <= slack for g, w in zip(got, want))


class Window:
    """A screenshot and where the picture lies in it: scaled to fit, centred (the
    default preserveAspectRatio of SVG, xMidYMid meet)."""

    def __init__(self, png, view_width, view_height):
        self.width, self.height, self.image = decode_png(png)
        self.scale = min(self.width / view_width, self.height / view_height)
        self.left = (self.width - view_width * self.scale) / 2
        self.top = (self.height - view_height * self.scale) / 2

    def at(self, point):
        """Where a point of the picture is in the window."""
        return self.left + point[0] * self.scale, self.top + point[1] * self.scale

    def pixel(self, point):
        """The window's pixel at a point of the picture; (-1, -1, -1) outside the window."""
        x, y = (int(n) for n in self.at(point))
        if not (0 <= x < self.width and 0 <= y < self.height):
            return (-1, -1, -1)
        return self.image[y][x]

    def holds(self, x0, y0, x1, y1):
        """Whether the window holds the picture's box from (x0, y0) to (x1, y1) whole."""
        left, top = self.at((x0, y0))
        right, bottom = self.at((x1, y1))
        return left >= 0 and top >= 0 and right <= self.width and bottom <= self.height


def check_column(label, row, column, window, view_height, failures):
    def expect(what, point, want, slack):
        got = window.pixel(point)
        if not near(got, want, slack):
            failures.append(f"{label}: {what} at {point} is {got}, not {want}")

    rects = column["rects"]
    x, y, w, h = rects[0][:4]
    if not window.holds(x, 0, x + w, view_height):
        failures.append(f"{label}: the column {x}..{x + w} lies outside the window")
    halves = []
    edge = 2 / window.scale  # two pixels of the window inside the column's edges
    if row["sky_a"] is None:
        shades = {window.pixel((left, y + h * 3 / 4)) for left in range(x, x + w)}  # below the band
        if len(shades) < 2:
            failures.append(f"{label}: a texture not in the palette is not hatched: {shades}")
    else:
        halves = [(rects[0], rgb(row["sky_a"])), (rects[1], rgb(row["sky_b"]))]
        for (rect, want), what in zip(halves, ("sky above", "sky below")):
            mx, my = middle(rect)
            for px, where in ((mx, "middle"), (x + edge, "left"), (x + w - edge, "right")):
                expect(f"{what} {where}", (px, my), want, 0)
    check_swatches(label, row, column["swatches"], expect, failures)
    check_texts(label, row, column, window, failures)
    if row["clouds"] is None:
        return
    band = rects[-1]
    point = (band[0] + band[2] / 2, band[1] + band[3] / 4)  # above the halves' border
    beneath = [want for rect, want in halves if inside(rect, point)]
    if beneath:
        alpha = int(row["clouds"][1:3], 16)
        expect("cloud band", point, over(rgb(row["clouds"]), alpha, beneath[0]), 2)


def check_swatches(label, row, swatches, expect, failures):
    """The swatches of a sky the palette lacks: the colours worked out by hand, in the
    JSON row and in the window."""
    want = SWATCHES.get(row["section"], {}) if row["sky_a"] is None else {}
    got_json = {name: row[name] for name in COLOURS if row[name] is not None}
    if row["sky_a"] is None and got_json != want:
        failures.append(f"{label}: the JSON row gives {got_json}, not {want}")
    if sorted(swatches) != sorted(want):
        failures.append(f"{label}: swatches {sorted(swatches)}, not {sorted(want)}")
    for name, rect in swatches.items():
        if name in want:
            expect(f"{name} swatch", middle(rect), rgb(want[name]), 0)


def check_texts(label, row, column, window, failures):
    """The label and the section's name below the column, and some ink where each is."""
    if column["texts"] != [row["label"], row["section"]]:
        failures.append(f"{label}: texts {column['texts']}")
    x, w = column["rects"][0][0], column["rects"][0][2]
    bottom = column["rects"][0][1] + 200
    for top, what in ((bottom + 4, "label"), (bottom + 20, "section")):
        ink = [window.pixel((px / 4, py / 4))
               for px in range(4 * x, 4 * (x + w)) for py in range(4 * top, 4 * (top + 14))]
        if not any(max(p) < 160 for p in ink):
            failures.append(f"{label}: no {what} is drawn below the column")


def main():
    ltx, examples = sys.argv[1], sys.argv[2]
    chromium = find_chromium()
    if not chromium:
        print("chromium not found (set AMMO_CHROMIUM or put chromium on PATH): skipped")
        return SKIPPED
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        shutil.copy(os.path.join(examples, "configs", "weather.ltx"), folder)
        with open(os.path.join(folder, "extra.ltx"), "wb") as f:
            f.write(EXTRA)
        rows = run_ltx(ltx, folder)
        svg = os.path.join(folder, "day.svg")
        view_width, view_height, found = columns(svg)
        if len(found) != len(rows) or len(rows) != 24:
            sys.exit(f"{len(found)} columns for {len(rows)} rows")
        for width, height in WINDOWS:
            window = Window(render(chromium, folder, svg, width, height), view_width, view_height)
            if window.width != width or window.scale >= 1:
                sys.exit(f"a {width} window gives a {window.width} screenshot at {window.scale}")
            for row, column in zip(rows, found):
                label = f"{width}x{height} {row['label']}"
                check_column(label, row, column, window, view_height, failures)
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print(f"{len(rows)} columns show their colours in windows {WINDOWS}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
