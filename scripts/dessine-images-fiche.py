#!/usr/bin/env python3
"""Draws the three icon buttons of the record dialogs (print, export PDF,
export image) into resources/pictures/. Deterministic output."""

import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("pictures", os.path.join(HERE, "make-control-pictures.py"))
m = importlib.util.module_from_spec(spec)
spec.loader.exec_module(m)
Canvas, disc, ring, rect = m.Canvas, m.disc, m.ring, m.rect

DARK = (60, 60, 60, 255)
PAPER = (250, 250, 250, 255)


def main():
    # 57419: a printer with its sheet.
    c = Canvas(32)
    c.shape(rect(9, 3, 23, 13), DARK)
    c.shape(rect(10, 4, 22, 13), PAPER)
    c.shape(rect(3, 12, 29, 24, 2), DARK)
    c.shape(rect(5, 14, 27, 22, 1), (140, 140, 140, 255))
    c.shape(disc(24, 16, 1.2), (40, 180, 60, 255))
    c.shape(rect(9, 20, 23, 30), DARK)
    c.shape(rect(10, 21, 22, 29), PAPER)
    for y in (23, 25, 27):
        c.shape(rect(12, y, 20, y + 1), (120, 120, 120, 255))
    c.save("57419")
    # 57418: a page with a red band, the PDF export.
    c = Canvas(32)
    c.shape(rect(6, 2, 26, 30), DARK)
    c.shape(rect(7, 3, 25, 29), PAPER)
    for y in (6, 9, 12):
        c.shape(rect(9, y, 23, y + 1), (120, 120, 120, 255))
    c.shape(rect(4, 17, 28, 26, 2), (200, 30, 30, 255))
    c.shape(rect(7, 19, 9, 24), PAPER)
    c.shape(rect(7, 19, 11, 21), PAPER)
    c.shape(rect(13, 19, 15, 24), PAPER)
    c.shape(rect(13, 19, 17, 20), PAPER)
    c.shape(rect(13, 23, 17, 24), PAPER)
    c.shape(rect(19, 19, 21, 24), PAPER)
    c.shape(rect(19, 19, 24, 20), PAPER)
    c.shape(rect(19, 21, 23, 22), PAPER)
    c.save("57418")
    # 57420: a framed picture of a plate, the image export.
    c = Canvas(32)
    c.shape(rect(2, 4, 30, 28, 2), DARK)
    c.shape(rect(4, 6, 28, 26), (200, 225, 245, 255))
    c.shape(disc(16, 16, 9), (120, 120, 120, 255))
    c.shape(disc(16, 16, 8), (235, 232, 220, 255))
    c.shape(ring(16, 16, 3, 5), (60, 160, 90, 255))
    c.shape(disc(16, 16, 1.5), PAPER)
    c.save("57420")


if __name__ == "__main__":
    main()
