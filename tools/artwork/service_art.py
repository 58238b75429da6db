#!/usr/bin/env python3
"""Writes the service tab's artwork into resources/images/: the tile icons the default
layout document and the local stand-in's document name (sev_*), the banner placeholder
(serv_ad1), the accessories of the single-entry and movie rows, the "new" corner mark, the
bar's positioning icon and the red-packet button of the bar. Run from the repository root;
the SVGs are committed."""

import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "images")
RED = "#b6121a"


def write(name, text):
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(text)


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')


# Round icons of the multi-entry row: 47 x 47, a coloured disc with a white glyph drawn in a
# 24 x 24 box.
ROUND = {
    "sev_film": ("#e53935", '<rect x="2" y="5" width="20" height="14" rx="2" fill="none" stroke="white" stroke-width="2"/>'
                 '<path d="M2 9 L22 9 M2 15 L22 15 M7 5 L7 9 M12 5 L12 9 M17 5 L17 9 M7 15 L7 19 M12 15 L12 19 M17 15 L17 19" stroke="white" stroke-width="1.6"/>'),
    "sev_tv": ("#b6121a", '<rect x="2" y="4" width="20" height="13" rx="2" fill="none" stroke="white" stroke-width="2"/>'
               '<path d="M8 21 L16 21 M12 17 L12 21" stroke="white" stroke-width="2" stroke-linecap="round"/>'
               '<path d="M10 8 L15 10.5 L10 13 Z" fill="white"/>'),
    "sev_media": ("#1e88e5", '<rect x="2" y="4" width="20" height="16" rx="2" fill="none" stroke="white" stroke-width="2"/>'
                  '<circle cx="8" cy="9.5" r="2" fill="white"/>'
                  '<path d="M3 18 L9 13 L13 16 L17 11 L21 16" fill="none" stroke="white" stroke-width="2" stroke-linejoin="round"/>'),
    "sev_community": ("#fb8c00", '<path d="M3 5 L21 5 Q22 5 22 6 L22 15 Q22 16 21 16 L10 16 L5 20 L6 16 L3 16 Q2 16 2 15 L2 6 Q2 5 3 5 Z" fill="none" stroke="white" stroke-width="2" stroke-linejoin="round"/>'
                      '<circle cx="7.5" cy="10.5" r="1.4" fill="white"/><circle cx="12" cy="10.5" r="1.4" fill="white"/><circle cx="16.5" cy="10.5" r="1.4" fill="white"/>'),
}

# Square icons of the flow row: 75 x 75, a soft tile with a glyph drawn in a 40 x 40 box.
SQUARE = {
    "sev_clean": ("#e3f2fd", "#1e88e5",
                  '<path d="M20 4 C14 13 9 19 9 25 A11 11 0 0 0 31 25 C31 19 26 13 20 4 Z" fill="none" stroke="{c}" stroke-width="3" stroke-linejoin="round"/>'
                  '<path d="M15 26 A5 5 0 0 0 20 31" fill="none" stroke="{c}" stroke-width="2.5" stroke-linecap="round"/>'),
    "sev_repair": ("#fff3e0", "#ef6c00",
                   '<path d="M27 5 A9 9 0 0 0 18 17 L5 30 A3 3 0 0 0 10 35 L23 22 A9 9 0 0 0 35 13 L29 17 L24 16 L23 11 Z" fill="none" stroke="{c}" stroke-width="3" stroke-linejoin="round"/>'),
    "sev_install": ("#e8f5e9", "#2e7d32",
                    '<rect x="5" y="9" width="30" height="19" rx="2.5" fill="none" stroke="{c}" stroke-width="3"/>'
                    '<path d="M14 35 L26 35 M20 28 L20 35" stroke="{c}" stroke-width="3" stroke-linecap="round"/>'
                    '<path d="M20 13 L20 23 M15 18 L20 23 L25 18" fill="none" stroke="{c}" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round"/>'),
    "sev_store": ("#fce4ec", "#c2185b",
                  '<path d="M5 14 L8 5 L32 5 L35 14 Z" fill="none" stroke="{c}" stroke-width="3" stroke-linejoin="round"/>'
                  '<path d="M7 14 L7 35 L33 35 L33 14" fill="none" stroke="{c}" stroke-width="3" stroke-linejoin="round"/>'
                  '<rect x="16" y="23" width="8" height="12" fill="none" stroke="{c}" stroke-width="2.5"/>'),
    "sev_log": ("#ede7f6", "#5e35b1",
                '<rect x="7" y="4" width="26" height="32" rx="3" fill="none" stroke="{c}" stroke-width="3"/>'
                '<path d="M13 13 L27 13 M13 20 L27 20 M13 27 L21 27" stroke="{c}" stroke-width="3" stroke-linecap="round"/>'),
}


# More single-entry rows of the local stand-in's document, each 28 x 20 in the ink of
# sev_agreement: a wrench (installation and repair), a card with a tick (warranty cards), a
# bag (the mall) and a gift (activities).
LINE_INK = "#22359e"
LINE = {
    "sev_line_repair":
        '  <path d="M17.5 2.5 A4.5 4.5 0 0 0 12.8 8.3 L6.5 14.6 A1.6 1.6 0 0 0 8.8 16.9 L15.1 10.6 '
        'A4.5 4.5 0 0 0 20.9 5.9 L18.3 8.5 L15.9 8.1 L15.5 5.7 Z" fill="none" stroke="{c}" '
        'stroke-width="1.8" stroke-linejoin="round"/>',
    "sev_line_warranty":
        '  <rect x="5" y="3" width="18" height="14" rx="2" fill="none" stroke="{c}" stroke-width="2"/>\n'
        '  <path d="M10 10 L13 13 L18 7" fill="none" stroke="{c}" stroke-width="2" '
        'stroke-linecap="round" stroke-linejoin="round"/>',
    "sev_line_mall":
        '  <path d="M8 7 L20 7 L21 18 L7 18 Z" fill="none" stroke="{c}" stroke-width="2" '
        'stroke-linejoin="round"/>\n'
        '  <path d="M11 9 L11 5.5 A3 3 0 0 1 17 5.5 L17 9" fill="none" stroke="{c}" '
        'stroke-width="1.8" stroke-linecap="round"/>',
    "sev_line_activity":
        '  <rect x="7" y="8" width="14" height="10" rx="1" fill="none" stroke="{c}" stroke-width="2"/>\n'
        '  <path d="M6 8 L22 8 M14 8 L14 18" stroke="{c}" stroke-width="2"/>\n'
        '  <path d="M14 8 C11 3 8 4 9.5 6.5 C10.5 8 14 8 14 8 C14 8 17.5 8 18.5 6.5 C20 4 17 3 14 8 Z" '
        'fill="none" stroke="{c}" stroke-width="1.6" stroke-linejoin="round"/>',
}


def round_icon(color, glyph):
    return svg(47, 47, f'  <circle cx="23.5" cy="23.5" r="23.5" fill="{color}"/>\n'
                       f'  <g transform="translate(11.5 11.5)">{glyph}</g>')


def square_icon(ground, color, glyph):
    return svg(75, 75, f'  <rect x="12" y="12" width="51" height="51" rx="12" fill="{ground}"/>\n'
                       f'  <g transform="translate(17.5 17.5)">{glyph.format(c=color)}</g>')


def main():
    for name, (color, glyph) in ROUND.items():
        write(name, round_icon(color, glyph))
    for name, (ground, color, glyph) in SQUARE.items():
        write(name, square_icon(ground, color, glyph))
    # Single-entry row: a page with a seal, 28 x 20.
    write("sev_agreement", svg(28, 20,
        '  <rect x="6" y="1" width="14" height="18" rx="1.5" fill="none" stroke="#22359e" stroke-width="2"/>\n'
        '  <path d="M9 6 L17 6 M9 10 L17 10" stroke="#22359e" stroke-width="1.6" stroke-linecap="round"/>\n'
        '  <circle cx="20" cy="14" r="4" fill="#22359e"/>'))
    for name, glyph in LINE.items():
        write(name, svg(28, 20, glyph.format(c=LINE_INK)))
    # Movie row: a TV with a play mark, 31 x 28.
    write("sev_tvroq", svg(31, 28,
        f'  <rect x="1.5" y="2" width="28" height="19" rx="3" fill="none" stroke="{RED}" stroke-width="2.5"/>\n'
        f'  <path d="M9 26 L22 26" stroke="{RED}" stroke-width="2.5" stroke-linecap="round"/>\n'
        f'  <path d="M12.5 7 L20 11.5 L12.5 16 Z" fill="{RED}"/>'))
    write("server_accessory", svg(12, 20,
        '  <path d="M2 2 L10 10 L2 18" fill="none" stroke="#9aa0b4" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round"/>'))
    write("sev_tvroq_accessory", svg(54, 43,
        f'  <rect x="1" y="7" width="52" height="29" rx="14.5" fill="{RED}"/>\n'
        '  <text x="20" y="26.5" font-family="Noto Sans CJK SC, sans-serif" font-size="13" font-weight="bold" fill="white" text-anchor="middle">去看</text>\n'
        '  <path d="M38 15 L44 21.5 L38 28" fill="none" stroke="white" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round"/>'))
    write("server_corner_new", svg(38, 38,
        f'  <path d="M0 0 L38 0 L38 38 Z" fill="{RED}"/>\n'
        '  <text x="26" y="15" font-family="DejaVu Sans, sans-serif" font-size="9" font-weight="bold" fill="white" text-anchor="middle" transform="rotate(45 26 12)">NEW</text>'))
    write("navibar_icon_positioning", svg(14, 18,
        '  <path d="M7 1 A6 6 0 0 1 13 7 C13 11 7 17 7 17 C7 17 1 11 1 7 A6 6 0 0 1 7 1 Z" fill="none" stroke="white" stroke-width="1.8" stroke-linejoin="round"/>\n'
        '  <circle cx="7" cy="7" r="2.2" fill="white"/>'))
    # Outlined in gold: it stands on the red navigation bar.
    write("red_packet", svg(48, 60,
        '  <rect x="2" y="2" width="44" height="56" rx="6" fill="#d32f2f"/>\n'
        '  <path d="M2 20 Q24 34 46 20 L46 8 Q46 2 40 2 L8 2 Q2 2 2 8 Z" fill="#b71c1c"/>\n'
        '  <rect x="2" y="2" width="44" height="56" rx="6" fill="none" stroke="#ffe082" stroke-width="2.5"/>\n'
        '  <circle cx="24" cy="27" r="8" fill="#ffca28"/>\n'
        '  <text x="24" y="31" font-family="Noto Sans CJK SC, sans-serif" font-size="10" font-weight="bold" fill="#b71c1c" text-anchor="middle">開</text>'))
    write("serv_ad1", svg(750, 300,
        '  <defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">\n'
        '    <stop offset="0" stop-color="#b6121a"/><stop offset="1" stop-color="#f0753e"/></linearGradient></defs>\n'
        '  <rect width="750" height="300" fill="url(#g)"/>\n'
        '  <circle cx="660" cy="60" r="150" fill="white" fill-opacity="0.08"/>\n'
        '  <circle cx="720" cy="280" r="90" fill="white" fill-opacity="0.08"/>\n'
        '  <g transform="translate(520 95)"><rect x="0" y="0" width="150" height="96" rx="10" fill="none" stroke="white" stroke-width="9"/>'
        '<path d="M55 124 L95 124 M75 96 L75 124" stroke="white" stroke-width="9" stroke-linecap="round"/>'
        '<path d="M62 28 L98 48 L62 68 Z" fill="white"/></g>\n'
        '  <text x="60" y="135" font-family="Noto Sans CJK SC, sans-serif" font-size="52" font-weight="bold" fill="white">家庭影院 一键投屏</text>\n'
        '  <text x="62" y="195" font-family="Noto Sans CJK SC, sans-serif" font-size="30" fill="white" fill-opacity="0.9">手机选片，电视播放</text>'))


if __name__ == "__main__":
    main()
