#!/usr/bin/env python3
"""Writes the login road's artwork into resources/images/: the six guide pictures in
two proportions (login_0N@2x for the 480-point phones, login_0N@3x for the taller ones),
the guide's login and register buttons, the login header, the long red key, the back and
other-logins buttons, the other-logins panel background and tiles, the terms checkbox and
the TV-brand logo. Run from the repository root; the SVGs are committed. The guide's two
buttons are on the launch screen: after a run, turn their texts into outlines with
outline_text.cpp (its head says how), so that the first frame needs no second font."""

from home_icons import GLYPHS, RED, write

WHITE = "#ffffff"

# (top colour, bottom colour, glyph body drawn in a 100 x 100 box in white)
SCENES = [
    ("#c8212a", "#7d0c12", GLYPHS[1].format(c=WHITE)),
    ("#d8493a", "#8e1a16", GLYPHS[3].format(c=WHITE) if 3 in GLYPHS else GLYPHS[1].format(c=WHITE)),
    ("#b6121a", "#5e0a0e", """<rect x="4" y="8" width="20" height="16" rx="2" fill="none" stroke="white" stroke-width="2.4"/>
  <circle cx="10" cy="14" r="2.2" fill="white"/><path d="M6 22 L12 17 L16 20 L22 15" fill="none" stroke="white" stroke-width="2"/>
  <path d="M26 16 L31 16 M29 13 L32 16 L29 19" fill="none" stroke="white" stroke-width="2" stroke-linecap="round"/>"""),
    ("#c4302b", "#6d1010", """<path d="M10 30 L24 16 M22 10 A7 7 0 1 0 30 18 L26 18 L22 14 Z" fill="none" stroke="white" stroke-width="2.6" stroke-linejoin="round" stroke-linecap="round"/>"""),
    ("#b81d24", "#661014", """<path d="M9 14 L31 14 L29 34 L11 34 Z" fill="none" stroke="white" stroke-width="2.4" stroke-linejoin="round"/>
  <path d="M15 18 L15 11 A5 5 0 0 1 25 11 L25 18" fill="none" stroke="white" stroke-width="2.4"/>"""),
    ("#d0332c", "#7a1212", """<path d="M20 5 L24.5 15 L35 16 L27 23 L29.5 34 L20 28.5 L10.5 34 L13 23 L5 16 L15.5 15 Z" fill="none" stroke="white" stroke-width="2.4" stroke-linejoin="round"/>"""),
]


def scene(w, h, top, bottom, glyph, index):
    # A soft gradient, rings of light and the glyph in a disc above the page dots.
    disc = min(w, h) * 0.42
    cx, cy = w / 2, h * 0.36
    scale = disc * 0.9 / 40
    dots = "".join(
        f'<circle cx="{w * (0.15 + 0.14 * k):.1f}" cy="{h * (0.12 + 0.05 * ((k + index) % 3)):.1f}" '
        f'r="{2 + (k + index) % 3}" fill="white" fill-opacity="0.25"/>' for k in range(6))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}" '
            f'preserveAspectRatio="xMidYMid slice">\n'
            f'  <defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
            f'</linearGradient></defs>\n'
            f'  <rect width="{w}" height="{h}" fill="url(#g)"/>\n  {dots}\n'
            f'  <circle cx="{cx}" cy="{cy}" r="{disc * 0.95:.1f}" fill="white" fill-opacity="0.06"/>\n'
            f'  <circle cx="{cx}" cy="{cy}" r="{disc * 0.75:.1f}" fill="white" fill-opacity="0.10"/>\n'
            f'  <circle cx="{cx}" cy="{cy}" r="{disc * 0.55:.1f}" fill="white" fill-opacity="0.16"/>\n'
            f'  <g transform="translate({cx - 20 * scale * 0.62:.1f} {cy - 20 * scale * 0.62:.1f}) '
            f'scale({scale * 0.62:.3f})">\n  {glyph}\n  </g>\n'
            f'  <rect x="{w * 0.3:.1f}" y="{h * 0.62:.1f}" width="{w * 0.4:.1f}" height="6" rx="3" fill="white" fill-opacity="0.7"/>\n'
            f'  <rect x="{w * 0.22:.1f}" y="{h * 0.62 + 16:.1f}" width="{w * 0.56:.1f}" height="4" rx="2" fill="white" fill-opacity="0.4"/>\n'
            f'</svg>\n')


def svg(w, h, body, extra=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}"{extra}>\n  {body}\n</svg>\n')


def tile(body, bg):
    return svg(40, 40, f'<circle cx="20" cy="20" r="19" fill="{bg}"/>\n  {body}')


def main():
    for i, (top, bottom, glyph) in enumerate(SCENES):
        write(f"login_0{i + 1}@2x", scene(320, 480, top, bottom, glyph, i))
        write(f"login_0{i + 1}@3x", scene(375, 667, top, bottom, glyph, i))
    font = 'font-family="Noto Sans CJK SC, DejaVu Sans, sans-serif"'
    write("login_btn_bg", svg(526, 78,
          f'<rect x="1" y="1" width="524" height="76" rx="38" fill="white"/>\n'
          f'  <text x="263" y="50" text-anchor="middle" font-size="30" {font} fill="{RED}">登录 · Log in</text>',
          ' preserveAspectRatio="none"'))
    write("register_btn_bg", svg(528, 34,
          f'<text x="264" y="26" text-anchor="middle" font-size="24" {font} fill="white">注册新账号 · Register</text>\n'
          f'  <path d="M150 32 L378 32" stroke="white" stroke-opacity="0.7" stroke-width="1.5"/>',
          ' preserveAspectRatio="none"'))
    write("login_heder", svg(922, 271,
          f'<rect x="341" y="20" width="240" height="150" rx="18" fill="none" stroke="{RED}" stroke-width="12"/>\n'
          f'  <path d="M411 200 L511 200 M461 170 L461 200" stroke="{RED}" stroke-width="12" stroke-linecap="round"/>\n'
          f'  <circle cx="461" cy="95" r="34" fill="{RED}"/>\n'
          f'  <path d="M445 95 L477 95 M461 79 L461 111" stroke="white" stroke-width="9" stroke-linecap="round"/>\n'
          f'  <text x="461" y="255" text-anchor="middle" font-size="40" {font} fill="#3a3a3a">Home Companion</text>'))
    write("recommend_long_btn", svg(280, 45,
          f'<rect width="280" height="45" rx="6" fill="{RED}"/>', ' preserveAspectRatio="none"'))
    write("login_btn_back", svg(30, 30,
          '<circle cx="15" cy="15" r="14" fill="#000000" fill-opacity="0.12"/>\n'
          '  <path d="M18 8 L11 15 L18 22" fill="none" stroke="#555555" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round"/>'))
    write("third_login_show", svg(30, 30,
          '<circle cx="15" cy="15" r="14" fill="#000000" fill-opacity="0.12"/>\n'
          '  <circle cx="9" cy="15" r="2.2" fill="#555555"/><circle cx="15" cy="15" r="2.2" fill="#555555"/>'
          '<circle cx="21" cy="15" r="2.2" fill="#555555"/>'))
    write("third_login_bg", svg(20, 20, '<rect width="20" height="20" fill="#f7f7f9"/>\n'
                                        '  <path d="M0 19.5 L20 19.5" stroke="#ececee"/>'))
    write("login_platform_nuvaro", tile(
        '<rect x="10" y="12" width="20" height="13" rx="2" fill="none" stroke="white" stroke-width="2"/>\n'
        '  <path d="M16 29 L24 29" stroke="white" stroke-width="2" stroke-linecap="round"/>', RED))
    write("more_share_wechart", tile(
        '<ellipse cx="17" cy="18" rx="8" ry="6.5" fill="white"/><ellipse cx="24" cy="23" rx="7" ry="5.5" fill="white" stroke="#2aae67"/>\n'
        '  <circle cx="14.5" cy="17" r="1.2" fill="#2aae67"/><circle cx="19.5" cy="17" r="1.2" fill="#2aae67"/>', "#2aae67"))
    write("more_share_qq", tile(
        '<ellipse cx="20" cy="19" rx="7" ry="9" fill="white"/><ellipse cx="20" cy="28" rx="9" ry="3" fill="white"/>\n'
        '  <circle cx="17.5" cy="17" r="1.3" fill="#1ea0e6"/><circle cx="22.5" cy="17" r="1.3" fill="#1ea0e6"/>', "#1ea0e6"))
    write("more_share_sinaweibo", tile(
        '<ellipse cx="19" cy="22" rx="10" ry="7" fill="white"/>\n'
        '  <circle cx="18" cy="22.5" r="3" fill="#e6162d"/><path d="M25 11 A6 6 0 0 1 31 17" fill="none" stroke="white" stroke-width="2"/>', "#e6162d"))
    write("login_checkbox_n", svg(20, 20,
          '<rect x="2" y="2" width="16" height="16" rx="3" fill="white" stroke="#aaaaaa" stroke-width="1.5"/>'))
    write("login_checkbox_h", svg(20, 20,
          f'<rect x="2" y="2" width="16" height="16" rx="3" fill="{RED}"/>\n'
          '  <path d="M5.5 10 L9 13.5 L15 6.5" fill="none" stroke="white" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>'))
    write("nuvaro_logo", svg(184, 30,
          f'<rect x="2" y="4" width="30" height="20" rx="3" fill="none" stroke="{RED}" stroke-width="3"/>\n'
          f'  <path d="M11 28 L23 28" stroke="{RED}" stroke-width="3" stroke-linecap="round"/>\n'
          f'  <text x="40" y="22" font-size="19" font-weight="bold" {font} fill="{RED}">TV Account</text>'))


if __name__ == "__main__":
    main()
