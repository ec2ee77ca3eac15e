#!/usr/bin/env python3
"""Draws the pictures of the inhibition-zone parameter editor into
resources/pictures/: the picture buttons of the standards and growth media
(up "U" and checked "C", by the button's caption) and the disc layouts of
6, 7, 8, 12 and 16 antibiotics (406 to 410) with their numbered positions.
Deterministic; run again after a change of design."""

import importlib.util
import math
import os
import sys

ICI = os.path.dirname(os.path.abspath(__file__))
_module = importlib.util.spec_from_file_location("images_controles", os.path.join(ICI, "make-control-pictures.py"))
ic = importlib.util.module_from_spec(_module)
_module.loader.exec_module(ic)
disc, ring, rect = ic.disc, ic.ring, ic.rect


class Toile(ic.Canvas):
    """The control pictures' canvas, painting only inside a bounding box."""

    def shape(self, inside, colour, boite=None):
        if boite is None:
            return super().shape(inside, colour)
        x0, y0, x1, y1 = (max(0, int(v)) for v in boite)
        x1, y1 = min(self.n, x1 + 2), min(self.n, y1 + 2)
        r, g, b, a = colour
        ss = ic.SS
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = sum(1 for sy in range(ss) for sx in range(ss)
                           if inside(x + (sx + 0.5) / ss, y + (sy + 0.5) / ss))
                if not hits:
                    continue
                k = a / 255 * hits / (ss * ss)
                pr, pg, pb, pa = self.px[y * self.n + x]
                pa1 = pa / 255
                oa = k + pa1 * (1 - k)
                mix = lambda c, p: (c * k + p * pa1 * (1 - k)) / oa
                self.px[y * self.n + x] = (mix(r, pr), mix(g, pg), mix(b, pb), oa * 255)

    def rond(self, cx, cy, r, colour):
        self.shape(disc(cx, cy, r), colour, (cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1))


# 3 x 5 digits, rows top to bottom.
CHIFFRES = {
    "0": ["111", "101", "101", "101", "111"], "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"], "3": ["111", "001", "111", "001", "111"],
    "4": ["101", "101", "111", "001", "001"], "5": ["111", "100", "111", "001", "111"],
    "6": ["111", "100", "111", "101", "111"], "7": ["111", "001", "010", "010", "010"],
    "8": ["111", "101", "111", "101", "111"], "9": ["111", "101", "111", "001", "111"],
}


def nombre(t, texte, cx, cy, pas, colour):
    largeur = len(texte) * 4 * pas - pas
    x = cx - largeur / 2
    y = cy - 2.5 * pas
    for ch in texte:
        for i, ligne in enumerate(CHIFFRES[ch]):
            for j, bit in enumerate(ligne):
                if bit == "1":
                    x0, y0 = x + j * pas, y + i * pas
                    t.shape(rect(x0, y0, x0 + pas, y0 + pas, 0), colour, (x0, y0, x0 + pas, y0 + pas))
        x += 4 * pas


BORD = (110, 110, 110, 255)
CADRE = (40, 90, 200, 255)
MUELLER_HINTON = (225, 200, 140, 255)

# Standards: the band colour of each.
NORMES = {
    "CASFM": (40, 80, 170, 255), "EUCAST": (230, 180, 30, 255), "CASFM_VETERINAIRE": (40, 140, 70, 255),
    "CUSTOM": (120, 120, 120, 255), "CLSI": (190, 50, 50, 255),
}
GELOSES = {
    "MUELLER_HINTON": MUELLER_HINTON, "GELOSE_SANG": (170, 30, 35, 255), "GELOSE_CHOCOLAT": (110, 65, 35, 255),
}


def fond_bouton(t, n, coche):
    if coche:
        t.shape(rect(0.5, 0.5, n - 0.5, n - 0.5, 5), (190, 215, 245, 255))
        t.shape(lambda x, y: rect(0.5, 0.5, n - 0.5, n - 0.5, 5)(x, y) and not rect(2.5, 2.5, n - 2.5, n - 2.5, 3)(x, y),
                CADRE)


def boite(t, m, r, gelose, disques):
    t.rond(m, m, r + 1.2, BORD)
    t.rond(m, m, r, gelose)
    for k in range(disques):
        a = 2 * math.pi * k / disques - math.pi / 2
        x, y = m + r * 0.55 * math.cos(a), m + r * 0.55 * math.sin(a)
        t.rond(x, y, r * 0.24, tuple(min(255, c + 25) for c in gelose[:3]) + (255,))
        t.rond(x, y, r * 0.09, (250, 250, 250, 255))


def bouton_norme(nom, couleur, coche):
    n = 40
    t = Toile(n)
    fond_bouton(t, n, coche)
    boite(t, n / 2, 13, MUELLER_HINTON, 6)
    t.shape(rect(6, 33, n - 6, 37, 1), couleur, (6, 33, n - 6, 37))
    t.save(nom)


def bouton_gelose(nom, couleur, coche):
    n = 40
    t = Toile(n)
    fond_bouton(t, n, coche)
    boite(t, n / 2, 15, couleur, 4)
    t.save(nom)


def position(nombre_disques, k):
    """Centre of disc position k (0-based) on a unit plate, as the program numbers them."""
    if nombre_disques == 7 and k == 6:
        return 0.0, 0.0
    if nombre_disques == 16:
        ligne, colonne = divmod(k, 4)
        return -0.6 + 0.4 * colonne, -0.6 + 0.4 * ligne
    if nombre_disques == 12:
        if k < 9:
            a = 2 * math.pi * k / 9 - math.pi / 2
            return 0.7 * math.cos(a), 0.7 * math.sin(a)
        a = 2 * math.pi * (k - 9) / 3 - math.pi / 2
        return 0.3 * math.cos(a), 0.3 * math.sin(a)
    tour = 6 if nombre_disques in (6, 7) else nombre_disques
    a = 2 * math.pi * k / tour - math.pi / 2
    return 0.62 * math.cos(a), 0.62 * math.sin(a)


def disposition(nom, nombre_disques):
    n = 120
    m = n / 2
    t = Toile(n)
    if nombre_disques == 16:
        t.shape(rect(4, 4, n - 4, n - 4, 4), BORD, (4, 4, n - 4, n - 4))
        t.shape(rect(5.5, 5.5, n - 5.5, n - 5.5, 3), MUELLER_HINTON, (5, 5, n - 5, n - 5))
        rayon = 50
    else:
        rayon = 54
        t.rond(m, m, rayon + 2, BORD)
        t.rond(m, m, rayon, MUELLER_HINTON)
    r_disque = {6: 11, 7: 10, 8: 9.5, 12: 8, 16: 8}[nombre_disques]
    for k in range(nombre_disques):
        x, y = position(nombre_disques, k)
        cx, cy = m + x * rayon, m + y * rayon
        t.rond(cx, cy, r_disque, (250, 250, 250, 255))
        t.shape(ring(cx, cy, r_disque - 0.8, r_disque), (150, 150, 150, 255),
                (cx - r_disque, cy - r_disque, cx + r_disque, cy + r_disque))
        nombre(t, str(k + 1), cx, cy, 1.6 if k < 9 else 1.3, (30, 30, 30, 255))
    t.save(nom)


def main():
    os.makedirs(ic.OUT, exist_ok=True)
    for nom, couleur in sorted(NORMES.items()):
        bouton_norme(nom + "U", couleur, False)
        bouton_norme(nom + "C", couleur, True)
    for nom, couleur in sorted(GELOSES.items()):
        bouton_gelose(nom + "U", couleur, False)
        bouton_gelose(nom + "C", couleur, True)
    for numero, nombre_disques in [(406, 6), (407, 7), (408, 8), (409, 12), (410, 16)]:
        disposition(str(numero), nombre_disques)


if __name__ == "__main__":
    sys.exit(main())
