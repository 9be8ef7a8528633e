#!/usr/bin/env python3
"""Writes the bundled sample survey: samples/hillside.{xyz,bnd,brk,exc}.

A hillside of about 400 m by 300 m surveyed with a few thousand scattered points,
a road cut into the slope (its two edges as break lines), an irregular boundary
and a pond left out of the surface as an exclusion zone. The files are written as
the CAD host writes them: Windows line ends, blank-separated "x y z" lines, block
keywords before each polyline. Run it once; its output is committed.
"""
import math
import os
import random

random.seed(20240517)
X0, Y0 = 356200.0, 4717400.0  # a projected origin, as real surveys have
WIDTH, HEIGHT = 400.0, 300.0
ROAD_HALF_WIDTH = 4.0
POND = (250.0, 90.0, 22.0, 14.0)  # centre x, y and semi-axes, local metres


def ground(x, y):
    """The natural ground: a slope rising to the north-east with a spur and a gully."""
    z = 412.0 + 0.11 * x + 0.16 * y
    z += 9.0 * math.exp(-((x - 120) ** 2 + (y - 210) ** 2) / 4000.0)
    z -= 6.0 * math.exp(-((x - 300) ** 2) / 900.0 - ((y - 160) ** 2) / 20000.0)
    return z


def road_centre(t):
    """The road's centre line, t from 0 to 1: a gentle S across the slope."""
    x = 20.0 + 350.0 * t
    y = 60.0 + 160.0 * t + 30.0 * math.sin(2 * math.pi * t)
    return x, y


def road_level(t):
    """The road climbs steadily, cutting into the slope and filling the gully."""
    x0, y0 = road_centre(0.0)
    x1, y1 = road_centre(1.0)
    return ground(x0, y0) + (ground(x1, y1) - ground(x0, y0)) * t


def road_edges(samples=60):
    left, right = [], []
    for i in range(samples + 1):
        t = i / samples
        x, y = road_centre(t)
        dx, dy = road_centre(min(t + 1e-3, 1.0))[0] - road_centre(max(t - 1e-3, 0.0))[0], \
            road_centre(min(t + 1e-3, 1.0))[1] - road_centre(max(t - 1e-3, 0.0))[1]
        length = math.hypot(dx, dy)
        nx, ny = -dy / length, dx / length
        z = road_level(t)
        left.append((x + nx * ROAD_HALF_WIDTH, y + ny * ROAD_HALF_WIDTH, z))
        right.append((x - nx * ROAD_HALF_WIDTH, y - ny * ROAD_HALF_WIDTH, z))
    return left, right


def distance_to_road(x, y, centre):
    return min(math.hypot(x - cx, y - cy) for cx, cy in centre)


def in_pond(x, y):
    cx, cy, a, b = POND
    return ((x - cx) / a) ** 2 + ((y - cy) / b) ** 2 <= 1.0


def boundary():
    """An irregular outline a little inside the surveyed area, clockwise from the south-west."""
    local = [(5, 15), (5, 280), (120, 295), (260, 288), (395, 270), (392, 120), (360, 8), (180, 4), (5, 15)]
    return [(x, y, ground(x, y)) for x, y in local]


def pond():
    cx, cy, a, b = POND
    water = ground(cx, cy) - 1.5
    return [(cx + a * math.cos(2 * math.pi * k / 24), cy + b * math.sin(2 * math.pi * k / 24), water)
            for k in range(24)]


def main():
    left, right = road_edges()
    centre = [road_centre(i / 400) for i in range(401)]
    points = []
    while len(points) < 3000:
        x, y = random.uniform(0, WIDTH), random.uniform(0, HEIGHT)
        if distance_to_road(x, y, centre) < ROAD_HALF_WIDTH + 1.0:
            continue  # the road's surface comes from its edges
        points.append((x, y, ground(x, y) + random.gauss(0, 0.05)))
    # Shots taken on the road edges without a level: the edges' own elevations replace them.
    for k in (10, 30, 50):
        points.append((left[k][0], left[k][1], -999.0))

    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.path.join(here, "..", "samples")

    def line(x, y, z):
        return "%.3f %.3f %.3f\r\n" % (X0 + x, Y0 + y, z)

    def write(name, text):
        with open(os.path.join(folder, name), "w", newline="") as f:
            f.write(text)

    write("hillside.xyz", "".join(line(*p) for p in points))
    write("hillside.bnd", "ZONA_INC\r\n" + "".join(line(*p) for p in boundary()))
    write("hillside.brk", "".join("BREAKLINE\r\n" + "".join(line(*p) for p in edge) for edge in (left, right)))
    write("hillside.exc", "ZONA_EXC\r\n" + "".join(line(*p) for p in pond()))


if __name__ == "__main__":
    main()
