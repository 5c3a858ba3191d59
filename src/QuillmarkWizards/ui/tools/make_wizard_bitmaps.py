#!/usr/bin/env python3
"""Writes the wizard windows' own pictures into ../resources: the list
buttons' bitmaps 1322 (up), 1323 (down), 1134 (add) and 1321 (remove), 17 x
17 on the button's light grey; the track-type icon strip 1133, five 16 x 14
icons side by side on black, which the lists show as transparent (0 none,
1 video, 2 still show, 3 slide show, 4 still menu); and the window icons
1530 (loop wizard) and 1529 (branch wizard), 32 x 32 on magenta, which the
dialog shows as transparent. Run it when a picture changes; the pictures
are committed. The BMP writer is the interface library's."""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
FACETTE_TOOL = os.path.join(HERE, "..", "..", "..", "InterfaceEngine", "tools", "make_bitmaps.py")
spec = importlib.util.spec_from_file_location("facette_bitmaps", FACETTE_TOOL)
facette = importlib.util.module_from_spec(spec)
spec.loader.exec_module(facette)
Canvas, write_bmp = facette.Canvas, facette.write_bmp

GREY = (192, 192, 192)
BLACK = (0, 0, 0)
KEY = (255, 0, 255)
DARK = (64, 64, 64)
WHITE = (255, 255, 255)
BLUE = (0, 0, 255)
SKY = (128, 192, 255)
GRASS = (0, 160, 0)
SUN = (255, 224, 0)
RED = (224, 0, 0)
GREEN = (0, 128, 0)


def triangle(c, up):
    # A filled triangle pointing up or down in a 17 x 17 square.
    for row in range(7):
        y = 5 + row if up else 11 - row
        c.box(8 - row, y, 9 + row, y + 1, BLACK)


def button(draw):
    c = Canvas(17, 17, GREY)
    draw(c)
    return c.px


BUTTONS = {
    1322: lambda c: triangle(c, True),
    1323: lambda c: triangle(c, False),
    1134: lambda c: (c.box(7, 2, 10, 15, GREEN), c.box(2, 7, 15, 10, GREEN)),
    1321: lambda c: (c.line(3, 3, 12, 12, RED, 3), c.line(12, 3, 3, 12, RED, 3)),
}


def picture(c, x, y, w, h):
    # A framed landscape: sky, a hill and a sun.
    c.box(x, y, x + w, y + h, DARK)
    c.box(x + 1, y + 1, x + w - 1, y + h - 1, SKY)
    c.box(x + 1, y + h - 4, x + w - 1, y + h - 1, GRASS)
    c.box(x + w - 5, y + 2, x + w - 3, y + 4, SUN)


def video(c, x):
    # A film strip: dark edges with white holes around a blue picture.
    c.box(x + 1, 1, x + 15, 13, DARK)
    for hole in range(3, 14, 3):
        c.dot(x + hole, 2, WHITE)
        c.dot(x + hole, 11, WHITE)
    c.box(x + 3, 4, x + 13, 10, BLUE)


def still_show(c, x):
    picture(c, x + 1, 1, 14, 12)


def slide_show(c, x):
    picture(c, x + 4, 1, 11, 9)
    picture(c, x + 1, 4, 11, 9)


def still_menu(c, x):
    c.box(x + 1, 1, x + 15, 13, DARK)
    c.box(x + 2, 2, x + 14, 12, SKY)
    for row in (3, 6, 9):
        c.box(x + 4, row, x + 12, row + 2, WHITE)


def strip():
    c = Canvas(16 * 5, 14, BLACK)
    for index, draw in enumerate((None, video, still_show, slide_show, still_menu)):
        if draw:
            draw(c, 16 * index)
    return c.px


def loop_icon():
    # A list of three lines with an arrow going round back to its top.
    c = Canvas(32, 32, KEY)
    for row in (6, 12, 18):
        c.box(10, row, 26, row + 3, DARK)
    c.line(28, 20, 28, 27, BLUE)
    c.line(28, 27, 4, 27, BLUE)
    c.line(4, 27, 4, 7, BLUE)
    c.line(4, 7, 8, 7, BLUE)
    c.line(6, 4, 9, 7, BLUE)
    c.line(6, 10, 9, 7, BLUE)
    return c.px


def branch_icon():
    # A root with two branches, the lower with a branch of its own.
    c = Canvas(32, 32, KEY)
    c.box(3, 3, 13, 8, DARK)
    c.line(7, 8, 7, 24, BLUE)
    c.line(7, 14, 15, 14, BLUE)
    c.line(7, 24, 15, 24, BLUE)
    c.box(15, 12, 27, 17, DARK)
    c.box(15, 22, 25, 27, DARK)
    c.line(21, 17, 21, 20, BLUE)
    return c.px


def main():
    bitmaps = os.path.join(HERE, "..", "resources", "bitmaps")
    icons = os.path.join(HERE, "..", "resources", "icons")
    os.makedirs(bitmaps, exist_ok=True)
    os.makedirs(icons, exist_ok=True)
    for number, draw in BUTTONS.items():
        write_bmp(os.path.join(bitmaps, f"{number}.bmp"), button(draw))
    write_bmp(os.path.join(bitmaps, "1133.bmp"), strip())
    write_bmp(os.path.join(icons, "1530.bmp"), loop_icon())
    write_bmp(os.path.join(icons, "1529.bmp"), branch_icon())


if __name__ == "__main__":
    main()
