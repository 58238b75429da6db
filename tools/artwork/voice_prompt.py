#!/usr/bin/env python3
"""Writes the remote tab's, voice screen's and emitter prompts' artwork into
resources/images/: the menu button of the remote tab, the add button of the empty tab,
the hold-to-talk button, the chat bubbles and avatars, the prompt bar's arrow, the
pop-up's picture and buttons, the emitter page's pictures and buttons, and the first-use
guide. No picture carries words (texts come from the language tables). Run from the
repository root; the SVGs are committed."""

from home_icons import RED, write

ORANGE = "#fa9a1d"
INK = "#3a3a3a"
BLUE = "#1e9be6"


def svg(w, h, body, extra=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}"{extra}>\n  {body}\n</svg>\n')


def emitter(x, y, s, stroke="#5a5a60"):
    """The audio-jack emitter: a small capsule with its plug and the infrared window."""
    return (f'<g transform="translate({x} {y}) scale({s})">'
            f'<rect x="0" y="14" width="10" height="26" rx="2" fill="#c9c9cf"/>'
            f'<rect x="3" y="0" width="4" height="16" rx="1.2" fill="#9a9aa2"/>'
            f'<path d="M3 5 L7 5 M3 9 L7 9" stroke="#6e6e76" stroke-width="1"/>'
            f'<rect x="-8" y="38" width="26" height="40" rx="9" fill="white" stroke="{stroke}" stroke-width="2.5"/>'
            f'<rect x="-2" y="70" width="14" height="8" rx="3" fill="{RED}"/>'
            f'<path d="M-6 92 Q5 100 16 92 M-12 100 Q5 112 22 100" fill="none" stroke="{RED}" '
            f'stroke-width="2.5" stroke-linecap="round"/></g>')


def phone(x, y, w, h):
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{w * 0.14}" fill="#2c2c30"/>'
            f'<rect x="{x + w * 0.07}" y="{y + h * 0.1}" width="{w * 0.86}" height="{h * 0.78}" rx="2" fill="#e9f4fb"/>'
            f'<circle cx="{x + w / 2}" cy="{y + h * 0.94}" r="{w * 0.05}" fill="#4a4a50"/>')


def main():
    # Remote tab: menu button (40 x 40, white on the red bar).
    for suffix, alpha in (("n", 1), ("h", 0.55)):
        write(f"home_nav_left_{suffix}", svg(40, 40,
              f'<path d="M11 13 L29 13 M11 20 L29 20 M11 27 L29 27" stroke="white" stroke-opacity="{alpha}" '
              'stroke-width="2.2" stroke-linecap="round"/>'))
    # The empty tab's add button: a ring with a plus over the space of the title below.
    for suffix, fill in (("n", RED), ("h", "#8e0d14")):
        write(f"home_nav_btn_add_{suffix}", svg(128, 128,
              f'<circle cx="64" cy="64" r="62" fill="{fill}"/>\n'
              '  <circle cx="64" cy="64" r="56" fill="none" stroke="white" stroke-opacity="0.35" stroke-width="2"/>\n'
              '  <path d="M64 26 L64 66 M44 46 L84 46" stroke="white" stroke-width="6" stroke-linecap="round"/>'))
    # Hold-to-talk button (65 x 80.5): a round microphone button over a soft shadow.
    for suffix, fill in (("n", RED), ("h", "#8e0d14")):
        write(f"voice_main_btn_say_{suffix}", svg(65, 80.5,
              '<ellipse cx="32.5" cy="77" rx="22" ry="3" fill="black" fill-opacity="0.12"/>\n'
              f'  <circle cx="32.5" cy="42" r="30" fill="{fill}"/>\n'
              '  <rect x="25" y="24" width="15" height="24" rx="7.5" fill="white"/>\n'
              '  <path d="M20 42 Q20 56 32.5 56 Q45 56 45 42 M32.5 56 L32.5 63 M25 63 L40 63" fill="none" '
              'stroke="white" stroke-width="3" stroke-linecap="round"/>'))
    # Chat bubbles (stretched by their middle: the tail sits in a corner).
    write("voice_main_input_text_self", svg(40, 40,
          f'<path d="M6 2 L30 2 Q34 2 34 6 L34 30 L39 37 L30 34 L6 34 Q2 34 2 30 L2 6 Q2 2 6 2 Z" fill="{BLUE}"/>'))
    write("voice_main_input_text_him", svg(40, 40,
          '<path d="M10 2 L34 2 Q38 2 38 6 L38 30 Q38 34 34 34 L10 34 L1 37 L6 30 L6 6 Q6 2 10 2 Z" '
          'fill="white" stroke="#d8d8dc" stroke-width="1"/>'))
    write("voice_main_person", svg(43, 43,
          '<circle cx="21.5" cy="21.5" r="21" fill="#dfe7ee"/>\n'
          '  <circle cx="21.5" cy="17" r="7" fill="#8ea3b5"/>\n'
          '  <path d="M8.5 36 Q9.5 26 21.5 26 Q33.5 26 34.5 36 Q28 41.5 21.5 41.5 Q15 41.5 8.5 36 Z" fill="#8ea3b5"/>'))
    write("voice_main_mobile", svg(43, 43,
          f'<circle cx="21.5" cy="21.5" r="21" fill="{RED}"/>\n'
          '  <rect x="14" y="9" width="15" height="25" rx="3" fill="white"/>\n'
          f'  <rect x="16" y="12.5" width="11" height="16" rx="1" fill="{RED}" fill-opacity="0.25"/>\n'
          f'  <circle cx="21.5" cy="31" r="1.3" fill="{RED}"/>'))
    # Prompt bar arrow (10 x 10).
    write("tolvekpop_access", svg(10, 10,
          '<path d="M3 1.5 L7 5 L3 8.5" fill="none" stroke="#4f0303" stroke-width="1.6" stroke-linecap="round" '
          'stroke-linejoin="round"/>'))
    # Pop-up picture: a white card, the emitter and a phone in the upper part.
    for name, (w, h) in (("tolvekpop_prompt_6", (293.538, 379.038)), ("tolvekpop_prompt_6p", (323.645, 417.914))):
        write(name, svg(w, h,
              f'<rect x="0" y="0" width="{w}" height="{h}" rx="14" fill="white"/>\n'
              f'  <rect x="0" y="0" width="{w}" height="{h * 0.52}" rx="14" fill="#fff3e2"/>\n'
              f'  <rect x="0" y="{h * 0.4}" width="{w}" height="{h * 0.12}" fill="#fff3e2"/>\n'
              f'  <g transform="scale({w / 293.538})">'
              + phone(74, 36, 66, 120) + emitter(128, 26, 1.0) +
              f'<path d="M170 70 Q188 90 170 110 M182 62 Q206 90 182 118" fill="none" stroke="{ORANGE}" '
              'stroke-width="3" stroke-linecap="round"/></g>',
              ' preserveAspectRatio="none"'))
    write("tolvekpop_btn_buy", svg(183.115, 40.154,
          f'<rect x="0.5" y="0.5" width="182.1" height="39.1" rx="19.5" fill="{ORANGE}"/>',
          ' preserveAspectRatio="none"'))
    write("tolvekpop_btn_back", svg(26, 26,
          '<circle cx="13" cy="13" r="12" fill="#4a4a50" stroke="white" stroke-width="1.6"/>\n'
          '  <path d="M9 9 L17 17 M17 9 L9 17" stroke="white" stroke-width="2" stroke-linecap="round"/>'))
    # The emitter page: top picture, buttons, check box, bottom picture.
    for name, (w, h) in (("notolvek_indicatorview", (375, 307.71)), ("notolvek_indicatorview_4s", (320, 215))):
        write(name, svg(w, h,
              f'<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{RED}"/>'
              '<stop offset="1" stop-color="#6e0a10"/></linearGradient></defs>\n'
              f'  <rect width="{w}" height="{h}" fill="url(#g)"/>\n'
              f'  <g transform="translate({w / 2 - 12} {h * 0.1}) scale({h / 420})">' + emitter(0, 0, 1.0, "#ffffff")
              + '</g>', ' preserveAspectRatio="none"'))
    write("login_btn_cancel_n", svg(267.5, 45,
          '<rect x="0.5" y="0.5" width="266.5" height="44" rx="22" fill="white" stroke="#d0d0d4"/>',
          ' preserveAspectRatio="none"'))
    write("login_user_cancel_h", svg(267.5, 45,
          '<rect x="0.5" y="0.5" width="266.5" height="44" rx="22" fill="#e6e6ea" stroke="#c4c4c8"/>',
          ' preserveAspectRatio="none"'))
    # The page's check box (hidden) uses the login pages' login_checkbox_n / _h.
    for name in ("notolvek_introduce_en", "notolvek_introduce_zh"):
        write(name, svg(375, 128,
              phone(120, 8, 56, 112) + emitter(164, 0, 0.55) +
              f'<path d="M200 50 L246 50" stroke="{ORANGE}" stroke-width="3" stroke-dasharray="5 5" '
              'stroke-linecap="round"/>'
              '<rect x="252" y="30" width="70" height="44" rx="4" fill="#3a3a40"/>'
              '<rect x="256" y="34" width="62" height="33" fill="#7ec3ee"/>'
              '<rect x="279" y="74" width="16" height="6" fill="#3a3a40"/>'))
    # First-use guide: a dimmed screen with a hand pointing at the emitter in the jack.
    write("guide_shipei", svg(375, 667,
          '<rect width="375" height="667" fill="black" fill-opacity="0.72"/>\n'
          '  <g transform="translate(160 470)">' + emitter(0, 0, 1.1, "#ffffff") + '</g>\n'
          f'  <path d="M140 420 Q110 380 150 340" fill="none" stroke="{ORANGE}" stroke-width="4" '
          'stroke-linecap="round" stroke-dasharray="8 8"/>\n'
          f'  <path d="M150 340 L140 356 M150 340 L158 354" stroke="{ORANGE}" stroke-width="4" stroke-linecap="round"/>',
          ' preserveAspectRatio="none"'))


if __name__ == "__main__":
    main()
