#!/usr/bin/env python3
"""Draws the pictures of the counter results list (sample without picture,
average row, the three colony kinds of the class rows) and of the report
view's two image buttons into resources/pictures/. Deterministic output."""

import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("pictures", os.path.join(HERE, "make-control-pictures.py"))
m = importlib.util.module_from_spec(spec)
spec.loader.exec_module(m)
Canvas, disc, ring, rect = m.Canvas, m.disc, m.ring, m.rect


def triangle(ax, ay, bx, by, cx, cy):
    def inside(x, y):
        d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by)
        d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy)
        d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay)
        neg = d1 < 0 or d2 < 0 or d3 < 0
        pos = d1 > 0 or d2 > 0 or d3 > 0
        return not (neg and pos)
    return inside


def plate(c):
    c.shape(disc(16, 16, 14), (120, 120, 120, 255))
    c.shape(disc(16, 16, 12.5), (235, 232, 220, 255))


def main():
    # 57319: a sample without picture, an empty plate.
    c = Canvas(32)
    plate(c)
    c.save("57319")
    # 57320: an average row, a sum sign over a plate.
    c = Canvas(32)
    plate(c)
    c.shape(rect(8, 11, 24, 14), (0, 90, 180, 255))
    c.shape(rect(8, 18, 24, 21), (0, 90, 180, 255))
    c.save("57320")
    # RESULTATS_HALO: colonies with a halo; RESULTATS_COLONIES: plain colonies
    # (2517 and 2518 are the canvas's exclusion buttons); 2530: a colony with
    # a gas bubble.
    c = Canvas(32)
    c.shape(disc(16, 16, 12), (250, 225, 150, 255))
    c.shape(disc(16, 16, 6), (60, 40, 30, 255))
    c.save("RESULTATS_HALO")
    c = Canvas(32)
    for x, y in ((10, 11), (21, 12), (15, 21)):
        c.shape(disc(x, y, 5), (200, 70, 40, 255))
    c.save("RESULTATS_COLONIES")
    c = Canvas(32)
    c.shape(disc(13, 17, 7), (200, 70, 40, 255))
    c.shape(ring(22, 11, 4, 5.5), (70, 130, 200, 255))
    c.save("2530")
    # 57623 / 57621: enlarge upwards, reduce downwards; 57631: reset columns.
    c = Canvas(16)
    c.shape(triangle(8, 3, 14, 12, 2, 12), (40, 40, 40, 255))
    c.save("57623")
    c = Canvas(16)
    c.shape(triangle(2, 4, 14, 4, 8, 13), (40, 40, 40, 255))
    c.save("57621")
    c = Canvas(16)
    for x in (2, 7, 12):
        c.shape(rect(x, 3, x + 2, 13), (40, 40, 40, 255))
    c.shape(rect(1, 1, 15, 2), (0, 90, 180, 255))
    c.save("57631")
    # 57772: the logo of the reports, a plate with colonies.
    c = Canvas(96)
    c.shape(disc(48, 48, 44), (0, 90, 180, 255))
    c.shape(disc(48, 48, 38), (245, 242, 230, 255))
    for x, y, r in ((34, 36, 7), (58, 32, 5), (62, 58, 8), (40, 62, 6), (50, 48, 4)):
        c.shape(disc(x, y, r), (200, 70, 40, 255))
    c.save("57772")
    # 57307: the logo of the record pages, a plate with colonies and a disc
    # with its inhibition zone.
    c = Canvas(96)
    c.shape(disc(48, 48, 44), (0, 90, 180, 255))
    c.shape(disc(48, 48, 38), (245, 242, 230, 255))
    c.shape(disc(58, 56, 15), (230, 225, 205, 255))
    c.shape(disc(58, 56, 5), (255, 255, 255, 255))
    c.shape(ring(58, 56, 5, 6), (120, 120, 120, 255))
    for x, y, r in ((30, 34, 6), (44, 28, 4), (28, 56, 5), (40, 70, 4)):
        c.shape(disc(x, y, r), (200, 70, 40, 255))
    c.save("57307")


if __name__ == "__main__":
    main()
