# 2D shapes by signed distance (negative inside, in pixels), drawn with one pixel of
# anti-aliasing: the UI skin's rounded panels and its icons.
import math


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def rounded_box(cx, cy, hw, hh, r):
    """A box of half sizes hw, hh with corners rounded by r."""
    def d(x, y):
        qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def box(cx, cy, hw, hh):
    return rounded_box(cx, cy, hw, hh, 0)


def segment(ax, ay, bx, by, r):
    """A stroke of width 2r from a to b with round ends."""
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy
    def d(x, y):
        t = 0 if ll == 0 else max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / ll))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - r
    return d


def polygon(points):
    """A closed polygon (any winding)."""
    n = len(points)
    def d(x, y):
        best, inside = float("inf"), False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[i - 1]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            ll = ex * ex + ey * ey
            t = 0 if ll == 0 else max(0, min(1, (wx * ex + wy * ey) / ll))
            best = min(best, math.hypot(wx - ex * t, wy - ey * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        return -best if inside else best
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def ring(cx, cy, r, width):
    c = circle(cx, cy, r)
    return lambda x, y: abs(c(x, y)) - width / 2


def coverage(d):
    """How much of a pixel a shape covers at signed distance d from its edge."""
    return 0.0 if d >= 0.5 else 1.0 if d <= -0.5 else 0.5 - d


def star(cx, cy, outer, inner, points=5):
    pts = []
    for i in range(points * 2):
        a = math.pi * i / points - math.pi / 2
        r = outer if i % 2 == 0 else inner
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)
