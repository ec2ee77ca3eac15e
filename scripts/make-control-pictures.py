#!/usr/bin/env python3
"""Draws the pictures of the on-image controls and of the sample bitmap
buttons into resources/pictures/ (PNG with transparency). Run again after a
change of design; the output is deterministic."""

import math
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "pictures")
SS = 4  # samples per pixel side


def png(path, w, h, rgba):
    raw = b"".join(b"\x00" + bytes(rgba[y * w * 4:(y + 1) * w * 4]) for y in range(h))
    def chunk(t, d):
        c = t + d
        return struct.pack(">I", len(d)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


class Canvas:
    def __init__(self, n):
        self.n = n
        self.px = [(0, 0, 0, 0)] * (n * n)

    def shape(self, inside, colour):
        """Paints colour (r, g, b, a) where inside(x, y) holds, with coverage."""
        n = self.n
        r, g, b, a = colour
        for y in range(n):
            for x in range(n):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                            hits += 1
                if not hits:
                    continue
                k = a / 255 * hits / (SS * SS)
                pr, pg, pb, pa = self.px[y * n + x]
                pa1 = pa / 255
                oa = k + pa1 * (1 - k)
                if oa <= 0:
                    continue
                mix = lambda c, p: (c * k + p * pa1 * (1 - k)) / oa
                self.px[y * n + x] = (mix(r, pr), mix(g, pg), mix(b, pb), oa * 255)

    def save(self, name):
        flat = []
        for p in self.px:
            flat.extend(int(round(max(0, min(255, c)))) for c in p)
        png(os.path.join(OUT, name + ".png"), self.n, self.n, flat)


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def rect(l, t, r, b, radius=0):
    def inside(x, y):
        if not (l <= x <= r and t <= y <= b):
            return False
        if radius <= 0:
            return True
        cx = min(max(x, l + radius), r - radius)
        cy = min(max(y, t + radius), b - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
    return inside


def polygon(points):
    def inside(x, y):
        c = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c
    return inside


def segment(x0, y0, x1, y1, width):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0, min(1, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
    return inside


def arc(cx, cy, r, width, a0, a1):
    """Ring part from angle a0 to a1 (degrees, clockwise from 12 o'clock)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > width / 2:
            return False
        a = math.degrees(math.atan2(x - cx, cy - y)) % 360
        return (a - a0) % 360 <= (a1 - a0) % 360
    return inside


WHITE = (255, 255, 255, 255)
BLACK = (20, 20, 20, 255)
PANEL = (45, 55, 70, 215)
EDGE = (230, 235, 240, 255)


def button_base(c, enabled):
    c.shape(rect(2, 2, 62, 62, 12), PANEL if enabled else (90, 90, 90, 150))
    c.shape(lambda x, y: rect(2, 2, 62, 62, 12)(x, y) and not rect(5, 5, 59, 59, 9)(x, y),
            EDGE if enabled else (170, 170, 170, 160))


def fade(colour, enabled):
    if enabled:
        return colour
    r, g, b, a = colour
    grey = (r + g + b) // 3
    return ((grey + 160) // 2, (grey + 160) // 2, (grey + 160) // 2, a * 2 // 3)


def background_button(name, on, enabled):
    # The dish seen from above on a white (on) or black (off) background.
    c = Canvas(64)
    button_base(c, enabled)
    c.shape(rect(14, 14, 50, 50, 4), fade(WHITE if on else BLACK, enabled))
    c.shape(ring(32, 32, 10, 13), fade((120, 170, 210, 255), enabled))
    c.save(name)


def light_button(name, on, enabled, high):
    # A lamp above (upper light) or below (lower light) the dish line.
    c = Canvas(64)
    button_base(c, enabled)
    lamp_y = 22 if high else 42
    dish_y = 44 if high else 20
    c.shape(rect(14, dish_y - 2, 50, dish_y + 2, 2), fade((200, 210, 220, 255), enabled))
    if on:
        for k in range(8):
            a = math.radians(k * 45)
            c.shape(segment(32 + 11 * math.cos(a), lamp_y + 11 * math.sin(a),
                            32 + 16 * math.cos(a), lamp_y + 16 * math.sin(a), 3), fade((255, 220, 60, 255), enabled))
        c.shape(disc(32, lamp_y, 8), fade((255, 225, 70, 255), enabled))
    else:
        c.shape(ring(32, lamp_y, 6, 8.5), fade((190, 190, 190, 255), enabled))
    c.save(name)


def zoom_control(name):
    # A vertical pill, 47/128 of the square wide, "+" above and "-" below.
    c = Canvas(128)
    w = 128 * 47 / 128
    l, r = 64 - w / 2, 64 + w / 2
    c.shape(rect(l, 2, r, 126, w / 2), PANEL)
    c.shape(segment(64, 64, 64, 64.01, 2), (0, 0, 0, 0))
    c.shape(segment(l + 8, 64, r - 8, 64, 2), (200, 200, 200, 200))
    c.shape(segment(64 - 11, 34, 64 + 11, 34, 6), WHITE)
    c.shape(segment(64, 23, 64, 45, 6), WHITE)
    c.shape(segment(64 - 11, 94, 64 + 11, 94, 6), WHITE)
    c.save(name)


def hourglass(name):
    c = Canvas(128)
    c.shape(disc(64, 64, 62), (255, 255, 255, 200))
    c.shape(rect(34, 18, 94, 26, 3), (90, 60, 30, 255))
    c.shape(rect(34, 102, 94, 110, 3), (90, 60, 30, 255))
    glass = polygon([(40, 26), (88, 26), (68, 64), (88, 102), (40, 102), (60, 64)])
    c.shape(glass, (200, 225, 245, 255))
    c.shape(polygon([(50, 34), (78, 34), (66, 58), (62, 58)]), (225, 180, 80, 255))
    c.shape(polygon([(64, 70), (80, 96), (48, 96)]), (225, 180, 80, 255))
    c.shape(segment(64, 60, 64, 90, 2), (225, 180, 80, 255))
    c.save(name)


def first_disc_badge(name):
    # A ring with the figure 1 in it.
    c = Canvas(96)
    c.shape(disc(48, 48, 20), (255, 255, 255, 230))
    c.shape(ring(48, 48, 17, 21), (220, 40, 40, 255))
    c.shape(rect(46, 36, 52, 60), (220, 40, 40, 255))
    c.shape(polygon([(46, 36), (52, 36), (42, 43), (40, 41)]), (220, 40, 40, 255))
    c.shape(rect(41, 58, 57, 62), (220, 40, 40, 255))
    c.save(name)


def order_arrow(name, start, span, colour):
    # A curved arrow round the dish: where numbering starts and which way it goes.
    c = Canvas(96)
    c.shape(disc(48, 48, 44), (255, 255, 255, 160))
    c.shape(arc(48, 48, 32, 7, start, start + span), colour)
    a = math.radians(start + span)
    tip = (48 + 32 * math.sin(a), 48 - 32 * math.cos(a))
    ahead = math.radians(start + span + 90)
    side = math.radians(start + span)
    ux, uy = math.sin(ahead), -math.cos(ahead)
    vx, vy = math.sin(side), -math.cos(side)
    c.shape(polygon([(tip[0] + 12 * ux, tip[1] + 12 * uy), (tip[0] + 11 * vx, tip[1] + 11 * vy),
                     (tip[0] - 11 * vx, tip[1] - 11 * vy)]), colour)
    c.shape(disc(48 + 32 * math.sin(math.radians(start)), 48 - 32 * math.cos(math.radians(start)), 6), colour)
    c.save(name)


def bitmap_button(name, fill, edge, mark):
    c = Canvas(32)
    c.shape(rect(1, 1, 31, 31, 5), edge)
    c.shape(rect(3, 3, 29, 29, 4), fill)
    # A bold "B".
    c.shape(rect(10, 7, 14, 25), mark)
    c.shape(lambda x, y: ring(15, 11.5, 2, 5.5)(x, y) and x >= 14, mark)
    c.shape(lambda x, y: ring(15, 20.5, 2, 5.5)(x, y) and x >= 14, mark)
    c.save(name)


def main():
    os.makedirs(OUT, exist_ok=True)
    # Background button: on/enabled, on/disabled, off/enabled, off/disabled.
    for name, on, enabled in [(57356, 1, 1), (57370, 1, 0), (57357, 0, 1), (57371, 0, 0)]:
        background_button(str(name), on, enabled)
    for name, on, enabled in [(57355, 1, 1), (57373, 1, 0), (57354, 0, 1), (57372, 0, 0)]:
        light_button(str(name), on, enabled, high=False)
    for name, on, enabled in [(57353, 1, 1), (57375, 1, 0), (57352, 0, 1), (57374, 0, 0)]:
        light_button(str(name), on, enabled, high=True)
    zoom_control("57001")
    hourglass("57003")
    first_disc_badge("182")
    blue, green, orange, purple, teal = (40, 90, 200, 255), (30, 150, 60, 255), (230, 120, 20, 255), (130, 50, 170, 255), (0, 140, 140, 255)
    order_arrow("397", 0, 300, blue)
    order_arrow("398", 30, 280, green)
    order_arrow("399", 60, 260, orange)
    order_arrow("400", 90, 240, purple)
    order_arrow("416", 120, 220, teal)
    grey = (200, 200, 200, 255)
    for suffix, fill, edge, mark in [("U", (240, 240, 240, 255), (120, 120, 120, 255), BLACK),
                                     ("D", (200, 200, 200, 255), (60, 60, 60, 255), BLACK),
                                     ("C", (190, 215, 245, 255), (40, 90, 200, 255), BLACK),
                                     ("X", (235, 235, 235, 255), (180, 180, 180, 255), grey),
                                     ("H", (250, 250, 255, 255), (40, 90, 200, 255), BLACK),
                                     ("CH", (170, 200, 245, 255), (20, 60, 170, 255), BLACK)]:
        bitmap_button("Bold" + suffix, fill, edge, mark)


if __name__ == "__main__":
    sys.exit(main())
