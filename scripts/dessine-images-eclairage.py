#!/usr/bin/env python3
"""Draws the twelve lighting pictures of the lighting reminder and the
parameter-set editors into resources/pictures: 200 x 133, 24-bit PNG.

Top-lights state: 57361 on, 57362 off (57655, 57656 for the K40).
Bottom lights and background: 57363 on without background, 57364 off without,
57365 on with the white background, 57366 off with it (57657 to 57660 for the
K40, in the same order).

Lighting not available (the instrument's state is unknown for an imported
picture): 57360 in place of the top-lights picture, 57359 in place of the
bottom-lights and background picture (57654, 57653 for the K40).

Usage: dessine-images-eclairage.py <resources/pictures folder>
"""

import os
import struct
import sys
import zlib

W, H = 200, 133


class Image:
    def __init__(self, fond):
        self.p = [[fond for _ in range(W)] for _ in range(H)]

    def rect(self, x0, y0, x1, y1, c, alpha=1.0):
        for y in range(max(0, y0), min(H, y1)):
            ligne = self.p[y]
            for x in range(max(0, x0), min(W, x1)):
                ligne[x] = melange(ligne[x], c, alpha)

    def ellipse(self, cx, cy, rx, ry, c, alpha=1.0):
        for y in range(max(0, cy - ry), min(H, cy + ry + 1)):
            for x in range(max(0, cx - rx), min(W, cx + rx + 1)):
                if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                    self.p[y][x] = melange(self.p[y][x], c, alpha)

    def contour_ellipse(self, cx, cy, rx, ry, c):
        for y in range(max(0, cy - ry - 1), min(H, cy + ry + 2)):
            for x in range(max(0, cx - rx - 1), min(W, cx + rx + 2)):
                d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
                if 0.85 <= d <= 1.0:
                    self.p[y][x] = c

    def trapeze(self, haut_x0, haut_x1, y0, bas_x0, bas_x1, y1, c, alpha):
        """A light cone: alpha fading from the top edge to the bottom edge."""
        pas = 1 if y1 >= y0 else -1
        n = abs(y1 - y0) or 1
        for i, y in enumerate(range(y0, y1, pas)):
            t = i / n
            x0 = round(haut_x0 + (bas_x0 - haut_x0) * t)
            x1 = round(haut_x1 + (bas_x1 - haut_x1) * t)
            self.rect(x0, y, x1, y + 1, c, alpha * (1 - 0.7 * t))

    def png(self, chemin):
        brut = b"".join(b"\x00" + bytes(v for px in ligne for v in px) for ligne in self.p)
        def bloc(nom, donnees):
            return struct.pack(">I", len(donnees)) + nom + donnees + struct.pack(">I", zlib.crc32(nom + donnees))
        with open(chemin + ".tmp", "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(bloc(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)))
            f.write(bloc(b"IDAT", zlib.compress(brut, 9)))
            f.write(bloc(b"IEND", b""))
        os.replace(chemin + ".tmp", chemin)


def melange(a, b, alpha):
    return tuple(round(x * (1 - alpha) + y * alpha) for x, y in zip(a, b))


PIECE = (236, 239, 243)
CHAMBRE = (44, 46, 52)
JAUNE = (255, 226, 110)
ETEINT = (120, 122, 128)


def instrument(k40):
    im = Image(PIECE)
    caisse = (58, 104, 146) if k40 else (92, 99, 112)
    x0, x1 = (18, 182) if k40 else (30, 170)
    im.rect(x0, 6, x1, 128, caisse)
    im.rect(x0 + 2, 6, x1 - 2, 9, melange(caisse, (255, 255, 255), 0.35))
    im.rect(44, 22, 156, 116, CHAMBRE)
    if k40:
        im.rect(x1 - 12, 14, x1 - 6, 20, (120, 220, 140))  # status lamp of the K40
    return im


def boite(im, fond_blanc):
    # The stage, with or without the white background, and the dish on it.
    im.rect(50, 94, 150, 102, (250, 250, 250) if fond_blanc else (24, 24, 28))
    im.ellipse(100, 88, 36, 9, (190, 214, 226), 0.85)
    im.contour_ellipse(100, 88, 36, 9, (235, 242, 248))
    im.ellipse(100, 88, 28, 6, (214, 190, 150), 0.6)  # the medium


def haut(k40, allume):
    im = instrument(k40)
    if allume:
        im.trapeze(56, 144, 32, 40, 160, 100, JAUNE, 0.45)
    boite(im, False)
    im.rect(56, 26, 144, 32, JAUNE if allume else ETEINT)
    return im


def bas(k40, allume, fond_blanc):
    im = instrument(k40)
    if allume:
        im.trapeze(56, 144, 110, 48, 152, 70, JAUNE, 0.45)
    boite(im, fond_blanc)
    im.rect(56, 106, 144, 112, JAUNE if allume else ETEINT)
    return im


def indisponible(k40, haut):
    # The instrument greyed out, its lights unknown: a grey bar and a question mark.
    im = instrument(k40)
    boite(im, False)
    y = 26 if haut else 106
    im.rect(56, y, 144, y + 6, ETEINT)
    im.rect(20, 6, 180, 128, PIECE, 0.55)
    gris = (110, 112, 118)
    im.contour_ellipse(100, 52, 14, 14, gris)
    im.contour_ellipse(100, 52, 13, 13, gris)
    im.rect(94, 56, 106, 64, PIECE)  # opens the lower left of the hook
    im.rect(98, 62, 103, 74, gris)
    im.rect(98, 80, 103, 85, gris)
    return im


def main():
    dossier = sys.argv[1]
    for k40, base in ((False, 57359), (True, 57653)):
        indisponible(k40, False).png(os.path.join(dossier, f"{base}.png"))
        indisponible(k40, True).png(os.path.join(dossier, f"{base + 1}.png"))
    for k40, base_haut, base_bas in ((False, 57361, 57363), (True, 57655, 57657)):
        haut(k40, True).png(os.path.join(dossier, f"{base_haut}.png"))
        haut(k40, False).png(os.path.join(dossier, f"{base_haut + 1}.png"))
        bas(k40, True, False).png(os.path.join(dossier, f"{base_bas}.png"))
        bas(k40, False, False).png(os.path.join(dossier, f"{base_bas + 1}.png"))
        bas(k40, True, True).png(os.path.join(dossier, f"{base_bas + 2}.png"))
        bas(k40, False, True).png(os.path.join(dossier, f"{base_bas + 3}.png"))


if __name__ == "__main__":
    main()
