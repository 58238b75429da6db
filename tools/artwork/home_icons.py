#!/usr/bin/env python3
"""Writes the remote-setup artwork into resources/images/: the appliance type icons
(add_type_NN_n / _h), the code-set trial panel (home_learn_*) and the send light
(remote_indicator_light_*). Run from the repository root; the SVGs are committed."""

import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "images")
RED = "#b6121a"

# Glyphs drawn in a 40 x 40 box centred in the icon; {c} is the stroke colour.
GLYPHS = {
    1: """<rect x="4" y="7" width="32" height="21" rx="2.5" fill="none" stroke="{c}" stroke-width="2.4"/>
  <path d="M14 33 L26 33 M20 28 L20 33" stroke="{c}" stroke-width="2.4" stroke-linecap="round"/>""",
    2: """<rect x="3" y="14" width="34" height="13" rx="2.5" fill="none" stroke="{c}" stroke-width="2.4"/>
  <circle cx="9" cy="20.5" r="1.8" fill="{c}"/><path d="M15 20.5 L31 20.5" stroke="{c}" stroke-width="2.2" stroke-linecap="round"/>
  <path d="M8 27 L8 30 M32 27 L32 30" stroke="{c}" stroke-width="2.2" stroke-linecap="round"/>""",
    3: """<rect x="3" y="9" width="34" height="14" rx="3" fill="none" stroke="{c}" stroke-width="2.4"/>
  <path d="M8 18 L32 18" stroke="{c}" stroke-width="2" stroke-linecap="round"/>
  <path d="M12 27 Q10 30 12 33 M20 27 Q18 30 20 33 M28 27 Q26 30 28 33" fill="none" stroke="{c}" stroke-width="2" stroke-linecap="round"/>""",
    4: """<circle cx="20" cy="20" r="14" fill="none" stroke="{c}" stroke-width="2.4"/>
  <circle cx="20" cy="20" r="4" fill="none" stroke="{c}" stroke-width="2.2"/>
  <path d="M20 9 A11 11 0 0 1 31 20" fill="none" stroke="{c}" stroke-width="1.6" stroke-linecap="round"/>""",
    5: """<circle cx="20" cy="17" r="2.6" fill="{c}"/>
  <path d="M20 14 C17 6 24 3 25 9 C25.5 12 22 14 20 14 Z M22.8 18.5 C30 22 27 29 22.5 25.5 C20.5 23.5 21.5 20 22.8 18.5 Z M17.3 18.7 C12 24 6 20 10.5 16.5 C13 15 16 16.5 17.3 18.7 Z" fill="none" stroke="{c}" stroke-width="2" stroke-linejoin="round"/>
  <path d="M20 20 L20 34 M14 35 L26 35" stroke="{c}" stroke-width="2.4" stroke-linecap="round"/>""",
    6: """<rect x="3" y="11" width="34" height="18" rx="2.5" fill="none" stroke="{c}" stroke-width="2.4"/>
  <circle cx="12" cy="20" r="4.5" fill="none" stroke="{c}" stroke-width="2.2"/><circle cx="28" cy="20" r="4.5" fill="none" stroke="{c}" stroke-width="2.2"/>
  <path d="M12 20 L14 17.5 M28 20 L30 17.5" stroke="{c}" stroke-width="2" stroke-linecap="round"/>""",
    7: """<rect x="10" y="4" width="20" height="32" rx="3" fill="none" stroke="{c}" stroke-width="2.4"/>
  <circle cx="20" cy="12" r="3.5" fill="none" stroke="{c}" stroke-width="2"/><circle cx="20" cy="25" r="6" fill="none" stroke="{c}" stroke-width="2.2"/>""",
    9: """<rect x="3" y="13" width="26" height="15" rx="3" fill="none" stroke="{c}" stroke-width="2.4"/>
  <circle cx="21" cy="20.5" r="4" fill="none" stroke="{c}" stroke-width="2.2"/>
  <path d="M29 17 L37 12 M29 24 L37 29" stroke="{c}" stroke-width="2" stroke-linecap="round"/>
  <path d="M8 28 L8 31 M24 28 L24 31" stroke="{c}" stroke-width="2.2" stroke-linecap="round"/>""",
    11: """<path d="M4 26 L4 20 L9 19 L13 12 L27 12 L31 19 L36 20 L36 26 Z" fill="none" stroke="{c}" stroke-width="2.4" stroke-linejoin="round"/>
  <circle cx="11.5" cy="27" r="3.5" fill="white" stroke="{c}" stroke-width="2.2"/><circle cx="28.5" cy="27" r="3.5" fill="white" stroke="{c}" stroke-width="2.2"/>
  <path d="M14 19 L26 19" stroke="{c}" stroke-width="2" stroke-linecap="round"/>""",
    12: """<path d="M5 17 L35 17 L32 33 Q31.5 35 29 35 L11 35 Q8.5 35 8 33 Z" fill="none" stroke="{c}" stroke-width="2.4" stroke-linejoin="round"/>
  <path d="M9 24 Q12 21.5 15 24 T21 24 T27 24 T32 24" fill="none" stroke="{c}" stroke-width="2" stroke-linecap="round"/>
  <path d="M14 13 Q12 10 14 6 M20 13 Q18 10 20 6 M26 13 Q24 10 26 6" fill="none" stroke="{c}" stroke-width="1.8" stroke-linecap="round"/>""",
    13: """<rect x="9" y="4" width="22" height="32" rx="4" fill="none" stroke="{c}" stroke-width="2.4"/>
  <path d="M14 11 L26 11 M14 15 L26 15 M14 19 L26 19" stroke="{c}" stroke-width="1.8" stroke-linecap="round"/>
  <path d="M20 31 C14 30 14 24 20 23 C26 24 26 30 20 31 Z M20 31 L20 26" fill="none" stroke="{c}" stroke-width="1.8" stroke-linejoin="round"/>""",
    14: """<path d="M3 19 L37 19" stroke="{c}" stroke-width="2.6" stroke-linecap="round"/>
  <path d="M7 19 L7 34 M33 19 L33 34" stroke="{c}" stroke-width="2.4" stroke-linecap="round"/>
  <path d="M5 23 L35 23 L35 26 L5 26 Z" fill="none" stroke="{c}" stroke-width="1.6"/>
  <path d="M14 14 Q12 11 14 7 M20 14 Q18 11 20 7 M26 14 Q24 11 26 7" fill="none" stroke="{c}" stroke-width="1.8" stroke-linecap="round"/>""",
}


def write(name, text):
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(text)


def type_icon(type_id, highlighted):
    glyph = GLYPHS[type_id].format(c="white" if highlighted else RED)
    ring = (f'<circle cx="34.5" cy="34.5" r="33" fill="{RED}"/>' if highlighted else
            f'<circle cx="34.5" cy="34.5" r="32.5" fill="white" stroke="{RED}" stroke-width="2"/>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="69" height="69" viewBox="0 0 69 69">\n'
            f'  {ring}\n  <g transform="translate(14.5 14.5)">\n  {glyph}\n  </g>\n</svg>\n')


LEARN = {
    "pre": '<path d="M17 7 L9 15 L17 23" fill="none" stroke="{c}" stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round"/>',
    "next": '<path d="M11 7 L19 15 L11 23" fill="none" stroke="{c}" stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round"/>',
    "save": '<path d="M8 15 L12.5 19.5 L21 10" fill="none" stroke="{c}" stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round"/>',
    "backmessage": '<path d="M6 8 Q6 6 8 6 L20 6 Q22 6 22 8 L22 17 Q22 19 20 19 L13 19 L9 23 L9 19 L8 19 Q6 19 6 17 Z" fill="none" stroke="{c}" stroke-width="2" stroke-linejoin="round"/>\n  <path d="M14 9.5 L14 13.5" stroke="{c}" stroke-width="2" stroke-linecap="round"/><circle cx="14" cy="16" r="1.1" fill="{c}"/>',
}


def learn_icon(name, highlighted):
    colour = "#efefef" if highlighted else "white"
    opacity = ' opacity="0.6"' if highlighted else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="28" height="28" viewBox="0 0 28 28">\n'
            f'  <g{opacity}>\n  <circle cx="14" cy="14" r="12.5" fill="none" stroke="{colour}" stroke-width="1.6"/>\n'
            f'  {LEARN[name].format(c=colour)}\n  </g>\n</svg>\n')


def main():
    for t in GLYPHS:
        write(f"add_type_{t:02d}_n", type_icon(t, False))
        write(f"add_type_{t:02d}_h", type_icon(t, True))
    for name in LEARN:
        write(f"home_learn_{name}_n", learn_icon(name, False))
        write(f"home_learn_{name}_h", learn_icon(name, True))
    write("home_learn_bg",
          '<svg xmlns="http://www.w3.org/2000/svg" width="375" height="61" viewBox="0 0 375 61" preserveAspectRatio="none">\n'
          '  <defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
          '<stop offset="0" stop-color="#3a3a3c"/><stop offset="1" stop-color="#1f1f21"/></linearGradient></defs>\n'
          '  <rect width="375" height="61" fill="url(#g)" opacity="0.94"/>\n'
          f'  <rect width="375" height="2" fill="{RED}"/>\n</svg>\n')
    write("remote_indicator_light_n",
          '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">\n'
          '  <circle cx="5" cy="5" r="4.2" fill="#d6d6d6" stroke="#9a9a9a" stroke-width="0.8"/>\n</svg>\n')
    write("remote_indicator_light_h",
          '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">\n'
          '  <circle cx="5" cy="5" r="5" fill="#ff3b30" opacity="0.35"/>\n'
          '  <circle cx="5" cy="5" r="3.6" fill="#ff3b30" stroke="#c4161c" stroke-width="0.6"/>\n'
          '  <circle cx="4" cy="3.9" r="1" fill="white" opacity="0.8"/>\n</svg>\n')


if __name__ == "__main__":
    main()
