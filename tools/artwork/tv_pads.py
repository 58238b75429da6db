#!/usr/bin/env python3
"""Writes the artwork of the TV remote's pads and overlays into resources/images/: the
remote backdrop tile, the standby ring and start button, the swipe arrow, the motion
remote's wheel and back arrow, the photo pad's push hint, and the screenshot sheet's
close button, failure picture and share icons. Run from the repository root; the SVGs
are committed."""

import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "images")
RED = "#b6121a"


def write(name, w, h, body):
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
                f'viewBox="0 0 {w} {h}">\n  {body}\n</svg>\n')


# A dark tile with a faint diagonal weave.
write("default_remote_bg", 24, 24,
      '<rect width="24" height="24" fill="#26272b"/>'
      '<path d="M0 24 L24 0 M-6 6 L6 -6 M18 30 L30 18" stroke="#2d2e33" stroke-width="3"/>')

# Standby: a thin ring and the start button (up and pressed).
write("remote_dgtv_circle", 230, 230,
      '<circle cx="115" cy="115" r="112" fill="none" stroke="#ffffff" stroke-opacity="0.18" '
      'stroke-width="3"/><circle cx="115" cy="115" r="96" fill="none" stroke="#ffffff" '
      'stroke-opacity="0.08" stroke-width="10"/>')


def power(fill, glyph):
    return (f'<circle cx="70" cy="70" r="66" fill="{fill}"/>'
            f'<path d="M 49 49 A 30 30 0 1 0 91 49" fill="none" stroke="{glyph}" '
            f'stroke-width="8" stroke-linecap="round"/>'
            f'<line x1="70" y1="34" x2="70" y2="70" stroke="{glyph}" stroke-width="8" '
            f'stroke-linecap="round"/>')


write("remote_dgtv_startUp", 140, 140, power(RED, "#ffffff"))
write("remote_dgtv_startDown", 140, 140, power("#7e0c12", "#f1c6c8"))

# The swipe acknowledgement: an arrow pointing right (turned for the other directions).
write("remote_swip_tip", 90, 50,
      '<path d="M5 17 H55 V4 L86 25 L55 46 V33 H5 Z" fill="#ffffff"/>')

# Motion remote: a steering wheel (drawn upright; the overlay turns it a quarter) and a
# back arrow.
spokes = "".join(
    f'<line x1="120" y1="120" x2="{120 + 92 * math.cos(math.radians(a)):.1f}" '
    f'y2="{120 + 92 * math.sin(math.radians(a)):.1f}" stroke="#d9d9d9" stroke-width="14" '
    f'stroke-linecap="round"/>' for a in (90, 210, 330))
write("gravity_wheel", 240, 240,
      '<circle cx="120" cy="120" r="104" fill="none" stroke="#e6e6e6" stroke-width="18"/>'
      + spokes + f'<circle cx="120" cy="120" r="28" fill="{RED}"/>'
      '<rect x="112" y="8" width="16" height="22" rx="4" fill="#b6121a"/>')
write("gravity_back", 30, 30,
      '<path d="M20 4 L8 15 L20 26" fill="none" stroke="#ffffff" stroke-width="3.5" '
      'stroke-linecap="round" stroke-linejoin="round"/>')

# Photo pad hint: a finger's path upwards.
write("remote_img_pushTip", 44, 50,
      '<path d="M22 4 L8 20 H17 V46 H27 V20 H36 Z" fill="#ffffff" fill-opacity="0.9"/>')

# Screenshot sheet.
write("ss_delete", 34, 34,
      '<circle cx="17" cy="17" r="15" fill="#ffffff"/>'
      '<path d="M11 11 L23 23 M23 11 L11 23" stroke="#444444" stroke-width="2.6" '
      'stroke-linecap="round"/>')
write("ss_fail", 120, 96,
      '<rect x="8" y="8" width="104" height="70" rx="6" fill="#f2f2f2" stroke="#c8c8c8" '
      'stroke-width="2"/><path d="M20 66 L46 38 L62 54 L74 44 L100 66 Z" fill="#d6d6d6"/>'
      '<circle cx="84" cy="28" r="8" fill="#d6d6d6"/>'
      f'<circle cx="96" cy="76" r="14" fill="{RED}"/>'
      '<path d="M90 70 L102 82 M102 70 L90 82" stroke="#ffffff" stroke-width="3" '
      'stroke-linecap="round"/>')


def share(name, colour, glyph):
    write(name, 50, 50, f'<circle cx="25" cy="25" r="24" fill="{colour}"/>{glyph}')


share("ss_wxfriend", "#2dbb4c",
      '<ellipse cx="21" cy="22" rx="11" ry="9" fill="#ffffff"/>'
      '<ellipse cx="30" cy="29" rx="9" ry="7.5" fill="#ffffff" stroke="#2dbb4c" stroke-width="1.5"/>')
share("ss_wxcircle", "#5a9d3a",
      '<circle cx="25" cy="25" r="11" fill="none" stroke="#ffffff" stroke-width="4"/>'
      '<circle cx="25" cy="25" r="3.5" fill="#ffffff"/>')
share("ss_weibo", "#e0413a",
      '<ellipse cx="23" cy="28" rx="12" ry="8.5" fill="#ffffff"/>'
      '<circle cx="22" cy="29" r="3" fill="#e0413a"/>'
      '<path d="M31 14 A 8 8 0 0 1 38 22" fill="none" stroke="#ffffff" stroke-width="2.5"/>')
share("ss_QQ", "#2f8ee0",
      '<ellipse cx="25" cy="24" rx="9" ry="11" fill="#ffffff"/>'
      '<ellipse cx="25" cy="36" rx="11" ry="3" fill="#ffffff"/>'
      '<circle cx="21.5" cy="21" r="1.8" fill="#2f8ee0"/><circle cx="28.5" cy="21" r="1.8" '
      'fill="#2f8ee0"/>')
