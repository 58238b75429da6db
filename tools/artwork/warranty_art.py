#!/usr/bin/env python3
"""Writes the warranty module's artwork into resources/images/: the back arrow, the
no-network picture, the index letter backdrop, the local advert, the drop-down triangle
the page dots, and the pop-up card's title and button bars and buttons. Run from the repository root; the SVGs are committed."""

import math

from home_icons import write


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n  {body}\n</svg>\n')


def main():
    write("YK_DHback", svg(30, 30, '<path d="M19 6 L10 15 L19 24" fill="none" stroke="#ffffff" '
                                   'stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round"/>'))
    # Three arcs of a quarter turn about the dot, the outer one's top (52 - 40 - 2.5)
    # well inside the picture.
    def arc(r):
        d = r * math.sqrt(0.5)
        left, right, top = round(40 - d, 2), round(40 + d, 2), round(52 - d, 2)
        return (f'<path d="M{left} {top} A{r} {r} 0 0 1 {right} {top}" '
                f'fill="none" stroke="#b4b4b4" stroke-width="5" stroke-linecap="round"/>')
    wifi = ''.join(arc(r) for r in (14, 27, 40))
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

    # The card creation screens: the required-field star, the invoice and date icons, the
    # invoice placeholders, the QR picture and the editor's button backdrop.
    write("ic_red_star", svg(6, 6, '<path d="M3 0 L3.7 2.1 L6 2.1 L4.1 3.4 L4.8 5.6 L3 4.2 '
                                   'L1.2 5.6 L1.9 3.4 L0 2.1 L2.3 2.1 Z" fill="#e02020"/>'))
    write("fapiao_input", svg(60, 50, '<rect x="1" y="1" width="58" height="48" rx="4" '
                                      'fill="#ffffff" stroke="#c8c8c8" stroke-dasharray="4 3"/>'
                                      '<circle cx="30" cy="26" r="9" fill="none" stroke="#b4b4b4" '
                                      'stroke-width="2"/><rect x="20" y="13" width="20" height="5" '
                                      'rx="2" fill="#b4b4b4"/>'))
    write("ic_buy_date", svg(30, 30, '<rect x="4" y="6" width="22" height="20" rx="3" '
                                     'fill="none" stroke="#c62723" stroke-width="2"/>'
                                     '<rect x="4" y="6" width="22" height="6" fill="#c62723"/>'
                                     '<rect x="9" y="3" width="2" height="6" fill="#c62723"/>'
                                     '<rect x="19" y="3" width="2" height="6" fill="#c62723"/>'))
    write("ic_fapiao", svg(30, 30, '<path d="M7 3 L23 3 L23 27 L19 24 L15 27 L11 24 L7 27 Z" '
                                   'fill="none" stroke="#c62723" stroke-width="2" '
                                   'stroke-linejoin="round"/><rect x="11" y="9" width="8" '
                                   'height="2" fill="#c62723"/><rect x="11" y="14" width="8" '
                                   'height="2" fill="#c62723"/>'))
    write("fapiao_placeholder", svg(200, 100, '<rect x="0.5" y="0.5" width="199" height="99" '
                                              'fill="#f7f7f7" stroke="#d0d0d0"/><path d="M80 30 '
                                              'L120 30 L120 72 L113 67 L107 72 L100 67 L93 72 '
                                              'L87 67 L80 72 Z" fill="#dcdcdc"/>'))
    write("fapiaodefault", svg(300, 400, '<rect width="300" height="400" fill="#2b2b2b"/>'
                                         '<path d="M110 140 L190 140 L190 250 L175 240 L160 250 '
                                         'L145 240 L130 250 L115 240 L110 244 Z" fill="#555555"/>'))
    write("ic_qr", svg(30, 30, '<rect x="2" y="2" width="10" height="10" fill="none" '
                               'stroke="#242424" stroke-width="2"/><rect x="18" y="2" width="10" '
                               'height="10" fill="none" stroke="#242424" stroke-width="2"/>'
                               '<rect x="2" y="18" width="10" height="10" fill="none" '
                               'stroke="#242424" stroke-width="2"/><rect x="5" y="5" width="4" '
                               'height="4" fill="#242424"/><rect x="21" y="5" width="4" height="4" '
                               'fill="#242424"/><rect x="5" y="21" width="4" height="4" '
                               'fill="#242424"/><rect x="18" y="18" width="4" height="4" '
                               'fill="#242424"/><rect x="24" y="24" width="4" height="4" '
                               'fill="#242424"/>'))
    write("btn_bg", svg(8, 8, '<rect width="8" height="8" fill="#c62723"/>'
                              '<rect width="8" height="1" fill="#d9474a"/>'))

    # The card detail screen's product placeholder and the warranty web page's bar.
    write("vez_image_default", svg(100, 100, '<rect width="100" height="100" rx="8" '
                                             'fill="#eeeeee"/><rect x="22" y="28" width="56" '
                                             'height="38" rx="3" fill="none" stroke="#c0c0c0" '
                                             'stroke-width="3"/><rect x="40" y="70" width="20" '
                                             'height="4" fill="#c0c0c0"/>'))
    # The large card row's invoice placeholder and in-warranty marker.
    write("XY4_62", svg(60, 40, '<rect x="0.5" y="0.5" width="59" height="39" rx="3" '
                                'fill="#f7f7f7" stroke="#d0d0d0"/><path d="M22 9 L38 9 L38 31 '
                                'L34 28 L30 31 L26 28 L22 31 Z" fill="#dcdcdc"/>'))
    write("vez_in_warranty", svg(44, 44, '<circle cx="22" cy="22" r="20" fill="none" '
                                         'stroke="#c62723" stroke-width="2.5"/><path d="M13 22 '
                                         'L20 29 L32 15" fill="none" stroke="#c62723" '
                                         'stroke-width="3" stroke-linecap="round"/>'))
    bar = 'fill="none" stroke="#ffffff" stroke-width="2.4" stroke-linecap="round" ' \
          'stroke-linejoin="round"'
    write("icon_back", svg(52, 40, f'<path d="M29 12 L21 20 L29 28" {bar}/>'))
    write("icon_foward", svg(52, 40, f'<path d="M23 12 L31 20 L23 28" {bar}/>'))
    write("icon_refresh", svg(52, 40, f'<path d="M33 20 A7 7 0 1 1 30 14" {bar}/>'
                                      '<path d="M27 11 L32 13.5 L29 18 Z" fill="#ffffff"/>'))


if __name__ == "__main__":
    main()
