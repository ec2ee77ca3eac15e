#!/usr/bin/env python3
"""Draws the pictures of the colony-counter parameter editor into
resources/pictures/: the picture buttons of the plating types and growth
media (up "U" and checked "C", by the button's caption) and the diagrams of
the spiral grids with the focused counting area filled. Deterministic; run
again after a change of design."""

import importlib.util
import math
import os
import sys

ICI = os.path.dirname(os.path.abspath(__file__))
_module = importlib.util.spec_from_file_location("images_controles", os.path.join(ICI, "make-control-pictures.py"))
ic = importlib.util.module_from_spec(_module)
_module.loader.exec_module(ic)
Canvas, disc, ring, rect, segment = ic.Canvas, ic.disc, ic.ring, ic.rect, ic.segment

# Plates: (kind, agar colour, colony colour). Kinds: round dish, square film.
GELOSE = (225, 205, 150, 255)
SOMBRE = (70, 45, 40, 255)
CLAIR = (245, 240, 225, 255)
ROUGE = (200, 60, 50, 255)
BLEU = (60, 90, 190, 255)

BOUTONS = {
    # plating types
    "SPIRAL": ("spirale", GELOSE, SOMBRE), "METHODE_MANUELLE": ("boite", GELOSE, SOMBRE),
    "PETRIFILM": ("film", (235, 120, 100, 255), ROUGE), "SANITAKUN": ("film", (230, 230, 230, 255), BLEU),
    "COMPACTDRY": ("petite", (240, 220, 200, 255), ROUGE), "FILTRATION": ("membrane", (235, 235, 235, 255), SOMBRE),
    "MEDICA": ("film", (240, 200, 120, 255), ROUGE),
    # agar media
    "PCA": ("boite", (200, 180, 130, 255), CLAIR), "PCA_FOND_BLANC": ("boite", GELOSE, SOMBRE),
    "MRS": ("boite", (215, 190, 120, 255), SOMBRE), "VRBL": ("boite", (170, 60, 90, 255), (110, 20, 40, 255)),
    "TBX": ("boite", (220, 220, 200, 255), BLEU), "LISTERIA": ("boite", (130, 120, 100, 255), CLAIR),
    "BAIRD_PARKER": ("boite", (60, 60, 60, 255), (20, 20, 20, 255)), "GVPC": ("boite", (90, 80, 70, 255), CLAIR),
    "TSC": ("boite", (200, 190, 150, 255), (30, 30, 30, 255)), "Y_M": ("boite", (150, 130, 100, 255), CLAIR),
    "RAPID_ENTERO": ("boite", (220, 200, 160, 255), ROUGE), "COMPASS_CEREUS": ("boite", (210, 210, 230, 255), BLEU),
    "RHAPSODY": ("boite", (230, 215, 200, 255), (170, 40, 140, 255)),
    # customised media
    "COL_CL": ("boite", (90, 70, 60, 255), CLAIR), "COL_FC": ("boite", GELOSE, SOMBRE),
    "COL_CL_FC": ("boite", (150, 120, 90, 255), "deux"),
}
for prefixe, fond, colonies in [("PETRIFILM", (235, 120, 100, 255), ROUGE),
                                ("SANITAKUN", (230, 230, 230, 255), BLEU),
                                ("MEDICA", (240, 200, 120, 255), ROUGE)]:
    for suffixe in ["AC", "ENTERO", "CC", "EC_CC", "SEC", "AUTRES", "STAPH", "EC", "SA"]:
        BOUTONS[prefixe + "_" + suffixe] = ("film", fond, colonies)
for suffixe in ["TC", "CF", "EC", "ETB", "AUTRES"]:
    BOUTONS["COMPACTDRY_" + suffixe] = ("petite", (240, 220, 200, 255), ROUGE)

COLONIES = [(0.38, 0.35), (0.6, 0.3), (0.66, 0.55), (0.42, 0.62), (0.52, 0.46), (0.3, 0.5), (0.58, 0.7)]
CADRE = (40, 90, 200, 255)
BORD = (110, 110, 110, 255)


def bouton(nom, genre, fond, colonies, coche):
    n = 40
    c = Canvas(n)
    if coche:
        c.shape(rect(0.5, 0.5, n - 0.5, n - 0.5, 5), (190, 215, 245, 255))
        c.shape(lambda x, y: rect(0.5, 0.5, n - 0.5, n - 0.5, 5)(x, y) and not rect(2.5, 2.5, n - 2.5, n - 2.5, 3)(x, y),
                CADRE)
    m = n / 2
    if genre in ("boite", "spirale", "membrane", "petite"):
        r = 16 if genre != "petite" else 12
        c.shape(disc(m, m, r + 1.2), BORD)
        c.shape(disc(m, m, r), fond)
        if genre == "membrane":
            for k in range(-3, 4):
                c.shape(segment(m + k * 4, m - r, m + k * 4, m + r, 0.6), (150, 150, 150, 255))
                c.shape(segment(m - r, m + k * 4, m + r, m + k * 4, 0.6), (150, 150, 150, 255))
            c.shape(ring(m, m, r, r + 1.2), BORD)
        if genre == "spirale":
            pts = [(m + (2 + t * 0.9) * math.cos(t), m + (2 + t * 0.9) * math.sin(t)) for t in
                   [i * 0.25 for i in range(60)]]
            for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
                c.shape(segment(x0, y0, x1, y1, 1.2), colonies)
            c.save(nom)
            return
    else:
        c.shape(rect(6, 6, n - 6, n - 6, 2), BORD)
        c.shape(rect(7.2, 7.2, n - 7.2, n - 7.2, 1.5), fond)
    for i, (x, y) in enumerate(COLONIES):
        couleur = colonies if colonies != "deux" else (SOMBRE if i % 2 else CLAIR)
        c.shape(disc(x * n, y * n, 1.8), couleur)
    c.save(nom)


def diagramme(nom, grande, standard, focus=None, n_anneaux=None):
    """A spiral-plated dish with its counting grid; `focus`: the area filled."""
    n = 96
    m = n / 2
    c = Canvas(n)
    R = 44 if grande else 36
    c.shape(disc(m, m, R + 1.5), BORD)
    c.shape(disc(m, m, R), GELOSE)
    anneaux = n_anneaux or (3 if standard else (12 if grande else 6))
    rayons = [R * (k + 1) / (anneaux + 1) for k in range(anneaux + 1)]
    orange = (240, 140, 40, 255)
    if focus is not None:
        if standard:
            quadrant, dans = divmod(focus, 3)
            if not grande:
                quadrant += 2
            r1, r0 = rayons[anneaux - dans], rayons[anneaux - dans - 1]
            def inside(x, y, q=quadrant, r0=r0, r1=r1):
                a = math.degrees(math.atan2(x - m, m - y)) % 360
                return ring(m, m, r0, r1)(x, y) and q * 90 <= a < (q + 1) * 90
            c.shape(inside, orange)
        else:
            k = anneaux - 1 - focus
            c.shape(ring(m, m, rayons[k], rayons[k + 1]), orange)
    for r in rayons[:-1]:
        c.shape(ring(m, m, r - 0.4, r + 0.4), (90, 90, 90, 255))
    if standard:
        c.shape(segment(m, m - R, m, m + R, 0.8), (90, 90, 90, 255))
        c.shape(segment(m - R, m, m + R, m, 0.8), (90, 90, 90, 255))
    c.save(nom)


def main():
    os.makedirs(ic.OUT, exist_ok=True)
    for nom, (genre, fond, colonies) in sorted(BOUTONS.items()):
        bouton(nom + "U", genre, fond, colonies, False)
        bouton(nom + "C", genre, fond, colonies, True)
    # Another plater or Vortiplat KX: the grid alone, then each area of it.
    for base, grande, standard in [(1332, False, True), (2609, True, True), (2447, False, False), (2622, True, False)]:
        diagramme(str(base), grande, standard)
        for k in range(12):
            if not grande and k >= 6:
                diagramme(str(base + 1 + k), grande, standard)
            else:
                diagramme(str(base + 1 + k), grande, standard, focus=k)
    # The maker's platers: small dish first, then large.
    for nom, grande, standard, anneaux in [(2519, False, True, 3), (2520, True, True, 3), (2521, False, True, 3),
                                           (2522, False, False, 6), (2523, False, False, 6),
                                           (2524, False, False, 3), (2525, True, False, 6),
                                           (2531, True, False, 11), (2532, True, True, 3), (2533, True, False, 13)]:
        diagramme(str(nom), grande, standard, n_anneaux=anneaux)


if __name__ == "__main__":
    sys.exit(main())
