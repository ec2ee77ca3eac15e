#!/usr/bin/env python3
"""Draws the pictures of the counter settings form into resources/pictures/:
the lock icon of the preset list (57331, 16 x 16) and the bitmaps that
summarise a parameter set, 48 x 48, named BITMAP_<id> (the icons' ids are
another namespace): plating (2414-2418, 2422, 2507), medium by plate system
and growth medium, display kind (2419-2421) and lighting (57623-57630,
57661-57668). Deterministic; run again after a change of design."""

import importlib.util
import math
import os

ICI = os.path.dirname(os.path.abspath(__file__))
_module = importlib.util.spec_from_file_location("images_controles", os.path.join(ICI, "make-control-pictures.py"))
ic = importlib.util.module_from_spec(_module)
_module.loader.exec_module(ic)
Canvas, disc, ring, rect, segment = ic.Canvas, ic.disc, ic.ring, ic.rect, ic.segment

N = 48
BORD = (110, 110, 110, 255)
SOMBRE = (70, 45, 40, 255)
CLAIR = (245, 240, 225, 255)
COLONIES = [(0.38, 0.35), (0.6, 0.3), (0.66, 0.55), (0.42, 0.62), (0.52, 0.46), (0.3, 0.5), (0.58, 0.7)]


def plaque(nom, forme, gelose, colonies):
    c = Canvas(N)
    if forme == "boite":
        c.shape(disc(24, 24, 22), BORD)
        c.shape(disc(24, 24, 20), gelose)
    elif forme == "petite":
        c.shape(disc(24, 24, 17), BORD)
        c.shape(disc(24, 24, 15), gelose)
    else:  # a square film
        c.shape(rect(4, 4, 44, 44, 3), BORD)
        c.shape(rect(6, 6, 42, 42, 2), gelose)
    for (x, y) in COLONIES:
        c.shape(disc(x * N, y * N, 2.2), colonies)
    c.save(nom)


def spirale(nom):
    c = Canvas(N)
    c.shape(disc(24, 24, 22), BORD)
    c.shape(disc(24, 24, 20), (225, 205, 150, 255))
    for k in range(60):
        a = k * 0.42
        r = 3 + k * 0.28
        c.shape(disc(24 + r * math.cos(a), 24 + r * math.sin(a), 1.3), SOMBRE)
    c.save(nom)


def marquage(nom, genre):
    c = Canvas(N)
    c.shape(rect(2, 2, 46, 46, 3), (230, 230, 230, 255))
    for (x, y) in COLONIES:
        if genre == 0:
            c.shape(disc(x * N, y * N, 4), (220, 40, 40, 255))
        elif genre == 1:
            c.shape(ring(x * N, y * N, 3, 4.5), (220, 40, 40, 255))
        else:
            c.shape(rect(x * N - 4, y * N - 4, x * N + 4, y * N + 4), (40, 160, 60, 255))
    c.save(nom)


def eclairage(nom, haut, bas, fond, k40):
    c = Canvas(N)
    c.shape(rect(3, 3, 45, 45, 4), (90, 90, 100, 255) if k40 else BORD)
    c.shape(rect(6, 8, 42, 40), (250, 250, 250, 255) if fond else (30, 30, 30, 255))
    c.shape(disc(24, 24, 11), (225, 205, 150, 255))
    lumiere = (255, 220, 60, 255)
    eteinte = (120, 120, 120, 255)
    c.shape(rect(8, 4, 40, 7), lumiere if haut else eteinte)
    c.shape(rect(8, 41, 40, 44), lumiere if bas else eteinte)
    c.save(nom)


def cadenas():
    c = Canvas(16)
    c.shape(ring(8, 6, 2.5, 4), (90, 90, 90, 255))
    c.shape(rect(3, 7, 13, 15, 1.5), (200, 150, 30, 255))
    c.shape(disc(8, 11, 1.4), (60, 40, 10, 255))
    c.save("57331")


def main():
    cadenas()
    b = lambda i: "BITMAP_%d" % i
    spirale(b(2417))
    plaque(b(2415), "boite", (225, 205, 150, 255), SOMBRE)
    plaque(b(2416), "film", (235, 120, 100, 255), (200, 60, 50, 255))
    plaque(b(2418), "film", (230, 230, 230, 255), (60, 90, 190, 255))
    plaque(b(2414), "petite", (240, 220, 200, 255), (200, 60, 50, 255))
    plaque(b(2507), "petite", (235, 235, 235, 255), SOMBRE)
    plaque(b(2422), "film", (240, 200, 120, 255), (200, 60, 50, 255))
    gelose = {2425: ((90, 70, 60, 255), CLAIR), 2426: ((225, 205, 150, 255), SOMBRE),
              2427: ((150, 120, 90, 255), (60, 90, 190, 255)), 2409: ((200, 180, 130, 255), CLAIR),
              2408: ((215, 190, 120, 255), SOMBRE), 2411: ((170, 60, 90, 255), (110, 20, 40, 255)),
              2412: ((220, 220, 200, 255), (60, 90, 190, 255)), 2413: ((150, 130, 100, 255), CLAIR),
              2410: ((225, 205, 150, 255), SOMBRE), 2460: ((130, 120, 100, 255), CLAIR),
              2461: ((60, 60, 60, 255), (20, 20, 20, 255)), 2462: ((90, 80, 70, 255), CLAIR),
              2464: ((200, 190, 150, 255), (30, 30, 30, 255)), 2640: ((220, 200, 160, 255), (200, 60, 50, 255)),
              2734: ((210, 210, 230, 255), (60, 90, 190, 255)), 2737: ((230, 215, 200, 255), (170, 40, 140, 255))}
    for i, (g, col) in gelose.items():
        plaque(b(i), "boite", g, col)
    films = {(235, 120, 100, 255): [2502, 2489, 2493, 2490, 2491, 2492],
             (230, 230, 230, 255): [2503, 2494, 2495, 2496, 2497],
             (240, 200, 120, 255): [2508, 2509, 2510, 2511]}
    for g, ids in films.items():
        for i in ids:
            plaque(b(i), "film", g, (200, 60, 50, 255))
    for i in [2504, 2499, 2498, 2500, 2501]:
        plaque(b(i), "petite", (240, 220, 200, 255), (200, 60, 50, 255))
    marquage(b(2419), 0)
    marquage(b(2421), 1)
    marquage(b(2420), 2)
    table = {(1, 1): (57661, 57630, 57663, 57628), (1, 0): (57662, 57629, 57664, 57627),
             (0, 1): (57665, 57626, 57667, 57623), (0, 0): (57666, 57625, 57668, 57624)}
    for (haut, bas), ids in table.items():
        for k, i in enumerate(ids):
            eclairage(b(i), haut, bas, k < 2, k % 2 == 0)


if __name__ == "__main__":
    main()
