#!/usr/bin/env python3
"""Writes the mall's placeholder pictures into resources/images/: the goods picture shown
until a goods thumbnail loads ("icon_logo_bg", 133 x 100, the app's house mark on a soft
grey card) and the accessory offer's picture ("moments_list_default_image", 60 x 60, a
shopping bag). Run from the repository root; the SVGs are committed."""

from home_icons import RED, write


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n  {body}\n</svg>\n')


GOODS = f"""<rect x="0.5" y="0.5" width="132" height="99" rx="4" fill="#f4f4f4" stroke="#e2e2e2"/>
  <g transform="translate(46.5 30)" opacity="0.55">
    <path d="M4 20 L20 5 L36 20" fill="none" stroke="{RED}" stroke-width="3.5" stroke-linecap="round" stroke-linejoin="round"/>
    <path d="M8.5 18 L8.5 36 L31.5 36 L31.5 18" fill="none" stroke="{RED}" stroke-width="3.5" stroke-linejoin="round"/>
    <rect x="16" y="23" width="8" height="13" rx="1.5" fill="{RED}"/>
  </g>"""

BAG = f"""<rect x="0.5" y="0.5" width="59" height="59" rx="6" fill="#f6f6f6" stroke="#e4e4e4"/>
  <path d="M17 22 L43 22 L45 46 L15 46 Z" fill="none" stroke="#b5b5b5" stroke-width="2.4" stroke-linejoin="round"/>
  <path d="M23 26 L23 19 Q23 13 30 13 Q37 13 37 19 L37 26" fill="none" stroke="#b5b5b5" stroke-width="2.4" stroke-linecap="round"/>
  <circle cx="30" cy="35" r="3" fill="{RED}" fill-opacity="0.6"/>"""


def main():
    write("icon_logo_bg", svg(133, 100, GOODS))
    write("moments_list_default_image", svg(60, 60, BAG))


if __name__ == "__main__":
    main()
