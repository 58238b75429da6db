#!/usr/bin/env python3
"""Writes the artwork of the appliance remote keys into resources/images/: the grid key
(remote_model_btn_*), the round key backings (remote_normal_button_*,
remote_power_playpause_bg_*), the direction wheel (tv_steering_wheel_*) and the arrows of
the extension panel's handle (remote_extend_access_*). Run from the repository root; the
SVGs are committed."""

import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "images")
RED = "#b6121a"
GREY = "#808d9d"


def write(name, text):
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(text)


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n  {body}\n</svg>\n')


def grid_key(pressed):
    fill = "#f6e3e3" if pressed else "#ffffff"
    stroke = RED if pressed else "#d5dae0"
    return svg(110, 48, f'<rect x="1" y="1" width="108" height="46" rx="23" fill="{fill}" '
                        f'stroke="{stroke}" stroke-width="2"/>')


def round_key(pressed, size=70):
    r = size / 2
    fill = "#f6e3e3" if pressed else "#ffffff"
    stroke = RED if pressed else "#d5dae0"
    return svg(size, size, f'<circle cx="{r}" cy="{r}" r="{r - 1.5}" fill="{fill}" '
                           f'stroke="{stroke}" stroke-width="3"/>')


def wheel(pressed):
    """A 200 x 200 wheel: OK circle of radius 45 and four sectors split on the diagonals."""
    c, outer, inner = 100, 98, 45
    parts = [f'<circle cx="{c}" cy="{c}" r="{outer}" fill="#ffffff" stroke="#d5dae0" '
             f'stroke-width="3"/>']
    # Sectors by their middle angle, measured on the screen (0 = right, clockwise).
    sectors = {"right": 0, "down": 90, "left": 180, "up": 270}
    for name, mid in sectors.items():
        a0, a1 = math.radians(mid - 45), math.radians(mid + 45)
        p = lambda r, a: f"{c + r * math.cos(a):.2f} {c + r * math.sin(a):.2f}"
        fill = "#f6e3e3" if pressed == name else "none"
        parts.append(f'<path d="M {p(inner, a0)} L {p(outer - 2, a0)} A {outer - 2} {outer - 2} 0 0 1 '
                     f'{p(outer - 2, a1)} L {p(inner, a1)} A {inner} {inner} 0 0 0 {p(inner, a0)} Z" '
                     f'fill="{fill}" stroke="#e4e7eb" stroke-width="1.5"/>')
        # The arrow of the sector.
        am = math.radians(mid)
        tip, base, half = 84, 70, math.radians(8)
        parts.append(f'<path d="M {p(tip, am)} L {p(base, am - half)} L {p(base, am + half)} Z" '
                     f'fill="{RED if pressed == name else GREY}"/>')
    ok_fill = "#f6e3e3" if pressed == "ok" else "#ffffff"
    parts.append(f'<circle cx="{c}" cy="{c}" r="{inner - 1}" fill="{ok_fill}" '
                 f'stroke="{RED if pressed == "ok" else "#d5dae0"}" stroke-width="2"/>')
    parts.append(f'<text x="{c}" y="{c + 7}" font-family="DejaVu Sans" font-size="20" '
                 f'text-anchor="middle" fill="{RED if pressed == "ok" else GREY}">OK</text>')
    return svg(200, 200, "\n  ".join(parts))


def arrow(up):
    d = "M1 7 L7.5 1 L14 7" if up else "M1 1 L7.5 7 L14 1"
    return svg(15, 8, f'<path d="{d}" fill="none" stroke="{GREY}" stroke-width="1.8" '
                      f'stroke-linecap="round" stroke-linejoin="round"/>')


def main():
    write("remote_model_btn_n", grid_key(False))
    write("remote_model_btn_h", grid_key(True))
    write("remote_normal_button_n", round_key(False))
    write("remote_normal_button_h", round_key(True))
    write("remote_power_playpause_bg_n", round_key(False, 100))
    write("remote_power_playpause_bg_h", round_key(True, 100))
    write("tv_steering_wheel_n", wheel(None))
    for part in ("ok", "up", "down", "left", "right"):
        write(f"tv_steering_wheel_h_{part}", wheel(part))
    write("remote_extend_access_up", arrow(True))
    write("remote_extend_access_down", arrow(False))


if __name__ == "__main__":
    main()
