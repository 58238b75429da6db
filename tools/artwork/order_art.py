#!/usr/bin/env python3
"""Writes the order pages' artwork into resources/images/: the order icons by kind
(order_*), the points order's status steps, the rating key of the order list's bar and
the four rating levels, each normal (_n, grey outline) and chosen (_h, red). Run from the
repository root; the SVGs are committed."""

import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "images")
RED = "#b6121a"
GREY = "#9e9e9e"


def write(name, text):
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(text)


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')


# Order icons: 60 x 60, a soft tile with a glyph drawn in a 32 x 32 box.
ICONS = {
    "order_install": ("#e8f5e9", "#2e7d32",
                      '<rect x="3" y="6" width="26" height="16" rx="2" fill="none" stroke="{c}" stroke-width="2.6"/>'
                      '<path d="M11 29 L21 29 M16 22 L16 29" stroke="{c}" stroke-width="2.6" stroke-linecap="round"/>'
                      '<path d="M16 9 L16 18 M12 14 L16 18 L20 14" fill="none" stroke="{c}" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/>'),
    "order_clean": ("#e3f2fd", "#1e88e5",
                    '<path d="M16 3 C11 10 7 15 7 20 A9 9 0 0 0 25 20 C25 15 21 10 16 3 Z" fill="none" stroke="{c}" stroke-width="2.6" stroke-linejoin="round"/>'
                    '<path d="M12 21 A4 4 0 0 0 16 25" fill="none" stroke="{c}" stroke-width="2.2" stroke-linecap="round"/>'),
    "order_integral": ("#fff8e1", "#f9a825",
                       '<circle cx="16" cy="16" r="12" fill="none" stroke="{c}" stroke-width="2.6"/>'
                       '<path d="M16 9 L18 14 L23 14 L19 17.5 L20.5 23 L16 19.8 L11.5 23 L13 17.5 L9 14 L14 14 Z" fill="{c}"/>'),
    "order_saidan": ("#fce4ec", "#c2185b",
                     '<path d="M5 10 L27 10 L25 28 L7 28 Z" fill="none" stroke="{c}" stroke-width="2.6" stroke-linejoin="round"/>'
                     '<path d="M11 10 A5 5 0 0 1 21 10" fill="none" stroke="{c}" stroke-width="2.6"/>'),
    "order_maintence": ("#fff3e0", "#ef6c00",
                        '<path d="M22 4 A7 7 0 0 0 15 14 L4 25 A2.5 2.5 0 0 0 8 29 L19 18 A7 7 0 0 0 28 11 L23 14 L19 13 L18 9 Z" fill="none" stroke="{c}" stroke-width="2.4" stroke-linejoin="round"/>'),
}

# Rating levels: 50 x 50 faces; the mouth and brows tell the level.
MOUTHS = {
    "comments_good": '<path d="M16 29 Q25 38 34 29" fill="none" stroke="{c}" stroke-width="2.6" stroke-linecap="round"/>',
    "comments_ok": '<path d="M17 31 L33 31" stroke="{c}" stroke-width="2.6" stroke-linecap="round"/>',
    "comments_bad": '<path d="M16 34 Q25 26 34 34" fill="none" stroke="{c}" stroke-width="2.6" stroke-linecap="round"/>',
    "comments_very_bad": '<path d="M15 35 Q25 24 35 35" fill="none" stroke="{c}" stroke-width="2.6" stroke-linecap="round"/>'
                         '<path d="M14 15 L21 18 M36 15 L29 18" stroke="{c}" stroke-width="2.2" stroke-linecap="round"/>',
}


def face(color, fill, mouth):
    return svg(50, 50,
               f'  <circle cx="25" cy="25" r="22.5" fill="{fill}" stroke="{color}" stroke-width="2.5"/>\n'
               f'  <circle cx="18" cy="21" r="2.6" fill="{color}"/><circle cx="32" cy="21" r="2.6" fill="{color}"/>\n'
               f'  {mouth.format(c=color)}')


def main():
    for name, (ground, color, glyph) in ICONS.items():
        write(name, svg(60, 60, f'  <rect x="2" y="2" width="56" height="56" rx="12" fill="{ground}"/>\n'
                                f'  <g transform="translate(14 14)">{glyph.format(c=color)}</g>'))
    write("order_status_off", svg(30, 30, f'  <circle cx="15" cy="15" r="12" fill="white" stroke="{GREY}" stroke-width="2.5"/>'))
    write("order_status_on", svg(30, 30,
        f'  <circle cx="15" cy="15" r="13" fill="{RED}"/>\n'
        '  <path d="M9 15.5 L13.5 20 L21.5 11" fill="none" stroke="white" stroke-width="2.8" stroke-linecap="round" stroke-linejoin="round"/>'))
    write("comments_icon", svg(18, 18,
        '  <path d="M2 3 L16 3 Q17 3 17 4 L17 12 Q17 13 16 13 L8 13 L4 16.5 L5 13 L2 13 Q1 13 1 12 L1 4 Q1 3 2 3 Z" fill="none" stroke="white" stroke-width="1.6" stroke-linejoin="round"/>\n'
        '  <path d="M9 5.2 L10 7.4 L12.3 7.6 L10.5 9.1 L11.1 11.3 L9 10.1 L6.9 11.3 L7.5 9.1 L5.7 7.6 L8 7.4 Z" fill="white"/>'))
    for name, mouth in MOUTHS.items():
        write(name + "_n", face(GREY, "white", mouth))
        write(name + "_h", face(RED, "#fdecea", mouth))


if __name__ == "__main__":
    main()
