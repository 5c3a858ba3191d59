#!/usr/bin/env python3
"""Writes the data page's item pictures into ../resources/bitmaps, one per
kind of asset in the order of the pages' image numbers: folder, video,
audio, still, sub-picture (type 0), sub-picture (other types), any other
object; the list's strips then add the place-holder pictures of video,
audio and still, and of a sub-picture. 565 is the data tree's strip (30 x
20 each), 564 the list's small pictures (16 x 14 each) and 232 its large
ones (60 x 40 each). Black is transparent in a strip. Run it when a
picture changes; the pictures are committed. The drawing helpers are the
track list's, the BMP writer the interface library's."""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
TRACK_TOOL = os.path.join(HERE, "..", "..", "..", "TrackEditor", "ui", "tools", "make_list_bitmaps.py")
spec = importlib.util.spec_from_file_location("track_bitmaps", TRACK_TOOL)
track = importlib.util.module_from_spec(spec)
spec.loader.exec_module(track)
Canvas, write_bmp = track.Canvas, track.write_bmp
folder, film, picture, frame = track.folder, track.film, track.picture, track.frame
INK, PAPER, TRANSPARENT = track.INK, track.PAPER, track.TRANSPARENT


def sound(colour):
    # A loudspeaker with two waves in front of it.
    def draw(c, x, w, h):
        c.box(x + w // 6, h * 2 // 5, x + w // 6 + max(w // 8, 1), h - h * 2 // 5, colour)
        for i in range(max(w // 6, 1)):
            c.box(x + w // 6 + max(w // 8, 1) + i, h * 2 // 5 - i * h // (2 * w) - i // 2,
                  x + w // 6 + max(w // 8, 1) + i + 1, h - h * 2 // 5 + i * h // (2 * w) + i // 2, colour)
        for k in (2, 3):
            px = x + w // 6 + k * max(w // 6, 2)
            c.box(px, h // 2 - k * h // 10, px + max(w // 16, 1), h // 2 + k * h // 10, INK)
    return draw


def subtitle(colour, forced):
    # A picture with a line of text at its foot; a forced one boxed in red.
    def draw(c, x, w, h):
        frame(colour)(c, x, w, h)
        c.box(x + w // 5, h - h // 3, x + w - w // 5, h - h // 3 + max(h // 10, 1), colour)
        if forced:
            c.box(x + 2, h // 6 + 1, x + w // 3, h // 6 + 1 + max(h // 8, 1), (200, 0, 0))
    return draw


def other(colour):
    # A blank sheet with a folded corner.
    def draw(c, x, w, h):
        c.box(x + w // 4, h // 8, x + w - w // 4, h - h // 8, colour)
        c.box(x + w // 4 + 1, h // 8 + 1, x + w - w // 4 - 1, h - h // 8 - 1, PAPER)
        c.box(x + w - w // 4 - max(w // 8, 2), h // 8 + 1, x + w - w // 4 - 1, h // 8 + max(w // 8, 2), colour)
    return draw


def dashed(draw_kind):
    # The kind's picture over a dashed outline: a place holder for it.
    def draw(c, x, w, h):
        draw_kind(c, x, w, h)
        for px in range(x, x + w, 3):
            c.dot(px, 0, (200, 0, 0))
            c.dot(px, h - 1, (200, 0, 0))
    return draw


VIDEO = film((63, 63, 63))
AUDIO = sound((0, 96, 200))
STILL = picture((0, 160, 160))
SUBPICTURE = subtitle((192, 0, 192), True)
SUBPICTURE_OTHER = subtitle((192, 0, 192), False)
OTHER = other((96, 96, 96))

TREE = [folder, VIDEO, AUDIO, STILL, SUBPICTURE, SUBPICTURE_OTHER, OTHER]
LIST = TREE[:6] + [dashed(VIDEO), dashed(AUDIO), dashed(STILL), dashed(SUBPICTURE), OTHER]


def strip(w, h, pictures):
    c = Canvas(w * len(pictures), h, TRANSPARENT)
    for n, draw in enumerate(pictures):
        draw(c, n * w, w, h)
    return c.px


def main():
    out = os.path.join(HERE, "..", "resources", "bitmaps")
    os.makedirs(out, exist_ok=True)
    write_bmp(os.path.join(out, "565.bmp"), strip(30, 20, TREE))
    write_bmp(os.path.join(out, "564.bmp"), strip(16, 14, LIST))
    write_bmp(os.path.join(out, "232.bmp"), strip(60, 40, LIST))


if __name__ == "__main__":
    main()
