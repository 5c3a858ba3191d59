#!/usr/bin/env python3
"""Writes the track list's item pictures into ../resources/bitmaps: two
strips of seven pictures in the list's image order (folder, video track,
still-show track, slide-show track, menu track, still track, default
track), 563 with the small pictures (16 x 14 each) and 347 with the large
ones (60 x 40 each); and 566, the track tree's strip (30 x 20 each) in the
tree's order, where a scene (a marker on a time line) takes the still
track's place. Black is transparent in a strip. Run it when a
picture changes; the pictures are committed. The BMP writer is the
interface library's."""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
FACETTE_TOOL = os.path.join(HERE, "..", "..", "..", "..", "InterfaceEngine", "tools", "make_bitmaps.py")
spec = importlib.util.spec_from_file_location("facette_bitmaps", FACETTE_TOOL)
facette = importlib.util.module_from_spec(spec)
spec.loader.exec_module(facette)
Canvas, write_bmp = facette.Canvas, facette.write_bmp

TRANSPARENT = (0, 0, 0)
INK = (40, 40, 40)
PAPER = (250, 250, 250)


def folder(c, x, w, h):
    tab = (232, 184, 64)
    body = (248, 208, 96)
    c.box(x + w // 8, h // 5, x + w // 2, h // 3, tab)
    c.box(x + w // 8, h // 3, x + w - w // 8, h - h // 8, body)


def frame(colour):
    def draw(c, x, w, h):
        c.box(x + 1, h // 6, x + w - 1, h - h // 6, colour)
        c.box(x + 2, h // 6 + 1, x + w - 2, h - h // 6 - 1, PAPER)
    return draw


def film(colour):
    # A strip of film: sprocket holes along the top and bottom edges.
    def draw(c, x, w, h):
        frame(colour)(c, x, w, h)
        top, bottom = h // 6 + 1, h - h // 6 - 2
        for px in range(x + 3, x + w - 3, max(w // 8, 2)):
            c.dot(px, top, INK)
            c.dot(px, bottom, INK)
        c.box(x + w // 3, h // 3, x + w - w // 3, h - h // 3, colour)
    return draw


def picture(colour):
    # A still: a sun over a hill.
    def draw(c, x, w, h):
        frame(colour)(c, x, w, h)
        c.box(x + w - w // 3, h // 4, x + w - w // 5, h // 4 + max(h // 8, 1), (240, 176, 0))
        for i in range(w // 2):
            c.box(x + w // 6 + i, h - h // 4 - i * h // (2 * w), x + w // 6 + i + 1, h - h // 6 - 1, colour)
    return draw


def pile(colour):
    # Several stills one behind the other.
    def draw(c, x, w, h):
        for k in range(3):
            o = k * max(w // 12, 1)
            c.box(x + 1 + o, h // 6 + o, x + w - w // 4 + o, h - h // 3 + o, colour)
            c.box(x + 2 + o, h // 6 + o + 1, x + w - w // 4 + o - 1, h - h // 3 + o - 1, PAPER)
    return draw


def menu(colour):
    # A still with three buttons.
    def draw(c, x, w, h):
        frame(colour)(c, x, w, h)
        for k in range(3):
            y = h // 4 + k * (h // 5)
            c.box(x + w // 4, y, x + w - w // 4, y + max(h // 10, 1), colour)
    return draw


def default(colour):
    # A film strip crossed out.
    def draw(c, x, w, h):
        film(colour)(c, x, w, h)
        c.line(x + 2, h // 6 + 1, x + w - 3, h - h // 6 - 2, (200, 0, 0), max(w // 20, 1))
    return draw


def scene(colour):
    # A marker standing on a time line.
    def draw(c, x, w, h):
        c.box(x + 1, h - h // 4, x + w - 1, h - h // 4 + max(h // 10, 1), INK)
        c.box(x + w // 3, h // 6, x + w // 3 + max(w // 12, 1), h - h // 4, colour)
        c.box(x + w // 3, h // 6, x + w - w // 4, h // 6 + h // 4, colour)
    return draw


PICTURES = [
    folder,
    film((63, 63, 63)),
    picture((0, 160, 160)),
    pile((0, 128, 160)),
    menu((192, 0, 192)),
    picture((96, 96, 96)),
    default((63, 63, 63)),
]


TREE_PICTURES = PICTURES[:5] + [scene((200, 96, 0))] + PICTURES[6:]


def strip(w, h, pictures=PICTURES):
    c = Canvas(w * len(pictures), h, TRANSPARENT)
    for n, draw in enumerate(pictures):
        draw(c, n * w, w, h)
    return c.px


def main():
    out = os.path.join(HERE, "..", "resources", "bitmaps")
    os.makedirs(out, exist_ok=True)
    write_bmp(os.path.join(out, "563.bmp"), strip(16, 14))
    write_bmp(os.path.join(out, "347.bmp"), strip(60, 40))
    write_bmp(os.path.join(out, "566.bmp"), strip(30, 20, TREE_PICTURES))


if __name__ == "__main__":
    main()
