#!/usr/bin/env python3
"""Writes the artwork of the settings, help and about pages into resources/images/: the
introduction's app icon (a phone over a house in the accent red), the rules that frame
the app's name, and the corner picture the version sits on. Run from the repository
root; the SVGs are committed. The FAQ's fold arrows are the TV pad's "arrow_right" and
"arrow_down" (tv_remote_screen.py), drawn grey by the page."""

from home_icons import RED, write

def svg(w, h, body, extra=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}"{extra}>\n  {body}\n</svg>\n')


ICON = f"""<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#d52a33"/><stop offset="1" stop-color="{RED}"/></linearGradient></defs>
  <rect x="2" y="2" width="80" height="80" rx="18" fill="url(#g)"/>
  <path d="M20 42 L42 22 L64 42" fill="none" stroke="white" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>
  <path d="M26 40 L26 62 L58 62 L58 40" fill="none" stroke="white" stroke-width="5" stroke-linejoin="round"/>
  <rect x="36" y="44" width="12" height="18" rx="2" fill="white"/>
  <circle cx="42" cy="49" r="2" fill="{RED}"/>
  <path d="M62 18 Q68 24 62 30 M67 13 Q77 24 67 35" fill="none" stroke="white" stroke-width="3" stroke-linecap="round"/>"""

RULE = svg(100, 6, f'<rect x="0" y="2.5" width="100" height="1" fill="{RED}" fill-opacity="0.5"/>'
                   f'\n  <circle cx="50" cy="3" r="2" fill="{RED}" fill-opacity="0.7"/>',
           ' preserveAspectRatio="none"')

CORNER = svg(109, 92, f'<path d="M109 0 L109 92 L0 92 Q40 80 70 45 Q92 20 109 0 Z" fill="{RED}"/>'
                      '\n  <path d="M109 18 Q92 40 78 58" fill="none" stroke="white" '
                      'stroke-opacity="0.25" stroke-width="3" stroke-linecap="round"/>')


def main():
    write("more_introduce_icon", svg(84, 84, ICON))
    write("more_introduce_showline", RULE)
    write("more_introduce_showdown", CORNER)


if __name__ == "__main__":
    main()
