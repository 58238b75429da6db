#!/usr/bin/env python3
"""Writes the warranty module's artwork into resources/images/: the back arrow, the
no-network picture, the index letter backdrop, the local advert, the drop-down triangle
the page dots, and the pop-up card's title and button bars and buttons. Run from the repository root; the SVGs are committed."""

from home_icons import write


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n  {body}\n</svg>\n')


def main():
    write("YK_DHback", svg(30, 30, '<path d="M19 6 L10 15 L19 24" fill="none" stroke="#ffffff" '
                                   'stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round"/>'))
    wifi = ''.join(f'<path d="M{40 - r} {52 - r * 0.55} A{r} {r} 0 0 1 {40 + r} {52 - r * 0.55}" '
                   f'fill="none" stroke="#b4b4b4" stroke-width="5" stroke-linecap="round"/>'
                   for r in (12, 24, 36))
    write("icon_wifi", svg(80, 60, wifi + '<circle cx="40" cy="52" r="5" fill="#b4b4b4"/>'))
    write("bg_table_searchIndex", svg(100, 100, '<rect width="100" height="100" rx="12" '
                                                'fill="#000000" fill-opacity="0.6"/>'))
    write("local_ad.jpg", svg(320, 160, '<rect width="320" height="160" fill="#65147f"/>'
                                        '<circle cx="250" cy="80" r="50" fill="#ffffff" '
                                        'fill-opacity="0.25"/><rect x="30" y="60" width="150" '
                                        'height="14" rx="7" fill="#ffffff"/><rect x="30" y="86" '
                                        'width="100" height="10" rx="5" fill="#ffffff" '
                                        'fill-opacity="0.7"/>'))
    write("triangle", svg(15, 15, '<path d="M2 4 L13 4 L7.5 12 Z" fill="#666666"/>'))
    write("appleDot", svg(7, 7, '<circle cx="3.5" cy="3.5" r="3.5" fill="#ffffff"/>'))
    write("pageDot", svg(7, 7, '<circle cx="3.5" cy="3.5" r="3.5" fill="#ffffff" '
                               'fill-opacity="0.4"/>'))

    write("alert_top_bg", svg(255, 51, '<defs><linearGradient id="t" x1="0" y1="0" x2="0" y2="1">'
                                       '<stop offset="0" stop-color="#b23a5e"/><stop offset="1" '
                                       'stop-color="#8c2748"/></linearGradient></defs>'
                                       '<path d="M0 6 A6 6 0 0 1 6 0 L249 0 A6 6 0 0 1 255 6 '
                                       'L255 51 L0 51 Z" fill="url(#t)"/>'))
    write("alert_bottom_bg", svg(255, 54, '<path d="M0 0 L255 0 L255 48 A6 6 0 0 1 249 54 L6 54 '
                                          'A6 6 0 0 1 0 48 Z" fill="#f2f2f2"/>'
                                          '<rect width="255" height="1" fill="#dddddd"/>'))
    write("bg_button_red", svg(40, 33, '<rect x="0.5" y="0.5" width="39" height="32" rx="5" '
                                       'fill="#d9363e" stroke="#b5262d"/>'))
    write("bg_button_gray", svg(40, 33, '<rect x="0.5" y="0.5" width="39" height="32" rx="5" '
                                        'fill="#fafafa" stroke="#c8c8c8"/>'))


if __name__ == "__main__":
    main()
