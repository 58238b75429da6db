#!/usr/bin/env python3
"""Writes the artwork of the air-conditioner remote and of the appliance feedback form
into resources/images/: the control ring (panel, ring per mode, inner disc, track light
and mark, seven-segment digits, the degree mark), the icons and backings of the three
ring buttons, and the form's backgrounds, example photo,
add-photo tile and shutter key. Run from the repository root; the SVGs are committed."""

import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "images")
RED = "#b6121a"
GREY = "#808d9d"
LIGHT = "#d5dae0"
MODE_COLOURS = {"close": "#c3c9d1", "auto": "#3fb27f", "cold": "#2f8fe0", "wet": "#2bb3b0",
                "wind": "#63c3e8", "hot": "#f07a2a"}


def write(name, text):
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(text)


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n  {body}\n</svg>\n')


def arc_point(cx, cy, r, theta):
    """A point at angle theta from straight up, counter-clockwise as seen on the screen."""
    return cx - r * math.sin(theta), cy - r * math.cos(theta)


def ring(colour):
    """222 x 180.5: the 270 degree arc open at the bottom, centred at (111, 113)."""
    cx, cy, r = 111, 113, 92
    x0, y0 = arc_point(cx, cy, r, 0.75 * math.pi)
    x1, y1 = arc_point(cx, cy, r, 1.25 * math.pi)
    ticks = []
    for k in range(16):
        t = (0.75 - 0.1 * k) * math.pi
        a = arc_point(cx, cy, r - 15, t)
        b = arc_point(cx, cy, r - 10, t)
        ticks.append(f'<line x1="{a[0]:.2f}" y1="{a[1]:.2f}" x2="{b[0]:.2f}" y2="{b[1]:.2f}" '
                     f'stroke="{GREY}" stroke-width="1.5"/>')
    return svg(222, 180.5, f'<path d="M {x0:.2f} {y0:.2f} A {r} {r} 0 1 1 {x1:.2f} {y1:.2f}" '
                           f'fill="none" stroke="#eef1f4" stroke-width="22" stroke-linecap="round"/>'
                           f'<path d="M {x0:.2f} {y0:.2f} A {r} {r} 0 1 1 {x1:.2f} {y1:.2f}" '
                           f'fill="none" stroke="{colour}" stroke-width="14" '
                           f'stroke-linecap="round"/>' + "".join(ticks))


def panel():
    return svg(292, 335, '<circle cx="146" cy="146" r="140" fill="#ffffff" fill-opacity="0.85" '
                         f'stroke="{LIGHT}" stroke-width="2"/>')


def inner_disc():
    return svg(121, 121, '<circle cx="60.5" cy="60.5" r="58" fill="#f7f8fa" stroke="#e4e7eb" '
                         'stroke-width="3"/><circle cx="60.5" cy="60.5" r="44" fill="#ffffff"/>')


def track_light():
    return svg(36, 36, f'<circle cx="18" cy="18" r="17" fill="{RED}" fill-opacity="0.15"/>'
                       f'<circle cx="18" cy="18" r="12" fill="{RED}" fill-opacity="0.3"/>'
                       f'<circle cx="18" cy="18" r="7" fill="{RED}"/>'
                       '<circle cx="18" cy="18" r="3" fill="#ffffff"/>')


def track_mark():
    return svg(8, 8, f'<circle cx="4" cy="4" r="3.5" fill="{RED}"/>')


SEGMENTS = {"a": (4, 1, 13, 3), "g": (4, 15, 13, 3), "d": (4, 29, 13, 3),
            "f": (1, 3, 3, 12), "b": (17, 3, 3, 12), "e": (1, 17, 3, 12), "c": (17, 17, 3, 12)}
DIGITS = {0: "abcdef", 1: "bc", 2: "abged", 3: "abgcd", 4: "fgbc", 5: "afgcd", 6: "afgedc",
          7: "abc", 8: "abcdefg", 9: "abcdfg"}


def digit(n):
    parts = []
    for s in DIGITS[n]:
        x, y, w, h = SEGMENTS[s]
        parts.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="1.2" fill="#3a3a3a"/>')
    return svg(20.5, 32.5, "".join(parts))


def degree_mark():
    return svg(17.5, 22.5, f'<circle cx="3.5" cy="4" r="2.4" fill="none" stroke="#3a3a3a" '
                           'stroke-width="1.5"/><path d="M 16 9 A 5.5 6.5 0 1 0 16 19" fill="none" '
                           'stroke="#3a3a3a" stroke-width="2"/>')


def icon(body, colour=GREY):
    return svg(40, 40, body.replace("C0", colour))


def wind_bars(n):
    bars = []
    for i in range(3):
        h = 10 + 8 * i
        fill = RED if i < n else LIGHT
        bars.append(f'<rect x="{7 + 10 * i}" y="{34 - h}" width="7" height="{h}" rx="2" '
                    f'fill="{fill}"/>')
    return svg(40, 40, "".join(bars))


def snowflake():
    lines = []
    for k in range(3):
        a = math.radians(90 + 60 * k)
        x0, y0 = 20 + 15 * math.cos(a), 20 + 15 * math.sin(a)
        x1, y1 = 20 - 15 * math.cos(a), 20 - 15 * math.sin(a)
        lines.append(f'<line x1="{x0:.2f}" y1="{y0:.2f}" x2="{x1:.2f}" y2="{y1:.2f}" '
                     f'stroke="C0" stroke-width="3" stroke-linecap="round"/>')
    return icon("".join(lines), MODE_COLOURS["cold"])


def droplet():
    return icon('<path d="M 20 5 C 26 14 31 20 31 26 A 11 11 0 0 1 9 26 C 9 20 14 14 20 5 Z" '
                'fill="C0"/>', MODE_COLOURS["wet"])


def fan():
    blades = []
    for k in range(3):
        blades.append(f'<path d="M 20 20 C 14 12 18 5 24 6 C 28 8 27 14 20 20 Z" fill="C0" '
                      f'transform="rotate({120 * k} 20 20)"/>')
    return icon("".join(blades) + '<circle cx="20" cy="20" r="3" fill="#ffffff"/>',
                MODE_COLOURS["wind"])


def sun():
    rays = "".join(f'<line x1="20" y1="3" x2="20" y2="8" stroke="C0" stroke-width="3" '
                   f'stroke-linecap="round" transform="rotate({45 * k} 20 20)"/>' for k in range(8))
    return icon(rays + '<circle cx="20" cy="20" r="8" fill="C0"/>', MODE_COLOURS["hot"])


def auto_icon():
    return icon('<circle cx="20" cy="20" r="15" fill="none" stroke="C0" stroke-width="3"/>'
                '<path d="M 13 28 L 20 11 L 27 28 M 15.5 22 L 24.5 22" fill="none" stroke="C0" '
                'stroke-width="3" stroke-linejoin="round"/>', MODE_COLOURS["auto"])


def swing(open_):
    louvres = []
    for i in range(3):
        y = 10 + 9 * i
        if open_:
            louvres.append(f'<line x1="8" y1="{y}" x2="32" y2="{y + 6}" stroke="{RED}" '
                           f'stroke-width="3" stroke-linecap="round"/>')
        else:
            louvres.append(f'<line x1="8" y1="{y + 3}" x2="32" y2="{y + 3}" stroke="{GREY}" '
                           f'stroke-width="3" stroke-linecap="round"/>')
    return svg(40, 40, "".join(louvres))


def half_round(w, h, pressed):
    fill = "#f6e3e3" if pressed else "#ffffff"
    stroke = RED if pressed else LIGHT
    r = h / 2
    return svg(w, h, f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="{r - 1}" '
                     f'fill="{fill}" stroke="{stroke}" stroke-width="2"/>')


def field_background():
    return svg(100, 35, '<rect x="0.5" y="0.5" width="99" height="34" rx="4" fill="#ffffff" '
                        f'stroke="{LIGHT}"/>')


def content_background():
    return svg(100, 130, '<rect x="0.5" y="0.5" width="99" height="129" rx="4" fill="#ffffff" '
                         f'stroke="{LIGHT}"/>')


def example_photo():
    """A remote control lying on a table."""
    keys = "".join(f'<circle cx="{38 + 12 * (i % 3)}" cy="{52 + 12 * (i // 3)}" r="4" '
                   f'fill="{GREY}"/>' for i in range(9))
    return svg(120, 120, '<rect width="120" height="120" fill="#e9ecef"/>'
                         '<rect x="28" y="10" width="44" height="100" rx="12" fill="#2f3338"/>'
                         f'<circle cx="50" cy="28" r="6" fill="{RED}"/>' + keys)


def add_photo():
    return svg(120, 120, '<rect x="1" y="1" width="118" height="118" rx="4" fill="#ffffff" '
                         'stroke="#c3c9d1" stroke-width="2" stroke-dasharray="6 4"/>'
                         '<path d="M 60 34 L 60 66 M 44 50 L 76 50" stroke="#c3c9d1" '
                         'stroke-width="4" stroke-linecap="round"/>')


def shutter(pressed):
    inner = "#d5dae0" if pressed else "#ffffff"
    return svg(60, 60, '<circle cx="30" cy="30" r="28" fill="none" stroke="#ffffff" '
                       f'stroke-width="4"/><circle cx="30" cy="30" r="22" fill="{inner}"/>')


def main():
    write("remote_air_pan_bg", panel())
    for name, colour in MODE_COLOURS.items():
        write(f"remote_air_circle_{name}", ring(colour))
    write("remote_air_circle_bg", inner_disc())
    write("remote_air_trackLight", track_light())
    write("remote_air_trackImage", track_mark())
    for n in range(10):
        write(f"air_{n}", digit(n))
    write("remote_air_temperature_state", degree_mark())
    for n in (1, 2, 3):
        write(f"remote_air_windspeed_{n}", wind_bars(n))
    write("remote_air_windspeed_auto", auto_icon())
    write("remote_air_mode_cold", snowflake())
    write("remote_air_mode_wet", droplet())
    write("remote_air_mode_wind", fan())
    write("remote_air_mode_hot", sun())
    write("remote_air_windswing_close", swing(False))
    write("remote_air_windswing_open", swing(True))
    write("air_banyuan_small_n", half_round(75, 45, False))
    write("air_banyuan_small_h", half_round(75, 45, True))
    write("air_banyuan_n", half_round(95, 57, False))
    write("air_banyuan_h", half_round(95, 57, True))
    # tv_power_n / tv_power_h come from appliance_keys.py (the same key as the TV screen's).
    write("more_feedback_phone_background", field_background())
    write("more_feedback_content_background", content_background())
    write("more_feedback_example", example_photo())
    write("more_feedback_add", add_photo())
    write("more_feedback_camera_n", shutter(False))
    write("more_feedback_camera_h", shutter(True))


if __name__ == "__main__":
    main()
