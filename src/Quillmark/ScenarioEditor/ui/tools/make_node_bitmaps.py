#!/usr/bin/env python3
"""Writes the scenario graph's class pictures into ../resources/bitmaps:
one picture per node display at full scale (60 x 40, the icon's inside)
and at half scale (30 x 20), by the resource ids the displays load them
by: video manager 320/551, title set 321/550, menu language 304/552, title
314/553, PGC 309/554, First PGC 301/555, PGC block 310/556, program
312/557, cell block 297/549, cell 296/548, menu 305/558. Each is a dark
field of the class's own colour in a light frame with a small emblem. Run
it when a picture changes; the pictures are committed. The BMP writer is
the interface library's."""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
FACETTE_TOOL = os.path.join(HERE, "..", "..", "..", "..", "InterfaceEngine", "tools", "make_bitmaps.py")
spec = importlib.util.spec_from_file_location("facette_bitmaps", FACETTE_TOOL)
facette = importlib.util.module_from_spec(spec)
spec.loader.exec_module(facette)
Canvas, write_bmp = facette.Canvas, facette.write_bmp

LIGHT = (200, 200, 200)
PALE = (236, 236, 236)


def disc(c, w, h):
    cx, cy, r = w // 2, h // 2, min(w, h) // 3
    for y in range(h):
        for x in range(w):
            d = (x - cx) ** 2 + (y - cy) ** 2
            if d <= r * r and d > (r // 4) ** 2:
                c.dot(x, y, PALE)


def strip(c, w, h):
    c.box(w // 6, h // 4, w - w // 6, h - h // 4, PALE)
    for x in range(w // 6 + 2, w - w // 6 - 1, max(w // 10, 2)):
        c.dot(x, h // 4 + 1, (0, 0, 0))
        c.dot(x, h - h // 4 - 2, (0, 0, 0))


def boxes(n):
    def draw(c, w, h):
        step = w // (n + 1)
        for i in range(n):
            x = step // 2 + i * step + step // 4
            c.box(x, h // 3, x + max(step // 2, 2), h - h // 3, PALE)
    return draw


def rows(c, w, h):
    for i in range(3):
        y = h // 5 + i * (h // 5)
        c.box(w // 4, y, w - w // 4, y + max(h // 10, 1), PALE)


def play(c, w, h):
    for y in range(h // 4, h - h // 4):
        half = min(y - h // 4, h - h // 4 - 1 - y)
        c.box(w // 3, y, w // 3 + half * 2 + 1, y + 1, PALE)


PICTURES = {
    (320, 551): ((64, 64, 128), disc),
    (321, 550): ((0, 96, 160), disc),
    (304, 552): ((0, 112, 112), rows),
    (314, 553): ((112, 72, 0), strip),
    (309, 554): ((0, 112, 0), boxes(3)),
    (301, 555): ((0, 80, 0), play),
    (310, 556): ((0, 96, 48), boxes(2)),
    (312, 557): ((128, 0, 0), boxes(1)),
    (297, 549): ((96, 0, 96), boxes(2)),
    (296, 548): ((0, 0, 128), strip),
    (305, 558): ((128, 64, 0), rows),
}


def picture(colour, emblem, w, h):
    c = Canvas(w, h, LIGHT)
    c.box(1, 1, w - 1, h - 1, colour)
    emblem(c, w, h)
    return c.px


def main():
    out = os.path.join(HERE, "..", "resources", "bitmaps")
    os.makedirs(out, exist_ok=True)
    for (full, half), (colour, emblem) in PICTURES.items():
        write_bmp(os.path.join(out, "%d.bmp" % full), picture(colour, emblem, 60, 40))
        write_bmp(os.path.join(out, "%d.bmp" % half), picture(colour, emblem, 30, 20))


if __name__ == "__main__":
    main()
