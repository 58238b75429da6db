#!/usr/bin/env python3
"""Writes the artwork of the appliance remote screens into resources/images/: key icons
(TV, set-top box, DVD, projector, fan, amplifier), the number-pad keys, the volume and
channel bars, the DVD pad key, the wide text key, the fan pad with its rotor, and the
amplifier's volume pad with its two nine-picture sequences. Run from the repository
root; the SVGs are committed."""

import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "images")
RED = "#b6121a"
GREY = "#808d9d"
LINE = "#d5dae0"
PINK = "#f6e3e3"


def write(name, text):
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(text)


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n  {body}\n</svg>\n')


def text(x, y, s, size, fill, weight="normal"):
    return (f'<text x="{x}" y="{y}" font-family="DejaVu Sans" font-size="{size}" '
            f'font-weight="{weight}" text-anchor="middle" fill="{fill}">{s}</text>')


def stroke(d, c, w=3):
    return (f'<path d="{d}" fill="none" stroke="{c}" stroke-width="{w}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


# Icons on a 40 x 40 grid, drawn in one colour.
def icon_power(c):
    return (stroke("M14 11 A12 12 0 1 0 26 11", c) + stroke("M20 6 L20 19", c))


def icon_back(c):
    return stroke("M15 10 L8 17 L15 24", c) + stroke("M8 17 L25 17 A8 8 0 0 1 25 33 L16 33", c)


def icon_menu(c):
    return "".join(stroke(f"M9 {y} L31 {y}", c) for y in (11, 20, 29))


def icon_home(c):
    return stroke("M7 20 L20 8 L33 20", c) + stroke("M11 17 L11 32 L29 32 L29 17", c) + \
        stroke("M17 32 L17 24 L23 24 L23 32", c)


def icon_more(c):
    return "".join(f'<circle cx="{x}" cy="20" r="3.5" fill="{c}"/>' for x in (9, 20, 31))


def icon_number(c):
    return text(20, 27, "123", 15, c, "bold")


def icon_signal(c):
    return (f'<rect x="7" y="9" width="26" height="18" rx="2" fill="none" stroke="{c}" '
            f'stroke-width="3"/>' + stroke("M20 27 L20 32 M13 32 L27 32", c))


def icon_mute(c):
    return (f'<path d="M7 15 L13 15 L20 9 L20 31 L13 25 L7 25 Z" fill="{c}"/>' +
            stroke("M25 15 L33 25 M33 15 L25 25", c))


def icon_pre(c):
    return f'<path d="M30 9 L14 20 L30 31 Z" fill="{c}"/>' + stroke("M10 9 L10 31", c)


def icon_next(c):
    return f'<path d="M10 9 L26 20 L10 31 Z" fill="{c}"/>' + stroke("M30 9 L30 31", c)


def icon_rewind(c):
    return f'<path d="M20 10 L5 20 L20 30 Z M35 10 L20 20 L35 30 Z" fill="{c}"/>'


def icon_forward(c):
    return f'<path d="M5 10 L20 20 L5 30 Z M20 10 L35 20 L20 30 Z" fill="{c}"/>'


def icon_timing(c):
    return (f'<circle cx="20" cy="21" r="13" fill="none" stroke="{c}" stroke-width="3"/>' +
            stroke("M20 13 L20 21 L26 25", c))


def icon_playpause(c):
    return (f'<path d="M8 10 L22 20 L8 30 Z" fill="{c}"/>' +
            stroke("M27 11 L27 29 M33 11 L33 29", c))


def icon(body):
    return svg(40, 40, body)


def round_key_with(body_fn, pressed, size=70):
    r = size / 2
    fill = PINK if pressed else "#ffffff"
    ring = RED if pressed else LINE
    c = RED if pressed else GREY
    inner = body_fn(c)
    s = size * 0.5 / 40
    off = size * 0.25
    return svg(size, size, f'<circle cx="{r}" cy="{r}" r="{r - 1.5}" fill="{fill}" '
                           f'stroke="{ring}" stroke-width="3"/>'
                           f'<g transform="translate({off} {off}) scale({s})">{inner}</g>')


def bar(label, lit):
    """A 273 x 117 capsule with a minus end, a label and a plus end."""
    w, h = 273, 117
    r = h / 2
    parts = [f'<rect x="2" y="2" width="{w - 4}" height="{h - 4}" rx="{r - 2}" fill="#ffffff" '
             f'stroke="{LINE}" stroke-width="3"/>']
    if lit == "left":
        parts.append(f'<path d="M {r} 4 A {r - 4} {r - 4} 0 0 0 {r} {h - 4} L {w / 3} {h - 4} '
                     f'L {w / 3} 4 Z" fill="{PINK}"/>')
    if lit == "right":
        parts.append(f'<path d="M {w - r} 4 A {r - 4} {r - 4} 0 0 1 {w - r} {h - 4} '
                     f'L {2 * w / 3} {h - 4} L {2 * w / 3} 4 Z" fill="{PINK}"/>')
    cl = RED if lit == "left" else GREY
    cr = RED if lit == "right" else GREY
    parts.append(stroke(f"M{r - 16} {r} L{r + 16} {r}", cl, 6))
    parts.append(stroke(f"M{w - r - 16} {r} L{w - r + 16} {r} M{w - r} {r - 16} L{w - r} {r + 16}",
                        cr, 6))
    parts.append(text(w / 2, r + 10, label, 28, GREY, "bold"))
    return svg(w, h, "\n  ".join(parts))


def wide_key(pressed, w=274, h=120, fill_n="#ffffff"):
    fill = PINK if pressed else fill_n
    ring = RED if pressed else LINE
    return svg(w, h, f'<rect x="2" y="2" width="{w - 4}" height="{h - 4}" rx="{(h - 4) / 2}" '
                     f'fill="{fill}" stroke="{ring}" stroke-width="3"/>')


def dvd_pop_key(pressed):
    fill = RED if pressed else "#6f7d8e"
    return svg(125, 125, f'<rect x="2" y="2" width="121" height="121" rx="20" fill="{fill}"/>')


def fan_pad():
    w, h = 518, 558
    return svg(w, h, f'<rect x="3" y="3" width="{w - 6}" height="{h - 6}" rx="60" fill="#ffffff" '
                     f'stroke="{LINE}" stroke-width="4"/>')


def fan_disc():
    return svg(266, 266, f'<circle cx="133" cy="133" r="130" fill="#eef1f4" stroke="{LINE}" '
                         f'stroke-width="4"/>')


def fan_rotor():
    blades = []
    for k in range(3):
        a = k * 120
        blades.append(f'<path d="M133 133 C 110 80, 120 40, 150 30 C 175 60, 160 100, 133 133 Z" '
                      f'fill="{GREY}" opacity="0.85" transform="rotate({a} 133 133)"/>')
    blades.append(f'<circle cx="133" cy="133" r="16" fill="{RED}"/>')
    return svg(266, 266, "".join(blades))


def fan_guard():
    rings = "".join(f'<circle cx="133" cy="133" r="{r}" fill="none" stroke="{LINE}" '
                    f'stroke-width="2"/>' for r in (60, 95, 126))
    spokes = "".join(stroke(f"M133 133 L{133 + 126 * math.cos(math.radians(a)):.1f} "
                            f"{133 + 126 * math.sin(math.radians(a)):.1f}", LINE, 2)
                     for a in range(0, 360, 45))
    return svg(266, 266, rings + spokes)


def amp_pad():
    w, h = 871, 813
    return svg(w, h, f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="110" fill="#ffffff" '
                     f'stroke="{LINE}" stroke-width="6"/>'
                     f'<circle cx="{w / 2}" cy="{h / 2 - 40}" r="250" fill="#f3f5f7" '
                     f'stroke="{LINE}" stroke-width="4"/>')


def amp_half(plus, pressed):
    c = RED if pressed else GREY
    fill = PINK if pressed else "#ffffff"
    mark = "M22 35 L48 35" + (" M35 22 L35 48" if plus else "")
    return svg(70, 70, f'<circle cx="35" cy="35" r="33" fill="{fill}" stroke="{RED if pressed else LINE}" '
                       f'stroke-width="3"/>' + stroke(mark, c, 5))


def amp_level(n, plus):
    """Picture n (1 … 9) of a sequence: a ring of nine segments, n of them lit, with the
    sign in the middle; the plus sequence lights clockwise, the minus one anticlockwise."""
    parts = [f'<circle cx="135" cy="135" r="128" fill="#ffffff" stroke="{LINE}" stroke-width="3"/>']
    for k in range(9):
        a0 = -225 + k * 30 if plus else 45 - k * 30
        a1 = a0 + 24 if plus else a0 - 24
        lit = k < n
        r = 108
        p0 = (135 + r * math.cos(math.radians(a0)), 135 + r * math.sin(math.radians(a0)))
        p1 = (135 + r * math.cos(math.radians(a1)), 135 + r * math.sin(math.radians(a1)))
        sweep = 1 if plus else 0
        parts.append(f'<path d="M {p0[0]:.1f} {p0[1]:.1f} A {r} {r} 0 0 {sweep} {p1[0]:.1f} '
                     f'{p1[1]:.1f}" fill="none" stroke="{RED if lit else LINE}" stroke-width="18" '
                     f'stroke-linecap="round"/>')
    parts.append(text(135, 160, "+" if plus else "−", 80, RED, "bold"))
    return svg(270, 270, "\n  ".join(parts))


ICONS = {
    "tv_power": icon_power, "tv_back": icon_back, "tv_menu": icon_menu, "tv_home": icon_home,
    "tabbar_item_more": icon_more, "stb_number": icon_number, "proj_signal": icon_signal,
    "remote_power_mute": icon_mute, "remote_dvd_next": icon_next,
    "remote_dvd_slower": icon_rewind, "remote_dvd_faster": icon_forward,
    "fan_timing": icon_timing, "remote_power_playpause": icon_playpause,
    "remote_power_pre": icon_pre, "remote_power_next": icon_next,
}


def main():
    for name, fn in ICONS.items():
        write(f"{name}_n", icon(fn(GREY)))
        write(f"{name}_h", icon(fn(RED)))
    # The previous key's highlighted picture carries the name the screen asks for.
    write("remote_dvd_pre_n", icon(icon_pre(GREY)))
    write("remote_dvd_pre_pre_h", icon(icon_pre(RED)))
    # Pad keys are whole keys: backing and icon in one picture.
    for name, fn in (("tv_signal", icon_signal), ("tv_mute", icon_mute)):
        write(f"{name}_n", round_key_with(fn, False))
        write(f"{name}_h", round_key_with(fn, True))
    for d in range(10):
        digit = lambda c, d=d: text(20, 30, str(d), 26, c, "bold")
        write(f"remote_number_{d}_n", round_key_with(digit, False))
        write(f"remote_number_{d}_h", round_key_with(digit, True))
    for name, label in (("tv_volum", "VOL"), ("tv_channel", "CH")):
        write(f"{name}_n", bar(label, None))
        write(f"{name}_h_left", bar(label, "left"))
        write(f"{name}_h_right", bar(label, "right"))
    write("fan_long_btn_n", wide_key(False))
    write("fan_long_btn_h", wide_key(True))
    write("dvd_pop_btn_n", dvd_pop_key(False))
    write("dvd_pop_btn_h", dvd_pop_key(True))
    write("fan_pan_background", fan_pad())
    write("fan_pan_inner_image", fan_disc())
    write("fan_pan_animotor", fan_rotor())
    write("fan_pan_handrail", fan_guard())
    write("remote_power_pan_bg", amp_pad())
    for plus in (False, True):
        sign = "plus" if plus else "minus"
        write(f"remote_power_volum_{sign}_n", amp_half(plus, False))
        write(f"remote_power_volum_{sign}_h", amp_half(plus, True))
    for n in range(1, 10):
        write(f"powerIncre_{n:03d}", amp_level(n, True))
        write(f"powerdecre_{n:03d}", amp_level(10 - n, False))


if __name__ == "__main__":
    main()
