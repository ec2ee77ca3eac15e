#!/usr/bin/env python3
"""Draws the pictures of the colony-counter parameter editor into
resources/pictures/: the picture buttons of the plating types and growth
media, of the marker colours and styles and of the colour classes (up "U"
and checked "C", by the button's caption), the sensitivity icons, the
animation of a colony picked on the image (1293.gif) and the diagrams of
the spiral grids with the focused counting area filled. Deterministic; run
again after a change of design."""

import importlib.util
import math
import os
import struct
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


def fond_coche(c, n):
    """The light-blue ground and blue frame of a checked picture button."""
    c.shape(rect(0.5, 0.5, n - 0.5, n - 0.5, 5), (190, 215, 245, 255))
    c.shape(lambda x, y: rect(0.5, 0.5, n - 0.5, n - 0.5, 5)(x, y) and not rect(2.5, 2.5, n - 2.5, n - 2.5, 3)(x, y),
            CADRE)


def bouton(nom, genre, fond, colonies, coche):
    n = 40
    c = Canvas(n)
    if coche:
        fond_coche(c, n)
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


# The five marking colour pairs of the program, by the buttons' names.
PAIRES_MARQUAGE = {
    "ORVE": ((0, 255, 128, 255), (243, 126, 8, 255)),
    "VERO": ((255, 0, 0, 255), (0, 255, 0, 255)),
    "BLRO": ((255, 0, 0, 255), (32, 222, 255, 255)),
    "JABL": ((0, 128, 255, 255), (255, 255, 0, 255)),
    "VIVE": ((0, 255, 0, 255), (255, 0, 255, 255)),
}
FOND_MARQUEUR = (70, 62, 56, 255)
COLONIE = (200, 185, 150, 255)


def marque(c, x, y, r, couleur, style):
    """One colony at (x, y) marked in a style: "" solid, "EN" border, "CA" frame."""
    if style == "":
        c.shape(disc(x, y, r), couleur)
    elif style == "EN":
        c.shape(disc(x, y, r - 1), COLONIE)
        c.shape(ring(x, y, r - 1, r + 0.6), couleur)
    else:
        c.shape(disc(x, y, r - 1.5), COLONIE)
        c.shape(lambda px, py: rect(x - r - 1, y - r - 1, x + r + 1, y + r + 1)(px, py)
                and not rect(x - r, y - r, x + r, y + r)(px, py), couleur)


def bouton_marqueur(nom, couleurs, style, coche):
    n = 40
    c = Canvas(n)
    if coche:
        fond_coche(c, n)
    c.shape(rect(5, 5, n - 5, n - 5, 3), FOND_MARQUEUR)
    marque(c, 14, 16, 5, couleurs[0], style)
    marque(c, 26, 25, 5, couleurs[1], style)
    c.save(nom)


def bouton_plus_moins(nom, plus, coche, inactif=False):
    n = 20
    c = Canvas(n)
    fond = (225, 240, 225, 255) if plus else (245, 225, 225, 255)
    trait = (40, 150, 60, 255) if plus else (200, 50, 50, 255)
    if inactif:
        fond, trait = (235, 235, 235, 255), (175, 175, 175, 255)
    c.shape(rect(1, 1, n - 1, n - 1, 3), (120, 120, 120, 255))
    c.shape(rect(2, 2, n - 2, n - 2, 2), (190, 215, 245, 255) if coche else fond)
    c.shape(rect(5, 9, 15, 11), trait)
    if plus:
        c.shape(rect(9, 5, 11, 15), trait)
    c.save(nom)


def icone_sensibilite(nom, plus):
    n = 16
    c = Canvas(n)
    c.shape(disc(8, 8, 7), (70, 110, 170, 255))
    c.shape(rect(4, 7, 12, 9), (255, 255, 255, 255))
    if plus:
        c.shape(rect(7, 4, 9, 12), (255, 255, 255, 255))
    c.save(nom)


def gif(chemin, w, h, images, delai):
    """An animated GIF looping for ever, from RGB frames on a 6 x 6 x 6 palette."""
    niveaux = [0, 51, 102, 153, 204, 255]
    palette = bytes(v for r in niveaux for g in niveaux for b in niveaux for v in (r, g, b)) + bytes(3 * 40)
    def indice(r, g, b):
        q = lambda v: min(5, int(round(v / 51)))
        return q(r) * 36 + q(g) * 6 + q(b)
    def lzw(pixels):
        # Literal codes only, 9 bits wide, the table cleared before it grows.
        codes = []
        for i, p in enumerate(pixels):
            if i % 250 == 0:
                codes.append(256)
            codes.append(p)
        codes.append(257)
        bits = 0
        nb = 0
        sortie = bytearray()
        for code in codes:
            bits |= code << nb
            nb += 9
            while nb >= 8:
                sortie.append(bits & 0xFF)
                bits >>= 8
                nb -= 8
        if nb:
            sortie.append(bits & 0xFF)
        blocs = bytearray([8])
        for i in range(0, len(sortie), 255):
            morceau = sortie[i:i + 255]
            blocs.append(len(morceau))
            blocs += morceau
        blocs.append(0)
        return bytes(blocs)
    donnees = bytearray(b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF7, 0, 0) + palette)
    donnees += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for image in images:
        donnees += b"\x21\xF9\x04\x04" + struct.pack("<H", delai) + b"\x00\x00"
        donnees += b"\x2C" + struct.pack("<HHHHB", 0, 0, w, h, 0)
        donnees += lzw([indice(*px) for px in image])
    donnees += b"\x3B"
    with open(chemin + ".tmp", "wb") as f:
        f.write(donnees)
    os.replace(chemin + ".tmp", chemin)


def animation_pipette():
    """A pointer goes to a colony and double-clicks it; its colour shows in a swatch."""
    n = 64
    cible = (30, 28)
    couleur = (200, 40, 40, 255)
    def image(t, clic, nuance):
        c = Canvas(n)
        c.shape(rect(0, 0, n, n), (240, 240, 240, 255))
        c.shape(disc(30, 32, 26), BORD)
        c.shape(disc(30, 32, 25), GELOSE)
        for x, y in [(18, 22), (40, 20), (44, 40), (22, 44), (34, 48)]:
            c.shape(disc(x, y, 2.5), SOMBRE)
        c.shape(disc(cible[0], cible[1], 3.5), couleur)
        if clic:
            c.shape(ring(cible[0], cible[1], 5, 6.2), (255, 255, 255, 255))
        if nuance:
            c.shape(rect(48, 48, 62, 62, 2), (60, 60, 60, 255))
            c.shape(rect(49.5, 49.5, 60.5, 60.5, 1.5), couleur)
        x = 58 + (cible[0] - 58) * t
        y = 60 + (cible[1] - 60) * t
        fleche = [(x, y), (x, y + 12), (x + 3, y + 9), (x + 6, y + 14), (x + 8, y + 13), (x + 5, y + 8), (x + 9, y + 8)]
        c.shape(ic.polygon(fleche), (20, 20, 20, 255))
        c.shape(ic.polygon([(x + 1, y + 2.5), (x + 1, y + 9.5), (x + 3, y + 7.5), (x + 6, y + 12), (x + 6.8, y + 11.6),
                            (x + 4, y + 7), (x + 6.8, y + 7)]), (255, 255, 255, 255))
        return [(round(r * a / 255 + 240 * (1 - a / 255)), round(g * a / 255 + 240 * (1 - a / 255)),
                 round(b * a / 255 + 240 * (1 - a / 255))) for r, g, b, a in
                [tuple(max(0, min(255, v)) for v in p) for p in c.px]]
    images = [image(t, False, False) for t in (0, 0.25, 0.5, 0.75, 1)]
    images += [image(1, True, False), image(1, False, False), image(1, True, False), image(1, False, True),
               image(1, False, True)]
    gif(os.path.join(ic.OUT, "1293.gif"), n, n, images, 30)


def main():
    os.makedirs(ic.OUT, exist_ok=True)
    for nom, couleurs in PAIRES_MARQUAGE.items():
        for style in ("", "EN", "CA"):
            bouton_marqueur(nom + style + "U", couleurs, style, False)
            bouton_marqueur(nom + style + "C", couleurs, style, True)
    for nom, style in (("AFFICHAGE_APLAT", ""), ("AFFICHAGE_ENTOURAGE", "EN"), ("AFFICHAGE_CARRE", "CA")):
        for coche in (False, True):
            bouton_marqueur(nom + ("C" if coche else "U"), ((0, 255, 128, 255), (0, 255, 128, 255)), style, coche)
    for nom, plus in (("AJOUT_COLOR", True), ("SUPP_COLOR", False)):
        bouton_plus_moins(nom + "U", plus, False)
        bouton_plus_moins(nom + "C", plus, True)
        bouton_plus_moins(nom + "X", plus, False, inactif=True)
    icone_sensibilite("57317", False)
    icone_sensibilite("57318", True)
    animation_pipette()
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
