#!/usr/bin/env python3
"""Writes the points artwork into resources/images/: the picture of the points toast (a
gold coin with a star, 40 x 40 pt), the my-points panel's medal and tiles, and the
history rows' coloured badges. Run from the repository root; the SVGs are committed."""

from home_icons import write


def coin():
    star = ("M20 9.5 L22.9 16.1 L30 16.7 L24.6 21.4 L26.3 28.4 L20 24.6 "
            "L13.7 28.4 L15.4 21.4 L10 16.7 L17.1 16.1 Z")
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">\n'
            '  <circle cx="20" cy="20" r="19" fill="#f5b81c"/>\n'
            '  <circle cx="20" cy="20" r="15.5" fill="none" stroke="#fff3c4" stroke-width="1.6"/>\n'
            f'  <path d="{star}" fill="#ffffff"/>\n'
            '</svg>\n')


def medal():
    # The my-points panel's picture (126 x 160 pt): a ribbon under a round medal whose
    # upper part holds the points total.
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="126" height="160" viewBox="0 0 126 160">\n'
            '  <path d="M38 96 L24 156 L44 146 L54 160 L63 112 Z" fill="#f3c13a"/>\n'
            '  <path d="M88 96 L102 156 L82 146 L72 160 L63 112 Z" fill="#e0a81e"/>\n'
            '  <circle cx="63" cy="64" r="60" fill="#ffffff" fill-opacity="0.16"/>\n'
            '  <circle cx="63" cy="64" r="52" fill="none" stroke="#ffffff" stroke-opacity="0.85" '
            'stroke-width="3"/>\n'
            '  <circle cx="63" cy="64" r="44" fill="#f5b81c"/>\n'
            '  <circle cx="63" cy="64" r="38" fill="none" stroke="#fff3c4" stroke-width="1.6"/>\n'
            '  <text x="63" y="100" font-family="Helvetica" font-size="11" fill="#fff3c4" '
            'text-anchor="middle">POINTS</text>\n'
            '</svg>\n')


def circle():
    # The tiles' ring, 100 x 100 pt.
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">\n'
            '  <circle cx="50" cy="50" r="47" fill="#ffffff" fill-opacity="0.12" stroke="#ffffff" '
            'stroke-width="2.5"/>\n'
            '</svg>\n')


def tile_icon(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">\n'
            f'  {body}\n</svg>\n')


MALL = ('<path d="M8 14 H32 L30 35 H10 Z" fill="none" stroke="#ffffff" stroke-width="2.6" '
        'stroke-linejoin="round"/><path d="M14 17 V11 A6 6 0 0 1 26 11 V17" fill="none" '
        'stroke="#ffffff" stroke-width="2.6" stroke-linecap="round"/>')
RECORD = ('<rect x="9" y="5" width="22" height="30" rx="2.5" fill="none" stroke="#ffffff" '
          'stroke-width="2.6"/><path d="M14 13 H26 M14 20 H26 M14 27 H21" stroke="#ffffff" '
          'stroke-width="2.6" stroke-linecap="round"/>')

BADGES = {"integral_orange": "#f39a1e", "integral_purple": "#9b59b6", "integral_yellow": "#e6b800",
          "integral_blue": "#3498db", "integral_red": "#e74c3c", "integral_green": "#27ae60"}


def badge(colour):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="50" height="20" viewBox="0 0 50 20">\n'
            f'  <rect width="50" height="20" rx="10" fill="{colour}"/>\n'
            '</svg>\n')


def main():
    write("integral_toast", coin())
    write("my_integral_bg", medal())
    write("integral_circle", circle())
    write("integral_mall", tile_icon(MALL))
    write("integral_record", tile_icon(RECORD))
    for name, colour in BADGES.items():
        write(name, badge(colour))


if __name__ == "__main__":
    main()
