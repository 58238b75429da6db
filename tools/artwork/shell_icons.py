#!/usr/bin/env python3
"""Writes the app shell artwork into resources/images/: the tab bar icons (grey normal,
accent red highlighted), the left menu (background, title bar, add button, sync and voice
glyphs, chosen mark, remote type icons left_NN), the default user picture, the login logo,
the navigation menu button (white, for the red bar) and the empty remote picture. Run
from the repository root; the SVGs are committed."""

import os

from home_icons import GLYPHS, RED, write

GREY = "#8e8e93"


def svg(w, h, body, extra=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}"{extra}>\n  {body}\n</svg>\n')


# Tab glyphs in a 30 x 30 box; {c} is the colour, {f} the fill of solid parts.
TABS = {
    "tabbar_item_remote": """<rect x="9" y="2.5" width="12" height="25" rx="3" fill="{f}" stroke="{c}" stroke-width="1.8"/>
  <circle cx="15" cy="8" r="2.2" fill="none" stroke="{k}" stroke-width="1.5"/>
  <path d="M12.5 14 L17.5 14 M12.5 18 L17.5 18 M12.5 22 L17.5 22" stroke="{k}" stroke-width="1.5" stroke-linecap="round"/>""",
    "tab_serve": """<path d="M5 11 L15 4 L25 11 L25 25 Q25 26.5 23.5 26.5 L6.5 26.5 Q5 26.5 5 25 Z" fill="{f}" stroke="{c}" stroke-width="1.8" stroke-linejoin="round"/>
  <path d="M11 17 Q15 21.5 19 17" fill="none" stroke="{k}" stroke-width="1.8" stroke-linecap="round"/>""",
    "tab_mine": """<circle cx="15" cy="10" r="5.5" fill="{f}" stroke="{c}" stroke-width="1.8"/>
  <path d="M4.5 27 Q4.5 18 15 18 Q25.5 18 25.5 27 Z" fill="{f}" stroke="{c}" stroke-width="1.8" stroke-linejoin="round"/>""",
}


def tab_icon(name, highlighted):
    colour = RED if highlighted else GREY
    fill = RED if highlighted else "none"
    inner = "white" if highlighted else GREY
    return svg(30, 30, TABS[name].format(c=colour, f=fill, k=inner))


def gradient(w, h, top, bottom, extra_body=""):
    return svg(w, h,
               f'<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
               f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
               f'</linearGradient></defs>\n  <rect width="{w}" height="{h}" fill="url(#g)"/>{extra_body}',
               ' preserveAspectRatio="none"')


def left_type_icon(type_id):
    # The appliance glyph in white inside a soft ring, for the dark left menu.
    return svg(35, 35,
               '<circle cx="17.5" cy="17.5" r="16.5" fill="#ffffff" fill-opacity="0.08" '
               'stroke="#ffffff" stroke-opacity="0.55" stroke-width="1.2"/>\n'
               '  <g transform="translate(6.5 6.5) scale(0.55)">\n  '
               + GLYPHS[type_id].format(c="white").replace('fill="white"', 'fill="#2a2a2e"')
               + "\n  </g>")


def main():
    for name in TABS:
        write(f"{name}_n", tab_icon(name, False))
        write(f"{name}_h", tab_icon(name, True))
    for t in GLYPHS:
        write(f"left_{t}", left_type_icon(t))
    write("left_background", gradient(375, 667, "#34343a", "#17171a"))
    write("left_title_bacground",
          gradient(375, 48, "#45454b", "#2e2e33",
                   f'\n  <rect y="46" width="375" height="2" fill="{RED}" opacity="0.85"/>'))
    write("left_btn_add", svg(212, 40,
          '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
          f'<stop offset="0" stop-color="#d0262e"/><stop offset="1" stop-color="{RED}"/>'
          '</linearGradient></defs>\n'
          '  <rect x="0.5" y="0.5" width="211" height="39" rx="20" fill="url(#g)"/>'))
    write("left_icon_selected", svg(22, 22,
          f'<circle cx="11" cy="11" r="10" fill="{RED}"/>\n'
          '  <path d="M6.2 11.3 L9.6 14.6 L15.8 7.8" fill="none" stroke="white" stroke-width="2" '
          'stroke-linecap="round" stroke-linejoin="round"/>'))
    write("left_syn", svg(26, 26,
          '<path d="M20.5 9.5 A8.5 8.5 0 0 0 5.2 10" fill="none" stroke="white" stroke-width="2" stroke-linecap="round"/>\n'
          '  <path d="M21 4.5 L21 10 L15.5 10" fill="none" stroke="white" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>\n'
          '  <path d="M5.5 16.5 A8.5 8.5 0 0 0 20.8 16" fill="none" stroke="white" stroke-width="2" stroke-linecap="round"/>\n'
          '  <path d="M5 21.5 L5 16 L10.5 16" fill="none" stroke="white" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>'))
    write("left_voice", svg(10, 17.5,
          '<rect x="2.6" y="0.8" width="4.8" height="9.4" rx="2.4" fill="white"/>\n'
          '  <path d="M1 7.6 Q1 12.6 5 12.6 Q9 12.6 9 7.6 M5 12.6 L5 16.6 M2.6 16.6 L7.4 16.6" '
          'fill="none" stroke="white" stroke-width="1.3" stroke-linecap="round"/>'))
    write("userpic_default", svg(46, 46,
          '<circle cx="23" cy="23" r="22" fill="#d8d8dc"/>\n'
          '  <circle cx="23" cy="18" r="8" fill="#a4a4ab"/>\n'
          '  <path d="M8.5 39.5 Q10.5 29 23 29 Q35.5 29 37.5 39.5 A22 22 0 0 1 8.5 39.5 Z" '
          'fill="#a4a4ab"/>\n'
          '  <circle cx="23" cy="23" r="22" fill="none" stroke="white" stroke-width="1.5"/>'))
    write("login_logo", svg(80, 80,
          '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
          f'<stop offset="0" stop-color="#d42a32"/><stop offset="1" stop-color="{RED}"/>'
          '</linearGradient></defs>\n'
          '  <rect x="2" y="2" width="76" height="76" rx="18" fill="url(#g)"/>\n'
          '  <path d="M20 38 L40 21 L60 38 L60 59 Q60 61 58 61 L22 61 Q20 61 20 59 Z" fill="none" '
          'stroke="white" stroke-width="4" stroke-linejoin="round"/>\n'
          '  <path d="M33 47 Q40 40 47 47 M29 42 Q40 31 51 42" fill="none" stroke="white" '
          'stroke-width="3" stroke-linecap="round"/>\n  <circle cx="40" cy="52" r="2.6" fill="white"/>'))
    write("nav_left_menu", svg(22, 22,
          '<path d="M3 5 L19 5 M3 11 L19 11 M3 17 L19 17" stroke="white" stroke-width="2" '
          'stroke-linecap="round"/>'))
    write("remote_placeholder", svg(120, 120,
          '<circle cx="60" cy="60" r="58" fill="#f2f2f4"/>\n'
          '  <rect x="44" y="20" width="32" height="80" rx="9" fill="white" stroke="#b8b8be" stroke-width="2.5"/>\n'
          f'  <circle cx="60" cy="34" r="5" fill="none" stroke="{RED}" stroke-width="2.5"/>\n'
          '  <circle cx="60" cy="57" r="9" fill="none" stroke="#b8b8be" stroke-width="2.2"/>\n'
          '  <path d="M52 77 L56 77 M64 77 L68 77 M52 86 L56 86 M64 86 L68 86" stroke="#b8b8be" '
          'stroke-width="2.5" stroke-linecap="round"/>'))


if __name__ == "__main__":
    main()
