#!/usr/bin/env python3
"""Writes a large random survey for timing the surface builder.

usage: make_bench_survey.py FOLDER NAME POINTS [--constraints]

FOLDER/NAME.xyz holds POINTS random points over a 10 km square, written as the CAD
host writes them (Windows line ends, blank-separated "x y z" with three decimals).
With --constraints it also writes NAME.bnd, two boundaries (the western and the
eastern half of the square, a little inside it), and NAME.brk, 100 wavy break
lines of 100 segments each (10,000 segments) that do not cross.
"""
import math
import os
import random
import sys

SIZE = 10000.0


def ground(x, y):
    return 100.0 + 0.01 * x + 5.0 * math.sin(y / 50.0)


def write_points(path, count):
    random.seed(2)
    with open(path, "w", newline="") as out:
        lines = []
        for _ in range(count):
            x = random.uniform(0.0, SIZE)
            y = random.uniform(0.0, SIZE)
            lines.append("%.3f %.3f %.3f\r\n" % (x, y, ground(x, y)))
            if len(lines) == 100000:
                out.writelines(lines)
                lines = []
        out.writelines(lines)


def write_vertex(out, x, y, z):
    out.write("%.3f %.3f %.3f\r\n" % (x, y, z))


def write_boundaries(path):
    with open(path, "w", newline="") as out:
        for x0, x1 in ((20.0, 4990.0), (5010.0, 9980.0)):
            out.write("ZONA_INC\r\n")
            for x, y in ((x0, 20.0), (x1, 20.0), (x1, 9980.0), (x0, 9980.0), (x0, 20.0)):
                write_vertex(out, x, y, ground(x, y))


def write_breaklines(path):
    with open(path, "w", newline="") as out:
        for road in range(100):
            out.write("BREAKLINE\r\n")
            for k in range(101):
                x = 50.0 + k * 99.0
                y = 45.0 + road * 99.0 + 20.0 * math.sin(x / 700.0 + road)
                write_vertex(out, x, y, ground(x, y) + 1.0)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    folder, name, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    os.makedirs(folder, exist_ok=True)
    base = os.path.join(folder, name)
    write_points(base + ".xyz", count)
    if "--constraints" in sys.argv[4:]:
        write_boundaries(base + ".bnd")
        write_breaklines(base + ".brk")


if __name__ == "__main__":
    main()
