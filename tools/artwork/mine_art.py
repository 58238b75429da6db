#!/usr/bin/env python3
"""Writes the mine tab's artwork into resources/images/: the red dot of a row, the
sign-in buttons, the language check mark, the four platform icons of the bound-accounts
page (grey when unbound, in colour when bound), the contact pictures and the team
members' card pictures. Run from the repository root; the SVGs are committed."""

from home_icons import RED, write


def svg(w, h, body, extra=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}"{extra}>\n  {body}\n</svg>\n')


PLATFORMS = {
    # word: (colour, glyph drawn in white inside a 30 pt disc)
    "nuvaro": ("#1f5fbf", '<rect x="8" y="10" width="14" height="10" rx="1.5" fill="none" stroke="white" stroke-width="1.8"/>'
                          '<path d="M12 23 L18 23" stroke="white" stroke-width="1.8" stroke-linecap="round"/>'),
    "wechat": ("#2dc100", '<ellipse cx="13" cy="13" rx="6.5" ry="5.2" fill="white"/>'
                          '<ellipse cx="18.5" cy="18" rx="5.5" ry="4.4" fill="white" stroke="#2dc100" stroke-width="1"/>'),
    "qq": ("#12b7f5", '<ellipse cx="15" cy="14" rx="5" ry="6" fill="white"/>'
                      '<path d="M9.5 21 Q15 25 20.5 21" fill="none" stroke="white" stroke-width="2" stroke-linecap="round"/>'),
    "weibo": ("#e6162d", '<ellipse cx="14" cy="17" rx="7" ry="5" fill="white"/>'
                         '<circle cx="13" cy="17.5" r="1.8" fill="#e6162d"/>'
                         '<path d="M19 8.5 Q23 9 22.5 13" fill="none" stroke="white" stroke-width="1.6" stroke-linecap="round"/>'),
}


def platform_icon(word, on):
    colour, glyph = PLATFORMS[word]
    fill = colour if on else "#b5b5b9"
    return svg(30, 30, f'<circle cx="15" cy="15" r="15" fill="{fill}"/>\n  {glyph}')


def member(initial, colour):
    # A card picture: a light card with a coloured head-and-shoulders figure and the
    # member's initial; the labels lie over its lower part.
    return svg(220, 270,
               f'<rect width="220" height="270" rx="10" fill="#ffffff"/>'
               f'<rect x="0.5" y="0.5" width="219" height="269" rx="10" fill="none" stroke="#dddddd"/>'
               f'<circle cx="110" cy="78" r="42" fill="{colour}" fill-opacity="0.9"/>'
               f'<path d="M40 185 Q40 128 110 128 Q180 128 180 185 Z" fill="{colour}" fill-opacity="0.6"/>'
               f'<text x="110" y="92" font-family="Helvetica" font-size="40" fill="white" text-anchor="middle">{initial}</text>')


def contact(lines):
    text = "".join(f'<text x="130" y="{30 + 22 * i}" font-family="Helvetica" font-size="14" '
                   f'fill="#626262" text-anchor="middle">{t}</text>' for i, t in enumerate(lines))
    return svg(260, 80, '<rect width="260" height="80" rx="8" fill="#ffffff" fill-opacity="0.8"/>' + text)


def main():
    write("store_hongdian", svg(10, 10, f'<circle cx="5" cy="5" r="5" fill="{RED}"/>'))
    # The points bar's sign-in button: a white pill under the red title.
    write("sign_up_small", svg(76, 26, '<rect x="1" y="1" width="74" height="24" rx="12" fill="#ffffff" '
                                       'fill-opacity="0.95"/>', ' preserveAspectRatio="none"'))
    write("sign_up_large", svg(70, 25, f'<rect x="0.75" y="0.75" width="68.5" height="23.5" rx="11.75" '
                                       f'fill="none" stroke="#c82624" stroke-width="1.5"/>',
                               ' preserveAspectRatio="none"'))
    write("more_language_choosed", svg(17, 12, f'<path d="M1.5 6 L6.5 10.5 L15.5 1.5" fill="none" '
                                               f'stroke="{RED}" stroke-width="2.2" stroke-linecap="round" '
                                               f'stroke-linejoin="round"/>'))
    for word in PLATFORMS:
        write(f"bind_platform_{word}_off", platform_icon(word, False))
        write(f"bind_platform_{word}_on", platform_icon(word, True))
    write("team_member_1", member("A", "#b6121a"))
    write("team_member_2", member("B", "#1f5fbf"))
    write("team_member_3", member("C", "#2d9a4b"))
    write("contact_us_zh", contact(["联系我们", "support@example.com"]))
    write("contact_us_en", contact(["Contact us", "support@example.com"]))


if __name__ == "__main__":
    main()
