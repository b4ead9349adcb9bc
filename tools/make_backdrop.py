#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the sample party's backdrop picture: examples/prizes/backdrop.png.

    tools/make_backdrop.py [OUTPUT]

A warm, light ground with confetti and streamers along the edges, calm in
the middle where the names and the prize appear. 1920 x 1080; the stage
shows its middle on narrower windows. Needs Pillow (python3-pil).
"""

import math
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFilter

WIDTH, HEIGHT = 1920, 1080
SCALE = 2  # drawn at twice the size, then scaled down, for smooth edges
COLOURS = [(230, 57, 70), (244, 162, 97), (233, 196, 106), (42, 157, 143),
           (69, 123, 157), (155, 93, 229), (241, 91, 181)]


def ground():
    """A vertical gradient from cream at the top to pale gold at the bottom."""
    top, bottom = (255, 250, 240), (250, 231, 196)
    column = Image.new("RGB", (1, HEIGHT * SCALE))
    for y in range(HEIGHT * SCALE):
        t = y / (HEIGHT * SCALE - 1)
        column.putpixel((0, y), tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
    return column.resize((WIDTH * SCALE, HEIGHT * SCALE))


def near_edge(rng):
    """A point in the outer band of the picture, away from the middle."""
    while True:
        x, y = rng.uniform(0, WIDTH), rng.uniform(0, HEIGHT)
        dx, dy = abs(x - WIDTH / 2) / (WIDTH / 2), abs(y - HEIGHT / 2) / (HEIGHT / 2)
        if max(dx, dy) > 0.72 or (dx > 0.55 and dy > 0.55):
            return x, y


def glow(rng):
    """Soft round lights, blurred, as a layer to lay over the ground."""
    layer = Image.new("RGBA", (WIDTH, HEIGHT), (0, 0, 0, 0))
    draw = ImageDraw.Draw(layer)
    for _ in range(40):
        x, y = near_edge(rng)
        r = rng.uniform(30, 110)
        colour = rng.choice(COLOURS)
        draw.ellipse((x - r, y - r, x + r, y + r), fill=colour + (50,))
    return layer.filter(ImageFilter.GaussianBlur(18)).resize((WIDTH * SCALE, HEIGHT * SCALE))


def confetti(draw, rng):
    for _ in range(420):
        x, y = near_edge(rng)
        x, y = x * SCALE, y * SCALE
        colour = rng.choice(COLOURS)
        w, h = rng.uniform(8, 18) * SCALE, rng.uniform(4, 8) * SCALE
        angle = rng.uniform(0, math.pi)
        c, s = math.cos(angle), math.sin(angle)
        corners = [(x + c * dx - s * dy, y + s * dx + c * dy)
                   for dx, dy in ((-w / 2, -h / 2), (w / 2, -h / 2), (w / 2, h / 2), (-w / 2, h / 2))]
        if rng.random() < 0.3:
            r = h * 0.8
            draw.ellipse((x - r, y - r, x + r, y + r), fill=colour)
        else:
            draw.polygon(corners, fill=colour)


def streamers(draw, rng):
    """Wavy ribbons hanging from the top corners."""
    for corner in (0, 1):
        for k in range(5):
            colour = COLOURS[(k * 2 + corner) % len(COLOURS)]
            x0 = (40 + k * 55) if corner == 0 else (WIDTH - 40 - k * 55)
            length = rng.uniform(260, 420)
            phase = rng.uniform(0, math.pi * 2)
            points = []
            for i in range(60):
                t = i / 59
                y = t * length
                x = x0 + math.sin(phase + t * 7) * 18 * (0.3 + t)
                points.append((x * SCALE, y * SCALE))
            draw.line(points, fill=colour, width=7 * SCALE, joint="curve")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "examples", "prizes", "backdrop.png")
    rng = random.Random(20261214)
    picture = ground().convert("RGBA")
    picture.alpha_composite(glow(rng))
    draw = ImageDraw.Draw(picture)
    streamers(draw, rng)
    confetti(draw, rng)
    picture = picture.convert("RGB").resize((WIDTH, HEIGHT), Image.LANCZOS)
    picture.save(output, optimize=True)


if __name__ == "__main__":
    main()
