#!/usr/bin/env python3
"""Draws the eleven toolbar pictures of the main window (16 x 16 pixels) and
the pointer of the graph help's links (a 32 x 32 cursor), and writes them as
the GIF, ICO and CUR files the program loads. Run it again only to change a
picture: the files it writes are kept beside it.

    python3 make_pictures.py [output folder]
"""
import struct
import sys
from pathlib import Path

SIZE = 16
CLEAR = None

BLACK = (0, 0, 0)
GREY = (128, 128, 128)
LIGHT = (208, 208, 208)
WHITE = (255, 255, 255)
BLUE = (0, 64, 192)
SKY = (96, 160, 240)
GREEN = (0, 128, 0)
LIME = (64, 192, 64)
RED = (208, 0, 0)
ORANGE = (240, 144, 0)
YELLOW = (240, 208, 64)
BROWN = (128, 80, 32)


class Canvas:
    def __init__(self, size=SIZE):
        self.size = size
        self.px = [[CLEAR] * size for _ in range(size)]

    def dot(self, x, y, c):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = c

    def rect(self, x1, y1, x2, y2, c, fill=None):
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                edge = x in (x1, x2) or y in (y1, y2)
                if edge:
                    self.dot(x, y, c)
                elif fill is not None:
                    self.dot(x, y, fill)

    def line(self, x1, y1, x2, y2, c):
        dx, dy = abs(x2 - x1), -abs(y2 - y1)
        sx, sy = (1 if x1 < x2 else -1), (1 if y1 < y2 else -1)
        err = dx + dy
        while True:
            self.dot(x1, y1, c)
            if x1 == x2 and y1 == y2:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x1 += sx
            if e2 <= dx:
                err += dx
                y1 += sy

    def polygon(self, points, c):
        """Fills a polygon by the even-odd rule at pixel centres."""
        for y in range(self.size):
            for x in range(self.size):
                inside = False
                px, py = x + 0.5, y + 0.5
                for i in range(len(points)):
                    ax, ay = points[i]
                    bx, by = points[i - 1]
                    if (ay > py) != (by > py) and px < (bx - ax) * (py - ay) / (by - ay) + ax:
                        inside = not inside
                if inside:
                    self.dot(x, y, c)


def arrow(pointing_right):
    c = Canvas()
    pts = [(1, 8), (8, 1), (8, 5), (15, 5), (15, 11), (8, 11), (8, 15)]
    if pointing_right:
        pts = [(16 - x, y) for x, y in pts]
    c.polygon(pts, LIME)
    for i in range(len(pts)):
        (x1, y1), (x2, y2) = pts[i - 1], pts[i]
        c.line(min(x1, 15), min(y1, 15), min(x2, 15), min(y2, 15), GREEN)
    return c


def race_list():
    c = Canvas()
    c.rect(1, 1, 14, 14, GREY, WHITE)
    for y in (4, 7, 10):
        c.rect(3, y, 4, y + 1, BLUE, BLUE)
        c.line(6, y, 12, y, BLACK)
        c.line(6, y + 1, 10, y + 1, GREY)
    return c


def graph():
    c = Canvas()
    c.line(1, 1, 1, 14, BLACK)
    c.line(1, 14, 14, 14, BLACK)
    pts = [(2, 11), (5, 7), (8, 9), (11, 4), (14, 5)]
    for (x1, y1), (x2, y2) in zip(pts, pts[1:]):
        c.line(x1, y1, x2, y2, BLUE)
    for x, y in pts:
        c.rect(x - 1, y - 1, x + 1, y + 1, GREEN, GREEN)
    return c


def table():
    c = Canvas()
    c.rect(1, 2, 14, 13, BLACK, WHITE)
    c.rect(2, 3, 13, 4, SKY, SKY)
    for y in (5, 8, 11):
        c.line(1, y, 14, y, GREY)
    for x in (5, 10):
        c.line(x, 2, x, 13, GREY)
    return c


def comparison():
    c = Canvas()
    c.line(1, 1, 1, 14, BLACK)
    c.line(1, 14, 14, 14, BLACK)
    for pts, colour in (([(2, 10), (6, 6), (10, 8), (14, 3)], BLUE), ([(2, 5), (6, 9), (10, 5), (14, 10)], RED),
                        ([(2, 12), (6, 11), (10, 12), (14, 7)], GREEN)):
        for (x1, y1), (x2, y2) in zip(pts, pts[1:]):
            c.line(x1, y1, x2, y2, colour)
    return c


def data():
    c = Canvas()
    c.rect(2, 3, 11, 13, BLUE, SKY)
    for y in (3, 6, 9):
        c.line(3, y, 10, y, WHITE)
        c.line(2, y + 1, 11, y + 1, BLUE)
    c.polygon([(9, 9), (16, 9), (12.5, 15.5)], ORANGE)
    return c


def printer():
    c = Canvas()
    c.rect(4, 1, 11, 6, GREY, WHITE)
    c.rect(1, 6, 14, 11, BLACK, LIGHT)
    c.rect(4, 10, 11, 14, GREY, WHITE)
    c.line(5, 12, 10, 12, GREY)
    c.dot(12, 8, LIME)
    return c


def end():
    c = Canvas()
    c.rect(2, 1, 10, 14, BROWN, YELLOW)
    c.dot(8, 8, BLACK)
    for i in range(5):
        c.line(10 + i // 2, 4 + i, 15, 4 + i, CLEAR)
    c.line(11, 11, 15, 7, RED)
    c.line(11, 7, 15, 11, RED)
    c.line(12, 11, 15, 8, RED)
    c.line(12, 7, 15, 10, RED)
    return c


def track_file():
    c = Canvas()
    c.polygon([(2, 1), (10, 1), (14, 5), (14, 15), (2, 15)], WHITE)
    c.line(2, 1, 10, 1, BLACK)
    c.line(10, 1, 13, 4, BLACK)
    c.line(13, 4, 13, 14, BLACK)
    c.line(2, 14, 13, 14, BLACK)
    c.line(2, 1, 2, 14, BLACK)
    c.line(10, 1, 10, 4, GREY)
    c.line(10, 4, 13, 4, GREY)
    c.rect(4, 7, 11, 12, GREEN, LIME)
    c.line(4, 10, 11, 10, WHITE)
    return c


def scale():
    c = Canvas()
    c.polygon([(3, 6), (13, 6), (15, 15), (1, 15)], LIGHT)
    c.line(3, 6, 13, 6, BLACK)
    c.line(3, 6, 1, 14, BLACK)
    c.line(13, 6, 15, 14, BLACK)
    c.line(1, 14, 15, 14, BLACK)
    c.rect(5, 8, 10, 12, GREY, WHITE)
    c.line(8, 10, 9, 8, RED)
    c.rect(6, 2, 9, 5, BROWN, ORANGE)
    return c


def hand():
    """The pointer over the graph help's links: a hand pointing up, its
    fingertip the hot spot."""
    c = Canvas(32)
    outline = [(9, 1), (12, 1), (13, 2), (13, 11), (15, 10), (18, 10), (19, 11), (21, 11), (22, 12), (24, 12),
               (25, 13), (26, 14), (26, 22), (24, 27), (23, 30), (10, 30), (9, 27), (3, 19), (3, 16), (5, 15),
               (8, 18), (8, 2)]
    for i in range(len(outline)):
        (x1, y1), (x2, y2) = outline[i - 1], outline[i]
        c.line(x1, y1, x2, y2, BLACK)
    # The palm from its middle out to the outline, then the finger lines.
    todo = [(15, 20)]
    while todo:
        x, y = todo.pop()
        if 0 <= x < c.size and 0 <= y < c.size and c.px[y][x] is CLEAR:
            c.px[y][x] = WHITE
            todo += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
    for x, y1, y2 in ((13, 11, 16), (18, 11, 16), (22, 13, 16)):
        c.line(x, y1, x, y2, BLACK)
    return c


HAND_HOT_SPOT = (10, 1)

PICTURES = {
    "List.gif": race_list,
    "icoLeftArrow.ico": lambda: arrow(False),
    "icoRightArrow.ico": lambda: arrow(True),
    "Graph.gif": graph,
    "bacyu.gif": table,
    "hikaku.gif": comparison,
    "DataLab.gif": data,
    "Print.gif": printer,
    "End.gif": end,
    "File.gif": track_file,
    "taizyu.gif": scale,
}


def lzw(indices, min_code_size):
    """GIF's variable-width LZW, codes packed from the low bit."""
    clear, stop = 1 << min_code_size, (1 << min_code_size) + 1
    out, bits, nbits = bytearray(), 0, 0
    width = min_code_size + 1

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    table = {(i,): i for i in range(clear)}
    next_code = stop + 1
    emit(clear)
    run = ()
    for index in indices:
        candidate = run + (index,)
        if candidate in table:
            run = candidate
            continue
        emit(table[run])
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            next_code, width = stop + 1, min_code_size + 1
        run = (index,)
    if run:
        emit(table[run])
    emit(stop)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def gif(canvas):
    colours = [(255, 0, 255)]  # index 0: transparent
    for row in canvas.px:
        for p in row:
            if p is not None and p not in colours:
                colours.append(p)
    depth = max(1, (len(colours) - 1).bit_length())
    table_size = 1 << depth
    palette = b"".join(bytes(c) for c in colours) + bytes(3 * (table_size - len(colours)))
    indices = [0 if p is None else colours.index(p) for row in canvas.px for p in row]
    min_code = max(2, depth)
    data = lzw(indices, min_code)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    return (b"GIF89a" + struct.pack("<HHBBB", SIZE, SIZE, 0x80 | ((depth - 1) << 4) | (depth - 1), 0, 0) + palette +
            b"\x21\xF9\x04\x01\x00\x00\x00\x00" + b"\x2C" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0) +
            bytes([min_code]) + blocks + b"\x00\x3B")


def ico(canvas, hot_spot=None):
    """An icon, or with a hot spot a cursor: the same file but for its type
    and the hot spot in place of the colour planes and depth."""
    size = canvas.size
    pixels = bytearray()
    for row in reversed(canvas.px):
        for p in row:
            pixels += bytes((0, 0, 0, 0)) if p is None else bytes((p[2], p[1], p[0], 255))
    mask_row = bytearray()
    mask = bytearray()
    for row in reversed(canvas.px):
        mask_row = bytearray((size + 31) // 32 * 4)
        for x, p in enumerate(row):
            if p is None:
                mask_row[x // 8] |= 0x80 >> (x % 8)
        mask += mask_row
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + pixels + mask
    kind, first, second = (1, 1, 32) if hot_spot is None else (2, hot_spot[0], hot_spot[1])
    return (struct.pack("<HHH", 0, kind, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, first, second, len(image), 22) +
            image)


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent
    for name, draw in PICTURES.items():
        canvas = draw()
        (folder / name).write_bytes(ico(canvas) if name.endswith(".ico") else gif(canvas))
    (folder / "harrow.cur").write_bytes(ico(hand(), HAND_HOT_SPOT))


if __name__ == "__main__":
    main()
